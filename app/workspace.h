#pragma once
// The one connection of the design program to the object server: open, save, save under
// another name (and schema), close and create workspaces, the save question on closing, the
// busy state, and one uniform way of reporting failures (output window, and a message box
// unless quiet).
//
// Opening loads the new workspace into a server of its own first; only when that succeeded is
// the previous workspace closed, so a failed open keeps what was open and says why (file, line
// and column for a file that does not read).
#include <QFuture>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

#include "app/workspace_options.h"
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "util/file_watcher.h"
#include "util/format.h"

class VAppOutputLog;
class VModelExternalFileSource;
class VWorkspace;
class VWorkspaceSinks;

class QThreadPool;

// The threads of workspace reads and other long work the program waits for with its window up.
// Never the global pool: the GUI thread hands the fills of large paints to that one and waits
// for them, so work queued there would hold up the window's paints.
QThreadPool* LongWorkPool();

// Schema codes of new workspaces and save-as: those of the releases a workspace can have
// (mr::imex::WorkspaceSchemas()); 0 keeps the schema.
int SchemaCodeOfName(const QString& schemaName);  // 0 for an unknown or refused name
bool IsRefusedSchemaName(const QString& schemaName);
// Why a save as under the schema name cannot run (a release no longer supported, or a name of no
// schema); empty when it can (a known name, or none to keep the workspace's schema).
QString SchemaNameRefusal(const QString& schemaName);

// The small object an open workspace owns, made anew at every successful open and bound to the
// workspace that made it. Nothing reads it yet; it marks the open that installed the server.
class VExceptionHandler {
 public:
  explicit VExceptionHandler(VWorkspace* workspace) : workspace_(workspace) {}
  virtual ~VExceptionHandler() = default;
  VWorkspace* Workspace() const { return workspace_; }

 private:
  VWorkspace* workspace_;  // not owned
};

class VWorkspace {
 public:
  VWorkspace();
  ~VWorkspace();
  VWorkspace(const VWorkspace&) = delete;
  VWorkspace& operator=(const VWorkspace&) = delete;

  // The program's workspace object (null before the application made it).
  static VWorkspace* Current();

  // Hooks the application sets.
  // The save question: 0 save, 1 discard, 2 cancel. Unset: the workspace cannot ask (closing
  // a modified workspace is refused unless the save-on-close mode is 0).
  std::function<int(const QString& path)> askSave;
  // After each save and close: the path, and whether it was saved in place.
  std::function<void(const QString& path, bool inPlace)> onSaved;
  // After the workspace changed (opened, closed, saved under another name).
  std::function<void()> onChanged;
  // Closes the editors of the workspace's elements before it closes; false keeps it open.
  std::function<bool()> closeEditors;
  // Puts what the editors hold into the model, closing none; false keeps the workspace open.
  std::function<bool()> leaveEditors;
  // Runs a long step (reading the files of a workspace), showing progress; unset runs it here.
  std::function<HRESULT(const QString& caption, const std::function<HRESULT()>& work)> runLong;
  // Waits for work already running elsewhere (the read ahead) as runLong waits for its own.
  std::function<HRESULT(const QString& caption, const QFuture<HRESULT>& running)> waitLong;
  // The busy state for the main window.
  std::function<void(bool)> onBusy;
  // The question for an ECU project whose external files changed: IDYES reloads them, IDNO
  // takes their new state without reloading, anything else asks again at the next check.
  // Unset: a message box.
  std::function<int(const QString& name, const VFileChangeList& changes)> askReload;

  // The question for a workspace file of an older format: IDYES converts it (deleting obsolete
  // files when *deleteObsolete is set on return); unset, nothing is converted.
  std::function<int(const QString& path, bool* deleteObsolete)> askConvert;

  bool quiet = false;      // no message boxes (job runs)
  bool askToSave = true;   // the close command of the main window may switch the question off
  // A save into an older release leaves out what that release cannot hold (each item in the
  // output window) instead of refusing the save.
  bool dropUnsupported = false;
  // The caller can ask for that on its command line (the a job); a refusal then says how.
  bool dropOnCommandLine = false;
  // Process-wide: 0 closes without the save question; other values ask.
  static int& SaveOnCloseMode();

