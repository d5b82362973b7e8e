#include "platform/intermediate/main_window.h"

// The main window's menus: the menu bar's, the tool bars and the context menus of the library
// tree and the consistency messages.

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>

#include "platform/gui/popup_menu.h"
#include "platform/gui/toolbars.h"
#include "platform/intermediate/diagram_command_icons.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/output_window.h"

namespace mr::intermediate {

namespace {
// The tool bars' ids.
constexpr int kStandardToolBarId = 200;
constexpr int kDiagramToolBarId = 201;

// The context commands of library elements, in menu order, with their texts.
struct ContextCommand {
  int command;
  const char* text;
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

// The diagram commands of the main menus, for the diagram of the editor in front. A check mark
// shows their state (modes, grid, snap, page bounds, orthogonal connectors, connector drawing).
struct DiagramCommand {
  int command;
  const char* text;
  bool checkable;
};
constexpr int kMenuSeparator = 0;
constexpr DiagramCommand kViewDiagramCommands[] = {
    {3061, "Selection Mode", true}, {3062, "Pan Mode", true}, {kMenuSeparator, nullptr, false},
    {3063, "Zoom In", false},       {3064, "Zoom Out", false}, {3065, "Zoom to Fit", false},
};
constexpr DiagramCommand kGraphicSettingsCommands[] = {
    {3067, "Show Grid", true},          {3068, "Snap to Grid", true},  {3069, "&Grid Properties...", false},
    {3070, "Show Page Bounds", true},   {3071, "Canvas Size...", false}, {3072, "Orthogonal Connectors", true},
};
constexpr DiagramCommand kDiagramCommands[] = {
    {3073, "Draw &Connector", true},
    {3074, "Automatically Create Connector Prototypes", false},
    {kMenuSeparator, nullptr, false},
    {3075, "New Co&mponent...", false},
};
constexpr DiagramCommand kNewPortCommands[] = {
    {3076, "New Sender Port Prototype...", false},
    {3077, "New Receiver Port Prototype...", false},
    {3078, "New Client Port Prototype...", false},
    {3079, "New Server Port Prototype...", false},
    {3080, "New Calibration P-Port Prototype...", false},
    {3081, "New Calibration R-Port Prototype...", false},
    {3082, "New Mode P-Port Prototype...", false},
    {3083, "New Mode R-Port Prototype...", false},
    {3084, "New Trigger Sender Port Prototype...", false},
    {3085, "New Trigger Receiver Port Prototype...", false},
    {3086, "New NV Sender Port Prototype...", false},
    {3087, "New NV Receiver Port Prototype...", false},
};
constexpr DiagramCommand kLayoutCommands[] = {
    {3095, "Align Left", false},
    {3096, "Align Right", false},
    {3097, "Align Top", false},
    {3098, "Align Bottom", false},
    {kMenuSeparator, nullptr, false},
    {3089, "Align &Spread", false},
    {3090, "Align &Packed", false},
    {kMenuSeparator, nullptr, false},
    {3091, "Sort &Ascending", false},
    {3092, "Sort &Descending", false},
    {3093, "Sort Connected &First", false},
    {3094, "Sort Connected &Last", false},
    {kMenuSeparator, nullptr, false},
    {3088, "&Auto-Layout Delegation Ports", false},
};
constexpr DiagramCommand kExportGraphicCommands[] = {
    {kCmdExportDiagram, "Export Graphic...", false},
    {kCmdExportAllDiagramSheets, "Export All Sheets...", false},
    {kMenuSeparator, nullptr, false},
    {kCmdExportDiagramToClipboard, "Export Graphic To Clipboard", false},
};
// The diagram tool bar, in the order of the menus' commands of the diagram editors.
constexpr int kDiagramToolBar[] = {3061, 3062, 3063, 3064, 3073, 3088, 3089, 3090, 3093, 3094, 3067,
                                   3068, 3070, 3072, 3071, 3065, 3095, 3096, 3097, 3098, 3091, 3092};

// Adds the commands to the menu, each with its check mark and picture, through the window's own
// way of adding a command.
template <std::size_t N, class Add>
void AddDiagramCommands(QMenu* menu, const DiagramCommand (&commands)[N], const Add& add) {
  for (const DiagramCommand& c : commands) {
    if (c.command == kMenuSeparator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = add(menu, c.command, c.text);
    a->setCheckable(c.checkable);
    a->setIcon(DiagramCommandIcon(c.command));
  }
}
}  // namespace

// The main menus, in the order of the menu bar.
void VIntermediateMainWindow::CreateMenus(QDockWidget* libraryDock, QDockWidget* outputDock) {
  CreateFileMenu();
  QMenu* edit = CreateEditMenu();
  CreateViewAndDiagramMenus(edit, libraryDock, outputDock);
  CreateToolsMenu();
  CreateHelpMenu();
}

void VIntermediateMainWindow::CreateFileMenu() {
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
  AddCommand(file, kCmdPrintDiagram, tr("&Print..."), QKeySequence::Print);
  AddCommand(file, kCmdPrintDiagramDirect, tr("Print &Direct"));
  AddCommand(file, kCmdPrintDiagramPreview, tr("Print Pre&view..."));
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
}

QMenu* VIntermediateMainWindow::CreateEditMenu() {
  // Undo and redo act on the diagram in front; a text field with the focus keeps the keys.
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  AddCommand(edit, 3114, tr("&Undo"), QKeySequence::Undo);
  // Redo answers Ctrl+Y as well as this platform's own key.
  QAction* redo = AddCommand(edit, 3115, tr("&Redo"), QKeySequence::Redo);
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
  redo->setShortcuts(redoKeys);
  edit->addSeparator();
  AddCommand(edit, kCmdReplaceLegacyTypes, tr("Replace legacy Data Types"));
  return edit;
}

// The View menu with the docks and the diagram commands, the Diagram menu, and the states they
// show when they open (the Edit menu's as well).
void VIntermediateMainWindow::CreateViewAndDiagramMenus(QMenu* edit, QDockWidget* libraryDock, QDockWidget* outputDock) {
  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  view->addAction(libraryDock->toggleViewAction());
  view->addAction(outputDock->toggleViewAction());
  view->addSeparator();
  AddCommand(view, kCmdRefresh, tr("&Refresh"), QKeySequence::Refresh);
  view->addSeparator();
  const auto addDiagram = [this](QMenu* menu, int command, const char* text) {
    return AddCommand(menu, command, tr(text));
  };
  AddDiagramCommands(view, kViewDiagramCommands, addDiagram);
  QMenu* settings = view->addMenu(tr("&Graphic Settings"));
  settings->setObjectName(QStringLiteral("GraphicSettingsMenu"));
  AddDiagramCommands(settings, kGraphicSettingsCommands, addDiagram);

  QMenu* diagram = menuBar()->addMenu(tr("&Diagram"));
  diagram->setObjectName(QStringLiteral("DiagramMenu"));
  AddDiagramCommands(diagram, kDiagramCommands, addDiagram);
  QMenu* ports = diagram->addMenu(tr("New &Port Prototype"));
  ports->setObjectName(QStringLiteral("NewPortMenu"));
  AddDiagramCommands(ports, kNewPortCommands, addDiagram);
  diagram->addSeparator();
  QMenu* layout = diagram->addMenu(tr("&Layout"));
  layout->setObjectName(QStringLiteral("LayoutMenu"));
  AddDiagramCommands(layout, kLayoutCommands, addDiagram);
  diagram->addSeparator();
  diagram->addMenu(settings);
  diagram->addSeparator();
  QMenu* exportGraphic = diagram->addMenu(tr("Export Graphic"));
  exportGraphic->setObjectName(QStringLiteral("ExportGraphicMenu"));
  AddDiagramCommands(exportGraphic, kExportGraphicCommands, addDiagram);
  commandMenus_ = {settings, ports, layout, exportGraphic};
  // The diagram's modes: at most one is on (zoom by click is on with neither).
  auto* modes = new QActionGroup(this);
  modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int command : {3061, 3062, 3073}) modes->addAction(CommandAction(command));
  // The menus show the diagram's state when they open, not that of the last idle time update.
  for (QMenu* m : {edit, view, settings, diagram, ports, layout, exportGraphic})
    connect(m, &QMenu::aboutToShow, this, &VIntermediateMainWindow::UpdateCommandStates);
}

void VIntermediateMainWindow::CreateToolsMenu() {
  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->setObjectName(QStringLiteral("ToolsMenu"));
  tools->setToolTipsVisible(true);
  connect(tools, &QMenu::aboutToShow, this, &VIntermediateMainWindow::UpdateCommandStates);
  AddCommand(tools, kCmdCheckWorkspace, tr("Check &Workspace"), QKeySequence(Qt::ALT | Qt::Key_F11));
  AddCommand(tools, kCmdImportXml, tr("&Import from XML..."));
  AddCommand(tools, kCmdImportXmlWithPreset, tr("Import from XML with Import Mode &Preset..."));
  AddCommand(tools, kCmdImportSystemTemplates, tr("Import System &Template Files..."));
  tools->addSeparator();
  QMenu* unused = tools->addMenu(tr("Find &Unused Objects"));
  unused->setObjectName(QStringLiteral("FindUnusedMenu"));
  unused->setToolTipsVisible(true);
  for (const ContextCommand& c : kFindUnusedCommands) {
    if (c.command == kCmdFindAllUnused) unused->addSeparator();
    AddCommand(unused, c.command, tr(c.text));
  }
  AddCommand(tools, kCmdFindDuplicateUuids, tr("Find &Duplicate UUIDs..."));
  AddCommand(tools, kCmdBlueprintMappings, tr("&Blueprint Mappings..."));
  tools->addSeparator();
  AddCommand(tools, kCmdWorkspaceSettings, tr("Workspace &Settings..."));
  AddCommand(tools, kCmdGlobalSettings, tr("&Global Settings..."));
}

void VIntermediateMainWindow::CreateHelpMenu() {
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  help->setToolTipsVisible(true);
  AddCommand(help, kCmdHelp, tr("&Help Topics"));
  AddCommand(help, kCmdDocumentation, tr("&Documentation"));
  help->addSeparator();
  AddCommand(help, kCmdAbout, tr("&About Merovan Pentaro..."));
}

void VIntermediateMainWindow::CreateToolBars() {
  // The layout kept in the settings knows the bars by these names.
  QToolBar* bar = toolbarManager_->CreateToolbar(tr("Standard"), kStandardToolBarId);
  bar->setObjectName(QStringLiteral("StandardToolBar"));
  bar->addAction(CommandAction(kCmdNewWorkspace));
  bar->addAction(CommandAction(kCmdOpenWorkspace));
  bar->addAction(CommandAction(kCmdSaveWorkspace));
  QToolBar* diagramBar = toolbarManager_->CreateToolbar(tr("Diagram"), kDiagramToolBarId);
  diagramBar->setObjectName(QStringLiteral("DiagramToolBar"));
  toolBars_ = {bar, diagramBar};
  diagramBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int command : kDiagramToolBar) diagramBar->addAction(CommandAction(command));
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
  const QString tip = a->isEnabled() ? QString() : app_->CommandStatusTip(command, node, kContextLibraryWindow, elements);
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
  const QModelIndex at = libraryView_->indexAt(pos);
  // A click on the free area below the rows is about no row: the whole workspace.
  if (!at.isValid()) {
    libraryView_->selectionModel()->clearSelection();
    libraryView_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  FillLibraryMenu(&menu, at);
  if (menu.isEmpty()) return;
  libraryMenu_ = &menu;
  RunPopupMenu(&menu, libraryView_->viewport()->mapToGlobal(pos));
  libraryMenu_ = nullptr;
}

void VIntermediateMainWindow::FillFindingsMenu(QMenu* menu) {
  // "Go to" the finding's element first, then what the check results item offers on it.
  QAction* go = menu->addAction(tr("&Go to"));
  go->setObjectName(QStringLiteral("GoToFinding"));
  go->setEnabled(!busy_ && LibraryRowOfKey(output_->CurrentFinding().elementKey, false).isValid());
  connect(go, &QAction::triggered, this, [this] { GoToCurrentFinding(); });
  menu->addSeparator();
  AddItemMenu(menu, app_->ItemContextMenu(kNodeCheckResults, kContextCheckResults, {}), kNodeCheckResults, {},
              kContextCheckResults);
}

void VIntermediateMainWindow::ShowFindingsMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("FindingsMenu"));
  menu.setToolTipsVisible(true);
  FillFindingsMenu(&menu);
  if (!menu.isEmpty()) RunPopupMenu(&menu, globalPos);
}

