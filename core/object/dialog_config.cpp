#include "core/object/dialog_config.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

VDialogConfig::VDialogConfig(const VDialogConfig& other)
    : VIRefCount(other),
      object_(other.object_),
      owner_(other.owner_),
      secondItem_(other.secondItem_),
      elementType_(other.elementType_),
      name_(other.name_),
      package_(other.package_),
      editable_(other.editable_),
      startPage_(other.startPage_),
      multipleObjects_(other.multipleObjects_) {}

void VDialogConfig::SetObject(const VSmartPtr<VDataItem>& item) {
  const VSmartPtr<VDataItem> keep = item;  // the same item set again stays alive
  object_ = keep;
  objects_.clear();
  if (keep) objects_.insert(keep);
}

void VDialogConfig::AddObject(const VSmartPtr<VDataItem>& item) {
  if (!item || !multipleObjects_) return;
  if (objects_.empty()) object_ = item;
  objects_.insert(item);
}

void VCompletePortPrototypeDlgConfig::SetComponent(const VSmartPtr<VDataItem>& item) {
  if (!item) return;
  const int type = item->GetTypeId();
  if (type == mr::objsrv::kind::kComponentType || type == mr::objsrv::kind::kEcuSwComposition) component_ = item;
}

void VCompletePortPrototypeDlgConfig::AddPortToComplete(VModelObject* context, VModelObject* port) {
  if (!port) return;
  QString contextKey, portKey;
  if (context) mr::com::ThrowIfFailed(context->GetKey(&contextKey));
  mr::com::ThrowIfFailed(port->GetKey(&portKey));
  const QString pairKey = contextKey + QLatin1Char('\n') + portKey;
  if (portKeys_.contains(pairKey)) return;
  portKeys_.insert(pairKey);
  ports_.emplace_back(mr::com::ComPtr<VModelObject>(context), mr::com::ComPtr<VModelObject>(port));
}

bool VPortGroupDlgConfig::IsSecondItemOfInterface() const {
  static constexpr mr::com::Iid kSecondItemIid = mr::com::MakeIid("{0C959608-9AE8-4CC4-B858-A4DD772F6D90}");
  VSmartPtr<VDataItem> item = GetSecondItem();
  if (!item) return false;
  mr::com::ComPtr<VModelObject> object = item->GetObject();
  if (!object) return false;
  void* answer = nullptr;
  const HRESULT hr = object->QueryInterface(kSecondItemIid, &answer);
  if (hr == E_NOINTERFACE) return false;
  mr::com::ThrowIfFailed(hr);
  if (answer) static_cast<mr::com::IUnknown*>(answer)->Release();
  return answer != nullptr;
}
