// The main window's diagram commands (View, Diagram and the diagram tool bar) on the diagram of the
// editor in front, on a copy of the demo workspace: each reaches the diagram's controller, their
// enable and check states follow the diagram, and none acts without one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <climits>
#include <functional>

#include <QDropEvent>
#include <QMimeData>

#include "app/drop_access.h"
#include "app/workspace.h"
#include "core/bo/model_access.h"
#include "core/object/dnd_text.h"
#include "core/object/workspace_access.h"
#include "diagram_views/drop_target.h"
#include "diagram_views/main_window_messages.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "core/object/data_manager.h"
#include "tests/util/select_rows.h"
#include "demo_window_fixture.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "diagram_views/controller.h"
#include "diagram_views/viewport.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/editor_area.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_frame.h"

namespace {

using mr::canvas::Component;
using mr::intermediate::kContextGeneral;
using mr::intermediate::kNodeNone;

constexpr int kCompositionsCategory = 101;

void SettleDiagram() {
  QTest::qWait(60);
  QApplication::processEvents();
}

class DiagramCommandsTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
  }
  void TearDown() override { SetModalDialogRunner(previousRunner_); }

  // The composition's editor, on its structure diagram.
  void OpenComposition() {
    DoubleClickLibraryRow(kCompositionsCategory, QStringLiteral("InteriorLight"));
    SettleDiagram();
    ASSERT_TRUE(View()) << "no diagram shown";
  }
  VGraphicViewport* View() const {
    auto* frame = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
    if (!frame) return nullptr;
    for (VGraphicViewport* v : frame->findChildren<VGraphicViewport*>())
      if (v->isVisible() && v->GetController()) return v;
    return nullptr;
  }
  VGraphicController* Controller() const { return View() ? View()->GetController() : nullptr; }
  VGraphicModel* Diagram() const { return View() ? View()->GetModel() : nullptr; }
  QAction* Action(int command) const { return window_->CommandAction(command); }
  // The command as the user chooses it: its action, triggered when the window shows it enabled.
  bool Choose(int command) {
    window_->UpdateCommandStates();
    QAction* a = Action(command);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
  }
  bool Enabled(int command) {
    window_->UpdateCommandStates();
    return Action(command) && Action(command)->isEnabled();
  }
  bool Checked(int command) {
    window_->UpdateCommandStates();
    return Action(command) && Action(command)->isChecked();
  }
  std::vector<VBlockComponent*> Blocks() const {
    std::vector<VBlockComponent*> out;
    for (Component* c : Diagram()->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c)) out.push_back(b);
    return out;
  }
  // The block with the most ports, and its ports from top to bottom.
  VBlockComponent* BusiestBlock() const {
    VBlockComponent* best = nullptr;
    for (VBlockComponent* b : Blocks())
      if (!best || b->PortSet().size() > best->PortSet().size()) best = b;
    return best;
  }
  static std::vector<VInterfaceComponent*> PortsTopDown(VBlockComponent* b) {
    std::vector<VInterfaceComponent*> ports(b->PortSet().begin(), b->PortSet().end());
    std::sort(ports.begin(), ports.end(), [](auto* x, auto* y) { return x->AttachPoint().y() < y->AttachPoint().y(); });
    return ports;
  }
  int Prototypes() {
    mr::com::ComPtr<mr::objsrv::IElement> composition;
    GetDataManager()->GetModel()->FindByPath(QStringLiteral("/Demo/Compositions/InteriorLight"), &composition);
    return composition ? int(vmodel::Children(composition.Get(), mr::objsrv::kind::kComponentPrototype).size()) : -1;
  }
  // Dialogs run by the commands: their titles, each cancelled.
  void RecordDialogs() {
    previousRunner_ = SetModalDialogRunner([this](QDialog* d) {
      dialogs_ << d->windowTitle();
      return kModalCancel;
    });
  }

  QStringList dialogs_;
  VModalDialogRunner previousRunner_;
};

