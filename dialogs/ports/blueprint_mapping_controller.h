#pragma once
// The blueprint mappings of ports, in the least form the port dialogs need: which blueprint
// maps derive a port from a blueprint, and the mapping set that takes a new map. The blueprint
// mapping editor completes it.
#include <vector>

#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

class VBlueprintMappingController {
 public:
  static VBlueprintMappingController& Instance();
  // The blueprint maps that name the port as the element derived from a blueprint, in the
  // order of the workspace.
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> GetBlueprintInfo(mr::objsrv::IElement* port) const;
  // The blueprint mapping set that takes new maps: the one the workspace options name as the
  // default (it may be read-only); null when they name none or it is not in the workspace.
  mr::com::ComPtr<mr::objsrv::IElement> DefaultMappingSet() const;
  // Whether that set is there and writable: what every new blueprint map needs.
  bool HasWritableDefaultMappingSet() const;
  // A new map in the set from the blueprint to the port derived from it; null when the set
  // makes none. Model errors are thrown.
  mr::com::ComPtr<mr::objsrv::IElement> CreateMapping(mr::objsrv::IElement* set, mr::objsrv::IElement* blueprint,
                                                      mr::objsrv::IElement* derived) const;
};
