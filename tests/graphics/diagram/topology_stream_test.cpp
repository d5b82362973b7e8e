// Stored diagrams that hold the symbols of network topologies, ECU topologies and sequence views:
// they load with one graphic component per symbol, draw, and are written back byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "graphics/canvas/archive.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/sequence_graphic_model.h"
#include "graphics/diagram/sheet.h"
#include "graphics/diagram/topology_components.h"
#include "graphics/diagram/topology_symbols.h"
#include "platform/objsrv/streams.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/scripted_runner.h"

using namespace mr::canvas;

namespace {

void EnsureTopologyApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

TextShape* Text(const char* name, const char* text, QRect r) {
  auto* t = new TextShape();
  t->SetName(QString::fromLatin1(name));
  t->text = QString::fromLatin1(text);
  t->rect = r;
  t->Properties().Set(prop::kFontFace, QStringLiteral("Arial"));
  t->Properties().Set(prop::kLineColour, std::uint32_t{0x202020});
  return t;
}
LineShape* Line(const char* name, QPolygon points) {
  auto* l = new LineShape();
  l->SetName(QString::fromLatin1(name));
  l->points = std::move(points);
  l->Properties().Set(prop::kLineWidth, std::int32_t{2});
  return l;
}
PortShape* CentrePort(QPoint at) {
  auto* p = new PortShape();
  p->location = at;
  return p;
}
template <class T>
T* Keyed(T* symbol, const char* guid, std::uint32_t value = 0xFFFFFFFFu) {
  VTopologyProperties* set = symbol->EnsureTopologyProperties();
  set->guid = QString::fromLatin1(guid);
  if (VTopologyProperties::FamilyAt(set->FamilyIndex()).hasValue) set->value = value;
  return symbol;
}

// A network topology and an ECU topology on one sheet, as another tool stores them: an ECU on a
// cluster through a node, the cluster's name a text of the diagram, two pins joined by a
// connector, a device and an ECU of the ECU topology.
void FillTopologies(CanvasModel& m) {
  // The model's flags as every stored diagram has them.
  m.SetReadOnly(false);
  m.SetInput(true);
  auto* ecu = Keyed(new VNT_ECUComponent(), "{2F3A9C1E-5B7D-4E21-9A0C-1D2E3F405060}", 1);
  ecu->AppendChild(Text("NT_ECU_Body", "EngineCtrl", QRect(100, 100, 120, 50)));
  ecu->AppendChild(CentrePort(QPoint(160, 125)));
  auto* node = Keyed(new VNT_NodeComponent(), "{9B8A7C6D-5E4F-4321-8765-43210FEDCBA9}", 0);
  node->AppendChild(Line("NT_NodeBindingLine", QPolygon({QPoint(160, 150), QPoint(160, 200)})));
  auto* circle = new ClosedCurveShape();
  circle->SetName(QStringLiteral("NT_NodeCircle"));
  circle->rect = QRect(155, 195, 10, 10);
  node->AppendChild(circle);
  // A part the node does not draw.
  node->AppendChild(Text("NodeLabel", "N1", QRect(170, 160, 30, 20)));
  auto* cluster = Keyed(new VNT_ClusterComponent(), "{0A1B2C3D-4E5F-4607-8819-2A3B4C5D6E7F}");
  cluster->AppendChild(Line("NT_ClusterChannel_A", QPolygon({QPoint(60, 200), QPoint(400, 200)})));
  cluster->AppendChild(Line("NT_ClusterChannel_B", QPolygon({QPoint(60, 210), QPoint(400, 210)})));
  cluster->description = Text("NT_ClusterDescritpion", "Powertrain CAN", QRect(410, 195, 110, 20));
  auto* device = Keyed(new VECUT_DeviceComponent(), "{5D6E7F80-9102-4A3B-8C4D-5E6F70819203}", 2);
  device->AppendChild(Text("ECUT_Device_Text", "Throttle", QRect(600, 100, 90, 30)));
  auto* pinA = Keyed(new VECUT_PinComponent(), "{11111111-2222-4333-8444-555555555555}", 0);
  auto* pinRect = new RectShape();
  pinRect->SetName(QStringLiteral("ECUT_Pin_Rectangle"));
  pinRect->rect = QRect(690, 110, 8, 8);
  pinRect->Properties().Set(prop::kFillColour, std::uint32_t{0x3050A0});
  pinA->AppendChild(pinRect);
  pinA->AppendChild(Text("ECUT_Pin_Text", "P1", QRect(650, 130, 40, 20)));
  PortShape* a = CentrePort(QPoint(694, 114));
  pinA->AppendChild(a);
  auto* topoEcu = Keyed(new VECUT_ECUComponent(), "{66666666-7777-4888-9999-AAAAAAAAAAAA}");
  topoEcu->AppendChild(Text("ECUT_ECU_Text", "BodyCtrl", QRect(800, 100, 100, 60)));
  auto* pinB = Keyed(new VECUT_PinComponent(), "{BBBBBBBB-CCCC-4DDD-8EEE-FFFFFFFFFFFF}", 1);
  auto* pinRectB = new RectShape();
  pinRectB->rect = QRect(792, 110, 8, 8);
  pinB->AppendChild(pinRectB);
  PortShape* b = CentrePort(QPoint(796, 114));
  pinB->AppendChild(b);
  auto* wire = Keyed(new VECUT_PinConnectorComponent(), "{CAFEBABE-0000-4111-8222-333344445555}");
  wire->SetShape(std::make_unique<LinkShape>());
  wire->AttachSource(a);
  wire->AttachTarget(b);
  wire->SetVertices(QPolygon({QPoint(694, 114), QPoint(796, 114)}));
  for (Component* c : std::initializer_list<Component*>{ecu, node, cluster, cluster->description, device, pinA,
                                                        topoEcu, pinB, wire})
    m.AppendSymbol(c);
}

// The kinds the model's components were registered under, one entry per component.
std::map<int, int> KindCounts(VModelComponentManager* registry) {
  std::map<int, int> counts;
  for (const auto& [key, c] : registry->All()) ++counts[c->GetKind()];
  return counts;
}

// Ink drawn inside the rectangle of the model's scene (any pixel that is not white).
int InkIn(CanvasModel& m, QRect r) {
  QImage image(1000, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    m.Scene()->render(&painter, QRectF(0, 0, 1000, 400), QRectF(0, 0, 1000, 400));
  }
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
  return ink;
}

QByteArray SheetBytes(mr::objsrv::IElement* e) {
  QByteArray bytes;
  mr::objsrv::streams::Open(e, QStringLiteral("StructureGraphic"), QStringLiteral("0"), false, &bytes);
  return bytes;
}

TEST(TopologyStream, TopologySymbolsLoadDrawAndStoreBackUnchanged) {
  EnsureTopologyApp();
  mr::objsrv::TestingModel t;
  auto net = t.ComponentType(t.Package("Networks"), "Vehicle", 77);
  VSmartPtr<VObject> sheet(new VSheet(net, QStringLiteral("0"), QStringLiteral("Topology")));
  QByteArray stored;
  {
    VGraphicModel m;
    m.Reset();
    m.SetOwner(sheet);
    FillTopologies(m);
    ASSERT_EQ(m.Save(), 1);
    stored = SheetBytes(net.Get());
  }
  ASSERT_FALSE(stored.isEmpty());
  ScriptedRunner runner;
  VGraphicModel m;
  m.SetOwner(sheet);
  ASSERT_EQ(m.Load(), 1);
  EXPECT_TRUE(runner.boxes.empty());
  ASSERT_EQ(m.Children().size(), 9u);
  // One component per symbol of its kind (the cluster's name is a plain text: none), each under
  // its stored key, with the extent of its named part.
  EXPECT_EQ(KindCounts(m.GetComponentManager()), (std::map<int, int>{{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 1}}));
  auto ecu = m.GetComponentManager()->Find(QStringLiteral("{2F3A9C1E-5B7D-4E21-9A0C-1D2E3F405060}"));
  ASSERT_TRUE(ecu);
  EXPECT_EQ(ecu->GetKind(), 3);
  EXPECT_EQ(ecu->GetBounds(), QRect(100, 100, 120, 50));
  auto* ecuSymbol = static_cast<VNT_ECUComponent*>(ecu->GetSymbol());
  EXPECT_EQ(ecuSymbol->TopologyProperties()->value, 1u);
  auto device = m.GetComponentManager()->Find(QStringLiteral("{5D6E7F80-9102-4A3B-8C4D-5E6F70819203}"));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->GetBounds(), QRect(600, 100, 90, 30));
  // The cluster holds its name, the text the diagram keeps among its symbols.
  auto* cluster = dynamic_cast<VNT_ClusterComponent*>(m.Children()[2]);
  ASSERT_TRUE(cluster);
  EXPECT_EQ(cluster->description, m.Children()[3]);
  // The pin connector still joins the two pins.
  auto* wire = dynamic_cast<VECUT_PinConnectorComponent*>(m.Children()[8]);
  ASSERT_TRUE(wire && wire->Source() && wire->Target());
  EXPECT_EQ(wire->Source()->OwnerSymbol(), m.Children()[5]);
  EXPECT_EQ(wire->Target()->OwnerSymbol(), m.Children()[7]);
  // Drawn where they stand: the ECU's text, the cluster's channels, the connector.
  EXPECT_GT(InkIn(m, QRect(100, 100, 120, 50)), 30);
  EXPECT_GT(InkIn(m, QRect(100, 198, 250, 14)), 300);
  EXPECT_GT(InkIn(m, QRect(710, 113, 70, 3)), 50);
  // Written back, the stream is what was read.
  m.SetModified(true);
  ASSERT_EQ(m.Save(), 1);
  EXPECT_EQ(SheetBytes(net.Get()), stored);
  // Taking the cluster's name out of the diagram leaves the cluster without it.
  ASSERT_TRUE(m.RemoveSymbolAt(3));
  EXPECT_EQ(cluster->description, nullptr);
}

