#include "dialogs/framework/nested_sheet.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include "core/object/neighbours/window_foundation.h"
#include "dialogs/framework/dialog_fields.h"

using mr::com::ComError;

namespace {

constexpr int kNoCtxTemplate = 6017;
constexpr int kNoPropertiesText = 10592;
constexpr char kNoCtxCaption[] = "Properties";

constexpr VControlSpec kNoPropertiesControls[] = {
    {kNoPropertiesText, VCtl::Label, "No properties available", 0, 0, 1, kAnchorStretchX | kAnchorStretchY},
};

void CentreNoPropertiesText(QWidget *page) {
  if (auto *label = qobject_cast<QLabel *>(FindControl(page, kNoPropertiesText))) label->setAlignment(Qt::AlignCenter);
}

// A dialog around the sheet grows to the size its pages now ask for, as far as its screen allows,
// and stays on the screen: a nested sheet shows its pages after the dialog opened (a compu
// method's first scale), and the dialog's opening size would leave them cramped or cut off. A
// view's window keeps its size.
void GrowDialogAround(QWidget *sheet) {
  auto *dialog = qobject_cast<QDialog *>(sheet->window());
  if (!dialog || !dialog->isVisible()) return;
  QTimer::singleShot(0, dialog, [dialog] {
    // The room the pages ask for once the layouts have taken in the pages shown now: each layout
    // tells the one around it by a posted request, one widget level at a time.
    for (int level = 0; level < 12; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *layout = dialog->layout()) layout->activate();
    QSize need = dialog->size().expandedTo(dialog->sizeHint());
    const QScreen *screen = dialog->screen();
    if (screen) need = need.boundedTo(screen->availableSize());
    if (need == dialog->size()) return;
    dialog->resize(need);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = dialog->frameGeometry();
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    const QPoint at(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
    if (at != dialog->frameGeometry().topLeft()) dialog->move(at);
  });
}

// True when the widget lies in a sheet or dialog whose modal run is going on:
// what is edited there is stored by that dialog's OK, so the model must not be
// read over it.
bool InModalSheet(const QWidget *w) {
  const QWidget *top = w ? w->window() : nullptr;
  if (!top) return false;
  if (ModalWindowList().contains(const_cast<QWidget *>(top))) return true;
  for (const VMerovanDataPropSheet *s : VMerovanDataPropSheet::OpenSheets())
    if (s == top) return true;
  return false;
}

void ReportFailure(VDialogData *data, const QString &why) {
  ShowErrorMessage(dlg_text::kStoreFailed, {data ? data->GetKindCaption() : QString(), why});
}

}  // namespace

void StretchControlRow(QWidget *page, QWidget *control) {
  auto *grid = page ? qobject_cast<QGridLayout *>(page->layout()) : nullptr;
  const int index = grid && control ? grid->indexOf(control) : -1;
  if (index < 0) return;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  grid->setRowStretch(row, 1);
  // The room below the controls was the table's last row.
  grid->setRowStretch(grid->rowCount() - 1, 0);
}

// --- nested page
// -------------------------------------------------------------------------------

VMerovanDataNestedPropPage::VMerovanDataNestedPropPage(int templateId, const QString &caption,
                                                       std::span<const VControlSpec> controls,
                                                       VNotifyParent *outerNotifyParent)
    : VDataPageBase(nullptr, templateId, caption, controls, true), outer_(outerNotifyParent) {}

QWidget *VMerovanDataNestedPropPage::ReferenceSheetParent() {
  if (VMerovanDataPropSheet *outer = GetOuterSheet()) return outer;
  return this;
}

bool VMerovanDataNestedPropPage::SelectReference(int editId) {
  VRefField *field = ReferenceField(editId);
  if (!field || data_->IsReadOnly() || field->IsReadOnly()) return false;
  if (!refgroup::Select(field, ReferenceSheetParent())) return false;
  ShowReferenceField(editId);
  UpdateControlStates();
  OnControlChanged();
  return true;
}

VMerovanDataNestedPropPage::~VMerovanDataNestedPropPage() = default;

VMerovanDataPropSheet *VMerovanDataNestedPropPage::GetOuterSheet() const {
  auto *page = dynamic_cast<VMerovanDataPropPage *>(outer_);
  VMerovanDataPropSheet *sheet = page ? page->GetSheet() : nullptr;
  return sheet && VMerovanDataPropSheet::OpenSheets().contains(sheet) ? sheet : nullptr;
}

int VMerovanDataNestedPropPage::PageIndex() const {
  const int index = sheet_ ? sheet_->GetPageIndex(this) : 0;
  return index < 0 ? 0 : index;
}

void VMerovanDataNestedPropPage::FocusControl(int id) {
  QWidget *control = Control(id);
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  if (auto *e = qobject_cast<QLineEdit *>(control)) e->selectAll();
}

bool VMerovanDataNestedPropPage::IsRebuilding() const { return sheet_ && sheet_->IsRebuilding(); }

void VMerovanDataNestedPropPage::Fill(bool complete) {
  const bool saved = std::exchange(filling_, true);
  DataToControls(complete);
  if (data_) Reactions().ApplyAll();
  filling_ = saved;
}

void VMerovanDataNestedPropPage::InitPage() {
  if (initialised_) return;
  initialised_ = true;
  if (data_) {
    ShowHideControls();
    UpdateControlStates();
  }
  OnInitPage();
  Fill(true);
}

void VMerovanDataNestedPropPage::Refresh() {
  if (data_) {
    ShowHideControls();
    UpdateControlStates();
  }
  Fill(true);
}

void VMerovanDataNestedPropPage::ShowHideControls() {
  if (sheet_ && data_) ShowHidePageControls(this, *data_, PageIndex());
}

void VMerovanDataNestedPropPage::UpdateControlStates() {
  if (!data_) return;
  LockControlsAsDataSays();
  Reactions().ApplyStates();
}

bool VMerovanDataNestedPropPage::CommitData() {
  if (!data_ || !data_->GetCommitPages()) return true;
  return ControlsToData(true);
}

bool VMerovanDataNestedPropPage::ApplyIfModified() {
  if (!initialised_ || !IsOwnerModified() || !data_ || data_->IsReadOnly()) return true;
  SetModified(true, true);
  return !IsOwnerModified();
}

bool VMerovanDataNestedPropPage::IsOwnerModified() const {
  if (outer_) return outer_->IsModified();
  if (sheet_) return sheet_->IsParentModified();
  return IsModified();
}

void VMerovanDataNestedPropPage::SetModified(bool modified, bool applyNow) {
  if (outer_)
    outer_->SetModified(modified, applyNow);
  else if (sheet_)
    sheet_->NotifyParentModified(applyNow);
  VResizingPropertyPage::SetModified(modified, applyNow);
}

bool VMerovanDataNestedPropPage::OnSetActive() {
  if (data_ && initialised_ && !IsRebuilding()) Fill(false);
  return true;
}

bool VMerovanDataNestedPropPage::OnKillActive() {
  if (!data_ || IsRebuilding()) return true;
  return ControlsToData(false);
}

bool VMerovanDataNestedPropPage::event(QEvent *e) {
  if (e->type() == QEvent::ToolTip && sheet_)
    return ShowControlToolTip(this, static_cast<QHelpEvent *>(e),
                              [this](int id) { return data_ ? data_->GetToolTipText(PageIndex(), id) : QString(); });
  return VResizingPropertyPage::event(e);
}

VMerovanDataNestedNoCtxPropPage::VMerovanDataNestedNoCtxPropPage(VNotifyParent *outerNotifyParent)
    : VNoDataPage(kNoCtxTemplate, tr(kNoCtxCaption), kNoPropertiesControls, outerNotifyParent) {
  CentreNoPropertiesText(this);
}

// --- nested sheet
// ------------------------------------------------------------------------------

VMerovanDataNestedPropSheet::VMerovanDataNestedPropSheet(VNotifyParent *owner, QWidget *parent)
    : VResizePropSheet(QString(), parent, 0, false), VIWndBaseImpl(this), owner_(owner) {
  // A child window inside its owner, without buttons or size grip of its own.
  setWindowFlags(Qt::Widget);
  setSizeGripEnabled(false);
  SetAdjustButtons(false);
  TabControl()->setUsesScrollButtons(true);
  placeholder_ = new VMerovanDataNestedNoCtxPropPage;
  AddNestedPage(placeholder_);
  OnInitDialog();
}

VMerovanDataNestedPropSheet::~VMerovanDataNestedPropSheet() {
  // The sheet owns its pages also while they are out of it.
  while (GetPageCount() > 0) RemovePage(GetPage(GetPageCount() - 1));
  qDeleteAll(owned_);
}

void VMerovanDataNestedPropSheet::AddNestedPage(VMerovanDataNestedPropPage *page) {
  if (!page) return;
  if (std::find(owned_.begin(), owned_.end(), page) == owned_.end()) owned_.push_back(page);
  page->SetNestedSheet(this);
  AddPage(page);
}

VMerovanDataNestedPropPage *VMerovanDataNestedPropSheet::NestedPage(int index) const {
  return dynamic_cast<VMerovanDataNestedPropPage *>(GetPage(index));
}

void VMerovanDataNestedPropSheet::SetDlgData(const VSmartPtr<VDialogData> &data) {
  data_ = data;
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataNestedPropPage *p = NestedPage(i)) p->SetDlgData(data);
  if (!data_)
    for (int i = 0; i < GetPageCount(); ++i)
      if (auto *host = dynamic_cast<VINestedSheetHost *>(GetPage(i)))
        if (VMerovanDataNestedPropSheet *inner = host->GetCurrentNestedSheet()) inner->SetDlgData(nullptr);
  if (!notifyProperties_) return;
  notification_ = nullptr;
  if (!data_ || !data_->HasElement()) return;
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(data_->GetElement().Get());
  if (!item) return;
  notification_ = new VPropertyNotifyMessage(true);
  notification_->AddPropertyItem(item, true, false);
}

