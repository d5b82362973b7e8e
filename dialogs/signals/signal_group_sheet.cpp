/*
 * Edits a signal group's name and the signals that belong to it. VSignalGroupDlgData keeps the
 * membership twice, as the list field signals_ that is written to the model and as the map
 * members_ that finds and names a signal by its key, and both have to change together. The signals
 * page adds and removes signals in this data only; Store writes the result. Record element
 * mappings of a removed signal are noted at the removal and deleted in Store, so leaving the sheet
 * without storing keeps them.
 */
#include "dialogs/signals/signal_group_sheet.h"

#include <algorithm>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>

#include "core/object/data_manager.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/element_collections.h"
#include "dialogs/framework/list_columns.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/signals/data_transformation_page.h"
#include "dialogs/signals/signals_strings.h"
#include "dialogs/variants/variation_point_data.h"
#include "dialogs/variants/variation_point_page.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;
namespace gctl = signal_group_ctl;

namespace {

constexpr VControlSpec kSignalGroupControls[] = {
    {-1, VCtl::Label, "&Name:", 0, 0},
    {gctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
};

constexpr VControlSpec kSignalsControls[] = {
    {gctl::kSignalList, VCtl::ReportList, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 3},
    {gctl::kAdd, VCtl::Button, "&Add...", 0, 2, 1, kAnchorMoveX},
    {gctl::kRemove, VCtl::Button, "&Remove", 1, 2, 1, kAnchorMoveX},
};

// The key identifies a signal in members_, in mappingsOfRemoved_ and in the list rows. A null
// element gives an empty key.
QString SignalKeyOf(IElement* e) {
  QString key;
  if (e) ThrowIfFailed(e->GetKey(&key));
  return key;
}

}  // namespace

VSignalGroupDlgData::VSignalGroupDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config), signals_(mr::objsrv::kSignalGroupSignalsRole) {
  SetVariationPointData(VSmartPtr<VDialogData>(new VVariationPointDlgData(config)));
}

// The copy keeps the base data but starts without signals and without pending deletions; a Load of
// its own fills it.
VSmartPtr<VDialogData> VSignalGroupDlgData::Clone() const {
  auto* copy = new VSignalGroupDlgData(*this);
  copy->members_.clear();
  copy->mappingsOfRemoved_.clear();
  copy->signals_.Load(nullptr);
  return VSmartPtr<VDialogData>(copy);
}

// Gives null both without an element and for an element of another type. Callers for whom a new
// group is no error have to test HasElement first, as Load does.
VDialogData::ElementPtr VSignalGroupDlgData::GetSignalGroup() const {
  if (!HasElement()) return nullptr;
  return GetElement().As<mr::objsrv::ISignalGroup>() ? GetElement() : nullptr;
}

bool VSignalGroupDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  members_.clear();
  mappingsOfRemoved_.clear();
  signals_.Load(nullptr);
  if (!HasElement()) return true;
  const ElementPtr group = GetSignalGroup();
  if (!group) return false;
  signals_.Load(group.Get());
  // A target that is no ISignal isn't listed as a member, but it stays in signals_ and so isn't
  // dropped just because the page can't show it.
  for (const ElementPtr& target : signals_.Loaded())
    if (target.As<mr::objsrv::ISignal>()) AddMember(target);
  return true;
}

void VSignalGroupDlgData::AddMember(const ElementPtr& signal) {
  QString name;
  ThrowIfFailed(signal->GetShortName(&name));
  // The name is a snapshot for the list. If the key is already there, emplace keeps the first
  // member.
  members_.emplace(SignalKeyOf(signal.Get()), Member{signal, name});
}

void VSignalGroupDlgData::AddSignal(const ElementPtr& signal) {
  if (!signal || ContainsSignal(signal.Get())) return;
  signals_.Add(signal);
  AddMember(signal);
  // Adding a signal again withdraws its pending deletions. If it was removed with two mappings
  // noted and is then added back, Store leaves both mappings alone.
  mappingsOfRemoved_.erase(SignalKeyOf(signal.Get()));
}

namespace {

// The record element mappings onto the signal in the group's signal group mappings, nested ones too.
std::vector<VDialogData::ElementPtr> RecordMappingsOnto(IElement* signal, IElement* group) {
  std::vector<VDialogData::ElementPtr> out;
  ComPtr<mr::objsrv::ICollection> referrers;
  if (!signal || !group || FAILED(signal->GetReferrersOfKind(kind::kRecordElementSignalMapping, &referrers)) || !referrers)
    return out;
  int n = 0;
  referrers->GetCount(&n);
  // The collection counts from 1, so the loop runs from 1 to n inclusive.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> mapping;
    if (FAILED(referrers->GetItem(i, &mapping)) || !mapping) continue;
    // Climbs from the mapping until it meets the first data element instance, which alone decides:
    // the mapping counts if that instance is mapped to this group. A mapping nested three records
    // deep is found this way too. Without such an ancestor the climb ends at a null parent and the
    // mapping is left out.
    for (ComPtr<IElement> up = mapping; up;) {
      int k = 0;
      up->GetModelTypeId(&k);
      if (k == kind::kDataElementInstance) {
        ComPtr<IElement> mapped;
        if (up->GetReference(mr::objsrv::Prop::MappedSignal, &mapped) == S_OK && ModelObjectEqual(mapped.Get(), group))
          out.push_back(mapping);
        break;
      }
      ComPtr<IElement> parent;
      if (FAILED(up->GetParent(&parent))) break;
      up = parent;
    }
  }
  return out;
}

}  // namespace

