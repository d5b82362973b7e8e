/*
 * Shows dialog data in pages, sheets and single dialogs, and brings the user's input back into the
 * model. Values go from the data's fields to the controls, back into the fields, and from there to
 * the model inside a change set. On OK or Apply a sheet pulls its pages, validates, stores and
 * commits, in that order, and the first failing step ends the attempt with the sheet still open. A
 * sheet that doesn't adjust its buttons, such as an embedded one, stores through ApplyChanges
 * while the user works. While filling_ is set, changes of watched controls don't count as edits.
 */
#include "dialogs/framework/property_sheet.h"

#include "dialogs/framework/name_page.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QTimer>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/property_dialogs.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "ui/grid_list_ctrl.h"
#include "ui/hex_edit.h"
#include "ui/masked_edit.h"
#include "util/format.h"
#include "platform/objsrv/change_set_scope.h"

namespace {

// Opens a dialog at a size where every control has room (its pages may have grown since its
// minimum was taken: a nested sheet adds its pages after the first layout) and centred over its
// parent window, inside the parent's screen. Its minimum stays its layout's: a minimum set here
// would hold the dialog at its opening size when a nested sheet shows more later (the sheet of a
// compu method's first scale), cutting off what that sheet adds.
void PlaceSheetOverParent(QWidget* sheet) {
  // The sheet only grows here: expandedTo keeps a size that is already larger than the hint.
  const QSize hint = sheet->sizeHint();
  sheet->resize(sheet->size().expandedTo(hint));
  QWidget* parent = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
  if (!parent) return;
  const QRect over = parent->frameGeometry();
  const QSize size = sheet->frameGeometry().size();
  QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
  if (QScreen* screen = parent->screen()) {
    const QRect area = screen->availableGeometry();
    // QRect::right() is left plus width minus 1, hence the + 1. On a screen from 0 to 1919, a
    // sheet 800 wide can start at 1120 at most. For a sheet wider than the screen the inner max
    // makes both bounds the left edge; std::clamp needs a lower bound that is not above the upper
    // one.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  sheet->move(at);
}

}  // namespace

using mr::com::ComError;

namespace {

// Reports a model failure of a store with the caption of the dialog data.
void ReportStoreFailure(VDialogData* data, const QString& why) {
  ShowErrorMessage(dlg_text::kStoreFailed, {data->GetKindCaption(), why});
}

QString ComErrorText(const ComError& e) { return e.ErrorMessage(); }

// The server's description of a failed call.
QString FailureText(HRESULT hr) {
  // An empty description counts as none, and the text of the HRESULT is shown in its place.
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  return info.present && !info.description.isEmpty() ? info.description : mr::com::HResultText(hr);
}

mr::com::ComPtr<mr::objsrv::IModel> CurrentModel() { return GetDataManager()->GetModel(); }

}  // namespace

// Answers true only when the writes succeeded and the change set, if there is one, was committed.
// Without a model the writes still run and their own answer counts. When they just answer false,
// the text in why is left alone, which lets the caller choose a general message.
bool WriteInOneChangeSet(const std::function<bool()>& writes, QString* why) {
  mr::com::ComPtr<mr::objsrv::IModel> model = CurrentModel();
  mr::objsrv::ChangeSetScope set(model.Get());
  if (model && !set.IsOpen()) {
    *why = FailureText(E_FAIL);
    return false;
  }
  bool done = false;
  // Exceptions end here and become a text, so callers deal with one bool and one message. The
  // commit is inside the block too, because it may throw as well as return a failure.
  try {
    VWspReadAccess access;
    done = writes();
    if (done && set.IsOpen()) {
      const HRESULT hr = set.Commit();
      if (FAILED(hr)) {
        done = false;
        *why = FailureText(hr);
      }
    }
  } catch (const ComError& e) {
    done = false;
    *why = ComErrorText(e);
  } catch (const std::exception& e) {
    done = false;
    *why = QString::fromUtf8(e.what());
  }
  // The one place that undoes: it covers a refusal by the writes, a failed commit and both kinds
  // of exception.
  if (!done) set.Revert();
  return done;
}

bool StoreInChangeSet(VDialogData* data) {
  // Asked before the store, because storing can give new data its element. After a failure that
  // element has been reverted out of the model, so the data lets go of it and a second try starts
  // as new again.
  const bool wasNew = data->IsNew();
  QString why;
  if (WriteInOneChangeSet([data] { return data->Store(true); }, &why)) return true;
  if (wasNew) data->SetElement(nullptr);
  ReportStoreFailure(data, why.isEmpty() ? LoadResourceString(dlg_text::kStoreRefused) : why);
  return false;
}


// --- page ------------------------------------------------------------------------------------

namespace {
// The control of the window that shows a field: null for a field without one there and, where
// only the window's own count, for a control of a sheet nested in it (its pages exchange that).
QWidget* FieldControlIn(const QWidget* window, int controlId, bool ownOnly) {
  QWidget* control = controlId == -1 ? nullptr : FindControl(window, controlId);
  return control && (!ownOnly || IsOwnControl(control, window)) ? control : nullptr;
}
}  // namespace

// The controls are built first, so that the reference groups and reactions attached after them can
// find them. The callbacks take the edit's id, which is how a group is named throughout the page.
VDataPageBase::VDataPageBase(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                             std::span<const VControlSpec> controls, bool quietShow)
    : VResizingPropertyPage(templateId, caption), data_(std::move(data)), quietShow_(quietShow) {
  BuildControlTable(this, controls);
  references_.Attach(this, controls,
                     {[this](int edit) { SelectReference(edit); }, [this](int edit) { CreateReference(edit); },
                      [this](int edit, unsigned command) { CreateReferenceOf(edit, command); },
                      [this](int edit) { ShowReferenceProperties(edit); }});
  AttachReactionRows(this, reactions_, references_, filling_);
}

VDataPageBase::~VDataPageBase() = default;

QLineEdit* VDataPageBase::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QPlainTextEdit* VDataPageBase::TextEdit(int id) const { return qobject_cast<QPlainTextEdit*>(Control(id)); }

// Null when there is no data, no field for the id or a field of another kind, so callers test one
// pointer for all three.
VRefField* VDataPageBase::ReferenceField(int editId) const {
  return data_ ? dynamic_cast<VRefField*>(data_->FieldOf(editId)) : nullptr;
}

void VDataPageBase::ShowReferenceField(int editId) {
  VRefField* field = ReferenceField(editId);
  if (!field) return;
  if (QWidget* edit = Control(editId)) field->ToControl(edit);
  ShowReferenceButtons(editId);
}

void VDataPageBase::ShowReferenceButtons(int editId) {
  VRefField* field = ReferenceField(editId);
  if (!field || !ShowsReferenceButtons()) return;
  const int page = PageIndex();
  references_.ShowButtons(this, *field, editId, [this, page](int id) { return data_->IsControlReadOnly(page, id); });
}

// The way for a group with a single command: it is looked up and then handled just like one chosen
// from several.
bool VDataPageBase::CreateReference(int editId) {
  return CreateReferenceOf(editId, references_.SingleCreateCommand(editId));
}

bool VDataPageBase::CreateReferenceOf(int editId, unsigned command) {
  return refgroup::CreateOnPage(this, editId, command, ReferenceSheetParent());
}

bool VDataPageBase::ShowReferenceProperties(int editId) {
  return refgroup::ShowPropertiesOnPage(this, editId, ReferenceSheetParent());
}

// Controls of a nested sheet are skipped, since the pages of that sheet lock their own. The
// reference buttons come last, because the loop has just set them by the data's answer alone and
// would otherwise overwrite what the group decides.
void VDataPageBase::LockControlsAsDataSays() {
  const int page = PageIndex();
  for (QWidget* w : findChildren<QWidget*>()) {
    const int id = ControlId(w);
    if (id == 0 || !IsOwnControl(w, this)) continue;
    SetControlReadOnly(w, IsControlLocked(data_.Get(), page, id, references_));
  }
  // A reference group without a reference has no properties to show.
  for (const VReferenceGroups::Group& g : references_.Groups()) ShowReferenceButtons(g.edit);
}

// The test of filling_ keeps a page from being marked as changed by its own filling.
void VDataPageBase::WatchControl(int id) {
  WatchControlChanges(Control(id), this, [this] {
    if (!filling_) OnControlChanged();
  });
}

// The reference groups follow the plain fields, so that their buttons are set for the reference
// just shown.
void VDataPageBase::FieldsToControls() {
  if (!data_) return;
  for (VBoundField* field : data_->BoundFields())
    if (field->ControlId() != -1) ShowField(field, field->ControlId());
  for (const VReferenceGroups::Group& g : references_.Groups()) ShowReferenceField(g.edit);
}

void VDataPageBase::FieldToControl(int controlId) {
  if (VBoundField* field = data_ ? data_->FieldOf(controlId) : nullptr) ShowField(field, controlId);
}

void VDataPageBase::ShowField(VBoundField* field, int controlId) {
  QWidget* control = FieldControlIn(this, controlId, true);
  if (!control) return;
  // Showing a value is no edit of the user's.
  std::optional<QSignalBlocker> quiet;
  // Pages made with quietShow off, such as VMerovanDataPropPage, let the signals through and rely
  // on filling_ to tell a display from an edit.
  if (quietShow_) quiet.emplace(control);
  field->ToControl(control);
}

// Stops at the first control that refuses. Fields before it in the order have taken their new
// values by then, so a false answer doesn't mean that the data is unchanged.
bool VDataPageBase::ControlsToFields() {
  if (!data_) return true;
  for (VBoundField* field : data_->BoundFields())
    if (!TakeFieldFromControl(field)) return false;
  return true;
}

// An id without a field is no failure: there is nothing to take.
bool VDataPageBase::ControlToField(int controlId) {
  VBoundField* field = data_ ? data_->FieldOf(controlId) : nullptr;
  return !field || TakeFieldFromControl(field);
}

// A field whose control is absent from this page, or sits in a sheet nested in it, keeps its value
// and counts as taken.
bool VDataPageBase::TakeFieldFromControl(VBoundField* field) {
  QWidget* control = FieldControlIn(this, field->ControlId(), true);
  if (!control) return true;
  // The page keeps the user until the control holds a value.
  return vfields::TakeFromControl(field, control, [this, control](int id) { KeepUserOn(control, id); });
}

VMerovanDataPropPage::VMerovanDataPropPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                           std::span<const VControlSpec> controls, VNotifyParent* notifyParent)
    : VDataPageBase(std::move(data), templateId, caption, controls, false), notifyParent_(notifyParent) {}

