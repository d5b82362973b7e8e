#include "app/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

#include "platform/com/name_in_message.h"
#include "platform/gui/unkept_settings.h"
#include "app/app_strings.h"
#include "app/automation_server.h"
#include "app/consistency_check.h"
#include "app/output_target.h"
#include "app/frame_lock.h"
#include "app/frame_refresh_timer.h"
#include "util/gui/shared_fonts_images.h"
#include "app/library_content.h"
#include "app/object_layer_services.h"
#include "app/project_assistant.h"
#include "app/workspace_doc.h"
#include "app/rte_tool_settings.h"
#include "app/ui_commands.h"
#include "core/object/library_items.h"
#include "core/bo/model_service_rules.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/manifest/manifest.h"
#include "platform/marquee/product_info_window.h"
#include "app/registration_files.h"
#include "core/gui/bo/element_icon_list.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/persistence.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/atomic_file.h"
#include "platform/xml/file_read.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/macro_expansion.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/output_window.h"
#include "util/settings.h"
#include "util/string_resources.h"
#include "util/version_texts.h"

using mr::com::ComError;
using namespace mr::intermediate;

namespace {

VMerovanPNTApp* g_app = nullptr;

// Set by a read started before the application object: the servers it reads with stay, since
// registering them again would replace what the running read uses.
bool g_serversRegistered = false;

// The object server and what it reads and writes workspaces with.
void RegisterServers() {
  mr::objsrv::InitObjectServer();
  InitModelServiceRules();
  RegisterPathOptions();
  mr::imex::InitImex();
}

// A run that opens the workspace of its command line in the window, whose files can be read
// while the program sets up.
bool OpensWorkspaceInWindow(const VMRCommandLineInfo& line) {
  return !line.help && !IsSilentRun(line) && SelectJob(line) == VJob::None && line.passThrough.isEmpty() &&
         line.shellCommand == VMRCommandLineInfo::FileOpen;
}
// The window starts (and later paints its progress) while files are read: a file parsed on the
// window's CPU would end the read late, so the parse leaves that CPU to it.
void LeaveACpuToTheWindow() { mr::imex::LeaveCpusToOtherWork(1); }

constexpr int kRecentFileCount = 16;
const char kRecentGroup[] = "Recent File List";

std::unique_ptr<QSettings> UserProfile() {
  auto s = OpenUserSettingsFile();
  s->beginGroup(SettingsProfileName());
  return s;
}

void Print(const QString& text) {
  const QByteArray b = text.toUtf8();
  std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
  std::fflush(stdout);
}

// The merge job's log, at the path the job is given: UTF-8 with byte-order mark, each line feed
// written as carriage return and line feed (also after the carriage returns the texts hold);
// texts without a line end run on into the next one. Its lines are kept until the job ends, and
// written then, atomically: after the save, so that it says "Saved workspace" only of a save that
// was made. It is no file of the workspace, so it is not part of the workspace's journaled save
// (whose interrupted journal the next open completes with the workspace's own files only). It
// never lands on a file the job reads, nor on a file of the workspace, whatever links the path
// passes through.
class VMergeLog {
 public:
  VMergeLog(QString path, const QString& self, const QString& other) : path_(std::move(path)), self_(self) {
    Protect(other);
  }
  VMergeLog& operator+=(const QString& text) {
    text_ += text;
    return *this;
  }
  void Protect(const QString& file) {
    if (!file.isEmpty()) files_ << file;
  }
  // The files the open workspace reads and will write, the ones an import added included.
  void Protect(const mr::objsrv::Model& model) {
    for (int i = 0; i < model.DocumentCount(); ++i) Protect(model.DocumentPath(i));
  }
  // Tried at once: a path that cannot take the log is said before the job reads anything.
  bool Probe(QString* why) const {
    if (path_.isEmpty()) return true;
    mr::xml::StagedFile probe;
    if (!Guard().Accepts(path_, why) || !mr::xml::StageFile(path_, "", 0, &probe, why)) return false;
    mr::xml::DiscardStaged(probe);
    return true;
  }
  // Writes the log once; false, with the reason, when it cannot be written.
  bool Finish(QString* why) {
    if (path_.isEmpty() || written_) return true;
    written_ = true;
    QString refused;
    if (Guard().Write(path_, Bytes(text_), &refused)) return true;
    if (why) *why = u"The merge log "_qs + path_ + u" was not written: "_qs + refused;
    return false;
  }

 private:
  static QByteArray Bytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace("\n", "\r\n");
    bytes.prepend("\xEF\xBB\xBF");
    return bytes;
  }
  mr::imex::OutputGuard Guard() const {
    mr::imex::OutputGuard guard;
    guard.ProtectWorkspace(self_);
    if (!self_.isEmpty()) guard.ProtectFile(self_);
    for (const QString& f : files_) guard.ProtectFile(f);
    return guard;
  }
  QString path_, self_, text_;
  QStringList files_;
  bool written_ = false;
};

QString JobWord(VJob job) {
  switch (job) {
    case VJob::Merge: return QStringLiteral("m with f");
    case VJob::MergeHandOver: return QStringLiteral("m");
    case VJob::Cm: return QStringLiteral("cm");
    case VJob::Hm: return QStringLiteral("hm");
    case VJob::Evs: return QStringLiteral("evs");
    case VJob::Register: return QStringLiteral("Register");
    case VJob::Unregister: return QStringLiteral("Unregister");
    default: return {};
  }
}

}  // namespace

