// Elements that came with later AUTOSAR releases are not created in a file of an earlier one:
// need kinds and rule-based values, on a 4.0.3 file beside a 4.3.0 file of the same workspace.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_workspace.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class ReleaseChecks : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("releases", {"older.arxml", "newer.arxml"}); }
};

TEST_F(ReleaseChecks, NeedKindsAndRuleValuesOfLaterReleasesAreRefused) {
  struct Case {
    const char* package;
    HRESULT later;  // creating what 4.1 brought
  } cases[] = {{"/Ecu/Older/", MR_E_WRONG_KIND}, {"/Ecu/Newer/", S_OK}};
  for (const Case& c : cases) {
    const std::string base = c.package;
    auto monitor = Find((base + "Monitor").c_str());
    auto steps = Find((base + "Steps").c_str());
    ASSERT_TRUE(monitor && steps);
    // An NvM block need is in every release; an enable condition need came with 4.1.2.
    Make(kind::kNvBlockNeed, monitor, "Block");
    ComPtr<IElement> need;
    EXPECT_EQ(monitor->CreateChild(kind::kEnableConditionNeed, QStringLiteral("Condition"), -1, &need), c.later) << c.package;
    const QString error = mr::com::TakeErrorInfo().description;
    // Rule-based array values came with 4.1.1.
    EXPECT_EQ(steps->SetProperty(Prop::ValueFlag, true), c.later) << c.package;
    const QString ruleError = mr::com::TakeErrorInfo().description;
    QVariant flag;
    steps->GetProperty(Prop::ValueFlag, &flag);
    EXPECT_EQ(flag.toBool(), c.later == S_OK);
    if (c.later != S_OK) {
      EXPECT_TRUE(error.contains(QStringLiteral("DIAGNOSTIC-ENABLE-CONDITION-NEEDS is not part of AUTOSAR 4.0.3"))) << error.toStdString();
      EXPECT_TRUE(error.contains(QStringLiteral("older.arxml")));
      EXPECT_TRUE(ruleError.contains(QStringLiteral("NUMERICAL-RULE-BASED-VALUE-SPECIFICATION is not part of AUTOSAR 4.0.3")))
          << ruleError.toStdString();
      EXPECT_EQ(Count(monitor, kind::kEnableConditionNeed), 0);
      EXPECT_EQ(Count(steps, kind::kArrayElementValue), 2);
    }
  }
  ASSERT_EQ(t.Root()->Save(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("newer.arxml"), "");
  EXPECT_FALSE(FileBytes("older.arxml").contains("ENABLE-CONDITION"));
  EXPECT_TRUE(FileBytes("older.arxml").contains("<NV-BLOCK-NEEDS "));
}

}  // namespace
