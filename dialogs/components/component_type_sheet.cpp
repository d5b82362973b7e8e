/*
 * Builds the property sheet for a component type, with the pages and the dialog that edit its
 * kind, mapping sets, included data type sets and runnables. The sheet wraps its configuration in
 * one dialog data object that its pages share; control input goes into that data, and control
 * states are worked out from it again. The main page calls back into the sheet when the
 * composition or kind choice changes, because tabs and package page depend on it. List rows mostly
 * carry raw pointers to what they show, so the data must outlive the rows. A listener turns
 * selection messages into a selected port or port element.
 */
#include "dialogs/components/component_type_sheet.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "core/bo/data_type_categories.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/notify_manager.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/components/component_lists.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/mapping_set_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/server_runnables.h"
#include "dialogs/runnables/behaviour_kinds.h"
#include "dialogs/framework/list_button_row.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"

using namespace model_names;
namespace ctl = component_ctl;
namespace ck = component_kind;

namespace {

// The ids are the keys by which the page's reactions and UpdateControlStates find a control. A
// control added here gets no kind-dependent locking until its id is also put into the lists there.
constexpr VControlSpec kComponentTypeControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {ctl::kCompositionRadio, VCtl::Radio, "Composition", 1, 0, 3},
    {ctl::kAtomicRadio, VCtl::Radio, "Atomic", 2, 0, 3},
    {ctl::kAtomicGroup, VCtl::Group, "", 3, 0, 3, kAnchorStretchX},
    {ctl::kTypeLabel, VCtl::Label, "Type:", 4, 0},
    {ctl::kTypeCombo, VCtl::Combo, "", 4, 1, 2, kAnchorStretchX},
    {ctl::kMultipleInstantiation, VCtl::Check, "Supports multiple instantiation", 5, 0, 3},
    {ctl::kCodeTypeLabel, VCtl::Label, "Implementation Code Type", 6, 0, 3},
    {ctl::kSourceCode, VCtl::Radio, "Source code", 7, 1},
    {ctl::kObjectCode, VCtl::Radio, "Object code", 8, 1},
    {ctl::kSymbolLabel, VCtl::Label, "Symbol", 9, 0, 3},
    {ctl::kShortNameLabel, VCtl::Label, "Short Name:", 10, 0},
    {ctl::kShortNameEdit, VCtl::MaskedEdit, "", 10, 1, 2, kAnchorStretchX, {}, 128},
    {ctl::kCodeSymbolLabel, VCtl::Label, "Code Symbol:", 11, 0},
    {ctl::kCodeSymbolEdit, VCtl::MaskedEdit, "", 11, 1, 2, kAnchorStretchX, {}, 256},
};

// The button ids come from the page class and return in its constructor, where they are tied to
// the handlers. Both instantiations of the page template use this one table.
constexpr auto kMappingSetsControls =
    ListWithButtonRow(VMappingSetsPropPage::kList, {{VMappingSetsPropPage::kAdd, "Add"},
                                                    {VMappingSetsPropPage::kRemove, "Remove"},
                                                    {VMappingSetsPropPage::kEdit, "Edit"}});

constexpr auto kIncludedSetsControls =
    ListWithButtonRow(VIncludedDataTypeSetsPropPage::kList, {{VIncludedDataTypeSetsPropPage::kNew, "New"},
                                                             {VIncludedDataTypeSetsPropPage::kDelete, "Delete"},
                                                             {VIncludedDataTypeSetsPropPage::kEdit, "Edit"}});

// This list has a single button and no add, remove or edit: the page shows runnables read from the
// model and can only have server runnables created.
constexpr auto kRunnablesControls = ListWithButtonRow(
    VRunnablesPropPage::kList, {{VRunnablesPropPage::kCreateServerRunnables, "Create Server Runnables"}});

constexpr VControlSpec kIncludedSetControls[] = {
    {3574, VCtl::Label, "Literal-Prefix:", 0, 0},
    {VIncludedDataTypeSetDlg::kPrefixEdit, VCtl::MaskedEdit, "", 0, 1, 3, kAnchorStretchX, {}, 128},
    {VIncludedDataTypeSetDlg::kList, VCtl::ReportList, "", 1, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {VIncludedDataTypeSetDlg::kAdd, VCtl::Button, "Add", 2, 2, 1, kAnchorMoveX},
    {VIncludedDataTypeSetDlg::kRemove, VCtl::Button, "Remove", 2, 3, 1, kAnchorMoveX},
};

// Letters without digits or underscore, used as the permitted first characters of symbols. The
// short name and the literal prefix take the set as it is, while the code symbol adds the
// underscore, so "_Init" can be a code symbol but not a short name.
const QString kSymbolLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Accepts null. A null element and a failed name query both give "<NONE>"; a name that is read
// successfully but is empty stays empty.
QString ComponentElementNameText(IElement* e) {
  QString name;
  return e && SUCCEEDED(e->GetShortName(&name)) ? name : QStringLiteral("<NONE>");
}

}  // namespace

// ---- "Properties" ----------------------------------------------------------------------------

VComponentTypePropPage::VComponentTypePropPage(VSmartPtr<VDialogData> data, VComponentTypePropSheet* sheet, int mode)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kComponentTypeControls, ctl::kNameEdit),
      sheet_(sheet),
      mode_(mode) {
  // The edit fields come from the control table, which the base constructor has already received.
  // A lookup that yields null just skips the restriction.
  if (VMaskedControlImpl* e = MaskedEdit(ctl::kShortNameEdit)) e->firstChars = kSymbolLetters;
  if (VMaskedControlImpl* e = MaskedEdit(ctl::kCodeSymbolEdit)) e->firstChars = kSymbolLetters + QLatin1Char('_');
  // Composition and Atomic exclude each other across the group's frame; the code types inside it.
  Reactions().Exclusive({ctl::kCompositionRadio, ctl::kAtomicRadio});
  Reactions().Exclusive({ctl::kSourceCode, ctl::kObjectCode});
  // Composition or atomic and the kind rearrange the page and the sheet before they mark it.
  MarksChangesItself({ctl::kCompositionRadio, ctl::kAtomicRadio, ctl::kTypeCombo});
  // The state change comes first, so that the page is marked as changed only when data, control
  // states and tabs already agree with the new choice.
  Reactions().OnClicked(ctl::kAtomicRadio, [this] {
    SetAtomicState(1);
    OnControlChanged();
  });
  Reactions().OnClicked(ctl::kCompositionRadio, [this] {
    SetAtomicState(0);
    OnControlChanged();
  });
  Reactions().OnActivated(ctl::kTypeCombo, [this](int) { OnKindChanged(); });
}


