// The design program's editors opened from the library tree, on a copy of the demo workspace.
#include "design_program/program_editors.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTabWidget>
#include <QTreeWidget>
#include <deque>
#include <functional>

#include "app/application.h"
#include "core/bo/component_kinds.h"
#include "core/constants/workspace_option_keys.h"
#include "editors/component_type/cte_explorer_nodes.h"
#include "editors/component_type/cte_views.h"
#include "editors/editors_strings.h"
#include "editors/structure_list_view.h"
#include "platform/gui/report_list.h"
#include "tests/app/demo_window_fixture.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/roles.h"
#include "platform/gui/resizing_windows.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "util/settings.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"
#include "ui/editor_views.h"
#include "ui/explorer_view.h"
#include "ui/workspace_doc.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

using mr::intermediate::kCmdOpenEditor;
using mr::intermediate::VEditorArea;
using mr::intermediate::VLibraryTreeModel;

constexpr int kComponentTypesProgramEditors = 100, kCompositions = 101, kBaseTypesProgramEditors = 106;

class ProgramEditorsTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    area_ = window_->Editors();
  }
  int Templates() const {
    return static_cast<int>(GetEditorTemplate(VEditorTemplateId::kComponentType)->Documents().size());
  }
  QModelIndex Row(int category, const QString& name) { return LibraryRow(window_, category, name); }
  // Double-clicks the element's row in the library tree, as a user opens an editor.
  void DoubleClick(int category, const QString& name) { DoubleClickLibraryRow(category, name); }
  VTabEditorFrame* Current() const { return qobject_cast<VTabEditorFrame*>(area_->currentWidget()); }
  QString CurrentName() const {
    VTabEditorFrame* f = Current();
    QString name;
    if (f) f->GetDocument()->GetBusinessObject()->GetShortName(&name);
    return name;
  }

  VEditorArea* area_ = nullptr;
};

TEST_F(ProgramEditorsTest, AComponentTypeOpensOnceInATabWithItsViews) {
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  ASSERT_EQ(area_->count(), 1);
  VTabEditorFrame* frame = Current();
  ASSERT_TRUE(frame);
  EXPECT_EQ(CurrentName(), "LampDriver");
  EXPECT_TRUE(frame->GetFrameContent() && frame->GetFrameContent()->LayoutRoot());
  EXPECT_TRUE(frame->windowTitle().contains("LampDriver")) << frame->windowTitle().toStdString();
  EXPECT_EQ(area_->tabText(0), frame->windowTitle());
  EXPECT_FALSE(area_->tabIcon(0).isNull());

  // Opening it again shows the same editor; another element gets its own tab.
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  EXPECT_EQ(area_->count(), 1);
  EXPECT_EQ(Current(), frame);
  DoubleClick(kComponentTypesProgramEditors, "DoorSensor");
  ASSERT_EQ(area_->count(), 2);
  EXPECT_EQ(CurrentName(), "DoorSensor");
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  EXPECT_EQ(area_->count(), 2);
  EXPECT_EQ(Current(), frame);
  EXPECT_EQ(Templates(), 2);

  // The tab title follows its editor.
  frame->setWindowTitle("Renamed");
  EXPECT_EQ(area_->tabText(area_->indexOf(frame)), "Renamed");
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(ProgramEditorsTest, ACompositionOpensWithItsExplorerAndItsStructureStrip) {
  DoubleClick(kCompositions, "InteriorLight");
  VTabEditorFrame* frame = Current();
  ASSERT_TRUE(frame);
  auto* explorer = frame->findChild<VEditorView*>("VCTEStructureExplorerView");
  ASSERT_TRUE(explorer);
  EXPECT_TRUE(explorer->isVisible());
  // Its tree (control 100) shows the composition, opened on what it holds.
  auto* tree = explorer->findChild<QTreeView*>("100");
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->model()->rowCount(), 1);
  const QModelIndex root = tree->model()->index(0, 0);
  EXPECT_EQ(root.data().toString(), "InteriorLight");
  EXPECT_TRUE(tree->isExpanded(root));
  EXPECT_GT(tree->model()->rowCount(root), 0);
  // Beside it the structure editor of the composition.
  EXPECT_TRUE(frame->findChild<VCTEStructureView*>("VCTEStructureView"));
  EXPECT_TRUE(runner_.boxes.empty());
}

// The editor in front carries the content flag of its frame content; switching tabs moves it.
TEST_F(ProgramEditorsTest, TheEditorInFrontIsMarkedActive) {
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  DoubleClick(kComponentTypesProgramEditors, "DoorSensor");
  ASSERT_EQ(area_->count(), 2);
  auto flag = [&](int i) {
    auto* frame = qobject_cast<VTabEditorFrame*>(area_->widget(i));
    return frame && frame->GetFrameContent() && frame->GetFrameContent()->GetContentFlag();
  };
  EXPECT_FALSE(flag(0));
  EXPECT_TRUE(flag(1));
  area_->setCurrentIndex(0);
  EXPECT_TRUE(flag(0));
  EXPECT_FALSE(flag(1));
  emit area_->tabCloseRequested(0);
  ASSERT_EQ(area_->count(), 1);
  EXPECT_TRUE(flag(0));
}

