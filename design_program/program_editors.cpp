#include "design_program/program_editors.h"

#include "dialogs/admin/admin_data_dialog.h"

#include <algorithm>
#include <array>

#include "app/ui_commands.h"
#include "core/bo/element_icons.h"
#include "core/object/data_manager.h"
#include "core/object/layer_command_items.h"
#include "core/gui/bo/element_icon_list.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/impltypes/legacy_platform_types.h"
#include "dialogs/packages/external_files_dialog.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/settings/shell_dialogs.h"
#include "dialogs/signals/timestamp_info_dialog.h"
#include "editors/component_type/cte_views.h"
#include "editors/ecu_structure/ecu_structure_editor.h"
#include "editors/mapping/analysis/analysis_views.h"
#include "editors/mapping/blueprint/blueprint_mapping_view.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "editors/mapping/e2e/e2e_protection_view.h"
#include "platform/objsrv/model_names.h"
#include "reporting/report_commands.h"
#include "reporting/report_picture.h"
#include "reporting/report_writer.h"
#include "dialogs/exchange/xml_export_dialog.h"
#include "dialogs/exchange/xml_import_dialog.h"
#include "diagram_views/controller.h"
#include "diagram_views/item_controller.h"
#include "diagram_views/main_window_messages.h"
#include "diagram_views/viewport.h"
#include "platform/objsrv/roles.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"
#include "ui/ui_strings.h"
#include "ui/workspace_doc.h"
#include "util/app_message_box.h"
#include "util/message_box_runner.h"

using namespace model_names;
using mr::intermediate::VEditorArea;

namespace {

// The editors the program opens: those of component types and ECU projects from the library,
// and the further ECU project editors and the blueprint mapping editor that automation asks for.
constexpr std::array<VEditorTemplateId, 6> kOpenedTemplates = {
    VEditorTemplateId::kComponentType,  VEditorTemplateId::kEcuSoftwareDesign,    VEditorTemplateId::kEcuDataMapping,
    VEditorTemplateId::kEcuEndToEnd,    VEditorTemplateId::kDataExchangeAnalysis, VEditorTemplateId::kBlueprintMapping};

// The editor kinds of the program's templates: ECU projects (1 software design, 3 data mapping,
// 7 end-to-end protection, 11 data exchange analysis), component types (8), and the blueprint
// mapping editor without element (10).
struct VEditorKindTemplate {
  int editorKind;
  VEditorTemplateId id;
  bool withElement;
};
constexpr VEditorKindTemplate kKindTemplates[] = {{1, VEditorTemplateId::kEcuSoftwareDesign, true},
                                                  {3, VEditorTemplateId::kEcuDataMapping, true},
                                                  {7, VEditorTemplateId::kEcuEndToEnd, true},
                                                  {11, VEditorTemplateId::kDataExchangeAnalysis, true},
                                                  {8, VEditorTemplateId::kComponentType, true},
                                                  {10, VEditorTemplateId::kBlueprintMapping, false}};

// The editor area's key of an editor: the element's identity, and the template where one element
// has editors in several (an ECU project's software design and data mapping editors).
QString AreaKey(VEditorDoc* doc) {
  VTabEditorDocTemplate* t = doc->GetDocTemplate();
  if (t == GetEditorTemplate(VEditorTemplateId::kComponentType) ||
      t == GetEditorTemplate(VEditorTemplateId::kEcuSoftwareDesign))
    return doc->GetIdentityKey();
  for (std::size_t i = 0; i < kOpenedTemplates.size(); ++i)
    if (GetEditorTemplate(kOpenedTemplates[i]) == t) return doc->GetIdentityKey() + u'#' + QString::number(i);
  return doc->GetIdentityKey();
}

// The widget and its descendants in creation order: the first view of a class is the one built
// first.
QWidget* FirstViewOf(QWidget* root, const QStringList& classes) {
  if (!root) return nullptr;
  const auto matches = [&](QWidget* w) {
    for (const QString& c : classes)
      if (w->objectName() == c || w->inherits(c.toLatin1().constData())) return true;
    return false;
  };
  if (matches(root)) return root;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (matches(w)) return w;
  return nullptr;
}

int ModelTypeOf(IElement* e) {
  int t = -1;
  if (!e || FAILED(e->GetModelTypeId(&t))) return -1;
  return t;
}

}  // namespace

