#pragma once
// The ECU software composition an ECU project is made with: the ECU project property sheet's
// new project and the project jobs' new ECU project get it alike.
#include <QString>

#include "platform/com/comptr.h"
#include "core/object/model_fwd.h"

// The short name the ECU software composition of a new ECU project starts from.
extern const QString kEcuSwCompositionName;

// Makes the ECU software composition of a new ECU project in the package (none: the model's
// top), named "EcuSwComposition" made unique there, and makes it the project's root
// composition; typesPackage (may be none) becomes the package of its composition type. Raises
// the model's errors as COM errors; answers the composition (none when the model made none).
mr::com::ComPtr<mr::objsrv::IElement> CreateEcuSoftwareComposition(mr::objsrv::IModel* model,
                                                                  mr::objsrv::IElement* project,
                                                                  mr::objsrv::IElement* package,
                                                                  mr::objsrv::IElement* typesPackage);
