/*
 * Builds the main frame around the editor area, with the library tree and output pane in docks,
 * and passes what the user does there to the program behind IPntAppNative. Commands carry a
 * number, a node value, a context and the elements they act on; the answers come back as enable
 * states, captions and check marks, refreshed by a timer, after commands and after input. The
 * library view works through identity keys rather than kept indexes, because rows are fetched late
 * and may be listed anew. The busy flag is the shared gate: while it is set, commands, drops,
 * opening rows and closing the window are refused. An event filter on the whole application
 * handles shortcuts, keyboard menus and drops on the tree before the widgets see them.
 */
#include "platform/intermediate/main_window.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QFont>
#include <QSignalBlocker>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "platform/com/comerror.h"
#include "platform/gui/edit_commands.h"
#include "platform/gui/unkept_settings.h"
#include "platform/gui/table_keys.h"
#include "platform/gui/toolbars.h"
#include "platform/gui/zoom_levels.h"
#include "platform/imex/profile_file.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/output_window.h"

namespace mr::intermediate {

namespace {
// SaveLayout writes under these two keys and RestoreLayout reads them back, so a renamed key makes
// a layout saved earlier go unnoticed.
const char kGeometryKey[] = "MainWindow/Geometry";
const char kStateKey[] = "MainWindow/State";
// QMainWindow::restoreState refuses a state saved with another version number. Raise this when
// docks or tool bars change so much that an old arrangement no longer fits; users then start with
// the default one.
constexpr int kLayoutVersion = 1;
// Milliseconds between two idle updates. It bounds how long a change that comes from neither a
// command nor user input can go unseen in menus and tool bars.
constexpr int kCommandUpdateMs = 300;
// The percentages a zoom typed into the zoom field may ask for.
constexpr int kMinTypedZoom = 10;
constexpr int kMaxTypedZoom = 1000;

}  // namespace

// The order of the steps matters: the menus take the two docks, UpdateCommandStates reads the zoom
// box of the status bar, and eventFilter compares with libraryView_, so all of these exist before
// the application filter is installed and the first update runs. app_ is already asked for command
// states and tips in here and must be able to answer before this constructor returns.
VIntermediateMainWindow::VIntermediateMainWindow(IPntAppNative* app, ILibraryContent* content,
                                                 const QString& settingsFile, QWidget* parent)
    : QMainWindow(parent), app_(app), content_(content), settingsFile_(settingsFile) {
  setObjectName(QStringLiteral("MainWindow"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

  editors_ = new VEditorArea(this);
  setCentralWidget(editors_);

  QDockWidget* libraryDock = CreateLibraryDock();
  QDockWidget* outputDock = CreateOutputDock();
  setMenuBar(new VMDIMenubar(this));
  toolbarManager_ = std::make_unique<VToolbarManager>(this, 1);
  CreateMenus(libraryDock, outputDock);
  CreateToolBars();
  CreateStatusBar();

  // The enable state follows the program while the window is idle, as menus and tool bars of
  // such tools do.
  updateTimer_ = new QTimer(this);
  // The timer is only prepared here. ShowWindow starts it and closeEvent stops it, so a window
  // that was never shown does no idle updates.
  updateTimer_->setInterval(kCommandUpdateMs);
  connect(updateTimer_, &QTimer::timeout, this, &VIntermediateMainWindow::UpdateCommandStates);
  // A shortcut does not wait for that update: a change typed in an editor just before Ctrl+S
  // is saved, not refused by a command state that is not yet its own.
  qApp->installEventFilter(this);

  // The size for a first start. RestoreLayout comes after it and replaces it when a geometry was
  // saved; it also has to come after the docks and tool bars are made, since restoreState can
  // place only those that exist.
  resize(1280, 800);
  setWindowTitle(QStringLiteral("Ostrel Merovan Pentaro"));
  RestoreLayout();
  UpdateCommandStates();
  // Registered last, so whoever asks for the main window finds it fully built.
  SetIntermediateMain(this);
}

QDockWidget* VIntermediateMainWindow::CreateLibraryDock() {
  library_ = new VLibraryTreeModel(content_, this);
  libraryView_ = new QTreeView;
  libraryView_->setObjectName(QStringLiteral("LibraryTree"));
  libraryView_->setModel(library_);
  libraryView_->setHeaderHidden(true);
  // With equal heights QTreeView measures one row for all. Otherwise it would ask the model about
  // each row it lays out, which would work against fetching texts and icons only for rows that are
  // shown.
  libraryView_->setUniformRowHeights(true);
  libraryView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A double click opens an element's editor; only categories open and close on it.
  libraryView_->setExpandsOnDoubleClick(false);
  libraryView_->setDragEnabled(true);
  libraryView_->setDragDropMode(QAbstractItemView::DragDrop);
  // Drag and drop events arrive at the viewport, not at the view, so eventFilter can answer them
  // there before QTreeView's own drop handling does.
  libraryView_->viewport()->installEventFilter(this);
  libraryView_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(libraryView_, &QWidget::customContextMenuRequested, this, &VIntermediateMainWindow::ShowLibraryMenu);
  connect(libraryView_, &QAbstractItemView::doubleClicked, this, &VIntermediateMainWindow::LibraryDoubleClicked);
  // A renamed or moved package lists its categories anew: their rows stay open and selected.
  connect(library_, &VLibraryTreeModel::CategoriesRelisting, this, [this] { relisting_ = SaveLibraryViewState(); });
  // The state taken on CategoriesRelisting is put back once the new rows stand, then dropped, so
  // it cannot be applied to a later listing.
  connect(library_, &VLibraryTreeModel::CategoriesRelisted, this, [this] {
    RestoreLibraryViewState(relisting_);
    relisting_ = {};
  });
  // Creations are noted only while RunFromLibrary runs a command. An element made from an editor
  // or by another part of the program leaves the user's selection in the tree alone.
  connect(library_, &VLibraryTreeModel::ElementCreated, this, [this](const QString& key, int node) {
    if (recordCreated_) created_.append({key, node});
  });
  AddLibraryShortcuts();
  auto* libraryDock = new QDockWidget(tr("Library"), this);
  // saveState and restoreState recognise a dock by its object name. Changing the name loses the
  // dock's saved place.
  libraryDock->setObjectName(QStringLiteral("LibraryDock"));
  libraryDock->setWidget(libraryView_);
  addDockWidget(Qt::LeftDockWidgetArea, libraryDock);
  return libraryDock;
}

QDockWidget* VIntermediateMainWindow::CreateOutputDock() {
  output_ = new VOutputWindow;
  auto* outputDock = new QDockWidget(tr("Output"), this);
  outputDock->setObjectName(QStringLiteral("OutputDock"));
  outputDock->setWidget(output_);
  connect(output_, &VOutputWindow::FindingsMenuRequested, this, &VIntermediateMainWindow::ShowFindingsMenu);
  connect(output_, &VOutputWindow::FindingActivated, this, [this] { GoToCurrentFinding(); });
  addDockWidget(Qt::BottomDockWidgetArea, outputDock);
  return outputDock;
}

// The zoom box starts empty and disabled and is enabled once SetZoomHandler is given a handler.
// NoInsert keeps typed percentages out of the list, which holds the fixed levels only.
void VIntermediateMainWindow::CreateStatusBar() {
  statusText_ = new QLabel(tr("Ready"));
  statusText_->setObjectName(QStringLiteral("StatusText"));
  statusBar()->addWidget(statusText_, 1);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("StatusProgress"));
  progress_->setMaximumWidth(220);
  progress_->setVisible(false);
  statusBar()->addPermanentWidget(progress_);
  zoomBox_ = new QComboBox;
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  zoomBox_->setEditable(true);
  zoomBox_->setInsertPolicy(QComboBox::NoInsert);
  for (const ZoomLevel& level : kZoomLevels) zoomBox_->addItem(QString::number(level.percent) + u'%');
  zoomBox_->setCurrentText(QString());
  zoomBox_->setEnabled(false);
  zoomBox_->setMinimumContentsLength(5);
  connect(zoomBox_, &QComboBox::textActivated, this, &VIntermediateMainWindow::ApplyZoomEntry);
  // What is typed is what zooms: Enter applies any percentage, also one the list does not hold
  // (the box itself activates only listed entries), and nothing completes a typed number to an
  // entry ("15" would read "150%").
  zoomBox_->setCompleter(nullptr);
  connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { ApplyZoomEntry(zoomBox_->lineEdit()->text()); });
  statusBar()->addPermanentWidget(zoomBox_);
}

// A scale of 2 or more in either direction selects the large images, so 1 by 2 already counts as
// large. May be called again when the look changes: each call replaces the toolbar manager and the
// menu feature and applies them to the bars and menus that exist.
void VIntermediateMainWindow::SetBarLook(int wholeScaleX, int wholeScaleY, const QFont& menuFont) {
  const bool large = wholeScaleX >= 2 || wholeScaleY >= 2;
  toolbarManager_ = std::make_unique<VToolbarManager>(this, large ? 2 : 1);
  for (QToolBar* bar : toolBars_) bar->setIconSize(toolbarManager_->ImageSize());
  // Has to be read before menuFeature_ is replaced below. It limits the aboutToShow connection to
  // the first call; later calls would otherwise add one more per menu. The connected lambda reads
  // the member when the menu opens, so it applies the newest font without being connected again.
  const bool first = !menuFeature_;
  menuFeature_ = std::make_unique<VMenubarFeature>(menuFont);
  menuBar()->setFont(menuFont);
  for (QAction* top : menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    menuFeature_->Apply(menu);
    // Entries made when the menu opens (the recent files) take the font as well.
    if (first)
      connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (menuFeature_) menuFeature_->Apply(menu);
      });
  }
}