// Gives -1 when the list has no current entry with data, for instance while it is empty. The kind
// is read from the control here, not from the dialog data, so the two can differ until
// ControlsToData has run.
int VComponentTypePropPage::SelectedKind() const {
  const QVariant code = Reactions().CurrentData(ctl::kTypeCombo);
  return code.isValid() ? code.toInt() : -1;
}

bool VComponentTypePropPage::IsSelectedKind(std::initializer_list<int> codes) const {
  const int selected = SelectedKind();
  return std::find(codes.begin(), codes.end(), selected) != codes.end();
}

void VComponentTypePropPage::SetEditable(std::initializer_list<int> ids, bool editable) {
  for (int id : ids) SetControlEditable(id, editable);
}

bool VComponentTypePropPage::Unmarked(int id) const {
  VComponentTypeDlgData* d = Data();
  return d && !d->IsControlReadOnly(0, id);
}

// Decides which kinds the list offers, from the mode, from whether the type is new and from its
// present kind. A new type in mode 1 gets application, sensor-actuator and the five kinds inserted
// below, but no service kind. An existing NV block in mode 2 gets application, sensor-actuator and
// its own kind. The type's own kind has to stay among the offers, or the list could not show it.
void VComponentTypePropPage::OfferKinds(VComponentTypeDlgData* d) {
  using namespace component_kind;
  const bool any = mode_ != 0;
  std::vector<int> offered;
  if (any) offered = {kApplication, kSensorActuator};
  if (d->IsNew()) {
    if (any) offered.insert(offered.end(), {kCalibration, kNvBlock, kIoApplicationLayer, kDriverApplicationLayer, kServiceProxy});
    if (d->offerServiceKind && mode_ != 1) offered.push_back(kService);
  } else {
    switch (d->kindCode) {
      case kService:
      case kIoServiceLayer:
      case kDriverServiceLayer:
        // A service-layer type is offered the service kinds only, its own among them.
        offered = {kService};
        // kService is in the list already, so only the two layer kinds are appended: an I/O
        // service layer type is offered kService and kIoServiceLayer.
        if (d->kindCode != kService) offered.push_back(d->kindCode);
        break;
      case kCalibration:
      case kNvBlock:
        offered.push_back(d->kindCode);
        break;
      default:
        if (any) offered.insert(offered.end(), {kIoApplicationLayer, kDriverApplicationLayer, kServiceProxy});
        break;
    }
  }
  // Walks the whole table of kinds and sets each offer to true or false, so a kind missing from
  // the collected list is withdrawn explicitly instead of keeping an earlier state.
  for (const Entry& e : kEntries) d->kindCode.Offer(e.code, std::find(offered.begin(), offered.end(), e.code) != offered.end());
}

bool VComponentTypePropPage::ToControls(VComponentTypeDlgData& data, bool complete) {
  VComponentTypeDlgData* d = &data;
  QWidget* list = Control(ctl::kTypeCombo);
  if (!list) return false;
  // Silences the kind list until this method returns. Otherwise filling it could reach
  // OnKindChanged, which writes the controls back into the data while they are only partly loaded.
  const QSignalBlocker block(list);
  // The kinds are chosen once per window, from the kind the type had when the page was built.
  if (complete) OfferKinds(d);
  // Cleared before the fields are loaded and worked out again afterwards, so a value from an
  // earlier load cannot take part. It ends up true only for an existing atomic type of one of the
  // kinds tested below, whose composition or atomic choice is then locked.
  fixedRealization_ = false;
  FieldsToControls();
  const int k = d->kindCode;
  fixedRealization_ = !d->IsNew() && d->atomic &&
                      (k == ck::kCalibration || k == ck::kService || k == ck::kIoServiceLayer ||
                       k == ck::kDriverServiceLayer || k == ck::kNvBlock);
  // Needs the fixedRealization_ value just computed. When that is true, the sheet is not called
  // below either, and the type keeps the tabs the sheet's constructor gave it: an existing
  // calibration type is atomic, yet gets no included sets tab from here.
  UpdateControlStates();
  // A new atomic type gets its included data type sets as soon as it shows the atomic state.
  if (!fixedRealization_ && sheet_) sheet_->ShowIncludedDataTypeSetsPage(d->atomic != 0);
  return true;
}

