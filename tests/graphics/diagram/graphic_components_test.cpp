// Graphic components on a sheet of a real workspace: the registry by key and kind, the factory,
// connections (keys from their ports, reversing, the upgrade steps), the version managers and the
// port and block queries of the handles.
#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "graphics/diagram/common_graphic_model.h"
#include "graphics/diagram/sheet.h"
#include "platform/objsrv/streams.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/scripted_runner.h"
#include "util/message_box_codes.h"

using namespace mr::objsrv;
using mr::canvas::Component;

namespace {

void EnsureComponentsApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A design object to bind: its name and the first bytes of its own stored diagram.
class BoundObject : public VBlock {
 public:
  BoundObject(QString name, std::int32_t version = 0, int modelBacked = 1)
      : name_(std::move(name)), version_(version), modelBacked_(modelBacked) {}
  QString GetKeyText() const override { return name_; }
  QString GetDisplayText() const override { return name_; }
  std::int32_t PeekDiagramVersion() override {
    ++peeks;
    return version_;
  }
  int ReadDiagramStream(QByteArray* out) override {
    out->clear();
    if (!version_) return 0;
    for (int i = 0; i < 4; ++i) out->append(static_cast<char>((version_ >> (8 * i)) & 0xFF));
    return 1;
  }
  int WriteDiagramStream(const QByteArray&) override { return 0; }
  int IsDiagramReadOnly() override { return 0; }
  int IsModelBacked() override { return modelBacked_; }
  int HasStoredInterfaceDiagram() override { return version_ ? 1 : -1; }
  void GetDesignBlocks(std::vector<VSmartPtr<VBlock>>* out) override { *out = children; }
  std::vector<VSmartPtr<VBlock>> children;
  int peeks = 0;

