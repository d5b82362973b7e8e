#pragma once
// The short names dialog sources give the model's most used types and the kind ids. A source
// takes them at file scope with `using namespace model_short_names;` in place of spelling the
// same block of using-declarations again.
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"

namespace model_short_names {
using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
}  // namespace model_short_names
