// The invalid-value row on the real object server: the kinds each category offers, switching
// kinds, and the value specification it stores into the data type.
#include "datatype_fixture.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/value_constants.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

// Exercises the invalid-value group without opening a sheet: the tests call Refresh with a
// category and an optional compu method, create constants of a kind and read back the offered
// kinds or the shown text. Storing and loading go through the group's static functions, with the
// Speed type in the model as target.
class InvalidValueTest : public DataTypeDialogTest {
 protected:
  QStringList Offered(const VInvalidValueCtrlGroup& g) {
    QStringList texts;
    for (int kind : g.OfferedKinds()) texts << VInvalidValueCtrlGroup::KindText(kind);
    return texts;
  }
  // Loaded here, because the group decides by the compu method's content whether a text table is
  // at hand.
  VSmartPtr<VDataItemDlgData> CompuMethod(const char* path) {
    VSmartPtr<VDataItemDlgData> r(new VDataItemDlgData(Item(path)));
    r->Load();
    return r;
  }
};

TEST_F(InvalidValueTest, EachCategoryOffersItsKinds) {
  // Only category 12 is tried with compu methods: a text table turns Numeric into Textual, while
  // none or the Speed method leaves Numeric. Categories -1, 17 and 42 fall back to the general
  // list, which leaves out Textual.
  struct Case {
    int category;
    const char* compuMethod;
    const char* offered;
  } cases[] = {
      {11, "", "Application Value,Reference,None"},
      {9, "", "Application Value,Reference,None"},
      {10, "", "Application Value,Reference,None"},
      {12, "", "Numeric,Reference,None"},
      {12, "/Shared/CompuMethods/OnOff", "Textual,Reference,None"},  // a text table
      {12, "/Shared/CompuMethods/Speed", "Numeric,Reference,None"},
      {13, "", "Array,Reference,None"},
      {16, "", "Record,Reference,None"},
      {-1, "", "Numeric,Application Value,Array,Record,Reference,None"},
      {17, "", "Numeric,Application Value,Array,Record,Reference,None"},
      {42, "", "Numeric,Application Value,Array,Record,Reference,None"},
  };
  for (const Case& c : cases) {
    VInvalidValueCtrlGroup group;
    group.Refresh(c.category, *c.compuMethod ? CompuMethod(c.compuMethod) : nullptr);
    EXPECT_EQ(Offered(group).join(","), c.offered) << c.category << c.compuMethod;
  }
  // A current kind stays offered.
  VInvalidValueCtrlGroup group;
  // Made current before Refresh, since category 11 alone would not offer Textual. The kept kind
  // goes to the front of the list.
  group.CreateConstantDlgData(ConstantKind::kTextual);
  group.Refresh(11, nullptr);
  EXPECT_EQ(Offered(group).join(","), "Textual,Application Value,Reference,None");
}

TEST_F(InvalidValueTest, SwitchingKindsKeepsTypedTextOnlyBetweenTextKinds) {
  VInvalidValueCtrlGroup group;
  group.Refresh(-1, nullptr);
  // The returned smart pointer is a temporary, so first relies on the group holding on to the
  // constant.
  auto* first = static_cast<VValueTextConstantDlgData*>(group.CreateConstantDlgData(ConstantKind::kApplicationValue).Get());
  first->SetValueText("255");
  group.ShowValue();
  // Both kinds hold their value as text, so "255" carries over to the new constant.
  VSmartPtr<VDialogData> numeric = group.CreateConstantDlgData(ConstantKind::kNumeric);
  ASSERT_EQ(ConstantKindOfClass(numeric.Get()), ConstantKind::kNumeric);
  EXPECT_EQ(static_cast<VValueTextConstantDlgData*>(numeric.Get())->GetValueText(), "255");
  // An array has no such text; the row shows the name of the kind instead.
  VSmartPtr<VDialogData> array = group.CreateConstantDlgData(ConstantKind::kArray);
  EXPECT_EQ(ConstantKindOfClass(array.Get()), ConstantKind::kArray);
  EXPECT_EQ(group.GetValueText(), "Array");
  // Kind -1 stands for no value: no constant comes back and the row shows "<None>".
  EXPECT_FALSE(group.CreateConstantDlgData(-1));
  EXPECT_EQ(group.GetValueText(), "<None>");
}

TEST_F(InvalidValueTest, StoringMakesTheModelsValueOfTheConstantsKind) {
  auto speed = Find("/App/Types/Speed");
  struct Case {
    int kind;
    const char* text;
    const char* kindAfter;  // the model's value kind afterwards; empty: none
  } cases[] = {
      {ConstantKind::kApplicationValue, "300", "5"},
      {ConstantKind::kNumeric, "7", "1"},
      {ConstantKind::kTextual, "Broken", "0"},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
    VSmartPtr<VDialogData> constant = MakeConstantDlgData(c.kind, config);
    // The cast gives null for a missing constant too, so the -1 case passes without setting a
    // text.
    if (auto* text = dynamic_cast<VValueTextConstantDlgData*>(constant.Get())) text->SetValueText(c.text);
    // The store runs inside a change set, and the value is looked up only after the commit.
    ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
    VInvalidValueCtrlGroup::StoreInvalidValue(speed.Get(), constant.Get());
    ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
    ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(speed.Get());
    if (!*c.kindAfter) {
      EXPECT_FALSE(value);
      // With no value left, the checks below would have nothing to read.
      continue;
    }
    ASSERT_TRUE(value);
    EXPECT_EQ(TextOf(value.Get(), Prop::ConstantKind), c.kindAfter);
    EXPECT_EQ(TextOf(value.Get(), Prop::ValueText), c.text);
    // What was stored loads back as a constant of its kind.
    VSmartPtr<VDialogData> loaded = VInvalidValueCtrlGroup::LoadInvalidValue(value.Get());
    EXPECT_EQ(ConstantKindOfClass(loaded.Get()), c.kind);
  }
}

}  // namespace
