// The day's main tasks without a mouse, on the demo in the program's window, through real key
// events: the library's menu opened by Shift+F10 on the current row (wherever the mouse is), a
// new component type named as typed into the sheet that opens with the keys in its Name, its
// row reached by the arrows and its menu's check run, and the save by Ctrl+S. After each key the
// test says where the focus is.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include "core/object/data_manager.h"
#include "demo_window_fixture.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/resizing_windows.h"
#include "tests/schema_check.h"

namespace keyboard_walk_test {

constexpr int kComponentTypes = 100;

QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()) : QString();
}

class KeyboardWalkTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    window_->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override {
    SetPopupMenuRunner({});
    SetModalDialogRunner({});
  }
  // The key to the widget with the focus, as the keyboard sends it.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no focus for the key";
    QTest::keyClick(focus, key, mods);
    QApplication::processEvents();
  }
  // Shift+F10 on the focus, the menu's entry chosen as its mnemonic would; the entries offered.
  QStringList MenuEntry(const QString& entry) {
    QStringList offered;
    SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      for (QAction* a : menu->actions()) {
        const QString text = a->text().section(u'\t', 0, 0).remove(u'&');
        offered << text;
        if (text == entry && a->isEnabled()) return a;
      }
      return nullptr;
    });
    Key(Qt::Key_F10, Qt::ShiftModifier);
    SetPopupMenuRunner({});
    return offered;
  }
};

TEST_F(KeyboardWalkTest, ANewComponentTypeIsMadeCheckedAndSavedFromTheKeyboard) {
  QTreeView* tree = window_->LibraryView();
  tree->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), tree) << FocusName().toStdString();
  // The mouse away from the rows: the menu is the current row's all the same.
  QCursor::setPos(window_->mapToGlobal(QPoint(window_->width() - 5, window_->height() - 5)));
  Key(Qt::Key_Home);
  EXPECT_EQ(tree->currentIndex().data().toString(), u"Component Types"_qs);

  // The category's menu: New Application Component Type..., whose sheet has the keys in its Name.
  QString focusInSheet, typed;
  int sheets = 0;
  SetModalDialogRunner([&](QDialog* d) {
    ++sheets;
    d->show();
    QApplication::processEvents();
    focusInSheet = FocusName();
    QWidget* name = d->focusWidget();
    if (!name) return int(QDialog::Rejected);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, u"SeatControl"_qs);
    if (auto* edit = qobject_cast<QLineEdit*>(name)) typed = edit->text();
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    return d->result() == QDialog::Accepted || d->result() == kModalOk ? kModalOk : d->result();
  });
  const QStringList offered = MenuEntry(u"New Application Component Type..."_qs);
  SetModalDialogRunner({});
  ASSERT_EQ(sheets, 1) << offered.join(u'|').toStdString() << "\n" << runner_.Firsts().toStdString();
  EXPECT_TRUE(focusInSheet.startsWith(u"16214/") || focusInSheet.contains(u"LineEdit"_qs)) << focusInSheet.toStdString();
  EXPECT_EQ(typed, u"SeatControl"_qs);
  QApplication::processEvents();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  mr::com::ComPtr<mr::objsrv::IElement> made = LibraryElement(window_, kComponentTypes, u"SeatControl"_qs);
  ASSERT_TRUE(made) << "the new type is listed";

  // The window manager gives the main window its activation back when the sheet closes (the
  // offscreen platform does not): the focus is where the window had it.
  window_->activateWindow();
  QApplication::processEvents();
  const QString afterSheet = FocusName();
  EXPECT_FALSE(afterSheet.isEmpty());
  // Its row by the arrows, and its menu's check of it alone.
  tree->setFocus();
  QApplication::processEvents();
  const QModelIndex row = LibraryRow(window_, kComponentTypes, u"SeatControl"_qs);
  ASSERT_TRUE(row.isValid());
  for (int i = 0; i < 40 && tree->currentIndex() != row; ++i) Key(Qt::Key_Down);
  ASSERT_EQ(tree->currentIndex(), row);
  EXPECT_EQ(QApplication::focusWidget(), tree) << FocusName().toStdString();
  const QStringList checks = MenuEntry(u"Check Selection without Used Elements"_qs);
  EXPECT_TRUE(checks.contains(u"Check Selection without Used Elements"_qs)) << checks.join(u'|').toStdString();
  EXPECT_EQ(QApplication::focusWidget(), tree) << FocusName().toStdString();

  // Ctrl+S saves: the written files are valid, and the type is in them.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    Key(Qt::Key_S, Qt::ControlModifier);
    return !app_.Workspace().IsModified();
  }));
  QByteArray files;
  for (const QString& f : QDir(QFileInfo(demo_.Mcf()).absolutePath()).entryList({"*.arxml"}, QDir::Files)) files += demo_.Read(f);
  EXPECT_TRUE(files.contains("<SHORT-NAME>SeatControl</SHORT-NAME>"));
}

}  // namespace keyboard_walk_test
