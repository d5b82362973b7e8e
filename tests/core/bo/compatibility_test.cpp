// Compatibility of data types, compu methods, constants and interfaces on the real object
// server. The elements compared have the same short names in different packages, as a model
// and a delivered copy of it do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/bo/compatibility.h"
#include "server_builders.h"

namespace {

using namespace sb;

const ToleranceTable& T() { return TypeToleranceTable(); }

DeviationSet Bits(std::initializer_list<int> bits) {
  DeviationSet s;
  for (int b : bits) s.Set(b);
  return s;
}

// Base type encodings as the server numbers them.
constexpr int kNoEncoding = 12;

struct Compat : ::testing::Test {
  El Pkg(int side) { return side == 0 ? a : side == 1 ? b : t.Package(QStringLiteral("Side%1").arg(side)); }
  El Type(const QString& name, int category, int side = 0) { return t.DataType(Pkg(side), name, category); }
  El Base(const QString& name, int encoding, int size, const QString& native = {}, int side = 0) {
    El base = t.Create(kind::kBaseType, Pkg(side), name);
    Set(base, Prop::Encoding, encoding);
    Set(base, Prop::BaseTypeSize, size);
    if (!native.isEmpty()) Set(base, Prop::NativeDeclaration, native);
    return base;
  }
  El ImplValue(const QString& name, const El& base, int side = 0) {
    El type = Type(name, 12, side);
    if (base) Ref(type, Prop::BaseType, base);
    return type;
  }
  El Limits(const El& type, const QString& lo, const QString& hi, int side = 0) {
    El dc = IntConstraint(t, Pkg(side), os::NameOf(type.Get()) + "_DC", lo, hi);
    Ref(type, Prop::DataConstraint, dc);
    return dc;
  }
  El Member(const El& record, const QString& name, const El& type) {
    int category = -1;
    bo::GetCategory(record.Get(), &category);
    El m = Child(record, category == 15 ? kind::kApplicationRecordElement : kind::kImplementationRecordElement, name);
    if (type) Ref(m, Prop::DataType, type);
    return m;
  }
  El Cm(const QString& name, int category, int side = 0) { return Compu(t, Pkg(side), name, category); }
  El Const(const QString& name, int kind, const QString& text = {}, int side = 0) {
    return Constant(t, Pkg(side), name, kind, text);
  }
  TestingModel t;
  El a = t.Package("Project/Types");
  El b = t.Package("Delivered/Types");
};

TEST_F(Compat, CommonStart) {
  El x = Type("A", 9);
  DeviationSet s = Bits({5, 77});
  EXPECT_TRUE(CheckDataTypeCompatibility(x.Get(), x.Get(), s, T()));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(CheckDataTypeCompatibility(x.Get(), nullptr, s, T()));
  EXPECT_EQ(s, Bits({4}));
  s.Clear();
  EXPECT_TRUE(CheckDataTypeCompatibility(nullptr, nullptr, s, T()));
  // Two handles of one type are the same type.
  El again;
  ThrowIfFailed(t.Root()->FindByKey(kind::kDataType, os::KeyOf(x.Get()), &again));
  s.Clear();
  EXPECT_TRUE(CheckDataTypeCompatibility(x.Get(), again.Get(), s, T()));
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(Compat, SameCategoryDataTypes) {
  El x = Type("A", 9, 0);
  El y = Type("A", 9, 1);
  Set(x, Prop::DisplayFormat, "%d");
  DeviationSet s;
  EXPECT_TRUE(CheckDataTypeCompatibility(x.Get(), y.Get(), s, T()));
  EXPECT_EQ(s, Bits({18}));

  Ref(x, Prop::CompuMethod, Cm("C1", 1, 0));
  Ref(y, Prop::CompuMethod, Cm("C1", 3, 1));
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(x.Get(), y.Get(), s, T()));
  EXPECT_TRUE(s.Test(11));

  El x1 = Type("X", 20, 0);
  El x2 = Type("X", 20, 1);
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(x1.Get(), x2.Get(), s, T()));
  EXPECT_EQ(s, Bits({1}));

  // Two records with different members are not interchangeable.
  El r1 = Type("R", 15, 0);
  El r2 = Type("R", 15, 1);
  Member(r1, "a", Type("V", 11));
  Member(r2, "b", Type("W", 10));
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(r1.Get(), r2.Get(), s, T()));
  EXPECT_TRUE(s.Test(26));
}