// The schema word stored for a class, found by its name in the stream (the class record is
// word 0xFFFF, word schema, word name length, the name).
qsizetype SchemaOffset(const QByteArray& bytes, const char* className) {
  const qsizetype at = bytes.indexOf(QByteArray(className));
  return at < 4 ? -1 : at - 4;
}

TEST(TopologyStream, StoredSchemasAndReferencesThatTheDiagramDoesNotHold) {
  EnsureTopologyApp();
  mr::objsrv::TestingModel t;
  auto net = t.ComponentType(t.Package("Networks"), "Vehicle", 77);
  VSmartPtr<VObject> sheet(new VSheet(net, QStringLiteral("0"), QStringLiteral("Topology")));
  QByteArray stored;
  {
    VGraphicModel m;
    m.Reset();
    m.SetOwner(sheet);
    FillTopologies(m);
    ASSERT_EQ(m.Save(), 1);
    stored = SheetBytes(net.Get());
  }
  // Symbols and property sets read whatever schema they were stored with; the cluster and the
  // connectors only their own.
  const struct {
    const char* className;
    int schema;
    bool loads;
  } cases[] = {
      {"VNT_ECUComponent", 7, true},           {"VECUT_PinComponent", 1, true},
      {"VNT_ECUProperties", 3, true},          {"VECUT_DeviceProperties", 9, true},
      {"VNT_ClusterComponent", 1, false},      {"VECUT_PinConnectorComponent", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    QByteArray b = stored;
    const qsizetype at = SchemaOffset(b, c.className);
    ASSERT_GT(at, 0);
    b[at] = static_cast<char>(c.schema);
    mr::objsrv::streams::Write(net.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), b);
    ScriptedRunner runner;
    VGraphicModel m;
    m.SetOwner(sheet);
    EXPECT_EQ(m.Load(), c.loads ? 1 : 0);
    EXPECT_EQ(m.Children().size(), c.loads ? 9u : 0u);
    EXPECT_EQ(runner.boxes.size(), c.loads ? 0u : 1u);
  }
  // A cluster whose name is not among the diagram's symbols loads without it.
  {
    VGraphicModel m;
    m.Reset();
    m.SetOwner(sheet);
    FillTopologies(m);
    auto* cluster = static_cast<VNT_ClusterComponent*>(m.Children()[2]);
    Component* name = m.TakeSymbolAt(3);
    ASSERT_TRUE(name);
    EXPECT_EQ(cluster->description, nullptr);
    cluster->description = static_cast<TextShape*>(name);  // held by the cluster only
    ASSERT_EQ(m.Save(), 1);
    cluster->description = nullptr;
    delete name;
  }
  VGraphicModel back;
  back.SetOwner(sheet);
  ASSERT_EQ(back.Load(), 1);
  ASSERT_EQ(back.Children().size(), 8u);
  auto* cluster = dynamic_cast<VNT_ClusterComponent*>(back.Children()[2]);
  ASSERT_TRUE(cluster);
  EXPECT_EQ(cluster->description, nullptr);
}

