/*
 * Checks how dialog data is gathered from the workspace and how constants are followed through
 * their references to a value. The fixture puts a small model behind the global data manager,
 * because the collecting functions take no model and read whatever the manager currently serves.
 * The validation tests combine elements stored in that model with dialog data built by hand, so a
 * chain can start in a dialog and continue in the workspace. The tests after the fixture's own
 * cover kind texts and result list rows, and do not use the data manager.
 */
#include "dialogs/framework/dialog_element_lists.h"

#include <gtest/gtest.h>

#include "core/object/data_manager.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "core/bo/model_access.h"
#include "dialogs/framework/element_dialog_data.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/result_list.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// A workspace model that the data manager serves while the test runs.
class DialogListsTest : public ::testing::Test {
 protected:
  void SetUp() override { GetDataManager()->SetModel(ComPtr<IModel>(t.Root())); }
  // The data manager outlives the test, so a model left in it would reach the next one. Some tests
  // clear the model themselves, so this call can also meet a manager that is already empty.
  void TearDown() override { GetDataManager()->ClearModel(); }

  // The helpers use EXPECT because gtest's ASSERT macros return without a value and so need a void
  // function.
  ComPtr<IElement> CompuMethod(const QString& name, int category) {
    auto m = t.Create(kind::kCompuMethod, pkg, name);
    EXPECT_EQ(m->SetProperty(Prop::Category, category), S_OK);
    return m;
  }
  // In the tests below, constants of kind 4 are given a ReferencedConstant and the one of kind 2
  // gets child elements.
  ComPtr<IElement> Constant(const QString& name, int constantKind) {
    auto c = t.Create(kind::kConstant, pkg, name);
    EXPECT_EQ(c->SetProperty(Prop::ConstantKind, constantKind), S_OK);
    return c;
  }
  VSmartPtr<VDataItemDlgData> DlgData(const ComPtr<IElement>& e) {
    return MakeCounted<VDataItemDlgData>(GetDataManager()->CreateTypedDataItem(e.Get()));
  }
  // The reference itself has no data item, like one still being entered in a dialog. A null target
  // leaves it referring to nothing.
  VSmartPtr<VDialogData> Reference(const ComPtr<IElement>& target) {
    auto r = MakeCounted<VReferenceConstantDlgData>(nullptr);
    if (target) r->SetReferencedConstant(DlgData(target));
    return r;
  }

  // The model must be declared before the package, since members are initialised in declaration
  // order and the package is created from it.
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("P");
};

QStringList Names(const VDataItemDlgDataList& list) {
  QStringList names;
  // Parentheses mark data that is not loaded, whose name comes from the data item instead. An
  // expected list therefore checks the load state along with the names and their order.
  for (const auto& d : list) names << (d->IsLoaded() ? d->GetName() : "(" + d->GetDataItem()->GetName(true) + ")");
  return names;
}

TEST_F(DialogListsTest, ListsOfOneKindAreLoadedInItemOrder) {
  EXPECT_TRUE(CollectCompuMethodDlgData().empty());
  // Zeta is created first but expected last, so the order comes from the names and not from
  // creation.
  CompuMethod("Zeta", 1);
  CompuMethod("Alpha", 3);
  t.Create(kind::kUnit, pkg, "Volt");
  t.Create(kind::kDataConstraint, pkg, "Range");
  const auto methods = CollectCompuMethodDlgData();
  EXPECT_EQ(Names(methods), QStringList({"Alpha", "Zeta"}));
  for (const auto& d : methods) EXPECT_TRUE(d->GetObject());
  EXPECT_EQ(Names(CollectUnitDlgData()), QStringList({"Volt"}));
  EXPECT_EQ(Names(CollectDataConstraintDlgData()), QStringList({"Range"}));

  // Without a model the lists are empty, and asking for them is no error.
  GetDataManager()->ClearModel();
  EXPECT_TRUE(CollectCompuMethodDlgData().empty());
  EXPECT_TRUE(CollectUnitDlgData().empty());
}

// A collection's elements as the server lists them; no collection reads as none.
TEST_F(DialogListsTest, ReadElementsGivesTheCollectionInItsOrder) {
  // The names are not in alphabetical order, so a reader that sorted them would differ from the
  // server's listing.
  for (const char* name : {"Volt", "Ampere", "Ohm"}) t.Create(kind::kUnit, pkg, name);
  ComPtr<ICollection> units;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kUnit, &units), S_OK);
  const auto read = ReadElements(units.Get());
  const auto listed = vmodel::Items(units.Get());
  ASSERT_EQ(read.size(), 3u);
  ASSERT_EQ(read.size(), listed.size());
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(SameElementObject(read[i].Get(), listed[i].Get())) << i;
  EXPECT_TRUE(ReadElements(nullptr).empty());
}

