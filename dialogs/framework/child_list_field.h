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
// (item null: a new child) and loaded with Load(false), or read by the owner's SetReader. A model
// child that cannot be read is never shown and stays as the file has it. Children that keep an
// order of their own (KeepsOrder) are stored in the list's order. docs/new-list-page.md shows a
// list page.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/option_setter.h"

namespace child_store {

// The model children of a kind, in the model's order.
inline std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ChildrenOf(mr::objsrv::IElement* owner, int kind) {
  mr::com::ComPtr<mr::objsrv::ICollection> children;
  mr::com::ThrowIfFailed(owner->GetChildrenOfKind(kind, &children));
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> list;
  for (const auto& e : vmodel::Items(children.Get())) list.push_back(e);
  return list;
}

// The children of the kinds below the container (kind by kind, each in the model's order) whose
// reference names the target: the events that start a runnable are the behaviour's, found by
// their reference to it. A reference left out or that the workspace cannot resolve names nothing.
inline std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ChildrenNaming(mr::objsrv::IElement* container,
                                                                          std::span<const int> kinds,
                                                                          mr::objsrv::Prop reference,
                                                                          mr::objsrv::IElement* target) {
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> list;
  if (!container || !target) return list;
  for (int k : kinds)
    for (const auto& e : ChildrenOf(container, k)) {
      mr::com::ComPtr<mr::objsrv::IElement> named;
      const HRESULT hr = e->GetReference(reference, &named);
      if (hr == MR_E_NOT_FOUND || hr == S_FALSE) continue;
      mr::com::ThrowIfFailed(hr);
      if (named && (named.Get() == target || ModelObjectEqual(named.Get(), target))) list.push_back(e);
    }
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

// The settings of a reconcile beyond the copies: `mayCreate` says whether a copy without element
// is created (null: all); `collect` gathers the deleted children into one message (null: one
// message each); `subKind` gives the sub-kind a copy's new element is created with (null: none);
// `keep` holds the keys of model children no copy stands for that stay as they are (children the
// dialog could not read, and so never showed); `deletes` false leaves the children no copy stands
// for in place (the caller deletes them later); `quiet` deletes without a delete message
// (children no other view shows on their own, such as the scales of a compu method).
template <class Child>
struct ReconcileRules {
  std::function<bool(Child*)> mayCreate;
  VDeleteNotifyMessage* collect = nullptr;
  std::function<int(const Child*)> subKind;
  const QSet<QString>* keep = nullptr;
  bool deletes = true;
  bool quiet = false;
  // The children's elements have no name or description of their own (the fields of a record
  // value): `write` alone stores a copy, and a new element is created without a name.
  bool nameless = false;
  // True when a copy's element has a form other than the one the copy now takes (a sub-kind
  // that cannot change in place): the element goes, quietly, and the copy is created anew, after
  // `forget` let it drop what it stored below the old element.
  std::function<bool(Child*, mr::objsrv::IElement*)> otherForm = nullptr;
  std::function<void(Child*)> forget = nullptr;
};

// The key of a model element (empty when it has none).
inline QString KeyOf(mr::objsrv::IElement* element) {
  QString key;
  if (element) mr::com::ThrowIfFailed(element->GetKey(&key));
  return key;
}

// Reconciles the children of `kind` below `owner` with the copies. `write` stores one copy
// into its element.
template <class Child>
void Reconcile(mr::objsrv::IElement* owner, int kind, const std::vector<VSmartPtr<Child>>& copies,
               const std::function<void(Child*, mr::objsrv::IElement*)>& write, const ReconcileRules<Child>& rules) {
  const auto model = ChildrenOf(owner, kind);
  std::vector<bool> taken(model.size(), false);
  std::vector<Child*> unpaired;
  std::vector<std::pair<Child*, mr::objsrv::IElement*>> paired;
  std::vector<Child*> reformed;
  for (const auto& copy : copies) {
    bool found = false;
    if (copy->HasElement())
      for (std::size_t i = 0; i < model.size() && !found; ++i)
        if (!taken[i] && ModelObjectEqual(model[i].Get(), copy->GetElement().Get())) {
          taken[i] = found = true;
          if (rules.otherForm && rules.otherForm(copy.Get(), model[i].Get()))
            reformed.push_back(copy.Get());
          else
            paired.emplace_back(copy.Get(), model[i].Get());
        }
    if (!found) unpaired.push_back(copy.Get());
  }
  // A child of another form goes before any child is made, so that it can be made again under
  // its name; the copy then stands where the new children stand.
  if (!reformed.empty()) {
    std::vector<Child*> fresh;
    fresh.swap(unpaired);
    for (const auto& copy : copies) {
      if (std::find(reformed.begin(), reformed.end(), copy.Get()) != reformed.end()) {
        mr::com::ThrowIfFailed(copy->GetElement()->Delete());
        copy->SetElement(nullptr);
        if (rules.forget) rules.forget(copy.Get());
      } else if (std::find(fresh.begin(), fresh.end(), copy.Get()) == fresh.end()) {
        continue;
      }
      unpaired.push_back(copy.Get());
    }
  }
  // Removed children go first, so that a new child may take the name of a removed one.
  for (std::size_t i = model.size(); rules.deletes && i-- > 0;)
    if (!taken[i] && !(rules.keep && rules.keep->contains(child_store::KeyOf(model[i].Get())))) {
      if (rules.quiet)
        mr::com::ThrowIfFailed(model[i]->Delete());
      else
        DeleteWithMessage(model[i].Get(), rules.collect);
    }
  for (auto& [copy, element] : paired) {
    if (!rules.nameless) copy->VDialogData::Store(false);
    write(copy, element);
  }
  for (Child* copy : unpaired) {
    if (rules.mayCreate && !rules.mayCreate(copy)) continue;
    mr::com::ComPtr<mr::objsrv::IElement> created;
    const int subKind = rules.subKind ? rules.subKind(copy) : -1;
    mr::com::ThrowIfFailed(owner->CreateChild(kind, rules.nameless ? QString() : copy->GetName(), subKind, &created));
    if (!created) continue;
    copy->SetElement(created);
    // Every value of the copy goes into the new element.
    for (VBoundField* f : copy->BoundFields()) f->ForgetLoad();
    if (!rules.nameless) copy->VDialogData::Store(false);
    write(copy, created.Get());
  }
}

// Puts the elements of the copies in the copies' order among the children of their kind (a copy
// without element has no place). Children already in that order are not moved, so that children
// no copy stands for keep their places; otherwise the copies' elements take the first places.
template <class Child>
void PutInOrder(mr::objsrv::IElement* owner, const std::vector<VSmartPtr<Child>>& copies) {
  auto positionOf = [](mr::objsrv::IElement* e) {
    QVariant at;
    mr::com::ThrowIfFailed(e->GetProperty(mr::objsrv::Prop::ElementKey, &at));
    return at.isNull() ? -1 : at.toInt();
  };
  std::vector<mr::objsrv::IElement*> elements;
  for (const auto& copy : copies)
    if (mr::objsrv::IElement* e = copy->GetElement().Get()) elements.push_back(e);
  bool inOrder = true;
  for (std::size_t i = 1; i < elements.size() && inOrder; ++i)
    inOrder = positionOf(elements[i - 1]) < positionOf(elements[i]);
  if (inOrder) return;
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  mr::com::ThrowIfFailed(owner->GetOwnerModel(&service));
  if (!service) return;
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (positionOf(elements[i]) != int(i)) mr::com::ThrowIfFailed(service->MoveChildTo(elements[i], int(i)));
}

// Puts the elements of the copies in the copies' order among the children of `kind` (for
// children that hold no position of their own, such as the fields of a record value), each
// copy's element once. Children already in their places are not moved; children no copy
// stands for end up behind the copies'.
template <class Child>
void PutInOrderAmong(mr::objsrv::IElement* owner, int kind, const std::vector<VSmartPtr<Child>>& copies) {
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> now = ChildrenOf(owner, kind);
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  std::size_t place = 0;
  for (const auto& copy : copies) {
    mr::objsrv::IElement* e = copy->GetElement().Get();
    if (!e) continue;
    std::size_t k = place;
    while (k < now.size() && !ModelObjectEqual(now[k].Get(), e)) ++k;
    if (k == now.size()) continue;  // not a child of the kind below the owner
    if (k != place) {
      if (!service) mr::com::ThrowIfFailed(owner->GetOwnerModel(&service));
      if (!service) return;
      mr::com::ThrowIfFailed(service->MoveChildTo(e, int(place)));
      auto moved = now[k];
      now.erase(now.begin() + std::ptrdiff_t(k));
      now.insert(now.begin() + std::ptrdiff_t(place), moved);
    }
    ++place;
  }
}

}  // namespace child_store

// The elements that the fields of owned children of one owner took out, in the order they were
// taken out (see RemembersRemovedIn).
using VRemovedElements = std::vector<mr::com::ComPtr<mr::objsrv::IElement>>;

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
  // For children whose kind follows the owner's (a nested structure's elements): set before Load.
  void SetChildKind(int childKind) { kind_ = childKind; }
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
  // Moves the child by step places in the field's order; false when it would leave the field
  // (default: the field keeps no order of its own).
  virtual bool MoveChild(const VDialogData* child, int step) { return false; }