QWidget* VMerovanDataPropPage::ReferenceSheetParent() { return sheet_ ? static_cast<QWidget*>(sheet_) : this; }

// Goes through the sheet because the refusing page may not be the one in front, as when PullPages
// visits them all.
void VMerovanDataPropPage::KeepUserOn(QWidget* control, int) {
  if (sheet_) sheet_->ActivatePage(this, control);
}

// One reason is enough to lock: the data's answer for the control, a read-only field or a
// show-only edit. None of them can open what another has locked, and without data everything is
// locked.
bool IsControlLocked(VDialogData* data, int pageIndex, int id, const VReferenceGroups& references) {
  if (!data) return true;
  bool readOnly = data->IsControlReadOnly(pageIndex, id);
  if (const VBoundField* field = data->FieldOf(id)) readOnly = readOnly || field->IsReadOnly();
  // The edit of a reference group only shows the reference (unless it takes typed names).
  return readOnly || references.IsShowOnlyEdit(id);
}

// A cancelled selection returns before anything is marked. After a change the states are set
// again, since the data's answers may depend on the new reference.
bool VMerovanDataPropPage::SelectReference(int editId) {
  VRefField* field = ReferenceField(editId);
  if (!field || data_->IsReadOnly() || field->IsReadOnly()) return false;
  if (!refgroup::Select(field, this)) return false;
  SetModified(true, true);
  ShowReferenceField(editId);
  UpdateControlStates();
  return true;
}

