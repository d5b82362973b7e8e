#include "dialogs/components/mapping_set_sheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/bo/compatibility.h"
#include "core/bo/data_type_categories.h"
#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/components/component_lists.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/element_sheets.h"
#include "dialogs/select_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

using P = VDataTypeMappingSetPropPage;
constexpr VControlSpec kSetControls[] = {
    {16228, VCtl::Label, "Name:", 0, 0},
    {P::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {7107, VCtl::Group, "Assigned Component Types", 1, 0, 4, kAnchorStretchX | kAnchorStretchY},
    // The list covers a row below the buttons, which takes the spare height.
    {P::kList, VCtl::ReportList, "", 1, 0, 3, kAnchorStretchX | kAnchorStretchY, {}, 0, 4},
    {P::kAssign, VCtl::Button, "...", 1, 3, 1, kAnchorMoveX},
    {P::kUnassign, VCtl::Button, "Remove", 2, 3, 1, kAnchorMoveX},
    {P::kProperties, VCtl::Button, "Properties", 3, 3, 1, kAnchorMoveX},
};

constexpr VControlSpec kModeMapControls[] = {
    // The buttons keep to the right below the list: column 1 takes the spare width.
    {VModeRequestTypeMapPropPage::kList, VCtl::ReportList, "", 0, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {VModeRequestTypeMapPropPage::kMap, VCtl::Button, "Map ...", 1, 2, 1, kAnchorMoveX},
    {VModeRequestTypeMapPropPage::kUnmap, VCtl::Button, "Unmap", 1, 3, 1, kAnchorMoveX},
};

constexpr VControlSpec kTypeMapControls[] = {
    {VDataTypeMapPropPage::kList, VCtl::ReportList, "", 0, 0, 5, kAnchorStretchX | kAnchorStretchY},
    {VDataTypeMapPropPage::kAdd, VCtl::Button, "Add", 1, 2, 1, kAnchorMoveX},
    {VDataTypeMapPropPage::kRemove, VCtl::Button, "Remove", 1, 3, 1, kAnchorMoveX},
    {VDataTypeMapPropPage::kEdit, VCtl::Button, "Edit", 1, 4, 1, kAnchorMoveX},
};

using D = VDataTypeMapDlg;
constexpr VControlSpec kMapDialogControls[] = {
    {6001, VCtl::Label, "Application Data Type:", 0, 0},
    {D::kApplicationName, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {D::kChooseApplication, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
    {6003, VCtl::Label, "Package:", 1, 0},
    {D::kApplicationPackage, VCtl::ReadOnlyEdit, "", 1, 1, 1, kAnchorStretchX},
    {6004, VCtl::Label, "Implementation Data Type:", 2, 0},
    {D::kImplementationName, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorStretchX},
    {D::kChooseImplementation, VCtl::Button, "...", 2, 2, 1, kAnchorMoveX},
    {6005, VCtl::Label, "Package:", 3, 0},
    {D::kImplementationPackage, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX},
    {D::kCompatibleOnly, VCtl::Check, "Only show compatible Implementation Data Types", 4, 0, 3},
};

QString MapItemPackagePath(VDataItem* item) {
  QString path;
  const ComPtr<IElement> e = item ? ComPtr<IElement>(item->GetObject()) : nullptr;
  if (!e || FAILED(GetElementPackagePath(e.Get(), &path)) || path.isEmpty()) return QStringLiteral("/");
  return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

int MapTypeCategoryOf(IElement* type) {
  QVariant v;
  if (!type || FAILED(type->GetProperty(Prop::Category, &v))) return -1;
  return v.toInt();
}

// Every data type of the workspace the test keeps, as items.
VDataItemSet DataTypeCandidates(const std::function<bool(IElement*)>& keep) {
  VDataItemSet candidates;
  VWspReadAccess access;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return candidates;
  ComPtr<mr::objsrv::ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(kind::kDataType, &all));
  for (const ComPtr<IElement>& type : vmodel::Items(all.Get()))
    if (keep(type.Get()))
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(type.Get())) candidates.insert(item);
  return candidates;
}

}  // namespace

bool IsImplementationDataType(IElement* dataType) {
  switch (MapTypeCategoryOf(dataType)) {
    case DataTypeCategory::kImplementationValue:
    case DataTypeCategory::kImplementationArray:
    case DataTypeCategory::kStructure:
    case DataTypeCategory::kTypeReference:
    case DataTypeCategory::kDataReference:
    case DataTypeCategory::kUnion:
      return true;
    default:
      return false;
  }
}

// ---- "Properties" ----------------------------------------------------------------------------

VDataTypeMappingSetPropPage::VDataTypeMappingSetPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kSetControls) {
  WatchControl(kNameEdit);
  PrepareComponentPageList(List(), {{"Component Type", 250}, {"Package", 230}});
  ConnectComponentPageClick(this, kAssign, this, [this] { OnAssign(); });
  ConnectComponentPageClick(this, kUnassign, this, [this] { OnUnassign(); });
  ConnectComponentPageClick(this, kProperties, this, [this] { OnProperties(); });
  if (VAdvancedListCtrl* list = List()) {
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnProperties(); });
  }
}

