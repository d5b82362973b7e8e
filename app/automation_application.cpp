#include "app/automation_application.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QTimer>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/application_adaptor.h"
#include "app/application2_adaptor.h"
#include "app/application_access_adaptor.h"
#include "app/run_result.h"
#include "app/workspace.h"
#include "platform/com/comerror.h"
#include "platform/intermediate/main_window.h"
#include "util/format.h"
#include "util/string_resources.h"

using mr::com::ComError;

namespace {

constexpr char kErrorSource[] = "MerovanPNT30.Application";
constexpr HRESULT kNoWorkspaceOpen = HRESULT(0xC0D00008);
constexpr HRESULT kWorkspaceModified = HRESULT(0xC0D0000B);
constexpr char16_t kSaveFailedText[] = u"The workspace could not be saved.";

// A script waits for the answer: the workspace reports its failures to the output window and
// to the caller, never in a message box that nobody at the screen may see; the wait cursor
// shows that the program works for someone else.
class VAutomationCallScope {
 public:
  explicit VAutomationCallScope(VWorkspace& workspace) : workspace_(workspace), quiet_(workspace.quiet) {
    workspace_.quiet = true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      cursor_ = true;
    }
  }
  ~VAutomationCallScope() {
    workspace_.quiet = quiet_;
    if (cursor_) QApplication::restoreOverrideCursor();
  }
  VAutomationCallScope(const VAutomationCallScope&) = delete;
  VAutomationCallScope& operator=(const VAutomationCallScope&) = delete;

 private:
  VWorkspace& workspace_;
  bool quiet_;
  bool cursor_ = false;
};

// The bus error of a failure code: the standard names where the bus has one, our own otherwise.
QString AutomationErrorName(HRESULT hr) {
  if (hr == E_INVALIDARG) return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
  if (hr == E_NOTIMPL) return QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
  return QStringLiteral("MerovanPNT30.Error.HResult");
}

}  // namespace

VApplication::VApplication(VMerovanPNTApp& app, QObject* parent) : QObject(parent), app_(app) {
  new VApplicationAdaptor(this);
  new VApplication2Adaptor(this);
  new VApplicationAccessAdaptor(this);
}

bool VApplication::Register() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  if (!bus.registerObject(QLatin1String(kAutomationPath), this, QDBusConnection::ExportAdaptors)) return false;
  // Another instance may own the name already; this one then stays reachable by its unique name.
  bus.interface()->registerService(QLatin1String(kAutomationService), QDBusConnectionInterface::DontQueueService,
                                   QDBusConnectionInterface::DontAllowReplacement);
  return true;
}

void VApplication::Fail(HRESULT hr, const QString& description) {
  const QString text = description.isEmpty() ? ComError(hr).ErrorMessage() : description;
  hasError_ = true;
  errorCode_ = hr;
  errorDescription_ = text;
  if (calledFromDBus())
    sendErrorReply(AutomationErrorName(hr), mr::com::HResultText(hr) + QStringLiteral(": ") + text);
}

bool VApplication::IsOpenAt(const QString& path, Qt::CaseSensitivity cs) const {
  const VWorkspace& w = app_.Workspace();
  return w.IsOpen() && w.Path().compare(QFileInfo(path).absoluteFilePath(), cs) == 0;
}

void VApplication::OpenWorkspace(const QString& bstrWspFile) {
  try {
    VAutomationCallScope scope(app_.Workspace());
    // A failed opening is the caller's to know, not a success.
    if (!IsOpenAt(bstrWspFile, Qt::CaseSensitive) && !app_.OpenDocumentFile(bstrWspFile, false))
      return Fail(kRunFailedStart, FormatText(LoadResourceString(kIdsUpdateNotOpen), {bstrWspFile}));
    if (auto* window = app_.MainWindow()) {
      window->ShowWindow(1);
      window->activateWindow();
      window->raise();
    }
  } catch (const ComError& e) {
    Fail(e.Error(), e.Description());
  }
}

