/*
 * Serves the application as its editor host: it runs property sheets and library dialogs and
 * manages the tabbed editors of the main window. An element is first matched to an editor
 * template, and the template opens the document and signals back, so that Show or Activate puts
 * the frame into the editor area. Closing goes through the document's template too, which can
 * refuse. Menu commands go to the frame that is current in the area. The application must outlive
 * this object, because construction registers the host and destruction takes it back through the
 * same pointer.
 */
#include "program/program_editors.h"

#include <array>

#include "core/bo/element_icons.h"
#include "app/library_content.h"
#include "core/gui/bo/element_icon_list.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/element_sheets.h"
#include "dialogs/packages/external_files_dialog.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/settings/shell_dialogs.h"
#include "dialogs/generic_dialogs.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/roles.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"
#include "ui/workspace_doc.h"

using mr::com::ComPtr;
using mr::intermediate::VEditorArea;
using mr::objsrv::IElement;

namespace {

// The editors that library elements open: component types and ECU projects.
constexpr std::array<VEditorTemplateId, 2> kOpenedTemplates = {VEditorTemplateId::kComponentType,
                                                               VEditorTemplateId::kEcuSoftwareDesign};

// A null element and a failed query both give -1, so callers can compare the result with a kind
// without checking the element first.
int ModelTypeOf(IElement* e) {
  int t = -1;
  if (!e || FAILED(e->GetModelTypeId(&t))) return -1;
  return t;
}

// The kind of the new element that "Properties" on a library category makes (-1: none).
int NewKindOfCategory(int nodeValue) {
  for (const VLibraryCategoryInfo& c : LibraryCategoryTable())
    if (c.nodeValue == nodeValue) return c.modelType;
  return -1;
}

// The data type categories a new element of the library node may have: those with a sheet,
// application or implementation ones as the node lists them.
std::vector<int> NewDataTypeCategories(int nodeValue) {
  std::vector<int> categories;
  const bool application = IsApplicationTypesNode(nodeValue);
  // The order of SheetCategories is kept, and the chooser later lists the names in that order.
  for (int c : SheetCategories(mr::objsrv::kind::kDataType))
    if (application ? IsApplicationCategory(c) : IsImplementationCategory(c)) categories.push_back(c);
  return categories;
}

// Asks which kind of data type to create when there is a choice; -1 when the user cancels.
int ChooseDataTypeCategory(const std::vector<int>& categories, QWidget* parent) {
  // A single category is taken without a dialog. The caller has to rule out an empty list
  // beforehand.
  if (categories.size() == 1) return categories.front();
  QStringList names;
  for (int c : categories) names << QString::fromLatin1(mr::objsrv::CategoryText(c));
  VSheetSelectionDlg chooser(names, parent);
  if (chooser.DoModal() != IDOK) return -1;
  // The dialog hands back a name, and names runs parallel to categories, so the second name chosen
  // gives categories[1]. The texts must differ, since indexOf stops at the first match.
  const qsizetype i = names.indexOf(chooser.GetSelectedName());
  return i < 0 ? -1 : categories[static_cast<std::size_t>(i)];
}
}  // namespace

VProgramEditors::VProgramEditors(VMerovanPNTApp* app) : app_(app) {
  app_->SetEditorHost(this);
  InitPropertySheets();
  RegisterShellDialogs(*app_);
  // Set after RegisterShellDialogs, so this handler stands whatever that call put into the field.
  app_->ShellDialogs().newWorkspace = [](QWidget*, QString* path, int* schemaCode) {
    return RunCreateWorkspaceDialog(path, schemaCode);
  };
}

// Decides by the same tests as EditProperties, and the two must stay in step. With an element,
// nodeValue is ignored; without one, it selects the kind to create.
bool VProgramEditors::CanEditProperties(IElement* element, int nodeValue) {
  if (element) return HasElementPropertySheet(element);
  const int kind = NewKindOfCategory(nodeValue);
  if (kind == mr::objsrv::kind::kDataType) return !NewDataTypeCategories(nodeValue).empty();
  return HasPropertySheet(kind);
}