// Whether each part of the symbol is shown, by name ("name=1" or "name=0"), ports left out.
QStringList ShownParts(const Component* symbol) {
  QStringList out;
  for (const Component* part : symbol->Children())
    if (part->type() != kPortType) out << part->GetName() + (part->isVisible() ? "=1" : "=0");
  return out;
}

// The rules of the kinds hold for symbols read from a diagram: an ECU's box keeps its size
// limits, a node (that belongs to no ECU and channel) refuses every move, a node and a pin draw
// the parts of their kinds only; every member of the property sets has its name and description.
TEST(TopologyStream, LoadedTopologySymbolsKeepTheRulesOfTheirKinds) {
  EnsureTopologyApp();
  mr::objsrv::TestingModel t;
  auto net = t.ComponentType(t.Package("Networks"), "Vehicle", 77);
  VSmartPtr<VObject> sheet(new VSheet(net, QStringLiteral("0"), QStringLiteral("Topology")));
  {
    VGraphicModel m;
    m.Reset();
    m.SetOwner(sheet);
    FillTopologies(m);
    ASSERT_EQ(m.Save(), 1);
  }
  const QByteArray stored = SheetBytes(net.Get());
  VGraphicModel m;
  m.SetOwner(sheet);
  ASSERT_EQ(m.Load(), 1);
  auto* ecu = dynamic_cast<VNT_ECUComponent*>(m.Children()[0]);
  auto* node = dynamic_cast<VNT_NodeComponent*>(m.Children()[1]);
  auto* pin = dynamic_cast<VECUT_PinComponent*>(m.Children()[5]);
  ASSERT_TRUE(ecu && node && pin);

  // Width and height each within 50 and 120, both limits taken.
  const struct {
    QSize proposed, taken;
  } sizes[] = {
      {{30, 200}, {50, 120}}, {{80, 80}, {80, 80}},   {{50, 120}, {50, 120}}, {{49, 121}, {50, 120}},
      {{121, 49}, {120, 50}}, {{0, 0}, {50, 50}},     {{-5, 51}, {50, 51}},
  };
  for (const auto& c : sizes) {
    const QRect r = ecu->SizeFor(QRect(QPoint(100, 100), c.proposed));
    EXPECT_EQ(r, QRect(QPoint(100, 100), c.taken)) << c.proposed.width() << "x" << c.proposed.height();
  }

  const QRect nodeAt = node->Bounds();
  for (QPoint d : {QPoint(10, 0), QPoint(0, 10), QPoint(-3, 7)}) {
    int dx = d.x(), dy = d.y();
    EXPECT_FALSE(node->AdjustMove(dx, dy));
  }
  EXPECT_EQ(node->Bounds(), nodeAt);

  EXPECT_EQ(ShownParts(node), (QStringList{"NT_NodeBindingLine=1", "NT_NodeCircle=1", "NodeLabel=0"}));
  EXPECT_EQ(ShownParts(pin), (QStringList{"ECUT_Pin_Rectangle=1", "ECUT_Pin_Text=0"}));
  EXPECT_EQ(ShownParts(ecu), (QStringList{"NT_ECU_Body=1"}));
  EXPECT_GT(InkIn(m, QRect(690, 110, 8, 8)), 30);     // the pin's rectangle
  EXPECT_EQ(InkIn(m, QRect(650, 130, 40, 20)), 0);    // not its text
  EXPECT_EQ(InkIn(m, QRect(170, 160, 30, 20)), 0);    // nor the node's label
  // A node whose Visible property is false draws nothing.
  node->Properties().Set(prop::kVisible, false);
  node->ShowDrawnParts();
  EXPECT_EQ(ShownParts(node), (QStringList{"NT_NodeBindingLine=0", "NT_NodeCircle=0", "NodeLabel=0"}));
  node->Properties().Remove(prop::kVisible);
  node->ShowDrawnParts();
  // What is shown is not stored.
  m.SetModified(true);
  ASSERT_EQ(m.Save(), 1);
  EXPECT_EQ(SheetBytes(net.Get()), stored);

  // Each member by the id a symbol answers it under; ids beside them name nothing.
  const struct {
    int id;
    const char* name;
    const char* description;
  } members[] = {
      {65937, "Sequence block GUID", "Set/Get GUID of the sequence block"},
      {65938, "Sequence block order index", "Set/Get order index"},
      {66037, "Sequence connection GUID", "Set/Get GUID of the sequence connection"},
      {66137, "Network topology ECU GUID", "Set/Get GUID of the network topology ECU"},
      {66138, "Network topology ECU locating", "Set/Get locating of the network topology ECU"},
      {66157, "Network topology Cluster GUID", "Set/Get GUID of the network topology Cluster"},
      {66177, "Network topology Node GUID", "Set/Get GUID of the network topology Node"},
      {66178, "Network topology Node orientation", "Set/Get orientation of the network topology Node"},
      {66237, "ECU Topology Device GUID", "Set/Get GUID of the ECU topology Device"},
      {66238, "ECU topology Device alignment", "Set/Get alignment of the ECU topology Device"},
      {66257, "ECU Topology Pin GUID", "Set/Get GUID of the ECU topology Pin"},
      {66258, "ECU topology Pin alignment", "Set/Get alignment of the ECU topology Pin"},
      {66277, "ECU Topology PinConnector GUID", "Set/Get GUID of the ECU topology PinConnector"},
      {66297, "ECU Topology ECU GUID", "Set/Get GUID of the ECU topology ECU"},
      {65936, "", ""}, {65939, "", ""}, {66038, "", ""}, {66158, "", ""}, {66278, "", ""}, {66298, "", ""},
  };
  for (const auto& c : members) {
    EXPECT_EQ(VTopologyProperties::MemberName(c.id), QLatin1String(c.name)) << c.id;
    EXPECT_EQ(VTopologyProperties::MemberDescription(c.id), QLatin1String(c.description)) << c.id;
  }
}

