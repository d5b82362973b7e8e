#include "app/automation_server.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>

#include "app/application.h"
#include "app/automation_application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "platform/intermediate/main_window.h"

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
    for (const char* name : {kAutomationService, kRemoteControlService})
      bus.interface()->unregisterService(QLatin1String(name));
  };
  application->SetBindsToCaller(true);
  remote->SetBindsToCaller(true);
  QObject::connect(application, &VAutomationObject::bound, application, singleUse);
  QObject::connect(remote, &VAutomationObject::bound, remote, singleUse);
  QObject::connect(application, &VAutomationObject::released, application, [&app] { EndAutomationRun(app); });
  QObject::connect(remote, &VAutomationObject::released, remote, [&app] { EndAutomationRun(app); });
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
