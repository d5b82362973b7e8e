// The array and record constants on the real object server: their dialog data loaded from files
// as other tools write them (records holding arrays, arrays of records, application values,
// references, empty containers), stored back into the same entries, their sheets stand-alone
// and embedded, validation, Cancel, and the invalid-value button of the data type pages.
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include "constant_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/constants/record_constant_sheet.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/registry/element_sheets.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kArrayElementValue;
using mr::objsrv::kind::kConstant;
using mr::objsrv::kind::kRecordElementValue;
using Arr = VArrayConstant4DlgData;
using Rec = VRecordConstant4DlgData;
using Elem = VRecordElementConstant4DlgData;

namespace {

// The values grid of the array or record constant, by control id.
QTableWidget* GridOf(QWidget* d) {
  // Controls carry their numeric id as object name, so the search goes by the id's decimal text.
  // The array's id is tried first, then the record's, which lets one script helper serve both
  // kinds of sheet.
  for (int id : {Arr::kValuesList, Rec::kValuesList})
    if (auto* grid = d->findChild<QTableWidget*>(QString::number(id))) return grid;
  return nullptr;
}

// The record's elements list.
VSelectionNotifyListCtrl* ElementsListOfComposite(QWidget* d) {
  // Null means the dialog has no elements list. The elements page test relies on that to tell a
  // nested array sheet from the record sheet.
  return d->findChild<VSelectionNotifyListCtrl*>(QString::number(Rec::kElementsList));
}

// The "Index" and "Label" columns of the record's elements list: "0,1 A,B".
QString ElementsRowsOfComposite(QWidget* d) {
  // The list may be null; the loop condition then fails at once and the result is a single space,
  // not a crash.
  VSelectionNotifyListCtrl* list = ElementsListOfComposite(d);
  QStringList index, label;
  for (int row = 0; list && row < list->GetItemCount(); ++row) {
    index << list->GetItemText(row, 0);
    label << list->GetItemText(row, 1);
  }
  return index.join(",") + " " + label.join(",");
}

// Cell texts of one column from top to bottom. A null grid gives an empty list, but in an existing
// grid each row must have an item in that column, because the item is dereferenced unchecked.
QStringList Column(QTableWidget* grid, int column) {
  QStringList texts;
  for (int row = 0; grid && row < grid->rowCount(); ++row) texts << grid->item(row, column)->text();
  return texts;
}

// Leaves are the single values at the bottom of the nesting, so an array inside a record adds one
// label per value, such as History.[0] and History.[1], and none for itself.
QStringList Labels(const VStructuredConstantDlgData& constant) {
  QStringList labels;
  for (const auto& leaf : constant.GetLeafList())
    if (auto* element = dynamic_cast<VCompositeElementDlgData*>(leaf.Get())) labels << element->BuildContextText();
  return labels;
}

// The entries of a value in the model: "kind:value" or "kind:label=value".
QStringList Entries(IElement* value, int entryKind) {
  // Reads one level only. A labelled number gives "1:Low=10", an unlabelled one "1:25", and a
  // nested array "2:History=" with nothing after the sign; its own values need another call on
  // that entry.
  QStringList texts;
  for (const ComPtr<IElement>& e : CompositeEntries(value, entryKind)) {
    const QString label = TextOf(e.Get(), Prop::Label);
    texts << TextOf(e.Get(), Prop::ConstantKind) + ":" + (label.isEmpty() ? QString() : label + "=") +
                 TextOf(e.Get(), Prop::ValueText);
  }
  return texts;
}

void SaveGrab(QWidget* d, const char* name) {
  // Pictures are written only when the environment variable names a folder. Without it the text is
  // empty and the call does nothing, so ordinary runs leave no files behind.
  const QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
  if (!folder.isEmpty()) d->grab().save(folder + "/" + name + ".png");
}

// Each test works on the constants loaded from the two fixture files. Expected texts below refer
// to their contents, for example Limits with 10, 20 and 30, where the first value is labelled Low.
class CompositeConstantTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("units.arxml"), QStringLiteral("array_record_values.arxml")};
  }
  // The configuration holds a package but no object, which is how a sheet is told to make a new
  // constant. The tests look for the result under /Chassis/New.
  VSmartPtr<VConstantDlgConfig> NewConfig() {
    VSmartPtr<VConstantDlgConfig> c(new VConstantDlgConfig);
    c->SetPackage(Item("/Chassis/New"));
    return c;
  }
  // Stores inside a change set of its own. If the set cannot be opened there is nothing to undo;
  // if the store or the commit fails, the set is reverted, so a failed store does not leave an
  // open set for the next call.
  bool StoreInSet(VDialogData* data) {
    if (t.Root()->BeginChangeSet() != S_OK) return false;
    if (data->Store(true) && t.Root()->CommitChangeSet() == S_OK) return true;
    t.Root()->RevertChangeSet();
    return false;
  }
};

