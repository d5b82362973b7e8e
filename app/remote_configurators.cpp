#include "app/remote_configurators.h"

#include <QDBusMessage>
#include <QTimer>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "app/create_port_prototype_configurator_adaptor.h"
#include "app/export_configurator_adaptor.h"
#include "app/import_configurator_adaptor.h"

namespace {

int g_nextConfigurator = 0;

void SetDefaults(QObject* object, std::initializer_list<std::pair<const char*, QVariant>> defaults) {
  for (const auto& [name, value] : defaults) object->setProperty(name, value);
}

}  // namespace

bool VRemoteConfigurator::Export(QDBusConnection bus, const QString& kind) {
  path_ = QStringLiteral("%1/%2/%3").arg(QLatin1String(kConfiguratorRoot), kind).arg(++g_nextConfigurator);
  bus_ = bus;
  return bus.registerObject(path_, this, QDBusConnection::ExportAdaptors);
}

bool VRemoteConfigurator::BoolSetting(const char* name) const { return property(name).toBool(); }

int VRemoteConfigurator::IntSetting(const char* name) const { return property(name).toInt(); }

QString VRemoteConfigurator::TextSetting(const char* name) const { return property(name).toString(); }

void VRemoteConfigurator::Release() {
  if (bus_.isConnected() && !path_.isEmpty()) bus_.unregisterObject(path_);
  // After the answer of the call that released it.
  deleteLater();
}

VRemotePortPrototypeConfigurator::VRemotePortPrototypeConfigurator(QObject* parent) : VRemoteConfigurator(parent) {
  new VCreatePortPrototypeConfiguratorAdaptor(this);
  for (const char* name :
       {"PortPrototypePrefix", "PortPrototypePostfix", "PortInterfacePrefix", "PortInterfacePostfix",
        "DataElementPrototypePrefix", "DataElementPrototypePostfix", "DataTypePrefix", "DataTypePostfix",
        "DataConstraintPrefix", "DataConstraintPostfix", "ConstantPrefix", "ConstantPostfix", "PortInterfacePackage",
        "DataTypePackage", "DataConstraintPackage", "ConstantPackage", "CreateComponentPorts"})
    setProperty(name, QString(u""_qs));
  SetDefaults(this, {{"AdaptAndReuseExistDataTypes", true},
                     {"PerformAutoDataMapping", false},
                     {"OnePortPrototypePerSignal", true},
                     {"CreateECUDelegationPortOnly", true}});
}

VRemoteImportConfigurator::VRemoteImportConfigurator(QObject* parent) : VRemoteConfigurator(parent) {
  new VImportConfiguratorAdaptor(this);
  for (const char* name : {"DisableUuidUsage", "UseImportModePreset", "LockCreatedObjects", "OverwriteUuids",
                           "KeepRealization", "DoConsistencyCheck", "FindUnusedElements", "ReplaceLegacyDataTypes"})
    setProperty(name, false);
  SetDefaults(this, {{"ImportModePreset", 2}});
}

void VRemoteImportConfigurator::AddArxmlFile(const QString& bstrArxmlFile) {
  if (bstrArxmlFile.isEmpty()) {
    if (calledFromDBus())
      sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                     QStringLiteral("0x80070057: The file path is empty."));
    return;
  }
  files_ << bstrArxmlFile;
}

VRemoteExportConfigurator::VRemoteExportConfigurator(QObject* parent) : VRemoteConfigurator(parent) {
  new VExportConfiguratorAdaptor(this);
  SetDefaults(this, {{"OutputFile", QString(u""_qs)}, {"SchemaVersion", -1}});
  for (const char* name : {"ExportReferencedObjects", "ExportAutosarObjects", "ExportExternalObjects",
                           "SortXmlElements", "ExportDataMappings", "ExportE2EProtections", "ExportSystem"})
    setProperty(name, false);
}

void VRemoteExportConfigurator::AddObject(int type, const QString& bstrName) { objects_.append({type, bstrName}); }
