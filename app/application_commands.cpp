#include "app/application.h"

// The program's answers to the window's commands: their state, the runs of layer and item
// commands, the item menus, navigation, drops and notification requests.

#include <QFileInfo>

#include <algorithm>
#include <functional>

#include "app/app_strings.h"
#include "app/ui_commands.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "platform/intermediate/main_window.h"

using mr::com::ComError;
using namespace mr::intermediate;

namespace {
bool IsBlueprintMappingSet(mr::objsrv::IElement* e) {
  int type = -1;
  return e && SUCCEEDED(e->GetModelTypeId(&type)) && type == mr::objsrv::kind::kBlueprintMappingSet;
}
// The element commands of the general menus that go to the active editor.
bool IsActiveViewCommand(int command) {
  return command == kCmdEditProperties || command == kCmdDelete || command == kCmdCopy || command == kCmdPaste ||
         command == kCmdShowUsage || command == kCmdParentProperties;
}
// The workspace command of a workspace check layer command.
unsigned WorkspaceCommandOf(int command) {
  if (command == kCmdRunWorkspaceCheck) return cmd::kCheckWorkspace;
  if (command == kCmdRunWorkspaceCheck2) return cmd::kCheckWorkspace2;
  return 59405;  // Check Workspace of the workspace document
}
}  // namespace

bool VMerovanPNTApp::IsCommandEnabled(int command, int nodeValue, int context, const ElementList& elements,
                                      bool* checked, QString* text) {
  if (checked) *checked = false;
  if (Workspace().IsBusy()) return false;
  // The zoom field's command (3066) answers the zoom shown as its text.
  if (const int diagram = DiagramFrameCommandOfLayerCommand(command); diagram >= 0)
    return editorHost_ && editorHost_->QueryDiagramCommand(diagram, checked, command == kCmdZoomField ? text : nullptr);
  // The general menus' element commands act on the active editor; its object usage command
  // asks the command item like the library's.
  if (context == kContextGeneral && IsActiveViewCommand(command) && command != kCmdShowUsage)
    return editorHost_ && editorHost_->QueryFrameCommand(FrameCommandOfLayerCommand(command), checked);
  switch (command) {
    case kCmdNewWorkspace:
    case kCmdOpenWorkspace:
    case kCmdAbout:
      return true;
    case kCmdWorkspaceSettings:
    case kCmdWorkspaceSettingsOfTree:
      return shellDialogs_.workspaceSettings && Workspace().IsOpen();
    case kCmdGlobalSettings:
      return bool(shellDialogs_.globalSettings);
    case kCmdReplaceLegacyTypes:
      return shellDialogs_.replaceLegacyTypes && Workspace().IsOpen();
    case kCmdImportXml:
    case kCmdImportSystemTemplates:
    case kCmdImportXmlWithPreset:
      return shellDialogs_.xmlImport && Workspace().IsOpen();
    case kCmdReloadWorkspace:
    case kCmdRefresh:
      return Workspace().IsOpen();
    case kCmdSaveWorkspace:
      if (mainWindow_) mainWindow_->SetModifiedMark(Workspace().IsModified());
      return Workspace().IsModified();
    case kCmdSaveWorkspaceAs:
    case kCmdCloseWorkspace:
    case kCmdCheckWorkspace:
    case kCmdRunWorkspaceCheck:
    case kCmdRunWorkspaceCheck2:
      return Workspace().IsOpen();
    case kCmdBlueprintMappings:
      return editorHost_ && Workspace().IsOpen();
    case kCmdOpenEditor:
      // A category that opens an editor of its own (the blueprint categories) says so.
      if (editorHost_ && elements.empty() && Workspace().IsOpen()) {
        VSmartPtr<VCommandItem> item = CreateNodeCommandItem(nodeValue, context, elements);
        return item && item->IsEnabled(cmd::kOpen);
      }
      if (!editorHost_ || elements.size() != 1) return false;
      // A blueprint mapping set opens the workspace's blueprint mapping editor.
      return IsBlueprintMappingSet(elements.front().Get()) ? Workspace().IsOpen()
                                                           : editorHost_->CanOpenEditor(elements.front().Get());
    case kCmdEditProperties:
      if (!editorHost_ || !Workspace().IsOpen() || elements.size() != 1) return false;
      return editorHost_->CanEditProperties(elements.front().Get(), nodeValue);
    case kCmdPackages:
    case kCmdExternalFiles:
      return editorHost_ && Workspace().IsOpen() && elements.size() <= 1 &&
             editorHost_->CanRunLibraryDialog(command, elements.isEmpty() ? nullptr : elements.front().Get());
    default:
      // Element and library commands are carried out by the command items of the tree nodes.
      if (text) {
        const QString creation = CreationCommandText(command);
        if (!creation.isEmpty()) *text = creation;
      }
      return Workspace().IsOpen() && IsItemLayerCommandEnabled(command, nodeValue, context, elements);
  }
}