 private:
  QString name_;
  std::int32_t version_;
  int modelBacked_;
};

// The diagram of sheet 0 of the composition Comp: blocks A and B, ports P1 on A and P2 on B.
struct CompDiagram {
  bool appReady = (EnsureComponentsApp(), true);
  TestingModel t;
  ComPtr<IElement> comp;
  VGraphicModel m;
  VBlockComponent* a = nullptr;
  VBlockComponent* b = nullptr;
  VInterfaceComponent* p1 = nullptr;
  VInterfaceComponent* p2 = nullptr;
  CompDiagram() {
    comp = t.ComponentType(t.Package("Swcs"), "Comp", 77);
    m.SetOwner(VSmartPtr<VObject>(new VSheet(comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
    a = AddBlock(m, QStringLiteral("{A}"), QPoint(100, 100));
    b = AddBlock(m, QStringLiteral("{B}"), QPoint(500, 100));
    p1 = AddPort(m, a, QStringLiteral("P1"), 1, 20);
    p2 = AddPort(m, b, QStringLiteral("P2"), 0, 20);
  }
  VModelComponentManager& R() { return *m.GetComponentManager(); }
};

VSmartPtr<VIGraphicComponent> Wrap(Component* c) { return CreateGraphicComponentForSymbol(c); }

class WideBlock : public VBlockComponent {};

TEST(GraphicRegistry, KeysKindsAndFreePorts) {
  CompDiagram d;
  auto& r = d.R();
  EXPECT_EQ(r.Blocks().size(), 2u);
  EXPECT_EQ(r.Ports().size(), 2u);
  EXPECT_EQ(r.GetSingleBlock(), nullptr);  // two blocks
  // The kind maps hold handles of their own on the same symbol.
  EXPECT_NE(r.Blocks().Find(QStringLiteral("{A}")).Get(), r.Find(QStringLiteral("{A}")).Get());
  EXPECT_EQ(r.Blocks().Find(QStringLiteral("{A}"))->GetSymbol(), d.a);

  // A second component under a taken key changes nothing.
  auto* twin = new VBlockComponent();
  twin->SetKey(QStringLiteral("{A}"));
  auto twinHandle = Wrap(twin);
  EXPECT_FALSE(r.Add(twinHandle));
  EXPECT_EQ(r.Find(QStringLiteral("{A}"))->GetSymbol(), d.a);
  EXPECT_EQ(r.Blocks().Find(QStringLiteral("{A}"))->GetSymbol(), d.a);
  delete twin;

  // Empty keys: refused with AddWithKey, taken once by Add.
  auto* nameless = new VBlockComponent();
  auto namelessHandle = Wrap(nameless);
  EXPECT_FALSE(r.AddWithKey(QString(), namelessHandle));
  EXPECT_TRUE(r.Add(namelessHandle));
  EXPECT_TRUE(r.Contains(QString()));
  EXPECT_TRUE(r.RemoveByKey(QString()));
  EXPECT_FALSE(r.RemoveByKey(QString()));
  delete nameless;

  // AddAll stops after the first one inserted.
  auto* x = new VBlockComponent();
  x->SetKey(QStringLiteral("{X}"));
  auto* y = new VBlockComponent();
  y->SetKey(QStringLiteral("{Y}"));
  EXPECT_TRUE(r.AddAll({Wrap(x), Wrap(y)}));
  EXPECT_TRUE(r.Contains(QStringLiteral("{X}")));
  EXPECT_FALSE(r.Contains(QStringLiteral("{Y}")));
  EXPECT_TRUE(r.RemoveAll({QStringLiteral("{none}"), QStringLiteral("{X}"), QStringLiteral("{A}")}));
  EXPECT_TRUE(r.Contains(QStringLiteral("{A}")));
  delete x;
  delete y;

  // A port on the diagram without block is free; RemoveByKey takes it out of both maps.
  auto* loose = new VInterfaceComponent();
  loose->CreateFromTemplate(19210);
  loose->SetName(QStringLiteral("Free"));
  d.m.AppendSymbol(loose);
  EXPECT_TRUE(r.FreeInterfaces().Contains(QStringLiteral("Free")));
  EXPECT_TRUE(r.Ports().Contains(QStringLiteral("Free")));
  EXPECT_TRUE(r.RemoveByKey(QStringLiteral("Free")));
  EXPECT_FALSE(r.FreeInterfaces().Contains(QStringLiteral("Free")));
  EXPECT_FALSE(r.Ports().Contains(QStringLiteral("Free")));
  // A loaded port reads its block before it is registered: it is no free port.
  d.R().Clear();
  EXPECT_TRUE(r.Add(Wrap(d.p1)));
  EXPECT_FALSE(r.FreeInterfaces().Contains(QStringLiteral("P1")));

  // GetMap: kinds 0-9 their maps, anything else all; the base registry has one map.
  EXPECT_EQ(&r.GetMap(42), &r.All());
  EXPECT_EQ(&r.GetMap(1), &r.Ports());
  VComponentManager plain;
  EXPECT_EQ(&plain.GetMap(0), &plain.GetMap(7));
  VGraphicComponentMap blocks;
  d.R().Clear();
  d.R().Add(Wrap(d.a));
  d.R().CopyBlocks(&blocks);
  EXPECT_EQ(blocks.size(), 1u);
  EXPECT_EQ(d.R().GetSingleBlock()->GetSymbol(), d.a);
}

TEST(GraphicRegistry, FactoryByClass) {
  EnsureComponentsApp();
  EXPECT_EQ(CreateGraphicComponentForSymbol(nullptr), nullptr);
  mr::canvas::TextShape text;
  EXPECT_EQ(CreateGraphicComponentForSymbol(&text), nullptr);
  EXPECT_EQ(CreateGraphicInterfaceIfInterface(&text), nullptr);
  WideBlock wide;
  auto h = CreateGraphicComponentForSymbol(&wide);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->GetKind(), 0);
  EXPECT_TRUE(dynamic_cast<VGraphicBlock*>(h.Get()));
  VConnectionComponent link;
  EXPECT_EQ(CreateGraphicConnectionIfConnection(&link)->GetKind(), 2);
  EXPECT_EQ(CreateGraphicBlockIfBlock(&link), nullptr);
  VGraphicComponent none(&wide);
  EXPECT_EQ(none.GetKind(), -1);
  EXPECT_EQ(none.GetSymbol(), nullptr);
  EXPECT_EQ(none.GetSymbolComponent(), &wide);
}

TEST(GraphicConnection, KeysFromPortsReverseAndRegistration) {
  CompDiagram d;
  VConnectionComponent* c = AddConnector(d.m, d.p1, d.p2, QStringLiteral("old"));
  VGraphicConnection gc(c);
  EXPECT_EQ(gc.GetKey(), QStringLiteral("P1_P2_Comp"));
  EXPECT_EQ(gc.GetStoredKey(), QStringLiteral("P1_P2_Comp"));

  const QPolygon before = c->Vertices();
  gc.ReverseConnection();
  EXPECT_EQ(gc.GetKey(), QStringLiteral("P2_P1_Comp"));
  QPolygon reversed = before;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(c->Vertices(), reversed);
  EXPECT_EQ(c->FirstEndPortSymbol(), d.p2);

  // The entry made under the old key is found through the stored key.
  auto& r = d.R();
  r.Clear();
  c->SetKey(QStringLiteral("Legacy"));
  c->DetachTarget();
  EXPECT_TRUE(r.Add(Wrap(c)));
  EXPECT_TRUE(r.Contains(QStringLiteral("Legacy")));
  // One end free: the stored key stays, also after the other port got a new name.
  d.p2->SetName(QStringLiteral("P9"));
  EXPECT_EQ(gc.GetKey(), QStringLiteral("Legacy"));
  c->AttachTarget(d.p1->KitPort());
  EXPECT_TRUE(r.Remove(&gc));  // the current key P9_P1_Comp is not registered; the stored one is
  EXPECT_FALSE(r.Contains(QStringLiteral("Legacy")));

  // CountConnections: assembly connections reach a port of a block; missing ends are ignored.
  VGraphicInterface port(d.p1);
  EXPECT_EQ(port.CountConnections(1), 1);
  EXPECT_EQ(port.CountConnections(0), 0);
  c->DetachSource();
  EXPECT_EQ(port.CountConnections(1), 0);
}

TEST(GraphicConnection, UpgradeStepsByStoredVersion) {
  CompDiagram d;
  d.m.SetCanvasSize(QSize(400, 300));
  struct Case {
    std::int32_t version;
    bool kitShape;
    bool becomesProgramShape;
    bool clamped;
    QString key;
  };
  const Case cases[] = {
      {92, true, true, true, QStringLiteral("Design")},
      {98, false, false, true, QStringLiteral("Design")},
      {102, false, false, true, QStringLiteral("old")},
      {102, true, false, false, QStringLiteral("old")},  // only the program's shape is clamped
      {210, true, false, false, QStringLiteral("old")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    auto* c = new VConnectionComponent();
    c->SetKey(QStringLiteral("old"));
    d.m.AppendSymbol(c);
    if (k.kitShape) {
      auto kit = std::make_unique<mr::canvas::OrthogonalLinkShape>();
      c->SetShape(std::move(kit));
    } else {
      c->SetShape(std::make_unique<VOrthogonalLinkShape>());
    }
    const QPolygon path({QPoint(-10, 500), QPoint(200, 500), QPoint(200, 100)});
    c->SetVertices(path);
    VGraphicConnection gc(c);
    gc.SetDesignObject(new BoundObject(QStringLiteral("Design")));
    gc.Migrate(k.version);
    EXPECT_EQ(dynamic_cast<VOrthogonalLinkShape*>(c->Shape()) != nullptr, k.becomesProgramShape || !k.kitShape);
    if (k.clamped) EXPECT_EQ(c->Vertices().first(), QPoint(0, 300));
    else EXPECT_EQ(c->Vertices(), path);
    EXPECT_EQ(c->GetKey(), k.key);
    d.m.RemoveSymbolAt(static_cast<std::size_t>(d.m.IndexOf(c)));
  }
}

TEST(GraphicComponent, DesignObjectsLiveOnTheSymbol) {
  CompDiagram d;
  VSmartPtr<VObject> design(new BoundObject(QStringLiteral("A")));
  VGraphicBlock one(d.a), two(d.a);
  one.SetDesignObject(design.Get());
  EXPECT_EQ(two.GetDesignObject(), design);
  EXPECT_EQ(design->GetCount(), 2);  // ours and the symbol's
  two.SetDesignObject(design.Get());
  EXPECT_EQ(design->GetCount(), 2);
  EXPECT_EQ(two.GetDisplayText(), QStringLiteral("A"));
  one.ClearDesignObject();
  EXPECT_FALSE(two.HasDesignObject());
  EXPECT_EQ(design->GetCount(), 1);

  // Port queries: side, class and included flag from the port's property set.
  VInterfaceComponent bare;
  VGraphicInterface port(&bare);
  EXPECT_EQ(port.GetPortSide(), -1);
  EXPECT_EQ(port.GetPortClass(), 1);
  EXPECT_EQ(port.GetIncludedFlag(), 0);
  port.SetPortSide(1);
  EXPECT_TRUE(bare.Properties().FindSet(VInterfaceProperties::kId));
  EXPECT_EQ(port.GetPortSide(), 1);
  VGraphicComponent none(nullptr, 1);
  EXPECT_EQ(none.GetPortSide(), 0);
  EXPECT_EQ(none.GetPortPoint(), QPoint());

  // A port on the diagram without block is a delegation port; one inside a block is not.
  auto* boundary = new VInterfaceComponent();
  boundary->CreateFromTemplate(19210);
  boundary->SetName(QStringLiteral("Boundary"));
  d.m.AppendSymbol(boundary);
  EXPECT_TRUE(VGraphicInterface(boundary).IsDelegationPort());
  EXPECT_FALSE(VGraphicInterface(d.p1).IsDelegationPort());  // owned by block A
  auto* embedded = new VInterfaceComponent();
  embedded->CreateFromTemplate(19210);
  d.b->AppendChild(embedded);
  EXPECT_FALSE(VGraphicInterface(embedded).IsDelegationPort());
  EXPECT_EQ(VGraphicInterface(embedded).GetParentBlock()->GetSymbol(), d.b);
  EXPECT_EQ(VGraphicInterface(d.p1).GetOwningBlock()->GetSymbol(), d.a);
  VGraphicPortMap ports;
  CollectPortsOfBlock(VSmartPtr<VIGraphicComponent>(new VGraphicBlock(d.a)).Get(), &ports);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports.begin()->first, QStringLiteral("P1"));
}

TEST(GraphicVersions, SupportedVersionsByKindOfBlock) {
  struct Case {
    std::int32_t version;
    int modelBacked;
    bool supported;
  };
  const Case cases[] = {
      {0, 1, true},    {213, 1, true},   {340, 1, true},  {340, 0, true},   {341, 1, false}, {214, 0, false},
      {214, -1, false}, {104, 1, false}, {105, 1, false}, {104, 0, true},  {104, -1, true}, {92, 1, true},
      {95, 1, false},  {95, 0, true},    {-5, 0, false},
  };
  VGraphicVersionManager v;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.modelBacked);
    BoundObject block(QStringLiteral("B"), c.version, c.modelBacked);
    EXPECT_EQ(v.IsSupported(&block), c.supported);
  }
  EXPECT_FALSE(v.IsSupported(nullptr));

