#pragma once
// The remote control of a run started for automation, reached as a script reaches it: the
// program registered in a private data folder, a private bus that starts it on the first call,
// and the generated proxy the test talks to it through. The one fixture of the tests that drive
// it (remote_control_test.cpp, and the writes into releases).
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

#include "app/remote_control.h"
#include "app_fixture.h"
#include "private_bus.h"
#include "remote_control_proxy.h"
#include "tests/file_bytes.h"

inline const QString kRemoteProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");

// Runs the program to its end with the data and settings folders given; its
// exit code.
inline int RunRemoteProgram(const QStringList& args, const QString& home, const QString& busAddress = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (busAddress.isEmpty())
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  else
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(kRemoteProgram, args);
  if (!p.waitForFinished(kBusGuardMs)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class RemoteControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_EQ(RunRemoteProgram({QStringLiteral("-Register")}, home_.path()), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
    if (headless_) {
      // As a bus of a session without display starts it.
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
    } else {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    if (!daemon_.Start(env)) GTEST_SKIP() << "dbus-daemon is not installed";
    bus_ = std::make_unique<QDBusConnection>(daemon_.Connect(QStringLiteral("remote-test")));
    ASSERT_TRUE(bus_->isConnected());
  }

  void TearDown() override {
    remote_.reset();
    // A program that did not end by itself is ended here.
    for (const QString& name : started_) {
      if (!bus_ || !bus_->interface()->isServiceRegistered(name).value()) continue;
      const uint pid = bus_->interface()->servicePid(name).value();
      if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }

  // The bus starts a program for the name; the unique name of the instance that
  // owns it.
  QString Activate(const char* service) {
    const QString name = QLatin1String(service);
    QDBusReply<void> started = bus_->interface()->startService(name);
    if (!started.isValid()) {
      ADD_FAILURE() << started.error().message().toStdString();
      return {};
    }
    const QString owner = bus_->interface()->serviceOwner(name).value();
    started_ << owner;
    return owner;
  }

  MerovanPNT30::IAppRemoteControl& Remote() {
    if (!remote_) {
      unique_ = Activate(kRemoteControlService);
      remote_ = std::make_unique<MerovanPNT30::IAppRemoteControl>(unique_, QLatin1String(kRemoteControlPath), *bus_);
      remote_->setTimeout(kBusCallTimeoutMs);
    }
    return *remote_;
  }

  bool Gone(const QString& unique) {
    return PumpUntil([&] { return !bus_->interface()->isServiceRegistered(unique).value(); });
  }

  template <class T>
  T Property(const QString& path, const char* interface, const char* name) {
    QDBusInterface props(unique_, path, QStringLiteral("org.freedesktop.DBus.Properties"), *bus_);
    QDBusReply<QDBusVariant> v = props.call(QStringLiteral("Get"), QLatin1String(interface), QLatin1String(name));
    EXPECT_TRUE(v.isValid()) << name << ": " << v.error().message().toStdString();
    return v.value().variant().value<T>();
  }
  void SetProperty(const QString& path, const char* interface, const char* name, const QVariant& value) {
    QDBusInterface props(unique_, path, QStringLiteral("org.freedesktop.DBus.Properties"), *bus_);
    QDBusMessage m = props.call(QStringLiteral("Set"), QLatin1String(interface), QLatin1String(name),
                                QVariant::fromValue(QDBusVariant(value)));
    EXPECT_NE(m.type(), QDBusMessage::ErrorMessage) << name << ": " << m.errorMessage().toStdString();
  }

  template <class R>
  R Value(QDBusPendingReply<R> reply) {
    reply.waitForFinished();
    EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
    return reply.isError() ? R{} : reply.value();
  }
  void Ok(QDBusPendingReply<> reply) {
    reply.waitForFinished();
    EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
  }

  // Imports the files into the open workspace with the import settings given; the answer.
  QDBusPendingCall ImportFile(const QString& file, const QVariantMap& settings = {}) {
    return ImportFiles({file}, settings);
  }
  QDBusPendingCall ImportFiles(const QStringList& files, const QVariantMap& settings = {}) {
    const QString path = Value(Remote().CreateImportConfigurator()).path();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
      SetProperty(path, "MerovanPNT30.IImportConfigurator", it.key().toLatin1().constData(), it.value());
    QDBusInterface configurator(unique_, path, u"MerovanPNT30.IImportConfigurator"_qs, *bus_);
    for (const QString& file : files) configurator.call(QStringLiteral("AddArxmlFile"), file);
    QDBusPendingCall call = Remote().Import(QDBusObjectPath(path));
    call.waitForFinished();
    return call;
  }
  // Exports the objects (t_BOType, name) with the flags set to true; the file written.
  QByteArray ExportFile(const QString& target, const QList<QPair<int, QString>>& objects, const QStringList& flags) {
    const QString path = Value(Remote().CreateExportConfigurator()).path();
    SetProperty(path, "MerovanPNT30.IExportConfigurator", "OutputFile", target);
    for (const QString& flag : flags) SetProperty(path, "MerovanPNT30.IExportConfigurator", flag.toLatin1().constData(), true);
    QDBusInterface exporter(unique_, path, u"MerovanPNT30.IExportConfigurator"_qs, *bus_);
    for (const auto& [type, name] : objects) exporter.call(QStringLiteral("AddObject"), type, name);
    QFile::remove(target);
    EXPECT_TRUE(Value(Remote().Export(QDBusObjectPath(path))));
    return mr::test::FileBytes(target);
  }

  bool headless_ = false;
  QTemporaryDir home_;
  PrivateBus daemon_;
  std::unique_ptr<QDBusConnection> bus_;
  std::unique_ptr<MerovanPNT30::IAppRemoteControl> remote_;
  QString unique_;
  QStringList started_;
};
