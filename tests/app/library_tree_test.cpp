// The library tree of the design program on a copy of the demo workspace: the creation commands
// of its categories, the entries below its elements and the navigation from them into editors.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QDir>
#include <QTest>
#include <QTreeView>

#include <deque>
#include <functional>

#include "app/application.h"
#include "demo_window_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/util/screenshot.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

using mr::com::ComPtr;
using mr::intermediate::ElementList;
using mr::intermediate::kContextLibraryWindow;
using mr::intermediate::VIntermediateMainWindow;
using mr::intermediate::VLibraryTreeModel;
using mr::objsrv::IElement;

constexpr int kComponentTypesLibraryTree = 100, kApplicationTypes = 104, kImplementationTypes = 105, kBaseTypes = 106,
              kUnits = 107, kModeGroups = 111, kPortInterfaces = 112, kMappingSets = 114,
              kPortBlueprints = 117;
// Creation commands of the library tree.
constexpr int kNewValueType = 3006, kNewImplementationValue = 3013, kNewModeGroup = 3035, kNewUnit = 3022,
              kNewTypeMappingSet = 3049, kNewInterfaceMappingSet = 3050,
              kNewPortBlueprint = 3054;

class LibraryTreeTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    lib_ = window_->Library();
    SetModalDialogRunner([this](QDialog* d) {
      d->setResult(0);
      d->show();
      titles_ << d->windowTitle();
      if (!scripts_.empty()) {
        auto script = std::move(scripts_.front());
        scripts_.pop_front();
        script(d);
      } else {
        d->reject();
      }
      return d->result() == 0 ? kModalCancel : d->result();
    });
  }
  void TearDown() override { SetModalDialogRunner({}); }

  mr::objsrv::IModel* Server() { return app_.Workspace().Server(); }
  void SetDefaultPackage(const QString& option, const QString& path) {
    int refused = 0;
    ASSERT_EQ(Server()->WriteSetting(kSectionDefaultPackages, option, path, &refused), S_OK);
  }
  // The row of a category or of the row below a parent by its text, fetched and expanded.
  QModelIndex Child(const QModelIndex& parent, const QString& name) {
    if (lib_->canFetchMore(parent)) lib_->fetchMore(parent);
    window_->LibraryView()->expand(parent);
    for (int i = 0; i < lib_->rowCount(parent); ++i)
      if (lib_->index(i, 0, parent).data().toString() == name) return lib_->index(i, 0, parent);
    return {};
  }
  QModelIndex Row(int category, const QString& name) { return LibraryRow(window_, category, name); }
  QStringList Texts(const QModelIndex& parent) {
    QStringList out;
    for (int i = 0; i < lib_->rowCount(parent); ++i) out << lib_->index(i, 0, parent).data().toString();
    return out;
  }
  int Count(int kind) {
    ComPtr<mr::objsrv::ICollection> all;
    int n = -1;
    if (SUCCEEDED(Server()->GetElementsOfKind(kind, &all)) && all) all->GetCount(&n);
    return n;
  }
  static void Type(QWidget* d, int id, const QString& text) {
    auto* e = d->findChild<QLineEdit*>(QString::number(id));
    ASSERT_TRUE(e) << id;
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  static void Click(QWidget* d, int id) { d->findChild<QPushButton*>(QString::number(id))->click(); }
  // The library tree's context menu at a row, as a right click fills it: its entries' object
  // names (the layer commands), texts, enable states and tips.
  struct Entry {
    QString command, text, tip;
    bool enabled;
  };
  std::vector<Entry> MenuAt(const QModelIndex& row) {
    std::vector<Entry> entries;
    QMenu menu;
    window_->FillLibraryMenu(&menu, row);
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) entries.push_back({a->objectName(), a->text(), a->statusTip(), a->isEnabled()});
    return entries;
  }

  VLibraryTreeModel* lib_ = nullptr;
  std::deque<std::function<void(QDialog*)>> scripts_;
  QStringList titles_;
};

