/*
 * Edits the children of a dialog's data as a list of names with the selected child's property
 * sheet beside it. The list is filled from the child field that an accessor finds in the page's
 * data, and a change of selection hands the matching child to the nested sheet. New, Copy, Paste
 * and Delete first commit the sheet in front and stop if it refuses; then they change field and
 * list, select a row again and report the change. Buttons, keys and the context menu end in the
 * same page methods. These change the dialog's working copies, while the menu's Copy works on
 * model elements.
 */
#include "dialogs/framework/child_list_page.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <array>

#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/dialog_strings.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

// The list of the children with New, Delete and Copy under it, the child's sheet beside them.
constexpr auto PrototypeListControls(int listId) {
  return nested_page::ListBesideSheetControls(
      listId, VCtl::NotifyList, "",
      {{VPrototypeListPage::kNew, "New"}, {VPrototypeListPage::kDelete, "Delete"}, {VPrototypeListPage::kCopy, "Copy"}},
      true);
}

// Takes accessor and data as parameters because the constructors call it while the base class is
// still being built, before access_ exists. Gives -1 when there is no accessor or it finds no
// field.
int ChildListIdOf(const VChildListAccess& access, VDialogData* data) {
  const VChildList* field = access ? access(data) : nullptr;
  return field ? field->ListId() : -1;
}

}  // namespace

// Null entries are skipped, so the result can be shorter than the list and its indexes need not
// match.
QStringList NamesOf(const VDialogDataList& list) {
  QStringList names;
  for (const auto& d : list)
    if (d) names << d->GetName();
  return names;
}

VChildNestedPropSheet::VChildNestedPropSheet(VNotifyParent* owner, VMerovanDataNestedPropPage* page)
    : VMerovanDataNestedPropSheet(owner) {
  AddChildPage(page);
  AddChildPage(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner));
}

// The page is remembered as well as added, so that RemoveAllPages can put it back.
void VChildNestedPropSheet::AddChildPage(VMerovanDataNestedPropPage* page) {
  pages_.push_back(page);
  AddNestedPage(page);
}

// The base class empties the sheet, then the pages given to AddChildPage return in their first
// order. Pages that came in by another way stay removed.
bool VChildNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  for (VMerovanDataNestedPropPage* page : pages_) AddNestedPage(page);
  return true;
}

// ---- the Delete key

VDeleteKey::VDeleteKey(QAbstractItemView* view, QAbstractButton* deleteButton) : QObject(view), delete_(deleteButton) {
  // The view is also the parent, so the filter is destroyed together with the view it watches.
  view->installEventFilter(this);
}

// A plain Delete is consumed even while the button is disabled, so the view never handles it
// itself. Delete with Shift or Ctrl passes through. Using click() runs whatever is connected to
// the button, just as the mouse would.
bool VDeleteKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && delete_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      if (delete_->isEnabled()) delete_->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- list page

VPrototypeListPage::VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                       VChildListAccess children)
    : VMerovanDataNestedPropSheetPropPage(data, templateId, caption,
                                          PrototypeListControls(ChildListIdOf(children, data.Get())), nullptr),
      access_(std::move(children)),
      listId_(ChildListIdOf(access_, data.Get())) {
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(listId_));
  list_->SetTarget(this);
  // The handlers work from the first selected row only, so one row at a time may be selected.
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->AttachSortHeader();
  // Found before the child sheet exists: its pages have controls of the same ids.
  for (int i = 0; i < 3; ++i) buttons_[i] = qobject_cast<QAbstractButton*>(Control(std::array{kNew, kDelete, kCopy}[i]));
  // The buttons keep their size; the list takes a third of the spare width, the child's sheet the rest.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // Columns 0 to 2 get none of the spare width, and 3 and 4 share it 1:2: of 300 spare pixels,
    // column 3 gets 100 and column 4 gets 200.
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 0);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 2);
  }
  connect(buttons_[0], &QAbstractButton::clicked, this, [this] { OnNew(); });
  connect(buttons_[1], &QAbstractButton::clicked, this, [this] { OnDelete(); });
  connect(buttons_[2], &QAbstractButton::clicked, this, [this] { OnCopy(); });
}