TEST_F(DiagramCommandsTest, WithoutADiagramEveryDiagramCommandIsOffAndNoneSaysItIsMissing) {
  std::vector<int> commands;
  for (int c = 3061; c <= 3098; ++c) commands.push_back(c);
  commands.insert(commands.end(), {3114, 3115});  // undo and redo
  for (int c : commands) {
    EXPECT_FALSE(app_.IsCommandEnabled(c, kNodeNone, kContextGeneral, {}, nullptr, nullptr)) << c;
    EXPECT_FALSE(app_.ExecuteCommand(c, kNodeNone, kContextGeneral, {})) << c;
    EXPECT_TRUE(app_.CommandStatusTip(c).isEmpty()) << c;
    // The main window offers every one but the zoom field's (3066) in its menus.
    if (c != 3066) {
      ASSERT_TRUE(Action(c)) << c;
      EXPECT_FALSE(Enabled(c)) << c;
    }
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// Each command from its main window action, and what the diagram shows of it afterwards.
TEST_F(DiagramCommandsTest, EachCommandOfTheMenusReachesTheDiagramInFront) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  VGraphicViewport* v = View();
  VGraphicController* c = Controller();
  RecordDialogs();
  struct Case {
    int command;
    std::function<int()> seen;  // what the command changes
    int expected;               // the value afterwards (relative ones: see below)
  };
  const int mag = v->MagnificationX();
  const bool grid = v->GridShown(), snap = v->SnapToGrid(), bounds = v->PageBoundsShown();
  const int style = v->GetConnectorStyle();
  const std::vector<Case> cases = {
      {3062, [c] { return c->GetState(); }, kStatePan},
      {3061, [c] { return c->GetState(); }, kStateIdle},
      {3073, [c] { return c->GetState(); }, kStateConnectorStart},
      {3061, [c] { return c->GetState(); }, kStateIdle},
      {3063, [v] { return v->MagnificationX(); }, mag + VGraphicViewport::kZoomStep},
      {3064, [v] { return v->MagnificationX(); }, mag},
      {3067, [v] { return int(v->GridShown()); }, int(!grid)},
      {3068, [v] { return int(v->SnapToGrid()); }, int(!snap)},
      {3070, [v] { return int(v->PageBoundsShown()); }, int(!bounds)},
      {3072, [v] { return v->GetConnectorStyle() != 0; }, int(style == 0)},
      {3069, [this] { return int(dialogs_.size()); }, 1},
      {3071, [this] { return int(dialogs_.size()); }, 2},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(Choose(k.command)) << k.command;
    EXPECT_EQ(k.seen(), k.expected) << k.command;
  }
  // The check marks follow: the mode, the grid, snap, page bounds and the connector style.
  EXPECT_TRUE(Checked(3061));
  EXPECT_FALSE(Checked(3062));
  EXPECT_EQ(Checked(3067), !grid);
  EXPECT_EQ(Checked(3068), !snap);
  EXPECT_EQ(Checked(3070), !bounds);
  EXPECT_EQ(Checked(3072), style == 0);
  ASSERT_TRUE(Choose(3062));
  EXPECT_TRUE(Checked(3062));
  EXPECT_FALSE(Checked(3061));
  ASSERT_TRUE(Choose(3073));
  EXPECT_TRUE(Checked(3073));
  ASSERT_TRUE(Choose(3061));
  // Zoom to fit shows every symbol.
  ASSERT_TRUE(Choose(3064));
  ASSERT_TRUE(Choose(3065));
  QRect all;
  for (Component* s : Diagram()->Children()) all |= s->Bounds();
  const QRect visible(v->VisibleOrigin(), v->VisibleExtent());
  EXPECT_TRUE(visible.adjusted(-2, -2, 2, 2).contains(all)) << "visible " << visible.width() << "x" << visible.height();
  EXPECT_EQ(v->DisplayedZoom(), int(v->MagnificationX() / 0.85 + 0.5));
  // "New Component..." opens the new prototype's sheet on the composition; cancelled, the
  // composition keeps its prototypes.
  const int prototypes = Prototypes();
  ASSERT_TRUE(Choose(3075));
  EXPECT_EQ(dialogs_.size(), 3);
  EXPECT_EQ(Prototypes(), prototypes);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The zoom field follows the diagram in front and zooms it.
TEST_F(DiagramCommandsTest, TheZoomFieldShowsAndSetsTheZoomOfTheDiagramInFront) {
  InstallGraphicMainWindowMessages(window_);
  struct Uninstall {
    ~Uninstall() { InstallGraphicMainWindowMessages(nullptr); }
  } uninstall;
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  VGraphicViewport* v = View();
  window_->UpdateCommandStates();
  EXPECT_EQ(window_->ZoomText(), QStringLiteral("%1%").arg(DisplayedZoomOfMagnification(v->MagnificationX())));
  ASSERT_TRUE(Choose(3063));
  window_->UpdateCommandStates();
  EXPECT_EQ(window_->ZoomText(), QStringLiteral("%1%").arg(v->DisplayedZoom()));
  emit window_->ZoomBox()->textActivated(QStringLiteral("200%"));
  EXPECT_EQ(v->MagnificationX(), MagnificationOfPercent(200));
  window_->UpdateCommandStates();
  EXPECT_EQ(window_->ZoomText(), QStringLiteral("200%"));
}

// The port layout commands on the ports of one block, as the diagram's own menu runs them.
TEST_F(DiagramCommandsTest, ThePortLayoutCommandsArrangeTheSelectedPortsOfABlock) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  VBlockComponent* block = BusiestBlock();
  ASSERT_TRUE(block && block->PortSet().size() >= 2);
  // Nothing selected: only the delegation layout, which then works on every block.
  Controller()->ClearSelection();
  EXPECT_TRUE(Enabled(3088));
  for (int command : {3089, 3090, 3091, 3092, 3093, 3094, 3095, 3096, 3097, 3098})
    EXPECT_FALSE(Enabled(command)) << command;
  std::vector<Component*> ports(block->PortSet().begin(), block->PortSet().end());
  Controller()->SelectSymbols(ports);
  ASSERT_TRUE(Choose(3092));
  // Each side of the block is sorted on its own.
  auto side = [&](bool left) {
    QStringList out;
    for (VInterfaceComponent* p : PortsTopDown(block))
      if ((p->AttachPoint().x() < block->BodyRect().center().x()) == left) out << p->GetName();
    return out;
  };
  const auto sorted = [](QStringList names, bool ascending) {
    std::sort(names.begin(), names.end(), [ascending](const QString& a, const QString& b) {
      const int order = a.compare(b, Qt::CaseInsensitive);
      return ascending ? order < 0 : order > 0;
    });
    return names;
  };
  for (bool left : {true, false}) EXPECT_EQ(side(left), sorted(side(left), false)) << "descending, left " << left;
  ASSERT_TRUE(Choose(3091));
  for (bool left : {true, false}) EXPECT_EQ(side(left), sorted(side(left), true)) << "ascending, left " << left;
  // Packed and spread ports stand at even distances on each side.
  const auto even = [&](bool left) {
    std::vector<int> ys;
    for (VInterfaceComponent* p : PortsTopDown(block))
      if ((p->AttachPoint().x() < block->BodyRect().center().x()) == left) ys.push_back(p->AttachPoint().y());
    int low = INT_MAX, high = 0;
    for (std::size_t i = 1; i < ys.size(); ++i) {
      low = std::min(low, ys[i] - ys[i - 1]);
      high = std::max(high, ys[i] - ys[i - 1]);
    }
    return ys.size() < 3 || high - low <= 1;
  };
  for (int command : {3090, 3089}) {
    ASSERT_TRUE(Choose(command));
    EXPECT_TRUE(even(true)) << command;
    EXPECT_TRUE(even(false)) << command;
  }
  // Every layout is one step of the diagram's history.
  for (int command : {3093, 3094, 3088}) EXPECT_TRUE(Choose(command)) << command;
  EXPECT_GT(Controller()->History()->count(), 0);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(DiagramCommandsTest, AlignLinesUpTheSelectedBlocksWithTheFirstAndUndoPutsThemBack) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  std::vector<VBlockComponent*> blocks = Blocks();
  ASSERT_GE(blocks.size(), 3u);
  std::vector<QRect> before;
  for (VBlockComponent* b : blocks) before.push_back(b->Bounds());
  // One block alone has nothing to line up with.
  Controller()->SelectSymbols({blocks[0]});
  EXPECT_FALSE(Enabled(3095));
  Controller()->SelectSymbols({blocks[0], blocks[1], blocks[2]});
  struct Case {
    int command;
    std::function<int(const QRect&)> edge;
  };
  const Case cases[] = {{3095, [](const QRect& r) { return r.left(); }},
                        {3096, [](const QRect& r) { return r.right(); }},
                        {3097, [](const QRect& r) { return r.top(); }},
                        {3098, [](const QRect& r) { return r.bottom(); }}};
  for (const Case& k : cases) {
    ASSERT_TRUE(Choose(k.command)) << k.command;
    const int to = k.edge(blocks[0]->Bounds());
    EXPECT_EQ(k.edge(blocks[1]->Bounds()), to) << k.command;
    EXPECT_EQ(k.edge(blocks[2]->Bounds()), to) << k.command;
  }
  // The first one stays where it is; the ports go with their blocks.
  EXPECT_EQ(blocks[0]->Bounds(), before[0]);
  for (VBlockComponent* b : {blocks[1], blocks[2]})
    for (VInterfaceComponent* p : b->PortSet()) EXPECT_TRUE(b->Bounds().adjusted(-40, -40, 40, 40).contains(p->AttachPoint()));
  for (int i = 0; i < 4; ++i) Controller()->ExecuteCommand(vcmd::kUndo);
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i]->Bounds(), before[i]) << i;
}