void VMerovanDataNestedPropSheet::UpdatePages() {
  if (!data_) return;
  if (owner_) {
    auto *ownerWindow = dynamic_cast<QWidget *>(owner_);
    if (!ownerWindow) return;
    // Outside a modal dialog (a view) the model may have changed since the data
    // was read; inside one the data holds the user's input, which a load would
    // throw away.
    if (!InModalSheet(ownerWindow) && !data_->Load(true)) return;
  }
  if (!RemoveAllPages()) return;
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataNestedPropPage *p = NestedPage(i)) p->SetDlgData(data_);
  const int active = savedActive_ < 0 ? 0 : savedActive_;
  SetActivePage(active < GetPageCount() ? active : 0);
  for (int i = 0; i < GetPageCount(); ++i) {
    VMerovanDataNestedPropPage *p = NestedPage(i);
    if (!p) continue;
    if (p->IsInitialised())
      p->Refresh();
    else
      p->InitPage();
  }
  // The minimum taken when the sheet held only its placeholder would let the host crush the
  // pages it holds now. The tabs' size is asked anew: a hidden sheet's layout keeps the one of
  // the pages it held before.
  for (QTabWidget *tabs : findChildren<QTabWidget *>(Qt::FindDirectChildrenOnly)) tabs->updateGeometry();
  // What the pages need: the size they prefer would let a sheet beside a list in an editor ask
  // for more width than the editor has at a usual window width. In a dialog the sheet takes the
  // width its pages prefer (the list beside it would otherwise take the spare width and leave its
  // edits too narrow to read a data type's name), and the dialog grows to it.
  const QSize least = minimumSizeHint();
  const bool inDialog = qobject_cast<QDialog *>(window()) != nullptr;
  setMinimumSize(inDialog ? std::max(least.width(), sizeHint().width()) : least.width(), least.height());
  GrowDialogAround(this);
  if (!data_->IsReadOnly()) return;
  for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    const int id = ControlId(w);
    switch (ClassifyControl(w)) {
      case VControlClass::Edit:
        SetControlReadOnly(w, true);
        break;
      case VControlClass::Button:
      case VControlClass::ComboBox:
      case VControlClass::Grid:
        if (id != kIdCancel) w->setEnabled(false);
        break;
      default:
        break;
    }
  }
}

