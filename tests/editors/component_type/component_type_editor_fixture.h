#pragma once
// What the component type editor's tests share: the design program on a copy of the demo
// workspace with the editor reached over the remote control, its diagram pages, and the waits and
// pictures the tests take.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/gui/resizing_windows.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/framework/property_sheet.h"
#include "editors/component_type/cte_explorer_nodes.h"
#include "editors/component_type/cte_explorer_view.h"
#include "editors/component_type/cte_graphic_views.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "diagram_views/sheet_tab_window.h"
#include "diagram_views/structure_items.h"
#include "core/bo/model_access.h"
#include "graphics/diagram/structure_sheets.h"
#include "tests/graphics/diagram_workspace.h"
#include "core/bo/element_operations.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/streams.h"
#include "editors/component_tables/cte_table_views.h"
#include "editors/component_type/cte_views.h"
#include "editors/editors_strings.h"
#include "editors/structure_list_view.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/connector_commands.h"
#include "core/object/data_item_kinds.h"
#include "core/object/property_messages.h"
#include "graphics/diagram/design_blocks.h"
#include <algorithm>
#include <functional>
#include <map>
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/adapt_port_dlg_data.h"
#include "platform/gui/popup_menu.h"
#include <QContextMenuEvent>
#include <QMenu>
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/gui/report_list.h"
#include "dialogs/connectors/auto_connect_commands.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "ui/tree_list_ctrl.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

namespace component_type_editor_test {

using mr::com::ComPtr;

constexpr int et_ComponentType = 8;
constexpr int bt_ComponentType = 2;
// The remote control's view indexes of the component type editor.
constexpr int kViewConnectorsPPort = 1, kViewConnectorsRPort = 2, kViewPortList = 3;

// Waits for the explorer's selection timer and the deferred work after it.
inline void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}
// Delivers the timer's event now, as its expiry would.
inline void FireTimer(QObject* owner, int timerId) {
  QTimerEvent event(timerId);
  QCoreApplication::sendEvent(owner, &event);
  QApplication::processEvents();
}

// A point of a block's body where none of its ports is: the labels of a first layout stand
// inside the body, beside their ports.
inline QPoint FreeBodyPoint(const VBlockComponent* b) {
  const QRect body = b->BodyRect();
  for (int y = body.top() + 2; y < body.top() + body.height(); y += 2) {
    const QPoint p(body.center().x(), y);
    if (std::none_of(b->PortSet().begin(), b->PortSet().end(), [&](const VInterfaceComponent* q) { return q->Bounds().contains(p); }))
      return p;
  }
  return body.center();
}

// A picture of the widget to look at (see ScreenshotFile).
inline void Keep(QWidget* w, const char* name) {
  if (w) w->grab().save(ScreenshotFile(QString::fromLatin1(name)));
}

class ComponentTypeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    runner_.questionDefault = IDYES;
  }
  void TearDown() override { rc_.reset(); }

  VTabEditorFrame* Frame() const {
    return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  }
  template <class T>
  T* Find(const char* name) const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  VCTEStructureExplorerView* Explorer() const { return Find<VCTEStructureExplorerView>("VCTEStructureExplorerView"); }
  VTreeEntry* RootEntry() const {
    VTreeListCtrlEx* tree = Explorer() ? Explorer()->GetTreeCtrl() : nullptr;
    return tree && !tree->Model()->Root()->children.empty() ? tree->Model()->Root()->children.front().get() : nullptr;
  }
  static QStringList Captions(VTreeEntry* parent) {
    QStringList c;
    for (const auto& e : parent->children)
      if (e->node) c << e->node->GetCaption();
    return c;
  }
  VTreeEntry* Child(const QString& captionStart) const {
    for (const auto& e : RootEntry()->children)
      if (e->node && e->node->GetCaption().startsWith(captionStart)) return e.get();
    return nullptr;
  }
  void Select(VTreeEntry* entry) {
    ASSERT_TRUE(entry && entry->node);
    Explorer()->GetTreeCtrl()->SelectNodeByKey(entry->node->GetKey());
    Settle();
  }
  // The nested splitter's strip and page view beside the explorer.
  VCTEPageStrip* Strip() const { return Explorer() ? qobject_cast<VCTEPageStrip*>(Explorer()->GetRightStrip()) : nullptr; }
  QWidget* PageView() const { return Strip() ? Strip()->GetRightPane() : nullptr; }
  mr::com::ComPtr<mr::objsrv::IElement> Element(const QString& path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    mr::com::ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    if (model) model->FindByPath(path, &e);
    return e;
  }
  // The editor of the demo's composition on its P-port connector list, switched over the remote
  // control.
  VCTEStructureListView* OpenStructureList() {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsPPort)) return nullptr;
    Settle();
    return qobject_cast<VCTEStructureListView*>(PageView());
  }
  // The editor of a type on one page of its interface strip, switched over the remote control.
  template <class View>
  View* OpenTypePage(const QString& type, int view) {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, type)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, type, view)) return nullptr;
    Settle();
    auto* strip = Find<VCTEInterfaceView>("VCTEInterfaceView");
    return strip ? qobject_cast<View*>(strip->GetRightPane()) : nullptr;
  }
  // A provided port of the light control that no connector reaches ("PpExtra"), shown by the lists.
  void AddUnconnectedPort() {
    ComPtr<mr::objsrv::IElement> control = Element(u"/Demo/ComponentTypes/LightControl"_qs);
    ComPtr<mr::objsrv::IElement> lampPort = Element(u"/Demo/ComponentTypes/LightControl/PpLightMode"_qs);
    ASSERT_TRUE(control && lampPort);
    ComPtr<mr::objsrv::IElement> iface, extra;
    ASSERT_EQ(lampPort->GetReference(mr::objsrv::Prop::PortInterface, &iface), S_OK);
    ASSERT_EQ(control->CreateChild(mr::objsrv::kind::kPortPrototype, u"PpExtra"_qs, 0, &extra), S_OK);
    ASSERT_EQ(extra->SetReference(mr::objsrv::Prop::PortInterface, iface.Get()), S_OK);
    Settle();
  }
  // Runs "New Connector Prototype..." on the list's current row, picking in the port dialog the
  // row whose text in the column is the name; what the dialog offered ("context.port") and whether
  // it let only one row be picked come back.
  void NewConnectorPicking(VCTEStructureListView* list, int column, const QString& name, QStringList* offered,
                           bool* single = nullptr) {
    SetModalDialogRunner([&](QDialog* d) {
      auto* grid = d->findChild<VAdvancedListCtrl*>();
      if (!grid) return int(IDCANCEL);
      if (single) *single = grid->selectionMode() == QAbstractItemView::SingleSelection;
      int pick = -1;
      for (int r = 0; r < grid->GetItemCount(); ++r) {
        *offered << grid->GetItemText(r, 1) + u'.' + grid->GetItemText(r, 0);
        if (grid->GetItemText(r, column) == name) pick = r;
      }
      if (pick < 0) return int(IDCANCEL);
      grid->clearSelection();
      grid->selectionModel()->select(grid->Model()->index(pick, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    EXPECT_TRUE(list->RunListCommand(editors_cmd::kNewConnector));
    SetModalDialogRunner({});
    Settle();
  }
  // The last row of an unconnected port, -1 without one.
  static int LastPortRow(VCTEStructureListView* list) {
    int portRow = -1;
    for (int r = 0; r < list->List()->GetItemCount(); ++r)
      if (list->GetRowData(r)->end) portRow = r;
    return portRow;
  }
  // The editor of an atomic type on its port prototype list.
  VCTEInterfaceListView* OpenPortList(const QString& type) { return OpenTypePage<VCTEInterfaceListView>(type, kViewPortList); }
  QStringList ListRows(VCTEStructureListView* list) const {
    QStringList rows;
    VAdvancedListCtrl* l = list->List();
    for (int r = 0; r < l->GetItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < l->GetColumnCount(); ++c) cells << l->GetItemText(r, c);
      rows << cells.join(u'|');
    }
    return rows;
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

constexpr int kViewStructureGraphic = 0, kViewInterfaceGraphic = 4;

// The diagram pages: what the structure sheets and the port diagram draw against the model, and
// what drops, connectors and deletions on them leave in the model and the saved file.
class ComponentTypeDiagramTest : public ComponentTypeEditorTest {
 protected:
  // The composition's editor on its structure diagram, over the remote control.
  VCTEStructureSheet* OpenStructureDiagram() {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewStructureGraphic)) return nullptr;
    Settle();
    return qobject_cast<VCTEStructureSheet*>(PageView());
  }
  // The editor of a component type on its port diagram, over the remote control.
  VCTEInterfaceGraphicView* OpenPortDiagram(const QString& type) {
    return OpenTypePage<VCTEInterfaceGraphicView>(type, kViewInterfaceGraphic);
  }
  // The first diagram view below the editor frame.
  VGraphicViewport* DiagramView() const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<VGraphicViewport*>() : nullptr;
  }
  static QStringList Keys(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }
  // The scene's symbols by kind: blocks by key, ports standing alone and on blocks by key,
  // connectors by key, each list sorted.
  struct Drawn {
    QStringList blocks, ownPorts, blockPorts, connectors;
  };
  static Drawn DrawnOf(QGraphicsView* view) {
    Drawn d;
    for (QGraphicsItem* item : view->scene()->items()) {
      if (auto* b = dynamic_cast<VBlockComponent*>(item)) d.blocks << b->GetKey();
      else if (auto* p = dynamic_cast<VInterfaceComponent*>(item)) (p->OwningBlock() ? d.blockPorts : d.ownPorts) << p->GetKey();
      else if (auto* c = dynamic_cast<VConnectionComponent*>(item)) d.connectors << c->GetKey();
    }
    for (QStringList* l : {&d.blocks, &d.ownPorts, &d.blockPorts, &d.connectors}) l->sort();
    return d;
  }
  // Short names of the children of a kind below an element.
  QStringList ChildNames(const QString& path, int kind) {
    QStringList names;
    ComPtr<mr::objsrv::IElement> e = Element(path);
    if (!e) return names;
    for (const auto& c : vmodel::Children(e.Get(), kind)) names << vmodel::ShortName(c.Get());
    names.sort();
    return names;
  }
  static VBlockComponent* BlockOf(VGraphicModel* m, const QString& key) {
    for (mr::canvas::Component* c : m->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == key) return b;
    return nullptr;
  }
  VDndEntry EntryOf(const QString& path) {
    ComPtr<mr::objsrv::IElement> e = Element(path);
    VDndEntry entry;
    int kind = -1;
    QString key;
    if (e && SUCCEEDED(e->GetModelTypeId(&kind)) && SUCCEEDED(e->GetKey(&key))) entry.object = VDndPart{kind, key.toLatin1()};
    return entry;
  }
};

}  // namespace component_type_editor_test
