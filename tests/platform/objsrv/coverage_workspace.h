#pragma once
// A workspace of fixture files opened through persistence, for the coverage tables: the files
// are copied from tests/data/arxml/<folder> into a temporary folder, so that saving writes there
// and the written files can be checked against the content model of the workspace's release.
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
  void TearDown() override;

  // The element at path (null, with a test failure, when absent).
  mr::com::ComPtr<mr::objsrv::IElement> Find(const char* path);
  // A new child of kind under parent (null, with a test failure, when it cannot be made).
  mr::com::ComPtr<mr::objsrv::IElement> Make(int kind, const mr::com::ComPtr<mr::objsrv::IElement>& parent,
                                            const char* name = "", int subKind = -1);
  void Set(const mr::com::ComPtr<mr::objsrv::IElement>& e, mr::objsrv::Prop p, const QVariant& v);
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
  mr::objsrv::TestingModel t;
  int schema = 32;
  QStringList fileNames;
};
