// Block and port symbols as the user moves and resizes them: snapping onto the block edge, ports
// following a resize, the minimum size, header and annotation texts, and a picture of a laid-out
// diagram.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "diagram_fixture.h"
#include "graphics/diagram/port_layout.h"
#include "tests/util/screenshot.h"

namespace {

void EnsureSymbolApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

struct SymbolDiagram {
  bool appReady = (EnsureSymbolApp(), true);
  VGraphicModel m;
};

TEST(PortSymbolLayout, SnapsOntoItsBlockWhileMoved) {
  SymbolDiagram d;
  auto* b = AddBlock(d.m, QStringLiteral("B"), QPoint(200, 100));
  auto* p = AddPort(d.m, b, QStringLiteral("p"), 0, 30);
  const QRect body = b->BodyRect();
  p->MoveBy(150, 10);  // dragged into the block: back outside its left edge
  EXPECT_EQ(p->LeadingLine()->Bounds().left() + p->LeadingLine()->Bounds().width(), body.left());
  EXPECT_EQ(p->AttachPoint().y(), body.top() + 40);
  p->MoveBy(0, 1000);  // dragged below: kept within the body
  EXPECT_EQ(p->LeadingLine()->Bounds().top() + p->LeadingLine()->Bounds().height(), body.top() + body.height());
  const QPoint before = p->AttachPoint();
  p->SetPortLocating(2);  // another locating does not snap
  p->MoveBy(150, -10);
  p->SetPortLocating(0);
  EXPECT_EQ(p->AttachPoint(), before + QPoint(150, -10));
  p->SetPortSnap(0);  // without snap the move is the user's
  p->MoveBy(-500, 0);
  EXPECT_EQ(p->AttachPoint(), before + QPoint(-350, -10));
}

TEST(PortSymbolLayout, AnnotationsAreShortenedByLength) {
  SymbolDiagram d;
  auto* b = AddBlock(d.m, QStringLiteral("B"), QPoint(200, 100));
  auto* p = AddPort(d.m, b, QStringLiteral("p"), 1, 30);
  const struct {
    bool block;
    const char* text;
    const char* shown;
  } rows[] = {
      {false, "123456789012345", "123456789012345"},
      {false, "1234567890123456", "123456789012..."},
      {true, "123456789012345678901234", "123456789012345678901234"},
      {true, "1234567890123456789012345", "123456789012..."},
  };
  for (const auto& r : rows) {
    if (r.block) b->UpdateAnnotation(QString::fromLatin1(r.text));
    else p->UpdateAnnotation(QString::fromLatin1(r.text));
    auto* a = r.block ? b->Annotation() : p->Annotation();
    ASSERT_TRUE(a) << r.text;
    EXPECT_EQ(a->text, QString::fromLatin1(r.shown));
    EXPECT_EQ(a->Properties().GetUInt(mr::canvas::prop::kFontColour), 0x2D96FFu);
  }
  // The port's annotation stands outside its right edge, the block's centred above it.
  EXPECT_EQ(p->Annotation()->Bounds().left(), p->Bounds().left() + p->Bounds().width() - 2);
  const QRect ab = b->Annotation()->Bounds();
  EXPECT_NEAR(ab.center().x(), b->Bounds().center().x(), 1);
  EXPECT_LT(ab.top(), b->Bounds().top());
  b->Translate(40, 30);  // the annotation follows its block
  EXPECT_EQ(b->Annotation()->Bounds().topLeft(), ab.topLeft() + QPoint(40, 30));
  const QPoint at = p->Annotation()->Bounds().topLeft();
  p->MoveBy(0, 20);  // it follows its port
  EXPECT_EQ(p->Annotation()->Bounds().topLeft(), at + QPoint(0, 20));
  // Drawn on the diagram but no part of it: nothing of it is stored.
  EXPECT_EQ(d.m.IndexOf(p->Annotation()), -1);
  EXPECT_EQ(p->Annotation()->scene(), d.m.Scene());
  const qsizetype n = d.m.Scene()->items().size();
  p->UpdateAnnotation({});
  EXPECT_FALSE(p->Annotation());
  EXPECT_EQ(d.m.Scene()->items().size(), n - 1);
}

TEST(BlockSymbolResize, PortsFollowAlongTheBody) {
  SymbolDiagram d;
  auto* b = AddBlock(d.m, QStringLiteral("B"), QPoint(200, 100));
  auto* left = AddPort(d.m, b, QStringLiteral("l"), 0, 40);
  auto* right = AddPort(d.m, b, QStringLiteral("r"), 1, 80);
  const QSize size = left->Bounds().size();
  const QRect header = b->HeaderRect();
  b->RememberPositions();
  const QPointF bottomAnchor(200, header.top());  // resized from the bottom edge: the top stays
  b->ResizeWithPorts(1.0, 2.0, bottomAnchor);
  EXPECT_EQ(b->Bounds().top(), 100);
  EXPECT_EQ(left->Bounds().size(), size);
  EXPECT_EQ(left->AttachPoint().x(), b->BodyRect().left());
  EXPECT_GT(left->AttachPoint().y(), header.top() + header.height() + 40);
  // Every step starts from the remembered geometry: two steps give what the last one gives alone.
  b->ResizeWithPorts(1.0, 1.5, bottomAnchor);
  const QRect afterTwo = b->Bounds();
  const QPoint rightAfterTwo = right->AttachPoint();
  b->ResizeWithPorts(1.0, 1.5, bottomAnchor);
  EXPECT_EQ(b->Bounds(), afterTwo);
  EXPECT_EQ(right->AttachPoint(), rightAfterTwo);
  // Shrunk from the header's top edge (the bottom stays): no port goes above the header.
  b->RememberPositions();
  const QRect now = b->Bounds();
  b->ResizeWithPorts(1.0, 0.3, QPointF(now.left(), now.top() + now.height()));
  const QRect h2 = b->HeaderRect();
  EXPECT_GE(left->AttachPoint().y(), h2.top() + h2.height());
  EXPECT_GE(right->AttachPoint().y(), h2.top() + h2.height());
}

TEST(BlockSymbolResize, MinimumSizeAndNeutralFactors) {
  SymbolDiagram d;
  auto* b = AddBlock(d.m, QStringLiteral("B"), QPoint(200, 100));
  const QRect before = b->Bounds();
  b->RememberPositions();
  b->ScaleAbout(1.0, 1.0, QPointF(200, 100));
  EXPECT_EQ(b->Bounds(), before);
  EXPECT_EQ(VBlockComponent::HandleAt(QRect(0, 0, 100, 50), QPoint(100, 50)), 4);
  EXPECT_EQ(VBlockComponent::HandleAt(QRect(0, 0, 100, 50), QPoint(0, 25)), 7);
  EXPECT_EQ(VBlockComponent::HandleAt(QRect(0, 0, 100, 50), QPoint(50, 25)), 8);
  EXPECT_EQ(VBlockComponent::HandleAt(QRect(0, 0, 100, 50), QPoint(3, 3)), 0);

  b->EnableEditAttributes();  // attribute 46: never below 100 x 55
  EXPECT_EQ(b->SizeOfRect(QRect(0, 0, 40, 20)).size(), QSize(100, 55));
  EXPECT_EQ(b->SizeOfRect(QRect(0, 0, 300, 200)).size(), QSize(300, 200));
  double sx = 0.1, sy = 0.1;
  EXPECT_EQ(b->ValidateScale(sx, sy, QPointF(200, 100)), 1);
  EXPECT_NEAR(sx * before.width(), 100, 1);
  EXPECT_NEAR(sy * before.height(), 55, 1);
  // Proportional only (45 without 46): a too narrow body widens and the height follows.
  b->Properties().Set(mr::canvas::prop::kKeepAspect, std::int32_t{0});
  EXPECT_EQ(b->SizeOfRect(QRect(0, 0, 50, 100)).size(), QSize(100, 200));
  EXPECT_EQ(b->SizeOfRect(QRect(0, 0, 200, 50)).size(), QSize(220, 55));
}

TEST(BlockSymbol, HeaderShortensTheNameNotTheType) {
  SymbolDiagram d;
  auto* b = AddBlock(d.m, QStringLiteral("B"), QPoint(0, 0));
  b->SetTypeName(QStringLiteral("Type"));
  b->SetHeaderName(QStringLiteral("Short"));
  EXPECT_EQ(b->Header()->text, QStringLiteral("Short : Type"));
  b->SetHeaderName(QStringLiteral("A_rather_long_component_prototype_name"));
  EXPECT_TRUE(b->Header()->text.endsWith(QStringLiteral("... : Type"))) << b->Header()->text.toStdString();
  b->RememberPositions();
  b->ScaleAbout(3.0, 1.0, QPointF(0, 0));  // wider: the whole name shows again
  EXPECT_EQ(b->Header()->text, QStringLiteral("A_rather_long_component_prototype_name : Type"));
  EXPECT_EQ(b->SubShape(QStringLiteral("BlockHeader")), b->Header());
  EXPECT_EQ(b->SubShape(QStringLiteral("BlockBody")), b->Body());
  EXPECT_EQ(b->SubShape(QStringLiteral("Name")), nullptr);
}

TEST(PortSymbolLayout, LabelsAreShortenedAndSizedToTheirText) {
  SymbolDiagram d;
  const struct {
    int side;
    int labelWidth;  // 0: the template's
    const char* text;
    const char* shown;
  } rows[] = {
      {1, 0, "Speed", "Speed"},
      {0, 0, "Speed", "Speed"},
      {1, 60, "SpeedSignalOfTheLeftFrontWheel", "Spee..."},
      {0, 14, "AB", "..."},
  };
  for (const auto& r : rows) {
    auto* p = new VInterfaceComponent();
    p->CreateFromTemplate(r.side == 0 ? 19210 : 19201);
    p->SetPortLocating(static_cast<std::uint32_t>(r.side));
    p->SetPortSnap(1);
    d.m.AppendSymbol(p);
    mr::canvas::TextShape* label = p->Label();
    ASSERT_TRUE(label);
    if (r.labelWidth) label->rect.setWidth(r.labelWidth);
    const QRect before = label->rect;
    p->SetLabelText(QString::fromLatin1(r.text));
    EXPECT_EQ(label->text, QString::fromLatin1(r.shown)) << r.text;
    EXPECT_EQ(p->GetLabelText(), QString::fromLatin1(r.text));
    // Sized to the shown text, next to the port square: the label of a right port (outside, right
    // of the square) keeps its left edge, the one of a left port its right edge.
    const int a = 1 + 2 * label->Margin() + label->TextExtent(label->text);
    EXPECT_EQ(label->rect.width(), a + static_cast<int>(label->text.size()) / 3) << r.text;
    if (r.side == 1) EXPECT_EQ(label->rect.left(), before.left()) << r.text;
    else EXPECT_EQ(label->rect.left() + label->rect.width(), before.left() + before.width()) << r.text;
  }
}

TEST(BlockSymbol, ColoursPortsAndConnectorsAsOneGroup) {
  SymbolDiagram d;
  auto* a = AddBlock(d.m, QStringLiteral("A"), QPoint(0, 0));
  auto* b = AddBlock(d.m, QStringLiteral("B"), QPoint(400, 0));
  auto* out = AddPort(d.m, a, QStringLiteral("out"), 1, 20);
  auto* in = AddPort(d.m, b, QStringLiteral("in"), 0, 60);
  auto* spare = AddPort(d.m, a, QStringLiteral("spare"), 0, 40);
  auto* c = AddConnector(d.m, out, in, QStringLiteral("out_in_X"));
  a->ApplyColours(0x00FF00u, 3, 0x0000FFu, 0);
  EXPECT_EQ(a->Header()->Properties().GetUInt(mr::canvas::prop::kFillColour), 0x00FF00u);
  EXPECT_EQ(a->Header()->Properties().GetInt(mr::canvas::prop::kBrushStyle), 2);
  EXPECT_EQ(a->Header()->Properties().GetInt(mr::canvas::prop::kHatchStyle), 3);
  EXPECT_EQ(a->Body()->Properties().GetInt(mr::canvas::prop::kBrushStyle), 0);
  a->ApplyColours(0x00FF00u, 7, 0x0000FFu, 0);  // an unknown hatch keeps the hatch style
  EXPECT_EQ(a->Header()->Properties().GetInt(mr::canvas::prop::kHatchStyle), 3);

  EXPECT_EQ(a->ConnectionsOfBlock(), std::vector<VConnectionComponent*>{c});
  std::vector<mr::canvas::Component*> group{spare};
  a->CollectPortsAndConnections(&group);
  EXPECT_EQ(group, (std::vector<mr::canvas::Component*>{spare, out, c}));
  std::vector<mr::canvas::Component*> tracked;
  EXPECT_EQ(a->GatherResizeTracking(&tracked), 2);
  EXPECT_EQ(a->portRangeTop, std::min(out->AttachPoint().y(), spare->AttachPoint().y()));
  EXPECT_EQ(a->portRangeBottom, std::max(out->AttachPoint().y(), spare->AttachPoint().y()));

  std::vector<mr::canvas::Component*> moved{out};
  EXPECT_EQ(a->GatherMoveTracking(&moved), 1);
  a->Properties().Set(mr::canvas::prop::kCanMove, std::int32_t{0});
  int dx = 5, dy = 7;
  EXPECT_EQ(a->ValidateMove(dx, dy), 1);
  EXPECT_EQ(QPoint(dx, dy), QPoint(0, 0));
  EXPECT_EQ(a->GatherMoveTracking(&moved), 0);

  const std::size_t before = d.m.Children().size();
  a->RemovePorts();
  EXPECT_TRUE(a->PortSet().empty());
  EXPECT_EQ(d.m.Children().size(), before - 2);
  EXPECT_EQ(b->PortSet().size(), 1u);
}

// Two blocks with ports aligned by their partners, a delegation port, and connectors: rendered to
// a picture under MR_SCREENSHOT_DIR for a look by eye.
TEST(BlockSymbol, LaidOutDiagramPicture) {
  SymbolDiagram d;
  auto* a = AddBlock(d.m, QStringLiteral("SeatHeating"), QPoint(80, 80));
  auto* b = AddBlock(d.m, QStringLiteral("SeatControl"), QPoint(520, 140));
  a->SetTypeName(QStringLiteral("HeatingType"));
  a->SetHeaderName(QStringLiteral("SeatHeating"));
  std::vector<std::pair<VInterfaceComponent*, VInterfaceComponent*>> pairs;
  const char* names[] = {"Level", "Temperature", "Status"};
  for (int i = 0; i < 3; ++i)
    pairs.emplace_back(AddPort(d.m, a, QString::fromLatin1(names[i]), 1, 10 + 25 * i),
                       AddPort(d.m, b, QStringLiteral("%1In").arg(QString::fromLatin1(names[i])), 0, 70 - 20 * i));
  for (auto& [out, in] : pairs) AddConnector(d.m, out, in, out->GetName() + QStringLiteral("_") + in->GetName() + QStringLiteral("_Top"));
  auto* unconnected = AddPort(d.m, b, QStringLiteral("Spare"), 0, 5);
  auto* outer = AddDelegationPort(d.m, QStringLiteral("Power"), 0, QPoint(900, 400));
  auto* power = AddPort(d.m, b, QStringLiteral("PowerIn"), 1, 40);
  AddConnector(d.m, power, outer, QStringLiteral("PowerIn_Power_Top"));
  b->UpdateAnnotation(QStringLiteral("ASIL B"));
  ASSERT_TRUE(AlignAssemblyPorts(b));
  // Connected ports face their partners level with them.
  for (auto& [out, in] : pairs) EXPECT_EQ(out->AttachPoint().y() - LayoutBottom(a->HeaderRect()),
                                          in->AttachPoint().y() - LayoutBottom(b->HeaderRect()));
  EXPECT_GT(unconnected->AttachPoint().y(), pairs[0].second->AttachPoint().y());
  EXPECT_EQ(outer->AttachPoint(), power->AttachPoint() + QPoint(80, 0));

  QImage picture(1100, 600, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    d.m.Scene()->render(&painter, QRectF(0, 0, 1100, 600), QRectF(0, 0, 1100, 600));
  }
  EXPECT_NE(picture.pixel(a->BodyRect().center()), 0u);
  KeepScreenshot(picture, QStringLiteral("laid_out_blocks"));
}

}  // namespace

