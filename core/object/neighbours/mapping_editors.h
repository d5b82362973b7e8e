#pragma once
// Services of the mapping editors and data exchange analysis used by the core object layer.
#include <vector>

#include "core/object/model_fwd.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class ICheckMessage;
}

// The model service's access object; its interface comparison answers true when the two port
// interfaces differ.
class VModelServiceAccess : public VIRefCount {
 public:
  bool CompareInterfaces(VModelObject* current, VModelObject* recorded);
};
VSmartPtr<VModelServiceAccess> GetModelServiceAccess();

// The check messages of one element (kind -1: all); false when none could be obtained.
bool GetCheckMessages(VModelObject* element, int kind, std::vector<mr::com::ComPtr<mr::objsrv::ICheckMessage>>& out);

// The model service's second check operation over the collection; true when it passes.
bool RunModelServiceCheck2(VModelCollection* objects, bool flag);
