/*
 * Keeps a strip of page buttons in pane 0 of a splitter and the view of the chosen page beside it
 * in pane 1. A button click does not change the page itself: RunPageCommand broadcasts a
 * switch-view message, and OnNotify sets page_ when that message comes back. Refresh then corrects
 * page_ through GetEffectivePage, shows the view and sets the buttons, in that order. The
 * structure and interface strips share this path and differ in their page tables, the part of the
 * document they take the type from and the pages they allow. Views are created by class name, so
 * the registration at the end has to run before a strip can show a page.
 */
#include "editors/component_type/cte_views.h"

#include <array>
#include <cstdlib>

#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/workspace.h"
#include "core/bo/component_kinds.h"
#include "core/constants/workspace_option_keys.h"
#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/notify_manager.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/ports/port_list_pages.h"
#include "editors/component_tables/cte_table_views.h"
#include "editors/component_tables/port_group_views.h"
#include "editors/component_tables/service_needs_view.h"
#include "editors/component_type/cte_explorer_view.h"
#include "editors/component_type/cte_graphic_views.h"
#include "editors/editors_strings.h"
#include "editors/structure_list_view.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "ui/ui_strings.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// Dynamic property on a widget. One that was never set reads as false, so widgets count as
// unlocked until SetInputLock marks them.
constexpr const char* kStripProperty = "mrInputLock";

// The pages of the structure strip; the buttons run 3, 4, 5, 6, 2, 1 from the top.
const std::vector<VCTEPage> kStructurePages = {
    {1, editors_cmd::kInterfaceGraphic, "VCTEInterfaceGraphicView"},
    {2, editors_cmd::kPortPrototypeList, "VCTEInterfaceListView"},
    {3, editors_cmd::kStructureGraphic, "VCTEStructureSheet"},
    {4, editors_cmd::kConnectorListPPort, "VCTEStructureListView"},
    {5, editors_cmd::kConnectorListRPort, "VCTEStructureListView"},
    {6, editors_cmd::kPortGroupList, "VCTEPortGroupView"}};
// Step walks this same order, so moving a command here also changes where Next and Previous lead.
const std::vector<int> kStructureButtons = {editors_cmd::kStructureGraphic,  editors_cmd::kConnectorListPPort,
                                            editors_cmd::kConnectorListRPort, editors_cmd::kPortGroupList,
                                            editors_cmd::kPortPrototypeList, editors_cmd::kInterfaceGraphic};

// The pages of the interface strip; the buttons run 3, 4, 5, 6, 8, 7, 9, 10, 2, 1 from the top.
const std::vector<VCTEPage> kInterfacePages = {
    {1, editors_cmd::kInterfaceGraphic, "VCTEInterfaceGraphicView"},
    {2, editors_cmd::kPortPrototypeList, "VCTEInterfaceListView"},
    {3, editors_cmd::kRunnableList, "VCTERunnablesView"},
    {4, editors_cmd::kExclusiveAreaList, "VCTEExclusiveAreaView"},
    {5, editors_cmd::kInterRunnableVariableList, "VCTEInterRunnableVarsView"},
    {6, editors_cmd::kCalibrationParameterList, "VCTECalibrationParametersView"},
    {7, editors_cmd::kPerInstanceMemoryList, "VCTEPerInstanceMemoriesView"},
    {8, editors_cmd::kServiceNeeds, "VCTEServiceNeedsView"},
    {9, editors_cmd::kNvBlockDescriptors, "VCTENVBlockView"},
    {10, editors_cmd::kPortGroupList, "VCTEPortGroupView"}};
// Page numbers belong to one strip: the port groups are page 10 here and page 6 in the structure
// strip. The Carry functions below have to follow any renumbering.
const std::vector<int> kInterfaceButtons = {
    editors_cmd::kRunnableList,         editors_cmd::kExclusiveAreaList,     editors_cmd::kInterRunnableVariableList,
    editors_cmd::kCalibrationParameterList, editors_cmd::kServiceNeeds,   editors_cmd::kPerInstanceMemoryList,
    editors_cmd::kNvBlockDescriptors,   editors_cmd::kPortGroupList,         editors_cmd::kPortPrototypeList,
    editors_cmd::kInterfaceGraphic};

