// Elements that came with later AUTOSAR releases are not created in a workspace of an earlier
// one: need kinds and rule-based values, in a 4.0.3 file and a 4.3.0 file of one workspace. Every
// file is written in the workspace's release, so that release decides, not the one a file named
// when it was read.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class ReleaseChecks : public CoverageWorkspace, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Open("releases", {"older.arxml", "newer.arxml"}, GetParam()); }
  bool Older() const { return GetParam() == 25; }  // a 4.0.3 workspace
};

TEST_P(ReleaseChecks, NeedKindsAndRuleValuesOfLaterReleasesAreRefused) {
  const HRESULT later = Older() ? MR_E_WRONG_KIND : S_OK;  // creating what 4.1 brought
  for (const char* package : {"/Ecu/Older/", "/Ecu/Newer/"}) {
    const std::string base = package;
    auto monitor = Find((base + "Monitor").c_str());
    auto steps = Find((base + "Steps").c_str());
    ASSERT_TRUE(monitor && steps);
    // An NvM block need is in every release; an enable condition need came with 4.1.2.
    Make(kind::kNvBlockNeed, monitor, "Block");
    ComPtr<IElement> need;
    EXPECT_EQ(monitor->CreateChild(kind::kEnableConditionNeed, QStringLiteral("Condition"), -1, &need), later) << package;
    const QString error = mr::com::TakeErrorInfo().description;
    // Rule-based array values came with 4.1.1.
    EXPECT_EQ(steps->SetProperty(Prop::ValueFlag, true), later) << package;
    const QString ruleError = mr::com::TakeErrorInfo().description;
    QVariant flag;
    steps->GetProperty(Prop::ValueFlag, &flag);
    EXPECT_EQ(flag.toBool(), later == S_OK);
    if (later != S_OK) {
      EXPECT_TRUE(error.contains(QStringLiteral("DIAGNOSTIC-ENABLE-CONDITION-NEEDS is not part of AUTOSAR 4.0.3"))) << error.toStdString();
      EXPECT_TRUE(error.contains(QStringLiteral(".arxml")));
      EXPECT_TRUE(ruleError.contains(QStringLiteral("NUMERICAL-RULE-BASED-VALUE-SPECIFICATION is not part of AUTOSAR 4.0.3")))
          << ruleError.toStdString();
      EXPECT_EQ(Count(monitor, kind::kEnableConditionNeed), 0);
      EXPECT_EQ(Count(steps, kind::kArrayElementValue), 2);
    }
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // Both files are written in the workspace's release and hold only what it has.
  EXPECT_EQ(SchemaIssues("older.arxml"), "");
  EXPECT_EQ(SchemaIssues("newer.arxml"), "");
  EXPECT_EQ(FileBytes("older.arxml").contains("ENABLE-CONDITION"), !Older());
  EXPECT_EQ(FileBytes("newer.arxml").contains("ENABLE-CONDITION"), !Older());
  EXPECT_TRUE(FileBytes("older.arxml").contains("<NV-BLOCK-NEEDS "));
}

INSTANTIATE_TEST_SUITE_P(Workspaces, ReleaseChecks, ::testing::Values(25, 32));

}  // namespace
