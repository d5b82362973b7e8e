#pragma once
// "Complete Port Prototypes": how the selected ports of a composition are completed, by
// delegation ports on the composition or by ports on one of its component prototypes, and
// whether ports that are connected already get another counterpart. "Allow Split and Merge"
// keeps the choice of the last OK for the rest of the program's run.
#include "dialogs/ports/complete_ports_dlg_data.h"
#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/framework/property_sheet.h"

// Its data (Data()) holds the created ports after OK; the caller announces them.
class VCompletePortPrototypeDlg : public VDataDlgOf<VCompletePortPrototypeDlgData> {
  Q_OBJECT
 public:
  explicit VCompletePortPrototypeDlg(const VSmartPtr<VCompletePortPrototypeDlgConfig>& config,
                                     QWidget* parent = nullptr);
  // The "Allow Split and Merge" choice of the last OK (clear when the program starts).
  static bool& AllowSplitAndMerge();

  void OnCompletionType();
  void OnSelectComponentPrototype();

 protected:
  void DataToControls() override;
  int ControlsToData() override;
};
