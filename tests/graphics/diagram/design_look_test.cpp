// The look symbols take from their design objects: a block's stored symbol or template with its
// image and colours, its ports renamed after its short label; a connector's key and line; a
// port's colours, drag outline and label layout; and the migration of older diagrams' keys and
// part names.
#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "graphics/diagram/sheet.h"
#include "graphics/diagram/topology_components.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::canvas::Component;
namespace prop = mr::canvas::prop;

namespace {

// QApplication keeps references to argc and argv for as long as it lives, hence the static
// storage. An application that another test already created is reused, since Qt allows one per
// process; the one created here is left alive until the process ends.
void EnsureLookApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A design block over a component type's sheet, answering the look queries.
class LookBlock : public VSheet {
 public:
  using VSheet::VSheet;
  QString GetKeyText() const override { return QStringLiteral("{L}"); }
  int GetSymbolTemplateId() const override { return 25012; }
  // Code 32 is the colour the tests expect on the header and code 4 the one on the body. Any other
  // code answers white, so a mixed-up code shows up as a wrong colour.
  std::uint32_t GetFillColour(int code) const override { return code == 32 ? 0x112233 : code == 4 ? 0x445566 : 0xFFFFFF; }
  // Hatches use the same codes as the fill colours: the header gets 3, the body the value of the
  // hatch field.
  std::int32_t GetStoredColour(int code) const override { return code == 32 ? 3 : code == 4 ? hatch : 0; }
  int GetImageId() const override { return imageId; }
  // 1 puts the block's image at the header's right, 0 at its left.
  int IsContextBlock() const override { return right; }
  int HasGraphic() const override { return graphic; }
  QString GetShortLabel() const override { return shortLabel; }
  // The fields are public and can be changed, so a test can alter the answers between two builds
  // of one design object. The starting hatch of 7 lies outside the range a body takes over, which
  // the first test relies on.
  int imageId = 19238, right = 1, graphic = 1, hatch = 7;
  QString shortLabel = QStringLiteral("h1");
};

// Members are initialised in the order they are declared, so the application exists before the
// model and its elements. Tests store a block's diagram under the first type; the second has none
// for its "Interface" sheets, so a block over it is built from its template.
struct LookWorkspace {
  bool appReady = (EnsureLookApp(), true);
  TestingModel t;
  ComPtr<IElement> type = t.ComponentType(t.Package("Swcs"), "Heater");
  ComPtr<IElement> bare = t.ComponentType(t.Package("Swcs"), "Bare");
};

// The function returns void because ASSERT_EQ leaves it with a plain return. A failed save
// therefore ends this helper and marks the test as failed, but the calling test runs on. The
// stored block's key {T} differs from the {L} that LookBlock answers.
void StoreBlockWithPorts(const VSmartPtr<VObject>& owner) {
  VGraphicModel m;
  m.SetOwner(owner);
  auto* b = AddBlock(m, QStringLiteral("{T}"), QPoint(40, 40));
  AddPort(m, b, QStringLiteral("In"), 0, 30);
  AddPort(m, b, QStringLiteral("Out"), 1, 60);
  ASSERT_EQ(m.Save(), 1);
}

// The block and its ports put into a diagram of a sheet of the type, saved and read back into
// back; the block read back, or null.
VBlockComponent* StoreAndReadBack(const ComPtr<IElement>& type, VBlockComponent* symbol, VGraphicModel& m,
                                  VGraphicModel& back) {
  // Both models come from the caller because the returned block is a child of back: it stays valid
  // only as long as back does. The owner has to be set before Save, and the ports are appended one
  // by one beside their block.
  m.SetOwner(VSmartPtr<VObject>(new VSheet(type, QStringLiteral("0"), QStringLiteral("Sheet1"))));
  m.AppendSymbol(symbol);
  for (VInterfaceComponent* p : symbol->PortSet()) m.AppendSymbol(p);
  if (m.Save() != 1) return nullptr;
  // Reading uses the very owner that was saved, so Load finds the diagram just written.
  back.SetOwner(m.GetOwner());
  if (back.Load() != 1) return nullptr;
  // The first block found is the right one, as a single block was put into the diagram.
  for (Component* c : back.Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) return b;
  return nullptr;
}

TEST(DesignLook, BlockBuildsWithImageColoursAndLabelledPorts) {
  LookWorkspace w;
  VSmartPtr<VObject> stored(new LookBlock(w.type, QStringLiteral("0"), QStringLiteral("Interface")));
  // The diagram is stored under the design object itself, before any CreateGraphicBlock call, so
  // that the builds below find a stored symbol with two ports instead of falling back to the
  // template.
  StoreBlockWithPorts(stored);
  auto* design = static_cast<LookBlock*>(stored.Get());

  const struct {
    const char* name;
    // 1 stands for a design block with a diagram of its own, -1 for one without. The last row
    // still expects both stored ports; what it loses is the renaming, even though a short label is
    // there.
    int graphic;
    const char* label;
    bool renamed;
  } rows[] = {
      {"own diagram with label", 1, "h1", true},
      {"own diagram without label", 1, "", false},
      {"no diagram of its own", -1, "h1", false},
  };
  for (const auto& r : rows) {
    design->graphic = r.graphic;
    design->shortLabel = QString::fromUtf8(r.label);
    auto block = CreateGraphicBlock(design);
    ASSERT_TRUE(block) << r.name;
    auto* symbol = static_cast<VBlockComponent*>(block->GetSymbol());
    ASSERT_EQ(symbol->PortSet().size(), 2u) << r.name;
    QStringList names;
    for (VInterfaceComponent* p : symbol->PortSet()) names << p->GetName();
    // Sorted, so that the check does not depend on the order of the ports in the block's set.
    names.sort();
    // The new name is the port's name, an underscore and the short label: "In" with "h1" becomes
    // "In_h1". An empty label adds nothing, not even the underscore.
    EXPECT_EQ(names, r.renamed ? QStringList({"In_h1", "Out_h1"}) : QStringList({"In", "Out"})) << r.name;
    // A copy of the list, so that the loop does not walk the block's own set while its ports are
    // being deleted. These symbols were put into no model, which leaves deleting them to the test.
    const std::vector<VInterfaceComponent*> ports = symbol->PortSet();
    for (VInterfaceComponent* p : ports) delete p;
    delete symbol;
  }

  // Image at the header's right (a context block), colours and hatches of header and body.
  design->graphic = 1;
  auto block = CreateGraphicBlock(design);
  auto* symbol = static_cast<VBlockComponent*>(block->GetSymbol());
  auto* image = dynamic_cast<mr::canvas::ImageShape*>(symbol->SubShape(QStringLiteral("BlockImage")));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->imageId, 19238);
  EXPECT_EQ(image->GetName(), QStringLiteral("Image"));
  const QRect h = symbol->HeaderRect();
  // The image is 21 square, 8 below the header's top and 4 short of its right edge. For a header
  // at left 100 and 168 wide, that gives 100 + 168 - 21 - 4 = 243. The sum uses left plus width
  // because QRect::right() is one less than the edge.
  EXPECT_EQ(image->Bounds(), QRect(h.left() + h.width() - 21 - 4, h.top() + 8, 21, 21));
  const auto& header = symbol->Header()->Properties();
  EXPECT_EQ(header.GetUInt(prop::kFillColour), 0x112233u);
  EXPECT_EQ(header.GetInt(prop::kBrushStyle), 2);
  EXPECT_EQ(header.GetInt(prop::kHatchStyle), 3);
  const auto& body = symbol->Body()->Properties();
  EXPECT_EQ(body.GetUInt(prop::kFillColour), 0x445566u);
  // A stored value of 7 still switches the body to brush style 2, as 3 does for the header; it is
  // the hatch style alone that does not take the value over.
  EXPECT_EQ(body.GetInt(prop::kBrushStyle), 2);
  // Has comes first so that a body without any hatch property passes as well as one that kept
  // another style.
  EXPECT_FALSE(body.Has(prop::kHatchStyle) && body.GetInt(prop::kHatchStyle) == 7);  // above 5: kept

