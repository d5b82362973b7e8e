/*
 * Turns selections in the library and the ECU project editor into command items that fill the
 * context menu, answer whether a command is enabled and carry it out. RegisterReportCommandItems
 * sets the factories that build these items for the tree's node kinds. Component type and ECU
 * project items end in the same two functions, RunTemplateGeneration and RunSelectionReport, while
 * a composition item passes those commands to a temporary item of the ECU project that refers to
 * it. Execute returns true for a command that was dealt with, which includes a cancelled settings
 * dialog.
 */
#include "reporting/report_commands.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/workspace.h"
#include "core/constants/workspace_option_keys.h"
#include "core/bo/model_access.h"
#include "core/object/component_items.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_manager.h"
#include "core/object/layer_command_items.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "app/ui_commands.h"
#include "dialogs/framework/browse_generator_dialog.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "platform/com/comerror.h"
#include "dialogs/exchange/xml_export_dialog.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "reporting/report_dialog.h"
#include "util/message_box_runner.h"
#include "util/output_window.h"
#include "util/string_resources.h"
#include "util_model/generator_launch.h"

using namespace model_names;

namespace {

// These are string resource ids, numbered apart from the command ids in the header: the contract
// headers command is 125 and its menu text is 127.
constexpr int kContractHeadersText = 127;
constexpr int kTemplatesText = 128;
constexpr int kReportText = 8125;
constexpr int kNewEcuProjectText = 16208;
constexpr int kDataTypeMappingText = 16065;
constexpr int kDataExchangeAnalysisText = 36279;
// The view code under which the shell opens an ECU project's data exchange analysis.
constexpr int kDataExchangeAnalysisView = 11;
constexpr int kExchangeFileFailed = 16006;
// Commands that only make sense in an editor.
constexpr unsigned kEditorOnlyCommands[] = {6224, 6226, 32939, 32940, 32941, 32942, 32943, 32944, 32945,
                                            32950, 32951, 36579, 36580, 37787, 37788, 42027};

// Gives null when there is no data manager or no model, so a caller that has not checked for a
// model must test the result. A model that fails to create the collection throws instead.
ComPtr<ICollection> NewCollection() {
  VDataManager* dm = GetDataManager();
  ComPtr<mr::objsrv::IModel> model = dm ? dm->GetModel() : nullptr;
  if (!model) return nullptr;
  ComPtr<ICollection> c;
  ThrowIfFailed(model->CreateCollection(&c));
  return c;
}

}  // namespace

bool VCommandItemLibraryComponentType::BuildContextMenu(VMenu* menu) {
  if (!VLibraryElementCommandItem::BuildContextMenu(menu)) return false;
  // The base menu may begin with command 32826. The new entries then start at position 2, behind
  // that entry and the one after it; otherwise they start at 0 and lead the menu.
  const int k = !menu->Entries().empty() && menu->Entries().front().id == 32826 ? 2 : 0;
  menu->InsertCommand(k, kContractHeaders, LoadResourceString(kContractHeadersText));
  menu->InsertCommand(k + 1, kImplementationTemplates, LoadResourceString(kTemplatesText));
  menu->InsertSeparator(k + 2);
  menu->InsertCommand(k + 3, kGenerateReport, LoadResourceString(kReportText));
  menu->InsertSeparator(k + 4);
  return true;
}

// One unsuitable entry disables generation for the whole selection: an entry without a model
// object, a composition or a parameter component. Selecting two ordinary component types and one
// composition therefore gives false.
bool VCommandItemLibraryComponentType::CanGenerate() {
  if (GetSelection().empty()) return false;
  for (const VSelectionEntry& e : GetSelection()) {
    ComPtr<VModelObject> o = e.object ? e.object->GetObject() : nullptr;
    if (!o) return false;
    QVariant k;
    ThrowIfFailed(o->GetProperty(mr::objsrv::Prop::ComponentKind, &k));
    if (k.toInt() == kind::kCompositionKind || k.toInt() == kind::kParameterComponentKind) return false;
  }
  return true;
}

bool VCommandItemLibraryComponentType::IsEnabled(unsigned id) {
  if (id == kContractHeaders || id == kImplementationTemplates) return CanGenerate();
  if (id == kGenerateReport || id == kCmdSetAsDefaultComponentType) return true;
  // The listed commands are refused before the base class is asked, so its answer for them does
  // not matter here.
  for (unsigned off : kEditorOnlyCommands)
    if (id == off) return false;
  return VLibraryElementCommandItem::IsEnabled(id);
}

