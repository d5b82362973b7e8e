#include "app/object_layer_services.h"

#include <QGuiApplication>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/neighbours/window_foundation.h"
#include "util/app_message_box.h"

void InstallObjectLayerServices() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) InstallQtObjectLayerServices();
  SetMessageBoxRunner(
      [](const VMessageBoxRequest& request) { return AppMessageBox(request.text, static_cast<int>(request.flags)); });
}
