#include <gtest/gtest.h>

#include "core/bo/element_display_names.h"
#include "model_builders.h"

namespace {

using namespace build;

QString Show(fake::Element* e, std::uint8_t flags = 0) {
  QString t;
  GetElementDisplayName(e, flags, &t);
  return t;
}

struct Names : ::testing::Test {
  fake::Model m;
  Element* pkg = m.Package("Pkg");
  Element* ct = pkg->Add(72, "CT")->Packageable();
  Element* run = ct->Add(39, "R");
  Element* pi = pkg->Add(70, "I")->Packageable();
  Element* de = pi->Add(71, "D");
  Element* port = ct->Add(78, "P");
  Names() {
    m.kindNames[146] = "A";
    m.kindNames[78] = "B";
    m.kindNames[71] = "C";
    m.kindNames[46] = "Ev";
  }
};

TEST_F(Names, RunnablesEventsAndAccessPoints) {
  EXPECT_EQ(Show(run), "CT.R");
  Element* access = run->Add(146)->Ref(Prop::AccessedPort, port)->Ref(Prop::AccessedElement, de);
  EXPECT_EQ(Show(access), "CT.R.<A[B=CT.P,C=I.D]>");
  Element* named = run->Add(146, "Acc");
  EXPECT_EQ(Show(named), "CT.R.Acc");
  Element* event = ct->Add(46)->Ref(Prop::Runnable, run)->Ref(Prop::AccessedPort, port)->Ref(Prop::AccessedElement, de);
  EXPECT_EQ(Show(event), "CT.R<Ev[B=CT.P,C=I.D]>");
  Element* onlyPort = ct->Add(46)->Ref(Prop::Runnable, run)->Ref(Prop::AccessedPort, port);
  EXPECT_EQ(Show(onlyPort), "CT.R<Ev[B=CT.P]>");
  QString t = "keep";
  EXPECT_EQ(GetElementDisplayName(ct->Add(46, "Orphan"), 0, &t), E_NOINTERFACE);
  EXPECT_EQ(GetElementDisplayName(nullptr, 0, &t), E_NOINTERFACE);
}

TEST_F(Names, QualifiedAndGenericRules) {
  EXPECT_EQ(Show(port, 1), "/Pkg/CT.P");
  EXPECT_EQ(Show(port, 0), "CT.P");
  Element* x = ct->Add(999, "X");
  Element* y = x->Add(999, "Y");
  EXPECT_EQ(Show(y), "CT.X.Y");
  m.kindNames[999] = "K";
  EXPECT_EQ(Show(x->Add(999)), "CT.X.<K>");
  EXPECT_EQ(Show(y, 1), "/Pkg/CT.X.Y");
  // A kind that needs the prefix but is not packageable: strict rules fail, lenient ones do not.
  Element* loose = m.New(62, "Loose");
  QString t;
  EXPECT_EQ(GetElementDisplayName(loose, 1, &t), E_NOINTERFACE);
  EXPECT_EQ(t, "");
  Element* looseIf = m.New(70, "LooseIf");
  EXPECT_EQ(Show(looseIf, 1), "LooseIf");
  // A listed kind without its interface is not shown.
  Element* noRole = ct->Add(78, "Q")->NoRole(os::IPortPrototype::kIid);
  EXPECT_EQ(GetElementDisplayName(noRole, 0, &t), E_NOINTERFACE);
}

TEST_F(Names, DataTypesAndMembers) {
  Element* rec = DataType(m, "Rec", 15, pkg);
  Element* el = Member(rec, "E", nullptr, 0);
  EXPECT_EQ(Show(el), "Rec.E");
  EXPECT_EQ(Show(el, 1), "/Pkg/Rec.E");
  EXPECT_EQ(Show(rec, 1), "/Pkg/Rec");
  EXPECT_EQ(Show(Detail(rec)), "Rec");
  Element* connector = ct->Add(104, "C")->Ref(Prop::FirstPort, port)->Ref(Prop::FirstComponent, ct->Add(103, "ProtoA"))->Ref(
      Prop::SecondPort, ct->Add(78, "PortB"));
  EXPECT_EQ(Show(connector), "ProtoA.P -> ???.PortB");
  // A value whose constant lies in no package has no path: no display name.
  QString t;
  EXPECT_EQ(GetElementDisplayName(ArrayValue(Constant(m, "Loose", 2), 0, 1, "x"), 0, &t), E_INVALIDARG);
  Element* sub = m.Package("Q", pkg);
  Element* arr2 = sub->Add(63, "C")->Packageable()->Role(os::IValueSpecification::kIid)->Set(P::ConstantKind, 2);
  Element* value = ArrayValue(arr2, 2, 1, "y");
  EXPECT_EQ(Show(value, 1), "Pkg/Q/C::[2]");
  EXPECT_EQ(Show(value, 0), "C::[2]");
  Element* axisType = DataType(m, "MyCurve", 20, pkg);
  EXPECT_EQ(Show(Detail(axisType)->Add(326)->Set(P::AxisIndex, 0)), "MyCurve.Axis[0]");
}

}  // namespace

namespace {

// An NV data mapping shows its descriptor and the element it maps; without a mapped element an
// index says which element of the descriptor's first block it stands for.
TEST_F(Names, NvDataMappingsOfADescriptor) {
  m.kindNames[275] = "M";
  Element* desc = ct->Add(273, "Desc");
  Element* ram = desc->Add(999, "Ram")->Ref(Prop::DataType, de);
  desc->Ref(bo::P::NvFirstBlock, ram);
  const struct {
    Element* first;
    int index;
    const char* text;
  } cases[] = {
      {de, -1, "CT.Desc.<M[C=I.D]>"},
      {de, 3, "CT.Desc.<M[C=I.D]>"},  // a mapped element wins over the index
      {nullptr, 2, "CT.Desc.<M[C=I.D]>[2]"},
      {nullptr, 0, "CT.Desc.<M[C=I.D]>[0]"},
      {nullptr, -1, "CT.Desc."},
  };
  for (const auto& c : cases) {
    Element* mapping = desc->Add(275)->Set(bo::P::NvMappingIndex, c.index);
    if (c.first) mapping->Ref(Prop::AccessedElement, c.first);
    EXPECT_EQ(Show(mapping), c.text) << c.index;
  }
  // Outside a descriptor there is no text.
  QString t;
  EXPECT_EQ(GetElementDisplayName(ct->Add(275), 0, &t), E_POINTER);
}

}  // namespace