VAdvancedListCtrl* VDataTypeMappingSetPropPage::List() const { return qobject_cast<VAdvancedListCtrl*>(Control(kList)); }

void VDataTypeMappingSetPropPage::Refill() {
  VAdvancedListCtrl* list = List();
  VDataTypeMappingSetDlgData* d = Data();
  if (!list || !d) return;
  list->DeleteAllItems();
  const VDataItemList& types = d->GetAssignedComponentTypes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, types[i]->GetName(true));
    list->InsertOrSetItem(row, 1, MapItemPackagePath(types[i].Get()));
    list->SetItemData(row, static_cast<int>(i));
  }
  list->Resort();
}

bool VDataTypeMappingSetPropPage::DataToControls(bool) {
  if (!Data()) return true;
  Edit(kNameEdit)->setText(Data()->GetName());
  Refill();
  UpdateControlStates();
  return true;
}

bool VDataTypeMappingSetPropPage::ControlsToData(bool) {
  if (!Data()) return true;
  Data()->SetName(Edit(kNameEdit)->text());
  return true;
}

void VDataTypeMappingSetPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  const int selected = List() ? static_cast<int>(List()->GetSelectedRows().size()) : 0;
  const bool locked = !Data() || Data()->IsReadOnly();
  SetControlEditable(kAssign, !locked);
  SetControlEditable(kUnassign, selected >= 1 && !locked);
  SetControlEditable(kProperties, selected == 1);
}

void VDataTypeMappingSetPropPage::OnAssign() {
  VDataTypeMappingSetDlgData* d = Data();
  if (!d) return;
  VDataItemSet candidates;
  for (const auto& t : VDataTypeMappingSetDlgData::CollectAssignableComponentTypes()) candidates.insert(t);
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(true);
  for (const auto& t : d->GetAssignedComponentTypes()) config->Preselection().insert(t->GetKey());
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return;
  bool changed = false;
  for (const VSmartPtr<VDataItem>& type : dialog.GetResult()) {
    if (!type) continue;
    if (type->IsReadOnly()) {
      ShowInfoMessage(component_text::kReadOnlyTypeNotAdded, {type->GetName(true)});
      continue;
    }
    const std::size_t before = d->GetAssignedComponentTypes().size();
    d->AssignComponentType(type);
    changed = changed || d->GetAssignedComponentTypes().size() != before;
  }
  Refill();
  if (changed) SetModified(true, true);
}

void VDataTypeMappingSetPropPage::OnUnassign() {
  VDataTypeMappingSetDlgData* d = Data();
  VAdvancedListCtrl* list = List();
  if (!d || !list) return;
  const VDataItemList types = d->GetAssignedComponentTypes();
  const QList<int> rows = list->GetSelectedRows();
  if (rows.isEmpty()) return;
  for (int row : rows) {
    const int i = list->GetItemData(row).toInt();
    if (i < 0 || i >= static_cast<int>(types.size())) continue;
    if (types[i]->IsReadOnly()) {
      ShowInfoMessage(component_text::kReadOnlyTypeNotRemoved, {types[i]->GetName(true)});
      continue;
    }
    d->UnassignComponentType(types[i]);
  }
  Refill();
  SetModified(true, true);
}

