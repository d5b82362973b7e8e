// The new-port commands of a component type's command item on the real object server: which
// commands each kind of component type offers, the port interfaces the selection dialog lists for
// each, the direction and name of the port made, and the ends where nothing is made (no suitable
// interface, Cancel, a read-only type).
#include <QItemSelectionModel>
#include <QRegularExpression>

#include "broadcast_log.h"
#include "dialog_fixture.h"
#include "core/bo/model_access.h"
#include "core/object/component_items.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "tests/util/screenshot.h"
#include "tests/util/select_rows.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr unsigned kAllNewPortCommands[] = {32941, 32940, 32944, 32943, 37788, 37787,
                                            6226,  6224,  32951, 32950, 36579, 36580};

class NewPortCommandsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("creation.arxml"),
                    QStringLiteral("new_ports.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }

  VSmartPtr<VCommandItem> TypeItem(const QString& path) {
    return VSmartPtr<VCommandItem>(new VCommandItemComponentType(GetDataManager()->CreateTypedDataItem(Find(path).Get())));
  }
  // The commands the item enables, of the twelve.
  static std::vector<unsigned> EnabledOf(VCommandItem* item) {
    std::vector<unsigned> on;
    for (unsigned id : kAllNewPortCommands)
      if (item->IsEnabled(id)) on.push_back(id);
    return on;
  }
  // Runs the command on the type; the selection dialog takes the rows named in pick (each name
  // with its package, "Light@/Rear"; empty: Cancel).
  bool Run(const QString& type, unsigned id, const QStringList& pick) {
    offered.clear();
    caption.clear();
    Script([&](QDialog* d) {
      if (!dynamic_cast<VDataSelectDlgBase*>(d)) return;
      PickSelectRows(d, pick, &offered, &caption);
      if (pick.size() > 1) KeepScreenshot(d, QStringLiteral("new_port_select"));
      Click(d, pick.isEmpty() ? kIdCancel : kIdOk);
    });
    const bool handled = TypeItem(type)->Execute(id, nullptr);
    SetModalDialogRunner({});
    offered.sort();
    return handled;
  }
  // "name:direction:interface" of each port of the type, by name.
  QStringList PortsOf(const QString& type) {
    QStringList out;
    for (const ComPtr<IElement>& port : vmodel::Children(Find(type).Get(), kind::kPortPrototype)) {
      QVariant direction;
      port->GetProperty(Prop::Direction, &direction);
      ComPtr<IElement> iface;
      port->GetReference(Prop::PortInterface, &iface);
      out << QStringLiteral("%1:%2:%3").arg(vmodel::ShortName(port.Get())).arg(direction.toInt()).arg(iface ? mr::objsrv::PathOf(iface.Get()) : QString());
    }
    out.sort();
    return out;
  }

  QStringList offered;
  QString caption;
};

