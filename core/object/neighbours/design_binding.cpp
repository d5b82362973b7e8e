#include "core/object/neighbours/design_binding.h"

#include "util/settings.h"

void VConfigurator::Load() {
  // The family's common "Settings" section, where the settings functions keep the switches.
  const QString section = QStringLiteral("Settings");
  connectors_ = ReadRegistryValueMachineThenUser(section, QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_CONNECTORS"), 1) != 0;
  ports_ = ReadRegistryValueMachineThenUser(section, QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS"), 1) != 0;
  connectivity_ = ReadRegistryValueMachineThenUser(section, QStringLiteral("COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS"), 1) != 0;
}