VProgramEditors::VProgramEditors(VMerovanPNTApp* app) : app_(app) {
  app_->SetEditorHost(this);
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&openRequests_));
  InitPropertySheets();
  // The component type editor's panes show their views.
  RegisterComponentTypeEditorViews();
  // The ECU project editor's software design tab; the other ECU editors register their own views.
  RegisterEcuStructureEditorViews();
  RegisterBlueprintMappingView();
  RegisterDataExchangeAnalysisViews();
  RegisterDataMappingEditorViews();
  RegisterE2EProtectionEditorViews();
  RegisterShellDialogs(*app_);
  // The component type rows' generators and reports; a report draws each type's port diagram.
  RegisterReportCommandItems();
  SetComponentPictureDrawer(DrawComponentPicture);
  app_->ShellDialogs().newWorkspace = [](QWidget*, QString* path, int* schemaCode) {
    return RunCreateWorkspaceDialog(path, schemaCode);
  };
  app_->ShellDialogs().replaceLegacyTypes = ReplaceLegacyPlatformTypes;
  // The XML export behind the command items, the import behind the main window's commands.
  InitXmlExchangeDialogs();
  app_->ShellDialogs().xmlImport = [](QWidget* parent, int mode) {
    VXMLImport dialog(parent);
    dialog.Run(true, mode, false);
  };
  // The question about changed service component files, with its details.
  app_->Workspace().askReload = [this](const QString& name, const VFileChangeList& changes) {
    // A run without a user shows no dialog: the answer is a console box's.
    if (dynamic_cast<VUnattendedMessageBoxRunner*>(GetMessageBoxRunner())) return IDNO;
    ComPtr<IElement> project;
    mr::objsrv::IModel* model = app_->Workspace().Server();
    if (!model || FAILED(model->FindByTypeAndName(mr::objsrv::kind::kEcuProject, name, &project))) project = nullptr;
    return AskReloadExternalFiles(project.Get(), changes, app_->MainWindow());
  };
}

bool VProgramEditors::CanEditProperties(IElement* element, int) {
  return HasElementPropertySheet(element) || IsInterfaceSheetPart(element);
}

bool VProgramEditors::EditProperties(const ComPtr<IElement>& element, int) {
  // A runnable is edited in its component type's runnable list, a data element, operation, mode
  // group prototype, calibration element or trigger in its interface's sheet.
  if (OpenRunnableInList(element.Get())) return true;
  if (OpenInterfaceSheetOnPart(element.Get())) return true;
  if (!HasElementPropertySheet(element.Get())) return false;
  RunPropertySheet(element.Get(), ModelTypeOf(element.Get()), app_->MainWindow());
  return true;
}

void VProgramEditors::OpenRequestListener::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  auto* open = dynamic_cast<VOpenInEditorNotifyMessage*>(message.Get());
  if (!open || IsMuted()) return;
  const int kind = open->GetEditorKind();
  if (kind != 14 && kind != 16) return;
  ComPtr<IElement> element;
  for (const VSmartPtr<VMessageInfo>& p : open->Payloads())
    if (p && p->item && (element = p->item->GetObject())) break;
  if (!element) return;
  // The sender is still inside its command (a table, a sheet's list): the sheet opens after it.
  QPointer<VProgramEditors> owner(owner_);
  QMetaObject::invokeMethod(
      owner_, [owner, kind, element] {
        if (owner) owner->AnswerOpenRequest(kind, element);
      },
      Qt::QueuedConnection);
}

void VProgramEditors::AnswerOpenRequest(int editorKind, const ComPtr<IElement>& element) {
  if (!app_->Workspace().IsOpen()) return;
  try {
    if (editorKind == 14) {
      EditAdminDataOf(element, app_->MainWindow());
      return;
    }
    EditProperties(element, 0);
  } catch (const mr::com::ComError& e) {
    app_->Workspace().ReportComError(e);
  }
}