// "New Unit..." on the Units category makes the unit in the default unit package; the tree shows
// it at once, and Cancel leaves the workspace as it was.
TEST_F(LibraryTreeTest, NewUnitLandsInTheDefaultPackageAndCancelLeavesNothing) {
  SetDefaultPackage(kOptDefaultPackageUnits, "/Demo/DataTypes");
  const std::vector<Entry> menu = MenuAt(lib_->CategoryIndex(kUnits));
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front().command, QString::number(kNewUnit));
  EXPECT_EQ(menu.front().text, "New Unit...");
  EXPECT_TRUE(menu.front().enabled);
  const int units = Count(mr::objsrv::kind::kUnit);
  const bool modified = app_.Workspace().IsModified();  // the option written above

  scripts_.push_back([](QDialog* d) {
    Type(d, 16214, "Lux");
    Click(d, kIdCancel);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewUnit, kUnits, kContextLibraryWindow, {}));
  EXPECT_EQ(Count(mr::objsrv::kind::kUnit), units);
  EXPECT_FALSE(Row(kUnits, "Lux").isValid());
  EXPECT_EQ(app_.Workspace().IsModified(), modified);

  scripts_.push_back([](QDialog* d) {
    Type(d, 16214, "Lux");
    Click(d, kIdOk);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewUnit, kUnits, kContextLibraryWindow, {}));
  EXPECT_EQ(titles_, QStringList({"New Unit", "New Unit"}));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  const QModelIndex row = Row(kUnits, "Lux");
  ASSERT_TRUE(row.isValid());
  QString path;
  ASSERT_EQ(lib_->ElementAt(row)->GetPath(&path), S_OK);
  EXPECT_EQ(path, "/Demo/DataTypes/Lux");
  EXPECT_EQ(Count(mr::objsrv::kind::kUnit), units + 1);
}

// Without a default package (or with one the workspace lacks) the sheet opens without one and
// asks for it, instead of doing nothing.
TEST_F(LibraryTreeTest, AMissingDefaultPackageLeavesTheChoiceToTheSheet) {
  SetDefaultPackage(kOptDefaultPackageUnits, "/Demo/NoSuchPackage");
  scripts_.push_back([this](QDialog* d) {
    Type(d, 16214, "Lux");
    Click(d, kIdOk);  // refused: no package yet
    titles_ << QString::number(runner_.boxes.size());
    Click(d, kIdCancel);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewUnit, kUnits, kContextLibraryWindow, {}));
  EXPECT_EQ(titles_, QStringList({"New Unit", "1"}));
  EXPECT_FALSE(Row(kUnits, "Lux").isValid());
}

// Each data type category offers the kinds it lists; a new value type lands in the default data
// type package and shows under the application data types.
TEST_F(LibraryTreeTest, DataTypeCategoriesCreateTheirKindsInTheDataTypePackage) {
  SetDefaultPackage(kOptDefaultPackageDataTypes, "/Demo/DataTypes");
  QStringList texts;
  for (const Entry& e : MenuAt(lib_->CategoryIndex(kApplicationTypes))) texts << e.text;
  EXPECT_EQ(texts.mid(0, 7), QStringList({"New Boolean...", "New Value...", "New String...", "New Array...",
                                          "New Record...", "New Characteristic Table...", "New Axis..."}));
  scripts_.push_back([](QDialog* d) {
    Type(d, 6941, "Speed");
    Click(d, kIdOk);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewValueType, kApplicationTypes, kContextLibraryWindow, {}));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  const QModelIndex row = Row(kApplicationTypes, "Speed");
  ASSERT_TRUE(row.isValid()) << titles_.join(",").toStdString();
  QString path;
  ASSERT_EQ(lib_->ElementAt(row)->GetPath(&path), S_OK);
  EXPECT_EQ(path, "/Demo/DataTypes/Speed");
  EXPECT_FALSE(Row(kImplementationTypes, "Speed").isValid());
}

