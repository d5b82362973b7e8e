/*
 * Keeps two lookup tables over the model's blueprint mappings, one keyed by blueprint and one by
 * port, each entry holding the element and the maps that name it. The tables are built lazily: a
 * getter fills both when the built flag is down, and notifications only drop them, so the next
 * getter reads the model afresh. The query for a single port bypasses the tables and asks the
 * model directly. The remaining functions find the workspace's default mapping set and write a new
 * map into a given set.
 */
#include "dialogs/ports/blueprint_mapping_controller.h"

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

// A null element, a failed call and an unset reference all come back as null, so callers need one
// test only.
ComPtr<IElement> BpRefOf(IElement* e, Prop p) {
  ComPtr<IElement> out;
  if (!e || FAILED(e->GetReference(p, &out))) return nullptr;
  return out;
}

bool BpHasPortInterface(IElement* e) { return bool(BpRefOf(e, Prop::PortInterface)); }

std::vector<ComPtr<IElement>> BpElementsOfKind(mr::objsrv::IModel* model, int k) {
  ComPtr<mr::objsrv::ICollection> all;
  if (!model || FAILED(model->GetElementsOfKind(k, &all)) || !all) return {};
  return vmodel::Items(all.Get());
}

// Called with a null map, it only makes sure the element has an entry. A port named by two maps
// and then met again in the walk over its component type therefore keeps one entry with two maps,
// while an unmapped port gets an entry with none.
void BpAddTo(VBlueprintMappingController::Index& index, IElement* element, IElement* map) {
  VBlueprintMappingController::Entry& e = index[vmodel::Key(element)];
  if (!e.element) e.element = element;
  if (map) e.maps.emplace_back(map);
}

// The message kinds whose items may change which maps name which element.
bool BpChangesIndex(int kind) {
  // Port interfaces count too, because a map enters the indexes only while both its ends have one.
  return kind == kind::kPortPrototype || kind == kind::kPortPrototypeBlueprint || kind == kind::kBlueprintMappingSet ||
         kind == kind::kBlueprintMapping || kind == kind::kComponentType || kind == kind::kEcuProject ||
         kind == kind::kEcuSwComposition || kind == kind::kPortInterface;
}

}  // namespace

VBlueprintMappingController& VBlueprintMappingController::Instance() {
  // Constructed on the first call, which is also when listening for notifications starts.
  static VBlueprintMappingController controller;
  return controller;
}

VBlueprintMappingController::VBlueprintMappingController() {
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VBlueprintMappingController::~VBlueprintMappingController() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
}

void VBlueprintMappingController::Invalidate() {
  built_ = false;
  blueprintIndex_.clear();
  portIndex_.clear();
}

void VBlueprintMappingController::BuildIndexes() {
  VWspReadAccess read;
  // Lowered first and raised only at the end: if an exception cuts the walk short, the next getter
  // starts over instead of serving half-filled tables.
  built_ = false;
  blueprintIndex_.clear();
  portIndex_.clear();
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (model) {
    for (const ComPtr<IElement>& set : BpElementsOfKind(model.Get(), kind::kBlueprintMappingSet))
      for (const ComPtr<IElement>& map : vmodel::Children(set.Get(), kind::kBlueprintMapping)) {
        const ComPtr<IElement> blueprint = BpRefOf(map.Get(), Prop::Blueprint);
        const ComPtr<IElement> port = BpRefOf(map.Get(), Prop::DerivedElement);
        // A map whose ends cannot be derived from each other is no mapping to show.
        if (!blueprint || !BpHasPortInterface(blueprint.Get()) || !port || !BpHasPortInterface(port.Get())) continue;
        BpAddTo(blueprintIndex_, blueprint.Get(), map.Get());
        BpAddTo(portIndex_, port.Get(), map.Get());
      }
    // The walks from here on add the elements that no accepted map names, with or without a port
    // interface.
    for (const ComPtr<IElement>& blueprint : BpElementsOfKind(model.Get(), kind::kPortPrototypeBlueprint))
      BpAddTo(blueprintIndex_, blueprint.Get(), nullptr);
    for (const ComPtr<IElement>& type : BpElementsOfKind(model.Get(), kind::kComponentType))
      for (const ComPtr<IElement>& port : vmodel::Children(type.Get(), kind::kPortPrototype))
        BpAddTo(portIndex_, port.Get(), nullptr);
    // Ports of a project's root composition are collected separately; one already indexed keeps
    // its entry and its maps.
    for (const ComPtr<IElement>& project : BpElementsOfKind(model.Get(), kind::kEcuProject)) {
      const ComPtr<IElement> composition = BpRefOf(project.Get(), Prop::RootComposition);
      if (!composition) continue;
      for (const ComPtr<IElement>& port : vmodel::Children(composition.Get(), kind::kPortPrototype))
        BpAddTo(portIndex_, port.Get(), nullptr);
    }
  }
  // Set without a model as well, so the empty tables are served until the next invalidation.
  built_ = true;
}

