// The model service's checker on the lighting workspace: the rules each check option switches
// on, the short-name length, the consistency mode and the mode pair, the run the checks leave in
// the message store, and the rule check the component dialogs ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/model_service/model_service.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// A workspace with the checker, its options and the message store at hand.
class CheckerFixture : public ArxmlWorkspace {
 protected:
  CheckerFixture(const char* folder, std::initializer_list<const char*> files) : ArxmlWorkspace(folder, files) {}
  void SetUp() override {
    ArxmlWorkspace::SetUp();
    api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
    ASSERT_TRUE(api);
    ASSERT_EQ(api->GetChecker(&checker), S_OK);
    ASSERT_EQ(checker->GetCheckOptions(&options), S_OK);
    ASSERT_EQ(api->GetMessageStore(&store), S_OK);
  }
  // "number element-path" of each message of the last run.
  QStringList LastRun() {
    ComPtr<ICheckMessageList> list;
    EXPECT_EQ(store->GetLastRunMessages(&list), S_OK);
    QStringList out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      list->GetItem(i, &m);
      int number = 0;
      m->GetNumber(&number);
      ComPtr<IElement> about;
      m->GetElement(&about);
      QString path;
      if (about) about->GetPath(&path);
      out << QStringLiteral("%1 %2").arg(number).arg(path);
    }
    return out;
  }
  QStringList TextsOf(int number) {
    ComPtr<ICheckMessageList> list;
    store->GetLastRunMessages(&list);
    QStringList out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      list->GetItem(i, &m);
      int k = 0;
      QString text;
      m->GetNumber(&k);
      m->GetText(&text);
      if (k == number) out << text;
    }
    return out;
  }
  static std::string Joined(const QStringList& lines) { return lines.join(QStringLiteral(" | ")).toStdString(); }
  QStringList Only(int number) {
    QStringList out;
    for (const QString& line : LastRun())
      if (line.startsWith(QString::number(number) + u' ')) out << line.section(u' ', 1);
    return out;
  }
  bool Check(const char* path) {
    VARIANT_BOOL passed = 7;
    EXPECT_EQ(checker->CheckElement(Find(path).Get(), &passed), S_OK);
    return passed == VARIANT_TRUE;
  }
  // A rule switched on alone: its findings in one element, none while it is off, none in a clean element.
  struct SwitchCase {
    CheckSwitch rule;
    int number;
    const char* checked;
    QStringList texts;
    const char* clean;  // an element the rule finds nothing in
  };
  void SwitchOnly(CheckSwitch on) {
    for (int s = 0; s < static_cast<int>(CheckSwitch::kCount); ++s)
      options->SetSwitch(static_cast<CheckSwitch>(s), ::ToVariantBool(static_cast<CheckSwitch>(s) == on));
  }
  template <std::size_t N>
  void ExpectEachSwitchAlone(const SwitchCase (&cases)[N]) {
    for (const SwitchCase& c : cases) {
      SwitchOnly(CheckSwitch::kCount);
      Check(c.checked);
      EXPECT_EQ(Joined(TextsOf(c.number)), "") << c.number << " while off";
      SwitchOnly(c.rule);
      Check(c.checked);
      EXPECT_EQ(Joined(TextsOf(c.number)), Joined(c.texts)) << c.number << ": " << Joined(LastRun());
      Check(c.clean);
      EXPECT_EQ(Joined(TextsOf(c.number)), "") << c.number << " in " << c.clean;
    }
  }
  ComPtr<IModelServiceAPI> api;
  ComPtr<IChecker> checker;
  ComPtr<ICheckOptions> options;
  ComPtr<IMessageStore> store;
};

class CheckerWorkspace : public CheckerFixture {
 protected:
  CheckerWorkspace()
      : CheckerFixture("model_service", {"types.arxml", "interfaces.arxml", "provider.arxml", "requirer.arxml",
                                         "compositions.arxml", "system.arxml"}) {}
};

// The wiper workspace: a control that reads part of what its ports offer, one port left open.
class RuleSwitchWorkspace : public CheckerFixture {
 protected:
  RuleSwitchWorkspace()
      : CheckerFixture("check_rules", {"interfaces.arxml", "wiper.arxml", "composition.arxml", "system.arxml", "log.arxml"}) {}
};

