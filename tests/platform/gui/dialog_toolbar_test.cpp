/*
 * Drives a dialog's toolbar and two kinds of tool tip the way a user and an idle loop would, and
 * checks the widgets' visible state. The toolbar's commands are enabled or disabled by a handler
 * that is asked during idle updates, and only while the bar is shown. The tip tests cover fixed
 * and computed texts, the length limit, and a tip that hands clicks on to the view beneath it.
 */
#include "platform/gui/dialog_toolbar.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui_test_app.h"

namespace {

class DialogToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiTestApp(); }
};

TEST_F(DialogToolbarTest, ButtonsFollowTheHostsUpdateHandlersWhileShown) {
  QDialog host;
  // The bar starts without a parent. CreateInWindow makes the host its parent, so the host on the
  // stack deletes it.
  auto* bar = new VDialogToolbar;
  QImage strip(48, 16, QImage::Format_RGB32);
  strip.fill(Qt::white);
  strip.setPixel(1, 1, qRgb(0, 255, 0));
  ASSERT_TRUE(
      bar->CreateInWindow(&host, 16430, strip,
                          {{24211, "Check Consistency"}, {0, {}}, {24212, "Re-Sync with Library"}, {7096, "Refresh"}}));
  EXPECT_EQ(bar->parentWidget(), &host);
  EXPECT_EQ(bar->objectName(), "59392");
  ASSERT_NE(bar->ActionOf(7096), nullptr);
  EXPECT_EQ(bar->ActionOf(24212)->toolTip(), "Re-Sync with Library");
  bool refreshEnabled = false;
  // Returning false means that nobody handles the id, and the update with true then disables the
  // action, as 24212 shows further down.
  bar->SetUpdateHandler([&](int id, bool& enabled) {
    if (id == 24212) return false;  // no handler
    enabled = id != 7096 || refreshEnabled;
    return true;
  });
  bar->OnIdleUpdateCmdUI(true);  // not shown yet: nothing changes
  EXPECT_TRUE(bar->ActionOf(7096)->isEnabled());
  host.show();
  bar->OnIdleUpdateCmdUI(true);
  EXPECT_FALSE(bar->ActionOf(7096)->isEnabled());
  EXPECT_TRUE(bar->ActionOf(24211)->isEnabled());
  EXPECT_FALSE(bar->ActionOf(24212)->isEnabled());
  refreshEnabled = true;
  bar->hide();
  // The handler would now enable 7096, but a hidden bar is skipped, so the old state stays until
  // the next update while shown.
  bar->OnIdleUpdateCmdUI(true);
  EXPECT_FALSE(bar->ActionOf(7096)->isEnabled());
  bar->show();
  bar->OnIdleUpdateCmdUI(false);
  EXPECT_TRUE(bar->ActionOf(7096)->isEnabled());
  int triggered = 0;
  QObject::connect(bar, &VDialogToolbar::commandTriggered, [&](int id) { triggered = id; });
  bar->ActionOf(24211)->trigger();
  EXPECT_EQ(triggered, 24211);
}

TEST_F(DialogToolbarTest, PureGreenIsTransparent) {
  // RGB32 carries no alpha, so the transparency must come from the function. The other two pixels
  // miss pure green by one step of green and by a little red.
  QImage image(3, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(0, 255, 0));
  image.setPixel(1, 0, qRgb(0, 254, 0));
  image.setPixel(2, 0, qRgb(10, 255, 0));
  const QImage out = MakeGreenTransparent(image);
  EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(out.pixel(1, 0)), 255);
  EXPECT_EQ(qAlpha(out.pixel(2, 0)), 255);
}

TEST_F(DialogToolbarTest, ToolTipsOfChildWindows) {
  QWidget host;
  auto* fixed = new QPushButton("a", &host);
  auto* asked = new QPushButton("b", &host);
  VToolTipCtrl tips;
  tips.AddWindowTool(fixed, "Refresh");
  int calls = 0;
  QString state = "first";
  // The callable is asked again at each TipText call, which is why the changed state shows and the
  // count reaches 2.
  tips.AddWindowTool(asked, [&] {
    ++calls;
    return state;
  });
  EXPECT_EQ(tips.TipText(fixed), "Refresh");
  EXPECT_EQ(tips.TipText(asked), "first");
  state = "second";
  EXPECT_EQ(tips.TipText(asked), "second");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(tips.TipText(&host), QString());
  struct Case {
    int length;
    int expected;
  };
  // The limit is 1023 characters including the dots: 1024 characters become 1020 of the text plus
  // "...", while 1023 pass uncut.
  for (const Case& c : {Case{1023, 1023}, {1024, 1023}, {5000, 1023}}) {
    const QString cut = VToolTipCtrl::FitTipText(QString(c.length, u'x'));
    EXPECT_EQ(cut.size(), c.expected) << c.length;
    EXPECT_EQ(cut.endsWith("..."), c.length >= 1024) << c.length;
  }
}

TEST_F(DialogToolbarTest, CellTipShowsCutTextsAndPassesClicks) {
  QStandardItemModel model;
  model.appendRow(new QStandardItem("short"));
  model.appendRow(new QStandardItem("a rather long caption that cannot fit into the narrow column"));
  QTreeView view;
  view.setModel(&model);
  // The column must be narrow enough to cut the second caption yet still hold "short", since a
  // text that fits gets no tip.
  view.setColumnWidth(0, 90);
  view.resize(200, 150);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  VSECToolTipCtrl tip(&view);
  EXPECT_FALSE(tip.ShowTip(model.index(0, 0)));
  EXPECT_FALSE(tip.isVisible());
  ASSERT_TRUE(tip.ShowTip(model.index(1, 0)));
  EXPECT_TRUE(tip.isVisible());
  EXPECT_EQ(tip.text(), model.index(1, 0).data().toString());
  EXPECT_TRUE(tip.ShowTip(model.index(1, 0)));  // the same cell again changes nothing
  // A click on the tip selects the row underneath.
  QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(5, tip.height() / 2));
  EXPECT_EQ(view.currentIndex().row(), 1);
  EXPECT_FALSE(tip.isVisible());
}

}  // namespace