// Output lines of the whole program: into the main window's output window (from any thread),
// into the open job log, and to standard output when "Console Output" is set or no window shows.
// The consistency messages as the check results item drives them.
class VAppCheckResultsPane : public VICheckResultsPane {
 public:
  mr::intermediate::VOutputWindow* output = nullptr;
  void ToggleDetails() override {
    if (output) output->ToggleDetails();
  }
};

class VAppOutputSink : public VIOutputWindowSink {
 public:
  VIntermediateMainWindow* window = nullptr;
  bool console = false;
  // Each call is a line of the window, whether its text ends with a line end or not (the object
  // server's lines do not): the console and the job log get it as a line too.
  static QString AsLine(const QString& text) { return text.endsWith(u'\n') ? text : text + u'\n'; }
  void WriteLine(int level, const QString& text, int viewCategory, int messageCategory) override {
    if (window) window->WriteOutputWindowLine(text, messageCategory, viewCategory, level);
    if (console) Print(AsLine(text));
    GetProjectAssistant().OnOutputLine(AsLine(text));
  }
  void WriteFinding(int level, const QString& text, int messageCategory, const QString& elementKey,
                    const QString& elementPath, int group, const QString& compactKey) override {
    if (window) window->Output()->AddFinding(text, messageCategory, elementKey, elementPath, group, compactKey);
    if (console) Print(AsLine(text));
    GetProjectAssistant().OnOutputLine(AsLine(text));
  }
  void BeginFindings() override {
    if (!window) return;
    // The filter's switches as they are when the check starts.
    VMerovanPNTApp::ApplyCheckMessageFilter(window->Output());
    window->Output()->BeginFindingsRun();
  }
  void ShowView(int viewCategory) override {
    if (window) window->ActivatePane(viewCategory);
  }
  QString ViewText(int viewCategory) override { return window ? window->Output()->ViewText(viewCategory) : QString(); }
  void ClearView(int viewCategory) override {
    if (window) window->Output()->ClearView(viewCategory);
  }
};

VMerovanPNTApp::VMerovanPNTApp()
    : doc_(std::make_unique<VWspDoc>()),
      content_(std::make_unique<VLibraryContent>()),
      sink_(std::make_unique<VAppOutputSink>()) {
  g_app = this;
  InstallObjectLayerServices();
  if (!std::exchange(g_serversRegistered, false)) RegisterServers();
  SetOutputWindowSink(sink_.get());
  // What the windows keep for the user and could not write goes to the output window too, once
  // in this run.
  SetUnkeptSettingsSink([](const QString& text) { WriteOutputMessage(1, text); });
  ForgetSaidUnkeptSettings();
  Workspace().askSave = [this](const QString& path) { return AskSaveQuestion(path); };
  // A save that takes from another workspace an element it refers to asks the user, once per
  // save; a job, with no one to ask, refuses it.
  mr::imex::SetSharedRemovalQuestion([this](const QString& removals) {
    using mr::imex::SharedRemovalAnswer;
    if (jobMode_ || !mainWindow_) return SharedRemovalAnswer::kNotAsked;
    return AppMessageBox(FormatText(LoadResourceString(kIdsSharedRemovalQuestion), {Workspace().Path(), removals}),
                         MB_YESNO | MB_ICONEXCLAMATION) == IDYES
               ? SharedRemovalAnswer::kSave
               : SharedRemovalAnswer::kKeep;
  });
  Workspace().onSaved = [this](const QString& path, bool inPlace) { result_.OnWorkspaceSaved(path, inPlace); };
  Workspace().onChanged = [this] { WorkspaceChanged(); };
  Workspace().closeEditors = [this] { return !editorHost_ || editorHost_->CloseAllEditors(); };
  Workspace().leaveEditors = [this] { return !editorHost_ || editorHost_->LeaveAllEditors(); };
  Workspace().onBusy = [this](bool busy) {
    if (mainWindow_) mainWindow_->SetBusy(busy || IsUILocked());
  };
  // Command lines of the generator expand the global output path of its settings.
  MacroEnvironment macros = GetMacroEnvironment();
  macros.globalOutputPath = [] { return GetRteGeneratorToolSettings().globalOutputPath; };
  macros.loadProjectAssistant = ReadProjectAssistantFolders;
  SetMacroEnvironment(std::move(macros));
  // The checks follow the open workspace's options (reset to the defaults while none is open).
  SetCheckOptionFlags([this](const QString& key) { return Workspace().Options().Flag(key); });
  // Check Workspace and Check Selection show their messages; a long check shows its progress.
  SetModelServiceCheckRunner([this](mr::objsrv::ICollection* objects, bool) {
    VConsistencyCheckProgress progress;
    if (mainWindow_) {
      auto* window = mainWindow_.get();
      progress.begin = [window](int total) { window->BeginProgress(QStringLiteral("Checking..."), total); };
      progress.step = [window](int done) { window->SetProgress(done); };
      progress.end = [window] { window->EndProgress(); };
    }
    return RunConsistencyCheckToOutput(objects, progress);
  });
  SetModelServiceCheck2Runner([](mr::objsrv::ICollection* objects, bool flag) {
    return RunSelectionCheckToOutput(objects, flag);
  });
  // The editor requests of the lower layers (parent properties, command items) come here.
  SetOpenObjectInEditorHandler([this](mr::objsrv::IElement* element, int kind) {
    return OpenObjectInEditor(element, kind);
  });
  // "Export to MCF" asks where the new workspace goes; cancelled, nothing is written.
  SetExportToMcfHandler([this](mr::objsrv::ICollection* objects) {
    const QString target = AskWorkspaceFile(QStringLiteral("Export to MCF"), {});
    return !target.isEmpty() && Workspace().ExportToMcf(objects, target);
  });
  // Options the commands change stay changed when the options object is stored next.
  SetWorkspaceOptionHandler([this](const QString& section, const QString& key, const QString& value) {
    if (!Workspace().IsOpen()) return;
    for (const WorkspaceOptionKey& k : WorkspaceOptionKeys())
      if (*k.section == section && *k.key == key) Workspace().Options().SetText(key, value);
  });
}

