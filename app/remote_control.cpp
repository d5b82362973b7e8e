/*
 * Carries out the calls a client makes on the remote control object on the session bus. A call
 * runs as a lambda handed to Answer, works on the application's workspace and gives back a
 * VAutomationAnswer: a value, or a failure with its HRESULT and text. The type numbers and names a
 * client sends become model elements through kKinds and Find. Check, Import and Export build a
 * command message, broadcast it, and take their settings from the message's copy. For an import or
 * export the client first creates a configurator, which lives as a child of this object, and then
 * hands its path back. Register has to come before that, as it supplies the bus the configurators
 * are exported on.
 */
#include "app/remote_control.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/automation_application.h"
#include "app/automation_server.h"
#include "app/editor_view_controls.h"
#include "app/frame_lock.h"
#include "app/output_log.h"
#include "app/output_target.h"
#include "app/remote_configurators.h"
#include "app/remote_control_adaptor.h"
#include "app/run_result.h"
#include "app/workspace.h"
#include "core/object/command_item.h"
#include "core/object/command_messages.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/notify_manager.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/schemas.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/output_window.h"
#include "util/string_resources.h"
#include "util_model/unused_elements.h"

using namespace model_names;

namespace {

// A command's own notification goes out also while the main window is locked for it (the lock
// holds back the others).
void BroadcastCommand(VIMessage* message) {
  VNotifySuspendGuard resume(false);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message));
}

constexpr char kRemoteControlErrorSource[] = "MerovanPNT30.AppRemoteControl";
// ImExCall answers with it when no child of the wanted class has the path. The path of an export
// configurator handed to Import therefore gets it too.
constexpr HRESULT kUnknownConfigurator = HRESULT(0x80004003);  // E_POINTER: not one of ours
// NewConfigurator compares with > before it makes the next one, and the port prototype
// configurator made in the constructor counts as well: 1 + 999 children still allow another, 1 +
// 1000 do not, so clients can hold 1000 of their own.
constexpr int kMaxConfigurators = 1000;

// Automation element kinds (t_BOType), editors (t_EditorType) and editor views
// (t_EditorView) the remote control serves. The editor types are the program's
// editor kinds.
enum : int { bt_None = 0, bt_ECUProject = 1, bt_ComponentType = 2 };
// et_None and et_Last bound the range EditorCall accepts. A number inside it that kServedEditors
// lacks, such as 2, is a known type answered with E_NOTIMPL, while 14 is E_INVALIDARG.
enum : int {
  et_None = 0,
  et_ECUP_SWDesign = 1,
  et_ECUP_DataMapping = 3,
  et_ECUP_E2EProtection = 7,
  et_ComponentType = 8,
  et_BlueprintMapping = 10,
  et_DataExchangeAnalysis = 11,
  et_Last = 13
};
// SwitchView uses these as the limits and offsets for the tab tables, so a change here has to go
// together with the length of kComponentTypeTabs and kEcuDesignTabs.
enum : int {
  et_CT_PortGroup = 12,
  et_ECUP_DataMapping_Signal = 16,
  et_ECUP_StructureGraphic = 23,
  et_ECUP_PortPrototypeList = 26,
  et_BP_PortPrototypeViewMode = 29
};

// The editors this program opens by automation; the others (the graphic
// generator, the object and file browsers, the obsolete ones) it does not have.
constexpr int kServedEditors[] = {et_ECUP_SWDesign, et_ECUP_DataMapping,  et_ECUP_E2EProtection,
                                  et_ComponentType, et_BlueprintMapping, et_DataExchangeAnalysis};

// The tabs of the component type editor for the views et_CT_StructureGraphic
// to et_CT_PortGroup, and of the ECU software design editor for
// et_ECUP_StructureGraphic to et_ECUP_PortPrototypeList.
constexpr int kComponentTypeTabs[] = {33950, 33956, 33955, 37901, 37900, 37902, 37903,
                                      37904, 37905, 37834, 37906, 37924, 37795};
// Indexed by the view number less et_ECUP_StructureGraphic: view 23 takes entry 0 (33950) and view
// 26 takes entry 3 (37901). The four entries have to match the four numbers from 23 to 26.
constexpr int kEcuDesignTabs[] = {33950, 33956, 33955, 37901};
// The view modes of the blueprint mapping editor.
constexpr int kBlueprintViewMode = 33049;
constexpr int kPortPrototypeViewMode = 33050;

// Pairs the type number a client sends with the kind the model knows. bt_None has no pair, which
// is what makes it mean "no element".
struct VKindEntry {
  int boType;
  int modelKind;
};
constexpr VKindEntry kKinds[] = {{bt_ECUProject, kind::kEcuProject},
                                 {bt_ComponentType, kind::kComponentType},
                                 {3, kind::kPortInterface},
                                 {4, kind::kDataType},
                                 {5, kind::kConstant},
                                 {6, kind::kModeDeclarationGroup}};

