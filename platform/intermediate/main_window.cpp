#include "platform/intermediate/main_window.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QSignalBlocker>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "platform/com/comerror.h"
#include "platform/gui/edit_commands.h"
#include "platform/gui/toolbars.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/output_window.h"

namespace mr::intermediate {

namespace {
const char kGeometryKey[] = "MainWindow/Geometry";
const char kStateKey[] = "MainWindow/State";
constexpr int kLayoutVersion = 1;
constexpr int kCommandUpdateMs = 300;
// The percentages a zoom typed into the zoom field may ask for.
constexpr int kMinTypedZoom = 10;
constexpr int kMaxTypedZoom = 1000;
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
// The diagram tool bar, in the order of the menus' commands of the diagram editors.
constexpr int kDiagramToolBar[] = {3061, 3062, 3063, 3064, 3073, 3088, 3089, 3090, 3093, 3094, 3067,
                                   3068, 3070, 3072, 3071, 3065, 3095, 3096, 3097, 3098, 3091, 3092};

// A small drawn picture of a diagram command for the tool bar; null for the commands without one.
QIcon DiagramCommandIcon(int command) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  const auto magnifier = [&p] {
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2.2));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
  };
  const auto box = [&p](QRectF r) {
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
  };
  switch (command) {
    case 3061:
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}}));
      break;
    case 3062:
      p.drawLine(QPointF(8, 1), QPointF(8, 15));
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      p.drawPolyline(QPolygonF({{5, 4}, {8, 1}, {11, 4}}));
      p.drawPolyline(QPolygonF({{5, 12}, {8, 15}, {11, 12}}));
      p.drawPolyline(QPolygonF({{4, 5}, {1, 8}, {4, 11}}));
      p.drawPolyline(QPolygonF({{12, 5}, {15, 8}, {12, 11}}));
      break;
    case 3063:
    case 3064:
      magnifier();
      p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
      if (command == 3063) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
      break;
    case 3065:
      magnifier();
      p.drawRect(QRectF(4, 4, 4, 4));
      break;
    case 3073:
      box(QRectF(1, 2, 4, 4));
      box(QRectF(11, 10, 4, 4));
      p.drawPolyline(QPolygonF({{5, 4}, {8, 4}, {8, 12}, {11, 12}}));
      break;
    case 3088:
      box(QRectF(7, 2, 8, 12));
      p.drawLine(QPointF(1, 8), QPointF(7, 8));
      box(QRectF(0, 6, 3, 4));
      break;
    case 3089:
    case 3090:
    case 3093:
    case 3094: {
      box(QRectF(7, 1, 8, 14));
      const double packed[] = {3, 5.5, 8}, spread[] = {3, 8, 13};
      for (int i = 0; i < 3; ++i) {
        const double y = command == 3089 ? spread[i] : packed[i];
        const bool filled = (command == 3093 && i == 0) || (command == 3094 && i == 2);
        p.setBrush(filled ? QColor(40, 40, 40) : QColor(Qt::white));
        p.drawRect(QRectF(4.5, y - 1, 2.5, 2));
      }
      p.setBrush(Qt::NoBrush);
      break;
    }
    case 3067:
    case 3068:
      for (int x = 2; x <= 14; x += 4)
        for (int y = 2; y <= 14; y += 4) p.drawPoint(QPointF(x, y));
      if (command == 3068) box(QRectF(6, 6, 4, 4));
      break;
    case 3070:
      p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      break;
    case 3071:
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.drawLine(QPointF(5, 11), QPointF(11, 5));
      p.drawPolyline(QPolygonF({{8, 5}, {11, 5}, {11, 8}}));
      break;
    case 3072:
      p.drawPolyline(QPolygonF({{2, 3}, {8, 3}, {8, 13}, {14, 13}}));
      break;
    case 3095:
    case 3096:
    case 3097:
    case 3098: {
      const bool vertical = command == 3095 || command == 3096;
      const bool low = command == 3095 || command == 3097;
      if (vertical) {
        const double x = low ? 1.5 : 14.5;
        p.drawLine(QPointF(x, 0), QPointF(x, 16));
        box(low ? QRectF(2, 2, 9, 4) : QRectF(5, 2, 9, 4));
        box(low ? QRectF(2, 9, 6, 4) : QRectF(8, 9, 6, 4));
      } else {
        const double y = low ? 1.5 : 14.5;
        p.drawLine(QPointF(0, y), QPointF(16, y));
        box(low ? QRectF(2, 2, 4, 9) : QRectF(2, 5, 4, 9));
        box(low ? QRectF(9, 2, 4, 6) : QRectF(9, 8, 4, 6));
      }
      break;
    }
    case 3091:
    case 3092: {
      QFont f = p.font();
      f.setPixelSize(7);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(0, 0, 9, 8), Qt::AlignCenter, command == 3091 ? QStringLiteral("A") : QStringLiteral("Z"));
      p.drawText(QRectF(0, 8, 9, 8), Qt::AlignCenter, command == 3091 ? QStringLiteral("Z") : QStringLiteral("A"));
      p.drawLine(QPointF(12, 2), QPointF(12, 14));
      p.drawPolyline(QPolygonF({{10, 11}, {12, 14}, {14, 11}}));
      break;
    }
    default:
      return {};
  }
  p.end();
  return QIcon(pm);
}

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
  // A renamed or moved package lists its categories anew: their rows stay open and selected.
  connect(library_, &VLibraryTreeModel::CategoriesRelisting, this, [this] { relisting_ = SaveLibraryViewState(); });
  connect(library_, &VLibraryTreeModel::CategoriesRelisted, this, [this] {
    RestoreLibraryViewState(relisting_);
    relisting_ = {};
  });
  connect(library_, &VLibraryTreeModel::ElementCreated, this, [this](const QString& key, int node) {
    if (recordCreated_) created_.append({key, node});
  });
  AddLibraryShortcuts();
  auto* libraryDock = new QDockWidget(tr("Library"), this);
  libraryDock->setObjectName(QStringLiteral("LibraryDock"));
  libraryDock->setWidget(libraryView_);
  addDockWidget(Qt::LeftDockWidgetArea, libraryDock);

  output_ = new VOutputWindow;
  auto* outputDock = new QDockWidget(tr("Output"), this);
  outputDock->setObjectName(QStringLiteral("OutputDock"));
  outputDock->setWidget(output_);
  connect(output_, &VOutputWindow::FindingsMenuRequested, this, &VIntermediateMainWindow::ShowFindingsMenu);
  connect(output_, &VOutputWindow::FindingActivated, this, [this] { GoToCurrentFinding(); });
  addDockWidget(Qt::BottomDockWidgetArea, outputDock);

  QStyle* st = style();
  setMenuBar(new VMDIMenubar(this));
  toolbarManager_ = std::make_unique<VToolbarManager>(this, 1);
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
  commandMenus_ = {settings, ports, layout};
  // The diagram's modes: at most one is on (zoom by click is on with neither).
  auto* modes = new QActionGroup(this);
  modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int command : {3061, 3062, 3073}) modes->addAction(CommandAction(command));
  // The menus show the diagram's state when they open, not that of the last idle time update.
  for (QMenu* m : {edit, view, settings, diagram, ports, layout})
    connect(m, &QMenu::aboutToShow, this, &VIntermediateMainWindow::UpdateCommandStates);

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

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  help->setToolTipsVisible(true);
  AddCommand(help, kCmdHelp, tr("&Help Topics"));
  AddCommand(help, kCmdDocumentation, tr("&Documentation"));
  help->addSeparator();
  AddCommand(help, kCmdAbout, tr("&About Merovan Pentaro..."));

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
  for (int p : {25, 50, 75, 90, 100, 110, 125, 150, 200, 400}) zoomBox_->addItem(QString::number(p) + u'%');
  zoomBox_->setCurrentText(QString());
  zoomBox_->setEnabled(false);
  zoomBox_->setMinimumContentsLength(5);
  connect(zoomBox_, &QComboBox::textActivated, this, &VIntermediateMainWindow::ApplyZoomEntry);
  statusBar()->addPermanentWidget(zoomBox_);

  // The enable state follows the program while the window is idle, as menus and tool bars of
  // such tools do.
  updateTimer_ = new QTimer(this);
  updateTimer_->setInterval(kCommandUpdateMs);
  connect(updateTimer_, &QTimer::timeout, this, &VIntermediateMainWindow::UpdateCommandStates);
  // A shortcut does not wait for that update: a change typed in an editor just before Ctrl+S
  // is saved, not refused by a command state that is not yet its own.
  qApp->installEventFilter(this);

  resize(1280, 800);
  setWindowTitle(QStringLiteral("Ostrel Merovan Pentaro"));
  RestoreLayout();
  UpdateCommandStates();
  SetIntermediateMain(this);
}