// The filter goes first, so that no application event reaches eventFilter while members are being
// destroyed. The global pointer is cleared only if it still names this window. The tree model is a
// child object that lives until the base class destructor, so it is told here to let go of the
// workspace.
VIntermediateMainWindow::~VIntermediateMainWindow() {
  qApp->removeEventFilter(this);
  if (GetIntermediateMain() == this) SetIntermediateMain(nullptr);
  library_->SetModel(nullptr);
}

// Makes the menu entry of a command and enters it in commands_, through which CommandAction finds
// it and the state updates reach it. The map holds one action per number: the last one added for a
// number is the one that follows the program.
QAction* VIntermediateMainWindow::AddCommand(QMenu* menu, int layerCommand, const QString& text,
                                             const QKeySequence& key) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QString::number(layerCommand));
  if (!key.isEmpty()) a->setShortcut(key);
  // A command the program does not carry out says why.
  const QString tip = app_->CommandStatusTip(layerCommand);
  if (!tip.isEmpty()) {
    a->setStatusTip(tip);
    a->setToolTip(tip);
  }
  connect(a, &QAction::triggered, this, [this, layerCommand] { RunCommand(layerCommand); });
  commands_[layerCommand] = a;
  return a;
}

// Null for a number that AddCommand has not entered.
QAction* VIntermediateMainWindow::CommandAction(int layerCommand) const {
  const auto it = commands_.find(layerCommand);
  return it == commands_.end() ? nullptr : it->second;
}

