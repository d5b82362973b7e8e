#pragma once
// Data items for a port prototype seen in a component prototype (the structure views show ports
// so). The item's reference answers the server's port-instance role beside the element reference
// of the port, so the port-terminate message can reach the port and its prototype.
#include "core/object/data_item.h"
#include "core/object/model_fwd.h"

// Null when the model refuses the pair (the prototype's type does not hold the port); a null
// prototype stands for the port of the composition itself.
VSmartPtr<VDataItem> MakePortInstanceItem(VModelObject* port, VModelObject* prototype);
