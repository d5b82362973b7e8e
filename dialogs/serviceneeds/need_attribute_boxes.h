#pragma once
// The boxes of a need's attributes that have a value of their own: a box says whether its value is
// written. A page of a service need and of an NV block descriptor's need show them from the
// attributes and take them back the same way (the values themselves are bound fields).
#include <QSignalBlocker>
#include <memory>
#include <vector>

#include "dialogs/framework/reaction_rows.h"
#include "dialogs/serviceneeds/service_need_data.h"

namespace need_boxes {

using Attributes = std::vector<std::unique_ptr<VNeedAttributeField>>;

// Each box shows whether its attribute is set; showing it is no change of the user's.
template <class Page>
void Show(Page* page, const Attributes& attributes) {
  for (const auto& a : attributes)
    if (QWidget* box = page->Control(a->Spec().checkId); box && a->Spec().valueId) {
      const QSignalBlocker block(box);
      page->Reactions().Show(a->Spec().checkId, a->IsSet());
    }
}

// Each attribute is set as its box says.
template <class Page>
void Take(Page* page, const Attributes& attributes) {
  for (const auto& a : attributes)
    if (page->Control(a->Spec().checkId) && a->Spec().valueId) a->SetSet(page->Reactions().Checked(a->Spec().checkId));
}

// Whether the attribute's label and value take input as its box says (true without a box).
template <class Page>
bool BoxOn(const Page* page, const VNeedAttributeSpec& s) {
  return !page->Control(s.checkId) || !s.valueId || page->Reactions().Checked(s.checkId);
}

}  // namespace need_boxes