// Locks controls in layers: the base state first, then the mode, the stored kind and finally the
// atomic choice. The calls after the base only ever pass false, so a control can become editable
// again only through the base call, which must therefore stay first.
void VComponentTypePropPage::UpdateControlStates() {
  VTypedPage::UpdateControlStates();
  VComponentTypeDlgData* d = Data();
  if (!d) return;
  if (d->IsReadOnly()) return;  // the base locked everything
  if (mode_ == 0) SetEditable({ctl::kCompositionRadio}, false);
  if (fixedRealization_) {
    SetEditable({ctl::kCompositionRadio, ctl::kAtomicRadio}, false);
  }
  // This part tests the kind in the data, the part further down the kind selected in the list.
  // SetAtomicState and OnKindChanged copy the controls into the data before they call this method,
  // so that both tests see the same kind.
  const int k = d->kindCode;
  if (!d->IsNew()) {
    if (k == ck::kService || k == ck::kIoServiceLayer || k == ck::kDriverServiceLayer)
      SetEditable({ctl::kMultipleInstantiation}, false);
    if (k == ck::kCalibration || k == ck::kNvBlock)
      SetEditable({ctl::kTypeLabel, ctl::kTypeCombo, ctl::kCodeTypeLabel, ctl::kSourceCode, ctl::kObjectCode,
                   ctl::kMultipleInstantiation},
                  false);
  }
  // The states that follow the composition or atomic choice, on top of those of the kind.
  const bool atomic = d->atomic != 0;
  // A composition has no kind, code type or symbol to edit, so everything that belongs to an
  // atomic type is locked and the rules per kind are skipped.
  if (!atomic) {
    SetEditable({ctl::kTypeCombo, ctl::kSourceCode, ctl::kObjectCode, ctl::kMultipleInstantiation, ctl::kTypeLabel,
                 ctl::kCodeTypeLabel, ctl::kSymbolLabel, ctl::kShortNameLabel, ctl::kCodeSymbolLabel,
                 ctl::kShortNameEdit, ctl::kCodeSymbolEdit},
                false);
    return;
  }
  // For an atomic type the rules add up. Calibration loses the code type, multiple instantiation
  // and the symbol fields; an NV block loses the first two but keeps its symbols; a service kind
  // loses only multiple instantiation.
  const bool calibration = IsSelectedKind({ck::kCalibration});
  const bool nv = IsSelectedKind({ck::kNvBlock});
  const bool serviceLayer = IsSelectedKind({ck::kService, ck::kIoServiceLayer, ck::kDriverServiceLayer});
  if (calibration || nv) SetEditable({ctl::kCodeTypeLabel, ctl::kSourceCode, ctl::kObjectCode}, false);
  if (mode_ == 0 || calibration || nv || serviceLayer) SetEditable({ctl::kMultipleInstantiation}, false);
  if (calibration)
    SetEditable({ctl::kSymbolLabel, ctl::kShortNameLabel, ctl::kCodeSymbolLabel, ctl::kShortNameEdit, ctl::kCodeSymbolEdit},
                false);
}

// Carries a click on Composition or Atomic through data, controls and tabs, in that order. It does
// nothing without data or sheet. The caller marks the page as changed; this method does not.
void VComponentTypePropPage::SetAtomicState(int atomic) {
  VComponentTypeDlgData* d = Data();
  if (!d || !sheet_) return;
  // Stored before the states are updated, because UpdateControlStates reads the choice from the
  // data and not from the radio buttons.
  d->atomic = atomic ? 1 : 0;
  if (atomic && IsSelectedKind({ck::kCalibration}))
    Reactions().Show(ctl::kMultipleInstantiation, true);
  // The kind code decides the symbol controls: it follows the list at once.
  ControlsToData(false);
  UpdateControlStates();
  sheet_->ShowIncludedDataTypeSetsPage(atomic != 0);
}

// Showing and editing are separate matters for the multiple instantiation box: calibration makes
// it visible here, while UpdateControlStates still keeps it locked.
void VComponentTypePropPage::OnKindChanged() {
  if (IsSelectedKind({ck::kService, ck::kIoServiceLayer, ck::kDriverServiceLayer, ck::kDriverApplicationLayer,
                      ck::kIoApplicationLayer, ck::kNvBlock}))
    Reactions().Show(ctl::kMultipleInstantiation, false);
  if (IsSelectedKind({ck::kCalibration})) Reactions().Show(ctl::kMultipleInstantiation, true);
  // The new kind has to be in the data before the control states and the package page are
  // refreshed. The refresh is asked for directly because a change of kind does not go through
  // ShowIncludedDataTypeSetsPage, which would otherwise end with it.
  ControlsToData(false);
  UpdateControlStates();
  if (sheet_) sheet_->RefreshPackagePageStates();
  OnControlChanged();
}

// ---- "Mapping Sets" --------------------------------------------------------------------------

template <class Page>
VMappingSets4PropPage<Page>::VMappingSets4PropPage(VPageHost<Page> host)
    : Base(std::move(host), kTemplateId, QStringLiteral("Mapping Sets"), kMappingSetsControls) {
  // Uses the list during construction, which relies on the base constructor having been given the
  // control table first.
  PrepareComponentPageList(List(), {{"Referenced Mapping Sets", 180}, {"Package Path", 260}});
  // The list is handed over as a function and not as a pointer, so it is looked up afresh each
  // time a handler needs it.
  ConnectListButtons(this, [this] { return List(); }, {kAdd, kRemove, kEdit}, [this] { OnAdd(); }, [this] { OnRemove(); },
                     [this] { OnEdit(); });
  DeclareListButtonRows(this, [this] { return List(); }, kAdd, kRemove, kEdit);
}

template <class Page>
VAdvancedListCtrl* VMappingSets4PropPage<Page>::List() const { return qobject_cast<VAdvancedListCtrl*>(this->Control(kList)); }

// Finds the reference list through the VMappingSetOwner interface, so the page works with whatever
// dialog data implements it and does not depend on component types. Returns null for other data,
// which the callers check. The extra "template" keyword is required because DataAs is a member
// template of a base that depends on Page.
template <class Page>
VMappingSetRefsField* VMappingSets4PropPage<Page>::Sets() const {
  auto* owner = this->template DataAs<VMappingSetOwner>();
  return owner ? &owner->MappingSets() : nullptr;
}

