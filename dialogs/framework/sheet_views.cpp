#include "dialogs/framework/sheet_views.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <optional>

#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "ui/editor_doc.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"

using mr::com::ComError;

namespace {

// The error boxes of a check run while the user's keys make the text it judges: not shown (the
// text is on its way); questions still reach the user.
class VHeldErrorBoxes : public VIMessageBoxRunner {
 public:
  VHeldErrorBoxes() : outer_(GetMessageBoxRunner()) { SetMessageBoxRunner(this); }
  ~VHeldErrorBoxes() override { SetMessageBoxRunner(outer_); }
  VHeldErrorBoxes(const VHeldErrorBoxes&) = delete;
  VHeldErrorBoxes& operator=(const VHeldErrorBoxes&) = delete;
  int MessageBox(const QString& text, const QString& caption, int flags) override {
    if ((flags & 0xF) == MB_OK || !outer_) return IDOK;
    return outer_->MessageBox(text, caption, flags);
  }
  std::optional<QStringList> FileDialog(const VFileDialogRequest& request) override {
    return outer_ ? outer_->FileDialog(request) : std::nullopt;
  }

 private:
  VIMessageBoxRunner* outer_;
};


// The view's own controls, then those of its sheets, in the Tab order: the sheet made in the
// view's constructor would otherwise come before the list and buttons its subclass makes after.
template <class Sheet>
void PutSheetsAfterTheControls(QWidget* view, const std::vector<Sheet*>& sheets) {
  const auto inSheet = [&](QWidget* w) {
    for (Sheet* s : sheets)
      if (s == w || s->isAncestorOf(w)) return true;
    return false;
  };
  QWidget* last = nullptr;
  QList<QWidget*> sheetControls;
  for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
    if (!view->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    if (inSheet(w)) sheetControls << w;
    else last = w;
  }
  if (!last) return;
  for (QWidget* w : sheetControls) {
    QWidget::setTabOrder(last, w);
    last = w;
  }
}

constexpr unsigned kItemCommands[] = {cmd::kCopy, cmd::kPaste, cmd::kDelete, cmd::kAssignToFunction};

bool IsItemCommand(int id) {
  for (unsigned c : kItemCommands)
    if (unsigned(id) == c) return true;
  return false;
}

// A placeholder the sheets cover: hidden, but it keeps its room in the form's layout.
QWidget* MakePlaceholder(QWidget* view, int id) {
  auto* p = new QWidget(view);
  p->setObjectName(QString::number(id));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  policy.setRetainSizeWhenHidden(true);
  p->setSizePolicy(policy);
  return p;
}

// Gives a placeholder that the derived form did not lay out the whole view.
void LayOutPlaceholder(QWidget* view, QWidget* placeholder, const QMargins& margins) {
  if (view->layout() && view->layout()->indexOf(placeholder) >= 0) return;
  for (QLayout* l : view->findChildren<QLayout*>())
    if (l->indexOf(placeholder) >= 0) return;
  if (view->layout()) return;
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(margins);
  layout->addWidget(placeholder);
}

// The placeholder's rectangle in the view's coordinates.
QRect PlaceholderRect(const QWidget* view, const QWidget* placeholder) {
  return QRect(placeholder->mapTo(view, QPoint(0, 0)), placeholder->size());
}

// A sheet window inside the view: a child that takes part in the tab order.
void MakeChildSheet(QWidget* sheet, QWidget* view) {
  sheet->setParent(view);
  sheet->setWindowFlags(Qt::Widget);
  sheet->setFocusPolicy(Qt::TabFocus);
  // The view decides the size; a small view cuts the sheet instead of being overdrawn by it.
  sheet->setMinimumSize(0, 0);
}

mr::com::ComPtr<mr::objsrv::IModel> ShownModel() { return GetDataManager()->GetModel(); }

}  // namespace

// ---- the watched element ----