VMerovanDataPropPage::~VMerovanDataPropPage() = default;

VMaskedControlImpl* VMerovanDataPropPage::MaskedEdit(int id) const {
  return qobject_cast<VMaskedControlImpl*>(Control(id));
}

int VMerovanDataPropPage::PageIndex() const { return sheet_ ? sheet_->GetPageIndex(this) : 0; }

// An empty menu passes the event on to the base class. The command travels as the data of the Qt
// action, so a closed menu (no action) and an action without data both run nothing.
void VMerovanDataPropPage::contextMenuEvent(QContextMenuEvent* event) {
  VMenu menu;
  BuildPageMenu(mapFromGlobal(event->globalPos()), &menu);
  if (menu.Count() == 0) {
    VResizingPropertyPage::contextMenuEvent(event);
    return;
  }
  event->accept();
  QMenu popup(this);
  FillQtMenu(menu, &popup);
  QAction* chosen = RunPopupMenu(&popup, event->globalPos());
  if (chosen && chosen->data().isValid()) OnPageMenuCommand(chosen->data().toUInt());
}

// The flag is set before the filling, so a call that arrives during it returns at once.
void VMerovanDataPropPage::InitPage() {
  if (initialised_) return;
  initialised_ = true;
  Refresh();
}

// Visibility and locks come first, then the values, then the reactions, which need the values in
// place. filling_ covers the last two, because both can change controls.
void VMerovanDataPropPage::Refresh() {
  if (data_) {
    ShowHideControls();
    UpdateControlStates();
  }
  filling_ = true;
  DataToControls(true);
  Reactions().ApplyAll();
  filling_ = false;
}

void VMerovanDataPropPage::ShowHideControls() {
  if (sheet_ && data_) ShowHidePageControls(this, *data_, PageIndex());
}

// The reactions run after the locks: locking sets every control of the page that has an id and
// would undo the states they give. Without a sheet or data the reactions alone decide.
void VMerovanDataPropPage::UpdateControlStates() {
  if (!sheet_ || !data_) {
    Reactions().ApplyStates();
    return;
  }
  LockControlsAsDataSays();
  // The sheet's title says " (read-only)" once; the tab titles stay as they are, so that the tab
  // strip keeps room for every page.
  Reactions().ApplyStates();
}

