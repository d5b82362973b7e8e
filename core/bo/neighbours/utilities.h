#pragma once
// Services of the utilities subsystem that the element functions call, until that subsystem
// provides them.
#include "platform/com/hresult.h"

// Throws mr::com::ComError with hr and the thread's error info; never returns.
[[noreturn]] void RaiseComError(HRESULT hr);
