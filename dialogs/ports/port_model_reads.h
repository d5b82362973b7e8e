#pragma once
// The reads of model properties the port dialogs make on plain element pointers: a failing call
// raises its COM error (ComError); a null element, an unresolved reference and a property the
// element leaves out answer the fallback.
#include <QVariant>

#include <vector>

#include "core/bo/model_access.h"
#include "core/object/data_item.h"
#include "dialogs/framework/element_reads.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

namespace port_model {

inline int IntOf(mr::objsrv::IElement* e, mr::objsrv::Prop p, int fallback = 0) {
  QVariant v;
  if (!e) return fallback;
  const HRESULT hr = e->GetProperty(p, &v);
  if (hr == MR_E_NOT_FOUND) return fallback;
  mr::com::ThrowIfFailed(hr);
  return v.isNull() ? fallback : v.toInt();
}

inline bool BoolOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  if (!e) return false;
  const HRESULT hr = e->GetProperty(p, &v);
  if (hr == MR_E_NOT_FOUND) return false;
  mr::com::ThrowIfFailed(hr);
  return v.toBool();
}

inline mr::com::ComPtr<mr::objsrv::IElement> ReferenceOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  return e ? ReferenceOrNone(e, p) : nullptr;
}

// The argument values of a port API option, in their order; none without an option.
inline std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ArgumentValuesOf(mr::objsrv::IElement* option) {
  return option ? vmodel::Children(option, mr::objsrv::kind::kPortDefinedArgumentValue)
                : std::vector<mr::com::ComPtr<mr::objsrv::IElement>>{};
}

// The element's kind without raising: -1 for null and for an element whose kind does not read
// (the row commands and menus ask about whatever the selection holds).
inline int KindOrNone(mr::objsrv::IElement* e) {
  int t = -1;
  if (!e || FAILED(e->GetModelTypeId(&t))) return -1;
  return t;
}

// The model element of a data item (null for no item or one that does not resolve).
inline mr::com::ComPtr<mr::objsrv::IElement> ObjectOf(const VSmartPtr<VDataItem>& item) {
  return item ? mr::com::ComPtr<mr::objsrv::IElement>(item->GetObject()) : mr::com::ComPtr<mr::objsrv::IElement>();
}

// What an interface kind code (1 sender/receiver, 2 client/server, 3 calibration, 4 mode switch,
// 5 NV data, 6 trigger) stands for on a port: the kind of the interface's elements the port has
// com specs for, and the kind of those com specs (-1: a trigger interface's elements carry none).
struct InterfaceKindEntry {
  int interfaceKind;
  int elementKind;
  int comSpecKind;
};
inline constexpr InterfaceKindEntry kInterfaceKindEntries[] = {
    {1, mr::objsrv::kind::kDataElement, mr::objsrv::kind::kSenderReceiverComSpec},
    {2, mr::objsrv::kind::kOperation, mr::objsrv::kind::kClientServerComSpec},
    {3, mr::objsrv::kind::kParameterDataPrototype, mr::objsrv::kind::kCalibrationComSpec},
    {4, mr::objsrv::kind::kModeDeclarationGroupPrototype, mr::objsrv::kind::kModeSwitchComSpec},
    {5, mr::objsrv::kind::kDataElement, mr::objsrv::kind::kSenderReceiverComSpec},
    {6, mr::objsrv::kind::kTrigger, -1},
};
// The entry of an interface kind code; null for another code.
inline const InterfaceKindEntry* InterfaceKindEntryOf(int interfaceKind) {
  for (const InterfaceKindEntry& e : kInterfaceKindEntries)
    if (e.interfaceKind == interfaceKind) return &e;
  return nullptr;
}

// The kind of the interface elements a port has com specs for, by interface kind; -1 for another
// code.
inline int InterfaceElementKind(int interfaceKind) {
  const InterfaceKindEntry* e = InterfaceKindEntryOf(interfaceKind);
  return e ? e->elementKind : -1;
}

// The kind of a port's com specs by interface kind; -1 where there are none and for another code.
inline int InterfaceComSpecKind(int interfaceKind) {
  const InterfaceKindEntry* e = InterfaceKindEntryOf(interfaceKind);
  return e ? e->comSpecKind : -1;
}

}  // namespace port_model