QString VMerovanPNTApp::CommandStatusTip(int command) {
  // The settings commands run the dialogs lent to the program; a program given none (a job, a
  // test) says why they do not run.
  const bool workspace = command == kCmdWorkspaceSettings || command == kCmdWorkspaceSettingsOfTree;
  if (workspace || command == kCmdGlobalSettings) {
    const bool lent = workspace ? bool(shellDialogs_.workspaceSettings) : bool(shellDialogs_.globalSettings);
    return lent ? QString() : QStringLiteral("The settings dialogs are not part of this program.");
  }
  return UnavailableLayerCommandReason(command);
}

QString VMerovanPNTApp::CommandStatusTip(int command, int nodeValue, int context, const ElementList& elements) {
  // Properties of the library's selection: one element, of a kind that has a sheet.
  if (command == kCmdEditProperties && context != kContextGeneral) {
    if (elements.size() != 1) return QStringLiteral("Select one element.");
    if (!editorHost_ || !editorHost_->CanEditProperties(elements.front().Get(), nodeValue))
      return QStringLiteral("The property dialog of this kind of element is not part of this program yet.");
    return {};
  }
  return CommandStatusTip(command);
}

bool VMerovanPNTApp::ExecuteCommand(int command, int nodeValue, int context, const ElementList& elements) {
  try {
    if (context == kContextGeneral && IsActiveViewCommand(command))
      return editorHost_ && editorHost_->RunFrameCommand(FrameCommandOfLayerCommand(command));
    if (const int diagram = DiagramFrameCommandOfLayerCommand(command); diagram >= 0)
      return editorHost_ && editorHost_->RunDiagramCommand(diagram);
    switch (command) {
      case kCmdNewWorkspace:
        return doc_->NewDocument();
      case kCmdOpenWorkspace: {
        VFileDialogRequest r;
        r.mode = VFileDialogRequest::Mode::Open;
        r.title = LoadResourceString(kIdsOpenWorkspaceTitle);
        r.filter = QStringLiteral(
            "All Merovan files (*.mpa *.mcf);;Merovan Project Assistant Files (*.mpa);;Merovan Configuration Files "
            "(*.mcf);;All files (*)");
        r.fileMustExist = true;
        const auto files = RunFileDialog(r);
        if (files && !files->isEmpty()) return ExecuteWorkspaceFileCommand(kCmdOpenWorkspace, files->first());
        return true;
      }
      case kCmdSaveWorkspace:
        return SaveWorkspace(false);
      case kCmdSaveWorkspaceAs:
        return SaveWorkspace(true);
      case kCmdCloseWorkspace: {
        const bool ask = Workspace().askToSave;
        const bool closed = doc_->SaveModified();
        Workspace().askToSave = ask;
        return closed;
      }
      case kCmdAbout:
        OnAppAbout();
        return true;
      case kCmdWorkspaceSettings:
      case kCmdWorkspaceSettingsOfTree:
        if (!shellDialogs_.workspaceSettings || !Workspace().IsOpen()) return false;
        shellDialogs_.workspaceSettings(mainWindow_.get());
        return true;
      case kCmdGlobalSettings:
        if (!shellDialogs_.globalSettings) return false;
        shellDialogs_.globalSettings(mainWindow_.get());
        return true;
      case kCmdReloadWorkspace:
        return Workspace().IsOpen() && (!AskDiscardBeforeReload() || Workspace().ReloadWorkspace() != 0);
      case kCmdImportXml:
      case kCmdImportSystemTemplates:
      case kCmdImportXmlWithPreset:
        if (!shellDialogs_.xmlImport || !Workspace().IsOpen()) return false;
        shellDialogs_.xmlImport(mainWindow_.get(), command == kCmdImportXml ? 0 : command == kCmdImportSystemTemplates ? 1 : 2);
        return true;
      case kCmdReplaceLegacyTypes:
        // The replacement reports its progress and refusals in the output window itself.
        if (!shellDialogs_.replaceLegacyTypes || !Workspace().IsOpen() || !Workspace().Server()) return false;
        shellDialogs_.replaceLegacyTypes(Workspace().Server());
        return true;
      case kCmdRefresh:
        if (!Workspace().IsOpen()) return false;
        if (mainWindow_) mainWindow_->RefreshLibrary();
        GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VRefreshNotifyMessage));
        return true;
      case kCmdCheckWorkspace:
      case kCmdRunWorkspaceCheck:
      case kCmdRunWorkspaceCheck2: {
        if (!Workspace().IsOpen()) return false;
        return doc_->RunWorkspaceCommand(WorkspaceCommandOf(command));
      }
      case kCmdBlueprintMappings:
        return Workspace().IsOpen() && OpenObjectInEditor(nullptr, kBlueprintMappingEditorKind);
      case kCmdOpenEditor: {
        if (elements.empty()) {
          VSmartPtr<VCommandItem> item = CreateNodeCommandItem(nodeValue, context, elements);
          return item && item->IsEnabled(cmd::kOpen) && item->Execute(cmd::kOpen, nullptr);
        }
        if (elements.size() != 1 || !elements.front()) return false;
        int type = -1;
        if (FAILED(elements.front()->GetModelTypeId(&type))) return false;
        if (type == mr::objsrv::kind::kBlueprintMappingSet) return OpenObjectInEditor(nullptr, kBlueprintMappingEditorKind);
        return OpenObjectInEditor(elements.front().Get(), type == mr::objsrv::kind::kEcuProject ? 1 : 8);
      }
      case kCmdEditProperties:
        if (!editorHost_ || !Workspace().IsOpen() || elements.size() != 1) return false;
        return editorHost_->EditProperties(elements.front(), nodeValue);
      case kCmdPackages:
      case kCmdExternalFiles:
        if (!editorHost_ || !Workspace().IsOpen() || elements.size() > 1) return false;
        return editorHost_->RunLibraryDialog(command, elements.isEmpty() ? nullptr : elements.front());
      default:
        if (!Workspace().IsOpen()) return false;
        return ExecuteItemLayerCommand(command, nodeValue, context, elements);
    }
  } catch (const ComError& e) {
    Workspace().ReportComError(e);
  } catch (const std::exception& e) {
    Workspace().ReportText(QString::fromUtf8(e.what()));
  }
  return false;
}

