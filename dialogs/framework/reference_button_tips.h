#pragma once
// The tool tips of the buttons of reference rows ("Select Existing", "Create New",
// "Properties"), from one table of the rows' buttons in place of a case per button in each dialog
// data's tool tips.
#include <initializer_list>

#include <QString>

// The texts of the buttons' tool tips, by string id.
namespace reference_button_text {
inline constexpr int kSelectExisting = 61402;
inline constexpr int kCreateNew = 61403;
inline constexpr int kProperties = 61404;
}  // namespace reference_button_text

// The buttons of one reference row: select ("..."), create new and properties; 0 where the row
// has no such button.
struct VReferenceButtonIds {
  int select = 0;
  int create = 0;
  int properties = 0;
};

// The tool tip of controlId when it is a button of one of the rows; empty for any other control
// (and for 0, which names no button).
QString ReferenceButtonToolTip(int controlId, std::initializer_list<VReferenceButtonIds> rows);
