// The library tree's context menus as the rows' command items build them, on a copy of the demo
// workspace: their entries and enable states, the keys they print, Paste on a category, the lock
// mark, and the selection kept or moved to what a command created.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "app/application.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"
#include "platform/imex/mcf_file.h"
#include "platform/objsrv/model.h"
#include "platform/xml/arschema.h"
#include "demo_window_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "core/object/clipboard.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/util/screenshot.h"
#include "util/generator_program.h"
#include "util/settings.h"
#include "tests/util/scripted_runner.h"

namespace {

using mr::com::ComPtr;
using namespace mr::intermediate;
using mr::objsrv::IElement;

constexpr int kComponentTypesLibraryMenu = 100, kBaseTypesLibraryMenu = 106, kCheckInformationLibraryMenu = 140;
constexpr int kKindBaseTypeLibraryMenu = 124, kKindComponentTypeLibraryMenu = 119;

class LibraryMenuTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    lib_ = window_->Library();
    view_ = window_->LibraryView();
  }
  QModelIndex Row(int category, const QString& name) { return LibraryRow(window_, category, name); }
  QStringList Names(int category) {
    QStringList out;
    for (const QModelIndex& row : LibraryElementRows(lib_, category)) out << row.data().toString();
    return out;
  }
  // The menu at a row as a right click fills it: "text" per entry, "[text]{...}" for a popup, "-"
  // for a separator, " (off)" after a disabled entry.
  QString MenuPicture(const QModelIndex& row) {
    QMenu menu;
    window_->FillLibraryMenu(&menu, row);
    return Picture(&menu);
  }
  static QString Picture(QMenu* menu) {
    QStringList parts;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) {
        parts << "-";
      } else if (a->menu()) {
        parts << "[" + a->text() + "]{" + Picture(a->menu()) + "}";
      } else {
        parts << a->text() + (a->isEnabled() ? "" : " (off)");
      }
    }
    return parts.join(" | ");
  }
  // An entry of the menu at a row by its object name (the command), popups included.
  static QAction* Find(QMenu* menu, const QString& name) { return MenuActionNamed(menu, name); }
  void Select(const QModelIndex& row) {
    view_->setCurrentIndex(row);
    view_->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QStringList SelectedTexts() {
    QStringList out;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) out << i.data().toString();
    return out;
  }

  VLibraryTreeModel* lib_ = nullptr;
  QTreeView* view_ = nullptr;
};

