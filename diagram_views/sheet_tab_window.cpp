/*
 * The window keeps one tab page per sheet of the sheet model and carries out inserting, deleting,
 * renaming, reordering and exporting sheets. CreateView builds a page from a sheet key, and the
 * other methods get from a tab index to its viewport, controller and sheet through GetViewAt. Tab
 * order and active tab are saved as text through the data interface, with tabs matched by caption.
 * The window also handles connector drawing for its views, keeping source, target and step in one
 * place so a connector can start on one sheet and end on another.
 */
#include "diagram_views/sheet_tab_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

#include "core/object/editor_settings.h"
#include "dialogs/framework/generic_dialogs.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/export.h"
#include "diagram_views/structure_controller.h"
#include "diagram_views/viewport.h"
#include "core/object/neighbours/window_foundation.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using mr::canvas::Component;

namespace {

constexpr int kMsgShiftComponents = 6062;
constexpr int kMsgNameExists = 6063;
constexpr int kMsgNameMissing = 6064;
constexpr int kCaptionNewSheet = 6065;
constexpr int kCaptionEditSheet = 6066;
constexpr int kCaptionMoveSheets = 6067;
constexpr int kDefaultSheetName = 19011;
const QString kLabelSeparator = QStringLiteral("<||>");

constexpr VControlSpec kAddSheetControls[] = {
    {VAddSheetDlg::kNameGroup, VCtl::Label, "Name", 0, 0},
    {VAddSheetDlg::kName, VCtl::Edit, "", 1, 0, 1, kAnchorStretchX, {0, 0, 0}, VAddSheetDlg::kMaxName},
    {VAddSheetDlg::kShift, VCtl::Check, "Shift selected component(s) to the new sheet", 2, 0, 1, kAnchorMoveY},
};

}  // namespace

// ---- new sheet dialog ----

VAddSheetDlg::VAddSheetDlg(VAddSheetDlgEvents* events, const QString& caption, const QString& name, bool selectionFlag,
                           QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("New Sheet"), kAddSheetControls, VDlgButtons::OkCancel, parent),
      events_(events),
      caption_(caption),
      initial_(name),
      selection_(selectionFlag) {
  edit_ = ControlAs<QLineEdit>(kName);
  check_ = ControlAs<QCheckBox>(kShift);
  if (edit_) edit_->setMaxLength(kMaxName);
}

// Renaming, and inserting without selected blocks, both arrive with selection_ false: the caption
// and name are filled in and the check box is disabled.
void VAddSheetDlg::OnInitDialog() {
  if (selection_) return;  // the template's caption, an empty name, the check box free
  setWindowTitle(caption_);
  if (edit_) edit_->setText(initial_);
  if (check_) check_->setEnabled(false);
}

void VAddSheetDlg::OnOK() {
  const QString name = edit_ ? edit_->text() : QString();
  // A refused name keeps the dialog open; the events object has already shown the message.
  if (events_ && !events_->ValidateSheetName(name)) return;
  entered_ = name.left(kMaxName);
  // A disabled check box counts as unchecked, whatever its mark.
  shift_ = check_ && check_->isEnabled() && check_->isChecked();
  done(IDOK);
}

// QDialog routes Escape through reject as well, so CanCancel can hold the dialog open there too.
void VAddSheetDlg::reject() {
  if (!events_ || events_->CanCancel()) VTableDialog::reject();
}

// ---- the tab window ----

VGraphicTabWnd::VGraphicTabWnd(VGraphicSheetModel* sheets, QWidget* parent) : VTabWndBase(parent), sheets_(sheets) {
  tabs_ = new VTabControl(this);
  tabs_->setObjectName(QStringLiteral("SheetTabs"));
  SetTabBar(tabs_);
}

VGraphicTabWnd::~VGraphicTabWnd() = default;

VSWDStructureViewAppDataInterface* VGraphicTabWnd::GetDataInterface() const {
  return sheets_ ? dynamic_cast<VSWDStructureViewAppDataInterface*>(sheets_->GetDataInterface()) : nullptr;
}