  // The image is stored with the block and comes back.
  VGraphicModel m, back;
  // From here on the symbol stands in m, so the test no longer deletes it. It must stay alive for
  // the comparison with the first image's bounds below.
  VBlockComponent* loaded = StoreAndReadBack(w.bare, symbol, m, back);
  ASSERT_TRUE(loaded);
  auto* again = dynamic_cast<mr::canvas::ImageShape*>(loaded->SubShape(QStringLiteral("BlockImage")));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->imageId, 19238);
  EXPECT_EQ(again->Bounds(), image->Bounds());

  // Without a stored diagram the template builds it; image 0 leaves none, at the left otherwise.
  VSmartPtr<VObject> fresh(new LookBlock(w.bare, QStringLiteral("7"), QStringLiteral("Interface")));
  // Set before the build, because the image is decided while the symbol is being built.
  static_cast<LookBlock*>(fresh.Get())->imageId = 0;
  auto plain = CreateGraphicBlock(fresh.Get());
  auto* plainSymbol = static_cast<VBlockComponent*>(plain->GetSymbol());
  EXPECT_TRUE(plainSymbol->PortSet().empty());
  EXPECT_EQ(plainSymbol->SubShape(QStringLiteral("BlockImage")), nullptr);
  static_cast<LookBlock*>(fresh.Get())->imageId = 19239;
  static_cast<LookBlock*>(fresh.Get())->right = 0;
  // The same symbol is built a second time after its design object changed. The build asks the
  // design object again, so the image missing after the first build now appears.
  ASSERT_EQ(plainSymbol->BuildSymbol(), 1);
  const QRect ph = plainSymbol->HeaderRect();
  ASSERT_TRUE(plainSymbol->SubShape(QStringLiteral("BlockImage")));
  // The left image stands 8 right of and 8 below the header's top left corner, the same 8 from the
  // top as on the right side.
  EXPECT_EQ(plainSymbol->SubShape(QStringLiteral("BlockImage"))->Bounds().topLeft(), ph.topLeft() + QPoint(8, 8));
  delete plainSymbol;

  // A block with no design object bound has nothing to build from, which BuildSymbol reports with
  // 0.
  VBlockComponent unbound;
  EXPECT_EQ(unbound.BuildSymbol(), 0);
}

