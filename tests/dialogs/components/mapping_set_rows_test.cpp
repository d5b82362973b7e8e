// The maps of a mapping set are rows whose cells are reference fields: a map that names a type of
// a file the workspace does not hold is kept as the file has it, and only what the user removed
// or changed is written.
#include <QAbstractButton>
#include <QIcon>
#include <QContextMenuEvent>
#include <QMenu>
#include <deque>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTreeView>

#include "core/bo/element_icons.h"
#include "dialog_fixture.h"
#include "dialogs/components/mapping_set_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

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
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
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
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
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
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray saved = Bytes();
  EXPECT_EQ(saved.indexOf("MODE-REQUEST-TYPE-MAP>"), -1);
  EXPECT_NE(saved.indexOf("/Elsewhere/Torque_T</APPLICATION-DATA-TYPE-REF>"), -1);
}

// The context menu of the mode request type maps: over a row only; an unmapped group offers
// "Map ...", a mapped one "Edit ..." and "Unmap", each as its button; Unmap takes the type of the
// row under the cursor, and OK deletes the map.
TEST_F(MappingSetRowsTest, TheModeMapsMenuMapsAndUnmapsTheRowUnderTheCursor) {
  QStringList menus;  // per menu shown: "text+" enabled, "text-" disabled
  std::deque<unsigned> choices;
  const VPopupMenuRunner saved = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QStringList entries;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      entries << a->text() + (a->isEnabled() ? QLatin1Char('+') : QLatin1Char('-'));
      if (!choices.empty() && a->data().toUInt() == choices.front() && a->isEnabled()) chosen = a;
    }
    if (!choices.empty()) choices.pop_front();
    menus << entries.join(u' ');
    return chosen;
  });
  QStringList rows;  // the row's implementation columns after each menu
  Script([&](QDialog* d) {
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
      for (int row = 0; row < select->Model().rowCount(); ++row)
        if (select->Model().Rows()[std::size_t(row)].name == QLatin1String("UInt8"))
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, kIdOk);
      return;
    }
    Show(d, QStringLiteral("Mode Request Type Maps"));
    auto* page = d->findChild<VModeRequestTypeMapPropPage*>();
    VAdvancedListCtrl* modes = ListOf(d, VModeRequestTypeMapPropPage::kList);
    ASSERT_TRUE(page && modes);
    ASSERT_EQ(modes->GetItemCount(), 1);
    modes->selectionModel()->select(modes->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QRect first = modes->visualRect(modes->model()->index(0, 0));
    const auto menuAt = [&](QPoint inView, unsigned choice) {
      if (choice) choices.push_back(choice);
      const QPoint at = modes->viewport()->mapTo(page, inView);
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
      QApplication::sendEvent(page, &event);
      choices.clear();
      rows << modes->GetItemText(0, 2) + u' ' + modes->GetItemText(0, 3);
    };
    // Below the one row: no menu.
    menuAt(QPoint(first.center().x(), first.bottom() + 3 * first.height()), 0);
    menuAt(first.center(), VModeRequestTypeMapPropPage::kMenuMap);
    menuAt(first.center(), VModeRequestTypeMapPropPage::kMenuUnmap);
    menuAt(first.center(), 0);
    // Without a selected row "Map ..." is off, as its button.
    modes->clearSelection();
    menuAt(first.center(), 0);
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Types/Maps")).Get(), -1, nullptr), kModalOk);
  SetModalDialogRunner({});
  SetPopupMenuRunner(saved);
  EXPECT_EQ(menus, (QStringList{"Map ...+", "Edit ...+ Unmap+", "Map ...+", "Map ...-"}));
  EXPECT_EQ(rows, (QStringList{" /", "UInt8 /Types", " /", " /", " /"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes().indexOf("MODE-REQUEST-TYPE-MAP>"), -1);
  EXPECT_NE(Bytes().indexOf("/Elsewhere/Torque_T</APPLICATION-DATA-TYPE-REF>"), -1);
}


// Component types that name the set: the set's sheet assigns and unassigns them, writing only
// the one reference to the set under each type's own role (a composition's differs from an
// atomic type's); references to sets no file holds stay as the file has them; Cancel writes nothing.
class MappingSetAssignmentTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("mapping_sets");
    fixtureFiles = {QStringLiteral("assigned_types.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("assigned_types.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Unassigns Door, assigns Lamp and Cabin, and ends the sheet with OK or Cancel.
  QStringList Run(int end) {
    QStringList shown;
    Script([&](QDialog* d) {
      if (auto* select = qobject_cast<VDataSelectDlgBase*>(d)) {
        QItemSelectionModel* s = select->List()->selectionModel();
        for (int row = 0; row < select->Model().rowCount(); ++row) {
          const QString name = select->Model().Rows()[static_cast<std::size_t>(row)].name;
          if (name == QLatin1String("Lamp") || name == QLatin1String("Cabin"))
            s->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Click(d, kIdOk);
        return;
      }
      auto* page = d->findChild<VDataTypeMappingSetPropPage*>();
      ASSERT_TRUE(page);
      VAdvancedListCtrl* list = ListOf(d, VDataTypeMappingSetPropPage::kList);
      ASSERT_TRUE(list);
      // An image column before the name and one before the package path.
      QStringList columns;
      for (int c = 0; c < list->model()->columnCount(); ++c)
        columns << list->model()->headerData(c, Qt::Horizontal).toString() + u',' + QString::number(list->columnWidth(c));
      EXPECT_EQ(columns, QStringList({",22", "Component Type,250", ",20", "Package,250"}));
      int door = -1;
      for (int row = 0; row < list->GetItemCount(); ++row) {
        shown << list->GetItemText(row, 1);
        if (list->GetItemText(row, 1) == QStringLiteral("Door")) door = row;
        EXPECT_TRUE(list->GetItemText(row, 0).isEmpty() && list->GetItemText(row, 2).isEmpty());
        EXPECT_FALSE(list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        // The package image before the package path; no image beside the name and the path.
        const QIcon package = list->model()->index(row, 2).data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(package.isNull());
        EXPECT_EQ(package.cacheKey(), list->GetImageList()[GetKindImageIndex(mr::objsrv::kind::kPackage)].cacheKey());
        for (int column : {1, 3}) EXPECT_FALSE(list->model()->index(row, column).data(Qt::DecorationRole).isValid()) << column;
        EXPECT_TRUE(list->GetItemText(row, 3).startsWith(u'/')) << list->GetItemText(row, 3).toStdString();
      }
      ASSERT_GE(door, 0);
      list->clearSelection();
      SelectAndShowListItem(list, door);
      Click(d, VDataTypeMappingSetPropPage::kUnassign);
      Click(d, VDataTypeMappingSetPropPage::kAssign);
      shown << QStringLiteral("|");
      for (int row = 0; row < list->GetItemCount(); ++row) shown << list->GetItemText(row, 1);
      if (end == kIdOk) KeepScreenshot(d, "mapping_set_assigned_types");
      Click(d, end);
    });
    ResetEvents();
    EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Types/Maps")).Get(), -1, nullptr), end == kIdOk ? kModalOk : kModalCancel);
    EXPECT_EQ(events->batches, end == kIdOk ? 1 : 0) << events->lines.join("\n").toStdString();
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    return shown;
  }
  static VAdvancedListCtrl* ListOf(QDialog* d, int id) { return d->findChild<VAdvancedListCtrl*>(QString::number(id)); }
  static QByteArray Section(const QByteArray& file, const char* name) {
    const int at = file.indexOf(QByteArray("<SHORT-NAME>") + name + "</SHORT-NAME>");
    return at < 0 ? QByteArray() : file.mid(at, file.indexOf("-COMPONENT-TYPE>", at) - at);
  }
};

TEST_F(MappingSetAssignmentTest, OkWritesOnlyTheReferenceToTheSetAndCancelNothing) {
  const QByteArray original = Bytes();
  EXPECT_EQ(Run(kIdCancel), QStringList({"Door", "|", "Cabin", "Lamp"}));
  EXPECT_EQ(Bytes(), original);

  EXPECT_EQ(Run(kIdOk), QStringList({"Door", "|", "Cabin", "Lamp"}));
  const QByteArray saved = Bytes();
  const QByteArray toSet = "\t\t\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Types/Maps</DATA-TYPE-MAPPING-REF>\r\n";
  const QByteArray toBody = "\t\t\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Elsewhere/BodyMaps</DATA-TYPE-MAPPING-REF>\r\n";
  QByteArray door = Section(original, "Door"), lamp = Section(original, "Lamp");
  door.remove(door.indexOf(toSet), toSet.size());
  lamp.insert(lamp.indexOf(toBody) + toBody.size(), toSet);
  EXPECT_EQ(Section(saved, "Door").toStdString(), door.toStdString());
  EXPECT_EQ(Section(saved, "Lamp").toStdString(), lamp.toStdString());
  // The composition's empty list, written as <X />, takes the reference in the file's form.
  QByteArray cabin = Section(original, "Cabin");
  cabin.replace("<DATA-TYPE-MAPPING-REFS />",
                "<DATA-TYPE-MAPPING-REFS>\r\n\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Types/Maps"
                "</DATA-TYPE-MAPPING-REF>\r\n\t\t\t\t\t</DATA-TYPE-MAPPING-REFS>");
  EXPECT_EQ(Section(saved, "Cabin").toStdString(), cabin.toStdString());
  // Nothing else moved: one line went from Door and one came to Lamp; the rest is Cabin's.
  EXPECT_EQ(saved.size() - original.size(), cabin.size() - Section(original, "Cabin").size());
  EXPECT_EQ(saved.left(saved.indexOf("<SHORT-NAME>Door<")), original.left(original.indexOf("<SHORT-NAME>Door<")));
}

}  // namespace