// Rebuilds the list from the field instead of patching rows. The rows hold raw pointers to the
// field's sets, so the list has to be refilled after a set is removed, before a row is used again.
template <class Page>
void VMappingSets4PropPage<Page>::FillRows() {
  VAdvancedListCtrl* list = List();
  if (!list) return;
  list->DeleteAllItems();
  VMappingSetRefsField* sets = Sets();
  if (!sets) return;
  // Taken before the loop and held to the end of the method, so that names and package paths are
  // read under one workspace access.
  VWspReadAccess access;
  for (const auto& set : sets->Get()) {
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, set->GetName());
    if (row < 0) continue;
    list->InsertOrSetItem(row, 1, set->GetPackagePath());
    list->SetItemData(row, QVariant::fromValue(static_cast<void*>(set.Get())));
  }
}

// Refills on each call, unlike the included sets page, which builds its rows once. That works
// because adding and removing change the field at once, so the field is always as new as the list.
template <class Page>
bool VMappingSets4PropPage<Page>::ToControls(VDialogData&, bool) {
  FillRows();
  this->UpdateControlStates();
  return true;
}

// Lets the user pick from the mapping sets in the model and adds the picked ones to the owner.
// Only additions are made: a set that was preselected and is then unpicked stays referenced until
// it is taken out with Remove.
template <class Page>
void VMappingSets4PropPage<Page>::OnAdd() {
  VMappingSetRefsField* sets = Sets();
  if (!sets) return;
  VDataItemSet candidates;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(true);
  {
    // The access lives in its own block so that it is released before the modal dialog opens;
    // otherwise it would be held for as long as the user takes to choose. The early return and a
    // thrown error release it as well.
    VWspReadAccess access;
    ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    if (!model) return;
    ComPtr<mr::objsrv::ICollection> all;
    ThrowIfFailed(model->GetElementsOfKind(kind::kDataTypeMappingSet, &all));
    for (const ComPtr<IElement>& set : vmodel::Items(all.Get())) {
      VSmartPtr<VDataItem> item = VDataManager::WrapObject(set.Get());
      if (!item) continue;
      candidates.insert(item);
      // Listed sets are matched by model object, not by name, since sets in different packages may
      // share a name. The match is then recorded by the candidate's key, which is what the
      // preselection stores.
      for (const auto& listed : sets->Get())
        if (listed->GetMappingSetObject() && ModelObjectEqual(listed->GetMappingSetObject().Get(), set.Get()))
          config->Preselection().insert(item->GetKey());
    }
  }
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return;
  // Remembers whether anything really changed. With A and B listed and A, B and C chosen, Add
  // succeeds for C only; with just A and B chosen, the flag stays false and the page is not marked
  // as changed.
  bool added = false;
  for (const VSmartPtr<VDataItem>& item : dialog.GetResult()) {
    if (!item) continue;
    VSmartPtr<VDialogConfig> setConfig(new VDataTypeMappingSetDlgConfig);
    setConfig->SetObject(item);
    VSmartPtr<VDataTypeMappingSetDlgData> set(new VDataTypeMappingSetDlgData(setConfig));
    set->Load(false);
    // A set the owner refers to already is neither added nor listed again.
    if (sets->Add(set.Get())) added = true;
  }
  FillRows();
  if (added) this->SetModified(true, true);
  this->UpdateControlStates();
}

// Removes the selected sets from the field first and rebuilds the list once at the end. The rows
// do not move during the loop, so their numbers can be used in any order.
template <class Page>
void VMappingSets4PropPage<Page>::OnRemove() {
  VAdvancedListCtrl* list = List();
  VMappingSetRefsField* sets = Sets();
  if (!list || !sets) return;
  const QList<int> rows = list->GetSelectedRows();
  if (rows.isEmpty()) return;
  for (int row : rows) sets->Remove(static_cast<VDataTypeMappingSetDlgData*>(list->GetItemData(row).value<void*>()));
  FillRows();
  this->SetModified(true, true);
  this->UpdateControlStates();
}

// Opens the first selected set in a property sheet of its own. The reference itself does not
// change, so this page is not marked as changed.
template <class Page>
void VMappingSets4PropPage<Page>::OnEdit() {
  VAdvancedListCtrl* list = List();
  if (!list || list->GetFirstSelectedRow() < 0) return;
  auto* set = static_cast<VDataTypeMappingSetDlgData*>(list->GetItemData(list->GetFirstSelectedRow()).value<void*>());
  if (!set || !set->GetConfig() || !set->GetConfig()->GetObject()) return;
  // The last argument turns false when this page's own data is read-only, so the set cannot be
  // opened for editing from a locked owner. The result is not looked at: the set is reloaded in
  // either case, in case its name or package has changed.
  RunPropertySheet(set->GetMappingSetObject().Get(), kind::kDataTypeMappingSet, this, nullptr, -1,
                   !this->GetDlgData()->IsReadOnly());
  {
    VWspReadAccess access;
    set->Load(false);
  }
  FillRows();
}

// The member bodies are in this source file, so other files can link only against the
// instantiations named here. Using the page with another base class needs a further line.
template class VMappingSets4PropPage<VMerovanDataPropPage>;
template class VMappingSets4PropPage<VMerovanDataNestedPropPage>;

// ---- "Included Data Type Sets" -----------------------------------------------------------

VIncludedDataTypeSetsPropPage::VIncludedDataTypeSetsPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Included Data Type Sets"), kIncludedSetsControls) {
  PrepareComponentPageList(List(), {{"Literal Pre-Fix", 180}, {"Set Index", 100}});
  ConnectListButtons(this, [this] { return List(); }, {kNew, kDelete, kEdit}, [this] { OnNew(); }, [this] { OnDelete(); },
                     [this] { OnEdit(); });
  DeclareListButtonRows(this, [this] { return List(); }, kNew, kDelete, kEdit);
}

VAdvancedListCtrl* VIncludedDataTypeSetsPropPage::List() const {
  return qobject_cast<VAdvancedListCtrl*>(Control(kList));
}

