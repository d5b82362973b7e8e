// The maps of a mapping set are rows whose cells are reference fields: a map that names a type of
// a file the workspace does not hold is kept as the file has it, and only what the user removed
// or changed is written.
#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTreeView>

#include "dialog_fixture.h"
#include "dialogs/components/mapping_set_sheet.h"
#include "dialogs/element_sheets.h"
#include "platform/gui/report_list.h"

namespace {

class MappingSetRowsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("mapping_sets");
    fixtureFiles = {QStringLiteral("foreign_maps.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
    original = Bytes();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("foreign_maps.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Show(QDialog* d, const QString& caption) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
    QApplication::processEvents();
  }
  static VAdvancedListCtrl* ListOf(QDialog* d, int id) { return d->findChild<VAdvancedListCtrl*>(QString::number(id)); }
  QByteArray original;
};

TEST_F(MappingSetRowsTest, OkKeepsMapsOfTypesOutsideTheWorkspaceAndRemovesOnlyTheChosenOne) {
  int typeRows = -1, modeRows = -1;
  ResetEvents();
  ScriptFirst([&](QDialog* d) {
    Show(d, QStringLiteral("Mode Request Type Maps"));
    VAdvancedListCtrl* modes = ListOf(d, VModeRequestTypeMapPropPage::kList);
    ASSERT_TRUE(modes);
    modeRows = modes->GetItemCount();
    Show(d, QStringLiteral("Data Type Maps"));
    VAdvancedListCtrl* maps = ListOf(d, VDataTypeMapPropPage::kList);
    ASSERT_TRUE(maps);
    typeRows = maps->GetItemCount();
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Types/Maps")).Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(modeRows, 1);
  EXPECT_EQ(typeRows, 2);
  EXPECT_EQ(events->batches, 0) << events->lines.join("\n").toStdString();
  ASSERT_EQ(t.Root()->Save(), S_OK);
  EXPECT_EQ(Bytes(), original);

  ResetEvents();
  ScriptFirst([&](QDialog* d) {
    Show(d, QStringLiteral("Data Type Maps"));
    VAdvancedListCtrl* maps = ListOf(d, VDataTypeMapPropPage::kList);
    ASSERT_TRUE(maps);
    for (int row = 0; row < maps->GetItemCount(); ++row)
      if (maps->GetItemText(row, 0) == QStringLiteral("Speed_T"))
        maps->selectionModel()->select(maps->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Click(d, VDataTypeMapPropPage::kRemove);
    EXPECT_EQ(maps->GetItemCount(), 1);
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Types/Maps")).Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(events->batches, 1);
  ASSERT_EQ(t.Root()->Save(), S_OK);
  const QByteArray saved = Bytes();
  EXPECT_EQ(saved.indexOf("/Types/Speed_T</APPLICATION-DATA-TYPE-REF>"), -1);
  EXPECT_NE(saved.indexOf("/Elsewhere/Torque_T</APPLICATION-DATA-TYPE-REF>"), -1);
  EXPECT_NE(saved.indexOf("/Elsewhere/ModeType</IMPLEMENTATION-DATA-TYPE-REF>"), -1);
}

// Unmap takes the map of the group away; Map gives it the chosen type.
TEST_F(MappingSetRowsTest, UnmapDeletesTheMapOfTheGroup) {
  ResetEvents();
  ScriptFirst([&](QDialog* d) {
    Show(d, QStringLiteral("Mode Request Type Maps"));
    VAdvancedListCtrl* modes = ListOf(d, VModeRequestTypeMapPropPage::kList);
    ASSERT_TRUE(modes);
    ASSERT_EQ(modes->GetItemCount(), 1);
    EXPECT_EQ(modes->GetItemText(0, 0), QStringLiteral("Modes"));
    EXPECT_EQ(modes->GetItemText(0, 1), QStringLiteral("/Types"));
    modes->selectionModel()->select(modes->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Click(d, VModeRequestTypeMapPropPage::kUnmap);
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Types/Maps")).Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(events->batches, 1);
  ASSERT_EQ(t.Root()->Save(), S_OK);
  const QByteArray saved = Bytes();
  EXPECT_EQ(saved.indexOf("MODE-REQUEST-TYPE-MAP>"), -1);
  EXPECT_NE(saved.indexOf("/Elsewhere/Torque_T</APPLICATION-DATA-TYPE-REF>"), -1);
}

}  // namespace