// Commands of the menus and tool bars act on no particular elements: they pass kNodeNone, the
// general context and an empty list. Commands on the tree's selection go through
// RunLibraryItemCommand instead.
void VIntermediateMainWindow::RunCommand(int layerCommand) {
  if (busy_) return;
  app_->ExecuteCommand(layerCommand, kNodeNone, kContextGeneral, {});
  UpdateCommandStates();
}

void VIntermediateMainWindow::UpdateCommandStates() {
  for (auto& [command, action] : commands_) UpdateCommandState(command, action);
  // The zoom field shows the zoom of the diagram in front, unless the user is typing in it.
  QString zoom;
  if (!busy_ && !zoomBox_->hasFocus() &&
      app_->IsCommandEnabled(kCmdZoomField, kNodeNone, kContextGeneral, {}, nullptr, &zoom) && !zoom.isEmpty() &&
      zoom != zoomBox_->currentText()) {
    // The text reports a zoom that is already in effect, so the box's own signals stay blocked and
    // nobody mistakes it for an entry by the user.
    const QSignalBlocker block(zoomBox_);
    zoomBox_->setCurrentText(zoom);
  }
  // Runs after the loop over the commands because it reads the states just set there. A menu title
  // is greyed when no entry is enabled; separators do not count, and an empty menu is greyed too.
  for (QMenu* menu : commandMenus_) {
    const QList<QAction*> entries = menu->actions();
    menu->menuAction()->setEnabled(
        std::any_of(entries.begin(), entries.end(), [](QAction* a) { return !a->isSeparator() && a->isEnabled(); }));
  }
}

// The caption goes in as the action's present text, so a program that leaves it untouched, or
// empties it, keeps the caption as it is. While busy the program is not asked at all: the action
// is disabled, and a checkable one shows no check mark until the next update.
void VIntermediateMainWindow::UpdateCommandState(int layerCommand, QAction* action) {
  bool checked = false;
  QString text = action->text();
  const bool enabled = !busy_ && app_->IsCommandEnabled(layerCommand, kNodeNone, kContextGeneral, {}, &checked, &text);
  action->setEnabled(enabled);
  if (action->isCheckable()) action->setChecked(checked);
  if (!text.isEmpty() && text != action->text()) action->setText(text);
}

// The filter sits on the application, so receivers may be plain objects or widgets of other
// windows. A floating dock still has this window as its parent, so the walk up the parents finds
// it; the walk ends at null for a foreign widget, which reads as false.
bool VIntermediateMainWindow::IsInWindow(QObject* receiver) const {
  if (!receiver->isWidgetType()) return false;
  // This window's editors, its library and its docked panes, floating or not.
  const QWidget* w = static_cast<QWidget*>(receiver);
  while (w && w != this) w = w->parentWidget();
  return w;
}

// Asks the program only about commands whose shortcut is exactly the pressed combination, which
// keeps typing cheap. With Ctrl+S pressed, just the actions that list Ctrl+S are brought up to
// date. A shortcut of several strokes matches only in part and is left to the timer.
void VIntermediateMainWindow::UpdateCommandsOfKey(QObject* receiver, const QKeyEvent* key) {
  if (!IsInWindow(receiver)) return;
  const QKeySequence pressed(key->keyCombination());
  for (auto& [command, action] : commands_) {
    const QList<QKeySequence> keys = action->shortcuts();
    if (std::any_of(keys.begin(), keys.end(),
                    [&](const QKeySequence& k) { return k.matches(pressed) == QKeySequence::ExactMatch; }))
      UpdateCommandState(command, action);
  }
}

// Clearing the menu deletes the actions it owns together with their connections, so rebuilding it
// leaves nothing behind from the previous list.
void VIntermediateMainWindow::RebuildRecentFiles() {
  recentMenu_->clear();
  const QStringList files = app_->RecentFiles();
  int n = 0;
  for (const QString& f : files) {
    ++n;
    // At most 128 characters of a long path are shown.
    QString shown = f.size() > 128 ? QStringLiteral("...") + f.right(125) : f;
    // A path of 200 characters was cut above to its last 125 behind three dots, 128 in all. The
    // path is filled in by the last arg call, so a %1 within a file name is not taken for a place
    // holder. The command below still receives the full path, copied into the lambda.
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(n).arg(shown));
    a->setObjectName(QStringLiteral("Recent%1").arg(n));
    a->setEnabled(!busy_);
    connect(a, &QAction::triggered, this, [this, f] {
      app_->ExecuteWorkspaceFileCommand(kCmdOpenRecentFile, f);
      UpdateCommandStates();
    });
  }
  recentMenu_->setEnabled(n > 0);
}

void VIntermediateMainWindow::ShowWindow(int showCommand) {
  switch (showCommand) {
    case 3: showMaximized(); break;
    case 7: showMinimized(); break;
    default: show(); break;
  }
  updateTimer_->start();
}