TEST_F(Compat, ApplicationValueAgainstImplementationValue) {
  El u32 = ImplValue("U32", Base("B32", kNoEncoding, 32));
  El app = Type("App", 11);
  Limits(app, "0", "200");
  DeviationSet s;
  EXPECT_TRUE(CheckDataTypeCompatibility(app.Get(), u32.Get(), s, T()));
  EXPECT_FALSE(s.Test(29));
  El signedApp = Type("Signed", 11);
  Limits(signedApp, "-100", "100");
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(signedApp.Get(), u32.Get(), s, T()));
  EXPECT_TRUE(s.Test(29));
  // Same group on both sides: categories cannot be compared.
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(app.Get(), Type("Str", 10).Get(), s, T()));
  EXPECT_TRUE(s.Test(5));
  // A type reference loop on the implementation side raises.
  El loop = TypeRef(t, a, "Loop", nullptr);
  Ref(loop, Prop::ReferencedType, loop);
  s.Clear();
  try {
    CheckDataTypeCompatibility(app.Get(), loop.Get(), s, T());
    FAIL();
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_CYCLIC_DEFINITION);
  }
}

TEST_F(Compat, ArrayAgainstStructure) {
  El uint8 = ImplValue("uint8", Base("B8", kNoEncoding, 8, "uint8"));
  El uint16 = ImplValue("uint16", Base("B16", kNoEncoding, 16, "uint16"));
  int n = 0;
  auto structure = [&](const El& sizeType) {
    const QString suffix = QString::number(++n);
    El st = Type("S" + suffix, 16);
    Member(st, "len", sizeType);
    El arr = Type("Data" + suffix, 14);
    Set(arr, Prop::ArraySize, 300);
    Set(arr, Prop::SizeHandling, 1);
    Set(arr, Prop::SizeSemantics, 1);
    Member(st, "data", arr);
    return st;
  };
  El app = Type("A", 13);
  Set(app, Prop::SizeSemantics, 1);
  Set(app, Prop::SizeProfile, 1);
  Set(app, Prop::ArraySize, 300);
  DeviationSet s;
  CheckDataTypeCompatibility(app.Get(), structure(uint8).Get(), s, T());
  EXPECT_TRUE(s.Test(34));
  s.Clear();
  CheckDataTypeCompatibility(app.Get(), structure(uint16).Get(), s, T());
  EXPECT_FALSE(s.Test(34));
  EXPECT_FALSE(s.Test(36));
  int flags = 0;
  EXPECT_FALSE(IsSizeInTypeRange(uint8.Get(), 256, &flags));
  EXPECT_EQ(flags, 2);
  EXPECT_TRUE(IsSizeInTypeRange(uint8.Get(), 255, &flags));
}

TEST_F(Compat, CharacteristicTableAndRecords) {
  El table = Type("CT", 21);
  El arr = Type("Arr", 14);
  DeviationSet s;
  EXPECT_TRUE(CheckDataTypeCompatibility(table.Get(), arr.Get(), s, T()));
  Set(Child(table, kind::kAxis), Prop::Embedded, true);
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(table.Get(), arr.Get(), s, T()));
  EXPECT_FALSE(s.Test(1) || s.Test(5));

  El v = Type("V", 11);
  El impl = ImplValue("I", nullptr);
  El rec = Type("Rec", 15);
  Member(rec, "a", v);
  El st = Type("St", 16);
  Set(st, Prop::WithOptionalElements, true);
  Member(st, "flags", impl);
  Member(st, "a", impl);
  s.Clear();
  CheckDataTypeCompatibility(rec.Get(), st.Get(), s, T());
  EXPECT_FALSE(s.Test(25));
  El st2 = Type("St2", 16);
  Set(st2, Prop::WithOptionalElements, true);
  Member(st2, "a", impl);
  s.Clear();
  CheckDataTypeCompatibility(rec.Get(), st2.Get(), s, T());
  EXPECT_TRUE(s.Test(25));
}