void VShownElementFollower::Watch(mr::objsrv::IElement* element) {
  key_ = element ? KeyOfElement(element) : QString();
  pendingChange_ = pendingDelete_ = false;
  Attach(element ? ShownModel().Get() : nullptr);
}

void VShownElementFollower::Note(bool deleted) {
  if (InBatch()) {
    (deleted ? pendingDelete_ : pendingChange_) = true;
    return;
  }
  if (changed_) changed_(deleted);
}

void VShownElementFollower::OnDeleted(const QString& key) {
  if (!key_.isEmpty() && key == key_) Note(true);
}

void VShownElementFollower::OnChanged(mr::objsrv::IElement* element, bool) {
  if (!key_.isEmpty() && element && KeyOfElement(element) == key_) Note(false);
}

void VShownElementFollower::OnMoved(mr::objsrv::IElement* element) { OnChanged(element, false); }

void VShownElementFollower::OnBatchDone() {
  const bool deleted = std::exchange(pendingDelete_, false);
  const bool changed = std::exchange(pendingChange_, false);
  if ((deleted || changed) && changed_) changed_(deleted);
}

// ---- table views: list and nested sheet ----

VMerovanDataNestedPropSheetView::VMerovanDataNestedPropSheetView(QWidget* parent)
    : VMerovanDataView(parent),
      placeholder_(MakePlaceholder(this, kSheetPlaceholder)),
      follower_([this](bool deleted) {
        if (deleted) {
          Reinitialize();
        } else if (!storing_) {
          if (VMerovanDataNestedPropSheet* s = GetCurrentNestedSheet()) s->Reload(true);
        }
      }) {
  AddNestedSheet(new VMerovanDataNestedNoCtxPropSheet);
}

VMerovanDataNestedPropSheetView::~VMerovanDataNestedPropSheetView() {
  follower_.Watch(nullptr);
  // The sheets are the view's children; the list goes first so that nothing routes to them.
  sheets_.clear();
}

void VMerovanDataNestedPropSheetView::ShowNestedSheet(int index, const VSmartPtr<VDialogData>& data) {
  // The sheet shows what the model holds: no typed input waits any more.
  waiting_ = false;
  if (VMerovanDataNestedPropSheet* previous = GetCurrentNestedSheet(); previous && previous != GetNestedSheet(index))
    previous->SetDlgData(nullptr);
  current_ = data && index >= 0 && index < int(sheets_.size()) ? index : 0;
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  sheet->SetDlgData(data);
  {
    VWspReadAccess read;
    sheet->UpdatePages();
  }
  follower_.Watch(data && data->HasElement() ? data->GetElement().Get() : nullptr);
  HideInactiveSheets();
}

void VMerovanDataNestedPropSheetView::SetElementData(const VSmartPtr<VDialogData>& data) {
  elementData_ = data;
  SetDialogData(data ? VSmartPtr<VIFormDialogData>(new VElementFormData(data)) : nullptr);
}

int VMerovanDataNestedPropSheetView::AddNestedSheet(VMerovanDataNestedPropSheet* sheet) {
  if (!sheet) return -1;
  MakeChildSheet(sheet, this);
  sheet->hide();
  sheets_.push_back(sheet);
  if (IsInitialised()) PlaceSheets();
  return int(sheets_.size()) - 1;
}

VMerovanDataNestedPropSheet* VMerovanDataNestedPropSheetView::GetNestedSheet(int index) const {
  return index >= 0 && index < int(sheets_.size()) ? sheets_[size_t(index)] : nullptr;
}

void VMerovanDataNestedPropSheetView::SetCurrentSheetIndex(int index) {
  current_ = index >= 0 && index < int(sheets_.size()) ? index : 0;
  HideInactiveSheets();
}

void VMerovanDataNestedPropSheetView::HideInactiveSheets() {
  for (int i = 0; i < int(sheets_.size()); ++i)
    if (i != current_) sheets_[size_t(i)]->hide();
  if (VMerovanDataNestedPropSheet* s = GetCurrentNestedSheet(); s && IsInitialised()) s->show();
}

