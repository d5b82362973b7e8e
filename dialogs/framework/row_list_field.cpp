/*
 * Finds, moves and creates child elements at a place counted among the owner's children of one
 * kind, throwing when a model call fails.
 */
#include "dialogs/framework/row_list_field.h"

#include "core/bo/identity.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/interfaces.h"

using namespace model_names;

namespace row_store {

int PlaceOf(IElement* owner, int kind, IElement* child) {
  const auto children = vmodel::Children(owner, kind);
  for (std::size_t i = 0; i < children.size(); ++i)
    if (ModelObjectEqual(children[i].Get(), child)) return int(i);
  return -1;
}

bool PutAt(IElement* owner, int kind, IElement* child, int place) {
  // A child already in place causes no model write, and false keeps the caller from counting one.
  if (PlaceOf(owner, kind, child) == place) return false;
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(owner->GetOwnerModel(&service));
  // A call that succeeds but yields no service is raised as an error before the pointer is used.
  if (!service) ThrowIfFailed(E_POINTER);
  ThrowIfFailed(service->MoveChildTo(child, place));
  return true;
}

VFieldRow::ElementPtr CreateAt(IElement* owner, int kind, int place) {
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(owner->GetOwnerModel(&service));
  if (!service) ThrowIfFailed(E_POINTER);
  VFieldRow::ElementPtr created;
  ThrowIfFailed(service->CreateChildAt(owner, kind, QString(), -1, place, &created));
  return created;
}

}  // namespace row_store