TEST_F(ProgramEditorsTest, ClosingATabClosesItsEditorAndOpeningAgainBuildsANewOne) {
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  DoubleClick(kComponentTypesProgramEditors, "DoorSensor");
  ASSERT_EQ(area_->count(), 2);
  // The tab's close button.
  emit area_->tabCloseRequested(area_->currentIndex());
  ASSERT_EQ(area_->count(), 1);
  EXPECT_EQ(CurrentName(), "LampDriver");
  EXPECT_EQ(Templates(), 1);

  DoubleClick(kComponentTypesProgramEditors, "DoorSensor");
  EXPECT_EQ(area_->count(), 2);
  EXPECT_EQ(CurrentName(), "DoorSensor");
  EXPECT_EQ(Templates(), 2);
}

TEST_F(ProgramEditorsTest, ClosingTheWorkspaceClosesEveryEditor) {
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  DoubleClick(kComponentTypesProgramEditors, "LightControl");
  ASSERT_EQ(area_->count(), 2);
  window_->CommandAction(mr::intermediate::kCmdCloseWorkspace)->trigger();
  EXPECT_FALSE(app_.Workspace().IsOpen());
  EXPECT_EQ(area_->count(), 0);
  EXPECT_EQ(Templates(), 0);

  // Reopened, the elements open new editors.
  ASSERT_TRUE(app_.OpenDocumentFile(demo_.Mcf()));
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  EXPECT_EQ(area_->count(), 1);
  EXPECT_EQ(CurrentName(), "LampDriver");
}

TEST_F(ProgramEditorsTest, ASaveInPlaceKeepsEditorsExpansionAndSelection) {
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  DoubleClick(kComponentTypesProgramEditors, "LightControl");
  ASSERT_EQ(area_->count(), 2);
  VTabEditorFrame* front = Current();
  const QModelIndex row = Row(kBaseTypesProgramEditors, "sint8");
  ASSERT_TRUE(row.isValid());
  QTreeView* view = window_->LibraryView();
  view->setCurrentIndex(row);
  const QModelIndex components = window_->Library()->CategoryIndex(kComponentTypesProgramEditors);
  ASSERT_TRUE(view->isExpanded(components));
  mr::com::ComPtr<mr::objsrv::IElement> swc = front->GetDocument()->GetBusinessObject();
  ASSERT_EQ(swc->SetShortName("LightControlSaved"), S_OK);
  ASSERT_TRUE(app_.Workspace().IsModified());

  for (auto save : {std::function<void()>([&] { EXPECT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); })); }),
                    std::function<void()>([&] {
                      window_->UpdateCommandStates();  // as the window does on its idle tick
                      QAction* ctrlS = window_->CommandAction(mr::intermediate::kCmdSaveWorkspace);
                      ASSERT_TRUE(ctrlS->isEnabled());
                      ctrlS->trigger();
                    })}) {
    save();
    EXPECT_FALSE(app_.Workspace().IsModified());
    EXPECT_EQ(area_->count(), 2);
    EXPECT_EQ(Current(), front);
    EXPECT_TRUE(view->isExpanded(window_->Library()->CategoryIndex(kComponentTypesProgramEditors)));
    EXPECT_TRUE(view->isExpanded(window_->Library()->CategoryIndex(kBaseTypesProgramEditors)));
    EXPECT_EQ(view->currentIndex().data().toString(), "sint8");
    ASSERT_EQ(swc->SetShortName("LightControlSavedAgain"), S_OK);
  }
  EXPECT_TRUE(demo_.Read("Components.arxml").contains("LightControlSaved"));
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(ProgramEditorsTest, EditorsThatTheWindowDropsAreClosed) {
  // Saved under another name the window shows the workspace anew and drops its editors; their
  // documents must go with them, or the element could never open again.
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  ASSERT_EQ(area_->count(), 1);
  runner_.files.push_back({demo_.Path("Copy.mcf")});
  // The save-as dialog: "Browse" takes the file, OK saves.
  QString title;
  SetModalDialogRunner([&](QDialog* d) {
    d->setResult(0);
    d->show();
    title = d->windowTitle();
    d->findChild<QPushButton*>("16131")->click();
    d->findChild<QPushButton*>("1")->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  const bool saved = mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(true); });
  SetModalDialogRunner({});
  ASSERT_TRUE(saved);
  EXPECT_EQ(title, "Save as");
  EXPECT_EQ(app_.Workspace().Path(), demo_.Path("Copy.mcf"));
  EXPECT_EQ(area_->count(), 0);
  EXPECT_EQ(Templates(), 0);
  DoubleClick(kComponentTypesProgramEditors, "LampDriver");
  EXPECT_EQ(area_->count(), 1);
}

