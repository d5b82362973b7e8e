#include "app/workspace.h"

#include <QDateTime>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSysInfo>
#include <QThreadPool>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "app/app_strings.h"
#include "app/automation_sinks.h"
#include "app/output_log.h"
#include "app/output_target.h"
#include "app/project_assistant.h"
#include "app/xml_import_run.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/imex/predefines.h"
#include "platform/com/name_in_message.h"
#include "platform/com/factory.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "util/message_box_runner.h"
#include "util/format.h"
#include "util/output_messages.h"
#include "util/string_resources.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util_model/workspace_file_source.h"
#include "util/string_resources.h"

using mr::com::ComError;
using mr::com::ComPtr;
using mr::objsrv::IModel;

namespace {

VWorkspace* g_current = nullptr;

constexpr HRESULT kSilentError1 = HRESULT(0xC050007C);
constexpr HRESULT kSilentError2 = HRESULT(0xC060000B);
constexpr HRESULT kWorkspaceFileNotFound = HRESULT(0x80030002);
constexpr HRESULT kStgPathNotFound = HRESULT(0x80030003);
constexpr HRESULT kStgShareViolation = HRESULT(0x80030020);

ComError ErrorOf(HRESULT hr) {
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  return ComError(hr, info.description, info.source);
}

void Check(HRESULT hr) {
  if (FAILED(hr)) throw ErrorOf(hr);
}

}  // namespace

// The server's lines of a workspace read ahead, kept until the open that takes the read
// writes them (the output window may not exist yet while the read runs). Outside the file's
// own namespace: the workspace's read-ahead state holds it.
class VReadAheadLines final : public mr::com::ComObject<mr::objsrv::IMerovanBOEvents> {
 public:
  HRESULT MerovanBOOutputLine(const QString& text, int operation, int category) override {
    const std::lock_guard lock(mutex_);
    lines_.push_back({text, operation, category});
    return S_OK;
  }
  void WriteTo(mr::objsrv::IMerovanBOEvents* log) {
    std::vector<Line> lines;
    {
      const std::lock_guard lock(mutex_);
      lines.swap(lines_);
    }
    for (const Line& l : lines) (void)log->MerovanBOOutputLine(l.text, l.operation, l.category);
  }

 private:
  struct Line {
    QString text;
    int operation, category;
  };
  std::mutex mutex_;
  std::vector<Line> lines_;
};

namespace {

ComPtr<IModel> NewServer() {
  ComPtr<IModel> server;
  Check(mr::com::ProgIdFactory::Create(QString::fromLatin1(mr::objsrv::kObjectServerProgId), &server));
  if (!server) throw ComError(E_NOINTERFACE);
  return server;
}

void Broadcast(const VSmartPtr<VIMessage>& message) { GetNotifyManager()->Broadcast(nullptr, message); }

QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss")); }

struct SchemaName {
  const char16_t* name;
  int code;
};
// The AUTOSAR 3 schema names a save as accepts (and keeps the workspace's own release with);
// those of AUTOSAR 4 are the release list's.
constexpr SchemaName kAutosar3SchemaNames[] = {{u"MCF_AUTOSAR_321", 19}, {u"MCF_AUTOSAR_322", 20}};

}  // namespace

QThreadPool* LongWorkPool() {
  static QThreadPool pool;
  return &pool;
}

int SchemaCodeOfName(const QString& schemaName) {
  for (const mr::imex::SchemaInfo* s : mr::imex::WorkspaceSchemas())
    if (schemaName == s->McfName()) return s->code;
  for (const SchemaName& s : kAutosar3SchemaNames)
    if (schemaName == QStringView(s.name)) return s.code;
  return 0;
}

bool IsRefusedSchemaName(const QString& n) {
  return n == u"MCF_AUTOSAR_314HRL4"_qs || n == u"MCF_AUTOSAR_314"_qs || n == u"MCF_AUTOSAR_302"_qs ||
         n == u"MCF_AUTOSAR_212"_qs;
}

QString SchemaNameRefusal(const QString& schemaName) {
  if (IsRefusedSchemaName(schemaName)) return FormatText(LoadResourceString(kIdsSchemaRefused), {schemaName});
  if (!schemaName.isEmpty() && SchemaCodeOfName(schemaName) == 0)
    return FormatText(LoadResourceString(kIdsSchemaUnknown),
                      {schemaName, QString::fromUtf16(kAutosar3SchemaNames[0].name), mr::imex::DefaultSchema().McfName()});
  return {};
}

int& VWorkspace::SaveOnCloseMode() {
  static int mode = 1;
  return mode;
}

VWorkspace::VWorkspace()
    : fileSource_(std::make_unique<VModelExternalFileSource>()),
      watcher_(std::make_unique<VExternalFileWatcher>(fileSource_.get())) {
  if (!g_current) g_current = this;
}