TEST_F(DialogListsTest, CompuMethodsOfCategories) {
  CompuMethod("Ident", 0);
  CompuMethod("Table", 3);
  CompuMethod("Bits", 5);
  CompuMethod("Lin", 1);
  const struct {
    std::vector<int> categories;
    QStringList names;
  } cases[] = {
      {{3, 5}, {"Bits", "Table"}},
      {{3, 3}, {"Table", "Table"}},
      {{0}, {}},
      {{5, 3}, {"Bits", "Table"}},
      {{}, {}},
  };
  // The result follows the methods' order, so {3, 5} and {5, 3} both give Bits before Table. A
  // category given twice lists its method twice, and category 0 yields nothing although Ident has
  // it.
  for (const auto& c : cases) {
    VDataItemDlgDataList list;
    CollectCompuMethodDlgDataOfCategories(c.categories, list);
    EXPECT_EQ(Names(list), c.names) << c.categories.size();
  }
  VDataItemDlgDataList list = {DlgData(t.Create(kind::kUnit, pkg, "Kept"))};
  CollectCompuMethodDlgDataOfCategories({1}, list);
  ASSERT_EQ(list.size(), 2u);  // appended to what the caller had
  EXPECT_EQ(list[1]->GetName(), "Lin");
}

TEST_F(DialogListsTest, ApplicationDataTypesByMode) {
  t.DataType(pkg, "Value1", 11);
  t.DataType(pkg, "Axis1", 20);
  t.DataType(pkg, "Impl", 12);
  t.DataType(pkg, "Value2", 11);
  // These entries come back unloaded, unlike the compu methods above. Mode 0 picks the types
  // created with 11 and mode 1 the one with 20; the type with 12 appears in neither, and other
  // modes give an empty list.
  EXPECT_EQ(Names(CollectApplicationDataTypeDlgData(0)), QStringList({"(Value1)", "(Value2)"}));
  EXPECT_EQ(Names(CollectValueDataTypeDlgData()), QStringList({"(Value1)", "(Value2)"}));
  EXPECT_EQ(Names(CollectApplicationDataTypeDlgData(1)), QStringList({"(Axis1)"}));
  EXPECT_TRUE(CollectApplicationDataTypeDlgData(2).empty());
  EXPECT_TRUE(CollectApplicationDataTypeDlgData(-1).empty());
  GetDataManager()->ClearModel();
  EXPECT_TRUE(CollectApplicationDataTypeDlgData(0).empty());
}

TEST_F(DialogListsTest, ReferenceConstantsMustLeadToCompleteValues) {
  auto number = Constant("Number", 1);
  auto viaNumber = Constant("ViaNumber", 4);
  t.SetRef(viaNumber, Prop::ReferencedConstant, number);
  auto gone = Constant("Gone", 1);
  auto dangling = Constant("Dangling", 4);
  t.SetRef(dangling, Prop::ReferencedConstant, gone);
  // The target is deleted only after the reference is set, which leaves Dangling pointing at a
  // constant that is gone.
  ASSERT_EQ(gone->Delete(), S_OK);
  auto self = Constant("Self", 4);
  // A constant that refers to itself checks that following the chain comes to an end.
  t.SetRef(self, Prop::ReferencedConstant, self);

  EXPECT_TRUE(ValidateConstantReferences(Reference(number).Get()));
  EXPECT_TRUE(ValidateConstantReferences(Reference(viaNumber).Get()));
  EXPECT_FALSE(ValidateConstantReferences(Reference(nullptr).Get()));
  EXPECT_FALSE(ValidateConstantReferences(Reference(dangling).Get()));  // chain ends at a missing constant
  EXPECT_FALSE(ValidateConstantReferences(Reference(self).Get()));      // never reaches a value
  // The reference leads to an array value one of whose elements refers to a missing constant.
  auto array = Constant("Array", 2);
  ComPtr<IElement> first, second;
  ASSERT_EQ(array->CreateChild(kind::kArrayElementValue, "", 0, &first), S_OK);
  ASSERT_EQ(array->CreateChild(kind::kArrayElementValue, "", 1, &second), S_OK);
  ASSERT_EQ(first->SetProperty(Prop::ConstantKind, 1), S_OK);
  ASSERT_EQ(second->SetProperty(Prop::ConstantKind, 4), S_OK);
  // Only the second element depends on Number; the first holds a value of its own. The array is
  // thus complete until Number is deleted.
  t.SetRef(second, Prop::ReferencedConstant, number);
  auto viaArray = Constant("ViaArray", 4);
  t.SetRef(viaArray, Prop::ReferencedConstant, array);
  EXPECT_TRUE(ValidateConstantReferences(Reference(viaArray).Get()));
  // This deletion is the only change since both chains passed, so it alone must break them:
  // ViaNumber directly, ViaArray through the array's second element.
  ASSERT_EQ(number->Delete(), S_OK);
  EXPECT_FALSE(ValidateConstantReferences(Reference(viaArray).Get()));
  EXPECT_FALSE(ValidateConstantReferences(Reference(viaNumber).Get()));
  // The referenced dialog data holds no item, or an item that is no constant.
  auto empty = MakeCounted<VReferenceConstantDlgData>(nullptr);
  empty->SetReferencedConstant(MakeCounted<VDataItemDlgData>(nullptr));
  EXPECT_FALSE(ValidateConstantReferences(empty.Get()));
  EXPECT_FALSE(ValidateConstantReferences(Reference(t.Create(kind::kUnit, pkg, "NoConstant")).Get()));
  // Other dialog data has nothing to check.
  EXPECT_TRUE(ValidateConstantReferences(DlgData(array).Get()));
  // No dialog data at all passes, whereas reference data whose target is unset failed above.
  EXPECT_TRUE(ValidateConstantReferences(nullptr));
}

