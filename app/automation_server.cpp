#include "app/automation_server.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include "app/application.h"
#include "app/automation_application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "platform/intermediate/main_window.h"
#include "util/settings.h"

namespace {
// How often a run the bus started looks whether its bus and its client are still there.
constexpr int kAutomationLifePollMs = 1000;
// How long it waits for its first call (the setting "AutomationIdleSeconds" changes it).
constexpr std::uint32_t kAutomationIdleSeconds = 120;
}  // namespace

std::unique_ptr<QObject> StartAutomation(VMerovanPNTApp& app, bool embedded) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return nullptr;
  VAutomationObject::SetBusyQuery(
      [&app] { return app.Workspace().IsBusy() || (app.MainWindow() && app.MainWindow()->IsBusy()); });
  auto holder = std::make_unique<QObject>();
  auto* application = new VApplication(app, holder.get());
  application->Register(bus);
  if (!embedded) return holder;

  auto* remote = new VAppRemoteControl(app, holder.get());
  remote->Register(bus);
  // The run belongs to its first client for both services: both names go at that client's first
  // call, so that the next client of either gets a program of its own.
  const auto singleUse = [bus](const QString&) {
    for (const char* name : {kAutomationService, kRemoteControlService}) ReleaseBusName(bus, QLatin1String(name));
  };
  application->SetBindsToCaller(true);
  remote->SetBindsToCaller(true);
  QObject::connect(application, &VAutomationObject::bound, application, singleUse);
  QObject::connect(remote, &VAutomationObject::bound, remote, singleUse);
  QObject::connect(application, &VAutomationObject::released, application, [&app] { EndAutomationRun(app); });
  QObject::connect(remote, &VAutomationObject::released, remote, [&app] { EndAutomationRun(app); });

  // A run the bus started lives for its client, as a server started for a client ends with its
  // last reference: it ends when its bus goes (it would hold the output of whoever started the
  // bus), when its client leaves the bus (whichever object it called, also before a watch was
  // set up), and when no client has called it for a while after its start.
  auto* life = new QObject(holder.get());
  auto* client = new QString;
  QObject::connect(life, &QObject::destroyed, [client] { delete client; });
  auto* poll = new QTimer(life);
  // The client is asked after without waiting for the answer: a call that waits would wait for
  // ever when the bus ends during it.
  QObject::connect(poll, &QTimer::timeout, life, [&app, client, poll, life] {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto end = [&app, poll] {
      poll->stop();
      EndAutomationRun(app);
    };
    if (!bus.isConnected()) return end();
    if (client->isEmpty()) return;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << *client;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(ask, kAutomationLifePollMs), life);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, life, [end](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      const QDBusPendingReply<bool> reply = *w;
      // No answer at all says nothing (a busy bus); an answer that it has gone ends the run.
      if (!reply.isError() && !reply.value()) end();
    });
  });
  poll->start(kAutomationLifePollMs);
  auto* idle = new QTimer(life);
  idle->setSingleShot(true);
  QObject::connect(idle, &QTimer::timeout, life, [&app, client] {
    if (client->isEmpty()) EndAutomationRun(app);
  });
  idle->start(static_cast<int>(
      ReadRegistryValueMachineThenUser(QStringLiteral("Settings"), QStringLiteral("AutomationIdleSeconds"), kAutomationIdleSeconds) *
      1000));
  const auto bound = [client, idle](const QString& name) {
    if (client->isEmpty()) *client = name;
    idle->stop();
  };
  QObject::connect(application, &VAutomationObject::bound, life, bound);
  QObject::connect(remote, &VAutomationObject::bound, life, bound);
  return holder;
}

void EndAutomationRun(VMerovanPNTApp& app) {
  QTimer::singleShot(0, QCoreApplication::instance(), [&app] {
    VWorkspace& w = app.Workspace();
    w.quiet = true;
    if (w.IsOpen()) w.CloseWorkspace(false);
    if (auto* window = app.MainWindow()) window->hide();
    QCoreApplication::quit();
  });
}
