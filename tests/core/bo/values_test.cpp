// Data type categories, compu methods, value texts and constant values on the real object
// server: built through the server's interfaces, or read from files where the shape is one the
// editors never make by themselves (unions, an array whose element refers back to it).
#include <gtest/gtest.h>

#include "core/bo/compu_methods.h"
#include "core/bo/compu_value_texts.h"
#include "core/bo/constant_values.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/definition_checks.h"
#include "server_builders.h"

namespace {

using namespace sb;

// Works by joining adjacent string literals, so x must itself be a literal or a macro that expands
// to one; a variable would not compile.
#define MR_SWDDP(x)                                                                                      \
  "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>" x \
  "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"
// The path must be a string literal too, and should name a type by its full path from the root
// package, as in "/Impl/UInt8".
#define MR_IMPL_REF(path) \
  MR_SWDDP("<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">" path "</IMPLEMENTATION-DATA-TYPE-REF>")

// Implementation types as a configuration tool delivers them.
const char kDeliveredValues[] = R"(<AR-PACKAGE><SHORT-NAME>Impl</SHORT-NAME><ELEMENTS>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>UInt8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Rec</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY><SUB-ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>a</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>)" MR_IMPL_REF("/Impl/UInt8") R"(</IMPLEMENTATION-DATA-TYPE-ELEMENT>
  </SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>ToRec</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>)" MR_IMPL_REF("/Impl/Rec") R"(</IMPLEMENTATION-DATA-TYPE>
  <!-- a union whose first member stands for a structure -->
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Un</SHORT-NAME><CATEGORY>UNION</CATEGORY><SUB-ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>a</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>)" MR_IMPL_REF("/Impl/ToRec") R"(</IMPLEMENTATION-DATA-TYPE-ELEMENT>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>b</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>)" MR_IMPL_REF("/Impl/UInt8") R"(</IMPLEMENTATION-DATA-TYPE-ELEMENT>
  </SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Empty</SHORT-NAME><CATEGORY>UNION</CATEGORY><SUB-ELEMENTS/></IMPLEMENTATION-DATA-TYPE>
  <!-- an array whose element refers back to the array -->
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Arr</SHORT-NAME><CATEGORY>ARRAY</CATEGORY><SUB-ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>el</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
      <ARRAY-SIZE>4</ARRAY-SIZE><ARRAY-SIZE-SEMANTICS>FIXED-SIZE</ARRAY-SIZE-SEMANTICS>)" MR_IMPL_REF("/Impl/Arr") R"(
    </IMPLEMENTATION-DATA-TYPE-ELEMENT></SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";

// Every test gets a model of its own with the delivered types loaded under /Impl, while the
// helpers create their objects in the package Values/Own. What one test builds or deletes
// therefore does not reach another.
struct Values : ::testing::Test {
  void SetUp() override { Load(t, {{"delivered.arxml", kDeliveredValues}}); }
  El Type(const QString& name, int category) { return t.DataType(pkg, name, category); }
  El Cm(const QString& name, int category) { return Compu(t, pkg, name, category); }
  El Const(const QString& name, int kind, const QString& text = {}) { return Constant(t, pkg, name, kind, text); }
  // A constant of kind 4 carries no value text but a reference; formatting, resolving and the
  // matching copy go on to the constant it names.
  El Ref4(const QString& name, const El& to) { return Ref(Const(name, 4), Prop::ReferencedConstant, to); }
  // A miss is reported with its path but does not end the test, so the caller may go on with a
  // null element.
  El Find(const char* path) {
    El e = t.Find(QString::fromLatin1(path));
    EXPECT_TRUE(e) << path;
    return e;
  }
  TestingModel t;
  // Must stay declared after t: members are initialised in order of declaration, and this one
  // already uses the model. Both exist before SetUp loads the file.
  El pkg = t.Package("Values/Own");
};

TEST_F(Values, CategoryPredicatesAndGroups) {
  El s = Type("S", 10);
  EXPECT_TRUE(IsStringType(s.Get()));
  EXPECT_FALSE(IsArrayType(s.Get()));
  // The predicates that return bool have no result code, so a null element comes back as an
  // exception. Functions with an HRESULT report through that instead.
  EXPECT_THROW(IsStringType(nullptr), mr::com::ComError);
  VARIANT_BOOL b = VARIANT_FALSE;
  // A type deleted meanwhile has no category any more.
  El gone = Type("Gone", 12);
  ASSERT_EQ(gone->Delete(), S_OK);
  EXPECT_TRUE(FAILED(IsDataTypeCategoryInGroupA(gone.Get(), &b)));
  // Drops any error information the expected failure left, so the steps after it do not meet it.
  mr::com::ClearErrorInfo();
  EXPECT_EQ(IsApplicationDataType(s.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  // An answer of "no" is still S_OK; the output flag carries it. A failure code is kept for types
  // that cannot be asked at all.
  EXPECT_EQ(IsApplicationDataType(Find("/Impl/UInt8").Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  // This variant takes the bare category number, so it needs no element in the model.
  EXPECT_EQ(IsApplicationDataTypeCategory(18, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsDataTypeCategoryInGroupB(Find("/Impl/Un").Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsDataTypeCategoryOutsideGroupB(s.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_TRUE(IsArrayCategory(14));
  EXPECT_FALSE(IsRecordCategory(17));
}

TEST_F(Values, ConstantKindsOfDataTypes) {
  // Pairs a type category with the kind of constant that can hold its values. In this file kind 0
  // is a text, 1 a number, 2 an array, 3 a record and 4 a reference. Categories without a fitting
  // kind give S_FALSE and -1.
  struct Case {
    int category;
    int kind;
    HRESULT hr;
  } cases[] = {{10, 0, S_OK}, {9, 1, S_OK}, {12, 1, S_OK}, {13, 2, S_OK}, {16, 3, S_OK},
               {17, 4, S_OK}, {18, 4, S_OK}, {20, -1, S_FALSE}, {21, -1, S_FALSE}};
  for (const auto& c : cases) {
    // 99 is no kind, so the check for -1 proves that the function writes its output even when it
    // answers S_FALSE.
    int k = 99;
    EXPECT_EQ(GetConstantKindForDataType(Type(QStringLiteral("T%1").arg(c.category), c.category).Get(), &k), c.hr)
        << c.category;
    EXPECT_EQ(k, c.kind) << c.category;
  }
  // A union takes the kind of what its first member stands for.
  int k = 99;
  // The first member goes from ToRec to Rec, a structure, hence kind 3 for a record. Had the
  // second member, UInt8, decided, the kind would be that of a plain value.
  EXPECT_EQ(GetConstantKindForDataType(Find("/Impl/Un").Get(), &k), S_OK);
  EXPECT_EQ(k, 3);
  // A union without members has no first member to take a kind from, and the 3 left in k from the
  // call before is overwritten with -1.
  EXPECT_EQ(GetConstantKindForDataType(Find("/Impl/Empty").Get(), &k), S_FALSE);
  EXPECT_EQ(k, -1);
}

TEST_F(Values, TypeReferences) {
  El value = Type("V", 12);
  El r1 = TypeRef(t, pkg, "R1", value);
  El r2 = TypeRef(t, pkg, "R2", r1);
  El out;
  // Follows R2 to R1 to V and returns the end of the chain, not the next link.
  EXPECT_EQ(ResolveTypeReference(r2.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), value.Get()));
  // A type that is no reference resolves to itself, so callers need not ask first whether they
  // hold one.
  EXPECT_EQ(ResolveTypeReference(value.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), value.Get()));
  El self = TypeRef(t, pkg, "Self", nullptr);
  // The reference can be set only once the type exists, so loops are built by creating a type
  // without a target and closing the loop afterwards.
  Ref(self, Prop::ReferencedType, self);
  EXPECT_EQ(ResolveTypeReference(self.Get(), &out), E_CYCLIC_DEFINITION);
  // The output still held V from the call above; a failed resolution must clear it, or a caller
  // could go on with a stale type.
  EXPECT_EQ(out.Get(), nullptr);
  El a = TypeRef(t, pkg, "A", nullptr);
  El b = TypeRef(t, pkg, "B", a);
  Ref(a, Prop::ReferencedType, b);
  // A loop over two types, A to B to A, is found as well as a type that refers to itself.
  EXPECT_EQ(ResolveTypeReference(a.Get(), &out), E_CYCLIC_DEFINITION);
  // An unset reference is no error: S_FALSE tells it apart from the cyclic case.
  EXPECT_EQ(ResolveTypeReference(TypeRef(t, pkg, "Dangling", nullptr).Get(), &out), S_FALSE);
  // A reference whose target was deleted resolves to nothing, as one never set.
  El target = Type("Target", 12);
  El toGone = TypeRef(t, pkg, "ToGone", target);
  ASSERT_EQ(target->Delete(), S_OK);
  EXPECT_EQ(ResolveTypeReference(toGone.Get(), &out), S_FALSE);
  EXPECT_EQ(out.Get(), nullptr);

  VARIANT_BOOL yes = VARIANT_FALSE;
  // Here the chain loops already before any change, so the question has no yes or no and the call
  // reports the cycle as an error.
  EXPECT_EQ(WouldCreateTypeReferenceCycle(self.Get(), self.Get(), &yes), E_CYCLIC_DEFINITION);
  El fresh = TypeRef(t, pkg, "Fresh", nullptr);
  // Fresh has no target yet. Pointing it at itself would make the shortest possible loop, which is
  // answered with S_OK and yes.
  EXPECT_EQ(WouldCreateTypeReferenceCycle(fresh.Get(), fresh.Get(), &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_TRUE);
  EXPECT_EQ(WouldCreateTypeReferenceCycle(fresh.Get(), value.Get(), &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_FALSE);
  El toFresh = TypeRef(t, pkg, "ToFresh", TypeRef(t, pkg, "Mid", fresh));
  // ToFresh leads over Mid back to Fresh, so setting Fresh to ToFresh would close a loop of three
  // types.
  EXPECT_EQ(WouldCreateTypeReferenceCycle(fresh.Get(), toFresh.Get(), &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_TRUE);
  // A chain that loops without passing the referring type ends with "not reached".
  VARIANT_BOOL reached = VARIANT_TRUE;
  El loopEntry = TypeRef(t, pkg, "Entry", a);
  // The walk goes Entry, A, B and back to A without meeting Fresh. It has to notice the repeat to
  // end at all, and it answers "no" rather than reporting the cycle.
  EXPECT_EQ(TypeReferenceChainReaches(fresh.Get(), loopEntry.Get(), &reached), S_OK);
  EXPECT_EQ(reached, VARIANT_FALSE);
  // V is no type reference, so it has no chain to walk and the call refuses it.
  // WouldCreateTypeReferenceCycle accepts the same pair and answers "no".
  EXPECT_EQ(TypeReferenceChainReaches(fresh.Get(), value.Get(), &reached), E_NOINTERFACE);
}

TEST_F(Values, EffectiveCompuMethodAndConstraint) {
  El cm1 = Cm("CM1", 1);
  El cm2 = Cm("CM2", 1);
  El value = Type("V", 12);
  Ref(value, Prop::CompuMethod, cm1);
  El ref = TypeRef(t, pkg, "R", value);
  El ref2 = TypeRef(t, pkg, "R2", ref);
  El out;
  // Neither R2 nor R has a compu method at this point, so the search goes down the chain to V and
  // finds CM1 there.
  EXPECT_EQ(GetEffectiveCompuMethod(ref2.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), cm1.Get()));
  Ref(ref, Prop::CompuMethod, cm2);
  // The nearest compu method wins: R now has CM2 of its own, which hides the CM1 of V behind it.
  EXPECT_EQ(GetEffectiveCompuMethod(ref2.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), cm2.Get()));
  EXPECT_EQ(GetCompuMethodOfType(Type("Rec", 16).Get(), &out), S_FALSE);
  EXPECT_EQ(GetDataConstraintOfType(Type("Str", 10).Get(), &out), S_FALSE);
  // An axis data type with two axes has neither.
  El axisType = Type("Ax", 20);
  Ref(Child(axisType, kind::kAxis), Prop::CompuMethod, cm1);
  // With a single axis the axis data type answers with the compu method of that axis.
  EXPECT_EQ(GetCompuMethodOfType(axisType.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), cm1.Get()));
  Child(axisType, kind::kAxis);
  // After the second axis is added the result is S_OK with a null output, not S_FALSE as for the
  // record above. Callers have to test the pointer as well as the code.
  EXPECT_EQ(GetCompuMethodOfType(axisType.Get(), &out), S_OK);
  EXPECT_EQ(out.Get(), nullptr);
  El self = TypeRef(t, pkg, "Self", nullptr);
  Ref(self, Prop::ReferencedType, self);
  EXPECT_EQ(GetEffectiveDataConstraint(self.Get(), &out), E_CYCLIC_DEFINITION);
}

TEST_F(Values, LimitsThroughScales) {
  El linear = Cm("Lin", 1);
  // Content 1 is used here with physical = 0.5 * internal, so the physical limit 50 turns into 50
  // / 0.5 = 100. The conversion tests further down use content 0, where the factor works the other
  // way round.
  Scale(Content(linear, 1), "0", "200", 0.5, 0);
  double lo = 0, hi = 0;
  EXPECT_EQ(ConvertPhysicalLimits(0, 50, linear.Get(), &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 100);

  El table = Cm("TT", 3);
  El c = Content(table, 1);
  Set(Scale(c, "0", "0"), Prop::ConstantText, "OFF");
  Set(Scale(c, "1", "1"), Prop::ConstantText, "ON");
  // For a text table the physical limits passed in play no part: the result spans the limits of
  // its scales, here 0 to 1, although 0 and 0 were given.
  EXPECT_EQ(ConvertPhysicalLimits(0, 0, table.Get(), &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 1);
  // An empty lower limit text of a text scale does not pull the result down.
  Set(Scale(c, "", "3"), Prop::ConstantText, "X");
  // The third scale runs up to 3, so the upper end grows from 1 to 3 while the lower end stays at
  // the 0 of OFF.
  EXPECT_EQ(ConvertPhysicalLimits(0, 0, table.Get(), &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 3);

  El identical = Cm("Id", 0);
  EXPECT_EQ(ConvertPhysicalLimits(3, 7, identical.Get(), &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 3);
  EXPECT_DOUBLE_EQ(hi, 7);
  // No scale contributes: the physical range stays.
  El empty = Cm("Empty", 1);
  EXPECT_EQ(ConvertPhysicalLimits(3, 7, empty.Get(), &lo, &hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 3);
  EXPECT_DOUBLE_EQ(hi, 7);

  El dc = IntConstraint(t, pkg, "DC", "0", "100", false);
  // Both flags start as the opposite of what is expected, so a call that wrote neither would fail
  // the checks.
  VARIANT_BOOL loIn = VARIANT_FALSE, hiIn = VARIANT_TRUE;
  lo = hi = 0;
  // Internal limits are already in the unit wanted and are taken as they stand: 100 stays 100. Run
  // through the compu method as a physical value it would have become 200.
  EXPECT_EQ(ReadConstraintLimits(dc.Get(), linear.Get(), &lo, &loIn, &hi, &hiIn), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  EXPECT_EQ(loIn, VARIANT_TRUE);
  EXPECT_EQ(hiIn, VARIANT_FALSE);
  El phys = t.Create(kind::kDataConstraint, pkg, "P");
  Set(phys, Prop::PhysLimitsPresent, true);
  Set(phys, Prop::PhysLowerLimit, "0");
  Set(phys, Prop::PhysUpperLimit, "50");
  // This constraint has a physical side alone, so its limits do go through the compu method: 50 /
  // 0.5 = 100.
  EXPECT_EQ(ReadConstraintLimits(phys.Get(), linear.Get(), &lo, &loIn, &hi, &hiIn), S_OK);
  EXPECT_DOUBLE_EQ(hi, 100);
  EXPECT_EQ(ReadConstraintLimits(nullptr, linear.Get(), &lo, &loIn, &hi, &hiIn), E_POINTER);
}

// A constraint's limits and infinite flags come from its internal side where that is present,
// else from its physical side, else they stay as they were (the flags: false).
TEST_F(Values, ConstraintLimitsReadFromThePresentSide) {
  // Row by row: no side present, internal, physical, both. In the last row the internal values
  // win. A 7 in the limits or included flags means the output was left alone, whereas the infinite
  // flags become false even with no side present.
  const struct {
    bool internal, physical;
    double lo, hi;
    VARIANT_BOOL loIn, hiIn, loInf, hiInf;
  } cases[] = {
      {false, false, 7, 7, 7, 7, VARIANT_FALSE, VARIANT_FALSE},
      {true, false, 1, 2, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE},
      {false, true, 10, 20, VARIANT_FALSE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE},
      {true, true, 1, 2, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE},
  };
  int n = 0;
  for (const auto& c : cases) {
    El dc = t.Create(kind::kDataConstraint, pkg, QStringLiteral("Sides%1").arg(++n));
    // The two sides differ in each limit and flag, so every value read back shows which side it
    // came from.
    Set(dc, Prop::IntLowerLimit, "1");
    Set(dc, Prop::IntUpperLimit, "2");
    Set(dc, Prop::IntLowerIncluded, true);
    Set(dc, Prop::IntUpperIncluded, false);
    Set(dc, Prop::IntUpperInfinite, true);  // an infinite end is an open one
    Set(dc, Prop::PhysLowerLimit, "10");
    Set(dc, Prop::PhysUpperLimit, "20");
    Set(dc, Prop::PhysLowerIncluded, false);
    Set(dc, Prop::PhysUpperIncluded, true);
    Set(dc, Prop::PhysLowerInfinite, true);
    // Last: writing a limit marks its side present.
    Set(dc, Prop::IntLimitsPresent, c.internal);
    Set(dc, Prop::PhysLimitsPresent, c.physical);
    double lo = 7, hi = 7;
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an untouched flag can be told from
    // a written one.
    VARIANT_BOOL loIn = 7, hiIn = 7, loInf = 7, hiInf = 7;
    // Without a compu method the physical limits come back unconverted, as 10 and 20.
    EXPECT_EQ(ReadConstraintLimits(dc.Get(), nullptr, &lo, &loIn, &hi, &hiIn), S_OK) << n;
    EXPECT_EQ(ReadConstraintInfiniteFlags(dc.Get(), &loInf, &hiInf), S_OK) << n;
    EXPECT_DOUBLE_EQ(lo, c.lo) << n;
    EXPECT_DOUBLE_EQ(hi, c.hi) << n;
    EXPECT_EQ(loIn, c.loIn) << n;
    EXPECT_EQ(hiIn, c.hiIn) << n;
    EXPECT_EQ(loInf, c.loInf) << n;
    EXPECT_EQ(hiInf, c.hiInf) << n;
  }
  VARIANT_BOOL loInf = 7, hiInf = 7;
  EXPECT_EQ(ReadConstraintInfiniteFlags(nullptr, &loInf, &hiInf), E_POINTER);
}

TEST_F(Values, CompuConversions) {
  El identical = Cm("Id", 0);
  QString out = "untouched";
  // Converted numbers are written with six decimals, even where the value itself does not change.
  EXPECT_EQ(ConvertValueTextToInternal("12.5", identical.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "12.500000");
  out = "untouched";
  // Text that is no number gives S_FALSE and leaves the output as it was, so the caller's previous
  // text survives.
  EXPECT_EQ(ConvertValueTextToInternal("abc", identical.Get(), 0, &out), S_FALSE);
  EXPECT_EQ(out, "untouched");

  El linear = Cm("Lin", 1);
  // Content 0 holds internal = 2 * physical + 0: physical 10 becomes 20, and internal 20 goes back
  // to 10.
  Scale(Content(linear, 0), "0", "100", 2, 0);
  EXPECT_EQ(ConvertValueTextToInternal("10", linear.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "20.000000");
  EXPECT_EQ(ConvertValueTextToPhysical("20", linear.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "10.000000");
  // 500 fits no scale of this method, so the number passes through without the factor; it is still
  // rewritten with six decimals.
  EXPECT_EQ(ConvertValueTextToInternal("500", linear.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "500.000000");
  // No content of the index: the text is copied.
  EXPECT_EQ(ConvertValueTextToInternal("7", linear.Get(), 1, &out), S_OK);
  EXPECT_EQ(out, "7");
  El noScales = Cm("NoScales", 1);
  Content(noScales, 0);
  // A content that exists but has no scales differs from a missing one: the result is zero instead
  // of the input text.
  EXPECT_EQ(ConvertValueTextToInternal("7", noScales.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "0.000000");

  El table = Cm("TT", 3);
  Set(Scale(Content(table, 0), "3", "3"), Prop::ConstantText, "THREE");
  // In a text table the input is compared with the limit as text: "3" meets the scale 3..3, while
  // "3.0" below does not, though the number is the same, and ends as zero.
  EXPECT_EQ(ConvertValueTextToInternal("3", table.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "3.000000");
  EXPECT_EQ(ConvertValueTextToInternal("3.0", table.Get(), 0, &out), S_OK);
  EXPECT_EQ(out, "0.000000");

  El halves = Cm("Half", 1);
  // The offset 0.5 puts both results exactly on a half. That separates rounding away from zero,
  // which gives 3 and -3, from rounding to even, which would give 2 and -2.
  Scale(Content(halves, 0), "-10", "10", 1, 0.5);
  EXPECT_EQ(ConvertValueTextToPhysical("3", halves.Get(), 0, &out), S_OK);  // (3 - 0.5) / 1 = 2.5 -> 3
  EXPECT_EQ(out, "3.000000");
  EXPECT_EQ(ConvertValueTextToPhysical("-2", halves.Get(), 0, &out), S_OK);  // -2.5 -> -3
  EXPECT_EQ(out, "-3.000000");

  VARIANT_BOOL in = VARIANT_FALSE;
  // A scale with both limits 0 counts as unlimited, so any value such as 12345 lies inside it.
  EXPECT_EQ(IsValueInCompuScale(12345, Scale(Content(Cm("Z", 1), 0), "0", "0").Get(), &in), S_OK);
  EXPECT_EQ(in, VARIANT_TRUE);
  El open = Scale(Content(Cm("O", 1), 0), "0", "10");
  Set(open, Prop::LowerClosed, false);
  // Each end has its own closed flag: opening the lower one shuts out 0, while 10 at the untouched
  // upper end still belongs to the scale.
  EXPECT_EQ(IsValueInCompuScale(0, open.Get(), &in), S_OK);
  EXPECT_EQ(in, VARIANT_FALSE);
  EXPECT_EQ(IsValueInCompuScale(10, open.Get(), &in), S_OK);
  EXPECT_EQ(in, VARIANT_TRUE);
}

TEST_F(Values, ScaleIdentifiersAndBooleans) {
  El table = Cm("TT", 3);
  El content = Content(table, 1);
  // The limits fit the value 2, but the scale also has a factor of 2, and the lookup below finds
  // no identifier for 2.
  Set(Scale(content, "2", "2", 2), Prop::ConstantText, "TWO_BY_FACTOR");
  // The lower limit is a number followed by letters. Looking up by value still finds this scale
  // for 7, whereas looking up by identifier wants a proper number and gives none.
  Set(Scale(content, "7abc", "7"), Prop::ConstantText, "SEVEN");
  El one = Scale(content, "1", "1");
  // A text with blanks cannot serve as an identifier, so the label is used in its place, in both
  // directions of the lookup.
  Set(one, Prop::ConstantText, "not an id");
  Set(one, Prop::Label, "OneLabel");
  // A symbol text far longer than any name, as a damaged file may hold, is no identifier: the
  // label stands in, and the test of it does not exhaust the stack.
  El longText = Scale(content, "3", "3");
  Set(longText, Prop::ConstantText, QString(60000, u'A'));
  Set(longText, Prop::Label, "ThreeLabel");
  QString id;
  EXPECT_EQ(FindScaleIdentifierByValue(content.Get(), 3, &id), S_OK);
  EXPECT_EQ(id, "ThreeLabel");
  EXPECT_EQ(FindScaleIdentifierByValue(content.Get(), 2, &id), S_FALSE);
  EXPECT_EQ(FindScaleIdentifierByValue(content.Get(), 7, &id), S_OK);
  EXPECT_EQ(id, "SEVEN");
  EXPECT_EQ(FindScaleIdentifierByValue(content.Get(), 1, &id), S_OK);
  EXPECT_EQ(id, "OneLabel");
  VARIANT_BOOL found = VARIANT_FALSE;
  double v = 0;
  EXPECT_EQ(FindValueByScaleIdentifier("OneLabel", table.Get(), 1, &found, &v), S_OK);
  EXPECT_EQ(found, VARIANT_TRUE);
  EXPECT_EQ(v, 1);
  // S_FALSE says that the identifier exists but its limit yields no number. An unknown identifier,
  // as two lines below, is S_OK with found false.
  EXPECT_EQ(FindValueByScaleIdentifier("SEVEN", table.Get(), 1, &found, &v), S_FALSE);  // 7abc is no number
  EXPECT_EQ(found, VARIANT_FALSE);
  EXPECT_EQ(FindValueByScaleIdentifier("none", table.Get(), 1, &found, &v), S_OK);
  EXPECT_EQ(found, VARIANT_FALSE);

  // The question is whether the text is a boolean at all, not whether it is true, so "False" and
  // "0" count as well. Letter case does not matter, and -1 is the number behind VARIANT_TRUE.
  for (const char* yes : {"False", "-1", "0", "tRuE", "1"}) {
    QString text = yes;
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(IsBooleanValueText(text, &b), S_OK);
    EXPECT_EQ(b, VARIANT_TRUE) << yes;
  }
  for (const char* no : {"yes", "2", ""}) {
    QString text = no;
    VARIANT_BOOL b = VARIANT_TRUE;
    // For these texts just the flag is checked; it starts as true, so the function has to write
    // false itself.
    IsBooleanValueText(text, &b);
    EXPECT_EQ(b, VARIANT_FALSE) << no;
  }
  VARIANT_BOOL allowed = VARIANT_FALSE;
  // Both the compu method and the type decide: a linear method (1) is refused for category 12 but
  // allowed for 11, and a text table (3) is allowed for 12.
  EXPECT_EQ(IsCompuMethodAllowedForDataType(Cm("L", 1).Get(), Type("I", 12).Get(), &allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_FALSE);
  EXPECT_EQ(IsCompuMethodAllowedForDataType(table.Get(), Type("I2", 12).Get(), &allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_TRUE);
  EXPECT_EQ(IsCompuMethodAllowedForDataType(Cm("L2", 1).Get(), Type("A", 11).Get(), &allowed), S_OK);
  EXPECT_EQ(allowed, VARIANT_TRUE);
}

TEST_F(Values, ConstantReferencesAndCycles) {
  El num = Const("N", 1, "5");
  El ref = Ref4("R", num);
  El out;
  EXPECT_EQ(ResolveConstantReferences(ref.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), num.Get()));
  El self = Const("Self", 4);
  Ref(self, Prop::ReferencedConstant, self);
  VARIANT_BOOL circular = VARIANT_FALSE;
  // Finding a cycle is the purpose of this call, so the answer is S_OK with the flag set, not an
  // error code.
  EXPECT_EQ(HasCircularConstantDefinition(self.Get(), &circular), S_OK);
  EXPECT_EQ(circular, VARIANT_TRUE);
  // Constants differ from types here: a circular reference resolves to S_FALSE and null, where
  // ResolveTypeReference returns E_CYCLIC_DEFINITION.
  EXPECT_EQ(ResolveConstantReferences(self.Get(), &out), S_FALSE);
  EXPECT_EQ(out.Get(), nullptr);
  // Two elements referring to the same third constant are no cycle.
  El arr = Const("Arr", 2);
  // N is reached twice, once from each element. A check that counted every constant met before as
  // a cycle would wrongly report this array, so what matters is the current path.
  Ref(ArrayValue(arr, 4), Prop::ReferencedConstant, num);
  Ref(ArrayValue(arr, 4), Prop::ReferencedConstant, num);
  EXPECT_EQ(HasCircularConstantDefinition(arr.Get(), &circular), S_OK);
  EXPECT_EQ(circular, VARIANT_FALSE);
  VARIANT_BOOL cycle = VARIANT_FALSE;
  // R already refers to N, so letting N refer to R would close the loop.
  EXPECT_EQ(WouldCreateConstantCycle(num.Get(), ref.Get(), &cycle), S_OK);
  EXPECT_EQ(cycle, VARIANT_TRUE);
  // The elements of Arr lead to N and end there; R is not on the way, so R may refer to Arr.
  EXPECT_EQ(WouldCreateConstantCycle(ref.Get(), arr.Get(), &cycle), S_OK);
  EXPECT_EQ(cycle, VARIANT_FALSE);
  VARIANT_BOOL resolved = VARIANT_TRUE;
  El dangling = Const("Arr2", 2);
  // One element of kind 4 without a target is enough to make the whole array unresolved: the check
  // looks into the elements, not just at the constant itself.
  ArrayValue(dangling, 4);
  EXPECT_EQ(AreConstantReferencesResolved(dangling.Get(), &resolved), S_OK);
  EXPECT_EQ(resolved, VARIANT_FALSE);
  // A reference to a constant deleted since is no more resolved than one never set.
  El target = Const("Target", 1, "1");
  El toGone = Const("ToGone", 2);
  El item = ArrayValue(toGone, 4);
  Ref(item, Prop::ReferencedConstant, target);
  EXPECT_EQ(Get(item, Prop::ConstantKind).toInt(), 4);
  // The element value inside the array resolves like a constant of its own.
  EXPECT_EQ(ResolveConstantReferences(item.Get(), &out), S_OK);
  EXPECT_TRUE(AreSameModelObjects(out.Get(), target.Get()));
  resolved = VARIANT_TRUE;  // the caller's answer stands unless a reference is found unresolved
  EXPECT_EQ(AreConstantReferencesResolved(toGone.Get(), &resolved), S_OK);
  EXPECT_EQ(resolved, VARIANT_TRUE);
  ASSERT_EQ(target->Delete(), S_OK);
  // Nothing in ToGone was edited between the two calls; deleting the target alone changes the
  // answer from resolved to unresolved.
  EXPECT_EQ(AreConstantReferencesResolved(toGone.Get(), &resolved), S_OK);
  EXPECT_EQ(resolved, VARIANT_FALSE);
}

TEST_F(Values, ConstantValueTexts) {
  El arr = Const("Arr", 2);
  for (const char* v : {"1", "2", "3"}) ArrayValue(arr, 1, v);
  QString text;
  EXPECT_EQ(FormatConstantValueText(arr.Get(), &text), S_OK);
  EXPECT_EQ(text, "{1,2,3}");
  // The flag switches the continuation mark on, and the mode picks its wording: 1 gives "..Max", 0
  // gives "..End". Without the flag no mark is written.
  Set(arr, Prop::ValueFlag, true);
  Set(arr, Prop::ContinuationMode, 1);
  FormatConstantValueText(arr.Get(), &text);
  EXPECT_EQ(text, "{1,2,3..Max}");
  Set(arr, Prop::ContinuationMode, 0);
  FormatConstantValueText(arr.Get(), &text);
  EXPECT_EQ(text, "{1,2,3..End}");
  El gap = Const("Gap", 2);
  // An empty value keeps its place, so the comma stays and the position of the later values can
  // still be read from the text.
  ArrayValue(gap, 1, "");
  ArrayValue(gap, 1, "x");
  ArrayValue(gap, 1, "y");
  FormatConstantValueText(gap.Get(), &text);
  EXPECT_EQ(text, "{,x,y}");
  El rec = Const("Rec", 3);
  // Records are written like arrays, as values in braces without any field names.
  FieldValue(rec, 0, "a");
  FieldValue(rec, 0, "b");
  FormatConstantValueText(rec.Get(), &text);
  EXPECT_EQ(text, "{a,b}");
  FormatConstantValueText(Const("E", 2).Get(), &text);
  EXPECT_EQ(text, "{}");
  El nested = Const("Nest", 2);
  // An element of kind 2 is itself an array and takes further elements, which gives one pair of
  // braces per level.
  El n0 = ArrayValue(nested, 2);
  ArrayValue(n0, 1, "1");
  ArrayValue(n0, 1, "2");
  El n1 = ArrayValue(nested, 2);
  ArrayValue(n1, 1, "3");
  ArrayValue(n1, 1, "4");
  // The values inside a constant have no continuation flag of their own.
  EXPECT_EQ(FormatConstantValueText(nested.Get(), &text), S_OK);
  EXPECT_EQ(text, "{{1,2},{3,4}}");
  // A reference is written as the constant it names, with that constant's continuation mark. Arr
  // still has its flag and mode 0 from above, hence "..End".
  FormatConstantValueText(Ref4("ToArr", arr).Get(), &text);
  EXPECT_EQ(text, "{1,2,3..End}");
  FormatConstantValueText(Ref4("ToNum", Const("N", 1, "42")).Get(), &text);
  EXPECT_EQ(text, "42");
  EXPECT_EQ(FormatConstantValueText(nullptr, &text), E_NOINTERFACE);
}

// Text values carry their meaning over: the source's text table gives the number, the target's
// table its text for that number.
TEST_F(Values, TextValuesFollowTheTextTables) {
  // Builds a text table whose scales count up from 0, each covering one number. DoorStates becomes
  // CLOSED = 0, OPEN = 1; Doors becomes ZU = 0, AUF = 1, OPEN_HALF = 2. The position in the list
  // thus decides which texts of two tables belong together.
  auto table = [&](const QString& name, std::initializer_list<const char*> texts) {
    El cm = Cm(name, 3);
    El scales = Content(cm, 1);
    int value = 0;
    for (const char* text : texts) {
      const QString v = QString::number(value++);
      Set(Scale(scales, v, v), Prop::ConstantText, QString::fromLatin1(text));
    }
    return cm;
  };
  El from = Type("DoorState", 11);
  Ref(from, Prop::CompuMethod, table("DoorStates", {"CLOSED", "OPEN"}));
  El to = Type("Door", 11);
  Ref(to, Prop::CompuMethod, table("Doors", {"ZU", "AUF", "OPEN_HALF"}));
  El plain = Type("Plain", 11);
  // First row: OPEN is 1 in the source's table, and 1 is AUF in the target's. The types are held
  // as pointers to the locals above, which outlive the table.
  const struct {
    const char* source;
    const El* sourceType;
    const char* target;
    const El* targetType;
    const char* result;
    bool changed;
  } cases[] = {
      {"OPEN", &from, "ZU", &to, "AUF", true},                // by the number both tables know
      {"ZU", &from, "AUF", &to, "ZU", true},                  // unknown to the source, known to the target
      {"HALF", &from, "ZU", &to, "ZU", false},                // unknown to both
      {"OPEN", &from, "x", &plain, "OPEN", true},             // a target without a table takes the text
      {"OPEN", &from, "OPEN", &plain, "OPEN", false},         // the same text changes nothing
      {"OPEN_HALF", &plain, "ZU", &to, "OPEN_HALF", true},    // only the target has a table: it knows the text
      {"WIDE", &plain, "ZU", &to, "ZU", false},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each row gets fresh constants, S0 and T0, then S1 and T1, so no row sees a text written by
    // an earlier one. The counter moves on with the second name.
    El source = Const(QStringLiteral("S%1").arg(i), 0, QString::fromLatin1(c.source));
    El target = Const(QStringLiteral("T%1").arg(i++), 0, QString::fromLatin1(c.target));
    VARIANT_BOOL changed = VARIANT_FALSE;
    EXPECT_EQ(AdaptTextValue(source.Get(), c.sourceType->Get(), target.Get(), c.targetType->Get(), &changed), S_OK)
        << c.source;
    EXPECT_EQ(Text(target, Prop::ValueText), QLatin1String(c.result)) << c.source << " into " << c.target;
    // The flag reports a change of the text, not that the conversion ran: writing OPEN over OPEN
    // counts as unchanged.
    EXPECT_EQ(changed == VARIANT_TRUE, c.changed) << c.source << " into " << c.target;
  }
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptTextValue(nullptr, from.Get(), Const("N", 0, "x").Get(), to.Get(), &changed), E_INVALIDARG);
}

TEST_F(Values, AdaptationToDataTypes) {
  El impl = Type("I", 12);
  El impl2 = Type("I2", 12);
  El app = Type("A", 11);
  El app2 = Type("A2", 11);
  El lin = Cm("Lin", 1);
  Scale(Content(lin, 0), "0", "1000", 2, 0);  // physical x -> internal 2x
  Ref(app, Prop::CompuMethod, lin);
  Ref(app2, Prop::CompuMethod, lin);

  // Implementation to implementation: verbatim, even an exponent text.
  El s = Const("S", 1, "1e3");
  // The text must survive letter for letter; turned into a number and back it would read
  // 1000.000000.
  El target = Const("T", 1, "0");
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s.Get(), impl.Get(), target.Get(), impl2.Get(), &changed), S_OK);
  EXPECT_EQ(Text(target, Prop::ValueText), "1e3");
  EXPECT_EQ(changed, VARIANT_TRUE);

  // Implementation to application: internal 20 becomes physical 10.
  s = Const("S2", 1, "20");
  target = Const("T2", 1, "1");
  changed = VARIANT_FALSE;
  // The source is taken as an internal value and the target's type has the compu method, so 20 is
  // divided by 2 and written in the six-decimal form.
  EXPECT_EQ(AdaptValueToDataType(s.Get(), impl.Get(), target.Get(), app.Get(), &changed), S_OK);
  EXPECT_EQ(Text(target, Prop::ValueText), "10.000000");
  // An empty target from or to an implementation type stays empty.
  El empty = Const("T3", 1, "");
  changed = VARIANT_FALSE;
  EXPECT_EQ(AdaptValueToDataType(s.Get(), impl.Get(), empty.Get(), app.Get(), &changed), S_OK);
  EXPECT_EQ(Text(empty, Prop::ValueText), "");
  EXPECT_EQ(changed, VARIANT_FALSE);
  // Between application types the value comes back and an empty target is filled.
  El s4 = Const("S4", 1, "7");
  // The value goes to internal and back, 7 to 14 to 7, so the number stays but its text becomes
  // "7.000000". The target is still empty from the step before, and this time it is filled.
  EXPECT_EQ(AdaptValueToDataType(s4.Get(), app.Get(), empty.Get(), app2.Get(), &changed), S_OK);
  EXPECT_EQ(Text(empty, Prop::ValueText), "7.000000");
  // A source that is no number leaves the target.
  El bad = Const("Bad", 1, "x");
  El t5 = Const("T5", 1, "1");
  EXPECT_EQ(AdaptValueToDataType(bad.Get(), app.Get(), t5.Get(), app2.Get(), &changed), S_FALSE);
  EXPECT_EQ(Text(t5, Prop::ValueText), "1");

  // Different kinds: nothing happens.
  El arr = Const("Arr", 2);
  changed = VARIANT_FALSE;
  // A number cannot be fitted into an array. That is S_OK with nothing changed, so callers must
  // read the flag to learn whether anything was written.
  EXPECT_EQ(AdaptValueToDataType(s4.Get(), app.Get(), arr.Get(), app2.Get(), &changed), S_OK);
  EXPECT_EQ(changed, VARIANT_FALSE);

  // A reference that points nowhere ends with E_INVALIDARG.
  EXPECT_EQ(AdaptValueToDataType(Const("D", 4).Get(), impl.Get(), Const("D2", 4).Get(), impl.Get(), &changed),
            E_INVALIDARG);
  mr::com::ClearErrorInfo();

  // Arrays match by index: the source's first values land in the target's elements.
  El at = Type("AT", 14);
  // The element type decides how each pair of values is adapted. It is an implementation type on
  // both sides here, so the texts go over verbatim.
  Ref(Child(at, kind::kArrayDetail, "Element"), Prop::DataType, impl);
  El sa = Const("SA", 2);
  ArrayValue(sa, 1, "5");
  ArrayValue(sa, 1, "6");
  El ta = Const("TA", 2);
  // The elements are kept in variables and read again after the call: the new texts appear in
  // these same objects, so they are written in place and not replaced.
  El t0 = ArrayValue(ta, 1, "0");
  El t1 = ArrayValue(ta, 1, "0");
  EXPECT_EQ(AdaptValueToDataType(sa.Get(), at.Get(), ta.Get(), at.Get(), &changed), S_OK);
  EXPECT_EQ(Text(t0, Prop::ValueText), "5");
  EXPECT_EQ(Text(t1, Prop::ValueText), "6");
}

TEST_F(Values, EnumerationTexts) {
  El st = Type("ST", 12);
  El tt = Type("TT", 12);
  El sc = Cm("SC", 3);
  El tc = Cm("TC", 3);
  Set(Scale(Content(sc, 1), "1", "1"), Prop::ConstantText, "ON");
  El tcontent = Content(tc, 1);
  Set(Scale(tcontent, "1", "1"), Prop::ConstantText, "AN");
  Set(Scale(tcontent, "2", "2"), Prop::ConstantText, "ONLY_TARGET");
  Ref(st, Prop::CompuMethod, sc);
  Ref(tt, Prop::CompuMethod, tc);
  El s = Const("S", 0, "ON");
  El target = Const("T", 0, "x");
  VARIANT_BOOL changed = VARIANT_FALSE;
  // The constants are texts, so the general adaptation goes by the text tables as well: ON is 1 in
  // the source's table, and 1 is AN in the target's.
  EXPECT_EQ(AdaptValueToDataType(s.Get(), st.Get(), target.Get(), tt.Get(), &changed), S_OK);
  EXPECT_EQ(Text(target, Prop::ValueText), "AN");
  El s2 = Const("S2", 0, "ONLY_TARGET");
  // The source's table does not know this text, but the target's does, so it is taken over as it
  // stands and replaces the AN written before.
  EXPECT_EQ(AdaptValueToDataType(s2.Get(), st.Get(), target.Get(), tt.Get(), &changed), S_OK);
  EXPECT_EQ(Text(target, Prop::ValueText), "ONLY_TARGET");
}

TEST_F(Values, ConstantCopies) {
  El num = Const("N", 1, "9");
  El rec = Const("Rec", 3);
  FieldValue(rec, 1, "1");
  VARIANT_BOOL changed = VARIANT_FALSE;
  // The plain copy makes the target equal to the source in kind too: the record turns into a
  // number and takes the value 9.
  EXPECT_EQ(CopyConstantValue(num.Get(), rec.Get(), &changed), S_OK);
  EXPECT_EQ(Get(rec, Prop::ConstantKind).toInt(), 1);
  EXPECT_EQ(Text(rec, Prop::ValueText), "9");
  EXPECT_EQ(changed, VARIANT_TRUE);

  El three = Const("Three", 2);
  for (int i = 0; i < 3; ++i) ArrayValue(three, 1, QString::number(i + 10));
  El five = Const("Five", 2);
  for (int i = 0; i < 5; ++i) ArrayValue(five, 1, "0");
  // The target shrinks from five elements to the three of the source; the last one must hold 12,
  // from 10, 11, 12.
  EXPECT_EQ(CopyConstantValue(three.Get(), five.Get(), &changed), S_OK);
  auto values = Children(five, kind::kArrayElementValue);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(Text(values[2], Prop::ValueText), "12");

  // Labels of record fields are taken over only where the target has none.
  El sr = Const("SR", 3);
  Set(FieldValue(sr, 1, "1"), Prop::Label, "a");
  Set(FieldValue(sr, 1, "2"), Prop::Label, "b");
  El tr = Const("TR", 3);
  // The first target field has no label and receives "a" from the source. The second has "keep",
  // which stays although the source's label is "b".
  FieldValue(tr, 1, "0");
  Set(FieldValue(tr, 1, "0"), Prop::Label, "keep");
  EXPECT_EQ(CopyConstantValue(sr.Get(), tr.Get(), &changed), S_OK);
  auto fields = Children(tr, kind::kRecordElementValue);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(Text(fields[0], Prop::Label), "a");
  EXPECT_EQ(Text(fields[1], Prop::Label), "keep");

  // The matching copy writes through a reference into the constant it names.
  El named = Const("Named", 1, "0");
  El viaRef = Ref4("ViaRef", named);
  // ViaRef keeps its kind 4, and the 9 lands in Named. Any other constant that refers to Named
  // would therefore see the new value as well.
  EXPECT_EQ(CopyMatchingConstantValue(num.Get(), viaRef.Get(), &changed), S_OK);
  EXPECT_EQ(Text(named, Prop::ValueText), "9");
  EXPECT_EQ(Get(viaRef, Prop::ConstantKind).toInt(), 4);
  // Arrays of different lengths: S_FALSE and nothing written.
  El two = Const("Two", 2);
  ArrayValue(two, 1, "0");
  ArrayValue(two, 1, "0");
  changed = VARIANT_FALSE;
  // Three elements do not fit into two. Unlike CopyConstantValue, the matching copy does not alter
  // the target's shape, so it declines before the first write.
  EXPECT_EQ(CopyMatchingConstantValue(three.Get(), two.Get(), &changed), S_FALSE);
  EXPECT_EQ(changed, VARIANT_FALSE);

  El resized = Const("Target", 2);
  // A single number as source fills every element: the empty array grows to four values of 9, with
  // array indexes from 0 to 3.
  EXPECT_EQ(ResizeArrayConstant(num.Get(), resized.Get(), 4, &changed), S_OK);
  values = Children(resized, kind::kArrayElementValue);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(Text(values[3], Prop::ValueText), "9");
  EXPECT_EQ(Get(values[3], Prop::ArrayIndex).toInt(), 3);
  // A size of 0 is valid and removes all elements.
  EXPECT_EQ(ResizeArrayConstant(num.Get(), resized.Get(), 0, &changed), S_OK);
  EXPECT_TRUE(Children(resized, kind::kArrayElementValue).empty());

  // Writes the value into each existing element and leaves the number of elements as it is;
  // ResizeArrayConstant is the call that changes the length.
  EXPECT_EQ(CopyValueToArrayElements(num.Get(), two.Get(), &changed), S_OK);
  EXPECT_EQ(Text(Children(two, kind::kArrayElementValue)[1], Prop::ValueText), "9");
  // The target has to be an array; a plain number is refused with E_INVALIDARG.
  EXPECT_EQ(CopyValueToArrayElements(num.Get(), num.Get(), &changed), E_INVALIDARG);
}

TEST_F(Values, DataTypeRecursion) {
  El rec = Type("Rec", 15);
  Ref(Child(rec, kind::kApplicationRecordElement, "self"), Prop::DataType, rec);
  // The caller supplies the set and empties it before each further check, so that types noted
  // during one check cannot count as already met in the next.
  ModelObjectSet s;
  EXPECT_EQ(CheckDataTypeRecursion(rec.Get(), s), E_CYCLIC_DEFINITION);
  El v = Type("V", 11);
  El rec2 = Type("Rec2", 15);
  Ref(Child(rec2, kind::kApplicationRecordElement, "a"), Prop::DataType, v);
  Ref(Child(rec2, kind::kApplicationRecordElement, "b"), Prop::DataType, v);
  s.clear();
  // Using V for two fields is no recursion, since neither use leads back to the record. The check
  // rules out just the cyclic code and leaves open which other result is returned.
  EXPECT_NE(CheckDataTypeRecursion(rec2.Get(), s), E_CYCLIC_DEFINITION);
  // An implementation array whose element is a type reference to the array itself.
  s.clear();
  EXPECT_EQ(CheckDataTypeRecursion(Find("/Impl/Arr").Get(), s), E_CYCLIC_DEFINITION);
  El chain = TypeRef(t, pkg, "C1", TypeRef(t, pkg, "C2", Type("IV", 12)));
  s.clear();
  EXPECT_NE(CheckDataTypeRecursion(chain.Get(), s), E_CYCLIC_DEFINITION);
  // A structure of delivered types that refer to each other without a loop.
  s.clear();
  // UInt8 is reached twice, through a to ToRec to Rec and its field, and directly through b.
  // Meeting it again on another branch must not be taken for a loop.
  EXPECT_NE(CheckDataTypeRecursion(Find("/Impl/Un").Get(), s), E_CYCLIC_DEFINITION);
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef MR_SWDDP
#undef MR_IMPL_REF
