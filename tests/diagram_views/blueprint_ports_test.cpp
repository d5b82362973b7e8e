// Ports made from port prototype blueprints on the three diagram symbols that take them (a
// prototype's block, the structure frame, the port diagram's type block), on the real object
// server: which symbols enable the two commands, the blueprints each offers, the names, the
// direction and the blueprint mapping of every port made, down to the saved files, and the ends
// where nothing is made (no writable mapping set, no fitting blueprint, Cancel).
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "core/bo/model_access.h"
#include "core/object/library_items.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/framework/select_dialog.h"
#include "diagram_views/interface_controller.h"
#include "diagram_views/structure_items.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/broadcast_log.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "tests/util/select_rows.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr unsigned kFromBlueprintR = 32970, kFromBlueprintP = 32971;

enum class Symbol { kPrototype, kFrame, kPortDiagram };

class BlueprintPortsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("blueprint_ports.arxml"),
                    QStringLiteral("blueprint_maps.arxml")};
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    MarkDefaultBlueprintMappingSet(QStringLiteral("/Blueprints/Default_BlueprintMappingSet"));
    InitPropertySheets();
  }
  VSmartPtr<VDataItem> Typed(const QString& path) {
    ComPtr<IElement> e = Find(path);
    EXPECT_TRUE(e) << path.toStdString();
    return e ? GetDataManager()->CreateTypedDataItem(e.Get()) : nullptr;
  }
  // The item of the symbol over the element: a prototype of /Swcs/Body, or a component type.
  VSmartPtr<VCommandItem> ItemOf(Symbol symbol, const QString& path) {
    switch (symbol) {
      case Symbol::kPrototype:
        return new VCommandItemComponentPrototype_SWDStructureGraphic(
            VSelection{VSelectionEntry(Typed(path), nullptr, Typed(QStringLiteral("/Swcs/Body")))}, nullptr);
      case Symbol::kFrame: {
        auto* frame = new VCommandItemContextComponentType_SWDStructureGraphic(VSelection{VSelectionEntry(Typed(path))});
        frame->flag = 1;
        return frame;
      }
      case Symbol::kPortDiagram:
        return new VCommandItemMasterComponentType_SWDInterfGraphic(VSelection{VSelectionEntry(Typed(path))});
    }
    return nullptr;
  }
  // Runs the command; the selection takes the rows named in pick ("LightBp@/Blueprints/Rear";
  // empty: Cancel). The rows offered land in offered, sorted.
  bool Run(Symbol symbol, const QString& path, unsigned id, const QStringList& pick) {
    offered.clear();
    caption.clear();
    Script([&](QDialog* d) {
      if (!dynamic_cast<VDataSelectDlgBase*>(d)) return;
      PickSelectRows(d, pick, &offered, &caption);
      if (pick.size() > 1) KeepScreenshot(d, QStringLiteral("blueprint_select"));
      Click(d, pick.isEmpty() ? kIdCancel : kIdOk);
    });
    const bool handled = ItemOf(symbol, path)->Execute(id, nullptr);
    SetModalDialogRunner({});
    offered.sort();
    return handled;
  }
  // "name:direction:interface<-blueprint" of each port of the type, by name; the blueprint is
  // that of the port's mappings in the workspace.
  QStringList PortsOf(const QString& type) {
    QStringList out;
    for (const ComPtr<IElement>& port : vmodel::Children(Find(type).Get(), kind::kPortPrototype)) {
      QVariant direction;
      port->GetProperty(Prop::Direction, &direction);
      ComPtr<IElement> iface;
      port->GetReference(Prop::PortInterface, &iface);
      QStringList blueprints;
      for (const ComPtr<IElement>& map : VBlueprintMappingController::Instance().GetBlueprintInfo(port.Get())) {
        ComPtr<IElement> blueprint;
        map->GetReference(Prop::Blueprint, &blueprint);
        blueprints << (blueprint ? mr::objsrv::PathOf(blueprint.Get()) : QString());
      }
      out << QStringLiteral("%1:%2:%3<-%4")
                 .arg(vmodel::ShortName(port.Get()))
                 .arg(direction.toInt())
                 .arg(iface ? mr::objsrv::PathOf(iface.Get()) : QString(), blueprints.join(u','));
    }
    out.sort();
    return out;
  }
  int MappingCount() {
    return int(vmodel::Children(Find(QStringLiteral("/Blueprints/Default_BlueprintMappingSet")).Get(), kind::kBlueprintMapping).size());
  }
  QString Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Copies the element as the library's Copy does, then pastes it on the symbol, Ctrl held or
  // not; the ports the type has afterwards that it did not have before, as
  // "direction:interface<-blueprint".
  // With keys given, the paste is given them with its command, and runs from the event loop after
  // Ctrl, when held, was let go again.
  QStringList Paste(Symbol symbol, const QString& path, const QString& source, bool ctrl, const QString& type,
                    std::optional<Qt::KeyboardModifiers> given = std::nullopt) {
    const QStringList before = PortsOf(type);
    VSmartPtr<VCommandItem>(new VElementCommandItem(VSelection{VSelectionEntry(Typed(source))}))->Execute(cmd::kCopy, nullptr);
    QWidget keys;
    if (ctrl) QTest::keyPress(&keys, Qt::Key_Control, Qt::ControlModifier);
    if (given) {
      VSmartPtr<VCommandItem> item = ItemOf(symbol, path);
      item->SetInputKeys(*given);
      bool pasted = false;
      QTimer::singleShot(0, [&] { pasted = item->Execute(cmd::kPaste, nullptr); });
      if (ctrl) QTest::keyRelease(&keys, Qt::Key_Control, Qt::NoModifier);
      QTest::qWait(1);
      EXPECT_TRUE(pasted);
    } else {
      EXPECT_TRUE(ItemOf(symbol, path)->Execute(cmd::kPaste, nullptr));
      if (ctrl) QTest::keyRelease(&keys, Qt::Key_Control, Qt::NoModifier);
    }
    QStringList made;
    for (const QString& port : PortsOf(type))
      if (!before.contains(port)) made << port.section(u':', 1);
    return made;
  }

  QStringList offered;
  QString caption;
};