VTabEditorFrame* VProgramEditors::ActiveFrame() {
  VEditorArea* area = Area();
  return area ? qobject_cast<VTabEditorFrame*>(area->currentWidget()) : nullptr;
}

bool VProgramEditors::RunFrameCommand(int frameCommand) {
  VTabEditorFrame* frame = frameCommand < 0 ? nullptr : ActiveFrame();
  return frame && frame->OnCmdMsg(frameCommand, 0);
}

bool VProgramEditors::QueryFrameCommand(int frameCommand, bool* checked) {
  if (checked) *checked = false;
  VTabEditorFrame* frame = frameCommand < 0 ? nullptr : ActiveFrame();
  return frame && frame->OnCmdMsg(frameCommand, -1);
}

VGraphicController* VProgramEditors::ActiveDiagramController() {
  VGraphicViewport* view = ActiveDiagramView(ActiveFrame());
  return view ? view->GetController() : nullptr;
}

bool VProgramEditors::RunDiagramCommand(int frameCommand) {
  VGraphicController* c = frameCommand < 0 ? nullptr : ActiveDiagramController();
  return c && c->ExecuteCommand(frameCommand);
}

bool VProgramEditors::QueryDiagramCommand(int frameCommand, bool* checked, QString* text) {
  if (checked) *checked = false;
  VGraphicController* c = frameCommand < 0 ? nullptr : ActiveDiagramController();
  if (!c) return false;
  const VGraphicController::CommandState state = c->UpdateCommand(frameCommand);
  if (checked) *checked = state.checked;
  if (text && frameCommand == vcmd::kZoomText)
    if (auto* items = dynamic_cast<VItemController*>(c)) *text = items->ZoomText();
  return state.enabled;
}

bool VProgramEditors::CanRunLibraryDialog(int command, IElement* element) {
  if (command == mr::intermediate::kCmdPackages) return true;
  return command == mr::intermediate::kCmdExternalFiles && ModelTypeOf(element) == mr::objsrv::kind::kEcuProject;
}

bool VProgramEditors::RunLibraryDialog(int command, const ComPtr<IElement>& element) {
  if (!CanRunLibraryDialog(command, element.Get())) return false;
  if (command == mr::intermediate::kCmdPackages) {
    VSelectPackageDlg dialog(nullptr, app_->MainWindow(), true);
    return dialog.DoModal() == kModalOk;
  }
  VExternalFilesDlg dialog(VDataManager::WrapObject(element.Get()), app_->MainWindow());
  return dialog.DoModal() == kModalOk;
}

VProgramEditors::~VProgramEditors() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&openRequests_));
  app_->SetEditorHost(nullptr);
  // Closes what is still open without asking: the program is ending. The editor area's tab
  // changes no longer reach this object while its frames go.
  if (area_) QObject::disconnect(area_.data(), nullptr, this, nullptr);
  DestroyEditorTemplates();
}

VTabEditorDocTemplate* VProgramEditors::TemplateFor(IElement* element) {
  if (!element) return nullptr;
  if (ComPtr<IElement>(element).As<mr::objsrv::IComponentType>())
    return GetEditorTemplate(VEditorTemplateId::kComponentType);
  if (ModelTypeOf(element) == mr::objsrv::kind::kEcuProject) return GetEditorTemplate(VEditorTemplateId::kEcuSoftwareDesign);
  return nullptr;
}

bool VProgramEditors::CanOpenEditor(IElement* element) { return Area() && TemplateFor(element); }

VTabEditorDocTemplate* VProgramEditors::TemplateFor(IElement* element, int editorKind) {
  const int type = ModelTypeOf(element);
  for (const VEditorKindTemplate& k : kKindTemplates) {
    if (k.editorKind != editorKind || k.withElement != (element != nullptr)) continue;
    // The software design editor and the component type editor are the library's own choice.
    if (editorKind == 1 || editorKind == 8) return TemplateFor(element);
    if (!k.withElement || type == mr::objsrv::kind::kEcuProject) return GetEditorTemplate(k.id);
  }
  return nullptr;
}