// The Edit menu's Undo and Redo (and their keys) take back and bring again the last change of the
// diagram in front; beside them the menu offers the replacement of legacy data types.
TEST_F(DiagramCommandsTest, UndoAndRedoOfTheEditMenuActOnTheDiagramInFront) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  auto* edit = window_->findChild<QMenu*>(QStringLiteral("EditMenu"));
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->actions().contains(Action(mr::intermediate::kCmdReplaceLegacyTypes)));
  EXPECT_EQ(Action(3114)->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_FALSE(Enabled(3114));
  EXPECT_FALSE(Enabled(3115));
  VBlockComponent* block = Blocks().front();
  const QRect before = block->Bounds();
  ASSERT_TRUE(Controller()->MoveSymbols({{block, QPoint(40, 20)}}));
  const QRect moved = block->Bounds();
  ASSERT_NE(moved, before);
  ASSERT_TRUE(Choose(3114));
  EXPECT_EQ(block->Bounds(), before);
  EXPECT_FALSE(Enabled(3114));
  ASSERT_TRUE(Choose(3115));
  EXPECT_EQ(block->Bounds(), moved);
  // The keys, with the diagram focused: Ctrl+Z, and Ctrl+Y beside the platform's redo key.
  View()->setFocus();
  QTest::keySequence(window_, QKeySequence::Undo);
  EXPECT_EQ(block->Bounds(), before);
  window_->UpdateCommandStates();
  QTest::keySequence(window_, QKeySequence(Qt::CTRL | Qt::Key_Y));
  EXPECT_EQ(block->Bounds(), moved);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(DiagramCommandsTest, ZoomStopsBeingOfferedAtTheMagnificationLimits) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  VGraphicViewport* v = View();
  EXPECT_TRUE(Enabled(3063));
  EXPECT_TRUE(Enabled(3064));
  v->SetMagnification(VGraphicViewport::kMaxMagnification, VGraphicViewport::kMaxMagnification);
  EXPECT_FALSE(Enabled(3063));
  EXPECT_TRUE(Enabled(3064));
  v->SetMagnification(VGraphicViewport::kMinMagnification, VGraphicViewport::kMinMagnification);
  EXPECT_TRUE(Enabled(3063));
  EXPECT_FALSE(Enabled(3064));
}

