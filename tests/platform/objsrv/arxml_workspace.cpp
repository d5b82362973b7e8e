/*
 * Builds a throwaway workspace around copies of test files and answers questions about it. SetUp
 * starts the server and the import side, copies the files into a temporary folder, writes a
 * workspace file that lists them and opens it through the model's root, so a save goes to the
 * copies. Find and ListPaths ask the open model, while SchemaIssues, FileBytes and LoadSaved read
 * the folder, so they show a change only after it has been saved.
 */
#include "arxml_workspace.h"

#include <QFile>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/persistence.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

ArxmlWorkspace::ArxmlWorkspace(const char* folder, std::initializer_list<const char*> files)
    : ArxmlWorkspace(folder, std::span<const char* const>(files.begin(), files.size())) {}

ArxmlWorkspace::ArxmlWorkspace(const char* folder, std::span<const char* const> files)
    : folder_(QString::fromLatin1(folder)) {
  for (const char* f : files) files_ << QString::fromLatin1(f);
}

void ArxmlWorkspace::SetUp() {
  InitObjectServer();
  mr::imex::InitImex();
  ASSERT_TRUE(dir.isValid());
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(kSchemaCode), QString());
  for (const QString& f : files_) {
    const QString target = dir.filePath(f);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/") + folder_ + QLatin1Char('/') + f, target));
    // QFile::copy takes over the permissions of the source, so a copy of a read-only file could
    // not be saved without this.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    mr::imex::McfFileRef r;
    r.arxml = f;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString err;
  ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcf, &err)) << err.toStdString();
  ASSERT_EQ(t.Root()->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
}

// The registered persistence is not tied to the test object, so it is cleared here; the factory
// test in basics_test.cpp expects Open to answer E_NOTIMPL without one.
void ArxmlWorkspace::TearDown() { RegisterPersistence(nullptr); }

ComPtr<IElement> ArxmlWorkspace::Find(const char* path) {
  ComPtr<IElement> e = t.Find(QString::fromLatin1(path));
  EXPECT_TRUE(e) << path;
  return e;
}

QStringList ArxmlWorkspace::ListPaths(IElement* e, const char* role) {
  QList<ReferenceEntry> list;
  EXPECT_TRUE(SUCCEEDED(t.Service()->GetReferenceList(e, QString::fromLatin1(role), &list))) << role;
  QStringList paths;
  // A target that cannot be resolved is listed as a question mark, so the list keeps its length
  // and order.
  for (const ReferenceEntry& entry : list) paths << (entry.target ? PathOf(entry.target.Get()) : QStringLiteral("?"));
  return paths;
}

QStringList ArxmlWorkspace::SchemaIssues(const QString& file) {
  mr::xml::DocTree tree;
  const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(file), tree);
  EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
  QStringList issues;
  for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(kSchemaCode)->Mask()))
    issues << i;
  return issues;
}

QByteArray ArxmlWorkspace::FileBytes(const QString& file) {
  QFile f(dir.filePath(file));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ArxmlWorkspace::LoadSaved(TestingModel* into) {
  QStringList paths;
  for (const QString& f : files_) paths << dir.filePath(f);
  std::vector<mr::imex::LoadedDocument> documents;
  mr::imex::ReadError error;
  if (!mr::imex::LoadArxmlFiles(paths, &documents, &error)) {
    ADD_FAILURE() << error.Text().toStdString();
    return false;
  }
  // Reached only when the files were read, so a failed load leaves the other model as it was.
  for (mr::imex::LoadedDocument& d : documents) into->model().AddDocument(d.path, std::move(d.tree));
  return true;
}