// A block's header text stands beside its image, never over it, with the image on either side
// and after the diagram is read back; the shortened name fits the room the image leaves.
TEST(DesignLook, HeaderTextKeepsClearOfTheImage) {
  LookWorkspace w;
  VSmartPtr<VObject> owner(new LookBlock(w.bare, QStringLiteral("3"), QStringLiteral("Interface")));
  auto* design = static_cast<LookBlock*>(owner.Get());
  // The short name fits beside the image, while the long one puts the shortening to the test. The
  // last row has no image, so the long name is measured against the full header.
  const struct {
    int imageId;
    int right;
    const char* name;
  } rows[] = {
      {19238, 0, "Heater"}, {19238, 0, "SeatHeatingController_FrontLeft"},
      {19238, 1, "Heater"}, {19238, 1, "SeatHeatingController_FrontLeft"},
      {0, 0, "SeatHeatingController_FrontLeft"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + (r.right ? " right" : " left") + (r.imageId ? "" : " no image"));
    design->imageId = r.imageId;
    design->right = r.right;
    auto block = CreateGraphicBlock(design);
    auto* symbol = static_cast<VBlockComponent*>(block->GetSymbol());
    // The name is set after the build, when the image is already in place, so the text has to be
    // fitted to the room that is left.
    symbol->SetHeaderName(QString::fromUtf8(r.name));
    VGraphicModel m, back;
    VBlockComponent* loaded = StoreAndReadBack(w.bare, symbol, m, back);
    ASSERT_TRUE(loaded);
    // The same checks run on the symbol as built and on its copy read from the store; a text area
    // that ignored the image after loading would fail on the second pass.
    for (VBlockComponent* b : {symbol, loaded}) {
      const mr::canvas::TextShape* header = b->Header();
      ASSERT_TRUE(header);
      const QRect text = header->TextRect();
      // header->text is the text as drawn, perhaps shortened, so this measures what appears and
      // not the full name.
      EXPECT_LE(header->TextExtent(header->text), text.width()) << header->text.toStdString();
      Component* image = b->SubShape(QStringLiteral("BlockImage"));
      if (!r.imageId) {
        EXPECT_EQ(image, nullptr);
        // Without an image the text area is the header's rectangle less one margin at either side.
        EXPECT_EQ(text, header->rect.adjusted(header->Margin(), 0, -header->Margin(), 0));
        continue;
      }
      ASSERT_TRUE(image);
      // Beyond not overlapping, the gap is exactly one margin. With an image at left 108, 21 wide,
      // and a margin of 4, say, the text starts at 108 + 21 + 4 = 133.
      EXPECT_FALSE(text.intersects(image->Bounds())) << "text " << text.left() << ".." << text.right();
      // The text keeps its margin from the image as from the header's edge.
      if (r.right) EXPECT_EQ(text.left() + text.width() + header->Margin(), image->Bounds().left());
      else EXPECT_EQ(text.left() - header->Margin(), image->Bounds().left() + image->Bounds().width());
    }
  }
}

// A design connection with a line of its own.
class LookConnection : public VObject {
 public:
  QString GetKeyText() const override { return QStringLiteral("{C}"); }
  QString GetDisplayText() const override { return QStringLiteral("C"); }
  // The connector's key is expected to come from this name, not from the key text {C}; the two
  // differ so that the test can tell which was used.
  QString GetName() const override { return QStringLiteral("P1_P2_Comp"); }
  // Code 0 is the connector's line colour. The field lets the test change the colour while the
  // object stays bound.
  std::uint32_t GetFillColour(int code) const override { return code == 0 ? colour : 0xFFFFFF; }
  std::int32_t GetLineWidth() const override { return 1; }
  std::int32_t GetPenStyle() const override { return 0; }
  std::uint32_t colour = 0x0000FF;
};

TEST(DesignLook, ConnectorTakesKeyAndLineFromItsDesignConnection) {
  EnsureLookApp();
  VGraphicModel m;
  auto* a = AddBlock(m, QStringLiteral("A"), QPoint(100, 100));
  auto* b = AddBlock(m, QStringLiteral("B"), QPoint(500, 100));
  auto* c = AddConnector(m, AddPort(m, a, QStringLiteral("P1"), 1, 20), AddPort(m, b, QStringLiteral("P2"), 0, 20),
                         QStringLiteral("old"));
  // Width 3, pen style 2 and the resize flag 1 all differ from what the design connection gives,
  // so each later check proves that a value was really replaced.
  c->Shape()->props.Set(prop::kLineWidth, std::int32_t{3});
  c->Shape()->props.Set(prop::kPenStyle, std::int32_t{2});
  c->Properties().Set(prop::kCanResize, std::int32_t{1});
  auto handle = CreateGraphicComponentForSymbol(c);
  handle->UpdateSymbol(&m);  // nothing bound: nothing changes
  EXPECT_EQ(c->GetKey(), QStringLiteral("old"));

  VSmartPtr<VObject> design(new LookConnection());
  auto* line = static_cast<LookConnection*>(design.Get());
  // Binding the object does not by itself bring the symbol up to date in this sequence;
  // UpdateSymbol follows and the checks come after both.
  handle->SetDesignObject(design.Get());
  handle->UpdateSymbol(&m);
  EXPECT_EQ(c->GetKey(), QStringLiteral("P1_P2_Comp"));
  EXPECT_EQ(c->Properties().GetInt(prop::kCanResize), 0);
  EXPECT_EQ(c->Shape()->props.GetInt(prop::kLineWidth), 1);
  EXPECT_EQ(c->Shape()->props.GetInt(prop::kPenStyle), 0);
  EXPECT_EQ(c->Shape()->props.GetUInt(prop::kLineColour), 0x0000FFu);

  // While highlighted the design colour waits for the highlight to end.
  c->SetHighlight(1);
  line->colour = 0x00FF00;
  // Null leaves the object bound earlier in use: its new green does reach the line, but only once
  // the highlight is switched off below.
  handle->ApplyDesignObject(nullptr);
  // The highlight's own colour still shows. Had the design colour been written straight to the
  // line, it would be 0x00FF00 already.
  EXPECT_EQ(c->Shape()->props.GetUInt(prop::kLineColour), 0xFF9696u);
  c->SetHighlight(0);
  EXPECT_EQ(c->Shape()->props.GetUInt(prop::kLineColour), 0x00FF00u);
  line->colour = 0x123456;
  // With no highlight on, a refresh brings the changed design colour to the line at once.
  handle->Refresh(&m);
  EXPECT_EQ(c->Shape()->props.GetUInt(prop::kLineColour), 0x123456u);
  // Blocks and ports have no such step.
  auto block = CreateGraphicComponentForSymbol(a);
  // The block is handed the connection's object on purpose. If it took over the name as a
  // connector does, its key would turn from "A" into "P1_P2_Comp".
  block->ApplyDesignObject(design.Get());
  block->UpdateSymbol(&m);
  EXPECT_EQ(a->GetKey(), QStringLiteral("A"));
}