TEST_F(ProgramEditorsTest, OnlyComponentTypesOpenEditors) {
  VLibraryTreeModel* lib = window_->Library();
  const QModelIndex ct = Row(kComponentTypesProgramEditors, "LampDriver");
  const QModelIndex base = Row(kBaseTypesProgramEditors, "uint8");
  ASSERT_TRUE(ct.isValid() && base.isValid());
  const mr::intermediate::ElementList one{lib->ElementAt(ct)};
  const mr::intermediate::ElementList other{lib->ElementAt(base)};
  const mr::intermediate::ElementList two{lib->ElementAt(ct), lib->ElementAt(Row(kComponentTypesProgramEditors, "DoorSensor"))};
  const int ctx = mr::intermediate::kContextLibraryWindow;
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdOpenEditor, kComponentTypesProgramEditors, ctx, one, nullptr, nullptr));
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdOpenEditor, kBaseTypesProgramEditors, ctx, other, nullptr, nullptr));
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdOpenEditor, kComponentTypesProgramEditors, ctx, two, nullptr, nullptr));
  // An element without an editor opens its property sheet on a double click instead.
  QStringList sheets;
  SetModalDialogRunner([&](QDialog* d) {
    sheets << d->windowTitle();
    return kModalCancel;
  });
  DoubleClick(kBaseTypesProgramEditors, "uint8");
  SetModalDialogRunner({});
  EXPECT_EQ(area_->count(), 0);
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_FALSE(app_.ExecuteCommand(kCmdOpenEditor, kComponentTypesProgramEditors, ctx, two));
  EXPECT_EQ(area_->count(), 0);
  EXPECT_TRUE(runner_.boxes.empty());
}

// "New Unit..." on the Units category makes a new unit in its sheet, and "Edit properties" on a
// unit edits it.
TEST_F(ProgramEditorsTest, UnitSheetOpensFromTheLibraryTreeStoresCancelsAndRefuses) {
  using mr::intermediate::kCmdEditProperties;
  constexpr int kUnits = 107, kNewUnit = 3022, kNewApplicationComponentType = 3000;
  const int ctx = mr::intermediate::kContextLibraryWindow;
  QString text;
  EXPECT_TRUE(app_.IsCommandEnabled(kNewUnit, kUnits, ctx, {}, nullptr, &text));
  EXPECT_EQ(text, "New Unit...");
  // Component types have their sheet: the library makes them too.
  EXPECT_TRUE(app_.IsCommandEnabled(kNewApplicationComponentType, kComponentTypesProgramEditors, ctx, {}, nullptr, &text));
  EXPECT_EQ(text, "&New Application Component Type...");
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdEditProperties, kUnits, ctx, {}, nullptr, &text));
  QStringList seen;
  auto type = [](QWidget* d, int id, const QString& t) {
    auto* e = d->findChild<QLineEdit*>(QString::number(id));
    ASSERT_TRUE(e);
    e->selectAll();
    QTest::keyClicks(e, t);
  };
  auto click = [](QWidget* d, int id) { d->findChild<QPushButton*>(QString::number(id))->click(); };
  // The dialogs that open take their scripts in order.
  std::deque<std::function<void(QDialog*)>> scripts;
  SetModalDialogRunner([&](QDialog* d) {
    d->setResult(0);
    d->show();
    if (!scripts.empty()) {
      auto script = std::move(scripts.front());
      scripts.pop_front();
      script(d);
    }
    return d->result() == 0 ? kModalCancel : d->result();
  });
  // With the demo's default package the new unit starts in it.
  scripts.push_back([&](QDialog* d) {
    type(d, 16214, "Candela");
    click(d, kIdOk);
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewUnit, kUnits, ctx, {}));
  mr::com::ComPtr<mr::objsrv::IElement> candela;
  EXPECT_EQ(app_.Workspace().Server()->FindByPath("/Demo/Units/Candela", &candela), S_OK);
  EXPECT_TRUE(runner_.boxes.empty());
  // A cleared default package means none: the name first without a package (refused), then a
  // package chosen with "...".
  int notWritable = 0;
  ASSERT_EQ(app_.Workspace().Server()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageUnits, QString(),
                                                    &notWritable),
            S_OK);
  scripts.push_back([&](QDialog* d) {
    seen << d->windowTitle();
    type(d, 16214, "Lux");
    click(d, kIdOk);
    seen << QString::number(runner_.boxes.size());
    d->findChild<QTabWidget*>("12320")->setCurrentIndex(1);
    click(d, 6706);
    click(d, kIdOk);
  });
  scripts.push_back([&](QDialog* select) {
    auto* tree = select->findChild<QTreeWidget*>("6707");
    tree->setCurrentItem(tree->topLevelItem(0));
    select->accept();
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewUnit, kUnits, ctx, {}));
  EXPECT_EQ(seen, QStringList({"New Unit", "1"}));
  const QModelIndex row = Row(kUnits, "Lux");
  ASSERT_TRUE(row.isValid());
  const mr::intermediate::ElementList lux{window_->Library()->ElementAt(row)};
  // Cancel leaves it as it was.
  scripts.push_back([&](QDialog* d) {
    seen << d->windowTitle();
    type(d, 16214, "Lumen");
    click(d, kIdCancel);
  });
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdEditProperties, window_->Library()->TreeNodeValue(row), ctx, lux, nullptr, &text));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdEditProperties, -1, ctx, lux));
  EXPECT_EQ(seen.last(), "Unit Lux");
  EXPECT_TRUE(Row(kUnits, "Lux").isValid());
  EXPECT_FALSE(Row(kUnits, "Lumen").isValid());
  SetModalDialogRunner({});
}

