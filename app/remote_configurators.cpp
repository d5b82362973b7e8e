/*
 * Serves the settings objects of automation clients on D-Bus and hands their values to the
 * program's commands. Export gives a configurator a path and enters it in a map shared by the
 * whole process. One gate per connection receives the calls below the common root, checks the
 * caller, finds the configurator by path and answers through its adaptor. The commands then read
 * the import and export settings through COM-style objects that look at the live configurator,
 * while the port-prototype settings are handed over as a copied map.
 */
#include "app/remote_configurators.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "app/automation_object.h"
#include "app/create_port_prototype_configurator_adaptor.h"
#include "app/export_configurator_adaptor.h"
#include "app/import_configurator_adaptor.h"

namespace {

// Counts over all kinds of configurators and is never set back, so a path is not given out twice
// while the counter runs. The first export gets 1.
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
template <class Interface, class Configurator>
class VConfiguratorSettingsObj : public mr::com::ComObject<Interface> {
 protected:
  // Keeps only a guarded pointer and does not own the configurator. Values are fetched by name at
  // each call, so a change made by the client after this object was built is still seen.
  explicit VConfiguratorSettingsObj(Configurator* c) : c_(c) {}
  HRESULT Bool(const char* name, VARIANT_BOOL* out) const {
    return Read(out, [this, name] { return VariantBool(c_, name); });
  }
  HRESULT Int(const char* name, int* out) const {
    return Read(out, [this, name] { return c_->IntSetting(name); });
  }
  HRESULT Text(const char* name, QString* out) const {
    return Read(out, [this, name] { return c_->TextSetting(name); });
  }
  // Turns null by itself when the configurator is destroyed, which is what Read tests.
  QPointer<Configurator> c_;

