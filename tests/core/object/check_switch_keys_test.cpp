// The workspace options the checks set their rule switches from: each switched rule's option is
// a flag of the workspace options table, stored once, with the default the row gives.
#include <gtest/gtest.h>

#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"
#include "platform/model_service/switched_rules.h"

// Named: the test files of the folder build as one unit.
namespace check_switch_keys_test {

namespace os = mr::objsrv;

TEST(CheckSwitchKeys, EachRowsOptionIsAFlagOfTheOptionsTableWithTheRowsDefault) {
  const auto rows = os::SwitchedCheckRules();
  const auto keys = CheckSwitchKeys();
  ASSERT_EQ(keys.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const os::SwitchedCheckRule& r = rows[i];
    const std::string name = r.optionKey.toString().toStdString();
    const WorkspaceOptionKey* option = nullptr;
    int stored = 0;
    for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
      if (*k.key != r.optionKey) continue;
      option = &k;
      ++stored;
    }
    ASSERT_EQ(stored, 1) << name << " is not one key of the options table";
    EXPECT_EQ(option->form, OptionForm::Flag) << name;
    EXPECT_EQ(option->defaultValue != 0, r.optionDefault) << name;
    // The checks write the switches in the rows' order, each from the options table's own key.
    EXPECT_EQ(keys[i].rule, r.rule) << name;
    EXPECT_EQ(keys[i].key, option->key) << name;
  }
}

}  // namespace check_switch_keys_test