  // Gives a new child (or a copy) the first name made from `base` that TakenNames does not hold;
  // the name, or empty when every name is taken (the child keeps its name then).
  QString NameNew(const VDialogData* owner, VDialogData* child, const QString& base) const;
  // Names the child so, then adds it: the name, or empty when no name is free or the child is not
  // added.
  QString AddNamed(const VDialogData* owner, const VSmartPtr<VDialogData>& child, const QString& base);

 private:
  int listId_;
  int kind_;
  QString baseName_;
};

template <class Child, class Owner>
class VChildListField : public VChildList {
 public:
  using List = std::vector<VSmartPtr<Child>>;
  // Reads one model child into a child data of the owner (null: the child cannot be read).
  using Reader = std::function<VSmartPtr<Child>(Owner*, mr::objsrv::IElement*, bool editable)>;
  using VChildList::VChildList;

  const List& Get() const { return Items(); }
  bool empty() const { return Items().empty(); }
  void Clear() {
    Items().clear();
    unread_.clear();
    Removed().clear();
  }

  // The model lists these children newest first: the list shows them in the opposite order.
  VChildListField& ListReversed(bool on = true) { return TakeOption(*this, reversed_, on); }
  // The children keep an order of their own (the elements of a record): the list's order is the
  // model's, and Store puts the model's children in the list's order.
  VChildListField& KeepsOrder(bool on = true) { return TakeOption(*this, ordered_, on); }
  // The list is kept in this order (stable: children the order ties keep their places), after
  // Load and each Add (the ports of an ECU composition, by name).
  VChildListField& SortedBy(std::function<bool(const Child&, const Child&)> less) {
    less_ = std::move(less);
    Sort();
    return *this;
  }
  // Children the list no longer holds are deleted without a delete message: the model's own
  // events are all that the views hear of them.
  VChildListField& DeletesQuietly(bool on = true) { return TakeOption(*this, quiet_, on); }
  // What a new child is given beside its name (the default data type of data elements).
  VChildListField& SetOnNew(std::function<void(Owner*, Child*)> onNew) {
    return TakeOption(*this, onNew_, std::move(onNew));
  }
  // The names a new child must not take, when the children share their name space with others.
  VChildListField& SetTakenNames(std::function<QStringList(const Owner*)> taken) {
    return TakeOption(*this, taken_, std::move(taken));
  }
  // How a model child is read, where the child data is not made as Child(owner, item, editable)
  // and loaded with Load(false) (children of several classes).
  VChildListField& SetReader(Reader read) { return TakeOption(*this, read_, std::move(read)); }
  // The sub-kind a child's new element is created with (the category of a structure's element).
  VChildListField& SetSubKindOnCreate(std::function<int(const Child*)> subKind) {
    return TakeOption(*this, subKind_, std::move(subKind));
  }
  // A child whose element has another form than the child now takes (`otherForm`: a sub-kind
  // the model cannot change in place) is made again at Store: its element goes, `forget` lets
  // the child drop what it stored below it, and the child is created anew with its sub-kind.
  VChildListField& RemakesOtherForms(std::function<bool(Child*, mr::objsrv::IElement*)> otherForm,
                                     std::function<void(Child*)> forget = nullptr) {
    otherForm_ = std::move(otherForm);
    forgetForm_ = std::move(forget);
    return *this;
  }
  // The children have no names of their own (the scales of a compu method): Add takes every
  // child.
  VChildListField& Unnamed(bool on = true) { return TakeOption(*this, unnamed_, on); }
  // The children's elements have no names, descriptions or positions of their own (the fields of
  // a record value): Add takes every child, Store writes each through `write` alone and makes new
  // elements without a name, and with KeepsOrder puts them in the list's order by their places
  // among the children of their kind.
  VChildListField& Nameless(bool on = true) { return TakeOption(*this, nameless_, on); }
  // Children that store themselves (each writes and, when new, creates its own element): the field
  // remembers the elements of the children Remove takes out, for DeleteRemembered, and Add takes a
  // child of any name once (the sheet's own checks refuse equal names). The owner stores the
  // children itself, in the list's order; Store and its two steps are not for such a list.
  VChildListField& RemembersRemoved(bool on = true) { return TakeOption(*this, remembers_, on); }
  // With RemembersRemoved: what a child that Remove takes out takes along (the events that start a
  // runnable) or changes in the others (the needs that name a service need), called once the child
  // has left the list. The elements it answers are remembered before the child's own (for a child
  // with an element), so DeleteRemembered deletes them first, in that order.
  using OnRemove = std::function<std::vector<mr::com::ComPtr<mr::objsrv::IElement>>(Child*)>;
  VChildListField& SetOnRemove(OnRemove onRemove) { return TakeOption(*this, onRemove_, std::move(onRemove)); }
  // The children are of several model kinds (a component type's service needs): Load reads the
  // children of each kind in turn, in this order.
  VChildListField& ReadsKinds(std::vector<int> kinds) { return TakeOption(*this, kinds_, std::move(kinds)); }
  // RemembersRemoved, into a list the owner keeps and that several fields share (a runnable's
  // triggers and its access points go in the one order the user took them out). Load clears it.
  // The field holds the address: an owner that is copied points its copy's fields at the copy's
  // own list.
  VChildListField& RemembersRemovedIn(VRemovedElements* shared) {
    remembers_ = true;
    shared_ = shared;
    return *this;
  }
  // Where the children do not hang below the element (the events that start a runnable are the
  // behaviour's, found by their reference to it): Load reads the elements the source gives, in
  // its order, in place of the children of the field's kinds.
  using Source = std::function<std::vector<mr::com::ComPtr<mr::objsrv::IElement>>(Owner*, mr::objsrv::IElement*)>;
  VChildListField& ReadsFrom(Source source) { return TakeOption(*this, source_, std::move(source)); }
  // The children are held in a list the owner keeps and answers to others as its own (the
  // elements of an array or record value, which the reference checks walk): the field reads into
  // it, and what is put into it is the field's. The field holds the address: an owner that is
  // copied points its copy's field at the copy's own list.
  VChildListField& HoldsIn(List* list) { return TakeOption(*this, held_, list); }
  // Deletes the elements of the children Remove took out since Load, in that order, without a
  // delete message, and forgets them (one deleted already is left). A child put back (Add) before is no longer deleted.
  void DeleteRemembered() {
    // One that went already, as a use of another element deleted before, is left.
    for (const auto& e : Removed())
      if (e)
        if (const HRESULT hr = e->Delete(); hr != MR_E_NOT_FOUND) mr::com::ThrowIfFailed(hr);
    Removed().clear();
  }
  // Makes each child a working copy of its own (its Clone), in the same order: edits of these
  // children then leave the list this one was copied from as it was. A data whose children are
  // edited in place calls it when it is cloned and assigned, so that its sheet's Cancel puts the
  // children back too. A child without a copy of its own class stays shared.
  void CloneChildren() {
    for (auto& c : Items())
      if (VSmartPtr<VDialogData> copy = c->Clone())
        if (auto* child = dynamic_cast<Child*>(copy.Get())) c = VSmartPtr<Child>(child);
  }
  // The keys of the model children the last load could not read.
  const QSet<QString>& Unread() const { return unread_; }
  // Model children the store leaves in place beside the unread ones (those another field over
  // the same element could not read), until the next load.
  void KeepAlso(const QSet<QString>& keys) { unread_ += keys; }