VPrototypeListPage::VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                       VChildListAccess children, std::span<const VControlSpec> controls)
    : VMerovanDataNestedPropSheetPropPage(data, templateId, caption, controls, nullptr),
      access_(std::move(children)),
      listId_(ChildListIdOf(access_, data.Get())) {
  // The caller supplies the controls here, so the list may be absent. Buttons, sort header and
  // child sheet are left to the caller too.
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(listId_));
  if (list_) list_->SetTarget(this);
}

VPrototypeListPage::VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                       VChildListAccess children,
                                       VMerovanDataNestedPropSheet* (*makeSheet)(VNotifyParent*), VListMenu menu)
    : VPrototypeListPage(std::move(data), templateId, caption, std::move(children)) {
  // The delegated constructor has finished by now, so the list and the buttons were looked up
  // before this sheet adds controls with the same ids.
  SetChildSheet(makeSheet(this));
  AttachListCommands(menu);
}

namespace {
// The source of the "Show In..." entries of a list page's element (as the calibration
// parameters' list gives it).
constexpr unsigned kListPageShowInSource = 7;

// The command item of a list page's menu: its entries run what the page runs on its working
// copies (the model changes when the page's data stores), Copy what the model holds of the
// selected children.
class VChildListCommandItem : public VCommandItem {
 public:
  VChildListCommandItem(VPrototypeListPage* page, const VSelection& selection, bool showIn)
      : VCommandItem(selection), page_(page), showIn_(showIn) {}
  bool BuildContextMenu(VMenu* menu) override {
    BuildElementListMenu(menu, showIn_);
    return menu != nullptr;
  }
  unsigned GetShowInSource() override { return showIn_ ? kListPageShowInSource : 0; }
  bool IsEnabled(unsigned id) override {
    switch (id) {
      case cmd::kCopy: return CanCopy();
      case cmd::kPaste: return page_->CanPaste();
      case cmd::kDelete: return page_->CanDelete();
      // The page answers for a child the model does not hold yet.
      case cmd::kAdminData: return true;
      case cmd::kSelectionProperties: return page_->HasSelectedChild();
      default: return false;
    }
  }
  // The page methods repeat their own checks, so true means the command was handled here, not that
  // something changed.
  bool Execute(unsigned id, VWindowHandle parent) override {
    switch (id) {
      case cmd::kCopy: return VCommandItem::Execute(id, parent);
      case cmd::kPaste: page_->OnPaste(); return true;
      case cmd::kDelete: page_->OnDelete(); return true;
      case cmd::kAdminData: page_->OnAdminData(); return true;
      case cmd::kSelectionProperties: page_->OnProperties(); return true;
      default: return false;
    }
  }

 private:
  VPrototypeListPage* page_;
  bool showIn_;
};
}  // namespace

// A later call changes the menu kind but does not install the filter again. With kNone the filter
// is still needed, for the Delete key.
void VPrototypeListPage::AttachListCommands(VListMenu menu) {
  menu_ = menu;
  if (commandsAttached_ || !list_) return;
  commandsAttached_ = true;
  list_->installEventFilter(this);
}

// Only children that already have a model element are added; for a new child that was never stored
// the selection stays empty. The owner's item goes along in each entry, and is null when the owner
// has no element.
void VPrototypeListPage::GetSelection(VSelection& selection) {
  const VSmartPtr<VDataItem> owner = GetShowInItem();
  VWspReadAccess access;
  for (int row : list_->GetSelectedRows())
    if (VDialogData* child = ChildOfRow(row); child && child->HasElement())
      if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(child->GetElement().Get()))
        selection.emplace_back(item, nullptr, owner);
}

// No item means no menu. With kElementsAndShowIn the owner must itself be in the model, as the
// "Show In..." entries start from it.
VSmartPtr<VCommandItem> VPrototypeListPage::CreateCommandItem(const VSelection& selection) {
  if (menu_ == VListMenu::kNone || !GetDlgData()) return nullptr;
  const bool showIn = menu_ == VListMenu::kElementsAndShowIn;
  if (showIn && !GetShowInItem()) return nullptr;
  return VSmartPtr<VCommandItem>(new VChildListCommandItem(this, selection, showIn));
}

