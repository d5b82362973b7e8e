#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include "platform/gui/popup_menu.h"
#include "platform/gui/toolbars.h"
#include "tests/platform/gui/gui_test_app.h"
#include "ui/buttons.h"
#include "ui/editor_views.h"

namespace {

// The dialog data of a test element: read-only or not, some controls hidden.
class FormData : public VIFormDialogData {
 public:
  bool readOnly = false;
  QSet<int> hidden;
  bool IsReadOnly() override { return readOnly; }
  bool IsControlVisible(int id) override { return !hidden.contains(id); }
};

class Form : public VMerovanDataView {
 public:
  Form() {
    auto add = [this](QWidget *w, int id) {
      w->setParent(this);
      w->setObjectName(QString::number(id));
    };
    add(new QLineEdit, 100);
    add(new QTextEdit, 101);
    add(new QListWidget, 102);
    add(new QPushButton, 103);
    add(new QComboBox, 104);
    add(new QTableWidget(2, 2), 105);
    add(new QLabel, 106);
    setWindowTitle("Port");
  }
  int loads = 0;
  void LoadContents(int) override { ++loads; }
  void NotifySheet(int, int) override {}
  template <class T>
  T *Control(int id) {
    return findChild<T *>(QString::number(id));
  }
};

class DataViewTest : public ::testing::Test {
 protected:
  void SetUp() override { form_.SetDialogData(data_); }
  const bool app_ = (EnsureGuiTestApp(), true);
  VSmartPtr<FormData> data_{new FormData};
  Form form_;
};

TEST_F(DataViewTest, ReadOnlyElementLocksEveryControlKindAndWritableFreesThem) {
  for (bool readOnly : {true, false, true}) {
    SCOPED_TRACE(readOnly);
    data_->readOnly = readOnly;
    form_.Reinitialize();
    EXPECT_EQ(form_.Control<QLineEdit>(100)->isReadOnly(), readOnly);
    EXPECT_EQ(form_.Control<QTextEdit>(101)->isReadOnly(), readOnly);
    const QPalette::ColorRole shown = readOnly ? QPalette::Button : QPalette::Base;
    EXPECT_EQ(form_.Control<QTextEdit>(101)->palette().base().color(), QApplication::palette().color(shown));
    EXPECT_EQ(form_.Control<QListWidget>(102)->palette().base().color(), QApplication::palette().color(shown));
    EXPECT_EQ(form_.Control<QListWidget>(102)->editTriggers() == QAbstractItemView::NoEditTriggers, readOnly);
    for (int id : {103, 104, 105, 106})
      EXPECT_EQ(form_.findChild<QWidget *>(QString::number(id))->isEnabled(), !readOnly) << id;
    // The suffix is there once, whatever the number of updates.
    EXPECT_EQ(form_.windowTitle(), readOnly ? "Port (read-only)" : "Port");
  }
  EXPECT_EQ(form_.loads, 3);
}

TEST_F(DataViewTest, InvisibleControlsAreHiddenWhateverTheirKind) {
  form_.show();
  data_->hidden = {100, 101, 102, 103, 104, 105, 106};
  form_.Reinitialize();
  for (QWidget *w : form_.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!w->objectName().isEmpty()) { EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString(); }
  data_->hidden.clear();
  form_.Reinitialize();
  EXPECT_TRUE(form_.Control<QLabel>(106)->isVisible());
}

TEST_F(DataViewTest, WithoutDialogDataTheStatesStayAndContentsStillLoad) {
  Form plain;
  plain.Control<QPushButton>(103)->setEnabled(false);
  plain.Reinitialize();
  EXPECT_FALSE(plain.Control<QPushButton>(103)->isEnabled());
  EXPECT_EQ(plain.loads, 1);
  plain.SetModified(true, false);
  EXPECT_TRUE(plain.IsModified());
}

QImage Bitmap(int size, QRgb fill, QRgb corner) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(fill);
  image.setPixel(0, 0, corner);
  return image;
}

TEST(ButtonBitmapTest, ScaleAndTransparentColour) {
  EnsureGuiTestApp();  // pixmaps need the application
  struct Case {
    double scale;
    int whole;
    int expected;
  };
  for (const Case &c : {Case{1.0, 1, 16}, Case{1.5, 1, 16}, Case{2.0, 2, 32}, Case{3.0, 3, 48}}) {
    const QPixmap p =
        MakeButtonPixmap(Bitmap(16, 0xFF336699, 0xFF00FF00), 0x00FF00, {c.scale, c.scale, c.whole, c.whole});
    EXPECT_EQ(p.size(), QSize(c.expected, c.expected)) << c.scale;
    const QImage i = p.toImage();
    EXPECT_EQ(qAlpha(i.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(i.pixel(i.width() - 1, i.height() - 1)), 255);
  }
  // The drop-edit bitmaps use light grey as their transparent colour; green
  // stays.
  const QImage grey = MakeButtonPixmap(Bitmap(16, 0xFF00FF00, 0xFFC0C0C0), 0xC0C0C0, {}).toImage();
  EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(grey.pixel(5, 5)), 255);
  EXPECT_TRUE(MakeButtonPixmap(QImage(), 0x00FF00, {}).isNull());
}