void VProgramEditors::ConnectTemplates() {
  if (connected_) return;
  for (VEditorTemplateId id : kOpenedTemplates) {
    VTabEditorDocTemplate* each = GetEditorTemplate(id);
    connect(each, &VTabEditorDocTemplate::editorOpened, this, &VProgramEditors::Show);
    connect(each, &VTabEditorDocTemplate::editorActivated, this, &VProgramEditors::Activate);
  }
  connected_ = true;
}

namespace {
// Whether the template's editor for the element may come to the front: an open one always does,
// even when no further editor may open; a new one only within the editor limit (which tells so).
bool MayBringEditorForward(VTabEditorDocTemplate* t, IElement* element) {
  const QString key = GetObjectIdentityText(element);
  const QList<VEditorDoc*> docs = t->Documents();
  if (std::any_of(docs.begin(), docs.end(), [&key](VEditorDoc* d) { return d->IsEditorForKey(key); })) return true;
  return CheckEditorLimit();
}
}  // namespace

bool VProgramEditors::OpenEditorOfKind(const ComPtr<IElement>& element, int editorKind) {
  VTabEditorDocTemplate* t = TemplateFor(element.Get(), editorKind);
  if (!t || !Area()) return false;
  if (t == TemplateFor(element.Get())) return OpenEditor(element);
  ConnectTemplates();
  if (!MayBringEditorForward(t, element.Get())) return false;
  // The editor without element is one for the workspace: the open one comes to the front.
  return (element ? t->OpenEditorFor(element) : t->OpenDocumentFile(QString())) != nullptr;
}

bool VProgramEditors::CloseEditorOfKind(IElement* element, int editorKind) {
  VTabEditorDocTemplate* t = TemplateFor(element, editorKind);
  if (!t) return false;
  const QString key = GetObjectIdentityText(element);
  bool closed = false;
  const QList<VEditorDoc*> docs = t->Documents();
  for (VEditorDoc* d : docs)
    if (!element || d->IsEditorForKey(key)) {
      if (!t->CloseDocument(d)) return false;
      closed = true;
    }
  return closed;
}

QList<QWidget*> VProgramEditors::EditorViews(IElement* element, int editorKind, const QStringList& viewClasses) {
  QList<QWidget*> views;
  VTabEditorDocTemplate* t = nullptr;
  for (const VEditorKindTemplate& k : kKindTemplates)
    if (k.editorKind == editorKind) t = GetEditorTemplate(k.id);
  if (!t) return views;
  const QString key = GetObjectIdentityText(element);
  for (VEditorDoc* d : t->Documents())
    if (!element || d->IsEditorForKey(key))
      if (QWidget* v = FirstViewOf(d->GetFrame(), viewClasses)) views << v;
  return views;
}

VEditorArea* VProgramEditors::Area() {
  if (!area_ && app_->MainWindow()) {
    area_ = app_->MainWindow()->Editors();
    connect(area_, &VEditorArea::editorCloseRequested, this, &VProgramEditors::CloseRequested);
    connect(area_, &QTabWidget::currentChanged, this, &VProgramEditors::MarkActiveEditor);
  }
  return area_;
}

bool VProgramEditors::OpenEditor(const ComPtr<IElement>& element) {
  VTabEditorDocTemplate* t = TemplateFor(element.Get());
  if (!t || !Area()) return false;
  ConnectTemplates();
  if (!MayBringEditorForward(t, element.Get())) return false;
  return t->OpenEditorFor(element) != nullptr;
}

