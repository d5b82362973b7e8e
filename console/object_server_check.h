#pragma once
// The console tools' use of the object server: opening a workspace, finding the model object of
// -m, and its consistency check as generator messages.
#include <QList>
#include <QString>
#include <QStringList>

#include "console/check_report.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IModel;
class IModelService;
class IElement;
}  // namespace mr::objsrv

class ConsoleWorkspace;

struct ObjectServerConnection {
  mr::com::ComPtr<mr::objsrv::IModel> model;
  mr::com::ComPtr<mr::objsrv::IModelService> service;

  // Indexes the object server's documents in the workspace view (no second copy is read).
  void ShareDocuments(ConsoleWorkspace* workspace) const;
  // True when path (links and ".." resolved) is the workspace file or one of the model's files:
  // no output may be written over it.
  bool HoldsFile(const QString& path) const;
};

// Creates the object server by ProgID and opens the workspace through the registered persistence
// (InitConsoleServers at start-up); a failure throws ComError.
ObjectServerConnection OpenWorkspaceInObjectServer(const QString& mcfPath, const QString& projectAssistantPath);

// Reads AUTOSAR XML files into a new model of the object server; a failure (also one file named
// twice) throws ComError.
ObjectServerConnection LoadFilesInObjectServer(const QStringList& files);

// The component type (72) of that name, else the ECU project (106); null when neither exists.
mr::com::ComPtr<mr::objsrv::IElement> FindModelObject(mr::objsrv::IModel* model, const QString& name);

// The object server's check of the element and everything below it, newest first as the
// check result lists them; levels 0 error, 1 warning, 2 information.
QList<GeneratorMessage> CheckInObjectServer(mr::objsrv::IModelService* service, mr::objsrv::IElement* element);
