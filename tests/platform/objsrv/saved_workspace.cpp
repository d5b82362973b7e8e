/*
 * Creates a workspace file in a temporary directory, lets a test fill it through the model
 * interface and proves the result by reading the written ARXML itself and by opening it in a
 * second model. SetUp must succeed first, as it sets the path and creates the workspace that the
 * other methods use. The creating helpers record a failure and go on, so their result can be null;
 * Set and Ref stop at a null element before they use it.
 */
#include "saved_workspace.h"

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {
std::string LastError() { return mr::com::TakeErrorInfo().description.toStdString(); }
}  // namespace

void SavedWorkspace::SetUp() {
  mr::imex::InitImex();
  path = dir.filePath(QStringLiteral("W.mcf"));
  ASSERT_EQ(model->CreateWorkspace(path, QString(), mr::imex::SchemaByCode(kSchemaCode)->ServerIndex(), 0), S_OK)
      << LastError();
}

// The server's other tests run without persistence.
void SavedWorkspace::TearDown() { RegisterPersistence(nullptr); }

ComPtr<IElement> SavedWorkspace::CompanyPackage(const char* name) {
  ComPtr<IElement> company;
  if (model->FindByPath(QStringLiteral("/Company"), &company) != S_OK) {
    ComPtr<IPackage> top;
    EXPECT_EQ(model->CreateTopLevelPackage(QStringLiteral("Company"), &top), S_OK) << LastError();
    EXPECT_EQ(model->FindByPath(QStringLiteral("/Company"), &company), S_OK);
  }
  // Without the top-level package the result is null, and Make is not called with a null parent.
  return company ? Make(kind::kPackage, company, name) : ComPtr<IElement>();
}

ComPtr<IElement> SavedWorkspace::Make(int kind, const ComPtr<IElement>& parent, const char* name, int subKind) {
  ComPtr<IElement> e;
  EXPECT_EQ(model->CreateElement(kind, parent.Get(), QString::fromLatin1(name), subKind, &e), S_OK)
      << KindName(kind).toStdString() << " " << name << ": " << LastError();
  return e;
}

// ASSERT macros return from the function and so need a void one; the helpers that return a pointer
// use EXPECT or ADD_FAILURE.
void SavedWorkspace::Set(const ComPtr<IElement>& e, Prop p, const QVariant& v) {
  ASSERT_TRUE(e);
  EXPECT_EQ(e->SetProperty(p, v), S_OK) << PropertyName(p) << ": " << LastError();
}

void SavedWorkspace::Ref(const ComPtr<IElement>& e, Prop p, const ComPtr<IElement>& target) {
  ASSERT_TRUE(e && target);
  EXPECT_EQ(e->SetReference(p, target.Get()), S_OK) << PropertyName(p) << ": " << LastError();
}

ComPtr<Model> SavedWorkspace::SaveCheckAndReopen() {
  if (model->Save() != S_OK) {
    ADD_FAILURE() << "save: " << LastError();
    return {};
  }
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  // Exactly one file reference is required, because only fileRefs[0] is read and checked below.
  if (!mr::imex::ReadMcfFile(path, &mcf, &error) || mcf.fileRefs.size() != 1) {
    ADD_FAILURE() << "workspace file: " << error.Text().toStdString();
    return {};
  }
  mr::xml::DocTree tree;
  const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(mr::imex::ResolveMcfPath(path, mcf.fileRefs[0].arxml), tree);
  if (!r.ok) {
    ADD_FAILURE() << r.error.Text().toStdString();
    return {};
  }
  // Issues do not end the method: each is a failure of its own, and the workspace is still opened.
  for (const mr::imex::SchemaIssue& i : mr::imex::CheckAgainstSchema(tree, mr::imex::SchemaByCode(kSchemaCode)->Mask()))
    ADD_FAILURE() << i.text.toStdString();
  ComPtr<Model> again = Model::Create();
  if (again->Open(path, QString(), 0) != S_OK) {
    ADD_FAILURE() << "open: " << LastError();
    return {};
  }
  return again;
}