// Returns a page that isn't in a tab yet, so the caller must add it or delete it. Null means the
// key names no graphic model or the view couldn't be set up.
QWidget* VGraphicTabWnd::CreateView(const QString& key) {
  auto* model = sheets_ ? dynamic_cast<VGraphicModel*>(sheets_->FindComponent(key)) : nullptr;
  if (!model) return nullptr;
  QWidget* page = nullptr;
  VGraphicViewport* view = nullptr;
  if (sheetViewFactory_) {
    page = sheetViewFactory_(this);
    if (!page) return nullptr;
    // The view finds its sheet through its window text.
    page->setWindowTitle(key);
    // It is locked with this window.
    if (VIWndBase* b = WndBaseOf(page)) {
      b->SetCreateContext(GetCreateContext());
      b->SetLocked(IsLocked());
    }
    VIGraphicSheetWnd* wnd = SheetWndOf(page);
    view = wnd && wnd->AttachDiagram() ? wnd->GetSheetViewport() : nullptr;
    // A page made by the factory is kept only if it found the very model looked up above and has a
    // controller, as the code below uses both.
    if (!view || view->GetModel() != model || !view->GetController()) {
      delete page;
      return nullptr;
    }
  } else {
    view = new VStructureViewport;
    page = view;
    view->SetController(view->CreateController());
    view->SetModel(model);
  }
  // createdViews_ goes up when a tab is added and isn't lowered on deletion: after three sheets
  // were added and one deleted, the next page still gets kFirstViewId + 3.
  page->setObjectName(QString::number(kFirstViewId + createdViews_));
  view->GetController()->SetConnectorHandler(this);
  // Blocks may be dragged onto the other sheets.
  view->GetController()->SetOfferDrag(true);
  view->LoadSettings();
  // The view's initial update: it completes when its tab is first shown.
  if (auto* v = dynamic_cast<VViewWndBaseImpl*>(page)) v->OnInitialUpdate();
  return page;
}

void VGraphicTabWnd::OnInitialUpdate() {
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  if (!data) return;
  std::vector<VComponentTypeSheet*> sheets = data->Sheets();
  // A structure without sheets gets a first one with an empty name, and the list is read again to
  // include it.
  if (sheets.empty() && sheets_->AddSheet(QString())) sheets = data->Sheets();
  for (VComponentTypeSheet* s : sheets) {
    // Sheets that already have a tab are passed over, so a repeated call adds no second one.
    if (HasSheetKey(s->GetSheetKey())) continue;
    QWidget* view = CreateView(s->GetSheetKey());
    if (!view) continue;
    if (GetTabCount() >= kTabLimit) {
      delete view;
      break;
    }
    AddTab(view, s->GetSheetName());
    ++createdViews_;
  }
  // Runs after the tabs exist, because restoring the layout reorders and activates them.
  LoadViewSettings();
  // The active tab's view takes the window's state.
  if (IsActive()) SetActive(true);
}

VStructureController* VGraphicTabWnd::StructureControllerAt(int index) const {
  VGraphicViewport* view = GetViewAt(index);
  return view ? dynamic_cast<VStructureController*>(view->GetController()) : nullptr;
}

VIGraphicSheetWnd* VGraphicTabWnd::GetSheetWndAt(int index) const {
  return index >= 0 && index < GetTabCount() ? SheetWndOf(GetTabPage(index)) : nullptr;
}

VGraphicViewport* VGraphicTabWnd::GetViewAt(int index) const {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  QWidget* page = GetTabPage(index);
  // A page is either a sheet window holding a viewport or the viewport itself, depending on how
  // CreateView made it.
  if (VIGraphicSheetWnd* wnd = SheetWndOf(page)) return wnd->GetSheetViewport();
  return dynamic_cast<VGraphicViewport*>(page);
}

VGraphicViewport* VGraphicTabWnd::GetActiveView() const { return GetViewAt(GetActiveTab()); }

std::vector<VGraphicViewport*> VGraphicTabWnd::GetViews() const {
  std::vector<VGraphicViewport*> out;
  for (int i = 0; i < GetTabCount(); ++i)
    if (VGraphicViewport* v = GetViewAt(i)) out.push_back(v);
  return out;
}

// The sheet is reached as the owner of the view's model, so a view without a model has no sheet.
VComponentTypeSheet* VGraphicTabWnd::SheetOfView(const VGraphicViewport* view) const {
  VGraphicModel* m = view ? view->GetModel() : nullptr;
  return m ? dynamic_cast<VComponentTypeSheet*>(m->GetOwner().Get()) : nullptr;
}