// Stores a raw pointer to the set in the row, which OnEdit and OnDelete read back. The second
// column gets a fixed text, so the prefix is the only cell that ever needs updating.
void VIncludedDataTypeSetsPropPage::AddSetRow(VIncludedDataTypeSetDlgData* set) {
  VAdvancedListCtrl* list = List();
  const int row = list->InsertOrSetItem(list->GetItemCount(), 0, set->GetLiteralPrefix());
  if (row < 0) return;
  list->InsertOrSetItem(row, 1, QStringLiteral("<Set>"));
  list->SetItemData(row, QVariant::fromValue(static_cast<void*>(set)));
}

bool VIncludedDataTypeSetsPropPage::ToControls(VComponentTypeDlgData& type, bool) {
  if (!List()) return true;
  // Built once per window: the rows mirror what the page changed since.
  if (!built_) {
    List()->DeleteAllItems();
    // OnDelete only marks a set as deleted and leaves it with the type, so marked sets have to be
    // filtered out when rows are built.
    for (const auto& set : type.GetIncludedDataTypeSets())
      if (!set->IsDeleted()) AddSetRow(set.Get());
    built_ = true;
  }
  UpdateControlStates();
  return true;
}

// The new set joins the type only after OK; on Cancel the local smart pointer drops it and the
// type is untouched. It is added to the type before the row is made, because the row keeps no more
// than a raw pointer.
void VIncludedDataTypeSetsPropPage::OnNew() {
  VComponentTypeDlgData* type = Data();
  if (!type) return;
  VSmartPtr<VIncludedDataTypeSetDlgData> set(new VIncludedDataTypeSetDlgData(type, nullptr));
  VIncludedDataTypeSetDlg dialog(set.Get(), this);
  if (dialog.DoModal() != kModalOk) return;
  type->AddIncludedDataTypeSet(set.Get());
  AddSetRow(set.Get());
  SetModified(true, true);
}

// Edits the first selected set in place. The dialog itself undoes the changes on Cancel, so
// returning early is enough here.
void VIncludedDataTypeSetsPropPage::OnEdit() {
  VAdvancedListCtrl* list = List();
  if (!list) return;
  const int row = list->GetFirstSelectedRow();
  if (row < 0) return;
  auto* set = static_cast<VIncludedDataTypeSetDlgData*>(list->GetItemData(row).value<void*>());
  if (!set) return;
  VIncludedDataTypeSetDlg dialog(set, this);
  if (dialog.DoModal() != kModalOk) return;
  list->InsertOrSetItem(row, 0, set->GetLiteralPrefix());
  SetModified(true, true);
}

void VIncludedDataTypeSetsPropPage::OnDelete() {
  VAdvancedListCtrl* list = List();
  if (!list) return;
  QList<int> rows = list->GetSelectedRows();
  // Works from the bottom up because deleting a row moves the later ones. With rows 1 and 3
  // selected, 3 goes first and 1 keeps its number; the other way round, the old row 3 would
  // already be row 2.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) {
    if (auto* set = static_cast<VIncludedDataTypeSetDlgData*>(list->GetItemData(row).value<void*>())) set->MarkDeleted();
    list->DeleteItem(row);
    // Inside the loop, so that Delete without a selection does not mark the page as changed.
    SetModified(true, true);
  }
  UpdateControlStates();
}

// ---- "Runnables" ---------------------------------------------------------------------------

VRunnablesPropPage::VRunnablesPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Runnables"), kRunnablesControls) {
  PrepareComponentPageList(List(), {{"Name", 180}, {"Symbol", 140}, {"Triggers", 260}});
  Reactions().OnClicked(kCreateServerRunnables, [this] { OnCreateServerRunnables(); });
}

VAdvancedListCtrl* VRunnablesPropPage::List() const { return qobject_cast<VAdvancedListCtrl*>(Control(kList)); }

// Collects the runnables, attaches to them the names of the events that start them, sorts the
// result and only then writes the rows. The intermediate rows are needed because the model stores
// the link on the event, not on the runnable.
void VRunnablesPropPage::FillRows() {
  VAdvancedListCtrl* list = List();
  const VDialogData* data = GetDlgData().Get();
  if (!list || !data) return;
  list->DeleteAllItems();
  // A type without a model element has no children to read; the list has been emptied by then and
  // stays empty.
  if (!data->HasElement()) return;
  VWspReadAccess read;
  IElement* type = data->GetElement().Get();
  struct Row {
    QString name, symbol;
    QStringList triggers;
    ComPtr<IElement> runnable;
  };
  std::vector<Row> rows;
  for (const ComPtr<IElement>& r : vmodel::Children(type, kind::kRunnable)) {
    Row row{vmodel::ShortName(r.Get()), {}, {}, r};
    QVariant v;
    // A runnable whose symbol cannot be read is still listed, with an empty symbol cell.
    if (SUCCEEDED(r->GetProperty(Prop::Symbol, &v))) row.symbol = v.toString();
    rows.push_back(std::move(row));
  }
  for (int eventKind : behaviour::EventKinds())
    for (const ComPtr<IElement>& event : vmodel::Children(type, eventKind)) {
      ComPtr<IElement> starts;
      // Compares with S_OK exactly, because a success code such as S_FALSE can also mean that
      // there is no reference. Events that start no runnable are left out.
      if (event->GetReference(Prop::Runnable, &starts) != S_OK || !starts) continue;
      // Compares model objects, not names. Two events E1 and E2 that start the same runnable end
      // up in its trigger cell as "E1, E2", in the order in which they were found.
      for (Row& row : rows)
        if (AreSameModelObjects(row.runnable.Get(), starts.Get())) row.triggers << vmodel::ShortName(event.Get());
    }
  // QString's less-than goes by character code and is case-sensitive, so "Zeta" comes before
  // "alpha". Sorting waits until the triggers are attached, so that each row moves as a whole.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
  for (const Row& row : rows) {
    const int at = list->InsertOrSetItem(list->GetItemCount(), 0, row.name);
    if (at < 0) continue;
    list->InsertOrSetItem(at, 1, row.symbol);
    list->InsertOrSetItem(at, 2, row.triggers.join(QStringLiteral(", ")));
  }
}

