#pragma once
// The blueprint mappings of ports: which blueprint maps derive a port from a blueprint, the
// mapping set that takes a new map, and the index of the blueprint mapping editor: for every
// blueprint and every port of a component type or ECU composition the maps that name it. The
// index is built from the model on first use and built again after any notification that may
// change it; notifications never change the model through it.
#include <map>
#include <vector>

#include <QString>

#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

// The mapping set of the kind (a model kind id) the workspace options name as its default; null
// when they name none, it is not in the workspace or it is of another kind.
mr::com::ComPtr<mr::objsrv::IElement> WorkspaceDefaultMappingSet(int setKind);

class VBlueprintMappingController : public VIListenerImpl {
 public:
  // One element of the index: the blueprint (or port) and its maps, in the workspace's order.
  struct Entry {
    mr::com::ComPtr<mr::objsrv::IElement> element;
    std::vector<mr::com::ComPtr<mr::objsrv::IElement>> maps;
  };
  // By identity key of the element.
  using Index = std::map<QString, Entry>;

  static VBlueprintMappingController& Instance();
  ~VBlueprintMappingController() override;
  int GetPriority() override { return 5; }
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

  // The blueprint maps that name the port as the element derived from a blueprint, in the
  // order of the workspace.
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> GetBlueprintInfo(mr::objsrv::IElement* port) const;
  // Every port prototype blueprint with the maps that name it as their blueprint (maps whose
  // blueprint or port lacks a port interface left out); built when needed.
  const Index& GetBlueprintIndex();
  // Every port of a component type or ECU composition with the maps that derive it.
  const Index& GetPortPrototypeIndex();
  // Drops the index (and the elements it holds): the next question builds it from the model.
  void Invalidate();
  void BuildIndexes();

  // The blueprint mapping set that takes new maps: the one the workspace options name as the
  // default (it may be read-only); null when they name none or it is not in the workspace.
  mr::com::ComPtr<mr::objsrv::IElement> DefaultMappingSet() const;
  // Whether that set is there and writable: what every new blueprint map needs.
  bool HasWritableDefaultMappingSet() const;
  // A new map in the set from the blueprint to the port derived from it; null when the set
  // makes none. Model errors are thrown.
  mr::com::ComPtr<mr::objsrv::IElement> CreateMapping(mr::objsrv::IElement* set, mr::objsrv::IElement* blueprint,
                                                      mr::objsrv::IElement* derived) const;

 private:
  VBlueprintMappingController();
  bool built_ = false;
  Index blueprintIndex_;
  Index portIndex_;
};