// Also used to leave a workspace: with a null model the categories stay but are empty, and an
// empty path brings back the plain title.
void VIntermediateMainWindow::SetWorkspace(mr::objsrv::IModel* model, const QString& path) {
  workspacePath_ = path;
  library_->SetModel(model);
  // Top level categories are open to their first level: show them collapsed, ready to expand.
  libraryView_->collapseAll();
  editors_->CloseAll();
  QString title = QStringLiteral("Ostrel Merovan Pentaro");
  // Qt replaces [*] in a window title by the modified mark while setWindowModified is on and hides
  // it otherwise. SetModifiedMark shows through this place holder, so the title of an open
  // workspace must keep it.
  if (!path.isEmpty()) title = QFileInfo(path).fileName() + QStringLiteral("[*] - ") + title;
  setWindowTitle(title);
  setWindowModified(false);
  UpdateCommandStates();
}

void VIntermediateMainWindow::SetModifiedMark(bool modified) { setWindowModified(modified); }

// Each call needs one EndProgress, because Qt stacks override cursors and the wait cursor stays
// until it is taken off again. A total of 0 gives the range 0 to 0, which QProgressBar shows as a
// moving bar without an end. Events are processed so that text and bar are painted during a long
// step, but user input is held back so that no command starts in the middle of it.
void VIntermediateMainWindow::BeginProgress(const QString& text, int total) {
  statusText_->setText(text);
  progress_->setRange(0, total);
  progress_->setValue(0);
  progress_->setVisible(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void VIntermediateMainWindow::SetProgress(int done) {
  progress_->setValue(done);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void VIntermediateMainWindow::EndProgress() {
  progress_->setVisible(false);
  // Progress may end while a longer operation still runs, so the text goes back to what busy_ says
  // and not simply to ready.
  statusText_->setText(busy_ ? tr("Busy") : tr("Ready"));
  QApplication::restoreOverrideCursor();
}

// Turns numbered messages into calls on the status bar; numbers not listed are ignored. For 2025
// the total is the low 16 bits of wParam less one, never below 0: 11 gives 10 steps, while 0 and 1
// both give 0. Each 2026 then moves the bar on by one, and 2027 closes it.
void VIntermediateMainWindow::OnGraphicMessage(int message, quintptr wParam, const QString& text) {
  switch (message) {
    case 2025: BeginProgress(text, std::max(0, int(wParam & 0xFFFF) - 1)); break;
    case 2026: SetProgress(progress_->value() + 1); break;
    case 2027: EndProgress(); break;
    case 2028: SetZoomText(int(wParam)); break;
    case 0x0362: SetMessageString(text); break;
    default: break;
  }
}

// Only shows a percentage. The zoom handler is not called, so a view can report its zoom here
// without being asked to zoom again.
void VIntermediateMainWindow::SetZoomText(int percent) {
  const QSignalBlocker block(zoomBox_);
  zoomBox_->setCurrentText(QString::number(percent) + u'%');
}

QString VIntermediateMainWindow::ZoomText() const { return zoomBox_->currentText(); }

// An empty handler disables the box, as there is nothing to apply an entry to.
void VIntermediateMainWindow::SetZoomHandler(ZoomHandler handler) {
  zoomHandler_ = std::move(handler);
  zoomBox_->setEnabled(bool(zoomHandler_));
}

// Takes the number with or without a percent sign and with blanks around either: " 75 % " becomes
// "75 %", then "75 ", then 75. The handler is called with 75 and the box is rewritten as "75%".
// Only whole numbers pass, so "7.5" is refused, and the limits themselves, 10 and 1000, are
// accepted.
void VIntermediateMainWindow::ApplyZoomEntry(const QString& text) {
  QString digits = text.trimmed();
  if (digits.endsWith(u'%')) digits.chop(1);
  bool ok = false;
  const int percent = digits.trimmed().toInt(&ok);
  // A typed zoom takes 10 to 1000 percent; anything else changes nothing (zooming in and out by
  // command still reaches the view's own limits).
  if (!ok || percent < kMinTypedZoom || percent > kMaxTypedZoom || !zoomHandler_) return;
  zoomHandler_(percent);
  SetZoomText(percent);
}

// A message that comes while progress is shown is dropped, not kept for later, so it does not
// replace the text of the running step.
void VIntermediateMainWindow::SetMessageString(const QString& text) {
  if (!progress_->isVisible()) statusText_->setText(text);
}

QString VIntermediateMainWindow::MessageString() const { return statusText_->text(); }

void VIntermediateMainWindow::WriteOutputWindowLine(const QString& text, int messageCategory, int viewCategory,
                                                    int flag) {
  output_->AddLine(text, messageCategory, viewCategory, flag);
}

void VIntermediateMainWindow::SetBroadcastActive(bool active) { broadcasting_ = active; }

// The flag is set first because UpdateCommandStates reads it: going busy disables the commands at
// once, and leaving busy asks the program for their states again.
void VIntermediateMainWindow::SetBusy(bool busy) {
  busy_ = busy;
  statusText_->setText(busy ? tr("Busy") : tr("Ready"));
  libraryView_->setEnabled(!busy);
  UpdateCommandStates();
}

void VIntermediateMainWindow::ActivatePane(int pane) { output_->ShowView(pane); }

// Rows without an element add nothing to the list but still count for the node value. One selected
// category gives an empty list and the category's value; a category and an element together give
// one element and kNodeMultiple; no selection gives kNodeNone. nodeValue may be null.
ElementList VIntermediateMainWindow::SelectedElements(int* nodeValue) const {
  ElementList out;
  const QModelIndexList rows = libraryView_->selectionModel()->selectedRows();
  int node = kNodeNone;
  for (const QModelIndex& i : rows) {
    if (auto e = library_->ElementAt(i)) out.append(e);
    node = library_->TreeNodeValue(i);
  }
  if (nodeValue) *nodeValue = rows.size() > 1 ? kNodeMultiple : node;
  return out;
}

// Finds the row for a key by way of the workspace, not the tree, so it also works for rows not
// fetched yet. Example: for a port CategoryOf gives -1, so its top-level owner is looked up, the
// owner's category and package are fetched, then the owner's entries, and the port's row is
// returned. If the owner does not list it, the owner's row is the answer.
QModelIndex VIntermediateMainWindow::LibraryRowOfKey(const QString& key, bool fetch) {
  mr::objsrv::IModel* model = library_->Model();
  mr::com::ComPtr<mr::objsrv::IElement> e;
  if (!model || key.isEmpty() || FAILED(model->FindByKey(-1, key, &e)) || !e) {
    // A key that is no longer in the workspace is an ordinary case here, so the error information
    // of the failed lookup is not left for a later reader.
    mr::com::ClearErrorInfo();
    return {};
  }
  // The library element that shows it: itself, else its top-level owner (whose row lists it as an
  // entry when it is one).
  mr::com::ComPtr<mr::objsrv::IElement> shown = e;
  int category = content_->CategoryOf(e.Get());
  if (category < 0) {
    if (FAILED(e->GetTopLevelOwner(&shown)) || !shown) return {};
    category = content_->CategoryOf(shown.Get());
  }
  const QModelIndex categoryRow = library_->CategoryIndex(category);
  if (!categoryRow.isValid()) return {};
  QString shownKey;
  if (FAILED(shown->GetKey(&shownKey))) return {};
  // Without fetch the caller learns only whether the element has a place in the library: the
  // category row stands in for the row and the tree is left as it is.
  if (!fetch) return categoryRow;  // it has a row, once fetched
  if (library_->canFetchMore(categoryRow)) library_->fetchMore(categoryRow);
  if (mr::com::ComPtr<mr::objsrv::IElement> package = content_->PackageOf(shown.Get())) {
    QString packageKey;
    if (SUCCEEDED(package->GetKey(&packageKey))) {
      const QModelIndex packageRow = library_->PackageIndex(category, packageKey);
      if (packageRow.isValid() && library_->canFetchMore(packageRow)) library_->fetchMore(packageRow);
    }
  }
  // IndexOfKey knows fetched rows only, which is why category and package were fetched before it
  // is asked. The same holds for the entry below, looked up after its element's row was fetched.
  const QModelIndex row = library_->IndexOfKey(shownKey);
  if (!row.isValid() || shown.Get() == e.Get()) return row;
  if (library_->canFetchMore(row)) library_->fetchMore(row);
  const QModelIndex entry = library_->IndexOfKey(key);
  return entry.isValid() ? entry : row;
}

// Opens the rows above the element but not the element's own row. When the key has no row, the
// selection stays as it was.
bool VIntermediateMainWindow::SelectLibraryElement(const QString& key) {
  const QModelIndex row = LibraryRowOfKey(key, true);
  if (!row.isValid()) return false;
  for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) libraryView_->expand(up);
  libraryView_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  libraryView_->scrollTo(row);
  return true;
}

bool VIntermediateMainWindow::GoToCurrentFinding() {
  if (busy_) return false;
  // The row is taken after everything on its way was fetched. SelectLibraryElement looks it up
  // again but finds nothing left to fetch, so no rows are inserted and this index is still good
  // for OpenLibraryRow.
  const QModelIndex row = LibraryRowOfKey(output_->CurrentFinding().elementKey, true);
  if (!row.isValid() || !SelectLibraryElement(output_->CurrentFinding().elementKey)) return false;
  // What a double-click on the row does: an entry in the editor view that lists it, a library
  // element in its editor or sheet.
  OpenLibraryRow(row);
  return true;
}

// Wraps a command started from the tree so that what it creates ends up selected. The notes of an
// earlier run are cleared first, and recording stops before the selection is made. Elements
// created before a command reports failure are selected as well; the return value is the command's
// own.
bool VIntermediateMainWindow::RunFromLibrary(const std::function<bool()>& run) {
  if (busy_) return false;
  created_.clear();
  recordCreated_ = true;
  const bool done = run();
  recordCreated_ = false;
  SelectCreatedElements();
  UpdateCommandStates();
  return done;
}

// Makes one selection of all elements noted during the run. If three were created and the second
// was deleted again, the first and third are selected and the third becomes current. With no row
// left, the old selection stays.
void VIntermediateMainWindow::SelectCreatedElements() {
  if (created_.isEmpty()) return;
  QItemSelection selection;
  QModelIndex last;
  for (const auto& [key, node] : created_) {
    const QModelIndex category = library_->CategoryIndex(node);
    if (!category.isValid()) continue;
    // An element created in a category that was never opened has no row yet; the fetch makes it,
    // so that IndexOfKey can find it.
    if (library_->canFetchMore(category)) library_->fetchMore(category);
    const QModelIndex row = library_->IndexOfKey(key);
    if (!row.isValid()) continue;  // deleted again meanwhile, or not shown
    for (QModelIndex up = category; up.isValid(); up = up.parent()) libraryView_->expand(up);
    libraryView_->expand(row.parent());
    selection.select(row, row);
    last = row;
  }
  created_.clear();
  if (!last.isValid()) return;
  // NoUpdate moves the current row without touching the selection; the next call then replaces the
  // selection in one step. Selecting through the current row would keep only the last element.
  libraryView_->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
  libraryView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  libraryView_->scrollTo(last);
}

// Acts on the selected elements. If none is selected, the current row must be a category, whose
// value goes out with an empty list, as for a paste into a category. A current row that is an
// element but not selected is refused, so a key never acts on something the user does not see as
// selected.
bool VIntermediateMainWindow::RunLibraryItemCommand(int frameCommand) {
  int node = kNodeNone;
  const ElementList elements = SelectedElements(&node);
  if (elements.isEmpty()) {
    const QModelIndex current = libraryView_->currentIndex();
    if (!current.isValid() || library_->ElementAt(current)) return false;
    node = library_->NodeValueAt(current);
  }
  return RunFromLibrary([&] { return app_->ExecuteItemCommand(frameCommand, node, kContextLibraryWindow, elements); });
}

void VIntermediateMainWindow::AddLibraryShortcuts() {
  // The keys the items' menus print, on the tree itself.
  struct Key {
    QKeySequence key;
    int frameCommand;
  };
  // Qt tells the Return key of the main block from the Enter key of the number pad, so both are
  // listed for the same command.
  const Key keys[] = {
      {QKeySequence(Qt::Key_Delete), 42004},
      {QKeySequence(Qt::CTRL | Qt::Key_C), kCmdEditCopy},
      {QKeySequence(Qt::CTRL | Qt::Key_X), kCmdEditCut},
      {QKeySequence(Qt::CTRL | Qt::Key_V), kCmdEditPaste},
      {QKeySequence(Qt::ALT | Qt::Key_Return), 42002},
      {QKeySequence(Qt::ALT | Qt::Key_Enter), 42002},
      {QKeySequence(Qt::Key_F11), 33028},
  };
  for (const Key& k : keys) {
    auto* a = new QAction(libraryView_);
    a->setObjectName(QStringLiteral("Key%1").arg(k.frameCommand));
    a->setShortcut(k.key);
    // These keys work only while the tree or a child of it has the focus. Elsewhere in the window
    // Ctrl+C and Delete keep the meaning they have there.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Copied because k refers to the local table, which is gone when the key is pressed.
    const int command = k.frameCommand;
    connect(a, &QAction::triggered, this, [this, command] { RunLibraryItemCommand(command); });
    libraryView_->addAction(a);
  }
  // Enter opens the current row as a double click does.
  auto* open = new QAction(libraryView_);
  open->setObjectName(QStringLiteral("KeyOpen"));
  open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(open, &QAction::triggered, this, [this] { OpenLibraryRow(libraryView_->currentIndex(), true); });
  libraryView_->addAction(open);
}

// Records open, selected and current rows as keys and category values, since indexes do not
// survive a new listing. A package is recorded with its category because the same package may have
// a row in several categories, where its key alone would not tell them apart. Rows below a closed
// category or package are not visited, so their open state is not kept.
VIntermediateMainWindow::LibraryViewState VIntermediateMainWindow::SaveLibraryViewState() const {
  LibraryViewState state;
  auto keyOf = [this](const QModelIndex& i) {
    QString key;
    if (auto e = library_->ElementAt(i)) e->GetKey(&key);
    return key;
  };
  // Package rows nest; an open element row is recorded, its entries are not.
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int node) {
    for (int r = 0; r < library_->rowCount(parent); ++r) {
      const QModelIndex row = library_->index(r, 0, parent);
      // A category below a category is recorded with the categories.
      if (!libraryView_->isExpanded(row) || !library_->ElementAt(row)) continue;
      if (!library_->IsPackageRow(row)) {
        state.openRows.append(keyOf(row));
        continue;
      }
      state.openPackages.append({node, keyOf(row)});
      walk(row, node);
    }
  };
  for (const LibraryCategory& c : content_->Categories()) {
    const QModelIndex category = library_->CategoryIndex(c.nodeValue);
    if (!libraryView_->isExpanded(category)) continue;
    state.openCategories.append(c.nodeValue);
    walk(category, c.nodeValue);
  }
  for (const QModelIndex& i : libraryView_->selectionModel()->selectedRows()) {
    if (library_->IsPackageRow(i))
      state.selectedPackages.append({library_->NodeValueAt(i), keyOf(i)});
    else if (library_->ElementAt(i))
      state.selectedRows.append(keyOf(i));
    else
      state.selectedCategories.append(library_->NodeValueAt(i));
  }
  const QModelIndex current = libraryView_->currentIndex();
  state.currentCategory = library_->NodeValueAt(current);
  state.currentKey = keyOf(current);
  state.currentIsPackage = library_->IsPackageRow(current);
  return state;
}

// Counterpart of SaveLibraryViewState, run on the new rows. Categories are fetched first because
// packages and elements can be looked up only among fetched rows. Anything that no longer exists
// gives an invalid index, which expand ignores and the selection leaves out.
void VIntermediateMainWindow::RestoreLibraryViewState(const LibraryViewState& state) {
  for (int node : state.openCategories) {
    const QModelIndex category = library_->CategoryIndex(node);
    if (library_->canFetchMore(category)) library_->fetchMore(category);
    libraryView_->expand(category);
  }
  for (const auto& [node, key] : state.openPackages) libraryView_->expand(library_->PackageIndex(node, key));
  for (const QString& key : state.openRows) libraryView_->expand(library_->IndexOfKey(key));
  QItemSelection selection;
  for (const QString& key : state.selectedRows)
    if (const QModelIndex row = library_->IndexOfKey(key); row.isValid()) selection.select(row, row);
  for (const auto& [node, key] : state.selectedPackages)
    if (const QModelIndex row = library_->PackageIndex(node, key); row.isValid()) selection.select(row, row);
  // Category rows stay when the library is listed anew, so these need no check for a missing row,
  // unlike elements and packages.
  for (int node : state.selectedCategories) {
    const QModelIndex row = library_->CategoryIndex(node);
    selection.select(row, row);
  }
  // A package is found by category and key, a category by its value alone, which an empty key
  // indicates, and anything else by its key.
  const QModelIndex current = state.currentIsPackage    ? library_->PackageIndex(state.currentCategory, state.currentKey)
                              : state.currentKey.isEmpty() ? library_->CategoryIndex(state.currentCategory)
                                                           : library_->IndexOfKey(state.currentKey);
  if (current.isValid()) libraryView_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  libraryView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (current.isValid()) libraryView_->scrollTo(current);
}

// Hands the same workspace to the model again. The view state is saved before that call, while the
// old rows can still be asked for their keys. Without a workspace nothing happens.
void VIntermediateMainWindow::RefreshLibrary() {
  mr::objsrv::IModel* model = library_->Model();
  if (!model) return;
  const LibraryViewState state = SaveLibraryViewState();
  library_->SetModel(model);
  RestoreLibraryViewState(state);
}

// Serves both hovering and dropping with the same arguments, so what QueryDrop accepted is what
// PerformDrop receives. The sources are the tree's selection and not the drag data, which holds
// because eventFilter lets only the tree's own drags come here. Rows without an element are no
// target. pos is in viewport coordinates.
bool VIntermediateMainWindow::LibraryDrop(const QPoint& pos, bool perform) {
  if (busy_) return false;
  const QModelIndex at = libraryView_->indexAt(pos);
  const auto target = library_->ElementAt(at);
  if (!target) return false;
  int sourceKind = kNodeNone;
  const ElementList sources = SelectedElements(&sourceKind);
  const ElementList targets{target};
  const int targetKind = library_->TreeNodeValue(at);
  return perform ? app_->PerformDrop(sourceKind, kContextLibraryWindow, &sources, targetKind, kContextLibraryWindow,
                                     &targets)
                 : app_->QueryDrop(sourceKind, kContextLibraryWindow, &sources, targetKind, kContextLibraryWindow,
                                   &targets);
}

// Sees the events of the whole application. The first steps only watch and let the event go on,
// the next ones may consume it by returning true, and the drop handling at the end concerns the
// tree's viewport alone.
bool VIntermediateMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The shortcut override goes to the focus widget before any shortcut is looked up: the state
  // set here is the one the shortcut finds.
  const QEvent::Type input = event->type();
  if (input == QEvent::ShortcutOverride) UpdateCommandsOfKey(watched, static_cast<QKeyEvent*>(event));
  // A change typed or clicked in an editor shows in the save state once it is stored, not at
  // the next idle time update.
  if ((input == QEvent::KeyPress || input == QEvent::MouseButtonRelease) && !updateAfterInput_ &&
      IsInWindow(watched)) {
    // Several keys or clicks before the timer fires share one update. The zero timer runs once
    // control is back in the event loop, after the widget has handled the input, so the states
    // reflect its effect.
    updateAfterInput_ = true;
    QTimer::singleShot(0, this, [this] {
      updateAfterInput_ = false;
      UpdateCommandStates();
    });
  }
  if (input == QEvent::KeyPress && LeaveTableByTab(watched, event)) return true;
  if (input == QEvent::FocusIn) PassFocusOnFromContainer(watched, event);
  if (input == QEvent::KeyPress && OpenKeyboardMenu(watched, static_cast<QKeyEvent*>(event))) return true;
  // The menu key's menu of the library is that of its current row, wherever the mouse is.
  if (input == QEvent::ContextMenu && watched == libraryView_ &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    const QModelIndex current = libraryView_->currentIndex();
    // The centre of the current row stands in for the mouse position, so the menu is about that
    // row. Without a current row the point lies outside of all rows.
    ShowLibraryMenu(current.isValid() ? libraryView_->visualRect(current).center() : QPoint(-1, -1));
    return true;
  }
  if (watched != libraryView_->viewport()) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QMainWindow::eventFilter(watched, event);
  // Drag enter and drag move events derive from QDropEvent, so one cast serves all three types.
  auto* e = static_cast<QDropEvent*>(event);
  // Only the tree's own entries: drags from elsewhere carry no selection of it.
  if (e->source() != libraryView_) {
    e->ignore();
    return true;
  }
  if (LibraryDrop(e->position().toPoint(), type == QEvent::Drop)) e->acceptProposedAction();
  else if (type == QEvent::DragEnter) e->accept();  // over a row that takes nothing: keep following
  else e->ignore();
  return true;
}