 private:
  template <class T, class Value>
  HRESULT Read(T* out, Value value) const {
    // The value is computed only after both checks, because the callbacks use c_ without testing
    // it. A null result pointer gives E_INVALIDARG even when the configurator is gone as well.
    if (!out) return E_INVALIDARG;
    if (!c_) return E_UNEXPECTED;
    *out = value();
    return S_OK;
  }
};

// Reads the flags through the base class and also serves as the file list of the import. Both
// views go to the same configurator, so files added over the bus and files added here end up in
// one list.
class VImportConfiguratorObj : public VConfiguratorSettingsObj<IImportConfigurator, VRemoteImportConfigurator>,
                               public VArxmlFileList {
 public:
  explicit VImportConfiguratorObj(VRemoteImportConfigurator* c) : VConfiguratorSettingsObj(c) {}
  HRESULT get_DisableUuidUsage(VARIANT_BOOL* out) override { return Bool("DisableUuidUsage", out); }
  HRESULT get_UseImportModePreset(VARIANT_BOOL* out) override { return Bool("UseImportModePreset", out); }
  HRESULT get_ImportModePreset(int* out) override { return Int("ImportModePreset", out); }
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
  // There is no error code to return here, so a configurator that is gone looks like one without
  // files.
  QStringList GetArxmlFiles() const override { return c_ ? c_->Files() : QStringList(); }
};

class VExportConfiguratorObj : public VConfiguratorSettingsObj<IExportConfigurator, VRemoteExportConfigurator> {
 public:
  explicit VExportConfiguratorObj(VRemoteExportConfigurator* c) : VConfiguratorSettingsObj(c) {}
  HRESULT get_OutputFile(QString* out) override { return Text("OutputFile", out); }
  HRESULT get_SchemaVersion(int* out) override { return Int("SchemaVersion", out); }
  HRESULT get_ExportReferencedObjects(VARIANT_BOOL* out) override { return Bool("ExportReferencedObjects", out); }
  HRESULT get_ExportAutosarObjects(VARIANT_BOOL* out) override { return Bool("ExportAutosarObjects", out); }
  HRESULT get_ExportExternalObjects(VARIANT_BOOL* out) override { return Bool("ExportExternalObjects", out); }
  HRESULT get_SortXmlElements(VARIANT_BOOL* out) override { return Bool("SortXmlElements", out); }
  HRESULT get_ExportDataMappings(VARIANT_BOOL* out) override { return Bool("ExportDataMappings", out); }
  HRESULT get_ExportE2EProtections(VARIANT_BOOL* out) override { return Bool("ExportE2EProtections", out); }
  HRESULT get_ExportSystem(VARIANT_BOOL* out) override { return Bool("ExportSystem", out); }
};

// setProperty makes a dynamic property when the class declares none of that name, so a misspelt
// name raises no error; the intended setting just stays without its default.
void SetDefaults(QObject* object, std::initializer_list<std::pair<const char*, QVariant>> defaults) {
  for (const auto& [name, value] : defaults) object->setProperty(name, value);
}


// Maps the object path to its configurator. The map owns nothing: entries leave it in Release or
// in the destructor, and lookups still test the guarded pointer for null.
QHash<QString, QPointer<VRemoteConfigurator>>& ExportedConfigurators() {
  static QHash<QString, QPointer<VRemoteConfigurator>> exported;
  return exported;
}

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

QDBusMessage GateError(const QDBusMessage& call, const char* name, const QString& text) {
  return call.createErrorReply(QLatin1String(name), text);
}

// The adaptor of the configurator that serves the interface (any adaptor for an empty name).
QDBusAbstractAdaptor* AdaptorOf(QObject* c, const QString& interface) {
  // Adaptors are direct children of the object they serve, so deeper children are not searched.
  // With an empty interface name the first child that declares a D-Bus interface is taken; a D-Bus
  // call may leave the interface out.
  for (QDBusAbstractAdaptor* a : c->findChildren<QDBusAbstractAdaptor*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QMetaObject* mo = a->metaObject();
    const int i = mo->indexOfClassInfo("D-Bus Interface");
    if (i >= 0 && (interface.isEmpty() || interface == QLatin1String(mo->classInfo(i).value()))) return a;
  }
  return nullptr;
}

QMetaProperty PropertyOf(QDBusAbstractAdaptor* a, const QString& name) {
  const QMetaObject* mo = a->metaObject();
  const int i = mo->indexOfProperty(name.toLatin1().constData());
  // Properties inherited from the adaptor base class come first in the index order and are hidden
  // from clients. If the base has one property, index 0 is refused and index 1 is the first one
  // served; -1 for an unknown name fails the same test.
  return i >= QDBusAbstractAdaptor::staticMetaObject.propertyCount() ? mo->property(i) : QMetaProperty();
}

// Answers for the whole path tree below the root, so configurators are not registered one by one
// with the connection. Every call is dispatched by hand in Answer and Property; a new method on an
// adaptor cannot be called over the bus until Answer has a branch for it.
class VConfiguratorGate : public QDBusVirtualObject {
 public:
  QString introspect(const QString& path) const override {
    const auto it = ExportedConfigurators().constFind(path);
    if (it == ExportedConfigurators().cend() || !*it) return {};
    QString xml;
    // Joins the XML of all adaptors of the object; an unknown or released path gives an empty
    // text.
    for (QDBusAbstractAdaptor* a : (*it)->findChildren<QDBusAbstractAdaptor*>(QString(), Qt::FindDirectChildrenOnly)) {
      const int i = a->metaObject()->indexOfClassInfo("D-Bus Introspection");
      if (i >= 0) xml += QString::fromUtf8(a->metaObject()->classInfo(i).value());
    }
    return xml;
  }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
    // Returning false leaves the call to Qt, which builds the introspection answer with the help
    // of introspect above.
    if (call.interface() == u"org.freedesktop.DBus.Introspectable"_qs) return false;
    QDBusConnection bus = connection;
    bus.send(Answer(call));
    return true;
  }

 private:
  // Turns one call into one reply, either a result or an error. The caller is checked before the
  // path is looked up, so a client that does not own the run gets the same refusal whether or not
  // the path exists.
  static QDBusMessage Answer(const QDBusMessage& call) {
    const QString& owner = VAutomationObject::RunClient();
    // For a received call, service() is the bus name of the sender. An empty owner means that no
    // client is set for the run, and then the comparison is skipped.
    if (!owner.isEmpty() && call.service() != owner)
      return GateError(call, "org.freedesktop.DBus.Error.AccessDenied",
                       u"0x80070005: The configurator belongs to another client."_qs);
    const auto it = ExportedConfigurators().constFind(call.path());
    // A path that is not in the map and an entry whose object has died both end as a null pointer
    // and get the same error.
    VRemoteConfigurator* c = it == ExportedConfigurators().cend() ? nullptr : it->data();
    if (!c)
      return GateError(call, "MerovanPNT30.Error.UnknownObject",
                       u"0x80004003: The path names no configurator of this program."_qs);
    const QVariantList args = call.arguments();
    // Has to come before the adaptor lookup: the properties interface belongs to no adaptor and
    // would be refused there as unknown.
    if (call.interface() == QLatin1String(kPropertiesInterface)) return Property(call, c, args);
    QDBusAbstractAdaptor* adaptor = AdaptorOf(c, call.interface());
    if (!adaptor) return GateError(call, "org.freedesktop.DBus.Error.UnknownInterface", call.interface());
    const QString member = call.member();
    // Methods are matched by name and number of arguments together. A known name with the wrong
    // count falls through to the UnknownMethod error at the end.
    if (member == u"Release"_qs && args.isEmpty()) {
      c->Release();
      return call.createReply();
    }
    if (member == u"AddArxmlFile"_qs && args.size() == 1) {
      auto* import = qobject_cast<VRemoteImportConfigurator*>(c);
      const QString file = args[0].toString();
      // Holds the reason for a refusal and is empty when the path is accepted. A configurator that
      // is not an import one is refused by the same test, in which case the reason may be empty
      // and the reply carries the code alone.
      QString refused = file.isEmpty() ? u"The file path is empty."_qs : RefusedClientPath(file);
      if (!import || !refused.isEmpty())
        return GateError(call, "org.freedesktop.DBus.Error.InvalidArgs", u"0x80070057: "_qs + refused);
      import->AddArxmlFile(file);
      return call.createReply();
    }
    if (member == u"AddObject"_qs && args.size() == 2) {
      auto* exporter = qobject_cast<VRemoteExportConfigurator*>(c);
      bool isInt = false;
      // The flag is needed because toInt gives 0 on failure, which could not be told from a real
      // type 0. A text that holds a number, such as "12", converts as well.
      const int type = args[0].toInt(&isInt);
      if (!exporter || !isInt) return GateError(call, "org.freedesktop.DBus.Error.InvalidArgs", u"0x80070057: "_qs);
      exporter->AddObject(type, args[1].toString());
      return call.createReply();
    }
    return GateError(call, "org.freedesktop.DBus.Error.UnknownMethod", member);
  }

