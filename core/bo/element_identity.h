#pragma once
// Two questions about model elements that every layer asks: whether two are the same packageable
// element, and the first axis entry of an axis or characteristic-table data type.
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

// The first axis entry (kind 326) of an axis or characteristic-table data type, or null.
mr::com::ComPtr<mr::objsrv::IElement> GetFirstAxisEntry(mr::objsrv::IElement* element);
// True when both are the same packageable element (false when either is null or the first is
// not packageable).
bool IsSameModelElement(mr::objsrv::IElement* first, mr::objsrv::IElement* second);
