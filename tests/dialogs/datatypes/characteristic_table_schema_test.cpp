// What the aggregate type sheets read and write beyond the other sheets: the software intended
// resolution, the axis fields and the characteristic table's category and value axis, read
// from files as other tools write them and written back through persistence.
#include "aggregate_fixture.h"
#include "core/bo/model_access.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

class AggregateSchemaTest : public AggregateTest {
 protected:
  // The element a row names: a path, then optionally the n-th child of a kind, or the detail
  // object of a data type (kind 0).
  mr::com::ComPtr<mr::objsrv::IElement> At(const char* path, int childKind, int position) {
    auto e = Find(path);
    if (!e || childKind < 0) return e;
    if (childKind == 0) {
      mr::com::ComPtr<mr::objsrv::IElement> detail;
      bo::GetDetail(e.Get(), &detail);
      return detail;
    }
    return Child(e.Get(), childKind, position);
  }
  QString Value(mr::objsrv::IElement* e, Prop p) {
    if (mr::objsrv::PropertyType(p) == mr::objsrv::PropType::Ref) return RefOf(e, p);
    QVariant v;
    e->GetProperty(p, &v);
    return v.isNull() ? QStringLiteral("<none>") : v.toString();
  }
};

struct Row {
  const char* path;
  int childKind;  // -1 the element itself
  int position;
  Prop prop;
  const char* read;
  QVariant write;
  const char* written;
};

TEST_F(AggregateSchemaTest, NewPropertiesReadWhatFilesHoldAndSurviveASave) {
  const Row rows[] = {
      {"/Types/Arrays/SpeedHistory", -1, 0, Prop::SwIntendedResolution, "0.5", QStringLiteral("0x10"), "0x10"},
      {"/Types/Records/Point", kind::kApplicationRecordElement, 2, Prop::DisplayFormat, "%d", QStringLiteral("%4x"),
       "%4x"},
      {"/Types/Records/Point", kind::kApplicationRecordElement, 1, Prop::SwIntendedResolution, "<none>",
       QStringLiteral("1E-3"), "1E-3"},
      {"/Types/Axes/RpmAxis", kind::kAxis, 1, Prop::AxisCategory, "0", 1, "1"},
      {"/Types/Axes/RpmAxis", kind::kAxis, 1, Prop::CalibrationAccess, "2", 1, "1"},
      {"/Types/Axes/RpmAxis", kind::kAxis, 1, Prop::MaxAxisPoints, "8", 12, "12"},
      {"/Types/Axes/RpmAxis", kind::kAxis, 1, Prop::MinAxisPoints, "2", 3, "3"},
      {"/Types/Tables/FuelMap", kind::kAxis, 1, Prop::SharedAxis, "/Types/Axes/RpmAxis", QVariant(), ""},
      {"/Types/Tables/FuelMap", 0, 1, Prop::TableCategory, "1", 2, "2"},
      {"/Types/Tables/TorqueCurve", 0, 1, Prop::TableCategory, "0", 1, "1"},
      {"/Types/Tables/TorqueCurve", -1, 0, Prop::ValueAxisType, "/Types/Base/Speed", QVariant(), ""},
  };
  for (const Row& r : rows) {
    auto e = At(r.path, r.childKind, r.position);
    ASSERT_TRUE(e) << r.path;
    EXPECT_EQ(Value(e.Get(), r.prop), r.read) << r.path << " " << mr::objsrv::PropertyName(r.prop);
    if (mr::objsrv::PropertyType(r.prop) != mr::objsrv::PropType::Ref) {
      ASSERT_EQ(e->SetProperty(r.prop, r.write), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    }
  }
  // A value axis type of the map, set through its reference.
  ASSERT_EQ(Find("/Types/Tables/FuelMap")->SetReference(Prop::ValueAxisType, Find("/Types/Base/Speed").Get()), S_OK);
  Reopen();
  for (const Row& r : rows) {
    if (mr::objsrv::PropertyType(r.prop) == mr::objsrv::PropType::Ref) continue;
    auto e = At(r.path, r.childKind, r.position);
    ASSERT_TRUE(e) << r.path;
    EXPECT_EQ(Value(e.Get(), r.prop), r.written) << r.path << " " << mr::objsrv::PropertyName(r.prop);
  }
  EXPECT_EQ(RefOf(Find("/Types/Tables/FuelMap").Get(), Prop::ValueAxisType), "/Types/Base/Speed");
  // The map became a cuboid: its data type is still a characteristic table.
  EXPECT_EQ(IntOf(Find("/Types/Tables/FuelMap").Get(), Prop::Category), 21);
}

TEST_F(AggregateSchemaTest, CategoriesTheDialogsDoNotChooseAreKept) {
  // A further axis category and table category read as their index and write back unchanged.
  auto axis = Child(Find("/Types/Axes/RpmAxis").Get(), kind::kAxis, 1);
  ASSERT_EQ(axis->SetProperty(Prop::AxisCategory, 3), S_OK);
  auto table = At("/Types/Tables/TorqueCurve", 0, 1);
  ASSERT_EQ(table->SetProperty(Prop::TableCategory, 5), S_OK);
  Reopen();
  EXPECT_EQ(IntOf(Child(Find("/Types/Axes/RpmAxis").Get(), kind::kAxis, 1).Get(), Prop::AxisCategory), 3);
  EXPECT_EQ(IntOf(At("/Types/Tables/TorqueCurve", 0, 1).Get(), Prop::TableCategory), 5);
}

}  // namespace
