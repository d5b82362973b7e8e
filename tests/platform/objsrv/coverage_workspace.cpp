/*
 * Builds a workspace in a temporary folder, fills it through the object server, and saves, checks
 * and reopens it for the tests derived from the fixture. A test starts with either Open or
 * NewWorkspace, which set the path and schema that the later checks use. The helpers turn failed
 * server calls into test failures carrying the server's error text, and mostly return null rather
 * than stop the caller. Files written by a save are judged from disk, and the reopened model is
 * separate from the one that was edited.
 */
#include "coverage_workspace.h"

#include <QFile>

#include <utility>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

void CoverageWorkspace::Open(const char* folder, std::initializer_list<const char*> files, int schemaCode) {
  InitObjectServer();
  mr::imex::InitImex();
  schema = schemaCode;
  ASSERT_TRUE(dir.isValid());
  // The member path is set along with mcf because SaveCheckAndReopen opens the workspace by it
  // later.
  const QString mcf = path = dir.filePath(QStringLiteral("W.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(schemaCode), QString());
  for (const char* file : files) {
    const QString f = QString::fromLatin1(file);
    const QString target = dir.filePath(f);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/") + QString::fromLatin1(folder) + u'/' + f, target)) << file;
    // QFile::copy carries the source's permissions over, so a read-only fixture would give a copy
    // that a later save cannot write.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    mr::imex::McfFileRef r;
    // Only the file name is stored, as the copy lies beside the workspace file.
    r.arxml = f;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
    fileNames << f;
  }
  QString err;
  ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcf, &err)) << err.toStdString();
  // The streamed message is evaluated only when the assertion fails, so the error info is taken
  // only then.
  ASSERT_EQ(t.Root()->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
}

void CoverageWorkspace::NewWorkspace(int schemaCode) {
  InitObjectServer();
  mr::imex::InitImex();
  schema = schemaCode;
  ASSERT_TRUE(dir.isValid());
  path = dir.filePath(QStringLiteral("W.mcf"));
  ASSERT_EQ(t.model().CreateWorkspace(path, QString(), mr::imex::SchemaByCode(schemaCode)->ServerIndex(), 0), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
}

// The server's other tests run without persistence.
void CoverageWorkspace::TearDown() { RegisterPersistence(nullptr); }

ComPtr<IElement> CoverageWorkspace::Find(const char* path) {
  ComPtr<IElement> e = t.Find(QString::fromLatin1(path));
  EXPECT_TRUE(e) << path;
  return e;
}

ComPtr<IElement> CoverageWorkspace::Make(int kind, const ComPtr<IElement>& parent, const char* name, int subKind) {
  ComPtr<IElement> e;
  // A null parent is reported and answered with null, so nested calls such as Make(kind,
  // Make(...)) record failures instead of dereferencing null.
  EXPECT_TRUE(parent) << KindName(kind).toStdString() << " " << name << ": no parent";
  if (!parent) return e;
  const HRESULT hr = parent->CreateChild(kind, QString::fromLatin1(name), subKind, &e);
  EXPECT_EQ(hr, S_OK) << KindName(kind).toStdString() << " " << name << ": "
                      << mr::com::TakeErrorInfo().description.toStdString();
  return e;
}

void CoverageWorkspace::Set(const ComPtr<IElement>& e, Prop p, const QVariant& v) {
  ASSERT_TRUE(e) << PropertyName(p);
  EXPECT_EQ(e->SetProperty(p, v), S_OK) << PropertyName(p) << ": " << mr::com::TakeErrorInfo().description.toStdString();
}

HRESULT CoverageWorkspace::Write(const char* path, Prop p, const QVariant& v) {
  auto e = Find(path);
  if (!e) return E_FAIL;
  const HRESULT hr = e->SetProperty(p, v);
  // A refused write is an expected outcome here; clearing its error keeps the text out of a later
  // failure message.
  mr::com::ClearErrorInfo();
  return hr;
}

void CoverageWorkspace::Ref(const ComPtr<IElement>& e, Prop p, const ComPtr<IElement>& target) {
  ASSERT_TRUE(e && target) << PropertyName(p);
  EXPECT_EQ(e->SetReference(p, target.Get()), S_OK) << PropertyName(p) << ": " << mr::com::TakeErrorInfo().description.toStdString();
}

ComPtr<IElement> CoverageWorkspace::CompanyPackage(const char* name) {
  return Make(kind::kPackage, t.Package(QStringLiteral("Company")), name);
}

ComPtr<Model> CoverageWorkspace::SaveCheckAndReopen() {
  if (mr::test::SaveChecked(t.Root()) != S_OK) {
    ADD_FAILURE() << "save: " << mr::com::TakeErrorInfo().description.toStdString();
    return {};
  }
  // Schema findings are added as failures but do not prevent the reopening, so one run can show
  // both kinds of problem.
  for (const QString& issue : SavedWorkspaceIssues(path, schema)) ADD_FAILURE() << issue.toStdString();
  ComPtr<Model> again = Model::Create();
  if (again->Open(path, QString(), 0) != S_OK) {
    ADD_FAILURE() << "open: " << mr::com::TakeErrorInfo().description.toStdString();
    return {};
  }
  return again;
}

std::string CoverageWorkspace::SchemaIssues(const char* file) {
  mr::xml::DocTree tree;
  const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(QString::fromLatin1(file)), tree);
  EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
  QStringList issues;
  for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(schema)->Mask()))
    issues << i;
  return issues.join(u'\n').toStdString();
}

QByteArray CoverageWorkspace::FileBytes(const char* file) {
  QFile f(dir.filePath(QString::fromLatin1(file)));
  // An empty result stands for an unreadable file as well as for an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void CoverageWorkspace::Reload(TestingModel* into) {
  QStringList paths;
  // Only Open fills fileNames; after NewWorkspace the list is empty and no paths are passed on.
  for (const QString& f : fileNames) paths << dir.filePath(f);
  std::vector<mr::imex::LoadedDocument> documents;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::LoadArxmlFiles(paths, &documents, &error));
  // The tree is moved into the model, so the loaded documents are spent after this loop.
  for (mr::imex::LoadedDocument& d : documents) into->model().AddDocument(d.path, std::move(d.tree));
}

QStringList CoverageWorkspace::ListPaths(const ComPtr<IElement>& e, const char* role) {
  QList<ReferenceEntry> list;
  EXPECT_TRUE(SUCCEEDED(t.Service()->GetReferenceList(e.Get(), QString::fromLatin1(role), &list))) << role;
  QStringList paths;
  for (const ReferenceEntry& entry : list) paths << entry.path;
  return paths;
}

int CoverageWorkspace::Count(const ComPtr<IElement>& e, int kind) {
  ComPtr<ICollection> c;
  // The start value stays when the children cannot be fetched, which keeps that case apart from 0,
  // a kind without children.
  int n = -1;
  if (e && SUCCEEDED(e->GetChildrenOfKind(kind, &c)) && c) c->GetCount(&n);
  return n;
}
