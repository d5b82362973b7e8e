/*
 * Picks an image-list index for a model element from its model type id and, for the kinds with
 * variants, from its flags, interface kind and direction. GetElementImageIndex is the entry point
 * and hands such kinds to the helpers above it. Nothing is cached, and a failed read ends in a
 * default index instead of an error.
 */
#include "core/bo/element_icons.h"

#include "core/bo/model_access.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

// A failed read counts as false. The comparison is with VARIANT_TRUE, which is -1, so another
// non-zero value such as 1 is false too.
bool FlagOf(IElement* e, Prop p) {
  VARIANT_BOOL v = VARIANT_FALSE;
  return SUCCEEDED(ReadBool(e, p, &v)) && v == VARIANT_TRUE;
}
int IntOf(IElement* e, Prop p, int preset) {
  int v = preset;
  if (FAILED(ReadInt(e, p, &v))) return preset;
  return v;
}
ComPtr<IElement> RefOf(IElement* e, Prop p) {
  ComPtr<IElement> r;
  if (FAILED(ReadRef(e, p, &r))) return nullptr;
  return r;
}

int ComponentTypeIndex(IElement* ct) {
  if (!Answers<os::IComponentType>(ct)) return 6;
  // The flags win over the component kind, and the first one set decides. The kind's own index is
  // used when none is set.
  if (FlagOf(ct, Prop::ComponentCategoryFlag1)) return 70;
  if (FlagOf(ct, Prop::ComponentCategoryFlag2)) return 75;
  if (FlagOf(ct, Prop::ComponentCategoryFlag3)) return 150;
  ComPtr<IElement> kind;
  if (FAILED(GetComponentKindObject(ct, &kind)) || !kind) return 6;
  int id = -1;
  if (FAILED(kind->GetModelTypeId(&id))) return 6;
  return GetKindImageIndex(id);
}

int PortInterfaceIndex(IElement* pi) {
  if (!Answers<os::IPortInterface>(pi)) return 86;
  const bool f = FlagOf(pi, Prop::IsService);
  // The service flag matters for kinds 1, 2, 4 and 6 only: kind 2 gives 61 with it and 9 without.
  // An unreadable kind becomes -1 and ends at 86.
  switch (IntOf(pi, Prop::InterfaceKind, -1)) {
    case 1: return f ? 60 : 8;
    case 2: return f ? 61 : 9;
    case 3: return 10;
    case 4: return f ? 89 : 88;
    case 5: return 98;
    case 6: return f ? 144 : 143;
    default: return 86;
  }
}

int PortIndex(IElement* port) {
  if (!Answers<os::IPortPrototype>(port)) return 22;
  ComPtr<IElement> pi = RefOf(port, Prop::PortInterface);
  if (!pi) return 22;
  const int d = IntOf(port, Prop::Direction, 0);
  // With neither data flag set and a kind other than 4, directions 2, 0 and 1 give 126, 22 and 23.
  if (Answers<os::ISenderReceiverInterfaceRole>(pi.Get())) {
    if (FlagOf(pi.Get(), Prop::DataInterfaceFlag1)) return d == 2 ? 128 : d == 0 ? 99 : 100;
    if (FlagOf(pi.Get(), Prop::DataInterfaceFlag2)) return d == 2 ? 129 : d == 0 ? 62 : 63;
    if (IntOf(pi.Get(), Prop::InterfaceKind, -1) == 4) return d == 2 ? 127 : d == 0 ? 58 : 59;
    return d == 2 ? 126 : d == 0 ? 22 : 23;
  }
  if (Answers<os::IClientServerInterfaceRole>(pi.Get())) {
    if (FlagOf(pi.Get(), Prop::IsService)) return d == 0 ? 65 : 64;
    return d == 0 ? 24 : 25;
  }
  if (Answers<os::ICalibrationInterfaceRole>(pi.Get())) return d == 0 ? 26 : 27;
  if (Answers<os::ITriggerInterfaceRole>(pi.Get())) return d == 2 ? 147 : d == 0 ? 145 : 146;
  return 22;
}

int ConnectionIndex(IElement* c, int dataIndex, int clientServerIndex, int calibrationIndex) {
  ComPtr<IElement> port = RefOf(c, Prop::FirstPort);
  ComPtr<IElement> pi = port ? RefOf(port.Get(), Prop::PortInterface) : nullptr;
  if (!pi) return dataIndex;
  if (Answers<os::ISenderReceiverInterfaceRole>(pi.Get())) return dataIndex;
  if (Answers<os::IClientServerInterfaceRole>(pi.Get())) return clientServerIndex;
  // A calibrationIndex of 0 means there is no such icon: port connections pass (66, 67, 0), so a
  // calibration interface gives 66 there.
  if (calibrationIndex && Answers<os::ICalibrationInterfaceRole>(pi.Get())) return calibrationIndex;
  return dataIndex;
}

}  // namespace

int GetElementImageIndex(IElement* e) {
  if (!e) return 21;
  int id = -1;
  if (FAILED(e->GetModelTypeId(&id))) return 21;
  switch (id) {
    case os::kind::kPortInterface: return PortInterfaceIndex(e);
    case os::kind::kComponentType: return ComponentTypeIndex(e);
    case os::kind::kComponentPrototype: {
      if (!Answers<os::IComponentPrototype>(e)) return 6;
      ComPtr<IElement> type = RefOf(e, Prop::ComponentType);
      // A prototype shows the icon of its component type.
      return type ? ComponentTypeIndex(type.Get()) : 6;
    }
    case os::kind::kPortPrototype: return PortIndex(e);
    case os::kind::kConnector: return Answers<os::IConnector>(e) ? ConnectionIndex(e, 42, 43, 44) : 42;
    case os::kind::kPortConnection: return Answers<os::IPortConnection>(e) ? ConnectionIndex(e, 66, 67, 0) : 66;
    case os::kind::kPortPrototypeBlueprint: {
      if (!Answers<os::IPortPrototypeBlueprint>(e)) return 111;
      ComPtr<IElement> pi = RefOf(e, Prop::PortInterface);
      if (!pi) return 111;
      switch (IntOf(pi.Get(), Prop::InterfaceKind, -1)) {
        case 1: return 114;
        case 2: return 117;
        case 3: return 115;
        case 4: return 116;
        case 5: return 118;
        default: return 111;
      }
    }
    default: return GetKindImageIndex(id);
  }
}
