/*
 * Keeps a flag in step with certain children of an element: Matching finds those whose references
 * agree with the key, Load turns their presence into the flag, and Store creates or deletes
 * children to suit it.
 */
#include "dialogs/framework/child_flag_field.h"

#include "core/bo/model_access.h"
#include "platform/objsrv/model_names.h"

using namespace model_names;

std::vector<VChildFlagField::ElementPtr> VChildFlagField::Matching(IElement* element) const {
  std::vector<ElementPtr> found;
  bool keyed = false;
  for (const KeyRef& k : key_) keyed = keyed || k.matched;
  // Without a matched reference the loop below would accept every child of the kind, and storing a
  // cleared flag would delete them all.
  if (!element || !keyed) return found;
  for (const ElementPtr& child : vmodel::Children(element, kind_)) {
    bool counts = true;
    for (const KeyRef& k : key_) {
      if (!k.matched) continue;
      ElementPtr target;
      // A reference that cannot be read counts as naming nothing, so it agrees with a null key
      // element.
      if (child->GetReference(k.prop, &target) != S_OK) target = nullptr;
      const bool same = (!target && !k.element) || (target && k.element && ModelObjectEqual(target.Get(), k.element.Get()));
      if (!same) {
        counts = false;
        break;
      }
    }
    if (counts) found.push_back(child);
  }
  return found;
}

void VChildFlagField::Load(IElement* element) {
  LoadValue(!Matching(element).empty());
}

bool VChildFlagField::Store(IElement* element) {
  if (!element || KeepsStored()) return false;
  const std::vector<ElementPtr> found = Matching(element);
  bool wrote = false;
  if (value_ && found.empty()) {
    bool keyed = false;
    for (const KeyRef& k : key_) keyed = keyed || k.matched;
    if (!keyed) return false;
    ElementPtr child;
    ThrowIfFailed(element->CreateChild(kind_, QString(), -1, &child));
    if (!child) ThrowIfFailed(E_FAIL);
    for (const KeyRef& k : key_)
      if (k.element) ThrowIfFailed(child->SetReference(k.prop, k.element.Get()));
    wrote = true;
  } else if (!value_) {
    for (const ElementPtr& child : found) ThrowIfFailed(child->Delete());
    wrote = !found.empty();
  }
  // Reached only after the writes, so a throw leaves loaded_ at its earlier value.
  loaded_ = value_;
  return wrote;
}
