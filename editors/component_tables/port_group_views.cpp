/*
 * Two views edit port groups: one lists those of a component type, the other those of an ECU
 * project's software composition. The first plugs into a shared table base through small overrides
 * that list, make, enter and remove groups, and sends clipboard and list commands to command
 * items. The second runs its own cycle: load the composition, fill the list, show the selected
 * group in a nested sheet, store each command in one change set, then broadcast the result. Its
 * rows point into the loaded composition, so that data must be in place before rows are filled or
 * looked up. Both views reload on notifications from elsewhere.
 */
#include "editors/component_tables/port_group_views.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "core/gui/object/qt_clipboard.h"
#include "platform/objsrv/model_names.h"
#include "ui/editor_doc.h"
#include "ui/editor_views.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/objsrv/change_set_scope.h"
#include "util/message_box_runner.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/portgroups/port_group_sheet.h"
#include "editors/component_type/cte_views.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"

using namespace model_names;

VCTEPortGroupView::VCTEPortGroupView(QWidget* parent)
    : VCTETableView(kind::kPortGroup, LoadResourceString(port_group_text::kColumn), QStringLiteral("PortGroup"), 20,
                    parent) {
  setObjectName(QStringLiteral("VCTEPortGroupView"));
  AddNestedSheet(new VPortGroupNestedPropSheet(this, 0));
}

int VCTEPortGroupView::TypeScope() const { return VComponentTypeDlgData::kScopePorts; }

// The project goes in as second item and the prototype as owner. The two checks are independent,
// so a document that meets neither leaves the config unchanged and a null document is accepted.
void VCTEPortGroupView::PrepareTypeConfig(VDialogConfig* config) {
  // A type shown inside an ECU project sees the project's PNC mappings.
  VEditorDoc* doc = GetDocument();
  const ComPtr<IElement> object = doc ? doc->GetBusinessObject() : nullptr;
  if (object && vmodel::TypeId(object.Get()) == kind::kEcuProject)
    config->SetSecondItem(VDataManager::WrapObject(object.Get()));
  // A type shown through one of its prototypes: its groups are seen in that prototype (their
  // PNC mappings name it).
  auto* part = dynamic_cast<VBOItemEditorDocImpl<VIAtomicEditorDoc>*>(doc);
  // The cast gives null for a null document as well as for one of another class, so both cases end
  // up without a prototype.
  const ComPtr<IElement> prototype = part ? part->GetSecondary().As<IElement>() : nullptr;
  if (prototype && vmodel::TypeId(prototype.Get()) == kind::kComponentPrototype)
    config->SetOwner(GetDataManager()->CreateTypedDataItem(prototype.Get()));
}

std::vector<VDialogData*> VCTEPortGroupView::Elements() const {
  return ElementsOf(&VComponentTypeDlgData::GetPortGroups);
}

// The new group takes its config from the type's, but is not yet one of the type's groups; Enter
// adds it.
VSmartPtr<VDialogData> VCTEPortGroupView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VDialogData> group(new VPortGroupDlgData(type, MakePortGroupConfig(type->GetConfig(), nullptr)));
  group->Load(false);
  return group;
}

void VCTEPortGroupView::Enter(VComponentTypeDlgData* type, VDialogData* element) {
  if (auto* group = dynamic_cast<VPortGroupDlgData*>(element)) type->AddPortGroup(group);
}

void VCTEPortGroupView::Remove(VComponentTypeDlgData* type, VDialogData* element) { type->RemovePortGroup(element); }

bool VCTEPortGroupView::IsElementKind(int k) const { return k == kind::kPortGroup || k == kind::kPortPrototype; }

// Groups without a model element are left out, so the result can be null even though rows are
// selected. Callers have to test it before use.
VSmartPtr<VCommandItem> VCTEPortGroupView::CreateRowsItem() const {
  VSelection rows;
  const VSmartPtr<VDataItem> owner = OwnerItem();
  for (VDialogData* d : SelectedData())
    if (d && d->HasElement())
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(d->GetElement().Get())) rows.emplace_back(item, nullptr, owner);
  if (rows.empty()) return nullptr;
  return new VCommandItemPortGroup_PortGroupList(rows);
}