// Commands whose operation the structure diagram does not carry out stay off rather than
// answering that they are missing.
TEST_F(DiagramCommandsTest, CommandsTheDiagramDoesNotCarryOutStayOff) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  // Automatic connector creation opens its dialog on the composition; Cancel leaves it as it was.
  EXPECT_TRUE(Enabled(3074));
  QStringList dialogs;
  VModalDialogRunner saved = SetModalDialogRunner([&](QDialog* d) {
    dialogs << QString::fromLatin1(d->metaObject()->className());
    return int(QDialog::Rejected);
  });
  EXPECT_TRUE(app_.ExecuteCommand(3074, kNodeNone, kContextGeneral, {}));
  SetModalDialogRunner(saved);
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("VAutoCreateConnectorsDlg")});
  EXPECT_TRUE(Enabled(3075));
  // The layout submenu has something to offer.
  auto* layout = window_->findChild<QMenu*>(QStringLiteral("LayoutMenu"));
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->menuAction()->isEnabled());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The new-port commands of the main menus on the composition in front: all offered; the selection
// dialog lists the interfaces of the command's kind, Cancel makes nothing, and an interface picked
// becomes a port of the composition of the command's direction, which its diagram then shows.
TEST_F(DiagramCommandsTest, TheNewPortCommandsOfTheMenusMakeAPortOfTheCompositionInFront) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  for (int command = 3076; command <= 3087; ++command) EXPECT_TRUE(Enabled(command)) << command;
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("NewPortMenu"));
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->menuAction()->isEnabled());
  mr::com::ComPtr<mr::objsrv::IElement> composition;
  ASSERT_EQ(GetDataManager()->GetModel()->FindByPath(QStringLiteral("/Demo/Compositions/InteriorLight"), &composition), S_OK);
  const auto ports = [&] { return vmodel::Children(composition.Get(), mr::objsrv::kind::kPortPrototype); };
  const std::size_t before = ports().size();
  QStringList titles;
  QString picked;
  bool take = false;
  const VModalDialogRunner saved =
      SetModalDialogRunner([&](QDialog* d) { return TakeFirstSelectRow(d, take, &titles, &picked); });
  ASSERT_TRUE(Choose(3076));
  EXPECT_EQ(ports().size(), before);
  take = true;
  ASSERT_TRUE(Choose(3077));
  SetModalDialogRunner(saved);
  EXPECT_EQ(titles, (QStringList{"Select S/R Port Interface", "Select S/R Port Interface"}));
  ASSERT_EQ(ports().size(), before + 1);
  mr::com::ComPtr<mr::objsrv::IElement> made;
  for (const auto& p : ports())
    if (vmodel::ShortName(p.Get()).startsWith(picked)) made = p;
  ASSERT_TRUE(made) << picked.toStdString();
  QVariant direction;
  made->GetProperty(mr::objsrv::Prop::Direction, &direction);
  EXPECT_EQ(direction.toInt(), 1);
  // The diagram places the new port among the composition's own.
  const QString name = vmodel::ShortName(made.Get());
  const auto shown = [&] {
    for (Component* c : Diagram()->Children())
      if (auto* port = dynamic_cast<VInterfaceComponent*>(c); port && port->GetName() == name) return true;
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(shown, 5000)) << name.toStdString();
  if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR") && Choose(3065))
    window_->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath(QStringLiteral("new_port_diagram.png")));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// An atomic type's editor shows its port diagram: the viewing and layout commands reach it, the