struct VWorkspace::ReadAheadState {
  QString path;
  ComPtr<IModel> server;
  ComPtr<VReadAheadLines> lines;
  mr::com::Cookie cookie = 0;
  std::shared_ptr<mr::com::ErrorInfo> info = std::make_shared<mr::com::ErrorInfo>();
  QFuture<HRESULT> done;

  ~ReadAheadState() {
    // Not taken: the read ends before its server goes.
    done.waitForFinished();
    if (server) {
      (void)server->Unadvise(cookie);
      (void)server->Close(0);
    }
  }
};

VWorkspace::~VWorkspace() {
  readAhead_.reset();
  if (g_current == this) ReadBeforeStart().reset();
  if (open_) {
    const int mode = SaveOnCloseMode();
    SaveOnCloseMode() = 0;
    CloseWorkspace();
    SaveOnCloseMode() = mode;
  }
  if (g_current == this) g_current = nullptr;
}

VWorkspace* VWorkspace::Current() { return g_current; }

bool VWorkspace::IsModified() const {
  if (!open_ || !server_) return false;
  VARIANT_BOOL modified = VARIANT_FALSE;
  if (SUCCEEDED(server_->GetIsModified(&modified)) && modified != VARIANT_FALSE) return true;
  // A diagram edit an open editor writes with the next save (a move) is a change to save too.
  return HasUnsavedEditorEdits();
}

void VWorkspace::SetBusy(bool on) {
  const bool was = busy_;
  if (on && !was) busyWatchState_ = SuspendFileWatch(255);
  busy_ = on;
  GetNotifyManager()->Suspend(on);
  if (onBusy) onBusy(on);
  if (!on && was) ResumeFileWatchAndCheck(busyWatchState_);
}

bool VWorkspace::SetAccessState(int state) {
  if (!server_) return false;
  Check(server_->SetAccessState(state, -1));
  return true;
}

int VWorkspace::GetAccessState() const {
  int state = mr::objsrv::kAccessNone;
  if (!server_ || FAILED(server_->GetAccessState(&state))) return -1;
  return state;
}

bool VWorkspace::ExportToMcf(mr::objsrv::ICollection* objects, const QString& mcfPath) {
  auto* model = dynamic_cast<mr::objsrv::Model*>(server_.Get());
  if (!open_ || !model || !objects) {
    ReportText(QStringLiteral("No workspace is open: nothing is exported."));
    return false;
  }
  mr::imex::ImExServer imex;
  ConnectImExServer(imex, model);
  const mr::xml::arschema::Version* release = model->WorkspaceRelease();
  const mr::imex::SchemaInfo* schema = release ? mr::imex::SchemaByVersion(release->bit) : nullptr;
  mr::com::ClearErrorInfo();
  HRESULT hr = imex.SetSchemaVersion(schema ? schema->code : mr::imex::DefaultSchema().code);
  if (SUCCEEDED(hr)) {
    // A workspace that stands alone: what the objects refer to goes along, platform types too.
    imex.SetExportAutosarPackage(true);
    imex.SetExportReferencedElements(true);
    hr = imex.ExportWorkspace(objects, mcfPath);
  }
  if (FAILED(hr)) {
    ReportComError(ErrorOf(hr));
    return false;
  }
  return true;
}

void VWorkspace::ReportText(const QString& text) {
  lastFailure_ = text.trimmed();
  WriteOutputMessage(1, text.endsWith(u'\n') ? text : text + u'\n');
  if (!quiet) ShowErrorText(text);
}

void VWorkspace::ReportMessage(int stringId, std::initializer_list<FormatArg> args) {
  ReportText(FormatText(LoadResourceString(stringId), args));
}

void VWorkspace::ReportComError(const ComError& error) {
  QString text = error.Description();
  if (text.isEmpty()) text = error.ErrorMessage();
  if (!text.isEmpty())
    ReportMessage(kIdsErrorWithCode, {text, std::uint32_t(error.Error())});
  else
    ReportMessage(kIdsUnspecifiedError, {std::uint32_t(error.Error())});
}