// Gives false, with nothing changed, for an unknown key or when the confirmation is refused. The
// page uses this to stop a removal of several signals.
bool VSignalGroupDlgData::TakeOutSignal(const QString& key) {
  const auto it = members_.find(key);
  if (it == members_.end()) return false;
  VDeleteUses uses;
  {
    VWspReadAccess access;
    uses.deleted = RecordMappingsOnto(it->second.signal.Get(), GetSignalGroup().Get());
  }
  if (!uses.Empty() && !ConfirmDeleteOfReferenced(it->second.signal.Get(), uses)) return false;
  std::vector<ElementPtr> mappings = std::move(uses.deleted);
  // Erases the map entry, so the iterator found above must not be used after this line.
  RemoveSignal(key);
  if (!mappings.empty()) mappingsOfRemoved_[key] = std::move(mappings);
  return true;
}

void VSignalGroupDlgData::RemoveSignal(const QString& key) {
  const auto it = members_.find(key);
  if (it == members_.end()) return;
  // The field is updated first because the signal pointer comes from the map entry that the next
  // line erases.
  signals_.Remove(it->second.signal);
  members_.erase(it);
}

// Compares keys and not pointers, so two interface pointers to the same signal count as one.
bool VSignalGroupDlgData::ContainsSignal(IElement* signal) const { return signal && members_.count(SignalKeyOf(signal)); }

// A result of -1 means that a check found nothing; anything else is passed on at once, so the
// first problem is the one reported.
int VSignalGroupDlgData::Validate() {
  if (const int r = CheckNameGiven(gctl::kNameEdit); r != -1) return r;
  QString current;
  if (HasElement()) ThrowIfFailed(GetElement()->GetShortName(&current));
  // Siblings are checked only for a new group or a changed name. Changing "Doors" to "doors"
  // counts as a change, since the comparison is case-sensitive.
  if (!HasElement() || QString::compare(current, name_, Qt::CaseSensitive) != 0)
    if (const int r = CheckSiblingNames(kind::kSignalGroup, name_, gctl::kNameEdit); r != -1) return r;
  return VDialogData::Validate();
}

bool VSignalGroupDlgData::CreateSignalGroup(const QString& name) {
  if (name.isEmpty()) return false;
  const auto package = GetPackage();
  if (!package) return false;
  ElementPtr created;
  ThrowIfFailed(package->CreateElement(kind::kSignalGroup, name, -1, &created));
  if (!created) return false;
  // Set before the key is read, because the next line asks the data's own element for it. From
  // here on HasElement is true, so a later Store doesn't create a second group.
  SetElement(created);
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return true;
}

bool VSignalGroupDlgData::Store(bool complete) {
  VWspReadAccess access;
  // A new group is created first, since the base class's Store and the signal references both need
  // an element to write to.
  if (!HasElement() && !CreateSignalGroup(name_)) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  const ElementPtr group = GetSignalGroup();
  if (!group) return false;
  // Those kept stay where they were; new ones follow in the order of their keys.
  std::vector<ElementPtr> added = signals_.Added();
  std::sort(added.begin(), added.end(),
            [](const ElementPtr& a, const ElementPtr& b) { return SignalKeyOf(a.Get()) < SignalKeyOf(b.Get()); });
  // All new signals are taken out before the first is added back, because a signal's place follows
  // from when it was added. Signals added with the keys "c", "a", "b" end up as "a", "b", "c"
  // behind those already in the group.
  for (const ElementPtr& signal : added) signals_.Remove(signal);
  for (const ElementPtr& signal : added) signals_.Add(signal);
  signals_.Store(group.Get());
  // Deletes the mappings noted in TakeOutSignal, after the group's new list of signals has been
  // written.
  for (const auto& [key, mappings] : mappingsOfRemoved_) RemoveUses({mappings, {}, {}});
  // Emptied so that another Store of the same data doesn't try to delete these mappings again.
  mappingsOfRemoved_.clear();
  return true;
}

// ---- pages -------------------------------------------------------------------------------