// The import mode presets (t_ImportModePreset).
enum : int { kImportNone = 0, kImportOverwrite = 1, kImportKeep = 2 };

// Builds the answer from the current error info. RunImport and RunExport clear that info before
// their engine calls, so that the text of an earlier error does not end up in this answer.
VAutomationAnswer Failed(HRESULT hr) {
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  return VAutomationAnswer::Failed(hr, info.description);
}

// For a type number that is valid but has no editor here; the answer carries the code without a
// text.
VAutomationAnswer NotSupported() { return VAutomationAnswer::Failed(E_NOTIMPL, {}); }

// A view the editor does not have is the caller's mistake (a message without tab would be
// dropped unseen).
VAutomationAnswer NoSuchView(int editorType, int editorView) {
  // For example, view 13 asked of the component type editor gives "13 is no view of the editor
  // type 8."
  return VAutomationAnswer::Failed(E_INVALIDARG,
                                   QStringLiteral("%1 is no view of the editor type %2.").arg(editorView).arg(editorType));
}

bool IsServedEditor(int editorType) {
  return std::find(std::begin(kServedEditors), std::end(kServedEditors), editorType) != std::end(kServedEditors);
}

// The views of the editors as listeners: the sender of a view switch is the view it is for.
VSmartPtr<VIListener> ListenerOf(QWidget* view) { return VSmartPtr<VIListener>(dynamic_cast<VIListener*>(view)); }

// Shows the consistency view even when the list is null or empty, so a check without findings
// still brings it up. An entry that cannot be read is skipped and the rest is written.
void WriteCheckMessages(mr::objsrv::ICheckMessageList* messages) {
  int count = 0;
  if (messages) messages->GetCount(&count);
  ShowOutputView(kOutputViewConsistency);
  // The list counts from 1, so the last index is count itself.
  for (int i = 1; i <= count; ++i) {
    // Declared anew in each round: a message whose severity or text cannot be read must not show
    // that of the one before.
    ComPtr<mr::objsrv::ICheckMessage> m;
    int severity = mr::objsrv::kSeverityNotRated;
    QString text;
    if (FAILED(messages->GetItem(i, &m)) || !m) continue;
    m->GetSeverity(&severity);
    m->GetText(&text);
    // Whatever is not rated an error, an unrated message included, is written as a plain message.
    WriteOutputWindowLine(1, text + u'\n', kOutputViewConsistency,
                          severity == mr::objsrv::kSeverityError ? kOutputError : kOutputMessage);
  }
}

// The objects a command message carries, as a collection of the model.
ComPtr<ICollection> ObjectsOf(VNotifyMessage& message, mr::objsrv::Model* model) {
  // Entries of the message without an item or without a model object are left out, so the
  // collection can be empty although the message has entries. The callers look at its count for
  // that reason. A model that cannot make the collection ends this with an exception.
  ComPtr<ICollection> items;
  mr::com::ThrowIfFailed(model->CreateCollection(&items));
  for (const auto& [key, info] : message.GetItems())
    if (info && info->item)
      if (const ComPtr<VModelObject> object = info->item->GetObject()) items->Add(object.Get());
  return items;
}

// A null list, or one whose count cannot be read, gives no names. An element without a readable
// name is left out, so the result can be shorter than the list. Elements A, B, C come back as C,
// B, A.
QStringList ShortNamesOf(ICollection* list) {
  QStringList names;
  int count = 0;
  if (!list || FAILED(list->GetCount(&count))) return names;
  // From the last element to the first, as the remote control always listed
  // them.
  for (int i = count; i >= 1; --i) {
    ComPtr<IElement> e;
    QString name;
    if (SUCCEEDED(list->GetItem(i, &e)) && e && SUCCEEDED(e->GetShortName(&name))) names << name;
  }
  return names;
}

}  // namespace

// Gives -1 for bt_None and for any number outside 1 to 6. Callers test for a negative result
// before they ask the model.
int ModelKindOfAutomationType(int boType) {
  for (const VKindEntry& k : kKinds)
    if (k.boType == boType) return k.modelKind;
  return -1;
}

VAppRemoteControl::VAppRemoteControl(VMerovanPNTApp& app, QObject* parent)
    : VAutomationObject(QString::fromLatin1(kRemoteControlErrorSource), parent), app_(app) {
  // No pointer is kept: Qt finds the adaptor through its parent and deletes it with the parent. It
  // has to exist before Register, which exports the object by its adaptors.
  new VAppRemoteControlAdaptor(this);
  // Made once and kept for the life of this object. It gets its bus path later, in Register.
  portPrototypeConfigurator_ = new VRemotePortPrototypeConfigurator(this);
}

