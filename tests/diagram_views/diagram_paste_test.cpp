// What the structure diagram's frame and the port diagram's blocks take when the user pastes onto
// them, on the real object server: ports and prototypes as copied objects, port interfaces,
// blueprints and component types in context (a port or a prototype is made of them), each by the
// kinds the symbol takes; the paste that would let a composition contain itself is refused with
// the model service's words and makes nothing; the saved files change only by what was added.
#include <QFile>
#include <QRegularExpression>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "diagram_views/interface_controller.h"
#include "diagram_views/structure_items.h"
#include "platform/objsrv/roles.h"
#include "dialogs/ports/complete_ports_dialog.h"
#include "tests/dialogs/broadcast_log.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/output_sink.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

class DiagramPasteTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("blueprint_ports.arxml"),
                    QStringLiteral("blueprint_maps.arxml"), QStringLiteral("vehicle.arxml")};
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    MarkDefaultBlueprintMappingSet(QStringLiteral("/Blueprints/Default_BlueprintMappingSet"));
  }
  VSmartPtr<VDataItem> Typed(const QString& path) {
    ComPtr<IElement> e = Find(path);
    EXPECT_TRUE(e) << path.toStdString();
    return e ? GetDataManager()->CreateTypedDataItem(e.Get()) : nullptr;
  }
  VSelectionEntry Entry(const QString& path) { return VSelectionEntry(Typed(path), nullptr, nullptr); }
  VSmartPtr<VCommandItemContextComponentType_SWDStructureGraphic> Frame(const QString& path) {
    VSmartPtr<VCommandItemContextComponentType_SWDStructureGraphic> frame(
        new VCommandItemContextComponentType_SWDStructureGraphic(VSelection{Entry(path)}));
    frame->flag = 1;
    return frame;
  }
  VSmartPtr<VCommandItemMasterComponentType_SWDInterfGraphic> Block(const QString& path) {
    return VSmartPtr<VCommandItemMasterComponentType_SWDInterfGraphic>(
        new VCommandItemMasterComponentType_SWDInterfGraphic(VSelection{Entry(path)}));
  }
  // The elements copied as the user copies them.
  void Copy(const QStringList& paths) {
    VSelection selection;
    for (const QString& p : paths) selection.push_back(Entry(p));
    VSmartPtr<VCommandItem> source(new VCommandItemComponentType(selection));
    ASSERT_TRUE(source->Execute(cmd::kCopy, nullptr));
  }
  // "name:type" of the children of the kind, by name (type: the interface of a port, the
  // component type of a prototype).
  QStringList ChildrenOf(const QString& path, int childKind) {
    ComPtr<IElement> owner = Find(path);
    if (childKind == kind::kComponentPrototype) bo::GetComponentKindObject(ComPtr<IElement>(owner).Get(), &owner);
    QStringList out;
    for (const ComPtr<IElement>& c : vmodel::Children(owner.Get(), childKind)) {
      ComPtr<IElement> type;
      c->GetReference(childKind == kind::kPortPrototype ? Prop::PortInterface : Prop::ComponentType, &type);
      out << vmodel::ShortName(c.Get()) + u':' + (type ? mr::objsrv::PathOf(type.Get()) : QString());
    }
    out.sort();
    return out;
  }
  QString Read(const QString& file) {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

TEST_F(DiagramPasteTest, TheFrameTakesPortsAndPrototypesAsObjectsAndInterfacesBlueprintsAndTypesInContext) {
  struct Row {
    const char* path;
    bool object, inContext;
  };
  const Row rows[] = {
      {"/Swcs/Lamp/LIGHTBP", true, false},                // port of a sender-receiver interface
      {"/Supplier/DiagService/DiagOut", false, false},    // port of a service interface
      {"/Swcs/Body/FrontLamp", true, false},              // prototype of an application component
      {"/Swcs/Body/Gateway", true, false},                // of a service proxy
      {"/Supplier/Vehicle/Body", true, false},            // of a composition
      {"/Supplier/Vehicle/Tuning", true, false},          // of a calibration parameter component
      {"/Supplier/Vehicle/Store", false, false},          // of an NV block component
      {"/Interfaces/Light", false, true},                 // interfaces that are no service
      {"/Interfaces/Tuning", false, true},
      {"/Interfaces/Diag", false, false},                 // a service interface
      {"/Blueprints/Body/LightBp", false, true},          // a blueprint of an ordinary interface
      {"/Blueprints/Body/DiagBp", false, false},          // of a service interface
      {"/Blueprints/Body/DraftBp", false, false},         // without interface
      {"/Swcs/Lamp", false, true},                        // component types
      {"/Swcs/NvBlock", false, true},
      {"/Swcs/Params", false, true},
      {"/Supplier/Vehicle", false, true},
      {"/Supplier/DiagService", false, false},            // a service component
      {"/Shared/UInt8", false, false},                    // a data type
  };
  VSmartPtr<VCommandItemContextComponentType_SWDStructureGraphic> frame = Frame(QStringLiteral("/Swcs/Body"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    const VSelectionEntry e = Entry(QString::fromLatin1(r.path));
    EXPECT_EQ(frame->AcceptsChild(e), r.object);
    EXPECT_EQ(frame->AcceptsLink(e), r.inContext);
    // What it refuses it does not copy elsewhere either.
    EXPECT_FALSE(frame->AcceptsDuplicate(e));
  }
}

TEST_F(DiagramPasteTest, APasteOnTheFrameMakesWhatItTakesInTheCompositionAndRefusesACycle) {
  const QString body = QStringLiteral("/Swcs/Body");
  const QString vehicleBefore = Read(QStringLiteral("vehicle.arxml"));
  const QString interfacesBefore = Read(QStringLiteral("interfaces.arxml"));
  struct Case {
    QStringList copied;
    QStringList ports, prototypes;  // what the composition holds afterwards
    QString refusal;                // the message shown, empty for none
  };
  const QString cycle = QStringLiteral("%1 cannot be used in /Swcs/Body: the composition would contain itself.");
  const QStringList protosBefore{"FrontLamp:/Swcs/Lamp", "Gateway:/Swcs/Proxy"};
  const Case cases[] = {
      // a port of another type is copied in
      {{"/Swcs/Lamp/LIGHTBP"}, {"LIGHTBP:/Interfaces/Light"}, protosBefore, {}},
      // a port interface gives a port of its own name
      {{"/Interfaces/Switch"}, {"LIGHTBP:/Interfaces/Light", "Switch:/Interfaces/Switch"}, protosBefore, {}},
      // a component type gives a prototype, a copied prototype a copy
      {{"/Swcs/Lamp", "/Supplier/Vehicle/Tuning"},
       {"LIGHTBP:/Interfaces/Light", "Switch:/Interfaces/Switch"},
       {"FrontLamp:/Swcs/Lamp", "Gateway:/Swcs/Proxy", "Lamp:/Swcs/Lamp", "Tuning:/Swcs/Params"},
       {}},
  };
  QStringList ports, prototypes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copied.join(u' ').toStdString());
    Copy(c.copied);
    boxes.texts.clear();
    VSmartPtr<VCommandItemContextComponentType_SWDStructureGraphic> frame = Frame(body);
    ASSERT_TRUE(frame->IsEnabled(cmd::kPaste));
    EXPECT_TRUE(frame->Execute(cmd::kPaste, nullptr));
    EXPECT_EQ(ChildrenOf(body, kind::kPortPrototype), c.ports);
    EXPECT_EQ(ChildrenOf(body, kind::kComponentPrototype), c.prototypes);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    ports = c.ports;
    prototypes = c.prototypes;
  }
  // Refused: a prototype of an NV block component (nothing is duplicated in its own composition
  // either), and whatever would let the composition contain itself, with all else pasted with it.
  const QStringList vehicleProtos = ChildrenOf(QStringLiteral("/Supplier/Vehicle"), kind::kComponentPrototype);
  const Case refused[] = {
      {{"/Supplier/Vehicle/Store"}, ports, prototypes, {}},
      {{"/Supplier/Vehicle/Body"}, ports, prototypes, cycle.arg(body)},
      {{"/Swcs/Body"}, ports, prototypes, cycle.arg(body)},
      {{"/Interfaces/Light", "/Swcs/Lamp", "/Supplier/Vehicle"}, ports, prototypes, cycle.arg("/Supplier/Vehicle")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.copied.join(u' ').toStdString());
    Copy(c.copied);
    boxes.texts.clear();
    ResetEvents();
    EXPECT_TRUE(Frame(body)->Execute(cmd::kPaste, nullptr));
    EXPECT_EQ(ChildrenOf(body, kind::kPortPrototype), c.ports);
    EXPECT_EQ(ChildrenOf(body, kind::kComponentPrototype), c.prototypes);
    EXPECT_EQ(ChildrenOf(QStringLiteral("/Supplier/Vehicle"), kind::kComponentPrototype), vehicleProtos);
    EXPECT_EQ(boxes.texts, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    EXPECT_EQ(events->batches, 0);
  }
  // The composition's file gains the three elements in its own form; the others are as they were.
  const QString saved = Saved(QStringLiteral("blueprint_ports.arxml"));
  EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral(
      "\n\t\t\t\t\t\t<SW-COMPONENT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Lamp</SHORT-NAME>\\s*"
      "<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Lamp</TYPE-TREF>"))))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral(
      "<R-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>LIGHTBP</SHORT-NAME>\\s*"
      "<REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/Light</REQUIRED-INTERFACE-TREF>"))));
  // Every line it had stays, in order; the 18 new ones are the two ports (with the list that
  // holds them) and the two prototypes.
  QFile original(QStringLiteral(MR_TEST_DATA "/arxml/ports/blueprint_ports.arxml"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QStringList before = QString::fromUtf8(original.readAll()).split(u'\n'), after = saved.split(u'\n');
  EXPECT_EQ(after.size(), before.size() + 18);
  qsizetype at = 0;
  for (const QString& line : before) {
    while (at < after.size() && after[at] != line) ++at;
    ASSERT_LT(at, after.size()) << line.toStdString();
    ++at;
  }
  EXPECT_EQ(Read(QStringLiteral("vehicle.arxml")), vehicleBefore);
  EXPECT_EQ(Read(QStringLiteral("interfaces.arxml")), interfacesBefore);
}

TEST_F(DiagramPasteTest, ThePortDiagramBlockTakesInterfacesAndBlueprintsByTheKindOfItsComponent) {
  // Columns: the pasted element; one character per column in each row, 1 taken in context.
  const char* columns[] = {"/Interfaces/Light",       "/Interfaces/Empty",       "/Interfaces/Switch",
                           "/Interfaces/Tuning",      "/Interfaces/Hours",       "/Interfaces/LampMode",
                           "/Interfaces/Tick",        "/Interfaces/Diag",        "/Blueprints/Body/LightBp",
                           "/Blueprints/Body/TuneBp", "/Blueprints/Body/HoursBp", "/Blueprints/Body/DiagBp",
                           "/Blueprints/Body/DraftBp", "/Swcs/Lamp/LIGHTBP",     "/Swcs/Lamp"};
  struct Row {
    const char* type;
    const char* taken;
  };
  const Row rows[] = {
      {"/Swcs/Lamp", "111111101110000"},     // an application component: every ordinary interface
      {"/Swcs/Params", "000100000100000"},   // calibration parameter component: calibration only
      {"/Swcs/NvBlock", "101010001010000"},  // NV data, client/server, sender/receiver with data
      {"/Swcs/Proxy", "110000001000000"},    // service proxy: sender/receiver only
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    VSmartPtr<VCommandItemMasterComponentType_SWDInterfGraphic> block = Block(QString::fromLatin1(r.type));
    QString taken;
    for (const char* c : columns) taken += block->AcceptsLink(Entry(QString::fromLatin1(c))) ? u'1' : u'0';
    EXPECT_EQ(taken, QString::fromLatin1(r.taken));
    // A copied port of an ordinary interface is copied in, one of a service interface is not.
    EXPECT_TRUE(block->AcceptsChild(Entry(QStringLiteral("/Swcs/Lamp/LIGHTBP"))));
    EXPECT_FALSE(block->AcceptsChild(Entry(QStringLiteral("/Supplier/DiagService/DiagOut"))));
  }
  // A paste makes the port of what the block takes, and nothing of the rest.
  Copy({"/Interfaces/Tuning", "/Interfaces/Light"});
  EXPECT_TRUE(Block(QStringLiteral("/Swcs/Params"))->Execute(cmd::kPaste, nullptr));
  EXPECT_EQ(ChildrenOf(QStringLiteral("/Swcs/Params"), kind::kPortPrototype), QStringList{"Tuning:/Interfaces/Tuning"});
  Copy({"/Interfaces/Empty"});
  EXPECT_TRUE(Block(QStringLiteral("/Swcs/NvBlock"))->Execute(cmd::kPaste, nullptr));
  EXPECT_TRUE(ChildrenOf(QStringLiteral("/Swcs/NvBlock"), kind::kPortPrototype).isEmpty());
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

// The diagram's context component is deleted with its entry also where the element is read-only
// and the element it stands in may be written.
class ReadOnlyVehicleTest : public DiagramPasteTest {
 protected:
  void SetUp() override {
    readOnlyFiles = {QStringLiteral("vehicle.arxml")};
    DiagramPasteTest::SetUp();
  }
};

TEST_F(ReadOnlyVehicleTest, TheContextComponentsEntryIsDeletableWhereItsOwnerMayBeWritten) {
  struct Row {
    const char* object;
    const char* context;
    const char* parent;
    bool deletable;
  };
  const Row rows[] = {
      {"/Supplier/Vehicle/Store", nullptr, "/Swcs/Body", true},            // read-only, parent writable
      {"/Supplier/Vehicle/Store", nullptr, "/Supplier/Vehicle", false},    // parent read-only too
      {"/Supplier/Vehicle/Store", nullptr, nullptr, false},                // no parent
      {"/Swcs/Lamp", nullptr, "/Swcs/Body", false},                        // writable, no context
      {"/Swcs/Lamp", "/Swcs/Body", nullptr, true},                         // a writable context
      {"/Swcs/Lamp", "/Supplier/Vehicle", "/Swcs/Body", false},            // a read-only one
  };
  VCommandItemContextComponentType_SWDInterfGraphic item(VSelection{Entry(QStringLiteral("/Swcs/Lamp"))});
  const auto typed = [&](const char* p) { return p ? Typed(QString::fromLatin1(p)) : VSmartPtr<VDataItem>(); };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.object) + " " + (r.context ? r.context : "-") + " " + (r.parent ? r.parent : "-"));
    EXPECT_EQ(item.IsOwnerEntryDeletable(VSelectionEntry(typed(r.object), typed(r.context), typed(r.parent))), r.deletable);
  }
  // Delete stays off on the context component all the same.
  EXPECT_FALSE(item.IsEnabled(cmd::kDelete));
}

}  // namespace