bool VApplication::EditItem(const QString&, int) {
  Fail(E_NOTIMPL, {});
  return false;
}

QString VApplication::WorkspaceFile() const {
  const VWorkspace& w = app_.Workspace();
  return w.IsOpen() && w.Server() ? w.Path() : QString();
}

bool VApplication::ErrorInfo(uint& code, QString& description, QString& source) {
  code = static_cast<uint>(errorCode_);
  description = errorDescription_;
  source = hasError_ ? QString::fromLatin1(kErrorSource) : QString();
  return hasError_;
}

void VApplication::NewWorkspace(const QString&) { Fail(E_NOTIMPL, {}); }

void VApplication::UpdateECUProject(const QString&) { Fail(E_NOTIMPL, {}); }

void VApplication::SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs,
                                   const QString& bstrFormat) {
  VWorkspace& w = app_.Workspace();
  bool openedHere = false;
  try {
    VAutomationCallScope scope(w);
    if (!IsOpenAt(bstrWspFile, Qt::CaseInsensitive)) {
      // A failed opening may leave the previous workspace open: that one is not this call's to close.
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
          // The call's own failure is the one to answer; the close reported its fault itself.
        }
      }
    } closeOpened{w, openedHere};
    if (!IsOpenAt(bstrWspFile, Qt::CaseInsensitive))
      return Fail(kRunFailedStart, FormatText(LoadResourceString(kIdsUpdateNotOpen), {bstrWspFile}));
    if (IsRefusedSchemaName(bstrFormat))
      return Fail(E_INVALIDARG, FormatText(LoadResourceString(kIdsSchemaRefused), {bstrFormat}));
    if (!w.SaveWorkspaceAs(bstrSaveFileAs, SchemaCodeOfName(bstrFormat), true))
      return Fail(kRunUpdateNotSaved, QString::fromUtf16(kSaveFailedText));
    app_.AddToRecentFileList(w.Path());
  } catch (const ComError& e) {
    Fail(e.Error(), e.Description());
  }
}

void VApplication::CloseWorkspace(bool bSave) {
  VWorkspace& w = app_.Workspace();
  if (!w.IsOpen()) return;
  try {
    VAutomationCallScope scope(w);
    // The caller said what becomes of the changes: no question, and the save-on-close mode of
    // the user's own closes stays as it is.
    if (!w.CloseWorkspace(bSave)) Fail(kRunUpdateNotSaved, QString::fromUtf16(kSaveFailedText));
  } catch (const ComError& e) {
    Fail(e.Error(), e.Description());
  }
}

void VApplication::CloseApplication() {
  // After the answer: the caller is not left waiting on a program that is going.
  if (auto* window = app_.MainWindow()) QTimer::singleShot(0, window, &QWidget::close);
}

void VApplication::RunModelServiceUpdate(const QString&, const QString&, bool, const QString&, const QString&) {
  const VWorkspace& w = app_.Workspace();
  if (!w.IsOpen()) return Fail(kNoWorkspaceOpen, u"No workspace is open."_qs);
  if (w.IsModified()) return Fail(kWorkspaceModified, u"The workspace has unsaved changes."_qs);
  // The model service offers no element access to update through; nothing is changed or saved.
  Fail(E_POINTER, u"The model service offers no element access."_qs);
}

void VApplication::SaveOpenWorkspace() {
  VWorkspace& w = app_.Workspace();
  try {
    VAutomationCallScope scope(w);
    if (!w.IsOpen() || !w.SaveWorkspace()) Fail(kRunUpdateNotSaved, QString::fromUtf16(kSaveFailedText));
  } catch (const ComError& e) {
    Fail(e.Error(), e.Description());
  }
}

bool VApplication::GetWorkspaceModified(bool& modified) {
  const VWorkspace& w = app_.Workspace();
  modified = w.IsOpen() && w.IsModified();
  return w.IsOpen();
}