VSignalsPropPage::VSignalsPropPage(VSmartPtr<VDialogData> data)
    : VTypedDataPage(std::move(data), kTemplateId, tr("Signals"), kSignalsControls) {
  list_ = qobject_cast<VAdvancedListCtrl*>(Control(gctl::kSignalList));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->AttachSortHeader();
  list_->sortingSwitch = 1;
  list_->header()->setStretchLastSection(true);
  // Whether Remove is enabled depends on the selection, so each selection change has to evaluate
  // the conditions again.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
  Reactions().OnClicked(gctl::kAdd, [this] { OnAdd(); });
  Reactions().OnClicked(gctl::kRemove, [this] { OnRemove(); });
  // Signals are added to a group that may change and removed once some are selected.
  const auto writable = [this] { return Data() && !Data()->IsReadOnly(); };
  Reactions().Enable(gctl::kAdd, writable);
  Reactions().Enable(gctl::kRemove, [this, writable] { return writable() && !list_->GetSelectedRows().isEmpty(); });
}

bool VSignalsPropPage::DataToControls(bool complete) {
  // A partial refresh leaves the list alone, which keeps its selection and sort order.
  if (!complete) return true;
  SetListColumnsFromResource(list_, signals_text::kSignalColumns);
  FillList();
  return true;
}

void VSignalsPropPage::FillList() {
  VSignalGroupDlgData* data = Data();
  list_->DeleteAllItems();
  if (!data) return;
  for (const auto& [key, member] : data->Members()) {
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, member.name);
    // The row carries the key because sorting changes row numbers; OnRemove finds the member
    // through it.
    list_->SetItemData(row, key);
  }
  // Sorts by the name column only when Resort reports false. This comes before the selection
  // below, so that the first row selected is the one at the top of the sorted list.
  if (!list_->Resort()) list_->SortByColumn(0, true);
  if (list_->GetItemCount() > 0) SelectAndShowListItem(list_, 0);
  UpdateControlStates();
}

std::vector<VDialogData::ElementPtr> VSignalsPropPage::AddCandidates() const {
  std::vector<VDialogData::ElementPtr> out;
  VSignalGroupDlgData* data = Data();
  ComPtr<mr::objsrv::IModel> model = GetDataManager() ? GetDataManager()->GetModel() : nullptr;
  if (!data || !model) return out;
  VWspReadAccess access;
  for (const ComPtr<IElement>& s : CollectedElements(model.Get(), kind::kSignal, &mr::objsrv::IModel::GetElementsOfKind)) {
    // Current members aren't offered again. The test uses the dialog's data, so a signal removed
    // but not yet stored can be chosen once more.
    if (!s.As<mr::objsrv::ISignal>() || data->ContainsSignal(s.Get())) continue;
    // A signal that stands in a package, not one held by another element.
    ComPtr<IElement> parent;
    ThrowIfFailed(s->GetParent(&parent));
    int parentKind = -1;
    if (parent) parent->GetModelTypeId(&parentKind);
    // A signal without a parent passes as well; only a parent of another kind rules it out.
    if (parent && parentKind != kind::kPackage) continue;
    out.push_back(s);
  }
  return out;
}

void VSignalsPropPage::OnAdd() {
  VSignalGroupDlgData* data = Data();
  if (!data || data->IsReadOnly()) return;
  VWaitCursor wait;
  VDataItemSet candidates;
  // Objects for which no data item can be made are left out of the selection.
  for (const auto& s : AddCandidates())
    if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(s.Get())) candidates.insert(item);
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  // The dialog receives the address of the candidate set, which is declared before it and so
  // outlives it.
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return;
  {
    VWspReadAccess access;
    for (const auto& item : dialog.GetResult()) {
      VDialogData::ElementPtr signal = item ? VDialogData::ElementPtr(item->GetObject()) : nullptr;
      if (signal && signal.As<mr::objsrv::ISignal>()) data->AddSignal(signal);
    }
  }
  FillList();
  OnControlChanged();
}

void VSignalsPropPage::OnRemove() {
  VSignalGroupDlgData* data = Data();
  if (!data || data->IsReadOnly()) return;
  const QList<int> rows = list_->GetSelectedRows();
  if (rows.isEmpty()) return;
  for (int row : rows)
    if (!data->TakeOutSignal(list_->GetItemData(row).toString())) break;
  FillList();
  OnControlChanged();
}

VSignalGroupPropSheet::VSignalGroupPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VSignalGroupDlgData(config)), parent) {
  // "Signal Group" (14301).
  AddDataPage(new VTypedPage<VSignalGroupDlgData>(GetDlgData(), 14301, tr("Signal Group"), kSignalGroupControls,
                                                  gctl::kNameEdit));
  AddDataPage(new VSignalsPropPage(GetDlgData()));
  // This page appears only when a data transformation is found for the element, so the number of
  // pages differs from group to group.
  if (DataTransformationOf(GetDlgData()->GetElement().Get()))
    AddDataPage(new VDataTransformationPropPage(GetDlgData()));
  if (GetDlgData()->GetVariationPointData())
    AddDataPage(new VVariationPointPropPage(GetDlgData()->GetVariationPointData()));
  AddSheetPages(*this, {}, sheet_pages::kDescription, config);
}

