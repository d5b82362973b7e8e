#pragma once
// Collections of elements and text lists.
#include <cstdint>
#include <vector>

#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

class Model;

// A collection of elements of model (items become handles when asked for). model may be null
// for an empty collection that takes elements of any model.
ComPtr<ICollection> MakeCollection(Model* model, std::vector<std::uint32_t> elems);
ComPtr<ITextList> MakeTextList();

}  // namespace mr::objsrv