bool VCommandItemLibraryComponentType::Execute(unsigned id, VWindowHandle parent) {
  if (id == kContractHeaders) return GenerateComponentTemplates(kGenerateContractHeaders, parent);
  if (id == kImplementationTemplates) return GenerateComponentTemplates(kGenerateTemplates, parent);
  if (id == kGenerateReport) return GenerateReport(parent);
  if (id == kCmdSetAsDefaultComponentType) {
    // The type test keeps an element of another kind from becoming the default. The command counts
    // as handled even when nothing was set.
    if (GetFirstObject() && GetFirstObject()->GetTypeId() == mr::objsrv::kind::kComponentType)
      SetDefaultComponentType(GetFirstObject());
    return true;
  }
  return VLibraryElementCommandItem::Execute(id, parent);
}

bool VCommandItemLibraryComponentType::GenerateComponentTemplates(int mode, VWindowHandle parent) {
  // Checks the selection again, because Execute reaches this without asking IsEnabled first.
  if (!CanGenerate()) return false;
  return RunTemplateGeneration(GetSelection(), mode, parent);
}

// Asks for the generator settings, gathers the model objects, runs the generator and then stores
// the options. False means there was no workspace or model to work with; generation problems do
// not change the result.
bool RunTemplateGeneration(const VSelection& selection, int mode, VWindowHandle parent) {
  VWorkspace* workspace = VWorkspace::Current();
  VDataManager* dm = GetDataManager();
  if (!workspace || !dm || !dm->GetModel()) return false;
  QWidget* owner = parent ? static_cast<QWidget*>(parent) : QApplication::activeWindow();
  VBrowseGeneratorDlg settings(&workspace->Options(), QString(), QString(), owner);
  // Cancelling, or confirming without a generator path, ends the command as handled. The options
  // are then not stored in the model.
  if (settings.DoModal() != IDOK || settings.GetGeneratorPath().isEmpty()) return true;

  // Two collections are needed: the first holds the elements to generate for, the second also
  // takes the data types and becomes the exchange file. Adding the data types to the first would
  // make them generation targets.
  ComPtr<ICollection> selected = NewCollection(), exchange = NewCollection();
  for (const VSelectionEntry& e : selection) {
    ComPtr<VModelObject> o = e.object ? e.object->GetObject() : nullptr;
    if (!o) continue;
    ThrowIfFailed(selected->Add(o.Get()));
    ThrowIfFailed(exchange->Add(o.Get()));
  }
  ComPtr<ICollection> dataTypes;
  ThrowIfFailed(dm->GetModel()->GetElementsOfKind(kind::kDataType, &dataTypes));
  if (dataTypes) ThrowIfFailed(exchange->Append(dataTypes.Get()));

  // The exchange file the generator reads: the selected types and every data type with what
  // they refer to, written once, in a private temporary folder removed afterwards.
  QTemporaryDir exchangeFolder;
  QString exchangeFile;
  bool exported = false;
  // Handed to the run as a callback, so the export happens when the file is first asked for. It
  // captures locals by reference and must not be called after this function has returned.
  auto source = [&]() -> QString {
    if (exported) return exchangeFile;
    // Set before the work starts, so a failed export is not repeated. The first call shows the
    // error and clears the path; a later call returns the empty path without a second message.
    exported = true;
    int n = 0;
    ThrowIfFailed(exchange->GetCount(&n));
    if (n == 0) return {};
    exchangeFile = exchangeFolder.filePath(QStringLiteral("MRCodeGen.arxml"));
    // The folder is tested first, so no export is tried when the temporary folder could not be
    // created.
    const bool ok = exchangeFolder.isValid() && ExportForCodeGeneration(exchange.Get(), exchangeFile);
    if (!ok) {
      ShowErrorMessage(kExchangeFileFailed, {exchangeFile});
      // A failed export may have left part of a file behind, which must not be picked up as a
      // complete one.
      QFile::remove(exchangeFile);
      exchangeFile.clear();
    }
    return exchangeFile;
  };
  VSmartPtr<VCheckStructuralConstraintsNotifyMessage> message;
  {
    // Read access and the wait cursor cover the whole generator run and end with this block. The
    // check message is held outside it, so it outlives the run and is broadcast after the access
    // has been released.
    VWspReadAccess read;
    VWaitCursor wait;
    VGenerationRun run(selected, source, mode, settings.GetGeneratorPath(),
                       workspace->Options().Text(kOptGeneratorOutputPath));
    RunGeneration(run);
    message = run.CheckMessage();
  }
  // The path is empty when the export was not requested, had nothing to write or failed, so there
  // is nothing to delete in those cases.
  if (!exchangeFile.isEmpty() && QFile::exists(exchangeFile)) QFile::remove(exchangeFile);
  workspace->Options().Store(dm->GetModel().Get());
  if (message) GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

bool VCommandItemLibraryComponentType::GenerateReport(VWindowHandle parent) {
  return RunSelectionReport(GetSelection(), parent);
}

// Collects the selected objects under read access and releases it before the modal dialog opens;
// the dialog takes its own access when it writes. Entries without an object are left out, and if
// none remain RunReportDialog returns without showing anything.
bool RunSelectionReport(const VSelection& entries, VWindowHandle parent) {
  ComPtr<ICollection> selection;
  {
    VWspReadAccess read;
    // Has to come before the objects are collected, so that the report is built from what the
    // editors have committed.
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VSaveNotifyMessage(true)));
    selection = NewCollection();
    if (!selection) return false;
    for (const VSelectionEntry& e : entries) {
      ComPtr<VModelObject> o = e.object ? e.object->GetObject() : nullptr;
      if (o) ThrowIfFailed(selection->Add(o.Get()));
    }
  }
  RunReportDialog(selection, parent ? static_cast<QWidget*>(parent) : QApplication::activeWindow());
  return true;
}