TEST_F(LibraryMenuTest, EachRowShowsTheMenuItsCommandItemBuilds) {
  struct Case {
    const char* row;
    QModelIndex index;
    QString picture;
  };
  const Case cases[] = {
      {"base type category", lib_->CategoryIndex(kBaseTypesLibraryMenu),
       "New Base Type... | - | Find Unused Base Types... | - | &Paste\tCtrl+V (off) | Select All | - | Packages..."},
      {"base type", Row(kBaseTypesLibraryMenu, "uint8"),
       "Check Selection\tF11 | XML Export... | Object Usage... | [Object Locking]{Lock Object | Unlock Object "
       "(off)} | - | Show In... (off) | - | &Copy\tCtrl+C | Paste\tCtrl+V (off) | &Delete\tDel | - | Admin Data... | "
       "Properties...\tAlt+Enter | - | Export to MCF... | Check Selection with Used Elements | Check Selection without "
       "Used Elements | - | Packages... | External Files... (off)"},
      {"component type", Row(kComponentTypesLibraryMenu, "LightControl"),
       "&Open... | - | Generate Contract Phase Headers... | Generate Component Implementation Templates... | - | "
       "Generate Report... | - | Check Selection\tF11 | XML Export... | Object Usage... | [Object Locking]{Lock Object | "
       "Unlock Object (off)} | - | Show In... (off) | - | &Copy\tCtrl+C | Paste\tCtrl+V (off) | &Delete\tDel | - | "
       "Admin Data... | Properties...\tAlt+Enter | - | Export to MCF... | Check Selection with Used Elements | Check "
       "Selection without Used Elements | - | Packages... | External Files... (off)"},
      {"check results", lib_->CategoryIndex(kCheckInformationLibraryMenu),
       "&Clear all | Save Output... | Select All | - | Message Filter... | Packages..."},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.index.isValid()) << c.row;
    EXPECT_EQ(MenuPicture(c.index), c.picture) << c.row;
  }
  // A disabled entry says why; "Admin Data..." of one element is enabled.
  QMenu menu;
  window_->FillLibraryMenu(&menu, Row(kBaseTypesLibraryMenu, "uint8"));
  QAction* admin = Find(&menu, "42014");
  ASSERT_TRUE(admin);
  EXPECT_TRUE(admin->isEnabled());
  int explained = 0;
  for (QAction* a : menu.actions())
    if (!a->isSeparator() && !a->isEnabled() && !a->statusTip().isEmpty()) ++explained;
  EXPECT_GT(explained, 0);
  if (ScreenshotsWanted()) {
    const QModelIndex rows[] = {Row(kComponentTypesLibraryMenu, "LightControl"), lib_->CategoryIndex(kBaseTypesLibraryMenu),
                                Row(kBaseTypesLibraryMenu, "uint8").parent()};
    const char* names[] = {"library_element_menu", "library_category_menu", "library_package_menu"};
    for (int i = 0; i < 3; ++i) {
      QMenu shown;
      window_->FillLibraryMenu(&shown, rows[i]);
      shown.popup(view_->mapToGlobal(QPoint(40, 40)));
      QApplication::processEvents();
      KeepScreenshot(&shown, names[i]);
      shown.close();
    }
  }
}