void VWorkspace::ReportOpenError(HRESULT hr, const QString& description, const QString& path) {
  switch (std::uint32_t(hr)) {
    case std::uint32_t(E_ABORT):
    case std::uint32_t(kSilentError1):
    case std::uint32_t(kSilentError2):
      return;
    case std::uint32_t(kWorkspaceFileNotFound):
      // Something is there but it is no file to read (a folder, a pipe, a loop of links): the
      // server's description says what, "cannot find" would not be true.
      if (!description.isEmpty() && mr::imex::StatPath(path) != mr::imex::PathKind::Missing) {
        ReportMessage(kIdsOpenFailedKept, {mr::com::NameInMessage(path), description});
        return;
      }
      ReportMessage(kIdsFileNotFound, {mr::com::NameInMessage(path)});
      return;
    case std::uint32_t(kStgPathNotFound):
      // The server's description names the file, line and column of what did not read.
      if (!description.isEmpty()) {
        ReportMessage(kIdsOpenFailedKept, {mr::com::NameInMessage(path), description});
        return;
      }
      ReportMessage(kIdsPathNotFound, {mr::com::NameInMessage(path)});
      return;
    case std::uint32_t(kStgShareViolation):
      ReportMessage(kIdsSharingViolation, {mr::com::NameInMessage(path)});
      return;
    default:
      if (!description.isEmpty())
        ReportMessage(kIdsOpenFailedKept, {mr::com::NameInMessage(path), description});
      else
        ReportComError(ComError(hr));
  }
}

HRESULT VWorkspace::OpenInto(const ComPtr<IModel>& server, const QString& path, int flags) {
  // The error information of the server belongs to the thread that made the call.
  auto info = std::make_shared<mr::com::ErrorInfo>();
  auto work = [server, path, info, flags]() -> HRESULT {
    const HRESULT hr = server->Open(path, QString(), flags);
    if (FAILED(hr)) *info = mr::com::TakeErrorInfo();
    return hr;
  };
  VAppOutputLog::OpeningWorkspace(path);
  const HRESULT hr =
      runLong ? runLong(FormatText(LoadResourceString(kIdsOpening), {mr::com::NameInMessage(QFileInfo(path).fileName())}), work) : work();
  if (FAILED(hr) && info->present) mr::com::SetErrorInfo(info->description, info->source);
  return hr;
}

std::unique_ptr<VWorkspace::ReadAheadState>& VWorkspace::ReadBeforeStart() {
  static std::unique_ptr<ReadAheadState> ahead;
  return ahead;
}

std::unique_ptr<VWorkspace::ReadAheadState> VWorkspace::StartReadAhead(const QString& path) {
  if (QFileInfo(path).suffix().compare(u"mcf"_qs, Qt::CaseInsensitive) != 0 || !QFileInfo(path).isFile()) return nullptr;
  try {
    auto ahead = std::make_unique<ReadAheadState>();
    ahead->path = path;
    ahead->server = NewServer();
    ahead->lines = mr::com::MakeComObject<VReadAheadLines>();
    Check(ahead->server->AdviseBOEvents(ahead->lines.Get(), &ahead->cookie));
    int needs = 0;
    const HRESULT hr = ahead->server->NeedsConversion(path, QString(), &needs);
    mr::com::ClearErrorInfo();
    if (FAILED(hr) || needs != 0) return nullptr;  // the open says why, or asks
    // The new server is the worker's alone until the open takes it.
    ahead->done = QtConcurrent::run(LongWorkPool(), [server = ahead->server, path, info = ahead->info]() -> HRESULT {
      const HRESULT opened = server->Open(path, QString(), 0);
      if (FAILED(opened)) *info = mr::com::TakeErrorInfo();
      return opened;
    });
    return ahead;
  } catch (const ComError&) {
    mr::com::ClearErrorInfo();  // the open proper meets the same error and reports it
    return nullptr;
  }
}

void VWorkspace::ReadAheadBeforeStart(const QString& requested) {
  std::unique_ptr<ReadAheadState>& early = ReadBeforeStart();
  if (!early) early = StartReadAhead(QFileInfo(requested).absoluteFilePath());
}

void VWorkspace::ReadAhead(const QString& requested) {
  const QString path = QFileInfo(requested).absoluteFilePath();
  // A read started before this workspace existed is taken when it is of this file.
  std::unique_ptr<ReadAheadState> early = std::move(ReadBeforeStart());
  if (open_ || readAhead_) return;
  if (early && early->path == path) {
    readAhead_ = std::move(early);
    return;
  }
  early.reset();
  readAhead_ = StartReadAhead(path);
}

HRESULT VWorkspace::TakeReadAhead(std::unique_ptr<ReadAheadState> ahead, const ComPtr<VAppOutputLog>& log,
                                  mr::com::Cookie* cookie) {
  VAppOutputLog::OpeningWorkspace(ahead->path);
  // Waited for where it runs: the window wakes when the read ends, not through another thread.
  const HRESULT hr = waitLong ? waitLong(FormatText(LoadResourceString(kIdsOpening), {mr::com::NameInMessage(QFileInfo(ahead->path).fileName())}), ahead->done)
                              : ahead->done.result();
  // The lines so far go to the output, the later ones follow as they come.
  (void)ahead->server->Unadvise(ahead->cookie);
  ahead->cookie = 0;
  Check(ahead->server->AdviseBOEvents(log.Get(), cookie));
  ahead->lines->WriteTo(log.Get());
  ahead->server.Reset();  // the caller's now
  if (FAILED(hr) && ahead->info->present) mr::com::SetErrorInfo(ahead->info->description, ahead->info->source);
  return hr;
}

