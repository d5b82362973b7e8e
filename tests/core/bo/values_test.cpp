#include <gtest/gtest.h>

#include "core/bo/compu_methods.h"
#include "core/bo/compu_value_texts.h"
#include "core/bo/constant_values.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/definition_checks.h"
#include "model_builders.h"
#include "platform/com/comerror.h"

namespace {

using namespace build;
using mr::com::ComPtr;
using mr::objsrv::IElement;

TEST(DataTypeCategories, PredicatesAndGroups) {
  fake::Model m;
  Element* s = DataType(m, "S", 10);
  Element* odd = m.New(62, "Odd")->Set(Prop::Category, 30);
  EXPECT_TRUE(IsStringType(s));
  EXPECT_FALSE(IsArrayType(s));
  EXPECT_THROW(IsStringType(nullptr), mr::com::ComError);
  VARIANT_BOOL b = VARIANT_FALSE;
  EXPECT_EQ(IsDataTypeCategoryInGroupA(odd, &b), E_FAIL);
  EXPECT_EQ(IsApplicationDataType(s, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsApplicationDataTypeCategory(18, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsDataTypeCategoryInGroupB(DataType(m, "U", 19), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsDataTypeCategoryOutsideGroupB(s, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_TRUE(IsArrayCategory(14));
  EXPECT_FALSE(IsRecordCategory(17));
}

TEST(DataTypeCategories, ConstantKinds) {
  fake::Model m;
  struct Case {
    int category;
    int kind;
    HRESULT hr;
  } cases[] = {{10, 0, S_OK}, {9, 1, S_OK}, {12, 1, S_OK}, {13, 2, S_OK}, {16, 3, S_OK},
               {17, 4, S_OK}, {18, 4, S_OK}, {20, -1, S_FALSE}, {21, -1, S_FALSE}};
  for (const auto& c : cases) {
    int k = 99;
    EXPECT_EQ(GetConstantKindForDataType(DataType(m, "T", c.category), &k), c.hr) << c.category;
    EXPECT_EQ(k, c.kind) << c.category;
  }
  Element* str = DataType(m, "Str", 10);
  Element* union_ = DataType(m, "Un", 19);
  Member(union_, "a", TypeRef(m, "R", str), 0);
  int k = 99;
  EXPECT_EQ(GetConstantKindForDataType(union_, &k), S_OK);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(GetConstantKindForDataType(DataType(m, "Empty", 19), &k), S_FALSE);
  EXPECT_EQ(k, -1);
}

TEST(DataTypeCategories, TypeReferences) {
  fake::Model m;
  Element* value = DataType(m, "V", 12);
  Element* r1 = TypeRef(m, "R1", value);
  Element* r2 = TypeRef(m, "R2", r1);
  ComPtr<IElement> out;
  EXPECT_EQ(ResolveTypeReference(r2, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get()), value);
  EXPECT_EQ(ResolveTypeReference(value, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get()), value);
  Element* self = TypeRef(m, "Self", nullptr);
  Detail(self)->Ref(Prop::ReferencedType, self);
  EXPECT_EQ(ResolveTypeReference(self, &out), E_CYCLIC_DEFINITION);
  EXPECT_EQ(out.Get(), nullptr);
  Element* a = TypeRef(m, "A", nullptr);
  Element* b = TypeRef(m, "B", a);
  Detail(a)->Ref(Prop::ReferencedType, b);
  EXPECT_EQ(ResolveTypeReference(a, &out), E_CYCLIC_DEFINITION);
  EXPECT_EQ(ResolveTypeReference(TypeRef(m, "Dangling", nullptr), &out), S_FALSE);

  VARIANT_BOOL yes = VARIANT_FALSE;
  EXPECT_EQ(WouldCreateTypeReferenceCycle(self, self, &yes), E_CYCLIC_DEFINITION);
  Element* fresh = TypeRef(m, "Fresh", nullptr);
  EXPECT_EQ(WouldCreateTypeReferenceCycle(fresh, fresh, &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_TRUE);
  EXPECT_EQ(WouldCreateTypeReferenceCycle(fresh, value, &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_FALSE);
  Element* toFresh = TypeRef(m, "ToFresh", TypeRef(m, "Mid", fresh));
  EXPECT_EQ(WouldCreateTypeReferenceCycle(fresh, toFresh, &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_TRUE);
  // A chain that loops without passing the referring type ends with "not reached".
  VARIANT_BOOL reached = VARIANT_TRUE;
  Element* loopEntry = TypeRef(m, "Entry", a);
  EXPECT_EQ(TypeReferenceChainReaches(fresh, loopEntry, &reached), S_OK);
  EXPECT_EQ(reached, VARIANT_FALSE);
  EXPECT_EQ(TypeReferenceChainReaches(fresh, value, &reached), E_NOINTERFACE);
}

TEST(CompuMethods, EffectiveCompuMethodAndConstraint) {
  fake::Model m;
  Element* cm1 = CompuMethod(m, "CM1", 1);
  Element* cm2 = CompuMethod(m, "CM2", 1);
  Element* value = DataType(m, "V", 12);
  Detail(value)->Ref(Prop::CompuMethod, cm1);
  Element* ref = TypeRef(m, "R", value);
  Element* ref2 = TypeRef(m, "R2", ref);
  ComPtr<IElement> out;
  EXPECT_EQ(GetEffectiveCompuMethod(ref2, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get()), cm1);
  Detail(ref)->Ref(Prop::CompuMethod, cm2);
  EXPECT_EQ(GetEffectiveCompuMethod(ref2, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get()), cm2);
  EXPECT_EQ(GetCompuMethodOfType(DataType(m, "Rec", 16), &out), S_FALSE);
  EXPECT_EQ(GetDataConstraintOfType(DataType(m, "Str", 10), &out), S_FALSE);
  // An axis data type with two axes has neither.
  Element* axisType = DataType(m, "Ax", 20);
  Detail(axisType)->Add(326)->Ref(Prop::CompuMethod, cm1);
  EXPECT_EQ(GetCompuMethodOfType(axisType, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get()), cm1);
  Detail(axisType)->Add(326);
  EXPECT_EQ(GetCompuMethodOfType(axisType, &out), S_OK);
  EXPECT_EQ(out.Get(), nullptr);
  Element* self = TypeRef(m, "Self", nullptr);
  Detail(self)->Ref(Prop::ReferencedType, self);
  EXPECT_EQ(GetEffectiveDataConstraint(self, &out), E_CYCLIC_DEFINITION);
}

TEST(CompuMethods, LimitsThroughScales) {
  fake::Model m;
  Element* linear = CompuMethod(m, "Lin", 1);
  Scale(Content(linear, 1), "0", "200", 0.5, 0);
  double lo = 0, hi = 0;
  EXPECT_EQ(ConvertPhysicalLimits(0, 50, linear, &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 100);

  Element* table = CompuMethod(m, "TT", 3);
  Element* c = Content(table, 1);
  Scale(c, "0", "0")->Set(P::ConstantText, "OFF");
  Scale(c, "1", "1")->Set(P::ConstantText, "ON");
  EXPECT_EQ(ConvertPhysicalLimits(0, 0, table, &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 1);
  // An empty lower limit text of a text scale does not pull the result down.
  Scale(c, "", "3")->Set(P::ConstantText, "X");
  EXPECT_EQ(ConvertPhysicalLimits(0, 0, table, &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 3);

  Element* identical = CompuMethod(m, "Id", 0);
  EXPECT_EQ(ConvertPhysicalLimits(3, 7, identical, &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 3);
  EXPECT_DOUBLE_EQ(hi, 7);
  // No scale contributes: the physical range stays.
  Element* empty = CompuMethod(m, "Empty", 1);
  EXPECT_EQ(ConvertPhysicalLimits(3, 7, empty, &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 3);
  EXPECT_DOUBLE_EQ(hi, 7);

  Element* dc = m.New(263, "DC")->Set(P::IntLimitsPresent, true)->Set(P::IntLowerLimit, "0")->Set(
      P::IntUpperLimit, "100")->Set(P::IntLowerIncluded, true)->Set(P::IntUpperIncluded, false);
  VARIANT_BOOL loIn = VARIANT_FALSE, hiIn = VARIANT_TRUE;
  lo = hi = 0;
  EXPECT_EQ(ReadConstraintLimits(dc, linear, &lo, &loIn, &hi, &hiIn), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  EXPECT_EQ(loIn, VARIANT_TRUE);
  EXPECT_EQ(hiIn, VARIANT_FALSE);
  Element* phys = m.New(263, "P")->Set(P::PhysLimitsPresent, true)->Set(P::PhysLowerLimit, "0")->Set(
      P::PhysUpperLimit, "50");
  EXPECT_EQ(ReadConstraintLimits(phys, linear, &lo, &loIn, &hi, &hiIn), S_OK);
  EXPECT_DOUBLE_EQ(hi, 100);
  EXPECT_EQ(ReadConstraintLimits(nullptr, linear, &lo, &loIn, &hi, &hiIn), E_POINTER);
}

TEST(CompuValueTexts, Conversions) {
  fake::Model m;
  Element* identical = CompuMethod(m, "Id", 0);
  QString out = "untouched";
  EXPECT_EQ(ConvertValueTextToInternal("12.5", identical, 0, &out), S_OK);
  EXPECT_EQ(out, "12.500000");
  out = "untouched";
  EXPECT_EQ(ConvertValueTextToInternal("abc", identical, 0, &out), S_FALSE);
  EXPECT_EQ(out, "untouched");

  Element* linear = CompuMethod(m, "Lin", 1);
  Scale(Content(linear, 0), "0", "100", 2, 0);
  EXPECT_EQ(ConvertValueTextToInternal("10", linear, 0, &out), S_OK);
  EXPECT_EQ(out, "20.000000");
  EXPECT_EQ(ConvertValueTextToPhysical("20", linear, 0, &out), S_OK);
  EXPECT_EQ(out, "10.000000");
  EXPECT_EQ(ConvertValueTextToInternal("500", linear, 0, &out), S_OK);
  EXPECT_EQ(out, "500.000000");
  // No content of the index: the text is copied.
  EXPECT_EQ(ConvertValueTextToInternal("7", linear, 1, &out), S_OK);
  EXPECT_EQ(out, "7");
  Element* noScales = CompuMethod(m, "NoScales", 1);
  Content(noScales, 0);
  EXPECT_EQ(ConvertValueTextToInternal("7", noScales, 0, &out), S_OK);
  EXPECT_EQ(out, "0.000000");

  Element* table = CompuMethod(m, "TT", 3);
  Scale(Content(table, 0), "3", "3")->Set(P::ConstantText, "THREE");
  EXPECT_EQ(ConvertValueTextToInternal("3", table, 0, &out), S_OK);
  EXPECT_EQ(out, "3.000000");
  EXPECT_EQ(ConvertValueTextToInternal("3.0", table, 0, &out), S_OK);
  EXPECT_EQ(out, "0.000000");

  Element* halves = CompuMethod(m, "Half", 1);
  Scale(Content(halves, 0), "-10", "10", 1, 0.5);
  EXPECT_EQ(ConvertValueTextToPhysical("3", halves, 0, &out), S_OK);  // (3 - 0.5) / 1 = 2.5 -> 3
  EXPECT_EQ(out, "3.000000");
  EXPECT_EQ(ConvertValueTextToPhysical("-2", halves, 0, &out), S_OK);  // -2.5 -> -3
  EXPECT_EQ(out, "-3.000000");

  VARIANT_BOOL in = VARIANT_FALSE;
  EXPECT_EQ(IsValueInCompuScale(12345, Scale(Content(CompuMethod(m, "Z", 1), 0), "0", "0"), &in), S_OK);
  EXPECT_EQ(in, VARIANT_TRUE);
  Element* open = Scale(Content(CompuMethod(m, "O", 1), 0), "0", "10")->Set(P::LowerClosed, false);
  EXPECT_EQ(IsValueInCompuScale(0, open, &in), S_OK);
  EXPECT_EQ(in, VARIANT_FALSE);
  EXPECT_EQ(IsValueInCompuScale(10, open, &in), S_OK);
  EXPECT_EQ(in, VARIANT_TRUE);
}

TEST(CompuValueTexts, IdentifiersAndBooleans) {
  fake::Model m;
  Element* table = CompuMethod(m, "TT", 3);
  Element* content = Content(table, 1);
  Scale(content, "2", "2", 2)->Set(P::ConstantText, "TWO_BY_FACTOR");
  Scale(content, "7abc", "7")->Set(P::ConstantText, "SEVEN");
  Scale(content, "1", "1")->Set(P::ConstantText, "not an id")->Set(P::Label, "OneLabel");
  QString id;
  EXPECT_EQ(FindScaleIdentifierByValue(content, 2, &id), S_FALSE);
  EXPECT_EQ(FindScaleIdentifierByValue(content, 7, &id), S_OK);
  EXPECT_EQ(id, "SEVEN");
  EXPECT_EQ(FindScaleIdentifierByValue(content, 1, &id), S_OK);
  EXPECT_EQ(id, "OneLabel");
  VARIANT_BOOL found = VARIANT_FALSE;
  double v = 0;
  EXPECT_EQ(FindValueByScaleIdentifier("OneLabel", table, 1, &found, &v), S_OK);
  EXPECT_EQ(found, VARIANT_TRUE);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(FindValueByScaleIdentifier("SEVEN", table, 1, &found, &v), S_FALSE);  // 7abc is no number
  EXPECT_EQ(found, VARIANT_FALSE);
  EXPECT_EQ(FindValueByScaleIdentifier("none", table, 1, &found, &v), S_OK);
  EXPECT_EQ(found, VARIANT_FALSE);

  for (const char* yes : {"False", "-1", "0", "tRuE", "1"}) {
    QString t = yes;
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(IsBooleanValueText(t, &b), S_OK);
    EXPECT_EQ(b, VARIANT_TRUE) << yes;
  }
  for (const char* no : {"yes", "2", ""}) {
    QString t = no;
    VARIANT_BOOL b = VARIANT_TRUE;
    IsBooleanValueText(t, &b);
    EXPECT_EQ(b, VARIANT_FALSE) << no;
  }
  VARIANT_BOOL allowed = VARIANT_FALSE;
  EXPECT_EQ(IsCompuMethodAllowedForDataType(CompuMethod(m, "L", 1), DataType(m, "I", 12), &allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_FALSE);
  EXPECT_EQ(IsCompuMethodAllowedForDataType(table, DataType(m, "I2", 12), &allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_TRUE);
  EXPECT_EQ(IsCompuMethodAllowedForDataType(CompuMethod(m, "L2", 1), DataType(m, "A", 11), &allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_TRUE);
}

TEST(ConstantValues, ResolveAndCycles) {
  fake::Model m;
  Element* num = Constant(m, "N", 1, "5");
  Element* ref = Constant(m, "R", 4)->Ref(Prop::ReferencedConstant, num);
  ComPtr<IElement> out;
  EXPECT_EQ(ResolveConstantReferences(ref, &out), S_OK);
  EXPECT_EQ(fake::E(out.Get()), num);
  Element* self = Constant(m, "Self", 4);
  self->Ref(Prop::ReferencedConstant, self);
  VARIANT_BOOL circular = VARIANT_FALSE;
  EXPECT_EQ(HasCircularConstantDefinition(self, &circular), S_OK);
  EXPECT_EQ(circular, VARIANT_TRUE);
  EXPECT_EQ(ResolveConstantReferences(self, &out), S_FALSE);
  EXPECT_EQ(out.Get(), nullptr);
  // Two elements referring to the same third constant are no cycle.
  Element* arr = Constant(m, "Arr", 2);
  ArrayValue(arr, 0, 4)->Ref(Prop::ReferencedConstant, num);
  ArrayValue(arr, 1, 4)->Ref(Prop::ReferencedConstant, num);
  EXPECT_EQ(HasCircularConstantDefinition(arr, &circular), S_OK);
  EXPECT_EQ(circular, VARIANT_FALSE);
  VARIANT_BOOL cycle = VARIANT_FALSE;
  EXPECT_EQ(WouldCreateConstantCycle(num, ref, &cycle), S_OK);
  EXPECT_EQ(cycle, VARIANT_TRUE);
  EXPECT_EQ(WouldCreateConstantCycle(ref, arr, &cycle), S_OK);
  EXPECT_EQ(cycle, VARIANT_FALSE);
  VARIANT_BOOL resolved = VARIANT_TRUE;
  Element* dangling = Constant(m, "Arr2", 2);
  ArrayValue(dangling, 0, 4);
  EXPECT_EQ(AreConstantReferencesResolved(dangling, &resolved), S_OK);
  EXPECT_EQ(resolved, VARIANT_FALSE);
}

TEST(ConstantValues, ValueTexts) {
  fake::Model m;
  Element* arr = Constant(m, "Arr", 2);
  ArrayValue(arr, 2, 1, "3");
  ArrayValue(arr, 0, 1, "1");
  ArrayValue(arr, 1, 1, "2");
  QString t;
  EXPECT_EQ(FormatConstantValueText(arr, &t), S_OK);
  EXPECT_EQ(t, "{1,2,3}");
  arr->Set(P::ValueFlag, true)->Set(P::ContinuationMode, 1);
  FormatConstantValueText(arr, &t);
  EXPECT_EQ(t, "{1,2,3..Max}");
  arr->Set(P::ContinuationMode, 0);
  FormatConstantValueText(arr, &t);
  EXPECT_EQ(t, "{1,2,3..End}");
  Element* gap = Constant(m, "Gap", 2);
  ArrayValue(gap, 1, 1, "x");
  ArrayValue(gap, 2, 1, "y");
  FormatConstantValueText(gap, &t);
  EXPECT_EQ(t, "{,x,y}");
  Element* rec = Constant(m, "Rec", 3);
  FieldValue(rec, 1, 0, "b");
  FieldValue(rec, 0, 0, "a");
  FormatConstantValueText(rec, &t);
  EXPECT_EQ(t, "{a,b}");
  FormatConstantValueText(Constant(m, "E", 2), &t);
  EXPECT_EQ(t, "{}");
  Element* nested = Constant(m, "Nest", 2);
  Element* n0 = ArrayValue(nested, 0, 2);
  ArrayValue(n0, 0, 1, "1");
  ArrayValue(n0, 1, 1, "2");
  Element* n1 = ArrayValue(nested, 1, 2);
  ArrayValue(n1, 0, 1, "3");
  ArrayValue(n1, 1, 1, "4");
  FormatConstantValueText(nested, &t);
  EXPECT_EQ(t, "{{1,2},{3,4}}");
  Element* toArr = Constant(m, "ToArr", 4)->Ref(Prop::ReferencedConstant, arr);
  FormatConstantValueText(toArr, &t);
  EXPECT_EQ(t, "{1,2,3..End}");
  FormatConstantValueText(Constant(m, "ToNum", 4)->Ref(Prop::ReferencedConstant, Constant(m, "N", 1, "42")), &t);
  EXPECT_EQ(t, "42");
  EXPECT_EQ(FormatConstantValueText(nullptr, &t), E_NOINTERFACE);
}

TEST(ConstantValues, Adaptation) {
  fake::Model m;
  Element* impl = DataType(m, "I", 12);
  Element* impl2 = DataType(m, "I2", 12);
  Element* app = DataType(m, "A", 11);
  Element* app2 = DataType(m, "A2", 11);
  Element* lin = CompuMethod(m, "Lin", 1);
  Scale(Content(lin, 0), "0", "1000", 2, 0);  // physical x -> internal 2x
  Detail(app)->Ref(Prop::CompuMethod, lin);
  Detail(app2)->Ref(Prop::CompuMethod, lin);

  // Implementation to implementation: verbatim, even an exponent text.
  Element* s = Constant(m, "S", 1, "1e3");
  Element* t = Constant(m, "T", 1, "0");
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s, impl, t, impl2, &changed), S_OK);
  EXPECT_EQ(t->Prop_(Prop::ValueText).toString(), "1e3");
  EXPECT_EQ(changed, VARIANT_TRUE);

  // Implementation to application: internal 20 becomes physical 10.
  s = Constant(m, "S2", 1, "20");
  t = Constant(m, "T2", 1, "1");
  changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s, impl, t, app, &changed), S_OK);
  EXPECT_EQ(t->Prop_(Prop::ValueText).toString(), "10.000000");
  // An empty target from or to an implementation type stays empty.
  Element* empty = Constant(m, "T3", 1, "");
  changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s, impl, empty, app, &changed), S_OK);
  EXPECT_EQ(empty->Prop_(Prop::ValueText).toString(), "");
  EXPECT_EQ(changed, VARIANT_FALSE);
  // Between application types the value comes back and an empty target is filled.
  Element* s4 = Constant(m, "S4", 1, "7");
  EXPECT_EQ(AdaptValueToDataType(s4, app, empty, app2, &changed), S_OK);
  EXPECT_EQ(empty->Prop_(Prop::ValueText).toString(), "7.000000");
  // A source that is no number leaves the target.
  Element* bad = Constant(m, "Bad", 1, "x");
  Element* t5 = Constant(m, "T5", 1, "1");
  EXPECT_EQ(AdaptValueToDataType(bad, app, t5, app2, &changed), S_FALSE);
  EXPECT_EQ(t5->Prop_(Prop::ValueText).toString(), "1");

  // Different kinds: nothing happens.
  Element* arr = Constant(m, "Arr", 2);
  changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s4, app, arr, app2, &changed), S_OK);
  EXPECT_EQ(changed, VARIANT_FALSE);

  // A reference that points nowhere ends with E_INVALIDARG.
  Element* dangling = Constant(m, "D", 4);
  EXPECT_EQ(AdaptValueToDataType(dangling, impl, Constant(m, "D2", 4), impl, &changed), E_INVALIDARG);

  // Arrays match by index.
  Element* at = DataType(m, "AT", 14);
  ArrayOf(at, impl);
  Element* sa = Constant(m, "SA", 2);
  ArrayValue(sa, 0, 1, "5");
  ArrayValue(sa, 2, 1, "6");
  Element* ta = Constant(m, "TA", 2);
  Element* t0 = ArrayValue(ta, 0, 1, "0");
  Element* t1 = ArrayValue(ta, 1, 1, "0");
  EXPECT_EQ(AdaptValueToDataType(sa, at, ta, at, &changed), S_OK);
  EXPECT_EQ(t0->Prop_(Prop::ValueText).toString(), "5");
  EXPECT_EQ(t1->Prop_(Prop::ValueText).toString(), "0");
}

TEST(ConstantValues, EnumerationTexts) {
  fake::Model m;
  Element* st = DataType(m, "S", 12);
  Element* tt = DataType(m, "T", 12);
  Element* sc = CompuMethod(m, "SC", 3);
  Element* tc = CompuMethod(m, "TC", 3);
  Scale(Content(sc, 1), "1", "1")->Set(P::ConstantText, "ON");
  Element* tcontent = Content(tc, 1);
  Scale(tcontent, "1", "1")->Set(P::ConstantText, "AN");
  Scale(tcontent, "2", "2")->Set(P::ConstantText, "ONLY_TARGET");
  Detail(st)->Ref(Prop::CompuMethod, sc);
  Detail(tt)->Ref(Prop::CompuMethod, tc);
  Element* s = Constant(m, "S", 0, "ON");
  Element* t = Constant(m, "T", 0, "x");
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s, st, t, tt, &changed), S_OK);
  EXPECT_EQ(t->Prop_(Prop::ValueText).toString(), "AN");
  Element* s2 = Constant(m, "S2", 0, "ONLY_TARGET");
  EXPECT_EQ(AdaptValueToDataType(s2, st, t, tt, &changed), S_OK);
  EXPECT_EQ(t->Prop_(Prop::ValueText).toString(), "ONLY_TARGET");
}

TEST(ConstantValues, Copies) {
  fake::Model m;
  Element* num = Constant(m, "N", 1, "9");
  Element* rec = Constant(m, "Rec", 3);
  FieldValue(rec, 0, 1, "1");
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(CopyConstantValue(num, rec, &changed), S_OK);
  EXPECT_EQ(rec->Prop_(P::ConstantKind).toInt(), 1);
  EXPECT_EQ(rec->Prop_(Prop::ValueText).toString(), "9");
  EXPECT_EQ(changed, VARIANT_TRUE);

  Element* three = Constant(m, "Three", 2);
  for (int i = 0; i < 3; ++i) ArrayValue(three, i, 1, QString::number(i + 10));
  Element* five = Constant(m, "Five", 2);
  for (int i = 0; i < 5; ++i) ArrayValue(five, i, 1, "0");
  EXPECT_EQ(CopyConstantValue(three, five, &changed), S_OK);
  ASSERT_EQ(five->ChildrenOf(192).size(), 3u);
  EXPECT_EQ(five->ChildrenOf(192)[2]->Prop_(Prop::ValueText).toString(), "12");

  // Labels of record fields are taken over only where the target has none.
  Element* sr = Constant(m, "SR", 3);
  FieldValue(sr, 0, 1, "1")->Set(P::Label, "a");
  FieldValue(sr, 1, 1, "2")->Set(P::Label, "b");
  Element* tr = Constant(m, "TR", 3);
  FieldValue(tr, 0, 1, "0");
  FieldValue(tr, 1, 1, "0")->Set(P::Label, "keep");
  EXPECT_EQ(CopyConstantValue(sr, tr, &changed), S_OK);
  EXPECT_EQ(tr->ChildrenOf(150)[0]->Prop_(P::Label).toString(), "a");
  EXPECT_EQ(tr->ChildrenOf(150)[1]->Prop_(P::Label).toString(), "keep");

  // The matching copy writes through a reference into the constant it names.
  Element* named = Constant(m, "Named", 1, "0");
  Element* viaRef = Constant(m, "ViaRef", 4)->Ref(Prop::ReferencedConstant, named);
  EXPECT_EQ(CopyMatchingConstantValue(num, viaRef, &changed), S_OK);
  EXPECT_EQ(named->Prop_(Prop::ValueText).toString(), "9");
  EXPECT_EQ(viaRef->Prop_(P::ConstantKind).toInt(), 4);
  // Arrays of different lengths: S_FALSE and nothing written.
  Element* two = Constant(m, "Two", 2);
  ArrayValue(two, 0, 1, "0");
  ArrayValue(two, 1, 1, "0");
  EXPECT_EQ(CopyMatchingConstantValue(three, two, &changed), S_FALSE);
  EXPECT_EQ(changed, VARIANT_FALSE);

  Element* target = Constant(m, "Target", 2);
  EXPECT_EQ(ResizeArrayConstant(num, target, 4, &changed), S_OK);
  ASSERT_EQ(target->ChildrenOf(192).size(), 4u);
  EXPECT_EQ(target->ChildrenOf(192)[3]->Prop_(Prop::ValueText).toString(), "9");
  EXPECT_EQ(target->ChildrenOf(192)[3]->Prop_(P::ArrayIndex).toInt(), 3);
  EXPECT_EQ(ResizeArrayConstant(num, target, 0, &changed), S_OK);
  EXPECT_TRUE(target->ChildrenOf(192).empty());

  EXPECT_EQ(CopyValueToArrayElements(num, two, &changed), S_OK);
  EXPECT_EQ(two->ChildrenOf(192)[1]->Prop_(Prop::ValueText).toString(), "9");
  EXPECT_EQ(CopyValueToArrayElements(num, num, &changed), E_INVALIDARG);
}

TEST(DefinitionChecks, DataTypeRecursion) {
  fake::Model m;
  Element* rec = DataType(m, "Rec", 15);
  Member(rec, "self", rec, 0);
  ModelObjectSet s;
  EXPECT_EQ(CheckDataTypeRecursion(rec, s), E_CYCLIC_DEFINITION);
  Element* v = DataType(m, "V", 11);
  Element* rec2 = DataType(m, "Rec2", 15);
  Member(rec2, "a", v, 0);
  Member(rec2, "b", v, 1);
  s.clear();
  EXPECT_NE(CheckDataTypeRecursion(rec2, s), E_CYCLIC_DEFINITION);
  // An implementation array whose element is a type reference to the array itself.
  Element* arr = DataType(m, "Arr", 14);
  Element* element = Detail(arr)->Add(173, "el");
  Describe(element, 17);
  Detail(element)->Ref(Prop::ReferencedType, arr);
  s.clear();
  EXPECT_EQ(CheckDataTypeRecursion(arr, s), E_CYCLIC_DEFINITION);
  Element* chain = TypeRef(m, "C1", TypeRef(m, "C2", v));
  s.clear();
  EXPECT_NE(CheckDataTypeRecursion(chain, s), E_CYCLIC_DEFINITION);
}

}  // namespace
