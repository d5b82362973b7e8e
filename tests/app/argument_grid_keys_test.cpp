// The arguments of an operation edited in their grid with the keys alone, in the program's window
// on the demo: the interface's sheet opened by Alt+Enter on its library row, the operation's sheet
// by the operation list's Edit..., the argument's name cell reached by Right, opened by F2 and
// typed into; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the controls after and before it, the
// typed name kept; F2 on its data type opens the type's chooser. Both sheets closed by OK and the workspace saved: the file holds the new name
// and is valid.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <deque>
#include <functional>

#include "core/object/data_manager.h"
#include "demo_window_fixture.h"
#include "dialogs/interfaces/cs_interface.h"
#include "platform/gui/resizing_windows.h"
#include "tests/schema_check.h"

namespace argument_grid_keys_test {

constexpr int kPortInterfaces = 112;
constexpr int kEditButton = 16044;

QString NameOf(const QWidget* w) {
  return w ? w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()) : u"nothing"_qs;
}

template <class W = QWidget>
W* Shown(QWidget* d, int id) {
  for (W* w : d->findChildren<W*>(QString::number(id)))
    if (w->isVisible()) return w;
  return nullptr;
}

class ArgumentGridKeysTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowActiveDemoWindow();
  }
  void TearDown() override {
    scripts_.clear();
    SetModalDialogRunner({});
  }
  // Every dialog that opens modally takes the next script, shown.
  void ScriptDialogs(std::deque<std::function<void(QDialog*)>> scripts) {
    scripts_ = std::move(scripts);
    SetModalDialogRunner([this](QDialog* d) {
      d->show();
      QApplication::processEvents();
      if (scripts_.empty()) return int(QDialog::Rejected);
      auto script = std::move(scripts_.front());
      scripts_.pop_front();
      script(d);
      return d->result() == QDialog::Accepted || d->result() == kModalOk ? kModalOk : d->result();
    });
  }
  // The focus on the button of the id and Space, as the keyboard presses it.
  static void PressButton(QDialog* d, int id) {
    auto* button = Shown<QAbstractButton>(d, id);
    ASSERT_TRUE(button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    // The window manager gives a sheet its activation back when the one over it closes (the
    // offscreen platform does not).
    d->activateWindow();
    button->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Key(Qt::Key_Space);
  }
  // The first row's cell of the column made the grid's focus cell by Left and Right.
  static void ToColumn(QTreeView* grid, int column) {
    if (grid->currentIndex().row() != 0) Key(Qt::Key_Home);
    while (grid->currentIndex().column() > 0) Key(Qt::Key_Left);
    for (int c = 0; c < column; ++c) Key(Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), column);
  }
  // The grid's first argument's name typed into its cell opened by F2, the editor left by the
  // key given; where the focus went.
  static QString TypeName(QTreeView* grid, const QString& name, Qt::KeyboardModifiers leave) {
    grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grid);
    ToColumn(grid, cs_ctl::kArgumentNameColumn);
    Key(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_TRUE(editor && grid->isAncestorOf(editor)) << "F2 opens no editor: " << NameOf(editor).toStdString();
    if (!editor) return QString();
    EXPECT_TRUE(editor->hasSelectedText()) << "the cell's text is selected, to be typed over";
    QTest::keyClicks(editor, name);
    QApplication::processEvents();
    Key(Qt::Key_Tab, leave);
    return NameOf(QApplication::focusWidget());
  }
  // Where Tab with the modifiers given takes the focus from the grid itself.
  static QString TabFrom(QTreeView* grid, Qt::KeyboardModifiers mods) {
    grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Key(Qt::Key_Tab, mods);
    return NameOf(QApplication::focusWidget());
  }

  std::deque<std::function<void(QDialog*)>> scripts_;
};

