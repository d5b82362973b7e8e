// The reference rows of the axis and the characteristic table on the real object server: each
// row's edit and its three buttons (select, create, properties) and the ids on either side of
// them. The edit is read-only, the properties button too while the row has no reference; each of
// the four has a tool tip, the edit's naming the reference or "<None>"; the ids around a row
// belong to no row.
#include "aggregate_fixture.h"
#include "dialogs/datatypes/axis_type.h"
#include "dialogs/datatypes/characteristic_table.h"

namespace {

using ReferenceRowsTest = AggregateTest;

struct RowCase {
  int edit;
  bool referenced;
};

void ExpectRows(const VDialogData& data, std::initializer_list<RowCase> rows, const char* what) {
  for (const RowCase& r : rows) {
    for (int outside : {r.edit - 1, r.edit + 4}) {
      EXPECT_TRUE(data.GetToolTipText(0, outside).isEmpty()) << what << " " << outside;
      EXPECT_FALSE(data.IsControlReadOnly(0, outside)) << what << " " << outside;
    }
    for (int offset = 0; offset <= 3; ++offset)
      EXPECT_FALSE(data.GetToolTipText(0, r.edit + offset).isEmpty()) << what << " " << r.edit << "+" << offset;
    EXPECT_EQ(data.GetToolTipText(0, r.edit).contains(QStringLiteral("<None>")), !r.referenced) << what << " " << r.edit;
    EXPECT_TRUE(data.IsControlReadOnly(0, r.edit)) << what << " " << r.edit;
    EXPECT_FALSE(data.IsControlReadOnly(0, r.edit + 1)) << what << " " << r.edit;
    EXPECT_FALSE(data.IsControlReadOnly(0, r.edit + 2)) << what << " " << r.edit;
    EXPECT_EQ(data.IsControlReadOnly(0, r.edit + 3), !r.referenced) << what << " " << r.edit;
  }
}

TEST_F(ReferenceRowsTest, AxisRowsLockTheirEditsAndEmptyProperties) {
  auto* config = new VAxisAppDlgConfig;
  config->SetObject(Item("/Types/Axes/RpmAxis"));
  VAxisAppDlgData axis{VSmartPtr<VDialogConfig>(config)};
  ASSERT_TRUE(axis.Load());
  using D = VAxisAppDlgData;
  ExpectRows(axis,
             {{D::kInputTypeEdit, true}, {D::kCompuMethodEdit, true}, {D::kDataConstraintEdit, false}, {D::kUnitEdit, true}},
             "axis");
}

TEST_F(ReferenceRowsTest, TableRowsLockTheirEditsAndEmptyProperties) {
  VCharacteristicTableAppDlgData table(TypeConfig("/Types/Tables/TorqueCurve"));
  ASSERT_TRUE(table.Load());
  using D = VCharacteristicTableAppDlgData;
  ExpectRows(table,
             {{D::kValueTypeEdit, true}, {D::kCompuMethodEdit, false}, {D::kDataConstraintEdit, false}, {D::kUnitEdit, true}},
             "table");
}

}  // namespace
