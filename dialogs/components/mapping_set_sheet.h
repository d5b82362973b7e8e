#pragma once
// The data type mapping set sheet: "Properties" (the name and the component types the set is
// assigned to), "Mode Request Type Maps", "Data Type Maps", "Package" and "Description", and
// the "Data Type Map" dialog that edits one map.
#include "dialogs/components/mapping_set_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/row_list_page.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/framework/typed_page.h"

class VAdvancedListCtrl;

// "Properties" (6313).
class VDataTypeMappingSetPropPage : public VTypedPage<VDataTypeMappingSetDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6313;
  static constexpr int kNameEdit = 6796;
  static constexpr int kList = 7108;
  static constexpr int kAssign = 8589;
  static constexpr int kUnassign = 16093;
  static constexpr int kProperties = 16092;
  // The commands of the page's context menu: "&Add...", "&Remove", "&Properties...", "&Open...".
  static constexpr unsigned kMenuAdd = 42007, kMenuRemove = 42008, kMenuProperties = 42009, kMenuOpen = 42010;
  explicit VDataTypeMappingSetPropPage(VSmartPtr<VDialogData> data);
  void OnAssign();
  void OnUnassign();
  // The one component type the list has selected (null: none or several).
  VSmartPtr<VDataItem> SelectedComponentType();
  void OnProperties();
  // The editor of the selected component type, which is then asked to select it.
  void OnOpen();

 protected:
  // Add and Remove as their buttons; Properties and Open for one selected component type.
  void BuildPageMenu(const QPoint& at, VMenu* menu) override;
  void OnPageMenuCommand(unsigned id) override;
  // The assigned component types beside the name.
  bool ToControls(VDataTypeMappingSetDlgData& set, bool complete) override;
  // The assignments change through the buttons.
  bool FromControls(VDataTypeMappingSetDlgData&, bool) override { return true; }

 private:
  VAdvancedListCtrl* List() const;
  void Refill();
};

// "Mode Request Type Maps" (10114): a row per mode declaration group of the workspace.
class VModeRequestTypeMapPropPage : public VRowListPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10114;
  static constexpr int kList = mapping_ctl::kModeMapList;
  static constexpr int kMap = 16609;
  static constexpr int kUnmap = 16608;
  // The commands of the page's context menu: "Map ..." (an unmapped row) or "Edit ..." (a mapped
  // one) for the selected rows, "Unmap" for the row under the cursor.
  static constexpr unsigned kMenuMap = kMap, kMenuUnmap = kUnmap;
  explicit VModeRequestTypeMapPropPage(VSmartPtr<VDialogData> data);
  // Chooses the implementation data type of the selected rows' groups.
  void MapSelected();
  void UnmapSelected();

 protected:
  void OnRowActivated() override { MapSelected(); }
  // Only over a row of the list, which becomes the menu's row; its entries as their buttons.
  void BuildPageMenu(const QPoint& at, VMenu* menu) override;
  void OnPageMenuCommand(unsigned id) override;

 private:
  // The row under the cursor when the menu was built (null: none).
  VModeRequestTypeMapRow* menuRow_ = nullptr;
};

// "Data Type Maps" (10140).
class VDataTypeMapPropPage : public VTypedDataPage<VRowListPage, VDataTypeMappingSetDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10140;
  static constexpr int kList = mapping_ctl::kDataTypeMapList;
  static constexpr int kAdd = 16087;
  static constexpr int kRemove = 16089;
  static constexpr int kEdit = 10563;
  // The commands of the page's context menu: "Add", "Edit", "Remove".
  static constexpr unsigned kMenuAdd = 36364, kMenuEdit = 36365, kMenuRemove = 36366;
  explicit VDataTypeMapPropPage(VSmartPtr<VDialogData> data);
  void OnAdd();
  void OnEdit();

 protected:
  void OnRowActivated() override { OnEdit(); }
  // Each entry as its button.
  void BuildPageMenu(const QPoint& at, VMenu* menu) override;
  void OnPageMenuCommand(unsigned id) override;
};

// "Data Type Map" (10564): the application and the implementation data type of one map.
class VDataTypeMapDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10564;
  static constexpr int kApplicationName = 10559;
  static constexpr int kApplicationPackage = 10563;
  static constexpr int kImplementationName = 10560;
  static constexpr int kImplementationPackage = 10564;
  static constexpr int kChooseApplication = 10561;
  static constexpr int kChooseImplementation = 10562;
  static constexpr int kCompatibleOnly = 10571;
  VDataTypeMapDlg(QWidget* parent, VDataTypeMapRow* map, VDataTypeMappingSetDlgData* set);
  void reject() override;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowTexts();
  // The data type chosen for the side (the current one when the choice is cancelled).
  VDialogData::ElementPtr ChooseType(bool application);

  VDataTypeMapRow* map_;
  VSmartPtr<VDataTypeMappingSetDlgData> set_;
  VRefField::Ref startApplication_, startImplementation_;
};

class VDataTypeMappingSetPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VDataTypeMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};

// Whether the data type is an implementation data type (its category).
bool IsImplementationDataType(mr::objsrv::IElement* dataType);
