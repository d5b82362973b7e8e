#pragma once
// The workspace of the data type dialog tests: shared units, compu methods and constraints,
// application types mapped to implementation types and referred to by records, arrays and a
// locked interface, and a write-protected supplier file that uses one of the types.
#include <QFile>

#include "dialog_fixture.h"
#include "dialogs/datatypes/datatype_dlg_data.h"

class DataTypeDialogTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("datatypes"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("shared.arxml"), QStringLiteral("types.arxml")}; }
  // The supplier's file is read-only for the model whoever runs the tests (file permissions do
  // not hold for every user).
  void SetUp() override {
    DialogTest::SetUp();
    std::vector<mr::imex::LoadedDocument> documents;
    mr::imex::ReadError error;
    ASSERT_TRUE(mr::imex::LoadArxmlFiles({QStringLiteral(MR_TEST_DATA "/arxml/datatypes/protected.arxml")}, &documents,
                                         &error));
    for (mr::imex::LoadedDocument& d : documents) t.model().AddDocument(d.path, std::move(d.tree), true);
  }

  // A configuration for the element at the path, or for a new type in the package at the path.
  VSmartPtr<VDataTypeDlgConfig> ConfigOf(const QString& path) {
    VSmartPtr<VDataTypeDlgConfig> c(new VDataTypeDlgConfig);
    c->SetObject(Item(path));
    return c;
  }
  VSmartPtr<VDataTypeDlgConfig> NewConfigIn(const QString& packagePath, const QString& name = QString()) {
    VSmartPtr<VDataTypeDlgConfig> c(new VDataTypeDlgConfig);
    if (!packagePath.isEmpty()) c->SetPackage(Item(packagePath));
    c->SetName(name);
    return c;
  }
  // The bytes of a workspace file as they are on disk now.
  QByteArray FileBytes(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Runs the dialog data's store in one change set, as the sheet does; false when it failed
  // (the set is then reverted).
  bool StoreInSet(VDialogData* data, QString* why = nullptr) {
    if (t.Root()->BeginChangeSet() != S_OK) return false;
    try {
      if (data->Store(true) && t.Root()->CommitChangeSet() == S_OK) return true;
    } catch (const mr::com::ComError& e) {
      if (why) *why = e.Description();
    }
    t.Root()->RevertChangeSet();
    return false;
  }
};