// "New Composition..." on the component types category makes a composition component type
// through its sheet, in the default package of component types.
TEST_F(ProgramEditorsTest, NewCompositionMakesACompositionTypeThroughItsSheet) {
  constexpr int kNewComposition = 3002;
  const int ctx = mr::intermediate::kContextLibraryWindow;
  QString text;
  EXPECT_TRUE(app_.IsCommandEnabled(kNewComposition, kComponentTypesProgramEditors, ctx, {}, nullptr, &text));
  EXPECT_EQ(text, "&New Composition...");
  QString title;
  SetModalDialogRunner([&](QDialog* d) {
    d->setResult(0);
    d->show();
    title = d->windowTitle();
    auto* e = d->findChild<QLineEdit*>(QString::number(16214));
    if (e) {
      e->selectAll();
      QTest::keyClicks(e, "Cabin");
    }
    if (auto* ok = d->findChild<QPushButton*>(QString::number(kIdOk))) ok->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  EXPECT_TRUE(app_.ExecuteCommand(kNewComposition, kComponentTypesProgramEditors, ctx, {}));
  SetModalDialogRunner({});
  mr::com::ComPtr<mr::objsrv::IElement> cabin;
  ASSERT_EQ(app_.Workspace().Server()->FindByTypeAndName(mr::objsrv::kind::kComponentType, "Cabin", &cabin), S_OK)
      << title.toStdString();
  ASSERT_TRUE(cabin);
  int kind = -1;
  ASSERT_EQ(GetComponentTypeKind(cabin.Get(), &kind), S_OK);
  EXPECT_EQ(kind, mr::objsrv::kind::kCompositionKind);
  EXPECT_TRUE(runner_.boxes.empty());
}

// A port below a component type in the library tree opens its sheet through "Properties".
TEST_F(ProgramEditorsTest, APortBelowAComponentTypeOpensItsSheet) {
  using mr::intermediate::kCmdEditProperties;
  const int ctx = mr::intermediate::kContextLibraryWindow;
  VLibraryTreeModel* lib = window_->Library();
  const QModelIndex component = Row(kComponentTypesProgramEditors, "LampDriver");
  ASSERT_TRUE(component.isValid());
  if (lib->canFetchMore(component)) lib->fetchMore(component);
  QModelIndex port;
  for (int i = 0; i < lib->rowCount(component); ++i)
    if (lib->index(i, 0, component).data().toString() == "PpLamp") port = lib->index(i, 0, component);
  ASSERT_TRUE(port.isValid());
  const mr::intermediate::ElementList ports{lib->ElementAt(port)};
  const int node = lib->TreeNodeValue(port);
  EXPECT_EQ(node, 300);
  QString text;
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdEditProperties, node, ctx, ports, nullptr, &text));
  QStringList seen;
  SetModalDialogRunner([&](QDialog* d) {
    seen << d->windowTitle();
    d->show();
    return kModalCancel;
  });
  EXPECT_TRUE(app_.ExecuteCommand(kCmdEditProperties, node, ctx, ports));
  SetModalDialogRunner({});
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0].contains("PpLamp")) << seen[0].toStdString();
  EXPECT_FALSE(app_.Workspace().IsModified());
}

