/*
 * Load and Save carry three highlight switches between the settings and the fields of
 * VConfigurator, and a separate function maps diagram doc types to their names. Setters change
 * only the fields, so a change lasts beyond the object only after Save.
 */
#include "core/object/neighbours/design_binding.h"

#include "util/settings.h"

namespace {
// The family's common "Settings" section, where the settings functions keep the switches.
const QString kSection = QStringLiteral("Settings");
const QString kConnectors = QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_CONNECTORS");
const QString kPorts = QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS");
const QString kConnectivity = QStringLiteral("COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS");
}  // namespace

void VConfigurator::Load() {
  // Any nonzero value counts as on, and Save writes back just 1 or 0: a stored 5 loads as true and
  // is saved as 1.
  connectors_ = ReadRegistryValueMachineThenUser(kSection, kConnectors, 1) != 0;
  ports_ = ReadRegistryValueMachineThenUser(kSection, kPorts, 1) != 0;
  connectivity_ = ReadRegistryValueMachineThenUser(kSection, kConnectivity, 1) != 0;
}

void VConfigurator::Save() const {
  WriteRegistryDword(kSection, kConnectors, connectors_ ? 1 : 0);
  WriteRegistryDword(kSection, kPorts, ports_ ? 1 : 0);
  WriteRegistryDword(kSection, kConnectivity, connectivity_ ? 1 : 0);
}

// The empty result marks an unknown doc type, which the sheet model registry refuses, so a new
// type needs its case here.
QString GetGraphicDocTypeName(int docType) {
  switch (docType) {
    case 1: return QStringLiteral("docType_CTEInterfaceGraphicDoc");
    case 2: return QStringLiteral("docType_CTEStructureGraphicDoc");
    case 3: return QStringLiteral("docType_ECUStructureGraphicDoc");
    default: return {};
  }
}