int VWorkspace::OpenWorkspaceFile(const QString& requested) {
  lastFailure_.clear();
  const QString path = QFileInfo(requested).absoluteFilePath();
  // What was read ahead for another file is of no use.
  std::unique_ptr<ReadAheadState> ahead = std::move(readAhead_);
  if (ahead && ahead->path != path) ahead.reset();
  if (QFileInfo(path).suffix().compare(u"mcf"_qs, Qt::CaseInsensitive) != 0) {
    ReportMessage(kIdsWrongWorkspaceType, {mr::com::NameInMessage(path)});
    return 0;
  }
  // The open workspace is saved (or not) first; the user may keep it.
  if (open_ && !SaveBeforeClose(askToSave && SaveOnCloseMode() != 0, false)) return 1;
  try {
    ComPtr<IModel> server = ahead ? ahead->server : NewServer();
    auto log = mr::com::MakeComObject<VAppOutputLog>();
    mr::com::Cookie cookie = 0;
    if (!ahead) Check(server->AdviseBOEvents(log.Get(), &cookie));
    mr::com::ClearErrorInfo();
    // A workspace of an older format: an interactive run asks and converts it on disk after
    // Yes; a run without a user (a job, automation) reads it converted in memory and writes
    // nothing of it (one read ahead needs no conversion).
    int needs = 0;
    HRESULT hr = ahead ? S_OK : server->NeedsConversion(path, QString(), &needs);
    QString conversion;
    bool converted = false;
    int openFlags = 0;
    if (SUCCEEDED(hr) && needs == -1 && quiet) {
      openFlags = IModel::kOpenAutosar3InMemory;
    } else if (SUCCEEDED(hr) && needs == -1) {
      bool deleteObsolete = false;
      if (!AcceptConversion(path, &deleteObsolete)) {
        (void)server->Unadvise(cookie);
        return 0;
      }
      hr = server->Convert(path, QString(), deleteObsolete ? -1 : 0);
      if (SUCCEEDED(hr)) {
        converted = true;
        (void)server->GetConversionResult(&conversion);
        if (!conversion.isEmpty()) WriteOutputMessage(1, conversion + u'\n');
      }
    }
    if (SUCCEEDED(hr)) hr = ahead ? TakeReadAhead(std::move(ahead), log, &cookie) : OpenInto(server, path, openFlags);
    if (SUCCEEDED(hr) && openFlags) {
      QString note;
      if (SUCCEEDED(server->GetConversionResult(&note)) && !note.isEmpty()) WriteOutputMessage(1, note + u'\n');
    }
    if (FAILED(hr)) {
      const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
      (void)server->Unadvise(cookie);
      (void)server->Close(0);
      ReportOpenError(hr, info.description, path);
      return 0;
    }
    if (converted && !conversion.isEmpty() && !quiet) ShowInfoMessage(kIdsConversionFinished);
    if (open_) Disconnect();
    log_ = log;
    logCookie_ = cookie;
    Install(server, path);
  } catch (const ComError& e) {
    ReportComError(e);
    return 0;
  } catch (const std::bad_alloc&) {
    ReportMessage(kIdsOutOfMemory);
    return 0;
  }
  return 1;
}

void VWorkspace::Install(ComPtr<IModel> server, const QString& path) {
  SetBusy(true);
  server_ = std::move(server);
  sinks_ = std::make_unique<VWorkspaceSinks>(server_.Get());
  {
    VWspReadAccess read;
    exceptionHandler_ = std::make_unique<VExceptionHandler>(this);
  }
  QString actual;
  path_ = SUCCEEDED(server_->GetWorkspacePath(&actual)) && !actual.isEmpty() ? actual : path;
  SetBusy(false);
  open_ = true;
  GetDataManager()->SetModel(server_);
  // Paths the model stores relative to the workspace (project-assistant files, external files)
  // resolve against the open workspace's folder, not the folder the program started in.
  SetWorkspaceFilePathSource([] {
    const QString path = GetWorkspaceFilePath();
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
  });
  options_.Load(server_.Get());
  VWorkspaceOptions::ImportSettingsChanged() = true;
  openTime_ = Now();
  // The external files as they are now are the reference; checking resumes afterwards.
  {
    const int watch = SuspendFileWatch(255);
    fileSource_->SetModel(server_.Get());
    try {
      watcher_->RebuildFileMap(true);
    } catch (const ComError& e) {
      ReportComError(e);
    }
    ResumeFileWatch(watch);
  }
  if (onChanged) onChanged();
  {
    VWspReadAccess read;
    Broadcast(new VOpenWorkspaceNotifyMessage());
  }
  VARIANT_BOOL mixed = VARIANT_FALSE;
  if (SUCCEEDED(server_->GetMixedTypeFlag(&mixed)) && mixed != VARIANT_FALSE) ReportMessage(kIdsMixedTypes);
}

