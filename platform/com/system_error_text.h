#pragma once
// The system's own texts for the Windows codes the program meets.
#include <QString>

#include "platform/com/hresult.h"

namespace mr::com {

// The system's own text for a Windows code ("Access is denied." for E_ACCESSDENIED); empty for
// codes the system has no text for (the program's own codes among them).
QString SystemErrorText(HRESULT hr);

}  // namespace mr::com
