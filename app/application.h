#pragma once
// The design program's application object: start-up from the command line (plain start, the
// jobs), the main window and its commands, opening files (the installation check, then the
// workspace document), the recent files and the exit processing with the result file.
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "app/command_line.h"
#include "app/installation_check.h"
#include "app/run_result.h"
#include "app/workspace.h"
#include "app/workspace_doc.h"
#include "platform/intermediate/layer_host.h"

class QWidget;
class VLibraryContent;
class VAppOutputSink;
class VFrameRefreshTimer;
namespace mr::intermediate {
class VIntermediateMainWindow;
class VOutputWindow;
}

// The program's editors live in a library above this one; the program's main target lends them
// to the application through this interface.
class IEditorHost {
 public:
  virtual ~IEditorHost() = default;
  virtual bool CanOpenEditor(mr::objsrv::IElement* element) = 0;
  // Opens the element's editor, or brings its open editor to the front.
  virtual bool OpenEditor(const mr::com::ComPtr<mr::objsrv::IElement>& element) = 0;
  // Closes every editor; false when one refused (the workspace then stays open).
  virtual bool CloseAllEditors() = 0;
  // Puts what every editor holds into the model (an edit being typed, its views' state) without
  // closing any; false when one refused (an entry it cannot take).
  virtual bool LeaveAllEditors() { return true; }
  // Closes the element's editor; false when it has none open or it refused.
  virtual bool CloseEditor(mr::objsrv::IElement* element) = 0;
  // Locks (or unlocks) every open editor while the main window is locked.
  virtual void LockEditors(bool locked) {}
  // The property sheet of an element (new elements come from the library's creation commands).
  virtual bool CanEditProperties(mr::objsrv::IElement* element, int nodeValue) { return false; }
  virtual bool EditProperties(const mr::com::ComPtr<mr::objsrv::IElement>& element, int nodeValue) { return false; }
  // A main-frame command of the general menus for the active editor (properties, delete,
  // copy, paste, object usage, parent properties); false when no editor takes it.
  virtual bool RunFrameCommand(int frameCommand) { return false; }
  // The library's dialogs about no single element (the package tree; an ECU project's external
  // files), by layer command.
  virtual bool CanRunLibraryDialog(int command, mr::objsrv::IElement* element) { return false; }
  virtual bool RunLibraryDialog(int command, const mr::com::ComPtr<mr::objsrv::IElement>& element) { return false; }
  virtual bool QueryFrameCommand(int frameCommand, bool* checked) { return false; }
  // The main menus' diagram commands (modes, zoom, grid, layout, new elements) for the diagram of
  // the editor in front: false when it shows none or its diagram does not take the command. The
  // query also gives the check mark, and the text of the zoom field (41023) when asked for it.
  virtual bool RunDiagramCommand(int frameCommand) { return false; }
  virtual bool QueryDiagramCommand(int frameCommand, bool* checked, QString* text) { return false; }
  // The editor of the editor kind (1, 3, 7, 11 of an ECU project, 8 of a component type, 10
  // without element): opened (or brought to the front) and closed. False for a kind the host has
  // no editor of.
  virtual bool OpenEditorOfKind(const mr::com::ComPtr<mr::objsrv::IElement>& element, int editorKind) {
    return element && OpenEditor(element);
  }
  virtual bool CloseEditorOfKind(mr::objsrv::IElement* element, int editorKind) {
    return element && CloseEditor(element);
  }
  // The first view whose class is one of viewClasses in each open editor of the kind for the
  // element (in every open editor of the kind when element is null), in opening order.
  virtual QList<QWidget*> EditorViews(mr::objsrv::IElement* element, int editorKind, const QStringList& viewClasses) {
    return {};
  }
};