// "Properties" on a data element or an operation below its interface in the library tree opens
// the interface's sheet with that part selected on its page; Cancel leaves the workspace as it was.
TEST_F(ProgramEditorsTest, APartBelowAnInterfaceOpensTheInterfacesSheetOnIt) {
  using mr::intermediate::kCmdEditProperties;
  constexpr int kPortInterfaces = 112;
  const int ctx = mr::intermediate::kContextLibraryWindow;
  const struct {
    const char* interfaceName;
    const char* part;
    int node;
    const char* sheet;
    const char* row;
  } cases[] = {
      {"If_DoorState", "State", 305, "VPortInterfacePropSheet", "State"},
      {"If_Lamp", "SetLevel", 302, "VCSPortInterfacePropSheet", "SetLevel(In Brightness level, Out Brightness applied) [E_LAMP_DEFECT]"},
  };
  VLibraryTreeModel* lib = window_->Library();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    const QModelIndex owner = Row(kPortInterfaces, QString::fromLatin1(c.interfaceName));
    ASSERT_TRUE(owner.isValid());
    if (lib->canFetchMore(owner)) lib->fetchMore(owner);
    QModelIndex part;
    for (int i = 0; i < lib->rowCount(owner); ++i)
      if (lib->index(i, 0, owner).data().toString() == QLatin1String(c.part)) part = lib->index(i, 0, owner);
    ASSERT_TRUE(part.isValid());
    const mr::intermediate::ElementList parts{lib->ElementAt(part)};
    EXPECT_EQ(lib->TreeNodeValue(part), c.node);
    QString text;
    EXPECT_TRUE(app_.IsCommandEnabled(kCmdEditProperties, c.node, ctx, parts, nullptr, &text));
    QStringList seen, selected;
    SetModalDialogRunner([&](QDialog* d) {
      d->show();
      QApplication::processEvents();
      seen << QString::fromLatin1(d->metaObject()->className());
      for (VAdvancedListCtrl* list : d->findChildren<VAdvancedListCtrl*>())
        if (list->isVisible())
          for (int r : list->GetSelectedRows()) selected << list->GetItemText(r, 0);
      return kModalCancel;
    });
    EXPECT_TRUE(app_.ExecuteCommand(kCmdEditProperties, c.node, ctx, parts));
    SetModalDialogRunner({});
    EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.sheet)});
    EXPECT_EQ(selected, QStringList{QString::fromLatin1(c.row)});
    EXPECT_FALSE(app_.Workspace().IsModified());
  }
}

// A row below a library element, as the user reaches it: its menu offers the editor list that
// shows it and "Show Object Usage" only, and Alt+Enter on it does what "Properties" does: a port
// opens its sheet, a data element, a calibration interface's parameter and a trigger their
// interface's sheet with them chosen there (also a trigger of an interface made while the program
// runs), a runnable brings its type's editor to the front.
TEST_F(ProgramEditorsTest, AltEnterOnARowBelowALibraryElementOpensItsProperties) {
  constexpr int kPortInterfaces = 112;
  struct Case {
    int category;
    const char* owner;
    const char* row;
    const char* menu;
    const char* sheet;  // the class of the dialog Alt+Enter opens; empty: none
    const char* editor;  // the element whose editor is in front afterwards; empty: none
  };
  const Case cases[] = {
      {kComponentTypesProgramEditors, "LampDriver", "PpLamp", "Show in Port Prototype List|-|Show Object Usage",
       "VPortPrototypePropSheet", ""},
      {kPortInterfaces, "If_DoorState", "State", "Show Object Usage", "VPortInterfacePropSheet", ""},
      {kPortInterfaces, "If_LightCal", "Tuning", "Show Object Usage", "VCalibrationPortInterfacePropSheet", ""},
      {kComponentTypesProgramEditors, "LampDriver", "LampDriver_SetLevel", "Show in Runnable Entity List|-|Show Object Usage",
       "", "LampDriver"},
  };
  VLibraryTreeModel* lib = window_->Library();
  QTreeView* view = window_->LibraryView();
  bool modified = app_.Workspace().IsModified();
  auto altEnter = [&](const Case& c) {
    SCOPED_TRACE(c.row);
    // The keys go to the window the user works in, as after the sheet before closed.
    ShowActiveDemoWindow();
    const QModelIndex owner = Row(c.category, QString::fromLatin1(c.owner));
    ASSERT_TRUE(owner.isValid());
    if (lib->canFetchMore(owner)) lib->fetchMore(owner);
    view->expand(owner);
    QModelIndex row;
    for (int i = 0; i < lib->rowCount(owner); ++i)
      if (lib->index(i, 0, owner).data().toString() == QLatin1String(c.row)) row = lib->index(i, 0, owner);
    ASSERT_TRUE(row.isValid());
    view->setCurrentIndex(row);
    QMenu menu;
    window_->FillLibraryMenu(&menu, row);
    QStringList entries;
    for (QAction* a : menu.actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries.join(u'|'), QLatin1String(c.menu));
    QStringList opened, selected;
    SetModalDialogRunner([&](QDialog* d) {
      opened << QString::fromLatin1(d->metaObject()->className());
      d->show();
      QApplication::processEvents();
      for (VAdvancedListCtrl* list : d->findChildren<VAdvancedListCtrl*>())
        if (list->isVisible())
          for (int r : list->GetSelectedRows()) selected << list->GetItemText(r, 0);
      d->hide();
      return kModalCancel;
    });
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return, Qt::AltModifier);
    QApplication::processEvents();
    SetModalDialogRunner({});
    EXPECT_EQ(opened, *c.sheet ? QStringList{QString::fromLatin1(c.sheet)} : QStringList());
    // An interface's part is the one row chosen on its interface's page.
    if (c.category == kPortInterfaces) {
      EXPECT_EQ(selected, QStringList{QString::fromLatin1(c.row)});
    }
    EXPECT_EQ(area_->count() > 0 ? CurrentName() : QString(), QLatin1String(c.editor));
    EXPECT_EQ(app_.Workspace().IsModified(), modified);
  };
  for (const Case& c : cases) altEnter(c);
  // A trigger of an interface made while the program runs.
  mr::objsrv::IModel* model = app_.Workspace().Server();
  mr::com::ComPtr<mr::objsrv::IElement> package, wiper, slow;
  ASSERT_EQ(model->FindByPath(QStringLiteral("/Demo/PortInterfaces"), &package), S_OK);
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kPortInterface, package.Get(), QStringLiteral("If_Wiper"), 6, &wiper),
            S_OK);
  ASSERT_EQ(wiper->CreateChild(mr::objsrv::kind::kTrigger, QStringLiteral("Fast"), -1, &slow), S_OK);
  ASSERT_EQ(wiper->CreateChild(mr::objsrv::kind::kTrigger, QStringLiteral("Slow"), -1, &slow), S_OK);
  QApplication::processEvents();
  modified = true;
  // The runnable's editor stays in front.
  altEnter({kPortInterfaces, "If_Wiper", "Slow", "Show Object Usage", "VTriggerPortInterfacePropSheet", "LampDriver"});
  EXPECT_TRUE(runner_.boxes.empty());
}

