/*
 * Gives the rest of the program one HRESULT-returning function per operation on model elements,
 * plus handlers for particular pairs of kinds. Elements go in as raw pointers, and an operation
 * that yields an element hands it back through an ElementOut pointer. Including this header also
 * puts the names IElement and ElementOut in the global namespace.
 */
#pragma once
// Copy, move, duplicate and drop of model elements, decided by the kinds of the element and
// its target, with the repairs the plain model copy needs.
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

using mr::objsrv::IElement;
using ElementOut = mr::com::ComPtr<IElement>;

HRESULT CopyElementInto(IElement* a, IElement* b, ElementOut* out);
HRESULT DropElementOn(IElement* a, IElement* b, ElementOut* out);
HRESULT CheckPackageAdmission(IElement* a, IElement* b);
HRESULT DuplicateElement(IElement* a, ElementOut* out);
HRESULT MoveElementInto(IElement* a, IElement* b);
HRESULT DropElementOnInContext(IElement* a, IElement* b, IElement* context, ElementOut* out);
// The blueprint comes first here and the port second, while ApplyBlueprintToPort takes them the
// other way round; both are IElement pointers, so the compiler accepts a swapped call.
HRESULT ApplyBlueprintComSpecs(IElement* blueprint, IElement* port);
HRESULT ApplyBlueprintToPort(IElement* port, IElement* blueprint, VARIANT_BOOL* changed);
HRESULT ResetDuplicatedComponentType(IElement* copy);
HRESULT CopyRunnableUsage(IElement* source, IElement* copy);

// The handlers by kind pair.
HRESULT CopyPackageIntoPackage(IElement* a, IElement* b, ElementOut* out);
HRESULT CopyPortPrototypeToPort(IElement* a, IElement* b, ElementOut* out);
HRESULT CopyComponentPrototypeIntoComponentType(IElement* a, IElement* b, ElementOut* out);
HRESULT CopyIntoPackage(int kind, IElement* a, IElement* b, ElementOut* out);
HRESULT CopyComponentTypeIntoPackage(IElement* a, IElement* b, ElementOut* out);
HRESULT MakePortFromInterface(IElement* a, IElement* b, ElementOut* out);
HRESULT MakePortFromBlueprint(IElement* a, IElement* b, ElementOut* out);
HRESULT MakeComponentPrototype(IElement* a, IElement* b, ElementOut* out);
HRESULT CheckPackageableKind(int kind, IElement* a, IElement* b);
HRESULT MovePackage(IElement* a, IElement* b);
HRESULT AddToPackage(int kind, IElement* a, IElement* b);