TEST_F(DialogListsTest, ArrayAndRecordConstantsCheckEveryElement) {
  auto number = Constant("Number", 1);
  auto array = MakeCounted<VArrayConstant4DlgData>(nullptr);
  array->GetElementList().push_back(MakeCounted<VArrayElementConstant4DlgData>(Reference(number)));
  EXPECT_TRUE(ValidateConstantReferences(array.Get()));
  // The first element stays valid, so a check that stopped at the first good element would miss
  // this one.
  array->GetElementList().push_back(MakeCounted<VArrayElementConstant4DlgData>(Reference(nullptr)));
  EXPECT_FALSE(ValidateConstantReferences(array.Get()));  // second element refers to nothing

  auto record = MakeCounted<VRecordConstant4DlgData>(nullptr);
  record->GetElementList().push_back(MakeCounted<VRecordElementConstant4DlgData>(DlgData(number)));
  EXPECT_TRUE(ValidateConstantReferences(record.Get()));
  record->GetElementList().push_back(MakeCounted<VRecordElementConstant4DlgData>(nullptr));
  EXPECT_FALSE(ValidateConstantReferences(record.Get()));  // an element without value

  // Nested: a record element whose value is an array with a broken reference.
  auto outer = MakeCounted<VRecordConstant4DlgData>(nullptr);
  // The array still ends with its broken element here, so the failure has to be found two levels
  // down.
  outer->GetElementList().push_back(MakeCounted<VRecordElementConstant4DlgData>(array));
  EXPECT_FALSE(ValidateConstantReferences(outer.Get()));
  // The record holds the same array object, not a copy, so removing the broken element makes the
  // outer check pass as well.
  array->GetElementList().pop_back();
  EXPECT_TRUE(ValidateConstantReferences(outer.Get()));

  // For a record element this is its value, here the array; for an array itself it is null.
  EXPECT_EQ(GetDlgDataThirdItem(outer->GetElementList()[0].Get()).Get(), array.Get());
  EXPECT_EQ(GetDlgDataThirdItem(array.Get()).Get(), nullptr);
}

}  // namespace

// Kinds in words as the sheets' captions name them, not their schema class names.
TEST(ElementKindTexts, KindsAreNamedInWords) {
  // The last pair is the fallback: a kind without words of its own, such as -5, reads as
  // "Element".
  const std::pair<int, const char*> cases[] = {{72, "Component Type"}, {70, "Port Interface"}, {248, "Unit"},
                                               {249, "Compu Method"},  {263, "Data Constraint"}, {-5, "Element"}};
  for (const auto& [kind, text] : cases) EXPECT_EQ(ElementKindText(kind), QString::fromLatin1(text)) << kind;
}

// A list's kind texts are those words, each made once however many rows ask for it.
TEST(ElementKindTexts, ListRowsShareOneTextPerKind) {
  VKindTexts texts;
  // The address is kept while texts for other kinds are added. It must stay valid and be returned
  // again for 248, so growing the store may not move its texts.
  const QString* unit = &texts.Of(248);
  for (int kind : {248, 72, -5, 248}) EXPECT_EQ(texts.Of(kind), ElementKindText(kind)) << kind;
  EXPECT_EQ(&texts.Of(248), unit);
}

// The "<None>" row, rows outside the list and the chosen elements of a result list.
TEST(ResultListRows, NoneRowAndRowsOutsideTheListHoldNoElement) {
  TestingModel t;
  const ComPtr<IElement> pkg = t.Package("P");
  const ComPtr<IElement> volt = t.Create(kind::kUnit, pkg, "Volt");
  const ComPtr<IElement> amp = t.Create(kind::kUnit, pkg, "Ampere");
  VResultListModel model;
  // Row 1 holds no element, which makes it the none row. Rows -1 and 3 lie outside the three rows
  // and count as none too.
  model.SetRows({{{"Volt"}, {}, volt}, {{"<None>"}, {}, {}}, {{"Ampere"}, {}, amp}});
  const std::pair<int, bool> rows[] = {{-1, true}, {0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& [row, none] : rows) EXPECT_EQ(model.IsNoneRow(row), none) << row;
  // In the order the rows are given, each as often as it is given; none and outside left out.
  const auto chosen = model.ElementsOf({2, 1, -1, 0, 3, 2});
  // The six given rows 2, 1, -1, 0, 3, 2 leave Ampere, Volt, Ampere. ASSERT stops the test here if
  // the count is wrong, before the entries are indexed.
  ASSERT_EQ(chosen.size(), 3);
  EXPECT_EQ(chosen[0].Get(), amp.Get());
  EXPECT_EQ(chosen[1].Get(), volt.Get());
  EXPECT_EQ(chosen[2].Get(), amp.Get());
  EXPECT_TRUE(VResultListModel().ElementsOf({0}).isEmpty());
}
