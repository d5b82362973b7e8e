#include "editors/component_tables/service_needs_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include "core/object/change_set.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/select_port_assignment_dialog.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "platform/gui/report_list.h"
#include "ui/editor_doc.h"
#include "util/string_resources.h"
#include "ui/tree_lists.h"
#include "util/message_box_runner.h"
#include "platform/gui/popup_menu.h"

namespace {
// The select-items code of the view.
constexpr int kServiceNeedsSelectView = 18;
// The tree's one column: "Service Need".
constexpr int kNeedColumnText = 6574;
// The view's commands.
constexpr int kAssignExistingPorts = 33778, kAssignNewPorts = 33777, kAssignRole = 42006, kProperties = 42061;
constexpr int kCopy = 57634, kDelete = 42004;
constexpr int kAssignDataRole = need_page::kAssignDataRole;
// A category's "New": a need in each selected category.
constexpr int kNewInCategories = 10012;

// One category per need kind, in the order the kinds are offered.
std::vector<VCTETableCategory> NeedCategories() {
  std::vector<VCTETableCategory> out;
  for (const need_kind::Entry& e : need_kind::kEntries) out.push_back({e.kind, need_kind::CaptionOf(e.kind) + u's'});
  return out;
}
}  // namespace

VCTEServiceNeedsView::VCTEServiceNeedsView(QWidget* parent)
    : VCTETableView(
          -1, LoadResourceString(kNeedColumnText), QStringLiteral("ServiceNeed"), kServiceNeedsSelectView, NeedCategories(),
          [](VITreeNotifyTarget* owner, QWidget* p) { return new VServiceNeedsTreeListControl(owner, p); }, parent) {
  setObjectName(QStringLiteral("VCTEServiceNeedsView"));
  newMenu_ = new QMenu(this);
  for (const need_kind::Entry& e : need_kind::kEntries) {
    QAction* a = newMenu_->addAction(need_kind::CaptionOf(e.kind));
    a->setData(e.command);
    connect(a, &QAction::triggered, this, [this, k = e.kind] { CreateServiceNeed(k); });
  }
  SetButtonMenu(Button(cte_table::kNew), newMenu_);
  sheet_ = new VServiceNeedsNestedPropSheet(this);
  AddNestedSheet(sheet_);
}

void VCTEServiceNeedsView::OnNew() { Button(cte_table::kNew)->showMenu(); }

QString VCTEServiceNeedsView::CreateServiceNeed(int needKind) {
  if (!VServiceInterfaceTemplates::IsNeedKind(needKind)) return {};
  newKind_ = needKind;
  // Named after its kind ("DeMDiagnosticEventNeed"), as the model names a new one.
  QString base = need_kind::CaptionOf(needKind);
  base.remove(u' ');
  const QString name = CreateElement(base);
  newKind_ = -1;
  return name;
}

std::vector<VDialogData*> VCTEServiceNeedsView::Elements() const {
  return ElementsOf(&VComponentTypeDlgData::GetServiceNeeds);
}

VSmartPtr<VDialogData> VCTEServiceNeedsView::MakeElement(VComponentTypeDlgData* type) {
  if (newKind_ < 0) return nullptr;
  VSmartPtr<VServiceNeedsDlgData> need(new VServiceNeedsDlgData(newKind_, type));
  need->Load(false);
  return VSmartPtr<VDialogData>(need.Get());
}

void VCTEServiceNeedsView::Enter(VComponentTypeDlgData* type, VDialogData* element) {
  if (auto* n = dynamic_cast<VServiceNeedsDlgData*>(element)) type->AddServiceNeed(n);
}

void VCTEServiceNeedsView::Remove(VComponentTypeDlgData* type, VDialogData* element) { type->RemoveServiceNeed(element); }

VSmartPtr<VDialogData> VCTEServiceNeedsView::CopyOf(VComponentTypeDlgData*, VDialogData* source) {
  VSmartPtr<VDialogData> copy = source->Clone();
  if (auto* need = dynamic_cast<VServiceNeedsDlgData*>(copy.Get())) {
    need->DetachElement();
    // The copy's need name follows its new name, so that two needs never share one.
    need->autoNeedName = true;
  }
  return copy;
}

bool VCTEServiceNeedsView::IsElementKind(int kind) const { return VServiceInterfaceTemplates::IsNeedKind(kind); }

int VCTEServiceNeedsView::ElementKindOf(VDialogData* element) const {
  auto* need = dynamic_cast<VServiceNeedsDlgData*>(element);
  return need ? need->GetNeedKind() : -1;
}

QString VCTEServiceNeedsView::OnNewInCategories() {
  const std::vector<int> kinds = SelectedCategoryKinds();
  // Each new need is written at once; the one whose identity sorts first is selected at the end.
  QString first, firstKey;
  for (int kind : kinds) {
    const QString name = CreateServiceNeed(kind);
    if (name.isEmpty()) break;
    const VSmartPtr<VDataItem> item = GetSelectedItem();
    const QString key = item ? item->GetKey() : name;
    if (first.isEmpty() || key < firstKey) {
      first = name;
      firstKey = key;
    }
  }
  if (!first.isEmpty()) SelectRow(first);
  return first;
}

std::vector<VServiceNeedsDlgData*> VCTEServiceNeedsView::SelectedNeedsOfOneKind() const {
  std::vector<VServiceNeedsDlgData*> needs;
  const std::vector<VDialogData*> selected = SelectedData();
  // A selected category is no need: there is no common kind then.
  if (int(selected.size()) != SelectedEntryCount()) return {};
  for (VDialogData* d : selected)
    if (auto* n = dynamic_cast<VServiceNeedsDlgData*>(d)) needs.push_back(n);
  for (VServiceNeedsDlgData* n : needs)
    if (n->GetNeedKind() != needs.front()->GetNeedKind()) return {};
  return needs;
}