bool VRunnablesPropPage::DataToControls(bool) {
  FillRows();
  UpdateControlStates();
  return true;
}

// Creating runnables works on the model element, so the button needs data that has one and is not
// read-only. The base runs first, so that this decision on the button is the last one.
void VRunnablesPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  const VDialogData* data = GetDlgData().Get();
  SetControlEditable(kCreateServerRunnables, data && data->HasElement() && !data->IsReadOnly());
}

void VRunnablesPropPage::OnCreateServerRunnables() {
  const VDialogData* data = GetDlgData().Get();
  if (!data || !data->HasElement()) return;
  // Takes the model element, not the dialog data, so nothing on this page is marked as changed.
  // After a true result the rows are read from the model again; otherwise the list is left alone.
  if (!ChooseAndCreateServerRunnables(data->GetElement().Get(), this)) return;
  FillRows();
  if (List()) List()->setFocus();
}

// ---- "Edit Included Data Type Set" ---------------------------------------------------------

VIncludedDataTypeSetDlg::VIncludedDataTypeSetDlg(VIncludedDataTypeSetDlgData* set, QWidget* parent)
    : VTableDialog(kTemplateId, tr("Edit Included Data Type Set"), kIncludedSetControls, VDlgButtons::OkCancel, parent),
      set_(set) {
  if (auto* e = ControlAs<VMaskedControlImpl>(kPrefixEdit)) e->firstChars = kSymbolLetters;
  OnClicked(kAdd, [this] { OnAdd(); });
  OnClicked(kRemove, [this] { OnRemove(); });
}

VAdvancedListCtrl* VIncludedDataTypeSetDlg::List() const { return ControlAs<VAdvancedListCtrl>(kList); }

// The row keeps the element's raw pointer for OnRemove. It holds no reference of its own, so the
// set must keep the element for as long as the row exists.
void VIncludedDataTypeSetDlg::AppendTypeRow(const VDialogData::ElementPtr& type) {
  const int row = List()->InsertOrSetItem(List()->GetItemCount(), 0, ComponentElementNameText(type.Get()));
  if (row >= 0) List()->SetItemData(row, QVariant::fromValue(static_cast<void*>(type.Get())));
}

void VIncludedDataTypeSetDlg::OnInitDialog() {
  PrepareComponentPageList(List(), {{"Data type", 300}});
  // Room for the data types' names beside the prefix.
  resize(std::max(width(), 360), std::max(height(), 340));
  connect(List()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  prefix_ = set_->GetLiteralPrefix();
  if (auto* e = ControlAs<QLineEdit>(kPrefixEdit)) e->setText(prefix_);
  // The set keeps removals and additions in queues apart from its stored types. With A and B
  // stored, B queued for removal and C for addition, the list shows A and C, so a set opened again
  // looks as it was left.
  for (const auto& type : set_->DataTypes())
    if (!set_->IsDataTypeRemoved(type)) AppendTypeRow(type);
  for (const auto& type : set_->AddedDataTypes()) AppendTypeRow(type);
  UpdateButtons();
}

// Runs on each selection change, at the start and after a removal, so Remove is enabled only while
// there is something to remove.
void VIncludedDataTypeSetDlg::UpdateButtons() {
  if (QPushButton* b = Button(kRemove)) b->setEnabled(!List()->GetSelectedRows().isEmpty());
}

// Reads the prefix while the dialog is still closing, into a member only. DoModal passes it on to
// the set once the result is known.
void VIncludedDataTypeSetDlg::OnOK() {
  if (auto* e = ControlAs<QLineEdit>(kPrefixEdit)) prefix_ = e->text();
  VTableDialog::OnOK();
}

// Makes the dialog all or nothing. Data type edits reach the set immediately and are rolled back
// to the snapshot for any result but OK; the prefix is written only on OK and needs no rollback.
int VIncludedDataTypeSetDlg::DoModal() {
  // Add and Remove change the set's queues at once; Cancel takes them back.
  const VIncludedDataTypeSetDlgData::Edits before = set_->GetEdits();
  const int result = VTableDialog::DoModal();
  if (result == kModalOk)
    set_->SetLiteralPrefix(prefix_);
  else
    set_->RestoreEdits(before);
  return result;
}

// Offers the model's data types and queues the chosen ones on the set. As on the mapping sets
// page, the workspace access ends before the selection dialog is shown.
void VIncludedDataTypeSetDlg::OnAdd() {
  VDataItemSet candidates;
  {
    VWspReadAccess access;
    ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    if (!model) return;
    ComPtr<mr::objsrv::ICollection> all;
    ThrowIfFailed(model->GetElementsOfKind(kind::kDataType, &all));
    for (const ComPtr<IElement>& type : vmodel::Items(all.Get()))
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(type.Get())) candidates.insert(item);
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return;
  for (const VSmartPtr<VDataItem>& item : dialog.GetResult()) {
    if (!item) continue;
    const VDialogData::ElementPtr type(item->GetObject());
    set_->AddDataType(type);
    AppendTypeRow(type);
  }
}

// Removes from the highest row down, so the remaining row numbers stay valid. The element pointer
// is read from the row before the row is deleted.
void VIncludedDataTypeSetDlg::OnRemove() {
  QList<int> rows = List()->GetSelectedRows();
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) {
    auto* type = static_cast<IElement*>(List()->GetItemData(row).value<void*>());
    set_->RemoveDataType(VDialogData::ElementPtr(type));
    List()->DeleteItem(row);
  }
  UpdateButtons();
}

// ---- the sheet -----------------------------------------------------------------------------

