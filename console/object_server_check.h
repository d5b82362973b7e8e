#pragma once
// The console tools' use of the object server: opening a workspace, finding the model object of
// -m, and its consistency check as generator messages.
#include <functional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "console/check_report.h"
#include "console/generator_workspace_options.h"
#include "platform/com/comptr.h"
#include "platform/imex/output_guard.h"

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
  // The output guard of the open workspace: its files as on disk and every file of the model.
  mr::imex::OutputGuard Guard() const;
};

// The console tools end soon after their work: the model is left to the end of the process, which
// gives its memory back at once, instead of being freed element by element (a tenth of a check).
void KeepUntilExit(const ObjectServerConnection& server);
// The end of a console program: where it kept a model to the end, the memory of the large
// arrays goes back to the system at once, on several threads, rather than page by page as the
// process ends (a tenth of a check of a component of a large workspace). Nothing may read a
// model or another large array afterwards.
void GiveBackKeptModels();

// Creates the object server by ProgID and opens the workspace through the registered persistence
// (InitConsoleServers at start-up); a failure throws ComError.
ObjectServerConnection OpenWorkspaceInObjectServer(const QString& mcfPath, const QString& projectAssistantPath);

// Reads AUTOSAR XML files into a new model of the object server; a failure (also one file named
// twice) throws ComError.
ObjectServerConnection LoadFilesInObjectServer(const QStringList& files);

// The component type (72) of that name, else the ECU project (106); null when neither exists.
mr::com::ComPtr<mr::objsrv::IElement> FindModelObject(mr::objsrv::IModel* model, const QString& name);

// The help text of a finding about an element of that file.
QString FileHelpText(const QString& file);

// The model service's check of the element, everything below it and what it uses, newest first as
// the check result lists them; levels 0 error, 1 warning, 2 information. A finding about an
// element carries the element's file (and says so in its help text). For the generator
// (forGeneration), a schema finding about what it does not read is a warning, not an error.
QList<GeneratorMessage> CheckInObjectServer(mr::objsrv::IModelService* service, mr::objsrv::IElement* element,
                                            bool forGeneration = false);
// The same messages, each handed to take as the check finds it: in the order found, the reverse
// of the list's, so that a caller that keeps less than the whole record never holds them all. A
// COM error is thrown after the check, when messages before it may have been taken.
void CheckInObjectServer(mr::objsrv::IModelService* service, mr::objsrv::IElement* element, bool forGeneration,
                         const std::function<void(GeneratorMessage&&)>& take);

// For the elements that PlanElementChecksInObjectServer planned: the messages that
// CheckInObjectServer of each, one after the other, would hand to take, made on several threads.
// take(i, message) gets element i's messages in the order found, all on one thread; threads take
// different elements' messages at once. taken[i] tells whether element i's were taken; the others
// are for CheckInObjectServer. A COM error is thrown.
void CheckPlannedInObjectServer(mr::objsrv::IModelService* service, const std::vector<mr::objsrv::IElement*>& elements,
                                bool forGeneration, const std::function<void(std::size_t, GeneratorMessage&&)>& take,
                                std::vector<bool>* taken);

// The workspace options as the object server stores them; release gives the AUTOSAR release of
// the workspace (2 for AUTOSAR 4).
VGeneratorWorkspaceOptions::Model WorkspaceOptionsModel(mr::objsrv::IModel* model, std::function<int()> release);

// The checks of CheckInObjectServer take their rule switches and short-name length from the
// workspace options while the scope lasts (without options: the fixed rule set). The switches of
// ownRules read as off: a tool that reports that fault itself does not have it reported twice.
// The rules the generator reports itself and so leaves out of its checks (an application type
// without an implementation type is an error of its own).
QStringList GeneratorOwnCheckRules();
class VCheckOptionScope {
 public:
  explicit VCheckOptionScope(const VGeneratorWorkspaceOptions* options, QStringList ownRules = {});
  ~VCheckOptionScope();
  VCheckOptionScope(const VCheckOptionScope&) = delete;
  VCheckOptionScope& operator=(const VCheckOptionScope&) = delete;
};
