/*
 * Gets the nested value of an element constant, and reads a port's direction and interface flags
 * from the model.
 */
#include "dialogs/dialog_data.h"

#include <QVariant>

#include "dialogs/element_dialog_data.h"
#include "platform/com/comerror.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

VSmartPtr<VDialogData> GetDlgDataThirdItem(VDialogData* data) {
  if (auto* element = dynamic_cast<VConstantElementDlgData*>(data)) return element->GetValue();
  return nullptr;
}

// The port's object must be loaded before the call, since it is used without a check.
void VPortPrototypeDlgData::ReadPortFlags() {
  IElement* port = GetObject().Get();
  QVariant direction;
  ThrowIfFailed(port->GetProperty(Prop::Direction, &direction));
  direction_ = direction.isNull() ? 0 : direction.toInt();

  ComPtr<IElement> iface;
  const HRESULT hr = port->GetReference(Prop::PortInterface, &iface);
  // A port whose interface is not set or cannot be found shows as a plain port.
  if (hr == MR_E_NOT_FOUND || !iface) return;
  ThrowIfFailed(hr);
  QVariant service, kind;
  ThrowIfFailed(iface->GetProperty(Prop::IsService, &service));
  ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &kind));
  serviceFlag_ = service.toBool();
  // Kinds 1 and 5 share a flag. Kind 2, or a missing kind read as 0, leaves all three false.
  const int code = kind.isNull() ? 0 : kind.toInt();
  kind1Or5_ = code == 1 || code == 5;
  kind4_ = code == 4;
  kind6_ = code == 6;
}
