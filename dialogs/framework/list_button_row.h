#pragma once
// The control table of a page that is one report list with a row of buttons below it, kept to
// the right: the list fills row 0 across the buttons' columns and the two before them, the
// buttons stand in row 1 from column 2 on, and column 1, which holds no control, takes the spare
// width. The list grows both ways, the buttons move with the right edge.
#include <array>
#include <cstddef>

#include "dialogs/framework/property_sheet.h"
#include "platform/gui/resizing_windows.h"

// One button of the row: its control id and its text.
struct VRowButton {
  int id;
  const char* text;
};

template <std::size_t N>
constexpr std::array<VControlSpec, N + 1> ListWithButtonRow(int listId, const VRowButton (&buttons)[N]) {
  constexpr int kFirstButtonColumn = 2;
  std::array<VControlSpec, N + 1> specs{};
  specs[0] = {listId, VCtl::ReportList, "", 0, 0, int(N) + kFirstButtonColumn, kAnchorStretchX | kAnchorStretchY};
  for (std::size_t i = 0; i < N; ++i)
    specs[i + 1] = {buttons[i].id, VCtl::Button, buttons[i].text, 1, kFirstButtonColumn + int(i), 1, kAnchorMoveX};
  return specs;
}