// SetModified has no answer, so success is read from the mark: ApplyChanges clears it on a page
// whose input it took. A page still marked afterwards was not applied.
bool VMerovanDataPropPage::ApplyIfModified() {
  if (!IsModified() || !data_ || data_->IsReadOnly()) return true;
  SetModified(true, true);
  return !IsModified();
}

// Another page may have changed the shared data, so the values are shown again on each return, as
// an incomplete display. A page not yet initialised waits for InitPage.
bool VMerovanDataPropPage::OnSetActive() {
  if (data_ && initialised_) {
    filling_ = true;
    DataToControls(false);
    Reactions().ApplyAll();
    filling_ = false;
  }
  return VResizingPropertyPage::OnSetActive();
}

// Input goes into the data on leaving, so that the next page shows it. False means that a value
// was refused.
bool VMerovanDataPropPage::OnKillActive() {
  if (!data_) return true;
  return ControlsToData(false);
}

// The mark is set before the sheet is told, because ApplyChanges may store at once and clear it
// again; in the reverse order the page would stay marked.
void VMerovanDataPropPage::SetModified(bool modified, bool applyNow) {
  VResizingPropertyPage::SetModified(modified, applyNow);
  if (notifyParent_) notifyParent_->SetModified(modified, applyNow);
  if (sheet_) sheet_->ApplyChanges(applyNow);
}

VSmartPtr<VDataItemDlgData> VMerovanDataPropPage::SelectExistingReference(const VSmartPtr<VDataItem>& current,
                                                                          const VDataItemDlgDataList& candidates,
                                                                          int controlId, bool* changed,
                                                                          bool showPackageColumn) {
  // Callers may pass no flag; the local one then stands in, so the code below needs no further
  // test.
  bool ignored = false;
  bool& isChanged = changed ? *changed : ignored;
  VSmartPtr<VDataItemDlgData> chosen = SelectReferenceAmong(this, current, candidates, &isChanged, showPackageColumn);
  // A null result alone is ambiguous: it can mean that the user chose no reference. Only the flag
  // tells a choice from a cancel.
  if (!isChanged) return chosen;
  if (controlId != -1)
    if (QLineEdit* edit = Edit(controlId)) edit->setText(chosen ? chosen->GetDisplayText() : select_dlg::kNoneEntry);
  SetModified(true, true);
  return chosen;
}

// The reference is written only after a change, so a cancel keeps the old one, while choosing the
// entry for none sets it to null.
bool VMerovanDataPropPage::SelectExisting(VSmartPtr<VDataItemDlgData>& reference,
                                          const VDataItemDlgDataList& candidates, int controlId,
                                          bool showPackageColumn) {
  bool changed = false;
  VSmartPtr<VDataItemDlgData> chosen = SelectExistingReference(reference ? reference->GetDataItem() : nullptr,
                                                               candidates, controlId, &changed, showPackageColumn);
  if (changed) reference = chosen;
  return changed;
}

bool VMerovanDataPropPage::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && sheet_ && data_)
    return ShowControlToolTip(this, static_cast<QHelpEvent*>(e),
                              [this](int id) { return data_->GetToolTipText(PageIndex(), id); });
  return VResizingPropertyPage::event(e);
}

// --- sheet -----------------------------------------------------------------------------------

namespace {
// DoModal alone adds to this list, so embedded sheets are not in it. As a static inside the
// function it exists from the first use on.
QList<VMerovanDataPropSheet*>& SheetList() {
  static QList<VMerovanDataPropSheet*> list;
  return list;
}
}  // namespace

const QList<VMerovanDataPropSheet*>& VMerovanDataPropSheet::OpenSheets() { return SheetList(); }

VMerovanDataPropSheet::VMerovanDataPropSheet(VSmartPtr<VDialogData> data, QWidget* parent)
    : VResizePropSheet(QString(), parent, 0, false), VIWndBaseImpl(this), data_(std::move(data)) {
  // Data inside a parent's data is restored from this copy when the sheet ends without OK. It is
  // taken before the load, so changes made by loading are undone too.
  if (data_ && data_->GetParent()) backup_ = data_->Clone();
}

VMerovanDataPropSheet::~VMerovanDataPropSheet() { SheetList().removeAll(this); }

// The page gets its sheet before it is added, so it can already ask for it while the base class
// takes it in.
void VMerovanDataPropSheet::AddDataPage(VMerovanDataPropPage* page) {
  if (!page) return;
  page->SetSheet(this);
  AddPage(page);
}

VMerovanDataPropPage* VMerovanDataPropSheet::DataPage(int index) const {
  return dynamic_cast<VMerovanDataPropPage*>(GetPage(index));
}