void VIntermediateMainWindow::SetBarLook(int wholeScaleX, int wholeScaleY, const QFont& menuFont) {
  const bool large = wholeScaleX >= 2 || wholeScaleY >= 2;
  toolbarManager_ = std::make_unique<VToolbarManager>(this, large ? 2 : 1);
  for (QToolBar* bar : toolBars_) bar->setIconSize(toolbarManager_->ImageSize());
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

VIntermediateMainWindow::~VIntermediateMainWindow() {
  qApp->removeEventFilter(this);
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
  for (auto& [command, action] : commands_) UpdateCommandState(command, action);
  // The zoom field shows the zoom of the diagram in front, unless the user is typing in it.
  QString zoom;
  if (!busy_ && !zoomBox_->hasFocus() &&
      app_->IsCommandEnabled(kCmdZoomField, kNodeNone, kContextGeneral, {}, nullptr, &zoom) && !zoom.isEmpty() &&
      zoom != zoomBox_->currentText()) {
    const QSignalBlocker block(zoomBox_);
    zoomBox_->setCurrentText(zoom);
  }
  for (QMenu* menu : commandMenus_) {
    const QList<QAction*> entries = menu->actions();
    menu->menuAction()->setEnabled(
        std::any_of(entries.begin(), entries.end(), [](QAction* a) { return !a->isSeparator() && a->isEnabled(); }));
  }
}

void VIntermediateMainWindow::UpdateCommandState(int layerCommand, QAction* action) {
  bool checked = false;
  QString text = action->text();
  const bool enabled = !busy_ && app_->IsCommandEnabled(layerCommand, kNodeNone, kContextGeneral, {}, &checked, &text);
  action->setEnabled(enabled);
  if (action->isCheckable()) action->setChecked(checked);
  if (!text.isEmpty() && text != action->text()) action->setText(text);
}

bool VIntermediateMainWindow::IsInWindow(QObject* receiver) const {
  if (!receiver->isWidgetType()) return false;
  // This window's editors, its library and its docked panes, floating or not.
  const QWidget* w = static_cast<QWidget*>(receiver);
  while (w && w != this) w = w->parentWidget();
  return w;
}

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

void VIntermediateMainWindow::SetZoomText(int percent) {
  const QSignalBlocker block(zoomBox_);
  zoomBox_->setCurrentText(QString::number(percent) + u'%');
}

QString VIntermediateMainWindow::ZoomText() const { return zoomBox_->currentText(); }

void VIntermediateMainWindow::SetZoomHandler(ZoomHandler handler) {
  zoomHandler_ = std::move(handler);
  zoomBox_->setEnabled(bool(zoomHandler_));
}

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

void VIntermediateMainWindow::SetMessageString(const QString& text) {
  if (!progress_->isVisible()) statusText_->setText(text);
}

QString VIntermediateMainWindow::MessageString() const { return statusText_->text(); }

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

QModelIndex VIntermediateMainWindow::LibraryRowOfKey(const QString& key, bool fetch) {
  mr::objsrv::IModel* model = library_->Model();
  mr::com::ComPtr<mr::objsrv::IElement> e;
  if (!model || key.isEmpty() || FAILED(model->FindByKey(-1, key, &e)) || !e) {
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
  if (!fetch) return categoryRow;  // it has a row, once fetched
  if (library_->canFetchMore(categoryRow)) library_->fetchMore(categoryRow);
  if (mr::com::ComPtr<mr::objsrv::IElement> package = content_->PackageOf(shown.Get())) {
    QString packageKey;
    if (SUCCEEDED(package->GetKey(&packageKey))) {
      const QModelIndex packageRow = library_->PackageIndex(category, packageKey);
      if (packageRow.isValid() && library_->canFetchMore(packageRow)) library_->fetchMore(packageRow);
    }
  }
  const QModelIndex row = library_->IndexOfKey(shownKey);
  if (!row.isValid() || shown.Get() == e.Get()) return row;
  if (library_->canFetchMore(row)) library_->fetchMore(row);
  const QModelIndex entry = library_->IndexOfKey(key);
  return entry.isValid() ? entry : row;
}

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
  const QModelIndex row = LibraryRowOfKey(output_->CurrentFinding().elementKey, true);
  if (!row.isValid() || !SelectLibraryElement(output_->CurrentFinding().elementKey)) return false;
  // What a double-click on the row does: an entry in the editor view that lists it, a library
  // element in its editor or sheet.
  OpenLibraryRow(row);
  return true;
}

void VIntermediateMainWindow::ShowFindingsMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("FindingsMenu"));
  menu.setToolTipsVisible(true);
  FillFindingsMenu(&menu);
  if (!menu.isEmpty()) menu.exec(globalPos);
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
  // The command item of the row builds the menu: a category's or the selected elements' own.
  if (elements.isEmpty() && current.isValid()) node = library_->NodeValueAt(current);
  AddItemMenu(menu, app_->ItemContextMenu(node, kContextLibraryWindow, elements), node, elements);
  // The library's own dialogs: the package tree, an ECU project's files, the check results' filter.
  bool checked = false;
  QString text;
  const bool filter =
      elements.isEmpty() && app_->IsCommandEnabled(kCmdCheckMessageFilter, node, kContextLibraryWindow, elements,
                                                   &checked, &text);
  if (!menu->isEmpty()) menu->addSeparator();
  if (filter) AddLibraryCommand(menu, kCmdCheckMessageFilter, tr("Message Filter..."), node, elements);
  AddLibraryCommand(menu, kCmdPackages, tr("Packages..."), node, elements);
  if (!elements.isEmpty()) AddLibraryCommand(menu, kCmdExternalFiles, tr("External Files..."), node, elements);
}

