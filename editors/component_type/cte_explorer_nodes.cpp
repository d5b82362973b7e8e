/*
 * Builds the explorer's entries on demand: from a data item to its object, from a component type
 * to the kind object behind it, and from a composition to its component prototypes. The root
 * starts at its own type, while a prototype entry first takes one more step to the type it refers
 * to; after that both use the same lookup. One call makes one level of entries, so the tree grows
 * only as far as it is opened.
 */
#include "editors/component_type/cte_explorer_nodes.h"

#include "core/bo/element_icons.h"
#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// The element icon the nodes show: 6 without an object and in place of the generic icon 21.
constexpr int kComponentIcon = 6;
constexpr int kGenericIcon = 21;

int NodeImage(const VSmartPtr<VDataItem>& item) {
  ComPtr<IElement> e = item ? item->GetObject() : nullptr;
  if (!e) return kComponentIcon;
  VWspReadAccess read;
  const int image = GetElementImageIndex(e.Get());
  // The || binds before the ?:, so both tests lead to icon 6. An index of 21 or -1 gives 6, while
  // 14 is returned as it is.
  return image == kGenericIcon || image < 0 ? kComponentIcon : image;
}

// A result other than null means only that the model handed out a collection. It may still be
// empty, as its count is not looked at here.
ComPtr<ICollection> PrototypesOf(IElement* composition) {
  ComPtr<ICollection> c;
  if (!composition || FAILED(composition->GetChildrenOfKind(os::kind::kComponentPrototype, &c))) return nullptr;
  return c;
}

// The prototypes of the composition as data items ordered by identity key; false without a
// collection or an open model.
bool ListPrototypes(IElement* composition, VDataItemSet& set) {
  ComPtr<ICollection> c = PrototypesOf(composition);
  return c && GetDataManager()->ListComponentPrototypes(c.Get(), set);
}

}  // namespace

// An atomic type passes the first check and fails the last one, so GetChildren takes null as
// "nothing below", not as an error.
ComPtr<IElement> CompositionOfType(IElement* componentType) {
  if (!bo::Answers<os::IComponentType>(componentType)) return nullptr;
  ComPtr<IElement> kindObject;
  if (FAILED(bo::GetComponentKindObject(componentType, &kindObject)) || !kindObject) return nullptr;
  return bo::Answers<os::ICompositionKind>(kindObject.Get()) ? kindObject : nullptr;
}

ComPtr<IElement> TypeOfPrototype(IElement* prototype) {
  if (!bo::Answers<os::IComponentPrototype>(prototype)) return nullptr;
  ComPtr<IElement> type;
  if (FAILED(prototype->GetReference(os::Prop::ComponentType, &type))) return nullptr;
  return type;
}

// ---- the component type ----

VTNCTEComponentType::VTNCTEComponentType(const VSmartPtr<VDataItem>& item) { SetDataItem(item); }

QString VTNCTEComponentType::GetCaption() {
  caption_ = GetDataItem() ? GetDataItem()->GetDisplayName() : QString();
  return caption_;
}

int VTNCTEComponentType::GetImage() { return NodeImage(GetDataItem()); }

int VTNCTEComponentType::GetOverlayImage() {
  return dynamic_cast<VComponentTypeDataItem*>(GetDataItem().Get()) ? 1 : 0;
}

VSmartPtr<VTreeNode> VTNCTEComponentType::Clone() { return CloneOnSameItems<VTNCTEComponentType>(); }

bool VTNCTEComponentType::HasLazyChildren() {
  if (!dynamic_cast<VComponentTypeDataItem*>(GetDataItem().Get())) return true;
  ComPtr<IElement> type = GetDataItem()->GetObject();
  if (!bo::Answers<os::IComponentType>(type.Get())) return true;
  ComPtr<IElement> composition = CompositionOfType(type.Get());
  return composition && PrototypesOf(composition.Get());
}

bool VTNCTEComponentType::GetChildren(VTreeNodeList& children) {
  // Held until the method returns, so the lookups and the listing run under one read access.
  VWspReadAccess read;
  if (!dynamic_cast<VComponentTypeDataItem*>(GetDataItem().Get())) return false;
  ComPtr<IElement> type = GetDataItem()->GetObject();
  if (!bo::Answers<os::IComponentType>(type.Get())) return true;
  ComPtr<IElement> composition = CompositionOfType(type.Get());
  if (!composition) return true;
  // With prototypes A, B and C, of which C has no type, the root gets entries for A and B in the
  // order of the set.
  VDataItemSet set;
  if (!ListPrototypes(composition.Get(), set)) return false;
  // A prototype without a type has nothing to show below the root.
  for (const auto& item : set)
    if (TypeOfPrototype(item->GetObject().Get())) children.push_back(new VTNCTEComponentPrototype(item));
  return true;
}

// ---- a component prototype ----

VTNCTEComponentPrototype::VTNCTEComponentPrototype(const VSmartPtr<VDataItem>& item) { SetDataItem(item); }

// A prototype "left" whose type displays as "Motor" reads "left::Motor". Without a type the name
// stands alone.
QString VTNCTEComponentPrototype::GetCaption() {
  caption_.clear();
  if (!GetDataItem()) return caption_;
  caption_ = GetDataItem()->GetName(true);
  if (ComPtr<IElement> type = TypeOfPrototype(GetDataItem()->GetObject().Get())) {
    // Made only to get the display name. It ends with this block, so no pointer to it may be kept.
    VComponentTypeDataItem typeItem(type.Get());
    caption_ += QStringLiteral("::") + typeItem.GetDisplayName();
  }
  return caption_;
}

int VTNCTEComponentPrototype::GetImage() { return NodeImage(GetDataItem()); }

VSmartPtr<VTreeNode> VTNCTEComponentPrototype::Clone() { return CloneOnSameItems<VTNCTEComponentPrototype>(); }

// A prototype opens on the content of its type, so one with an atomic type or with no type answers
// false.
bool VTNCTEComponentPrototype::HasLazyChildren() {
  if (!dynamic_cast<VComponentPrototypeDataItem*>(GetDataItem().Get())) return false;
  ComPtr<IElement> type = TypeOfPrototype(GetDataItem()->GetObject().Get());
  ComPtr<IElement> composition = type ? CompositionOfType(type.Get()) : nullptr;
  return composition && PrototypesOf(composition.Get());
}

bool VTNCTEComponentPrototype::GetChildren(VTreeNodeList& children) {
  VWspReadAccess read;
  if (!dynamic_cast<VComponentPrototypeDataItem*>(GetDataItem().Get())) return false;
  ComPtr<IElement> type = TypeOfPrototype(GetDataItem()->GetObject().Get());
  // A missing type counts as a failure, but a type without a composition is a valid answer with no
  // children.
  if (!type) return false;
  ComPtr<IElement> composition = CompositionOfType(type.Get());
  if (!composition) return true;
  VDataItemSet set;
  if (!ListPrototypes(composition.Get(), set)) return false;
  // Inside a prototype even those without a type are listed (they open on nothing).
  for (const auto& item : set) {
    auto* node = new VTNCTEComponentPrototype(item);
    // The context item is handed down from the entry being opened, so it reaches the deeper levels
    // as they are opened in turn.
    node->SetContextItem(GetContextItem());
    children.push_back(node);
  }
  return true;
}