TEST(ButtonTest, BitmapButtonWithoutFocusOptionNeverTakesFocus) {
  EnsureGuiTestApp();
  QWidget parent;
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = QDir(folder.path()).filePath("mr_button_bitmap.png");
  ASSERT_TRUE(Bitmap(16, 0xFF336699, 0xFF00FF00).save(file));
  VBitmapButton *b = VBitmapButton::CreateBitmapButton("Add", kNoCaption, file, &parent, 4711, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->objectName(), "4711");
  EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(b->text().isEmpty());
  EXPECT_FALSE(b->icon().isNull());
  VBitmapButton *captioned = VBitmapButton::CreateBitmapButton("Add", 0, file, &parent, 4712);
  EXPECT_EQ(captioned->text(), "Add");
  EXPECT_NE(captioned->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(VBitmapButton::CreateBitmapButton("Add", 0, "/nonexistent.png", &parent, 4713), nullptr);
  QFile::remove(file);
}

TEST(ButtonTest, MenuButtonIsUpAfterTheMenuAndAnswersItsNotification) {
  EnsureGuiTestApp();
  QWidget editor;
  VMenuButton button(&editor);
  QMenu menu;
  QAction *entry = menu.addAction("Entry");
  QSignalSpy triggered(entry, &QAction::triggered);
  button.SetMenu(&menu);
  bool downWhileOpen = false;
  QPoint openedAt;
  const VPopupMenuRunner saved = SetPopupMenuRunner([&](QMenu *, const QPoint &at) -> QAction * {
    downWhileOpen = button.isDown();
    openedAt = at;
    return entry;
  });
  button.SetNotify([](VMenuButton *) { return 7; });
  editor.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_TRUE(downWhileOpen);
  EXPECT_FALSE(button.isDown());
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_EQ(openedAt, button.mapToGlobal(button.rect().bottomLeft() + QPoint(0, 1)));
  button.SetMenuRight(true);
  EXPECT_EQ(button.ShowMenu(), 7);
  EXPECT_EQ(openedAt, button.mapToGlobal(button.rect().topRight() + QPoint(1, 0)));
  SetPopupMenuRunner(saved);
}

TEST(ButtonTest, DropEditButtonTurnsHotAndBack) {
  EnsureGuiTestApp();
  VMenuDropEdit edit;
  ASSERT_TRUE(edit.SetButtonBitmap(QString::number(kComboArrowBitmap)));
  edit.show();
  ASSERT_NE(edit.ButtonWidget(), nullptr);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(edit.ButtonWidget(), &enter);
  EXPECT_TRUE(edit.IsButtonHot());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(edit.ButtonWidget(), &leave);
  EXPECT_FALSE(edit.IsButtonHot());
  QSignalSpy clicked(&edit, &VMenuDropEdit::buttonClicked);
  QTest::mouseClick(edit.ButtonWidget(), Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
}

TEST(ButtonTest, EnterInAToolbarEditIsReportedAndGoesNoFurther) {
  EnsureGuiTestApp();
  QToolBar bar;
  VEditMenuBtn *edit = VEditMenuBtn::AddToToolbar(&bar, 33100);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->objectName(), "33100");
  QSignalSpy notify(edit, &VEditMenuBtn::notify);
  QSignalSpy returned(edit, &QLineEdit::returnPressed);
  bar.show();
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(notify.count(), 1);
  EXPECT_EQ(notify[0][0].toInt(), kEditButtonEnterNotify);
  EXPECT_EQ(notify[0][1].toInt(), 33100);
  EXPECT_EQ(returned.count(), 0);
  EXPECT_EQ(edit->text(), "abc");
}

TEST(ToolbarTest, ManagerScalesImagesAndFeatureSplitsAndBoldsMenus) {
  EnsureGuiTestApp();
  QMainWindow frame;
  VToolbarManager manager(&frame, 2);
  VCustomToolbar *bar = manager.CreateToolbar("Standard", 200);
  EXPECT_EQ(bar->objectName(), "200");
  EXPECT_EQ(bar->iconSize(), QSize(32, 32));
  EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
  using Split = std::pair<QString, QString>;
  EXPECT_EQ(VMenubarFeature::SplitMenuText("&Open\tCtrl+O"), (Split{"&Open", "Ctrl+O"}));
  EXPECT_EQ(VMenubarFeature::SplitMenuText("Close"), (Split{"Close", ""}));
  EXPECT_EQ(VMenubarFeature::SplitMenuText("A\tB\tC"), (Split{"A", "B\tC"}));
  QFont font("Sans");
  font.setPixelSize(12);
  VMenubarFeature feature(font);
  QMenu menu;
  QAction *plain = menu.addAction("Plain");
  QAction *main = menu.addAction("Main");
  QMenu *sub = menu.addMenu("Sub");
  QAction *inner = sub->addAction("Inner");
  menu.setDefaultAction(main);
  feature.Apply(&menu);
  EXPECT_FALSE(plain->font().bold());
  EXPECT_TRUE(main->font().bold());
  EXPECT_EQ(inner->font().pixelSize(), 12);
  EXPECT_EQ(feature.CreateBoldMenuFont().weight(), QFont::Bold);
}

}  // namespace
