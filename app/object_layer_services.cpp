/*
 * Without a running QGuiApplication nothing is installed, so create the application first.
 */
#include "app/object_layer_services.h"

#include <QGuiApplication>

#include "core/gui/object/qt_clipboard.h"

void InstallObjectLayerServices() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) InstallQtObjectLayerServices();
}