bool VMerovanDataNestedPropSheet::RemoveAllPages() {
  const bool saved = std::exchange(rebuilding_, true);
  savedActive_ = GetActiveIndex();
  while (GetPageCount() > 0) {
    VResizingPropertyPage *page = GetPage(GetPageCount() - 1);
    if (auto *nested = dynamic_cast<VMerovanDataNestedPropPage *>(page)) {
      if (auto *host = dynamic_cast<VINestedSheetHost *>(page))
        if (VMerovanDataNestedPropSheet *inner = host->GetCurrentNestedSheet()) inner->ReleasePageControls();
      nested->ReleaseControls();
    }
    RemovePage(page);
  }
  rebuilding_ = saved;
  return true;
}

bool VMerovanDataNestedPropSheet::CommitAndValidate() {
  try {
    for (int i = 0; i < GetPageCount(); ++i)
      if (VMerovanDataNestedPropPage *p = NestedPage(i); p && p->IsInitialised())
        if (!p->CommitData()) return false;
    if (data_ && !data_->IsReadOnly()) {
      bool validate = !IsModelessContext();
      if (!validate) {
        auto *ownerWindow = dynamic_cast<QWidget *>(owner_);
        if (!ownerWindow) return true;
        validate = InModalSheet(ownerWindow);
      }
      if (validate) {
        const bool saved = std::exchange(validating_, true);
        const int result = data_->Validate();
        validating_ = saved;
        if (result != -1) {
          ActivateControl(result);
          return false;
        }
      }
    }
  } catch (const ComError &e) {
    // The owner's handler runs inside a slot: a model failure is told here and
    // keeps the input.
    validating_ = false;
    ReportFailure(data_.Get(), e.ErrorMessage());
    return false;
  }
  if (notification_) notification_->Refresh();
  return true;
}

