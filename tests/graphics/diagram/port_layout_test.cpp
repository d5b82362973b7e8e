// Port layout of the structure diagrams: arranging ports by their partner blocks, delegation
// alignment, side choice, spreading parallel connectors, and the layout commands on a selection.
#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "graphics/canvas/text_metrics.h"
#include "graphics/diagram/port_layout.h"

namespace {

void EnsureLayoutApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

VGraphicModel::Selection SelectionOf(std::initializer_list<mr::canvas::Component*> symbols) {
  VGraphicModel::Selection s;
  for (auto* c : symbols) s.push_back(CreateGraphicComponentForSymbol(c));
  return s;
}

// Slot of a port of block b: its attachment point lies at header bottom + slot x (h + 2).
int SlotOf(VBlockComponent* b, VInterfaceComponent* p) {
  const int h = p->Bounds().height();
  const int rel = p->AttachPoint().y() - LayoutBottom(b->HeaderRect());
  return rel % (h + 2) == 0 ? rel / (h + 2) : -1000 - rel;
}

// Block B with ports on one side: two to partner A (upper), one to partner C (lower), one to
// three delegation ports, one unconnected, and one to block E, which stands too close to B.
struct PartnerLayout {
  bool appReady = (EnsureLayoutApp(), true);
  VGraphicModel m;
  VBlockComponent *b, *a, *c, *e;
  VInterfaceComponent *a1, *a2, *c1, *d, *u, *e1;
  VInterfaceComponent *pa1, *pa2, *pc1, *pe1;
  std::vector<VInterfaceComponent*> delegations;
  explicit PartnerLayout(int side) {
    const int bx = side == 0 ? 700 : 100;
    const int px = side == 0 ? 100 : 700;
    const int ex = side == 0 ? bx - 168 - 30 : bx + 168 + 30;
    b = AddBlock(m, QStringLiteral("B"), QPoint(bx, 300));
    b->Body()->rect = QRect(bx, 300, 168, 400);
    b->Body()->InvalidateBounds();
    a = AddBlock(m, QStringLiteral("A"), QPoint(px, 100));
    c = AddBlock(m, QStringLiteral("C"), QPoint(px, 500));
    e = AddBlock(m, QStringLiteral("E"), QPoint(ex, 900));
    const int other = 1 - side;
    // Given in an order other than the names': the layout orders by name.
    a2 = AddPort(m, b, QStringLiteral("a2"), side, 10);
    c1 = AddPort(m, b, QStringLiteral("c1"), side, 30);
    a1 = AddPort(m, b, QStringLiteral("a1"), side, 50);
    d = AddPort(m, b, QStringLiteral("d"), side, 70);
    u = AddPort(m, b, QStringLiteral("u"), side, 90);
    e1 = AddPort(m, b, QStringLiteral("e1"), side, 110);
    pa1 = AddPort(m, a, QStringLiteral("pa1"), other, 70);
    pa2 = AddPort(m, a, QStringLiteral("pa2"), side, 20);  // faces away from B until it is aligned
    pc1 = AddPort(m, c, QStringLiteral("pc1"), other, 40);
    pe1 = AddPort(m, e, QStringLiteral("pe1"), other, 40);
    AddConnector(m, pa1, a1, QStringLiteral("pa1_a1_X"));
    AddConnector(m, pa2, a2, QStringLiteral("pa2_a2_X"));
    AddConnector(m, c1, pc1, QStringLiteral("c1_pc1_X"));
    AddConnector(m, pe1, e1, QStringLiteral("pe1_e1_X"));
    const int dx = side == 0 ? 300 : 1200;
    for (int i = 0; i < 3; ++i) {
      delegations.push_back(AddDelegationPort(m, QStringLiteral("D%1").arg(i), side, QPoint(dx, 900 + 40 * i)));
      AddConnector(m, d, delegations.back(), QStringLiteral("d_D%1_X").arg(i));
    }
  }
};

TEST(PortLayoutPartners, AlignAssemblySlotsPerSide) {
  const struct {
    int side;
    int a1, a2, c1, d, u;
  } rows[] = {
      {0, 1, 2, 4, 7, 10},  // left: an empty slot before every partner group
      {1, 1, 2, 3, 6, 9},   // right: groups follow each other
  };
  for (const auto& r : rows) {
    PartnerLayout l(r.side);
    const QPoint e1Before = l.e1->AttachPoint(), pe1Before = l.pe1->AttachPoint();
    ASSERT_TRUE(AlignAssemblyPorts(l.b));
    EXPECT_EQ(SlotOf(l.b, l.a1), r.a1) << r.side;
    EXPECT_EQ(SlotOf(l.b, l.a2), r.a2) << r.side;
    EXPECT_EQ(SlotOf(l.b, l.c1), r.c1) << r.side;
    EXPECT_EQ(SlotOf(l.b, l.d), r.d) << r.side;
    EXPECT_EQ(SlotOf(l.b, l.u), r.u) << r.side;
    // The partners' ports: level order per partner, facing B on their block's edge.
    EXPECT_EQ(SlotOf(l.a, l.pa1), 1) << r.side;
    EXPECT_EQ(SlotOf(l.a, l.pa2), 2) << r.side;
    EXPECT_EQ(SlotOf(l.c, l.pc1), 1) << r.side;
    EXPECT_EQ(l.pa2->GetLocating(), 1 - r.side);
    const QRect area = l.a->BodyRect();
    EXPECT_EQ(l.pa2->AttachPoint().x(), r.side == 0 ? LayoutRight(area) : area.left());
    // The partner standing less than 50 from B is ignored: neither end moves.
    EXPECT_EQ(l.e1->AttachPoint(), e1Before);
    EXPECT_EQ(l.pe1->AttachPoint(), pe1Before);
    // The delegation ports stand 80 outside d, spread around its height, in name order.
    const QPoint dp = l.d->AttachPoint();
    const int h = l.d->Bounds().height();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(l.delegations[i]->AttachPoint().y(), dp.y() - (h + 3) + i * (h + 3)) << r.side << i;
      EXPECT_EQ(l.delegations[i]->GetLocating(), r.side);
    }
    EXPECT_EQ(l.delegations[0]->Bounds().left(), l.delegations[2]->Bounds().left());
    EXPECT_EQ(l.delegations[1]->AttachPoint().x(), dp.x() + (r.side == 0 ? -80 : 80));
  }
}