// composition's commands do not apply.
TEST_F(DiagramCommandsTest, ThePortDiagramOfAnAtomicTypeTakesTheViewingCommands) {
  DoubleClickLibraryRow(100, QStringLiteral("LampDriver"));
  SettleDiagram();
  // Its page button "Interface Graphic" (37900), as the user clicks it.
  auto* frame = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
  ASSERT_TRUE(frame);
  EXPECT_FALSE(View());
  EXPECT_FALSE(Enabled(3063));
  auto* page = frame->findChild<QAbstractButton*>(QStringLiteral("37900"));
  ASSERT_TRUE(page);
  page->click();
  SettleDiagram();
  VGraphicViewport* v = View();
  ASSERT_TRUE(v);
  const int mag = v->MagnificationX();
  ASSERT_TRUE(Choose(3063));
  EXPECT_EQ(v->MagnificationX(), mag + VGraphicViewport::kZoomStep);
  ASSERT_TRUE(Choose(3062));
  EXPECT_EQ(Controller()->GetState(), kStatePan);
  EXPECT_TRUE(Checked(3062));
  for (int command : {3075, 3095, 3096, 3097, 3098}) EXPECT_FALSE(Enabled(command)) << command;
  // New ports go to the type shown, as its kind allows: an application type takes no
  // calibration P-port.
  for (int command = 3076; command <= 3087; ++command) EXPECT_EQ(Enabled(command), command != 3080) << command;
  // A new sender port appears on the type's block.
  QStringList titles;
  QString picked;
  const VModalDialogRunner saved =
      SetModalDialogRunner([&](QDialog* d) { return TakeFirstSelectRow(d, true, &titles, &picked); });
  std::size_t before = 0;
  for (Component* c : Diagram()->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) before += b->PortSet().size();
  ASSERT_TRUE(Choose(3076));
  SetModalDialogRunner(saved);
  EXPECT_EQ(titles, QStringList{"Select S/R Port Interface"});
  const auto placed = [&] {
    std::size_t now = 0;
    for (Component* c : Diagram()->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c)) now += b->PortSet().size();
    return now == before + 1;
  };
  EXPECT_TRUE(QTest::qWaitFor(placed, 5000)) << picked.toStdString();
  if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
    v->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath(QStringLiteral("new_port_interface_diagram.png")));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The composition's file cannot be written: the diagram is shown but not changed.
