#pragma once
// The design program started for automation (-Embedding) as a process of the test's own, on a
// session bus of the test's own, with the settings home and rename shim of shimmed_run.h, and
// the remote control a script reaches: the test is its first client, so the program is its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QProcess>
#include <memory>

#include "shimmed_run.h"
#include "tests/app/private_bus.h"

class AutomationRun {
 public:
  AutomationRun(const QString& dir, const QString& home, const QMap<QString, QString>& shim = {}) {
    // The bus client needs an application object; the console tests have none of their own.
    static int argc = 1;
    static char name[] = "test_console";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    if (!bus_.Start()) {
      ADD_FAILURE() << "no dbus-daemon";
      return;
    }
    client_ = std::make_unique<QDBusConnection>(bus_.Connect(QStringLiteral("automation-run")));
    QProcessEnvironment env = ShimmedEnvironment(home, shim);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(dir);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(ProgramPath(QStringLiteral("MerovanPNT")), {QStringLiteral("-Embedding")});
    const QString service = QStringLiteral("MerovanPNT30.AppRemoteControl");
    if (!WaitForService(*client_, service, &program_)) {
      ADD_FAILURE() << "the program did not come on the bus: " << program_.readAll().toStdString();
      return;
    }
    owner_ = client_->interface()->serviceOwner(service).value();
  }
  ~AutomationRun() { End(); }

  bool Started() const { return !owner_.isEmpty(); }
  // A call of the remote control (or of another object of the program at path, interface).
  QDBusMessage Call(const QString& method, const QVariantList& args = {}) {
    return CallAt(QStringLiteral("/AppRemoteControl"), QStringLiteral("MerovanPNT30.IAppRemoteControl"), method, args);
  }
  QDBusMessage CallAt(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {}) {
    if (!Started()) return {};
    QDBusInterface object(owner_, path, interface, *client_);
    object.setTimeout(kBusCallTimeoutMs);
    return object.callWithArgumentList(QDBus::Block, method, args);
  }
  // Releases the program (unless it ended) and waits for its end: its exit code (-1 when it was
  // killed) and what it printed.
  ShimmedRun End() {
    if (program_.state() == QProcess::NotRunning && ended_) return result_;
    if (program_.state() != QProcess::NotRunning && Started()) Call(QStringLiteral("Release"));
    if (!program_.waitForFinished(kBusGuardMs) && program_.state() != QProcess::NotRunning) {
      ADD_FAILURE() << "the program did not end";
      program_.kill();
      program_.waitForFinished();
    }
    ended_ = true;
    result_ = {program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -1,
               QString::fromUtf8(program_.readAll())};
    return result_;
  }

 private:
  PrivateBus bus_;
  std::unique_ptr<QDBusConnection> client_;
  QProcess program_;
  QString owner_;
  bool ended_ = false;
  ShimmedRun result_;
};