// Checks each constant in three views: the whole value as text, the labels of its leaves and the
// kind of each leaf. Axle shows the order: two records of two fields give four leaves, with the
// fields of record 0 before those of record 1.
TEST_F(CompositeConstantTest, NestedValuesLoadFromTheFile) {
  struct Case {
    const char* path;
    int kind;
    const char* text;
    const char* leaves;
    const char* types;
  } cases[] = {
      {"/Chassis/Constants/WheelInit", ConstantKind::kRecord, "{12.5,{1,2},Front}",
       "Supply|History.[0]|History.[1]|Position", "Application Value (Value)|Numeric|Numeric|Textual"},
      {"/Chassis/Constants/Axle", ConstantKind::kArray, "{{0,Free},{0.25,Locked}}",
       "[0].Slip|[0].State|[1].Slip|[1].State", "Numeric|Application Value (String)|Numeric|Application Value (String)"},
      {"/Chassis/Constants/Limits", ConstantKind::kArray, "{10,20,30}", "[0]|[1]|[2]", "Numeric|Numeric|Numeric"},
      {"/Chassis/Constants/Nothing", ConstantKind::kArray, "{}", "", ""},
      {"/Chassis/Constants/Refs", ConstantKind::kArray, "{Base,<None>}", "[0]|[1]", "Reference|Reference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VSmartPtr<VDialogData> d = MakeConstantDlgData(c.kind, ConfigOf(c.path));
    ASSERT_TRUE(d->Load());
    auto* constant = dynamic_cast<VStructuredConstantDlgData*>(d.Get());
    ASSERT_TRUE(constant);
    // The last section of the path is the short name, so the expected name needs no column in the
    // table.
    EXPECT_EQ(d->GetName(), QString(c.path).section('/', -1));
    // The argument limits the length of the text. 200 is ample for these values, while the limit
    // of 5 used further down cuts the record after its first value.
    EXPECT_EQ(constant->GetValueText(200), c.text);
    EXPECT_EQ(Labels(*constant).join("|"), c.leaves);
    QStringList types;
    for (const auto& leaf : constant->GetLeafList())
      types << static_cast<VCompositeElementDlgData*>(leaf.Get())->GetValueKindText();
    EXPECT_EQ(types.join("|"), c.types);
  }
  // An empty array has no first value to take an element kind from, hence -1 as its kind and a
  // read-only type combo.
  Arr nothing(ConfigOf("/Chassis/Constants/Nothing"));
  ASSERT_TRUE(nothing.Load());
  EXPECT_EQ(nothing.GetNumberOfValues(), "0");
  EXPECT_EQ(nothing.GetElementKind(), -1);
  EXPECT_TRUE(nothing.IsControlReadOnly(0, Arr::kElementTypeCombo));
  // The application value keeps its unit; the long text is cut.
  Rec wheel(ConfigOf("/Chassis/Constants/WheelInit"));
  ASSERT_TRUE(wheel.Load());
  auto* supply = dynamic_cast<VApplicationConstantDlgData*>(wheel.Elements()[0]->GetValue().Get());
  ASSERT_TRUE(supply);
  ASSERT_TRUE(supply->GetUnit());
  EXPECT_EQ(supply->GetUnit()->GetName(), "Volt");
  EXPECT_EQ(wheel.GetValueText(5), "{12.5,...}");
}

TEST_F(CompositeConstantTest, StoreReusesTheEntriesInOrderAndKeepsWhatItDoesNotEdit) {
  // Going from three values to two drops the 30, and the 20 becomes 25. The label Low is never
  // touched here, so finding it in the stored entry shows that the entry was reused and not
  // rebuilt.
  Arr limits(ConfigOf("/Chassis/Constants/Limits"));
  ASSERT_TRUE(limits.Load());
  limits.SetNumberOfValues("2");
  static_cast<VValueTextConstantDlgData*>(limits.Elements()[1]->GetValue().Get())->SetValueText("25");
  ASSERT_TRUE(StoreInSet(&limits));
  ComPtr<IElement> model = Find("/Chassis/Constants/Limits");
  EXPECT_EQ(Entries(model.Get(), kArrayElementValue).join("|"), "1:Low=10|1:25");
  // The same data object is stored a second time, now growing from two values to four. Both added
  // values are 10 like the first one, but its label is not copied.
  limits.SetNumberOfValues("4");
  ASSERT_TRUE(StoreInSet(&limits));
  // New values copy the first one, as every element of an array starts from its element type.
  EXPECT_EQ(Entries(model.Get(), kArrayElementValue).join("|"), "1:Low=10|1:25|1:10|1:10");

  // A record: an element goes, two change places, a kind changes, a nested array grows.
  Rec wheel(ConfigOf("/Chassis/Constants/WheelInit"));
  ASSERT_TRUE(wheel.Load());
  // This is a copy of the list taken before the edits, so its indexes keep their meaning: 0 is
  // Supply, 1 is History and 2 is Position, even after one element is removed and another is
  // moved.
  auto elements = wheel.Elements();
  wheel.RemoveElement(elements[2]);  // Position
  // With Position gone, moving History up by one puts it before Supply. The stored record
  // therefore starts with the array.
  ASSERT_TRUE(wheel.MoveElement(elements[1], -1));
  auto* history = dynamic_cast<Arr*>(elements[1]->GetValue().Get());
  ASSERT_TRUE(history);
  history->SetNumberOfValues("3");
  ASSERT_TRUE(StoreInSet(&wheel));
  ComPtr<IElement> record = Find("/Chassis/Constants/WheelInit");
  EXPECT_EQ(Entries(record.Get(), kRecordElementValue).join("|"), "2:History=|5:Supply=12.5");
  // Fields are read in their new order: index 0 is History, whose third value repeats its first,
  // giving 1, 2, 1. Index 1 is Supply, which must still refer to its unit after the move.
  const auto fields = CompositeEntries(record.Get(), kRecordElementValue);
  EXPECT_EQ(Entries(fields[0].Get(), kArrayElementValue).join("|"), "1:1|1:2|1:1");
  ComPtr<IElement> unit;
  ASSERT_EQ(fields[1]->GetReference(Prop::Unit, &unit), S_OK);
  EXPECT_EQ(mr::objsrv::PathOf(unit.Get()), "/Shared/Units/Volt");
  // Loaded again, the record is what was stored.
  Rec again(ConfigOf("/Chassis/Constants/WheelInit"));
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetValueText(200), "{{1,2,1},12.5}");
}