// ---- ECU projects

bool VCommandItemECUProject::BuildContextMenu(VMenu* menu) {
  if (!VLibraryElementCommandItem::BuildContextMenu(menu)) return false;
  // The position counts up with the insertions, so a new entry moves the following ones along.
  // Starting at 0, the new project command lands at 0, the mapping at 2, the generators at 4 and
  // 5, the report at 7 and the analysis at 8.
  int k = !menu->Entries().empty() && menu->Entries().front().id == 32826 ? 2 : 0;
  menu->InsertCommand(k++, kNewEcuProject, LoadResourceString(kNewEcuProjectText));
  menu->InsertSeparator(k++);
  menu->InsertCommand(k++, kDataTypeMapping, LoadResourceString(kDataTypeMappingText));
  menu->InsertSeparator(k++);
  menu->InsertCommand(k++, kContractHeaders, LoadResourceString(kContractHeadersText));
  menu->InsertCommand(k++, kImplementationTemplates, LoadResourceString(kTemplatesText));
  menu->InsertSeparator(k++);
  menu->InsertCommand(k++, kGenerateReport, LoadResourceString(kReportText));
  menu->InsertCommand(k++, kDataExchangeAnalysis, LoadResourceString(kDataExchangeAnalysisText));
  menu->InsertSeparator(k);
  return true;
}

bool VCommandItemECUProject::IsEnabled(unsigned id) {
  // Unlike for component types, a non-empty selection is enough here; component kinds are not
  // examined.
  if (id == kContractHeaders || id == kImplementationTemplates || id == kGenerateReport) return !GetSelection().empty();
  if (id == kDataExchangeAnalysis || id == cmd::kExportMcf) return true;
  if (id == kNewEcuProject) {
    const VLibraryCreationCommand* c = FindLibraryCreationCommand(kNewEcuProject);
    // All three must hold: the creation command is known, the workspace allows it now, and a sheet
    // exists for its kind and category.
    return c && IsLibraryCreationAllowed(*c) && HasNewElementSheet(c->kind, c->category);
  }
  if (id == 32826 || id == cmd::kProperties) return GetSelection().size() == 1;
  if (id == kDataTypeMapping) {
    // The project maps the types of its ECU composition's component types.
    if (GetSelection().size() != 1 || !GetSelection().front().object) return false;
    VWspReadAccess access;
    ComPtr<VModelObject> project = GetSelection().front().object->GetObject();
    ComPtr<IElement> root;
    // Compares with S_OK instead of using SUCCEEDED, so a success code such as S_FALSE does not
    // count as a root. The reference itself must also be set.
    return project && project->GetReference(mr::objsrv::Prop::RootComposition, &root) == S_OK && root;
  }
  for (unsigned off : kEditorOnlyCommands)
    if (id == off) return false;
  return VLibraryElementCommandItem::IsEnabled(id);
}

