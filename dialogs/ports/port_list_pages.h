#pragma once
// The port lists of a component type, one page per port category (application, service and
// calibration ports): the ports by name, New, Delete, Copy, and the port sheet of the selected
// port. What the page does is written into the model at once, inside the change set of the sheet
// that hosts it: OK of that sheet keeps it, Cancel drops it. The ports are the owner's field of
// them (VPortList); the page is a list page of the framework that lays out and runs its own rows.
#include "dialogs/packages/package_assignment_page.h"
#include <functional>
#include <vector>

#include "dialogs/framework/child_list_page.h"
#include "dialogs/portgroups/port_group_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/signals/signals_strings.h"
#include "platform/gui/report_list.h"

class QMenu;
class VCommandItem;
class VComponentTypePropSheet;
class VECUCompositionDlgData;

class VPortPrototypeListPropPage_AR4 : public VPrototypeListPage {
 public:
  // owner: the component type's dialog data; category 0 application, 1 service, 2 calibration
  // (ecu: the page of an ECU composition, which lists all its ports).
  VPortPrototypeListPropPage_AR4(VSmartPtr<VDialogData> owner, int category, bool ecu = false);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  // The page's own buttons keep their states: the list page's rules for them do not apply.
  void UpdateControlStates() override { VMerovanDataNestedPropSheetPropPage::UpdateControlStates(); }

  int GetCategory() const { return category_; }
  // The ports the page lists: its owner's field of them (the ECU composition's, or the component
  // type's list of the page's category); empty while the page has no owner of either kind.
  const VPortList::List& Ports() const;
  QMenu* NewMenu() const { return newMenu_; }
  // The command item of the selected rows, of the page's list category (on an ECU composition's
  // page the ECU list item, for providing rows): each row as (port, none, owner). Null without
  // selected rows.
  VSmartPtr<VCommandItem> CreateCommandItem() const;
  // The commands routed to the page (an ECU composition's page: its rows' item).
  VSmartPtr<VCommandItem> CreateCommandItem(const VSelection& selection) override;
  // A component type's page: the item of its list's menu, the rows' item with rows selected, else
  // the list's item over the component type; null while the page has no element.
  VSmartPtr<VCommandItem> CreateListMenuItem() const;
  // The entries of the list's menu: whether one may run now, and running it. Delete is the
  // page's own (the Delete button's); Paste goes into the list whatever is selected; the model's
  // changes are shown in the list after them.
  bool IsListCommandEnabled(int id) const;
  void RunListCommand(int id);
  // Selects the first row with the name (exact), without showing anything else. The port shown
  // before is committed first, as a click on another row commits it; false (nothing selected
  // anew) when it refuses its input.
  bool SelectPortByName(const QString& name);

  // New ports of the category, one from each port interface or blueprint the user picks, each
  // stored at once with a free name from the interface or blueprint and the direction the owner
  // and the category give it; the last one is selected.
  void OnNewFromPortInterface();
  void OnNewFromBlueprint();
  // New is the button's menu of the two above: nothing is made from the button alone.
  void OnNew() override {}
  // The selected ports (read-only ones stay).
  void OnDelete() override;
  // A copy of each selected port under a free name.
  void OnCopy() override;
  // The port sheet of the selected port.
  void OnProperties();

  // The shown port's input taken over, checked and written; false keeps the user on it.
  bool CanChangeSelection(int currentRow, int newRow) override;
  void SelectionChanged() override;
  void SelectedItemClicked() override {}

 private:
  // A right click on a component type's list opens the list's menu; elsewhere on the page none.
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The element "Show In..." offers: the first selected port, else the component type.
  VSmartPtr<VDataItem> ListShowInItem() const;
  // The owner's field of the page's ports (null: an owner of neither kind).
  VPortList* PortField() const;
  VPortPrototypeDlgData* RowPort(int row) const;
  // The port shown beside the list: its input into its dialog data, validated and stored; the
  // row follows a new name.
  bool CommitShownPort();
  // The sheet of the single selected port, or the empty one.
  void ShowSelectedPort();
  void LoadPorts();
  // A port the page made and stored: on an ECU composition, read again into its dialog data.
  void AdoptNewPort(VPortPrototypeDlgData* stored);
  void FillList();
  void UpdateButtons() override;
  // The direction a new port of the page's category takes on its owner (fromBlueprint: made
  // from a blueprint; modeSwitch: its interface holds mode groups).
  int NewPortDirection(const VPortPrototypeDlgData& port, bool fromBlueprint, bool modeSwitch) const;
  // A new port of the owner, named and stored; its name, or empty when none was free.
  QString AddNewPort(const QString& base, const std::function<void(VPortPrototypeDlgData*)>& setUp);
  // After new ports: the list again, the last one selected and the sheet told.
  void ShowNewPorts(const QString& last);
  // The owner's component kind code (component_kind), its realization's model type id and its
  // service-proxy flag.
  int OwnerKindCode() const;
  int OwnerRealization() const;
  bool OwnerIsServiceProxy() const;
  VSmartPtr<VDataItem> OwnerItem() const;
  // The ECU composition's dialog data on its page, else null.
  VECUCompositionDlgData* Composition() const;
  int category_;
  bool ecu_;
  int portSheet_ = 0;
  bool committing_ = false;
  QMenu* newMenu_ = nullptr;
};

