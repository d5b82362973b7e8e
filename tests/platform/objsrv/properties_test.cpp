// Schema properties read and written through their XML paths.
#include <gtest/gtest.h>

#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

TEST(ObjsrvProperties, RoundTripsPerType) {
  TestingModel t;
  auto p = t.Package("P");
  auto bt = t.Create(kind::kBaseType, p, "bt");
  auto unit = t.Create(kind::kUnit, p, "u");
  auto cm = t.Create(kind::kCompuMethod, p, "cm");
  auto dc = t.Create(kind::kDataConstraint, p, "dc");
  auto sr = t.Interface(p, "If", 1);
  auto dt = t.DataType(p, "T", 12);
  struct Case {
    ComPtr<IElement> e;
    Prop prop;
    QVariant value;
  } cases[] = {
      {bt, Prop::BaseTypeSize, 16},
      {bt, Prop::Encoding, 6},
      {bt, Prop::ByteOrder, 1},
      {bt, Prop::NativeDeclaration, QStringLiteral("unsigned short")},
      {bt, Prop::PlatformSpecific, true},
      {unit, Prop::Factor, 0.25},
      {unit, Prop::DisplayName, QStringLiteral("km/h")},
      {cm, Prop::Category, 1},
      {dc, Prop::PhysLowerLimit, QStringLiteral("-5")},
      {dc, Prop::PhysLowerIncluded, true},
      {dc, Prop::PhysLimitsPresent, true},
      {sr, Prop::IsService, true},
      {sr, Prop::LongName, QStringLiteral("Long name")},
      {dt, Prop::CodeSymbol, QStringLiteral("T_t")},
      {dt, Prop::CalibrationAccess, 2},
  };
  for (auto& c : cases) {
    ASSERT_EQ(c.e->SetProperty(c.prop, c.value), S_OK) << PropertyName(c.prop);
    QVariant back;
    ASSERT_EQ(c.e->GetProperty(c.prop, &back), S_OK) << PropertyName(c.prop);
    EXPECT_EQ(back, c.value) << PropertyName(c.prop);
  }
  // Out of range and unknown properties are refused.
  EXPECT_EQ(bt->SetProperty(Prop::Encoding, 16), E_INVALIDARG);
  EXPECT_EQ(bt->SetProperty(Prop::DataType, QStringLiteral("x")), E_INVALIDARG);
  QVariant v;
  EXPECT_EQ(bt->GetProperty(Prop::Period, &v), E_INVALIDARG);
  // Absent values: S_FALSE, or the default.
  EXPECT_EQ(unit->GetProperty(Prop::Offset, &v), S_FALSE);
  EXPECT_FALSE(v.isValid());
  // Removing a value.
  ASSERT_EQ(bt->SetProperty(Prop::NativeDeclaration, QVariant()), S_OK);
  EXPECT_EQ(bt->GetProperty(Prop::NativeDeclaration, &v), S_FALSE);
}

TEST(ObjsrvProperties, CompuScalesAndValueElements) {
  TestingModel t;
  auto p = t.Package("P");
  auto cm = t.Create(kind::kCompuMethod, p, "cm");
  auto content = t.Create(kind::kCompuContent, cm, "", 1);
  QVariant v;
  content->GetProperty(Prop::ContentDirection, &v);
  EXPECT_EQ(v.toInt(), 1);
  auto s1 = t.Create(kind::kCompuScale, content, "");
  auto s2 = t.Create(kind::kCompuScale, content, "");
  s2->GetProperty(Prop::ScaleKey, &v);
  EXPECT_EQ(v.toInt(), 1);
  s1->GetProperty(Prop::Factor, &v);
  EXPECT_EQ(v.toDouble(), 1.0);  // default when absent
  ASSERT_EQ(s1->SetProperty(Prop::Factor, 2.5), S_OK);
  s1->GetProperty(Prop::Factor, &v);
  EXPECT_EQ(v.toDouble(), 2.5);
  s1->GetProperty(Prop::Offset, &v);
  EXPECT_EQ(v.toDouble(), 0.0);
  auto label = s1.As<ILabel>();
  ASSERT_TRUE(label);
  label->SetLabel(QStringLiteral("low"));
  s1->GetProperty(Prop::Label, &v);
  EXPECT_EQ(v.toString(), QStringLiteral("low"));

  auto c = t.Create(kind::kConstant, p, "K");
  auto e0 = t.Create(kind::kArrayElementValue, c, "");
  auto e1 = t.Create(kind::kArrayElementValue, c, "");
  auto e00 = t.Create(kind::kArrayElementValue, c, "", 0);  // inserted first
  e0->GetProperty(Prop::ArrayIndex, &v);
  EXPECT_EQ(v.toInt(), 1);
  e00->GetProperty(Prop::ArrayIndex, &v);
  EXPECT_EQ(v.toInt(), 0);
  c->GetProperty(Prop::ConstantKind, &v);
  EXPECT_EQ(v.toInt(), 2);
  e1->SetProperty(Prop::ValueText, QStringLiteral("42"));
  e1->GetProperty(Prop::ValueText, &v);
  EXPECT_EQ(v.toString(), QStringLiteral("42"));
  EXPECT_TRUE(e1.As<IValueSpecification>());
  ASSERT_EQ(e0->Delete(), S_OK);
  e1->GetProperty(Prop::ArrayIndex, &v);
  EXPECT_EQ(v.toInt(), 1);
}