  // Reads the children of the element, each into a child data of the owner. A child that cannot
  // be read is left out of the list and stays in the model as it is; false when there was one.
  bool Load(Owner* owner, mr::objsrv::IElement* element, bool editable) {
    Clear();
    std::vector<mr::com::ComPtr<mr::objsrv::IElement>> elements;
    if (source_)
      elements = source_(owner, element);
    else
      for (int k : kinds_.empty() ? std::vector<int>{ChildKind()} : kinds_) {
        auto ofKind = child_store::ChildrenOf(element, k);
        elements.insert(elements.end(), ofKind.begin(), ofKind.end());
      }
    if (reversed_) std::reverse(elements.begin(), elements.end());
    for (const auto& e : elements) {
      if (VSmartPtr<Child> child = Read(owner, e.Get(), editable))
        Items().push_back(child);
      else
        unread_.insert(child_store::KeyOf(e.Get()));
    }
    Sort();
    return unread_.isEmpty();
  }
  // Brings the element's children in line with the list (see child_store::Reconcile), and in
  // the list's order where the children keep one.
  void Store(mr::objsrv::IElement* element, const std::function<void(Child*, mr::objsrv::IElement*)>& write,
             const std::function<bool(Child*)>& mayCreate = nullptr, VDeleteNotifyMessage* collect = nullptr) const {
    StoreBy(element, write, RulesOf(mayCreate, collect));
  }
  // The same in two steps, for children that other children of the owner refer to (the
  // application errors an operation names): StoreKept writes the children the list holds and
  // creates the new ones, deleting none; DeleteRemoved, once the referrers have let go, deletes
  // the model children the list no longer holds, in the model's order.
  void StoreKept(mr::objsrv::IElement* element, const std::function<void(Child*, mr::objsrv::IElement*)>& write,
                 const std::function<bool(Child*)>& mayCreate = nullptr) const {
    child_store::ReconcileRules<Child> rules = RulesOf(mayCreate, nullptr);
    rules.deletes = false;
    StoreBy(element, write, rules);
  }
  void DeleteRemoved(mr::objsrv::IElement* element, VDeleteNotifyMessage* collect = nullptr) const {
    for (const auto& m : child_store::ChildrenOf(element, ChildKind())) {
      if (unread_.contains(child_store::KeyOf(m.Get()))) continue;
      const bool held = std::any_of(Items().begin(), Items().end(), [&m](const VSmartPtr<Child>& c) {
        return c->HasElement() && ModelObjectEqual(c->GetElement().Get(), m.Get());
      });
      if (held) continue;
      if (quiet_)
        mr::com::ThrowIfFailed(m->Delete());
      else
        child_store::DeleteWithMessage(m.Get(), collect);
    }
  }

