#pragma once
// The object server's names that sources use unqualified: the counted pointer, the
// raise of a failed call, the element and the collection, the properties and the kind ids. A
// source takes them with `using namespace model_names;` instead of declaring each name again; a
// header does so only inside a namespace of its own that no other includer opens (the report
// writer's shared reads).
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"

namespace model_names {
using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
}  // namespace model_names
