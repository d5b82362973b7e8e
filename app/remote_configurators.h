#pragma once
// The configurator objects of the remote control on the session bus, below
// /Configurators/: a client fills one with the settings of a command
// (properties through org.freedesktop.DBus.Properties, lists through their Add
// methods) and hands its path back to the remote control. The properties are
// the adaptors' (generated from resources/dbus) and are kept as dynamic
// properties of the object, with the defaults set at construction; values are
// stored as given (an enumeration outside its range too) and judged when a
// command uses them.
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/object/neighbours/automation.h"
#include "platform/com/comptr.h"

inline constexpr char kConfiguratorRoot[] = "/Configurators";

// Every path below /Configurators/ is answered by one gate: it serves the client the run
// belongs to (VAutomationObject::RunClient) and refuses every other
// (org.freedesktop.DBus.Error.AccessDenied), answers a path that names no configurator with
// MerovanPNT30.Error.UnknownObject, and hands the properties (org.freedesktop.DBus.Properties)
// and methods of the configurators' interfaces to the configurator the path names. A file path
// must be absolute.

class VRemoteConfigurator : public QObject, protected QDBusContext {
  Q_OBJECT
 public:
  // The object path (below /Configurators/) of this configurator.
  const QString& Path() const { return path_; }
  // Exports the object on the bus under a new path; false when the bus refused
  // it.
  bool Export(QDBusConnection bus, const QString& kind);
  bool BoolSetting(const char* name) const;
  int IntSetting(const char* name) const;
  QString TextSetting(const char* name) const;

  // The caller is done with it; the program stays.
  void Release();
  ~VRemoteConfigurator() override;

 protected:
  explicit VRemoteConfigurator(QObject* parent) : QObject(parent) {}

 private:
  QString path_;
};

class VRemotePortPrototypeConfigurator : public VRemoteConfigurator {
  Q_OBJECT
 public:
  explicit VRemotePortPrototypeConfigurator(QObject* parent);
  // Every setting by its property name, as the port creation reads them.
  QVariantMap Settings() const;
};

class VRemoteImportConfigurator : public VRemoteConfigurator {
  Q_OBJECT
 public:
  explicit VRemoteImportConfigurator(QObject* parent);
  void AddArxmlFile(const QString& bstrArxmlFile);
  const QStringList& Files() const { return files_; }
  // The settings and files as the import command reads them.
  mr::com::ComPtr<IImportConfigurator> Settings();

 private:
  QStringList files_;
};

class VRemoteExportConfigurator : public VRemoteConfigurator {
  Q_OBJECT
 public:
  explicit VRemoteExportConfigurator(QObject* parent);
  void AddObject(int type, const QString& bstrName);
  // (t_BOType, short name) in the order of AddObject.
  const QList<QPair<int, QString>>& Objects() const { return objects_; }
  // The settings as the export command reads them.
  mr::com::ComPtr<IExportConfigurator> Settings();

 private:
  QList<QPair<int, QString>> objects_;
};

// The scope of one check: the remote control makes one for each Check call (it is not on the
// bus); whether the whole workspace is checked, and the objects named.
class VCheckConfiguratorObj : public mr::com::ComObject<ICheckConfigurator> {
 public:
  VCheckConfiguratorObj() = default;
  HRESULT get_IsWorkspaceCheck(VARIANT_BOOL* out) override;
  HRESULT put_IsWorkspaceCheck(VARIANT_BOOL value);
  HRESULT AddObject(int type, const QString& name);
  const QList<QPair<int, QString>>& Objects() const { return objects_; }

 private:
  VARIANT_BOOL workspaceCheck_ = VARIANT_FALSE;
  QList<QPair<int, QString>> objects_;
};