TEST_F(Compat, PartsAndPlatformTypes) {
  El base = Base("B", kNoEncoding, 8, "UINT8");
  DeviationSet s;
  EXPECT_FALSE(CheckBaseTypeAgainstPlatformType(2, base.Get(), s, T()));
  EXPECT_EQ(s, Bits({128}));
  s.Clear();
  EXPECT_TRUE(CheckBaseTypeAgainstPlatformType(2, Base("B2", kNoEncoding, 8).Get(), s, T()));
  s.Clear();
  EXPECT_FALSE(CheckBaseTypeAgainstPlatformType(5, Base("B3", kNoEncoding, 8).Get(), s, T()));
  EXPECT_EQ(s, Bits({127}));

  // One implementation type has a base type, the other is the platform type uint8.
  El withBase = ImplValue("uint8", Base("Other", kNoEncoding, 8), 0);
  El noBase = ImplValue("uint8", nullptr, 1);
  Limits(noBase, "0", "255", 1);
  s.Clear();
  CheckDataTypeCompatibility(withBase.Get(), noBase.Get(), s, T());
  EXPECT_FALSE(s.Test(10));
  El wrongCase = ImplValue("uint8", Base("Wc", kNoEncoding, 8, "Uint8", 2), 2);
  s.Clear();
  CheckDataTypeCompatibility(wrongCase.Get(), noBase.Get(), s, T());
  EXPECT_TRUE(s.Test(10));
  El notPlatform = ImplValue("MyType", nullptr, 0);
  El withBase2 = ImplValue("MyType", Base("X", kNoEncoding, 8, {}, 1), 1);
  s.Clear();
  CheckDataTypeCompatibility(withBase2.Get(), notPlatform.Get(), s, T());
  EXPECT_TRUE(s.Test(10));

  El u1 = Set(t.Create(kind::kUnit, a, "U"), Prop::Factor, std::nan(""));
  El u2 = Set(t.Create(kind::kUnit, b, "U"), Prop::Factor, std::nan(""));
  s.Clear();
  EXPECT_FALSE(CheckUnitCompatibility(u1.Get(), u2.Get(), s, T()));
  EXPECT_EQ(s, Bits({161}));

  El boolCm = Cm("Bool", 3);
  El content = Content(boolCm, 1);
  Set(Scale(content, "1.00", "1.00"), Prop::ConstantText, "TRUE");
  Set(Scale(content, "0.0", "0.0"), Prop::ConstantText, "FALSE");
  s.Clear();
  EXPECT_TRUE(CheckCompuMethodAgainstPlatformType(1, boolCm.Get(), s, T()));
  s.Clear();
  EXPECT_FALSE(CheckCompuMethodAgainstPlatformType(2, boolCm.Get(), s, T()));
  EXPECT_EQ(s, Bits({4}));
  s.Clear();
  EXPECT_FALSE(CheckDataConstraintAgainstPlatformType(3, t.Create(kind::kDataConstraint, a, "D").Get(), s, T()));
  EXPECT_EQ(s, Bits({4}));

  // Compu methods whose scales stand at other positions find no counterpart.
  El c1 = Cm("CM", 3, 0);
  El c2 = Cm("CM", 3, 1);
  El c1Content = Content(c1, 1);
  Scale(c1Content, "0", "0");
  Scale(c1Content, "1", "1");
  El c2Content = Content(c2, 1);
  Scale(c2Content, "1", "1");
  Scale(c2Content, "0", "0");
  s.Clear();
  EXPECT_FALSE(CheckCompuMethodCompatibility(c1.Get(), c2.Get(), s, T()));
  EXPECT_EQ(s, Bits({145}));

  // A one-sided constraint passes only when it does not limit.
  El open = t.Create(kind::kDataConstraint, a, "Open");
  Set(open, Prop::IntLimitsPresent, true);
  Set(open, Prop::IntLowerInfinite, true);
  Set(open, Prop::IntUpperInfinite, true);
  s.Clear();
  EXPECT_TRUE(CheckDataConstraintCompatibility(open.Get(), nullptr, s, T()));
  Set(open, Prop::IntUpperInfinite, false);
  EXPECT_FALSE(CheckDataConstraintCompatibility(nullptr, open.Get(), s, T()));
  EXPECT_EQ(s, Bits({4}));
}