VComponentTypePropSheet::VComponentTypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VComponentTypeDlgData(config)), parent) {
  // Registered before the early returns below, so the destructor's RemoveListener has a matching
  // registration however far construction gets.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&listener_));
  VSmartPtr<VComponentTypeDlgData> data = GetComponentTypeDlgData();
  auto* typeConfig = dynamic_cast<VComponentTypeDlgConfig*>(config.Get());
  if (!data) return;
  bool serviceProxy = false;
  if (config && config->HasObject()) {
    VSmartPtr<VDataItem> item = config->GetObject();
    const VDialogData::ElementPtr object = item ? VDialogData::ElementPtr(item->GetObject()) : nullptr;
    // An object that is not a component type leaves the sheet without pages. The page pointers are
    // not set in that case, which is why the methods further down test them before use.
    if (!object || !object.As<mr::objsrv::IComponentType>()) return;
    QVariant v;
    ThrowIfFailed(object->GetProperty(Prop::ComponentKind, &v));
    // A kind property without a value becomes -1, which matches none of the kinds compared below.
    kind_ = v.isNull() ? -1 : v.toInt();
    ThrowIfFailed(object->GetProperty(Prop::ComponentCategoryFlag3, &v));
    serviceProxy = v.toBool();
  }
  // A configuration of another type counts as mode 2. In the main page, mode 0 withholds the
  // non-service kinds and locks Composition, while mode 1 leaves the service kind out for new
  // types.
  const int mode = typeConfig ? typeConfig->GetDlgConfigMode() : 2;
  if (typeConfig && typeConfig->IsPortsOnly()) {
    // A sheet for ports only limits the edit scope to ports and gets nothing but port list pages,
    // which are recorded in owned_. OnSelectItems searches there later.
    data->editScope = VComponentTypeDlgData::kScopePorts;
    AddPortPrototypeListPages(this, kind_, serviceProxy, &owned_);
    return;
  }
  // Kind and composition state are set before the pages are created, so the main page already
  // finds them when it fills its list of kinds.
  if (mode == 0) data->kindCode = ck::kService;
  if (typeConfig && typeConfig->IsNewComposition()) data->atomic = 0;
  mainPage_ = new VComponentTypePropPage(GetDlgData(), this, mode);
  packagePage_ = new VPackageAssignmentPropPage(GetDlgData(), nullptr, kind::kComponentType);
  descriptionPage_ = new VDescriptionPropPage(GetDlgData());
  mappingSetsPage_ = new VMappingSetsPropPage(GetDlgData());
  includedSetsPage_ = new VIncludedDataTypeSetsPropPage(GetDlgData());
  // Pages are recorded here whether or not they become tabs, since the sheet's window takes care
  // only of those it shows.
  owned_ = {mainPage_, mappingSetsPage_, includedSetsPage_, packagePage_, descriptionPage_};
  // Taken from the kind stored in the model, not from the dialog data. A new type has no stored
  // kind, so its included sets tab comes later, when the main page shows the atomic state.
  const bool behaviour = kind_ == kind::kApplicationComponentKind || kind_ == kind::kSensorActuatorComponentKind ||
                         kind_ == kind::kServiceComponentKind || kind_ == kind::kNvBlockComponentKind;
  if (behaviour && data->HasElement()) {
    runnablesPage_ = new VRunnablesPropPage(GetDlgData());
    owned_.push_back(runnablesPage_);
  }
  // The order of these calls is the order of the tabs. ShowIncludedDataTypeSetsPage rebuilds the
  // same order when it puts tabs back, so both places have to be changed together.
  AddDataPage(mainPage_);
  AddDataPage(mappingSetsPage_);
  if (behaviour) AddDataPage(includedSetsPage_);
  if (runnablesPage_) AddDataPage(runnablesPage_);
  AddDataPage(packagePage_);
  AddDataPage(descriptionPage_);
  data->editScope = VComponentTypeDlgData::kScopeSheet;
  if (data->HasElement()) PrepareProperty(config->GetObject());
}

void VComponentTypePropSheet::Listener::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  if (auto* select = dynamic_cast<VSelectItemNotifyMessage*>(message.Get())) sheet->OnSelectItems(select);
}

// Reacts only to messages for the port view that ask for a port or a port element. A message
// without an item is ignored, while an item without a model object is an error and throws.
void VComponentTypePropSheet::OnSelectItems(VSelectItemNotifyMessage* message) {
  constexpr int kPortView = 4, kBringPort = 17, kBringPortElement = 18;
  const VTabInfo tab = message->GetTabInfo();
  if (tab.view != kPortView || (tab.extra != kBringPort && tab.extra != kBringPortElement)) return;
  const VSmartPtr<VMessageInfo> first = message->FirstPayload();
  if (!first || !first->item) return;
  const ComPtr<IElement> element = first->item->GetObject();
  if (!element) throw mr::com::ComError(E_POINTER);
  int k = -1;
  ThrowIfFailed(element->GetModelTypeId(&k));
  if (tab.extra == kBringPortElement) {
    SelectElementOfPort(element.Get(), k);
    return;
  }
  if (k != kind::kPortPrototype) return;
  const ComPtr<IElement> port = element;
  // The list that shows the port.
  const int category = PortCategoryOf(port.Get());
  // A negative category means that no list shows this port, so the current page stays in front.
  if (category < 0) return;
  QString name;
  ThrowIfFailed(port->GetShortName(&name));
  for (VMerovanDataPropPage* page : owned_)
    if (auto* list = dynamic_cast<VPortPrototypeListPropPage_AR4*>(page); list && list->GetCategory() == category) {
      const int index = GetPageIndex(list);
      // A list can be owned without being a tab at the moment; then there is nothing to bring
      // forward.
      if (index < 0) return;
      SetActivePage(index);
      if (list->SelectPortByName(name)) list->SelectionChanged();
      return;
    }
}

// Selects the first row whose first column equals the name, including case. The old selection is
// cleared before the search, so an unknown name leaves nothing selected. A null or empty list is
// left as it is.
void SelectListRowByName(VAdvancedListCtrl* list, const QString& name) {
  if (!list || list->GetItemCount() == 0) return;
  DeselectAllListItems(list);
  for (int r = 0; r < list->GetItemCount(); ++r)
    if (QString::compare(list->GetItemText(r, 0), name, Qt::CaseSensitive) == 0) {
      SelectAndShowListItem(list, r);
      return;
    }
}