// The message is built in advance. ApplyChanges marks it as updated, and OK or Apply broadcasts it
// only if it then holds changes.
void VMerovanDataPropSheet::PrepareProperty(const VSmartPtr<VDataItem>& item) {
  if (!item) return;
  prepared_ = new VPropertyNotifyMessage(true);
  prepared_->AddPropertyItem(item, true, false);
}

// Runs once for a sheet: the last step sets prepared_, which stops a second call, so later stores
// are announced as property changes and not as another creation.
void VMerovanDataPropSheet::AnnounceNewElement(VSmartPtr<VDataItem> item) {
  if (!data_ || !data_->HasElement() || prepared_) return;
  if (!item) item = VDataManager::WrapObject(data_->GetElement().Get());
  if (!item) return;
  if (const VSmartPtr<VDialogConfig>& config = data_->GetConfig(); config && !config->HasObject())
    config->SetObject(item);
  VSmartPtr<VCreateNotifyMessage> created(new VCreateNotifyMessage);
  created->AddItem(item, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(created.Get()));
  PrepareProperty(item);
}

// The old change set ends before the next one opens on the same model. Without a model there is no
// session.
void VMerovanDataPropSheet::OpenSession() {
  session_.reset();
  mr::com::ComPtr<mr::objsrv::IModel> model = CurrentModel();
  if (model) session_ = std::make_unique<mr::objsrv::ChangeSetScope>(model.Get());
}

// No open session counts as success, which lets a sheet without a model end with OK.
bool VMerovanDataPropSheet::CommitSession() {
  if (!session_ || !session_->IsOpen()) return true;
  const HRESULT hr = session_->Commit();
  session_.reset();
  if (FAILED(hr)) {
    ReportStoreFailure(data_.Get(), FailureText(hr));
    return false;
  }
  return true;
}

// Answers -1 when the dialog never ran: no data, a refused load or a load that failed. Otherwise
// the answer is the result of the modal run.
int VMerovanDataPropSheet::DoModal() {
  if (!data_) return -1;
  // Everything the sheet writes (also elements that sheets opened from it create) belongs to its
  // change set; Cancel reverts it, OK and Apply commit it.
  OpenSession();
  try {
    VWspReadAccess access;
    if (!data_->Load(true) || !PrepareAfterLoad()) {
      session_.reset();
      return -1;
    }
  } catch (const ComError& e) {
    session_.reset();
    ReportStoreFailure(data_.Get(), ComErrorText(e));
    return -1;
  }
  if (VSmartPtr<VDialogConfig> config = data_->GetConfig(); config && config->GetStartPage() != -1)
    SetStartPage(config->GetStartPage());
  SheetList().append(this);
  open_ = true;
  // The pages are filled and locked before the focus is chosen, because the search looks for an
  // edit that is enabled and visible.
  OnInitDialog();
  FocusNewElementName();
  const int result = RunModalDialog(this);
  open_ = false;
  SheetList().removeAll(this);
  // A run that ended without OK leaves the model as it was before the sheet (or its last Apply).
  session_.reset();
  // The change set restores only the model; this restores the data object that the parent holds.
  // After an Apply the copy holds the applied values, so only later input is lost.
  if (result != kModalOk && data_->GetParent() && backup_) data_->Assign(*backup_);
  return result;
}

// No session is opened here: each store of an embedded sheet is a change set of its own and can't
// be cancelled as a whole. A failed load returns before the sheet is moved into the host.
bool VMerovanDataPropSheet::OpenEmbedded(QWidget* host) {
  // A sheet without data (the placeholder) has nothing to load.
  if (data_) {
    try {
      VWspReadAccess access;
      if (!data_->Load(true) || !PrepareAfterLoad()) return false;
    } catch (const ComError& e) {
      ReportStoreFailure(data_.Get(), ComErrorText(e));
      return false;
    }
  }
  setWindowFlags(Qt::Widget);
  setSizeGripEnabled(false);
  SetAdjustButtons(false);
  setParent(host);
  // Set before OnInitDialog, which would otherwise place the sheet over its parent like a window.
  embedded_ = true;
  OnInitDialog();
  return true;
}

void VMerovanDataPropSheet::OnInitDialog() {
  if (IsInitialised()) return;
  // The pages are filled before the sheet is sized, so that the size hint counts what they show.
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataPropPage* p = DataPage(i)) p->InitPage();
  VResizePropSheet::OnInitDialog();
  // An embedded sheet stays where its host puts it.
  if (!embedded_) PlaceSheetOverParent(this);
  QString caption = GetCaption();
  if (data_ && data_->IsReadOnly()) {
    caption += LoadResourceString(dlg_text::kReadOnlySuffix);
    MarkReadOnly(false);
    // Say why: the element is locked or read-only.
    setToolTip(data_->GetReadOnlyReason());
  }
  setWindowTitle(caption);
}

