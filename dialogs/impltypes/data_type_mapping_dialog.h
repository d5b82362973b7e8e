#pragma once
// "Data Type Mapping" of an ECU project: the application data types its component types use,
// with the implementation data types that map them, the options of "Find Mapping" and of new
// types, Map, Ignore and the properties of the row's types. OK stores the rows; Cancel writes
// nothing (not even the workspace's default mapping set).
#include <vector>

#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/impltypes/data_type_mapping_data.h"

class QMenu;
class VAdvancedListCtrl;

namespace dtm_ctl {
inline constexpr int kTemplate = 16444;
inline constexpr int kPackagesGroup = 16757, kImplPackage = 16754, kImplPackageButton = 6706;
inline constexpr int kPlatformPackage = 16764, kPlatformPackageButton = 6707;
inline constexpr int kNamesGroup = 16768, kPrefixLabel = 16770, kPrefix = 16769, kPostfixLabel = 16771, kPostfix = 16767;
inline constexpr int kTypesGroup = 16765, kPlatformTypes = 16762, kCustomTypes = 16763;
inline constexpr int kCreatePrimitive = 16755, kCreateComplex = 16756, kPreferInteger = 16773, kAllowIncompatible = 16774;
inline constexpr int kSeparator = 16139, kList = 6595;
inline constexpr int kFindMapping = 16676, kReset = 16766, kApplyNow = 16772;
// Commands of the list.
inline constexpr int kMap = 16068, kIgnore = 16077, kUnmap = 16075, kDetails = 16079;
inline constexpr int kObjectUsage = 32920, kApplicationProperties = 16083, kImplementationProperties = 16081;
}  // namespace dtm_ctl

class VDataTypeMappingDlg : public VDataDlgOf<VDataTypeMappingDlgData> {
  Q_OBJECT
 public:
  // On the ECU project's data item.
  explicit VDataTypeMappingDlg(const VSmartPtr<VDataItem>& project, QWidget* parent = nullptr);
  ~VDataTypeMappingDlg() override;

  VSmartPtr<VDataTypeMappingDlgData> GetDlgData() const;
  VAdvancedListCtrl* List() const { return list_; }

  // The dialog's copy of a list row.
  struct Row {
    VDataTypeMappingKey key;
    VDialogData::ElementPtr implementationType;
    int state = 0;
    bool editable = true;
    int compatibilityLevel = -1;
  };
  const Row* RowAt(int listRow) const;
  // Rows of level 0 and 1 are drawn red.
  static bool IsRowRed(const Row& row) { return row.compatibilityLevel == 0 || row.compatibilityLevel == 1; }
  bool IsModified() const { return modified_; }

  bool IsCommandEnabled(int id) const;
  void RunCommand(int id);
  // The list's menu for the selection (none without a selected row).
  bool BuildListMenu(QMenu* menu) const;

  void FindMapping();
  void ResetMapping();
  void ApplyNow();
  // The package for new implementation types (6706) or of the platform types (6707).
  void ChoosePackage(int button);

 protected:
  void DataToControls() override;
  int ControlsToData() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Build();
  void TransferOptions();
  void FillList();
  void WriteCells(int listRow, const Row& row, bool all);
  void RefreshRow(int listRow);
  void MapSelected();
  void SetSelectedState(int state, bool clearType);
  void RunTypeCommand(bool applicationType, unsigned command);
  void SetModified(bool modified, bool applyNow);
  void UpdateRadioRule();

  VAdvancedListCtrl* list_ = nullptr;
  std::vector<Row> rows_;
  bool modified_ = false;
  bool sorted_ = false;
};

// Runs the dialog modally on the ECU project (the command "Application to Implementation Data
// Type Mapping" of an ECU project and of the mapping sets category).
void RunDataTypeMappingDialog(const VSmartPtr<VDataItem>& project, QWidget* parent);