// The views this program does not have yet, with why their panes stay empty.
struct VMissingView {
  // Compared with the names in the page tables. The pointer is kept as it is, so it has to refer
  // to a string that lives as long as the table, such as a literal.
  const char* viewClass;
  int captionId;
  // Text whose %s is replaced by the caption when the pane is built.
  int reasonId;
};
// Every table of the editor is built now; a view added to the layouts before its table comes
// gets a row here.
constexpr std::array<VMissingView, 0> kMissingViews = {};

// Returns a pointer into the constant table, or null for a name without a row; callers must allow
// for null.
const VMissingView* MissingView(const QString& viewClass) {
  for (const VMissingView& m : kMissingViews)
    if (viewClass == QLatin1String(m.viewClass)) return &m;
  return nullptr;
}

// The first line of a command's text (the caption; the tool tip is the same text).
QString CommandCaption(int command) { return UiString(command).section(u'\n', 0, 0); }

// A long caption on two lines, broken at the blank nearest its middle, so that the strip stays
// narrow beside the page.
QString StripButtonText(const QString& caption) {
  constexpr int kOneLine = 16;
  // Captions of up to 16 characters stay on one line.
  if (caption.size() <= kOneLine) return caption;
  const int middle = int(caption.size()) / 2;
  int best = -1;
  // Keeps the blank with the smallest distance to the middle. "Per Instance Memories" has 21
  // characters and its middle at 10; the blanks at 3 and 12 are 7 and 2 away, so the break falls
  // at 12. On a tie the earlier blank stays, because the comparison is strict.
  for (int i = 0; i < caption.size(); ++i)
    if (caption[i] == u' ' && (best < 0 || std::abs(i - middle) < std::abs(best - middle))) best = i;
  // A long caption without a blank cannot be broken and stays on one line.
  if (best < 0) return caption;
  QString text = caption;
  text[best] = u'\n';
  return text;
}

// Finds the component type that one part of the document works on. The primary object of the
// Aspect part comes first; without that part or without a primary, the document's own business
// object is used. A null document gives null.
template <class Aspect>
ComPtr<IElement> PartObject(VEditorDoc* doc) {
  auto* part = dynamic_cast<VBOItemEditorDocImpl<Aspect>*>(doc);
  ComPtr<IElement> object = part ? part->GetPrimary() : nullptr;
  if (!object && doc) object = doc->GetBusinessObject();
  // Anything that is not a component type becomes null, which the strips treat as having nothing
  // to show.
  return bo::Answers<os::IComponentType>(object.Get()) ? object : nullptr;
}

// Gives -1 without a type, which GetEffectivePage then handles in its default case.
int KindOf(IElement* type) {
  int kind = -1;
  if (type) GetComponentTypeKind(type, &kind);
  return kind;
}

// The strip a page's window sits beside: column 0 of its parent splitter.
VCTEPageStrip* StripOf(QWidget* pane) {
  // The pane must be a direct child of the splitter; a view nested deeper finds no strip.
  auto* splitter = pane ? qobject_cast<VSplitterWndEx*>(pane->parentWidget()) : nullptr;
  return splitter ? qobject_cast<VCTEPageStrip*>(splitter->GetExistingPane(0)) : nullptr;
}

// Tests commands and not page numbers, because page 3 is a diagram in the structure strip and the
// runnables list in the interface strip.
bool IsGraphicPage(int command) {
  return command == editors_cmd::kInterfaceGraphic || command == editors_cmd::kStructureGraphic;
}

}  // namespace

// Without an application or an open workspace there is no option to read, and the answer is true.
bool UsesGraphicEditors() {
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  if (!app || !app->Workspace().IsOpen()) return true;
  return app->Workspace().Options().Flag(kOptUseGraphicEditors);
}

// Also true without an open workspace, so the diagram of a parameter component is not held back
// then.
bool ShowsCalibrationObjects() {
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  if (!app || !app->Workspace().IsOpen()) return true;
  return app->Workspace().Options().Flag(kOptShowCalibrationObjects);
}

// Pages are numbered from 1, which leaves 0 free to mean that the strip has no page for the
// command.
int StructurePageOfCommand(int command) {
  for (const VCTEPage& p : kStructurePages)
    if (p.command == command) return p.page;
  return 0;
}

int InterfacePageOfCommand(int command) {
  for (const VCTEPage& p : kInterfacePages)
    if (p.command == command) return p.page;
  return 0;
}

