#include "platform/gui/resizing_windows.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <stdexcept>

#include "gui_test_app.h"

namespace {

class ResizingWindows : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiTestApp(); }
  void TearDown() override { SetModalDialogRunner({}); }
};

TEST_F(ResizingWindows, ModalStackFollowsNestedRunsAndSurvivesAThrow) {
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  VResizingDialog outer(100, nullptr), inner(101, nullptr);
  QList<QWidget*> seen;
  SetModalDialogRunner([&](QDialog* d) {
    seen << GetTopModalWindow();
    if (d == &outer) {
      EXPECT_EQ(inner.DoModal(), kModalCancel);  // the inner run throws
      seen << GetTopModalWindow();
      return kModalOk;
    }
    throw std::runtime_error("inside the loop");
  });
  EXPECT_EQ(outer.DoModal(), kModalOk);
  EXPECT_EQ(seen, (QList<QWidget*>{&outer, &inner, &outer}));
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

TEST_F(ResizingWindows, AnchorTableKeepsOneEntryPerControl) {
  VResizingDialog d(100, nullptr);
  auto* edit = new QLineEdit(&d);
  edit->setObjectName("10");
  d.SetControlAnchor(10, kAnchorMoveX);
  d.SetControlAnchor(10, kAnchorStretchX | kAnchorStretchY);
  d.SetControlAnchor(11, 0);
  EXPECT_EQ(d.AnchorCount(), 1);
  EXPECT_EQ(d.GetControlAnchor(10), kAnchorStretchX | kAnchorStretchY);
  EXPECT_EQ(d.GetControlAnchor(11), 0);
  EXPECT_EQ(edit->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(edit->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

TEST_F(ResizingWindows, ReadOnlySwitchFollowsTheControlKind) {
  QWidget w;
  auto* edit = new QLineEdit(&w);
  auto* rich = new QPlainTextEdit(&w);
  auto* list = new QListView(&w);
  auto* button = new QPushButton(&w);
  auto* combo = new QComboBox(&w);
  auto* label = new QLabel(&w);
  SetControlReadOnly(edit, true);
  SetControlReadOnly(rich, true);
  SetControlReadOnly(list, true);
  for (QWidget* c : {static_cast<QWidget*>(button), static_cast<QWidget*>(combo), static_cast<QWidget*>(label)})
    SetControlReadOnly(c, true);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(IsEditMarkedReadOnly(edit));
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(161, 161, 146));
  EXPECT_TRUE(rich->isReadOnly());
  EXPECT_TRUE(IsListReadOnly(list));
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_FALSE(label->isEnabled());
  SetControlReadOnly(edit, false);
  SetControlReadOnly(list, false);
  SetControlReadOnly(button, false);
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_FALSE(IsEditMarkedReadOnly(edit));
  EXPECT_FALSE(IsListReadOnly(list));
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(ResizingWindows, PlacementIsRememberedPerTemplateAndAZeroPositionIsNone) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("profile.ini");
  VResizeWindow::SetProfileFactory([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
  {
    VResizingDialog d(0x1a2b, nullptr, true);
    d.SetRememberPosition(true);
    d.resize(420, 300);
    d.move(0, 50);
    d.SavePlacement();
  }
  QSettings s(ini, QSettings::IniFormat);
  EXPECT_EQ(s.value("1a2b/CX").toInt() > 0, true);
  EXPECT_TRUE(s.contains("1a2b/POS_CX"));
  {
    VResizingDialog d(0x1a2b, nullptr, true);
    d.SetRememberPosition(true);
    d.move(30, 40);
    d.RestorePlacement();
    EXPECT_EQ(d.frameGeometry().width(), s.value("1a2b/CX").toInt());
    EXPECT_EQ(d.pos(), QPoint(30, 40));  // a left of 0 counts as no position
  }
  {
    VResizingDialog d(0x1a2b, nullptr, false);  // remember-size off: nothing restored
    d.resize(200, 100);
    d.RestorePlacement();
    EXPECT_EQ(d.width(), 200);
  }
  VResizeWindow::SetProfileFactory({});
}

TEST_F(ResizingWindows, SheetButtonsAndCloseOnlyMode) {
  for (const bool closeOnly : {false, true}) {
    VResizePropSheet sheet("Sheet", nullptr);
    sheet.AddPage(new VResizingPropertyPage(1, "One"));
    sheet.SetCloseOnly(closeOnly);
    QStringList state;
    SetModalDialogRunner([&](QDialog* d) {
      d->show();
      for (int id : {kIdOk, kIdCancel, kIdApplyNow, kIdHelp}) {
        auto* b = d->findChild<QPushButton*>(QString::number(id));
        state << QStringLiteral("%1:%2%3").arg(id).arg(b->isVisible() ? "v" : "h").arg(b->isEnabled() ? "e" : "d");
      }
      state << d->findChild<QPushButton*>("2")->text();
      return kModalCancel;
    });
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    if (closeOnly)
      EXPECT_EQ(state, QStringList({"1:hd", "2:ve", "12321:hd", "9:hd", "Close"}));
    else
      EXPECT_EQ(state, QStringList({"1:ve", "2:ve", "12321:vd", "9:hd", "Cancel"}));
  }
}

TEST_F(ResizingWindows, APageThatRefusesToBeLeftKeepsItsTab) {
  class Sticky : public VResizingPropertyPage {
   public:
    using VResizingPropertyPage::VResizingPropertyPage;
    bool leave = false;
    bool OnKillActive() override { return leave; }
  };
  VResizePropSheet sheet("Sheet", nullptr);
  auto* first = new Sticky(1, "One");
  sheet.AddPage(first);
  sheet.AddPage(new VResizingPropertyPage(2, "Two"));
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    auto* tabs = d->findChild<QTabWidget*>(QString::number(kIdSheetTabs));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    first->leave = true;
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    return kModalCancel;
  });
  sheet.DoModal();
}

}  // namespace
