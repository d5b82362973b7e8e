// Every switched rule of the checker is set alike by the design program and by both console tools,
// from the workspace options as the object server stores them: the row's key in the section the
// options table keeps it in, the row's default where the workspace stores none, the stored value
// where it does.
#include <gtest/gtest.h>

#include <optional>

#include "app/workspace_options.h"
#include "console/generator_workspace_options.h"
#include "console/object_server_check.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"
#include "platform/model_service/model_service.h"
#include "platform/model_service/switched_rules.h"
#include "platform/objsrv/testing_model.h"

namespace {

namespace os = mr::objsrv;

// The switch of each rule as the checker's options hold it after the check options were written.
std::map<os::CheckSwitch, bool> WrittenSwitches(os::IModelServiceAPI* api) {
  ApplyCheckOptions(api, true);
  mr::com::ComPtr<os::IChecker> checker;
  EXPECT_EQ(api->GetChecker(&checker), S_OK);
  mr::com::ComPtr<os::ICheckOptions> options;
  EXPECT_EQ(checker->GetCheckOptions(&options), S_OK);
  std::map<os::CheckSwitch, bool> on;
  for (const os::SwitchedCheckRule& r : os::SwitchedCheckRules()) {
    VARIANT_BOOL v = VARIANT_FALSE;
    EXPECT_EQ(options->GetSwitch(r.rule, &v), S_OK);
    on[r.rule] = v == VARIANT_TRUE;
  }
  return on;
}

TEST(CheckSwitchesAlike, EveryRowIsSetAlikeInEveryProgram) {
  struct State {
    const char* what;
    std::optional<QString> stored;  // what every rule's option (and the data mapping group) holds
  };
  const State states[] = {{"nothing stored", std::nullopt}, {"every option 0", u"0"_qs}, {"every option 1", u"1"_qs}};
  const QStringList generatorOwn = GeneratorOwnCheckRules();
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    os::TestingModel t;
    const auto api = mr::com::ComPtr<os::IModel>(t.Root()).As<os::IModelServiceAPI>();
    ASSERT_TRUE(api);
    if (state.stored) {
      int result = 0;
      ASSERT_EQ(t.Root()->WriteSetting(kSectionCheckAndSynchronize, kOptDataMappingCompatibility, *state.stored, &result), S_OK);
      for (const os::SwitchedCheckRule& r : os::SwitchedCheckRules()) {
        const WorkspaceOptionKey* option = FindWorkspaceOptionKey(r.optionKey);
        ASSERT_NE(option, nullptr) << r.optionKey.toString().toStdString();
        ASSERT_EQ(t.Root()->WriteSetting(*option->section, r.optionKey.toString(), *state.stored, &result), S_OK);
      }
    }
    // The design program: its workspace's options, as the application hands them to the checks.
    VWorkspaceOptions design;
    design.Load(t.Root());
    SetCheckOptionFlags([&design](const QString& key) { return design.Flag(key); });
    const std::map<os::CheckSwitch, bool> inDesign = WrittenSwitches(api.Get());
    // The checker and the generator: the options they read from the workspace, in the scope of
    // their checks.
    const VGeneratorWorkspaceOptions console(WorkspaceOptionsModel(t.Root(), [] { return 2; }));
    std::map<os::CheckSwitch, bool> inChecker, inGenerator;
    {
      const VCheckOptionScope scope(&console);
      inChecker = WrittenSwitches(api.Get());
    }
    {
      const VCheckOptionScope scope(&console, generatorOwn);
      inGenerator = WrittenSwitches(api.Get());
    }
    SetCheckOptionFlags({});
    for (const os::SwitchedCheckRule& r : os::SwitchedCheckRules()) {
      const QString key = r.optionKey.toString();
      SCOPED_TRACE(key.toStdString());
      const bool value = state.stored ? *state.stored == u"1"_qs : r.optionDefault;
      // With the data mapping group on (its default), its rules are on whatever they hold.
      const bool on = value || (r.dataMapping && (!state.stored || *state.stored == u"1"_qs));
      EXPECT_EQ(design.Flag(key), value);
      EXPECT_EQ(console.Flag(key), value);
      EXPECT_EQ(inDesign.at(r.rule), on);
      EXPECT_EQ(inChecker.at(r.rule), on);
      EXPECT_EQ(inGenerator.at(r.rule), on && !generatorOwn.contains(key));
    }
  }
}

}  // namespace