QString VGraphicTabWnd::GetSheetName(int index) const {
  VComponentTypeSheet* s = SheetOfView(GetViewAt(index));
  return s ? s->GetSheetName() : QString();
}

QStringList VGraphicTabWnd::GetTabLabels() const {
  QStringList labels;
  for (int i = 0; i < GetTabCount(); ++i) labels << GetTabCaption(i);
  return labels;
}

bool VGraphicTabWnd::HasSheetKey(const QString& key) const {
  for (VGraphicViewport* v : GetViews())
    if (VComponentTypeSheet* s = SheetOfView(v); s && s->GetSheetKey() == key) return true;
  return false;
}

// The tab at index is left out, so a sheet doesn't clash with its own name; -1 compares with every
// tab. Case counts: "Main" and "main" are different names.
bool VGraphicTabWnd::IsSheetNameUsed(int index, const QString& name) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (i != index && GetSheetName(i).compare(name, Qt::CaseSensitive) == 0) return true;
  return false;
}

// False means an empty name or no tabs. A name that matches no sheet leaves the active tab alone
// and still returns true.
bool VGraphicTabWnd::ActivateSheetByName(const QString& name) {
  if (name.isEmpty() || GetTabCount() == 0) return false;
  for (int i = 0; i < GetTabCount(); ++i)
    if (GetSheetName(i).compare(name, Qt::CaseSensitive) == 0) {
      ActivateTab(i);
      break;
    }
  return true;
}

void VGraphicTabWnd::ClearSelections() {
  for (VGraphicViewport* v : GetViews())
    if (v->GetController()) v->GetController()->ClearSelection();
}

bool VGraphicTabWnd::DataIsWritable() const {
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  // The composition's own read-only state decides (a locked or write-protected composition).
  return GetActiveView() && data && data->GetFunction() && !data->GetFunction()->IsDiagramReadOnly();
}

bool VGraphicTabWnd::CanInsertSheet() const { return DataIsWritable() && GetTabCount() < kTabLimit; }
// The last remaining sheet can't be deleted, a limit DeleteSheet checks again.
bool VGraphicTabWnd::CanDeleteSheet() const { return DataIsWritable() && GetTabCount() > 1; }
bool VGraphicTabWnd::CanRenameSheet() const { return DataIsWritable(); }

bool VGraphicTabWnd::GetTabMenu(QMenu* menu) {
  // The command id travels in the action's data, so whoever runs the menu can tell the entries
  // apart without their text.
  auto add = [&](int id, const char* text) { menu->addAction(QString::fromLatin1(text))->setData(id); };
  add(kCmdInsertTab, "&Insert ...");
  add(kCmdDeleteTab, "&Delete");
  add(kCmdRenameTab, "&Rename");
  add(kCmdMoveTab, "&Move ...");
  return true;
}

bool VGraphicTabWnd::ValidateSheetName(const QString& name) {
  // The dialog calls this for both inserting and renaming. A new sheet is checked against all
  // tabs, a rename against all but the active one.
  const int index = insertDialog_ ? -1 : GetActiveTab();
  if (name.isEmpty()) {
    ShowErrorMessage(kMsgNameMissing);
    return false;
  }
  if (IsSheetNameUsed(index, name)) {
    ShowErrorMessage(kMsgNameExists);
    return false;
  }
  return true;
}

bool VGraphicTabWnd::InsertSheet(int index) {
  VGraphicViewport* from = GetViewAt(index);
  // One block among the selected components is enough to offer the shift check box.
  bool blocks = false;
  if (from && from->GetController())
    for (Component* c : from->GetController()->Selection()) blocks = blocks || dynamic_cast<VBlockComponent*>(c);
  // Set before the dialog runs, since ValidateSheetName reads it while the dialog is open.
  insertDialog_ = true;
  VAddSheetDlg dialog(this, LoadResourceString(kCaptionNewSheet), QString(), blocks, this);
  const int result = dialog.DoModal();
  insertDialog_ = false;
  if (result == IDOK) {
    const bool shift = dialog.GetShiftFlag();
    AddSheetView(dialog.GetEnteredName(), index, shift);
    if (shift && from && from->GetController()) from->GetController()->ClearSelection();
  }
  return true;
}