// Covers only the sheet's own buttons, as the pages lock their controls themselves. Cancel and the
// tabs stay usable, so a read-only sheet can still be paged through and closed.
void VMerovanDataPropSheet::MarkReadOnly(bool disableOk) {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const int id = ControlId(w);
    if (id == kIdCancel || (id == kIdOk && !disableOk)) continue;
    if (id == kIdSheetTabs) continue;
    SetControlReadOnly(w, true);
  }
}

QString VMerovanDataPropSheet::GetCaption() const {
  if (!data_) return {};
  if (data_->IsNew()) return FormatText(LoadResourceString(dlg_text::kNewCaption), {data_->GetKindCaption()});
  return FormatText(LoadResourceString(dlg_text::kCaption), {data_->GetKindCaption(), data_->GetQualifiedName()});
}

// Pages not yet initialised are left out, because InitPage fills them later with the same data. OK
// is locked as well here, unlike when a sheet opens read-only.
void VMerovanDataPropSheet::RefreshPages() {
  if (!data_) return;
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataPropPage* p = DataPage(i); p && p->IsInitialised()) p->Refresh();
  if (data_->IsReadOnly()) MarkReadOnly(true);
}

// The sheet's own controls are asked for under page index 0. The tabs are left out, so the user
// can still change pages while the rest is locked.
void VMerovanDataPropSheet::UpdateControlStates() {
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataPropPage* p = DataPage(i); p && p->IsInitialised()) p->UpdateControlStates();
  if (!data_) return;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const int id = ControlId(w);
    if (id == 0 || id == kIdSheetTabs) continue;
    SetControlReadOnly(w, data_->IsControlReadOnly(0, id));
  }
}

void VMerovanDataPropSheet::Refresh(bool reload) {
  if (!data_) return;
  if (reload && !data_->Load(false)) return;
  // Locking a control that has the focus can move it elsewhere, so it is remembered and given
  // back.
  QWidget* focus = QApplication::focusWidget();
  RefreshPages();
  if (focus) focus->setFocus();
}

void VMerovanDataPropSheet::FocusNewElementName() {
  // A new element is named first: the keys go to the Name of the page the sheet opens on (or its
  // first field, where the Name has an id of its own), not to OK, which would come first in the
  // Tab order.
  if (!data_ || data_->HasElement() || data_->IsReadOnly()) return;
  VMerovanDataPropPage* page = DataPage(GetActiveIndex());
  if (!page) return;
  QWidget* first = page->Control(name_page_ctl::kNameEdit);
  // The focus chain is a ring, so the walk ends when it is back at the page. isVisibleTo is used
  // because the sheet isn't on the screen yet and isVisible would be false for every control. If
  // the Name exists but is disabled, no other edit is looked for.
  for (QWidget* w = page->nextInFocusChain(); !first && w && w != page; w = w->nextInFocusChain())
    if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page) &&
        qobject_cast<QLineEdit*>(w))
      first = w;
  if (first && first->isEnabled()) ActivatePage(page, first);
}

// For example, an id held by a nested sheet on page 0 and by page 1 itself brings up page 1: the
// first round skips page 0, and the second is never reached.
bool VMerovanDataPropSheet::ActivateControl(int controlId) {
  // An id that several pages hold belongs to the first page that holds it itself; a control of a
  // sheet nested in a page is taken only when no page holds the id itself.
  for (const bool own : {true, false})
    for (int i = 0; i < GetPageCount(); ++i) {
      VMerovanDataPropPage* page = DataPage(i);
      QWidget* control = page ? page->Control(controlId) : nullptr;
      if (control && own) {
        control = nullptr;
        // Control may have found the nested one first. The controls carry their id as object name,
        // so all of that name are searched for one that is the page's own.
        for (QWidget* c : page->findChildren<QWidget*>(QString::number(controlId)))
          if (IsOwnControl(c, page)) {
            control = c;
            break;
          }
      }
      if (control) return ActivatePage(page, control);
    }
  return false;
}

bool VMerovanDataPropSheet::ActivatePage(VMerovanDataPropPage* page, QWidget* control) {
  const int index = GetPageIndex(page);
  if (index < 0) return false;
  // The page in front is left without its leave check: the user must see the failing control.
  {
    // With its signals blocked the tab bar moves without starting a page change; SetActivePage
    // then does the sheet's part.
    const QSignalBlocker block(TabControl());
    TabControl()->setCurrentIndex(index);
  }
  SetActivePage(index);
  if (control) {
    control->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->selectAll();
  }
  return true;
}