VMerovanPNTApp::~VMerovanPNTApp() {
  StoreRecentPending();
  SetCheckResultsItemFactory({});
  SetOpenObjectInEditorHandler({});
  SetExportToMcfHandler({});
  SetWorkspaceOptionHandler({});
  SetModelServiceCheckRunner({});
  SetModelServiceCheck2Runner({});
  SetCheckOptionFlags({});
  CloseProductInfoWindow();
  doc_->OnCloseDocument();
  if (GetOutputWindowSink() == sink_.get()) SetOutputWindowSink(nullptr);
  SetUnkeptSettingsSink({});
  sink_->window = nullptr;
  refreshTimer_ = nullptr;
  mainWindow_.reset();
  if (g_app == this) g_app = nullptr;
}

VMerovanPNTApp* VMerovanPNTApp::Instance() { return g_app; }

bool VMerovanPNTApp::CreateMainWindow() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  InitElementIcons();
  mainWindow_ = std::make_unique<VIntermediateMainWindow>(this, content_.get(), UserProfile()->fileName());
  mainWindow_->setWindowIcon(QIcon(u":/app/merovanpnt.svg"_qs));
  const VDisplayScale& scale = GetDisplayScale();
  mainWindow_->SetBarLook(scale.wholeX, scale.wholeY, GetSharedFonts().segoeUi);
  sink_->window = mainWindow_.get();
  refreshTimer_ = new VFrameRefreshTimer(mainWindow_.get(), [this] { Workspace().CheckExternalFiles(); });
  // The consistency messages' own menu acts on the finding of the item it opened on.
  SetCheckResultsItemFactory([this]() -> VSmartPtr<VCommandItem> {
    if (!mainWindow_) return nullptr;
    static VAppCheckResultsPane pane;
    pane.output = mainWindow_->Output();
    const mr::intermediate::OutputFinding current = pane.output->CurrentFinding();
    std::optional<VCheckFinding> finding;
    if (!current.elementKey.isEmpty()) finding = VCheckFinding{current.elementKey, current.message};
    // The filter sheet's switches re-filter the list when they are stored.
    mr::intermediate::VOutputWindow* output = pane.output;
    return VSmartPtr<VCommandItem>(
        new VCommandItemCheckInfo([output] { ApplyCheckMessageFilter(output); }, &pane, std::move(finding)));
  });
  Workspace().runLong = [this](const QString& caption, const std::function<HRESULT()>& work) {
    return RunLong(caption, work);
  };
  Workspace().waitLong = [this](const QString& caption, const QFuture<HRESULT>& running) {
    return WaitLong(caption, running);
  };
  return true;
}

void VMerovanPNTApp::ApplyCheckMessageFilter(mr::intermediate::VOutputWindow* output) {
  if (!output) return;
  const VCheckMessageFilterFlags flags = ReadCheckMessageFilterFlags();
  output->SetFindingsFilter({flags.compactValidity, flags.compactStructural, flags.latestOnly});
}

HRESULT VMerovanPNTApp::RunLong(const QString& caption, const std::function<HRESULT()>& work) {
  if (!mainWindow_ || !mainWindow_->isVisible()) return work();
  // The files are read on a worker thread while the window paints and shows progress; the
  // new server is the worker's alone until the read ends.
  return WaitLong(caption, QtConcurrent::run(LongWorkPool(), work));
}

HRESULT VMerovanPNTApp::WaitLong(const QString& caption, const QFuture<HRESULT>& running) {
  if (!mainWindow_ || !mainWindow_->isVisible()) return running.result();
  mainWindow_->BeginProgress(caption);
  mainWindow_->SetBusy(true);
  QFutureWatcher<HRESULT> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<HRESULT>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(running);
  if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  const HRESULT hr = watcher.result();
  mainWindow_->SetBusy(IsUILocked());
  mainWindow_->EndProgress();
  return hr;
}

void VMerovanPNTApp::ReadAheadBeforeStart(const QStringList& args) {
  VMRCommandLineInfo line;
  line.Parse(args);
  if (g_app || !OpensWorkspaceInWindow(line)) return;
  RegisterServers();
  g_serversRegistered = true;
  LeaveACpuToTheWindow();
  VWorkspace::ReadAheadBeforeStart(line.fileName);
}