  // One model child read as Load reads it, outside the list (null: it cannot be read): a child
  // the page wrote into the model itself, to be Added.
  VSmartPtr<Child> ReadChild(Owner* owner, mr::objsrv::IElement* e, bool editable) const { return Read(owner, e, editable); }

  // Where the child stands in the list (-1: not in it).
  int IndexOf(const VDialogData* child) const {
    for (std::size_t i = 0; i < Items().size(); ++i)
      if (Items()[i].Get() == child) return int(i);
    return -1;
  }
  // Moves the child at `index` by `by` places; false when either place is outside the list.
  bool MoveChild(const VDialogData* child, int step) override { return Move(IndexOf(child), step); }
  bool Move(int index, int by) {
    const int to = index + by;
    if (index < 0 || to < 0 || index >= int(Items().size()) || to >= int(Items().size())) return false;
    std::swap(Items()[std::size_t(index)], Items()[std::size_t(to)]);
    return true;
  }
  // Puts the children in the order of `origins` (the list's places, each once); false, and no
  // change, when it is no such order.
  bool Reorder(const QList<int>& origins) {
    if (origins.size() != int(Items().size())) return false;
    List reordered;
    std::vector<bool> used(Items().size(), false);
    for (int origin : origins) {
      if (origin < 0 || origin >= int(Items().size()) || used[std::size_t(origin)]) return false;
      used[std::size_t(origin)] = true;
      reordered.push_back(Items()[std::size_t(origin)]);
    }
    Items() = std::move(reordered);
    return true;
  }

