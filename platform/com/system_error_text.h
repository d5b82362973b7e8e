#pragma once
// The system's own texts for the Windows codes the program meets.
#include <QString>

#include "platform/com/hresult.h"

namespace mr::com {

// The system's own text for a Windows code ("Access is denied." for E_ACCESSDENIED); empty for
// codes the system has no text for (the program's own codes among them).
QString SystemErrorText(HRESULT hr);
// The text of a code without a text of its own: "IDispatch error #N" for the dispatch codes
// 0x80040201 to 0x8004FFFF (N counted from 0x80040200), else "Unknown error 0x" and the code.
QString FallbackErrorText(HRESULT hr);

}  // namespace mr::com
