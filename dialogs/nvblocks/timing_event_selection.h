#pragma once
// "Select Periodic Trigger": the timing events an NV block descriptor may be written by, each
// with its period, the runnable it starts and its name; "<None>" for no trigger.
#include <vector>

#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/interfaces.h"

namespace timing_select {
inline constexpr int kColumns = 36377;  // "Period,100,Runnable,170,Name,1700"
inline constexpr int kTitle = 61783;    // "Select Periodic Trigger"
}  // namespace timing_select

class VDataSelectTimingEventsDlg : public VDataItemSelectDlg {
 public:
  VDataSelectTimingEventsDlg(QWidget* parent, const VDataItemSet* events, VSmartPtr<VDataSelectDlgConfig> config);

  // A period as a whole count of its unit: "10 msec", "2 sec", "100 usec".
  static QString PeriodText(double seconds);
  // The trigger as the descriptor shows it: "10 msec Rnbl: Runnable (Event)"; "---" for an
  // element that is no timing event or starts no runnable.
  static QString TriggerText(mr::objsrv::IElement* event);

 protected:
  QString ColumnSpecification() const override;
  VSelectRow NoneRow() const override;
  // An event that is no timing event or starts no runnable has no row; the others keep theirs.
  std::optional<VSelectRow> CandidateRow(int i, bool firstFilling) override;

 private:
  std::vector<VSmartPtr<VDataItem>> events_;  // in the set's order, as the base numbers them
};