// A design port with colours, a drag outline and, when asked, a label beside it.
class LookPort : public VObject {
 public:
  QString GetKeyText() const override { return QStringLiteral("Speed"); }
  QString GetDisplayText() const override { return QStringLiteral("Speed"); }
  int GetSymbolTemplateId() const override { return 19201; }
  int GetStoredSide() const override { return side; }
  // The colour is made from the code, so each part's colour tells which code was asked for. Code 4
  // gives 0x040000 + 4 = 0x040004. Code 0x400 has a low byte of 0 and gives plain 0x000400.
  std::uint32_t GetFillColour(int code) const override { return 0x010000u * static_cast<std::uint32_t>(code & 0xFF) + code; }
  // The part with code 4 gets hatch 1; the others get 0, which means no hatching.
  std::int32_t GetStoredColour(int code) const override { return code == 4 ? 1 : 0; }
  int GetSubShapeMask() const override { return mask; }
  int HasPortLabel() const override { return portLabel; }
  // The mask adds up 0x800, 0x10, 0x4 and 0x2, one bit for each part of the outline.
  int side = 1, mask = 0x816, portLabel = 0;
};

// A port symbol with a triangle, as older templates drew free ports.
VInterfaceComponent* PortWithTriangle(VGraphicModel& m, QPoint at) {
  auto* p = AddDelegationPort(m, QStringLiteral("T"), 1, at);
  // The triangle has its upright edge on the port's left and its tip 12 to the right, halfway down
  // its height of 12.
  auto* triangle = new mr::canvas::PolygonShape();
  const QRect r = p->Bounds();
  triangle->points = QPolygon({QPoint(r.left(), r.top()), QPoint(r.left() + 12, r.top() + 6), QPoint(r.left(), r.top() + 12)});
  triangle->SetName(QStringLiteral("Triangle"));
  triangle->Properties().Set(prop::kFillColour, std::uint32_t{0x00AA00});
  // Name first, then append, then bind: binding finds parts by their names among the port's
  // children, and SubShapeOfBit(0x400) gives the triangle only after that.
  p->AppendChild(triangle);
  p->BindSubShapes();
  return p;
}

TEST(DesignLook, PortColoursOutlineAndLabels) {
  EnsureLookApp();
  VGraphicModel m;
  VSmartPtr<VObject> design(new LookPort());
  auto* look = static_cast<LookPort*>(design.Get());
  auto port = CreateGraphicPort(design.Get());
  auto* p = static_cast<VInterfaceComponent*>(port->GetSymbol());
  m.AppendSymbol(p);
  // Mask 0x816 (Polygon, Rectangle, LeadingLine, ClosedCurve): the bound ones, in outline order.
  EXPECT_EQ(p->TrackingSubShapes(), (std::vector<Component*>{p->SubShapeOfBit(0x2), p->SubShapeOfBit(0x4), p->LeadingLine()}));
  // 1 replaces the mask's choice by all the port's children, and 0 leaves the outline empty;
  // neither goes back to the mask.
  p->ShowSubShapes(1);
  EXPECT_EQ(p->TrackingSubShapes(), p->Children());
  p->ShowSubShapes(0);
  EXPECT_TRUE(p->TrackingSubShapes().empty());
  const auto& square = p->SubShapeOfBit(0x4)->Properties();
  EXPECT_EQ(square.GetUInt(prop::kFillColour), 0x040004u);
  EXPECT_EQ(square.GetInt(prop::kBrushStyle), 2);
  EXPECT_EQ(square.GetInt(prop::kHatchStyle), 1);
  EXPECT_EQ(p->SubShapeOfBit(0x2)->Properties().GetUInt(prop::kFillColour), 0x020002u);
  // The polygon's stored value is 0, so its brush style stays 0, while the rectangle's 1 above
  // gave brush style 2 with hatch 1.
  EXPECT_EQ(p->SubShapeOfBit(0x2)->Properties().GetInt(prop::kBrushStyle), 0);

  // A triangle lends its colour to its own line, the leading line and the ellipse.
  p->AppendChild([] {
    auto* t = new mr::canvas::PolygonShape();
    t->points = QPolygon({QPoint(0, 0), QPoint(6, 3), QPoint(0, 6)});
    t->SetName(QStringLiteral("Triangle"));
    return t;
  }());
  // The new triangle must be bound before the colours are applied, or the port would not yet know
  // it as its part 0x400 and would have no colour to pass on.
  p->BindSubShapes();
  p->ApplyDesignColours();
  EXPECT_EQ(p->SubShapeOfBit(0x400)->Properties().GetUInt(prop::kFillColour), 0x000400u);
  EXPECT_EQ(p->SubShapeOfBit(0x400)->Properties().GetUInt(prop::kLineColour), 0x000400u);
  EXPECT_EQ(p->LeadingLine()->Properties().GetUInt(prop::kLineColour), 0x000400u);

  // Without "Port snap" a free port's label is laid out only when its design port asks for it.
  const QString longText = QStringLiteral("A rather long label text for a free port standing alone on its diagram");
  // A copy of the rectangle, taken before the text changes, to show that setting the text alone
  // leaves the label where it was.
  const QRect untouched = p->Label()->rect;
  p->SetLabelText(longText);
  EXPECT_EQ(p->Label()->rect, untouched);
  look->portLabel = 1;
  p->SetLabelText(longText);
  EXPECT_EQ(p->Label()->Properties().GetInt(prop::kHorzAlign), 1);
  // The width w may not exceed 300 + w / 3 in whole numbers, which caps it at 450: 450 passes with
  // 300 + 150, while 451 gives 300 + 150 again and fails.
  EXPECT_LE(p->Label()->rect.width(), 300 + p->Label()->rect.width() / 3);
  EXPECT_TRUE(p->Label()->text.endsWith(QStringLiteral("...")));
}