void VDataTypeMappingSetPropPage::OnProperties() {
  VDataTypeMappingSetDlgData* d = Data();
  VAdvancedListCtrl* list = List();
  if (!d || !list || list->GetSelectedRows().size() != 1) return;
  const int i = list->GetItemData(list->GetFirstSelectedRow()).toInt();
  const VDataItemList& types = d->GetAssignedComponentTypes();
  if (i < 0 || i >= static_cast<int>(types.size())) return;
  RunPropertySheet(ComPtr<IElement>(types[i]->GetObject()).Get(), kind::kComponentType, this);
  Refill();
}

// ---- "Mode Request Type Maps" -----------------------------------------------------------

VModeRequestTypeMapPropPage::VModeRequestTypeMapPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Mode Request Type Maps"), kModeMapControls) {
  PrepareComponentPageList(List(), {{"Mode Declaration Group", 188}, {"Package", 100}, {"Implementation Data Type", 180}, {"Package", 100}});
  ConnectComponentPageClick(this, kMap, this, [this] { MapSelected(); });
  ConnectComponentPageClick(this, kUnmap, this, [this] { UnmapSelected(); });
  if (VAdvancedListCtrl* list = List()) {
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { MapSelected(); });
  }
}

VAdvancedListCtrl* VModeRequestTypeMapPropPage::List() const { return qobject_cast<VAdvancedListCtrl*>(Control(kList)); }

void VModeRequestTypeMapPropPage::SetRowTexts(int row, VModeRequestTypeMapDlgData* entry) {
  List()->InsertOrSetItem(row, 0, entry->GetModeGroupText());
  List()->InsertOrSetItem(row, 1, entry->GetModeGroupPackagePath());
  List()->InsertOrSetItem(row, 2, entry->GetImplementationTypeText());
  List()->InsertOrSetItem(row, 3, entry->GetImplementationTypePackagePath());
  List()->SetItemData(row, QVariant::fromValue(static_cast<void*>(entry)));
}

bool VModeRequestTypeMapPropPage::DataToControls(bool) {
  if (built_ || !Data() || !List()) return true;
  VWspReadAccess access;
  VModeRequestTypeMapList* entries = Data()->GetModeRequestTypeMaps();
  if (!entries) return true;
  for (const auto& entry : *entries) SetRowTexts(List()->GetItemCount(), entry.Get());
  List()->SortByColumn(0, true);
  built_ = true;
  UpdateControlStates();
  return true;
}

void VModeRequestTypeMapPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  const bool selected = List() && !List()->GetSelectedRows().isEmpty();
  const bool locked = !Data() || Data()->IsReadOnly();
  SetControlEditable(kMap, selected && !locked);
  SetControlEditable(kUnmap, selected && !locked);
}

void VModeRequestTypeMapPropPage::MapSelected() {
  if (!Data() || Data()->IsReadOnly()) return;
  const QList<int> rows = List()->GetSelectedRows();
  if (rows.isEmpty()) return;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(false);
  auto* first = static_cast<VModeRequestTypeMapDlgData*>(List()->GetItemData(rows.front()).value<void*>());
  if (rows.size() == 1 && first && first->ImplementationType())
    config->Preselection().insert(vmodel::Key(first->ImplementationType().Get()));
  // Values, arrays, structures and type references can carry a mode.
  const VDataItemSet candidates = DataTypeCandidates([](IElement* t) {
    const int c = MapTypeCategoryOf(t);
    return c == DataTypeCategory::kImplementationValue || c == DataTypeCategory::kImplementationArray ||
           c == DataTypeCategory::kStructure || c == DataTypeCategory::kTypeReference;
  });
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk || dialog.GetResult().size() > 1) return;
  const VDialogData::ElementPtr chosen =
      dialog.GetResult().empty() ? nullptr : VDialogData::ElementPtr((*dialog.GetResult().begin())->GetObject());
  for (int row : rows) {
    auto* entry = static_cast<VModeRequestTypeMapDlgData*>(List()->GetItemData(row).value<void*>());
    if (!entry) continue;
    entry->SetImplementationType(chosen);
    SetRowTexts(row, entry);
  }
  SetModified(true, true);
}

void VModeRequestTypeMapPropPage::UnmapSelected() {
  if (!Data() || Data()->IsReadOnly()) return;
  for (int row : List()->GetSelectedRows()) {
    auto* entry = static_cast<VModeRequestTypeMapDlgData*>(List()->GetItemData(row).value<void*>());
    if (!entry) continue;
    entry->SetImplementationType(nullptr);
    SetRowTexts(row, entry);
  }
  SetModified(true, true);
}

