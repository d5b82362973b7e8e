#pragma once
// Checks that keep definitions generatable: data types nested into themselves, constants that
// refer back to themselves, and numeric value texts that are no number.
#include <unordered_set>

#include <QByteArray>

#include "core/bo/identity.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

using ModelObjectSet = std::unordered_set<mr::objsrv::IElement*, ModelObjectHasher, ModelObjectEqualTo>;

// E_CYCLIC_DEFINITION when the nesting of t leads back to a type on the path; any other result
// means no cycle was found. The set collects the data types met below t (it holds raw
// pointers: the caller keeps the model alive for the call).
HRESULT CheckDataTypeRecursion(mr::objsrv::IElement* dataType, ModelObjectSet& visited);
HRESULT AddToVisitedSet(ModelObjectSet& visited, mr::objsrv::IElement* object);
HRESULT HasCircularConstantDefinition(mr::objsrv::IElement* constant, VARIANT_BOOL* answer);
// The same walk started with a given set of visited constants.
HRESULT HasCircularConstantDefinitionFrom(mr::objsrv::IElement* constant, const ModelObjectSet& visited,
                                          VARIANT_BOOL* answer);
HRESULT IsNumericValueText(const QByteArray& text, VARIANT_BOOL* answer);
