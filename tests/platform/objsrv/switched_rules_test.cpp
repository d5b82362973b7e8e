// The table of the switched rules walked row by row: each switch, on alone, reports what its rule
// finds in a model that breaks it, and nothing while it is off; every row names messages of the
// catalogue and element kinds, and rows that share a method stand together.
#include <gtest/gtest.h>

#include <set>
#include <span>

#include "arxml_workspace.h"
#include "platform/objsrv/check.h"
#include "platform/model_service/model_service.h"
#include "platform/model_service/switched_rules.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

// Named: the test files of the folder build as one unit.
namespace switched_rules_test {

// Two tests work over the rows of SwitchedCheckRules(), and both find a row's sample model through
// CaseOf. The plain test judges the table itself: unique switches and option keys, known message
// numbers, neighbouring rows for a shared method. The parameterized one loads one Fixture as a
// workspace and, for each case on it, checks the named element with the switches off and then with
// one on. A new switch therefore needs a row in the rule table and an entry in kCases, or the
// plain test fails.
struct Fixture {
  const char* folder;
  // A view only; the arrays it is given below have static storage and so outlive it.
  std::span<const char* const> files;
};

constexpr const char* kLightsFiles[] = {"types.arxml",    "interfaces.arxml",   "provider.arxml",
                                        "requirer.arxml", "compositions.arxml", "system.arxml"};
constexpr const char* kWiperFiles[] = {"interfaces.arxml", "wiper.arxml", "composition.arxml", "system.arxml", "log.arxml"};
constexpr const char* kLampFiles[] = {"types.arxml", "swcs.arxml"};
constexpr const char* kCabinFiles[] = {"interfaces.arxml", "mappings.arxml", "cabin.arxml", "kinds.arxml"};
// Fixtures are told apart by address: kCases, the test parameter and the test name compare
// pointers. A copy with the same contents would count as another fixture, and its cases would be
// skipped.
const Fixture kLights{"model_service", kLightsFiles};
const Fixture kWiper{"check_rules", kWiperFiles};
const Fixture kLamp{"check_switches", kLampFiles};
const Fixture kCabin{"interface_mappings", kCabinFiles};

// Where each switch's rule finds something: the element checked and one message it gives there.
struct RowCase {
  CheckSwitch rule;
  const Fixture* fixture;
  const char* checked;
  // Has to be among the numbers of the rule's row. The walk wants it at least once and also
  // accepts the row's other numbers.
  int number;
};

// Order does not matter here, since entries are looked up by switch and the first match wins. Nine
// switches share kCheckUnconnectedPort on /Lights/Compositions, so the number alone cannot tell
// which rule spoke; that is why the walk turns on one switch at a time.
const RowCase kCases[] = {
    {CheckSwitch::kDataMappingLength, &kLights, "/Lights/Ecu/LightsProject", kCheckDataMappingBroken},
    {CheckSwitch::kDataMappingUnit, &kLights, "/Lights/Ecu/LightsProject", kCheckDataMappingBroken},
    {CheckSwitch::kDataMappingScale, &kLights, "/Lights/Ecu/LightsProject", kCheckDataMappingDeviates},
    {CheckSwitch::kDataMappingDefines, &kLights, "/Lights/Ecu/LightsProject", kCheckDataMappingBroken},
    {CheckSwitch::kDataMappingInitValues, &kLights, "/Lights/Ecu/LightsProject", kCheckGroupMappingPartUnmapped},
    {CheckSwitch::kDataMappingInvalidValues, &kLights, "/Lights/Ecu/LightsProject", kCheckDataMappingBroken},
    {CheckSwitch::kUnconnectedSenderPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kUnconnectedServerPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kTerminatingNullByte, &kLamp, "/Lamp/Types/TextMaps", kCheckStringWithoutNullByte},
    {CheckSwitch::kUnconnectedReceiverPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kUnconnectedClientPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kDelegationComSpecs, &kLamp, "/Lamp/Swcs/LampUnit", kCheckDelegationComSpecs},
    {CheckSwitch::kUnconnectedCalibrationPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kEndToEndConsistency, &kLights, "/Lights/E2E/Protections", kCheckProtectionWithoutLength},
    {CheckSwitch::kInvalidValueWithinRange, &kLamp, "/Lamp/Types", kCheckInvalidValueOutOfRange},
    {CheckSwitch::kUnconnectedNvmPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kMissingTypeMapping, &kWiper, "/Wiper/Swcs/WiperLog", kCheckMissingTypeMapping},
    {CheckSwitch::kBlueprintCompliance, &kLamp, "/Lamp/Blueprints/LampMaps", kCheckBlueprintNotFollowed},
    {CheckSwitch::kPortBlueprintWithoutInterface, &kWiper, "/Wiper/Interfaces", kCheckBlueprintWithoutInterface},
    {CheckSwitch::kDifferentBlueprintDefinitions, &kLamp, "/Lamp/Blueprints", kCheckBlueprintDefinitions},
    {CheckSwitch::kPortGroupConsistency, &kLamp, "/Lamp/Swcs/LampCtrl", kCheckPortGroupForeignPort},
    {CheckSwitch::kDataTransformation, &kLamp, "/Lamp/Transformations", kCheckTransformerChain},
    {CheckSwitch::kUnmappedInterfaceMappingPrototypes, &kCabin, "/Body/Interfaces/SpeedMaps", kCheckUnmappedInterfaceElement},
    {CheckSwitch::kInconsistentInterfaceMappingTextTables, &kLamp, "/Lamp/Interfaces/GearMaps", kCheckTextTableUnknownValue},
    {CheckSwitch::kUnusedDataElements, &kWiper, "/Wiper/Swcs/WiperCtrl", kCheckUnusedDataElement},
    {CheckSwitch::kEcuProjectNameConsistency, &kWiper, "/Wiper/Ecu/RearProject", kCheckProjectNameClash},
    {CheckSwitch::kUnconnectedReceiversNeedInitValues, &kWiper, "/Wiper/Compositions/Front", kCheckUnconnectedWithoutInitValue},
    {CheckSwitch::kUnconnectedModeSenderPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kUnconnectedModeReceiverPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kReportIncompleteDataMapping, &kLights, "/Lights/Ecu/LightsProject", kCheckUnmappedPortElement},
    {CheckSwitch::kUnconnectedTriggerPorts, &kLights, "/Lights/Compositions", kCheckUnconnectedPort},
    {CheckSwitch::kUnusedTriggerElements, &kWiper, "/Wiper/Swcs/WiperCtrl", kCheckUnusedTrigger},
};

// Gives null for a switch without a case: the table test fails on that, the walk passes over it.
const RowCase* CaseOf(CheckSwitch s) {
  for (const RowCase& c : kCases)
    if (c.rule == s) return &c;
  return nullptr;
}

// Every number a switched rule gives.
std::set<int> SwitchedNumbers() {
  std::set<int> out;
  // A row's numbers are padded with 0, which is no message and is left out. A number that several
  // rows give is kept once.
  for (const SwitchedCheckRule& r : SwitchedCheckRules())
    for (int n : r.numbers)
      if (n != 0) out.insert(n);
  return out;
}

// The neighbour check compares each row with those from two places on: a later row with the same
// method must have that method right before it too. Methods A, A, B pass; A, B, A fail at i = 0, j
// = 2, because row 1 holds B.
TEST(SwitchedRules, EveryRowNamesCatalogueMessagesKindsAndACaseThatBreaksIt) {
  std::set<int> switches;
  const auto rows = SwitchedCheckRules();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SwitchedCheckRule& r = rows[i];
    const int s = static_cast<int>(r.rule);
    EXPECT_TRUE(switches.insert(s).second) << "switch " << s << " has two rows";
    // Compares addresses: the lookup has to return the table's own row, not an equal one
    // elsewhere.
    EXPECT_EQ(&SwitchedCheckRuleOf(r.rule), &r) << s;
    EXPECT_NE(r.numbers[0], 0) << s;
    for (int n : r.numbers) EXPECT_TRUE(n == 0 || FindCheckRule(n)) << s << ": " << n << " is no message of the catalogue";
    EXPECT_NE(r.kinds[0], kind::kNone) << s;
    EXPECT_NE(r.judge, nullptr) << s;
    EXPECT_FALSE(r.optionKey.isEmpty()) << s;
    // The unconnected-port rows say which ports they ask for; no other row does.
    EXPECT_EQ(r.portInterfaceKind != 0, r.ports != PortSide::kNone) << s;
    if (r.portInterfaceKind != 0) {
      EXPECT_TRUE(r.Gives(kCheckUnconnectedPort)) << s;
    }
    // A method shared by rows runs once per element, where the first of them stands.
    for (std::size_t j = i + 2; j < rows.size(); ++j)
      EXPECT_TRUE(rows[j].judge != r.judge || rows[j - 1].judge == r.judge) << s << ": rows of one method lie apart";
    const RowCase* c = CaseOf(r.rule);
    // Ends the test rather than going on, because c is dereferenced next.
    ASSERT_TRUE(c) << "switch " << s << " has no case that breaks its rule";
    EXPECT_TRUE(r.Gives(c->number)) << s << ": " << c->number << " is not the row's";
  }
  // With duplicates refused above, a size equal to kCount means that no switch lacks its row.
  EXPECT_EQ(switches.size(), static_cast<std::size_t>(CheckSwitch::kCount));
  std::set<QString> keys;
  for (const SwitchedCheckRule& r : rows) EXPECT_TRUE(keys.insert(r.optionKey.toString()).second) << r.optionKey.toString().toStdString();
}

