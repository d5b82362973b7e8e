#include "core/bo/element_identity.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using namespace mr::objsrv;

ComPtr<IElement> GetFirstAxisEntry(IElement* element) {
  if (!element) return nullptr;
  // The axes hang below the data type's axis or characteristic-table detail (327, 325).
  for (int detailKind : {kind::kAxisDetail, kind::kCharacteristicTableDetail}) {
    ComPtr<ICollection> details;
    ThrowIfFailed(element->GetChildrenOfKind(detailKind, &details));
    int n = 0;
    if (details) ThrowIfFailed(details->GetCount(&n));
    if (n < 1) continue;
    ComPtr<IElement> detail;
    ThrowIfFailed(details->GetItem(1, &detail));
    if (!detail) return nullptr;
    ComPtr<ICollection> axes;
    ThrowIfFailed(detail->GetChildrenOfKind(kind::kAxis, &axes));
    int count = 0;
    if (axes) ThrowIfFailed(axes->GetCount(&count));
    if (count < 1) return nullptr;
    ComPtr<IElement> first;
    ThrowIfFailed(axes->GetItem(1, &first));
    return first;
  }
  return nullptr;
}

bool IsSameModelElement(IElement* first, IElement* second) {
  if (!first || !second) return false;
  ComPtr<IPackageableElement> packageable = ComPtr<IElement>(first).As<IPackageableElement>();
  if (!packageable) return false;
  VARIANT_BOOL same = VARIANT_FALSE;
  ThrowIfFailed(packageable->IsSameElement(second, &same));
  return same == VARIANT_TRUE;
}