// Only the focus widget is served: a key press that a widget ignores is passed on to its parents,
// and the filter sees it again for each of them. In an item view the menu opens at the current
// row, whose rectangle is converted from viewport to view coordinates.
bool VIntermediateMainWindow::OpenKeyboardMenu(QObject* watched, QKeyEvent* key) {
  // Shift+F10 opens the context menu of what has the focus, as the menu key does (keyboards
  // without one): the widget gets the menu key's own event.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || !widget ||
      widget != QApplication::focusWidget() || !IsInWindow(widget))
    return false;
  QPoint at = widget->rect().center();
  if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->currentIndex().isValid())
    at = view->viewport()->mapTo(view, view->visualRect(view->currentIndex()).center());
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
  // The event passes through eventFilter again with the keyboard reason, so for the library it
  // takes the same way as the menu key and ends in ShowLibraryMenu.
  QApplication::sendEvent(widget, &menu);
  return true;
}

// The view's own expanding on double click is switched off, so rows without an element are opened
// and closed here; a click beside the rows does nothing.
void VIntermediateMainWindow::LibraryDoubleClicked(const QModelIndex& index) {
  if (!library_->ElementAt(index)) {
    if (index.isValid()) libraryView_->setExpanded(index, !libraryView_->isExpanded(index));
    return;
  }
  OpenLibraryRow(index);
}