void VComponentTypePropSheet::SelectElementOfPort(IElement* element, int elementKind) {
  // The port list in front shows the selected port in its nested sheet: the element is looked
  // for on that sheet's third page (the port's elements of the element's kind).
  auto* ports = dynamic_cast<VPortPrototypeListPropPage_AR4*>(GetActivePage());
  if (!ports || ports->GetCurrentSheetIndex() == 0) return;
  VMerovanDataNestedPropSheet* port = ports->GetCurrentNestedSheet();
  if (!port) return;
  constexpr int kElementsPage = 2;
  // Pages count from 0, so index 2 is the third page. A nested sheet with two pages keeps its
  // current one, and the casts below then decide whether that page can show the element.
  if (kElementsPage < port->GetPageCount()) port->SetActivePage(kElementsPage);
  VResizingPropertyPage* page = port->GetActivePage();
  if (!page) return;
  // Both page types are used through their common base, which is all the selection needs. If kind
  // and page do not fit together, this stays null and nothing is selected.
  VPortComSpecListNestedPropPage* elements = nullptr;
  if (elementKind == kind::kDataElement)
    elements = dynamic_cast<VPortPrototypeDataElementPrototypesNestedPropPage*>(page);
  else if (elementKind == kind::kOperation && ports->GetCategory() != 0)
    // The application ports select no operation.
    elements = dynamic_cast<VPortPrototypeOperationPrototypesNestedPropPage*>(page);
  if (!elements) return;
  QString name;
  ThrowIfFailed(element->GetShortName(&name));
  SelectListRowByName(elements->List(), name);
  elements->SelectionChanged();
}

void VComponentTypePropSheet::showEvent(QShowEvent* event) {
  VMerovanDataPropSheet::showEvent(event);
  // Once the pages have laid out what they show. A sheet embedded in an editor takes the room its
  // host gives it, and its pages scroll.
  if (isWindow()) QTimer::singleShot(0, this, [this] { GrowToPages(); });
}

// Only ever enlarges: expandedTo takes the greater width and the greater height separately. The
// minimum size is raised too, so the user cannot shrink the window until pages are cut off.
void VComponentTypePropSheet::GrowToPages() {
  QSize hint = sizeHint();
  // Every tab in view, none behind the scroll buttons.
  if (auto* tabs = findChild<QTabWidget*>()) {
    // The spare width is what the window needs around the tab bar. With a window 500 wide, a bar
    // 460 wide and a bar hint of 620, the spare is 40 and the window needs at least 660.
    const int spare = width() - tabs->tabBar()->width();
    hint.setWidth(std::max(hint.width(), tabs->tabBar()->sizeHint().width() + spare));
  }
  setMinimumSize(minimumSize().expandedTo(hint));
  resize(size().expandedTo(hint));
}

// Pages that are tabs go with the window, so only the others are deleted here. Deleting a shown
// page too would destroy it twice. The test works because the base sheet still exists while this
// body runs.
VComponentTypePropSheet::~VComponentTypePropSheet() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&listener_));
  // The pages the sheet does not show at the end are not children of its window.
  for (VMerovanDataPropPage* page : owned_)
    if (GetPageIndex(page) < 0) delete page;
}

VSmartPtr<VComponentTypeDlgData> VComponentTypePropSheet::GetComponentTypeDlgData() const {
  return VSmartPtr<VComponentTypeDlgData>(DataAs<VComponentTypeDlgData>());
}

// Adds or removes the included sets tab, and the runnables tab along with it. If the tab is
// already as asked, only the package page is refreshed. Without an included sets page, as in a
// sheet for ports, it returns at once.
void VComponentTypePropSheet::ShowIncludedDataTypeSetsPage(bool show) {
  if (!includedSetsPage_) return;
  const bool shown = GetPageIndex(includedSetsPage_) >= 0;
  // The runnables page follows the included sets: a type the user turns into a composition
  // has no behaviour to show.
  if (show && !shown) {
    // Pages are added at the end, so the package and description tabs are taken out first and
    // added again last, which keeps them behind the returning tabs. RemovePage does not delete a
    // page, so the same objects can be used again.
    RemovePage(packagePage_);
    RemovePage(descriptionPage_);
    AddDataPage(includedSetsPage_);
    if (runnablesPage_) {
      RemovePage(runnablesPage_);
      AddDataPage(runnablesPage_);
    }
    AddDataPage(packagePage_);
    AddDataPage(descriptionPage_);
  } else if (!show && shown) {
    RemovePage(includedSetsPage_);
    if (runnablesPage_ && GetPageIndex(runnablesPage_) >= 0) RemovePage(runnablesPage_);
  }
  // New tabs may need more width. A sheet that is not visible yet is left to showEvent, which
  // sizes it when it opens as a window.
  if (show && !shown && isVisible()) QTimer::singleShot(0, this, [this] { GrowToPages(); });
  RefreshPackagePageStates();
}

// Does nothing until the package page has been initialised, since there are no loaded controls to
// adjust before that. Visibility is settled before the editable states.
void VComponentTypePropSheet::RefreshPackagePageStates() {
  if (!packagePage_ || !packagePage_->IsInitialised()) return;
  packagePage_->ShowHideControls();
  packagePage_->UpdateControlStates();
}

// Announces the element after the base has finished its own work for the store. Data without a
// model element has nothing to announce.
void VComponentTypePropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  VSmartPtr<VComponentTypeDlgData> data = GetComponentTypeDlgData();
  if (!data || !data->HasElement()) return;
  AnnounceNewElement(GetDataManager()->CreateTypedDataItem(data->GetElement().Get()));
}