TEST_F(Compat, Constants) {
  El text = Const("C", 0, "5", 0);
  El num = Const("C", 1, "5", 1);
  DeviationSet s;
  EXPECT_FALSE(CheckConstantCompatibility(text.Get(), num.Get(), s, T()));
  EXPECT_EQ(s, Bits({75}));
  El ref = Ref(Const("C", 4, {}, 2), Prop::ReferencedConstant, Const("C", 1, "5", 3));
  s.Clear();
  EXPECT_FALSE(CheckConstantCompatibility(ref.Get(), num.Get(), s, T()));
  EXPECT_EQ(s, Bits({76}));
  El a1 = Const("A", 2, {}, 0);
  ArrayValue(a1, 1, "1");
  El a2 = Const("A", 2, {}, 1);
  ArrayValue(a2, 1, "2");
  s.Clear();
  EXPECT_FALSE(CheckConstantCompatibility(a1.Get(), a2.Get(), s, T()));
  EXPECT_EQ(s, Bits({79}));
  s.Clear();
  EXPECT_TRUE(CheckModelElementCompatibility(Const("N", 1, "7").Get(), Const("M", 1, "7").Get(), s, T()));
  EXPECT_EQ(s, Bits({2}));
}

TEST_F(Compat, PortInterfaces) {
  El type = Type("T", 11);
  int side = 0;
  auto senderReceiver = [&](const QString& name, std::initializer_list<std::pair<const char*, bool>> elements) {
    El pi = t.Interface(Pkg(side++), name, 1);
    for (const auto& [n, queued] : elements) Set(t.DataElement(pi, n, type), Prop::Queued, queued);
    return pi;
  };
  El x = senderReceiver("A", {{"x", false}, {"y", false}});
  El y = senderReceiver("B", {{"y", false}, {"x", false}});
  DeviationSet s;
  EXPECT_FALSE(CheckPortInterfaceCompatibility(x.Get(), y.Get(), s, T()));
  EXPECT_EQ(s, Bits({2}));
  El queued = senderReceiver("A", {{"x", true}, {"y", false}});
  s.Clear();
  EXPECT_FALSE(CheckPortInterfaceCompatibility(x.Get(), queued.Get(), s, T()));
  EXPECT_EQ(s, Bits({91}));
  s.Clear();
  El reordered = senderReceiver("A", {{"y", false}, {"x", false}});
  EXPECT_TRUE(CheckPortInterfaceCompatibility(x.Get(), reordered.Get(), s, T()));

  // Operations: one more argument in the second.
  auto clientServer = [&](int args) {
    El pi = t.Interface(Pkg(side++), "CS", 2);
    El op = t.Create(kind::kOperation, pi, "Op");
    for (int i = 0; i < args; ++i) Ref(t.Create(kind::kArgument, op, QStringLiteral("a%1").arg(i)), Prop::DataType, type);
    return pi;
  };
  s.Clear();
  EXPECT_FALSE(CheckPortInterfaceCompatibility(clientServer(1).Get(), clientServer(2).Get(), s, T()));
  EXPECT_EQ(s, Bits({91}));

  El out;
  DeviationSet scratch;
  ComPtr<ICollection> none;
  ThrowIfFailed(t.Interface(Pkg(side++), "Empty", 1)->GetChildrenOfKind(kind::kDataElement, &none));
  EXPECT_EQ(FindMatchingDataElement(Children(x, kind::kDataElement)[0].Get(), none.Get(), T(), &out, scratch), S_OK);
  EXPECT_EQ(out.Get(), nullptr);
}

// Operations with their possible errors and mode groups, as two releases of an interface file
// hold them: the same names in two packages.
const char kReleases[] = R"(
<AR-PACKAGE><SHORT-NAME>One</SHORT-NAME><ELEMENTS>
  <CLIENT-SERVER-INTERFACE><SHORT-NAME>If</SHORT-NAME>
    <OPERATIONS><CLIENT-SERVER-OPERATION><SHORT-NAME>Op</SHORT-NAME>
      <POSSIBLE-ERROR-REFS><POSSIBLE-ERROR-REF DEST="APPLICATION-ERROR">/One/If/E</POSSIBLE-ERROR-REF></POSSIBLE-ERROR-REFS>
    </CLIENT-SERVER-OPERATION></OPERATIONS>
    <POSSIBLE-ERRORS>
      <APPLICATION-ERROR><SHORT-NAME>E</SHORT-NAME><ERROR-CODE>1</ERROR-CODE></APPLICATION-ERROR>
    </POSSIBLE-ERRORS>
  </CLIENT-SERVER-INTERFACE>
  <MODE-DECLARATION-GROUP><SHORT-NAME>G</SHORT-NAME>
    <INITIAL-MODE-REF DEST="MODE-DECLARATION">/One/G/ON</INITIAL-MODE-REF>
    <MODE-DECLARATIONS>
      <MODE-DECLARATION><SHORT-NAME>ON</SHORT-NAME></MODE-DECLARATION>
      <MODE-DECLARATION><SHORT-NAME>OFF</SHORT-NAME></MODE-DECLARATION>
    </MODE-DECLARATIONS>
  </MODE-DECLARATION-GROUP>
