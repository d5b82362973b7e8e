// The application record sheet on the real object server: the element list (new, delete, move,
// define order) beside the nested sheet of the selected element, the checks of an element, and
// how OK reconciles the model's record elements with the list.
#include <QPlainTextEdit>
#include <QTabWidget>

#include "aggregate_fixture.h"
#include "dialogs/datatypes/record_type.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/framework/description_page.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using RecordList = VRecordElementsAppPropPage;
using RecordElementPage = VRecordElementAppPropPage;

namespace {

// A test hands its script to Play before it calls DoModal, because the modal loop is what runs the
// script. The script clicks and collects what it sees into locals captured by reference, and the
// checks on these locals follow once DoModal has returned.
class RecordTypeSheetTest : public AggregateTest {
 protected:
  // The list's rows as "position name", top to bottom.
  static QStringList Rows(QDialog* d) {
    // A control's object name is its id written in decimal, and findChild searches nested pages
    // too. Without the list the loop does not run and the answer has no rows.
    auto* list = d->findChild<VSelectionNotifyListCtrl*>(QString::number(RecordList::kList));
    QStringList rows;
    for (int r = 0; list && r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 0) + " " + list->GetItemText(r, 1);
    return rows;
  }
  // Null if the dialog has no such list. SelectRow and the sort test use the result directly, so
  // it is meant for the record sheet alone.
  static VSelectionNotifyListCtrl* ListOf(QDialog* d) {
    return d->findChild<VSelectionNotifyListCtrl*>(QString::number(RecordList::kList));
  }
  // Tab 1 holds the element list with the nested sheet of the selected element.
  static void ShowElements(QDialog* d) { TabsOf(d)->setCurrentIndex(1); }
  // Selects a row as the user does: the list asks before it lets go of the current element.
  static bool SelectRow(QDialog* d, int row) {
    auto* list = ListOf(d);
    auto* page = dynamic_cast<RecordList*>(list->Target());
    // The question comes before SelectOnly, while the old row is still the selected one. On a
    // refusal the selection stays as it was and the caller gets false.
    if (!page->CanChangeSelection(list->GetFirstSelectedRow(), row)) return false;
    agg::SelectOnly(list, row);
    // The page is told after the list has its new selection, so that the nested sheet's edits show
    // the element of that row.
    page->SelectionChanged();
    return true;
  }
  // Reads the names from the model and not from the list, in the order of the record's children,
  // so a test can tell what the sheet shows from what it has stored.
  QStringList ModelElements(const char* path) {
    QStringList out;
    auto record = Find(path);
    for (const QString& name : ChildNames(record.Get(), kind::kApplicationRecordElement)) out << name;
    return out;
  }
};

TEST_F(RecordTypeSheetTest, ListsTheElementsInTheirOrderAndShowsTheFirst) {
  QStringList rows;
  QString shownName, shownType, shownFormat;
  Play({[&](QDialog* d) {
    ShowElements(d);
    rows = Rows(d);
    // The nested edits follow the selection: name and type are read here while row 0 is shown, the
    // display format only after the move to row 1, so "%d" belongs to Y.
    shownName = EditOf(d, RecordElementPage::kNameEdit)->text();
    shownType = EditOf(d, RecordElementPage::kTypeEdit)->text();
    ASSERT_TRUE(SelectRow(d, 1));
    shownFormat = EditOf(d, RecordElementPage::kDisplayFormatEdit)->text();
    Click(d, kIdCancel);
  }});
  VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
  sheet.DoModal();
  EXPECT_EQ(rows, (QStringList{"0 X", "1 Y", "2 Valid"}));
  EXPECT_EQ(shownName, "X");
  EXPECT_EQ(shownType, "Speed");
  EXPECT_EQ(shownFormat, "%d");
}

// The shown element's nested description page holds the same control id as the record's own
// description page: a refusal of the record's text goes to the record's page.
TEST_F(RecordTypeSheetTest, ARefusedDescriptionOfTheRecordShowsTheRecordsOwnPage) {
  // Declared ahead of the script, which asks the sheet itself for its page 3.
  VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
  int page = -1;
  bool focusOnRecordPage = false;
  Play({[&](QDialog* d) {
    ShowElements(d);
    TabsOf(d)->setCurrentIndex(3);
    // The search starts at the record's own page. Started at the dialog, it could find the nested
    // page's edit, which has the same object name.
    auto* text = sheet.DataPage(3)->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit));
    ASSERT_TRUE(text);
    text->setPlainText(QStringLiteral("Bell \u0007"));
    // Leaves the description page before OK, so that finding tab 3 current afterwards proves that
    // the refusal switched to it.
    TabsOf(d)->setCurrentIndex(0);
    Click(d, kIdOk);
    page = TabsOf(d)->currentIndex();
    // Lets pending focus events run before the focus widget is read.
    QApplication::processEvents();
    focusOnRecordPage = QApplication::focusWidget() == text;
    Click(d, kIdCancel);
  }});
  // The result is that of the later Cancel: the refused OK left the sheet open.
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(page, 3);
  EXPECT_TRUE(focusOnRecordPage);
  EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(RecordTypeSheetTest, NewAddsUniqueNamesOnlyWhileTheShownElementIsValid) {
  QStringList rows;
  Play({[&](QDialog* d) {
    ShowElements(d);
    Click(d, RecordList::kNew);
    rows << Rows(d).join(',');
    // Refused with a message box, so the second snapshot equals the first: still the single row "0
    // RecordElement".
    Click(d, RecordList::kNew);  // the new element has no type yet
    rows << Rows(d).join(',');
    // The picks are set before the click, since the selection dialog opens and closes within it.
    picks = {"Flag"};
    Click(d, RecordElementPage::kSelectType);
    Click(d, RecordList::kNew);
    rows << Rows(d).join(',');
    // This pick goes to RecordElement_1, which the third New made the shown element. OK then finds
    // a type on both elements.
    picks = {"Speed"};
    Click(d, RecordElementPage::kSelectType);
    Click(d, kIdOk);
  }});
  VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Empty"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(rows, (QStringList{"0 RecordElement", "0 RecordElement", "0 RecordElement,1 RecordElement_1"}));
  // One box for the whole run: the second New was refused, the third New and OK were not.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("Cannot save the Application Record Element.\n\nThe data type reference"))
      << boxes.texts[0].toStdString();
  EXPECT_EQ(ModelElements("/Types/Records/Empty"), (QStringList{"RecordElement", "RecordElement_1"}));
  // The index counts from one, so 2 is RecordElement_1, the element that was given Speed.
  auto second = Child(Find("/Types/Records/Empty").Get(), kind::kApplicationRecordElement, 2);
  EXPECT_EQ(RefOf(second.Get(), Prop::DataType), "/Types/Base/Speed");
}