  // The stored version recorded by ReadStream.
  for (const auto& [peek, stored] : std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 213}, {50, 92}, {92, 92}, {102, 102}}) {
    BoundObject block(QStringLiteral("B"), peek);
    QByteArray bytes;
    EXPECT_EQ(v.ReadStream(&block, &bytes), peek != 0);
    EXPECT_EQ(v.GetStoredVersion(), stored);
  }

  // Children: the walk stops at the first refused diagram.
  BoundObject owner(QStringLiteral("Owner"));
  auto* first = new BoundObject(QStringLiteral("1"), 213);
  auto* second = new BoundObject(QStringLiteral("2"), 214);
  auto* third = new BoundObject(QStringLiteral("3"), 213);
  owner.children = {VSmartPtr<VBlock>(first), VSmartPtr<VBlock>(second), VSmartPtr<VBlock>(third)};
  EXPECT_FALSE(v.CheckChildren(&owner));
  EXPECT_EQ(first->peeks, 1);
  EXPECT_EQ(third->peeks, 0);
}

TEST(GraphicVersions, UpgradeAfterLoadingAndOfOneBlock) {
  CompDiagram d;
  std::vector<std::pair<int, quintptr>> messages;
  SetGraphicProgressSink([&](int message, quintptr w, const QString&) { messages.emplace_back(message, w); });
  VGraphicVersionManager& v = *d.m.GetVersionManager();
  const auto n = static_cast<quintptr>(d.R().All().size());
  v.SetStoredVersion(102);
  EXPECT_TRUE(v.UpgradeComponents(&d.m));
  ASSERT_EQ(messages.size(), n + 2);
  EXPECT_EQ(messages.front(), std::make_pair(2025, n));
  EXPECT_EQ(messages[1], std::make_pair(2026, n));
  EXPECT_EQ(messages.back(), std::make_pair(2027, n));
  EXPECT_EQ(v.GetStoredVersion(), 213);
  messages.clear();
  v.SetStoredVersion(340);
  EXPECT_TRUE(v.IsCurrent());
  EXPECT_FALSE(v.UpgradeComponents(&d.m));
  EXPECT_TRUE(messages.empty());

  // One block placed later: only its own older diagram is upgraded; the value 2 stands for 92.
  VGraphicBlock block(d.a);
  EXPECT_FALSE(v.UpgradeBlock(&block));  // nothing bound
  const QPoint corner = d.a->Bounds().topLeft();
  for (const auto& [stored, sent] : std::vector<std::pair<std::int32_t, std::size_t>>{{2, 4}, {213, 0}, {0, 0}}) {
    messages.clear();
    block.SetDesignObject(new BoundObject(QStringLiteral("A"), stored));
    EXPECT_TRUE(v.UpgradeBlock(&block));
    EXPECT_EQ(messages.size(), sent);  // start, the block, its one port, end
    EXPECT_EQ(d.a->Bounds().topLeft(), corner);
  }
  SetGraphicProgressSink(nullptr);
}

}  // namespace