// False means there is no connection or the object path was refused. The outcome of the name
// request does not enter the result.
bool VAppRemoteControl::Register(QDBusConnection bus, bool takeName) {
  if (!bus.isConnected()) return false;
  // Kept because NewConfigurator exports further objects on the same connection later on.
  bus_ = bus;
  if (!bus.registerObject(QLatin1String(kRemoteControlPath), this, QDBusConnection::ExportAdaptors)) return false;
  portPrototypeConfigurator_->Export(bus, u"CreatePortPrototype"_qs);
  // The name is requested last, so that a client waiting for it to appear finds the objects
  // already in place.
  if (takeName)
    RequestBusName(bus, QLatin1String(kRemoteControlService));
  return true;
}

// Returns null alike for a closed workspace, an unknown type and a name the model does not have;
// callers that must tell these apart check the first two themselves. The error info of a failed
// lookup is cleared, since a missing name is an ordinary result and its text must not turn up in a
// later answer.
ComPtr<IElement> VAppRemoteControl::Find(int type, const QString& name) const {
  const VWorkspace& w = app_.Workspace();
  const int modelKind = ModelKindOfAutomationType(type);
  if (!w.IsOpen() || !w.Server() || modelKind < 0) return {};
  ComPtr<IElement> e;
  // Every kind by its name, the ECU project too: a workspace may hold several.
  if (FAILED(w.Server()->FindByTypeAndName(modelKind, name, &e))) mr::com::ClearErrorInfo();
  return e;
}

template <class T>
T* VAppRemoteControl::Configurator(const QDBusObjectPath& path) const {
  // Both class and path have to match. The search covers direct children, which is where
  // NewConfigurator puts its objects by passing this as the parent.
  for (auto* c : findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
    if (c->Path() == path.path()) return c;
  return nullptr;
}

void VAppRemoteControl::OpenWorkspace(const QString& bstrWspFile) {
  Answer<void>(true, [=, this] {
    return OpenWorkspaceForCall(
        app_, bstrWspFile,
        [this] {
          // The window is shown through this callback and may be absent, in which case the
          // workspace opens without it.
          if (auto* window = app_.MainWindow()) window->ShowWindow(1);
        },
        {});
  });
}

// Answers false without an error when the open workspace is not the named one; upper and lower
// case count in that comparison. A save that was tried and did not succeed is a failure with a
// text instead.
bool VAppRemoteControl::SaveWorkspace(const QString& bstrWspFile) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseSensitive)) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    // The modified flag is looked at as well: a save that reports success but leaves changes
    // behind is answered as not saved.
    if (!app_.SaveWorkspace(false) || w.IsModified())
      return WorkspaceNotSavedAnswer(w);
    return VAutomationAnswer::Done(true);
  });
}

// The order of the checks decides what the client sees. A refused path is an error even when no
// workspace is open, while an unknown format is reported only once the named workspace proves to
// be the open one; otherwise the answer is a plain false.
bool VAppRemoteControl::SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs,
                                        const QString& bstrFormat) {
  return Answer<bool>(true, [=, this] {
    // Both paths are tested before the workspace is touched, and the first refusal gives the error
    // text.
    for (const QString& path : {bstrWspFile, bstrSaveFileAs})
      if (const QString refused = RefusedClientPath(path); !refused.isEmpty())
        return VAutomationAnswer::Failed(E_INVALIDARG, refused);
    VWorkspace& w = app_.Workspace();
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseSensitive)) return VAutomationAnswer::Done(false);
    if (const QString refused = SchemaNameRefusal(bstrFormat); !refused.isEmpty())
      return VAutomationAnswer::Failed(E_INVALIDARG, refused);
    VAutomationCallScope scope(w);
    // An empty target skips this test and is passed on to the workspace as it is.
    if (!bstrSaveFileAs.isEmpty())
      if (const QString refused = RefusedJobTarget(bstrSaveFileAs, w.Path()); !refused.isEmpty())
        return VAutomationAnswer::Failed(E_INVALIDARG, refused);
    // The failure is the caller's to know, not a message box nobody may see.
    if (!w.SaveWorkspaceAs(bstrSaveFileAs, SchemaCodeOfName(bstrFormat), true))
      return WorkspaceNotSavedAnswer(w);
    // The path is read after the save, so the list gets the one the workspace has by now.
    app_.AddToRecentFileList(w.Path());
    return VAutomationAnswer::Done(true);
  });
}

bool VAppRemoteControl::CloseWorkspace(const QString& bstrWspFile, bool bSave) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    // Only the workspace the caller named: another one is not the caller's to
    // close.
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseSensitive)) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    // The caller said what becomes of the changes: saved or discarded, never
    // asked.
    if (!w.CloseWorkspace(bSave))
      return WorkspaceNotSavedAnswer(w);
    // Answered from the state of the workspace, so true means that none is open any more.
    return VAutomationAnswer::Done(!w.IsOpen());
  });
}

