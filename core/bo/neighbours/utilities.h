#pragma once
// The error raising the element functions call.
#include "platform/com/hresult.h"

// Throws mr::com::ComError with hr and the thread's error info; never returns.
[[noreturn]] void RaiseComError(HRESULT hr);
