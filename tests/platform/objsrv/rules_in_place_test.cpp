// Array values specified by rule where they stand, as another tool writes them (rules_in_place):
// a data type's invalid value and a rule nested in a com spec's init value are value elements of
// their own, read with their rule, size and values, saved unchanged byte for byte, turned out of
// the rule and back with their label kept, and read again as stored.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class RulesInPlace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("constants", {"rules_in_place.arxml"}); }
  static ComPtr<IElement> Child(const ComPtr<IElement>& parent, int kind, int index = 1) {
    ComPtr<ICollection> list;
    ComPtr<IElement> e;
    if (parent && SUCCEEDED(parent->GetChildrenOfKind(kind, &list)) && list) list->GetItem(index, &e);
    return e;
  }
  static QString Text(const ComPtr<IElement>& e, Prop p) {
    QVariant v;
    if (!e || FAILED(e->GetProperty(p, &v))) return QStringLiteral("?");
    return v.toString();
  }
  // "kind: values" and, specified by rule, " rule <mode>" with " max <size>" for rule 1.
  static std::string Shape(const ComPtr<IElement>& value) {
    QStringList values;
    ComPtr<ICollection> list;
    int n = 0;
    if (value && SUCCEEDED(value->GetChildrenOfKind(kind::kArrayElementValue, &list)) && list) list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      list->GetItem(i, &e);
      values << Text(e, Prop::ValueText);
    }
    QString shape = Text(value, Prop::ConstantKind) + u": "_qs + values.join(u',');
    if (Text(value, Prop::ValueFlag) == u"true"_qs) {
      shape += u" rule "_qs + Text(value, Prop::ContinuationMode);
      if (Text(value, Prop::ContinuationMode) == u"1"_qs) shape += u" max "_qs + Text(value, Prop::ArraySize);
    }
    return shape.toStdString();
  }
  ComPtr<IElement> InvalidValue() { return Child(Find("/Body/Frame"), kind::kInvalidValueSpec); }
  ComPtr<IElement> NestedRule() {
    const ComPtr<IElement> spec = Child(Find("/Body/Panel/RowsOut"), kind::kSenderReceiverComSpec);
    return Child(Child(spec, kind::kInitValueSpec), kind::kArrayElementValue);
  }
};

TEST_F(RulesInPlace, AreValuesOfTheirOwnReadSavedAndTurnedOutOfTheRuleAndBack) {
  const QByteArray original = FileBytes("rules_in_place.arxml");
  EXPECT_EQ(Shape(InvalidValue()), "2: 255 rule 0");
  const ComPtr<IElement> nested = NestedRule();
  EXPECT_EQ(Shape(nested), "2: 1,0 rule 1 max 4");
  EXPECT_EQ(Text(nested, Prop::Label).toStdString(), "first");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("rules_in_place.arxml"), original);

  // Out of the rule: an array of the same numbers, its label kept; back, and a number more.
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(nested->SetProperty(Prop::ValueFlag, false), S_OK);
  EXPECT_EQ(Shape(nested), "2: 1,0");
  ASSERT_EQ(InvalidValue()->SetProperty(Prop::ValueFlag, false), S_OK);
  EXPECT_EQ(Shape(InvalidValue()), "2: 255");
  ASSERT_EQ(InvalidValue()->SetProperty(Prop::ValueFlag, true), S_OK);
  ASSERT_EQ(InvalidValue()->SetProperty(Prop::ContinuationMode, 1), S_OK);
  ASSERT_EQ(InvalidValue()->SetProperty(Prop::ArraySize, 8), S_OK);
  ComPtr<IElement> added;
  ASSERT_EQ(InvalidValue()->CreateChild(kind::kArrayElementValue, QString(), -1, &added), S_OK);
  ASSERT_EQ(added->SetProperty(Prop::ValueText, u"0"_qs), S_OK);
  // A rule holds numbers and texts, or composites; not a reference.
  EXPECT_EQ(added->SetProperty(Prop::ConstantKind, 4), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(SchemaIssues("rules_in_place.arxml"), "");
  const QByteArray saved = FileBytes("rules_in_place.arxml");
  EXPECT_TRUE(saved.contains("<SHORT-LABEL>first</SHORT-LABEL>")) << saved.toStdString();

  TestingModel again;
  Reload(&again);
  ComPtr<IElement> frame, port;
  ASSERT_EQ(again.Root()->FindByPath(u"/Body/Frame"_qs, &frame), S_OK);
  ASSERT_EQ(again.Root()->FindByPath(u"/Body/Panel/RowsOut"_qs, &port), S_OK);
  EXPECT_EQ(Shape(Child(frame, kind::kInvalidValueSpec)), "2: 255,0 rule 1 max 8");
  const ComPtr<IElement> array = Child(Child(Child(port, kind::kSenderReceiverComSpec), kind::kInitValueSpec), kind::kArrayElementValue);
  EXPECT_EQ(Shape(array), "2: 1,0");
  EXPECT_EQ(Text(array, Prop::Label).toStdString(), "first");
}

}  // namespace