namespace {

// A diagram kind of its own on the common model: its stream is the version and one int per symbol.
class PlainDiagram : public VCommonGraphicModel {
 public:
  PlainDiagram() : VCommonGraphicModel(213) { Initialize(); }
  void Serialize(QByteArray* out, const QByteArray* in) override {
    if (out) {
      mr::canvas::Archive ar(out);
      ar.WriteInt32(213);
      ar.WriteInt32(static_cast<std::int32_t>(Children().size()));
      return;
    }
    SetLoadState(in->size() == 8 ? 2 : 5);
  }

 protected:
  std::unique_ptr<VVersionManager> MakeVersionManager(std::int32_t) override {
    return std::make_unique<VGraphicVersionManager>();
  }
  std::unique_ptr<VModelComponentManager> MakeComponentManager() override {
    return std::make_unique<VModelComponentManager>();
  }
};

QByteArray SheetStream(IElement* e, const QString& key) {
  QByteArray bytes;
  streams::Open(e, QStringLiteral("StructureGraphic"), key, false, &bytes);
  return bytes;
}

TEST(CommonGraphicModel, MissingStreamsByOwnerAndSizes) {
  EnsureComponentsApp();
  TestingModel t;
  auto comp = t.ComponentType(t.Package("P"), "Comp", 77);
  {  // A writable owner without diagram: an empty one, stored only when saved.
    PlainDiagram m;
    m.SetOwner(VSmartPtr<VObject>(new VSheet(comp, QStringLiteral("3"), QStringLiteral("S"))));
    EXPECT_EQ(m.Load(), 1);
    EXPECT_FALSE(m.IsModified());
    EXPECT_TRUE(SheetStream(comp.Get(), QStringLiteral("3")).isEmpty());
    EXPECT_EQ(m.Save(), 1);
    EXPECT_EQ(SheetStream(comp.Get(), QStringLiteral("3")).size(), 8);
  }
  // A read-only owner without diagram asks; No fails the load, Yes gives an empty unsaved one.
  TestingModel ro;
  ro.model().AddDocument(QStringLiteral("p.arxml"), std::make_unique<mr::xml::DocTree>(t.model().Document(0)), true);
  auto locked = ro.Find(QStringLiteral("/P/Comp"));
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    ScriptedRunner runner;
    runner.answers = {answer};
    PlainDiagram m;
    m.SetOwner(VSmartPtr<VObject>(new VSheet(locked, QStringLiteral("7"), QStringLiteral("S"))));
    EXPECT_EQ(m.Load(), answer == IDYES ? 1 : 0);
    ASSERT_EQ(runner.boxes.size(), 1u);
    EXPECT_EQ(runner.boxes[0].text,
              QStringLiteral("No graphic data available for item <Comp - Sheet[S]>.\nDo you want to generate a temporary graphic?"));
    EXPECT_EQ(m.GetLoadState(), 6);
    EXPECT_TRUE(SheetStream(locked.Get(), QStringLiteral("7")).isEmpty());
    if (answer == IDYES) { EXPECT_TRUE(m.IsReadOnly()); }
  }

