#pragma once
// Classes of NvM service port names: 0 none, 1 basic services, 2 and 3 the access classes.
#include <QString>

#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

// Takes over the caller's reference to the element.
int ClassifyNvMServicePortName(mr::com::ComPtr<mr::objsrv::IElement> element);
// The class of a short name.
int ClassifyNvMServicePortShortName(const QString& shortName);