// Returns 1 once the tab is in place and 0 otherwise. The new view starts with the active view's
// settings, stored at once under the new sheet.
int VGraphicTabWnd::AddSheetView(const QString& name, int index, bool shift) {
  VGraphicViewport* active = GetActiveView();
  if (name.isEmpty() || !active || !sheets_) return 0;
  VSmartPtr<VBlock> sheet = sheets_->AddSheet(name);
  auto* s = dynamic_cast<VComponentTypeSheet*>(sheet.Get());
  if (!s) return 0;
  QWidget* page = CreateView(s->GetSheetKey());
  if (!page) return 0;
  s->SetSheetName(name);
  VIGraphicSheetWnd* wnd = SheetWndOf(page);
  // Without a sheet window the page came from CreateView's own branch and is the viewport, which
  // makes the cast valid.
  VGraphicViewport* view = wnd ? wnd->GetSheetViewport() : static_cast<VGraphicViewport*>(page);
  view->CopySettingsFrom(active);
  view->StoreSettings();
  if (GetTabCount() >= kTabLimit) {
    delete page;
    return 0;
  }
  // The new tab goes right behind index: with three tabs, index 0 gives place 1, and index 2 gives
  // place 3, the end.
  const int at = index >= GetTabCount() - 1 ? GetTabCount() : index + 1;
  InsertTab(at, page, name);
  ++createdViews_;
  if (shift)
    if (VStructureController* from = StructureControllerAt(index)) {
      from->MoveSelectedBlocksToSheet(name);
      if (VSWDStructureViewAppDataInterface* data = GetDataInterface()) data->Reload();
    }
  return 1;
}

bool VGraphicTabWnd::DeleteSheet(int index) {
  if (GetTabCount() < 2) return false;
  VGraphicViewport* view = GetViewAt(index);
  VComponentTypeSheet* sheet = SheetOfView(view);
  if (!view || !sheet) return false;
  const bool hasComponents = view->GetModel() && !view->GetModel()->Children().empty();
  if (hasComponents) {
    // Components go to the tab on the left, or to tab 1 when the first sheet is deleted.
    const int receiving = index == 0 ? 1 : index - 1;
    const QString target = GetSheetName(receiving);
    // Cancelling here leaves everything as it was; the components move only after OK.
    if (ShowMessage(kMsgShiftComponents, MB_OKCANCEL | MB_ICONQUESTION, {target}) != IDOK) return false;
    if (VStructureController* c = StructureControllerAt(index)) c->MoveAllToSheet(target);
  }
  // Copied now, because the sheet object may not outlive RemoveSheet.
  const QString key = sheet->GetSheetKey();
  if (!sheets_->FindComponent(key)) return false;
  // The view lets go of its model before the sheet model deletes it.
  view->SetModel(nullptr);
  if (!sheets_->RemoveSheet(key)) {
    // The sheet is still there after a failed removal, so its view gets the model back.
    view->SetModel(dynamic_cast<VGraphicModel*>(sheets_->FindComponent(key)));
    return false;
  }
  // The tab's page (the view, with its viewport) goes.
  delete RemoveTab(index);
  // Reloaded only after the sheet and its tab are gone, and only if components were moved.
  if (hasComponents)
    if (VSWDStructureViewAppDataInterface* data = GetDataInterface()) data->Reload();
  return true;
}

bool VGraphicTabWnd::RenameSheet(int index, const QString& name, bool silent) {
  int message = 0;
  if (name.isEmpty()) message = kMsgNameMissing;
  else if (IsSheetNameUsed(index, name)) message = kMsgNameExists;
  if (message) {
    // In silent mode an empty or used name is passed over: the sheet keeps its old name and no
    // message appears.
    if (silent) return true;
    ShowErrorMessage(message);
    return false;
  }
  VGraphicViewport* view = GetViewAt(index);
  VComponentTypeSheet* sheet = SheetOfView(view);
  if (!sheet) return false;
  sheet->SetSheetName(name);
  view->StoreSettings();
  // The caption has to follow the sheet name, since ApplyTabOrder finds tabs by caption and
  // MoveSheets activates by sheet name.
  TabBar()->setTabText(index, name);
  return true;
}