TEST(ObjsrvProperties, ObservedFilesOfEcuProjects) {
  TestingModel t;
  auto p = t.Package("P");
  auto ecu = t.Create(kind::kEcuProject, p, "Ecu");
  auto f = t.Create(kind::kObservedFile, ecu, "");
  ASSERT_EQ(f->SetProperty(Prop::FileName, QStringLiteral("svc/a.arxml")), S_OK);
  ASSERT_EQ(f->SetProperty(Prop::TimeStamp, QStringLiteral("2026-12-16_10:00:00")), S_OK);
  ComPtr<ICollection> files;
  ecu->GetChildrenOfKind(kind::kObservedFile, &files);
  int n = 0;
  files->GetCount(&n);
  ASSERT_EQ(n, 1);
  QVariant v;
  f->GetProperty(Prop::FileName, &v);
  EXPECT_EQ(v.toString(), QStringLiteral("svc/a.arxml"));
  f->GetProperty(Prop::TimeStamp, &v);
  EXPECT_EQ(v.toString(), QStringLiteral("2026-12-16_10:00:00"));
  ecu->SetProperty(Prop::ProjectAssistantFile, QStringLiteral("x.mpa"));
  ecu->GetProperty(Prop::ProjectAssistantFile, &v);
  EXPECT_EQ(v.toString(), QStringLiteral("x.mpa"));
}

}  // namespace

namespace {

TEST(ObjsrvProperties, TypeMapsOfMappingSets) {
  TestingModel t;
  auto p = t.Package("P");
  auto app = t.DataType(p, "A", 11);
  auto impl = t.DataType(p, "I", 12);
  auto set = t.Create(kind::kDataTypeMappingSet, p, "Maps");
  auto map = t.Create(kind::kDataTypeMap, set, "");
  t.SetRef(map, Prop::MappedApplicationType, app);
  t.SetRef(map, Prop::MappedImplementationType, impl);
  ComPtr<ICollection> maps;
  set->GetChildrenOfKind(kind::kDataTypeMap, &maps);
  int n = 0;
  maps->GetCount(&n);
  EXPECT_EQ(n, 1);
  ComPtr<IElement> target;
  ASSERT_EQ(map->GetReference(Prop::MappedImplementationType, &target), S_OK);
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(impl.Get()));
  ComPtr<ICollection> referrers;
  app->GetReferrersOfKind(kind::kDataTypeMap, &referrers);
  referrers->GetCount(&n);
  EXPECT_EQ(n, 1);
}

}  // namespace

namespace {

TEST(ObjsrvProperties, ComSpecsAccessPointsAndArrayElements) {
  TestingModel t;
  auto p = t.Package("P");
  auto sr = t.Interface(p, "If", 1);
  auto u8 = t.DataType(p, "u8");
  auto de = t.DataElement(sr, "D", u8);
  auto init = t.Create(kind::kConstant, p, "Init");
  auto swc = t.ComponentType(p, "Swc");
  auto port = t.Port(swc, "In", 1, sr);
  auto cs = t.Create(kind::kSenderReceiverComSpec, port, "", 1);
  t.SetRef(cs, Prop::AccessedElement, de);
  t.SetRef(cs, Prop::InitValue, init);
  ComPtr<IElement> target;
  ASSERT_EQ(cs->GetReference(Prop::InitValue, &target), S_OK);
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(init.Get()));
  EXPECT_TRUE(cs.As<ISenderReceiverComSpec>());
  ComPtr<IElement> parent;
  cs->GetParent(&parent);
  EXPECT_EQ(KeyOf(parent.Get()), KeyOf(port.Get()));

  auto run = t.Create(kind::kRunnable, swc, "Run");
  auto ap = t.Create(kind::kDataAccessPoint, run, "Read", 0);
  auto wp = t.Create(kind::kDataAccessPoint, run, "Write", 1);
  QVariant v;
  ap->GetProperty(Prop::AccessKind, &v);
  EXPECT_EQ(v.toInt(), 2);  // implicit read and write are one access kind
  wp->GetProperty(Prop::AccessKind, &v);
  EXPECT_EQ(v.toInt(), 2);

}

}  // namespace