  // Registry in step with the symbols; the minimum size with and without rearranging.
  PlainDiagram m;
  auto* block = new VBlockComponent();
  block->CreateFromTemplate(25012);
  block->SetKey(QStringLiteral("{K}"));
  block->MoveTo(QPoint(300, 40));
  m.AppendSymbol(block);
  ASSERT_TRUE(m.FindGraphicComponent(QStringLiteral("{K}")));
  EXPECT_EQ(m.FindGraphicComponent(QString()), nullptr);
  const QRect r = block->Bounds();
  EXPECT_EQ(m.GetExtent(), QSize(r.left() + r.width(), r.top() + r.height()));
  m.SetRescaleOnResize(1);
  EXPECT_EQ(m.GetExtent(), QSize(r.width() + 50, r.height() + 50));
  VBlockComponent stranger;
  EXPECT_EQ(m.RemoveComponent(&stranger), 0);
  EXPECT_EQ(m.Children().size(), 1u);
  EXPECT_EQ(m.RemoveComponent(block), 1);
  EXPECT_EQ(m.FindGraphicComponent(QStringLiteral("{K}")), nullptr);
}

}  // namespace

namespace {

// A design block or port as the binding hands it to the diagrams.
class DesignPart : public VObject {
 public:
  DesignPart(QString key, QString text, int templateId, int side = -1, int included = 0)
      : key_(std::move(key)), text_(std::move(text)), templateId_(templateId), side_(side), included_(included) {}
  QString GetKeyText() const override { return key_; }
  QString GetDisplayText() const override { return text_; }
  int GetSymbolTemplateId() const override { return templateId_; }
  int GetStoredSide() const override { return side_; }
  int GetIncludedFlag() const override { return included_; }

