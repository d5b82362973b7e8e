// The table of a list page with a row of buttons below it: the list covers the buttons' columns
// and the two before them, each button stands in row 1 in its own column from column 2 on, in the
// order given, and only the list stretches.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "dialogs/framework/list_button_row.h"
#include "platform/gui/resizing_windows.h"

namespace {

constexpr int kRowList = 700;

constexpr auto kOneButton = ListWithButtonRow(kRowList, {{701, "Create"}});
constexpr auto kTwoButtons = ListWithButtonRow(kRowList, {{711, "Map ..."}, {712, "Unmap"}});
constexpr auto kThreeButtons = ListWithButtonRow(kRowList, {{721, "Add"}, {722, "Remove"}, {723, "Edit"}});

struct ButtonRowCase {
  const char* name;
  std::span<const VControlSpec> specs;
  int firstButtonId;
};

const ButtonRowCase kRowCases[] = {
    {"one button", kOneButton, 701},
    {"two buttons", kTwoButtons, 711},
    {"three buttons", kThreeButtons, 721},
};

TEST(ListButtonRow, ListSpansTheButtonsAndTheTwoColumnsBeforeThem) {
  for (const ButtonRowCase& c : kRowCases) {
    SCOPED_TRACE(c.name);
    const int buttons = int(c.specs.size()) - 1;
    ASSERT_GE(buttons, 1);
    const VControlSpec& list = c.specs[0];
    EXPECT_EQ(list.id, kRowList);
    EXPECT_EQ(list.kind, VCtl::ReportList);
    EXPECT_STREQ(list.text, "");
    EXPECT_EQ(list.row, 0);
    EXPECT_EQ(list.column, 0);
    EXPECT_EQ(list.columnSpan, buttons + 2);
    EXPECT_EQ(list.rowSpan, 1);
    EXPECT_EQ(list.anchor, kAnchorStretchX | kAnchorStretchY);
  }
}

TEST(ListButtonRow, ButtonsFollowInOrderFromColumnTwoToTheListsLastColumn) {
  for (const ButtonRowCase& c : kRowCases) {
    SCOPED_TRACE(c.name);
    const int buttons = int(c.specs.size()) - 1;
    for (int i = 0; i < buttons; ++i) {
      SCOPED_TRACE(i);
      const VControlSpec& b = c.specs[std::size_t(i) + 1];
      EXPECT_EQ(b.id, c.firstButtonId + i);
      EXPECT_EQ(b.kind, VCtl::Button);
      EXPECT_EQ(b.row, 1);
      EXPECT_EQ(b.column, 2 + i);
      EXPECT_EQ(b.columnSpan, 1);
      EXPECT_EQ(b.anchor, kAnchorMoveX);
      EXPECT_EQ(b.length, 0);
      EXPECT_EQ(b.referenceButtons[0], 0);
    }
    // The last button closes the list's last column: nothing stands beyond it.
    EXPECT_EQ(c.specs.back().column, c.specs[0].columnSpan - 1);
  }
}

TEST(ListButtonRow, ButtonTextsAreKept) {
  EXPECT_EQ(std::string(kOneButton[1].text), "Create");
  EXPECT_EQ(std::string(kTwoButtons[1].text), "Map ...");
  EXPECT_EQ(std::string(kTwoButtons[2].text), "Unmap");
  EXPECT_EQ(std::string(kThreeButtons[3].text), "Edit");
}

}  // namespace