template <class Run>
bool VIntermediateMainWindow::RunFromLibrary(Run&& run) {
  if (busy_) return false;
  created_.clear();
  recordCreated_ = true;
  const bool done = run();
  recordCreated_ = false;
  SelectCreatedElements();
  UpdateCommandStates();
  return done;
}

void VIntermediateMainWindow::SelectCreatedElements() {
  if (created_.isEmpty()) return;
  QItemSelection selection;
  QModelIndex last;
  for (const auto& [key, node] : created_) {
    const QModelIndex category = library_->CategoryIndex(node);
    if (!category.isValid()) continue;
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
  libraryView_->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
  libraryView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  libraryView_->scrollTo(last);
}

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
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const int command = k.frameCommand;
    connect(a, &QAction::triggered, this, [this, command] { RunLibraryItemCommand(command); });
    libraryView_->addAction(a);
  }
  // Enter opens the current row as a double click does.
  auto* open = new QAction(libraryView_);
  open->setObjectName(QStringLiteral("KeyOpen"));
  open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(open, &QAction::triggered, this, [this] { OpenLibraryRow(libraryView_->currentIndex()); });
  libraryView_->addAction(open);
}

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
  for (int node : state.selectedCategories) {
    const QModelIndex row = library_->CategoryIndex(node);
    selection.select(row, row);
  }
  const QModelIndex current = state.currentIsPackage    ? library_->PackageIndex(state.currentCategory, state.currentKey)
                              : state.currentKey.isEmpty() ? library_->CategoryIndex(state.currentCategory)
                                                           : library_->IndexOfKey(state.currentKey);
  if (current.isValid()) libraryView_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  libraryView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (current.isValid()) libraryView_->scrollTo(current);
}

