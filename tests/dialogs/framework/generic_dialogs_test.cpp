// The small generic dialogs, worked through the scripted modal runner.
#include "dialogs/framework/generic_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "ui/grid_list_ctrl.h"
#include <functional>
#include <memory>

#include "core/object/neighbours/window_foundation.h"
#include "dialog_fixture.h"
#include "util/gui/folder_browser.h"

namespace {

// Builds the entries in the order of the comma-separated names and flags those also found in the
// selected list: "A,B,C,D" with "B,C" gives four entries, the second and third selected.
std::vector<VReorderEntry> EntriesGenericDialogs(const QString& names, const QString& selected) {
  std::vector<VReorderEntry> entries;
  for (const QString& n : names.split(u',')) entries.push_back({selected.split(u',').contains(n), n});
  return entries;
}
QString NamesGenericDialogs(const std::vector<VReorderEntry>& entries) {
  QStringList names;
  for (const auto& e : entries) names << e.name;
  return names.join(u',');
}

// A selected entry trades places with an unselected neighbour, and one already at the edge stays
// without holding back the others. With "A,C" selected, one move up leaves A on top and lets C
// pass B, giving A,C,B,D; with "A,D" selected, one move down leaves D at the end and gives
// B,A,C,D.
TEST(ReorderEntries, RunsMoveByOnePlace) {
  const struct {
    const char* names;
    const char* selected;
    int upMoves, downMoves;
    const char* after;
  } cases[] = {
      {"A,B,C,D", "B,C", 1, 0, "B,C,A,D"}, {"A,B,C,D", "B,C", 2, 0, "B,C,A,D"},  // a run at the top stays
      {"A,B,C,D", "B,C", 2, 1, "A,B,C,D"}, {"A,B,C,D", "A,C", 1, 0, "A,C,B,D"}, {"A,B,C,D", "D", 0, 1, "A,B,C,D"},
      {"A,B,C,D", "A,D", 0, 1, "B,A,C,D"}, {"A,B,C,D", "", 1, 1, "A,B,C,D"},    {"A", "A", 1, 1, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + " up " + std::to_string(c.upMoves) + " down " + std::to_string(c.downMoves));
    auto entries = EntriesGenericDialogs(c.names, c.selected);
    // The ups run before the downs, which matters for "B,C" with two ups and one down: the first
    // up gives B,C,A,D, the second changes nothing, and the down brings back A,B,C,D.
    for (int i = 0; i < c.upMoves; ++i) MoveSelectedEntriesUp(entries);
    for (int i = 0; i < c.downMoves; ++i) MoveSelectedEntriesDown(entries);
    EXPECT_EQ(NamesGenericDialogs(entries), c.after);
    // The selection moves with the entries.
    for (const auto& e : entries) EXPECT_EQ(e.selected, QString(c.selected).split(u',').contains(e.name));
  }
}

class GenericDialogsTest : public ::testing::Test {
 protected:
  // Widgets need an application object, so it has to exist before a test builds its first dialog.
  void SetUp() override { EnsureDialogTestApp(); }
  // A chooser set by a test may hold references to that test's locals, so it is dropped before
  // another test could call it.
  void TearDown() override { SetFolderChooser(nullptr); }
  template <class T>
  static T* Control(QWidget* d, int id) {
    // Controls carry their numeric id, in decimal, as object name. The result is null when no
    // child of type T has that name, and Click passes it on unchecked, so its id must belong to a
    // push button.
    return d->findChild<T*>(QString::number(id));
  }
  static void Click(QWidget* d, int id) { QTest::mouseClick(Control<QPushButton>(d, id), Qt::LeftButton); }