TEST_F(RuleSwitchWorkspace, EachSwitchReportsWhatItsRuleFindsAndNothingWhenOff) {
  const SwitchCase cases[] = {
      {CheckSwitch::kPortBlueprintWithoutInterface, kCheckBlueprintWithoutInterface, "/Wiper/Interfaces",
       {"/Wiper/Interfaces/DraftBlueprint: the port prototype blueprint DraftBlueprint has no port interface."},
       "/Wiper/Interfaces/RainBlueprint"},
      // Level has an init value, Events is queued, RainBackup is connected.
      {CheckSwitch::kUnconnectedReceiversNeedInitValues, kCheckUnconnectedWithoutInitValue, "/Wiper/Compositions/Front",
       {"/Wiper/Compositions/Front/Ctrl: RainIn/Quality is received on a port that is connected to nothing and has no "
        "init value."},
       "/Wiper/Compositions/Front/Sensor"},
      // Wipe reads RainIn/Level, OnEvents waits for RainIn/Events; the sensor has no behaviour.
      {CheckSwitch::kUnusedDataElements, kCheckUnusedDataElement, "/Wiper/Swcs/WiperCtrl",
       {"/Wiper/Swcs/WiperCtrl: the data element RainIn/Quality is read or written by no runnable.",
        "/Wiper/Swcs/WiperCtrl: the data element RainBackup/Level is read or written by no runnable.",
        "/Wiper/Swcs/WiperCtrl: the data element RainBackup/Quality is read or written by no runnable.",
        "/Wiper/Swcs/WiperCtrl: the data element RainBackup/Events is read or written by no runnable."},
       "/Wiper/Swcs/RainSensor"},
      {CheckSwitch::kUnusedTriggerElements, kCheckUnusedTrigger, "/Wiper/Swcs/WiperCtrl",
       {"/Wiper/Swcs/WiperCtrl: the trigger SweepOut/Twice is raised or awaited by no runnable."},
       "/Wiper/Swcs/RainSensor"},
      // The rear ECU has a sensor type of its own under the front one's name.
      {CheckSwitch::kEcuProjectNameConsistency, kCheckProjectNameClash, "/Wiper/Ecu/RearProject",
       {"/Wiper/Ecu/RearProject: the elements /Rear/Swcs/RainSensor, /Wiper/Swcs/RainSensor it uses have one short "
        "name."},
       "/Wiper/Ecu/FrontProject"},
      // The log's mapping set maps Count, not the array of drops; the control uses no application type.
      {CheckSwitch::kMissingTypeMapping, kCheckMissingTypeMapping, "/Wiper/Swcs/WiperLog",
       {"/Wiper/Swcs/WiperLog: the application data type /Wiper/Types/Drops is mapped onto no implementation type by "
        "the data type mapping sets of its behaviour."},
       "/Wiper/Swcs/WiperCtrl"},
  };
  ExpectEachSwitchAlone(cases);
  // Informations never fail a check; the two warnings do not either.
  for (CheckSwitch s : {CheckSwitch::kPortBlueprintWithoutInterface, CheckSwitch::kUnconnectedReceiversNeedInitValues,
                        CheckSwitch::kUnusedDataElements, CheckSwitch::kUnusedTriggerElements,
                        CheckSwitch::kEcuProjectNameConsistency, CheckSwitch::kMissingTypeMapping})
    options->SetSwitch(s, VARIANT_TRUE);
  EXPECT_TRUE(Check("/Wiper")) << Joined(LastRun());
}

// The lamp workspace: ranges with invalid values, gear text tables and their mappings, string
// buffers, transformer chains, port groups, delegated com specs and blueprints, each once right
// and once wrong.
class ConsistencySwitchWorkspace : public CheckerFixture {
 protected:
  ConsistencySwitchWorkspace() : CheckerFixture("check_switches", {"types.arxml", "swcs.arxml"}) {}
};

TEST_F(ConsistencySwitchWorkspace, EachConsistencySwitchReportsWhatItsRuleFindsAndNothingWhenOff) {
  const SwitchCase cases[] = {
      // Dimmed's invalid value 0xFA is the upper limit itself, which the closed range holds, and
      // so is Count's 4095 where the limit leaves its interval type out.
      {CheckSwitch::kInvalidValueWithinRange, kCheckInvalidValueOutOfRange, "/Lamp/Types",
       {"/Lamp/Types/Level: the invalid value 255 lies outside the range of its data constraint.",
        "/Lamp/Types/Overflow: the invalid value 4096 lies outside the range of its data constraint.",
        "/Lamp/Types/Speed: the invalid value 300 lies outside the range of its data constraint."},
       "/Lamp/Types/Dimmed"},
      {CheckSwitch::kInconsistentInterfaceMappingTextTables, kCheckTextTableAmbiguous, "/Lamp/Interfaces/GearMaps",
       {"/Lamp/Interfaces/GearMaps/NewToOld: the value 2 of OldGear is mapped onto more than one value."},
       "/Lamp/Interfaces/GearMaps/NewToOldOneWay"},
      {CheckSwitch::kInconsistentInterfaceMappingTextTables, kCheckTextTableUnknownValue, "/Lamp/Interfaces/GearMaps",
       {"/Lamp/Interfaces/GearMaps/NewToOld: the value 7 of Gear is no value of the text table of its data element.",
        "/Lamp/Interfaces/GearMaps/NewToOld: the value 9 of OldGear is no value of the text table of its data element."},
       "/Lamp/Interfaces/GearMaps/NewToOldOneWay"},
      {CheckSwitch::kTerminatingNullByte, kCheckStringWithoutNullByte, "/Lamp/Types/TextMaps",
       {"/Lamp/Types/Vin: /Lamp/Types/VinBytes has no room for the terminating null byte after the longest text of "
        "its application type. (17 elements for texts of up to 17 characters)"},
       "/Lamp/Types/Label"},
      {CheckSwitch::kDataTransformation, kCheckTransformerChain, "/Lamp/Transformations",
       {"/Lamp/Transformations/LampXf/Reversed: the transformer chain (E2e, SomeIp) does not begin with its one "
        "serializer."},
       "/Lamp/Transformations/LampXf/Serialized"},
      {CheckSwitch::kPortGroupConsistency, kCheckPortGroupForeignPort, "/Lamp/Swcs/LampCtrl",
       {"/Lamp/Swcs/LampCtrl/Inputs: the port /Lamp/Swcs/Dashboard/GearOut is no port of the component type that "
        "holds the group."},
       "/Lamp/Swcs/Dashboard"},
      {CheckSwitch::kPortGroupConsistency, kCheckPortGroupForeignGroup, "/Lamp/Swcs/LampUnit",
       {"/Lamp/Swcs/LampUnit/All: the inner group /Lamp/Swcs/Dashboard/Outputs is no port group of a component "
        "prototype of the composition that holds the group."},
       "/Lamp/Swcs/LampCtrl"},
      // The level's init values agree (a label is no value); the gear's do not.
      {CheckSwitch::kDelegationComSpecs, kCheckDelegationComSpecs, "/Lamp/Swcs/LampUnit",
       {"/Lamp/Swcs/LampUnit: the delegated ports give GearIn/Gear different com specs: init value 3 and 0."},
       "/Lamp/Swcs/LampCtrl"},
      // GearIn follows GearBp; an interface derived from an interface is one.
      {CheckSwitch::kBlueprintCompliance, kCheckBlueprintNotFollowed, "/Lamp/Blueprints/LampMaps",
       {"/Lamp/Blueprints/LampMaps: /Lamp/Swcs/Dashboard/GearOut does not follow its blueprint: its port interface "
        "/Lamp/Interfaces/GearIf is not the blueprint's /Lamp/Interfaces/LevelIf.",
        "/Lamp/Blueprints/LampMaps: /Lamp/Swcs/Dashboard does not follow its blueprint: its kind "
        "APPLICATION-SW-COMPONENT-TYPE is not the blueprint's SENDER-RECEIVER-INTERFACE."},
       "/Lamp/Blueprints/LevelBp"},
      {CheckSwitch::kDifferentBlueprintDefinitions, kCheckBlueprintDefinitions, "/Lamp/Blueprints",
       {"/Lamp/Blueprints/GearBp: the blueprint /Lamp/Blueprints/Copy/GearBp of the same name names another port "
        "interface.",
        "/Lamp/Blueprints/Copy/GearBp: the blueprint /Lamp/Blueprints/GearBp of the same name names another port "
        "interface."},
       "/Lamp/Blueprints/LevelBp"},
  };
  ExpectEachSwitchAlone(cases);
  // Every finding is a warning: the whole workspace passes with all of them on.
  for (const SwitchCase& c : cases) options->SetSwitch(c.rule, VARIANT_TRUE);
  EXPECT_TRUE(Check("/Lamp")) << Joined(LastRun());
}