// "Export to MCF" of a component type: the chosen workspace file and its AUTOSAR XML file,
// which open as a workspace holding the type and what it refers to; the open workspace's files
// stay as they were. Cancelled, or aimed at the open workspace's own file, it writes nothing and
// does not claim success.
TEST_F(LibraryMenuTest, ExportToMcfWritesANewWorkspaceAndNeverTheOpenOne) {
  const QStringList demoFiles = QDir(QFileInfo(demo_.Mcf()).absolutePath()).entryList(QDir::Files);
  QList<QByteArray> before;
  for (const QString& f : demoFiles) before << demo_.Read(f);
  const auto type = LibraryElement(window_, kComponentTypesLibraryMenu, "DoorSensor");
  ASSERT_TRUE(type);
  // An item of a kind that offers the export (the base carries it out).
  struct ExportingItem : VCommandItem {
    using VCommandItem::VCommandItem;
    bool BuildContextMenu(VMenu*) override { return true; }
  };
  VSmartPtr<VCommandItem> item(new ExportingItem(VSelection{{GetDataManager()->CreateTypedDataItem(type.Get())}}));
  runner_.questionDefault = IDYES;  // an inconsistent type is exported anyway
  QTemporaryDir out;
  const QString target = out.filePath(QStringLiteral("Door.mcf"));

  // Cancelled: nothing.
  EXPECT_FALSE(item->Execute(cmd::kExportMcf, nullptr));
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
  // The open workspace's own file: refused with a message, nothing written.
  runner_.texts.clear();
  runner_.files = {QStringList{demo_.Mcf()}};
  EXPECT_FALSE(item->Execute(cmd::kExportMcf, nullptr));
  ASSERT_FALSE(runner_.texts.isEmpty());
  EXPECT_TRUE(runner_.texts.last().contains(QStringLiteral("The export is not written."))) << runner_.texts.last().toStdString();

  runner_.files = {QStringList{target}};
  EXPECT_TRUE(item->Execute(cmd::kExportMcf, nullptr));
  EXPECT_EQ(runner_.dialogs.back().title, QStringLiteral("Export to MCF"));
  // The workspace's settings go along, named by the new workspace file.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("Door.arxml"), QStringLiteral("Door.mcf"), QStringLiteral("Door.settings.ini")}));
  mr::imex::McfFile written;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(target, &written, &error));
  EXPECT_EQ(written.profileSettings, QStringLiteral("Door.settings.ini"));
  const mr::xml::arschema::Version* release =
      dynamic_cast<mr::objsrv::Model*>(app_.Workspace().Server())->WorkspaceRelease();
  ASSERT_TRUE(release);
  for (const QString& i : mr::test::SchemaFindings(out.filePath(QStringLiteral("Door.arxml")), release->bit))
    ADD_FAILURE() << i.toStdString();
  mr::com::ComPtr<mr::objsrv::Model> opened = mr::objsrv::Model::Create();
  ASSERT_EQ(opened->Open(target, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QString path;
  type->GetPath(&path);
  mr::com::ComPtr<mr::objsrv::IElement> copy;
  EXPECT_EQ(opened->FindByPath(path, &copy), S_OK) << path.toStdString();
  opened->Close(0);
  for (qsizetype i = 0; i < demoFiles.size(); ++i) EXPECT_EQ(demo_.Read(demoFiles[i]), before[i]) << demoFiles[i].toStdString();
}

TEST_F(LibraryMenuTest, LockAndUnlockFollowTheStateAndTheTreeMarksLockedElements) {
  const QModelIndex row = Row(kBaseTypesLibraryMenu, "uint8");
  ASSERT_TRUE(row.isValid());
  const qint64 plain = row.data(Qt::DecorationRole).value<QIcon>().cacheKey();
  QMenu menu;
  window_->FillLibraryMenu(&menu, row);
  QAction* lock = Find(&menu, QString::number(kCmdLock));
  ASSERT_TRUE(lock);
  ASSERT_TRUE(lock->isEnabled());
  lock->trigger();
  const QModelIndex again = Row(kBaseTypesLibraryMenu, "uint8");
  EXPECT_NE(again.data(Qt::DecorationRole).value<QIcon>().cacheKey(), plain);
  EXPECT_EQ(MenuPicture(again).contains("[Object Locking]{Lock Object (off) | Unlock Object}"), true)
      << MenuPicture(again).toStdString();
  if (ScreenshotsWanted()) {
    view_->scrollTo(again);
    QApplication::processEvents();
    KeepScreenshot(window_, "library_tree_locked");
  }
}

// The demo's base types as another tool wrote them (CRLF), two of them with administrative data
// of their own: one with another tool's special data groups, one with a language alone.
class LibraryLockSaveTest : public LibraryMenuTest {
 protected:
  void SetUp() override {
    QByteArray types = demo_.Read("DataTypes.arxml");
    const QByteArray category = "<CATEGORY>FIXED_LENGTH</CATEGORY>\n";
    auto withAdminData = [&](const QByteArray& name, const QByteArray& adminData) {
      const qsizetype at = types.indexOf(category, types.indexOf("<SHORT-NAME>" + name + "</SHORT-NAME>"));
      ASSERT_GE(at, 0) << name.constData();
      types.insert(at + category.size(), adminData);
    };
    withAdminData("uint16",
                  "              <ADMIN-DATA>\n                <SDGS>\n                  <SDG GID=\"OtherTool\">\n"
                  "                    <SD GID=\"Origin\">Import</SD>\n                  </SDG>\n"
                  "                  <SDG GID=\"Marker\" />\n                </SDGS>\n              </ADMIN-DATA>\n");
    withAdminData("sint8", "              <ADMIN-DATA>\n                <LANGUAGE>EN</LANGUAGE>\n              </ADMIN-DATA>\n");
    demo_.Write("DataTypes.arxml", types.replace("\n", "\r\n"));
    LibraryMenuTest::SetUp();
  }
  // The row's "Object Locking" entry, as a right click shows it, chosen.
  void ChooseLocking(const char* name, int command) {
    QMenu menu;
    window_->FillLibraryMenu(&menu, Row(kBaseTypesLibraryMenu, QString::fromLatin1(name)));
    QAction* a = Find(&menu, QString::number(command));
    ASSERT_TRUE(a && a->isEnabled()) << name;
    a->trigger();
  }
  // Ctrl+S on the tree, its files checked by the validator.
  void SaveOnTheTree() {
    mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
      view_->setFocus();
      QTest::keyClick(view_, Qt::Key_S, Qt::ControlModifier);
      return true;
    });
    EXPECT_FALSE(app_.Workspace().IsModified());
  }
};