namespace {

// An ECU composition's diagram: its prototype's block completes the ports of the prototype's type
// as the composition's own delegation ports.
class EcuBlockTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("diagram_editors");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("structure.arxml")};
    DialogTest::SetUp();
  }
  VSmartPtr<VDataItem> Typed(const QString& path) {
    ComPtr<IElement> e = Find(path);
    EXPECT_TRUE(e) << path.toStdString();
    return e ? GetDataManager()->CreateTypedDataItem(e.Get()) : nullptr;
  }
};

TEST_F(EcuBlockTest, CompletePortsOnAPrototypeOfAnEcuCompositionMakesItsDelegationPorts) {
  const QString ecu = QStringLiteral("/Ecu/BodyEcu");
  // The prototype's type gains a provided port no connector reaches yet.
  ASSERT_TRUE(t.Port(Find(QStringLiteral("/Swcs/Body/Compositions/Front")), QStringLiteral("LevelOut"), 0,
                     Find(QStringLiteral("/Shared/Interfaces/Speed"))));
  VSmartPtr<VCommandItemComponentPrototype_SWDStructureGraphic> block(new VCommandItemComponentPrototype_SWDStructureGraphic(
      VSelection{VSelectionEntry(Typed(QStringLiteral("/Ecu/BodyEcu/Front")), nullptr, Typed(ecu))}, nullptr));
  ASSERT_TRUE(block->IsEnabled(port_cmd::kCompletePorts));
  const auto names = [&](int childKind) {
    QStringList out;
    for (const ComPtr<IElement>& c : vmodel::Children(Find(ecu).Get(), childKind)) out << vmodel::ShortName(c.Get());
    return out;
  };
  BroadcastLog log;
  RecordingOutputWindow output;
  int shown = 0;
  Script([&](QDialog* d) {
    shown += dynamic_cast<VCompletePortPrototypeDlg*>(d) != nullptr;
    Click(d, kIdOk);
  });
  EXPECT_TRUE(block->Execute(port_cmd::kCompletePorts, nullptr));
  SetModalDialogRunner({});
  EXPECT_EQ(shown, 1);
  // The ECU composition's own port for it, delegated; the connected and the client/server ports
  // (no ports of an ECU composition without data transformation) are left as they are.
  const QStringList ports = names(kind::kPortPrototype), connectors = names(kind::kConnector);
  EXPECT_EQ(ports.size(), 3) << ports.join(u' ').toStdString();
  EXPECT_EQ(connectors.size(), 2) << connectors.join(u' ').toStdString() << output.Text().toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  ASSERT_FALSE(log.seen.isEmpty());
  EXPECT_TRUE(log.seen.back().startsWith(QStringLiteral("57:"))) << log.seen.join(u' ').toStdString();
  const QString saved = Saved(QStringLiteral("structure.arxml"));
  EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral(
      "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Ecu/BodyEcu/Front</CONTEXT-COMPONENT-REF>\\s*"
      "<TARGET-P-PORT-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/Body/Compositions/Front/LevelOut</TARGET-P-PORT-REF>"))))
      << saved.toStdString();
}

}  // namespace