TEST(DesignLook, LabelsStandAgainstATriangle) {
  EnsureLookApp();
  VGraphicModel m;
  auto* p = PortWithTriangle(m, QPoint(400, 300));
  // The same kind of port without a triangle, for the second way of placing a label: against its
  // own old rectangle.
  auto* plain = AddDelegationPort(m, QStringLiteral("Plain"), 1, QPoint(400, 500));
  const struct {
    const char* name;
    bool triangle;
    int placement;
  } rows[] = {{"triangle, side 0", true, 0}, {"triangle, side 2", true, 2}, {"plain, side 0", false, 0}, {"plain, side 2", false, 2}};
  for (const auto& r : rows) {
    VInterfaceComponent* s = r.triangle ? p : plain;
    auto* label = s->Label();
    ASSERT_TRUE(label) << r.name;
    // The text is written straight into the shape, without SetLabelText, so no layout runs before
    // PlaceLabelAt.
    label->text = QStringLiteral("Speed");
    // Taken anew for each row, because the second row of a port starts from the rectangle the
    // first one left behind.
    const QRect before = label->rect;
    // The width the text needs: the line width, a margin at either side and the text itself.
    const int a = label->Properties().GetInt(prop::kLineWidth, 1) + 2 * label->Margin() + label->TextExtent(label->text);
    // The number of letters in "Speed". A plain port's label is widened by a third of it, here 5 /
    // 3 = 1.
    const int n = 5;
    const QRect t = r.triangle ? s->SubShapeOfBit(0x400)->Bounds() : s->Bounds();
    s->PlaceLabelAt(label, r.placement);
    // At a triangle the label overlaps by 6: it starts 6 before the right edge, or ends 6 past the
    // left one. On a plain port, placement 0 holds the label's left edge and 2 its right edge.
    // With an old label at left 400, 60 wide, and a = 50, placement 2 gives left 460 - 1 - 50 =
    // 409 and width 51, ending at 460 again.
    QRect want;
    if (r.triangle)
      want = r.placement == 0 ? QRect(t.left() + t.width() - 6, before.top(), a, t.height() - 2)
                              : QRect(t.left() - a + 6, before.top(), a, t.height() - 2);
    else
      want = r.placement == 0 ? QRect(before.left(), before.top(), a + n / 3, t.height())
                              : QRect(before.left() + before.width() - n / 3 - a, before.top(), a + n / 3, t.height());
    EXPECT_EQ(label->rect, want) << r.name;
  }
}

// An owner of an older diagram: its blocks' and ports' keys then.
class LegacyDesign : public VObject {
 public:
  LegacyDesign(QString name, QString legacy) : name_(std::move(name)), legacy_(std::move(legacy)) {}
  QString GetKeyText() const override { return name_; }
  QString GetDisplayText() const override { return name_; }
  QString GetName() const override { return name_; }
  // The version asked for is ignored: one old key answers for every older diagram.
  QString GetLegacyKey(std::int32_t) const override { return legacy_; }

 private:
  QString name_, legacy_;
};

class LegacyOwner : public VSheet {
 public:
  using VSheet::VSheet;
  int IsModelBacked() override { return backed; }
  // The version comes from a field, so a test can pretend any stored diagram without saving one.
  std::int32_t PeekDiagramVersion() override { return peek; }
  // The list handed in is replaced, not added to.
  void CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) override { *out = ports; }
  std::vector<VSmartPtr<VObject>> ports;
  int backed = 0;
  std::int32_t peek = 0;
};

