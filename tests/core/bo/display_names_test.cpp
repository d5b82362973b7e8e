// Display names of elements on the real object server: kind names are the server's meta-class
// names, elements sit where the schema puts them.
#include <gtest/gtest.h>

#include "core/bo/element_display_names.h"
#include "server_builders.h"

namespace {

using namespace sb;

QString Show(const El& e, std::uint8_t flags = 0) {
  QString t;
  const HRESULT hr = GetElementDisplayName(e.Get(), flags, &t);
  EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
  return t;
}

struct Names : ::testing::Test {
  TestingModel t;
  El pkg = t.Package("Pkg");
  El ct = t.ComponentType(pkg, "CT", kind::kApplicationComponentKind);
  El run = t.Create(kind::kRunnable, ct, "R");
  El pi = t.Interface(pkg, "I", 1);
  El de = t.DataElement(pi, "D", nullptr);
  El port = t.Port(ct, "P", 1, pi);
};

TEST_F(Names, RunnablesEventsAndAccessPoints) {
  EXPECT_EQ(Show(run), "CT.R");
  El access = t.Create(kind::kDataAccessPoint, run, "Acc", 0);
  t.SetRef(access, Prop::AccessedPort, port);
  t.SetRef(access, Prop::AccessedElement, de);
  EXPECT_EQ(Show(access), "CT.R.Acc");
  El event = t.Create(kind::kDataReceivedEvent, ct, "Ev");
  t.SetRef(event, Prop::Runnable, run);
  t.SetRef(event, Prop::AccessedPort, port);
  t.SetRef(event, Prop::AccessedElement, de);
  EXPECT_EQ(Show(event), "CT.R.Ev");
  // Access points and events always have a name: the server refuses to make one without.
  El unnamed;
  EXPECT_TRUE(FAILED(run->CreateChild(kind::kDataAccessPoint, QString(), 0, &unnamed)));
  EXPECT_TRUE(FAILED(ct->CreateChild(kind::kDataReceivedEvent, QString(), -1, &unnamed)));
  mr::com::ClearErrorInfo();
  // An event that starts no runnable has no text.
  QString text = "keep";
  EXPECT_EQ(GetElementDisplayName(t.Create(kind::kDataReceivedEvent, ct, "Orphan").Get(), 0, &text), E_NOINTERFACE);
  EXPECT_EQ(GetElementDisplayName(nullptr, 0, &text), E_NOINTERFACE);
  // A deleted element's handle answers the server's failure.
  El gone = t.Create(kind::kRunnable, ct, "Gone");
  ASSERT_EQ(gone->Delete(), S_OK);
  EXPECT_TRUE(FAILED(GetElementDisplayName(gone.Get(), 0, &text)));
}

TEST_F(Names, QualifiedAndGenericRules) {
  EXPECT_EQ(Show(port, 1), "/Pkg/CT.P");
  EXPECT_EQ(Show(port, 0), "CT.P");
  // Kinds without a rule of their own: the names of the ancestors, then the element's own name
  // or its kind.
  El area = t.Create(kind::kExclusiveArea, ct, "X");
  EXPECT_EQ(Show(area), "CT.X");
  EXPECT_EQ(Show(area, 1), "/Pkg/CT.X");
  El deep = t.Package("Pkg/Sub/Deeper");
  El maps = t.Create(kind::kDataTypeMappingSet, deep, "Maps");
  El map = Child(maps, kind::kDataTypeMap);
  EXPECT_EQ(Show(map), "Maps.<DataTypeMap>");
  EXPECT_EQ(Show(map, 1), "/Pkg/Sub/Deeper/Maps.<DataTypeMap>");
  // Interfaces show their path where one asks for it, as do the other packageable kinds.
  EXPECT_EQ(Show(pi, 1), "/Pkg/I");
  EXPECT_EQ(Show(t.DataType(deep, "T"), 1), "/Pkg/Sub/Deeper/T");
}

TEST_F(Names, SameShortNamesInOtherPackages) {
  El other = t.Package("Other/Pkg");
  El ct2 = t.ComponentType(other, "CT", kind::kApplicationComponentKind);
  El port2 = t.Port(ct2, "P", 0, pi);
  EXPECT_EQ(Show(port2, 0), Show(port, 0));
  EXPECT_EQ(Show(port2, 1), "/Other/Pkg/CT.P");
  EXPECT_NE(Show(port2, 1), Show(port, 1));
}

TEST_F(Names, DataTypesAndMembers) {
  El rec = t.DataType(pkg, "Rec", 15);
  El el = Child(rec, kind::kApplicationRecordElement, "E");
  EXPECT_EQ(Show(el), "Rec.E");
  EXPECT_EQ(Show(el, 1), "/Pkg/Rec.E");
  EXPECT_EQ(Show(rec, 1), "/Pkg/Rec");
  EXPECT_EQ(Show(Detail(rec)), "Rec");
  El composition = t.ComponentType(pkg, "Comp", kind::kCompositionKind);
  El kindObject;
  ThrowIfFailed(bo::GetComponentKindObject(composition.Get(), &kindObject));
  El protoA = t.Prototype(kindObject, "ProtoA", ct);
  El provider = t.Port(ct, "Out", 0, pi);
  El outer = t.Port(composition, "PortB", 1, pi);
  El connector = t.Connector(composition, "C", provider, protoA, outer, nullptr);
  EXPECT_EQ(Show(connector), "ProtoA.Out -> ???.PortB");
  El sub = t.Package("Pkg/Q");
  El arr = Constant(t, sub, "C", 2);
  ArrayValue(arr, 1, "x");
  ArrayValue(arr, 1, "x");
  El value = ArrayValue(arr, 1, "y");
  EXPECT_EQ(Show(value, 1), "Pkg/Q/C::[2]");
  EXPECT_EQ(Show(value, 0), "C::[2]");
  El axisType = t.DataType(pkg, "MyCurve", 21);
  El axis = Child(axisType, kind::kAxis);
  Set(axis, Prop::AxisIndex, 0);
  EXPECT_EQ(Show(axis), "MyCurve.Axis[0]");
}

}  // namespace
