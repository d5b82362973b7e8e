#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/bo/compatibility.h"
#include "model_builders.h"
#include "platform/com/comerror.h"

namespace {

using namespace build;
using mr::com::ComPtr;

const ToleranceTable& T() { return TypeToleranceTable(); }

DeviationSet Bits(std::initializer_list<int> bits) {
  DeviationSet s;
  for (int b : bits) s.Set(b);
  return s;
}

Element* BaseType(fake::Model& m, const QString& name, int encoding, int size, const QString& native = {}) {
  return m.New(247, name)->Packageable()->Set(P::Encoding, encoding)->Set(Prop::BaseTypeSize, size)->Set(
      Prop::NativeDeclaration, native);
}

Element* ImplValue(fake::Model& m, const QString& name, Element* base) {
  Element* t = DataType(m, name, 12);
  if (base) Detail(t)->Ref(Prop::BaseType, base);
  return t;
}

Element* Limits(fake::Model& m, Element* type, const QString& lo, const QString& hi) {
  Element* dc = m.New(263, type->Name() + "_DC")
                    ->Set(P::IntLimitsPresent, true)
                    ->Set(P::IntLowerLimit, lo)
                    ->Set(P::IntUpperLimit, hi)
                    ->Set(P::IntLowerIncluded, true)
                    ->Set(P::IntUpperIncluded, true);
  Detail(type)->Ref(Prop::DataConstraint, dc);
  return dc;
}

TEST(Compatibility, CommonStart) {
  fake::Model m;
  Element* a = DataType(m, "A", 9);
  DeviationSet s = Bits({5, 77});
  EXPECT_TRUE(CheckDataTypeCompatibility(a, a, s, T()));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(CheckDataTypeCompatibility(a, nullptr, s, T()));
  EXPECT_EQ(s, Bits({4}));
  s.Clear();
  EXPECT_TRUE(CheckDataTypeCompatibility(nullptr, nullptr, s, T()));
}

TEST(Compatibility, SameCategoryDataTypes) {
  fake::Model m;
  Element* a = DataType(m, "A", 9);
  Element* b = DataType(m, "A", 9);
  Detail(a)->Set(Prop::DisplayFormat, "%d");
  DeviationSet s;
  EXPECT_TRUE(CheckDataTypeCompatibility(a, b, s, T()));
  EXPECT_EQ(s, Bits({18}));

  Detail(a)->Ref(Prop::CompuMethod, CompuMethod(m, "C1", 1));
  Detail(b)->Ref(Prop::CompuMethod, CompuMethod(m, "C1", 3));
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(a, b, s, T()));
  EXPECT_TRUE(s.Test(11));

  Element* x1 = DataType(m, "X", 20);
  Element* x2 = DataType(m, "X", 20);
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(x1, x2, s, T()));
  EXPECT_EQ(s, Bits({1}));

  // Two records with different members are not interchangeable.
  Element* r1 = DataType(m, "R", 15);
  Element* r2 = DataType(m, "R", 15);
  Element* v = DataType(m, "V", 11);
  Member(r1, "a", v, 0);
  Member(r2, "b", DataType(m, "W", 10), 0);
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(r1, r2, s, T()));
  EXPECT_TRUE(s.Test(26));
}

TEST(Compatibility, ApplicationValueAgainstImplementationValue) {
  fake::Model m;
  Element* u32 = ImplValue(m, "U32", BaseType(m, "B32", 12, 32));
  Element* app = DataType(m, "App", 11);
  Limits(m, app, "0", "200");
  DeviationSet s;
  EXPECT_TRUE(CheckDataTypeCompatibility(app, u32, s, T()));
  EXPECT_FALSE(s.Test(29));
  Element* signedApp = DataType(m, "Signed", 11);
  Limits(m, signedApp, "-100", "100");
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(signedApp, u32, s, T()));
  EXPECT_TRUE(s.Test(29));
  // Same group on both sides: categories cannot be compared.
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(app, DataType(m, "Str", 10), s, T()));
  EXPECT_TRUE(s.Test(5));
  // A type reference loop on the implementation side raises.
  Element* loop = TypeRef(m, "Loop", nullptr);
  Detail(loop)->Ref(Prop::ReferencedType, loop);
  s.Clear();
  try {
    CheckDataTypeCompatibility(app, loop, s, T());
    FAIL();
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_CYCLIC_DEFINITION);
  }
}