void VMerovanDataNestedPropSheetView::PlaceSheets() {
  const QRect r = PlaceholderRect(this, placeholder_);
  for (VMerovanDataNestedPropSheet* s : sheets_) s->setGeometry(r);
}

void VMerovanDataNestedPropSheetView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  if (GetDialogData()) UpdateControlsEditable();
  LayOutPlaceholder(this, placeholder_, QMargins());
  placeholder_->hide();
  if (QLayout* l = layout()) l->activate();
  PlaceSheets();
  HideInactiveSheets();
  PutSheetsAfterTheControls(this, sheets_);
  LoadContents(1);
  ExchangeData(false);
}

void VMerovanDataNestedPropSheetView::Reinitialize() {
  follower_.Watch(nullptr);
  if (VMerovanDataNestedPropSheet* s = GetCurrentNestedSheet()) s->SetDlgData(nullptr);
  current_ = 0;
  VMerovanDataView::Reinitialize();
  if (VMerovanDataNestedPropSheet* s = GetCurrentNestedSheet()) s->UpdatePages();
  HideInactiveSheets();
}

void VMerovanDataNestedPropSheetView::resizeEvent(QResizeEvent* event) {
  VMerovanDataView::resizeEvent(event);
  if (QLayout* l = layout()) l->activate();
  PlaceSheets();
}

bool VMerovanDataNestedPropSheetView::OnCmdMsg(int id, int code) {
  if (routing_) return false;
  const bool saved = std::exchange(routing_, true);
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  QWidget* w = QApplication::focusWidget();
  while (w && w != this && w != sheet) w = w->parentWidget();
  // The user works in the sheet: it answers alone.
  const bool handled = w && w == sheet ? sheet->OnCmdMsg(id, code) : VMerovanDataView::OnCmdMsg(id, code);
  routing_ = saved;
  return handled;
}

bool VMerovanDataNestedPropSheetView::OnViewCommand(int id, int code) {
  if (IsItemCommand(id)) return RunItemCommand(unsigned(id), code);
  if (id >= kShowInFirst && id <= kShowInLast) return RunShowIn(unsigned(id), code);
  return VMerovanDataView::OnViewCommand(id, code);
}

bool VMerovanDataNestedPropSheetView::RunItemCommand(unsigned id, int code) {
  // Without an element the command is swallowed.
  if (!GetDialogData()) return code == 0;
  VSelection selection;
  GetSelection(selection);
  VSmartPtr<VCommandItem> item = CreateCommandItem(selection);
  const bool enabled = item && item->IsEnabled(id);
  if (code != 0 || !enabled) return enabled;
  return item->Execute(id, nullptr);
}

bool VMerovanDataNestedPropSheetView::RunShowIn(unsigned id, int code) {
  VSmartPtr<VDataItem> selected = GetSelectedItem();
  VSmartPtr<VCommandItem> item = selected ? CreateCommandItem(VSelection()) : nullptr;
  if (code != 0 || !item) return bool(item);
  return item->ShowIn(int(item->GetShowInSource()), id, selected, nullptr);
}

void VMerovanDataNestedPropSheetView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  VSmartPtr<VCommandItem> item = CreateCommandItem(VSelection());
  RunCommandItemMenu(this, item.Get(), item ? GetSelectedItem() : VSmartPtr<VDataItem>(), event->globalPos(),
                     [this](int id, int code) { return OnCmdMsg(id, code); });
}

bool VMerovanDataNestedPropSheetView::CanLeave(int message) {
  if (message != kLeaveForMouseActivate && message != kLeaveForClose) return false;
  // The page the user types in stores what it holds before the focus or the editor goes.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (auto* page = qobject_cast<VMerovanDataPropPage*>(w)) return page->ApplyIfModified();
    if (auto* page = qobject_cast<VMerovanDataNestedPropPage*>(w)) return page->ApplyIfModified();
  }
  return true;
}