bool VWorkspace::SaveBeforeClose(bool ask, bool save) {
  lastFailure_.clear();
  if (!IsModified()) {
    if (onSaved) onSaved(path_, false);
    return true;
  }
  int answer = save ? 0 : 1;
  if (ask) {
    if (!askSave) return false;
    answer = askSave(path_);
  }
  if (answer == 2) return false;
  if (answer != 0) {
    if (onSaved) onSaved(path_, false);
    return true;
  }
  try {
    {
      VWspReadAccess read;
      Broadcast(new VSaveNotifyMessage(true));
    }
    SetBusy(true);
    {
      VWspWriteAccess write;
      Check(server_->Save());
    }
    SetBusy(false);
    if (onSaved) onSaved(path_, true);
  } catch (const ComError& e) {
    SetBusy(false);
    if (e.Error() != kSilentError1) ReportComError(e);
    return false;
  }
  return true;
}

void VWorkspace::Disconnect() {
  try {
    {
      VWspReadAccess read;
      Broadcast(new VCloseWorkspaceNotifyMessage(true));
    }
    GetDataManager()->ClearModel();
    watcher_->Clear();
    fileSource_->SetModel(nullptr);
    sinks_.reset();
    if (server_) {
      if (log_ && logCookie_) (void)server_->Unadvise(logCookie_);
      (void)server_->Close(0);
    }
  } catch (const ComError& e) {
    ReportComError(e);
  }
  log_.Reset();
  logCookie_ = 0;
  options_.Reset();
  server_.Reset();
  open_ = false;
  path_.clear();
}

int VWorkspace::CloseWorkspace() {
  if (!open_) return 1;
  // The question has to know what the editors still hold, but the editors close only once it
  // is answered: Cancel leaves the workspace and every editor as they were.
  if (leaveEditors && !leaveEditors()) return 0;
  if (!SaveBeforeClose(askToSave && SaveOnCloseMode() != 0, false)) return 0;
  if (closeEditors && !closeEditors()) return 0;
  Disconnect();
  if (onChanged) onChanged();
  return 1;
}

int VWorkspace::CloseWorkspace(bool save) {
  // An automated close saves or discards as asked and never waits on a question.
  lastFailure_.clear();
  if (!open_) return 1;
  if (closeEditors && !closeEditors()) return 0;
  if (!SaveBeforeClose(false, save)) return 0;
  Disconnect();
  if (onChanged) onChanged();
  return 1;
}

