#pragma once
// A workspace opened through persistence from AUTOSAR XML files of a folder of tests/data/arxml
// (copied into a temporary folder, so that saving writes there), with what the coverage tests
// ask of it: elements by path, reference lists and the content model's verdict on a saved file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <span>

#include "platform/objsrv/testing_model.h"

class ArxmlWorkspace : public ::testing::Test {
 protected:
  static constexpr int kSchemaCode = 32;  // the release the fixtures name (4.3.0)

  ArxmlWorkspace(const char* folder, std::initializer_list<const char*> files);
  ArxmlWorkspace(const char* folder, std::span<const char* const> files);
  void SetUp() override;
  // The server's other tests run without persistence.
  void TearDown() override;

  mr::com::ComPtr<mr::objsrv::IElement> Find(const char* path);
  // The paths of the targets of a reference list.
  QStringList ListPaths(mr::objsrv::IElement* e, const char* role);
  // What the content model of the workspace's release finds wrong in a saved file.
  QStringList SchemaIssues(const QString& file);
  QByteArray FileBytes(const QString& file);
  // Reads the workspace's files as they were saved into another model (false, with a test
  // failure, when they cannot be read).
  bool LoadSaved(mr::objsrv::TestingModel* into);

  QTemporaryDir dir;
  mr::objsrv::TestingModel t;

 private:
  QString folder_;
  QStringList files_;
};