// Null while no type is loaded or the type has no element. CreateListItem passes that null on,
// which leaves the list area's menu without entries.
VSmartPtr<VDataItem> VCTEPortGroupView::OwnerItem() const {
  VComponentTypeDlgData* type = TypeData();
  return type && type->HasElement() ? GetDataManager()->CreateTypedDataItem(type->GetElement().Get()) : nullptr;
}

VSmartPtr<VCommandItem> VCTEPortGroupView::CreateListItem() const {
  const VSmartPtr<VDataItem> owner = OwnerItem();
  if (!owner) return nullptr;
  return new VCommandItemComponentType_PortGroupList(VSelection{{owner, nullptr, nullptr}});
}

// The choice depends on the selected rows, not on whether an item could be made: rows without
// elements give null and do not fall back to the list's item.
VSmartPtr<VCommandItem> VCTEPortGroupView::CreateCommandItem() const {
  return List()->GetSelectedRows().empty() ? CreateListItem() : CreateRowsItem();
}

void VCTEPortGroupView::FillContextMenu(QMenu* menu) {
  VMenu entries;
  if (List()->GetSelectedRows().empty()) {
    if (VSmartPtr<VCommandItem> item = CreateListItem()) {
      item->BuildContextMenu(&entries);
      item->ExpandShowInMenu(&entries, OwnerItem(), item->GetShowInSource(), nullptr);
    }
  } else {
    // Only the menu's structure is needed here, so the item is built over an empty selection and
    // the selected groups are not wrapped.
    VCommandItemPortGroup_PortGroupList(VSelection()).BuildContextMenu(&entries);
  }
  FillQtMenu(entries, menu);
}

// The branches follow those of RunCommand: the list's item answers with no row selected, the rows'
// item otherwise, and the base class takes the remaining ids. A change to the ids handled in one
// method usually needs the same change in the other.
bool VCTEPortGroupView::IsCommandEnabled(int id) const {
  if (id >= kShowInFirst && id <= kShowInLast) return true;
  if (List()->GetSelectedRows().empty()) {
    // The list area: what the type's list item allows; the type is not deleted from here.
    if (id == int(cmd::kDelete) || id == int(cmd::kOpen)) return false;
    if (id == int(cmd::kCopy) || id == int(cmd::kPaste) || id == int(cmd::kAdminData) ||
        id == int(cmd::kSelectionProperties)) {
      // The item is null when the type has no element; the commands are then disabled.
      VSmartPtr<VCommandItem> item = CreateListItem();
      return item && item->IsEnabled(unsigned(id));
    }
    return VCTETableView::IsCommandEnabled(id);
  }
  // A group has no sheet of its own to open.
  if (id == cte_table::kProperties) return false;
  if (id == int(cmd::kCopy) || id == int(cmd::kPaste) || id == int(cmd::kDelete)) {
    VSmartPtr<VCommandItem> item = CreateRowsItem();
    return item && item->IsEnabled(unsigned(id));
  }
  return VCTETableView::IsCommandEnabled(id);
}

// True means the command was dealt with, which is not the same as carried out: a disabled Copy or
// a refused selection change also returns true.
bool VCTEPortGroupView::RunCommand(int id) {
  if (List()->GetSelectedRows().empty()) {
    VSmartPtr<VCommandItem> item = CreateListItem();
    if (!item) return false;
    if (id >= kShowInFirst && id <= kShowInLast)
      return item->ShowIn(int(item->GetShowInSource()), unsigned(id), OwnerItem(), nullptr);
    if (id == int(cmd::kCopy) || id == int(cmd::kPaste) || id == int(cmd::kAdminData) ||
        id == int(cmd::kSelectionProperties)) {
      // A disabled command still ends here with true, so it does not pass on to the base class.
      if (item->IsEnabled(unsigned(id))) item->Execute(unsigned(id), this);
      return true;
    }
    return VCTETableView::RunCommand(id);
  }
  // The groups are the type's child data: the table's own Delete takes them out of it.
  if (id == int(cmd::kDelete)) {
    OnDelete();
    return true;
  }
  if (id == int(cmd::kCopy) || id == int(cmd::kPaste)) {
    // The rows go through the view first: the shown group's input is taken over.
    if (List()->GetFirstSelectedRow() >= 0 && !CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return true;
    // Built only after CanChangeSelection has taken over the pending input, so the item is made
    // from the groups as they stand after that.
    VSmartPtr<VCommandItem> item = CreateRowsItem();
    if (item && item->IsEnabled(unsigned(id))) item->Execute(unsigned(id), this);
    return true;
  }
  return VCTETableView::RunCommand(id);
}

void VCTEPortGroupView::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  VCTETableView::OnNotify(sender, message);
  // A component prototype deleted anywhere may have been the context of an inner group.
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  // Message types are compared by id, here with the id of a temporary delete message. Other
  // messages, and those that arrive while the view is muted, need nothing beyond the base class's
  // handling.
  if (!m || IsMuted() || message->GetTypeId() != VDeleteNotifyMessage().GetTypeId()) return;
  for (const auto& [key, info] : m->GetItems())
    if (info && info->item && info->item->GetTypeId() == kind::kComponentPrototype) {
      // A visible view reloads at once, a hidden one is only marked out of date. Either way the
      // loop ends, since one reload covers however many prototypes the message holds.
      if (isVisible()) Reload();
      else SetUpToDate(false);
      return;
    }
}

