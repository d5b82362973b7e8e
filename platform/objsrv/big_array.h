#pragma once
// The model's large arrays use the document trees' allocator for large arrays.
#include "platform/xml/big_array.h"

namespace mr::objsrv {

namespace big_array_detail = xml::big_array_detail;
using xml::AssignBacked;
using xml::BackAhead;
using xml::BackedMark;
using xml::BigArrayAllocator;
using xml::TableArrayAllocator;

}  // namespace mr::objsrv