// Translates a page between the numberings of the two strips. The diagram, the port list and the
// port groups exist in both; the rest gives 0, as there is no counterpart.
int CarryPageToStructure(int interfacePage) {
  switch (interfacePage) {
    case 1: return 1;
    case 2: return 2;
    case 10: return 6;
    default: return 0;
  }
}

// The inverse of CarryPageToStructure: the two switches have to be changed together, or going
// there and back ends on another page.
int CarryPageToInterface(int structurePage) {
  switch (structurePage) {
    case 1: return 1;
    case 2: return 2;
    case 6: return 10;
    default: return 0;
  }
}

// ---- the pane of a missing view ----

VCTEUnavailableView::VCTEUnavailableView(const QString& viewClass, int reasonId, QWidget* parent)
    : VEditorView(parent), label_(new QLabel(this)) {
  // ShowPage recognises the view in the pane by its object name, so the name must be the view
  // class under which the page asks for it.
  setObjectName(viewClass);
  const VMissingView* m = MissingView(viewClass);
  // Without a row in the table the class name itself stands in for the caption.
  const QString caption = m ? CommandCaption(m->captionId) : viewClass;
  label_->setText(UiString(reasonId).replace(QLatin1String("%s"), caption));
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setObjectName(QStringLiteral("reason"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->addWidget(label_);
}

// ---- the strips ----

void VCTEPageStrip::CommitRightPane() {
  // A diagram page stores its window status and saves a modified diagram before it is left.
  if (auto* page = dynamic_cast<VICTEGraphicPage*>(GetRightPane())) page->Commit();
}

VCTEPageStrip::VCTEPageStrip(std::vector<VCTEPage> pages, std::vector<int> buttonOrder, QWidget* parent)
    : VEditorView(parent), pages_(std::move(pages)), order_(std::move(buttonOrder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(1);
  // Reads the member because the parameter has been moved from by now.
  for (int command : order_) {
    auto* b = new QToolButton(this);
    // The command number is stored as the object name; PageButton and UpdateButtons find the
    // command again from this text.
    b->setObjectName(QString::number(command));
    b->setText(StripButtonText(CommandCaption(command)));
    b->setToolTip(CommandCaption(command));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, [this, command] {
      // A click while the explorer's selection is settling is not taken.
      if (IsInputLocked(this)) {
        // The click has already toggled the checkable button, so the check marks are put back to
        // match page_.
        UpdateButtons();
        return;
      }
      RunPageCommand(command);
    });
    layout->addWidget(b);
    buttons_.push_back(b);
  }
  layout->addStretch(1);
  // The strip is as wide as its widest button; the page takes the rest.
  int width = 0;
  for (QToolButton* b : buttons_) width = qMax(width, b->sizeHint().width());
  setFixedWidth(width + 10);
  GetNotifyManager()->AddListener(this);
}

// Pairs with AddListener in the constructor; without it the notify manager could call a strip that
// no longer exists.
VCTEPageStrip::~VCTEPageStrip() { GetNotifyManager()->RemoveListener(this); }

// Looks at the pane and all its parents, so a lock set on an outer widget covers everything inside
// it.
bool VCTEPageStrip::IsInputLocked(QWidget* pane) {
  for (QWidget* w = pane; w; w = w->parentWidget())
    if (w->property(kStripProperty).toBool()) return true;
  return false;
}

// Unlocking has to name the widget that was locked: clearing the property on a child leaves a lock
// on its parent in force.
void VCTEPageStrip::SetInputLock(QWidget* pane, bool locked) {
  if (pane) pane->setProperty(kStripProperty, locked);
}

QToolButton* VCTEPageStrip::PageButton(int command) const {
  for (QToolButton* b : buttons_)
    if (b->objectName() == QString::number(command)) return b;
  return nullptr;
}

// The pointer leads into pages_ and holds as long as that vector is not changed.
const VCTEPage* VCTEPageStrip::PageOf(int page) const {
  for (const VCTEPage& p : pages_)
    if (p.page == page) return &p;
  return nullptr;
}

const VCTEPage* VCTEPageStrip::PageOfCommand(int command) const {
  for (const VCTEPage& p : pages_)
    if (p.command == command) return &p;
  return nullptr;
}

// Null unless the strip itself is pane 0 of a splitter, so a strip used on its own has no page to
// commit or replace.
QWidget* VCTEPageStrip::GetRightPane() const {
  auto* splitter = qobject_cast<VSplitterWndEx*>(parentWidget());
  return splitter && splitter->GetExistingPane(0) == this ? splitter->GetExistingPane(1) : nullptr;
}

// Compares model keys and not pointers, so two separate objects for the same element still match.
// Without a type or an item the answer is false.
bool VCTEPageStrip::IsShowingItem(VDataItem* item) {
  ComPtr<IElement> type = GetComponentType();
  ComPtr<IElement> object = item ? item->GetObject() : nullptr;
  return type && object && vmodel::Key(type.Get()) == vmodel::Key(object.Get());
}

// Checks the command and the graphic option, not whether the kind of component has the page. That
// is up to GetEffectivePage, which UpdateButtons asks as well.
bool VCTEPageStrip::IsPageEnabled(int command) {
  if (!GetComponentType() || !PageOfCommand(command)) return false;
  // The diagram pages only while the workspace uses the graphic editors.
  return !IsGraphicPage(command) || UsesGraphicEditors();
}

// Returns true on every path, also when nothing was sent, so the result does not tell whether the
// page changed.
bool VCTEPageStrip::RunPageCommand(int command) {
  // The strip's command item: the switch-view message goes out with the strip as sender; the
  // strip changes its page when it comes back.
  if (!PageOfCommand(command) || !IsPageEnabled(command)) return true;
  ComPtr<IElement> type = GetComponentType();
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(type.Get());
  if (!item) return true;
  VSmartPtr<VSwitchViewNotifyMessage> message(new VSwitchViewNotifyMessage);
  message->AddItemView(item, command, -1);
  // Lives to the end of the function and so spans the broadcast.
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Handles one kind of message after the other, and each branch ends with its own return. Settings
// and save messages are taken whoever sent them; the sender matters for switch-view messages.
void VCTEPageStrip::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  if (auto* settings = dynamic_cast<VWorkspaceSettingsNotifyMessage*>(message.Get())) {
    // "UseGraphicEditors" switched: the diagram pages give way to the lists, or their buttons
    // come back.
    if (!settings->HasChanged(1)) return;
    // Page 1 is a diagram in both strips, page 3 in the structure strip only. Refresh moves the
    // structure strip from 1 to 2 or from 3 to 4; the interface strip keeps its page 3.
    if (!settings->GetSetting1(false) && (page_ == 1 || page_ == 3)) {
      // Has to come before Refresh, which replaces the pane and with it the diagram that still has
      // to be saved.
      CommitRightPane();
      if (IsActive() || isVisible()) Refresh(nullptr, 0, nullptr);
      else SetUpToDate(false);
    }
    UpdateButtons();
    return;
  }
  if (auto* save = dynamic_cast<VSaveNotifyMessage*>(message.Get())) {
    // A save of the workspace takes the diagram page's view settings with it: closing the
    // editor afterwards then has nothing left to write.
    if (save->GetValue()) CommitRightPane();
    return;
  }
  if (message->GetTypeId() == VReloadAllNotifyMessage().GetTypeId()) {
    // Only the strip on the screen builds its page anew.
    if (!isVisible()) return;
    // ShowPage keeps a pane whose object name matches the view class of the page. Putting a blank
    // view with another name in its place first makes the Refresh below create the page's view
    // anew.
    if (auto* splitter = qobject_cast<VSplitterWndEx*>(parentWidget()); splitter && GetRightPane()) {
      auto* empty = new VNoCtxEditorView;
      empty->setObjectName(QStringLiteral("VNoCtxEditorView"));
      empty->SetCreateContext(GetCreateContext());
      splitter->ReplacePane(1, empty);
    }
    Refresh(nullptr, 0, nullptr);
    return;
  }
  if (message->GetTypeId() != VSwitchViewNotifyMessage().GetTypeId()) return;
  // Another strip's buttons are its own; a request without sender (an element opened in its
  // owner's list) is every strip's that shows the type.
  if (sender && sender.Get() != static_cast<VIListener*>(this)) return;
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (!m) return;
  int next = 0;
  // The first entry that shows this type and names a different page of this strip wins. Commands
  // the strip does not know are passed over.
  for (const auto& [key, info] : m->GetItems()) {
    auto* entry = dynamic_cast<VSwitchViewMessageInfo*>(info.Get());
    if (!entry || !entry->item || !IsShowingItem(entry->item.Get())) continue;
    if (!sender && entry->value == 4) {
      // Meant for the editor of the entry's second item only.
      VEditorDoc* doc = GetDocument();
      const ComPtr<IElement> second = entry->reference ? entry->reference.As<IElement>() : nullptr;
      if (!doc || !second || !doc->IsEditorForItem(GetDataManager()->CreateTypedDataItem(second.Get()))) continue;
    }
    const VCTEPage* p = PageOfCommand(entry->view);
    // A request for the page already shown leaves next at 0, so nothing is committed or rebuilt.
    if (p && p->page != page_) {
      next = p->page;
      break;
    }
  }
  if (!next) return;
  // Commits while the old page is still in the pane.
  CommitRightPane();
  // Set even when the strip is hidden: it is then only marked out of date, and the next Refresh
  // shows the remembered page.
  page_ = next;
  if (IsActive() || isVisible()) Refresh(nullptr, 0, nullptr);
  else SetUpToDate(false);
}

// Returns 0 without a component type and 1 otherwise, even if no other page was available.
int VCTEPageStrip::Step(int direction) {
  if (!GetComponentType()) return 0;
  CommitRightPane();
  // Through the pages in button order, wrapping around.
  const VCTEPage* current = PageOf(page_);
  if (current) {
    const auto at = std::find(order_.begin(), order_.end(), current->command);
    const int n = int(order_.size());
    int i = int(at - order_.begin());
    // With n tries the last one is back at the starting button, so page_ stays as it is when no
    // other page is allowed.
    for (int tries = 0; tries < n; ++tries) {
      // Adding n keeps the left side from going negative, which % would pass on: with six buttons,
      // a step back from index 0 gives (0 - 1 + 6) % 6 = 5.
      i = (i + direction + n) % n;
      const VCTEPage* p = PageOfCommand(order_[i]);
      // Skips pages that would be turned into another one. In the structure strip without graphic
      // editors, Previous from page 4 passes page 3 (becomes 4) and page 1 (becomes 2) and stops
      // at page 2.
      if (p && GetEffectivePage(p->page) == p->page) {
        page_ = p->page;
        break;
      }
    }
  }
  Refresh(nullptr, 0, nullptr);
  return 1;
}

// Gives 0 when the current page has no counterpart in the other strip.
int VCTEPageStrip::CarriedPage(bool toStructure) const {
  return toStructure ? CarryPageToStructure(page_) : CarryPageToInterface(page_);
}

int VCTEPageStrip::Next() { return Step(1); }
int VCTEPageStrip::Previous() { return Step(-1); }

void VCTEPageStrip::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  Refresh(nullptr, 0, nullptr);
}

void VCTEPageStrip::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  // The corrected page is stored, so a diagram page replaced by its list does not return by itself
  // when the graphic editors are switched on again.
  page_ = GetEffectivePage(page_);
  ShowPage();
  UpdateButtons();
}

