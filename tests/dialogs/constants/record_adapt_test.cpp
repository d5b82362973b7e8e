// Adapting a record constant to a record data type on the real object server: the elements
// follow the type's members (numbers, texts, arrays of the type's size, records inside, an
// implementation structure with type references), the user is asked first, a type that holds
// itself is refused, and the adapted record is stored.
#include <QTableWidget>

#include "aggregate_fixture.h"
#include "compu_fixture.h"
#include "constant_fixture.h"
#include "dialogs/constants/record_constant_sheet.h"
#include "dialogs/framework/select_dialog.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kRecordElementValue;
using Rec = VRecordConstant4DlgData;

namespace {

QStringList ColumnRecordAdapt(QTableWidget* grid, int column) {
  QStringList texts;
  for (int row = 0; grid && row < grid->rowCount(); ++row) texts << grid->item(row, column)->text();
  return texts;
}

class RecordAdaptTest : public ConstantConfigs<AggregateTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("units.arxml"), QStringLiteral("array_record_values.arxml"), QStringLiteral("record_types.arxml")};
  }
  // The record's elements: "label=kind:value", nested values in braces.
  static QString Structure(const Rec& record) {
    QStringList parts;
    for (VRecordElementConstant4DlgData* e : record.Elements())
      parts << e->GetName() + "=" + QString::number(e->GetValueKind()) + ":" + e->GetValueText(200);
    return parts.join("|");
  }
};

TEST_F(RecordAdaptTest, TheElementsFollowTheMembersOfTheType) {
  const struct {
    const char* type;
    const char* structure;
  } cases[] = {
      {"/Types/Wheel", "Speed=1:0|Samples=2:{0,0,0}|Name=0:|Place=3:{0,}"},
      {"/Types/EngineState", "rpm=1:0|temps=2:{0,0}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Rec wheel(ConfigOf("/Chassis/Constants/WheelInit"));
    ASSERT_TRUE(wheel.Load());
    ASSERT_TRUE(wheel.AdaptToRecordType(Find(c.type).Get()));
    EXPECT_EQ(Structure(wheel), c.structure);
  }
  Rec wheel(ConfigOf("/Chassis/Constants/WheelInit"));
  ASSERT_TRUE(wheel.Load());
  ASSERT_TRUE(wheel.AdaptToRecordType(Find("/Types/Wheel").Get()));
  QStringList labels;
  for (const auto& leaf : wheel.GetLeafList())
    labels << static_cast<VCompositeElementDlgData*>(leaf.Get())->BuildContextText();
  EXPECT_EQ(labels.join(","), "Speed,Samples.[0],Samples.[1],Samples.[2],Name,Place.Axle,Place.Side");
  // Stored, the record holds the new fields in the type's order.
  ASSERT_TRUE(StoreInChangeSet(&wheel));
  QStringList fields;
  for (const ComPtr<IElement>& e : CompositeEntries(Find("/Chassis/Constants/WheelInit").Get(), kRecordElementValue))
    fields << TextOf(e.Get(), Prop::Label) + ":" + TextOf(e.Get(), Prop::ConstantKind);
  EXPECT_EQ(fields.join(","), "Speed:1,Samples:2,Name:0,Place:3");
  // A type that holds itself leaves the record without elements.
  EXPECT_FALSE(wheel.AdaptToRecordType(Find("/Types/Chain").Get()));
  EXPECT_TRUE(wheel.Elements().empty());
  EXPECT_FALSE(wheel.AdaptToRecordType(Find("/Types/Speed").Get()));
}

TEST_F(RecordAdaptTest, TheAdaptButtonAsksAndRebuildsTheGrid) {
  QStringList seen;
  AnsweringBoxes answering;
  answering.answers = {IDNO, IDYES, IDYES};
  SetMessageBoxRunner(&answering);
  picks = {"Wheel", "Wheel", "Chain"};
  Play({[&](QDialog* d) {
    auto* grid = d->findChild<QTableWidget*>(QString::number(Rec::kValuesList));
    seen << ColumnRecordAdapt(grid, 0).join(",");
    Click(d, Rec::kAdaptButton);  // No: nothing changes
    seen << ColumnRecordAdapt(grid, 0).join(",") + " " + EditOf(d, Rec::kAdaptedTypeEdit)->text();
    seen << offered.join(",");
    Click(d, Rec::kAdaptButton);
    seen << ColumnRecordAdapt(grid, 0).join(",") + " " + EditOf(d, Rec::kAdaptedTypeEdit)->text();
    seen << preselected.join(",");
    Click(d, Rec::kAdaptButton);
    seen << QString::number(grid->rowCount());
    Click(d, kIdCancel);
  }});
  VRecordConstant4PropSheet sheet(ConfigOf("/Chassis/Constants/WheelInit"));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  SetMessageBoxRunner(&boxes);
  ASSERT_EQ(answering.texts.size(), 4);
  EXPECT_TRUE(answering.texts[0].startsWith("The constant will be adapted to the structure of the data type <Wheel>."))
      << answering.texts[0].toStdString();
  EXPECT_TRUE(answering.texts[3].startsWith("Cannot adapt record <Chain> because it contains cyclic data type"))
      << answering.texts[3].toStdString();
  EXPECT_EQ(seen.join("|"),
            "Supply,History.[0],History.[1],Position|"
            "Supply,History.[0],History.[1],Position Adapted Type: Wheel|"
            "<None>,Chain,EngineState,Position,Wheel|"
            "Speed,Samples.[0],Samples.[1],Samples.[2],Name,Place.Axle,Place.Side Adapted Type: Wheel|"
            "Wheel|0");
  // Cancel: the model keeps the record it had.
  QStringList fields;
  for (const ComPtr<IElement>& e : CompositeEntries(Find("/Chassis/Constants/WheelInit").Get(), kRecordElementValue))
    fields << TextOf(e.Get(), Prop::Label);
  EXPECT_EQ(fields.join(","), "Supply,History,Position");
}

}  // namespace
