/*
 * Prepares and runs an external code generator for a selection of component types or ECU projects.
 * Constructing a VGenerationRun fixes the target kind, the expanded program path and the output
 * folder; RunGeneration then asks CanRun, gathers the elements to check, lets the model service
 * check them, and only then starts the program through RunOne for the selected objects. For ECU
 * projects the checked elements are the component types found below them, while the generator
 * still gets the projects themselves. A blocking finding ends the run and leaves a message in the
 * run object for the caller.
 */
#include "util_model/generator_launch.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "core/object/delete_checks.h"
#include "core/bo/element_identity.h"
#include "util/macro_expansion.h"
#include "util/message_box_runner.h"
#include "core/object/model_service_access.h"
#include "util/paths.h"
#include "util_model/check_findings.h"
#include "util/process_starter.h"

using namespace model_names;
using namespace mr::objsrv;

namespace {

// The kind object of a component type (73, 74, 77, 195, 200, 272), -1 when it has none.
int ComponentKindOf(IElement* componentType) {
  QVariant v;
  if (SUCCEEDED(componentType->GetProperty(Prop::ComponentKind, &v)) && v.isValid()) return v.toInt();
  return -1;
}

// An error of the check that stops the generation (two numbers are errors that do not).
bool IsBlocking(const VCheckMessageInfo& m) {
  // The severity is tested first, so only errors reach the schema rule: an error whose number is a
  // schema finding blocks only if SchemaFindingBlocksGeneration says so, any other error blocks
  // unless it is one of the two exceptions.
  return m.severity == kSeverityError && m.number != kCheckNonBlockingError168 &&
         m.number != kCheckNonBlockingError335 && (!IsSchemaFinding(m.number) || SchemaFindingBlocksGeneration(m.number));
}

}  // namespace

MacroModelObject MakeMacroModelObject(IElement* element) {
  MacroModelObject o;
  if (!element) return o;
  ComPtr<IElement> e(element);
  o.isEcuProject = static_cast<bool>(e.As<IEcuProject>());
  o.isComponentType = static_cast<bool>(e.As<IComponentType>());
  if (o.isEcuProject || o.isComponentType) o.shortName = bo::ShortNameOrThrow(element);
  if (o.isEcuProject) {
    QVariant v;
    if (SUCCEEDED(element->GetProperty(Prop::ProjectAssistantFile, &v))) o.projectAssistantFile = v.toString();
  }
  return o;
}

int GetSelectionKind(ICollection* selection) {
  const int n = selection ? bo::CountOrThrow(selection) : 0;
  if (n < 1) return -1;
  int kind = -1;
  bool first = true;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> e = bo::ItemOrThrow(selection, i);
    if (!e) continue;
    const int k = bo::ModelTypeIdOrThrow(e.Get());
    if (first) {
      kind = k;
      first = false;
      continue;
    }
    if (k != kind) return -1;
    // Reached from the second present item on, so a single selected composition still yields the
    // component type kind.
    if (k == kind::kComponentType && ComponentKindOf(e.Get()) == kind::kCompositionKind) return -1;
  }
  return kind;
}

VGenerationRun::VGenerationRun(ComPtr<ICollection> selection, SystemDescriptionSource source, int mode,
                               const QString& programPath, const QString& outputFolder)
    : selection_(std::move(selection)),
      systemDescription_(std::move(source)),
      programPath_(programPath),
      outputFolder_(outputFolder),
      mode_(mode) {
  if (VDataManager* dm = GetDataManager()) root_ = dm->GetModel();
  // Done before the null test so that targetKind_ has a value in either case. A null selection
  // gives -1, and the early return then leaves service_ null, which makes CanRun refuse.
  targetKind_ = GetSelectionKind(selection_.Get());
  if (!selection_) return;
  VDataManager::ReadAccess access(root_);
  if (!programPath_.isEmpty()) {
    // Only the first object supplies the macro values, so one program path serves the whole run
    // even when several objects are selected.
    ComPtr<IElement> first = bo::CountOrThrow(selection_.Get()) > 0 ? bo::ItemOrThrow(selection_.Get(), 1) : nullptr;
    VApplCommandLineExpander expander(MakeMacroModelObject(first.Get()));
    QString expanded;
    expander.Expand(NormaliseGeneratorPath(programPath_), expanded);
    // The path is kept in its own letter case: file names are case-sensitive here.
    programPath_ = expanded.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(expanded).absoluteFilePath());
  }
  if (root_) service_ = root_.As<IModelService>();
  const MacroEnvironment& env = GetMacroEnvironment();
  outputFolder_ = GeneratorOutputFolder(outputFolder_, env.workspaceFile ? env.workspaceFile() : CurrentWorkspaceFilePath());
  // Removing the separator here lets RunOne add exactly one before the object name: "/gen/"
  // becomes "/gen", then "/gen/Door".
  if (outputFolder_.endsWith(u'/') || outputFolder_.endsWith(u'\\')) outputFolder_.chop(1);
}