class ReadOnlyDiagramCommandsTest : public DiagramCommandsTest {
 protected:
  void SetUp() override {
    QFile::setPermissions(demo_.Path(QStringLiteral("Composition.arxml")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    DiagramCommandsTest::SetUp();
  }
};

TEST_F(ReadOnlyDiagramCommandsTest, OnAReadOnlyCompositionOnlyTheViewingCommandsAreOffered) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  ASSERT_TRUE(Diagram()->IsReadOnly());
  VBlockComponent* block = BusiestBlock();
  ASSERT_TRUE(block);
  std::vector<Component*> ports(block->PortSet().begin(), block->PortSet().end());
  Controller()->SelectSymbols(ports);
  for (int command : {3061, 3062, 3063, 3064, 3065, 3070}) EXPECT_TRUE(Enabled(command)) << command;
  for (int command : {3067, 3068, 3069, 3071, 3072, 3073, 3075, 3088, 3089, 3090, 3091, 3092, 3093, 3094})
    EXPECT_FALSE(Enabled(command)) << command;
  Controller()->SelectSymbols({Blocks()[0], Blocks()[1]});
  for (int command : {3095, 3096, 3097, 3098}) EXPECT_FALSE(Enabled(command)) << command;
  // Viewing still works.
  const int mag = View()->MagnificationX();
  ASSERT_TRUE(Choose(3063));
  EXPECT_GT(View()->MagnificationX(), mag);
}

// The access states the object server goes through, in order.
class AccessRecorder : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  QStringList states;
  void OnItemCreated(mr::objsrv::IElement*) override {}
  void OnItemPreDelete(mr::objsrv::IElement*) override {}
  void OnItemDeleted(const QString&, int, const QString&) override {}
  void OnItemChanged(mr::objsrv::IElement*, mr::objsrv::Prop) override {}
  void OnItemRenamed(mr::objsrv::IElement*, const QString&) override {}
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int now) override { states << QString::number(now); }
};

