#pragma once
// The Application automation object on the session bus: service MerovanPNT30.Application,
// object /Application, interfaces MerovanPNT30.IApplication, MerovanPNT30.IApplication2 and
// MerovanPNT30.IApplicationAccess (the
// adaptors are generated from resources/dbus at build time). A call that fails answers a bus
// error "0x%08X: description" and keeps code, description and source for ErrorInfo.
#include <QDBusContext>
#include <QObject>
#include <QString>

#include "platform/com/hresult.h"

class VMerovanPNTApp;

inline constexpr char kAutomationService[] = "MerovanPNT30.Application";
inline constexpr char kAutomationPath[] = "/Application";

class VApplication : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_PROPERTY(QString WorkspaceFile READ WorkspaceFile)

 public:
  VApplication(VMerovanPNTApp& app, QObject* parent);

  // Puts the object on the session bus and takes the service name when it is free. False when
  // there is no session bus; the program runs on without automation then.
  bool Register();

  // MerovanPNT30.IApplication
  void OpenWorkspace(const QString& bstrWspFile);
  bool EditItem(const QString& bstrGUID, int lVersion);
  QString WorkspaceFile() const;
  bool ErrorInfo(uint& code, QString& description, QString& source);
  void NewWorkspace(const QString& bstrWspFile);
  void UpdateECUProject(const QString& bstrECUProject);
  void SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs, const QString& bstrFormat);
  // MerovanPNT30.IApplication2
  void CloseWorkspace(bool bSave);
  void CloseApplication();
  // MerovanPNT30.IApplicationAccess
  void RunModelServiceUpdate(const QString& text1, const QString& text2, bool flag, const QString& text3,
                             const QString& text4);
  void SaveOpenWorkspace();
  bool GetWorkspaceModified(bool& modified);

 private:
  // Keeps the failure for ErrorInfo and answers the bus call with its error.
  void Fail(HRESULT hr, const QString& description);
  bool IsOpenAt(const QString& path, Qt::CaseSensitivity cs) const;

  VMerovanPNTApp& app_;
  bool hasError_ = false;
  HRESULT errorCode_ = 0;
  QString errorDescription_;
};
