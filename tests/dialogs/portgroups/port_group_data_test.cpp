// Port groups of a component type and of an ECU composition on a workspace of files as other
// tools write them (a lamp with its groups in a file of tabs and CRLF, the ECU composition and
// its system's PNC mappings in another): what the groups load, what a store writes, what a
// reload and a copy keep, and which names are refused.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/portgroups/port_group_data.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

// The XML with the blanks between tags and the UUIDs left out (new elements get fresh ones).
QString Squeezed(QString xml) {
  xml.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
  xml.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  xml.remove(QRegularExpression(QStringLiteral("<!--[^>]*-->")));
  return xml;
}

class PortGroupDataTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("port_groups");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("system.arxml")};
    DialogTest::SetUp();
  }

  QByteArray Bytes(const char* file) const {
    QFile f(dir.filePath(QString::fromLatin1(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The lamp's data as the port group table opens it; in the ECU project's context through the
  // prototype when asked.
  VSmartPtr<VComponentTypeDlgData> Lamp(bool inEcu = false) {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Swcs/Lamp")));
    if (inEcu) {
      config->SetOwner(Item(QStringLiteral("/Ecu/BodyEcu/LampE")));
      config->SetSecondItem(Item(QStringLiteral("/Ecu/BodyProject")));
    }
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
    data->editScope = VComponentTypeDlgData::kScopePorts;
    EXPECT_TRUE(data->Load());
    return data;
  }

  VSmartPtr<VECUCompositionDlgData> Ecu() {
    VSmartPtr<VDialogConfig> config(new VECUCompositionDlgConfig);
    config->SetObject(Item(QStringLiteral("/Ecu/BodyEcu")));
    VSmartPtr<VECUCompositionDlgData> data(new VECUCompositionDlgData(config));
    EXPECT_TRUE(data->Load());
    return data;
  }

  template <class Owner>
  static VPortGroupDlgData* Group(const Owner& owner, const char* name) {
    for (const auto& g : owner->GetPortGroups())
      if (g->GetName() == QLatin1String(name)) return g.Get();
    return nullptr;
  }

  // "name" for an outer port, "prototype::group" for an inner group.
  static QStringList MemberNames(const VPortGroupDlgData* group) {
    QStringList names;
    for (const VPortGroupMember& m : group->GetMembers())
      names << (m.IsInnerGroup() ? vmodel::ShortName(m.context.Get()) + "::" + vmodel::ShortName(m.element.Get())
                                 : vmodel::ShortName(m.element.Get()));
    names.sort();
    return names;
  }

  static QStringList CheckedPncs(const VPortGroupDlgData* group) {
    QStringList ids;
    for (const auto& m : group->GetPncMappings()) {
      QVariant id;
      m.mapping->GetProperty(mr::objsrv::Prop::PncIdentifier, &id);
      ids << id.toString() + (m.mapped ? "+" : "-");
    }
    return ids;
  }

  bool StoreInOneSet(VDialogData* data) {
    mr::objsrv::ChangeSetScope set(t.Root());
    const bool stored = data->Store(false);
    EXPECT_EQ(set.Commit(), S_OK);
    return stored;
  }

  VPortGroupMember Port(const char* path) {
    ComPtr<IElement> port = Find(QString::fromLatin1(path));
    return {port, vmodel::Owner(port.Get())};
  }
};

TEST_F(PortGroupDataTest, GroupsLoadTheirMembersAndTheMappingsThatReferToThemInTheirContext) {
  auto lamp = Lamp();
  ASSERT_EQ(lamp->GetPortGroups().size(), 2u);
  EXPECT_EQ(lamp->GetPortGroups()[0]->GetName(), QStringLiteral("Empty"));
  EXPECT_EQ(MemberNames(Group(lamp, "Lights")), QStringList{"LevelIn"});
  EXPECT_TRUE(Group(lamp, "Lights")->GetPncMappings().empty());
  EXPECT_EQ(Group(lamp, "Lights")->GetKindCaption(), QStringLiteral("Port Group"));

  // Seen through the ECU's prototype, the lamp's group is mapped where the prototype is named.
  auto inEcu = Lamp(true);
  EXPECT_EQ(CheckedPncs(Group(inEcu, "Lights")), (QStringList{"12+", "13-", "14-"}));
  EXPECT_FALSE(Group(inEcu, "Lights")->hasPredefinedVariants);

  auto ecu = Ecu();
  VPortGroupDlgData* comfort = Group(ecu, "Comfort");
  ASSERT_TRUE(comfort);
  EXPECT_EQ(MemberNames(comfort), (QStringList{"EcuOut", "LampE::Lights"}));
  // The ECU's own group is named by the mapping that names no prototype.
  EXPECT_EQ(CheckedPncs(comfort), (QStringList{"12-", "13+", "14-"}));
  const auto& pnc = comfort->GetPncMappings();
  EXPECT_EQ(VPortGroupDlgData::GetPduGroupsText(pnc[0].mapping.Get()), QStringLiteral("C, B, A"));
  EXPECT_EQ(VPortGroupDlgData::GetPduGroupsText(pnc[1].mapping.Get()), QStringLiteral("-"));
  EXPECT_EQ(VPortGroupDlgData::GetPredefinedVariantsText(pnc[0].mapping.Get()), QStringLiteral("-"));
  EXPECT_EQ(VPortGroupDlgData::GetPduGroupsText(nullptr), QString());
}

TEST_F(PortGroupDataTest, AReloadReadsWhatTheModelHoldsOnceAndACopyMakesReferencesOfItsOwn) {
  auto inEcu = Lamp(true);
  VPortGroupDlgData* lights = Group(inEcu, "Lights");
  lights->RemoveMember(Port("/Swcs/Lamp/LevelIn"));
  lights->AddMember(Port("/Swcs/Lamp/LevelOut"));
  lights->AddMember(Port("/Swcs/Lamp/LevelOut"));
  EXPECT_EQ(MemberNames(lights), QStringList{"LevelOut"});
  // A port of no owner kind, or a group without prototype, is no member.
  lights->AddMember({Find("/Interfaces/Level"), Find("/Swcs/Lamp")});
  lights->AddMember({Find("/Ecu/BodyEcu/Comfort"), Find("/Swcs/Lamp")});
  EXPECT_EQ(lights->GetMembers().size(), 1u);
  lights->SetPncMappingChecked(lights->GetPncMappings()[0].item.Get(), false);
  lights->hasPredefinedVariants = true;
  ASSERT_TRUE(lights->Load(false));
  ASSERT_TRUE(lights->Load(false));
  EXPECT_EQ(MemberNames(lights), QStringList{"LevelIn"});
  EXPECT_EQ(CheckedPncs(lights), (QStringList{"12+", "13-", "14-"}));
  EXPECT_FALSE(lights->hasPredefinedVariants);

  VSmartPtr<VDialogData> copy = lights->Clone();
  auto* group = dynamic_cast<VPortGroupDlgData*>(copy.Get());
  ASSERT_TRUE(group);
  EXPECT_EQ(CheckedPncs(group), (QStringList{"12+", "13-", "14-"}));
  for (const auto& m : group->GetPncMappings()) EXPECT_FALSE(m.reference);
  group->SetElement(nullptr);
  group->SetName(QStringLiteral("LightsCopy"));
  inEcu->AddPortGroup(group);
  ASSERT_TRUE(StoreInOneSet(inEcu.Get()));
  const QString system = Squeezed(Saved(QStringLiteral("system.arxml")));
  EXPECT_TRUE(system.contains(
      "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Ecu/BodyProject/Root</CONTEXT-COMPOSITION-REF>"
      "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Ecu/BodyEcu/LampE</CONTEXT-COMPONENT-REF>"
      "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/LightsCopy</TARGET-REF></VFC-IREF></VFC-IREFS>"))
      << system.toStdString();
  EXPECT_TRUE(Squeezed(Saved(QStringLiteral("lamp.arxml")))
                  .contains("<PORT-GROUP><SHORT-NAME>LightsCopy</SHORT-NAME><OUTER-PORTS><PORT-PROTOTYPE-REF-CONDITIONAL>"
                            "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Swcs/Lamp/LevelIn</PORT-PROTOTYPE-REF>"));
}

TEST_F(PortGroupDataTest, ANewGroupWithTwoPortsAPncMappingAndTheComMNeedThatStandsForItIsSaved) {
  const QByteArray interfaces = Bytes("interfaces.arxml");
  auto inEcu = Lamp(true);
  VSmartPtr<VPortGroupDlgData> outputs(
      new VPortGroupDlgData(inEcu.Get(), MakePortGroupConfig(inEcu->GetConfig(), nullptr)));
  ASSERT_TRUE(outputs->Load());
  outputs->SetName(QStringLiteral("Outputs"));
  outputs->AddMember(Port("/Swcs/Lamp/LevelOut"));
  outputs->AddMember(Port("/Swcs/Lamp/Dim"));
  outputs->SetPncMappingChecked(outputs->GetPncMappings()[2].item.Get(), true);
  inEcu->AddPortGroup(outputs.Get());
  EXPECT_EQ(outputs->Validate(), -1);
  // The ECU's group unmapped where it was, mapped by the last mapping instead.
  auto ecu = Ecu();
  VPortGroupDlgData* comfort = Group(ecu, "Comfort");
  comfort->SetPncMappingChecked(comfort->GetPncMappings()[1].item.Get(), false);
  comfort->SetPncMappingChecked(comfort->GetPncMappings()[2].item.Get(), true);
  ASSERT_TRUE(StoreInOneSet(inEcu.Get()));
  ASSERT_TRUE(StoreInOneSet(ecu.Get()));
  // The ComM user need of the new group, made as the Service Needs view makes it.
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Lamp")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  VSmartPtr<VServiceNeedsDlgData> need(new VServiceNeedsDlgData(231, type.Get()));
  need->Load();
  need->SetName(QStringLiteral("OutputsComm"));
  need->representedPortGroup = outputs->GetElement();
  type->AddServiceNeed(need.Get());
  ASSERT_TRUE(StoreInOneSet(type.Get()));

  const QString lamp = Squeezed(Saved(QStringLiteral("lamp.arxml")));
  EXPECT_TRUE(lamp.contains(
      "<PORT-GROUP><SHORT-NAME>Outputs</SHORT-NAME><OUTER-PORTS>"
      "<PORT-PROTOTYPE-REF-CONDITIONAL><PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/Lamp/LevelOut</PORT-PROTOTYPE-REF></PORT-PROTOTYPE-REF-CONDITIONAL>"
      "<PORT-PROTOTYPE-REF-CONDITIONAL><PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/Lamp/Dim</PORT-PROTOTYPE-REF></PORT-PROTOTYPE-REF-CONDITIONAL>"
      "</OUTER-PORTS></PORT-GROUP>"))
      << lamp.toStdString();
  EXPECT_TRUE(lamp.contains(QRegularExpression(
      "<SHORT-NAME>OutputsComm</SHORT-NAME>(<ADMIN-DATA>.*</ADMIN-DATA>)?<REPRESENTED-PORT-GROUP-REF DEST=\"PORT-GROUP\">"
      "/Swcs/Lamp/Outputs</REPRESENTED-PORT-GROUP-REF>")))
      << lamp.toStdString();
  const QString system = Squeezed(Saved(QStringLiteral("system.arxml")));
  EXPECT_TRUE(system.contains(
      "<PNC-MAPPING><PNC-GROUP-REFS/><PNC-IDENTIFIER>13</PNC-IDENTIFIER><VFC-IREFS></VFC-IREFS></PNC-MAPPING>"))
      << system.toStdString();
  EXPECT_TRUE(system.contains(
      "<PNC-MAPPING><PNC-IDENTIFIER>14</PNC-IDENTIFIER><VFC-IREFS>"
      "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Ecu/BodyProject/Root</CONTEXT-COMPOSITION-REF>"
      "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Ecu/BodyEcu/LampE</CONTEXT-COMPONENT-REF>"
      "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/Outputs</TARGET-REF></VFC-IREF>"
      "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Ecu/BodyProject/Root</CONTEXT-COMPOSITION-REF>"
      "<TARGET-REF DEST=\"PORT-GROUP\">/Ecu/BodyEcu/Comfort</TARGET-REF></VFC-IREF></VFC-IREFS></PNC-MAPPING>"))
      << system.toStdString();
  EXPECT_EQ(Bytes("interfaces.arxml"), interfaces);
}

TEST_F(PortGroupDataTest, ARevertedStoreLeavesTheFilesAndAnUnchangedStoreWritesNothing) {
  const QByteArray lampFile = Bytes("lamp.arxml"), systemFile = Bytes("system.arxml");
  {
    auto ecu = Ecu();
    Group(ecu, "Comfort")->RemoveMember(Port("/Ecu/BodyEcu/EcuOut"));
    Group(ecu, "Comfort")->SetPncMappingChecked(Group(ecu, "Comfort")->GetPncMappings()[0].item.Get(), true);
    auto lamp = Lamp();
    lamp->RemovePortGroup(Group(lamp, "Empty"));
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(ecu->Store(false));
    ASSERT_TRUE(lamp->Store(false));
    set.Revert();
  }
  ResetEvents();
  auto lamp = Lamp(true);
  auto ecu = Ecu();
  ASSERT_TRUE(StoreInOneSet(lamp.Get()));
  ASSERT_TRUE(StoreInOneSet(ecu.Get()));
  EXPECT_EQ(events->lines, QStringList());
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes("lamp.arxml"), lampFile);
  EXPECT_EQ(Bytes("system.arxml"), systemFile);
}

// A group another tool wrote that lists one port twice and a port that is in no file of the
// workspace: the member shows once, a store that changed nothing leaves the file byte for byte,
// and removing the member drops both of its entries and keeps the reference to nothing.
TEST_F(PortGroupDataTest, AMemberListedTwiceAndAPortInNoFileAreKeptByAStoreThatChangedNothing) {
  const QString in = QString(8, u'\t');
  const QString entry = QStringLiteral("<PORT-PROTOTYPE-REF-CONDITIONAL>\r\n") + in +
                        QStringLiteral("\t<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">%1</PORT-PROTOTYPE-REF>\r\n") + in +
                        QStringLiteral("</PORT-PROTOTYPE-REF-CONDITIONAL>\r\n");
  QString text = QString::fromUtf8(Bytes("lamp.arxml"));
  const QString end = QStringLiteral("</OUTER-PORTS>");
  const qsizetype at = text.indexOf(end);
  ASSERT_NE(at, -1);
  // At the start of the closing tag's line, before its seven tabs.
  ASSERT_EQ(text.mid(at - 8, 8), QStringLiteral("\n") + QString(7, u'\t'));
  text.insert(at - 7, in + entry.arg(QStringLiteral("/Swcs/Lamp/LevelIn")) + in +
                          entry.arg(QStringLiteral("/Swcs/Elsewhere/GoneIn")));
  ASSERT_EQ(t.Root()->Close(0), S_OK);
  {
    QFile f(dir.filePath(QStringLiteral("lamp.arxml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  ASSERT_EQ(t.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  {
    auto lamp = Lamp();
    ASSERT_TRUE(Group(lamp, "Lights"));
    EXPECT_EQ(MemberNames(Group(lamp, "Lights")), QStringList{"LevelIn"});
    ASSERT_TRUE(StoreInOneSet(lamp.Get()));
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    EXPECT_EQ(QString::fromUtf8(Bytes("lamp.arxml")).toStdString(), text.toStdString());
  }
  auto lamp = Lamp();
  ASSERT_TRUE(Group(lamp, "Lights")->RemoveMember(Port("/Swcs/Lamp/LevelIn")));
  ASSERT_TRUE(StoreInOneSet(lamp.Get()));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = QString::fromUtf8(Bytes("lamp.arxml"));
  EXPECT_FALSE(saved.contains(QStringLiteral("/Swcs/Lamp/LevelIn</PORT-PROTOTYPE-REF>"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("/Swcs/Elsewhere/GoneIn</PORT-PROTOTYPE-REF>"))) << saved.toStdString();
  EXPECT_TRUE(Group(Lamp(), "Lights")->GetMembers().empty());
}

TEST_F(PortGroupDataTest, ANameAnotherGroupOfTheOwnerHasInAnyCaseIsRefused) {
  struct Case {
    const char* name;
    int result;
    const char* message;  // the start of the message shown
  } cases[] = {
      {"Lights", -1, nullptr},
      {"EMPTY", 8819, "Cannot save port group.\n\nThe component type already contains an object with name 'EMPTY'."},
      {"", 8819, nullptr},
      {"Spot", -1, nullptr},
  };
  auto lamp = Lamp();
  VPortGroupDlgData* lights = Group(lamp, "Lights");
  ASSERT_TRUE(lights);
  for (const Case& c : cases) {
    boxes.texts.clear();
    lights->SetName(QString::fromLatin1(c.name));
    EXPECT_EQ(lights->Validate(), c.result) << c.name;
    if (c.message) {
      ASSERT_FALSE(boxes.texts.empty()) << c.name;
      EXPECT_EQ(boxes.texts.back(), QString::fromLatin1(c.message));
    }
  }
  auto ecu = Ecu();
  VSmartPtr<VPortGroupDlgData> group(new VPortGroupDlgData(ecu.Get(), MakePortGroupConfig(nullptr, nullptr)));
  group->SetName(QStringLiteral("comfort"));
  ecu->AddPortGroup(group.Get());
  EXPECT_EQ(group->Validate(), 8819);
  EXPECT_TRUE(boxes.texts.back().contains("The ecu composition already contains"));
}

// The door ECU and its project in door.arxml, beside the lamp and the interfaces.
class DoorTest : public DialogTest {
 protected:
  DoorTest() {
    fixtureFolder = QStringLiteral("port_groups");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("door.arxml")};
  }
  QByteArray Bytes(const char* file) const {
    QFile f(dir.filePath(QString::fromLatin1(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The door's data as its port group list opens it, and its group Access.
  VSmartPtr<VECUCompositionDlgData> Door() {
    VSmartPtr<VDialogConfig> config(new VECUCompositionDlgConfig);
    config->SetObject(Item(QStringLiteral("/Door/DoorEcu")));
    VSmartPtr<VECUCompositionDlgData> data(new VECUCompositionDlgData(config));
    EXPECT_TRUE(data->Load());
    return data;
  }
  static VPortGroupDlgData* Access(const VSmartPtr<VECUCompositionDlgData>& door) {
    for (const auto& g : door->GetPortGroups())
      if (g->GetName() == QLatin1String("Access")) return g.Get();
    return nullptr;
  }
};

// The door ECU's group as another tool wrote it (door.arxml: tabs, CRLF, UUIDs, comments among
// the members, a port and an inner group listed twice, a port, a prototype and a group that no
// file holds): what the group shows, and what a store writes after each edit a user can make of
// its members. Only the group's members change, the entries listed twice go with their member and
// come back with it, the ones that resolve to nothing stay (they are not shown), and Cancel (the
// change set taken back) leaves the file byte for byte.
struct MemberEditCase {
  const char* name;
  // "-" takes a member out, "+" puts one in: "DoorOut" is an outer port, "LampD::Lights" an inner
  // group.
  std::vector<const char*> edits;
  bool cancel;
  // The group's members as saved, with the blanks between tags left out (comments kept); empty:
  // the file as it was.
  const char* members;
};

void PrintTo(const MemberEditCase& c, std::ostream* os) { *os << c.name; }

#define PG_IG(ctx, tgt)                                                                           \
  "<INNER-GROUP-IREF><CONTEXT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Door/DoorEcu/" ctx "</CONTEXT-REF>" \
  "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/" tgt "</TARGET-REF></INNER-GROUP-IREF>"
#define PG_OP(dest, port)                                                                                      \
  "<PORT-PROTOTYPE-REF-CONDITIONAL><PORT-PROTOTYPE-REF DEST=\"" dest "\">/Door/DoorEcu/" port "</PORT-PROTOTYPE-REF>" \
  "</PORT-PROTOTYPE-REF-CONDITIONAL>"
#define PG_LAMP_NOTE "<!-- a lamp the ECU had before -->"
#define PG_PORT_NOTE "<!-- the port of a door switch that is gone -->"

const MemberEditCase kMemberEditCases[] = {
    {"Unchanged", {}, false, ""},
    {"APortListedTwiceTakenOut",
     {"-DoorOut"},
     false,
     "<INNER-GROUP-IREFS>" PG_IG("LampD", "Lights") PG_LAMP_NOTE PG_IG("GoneLamp", "Lights") PG_IG("LampD", "Gone")
         PG_IG("LampD", "Lights") "</INNER-GROUP-IREFS><OUTER-PORTS>" PG_PORT_NOTE PG_OP("R-PORT-PROTOTYPE", "GoneIn")
             "</OUTER-PORTS>"},
    {"AnInnerGroupListedTwiceTakenOut",
     {"-LampD::Lights"},
     false,
     "<INNER-GROUP-IREFS>" PG_LAMP_NOTE PG_IG("GoneLamp", "Lights") PG_IG("LampD", "Gone")
         "</INNER-GROUP-IREFS><OUTER-PORTS>" PG_OP("P-PORT-PROTOTYPE", "DoorOut") PG_PORT_NOTE
             PG_OP("R-PORT-PROTOTYPE", "GoneIn") PG_OP("P-PORT-PROTOTYPE", "DoorOut") "</OUTER-PORTS>"},
    {"TakenOutAndPutBack", {"-DoorOut", "-LampD::Lights", "+LampD::Lights", "+DoorOut"}, false, ""},
    {"TwoPortsAndAnInnerGroupPutIn",
     {"+DoorIn", "+LampD::Empty", "+Spare", "+DoorOut"},
     false,
     "<INNER-GROUP-IREFS>" PG_IG("LampD", "Lights") PG_LAMP_NOTE PG_IG("GoneLamp", "Lights") PG_IG("LampD", "Gone")
         PG_IG("LampD", "Lights") PG_IG("LampD", "Empty") "</INNER-GROUP-IREFS><OUTER-PORTS>"
             PG_OP("P-PORT-PROTOTYPE", "DoorOut") PG_PORT_NOTE PG_OP("R-PORT-PROTOTYPE", "GoneIn")
                 PG_OP("P-PORT-PROTOTYPE", "DoorOut") PG_OP("R-PORT-PROTOTYPE", "DoorIn")
                     PG_OP("P-PORT-PROTOTYPE", "Spare") "</OUTER-PORTS>"},
    {"EveryShownMemberTakenOutAndOnePutIn",
     {"-DoorOut", "-LampD::Lights", "+Spare"},
     false,
     "<INNER-GROUP-IREFS>" PG_LAMP_NOTE PG_IG("GoneLamp", "Lights") PG_IG("LampD", "Gone")
         "</INNER-GROUP-IREFS><OUTER-PORTS>" PG_PORT_NOTE PG_OP("R-PORT-PROTOTYPE", "GoneIn")
             PG_OP("P-PORT-PROTOTYPE", "Spare") "</OUTER-PORTS>"},
    {"CancelledEdits", {"-DoorOut", "-LampD::Lights", "+Spare", "+LampD::Empty"}, true, ""},
};

#undef PG_IG
#undef PG_OP
#undef PG_LAMP_NOTE
#undef PG_PORT_NOTE

class PortGroupMemberEditTest : public DoorTest, public ::testing::WithParamInterface<MemberEditCase> {
 protected:
  // "DoorOut" (an outer port of the door) or "LampD::Lights" (a group of the lamp through LampD).
  VPortGroupMember Member(const QString& name) {
    const QStringList parts = name.split(QStringLiteral("::"));
    if (parts.size() == 2)
      return {Find(QStringLiteral("/Swcs/Lamp/") + parts[1]), Find(QStringLiteral("/Door/DoorEcu/") + parts[0])};
    return {Find(QStringLiteral("/Door/DoorEcu/") + name), Find(QStringLiteral("/Door/DoorEcu"))};
  }
  static QStringList Names(const VPortGroupDlgData* group) {
    QStringList names;
    for (const VPortGroupMember& m : group->GetMembers())
      names << (m.IsInnerGroup() ? vmodel::ShortName(m.context.Get()) + "::" + vmodel::ShortName(m.element.Get())
                                 : vmodel::ShortName(m.element.Get()));
    return names;
  }
};

TEST_P(PortGroupMemberEditTest, OnlyTheMembersTheUserChangedAreWrittenAndWhatResolvesToNothingStays) {
  const MemberEditCase& c = GetParam();
  const QByteArray file = Bytes("door.arxml");
  const QString text = QString::fromUtf8(file);
  const FaultsOnDisk before = Faults(c.members[0] ? QStringLiteral("DoorProject") : QString());

  auto door = Door();
  VPortGroupDlgData* access = Access(door);
  ASSERT_TRUE(access);
  // Each member once; the entries that resolve to nothing are not shown.
  EXPECT_EQ(Names(access), (QStringList{"DoorOut", "LampD::Lights"}));
  for (const char* edit : c.edits) {
    const VPortGroupMember m = Member(QString::fromLatin1(edit + 1));
    ASSERT_TRUE(m.element && m.context) << edit;
    if (edit[0] == '-')
      EXPECT_TRUE(access->RemoveMember(m)) << edit;
    else
      access->AddMember(m);
  }
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(door->Store(false));
    if (c.cancel)
      set.Revert();
    else
      ASSERT_EQ(set.Commit(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = QString::fromUtf8(Bytes("door.arxml"));
  if (!c.members[0]) {
    EXPECT_EQ(saved.toStdString(), text.toStdString());
    return;
  }
  // Outside the group's members the file is as it was; the group is written in the file's form.
  const QString head = QStringLiteral("<SHORT-NAME>Access</SHORT-NAME>");
  const QString tail = QStringLiteral("</OUTER-PORTS>");
  const qsizetype from = text.indexOf(head) + head.size(), to = text.indexOf(tail) + tail.size();
  const qsizetype savedFrom = saved.indexOf(head) + head.size(), savedTo = saved.indexOf(tail) + tail.size();
  ASSERT_GT(savedFrom, head.size());
  ASSERT_GT(savedTo, savedFrom);
  EXPECT_EQ(saved.left(savedFrom).toStdString(), text.left(from).toStdString());
  EXPECT_EQ(saved.mid(savedTo).toStdString(), text.mid(to).toStdString());
  QString members = saved.mid(savedFrom, savedTo - savedFrom);
  EXPECT_FALSE(members.contains(QRegularExpression(QStringLiteral("[^\\r]\\n|\\n +<")))) << members.toStdString();
  members.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  EXPECT_EQ(members.trimmed().toStdString(), std::string(c.members));
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Edits, PortGroupMemberEditTest, ::testing::ValuesIn(kMemberEditCases),
                         [](const ::testing::TestParamInfo<MemberEditCase>& info) { return std::string(info.param.name); });

// The door project's partial-network mappings as another tool wrote them (door.arxml: tabs, CRLF,
// a comment among the references; mapping 20 refers to Access twice, to the lamp's Lights through
// LampD and to a group no file holds, 21 has an empty list written as "<VFC-IREFS />", 22 refers
// to Quiet), and the same file written compact (no blanks between tags): what a store writes
// after the ticks a user can change on the groups' PNC mapping page. Only the references of the
// groups the user ticked or unticked change, each where the mapping lists it; the other
// references, their order and the comment stay; OK without a change and Cancel (the change set
// taken back) leave the file byte for byte.
struct PncEditCase {
  const char* name;
  // "+Quiet@22" ticks the mapping of PNC 22 for the door's group Quiet, "-LampD::Lights@20"
  // unticks PNC 20 for the lamp's group Lights seen through the prototype LampD.
  std::vector<const char*> edits;
  bool cancel;
  // The mappings as saved, with the blanks between tags left out (comments kept); empty: the
  // file as it was.
  const char* mappings;
};

void PrintTo(const PncEditCase& c, std::ostream* os) { *os << c.name; }

#define PG_REF(target) \
  "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Door/DoorProject/Root</CONTEXT-COMPOSITION-REF>" \
  "<TARGET-REF DEST=\"PORT-GROUP\">/Door/DoorEcu/" target "</TARGET-REF></VFC-IREF>"
#define PG_LIGHTS                                                                                                          \
  "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Door/DoorProject/Root</CONTEXT-COMPOSITION-REF>" \
  "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Door/DoorEcu/LampD</CONTEXT-COMPONENT-REF>"                       \
  "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/Lights</TARGET-REF></VFC-IREF>"
#define PG_NOTE "<!-- the lamp's lights, through the prototype -->"
#define PG_PNC(id, refs) "<PNC-MAPPING><PNC-IDENTIFIER>" id "</PNC-IDENTIFIER>" refs "</PNC-MAPPING>"

const PncEditCase kPncEditCases[] = {
    {"Unchanged", {}, false, ""},
    {"UntickedAndTickedAgain", {"-Quiet@22", "+Quiet@22", "-LampD::Lights@20", "+LampD::Lights@20"}, false, ""},
    {"AGroupTicked",
     {"+Quiet@20"},
     false,
     "<PNC-MAPPINGS>" PG_PNC("20", "<VFC-IREFS>" PG_REF("Access") PG_NOTE PG_LIGHTS PG_REF("Gone") PG_REF("Access")
                                       PG_REF("Quiet") "</VFC-IREFS>")
         PG_PNC("21", "<VFC-IREFS />") PG_PNC("22", "<VFC-IREFS>" PG_REF("Quiet") "</VFC-IREFS>") "</PNC-MAPPINGS>"},
    {"AGroupTickedWhereTheListIsEmpty",
     {"+Access@21"},
     false,
     "<PNC-MAPPINGS>" PG_PNC("20", "<VFC-IREFS>" PG_REF("Access") PG_NOTE PG_LIGHTS PG_REF("Gone") PG_REF("Access")
                                       "</VFC-IREFS>")
         PG_PNC("21", "<VFC-IREFS>" PG_REF("Access") "</VFC-IREFS>")
             PG_PNC("22", "<VFC-IREFS>" PG_REF("Quiet") "</VFC-IREFS>") "</PNC-MAPPINGS>"},
    {"AGroupOfAPrototypeTicked",
     {"+LampD::Lights@22"},
     false,
     "<PNC-MAPPINGS>" PG_PNC("20", "<VFC-IREFS>" PG_REF("Access") PG_NOTE PG_LIGHTS PG_REF("Gone") PG_REF("Access")
                                       "</VFC-IREFS>")
         PG_PNC("21", "<VFC-IREFS />") PG_PNC("22", "<VFC-IREFS>" PG_REF("Quiet") PG_LIGHTS "</VFC-IREFS>") "</PNC-MAPPINGS>"},
    {"AGroupOfAPrototypeUnticked",
     {"-LampD::Lights@20"},
     false,
     "<PNC-MAPPINGS>" PG_PNC("20", "<VFC-IREFS>" PG_REF("Access") PG_NOTE PG_REF("Gone") PG_REF("Access") "</VFC-IREFS>")
         PG_PNC("21", "<VFC-IREFS />") PG_PNC("22", "<VFC-IREFS>" PG_REF("Quiet") "</VFC-IREFS>") "</PNC-MAPPINGS>"},
    // Every reference of the group in the mapping goes: the mapping refers to it no more.
    {"AGroupReferredToTwiceUnticked",
     {"-Access@20"},
     false,
     "<PNC-MAPPINGS>" PG_PNC("20", "<VFC-IREFS>" PG_NOTE PG_LIGHTS PG_REF("Gone") "</VFC-IREFS>")
         PG_PNC("21", "<VFC-IREFS />") PG_PNC("22", "<VFC-IREFS>" PG_REF("Quiet") "</VFC-IREFS>") "</PNC-MAPPINGS>"},
    {"TheOnlyReferenceUnticked",
     {"-Quiet@22"},
     false,
     "<PNC-MAPPINGS>" PG_PNC("20", "<VFC-IREFS>" PG_REF("Access") PG_NOTE PG_LIGHTS PG_REF("Gone") PG_REF("Access")
                                       "</VFC-IREFS>")
         PG_PNC("21", "<VFC-IREFS />") PG_PNC("22", "<VFC-IREFS></VFC-IREFS>") "</PNC-MAPPINGS>"},
    {"CancelledEdits", {"+Quiet@20", "-LampD::Lights@20", "+Access@21", "-Quiet@22"}, true, ""},
};

#undef PG_REF
#undef PG_LIGHTS
#undef PG_NOTE
#undef PG_PNC

class PortGroupPncEditTest : public DoorTest, public ::testing::WithParamInterface<std::tuple<PncEditCase, bool>> {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    if (!std::get<1>(GetParam())) return;
    // The same file as a tool writes it that leaves the blanks between tags out.
    QFile f(dir.filePath(QStringLiteral("door.arxml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    ASSERT_EQ(t.Root()->Close(0), S_OK);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    ASSERT_EQ(t.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK)
        << mr::com::TakeErrorInfo().description.toStdString();
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  }
  // The door's data as its port group list opens it, and the lamp's in the context of the door
  // project through LampD.
  void Open() {
    door = Door();
    VSmartPtr<VDialogConfig> lampConfig(new VComponentTypeDlgConfig);
    lampConfig->SetObject(Item(QStringLiteral("/Swcs/Lamp")));
    lampConfig->SetOwner(Item(QStringLiteral("/Door/DoorEcu/LampD")));
    lampConfig->SetSecondItem(Item(QStringLiteral("/Door/DoorProject")));
    lamp = new VComponentTypeDlgData(lampConfig);
    lamp->editScope = VComponentTypeDlgData::kScopePorts;
    ASSERT_TRUE(lamp->Load());
  }
  // "Quiet" (a group of the door) or "LampD::Lights" (the lamp's group through LampD).
  VPortGroupDlgData* Group(const QString& name) const {
    const bool ofLamp = name.startsWith(QStringLiteral("LampD::"));
    const QString own = ofLamp ? name.mid(7) : name;
    for (const auto& g : ofLamp ? lamp->GetPortGroups() : door->GetPortGroups())
      if (g->GetName() == own) return g.Get();
    return nullptr;
  }
  // The ticks of the group's page, "20+ 21- 22-".
  static QString Ticks(const VPortGroupDlgData* group) {
    QStringList ticks;
    for (const auto& m : group->GetPncMappings()) {
      QVariant id;
      m.mapping->GetProperty(mr::objsrv::Prop::PncIdentifier, &id);
      ticks << id.toString() + (m.mapped ? "+" : "-");
    }
    return ticks.join(u' ');
  }
  VSmartPtr<VECUCompositionDlgData> door;
  VSmartPtr<VComponentTypeDlgData> lamp;
};

TEST_P(PortGroupPncEditTest, OnlyTheReferencesOfTheTicksTheUserChangedAreWritten) {
  const PncEditCase& c = std::get<0>(GetParam());
  const QByteArray file = Bytes("door.arxml"), lampFile = Bytes("lamp.arxml");
  const QString text = QString::fromUtf8(file);
  const FaultsOnDisk before = Faults(c.mappings[0] ? QStringLiteral("DoorProject") : QString());

  Open();
  ASSERT_TRUE(Group("Access") && Group("Quiet") && Group("LampD::Lights"));
  EXPECT_EQ(Ticks(Group("Access")), QStringLiteral("20+ 21- 22-"));
  EXPECT_EQ(Ticks(Group("Quiet")), QStringLiteral("20- 21- 22+"));
  EXPECT_EQ(Ticks(Group("LampD::Lights")), QStringLiteral("20+ 21- 22-"));
  EXPECT_EQ(Ticks(Group("LampD::Empty")), QStringLiteral("20- 21- 22-"));
  for (const char* edit : c.edits) {
    const QStringList parts = QString::fromLatin1(edit + 1).split(u'@');
    VPortGroupDlgData* group = Group(parts[0]);
    ASSERT_TRUE(group) << edit;
    bool found = false;
    for (const auto& m : group->GetPncMappings()) {
      QVariant id;
      m.mapping->GetProperty(mr::objsrv::Prop::PncIdentifier, &id);
      if (id.toString() != parts[1]) continue;
      group->SetPncMappingChecked(m.item.Get(), edit[0] == '+');
      found = true;
    }
    ASSERT_TRUE(found) << edit;
  }
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(door->Store(false));
    ASSERT_TRUE(lamp->Store(false));
    if (c.cancel)
      set.Revert();
    else
      ASSERT_EQ(set.Commit(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes("lamp.arxml"), lampFile);
  const QString saved = QString::fromUtf8(Bytes("door.arxml"));
  if (!c.mappings[0]) {
    EXPECT_EQ(saved.toStdString(), text.toStdString());
    return;
  }
  // Outside the mappings the file is as it was; the mappings are written in the file's form.
  const QString head = QStringLiteral("<PNC-MAPPINGS>"), tail = QStringLiteral("</PNC-MAPPINGS>");
  const qsizetype from = text.indexOf(head), to = text.indexOf(tail) + tail.size();
  const qsizetype savedFrom = saved.indexOf(head), savedTo = saved.indexOf(tail) + tail.size();
  ASSERT_GT(savedFrom, 0);
  ASSERT_GT(savedTo, savedFrom);
  EXPECT_EQ(saved.left(savedFrom).toStdString(), text.left(from).toStdString());
  EXPECT_EQ(saved.mid(savedTo).toStdString(), text.mid(to).toStdString());
  QString mappings = saved.mid(savedFrom, savedTo - savedFrom);
  if (std::get<1>(GetParam()))
    EXPECT_FALSE(mappings.contains(QRegularExpression(QStringLiteral(">\\s+<")))) << mappings.toStdString();
  else
    EXPECT_FALSE(mappings.contains(QRegularExpression(QStringLiteral("[^\\r]\\n|\\n +<")))) << mappings.toStdString();
  mappings.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  EXPECT_EQ(mappings.toStdString(), std::string(c.mappings));
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Edits, PortGroupPncEditTest,
                         ::testing::Combine(::testing::ValuesIn(kPncEditCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PncEditCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Compact" : "_TabsAndCrlf");
                         });

// A copy of the door's group Access (Copy in the ECU project's port group list): the copy holds the
// members shown, each once, and the entries that resolve to nothing as the group names them (path
// and DEST), a reference of its own in the PNC mapping that refers to Access, and nothing else of
// the file changes.
class PortGroupCopyTest : public DoorTest {
 protected:
  // The lines of the element that holds the text at (from the start of the line of its opening
  // tag to the end of the line of its closing tag); empty when the text is not there.
  static QString Cut(QString* text, const QString& at, const QString& tag) {
    const qsizetype i = text->indexOf(at);
    if (i < 0) return {};
    const qsizetype open = text->lastIndexOf(QStringLiteral("<") + tag, i);
    const qsizetype from = text->lastIndexOf(u'\n', open) + 1;
    const QString close = QStringLiteral("</") + tag + QStringLiteral(">\r\n");
    const qsizetype end = text->indexOf(close, i);
    if (open < 0 || end < 0) return {};
    const QString cut = text->mid(from, end + close.size() - from);
    text->remove(from, end + close.size() - from);
    return cut;
  }
};

TEST_F(PortGroupCopyTest, ACopyNamesTheEntriesThatResolveToNothingAsTheGroupNamesThem) {
  const QString text = QString::fromUtf8(Bytes("door.arxml"));
  const FaultsOnDisk before = Faults(QStringLiteral("DoorProject"));
  auto door = Door();
  VPortGroupDlgData* access = Access(door);
  ASSERT_TRUE(access);
  VSmartPtr<VDialogData> copy = access->Clone();
  auto* group = dynamic_cast<VPortGroupDlgData*>(copy.Get());
  ASSERT_TRUE(group);
  group->SetElement(nullptr);
  ASSERT_EQ(door->AddNamedPortGroup(group, QStringLiteral("Access")), QStringLiteral("Access_1"));
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(door->Store(true));
    ASSERT_EQ(set.Commit(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QString saved = QString::fromUtf8(Bytes("door.arxml"));
  QString made = Cut(&saved, QStringLiteral("<SHORT-NAME>Access_1</SHORT-NAME>"), QStringLiteral("PORT-GROUP"));
  const QString ref = Cut(&saved, QStringLiteral("/Door/DoorEcu/Access_1</TARGET-REF>"), QStringLiteral("VFC-IREF"));
  // Besides the copy and its reference the file is as it was.
  EXPECT_EQ(saved.toStdString(), text.toStdString());
  EXPECT_FALSE(made.contains(QRegularExpression(QStringLiteral("[^\\r]\\n|\\n +<")))) << made.toStdString();
  made.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  made.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
#define PG_IG(ctx, tgt)                                                                           \
  "<INNER-GROUP-IREF><CONTEXT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Door/DoorEcu/" ctx "</CONTEXT-REF>" \
  "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/" tgt "</TARGET-REF></INNER-GROUP-IREF>"
#define PG_OP(dest, port)                                                                                      \
  "<PORT-PROTOTYPE-REF-CONDITIONAL><PORT-PROTOTYPE-REF DEST=\"" dest "\">/Door/DoorEcu/" port "</PORT-PROTOTYPE-REF>" \
  "</PORT-PROTOTYPE-REF-CONDITIONAL>"
  EXPECT_EQ(made.trimmed().toStdString(),
            std::string("<PORT-GROUP><SHORT-NAME>Access_1</SHORT-NAME><INNER-GROUP-IREFS>" PG_IG("LampD", "Lights")
                            PG_IG("GoneLamp", "Lights") PG_IG("LampD", "Gone") "</INNER-GROUP-IREFS><OUTER-PORTS>"
                                PG_OP("P-PORT-PROTOTYPE", "DoorOut") PG_OP("R-PORT-PROTOTYPE", "GoneIn")
                                    "</OUTER-PORTS></PORT-GROUP>"));
#undef PG_IG
#undef PG_OP
  EXPECT_TRUE(ref.contains(QStringLiteral("<TARGET-REF DEST=\"PORT-GROUP\">/Door/DoorEcu/Access_1</TARGET-REF>"))) << ref.toStdString();
  // The copy shows what the group shows.
  auto again = Door();
  QStringList shown;
  for (const auto& g : again->GetPortGroups())
    if (g->GetName() == QLatin1String("Access_1"))
      for (const VPortGroupMember& m : g->GetMembers()) shown << vmodel::ShortName(m.element.Get());
  EXPECT_EQ(shown, (QStringList{"DoorOut", "Lights"}));
  // The content model finds nothing new; the checker finds on the copy what it finds on the group
  // (its references to nothing), and nothing else.
  const QStringList added = NewFaultsSince(before);
  EXPECT_FALSE(added.isEmpty());
  for (const QString& fault : added) {
    ASSERT_TRUE(fault.startsWith(QStringLiteral("checker: "))) << fault.toStdString();
    QString onGroup = fault.mid(9);
    onGroup.replace(QStringLiteral("/Door/DoorEcu/Access_1"), QStringLiteral("/Door/DoorEcu/Access"));
    EXPECT_TRUE(HasCheckerFinding(before.check.findings, onGroup)) << fault.toStdString();
  }
}

}  // namespace
