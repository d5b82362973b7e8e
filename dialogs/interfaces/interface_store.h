#pragma once
// How an interface brings the model's children of one kind in line with its working copies:
// a copy bound to a child of the model updates it (the first copy of a child, in list order;
// a later copy of the same child is a copy the user made and becomes a new child), children
// without a copy are deleted (each with a delete message), and the other copies are created.
#include <functional>
#include <vector>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/dialog_data.h"
#include "dialogs/dialog_fields.h"

namespace interface_store {

// The model children of a kind, in the model's order.
inline std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ChildrenOf(mr::objsrv::IElement* owner, int kind) {
  mr::com::ComPtr<mr::objsrv::ICollection> children;
  mr::com::ThrowIfFailed(owner->GetChildrenOfKind(kind, &children));
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> list;
  for (const auto& e : vmodel::Items(children.Get())) list.push_back(e);
  return list;
}

// Deletes the element and tells everyone (the message holds the element's item). With collect,
// the item goes into that message, which the caller broadcasts once for all it deletes.
inline void DeleteWithMessage(mr::objsrv::IElement* element, VDeleteNotifyMessage* collect = nullptr) {
  VSmartPtr<VDeleteNotifyMessage> message(collect ? collect : new VDeleteNotifyMessage);
  if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element)) message->AddItem(item, true);
  mr::com::ThrowIfFailed(element->Delete());
  if (!collect) GetNotifyManager()->Broadcast(nullptr, message);
}

// Reconciles the children of `kind` below `owner` with the copies. `write` stores one copy
// into its element; `mayCreate` says whether a copy without element is created (null: all);
// `collect` gathers the deleted children into one message (null: one message each).
template <class Child>
void Reconcile(mr::objsrv::IElement* owner, int kind, const std::vector<VSmartPtr<Child>>& copies,
               const std::function<void(Child*, mr::objsrv::IElement*)>& write,
               const std::function<bool(Child*)>& mayCreate = nullptr, VDeleteNotifyMessage* collect = nullptr) {
  const auto model = ChildrenOf(owner, kind);
  std::vector<bool> taken(model.size(), false);
  std::vector<Child*> unpaired;
  std::vector<std::pair<Child*, mr::objsrv::IElement*>> paired;
  for (const auto& copy : copies) {
    bool found = false;
    if (copy->HasElement())
      for (std::size_t i = 0; i < model.size() && !found; ++i)
        if (!taken[i] && ModelObjectEqual(model[i].Get(), copy->GetElement().Get())) {
          taken[i] = found = true;
          paired.emplace_back(copy.Get(), model[i].Get());
        }
    if (!found) unpaired.push_back(copy.Get());
  }
  // Removed children go first, so that a new child may take the name of a removed one.
  for (std::size_t i = model.size(); i-- > 0;)
    if (!taken[i]) DeleteWithMessage(model[i].Get(), collect);
  for (auto& [copy, element] : paired) {
    copy->VDialogData::Store(false);
    write(copy, element);
  }
  for (Child* copy : unpaired) {
    if (mayCreate && !mayCreate(copy)) continue;
    mr::com::ComPtr<mr::objsrv::IElement> created;
    mr::com::ThrowIfFailed(owner->CreateChild(kind, copy->GetName(), -1, &created));
    if (!created) continue;
    copy->SetElement(created);
    // Every value of the copy goes into the new element.
    for (VBoundField* f : copy->BoundFields()) f->ForgetLoad();
    copy->VDialogData::Store(false);
    write(copy, created.Get());
  }
}

}  // namespace interface_store