TEST_F(BlueprintPortsTest, TheSymbolsEnableTheCommandsAsTheTypeTakesThem) {
  struct Row {
    Symbol symbol;
    const char* path;
    bool required, provided;
  };
  const Row rows[] = {
      {Symbol::kPrototype, "/Swcs/Body/FrontLamp", true, true},
      // A service proxy takes required ports only, but the frame asks nothing of the kind.
      {Symbol::kPrototype, "/Swcs/Body/Gateway", true, false},
      {Symbol::kPortDiagram, "/Swcs/Proxy", true, false},
      {Symbol::kFrame, "/Swcs/Proxy", true, true},
      {Symbol::kPortDiagram, "/Swcs/Lamp", true, true},
      {Symbol::kFrame, "/Swcs/Body", true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    VSmartPtr<VCommandItem> item = ItemOf(r.symbol, QString::fromLatin1(r.path));
    EXPECT_EQ(item->IsEnabled(kFromBlueprintR), r.required);
    EXPECT_EQ(item->IsEnabled(kFromBlueprintP), r.provided);
    // An item that may not edit enables neither.
    if (r.symbol == Symbol::kFrame) static_cast<VCommandItemContextComponentType_SWDStructureGraphic*>(item.Get())->flag = 0;
    else item->SetEditable(false);
    EXPECT_FALSE(item->IsEnabled(kFromBlueprintR));
    EXPECT_FALSE(item->IsEnabled(kFromBlueprintP));
  }
  // Run without asking, a disabled command makes nothing.
  bool dialog = false;
  Script([&](QDialog*) { dialog = true; });
  EXPECT_TRUE(ItemOf(Symbol::kPrototype, QStringLiteral("/Swcs/Body/Gateway"))->Execute(kFromBlueprintP, nullptr));
  SetModalDialogRunner({});
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(PortsOf(QStringLiteral("/Swcs/Proxy")).isEmpty());
  // A locked type takes none.
  ASSERT_EQ(Find(QStringLiteral("/Swcs/Lamp")).As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_FALSE(ItemOf(Symbol::kPrototype, QStringLiteral("/Swcs/Body/FrontLamp"))->IsEnabled(kFromBlueprintR));
  EXPECT_FALSE(ItemOf(Symbol::kPortDiagram, QStringLiteral("/Swcs/Lamp"))->IsEnabled(kFromBlueprintR));
}

TEST_F(BlueprintPortsTest, EachSymbolOffersTheBlueprintsItsTypeTakes) {
  struct Row {
    Symbol symbol;
    const char* path;
    unsigned id;
    QStringList offered;
  };
  const QString lightBody = "LightBp@/Blueprints/Body", lightRear = "LightBp@/Blueprints/Rear",
                hours = "HoursBp@/Blueprints/Body", tune = "TuneBp@/Blueprints/Body";
  const Row rows[] = {
      // No calibration blueprint for a required port of an application component.
      {Symbol::kPrototype, "/Swcs/Body/FrontLamp", kFromBlueprintR, {hours, lightBody, lightRear}},
      {Symbol::kPrototype, "/Swcs/Body/FrontLamp", kFromBlueprintP, {hours, lightBody, lightRear, tune}},
      {Symbol::kPrototype, "/Swcs/Body/Gateway", kFromBlueprintR, {lightBody, lightRear}},
      {Symbol::kPortDiagram, "/Swcs/Params", kFromBlueprintP, {tune}},
      {Symbol::kPortDiagram, "/Swcs/NvBlock", kFromBlueprintR, {hours}},
      // The frame keeps every blueprint with an interface that is no service.
      {Symbol::kFrame, "/Swcs/Body", kFromBlueprintR, {hours, lightBody, lightRear, tune}},
      {Symbol::kFrame, "/Swcs/Proxy", kFromBlueprintP, {hours, lightBody, lightRear, tune}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + " " + std::to_string(r.id));
    EXPECT_TRUE(Run(r.symbol, QString::fromLatin1(r.path), r.id, {}));
    EXPECT_EQ(caption, "Select Port Prototype Blueprints");
    EXPECT_EQ(offered, r.offered);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  EXPECT_EQ(MappingCount(), 1);
}

TEST_F(BlueprintPortsTest, EachPortMadeIsMappedToItsBlueprintInOneChangeAndSaved) {
  const QString mapsBefore = Read(dir.filePath(QStringLiteral("blueprint_maps.arxml")));
  BroadcastLog log;
  ResetEvents();
  // Two blueprints of one name, and a port of that name in other letters already there.
  EXPECT_TRUE(Run(Symbol::kPrototype, QStringLiteral("/Swcs/Body/FrontLamp"), kFromBlueprintR,
                  {"LightBp@/Blueprints/Body", "LightBp@/Blueprints/Rear"}));
  EXPECT_EQ(events->batches, 1);
  QStringList ports = PortsOf(QStringLiteral("/Swcs/Lamp"));
  ASSERT_EQ(ports.size(), 3) << ports.join(u' ').toStdString();
  EXPECT_EQ(ports[0], "LIGHTBP:1:/Interfaces/Light<-/Blueprints/Body/LightBp");
  QStringList made{ports[1].section(u':', 0, 1), ports[2].section(u':', 0, 1)};
  EXPECT_EQ(made, (QStringList{"LightBp_1:1", "LightBp_2:1"}));
  // Each made from its own blueprint, with that blueprint's interface.
  for (const QString& p : {ports[1], ports[2]}) {
    const QString tail = p.section(u':', 2);
    EXPECT_TRUE(tail == "/Interfaces/Light<-/Blueprints/Body/LightBp" || tail == "/Interfaces/Dimmer<-/Blueprints/Rear/LightBp")
        << tail.toStdString();
  }
  EXPECT_NE(ports[1].section(u':', 2), ports[2].section(u':', 2));
  EXPECT_EQ(MappingCount(), 3);
  // The views hear of the two ports and their two mappings in one notice.
  ASSERT_EQ(log.seen.size(), 1) << log.seen.join(u' ').toStdString();
  EXPECT_TRUE(log.seen[0].startsWith("3:"));
  EXPECT_EQ(log.seen[0].count(u','), 3);
  EXPECT_TRUE(log.seen[0].contains("/Swcs/Lamp/LightBp_1"));

  // A provided port on the port diagram's type.
  EXPECT_TRUE(Run(Symbol::kPortDiagram, QStringLiteral("/Swcs/Params"), kFromBlueprintP, {"TuneBp@/Blueprints/Body"}));
  EXPECT_EQ(PortsOf(QStringLiteral("/Swcs/Params")), QStringList{"TuneBp:0:/Interfaces/Tuning<-/Blueprints/Body/TuneBp"});
  // And one in the composition the frame shows.
  EXPECT_TRUE(Run(Symbol::kFrame, QStringLiteral("/Swcs/Body"), kFromBlueprintP, {"HoursBp@/Blueprints/Body"}));
  EXPECT_EQ(PortsOf(QStringLiteral("/Swcs/Body")), QStringList{"HoursBp:0:/Interfaces/Hours<-/Blueprints/Body/HoursBp"});
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QString maps = Read(dir.filePath(QStringLiteral("blueprint_maps.arxml")));
  EXPECT_NE(maps, mapsBefore);
  EXPECT_EQ(maps.count(QStringLiteral("<PORT-PROTOTYPE-BLUEPRINT-MAPPING>")), 5);
  EXPECT_TRUE(maps.contains(QStringLiteral("<!-- kept from the first release -->")));
  EXPECT_TRUE(maps.contains(QRegularExpression(QStringLiteral(
      "<PORT-PROTOTYPE-BLUEPRINT-REF DEST=\"PORT-PROTOTYPE-BLUEPRINT\">/Blueprints/Body/TuneBp</PORT-PROTOTYPE-BLUEPRINT-REF>\\s*"
      "<DERIVED-PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/Params/TuneBp</DERIVED-PORT-PROTOTYPE-REF>"))));
  EXPECT_TRUE(maps.contains(QStringLiteral(">/Swcs/Lamp/LightBp_2</DERIVED-PORT-PROTOTYPE-REF>")));
  const QString types = Read(dir.filePath(QStringLiteral("blueprint_ports.arxml")));
  EXPECT_TRUE(types.contains(QRegularExpression(QStringLiteral("<R-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>LightBp_1</SHORT-NAME>"))))
      << types.toStdString();
  EXPECT_TRUE(types.contains(QStringLiteral("<!-- a diagnostic service: never offered for a port -->")));
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("interfaces.arxml"))), Read(QStringLiteral(MR_TEST_DATA "/arxml/ports/interfaces.arxml")));
}