VSmartPtr<VDataItem> VPrototypeListPage::GetShowInItem() {
  const VSmartPtr<VDialogData>& data = GetDlgData();
  if (!data || !data->HasElement()) return nullptr;
  VWspReadAccess access;
  return GetDataManager()->CreateTypedDataItem(data->GetElement().Get());
}

void VPrototypeListPage::contextMenuEvent(QContextMenuEvent* event) {
  // The list's menu is the list's alone: the sheet beside it has menus of its own, or none.
  QWidget* at = childAt(event->pos());
  // childAt gives null over an empty part of the page, which counts as outside the list. Accepting
  // the event keeps it from travelling on to the parent widget.
  if (commandsAttached_ && (!at || (at != list_ && !list_->isAncestorOf(at)))) {
    event->accept();
    return;
  }
  VMerovanDataNestedPropSheetPropPage::contextMenuEvent(event);
}

bool VPrototypeListPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    int id = 0;
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
      id = int(cmd::kDelete);
    else if (menu_ != VListMenu::kNone && key->matches(QKeySequence::Copy))
      id = int(cmd::kCopy);
    else if (menu_ != VListMenu::kNone && key->matches(QKeySequence::Paste))
      id = int(cmd::kPaste);
    // Without a menu CreateCommandItem gives nothing to route the command through, so the key
    // calls the page directly.
    if (id == int(cmd::kDelete) && menu_ == VListMenu::kNone) {
      if (CanDelete()) OnDelete();
      return true;
    }
    // Code -1 asks whether the command can run and code 0 runs it. The key is consumed either way.
    if (id != 0) {
      // The list's own copy (of a cell's text) gives way to the menu's.
      if (OnCmdMsg(id, -1)) OnCmdMsg(id, 0);
      return true;
    }
  }
  return VMerovanDataNestedPropSheetPropPage::eventFilter(watched, event);
}

// Admin data is answered here without asking the base class, for every code, so it also works for
// a child that has no element; OnAdminData then tells the user to apply first.
bool VPrototypeListPage::OnCmdMsg(int id, int code) {
  if (menu_ != VListMenu::kNone && id == int(cmd::kAdminData)) {
    if (code == 0) OnAdminData();
    return true;
  }
  return VMerovanDataNestedPropSheetPropPage::OnCmdMsg(id, code);
}

bool VPrototypeListPage::CanDelete() const { return HasSelectedChild() && IsButtonEnabled(kDelete); }

bool VPrototypeListPage::HasSelectedChild() const { return ChildOfRow(list_->GetFirstSelectedRow()) != nullptr; }

// Moves the focus into the selected child's page, to the first usable control found. The bit test
// accepts StrongFocus, which contains TabFocus, but not ClickFocus. If no control qualifies, the
// page itself takes the focus.
void VPrototypeListPage::OnProperties() {
  VMerovanDataNestedPropPage* page = HasSelectedChild() ? ShownNestedPage() : nullptr;
  if (!page) return;
  for (QWidget* w : page->findChildren<QWidget*>())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  page->setFocus(Qt::OtherFocusReason);
}

// Kinds are compared with the type ids of the copied objects. The callback fills a new child from
// a copied element; while it is empty, pasting is off.
void VPrototypeListPage::TakePasted(std::vector<int> kinds, PasteTake take) {
  pastedKinds_ = std::move(kinds);
  takePasted_ = std::move(take);
}

namespace {
// The copied elements of the kinds given, in clipboard order (none for a cut, a drag or a
// clipboard of another program).
std::vector<ComPtr<IElement>> CopiedElementsOf(const std::vector<int>& kinds) {
  std::vector<ComPtr<IElement>> out;
  VDataManager* dm = GetDataManager();
  if (kinds.empty() || !dm || dm->IsClipboardForeign()) return out;
  // Held until the return, since the elements are fetched from the copied objects in the loop
  // below.
  VWspReadAccess access;
  int operation = 0;
  VSelection copied;
  if (!dm->ReadSelectionFromClipboard(operation, copied) || operation != kDndCopy) return out;
  for (const VSelectionEntry& e : copied) {
    if (!e.object || std::find(kinds.begin(), kinds.end(), e.object->GetTypeId()) == kinds.end()) continue;
    if (ComPtr<IElement> element = e.object->GetObject()) out.push_back(std::move(element));
  }
  return out;
}
}  // namespace

