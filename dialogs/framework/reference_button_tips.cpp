/*
 * Gives a reference row's button its tool tip by matching the control id against the rows in
 * order.
 */
#include "dialogs/framework/reference_button_tips.h"

#include "util/string_resources.h"

QString ReferenceButtonToolTip(int controlId, std::initializer_list<VReferenceButtonIds> rows) {
  // Buttons a row lacks are 0, so an id of 0 would otherwise match one of them.
  if (controlId == 0) return {};
  for (const VReferenceButtonIds& row : rows) {
    if (controlId == row.select) return LoadResourceString(reference_button_text::kSelectExisting);
    if (controlId == row.create) return LoadResourceString(reference_button_text::kCreateNew);
    if (controlId == row.properties) return LoadResourceString(reference_button_text::kProperties);
  }
  return {};
}
