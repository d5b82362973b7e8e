/*
 * Brings the element behind a data exchange analysis row into view by opening an editor and
 * broadcasting selection messages to it. OpenItem finds the component prototype and its type,
 * either from the items given to the constructor or by asking the analysis document, and the
 * type's kind then decides between the type's own editor and the ECU project's editor. The
 * messages go from the outside inwards, from component to port to element, after the editor has
 * been opened. A read access covers the model lookups and is given up before the one modal sheet
 * runs.
 */
#include "editors/mapping/analysis/analysis_command_item.h"

#include <QVariant>

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/interfaces/sr_interface.h"
#include "platform/com/comerror.h"
#include "platform/gui/command_filter.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using namespace model_names;
namespace xc = exchange_cmd;
using ElementPtr = ComPtr<IElement>;

namespace {

// A service-layer component's elements are shown in its type's editor.
constexpr int kServiceLayerKind = 195;
// Codes for OpenObjectInEditor. The selection messages number the same two editors differently,
// with xc::kComponentTypeEditor as 6 and xc::kEcuProjectEditor as 4, so the two sets must not be
// mixed.
constexpr int kComponentTypeEditorCode = 8, kEcuProjectEditorCode = 1;

// E_INVALIDARG and E_NOINTERFACE are taken as "no such reference" and give null, as does a null
// element; another failure throws. Callers can therefore chain lookups and test just the last
// result.
ElementPtr XcRef(IElement* e, Prop p) {
  ElementPtr out;
  if (!e) return nullptr;
  const HRESULT hr = e->GetReference(p, &out);
  if (FAILED(hr) && hr != E_INVALIDARG && hr != E_NOINTERFACE) mr::com::ThrowIfFailed(hr);
  return out;
}

VSmartPtr<VDataItem> XcItem(IElement* e) { return e ? GetDataManager()->CreateTypedDataItem(e) : nullptr; }

// Wraps the raw message in a smart pointer for the broadcast. The callers allocate it with new,
// fill it first and do not touch it afterwards.
void XcBroadcast(VNotifyMessage* message) { GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message)); }

// With kNoEditor and a null item the message names no particular editor; it follows messages that
// have already brought the right one forward.
void XcSelect(int editor, const VSmartPtr<VDataItem>& in, int view, const VSmartPtr<VDataItem>& carried) {
  auto* m = new VSelectItemNotifyMessage(VTabInfo{editor, in, xc::kTab, view});
  m->AddItem(carried, true);
  XcBroadcast(m);
}

// The component type's list of ports, shown in the ECU project's editor.
void XcSwitchToPortList(const VSmartPtr<VDataItem>& typeItem, IElement* project) {
  auto* m = new VSwitchViewNotifyMessage;
  m->AddItemView(typeItem, xc::kPortListCaption, xc::kTab, VModelRef(project));
  XcBroadcast(m);
}

// The component prototype's type: the item and whether it lives in its own editor; false
// without type or kind.
struct XcType {
  VSmartPtr<VDataItem> item;
  ElementPtr type;
  bool ownEditor = false;
};
// On false the output may be half filled, since the type is stored before its kind is checked, so
// callers must not use it then.
bool XcTypeOf(IElement* prototype, XcType* out) {
  out->type = XcRef(prototype, Prop::ComponentType);
  if (!out->type) return false;
  int typeKind = -1;
  if (FAILED(GetComponentTypeKind(out->type.Get(), &typeKind)) || typeKind < 0) return false;
  out->item = XcItem(out->type.Get());
  out->ownEditor = typeKind == kServiceLayerKind;
  return bool(out->item);
}

// The component type's editor, unless the program blocks the command that opens it.
bool XcOpenType(const XcType& type) {
  // Opening from here does not pass through the open command itself, so its block has to be
  // checked by hand.
  if (GetCommandFilters().IsBlocked(int(cmd::kOpen))) return false;
  return OpenObjectInEditor(type.type.Get(), nullptr, kComponentTypeEditorCode);
}

}  // namespace

VCommandItemAFDataExchangeAnalysisView::VCommandItemAFDataExchangeAnalysisView(const VSmartPtr<VDataItem>& object,
                                                                               const VSmartPtr<VDataItem>& port,
                                                                               const VSmartPtr<VDataItem>& component,
                                                                               const VAFDataExchangeAnalysisDoc* doc)
    : VCommandItem(object, nullptr, nullptr), port_(port), component_(component), doc_(doc) {}

// Left and right do the same, because the item was built with the element of its own side. The
// result of OpenItem is dropped: the command counts as handled even when nothing could be shown.
bool VCommandItemAFDataExchangeAnalysisView::Execute(unsigned id, VWindowHandle parent) {
  if (id == xc::kOpenLeft || id == xc::kOpenRight) {
    OpenItem();
    return true;
  }
  return VCommandItem::Execute(id, parent);
}