// ---- the ECU project's port group list ---------------------------------------------------------

VECUPortGroupListView::VECUPortGroupListView(QWidget* parent) : VMerovanDataNestedPropSheetView(parent) {
  setObjectName(QStringLiteral("VECUPortGroupListView"));
  list_ = new VSelectionNotifyListCtrl(this, this);
  list_->setObjectName(QStringLiteral("8801"));
  LayOutTableView(this, list_, LoadResourceString(port_group_text::kColumn), false, -1, [this] { OnNew(); },
                  [this] { OnDelete(); }, [this] { OnCopy(); });
  // In the ECU context the group page makes sender and receiver ports only.
  AddNestedSheet(new VPortGroupNestedPropSheet(this, 1));
  // Messages can arrive from here on, before a composition is shown. OnNotify returns early while
  // there is no composition data.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VECUPortGroupListView::~VECUPortGroupListView() { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this)); }

// Buttons are found by their command id written as a decimal object name. UpdateButtons uses the
// result directly, so the buttons must be laid out before it runs.
QPushButton* VECUPortGroupListView::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

VECUCompositionDlgData* VECUPortGroupListView::CompositionData() const {
  return dynamic_cast<VECUCompositionDlgData*>(composition_.Get());
}

// Accepts a composition or an ECU project, which is resolved to its root composition. Null,
// another kind of object or a failed load leaves composition_ null; the steps after the load
// accept that and show an empty list with the buttons disabled.
void VECUPortGroupListView::ShowComposition(IElement* object) {
  // The sheet may be showing a group of the old composition, so it is emptied before that data is
  // released.
  ShowNestedSheet(0, nullptr);
  composition_ = nullptr;
  ComPtr<IElement> composition = object;
  {
    VWspReadAccess read;
    if (object && vmodel::TypeId(object) == kind::kEcuProject) {
      // Cleared first so that a project without a root composition yields null here and not the
      // project itself.
      composition = nullptr;
      object->GetReference(mr::objsrv::Prop::RootComposition, &composition);
    }
    if (composition && vmodel::TypeId(composition.Get()) == kind::kEcuSwComposition) {
      VSmartPtr<VDialogConfig> config(new VECUCompositionDlgConfig);
      config->SetObject(VDataManager::WrapObject(composition.Get()));
      VEditorDoc* doc = GetDocument();
      // Both the composition and the document must allow writing; either one being read-only makes
      // the data read-only for New, Delete and Copy.
      config->SetEditable(!vmodel::IsReadOnly(composition.Get()) && !(doc && doc->IsObjectReadOnly()));
      VSmartPtr<VDialogData> data(new VECUCompositionDlgData(config));
      if (data->Load()) composition_ = data;
    }
  }
  SetElementData(composition_);
  FillList();
  if (list_->GetItemCount() > 0) SelectAndShowListItem(list_, 0);
  ShowSelected();
  UpdateButtons();
}

void VECUPortGroupListView::DoInitialUpdate() {
  VEditorDoc* doc = GetDocument();
  const ComPtr<IElement> object = doc ? doc->GetBusinessObject() : nullptr;
  VMerovanDataNestedPropSheetView::DoInitialUpdate();
  ShowComposition(object.Get());
}

void VECUPortGroupListView::contextMenuEvent(QContextMenuEvent* event) {
  // The list offers no commands of its own.
  event->accept();
}

// The stored pointer is only compared with the groups of the current composition and never
// dereferenced on its own. A row left over from earlier data therefore gives null, as does a row
// out of range, such as the -1 for no selection.
VPortGroupDlgData* VECUPortGroupListView::RowData(int row) const {
  VECUCompositionDlgData* c = CompositionData();
  if (!c || row < 0 || row >= list_->GetItemCount()) return nullptr;
  auto* wanted = reinterpret_cast<VPortGroupDlgData*>(list_->GetItemData(row).value<quintptr>());
  for (const auto& g : c->GetPortGroups())
    if (g.Get() == wanted) return g.Get();
  return nullptr;
}

QStringList VECUPortGroupListView::RowNames() const {
  QStringList names;
  for (int r = 0; r < list_->GetItemCount(); ++r) names << list_->GetItemText(r, 0);
  return names;
}

void VECUPortGroupListView::FillList() {
  DeselectAllListItems(list_);
  list_->DeleteAllItems();
  if (VECUCompositionDlgData* c = CompositionData())
    for (const auto& g : c->GetPortGroups()) {
      const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, g->GetName());
      // The row carries the group's address because sorting can move rows, so a row number says
      // nothing about the position in GetPortGroups. The pointer does not keep the group alive;
      // composition_ does.
      list_->SetItemData(row, QVariant::fromValue(reinterpret_cast<quintptr>(g.Get())));
    }
  list_->ResortIfSortedBy(0);
}

