// The diagram stream on the object server: a diagram saved into a sheet's stream and read back
// after the workspace is reopened, and damaged streams refused without changing anything.
#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "fuzz/diagram_targets.h"
#include "graphics/canvas/large_heap.h"
#include "graphics/diagram/sheet.h"
#include "platform/objsrv/streams.h"
#include "platform/objsrv/testing_model.h"
#include "tests/fuzz_replay.h"
#include "tests/util/scripted_runner.h"

using namespace mr::objsrv;

namespace {

int& Argc() {
  static int argc = 1;
  return argc;
}
QApplication& App() {
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  static QApplication app(Argc(), argv);
  return app;
}

struct Row {
  int type;
  QString key;
  QPoint topLeft;
  double z;
  friend bool operator==(const Row&, const Row&) = default;
};

QString KeyOfSymbol(mr::canvas::Component* c) {
  if (auto* b = dynamic_cast<VBlockComponent*>(c)) return b->GetKey();
  if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) return p->GetKey();
  if (auto* l = dynamic_cast<VConnectionComponent*>(c)) return l->GetKey();
  return {};
}

std::vector<Row> Table(VGraphicModel& m) {
  std::vector<Row> rows;
  for (mr::canvas::Component* c : m.Children()) rows.push_back({c->type(), KeyOfSymbol(c), c->Bounds().topLeft(), c->zValue()});
  return rows;
}

QByteArray StoredBytes(IElement* e, const QString& key = QStringLiteral("0")) {
  QByteArray bytes;
  streams::Open(e, QStringLiteral("StructureGraphic"), key, false, &bytes);
  return bytes;
}