  // 1 when open (or the user kept the open workspace), 0 when the open failed.
  int OpenWorkspaceFile(const QString& path);
  // Starts reading the files of a workspace on a worker thread while the program makes its
  // window: the next OpenWorkspaceFile of that file takes what was read (waiting for the rest),
  // with the server's lines written to the output as that open would have written them. Nothing
  // is read ahead for a workspace that needs a conversion (the open asks first) or while one is
  // open; a read that no open takes is waited for and dropped.
  void ReadAhead(const QString& path);
  // The same read started before any workspace object exists (the program's first step, before
  // its application object, whose making then overlaps the read): the next ReadAhead of that
  // file takes it, a ReadAhead of another file or the first workspace's end drops it.
  static void ReadAheadBeforeStart(const QString& path);
  // 1 when closed; 0 when the user cancelled or the save failed (the workspace stays open).
  int CloseWorkspace();
  // save: true saves a modified workspace without asking, false discards it.
  int CloseWorkspace(bool save);
  // In place (empty path) or under a new path; a schema code other than the workspace's
  // writes the files in that schema. Rethrow passes a COM error on instead of reporting it.
  int SaveWorkspaceAs(const QString& path, int schemaCode, bool rethrow);
  int SaveWorkspace() { return SaveWorkspaceAs({}, 0, false); }
  int ReloadWorkspace();
  // Writes the objects, with what they refer to, as a workspace of their own at mcfPath (its
  // AUTOSAR XML file "<name>.arxml" beside it, in this workspace's schema), never over a file of
  // this or another workspace. A failure is reported and answered false; nothing is written then.
  bool ExportToMcf(mr::objsrv::ICollection* objects, const QString& mcfPath);
  // Whether a workspace file of an older format may be converted on disk: an interactive run
  // asks (IDYES converts, with the dialog's "Delete obsolete files"); a quiet run never does (the
  // open reads it converted in memory instead).
  bool AcceptConversion(const QString& path, bool* deleteObsolete);
  // Creates a new workspace file of the schema (code 25..36) and nothing else; an existing
  // file is replaced, nothing beside it is deleted.
  static int CreateWorkspaceFile(const QString& path, int schemaCode);

  bool IsOpen() const { return open_; }
  bool IsBusy() const { return busy_; }
  bool IsModified() const;
  const QString& Path() const { return path_; }
  const QString& OpenTime() const { return openTime_; }
  mr::objsrv::IModel* Server() const { return server_.Get(); }
  // The handler of the last successful open (kept after a close until the next open).
  const VExceptionHandler* ExceptionHandler() const { return exceptionHandler_.get(); }
  VWorkspaceOptions& Options() { return options_; }
  void SetBusy(bool on);

  // The working folder of this computer in the workspace (the settings profile's value when the
  // workspace has none, or none is open); setting an empty path changes nothing.
  QString GetWorkingFolder();
  void SetWorkingFolder(const QString& path);

  // External files of the ECU projects. The watch state is 2 while checking is on, else 0;
  // a mask or saved state with bit 2 switches it.
  int SuspendFileWatch(int mask);
  void ResumeFileWatch(int savedState);
  void ResumeFileWatchAndCheck(int savedState);
  int GetFileWatchState() const;
  // Asks, ECU project by ECU project, whether their changed files are reloaded. Does nothing
  // while a check runs, without an open workspace, while busy and in quiet (job) runs.
  void CheckExternalFiles();
  bool ReloadExternalFiles(mr::objsrv::IElement* element, const VFileChangeList& changes);
  void AcceptExternalFileState(mr::objsrv::IElement* element);
  bool IsCheckingExternalFiles() const { return checking_; }
  // Adds the changes of one ECU project's observed files to the list (nothing while watching is
  // off or a check runs).
  void CheckEcuProjectFiles(mr::objsrv::IElement* ecuProject, VFileChangeList& changes);
  // Runs the check at once: true when a workspace is open (the watch state is kept), false
  // otherwise (checking is switched on).
  bool CheckExternalFilesNow(mr::com::ComPtr<mr::objsrv::IElement> element);
  // Loads the project-assistant file an ECU project refers to as the project of the project
  // assistant; false without reference or when it does not load.
  bool ResolveProjectAssistantFile(mr::com::ComPtr<mr::objsrv::IElement> element);
  // Whether changes of an element's external files are offered for reload: not for elements
  // that are read-only or locked (their files must not replace them).
  static bool IsReloadOffered(mr::objsrv::IElement* element);