// Pasting creates children, so it follows the read-only state of New. The clipboard is read afresh
// on each call.
bool VPrototypeListPage::CanPaste() const {
  return takePasted_ && IsButtonEnabled(kNew) && Field() && !CopiedElementsOf(pastedKinds_).empty();
}

void VPrototypeListPage::OnPaste() {
  VChildList* field = Field();
  if (!field || !takePasted_ || !IsButtonEnabled(kNew) || !CommitShown()) return;
  QString last;
  // An element without a readable name or type, or for which no child can be made, is skipped and
  // the others are still pasted.
  for (const ComPtr<IElement>& source : CopiedElementsOf(pastedKinds_)) {
    VWspReadAccess access;
    QString base;
    int kind = -1;
    if (FAILED(source->GetShortName(&base)) || base.isEmpty() || FAILED(source->GetModelTypeId(&kind))) continue;
    VSmartPtr<VDialogData> made = field->MakeNew(GetDlgData().Get());
    if (!made) continue;
    // The child is filled before it is named, so a name set by the callback gives way to the
    // unique one from AddNamed.
    takePasted_(made.Get(), source.Get(), kind);
    if (const QString name = field->AddNamed(GetDlgData().Get(), made, base); !name.isEmpty()) last = name;
  }
  // Nothing was added, so the list stays as it is and no change is reported. Otherwise the last
  // child pasted becomes the selected one.
  if (last.isEmpty()) return;
  FillList();
  SelectChild(last);
  list_->setFocus();
  OnControlChanged();
}

// Opening works on a model item, so a child without one only brings up the message. Otherwise the
// request goes out as a broadcast.
void VPrototypeListPage::OnAdminData() {
  VDialogData* child = ChildOfRow(list_->GetFirstSelectedRow());
  if (!child) return;
  VSmartPtr<VDataItem> item;
  if (child->HasElement()) {
    VWspReadAccess access;
    item = GetDataManager()->CreateTypedDataItem(child->GetElement().Get());
  }
  if (!item) {
    ShowInfoMessage(cmd_text::kApplyBeforeAdminData);
    return;
  }
  VSmartPtr<VOpenInEditorNotifyMessage> message(new VOpenInEditorNotifyMessage(14, 0));
  message->AddCommandItem(item, true);
  GetNotifyManager()->Broadcast(nullptr, message);
}

// The index is kept so that ShownChild can tell whether this sheet is the one in front.
void VPrototypeListPage::SetChildSheet(VMerovanDataNestedPropSheet* sheet) {
  childSheet_ = sheet;
  childSheetIndex_ = AddSheet(sheet);
}

// The row's pointer is returned only if the field still holds that child, and it is compared
// without being dereferenced. A row of -1, as with no selection, gives null, which callers use as
// the test for "nothing selected".
VDialogData* VPrototypeListPage::ChildOfRow(int row) const {
  if (row < 0 || row >= list_->GetItemCount()) return nullptr;
  VDialogData* wanted = child_rows::ChildOf(list_, row);
  for (const auto& c : Children())
    if (c.Get() == wanted) return wanted;
  return nullptr;
}

// Case counts: "order" does not find a row named "Order".
int VPrototypeListPage::RowOf(const QString& name) const {
  for (int r = 0; r < list_->GetItemCount(); ++r)
    if (QString::compare(list_->GetItemText(r, 0), name, Qt::CaseSensitive) == 0) return r;
  return -1;
}

// The index is tested first: the sheet's data counts only while the sheet is in front, not while
// sheet 0 is.
VDialogData* VPrototypeListPage::ShownChild() const {
  if (GetCurrentSheetIndex() != childSheetIndex_ || !childSheet_) return nullptr;
  return childSheet_->GetDlgData().Get();
}

