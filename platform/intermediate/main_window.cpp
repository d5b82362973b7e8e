#include "platform/intermediate/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/output_window.h"

namespace mr::intermediate {

namespace {
const char kGeometryKey[] = "MainWindow/Geometry";
const char kStateKey[] = "MainWindow/State";
constexpr int kLayoutVersion = 1;
constexpr int kCommandUpdateMs = 300;

// The context commands of library elements, in menu order, with their texts.
struct ContextCommand {
  int command;
  const char* text;
};
constexpr ContextCommand kElementCommands[] = {
    {kCmdOpenEditor, "Open editor"},
    {kCmdEditProperties, "Edit properties (Alt+Enter)"},
    {kCmdCheckSelection, "Check Selection (F11)"},
    {kCmdShowUsage, "Show Object Usage"},
    {kCmdCopy, "Copy (Ctrl+C)"},
    {kCmdPaste, "Paste (Ctrl+V)"},
    {kCmdDelete, "Delete object"},
    {kCmdLock, "Lock Object"},
    {kCmdUnlock, "Unlock Object"},
    {kCmdExportXml, "Export to XML"},
    {kCmdPackages, "Packages..."},
    {kCmdExternalFiles, "External Files..."},
    {kCmdCheckMessageFilter, "Message Filter..."},
};
// The context commands of the entries below library elements.
constexpr ContextCommand kEntryCommands[] = {
    {kCmdShowUsage, "Show Object Usage"},
};
// The "Find Unused Objects" entries of the Tools menu, in menu order.
constexpr int kCmdFindAllUnused = 3056;
constexpr ContextCommand kFindUnusedCommands[] = {
    {3001, "Application Component Types..."},
    {3004, "Service Component Types..."},
    {3012, "Application Data Types..."},
    {3019, "Implementation Data Types..."},
    {3021, "Base Types..."},
    {3025, "Compu Methods..."},
    {3027, "Data Constraints..."},
    {3023, "Units..."},
    {3034, "Constants..."},
    {3036, "Mode Declaration Groups..."},
    {3043, "Application Port Interfaces..."},
    {3048, "Service Port Interfaces..."},
    {3051, "Type Mapping Sets..."},
    {3055, "Port Prototype Blueprints..."},
    {3053, "Blueprint Mapping Sets..."},
    {3060, "Addressing Methods..."},
    {kCmdFindAllUnused, "All..."},
};
}  // namespace

VIntermediateMainWindow::VIntermediateMainWindow(IPntAppNative* app, ILibraryContent* content,
                                                 const QString& settingsFile, QWidget* parent)
    : QMainWindow(parent), app_(app), content_(content), settingsFile_(settingsFile) {
  setObjectName(QStringLiteral("MainWindow"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

  editors_ = new VEditorArea(this);
  setCentralWidget(editors_);

  library_ = new VLibraryTreeModel(content, this);
  libraryView_ = new QTreeView;
  libraryView_->setObjectName(QStringLiteral("LibraryTree"));
  libraryView_->setModel(library_);
  libraryView_->setHeaderHidden(true);
  libraryView_->setUniformRowHeights(true);
  libraryView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A double click opens an element's editor; only categories open and close on it.
  libraryView_->setExpandsOnDoubleClick(false);
  libraryView_->setDragEnabled(true);
  libraryView_->setDragDropMode(QAbstractItemView::DragDrop);
  libraryView_->viewport()->installEventFilter(this);
  libraryView_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(libraryView_, &QWidget::customContextMenuRequested, this, &VIntermediateMainWindow::ShowLibraryMenu);
  connect(libraryView_, &QAbstractItemView::doubleClicked, this, &VIntermediateMainWindow::LibraryDoubleClicked);
  auto* libraryDock = new QDockWidget(tr("Library"), this);
  libraryDock->setObjectName(QStringLiteral("LibraryDock"));
  libraryDock->setWidget(libraryView_);
  addDockWidget(Qt::LeftDockWidgetArea, libraryDock);

  output_ = new VOutputWindow;
  auto* outputDock = new QDockWidget(tr("Output"), this);
  outputDock->setObjectName(QStringLiteral("OutputDock"));
  outputDock->setWidget(output_);
  addDockWidget(Qt::BottomDockWidgetArea, outputDock);

  QStyle* st = style();
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  AddCommand(file, kCmdNewWorkspace, tr("&New Workspace..."), QKeySequence::New)
      ->setIcon(st->standardIcon(QStyle::SP_FileIcon));
  AddCommand(file, kCmdOpenWorkspace, tr("&Open Workspace..."), QKeySequence::Open)
      ->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
  AddCommand(file, kCmdSaveWorkspace, tr("&Save Workspace"), QKeySequence::Save)
      ->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  AddCommand(file, kCmdSaveWorkspaceAs, tr("Save Workspace &As..."), QKeySequence::SaveAs);
  AddCommand(file, kCmdCloseWorkspace, tr("&Close Workspace"));
  AddCommand(file, kCmdReloadWorkspace, tr("&Reload Workspace"));
  file->addSeparator();
  recentMenu_ = file->addMenu(tr("Recent &Files"));
  recentMenu_->setObjectName(QStringLiteral("RecentFilesMenu"));
  file->addSeparator();
  QAction* exitAction = file->addAction(tr("E&xit"), this, &QWidget::close);
  exitAction->setObjectName(QStringLiteral("Exit"));
  exitAction->setShortcut(QKeySequence::Quit);
  // Recent entries written by another running instance show as well: reread on every opening.
  connect(file, &QMenu::aboutToShow, this, [this] {
    UpdateCommandStates();
    RebuildRecentFiles();
  });

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  view->addAction(libraryDock->toggleViewAction());
  view->addAction(outputDock->toggleViewAction());
  view->addSeparator();
  AddCommand(view, kCmdRefresh, tr("&Refresh"), QKeySequence::Refresh);

  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->setObjectName(QStringLiteral("ToolsMenu"));
  tools->setToolTipsVisible(true);
  connect(tools, &QMenu::aboutToShow, this, &VIntermediateMainWindow::UpdateCommandStates);
  AddCommand(tools, kCmdCheckWorkspace, tr("Check &Workspace"), QKeySequence(Qt::ALT | Qt::Key_F11));
  AddCommand(tools, kCmdImportXml, tr("&Import from XML..."));
  tools->addSeparator();
  QMenu* unused = tools->addMenu(tr("Find &Unused Objects"));
  unused->setObjectName(QStringLiteral("FindUnusedMenu"));
  unused->setToolTipsVisible(true);
  for (const ContextCommand& c : kFindUnusedCommands) {
    if (c.command == kCmdFindAllUnused) unused->addSeparator();
    AddCommand(unused, c.command, tr(c.text));
  }
  AddCommand(tools, kCmdFindDuplicateUuids, tr("Find &Duplicate UUIDs..."));
  tools->addSeparator();
  AddCommand(tools, kCmdWorkspaceSettings, tr("Workspace &Settings..."));
  AddCommand(tools, kCmdGlobalSettings, tr("&Global Settings..."));

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  help->setToolTipsVisible(true);
  AddCommand(help, kCmdHelp, tr("&Help Topics"));
  AddCommand(help, kCmdDocumentation, tr("&Documentation"));
  help->addSeparator();
  AddCommand(help, kCmdAbout, tr("&About Merovan Pentaro..."));

  QToolBar* bar = addToolBar(tr("Standard"));
  bar->setObjectName(QStringLiteral("StandardToolBar"));
  bar->addAction(CommandAction(kCmdNewWorkspace));
  bar->addAction(CommandAction(kCmdOpenWorkspace));
  bar->addAction(CommandAction(kCmdSaveWorkspace));

  statusText_ = new QLabel(tr("Ready"));
  statusText_->setObjectName(QStringLiteral("StatusText"));
  statusBar()->addWidget(statusText_, 1);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("StatusProgress"));
  progress_->setMaximumWidth(220);
  progress_->setVisible(false);
  statusBar()->addPermanentWidget(progress_);

  // The enable state follows the program while the window is idle, as menus and tool bars of
  // such tools do.
  updateTimer_ = new QTimer(this);
  updateTimer_->setInterval(kCommandUpdateMs);
  connect(updateTimer_, &QTimer::timeout, this, &VIntermediateMainWindow::UpdateCommandStates);

  resize(1280, 800);
  setWindowTitle(QStringLiteral("Ostrel Merovan Pentaro"));
  RestoreLayout();
  UpdateCommandStates();
  SetIntermediateMain(this);
}

VIntermediateMainWindow::~VIntermediateMainWindow() {
  if (GetIntermediateMain() == this) SetIntermediateMain(nullptr);
  library_->SetModel(nullptr);
}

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

QAction* VIntermediateMainWindow::CommandAction(int layerCommand) const {
  const auto it = commands_.find(layerCommand);
  return it == commands_.end() ? nullptr : it->second;
}

void VIntermediateMainWindow::RunCommand(int layerCommand) {
  if (busy_) return;
  app_->ExecuteCommand(layerCommand, kNodeNone, kContextGeneral, {});
  UpdateCommandStates();
}

void VIntermediateMainWindow::UpdateCommandStates() {
  for (auto& [command, action] : commands_) {
    bool checked = false;
    QString text = action->text();
    const bool enabled = !busy_ && app_->IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, &checked, &text);
    action->setEnabled(enabled);
    if (action->isCheckable()) action->setChecked(checked);
    if (!text.isEmpty() && text != action->text()) action->setText(text);
  }
}

void VIntermediateMainWindow::RebuildRecentFiles() {
  recentMenu_->clear();
  const QStringList files = app_->RecentFiles();
  int n = 0;
  for (const QString& f : files) {
    ++n;
    // At most 128 characters of a long path are shown.
    QString shown = f.size() > 128 ? QStringLiteral("...") + f.right(125) : f;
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

void VIntermediateMainWindow::SetWorkspace(mr::objsrv::IModel* model, const QString& path) {
  workspacePath_ = path;
  library_->SetModel(model);
  // Top level categories are open to their first level: show them collapsed, ready to expand.
  libraryView_->collapseAll();
  editors_->CloseAll();
  QString title = QStringLiteral("Ostrel Merovan Pentaro");
  if (!path.isEmpty()) title = QFileInfo(path).fileName() + QStringLiteral("[*] - ") + title;
  setWindowTitle(title);
  setWindowModified(false);
  UpdateCommandStates();
}

void VIntermediateMainWindow::SetModifiedMark(bool modified) { setWindowModified(modified); }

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
  statusText_->setText(busy_ ? tr("Busy") : tr("Ready"));
  QApplication::restoreOverrideCursor();
}

void VIntermediateMainWindow::WriteOutputWindowLine(const QString& text, int messageCategory, int viewCategory,
                                                    int flag) {
  output_->AddLine(text, messageCategory, viewCategory, flag);
}

void VIntermediateMainWindow::SetBroadcastActive(bool active) { broadcasting_ = active; }

void VIntermediateMainWindow::SetBusy(bool busy) {
  busy_ = busy;
  statusText_->setText(busy ? tr("Busy") : tr("Ready"));
  libraryView_->setEnabled(!busy);
  UpdateCommandStates();
}

void VIntermediateMainWindow::ActivatePane(int pane) { output_->ShowView(pane); }

void VIntermediateMainWindow::WriteOutputLine(int category, const QString& text) {
  QString line = text;
  if (!line.endsWith(QLatin1Char('\n'))) line += QLatin1Char('\n');
  output_->AddLine(line, category, 0, 1);
}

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

void VIntermediateMainWindow::AddLibraryCommand(QMenu* menu, int command, const QString& text, int node,
                                                 const ElementList& elements) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QString::number(command));
  bool checked = false;
  QString shown;
  a->setEnabled(!busy_ && app_->IsCommandEnabled(command, node, kContextLibraryWindow, elements, &checked, &shown));
  if (!shown.isEmpty()) a->setText(shown);
  // A command the program does not carry out here says why, in the status bar and as its tip.
  const QString tip = a->isEnabled() ? QString() : app_->CommandStatusTip(command);
  a->setStatusTip(tip);
  a->setToolTip(tip.isEmpty() ? a->text() : tip);
  connect(a, &QAction::triggered, this, [this, command, node, elements] {
    app_->ExecuteCommand(command, node, kContextLibraryWindow, elements);
  });
}