// New in a category proposes a name the default package does not hold yet: the sheet opens with
// it filled in and OK stores it as shown, so New twice in a row gives two distinct valid names,
// both in the saved workspace.
TEST_F(LibraryTreeTest, NewTwiceInOnePackageProposesTwoDistinctNamesAndSavesBoth) {
  struct Case {
    int command, category;
    const QString* option;
    const char* first;  // the first proposal; the second is this with "_1"
  };
  const Case cases[] = {
      {3020, kBaseTypes, &kOptDefaultPackageBaseTypes, "BaseType"},
      {kNewUnit, kUnits, &kOptDefaultPackageUnits, "Unit"},
      {3026, 109, &kOptDefaultPackageDataConstrs, "DataConstraint"},
      {3005, kApplicationTypes, &kOptDefaultPackageDataTypes, "BooleanType"},
      {kNewValueType, kApplicationTypes, &kOptDefaultPackageDataTypes, "ValueType"},
      {3007, kApplicationTypes, &kOptDefaultPackageDataTypes, "StringType"},
      {3028, 110, &kOptDefaultPackageConstants, "TextualConstant"},
      {3029, 110, &kOptDefaultPackageConstants, "NumericConstant"},
      {kNewImplementationValue, kImplementationTypes, &kOptDefaultPackageDataTypes, "ImplValueType"},
      {3017, kImplementationTypes, &kOptDefaultPackageDataTypes, "ImplRecordType"},
      {3018, kImplementationTypes, &kOptDefaultPackageDataTypes, "UnionType"},
      {3059, 118, &kOptDefaultPackageSwAddrMethods, "AddressingMethod"},
  };
  // A package that already holds a "Unit" element of another case's kind would shift the numbers:
  // every case starts from a fresh package.
  const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  QStringList saved;
  for (const Case& c : cases) {
    const QString package = QStringLiteral("/Demo/New_%1").arg(c.command);
    ComPtr<IElement> demo;
    ASSERT_EQ(Server()->FindByPath(QStringLiteral("/Demo"), &demo), S_OK);
    ComPtr<mr::objsrv::IPackage> created;
    ASSERT_EQ(demo.As<mr::objsrv::IPackage>()->CreateSubPackage(package.mid(6), &created), S_OK);
    SetDefaultPackage(*c.option, package);
    QStringList proposed;
    for (int round = 0; round < 2; ++round) {
      scripts_.push_back([&proposed, &valid](QDialog* d) {
        // The name field: the filled edit that holds a short name (the package field holds a path).
        QString shown;
        for (QLineEdit* e : d->findChildren<QLineEdit*>())
          if (shown.isEmpty() && valid.match(e->text()).hasMatch()) shown = e->text();
        proposed << shown;
        Click(d, kIdOk);
      });
      EXPECT_TRUE(app_.ExecuteCommand(c.command, c.category, kContextLibraryWindow, {})) << c.first;
    }
    ASSERT_TRUE(runner_.boxes.empty()) << c.first << ": " << runner_.boxes.front().text.toStdString();
    EXPECT_EQ(proposed, QStringList({c.first, QString::fromLatin1(c.first) + "_1"})) << c.first;
    for (const QString& name : proposed) {
      EXPECT_TRUE(valid.match(name).hasMatch()) << name.toStdString();
      ComPtr<IElement> element;
      EXPECT_EQ(Server()->FindByPath(package + u'/' + name, &element), S_OK) << name.toStdString();
      saved << "<SHORT-NAME>" + name + "</SHORT-NAME>";
    }
  }
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  QByteArray files;
  for (const QString& f : QDir(demo_.Path(QString())).entryList({"*.arxml"}, QDir::Files)) files += demo_.Read(f);
  for (const QString& tag : saved) EXPECT_TRUE(files.contains(tag.toUtf8())) << tag.toStdString();
}

// Every library kind with a creation command has its sheet: "New Port Prototype Blueprint..." is
// offered and opens the new blueprint's sheet (cancelled here, nothing made).
TEST_F(LibraryTreeTest, TheLibraryCreationCommandsOpenTheirSheets) {
  const std::vector<Entry> menu = MenuAt(lib_->CategoryIndex(kPortBlueprints));
  const auto entry = std::find_if(menu.begin(), menu.end(), [](const Entry& e) {
    return e.command == QString::number(kNewPortBlueprint);
  });
  ASSERT_NE(entry, menu.end());
  EXPECT_EQ(entry->text, "New Port Prototype Blueprint...");
  EXPECT_TRUE(entry->enabled);
  const int blueprints = Count(mr::objsrv::kind::kPortPrototypeBlueprint);
  EXPECT_TRUE(app_.IsCommandEnabled(kNewPortBlueprint, kPortBlueprints, kContextLibraryWindow, {}, nullptr, nullptr));
  app_.ExecuteCommand(kNewPortBlueprint, kPortBlueprints, kContextLibraryWindow, {});
  EXPECT_EQ(titles_, QStringList({"New Port Prototype Blueprint"}));
  EXPECT_EQ(Count(mr::objsrv::kind::kPortPrototypeBlueprint), blueprints);
  // A creation command of another category is not carried out here.
  EXPECT_FALSE(app_.IsCommandEnabled(kNewUnit, kMappingSets, kContextLibraryWindow, {}, nullptr, nullptr));
  // Mode declaration groups and both kinds of mapping set have their sheets.
  EXPECT_TRUE(app_.IsCommandEnabled(kNewTypeMappingSet, kMappingSets, kContextLibraryWindow, {}, nullptr, nullptr));
  EXPECT_TRUE(app_.IsCommandEnabled(kNewInterfaceMappingSet, kMappingSets, kContextLibraryWindow, {}, nullptr, nullptr));
  EXPECT_TRUE(app_.IsCommandEnabled(kNewModeGroup, kModeGroups, kContextLibraryWindow, {}, nullptr, nullptr));
}