void VIntermediateMainWindow::RefreshLibrary() {
  mr::objsrv::IModel* model = library_->Model();
  if (!model) return;
  const LibraryViewState state = SaveLibraryViewState();
  library_->SetModel(model);
  RestoreLibraryViewState(state);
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
  // The shortcut override goes to the focus widget before any shortcut is looked up: the state
  // set here is the one the shortcut finds.
  const QEvent::Type input = event->type();
  if (input == QEvent::ShortcutOverride) UpdateCommandsOfKey(watched, static_cast<QKeyEvent*>(event));
  // A change typed or clicked in an editor shows in the save state once it is stored, not at
  // the next idle time update.
  if ((input == QEvent::KeyPress || input == QEvent::MouseButtonRelease) && !updateAfterInput_ &&
      IsInWindow(watched)) {
    updateAfterInput_ = true;
    QTimer::singleShot(0, this, [this] {
      updateAfterInput_ = false;
      UpdateCommandStates();
    });
  }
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
  if (!library_->ElementAt(index)) {
    if (index.isValid()) libraryView_->setExpanded(index, !libraryView_->isExpanded(index));
    return;
  }
  OpenLibraryRow(index);
}

void VIntermediateMainWindow::OpenLibraryRow(const QModelIndex& index) {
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
  if (app_->IsCommandEnabled(kCmdOpenEditor, node, kContextLibraryWindow, {e}, &checked, &text))
    app_->ExecuteCommand(kCmdOpenEditor, node, kContextLibraryWindow, {e});
  else if (app_->IsCommandEnabled(kCmdEditProperties, node, kContextLibraryWindow, {e}, &checked, &text))
    app_->ExecuteCommand(kCmdEditProperties, node, kContextLibraryWindow, {e});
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