// Shared by double click, the Enter keys and the findings list. An entry without an available
// navigation does nothing and does not fall back to the property sheet. The navigation receives
// the whole path from the entry up to its library element, so the program knows which element's
// editor to open.
void VIntermediateMainWindow::OpenLibraryRow(const QModelIndex& index, bool byKey) {
  auto e = library_->ElementAt(index);
  if (!e || busy_) return;
  if (library_->IsEntry(index)) {
    // An entry opens the editor of its element on the view that shows it.
    const int navigation = content_->NavigationCommand(e.Get());
    if (navigation != 0 && app_->IsNavigationAvailable(navigation))
      app_->ExecuteNavigation(navigation, library_->PathAt(index));
    return;
  }
  // Its editor, else its property sheet.
  const int node = library_->TreeNodeValue(index);
  bool checked = false;
  QString text;
  if (app_->IsCommandEnabled(kCmdOpenEditor, node, kContextLibraryWindow, {e}, &checked, &text)) {
    // The focus moves only when the program reports that the command was carried out; otherwise
    // the keys stay with the tree.
    if (app_->ExecuteCommand(kCmdOpenEditor, node, kContextLibraryWindow, {e})) FocusFrontEditor(byKey);
  } else if (app_->IsCommandEnabled(kCmdEditProperties, node, kContextLibraryWindow, {e}, &checked, &text))
    app_->ExecuteCommand(kCmdEditProperties, node, kContextLibraryWindow, {e});
}

