// The arguments of an operation edited in their grid with the keys alone, in the program's window
// on the demo: the interface's sheet opened by Alt+Enter on its library row, the operation's sheet
// by the operation list's Edit..., the argument's name cell reached by Right, opened by F2 and
// typed into; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the controls after and before it, the
// typed name kept; F2 on its data type opens the type's chooser. Both sheets closed by OK and the
// workspace saved: the file holds the new name and is valid. An edit ended by Enter leaves the
// focus cell where it was and its editor closes without a word from Qt. By the mouse, a click on
// the selected cell and a double click open the cell's editor, on a locked interface neither.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <deque>
#include <map>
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

class ArgumentGridKeysTest : public ActiveDemoWindowTest {
 protected:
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
  // The script of the interface's sheet: its first operation's sheet opened by the operation
  // list's Edit... (the next script), then the sheet closed by the button given.
  std::function<void(QDialog*)> InterfaceSheet(const bool* operationSheet, int close = kIdOk) {
    return [operationSheet, close](QDialog* d) {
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
      ASSERT_TRUE(*operationSheet);
      PressButton(d, close);
    };
  }
  // The interface's sheet opened by Alt+Enter on its library row; the scripts run on the dialogs.
  void OpenInterfaceSheet(const QString& name) {
    const QModelIndex row = LibraryRow(window_, kPortInterfaces, name);
    ASSERT_TRUE(row.isValid()) << name.toStdString();
    QTreeView* tree = window_->LibraryView();
    tree->setFocus();
    tree->setCurrentIndex(row);
    QApplication::processEvents();
    Key(Qt::Key_Return, Qt::AltModifier);
    SetModalDialogRunner({});
    window_->activateWindow();
    QApplication::processEvents();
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
      InterfaceSheet(&operationSheet),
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
  OpenInterfaceSheet(u"If_Dim"_qs);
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
    window_->LibraryView()->setFocus();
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

// What Qt says while a test runs: warnings and worse, in order.
class QtMessages {
 public:
  QtMessages() : previous_((Current() = this, qInstallMessageHandler(&Take))) {}
  ~QtMessages() {
    qInstallMessageHandler(previous_);
    Current() = nullptr;
  }
  QtMessages(const QtMessages&) = delete;
  QtMessages& operator=(const QtMessages&) = delete;
  QStringList said;

 private:
  static QtMessages*& Current() {
    static QtMessages* current = nullptr;
    return current;
  }
  static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    QtMessages* self = Current();
    if (self && type != QtDebugMsg && type != QtInfoMsg) self->said << text;
    if (self && self->previous_) self->previous_(type, context, text);
  }
  QtMessageHandler previous_;
};

TEST_F(ArgumentGridKeysTest, AnEditByKeysKeepsTheFocusCellAndItsEditorClosesQuietly) {
  struct Step {
    int row, column;
    QString text;  // what the cell shows after the edit
    int currentRow = -1, currentColumn = -1;
  };
  std::vector<Step> steps;
  bool operationSheet = false;
  QtMessages messages;
  // The cell of the row and column made the focus cell by the arrow keys, opened by F2 and its
  // editor left by Enter: a name typed over, a combo's entry taken by Up.
  auto editByKeys = [&](QTreeView* grid, int row, int column, const QString& typed) {
    ASSERT_EQ(QApplication::focusWidget(), grid);
    // As many keys as a user needs, and no more.
    for (int k = 0; k < 8 && grid->currentIndex().row() > row; ++k) Key(Qt::Key_Up);
    for (int k = 0; k < 8 && grid->currentIndex().row() < row; ++k) Key(Qt::Key_Down);
    for (int k = 0; k < 8 && grid->currentIndex().column() > column; ++k) Key(Qt::Key_Left);
    for (int k = 0; k < 8 && grid->currentIndex().column() < column; ++k) Key(Qt::Key_Right);
    ASSERT_EQ(grid->currentIndex().row(), row);
    ASSERT_EQ(grid->currentIndex().column(), column);
    Key(Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "F2 opens no editor: " << NameOf(editor).toStdString();
    QString text = typed;
    if (typed.isEmpty()) {
      Key(Qt::Key_Up);
      auto* combo = qobject_cast<QComboBox*>(editor);
      ASSERT_TRUE(combo) << NameOf(editor).toStdString();
      text = combo->currentText();
    } else {
      QTest::keyClicks(editor, typed);
    }
    Key(Qt::Key_Return);
    steps.push_back({row, column, text, grid->currentIndex().row(), grid->currentIndex().column()});
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the focus goes back to the grid";
  };
  ScriptDialogs({
      InterfaceSheet(&operationSheet),
      [&](QDialog* d) {  // the operation SetLevel(level, applied)
        operationSheet = true;
        auto* grid = Shown<QTreeView>(d, cs_ctl::kArgumentGrid);
        ASSERT_TRUE(grid) << "no argument grid";
        ASSERT_EQ(grid->model()->rowCount(), 2);
        grid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        Key(Qt::Key_Home);
        editByKeys(grid, 1, cs_ctl::kArgumentNameColumn, u"result"_qs);
        editByKeys(grid, 1, cs_ctl::kDirectionColumn, QString());
        editByKeys(grid, 0, cs_ctl::kPolicyColumn, QString());
        editByKeys(grid, 0, cs_ctl::kArgumentNameColumn, u"target"_qs);
        for (const Step& s : steps) {
          EXPECT_EQ(grid->model()->index(s.row, s.column).data().toString(), s.text) << s.row << ',' << s.column;
        }
        PressButton(d, kIdOk);
      },
  });
  OpenInterfaceSheet(u"If_Lamp"_qs);
  ASSERT_TRUE(operationSheet);
  EXPECT_TRUE(scripts_.empty());
  ASSERT_EQ(steps.size(), 4u);
  for (const Step& s : steps) {
    EXPECT_EQ(s.currentRow, s.row) << "the focus cell stays in the row edited";
    EXPECT_EQ(s.currentColumn, s.column) << "the focus cell stays in the column edited";
  }
  // The view's complaints about its editors (the offscreen platform's own notes aside).
  for (const QString& m : messages.said)
    if (m.contains(u"editor"_qs, Qt::CaseInsensitive) || m.contains(u"QAbstractItemView"_qs))
      ADD_FAILURE() << "Qt says: " << m.toStdString();

  // Saved by Ctrl+S: only the interfaces' file is written, valid, with what was edited.
  QStringList files = QDir(QFileInfo(demo_.Mcf()).absolutePath()).entryList(QDir::Files);
  std::map<QString, QByteArray> before;
  for (const QString& f : files) before[f] = demo_.Read(f);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    window_->LibraryView()->setFocus();
    QApplication::processEvents();
    Key(Qt::Key_S, Qt::ControlModifier);
    return !app_.Workspace().IsModified();
  }, true));
  for (const QString& f : files) {
    if (f == u"PortInterfaces.arxml"_qs) continue;
    EXPECT_EQ(demo_.Read(f), before[f]) << f.toStdString();
  }
  const QByteArray saved = demo_.Read(u"PortInterfaces.arxml"_qs);
  const int lamp = saved.indexOf("<SHORT-NAME>SetLevel</SHORT-NAME>");
  ASSERT_GE(lamp, 0);
  const QByteArray operation = saved.mid(lamp, saved.indexOf("</CLIENT-SERVER-OPERATION>", lamp) - lamp);
  EXPECT_TRUE(operation.contains("<SHORT-NAME>target</SHORT-NAME>")) << operation.toStdString();
  EXPECT_TRUE(operation.contains("<SHORT-NAME>result</SHORT-NAME>"));
  EXPECT_FALSE(operation.contains("<SHORT-NAME>level</SHORT-NAME>"));
  EXPECT_FALSE(operation.contains("<SHORT-NAME>applied</SHORT-NAME>"));
  EXPECT_TRUE(operation.contains("<DIRECTION>INOUT</DIRECTION>")) << operation.toStdString();
}