TEST(PortLayoutPartners, ChoosePortSideFollowsThePartners) {
  EnsureLayoutApp();
  VGraphicModel m;
  auto* left = AddBlock(m, QStringLiteral("L"), QPoint(0, 0));
  auto* mid = AddBlock(m, QStringLiteral("M"), QPoint(400, 0));
  auto* right = AddBlock(m, QStringLiteral("R"), QPoint(800, 0));
  auto* both = AddPort(m, mid, QStringLiteral("both"), 0, 20);
  auto* turn = AddPort(m, mid, QStringLiteral("turn"), 0, 50);
  AddConnector(m, AddPort(m, left, QStringLiteral("l1"), 1, 20), both, QStringLiteral("l1_both_X"));
  AddConnector(m, both, AddPort(m, right, QStringLiteral("r1"), 0, 20), QStringLiteral("both_r1_X"));
  AddConnector(m, turn, AddPort(m, right, QStringLiteral("r2"), 0, 50), QStringLiteral("turn_r2_X"));
  const int y = turn->AttachPoint().y();
  ChoosePortSide(mid, both, false);  // partners on both sides: undecided, unchanged
  EXPECT_EQ(both->GetLocating(), 0);
  ChoosePortSide(mid, turn, false);
  EXPECT_EQ(turn->GetLocating(), 1);
  EXPECT_EQ(turn->AttachPoint(), QPoint(LayoutRight(mid->BodyRect()), y));
}