void VIntermediateMainWindow::ShowLibraryMenu(const QPoint& pos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("LibraryMenu"));
  menu.setToolTipsVisible(true);
  FillLibraryMenu(&menu, libraryView_->indexAt(pos));
  if (menu.isEmpty()) return;
  libraryMenu_ = &menu;
  menu.exec(libraryView_->viewport()->mapToGlobal(pos));
  libraryMenu_ = nullptr;
}

void VIntermediateMainWindow::FillLibraryMenu(QMenu* menu, const QModelIndex& at) {
  if (at.isValid() && !libraryView_->selectionModel()->isSelected(at))
    libraryView_->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  int node = kNodeNone;
  const ElementList elements = SelectedElements(&node);
  const QModelIndex current = at.isValid() ? at : libraryView_->currentIndex();
  if (library_->IsEntry(current) && elements.size() == 1) {
    // An entry below an element: the editor that shows it, and what the program offers on it.
    const ElementList path = library_->PathAt(current);
    const int navigation = content_->NavigationCommand(path.front().Get());
    if (navigation != 0) {
      QAction* a = menu->addAction(content_->NavigationText(navigation));
      a->setObjectName(QString::number(navigation));
      a->setEnabled(!busy_ && app_->IsNavigationAvailable(navigation));
      connect(a, &QAction::triggered, this, [this, navigation, path] { app_->ExecuteNavigation(navigation, path); });
      menu->addSeparator();
    }
    for (const ContextCommand& c : kEntryCommands) AddLibraryCommand(menu, c.command, tr(c.text), node, elements);
  } else {
    if (elements.isEmpty()) {
      // On a category row: its creation commands first.
      const QList<int> creation = library_->CategoryCommands(library_->NodeValueAt(current));
      for (int command : creation) AddLibraryCommand(menu, command, QString::number(command), node, elements);
      if (!creation.isEmpty()) menu->addSeparator();
    }
    for (const ContextCommand& c : kElementCommands) {
      // On a category row: paste into it, the package tree and the check results' filter.
      if (elements.isEmpty() && c.command != kCmdPaste && c.command != kCmdPackages &&
          c.command != kCmdCheckMessageFilter)
        continue;
      // The filter belongs to the check information category only.
      if (c.command == kCmdCheckMessageFilter) {
        bool checked = false;
        QString text;
        if (!elements.isEmpty() ||
            !app_->IsCommandEnabled(c.command, node, kContextLibraryWindow, elements, &checked, &text))
          continue;
      }
      AddLibraryCommand(menu, c.command, tr(c.text), node, elements);
    }
  }
}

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