// The result tells whether the request was handled, not whether anything was changed or created:
// the outcome of the sheet is not looked at.
bool VProgramEditors::EditProperties(const ComPtr<IElement>& element, int nodeValue) {
  if (element) {
    if (!HasElementPropertySheet(element.Get())) return false;
    RunPropertySheet(element.Get(), ModelTypeOf(element.Get()), app_->MainWindow());
    return true;
  }
  const int kind = NewKindOfCategory(nodeValue);
  if (kind != mr::objsrv::kind::kDataType) {
    if (!HasPropertySheet(kind)) return false;
    // The null element stands for one still to be created, so the kind has to be passed along.
    RunPropertySheet(nullptr, kind, app_->MainWindow());
    return true;
  }
  const std::vector<int> categories = NewDataTypeCategories(nodeValue);
  if (categories.empty()) return false;
  const int category = ChooseDataTypeCategory(categories, app_->MainWindow());
  // Cancelling the choice counts as handled, unlike the false returned above when there is nothing
  // to offer.
  if (category < 0) return true;
  // A new type starts in the workspace's default package for data types when it has one.
  VSmartPtr<VDataItem> package = WorkspaceDefaultPackage(kOptDefaultPackageDataTypes);
  ComPtr<IElement> packageObject = package ? package->GetObject() : nullptr;
  // The sheet gets a raw pointer; packageObject keeps its reference until the call returns.
  // Without a default package the pointer is null.
  RunPropertySheet(nullptr, kind, app_->MainWindow(), packageObject.Get(), category);
  return true;
}

VTabEditorFrame* VProgramEditors::ActiveFrame() {
  VEditorArea* area = Area();
  return area ? qobject_cast<VTabEditorFrame*>(area->currentWidget()) : nullptr;
}

bool VProgramEditors::RunFrameCommand(int frameCommand) {
  // A negative command stands for none and is answered with false before any frame is looked up.
  VTabEditorFrame* frame = frameCommand < 0 ? nullptr : ActiveFrame();
  return frame && frame->OnCmdMsg(frameCommand, 0);
}

bool VProgramEditors::QueryFrameCommand(int frameCommand, bool* checked) {
  // Written before the frame is looked up, so the caller's flag is set even when no editor is
  // open.
  if (checked) *checked = false;
  VTabEditorFrame* frame = frameCommand < 0 ? nullptr : ActiveFrame();
  return frame && frame->OnCmdMsg(frameCommand, -1);
}

bool VProgramEditors::CanRunLibraryDialog(int command, IElement* element) {
  if (command == mr::intermediate::kCmdPackages) return true;
  // A null element fails here, as ModelTypeOf gives -1 for it.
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
  // The host is withdrawn first, so the application no longer holds it while the editors are torn
  // down.
  app_->SetEditorHost(nullptr);
  // Closes what is still open without asking: the program is ending.
  DestroyEditorTemplates();
}

VTabEditorDocTemplate* VProgramEditors::TemplateFor(IElement* element) {
  if (!element) return nullptr;
  // Component types are recognised by the interface they offer, ECU projects by their model kind;
  // anything else has no editor.
  if (ComPtr<IElement>(element).As<mr::objsrv::IComponentType>())
    return GetEditorTemplate(VEditorTemplateId::kComponentType);
  if (ModelTypeOf(element) == mr::objsrv::kind::kEcuProject) return GetEditorTemplate(VEditorTemplateId::kEcuSoftwareDesign);
  return nullptr;
}

bool VProgramEditors::CanOpenEditor(IElement* element) { return Area() && TemplateFor(element); }