bool VCommandItemECUProject::Execute(unsigned id, VWindowHandle parent) {
  if (id == kContractHeaders) return RunTemplateGeneration(GetSelection(), kGenerateContractHeaders, parent);
  if (id == kImplementationTemplates) return RunTemplateGeneration(GetSelection(), kGenerateTemplates, parent);
  if (id == kGenerateReport) return RunSelectionReport(GetSelection(), parent);
  if (id == kDataExchangeAnalysis) {
    VSmartPtr<VDataItem> first = GetFirstObject();
    if (!first || first->GetTypeId() != kind::kEcuProject) return false;
    ComPtr<VModelObject> project;
    {
      // Read access is needed just to fetch the object and ends before the editor opens.
      VWspReadAccess read;
      project = first->GetObject();
    }
    // The comma operator drops the result of opening the editor: the command is handled once a
    // project object was found, and false is returned without one.
    return project && (OpenObjectInEditor(project.Get(), nullptr, kDataExchangeAnalysisView), true);
  }
  if (id == kDataTypeMapping) {
    if (GetSelection().size() == 1 && GetSelection().front().object && GetSelection().front().object->GetObject())
      RunDataTypeMappingDialog(GetSelection().front().object,
                               parent ? static_cast<QWidget*>(parent) : QApplication::activeWindow());
    return true;
  }
  if (id == kNewEcuProject) {
    const VLibraryCreationCommand* c = FindLibraryCreationCommand(kNewEcuProject);
    // Execute does not rely on an earlier IsEnabled, so the permission is tested again. A refusal
    // is still reported as handled.
    if (!c || !IsLibraryCreationAllowed(*c)) return true;
    // The default package is optional; without one the sheet receives a null package.
    VSmartPtr<VDataItem> package = c->defaultPackage ? WorkspaceDefaultPackageItem(*c->defaultPackage) : nullptr;
    RunNewElementSheet(c->kind, c->category, package ? package->GetObject().Get() : nullptr, parent, nullptr, {});
    return true;
  }
  return VLibraryElementCommandItem::Execute(id, parent);
}

// ---- ECU compositions

bool VCommandItemECUComposition::BuildContextMenu(VMenu* menu) {
  if (!menu || !AppendStandardMenu(menu, 0x10)) return false;
  // Both insertions use position 0, so the separator goes in first and the command then pushes it
  // down to 1. Swapping the two lines would put the separator on top.
  menu->InsertSeparator(0);
  menu->InsertCommand(0, component_cmd::kNewComponent, LoadResourceString(component_cmd::kNewComponentText));
  return true;
}

// Finds the ECU project that refers to the selected composition and lets a temporary project item
// answer. When no project is found the result is true, so IsEnabled shows the command as available
// and Execute treats it as handled without doing anything.
bool VCommandItemECUComposition::ForwardToProject(unsigned id, bool execute, VWindowHandle parent) {
  if (GetSelection().size() != 1 || !GetFirstObject()) return true;
  VSmartPtr<VDataItem> project;
  {
    VWspReadAccess read;
    ComPtr<VModelObject> composition = GetFirstObject()->GetObject();
    // The project that names the composition as its root software composition.
    ComPtr<ICollection> projects;
    if (!composition || FAILED(composition->GetReferrersOfKind(mr::objsrv::kind::kEcuProject, &projects)) || !projects)
      return true;
    int n = 0;
    projects->GetCount(&n);
    // Collection items are counted from 1. The loop stops at the first referrer that yields a data
    // item, so with several projects the first usable one answers.
    for (int i = 1; i <= n && !project; ++i) {
      ComPtr<IElement> p;
      if (SUCCEEDED(projects->GetItem(i, &p)) && p) project = GetDataManager()->CreateTypedDataItem(p.Get());
    }
  }
  if (!project || project->GetTypeId() != mr::objsrv::kind::kEcuProject) return true;
  // The project item sees a selection of one, whatever its own rules: a generator command, which
  // needs a non-empty selection there, is enabled. The read access above has ended by now, so
  // Execute may open dialogs.
  VSelection selection;
  selection.emplace_back(project);
  VSmartPtr<VCommandItemECUProject> item(new VCommandItemECUProject(selection));
  return execute ? item->Execute(id, parent) : item->IsEnabled(id);
}

