// Choosing one ECU project or one ECU instance: the rows, the choice after a sort, and what OK
// without a chosen row and Cancel answer.
#include "dialogs/signals/ecu_selection_dialogs.h"

#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "platform/gui/report_list.h"

namespace {

namespace kind = mr::objsrv::kind;
using mr::com::ComPtr;
using mr::objsrv::IElement;

class EcuSelectionTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("ecu_editors"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml")};
  }
};

void SelectRow(VAdvancedListCtrl* list, int row) {
  ASSERT_TRUE(SelectAndShowListItem(list, row));
}

TEST_F(EcuSelectionTest, ProjectDialogAnswersTheProjectOfTheChosenRowAfterASort) {
  const ComPtr<IElement> body = Find("/Body/Ecu/BodyProject");
  ASSERT_TRUE(body);
  const ComPtr<IElement> other = t.Create(kind::kEcuProject, Find("/Body/Ecu"), "AlphaProject");
  ASSERT_TRUE(other);
  const struct {
    const char* what;
    int row;       // the row chosen after the sort by name; -1 none
    bool ok;
    const char* expected;  // the chosen project's name; empty none
  } cases[] = {
      {"first row", 0, true, "AlphaProject"},
      {"second row", 1, true, "BodyProject"},
      {"OK without a row", -1, true, ""},
      {"Cancel", 1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VSelectECUProjectDlg dialog(VSelectECUProjectDlg::kUpdatePrompt, {body, other});
    QString prompt;
    int rows = -1;
    const int answer = RunScripted(dialog, std::function<void(QDialog*)>([&](QDialog*) {
      prompt = dialog.ControlAs<QLabel>(VSelectECUProjectDlg::kPrompt)->text();
      rows = dialog.List()->GetItemCount();
      // In array order first; a click on the header sorts by name.
      EXPECT_EQ(dialog.List()->GetItemText(0, 0), "BodyProject");
      dialog.List()->SortByClick(0);
      KeepScreenshot(&dialog, "ecu_project_selection");
      EXPECT_EQ(dialog.List()->GetItemText(0, 0), "AlphaProject");
      dialog.List()->clearSelection();
      if (c.row >= 0) SelectRow(dialog.List(), c.row);
      Click(&dialog, c.ok ? IDOK : IDCANCEL);
    }));
    EXPECT_EQ(answer, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(prompt, "Please select the ECU-Project you want to update.");
    EXPECT_EQ(rows, 2);
    QString chosen;
    if (dialog.GetSelectedProject()) dialog.GetSelectedProject()->GetShortName(&chosen);
    EXPECT_EQ(chosen, c.expected);
  }
}

TEST_F(EcuSelectionTest, InstanceDialogAnswersTheChosenName) {
  const struct {
    const char* what;
    QStringList names;
    int row;
    bool ok;
    const char* expected;
  } cases[] = {
      {"a name", {"SeatEcu", "BodyEcu"}, 1, true, "BodyEcu"},
      {"an empty list", {}, -1, true, ""},
      {"Cancel", {"SeatEcu"}, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VSelectEcuInstOfSysDescrDlg dialog(c.names);
    int rows = -1;
    const int answer = RunScripted(dialog, std::function<void(QDialog*)>([&](QDialog*) {
      rows = dialog.List()->GetItemCount();
      if (c.row >= 0) SelectRow(dialog.List(), c.row);
      Click(&dialog, c.ok ? IDOK : IDCANCEL);
    }));
    EXPECT_EQ(answer, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(rows, c.names.size());
    EXPECT_EQ(dialog.GetSelectedName(), c.expected);
  }
}

}  // namespace