void VECUPortGroupListView::UpdateButtons() {
  VECUCompositionDlgData* c = CompositionData();
  const bool editable = c && !c->IsReadOnly();
  const bool selected = !list_->GetSelectedRows().isEmpty();
  // New also needs the ECU project, the same condition that OnNew checks before it makes a group.
  Button(cte_table::kNew)->setEnabled(editable && c->GetECUProject());
  Button(cte_table::kDelete)->setEnabled(editable && selected);
  Button(cte_table::kCopy)->setEnabled(editable && selected);
}

// Only a single selected row has its group shown: with none or several, the nested sheet is
// emptied.
void VECUPortGroupListView::ShowSelected() {
  const QList<int> rows = list_->GetSelectedRows();
  VPortGroupDlgData* g = rows.size() == 1 ? RowData(rows.front()) : nullptr;
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  // The group is already on display. Leaving the sheet alone keeps it from being set up again when
  // a selection is reported twice, as when SelectAndShowListItem is followed by an explicit call.
  if (g && shown && shown->GetDlgData().Get() == g) return;
  ShowNestedSheet(g ? 1 : 0, VSmartPtr<VDialogData>(g));
}

// The row arguments are ignored; what counts is whether the shown group's input can be stored and
// validated. Without a sheet, or with one that holds no data, the change is always allowed.
bool VECUPortGroupListView::CanChangeSelection(int, int) {
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  return !sheet || !sheet->GetDlgData() || (StoreWaitingInput() && sheet->CommitAndValidate());
}

void VECUPortGroupListView::SelectionChanged() {
  UpdateButtons();
  ShowSelected();
}