  // Handles Get, Set and GetAll. The first argument names the interface whose adaptor is asked,
  // the second the property, and Set carries the new value as the third.
  static QDBusMessage Property(const QDBusMessage& call, VRemoteConfigurator* c, const QVariantList& args) {
    const QString member = call.member();
    const QString interface = args.isEmpty() ? QString() : args[0].toString();
    QDBusAbstractAdaptor* adaptor = AdaptorOf(c, interface);
    if (!adaptor) return GateError(call, "org.freedesktop.DBus.Error.UnknownInterface", interface);
    if (member == u"GetAll"_qs && args.size() == 1) {
      QVariantMap all;
      const QMetaObject* mo = adaptor->metaObject();
      // Starts behind the inherited properties, the same limit that PropertyOf applies to single
      // names.
      for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        all.insert(QLatin1String(mo->property(i).name()), mo->property(i).read(adaptor));
      return call.createReply(QVariant::fromValue(all));
    }
    // GetAll with one argument has been answered above, so what is left needs at least an
    // interface and a property name.
    if (args.size() < 2) return GateError(call, "org.freedesktop.DBus.Error.InvalidArgs", u"0x80070057: "_qs);
    const QMetaProperty p = PropertyOf(adaptor, args[1].toString());
    if (!p.isValid())
      return GateError(call, "org.freedesktop.DBus.Error.UnknownProperty", args[1].toString());
    // The reply to Get has to be a D-Bus variant, so the plain value is wrapped; without that the
    // client would receive a different signature.
    if (member == u"Get"_qs && args.size() == 2)
      return call.createReply(QVariant::fromValue(QDBusVariant(p.read(adaptor))));
    if (member == u"Set"_qs && args.size() == 3) {
      QVariant value = args[2].value<QDBusVariant>().variant();
      // The value is converted to the type of the property where they differ, so the integer 1
      // sent for a flag becomes true. One that cannot be converted is refused before anything is
      // written.
      if (value.metaType() != p.metaType() && !value.convert(p.metaType()))
        return GateError(call, "org.freedesktop.DBus.Error.InvalidArgs", u"0x80070057: "_qs + args[1].toString());
      // A write that the property turns down is reported with the same error as a read-only
      // property.
      if (!p.isWritable() || !p.write(adaptor, value))
        return GateError(call, "org.freedesktop.DBus.Error.PropertyReadOnly", args[1].toString());
      return call.createReply();
    }
    return GateError(call, "org.freedesktop.DBus.Error.UnknownMethod", member);
  }
};

// One gate per connection, for the life of the process.
bool EnsureConfiguratorGate(QDBusConnection bus) {
  // Keyed by connection name. The gates are not deleted once registered, since the connection goes
  // on using them.
  static QHash<QString, VConfiguratorGate*> gates;
  // Tested before the table, so a connection that has dropped fails even though a gate was
  // registered for it earlier.
  if (!bus.isConnected()) return false;
  if (gates.contains(bus.name())) return true;
  auto* gate = new VConfiguratorGate;
  // SubPath makes the gate answer for all paths below the root. If the registration fails, nothing
  // is remembered and the next export tries again.
  if (!bus.registerVirtualObject(QLatin1String(kConfiguratorRoot), gate, QDBusConnection::SubPath)) {
    delete gate;
    return false;
  }
  gates.insert(bus.name(), gate);
  return true;
}

}  // namespace