 private:
  QString key_, text_;
  int templateId_, side_, included_;
};

TEST(GraphicComponent, BlocksAndPortsMadeForDesignObjects) {
  CompDiagram d;
  VSmartPtr<VObject> hidden(new DesignPart(QStringLiteral("{H}"), QStringLiteral("Hidden"), 0));
  EXPECT_EQ(CreateGraphicBlock(hidden.Get()), nullptr);
  EXPECT_EQ(CreateGraphicPort(hidden.Get()), nullptr);
  EXPECT_EQ(CreateGraphicBlock(nullptr), nullptr);

  VSmartPtr<VObject> swc(new DesignPart(QStringLiteral("{S}"), QStringLiteral("Swc"), 25012));
  auto block = CreateGraphicBlock(swc.Get());
  ASSERT_TRUE(block);
  EXPECT_EQ(block->GetKey(), QStringLiteral("{S}"));
  EXPECT_EQ(block->GetName(), QStringLiteral("Swc"));
  EXPECT_EQ(swc->GetCount(), 2);  // ours and the symbol's
  block->SetSecondName(QStringLiteral("Type"));
  auto* symbol = static_cast<VBlockComponent*>(block->GetSymbol());
  EXPECT_EQ(symbol->Header()->text, QStringLiteral("Swc : Type"));
  block->UpdateTexts();
  EXPECT_EQ(symbol->Header()->text, QStringLiteral("Swc : Type"));
  EXPECT_EQ(block->GetBounds(), symbol->BodyRect());
  d.m.AppendSymbol(symbol);

  VSmartPtr<VObject> out(new DesignPart(QStringLiteral("Out"), QStringLiteral("Out"), 19201, 1, 1));
  auto port = CreateGraphicPort(out.Get());
  ASSERT_TRUE(port);
  auto* portSymbol = static_cast<VInterfaceComponent*>(port->GetSymbol());
  EXPECT_EQ(port->GetKey(), QStringLiteral("Out"));
  EXPECT_EQ(portSymbol->GetTemplateId(), 19201);
  auto* ports = static_cast<VGraphicInterface*>(port.Get());
  EXPECT_EQ(ports->GetPortSide(), 1);
  EXPECT_EQ(ports->GetIncludedFlag(), 1);
  d.m.AppendSymbol(portSymbol);
  static_cast<VGraphicBlock*>(block.Get())->AddPort(port.Get());
  AddConnector(d.m, portSymbol, d.p2, QStringLiteral("c"));

  // The block's children: its port and the port's connector, each once.
  std::vector<VSmartPtr<VIGraphicComponent>> children;
  block->CollectChildren(&children);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->GetSymbol(), portSymbol);
  EXPECT_EQ(children[1]->GetKind(), 2);
  children.clear();
  port->CollectChildren(&children);
  EXPECT_EQ(children.size(), 1u);