TEST_F(CompositeConstantTest, ANewArrayIsTypedIntoItsSheetAndCreated) {
  ResetEvents();
  QStringList seen;
  // The script has to be set before DoModal, which does not return until the dialog closes. What
  // it sees goes into a list that is compared afterwards, so one text shows the whole sequence of
  // states.
  Script([&](QDialog* d) {
    seen << Column(GridOf(d), 0).join(",") + " " + Column(GridOf(d), 1).join(",");
    Type(d, Arr::kNameEdit, "Gains");
    Retype(d, Arr::kCountEdit, "3");
    // Qt sends this signal when Return is pressed or the edit loses focus. The script raises it
    // itself so that the new count is taken over before the grid is read.
    emit EditOf(d, Arr::kCountEdit)->editingFinished();
    QTableWidget* grid = GridOf(d);
    seen << Column(grid, 0).join(",") + " " + Column(grid, 1).join(",");
    // One typed value goes to every selected row of the kind; a text that is no number changes none.
    grid->selectRow(1);
    // Adds row 2 to the selection without clearing row 1. Both rows must be selected when the text
    // is set, or only one of them would get the 2.5.
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->item(1, VConstantValuesGrid::kValueColumn)->setText("2.5");
    // Lets queued events run before the grid is read, and the grid is then looked up afresh
    // instead of through the earlier pointer.
    QApplication::processEvents();
    seen << Column(GridOf(d), 1).join(",");
    GridOf(d)->item(0, VConstantValuesGrid::kValueColumn)->setText("fast");
    QApplication::processEvents();
    seen << Column(GridOf(d), 1).join(",");
    SaveGrab(d, "array_constant_sheet");
    Click(d, kIdOk);
  });
  VArrayConstant4PropSheet sheet(NewConfig());
  EXPECT_EQ(sheet.GetPageCount(), 3);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(seen.join("|"), "[0] 0|[0],[1],[2] 0,0,0|0,2.5,2.5|0,2.5,2.5");
  // The constant is looked up only after OK. Kind 2 is the array, and its entries carry no labels:
  // 0, 2.5 and 2.5.
  ComPtr<IElement> gains = Find("/Chassis/New/Gains");
  ASSERT_TRUE(gains);
  EXPECT_EQ(TextOf(gains.Get(), Prop::ConstantKind), "2");
  EXPECT_EQ(Entries(gains.Get(), kArrayElementValue).join("|"), "1:0|1:2.5|1:2.5");
  EXPECT_TRUE(events->lines.contains("created /Chassis/New/Gains"));
}