TEST(DesignLook, OlderDiagramsAreRekeyedAndTheirPartsRenamed) {
  LookWorkspace w;
  VGraphicModel m;
  // The model's smart pointer takes over the owner; the plain pointer is kept to fill in its ports
  // and is good as long as the model holds the owner.
  auto* owner = new LegacyOwner(w.type, QStringLiteral("0"), QStringLiteral("Sheet1"));
  m.SetOwner(VSmartPtr<VObject>(owner));
  owner->ports = {VSmartPtr<VObject>(new LegacyDesign(QStringLiteral("In"), QStringLiteral("old-in"))),
                  VSmartPtr<VObject>(new LegacyDesign(QStringLiteral("Out"), QStringLiteral("old-out"))),
                  VSmartPtr<VObject>(new LegacyDesign(QStringLiteral("A1"), QStringLiteral("A1")))};
  auto* a = AddBlock(m, QStringLiteral("A"), QPoint(100, 100));
  auto* pin = AddDelegationPort(m, QStringLiteral("old-in"), 0, QPoint(20, 200));
  auto* pout = AddDelegationPort(m, QStringLiteral("old-out"), 1, QPoint(900, 200));
  // No design port has this old key, so the port cannot be mapped to a new one, and the connector
  // ending on it is the one expected to go.
  auto* ghost = AddDelegationPort(m, QStringLiteral("old-gone"), 1, QPoint(900, 400));
  AddConnector(m, pin, AddPort(m, a, QStringLiteral("A1"), 0, 20), QStringLiteral("x"));
  AddConnector(m, pout, ghost, QStringLiteral("y"));
  // Old part names of a block and a port.
  a->Header()->SetName(QStringLiteral("Text1"));
  // This name is meant to survive: the header's "Text1" becomes "Name", the body's "Text2" stays.
  a->Body()->SetName(QStringLiteral("Text2"));
  const struct {
    const char* from;
    const char* to;
  } portRows[] = {{"Text3", "Name"}, {"MyText", "Name"}, {"text1", "text1"}, {"Polygon1", "Polygon"},
                  {"LineUp", "Line1"}, {"LineDown", "Line2"}, {"CurveLeft", "Curve1"}, {"Ellipse1", "Ellipse"}};
  std::vector<Component*> parts;
  for (const auto& r : portRows) {
    // All parts are line shapes whatever their names say, so the renaming is shown to go by name
    // and not by shape type. The lower-case "text1" must stay, which shows that case counts.
    auto* part = new mr::canvas::LineShape();
    part->points = QPolygon({QPoint(900, 200), QPoint(901, 200)});
    part->SetName(QString::fromUtf8(r.from));
    pout->AppendChild(part);
    parts.push_back(part);
  }

  VVersionManager* v = m.GetVersionManager();
  // A current diagram runs no migration, and the flag ends cleared.
  for (std::int32_t current : {213, 340}) {
    static_cast<VGraphicVersionManager*>(v)->SetStoredVersion(current);
    EXPECT_FALSE(v->MigrateDiagram(&m)) << current;
    EXPECT_FALSE(GraphicMigrationRunning);
  }
  // The same manager and diagram are used again; nothing has been renamed so far, since both
  // current versions were turned down above.
  static_cast<VGraphicVersionManager*>(v)->SetStoredVersion(92);
  EXPECT_TRUE(v->MigrateDiagram(&m));
  EXPECT_FALSE(GraphicMigrationRunning);
  EXPECT_TRUE(m.FindGraphicComponent(QStringLiteral("In")));
  EXPECT_TRUE(m.FindGraphicComponent(QStringLiteral("Out")));
  EXPECT_FALSE(m.FindGraphicComponent(QStringLiteral("old-in")));
  // The connector whose ports both map keeps its symbol under the new key; the other one goes.
  EXPECT_TRUE(m.GetComponentManager()->Contains(QStringLiteral("In_A1_Heater")));
  // Of the two connectors one is left. The new key of the survivor is put together from its ports'
  // names and the component type's name: In, A1 and Heater.
  EXPECT_EQ(m.GetComponentManager()->Connections().size(), 1u);
  EXPECT_EQ(a->Header()->GetName(), QStringLiteral("Name"));
  EXPECT_EQ(a->Body()->GetName(), QStringLiteral("Text2"));
  // The pointers gathered before the migration are still used here, so the parts must be renamed
  // in place and not replaced.
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->GetName(), QString::fromUtf8(portRows[i].to)) << i;
}

TEST(DesignLook, PlacedBlocksMigrateOnlyFromAStoredOlderDiagram) {
  LookWorkspace w;
  VGraphicModel m;
  m.SetOwner(VSmartPtr<VObject>(new VSheet(w.bare, QStringLiteral("0"), QStringLiteral("Sheet1"))));
  VSmartPtr<VObject> design(new LegacyOwner(w.type, QStringLiteral("0"), QStringLiteral("Interface")));
  auto* owner = static_cast<LegacyOwner*>(design.Get());
  auto* b = AddBlock(m, QStringLiteral("B"), QPoint(100, 100));
  auto* r = new VInterfaceComponent();
  // The name "Line1" is what binds the wedge as part 0x40, so that lookup shows whether a renaming
  // has taken place.
  r->CreateFromTemplate(19199);  // an R port: its wedge is named "Line1"
  r->SetName(QStringLiteral("R"));
  m.AppendSymbol(r);
  b->AddPort(r);
  auto block = CreateGraphicComponentForSymbol(b);
  // The stored version is asked of the design object bound to the block, not of the diagram m,
  // which is why each row sets it there.
  block->SetDesignObject(design.Get());
  VVersionManager* v = m.GetVersionManager();
  // The row that migrates must come last: it renames the wedge, and a row after it would no longer
  // find part 0x40. A version of 0 counts as nothing stored, and 150 is already too new for this
  // step, while 104 is old enough.
  const struct {
    std::int32_t peek;
    bool migrates;
  } rows[] = {{0, false}, {213, false}, {340, false}, {150, false}, {104, true}};
  for (const auto& row : rows) {
    owner->peek = row.peek;
    EXPECT_EQ(v->MigrateBlock(block.Get(), &m), row.migrates) << row.peek;
    EXPECT_FALSE(GraphicMigrationRunning);
    if (!row.migrates) {
      ASSERT_TRUE(r->SubShapeOfBit(0x40)) << row.peek;
      EXPECT_EQ(r->SubShapeOfBit(0x40)->GetName(), QStringLiteral("Line1")) << row.peek;
    }
  }
  EXPECT_EQ(r->SubShapeOfBit(0x40), nullptr);  // renamed by the older rules
  EXPECT_FALSE(v->MigrateBlock(nullptr, &m));
}

}  // namespace