TEST_F(BlueprintPortsTest, WithoutAFittingBlueprintOrOnCancelNothingIsMade) {
  // The one NV data interface becomes a service: the NV block component has no blueprint left.
  ASSERT_EQ(bo::WriteBool(Find(QStringLiteral("/Interfaces/Hours")).Get(), Prop::IsService, VARIANT_TRUE), S_OK);
  BroadcastLog log;
  ResetEvents();
  bool dialog = false;
  Script([&](QDialog*) { dialog = true; });
  EXPECT_TRUE(ItemOf(Symbol::kPortDiagram, QStringLiteral("/Swcs/NvBlock"))->Execute(kFromBlueprintR, nullptr));
  SetModalDialogRunner({});
  EXPECT_FALSE(dialog);
  EXPECT_EQ(boxes.texts, QStringList{"No suitable port interfaces found!"});
  EXPECT_TRUE(PortsOf(QStringLiteral("/Swcs/NvBlock")).isEmpty());
  // Cancel in the selection.
  EXPECT_TRUE(Run(Symbol::kPrototype, QStringLiteral("/Swcs/Body/FrontLamp"), kFromBlueprintP, {}));
  EXPECT_FALSE(offered.isEmpty());
  EXPECT_EQ(PortsOf(QStringLiteral("/Swcs/Lamp")).size(), 1);
  EXPECT_EQ(MappingCount(), 1);
  EXPECT_EQ(events->batches, 0);
  EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(u' ').toStdString();
}