// Rebuilding drops the selection, so callers select a row afterwards. Sorting also means that a
// row number is not an index into Children().
void VPrototypeListPage::FillList() {
  list_->DeleteAllItems();
  for (const auto& c : Children()) {
    child_rows::Append(list_, c.Get(), c->GetName());
  }
  list_->SortByColumn(0, true);
}

// The last call is made even when the name is not found, so that sheet and buttons match whatever
// is selected.
void VPrototypeListPage::SelectChild(const QString& name) {
  const int row = RowOf(name);
  if (row >= 0) SelectAndShowListItem(list_, row);
  OnSelectionChanged();
}

// A complete pass rebuilds the list and selects nameToSelect_, or the first row if that is empty.
// A partial pass leaves the list alone and refreshes only the nested page in front.
bool VPrototypeListPage::DataToControls(bool complete) {
  if (!GetDlgData()) return true;
  if (complete) {
    if (!columnMade_) {
      columnMade_ = true;
      // The column is made once, at the first complete fill. A viewport 200 wide gives 198, one 40
      // wide gives the minimum of 60.
      list_->InsertColumn(0, QString(), std::max(60, list_->viewport()->width() - 2));
      list_->header()->setStretchLastSection(true);
    }
    FillList();
    if (!nameToSelect_.isEmpty()) {
      SelectChild(nameToSelect_);
    } else if (list_->GetItemCount() > 0) {
      SelectAndShowListItem(list_, 0);
      OnSelectionChanged();
    }
  } else if (VMerovanDataNestedPropPage* page = ShownNestedPage()) {
    page->DataToControls(false);
  }
  UpdateButtons();
  return true;
}

// Stores the nested sheet's edits in the shown child. True also when no child is shown; false
// means the sheet refused, and the caller must leave selection and list as they are.
bool VPrototypeListPage::CommitShown() {
  VDialogData* shown = ShownChild();
  if (!shown) return true;
  if (!CommitCurrentSheet()) return false;
  // The row shows the name the user gave.
  for (int r = 0; r < list_->GetItemCount(); ++r)
    if (ChildOfRow(r) == shown && QString::compare(list_->GetItemText(r, 0), shown->GetName(), Qt::CaseSensitive) != 0) {
      list_->SetItemTextAndImage(r, 0, shown->GetName());
      // A new name can move the row, so row numbers read before this call may be out of date. The
      // loop ends here for the same reason.
      list_->SortByColumn(0, true);
      break;
    }
  return true;
}

// A partial pass ignores the nested page's answer; only a complete one can fail.
bool VPrototypeListPage::ControlsToData(bool complete) {
  if (!complete) {
    if (VMerovanDataNestedPropPage* page = ShownNestedPage()) page->ControlsToData(false);
    return true;
  }
  return CommitShown();
}

void VPrototypeListPage::UpdateControlStates() {
  VMerovanDataNestedPropSheetPropPage::UpdateControlStates();
  UpdateButtons();
}

// The right comes from the owner's data, not from the selected child. Without data every button
// counts as disabled.
bool VPrototypeListPage::IsButtonEnabled(int id) const {
  return GetDlgData() && !GetDlgData()->IsControlReadOnly(PageIndex(), id);
}

void VPrototypeListPage::UpdateButtons() {
  const bool selected = ChildOfRow(list_->GetFirstSelectedRow()) != nullptr;
  SetControlReadOnly(buttons_[0], !IsButtonEnabled(kNew));
  SetControlReadOnly(buttons_[1], !(selected && IsButtonEnabled(kDelete)));
  SetControlReadOnly(buttons_[2], !(selected && IsButtonEnabled(kCopy)));
}

// Without a field the list is empty, so callers can loop over it unchecked.
VDialogDataList VPrototypeListPage::Children() const {
  const VChildList* field = Field();
  return field ? field->Children() : VDialogDataList();
}

// A refused commit answers false, which keeps the selection on the child whose edits could not be
// stored.
bool VPrototypeListPage::CanChangeSelection(int, int) { return CommitShown(); }