bool VGraphicTabWnd::RenameSheetWithDialog(int index) {
  const QString current = GetSheetName(index);
  if (current.isEmpty()) return false;
  // Each round opens a fresh dialog with the current name, until a rename succeeds or the user
  // cancels. Confirming the unchanged name ends it without touching the sheet.
  for (;;) {
    VAddSheetDlg dialog(this, LoadResourceString(kCaptionEditSheet), current, false, this);
    if (dialog.DoModal() != IDOK) return false;
    const QString name = dialog.GetEnteredName();
    if (name == current) return true;
    if (RenameSheet(index, name, false)) return true;
  }
}

bool VGraphicTabWnd::MoveSheets() {
  QStringList labels = GetTabLabels();
  const QString active = GetSheetName(GetActiveTab());
  VReorderListCtrlDlg dialog(LoadResourceString(kCaptionMoveSheets), &labels, {active}, this);
  if (dialog.DoModal() == IDOK) {
    ApplyTabOrder(labels);
    // Reordering shifts indexes, so the sheet that was active is found again by name.
    ActivateSheetByName(active);
  }
  return true;
}

// Fills the places from left to right: with tabs A, B, C and labels C, A, B, place 0 takes C from
// place 2, after which A and B already stand right. Labels without a tab are skipped, and tabs
// without a label stay in the window.
void VGraphicTabWnd::ApplyTabOrder(const QStringList& labels) {
  for (int i = 0; i < GetTabCount() && i < labels.size(); ++i) {
    int found = -1;
    for (int j = 0; j < GetTabCount(); ++j)
      if (GetTabCaption(j) == labels[i]) {
        found = j;
        break;
      }
    if (found < 0 || found == i) continue;
    // Read before RemoveTab, after which found no longer names this tab.
    const QString caption = GetTabCaption(found);
    QWidget* page = RemoveTab(found);
    InsertTab(i, page, caption);
  }
  TabBar()->update();
}

void VGraphicTabWnd::SaveLayout() {
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  if (!GetActiveView() || !data) return;
  const QString text = FormatSheetTabLayout(GetActiveTab(), GetTabLabels());
  // Writing only a changed layout keeps the stored data untouched when nothing moved.
  if (data->ReadWindowStatus() != text) data->WriteWindowStatus(text);
}

void VGraphicTabWnd::RestoreLayout() {
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  if (!GetActiveView() || !data) return;
  int active = 0;
  QStringList labels;
  if (!ParseSheetTabLayout(data->ReadWindowStatus(), &active, &labels)) active = 0;
  // The order comes before the activation, because the saved index counts in the saved order.
  if (!labels.isEmpty()) ApplyTabOrder(labels);
  // Sheets may have gone since the layout was saved, so an index out of range falls back to the
  // first tab.
  if (active < 0 || active >= GetTabCount()) active = 0;
  ActivateTab(active);
}

void VGraphicTabWnd::LoadViewSettings() {
  for (VGraphicViewport* v : GetViews()) v->LoadSettings();
  RestoreLayout();
}

void VGraphicTabWnd::StoreViewSettings() {
  for (VGraphicViewport* v : GetViews()) v->StoreSettings();
  SaveLayout();
}

int VGraphicTabWnd::ExportSheets(const QString& folder, const QString& prefix, int formatIndex, QStringList* problems) {
  const QString ext = ExportExtensionOfFormat(formatIndex);
  // A format index without an extension exports nothing.
  if (ext.isEmpty()) return 0;
  VWaitCursor wait;
  std::vector<std::pair<QString, VGraphicViewport*>> sheets;
  for (int i = 0; i < GetTabCount(); ++i)
    if (VGraphicViewport* v = GetViewAt(i)) sheets.emplace_back(GetSheetName(i), v);
  return ExportSheetFiles(sheets, folder, prefix, ext, problems);
}

bool VGraphicTabWnd::ExportAllSheets() {
  VExportGraphicSheetsDlg dialog(this);
  if (dialog.DoModal() != IDOK) return false;
  QStringList problems;
  // True means the dialog was confirmed, not that each file was written; failures reach the user
  // through the problem list.
  ExportSheets(dialog.GetOutputPath(), dialog.GetPrefix(), dialog.GetTypeIndex(), &problems);
  ReportSheetExportProblems(problems);
  return true;
}

// ---- connector drawing over the sheets ----

VGraphicController* VGraphicTabWnd::ActiveController() const {
  VGraphicViewport* v = GetActiveView();
  return v ? v->GetController() : nullptr;
}

