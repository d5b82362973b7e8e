#pragma once
// The tool tips of the buttons beside a reference: the one that selects an existing element, the
// one that creates a new one and the one that opens the referenced element's sheet.
#include <QString>
#include <initializer_list>

#include "dialogs/framework/dialog_strings.h"

// The buttons of one reference group (kNoButton: the group has no such button; no control has
// an id of 0 or below).
struct VReferenceButtons {
  static constexpr int kNoButton = 0;
  int select = kNoButton;
  int create = kNoButton;
  int properties = kNoButton;
};

// "Select Existing", "Create New" or "Properties" for a button of one of the groups; empty for
// any other control.
inline QString ReferenceButtonTip(int controlId, std::initializer_list<VReferenceButtons> groups) {
  if (controlId <= VReferenceButtons::kNoButton) return {};
  for (const VReferenceButtons& g : groups) {
    if (controlId == g.select) return LoadResourceString(dlg_text::kSelectExistingTip);
    if (controlId == g.create) return LoadResourceString(dlg_text::kCreateNewTip);
    if (controlId == g.properties) return LoadResourceString(dlg_text::kPropertiesTip);
  }
  return {};
}