int VWorkspace::SaveWorkspaceAs(const QString& target, int schemaCode, bool rethrow) {
  lastFailure_.clear();
  if (!open_ || !server_) {
    SetBusy(false);
    return 0;
  }
  const mr::imex::SchemaInfo* schema = schemaCode ? mr::imex::SchemaByCode(schemaCode) : nullptr;
  try {
    // The release-3 names (codes 19 and 20) are accepted and keep the workspace's own release.
    const bool namedCode = std::any_of(std::begin(kAutosar3SchemaNames), std::end(kAutosar3SchemaNames),
                                       [&](const SchemaName& s) { return s.code == schemaCode; });
    if (schemaCode && !schema && !namedCode)
      throw ComError(E_INVALIDARG, QStringLiteral("The schema code %1 is not supported.").arg(schemaCode));
    // Leaving out what the release cannot hold is a save in a release: the workspace's own where
    // none is named (the AUTOSAR 4 form of an AUTOSAR 3 workspace is checked in it).
    if (!schema && dropUnsupported)
      if (auto* model = dynamic_cast<mr::objsrv::Model*>(server_.Get()); model && model->WorkspaceRelease())
        if ((schema = mr::imex::SchemaByVersion(model->WorkspaceRelease()->bit))) schemaCode = schema->code;
    // The open workspace file under another spelling or through a link is a save in place.
    const bool inPlace = target.isEmpty() || SameWorkspaceFile(target, path_);
    if (!inPlace) {
      const QString refused = RefusedWorkspaceTarget(target, path_);
      if (!refused.isEmpty()) throw ComError(E_INVALIDARG, refused);
    }
    // Every save writes what open editors hold first, whoever asks for it: a diagram's layout
    // and the settings of the views shown (which the model keeps on the objects they show), so
    // that the save leaves nothing unsaved behind.
    {
      VWspReadAccess read;
      Broadcast(new VSaveNotifyMessage(true));
    }
    SetBusy(true);
    const QString path = inPlace ? path_ : QFileInfo(target).absoluteFilePath();
    mr::imex::McfFile mcf;
    mr::imex::ReadError readError;
    const bool otherSchema = schema && mr::imex::ReadMcfFile(path_, &mcf, &readError) &&
                             mcf.arSchema != QString::fromLatin1(schema->arSchema ? schema->arSchema : "");
    if (inPlace && !otherSchema) {
      VWspWriteAccess write;
      Check(server_->Save());
    } else if (otherSchema) {
      // Every file anew in the chosen release and the workspace file naming it, as one journaled
      // save (all old or all new after any failure or kill); the workspace is then read from
      // them, so later saves keep that release.
      auto* model = dynamic_cast<mr::objsrv::Model*>(server_.Get());
      if (!model) throw ComError(E_NOTIMPL);
      VWspReadAccess read;
      QStringList dropped;
      Check(mr::imex::SaveWorkspaceInSchema(
          *model, inPlace ? QString() : path, schemaCode, dropUnsupported, &dropped,
          dropOnCommandLine ? mr::imex::DropWay::kSaveJob : mr::imex::DropWay::kSaveWithoutChoice));
      for (const QString& line : dropped) WriteOutputMessage(0, line + u'\n');
      WriteOutputMessage(0, QStringLiteral("Workspace %1 saved.\n").arg(path));
      path_ = path;
    } else {
      {
        VWspReadAccess read;
        Check(server_->SaveAs(path));
      }
      path_ = path;
    }
    SetBusy(false);
    if (onSaved) onSaved(path_, inPlace);
    if (!inPlace) {
      VWspReadAccess read;
      Broadcast(new VReloadAllNotifyMessage(true));
    }
    if (otherSchema) {
      const int mode = SaveOnCloseMode();
      SaveOnCloseMode() = 0;
      const QString reopen = path_;
      Disconnect();
      SaveOnCloseMode() = mode;
      OpenWorkspaceFile(reopen);
    }
    // A save in place changes neither the server nor the path: the window keeps its editors,
    // the tree's expansion and the selection. A reopen has told the window itself.
    if (!inPlace && !otherSchema && onChanged) onChanged();
  } catch (const ComError& e) {
    SetBusy(false);
    if (rethrow) throw;
    // The user's No to the save's own question: the output says that nothing was written, no box
    // tells them again what they just answered.
    const QScopedValueRollback<bool> answered(quiet, quiet || e.Error() == E_ABORT);
    if (e.Error() != kSilentError1) ReportComError(e);
    return 0;
  }
  return 1;
}

int VWorkspace::ReloadWorkspace() {
  if (!server_) return 0;
  const int mode = SaveOnCloseMode();
  if (mode == 1) SaveOnCloseMode() = 0;
  const QString path = path_;
  int result = 0;
  if (CloseWorkspace()) result = OpenWorkspaceFile(path);
  SaveOnCloseMode() = mode;
  return result;
}

int VWorkspace::CreateWorkspaceFile(const QString& path, int schemaCode) {
  const mr::imex::SchemaInfo* schema = mr::imex::SchemaByCode(schemaCode);
  try {
    if (!schema) throw ComError(E_INVALIDARG, QStringLiteral("The schema code %1 is not supported.").arg(schemaCode));
    ComPtr<IModel> server = NewServer();
    auto log = mr::com::MakeComObject<VAppOutputLog>();
    mr::com::Cookie cookie = 0;
    Check(server->AdviseBOEvents(log.Get(), &cookie));
    VAppOutputLog::WorkspaceCreated(path);
    // A file the user chose to replace stays until the first save puts the new workspace in its
    // place, in one journaled save with the files it starts with: a kill or a failure before
    // leaves that file as it was.
    HRESULT hr = server->CreateWorkspace(path, QString(), schema->ServerIndex(), IModel::kCreateWithFirstSave);
    if (SUCCEEDED(hr)) {
      // A new AUTOSAR 4 workspace starts with the predefined port interfaces of its release.
      QStringList lines;
      mr::imex::ImportPredefinedFiles(dynamic_cast<mr::objsrv::Model*>(server.Get()), schemaCode, QString(), {}, &lines);
      for (const QString& line : lines) WriteOutputMessage(0, line + u'\n');
      hr = server->Save();
    }
    const ComError error = FAILED(hr) ? ErrorOf(hr) : ComError(S_OK);
    (void)server->Unadvise(cookie);
    (void)server->Close(0);
    if (FAILED(hr)) throw error;
  } catch (const ComError& e) {
    QString text = e.Description().isEmpty() ? e.ErrorMessage() : e.Description();
    WriteOutputMessage(1, FormatText(LoadResourceString(kIdsErrorWithCode), {text, std::uint32_t(e.Error())}));
    return 0;
  }
  return 1;
}