VGenerationRun::~VGenerationRun() = default;

bool VGenerationRun::CanRun(QString* refusal) const {
  // The plain false returns leave refusal untouched; only IsRunnableGenerator is handed it, so
  // RunGeneration shows a box for that case alone.
  if (!service_ || !root_) return false;
  if (!selection_ || bo::CountOrThrow(selection_.Get()) < 1 || !bo::ItemOrThrow(selection_.Get(), 1)) return false;
  // An empty path is let through for ECU projects, which can then be checked without generating;
  // the last test of this method demands a path for component types.
  if (!programPath_.isEmpty()) {
    const VGeneratorProgram program = RecognizeGeneratorProgram(programPath_);
    if (program == VGeneratorProgram::None) return false;
    if (program == VGeneratorProgram::SwcGen && !FileExists(programPath_)) return false;
    if (!IsRunnableGenerator(programPath_, refusal)) return false;
  }
  if (mode_ != kGenerateContractHeaders && mode_ != kGenerateTemplates) return false;
  if (targetKind_ != kind::kComponentType && targetKind_ != kind::kEcuProject) return false;
  if (targetKind_ == kind::kComponentType && programPath_.isEmpty()) return false;
  return true;
}

bool CollectEcuProjectComponentTypes(VGenerationRun& run, ICollection* collection) {
  if (!run.service_ || !collection) return false;
  const int n = bo::CountOrThrow(run.selection_.Get());
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> ecu = bo::ItemOrThrow(run.selection_.Get(), i);
    if (!ecu || bo::ModelTypeIdOrThrow(ecu.Get()) != kind::kEcuProject) continue;
    // The component types of the ECU project: the types of the prototypes of its compositions
    // (held below it, referred to by it, or its root software composition).
    ComPtr<ICollection> compositions;
    ThrowIfFailed(ecu->GetChildrenOfKind(kind::kEcuSwComposition, &compositions));
    ComPtr<ICollection> referred;
    ThrowIfFailed(ecu->GetReferencedElements(kind::kEcuSwComposition, &referred));
    if (compositions && referred && bo::CountOrThrow(referred.Get()) > 0) ThrowIfFailed(compositions->Append(referred.Get()));
    ComPtr<IElement> root;
    // A failed or empty root reference is tolerated. The root is added only if it is not among the
    // compositions yet, as otherwise its prototypes would be walked twice.
    if (compositions && SUCCEEDED(ecu->GetReference(Prop::RootComposition, &root)) && root) {
      bool listed = false;
      for (int c = 1; c <= bo::CountOrThrow(compositions.Get()) && !listed; ++c) {
        ComPtr<IElement> held = bo::ItemOrThrow(compositions.Get(), c);
        listed = held && IsSameModelElement(held.Get(), root.Get());
      }
      if (!listed) ThrowIfFailed(compositions->Add(root.Get()));
    }
    for (int c = 1; c <= bo::CountOrThrow(compositions.Get()); ++c) {
      ComPtr<IElement> composition = bo::ItemOrThrow(compositions.Get(), c);
      if (!composition) continue;
      ComPtr<ICollection> prototypes;
      ThrowIfFailed(composition->GetChildrenOfKind(kind::kComponentPrototype, &prototypes));
      for (int p = 1; p <= bo::CountOrThrow(prototypes.Get()); ++p) {
        ComPtr<IElement> prototype = bo::ItemOrThrow(prototypes.Get(), p);
        ComPtr<IElement> type;
        if (!prototype || FAILED(prototype->GetReference(Prop::ComponentType, &type)) || !type) continue;
        const int kind = ComponentKindOf(type.Get());
        if (kind == kind::kServiceComponentKind || kind == kind::kParameterComponentKind) continue;
        ThrowIfFailed(collection->Add(type.Get()));
      }
    }
  }
  return true;
}