bool VMerovanPNTApp::InitInstance(const QStringList& args) {
  result_ = VRunResult();
  commandLine_ = VMRCommandLineInfo();
  commandLine_.Parse(args);
  if (commandLine_.help) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      AppMessageBox(UsageText(), MB_OK | MB_ICONINFORMATION);
    else
      Print(UsageText());
    return false;
  }
  const VJob job = SelectJob(commandLine_);
  // A run without a window (a job this program refuses, where no one would see the window) says
  // what it says on the console.
  silent_ = IsSilentRun(commandLine_) || !qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!silent_) LeaveACpuToTheWindow();
  // The workspace to open is read while the program sets up and makes its window.
  if (OpensWorkspaceInWindow(commandLine_)) Workspace().ReadAhead(commandLine_.fileName);
  result_.writeResult = WantsResult(commandLine_);
  if (result_.writeResult) resultFile_ = commandLine_.lValue;
  sink_->console = silent_ || ReadRegistryValueMachineThenUser(QStringLiteral("Settings"), QStringLiteral("Console Output"), 0) != 0;

  if (job == VJob::Register || job == VJob::Unregister) {
    // The bus service files, desktop entry and mime types of the user.
    QString error;
    const bool done = job == VJob::Register ? WriteRegistrationFiles(QCoreApplication::applicationFilePath(), &error)
                                            : RemoveRegistrationFiles(&error);
    result_.runCode = done ? 0 : E_FAIL;
    if (!done) {
      Print(error);
      result_.writeResult = true;
    }
    return false;
  }
  RefreshRegistrationFiles(QCoreApplication::applicationFilePath());
  if (!silent_) {
    ShowProductInfoWindow(false);
    if (!CreateMainWindow()) {
      CloseProductInfoWindow();
      return false;
    }
    mainWindow_->SetVersionText(GetFileVersionText({}));
    mainWindow_->ShowWindow(1);
    CloseProductInfoWindow();
    // Scripts reach the window's program over the session bus; without one it runs on alone.
    automation_ = StartAutomation(*this, false);
  } else if (commandLine_.runEmbedded) {
    // A run for automation clients: the window stays hidden until a client opens a workspace.
    if (CreateMainWindow()) mainWindow_->SetVersionText(GetFileVersionText({}));
    automation_ = StartAutomation(*this, true);
  }
  if (!silent_ || commandLine_.runEmbedded)
    WriteOutputMessageId(1, kIdsProgramStarted, {GetFileVersionText({})});
  ValidateUserProfile();
  jobMode_ = silent_;
  Workspace().quiet = silent_;

  if (!commandLine_.passThrough.isEmpty()) {
    RunPassThroughJob();
    return false;
  }
  result_.runCode = 0;
  if (job == VJob::None) {
    if (commandLine_.shellCommand == VMRCommandLineInfo::FileOpen) {
      // A file that belongs to another installation ends this run here (cancelled or handed over).
      if (!CheckInstallation(commandLine_.fileName, 0)) {
        if (mainWindow_) mainWindow_->close();
        return false;
      }
      OpenDocumentFile(commandLine_.fileName, true);
    }
    return !silent_ || (commandLine_.runEmbedded && automation_);
  }
  RunJob(job);
  // A job this program does not carry out ends the run, with or without a window.
  if (result_.runCode == kRunJobNotAvailable) return false;
  return !silent_ && mainWindow_ && mainWindow_->isVisible();
}

int VMerovanPNTApp::ExitInstance() {
  try {
    StoreRecentPending();
    // A run for automation leaves the user's window layout as it was.
    if (mainWindow_ && !commandLine_.runEmbedded) mainWindow_->SaveLayout();
    if (result_.writeResult && result_.runCode != 0) {
      // Never over a file of the workspaces the run touched; a result file that is not written
      // is said so, since whoever reads it would find none or an old one.
      QString why;
      if (!resultFile_.isEmpty() && !WriteResultFile(resultFile_, result_,
                           {commandLine_.fileName, commandLine_.sourceWorkspace, commandLine_.targetPath,
                            result_.jobWorkspacePath, Workspace().Path()},
                           &why, JobFiles()))
        Print(QStringLiteral("The result file %1 was not written: %2\n").arg(mr::com::NameInMessage(resultFile_), why));
      return ExitCodeOf(result_.runCode);
    }
    return 0;
  } catch (...) {
    return 255;
  }
}

void VMerovanPNTApp::RunJob(VJob job) {
  VProjectAssistantWrapper& project = GetProjectAssistant();
  try {
    RunJobBody(job);
    // The job's log is part of its result: one that cannot be written fails the job.
    if (!project.CloseLog()) throw ComError(MR_E_FILE_WRITE, project.LogError());
  } catch (const ComError& e) {
    HandleJobError(job, e);
  }
  // A failed job whose log could not take the error says so where it can be read.
  if (!project.CloseLog() && !result_.errorDescription.contains(project.LogError())) Print(project.LogError());
  if (silent_ && mainWindow_) mainWindow_->close();
}

QStringList VMerovanPNTApp::JobFiles() const {
  QStringList files = GetProjectAssistant().InputFiles();
  files << commandLine_.jobValue1 << commandLine_.jobValue2;
  // The cpp job: its project file, the settings file (the third value, where it names one) and
  // its list of mappings (the sixth).
  const QStringList& v = commandLine_.passThrough;
  for (int i : {0, 2, 5})
    if (i < v.size() && !v[i].isEmpty() && (i != 2 || mr::imex::StatPath(v[i]) != mr::imex::PathKind::Missing))
      files << v[i];
  files.removeAll(QString());
  return files;
}

bool VMerovanPNTApp::OpenForJob(const QString& path) {
  OpenDocumentFile(path, false);
  return Workspace().IsOpen();
}

