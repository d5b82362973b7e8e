#pragma once
// The main window of the design program: the library tree and the output window as docks
// around the tabbed editor area, the File and View menus and the tool bar built from layer
// commands, and a status bar that shows the busy state and progress. Every command goes to
// the program (IPntAppNative), which also answers their enable state. Window geometry and dock
// layout are kept in the settings file given at construction.
#include <QKeySequence>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/intermediate/intermediate.h"
#include "platform/intermediate/layer_host.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QFont;
class QModelIndex;
class QTreeView;
class VMenubarFeature;
class VToolbarManager;

namespace mr::intermediate {

class ILibraryContent;
class VEditorArea;
class VLibraryTreeModel;
class VOutputWindow;

class VIntermediateMainWindow : public QMainWindow, public IIntermediateMain {
  Q_OBJECT
 public:
  // settingsFile: the INI file that keeps geometry and layout (empty: not kept).
  VIntermediateMainWindow(IPntAppNative* app, ILibraryContent* content, const QString& settingsFile,
                          QWidget* parent = nullptr);
  ~VIntermediateMainWindow() override;

  VLibraryTreeModel* Library() const { return library_; }
  QTreeView* LibraryView() const { return libraryView_; }
  VOutputWindow* Output() const { return output_; }
  VEditorArea* Editors() const { return editors_; }
  QAction* CommandAction(int layerCommand) const;
  QMenu* RecentFilesMenu() const { return recentMenu_; }
  // The library tree's context menu while it is shown (null otherwise).
  QMenu* LibraryMenu() const { return libraryMenu_; }
  // Fills the context menu of a row of the library tree (invalid: the selected rows), selecting
  // the row first as a right click does.
  void FillLibraryMenu(QMenu* menu, const QModelIndex& at);
  // Runs a main-frame command of the selected rows' command item (as their menu entry, their
  // shortcut or Enter does); the elements it creates are shown and selected afterwards.
  bool RunLibraryItemCommand(int frameCommand);
  // Fills the context menu of the consistency messages for the list's current item: the check
  // results item's entries for that finding.
  void FillFindingsMenu(QMenu* menu);
  // Shows the element of the list's current finding as a double-click on its library row does:
  // the row is selected, an entry opens in the editor view that lists it, a library element in
  // its editor or sheet (an inner element that is no entry: its library element). False when the
  // finding names no element the library shows.
  bool GoToCurrentFinding();
  bool SelectLibraryElement(const QString& key) override;
  // Reads the library tree anew from the workspace, keeping the expanded and selected rows.
  void RefreshLibrary();

  // Shows the window: 1 normal, 3 maximised, 7 minimised.
  void ShowWindow(int showCommand);
  void SetVersionText(const QString& version) { version_ = version; }
  // Title and library follow the workspace (model null: none open).
  void SetWorkspace(mr::objsrv::IModel* model, const QString& path);
  void SetModifiedMark(bool modified);
  // Asks the program for the enable, check and text state of every command.
  void UpdateCommandStates();
  void RebuildRecentFiles();
  // The save question of the program, asked through the program's own message boxes.
  int AskSaveQuestion(const QString& path) { return app_->AskSaveQuestion(path); }

  // Progress in the status bar: total 0 shows a busy indicator. Events are processed so the
  // window keeps painting while a long operation runs.
  void BeginProgress(const QString& text, int total = 0);
  void SetProgress(int done);
  void EndProgress();

  // The main-window messages of the diagrams: 2025 starts progress (the text; the steps in the
  // low word of wParam, one more than the step count), 2026 one step, 2027 the end, 2028 the zoom
  // shown (the percentage in wParam), 0x0362 the mode prompt in the status text.
  void OnGraphicMessage(int message, quintptr wParam, const QString& text);
  // The zoom field ("ZoomBox"): "%d%%" of the percentage the active diagram shows; a percentage
  // entered there (or chosen from its presets) goes to the handler, while one is set.
  void SetZoomText(int percent);
  QString ZoomText() const;
  QComboBox* ZoomBox() const { return zoomBox_; }
  using ZoomHandler = std::function<void(int percent)>;
  void SetZoomHandler(ZoomHandler handler);
  void SetMessageString(const QString& text);
  QString MessageString() const;

  // Output line from any thread (queued to the window's thread).
  void WriteOutputWindowLine(const QString& text, int messageCategory, int viewCategory, int flag);

  // IIntermediateMain
  void SetBroadcastActive(bool active) override;
  void SetBusy(bool busy) override;
  void ActivatePane(int pane) override;
  bool IsBusy() const { return busy_; }

  void SaveLayout();

