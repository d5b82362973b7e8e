#include "core/object/editor_settings.h"

#include "util/settings.h"

namespace {
// The family's common "Settings" section, where the settings functions keep the switches.
const QString kEditorSettingsSection = QStringLiteral("Settings");
const QString kEditorConnectorsKey = QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_CONNECTORS");
const QString kEditorPortsKey = QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS");
const QString kEditorConnectivityKey = QStringLiteral("COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS");
}  // namespace

bool VConfigurator::Load() {
  connectors_ = ReadRegistryValueMachineThenUser(kEditorSettingsSection, kEditorConnectorsKey, 1) != 0;
  ports_ = ReadRegistryValueMachineThenUser(kEditorSettingsSection, kEditorPortsKey, 1) != 0;
  connectivity_ = ReadRegistryValueMachineThenUser(kEditorSettingsSection, kEditorConnectivityKey, 1) != 0;
  return connectivity_;
}

bool VConfigurator::Save() const {
  const bool connectors = WriteRegistryDword(kEditorSettingsSection, kEditorConnectorsKey, connectors_ ? 1 : 0);
  const bool ports = WriteRegistryDword(kEditorSettingsSection, kEditorPortsKey, ports_ ? 1 : 0);
  return WriteRegistryDword(kEditorSettingsSection, kEditorConnectivityKey, connectivity_ ? 1 : 0) && connectors && ports;
}

bool VConfigurator::SaveChangedFrom(const VConfigurator& before, QString* error) const {
  bool written = true;
  const auto put = [&](const QString& key, bool now, bool was) {
    if (now != was) written = WriteRegistryDword(kEditorSettingsSection, key, now ? 1 : 0, error) && written;
  };
  put(kEditorConnectorsKey, connectors_, before.connectors_);
  put(kEditorPortsKey, ports_, before.ports_);
  put(kEditorConnectivityKey, connectivity_, before.connectivity_);
  return written;
}

VSmartPtr<VConfigurator> VConfigurator::Assign(const VConfigurator* other) {
  if (other && other != this) {
    connectors_ = other->GetHighlightConnectors();
    ports_ = other->GetHighlightPorts();
    connectivity_ = other->GetShowConnectivity();
    connectivityActive_ = other->GetConnectivityDisplayActive();
    elementFilter_ = other->GetElementFilter();
    editable_ = other->IsEditable();
    object_ = other->GetBusinessObject();
  }
  return VSmartPtr<VConfigurator>(this);
}

void VConfigurator::SetBusinessObject(mr::com::ComPtr<VModelObject> object) {
  if (object.Get() != object_.Get()) object_ = std::move(object);
}