// The port list of an ECU composition: the ports its dialog data lists (sender/receiver,
// client/server and trigger ports of no service interface), new ports provided, from
// sender/receiver and trigger interfaces (client/server ones while data transformation is on).
// The ports are the composition's child dialog data: a deleted port goes when the sheet stores.
class VECUPortPrototypeListPropPage_AR4 : public VPortPrototypeListPropPage_AR4 {
 public:
  explicit VECUPortPrototypeListPropPage_AR4(VSmartPtr<VDialogData> owner);
};

// The ECU composition: its name and package, the naming of its sub-element composition, and
// the ECU project it belongs to (the sheet's "System" page: the project's name, package,
// description, versions and project file), written back with the composition.
class VECUCompositionDlgData
    : public VDlgDataOf<VECUCompositionDlgData, VDialogData, signals_text::kEcuCompositionCaption>,
      public VSubElementNaming {
 public:
  static constexpr int kSystemPage = 1;
  explicit VECUCompositionDlgData(const VSmartPtr<VDialogConfig>& config);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override {
    return {&compositionHandling, &compositionName, &systemName,      &systemDescription,
            &projectAssistantFile, &extractVersion,  &systemVersion};
  }
  // The composition's naming is chosen when it is made; nothing follows its name here.
  void FollowElement() override {}

  // The ECU project the composition belongs to (null when none).
  ElementPtr GetECUProject() const;
  VSmartPtr<VDataItem> GetSystemPackageItem() const;
  // "/" and the path of the project's package; empty without one.
  QString GetSystemPackagePath() const { return PackagePathText(systemPackage.Get()); }
  void SetSystemPackage(const VSmartPtr<VDataItem>& package);

  // The System page's values: the ECU project's, which the data reads and writes itself (the
  // project file is only shown).
  VTextField systemName{kSettingField}, systemDescription{kSettingField}, projectAssistantFile{kSettingField},
      extractVersion{kSettingField}, systemVersion{kSettingField};
  PackagePtr systemPackage;
  // Code 1: the sub-element composition is named automatically.
  VEnumField compositionHandling{VPackageAssignmentPropPage::kCompositionManual, kSettingField,
                                 sub_element::kHandlingChoices, 0};
  VTextField compositionName{VPackageAssignmentPropPage::kCompositionNameEdit, kSettingField};

 private:
  // The project file's SelectiveImport setting, read at load.
  QString selectiveImport_;

 public:
  // The composition's port groups (in the ECU project's context), sorted by name; stored with it.
  void AddPortGroup(VPortGroupDlgData* group) { portGroups_.Add(group); }
  // Named from base as the list names (VPortGroupList::AddNamed); the name, empty when not added.
  QString AddNamedPortGroup(VPortGroupDlgData* group, const QString& base) { return portGroups_.AddNamed(group, base); }
  void RemovePortGroup(VDialogData* group) { portGroups_.Remove(group); }
  bool ContainsPortGroup(const VDialogData* group) const { return portGroups_.Has(group); }
  const std::vector<VSmartPtr<VPortGroupDlgData>>& GetPortGroups() const { return portGroups_.Get(); }

  // Whether a port of the composition is one it lists: a port with a port interface that is no
  // service interface, of sender/receiver, client/server or trigger kind.
  static bool ListsPort(mr::objsrv::IElement* port);
  // The composition's listed ports, sorted by name (the model's last first among ports of one
  // name). A port the page adds is in the model already (the page stores it at once); one it
  // removes is deleted by Store, without a delete message, and only such ones; the others are
  // stored. The ports the composition does not list stay as the file has them.
  VPortList ports{port_list_ctl::kList, mr::objsrv::kind::kPortPrototype, QString()};

 private:
  VPortGroupList portGroups_;
};

// The ECU composition sheet: in its full form the composition, the System page, the package
// (with the sub-element naming) and the description; in its port-list form (the configuration's
// flag) the port list alone.
class VECUCompositionPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VECUCompositionPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  ~VECUCompositionPropSheet() override;

 private:
  VECUPortPrototypeListPropPage_AR4* ports_ = nullptr;
};

// Whether the port interface holds mode declaration group prototypes.
bool IsModeSwitchInterface(mr::objsrv::IElement* portInterface);

// Adds the port list pages a component type of the realization has to its sheet (the sheet
// owns them through *owned); a service component type starts on its service ports.
void AddPortPrototypeListPages(VComponentTypePropSheet* sheet, int realization, bool serviceProxy,
                               std::vector<VMerovanDataPropPage*>* owned);