namespace {

// Symbols of sequence views and topologies as stored diagrams hold them: keys in their key
// properties, extents from their named parts, registered in the maps of their kinds.
TEST(TopologyComponents, KeysExtentsAndKinds) {
  EnsureLookApp();
  const struct {
    // The columns are the kind, the property its key is stored under, the expected answer of
    // IsNode, and the part that gives the extent. Null in the last column means that the whole
    // symbol does. Kind 1 is missing because it cannot be created, as checked below.
    int kind;
    int keyProperty;
    int shape;
    const char* boundsPart;
  } rows[] = {
      {0, 65937, 1, nullptr}, {2, 66037, 0, nullptr}, {3, 66137, 1, "NT_ECU_Body"}, {4, 66177, 0, nullptr},
      {5, 66157, 1, nullptr}, {6, 66297, 1, "ECUT_ECU_Text"}, {7, 66237, 1, "ECUT_Device_Text"},
      {8, 66257, 1, nullptr}, {9, 66277, 0, nullptr},
  };
  // Declared before the symbols, so it is destroyed after them. That is why it is cleared by hand
  // at the end, while the symbols its components point to still exist.
  VModelComponentManager registry;
  std::vector<std::unique_ptr<mr::canvas::SymbolComponent>> symbols;
  for (const auto& r : rows) {
    // The symbols are held by pointer because the components keep their addresses: the vector may
    // move its elements as it grows, but the symbols stay put. The reference s itself is good only
    // until the next emplace_back.
    auto& s = symbols.emplace_back(std::make_unique<mr::canvas::SymbolComponent>());
    auto* body = new mr::canvas::RectShape();
    // The small body lies inside the unnamed frame of 100 x 100, so the extent tells which was
    // measured: 30 x 40 for the named part, 100 x 100 for the whole symbol.
    body->rect = QRect(10, 20, 30, 40);
    body->SetName(QString::fromUtf8(r.boundsPart ? r.boundsPart : "Other"));
    s->AppendChild(body);
    auto* frame = new mr::canvas::RectShape();
    frame->rect = QRect(0, 0, 100, 100);
    s->AppendChild(frame);
    s->Properties().Set(r.keyProperty, QStringLiteral("{K%1}").arg(r.kind));
    auto c = CreateTopologyComponent(s.get(), r.kind);
    ASSERT_TRUE(c) << r.kind;
    EXPECT_EQ(c->GetKind(), r.kind);
    EXPECT_EQ(c->GetKey(), QStringLiteral("{K%1}").arg(r.kind));
    EXPECT_EQ(c->IsNode(), r.shape) << r.kind;
    EXPECT_EQ(c->GetBounds(), r.boundsPart ? QRect(10, 20, 30, 40) : QRect(0, 0, 100, 100)) << r.kind;
    ASSERT_TRUE(registry.Add(c));
    const auto& map = registry.GetMap(r.kind);
    ASSERT_TRUE(map.Find(c->GetKey())) << r.kind;
    // The entry must lead back to the very same symbol, not to an equal one.
    EXPECT_EQ(map.Find(c->GetKey())->GetSymbol(), s.get());
  }
  // Kind 1 lies within the range but has no component; -1 and 10 lie just outside it. Each gives
  // null, as does a missing symbol.
  EXPECT_EQ(CreateTopologyComponent(symbols.front().get(), 1), nullptr);
  EXPECT_EQ(CreateTopologyComponent(symbols.front().get(), -1), nullptr);
  EXPECT_EQ(CreateTopologyComponent(symbols.front().get(), 10), nullptr);
  EXPECT_EQ(CreateTopologyComponent(nullptr, 3), nullptr);

  // Without its part an ECU has no extent; a flat cluster is 4 high around its line.
  mr::canvas::SymbolComponent ecu, cluster;
  EXPECT_EQ(CreateTopologyComponent(&ecu, 3)->GetBounds(), QRect());
  auto* line = new mr::canvas::LineShape();
  line->points = QPolygon({QPoint(0, 50), QPoint(200, 50)});
  cluster.AppendChild(line);
  const QRect flat = cluster.Bounds();
  // The widening below applies to flat extents, so the test first makes sure that the line really
  // is one.
  ASSERT_LT(flat.height(), 2);
  // The top moves up by 2 and the bottom down by 2, while left and right stay as they were.
  EXPECT_EQ(CreateTopologyComponent(&cluster, 5)->GetBounds(), flat.adjusted(0, -2, 0, 2));

  auto sequence = CreateTopologyComponent(symbols.front().get(), 0);
  static_cast<VGraphicSequenceBlock*>(sequence.Get())->SetOrderIndex(3);
  EXPECT_EQ(static_cast<VGraphicSequenceBlock*>(sequence.Get())->GetOrderIndex(), 3);
  // Lets go of the components before the symbols are destroyed at the end of the test.
  registry.Clear();
}

}  // namespace