bool VCTEServiceNeedsView::OnAssignPorts(int mode) {
  VComponentTypeDlgData* type = TypeData();
  std::vector<VServiceNeedsDlgData*> needs = SelectedNeedsOfOneKind();
  if (!type || type->IsReadOnly() || needs.empty()) return false;
  if (!CanChangeSelection(0, 0)) return false;
  VSelectPortAssignmentDlg dialog(needs, mode, this);
  if (dialog.DoModal() != IDOK || dialog.Chosen().empty()) return false;
  // The assignments and the new ports reach the model with the type, in one change set; a
  // failure takes all of it back.
  bool stored = false;
  try {
    VWspReadAccess read;
    stored = RunInChangeSet([&] {
      if (!type->Store(true)) mr::com::ThrowIfFailed(E_FAIL);
      return true;
    });
  } catch (const mr::com::ComError& e) {
    ShowErrorText(e.ErrorMessage());
  }
  Reload();
  return stored;
}

void VCTEServiceNeedsView::OnProperties() {
  const std::vector<VServiceNeedsDlgData*> needs = SelectedNeedsOfOneKind();
  if (needs.size() != 1) return;
  if (!CanChangeSelection(0, 0)) return;
  VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(needs.front()), this);
  sheet.DoModal();
  Reload();
}

QMenu* VCTEServiceNeedsView::BuildContextMenu() {
  auto* menu = new QMenu(this);
  VComponentTypeDlgData* type = TypeData();
  const bool writable = type && !type->IsReadOnly();
  const bool oneKind = !SelectedNeedsOfOneKind().empty();
  const bool any = !SelectedData().empty();
  auto add = [&](QMenu* to, int id, const QString& text, bool enabled, auto handler) {
    QAction* a = to->addAction(text, this, handler);
    a->setData(id);
    a->setEnabled(enabled);
  };
  // The role commands act on the rows selected in the page of the need shown beside the tree.
  VServiceNeedNestedPropPage* page = GetCurrentNestedSheet() == sheet_ ? sheet_->KindPage() : nullptr;
  VServiceNeedsDlgData* shown = page ? page->Need() : nullptr;
  const bool pageWritable = writable && shown && !shown->IsReadOnly();
  const auto selectedRows = [page](int listId) {
    auto* list = page ? page->findChild<VAdvancedListCtrl*>(QString::number(listId)) : nullptr;
    return list ? int(list->GetSelectedRows().size()) : 0;
  };
  add(menu, kAssignExistingPorts, QStringLiteral("Assign Existing Ports..."), writable && oneKind,
      [this] { OnAssignPorts(port_assign::kExistingPorts); });
  add(menu, kAssignNewPorts, QStringLiteral("Assign New Ports..."), writable && oneKind,
      [this] { OnAssignPorts(port_assign::kNewPorts); });
  // The port role is given on the need's page, where its ports are listed.
  add(menu, kAssignRole, QStringLiteral("Assign Role (Port Assignment)..."), false, [] {});
  add(menu, kAssignDataRole, QStringLiteral("Assign Role (Data Assignment)..."),
      pageWritable && selectedRows(need_page::kDataList) > 0, [page] { page->OnAssignDataRole(); });
  menu->addSeparator();
  // Every kind's FID roles, each enabled for the shown need of its kind with FID rows selected.
  QMenu* fid = menu->addMenu(QStringLiteral("Change FID Role"));
  for (int kind : {233, 298}) {
    if (!fid->isEmpty()) fid->addSeparator();
    const auto roles = need_page::FidRolesOf(kind);
    for (int r = 0; r < int(roles.size()); ++r)
      add(fid, roles[r].changeCommand, LoadResourceString(roles[r].textId),
          pageWritable && page->NeedKind() == kind && selectedRows(need_ctl::kFidList) > 0,
          [page, r] { page->ChangeFidRole(r); });
  }
  menu->addSeparator();
  add(menu, kCopy, QStringLiteral("&Copy\tCtrl+C"), writable && any, [this] { OnCopy(); });
  add(menu, kDelete, QStringLiteral("Delete\tDel"), writable && any, [this] { OnDelete(); });
  menu->addSeparator();
  add(menu, cte_table::kAdminData, QStringLiteral("Admin Data..."), SelectedEntryCount() == 1, [this] { OnAdminData(); });
  add(menu, kProperties, QStringLiteral("Properties...\tAlt+Enter"), SelectedNeedsOfOneKind().size() == 1,
      [this] { OnProperties(); });
  return menu;
}

QMenu* VCTEServiceNeedsView::BuildCategoryMenu() {
  auto* menu = new QMenu(this);
  QAction* a = menu->addAction(QStringLiteral("New"), this, [this] { OnNewInCategories(); });
  a->setData(kNewInCategories);
  VComponentTypeDlgData* type = TypeData();
  a->setEnabled(type && !type->IsReadOnly());
  return menu;
}

QMenu* VCTEServiceNeedsView::BuildSelectionMenu() {
  const int entries = SelectedEntryCount();
  if (entries == 0) return nullptr;
  // Categories alone offer a new need in each; as soon as a need is among them, the needs' menu.
  return int(SelectedCategoryKinds().size()) == entries ? BuildCategoryMenu() : BuildContextMenu();
}

void VCTEServiceNeedsView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  QMenu* menu = BuildSelectionMenu();
  if (!menu) return;
  menu->exec(event->globalPos());
  menu->deleteLater();
}

void RegisterServiceNeedsView() {
  SetViewClass<VCTEServiceNeedsView>("VCTEServiceNeedsView");
}