TEST_F(CompositeConstantTest, TheCountOutsideItsRangeIsRefusedAndCancelLeavesTheModel) {
  ResetEvents();
  QStringList seen;
  Script([&](QDialog* d) {
    // The first two counts are refused: each shows a message and the edit returns to 3 with three
    // rows. The last one is accepted and leaves one row, so Cancel has a real edit to discard.
    for (const char* count : {"32769", "-1", "1"}) {
      Retype(d, Arr::kCountEdit, count);
      emit EditOf(d, Arr::kCountEdit)->editingFinished();
      seen << EditOf(d, Arr::kCountEdit)->text() + ":" + QString::number(GridOf(d)->rowCount());
    }
    Click(d, kIdCancel);
  });
  VArrayConstant4PropSheet sheet(ConfigOf("/Chassis/Constants/Limits"));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(seen.join("|"), "3:3|3:3|1:1");
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_TRUE(boxes.texts[0].startsWith("The array size is out of the permitted range.")) << boxes.texts[0].toStdString();
  // No batch of changes was reported, so shrinking the array touched only the dialog's data, and
  // all three values are still in the model.
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(Entries(Find("/Chassis/Constants/Limits").Get(), kArrayElementValue).join("|"), "1:Low=10|1:20|1:30");
}

TEST_F(CompositeConstantTest, DefineOrderMovesTheValuesThemselvesWithTheirLabels) {
  QStringList seen;
  Script([&](QDialog* d) {
    QTableWidget* grid = GridOf(d);
    // Two equal values: each keeps a place of its own.
    grid->selectRow(1);
    // Turns 10, 20, 30 into 10, 10, 30. Two values that look alike can only be told apart by
    // identity, which the label Low later makes visible.
    grid->item(1, VConstantValuesGrid::kValueColumn)->setText("10");
    QApplication::processEvents();
    seen << Column(GridOf(d), 1).join(",");
    {
      // This script answers the order dialog and lives only for the enclosing block. The click
      // that opens the dialog must stay inside that block, because the dialog runs and closes
      // during the click.
      ScopedDialogScript order([&](QDialog* o) {
        auto* dlg = dynamic_cast<VDefineOrderDialog*>(o);
        ASSERT_TRUE(dlg);
        QStringList rows;
        for (int r = 0; r < dlg->List()->GetItemCount(); ++r)
          rows << dlg->List()->GetItemText(r, 0) + "/" + dlg->List()->GetItemText(r, 1);
        seen << rows.join(",");
        SelectAndShowListItem(dlg->List(), 0);
        // Two steps down take the first row from place 0 to place 2. The row moved must stay
        // selected after the first step for the second one to act on it.
        Click(o, VDefineOrderDialog::kMoveDown);
        Click(o, VDefineOrderDialog::kMoveDown);
        Click(o, kIdOk);
      });
      Click(d, Arr::kDefineOrder);
    }
    seen << Column(GridOf(d), 0).join(",") + " " + Column(GridOf(d), 1).join(",");
    SaveGrab(d, "array_constant_define_order");
    Click(d, kIdOk);
  });
  VArrayConstant4PropSheet sheet(ConfigOf("/Chassis/Constants/Limits"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(seen.join("|"), "10,10,30|10/Numeric,10/Numeric,30/Numeric|[0],[1],[2] 10,30,10");
  // The first value, labelled Low, went last and took its label along.
  EXPECT_EQ(Entries(Find("/Chassis/Constants/Limits").Get(), kArrayElementValue).join("|"), "1:10|1:30|1:Low=10");
}

TEST_F(CompositeConstantTest, DefineOrderIsOfferedForSingleValuesOnly) {
  const struct {
    const char* path;
    bool offered;
  } cases[] = {
      {"/Chassis/Constants/Limits", true},  // numbers
      {"/Chassis/Constants/Refs", true},    // references
      {"/Chassis/Constants/Axle", false},   // records
      {"/Chassis/Constants/Nothing", false},  // no element type yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts as the opposite of the expected answer, so a script that never ran fails the
    // comparison instead of passing by chance.
    bool offered = !c.offered;
    Script([&](QDialog* d) {
      auto* button = d->findChild<QAbstractButton*>(QString::number(Arr::kDefineOrder));
      ASSERT_TRUE(button);
      offered = button->isEnabled() && button->isVisible();
      Click(d, kIdCancel);
    });
    VArrayConstant4PropSheet sheet(ConfigOf(c.path));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(offered, c.offered);
  }
}

TEST_F(CompositeConstantTest, ValidationRefusesBrokenReferencesAndLabels) {
  Arr refs(ConfigOf("/Chassis/Constants/Refs"));
  ASSERT_TRUE(refs.Load());
  // Validate answers the id of the control to go to, or -1 when all is well. The second reference
  // is empty, which is reported once for the whole array at the name edit; cutting the array to
  // one value removes it.
  EXPECT_EQ(refs.Validate(), Arr::kNameEdit);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Cancel save Array Constant.\n\nNot all array element constants have a valid reference.");
  refs.SetNumberOfValues("1");
  EXPECT_EQ(refs.Validate(), -1);
  // A record element's label must be a short name; an empty one passes.
  Rec wheel(ConfigOf("/Chassis/Constants/WheelInit"));
  ASSERT_TRUE(wheel.Load());
  struct Case {
    const char* label;
    int result;
  } cases[] = {{"_x", Elem::kLabelEdit}, {"1x", Elem::kLabelEdit}, {"", -1}, {"Voltage", -1}};
  for (const Case& c : cases) {
    // Cleared for each case, so the number of messages belongs to this label alone. The last case
    // leaves the valid label Voltage behind, and the numeric check after the loop can fail only
    // for its own reason.
    boxes.texts.clear();
    wheel.Elements()[0]->SetName(c.label);
    EXPECT_EQ(wheel.Validate(), c.result) << c.label;
    EXPECT_EQ(boxes.texts.size(), c.result == -1 ? 0 : 1) << c.label;
  }
  // A numeric leaf is checked as every numeric value.
  boxes.texts.clear();
  auto* history = dynamic_cast<Arr*>(wheel.Elements()[1]->GetValue().Get());
  ASSERT_TRUE(history);
  static_cast<VValueTextConstantDlgData*>(history->Elements()[0]->GetValue().Get())->SetValueText("0x");
  // The bad number sits in the nested array, but the id returned is that of the outer record's
  // name edit, the control present on the sheet being validated.
  EXPECT_EQ(wheel.Validate(), Rec::kNameEdit);
  EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(CompositeConstantTest, TheElementsPageMakesMovesAndDeletesElements) {
  ResetEvents();
  QStringList seen;
  auto rows = [&](QWidget* d) { return ElementsRowsOfComposite(d); };
  auto enabled = [](QWidget* d, int id) {
    QWidget* w = d->findChild<QWidget*>(QString::number(id));
    return QString(w && w->isEnabled() ? "enabled" : "disabled");
  };
  Script([&](QDialog* d) {
    // The same script runs for two dialogs: first the record sheet, then, when the value button is
    // clicked further down, the array sheet of one element. The branch must return, since the
    // steps below need the record's controls.
    if (!ElementsListOfComposite(d)) {
      // The nested array of an element shows its structure only.
      seen << "nested " + EditOf(d, Arr::kCountEdit)->text() + (GridOf(d)->isVisibleTo(d) ? " grid" : " no grid");
      // Two values here become the rows Samples.[0] and Samples.[1] on the record's values page at
      // the end.
      Retype(d, Arr::kCountEdit, "2");
      emit EditOf(d, Arr::kCountEdit)->editingFinished();
      Click(d, kIdOk);
      return;
    }
    Type(d, Rec::kNameEdit, "Frame");
    TabsOf(d)->setCurrentIndex(1);
    QApplication::processEvents();
    seen << rows(d);
    // Each click appends an element with the next free name and selects it, so after two clicks
    // ElementConstant_2 is the one being edited. Its value button stays disabled until it gets a
    // structured kind.
    Click(d, VRecordElementConstantsPropPage::kNew);
    Click(d, VRecordElementConstantsPropPage::kNew);
    seen << rows(d) + " " + enabled(d, Elem::kValueButton);
    auto* combo = d->findChild<QComboBox*>(QString::number(Elem::kKindCombo));
    combo->setCurrentIndex(ConstantKind::kArray);
    // Setting the index from code does not make Qt send activated, which is kept for choices by
    // the user. Without this the page would not learn of the new kind. The constant's kind number
    // doubles as the combo index.
    emit combo->activated(ConstantKind::kArray);
    seen << enabled(d, Elem::kValueButton);
    Click(d, Elem::kValueButton);
    // ElementConstant_2 goes from row 2 to row 1. The button stays enabled because there is still
    // a row above it.
    Click(d, VRecordElementConstantsPropPage::kMoveUp);
    seen << rows(d) + " " + enabled(d, VRecordElementConstantsPropPage::kMoveUp);
    // A refused label keeps the element selected and changes nothing.
    Retype(d, Elem::kLabelEdit, "_bad");
    Click(d, VRecordElementConstantsPropPage::kDelete);
    seen << rows(d) + " " + QString::number(boxes.texts.size());
    // A valid label is needed before the selection can leave this element. The click on the first
    // row then selects ElementConstant, and that is the one deleted.
    Retype(d, Elem::kLabelEdit, "Samples");
    {
      // The first row, clicked as the user does.
      VSelectionNotifyListCtrl* list = ElementsListOfComposite(d);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
      QApplication::processEvents();
    }
    Click(d, VRecordElementConstantsPropPage::kDelete);
    seen << rows(d);
    SaveGrab(d, "record_constant_elements");
    TabsOf(d)->setCurrentIndex(0);
    QApplication::processEvents();
    seen << Column(GridOf(d), 0).join(",") + " " + Column(GridOf(d), 1).join(",");
    SaveGrab(d, "record_constant_values");
    Click(d, kIdOk);
  });
  VRecordConstant4PropSheet sheet(NewConfig());
  EXPECT_EQ(sheet.GetPageCount(), 4);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(seen.join("|"),
            "0 ElementConstant"
            "|0,1,2 ElementConstant,ElementConstant_1,ElementConstant_2 disabled"
            "|enabled"
            "|nested 1 no grid"
            "|0,1,2 ElementConstant,ElementConstant_2,ElementConstant_1 enabled"
            "|0,1,2 ElementConstant,ElementConstant_2,ElementConstant_1 1"
            "|0,1 Samples,ElementConstant_1"
            "|Samples.[0],Samples.[1],ElementConstant_1 0,0,0");
  ComPtr<IElement> frame = Find("/Chassis/New/Frame");
  ASSERT_TRUE(frame);
  // Only the direct elements are listed, in the order shown on the page: the array Samples first,
  // then the number ElementConstant_1 with its starting value 0.
  EXPECT_EQ(Entries(frame.Get(), kRecordElementValue).join("|"), "2:Samples=|1:ElementConstant_1=0");
  EXPECT_TRUE(events->lines.contains("created /Chassis/New/Frame"));
}

TEST_F(CompositeConstantTest, TheInvalidValueButtonEditsAnArrayAndItsStoreWritesIt) {
  InitPropertySheets();
  // The group is used on its own, without a data type page around it. It holds the current
  // constant between the calls, which is why the second edit starts from what the first one left.
  VInvalidValueCtrlGroup group;
  group.Refresh(-1, nullptr);
  group.CreateConstantDlgData(ConstantKind::kArray);
  QStringList seen;
  Script([&](QDialog* d) {
    seen << EditOf(d, Arr::kNameEdit)->text() + " " + Column(GridOf(d), 0).join(",");
    Retype(d, Arr::kCountEdit, "2");
    emit EditOf(d, Arr::kCountEdit)->editingFinished();
    GridOf(d)->selectRow(1);
    // Only row 1 is selected, so the first value keeps its 0.
    GridOf(d)->item(1, VConstantValuesGrid::kValueColumn)->setText("255");
    QApplication::processEvents();
    seen << Column(GridOf(d), 0).join(",") + " " + Column(GridOf(d), 1).join(",");
    Click(d, kIdOk);
  });
  group.OnEditValue(-1);
  EXPECT_EQ(seen.join("|"), "InvalidValue InvalidValue.[0]|InvalidValue.[0],InvalidValue.[1] 0,255");
  // Cancel gives the row back what it had.
  Script([&](QDialog* d) {
    // The count of 5 is taken over by the sheet and then cancelled. The two entries stored below
    // show that the group went back to 0 and 255.
    Retype(d, Arr::kCountEdit, "5");
    emit EditOf(d, Arr::kCountEdit)->editingFinished();
    Click(d, kIdCancel);
  });
  group.OnEditValue(-1);
  ASSERT_TRUE(t.Root()->BeginChangeSet() == S_OK);
  auto type = t.Create(mr::objsrv::kind::kDataType, Find("/Chassis/New"), "Samples", 13);
  // Stores into the change set opened above, together with the creation of its data type, so both
  // arrive in the model with one commit.
  VInvalidValueCtrlGroup::StoreInvalidValue(type.Get(), group.GetCurrentConstant().Get());
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(type.Get());
  ASSERT_TRUE(value);
  EXPECT_EQ(TextOf(value.Get(), Prop::ConstantKind), "2");
  EXPECT_EQ(Entries(value.Get(), kArrayElementValue).join("|"), "1:0|1:255");
  // Reading the stored value back closes the circle: the loader must choose array data from the
  // kind in the model and find the same two values.
  VSmartPtr<VDialogData> loaded = VInvalidValueCtrlGroup::LoadInvalidValue(value.Get());
  ASSERT_TRUE(dynamic_cast<Arr*>(loaded.Get()));
  EXPECT_EQ(static_cast<Arr*>(loaded.Get())->GetValueText(200), "{0,255}");
}

TEST_F(CompositeConstantTest, TheLibrarySheetTableOpensArraysAndRecords) {
  InitPropertySheets();
  QStringList titles;
  // One script serves all four sheets. Each adds its title and its number of tabs and is
  // cancelled, so nothing is created in the package.
  Script([&](QDialog* d) {
    titles << d->windowTitle() + " " + QString::number(TabsOf(d)->count());
    Click(d, kIdCancel);
  });
  for (const char* path : {"/Chassis/Constants/Limits", "/Chassis/Constants/WheelInit"}) {
    EXPECT_TRUE(HasElementPropertySheet(Find(path).Get())) << path;
    // Here the sheet follows from the existing element. The calls in the next loop pass no
    // element, so the kind of object, the package and the kind of constant have to choose it.
    EXPECT_EQ(RunPropertySheet(Find(path).Get(), -1), kModalCancel);
  }
  for (int kind : {ConstantKind::kArray, ConstantKind::kRecord})
    EXPECT_EQ(RunPropertySheet(nullptr, kConstant, nullptr, Find("/Chassis/New").Get(), kind), kModalCancel);
  EXPECT_EQ(titles.join("|"),
            "Array Constant Limits 3|Record Constant WheelInit 4|New Array Constant 3|New Record Constant 4");
}

}  // namespace