  // A connector made for a design connection is bound until it is about to be deleted.
  VSmartPtr<VObject> link(new DesignPart(QStringLiteral("L"), QStringLiteral("L"), 0));
  auto connector = CreateGraphicConnection(link.Get());
  ASSERT_TRUE(connector);
  EXPECT_EQ(connector->GetKey(), QString());
  EXPECT_TRUE(connector->HasDesignObject());
  EXPECT_TRUE(connector->PrepareDeletion(&d.m));
  EXPECT_FALSE(connector->HasDesignObject());
  delete connector->GetSymbol();
}

}  // namespace

namespace {

// A design object that counts its own refreshes and answers whether it may be connected (a
// block, so that a block symbol takes its texts; it has no diagram of its own).
class RefreshingPart : public VBlock {
 public:
  RefreshingPart(QString key, int accepts, QString note = {}) : key_(std::move(key)), accepts_(accepts), note_(std::move(note)) {}
  QString GetKeyText() const override { return key_; }
  QString GetDisplayText() const override { return key_ + QStringLiteral(" shown"); }
  int AcceptsConnections() const override { return accepts_; }
  void Update() override { ++updates; }
  QString GetAnnotationText() const override { return note_; }
  QString GetBlockAnnotationText() const override { return note_; }
  std::uint32_t GetFillColour(int code) const override { return code == 32 ? 0x00FF00 : 0xFFFFFF; }
  int ReadDiagramStream(QByteArray* out) override { return 0; }
  int WriteDiagramStream(const QByteArray&) override { return 0; }
  int IsDiagramReadOnly() override { return 1; }
  int updates = 0;

