#pragma once
// "Auto-Connect Port Prototypes": the proposals of the automatic connection of a composition's
// ports as a list of port pairs, the name options of both sides and the connect options, a
// recompute (Apply), the view from the provider side or from the requirer side, adding a partner
// by hand and dropping proposals, showing and editing the ports. OK creates the listed
// connectors; Cancel changes nothing. The check boxes keep their state for the program's run.
#include <vector>

#include "dialogs/connectors/auto_connect_dlg_data.h"
#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/framework/property_sheet.h"

class QContextMenuEvent;
class QMenu;
class VAdvancedListCtrl;
class VDialogToolbar;

namespace auto_connect_ctl {
inline constexpr int kTemplate = 6290;
inline constexpr int kSourceGroup = 6600, kSourcePattern = 6610, kSourcePrefix = 6598, kSourcePostfix = 6591;
inline constexpr int kSourceIncluded = 6614;
inline constexpr int kTargetGroup = 6604, kTargetPattern = 6616, kTargetPrefix = 6605, kTargetPostfix = 6592;
inline constexpr int kTargetIncluded = 6617;
inline constexpr int kOptionsGroup = 8608, kAllowSplit = 6601, kAllowMerge = 6602, kAllowIncompatible = 6603;
inline constexpr int kMatchCase = 6612, kMatchWholeWord = 6613;
inline constexpr int kApply = 3, kList = 6595, kToolbar = 6594;
// Commands of the toolbar and of the list's menu.
inline constexpr int kPPortView = 37910, kRPortView = 37911, kRemove = 37912, kShow = 37913, kShowConnected = 37914;
inline constexpr int kAdd = 37931, kProperties = 37932, kConnectedProperties = 37933;
}  // namespace auto_connect_ctl

class VAutoCreateConnectorsDlg : public VDataDlgOf<VAutoCreateConnectorsDlgData> {
  Q_OBJECT
 public:
  // All ports of the composition (the context's data item: a composition component type or an
  // ECU composition).
  explicit VAutoCreateConnectorsDlg(const VSmartPtr<VDataItem>& context, QWidget* parent = nullptr);
  // Only the selected port instances take part.
  VAutoCreateConnectorsDlg(const VSmartPtr<VDataItem>& context, const VPortKeySet& selection,
                           QWidget* parent = nullptr);
  ~VAutoCreateConnectorsDlg() override;

  // One list row: the listed port in its context, and its partner (none for an unconnected port).
  struct Row {
    VPortInstanceKey listed, partner;
  };
  const Row* RowAt(int row) const;
  VAdvancedListCtrl* List() const { return list_; }
  VDialogToolbar* Toolbar() const { return toolbar_; }

  // The process-wide check box states (initially split and incompatible on).
  struct Options {
    bool allowSplit = true, allowMerge = false, allowIncompatible = true, matchCase = false, matchWholeWord = false;
    bool sourceIncluded = false, targetIncluded = false;
  };
  static Options& ProcessOptions();

  // The commands of the toolbar and the list menu: enable state and run.
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  void RunCommand(int id);
  // The list's context menu for the current selection (empty without one).
  void BuildListMenu(QMenu* menu) const;

  void Apply();

 protected:
  void DataToControls() override;
  int ControlsToData() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void RefreshPatterns();
  void Refill();
  void WriteRow(int row, const Row& record);
  void SwitchView(bool pPortView);
  void AddPartner();
  void RemoveSelected();
  void Highlight(bool partner);
  void ShowPortProperties(bool partner);
  void RelabelGroups();

  VAdvancedListCtrl* list_ = nullptr;
  VDialogToolbar* toolbar_ = nullptr;
  std::vector<Row> rows_;
};