TEST(PortLayoutPartners, DelegationPortStandsOutsideItsPort) {
  EnsureLayoutApp();
  VGraphicModel m;
  auto* b = AddBlock(m, QStringLiteral("B"), QPoint(400, 100));
  auto* p = AddPort(m, b, QStringLiteral("p"), 0, 30);
  auto* dRight = AddDelegationPort(m, QStringLiteral("D"), 1, QPoint(50, 600));
  AddConnector(m, dRight, p, QStringLiteral("D_p_X"));
  EXPECT_TRUE(IsDelegationPort(dRight));
  EXPECT_FALSE(IsDelegationPort(p));
  EXPECT_EQ(CountConnections(p, 1), 0);
  EXPECT_EQ(CountConnections(p, 0), 1);
  AlignDelegationPorts(dRight);
  EXPECT_EQ(dRight->AttachPoint(), p->AttachPoint() - QPoint(80, 0));
  EXPECT_EQ(dRight->GetLocating(), 0);  // it takes the side of the port it serves
}

TEST(PortLayoutPartners, SpreadKeepsParallelConnectorsApart) {
  EnsureLayoutApp();
  VGraphicModel m;
  auto* a = AddBlock(m, QStringLiteral("A"), QPoint(0, 0));
  auto* b = AddBlock(m, QStringLiteral("B"), QPoint(600, 0));
  // Two connectors going down from A's right edge to B's left edge.
  auto* c1 = AddConnector(m, AddPort(m, a, QStringLiteral("o1"), 1, 10), AddPort(m, b, QStringLiteral("i1"), 0, 60),
                          QStringLiteral("o1_i1_X"));
  auto* c2 = AddConnector(m, AddPort(m, a, QStringLiteral("o2"), 1, 30), AddPort(m, b, QStringLiteral("i2"), 0, 80),
                          QStringLiteral("o2_i2_X"));
  ASSERT_EQ(c1->Vertices().size(), 4);
  ASSERT_EQ(c2->Vertices().size(), 4);
  SpreadConnectorSegments({c1, c2});
  const int h = c1->FirstEndPortSymbol()->Bounds().height();
  const int m1 = (c1->Source()->location.x() + c1->Target()->location.x()) / 2;
  const int m2 = (c2->Source()->location.x() + c2->Target()->location.x()) / 2;
  EXPECT_EQ(c1->Vertices()[1].x(), m1 + h);  // (n/2 - k) x a + m for downward segments
  EXPECT_EQ(c1->Vertices()[2].x(), m1 + h);
  EXPECT_EQ(c2->Vertices()[1].x(), m2);
}

// Ports on the left of one block for the commands on a selection.
struct SelectionLayout {
  bool appReady = (EnsureLayoutApp(), true);
  VGraphicModel m;
  VBlockComponent* b;
  std::vector<VInterfaceComponent*> ports;
  SelectionLayout(std::initializer_list<const char*> names, std::initializer_list<int> dys) {
    b = AddBlock(m, QStringLiteral("B"), QPoint(300, 0));
    b->Body()->rect = QRect(300, 0, 168, 336);
    b->Body()->InvalidateBounds();
    auto dy = dys.begin();
    for (const char* n : names) ports.push_back(AddPort(m, b, QString::fromLatin1(n), 0, *dy++));
    m.SetModified(false);
  }
  std::vector<int> Tops() const {
    std::vector<int> out;
    for (auto* p : ports) out.push_back(p->Bounds().top());
    return out;
  }
  std::vector<int> Ys() const {
    std::vector<int> out;
    for (auto* p : ports) out.push_back(p->AttachPoint().y());
    return out;
  }
};

