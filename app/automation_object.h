#pragma once
// What every object of the design program on the session bus shares: the last
// failure (code, description, source) for ErrorInfo, the answer of a call (a
// boolean "done" or a bus error "0x%08X: description"), calls held back while
// the program cannot take them, and the binding of an object to the one client
// it serves in a run started for automation.
//
// A call that changes the workspace and arrives while a modal dialog is open,
// the workspace is busy or another call is still running (a long call keeps the
// event loop turning) is held: its answer is delayed, and the call runs, in
// arrival order, once the program is free again. It never runs under an open
// sheet.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <type_traits>

#include "platform/com/hresult.h"

class QDBusServiceWatcher;

// The outcome of one call: a failure code with its description, or success with
// the values the call answers (in the order of its out arguments).
struct VAutomationAnswer {
  HRESULT hr = S_OK;
  QString description;
  QVariantList outs;

  // The bus error name when it is not the code's own (AutomationErrorName).
  QString errorName;

  static VAutomationAnswer Done(bool done) { return {S_OK, {}, {done}, {}}; }
  static VAutomationAnswer Failed(HRESULT code, const QString& text) { return {code, text, {}, {}}; }
  // A path that names no object of this program (a configurator of another program or none).
  static VAutomationAnswer UnknownObject(HRESULT code, const QString& text) {
    return {code, text, {}, QStringLiteral("MerovanPNT30.Error.UnknownObject")};
  }
};

// The bus error name of a failure code.
QString AutomationErrorName(HRESULT hr);

// A path handed in by a client must be absolute: the program cannot know the client's folder,
// and its own folder is no place of the client's. Empty when accepted, else the refusal text.
QString RefusedClientPath(const QString& path);

// Asks the bus for a well-known name (not queued, not to be taken over) or gives it back,
// without waiting for the answer: a call that waited would wait for ever when the bus ends
// during it, and the run would outlive its bus.
void RequestBusName(const QDBusConnection& bus, const QString& name);
void ReleaseBusName(const QDBusConnection& bus, const QString& name);

class VAutomationObject : public QObject, protected QDBusContext {
  Q_OBJECT
 public:
  VAutomationObject(const QString& errorSource, QObject* parent);
  ~VAutomationObject() override;

  // In a run started for automation the first client that calls owns the
  // object; when it calls Release or leaves the bus, released() is emitted.
  void SetBindsToCaller(bool binds);
  const QString& BoundClient() const { return client_; }

  // True while a modal dialog is open, the workspace is busy or a call runs; a call asking about
  // the calls besides itself passes ownCalls 1.
  static bool ProgramIsEngaged(int ownCalls = 0);
  // Hook for the workspace's busy state (set by the application's automation
  // set-up).
  static void SetBusyQuery(std::function<bool()> busy);
  // Number of calls waiting for the program.
  static int HeldCallCount();
  // The client a run started for automation belongs to: the first client that called one of
  // its objects (empty before, and in the instance the user started). Every object of the run,
  // and the configurators, serve that client and refuse every other.
  static const QString& RunClient();

 signals:
  void released();
  // A client bound itself to the object (its unique bus name).
  void bound(const QString& client);

 protected:
  // Runs work now, or, for a call that changes the workspace while the program
  // is engaged, holds it and answers when it ran. The value is the answer's
  // first out value (R{} when held).
  template <class R>
  R Answer(bool changesWorkspace, std::function<VAutomationAnswer()> work) {
    const QVariantList outs = Dispatch(changesWorkspace, std::move(work));
    if constexpr (std::is_void_v<R>)
      return;
    else
      return outs.isEmpty() ? R{} : outs.first().value<R>();
  }
  // Keeps the failure for ErrorInfo (success leaves the kept one).
  void Keep(const VAutomationAnswer& answer);
  bool ErrorInfoOf(uint& code, QString& description, QString& source) const;
  // For calls and property reads that answer without Answer(): true when the caller is not the
  // client the run belongs to (a call gets an AccessDenied reply; a property read answers empty).
  bool RefuseForeignCaller() const;
  // The caller's Release: ends the binding (the caller must be the bound
  // client).
  void ReleaseByCaller();
  // Binds the calling client when the object binds and has no client yet.
  void BindCaller();

 private:
  QVariantList Dispatch(bool changesWorkspace, std::function<VAutomationAnswer()> work);
  VAutomationAnswer Run(const std::function<VAutomationAnswer()>& work);
  void ClientGone();

  QString errorSource_;
  bool hasError_ = false;
  HRESULT errorCode_ = 0;
  QString errorDescription_;
  bool bindsToCaller_ = false;
  QString client_;
  QDBusServiceWatcher* watcher_ = nullptr;
};