// A "New ..." sheet opens with the keys in the new element's name: what the user types is its name.
TEST_F(LibraryTreeTest, ANewElementsSheetOpensWithTheFocusInItsName) {
  const struct {
    int command, category;
    const char* name;  // the id of the sheet's name field
  } cases[] = {
      {kNewUnit, kUnits, "16214"},
      {kNewModeGroup, kModeGroups, "16214"},
      {kNewTypeMappingSet, kMappingSets, "6796"},
      {kNewInterfaceMappingSet, kMappingSets, "16214"},
      {kNewPortBlueprint, kPortBlueprints, "16214"},
      {kNewImplementationValue, kImplementationTypes, "6821"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    QString focused;
    QString typed;
    scripts_.push_back([&](QDialog* d) {
      QApplication::processEvents();
      QWidget* focus = d->focusWidget();
      focused = focus ? focus->objectName() : QString();
      if (focus) QTest::keyClicks(focus, "Typed");
      if (auto* name = qobject_cast<QLineEdit*>(focus)) typed = name->text();
      Click(d, kIdCancel);
    });
    app_.ExecuteCommand(c.command, c.category, kContextLibraryWindow, {});
    EXPECT_EQ(focused, QString::fromLatin1(c.name));
    EXPECT_TRUE(typed.endsWith("Typed")) << typed.toStdString();
  }
  EXPECT_TRUE(runner_.boxes.empty());
}

// "New Interface Mapping Set..." opens the set's sheet; no default package names where sets go,
// so the sheet asks for the package before it stores anything.
TEST_F(LibraryTreeTest, NewInterfaceMappingSetOpensItsSheetWhichAsksForThePackage) {
  const int sets = Count(mr::objsrv::kind::kPortInterfaceMappingSet);
  scripts_.push_back([this](QDialog* d) {
    Type(d, 16214, "BodyInterfaceMaps");
    Click(d, kIdOk);  // refused: no package yet
    titles_ << (runner_.boxes.empty() ? QString() : runner_.boxes.front().text.section(u'\n', -1));
    Click(d, kIdCancel);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewInterfaceMappingSet, kMappingSets, kContextLibraryWindow, {}));
  EXPECT_EQ(titles_, QStringList({"New Port Interface Mapping Set", "The package reference is missing."}));
  EXPECT_EQ(Count(mr::objsrv::kind::kPortInterfaceMappingSet), sets);
}

// The implementation data types offer a creation command per category, each enabled; a new value
// lands in the default data type package, shows under the implementation data types and opens
// its sheet again from its row.
TEST_F(LibraryTreeTest, ImplementationTypesAreCreatedPerCategoryAndOpenTheirSheet) {
  SetDefaultPackage(kOptDefaultPackageDataTypes, "/Demo/DataTypes");
  QStringList texts;
  for (const Entry& e : MenuAt(lib_->CategoryIndex(kImplementationTypes))) {
    if (texts.size() == 6) break;
    texts << e.text;
    EXPECT_TRUE(e.enabled) << e.text.toStdString();
  }
  EXPECT_EQ(texts, QStringList({"New Value...", "New Type Reference...", "New Data Reference...", "New Array...",
                                "New Record...", "New Union..."}));
  scripts_.push_back([](QDialog* d) {
    Type(d, 6821, "Counter_T");
    Click(d, kIdOk);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewImplementationValue, kImplementationTypes, kContextLibraryWindow, {}));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  const QModelIndex row = Row(kImplementationTypes, "Counter_T");
  ASSERT_TRUE(row.isValid()) << titles_.join(",").toStdString();
  QString path;
  ASSERT_EQ(lib_->ElementAt(row)->GetPath(&path), S_OK);
  EXPECT_EQ(path, "/Demo/DataTypes/Counter_T");
  EXPECT_FALSE(Row(kApplicationTypes, "Counter_T").isValid());
  QString shown;
  scripts_.push_back([&shown](QDialog* d) {
    if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("6821"))) shown = name->text();
    Click(d, kIdCancel);
  });
  QMenu menu;
  window_->FillLibraryMenu(&menu, row);
  QAction* properties = nullptr;
  for (QAction* a : menu.actions())
    if (a->text().startsWith(QStringLiteral("Properties"))) properties = a;
  ASSERT_TRUE(properties);
  EXPECT_TRUE(properties->isEnabled());
  properties->trigger();
  EXPECT_EQ(shown, "Counter_T");
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
}