QString GeneratorOutputFolder(const QString& stored, const QString& workspaceFile) {
  QString folder = stored;
  folder.replace(u'\\', u'/');
  if (folder.isEmpty() || folder.startsWith(u"$("_qs) || folder.startsWith(u'<') || QDir::isAbsolutePath(folder) ||
      workspaceFile.isEmpty())
    return folder;
  // Cleaning the path drops a trailing slash, so it is noted first and put back. With the
  // workspace file in /work/proj, "..\gen\" becomes "../gen/", then "/work/gen", and is returned
  // as "/work/gen/".
  const bool trailing = folder.endsWith(u'/');
  folder = QDir::cleanPath(QFileInfo(workspaceFile).absoluteDir().filePath(folder));
  return trailing ? folder + u'/' : folder;
}

bool VGenerationRun::RunOne(IElement* object, const QString& systemDescription) {
  QString output = outputFolder_;
  const QString name = bo::ShortNameOrThrow(object);
  // Contract headers of a component type go to a subfolder named after it, so that several
  // selected types get separate folders. Templates and ECU projects use the output folder as it
  // is, and an empty folder stays empty.
  if (targetKind_ == kind::kComponentType && !output.isEmpty() && mode_ == kGenerateContractHeaders) {
    if (!output.endsWith(u'/')) output += u'/';
    output += name;
  }
  VApplProcessStarter starter(MakeMacroModelObject(object));
  return starter.RunAndWait(programPath_, BuildSwcGeneratorArguments(systemDescription, name, mode_, output));
}

bool RunGeneration(VGenerationRun& run) {
  QString refusal;
  if (!run.CanRun(&refusal)) {
    // The generators that do not exist here are named plainly instead of being silently skipped.
    if (!refusal.isEmpty()) ShowErrorText(refusal);
    return false;
  }
  // Held to the end of the function, so the check and the generator runs both happen under this
  // read access.
  VDataManager::ReadAccess access(run.root_);
  ComPtr<ICollection> items;
  ThrowIfFailed(run.root_->CreateCollection(&items));
  if (run.targetKind_ == kind::kEcuProject) {
    if (!CollectEcuProjectComponentTypes(run, items.Get())) return false;
  } else {
    ThrowIfFailed(items->Append(run.selection_.Get()));
  }
  if (bo::CountOrThrow(items.Get()) == 0) return true;

  if (!CheckItemsWithModelService(items.Get(), false)) {
    // Every message of the check, also those about what the checked types use, decides; the user
    // sees them all in the consistency messages, each with its element to go to.
    const std::vector<VCheckMessageInfo> found = LastCheckRunMessages(items.Get());
    // A failed check alone does not stop the run: if none of its messages blocks, generation goes
    // on.
    if (std::any_of(found.begin(), found.end(), [](const VCheckMessageInfo& m) { return IsBlocking(m); })) {
      run.checkMessage_ = VSmartPtr<VCheckStructuralConstraintsNotifyMessage>(
          new VCheckStructuralConstraintsNotifyMessage(0));
      VDataManager* dm = GetDataManager();
      const int n = bo::CountOrThrow(run.selection_.Get());
      // The message carries the selected objects, not the component types gathered from them.
      for (int i = n; i >= 1; --i) {
        ComPtr<IElement> e = bo::ItemOrThrow(run.selection_.Get(), i);
        if (e && dm) run.checkMessage_->AddItem(dm->CreateTypedDataItem(e.Get()), true);
      }
      VCheckFindingsWriter out(bo::CountOrThrow(items.Get()));
      for (const VCheckMessageInfo& m : found) out.Write(m);
      out.Finish();
      ShowErrorText(QString::fromLatin1(kPreGenerationCheckFailed));
      return false;
    }
  }

  // An ECU project without a program gets this far: the check has run and nothing is left to
  // start, hence false.
  if (run.programPath_.isEmpty()) return false;
  // The source may have to make the file, so it is asked only after the check has let the run
  // through; one file then serves the whole selection.
  const QString systemDescription = run.systemDescription_ ? run.systemDescription_() : QString();
  if (systemDescription.isEmpty()) return false;
  bool result = false;
  const int n = bo::CountOrThrow(run.selection_.Get());
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> e = bo::ItemOrThrow(run.selection_.Get(), i);
    if (!e) continue;
    // One success decides the result and a later failure does not take it back: runs ending false,
    // true, false give true.
    if (run.RunOne(e.Get(), systemDescription)) result = true;
  }
  return result;
}