void VIntermediateMainWindow::AddItemMenu(QMenu* menu, const LayerMenu& entries, int node,
                                          const ElementList& elements, int context) {
  for (const LayerMenuEntry& e : entries) {
    if (e.separator) {
      // No separator at the top, none doubled.
      if (!menu->isEmpty() && !menu->actions().constLast()->isSeparator()) menu->addSeparator();
      continue;
    }
    if (!e.popup.isEmpty()) {
      QMenu* sub = menu->addMenu(e.text);
      sub->setToolTipsVisible(true);
      AddItemMenu(sub, e.popup, node, elements, context);
      sub->setEnabled(!busy_ && e.enabled);
      continue;
    }
    QAction* a = menu->addAction(e.text);
    // Known by the layer command it runs as, else by its main-frame command.
    a->setObjectName(QString::number(e.layerCommand != 0 ? e.layerCommand : e.command));
    a->setEnabled(!busy_ && e.enabled);
    const QString tip = a->isEnabled() ? QString() : e.tip;
    a->setStatusTip(tip);
    QString plain = e.text;
    plain = plain.left(plain.indexOf(QLatin1Char('\t')));
    a->setToolTip(tip.isEmpty() ? plain.remove(QLatin1Char('&')) : tip);
    const int command = e.command;
    connect(a, &QAction::triggered, this, [this, command, node, elements, context] {
      RunFromLibrary([&] { return app_->ExecuteItemCommand(command, node, context, elements); });
    });
  }
  while (!menu->isEmpty() && menu->actions().constLast()->isSeparator())
    menu->removeAction(menu->actions().constLast());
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
    return;
  }
  // An element's own navigations into its editors, then what the command item of the row
  // offers: a category's or the selected elements' own.
  if (elements.size() == 1 && !library_->IsPackageRow(current)) {
    const ElementList path{elements.front()};
    for (int navigation : content_->ElementNavigationCommands(path.front().Get())) {
      QAction* a = menu->addAction(content_->NavigationText(navigation));
      a->setObjectName(QString::number(navigation));
      a->setEnabled(!busy_ && app_->IsNavigationAvailable(navigation));
      connect(a, &QAction::triggered, this, [this, navigation, path] { app_->ExecuteNavigation(navigation, path); });
    }
    if (!menu->isEmpty()) menu->addSeparator();
  }
  if (elements.isEmpty() && current.isValid()) node = library_->NodeValueAt(current);
  AddItemMenu(menu, app_->ItemContextMenu(node, kContextLibraryWindow, elements), node, elements);
  // The library's own dialogs: the package tree, an ECU project's files, the check results' filter.
  bool checked = false;
  QString text;
  const bool filter =
      elements.isEmpty() && app_->IsCommandEnabled(kCmdCheckMessageFilter, node, kContextLibraryWindow, elements,
                                                   &checked, &text);
  if (!menu->isEmpty()) menu->addSeparator();
  if (!elements.isEmpty()) {
    // The exports and the model service's checks of the selected elements.
    AddLibraryCommand(menu, kCmdExportMcf, tr("Export to MCF..."), node, elements);
    if (node == kNodeEcuComposition)
      AddLibraryCommand(menu, kCmdExportEcuCompositionParents, tr("XML Export of the ECU Project..."), node, elements);
    AddLibraryCommand(menu, kCmdCheckSelectionUsed, tr("Check Selection with Used Elements"), node, elements);
    AddLibraryCommand(menu, kCmdCheckSelectionOnly, tr("Check Selection without Used Elements"), node, elements);
    menu->addSeparator();
  } else if (!current.isValid()) {
    // The free area stands for the whole workspace.
    AddLibraryCommand(menu, kCmdExportXml, tr("XML Export of the Workspace..."), node, elements);
    menu->addSeparator();
  }
  if (filter) AddLibraryCommand(menu, kCmdCheckMessageFilter, tr("Message Filter..."), node, elements);
  AddLibraryCommand(menu, kCmdPackages, tr("Packages..."), node, elements);
  if (!elements.isEmpty()) AddLibraryCommand(menu, kCmdExternalFiles, tr("External Files..."), node, elements);
}

}  // namespace mr::intermediate