void VIntermediateMainWindow::FocusFrontEditor(bool byKey) {
  // The editor opened from the library takes the keys, as a window that opens does: its first
  // control that Tab reaches and that shows the focus (not a view around other controls).
  QWidget* front = editors_->currentWidget();
  if (!front) return;
  const auto takes = [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible(); };
  // The focus chain is a ring, so the walk ends when it is back at front; if no control qualifies,
  // the focus stays where it was. The ring runs through the whole window, hence the test that a
  // widget lies inside the editor.
  for (QWidget* w = front->nextInFocusChain(); w && w != front; w = w->nextInFocusChain()) {
    if (!front->isAncestorOf(w) || !takes(w)) continue;
    // A widget that holds other controls able to take the focus is passed over in favour of those.
    // Inner widgets with a focus proxy do not count, and a widget that has a proxy itself is taken
    // as it is.
    const QList<QWidget*> inside = w->findChildren<QWidget*>();
    if (std::any_of(inside.begin(), inside.end(), [&](QWidget* c) { return takes(c) && c->focusProxy() == nullptr; }) &&
        !w->focusProxy())
      continue;
    // Opened by a key, the control shows its focus as after Tab.
    if (byKey) w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    w->setFocus(Qt::OtherFocusReason);
    return;
  }
}