// Returns false if the current group's input is refused or no row has that name. SelectionChanged
// is called explicitly so that the buttons and the sheet follow the new row.
bool VECUPortGroupListView::SelectRow(const QString& name) {
  if (!CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return false;
  if (!SelectOnlyRowNamed(list_, name)) return false;
  SelectionChanged();
  return true;
}

VSmartPtr<VDataItem> VECUPortGroupListView::GetSelectedItem() {
  VPortGroupDlgData* g = RowData(list_->GetFirstSelectedRow());
  return g && g->HasElement() ? VDataManager::WrapObject(g->GetElement().Get()) : nullptr;
}

void VECUPortGroupListView::LoadContents(int) {
  FillList();
  UpdateButtons();
}

void VECUPortGroupListView::Reload() {
  if (!composition_) return;
  // Read before FillList clears the selection, then clamped to the new rows: with row 4 selected
  // and 3 rows left, row 2 is chosen, and with nothing selected (-1) row 0 is.
  const int keep = list_->GetFirstSelectedRow();
  ShowNestedSheet(0, nullptr);
  {
    VWspReadAccess read;
    // The load replaces what the nested sheet was showing, which is why the sheet was emptied
    // first.
    if (!composition_->Load()) return;
  }
  FillList();
  if (list_->GetItemCount() > 0) SelectAndShowListItem(list_, std::clamp(keep, 0, list_->GetItemCount() - 1));
  ShowSelected();
  UpdateButtons();
}

// Runs the writes as one unit and returns whether they succeeded. On failure it shows the reason
// and reloads the composition, so group pointers a caller collected beforehand must not be used
// after a false result.
bool VECUPortGroupListView::InOneChangeSet(const std::function<bool()>& writes) {
  // While this is set, OnNotify ignores messages, so a notification caused by the store cannot
  // reload the list under the running command. It stays set through the Reload below and is
  // restored on every way out.
  const QScopedValueRollback<bool> storing(storing_, true);
  QString why;
  const bool done = WriteInOneChangeSet(writes, &why);
  if (done) return true;
  if (composition_)
    ShowErrorMessage(dlg_text::kStoreFailed, {composition_->GetKindCaption(),
                                              why.isEmpty() ? LoadResourceString(dlg_text::kStoreRefused) : why});
  Reload();
  return false;
}

// The view names itself as sender, and OnNotify skips messages with that sender. The commands
// therefore refresh their own list before they announce a change to the others.
void VECUPortGroupListView::Announce(VNotifyMessage* message) {
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message));
}