// A pasted port interface or blueprint becomes a port of the type behind the symbol: required, or
// provided while Ctrl is down (Ctrl+V), but a calibration port by the type's kind and a
// sender-receiver port of a service proxy required whatever the key; a port made from a
// blueprint is mapped to it in the default set, one made from an interface is not.
TEST_F(BlueprintPortsTest, APastedInterfaceOrBlueprintMakesAPortOfTheDirectionTheSymbolGives) {
  struct Row {
    const char* what;
    Symbol symbol;
    const char* target;
    const char* source;
    bool ctrl;
    const char* type;
    QStringList made;
  };
  const Row rows[] = {
      {"interface, context menu", Symbol::kPrototype, "/Swcs/Body/FrontLamp", "/Interfaces/Light", false, "/Swcs/Lamp",
       {"1:/Interfaces/Light<-"}},
      {"interface, Ctrl+V", Symbol::kPrototype, "/Swcs/Body/FrontLamp", "/Interfaces/Light", true, "/Swcs/Lamp",
       {"0:/Interfaces/Light<-"}},
      {"calibration interface on an application component, Ctrl+V", Symbol::kPrototype, "/Swcs/Body/FrontLamp",
       "/Interfaces/Tuning", true, "/Swcs/Lamp", {"1:/Interfaces/Tuning<-"}},
      {"calibration blueprint", Symbol::kPrototype, "/Swcs/Body/FrontLamp", "/Blueprints/Body/TuneBp", false, "/Swcs/Lamp",
       {"1:/Interfaces/Tuning<-/Blueprints/Body/TuneBp"}},
      {"blueprint, Ctrl+V", Symbol::kPrototype, "/Swcs/Body/FrontLamp", "/Blueprints/Rear/LightBp", true, "/Swcs/Lamp",
       {"0:/Interfaces/Dimmer<-/Blueprints/Rear/LightBp"}},
      {"service proxy, Ctrl+V", Symbol::kPrototype, "/Swcs/Body/Gateway", "/Blueprints/Body/LightBp", true, "/Swcs/Proxy",
       {"1:/Interfaces/Light<-/Blueprints/Body/LightBp"}},
      {"blueprint of a service interface", Symbol::kPrototype, "/Swcs/Body/FrontLamp", "/Blueprints/Body/DiagBp", false,
       "/Swcs/Lamp", {}},
      {"blueprint without interface", Symbol::kPrototype, "/Swcs/Body/FrontLamp", "/Blueprints/Body/DraftBp", false,
       "/Swcs/Lamp", {}},
      // The composition's own ports follow the key alone.
      {"frame, blueprint, Ctrl+V", Symbol::kFrame, "/Swcs/Body", "/Blueprints/Body/HoursBp", true, "/Swcs/Body",
       {"0:/Interfaces/Hours<-/Blueprints/Body/HoursBp"}},
      {"frame, calibration interface", Symbol::kFrame, "/Swcs/Body", "/Interfaces/Tuning", false, "/Swcs/Body",
       {"1:/Interfaces/Tuning<-"}},
      {"port diagram, calibration blueprint on a parameter component", Symbol::kPortDiagram, "/Swcs/Params",
       "/Blueprints/Body/TuneBp", false, "/Swcs/Params", {"0:/Interfaces/Tuning<-/Blueprints/Body/TuneBp"}},
      {"port diagram, interface, Ctrl+V", Symbol::kPortDiagram, "/Swcs/Lamp", "/Interfaces/Dimmer", true, "/Swcs/Lamp",
       {"0:/Interfaces/Dimmer<-"}},
      // A copy of a port made from a blueprint is made from it too.
      {"port diagram, a copied port made from a blueprint", Symbol::kPortDiagram, "/Swcs/Proxy", "/Swcs/Lamp/LIGHTBP", false,
       "/Swcs/Proxy", {"1:/Interfaces/Light<-/Blueprints/Body/LightBp"}},
  };
  int mappings = MappingCount();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    BroadcastLog log;
    const QStringList made =
        Paste(r.symbol, QString::fromLatin1(r.target), QString::fromLatin1(r.source), r.ctrl, QString::fromLatin1(r.type));
    EXPECT_EQ(made, r.made);
    // A blueprint's mapping is made with its port and told with it.
    const bool mapped = !r.made.isEmpty() && !r.made[0].endsWith(QStringLiteral("<-"));
    EXPECT_EQ(MappingCount(), mappings += mapped ? 1 : 0);
    if (mapped) {
      EXPECT_TRUE(std::any_of(log.seen.begin(), log.seen.end(),
                              [](const QString& m) { return m.startsWith(QStringLiteral("3:")) && m.count(u',') == 1; }))
          << log.seen.join(u' ').toStdString();
    }
    // What the symbol does not take is neither made nor copied elsewhere: nothing is told made.
    if (r.made.isEmpty()) {
      EXPECT_TRUE(std::none_of(log.seen.begin(), log.seen.end(),
                               [](const QString& m) { return m.startsWith(QStringLiteral("3:")); }))
          << log.seen.join(u' ').toStdString();
    }
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  EXPECT_EQ(vmodel::Children(Find(QStringLiteral("/Blueprints/Body")).Get(), kind::kPortPrototypeBlueprint).size(), 5u);

  // Saved, the type's file gains the new ports and the mapping set's file their mappings, and
  // nothing else changes.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QString types = Read(dir.filePath(QStringLiteral("blueprint_ports.arxml")));
  const QRegularExpression added(QStringLiteral("\\n\\t*<[RP]-PORT-PROTOTYPE[ >](?:(?!PORT-PROTOTYPE>).)*</[RP]-PORT-PROTOTYPE>"),
                                 QRegularExpression::DotMatchesEverythingOption);
  EXPECT_EQ(types.count(added), 1 + 11);
  // A provided port made from a blueprint takes the blueprint's specifications as a sender's.
  EXPECT_TRUE(types.contains(QRegularExpression(QStringLiteral(
      "<P-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>LightBp</SHORT-NAME>\\s*<PROVIDED-COM-SPECS>\\s*<NONQUEUED-SENDER-COM-SPEC>"))))
      << types.toStdString();
  // A type that had no port gains the list that holds them.
  const QRegularExpression emptyList(QStringLiteral("\\n\\t*<PORTS>\\s*</PORTS>"));
  types.remove(added).remove(emptyList);
  QString original = Read(QStringLiteral(MR_TEST_DATA "/arxml/ports/blueprint_ports.arxml"));
  original.remove(added).remove(emptyList);
  EXPECT_EQ(types.toStdString(), original.toStdString());
  QString maps = Read(dir.filePath(QStringLiteral("blueprint_maps.arxml")));
  const QRegularExpression map(QStringLiteral("\\n\\t*<PORT-PROTOTYPE-BLUEPRINT-MAPPING>(?:(?!MAPPING>).)*</PORT-PROTOTYPE-BLUEPRINT-MAPPING>"),
                               QRegularExpression::DotMatchesEverythingOption);
  EXPECT_EQ(maps.count(map), 1 + 6);
  EXPECT_TRUE(maps.contains(QStringLiteral(">/Swcs/Proxy/LightBp</DERIVED-PORT-PROTOTYPE-REF>"))) << maps.toStdString();
  maps.remove(map);
  QString mapsOriginal = Read(QStringLiteral(MR_TEST_DATA "/arxml/ports/blueprint_maps.arxml"));
  mapsOriginal.remove(map);
  EXPECT_EQ(maps.toStdString(), mapsOriginal.toStdString());
}

