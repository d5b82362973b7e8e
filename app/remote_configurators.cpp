#include "app/remote_configurators.h"

#include <QDBusMessage>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "app/create_port_prototype_configurator_adaptor.h"
#include "app/export_configurator_adaptor.h"
#include "app/import_configurator_adaptor.h"

namespace {

int g_nextConfigurator = 0;

// The settings of the port-prototype configurator, texts and flags, in the order of the interface.
constexpr const char* kPortPrototypeTexts[] = {
    "PortPrototypePrefix",        "PortPrototypePostfix",  "PortInterfacePrefix",   "PortInterfacePostfix",
    "DataElementPrototypePrefix", "DataElementPrototypePostfix", "DataTypePrefix",  "DataTypePostfix",
    "DataConstraintPrefix",       "DataConstraintPostfix", "ConstantPrefix",        "ConstantPostfix",
    "PortInterfacePackage",       "DataTypePackage",       "DataConstraintPackage", "ConstantPackage",
    "CreateComponentPorts"};
constexpr const char* kPortPrototypeFlags[] = {"AdaptAndReuseExistDataTypes", "PerformAutoDataMapping",
                                               "OnePortPrototypePerSignal", "CreateECUDelegationPortOnly"};

VARIANT_BOOL VariantBool(const QObject* o, const char* name) {
  return o->property(name).toBool() ? VARIANT_TRUE : VARIANT_FALSE;
}

// The settings of a configurator on the bus as the command messages read them; a configurator
// that went meanwhile reads as failing.
class VImportSettings : public mr::com::ComObject<VImportConfiguratorObj> {
 public:
  explicit VImportSettings(VRemoteImportConfigurator* c) : c_(c) {}
  HRESULT get_DisableUuidUsage(VARIANT_BOOL* out) override { return Bool("DisableUuidUsage", out); }
  HRESULT get_UseImportModePreset(VARIANT_BOOL* out) override { return Bool("UseImportModePreset", out); }
  HRESULT get_ImportModePreset(int* out) override {
    if (!out) return E_INVALIDARG;
    if (!c_) return E_UNEXPECTED;
    *out = c_->IntSetting("ImportModePreset");
    return S_OK;
  }
  HRESULT get_LockCreatedObjects(VARIANT_BOOL* out) override { return Bool("LockCreatedObjects", out); }
  HRESULT get_OverwriteUuids(VARIANT_BOOL* out) override { return Bool("OverwriteUuids", out); }
  HRESULT get_KeepRealization(VARIANT_BOOL* out) override { return Bool("KeepRealization", out); }
  HRESULT get_DoConsistencyCheck(VARIANT_BOOL* out) override { return Bool("DoConsistencyCheck", out); }
  HRESULT get_FindUnusedElements(VARIANT_BOOL* out) override { return Bool("FindUnusedElements", out); }
  HRESULT get_ReplaceLegacyDataTypes(VARIANT_BOOL* out) override { return Bool("ReplaceLegacyDataTypes", out); }
  HRESULT AddArxmlFile(const QString& path) override {
    if (!c_) return E_UNEXPECTED;
    if (path.isEmpty()) return E_INVALIDARG;
    c_->AddArxmlFile(path);
    return S_OK;
  }
  QStringList GetArxmlFiles() const override { return c_ ? c_->Files() : QStringList(); }

 private:
  HRESULT Bool(const char* name, VARIANT_BOOL* out) {
    if (!out) return E_INVALIDARG;
    if (!c_) return E_UNEXPECTED;
    *out = VariantBool(c_, name);
    return S_OK;
  }
  QPointer<VRemoteImportConfigurator> c_;
};

class VExportSettings : public mr::com::ComObject<IExportConfigurator> {
 public:
  explicit VExportSettings(VRemoteExportConfigurator* c) : c_(c) {}
  HRESULT get_OutputFile(QString* out) override {
    if (!out) return E_INVALIDARG;
    if (!c_) return E_UNEXPECTED;
    *out = c_->TextSetting("OutputFile");
    return S_OK;
  }
  HRESULT get_SchemaVersion(int* out) override {
    if (!out) return E_INVALIDARG;
    if (!c_) return E_UNEXPECTED;
    *out = c_->IntSetting("SchemaVersion");
    return S_OK;
  }
  HRESULT get_ExportReferencedObjects(VARIANT_BOOL* out) override { return Bool("ExportReferencedObjects", out); }
  HRESULT get_ExportAutosarObjects(VARIANT_BOOL* out) override { return Bool("ExportAutosarObjects", out); }
  HRESULT get_ExportExternalObjects(VARIANT_BOOL* out) override { return Bool("ExportExternalObjects", out); }
  HRESULT get_SortXmlElements(VARIANT_BOOL* out) override { return Bool("SortXmlElements", out); }
  HRESULT get_ExportDataMappings(VARIANT_BOOL* out) override { return Bool("ExportDataMappings", out); }
  HRESULT get_ExportE2EProtections(VARIANT_BOOL* out) override { return Bool("ExportE2EProtections", out); }
  HRESULT get_ExportSystem(VARIANT_BOOL* out) override { return Bool("ExportSystem", out); }

 private:
  HRESULT Bool(const char* name, VARIANT_BOOL* out) {
    if (!out) return E_INVALIDARG;
    if (!c_) return E_UNEXPECTED;
    *out = VariantBool(c_, name);
    return S_OK;
  }
  QPointer<VRemoteExportConfigurator> c_;
};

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
  for (const char* name : kPortPrototypeTexts) setProperty(name, QString(u""_qs));
  SetDefaults(this, {{"AdaptAndReuseExistDataTypes", true},
                     {"PerformAutoDataMapping", false},
                     {"OnePortPrototypePerSignal", true},
                     {"CreateECUDelegationPortOnly", true}});
}

QVariantMap VRemotePortPrototypeConfigurator::Settings() const {
  QVariantMap settings;
  for (const char* name : kPortPrototypeTexts) settings.insert(QLatin1String(name), property(name));
  for (const char* name : kPortPrototypeFlags) settings.insert(QLatin1String(name), property(name));
  return settings;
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

mr::com::ComPtr<IImportConfigurator> VRemoteImportConfigurator::Settings() {
  return mr::com::ComPtr<IImportConfigurator>(new VImportSettings(this));
}

mr::com::ComPtr<IExportConfigurator> VRemoteExportConfigurator::Settings() {
  return mr::com::ComPtr<IExportConfigurator>(new VExportSettings(this));
}

HRESULT VCheckConfiguratorObj::get_IsWorkspaceCheck(VARIANT_BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = workspaceCheck_;
  return S_OK;
}

HRESULT VCheckConfiguratorObj::put_IsWorkspaceCheck(VARIANT_BOOL value) {
  workspaceCheck_ = value;
  return S_OK;
}

HRESULT VCheckConfiguratorObj::AddObject(int type, const QString& name) {
  objects_.append({type, name});
  return S_OK;
}