bool VCommandItemAFDataExchangeAnalysisView::OpenItem() {
  const VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || !doc_) return true;
  const ElementPtr object = first->GetObject();
  if (!object) return true;
  const int type = vmodel::TypeId(object.Get());
  const ElementPtr project = doc_->GetECUProject();
  const VSmartPtr<VDataItem> projectItem = XcItem(project.Get());
  // A project without a root composition has nothing to select in, so the command ends before an
  // editor is opened.
  if (!project || !projectItem || !XcRef(project.Get(), Prop::RootComposition)) return true;
  VWspReadAccess read;
  const auto openProject = [&] { OpenObjectInEditor(project.Get(), nullptr, kEcuProjectEditorCode); };
  // An element reached through a port of a component: the port, then the element, in the
  // editor of the component's type or on the type's port list in the ECU project's editor.
  // (An operation's selection in the type's editor goes to whichever editor takes it.)
  const auto showThroughPort = [&](IElement* prototype, const VSmartPtr<VDataItem>& port, const VSmartPtr<VDataItem>& element,
                                   int elementEditor) {
    XcType t;
    if (!XcTypeOf(prototype, &t)) return;
    // The row's own component is preferred; looking the prototype up from the argument is the
    // fallback.
    const VSmartPtr<VDataItem> prototypeItem = component_ ? component_ : XcItem(prototype);
    if (t.ownEditor) {
      if (!XcOpenType(t)) return;
      XcSelect(xc::kComponentTypeEditor, t.item, xc::kPortView, port);
      if (element) XcSelect(elementEditor, elementEditor == xc::kNoEditor ? nullptr : t.item, xc::kElementView, element);
      return;
    }
    openProject();
    // The order matters: the prototype is selected first, then the editor switches to the port
    // list of its type, and only then can the port and the element in that list be selected.
    XcSelect(xc::kEcuProjectEditor, projectItem, xc::kComponentView, prototypeItem);
    XcSwitchToPortList(t.item, project.Get());
    XcSelect(xc::kNoEditor, nullptr, xc::kPortView, port);
    if (element) XcSelect(xc::kNoEditor, nullptr, xc::kElementView, element);
  };
  switch (type) {
    case kind::kComponentPrototype: {
      XcType t;
      if (!XcTypeOf(object.Get(), &t)) return true;
      openProject();
      // A component needs no list of its own: it is highlighted in the project editor, even when
      // its type belongs to a service-layer component.
      auto* m = new VHilightNotifyMessage(4);
      m->AddItem(first, true);
      XcBroadcast(m);
      return true;
    }
    case kind::kRunnable: {
      ElementPtr prototype;
      // The return value is no use here, as it is true even when no component was recorded; the
      // pointer tells whether one was found.
      doc_->GetComponentOfRunnable(object.Get(), &prototype);
      XcType t;
      if (!prototype || !XcTypeOf(prototype.Get(), &t)) return true;
      if (t.ownEditor) {
        if (XcOpenType(t)) XcSelect(xc::kComponentTypeEditor, t.item, xc::kRunnableView, first);
        return true;
      }
      openProject();
      XcSelect(xc::kEcuProjectEditor, projectItem, xc::kRunnableView, XcItem(prototype.Get()));
      XcSelect(xc::kNoEditor, nullptr, xc::kRunnableView, first);
      return true;
    }
    case kind::kPortPrototype: {
      ElementPtr prototype;
      doc_->GetComponentOfPort(object.Get(), &prototype);
      XcType t;
      if (!prototype || !XcTypeOf(prototype.Get(), &t)) return true;
      const VSmartPtr<VDataItem> prototypeItem = XcItem(prototype.Get());
      if (t.ownEditor) {
        if (XcOpenType(t)) XcSelect(xc::kComponentTypeEditor, t.item, xc::kPortView, first);
        return true;
      }
      openProject();
      const ElementPtr iface = XcRef(object.Get(), Prop::PortInterface);
      QVariant service;
      // A missing interface, a failed read or a false value all count as "not a service port", and
      // the port is highlighted together with its component. Only a port known to be a service
      // port takes the longer way through the port list.
      if (!iface || iface->GetProperty(Prop::IsService, &service) != S_OK || !service.toBool()) {
        auto* m = new VHilightNotifyMessage(4);
        m->AddItemPair(first, prototypeItem, true);
        XcBroadcast(m);
        return true;
      }
      XcSelect(xc::kEcuProjectEditor, projectItem, xc::kComponentView, prototypeItem);
      XcSwitchToPortList(t.item, project.Get());
      XcSelect(xc::kNoEditor, nullptr, xc::kPortView, first);
      return true;
    }
    case kind::kOperation: {
      // An operation is shown below its port; without one there is nothing to show it in.
      if (!vmodel::Parent(object.Get()) || !port_) return false;
      if (!component_) return true;
      const ElementPtr port = port_->GetObject();
      // Only a server port has the operation itself selected. For a client port a null element is
      // passed and the selection stops at the port.
      const bool server = IsServerPort(port.Get());
      showThroughPort(component_->GetObject().Get(), port_, server ? first : nullptr, xc::kNoEditor);
      return true;
    }
    case kind::kDataElement:
    case kind::kParameterDataPrototype:
      if (!port_ || !component_) return true;
      showThroughPort(component_->GetObject().Get(), port_, first, xc::kComponentTypeEditor);
      return true;
    case kind::kModeDeclarationGroupPrototype: {
      ElementPtr port;
      doc_->GetPortOfData(object.Get(), &port);
      const ElementPtr iface = XcRef(port.Get(), Prop::PortInterface);
      const VSmartPtr<VDataItem> ifaceItem = XcItem(iface.Get());
      // One test covers three cases: with no recorded port the interface is null too, and a port
      // without an interface leaves the interface item null.
      if (!port || !ifaceItem) return false;
      QVariant interfaceKind;
      iface->GetProperty(Prop::InterfaceKind, &interfaceKind);
      // Read while the read access is still held, because the sheet needs the name after the
      // access has been released.
      const QString name = vmodel::ShortName(object.Get());
      // The sheet runs without the read access: the user may do anything meanwhile.
      read.Release();
      VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(interfaceKind.toInt());
      if (!config) return true;
      config->SetObject(ifaceItem);
      VPortInterfacePropSheet sheet(config);
      sheet.SetModeGroupToSelect(name);
      sheet.DoModal();
      return true;
    }
    default:
      // The element beyond the ECU boundary has no editor of this project.
      return true;
  }
}