// Does the work of OpenEditor and CloseEditor, which differ in the last argument. A wrong
// combination of editor and element is an error; a closed workspace or a name not found is a plain
// false.
VAutomationAnswer VAppRemoteControl::EditorCall(int editorType, int type, const QString& name, bool open) {
  if (editorType < et_None || editorType > et_Last)
    return VAutomationAnswer::Failed(E_INVALIDARG, QStringLiteral("%1 is no editor type.").arg(editorType));
  if (!IsServedEditor(editorType)) return NotSupported();
  VWorkspace& w = app_.Workspace();
  if (!w.IsOpen()) return VAutomationAnswer::Done(false);
  VAutomationCallScope scope(w);
  ComPtr<IElement> element;
  // A type without a model kind, such as 0, means a call without an element: the name is then
  // ignored and element stays null. With a known type the element has to be found.
  if (ModelKindOfAutomationType(type) >= 0) {
    element = Find(type, name);
    if (!element) return VAutomationAnswer::Done(false);
  }
  // An editor for an element it does not edit, or without the element it edits, is the caller's
  // mistake, not nothing to do.
  int modelType = -1;
  // Without an element modelType stays -1, and IsEditorKindAccepted decides whether the editor can
  // do without one.
  if (element) mr::com::ThrowIfFailed(element->GetModelTypeId(&modelType));
  if (!IsEditorKindAccepted(modelType, editorType))
    return VAutomationAnswer::Failed(
        E_INVALIDARG, QStringLiteral("The editor type %1 does not edit %2.")
                          .arg(editorType)
                          .arg(element ? QStringLiteral("elements of the kind %1").arg(type) : u"without an element"_qs));
  // Asked for after the argument checks, so that a wrong argument is reported as such also in a
  // run without editors.
  IEditorHost* host = app_.EditorHost();
  if (!host || !app_.MainWindow() || (element && !host->CanOpenEditor(element.Get())))
    return VAutomationAnswer::Failed(E_FAIL, u"The program has no editors in this run."_qs);
  // Closing passes on the result of CloseObjectEditor as a plain value, whereas an editor that
  // does not open is a failure with a text.
  if (!open) return VAutomationAnswer::Done(app_.CloseObjectEditor(element.Get(), editorType));
  if (!app_.OpenObjectInEditor(element.Get(), editorType))
    return VAutomationAnswer::Failed(E_FAIL, u"The editor could not be opened."_qs);
  return VAutomationAnswer::Done(true);
}

bool VAppRemoteControl::OpenEditor(int editorType, int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] { return EditorCall(editorType, type, bstrName, true); });
}

bool VAppRemoteControl::CloseEditor(int editorType, int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] { return EditorCall(editorType, type, bstrName, false); });
}

// Type 0 with an empty name checks the whole workspace; anything else checks one element. Type 0
// with a name is no workspace check, and Find returns null for it. True says that the check ran,
// not that it found no errors: the findings go to the output window.
bool VAppRemoteControl::Check(int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    // Server gives the general interface, but RunCheck and CreateCollection are called on the
    // model class. The cast gives null for a null server too, so the next line covers both cases.
    auto* model = dynamic_cast<mr::objsrv::Model*>(w.Server());
    if (!w.IsOpen() || !model) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    VFakeFrameLockScope lock(app_.MainWindow());
    // The scope of this one check: the whole workspace (no kind, no name) or the element named.
    ComPtr<VCheckConfiguratorObj> configurator(new VCheckConfiguratorObj);
    const bool workspaceCheck = type == bt_None && bstrName.isEmpty();
    configurator->put_IsWorkspaceCheck(workspaceCheck ? VARIANT_TRUE : VARIANT_FALSE);
    VSmartPtr<VCheckCommandNotifyMessage> message(new VCheckCommandNotifyMessage(configurator.Get()));
    if (!workspaceCheck) {
      const ComPtr<IElement> element = Find(type, bstrName);
      const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get());
      if (!item) return VAutomationAnswer::Done(false);
      configurator->AddObject(type, bstrName);
      message->AddItem(item, true);
    }
    // Sent before the scope and objects are read back, so the check runs on what the message holds
    // after its listeners have had it.
    BroadcastCommand(message.Get());
    // The check as the message describes it: its copy of the scope and its objects.
    const auto* parameters = dynamic_cast<VICheckCommandParameters*>(message->GetParameters().Get());
    // Stays null for a workspace check, and RunCheck is then called without a collection. An
    // element check must not get there with nothing to check, hence the test of the count below.
    ComPtr<ICollection> items;
    if (!parameters || !parameters->IsWorkspaceCheck()) {
      items = ObjectsOf(*message, model);
      int count = 0;
      items->GetCount(&count);
      if (count == 0) return VAutomationAnswer::Done(false);
    }
    ComPtr<mr::objsrv::ICheckMessageList> messages;
    if (HRESULT hr = model->RunCheck(items.Get(), &messages); FAILED(hr)) return Failed(hr);
    WriteCheckMessages(messages.Get());
    return VAutomationAnswer::Done(true);
  });
}