// A workspace of one fixture, whose rows are walked with each switch on alone and then off.
class SwitchedRuleWalk : public ArxmlWorkspace, public ::testing::WithParamInterface<const Fixture*> {
 protected:
  // GetParam is static and gtest sets the parameter before it builds the fixture, so it can be
  // read here although the WithParamInterface base is constructed after ArxmlWorkspace.
  SwitchedRuleWalk() : ArxmlWorkspace(GetParam()->folder, GetParam()->files) {}
  void SetUp() override {
    // Has to come first: t.Root() is asked for the service on the next line.
    ArxmlWorkspace::SetUp();
    api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
    ASSERT_TRUE(api);
    ASSERT_EQ(api->GetChecker(&checker), S_OK);
    ASSERT_EQ(checker->GetCheckOptions(&options), S_OK);
    ASSERT_EQ(api->GetMessageStore(&store), S_OK);
  }
  void SwitchOnly(CheckSwitch on) {
    // Writes each switch anew, so the one left on by the previous call goes off. kCount equals no
    // s in the loop, so SwitchOnly(kCount) turns all of them off.
    for (int s = 0; s < static_cast<int>(CheckSwitch::kCount); ++s)
      ASSERT_EQ(options->SetSwitch(static_cast<CheckSwitch>(s), ::ToVariantBool(static_cast<CheckSwitch>(s) == on)), S_OK);
  }
  // The numbers of the last run's messages that some switched rule gives.
  std::multiset<int> SwitchedFound(const char* path) {
    VARIANT_BOOL passed = VARIANT_FALSE;
    EXPECT_EQ(checker->CheckElement(Find(path).Get(), &passed), S_OK);
    ComPtr<ICheckMessageList> list;
    // The store answers for the last run, so it is read after CheckElement and before another
    // check.
    EXPECT_EQ(store->GetLastRunMessages(&list), S_OK);
    const std::set<int> switched = SwitchedNumbers();
    std::multiset<int> out;
    int n = 0;
    list->GetCount(&n);
    // The list counts from 1; n stays 0 if the count is not answered, and the loop is then
    // skipped.
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      list->GetItem(i, &m);
      int number = 0;
      m->GetNumber(&number);
      // Messages that no switched rule gives are dropped, so a model may break other rules without
      // disturbing the walk.
      if (switched.contains(number)) out.insert(number);
    }
    return out;
  }
  ComPtr<IModelServiceAPI> api;
  ComPtr<IChecker> checker;
  ComPtr<ICheckOptions> options;
  ComPtr<IMessageStore> store;
};