void VMerovanDataNestedPropSheetView::SetModified(bool modified, bool store) {
  VMerovanDataView::SetModified(modified, store);
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  // The sheet's own filling reports no change; the sheet takes the pages' input over first.
  if (!sheet || sheet->IsRebuilding() || !sheet->CommitAndValidate()) return;
  if (!store || !sheet->GetDlgData()) return;
  sheet->SetValidating(true);
  int invalid = -1;
  const bool typing = HandlingKeys();
  try {
    VWspReadAccess read;
    std::optional<VHeldErrorBoxes> held;
    if (typing) held.emplace();
    // What waits until the user leaves the element is asked then (the list's row change, a save).
    invalid = sheet->GetDlgData()->ValidateWhileEditing();
  } catch (const ComError& e) {
    sheet->SetValidating(false);
    ShowErrorMessage(dlg_text::kStoreFailed, {sheet->GetDlgData()->GetKindCaption(), e.ErrorMessage()});
    return;
  }
  // Once waiting, the input waits until it is stored or the user fixes it.
  waiting_ = invalid != -1 && (typing || waiting_);
  if (invalid != -1) {
    // The keys keep the focus where they are typing.
    if (!typing) sheet->ActivateControl(invalid);
    sheet->SetValidating(false);
    return;
  }
  sheet->SetValidating(false);
  VWaitCursor wait;
  // The sub-element is stored with the element that holds it; a sheet over an element of its own
  // (no element data in the view) stores that element, so that no edit is lost.
  VDialogData* data = elementData_ ? elementData_.Get() : sheet->GetDlgData().Get();
  const bool saved = std::exchange(storing_, true);
  const bool stored = StoreInChangeSet(data);
  storing_ = saved;
  if (stored) VMerovanDataView::SetModified(false, false);
}

bool VMerovanDataNestedPropSheetView::StoreWaitingInput() {
  if (!waiting_) return true;
  // Now outside the keys: a refusal says why and focuses its control.
  SetModified(true, true);
  return !waiting_ && !IsModified();
}

// ---- property views: a whole element sheet ----

VDlgPropertyView::VDlgPropertyView(QWidget* parent)
    : VEditorView(parent),
      placeholder_(MakePlaceholder(this, kSheetPlaceholder)),
      follower_([this](bool deleted) {
        if (deleted)
          ShowItem(nullptr);
        else
          RefreshSheet();
      }) {
  AddSheet(new VMerovanDataNoCtxPropSheet);
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VDlgPropertyView::~VDlgPropertyView() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
  follower_.Watch(nullptr);
  // Sheets that never opened are no children of the view yet.
  for (VMerovanDataPropSheet* s : sheets_)
    if (s->parentWidget() != this) delete s;
  sheets_.clear();
}

int VDlgPropertyView::AddSheet(VMerovanDataPropSheet* sheet) {
  if (!sheet) return -1;
  sheet->hide();
  sheets_.push_back(sheet);
  return int(sheets_.size()) - 1;
}

VMerovanDataPropSheet* VDlgPropertyView::GetSheet(int index) const {
  return index >= 0 && index < int(sheets_.size()) ? sheets_[size_t(index)] : nullptr;
}

VSmartPtr<VDialogData> VDlgPropertyView::GetCurrentSheetData() const {
  VMerovanDataPropSheet* s = GetCurrentSheet();
  return s ? s->GetDlgData() : nullptr;
}

bool VDlgPropertyView::OpenSheet(VMerovanDataPropSheet* sheet) {
  if (sheet->parentWidget() == this) return true;
  if (!sheet->OpenEmbedded(this)) return false;
  MakeChildSheet(sheet, this);
  sheet->hide();
  return true;
}

void VDlgPropertyView::SetCurrentSheetIndex(int index) {
  current_ = index >= 0 && index < int(sheets_.size()) ? index : 0;
  if (IsInitialised() && !OpenSheet(GetCurrentSheet())) current_ = 0;
  Follow();
  if (IsInitialised()) {
    LayoutSheets();
    HideInactiveSheets();
  }
}