// Component types and port interfaces show what they hold, fetched when first expanded; the rows
// follow the server.
TEST_F(LibraryTreeTest, ElementsShowTheirEntriesLazilyAndFollowTheServer) {
  const QModelIndex driver = Row(kComponentTypesLibraryTree, "LampDriver");
  ASSERT_TRUE(driver.isValid());
  EXPECT_TRUE(lib_->hasChildren(driver));
  EXPECT_FALSE(lib_->IsFetched(driver));
  EXPECT_EQ(lib_->rowCount(driver), 0);
  const QModelIndex port = Child(driver, "PpLamp");
  EXPECT_TRUE(lib_->IsFetched(driver));
  EXPECT_EQ(Texts(driver), QStringList({"PpLamp", "RpLightMode", "LampDriver_SetLevel"}));
  ASSERT_TRUE(port.isValid());
  EXPECT_TRUE(lib_->IsEntry(port));
  EXPECT_EQ(lib_->TreeNodeValue(port), 300);
  EXPECT_EQ(lib_->TreeNodeValue(Child(driver, "LampDriver_SetLevel")), 303);
  EXPECT_FALSE(lib_->hasChildren(port));
  EXPECT_FALSE(lib_->flags(port) & Qt::ItemIsDragEnabled);
  const ElementList path = lib_->PathAt(port);
  ASSERT_EQ(path.size(), 2);
  QString name;
  path.back()->GetShortName(&name);
  EXPECT_EQ(name, "LampDriver");

  const QModelIndex lamp = Row(kPortInterfaces, "If_Lamp");
  EXPECT_EQ(Texts(lamp).size(), 0);
  Child(lamp, "");
  EXPECT_EQ(Texts(lamp), QStringList({"SetLevel"}));
  EXPECT_EQ(lib_->TreeNodeValue(lib_->index(0, 0, lamp)), 302);
  // A base type shows nothing below it.
  EXPECT_FALSE(lib_->hasChildren(Row(kBaseTypes, "uint8")));
  if (ScreenshotsWanted()) {
    window_->LibraryView()->expand(driver);
    window_->LibraryView()->expand(lamp);
    QApplication::processEvents();
    KeepScreenshot(window_, "library_tree");
  }

  // A port created in the component type shows among its ports; renamed and deleted it follows.
  ComPtr<IElement> created;
  ASSERT_EQ(lib_->ElementAt(driver)->CreateChild(mr::objsrv::kind::kPortPrototype, "PpStatus", 1, &created), S_OK);
  ASSERT_TRUE(created);
  EXPECT_TRUE(Texts(driver).contains("PpStatus")) << Texts(driver).join(",").toStdString();
  ASSERT_EQ(created->SetShortName("PpHealth"), S_OK);
  EXPECT_TRUE(Texts(driver).contains("PpHealth"));
  ASSERT_EQ(created->Delete(), S_OK);
  EXPECT_EQ(Texts(driver), QStringList({"PpLamp", "RpLightMode", "LampDriver_SetLevel"}));
  // Deleting the element takes its entries along.
  const QModelIndex sensor = Row(kComponentTypesLibraryTree, "DoorSensor");
  ASSERT_TRUE(Child(sensor, "PpDoorState").isValid());
  const QString portKey = lib_->ElementAt(Child(sensor, "PpDoorState"))->GetKey(&name) == S_OK ? name : QString();
  ASSERT_EQ(lib_->ElementAt(sensor)->Delete(), S_OK);
  EXPECT_FALSE(lib_->IndexOfKey(portKey).isValid());
  EXPECT_FALSE(Row(kComponentTypesLibraryTree, "DoorSensor").isValid());
}