class DropAccessTest : public DiagramCommandsTest {
 protected:
  void SetUp() override {
    DiagramCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(app_.Workspace().Server()->AdviseModelEvents(recorder_.Get(), &cookie_), S_OK);
  }
  void TearDown() override {
    if (cookie_) app_.Workspace().Server()->Unadvise(cookie_);
    DiagramCommandsTest::TearDown();
  }
  int State() { return app_.Workspace().GetAccessState(); }
  // A modal dialog as a sheet runs it; the access state it saw.
  int RunSheet() {
    int seen = -2;
    const VModalDialogRunner before = SetModalDialogRunner([&](QDialog*) {
      seen = State();
      return kModalCancel;
    });
    QDialog sheet;
    RunModalDialog(&sheet);
    SetModalDialogRunner(before);
    return seen;
  }
  mr::com::ComPtr<AccessRecorder> recorder_{new AccessRecorder};
  mr::com::Cookie cookie_ = 0;
};

// A component type dropped on the sheet from the library: the whole drop runs in read access and
// the server is idle again afterwards.
TEST_F(DropAccessTest, ADropOnTheDiagramHoldsReadAccessAcrossItAndPutsTheStateBack) {
  ASSERT_NO_FATAL_FAILURE(OpenComposition());
  ASSERT_EQ(State(), 0);
  mr::com::ComPtr<mr::objsrv::IElement> type;
  GetDataManager()->GetModel()->FindByPath(QStringLiteral("/Demo/ComponentTypes/DoorSensor"), &type);
  ASSERT_TRUE(type);
  VDndEntry entry;
  int kind = -1;
  QString key;
  type->GetModelTypeId(&kind);
  type->GetKey(&key);
  entry.object = VDndPart{kind, key.toLatin1()};
  QMimeData data;
  data.setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({entry}));
  const int prototypes = Prototypes();
  recorder_->states.clear();
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
  VDropTarget::Drop(View(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(Prototypes(), prototypes + 1);
  // Read from the start; whatever the drop's own guards do inside, idle at the end.
  ASSERT_FALSE(recorder_->states.isEmpty());
  EXPECT_EQ(recorder_->states.front(), "1");
  EXPECT_EQ(recorder_->states.back(), "0");
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// While the drop holds the access, a sheet it opens runs without it and gets it back when it
// closes; the state before the drop comes back at its end, also inside another guard.
TEST_F(DropAccessTest, TheDropAccessIsGivenBackWhileASheetRunsAndRestoredAtTheEnd) {
  VDropAccess access;
  access.Begin();
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(RunSheet(), 0);
  EXPECT_EQ(State(), 1);
  // A sheet opening another: the access comes back only when the outer one closes.
  int inner = -2, between = -2;
  const VModalDialogRunner before = SetModalDialogRunner([&](QDialog* d) {
    if (d->objectName() == "outer") {
      QDialog second;
      RunModalDialog(&second);
      between = State();
    } else {
      inner = State();
    }
    return kModalCancel;
  });
  QDialog outer;
  outer.setObjectName("outer");
  RunModalDialog(&outer);
  SetModalDialogRunner(before);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(between, 0);
  EXPECT_EQ(State(), 1);
  access.End();
  EXPECT_EQ(State(), 0);
  // Sheets after the drop leave the access alone.
  EXPECT_EQ(RunSheet(), 0);
  EXPECT_EQ(State(), 0);
  {
    VWspReadAccess read;
    ASSERT_EQ(State(), 1);
    access.Begin();
    EXPECT_EQ(State(), 1);
    access.End();
    EXPECT_EQ(State(), 1);
  }
  EXPECT_EQ(State(), 0);
}

}  // namespace
