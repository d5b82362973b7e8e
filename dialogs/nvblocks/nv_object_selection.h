#pragma once
// One element out of a list the caller gives (an NvM block need for a per-instance memory, a
// memory for an NvM block need), with a name filter and a box that keeps the entries the caller
// marked as unused. "<None>" is always offered.
#include <utility>
#include <vector>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/table_dialog.h"

namespace object_select_ctl {
inline constexpr int kTemplate = 36356;
inline constexpr int kFilterEdit = 3621;
inline constexpr int kShowAll = 3622;
inline constexpr int kFilterBy = 3620;
inline constexpr int kList = 8500;
inline constexpr int kOnlyMarked = 36358;
// Titles and box texts of the two uses.
inline constexpr int kNeedTitle = 36360, kNeedUnused = 36361;
inline constexpr int kMemoryTitle = 36362, kMemoryUnused = 36363;
}  // namespace object_select_ctl

class VSelectObjectWithFilterOptionDlg : public VTableDialog {
  Q_OBJECT
 public:
  // entries: each with whether it is marked (unused); preselected: the caller's current choice.
  VSelectObjectWithFilterOptionDlg(int titleId, int boxTextId, const std::vector<std::pair<VDialogData*, bool>>& entries,
                                   const VDialogData* preselected, QWidget* parent = nullptr);
  // After OK: the chosen entry, null for "<None>".
  VDialogData* Chosen() const { return chosen_; }
  void RebuildList();

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  struct Row {
    VSmartPtr<VDialogData> data;
    QString name;
    QString package;
    bool marked;
  };
  int boxTextId_;
  std::vector<Row> rows_;
  const VDialogData* preselected_;
  VDialogData* chosen_ = nullptr;
};