// Double-clicking an entry, or its "Show in" command, opens the editor of its element.
TEST_F(LibraryTreeTest, EntriesNavigateIntoTheirElementsEditor) {
  mr::intermediate::VEditorArea* area = window_->Editors();
  const QModelIndex driver = Row(kComponentTypesLibraryTree, "LampDriver");
  const QModelIndex port = Child(driver, "PpLamp");
  ASSERT_TRUE(port.isValid());
  const std::vector<Entry> menu = MenuAt(port);
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front().text, "Show in Port Prototype List");
  EXPECT_TRUE(menu.front().enabled);

  QTreeView* view = window_->LibraryView();
  view->scrollTo(port);
  const QPoint at = view->visualRect(port).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(area->count(), 1);
  auto* frame = qobject_cast<VTabEditorFrame*>(area->currentWidget());
  ASSERT_TRUE(frame);
  QString name;
  frame->GetDocument()->GetBusinessObject()->GetShortName(&name);
  EXPECT_EQ(name, "LampDriver");

  // An interface's entries have no editor: nothing opens.
  const QModelIndex operation = Child(Row(kPortInterfaces, "If_Lamp"), "SetLevel");
  ASSERT_TRUE(operation.isValid());
  view->scrollTo(operation);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(operation).center());
  EXPECT_EQ(area->count(), 1);
  EXPECT_TRUE(runner_.boxes.empty());
}

}  // namespace

namespace {

// The two blueprint categories open the workspace's blueprint mapping editor from the top of
// their menus; other categories offer no "&Open...".
TEST_F(LibraryTreeTest, TheBlueprintCategoriesOpenTheBlueprintMappingEditor) {
  constexpr int kBlueprintMappingSets = 116;
  const QString open = QString::number(mr::intermediate::kCmdOpenEditor);
  struct Case {
    int category;
    bool opens;
  };
  for (const Case c : {Case{kPortBlueprints, true}, Case{kBlueprintMappingSets, true}, Case{kUnits, false},
                       Case{kMappingSets, false}}) {
    SCOPED_TRACE(c.category);
    const std::vector<Entry> menu = MenuAt(lib_->CategoryIndex(c.category));
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().command == open, c.opens);
    EXPECT_EQ(app_.IsCommandEnabled(mr::intermediate::kCmdOpenEditor, c.category, kContextLibraryWindow, {}, nullptr, nullptr),
              c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(menu.front().text, "&Open...");
    EXPECT_TRUE(menu.front().enabled);
    window_->Editors()->CloseAll();
    ASSERT_TRUE(app_.ExecuteCommand(mr::intermediate::kCmdOpenEditor, c.category, kContextLibraryWindow, {}));
    ASSERT_EQ(window_->Editors()->count(), 1);
    EXPECT_TRUE(window_->Editors()->widget(0)->findChild<QWidget*>(u"VBlueprintMappingView"_qs));
  }
  EXPECT_TRUE(titles_.isEmpty()) << titles_.join(u'|').toStdString();
}

// The blueprints category holds no elements: its rows are the port prototype blueprint and the
// blueprint mapping set categories, and its menu is the plain category's. An element of each is
// found through the library's select path below its own category, the rows above it opened.
TEST_F(LibraryTreeTest, TheBlueprintsCategoryHoldsTheTwoBlueprintCategories) {
  constexpr int kBlueprints = 115, kBlueprintMappingSets = 116;
  const QModelIndex group = lib_->CategoryIndex(kBlueprints);
  ASSERT_TRUE(group.isValid());
  EXPECT_FALSE(group.parent().isValid());
  EXPECT_EQ(group.data().toString(), "Blueprints");
  EXPECT_EQ(lib_->TreeNodeValue(group), kBlueprints);
  EXPECT_FALSE(lib_->canFetchMore(group));
  EXPECT_EQ(Texts(group), QStringList({"Port Prototype Blueprints", "Blueprint Mapping Sets"}));
  EXPECT_EQ(lib_->CategoryIndex(kPortBlueprints).parent(), group);
  EXPECT_EQ(lib_->CategoryIndex(kBlueprintMappingSets).parent(), group);

  QStringList texts;
  for (const Entry& e : MenuAt(group)) texts << e.text + (e.enabled ? "" : " (off)");
  EXPECT_EQ(texts, QStringList({"Select All", "Packages..."}));

  ComPtr<IElement> demo, blueprint, set;
  ASSERT_EQ(Server()->FindByPath(QStringLiteral("/Demo"), &demo), S_OK);
  ASSERT_EQ(demo->CreateChild(mr::objsrv::kind::kPortPrototypeBlueprint, "SpeedBlueprint", 1, &blueprint), S_OK);
  ASSERT_EQ(demo->CreateChild(mr::objsrv::kind::kBlueprintMappingSet, "LampBlueprints", 1, &set), S_OK);
  struct Case {
    IElement* element;
    int category, kind;
  };
  for (const Case c : {Case{blueprint.Get(), kPortBlueprints, 135}, Case{set.Get(), kBlueprintMappingSets, 134}}) {
    SCOPED_TRACE(c.category);
    window_->LibraryView()->collapseAll();
    QString key;
    ASSERT_EQ(c.element->GetKey(&key), S_OK);
    ASSERT_TRUE(window_->SelectLibraryElement(key));
    const QModelIndex current = window_->LibraryView()->currentIndex();
    QString shown;
    ASSERT_TRUE(lib_->ElementAt(current));
    lib_->ElementAt(current)->GetKey(&shown);
    EXPECT_EQ(shown, key);
    EXPECT_EQ(lib_->NodeValueAt(current), c.category);
    EXPECT_EQ(lib_->TreeNodeValue(current), c.kind);
    EXPECT_EQ(window_->LibraryView()->selectionModel()->selectedRows(), QModelIndexList{current});
    QModelIndexList above;
    for (QModelIndex up = current.parent(); up.isValid(); up = up.parent()) {
      EXPECT_TRUE(window_->LibraryView()->isExpanded(up));
      above.prepend(up);
    }
    ASSERT_EQ(above.size(), 3);  // the blueprints category, its category, the package
    EXPECT_EQ(above[0], group);
    EXPECT_EQ(above[1], lib_->CategoryIndex(c.category));
    EXPECT_EQ(above[2], lib_->PackageIndex(c.category, [&] {
      QString k;
      demo->GetKey(&k);
      return k;
    }()));
  }
  KeepScreenshot(window_, "library_blueprints");
}

}  // namespace