// The trim variants: one clean evaluated variant set and one set per way a set can be
// inconsistent, over criteria, value sets and variants in a file of their own.
class VariantSetWorkspace : public CheckerFixture {
 protected:
  VariantSetWorkspace() : CheckerFixture("variant_sets", {"criteria.arxml", "variants.arxml"}) {}
};

TEST_F(VariantSetWorkspace, EachInconsistencyOfASetIsReportedOnTheSet) {
  const struct {
    const char* set;
    QStringList found;  // "number text" of the variant-set rules and of unresolved references
    bool passes;
  } cases[] = {
      {"/Trim/Sets/Clean", {}, true},  // Sport's trim is written "0x1"
      {"/Trim/Sets/Empty", {"40385 /Trim/Sets/Empty: the evaluated variant set names no predefined variant."}, true},
      {"/Trim/Sets/Twice",
       {"40386 /Trim/Sets/Twice: the predefined variant /Trim/Variants/Base is named more than once."}, true},
      {"/Trim/Sets/Cycle",
       {"40387 /Trim/Sets/Cycle: the predefined variant /Trim/Variants/LoopA includes itself: LoopA -> LoopB -> LoopA."},
       false},
      // Tuned's own trim value, then the one of the Base variant it includes.
      {"/Trim/Sets/TwoValues",
       {"40388 /Trim/Sets/TwoValues: the predefined variant /Trim/Variants/Tuned gives a post-build variant criterion "
        "more than one value: Trim (1, 0)."},
       false},
      {"/Trim/Sets/Unvalued",
       {"40389 /Trim/Sets/Unvalued: the predefined variant /Trim/Variants/Plain gives no value to a post-build variant "
        "criterion that other variants of the set give one: Trim."},
       false},
      // Lighting's text table has 0 and 1; Trim takes integers.
      {"/Trim/Sets/Undefined",
       {"40390 /Trim/Sets/Undefined: the predefined variant /Trim/Variants/Odd gives a post-build variant criterion a "
        "value it does not take: Lighting 3, Trim two."},
       false},
      // Standard only includes Base.
      {"/Trim/Sets/Alike",
       {"40391 /Trim/Sets/Alike: the predefined variants /Trim/Variants/Base, /Trim/Variants/Standard give every "
        "post-build variant criterion the same values; no post-build selection tells them apart."},
       true},
      // The set's check reaches the variant's broken reference; the variant is left without values.
      {"/Trim/Sets/Lost",
       {"40001 /Trim/Variants/Lost: the reference to /Trim/Values/Gone cannot be resolved (variants.arxml line 70).",
        "40389 /Trim/Sets/Lost: the predefined variant /Trim/Variants/Lost gives no value to a post-build variant "
        "criterion that other variants of the set give one: Lighting, Trim."},
       false},
      // A variant the set names that is not there: the catalogue's alone.
      {"/Trim/Sets/Dangling", {"40001 /Trim/Sets/Dangling: the reference to /Trim/Variants/Gone cannot be resolved (variants.arxml line 154)."},
       false},
  };
  options->SetConsistencyMode(VARIANT_TRUE);
  for (const auto& c : cases) {
    VARIANT_BOOL passed = 7;
    ASSERT_EQ(checker->CheckConsistency(Find(c.set).Get(), &passed), S_OK) << c.set;
    QStringList found;
    for (int number = kCheckVariantSetFirst - 1; number <= kCheckVariantSetLast; ++number) {
      const int asked = number < kCheckVariantSetFirst ? kCheckUnresolvedReference : number;
      for (const QString& text : TextsOf(asked)) found << QString::number(asked) + u' ' + text;
    }
    EXPECT_EQ(Joined(found), Joined(c.found)) << c.set;
    EXPECT_EQ(passed == VARIANT_TRUE, c.passes) << c.set << ": " << Joined(LastRun());
  }
  // The rules have no switch: every switch on changes nothing of what they find.
  for (int s = 0; s < static_cast<int>(CheckSwitch::kCount); ++s) options->SetSwitch(static_cast<CheckSwitch>(s), VARIANT_TRUE);
  VARIANT_BOOL passed = 7;
  ASSERT_EQ(checker->CheckConsistency(Find("/Trim/Sets/Clean").Get(), &passed), S_OK);
  EXPECT_EQ(passed, VARIANT_TRUE) << Joined(LastRun());
}