void VMerovanPNTApp::RunJobBody(VJob job) {
  VProjectAssistantWrapper& project = GetProjectAssistant();
  const QString jobFile = QFileInfo(commandLine_.fileName).absoluteFilePath();
  switch (job) {
    case VJob::Update:
    case VJob::SilentUpdate: {
      project.LoadProjectFile(jobFile);
      project.OpenLog(QStringLiteral("PntUpdateWsp.log"));
      result_.runCode = kRunUpdateNotSaved;
      if (job == VJob::SilentUpdate) {
        jobMode_ = true;
        Workspace().quiet = true;
      }
      if (!OpenForJob(jobFile)) throw ComError(kRunFailedStart, WorkspaceNotOpenedText(Workspace(), jobFile));
      result_.jobWorkspacePath = Workspace().Path();
      // A run without a window to ask in (or without anyone to answer, a run for automation)
      // updates as the silent update does: the import shows no dialog, and the job saves.
      project.UpdateProject(Workspace(), job == VJob::SilentUpdate || silent_);
      if (job == VJob::SilentUpdate || SaveAfterUpdate()) {
        // A save that fails ends the job with its cause, whatever an earlier save reported.
        if (!doc_->DoSave(doc_->GetPathName())) {
          result_.runCode = kRunUpdateNotSaved;
          throw ComError(kRunUpdateNotSaved, WorkspaceNotSavedText(Workspace()));
        }
        project.NoteSaved(Workspace().Path());
        doc_->SaveModified();
        if (mainWindow_) QTimer::singleShot(0, mainWindow_.get(), &QWidget::close);
      }
      return;
    }
    case VJob::NewWorkspace:
      project.NewWorkspace(jobFile, Workspace());
      return;
    case VJob::SaveAs: {
      const QString source = commandLine_.sourceWorkspace;
      // Too few values leave the workspace to save empty: say what the job needs, not that "<>"
      // did not open.
      if (source.isEmpty()) throw ComError(kRunFailedStart, LoadResourceString(kIdsSaveAsArguments));
      if (!OpenForJob(source))
        throw ComError(kRunFailedStart, WorkspaceNotOpenedText(Workspace(), QFileInfo(source).absoluteFilePath()));
      if (const QString refused = SchemaNameRefusal(commandLine_.schemaName); !refused.isEmpty())
        throw ComError(E_INVALIDARG, refused);
      if (!commandLine_.targetPath.isEmpty())
        if (const QString refused = RefusedJobTarget(commandLine_.targetPath, Workspace().Path()); !refused.isEmpty())
          throw ComError(E_INVALIDARG, refused);
      Workspace().dropUnsupported = commandLine_.dropUnsupported;
      Workspace().dropOnCommandLine = true;
      Workspace().SaveWorkspaceAs(commandLine_.targetPath, SchemaCodeOfName(commandLine_.schemaName), true);
      doc_->SaveModified();
      return;
    }
    case VJob::Merge:
      MergeProjects(commandLine_.jobValue1.isEmpty() ? QString() : QFileInfo(commandLine_.jobValue1).absoluteFilePath(),
                    commandLine_.jobValue2.isEmpty() ? QString() : QFileInfo(commandLine_.jobValue2).absoluteFilePath(),
                    commandLine_.fValue, commandLine_.lValue);
      return;
    default: {
      // Jobs that another program of the tool family carries out: the run says so and fails.
      const QString text = FormatText(LoadResourceString(kIdsJobNotAvailable), {JobWord(job)});
      result_.writeResult = true;
      resultFile_ = commandLine_.lValue;
      throw ComError(kRunJobNotAvailable, text);
    }
  }
}

bool VMerovanPNTApp::SaveAfterUpdate() {
  const QString question = LoadResourceString(kIdsUpdateSaveQuestion);
  if (!silent_) return AppMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
  // A run without a window has no one to answer: it saves and closes, as the silent update does,
  // and says so on the console and in the job's log.
  WriteOutputMessage(1, question + u"\nYes: no one sees a window to answer in, so the update is saved and the job ends, as with -s.\n"_qs);
  return true;
}