  VDialogDataList Children() const override {
    VDialogDataList list;
    for (const auto& c : Items()) list.emplace_back(c.Get());
    return list;
  }
  QStringList TakenNames(const VDialogData* owner) const override {
    if (taken_)
      if (const auto* o = dynamic_cast<const Owner*>(owner)) return taken_(o);
    QStringList names;
    for (const auto& c : Items()) names << c->GetName();
    return names;
  }
  VSmartPtr<VDialogData> MakeNew(VDialogData* owner) const override {
    if constexpr (std::is_constructible_v<Child, Owner*, const VSmartPtr<VDataItem>&, bool>) {
      auto* o = dynamic_cast<Owner*>(owner);
      if (!o) return nullptr;
      VSmartPtr<Child> child(new Child(o, nullptr, !o->IsReadOnly()));
      child->Load(false);
      if (onNew_) onNew_(o, child.Get());
      return VSmartPtr<VDialogData>(child.Get());
    } else {
      return nullptr;  // the owner makes its new children itself
    }
  }
  bool Add(const VSmartPtr<VDialogData>& child) override {
    auto* c = dynamic_cast<Child*>(child.Get());
    if (!c) return false;
    for (const auto& existing : Items())
      if (existing.Get() == c ||
          (!unnamed_ && !nameless_ && !remembers_ && QString::compare(existing->GetName(), c->GetName(), Qt::CaseSensitive) == 0))
        return false;
    if (remembers_ && c->HasElement())
      std::erase_if(Removed(), [c](const mr::com::ComPtr<mr::objsrv::IElement>& e) {
        return ModelObjectEqual(e.Get(), c->GetElement().Get());
      });
    Items().push_back(VSmartPtr<Child>(c));
    Sort();
    return true;
  }
  void Remove(const VDialogData* child) override {
    for (auto it = Items().begin(); it != Items().end(); ++it)
      if (it->Get() == child) {
        const VSmartPtr<Child> taken = *it;  // held until the hook is done with it
        Items().erase(it);
        if (!remembers_) return;
        std::vector<mr::com::ComPtr<mr::objsrv::IElement>> along;
        if (onRemove_) along = onRemove_(taken.Get());
        if (!taken->HasElement()) return;
        Removed().insert(Removed().end(), along.begin(), along.end());
        Removed().push_back(taken->GetElement());
        return;
      }
  }

