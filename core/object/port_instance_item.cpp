/*
 * Wraps a port together with the component prototype it is seen in as one model reference, and
 * builds a data item on that reference. MakePortInstanceItem asks the model for the instance
 * object first, so a pair the model refuses never gets an item. Name, type id and read-only state
 * are answered by the port, and the two role queries by the instance.
 */
#include "core/object/port_instance_item.h"

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

namespace os = mr::objsrv;
using mr::com::ComPtr;

namespace {

class PortInstanceReference final : public mr::com::ComObject<VModelReference, os::IPortInstance> {
 public:
  PortInstanceReference(ComPtr<os::IPortInstance> instance, ComPtr<VModelObject> port, ComPtr<VModelObject> prototype)
      : instance_(std::move(instance)), port_(std::move(port)), prototype_(std::move(prototype)) {}

  // The port's name and kind; the key joins the port's and the prototype's keys, so the same
  // port seen in two prototypes gives two items.
  HRESULT GetName(QString* out) override { return port_->GetShortName(out); }
  // With port key "A" and prototype key "B" the result is "AB"; without a prototype it is just
  // "A".
  HRESULT GetKey(QString* out) override {
    if (!out) return E_POINTER;
    *out = vmodel::Key(port_.Get()) + (prototype_ ? vmodel::Key(prototype_.Get()) : QString());
    return S_OK;
  }
  HRESULT GetModelTypeId(int* out) override { return port_->GetModelTypeId(out); }
  // Yields the bare port; the prototype can be reached only through GetComponentPrototype.
  HRESULT Resolve(ComPtr<VModelObject>* out) override {
    if (!out) return E_POINTER;
    *out = port_;
    return S_OK;
  }
  HRESULT GetReadOnly(VARIANT_BOOL* out) override { return port_->GetReadOnly(out); }
  // A port is not packageable: it has no lock of its own.
  HRESULT GetLocked(VARIANT_BOOL* out) override { return NoLock(out); }
  HRESULT GetLockProtected(VARIANT_BOOL* out) override { return NoLock(out); }

  HRESULT GetPort(ComPtr<VModelObject>* out) override { return instance_->GetPort(out); }
  HRESULT GetComponentPrototype(ComPtr<VModelObject>* out) override { return instance_->GetComponentPrototype(out); }

 private:
  static HRESULT NoLock(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = VARIANT_FALSE;
    return S_OK;
  }
  ComPtr<os::IPortInstance> instance_;
  ComPtr<VModelObject> port_, prototype_;
};

}  // namespace

VSmartPtr<VDataItem> MakePortInstanceItem(VModelObject* port, VModelObject* prototype) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!port || !model) return nullptr;
  ComPtr<os::IPortInstance> instance;
  // A refusal is an ordinary answer here, so the error info it leaves is cleared, or a later error
  // report could pick it up.
  if (FAILED(model->CreatePortInstance(port, prototype, &instance)) || !instance) {
    mr::com::ClearErrorInfo();
    return nullptr;
  }
  ComPtr<VModelReference> reference(
      new PortInstanceReference(instance, ComPtr<VModelObject>(port), ComPtr<VModelObject>(prototype)));
  return new VPortPrototypeDataItem(reference.Get());
}