VEditorArea* VProgramEditors::Area() {
  // Fetched on demand, because the main window may not exist yet. Once found, the area is kept, so
  // the close signal is connected only once. Until then callers get null and must cope with it.
  if (!area_ && app_->MainWindow()) {
    area_ = app_->MainWindow()->Editors();
    connect(area_, &VEditorArea::editorCloseRequested, this, &VProgramEditors::CloseRequested);
  }
  return area_;
}

bool VProgramEditors::OpenEditor(const ComPtr<IElement>& element) {
  VTabEditorDocTemplate* t = TemplateFor(element.Get());
  if (!t || !Area()) return false;
  // The templates must be connected before the first OpenEditorFor, or its signal would reach no
  // one. The flag prevents a second connection, which would make Show run twice for one editor.
  if (!connected_) {
    for (VEditorTemplateId id : kOpenedTemplates) {
      VTabEditorDocTemplate* each = GetEditorTemplate(id);
      connect(each, &VTabEditorDocTemplate::editorOpened, this, &VProgramEditors::Show);
      connect(each, &VTabEditorDocTemplate::editorActivated, this, &VProgramEditors::Activate);
    }
    connected_ = true;
  }
  // An open editor is brought to the front even when no further editor may open.
  const QString key = GetObjectIdentityText(element.Get());
  bool open = false;
  for (VEditorDoc* d : t->Documents())
    if (d->IsEditorForKey(key)) open = true;
  if (!open && !CheckEditorLimit()) return false;
  return t->OpenEditorFor(element) != nullptr;
}

void VProgramEditors::Show(VTabEditorFrame* frame) {
  VEditorArea* area = Area();
  VEditorDoc* doc = frame->GetDocument();
  if (!area) {
    // With no area to hold the frame, the document is closed again rather than left open unseen.
    doc->GetDocTemplate()->CloseDocument(doc);
    return;
  }
  const QIcon icon = ElementIcon(GetElementImageIndex(doc->GetBusinessObject().Get()));
  area->AddEditor(doc->GetIdentityKey(), frame, frame->windowTitle(), icon);
  connect(frame, &QWidget::windowTitleChanged, area, [area, frame](const QString& title) {
    // The index is looked up on each change, since tabs can move or go; -1 means the frame is no
    // longer in the area.
    const int i = area->indexOf(frame);
    if (i >= 0) area->setTabText(i, title);
  });
  // The area deletes its editors when the main window shows another workspace; the document of
  // a frame deleted that way is closed, so that the element's next open builds a new editor.
  QPointer<VTabEditorDocTemplate> owner = doc->GetDocTemplate();
  // doc may already be gone when this runs, so it is only compared with the template's list until
  // found there. owner turns null if the template was destroyed first.
  connect(frame, &QObject::destroyed, this, [owner, doc] {
    if (owner && owner->Documents().contains(doc)) owner->CloseDocument(doc);
  });
}

void VProgramEditors::Activate(VTabEditorFrame* frame) {
  if (VEditorArea* area = Area()) area->setCurrentWidget(frame);
}

void VProgramEditors::CloseRequested(const QString& key) {
  auto* frame = qobject_cast<VTabEditorFrame*>(area_ ? area_->Editor(key) : nullptr);
  // An editor of another kind has no document here, so the area closes it directly.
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
    // Iterates over a list of its own, so documents leaving the template do not disturb the loop.
    // The first refusal stops everything, and editors closed before it stay closed.
    const QList<VEditorDoc*> docs = t->Documents();
    for (VEditorDoc* d : docs)
      if (!t->CloseDocument(d)) return false;
  }
  return true;
}

// False means either that no editor was open for the element or that its template refused to close
// it. Returning at the first match also ends the loop before the changed list is read again.
bool VProgramEditors::CloseEditor(IElement* element) {
  VTabEditorDocTemplate* t = TemplateFor(element);
  if (!t) return false;
  const QString key = GetObjectIdentityText(element);
  for (VEditorDoc* d : t->Documents())
    if (d->IsEditorForKey(key)) return t->CloseDocument(d);
  return false;
}
