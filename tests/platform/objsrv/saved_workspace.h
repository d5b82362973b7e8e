#pragma once
// A new workspace of one release, in which a test creates elements as the dialogs create them,
// then saves it through the workspace persistence, checks the written file against the content
// model of that release and opens it again.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include "platform/objsrv/model.h"

class SavedWorkspace : public ::testing::Test {
 protected:
  static constexpr int kSchemaCode = 36;  // 4.6.0, which has every element written here
  void SetUp() override;
  void TearDown() override;
  // The top-level package "Company" and a package below it.
  mr::com::ComPtr<mr::objsrv::IElement> CompanyPackage(const char* name);
  // A new element; a failure is the test's and the result null.
  mr::com::ComPtr<mr::objsrv::IElement> Make(int kind, const mr::com::ComPtr<mr::objsrv::IElement>& parent,
                                             const char* name, int subKind = -1);
  void Set(const mr::com::ComPtr<mr::objsrv::IElement>& e, mr::objsrv::Prop p, const QVariant& v);
  void Ref(const mr::com::ComPtr<mr::objsrv::IElement>& e, mr::objsrv::Prop p,
           const mr::com::ComPtr<mr::objsrv::IElement>& target);
  // Saves the workspace and fails the test for each thing the content model finds wrong in the
  // written file; then the saved workspace opened in a new model (null when it cannot be).
  mr::com::ComPtr<mr::objsrv::Model> SaveCheckAndReopen();

  QTemporaryDir dir;
  QString path;
  mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
};