// The reference is to the member itself: an invalidation empties it, so don't hold it across
// notifications.
const VBlueprintMappingController::Index& VBlueprintMappingController::GetBlueprintIndex() {
  if (!built_) BuildIndexes();
  return blueprintIndex_;
}

const VBlueprintMappingController::Index& VBlueprintMappingController::GetPortPrototypeIndex() {
  if (!built_) BuildIndexes();
  return portIndex_;
}

void VBlueprintMappingController::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  // The workspace closes: nothing of it is kept.
  if (type == 9) return Invalidate();
  if (!built_) return;
  if (type == 1 || type == 52) return Invalidate();
  // For example, type 120 goes on to the item check, while type 150 leaves the tables as they are.
  const bool itemKinds = type == 3 || type == 5 || type == 29 || type == 42 || type == 57 || (type >= 101 && type <= 149);
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (!itemKinds || !m) return;
  // Built again when next asked: the model, not the message, says what the maps are now.
  for (const auto& [key, info] : m->GetItems())
    if (info && BpChangesIndex(info->typeId)) return Invalidate();
}

// Unlike the tables, this doesn't test for port interfaces, so it can return a map they leave out.
std::vector<ComPtr<IElement>> VBlueprintMappingController::GetBlueprintInfo(IElement* port) const {
  std::vector<ComPtr<IElement>> maps;
  if (!port) return maps;
  ComPtr<mr::objsrv::ICollection> referrers;
  if (FAILED(port->GetReferrersOfKind(kind::kBlueprintMapping, &referrers)) || !referrers) return maps;
  for (const ComPtr<IElement>& map : vmodel::Items(referrers.Get())) {
    ComPtr<IElement> derived;
    // A map may refer to the port through another reference, such as its blueprint end; only those
    // deriving the port count.
    if (SUCCEEDED(map->GetReference(Prop::DerivedElement, &derived)) && derived && ModelObjectEqual(derived.Get(), port))
      maps.push_back(map);
  }
  return maps;
}

ComPtr<IElement> WorkspaceDefaultMappingSet(int setKind) {
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return nullptr;
  const QString path = VCommandItemLibraryMappingSet::DefaultSetPath(setKind);
  if (path.isEmpty()) return nullptr;
  ComPtr<IElement> set;
  if (FAILED(model->FindByPath(path, &set)) || !set) return nullptr;
  int type = -1;
  // The path alone doesn't prove the kind, so an element of another kind found there is rejected.
  if (FAILED(set->GetModelTypeId(&type)) || type != setKind) return nullptr;
  return set;
}

ComPtr<IElement> VBlueprintMappingController::DefaultMappingSet() const {
  // The set the workspace names as its default, and no other: a map written into some other set
  // would change a file the user did not choose.
  return WorkspaceDefaultMappingSet(kind::kBlueprintMappingSet);
}

bool VBlueprintMappingController::HasWritableDefaultMappingSet() const {
  const ComPtr<IElement> set = DefaultMappingSet();
  return set && !vmodel::IsReadOnly(set.Get());
}

// A null argument gives null, whereas a failing model call throws; callers have to handle both.
ComPtr<IElement> VBlueprintMappingController::CreateMapping(IElement* set, IElement* blueprint, IElement* derived) const {
  if (!set || !blueprint || !derived) return nullptr;
  ComPtr<IElement> map;
  mr::com::ThrowIfFailed(set->CreateChild(kind::kBlueprintMapping, QString(), -1, &map));
  if (!map) return nullptr;
  mr::com::ThrowIfFailed(map->SetReference(Prop::Blueprint, blueprint));
  mr::com::ThrowIfFailed(map->SetReference(Prop::DerivedElement, derived));
  return map;
}
