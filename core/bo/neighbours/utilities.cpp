/*
 * Turns an HRESULT into a thrown ComError that takes along the thread's error info.
 */
#include "core/bo/neighbours/utilities.h"

#include "platform/com/comerror.h"

void RaiseComError(HRESULT hr) {
  mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  throw mr::com::ComError(hr, info.description, info.source);
}
