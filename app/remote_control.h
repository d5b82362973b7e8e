#pragma once
// The remote control of the design program on the session bus: service
// MerovanPNT30.AppRemoteControl, object /AppRemoteControl, interface
// MerovanPNT30.IAppRemoteControl (adaptor generated from resources/dbus). It
// drives the program by element kind and name: workspaces, editors, checks,
// element lists, imports and exports, with the configurator objects below
// /Configurators/. Only a run started for automation carries it.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/automation_object.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VMerovanPNTApp;
class VRemoteExportConfigurator;
class VRemoteImportConfigurator;
class VRemotePortPrototypeConfigurator;
class VWorkspace;
namespace mr::objsrv {
class Model;
}

inline constexpr char kRemoteControlService[] = "MerovanPNT30.AppRemoteControl";
inline constexpr char kRemoteControlPath[] = "/AppRemoteControl";

// The model kind id of an automation element kind (t_BOType), or -1 for a kind
// that names none.
int ModelKindOfAutomationType(int boType);

class VAppRemoteControl : public VAutomationObject {
  Q_OBJECT
 public:
  VAppRemoteControl(VMerovanPNTApp& app, QObject* parent);

  // Puts the object (and its port-prototype configurator) on the bus and takes
  // the service name when it is free. False when there is no bus.
  bool Register(QDBusConnection bus, bool takeName = true);

  // MerovanPNT30.IAppRemoteControl
  void OpenWorkspace(const QString& bstrWspFile);
  bool SaveWorkspace(const QString& bstrWspFile);
  bool SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs, const QString& bstrFormat);
  bool CloseWorkspace(const QString& bstrWspFile, bool bSave);
  bool OpenEditor(int editorType, int type, const QString& bstrName);
  bool CloseEditor(int editorType, int type, const QString& bstrName);
  bool Check(int type, const QString& bstrName);
  QStringList GetItems(int type);
  void CloseApplication();
  bool SwitchView(int editorType, int type, const QString& bstrName, int editorView);
  bool CreatePortPrototypes(int type, const QString& bstrName);
  QDBusObjectPath GetCreatePPConfigurator();
  void Import(const QDBusObjectPath& configurator);
  QDBusObjectPath CreateImportConfigurator();
  bool Export(const QDBusObjectPath& configurator);
  QDBusObjectPath CreateExportConfigurator();
  void Release();
  bool ErrorInfo(uint& code, QString& description, QString& source);

 private:
  // The element of the automation kind named name in the open workspace (null:
  // none).
  mr::com::ComPtr<mr::objsrv::IElement> Find(int type, const QString& name) const;
  VAutomationAnswer EditorCall(int editorType, int type, const QString& name, bool open);
  template <class T>
  T* Configurator(const QDBusObjectPath& path) const;
  // An import or export call on the configurator of kind T the path names, in the open
  // workspace: a path that names none is the caller's error (unknownText); without an open
  // workspace the call answers noWorkspace.
  template <class T>
  VAutomationAnswer ImExCall(const QDBusObjectPath& path, const QString& unknownText, VAutomationAnswer noWorkspace,
                             VAutomationAnswer (VAppRemoteControl::*run)(T*, VWorkspace&, mr::objsrv::Model*));
  VAutomationAnswer RunImport(VRemoteImportConfigurator* c, VWorkspace& w, mr::objsrv::Model* model);
  VAutomationAnswer RunExport(VRemoteExportConfigurator* c, VWorkspace& w, mr::objsrv::Model* model);
  // A new configurator of the kind, on the bus below the name; refused beyond the most there
  // may be or when the bus does not take it.
  template <class T>
  VAutomationAnswer NewConfigurator(const QString& name);

  VMerovanPNTApp& app_;
  QDBusConnection bus_{QString()};
  VRemotePortPrototypeConfigurator* portPrototypeConfigurator_ = nullptr;
};