// Locking writes the lock into the element's file; unlocking takes it out again with what the
// lock made there, so that the file is as it was; what the file held before stays.
TEST_F(LibraryLockSaveTest, UnlockingLeavesTheFileAsItWasBeforeTheLock) {
  const QString folder = QFileInfo(demo_.Mcf()).absolutePath();
  const QMap<QString, QByteArray> before = mr::test::FolderHashes(folder);
  const char* const rows[] = {"uint8", "uint16", "sint8"};
  for (const char* name : rows) ChooseLocking(name, kCmdLock);
  SaveOnTheTree();
  EXPECT_EQ(demo_.Read("DataTypes.arxml").count("<SD GID=\"Locked\">true</SD>"), 3);
  for (const char* name : rows) ChooseLocking(name, kCmdUnlock);
  ASSERT_TRUE(app_.Workspace().IsModified());
  SaveOnTheTree();
  EXPECT_EQ(mr::test::FolderHashes(folder), before) << demo_.Read("DataTypes.arxml").constData();
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(LibraryMenuTest, KeysOfTheMenusWorkOnTheTree) {
  // Delete on a base type that a data type uses: refused in words at once.
  const QModelIndex sint8 = Row(kBaseTypesLibraryMenu, "sint8");
  ASSERT_TRUE(sint8.isValid());
  view_->setFocus();
  Select(sint8);
  QTest::keyClick(view_, Qt::Key_Delete);
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.boxes[0].text.contains("<DimStep>")) << runner_.boxes[0].text.toStdString();
  EXPECT_TRUE(Row(kBaseTypesLibraryMenu, "sint8").isValid());
}