void VCTEPageStrip::UpdateButtons() {
  const VCTEPage* current = PageOf(page_);
  for (QToolButton* b : buttons_) {
    const int command = b->objectName().toInt();
    // A button without page stays off.
    const VCTEPage* p = PageOfCommand(command);
    // Both tests are needed. For a service component, page 8 passes IsPageEnabled, but
    // GetEffectivePage turns it into 3, so the button is off.
    b->setEnabled(p && IsPageEnabled(command) && GetEffectivePage(p->page) == p->page);
    b->setChecked(current && current->command == command);
  }
}

// Brings the view of page_ into pane 1. It expects page_ to have gone through GetEffectivePage and
// does nothing without a splitter, a known page or a component type.
void VCTEPageStrip::ShowPage() {
  auto* splitter = qobject_cast<VSplitterWndEx*>(parentWidget());
  const VCTEPage* page = PageOf(page_);
  if (!splitter || splitter->GetExistingPane(0) != this || !page || !GetComponentType()) return;
  const QString viewClass = QString::fromLatin1(page->viewClass);
  QWidget* pane = splitter->GetExistingPane(1);
  // Pages may share a view class: structure pages 4 and 5 use the same list view, so changing
  // between them keeps the widget and ReuseView switches its content.
  if (pane && pane->objectName() == viewClass) {
    // The view of the page stays; it shows the type again.
    ReuseView(pane, page_);
    if (VIWndBase* b = WndBaseOf(pane)) b->Refresh(this, 0, nullptr);
    return;
  }
  const VViewClass* cls = GetViewClassForLayout(viewClass);
  // Made without parent: the splitter takes it in the pane's place.
  QWidget* view = cls && cls->IsWindowClass() ? cls->create(nullptr) : nullptr;
  // If the class is not registered or makes no window, the old pane stays in place.
  if (!view) return;
  // The context and the page's settings are given before the splitter takes the view in.
  if (VIWndBase* b = WndBaseOf(view)) b->SetCreateContext(GetCreateContext());
  PrepareView(view, page_);
  VWspReadAccess read;
  // Remembered before the exchange so that the user's division of the panes survives it. The sizes
  // are put back only if the number of panes is unchanged, since otherwise the list no longer
  // fits.
  const QList<int> sizes = splitter->sizes();
  if (pane) splitter->ReplacePane(1, view);
  else splitter->ReplacePane(splitter->count(), view);
  if (sizes.size() == splitter->count()) splitter->setSizes(sizes);
  splitter->ShowPane(1, true);
}