// drawState_ is 1 while a source is awaited, 2 once a source is set and a target is awaited, and 0
// when no drawing is on. Every sheet is put into drawing mode, so the source may be picked on any
// of them.
void VGraphicTabWnd::Begin() {
  source_ = target_ = nullptr;
  for (VGraphicViewport* v : GetViews())
    if (v->GetController()) v->GetController()->StartConnectorDrawing();
  drawState_ = 1;
}

namespace {

// The configurator of the frame whose structure the controller's sheet shows, or null (the
// controller being no structure controller, or without frame).
VConfigurator* FrameConfigurator(VGraphicController* c, bool* hasOwner) {
  // A null result can mean no owner or an owner without configurator. hasOwner tells them apart:
  // callers stop on the first and merely skip the connectivity display on the second.
  auto* structure = dynamic_cast<VStructureController*>(c);
  VContextComponentType* owner = structure ? structure->GetOwnerFunction() : nullptr;
  *hasOwner = owner != nullptr;
  return owner ? owner->GetConfigurator() : nullptr;
}

}  // namespace

void VGraphicTabWnd::SetSource(VIGraphicComponent* port) {
  // A port that can't be connected still clears the earlier source and target.
  source_ = target_ = nullptr;
  VSignalInterface* design = ConnectablePort(port);
  if (!design) return;
  source_ = VSmartPtr<VObject>(design);
  VGraphicController* active = ActiveController();
  bool hasOwner = false;
  VConfigurator* conf = FrameConfigurator(active, &hasOwner);
  if (!active || !hasOwner) return;
  // Ports that fit the source are marked on every sheet while the user shows connectivity.
  VSmartPtr<VIRefCount> hints;
  if (conf) {
    conf->SetConnectivityDisplayActive(conf->GetShowConnectivity());
    // The static cast holds because hasOwner is true only for a structure controller.
    if (conf->GetConnectivityDisplayActive()) hints = static_cast<VStructureController*>(active)->GetConnectorHints();
  }
  for (VGraphicViewport* v : GetViews()) {
    auto* c = dynamic_cast<VStructureController*>(v->GetController());
    if (!c) continue;
    // With connectivity display off, hints is empty and the sheets still switch to awaiting a
    // target.
    c->ShowConnectorHints(hints);
    c->StartConnectorTarget();
  }
  drawState_ = 2;
}

void VGraphicTabWnd::ConnectToPort(VIGraphicComponent* port) {
  VSignalInterface* design = ConnectablePort(port);
  if (!design) return;
  // Stored before the controller's ConnectToPort, which takes no argument. Any result but 1 leaves
  // the drawing waiting for a target.
  target_ = VSmartPtr<VObject>(design);
  VGraphicController* c = ActiveController();
  if (!c || c->ConnectToPort() != 1) return;
  ConnectionMade(c);
}

// Returns the sheets to awaiting a source, so the user can draw the next connector without calling
// Begin again.
void VGraphicTabWnd::ConnectionMade(VGraphicController* active) {
  for (VGraphicViewport* v : GetViews())
    if (v->GetController()) v->GetController()->StartConnectorDrawing();
  bool hasOwner = false;
  VConfigurator* conf = FrameConfigurator(active, &hasOwner);
  if (!hasOwner) return;
  if (conf) conf->SetConnectivityDisplayActive(false);
  drawState_ = 1;
}

void VGraphicTabWnd::ConnectToBlock(VIGraphicComponent* block) {
  if (!block || block->GetKind() != 0) return;
  // As with target_, the block is stored before the controller is asked to connect.
  targetBlock_ = block->GetBoundObject();
  VGraphicController* c = ActiveController();
  if (!c || c->ConnectToBlock() != 1) return;
  ConnectionMade(c);
}

// Goes back one step, not all the way: from 2 the first call returns to 1, and a second one to 0.
void VGraphicTabWnd::End() {
  for (VGraphicViewport* v : GetViews())
    if (v->GetController()) v->GetController()->CancelConnectorStep();
  bool hasOwner = false;
  VConfigurator* conf = FrameConfigurator(ActiveController(), &hasOwner);
  if (!hasOwner) return;
  if (conf) conf->SetConnectivityDisplayActive(false);
  if (drawState_ == 1) drawState_ = 0;
  else if (drawState_ == 2) drawState_ = 1;
}