</ELEMENTS></AR-PACKAGE>
<AR-PACKAGE><SHORT-NAME>Two</SHORT-NAME><ELEMENTS>
  <CLIENT-SERVER-INTERFACE><SHORT-NAME>If</SHORT-NAME>
    <OPERATIONS><CLIENT-SERVER-OPERATION><SHORT-NAME>Op</SHORT-NAME>
      <POSSIBLE-ERROR-REFS>
        <POSSIBLE-ERROR-REF DEST="APPLICATION-ERROR">/Two/If/E</POSSIBLE-ERROR-REF>
        <POSSIBLE-ERROR-REF DEST="APPLICATION-ERROR">/Two/If/F</POSSIBLE-ERROR-REF>
      </POSSIBLE-ERROR-REFS>
    </CLIENT-SERVER-OPERATION></OPERATIONS>
    <POSSIBLE-ERRORS>
      <APPLICATION-ERROR><SHORT-NAME>E</SHORT-NAME><ERROR-CODE>1</ERROR-CODE></APPLICATION-ERROR>
      <APPLICATION-ERROR><SHORT-NAME>F</SHORT-NAME><ERROR-CODE>2</ERROR-CODE></APPLICATION-ERROR>
    </POSSIBLE-ERRORS>
  </CLIENT-SERVER-INTERFACE>
  <MODE-DECLARATION-GROUP><SHORT-NAME>G</SHORT-NAME>
    <INITIAL-MODE-REF DEST="MODE-DECLARATION">/Two/G/ON</INITIAL-MODE-REF>
    <MODE-DECLARATIONS>
      <MODE-DECLARATION><SHORT-NAME>ON</SHORT-NAME></MODE-DECLARATION>
      <MODE-DECLARATION><SHORT-NAME>OFF</SHORT-NAME></MODE-DECLARATION>
    </MODE-DECLARATIONS>
  </MODE-DECLARATION-GROUP>
</ELEMENTS></AR-PACKAGE>)";

TEST_F(Compat, OperationsAndModes) {
  Load(t, {{"releases.arxml", kReleases}});
  El e1 = t.Find("/One/If/E"), e2 = t.Find("/Two/If/E"), e3 = t.Find("/Two/If/F");
  El op1 = t.Find("/One/If/Op"), op2 = t.Find("/Two/If/Op");
  ASSERT_TRUE(e1 && e2 && e3 && op1 && op2);
  DeviationSet s;
  EXPECT_FALSE(CheckOperationCompatibility(op1.Get(), op2.Get(), s, T()));
  EXPECT_EQ(s, Bits({109}));
  s.Clear();
  EXPECT_TRUE(CheckApplicationErrorCompatibility(e1.Get(), e2.Get(), s, T()));
  EXPECT_FALSE(CheckApplicationErrorCompatibility(e1.Get(), e3.Get(), s, T()));
  EXPECT_EQ(s, Bits({168, 169}));

  El g1 = t.Find("/One/G"), g2 = t.Find("/Two/G");
  ASSERT_TRUE(g1 && g2);
  s.Clear();
  EXPECT_TRUE(CheckModeDeclarationGroupCompatibility(g1.Get(), g2.Get(), s, T()));
  t.Create(kind::kModeDeclaration, g2, "IDLE");
  s.Clear();
  EXPECT_FALSE(CheckModeDeclarationGroupCompatibility(g1.Get(), g2.Get(), s, T()));
  EXPECT_EQ(s, Bits({134}));
}

}  // namespace