void VMerovanPNTApp::MergeProjects(const QString& self, const QString& other, const QString& functions,
                                   const QString& logPath) {
  VMergeLog log(logPath, self, other);
  // The log is part of the job's result: one that cannot be written (a device, a file the job
  // reads or that a workspace lists, a folder that is not there) fails the job before it reads
  // anything.
  if (QString why; !log.Probe(&why)) throw ComError(MR_E_FILE_WRITE, u"Cannot open log-file: "_qs + mr::com::NameInMessage(logPath) + u": "_qs + why);
  log += QStringLiteral("Start project merge function\r\n");
  log += QStringLiteral("Self: %1\r\n").arg(mr::com::NameInMessage(self));
  log += QStringLiteral("Other: %1\r\n").arg(mr::com::NameInMessage(other));
  log += QStringLiteral("Functions: %1").arg(functions);
  log += QStringLiteral("Loading self workspace");
  const QString finished = QStringLiteral("Finished project merge function");
  // A merge is whole or nothing: any failure closes the workspace as it is on disk (the job's
  // error handling), and the log says why; only a save that failed after its journal leaves the
  // rest of the save to the next open.
  bool saving = false;
  try {
    if (self.isEmpty() || !OpenForJob(self)) throw ComError(kRunFailedStart, WorkspaceNotOpenedText(Workspace(), self));
    result_.jobWorkspacePath = Workspace().Path();
    if (auto* model = dynamic_cast<mr::objsrv::Model*>(Workspace().Server())) log.Protect(*model);
    log += QStringLiteral("Parsing other Project");
    VProjectAssistantWrapper& project = GetProjectAssistant();
    // A project file that does not read fails as it fails the other jobs; only one that reads
    // and names no workspace ends the merge quietly.
    project.SetProjectFile(other);
    const VApplProjectAssistantFileReader& otherProject = project.Project();
    for (const QString& f : QStringList{otherProject.workspaceFile, otherProject.multiEcuFile} + otherProject.ecuExtractFiles)
      log.Protect(f);
    // Nor over a file of the other project.
    if (QString why; !log.Probe(&why)) throw ComError(MR_E_FILE_WRITE, u"Cannot open log-file: "_qs + mr::com::NameInMessage(logPath) + u": "_qs + why);
    if (otherProject.workspaceFile.isEmpty()) {
      WriteOutputMessageId(1, kIdsNoWorkspaceInProject, {mr::com::NameInMessage(other)});
      Workspace().CloseWorkspace(false);
      if (QString why; !log.Finish(&why)) throw ComError(MR_E_FILE_WRITE, why);
      return;
    }
    if (!otherProject.workspaceFile.endsWith(QStringLiteral(".mcf"), Qt::CaseInsensitive)) {
      log += QStringLiteral("Abort loading other. MPA must reference a mcf workspace.");
      Workspace().CloseWorkspace(false);
      if (QString why; !log.Finish(&why)) throw ComError(MR_E_FILE_WRITE, why);
      return;
    }
    log += QStringLiteral("Merging files");
    project.MergeProjectFiles(Workspace());
    if (auto* model = dynamic_cast<mr::objsrv::Model*>(Workspace().Server())) log.Protect(*model);
    saving = true;
    try {
      if (!Workspace().SaveWorkspaceAs({}, 0, true)) throw ComError(kRunUpdateNotSaved, QStringLiteral("the workspace is not open"));
    } catch (const ComError& e) {
      const QString why = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
      throw ComError(kRunUpdateNotSaved, u"The workspace could not be saved: "_qs + why);
    }
    saving = false;
    log += QStringLiteral("Saved workspace") + QStringLiteral("Close workspace") + finished;
    doc_->SaveModified();
    Workspace().CloseWorkspace(false);
  } catch (const ComError& e) {
    const QString why = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
    const QString line = FormatText(LoadResourceString(kIdsErrorWithCode), {why, std::uint32_t(e.Error())});
    // A failed save says itself what it left (nothing, or a save the next open completes).
    log += (saving ? QStringLiteral("\n") : QStringLiteral("\nThe merge failed, nothing was saved: ")) + line + finished;
    // The job's error is the one to report; a log that cannot take it is said beside it.
    if (QString logWhy; !log.Finish(&logWhy)) Print(logWhy + u'\n');
    throw;
  }
  // The merge is saved: a log that cannot be written now fails the job, and says that the
  // workspace holds the merge.
  if (QString why; !log.Finish(&why)) throw ComError(MR_E_FILE_WRITE, u"The workspace was saved with the merge. "_qs + why);
}

void VMerovanPNTApp::HandleJobError(VJob job, const ComError& error) {
  QString text = error.Description();
  if (text.isEmpty()) text = error.ErrorMessage();
  const QString shown = text.isEmpty()
                            ? FormatText(LoadResourceString(kIdsUnspecifiedError), {std::uint32_t(error.Error())})
                            : FormatText(LoadResourceString(kIdsErrorWithCode), {text, std::uint32_t(error.Error())});
  GetProjectAssistant().OnOutputLine(shown);
  if (silent_) Print(shown);
  else AppMessageBox(shown, MB_OK | MB_ICONERROR);
  if (job != VJob::Update && Workspace().IsOpen()) Workspace().CloseWorkspace(false);
  result_.SetError(error.Error(), error.ErrorMessage(), error.Description());
  // A job that failed never ends as if it had succeeded, the ones without a result file too.
  result_.writeResult = true;
}