void VProgramEditors::Show(VTabEditorFrame* frame) {
  VEditorArea* area = Area();
  VEditorDoc* doc = frame->GetDocument();
  if (!area) {
    doc->GetDocTemplate()->CloseDocument(doc);
    return;
  }
  const QIcon icon = ElementIcon(GetElementImageIndex(doc->GetBusinessObject().Get()));
  // An editor of no element (the blueprint mapping editor) is named after its view.
  if (frame->windowTitle().isEmpty()) frame->setWindowTitle(UiString(doc->GetDocTemplate()->GetTabCaptionId(0)));
  area->AddEditor(AreaKey(doc), frame, frame->windowTitle(), icon);
  connect(frame, &QWidget::windowTitleChanged, area, [area, frame](const QString& title) {
    const int i = area->indexOf(frame);
    if (i >= 0) area->setTabText(i, title);
  });
  // The area deletes its editors when the main window shows another workspace; the document of
  // a frame deleted that way is closed, so that the element's next open builds a new editor.
  QPointer<VTabEditorDocTemplate> owner = doc->GetDocTemplate();
  connect(frame, &QObject::destroyed, this, [owner, doc] {
    if (owner && owner->Documents().contains(doc)) owner->CloseDocument(doc);
  });
}

void VProgramEditors::MarkActiveEditor() {
  VEditorArea* area = area_;
  if (!area) return;
  // The frame content of the editor in front carries the content flag; every other one drops it.
  for (int i = 0; i < area->count(); ++i)
    if (auto* frame = qobject_cast<VTabEditorFrame*>(area->widget(i)))
      if (VTabEditorFrameContent* content = frame->GetFrameContent()) content->SetContentFlag(i == area->currentIndex());
  // The diagrams that two editors share follow the editor in front: the one left behind hands
  // its parts' active state over, the new one takes it.
  auto* front = qobject_cast<VTabEditorFrame*>(area->currentWidget());
  VEditorDoc* entered = front ? front->GetDocument() : nullptr;
  VEditorDoc* left = frontDoc_.data();
  if (entered == left) return;
  frontDoc_ = entered;
  if (left) SetEditorGraphicsActive(left, false, entered);
  if (entered) SetEditorGraphicsActive(entered, true, left);
}

void VProgramEditors::Activate(VTabEditorFrame* frame) {
  if (VEditorArea* area = Area()) area->setCurrentWidget(frame);
}

void VProgramEditors::CloseRequested(const QString& key) {
  auto* frame = qobject_cast<VTabEditorFrame*>(area_ ? area_->Editor(key) : nullptr);
  if (!frame) {
    if (area_) area_->CloseEditor(key);
    return;
  }
  VEditorDoc* doc = frame->GetDocument();
  doc->GetDocTemplate()->CloseDocument(doc);
}

bool VProgramEditors::CloseAllEditors() {
  for (VEditorTemplateId id : kOpenedTemplates) {
    VTabEditorDocTemplate* t = GetEditorTemplate(id);
    if (!t) continue;
    const QList<VEditorDoc*> docs = t->Documents();
    for (VEditorDoc* d : docs)
      if (!t->CloseDocument(d)) return false;
  }
  return true;
}

bool VProgramEditors::LeaveAllEditors() {
  for (VEditorTemplateId id : kOpenedTemplates) {
    VTabEditorDocTemplate* t = GetEditorTemplate(id);
    if (!t) continue;
    for (VEditorDoc* d : t->Documents()) {
      if (!d->CanCloseFrame()) return false;
      // Closing writes the views' state; written now, the save question knows of it.
      if (VTabEditorFrame* frame = d->GetFrame()) frame->SaveViewState();
    }
  }
  return true;
}

void VProgramEditors::LockEditors(bool locked) {
  for (VEditorTemplateId id : kOpenedTemplates)
    if (VTabEditorDocTemplate* t = GetEditorTemplate(id))
      for (VEditorDoc* d : t->Documents()) d->SetLocked(locked);
}

bool VProgramEditors::CloseEditor(IElement* element) {
  VTabEditorDocTemplate* t = TemplateFor(element);
  if (!t) return false;
  const QString key = GetObjectIdentityText(element);
  for (VEditorDoc* d : t->Documents())
    if (d->IsEditorForKey(key)) return t->CloseDocument(d);
  return false;
}