TEST(Compatibility, ArrayAgainstStructure) {
  fake::Model m;
  Element* uint8 = ImplValue(m, "uint8", BaseType(m, "B8", 12, 8, "uint8"));
  Element* uint16 = ImplValue(m, "uint16", BaseType(m, "B16", 12, 16, "uint16"));
  auto structure = [&](Element* sizeType) {
    Element* st = DataType(m, "S", 16);
    Member(st, "len", sizeType, 0);
    Element* arr = DataType(m, "Data", 14);
    Detail(arr)->Set(P::ArraySize, 300)->Set(P::SizeHandling, 1)->Set(P::SizeSemantics, 1);
    Member(st, "data", arr, 1);
    return st;
  };
  Element* app = DataType(m, "A", 13);
  Detail(app)->Set(P::SizeSemantics, 1)->Set(P::SizeProfile, 1)->Set(P::ArraySize, 300);
  DeviationSet s;
  CheckDataTypeCompatibility(app, structure(uint8), s, T());
  EXPECT_TRUE(s.Test(34));
  s.Clear();
  CheckDataTypeCompatibility(app, structure(uint16), s, T());
  EXPECT_FALSE(s.Test(34));
  EXPECT_FALSE(s.Test(36));
  int flags = 0;
  EXPECT_FALSE(IsSizeInTypeRange(uint8, 256, &flags));
  EXPECT_EQ(flags, 2);
  EXPECT_TRUE(IsSizeInTypeRange(uint8, 255, &flags));
}

TEST(Compatibility, CharacteristicTableAndRecords) {
  fake::Model m;
  Element* table = DataType(m, "CT", 21);
  Element* arr = DataType(m, "Arr", 14);
  DeviationSet s;
  EXPECT_TRUE(CheckDataTypeCompatibility(table, arr, s, T()));
  Detail(table)->Add(326)->Set(P::Embedded, true);
  s.Clear();
  EXPECT_FALSE(CheckDataTypeCompatibility(table, arr, s, T()));
  EXPECT_FALSE(s.Test(1) || s.Test(5));

  Element* v = DataType(m, "V", 11);
  Element* impl = ImplValue(m, "I", nullptr);
  Element* rec = DataType(m, "Rec", 15);
  Member(rec, "a", v, 0);
  Element* st = DataType(m, "St", 16);
  Detail(st)->Set(P::WithOptionalElements, true);
  Member(st, "flags", impl, 0);
  Member(st, "a", impl, 1);
  s.Clear();
  CheckDataTypeCompatibility(rec, st, s, T());
  EXPECT_FALSE(s.Test(25));
  Element* st2 = DataType(m, "St2", 16);
  Detail(st2)->Set(P::WithOptionalElements, true);
  Member(st2, "a", impl, 0);
  s.Clear();
  CheckDataTypeCompatibility(rec, st2, s, T());
  EXPECT_TRUE(s.Test(25));
}