TEST(PortLayoutCommands, DeploySelectedPorts) {
  {
    SelectionLayout l({"p", "q", "r"}, {10, 40, 97});  // the union is 100 high: 3 x h fits
    const int h = l.ports[0]->Bounds().height();
    const int top = l.Tops()[0];
    ASSERT_EQ(l.ports[2]->Bounds().bottom() + 1 - top, 100);
    l.m.DeploySelectionPacked(SelectionOf({l.ports[0], l.ports[1], l.ports[2]}));
    EXPECT_EQ(l.Tops(), (std::vector<int>{top, top + h + 2, top + 2 * (h + 2)}));
    EXPECT_TRUE(l.m.IsModified());
  }
  {
    SelectionLayout l({"p", "q", "r"}, {10, 20, 27});  // 30 high: spread by 30 / 4
    const int top = l.Tops()[0];
    l.m.DeploySelectedPortsPacked(l.ports);
    EXPECT_EQ(l.Tops(), (std::vector<int>{top, top + 7, top + 14}));
  }
  {
    SelectionLayout l({"p", "q", "r", "s"}, {10, 20, 60, 110});  // first stays, the others by 100 / 3
    const int top = l.Tops()[0];
    l.m.DeploySelectionProportionally(SelectionOf({l.ports[3], l.ports[1], l.ports[0], l.ports[2]}));
    EXPECT_EQ(l.Tops(), (std::vector<int>{top, top + 33, top + 66, top + 99}));
  }
  {
    SelectionLayout l({"p", "q"}, {10, 80});  // two selected ports of a side: nothing moves
    const auto before = l.Tops();
    l.m.DeploySelectionProportionally(SelectionOf({l.ports[0], l.ports[1]}));
    EXPECT_EQ(l.Tops(), before);
  }
  {
    EnsureLayoutApp();  // delegation ports: the same spreading without a block
    VGraphicModel m;
    std::vector<VInterfaceComponent*> d;
    for (int y : {100, 110, 150, 200}) d.push_back(AddDelegationPort(m, QStringLiteral("D%1").arg(y), 1, QPoint(50, y)));
    const int top = d[0]->Bounds().top();
    m.DeploySelectionProportionally(SelectionOf({d[0], d[1], d[2], d[3]}));
    std::vector<int> tops;
    for (auto* p : d) tops.push_back(p->Bounds().top());
    EXPECT_EQ(tops, (std::vector<int>{top, top + 33, top + 66, top + 99}));
    const auto before = tops;
    m.DeploySelectedDelegationPortsProportionally({d[0], d[1]});
    tops.clear();
    for (auto* p : d) tops.push_back(p->Bounds().top());
    EXPECT_EQ(tops, before);
  }
}

TEST(PortLayoutCommands, SortAndGroupTakeTheSideSlots) {
  const struct {
    bool sort;
    int mode;
    std::vector<int> slotOf;  // index into the ascending slots for ports b, A, C
  } rows[] = {
      {true, 1, {2, 0, 1}},   // A, C, b: upper case sorts first
      {true, 0, {0, 2, 1}},   // b, C, A
      {false, 1, {2, 1, 0}},  // connected ports first, the last met on top: C, A, then b
      {false, 0, {0, 1, 2}},
  };
  for (const auto& r : rows) {
    SelectionLayout l({"b", "A", "C"}, {20, 60, 100});
    VGraphicModel& m = l.m;
    auto* other = AddBlock(m, QStringLiteral("O"), QPoint(0, 0));
    AddConnector(m, AddPort(m, other, QStringLiteral("oa"), 1, 20), l.ports[1], QStringLiteral("oa_A_X"));
    AddConnector(m, AddPort(m, other, QStringLiteral("oc"), 1, 40), l.ports[2], QStringLiteral("oc_C_X"));
    const auto slotYs = l.Ys();
    if (r.sort) m.SortPortsByName(SelectionOf({l.b}), r.mode);
    else m.GroupPortsByConnection(SelectionOf({l.b}), r.mode);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.ports[i]->AttachPoint().y(), slotYs[r.slotOf[i]]) << r.sort << r.mode << i;
  }
  {
    SelectionLayout l({"b", "A", "C"}, {20, 60, 100});  // ports without the included flag stay out
    l.ports[0]->SetPortSnap(0);
    const auto before = l.Ys();
    l.m.SortPortsByName(SelectionOf({l.b}), 1);
    EXPECT_EQ(l.Ys(), (std::vector<int>{before[0], before[1], before[2]}));
    l.m.SortPortsByName(SelectionOf({l.ports[0], l.ports[1], l.ports[2]}), 1);  // selected ports all take part
    EXPECT_EQ(l.Ys(), (std::vector<int>{before[2], before[0], before[1]}));
  }
  {
    SelectionLayout l({"b", "A", "C"}, {20, 60, 100});  // a mixed selection arranges nothing
    const auto before = l.Ys();
    l.m.SortPortsByName(SelectionOf({l.b, l.ports[0]}), 1);
    l.m.GroupPortsByConnection(SelectionOf({l.ports[0], l.b}), 1);
    EXPECT_EQ(l.Ys(), before);
    EXPECT_TRUE(l.m.IsModified());
  }
}

