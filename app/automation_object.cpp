#include "app/automation_object.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "platform/com/comerror.h"
#include "platform/com/name_in_message.h"
#include "util/message_box_runner.h"

namespace {

constexpr HRESULT kAccessDenied = HRESULT(0x80070005);
constexpr HRESULT kObjectServerBusy = HRESULT(0x8001010A);
constexpr int kHeldPollMs = 50;

struct VHeldCall {
  QPointer<QObject> target;
  std::function<void()> run;
};

std::deque<VHeldCall>& HeldCalls() {
  static std::deque<VHeldCall> calls;
  return calls;
}

std::function<bool()>& BusyQuery() {
  static std::function<bool()> query;
  return query;
}

int g_running = 0;

QString& RunClientName() {
  static QString client;
  return client;
}

// QtDBus answers property reads (org.freedesktop.DBus.Properties) without telling the object who
// asks. Its message spy is called for every incoming call on the main thread right before the
// call is handled there, so the last caller it saw is the reader of a property.
QString& SpiedCallerName() {
  static QString caller;
  return caller;
}

void SpyOnCall(const QDBusMessage& message) {
  if (message.type() == QDBusMessage::MethodCallMessage) SpiedCallerName() = message.service();
}

}  // namespace

// Exported by QtDBus (its message spy list).
void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));

namespace {

void EnsureCallSpy() {
  static bool added = false;
  if (added) return;
  added = true;
  qDBusAddSpyHook(&SpyOnCall);
}

class VRunningScope {
 public:
  VRunningScope() { ++g_running; }
  ~VRunningScope() { --g_running; }
  VRunningScope(const VRunningScope&) = delete;
  VRunningScope& operator=(const VRunningScope&) = delete;
};

// Runs the held calls in arrival order as long as the program stays free; a
// held call that opens a dialog or a long step holds the ones behind it again.
void RunHeldCalls();

QTimer* HeldTimer() {
  static QPointer<QTimer> timer;
  if (!timer) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kHeldPollMs);
    QObject::connect(timer, &QTimer::timeout, [] { RunHeldCalls(); });
  }
  return timer;
}

void RunHeldCalls() {
  auto& calls = HeldCalls();
  while (!calls.empty() && !VAutomationObject::ProgramIsEngaged()) {
    VHeldCall call = std::move(calls.front());
    calls.pop_front();
    if (call.target) call.run();
  }
  if (calls.empty()) HeldTimer()->stop();
}

QString ErrorNameOf(const VAutomationAnswer& answer);

}  // namespace

QString AutomationErrorName(HRESULT hr) {
  if (hr == E_INVALIDARG) return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
  if (hr == E_NOTIMPL) return QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
  if (hr == kAccessDenied) return QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
  if (hr == kObjectServerBusy) return QStringLiteral("MerovanPNT30.Error.Busy");
  return QStringLiteral("MerovanPNT30.Error.HResult");
}

QString RefusedClientPath(const QString& path) {
  if (path.isEmpty() || QFileInfo(path).isAbsolute()) return {};
  return QStringLiteral("The path %1 is relative; give an absolute path.").arg(mr::com::NameInMessage(path));
}

const QString& VAutomationObject::RunClient() { return RunClientName(); }

VAutomationObject::VAutomationObject(const QString& errorSource, QObject* parent)
    : QObject(parent), errorSource_(errorSource) {}

VAutomationObject::~VAutomationObject() = default;

bool VAutomationObject::ProgramIsEngaged(int ownCalls) {
  if (g_running > ownCalls) return true;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget()) return true;
  return BusyQuery() && BusyQuery()();
}

void VAutomationObject::SetBusyQuery(std::function<bool()> busy) { BusyQuery() = std::move(busy); }

int VAutomationObject::HeldCallCount() { return static_cast<int>(HeldCalls().size()); }

void VAutomationObject::Keep(const VAutomationAnswer& answer) {
  if (!FAILED(answer.hr)) return;
  hasError_ = true;
  errorCode_ = answer.hr;
  errorDescription_ = answer.description.isEmpty() ? mr::com::ComError(answer.hr).ErrorMessage() : answer.description;
}

void VAutomationObject::SetBindsToCaller(bool binds) {
  bindsToCaller_ = binds;
  if (binds) EnsureCallSpy();
}

bool VAutomationObject::RefuseForeignCaller() const {
  if (!bindsToCaller_ || RunClientName().isEmpty()) return false;
  // A property read has no call context: the spy names its reader, and a foreign one reads nothing.
  if (!calledFromDBus()) return !SpiedCallerName().isEmpty() && SpiedCallerName() != RunClientName();
  if (message().service() == RunClientName()) return false;
  sendErrorReply(AutomationErrorName(kAccessDenied),
                 mr::com::HResultText(kAccessDenied) + u": The object belongs to another client."_qs);
  return true;
}