namespace {
// A menu entry with its text; a separator when the entry is one.
LayerMenuEntry LayerEntryOf(const VMenu::Entry& e) {
  LayerMenuEntry out;
  out.separator = e.separator;
  out.text = e.text;
  if (!e.separator && !e.popup) out.command = int(e.id);
  return out;
}
}  // namespace

LayerMenu VMerovanPNTApp::ItemContextMenu(int nodeValue, int context, const ElementList& elements) {
  LayerMenu out;
  if (!Workspace().IsOpen() || Workspace().IsBusy()) return out;
  Guarded([&] {
    VSmartPtr<VCommandItem> item = CreateNodeCommandItem(nodeValue, context, elements);
    if (!item) return false;
    VMenu menu;
    item->BuildContextMenu(&menu);
    if (item->GetShowInSource() != 0 && item->GetFirstObject())
      item->ExpandShowInMenu(&menu, item->GetFirstObject(), item->GetShowInSource(), item->GetFirstContext());
    std::function<LayerMenu(const VMenu&)> convert = [&](const VMenu& m) {
      LayerMenu entries;
      for (const VMenu::Entry& e : m.Entries()) {
        LayerMenuEntry entry = LayerEntryOf(e);
        if (e.popup) {
          entry.popup = convert(*e.popup);
          entry.enabled = std::any_of(entry.popup.begin(), entry.popup.end(), [](const auto& p) { return p.enabled; });
        } else if (!e.separator) {
          const int layer = LayerCommandOfFrameCommand(entry.command);
          entry.layerCommand = layer;
          if (layer != 0) {
            entry.enabled = e.enabled && IsCommandEnabled(layer, nodeValue, context, elements, nullptr, nullptr);
            if (!entry.enabled) entry.tip = CommandStatusTip(layer, nodeValue, context, elements);
          } else {
            entry.tip = UnavailableFrameCommandReason(entry.command);
            entry.enabled = e.enabled && entry.tip.isEmpty() && item->IsEnabled(unsigned(entry.command));
          }
        }
        entries.append(std::move(entry));
      }
      return entries;
    };
    out = convert(menu);
    return true;
  });
  return out;
}