void VMerovanPNTApp::RunPassThroughJob() {
  if (commandLine_.passThrough.size() != 6) {
    result_.runCode = kRunPassThroughCount;
    return;
  }
  jobMode_ = true;
  Workspace().quiet = true;
  try {
    if (!OpenForJob(commandLine_.passThrough[0])) {
      result_.runCode = kRunPassThroughNoWorkspace;
      return;
    }
    mr::com::ComPtr<mr::objsrv::IElementAccess> access;
    GetModelServiceElementAccess(&access);
    mr::com::ComPtr<mr::objsrv::IElementAccessUpdate> update =
        access ? access.As<mr::objsrv::IElementAccessUpdate>() : mr::com::ComPtr<mr::objsrv::IElementAccessUpdate>();
    if (!update) {
      result_.SetError(E_POINTER, ComError(E_POINTER).ErrorMessage(),
                       QStringLiteral("The model service offers no element access update."));
    } else {
      // The third value names a file whose content is the text, or is the text itself. A name
      // of something that is there but no small regular file (a pipe, a device, a folder) is
      // refused, never read for ever nor taken as the text.
      const QStringList& v = commandLine_.passThrough;
      QString text = v[2];
      if (!v[2].isEmpty() && mr::imex::StatPath(v[2]) != mr::imex::PathKind::Missing) {
        QByteArray bytes;
        QString why;
        if (!mr::xml::ReadRegularFile(v[2], mr::xml::kMaxSmallFileSize, &bytes, &why))
          throw ComError(E_INVALIDARG, mr::xml::InputRefusal(v[2], why));
        text = QString::fromUtf8(bytes);
      }
      // The list of mappings is an output of the job like its result file: refused before anything
      // changes, and written once the workspace holds what it lists.
      const QString& list = v[5];
      QStringList inputs = JobFiles();
      inputs.removeAll(list);
      QString why;
      if (!list.isEmpty() && !WorkspaceOutputGuard(Workspace().Path(), inputs).Accepts(list, &why))
        throw ComError(MR_E_FILE_WRITE, why + u" Nothing was changed."_qs);
      QByteArray listText;
      mr::com::ClearErrorInfo();
      mr::com::ThrowIfFailed(
          update->RunUpdate(Workspace().Server(), v[1], text, ToVariantBool(v[3] == u"1"), v[4], list, &listText));
      if (!Workspace().SaveWorkspace()) throw ComError(kRunUpdateNotSaved, WorkspaceNotSavedText(Workspace()));
      result_.runCode = 0;
      if (!list.isEmpty())
        if (const QString failed = WriteAfterSave(list, listText, Workspace().Path(), inputs); !failed.isEmpty())
          throw ComError(MR_E_FILE_WRITE, failed);
    }
  } catch (const ComError& e) {
    result_.SetError(e.Error(), e.ErrorMessage(), e.Description());
    // Said on the console as well, as every job says its failure: a run without -l has no
    // result file to hold it.
    const QString why = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
    Print(FormatText(LoadResourceString(kIdsErrorWithCode), {why, std::uint32_t(e.Error())}));
  }
  if (Workspace().IsOpen()) Workspace().CloseWorkspace(false);
}

bool VMerovanPNTApp::CheckInstallation(const QString& path, int mode) {
  QString target;
  VInstallationChoice choice = VInstallationChoice::OpenHere;
  VMRCommandLineInfo info = commandLine_;
  info.fileName = path;
  try {
    choice = installation_.Select(info, path, mode, &target);
  } catch (const ComError& e) {
    // A project-assistant file that does not read: said, and the file does not open.
    installation_.done = false;
    Workspace().ReportComError(e);
    return false;
  }
  if (choice == VInstallationChoice::OpenHere) return true;
  installation_.done = false;
  if (choice == VInstallationChoice::HandOver) {
    const QStringList args = mode == 0 ? BuildHandOverArguments(commandLine_.arguments, path) : QStringList{path};
    QProcess::startDetached(target, args, QFileInfo(GetOwnProgramPath()).absolutePath());
  }
  return false;
}

bool VMerovanPNTApp::OpenDocumentFile(const QString& requested, bool addToRecent) {
  if (requested.isEmpty()) return false;
  const QString path = QFileInfo(requested).absoluteFilePath();
  if (!jobMode_ && !installation_.done && !CheckInstallation(path, 1)) return false;
  return doc_->OpenDocumentFile(path, addToRecent);
}

namespace {
QStringList StoredRecentFiles() {
  auto s = UserProfile();
  s->beginGroup(QLatin1String(kRecentGroup));
  QStringList out;
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString f = s->value(QStringLiteral("File%1").arg(i)).toString();
    if (!f.isEmpty()) out.append(f);
  }
  return out;
}

void StoreRecent(const QStringList& files) {
  // A list that cannot be written (the settings folder cannot be written, a full disk) is said,
  // once a run: the program goes on with the list it holds.
  QString why;
  if (!WriteProfileList(QLatin1String(kRecentGroup), QStringLiteral("File%1"), kRecentFileCount, files, &why))
    SayUnkeptSettings(QStringLiteral("The recent file list"), UserSettingsFile(), why);
}
}  // namespace

QStringList VMerovanPNTApp::RecentFiles() {
  QStringList files = StoredRecentFiles();
  for (const QString& path : recentPending_) {
    files.removeAll(path);
    files.prepend(path);
  }
  return files.mid(0, kRecentFileCount);
}

void VMerovanPNTApp::StoreRecentPending() {
  if (recentPending_.isEmpty()) return;
  const QStringList files = RecentFiles();
  recentPending_.clear();
  StoreRecent(files);
}

void VMerovanPNTApp::AddToRecentFileList(const QString& path) {
  recentPending_.append(path);
  if (mainWindow_ && mainWindow_->isVisible()) {
    if (recentPending_.size() == 1) QTimer::singleShot(0, mainWindow_.get(), [this] { StoreRecentPending(); });
    return;
  }
  StoreRecentPending();
}

void VMerovanPNTApp::RemoveFromRecentFileList(const QString& path) {
  QStringList files = RecentFiles();
  const bool pending = !recentPending_.isEmpty();
  recentPending_.clear();
  if (files.removeAll(path) || pending) StoreRecent(files);
}

void VMerovanPNTApp::ValidateUserProfile() {
  // A new installation time resets the user's own settings of this program; without machine
  // values (a program run from its build folder) that is said in the output window, not in a
  // box on every start.
  if (!CheckInstallTimeAndReset()) WriteOutputMessageId(1, kIdsInvalidProfile, {MachineSettingsFile()});
}

