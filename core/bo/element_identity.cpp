/*
 * Looks up a data type's first axis entry and compares two elements through the model; failures
 * the model reports are thrown, not returned.
 */
#include "core/bo/element_identity.h"

#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using namespace mr::objsrv;

ComPtr<IElement> GetFirstAxisEntry(IElement* element) {
  if (!element) return nullptr;
  // The axes hang below the data type's axis or characteristic-table detail (327, 325).
  for (int detailKind : {kind::kAxisDetail, kind::kCharacteristicTableDetail}) {
    ComPtr<IElement> detail;
    // Only a missing axis detail leads on to the characteristic table; the first detail found
    // decides the result, even when it has no axis entry.
    if (!bo::FirstChildOrThrow(element, detailKind, &detail)) continue;
    if (!detail) return nullptr;
    ComPtr<IElement> first;
    bo::FirstChildOrThrow(detail.Get(), kind::kAxis, &first);
    return first;
  }
  return nullptr;
}

bool IsSameModelElement(IElement* first, IElement* second) {
  if (!first || !second) return false;
  // Only first is queried here; second goes to IsSameElement as it is.
  ComPtr<IPackageableElement> packageable = ComPtr<IElement>(first).As<IPackageableElement>();
  if (!packageable) return false;
  VARIANT_BOOL same = VARIANT_FALSE;
  ThrowIfFailed(packageable->IsSameElement(second, &same));
  return same == VARIANT_TRUE;
}
