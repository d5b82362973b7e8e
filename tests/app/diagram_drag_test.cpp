// The diagram as a user works it with the mouse, on the demo's composition in the program's
// window: a block dragged within its sheet moves by the pointer's displacement, shows where it
// will land while dragged, is refused onto another block, leaves no connector running through
// it, and the move is undone from the Edit menu; a right click acts on what is under the
// pointer; a connector dragged rather than clicked says why it made nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <map>

#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "demo_window_fixture.h"
#include "diagram_views/controller.h"
#include "diagram_views/main_window_messages.h"
#include "diagram_views/viewport.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "platform/intermediate/editor_area.h"
#include "ui/editor_frame.h"

namespace diagram_drag_test {

using mr::canvas::Component;

constexpr int kCompositions = 101;
constexpr int kUndo = 3114, kDrawConnector = 3073;

void Settle() {
  QTest::qWait(60);
  QApplication::processEvents();
}

class DiagramDragTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    DoubleClickLibraryRow(kCompositions, QStringLiteral("InteriorLight"));
    Settle();
    ASSERT_TRUE(View()) << "no diagram shown";
    View()->SetMagnification(85, 85);
    InstallGraphicMainWindowMessages(window_);
  }
  void TearDown() override {
    InstallGraphicMainWindowMessages(nullptr);
    SetDragRunner(std::move(previousRunner_));
  }
  VGraphicViewport* View() const {
    auto* frame = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
    if (!frame) return nullptr;
    for (VGraphicViewport* v : frame->findChildren<VGraphicViewport*>())
      if (v->isVisible() && v->GetController()) return v;
    return nullptr;
  }
  VGraphicController* Controller() const { return View()->GetController(); }
  std::vector<VBlockComponent*> Blocks() const {
    std::vector<VBlockComponent*> out;
    for (Component* c : View()->GetModel()->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c)) out.push_back(b);
    return out;
  }
  bool Enabled(int command) {
    window_->UpdateCommandStates();
    return window_->CommandAction(command) && window_->CommandAction(command)->isEnabled();
  }
  bool Choose(int command) {
    if (!Enabled(command)) return false;
    window_->CommandAction(command)->trigger();
    return true;
  }
  void Send(QEvent::Type type, QPoint device, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* w = View()->viewport();
    QMouseEvent e(type, QPointF(device), QPointF(w->mapToGlobal(device)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // What a drag over the view and its drop answer, and what the view showed while dragged.
  struct Dropped {
    bool overAccepted = false;
    bool dropAccepted = false;
    std::vector<QRect> outline;
    bool refused = false;
    QString status;
  };
  // Press at `press`, move by `by` and release there (device points), the drag of the selection
  // delivered to the view as the platform delivers it.
  Dropped Drag(QPoint press, QPoint by) {
    Dropped out;
    const QPoint release = press + by;
    previousRunner_ = SetDragRunner([&](QDrag* drag) {
      QWidget* w = View()->viewport();
      QDragEnterEvent enter(press, Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(w, &enter);
      QDragMoveEvent over(release, Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(w, &over);
      out.overAccepted = over.isAccepted();
      out.outline = Controller()->OwnDragOutline();
      out.refused = Controller()->OwnDragRefused();
      out.status = window_->MessageString();
      QDropEvent drop(QPointF(release), Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(w, &drop);
      out.dropAccepted = drop.isAccepted();
      return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, press + by / 2, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    SetDragRunner(std::move(previousRunner_));
    previousRunner_ = {};
    return out;
  }
  // A point of the block away from its ports and their labels: in its header.
  QPoint Inside(VBlockComponent* b) const { return View()->ToDevice(b->HeaderRect().center() + QPoint(-5, 3)); }
  void Click(QPoint device) {
    Send(QEvent::MouseButtonPress, device, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, device, Qt::LeftButton, Qt::NoButton);
  }

  VDragRunner previousRunner_;
};

TEST_F(DiagramDragTest, ABlockDraggedMovesByThePointersDisplacementAndUndoPutsItBack) {
  EXPECT_FALSE(Enabled(kUndo));
  for (const QPoint by : {QPoint(0, 30), QPoint(-45, 12)}) {
    VBlockComponent* b = Blocks().front();
    const QPoint press = Inside(b);
    Click(press);
    ASSERT_EQ(Controller()->Selection(), std::vector<Component*>{b});
    const QPoint corner = b->Bounds().topLeft();
    const QPoint expected = View()->Snap(corner + View()->ToLogical(press + by) - View()->ToLogical(press));
    const Dropped d = Drag(press, by);
    EXPECT_TRUE(d.overAccepted);
    EXPECT_TRUE(d.dropAccepted);
    // While dragged, the outline of where it would land.
    ASSERT_FALSE(d.outline.empty());
    EXPECT_EQ(d.outline.front(), QRect(expected, b->Bounds().size()));
    EXPECT_FALSE(d.refused);
    EXPECT_EQ(b->Bounds().topLeft(), expected) << by.x() << "," << by.y();
    EXPECT_TRUE(Controller()->OwnDragOutline().empty());  // gone with the drop
    ASSERT_TRUE(Enabled(kUndo));
    ASSERT_TRUE(Choose(kUndo));
    EXPECT_EQ(b->Bounds().topLeft(), corner);
  }
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
}

TEST_F(DiagramDragTest, ADropOntoAnotherBlockIsRefusedAndSaysWhy) {
  const std::vector<VBlockComponent*> blocks = Blocks();
  ASSERT_GE(blocks.size(), 2u);
  VBlockComponent* mover = blocks[0];
  VBlockComponent* other = blocks[1];
  const QPoint press = Inside(mover);
  Click(press);
  const QPoint corner = mover->Bounds().topLeft();
  // The pointer brought to the other block's middle: the mover would cover it.
  const QPoint by = View()->ToDevice(other->HeaderRect().center()) - View()->ToDevice(mover->HeaderRect().center());
  const Dropped d = Drag(press, by);
  EXPECT_FALSE(d.overAccepted);
  EXPECT_FALSE(d.dropAccepted);
  EXPECT_TRUE(d.refused);
  EXPECT_FALSE(d.outline.empty());
  const QString why = QStringLiteral("<%1> cannot be put there: it would cover <%2>.")
                          .arg(mover->GetHeaderName(), other->GetHeaderName());
  EXPECT_EQ(d.status, why);
  EXPECT_EQ(window_->MessageString(), why);
  EXPECT_EQ(mover->Bounds().topLeft(), corner);
  EXPECT_FALSE(Enabled(kUndo));
  // The reason stays while the user reads it: the pointer left over the view, the drop's own
  // events handled and the idle update of the menus' check marks run (which shows the mode's
  // prompt while the pointer is in the view).
  const QPoint over = press + by;
  QCursor::setPos(View()->viewport()->mapToGlobal(over));
  ASSERT_TRUE(Controller()->IsCursorInView());
  Send(QEvent::MouseMove, over + QPoint(3, 2), Qt::NoButton, Qt::NoButton);
  QApplication::processEvents();
  window_->UpdateCommandStates();
  QApplication::processEvents();
  EXPECT_EQ(window_->MessageString(), why);
  // The next press in the view ends it.
  Click(View()->viewport()->rect().bottomRight() - QPoint(4, 4));
  window_->UpdateCommandStates();
  EXPECT_NE(window_->MessageString(), why);
}

// A block put down across another prototypes' connector: that connector goes round it (and the
// labels of its ports) at once, and undo gives it back its route.
TEST_F(DiagramDragTest, ConnectorsOfOthersAreRoutedClearOfTheMovedBlock) {
  VGraphicModel* m = View()->GetModel();
  for (VBlockComponent* mover : Blocks()) {
    const QRect body = mover->RouteObstacle();
    for (Component* c : m->Children()) {
      auto* link = dynamic_cast<VConnectionComponent*>(c);
      if (!link) continue;
      VInterfaceComponent* a = link->FirstEndPortSymbol();
      VInterfaceComponent* z = link->SecondEndPortSymbol();
      if (!a || !z || a->OwningBlock() == mover || z->OwningBlock() == mover) continue;
      // The block's middle onto the middle of the connector's longest segment.
      const QPolygon route = link->Vertices();
      int longest = 0;
      for (int i = 1; i < route.size(); ++i)
        if ((route[i] - route[i - 1]).manhattanLength() > (route[longest + 1] - route[longest]).manhattanLength())
          longest = i - 1;
      const QPoint middle = (route[longest] + route[longest + 1]) / 2;
      const QPoint delta = middle - body.center();
      if (Controller()->OwnDragCovers(delta)) continue;
      // Nowhere near the other blocks' ports either: the router has room round it.
      const QPoint press = Inside(mover);
      Click(press);
      const QPoint by = View()->ToDevice(mover->HeaderRect().center() + QPoint(-5, 3) + delta) - press;
      const QPoint grid = View()->Snap(mover->Bounds().topLeft() + View()->ToLogical(press + by) -
                                       View()->ToLogical(press)) - mover->Bounds().topLeft();
      if (Controller()->OwnDragCovers(grid)) continue;
      // Clear of the connector's ends and their first legs, which a route may not leave by
      // another way.
      const QRect landed = mover->RouteObstacle().translated(grid).adjusted(-40, -40, 40, 40);
      if (landed.contains(route.first()) || landed.contains(route.last())) continue;
      const QPolygon before = link->Vertices();
      const Dropped d = Drag(press, by);
      ASSERT_TRUE(d.dropAccepted);
      std::vector<QRect> clear{mover->RouteObstacle()};
      for (VInterfaceComponent* p : mover->PortSet())
        if (p->Label() && !p->Label()->text.isEmpty()) clear.push_back(p->Label()->Bounds());
      EXPECT_FALSE(mr::canvas::RouteCrossesBlocks(link->Vertices(), clear)) << mover->GetHeaderName().toStdString();
      EXPECT_NE(link->Vertices(), before);
      ASSERT_TRUE(Choose(kUndo));
      EXPECT_EQ(link->Vertices(), before);
      return;
    }
  }
  GTEST_SKIP() << "no connector of the demo composition lies where a block can be put";
}

// A right click acts on what is under the pointer: a symbol not selected becomes the selection
// (its menu opens), the empty canvas clears it (the composition's menu).
TEST_F(DiagramDragTest, ARightClickActsOnWhatIsUnderThePointer) {
  const std::vector<VBlockComponent*> blocks = Blocks();
  ASSERT_GE(blocks.size(), 2u);
  VBlockComponent* block = blocks[0];
  VInterfaceComponent* port = nullptr;
  for (VBlockComponent* b : blocks)
    if (b != block && !b->PortSet().empty()) port = *b->PortSet().begin();
  ASSERT_TRUE(port);
  const auto menuOf = [&](QPoint device) {
    EXPECT_TRUE(Controller()->OnRightButtonUp({}, device));
    QMenu menu;
    Controller()->FillCanvasMenu(&menu);
    QStringList texts;
    for (QAction* a : menu.actions()) texts << a->text();
    return texts;
  };
  Click(Inside(block));
  ASSERT_EQ(Controller()->Selection(), std::vector<Component*>{block});
  // On the unselected port: the port is selected and its menu opens.
  const QStringList onPort = menuOf(View()->ToDevice(port->AttachPoint() + QPoint(port->GetLocating() == 0 ? -3 : 3, 0)));
  ASSERT_EQ(Controller()->Selection().size(), 1u);
  EXPECT_EQ(Controller()->Selection().front(), port);
  // On the canvas: nothing selected, the composition's menu ("New Component..." first).
  QPoint empty(5, 5);
  ASSERT_FALSE(Controller()->SymbolAt(View()->ToLogical(empty)));
  const QStringList onCanvas = menuOf(empty);
  EXPECT_TRUE(Controller()->Selection().empty());
  ASSERT_FALSE(onCanvas.isEmpty());
  EXPECT_EQ(onCanvas.front(), "New Component...");
  EXPECT_NE(onPort, onCanvas);
  // On the selected block: the selection stays.
  Click(Inside(block));
  menuOf(Inside(block));
  EXPECT_EQ(Controller()->Selection(), std::vector<Component*>{block});
}

// Drawing a connector by press, drag and release: released over no port, the status bar says
// that nothing was made and how to end it; a click on a port still ends it as a click-click does.
TEST_F(DiagramDragTest, AConnectorDraggedOntoNoPortSaysWhy) {
  ASSERT_TRUE(Choose(kDrawConnector));
  VInterfaceComponent* source = nullptr;
  for (VBlockComponent* b : Blocks())
    for (VInterfaceComponent* p : b->PortSet())
      if (!source && p->GetLocating() == 1) source = p;
  ASSERT_TRUE(source);
  const QPoint press = View()->ToDevice(source->AttachPoint());
  const QPoint empty(5, 5);
  ASSERT_FALSE(Controller()->NearestPort(View()->ToLogical(empty)));
  const int connectors = int(View()->GetModel()->Children().size());
  Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(Controller()->GetState(), kStateConnectorEnd);
  Send(QEvent::MouseMove, (press + empty) / 2, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseMove, empty, Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(Controller()->ConnectorRubberLine().isNull());
  Send(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
  const QString why = QStringLiteral(
      "No connector was made: the mouse was released over no port. Click the port the connector ends on, or press Escape.");
  EXPECT_EQ(window_->MessageString(), why);
  EXPECT_EQ(int(View()->GetModel()->Children().size()), connectors);
  // It stays while the mouse moves over no port, and the drawing waits for the target's click.
  Send(QEvent::MouseMove, empty + QPoint(3, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(window_->MessageString(), why);
  EXPECT_EQ(Controller()->GetState(), kStateConnectorEnd);
  // A plain click, click (press and release at one place) says nothing of the kind.
  QTest::keyClick(View()->viewport(), Qt::Key_Escape);
  ASSERT_EQ(Controller()->GetState(), kStateConnectorStart);
  Click(press);
  EXPECT_EQ(Controller()->GetState(), kStateConnectorEnd);
  EXPECT_NE(window_->MessageString(), why);
}

// A component type dragged from the library onto the composition makes a prototype there. That is
// a change of the model, which has no undo: Edit > Undo stays off (the diagram steps recorded
// before the drop are gone with it, as after any change of the model), and the status bar says
// so and how to take the prototype out again.
TEST_F(DiagramDragTest, ADropOntoTheCompositionSaysWhyUndoCannotTakeItBack) {
  // A move first, which Undo could take back.
  VBlockComponent* moved = Blocks().front();
  Click(Inside(moved));
  ASSERT_TRUE(Drag(Inside(moved), QPoint(0, 30)).dropAccepted);
  ASSERT_TRUE(Enabled(kUndo));
  mr::com::ComPtr<mr::objsrv::IElement> type;
  GetDataManager()->GetModel()->FindByPath(QStringLiteral("/Demo/ComponentTypes/DoorSensor"), &type);
  ASSERT_TRUE(type);
  int kind = -1;
  QString key;
  type->GetModelTypeId(&kind);
  type->GetKey(&key);
  VDndEntry entry;
  entry.object = VDndPart{kind, key.toLatin1()};
  QMimeData data;
  data.setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({entry}));
  // Dragged in over the empty canvas below the blocks, and dropped there.
  QRect drawn;
  for (VBlockComponent* b : Blocks()) drawn |= b->Bounds();
  const QPoint at = View()->ToDevice(QPoint(drawn.left(), drawn.bottom() + 80));
  const std::size_t before = Blocks().size();
  QWidget* w = View()->viewport();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(w, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(w, &over);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(w, &drop);
  ASSERT_TRUE(drop.isAccepted());
  Settle();
  ASSERT_EQ(Blocks().size(), before + 1);
  QString made;
  for (Component* c : Controller()->Selection())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) made = b->GetHeaderName();
  ASSERT_FALSE(made.isEmpty());
  EXPECT_FALSE(Enabled(kUndo));
  // The text stays where the mode's prompt would come back (the view taking the focus, the idle
  // update of the commands with the pointer over it) until the user does something else there.
  QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(View(), &focus);
  EXPECT_EQ(window_->MessageString(),
            QStringLiteral("<%1> was added to the composition. Undo does not take back a change of the model: select "
                           "what was added and press Delete to remove it.")
                .arg(made));
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  // As it says: Delete on the selected new block takes the prototype out; the prompt is back.
  runner_.questionDefault = IDYES;
  QTest::keyClick(View()->viewport(), Qt::Key_Delete);
  Settle();
  EXPECT_EQ(Blocks().size(), before);
  EXPECT_EQ(window_->MessageString(), QStringLiteral("Select or move objects"));
}

}  // namespace diagram_drag_test

namespace diagram_drag_test {

// The first view of a composition without a stored diagram (the demo's: four prototypes in three
// layers), in a main window of 1600 x 1000 at 100 %: each block as wide as its port labels need
// inside it (never below 100 x 55), every label shown whole, and the whole composition in view.
class FirstLayoutTest : public DemoWindowTest {};

TEST_F(FirstLayoutTest, NewBlocksAreSizedByTheirPortLabelsAndTheCompositionFitsTheFirstView) {
  window_->resize(1600, 1000);
  window_->show();
  DoubleClickLibraryRow(kCompositions, QStringLiteral("InteriorLight"));
  Settle();
  auto* frame = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
  ASSERT_TRUE(frame);
  VGraphicViewport* view = nullptr;
  for (VGraphicViewport* v : frame->findChildren<VGraphicViewport*>())
    if (v->isVisible() && v->GetController()) view = v;
  ASSERT_TRUE(view);
  EXPECT_EQ(view->MagnificationX(), 85);  // 100 %
  // The widths by the labels (frame, margins, text and a third of its characters): with labels on
  // both sides each in its half, 20 from the edge and from the middle.
  // Where the name in the header beside the image needs more, the name's width.
  const struct {
    const char* block;
    int width;
  } rows[] = {
      {"DoorSensor", 104},              // the name; its one label (82) needs 20 + 82
      {"LampDriver", 2 * (20 + 84)},    // labels of 84 (RpLightMode) and 61 (PpLamp)
      {"LightControl", 2 * (20 + 83)},  // left 82 (RpDoorState) at most, right 83 (PpLightMode)
      {"LightParameters", 124},         // the name; its one label (50) would take the minimum 100
  };
  std::map<QString, VBlockComponent*> blocks;
  for (Component* c : view->GetModel()->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) blocks[b->GetHeaderName()] = b;
  ASSERT_EQ(blocks.size(), std::size(rows));
  const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.block);
    VBlockComponent* b = blocks[QString::fromLatin1(r.block)];
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Bounds().width(), r.width);
    EXPECT_TRUE(b->Header()->text == b->GetHeaderName() || b->Header()->text.startsWith(b->GetHeaderName() + QStringLiteral(" : ")))
        << b->Header()->text.toStdString();  // the name not cut
    EXPECT_GE(b->Bounds().height(), 55);
    EXPECT_LT(b->Bounds().height(), 132);  // below the template's
    QRect drawn = b->Bounds();
    for (VInterfaceComponent* p : b->PortSet()) {
      ASSERT_TRUE(p->Label());
      EXPECT_EQ(p->Label()->text, p->GetLabelText());  // not cut
      drawn |= p->Bounds();
    }
    EXPECT_TRUE(shown.contains(QRectF(drawn))) << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                                << drawn.height();
  }
}

}  // namespace diagram_drag_test
