#include "app/automation_application.h"

#include "app/output_target.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QTimer>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/application2_adaptor.h"
#include "app/application_access_adaptor.h"
#include "app/application_adaptor.h"
#include "app/automation_server.h"
#include "app/run_result.h"
#include "app/workspace.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/model_service/model_service.h"
#include "platform/com/comerror.h"
#include "platform/intermediate/main_window.h"
#include "util/format.h"
#include "util/string_resources.h"

using mr::com::ComError;
using namespace model_names;

namespace {

constexpr char kErrorSource[] = "MerovanPNT30.Application";
constexpr HRESULT kNoWorkspaceOpen = HRESULT(0xC0D00008);
constexpr HRESULT kWorkspaceModified = HRESULT(0xC0D0000B);
constexpr HRESULT kServerBusy = HRESULT(0x8001010A);
}  // namespace

VAutomationCallScope::VAutomationCallScope(VWorkspace& workspace) : workspace_(workspace), quiet_(workspace.quiet) {
  workspace_.quiet = true;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursor_ = true;
  }
}

VAutomationCallScope::~VAutomationCallScope() {
  workspace_.quiet = quiet_;
  if (cursor_) QApplication::restoreOverrideCursor();
}

bool IsWorkspaceOpenAt(const VWorkspace& w, const QString& path, Qt::CaseSensitivity cs) {
  return w.IsOpen() && w.Path().compare(QFileInfo(path).absoluteFilePath(), cs) == 0;
}

VAutomationAnswer WorkspaceNotOpenedAnswer(const VWorkspace& workspace, const QString& path) {
  QString text = WorkspaceNotOpenedText(workspace, path);
  // No name is refused before any open, which so reported nothing.
  if (path.isEmpty() && workspace.LastFailure().isEmpty()) text += u"\nNo workspace file is named."_qs;
  return VAutomationAnswer::Failed(kRunFailedStart, text);
}

VAutomationAnswer WorkspaceNotSavedAnswer(const VWorkspace& workspace) {
  return VAutomationAnswer::Failed(kRunUpdateNotSaved, WorkspaceNotSavedText(workspace));
}

VAutomationAnswer OpenWorkspaceForCall(VMerovanPNTApp& app, const QString& path,
                                       const std::function<void()>& beforeOpening,
                                       const std::function<void()>& onceOpen) {
  if (const QString refused = RefusedClientPath(path); !refused.isEmpty())
    return VAutomationAnswer::Failed(E_INVALIDARG, refused);
  VAutomationCallScope scope(app.Workspace());
  // What an earlier call's open reported is not this one's.
  app.Workspace().ForgetLastFailure();
  if (beforeOpening) beforeOpening();
  // A failed opening is the caller's to know, not a success.
  if (!IsWorkspaceOpenAt(app.Workspace(), path, Qt::CaseSensitive) && !app.OpenDocumentFile(path, false))
    return WorkspaceNotOpenedAnswer(app.Workspace(), path);
  if (onceOpen) onceOpen();
  return VAutomationAnswer();
}

VApplication::VApplication(VMerovanPNTApp& app, QObject* parent)
    : VAutomationObject(QString::fromLatin1(kErrorSource), parent), app_(app) {
  new VApplicationAdaptor(this);
  new VApplication2Adaptor(this);
  new VApplicationAccessAdaptor(this);
}

bool VApplication::Register(QDBusConnection bus, bool takeName) {
  if (!bus.isConnected()) return false;
  if (!bus.registerObject(QLatin1String(kAutomationPath), this, QDBusConnection::ExportAdaptors)) return false;
  // Another instance may own the name already; this one then stays reachable by
  // its unique name.
  if (takeName)
    RequestBusName(bus, QLatin1String(kAutomationService));
  return true;
}

void VApplication::OpenWorkspace(const QString& bstrWspFile) {
  Answer<void>(true, [=, this] {
    return OpenWorkspaceForCall(app_, bstrWspFile, {}, [this] {
      if (auto* window = app_.MainWindow()) {
        window->ShowWindow(1);
        window->activateWindow();
        window->raise();
      }
    });
  });
}

bool VApplication::EditItem(const QString& bstrGUID, int) {
  return Answer<bool>(false, [=, this] {
    VWorkspace& w = app_.Workspace();
    if (!w.IsOpen() || !w.Server()) return VAutomationAnswer::Done(false);
    // Busy: the caller may try again; an editor never opens under an open
    // dialog.
    if (!app_.MainWindow() || ProgramIsEngaged(1))
      return VAutomationAnswer::Failed(kServerBusy, LoadResourceString(kIdsServerBusy));
    VAutomationCallScope scope(w);
    ComPtr<IElement> element;
    if (FAILED(w.Server()->FindByKey(-1, bstrGUID.trimmed().toUpper(), &element)) || !element)
      return VAutomationAnswer::Done(false);
    // The element is held by the list for as long as the editor opens.
    app_.ExecuteCommand(mr::intermediate::kCmdOpenEditor, 0, 0, {element});
    return VAutomationAnswer::Done(true);
  });
}

QString VApplication::WorkspaceFile() const {
  if (RefuseForeignCaller()) return {};
  const VWorkspace& w = app_.Workspace();
  return w.IsOpen() && w.Server() ? w.Path() : QString();
}

bool VApplication::ErrorInfo(uint& code, QString& description, QString& source) {
  return ErrorInfoOf(code, description, source);
}

void VApplication::NewWorkspace(const QString&) {
  Answer<void>(false, [] { return VAutomationAnswer::Failed(E_NOTIMPL, {}); });
}

void VApplication::UpdateECUProject(const QString&) {
  Answer<void>(false, [] { return VAutomationAnswer::Failed(E_NOTIMPL, {}); });
}

