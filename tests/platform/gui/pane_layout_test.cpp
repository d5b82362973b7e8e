/*
 * Feeds flat token lists to the layout reader and asks it for splitter kind, pane count and view
 * class. A list holds one run of tokens per tab, ended by a tab or list end code and the tab's
 * caption id, and queries name that caption plus a path. The path starts with 0 for the root, and
 * each further digit picks a pane counted from 1. The reader returns the addresses of the view
 * classes it was given, so those live at namespace scope and are compared by pointer.
 */
#include "platform/gui/pane_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "gui_test_app.h"

namespace {

VViewClass MakeClass(const char* name) { return {QString::fromLatin1(name), [](QWidget* p) { return new QWidget(p); }}; }

const VViewClass kArea1 = MakeClass("Area1"), kArea2 = MakeClass("Area2"), kArea3 = MakeClass("Area3"),
                 kArea4 = MakeClass("Area4"), kIface = MakeClass("Iface"), kGraphic = MakeClass("Graphic"),
                 kExplorer = MakeClass("Explorer"), kNoCtx = MakeClass("NoCtx");
// The empty factory is what makes this class unusable as a window.
const VViewClass kNotAWindow{QStringLiteral("Plain"), {}};

using namespace layout_code;

// The four-area analysis editor: a vertical splitter whose second pane nests two horizontal ones.
VPaneLayoutList AnalysisLayout() {
  // Path "0221" reads: root, second pane (horizontal), its second pane (horizontal), its first
  // pane, which is kArea3. The two kClose codes end the horizontal splitters and kCloseAlt ends
  // the outer vertical one.
  return VPaneLayoutList({kOpenVertical, &kArea1, kOpenHorizontal, &kArea2, kOpenHorizontal, &kArea3, &kArea4, kClose,
                          kClose, kCloseAlt, kEndList, 36279});
}

// Two tabs: interfaces and structure.
VPaneLayoutList ComponentLayout() {
  return VPaneLayoutList({kOpenVertical, &kIface, &kGraphic, kCloseAlt, kEndTab, 6133, kOpenVertical, &kExplorer, &kNoCtx,
                          kCloseAlt, kEndList, 6134});
}

TEST(PaneLayoutList, AnalysisLayoutAnswersEveryPath) {
  const VPaneLayoutList l = AnalysisLayout();
  struct Case {
    const char* path;
    const QString& layout;
    int count;
    const VViewClass* view;
  } cases[] = {
      {"0", kVerticalSplitter, 2, nullptr},      {"01", kNoneSplitter, 0, &kArea1},
      {"02", kHorizontalSplitter, 2, nullptr},   {"021", kNoneSplitter, 0, &kArea2},
      {"022", kHorizontalSplitter, 2, nullptr},  {"0221", kNoneSplitter, 0, &kArea3},
      {"0222", kNoneSplitter, 0, &kArea4},       {"03", kNoneSplitter, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(l.GetPaneLayout(36279, QString::fromLatin1(c.path)), c.layout);
    EXPECT_EQ(l.GetPaneCount(36279, QString::fromLatin1(c.path)), c.count);
    EXPECT_EQ(l.GetPaneViewClass(36279, QString::fromLatin1(c.path)), c.view);
  }
  EXPECT_EQ(l.GetTabCount(), 1);
  EXPECT_EQ(l.GetTabCaptionId(0), 36279);
}

TEST(PaneLayoutList, TabsAndUnknownCaptions) {
  const VPaneLayoutList l = ComponentLayout();
  EXPECT_EQ(l.GetTabCount(), 2);
  EXPECT_EQ(l.GetTabCaptionId(0), 6133);
  EXPECT_EQ(l.GetTabCaptionId(1), 6134);
  // An index outside the tabs, above or below, gives caption 0.
  EXPECT_EQ(l.GetTabCaptionId(5), 0);
  EXPECT_EQ(l.GetTabCaptionId(-1), 0);
  EXPECT_EQ(l.GetPaneViewClass(6134, "01"), &kExplorer);
  EXPECT_EQ(l.GetPaneViewClass(6133, "02"), &kGraphic);
  // An unknown caption answers like an empty pane: no splitter, no panes, no class.
  EXPECT_EQ(l.GetPaneLayout(4711, "0"), kNoneSplitter);
  EXPECT_EQ(l.GetPaneCount(4711, "0"), 0);
  EXPECT_EQ(l.GetPaneViewClass(4711, "0"), nullptr);
}

TEST(PaneLayoutList, SingleViewTab) {
  // Without a splitter the view itself sits at the root path "0".
  const VPaneLayoutList l({&kNoCtx, kEndList, 8706});
  EXPECT_EQ(l.GetPaneLayout(8706, "0"), kNoneSplitter);
  EXPECT_EQ(l.GetPaneViewClass(8706, "0"), &kNoCtx);
  EXPECT_EQ(l.GetPaneCount(8706, "0"), 0);
}

TEST(PaneLayoutList, BrokenListsKeepTheTabsCompletedBefore) {
  // An unbalanced close drops the second tab.
  const VPaneLayoutList unbalanced({&kIface, kEndTab, 6133, &kNoCtx, kClose, kEndList, 6134});
  // The tab before the fault was complete at its end code, so only that one is counted.
  EXPECT_EQ(unbalanced.GetTabCount(), 1);
  EXPECT_EQ(unbalanced.GetPaneViewClass(6134, "0"), nullptr);
  // A class that is no window class stops the reading there.
  const VPaneLayoutList plain({&kIface, kEndTab, 6133, kOpenVertical, &kNoCtx, &kNotAWindow, kClose, kEndList, 6134});
  EXPECT_EQ(plain.GetTabCount(), 1);
  // A duplicate caption adds a second caption entry while the first tab keeps its layout.
  const VPaneLayoutList dup({&kIface, kEndTab, 6133, &kNoCtx, kEndList, 6133});
  EXPECT_EQ(dup.GetTabCount(), 2);
  // Lookup by caption finds the first match, so the second tab's kNoCtx cannot be reached through
  // 6133.
  EXPECT_EQ(dup.GetPaneViewClass(6133, "0"), &kIface);
}

}  // namespace
