/*
 * Drives the resizing dialogs, property sheets and form views through their public calls and
 * checks what they leave in widgets, the settings file and the clipboard. A modal run is played by
 * a runner that a test installs with SetModalDialogRunner: DoModal hands it the dialog, and what
 * it returns becomes the result. The runner, the profile factory and the sink for unkept settings
 * outlive the test that sets them, so the fixture clears the runner and the tests put the other
 * two back. The edit command tests do without the fixture and so call EnsureGuiTestApp themselves.
 */
#include "platform/gui/resizing_windows.h"
#include "platform/gui/unkept_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>
#include <vector>

#include "gui_test_app.h"

namespace {

// Widgets need an application object before the first one is built, hence SetUp. TearDown drops
// the runner because the lambdas installed here capture locals of their test by reference, which
// are gone by the next test.
class ResizingWindows : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiTestApp(); }
  void TearDown() override { SetModalDialogRunner({}); }
};

// Order of events: the outer run records outer, the nested run records inner and throws, and back
// in the outer run the top is outer again. An entry left behind by the throw would show as inner
// in the third place.
TEST_F(ResizingWindows, ModalStackFollowsNestedRunsAndSurvivesAThrow) {
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  VResizingDialog outer(100, nullptr), inner(101, nullptr);
  QList<QWidget*> seen;
  SetModalDialogRunner([&](QDialog* d) {
    seen << GetTopModalWindow();
    // One runner serves both runs and tells them apart by the dialog's address.
    if (d == &outer) {
      // DoModal turns the exception into kModalCancel, so the outer runner goes on and can look at
      // the stack once more.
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

// Three calls leave one entry: the second call for id 10 replaces its flags instead of adding to
// them, and flags of 0 for id 11 make no entry.
TEST_F(ResizingWindows, AnchorTableKeepsOneEntryPerControl) {
  VResizingDialog d(100, nullptr);
  auto* edit = new QLineEdit(&d);
  // The dialog finds a control by its object name, which is the id in decimal; without it the size
  // policy checks below would have no widget to act on.
  edit->setObjectName("10");
  d.SetControlAnchor(10, kAnchorMoveX);
  d.SetControlAnchor(10, kAnchorStretchX | kAnchorStretchY);
  d.SetControlAnchor(11, 0);
  EXPECT_EQ(d.AnchorCount(), 1);
  EXPECT_EQ(d.GetControlAnchor(10), kAnchorStretchX | kAnchorStretchY);
  // An id without an entry answers 0, the same as an anchor of no flags.
  EXPECT_EQ(d.GetControlAnchor(11), 0);
  EXPECT_EQ(edit->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(edit->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

// Text edits become read-only but stay enabled, a list loses its edit triggers, and the button,
// combo box and label are disabled.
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
  // The casts give the braced list one element type; three different pointer types would not
  // deduce.
  for (QWidget* c : {static_cast<QWidget*>(button), static_cast<QWidget*>(combo), static_cast<QWidget*>(label)})
    SetControlReadOnly(c, true);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(IsEditMarkedReadOnly(edit));
  // An enabled edit is not drawn with the disabled colours, so its read-only look is a text colour
  // in its own palette.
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

// A list made read-only edits nothing; made writable again it edits as its owner set it up, and a
// list that was never read-only keeps its own triggers through a switch to writable.
TEST_F(ResizingWindows, AListMadeWritableAgainGetsItsOwnEditTriggersBack) {
  using V = QAbstractItemView;
  // The first row is the awkward one: the owner's own choice equals what read-only sets, so the
  // two states cannot be told apart by the triggers alone.
  const V::EditTriggers owns[] = {V::NoEditTriggers, V::DoubleClicked | V::EditKeyPressed,
                                  V::DoubleClicked | V::SelectedClicked | V::EditKeyPressed,
                                  V::SelectedClicked | V::EditKeyPressed, V::AllEditTriggers};
  for (const V::EditTriggers own : owns) {
    SCOPED_TRACE(int(own));
    QListView list;
    list.setEditTriggers(own);
    // No read-only spell came before, so there is nothing to give back and the triggers must stay
    // as they are.
    SetControlReadOnly(&list, false);
    EXPECT_EQ(list.editTriggers(), own) << "writable from the start";
    SetControlReadOnly(&list, true);
    // The repeat matters: if the second call saved the triggers again, it would save
    // NoEditTriggers over the owner's choice, and the switch back would return a list that edits
    // nothing.
    SetControlReadOnly(&list, true);
    EXPECT_EQ(list.editTriggers(), V::NoEditTriggers);
    SetControlReadOnly(&list, false);
    EXPECT_EQ(list.editTriggers(), own) << "writable again";
    SetControlReadOnly(&list, false);
    EXPECT_EQ(list.editTriggers(), own);
    // The owner's later choice while writable is what the next read-only spell gives back.
    list.setEditTriggers(V::SelectedClicked);
    SetControlReadOnly(&list, true);
    SetControlReadOnly(&list, false);
    EXPECT_EQ(list.editTriggers(), V::SelectedClicked);
  }
}

// The first dialog stores a size and a left of 0, the second reads them back, and the third has
// remember-size off and must ignore the same stored values.
TEST_F(ResizingWindows, PlacementIsRememberedPerTemplateAndAZeroPositionIsNone) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("profile.ini");
  // The path is captured by value, and each call opens the same file afresh. The factory stays
  // installed after the test, so it is reset at the end, when the temporary directory goes away.
  VResizeWindow::SetProfileFactory([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
  {
    VResizingDialog d(0x1a2b, nullptr, true);
    d.SetRememberPosition(true);
    d.resize(420, 300);
    // A left edge of 0 with a top of 50: only the left has to be 0 for the position to count as
    // none.
    d.move(0, 50);
    d.SavePlacement();
  }
  QSettings s(ini, QSettings::IniFormat);
  // The group is the template id in lower-case hex without a prefix, so 0x1a2b gives 1a2b.
  EXPECT_EQ(s.value("1a2b/CX").toInt() > 0, true);
  // The position is written even with a left of 0; it is the reading side that treats it as
  // absent.
  EXPECT_TRUE(s.contains("1a2b/POS_CX"));
  {
    VResizingDialog d(0x1a2b, nullptr, true);
    d.SetRememberPosition(true);
    d.move(30, 40);
    d.RestorePlacement();
    // CX holds the width with the window frame, so it is compared with frameGeometry and not with
    // the 420 given to resize.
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

// A window's size changes its own lines of the user's settings file and no other; where the file
// cannot be written (here it is no settings file), the user learns it once per run and the file
// stays as it was.
TEST_F(ResizingWindows, APlacementKeepsTheFilesOtherLinesAndOneNotWrittenIsSaidOnce) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("profile.ini");
  VResizeWindow::SetProfileFactory([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
  QStringList said;
  // The sink that was there before is kept so that it can be put back at the end; this one
  // captures a local list by reference.
  VUnkeptSettingsSink previous = SetUnkeptSettingsSink([&](const QString& text) { said << text; });
  // The once-per-run memory is shared with other tests, and one that had already used up the
  // message would leave said empty here.
  ForgetSaidUnkeptSettings();
  // ASSERT_TRUE returns from the function it stands in, so a failed open leaves only this lambda,
  // which for the same reason must return nothing.
  const auto put = [&](const QByteArray& bytes) {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  const auto bytes = [&] {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // The comment line, the spaces around the equals sign, the CRLF ends and a byte that is not
  // valid UTF-8 are all things that a plain rewrite of the file could change.
  put("; mine\r\n[1a2b]\r\nCX = 400\r\nNote=caf\xe9\r\n");
  QSize frame;
  {
    VResizingDialog d(0x1a2b, nullptr, true);
    d.resize(420, 300);
    d.SavePlacement();
    frame = d.frameGeometry().size();
  }
  // CX is replaced in place with its spacing kept, while CY had no line and is added at the end of
  // the section. No position keys appear, as SetRememberPosition was not called.
  EXPECT_EQ(bytes(), "; mine\r\n[1a2b]\r\nCX = " + QByteArray::number(frame.width()) + "\r\nNote=caf\xe9\r\nCY=" +
                         QByteArray::number(frame.height()) + "\r\n");
  EXPECT_TRUE(said.isEmpty());
  const QByteArray foreign = "<?xml version=\"1.0\"?>\n<AUTOSAR/>\n";
  put(foreign);
  // Two failed saves must give one message. The widths 300 and 301 differ, so the second save has
  // a new value to write.
  for (int i = 0; i < 2; ++i) {
    VResizingDialog d(0x1a2b, nullptr, true);
    d.resize(300 + i, 200);
    d.SavePlacement();
  }
  EXPECT_EQ(bytes(), foreign);
  // Fatal, because the next check reads said[0].
  ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].startsWith("The size and place of the windows could not be written to the settings file " + ini + ": "))
      << said[0].toStdString();
  SetUnkeptSettingsSink(previous);
  VResizeWindow::SetProfileFactory({});
}

// Each entry reads as id, then v or h for visible or hidden, then e or d for enabled or disabled:
// 12321:vd is the Apply button shown but disabled. In close-only mode just button 2 stays, and its
// text changes from Cancel to Close.
TEST_F(ResizingWindows, SheetButtonsAndCloseOnlyMode) {
  for (const bool closeOnly : {false, true}) {
    VResizePropSheet sheet("Sheet", nullptr);
    sheet.AddPage(new VResizingPropertyPage(1, "One"));
    sheet.SetCloseOnly(closeOnly);
    QStringList state;
    SetModalDialogRunner([&](QDialog* d) {
      // isVisible is true only for a child of a shown window, and here it is the runner that has
      // to show the dialog.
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
    // The sheet asks this before the page loses its tab; false keeps the page in front.
    bool OnKillActive() override { return leave; }
  };
  VResizePropSheet sheet("Sheet", nullptr);
  auto* first = new Sticky(1, "One");
  sheet.AddPage(first);
  sheet.AddPage(new VResizingPropertyPage(2, "Two"));
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    auto* tabs = d->findChild<QTabWidget*>(QString::number(kIdSheetTabs));
    // The tab widget itself would accept the change, so index 0 afterwards means that the sheet
    // has put it back.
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

// The form view's edit commands on each kind of text edit: what is enabled, and what running
// the command leaves in the edit and on the clipboard.
TEST(FormViewEditCommands, ActOnTheSelectionOfTheFocusedTextEdit) {
  EnsureGuiTestApp();
  QLineEdit line;
  QPlainTextEdit plain;
  QTextEdit rich;
  QLabel label(QStringLiteral("Label"));
  // The line edit and the two text edits share no base class with text, selection and read-only
  // calls, so each row wraps its own; the same checks then run on all three.
  struct Edit {
    QWidget* w;
    std::function<void(const QString&, int, int)> set;  // text, selection start and length
    std::function<QString()> text;
    std::function<void(bool)> readOnly;
  };
  // Generic because QPlainTextEdit and QTextEdit have the same cursor calls but no common base for
  // them. Moving with KeepAnchor selects from the first position up to the second: start 1 and
  // length 3 in Speed give pee.
  auto selectIn = [](auto* t, int from, int length) {
    QTextCursor c = t->textCursor();
    c.setPosition(from);
    c.setPosition(from + length, QTextCursor::KeepAnchor);
    t->setTextCursor(c);
  };
  const std::vector<Edit> edits = {
      {&line, [&](const QString& s, int f, int n) { line.setText(s); line.setSelection(f, n); }, [&] { return line.text(); },
       [&](bool r) { line.setReadOnly(r); }},
      {&plain, [&](const QString& s, int f, int n) { plain.setPlainText(s); selectIn(&plain, f, n); },
       [&] { return plain.toPlainText(); }, [&](bool r) { plain.setReadOnly(r); }},
      {&rich, [&](const QString& s, int f, int n) { rich.setPlainText(s); selectIn(&rich, f, n); },
       [&] { return rich.toPlainText(); }, [&](bool r) { rich.setReadOnly(r); }},
  };
  QClipboard* clipboard = QApplication::clipboard();
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.w->metaObject()->className());
    e.readOnly(false);
    // A length of 0 sets the text with nothing selected, so all four commands that need a
    // selection are off.
    e.set(QStringLiteral("Speed"), 0, 0);
    for (int id : {kCmdEditClear, kCmdEditDelete, kCmdEditCopy, kCmdEditCut}) EXPECT_FALSE(EditCommandEnabled(e.w, id)) << id;
    EXPECT_FALSE(RunEditCommand(e.w, kCmdEditCut));

    e.set(QStringLiteral("Speed"), 1, 3);  // "pee"
    for (int id : {kCmdEditClear, kCmdEditDelete, kCmdEditCopy, kCmdEditCut}) EXPECT_TRUE(EditCommandEnabled(e.w, id)) << id;
    ASSERT_TRUE(RunEditCommand(e.w, kCmdEditCopy));
    EXPECT_EQ(clipboard->text(), QStringLiteral("pee"));
    ASSERT_TRUE(RunEditCommand(e.w, kCmdEditDelete));
    EXPECT_EQ(e.text(), QStringLiteral("Sd"));
    EXPECT_TRUE(EditCommandEnabled(e.w, kCmdEditUndo));
    // One undo brings back the whole deleted selection, not a single letter.
    ASSERT_TRUE(RunEditCommand(e.w, kCmdEditUndo));
    EXPECT_EQ(e.text(), QStringLiteral("Speed"));

    // The selected Sp is replaced by the pasted Wh, which makes Wheed.
    e.set(QStringLiteral("Speed"), 0, 2);
    clipboard->setText(QStringLiteral("Wh"));
    ASSERT_TRUE(RunEditCommand(e.w, kCmdEditPaste));
    EXPECT_EQ(e.text(), QStringLiteral("Wheed"));
    clipboard->clear();
    EXPECT_FALSE(EditCommandEnabled(e.w, kCmdEditPaste));

    // A read-only edit still copies, but nothing removes or replaces its text.
    e.set(QStringLiteral("Speed"), 1, 3);
    e.readOnly(true);
    // The clipboard is filled again so that a refused Paste is due to the read-only state and not
    // to an empty clipboard.
    clipboard->setText(QStringLiteral("Wh"));
    EXPECT_TRUE(EditCommandEnabled(e.w, kCmdEditCopy));
    for (int id : {kCmdEditClear, kCmdEditDelete, kCmdEditCut, kCmdEditPaste}) {
      EXPECT_FALSE(EditCommandEnabled(e.w, id)) << id;
      EXPECT_FALSE(RunEditCommand(e.w, id)) << id;
    }
    EXPECT_EQ(e.text(), QStringLiteral("Speed"));
  }
  for (int id : {kCmdEditClear, kCmdEditCopy, kCmdEditCut, kCmdEditPaste, kCmdEditUndo, kCmdEditDelete})
    EXPECT_FALSE(EditCommandEnabled(&label, id)) << id;
  EXPECT_FALSE(IsEditCommand(57642));
}

// The view answers the edit commands for its own focused edit only.
TEST(FormViewEditCommands, TheViewRoutesToItsFocusedEdit) {
  EnsureGuiTestApp();
  VResizeFormView view(200);
  auto* edit = new QLineEdit(QStringLiteral("Gain"), &view);
  QLineEdit outside(QStringLiteral("Other"));
  view.show();
  outside.show();
  bool enabled = true;
  // The return value says whether the id is an edit command at all, and the out parameter says
  // whether it can run now. The two are separate answers, as the case with the focus outside shows
  // below: true is returned and enabled is false.
  EXPECT_FALSE(view.UpdateEditCommand(42002, &enabled));  // not an edit command

  // setFocus makes a widget the application's focus widget only in the active window, so the
  // window is activated first, and the ASSERT below checks that it worked.
  QApplication::setActiveWindow(&view);
  edit->setFocus();
  edit->selectAll();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  {
    ASSERT_TRUE(view.UpdateEditCommand(kCmdEditCut, &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(view.OnEditCommand(kCmdEditCut));
    EXPECT_EQ(edit->text(), QString());
  }
  QApplication::setActiveWindow(&outside);
  outside.setFocus();
  outside.selectAll();
  ASSERT_EQ(QApplication::focusWidget(), &outside);
  {
    ASSERT_TRUE(view.UpdateEditCommand(kCmdEditCut, &enabled));
    EXPECT_FALSE(enabled);
    // The command counts as handled although the focus is elsewhere, and the text of the outside
    // edit must survive it.
    EXPECT_TRUE(view.OnEditCommand(kCmdEditCut));
    EXPECT_EQ(outside.text(), QStringLiteral("Other"));
  }
}
