// Ports and blocks built again from their templates: turning a port to the other side, its
// connectors bound to the design connections of the sheet, taking symbols out of the design,
// drawing while dragged and the block rebuilt from a fresh template.
#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "graphics/canvas/symbol_template.h"
#include "graphics/diagram/port_layout.h"
#include "graphics/diagram/sheet.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;

namespace {

void EnsureRebuildApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A design port whose template follows its stored side (19210 left, 19201 right; 19345 when it
// stands straight on the diagram on the right).
class SidedDesignPort : public VObject {
 public:
  SidedDesignPort(QString key, int side) : key_(std::move(key)), side_(side) {}
  QString GetKeyText() const override { return key_; }
  QString GetDisplayText() const override { return key_ + QStringLiteral(" text"); }
  int GetSymbolTemplateId() const override { return GetPlacedSymbolTemplateId(0); }
  int GetPlacedSymbolTemplateId(int placement) const override {
    if (side_ == 0) return 19210;
    return placement == 1 ? 19345 : 19201;
  }
  int GetStoredSide() const override { return side_; }
  int GetIncludedFlag() const override { return 1; }
  int GetPortClass() const override { return 2; }
  void SetStoredSide(int side) override { side_ = side; }
  void GetDesignConnections(VBlock*, std::vector<VSmartPtr<VObject>>* out) override { *out = connections; }
  std::vector<VSmartPtr<VObject>> connections;

 private:
  QString key_;
  int side_;
};

// A design connection or block known by its key; a block takes children out when it may.
class KeyedDesignPart : public VObject {
 public:
  explicit KeyedDesignPart(QString key, int accepts = 1) : key_(std::move(key)), accepts_(accepts) {}
  QString GetKeyText() const override { return key_; }
  QString GetDisplayText() const override { return key_; }
  int GetSymbolTemplateId() const override { return 25012; }
  int RemoveDesignChild(VObject* child) override {
    if (accepts_) removed.push_back(child->GetKeyText());
    return accepts_;
  }
  QStringList removed;

 private:
  QString key_;
  int accepts_;
};

// The sheet a diagram shows: a real component type of the workspace, taking children out of
// the design when it may.
class RemovingSheet : public VSheet {
 public:
  RemovingSheet(ComPtr<IElement> type, int accepts)
      : VSheet(std::move(type), QStringLiteral("0"), QStringLiteral("Sheet1")), accepts_(accepts) {}
  int RemoveDesignChild(VObject* child) override {
    if (accepts_) removed.push_back(child->GetKeyText());
    return accepts_;
  }
  QStringList removed;

 private:
  int accepts_;
};

struct RebuildDiagram {
  bool appReady = (EnsureRebuildApp(), true);
  TestingModel t;
  VGraphicModel m;
  RemovingSheet* sheet;
  VBlockComponent* block;
  explicit RebuildDiagram(int accepts = 1) {
    auto* s = new RemovingSheet(t.ComponentType(t.Package("Swcs"), "Comp", 77), accepts);
    sheet = s;
    m.SetOwner(VSmartPtr<VObject>(s));
    block = AddBlock(m, QStringLiteral("{B}"), QPoint(300, 100));
  }
};

// The label stands on the port's outer side: left of a left port, right of a right one.
bool LabelFacesOutward(const VInterfaceComponent* p) {
  const QRect label = p->Label()->Bounds();
  const int x = p->AttachPoint().x();
  return p->GetLocating() == 0 ? label.left() + label.width() <= x : label.left() >= x;
}

TEST(PortRebuild, TurnedPortTakesTheOtherSidesTemplate) {
  const struct {
    bool bound;
    bool delegation;
    int from;
    int shownAfter;
  } rows[] = {
      {false, false, 0, 19201},  // unbound: the drawing of the same port for the other side
      {false, false, 1, 19210},
      {false, true, 0, 19201},
      {true, false, 0, 19201},   // bound: its design port's template for the new side
      {true, false, 1, 19210},
      {true, true, 0, 19345},    // a delegation port takes its placement's template
  };
  for (const auto& r : rows) {
    RebuildDiagram d;
    VInterfaceComponent* p = r.delegation ? AddDelegationPort(d.m, QStringLiteral("P"), r.from, QPoint(200, 300))
                                          : AddPort(d.m, d.block, QStringLiteral("P"), r.from, 30);
    VInterfaceComponent* partner = AddDelegationPort(d.m, QStringLiteral("Q"), 0, QPoint(900, 400));
    auto* c = AddConnector(d.m, p, partner, QStringLiteral("P_Q_Comp"));
    VSmartPtr<SidedDesignPort> design(new SidedDesignPort(QStringLiteral("P"), r.from));
    // The sheet knows the connector: the refresh keeps it, bound to its design connection.
    VSmartPtr<VObject> designConnection(new KeyedDesignPart(QStringLiteral("P_Q_") + d.m.GetOwner()->GetName()));
    design->connections = {designConnection};
    if (r.bound) VGraphicInterface(p).BindPort(design.Get());
    p->SetLabelText(QStringLiteral("Level"));
    p->UpdateAnnotation(QStringLiteral("E2E"));
    const int height = p->AttachPoint().y();
    const QPoint corner = p->Bounds().topLeft();
    d.m.SetModified(false);

    VGraphicInterface(p).FlipSide();
    const int to = 1 - r.from;
    const auto where = [&] { return testing::Message() << r.bound << r.delegation << r.from; };
    EXPECT_EQ(p->GetLocating(), to) << where();
    EXPECT_EQ(p->GetShownTemplateId(), r.shownAfter) << where();
    EXPECT_EQ(mr::canvas::SymbolTemplatePortSide(p->GetShownTemplateId()), to) << where();
    if (r.bound) {
      EXPECT_EQ(design->GetStoredSide(), to) << where();
      EXPECT_EQ(p->GetTemplateId(), r.shownAfter) << where();
      EXPECT_EQ(VGraphicInterface(p).GetPortClass(), 2) << where();
    }
    // The label text comes along and faces outward, the annotation beside the new side.
    EXPECT_EQ(p->GetLabelText(), r.bound ? QStringLiteral("P text") : QStringLiteral("Level")) << where();
    EXPECT_TRUE(LabelFacesOutward(p)) << where();
    const QRect s = p->Bounds(), a = p->Annotation()->Bounds();
    EXPECT_EQ(a.left(), to == 0 ? s.left() - a.width() + 2 : s.left() + s.width() - 2) << where();
    if (r.delegation) {
      EXPECT_EQ(p->Bounds().topLeft(), corner) << where();
    } else {
      const QRect body = d.block->BodyRect();
      EXPECT_EQ(p->AttachPoint(), QPoint(to == 0 ? body.left() : LayoutRight(body), height)) << where();
      // The label of a right port stays clear of its block.
      if (to == 1) { EXPECT_GE(p->Label()->Bounds().left(), LayoutRight(body)) << where(); }
      EXPECT_TRUE(d.m.IsModified()) << where();
    }
    // The connector is on the new connection port, its route ends there.
    EXPECT_EQ(c->FirstEndPortSymbol(), p) << where();
    EXPECT_EQ(c->SecondEndPortSymbol(), partner) << where();
    EXPECT_EQ(c->Vertices().first(), p->FirstPort()->location) << where();
    if (r.bound) { EXPECT_EQ(VGraphicConnection(c).GetDesignObject().Get(), designConnection.Get()) << where(); }
  }
}

TEST(PortRebuild, FlipOnlyTurnsTopLevelPortsAndStartsLeft) {
  RebuildDiagram d;
  auto* p = new VInterfaceComponent();
  p->CreateFromTemplate(19201);
  p->SetLabelText(QStringLiteral("Never placed"));
  d.m.AppendSymbol(p);
  ASSERT_EQ(p->GetLocating(), -1);
  VGraphicInterface(p).FlipSide();
  EXPECT_EQ(p->GetLocating(), 0);
  EXPECT_EQ(p->GetShownTemplateId(), 19210);

  VInterfaceComponent loose;
  loose.CreateFromTemplate(19201);
  loose.SetPortLocating(1);
  VGraphicInterface(&loose).FlipSide();  // on no diagram: nothing
  EXPECT_EQ(loose.GetLocating(), 1);
  EXPECT_EQ(loose.GetShownTemplateId(), 19201);
}

TEST(PortRebuild, ConnectorsFollowTheSheetsDesignConnections) {
  for (int accepts : {1, 0}) {
    RebuildDiagram d(accepts);
    auto* other = AddBlock(d.m, QStringLiteral("{O}"), QPoint(700, 100));
    auto* p = AddPort(d.m, d.block, QStringLiteral("P"), 1, 20);
    auto* q = AddPort(d.m, other, QStringLiteral("Q"), 0, 20);
    auto* r = AddPort(d.m, other, QStringLiteral("R"), 0, 50);
    auto* s = AddPort(d.m, other, QStringLiteral("S"), 0, 80);
    auto* same = AddConnector(d.m, p, q, QStringLiteral("x"));
    auto* older = AddConnector(d.m, p, r, QStringLiteral("y"));
    auto* stale = AddConnector(d.m, p, s, QStringLiteral("z"));
    auto* olderHandle = new VGraphicConnection(older);
    d.m.GetComponentManager()->Add(VSmartPtr<VIGraphicComponent>(olderHandle));
    VSmartPtr<SidedDesignPort> design(new SidedDesignPort(QStringLiteral("P"), 1));
    VGraphicInterface(p).BindPort(design.Get());
    // Keys are first port, second port and the sheet's block; R_P_Comp is the older form of P_R_Comp.
    const QString owner = d.m.GetOwner()->GetName();
    VSmartPtr<VObject> dq(new KeyedDesignPart(QStringLiteral("P_Q_") + owner));
    VSmartPtr<VObject> dr(new KeyedDesignPart(QStringLiteral("R_P_") + owner));
    VSmartPtr<VObject> unshown(new KeyedDesignPart(QStringLiteral("P_T_") + owner));
    design->connections = {dq, dr, unshown};
    // The stale connector was bound to a design connection that is gone from the port.
    VSmartPtr<VObject> gone(new KeyedDesignPart(QStringLiteral("P_S_") + owner));
    VGraphicConnection(stale).SetDesignObject(gone.Get());
    const std::size_t before = d.m.Children().size();

    VGraphicInterface(p).SyncConnections(&d.m);
    EXPECT_EQ(VGraphicConnection(same).GetDesignObject().Get(), dq.Get()) << accepts;
    EXPECT_EQ(VGraphicConnection(older).GetDesignObject().Get(), dr.Get()) << accepts;
    // The connector without design connection goes when the sheet lets it; else it stays.
    const auto& kids = d.m.Children();
    const bool staleKept = std::find(kids.begin(), kids.end(), stale) != kids.end();
    EXPECT_EQ(staleKept, accepts == 0) << accepts;
    EXPECT_EQ(kids.size(), before - (accepts ? 1 : 0)) << accepts;
    EXPECT_EQ(d.sheet->removed, accepts ? QStringList{QStringLiteral("P_S_") + owner} : QStringList{}) << accepts;
    // The older key form was matched: the connector stayed, it was not made again.
    EXPECT_NE(std::find(kids.begin(), kids.end(), older), kids.end()) << accepts;
  }
}

TEST(PortRebuild, RemovingFromTheDesign) {
  for (int accepts : {1, 0}) {
    RebuildDiagram d(accepts);
    auto* p = AddPort(d.m, d.block, QStringLiteral("P"), 1, 20);
    auto* delegation = AddDelegationPort(d.m, QStringLiteral("D"), 0, QPoint(100, 300));
    VSmartPtr<KeyedDesignPart> designBlock(new KeyedDesignPart(QStringLiteral("{B}"), accepts));
    VGraphicBlock(d.block).SetDesignObject(designBlock.Get());
    VSmartPtr<SidedDesignPort> dp(new SidedDesignPort(QStringLiteral("P"), 1));
    VSmartPtr<SidedDesignPort> dd(new SidedDesignPort(QStringLiteral("D"), 0));
    VGraphicInterface(p).BindPort(dp.Get());
    VGraphicInterface(delegation).BindPort(dd.Get());

    // A block's port leaves through its block's design object, a delegation port through the sheet.
    EXPECT_EQ(VGraphicInterface(p).RemoveFromDesign(&d.m), accepts == 1);
    EXPECT_EQ(designBlock->removed, accepts ? QStringList{QStringLiteral("P")} : QStringList{});
    EXPECT_EQ(p->OwningBlock(), accepts ? nullptr : d.block);
    EXPECT_EQ(VGraphicInterface(p).HasDesignObject(), accepts == 0);
    EXPECT_EQ(VGraphicInterface(delegation).RemoveFromDesign(&d.m), accepts == 1);
    EXPECT_EQ(VGraphicBlock(d.block).RemoveFromDesign(&d.m), accepts == 1);
    const QStringList bySheet{QStringLiteral("D"), QStringLiteral("{B}")};
    EXPECT_EQ(d.sheet->removed, accepts ? bySheet : QStringList{});
    EXPECT_EQ(VGraphicBlock(d.block).HasDesignObject(), accepts == 0);
  }
  // Without owner nothing is asked and the symbol may go.
  EnsureRebuildApp();
  VGraphicModel m;
  auto* b = AddBlock(m, QStringLiteral("{X}"), QPoint(0, 0));
  auto* p = AddPort(m, b, QStringLiteral("P"), 0, 20);
  VSmartPtr<KeyedDesignPart> design(new KeyedDesignPart(QStringLiteral("{X}"), 0));
  VGraphicBlock(b).SetDesignObject(design.Get());
  EXPECT_TRUE(VGraphicBlock(b).RemoveFromDesign(&m));
  EXPECT_TRUE(VGraphicBlock(b).HasDesignObject());
  EXPECT_EQ(b->PortSet().size(), 1u);
  EXPECT_TRUE(VGraphicInterface(p).RemoveFromDesign(nullptr));
}

TEST(PortRebuild, TrackingAndFrontChild) {
  RebuildDiagram d;
  auto* p = AddPort(d.m, d.block, QStringLiteral("P"), 1, 20);
  VGraphicBlock(d.block).SetTracking(0x101);
  EXPECT_TRUE(d.block->Header()->IsTracking());
  EXPECT_TRUE(d.block->Body()->IsTracking());
  EXPECT_FALSE(p->Children().front()->IsTracking());  // the ports keep their look
  VGraphicBlock(d.block).SetTracking(0x100);           // only the low byte counts
  EXPECT_FALSE(d.block->Body()->IsTracking());
  VGraphicInterface(p).SetTracking(1);
  for (auto* c : p->Children()) EXPECT_TRUE(c->IsTracking());
  VGraphicComponent(p).SetTracking(0);  // kind -1: nothing
  EXPECT_TRUE(p->Children().front()->IsTracking());

  // A bound child symbol is drawn last; an unbound one or a flag other than 0 leaves the order.
  mr::canvas::Component* first = d.block->Children().front();
  auto child = CreateGraphicComponentForSymbol(first);
  ASSERT_FALSE(child);  // a plain shape has no role: wrap it as a component without kind
  VGraphicComponent shape(first);
  VGraphicBlock(d.block).BringChildToFront(&shape, 0);
  EXPECT_EQ(d.block->Children().front(), first);
  VSmartPtr<VObject> bound(new KeyedDesignPart(QStringLiteral("shape")));
  shape.SetDesignObject(bound.Get());
  VGraphicBlock(d.block).BringChildToFront(&shape, 1);
  EXPECT_EQ(d.block->Children().front(), first);
  VGraphicBlock(d.block).BringChildToFront(&shape, 0);
  EXPECT_EQ(d.block->Children().back(), first);
  EXPECT_GT(first->zValue(), d.block->Children().front()->zValue());
}

TEST(PortRebuild, BlockRebuiltFromItsTemplateKeepsPlaceSizeAndPorts) {
  RebuildDiagram d;
  auto* p = AddPort(d.m, d.block, QStringLiteral("P"), 1, 20);
  d.block->SetTypeName(QStringLiteral("Type"));
  d.block->Body()->rect = QRect(300, 100, 240, 200);
  d.block->Body()->InvalidateBounds();
  d.block->InvalidateBounds();
  const QRect before = d.block->Bounds();
  const QPoint port = p->AttachPoint();
  VGraphicBlock(d.block).RebuildFromTemplate();  // nothing bound: nothing happens
  EXPECT_EQ(d.block->Body()->rect, QRect(300, 100, 240, 200));

  VSmartPtr<VObject> design(new KeyedDesignPart(QStringLiteral("{B}")));
  VGraphicBlock(d.block).SetDesignObject(design.Get());
  mr::canvas::Component* oldBody = d.block->Body();
  VGraphicBlock(d.block).RebuildFromTemplate();
  EXPECT_NE(d.block->Body(), nullptr);
  EXPECT_NE(d.block->Body(), oldBody);
  EXPECT_EQ(d.block->Bounds(), before);
  EXPECT_EQ(d.block->Header()->text, QStringLiteral("{B} : Type"));
  EXPECT_EQ(d.block->PortSet(), std::vector<VInterfaceComponent*>{p});
  EXPECT_EQ(p->AttachPoint(), port);
}

// A connector stays made of horizontal and vertical segments when the layout brings its far end
// close beside the block's port (their symbols then overlap the routing margins), turning that
// end to the port's side where it stood on the other one, and when the end is turned back.
TEST(PortRebuild, ReroutedConnectorsStayOrthogonal) {
  const struct {
    const char* name;
    int blockSide;  // of the block's port
    int farSide;    // of the delegation port at first
    QPoint far;
  } rows[] = {
      {"end moved", 1, 1, QPoint(900, 400)},
      {"turned left to right", 1, 0, QPoint(900, 400)},
      {"turned right to left", 0, 1, QPoint(20, 400)},
  };
  for (const auto& r : rows) {
    RebuildDiagram d;
    auto* p = AddPort(d.m, d.block, QStringLiteral("P"), r.blockSide, 40);
    auto* far = AddDelegationPort(d.m, QStringLiteral("D"), r.farSide, r.far);
    auto* c = AddConnector(d.m, p, far, QStringLiteral("P_D_Comp"));
    const auto expectOrthogonal = [&](const char* step) {
      const QPolygon v = c->Vertices();
      ASSERT_GE(v.size(), 2) << r.name << step;
      EXPECT_EQ(v.first(), p->FirstPort()->location) << r.name << step;
      EXPECT_EQ(v.last(), far->FirstPort()->location) << r.name << step;
      for (int i = 1; i < v.size(); ++i)
        EXPECT_TRUE(v[i].x() == v[i - 1].x() || v[i].y() == v[i - 1].y())
            << r.name << step << ": segment " << i << " from (" << v[i - 1].x() << "," << v[i - 1].y() << ") to ("
            << v[i].x() << "," << v[i].y() << ")";
    };
    AlignDelegationPorts(p);
    EXPECT_EQ(far->GetLocating(), r.blockSide) << r.name;
    expectOrthogonal("");
    VGraphicInterface(far).FlipSide();
    expectOrthogonal(", turned back");
  }
}

}  // namespace
namespace {

// A delegation port placed right beside its partner is joined by one straight segment, on either
// side; one standing off the partner's line still goes round orthogonally.
TEST(PortRebuild, DelegationBesideItsPartnerGetsTheDirectRoute) {
  for (int side : {0, 1}) {
    RebuildDiagram d;
    auto* p = AddPort(d.m, d.block, QStringLiteral("P"), side, 40);
    auto* far = AddDelegationPort(d.m, QStringLiteral("D"), side, side ? QPoint(900, 400) : QPoint(20, 400));
    auto* c = AddConnector(d.m, p, far, QStringLiteral("P_D_Comp"));
    AlignDelegationPorts(p);
    EXPECT_EQ(c->Vertices(), QPolygon({p->FirstPort()->location, far->FirstPort()->location})) << side;
    far->Translate(0, 7);
    far->RerouteConnections();
    const QPolygon v = c->Vertices();
    EXPECT_GT(v.size(), 2) << side;
    for (int i = 1; i < v.size(); ++i) EXPECT_TRUE(v[i].x() == v[i - 1].x() || v[i].y() == v[i - 1].y()) << side;
  }
}

}  // namespace