void VECUPortGroupListView::OnNew() {
  VECUCompositionDlgData* c = CompositionData();
  // The shown group's input is stored and validated before a new group is added; if that fails,
  // nothing is created.
  if (!c || c->IsReadOnly() || !CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return;
  // A group of the composition is made in its ECU project's context only.
  const ComPtr<IElement> project = c->GetECUProject();
  if (!project) return;
  VSmartPtr<VDialogConfig> config(new VPortGroupDlgConfig);
  config->SetSecondItem(VDataManager::WrapObject(project.Get()));
  config->SetEditable(true);
  VSmartPtr<VPortGroupDlgData> group(new VPortGroupDlgData(c, config));
  group->Load(false);
  // The name comes back from the composition and may differ from the base name passed in, so it is
  // the one used to select the row. An empty name ends the command before anything is written.
  const QString name = c->AddNamedPortGroup(group.Get(), QStringLiteral("PortGroup"));
  if (name.isEmpty()) return;
  if (!InOneChangeSet([&] { return c->Store(true); })) return;
  FillList();
  SelectRow(name);
  // Checked after the store, because the message has to wrap the new group's model element.
  if (group->HasElement()) {
    VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
    m->AddItem(VDataManager::WrapObject(group->GetElement().Get()), true);
    Announce(m.Get());
  }
  list_->setFocus();
}

void VECUPortGroupListView::OnDelete() {
  VECUCompositionDlgData* c = CompositionData();
  if (!c || c->IsReadOnly()) return;
  // The groups are collected before the sheet is emptied and the list refilled, since both the
  // selection and the row data would be gone afterwards.
  std::vector<VPortGroupDlgData*> doomed;
  for (int r : list_->GetSelectedRows())
    if (VPortGroupDlgData* g = RowData(r)) doomed.push_back(g);
  if (doomed.empty()) return;
  ShowNestedSheet(0, nullptr);
  const VSmartPtr<VDataItem> owner = VDataManager::WrapObject(c->GetElement().Get());
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  bool refused = false;
  // One refusal stops the whole deletion. With three groups selected and the second refused, the
  // first has already been taken out of c, but Store is not reached and InOneChangeSet reloads the
  // composition.
  const bool done = InOneChangeSet([&] {
    for (VPortGroupDlgData* g : doomed) {
      // The PNC mappings and service needs that name the group go along when the user agrees.
      if (g->HasElement() && !VDialogData::ClearReferrersForDelete(g->GetElement().Get())) {
        refused = true;
        return false;
      }
      // Wrapped before the group is removed and the composition stored, while its element can
      // still be named. The message is sent only after the store has succeeded.
      if (g->HasElement()) deleted->AddDeletedItem(VDataManager::WrapObject(g->GetElement().Get()), owner);
      c->RemovePortGroup(g);
    }
    return c->Store(true);
  });
  if (!done) return;
  FillList();
  // FillList has cleared the selection, so this leaves the sheet empty and UpdateButtons then
  // disables Delete and Copy.
  ShowSelected();
  UpdateButtons();
  Announce(deleted.Get());
  list_->setFocus();
}

void VECUPortGroupListView::OnCopy() {
  VECUCompositionDlgData* c = CompositionData();
  if (!c || c->IsReadOnly() || !CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return;
  std::vector<VPortGroupDlgData*> sources;
  for (int r : list_->GetSelectedRows())
    if (VPortGroupDlgData* g = RowData(r)) sources.push_back(g);
  if (sources.empty()) return;
  // Holds the copies until the created message is built, after the change set is done.
  std::vector<VSmartPtr<VDialogData>> copies;
  QString last;
  const bool done = InOneChangeSet([&] {
    for (VPortGroupDlgData* source : sources) {
      VSmartPtr<VDialogData> copy = source->Clone();
      auto* group = dynamic_cast<VPortGroupDlgData*>(copy.Get());
      if (!group) continue;
      // The clone must not keep the source's model element; without this, storing the copy would
      // refer to the original group.
      group->SetElement(nullptr);
      const QString name = c->AddNamedPortGroup(group, source->GetName());
      // A group that gets no name is skipped and the others go on. If no copy remains, the writes
      // return false and the command ends as a failed store.
      if (name.isEmpty()) continue;
      copies.push_back(copy);
      last = name;
    }
    return !copies.empty() && c->Store(true);
  });
  if (!done) return;
  FillList();
  // Only the last copy is selected, even if several were made, so a single group is there for the
  // nested sheet to show.
  SelectRow(last);
  VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
  for (const auto& copy : copies)
    if (copy->HasElement()) m->AddItem(VDataManager::WrapObject(copy->GetElement().Get()), true);
  Announce(m.Get());
  list_->setFocus();
}

void VECUPortGroupListView::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  VECUCompositionDlgData* c = CompositionData();
  // Skips messages that this view sent itself and those that arrive during its own store, because
  // the commands refresh the list on their own.
  if (!m || !c || IsMuted() || storing_ || sender.Get() == static_cast<VIListener*>(this)) return;
  const int type = message->GetTypeId();
  // Refresh messages do not reach this list; creations and deletions in the composition, a
  // changed component type or port interface do.
  bool refresh = false;
  // Held for the whole loop, since finding an element's owner reads the model.
  VWspReadAccess read;
  for (const auto& [key, info] : m->GetItems()) {
    VDataItem* item = info ? info->item.Get() : nullptr;
    if (!item) continue;
    const int k = item->GetTypeId();
    if (type == VCreateNotifyMessage().GetTypeId()) {
      const ComPtr<IElement> e = item->GetObject();
      // A new group or port counts only if its owner is the composition shown; the same kinds
      // created elsewhere are ignored.
      if ((k == kind::kPortGroup || k == kind::kPortPrototype) && e &&
          ModelObjectEqual(vmodel::Owner(e.Get()).Get(), c->GetElement().Get()))
        refresh = true;
    } else if (type == VDeleteNotifyMessage().GetTypeId()) {
      // Any deleted component prototype counts, wherever it was, and so does the composition
      // itself, recognised by its key.
      if (k == kind::kComponentPrototype || item->GetKey() == c->GetKey()) refresh = true;
    } else if (type >= 101 && type <= 149) {
      if (k == kind::kComponentType || k == kind::kPortInterface || k == kind::kEcuSwComposition || k == kind::kEcuProject)
        refresh = true;
    }
  }
  // The loop only sets a flag, so a message with many matching items still leads to a single
  // reload.
  if (!refresh) return;
  if (isVisible()) Reload();
  else SetUpToDate(false);
}

void RegisterPortGroupViews() {
  SetViewClass<VCTEPortGroupView>("VCTEPortGroupView");
  SetViewClass<VECUPortGroupListView>("VECUPortGroupListView");
}