bool VAutomationObject::ErrorInfoOf(uint& code, QString& description, QString& source) const {
  if (RefuseForeignCaller()) return false;
  code = static_cast<uint>(errorCode_);
  description = errorDescription_;
  source = hasError_ ? errorSource_ : QString();
  return hasError_;
}

VAutomationAnswer VAutomationObject::Run(const std::function<VAutomationAnswer()>& work) {
  VAutomationAnswer answer;
  (void)TakeUnshownMessages();  // what came before this call is not its
  {
    VRunningScope running;
    try {
      answer = work();
    } catch (const mr::com::ComError& e) {
      answer = VAutomationAnswer::Failed(e.Error(), e.Description());
    }
  }
  // In a run without a user the messages the call would have shown in boxes are its ErrorInfo.
  const QStringList unshown = TakeUnshownMessages();
  if (FAILED(answer.hr) && answer.description.isEmpty()) answer.description = unshown.join(u'\n');
  Keep(answer);
  if (!FAILED(answer.hr) && !unshown.isEmpty()) {
    hasError_ = true;
    errorCode_ = E_FAIL;
    errorDescription_ = unshown.join(u'\n');
  }
  // The failure as it is kept: its description is never empty.
  if (FAILED(answer.hr)) answer.description = errorDescription_;
  return answer;
}

QVariantList VAutomationObject::Dispatch(bool changesWorkspace, std::function<VAutomationAnswer()> work) {
  if (!calledFromDBus()) return Run(work).outs;
  const QString caller = message().service();
  if (bindsToCaller_ && !RunClientName().isEmpty() && caller != RunClientName()) {
    // The object serves the client that started the program for itself, nobody
    // else.
    const VAutomationAnswer refused =
        VAutomationAnswer::Failed(kAccessDenied, QStringLiteral("The object belongs to another client."));
    sendErrorReply(AutomationErrorName(refused.hr), mr::com::HResultText(refused.hr) + u": "_qs + refused.description);
    return {};
  }
  BindCaller();
  if (changesWorkspace && (ProgramIsEngaged() || !HeldCalls().empty())) {
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    HeldCalls().push_back({this, [this, call, bus, work = std::move(work)]() mutable {
                             const VAutomationAnswer answer = Run(work);
                             bus.send(FAILED(answer.hr) ? call.createErrorReply(ErrorNameOf(answer),
                                                                                mr::com::HResultText(answer.hr) +
                                                                                    u": "_qs + answer.description)
                                                        : call.createReply(answer.outs));
                           }});
    HeldTimer()->start();
    return {};
  }
  const VAutomationAnswer answer = Run(work);
  if (FAILED(answer.hr))
    sendErrorReply(ErrorNameOf(answer), mr::com::HResultText(answer.hr) + u": "_qs + answer.description);
  return answer.outs;
}

void VAutomationObject::BindCaller() {
  if (!bindsToCaller_ || !client_.isEmpty() || !calledFromDBus()) return;
  // The first call to any object of the run decides whose run it is.
  if (RunClientName().isEmpty()) RunClientName() = message().service();
  client_ = RunClientName();
  watcher_ = new QDBusServiceWatcher(client_, connection(), QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &VAutomationObject::ClientGone);
  emit bound(client_);
}

void VAutomationObject::ReleaseByCaller() {
  if (!bindsToCaller_ || client_.isEmpty()) return;
  if (calledFromDBus() && message().service() != client_) return;
  ClientGone();
}

void VAutomationObject::ClientGone() {
  if (watcher_) {
    watcher_->deleteLater();
    watcher_ = nullptr;
  }
  bindsToCaller_ = false;
  // After the answer of the call that released the object: the program may be
  // going.
  QTimer::singleShot(0, this, &VAutomationObject::released);
}

namespace {
QString ErrorNameOf(const VAutomationAnswer& answer) {
  return answer.errorName.isEmpty() ? AutomationErrorName(answer.hr) : answer.errorName;
}
}  // namespace

namespace {

QDBusMessage BusDaemonCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), method);
}

}  // namespace

void RequestBusName(const QDBusConnection& bus, const QString& name) {
  constexpr uint kDoNotQueue = 0x4;
  QDBusMessage m = BusDaemonCall(QStringLiteral("RequestName"));
  m << name << kDoNotQueue;
  bus.send(m);
}

void ReleaseBusName(const QDBusConnection& bus, const QString& name) {
  QDBusMessage m = BusDaemonCall(QStringLiteral("ReleaseName"));
  m << name;
  bus.send(m);
}