void VApplication::SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs,
                                   const QString& bstrFormat) {
  Answer<void>(true, [=, this] {
    for (const QString& path : {bstrWspFile, bstrSaveFileAs})
      if (const QString refused = RefusedClientPath(path); !refused.isEmpty())
        return VAutomationAnswer::Failed(E_INVALIDARG, refused);
    VWorkspace& w = app_.Workspace();
    bool openedHere = false;
    VAutomationCallScope scope(w);
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseInsensitive)) {
      // A failed opening may leave the previous workspace open: that one is not
      // this call's to close.
      openedHere = app_.OpenDocumentFile(bstrWspFile, false);
    }
    // The workspace this call opened goes again, whatever the save did.
    struct CloseOpened {
      VWorkspace& w;
      bool& opened;
      ~CloseOpened() {
        try {
          if (opened && w.IsOpen()) w.CloseWorkspace(false);
        } catch (...) {
          // The call's own failure is the one to answer; the close reported its
          // fault itself.
        }
      }
    } closeOpened{w, openedHere};
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseInsensitive)) return WorkspaceNotOpenedAnswer(app_.Workspace(), bstrWspFile);
    if (const QString refused = SchemaNameRefusal(bstrFormat); !refused.isEmpty())
      return VAutomationAnswer::Failed(E_INVALIDARG, refused);
    if (!bstrSaveFileAs.isEmpty())
      if (const QString refused = RefusedJobTarget(bstrSaveFileAs, w.Path()); !refused.isEmpty())
        return VAutomationAnswer::Failed(E_INVALIDARG, refused);
    if (!w.SaveWorkspaceAs(bstrSaveFileAs, SchemaCodeOfName(bstrFormat), true)) return WorkspaceNotSavedAnswer(w);
    app_.AddToRecentFileList(w.Path());
    return VAutomationAnswer();
  });
}

void VApplication::Release() {
  Answer<void>(false, [this] {
    ReleaseByCaller();
    return VAutomationAnswer();
  });
}

void VApplication::CloseWorkspace(bool bSave) {
  Answer<void>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    if (!w.IsOpen()) return VAutomationAnswer();
    VAutomationCallScope scope(w);
    // The caller said what becomes of the changes: no question, and the
    // save-on-close mode of the user's own closes stays as it is.
    if (!w.CloseWorkspace(bSave)) return WorkspaceNotSavedAnswer(w);
    return VAutomationAnswer();
  });
}

void VApplication::CloseApplication() {
  Answer<void>(false, [this] {
    // After the answer: the caller is not left waiting on a program that is
    // going. A run for automation asks nobody; the user's window closes as the
    // user would close it.
    if (app_.JobMode() || !app_.MainWindow())
      EndAutomationRun(app_);
    else
      QTimer::singleShot(0, app_.MainWindow(), &QWidget::close);
    return VAutomationAnswer();
  });
}

void VApplication::RunModelServiceUpdate(const QString& text1, const QString& text2, bool flag, const QString& text3,
                                         const QString& text4) {
  Answer<void>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    if (!w.IsOpen()) return VAutomationAnswer::Failed(kNoWorkspaceOpen, u"No workspace is open."_qs);
    if (w.IsModified()) return VAutomationAnswer::Failed(kWorkspaceModified, u"The workspace has unsaved changes."_qs);
    VAutomationCallScope scope(w);
    const QString previous = w.Path();
    QByteArray listText;
    try {
      {
        VWspReadAccess read;
        VSmartPtr<VCloseEditorNotifyMessage> close(new VCloseEditorNotifyMessage(true, 0));
        GetNotifyManager()->Broadcast(nullptr, close);
      }
      ComPtr<mr::objsrv::IElementAccess> access;
      GetModelServiceElementAccess(&access);
      ComPtr<mr::objsrv::IElementAccessUpdate> update =
          access ? access.As<mr::objsrv::IElementAccessUpdate>() : ComPtr<mr::objsrv::IElementAccessUpdate>();
      if (!update) return VAutomationAnswer::Failed(E_POINTER, u"The model service offers no element access update."_qs);
      QString why;
      if (!text4.isEmpty() && !WorkspaceOutputGuard(w.Path()).Accepts(text4, &why))
        return VAutomationAnswer::Failed(MR_E_FILE_WRITE, why + u" Nothing was changed."_qs);
      mr::com::ClearErrorInfo();
      mr::com::ThrowIfFailed(update->RunUpdate(w.Server(), text1, text2, ToVariantBool(flag), text3, text4, &listText));
    } catch (const ComError&) {
      // The workspace goes back to what its files hold.
      w.CloseWorkspace(false);
      app_.OpenDocumentFile(previous, true);
      throw;
    }
    if (!w.SaveWorkspace()) return WorkspaceNotSavedAnswer(w);
    // The list names what the saved workspace holds: written after the save.
    if (!text4.isEmpty())
      if (const QString failed = WriteAfterSave(text4, listText, w.Path()); !failed.isEmpty())
        return VAutomationAnswer::Failed(MR_E_FILE_WRITE, failed);
    return VAutomationAnswer();
  });
}

void VApplication::SaveOpenWorkspace() {
  Answer<void>(true, [this] {
    VWorkspace& w = app_.Workspace();
    VAutomationCallScope scope(w);
    if (!w.IsOpen() || !w.SaveWorkspace()) return WorkspaceNotSavedAnswer(w);
    return VAutomationAnswer();
  });
}

bool VApplication::GetWorkspaceModified(bool& modified) {
  const VWorkspace& w = app_.Workspace();
  modified = w.IsOpen() && w.IsModified();
  return w.IsOpen();
}