// The keys a paste holds are those of its own command, also when it runs later: given Ctrl, its
// port is provided with no key held; given none, required while Ctrl is held. A paste given no
// keys takes those of the input being handled.
TEST_F(BlueprintPortsTest, APasteTakesTheKeysOfItsOwnCommand) {
  const struct {
    const char* what;
    bool held;
    std::optional<Qt::KeyboardModifiers> given;
    const char* made;
  } rows[] = {
      {"given Ctrl, none held", false, Qt::ControlModifier, "0:/Interfaces/Light<-"},
      {"given Ctrl, held and let go", true, Qt::ControlModifier, "0:/Interfaces/Light<-"},
      {"given no key, Ctrl held", true, Qt::NoModifier, "1:/Interfaces/Light<-"},
      {"given Shift, none held", false, Qt::ShiftModifier, "1:/Interfaces/Light<-"},
      {"none given, Ctrl held", true, std::nullopt, "0:/Interfaces/Light<-"},
      {"none given, none held", false, std::nullopt, "1:/Interfaces/Light<-"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Paste(Symbol::kPrototype, QStringLiteral("/Swcs/Body/FrontLamp"), QStringLiteral("/Interfaces/Light"), r.held,
                    QStringLiteral("/Swcs/Lamp"), r.given),
              QStringList{QLatin1String(r.made)});
  }
}