// Goes from the last page to the first and doesn't stop at a failure. A refusing page can bring
// itself to the front, so if pages 0 and 2 both refuse, page 0 comes last and is the one the user
// sees.
bool VMerovanDataPropSheet::PullPages() {
  bool ok = true;
  for (int i = GetPageCount() - 1; i >= 0; --i)
    if (VMerovanDataPropPage* p = DataPage(i); p && p->IsInitialised())
      if (!p->ControlsToData(true)) ok = false;
  return ok;
}

// The data answers -1 when all is well, otherwise the id of the control at fault, which gets the
// focus. The old value of validating_ is restored, so an inner call doesn't end the mark of an
// outer one.
bool VMerovanDataPropSheet::ValidateData() {
  const bool saved = std::exchange(validating_, true);
  int result = -1;
  try {
    result = data_->Validate();
  } catch (const ComError& e) {
    validating_ = saved;
    ReportStoreFailure(data_.Get(), ComErrorText(e));
    return false;
  }
  validating_ = saved;
  if (result == -1) return true;
  ActivateControl(result);
  return false;
}

bool VMerovanDataPropSheet::StoreStep() {
  // A store that lets the window work (a question it asks, a long import) greys the whole sheet
  // after a moment, so that nothing is typed into what is being stored; a quick one shows nothing.
  bool busyShown = false;
  bool editable = true;
  QTimer busy;
  busy.setSingleShot(true);
  busy.setInterval(kBusyDelayMs);
  // The timer can fire only while the store lets events through; a store that blocks throughout
  // ends without any greying.
  connect(&busy, &QTimer::timeout, this, [&] {
    if (!storing_) return;
    // The previous setting is kept and given back after the store, so data that was not editable
    // before doesn't become editable.
    editable = data_->SetEditable(false);
    UpdateControlStates();
    busyShown = true;
  });
  storing_ = true;
  busy.start();
  const bool stored = StoreInChangeSet(data_.Get());
  storing_ = false;
  busy.stop();
  if (busyShown) {
    data_->SetEditable(editable);
    UpdateControlStates();
  }
  return stored;
}

// The order matters: validation looks at the values just pulled, and only what was stored without
// failure is committed. The first false skips the rest.
bool VMerovanDataPropSheet::PullAndStore() {
  return PullPages() && ValidateData() && StoreStep() && CommitSession();
}

void VMerovanDataPropSheet::OnApplyNow() {
  const QScopedValueRollback<bool> applying(applying_, true);
  if (!data_ || data_->IsReadOnly()) return;
  // A failed store keeps the sheet, its caption and the parent's copy as they were.
  if (!PullAndStore()) return;
  VResizePropSheet::OnApplyNow();
  if (data_->GetParent()) {
    // From here on the applied values are the ones a later Cancel goes back to.
    if (!backup_) backup_ = data_->Clone();
    if (backup_) backup_->Assign(*data_);
  }
  NotifyStored();
  if (prepared_ && prepared_->HasChanges()) {
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(prepared_.Get()));
    prepared_->Refresh();
  }
  // The commit ended the old change set. The new one collects what follows, so Cancel undoes only
  // what came after this Apply.
  OpenSession();
}

// Read-only data goes straight to closing. For other data a failed step returns before the base
// class closes the sheet; after success the session is committed, so the reset in DoModal has
// nothing to drop.
void VMerovanDataPropSheet::OnOK() {
  const QScopedValueRollback<bool> applying(applying_, true);
  if (data_ && !data_->IsReadOnly()) {
    if (!PullAndStore()) return;
    NotifyStored();
    if (prepared_ && prepared_->HasChanges())
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(prepared_.Get()));
  }
  VResizePropSheet::OnOK();
}

void VMerovanDataPropSheet::OnCancel() {
  // Everything written since the sheet opened (or since its last Apply) is undone.
  if (session_) session_->Revert();
  VResizePropSheet::OnCancel();
}

// New data is captioned by its kind alone, so after the first store the title changes to the one
// with the name.
void VMerovanDataPropSheet::NotifyStored() { setWindowTitle(GetCaption()); }

void VMerovanDataPropSheet::ApplyChanges(bool apply) {
  if (prepared_) prepared_->MarkUpdated();
  if (!apply || AdjustsButtons()) return;
  // Data with a parent is not stored by itself; its values reach the model when the parent's data
  // is stored.
  if (!data_ || data_->GetParent() || data_->IsReadOnly()) return;
  if (data_->GetCommitPages()) {
    bool failed = false;
    for (int i = 0; i < GetPageCount(); ++i) {
      VMerovanDataPropPage* p = DataPage(i);
      if (!p || !p->IsInitialised()) continue;
      // The base class's SetModified is called directly: the page's own would notify its parent
      // and come back into this method.
      if (p->ControlsToData(true))
        p->VResizingPropertyPage::SetModified(false, false);
      else
        failed = true;
    }
    // Checked after the loop, so every page gets its turn before the store is given up.
    if (failed) return;
  }
  if (ValidateData()) StoreStep();
}

