#pragma once
// Checks that keep definitions generatable: data types nested into themselves, constants that
// refer back to themselves, and numeric value texts that are no number.
#include <unordered_set>

#include <QByteArray>

#include "core/bo/identity.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

struct ModelObjectPtrHasher {
  std::size_t operator()(const mr::com::ComPtr<mr::objsrv::IElement>& p) const { return ModelObjectHasher()(p.Get()); }
};
struct ModelObjectPtrEqualTo {
  bool operator()(const mr::com::ComPtr<mr::objsrv::IElement>& a, const mr::com::ComPtr<mr::objsrv::IElement>& b) const {
    return AreSameModelObjects(a.Get(), b.Get());
  }
};
// A hash set of model objects by identity; it holds a count on each.
using ModelObjectSet =
    std::unordered_set<mr::com::ComPtr<mr::objsrv::IElement>, ModelObjectPtrHasher, ModelObjectPtrEqualTo>;

// E_CYCLIC_DEFINITION when the nesting of t leads back to a type on the path; any other result
// means no cycle was found. The set collects the data types met below t.
HRESULT CheckDataTypeRecursion(mr::objsrv::IElement* dataType, ModelObjectSet& visited);
HRESULT AddToVisitedSet(ModelObjectSet& visited, mr::objsrv::IElement* object);
HRESULT HasCircularConstantDefinition(mr::objsrv::IElement* constant, VARIANT_BOOL* answer);
// The same walk started with a given set of visited constants.
HRESULT HasCircularConstantDefinitionFrom(mr::objsrv::IElement* constant, const ModelObjectSet& visited,
                                          VARIANT_BOOL* answer);
HRESULT IsNumericValueText(const QByteArray& text, VARIANT_BOOL* answer);