VWspWriteAccess::VWspWriteAccess() { Acquire(); }

VWspWriteAccess::~VWspWriteAccess() {
  try {
    Release();
  } catch (...) {
    // A failed switch back to idle is the server's matter; the scope still ends.
  }
}

void VWspWriteAccess::Acquire() {
  if (server_) return;
  VWorkspace* w = VWorkspace::Current();
  if (!w || !w->Server()) return;
  Check(w->Server()->SetAccessState(mr::objsrv::kAccessWrite, -1));
  server_ = ComPtr<IModel>(w->Server());
}

void VWspWriteAccess::Release() {
  if (!server_) return;
  ComPtr<IModel> server = std::move(server_);
  VWorkspace* w = VWorkspace::Current();
  // The workspace was closed meanwhile: its server went with its nesting.
  if (!w || w->Server() != server.Get()) return;
  Check(server->SetAccessState(mr::objsrv::kAccessNone, -1));
}

namespace {
const QString& WorkingFolderName() {
  static const QString name = QStringLiteral("WorkingFolder3");
  return name;
}
}  // namespace

bool VWorkspace::AcceptConversion(const QString& path, bool* deleteObsolete) {
  // Only the user's own answer converts on disk, and only the user's tick deletes originals.
  if (deleteObsolete) *deleteObsolete = false;
  if (quiet || !askConvert) return false;
  bool remove = false;
  if (askConvert(path, &remove) != IDYES) return false;
  if (deleteObsolete) *deleteObsolete = remove;
  return true;
}

QString VWorkspace::GetWorkingFolder() {
  // Host names are not cut: a long name is a key of its own.
  const QString computer = QSysInfo::machineHostName();
  QString folder;
  if (server_ && !computer.isEmpty()) {
    VWspReadAccess read;
    if (FAILED(server_->ReadSetting(WorkingFolderName(), computer, &folder))) folder.clear();
  }
  if (folder.isEmpty())
    ReadRegistryStringMachineThenUser(folder, QStringLiteral("Settings"), WorkingFolderName(), QString());
  return folder;
}

void VWorkspace::SetWorkingFolder(const QString& path) {
  const QString computer = QSysInfo::machineHostName();
  if (computer.isEmpty() || path.isEmpty() || !server_) return;
  int notWritable = 0;
  mr::com::ThrowIfFailed(server_->WriteSetting(WorkingFolderName(), computer, path, &notWritable));
  if (notWritable == 1) ReportMessage(kIdsWorkspaceFileAccess);
}

int VWorkspace::GetFileWatchState() const { return watcher_->IsEnabled() ? 2 : 0; }

int VWorkspace::SuspendFileWatch(int mask) {
  const int state = GetFileWatchState();
  if (mask & 2) watcher_->SetEnabled(false);
  return state;
}

void VWorkspace::ResumeFileWatch(int savedState) {
  if (savedState & 2) watcher_->SetEnabled(true);
}

void VWorkspace::ResumeFileWatchAndCheck(int savedState) {
  ResumeFileWatch(savedState);
  CheckExternalFiles();
}

namespace {
QString ChangeListText(const VFileChangeList& changes) {
  QString list;
  for (const auto& [path, change] : changes) {
    const QString state = change.currentTime == u"-"_qs   ? QStringLiteral("removed")
                          : change.previousTime == u"-"_qs ? QStringLiteral("new")
                                                           : QStringLiteral("changed");
    list += QStringLiteral("  %1 (%2)\n").arg(mr::com::NameInMessage(path), state);
  }
  return list;
}
}  // namespace

void VWorkspace::CheckExternalFiles() {
  if (checking_ || !open_ || busy_ || quiet || !server_) return;
  struct Restore {
    bool& flag;
    bool old;
    ~Restore() { flag = old; }
  } restore{checking_, checking_};
  checking_ = true;
  try {
    const ComPtr<IModel> server = server_;
    VFileChangeMap changes;
    {
      VWspReadAccess read;
      watcher_->CheckFiles(changes);
    }
    for (const auto& [key, list] : changes) {
      // The question runs without access held: the user may close the workspace meanwhile,
      // and then nothing of the collected changes is acted on any more; the reload takes its
      // own access.
      if (!open_ || server_ != server) return;
      VWspReadAccess read;
      ComPtr<mr::objsrv::IElement> element;
      if (FAILED(server_->FindByKey(-1, key, &element)) || !element) continue;
      // Not offered: the change stays pending until the element may be reloaded.
      if (!IsReloadOffered(element.Get())) continue;
      QString name;
      (void)element->GetShortName(&name);
      read.Release();
      const int answer = askReload ? askReload(name, list)
                                   : AppMessageBox(FormatText(LoadResourceString(kIdsExternalFilesChanged),
                                                              {name, ChangeListText(list)}),
                                                   MB_YESNOCANCEL | MB_ICONQUESTION);
      if (!open_ || server_ != server) return;
      if (answer == IDYES) {
        if (!ReloadExternalFiles(element.Get(), list)) AcceptExternalFileState(element.Get());
      } else if (answer == IDNO) {
        AcceptExternalFileState(element.Get());
      }
    }
  } catch (const ComError&) {
    // The check shows only its questions.
  } catch (const std::exception&) {
  }
}