TEST_P(SwitchedRuleWalk, EachRowsSwitchAloneGivesItsMessagesAndNothingWhenOff) {
  int walked = 0;
  for (const SwitchedCheckRule& r : SwitchedCheckRules()) {
    const RowCase* c = CaseOf(r.rule);
    if (!c || c->fixture != GetParam()) continue;
    ++walked;
    const int s = static_cast<int>(r.rule);
    // The run with everything off comes first: it shows that what is found next is due to the
    // switch and not to the element.
    SwitchOnly(CheckSwitch::kCount);
    EXPECT_TRUE(SwitchedFound(c->checked).empty()) << s << " while every switch is off";
    SwitchOnly(r.rule);
    const std::multiset<int> found = SwitchedFound(c->checked);
    EXPECT_TRUE(found.contains(c->number)) << s << ": no " << c->number << " in " << c->checked;
    // Catches a rule that reports under a foreign switch: a switched number outside this row fails
    // even when the expected one is there.
    for (int number : found) EXPECT_TRUE(r.Gives(number)) << s << " alone gives " << number << ", no message of its row";
  }
  // A fixture that no case points at would otherwise pass without checking anything.
  EXPECT_GT(walked, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SwitchedRuleWalk, ::testing::Values(&kLights, &kWiper, &kLamp, &kCabin),
                         [](const ::testing::TestParamInfo<const Fixture*>& info) {
                           // gtest wants unique names of letters, digits and underscores. Cabin is
                           // the fallback, so a fifth fixture needs a branch of its own or its
                           // name would clash.
                           return std::string(info.param == &kLights  ? "Lights"
                                              : info.param == &kWiper ? "Wiper"
                                              : info.param == &kLamp  ? "Lamp"
                                                                      : "Cabin");
                         });

}  // namespace switched_rules_test
