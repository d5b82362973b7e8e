#pragma once
// A workspace with persistence in a temporary folder, for the coverage tables and the tests that
// save what they create: either fixture files copied from tests/data/arxml/<folder> (Open) or a
// new empty workspace (NewWorkspace). Saving writes there, and the written files can be checked
// against the content model of the workspace's release.
#include <initializer_list>
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/objsrv/testing_model.h"

class CoverageWorkspace : public ::testing::Test {
 protected:
  // Opens the files of folder as a workspace of the release schemaCode (4.3.0: 32).
  void Open(const char* folder, std::initializer_list<const char*> files, int schemaCode = 32);
  // A new workspace without files, of release 4.6.0, which has every element the tests write.
  static constexpr int kNewWorkspaceSchema = 36;
  void NewWorkspace(int schemaCode = kNewWorkspaceSchema);
  void TearDown() override;

  // The element at path (null, with a test failure, when absent).
  mr::com::ComPtr<mr::objsrv::IElement> Find(const char* path);
  // A new child of kind under parent (null, with a test failure, when it cannot be made).
  mr::com::ComPtr<mr::objsrv::IElement> Make(int kind, const mr::com::ComPtr<mr::objsrv::IElement>& parent,
                                            const char* name = "", int subKind = -1);
  void Set(const mr::com::ComPtr<mr::objsrv::IElement>& e, mr::objsrv::Prop p, const QVariant& v);
  // The answer of a write to the element at path (E_FAIL when absent), its error info cleared:
  // for writes the server may refuse.
  HRESULT Write(const char* path, mr::objsrv::Prop p, const QVariant& v);
  void Ref(const mr::com::ComPtr<mr::objsrv::IElement>& e, mr::objsrv::Prop p,
           const mr::com::ComPtr<mr::objsrv::IElement>& target);
  // The top-level package "Company" (made when missing) and a new package below it.
  mr::com::ComPtr<mr::objsrv::IElement> CompanyPackage(const char* name);
  // Saves a new workspace and fails the test for each thing the content model finds wrong in
  // its file; then the workspace opened again in a new model (null when it cannot be).
  mr::com::ComPtr<mr::objsrv::Model> SaveCheckAndReopen();
  // What the content model of the workspace's release finds wrong in a file of the workspace,
  // one issue a line (empty: nothing).
  std::string SchemaIssues(const char* file);
  QByteArray FileBytes(const char* file);
  // The reference texts of a list of references (IModelService::GetReferenceList).
  QStringList ListPaths(const mr::com::ComPtr<mr::objsrv::IElement>& e, const char* role);
  // How many children of kind e has (-1 when e is null).
  int Count(const mr::com::ComPtr<mr::objsrv::IElement>& e, int kind);
  // The workspace's files read again into a fresh model.
  void Reload(mr::objsrv::TestingModel* into);

  QTemporaryDir dir;
  QString path;  // the workspace file
  mr::objsrv::TestingModel t;
  int schema = 32;
  QStringList fileNames;
};