// An unknown type, a closed workspace and a failed query all give an empty list and no error.
QStringList VAppRemoteControl::GetItems(int type) {
  return Answer<QStringList>(false, [=, this] {
    const VWorkspace& w = app_.Workspace();
    const int modelKind = ModelKindOfAutomationType(type);
    QStringList names;
    ComPtr<ICollection> list;
    // Each call answers for itself: names of earlier calls are not repeated.
    if (w.IsOpen() && w.Server() && modelKind >= 0 && SUCCEEDED(w.Server()->GetElementsOfKind(modelKind, &list)))
      names = ShortNamesOf(list.Get());
    return VAutomationAnswer{S_OK, {}, {names}, {}};
  });
}

void VAppRemoteControl::CloseApplication() {
  Answer<void>(false, [this] {
    EndAutomationRun(app_);
    return VAutomationAnswer();
  });
}

// Reaches views that are open already and opens none. True means at least one view was told or
// set; without a matching open view the answer is false.
bool VAppRemoteControl::SwitchView(int editorType, int type, const QString& bstrName, int editorView) {
  return Answer<bool>(false, [=, this] {
    VWorkspace& w = app_.Workspace();
    IEditorHost* host = app_.EditorHost();
    if (!w.IsOpen() || ModelKindOfAutomationType(type) < 0 || !host) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    const ComPtr<IElement> element = Find(type, bstrName);
    const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get());
    if (!item) return VAutomationAnswer::Done(false);
    bool switched = false;
    // Tells a view to show the tab (0: no tab, the view keeps its own) or the mode.
    const auto send = [&](QWidget* view, int tab, int mode) {
      // A view that is not a listener cannot be the sender, so it is passed over and does not
      // count as switched.
      const VSmartPtr<VIListener> sender = ListenerOf(view);
      if (!sender) return;
      VSmartPtr<VSwitchViewNotifyMessage> message(new VSwitchViewNotifyMessage);
      if (tab) message->AddItemView(item, tab, -1);
      if (mode) message->AddView(mode);
      // Stays in force to the end of the lambda, so the listeners run under this read access.
      VWspReadAccess read;
      GetNotifyManager()->Broadcast(sender, VSmartPtr<VIMessage>(message.Get()));
      switched = true;
    };
    // A type without a case here ends in a plain false, unlike EditorCall, which reports it as an
    // error.
    switch (editorType) {
      case et_ComponentType: {
        // This test also guards the table index: views 0 to 12 fit the 13 entries, with 0 giving
        // 33950 and 12 giving 37795.
        if (editorView < 0 || editorView > et_CT_PortGroup) return NoSuchView(editorType, editorView);
        for (QWidget* view : host->EditorViews(element.Get(), et_ComponentType,
                                               {u"VCTEInterfaceView"_qs, u"VCTEStructureView"_qs}))
          send(view, kComponentTypeTabs[editorView], 0);
        break;
      }
      case et_ECUP_SWDesign: {
        // Keeps the index below within the table: view 25 less 23 gives entry 2, which is 33955.
        if (editorView < et_ECUP_StructureGraphic || editorView > et_ECUP_PortPrototypeList)
          return NoSuchView(editorType, editorView);
        for (QWidget* view : host->EditorViews(element.Get(), et_ECUP_SWDesign, {u"VECUStructureDesignView"_qs}))
          send(view, kEcuDesignTabs[editorView - et_ECUP_StructureGraphic], 0);
        break;
      }
      case et_ECUP_DataMapping:
        for (QWidget* view : host->EditorViews(element.Get(), et_ECUP_DataMapping, {u"VECUDataMappingView"_qs}))
          if (auto* control = dynamic_cast<IDataMappingViewControl*>(view)) {
            // This view is set by a direct call and gets no message. View 16 selects the signal
            // mode and any other number the port element mode, so no number is refused here.
            control->SetViewMode(editorView == et_ECUP_DataMapping_Signal ? IDataMappingViewControl::kSignalMode
                                                                          : IDataMappingViewControl::kPortElementMode);
            switched = true;
          }
        break;
      case et_BlueprintMapping:
        // Every blueprint mapping editor follows, whichever element was named.
        for (QWidget* view : host->EditorViews(nullptr, et_BlueprintMapping, {u"VBlueprintMappingView"_qs}))
          send(view, 0, editorView == et_BP_PortPrototypeViewMode ? kPortPrototypeViewMode : kBlueprintViewMode);
        break;
      default:
        break;
    }
    return VAutomationAnswer::Done(switched);
  });
}