bool VIntermediateMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != libraryView_->viewport()) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QMainWindow::eventFilter(watched, event);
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

void VIntermediateMainWindow::LibraryDoubleClicked(const QModelIndex& index) {
  auto e = library_->ElementAt(index);
  if (!e) {
    if (index.isValid()) libraryView_->setExpanded(index, !libraryView_->isExpanded(index));
    return;
  }
  if (busy_) return;
  if (library_->IsEntry(index)) {
    // An entry opens the editor of its element on the view that shows it.
    const int navigation = content_->NavigationCommand(e.Get());
    if (navigation != 0 && app_->IsNavigationAvailable(navigation))
      app_->ExecuteNavigation(navigation, library_->PathAt(index));
    return;
  }
  app_->ExecuteCommand(kCmdOpenEditor, library_->TreeNodeValue(index), kContextLibraryWindow, {e});
}

void VIntermediateMainWindow::RestoreLayout() {
  if (settingsFile_.isEmpty()) return;
  QSettings s(settingsFile_, QSettings::IniFormat);
  restoreGeometry(s.value(QLatin1String(kGeometryKey)).toByteArray());
  restoreState(s.value(QLatin1String(kStateKey)).toByteArray(), kLayoutVersion);
}

void VIntermediateMainWindow::SaveLayout() {
  if (settingsFile_.isEmpty()) return;
  QSettings s(settingsFile_, QSettings::IniFormat);
  s.setValue(QLatin1String(kGeometryKey), saveGeometry());
  s.setValue(QLatin1String(kStateKey), saveState(kLayoutVersion));
}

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
