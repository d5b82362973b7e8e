// "Select Data Element of ECU" from the signal view: the row the user clicked stays chosen while
// a check box refills the list (several rows read "Value", each of another port), and OK maps
// the element of that row onto the signal.
#include "data_mapping_view_fixture.h"

namespace choice_refill_test {

using namespace data_mapping_view_test;

using DataElementChoiceRefillTest = DataMappingViewTest;

// A choice dialog opened by the command runs inside the runner lambda, so what the test needs to
// know is copied into locals there and checked after the command has returned.
TEST_F(DataElementChoiceRefillTest, TheClickedRowStaysChosenThroughARefillAndOkMapsIt) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Settle();
  const int row = RowOfSignal(u"Unused"_qs);
  ASSERT_GE(row, 0) << view_->RowTexts().join(u'\n').toStdString();
  Select(row);
  // The checks are state shared beyond this test. They start from their defaults here, so that
  // settings left by an earlier dialog do not filter the list, and they are put back before the
  // next assertion that can leave the test.
  const VEcuMappingChoiceChecks checks = EcuMappingChoiceChecks();
  EcuMappingChoiceChecks() = {};
  QString clicked, afterRefill;
  int rows = 0, clickedRow = -1;
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUDataElementDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    d->show();
    Settle();
    VAdvancedListCtrl* list = dialog->List();
    const auto text = [list](int r) { return list->GetItemText(r, 0) + u' ' + list->GetItemText(r, 1); };
    rows = list->GetItemCount();
    for (int r = 0; r < rows; ++r)
      if (text(r) == u"Value Lamp2.SpeedIn"_qs) clickedRow = r;
    // A selection that fell back to the first row after the refill would go unnoticed if the
    // clicked row were that row itself, so row 0 is refused along with -1 for not found.
    if (clickedRow <= 0) return int(IDCANCEL);  // the test needs a row below the first
    // visualRect gives a point inside the viewport only for a row that is scrolled into view.
    list->scrollTo(list->model()->index(clickedRow, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(clickedRow, 0)).center());
    clicked = text(list->GetFirstSelectedRow());
    auto* nonMapped = d->findChild<QCheckBox*>(QString::number(VSelectECUDataElementDlg::kNonMappedOnly));
    // Two clicks switch the filter over and back: the list is refilled each time and ends with the
    // same filter as before, so the clicked row is there to be found again.
    nonMapped->click();
    nonMapped->click();
    afterRefill = text(list->GetFirstSelectedRow());
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kSelectPortElement));
  SetModalDialogRunner({});
  EcuMappingChoiceChecks() = checks;
  ASSERT_GT(clickedRow, 0) << rows << " rows";
  EXPECT_EQ(clicked, u"Value Lamp2.SpeedIn"_qs);
  EXPECT_EQ(afterRefill, clicked);

  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  // The workspace already holds mappings, so the counts are compared with the original file
  // instead of with a fixed number.
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 1)
      << runner_.texts.join(u'\n').toStdString();
  const QByteArray ref = "<SYSTEM-SIGNAL-REF DEST=\"SYSTEM-SIGNAL\">/Lights/Signals/Unused</SYSTEM-SIGNAL-REF>";
  EXPECT_EQ(after.count(ref) - original_.count(ref), 1);
  // Searching backwards from the new signal reference finds the data element reference nearest
  // before it, so the slice covers this mapping alone and a SpeedIn port elsewhere in the file
  // cannot satisfy the check.
  const qsizetype at = after.lastIndexOf("<DATA-ELEMENT-IREF>", after.indexOf(ref));
  EXPECT_TRUE(after.mid(at, after.indexOf(ref) - at).contains("/SpeedIn</CONTEXT-PORT-REF>")) << after.toStdString();
}

}  // namespace choice_refill_test