// The open data mapping editors do the work. When the element has none open, the result is false
// and there is no report to explain it.
bool VAppRemoteControl::CreatePortPrototypes(int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    IEditorHost* host = app_.EditorHost();
    if (!w.IsOpen() || ModelKindOfAutomationType(type) < 0 || !host) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    VFakeFrameLockScope lock(app_.MainWindow());
    const ComPtr<IElement> element = Find(type, bstrName);
    if (!GetDataManager()->CreateTypedDataItem(element.Get())) return VAutomationAnswer::Done(false);
    // The open data mapping editors of the element create the port prototypes of their signals,
    // with the settings of the configurator as they are now, without asking.
    const QVariantMap settings = portPrototypeConfigurator_->Settings();
    // Becomes true as soon as one editor has made something and stays so for the editors after it.
    bool created = false;
    QStringList report;
    for (QWidget* view : host->EditorViews(element.Get(), et_ECUP_DataMapping, {u"VECUDataMappingView"_qs}))
      if (auto* control = dynamic_cast<IDataMappingViewControl*>(view)) {
        QStringList said;
        // The call stands to the left of || on purpose: the other way round, an editor that had
        // created something would keep the later ones from being called at all.
        created = control->CreatePortPrototypes(settings, &said) || created;
        report << said;
      }
    // Why nothing was made is the call's ErrorInfo (what was made goes to the output window).
    if (!created && !report.isEmpty()) Keep(VAutomationAnswer::Failed(E_FAIL, report.join(QString())));
    return VAutomationAnswer::Done(created);
  });
}

// Hands out the one configurator made in the constructor, so repeated calls lead to the same
// object, while the two Create calls make a new one each time.
QDBusObjectPath VAppRemoteControl::GetCreatePPConfigurator() {
  return Answer<QDBusObjectPath>(false, [this] {
    return VAutomationAnswer{S_OK, {}, {QVariant::fromValue(QDBusObjectPath(portPrototypeConfigurator_->Path()))}, {}};
  });
}

template <class T>
VAutomationAnswer VAppRemoteControl::NewConfigurator(const QString& name) {
  // The count takes in configurators of every class together, not those of T alone.
  if (findChildren<VRemoteConfigurator*>(QString(), Qt::FindDirectChildrenOnly).size() > kMaxConfigurators)
    return VAutomationAnswer::Failed(E_OUTOFMEMORY, u"Too many configurators; release some first."_qs);
  // With this as parent the object is found again by Configurator and counted by the limit above.
  auto* c = new T(this);
  if (!c->Export(bus_, name)) {
    // Deleted at once, as it would otherwise remain a child that uses up the limit while the
    // client has no path to reach it by.
    delete c;
    return VAutomationAnswer::Failed(E_FAIL, u"The configurator could not be put on the bus."_qs);
  }
  return VAutomationAnswer{S_OK, {}, {QVariant::fromValue(QDBusObjectPath(c->Path()))}, {}};
}

QDBusObjectPath VAppRemoteControl::CreateImportConfigurator() {
  return Answer<QDBusObjectPath>(false, [this] { return NewConfigurator<VRemoteImportConfigurator>(u"Import"_qs); });
}

QDBusObjectPath VAppRemoteControl::CreateExportConfigurator() {
  return Answer<QDBusObjectPath>(false, [this] { return NewConfigurator<VRemoteExportConfigurator>(u"Export"_qs); });
}

// The common way into Import and Export. The path is looked up before the workspace, so a wrong
// path is an error even when nothing is open. noWorkspace is the answer for that other case:
// nothing for Import, false for Export.
template <class T>
VAutomationAnswer VAppRemoteControl::ImExCall(const QDBusObjectPath& path, const QString& unknownText,
                                              VAutomationAnswer noWorkspace,
                                              VAutomationAnswer (VAppRemoteControl::*run)(T*, VWorkspace&,
                                                                                          mr::objsrv::Model*)) {
  auto* c = Configurator<T>(path);
  if (!c) return VAutomationAnswer::UnknownObject(kUnknownConfigurator, unknownText);
  VWorkspace& w = app_.Workspace();
  auto* model = dynamic_cast<mr::objsrv::Model*>(w.Server());
  if (!w.IsOpen() || !model) return noWorkspace;
  return (this->*run)(c, w, model);
}

void VAppRemoteControl::Import(const QDBusObjectPath& configurator) {
  Answer<void>(true, [=, this] {
    return ImExCall(configurator, u"The path names no import configurator of this program."_qs, VAutomationAnswer(),
                    &VAppRemoteControl::RunImport);
  });
}