void VMerovanPNTApp::SaveEditorDocuments() {
  if (!Workspace().IsOpen()) return;
  // Each editor document answers the save notification by saving what it holds modified.
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VSaveNotifyMessage(true)));
}

bool VMerovanPNTApp::SaveWorkspace(bool saveAs) {
  SaveEditorDocuments();
  const bool saved = saveAs ? doc_->DoSave({}) : doc_->DoSave(doc_->GetPathName());
  if (mainWindow_) mainWindow_->SetModifiedMark(Workspace().IsModified());
  return saved;
}

void VMerovanPNTApp::WorkspaceChanged() {
  // With the workspace closed, the next opening checks its installation again.
  if (!Workspace().IsOpen()) installation_.done = false;
  if (!mainWindow_) return;
  mainWindow_->SetWorkspace(Workspace().IsOpen() ? Workspace().Server() : nullptr, Workspace().Path());
  // Shortly after the workspace shows, external files changed meanwhile are offered for reload,
  // once no dialog is open.
  if (Workspace().IsOpen()) refreshTimer_->Arm();
}

bool VMerovanPNTApp::AskDiscardBeforeReload() {
  // A reload reads the files again: unsaved changes go only when the user says so.
  if (!Workspace().IsModified()) return true;
  return AppMessageBox(FormatText(LoadResourceString(kIdsReloadDiscardQuestion), {Workspace().Path()}),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

bool VMerovanPNTApp::CloseMainFrame() { return doc_->SaveModified(); }

int VMerovanPNTApp::AskSaveQuestion(const QString& path) {
  const int answer = AppMessageBox(FormatText(LoadResourceString(kIdsSaveQuestion), {path}),
                                   MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  if (answer == IDYES) return 0;
  if (answer == IDNO) return 1;
  return 2;
}

bool IsEditorKindAccepted(int modelType, int kind) {
  switch (modelType) {
    case mr::objsrv::kind::kEcuProject: return kind == 1 || kind == 3 || kind == 7 || kind == 11;
    case mr::objsrv::kind::kComponentType:
    case mr::objsrv::kind::kEcuSwComposition: return kind == 8 || kind == 9;
    case -1: return kind == 10 || kind == 12 || kind == 13;
    default: return false;
  }
}

bool VMerovanPNTApp::OpenObjectInEditor(mr::objsrv::IElement* element, int kind) {
  int type = -1;
  if (element) mr::com::ThrowIfFailed(element->GetModelTypeId(&type));
  if (!IsEditorKindAccepted(type, kind)) return false;
  if (!editorHost_ || (element && !editorHost_->CanOpenEditor(element))) return false;
  return editorHost_->OpenEditorOfKind(mr::com::ComPtr<mr::objsrv::IElement>(element), kind);
}

bool VMerovanPNTApp::NavigateToObjectInEditor(mr::objsrv::IElement* element, int) {
  if (!element || !editorHost_ || !editorHost_->CanOpenEditor(element)) return false;
  return editorHost_->OpenEditor(mr::com::ComPtr<mr::objsrv::IElement>(element));
}

bool VMerovanPNTApp::CloseObjectEditor(mr::objsrv::IElement* element, int kind) {
  const bool withObject = kind == 1 || kind == 3 || kind == 7 || kind == 8 || kind == 9 || kind == 11;
  const bool withoutObject = kind == 10 || kind == 12 || kind == 13;
  if (!editorHost_ || (withObject && !element) || (!withObject && !withoutObject)) return false;
  return editorHost_->CloseEditorOfKind(withObject ? element : nullptr, kind);
}

void VMerovanPNTApp::ShowProductInfoWindow(bool aboutMode) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QWidget* owner = aboutMode ? mainWindow_.get() : nullptr;
  mr::marquee::VProductInfoWindow* w = mr::marquee::NewInfoWindow(owner, aboutMode);
  QString company, description, legal;
  GetModuleVersionText(&company, &description, &legal);
  w->SetVersionLine(GetFileVersionText({}));
  w->SetInfoCallback([this] {
    if (shellDialogs_.libraryVersions) {
      shellDialogs_.libraryVersions();
      return;
    }
    // The versions of the program's components, as the application manifest lists them.
    const mr::manifest::ManifestTable table = mr::manifest::BuiltInManifest();
    QStringList lines;
    for (const mr::manifest::ComponentEntry& c : table.applications.value(mr::manifest::kDesignProgram)) {
      const QString version =
          c.found ? mr::manifest::VersionText(*c.found) : QStringLiteral("-");
      lines << c.description + QStringLiteral(" (") + c.fileName + QStringLiteral("): ") + version;
    }
    AppMessageBox(lines.join(QLatin1Char('\n')), MB_OK | MB_ICONINFORMATION);
  });
  w->SetLanguage(QStringLiteral("01"));
  w->SetCopyright(legal);
  w->SetProductName(LoadResourceString(kIdsProgramName));
  w->SetProductLine(QStringLiteral("Merovan Pentaro"));
  w->SetInfoButton(aboutMode);
  w->adjustSize();
  if (!owner) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      w->move(screen->availableGeometry().center() - w->rect().center());
    w->show();
    // The splash paints before the main window is built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } else {
    w->move(owner->geometry().center() - w->rect().center());
    w->show();
  }
}

void VMerovanPNTApp::CloseProductInfoWindow() { mr::marquee::CloseInfoWindow(); }