// A design object keeping a sequence diagram, as no class of the program does.
class SequenceOwner : public VBlock, public VISequenceContextBlock {
 public:
  QString GetKeyText() const override { return QStringLiteral("Seq"); }
  QString GetDisplayText() const override { return QStringLiteral("Startup sequence"); }
  int ReadDiagramStream(QByteArray*) override { return 0; }
  int WriteDiagramStream(const QByteArray&) override { return 0; }
  int IsDiagramReadOnly() override { return 0; }
  std::int32_t GetStoredGraphicVersion() override { return version; }
  int ReadSequenceGraphic(QByteArray* out) override {
    *out = bytes;
    return bytes.isEmpty() ? 0 : 1;
  }
  int WriteSequenceGraphic(const QByteArray& b) override {
    bytes = b;
    ++writes;
    return 1;
  }
  std::int32_t version = 105;
  QByteArray bytes;
  int writes = 0;
};

VSequenceBlockComponent* SequenceBlock(CanvasModel& m, const char* guid, std::uint32_t order, int x, bool cycle) {
  auto* line = new VDrivingLineComponent();
  line->AppendChild(Text("ComponentName", "Swc", QRect(x, 40, 80, 20)));
  line->AppendChild(Line("DrivingPath", QPolygon({QPoint(x + 40, 60), QPoint(x + 40, 400)})));
  auto* block = Keyed(new VSequenceBlockComponent(), guid, order);
  auto* box = new RectShape();
  box->SetName(QStringLiteral("BorderLine"));
  box->rect = QRect(x + 30, 120, 20, 60);
  box->Properties().Set(prop::kFillColour, std::uint32_t{0xE1EEED});
  block->AppendChild(box);
  // A part the block does not draw.
  block->AppendChild(Text("Caption", "Step", QRect(x + 52, 120, 40, 20)));
  block->AppendChild(CentrePort(QPoint(x + 40, 150)));
  block->drivingLine = line;
  m.AppendSymbol(line);
  if (cycle) {
    auto* time = new VCycleTimeComponent();
    time->AppendChild(Text("CycleTime", "10 ms", QRect(x + 20, 100, 40, 16)));
    block->cycleTime = time;
    m.AppendSymbol(time);
  }
  m.AppendSymbol(block);
  return block;
}

