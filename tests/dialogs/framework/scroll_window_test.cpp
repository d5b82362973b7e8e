// The scrolling nested page: tall control tables scroll, short ones do not, and the controls
// stay reachable by their ids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include "dialog_fixture.h"
#include "dialogs/framework/scroll_window.h"

namespace {

class TablePage : public VMerovanDataNestedPropPage {
 public:
  explicit TablePage(std::span<const VControlSpec> controls) : VMerovanDataNestedPropPage(900, "Table", controls) {}
  bool DataToControls(bool) override { return true; }
  bool ControlsToData(bool) override { return true; }
};

constexpr VControlSpec kShort[] = {
    {100, VCtl::Label, "Name:", 0, 0},
    {101, VCtl::Edit, "", 0, 1},
};

// Twenty labelled fields, far taller than the page is made.
std::vector<VControlSpec> TallTable() {
  std::vector<VControlSpec> rows;
  for (int r = 0; r < 20; ++r) {
    rows.push_back({200 + 2 * r, VCtl::Label, "Field:", r, 0});
    rows.push_back({201 + 2 * r, VCtl::Edit, "", r, 1});
  }
  return rows;
}

TEST(ScrollWindow, TallPagesScrollShortOnesDoNot) {
  EnsureDialogTestApp();
  const std::vector<VControlSpec> tall = TallTable();
  struct Case {
    const char* name;
    std::span<const VControlSpec> controls;
    bool scrolls;
  } cases[] = {{"short", kShort, false}, {"tall", tall, true}};
  for (const Case& c : cases) {
    VScrollWindow<TablePage> page(c.controls);
    page.resize(300, 200);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(page.ContentHeight() > page.ViewHeight(), c.scrolls) << c.name;
    QScrollBar* bar = page.ScrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->maximum() > 0, c.scrolls) << c.name;
    // Every control is still found by its id and lies inside the scrolled content.
    for (const VControlSpec& s : c.controls) {
      QWidget* w = page.Control(s.id);
      ASSERT_TRUE(w) << c.name << " " << s.id;
      EXPECT_TRUE(page.ScrollArea()->widget()->isAncestorOf(w)) << c.name << " " << s.id;
      EXPECT_TRUE(w->isVisible()) << c.name << " " << s.id;
    }
    if (!c.scrolls) continue;
    // Rows keep their order and a line is one pixel; scrolling to the bottom shows the last field.
    EXPECT_LT(page.Control(201)->y(), page.Control(239)->y());
    EXPECT_EQ(bar->singleStep(), 1);
    page.ScrollArea()->ensureWidgetVisible(page.Control(239));
    QApplication::processEvents();
    EXPECT_GT(page.ScrollPosition(), 0);
    EXPECT_LE(page.ScrollPosition(), page.ContentHeight() - page.ViewHeight());
    // Taller than needed: nothing to scroll any more.
    page.resize(300, 2000);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
  }
}

}  // namespace