TEST_F(NewPortCommandsTest, EachKindOfComponentTypeOffersTheCommandsItTakesPortsOf) {
  struct Row {
    const char* type;
    std::vector<unsigned> enabled;
  };
  const std::vector<unsigned> all(std::begin(kAllNewPortCommands), std::end(kAllNewPortCommands));
  std::vector<unsigned> atomic = all;
  atomic.erase(std::find(atomic.begin(), atomic.end(), 37788u));
  const Row rows[] = {
      {"/Kinds/Plain", atomic},
      {"/Cabin/Compositions/Door", atomic},
      {"/Cabin/Compositions/Cabin", all},
      {"/Kinds/Svc", {}},
      {"/Kinds/Params", {37788}},
      {"/Kinds/Proxy", {32940}},
      {"/Kinds/NvBlock", {32944, 32943, 6224, 32951, 32950}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(EnabledOf(TypeItem(QString::fromLatin1(r.type)).Get()), r.enabled);
  }
  // Two types at once take none.
  VSelection two{VSelectionEntry(Item(QStringLiteral("/Kinds/Plain"))), VSelectionEntry(Item(QStringLiteral("/Cabin/Compositions/Cabin")))};
  VCommandItemComponentType both(two);
  EXPECT_TRUE(EnabledOf(&both).empty());
  // Nor does an item that may not edit.
  VSmartPtr<VCommandItem> viewing = TypeItem(QStringLiteral("/Cabin/Compositions/Cabin"));
  viewing->SetEditable(false);
  EXPECT_TRUE(EnabledOf(viewing.Get()).empty());
}

// Every command on a composition, in turn: the interfaces of its kind without the service ones
// (calibration interfaces whatever their flag), the caption, the port's direction and a name
// that no port of the type has yet.
TEST_F(NewPortCommandsTest, EachCommandOffersItsKindOfInterfaceAndMakesAPortOfItsDirection) {
  struct Row {
    unsigned id;
    const char* caption;
    QStringList offered;
    const char* pick;
    const char* made;  // name:direction:interface
  };
  const QStringList senderReceivers{"Dimmer@/Interfaces", "Empty@/Interfaces", "Light@/Interfaces", "Light@/Rear"};
  const Row rows[] = {
      {32941, "Select S/R Port Interface", senderReceivers, "Dimmer@/Interfaces", "Dimmer:0:/Interfaces/Dimmer"},
      {32940, "Select S/R Port Interface", senderReceivers, "Dimmer@/Interfaces", "Dimmer_1:1:/Interfaces/Dimmer"},
      {32944, "Select C/S Port Interface", {"Switch@/Interfaces"}, "Switch@/Interfaces", "Switch:0:/Interfaces/Switch"},
      {32943, "Select C/S Port Interface", {"Switch@/Interfaces"}, "Switch@/Interfaces", "Switch_1:1:/Interfaces/Switch"},
      {37788, "Select Calibration Port Interface", {"Tuning@/Interfaces"}, "Tuning@/Interfaces", "Tuning:0:/Interfaces/Tuning"},
      {37787, "Select Calibration Port Interface", {"Tuning@/Interfaces"}, "Tuning@/Interfaces", "Tuning_1:1:/Interfaces/Tuning"},
      {6226, "Select Mode Port Interface", {"LampMode@/Interfaces"}, "LampMode@/Interfaces", "LampMode:0:/Interfaces/LampMode"},
      {6224, "Select Mode Port Interface", {"LampMode@/Interfaces"}, "LampMode@/Interfaces", "LampMode_1:1:/Interfaces/LampMode"},
      {32951, "Select NV Data Interface", {"Hours@/Interfaces"}, "Hours@/Interfaces", "Hours:0:/Interfaces/Hours"},
      {32950, "Select NV Data Interface", {"Hours@/Interfaces"}, "Hours@/Interfaces", "Hours_1:1:/Interfaces/Hours"},
      {36579, "Select Trigger Port Interface", {"Tick@/Interfaces"}, "Tick@/Interfaces", "Tick:0:/Interfaces/Tick"},
      {36580, "Select Trigger Port Interface", {"Tick@/Interfaces"}, "Tick@/Interfaces", "Tick_1:1:/Interfaces/Tick"},
  };
  // A service calibration interface is offered all the same.
  ASSERT_EQ(bo::WriteBool(Find(QStringLiteral("/Interfaces/Tuning")).Get(), Prop::IsService, VARIANT_TRUE), S_OK);
  const QString composition = QStringLiteral("/Cabin/Compositions/Cabin");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const QStringList before = PortsOf(composition);
    BroadcastLog log;
    ResetEvents();
    EXPECT_TRUE(Run(composition, r.id, {QString::fromLatin1(r.pick)}));
    EXPECT_EQ(caption, QString::fromLatin1(r.caption));
    EXPECT_EQ(offered, r.offered);
    QStringList now = PortsOf(composition);
    for (const QString& p : before) now.removeOne(p);
    EXPECT_EQ(now, QStringList{QString::fromLatin1(r.made)});
    // One change set, and the views are told of the new port.
    EXPECT_EQ(events->batches, 1);
    const QString name = QString::fromLatin1(r.made).section(u':', 0, 0);
    EXPECT_EQ(log.seen, QStringList{QStringLiteral("29:/Cabin/Compositions/Cabin/") + name});
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  // Saved, the ports stand in the composition's own PORTS element; the other files stay as they were.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  const QString saved = read(dir.filePath(QStringLiteral("new_ports.arxml")));
  EXPECT_FALSE(saved.contains(QStringLiteral("<PORTS />")));
  EXPECT_EQ(saved.count(QStringLiteral("<PORTS>")), 1);
  EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral("<P-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Dimmer</SHORT-NAME>"))));
  EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral("<R-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Tick_1</SHORT-NAME>"))));
  EXPECT_TRUE(saved.contains(QStringLiteral("<!-- its hardware description comes from the supplier -->")));
  EXPECT_EQ(read(dir.filePath(QStringLiteral("lamp.arxml"))), read(QStringLiteral(MR_TEST_DATA "/arxml/ports/lamp.arxml")));
}