TEST(PortLayoutCommands, FlipStopsAtTheFirstNonPort) {
  SelectionLayout l({"p", "q"}, {20, 60});
  l.ports[0]->UpdateAnnotation(QStringLiteral("E2E"));
  l.m.FlipSelection(SelectionOf({l.ports[0], l.b, l.ports[1]}));
  EXPECT_EQ(l.ports[0]->GetLocating(), 1);
  EXPECT_EQ(l.ports[0]->AttachPoint().x(), LayoutRight(l.b->BodyRect()));
  // Its annotation goes to the new side, just outside the symbol's right edge.
  const QRect s = l.ports[0]->Bounds();
  EXPECT_EQ(l.ports[0]->Annotation()->Bounds().left(), s.left() + s.width() - 2);
  EXPECT_EQ(l.ports[1]->GetLocating(), 0);
  // The command stops unfinished, but the port it turned changed the diagram: the refresh of a
  // port on a block marks it modified, so the turn is not lost on close.
  EXPECT_TRUE(l.m.IsModified());
  l.m.SetModified(false);
  l.m.FlipSelection(SelectionOf({l.ports[1]}));
  EXPECT_EQ(l.ports[1]->GetLocating(), 1);
  EXPECT_TRUE(l.m.IsModified());
}

TEST(PortLayoutCommands, FitBlockScalesToItsPorts) {
  SelectionLayout l({"a_rather_long_port_name", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                    {5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  l.b->Body()->rect = QRect(300, 0, 100, 80);  // 44 high below the header, 100 wide
  l.b->Body()->InvalidateBounds();
  const int h = l.ports[0]->Bounds().height();
  FitBlockToPorts(l.b);
  EXPECT_GE(l.b->BodyRect().height() + 1, 10 * h);
  EXPECT_GE(l.b->BodyRect().width(), mr::canvas::PinnedTextWidth(QStringLiteral("a_rather_long_port_name"),
                                                                 mr::canvas::kDefaultFontPixelSize) - 1);
  // Then deployed proportionally over the new area.
  const QRect area = l.b->BodyRect();
  EXPECT_EQ(l.ports[0]->AttachPoint().y(), area.top() + area.height() / 11 + 1);
}

}  // namespace

namespace {

// Align commands on a selection: blocks, ports, an empty selection, and a selection that ends
// at a component of another kind.
TEST(PortLayoutCommands, AlignDispatchBySelection) {
  EnsureLayoutApp();
  struct Scene {
    VGraphicModel m;
    VBlockComponent* b;
    VInterfaceComponent *p, *d;
    Scene() {
      b = AddBlock(m, QStringLiteral("B"), QPoint(400, 100));
      p = AddPort(m, b, QStringLiteral("p"), 0, 30);
      d = AddDelegationPort(m, QStringLiteral("D"), 0, QPoint(50, 600));
      AddConnector(m, d, p, QStringLiteral("D_p_X"));
      m.SetModified(false);
    }
    bool Aligned() const { return d->AttachPoint() == p->AttachPoint() - QPoint(80, 0); }
  };
  const struct {
    int what;  // 0 empty, 1 the block, 2 the port, 3 the delegation port then the block, 4 a connector first
    bool assembly;
    bool aligned, modified;
  } rows[] = {
      {0, false, true, true},  {1, false, true, true},  {2, false, true, true},
      {3, false, true, false}, {4, false, false, true}, {1, true, true, true},
      {2, true, true, true},
  };
  for (const auto& r : rows) {
    Scene s;
    VGraphicModel::Selection sel;
    if (r.what == 1) sel = SelectionOf({s.b});
    if (r.what == 2) sel = SelectionOf({s.p});
    if (r.what == 3) sel = SelectionOf({s.d, s.b});
    if (r.what == 4) sel = SelectionOf({s.m.Children().back(), s.p});
    if (r.assembly) s.m.AlignAssemblyOnSelection(sel);
    else s.m.AlignDelegationOnSelection(sel);
    EXPECT_EQ(s.Aligned(), r.aligned) << r.what << r.assembly;
    EXPECT_EQ(s.m.IsModified(), r.modified) << r.what << r.assembly;
  }
}

}  // namespace
