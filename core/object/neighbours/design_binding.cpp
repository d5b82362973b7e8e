#include "core/object/neighbours/design_binding.h"

#include <QSettings>

void VConfigurator::Load() {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrel"), QStringLiteral("MerovanPNT4"));
  settings.beginGroup(QStringLiteral("Settings"));
  connectors_ = settings.value(QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_CONNECTORS"), 1).toInt() != 0;
  ports_ = settings.value(QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS"), 1).toInt() != 0;
  connectivity_ = settings.value(QStringLiteral("COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS"), 1).toInt() != 0;
}