namespace {

TEST(DesignLook, PortSetUpLabelsAndReferences) {
  EnsureLookApp();
  VInterfaceComponent p;
  // An unknown template number is refused with 0, and the same port can still be set up properly
  // afterwards.
  EXPECT_EQ(p.InitPortSymbol(QStringLiteral("N"), QStringLiteral("L"), QStringLiteral("S"), {4711, 0, 1}), 0);
  ASSERT_EQ(p.InitPortSymbol(QStringLiteral("Speed"), QStringLiteral("Vehicle speed"), QStringLiteral("kmh"), {19201, 0, 0x24}), 1);
  EXPECT_EQ(p.GetName(), QStringLiteral("Speed"));
  EXPECT_EQ(p.GetLabelText(), QStringLiteral("Vehicle speed"));
  EXPECT_EQ(p.GetSecondText(), QStringLiteral("kmh"));
  EXPECT_EQ(p.GetTemplateId(), 19201);
  // The mask 0x24 is 0x20 + 0x4: the label and the rectangle, listed in outline order and not in
  // the order of the bits' values in the mask.
  EXPECT_EQ(p.TrackingSubShapes(), (std::vector<Component*>{p.SubShapeOfBit(0x4), p.Label()}));

  EXPECT_EQ(p.SetLabel(-1, QStringLiteral("x")), 0);
  // This port has one label that can be set, at index 0, so 1 is refused just like -1. The second
  // text set up above does not count as a label here.
  EXPECT_EQ(p.SetLabel(1, QStringLiteral("x")), 0);
  EXPECT_EQ(p.SetLabel(0, QStringLiteral("Other")), 1);
  EXPECT_EQ(p.GetLabelText(), QStringLiteral("Other"));
  EXPECT_EQ(p.MoveLabel(1, QPoint(5, 5)), 0);
  ASSERT_EQ(p.MoveLabel(0, QPoint(300, 200)), 1);
  EXPECT_EQ(p.Label()->Bounds().topLeft(), QPoint(300, 200));

  p.storedLeftReference = 40;
  p.storedRightReference = 1000;
  // The stored references count only with their flag set; until then both read as 0, although the
  // values are already there.
  EXPECT_EQ(p.StoredLeftReference(), 0);
  EXPECT_EQ(p.StoredRightDistance(), 0);
  p.storedReferenceFlag = 1;
  EXPECT_EQ(p.StoredLeftReference(), 40);
  // The distance runs from the port's right edge to the stored reference: a port at left 400 and
  // 20 wide would give 1000 - 420 = 580.
  EXPECT_EQ(p.StoredRightDistance(), 1000 - (p.Bounds().left() + p.Bounds().width()));

  VSmartPtr<VObject> design(new LookPort());
  p.SetClient(design.Get());
  // The refresh overwrites the label "Other" set by hand with the design port's text.
  p.RefreshFromDesignPort();
  EXPECT_EQ(p.GetName(), QStringLiteral("Speed"));
  EXPECT_EQ(p.GetLabelText(), QStringLiteral("Speed"));
}

TEST(DesignLook, RegisteredRoutesAndBlockTexts) {
  LookWorkspace w;
  VGraphicModel m;
  auto* a = AddBlock(m, QStringLiteral("A"), QPoint(100, 100));
  auto* b = AddBlock(m, QStringLiteral("B"), QPoint(500, 300));
  auto* c = AddConnector(m, AddPort(m, a, QStringLiteral("P1"), 1, 20), AddPort(m, b, QStringLiteral("P2"), 0, 20),
                         QStringLiteral("P1_P2_X"));
  auto* shape = static_cast<VOrthogonalLinkShape*>(c->Shape());
  // Two points on a slant, which no orthogonal route would give, so finding them in the shape
  // proves that they were handed over.
  const QPolygon kept({QPoint(1, 1), QPoint(2, 2)});
  c->ApplyRegisteredRoute(kept);  // nothing registered under its key
  EXPECT_NE(shape->previous, kept);
  // Registering under the key is what lets the same call as before take effect.
  c->RegisterByKey();
  c->ApplyRegisteredRoute(kept);
  EXPECT_EQ(shape->previous, kept);
  // The registry belongs to the class and outlives this test, so it is emptied to leave no entry
  // for a connector that is about to go.
  VConnectionComponent::ClearRegistry();
  const QPolygon before = c->Vertices();
  b->Translate(0, 40);
  // The test moves the block and then asks for the new route itself; the route must end on the
  // port's new place.
  c->RecomputeRoute();
  EXPECT_NE(c->Vertices(), before);
  EXPECT_EQ(c->Vertices().last(), c->Target()->location);

  VSmartPtr<VObject> design(new LookBlock(w.type, QStringLiteral("0"), QStringLiteral("Interface")));
  a->SetClient(design.Get());
  a->RefreshFromDesignBlock();
  EXPECT_EQ(a->GetKey(), QStringLiteral("{L}"));
  EXPECT_EQ(a->GetHeaderName(), design->GetDisplayText());
  a->SetSubShapesTracking();
  EXPECT_TRUE(a->Header()->IsTracking());
  EXPECT_TRUE(a->Body()->IsTracking());
}

}  // namespace

namespace {

// One class serves as both port and block: the template number given to the constructor decides
// what is built from it, and each symbol asks for the annotation text of its own kind.
class AnnotatedPart : public VObject {
 public:
  AnnotatedPart(QString key, int templateId) : key_(std::move(key)), templateId_(templateId) {}
  QString GetKeyText() const override { return key_; }
  QString GetDisplayText() const override { return key_; }
  int GetSymbolTemplateId() const override { return templateId_; }
  int GetStoredSide() const override { return 1; }
  QString GetAnnotationText() const override { return QStringLiteral("E2E protected"); }
  QString GetBlockAnnotationText() const override { return QStringLiteral("a rather long block annotation"); }

 private:
  QString key_;
  int templateId_;
};

// Annotations come from the design objects, also for symbols bound before they reach a diagram.
TEST(DesignLook, AnnotationsComeFromTheDesignObjects) {
  EnsureLookApp();
  VGraphicModel m;
  VSmartPtr<VObject> port(new AnnotatedPart(QStringLiteral("P"), 19201));
  VSmartPtr<VObject> block(new AnnotatedPart(QStringLiteral("{B}"), 25012));
  auto p = CreateGraphicPort(port.Get());
  auto b = CreateGraphicBlock(block.Get());
  auto* ps = static_cast<VInterfaceComponent*>(p->GetSymbol());
  auto* bs = static_cast<VBlockComponent*>(b->GetSymbol());
  EXPECT_EQ(ps->Annotation(), nullptr);  // on no diagram yet
  // Both symbols were bound to their design objects while on no diagram. Appending them is the
  // step after which their annotations exist.
  m.AppendSymbol(bs);
  m.AppendSymbol(ps);
  ASSERT_TRUE(ps->Annotation());
  EXPECT_EQ(ps->Annotation()->text, QStringLiteral("E2E protected"));
  ASSERT_TRUE(bs->Annotation());
  // The block's annotation is cut to its first 12 characters plus "...", 15 in all, while the
  // port's 13 characters above are kept whole.
  EXPECT_EQ(bs->Annotation()->text, QStringLiteral("a rather lon..."));
  EXPECT_EQ(ps->Annotation()->scene(), m.Scene());
}

}  // namespace