TEST_F(ArgumentGridKeysTest, F2OpensAnArgumentsNameAndCtrlTabLeavesTheGridWithWhatWasTyped) {
  QString after, before, leftForward, leftBack, keptForward, keptBack, chooser;
  bool operationSheet = false;
  ScriptDialogs({
      [&](QDialog* d) {  // the interface's sheet: its operation's sheet by the list's Edit...
        QTabWidget* pages = d->findChild<QTabWidget*>();
        for (int p = 0; pages && p < pages->count() && !Shown(d, cs_ctl::kOperationList); ++p) {
          pages->setCurrentIndex(p);
          QApplication::processEvents();
        }
        QWidget* operations = Shown(d, cs_ctl::kOperationList);
        ASSERT_TRUE(operations) << "no operation list";
        operations->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The first operation current and, by Space, selected.
        Key(Qt::Key_Home);
        Key(Qt::Key_Space);
        PressButton(d, kEditButton);
        ASSERT_TRUE(operationSheet);
        PressButton(d, kIdOk);
      },
      [&](QDialog* d) {  // the operation's sheet
        operationSheet = true;
        auto* grid = Shown<QTreeView>(d, cs_ctl::kArgumentGrid);
        ASSERT_TRUE(grid) << "no argument grid";
        ASSERT_GT(grid->model()->rowCount(), 0);
        after = TabFrom(grid, Qt::NoModifier);
        before = TabFrom(grid, Qt::ShiftModifier);
        leftForward = TypeName(grid, u"stepSize"_qs, Qt::ControlModifier);
        keptForward = grid->model()->index(0, cs_ctl::kArgumentNameColumn).data().toString();
        leftBack = TypeName(grid, u"stepCount"_qs, Qt::ControlModifier | Qt::ShiftModifier);
        keptBack = grid->model()->index(0, cs_ctl::kArgumentNameColumn).data().toString();
        // F2 on the data type, chosen in a dialog, opens the dialog.
        grid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ToColumn(grid, cs_ctl::kTypeColumn);
        Key(Qt::Key_F2);
        PressButton(d, kIdOk);
      },
      [&](QDialog* d) { chooser = d->windowTitle(); },  // the data type's chooser, cancelled
  });
  const QModelIndex row = LibraryRow(window_, kPortInterfaces, u"If_Dim"_qs);
  ASSERT_TRUE(row.isValid());
  QTreeView* tree = window_->LibraryView();
  tree->setFocus();
  tree->setCurrentIndex(row);
  QApplication::processEvents();
  Key(Qt::Key_Return, Qt::AltModifier);
  SetModalDialogRunner({});
  window_->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(operationSheet);
  EXPECT_TRUE(scripts_.empty());

  // Ctrl+Tab out of the cell's editor goes where Tab goes from the grid, Ctrl+Shift+Tab where
  // Shift+Tab goes; each keeps the name typed.
  EXPECT_FALSE(after.startsWith(QString::number(cs_ctl::kArgumentGrid) + u'/')) << after.toStdString();
  EXPECT_EQ(leftForward, after);
  EXPECT_EQ(leftBack, before);
  EXPECT_EQ(keptForward, u"stepSize"_qs);
  EXPECT_EQ(keptBack, u"stepCount"_qs);
  EXPECT_FALSE(chooser.isEmpty()) << "F2 on the data type opens no chooser";

  // Both sheets stored: the saved file has the argument under its last name, and is valid.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    tree->setFocus();
    QApplication::processEvents();
    Key(Qt::Key_S, Qt::ControlModifier);
    return !app_.Workspace().IsModified();
  }));
  QByteArray files;
  for (const QString& f : QDir(QFileInfo(demo_.Mcf()).absolutePath()).entryList({"*.arxml"}, QDir::Files))
    files += demo_.Read(f);
  EXPECT_TRUE(files.contains("<SHORT-NAME>stepCount</SHORT-NAME>"));
  EXPECT_FALSE(files.contains("<SHORT-NAME>step</SHORT-NAME>"));
  EXPECT_FALSE(files.contains("<SHORT-NAME>stepSize</SHORT-NAME>"));
}

}  // namespace argument_grid_keys_test