// The cut of a text to a width: the longest prefix that fits, three characters fewer and "...".
// Every width from nothing to the whole text's, against the rule taken one character at a time.
TEST(PortSymbolLayout, TextCutToEveryWidthKeepsTheLongestFittingPrefix) {
  SymbolDiagram d;
  auto* p = new VInterfaceComponent();
  p->CreateFromTemplate(19201);
  d.m.AppendSymbol(p);
  const mr::canvas::TextShape& shape = *p->Label();
  const int frame = shape.Properties().GetInt(mr::canvas::prop::kLineWidth, 1) + 2 * shape.Margin();
  const auto byCharacter = [&](const QString& text, int available) {
    if (available <= 0 || frame + shape.TextExtent(text) <= available) return text;
    QString t = text;
    while (!t.isEmpty() && frame + shape.TextExtent(t) > available) t.chop(1);
    t.chop(std::min<qsizetype>(3, t.size()));
    return t + QStringLiteral("...");
  };
  for (const QString& text : {QStringLiteral("RpDoorState"), QStringLiteral("Wi MMMM iii \u00e4\u00f6\u00fc 12"),
                              QStringLiteral("A"), QString()}) {
    const int whole = frame + shape.TextExtent(text);
    for (int available = -1; available <= whole + 1; ++available)
      EXPECT_EQ(ShortenToWidth(text, available, shape), byCharacter(text, available))
          << text.toStdString() << " in " << available;
  }
  const struct {
    const char* text;
    int available;
    const char* shown;
  } rows[] = {
      {"Speed", frame, "..."},             // room for the frame only
      {"Speed", 1, "..."},                 // not even for the frame
      {"Speed", 0, "Speed"},               // no width given: nothing is cut
      {"Speed", -5, "Speed"},
      {"SpeedSignal", frame + 1000, "SpeedSignal"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(ShortenToWidth(QString::fromLatin1(r.text), r.available, shape), QString::fromLatin1(r.shown))
        << r.text << " " << r.available;
  // A long name keeps what fits of it: the cut of a 200,000-character name is as short as that
  // of a 20-character one.
  const QString longName(200000, u'W');
  const int room = frame + shape.TextExtent(QStringLiteral("WWWWWWWWWW"));
  EXPECT_EQ(ShortenToWidth(longName, room, shape), QStringLiteral("WWWWWWW..."));
  EXPECT_EQ(ShortenToWidth(longName.left(20), room, shape), QStringLiteral("WWWWWWW..."));
}

// A block laid out anew takes the width its labels and its name need, shrinking the template's
// 168 x 132 as well as growing it: the widest label of each side (both in their halves when
// both sides have labels, 20 from the edge and the middle), the name beside nothing, never below
// 100 x 55, and no text counting for more than 400.
TEST(BlockSymbol, ANewBlockIsSizedByItsPortLabels) {
  SymbolDiagram d;
  const QString longText(2000, u'W');
  const struct {
    QString name;
    QString left, right;
    int width;  // 0: computed from the labels below
  } rows[] = {
      {"A", {}, QStringLiteral("Out"), 100},                     // short texts: the minimum
      {"A", QStringLiteral("RpLightModeRequest"), {}, 0},        // one side: edge + label
      {"A", QStringLiteral("In"), QStringLiteral("PpLightModeState"), 0},  // both: twice the wider
      {"A_prototype_with_a_rather_long_name", QStringLiteral("In"), {}, 0},  // the name
      {"A", longText, {}, 20 + 400},                             // a label counts for at most 400
      {"A", longText, longText, 2 * (20 + 400)},
      {longText, QStringLiteral("In"), {}, 0},                   // so does the name
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name.left(40).toStdString() + " " + r.left.left(20).toStdString() + " " + r.right.left(20).toStdString());
    auto* b = AddBlock(d.m, r.name, QPoint(100, 100));
    ASSERT_EQ(b->Bounds().size(), QSize(168, 132));
    std::vector<VInterfaceComponent*> ports;
    if (!r.left.isEmpty()) ports.push_back(AddPort(d.m, b, r.left, 0, 30));
    if (!r.right.isEmpty()) ports.push_back(AddPort(d.m, b, r.right, 1, 30));
    int widest[2] = {0, 0};
    for (VInterfaceComponent* p : ports) {
      const mr::canvas::TextShape* l = p->Label();
      const int frame = l->Properties().GetInt(mr::canvas::prop::kLineWidth, 1) + 2 * l->Margin();
      const int w = frame + l->TextExtent(p->GetLabelText()) + int(p->GetLabelText().size()) / 3;
      widest[p->GetLocating()] = std::min(400, w);
    }
    const mr::canvas::TextShape* h = b->Header();
    const int name = std::min(400, h->Properties().GetInt(mr::canvas::prop::kLineWidth, 1) + 2 * h->Margin() +
                                       h->TextExtent(b->GetHeaderName())) +
                     h->clearLeft + h->clearRight;
    const int labels = widest[0] && widest[1] ? 2 * (20 + std::max(widest[0], widest[1]))
                                              : 20 + std::max(widest[0], widest[1]);
    const int expected = r.width ? r.width : std::max({100, labels, name});
    SizeBlockToPortLabels(b);
    EXPECT_EQ(b->Bounds().width(), expected);
    EXPECT_GE(b->Bounds().height(), 55);
    EXPECT_LT(b->Bounds().height(), 132);
    // Its ports stay on its edges.
    for (VInterfaceComponent* p : ports)
      EXPECT_EQ(p->AttachPoint().x(), p->GetLocating() == 0 ? b->BodyRect().left() : b->BodyRect().left() + b->BodyRect().width());
  }
}