 private:
  QString key_;
  int accepts_;
  QString note_;
};

TEST(GraphicComponent, AuxKeysConnectabilityRefreshAndOwningBlocks) {
  CompDiagram d;
  VSmartPtr<VObject> port(new RefreshingPart(QStringLiteral("P1"), 1, QStringLiteral("note")));
  VSmartPtr<VObject> block(new RefreshingPart(QStringLiteral("{A}"), 0, QStringLiteral("block note")));
  VSmartPtr<VObject> link(new RefreshingPart(QStringLiteral("Link1"), 0));
  auto* c = AddConnector(d.m, d.p1, d.p2, QStringLiteral("P1_P2_Comp"));

  // Kind by kind: the second key, connectability, the shape and the extra text.
  struct Case {
    Component* symbol;
    VObject* design;
    const char* auxKey;
    int canConnect;
  };
  const Case cases[] = {
      {d.a, block.Get(), "", 0},
      {d.p1, port.Get(), "", 1},
      {d.p2, nullptr, "", 0},  // nothing bound
      {c, link.Get(), "Link1", 0},
      {c, nullptr, "", 0},
  };
  for (const Case& k : cases) {
    auto g = Wrap(k.symbol);
    ASSERT_TRUE(g);
    static_cast<VGraphicComponent*>(g.Get())->SetDesignObject(k.design);
    EXPECT_EQ(g->GetAuxKey(), QString::fromLatin1(k.auxKey)) << g->GetKind();
    EXPECT_EQ(static_cast<VGraphicComponent*>(g.Get())->CanConnect(), k.canConnect) << g->GetKind();
    EXPECT_EQ(g->GetShape(), k.symbol);
    EXPECT_EQ(g->GetExtraText(), QString());
  }
  EXPECT_EQ(VGraphicConnection(c).GetKey(), QStringLiteral("P1_P2_Comp"));

  // The design object refreshes itself; a block then takes its colours again.
  VGraphicBlock a(d.a);
  a.SetDesignObject(block.Get());
  a.UpdateDesignObject();
  EXPECT_EQ(static_cast<RefreshingPart*>(block.Get())->updates, 1);
  EXPECT_EQ(d.a->Header()->Properties().GetUInt(mr::canvas::prop::kFillColour), 0x00FF00u);
  VGraphicComponent(nullptr).UpdateDesignObject();  // nothing bound: nothing happens

  // The texts again from the design objects, annotations beside the symbols.
  a.RefreshAppearance();
  EXPECT_EQ(d.a->GetHeaderName(), QStringLiteral("{A} shown"));
  ASSERT_TRUE(d.a->Annotation());
  EXPECT_EQ(d.a->Annotation()->text, QStringLiteral("block note"));
  VGraphicInterface p1(d.p1);
  p1.SetDesignObject(port.Get());
  p1.RefreshAppearance();
  EXPECT_EQ(d.p1->GetLabelText(), QStringLiteral("P1 shown"));
  ASSERT_TRUE(d.p1->Annotation());
  EXPECT_EQ(d.p1->Annotation()->text, QStringLiteral("note"));

  // A port given another owning block leaves the old block's port set and joins the new one's.
  d.p1->SetOwningBlock(d.b);
  EXPECT_EQ(d.p1->OwningBlock(), d.b);
  EXPECT_EQ(std::count(d.a->PortSet().begin(), d.a->PortSet().end(), d.p1), 0);
  EXPECT_EQ(std::count(d.b->PortSet().begin(), d.b->PortSet().end(), d.p1), 1);
  d.p1->SetOwningBlock(d.b);
  EXPECT_EQ(d.b->PortSet().size(), 2u);
  d.p1->SetOwningBlock(nullptr);
  EXPECT_EQ(d.p1->OwningBlock(), nullptr);
  EXPECT_EQ(d.b->PortSet().size(), 1u);
  EXPECT_TRUE(VGraphicInterface(d.p1).IsDelegationPort());

  // A port symbol takes its texts and drag outline from the design port it is attached to.
  VSmartPtr<VObject> other(new RefreshingPart(QStringLiteral("Other"), 1));
  const int count = other->GetCount();
  d.p2->AttachDesignPort(other.Get());
  EXPECT_EQ(d.p2->GetLabelText(), QStringLiteral("Other shown"));
  EXPECT_EQ(d.p2->GetKey(), QStringLiteral("Other"));
  EXPECT_EQ(d.p2->TrackingSubShapes().size(), d.p2->Children().size());  // mask 1: every part
  EXPECT_EQ(d.p2->GetClient(), other.Get());
  d.p2->AttachDesignPort(other.Get());
  EXPECT_EQ(other->GetCount(), count + 1);  // held once
  d.p2->AttachDesignPort(nullptr);
  EXPECT_EQ(d.p2->GetClient(), other.Get());
}

}  // namespace

namespace {

class CountingObserver : public mr::canvas::CanvasObserver {
 public:
  void OnModelUpdate(mr::canvas::CanvasModel*, int) override {}
};

TEST(GraphicModel, ReadOnlyDiagramsKeepTheirBoundSymbols) {
  CompDiagram d;
  VSmartPtr<VObject> design(new BoundObject(QStringLiteral("A")));
  VGraphicBlock(d.a).SetDesignObject(design.Get());
  d.m.SetReadOnly(true);
  d.m.SetModified(false);
  auto* loose = AddBlock(d.m, QStringLiteral("{C}"), QPoint(900, 100));
  EXPECT_FALSE(d.m.IsModified());
  EXPECT_FALSE(d.m.RemoveSymbol(d.a));  // bound to its design block
  EXPECT_EQ(d.m.IndexOf(d.a), 0);
  EXPECT_FALSE(d.m.RemoveSymbolAt(d.m.Children().size()));
  EXPECT_FALSE(d.m.RemoveSymbol(nullptr));
  EXPECT_TRUE(d.m.RemoveSymbol(loose));
  EXPECT_FALSE(d.m.IsModified());
  d.m.SetReadOnly(false);
  EXPECT_TRUE(d.m.RemoveSymbol(d.a));
  EXPECT_TRUE(d.m.IsModified());

  CountingObserver view;
  d.m.AddObserver(&view);
  VIGraphicModel& diagram = d.m;
  ASSERT_EQ(diagram.GetObservers().size(), 1u);
  EXPECT_EQ(diagram.GetObservers().front(), &view);
  d.m.RemoveObserver(&view);
}

}  // namespace