class ReadOnlyBlueprintMapsTest : public BlueprintPortsTest {
 protected:
  void SetUp() override {
    readOnlyFiles = {QStringLiteral("blueprint_maps.arxml")};
    BlueprintPortsTest::SetUp();
  }
};

TEST_F(ReadOnlyBlueprintMapsTest, EveryCommandIsRefusedWithTheMessageAndMakesNothing) {
  ASSERT_TRUE(vmodel::IsReadOnly(Find(QStringLiteral("/Blueprints/Default_BlueprintMappingSet")).Get()));
  BroadcastLog log;
  ResetEvents();
  bool dialog = false;
  Script([&](QDialog*) { dialog = true; });
  const std::pair<Symbol, const char*> targets[] = {
      {Symbol::kPrototype, "/Swcs/Body/FrontLamp"}, {Symbol::kFrame, "/Swcs/Body"}, {Symbol::kPortDiagram, "/Swcs/Lamp"}};
  for (const auto& [symbol, path] : targets) {
    SCOPED_TRACE(path);
    boxes.texts.clear();
    VSmartPtr<VCommandItem> item = ItemOf(symbol, QString::fromLatin1(path));
    // Enabled all the same: the message says what is missing.
    EXPECT_TRUE(item->IsEnabled(kFromBlueprintP));
    EXPECT_TRUE(item->Execute(kFromBlueprintP, nullptr));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("Cannot create a port prototype from the blueprint.")) << boxes.texts[0].toStdString();
  }
  SetModalDialogRunner({});
  EXPECT_FALSE(dialog);
  EXPECT_EQ(PortsOf(QStringLiteral("/Swcs/Lamp")).size(), 1);
  EXPECT_TRUE(PortsOf(QStringLiteral("/Swcs/Body")).isEmpty());
  EXPECT_EQ(events->batches, 0);
  EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(u' ').toStdString();
}


