#include "dialogs/ports/blueprint_port_follow_up.h"

#include <QGuiApplication>

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/change_set.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/window_foundation.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

bool IsPortBlueprint(IElement* e) {
  return port_model::KindOrNone(e) == kind::kPortPrototypeBlueprint && bo::Answers<mr::objsrv::IPortPrototypeBlueprint>(e);
}

// The objects of the first group of a list of groups, none when it has no group.
template <class Groups>
const VDataItemList* FirstGroupOf(const Groups& groups) {
  return groups.empty() ? nullptr : &groups.front().members;
}

// The sources the check of a diagram symbol looks at: the first group of the first of the objects
// dropped in a context, the objects pasted in a context and the objects copied under the target
// that has any.
VDataItemList PendingSources(const VCommandItem::PendingChanges& pending) {
  const VDataItemList* dropped = nullptr;
  if (!pending.dropLinks.empty()) dropped = FirstGroupOf(pending.dropLinks.front().members);
  for (const VDataItemList* group : {dropped, FirstGroupOf(pending.pasteDrops), FirstGroupOf(pending.copies)})
    if (group && !group->empty()) return *group;
  return {};
}

}  // namespace

namespace blueprint_follow_up {

ComPtr<IElement> PortBlueprintOf(IElement* port, bool* foreign) {
  if (foreign) *foreign = false;
  if (port_model::KindOrNone(port) != kind::kPortPrototype) return nullptr;
  for (const ComPtr<IElement>& map : VBlueprintMappingController::Instance().GetBlueprintInfo(port)) {
    if (port_model::KindOrNone(map.Get()) != kind::kBlueprintMapping) {
      if (foreign) *foreign = true;
      return nullptr;
    }
    ComPtr<IElement> blueprint;
    if (SUCCEEDED(map->GetReference(Prop::Blueprint, &blueprint)) && IsPortBlueprint(blueprint.Get())) return blueprint;
  }
  return nullptr;
}

bool ApproveSources(const std::vector<ComPtr<IElement>>& sources) {
  bool needsMapping = false;
  for (const ComPtr<IElement>& source : sources) {
    if (IsPortBlueprint(source.Get())) {
      needsMapping = true;
      break;
    }
    bool foreign = false;
    if (PortBlueprintOf(source.Get(), &foreign)) {
      needsMapping = true;
      break;
    }
    if (foreign) return false;
  }
  if (!needsMapping || VBlueprintMappingController::Instance().HasWritableDefaultMappingSet()) return true;
  ShowErrorMessage(kNoWritableMappingSet);
  return false;
}

bool ApproveSources(const VDataItemList& sources) {
  std::vector<ComPtr<IElement>> elements;
  for (const auto& item : sources)
    if (ComPtr<IElement> e = port_model::ObjectOf(item)) elements.push_back(e);
  return ApproveSources(elements);
}

ComPtr<IElement> MapNewPort(IElement* source, IElement* port) {
  if (port_model::KindOrNone(port) != kind::kPortPrototype) return nullptr;
  ComPtr<IElement> blueprint = IsPortBlueprint(source) ? ComPtr<IElement>(source) : PortBlueprintOf(source);
  if (!blueprint) return nullptr;
  // The approval asked for a writable set; a copy beside itself is not asked about, and without
  // one it stays unmapped rather than fail after the paste.
  VBlueprintMappingController& mappings = VBlueprintMappingController::Instance();
  if (!mappings.HasWritableDefaultMappingSet()) return nullptr;
  return mappings.CreateMapping(mappings.DefaultMappingSet().Get(), blueprint.Get(), port);
}

bool ApprovePending(const VCommandItem::PendingChanges& pending) { return ApproveSources(PendingSources(pending)); }

ComPtr<IElement> FollowUpDroppedPort(IElement* source, IElement* port, Place place, bool ctrlDown) {
  if (port_model::KindOrNone(port) != kind::kPortPrototype) return nullptr;
  const int direction = NewPortDirectionOf(port, place == Place::kOwnPort, true, ctrlDown);
  if (direction >= 0) mr::com::ThrowIfFailed(port->SetProperty(Prop::Direction, direction));
  return MapNewPort(source, port);
}

bool FinishPending(const VCommandItem::PendingChanges& pending, Place place, VCreateNotifyMessage* created,
                   bool ctrl) {
  const auto announce = [created](const ComPtr<IElement>& map) {
    if (created && map) created->AddItem(VDataManager::WrapObject(map.Get()), true);
  };
  RunInChangeSet([&] {
    // Made in a context: from a dropped or pasted interface or blueprint.
    for (std::size_t i = 0; i < pending.newDropResults.size(); ++i) {
      ComPtr<IElement> source = i < pending.newDropSources.size() ? port_model::ObjectOf(pending.newDropSources[i]) : nullptr;
      announce(FollowUpDroppedPort(source.Get(), port_model::ObjectOf(pending.newDropResults[i]).Get(), place, ctrl));
    }
    // Copied under the target: a copy of a port made from a blueprint is made from it too.
    for (std::size_t i = 0; i < pending.newCopies.size() && i < pending.newCopySources.size(); ++i)
      announce(MapNewPort(port_model::ObjectOf(pending.newCopySources[i]).Get(), port_model::ObjectOf(pending.newCopies[i]).Get()));
  });
  return true;
}

bool CtrlOf(const VCommandItem& item) {
  return item.InputKeys().value_or(QGuiApplication::keyboardModifiers()).testFlag(Qt::ControlModifier);
}

}  // namespace blueprint_follow_up
