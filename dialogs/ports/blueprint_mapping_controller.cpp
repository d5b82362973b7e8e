#include "dialogs/ports/blueprint_mapping_controller.h"

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

VBlueprintMappingController& VBlueprintMappingController::Instance() {
  static VBlueprintMappingController controller;
  return controller;
}

std::vector<ComPtr<IElement>> VBlueprintMappingController::GetBlueprintInfo(IElement* port) const {
  std::vector<ComPtr<IElement>> maps;
  if (!port) return maps;
  ComPtr<mr::objsrv::ICollection> referrers;
  if (FAILED(port->GetReferrersOfKind(kind::kBlueprintMapping, &referrers)) || !referrers) return maps;
  for (const ComPtr<IElement>& map : vmodel::Items(referrers.Get())) {
    ComPtr<IElement> derived;
    if (SUCCEEDED(map->GetReference(mr::objsrv::Prop::DerivedElement, &derived)) && derived &&
        ModelObjectEqual(derived.Get(), port))
      maps.push_back(map);
  }
  return maps;
}

ComPtr<IElement> VBlueprintMappingController::DefaultMappingSet() const {
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return nullptr;
  // The set the workspace names as its default, and no other: a map written into some other set
  // would change a file the user did not choose.
  const QString path = VCommandItemLibraryMappingSet::DefaultSetPath(kind::kBlueprintMappingSet);
  if (path.isEmpty()) return nullptr;
  ComPtr<IElement> set;
  if (FAILED(model->FindByPath(path, &set)) || !set) return nullptr;
  int type = 0;
  if (FAILED(set->GetModelTypeId(&type)) || type != kind::kBlueprintMappingSet) return nullptr;
  return set;
}

bool VBlueprintMappingController::HasWritableDefaultMappingSet() const {
  const ComPtr<IElement> set = DefaultMappingSet();
  return set && !vmodel::IsReadOnly(set.Get());
}

ComPtr<IElement> VBlueprintMappingController::CreateMapping(IElement* set, IElement* blueprint, IElement* derived) const {
  if (!set || !blueprint || !derived) return nullptr;
  ComPtr<IElement> map;
  mr::com::ThrowIfFailed(set->CreateChild(kind::kBlueprintMapping, QString(), -1, &map));
  if (!map) return nullptr;
  mr::com::ThrowIfFailed(map->SetReference(mr::objsrv::Prop::Blueprint, blueprint));
  mr::com::ThrowIfFailed(map->SetReference(mr::objsrv::Prop::DerivedElement, derived));
  return map;
}