// A composition with one sheet holding three blocks, four ports and two connectors.
struct SavedDiagram {
  TestingModel t;
  ComPtr<IElement> comp;
  std::vector<Row> rows;
  SavedDiagram() {
    App();
    auto pkg = t.Package("Swcs");
    comp = t.ComponentType(pkg, "Top", 77);
    VGraphicModel m;
    m.SetOwner(VSmartPtr<VObject>(new VSheet(comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
    auto* a = AddBlock(m, QStringLiteral("{A}"), QPoint(100, 100));
    auto* b = AddBlock(m, QStringLiteral("{B}"), QPoint(500, 120));
    AddBlock(m, QStringLiteral("{C}"), QPoint(300, 600));
    auto* out1 = AddPort(m, a, QStringLiteral("Out1"), 1, 20);
    auto* out2 = AddPort(m, a, QStringLiteral("Out2"), 1, 60);
    auto* in1 = AddPort(m, b, QStringLiteral("In1"), 0, 20);
    auto* in2 = AddPort(m, b, QStringLiteral("In2"), 0, 50);
    AddConnector(m, out1, in1, QStringLiteral("Out1_In1_Top"));
    AddConnector(m, out2, in2, QStringLiteral("Out2_In2_Top"));
    rows = Table(m);
    EXPECT_EQ(m.Save(), 1);
    EXPECT_EQ(m.GetLoadState(), kLoadSaved);
  }
  // The workspace reopened from its document.
  ComPtr<IElement> Reopen(TestingModel& again) {
    again.model().AddDocument(QStringLiteral("swcs.arxml"), std::make_unique<mr::xml::DocTree>(t.model().Document(0)));
    return again.Find(QStringLiteral("/Swcs/Top"));
  }
};

TEST(DiagramStream, SavedDiagramComesBackAfterReopening) {
  SavedDiagram saved;
  const QByteArray bytes = StoredBytes(saved.comp.Get());
  ASSERT_GE(bytes.size(), 8);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 213);  // version first, little-endian
  EXPECT_EQ(bytes[4], 1);                                  // orthogonal routing

  TestingModel again;
  auto comp = saved.Reopen(again);
  ASSERT_TRUE(comp);
  VGraphicModel m;
  m.SetOwner(VSmartPtr<VObject>(new VSheet(comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
  ASSERT_EQ(m.Load(), 1);
  EXPECT_EQ(m.GetLoadState(), kLoadLoaded);
  EXPECT_FALSE(m.IsModified());
  EXPECT_EQ(Table(m), saved.rows);
  EXPECT_EQ(m.GetStoredVersion(), 213);

  // The bindings between the symbols come back: ports on their blocks, connectors on their ports.
  auto* a = static_cast<VBlockComponent*>(m.FindSymbol(QStringLiteral("{A}")));
  ASSERT_TRUE(a);
  ASSERT_EQ(a->PortSet().size(), 2u);
  EXPECT_EQ(a->PortSet()[0]->GetKey(), QStringLiteral("Out1"));
  EXPECT_EQ(a->PortSet()[0]->GetLocating(), 1);
  auto* link = static_cast<VConnectionComponent*>(m.FindSymbol(QStringLiteral("Out1_In1_Top")));
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->FirstEndPortSymbol());
  ASSERT_TRUE(link->SecondEndPortSymbol());
  EXPECT_EQ(link->FirstEndPortSymbol()->GetKey(), QStringLiteral("Out1"));
  EXPECT_EQ(link->SecondEndPortSymbol()->GetKey(), QStringLiteral("In1"));
  EXPECT_TRUE(dynamic_cast<VOrthogonalLinkShape*>(link->Shape()));
  EXPECT_EQ(link->Vertices().first(), link->FirstEndPortSymbol()->KitPort()->location);
  EXPECT_EQ(m.GetComponentManager()->Blocks().size(), 3u);
  EXPECT_EQ(m.GetComponentManager()->Ports().size(), 4u);
  EXPECT_EQ(m.GetComponentManager()->Connections().size(), 2u);
  EXPECT_EQ(m.Scene()->items().size(), saved.rows.size() + 3 * 3 + 4 * 5);  // symbols, block parts, port parts

  // Saved again and read again, the diagram is the same; two saves in a row write the same bytes.
  QByteArray again2, again3;
  m.Serialize(&again2, nullptr);
  m.Serialize(&again3, nullptr);
  EXPECT_EQ(again2, again3);
  VGraphicModel third;
  third.Serialize(nullptr, &again2);
  EXPECT_EQ(third.GetLoadState(), kLoadLoaded);
  EXPECT_EQ(Table(third), saved.rows);
}

// A saved diagram and every input the diagram stream's fuzzer found keep its property.
TEST(DiagramStream, ASavedDiagramAndTheFuzzInputsKeepTheFuzzersProperty) {
  SavedDiagram saved;
  InitDiagramClasses();
  const QByteArray bytes = StoredBytes(saved.comp.Get());
  std::string why;
  EXPECT_TRUE(mr::fuzz::CheckDiagramStreamInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                static_cast<std::size_t>(bytes.size()), &why))
      << why;
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/diagram")}, mr::fuzz::CheckDiagramStreamInput);
}

QByteArray Corrupted(QByteArray b, const char* how) {
  const QByteArray s(how);
  if (s == "half") return b.left(b.size() / 2);
  if (s == "two bytes") return b.left(2);
  if (s == "last byte") return b.left(b.size() - 1);
  if (s == "class name") {
    const qsizetype at = b.indexOf("VBlockComponent");
    b[at] = 'X';
    return b;
  }
  if (s == "huge count") {  // the model's child count
    const qsizetype at = b.indexOf("VBlockComponent") - 10;
    b[at] = '\xff', b[at + 1] = '\xff', b[at + 2] = '\xff', b[at + 3] = '\x7f';
    return b;
  }
  if (s == "trailing") return b + QByteArray("junk");
  if (s == "page height") {  // the page settings' height (before the last object) no longer the rectangle's
    b[b.size() - 3] = '\x75';
    return b;
  }
  if (s == "rectangle") {  // the canvas rectangle's bottom (after version, routing, schema, id, left, top, right)
    b[28] = static_cast<char>(b[28] + 1);
    return b;
  }
  if (s == "version 200") {  // an older form: not read yet
    b[0] = static_cast<char>(200);
    return b;
  }
  return b;
}

TEST(DiagramStream, DamagedStreamsAreRefusedAndChangeNothing) {
  const char* const cases[] = {"half",     "two bytes",   "last byte", "class name", "huge count",
                               "trailing", "page height", "rectangle", "version 200"};
  SavedDiagram saved;
  const QByteArray good = StoredBytes(saved.comp.Get());
  for (const char* how : cases) {
    SCOPED_TRACE(how);
    const QByteArray bad = Corrupted(good, how);
    ASSERT_EQ(streams::Write(saved.comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), bad), S_OK);
    ScriptedRunner runner;
    VGraphicModel m;
    m.SetOwner(VSmartPtr<VObject>(new VSheet(saved.comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
    EXPECT_EQ(m.Load(), 0);
    EXPECT_EQ(m.GetLoadState(), kLoadLoading);
    ASSERT_EQ(runner.boxes.size(), 1u);
    EXPECT_EQ(runner.boxes[0].text, QStringLiteral("Unknow error occurred by the deserialization of graphic data."));
    EXPECT_TRUE(m.Children().empty());
    // The damaged stream is never written over.
    EXPECT_EQ(m.Save(), 0);
    EXPECT_EQ(StoredBytes(saved.comp.Get()), bad);
  }
  // The workspace stays savable: the sheet's element takes writes as before.
  EXPECT_EQ(streams::Write(saved.comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), good), S_OK);
}

TEST(DiagramStream, VersionsDecideBeforeReading) {
  SavedDiagram saved;
  const QByteArray good = StoredBytes(saved.comp.Get());
  struct Case {
    int version;
    int loaded;
    int state;
    const char* box;
  };
  const Case cases[] = {
      {340, 1, kLoadLoaded, nullptr},
      {214, 0, kLoadNewerVersion,
       "Cannot load the graphic data.\nThe graphic data of the item <Top - Sheet[Sheet1]> are stored with a newer version of the tool."},
      {104, 0, kLoadNewerVersion,
       "Cannot load the graphic data.\nThe graphic data of the item <Top - Sheet[Sheet1]> are stored with a newer version of the tool."},
      // The reader reads only its own version: 0 is no version it wrote.
      {0, 0, kLoadLoading, "Unknow error occurred by the deserialization of graphic data."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QByteArray b = good;
    b[0] = static_cast<char>(c.version & 0xFF);
    b[1] = static_cast<char>(c.version >> 8);
    streams::Write(saved.comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), b);
    ScriptedRunner runner;
    VGraphicModel m;
    m.SetOwner(VSmartPtr<VObject>(new VSheet(saved.comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
    EXPECT_EQ(m.Load(), c.loaded);
    EXPECT_EQ(m.GetLoadState(), c.state);
    if (c.box) {
      ASSERT_EQ(runner.boxes.size(), 1u);
      EXPECT_EQ(runner.boxes[0].text, QString::fromUtf8(c.box));
      EXPECT_EQ(m.Save(), 0);
      EXPECT_EQ(StoredBytes(saved.comp.Get()), b);
    } else {
      EXPECT_TRUE(runner.boxes.empty());
      EXPECT_EQ(Table(m), saved.rows);
    }
  }
}

TEST(DiagramStream, MissingStreamGivesAnEmptyDiagramStoredOnlyWhenSaved) {
  App();
  TestingModel t;
  auto comp = t.ComponentType(t.Package("P"), "Comp", 77);
  t.model().MarkSaved();
  VGraphicModel m;
  m.SetOwner(VSmartPtr<VObject>(new VSheet(comp, QStringLiteral("1"), QStringLiteral("S"))));
  EXPECT_EQ(m.Load(), 1);
  // Loading writes nothing and leaves nothing to save.
  EXPECT_FALSE(m.IsModified());
  EXPECT_TRUE(StoredBytes(comp.Get(), QStringLiteral("1")).isEmpty());
  EXPECT_FALSE(t.model().DocumentModified(0));
  ASSERT_EQ(m.Save(), 1);
  const QByteArray stored = StoredBytes(comp.Get(), QStringLiteral("1"));
  ASSERT_GE(stored.size(), 4);
  EXPECT_EQ(static_cast<unsigned char>(stored[0]), 213);
}

}  // namespace

namespace {

// A rectangle written the way component records were written before property lists were
// shared: record 1 with every property in full.
class FormerRect : public mr::canvas::ArchiveObject {
 public:
  const mr::canvas::ClassInfo& GetClassInfo() const override { return *mr::canvas::FindClass("CanvasRect"); }
  void Serialize(mr::canvas::Archive& ar) override {
    const qsizetype shape = ar.BeginRecord(1);
    const qsizetype component = ar.BeginRecord(1);
    ar.WriteInt32(9);  // identifier
    ar.WriteInt32(2);  // properties
    ar.WriteInt32(mr::canvas::prop::kFillColour);
    ar.WriteUInt8(1);
    ar.WriteUInt32(0x00FF00);
    ar.WriteInt32(mr::canvas::prop::kName);
    ar.WriteUInt8(4);
    ar.WriteToken(QStringLiteral("Rectangle"));
    ar.WriteInt32(0);  // property sets
    ar.WriteInt32(0);  // children
    ar.EndRecord(component);
    ar.WriteRect(QRect(1, 2, 30, 40));
    ar.EndRecord(shape);
  }
};

TEST(DiagramStream, PartsOfOneTemplateShareTheirPropertyList) {
  App();
  InitDiagramClasses();
  VGraphicModel m;
  auto* a = AddBlock(m, QStringLiteral("{A}"), QPoint(100, 100));
  auto* b = AddBlock(m, QStringLiteral("{B}"), QPoint(500, 100));
  b->Body()->Properties().Set(mr::canvas::prop::kFillColour, std::uint32_t{0x0000FF});
  QByteArray bytes;
  m.Serialize(&bytes, nullptr);
  VGraphicModel back;
  back.Serialize(nullptr, &bytes);
  ASSERT_EQ(back.GetLoadState(), kLoadLoaded);
  auto* a2 = static_cast<VBlockComponent*>(back.Children()[0]);
  auto* b2 = static_cast<VBlockComponent*>(back.Children()[1]);
  // The headers were alike: one list; the bodies differed: two.
  EXPECT_EQ(&a2->Header()->Properties().Values(), &b2->Header()->Properties().Values());
  EXPECT_NE(&a2->Body()->Properties().Values(), &b2->Body()->Properties().Values());
  EXPECT_EQ(b2->Body()->Properties().GetUInt(mr::canvas::prop::kFillColour), 0x0000FFu);
  EXPECT_EQ(a2->Body()->Properties().GetUInt(mr::canvas::prop::kFillColour),
            a->Body()->Properties().GetUInt(mr::canvas::prop::kFillColour));
  // A change reaches only the part it is made on.
  a2->Header()->Properties().Set(mr::canvas::prop::kFontSize, std::int32_t{30});
  EXPECT_EQ(a2->Header()->FontSize(), 30);
  EXPECT_EQ(b2->Header()->FontSize(), b->Header()->FontSize());
  EXPECT_NE(&a2->Header()->Properties().Values(), &b2->Header()->Properties().Values());

  // Two equal parts: the second refers to the first's list; a number never given is refused.
  mr::canvas::RectShape r1, r2;
  for (auto* r : {&r1, &r2}) {
    r->SetName(QStringLiteral("Rectangle"));
    r->Properties().Set(mr::canvas::prop::kLineWidth, std::int32_t{2});
  }
  QByteArray two;
  qsizetype first = 0;
  {
    mr::canvas::Archive out(&two);
    out.WriteObject(&r1);
    first = out.Size();
    out.WriteObject(&r2);
  }
  // After the second object's class tag, its two record heads and its identifier.
  const qsizetype at = first + 2 + 8 + 8 + 4;
  ASSERT_EQ(static_cast<unsigned char>(two[at]), 1u);
  const auto readBoth = [](const QByteArray& in) {
    mr::canvas::Archive ar(in);
    int width = -1;
    try {
      ar.ReadObject();
      width = static_cast<mr::canvas::RectShape*>(ar.ReadObject())->Properties().GetInt(mr::canvas::prop::kLineWidth);
    } catch (const mr::canvas::ArchiveError&) {
      ar.DeleteUnowned();
      throw;
    }
    ar.DeleteUnowned();
    return width;
  };
  EXPECT_EQ(readBoth(two), 2);
  QByteArray unknown = two;
  unknown[at] = 7;
  EXPECT_THROW(readBoth(unknown), mr::canvas::ArchiveError);

  // Records of the former form still read.
  QByteArray former;
  {
    mr::canvas::Archive out(&former);
    FormerRect f;
    out.WriteObject(&f);
  }
  mr::canvas::Archive in(former);
  std::unique_ptr<mr::canvas::RectShape> rect(in.ReadObjectAs<mr::canvas::RectShape>());
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->GetId(), 9);
  EXPECT_EQ(rect->rect, QRect(1, 2, 30, 40));
  EXPECT_EQ(rect->GetName(), QStringLiteral("Rectangle"));
  EXPECT_EQ(rect->Properties().GetUInt(mr::canvas::prop::kFillColour), 0x00FF00u);
}

// A rectangle as a newer version writes it: the same record versions with fields appended to
// both records, which this version skips.
class NewerRect : public mr::canvas::ArchiveObject {
 public:
  const mr::canvas::ClassInfo& GetClassInfo() const override { return *mr::canvas::FindClass("CanvasRect"); }
  void Serialize(mr::canvas::Archive& ar) override {
    const qsizetype shape = ar.BeginRecord(1);
    const qsizetype component = ar.BeginRecord(1);
    ar.WriteInt32(11);  // identifier
    ar.WriteInt32(0);   // properties
    ar.WriteInt32(0);   // property sets
    ar.WriteInt32(0);   // children
    ar.WriteInt32(0x7E57);  // appended to the component's record
    ar.WriteToken(QStringLiteral("appended"));
    ar.EndRecord(component);
    ar.WriteRect(QRect(5, 6, 70, 80));
    ar.WriteInt32(-1);  // appended to the shape's record
    ar.EndRecord(shape);
  }
};

TEST(DiagramStream, FieldsANewerVersionAppendedAreSkipped) {
  App();
  InitDiagramClasses();
  QByteArray bytes;
  {
    mr::canvas::Archive out(&bytes);
    NewerRect first;
    out.WriteObject(&first);
    FormerRect second;
    out.WriteObject(&second);
    out.WriteInt32(4242);  // what follows both objects in the stream
  }
  mr::canvas::Archive in(bytes);
  std::unique_ptr<mr::canvas::RectShape> a(in.ReadObjectAs<mr::canvas::RectShape>());
  std::unique_ptr<mr::canvas::RectShape> b(in.ReadObjectAs<mr::canvas::RectShape>());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetId(), 11);
  EXPECT_EQ(a->rect, QRect(5, 6, 70, 80));
  EXPECT_EQ(b->GetId(), 9);
  EXPECT_EQ(b->rect, QRect(1, 2, 30, 40));
  EXPECT_EQ(b->GetName(), QStringLiteral("Rectangle"));
  EXPECT_EQ(in.ReadInt32(), 4242);
}

}  // namespace

namespace {

// Heap prepared for large diagrams only, once at a time; what is read in it reads alike.
TEST(DiagramStream, LargeDiagramsGetTheirHeapOnceAtATime) {
  App();
  {
    mr::canvas::LargeHeapScope small(mr::canvas::LargeHeapScope::kMinimumBytes - 1);
    EXPECT_FALSE(small.IsActive());
  }
  mr::canvas::LargeHeapScope outer(mr::canvas::LargeHeapScope::kMinimumBytes);
  mr::canvas::LargeHeapScope inner(mr::canvas::LargeHeapScope::kMinimumBytes * 2);
  EXPECT_FALSE(inner.IsActive());
  VGraphicModel m;
  AddPort(m, AddBlock(m, QStringLiteral("{A}"), QPoint(100, 100)), QStringLiteral("P"), 1, 20);
  QByteArray bytes;
  m.Serialize(&bytes, nullptr);
  VGraphicModel back;
  back.Serialize(nullptr, &bytes);
  EXPECT_EQ(back.GetLoadState(), kLoadLoaded);
  EXPECT_EQ(back.Children().size(), 2u);
}

}  // namespace

namespace {

// A symbol that cannot be written (as when memory runs out half-way).
class UnwritableSymbol : public mr::canvas::SymbolComponent {
 public:
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override {
    if (ar.IsStoring()) throw mr::canvas::ArchiveError("cannot be written");
  }
};
mr::canvas::ArchiveObject* MakeUnwritableSymbol() { return new UnwritableSymbol(); }
const mr::canvas::ClassInfo kUnwritableSymbolClass{"UnwritableSymbol", 1, false, &MakeUnwritableSymbol};
const mr::canvas::ClassInfo& UnwritableSymbol::GetClassInfo() const { return kUnwritableSymbolClass; }

TEST(DiagramStream, AFailedWriteLeavesTheStoredStream) {
  SavedDiagram saved;
  const QByteArray good = StoredBytes(saved.comp.Get());
  VGraphicModel m;
  m.SetOwner(VSmartPtr<VObject>(new VSheet(saved.comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
  ASSERT_EQ(m.Load(), 1);
  m.AppendSymbol(new UnwritableSymbol());
  EXPECT_EQ(m.Save(), 0);
  EXPECT_EQ(m.GetLoadState(), kLoadSaving);
  EXPECT_TRUE(m.IsModified());
  EXPECT_EQ(StoredBytes(saved.comp.Get()), good);
  // Without the symbol the diagram is written again.
  m.RemoveSymbol(m.Children().back());
  EXPECT_EQ(m.Save(), 1);
  EXPECT_EQ(m.GetLoadState(), kLoadSaved);
  VGraphicModel back;
  back.SetOwner(VSmartPtr<VObject>(new VSheet(saved.comp, QStringLiteral("0"), QStringLiteral("Sheet1"))));
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(Table(back), saved.rows);
}

}  // namespace

namespace {

// The outer layout of a diagram stream around the given top-level objects.
QByteArray StreamAround(const std::vector<const mr::canvas::ArchiveObject*>& topLevel) {
  QByteArray bytes;
  mr::canvas::Archive ar(&bytes);
  ar.WriteInt32(VGraphicVersionManager::kProgramVersion);
  ar.WriteInt32(0);  // routing style
  ar.WriteInt32(2);  // model record
  ar.WriteInt32(0);
  ar.WriteRect(QRect(0, 0, 3100, 3300));
  ar.WriteObject(nullptr);
  ar.WriteInt32(0);
  ar.WriteInt32(static_cast<std::int32_t>(topLevel.size()));
  for (const auto* o : topLevel) ar.WriteObject(o);
  ar.WriteObject(nullptr);
  ar.WriteInt32(4);
  const qsizetype page = ar.BeginRecord(1);
  ar.WriteInt32(3100);
  ar.WriteInt32(3300);
  ar.EndRecord(page);
  ar.WriteObject(nullptr);
  ar.Flush();
  return bytes;
}

// A symbol is either top-level or another's part, and top-level once: a stream claiming more is
// refused (whichever comes first) and the diagram keeps what it held.
TEST(DiagramStream, SymbolsOfTwoOwnersAreRefused) {
  App();
  InitDiagramClasses();
  auto whole = std::make_unique<mr::canvas::SymbolComponent>();
  auto* part = new mr::canvas::SymbolComponent();
  whole->AppendChild(part);
  mr::canvas::SymbolComponent single, other;
  struct Case {
    const char* what;
    QByteArray stream;
    bool readable;
  };
  const Case cases[] = {
      {"two symbols", StreamAround({&single, &other}), true},
      {"top-level, then a part of the next", StreamAround({part, whole.get()}), false},
      {"a part, then top-level", StreamAround({whole.get(), part}), false},
      {"top-level twice", StreamAround({&single, &single}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VGraphicModel m;
    auto* kept = AddBlock(m, QStringLiteral("{A}"), QPoint(100, 100));
    m.Serialize(nullptr, &c.stream);
    if (c.readable) {
      EXPECT_EQ(m.GetLoadState(), kLoadLoaded);
      EXPECT_EQ(m.Children().size(), 2u);
      continue;
    }
    EXPECT_EQ(m.GetLoadState(), kLoadLoading);
    ASSERT_EQ(m.Children().size(), 1u);
    EXPECT_EQ(m.Children()[0], kept);
  }
}

}  // namespace