bool VWorkspace::ReloadExternalFiles(mr::objsrv::IElement* element, const VFileChangeList& changes) {
  if (!element || changes.empty() || !server_) return false;
  QStringList files;
  for (const auto& [path, change] : changes)
    if (QFileInfo::exists(path)) files << path;
  if (files.isEmpty()) return false;
  // With external service files loaded, the project's AUTOSAR folder is read again with the
  // changed files, so that the service files find what they were imported with.
  if (options_.Flag(kOptLoadExternalServiceFiles) &&
      ResolveProjectAssistantFile(ComPtr<mr::objsrv::IElement>(element))) {
    const QString folder = GetProjectAssistant().Project().autosarFolder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
      QStringList found;
      QDirIterator it(folder, {QStringLiteral("*.arxml")}, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) found << QFileInfo(it.next()).absoluteFilePath();
      found.sort();
      for (const QString& f : found)
        if (!files.contains(f)) files << f;
    }
  }
  // With external service files loaded the re-import runs without a window, with the files'
  // own packages; else the import dialog shows the files.
  VXmlImportRequest request;
  request.target = ComPtr<mr::objsrv::IElement>(element);
  request.files = files;
  request.silent = options_.Flag(kOptLoadExternalServiceFiles);
  if (request.silent) request.options = &ReimportPreset();
  if (!RunXmlImport(request).imported) return false;
  AcceptExternalFileState(element);
  return true;
}

bool VWorkspace::IsReloadOffered(mr::objsrv::IElement* element) {
  if (!element) return false;
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  if (SUCCEEDED(element->GetReadOnly(&readOnly)) && readOnly) return false;
  VARIANT_BOOL locked = VARIANT_FALSE;
  if (auto packageable = ComPtr<mr::objsrv::IElement>(element).As<mr::objsrv::IPackageableElement>())
    if (SUCCEEDED(packageable->GetLocked(&locked)) && locked) return false;
  return true;
}

bool VWorkspace::CheckExternalFilesNow(ComPtr<mr::objsrv::IElement> element) {
  element.Reset();
  try {
    if (open_ && server_) {
      ResumeFileWatchAndCheck(SuspendFileWatch(255));
      return true;
    }
  } catch (const ComError& e) {
    ReportComError(e);
  }
  ResumeFileWatch(255);
  return false;
}

bool VWorkspace::ResolveProjectAssistantFile(ComPtr<mr::objsrv::IElement> element) {
  if (!element || !server_) return false;
  QString path;
  try {
    VWspReadAccess read;
    path = GetProjectFilePath(element.Get());
  } catch (const ComError&) {
    return false;
  }
  if (path.isEmpty()) return false;
  try {
    // The element's own project file: nothing of an earlier project's update copy stays.
    GetProjectAssistant().SetProjectFile(path);
  } catch (const ComError&) {
    return false;
  }
  return true;
}

void VWorkspace::CheckEcuProjectFiles(mr::objsrv::IElement* ecuProject, VFileChangeList& changes) {
  QString key;
  if (!ecuProject || !open_ || FAILED(ecuProject->GetKey(&key))) return;
  VWspReadAccess read;
  watcher_->CheckEcuProject(key, changes);
}

void VWorkspace::AcceptExternalFileState(mr::objsrv::IElement* element) {
  QString key;
  if (!element || FAILED(element->GetKey(&key))) return;
  watcher_->AcceptFiles(key);
}

namespace {
QString WithFailureOf(const VWorkspace& workspace, QString text) {
  if (!workspace.LastFailure().isEmpty()) text += u'\n' + workspace.LastFailure();
  return text;
}
}  // namespace

QString WorkspaceNotOpenedText(const VWorkspace& workspace, const QString& path) {
  return WithFailureOf(workspace, FormatText(LoadResourceString(kIdsUpdateNotOpen), {mr::com::NameInMessage(path)}));
}

QString WorkspaceNotSavedText(const VWorkspace& workspace) {
  return WithFailureOf(workspace, QStringLiteral("The workspace could not be saved."));
}