TEST_F(CheckerWorkspace, EachUnconnectedPortSwitchReportsItsKindOfPort) {
  // The inner composition delegates only SpeedOut of its sensor; the other ports lie open.
  struct Case {
    CheckSwitch rule;
    QStringList ports;
  };
  const Case cases[] = {
      {CheckSwitch::kUnconnectedSenderPorts, {"SpeedBoth"}},  // a PR port sends too
      {CheckSwitch::kUnconnectedReceiverPorts, {"SpeedBoth"}},
      {CheckSwitch::kUnconnectedServerPorts, {"DimOut", "DimExact"}},
      {CheckSwitch::kUnconnectedClientPorts, {}},
      {CheckSwitch::kUnconnectedNvmPorts, {"NvOut"}},
      {CheckSwitch::kUnconnectedCalibrationPorts, {"ParamOut"}},
      {CheckSwitch::kUnconnectedModeSenderPorts, {"ModeOut"}},
      {CheckSwitch::kUnconnectedModeReceiverPorts, {}},
      {CheckSwitch::kUnconnectedTriggerPorts, {"FlashOut"}},
  };
  // The fixture's composition repeats a short name (40002): the switches add warnings only.
  EXPECT_FALSE(Check("/Lights/Compositions/Inner"));
  EXPECT_EQ(Joined(Only(kCheckUnconnectedPort)), Joined(QStringList{}));
  for (const Case& c : cases) {
    for (int s = 0; s < static_cast<int>(CheckSwitch::kCount); ++s)
      options->SetSwitch(static_cast<CheckSwitch>(s), ::ToVariantBool(static_cast<CheckSwitch>(s) == c.rule));
    Check("/Lights/Compositions/Inner");
    QStringList expected;
    for (qsizetype i = 0; i < c.ports.size(); ++i) expected << QStringLiteral("/Lights/Compositions/Inner/Sensor");
    EXPECT_EQ(Joined(Only(kCheckUnconnectedPort)), Joined(expected)) << static_cast<int>(c.rule);
    QStringList texts = TextsOf(kCheckUnconnectedPort);
    for (int i = 0; i < c.ports.size() && i < texts.size(); ++i)
      EXPECT_EQ(texts[i], QStringLiteral("/Lights/Compositions/Inner/Sensor: the port %1 is connected to nothing.").arg(c.ports[i]));
  }
}

