#include "dialogs/framework/element_reads.h"

#include <algorithm>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "platform/com/comerror.h"

mr::com::ComPtr<mr::objsrv::IElement> ReferenceOrNone(mr::objsrv::IElement* holder, mr::objsrv::Prop p,
                                                       std::initializer_list<HRESULT> alsoNone) {
  mr::com::ComPtr<mr::objsrv::IElement> target;
  const HRESULT hr = holder->GetReference(p, &target);
  if (hr == MR_E_NOT_FOUND || std::find(alsoNone.begin(), alsoNone.end(), hr) != alsoNone.end()) return nullptr;
  mr::com::ThrowIfFailed(hr);
  return target;
}

bool SameElementObject(mr::objsrv::IElement* a, mr::objsrv::IElement* b) {
  return a == b || (a && b && ModelObjectEqual(a, b));
}

QVariant ReadPropertyValue(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  mr::com::ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}

QString ElementShortName(mr::objsrv::IElement* e) { return e ? bo::ShortNameOrThrow(e) : QString(); }

std::vector<mr::com::ComPtr<mr::objsrv::IElement>> WorkspaceElementsOfKind(int kind) {
  const mr::com::ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return {};
  mr::com::ComPtr<mr::objsrv::ICollection> all;
  mr::com::ThrowIfFailed(model->GetElementsOfKind(kind, &all));
  return vmodel::Items(all.Get());
}

std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ReadElements(mr::objsrv::ICollection* collection) {
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> elements;
  const int count = bo::CountOrThrow(collection);
  for (int i = 1; i <= count; ++i)
    if (mr::com::ComPtr<mr::objsrv::IElement> element = bo::ItemOrThrow(collection, i)) elements.push_back(element);
  return elements;
}