// Keys missing from the file give empty byte arrays, which Qt refuses without changing anything,
// so the default size and dock places remain.
void VIntermediateMainWindow::RestoreLayout() {
  if (settingsFile_.isEmpty()) return;
  QSettings s(settingsFile_, QSettings::IniFormat);
  restoreGeometry(s.value(QLatin1String(kGeometryKey)).toByteArray());
  restoreState(s.value(QLatin1String(kStateKey)).toByteArray(), kLayoutVersion);
}

// Both values go out in one edit of the settings file, and a failure is reported with its reason
// instead of being lost. An empty file name means that no layout is kept.
void VIntermediateMainWindow::SaveLayout() {
  if (settingsFile_.isEmpty()) return;
  QString why;
  const std::vector<mr::imex::ProfileChange> layout = {{QLatin1String(kGeometryKey), saveGeometry()},
                                                       {QLatin1String(kStateKey), saveState(kLayoutVersion)}};
  if (!mr::imex::EditProfileFile(settingsFile_, layout, &why))
    SayUnkeptSettings(QStringLiteral("The window layout"), settingsFile_, why);
}

// While busy the program is not even asked. CloseMainFrame may refuse, and then nothing has been
// saved or stopped and the window goes on as before. The layout is saved before the event is
// accepted, while the window still stands as the user left it.
void VIntermediateMainWindow::closeEvent(QCloseEvent* event) {
  if (busy_ || !app_->CloseMainFrame()) {
    event->ignore();
    return;
  }
  SaveLayout();
  updateTimer_->stop();
  event->accept();
}

}  // namespace mr::intermediate