TEST(TopologyStream, SequenceDiagramLoadsDrawsAndStoresBackUnchanged) {
  EnsureTopologyApp();
  VSmartPtr<SequenceOwner> owner(new SequenceOwner);
  {
    VSequenceGraphicModel m;
    m.SetOwner(VSmartPtr<VObject>(owner.Get()));
    m.SetReadOnly(false);
    auto* first = SequenceBlock(m, "{A0000000-0000-4000-8000-000000000001}", 0, 100, true);
    auto* second = SequenceBlock(m, "{A0000000-0000-4000-8000-000000000002}", 1, 300, false);
    auto* message = Keyed(new VSequenceConnectionComponent(), "{B0000000-0000-4000-8000-000000000003}");
    message->SetShape(std::make_unique<LinkShape>());
    message->AttachSource(first->FirstPort());
    message->AttachTarget(second->FirstPort());
    message->SetVertices(QPolygon({QPoint(140, 150), QPoint(340, 150)}));
    m.AppendSymbol(message);
    ASSERT_EQ(m.Save(), 1);
  }
  const QByteArray stored = owner->bytes;
  ASSERT_GE(stored.size(), 4);
  EXPECT_EQ(static_cast<unsigned char>(stored[0]), 105);

  ScriptedRunner runner;
  VSequenceGraphicModel m;
  m.SetOwner(VSmartPtr<VObject>(owner.Get()));
  ASSERT_EQ(m.Load(), 1);
  EXPECT_TRUE(runner.boxes.empty());
  EXPECT_EQ(m.GetLoadState(), 2);
  ASSERT_EQ(m.Children().size(), 6u);
  // One component per block and message; the lifelines and cycle times are parts of their blocks.
  EXPECT_EQ(KindCounts(m.GetComponentManager()), (std::map<int, int>{{0, 2}, {2, 1}}));
  auto block = m.GetComponentManager()->Find(QStringLiteral("{A0000000-0000-4000-8000-000000000002}"));
  ASSERT_TRUE(block);
  EXPECT_EQ(static_cast<VGraphicSequenceBlock*>(block.Get())->GetOrderIndex(), 1);
  auto* first = dynamic_cast<VSequenceBlockComponent*>(m.Children()[2]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->drivingLine, m.Children()[0]);
  EXPECT_EQ(first->cycleTime, m.Children()[1]);
  auto* second = dynamic_cast<VSequenceBlockComponent*>(m.Children()[4]);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->drivingLine, m.Children()[3]);
  EXPECT_EQ(second->cycleTime, nullptr);
  EXPECT_GT(InkIn(m, QRect(130, 120, 20, 60)), 600);  // the first block's box
  EXPECT_GT(InkIn(m, QRect(150, 149, 180, 3)), 100);  // the message between the two
  m.SetModified(true);
  ASSERT_EQ(m.Save(), 1);
  EXPECT_EQ(owner->bytes, stored);

  // The block draws its border line only.
  EXPECT_EQ(ShownParts(first), (QStringList{"BorderLine=1", "Caption=0"}));
  EXPECT_EQ(InkIn(m, QRect(152, 120, 40, 20)), 0);
  // It keeps to its lifeline (60 to 400 at x 140): never sideways, its bottom at most at the
  // line's end and its top at least at its start.
  const QRect box = first->Bounds();
  const struct {
    int dx, dy, movedY;
  } moves[] = {{30, 0, 0}, {0, 10, 10}, {-8, 500, 400 - box.bottom()}, {0, -500, 60 - box.top()},
               {5, 400 - box.bottom(), 400 - box.bottom()}, {0, 60 - box.top(), 60 - box.top()}};
  for (const auto& c : moves) {
    int dx = c.dx, dy = c.dy;
    EXPECT_TRUE(first->AdjustMove(dx, dy));
    EXPECT_EQ(dx, 0) << c.dx << "," << c.dy;
    EXPECT_EQ(dy, c.movedY) << c.dx << "," << c.dy;
  }
  // Its height: the part of the proposed one on the lifeline, at least 50; the width stays.
  EXPECT_EQ(first->SizeFor(QRect(130, 100, 20, 10)), QRect(130, 100, 20, 50));
  EXPECT_EQ(first->SizeFor(QRect(130, 30, 24, 500)), QRect(130, 30, 24, 340));
  EXPECT_EQ(first->SizeFor(QRect(130, 450, 20, 80)), QRect(130, 450, 20, 50));
  // Without a lifeline a block moves and sizes as proposed.
  VSequenceBlockComponent loose;
  int dx = 7, dy = -9;
  EXPECT_TRUE(loose.AdjustMove(dx, dy));
  EXPECT_EQ(QPoint(dx, dy), QPoint(7, -9));
  EXPECT_EQ(loose.SizeFor(QRect(0, 0, 10, 10)), QRect(0, 0, 10, 10));
  // The lifeline moves sideways only, and its block with it.
  auto* line = first->drivingLine;
  ASSERT_TRUE(line);
  EXPECT_EQ(line->OwnerBlock(), first);
  dx = 25, dy = 40;
  EXPECT_TRUE(line->AdjustMove(dx, dy));
  EXPECT_EQ(QPoint(dx, dy), QPoint(25, 0));
  const QRect lineAt = line->Bounds();
  line->Translate(dx, dy);
  EXPECT_EQ(line->Bounds(), lineAt.translated(25, 0));
  EXPECT_EQ(first->Bounds(), box.translated(25, 0));

  // The version decides before anything is read: a newer one is refused and the owner keeps its
  // diagram; 0 (none recorded) and 105 are read.
  const struct {
    std::int32_t version;
    int loaded;
  } versions[] = {{106, 0}, {0, 1}, {105, 1}, {-1, 0}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    owner->version = v.version;
    ScriptedRunner boxes;
    VSequenceGraphicModel again;
    again.SetOwner(VSmartPtr<VObject>(owner.Get()));
    const int writes = owner->writes;
    EXPECT_EQ(again.Load(), v.loaded);
    EXPECT_EQ(again.Children().size(), v.loaded ? 6u : 0u);
    if (!v.loaded) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Cannot load the graphic data.\nThe graphic data of the item "
                                                    "<Startup sequence> are stored with a newer version of the tool."));
    }
    EXPECT_EQ(owner->writes, writes);
    EXPECT_EQ(owner->bytes, stored);
  }
}

}  // namespace
