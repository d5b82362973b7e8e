#pragma once
// "Port API Options" of a port's sheet: the three switches that shape the port's generated API
// and the port-defined argument values a server port gives its clients, with "Edit...", "Get
// from..." (another port of the component with the same service interface), "Copy to..." and
// "Define Order...". The values are edited in "Port Defined Argument Values" on working copies
// that OK gives back to the port; the model is written when the port's sheet stores (apart from
// "Copy to...", which stores the target ports at once).
#include <map>

#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_page.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include <concepts>

class VAdvancedListCtrl;

// The controls of "Port Defined Argument Values".
namespace argvalue_ctl {
inline constexpr int kTemplate = 6297;
inline constexpr int kList = 6615;
inline constexpr int kAdd = 6616;
inline constexpr int kRemove = 6617;
inline constexpr int kUp = 6618;
inline constexpr int kDown = 6619;
inline constexpr int kGroup = 6621;
inline constexpr int kValueEdit = 6632;
inline constexpr int kNameEdit = 6623;
inline constexpr int kTypeEdit = 6630;
inline constexpr int kSelectType = 6626;
inline constexpr int kNewType = 6627;
inline constexpr int kTypeProperties = 6628;
inline constexpr int kIndexText = 6624;
}  // namespace argvalue_ctl

// Texts by string id.
namespace argvalue_text {
inline constexpr int kColumns = 6592;        // "Index,44,Name,160,Data Type,160,Value,80"
inline constexpr int kDuplicateName = 6594;  // "... At least two objects use the same name."
inline constexpr int kMissingType = 6595;    // "... At least one object is missing the data type reference."
inline constexpr int kNotPrimitive = 42046;  // "Please select a primitive implementation data type."
}  // namespace argvalue_text

// The rows of an argument value list: "Arg_<index>", name, data type ("<-missing->" without
// one), value; in index order (an index twice: the first in list order).
std::vector<VPortDefinedArgumentValueDlgData*> ArgumentValuesByIndex(const VArgumentValueList& values);
void FillArgumentValueRows(VAdvancedListCtrl* list, const std::vector<VPortDefinedArgumentValueDlgData*>& rows);

// The working copies of a port's argument values, by index.
class VPortDefinedArgumentValuesDlgData : public VDlgDataOf<VPortDefinedArgumentValuesDlgData> {
 public:
  explicit VPortDefinedArgumentValuesDlgData(VPortPrototypeDlgData* port);
  bool Load(bool complete = true) override;
  // The copies replace the port's values (the port stores them with its sheet).
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsReadOnly() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;

  VPortPrototypeDlgData* Port() const { return port_; }
  const std::map<int, VSmartPtr<VPortDefinedArgumentValueDlgData>>& Entries() const { return entries_; }
  // A new entry at the end: "<port>_<n>", value "0", the data type.
  VPortDefinedArgumentValueDlgData* AddEntry(const VSmartPtr<VDataItem>& dataType);
  // Up (-1) or down (+1): the entry swaps its index with its neighbour's; only a complete entry
  // (a value text and a data type) moves. False when nothing moved.
  bool MoveEntry(VPortDefinedArgumentValueDlgData* entry, int step);
  // Removes a complete entry; the others are numbered 0, 1, 2, ... again.
  bool RemoveEntry(VPortDefinedArgumentValueDlgData* entry);
  // The entry shown under the list (null: none), its name and value as fields of the edits there.
  VPortDefinedArgumentValueDlgData* current = nullptr;
  VShortNameField currentName{argvalue_ctl::kNameEdit, QString()};
  VTextField currentValue{argvalue_ctl::kValueEdit, kSettingField};
  std::vector<VBoundField*> BoundFields() override { return {&currentName, &currentValue}; }
  // The entry becomes the shown one: its name and value go into the fields.
  void ShowEntry(VPortDefinedArgumentValueDlgData* entry);
  // The fields into the shown entry.
  void TakeShownEntry();

 private:
  static bool IsComplete(const VPortDefinedArgumentValueDlgData* entry);
  VPortPrototypeDlgData* port_;
  std::map<int, VSmartPtr<VPortDefinedArgumentValueDlgData>> entries_;
};

class VPortDefinedArgumentValuesDlg : public VDataDlgOf<VPortDefinedArgumentValuesDlgData> {
  Q_OBJECT
 public:
  explicit VPortDefinedArgumentValuesDlg(VPortPrototypeDlgData* port, QWidget* parent = nullptr);
  void OnAdd();
  void OnRemove();
  void OnMove(int step);
  void OnSelectDataType();
  // A new primitive implementation data type for the selected entry.
  void OnNewDataType();
  void OnDataTypeProperties();

 protected:
  void DataToControls() override;
  int ControlsToData() override { return 1; }

 private:
  void FillList(int row);
  void ShowEntry(int row);
  void OnSelectionChanged();
  void OnTextChanged();
  VAdvancedListCtrl* List() const;
  bool filling_ = false;
};

// The page; one template serves the port's own sheet and the port sheet embedded beside a port
// list (over the typed page of either, which gives the port's data).
template <class Page>
class VPortAPIOptionsPage : public VPortPage<VHostedPage<Page>> {
 public:
  // On the port's own sheet: its dialog data; in a nested sheet, which supplies the dialog data:
  // the owner.
  explicit VPortAPIOptionsPage(VPageHost<Page> host);
  void OnOptionClicked();
  void OnEditArgumentValues();
  void OnGetArgumentValuesFrom();
  void OnCopyArgumentValuesTo();
  void OnDefineOrder();

 protected:
  // The switches and the argument values, on the first display.
  bool ToControls(VPortPrototypeDlgData& port, bool complete) override;
  // The switches.
  bool FromControls(VPortPrototypeDlgData& port, bool complete) override;

 private:
  using VPortPage<VHostedPage<Page>>::Port;
  using VPortPage<VHostedPage<Page>>::DialogParent;
  void FillArgumentValueList();
  bool Checked(int id) const;
  // The ports with the same service interface for "Get from..." and "Copy to...", and the
  // numbering of each index (one above the highest number any of them gives it).
  VDataItemSet Candidates(VArgumentNumbering* numbering, bool countOwn) const;
  // The selection dialog over those ports: one for "Get from...", any for "Copy to..." (copy);
  // none without a port.
  std::vector<VDialogData::ElementPtr> ChoosePorts(bool copy, VArgumentNumbering* numbering);
};
using VPortAPIOptionsPropPage = VPortAPIOptionsPage<VTypedPage<VPortPrototypeDlgData>>;
using VPortAPIOptionsNestedPropPage = VPortAPIOptionsPage<VTypedNestedPage<VPortPrototypeDlgData>>;
extern template class VPortAPIOptionsPage<VTypedPage<VPortPrototypeDlgData>>;
extern template class VPortAPIOptionsPage<VTypedNestedPage<VPortPrototypeDlgData>>;