bool VMerovanPNTApp::ExecuteItemCommand(int frameCommand, int nodeValue, int context, const ElementList& elements) {
  if (!Workspace().IsOpen() || Workspace().IsBusy()) return false;
  if (const int layer = LayerCommandOfFrameCommand(frameCommand); layer != 0)
    return IsCommandEnabled(layer, nodeValue, context, elements, nullptr, nullptr) &&
           ExecuteCommand(layer, nodeValue, context, elements);
  if (!UnavailableFrameCommandReason(frameCommand).isEmpty()) return false;
  return Guarded([&] {
    VSmartPtr<VCommandItem> item = CreateNodeCommandItem(nodeValue, context, elements);
    return item && item->IsEnabled(unsigned(frameCommand)) && item->Execute(unsigned(frameCommand), nullptr);
  });
}

bool VMerovanPNTApp::ExecuteWorkspaceFileCommand(int command, const QString& path) {
  if (command == kCmdOpenWorkspace) {
    if (!Workspace().IsOpen() || QFileInfo(path).absoluteFilePath() != Workspace().Path()) OpenDocumentFile(path, true);
    return true;
  }
  if (command == kCmdOpenRecentFile) {
    if (!RecentFiles().contains(path)) return false;
    if (!Workspace().IsOpen() || path != Workspace().Path()) OpenDocumentFile(path, true);
    return true;
  }
  return false;
}

bool VMerovanPNTApp::Guarded(const std::function<bool()>& request) {
  try {
    return request();
  } catch (const ComError& e) {
    Workspace().ReportComError(e);
  } catch (const std::exception& e) {
    Workspace().ReportText(QString::fromUtf8(e.what()));
  }
  return false;
}

bool VMerovanPNTApp::IsNavigationAvailable(int command) {
  return NavigationEditorKind(command) != 0 && mainWindow_ && mainWindow_->isVisible();
}

bool VMerovanPNTApp::ExecuteNavigation(int command, const ElementList& elements) {
  if (!Workspace().IsOpen() || Workspace().IsBusy()) return false;
  return Guarded([&] {
    return ::ExecuteNavigation(command, elements,
                               [this](mr::objsrv::IElement* e, int kind) { return OpenObjectInEditor(e, kind); });
  });
}

bool VMerovanPNTApp::QueryDrop(int sourceKind, int sourceContext, const ElementList* sources, int targetKind,
                               int targetContext, const ElementList* targets) {
  if (!Workspace().IsOpen() || Workspace().IsBusy()) return false;
  return Guarded([&] { return ::QueryDrop(sourceKind, sourceContext, sources, targetKind, targetContext, targets); });
}

bool VMerovanPNTApp::PerformDrop(int sourceKind, int sourceContext, const ElementList* sources, int targetKind,
                                 int targetContext, const ElementList* targets) {
  if (!Workspace().IsOpen() || Workspace().IsBusy()) return false;
  return Guarded(
      [&] { return ::PerformDrop(sourceKind, sourceContext, sources, targetKind, targetContext, targets); });
}

bool VMerovanPNTApp::HandleNotificationRequest(int type, const ElementList* elements) {
  if (!Workspace().IsOpen()) return false;
  return Guarded([&] { return ::HandleNotificationRequest(type, elements); });
}