// "Packages..." on any library row opens the package tree to manage; "External Files..." is
// there for ECU projects only.
TEST_F(ProgramEditorsTest, PackagesOpenFromTheLibraryMenu) {
  using mr::intermediate::kCmdExternalFiles;
  using mr::intermediate::kCmdPackages;
  constexpr int kUnits = 107;
  const int ctx = mr::intermediate::kContextLibraryWindow;
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdPackages, kUnits, ctx, {}, nullptr, nullptr));
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdExternalFiles, kUnits, ctx, {}, nullptr, nullptr));
  const QModelIndex row = Row(kBaseTypesProgramEditors, "uint8");
  ASSERT_TRUE(row.isValid());
  const mr::intermediate::ElementList uint8{window_->Library()->ElementAt(row)};
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdPackages, -1, ctx, uint8, nullptr, nullptr));
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdExternalFiles, -1, ctx, uint8, nullptr, nullptr));
  QStringList seen;
  SetModalDialogRunner([&](QDialog* d) {
    seen << d->windowTitle();
    auto* tree = d->findChild<QTreeWidget*>("6707");
    seen << QString::number(tree ? tree->topLevelItemCount() : -1);
    d->findChild<QPushButton*>(QString::number(kIdOk))->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  EXPECT_TRUE(app_.ExecuteCommand(kCmdPackages, kUnits, ctx, {}));
  SetModalDialogRunner({});
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0], "Packages");
  EXPECT_NE(seen[1], "0");
  EXPECT_TRUE(runner_.boxes.empty());
}

// The filter command of the check results: "Message Filter..." on the "Check Information"
// category, and there only, opens the message filter sheet, whose OK writes the profile.
TEST_F(ProgramEditorsTest, MessageFilterOpensFromTheCheckInformationCategory) {
  using mr::intermediate::kCmdCheckMessageFilter;
  constexpr int kCheckInformation = 140, kUnits = 107;
  const int ctx = mr::intermediate::kContextLibraryWindow;
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdCheckMessageFilter, kCheckInformation, ctx, {}, nullptr, nullptr));
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdCheckMessageFilter, kUnits, ctx, {}, nullptr, nullptr));

  // The library menus as the user sees them on the two categories.
  VLibraryTreeModel* lib = window_->Library();
  QTreeView* view = window_->LibraryView();
  auto menuTexts = [&](int category) {
    const QModelIndex row = lib->CategoryIndex(category);
    view->scrollTo(row);
    QStringList texts;
    QTimer::singleShot(0, window_, [&] {
      if (QMenu* m = window_->LibraryMenu()) {
        for (QAction* a : m->actions())
          if (!a->isSeparator()) texts << a->text() + (a->isEnabled() ? "" : " (disabled)");
        m->close();
      }
    });
    emit view->customContextMenuRequested(view->visualRect(row).center());
    return texts;
  };
  EXPECT_TRUE(menuTexts(kCheckInformation).contains("Message Filter..."));
  const QStringList units = menuTexts(kUnits);
  EXPECT_FALSE(units.isEmpty());
  EXPECT_FALSE(units.contains("Message Filter...")) << units.join(", ").toStdString();

  const QString section = QStringLiteral("CheckInfoMessageFilter"), value = QStringLiteral("CompactValidityInfo");
  WriteRegistryDword(section, value, 1);
  QString title;
  SetModalDialogRunner([&](QDialog* d) {
    title = d->windowTitle();
    auto* box = d->findChild<QAbstractButton*>("3630");
    if (box) box->click();
    d->findChild<QPushButton*>(QString::number(kIdOk))->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCheckMessageFilter, kCheckInformation, ctx, {}));
  SetModalDialogRunner({});
  EXPECT_EQ(title, "Message Filter");
  // Compaction of validity messages was on; the click turned it off.
  EXPECT_EQ(ReadRegistryValueMachineThenUser(section, value, 9), 0u);
  EXPECT_TRUE(runner_.boxes.empty());
}

}  // namespace