// Runs the import and then, as the settings ask, the legacy type replacement, the check and the
// search for unused elements, in that order. A later step that fails ends the call with its error,
// and nothing here takes the import back.
VAutomationAnswer VAppRemoteControl::RunImport(VRemoteImportConfigurator* c, VWorkspace& w, mr::objsrv::Model* model) {
  // The message takes a copy of the settings and files: later changes of the configurator do
  // not touch this import.
  VSmartPtr<VImportCommandNotifyMessage> message(new VImportCommandNotifyMessage(c->Settings().Get()));
  const auto* settings = dynamic_cast<VIImportCommandParameters*>(message->GetParameters().Get());
  // Without files there is nothing to do: the call ends without an error before the window is
  // locked or the command is broadcast.
  if (!settings || settings->GetFileCount() == 0) return VAutomationAnswer();
  QStringList files;
  // GetFile counts from 1, so the last file has the number GetFileCount returns.
  for (int i = 1; i <= settings->GetFileCount(); ++i) files << settings->GetFile(i);
  VAutomationCallScope scope(w);
  VFakeFrameLockScope lock(app_.MainWindow());
  BroadcastCommand(message.Get());
  mr::imex::ImExServer imex;
  ConnectImExServer(imex, model);
  // Without a preset the import asks nobody: elements the workspace holds already refuse it.
  mr::imex::ImExServer::ExistingElements existing = mr::imex::ImExServer::kRefuseExisting;
  // The preset number matters only when its use is switched on. Then 1 overwrites, 2 keeps, 0
  // leaves the refusal in place and 3 is an error; with the use switched off, 3 is ignored.
  if (settings->UseImportModePreset()) {
    if (settings->ImportModePreset() == kImportOverwrite)
      existing = mr::imex::ImExServer::kOverwriteExisting;
    else if (settings->ImportModePreset() == kImportKeep)
      existing = mr::imex::ImExServer::kKeepExisting;
    else if (settings->ImportModePreset() != kImportNone)
      return VAutomationAnswer::Failed(
          E_INVALIDARG, QStringLiteral("%1 is no import mode preset.").arg(settings->ImportModePreset()));
  }
  imex.SetExistingElements(existing);
  // The workspace's own "Package Import" choice, with its default packages.
  w.Options().HandDefaultPackages(model, imex);
  imex.SetUseDefaultPackages(w.Options().UsesDefaultPackagesOnImport());
  imex.SetOverwriteUuids(settings->OverwriteUuids());
  // The setting speaks of switching the matching off, so it is turned round here.
  imex.SetMatchUuids(!settings->DisableUuidUsage());
  imex.SetLockImportedElements(settings->LockCreatedObjects());
  mr::com::ClearErrorInfo();
  if (HRESULT hr = imex.Import(files); FAILED(hr)) return Failed(hr);
  // By now the files are imported, so the answer for a program without this replacement is given
  // although the elements are already in the model.
  if (settings->ReplaceLegacyDataTypes()) {
    if (!app_.ShellDialogs().replaceLegacyTypes)
      return VAutomationAnswer::Failed(E_NOTIMPL, u"This program cannot replace legacy data types."_qs);
    app_.ShellDialogs().replaceLegacyTypes(model);
  }
  // Skipped when nothing came in. The check covers the imported elements alone and not the
  // workspace around them.
  if (settings->DoConsistencyCheck() && !imex.ImportedElementPaths().isEmpty()) {
    ComPtr<ICollection> imported;
    if (HRESULT hr = model->CreateCollection(&imported); FAILED(hr)) return Failed(hr);
    // The elements are looked up again by path because the step before may have changed the model.
    // A path that leads to nothing any more is passed over.
    for (const QString& path : imex.ImportedElementPaths()) {
      ComPtr<IElement> e;
      if (SUCCEEDED(model->FindByPath(path, &e)) && e) imported->Add(e.Get());
    }
    ComPtr<mr::objsrv::ICheckMessageList> messages;
    if (HRESULT hr = model->RunCheck(imported.Get(), &messages); FAILED(hr)) return Failed(hr);
    WriteCheckMessages(messages.Get());
  }
  if (settings->FindUnusedElements()) {
    // What nothing refers to after the import, listed where search results go.
    const VUnusedObjectsScope* all = FindUnusedObjectsScope(kFindAllUnusedObjects);
    // Without that scope the list is empty and the search is reported as finding nothing.
    const QList<ComPtr<IElement>> unused =
        all ? FindUnusedElements(model, QList<int>(all->kinds.begin(), all->kinds.end()), VUnusedSearchOptions())
            : QList<ComPtr<IElement>>();
    ShowOutputView(kOutputViewSearchResults);
    for (const ComPtr<IElement>& e : unused) {
      QString path;
      e->GetPath(&path);
      WriteOutputWindowLine(1, QStringLiteral("Unused: %1\n").arg(path), kOutputViewSearchResults, kOutputMessage);
    }
    // Written for a count of 0 too, so the view shows that the search took place.
    WriteOutputWindowLine(1, QStringLiteral("%1 unused elements found.\n").arg(unused.size()),
                          kOutputViewSearchResults, kOutputMessage);
  }
  return VAutomationAnswer();
}