void VMerovanDataPropSheet::keyPressEvent(QKeyEvent* event) {
  if (HandleWindowTreeKeys(*this, event)) return;
  // Escape belongs to the window around an embedded sheet, which it would otherwise close.
  if (embedded_ && event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  VResizePropSheet::keyPressEvent(event);
}

// --- single-object dialog --------------------------------------------------------------------

VMerovanDataDlg::VMerovanDataDlg(VSmartPtr<VDialogData> data, int templateId, QWidget* parent)
    : VResizingDialog(templateId, parent, false), data_(std::move(data)) {
}

VMerovanDataDlg::~VMerovanDataDlg() = default;

// The load in OnInitDialog comes before the change set opens. A commit that fails after OK is
// answered as a cancel, so that the caller doesn't take the values as stored.
int VMerovanDataDlg::DoModal() {
  OnInitDialog();
  mr::com::ComPtr<mr::objsrv::IModel> model = CurrentModel();
  // What the dialog writes (also through dialogs it opens) is kept only by OK.
  mr::objsrv::ChangeSetScope session(model.Get());
  const int result = RunModalDialog(this);
  if (result == kModalOk && session.IsOpen()) {
    const HRESULT hr = session.Commit();
    if (FAILED(hr)) {
      ReportStoreFailure(data_.Get(), FailureText(hr));
      return kModalCancel;
    }
  }
  return result;
}

void VMerovanDataDlg::OnInitDialog() {
  if (initialised_) return;
  initialised_ = true;
  PlaceSheetOverParent(this);
  try {
    VWspReadAccess access;
    // A failing load does not stop the dialog: it shows what the data holds.
    if (data_) data_->Load(true);
  } catch (const ComError& e) {
    ReportStoreFailure(data_.Get(), ComErrorText(e));
  }
  // The locks are set even after a failed load, so that the values shown next stand in controls
  // whose state fits the data.
  if (data_) UpdateControlStates();
  DataToControls();
}

// A dialog has no pages, so the data is asked with page index -1. Cancel is never locked. The
// method can run several times, and the flag keeps the suffix from being added to the title again.
void VMerovanDataDlg::UpdateControlStates() {
  if (!data_) return;
  for (QWidget* w : findChildren<QWidget*>()) {
    const int id = ControlId(w);
    if (id == 0 || id == kIdCancel) continue;
    SetControlReadOnly(w, data_->IsControlReadOnly(-1, id));
  }
  if (data_->IsReadOnly() && !readOnlyCaptionShown_) {
    readOnlyCaptionShown_ = true;
    setWindowTitle(windowTitle() + LoadResourceString(dlg_text::kReadOnlySuffix));
    setToolTip(data_->GetReadOnlyReason());
  }
}

// Answers 1 when the dialog may close and 0 when it must stay open. Read-only data gives 1 without
// a store. A failed validation gives 0 even when no control has the id it names.
int VMerovanDataDlg::ApplyAndStore() {
  if (!data_ || data_->IsReadOnly()) return 1;
  if (ControlsToData() != 1) return 0;
  int result = -1;
  try {
    VWspReadAccess access;
    result = data_->Validate();
  } catch (const ComError& e) {
    ReportStoreFailure(data_.Get(), ComErrorText(e));
    return 0;
  }
  if (result != -1) {
    if (QWidget* c = FindControl(this, result)) c->setFocus(Qt::OtherFocusReason);
    return 0;
  }
  return StoreInChangeSet(data_.Get()) ? 1 : 0;
}

// Controls at any depth count here, unlike on a page: the dialog exchanges all its fields itself.
void VMerovanDataDlg::FieldsToControls() {
  if (!data_) return;
  for (VBoundField* field : data_->BoundFields())
    if (QWidget* control = FieldControlIn(this, field->ControlId(), false)) field->ToControl(control);
}

bool VMerovanDataDlg::ControlsToFields() {
  if (!data_) return true;
  for (VBoundField* field : data_->BoundFields()) {
    QWidget* control = FieldControlIn(this, field->ControlId(), false);
    if (!vfields::TakeFromControl(field, control, [control](int) { control->setFocus(Qt::OtherFocusReason); }))
      return false;
  }
  return true;
}

// The dialog closes only after a store that succeeded; otherwise it stays open with the user's
// input.
void VMerovanDataDlg::accept() {
  if (ApplyAndStore() == 1) done(kModalOk);
}

bool VMerovanDataDlg::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && data_)
    return ShowControlToolTip(this, static_cast<QHelpEvent*>(e),
                              [this](int id) { return data_->GetToolTipText(-1, id); });
  return VResizingDialog::event(e);
}
