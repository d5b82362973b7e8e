#pragma once
// The field of owned children: the children of one kind below the element, each edited in a
// dialog data of its own (a working copy), listed on a list page that makes, copies and deletes
// them. Nothing reaches the model before the sheet stores; then the owner brings the model's
// children in line with its copies (child_store::Reconcile) inside the sheet's change set: a copy
// bound to a child of the model updates it (the first copy of a child, in list order; a later
// copy of the same child is a copy the user made and becomes a new child), children without a
// copy are deleted (each with a delete message), and the other copies are created.
//
//   VChildListField<VTriggerElementDlgData, VTriggerPortInterfaceDlgData> triggers{
//       trigger_ctl::kTriggerList, kind::kTrigger, "Trigger"};
//   // Load:  triggers.Load(this, GetElement().Get(), editable_);
//   // Store: triggers.Store(element, [](VTriggerElementDlgData* t, IElement* e) { t->StoreFields(e); });
//
// A child data is made as Child(Owner* owner, const VSmartPtr<VDataItem>& item, bool editable)
// (item null: a new child) and loaded with Load(false). docs/new-list-page.md shows a list page.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/dialog_data.h"
#include "dialogs/dialog_fields.h"

namespace child_store {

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

}  // namespace child_store

// What a list page needs of a field of owned children, whatever their type.
class VChildList {
 public:
  VChildList(int listId, int childKind, QString baseName)
      : listId_(listId), kind_(childKind), baseName_(std::move(baseName)) {}
  virtual ~VChildList() = default;

  // The list control that shows the children.
  int ListId() const { return listId_; }
  // The model kind of the children.
  int ChildKind() const { return kind_; }
  // The name a new child starts from ("Element", "Trigger", ...), made unique with a number.
  const QString& BaseName() const { return baseName_; }

  // The children, in the list's order.
  virtual VDialogDataList Children() const = 0;
  // Names a new child must not take: the children's, or those of every list of the owner that
  // shares their name space (SetTakenNames).
  virtual QStringList TakenNames(const VDialogData* owner) const = 0;
  // A new child of the owner, loaded (null when the owner is not of the field's kind).
  virtual VSmartPtr<VDialogData> MakeNew(VDialogData* owner) const = 0;
  // Adds a child (a new one or a copy); a child whose name a child holds already is not added.
  virtual bool Add(const VSmartPtr<VDialogData>& child) = 0;
  virtual void Remove(const VDialogData* child) = 0;

 private:
  int listId_;
  int kind_;
  QString baseName_;
};

template <class Child, class Owner>
class VChildListField : public VChildList {
 public:
  using List = std::vector<VSmartPtr<Child>>;
  using VChildList::VChildList;

  const List& Get() const { return children_; }
  bool empty() const { return children_.empty(); }
  void Clear() { children_.clear(); }

  // The model lists these children newest first: the list shows them in the opposite order.
  VChildListField& ListReversed(bool on = true) {
    reversed_ = on;
    return *this;
  }
  // What a new child is given beside its name (the default data type of data elements).
  VChildListField& SetOnNew(std::function<void(Owner*, Child*)> onNew) {
    onNew_ = std::move(onNew);
    return *this;
  }
  // The names a new child must not take, when the children share their name space with others.
  VChildListField& SetTakenNames(std::function<QStringList(const Owner*)> taken) {
    taken_ = std::move(taken);
    return *this;
  }

  // Reads the children of the element, each into a child data of the owner; a child the data
  // manager cannot wrap is left out.
  void Load(Owner* owner, mr::objsrv::IElement* element, bool editable) {
    children_.clear();
    auto elements = child_store::ChildrenOf(element, ChildKind());
    if (reversed_) std::reverse(elements.begin(), elements.end());
    for (const auto& e : elements) {
      VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e.Get());
      if (!item) continue;
      VSmartPtr<Child> child(new Child(owner, item, editable));
      if (child->Load(false)) children_.push_back(child);
    }
  }
  // Brings the element's children in line with the list (see child_store::Reconcile).
  void Store(mr::objsrv::IElement* element, const std::function<void(Child*, mr::objsrv::IElement*)>& write,
             const std::function<bool(Child*)>& mayCreate = nullptr, VDeleteNotifyMessage* collect = nullptr) const {
    child_store::Reconcile<Child>(element, ChildKind(), children_, write, mayCreate, collect);
  }

  VDialogDataList Children() const override {
    VDialogDataList list;
    for (const auto& c : children_) list.emplace_back(c.Get());
    return list;
  }
  QStringList TakenNames(const VDialogData* owner) const override {
    if (taken_)
      if (const auto* o = dynamic_cast<const Owner*>(owner)) return taken_(o);
    QStringList names;
    for (const auto& c : children_) names << c->GetName();
    return names;
  }
  VSmartPtr<VDialogData> MakeNew(VDialogData* owner) const override {
    auto* o = dynamic_cast<Owner*>(owner);
    if (!o) return nullptr;
    VSmartPtr<Child> child(new Child(o, nullptr, !o->IsReadOnly()));
    child->Load(false);
    if (onNew_) onNew_(o, child.Get());
    return VSmartPtr<VDialogData>(child.Get());
  }
  bool Add(const VSmartPtr<VDialogData>& child) override {
    auto* c = dynamic_cast<Child*>(child.Get());
    if (!c) return false;
    for (const auto& existing : children_)
      if (QString::compare(existing->GetName(), c->GetName(), Qt::CaseSensitive) == 0) return false;
    children_.push_back(VSmartPtr<Child>(c));
    return true;
  }
  void Remove(const VDialogData* child) override {
    for (auto it = children_.begin(); it != children_.end(); ++it)
      if (it->Get() == child) {
        children_.erase(it);
        return;
      }
  }

 private:
  List children_;
  bool reversed_ = false;
  std::function<void(Owner*, Child*)> onNew_;
  std::function<QStringList(const Owner*)> taken_;
};

// How a list page finds the field of owned children in its data: ChildListOf(&Owner::member).
using VChildListAccess = std::function<VChildList*(VDialogData*)>;
template <class Owner, class Field>
VChildListAccess ChildListOf(Field Owner::*member) {
  return [member](VDialogData* data) -> VChildList* {
    auto* owner = dynamic_cast<Owner*>(data);
    return owner ? &(owner->*member) : nullptr;
  };
}