namespace {

// The general menus' element commands act on the active editor: with an element selected in its
// explorer, Copy is offered and carried out there; without an editor nothing is offered.
TEST_F(ProgramEditorsTest, GeneralElementCommandsGoToTheActiveEditor) {
  using mr::intermediate::kCmdCopy;
  using mr::intermediate::kContextGeneral;
  using mr::intermediate::kNodeNone;
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdCopy, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  EXPECT_FALSE(app_.ExecuteCommand(kCmdCopy, kNodeNone, kContextGeneral, {}));
  DoubleClick(kCompositions, "InteriorLight");
  VTabEditorFrame* frame = Current();
  ASSERT_TRUE(frame);
  auto* explorer = frame->findChild<VEditorView*>("VCTEStructureExplorerView");
  ASSERT_TRUE(explorer);
  auto* tree = explorer->findChild<QTreeView*>("100");
  ASSERT_TRUE(tree);
  const QModelIndex root = tree->model()->index(0, 0);
  ASSERT_GT(tree->model()->rowCount(root), 0);
  tree->setFocus();
  tree->selectionModel()->select(tree->model()->index(0, 0, root),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  tree->setCurrentIndex(tree->model()->index(0, 0, root));
  QApplication::processEvents();
  bool checked = true;
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdCopy, kNodeNone, kContextGeneral, {}, &checked, nullptr));
  EXPECT_FALSE(checked);
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCopy, kNodeNone, kContextGeneral, {}));
  EXPECT_TRUE(runner_.boxes.empty());
}

}  // namespace

