#pragma once
// The component type sheet: "Properties" (name, composition or atomic, kind, multiple
// instantiation, code type, symbol), "Mapping Sets", "Included Data Type Sets" (with the dialog
// that edits one set), "Runnables" (an existing atomic type), "Package" and "Description"; in its port-only form the port lists of the
// type.
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/framework/typed_page.h"

class QComboBox;
class VAdvancedListCtrl;

// Selects the first row whose first column is the name (case-sensitive), shown; no match
// selects nothing.
void SelectListRowByName(VAdvancedListCtrl* list, const QString& name);
class VComponentTypePropSheet;

// "Properties" (14230).
class VComponentTypePropPage : public VTypedPage<VComponentTypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14230;
  // mode: 0 creates a service component type, 1 a type that may not be "Service", 2 any.
  VComponentTypePropPage(VSmartPtr<VDialogData> data, VComponentTypePropSheet* sheet, int mode);
  void UpdateControlStates() override;
  // 0 composition, 1 atomic: the states of the controls and the included data type sets page.
  void SetAtomicState(int atomic);
  void OnKindChanged();

 protected:
  // The kinds offered, the fields and the states that follow them.
  bool ToControls(VComponentTypeDlgData& data, bool complete) override;

 private:
  // The kind code of the list's selected entry (-1 for none), and whether it is one of these.
  int SelectedKind() const;
  bool IsSelectedKind(std::initializer_list<int> codes) const;
  // The kinds the "Type:" list offers: by whether the type is new, its kind and the mode.
  void OfferKinds(VComponentTypeDlgData* d);
  void SetEditable(std::initializer_list<int> ids, bool editable);
  // Unmarked: the dialog data does not hold the control read-only.
  bool Unmarked(int id) const;

  VComponentTypePropSheet* sheet_;
  int mode_;
  bool fixedRealization_ = false;
};

// "Mapping Sets" (6346): the data type mapping sets the owner (a component type or an NV block
// descriptor, a VMappingSetOwner) refers to; over the page base of a top-level sheet or of a
// nested one.
template <class Page>
class VMappingSets4PropPage : public VHostedPage<VTypedPageOver<Page, VDialogData>> {
  using Base = VHostedPage<VTypedPageOver<Page, VDialogData>>;

 public:
  static constexpr int kTemplateId = 6346;
  static constexpr int kList = 7009;
  static constexpr int kAdd = 16087;
  static constexpr int kRemove = 16089;
  static constexpr int kEdit = 16044;
  explicit VMappingSets4PropPage(VPageHost<Page> host);

  void OnAdd();
  void OnRemove();
  void OnEdit();

 protected:
  bool ToControls(VDialogData&, bool complete) override;
  // The sets change through the buttons.
  bool FromControls(VDialogData&, bool) override { return true; }

 private:
  VAdvancedListCtrl* List() const;
  // The owner's sets (null for a data without them).
  VMappingSetRefsField* Sets() const;
  void FillRows();
};

using VMappingSetsPropPage = VMappingSets4PropPage<VMerovanDataPropPage>;
using VMappingSetsNestedPropPage = VMappingSets4PropPage<VMerovanDataNestedPropPage>;

// "Included Data Type Sets" (10142).
class VIncludedDataTypeSetsPropPage : public VTypedPage<VComponentTypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10142;
  static constexpr int kList = 10565;
  static constexpr int kNew = 16087;
  static constexpr int kDelete = 16089;
  static constexpr int kEdit = 10569;
  explicit VIncludedDataTypeSetsPropPage(VSmartPtr<VDialogData> data);

  void OnNew();
  void OnDelete();
  void OnEdit();

 protected:
  bool ToControls(VComponentTypeDlgData& type, bool complete) override;
  // The sets change through the buttons' dialogs.
  bool FromControls(VComponentTypeDlgData&, bool) override { return true; }

 private:
  VAdvancedListCtrl* List() const;
  void AddSetRow(VIncludedDataTypeSetDlgData* set);
  bool built_ = false;
};

// "Runnables": the runnables of an existing atomic component type, each with its symbol and the
// triggers that start it, as the model holds them; "Create Server Runnables" (10053) makes
// runnables for the operations of the type's provided server ports that start none yet, and the
// list shows them. They are part of the sheet's change set: OK keeps them, Cancel undoes them.
class VRunnablesPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10052;
  static constexpr int kList = 10054;
  static constexpr int kCreateServerRunnables = 10053;
  explicit VRunnablesPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  void UpdateControlStates() override;
  VAdvancedListCtrl* List() const;

  void OnCreateServerRunnables();

 private:
  void FillRows();
};

// "Edit Included Data Type Set" (10143): the literal prefix and the data types of one set.
class VIncludedDataTypeSetDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10143;
  static constexpr int kPrefixEdit = 10568;
  static constexpr int kList = 10570;
  static constexpr int kAdd = 10566;
  static constexpr int kRemove = 10567;
  VIncludedDataTypeSetDlg(VIncludedDataTypeSetDlgData* set, QWidget* parent = nullptr);
  // The prefix reaches the set only with OK; the data types change while the dialog runs.
  int DoModal() override;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  VAdvancedListCtrl* List() const;
  void AppendTypeRow(const VDialogData::ElementPtr& type);
  void OnAdd();
  void OnRemove();
  void UpdateButtons();

  VIncludedDataTypeSetDlgData* set_;
  QString prefix_;
};

class VComponentTypePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VComponentTypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  ~VComponentTypePropSheet() override;
  VSmartPtr<VComponentTypeDlgData> GetComponentTypeDlgData() const;
  // The main page shows the atomic (true) or the composition state.
  void ShowIncludedDataTypeSetsPage(bool show);
  void RefreshPackagePageStates();
  void NotifyStored() override;
  // The realization of the type as the sheet was opened (-1 for a new type).
  int ComponentKind() const { return kind_; }
  // A request to bring a port (view 4, code 17) or an element of a port (code 18) into view:
  // the port's list page comes to the front with the port selected; an element of the port
  // shown in the list page in front is selected on the third page of the port's nested sheet,
  // when that page lists the port's elements of its kind (operations: not on the application
  // ports).
  void OnSelectItems(VSelectItemNotifyMessage* message);

 protected:
  // The main page fills its kinds and shows or hides the included data type sets when it first
  // displays: the sheet then takes the room its pages ask for.
  void showEvent(QShowEvent* event) override;

 private:
  void GrowToPages();
  void SelectElementOfPort(mr::objsrv::IElement* element, int elementKind);
  // The sheet hears the notification core for its whole life.
  struct Listener : VIListenerImpl {
    explicit Listener(VComponentTypePropSheet* s) : sheet(s) {}
    void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
    VComponentTypePropSheet* sheet;
  };
  Listener listener_{this};
  int kind_ = -1;
  VComponentTypePropPage* mainPage_ = nullptr;
  VMappingSetsPropPage* mappingSetsPage_ = nullptr;
  VIncludedDataTypeSetsPropPage* includedSetsPage_ = nullptr;
  // Only for a type that exists with a behaviour when the sheet opens.
  VRunnablesPropPage* runnablesPage_ = nullptr;
  VMerovanDataPropPage* packagePage_ = nullptr;
  VMerovanDataPropPage* descriptionPage_ = nullptr;
  // Every page made, whether the sheet shows it or not.
  std::vector<VMerovanDataPropPage*> owned_;
};