TEST(Compatibility, PartsAndPlatformTypes) {
  fake::Model m;
  Element* b = BaseType(m, "B", 12, 8, "UINT8");
  DeviationSet s;
  EXPECT_FALSE(CheckBaseTypeAgainstPlatformType(2, b, s, T()));
  EXPECT_EQ(s, Bits({128}));
  s.Clear();
  EXPECT_TRUE(CheckBaseTypeAgainstPlatformType(2, BaseType(m, "B2", 12, 8), s, T()));
  s.Clear();
  EXPECT_FALSE(CheckBaseTypeAgainstPlatformType(5, BaseType(m, "B3", 12, 8), s, T()));
  EXPECT_EQ(s, Bits({127}));

  // One implementation type has a base type, the other is the platform type uint8.
  Element* plain = ImplValue(m, "uint8", BaseType(m, "B8", 12, 8, "uint8"));
  Element* withBase = ImplValue(m, "uint8", BaseType(m, "Other", 12, 8));
  Element* noBase = ImplValue(m, "uint8", nullptr);
  Limits(m, noBase, "0", "255");
  s.Clear();
  CheckDataTypeCompatibility(withBase, noBase, s, T());
  EXPECT_FALSE(s.Test(10));
  Element* wrongCase = ImplValue(m, "uint8", BaseType(m, "Wc", 12, 8, "Uint8"));
  s.Clear();
  CheckDataTypeCompatibility(wrongCase, noBase, s, T());
  EXPECT_TRUE(s.Test(10));
  Element* notPlatform = ImplValue(m, "MyType", nullptr);
  Element* withBase2 = ImplValue(m, "MyType", BaseType(m, "X", 12, 8));
  s.Clear();
  CheckDataTypeCompatibility(withBase2, notPlatform, s, T());
  EXPECT_TRUE(s.Test(10));
  (void)plain;

  Element* u1 = m.New(248, "U")->Set(Prop::Factor, std::nan(""));
  Element* u2 = m.New(248, "U")->Set(Prop::Factor, std::nan(""));
  s.Clear();
  EXPECT_FALSE(CheckUnitCompatibility(u1, u2, s, T()));
  EXPECT_EQ(s, Bits({161}));

  Element* boolCm = CompuMethod(m, "B", 3);
  Element* content = Content(boolCm, 1);
  Scale(content, "1.00", "1.00")->Set(P::ConstantText, "TRUE");
  Scale(content, "0.0", "0.0")->Set(P::ConstantText, "FALSE");
  s.Clear();
  EXPECT_TRUE(CheckCompuMethodAgainstPlatformType(1, boolCm, s, T()));
  s.Clear();
  EXPECT_FALSE(CheckCompuMethodAgainstPlatformType(2, boolCm, s, T()));
  EXPECT_EQ(s, Bits({4}));
  s.Clear();
  EXPECT_FALSE(CheckDataConstraintAgainstPlatformType(3, m.New(263, "D"), s, T()));
  EXPECT_EQ(s, Bits({4}));

  // Compu methods whose scales differ in their key find no counterpart.
  Element* c1 = CompuMethod(m, "CM", 3);
  Element* c2 = CompuMethod(m, "CM", 3);
  Scale(Content(c1, 1), "0", "0")->Set(P::ScaleKey, 1);
  Scale(Content(c2, 1), "0", "0")->Set(P::ScaleKey, 2);
  s.Clear();
  EXPECT_FALSE(CheckCompuMethodCompatibility(c1, c2, s, T()));
  EXPECT_EQ(s, Bits({145}));

  // A one-sided constraint passes only when it does not limit.
  Element* open = m.New(263, "Open")->Set(P::IntLimitsPresent, true)->Set(P::IntLowerInfinite, true)->Set(
      P::IntUpperInfinite, true);
  s.Clear();
  EXPECT_TRUE(CheckDataConstraintCompatibility(open, nullptr, s, T()));
  open->Set(P::IntUpperInfinite, false);
  EXPECT_FALSE(CheckDataConstraintCompatibility(nullptr, open, s, T()));
  EXPECT_EQ(s, Bits({4}));
}

TEST(Compatibility, Constants) {
  fake::Model m;
  Element* text = Constant(m, "C", 0, "5");
  Element* num = Constant(m, "C", 1, "5");
  DeviationSet s;
  EXPECT_FALSE(CheckConstantCompatibility(text, num, s, T()));
  EXPECT_EQ(s, Bits({75}));
  Element* ref = Constant(m, "C", 4)->Ref(Prop::ReferencedConstant, Constant(m, "C", 1, "5"));
  s.Clear();
  EXPECT_FALSE(CheckConstantCompatibility(ref, num, s, T()));
  EXPECT_EQ(s, Bits({76}));
  Element* a1 = Constant(m, "A", 2);
  ArrayValue(a1, 0, 1, "1");
  Element* a2 = Constant(m, "A", 2);
  ArrayValue(a2, 0, 1, "2");
  s.Clear();
  EXPECT_FALSE(CheckConstantCompatibility(a1, a2, s, T()));
  EXPECT_EQ(s, Bits({79}));
  s.Clear();
  EXPECT_TRUE(CheckModelElementCompatibility(Constant(m, "N", 1, "7"), Constant(m, "M", 1, "7"), s, T()));
  EXPECT_EQ(s, Bits({2}));
}