VCTEStructureView::VCTEStructureView(QWidget* parent) : VCTEPageStrip(kStructurePages, kStructureButtons, parent) {
  setObjectName(QStringLiteral("VCTEStructureView"));
}

ComPtr<IElement> VCTEStructureView::GetComponentType() { return PartObject<VIStructureViewEditorDoc>(Doc()); }

int VCTEStructureView::GetEffectivePage(int page) {
  // An unknown page becomes 3 and still goes through the test below, so 0 ends at page 4 without
  // the graphic editors.
  if (page < 1 || page > 6) page = 3;
  // Without the graphic editors the diagrams give way to the lists.
  if (!UsesGraphicEditors()) {
    if (page == 1) return 2;
    if (page == 3) return 4;
  }
  return page;
}

// A reused list may come from the other connector page, so it needs the same setting as a new one.
void VCTEStructureView::ReuseView(QWidget* view, int page) { PrepareView(view, page); }

void VCTEStructureView::PrepareView(QWidget* view, int page) {
  // Other view classes fail the cast and need no preparation. For the list, page 4 selects the
  // P-port view and page 5 the R-port view.
  if (auto* list = qobject_cast<VCTEStructureListView*>(view))
    list->SetPortView(page == 4 ? VCTEStructureListView::kPPortView : VCTEStructureListView::kRPortView);
}