TEST_F(CheckerWorkspace, DataMappingAndProtectionRulesReportTheGradesOfTheProject) {
  const int numbers[] = {kCheckDataMappingBroken,       kCheckDataMappingDeviates,      kCheckGroupMappingPartUnmapped,
                         kCheckProtectionBroken,        kCheckProtectionWithoutLength, kCheckProtectionWithoutDataIds,
                         kCheckUnmappedPortElement};
  Check("/Lights/Ecu/LightsProject");
  Check("/Lights/E2E/Protections");
  for (int number : numbers) EXPECT_EQ(Joined(Only(number)), "") << number;
  options->SetSwitch(CheckSwitch::kDataMappingUnit, VARIANT_TRUE);  // any one of the six
  options->SetSwitch(CheckSwitch::kReportIncompleteDataMapping, VARIANT_TRUE);
  EXPECT_FALSE(Check("/Lights/Ecu/LightsProject"));
  EXPECT_EQ(Joined(TextsOf(kCheckDataMappingBroken)),
            "Data Element Instance of /Lights/Ecu/LightsProject/Mapping: the data mapping of Server/NvOut/Block cannot work: it names what "
            "does not exist or what its port does not have, or a signal the ECU carries the other way.");  // its signal is gone
  EXPECT_EQ(Joined(TextsOf(kCheckDataMappingDeviates)),
            "Data Element Instance of /Lights/Ecu/LightsProject/Mapping: the data mapping of Server/SpeedOut/Valid joins data and signal of "
            "different forms (a record or array onto one signal, one value onto a signal group, or several senders "
            "onto one signal).");
  // The stored levels are mapped onto their group at positions 0 and 2 only; the position record
  // onto its group has a signal for each of its elements.
  EXPECT_EQ(Joined(TextsOf(kCheckGroupMappingPartUnmapped)),
            "Data Element Instance of /Lights/Ecu/LightsProject/Mapping: the data mapping of Server/NvOut/History maps a record or array onto a "
            "signal group without a signal of the group for each part. (no signal for [1])");
  // Without the mapping of its X, the position record on its group lacks a signal for X.
  ComPtr<ICollection> mappings;
  ASSERT_EQ(Find("/Lights/Ecu/LightsProject")->GetChildrenOfKind(kind::kDataElementInstance, &mappings), S_OK);
  int count = 0;
  mappings->GetCount(&count);
  bool removed = false;
  for (int i = 1; i <= count && !removed; ++i) {
    ComPtr<IElement> mapping, signal, parts;
    mappings->GetItem(i, &mapping);
    ComPtr<ICollection> members;
    if (mapping->GetReference(Prop::MappedSignal, &signal) != S_OK || NameOf(signal.Get()) != "PosGroup" ||
        mapping->GetChildrenOfKind(kind::kRecordElementSignalMapping, &members) != S_OK)
      continue;
    int n = 0;
    members->GetCount(&n);
    for (int m = 1; m <= n && !removed; ++m) {
      ComPtr<IElement> member, part;
      members->GetItem(m, &member);
      if (member->GetReference(Prop::ApplicationMember, &part) == S_OK && NameOf(part.Get()) == "X")
        removed = member->Delete() == S_OK;
    }
  }
  ASSERT_TRUE(removed);
  Check("/Lights/Ecu/LightsProject");
  EXPECT_TRUE(TextsOf(kCheckGroupMappingPartUnmapped)
                  .contains("Data Element Instance of /Lights/Ecu/LightsProject/Mapping: the data mapping of MiddleP/SpeedOut/Pos maps a record "
                            "or array onto a signal group without a signal of the group for each part. (no signal for X)"))
      << Joined(TextsOf(kCheckGroupMappingPartUnmapped));
  const QStringList unmapped = TextsOf(kCheckUnmappedPortElement);
  ASSERT_EQ(unmapped.size(), 24);  // Server/NvOut/History is mapped per position
  EXPECT_EQ(unmapped.front(), QStringLiteral("/Lights/Ecu/LightsProject: MiddleP/SpeedOut/Valid is mapped onto no signal."));
  EXPECT_TRUE(unmapped.contains(QStringLiteral("/Lights/Ecu/LightsProject: Server/NvOut/Block is mapped onto no signal.")));
  EXPECT_FALSE(unmapped.contains(QStringLiteral("/Lights/Ecu/LightsProject: MiddleP/SpeedOut/Value is mapped onto no signal.")));
  // Both sides of an operation are entries: the unmapped Reset twice, the mapped SetLevel never.
  EXPECT_TRUE(unmapped.contains(QStringLiteral("/Lights/Ecu/LightsProject: Server/DimOut/Reset (call) is mapped onto no signal.")));
  EXPECT_TRUE(unmapped.contains(QStringLiteral("/Lights/Ecu/LightsProject: Server/DimOut/Reset (return) is mapped onto no signal.")));
  for (const QString& line : unmapped) EXPECT_FALSE(line.contains(QStringLiteral("SetLevel (")) && line.contains(QStringLiteral("Server/")));
  options->SetSwitch(CheckSwitch::kEndToEndConsistency, VARIANT_TRUE);
  EXPECT_FALSE(Check("/Lights/E2E/Protections"));
  EXPECT_EQ(Joined(TextsOf(kCheckProtectionBroken)),
            "/Lights/E2E/Protections/WrongElement: the end-to-end protection names no element of its port (prototype, "
            "port or data element).");
  EXPECT_EQ(Joined(TextsOf(kCheckProtectionWithoutLength)),
            "/Lights/E2E/Protections/ServerNoLength: the end-to-end profile ServerNoLength has no data length.");
  EXPECT_EQ(Joined(TextsOf(kCheckProtectionWithoutDataIds)),
            "/Lights/E2E/Protections/ServerValid: the end-to-end profile ServerValid has no data IDs.");
}