// The argument cells edited by the mouse on the operation's sheet, as the sheet shows them: a
// click on the selected cell and a double click open the cell's editor where the interface may
// be edited, and nothing where it is locked.
class ArgumentGridMouseTest : public ArgumentGridKeysTest {
 protected:
  void TearDown() override {
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval_);
    ArgumentGridKeysTest::TearDown();
  }
  struct Opened {
    bool byClickOnSelected = false, byDoubleClick = false;
    bool operationSheet = false;
  };
  static QWidget* CellEditor(QTreeView* grid) {
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
      if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) return w;
    return nullptr;
  }
  static void Click(QTreeView* grid, int row, int column, bool twice) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    if (twice)
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  Opened ClickIntoTheCells(bool locked) {
    Opened opened;
    if (locked) {
      const auto element = LibraryElement(window_, kPortInterfaces, u"If_Lamp"_qs);
      EXPECT_TRUE(element);
      if (element) {
        EXPECT_EQ(element.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
      }
    }
    // A click on the selected cell opens its editor once the time of a double click has passed:
    // no time at all here.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    ScriptDialogs({
        InterfaceSheet(&opened.operationSheet, kIdCancel),
        [&](QDialog* d) {
          opened.operationSheet = true;
          auto* grid = Shown<QTreeView>(d, cs_ctl::kArgumentGrid);
          ASSERT_TRUE(grid) << "no argument grid";
          ASSERT_EQ(grid->model()->rowCount(), 2);
          Click(grid, 0, cs_ctl::kArgumentNameColumn, false);
          EXPECT_FALSE(CellEditor(grid)) << "the first click selects";
          Click(grid, 0, cs_ctl::kArgumentNameColumn, false);
          QApplication::processEvents();
          opened.byClickOnSelected = qobject_cast<QLineEdit*>(CellEditor(grid));
          if (QWidget* e = CellEditor(grid)) QTest::keyClick(e, Qt::Key_Escape);
          QApplication::processEvents();
          Click(grid, 1, cs_ctl::kDirectionColumn, false);
          Click(grid, 1, cs_ctl::kDirectionColumn, true);
          opened.byDoubleClick = qobject_cast<QComboBox*>(CellEditor(grid));
          if (QWidget* e = CellEditor(grid)) QTest::keyClick(e, Qt::Key_Escape);
          QApplication::processEvents();
          PressButton(d, kIdCancel);
        },
    });
    OpenInterfaceSheet(u"If_Lamp"_qs);
    EXPECT_TRUE(opened.operationSheet);
    EXPECT_TRUE(scripts_.empty());
    return opened;
  }
  const int interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

TEST_F(ArgumentGridMouseTest, AClickOnTheSelectedCellOrADoubleClickOpensItsEditor) {
  const Opened opened = ClickIntoTheCells(false);
  EXPECT_TRUE(opened.byClickOnSelected);
  EXPECT_TRUE(opened.byDoubleClick);
  EXPECT_FALSE(app_.Workspace().IsModified());
}

TEST_F(ArgumentGridMouseTest, ALockedInterfacesCellsOpenNoEditor) {
  const Opened opened = ClickIntoTheCells(true);
  EXPECT_FALSE(opened.byClickOnSelected);
  EXPECT_FALSE(opened.byDoubleClick);
}

}  // namespace argument_grid_keys_test