// The shell's dialogs live in a library above the application; the program lends them. An unset
// one leaves its command disabled.
struct VShellDialogs {
  std::function<void(QWidget* parent)> workspaceSettings;
  std::function<void(QWidget* parent)> globalSettings;
  // The library versions behind the product information window's info button.
  std::function<void()> libraryVersions;
  // The target path and schema code of "Save As"; false when the user cancelled.
  std::function<bool(QWidget* parent, VWorkspace& workspace, QString* path, int* schemaCode)> saveAs;
  // The path and schema code of a new workspace; false when the user cancelled.
  std::function<bool(QWidget* parent, QString* path, int* schemaCode)> newWorkspace;
  // Moves the workspace's references from its legacy platform types to the AUTOSAR ones.
  std::function<void(mr::objsrv::IModel* model)> replaceLegacyTypes;
  // "Import AUTOSAR XML..." in import mode 0 (plain), 1 (system template files) or 2 (with the
  // import mode preset).
  std::function<void(QWidget* parent, int mode)> xmlImport;
};

// The editor kinds a request may name for an object of the model type (-1: no object): ECU
// projects 1, 3, 7 and 11, component types and ECU compositions 8 and 9, the editors without
// object 10, 12 and 13.
bool IsEditorKindAccepted(int modelType, int editorKind);

class VMerovanPNTApp : public mr::intermediate::IPntAppNative {
 public:
  VMerovanPNTApp();
  ~VMerovanPNTApp() override;
  static VMerovanPNTApp* Instance();
  // Shows the consistency messages as the profile's message filter switches say.
  static void ApplyCheckMessageFilter(mr::intermediate::VOutputWindow* output);

  // The program's first step, before its Qt application object: when the arguments open a
  // workspace in the window, the servers a read needs are registered and its files are read
  // while the application object, this object and the window are made (InitInstance takes the
  // read; the application made next registers nothing again).
  static void ReadAheadBeforeStart(const QStringList& args);
  // Start-up: true when the program goes on with its main window and event loop.
  bool InitInstance(const QStringList& args);
  // Exit processing: writes the result file when due; the process exit code.
  int ExitInstance();

  // Opens a workspace file (.mcf, or a .mpa that names one) after its installation check,
  // through the workspace document; the open workspace stays when the path is that of the open
  // workspace or the user keeps it. True when a workspace is open at the path afterwards.
  bool OpenDocumentFile(const QString& path, bool addToRecent = true);
  // Save and Save As of the workspace document.
  // The modified editor documents first, then the workspace (in place, or under a name asked for).
  bool SaveWorkspace(bool saveAs);
  // Every open editor document saves its changes into the model.
  void SaveEditorDocuments();
  // The start-up check of the user's settings against the installation time.
  void ValidateUserProfile();

  // Shows the object in its editor of the kind (within the limit of open editors); nothing
  // happens for a kind the object's type has no editor of.
  bool OpenObjectInEditor(mr::objsrv::IElement* element, int editorKind);
  // The same without the kind test, to show an element inside the editor of its owner.
  bool NavigateToObjectInEditor(mr::objsrv::IElement* element, int editorKind);
  // Closes the object's editor of the kind.
  bool CloseObjectEditor(mr::objsrv::IElement* element, int editorKind);

  // The splash (no owner, not about) and the about box (main window as owner).
  void ShowProductInfoWindow(bool aboutMode);
  void CloseProductInfoWindow();
  void OnAppAbout() { ShowProductInfoWindow(true); }

  // The recent file list, with the paths opened but not written yet.
  QStringList RecentFiles() override;
  void AddToRecentFileList(const QString& path);
  void RemoveFromRecentFileList(const QString& path);

  VWspDoc& WorkspaceDoc() { return *doc_; }
  VWorkspace& Workspace() { return doc_->Workspace(); }
  VRunResult& Result() { return result_; }
  bool JobMode() const { return jobMode_; }
  const QString& ResultFilePath() const { return resultFile_; }
  mr::intermediate::VIntermediateMainWindow* MainWindow() const { return mainWindow_.get(); }
  // The main window's refresh timer (null without a main window).
  VFrameRefreshTimer* RefreshTimer() const { return refreshTimer_; }
  const VMRCommandLineInfo& CommandLine() const { return commandLine_; }
  // Null: the program opens no editors.
  void SetEditorHost(IEditorHost* host) { editorHost_ = host; }
  IEditorHost* EditorHost() const { return editorHost_; }
  VShellDialogs& ShellDialogs() { return shellDialogs_; }