bool VCommandItemECUComposition::IsEnabled(unsigned id) {
  // The first group depends on the owning project, the others on the composition selection itself.
  // Keep the forwarded ids the same as in Execute, or a command would be enabled by one item and
  // run by another.
  switch (id) {
    case VCommandItemECUProject::kContractHeaders:
    case VCommandItemECUProject::kImplementationTemplates:
    case VCommandItemECUProject::kGenerateReport:
    case cmd::kCheckSelectionF11:
      return ForwardToProject(id, false, nullptr);
    case cmd::kExportXml:
    case cmd::kExportEcuCompositionParents:
      return true;
    case 32826:
    case cmd::kProperties:
    case cmd::kConnectorTracing:
      return GetSelection().size() == 1;
    case component_cmd::kNewComponent:
      return GetSelection().size() == 1 && !IsTargetReadOnly();
    case kCmdSetAsDefaultComponentType:
      return true;
    default:
      return VElementCommandItem::IsEnabled(id);
  }
}

bool VCommandItemECUComposition::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case VCommandItemECUProject::kContractHeaders:
    case VCommandItemECUProject::kImplementationTemplates:
    case VCommandItemECUProject::kGenerateReport:
    case cmd::kCheckSelectionF11:
      return ForwardToProject(id, true, parent);
    case 32826:
    case cmd::kProperties:
      // Without a single element to show, no sheet opens and the command still counts as handled.
      if (ComPtr<VModelObject> element = SingleSheetElement(*this)) RunElementSheet(element.Get(), parent, IsEditable());
      return true;
    case component_cmd::kNewComponent:
      // Repeats the enable test, so a read-only composition or a multiple selection does not reach
      // the sheet.
      if (IsEnabled(id)) RunNewComponentPrototypeSheet(GetFirstObject(), parent);
      return true;
    case cmd::kConnectorTracing:
      if (GetSelection().size() == 1 && GetFirstObject()) ShowConnectorTracingOf(GetFirstObject()->GetObject().Get(), parent);
      return true;
    case kCmdSetAsDefaultComponentType:
      // Here the default must be an ECU software composition, where the library's component type
      // item demands a component type.
      if (GetFirstObject() && GetFirstObject()->GetTypeId() == mr::objsrv::kind::kEcuSwComposition)
        SetDefaultComponentType(GetFirstObject());
      return true;
    default:
      return VElementCommandItem::Execute(id, parent);
  }
}


bool VCommandItemLibraryECUComposition::BuildContextMenu(VMenu* menu) {
  // The library's menu with "Connector Tracing...".
  if (!BuildStandardMenuWithLocking(this, menu, 0x31)) return false;
  // As in the base class, the separator goes in before the command so that it ends up below it.
  menu->InsertSeparator(0);
  menu->InsertCommand(0, component_cmd::kNewComponent, LoadResourceString(component_cmd::kNewComponentText));
  return true;
}

bool VCommandItemLibraryECUComposition::IsEnabled(unsigned id) {
  // Adds one export command to those of the base class and leaves the other answers unchanged.
  return id == cmd::kExportXmlDebug || VCommandItemECUComposition::IsEnabled(id);
}

// Ties tree node kinds to item classes. The node factories return null for an empty selection, so
// no item is built for it.
void RegisterReportCommandItems() {
  for (int node : {119, 120, 121})
    SetElementNodeItemFactory(node, [](const VSelection& selection) -> VSmartPtr<VCommandItem> {
      if (selection.empty()) return nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemLibraryComponentType(selection));
    });
  // The library's ECU project rows (tree-node kind 150).
  SetElementNodeItemFactory(150, [](const VSelection& selection) -> VSmartPtr<VCommandItem> {
    if (selection.empty()) return nullptr;
    return VSmartPtr<VCommandItem>(new VCommandItemECUProject(selection));
  });
  // The ECU project editor's explorer root.
  SetEcuCompositionItemFactory([](const VSelection& selection) -> VSmartPtr<VCommandItem> {
    // Builds an item even for an empty selection, so the item's methods have to cope with having
    // no first object.
    return VSmartPtr<VCommandItem>(new VCommandItemECUComposition(selection));
  });
  // Its ECU composition rows (136).
  SetElementNodeItemFactory(136, [](const VSelection& selection) -> VSmartPtr<VCommandItem> {
    if (selection.empty()) return nullptr;
    return VSmartPtr<VCommandItem>(new VCommandItemLibraryECUComposition(selection));
  });
}
