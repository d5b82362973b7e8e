#pragma once
// Constant values: references resolved, values carried over to another data type, copied
// fully or by matching shape, and shown as text.
#include <QString>

#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

using mr::objsrv::IElement;

HRESULT ResolveConstantReferences(IElement* constant, mr::com::ComPtr<IElement>* resolved);
HRESULT GetResolvedConstantKind(IElement* constant, int* kind);
HRESULT AreConstantReferencesResolved(IElement* constant, VARIANT_BOOL* resolved);
HRESULT WouldCreateConstantCycle(IElement* a, IElement* b, VARIANT_BOOL* answer);
HRESULT CopyConstantAttributes(IElement* source, IElement* target);

HRESULT AdaptValueToDataType(IElement* source, IElement* sourceType, IElement* target, IElement* targetType,
                             VARIANT_BOOL* changed);
HRESULT AdaptTextValue(IElement* source, IElement* sourceType, IElement* target, IElement* targetType,
                       VARIANT_BOOL* changed);

HRESULT CopyConstantValue(IElement* source, IElement* target, VARIANT_BOOL* changed);
HRESULT CopyConstantValueTree(IElement* source, IElement* target, VARIANT_BOOL* changed);
HRESULT CopyMatchingConstantValue(IElement* source, IElement* target, VARIANT_BOOL* changed);
HRESULT CopyMatchingConstantValueTree(IElement* source, IElement* target, VARIANT_BOOL* changed);
HRESULT CopyMatchingArrayElements(IElement* source, IElement* target, VARIANT_BOOL* changed);
HRESULT CopyMatchingRecordFields(IElement* source, IElement* target, VARIANT_BOOL* changed);
HRESULT CopyValueToArrayElements(IElement* value, IElement* arrayConstant, VARIANT_BOOL* changed);
HRESULT ResizeArrayConstant(IElement* templ, IElement* arrayConstant, int n, VARIANT_BOOL* changed);

// "{a,b..Max}" for composites, the value text for scalars.
HRESULT FormatConstantValueText(IElement* constant, QString* text);
// The display text of a value specification (a constant or an initial value): references
// followed, array and record values listed. A failing result leaves the text empty.
HRESULT GetValueSpecificationText(IElement* value, QString* text);