TEST_F(CheckerWorkspace, ShortNamesLongerThanTheOptionsLengthAreErrors) {
  const QString name = QStringLiteral("HeadlampLevellingSpeedCompensationOut");  // 37 characters
  ASSERT_EQ(Find("/Lights/Swcs/Provider/SpeedOut")->SetShortName(name), S_OK);
  EXPECT_TRUE(Check("/Lights/Swcs/Provider"));
  EXPECT_EQ(options->SetMaxShortNameLength(32), S_OK);
  EXPECT_FALSE(Check("/Lights/Swcs/Provider"));
  EXPECT_EQ(TextsOf(kCheckInvalidShortName),
            QStringList{QStringLiteral("/Lights/Swcs/Provider/%1: \"%1\" is not a valid short name (provider.arxml). Short "
                                       "names are limited to 32 characters.")
                            .arg(name)});
  EXPECT_EQ(options->SetMaxShortNameLength(0), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(options->SetSwitch(CheckSwitch::kCount, VARIANT_TRUE), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

// Two component types use one interface: each check reports what the rules find in it, under the
// options and in the model as they are at that check.
TEST_F(CheckerWorkspace, WhatTheRulesFindInASharedElementFollowsTheOptionsAndTheModel) {
  const QString name = QStringLiteral("VehicleSpeedCompensatedValueForLamps");  // 36 characters
  ASSERT_EQ(Find("/Lights/Interfaces/Speed/Value")->SetShortName(name), S_OK);
  const QString found = QStringLiteral("/Lights/Interfaces/Speed/%1: \"%1\" is not a valid short name (interfaces.arxml). "
                                       "Short names are limited to 32 characters.").arg(name);
  options->SetConsistencyMode(VARIANT_TRUE);
  ASSERT_EQ(options->SetMaxShortNameLength(32), S_OK);
  struct Step {
    int length;          // the options' short-name length before the checks
    const char* rename;  // the interface's data element renamed to this before the checks (or not)
    bool reported;
  };
  const Step steps[] = {{32, nullptr, true}, {64, nullptr, false}, {32, nullptr, true},
                        {32, "Value", false}, {32, "VehicleSpeedCompensatedValueForLamps", true}};
  QString current = name;
  for (const Step& step : steps) {
    ASSERT_EQ(options->SetMaxShortNameLength(step.length), S_OK);
    if (step.rename) {
      const QByteArray from = ("/Lights/Interfaces/Speed/" + current).toUtf8();
      ASSERT_EQ(Find(from.constData())->SetShortName(QString::fromLatin1(step.rename)), S_OK) << from.constData();
      current = QString::fromLatin1(step.rename);
    }
    for (const char* type : {"/Lights/Swcs/Provider", "/Lights/Swcs/Requirer", "/Lights/Swcs/Provider"}) {
      Check(type);
      const QStringList texts = TextsOf(kCheckInvalidShortName);
      EXPECT_EQ(texts.count(found), step.reported ? 1 : 0) << type << " at " << step.length << ": " << Joined(texts);
    }
  }
  // The package's check has the interface inside its own subtree: it reports it once as well.
  Check("/Lights");
  EXPECT_EQ(TextsOf(kCheckInvalidShortName).count(found), 1);
}

TEST_F(CheckerWorkspace, TheConsistencyModeChecksWhatAComponentTypeUses) {
  auto outside = [this] {
    int n = 0;
    for (const QString& line : LastRun())
      if (!line.section(u' ', 1).startsWith(QStringLiteral("/Lights/Ecu/LightsProject"))) ++n;
    return n;
  };
  Check("/Lights/Ecu/LightsProject");
  EXPECT_EQ(outside(), 0);
  options->SetConsistencyMode(VARIANT_TRUE);
  Check("/Lights/Ecu/LightsProject");
  EXPECT_GT(outside(), 0);
  // The selection check never follows the uses.
  VARIANT_BOOL passed = 0;
  ASSERT_EQ(checker->CheckSelection(Find("/Lights/Ecu/LightsProject").Get(), &passed), S_OK);
  EXPECT_EQ(outside(), 0);
}

TEST_F(CheckerWorkspace, TheModePairLimitsWhatIsRecordedButNeverHidesAnError) {
  for (CheckSwitch s : {CheckSwitch::kUnconnectedServerPorts, CheckSwitch::kEndToEndConsistency})
    options->SetSwitch(s, VARIANT_TRUE);
  options->SetConsistencyMode(VARIANT_TRUE);
  EXPECT_FALSE(Check("/Lights/Ecu/LightsProject"));
  const QStringList all = LastRun();
  ASSERT_GT(all.size(), 2);
  EXPECT_EQ(options->SetModePair(0, 0), S_OK);  // errors only
  EXPECT_FALSE(Check("/Lights/Ecu/LightsProject"));
  for (const QString& line : LastRun()) EXPECT_NE(line.section(u' ', 0, 0).toInt(), kCheckUnconnectedPort) << line.toStdString();
  EXPECT_EQ(options->SetModePair(2, 1), S_OK);
  EXPECT_FALSE(Check("/Lights/Ecu/LightsProject"));
  EXPECT_EQ(Joined(LastRun()), Joined(all.mid(0, 1)));
  int first = 0, second = 0;
  options->GetModePair(&first, &second);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(options->SetModePair(3, 0), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

TEST_F(CheckerWorkspace, TheRuleCheckRefusesACompositionThatWouldContainItself) {
  ComPtr<IRuleCheck> rules;
  ASSERT_EQ(api->GetRuleCheck(&rules), S_OK);
  auto code = [](const ComPtr<IRuleCheckResult>& r) {
    int c = -1;
    r->GetCode(&c);
    return c;
  };
  ComPtr<IRuleCheckResult> r;
  struct Case {
    const char *type, *composition;
    int code;
  };
  const Case cases[] = {
      {"/Lights/Compositions/Inner", "/Lights/Compositions/Middle", kRuleAllowed},
      {"/Lights/Compositions/Middle", "/Lights/Compositions/Inner", kRuleRefusesPrototype},  // Middle holds Inner
      {"/Lights/Compositions/Inner", "/Lights/Compositions/Inner", kRuleRefusesPrototype},
      {"/Lights/Swcs/Provider", "/Lights/Compositions/Inner", kRuleAllowed},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(rules->CanInstantiate(Find(c.type).Get(), Find(c.composition).Get(), &r), S_OK);
    EXPECT_EQ(code(r), c.code) << c.type << " in " << c.composition;
    QString text;
    r->GetText(&text);
    EXPECT_EQ(text.isEmpty(), c.code == kRuleAllowed);
  }
  ASSERT_EQ(rules->CanChangePrototypeType(Find("/Lights/Compositions/Middle/InnerP").Get(),
                                          Find("/Lights/Compositions/Middle").Get(), &r),
            S_OK);
  EXPECT_EQ(code(r), kRuleRefusesPrototype);
  ASSERT_EQ(rules->CanChangePrototypeType(Find("/Lights/Compositions/Middle/InnerP").Get(), Find("/Lights/Swcs/Provider").Get(), &r),
            S_OK);
  EXPECT_EQ(code(r), kRuleAllowed);
  // Without an implementation written for it an application type may become a composition.
  ASSERT_EQ(rules->CanChangeRealization(Find("/Lights/Swcs/Provider").Get(), 77, &r), S_OK);
  EXPECT_EQ(code(r), kRuleAllowed);
  EXPECT_EQ(rules->CanInstantiate(nullptr, Find("/Lights/Compositions/Inner").Get(), &r), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

}  // namespace

namespace {

class RealizationRuleWorkspace : public ArxmlWorkspace {
 protected:
  RealizationRuleWorkspace() : ArxmlWorkspace("realization", {"interfaces.arxml", "swcs.arxml", "drivers.arxml"}) {}
};

TEST_F(RealizationRuleWorkspace, ATypeWithAnImplementationCannotBecomeAComposition) {
  ComPtr<IModelServiceAPI> api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
  ComPtr<IRuleCheck> rules;
  ASSERT_EQ(api->GetRuleCheck(&rules), S_OK);
  struct Case {
    const char* type;
    int kind;
    int code;
  };
  const Case cases[] = {
      {"/Body/Swcs/SeatCtrl", 77, kRuleRefusesRealization},  // SeatCtrl_Impl implements its behaviour
      {"/Body/Swcs/SeatCtrl", 73, kRuleAllowed},             // staying atomic is always possible
      {"/Body/Swcs/Lamp", 77, kRuleAllowed},
  };
  for (const Case& c : cases) {
    ComPtr<IRuleCheckResult> r;
    ASSERT_EQ(rules->CanChangeRealization(Find(c.type).Get(), c.kind, &r), S_OK);
    int code = -1;
    QString text;
    r->GetCode(&code);
    r->GetText(&text);
    EXPECT_EQ(code, c.code) << c.type << " " << c.kind;
    if (c.code == kRuleRefusesRealization) {
      EXPECT_EQ(text.toStdString(),
                "/Body/Swcs/SeatCtrl cannot become a composition: the implementation "
                "/Body/Implementations/SeatCtrl_Impl is written for it.");
    }
  }
}

}  // namespace

namespace {

// Files of another tool: the door tool's file keeps its own elements beside the packages (under
// AUTOSAR and under AR-PACKAGES), its names and symbols break the name rules; the window's file
// uses the door's interface.
class FindingPlaceWorkspace : public CheckerFixture {
 protected:
  FindingPlaceWorkspace() : CheckerFixture("../console/findings", {"Door.arxml", "Window.arxml"}) {}
  // Each text of the numbers' messages of the last run.
  QStringList Texts(std::initializer_list<int> numbers) {
    QStringList out;
    for (int n : numbers) out += TextsOf(n);
    return out;
  }
  ComPtr<ICollection> Collection(std::initializer_list<const char*> paths) {
    ComPtr<ICollection> c;
    EXPECT_EQ(t.Root()->CreateCollection(&c), S_OK);
    for (const char* p : paths) c->Add(Find(p).Get());
    return c;
  }
  // The texts of a list the object server's own check answers.
  static QStringList TextsIn(ICheckMessageList* list, int number) {
    QStringList out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      list->GetItem(i, &m);
      int k = 0;
      QString text;
      m->GetNumber(&k);
      m->GetText(&text);
      if (k == number) out << text;
    }
    return out;
  }
};

const QString kUnderRoot = QStringLiteral(
    "/Body: an element the AUTOSAR schema does not have there (Door.arxml line 4: AUTOSAR/DOOR-TOOL-EXPORT-INFO: "
    "unknown element (kept as it is)).");
const QString kUnderPackages = QStringLiteral(
    "/Body: an element the AUTOSAR schema does not have there (Door.arxml line 47: "
    "AUTOSAR/AR-PACKAGES/DOOR-TOOL-PACKAGE-STATE: unknown element (kept as it is)).");

// What no element of a file holds is reported by every check that reaches an element of the
// file, once per run however many of its elements the run checks, and by no other check.
TEST_F(FindingPlaceWorkspace, FindingsOfNoElementComeWithEveryCheckOfTheFile) {
  const struct {
    const char* name;
    bool consistency;
    std::function<void()> check;
    bool reported;
  } cases[] = {
      {"the door", false, [this] { Check("/Body/Door"); }, true},
      {"the door's interface", false, [this] { Check("/Body/DoorIf"); }, true},
      {"the window, with what it uses", true, [this] { Check("/Body/Window"); }, true},
      {"the window alone", false, [this] { Check("/Body/Window"); }, false},
      {"the mirror, with what it uses", true, [this] { Check("/Body/Mirror"); }, false},
      {"door and window together", true,
       [this] {
         VARIANT_BOOL passed = 0;
         EXPECT_EQ(checker->CheckConsistency(Collection({"/Body/Door", "/Body/Window"}).Get(), &passed), S_OK);
       },
       true},
      {"a selection of two elements of the file", false,
       [this] {
         VARIANT_BOOL passed = 0;
         EXPECT_EQ(checker->CheckSelection(Collection({"/Body/Door", "/Body/DoorIf"}).Get(), &passed), S_OK);
       },
       true},
      {"a selection in the window's file", false,
       [this] {
         VARIANT_BOOL passed = 0;
         EXPECT_EQ(checker->CheckSelection(Collection({"/Body/Window", "/Body/Mirror"}).Get(), &passed), S_OK);
       },
       false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(options->SetConsistencyMode(::ToVariantBool(c.consistency)), S_OK);
    c.check();
    const QStringList found = TextsOf(kCheckSchemaUnknownElement);
    EXPECT_EQ(found.count(kUnderRoot), c.reported ? 1 : 0) << c.name << ": " << Joined(found);
    EXPECT_EQ(found.count(kUnderPackages), c.reported ? 1 : 0) << c.name << ": " << Joined(found);
    EXPECT_EQ(found.size(), c.reported ? 2 : 0) << c.name << ": " << Joined(found);
  }
  // The object server's own check: of the whole model, of a collection, of one element.
  ComPtr<ICheckMessageList> list;
  ASSERT_EQ(t.Service()->RunCheck(nullptr, &list), S_OK);
  EXPECT_EQ(TextsIn(list.Get(), kCheckSchemaUnknownElement), (QStringList{kUnderRoot, kUnderPackages}));
  ASSERT_EQ(t.Service()->RunCheck(Collection({"/Body/Door", "/Body/DoorIf"}).Get(), &list), S_OK);
  EXPECT_EQ(TextsIn(list.Get(), kCheckSchemaUnknownElement), (QStringList{kUnderRoot, kUnderPackages}));
  ASSERT_EQ(t.Service()->CheckElement(Find("/Body/Window").Get(), &list), S_OK);
  EXPECT_EQ(TextsIn(list.Get(), kCheckSchemaUnknownElement), (QStringList{kUnderRoot, kUnderPackages}));
  ASSERT_EQ(t.Service()->CheckElement(Find("/Body/Mirror").Get(), &list), S_OK);
  EXPECT_EQ(TextsIn(list.Get(), kCheckSchemaUnknownElement), QStringList{});
}

// A check of each element of a collection judges each as a check of that element alone does: the
// findings of no element of a file fail every element of the file the run reaches, not only the
// first; the messages of them all are one run.
TEST_F(FindingPlaceWorkspace, EachElementOfACollectionIsJudgedAsOnItsOwn) {
  const std::initializer_list<const char*> paths = {"/Body/Door", "/Body/DoorIf", "/Body/Window", "/Body/Mirror",
                                                    "/Body/Door/Door-State", "/Body/Window"};
  for (const bool consistency : {true, false}) {
    ASSERT_EQ(options->SetConsistencyMode(::ToVariantBool(consistency)), S_OK);
    std::vector<VARIANT_BOOL> alone;
    for (const char* p : paths) {
      VARIANT_BOOL passed = 7;
      ASSERT_EQ(checker->CheckConsistency(Find(p).Get(), &passed), S_OK) << p;
      alone.push_back(passed);
    }
    EXPECT_NE(std::count(alone.begin(), alone.end(), VARIANT_TRUE), 0) << consistency;
    EXPECT_NE(std::count(alone.begin(), alone.end(), VARIANT_FALSE), 0) << consistency;
    std::vector<VARIANT_BOOL> each;
    ASSERT_EQ(checker->CheckEachConsistency(Collection(paths).Get(), &each), S_OK);
    EXPECT_EQ(each, alone) << consistency;
    // Each element of the door's file the run reached brought the file's findings along.
    const int ofTheDoor = consistency ? 5 : 3;
    EXPECT_EQ(TextsOf(kCheckSchemaUnknownElement).count(kUnderRoot), ofTheDoor) << consistency;
  }
  std::vector<VARIANT_BOOL> none{VARIANT_FALSE};
  ASSERT_EQ(checker->CheckEachConsistency(Collection({}).Get(), &none), S_OK);
  EXPECT_TRUE(none.empty());
}

// A name or symbol the rules refuse names the file and the line it stands on; once the file is
// edited its lines are no longer known, and the file alone is named.
TEST_F(FindingPlaceWorkspace, NameFindingsNameTheirFileAndLine) {
  const QString tooLong = QStringLiteral("DoorPositionSensor").repeated(8).left(129);
  ASSERT_EQ(options->SetMaxShortNameLength(32), S_OK);
  Check("/Body/Door");
  EXPECT_EQ(Texts({kCheckInvalidShortName, kCheckSymbolNotCIdentifier}),
            (QStringList{
                QStringLiteral("/Body/Door/Door-State: \"Door-State\" is not a valid short name (Door.arxml line 13)."),
                QStringLiteral("/Body/Door/2ndState: \"2ndState\" is not a valid short name (Door.arxml line 17)."),
                QStringLiteral("/Body/Door/%1: \"%1\" is not a valid short name (Door.arxml line 21).").arg(tooLong),
                QStringLiteral("/Body/Door/OpenStateOfTheFrontLeftPassengers: \"OpenStateOfTheFrontLeftPassengers\" is not "
                               "a valid short name (Door.arxml line 25). Short names are limited to 32 characters."),
                QStringLiteral("/Body/Door/Behavior/Cyclic: the symbol \"Door-Cyclic\" is no C identifier (Door.arxml line 36)."),
            }))
      << Joined(LastRun());
  ASSERT_EQ(Find("/Body/Door/Door-State")->SetShortName(QStringLiteral("DoorState")), S_OK);
  Check("/Body/Door");
  EXPECT_TRUE(TextsOf(kCheckInvalidShortName)
                  .contains(QStringLiteral("/Body/Door/2ndState: \"2ndState\" is not a valid short name (Door.arxml).")))
      << Joined(TextsOf(kCheckInvalidShortName));
}

}  // namespace
