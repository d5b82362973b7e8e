// Key hashing and key helpers, symbol templates, port symbol properties, connector highlight and
// arrow ends, and the port layout of a block.
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "graphics/canvas/archive.h"
#include "graphics/canvas/symbol_template.h"
#include "graphics/diagram/port_layout.h"

using namespace mr::canvas;

namespace {

// QApplication keeps using argc and argv for as long as it lives, so both are static. The instance
// check lets any test call this repeatedly, and the application is never deleted.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

TEST(GraphicKeys, HashMatchesCheckedValues) {
  const struct {
    QByteArray bytes;
    // The last row's hash needs more than 32 bits, so the expected value must stay 64 bits wide.
    std::uint64_t hash;
  } rows[] = {
      {"", 0xD858D318ull},
      {"abc", 0xD9A3F860ull},
      {"P1_P2_Owner", 0xD696A59Bull},                            // one full group and a partial one
      {"\x80\x81\x82\xff\x01\x02\x03\xfe\x10", 0x7FFFFFF27A4CF03ull},  // high bytes in the 4th and 8th places
  };
  // The key bytes are printed as hex because some rows hold unprintable characters.
  for (const auto& r : rows) EXPECT_EQ(HashGraphicKey(QByteArrayView(r.bytes)), r.hash) << r.bytes.toHex().constData();
  // A null string hashes like an empty byte array.
  EXPECT_EQ(HashGraphicKey(QString()), 0xD858D318ull);
  EXPECT_EQ(HashGraphicKey(QStringLiteral("Bl\u00f6ck_P\u00f6rt")), 0xACA02FE6ull);  // UTF-8 bytes
}

// Keys are fields joined by underscores, and the rows pin the field counts each helper accepts.
// SwapFirstTwoKeyFields needs three fields: "A_B" comes out as "_A_A_B", not unchanged. The
// rotations move the first field past the next two and back, leaving the fourth in place, and
// return the three-field and five-field keys here as they are. A closing parenthesis before the
// opening one yields empty text.
TEST(GraphicKeys, FieldHelpers) {
  const struct {
    QString (*f)(const QString&);
    const char* in;
    const char* out;
  } rows[] = {
      {SwapFirstTwoKeyFields, "A_B_C", "B_A_C"},       {SwapFirstTwoKeyFields, "A_B_C_D", "B_A_C_D"},
      {SwapFirstTwoKeyFields, "A_B", "_A_A_B"},        {SwapFirstTwoKeyFields, "AB", "__AB"},
      {RotateKeyFieldsLeft, "P_Q_R_S", "Q_R_P_S"},     {RotateKeyFieldsRight, "Q_R_P_S", "P_Q_R_S"},
      {RotateKeyFieldsLeft, "P_Q_R", "P_Q_R"},         {RotateKeyFieldsRight, "P_Q_R_S_T", "P_Q_R_S_T"},
      {SwapKeyFieldPairs, "A_B_C_D_E_F", "C_D_A_B_E_F"}, {SwapKeyFieldPairs, "A_B_C_D", "A_B_C_D"},
      {TextBeforeFirstBlank, "Port 1 (x)", "Port"},    {TextBeforeFirstBlank, "Port", ""},
      {TextInParentheses, "Port 1 (x)", "x"},          {TextInParentheses, "a)b(c", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(r.f(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
}

TEST(SymbolTemplates, EveryTemplateIdBuildsItsNamedParts) {
  EnsureApp();
  EXPECT_EQ(SymbolTemplateCount(), 169);
  SymbolComponent unknown;
  // An unknown id must report failure and add no children to the component.
  EXPECT_FALSE(LoadSymbolTemplate(19999, &unknown));
  EXPECT_TRUE(unknown.Children().empty());

  VInterfaceComponent p;
  ASSERT_TRUE(p.CreateFromTemplate(19201));
  const struct {
    const char* name;
    // QRect built from two points includes both corners, so (3, 0) to (14, 11) is 12 wide and 12
    // high.
    QRect bounds;
  } parts[] = {
      {"Rectangle", QRect(QPoint(3, 0), QPoint(14, 11))},
      {"LeadingLine", QRect(QPoint(9, 6), QPoint(19, 6))},
      {"Polygon", QRect(QPoint(19, 0), QPoint(27, 12))},
      {"Name", QRect(QPoint(18, 0), QPoint(133, 11))},
  };
  for (const auto& part : parts) {
    Component* c = p.FindChildByName(QString::fromLatin1(part.name));
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_TRUE(c) << part.name;
    EXPECT_EQ(c->Bounds(), part.bounds) << part.name;
  }
  EXPECT_EQ(SymbolTemplateLabel(19201), QStringLiteral("Right P-Port Prototype"));
  VInterfaceComponent term;
  ASSERT_TRUE(term.CreateFromTemplate(19266));
  ASSERT_TRUE(term.FindChildByName(QStringLiteral("TermLine1")));
  // Equal x values give a vertical line one pixel wide: this one is 9 high, the second stands 2 to
  // its right and is 13 high.
  EXPECT_EQ(term.FindChildByName(QStringLiteral("TermLine1"))->Bounds(), QRect(QPoint(135, 2), QPoint(135, 10)));
  EXPECT_EQ(term.FindChildByName(QStringLiteral("TermLine2"))->Bounds(), QRect(QPoint(137, 0), QPoint(137, 12)));
}

TEST(PortSymbol, PropertiesStoreAndLoadByVersion) {
  VInterfaceProperties p;
  EXPECT_EQ(p.direction, 1);
  EXPECT_EQ(p.snap, 0);
  EXPECT_EQ(p.locating, 0xFFFFFFFFu);
  // Sub-id 3 has id 65739, so ids are 65736 plus the sub-id. 65743 is then sub-id 7, the union of
  // the masks 1, 2 and 4, and the next id is already foreign.
  EXPECT_TRUE(p.OwnsId(65743));
  EXPECT_FALSE(p.OwnsId(65744));
  // All three values differ from the defaults, so a field lost in the round trip makes the
  // comparison fail.
  p.direction = 2, p.snap = 1, p.locating = 1;
  InitDiagramClasses();
  QByteArray bytes;
  {
    Archive out(&bytes);
    out.WriteObject(&p);
  }
  Archive in(bytes);
  // The caller owns the returned object and deletes it below.
  auto* back = in.ReadObjectAs<VInterfaceProperties>();
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == p);
  delete back;
  // A record of version 0 holds only the snap value.
  QByteArray v0;
  {
    Archive out(&v0);
    // Written by hand in the order Serialize reads: a nested record holding the id, then the
    // version 0, then the snap value 1.
    const qsizetype mark = out.BeginRecord(1);
    out.WriteInt32(VInterfaceProperties::kId);
    out.EndRecord(mark);
    out.WriteInt32(0);
    out.WriteInt32(1);
  }
  VInterfaceProperties old;
  Archive oldIn(v0);
  old.Serialize(oldIn);
  EXPECT_EQ(old.snap, 1);
  // Fields that the old record lacks keep the values set at construction.
  EXPECT_EQ(old.direction, 1);
  EXPECT_EQ(old.locating, 0xFFFFFFFFu);
}

TEST(Connector, HighlightRestoresColourAndArrowPoints) {
  EnsureApp();
  VConnectionComponent c;
  c.SetRoutingStyle(0);
  c.Shape()->props.Set(prop::kLineColour, std::uint32_t{0x123456});
  c.SetHighlight(1);
  // The repeated call is deliberate. If it saved the current colour again, it would store the
  // highlight colour, and switching off could no longer bring back 0x123456.
  c.SetHighlight(1);
  EXPECT_EQ(c.Shape()->props.GetUInt(prop::kLineColour), 0xFF9696u);
  c.SetHighlight(0);
  EXPECT_EQ(c.Shape()->props.GetUInt(prop::kLineColour), 0x123456u);
  c.SetRoutingStyle(1);  // the line attributes survive a change of shape
  EXPECT_EQ(c.Shape()->props.GetUInt(prop::kLineColour), 0x123456u);

  VThinArrowEndPoint arrow;
  // The tip is the second point; the wings lie 10 back along the line and 4 to either side.
  EXPECT_EQ(arrow.ArrowPoints(QPoint(0, 100), QPoint(100, 100)), QPolygon({QPoint(90, 104), QPoint(100, 100), QPoint(90, 96)}));
  arrow.width = 7;
  // Half of 7 is 3.5, and 103.5 is rounded up to 104 rather than cut to 103.
  EXPECT_EQ(arrow.ArrowPoints(QPoint(0, 100), QPoint(100, 100))[0], QPoint(90, 104));
  VOrthogonalLinkShape shape;
  shape.vertices = QPolygon({QPoint(0, 0), QPoint(5, 5)});
  // With two vertices the valid indices are 0 and 1. An index on either side of them returns 3 and
  // leaves the polygon untouched.
  EXPECT_EQ(shape.MoveVertex(-1, 1, 1), 3);
  EXPECT_EQ(shape.MoveVertex(2, 1, 1), 3);
  EXPECT_EQ(shape.vertices, QPolygon({QPoint(0, 0), QPoint(5, 5)}));
}

// A block whose port area (body below the header) is 100 high, with three ports on the left.
struct LayoutBlock {
  // The model's scene needs the application object, so it comes first.
  bool appReady = (EnsureApp(), true);
  VGraphicModel m;
  VBlockComponent* b;
  std::vector<VInterfaceComponent*> left;
  LayoutBlock() {
    EnsureApp();
    b = AddBlock(m, QStringLiteral("{B}"), QPoint(0, 0));
    // The header takes 36 of the 136, which leaves the port area of 100.
    b->Body()->rect = QRect(0, 0, 168, 136);
    b->Body()->InvalidateBounds();
    // The ports start only 3 apart, at 5, 8 and 11, so the expected positions can only come from a
    // deployment.
    for (int i = 0; i < 3; ++i) left.push_back(AddPort(m, b, QStringLiteral("P%1").arg(i), 0, 5 + i * 3));
  }
  int Top() const { return b->BodyRect().top(); }
  // Attachment heights measured from the top of the port area, which makes them independent of the
  // header height.
  std::vector<int> Ys() const {
    std::vector<int> ys;
    for (auto* p : left) ys.push_back(p->AttachPoint().y() - Top());
    return ys;
  }
};

TEST(PortLayout, DeployAlongTheSides) {
  {
    LayoutBlock l;
    ASSERT_EQ(l.b->BodyRect().height(), 100);
    DeployPortsProportionally(l.b);
    // Three ports divide the height into four parts: 100 / 4 = 25, and port k lies at k x 25 + 1.
    EXPECT_EQ(l.Ys(), (std::vector<int>{26, 51, 76}));
    EXPECT_EQ(l.left[0]->AttachPoint().x(), l.b->BodyRect().left());  // left ports keep their x
  }
  {
    LayoutBlock l;  // three ports of 12 fit into 100: packed at the port height + 2
    DeployPortsPacked(l.b);
    const int h = l.left[0]->Bounds().height();
    EXPECT_EQ(l.Ys(), (std::vector<int>{h + 2, 2 * (h + 2), 3 * (h + 2)}));
  }
  {
    LayoutBlock l;  // ports that do not fit are spread evenly, without the proportional extra 1
    // 66 less the header of 36 leaves 30, too little for three ports of 12. The step becomes 30 /
    // 4 = 7 in whole numbers.
    l.b->Body()->rect = QRect(0, 0, 168, 66);
    l.b->Body()->InvalidateBounds();
    DeployPortsPacked(l.b);
    EXPECT_EQ(l.Ys(), (std::vector<int>{7, 14, 21}));
  }
  {
    LayoutBlock l;  // a block whose ports and names fit is not scaled
    const QRect before = l.b->Body()->rect;
    FitBlockToPorts(l.b);
    EXPECT_EQ(l.b->Body()->rect, before);
    // The block keeps its size, yet its ports are still deployed proportionally.
    EXPECT_EQ(l.Ys(), (std::vector<int>{26, 51, 76}));
  }
}

}  // namespace

namespace {

// Parts built from one template share their property lists until one of them changes.
TEST(SymbolTemplates, PartsOfOneTemplateShareTheirProperties) {
  VInterfaceComponent a, b;
  ASSERT_TRUE(a.CreateFromTemplate(19210));
  ASSERT_TRUE(b.CreateFromTemplate(19210));
  ASSERT_EQ(a.Children().size(), b.Children().size());
  ASSERT_FALSE(a.Children().empty());
  for (std::size_t i = 0; i < a.Children().size(); ++i)
    EXPECT_EQ(&a.Children()[i]->Properties().Values(), &b.Children()[i]->Properties().Values()) << i;
  mr::canvas::Component* part = a.Children().front();
  // A copy, not a reference, because a reference would later be compared with itself.
  const mr::canvas::PropertyEntries before = b.Children().front()->Properties().Values();
  // Writing must first detach this part from the shared list, otherwise the change would show up
  // in b as well.
  part->Properties().Set(mr::canvas::prop::kFillColour, std::uint32_t{0x123456});
  EXPECT_EQ(part->Properties().GetUInt(mr::canvas::prop::kFillColour), 0x123456u);
  EXPECT_EQ(b.Children().front()->Properties().Values(), before);
  EXPECT_NE(&part->Properties().Values(), &b.Children().front()->Properties().Values());
}

}  // namespace

namespace {

// The port properties by sub-id: their names, typed access, texts and copies by mask.
TEST(PortSymbol, PropertiesAnswerBySubId) {
  struct Case {
    int subId;
    const char* name;
    const char* description;
    bool isUnsigned;
  };
  const Case cases[] = {
      {1, "Port direction", "Returns/sets a value, which determines the direction of the interface.", false},
      {2, "Port snap", "Returns/Sets a value, which determines the snap mode of the port.", false},
      {4, "Port locating", "Returns/Sets the locating of the port", true},
  };
  VInterfaceProperties p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subId);
    EXPECT_EQ(VInterfaceProperties::DescriptorName(c.subId), QString::fromLatin1(c.name));
    EXPECT_EQ(VInterfaceProperties::DescriptorDescription(c.subId), QString::fromLatin1(c.description));
    std::int32_t s = 0;
    std::uint32_t u = 0;
    if (c.isUnsigned) {
      EXPECT_THROW(p.GetSigned(c.subId, &s), VPropertyConversionError);
      EXPECT_TRUE(p.SetUnsigned(c.subId, 1));
      EXPECT_TRUE(p.GetUnsigned(c.subId, &u));
      EXPECT_EQ(u, 1u);
    } else {
      EXPECT_THROW(p.SetUnsigned(c.subId, 1), VPropertyConversionError);
      // 7 is stored as given, without a range check.
      EXPECT_TRUE(p.SetSigned(c.subId, 7));
      EXPECT_TRUE(p.GetSigned(c.subId, &s));
      EXPECT_EQ(s, 7);
    }
    QString text;
    EXPECT_TRUE(p.SetText(c.subId, QStringLiteral("3")));
    EXPECT_TRUE(p.GetText(c.subId, &text));
    EXPECT_EQ(text, QStringLiteral("3"));
    // Text that is not a number is refused and the stored value stays.
    EXPECT_FALSE(p.SetText(c.subId, QStringLiteral("three")));
    EXPECT_TRUE(p.GetText(c.subId, &text));
    EXPECT_EQ(text, QStringLiteral("3"));  // unchanged
  }
  // Sub-id 3 (id 65739) is not registered: not handled, no error.
  std::int32_t s = 0;
  QString text;
  EXPECT_FALSE(p.GetSigned(3, &s));
  EXPECT_FALSE(p.SetUnsigned(3, 1));
  EXPECT_FALSE(p.GetText(3, &text));
  EXPECT_EQ(VInterfaceProperties::DescriptorName(3), QString());
  // A new set's locating as text is the decimal number of "no side".
  VInterfaceProperties fresh;
  EXPECT_TRUE(fresh.GetText(4, &text));
  // The text follows the locale, which may insert group separators, so the expected string is
  // built the same way.
  EXPECT_EQ(text, QLocale().toString(0xFFFFFFFFu));

  VInterfaceProperties other;
  other.direction = 2, other.snap = 1, other.locating = 0;
  // Mask 6 copies snap and locating, and direction keeps its default 1 until mask 1 copies it
  // below.
  fresh.CopyValues(other, 2 | 4);
  EXPECT_EQ(fresh.direction, 1);
  EXPECT_EQ(fresh.snap, 1);
  EXPECT_EQ(fresh.locating, 0u);
  fresh.CopyValues(other, 1);
  EXPECT_TRUE(fresh == other);
}

}  // namespace
