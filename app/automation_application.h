#pragma once
// The Application automation object on the session bus: service
// MerovanPNT30.Application, object /Application, interfaces
// MerovanPNT30.IApplication, MerovanPNT30.IApplication2 and
// MerovanPNT30.IApplicationAccess (the adaptors are generated from
// resources/dbus at build time). A call that fails answers a bus error "0x%08X:
// description" and keeps code, description and source for ErrorInfo.
#include <QDBusConnection>
#include <QString>

#include <functional>

#include "app/automation_object.h"

class VMerovanPNTApp;
class VWorkspace;

inline constexpr char kAutomationService[] = "MerovanPNT30.Application";
inline constexpr char kAutomationPath[] = "/Application";

// Raised for the duration of a call that works on the workspace: no message
// boxes (the caller gets the failure), and the wait cursor shows that the
// program works for someone else.
class VAutomationCallScope {
 public:
  explicit VAutomationCallScope(VWorkspace& workspace);
  ~VAutomationCallScope();
  VAutomationCallScope(const VAutomationCallScope&) = delete;
  VAutomationCallScope& operator=(const VAutomationCallScope&) = delete;

 private:
  VWorkspace& workspace_;
  bool quiet_;
  bool cursor_ = false;
};

// True when the workspace at path (made absolute) is the open one.
bool IsWorkspaceOpenAt(const VWorkspace& workspace, const QString& path, Qt::CaseSensitivity cs);

// The answers of a workspace that did not open or did not save: both say what the open or the
// save reported (a missing file, a file that does not read, a full disk).
VAutomationAnswer WorkspaceNotOpenedAnswer(const VWorkspace& workspace, const QString& path);
VAutomationAnswer WorkspaceNotSavedAnswer(const VWorkspace& workspace);

// Opens the workspace file an automation call names, unless it is the open one already, in the
// call's scope: a path the caller may not name is refused, a workspace that does not open is the
// caller's failure. beforeOpening runs first, onceOpen after the workspace is open (either may be
// empty).
VAutomationAnswer OpenWorkspaceForCall(VMerovanPNTApp& app, const QString& path,
                                       const std::function<void()>& beforeOpening,
                                       const std::function<void()>& onceOpen);

class VApplication : public VAutomationObject {
  Q_OBJECT
  Q_PROPERTY(QString WorkspaceFile READ WorkspaceFile)

 public:
  VApplication(VMerovanPNTApp& app, QObject* parent);

  // Puts the object on the bus and, when asked, takes the service name when it
  // is free. False when there is no bus; the program runs on without automation
  // then.
  bool Register(QDBusConnection bus, bool takeName = true);

  // MerovanPNT30.IApplication
  void OpenWorkspace(const QString& bstrWspFile);
  bool EditItem(const QString& bstrGUID, int lVersion);
  QString WorkspaceFile() const;
  bool ErrorInfo(uint& code, QString& description, QString& source);
  void NewWorkspace(const QString& bstrWspFile);
  void UpdateECUProject(const QString& bstrECUProject);
  void SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs, const QString& bstrFormat);
  void Release();
  // MerovanPNT30.IApplication2
  void CloseWorkspace(bool bSave);
  void CloseApplication();
  // MerovanPNT30.IApplicationAccess
  void RunModelServiceUpdate(const QString& text1, const QString& text2, bool flag, const QString& text3,
                             const QString& text4);
  void SaveOpenWorkspace();
  bool GetWorkspaceModified(bool& modified);

 private:
  VMerovanPNTApp& app_;
};