  // The bars' look: tool bar images of 16 pixels times the whole-number display scale (32 when
  // it is 2 or more in either direction) and the menus in the program's menu font.
  void SetBarLook(int wholeScaleX, int wholeScaleY, const QFont& menuFont);
  // The tool bars the window made, in order (the standard one first).
  QList<QToolBar*> ToolBars() const { return toolBars_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Entries dragged inside the library tree are linked to the entry they are dropped on, when
  // the program accepts them there. A key pressed anywhere in the window first brings the
  // state of the commands it is the shortcut of up to date, and every key or click is followed
  // by an update of all states, so that what it changed shows at once.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The parts the constructor builds, in its order (the menus' in main_window_menus.cpp).
  QDockWidget* CreateLibraryDock();
  QDockWidget* CreateOutputDock();
  void CreateMenus(QDockWidget* libraryDock, QDockWidget* outputDock);
  void CreateFileMenu();
  QMenu* CreateEditMenu();
  void CreateViewAndDiagramMenus(QMenu* edit, QDockWidget* libraryDock, QDockWidget* outputDock);
  void CreateToolsMenu();
  void CreateHelpMenu();
  void CreateToolBars();
  void CreateStatusBar();
  QAction* AddCommand(QMenu* menu, int layerCommand, const QString& text, const QKeySequence& key = {});
  void RunCommand(int layerCommand);
  void UpdateCommandState(int layerCommand, QAction* action);
  // The commands whose shortcut the key is take the program's present state, so that the key
  // acts on what the user sees now and not on the last idle time update.
  void UpdateCommandsOfKey(QObject* receiver, const QKeyEvent* key);
  bool IsInWindow(QObject* receiver) const;
  // Shift+F10 as the menu key: the focus widget gets its keyboard context menu event; false for
  // other keys.
  bool OpenKeyboardMenu(QObject* watched, QKeyEvent* key);
  void ShowLibraryMenu(const QPoint& pos);
  // One library context command, its state, text and tip asked of the program.
  void AddLibraryCommand(QMenu* menu, int command, const QString& text, int node, const ElementList& elements);
  // The entries of a command item's menu.
  void AddItemMenu(QMenu* menu, const LayerMenu& entries, int node, const ElementList& elements,
                   int context = kContextLibraryWindow);
  void ShowFindingsMenu(const QPoint& globalPos);
  // The library rows the user has open and selected, by category and identity key, so that they
  // can be found again after the rows were made anew.
  struct LibraryViewState {
    QList<int> openCategories;
    QList<std::pair<int, QString>> openPackages;  // category, package key; outer packages first
    QStringList openRows;
    QList<std::pair<int, QString>> selectedPackages;
    QStringList selectedRows;
    QList<int> selectedCategories;
    int currentCategory = kNodeNone;
    QString currentKey;
    bool currentIsPackage = false;
  };
  LibraryViewState SaveLibraryViewState() const;
  void RestoreLibraryViewState(const LibraryViewState& state);
  LibraryViewState relisting_;
  // Runs a command from the tree; the elements created meanwhile are selected afterwards.
  bool RunFromLibrary(const std::function<bool()>& run);
  void SelectCreatedElements();
  // byKey: opened by Enter, the editor's focus shows as after Tab.
  void OpenLibraryRow(const QModelIndex& index, bool byKey = false);
  void FocusFrontEditor(bool byKey);
  void AddLibraryShortcuts();
  void LibraryDoubleClicked(const QModelIndex& index);
  // The library row of an element by its identity key: its own, else its entry row below its
  // library element, else that element's row; invalid when the library shows neither. Without
  // `fetch` only whether there is one (the category row; no rows are read).
  QModelIndex LibraryRowOfKey(const QString& key, bool fetch);
  ElementList SelectedElements(int* nodeValue) const;
  // Asks (perform false) or carries out (true) a drop of the selected entries at a position.
  bool LibraryDrop(const QPoint& pos, bool perform);
  void RestoreLayout();

  IPntAppNative* app_;
  ILibraryContent* content_;
  QString settingsFile_;
  QString version_;
  QString workspacePath_;
  VLibraryTreeModel* library_ = nullptr;
  QTreeView* libraryView_ = nullptr;
  VOutputWindow* output_ = nullptr;
  VEditorArea* editors_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* libraryMenu_ = nullptr;
  QLabel* statusText_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  ZoomHandler zoomHandler_;
  void ApplyZoomEntry(const QString& text);
  QTimer* updateTimer_ = nullptr;
  // An update of the command states is due once the input being handled is done.
  bool updateAfterInput_ = false;
  std::map<int, QAction*> commands_;
  // Submenus of commands: offered while one of their commands is.
  std::vector<QMenu*> commandMenus_;
  bool busy_ = false;
  bool broadcasting_ = false;
  bool recordCreated_ = false;
  QList<std::pair<QString, int>> created_;  // key and category node of the elements created
  std::unique_ptr<VToolbarManager> toolbarManager_;
  std::unique_ptr<VMenubarFeature> menuFeature_;
  QList<QToolBar*> toolBars_;
};

}  // namespace mr::intermediate
