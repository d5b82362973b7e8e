// A constant's array value over records, arrays and application values specified by rule: read
// from a file as other tools write it, saved unchanged byte for byte, turned into the rule's form
// and back with its values kept (their identities too), read again as it was stored; values of
// other kinds are refused, and application values need a release that has a place for them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class CompositeRules : public CoverageWorkspace {
 protected:
  static constexpr const char* kGears = "/Engine/Calibration/Constants/Gears";
  static constexpr const char* kPressures = "/Engine/Calibration/Constants/Pressures";
  void SetUp() override { Open("constants", {"rule_based_values.arxml"}); }
  // The value kinds of a constant's entries, and "rule" when it is specified by rule.
  QString Shape(const ComPtr<IElement>& constant) {
    QStringList kinds;
    ComPtr<ICollection> entries;
    EXPECT_EQ(constant->GetChildrenOfKind(kind::kArrayElementValue, &entries), S_OK);
    int n = 0;
    if (entries) entries->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      entries->GetItem(i, &e);
      QVariant k;
      e->GetProperty(Prop::ConstantKind, &k);
      kinds << k.toString();
    }
    QVariant flag;
    constant->GetProperty(Prop::ValueFlag, &flag);
    return kinds.join(',') + (flag.toBool() ? QStringLiteral(" rule") : QString());
  }
  static std::vector<std::int32_t> IdentityOf(const ComPtr<IElement>& e) {
    std::vector<std::int32_t> w(5, 0);
    if (e) e->GetIdentity(&w[0], &w[1], &w[2], &w[3], &w[4]);
    return w;
  }
  ComPtr<IElement> Entry(const ComPtr<IElement>& constant, int i) {
    ComPtr<ICollection> entries;
    constant->GetChildrenOfKind(kind::kArrayElementValue, &entries);
    ComPtr<IElement> e;
    if (entries) entries->GetItem(i, &e);
    return e;
  }
};

TEST_F(CompositeRules, AreReadSavedUnchangedAndTurnedIntoAndOutOfTheirForm) {
  const QByteArray original = FileBytes("rule_based_values.arxml");
  auto gears = Find(kGears);
  ASSERT_TRUE(gears);
  EXPECT_EQ(Shape(gears), "3,3 rule");
  QVariant mode, size;
  gears->GetProperty(Prop::ContinuationMode, &mode);
  gears->GetProperty(Prop::ArraySize, &size);
  EXPECT_EQ(mode.toInt(), 1);
  EXPECT_EQ(size.toInt(), 4);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("rule_based_values.arxml"), original);

  // Out of the rule and back: the records are the same elements throughout.
  const ComPtr<IElement> first = Entry(gears, 1);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(gears->SetProperty(Prop::ValueFlag, false), S_OK);
  EXPECT_EQ(Shape(gears), "3,3");
  ASSERT_EQ(gears->SetProperty(Prop::ValueFlag, true), S_OK);
  EXPECT_EQ(Shape(gears), "3,3 rule");
  EXPECT_EQ(IdentityOf(Entry(gears, 1)), IdentityOf(first));
  ASSERT_EQ(gears->SetProperty(Prop::ArraySize, 6), S_OK);
  ASSERT_EQ(gears->SetProperty(Prop::ContinuationMode, 1), S_OK);
  // A new entry of the rule is a composite; a number is refused.
  ComPtr<IElement> added;
  ASSERT_EQ(gears->CreateChild(kind::kArrayElementValue, QString(), -1, &added), S_OK);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->SetProperty(Prop::ConstantKind, 1), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  ASSERT_EQ(added->SetProperty(Prop::ConstantKind, 3), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(SchemaIssues("rule_based_values.arxml"), "");
  const QByteArray saved = FileBytes("rule_based_values.arxml");
  EXPECT_TRUE(saved.contains("<RULE>FILL_UNTIL_MAX_SIZE</RULE>"));
  EXPECT_TRUE(saved.contains("<MAX-SIZE-TO-FILL>6</MAX-SIZE-TO-FILL>"));
  EXPECT_FALSE(saved.contains("NUMERICAL-RULE-BASED-VALUE-SPECIFICATION>\n                      <RULE>"));

  TestingModel again;
  Reload(&again);
  ComPtr<IElement> reread;
  ASSERT_EQ(again.Root()->FindByPath(QString::fromLatin1(kGears), &reread), S_OK);
  ASSERT_TRUE(reread);
  EXPECT_EQ(Shape(reread), "3,3,3 rule");
  reread->GetProperty(Prop::ArraySize, &size);
  EXPECT_EQ(size.toInt(), 6);
}

// Application values have their place in a rule from a later release than 4.3.0 on: the rule is
// refused and the values stay written out.
TEST_F(CompositeRules, ApplicationValuesNeedTheReleaseThatHasTheirPlace) {
  auto pressures = Find(kPressures);
  ASSERT_TRUE(pressures);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  EXPECT_EQ(pressures->SetProperty(Prop::ValueFlag, true), MR_E_WRONG_KIND);
  const QString error = mr::com::TakeErrorInfo().description;
  EXPECT_TRUE(error.contains(QStringLiteral("COMPOUND-PRIMITIVE-ARGUMENTS"))) << error.toStdString();
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(Shape(pressures), "5,5,5");
}

// Texts are values of a rule over numbers (its VT), and are read again as texts.
TEST_F(CompositeRules, TextsOfARuleAreItsVerbatimTexts) {
  auto names = Find("/Engine/Calibration/Constants/Names");
  ASSERT_TRUE(names);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(names->SetProperty(Prop::ValueFlag, true), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(Shape(names), "0 rule");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(SchemaIssues("rule_based_values.arxml"), "");
  EXPECT_TRUE(FileBytes("rule_based_values.arxml").contains("<VT>Off</VT>"));
  TestingModel again;
  Reload(&again);
  ComPtr<IElement> reread;
  ASSERT_EQ(again.Root()->FindByPath(QStringLiteral("/Engine/Calibration/Constants/Names"), &reread), S_OK);
  ASSERT_TRUE(reread);
  EXPECT_EQ(Shape(reread), "0 rule");
  QVariant text;
  Entry(reread, 1)->GetProperty(Prop::ValueText, &text);
  EXPECT_EQ(text.toString(), QStringLiteral("Off"));
}

}  // namespace
