/*
 * Works out what a connector trace should follow for a given element and hands the resulting scope
 * to the sheet. The two Show functions build the scope under a workspace read access and then run
 * the sheet outside it. Each builder lets OwnerScope set the caption, root, composition and
 * context first, then adds the start ports. The runner is one hook shared by the whole process;
 * while it is empty, the request goes to the modal runner.
 */
#include "core/object/connector_tracing_scope.h"

#include <utility>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

constexpr int kComponentTypeCaption = 8392;   // "Connector Tracing of Component Type %s"
constexpr int kEcuCompositionCaption = 8393;  // "Connector Tracing of ECU Composition %s"

// A function-local static is built on first use, so a hook can be installed even during the static
// initialization of another source file.
VConnectorTracingHook& TracingHook() {
  static VConnectorTracingHook hook;
  return hook;
}

QString TracingCaption(int id, VModelObject* element) {
  return FormatText(LoadResourceString(id), {vmodel::ShortName(element)});
}

// Required ports let data in (forward starts), every other direction lets it out.
void SplitOwnPorts(VModelObject* owner, VConnectorTracingScope* out) {
  // Appends to both lists, so it counts on OwnerScope having just emptied them. Ports with
  // directions 1, 0, 1 give two forward starts and one backward start.
  for (const ComPtr<VModelObject>& port : vmodel::Children(owner, kind::kPortPrototype)) {
    int direction = -1;
    mr::com::ThrowIfFailed(bo::ReadInt(port.Get(), Prop::Direction, &direction));
    (direction == 1 ? out->forward : out->backward).push_back(port);
  }
}

// The scope of an owner of ports (component type or ECU composition) without start lists.
bool OwnerScope(VModelObject* owner, VConnectorTracingScope* out) {
  // An ECU composition holds its connectors itself, so it fills root, composition and context
  // alike. A component type keeps them in a separate composition object, which is null for an
  // atomic type. For other kinds the scope is left untouched.
  const int k = vmodel::TypeId(owner);
  if (k == kind::kEcuSwComposition) {
    *out = {TracingCaption(kEcuCompositionCaption, owner), ComPtr<VModelObject>(owner), ComPtr<VModelObject>(owner),
            ComPtr<VModelObject>(owner), {}, {}};
    return true;
  }
  if (k != kind::kComponentType) return false;
  *out = {TracingCaption(kComponentTypeCaption, owner), ComPtr<VModelObject>(owner), TracedCompositionOf(owner),
          ComPtr<VModelObject>(owner), {}, {}};
  return true;
}

// The component type or ECU composition that holds a component prototype.
ComPtr<VModelObject> OwnerOfPrototype(VModelObject* prototype) {
  // In a component type the prototype's parent is the composition object, so one more step up
  // reaches the type; in an ECU composition the first parent is already the owner.
  ComPtr<VModelObject> up = vmodel::Parent(prototype);
  if (vmodel::TypeId(up.Get()) == kind::kCompositionKind) up = vmodel::Parent(up.Get());
  const int k = vmodel::TypeId(up.Get());
  return k == kind::kComponentType || k == kind::kEcuSwComposition ? up : nullptr;
}

}  // namespace

ComPtr<VModelObject> TracedCompositionOf(VModelObject* componentType) {
  ComPtr<VModelObject> composition;
  // A failed read and a missing kind object both count as "no composition". The pending COM error
  // is cleared so that a later call does not report it as its own.
  if (FAILED(bo::GetComponentKindObject(componentType, &composition)) || !composition) {
    mr::com::ClearErrorInfo();
    return nullptr;
  }
  return vmodel::TypeId(composition.Get()) == kind::kCompositionKind ? composition : nullptr;
}

bool ComponentTypeTracingScope(VModelObject* componentType, VConnectorTracingScope* out) {
  // The kind is tested first because OwnerScope would accept an ECU composition as well.
  if (vmodel::TypeId(componentType) != kind::kComponentType || !OwnerScope(componentType, out)) return false;
  SplitOwnPorts(componentType, out);
  return true;
}

bool EcuCompositionTracingScope(VModelObject* ecuComposition, VConnectorTracingScope* out) {
  if (vmodel::TypeId(ecuComposition) != kind::kEcuSwComposition || !OwnerScope(ecuComposition, out)) return false;
  SplitOwnPorts(ecuComposition, out);
  return true;
}

bool PortTracingScope(VModelObject* port, VModelObject* prototype, VConnectorTracingScope* out) {
  if (vmodel::TypeId(port) != kind::kPortPrototype) return false;
  // A context that is not a component prototype is not refused: the port's own parent then becomes
  // the owner.
  if (prototype && vmodel::TypeId(prototype) == kind::kComponentPrototype) {
    ComPtr<VModelObject> owner = OwnerOfPrototype(prototype);
    if (!owner || !OwnerScope(owner.Get(), out)) return false;
    // Replaces the owner that OwnerScope entered as context, since here the port belongs to the
    // prototype and not to the traced root.
    out->context = ComPtr<VModelObject>(prototype);
  } else {
    ComPtr<VModelObject> owner = vmodel::Parent(port);
    if (!owner || !OwnerScope(owner.Get(), out)) return false;
  }
  out->forward = {ComPtr<VModelObject>(port)};
  out->backward = {ComPtr<VModelObject>(port)};
  return true;
}

VConnectorTracingHook SetConnectorTracingHook(VConnectorTracingHook hook) {
  // An empty hook uninstalls the current one; keeping the returned hook lets the caller put it
  // back later.
  return std::exchange(TracingHook(), std::move(hook));
}

int RunConnectorTracingSheet(const VConnectorTracingScope& scope, VWindowHandle parent) {
  if (TracingHook()) return TracingHook()(scope, parent);
  return RunModal({QStringLiteral("VConnectorTracingSheet"), {QStringLiteral("caption=") + scope.caption}, nullptr});
}

bool ShowConnectorTracingOf(VModelObject* element, VWindowHandle parent) {
  VWaitCursor wait;
  VConnectorTracingScope scope;
  {
    // Ends with this block, so the access is not held while the user has the modal sheet open.
    VWspReadAccess access;
    ComPtr<VModelObject> target(element);
    // A prototype stands for its component type here, so the type becomes both root and context
    // and the prototype itself does not appear in the scope.
    if (vmodel::TypeId(element) == kind::kComponentPrototype) {
      target = nullptr;
      if (element) element->GetReference(Prop::ComponentType, &target);
    }
    const int k = vmodel::TypeId(target.Get());
    const bool built = k == kind::kEcuSwComposition ? EcuCompositionTracingScope(target.Get(), &scope)
                                                    : ComponentTypeTracingScope(target.Get(), &scope);
    if (!built) return false;
  }
  // The sheet's modal result is dropped: true means that it ran, even if the user cancelled it.
  RunConnectorTracingSheet(scope, parent);
  return true;
}

bool ShowPortConnectorTracing(VModelObject* port, VModelObject* prototype, VWindowHandle parent) {
  VWaitCursor wait;
  VConnectorTracingScope scope;
  {
    VWspReadAccess access;
    if (!PortTracingScope(port, prototype, &scope)) return false;
  }
  RunConnectorTracingSheet(scope, parent);
  return true;
}
