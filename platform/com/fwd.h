/*
 * Lets headers name the COM types without including their definitions.
 */
#pragma once
namespace mr::com {
struct Iid;
class IUnknown;
template <class T> class ComPtr;
class ComError;
}  // namespace mr::com