void VPrototypeListPage::OnSelectionChanged() {
  VDialogData* selected = ChildOfRow(list_->GetFirstSelectedRow());
  if (selected && childSheet_) {
    // Holds a reference to the child while the sheets are switched.
    VSmartPtr<VDialogData> keep(selected);
    // The child is already in the sheet, so its edits are stored instead of loading the sheet
    // again.
    if (ShownChild() == selected) {
      CommitShown();
    } else {
      // Painting is held back during the switch, so the half-changed sheet is not drawn.
      childSheet_->setUpdatesEnabled(false);
      SelectSheet(childSheetIndex_, keep);
      childSheet_->setUpdatesEnabled(true);
      childSheet_->update();
    }
  } else if (GetCurrentSheetIndex() != 0) {
    SelectSheet(0, nullptr);
  }
  UpdateButtons();
}

void VPrototypeListPage::OnNew() {
  if (!IsButtonEnabled(kNew)) return;
  if (!CommitShown()) return;
  if (VChildList* field = Field())
    AddNamedChild(field->BaseName(), [this, field] { return field->MakeNew(GetDlgData().Get()); });
  OnControlChanged();
}

void VPrototypeListPage::OnCopy() {
  if (!IsButtonEnabled(kCopy) || !CommitShown()) return;
  // Read after the commit, which may have renamed the child and sorted the rows; the copy's name
  // is then based on the new name.
  VDialogData* source = ChildOfRow(list_->GetFirstSelectedRow());
  if (!source) return;
  AddNamedChild(source->GetName(), [source] { return source->Clone(); });
  OnControlChanged();
}

// Sets a name not yet taken within the owner, built from base. An empty result means there was no
// child or no name could be made, and the child keeps the name it had.
QString VChildList::NameNew(const VDialogData* owner, VDialogData* child, const QString& base) const {
  if (!child) return {};
  const QString name = MakeUniqueName(TakenNames(owner), base);
  if (!name.isEmpty()) child->SetName(name);
  return name;
}

// Returns the name only if the child was both named and added, so an empty string covers either
// failure.
QString VChildList::AddNamed(const VDialogData* owner, const VSmartPtr<VDialogData>& child, const QString& base) {
  const QString name = NameNew(owner, child.Get(), base);
  return !name.isEmpty() && Add(child) ? name : QString();
}

// The child is named before it joins the field. It is then selected by name, because sorting
// decides its row.
void VPrototypeListPage::AddNamedChild(const QString& base, const std::function<VSmartPtr<VDialogData>()>& make) {
  VChildList* field = Field();
  if (!field) return;
  VSmartPtr<VDialogData> child = make();
  const QString name = field->NameNew(GetDlgData().Get(), child.Get(), base);
  if (name.isEmpty()) return;
  field->Add(child);
  FillList();
  SelectChild(name);
  list_->setFocus();
}

void VPrototypeListPage::OnDelete() {
  if (!IsButtonEnabled(kDelete) || !CommitShown()) return;
  // Read after the commit, since a rename there can move the row.
  const int row = list_->GetFirstSelectedRow();
  VDialogData* child = ChildOfRow(row);
  if (!child) return;
  // The uses of the element (com specs, accesses, call points) go with it when the user agrees.
  if (child->HasElement() && !VDialogData::ClearReferrersForDelete(child->GetElement().Get())) return;
  // The nested sheet lets go of the child before the list drops it.
  SelectSheet(0, nullptr);
  // The row goes first, while the field still holds the child; after Remove the pointer must not
  // be used.
  list_->DeleteItem(row);
  if (VChildList* field = Field()) field->Remove(child);
  // The row that moved up is selected, or the new last one: deleting row 2 of 3 leaves two rows,
  // and min(2, 1) selects row 1.
  if (list_->GetItemCount() > 0) SelectAndShowListItem(list_, std::min(row, list_->GetItemCount() - 1));
  // Runs for an emptied list too, where it turns Delete and Copy off.
  OnSelectionChanged();
  OnControlChanged();
  list_->setFocus();
}