  // IPntAppNative
  bool IsCommandEnabled(int layerCommand, int nodeValue, int context, const mr::intermediate::ElementList& elements,
                        bool* checked, QString* text) override;
  bool ExecuteCommand(int layerCommand, int nodeValue, int context,
                      const mr::intermediate::ElementList& elements) override;
  bool ExecuteWorkspaceFileCommand(int layerCommand, const QString& path) override;
  QString CommandStatusTip(int layerCommand) override;
  QString CommandStatusTip(int layerCommand, int nodeValue, int context,
                           const mr::intermediate::ElementList& elements) override;
  bool CloseMainFrame() override;
  int AskSaveQuestion(const QString& workspacePath) override;
  // Before the menu's reload: true when nothing is unsaved or the user lets the changes go.
  bool AskDiscardBeforeReload();
  bool IsNavigationAvailable(int layerCommand) override;
  bool ExecuteNavigation(int layerCommand, const mr::intermediate::ElementList& elements) override;
  bool QueryDrop(int sourceKind, int sourceContext, const mr::intermediate::ElementList* sources, int targetKind,
                 int targetContext, const mr::intermediate::ElementList* targets) override;
  bool PerformDrop(int sourceKind, int sourceContext, const mr::intermediate::ElementList* sources, int targetKind,
                   int targetContext, const mr::intermediate::ElementList* targets) override;
  bool HandleNotificationRequest(int type, const mr::intermediate::ElementList* elements) override;
  mr::intermediate::LayerMenu ItemContextMenu(int nodeValue, int context,
                                              const mr::intermediate::ElementList& elements) override;
  bool ExecuteItemCommand(int frameCommand, int nodeValue, int context,
                          const mr::intermediate::ElementList& elements) override;

 private:
  // Runs a library request, reporting a COM error of the model as the commands do.
  bool Guarded(const std::function<bool()>& request);
  bool CreateMainWindow();
  void RunJob(VJob job);
  void RunJobBody(VJob job);
  // The update job's question whether to save and close now: asked in a box where a window
  // shows, answered yes (and said so) where no one sees one.
  bool SaveAfterUpdate();
  // The project merge job (m with f): the other project's ECU extracts imported into the self
  // workspace, which is saved; the log written to logPath (README, "The project merge job").
  void MergeProjects(const QString& self, const QString& other, const QString& functions, const QString& logPath);
  void RunPassThroughJob();
  void HandleJobError(VJob job, const mr::com::ComError& error);
  bool OpenForJob(const QString& path);
  // The files the job reads besides its workspaces (a project's ECU extracts, the cpp job's
  // values) and its other outputs: the result file never lands on one.
  QStringList JobFiles() const;
  // The installation check of a file before it opens; false when it does not open here (the
  // user cancelled, or it was handed over to the installation its project names).
  bool CheckInstallation(const QString& path, int mode);
  void WorkspaceChanged();
  HRESULT RunLong(const QString& caption, const std::function<HRESULT()>& work);
  // The same wait for work that runs already; the window paints and shows progress meanwhile.
  HRESULT WaitLong(const QString& caption, const QFuture<HRESULT>& running);

  VMRCommandLineInfo commandLine_;
  // Paths opened since the list was last written, in their order: an opening with the window up
  // writes its entry on the next turn of the event loop, since a settings write waits for the
  // disk and the user sees the workspace first. Written at the latest when the program ends.
  QStringList recentPending_;
  void StoreRecentPending();
  VRunResult result_;
  QString resultFile_;
  bool jobMode_ = false;
  bool silent_ = false;
  std::unique_ptr<VWspDoc> doc_;
  std::unique_ptr<VLibraryContent> content_;
  std::unique_ptr<VAppOutputSink> sink_;
  std::unique_ptr<mr::intermediate::VIntermediateMainWindow> mainWindow_;
  // Owned by the main window.
  VFrameRefreshTimer* refreshTimer_ = nullptr;
  IEditorHost* editorHost_ = nullptr;
  VShellDialogs shellDialogs_;
  VInstallationCheck installation_;
  // The objects on the session bus; they go first.
  std::unique_ptr<QObject> automation_;
};