// Without a writable default set a pasted blueprint is refused in words, once, and nothing
// changes; a pasted interface still makes its port.
TEST_F(ReadOnlyBlueprintMapsTest, APastedBlueprintIsRefusedOnceAndAnInterfaceIsNot) {
  BroadcastLog log;
  ResetEvents();
  EXPECT_TRUE(Paste(Symbol::kPrototype, QStringLiteral("/Swcs/Body/FrontLamp"), QStringLiteral("/Blueprints/Body/TuneBp"),
                    false, QStringLiteral("/Swcs/Lamp"))
                  .isEmpty());
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
  EXPECT_TRUE(boxes.texts[0].startsWith("Cannot create a port prototype from the blueprint."));
  EXPECT_EQ(events->batches, 0);
  // Only the copy was told (to save what it copied).
  EXPECT_EQ(log.seen, QStringList{"8:/Blueprints/Body/TuneBp"});
  boxes.texts.clear();
  EXPECT_EQ(Paste(Symbol::kPrototype, QStringLiteral("/Swcs/Body/FrontLamp"), QStringLiteral("/Interfaces/Light"), false,
                  QStringLiteral("/Swcs/Lamp")),
            QStringList{"1:/Interfaces/Light<-"});
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  // A copied port made from a blueprint is refused as its blueprint is.
  EXPECT_TRUE(Paste(Symbol::kPortDiagram, QStringLiteral("/Swcs/Proxy"), QStringLiteral("/Swcs/Lamp/LIGHTBP"), false,
                    QStringLiteral("/Swcs/Proxy"))
                  .isEmpty());
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
  EXPECT_TRUE(boxes.texts[0].startsWith("Cannot create a port prototype from the blueprint."));
}

}  // namespace