// ---- "Data Type Maps" --------------------------------------------------------------------

VDataTypeMapPropPage::VDataTypeMapPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Data Type Maps"), kTypeMapControls) {
  PrepareComponentPageList(List(), {{"Application Data Type", 188}, {"Package", 188}, {"Implementation Data Type", 180}, {"Package", 188}});
  ConnectComponentPageClick(this, kAdd, this, [this] { OnAdd(); });
  ConnectComponentPageClick(this, kRemove, this, [this] { OnRemove(); });
  ConnectComponentPageClick(this, kEdit, this, [this] { OnEdit(); });
  if (VAdvancedListCtrl* list = List()) {
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
  }
}

VAdvancedListCtrl* VDataTypeMapPropPage::List() const { return qobject_cast<VAdvancedListCtrl*>(Control(kList)); }

void VDataTypeMapPropPage::SetRowTexts(int row, VDataTypeMapDlgData* entry) {
  List()->InsertOrSetItem(row, 0, entry->GetApplicationTypeText());
  List()->InsertOrSetItem(row, 1, entry->GetApplicationTypePackagePath());
  List()->InsertOrSetItem(row, 2, entry->GetImplementationTypeText());
  List()->InsertOrSetItem(row, 3, entry->GetImplementationTypePackagePath());
  List()->SetItemData(row, QVariant::fromValue(static_cast<void*>(entry)));
}

bool VDataTypeMapPropPage::DataToControls(bool) {
  if (built_ || !Data() || !List()) return true;
  VWspReadAccess access;
  VDataTypeMapList* entries = Data()->GetDataTypeMaps();
  if (!entries) return true;
  for (const auto& entry : *entries)
    if (entry->ApplicationType() || entry->ImplementationType() || !entry->MapObject())
      SetRowTexts(List()->GetItemCount(), entry.Get());
  List()->SortByColumn(0, true);
  built_ = true;
  UpdateControlStates();
  return true;
}

void VDataTypeMapPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  const bool selected = List() && !List()->GetSelectedRows().isEmpty();
  const bool locked = !Data() || Data()->IsReadOnly();
  SetControlEditable(kAdd, !locked);
  SetControlEditable(kEdit, selected && !locked);
  SetControlEditable(kRemove, selected && !locked);
}

void VDataTypeMapPropPage::OnAdd() {
  VDataTypeMappingSetDlgData* set = Data();
  if (!set) return;
  VSmartPtr<VDataTypeMapDlgData> entry(new VDataTypeMapDlgData(set, nullptr));
  VDataTypeMapDlg dialog(this, entry.Get(), set);
  if (dialog.DoModal() != kModalOk) return;
  set->AddDataTypeMap(entry);
  SetRowTexts(List()->GetItemCount(), entry.Get());
  SetModified(true, true);
}

void VDataTypeMapPropPage::OnEdit() {
  VDataTypeMappingSetDlgData* set = Data();
  if (!set || set->IsReadOnly()) return;
  const QList<int> rows = List()->GetSelectedRows();
  if (rows.isEmpty()) return;
  if (rows.size() == 1) {
    auto* entry = static_cast<VDataTypeMapDlgData*>(List()->GetItemData(rows.front()).value<void*>());
    if (!entry) return;
    VDataTypeMapDlg dialog(this, entry, set);
    if (dialog.DoModal() != kModalOk) return;
    SetRowTexts(rows.front(), entry);
    SetModified(true, true);
    return;
  }
  // Several rows: one implementation data type for all of them.
  const VDataItemSet candidates = DataTypeCandidates([](IElement* t) { return IsImplementationDataType(t); });
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(true);
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk || dialog.GetResult().empty() || !*dialog.GetResult().begin()) return;
  const VDialogData::ElementPtr chosen((*dialog.GetResult().begin())->GetObject());
  for (int row : rows)
    if (auto* entry = static_cast<VDataTypeMapDlgData*>(List()->GetItemData(row).value<void*>())) {
      entry->SetImplementationType(chosen);
      SetRowTexts(row, entry);
    }
  SetModified(true, true);
}

void VDataTypeMapPropPage::OnRemove() {
  QList<int> rows = List()->GetSelectedRows();
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) {
    // The entry stays in the set's list and deletes its model map when the set stores.
    if (auto* entry = static_cast<VDataTypeMapDlgData*>(List()->GetItemData(row).value<void*>())) {
      entry->SetApplicationType(nullptr);
      entry->SetImplementationType(nullptr);
    }
    List()->DeleteItem(row);
  }
  SetModified(true, true);
  UpdateControlStates();
}