Element* SenderReceiver(fake::Model& m, const QString& name, std::initializer_list<std::pair<const char*, bool>> elements,
                        Element* type) {
  Element* pi = m.New(70, name)->Packageable()->Set(Prop::InterfaceKind, 1)->Role(os::ISenderReceiverInterfaceRole::kIid);
  for (const auto& [n, queued] : elements) pi->Add(71, n)->Set(Prop::Queued, queued)->Ref(Prop::DataType, type);
  return pi;
}

TEST(Compatibility, PortInterfaces) {
  fake::Model m;
  Element* type = DataType(m, "T", 11);
  Element* a = SenderReceiver(m, "A", {{"x", false}, {"y", false}}, type);
  Element* b = SenderReceiver(m, "B", {{"y", false}, {"x", false}}, type);
  DeviationSet s;
  EXPECT_FALSE(CheckPortInterfaceCompatibility(a, b, s, T()));
  EXPECT_EQ(s, Bits({2}));
  Element* c = SenderReceiver(m, "A", {{"x", true}, {"y", false}}, type);
  s.Clear();
  EXPECT_FALSE(CheckPortInterfaceCompatibility(a, c, s, T()));
  EXPECT_EQ(s, Bits({91}));
  s.Clear();
  EXPECT_TRUE(CheckPortInterfaceCompatibility(a, SenderReceiver(m, "A", {{"y", false}, {"x", false}}, type), s, T()));

  // Operations: one more argument in the second.
  auto cs = [&](int args) {
    Element* pi = m.New(70, "CS")->Packageable()->Set(Prop::InterfaceKind, 2)->Role(os::IClientServerInterfaceRole::kIid);
    Element* op = pi->Add(161, "Op");
    for (int i = 0; i < args; ++i) op->Add(162, QString("a%1").arg(i))->Set(P::ElementKey, i)->Ref(Prop::DataType, type);
    return pi;
  };
  s.Clear();
  EXPECT_FALSE(CheckPortInterfaceCompatibility(cs(1), cs(2), s, T()));
  EXPECT_EQ(s, Bits({91}));

  ComPtr<mr::objsrv::IElement> out;
  DeviationSet scratch;
  EXPECT_EQ(FindMatchingDataElement(a->Children()[0], fake::MakeCollection({}).Get(), T(), &out, scratch), S_OK);
  EXPECT_EQ(out.Get(), nullptr);
}

TEST(Compatibility, OperationsAndModes) {
  fake::Model m;
  Element* e1 = m.New(163, "E")->Set(Prop::ErrorCode, 1);
  Element* e2 = m.New(163, "E")->Set(Prop::ErrorCode, 1);
  Element* e3 = m.New(163, "F")->Set(Prop::ErrorCode, 2);
  Element* op1 = m.New(161, "Op")->Ref(Prop::Uuid, e1);
  Element* op2 = m.New(161, "Op")->Ref(Prop::Uuid, e2)->Ref(Prop::LongName, e3);
  DeviationSet s;
  EXPECT_FALSE(CheckOperationCompatibility(op1, op2, s, T()));
  EXPECT_EQ(s, Bits({109}));
  s.Clear();
  EXPECT_TRUE(CheckApplicationErrorCompatibility(e1, e2, s, T()));
  EXPECT_FALSE(CheckApplicationErrorCompatibility(e1, e3, s, T()));
  EXPECT_EQ(s, Bits({168, 169}));

  Element* g1 = m.New(210, "G");
  Element* g2 = m.New(210, "G");
  g1->Ref(Prop::InitialMode, g1->Add(209, "ON"));
  g2->Ref(Prop::InitialMode, g2->Add(209, "ON"));
  g1->Add(209, "OFF");
  g2->Add(209, "OFF");
  s.Clear();
  EXPECT_TRUE(CheckModeDeclarationGroupCompatibility(g1, g2, s, T()));
  g2->Add(209, "IDLE");
  s.Clear();
  EXPECT_FALSE(CheckModeDeclarationGroupCompatibility(g1, g2, s, T()));
  EXPECT_EQ(s, Bits({134}));
}

}  // namespace