VCTEInterfaceView::VCTEInterfaceView(QWidget* parent) : VCTEPageStrip(kInterfacePages, kInterfaceButtons, parent) {
  setObjectName(QStringLiteral("VCTEInterfaceView"));
}

// Asks a different part of the document than the structure strip does, so the two can show
// different types.
ComPtr<IElement> VCTEInterfaceView::GetComponentType() { return PartObject<VIAtomicEditorDoc>(Doc()); }

int VCTEInterfaceView::GetEffectivePage(int page) {
  // Comes before the check by kind, which affects the result: for a service component, page 1
  // gives 3 with the graphic editors but 2 without them.
  if (page == 1 && !UsesGraphicEditors()) page = 2;
  // Captures page by value, so it has to stay below the correction above.
  const auto valid = [page](std::initializer_list<int> pages) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  };
  switch (KindOf(GetComponentType().Get())) {
    case os::kind::kApplicationComponentKind:
    case os::kind::kSensorActuatorComponentKind:
      return valid({1, 2, 3, 4, 5, 6, 7, 8, 10}) ? page : 3;
    case os::kind::kServiceComponentKind:
      return valid({2, 3, 4, 5, 6, 7}) ? page : 3;
    case os::kind::kParameterComponentKind:
      // Its ports are calibration ports: its diagram shows them only while they are shown.
      if (page == 1 && !ShowsCalibrationObjects()) return 2;
      // The interface strip offers a parameter component the diagram and the port list; the rest
      // falls back to the list.
      return valid({1, 2}) ? page : 2;
    case os::kind::kNvBlockComponentKind:
      return valid({1, 2, 3, 9}) ? page : 9;
    default:
      // Other kinds, and a missing type, keep the page unchecked.
      return page;
  }
}