  bool SetAccessState(int state);
  int GetAccessState() const;

  // Output window at level 1, then (unless quiet) an error box.
  void ReportText(const QString& text);
  void ReportMessage(int stringId, std::initializer_list<FormatArg> args = {});
  void ReportComError(const mr::com::ComError& error);
  // What the last failed open or save reported (empty after a success): automation callers and
  // jobs pass it on, so that they say why, not only that, a workspace did not open or save.
  const QString& LastFailure() const { return lastFailure_; }
  void ForgetLastFailure() { lastFailure_.clear(); }

 private:
  // The save question and the save of the open workspace; false when the close must not go on.
  bool SaveBeforeClose(bool ask, bool save);
  // Everything after the save decision: notifications, server closed and released.
  void Disconnect();
  HRESULT OpenInto(const mr::com::ComPtr<mr::objsrv::IModel>& server, const QString& path, int flags = 0);
  struct ReadAheadState;
  // The read of path on a worker thread; null when nothing is read ahead for it.
  static std::unique_ptr<ReadAheadState> StartReadAhead(const QString& path);
  // The read started before the first workspace object, until a workspace takes or drops it.
  static std::unique_ptr<ReadAheadState>& ReadBeforeStart();
  // The read ahead of path, waited for; its server's lines go to log from now on.
  HRESULT TakeReadAhead(std::unique_ptr<ReadAheadState> ahead, const mr::com::ComPtr<VAppOutputLog>& log,
                        mr::com::Cookie* cookie);
  void Install(mr::com::ComPtr<mr::objsrv::IModel> server, const QString& path);
  void ReportOpenError(HRESULT hr, const QString& description, const QString& path);

  VWorkspaceOptions options_;
  QString lastFailure_;
  mr::com::ComPtr<mr::objsrv::IModel> server_;
  mr::com::ComPtr<VAppOutputLog> log_;
  mr::com::Cookie logCookie_ = 0;
  std::unique_ptr<VWorkspaceSinks> sinks_;
  std::unique_ptr<VExceptionHandler> exceptionHandler_;
  bool open_ = false;
  bool busy_ = false;
  bool checking_ = false;
  int busyWatchState_ = 0;
  std::unique_ptr<VModelExternalFileSource> fileSource_;
  std::unique_ptr<VExternalFileWatcher> watcher_;
  QString path_;
  QString openTime_;
  std::unique_ptr<ReadAheadState> readAhead_;
};

// Write access for saving: the object server keeps the nesting, so a guard whose workspace was
// closed meanwhile has nothing to undo and leaves no count behind.
class VWspWriteAccess {
 public:
  VWspWriteAccess();
  ~VWspWriteAccess();
  VWspWriteAccess(const VWspWriteAccess&) = delete;
  VWspWriteAccess& operator=(const VWspWriteAccess&) = delete;
  void Acquire();
  void Release();
  bool Acquired() const { return static_cast<bool>(server_); }

 private:
  VWorkspaceOptions options_;
  mr::com::ComPtr<mr::objsrv::IModel> server_;
};

// "Unable to update ECU-Project <path> ... Workspace is not open." followed by what the open
// reported, and "The workspace could not be saved." followed by what the save reported.
QString WorkspaceNotOpenedText(const VWorkspace& workspace, const QString& path);
QString WorkspaceNotSavedText(const VWorkspace& workspace);