TEST_F(NewPortCommandsTest, InterfacesOfOneNameGiveNumberedPortsWhateverTheLetterCaseOfThoseThere) {
  ComPtr<IElement> existing;
  ASSERT_EQ(Find(QStringLiteral("/Kinds/Plain"))->CreateChild(kind::kPortPrototype, QStringLiteral("LIGHT"), 1, &existing), S_OK);
  ResetEvents();
  EXPECT_TRUE(Run(QStringLiteral("/Kinds/Plain"), 32941, {"Light@/Interfaces", "Light@/Rear"}));
  EXPECT_EQ(events->batches, 1);
  const QStringList ports = PortsOf(QStringLiteral("/Kinds/Plain"));
  ASSERT_EQ(ports.size(), 3) << ports.join(u' ').toStdString();
  EXPECT_TRUE(ports[0].startsWith("LIGHT:1:"));
  // The two interfaces in the set's order, each a sender.
  QStringList made{ports[1].section(u':', 0, 1), ports[2].section(u':', 0, 1)};
  EXPECT_EQ(made, (QStringList{"Light_1:0", "Light_2:0"}));
  QStringList interfaces{ports[1].section(u':', 2), ports[2].section(u':', 2)};
  interfaces.sort();
  EXPECT_EQ(interfaces, (QStringList{"/Interfaces/Light", "/Rear/Light"}));
}

TEST_F(NewPortCommandsTest, WithoutASuitableInterfaceTheMessageSaysSoAndNothingIsMade) {
  // The one mode switch interface becomes a service interface: none is left for the command.
  ASSERT_EQ(bo::WriteBool(Find(QStringLiteral("/Interfaces/LampMode")).Get(), Prop::IsService, VARIANT_TRUE), S_OK);
  const QStringList before = PortsOf(QStringLiteral("/Kinds/Plain"));
  BroadcastLog log;
  ResetEvents();
  bool dialog = false;
  Script([&](QDialog*) { dialog = true; });
  EXPECT_TRUE(TypeItem(QStringLiteral("/Kinds/Plain"))->Execute(6224, nullptr));
  EXPECT_FALSE(dialog);
  EXPECT_EQ(boxes.texts, QStringList{"No suitable port interfaces found!"});
  EXPECT_EQ(PortsOf(QStringLiteral("/Kinds/Plain")), before);
  EXPECT_EQ(events->batches, 0);
  EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(u' ').toStdString();
}

TEST_F(NewPortCommandsTest, CancelInTheSelectionMakesNothing) {
  const QStringList before = PortsOf(QStringLiteral("/Kinds/Plain"));
  BroadcastLog log;
  ResetEvents();
  EXPECT_TRUE(Run(QStringLiteral("/Kinds/Plain"), 32941, {}));
  EXPECT_EQ(caption, "Select S/R Port Interface");
  EXPECT_EQ(PortsOf(QStringLiteral("/Kinds/Plain")), before);
  EXPECT_EQ(events->batches, 0);
  EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(u' ').toStdString();
}

class ReadOnlyNewPortCommandsTest : public NewPortCommandsTest {
 protected:
  void SetUp() override {
    readOnlyFiles = {QStringLiteral("lamp.arxml")};
    NewPortCommandsTest::SetUp();
  }
};

TEST_F(ReadOnlyNewPortCommandsTest, AReadOnlyOrLockedTypeTakesNoNewPort) {
  const QString lamp = QStringLiteral("/Swcs/Body/Lamp");
  VSmartPtr<VCommandItem> item = TypeItem(lamp);
  EXPECT_TRUE(EnabledOf(item.Get()).empty());
  const QStringList before = PortsOf(lamp);
  bool dialog = false;
  Script([&](QDialog*) { dialog = true; });
  EXPECT_TRUE(item->Execute(32941, nullptr));
  EXPECT_FALSE(dialog);
  EXPECT_EQ(PortsOf(lamp), before);
  // A writable type beside it still takes them, until it is locked.
  EXPECT_FALSE(EnabledOf(TypeItem(QStringLiteral("/Kinds/Plain")).Get()).empty());
  ASSERT_EQ(Find(QStringLiteral("/Kinds/Plain")).As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(EnabledOf(TypeItem(QStringLiteral("/Kinds/Plain")).Get()).empty());
}

}  // namespace