bool VAppRemoteControl::Export(const QDBusObjectPath& configurator) {
  return Answer<bool>(true, [=, this] {
    return ImExCall(configurator, u"The path names no export configurator of this program."_qs,
                    VAutomationAnswer::Done(false), &VAppRemoteControl::RunExport);
  });
}

// Tests the settings first, then collects the objects, and broadcasts the command once nothing of
// that has ended the call. Wrong settings are errors; named objects of which none is found give a
// plain false.
VAutomationAnswer VAppRemoteControl::RunExport(VRemoteExportConfigurator* c, VWorkspace& w, mr::objsrv::Model* model) {
  // The message takes a copy of the settings; the objects are looked up now, in the order
  // they were added.
  VSmartPtr<VExportCommandNotifyMessage> message(new VExportCommandNotifyMessage(c->Settings().Get()));
  const auto* settings = dynamic_cast<VIExportCommandParameters*>(message->GetParameters().Get());
  if (!settings) return Failed(E_UNEXPECTED);
  const QString target = settings->OutputFile();
  if (target.isEmpty()) return VAutomationAnswer::Failed(E_INVALIDARG, u"The export names no output file."_qs);
  if (const QString refused = RefusedClientPath(target); !refused.isEmpty())
    return VAutomationAnswer::Failed(E_INVALIDARG, refused);
  const int version = settings->SchemaVersion();
  // The export schema versions (t_ImExSchemaVersion 0, 1, ...) are those of the release list.
  const std::span<const int> exportCodes = mr::imex::AutomationExportSchemaCodes();
  // -1 asks for the default schema, and 0 upwards is an index into exportCodes: with 5 codes, -1
  // to 4 are accepted. The size is cast to int because a comparison with an unsigned size would
  // turn -1 into a huge number.
  if (version < -1 || version >= static_cast<int>(exportCodes.size()))
    return VAutomationAnswer::Failed(E_INVALIDARG, QStringLiteral("%1 is no export schema version.").arg(version));
  VAutomationCallScope scope(w);
  VFakeFrameLockScope lock(app_.MainWindow());
  // A name that is not found is left out and the others are still exported. An element that is
  // found but gets no data item ends the whole export with false.
  for (const auto& [type, name] : c->Objects())
    if (const ComPtr<IElement> e = Find(type, name)) {
      const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e.Get());
      if (!item) return VAutomationAnswer::Done(false);
      message->AddItem(item, true);
    }
  ComPtr<ICollection> items = ObjectsOf(*message, model);
  int count = 0;
  items->GetCount(&count);
  // Looks at what the client named, not at what was found: naming nothing means the whole model
  // through its top-level packages, while naming objects that do not exist must not grow into
  // that. The message carries no objects in the first case.
  if (c->Objects().isEmpty()) {
    ComPtr<ICollection> packages;
    if (SUCCEEDED(model->GetTopLevelElementsOfKind(kind::kPackage, &packages)) && packages)
      items->Append(packages.Get());
  } else if (count == 0) {
    return VAutomationAnswer::Done(false);
  }
  BroadcastCommand(message.Get());
  mr::imex::ImExServer imex;
  ConnectImExServer(imex, model);
  mr::com::ClearErrorInfo();
  // The index is used only for 0 and above, which the range test has already held below the size
  // of the list.
  if (HRESULT hr = imex.SetSchemaVersion(version < 0 ? mr::imex::DefaultSchema().code : exportCodes[std::size_t(version)]); FAILED(hr))
    return Failed(hr);
  // The setting says what to export and the engine is told what to skip, hence the negation.
  imex.SetSkipExternalElements(!settings->ExportExternalObjects());
  imex.SetExportAutosarPackage(settings->ExportAutosarObjects());
  imex.SetExportReferencedElements(settings->ExportReferencedObjects());
  imex.SetSortElements(settings->SortXmlElements());
  imex.SetExportSystems(settings->ExportSystem());
  imex.SetExportEndToEndProtections(settings->ExportE2EProtections());
  imex.SetExportDataMappings(settings->ExportDataMappings());
  // The configurator has no choice to leave out what the release cannot hold.
  imex.SetDropWay(mr::imex::DropWay::kExportWithoutChoice);
  if (HRESULT hr = imex.Export(items.Get(), target); FAILED(hr)) return Failed(hr);
  return VAutomationAnswer::Done(true);
}

void VAppRemoteControl::Release() {
  Answer<void>(false, [this] {
    ReleaseByCaller();
    return VAutomationAnswer();
  });
}

// Reads the kept failure directly and does not run through Answer as the other calls do.
bool VAppRemoteControl::ErrorInfo(uint& code, QString& description, QString& source) {
  return ErrorInfoOf(code, description, source);
}