 private:
  // How the store brings the element's children in line with the list, as the field is set up.
  child_store::ReconcileRules<Child> RulesOf(const std::function<bool(Child*)>& mayCreate,
                                             VDeleteNotifyMessage* collect) const {
    child_store::ReconcileRules<Child> rules{mayCreate, collect, subKind_, &unread_};
    rules.quiet = quiet_;
    rules.nameless = nameless_;
    rules.otherForm = otherForm_;
    rules.forget = forgetForm_;
    return rules;
  }
  void StoreBy(mr::objsrv::IElement* element, const std::function<void(Child*, mr::objsrv::IElement*)>& write,
               const child_store::ReconcileRules<Child>& rules) const {
    child_store::Reconcile<Child>(element, ChildKind(), Items(), write, rules);
    if (ordered_) PutInOrder(element);
  }
  VRemovedElements& Removed() { return shared_ ? *shared_ : removed_; }
  List& Items() { return held_ ? *held_ : own_; }
  const List& Items() const { return held_ ? *held_ : own_; }

  void PutInOrder(mr::objsrv::IElement* element) const {
    if (nameless_)
      child_store::PutInOrderAmong<Child>(element, ChildKind(), Items());
    else
      child_store::PutInOrder<Child>(element, Items());
  }
  VSmartPtr<Child> Read(Owner* owner, mr::objsrv::IElement* e, bool editable) const {
    if (read_) return read_(owner, e, editable);
    if constexpr (std::is_constructible_v<Child, Owner*, const VSmartPtr<VDataItem>&, bool>) {
      VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e);
      if (!item) return nullptr;
      VSmartPtr<Child> child(new Child(owner, item, editable));
      if (child->Load(false)) return child;
    }
    return nullptr;
  }

  void Sort() {
    if (less_)
      std::stable_sort(Items().begin(), Items().end(),
                       [this](const VSmartPtr<Child>& a, const VSmartPtr<Child>& b) { return less_(*a, *b); });
  }

  // The children (in the owner's list with HoldsIn).
  List own_;
  List* held_ = nullptr;
  // The keys of the model children the load could not read.
  QSet<QString> unread_;
  bool reversed_ = false;
  bool ordered_ = false;
  bool unnamed_ = false;
  bool nameless_ = false;
  std::function<void(Owner*, Child*)> onNew_;
  std::function<QStringList(const Owner*)> taken_;
  Reader read_;
  std::function<int(const Child*)> subKind_;
  std::function<bool(Child*, mr::objsrv::IElement*)> otherForm_;
  std::function<void(Child*)> forgetForm_;
  std::function<bool(const Child&, const Child&)> less_;
  bool quiet_ = false;
  bool remembers_ = false;
  // The elements of the children taken out, with RemembersRemoved (in the owner's list with
  // RemembersRemovedIn).
  VRemovedElements removed_;
  VRemovedElements* shared_ = nullptr;
  Source source_;
  OnRemove onRemove_;
  std::vector<int> kinds_;
};

// How a list page finds the field of owned children in its data: ChildListOf(&Owner::member).
using VChildListAccess = std::function<VChildList*(VDialogData*)>;
template <class Owner, class Field>
VChildListAccess ChildListOf(Field Owner::*member) {
  return DataMemberOf<VChildList>(member);
}