bool VMerovanDataNestedPropSheet::SyncOtherPages(VMerovanDataNestedPropPage *except) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataNestedPropPage *p = NestedPage(i); p && p != except && p->IsInitialised()) p->SyncFromSiblings();
  return true;
}

void VMerovanDataNestedPropSheet::NotifyParentModified(bool apply) {
  if (owner_ && !rebuilding_) owner_->SetModified(true, apply);
}

bool VMerovanDataNestedPropSheet::IsParentModified() const { return owner_ && owner_->IsModified(); }

void VMerovanDataNestedPropSheet::Reload(bool reloadData) {
  if (!data_) return;
  VWaitCursor wait;
  if (reloadData && !data_->Load(false)) return;
  UpdatePages();
}

bool VMerovanDataNestedPropSheet::ActivateControl(int controlId) {
  bool found = false;
  for (int i = GetPageCount() - 1; i >= 0; --i) {
    VMerovanDataNestedPropPage *page = NestedPage(i);
    if (!page || !page->HasControl(controlId)) continue;
    // The page in front is left without its leave check: the user must see the
    // failing control.
    {
      const QSignalBlocker block(TabControl());
      TabControl()->setCurrentIndex(i);
    }
    SetActivePage(i);
    page->FocusControl(controlId);
    found = true;
  }
  return found;
}

bool VMerovanDataNestedPropSheet::IsModelessContext() const { return !InModalSheet(this); }

void VMerovanDataNestedPropSheet::ReleasePageControls() {
  for (int i = GetPageCount() - 1; i >= 0; --i) {
    VMerovanDataNestedPropPage *page = NestedPage(i);
    if (!page) continue;
    if (auto *host = dynamic_cast<VINestedSheetHost *>(page))
      if (VMerovanDataNestedPropSheet *inner = host->GetCurrentNestedSheet()) inner->ReleasePageControls();
    page->ReleaseControls();
  }
}

bool VMerovanDataNestedPropSheet::OnCmdMsg(int id, int code) {
  if (routing_) return false;
  // The command goes to the page the user works in.
  QWidget *active = GetActivePage();
  QWidget *w = QApplication::focusWidget();
  while (w && w != this && w != active) w = w->parentWidget();
  if (!w || w == this) return false;
  auto *host = dynamic_cast<VINestedSheetHost *>(active);
  if (!host) return false;
  const bool saved = std::exchange(routing_, true);
  const bool handled = host->OnCmdMsg(id, code);
  routing_ = saved;
  return handled;
}

void VMerovanDataNestedPropSheet::keyPressEvent(QKeyEvent *event) {
  if (HandleWindowTreeKeys(*this, event)) return;
  // Escape belongs to the dialog around the sheet.
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  VResizePropSheet::keyPressEvent(event);
}

VMerovanDataNestedNoCtxPropSheet::VMerovanDataNestedNoCtxPropSheet(QWidget *parent)
    : VMerovanDataNestedPropSheet(nullptr, parent) {}

bool VMerovanDataNestedNoCtxPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  AddNestedPage(PlaceholderPage());
  return true;
}

// --- top-level placeholders
// --------------------------------------------------------------------

VMerovanDataNoCtxPropPage::VMerovanDataNoCtxPropPage(VNotifyParent *notifyParent)
    : VNoDataPage(nullptr, kNoCtxTemplate, tr(kNoCtxCaption), kNoPropertiesControls, notifyParent) {
  CentreNoPropertiesText(this);
}

VMerovanDataNoCtxPropSheet::VMerovanDataNoCtxPropSheet() : VMerovanDataPropSheet(nullptr, nullptr) {
  AddDataPage(new VMerovanDataNoCtxPropPage);
}