  // Holds what the running dialog is put through. Set it before each RunScripted call; the lambdas
  // capture locals by reference and must not run after these are gone.
  std::function<void(QDialog*)> work_;
};

TEST_F(GenericDialogsTest, ReorderWritesTheNewOrderOnlyOnOk) {
  QStringList names = {"Main", "Inputs", "Outputs", "Diagnosis"};
  {
    // "Unknown" is no sheet name, so it selects nothing: three names are handed in, but two rows
    // are selected.
    VReorderListCtrlDlg d("Order of the sheets", &names, {"Outputs", "Diagnosis", "Unknown"});
    work_ = [](QDialog* dlg) {
      EXPECT_EQ(GetTopModalWindow(), dlg);
      auto* list = Control<VAdvancedListCtrl>(dlg, VReorderListCtrlDlg::kList);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->GetSelectedRows().size(), 2);
      EXPECT_TRUE(list->SortHeader());
      // The two moves bring Outputs and Diagnosis from rows 2 and 3 to the top of the list, so
      // Cancel has a real change to discard.
      Click(dlg, VReorderListCtrlDlg::kMoveUp);
      Click(dlg, VReorderListCtrlDlg::kMoveUp);
      Click(dlg, IDCANCEL);
    };
    EXPECT_EQ(RunScripted(d, work_), IDCANCEL);
    EXPECT_EQ(d.windowTitle(), "Order of the sheets");
    EXPECT_EQ(names, QStringList({"Main", "Inputs", "Outputs", "Diagnosis"}));
  }
  // With an empty title the dialog falls back to its own, "Reorder Sheets".
  VReorderListCtrlDlg d(QString(), &names, {"Outputs", "Diagnosis"});
  work_ = [](QDialog* dlg) {
    Click(dlg, VReorderListCtrlDlg::kMoveUp);
    Click(dlg, VReorderListCtrlDlg::kMoveUp);
    // The user's selection in the list decides what moves next.
    auto* list = Control<VAdvancedListCtrl>(dlg, VReorderListCtrlDlg::kList);
    // Select adds to what is already selected, so without clearing first Outputs and Diagnosis
    // would stay selected too. The list now reads Outputs, Diagnosis, Main, Inputs; row 3 is
    // Inputs, and one move up puts it before Main.
    list->clearSelection();
    list->selectionModel()->select(list->Model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(dlg, VReorderListCtrlDlg::kMoveUp);
    Click(dlg, IDOK);
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_EQ(d.windowTitle(), "Reorder Sheets");
  EXPECT_EQ(names, QStringList({"Outputs", "Diagnosis", "Inputs", "Main"}));
}

// Growing a dialog by (30, 20): what stretches grows, what moves keeps its distance to the edges.
TEST_F(GenericDialogsTest, ControlsFollowTheirAnchorsWhenTheDialogGrows) {
  QStringList names = {"Main", "Inputs"};
  const struct {
    const char* dialog;
    // Builds a new dialog for each case. The reorder dialogs are given the address of the local
    // names, which therefore has to outlive them.
    std::function<std::unique_ptr<VResizingDialog>()> make;
    // Id of the control whose size is compared; the one in "moved" is compared by its position
    // only.
    int stretched;
    QSize grows;
    int moved;
    QPoint moves;
  } cases[] = {
      {"reorder",
       [&] { return std::make_unique<VReorderListCtrlDlg>("", &names, QStringList()); },
       VReorderListCtrlDlg::kList,
       {30, 20},
       VReorderListCtrlDlg::kMoveUp,
       {30, 0}},
      {"reorder OK",
       [&] { return std::make_unique<VReorderListCtrlDlg>("", &names, QStringList()); },
       VReorderListCtrlDlg::kGroup,
       {30, 20},
       IDOK,
       {30, 20}},
      {"sheet selection",
       [&] { return std::make_unique<VSheetSelectionDlg>(names); },
       VSheetSelectionDlg::kList,
       {30, 20},
       IDCANCEL,
       {30, 20}},
      {"export",
       [] { return std::make_unique<VExportGraphicSheetsDlg>(); },
       VExportGraphicSheetsDlg::kOutputPath,
       {30, 0},
       VExportGraphicSheetsDlg::kBrowse,
       {30, 0}},
      {"export OK",
       [] { return std::make_unique<VExportGraphicSheetsDlg>(); },
       VExportGraphicSheetsDlg::kType,
       {30, 0},
       IDOK,
       {30, 20}},
      {"modified files",
       [] { return std::make_unique<VExternalFilesModifiedDlg>(nullptr, QStringList()); },
       VExternalFilesModifiedDlg::kText,
       {30, 20},
       VExternalFilesModifiedDlg::kDetails,
       {0, 20}},
      {"modified files No",
       [] { return std::make_unique<VExternalFilesModifiedDlg>(nullptr, QStringList()); },
       VExternalFilesModifiedDlg::kText,
       {30, 20},
       VExternalFilesModifiedDlg::kNo,
       {30, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    std::unique_ptr<VResizingDialog> d = c.make();
    QSize size0, size1;
    QPoint place0, place1;
    work_ = [&](QDialog* dlg) {
      // Pending events are handled first so that the layout has caught up with the resize. The
      // place is taken relative to the dialog, so a control nested in another widget is still
      // measured against the dialog's edges.
      auto measure = [&](QSize* size, QPoint* place) {
        QApplication::processEvents();
        *size = Control<QWidget>(dlg, c.stretched)->size();
        *place = Control<QWidget>(dlg, c.moved)->mapTo(dlg, QPoint());
      };
      // This first growth only sets the baseline. The measured step of 30 by 20 then runs between
      // two sizes the test has set itself.
      dlg->resize(dlg->size() + QSize(40, 40));
      measure(&size0, &place0);
      dlg->resize(dlg->size() + QSize(30, 20));
      measure(&size1, &place1);
    };
    RunScripted(*d, work_);
    // Compares differences, not absolute sizes, which depend on style and font. The export path,
    // for example, must gain 30 in width and nothing in height.
    EXPECT_EQ(size1 - size0, c.grows);
    EXPECT_EQ(place1 - place0, c.moves);
  }
}

TEST_F(GenericDialogsTest, SheetSelectionTakesTheSelectedName) {
  const QStringList names = {"Overview", "Details"};
  {
    // The names go in as Overview, Details and are listed alphabetically. OK without a click
    // returns Details, so the first listed row starts out selected.
    VSheetSelectionDlg d(names);
    QStringList shown;
    work_ = [&](QDialog* dlg) {
      auto* list = Control<VGridListCtrl>(dlg, VSheetSelectionDlg::kList);
      ASSERT_TRUE(list);
      for (int i = 0; i < list->GetItemCount(); ++i) shown << list->GetItemText(i, 0);
      EXPECT_FALSE(list->Model()->index(0, 0).data(Qt::DecorationRole).isNull());
      EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
      Click(dlg, IDOK);
    };
    EXPECT_EQ(RunScripted(d, work_), IDOK);
    EXPECT_EQ(shown, QStringList({"Details", "Overview"}));
    EXPECT_EQ(d.GetSelectedName(), "Details");
  }
  VSheetSelectionDlg d(names);
  work_ = [&](QDialog* dlg) {
    // OK is still accepted with nothing selected, so a caller has to check for an empty name even
    // after IDOK.
    Control<VGridListCtrl>(dlg, VSheetSelectionDlg::kList)->clearSelection();
    Click(dlg, IDOK);
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_TRUE(d.GetSelectedName().isEmpty());
}

TEST_F(GenericDialogsTest, ImportOffersTheSelectionOnlyWhenThereIsOne) {
  for (bool selection : {false, true}) {
    SCOPED_TRACE(selection);
    VImportSSWCDlg d(selection);
    work_ = [&](QDialog* dlg) {
      EXPECT_TRUE(Control<QRadioButton>(dlg, VImportSSWCDlg::kObservedFiles)->isChecked());
      auto* selected = Control<QRadioButton>(dlg, VImportSSWCDlg::kSelectedFiles);
      EXPECT_EQ(selected->isEnabled(), selection);
      // Qt ignores a click on a disabled button. Without a selection the choice therefore stays at
      // 1, and with one it becomes 2.
      selected->click();
      Click(dlg, IDOK);
    };
    EXPECT_EQ(d.GetChoice(), 1);
    EXPECT_EQ(RunScripted(d, work_), IDOK);
    EXPECT_EQ(d.GetChoice(), selection ? 2 : 1);
    d.SetChoice(0);
    EXPECT_EQ(d.GetChoice(), 0);
    // A value outside the choices is ignored and leaves the last valid one, here 0, in place.
    d.SetChoice(5);
    EXPECT_EQ(d.GetChoice(), 0);
  }
}

TEST_F(GenericDialogsTest, ExportStartsFromTheGlobalOutputPath) {
  SetGlobalOutputPathSource([] { return QStringLiteral("/data/out"); });
  QString browsedFrom;
  QTemporaryDir sheets;
  // Stands in for the folder dialog: it notes the folder the browsing would start from and answers
  // with an existing temporary folder.
  SetFolderChooser([&](const QString&, const QString& initial, bool) -> std::optional<QString> {
    browsedFrom = initial;
    return sheets.path();
  });
  VExportGraphicSheetsDlg d;
  work_ = [&](QDialog* dlg) {
    auto* path = Control<QLineEdit>(dlg, VExportGraphicSheetsDlg::kOutputPath);
    EXPECT_EQ(path->text(), "/data/out");
    EXPECT_EQ(Control<QComboBox>(dlg, VExportGraphicSheetsDlg::kType)->currentText(), "JPEG Fileformat(*.jpg)");
    // Typed before browsing to tell two things apart: the chooser still starts from the global
    // output path, and the folder it returns replaces the typed text.
    path->setText("/elsewhere");
    Click(dlg, VExportGraphicSheetsDlg::kBrowse);
    Control<QLineEdit>(dlg, VExportGraphicSheetsDlg::kPrefix)->setText("Sheet_");
    Control<QComboBox>(dlg, VExportGraphicSheetsDlg::kType)->setCurrentIndex(2);
    Click(dlg, IDOK);
  };
  EXPECT_EQ(RunScripted(d, work_), IDOK);
  EXPECT_EQ(browsedFrom, "/data/out");
  EXPECT_EQ(d.GetOutputPath(), sheets.path());
  EXPECT_EQ(d.GetPrefix(), "Sheet_");
  EXPECT_EQ(d.GetTypeIndex(), 2);
  // TearDown resets only the folder chooser, so this source has to be taken back here.
  SetGlobalOutputPathSource(nullptr);
}

TEST_F(GenericDialogsTest, ExternallyModifiedFilesAskAndShowTheirDetails) {
  QStringList opened;
  // Catches the details dialog that opens from within the scripted one, records its name and
  // files, and answers OK at once. The runner refers to the local list, hence the restore at the
  // end.
  const VModalRunner previous = SetModalRunner([&](const VModalRequest& r) {
    opened << r.dialog + ":" + r.details.join(u',');
    return IDOK;
  });
  const struct {
    int button;
    int answer;
  } cases[] = {{VExternalFilesModifiedDlg::kYes, IDYES}, {VExternalFilesModifiedDlg::kNo, IDNO}, {IDCANCEL, IDNO}};
  for (const auto& c : cases) {
    VExternalFilesModifiedDlg d(nullptr, {"a.arxml", "b.arxml"});
    QString text;
    work_ = [&](QDialog* dlg) {
      text = Control<QLabel>(dlg, VExternalFilesModifiedDlg::kText)->text();
      Click(dlg, VExternalFilesModifiedDlg::kDetails);
      // Cancel goes through reject() instead of a button, and the dialog must report it as No.
      if (c.button == IDCANCEL)
        dlg->reject();
      else
        Click(dlg, c.button);
    };
    EXPECT_EQ(RunScripted(d, work_), c.answer);
    EXPECT_TRUE(text.startsWith("The Service Component Files of ECU-Project  have been modified outside"))
        << text.toStdString();
  }
  // Details is pressed once in each of the three cases, so the same entry appears three times.
  EXPECT_EQ(opened, QStringList(3, "VECUCTimestampInfoDlg:a.arxml,b.arxml"));
  SetModalRunner(previous);
}

}  // namespace