TEST_F(LibraryMenuTest, CtrlXAndCtrlVMoveAPackageOnTheTree) {
  // The package rows of the constants and the data types below their root package's rows.
  auto packageRow = [&](int category, const QStringList& names) {
    QModelIndex at = lib_->CategoryIndex(category);
    if (lib_->canFetchMore(at)) lib_->fetchMore(at);
    for (const QString& name : names) {
      QModelIndex next;
      for (int i = 0; i < lib_->rowCount(at); ++i)
        if (lib_->index(i, 0, at).data().toString() == name) next = lib_->index(i, 0, at);
      view_->expand(at);
      at = next;
    }
    return at;
  };
  constexpr int kConstantsLibraryMenu = 110, kDataTypesLibraryMenu = 105;
  const QModelIndex constants = packageRow(kConstantsLibraryMenu, {u"Demo"_qs, u"Constants"_qs});
  ASSERT_TRUE(constants.isValid());
  const auto package = lib_->ElementAt(constants);
  view_->setFocus();
  Select(constants);
  QTest::keyClick(view_, Qt::Key_X, Qt::ControlModifier);
  const QModelIndex target = packageRow(kDataTypesLibraryMenu, {u"Demo"_qs, u"DataTypes"_qs});
  ASSERT_TRUE(target.isValid());
  Select(target);
  QTest::keyClick(view_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  QString path;
  ASSERT_EQ(package->GetPath(&path), S_OK);
  EXPECT_EQ(path, "/Demo/DataTypes/Constants");
  EXPECT_TRUE(packageRow(kConstantsLibraryMenu, {u"Demo"_qs, u"DataTypes"_qs, u"Constants"_qs}).isValid());
}

TEST_F(LibraryMenuTest, PasteOnTheCategoryCopiesIntoTheDefaultPackageAndSelectsTheCopy) {
  int refused = 0;
  ASSERT_EQ(app_.Workspace().Server()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageBaseTypes,
                                                    "/Demo/BaseTypes", &refused),
            S_OK);
  const QModelIndex uint8 = Row(kBaseTypesLibraryMenu, "uint8");
  ASSERT_TRUE(uint8.isValid());
  const ElementList copied{lib_->ElementAt(uint8)};
  ASSERT_TRUE(app_.ExecuteCommand(kCmdCopy, kKindBaseTypeLibraryMenu, kContextLibraryWindow, copied));
  // Paste on an element of another kind stays disabled; on the category it is offered.
  const QModelIndex lightControl = Row(kComponentTypesLibraryMenu, "LightControl");
  EXPECT_TRUE(MenuPicture(lightControl).contains("Paste\tCtrl+V (off)"));
  QMenu menu;
  window_->FillLibraryMenu(&menu, lib_->CategoryIndex(kBaseTypesLibraryMenu));
  QAction* paste = Find(&menu, QString::number(kCmdPaste));
  ASSERT_TRUE(paste);
  ASSERT_TRUE(paste->isEnabled());
  const QStringList before = Names(kBaseTypesLibraryMenu);
  paste->trigger();
  paste->trigger();
  const QStringList after = Names(kBaseTypesLibraryMenu);
  ASSERT_EQ(after.size(), before.size() + 2) << after.join(",").toStdString();
  QStringList added = after;
  for (const QString& n : before) added.removeOne(n);
  ASSERT_EQ(added.size(), 2);
  EXPECT_NE(added[0], added[1]);
  for (const QString& n : added) EXPECT_TRUE(n.startsWith("uint8")) << n.toStdString();
  // The copy made last is the one selected.
  const QStringList selected = SelectedTexts();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_TRUE(added.contains(selected.front()));
  QString path;
  ASSERT_EQ(lib_->ElementAt(view_->currentIndex())->GetPath(&path), S_OK);
  EXPECT_TRUE(path.startsWith("/Demo/BaseTypes/")) << path.toStdString();
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(LibraryMenuTest, RefreshKeepsTheSelectionAndTheOpenRows) {
  const QModelIndex row = Row(kBaseTypesLibraryMenu, "uint16");
  ASSERT_TRUE(row.isValid());
  Select(row);
  ASSERT_TRUE(app_.ExecuteCommand(kCmdRefresh, kNodeNone, kContextGeneral, {}));
  EXPECT_TRUE(view_->isExpanded(lib_->CategoryIndex(kBaseTypesLibraryMenu)));
  EXPECT_EQ(SelectedTexts(), QStringList{"uint16"});
  EXPECT_EQ(view_->currentIndex().data().toString(), "uint16");
}

TEST_F(LibraryMenuTest, SaveOutputWritesTheCheckResultsLog) {
  const QString log = demo_.Path("check.log");
  runner_.files = {{log}};
  QMenu menu;
  window_->FillLibraryMenu(&menu, lib_->CategoryIndex(kCheckInformationLibraryMenu));
  QAction* save = Find(&menu, "33036");
  ASSERT_TRUE(save && save->isEnabled());
  save->trigger();
  const QByteArray text = demo_.Read("check.log");
  // Nothing was checked: one line saying so, its text padded to 100 characters.
  EXPECT_EQ(text, QByteArray(8, ' ') + " 10000  " + QByteArray(25, ' ') + " No findings, check successful!" +
                      QByteArray(100 - 30, ' ') + "\n");
}

// The consistency messages are a list whose items carry their finding: an item's own menu offers
// the check results commands, Copy SUID only on a finding about an element (it copies that
// element's identity key), Show Details shows each finding's element; the saved log and Clear all
// work on the list as they did on the plain lines.
TEST_F(LibraryMenuTest, EachCheckResultOffersTheCommandsOfItsFinding) {
  const ComPtr<IElement> ct = LibraryElement(window_, kComponentTypesLibraryMenu, "LightControl");
  ASSERT_TRUE(ct);
  ComPtr<IElement> broken;
  ASSERT_EQ(ct->CreateChild(mr::objsrv::kind::kPortPrototype, "PBroken", 0, &broken), S_OK);
  ComPtr<mr::objsrv::IModelService> service;
  ASSERT_EQ(ct->GetOwnerModel(&service), S_OK);
  // The finding about the new port, as the check gives it.
  VCheckMessageInfo about;
  for (const VCheckMessageInfo& m : CheckElementInObjectServer(service.Get(), ct.Get()))
    if (about.elementKey.isEmpty() && m.elementPath.contains("PBroken")) about = m;
  ASSERT_FALSE(about.elementKey.isEmpty());
  const QString brokenKey = about.elementKey, brokenPath = about.elementPath;
  ASSERT_TRUE(app_.ExecuteCommand(kCmdCheckSelection, kKindComponentTypeLibraryMenu, kContextLibraryWindow, {ct}));
  VOutputWindow* output = window_->Output();
  QTreeWidget* list = output->Findings();
  ASSERT_TRUE(list);
  QTreeWidgetItem* start = list->topLevelItem(0);
  QTreeWidgetItem* finding = nullptr;
  for (int i = 0; i < list->topLevelItemCount() && !finding; ++i)
    if (list->topLevelItem(i)->text(0).contains(about.text + " (" + brokenPath + ")")) finding = list->topLevelItem(i);
  ASSERT_TRUE(start && finding) << output->ViewText(2).toStdString();
  const QString before = output->ViewText(2);

  struct Case {
    const char* item;
    QTreeWidgetItem* current;
    const char* picture;
  } cases[] = {
      {"a finding", finding, "&Go to | - | &Clear all | &Filter... | Save Output... | - | Show Details | Copy SUID"},
      {"the start line", start,
       "&Go to (off) | - | &Clear all | &Filter... | Save Output... | - | Show Details | Copy SUID (off)"},
      {"no item", nullptr, "&Go to (off) | - | &Clear all | &Filter... | Save Output... | - | Show Details | Copy SUID (off)"},
  };
  for (const Case& c : cases) {
    list->setCurrentItem(c.current);
    QMenu menu;
    window_->FillFindingsMenu(&menu);
    EXPECT_EQ(Picture(&menu), c.picture) << c.item;
  }

  // A double-click on the finding does what one on its library row does: the port's entry below
  // its component type is selected and shown in the component type's editor; Go to does the same.
  list->setCurrentItem(start);
  EXPECT_FALSE(window_->GoToCurrentFinding()) << "the start line names no element";
  EXPECT_EQ(window_->Editors()->count(), 0);
  output->ShowView(2);
  QApplication::processEvents();
  const QPoint at = list->visualItemRect(finding).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(window_->Editors()->count(), 1);
  EXPECT_TRUE(window_->Editors()->tabText(0).contains("LightControl")) << window_->Editors()->tabText(0).toStdString();
  ComPtr<IElement> current = lib_->ElementAt(view_->currentIndex());
  QString currentKey;
  ASSERT_TRUE(current && SUCCEEDED(current->GetKey(&currentKey)));
  EXPECT_EQ(currentKey, brokenKey);
  EXPECT_EQ(view_->selectionModel()->selectedRows().size(), 1);
  view_->setCurrentIndex(Row(kComponentTypesLibraryMenu, "LampDriver"));
  list->setCurrentItem(finding);
  QMenu menu;
  window_->FillFindingsMenu(&menu);
  Find(&menu, "GoToFinding")->trigger();
  EXPECT_EQ(window_->Editors()->count(), 1) << "the editor open already is shown";
  current = lib_->ElementAt(view_->currentIndex());
  ASSERT_TRUE(current && SUCCEEDED(current->GetKey(&currentKey)));
  EXPECT_EQ(currentKey, brokenKey);
  Find(&menu, "42044")->trigger();
  ASSERT_TRUE(GetClipboard()->GetMimeData());
  EXPECT_EQ(GetClipboard()->GetMimeData()->text(), brokenKey);
  // The details show the finding's element beside its line, and hide again.
  EXPECT_FALSE(output->DetailsShown());
  Find(&menu, "33037")->trigger();
  EXPECT_TRUE(output->DetailsShown());
  EXPECT_EQ(finding->text(1), brokenPath);
  if (ScreenshotsWanted()) {
    output->ShowView(2);
    QApplication::processEvents();
    KeepScreenshot(window_, "check_results_details");
  }
  QMenu again;
  window_->FillFindingsMenu(&again);
  Find(&again, "33037")->trigger();
  EXPECT_FALSE(output->DetailsShown());

  // Saved, the log holds the lines as shown, nothing of the details.
  const QString log = demo_.Path("findings.log");
  runner_.files = {{log}};
  QMenu save;
  window_->FillFindingsMenu(&save);
  Find(&save, "33036")->trigger();
  EXPECT_EQ(QString::fromUtf8(demo_.Read("findings.log")), before);
  EXPECT_EQ(output->ViewText(2), before);
  QMenu clear;
  window_->FillFindingsMenu(&clear);
  Find(&clear, "32975")->trigger();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_TRUE(output->ViewText(2).isEmpty());
  EXPECT_TRUE(runner_.boxes.empty());
}

// The message filter's switches decide what the consistency messages show of two checks of one
// component type: every line, a finding of the last check already shown once, or the last check
// alone; what a store of the filter sheet applies and what a new check reads.
TEST_F(LibraryMenuTest, TheFilterSwitchesRefilterTheConsistencyMessages) {
  const ComPtr<IElement> ct = LibraryElement(window_, kComponentTypesLibraryMenu, "LightControl");
  ASSERT_TRUE(ct);
  ComPtr<IElement> broken;
  ASSERT_EQ(ct->CreateChild(mr::objsrv::kind::kPortPrototype, "PBroken", 0, &broken), S_OK);
  const auto setSwitches = [](int compact, int latest) {
    WriteRegistryDword(u"CheckInfoMessageFilter"_qs, u"CompactValidityInfo"_qs, std::uint32_t(compact));
    WriteRegistryDword(u"CheckInfoMessageFilter"_qs, u"CompactStructuralInfo"_qs, std::uint32_t(compact));
    WriteRegistryDword(u"CheckInfoMessageFilter"_qs, u"FilterShowLastUsageInfo"_qs, std::uint32_t(latest));
  };
  setSwitches(0, 0);
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(app_.ExecuteCommand(kCmdCheckSelection, kKindComponentTypeLibraryMenu, kContextLibraryWindow, {ct}));
  VOutputWindow* output = window_->Output();
  const auto count = [&](const char* what) { return int(output->ViewText(2).count(QString::fromUtf8(what))); };
  struct Case {
    const char* what;
    int compact, latest;
    int starts, findings;  // lines shown: check starts, findings about PBroken
  } cases[] = {
      {"every line", 0, 0, 2, 2},
      {"a finding once", 1, 0, 2, 1},
      {"the last check", 1, 1, 1, 1},
      {"every line again", 0, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSwitches(c.compact, c.latest);
    VMerovanPNTApp::ApplyCheckMessageFilter(output);
    EXPECT_EQ(count("started."), c.starts) << output->ViewText(2).toStdString();
    EXPECT_EQ(count("LightControl/PBroken: "), c.findings);
  }
  // A new check reads the switches as they are then.
  setSwitches(1, 1);
  ASSERT_TRUE(app_.ExecuteCommand(kCmdCheckSelection, kKindComponentTypeLibraryMenu, kContextLibraryWindow, {ct}));
  EXPECT_EQ(count("started."), 1);
  EXPECT_EQ(count("LightControl/PBroken: "), 1);
  EXPECT_GT(output->Findings()->topLevelItemCount(), int(output->ViewText(2).count(u'\n'))) << "the others are kept";
  setSwitches(-1, -1);
}

}  // namespace

namespace {

// "Generate Contract Phase Headers..." on a component type whose check fails: the consistency
// messages list the check's findings as Check Selection does, the new port's with its element,
// which Go to selects; the error box follows, and no generator runs.
TEST_F(LibraryMenuTest, AFailedCheckBeforeGenerationListsItsFindingsToGoTo) {
  QTemporaryDir tools;
  ASSERT_TRUE(tools.isValid());
  SetGeneratorToolFolder(tools.path());
  const QString generator = tools.filePath("MRSwcGen");
  {
    QFile f(generator);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
  }
  QFile::setPermissions(generator, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const ComPtr<IElement> ct = LibraryElement(window_, kComponentTypesLibraryMenu, "LightControl");
  ASSERT_TRUE(ct);
  ComPtr<IElement> broken;
  ASSERT_EQ(ct->CreateChild(mr::objsrv::kind::kPortPrototype, "PBroken", 0, &broken), S_OK);
  QString brokenKey;
  ASSERT_EQ(broken->GetKey(&brokenKey), S_OK);
  const VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    if (d->windowTitle() != "Generation Settings") return int(IDCANCEL);
    d->findChild<QRadioButton*>("10593")->setChecked(true);
    d->findChild<QLineEdit*>("16604")->setText(generator);
    d->findChild<QLineEdit*>("16605")->setText(tools.filePath("out"));
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  Select(Row(kComponentTypesLibraryMenu, "LightControl"));
  QMenu menu;
  window_->FillLibraryMenu(&menu, Row(kComponentTypesLibraryMenu, "LightControl"));
  QAction* generate = nullptr;
  for (QAction* a : menu.actions())
    if (a->text() == "Generate Contract Phase Headers...") generate = a;
  ASSERT_TRUE(generate && generate->isEnabled()) << Picture(&menu).toStdString();
  generate->trigger();
  SetModalDialogRunner(previous);
  SetGeneratorToolFolder({});
  EXPECT_FALSE(QFile::exists(tools.filePath("ran")));
  ASSERT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u'\n').toStdString();
  EXPECT_EQ(runner_.boxes[0].text, "The pre code generation check failed.");

  VOutputWindow* output = window_->Output();
  QTreeWidget* list = output->Findings();
  ASSERT_TRUE(list);
  QTreeWidgetItem* finding = nullptr;
  for (int i = 0; i < list->topLevelItemCount() && !finding; ++i)
    if (list->topLevelItem(i)->text(0).contains("PBroken")) finding = list->topLevelItem(i);
  ASSERT_TRUE(finding) << output->ViewText(2).toStdString();
  EXPECT_TRUE(output->ViewText(2).startsWith("Consistency check of 1 element(s) started.")) << output->ViewText(2).toStdString();
  if (ScreenshotsWanted()) {
    output->ShowView(2);
    QApplication::processEvents();
    KeepScreenshot(window_, "generation_check_findings");
  }
  view_->setCurrentIndex(Row(kComponentTypesLibraryMenu, "LampDriver"));
  list->setCurrentItem(finding);
  QMenu findings;
  window_->FillFindingsMenu(&findings);
  QAction* go = Find(&findings, "GoToFinding");
  ASSERT_TRUE(go && go->isEnabled());
  go->trigger();
  ComPtr<IElement> current = lib_->ElementAt(view_->currentIndex());
  QString currentKey;
  ASSERT_TRUE(current && SUCCEEDED(current->GetKey(&currentKey)));
  EXPECT_EQ(currentKey, brokenKey);
}

}  // namespace