namespace {

// "Edit properties" on a connector in a composition's explorer opens the connector's sheet (its
// name and interface mapping, variant conditions and description), and on the composition itself the component type sheet.
TEST_F(ProgramEditorsTest, AConnectorInTheExplorerOpensItsSheet) {
  using mr::intermediate::kCmdEditProperties;
  using mr::intermediate::kContextGeneral;
  using mr::intermediate::kNodeNone;
  DoubleClick(kCompositions, "InteriorLight");
  VTabEditorFrame* frame = Current();
  ASSERT_TRUE(frame);
  auto* explorer = frame->findChild<VEditorView*>("VCTEStructureExplorerView");
  ASSERT_TRUE(explorer);
  auto* tree = explorer->findChild<QTreeView*>("100");
  ASSERT_TRUE(tree);
  const QModelIndex root = tree->model()->index(0, 0);
  auto select = [&](const QModelIndex& i) {
    tree->setFocus();
    tree->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->setCurrentIndex(i);
    QApplication::processEvents();
  };
  select(root);
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdEditProperties, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  QStringList typeSheet;
  SetModalDialogRunner([&](QDialog* d) {
    if (auto* tabs = d->findChild<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i) typeSheet << tabs->tabText(i);
    return kModalCancel;
  });
  EXPECT_TRUE(app_.ExecuteCommand(kCmdEditProperties, kNodeNone, kContextGeneral, {}));
  SetModalDialogRunner({});
  EXPECT_EQ(typeSheet.join(","), "Properties,Mapping Sets,Package,Description");
  // The connectors are rows of the structure list beside the explorer.
  auto* strip = frame->findChild<VCTEStructureView*>("VCTEStructureView");
  ASSERT_TRUE(strip);
  strip->RunPageCommand(editors_cmd::kConnectorListPPort);
  QApplication::processEvents();
  auto* list = qobject_cast<VCTEStructureListView*>(strip->GetRightPane());
  ASSERT_TRUE(list);
  const auto rowOf = [&](const QString& connectorName) {
    for (int r = 0; r < list->List()->GetItemCount(); ++r) {
      QString name;
      if (const auto* row = list->GetRowData(r); row && row->connector) row->connector->connector->GetShortName(&name);
      if (name == connectorName) return r;
    }
    return -1;
  };
  // The list shows the sheet of sender/receiver and calibration connectors; the client/server
  // delegation has none here.
  ASSERT_GE(rowOf("DimDelegation"), 0);
  list->List()->setCurrentIndex(list->List()->Model()->index(rowOf("DimDelegation"), 0));
  EXPECT_FALSE(list->IsListCommandEnabled(cmd::kProperties));
  const int connector = rowOf("DoorStateToLightControl");
  ASSERT_GE(connector, 0);
  list->List()->setCurrentIndex(list->List()->Model()->index(connector, 0));
  EXPECT_TRUE(list->IsListCommandEnabled(cmd::kProperties));
  QStringList seen;
  SetModalDialogRunner([&](QDialog* d) {
    seen << d->windowTitle();
    if (auto* tabs = d->findChild<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i) seen << tabs->tabText(i);
    return kModalCancel;
  });
  EXPECT_TRUE(list->RunListCommand(cmd::kProperties));
  SetModalDialogRunner({});
  ASSERT_EQ(seen.size(), 4) << seen.join("|").toStdString();
  EXPECT_TRUE(seen[0].startsWith("Assembly Connector Prototype [")) << seen[0].toStdString();
  EXPECT_TRUE(seen[0].contains(" -> ")) << seen[0].toStdString();
  EXPECT_EQ(seen[1], "Properties");
  EXPECT_EQ(seen[2], "Variation Point");
  EXPECT_EQ(seen[3], "Description");
  EXPECT_TRUE(runner_.boxes.empty());
}

// The explorer of an open editor follows the model: a rename shows in its root entry, a component
// prototype made or deleted elsewhere appears and goes below it, without the tree being built again.
TEST_F(ProgramEditorsTest, TheExplorerOfAnEditorFollowsTheModel) {
  DoubleClick(kCompositions, "InteriorLight");
  VTabEditorFrame* frame = Current();
  ASSERT_TRUE(frame);
  auto* explorer = frame->findChild<VExplorerView*>("VCTEStructureExplorerView");
  ASSERT_TRUE(explorer);
  VTreeListCtrlEx* tree = explorer->GetTreeCtrl();
  ASSERT_TRUE(tree);
  VTreeEntry* root = tree->Model()->Root()->children.front().get();
  const int prototypes = static_cast<int>(root->children.size());
  QSignalSpy reset(tree->Model(), &QAbstractItemModel::modelReset);
  // The explorer takes the model's changes once their broadcast is over: wait for them (up to
  // 10 s on a busy machine), then check.
  const auto settle = [](const auto& done) { (void)QTest::qWaitFor(done, 10000); };

  mr::com::ComPtr<mr::objsrv::IElement> swc = frame->GetDocument()->GetBusinessObject();
  ASSERT_EQ(swc->SetShortName("InteriorLightRenamed"), S_OK);
  settle([&] { return root->text == "InteriorLightRenamed"; });
  EXPECT_EQ(root->text, "InteriorLightRenamed");
  mr::com::ComPtr<mr::objsrv::IElement> composition = CompositionOfType(swc.Get());
  ASSERT_TRUE(composition);
  mr::com::ComPtr<mr::objsrv::IElement> type = TypeOfPrototype(
      static_cast<VTreeNode*>(root->children.front()->node.Get())->GetDataItem()->GetObject().Get());
  ASSERT_TRUE(type);
  mr::com::ComPtr<mr::objsrv::IElement> prototype;
  ASSERT_EQ(composition->CreateChild(mr::objsrv::kind::kComponentPrototype, "PNew", -1, &prototype), S_OK);
  ASSERT_EQ(prototype->SetReference(mr::objsrv::Prop::ComponentType, type.Get()), S_OK);
  settle([&] { return static_cast<int>(root->children.size()) == prototypes + 1; });
  ASSERT_EQ(static_cast<int>(root->children.size()), prototypes + 1);
  QString key;
  prototype->GetKey(&key);
  ASSERT_TRUE(tree->FindEntriesByKey(key));
  ASSERT_EQ(prototype->Delete(), S_OK);
  settle([&] { return static_cast<int>(root->children.size()) == prototypes; });
  EXPECT_EQ(static_cast<int>(root->children.size()), prototypes);
  EXPECT_FALSE(tree->FindEntriesByKey(key));
  EXPECT_EQ(reset.count(), 0);
  EXPECT_TRUE(runner_.boxes.empty());
}

// File New asks for the name and the type of the new workspace; a name refused for its type
// keeps asking, and the workspace is made in the chosen schema and opened.
TEST_F(ProgramEditorsTest, NewWorkspaceAsksForItsType) {
  const QStringList filters = WorkspaceTypeFilter().split(";;");
  const QString path = demo_.Path("Fresh");
  runner_.files = {{path}, {path}};
  runner_.filters = {filters[0], filters[7]};  // no type first, then AUTOSAR 4.3.1
  window_->CommandAction(mr::intermediate::kCmdNewWorkspace)->trigger();
  ASSERT_EQ(runner_.dialogs.size(), 2u);
  EXPECT_EQ(runner_.dialogs[0].title, "Create Workspace");
  ASSERT_TRUE(app_.Workspace().IsOpen());
  EXPECT_EQ(app_.Workspace().Path(), demo_.Path("Fresh.mcf"));
  EXPECT_TRUE(demo_.Read("Fresh.mcf").contains("ARSCHEMA=\"431\"")) << demo_.Read("Fresh.mcf").toStdString();
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_EQ(runner_.boxes[0].text, "Please select a valid workspace type");
}

}  // namespace