// ---- the port prototype list ----

VCTEInterfaceListView::VCTEInterfaceListView(QWidget* parent) : VPortListView(parent) {
  setObjectName(QStringLiteral("VCTEInterfaceListView"));
}

VMerovanDataPropSheet* VCTEInterfaceListView::CreateItemSheet(const VSmartPtr<VDataItem>& item) {
  ComPtr<IElement> type = item ? item->GetObject() : nullptr;
  if (!bo::Answers<os::IComponentType>(type.Get())) return nullptr;
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(VSmartPtr<VDataItem>(new VComponentTypeDataItem(type.Get())));
  config->SetPortsOnly(true);
  VEditorDoc* doc = GetDocument();
  // Editing needs both the document's object and the item to be writable; a missing document does
  // not forbid it.
  config->SetEditable(!(doc && doc->IsObjectReadOnly()) && !item->IsReadOnly());
  config->SetOffersServiceKind(false);
  return new VComponentTypePropSheet(VSmartPtr<VDialogConfig>(config.Get()));
}

// Takes key 0 alone. It returns 1 for that key even when the active page is not a port list and
// nothing was created.
int VPortListView::HandleShortcut(int key) {
  if (key != 0) return 0;
  VMerovanDataPropSheet* sheet = GetCurrentSheet();
  if (auto* page = sheet ? dynamic_cast<VPortPrototypeListPropPage_AR4*>(sheet->GetActivePage()) : nullptr)
    page->OnNewFromPortInterface();
  return 1;
}

mr::com::ComPtr<IElement> VCTEInterfaceListView::ShownType() {
  // The ports of the type the strip beside it shows (a prototype's type in the structure
  // explorer), not of the edited element.
  VCTEPageStrip* strip = StripOf(this);
  // Without a strip beside it, the list falls back to the type of the document's atomic editor
  // part.
  return strip ? strip->GetComponentType() : PartObject<VIAtomicEditorDoc>(GetDocument());
}

void VCTEInterfaceListView::DoInitialUpdate() {
  VDlgPropertyView::DoInitialUpdate();
  ComPtr<IElement> type = ShownType();
  VEditorDoc* doc = GetDocument();
  ComPtr<IElement> own = doc ? doc->GetBusinessObject() : nullptr;
  // The item is set here only when the strip's type differs by key from the document's own
  // element, or when the document has none.
  if (type && (!own || vmodel::Key(type.Get()) != vmodel::Key(own.Get())))
    ShowItem(VSmartPtr<VDataItem>(new VComponentTypeDataItem(type.Get())));
}

void VCTEInterfaceListView::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  // Before the first initialisation nothing is shown here; DoInitialUpdate picks up the type
  // itself.
  if (!IsInitialised()) return;
  ComPtr<IElement> type = ShownType();
  if (!type) return;
  VSmartPtr<VDataItem> item(new VComponentTypeDataItem(type.Get()));
  VWaitCursor wait;
  VWspReadAccess read;
  // For the same type the existing sheet is refreshed; another type needs ShowItem.
  if (IsShowingItem(item.Get())) RefreshSheet();
  else ShowItem(item);
}

// ---- registration ----

void RegisterComponentTypeEditorViews() {
  // These names must match the view classes in the page tables letter for letter, since ShowPage
  // looks views up by them.
  SetViewClass<VCTEStructureExplorerView>("VCTEStructureExplorerView");
  SetViewClass<VCTEStructureView>("VCTEStructureView");
  SetViewClass<VCTEInterfaceView>("VCTEInterfaceView");
  SetViewClass<VCTEInterfaceListView>("VCTEInterfaceListView");
  SetViewClass<VCTEStructureListView>("VCTEStructureListView");
  RegisterComponentTypeGraphicViews();
  RegisterComponentTableViews();
  RegisterServiceNeedsView();
  RegisterPortGroupViews();
  for (const VMissingView& m : kMissingViews) {
    const QString name = QString::fromLatin1(m.viewClass);
    const int reason = m.reasonId;
    // The name and the reason are copied into the factory, because it is called after the loop has
    // ended.
    SetViewFactory(name, [name, reason](QWidget* p) -> QWidget* { return new VCTEUnavailableView(name, reason, p); });
  }
}