namespace {

// "New ECU Project..." of the library's ECU Projects category in the demo, which names no default
// package for ECU projects: OK refuses with the package's message and brings the "Package" page,
// never shown before, to the front with the focus on its package path.
TEST_F(LibraryTreeTest, ANewEcuProjectWithoutPackageIsRefusedOnItsPackagePage) {
  constexpr int kEcuProjects = 142, kNameEdit = 3621, kPackagePath = 6705;
  QString tab, focused;
  bool open = false;
  scripts_.push_back([&](QDialog* d) {
    Type(d, kNameEdit, u"SeatProject"_qs);
    Click(d, IDOK);
    open = d->isVisible();
    if (auto* tabs = d->findChild<QTabWidget*>()) tab = tabs->tabText(tabs->currentIndex());
    // The sheet's own focus (the one it has whenever it is the active window).
    if (QWidget* f = d->focusWidget()) focused = f->objectName();
    KeepScreenshot(d, "library_new_ecu_project_refused");
    d->reject();
  });
  QMenu menu;
  window_->FillLibraryMenu(&menu, lib_->CategoryIndex(kEcuProjects));
  QAction* create = nullptr;
  for (QAction* a : menu.actions())
    if (a->text() == u"&New ECU Project..."_qs) create = a;
  ASSERT_TRUE(create);
  ASSERT_TRUE(create->isEnabled());
  const int before = Count(mr::objsrv::kind::kEcuProject);
  create->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(open);
  EXPECT_EQ(runner_.texts.filter(u"The package reference is missing"_qs).size(), 1) << runner_.texts.join(u'|').toStdString();
  EXPECT_EQ(tab, u"Package"_qs);
  EXPECT_EQ(focused, QString::number(kPackagePath));
  EXPECT_EQ(Count(mr::objsrv::kind::kEcuProject), before);
}

}  // namespace
