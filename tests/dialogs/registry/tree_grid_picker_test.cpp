// Tree-grid cells that pick model objects pick them in the selection dialog once the program's
// sheets are set up.
#include "dialog_fixture.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "ui/tree_grid_ctrl.h"

namespace {

// Fetches the picker that sheet setup installs for tree-grid cells and calls it directly, without
// a grid. A scripted dialog handler answers each request, once by choosing a row and once by
// cancelling, and the picker's optional result is checked against that answer.
class TreeGridPickerTest : public DialogTest {};

TEST_F(TreeGridPickerTest, SelectionCellsPickInTheSelectionDialog) {
  InitPropertySheets();
  // The installed picker, taken out and put back.
  const VObjectPicker picker = CTreeGridCtrl::SetObjectPicker({});
  // Restored before the assertion, so a failed check does not leave the picker empty.
  CTreeGridCtrl::SetObjectPicker(picker);
  ASSERT_TRUE(picker);
  const VDataItemSet candidates{Item("/Types/Units/KmPerHour"), Item("/Types/Units/Volt")};
  ASSERT_EQ(candidates.size(), 2u);
  struct Case {
    const char* name;
    const char* choose;  // nullptr: Cancel
  } cases[] = {{"chosen", "Volt"}, {"cancelled", nullptr}};
  for (const Case& c : cases) {
    QStringList shown;
    Script([&](QDialog* d) {
      auto* dlg = dynamic_cast<VDataSelectDlgBase*>(d);
      ASSERT_TRUE(dlg);
      for (const auto& row : dlg->Model().Rows()) shown << row.name;
      if (!c.choose) {
        Click(d, IDCANCEL);
        return;
      }
      QItemSelectionModel* s = dlg->List()->selectionModel();
      // The loop below adds rows with plain Select, so a row already selected would otherwise be
      // returned as well.
      s->clearSelection();
      for (int row = 0; row < dlg->Model().rowCount(); ++row)
        if (dlg->Model().Rows()[std::size_t(row)].name == QLatin1String(c.choose))
          s->select(dlg->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      Click(d, IDOK);
    });
    VObjectPickRequest request;
    request.candidates = &candidates;
    const std::optional<VDataItemList> chosen = picker(request);
    // Sorted so that the check does not depend on the dialog's row order.
    shown.sort();
    EXPECT_EQ(shown, QStringList({"KmPerHour", "Volt"})) << c.name;
    if (!c.choose) {
      // Cancel must give no value at all, which differs from an empty list.
      EXPECT_FALSE(chosen) << c.name;
      continue;
    }
    ASSERT_TRUE(chosen) << c.name;
    ASSERT_EQ(chosen->size(), 1u);
    EXPECT_EQ(chosen->front()->GetName(true), QLatin1String(c.choose));
  }
}

}  // namespace