TEST_F(RecordTypeSheetTest, DeleteMoveAndRenameReachTheModelOnOkOnly) {
  // The rows are what the list shows before the sheet closes, the same for OK and Cancel. The
  // model names are what the record holds after OK.
  struct Case {
    const char* what;
    std::function<void(QDialog*)> work;
    QStringList rows, model;
  };
  // The cases without a SelectRow work on row 0, which is selected when the page opens: "move
  // down" turns X, Y, Valid into Y, X, Valid.
  const Case cases[] = {
      {"delete the first", [](QDialog* d) { Click(d, RecordList::kDelete); }, {"0 Y", "1 Valid"}, {"Y", "Valid"}},
      {"delete the last",
       [](QDialog* d) {
         SelectRow(d, 2);
         Click(d, RecordList::kDelete);
       },
       {"0 X", "1 Y"},
       {"X", "Y"}},
      {"move down", [](QDialog* d) { Click(d, RecordList::kMoveDown); }, {"0 Y", "1 X", "2 Valid"}, {"Y", "X", "Valid"}},
      {"move up",
       [](QDialog* d) {
         SelectRow(d, 2);
         Click(d, RecordList::kMoveUp);
       },
       {"0 X", "1 Valid", "2 Y"},
       {"X", "Valid", "Y"}},
      {"rename",
       [](QDialog* d) {
         // The change of row that follows makes the list let go of the renamed element, so the
         // rows are read after its name has been accepted.
         Type(d, RecordElementPage::kNameEdit, "Horizontal");
         SelectRow(d, 1);
       },
       {"0 Horizontal", "1 Y", "2 Valid"},
       {"Horizontal", "Y", "Valid"}},
  };
  for (const Case& c : cases) {
    // Cancel goes first: it must leave X, Y, Valid in the model, which is also the state the OK
    // run starts from.
    for (const bool ok : {false, true}) {
      QStringList rows;
      Play({[&](QDialog* d) {
        ShowElements(d);
        c.work(d);
        rows = Rows(d);
        Click(d, ok ? kIdOk : kIdCancel);
      }});
      VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
      sheet.DoModal();
      EXPECT_EQ(rows, c.rows) << c.what;
      EXPECT_EQ(ModelElements("/Types/Records/Point"), ok ? c.model : (QStringList{"X", "Y", "Valid"})) << c.what;
      if (ok) break;
    }
    // The order must also hold in the reopened model, not just in the one the sheet wrote to.
    Reopen();
    EXPECT_EQ(ModelElements("/Types/Records/Point"), c.model) << c.what;
    // Back to the file's state for the next case.
    ASSERT_TRUE(QFile::remove(dir.filePath("aggregates.arxml")));
    // QFile::copy does not overwrite, hence the remove before it. It also carries over the
    // permissions of the source, so the copy is made writable afterwards in case the test data is
    // read-only.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/dialogs/aggregates.arxml"),
                            dir.filePath("aggregates.arxml")));
    QFile::setPermissions(dir.filePath("aggregates.arxml"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(t.Root()->Close(0), S_OK);
    ASSERT_EQ(t.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
    // The data manager is given the model again after the reopening, so that the next case's sheet
    // works on the restored file.
    GetDataManager()->SetModel(mr::com::ComPtr<mr::objsrv::IModel>(t.Root()));
  }
}

TEST_F(RecordTypeSheetTest, DefineOrderPutsTheElementsInTheOrderChosen) {
  for (const bool ok : {false, true}) {
    QStringList rows, offered;
    Play({[&](QDialog* d) {
            ShowElements(d);
            // The click returns only when the order dialog, played by the second script, has
            // closed. The rows read next therefore show its outcome.
            Click(d, RecordList::kDefineOrder);
            rows = Rows(d);
            Click(d, kIdOk);
          },
          [&](QDialog* order) {
            auto* dialog = dynamic_cast<VDefineOrderDialog*>(order);
            ASSERT_TRUE(dialog);
            for (int r = 0; r < dialog->List()->GetItemCount(); ++r) offered << dialog->List()->GetItemText(r, 0);
            // Two moves up take Valid from row 2 over row 1 to row 0, giving Valid, X, Y. The
            // selection has to travel with the row for the second move to act on it.
            agg::SelectOnly(dialog->List(), 2);
            dialog->OnMoveUp();
            dialog->OnMoveUp();
            Click(order, ok ? kIdOk : kIdCancel);
          }});
    VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
    // The sheet itself ends with OK in both passes, so with a cancelled order dialog this also
    // checks that OK stores the old order.
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(offered, (QStringList{"X", "Y", "Valid"}));
    EXPECT_EQ(rows, ok ? (QStringList{"0 Valid", "1 X", "2 Y"}) : (QStringList{"0 X", "1 Y", "2 Valid"}));
    EXPECT_EQ(ModelElements("/Types/Records/Point"), ok ? (QStringList{"Valid", "X", "Y"}) : (QStringList{"X", "Y", "Valid"}));
  }
}

TEST_F(RecordTypeSheetTest, MoveButtonsFollowThePositionAndTheSortColumn) {
  struct State {
    bool up, down;
  };
  std::vector<State> states;
  Play({[&](QDialog* d) {
    ShowElements(d);
    auto state = [&] { states.push_back({Enabled(d, RecordList::kMoveUp), Enabled(d, RecordList::kMoveDown)}); };
    state();  // first row
    SelectRow(d, 2);
    state();  // last row
    // Sorted by name, the rows no longer stand in position order, and both buttons must be off
    // whatever row is selected.
    ListOf(d)->SortByColumn(1, true);
    state();  // sorted by name
    // Back to the position column, with row 1 of 0 to 2 selected: it has a neighbour on both
    // sides, so both buttons are on.
    ListOf(d)->SortByColumn(0, true);
    SelectRow(d, 1);
    state();
    Click(d, kIdCancel);
  }});
  VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
  sheet.DoModal();
  // Fatal, because the checks below index the vector.
  ASSERT_EQ(states.size(), 4u);
  EXPECT_FALSE(states[0].up);
  EXPECT_TRUE(states[0].down);
  EXPECT_TRUE(states[1].up);
  EXPECT_FALSE(states[1].down);
  EXPECT_FALSE(states[2].up);
  EXPECT_FALSE(states[2].down);
  EXPECT_TRUE(states[3].up);
  EXPECT_TRUE(states[3].down);
}

TEST_F(RecordTypeSheetTest, ElementChecksKeepTheSelection) {
  // A null message marks a text that must be accepted, for which the focus field is not looked at.
  // Otherwise the focus is the id of the control that must have it after the refusal.
  struct Case {
    int id;
    const char* text;
    const char* message;
    int focus;
  };
  // Names clash without regard to case: "y" is refused because of the element Y. "%5.23f" has two
  // digits of precision, while "-INF" does pass as a resolution.
  const Case cases[] = {
      {RecordElementPage::kNameEdit, "y", "Cannot save Application Record Element.\n\nThe Application Record already contains "
                                    "an object with name 'y'.", RecordElementPage::kNameEdit},
      {RecordElementPage::kNameEdit, "_x", "Cannot save the Application Record Element.\n\nPlease check",
       RecordElementPage::kNameEdit},
      {RecordElementPage::kResolutionEdit, "01.5", "Invalid numeric value.", RecordElementPage::kResolutionEdit},
      {RecordElementPage::kDisplayFormatEdit, "%5.23f", "Invalid display format.", RecordElementPage::kDisplayFormatEdit},
      {RecordElementPage::kResolutionEdit, "-INF", nullptr, -1},
      {RecordElementPage::kNameEdit, "Speed_1", nullptr, -1},
  };
  for (const Case& c : cases) {
    // The boxes pile up over the whole test, so they are emptied for each case to count its own.
    boxes.texts.clear();
    bool moved = false;
    QString focused;
    Play({[&](QDialog* d) {
      ShowElements(d);
      Type(d, c.id, c.text);
      // Leaving the row is what triggers the checks here. Cancel ends each case, so the next one
      // again starts from an unchanged X.
      moved = SelectRow(d, 1);
      if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
      Click(d, kIdCancel);
    }});
    VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
    sheet.DoModal();
    if (!c.message) {
      EXPECT_TRUE(moved) << c.text;
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
      continue;
    }
    EXPECT_FALSE(moved) << c.text;
    ASSERT_EQ(boxes.texts.size(), 1) << c.text;
    EXPECT_TRUE(boxes.texts[0].startsWith(QString::fromUtf8(c.message))) << boxes.texts[0].toStdString();
    EXPECT_EQ(focused, QString::number(c.focus)) << c.text;
  }
}

TEST_F(RecordTypeSheetTest, OffersNoTypeThatContainsTheRecord) {
  Play({[&](QDialog* d) {
    ShowElements(d);
    picks = {""};
    Click(d, RecordElementPage::kSelectType);
    Click(d, kIdCancel);
  }});
  VRecordAppPropSheet sheet(TypeConfig("/Types/Records/Point"));
  sheet.DoModal();
  // Trace holds the point list, which holds points.
  for (const char* name : {"Point", "PointList", "Trace", "uint8"}) EXPECT_FALSE(offered.contains(name)) << name;
  // Empty is a record too and is offered: a record is left out for leading back to Point, not for
  // being a record. The preselected Speed is the type of X, the element shown first.
  for (const char* name : {"Speed", "Flag", "SpeedHistory", "Empty"}) EXPECT_TRUE(offered.contains(name)) << name;
  EXPECT_EQ(preselected, QStringList{"Speed"});
}

TEST_F(RecordTypeSheetTest, ANewRecordIsCreatedWithItsCalibrationAccess) {
  Play({[&](QDialog* d) {
    Type(d, VRecordAppPropPage::kNameEdit, "Pair");
    Click(d, kIdOk);
  }});
  VRecordAppPropSheet sheet(NewTypeConfig("/Types/Records"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  auto record = Find("/Types/Records/Pair");
  ASSERT_TRUE(record);
  // The script enters nothing but a name, so the category and the calibration access both come
  // from the sheet.
  EXPECT_EQ(IntOf(record.Get(), Prop::Category), 15);
  EXPECT_EQ(IntOf(record.Get(), Prop::CalibrationAccess), 0);
}

TEST_F(RecordTypeSheetTest, AnEmbeddedRecordHasOnlyItsOwnPages) {
  for (const bool embedded : {false, true}) {
    int pages = 0;
    Play({[&](QDialog* d) {
      pages = TabsOf(d)->count();
      Click(d, kIdCancel);
    }});
    VSmartPtr<VDialogConfig> config = TypeConfig("/Types/Records/Point");
    // The cast relies on TypeConfig making a VDataTypeDlgConfig. The flag is set before the sheet
    // is built from the configuration.
    static_cast<VDataTypeDlgConfig*>(config.Get())->SetEmbedded(embedded);
    VRecordAppPropSheet sheet(config);
    sheet.DoModal();
    EXPECT_EQ(pages, embedded ? 2 : 4);
  }
}

}  // namespace
