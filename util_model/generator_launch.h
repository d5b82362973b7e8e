#pragma once
// Generating RTE contract-phase headers and implementation templates for component types and ECU
// projects: after the model service's check of the selection, the generator runs once per
// selected object, its output shown in the output window's code-generation view.
#include <functional>

#include <QString>

#include "core/object/notify_message.h"
#include "platform/com/comptr.h"
#include "util/generator_program.h"

namespace mr::objsrv {
class ICollection;
class IElement;
class IModel;
class IModelService;
}  // namespace mr::objsrv

struct MacroModelObject;

// What the expander of a generator run knows of its model object.
MacroModelObject MakeMacroModelObject(mr::objsrv::IElement* element);

class VGenerationRun {
 public:
  // Gives the path of a system-description file of the selection, made on first request (empty
  // when it cannot be made).
  using SystemDescriptionSource = std::function<QString()>;

  // Takes the data manager's model, expands the program path for the first selected object and
  // makes it absolute, and removes one trailing separator of the output folder.
  VGenerationRun(mr::com::ComPtr<mr::objsrv::ICollection> selection, SystemDescriptionSource source,
                 int mode, const QString& programPath, const QString& outputFolder);
  ~VGenerationRun();

  // True when the run may start. When the program is a generator that may not run here, the
  // refusal (when asked for) says why, for the user.
  bool CanRun(QString* refusal = nullptr) const;

  const QString& ProgramPath() const { return programPath_; }
  const QString& OutputFolder() const { return outputFolder_; }
  int Mode() const { return mode_; }
  int TargetKind() const { return targetKind_; }
  // The check message the run made when the check failed (for the caller to broadcast), or null.
  VSmartPtr<VCheckStructuralConstraintsNotifyMessage> CheckMessage() const { return checkMessage_; }

 private:
  friend bool RunGeneration(VGenerationRun& run);
  friend bool CollectEcuProjectComponentTypes(VGenerationRun& run, mr::objsrv::ICollection* collection);
  bool RunOne(mr::objsrv::IElement* object, const QString& systemDescription);

  mr::com::ComPtr<mr::objsrv::IModel> root_;
  mr::com::ComPtr<mr::objsrv::ICollection> selection_;
  mr::com::ComPtr<mr::objsrv::IModelService> service_;
  SystemDescriptionSource systemDescription_;
  QString programPath_;
  QString outputFolder_;
  int mode_;
  int targetKind_;
  VSmartPtr<VCheckStructuralConstraintsNotifyMessage> checkMessage_;
};

// The output folder the workspace's generation settings store, as the generator is given it: "\"
// read as "/" (a Windows tool's "..\gen"), and a relative folder ("Output", "../gen") taken in
// the folder of the workspace file, where the settings' folder dialog takes it too, never in
// the generator's own folder, where it runs. A folder that begins with a placeholder
// ("$(InstallDir)/Output") is left to the expansion; so is every folder without a workspace.
QString GeneratorOutputFolder(const QString& stored, const QString& workspaceFile);

// Runs the generation: true when at least one generator run started and ended with exit code 0.
bool RunGeneration(VGenerationRun& run);
// The model type id common to the selection, or -1 (also for a mix that contains a composition).
int GetSelectionKind(mr::objsrv::ICollection* selection);
// Adds the component types of the selected ECU projects (except service and parameter component
// types) to the collection.
bool CollectEcuProjectComponentTypes(VGenerationRun& run, mr::objsrv::ICollection* collection);

// The error box text of a failed pre-generation check.
inline constexpr char kPreGenerationCheckFailed[] = "The pre code generation check failed.";
