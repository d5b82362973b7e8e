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
  connectors_ = ReadRegistryValueMachineThenUser(kSection, kConnectors, 1) != 0;
  ports_ = ReadRegistryValueMachineThenUser(kSection, kPorts, 1) != 0;
  connectivity_ = ReadRegistryValueMachineThenUser(kSection, kConnectivity, 1) != 0;
}

void VConfigurator::Save() const {
  WriteRegistryDword(kSection, kConnectors, connectors_ ? 1 : 0);
  WriteRegistryDword(kSection, kPorts, ports_ ? 1 : 0);
  WriteRegistryDword(kSection, kConnectivity, connectivity_ ? 1 : 0);
}

QString GetGraphicDocTypeName(int docType) {
  switch (docType) {
    case 1: return QStringLiteral("docType_CTEInterfaceGraphicDoc");
    case 2: return QStringLiteral("docType_CTEStructureGraphicDoc");
    case 3: return QStringLiteral("docType_ECUStructureGraphicDoc");
    default: return {};
  }
}

VGraphicSheetModelRegistry& VGraphicSheetModelRegistry::Instance() {
  static VGraphicSheetModelRegistry registry;
  return registry;
}

QString VGraphicSheetModelRegistry::EntryKey(int docType, const QString& key) {
  const QString name = GetGraphicDocTypeName(docType);
  if (name.isEmpty()) return {};
  return name + (key.isEmpty() ? QStringLiteral("docType_Undefined") : key);
}

int VGraphicSheetModelRegistry::AddUser(int docType, const QString& key) {
  if (key.isEmpty() || GetGraphicDocTypeName(docType).isEmpty()) return -1;
  Entry& e = entries_[EntryKey(docType, key)];
  if (!e.model && maker_) e.model = maker_(docType);
  return ++e.users;
}

int VGraphicSheetModelRegistry::ReleaseUser(int docType, const QString& key) {
  const QString k = EntryKey(docType, key);
  if (k.isEmpty()) return -1;
  const auto it = entries_.find(k);
  if (it == entries_.end()) return 0;
  const int users = --it->second.users;
  if (users <= 0) entries_.erase(it);
  return users < 0 ? 0 : users;
}

int VGraphicSheetModelRegistry::GetUseCount(int docType, const QString& key) const {
  const auto it = entries_.find(EntryKey(docType, key));
  return it == entries_.end() || it->second.users < 1 ? 0 : it->second.users - 1;
}

bool VGraphicSheetModelRegistry::HasModel(int docType, const QString& key) const {
  const auto it = entries_.find(EntryKey(docType, key));
  return it != entries_.end() && it->second.model;
}

VSmartPtr<VIGraphicSheetModel> VGraphicSheetModelRegistry::GetModel(int docType, const QString& key) {
  const QString k = EntryKey(docType, key);
  if (k.isEmpty()) return nullptr;
  Entry& e = entries_[k];
  if (!e.model && maker_) e.model = maker_(docType);
  return e.model;
}
