#pragma once
// A session bus daemon of the test's own, never the user's: started with the
// environment given (the bus starts activated programs with it), stopped when
// the object goes.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

// Guards only against a program that never comes up or never goes; no result
// depends on it.
inline constexpr int kBusGuardMs = 120000;
// Long calls (open, save, import, export) get the time-out clients are told to
// use.
inline constexpr int kBusCallTimeoutMs = 600000;

class PrivateBus {
 public:
  // False when no daemon could be started (the test skips then).
  bool Start(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) return false;
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(kBusGuardMs)) return false;
    while (!daemon_.canReadLine())
      if (!daemon_.waitForReadyRead(kBusGuardMs)) return false;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
  }
  ~PrivateBus() { Stop(); }
  // Ends the daemon now (the programs it started see their bus go).
  void Stop() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    names_.clear();
    if (daemon_.state() != QProcess::NotRunning) {
      daemon_.terminate();
      if (!daemon_.waitForFinished(kBusGuardMs)) daemon_.kill();
    }
  }
  const QString& Address() const { return address_; }
  // A connection of its own under the name (disconnected when the bus goes).
  QDBusConnection Connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// Turns the event loop until done() holds; false when the guard ran out first.
inline bool PumpUntil(const std::function<bool()>& done, int guardMs = kBusGuardMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > guardMs) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Waits (turning the event loop) until the service is on the bus; false when it
// never came.
inline bool WaitForService(QDBusConnection& bus, const QString& service, const QProcess* program = nullptr) {
  return PumpUntil([&] {
           return bus.interface()->isServiceRegistered(service).value() ||
                  (program && program->state() == QProcess::NotRunning);
         }) &&
         bus.interface()->isServiceRegistered(service).value();
}