// Makes the configurator reachable on the bus. The gate is set up first: on failure no number is
// used, path_ stays as it was and nothing enters the map. A third export with the kind "Import"
// gets a path ending in /Import/3.
bool VRemoteConfigurator::Export(QDBusConnection bus, const QString& kind) {
  if (!EnsureConfiguratorGate(bus)) return false;
  path_ = QStringLiteral("%1/%2/%3").arg(QLatin1String(kConfiguratorRoot), kind).arg(++g_nextConfigurator);
  ExportedConfigurators().insert(path_, this);
  return true;
}

VRemoteConfigurator::~VRemoteConfigurator() {
  // An empty path means never exported or already released, so there is no entry to take out.
  if (!path_.isEmpty()) ExportedConfigurators().remove(path_);
}

// A name without a property gives an invalid QVariant, which reads as false here and as 0 or an
// empty text in the two functions below.
bool VRemoteConfigurator::BoolSetting(const char* name) const { return property(name).toBool(); }

int VRemoteConfigurator::IntSetting(const char* name) const { return property(name).toInt(); }

QString VRemoteConfigurator::TextSetting(const char* name) const { return property(name).toString(); }

// Takes the path off the bus at once, while the object itself lives until the event loop runs
// again. Calls that arrive in between get the unknown-object error. The path is cleared so that
// the destructor does not remove it a second time.
void VRemoteConfigurator::Release() {
  if (!path_.isEmpty()) ExportedConfigurators().remove(path_);
  path_.clear();
  // After the answer of the call that released it.
  deleteLater();
}

VRemotePortPrototypeConfigurator::VRemotePortPrototypeConfigurator(QObject* parent) : VRemoteConfigurator(parent) {
  // Owned by this object as its child; AdaptorOf finds it through that relation, so no pointer is
  // kept.
  new VCreatePortPrototypeConfiguratorAdaptor(this);
  for (const char* name : kPortPrototypeTexts) setProperty(name, QString(u""_qs));
  SetDefaults(this, {{"AdaptAndReuseExistDataTypes", true},
                     {"PerformAutoDataMapping", false},
                     {"OnePortPrototypePerSignal", true},
                     {"CreateECUDelegationPortOnly", true}});
}

// Returns a copy keyed by setting name. Changes a client makes afterwards do not show in it,
// unlike the objects that the import and export configurators hand out.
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
  // The gate refuses empty and relative paths before they come here.
  if (bstrArxmlFile.isEmpty()) return;
  // Kept in the order of the calls without a test for duplicates, so a path added twice is listed
  // twice.
  files_ << bstrArxmlFile;
}

VRemoteExportConfigurator::VRemoteExportConfigurator(QObject* parent) : VRemoteConfigurator(parent) {
  new VExportConfiguratorAdaptor(this);
  SetDefaults(this, {{"OutputFile", QString(u""_qs)}, {"SchemaVersion", -1}});
  for (const char* name : {"ExportReferencedObjects", "ExportAutosarObjects", "ExportExternalObjects",
                           "SortXmlElements", "ExportDataMappings", "ExportE2EProtections", "ExportSystem"})
    setProperty(name, false);
}

// Neither the type nor the name is checked here; the gate only makes sure that the type is an
// integer.
void VRemoteExportConfigurator::AddObject(int type, const QString& bstrName) { objects_.append({type, bstrName}); }

// Each call builds a new reader on the same configurator. It does not keep the configurator alive:
// after a release and the deletion that follows, its getters return E_UNEXPECTED.
mr::com::ComPtr<IImportConfigurator> VRemoteImportConfigurator::Settings() {
  return mr::com::ComPtr<IImportConfigurator>(new VImportConfiguratorObj(this));
}

mr::com::ComPtr<IExportConfigurator> VRemoteExportConfigurator::Settings() {
  return mr::com::ComPtr<IExportConfigurator>(new VExportConfiguratorObj(this));
}

// The check settings live in this object itself, with no bus configurator behind them, so there is
// no case of a vanished source as in the import and export objects.
HRESULT VCheckConfiguratorObj::get_IsWorkspaceCheck(VARIANT_BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = workspaceCheck_;
  return S_OK;
}

HRESULT VCheckConfiguratorObj::put_IsWorkspaceCheck(VARIANT_BOOL value) {
  // Stored as given and returned unchanged by the getter.
  workspaceCheck_ = value;
  return S_OK;
}

HRESULT VCheckConfiguratorObj::AddObject(int type, const QString& name) {
  // Appends without checking the type or the name, so the call always reports success.
  objects_.append({type, name});
  return S_OK;
}