// ---- "Data Type Map" ---------------------------------------------------------------------

VDataTypeMapDlg::VDataTypeMapDlg(QWidget* parent, VDataTypeMapDlgData* entry, VDataTypeMappingSetDlgData* set)
    : VTableDialog(kTemplateId, tr("Data Type Map"), kMapDialogControls, VDlgButtons::OkCancel, parent),
      entry_(entry),
      set_(set),
      startApplication_(entry->ApplicationType()),
      startImplementation_(entry->ImplementationType()) {
  OnClicked(kChooseApplication, [this] {
    entry_->SetApplicationType(ChooseType(true));
    ShowTexts();
  });
  OnClicked(kChooseImplementation, [this] {
    entry_->SetImplementationType(ChooseType(false));
    ShowTexts();
  });
}

void VDataTypeMapDlg::OnInitDialog() {
  if (auto* c = ControlAs<QCheckBox>(kCompatibleOnly)) c->setChecked(true);
  ShowTexts();
}

void VDataTypeMapDlg::ShowTexts() {
  auto set = [this](int id, const QString& text) {
    if (auto* e = ControlAs<QLineEdit>(id)) e->setText(text);
  };
  set(kApplicationName, entry_->GetApplicationTypeText());
  set(kApplicationPackage, entry_->ApplicationType() ? entry_->GetApplicationTypePackagePath() : QString());
  set(kImplementationName, entry_->GetImplementationTypeText());
  set(kImplementationPackage, entry_->ImplementationType() ? entry_->GetImplementationTypePackagePath() : QString());
}

VDialogData::ElementPtr VDataTypeMapDlg::ChooseType(bool application) {
  const VDialogData::ElementPtr a = entry_->ApplicationType();
  const VDialogData::ElementPtr current = application ? a : entry_->ImplementationType();
  const std::vector<VDialogData::ElementPtr> mapped = application ? set_->CollectMappedApplicationTypes()
                                                                  : std::vector<VDialogData::ElementPtr>();
  const bool compatibleOnly = ControlAs<QCheckBox>(kCompatibleOnly) && ControlAs<QCheckBox>(kCompatibleOnly)->isChecked();
  const VDataItemSet candidates = DataTypeCandidates([&](IElement* t) {
    if (application) {
      if (IsImplementationDataType(t)) return false;
      // The application data types no other map of the set uses, and the current one.
      if (a && ModelObjectEqual(a.Get(), t)) return true;
      return std::none_of(mapped.begin(), mapped.end(), [&](const VDialogData::ElementPtr& m) { return ModelObjectEqual(m.Get(), t); });
    }
    if (!IsImplementationDataType(t)) return false;
    if (!compatibleOnly || !a) return true;
    DeviationSet deviations;
    return CheckDataTypeCompatibility(a.Get(), t, deviations, TypeToleranceTable());
  });
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(false);
  if (current) config->Preselection().insert(vmodel::Key(current.Get()));
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return current;
  if (dialog.GetResult().empty() || !*dialog.GetResult().begin()) return nullptr;
  return VDialogData::ElementPtr((*dialog.GetResult().begin())->GetObject());
}

void VDataTypeMapDlg::OnOK() {
  if (!entry_->ApplicationType() || !entry_->ImplementationType()) {
    ShowErrorMessage(component_text::kMapTypeIsNone);
    return;
  }
  VTableDialog::OnOK();
}

void VDataTypeMapDlg::reject() {
  entry_->SetApplicationType(startApplication_);
  entry_->SetImplementationType(startImplementation_);
  VTableDialog::reject();
}

// ---- the sheet ---------------------------------------------------------------------------

VDataTypeMappingSetPropSheet::VDataTypeMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VDataTypeMappingSetDlgData(config)), parent) {
  AddDataPage(new VDataTypeMappingSetPropPage(GetDlgData()));
  AddDataPage(new VModeRequestTypeMapPropPage(GetDlgData()));
  AddDataPage(new VDataTypeMapPropPage(GetDlgData()));
  AddDataPage(new VPackageAssignmentPropPage(GetDlgData()));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
}

void VDataTypeMappingSetPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement();
}