void VDlgPropertyView::HideInactiveSheets() {
  for (int i = 0; i < int(sheets_.size()); ++i)
    if (i != current_ && sheets_[size_t(i)]->parentWidget() == this) sheets_[size_t(i)]->hide();
  if (VMerovanDataPropSheet* s = GetCurrentSheet(); s && s->parentWidget() == this) s->show();
}

void VDlgPropertyView::LayoutSheets() {
  VMerovanDataPropSheet* current = GetCurrentSheet();
  if (!current || current->parentWidget() != this) return;
  const QRect p = PlaceholderRect(this, placeholder_);
  const QRect r(p.left() - kSheetLeft, p.top() - kSheetTop, p.width() + kSheetExtraWidth,
                p.height() + kSheetExtraHeight);
  for (VMerovanDataPropSheet* s : sheets_)
    if (s->parentWidget() == this) s->setGeometry(r);
}

void VDlgPropertyView::Follow() {
  VSmartPtr<VDialogData> data = GetCurrentSheetData();
  follower_.Watch(data && data->HasElement() ? data->GetElement().Get() : nullptr);
}

void VDlgPropertyView::ShowItem(const VSmartPtr<VDataItem>& item) {
  // Sheets of earlier items go; the placeholder stays.
  const int previous = current_;
  current_ = 0;
  follower_.Watch(nullptr);
  while (sheets_.size() > 1) {
    VMerovanDataPropSheet* s = sheets_.back();
    sheets_.pop_back();
    if (int(sheets_.size()) == previous) s->hide();
    s->deleteLater();
  }
  VMerovanDataPropSheet* sheet = item ? CreateItemSheet(item) : nullptr;
  SetCurrentSheetIndex(sheet ? AddSheet(sheet) : 0);
}

void VDlgPropertyView::RefreshSheet() {
  VMerovanDataPropSheet* s = GetCurrentSheet();
  // A store the sheet itself makes shows what the user typed already.
  if (!s || s->IsStoring() || !s->GetDlgData() || s->parentWidget() != this) return;
  VWspReadAccess read;
  s->Refresh(true);
}

void VDlgPropertyView::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  if (!dynamic_cast<VPropertyNotifyMessage*>(message.Get())) return;
  if (sender && sender.Get() == static_cast<VIListener*>(this)) return;
  RefreshSheet();
}

void VDlgPropertyView::DoInitialUpdate() {
  SetUpToDate(true);
  VEditorView::DoInitialUpdate();
  // Alone in the view, the sheet then fills it.
  LayOutPlaceholder(this, placeholder_,
                    QMargins(kSheetLeft, kSheetTop, kSheetExtraWidth - kSheetLeft, kSheetExtraHeight - kSheetTop));
  placeholder_->hide();
  if (QLayout* l = layout()) l->activate();
  // The first fill: the sheet of the element the editor edits, unless the view was given one.
  if (sheets_.size() == 1)
    if (VEditorDoc* doc = GetDocument())
      if (VSmartPtr<VDataItem> item = doc->GetDataItem()) {
        ShowItem(item);
        return;
      }
  SetCurrentSheetIndex(current_);
}

void VDlgPropertyView::resizeEvent(QResizeEvent* event) {
  VEditorView::resizeEvent(event);
  if (QLayout* l = layout()) l->activate();
  LayoutSheets();
}

bool VDlgPropertyView::IsShowingItem(VDataItem* item) {
  VSmartPtr<VDialogData> data = GetCurrentSheetData();
  return item && data && data->IsSameItem(item);
}

bool VDlgPropertyView::OnCmdMsg(int id, int code) {
  // A sheet on the screen takes every command.
  VMerovanDataPropSheet* s = GetCurrentSheet();
  if (s && s->parentWidget() == this) return s->OnCmdMsg(id, code);
  return VEditorView::OnCmdMsg(id, code);
}
