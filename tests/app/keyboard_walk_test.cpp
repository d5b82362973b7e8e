// The day's main tasks without a mouse, on the demo in the program's window, through real key
// events to the widget with the focus: the library's menu opened by Shift+F10 on the current row
// (wherever the mouse is), a new component type named as typed into the sheet that opens with the
// keys in its Name; its editor opened by Enter, its ports made from an interface by the port
// list's New, named and given their direction in the sheet beside the list, a runnable and its
// timing event; a prototype of it in the composition, connected from the connector list's row
// menu; Check Workspace by the Tools menu's mnemonics and the save by Ctrl+S. After each key the
// test says where the focus is.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <deque>
#include <functional>

#include "core/object/data_manager.h"
#include "demo_window_fixture.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/output_window.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"

namespace keyboard_walk_test {

constexpr int kComponentTypes = 100, kCompositions = 101;

QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()) : QString();
}

class KeyboardWalkTest : public ActiveDemoWindowTest {
 protected:
  void TearDown() override {
    scripts_.clear();
    SetPopupMenuRunner({});
    SetModalDialogRunner({});
  }
  // Tab after Tab until the focus is on the control of the id (and text, where ids repeat); false
  // when Tab never comes to it. The controls passed are in the trace.
  bool TabTo(const QString& id, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    trace_.clear();
    for (int i = 0; i < 60; ++i) {
      QWidget* w = QApplication::focusWidget();
      if (!w) return false;
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (w->objectName() == id && (text.isEmpty() || (button && button->text().remove(u'&') == text))) return true;
      trace_ << FocusName();
      Key(Qt::Key_Tab, mods);
    }
    return false;
  }
  // Every dialog that opens modally takes the next script, shown and with the keys in it.
  void ScriptDialogs(std::deque<std::function<int(QDialog*)>> scripts) {
    scripts_ = std::move(scripts);
    SetModalDialogRunner([this](QDialog* d) {
      d->show();
      QApplication::processEvents();
      dialogs_ << d->windowTitle();
      if (scripts_.empty()) return int(QDialog::Rejected);
      auto script = std::move(scripts_.front());
      scripts_.pop_front();
      return script(d);
    });
  }
  // The window manager gives the main window its activation back when a dialog closes (the
  // offscreen platform does not): the focus is where the window had it.
  void BackToWindow() {
    window_->activateWindow();
    QApplication::processEvents();
  }
  // Inside a dialog: the key to its focus, and Return for its default button.
  static int EndWithReturn(QDialog* d) {
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
    QApplication::processEvents();
    return d->result() == QDialog::Accepted || d->result() == kModalOk ? kModalOk : d->result();
  }
  // Inside a dialog, Tab after Tab to the control of the id.
  static bool TabInDialog(const QString& id) {
    for (int i = 0; i < 30; ++i) {
      QWidget* w = QApplication::focusWidget();
      if (!w) return false;
      if (w->objectName() == id) return true;
      QTest::keyClick(w, Qt::Key_Tab);
      QApplication::processEvents();
    }
    return false;
  }
  QString Trace() const { return trace_.join(u' '); }
  QStringList trace_, dialogs_;
  std::deque<std::function<int(QDialog*)>> scripts_;

  // Shift+F10 (or the key given) on the focus, the menu's entry chosen as its mnemonic would; the
  // entries offered.
  QStringList MenuEntry(const QString& entry, Qt::Key key = Qt::Key_F10, Qt::KeyboardModifiers mods = Qt::ShiftModifier) {
    QStringList offered;
    SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      for (QAction* a : menu->actions()) {
        const QString text = a->text().section(u'\t', 0, 0).remove(u'&');
        offered << (a->isEnabled() || a->isSeparator() ? text : text + u" (off)"_qs);
        if (text == entry && a->isEnabled()) return a;
      }
      return nullptr;
    });
    Key(key, mods);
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

// The day's main tasks by steps, each key to the widget with the focus.
class KeyboardDayTest : public KeyboardWalkTest {
 protected:
  // A new type from the library's menu, its editor opened by Enter.
  void MakeTypeAndOpenItsEditor() {
    QTreeView* tree = window_->LibraryView();
    tree->setFocus();
    QApplication::processEvents();
    Key(Qt::Key_Home);
    ScriptDialogs({[](QDialog* d) {
      QTest::keyClicks(d->focusWidget(), u"SeatControl"_qs);
      return EndWithReturn(d);
    }});
    MenuEntry(u"New Application Component Type..."_qs);
    BackToWindow();
    const QModelIndex typeRow = LibraryRow(window_, kComponentTypes, u"SeatControl"_qs);
    ASSERT_TRUE(typeRow.isValid()) << dialogs_.join(u'|').toStdString();
    tree->setFocus();
    for (int i = 0; i < 40 && tree->currentIndex() != typeRow; ++i) Key(Qt::Key_Down);
    ASSERT_EQ(tree->currentIndex(), typeRow);

    // Enter opens its editor, which takes the keys.
    Key(Qt::Key_Return);
    QWidget* editor = window_->Editors()->currentWidget();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget())) << FocusName().toStdString();
    // The first control that shows the focus: the page strip's first button, not the view around it.
    EXPECT_TRUE(FocusName().startsWith(u"37902/"_qs)) << FocusName().toStdString();
    editor_ = editor;
  }
  // A sender and a receiver port from an interface, by the port list's New.
  void AddPorts() {
    // The port list by its button of the page strip, and a port from an interface by New's menu.
    ASSERT_TRUE(TabTo(u"37901"_qs)) << Trace().toStdString();
    Key(Qt::Key_Space);
    for (const auto& [name, sender] : {std::pair{u"PpSeatState"_qs, true}, std::pair{u"RpDoorState"_qs, false}}) {
      SCOPED_TRACE(name.toStdString());
      ASSERT_TRUE(TabTo(u"16087"_qs, u"New"_qs)) << Trace().toStdString();
      QString inDialog, current;
      ScriptDialogs({[&](QDialog* d) {
        inDialog = FocusName();
        // The list's keyboard search: the first letters of the interface.
        QTest::keyClicks(QApplication::focusWidget(), u"If_DoorState"_qs);
        if (auto* list = qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) current = list->currentIndex().data().toString();
        return EndWithReturn(d);
      }});
      // Space on New opens its menu.
      MenuEntry(u"From Port Interface..."_qs, Qt::Key_Space, Qt::NoModifier);
      BackToWindow();
      EXPECT_TRUE(inDialog.startsWith(u"3596/"_qs)) << inDialog.toStdString();
      EXPECT_EQ(current, u"If_DoorState"_qs);
      EXPECT_TRUE(FocusName().startsWith(u"6517/"_qs)) << FocusName().toStdString();
      // Its sheet beside the list: the name typed, the direction by the arrows.
      ASSERT_TRUE(TabTo(u"16214"_qs)) << Trace().toStdString();
      // Tab passes over the scroll area around the sheet's fields, which shows no focus.
      EXPECT_FALSE(Trace().contains(u"QScrollArea"_qs)) << Trace().toStdString();
      Key(Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), name);
      ASSERT_TRUE(TabTo(u"16080"_qs)) << Trace().toStdString();
      if (!sender) Key(Qt::Key_Right);
      auto* direction = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
      ASSERT_TRUE(direction);
      EXPECT_EQ(direction->text(), sender ? u"Sender"_qs : u"Receiver"_qs);
      EXPECT_TRUE(direction->isChecked());
    }

  }
  // A runnable and its timing event.
  void AddRunnable() {
    // A runnable by the runnable list's New, named as typed, and its timing event by the Triggers
    // page's kind and "Add...", whose period dialog takes the keys in its first field.
    ASSERT_TRUE(TabTo(u"37902"_qs, {}, Qt::ShiftModifier)) << Trace().toStdString();
    Key(Qt::Key_Space);
    ASSERT_TRUE(TabTo(u"16087"_qs, u"New"_qs)) << Trace().toStdString();
    MenuEntry(u"Runnable"_qs, Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(FocusName().startsWith(u"16214/"_qs)) << FocusName().toStdString();
    Key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"SeatControl_Cyclic"_qs);
    // Ctrl+Tab: the sheet's next page, until the Triggers are in front; Tab on the next page's
    // description goes on, as it does from any field.
    QString page;
    for (int i = 0; i < 6 && page != u"Triggers"_qs; ++i) {
      Key(Qt::Key_Tab, Qt::ControlModifier);
      QWidget* focus = QApplication::focusWidget();
      for (QWidget* up = focus; up; up = up->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(up)) {
          page = pages->tabText(pages->currentIndex()).remove(u'&');
          break;
        }
      trace_ << FocusName() + u'@' + page;
    }
    ASSERT_EQ(page, u"Triggers"_qs) << Trace().toStdString();
    ASSERT_TRUE(TabTo(u"14427"_qs)) << Trace().toStdString();
    Key(Qt::Key_Home);
    auto* kind = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->currentText(), u"Timing"_qs);
    ASSERT_TRUE(TabTo(u"14428"_qs)) << Trace().toStdString();
    QString inPeriod;
    ScriptDialogs({[&](QDialog* d) {
      inPeriod = FocusName();
      QTest::keyClicks(QApplication::focusWidget(), u"20"_qs);
      return EndWithReturn(d);
    }});
    Key(Qt::Key_Space);
    BackToWindow();
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
    EXPECT_TRUE(inPeriod.contains(u"LineEdit"_qs)) << inPeriod.toStdString() << dialogs_.join(u'|').toStdString();
  }
  // A prototype of the new type in the composition, connected to the door sensor's sender.
  void ConnectAPrototypeOfIt() {
    QTreeView* tree = window_->LibraryView();
    QWidget* editor = editor_;
    // The composition's editor from its library row, by the arrows and Enter.
    tree->setFocus();
    const QModelIndex compositionRow = LibraryRow(window_, kCompositions, u"InteriorLight"_qs);
    ASSERT_TRUE(compositionRow.isValid());
    for (int i = 0; i < 60 && tree->currentIndex() != compositionRow; ++i) Key(Qt::Key_Down);
    ASSERT_EQ(tree->currentIndex(), compositionRow);
    Key(Qt::Key_Return);
    QWidget* compositionEditor = window_->Editors()->currentWidget();
    ASSERT_TRUE(compositionEditor && compositionEditor != editor);
    EXPECT_TRUE(compositionEditor->isAncestorOf(QApplication::focusWidget())) << FocusName().toStdString();

    // A prototype of the new type: the composition's menu in the explorer, "New Component...", its
    // sheet named as typed and its type chosen by "..." in the list of types.
    QString inSheet, inTypes, afterTypes, typeShown;
    ScriptDialogs({[&](QDialog* d) {
                     inSheet = FocusName();
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(QApplication::focusWidget(), u"Seat"_qs);
                     if (!TabInDialog(u"8651"_qs)) return int(QDialog::Rejected);
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                     // Back in the sheet when the list closes (the window manager's activation).
                     d->activateWindow();
                     QApplication::processEvents();
                     afterTypes = FocusName();
                     typeShown = FindControl(d, 3583) ? qobject_cast<QLineEdit*>(FindControl(d, 3583))->text() : QString();
                     // Return on "..." would open the list again: OK by Tab and Space.
                     if (!TabInDialog(QString::number(kIdOk))) return int(QDialog::Rejected);
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                     QApplication::processEvents();
                     return d->result() == QDialog::Accepted || d->result() == kModalOk ? kModalOk : d->result();
                   },
                   [&](QDialog* d) {
                     inTypes = FocusName();
                     QTest::keyClicks(QApplication::focusWidget(), u"SeatControl"_qs);
                     return EndWithReturn(d);
                   }});
    const QStringList compositionMenu = MenuEntry(u"New Component..."_qs);
    BackToWindow();
    EXPECT_TRUE(compositionMenu.contains(u"New Component..."_qs)) << compositionMenu.join(u'|').toStdString();
    EXPECT_TRUE(inSheet.startsWith(u"3582/"_qs)) << inSheet.toStdString();
    EXPECT_TRUE(inTypes.contains(u"View"_qs)) << inTypes.toStdString();
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
    EXPECT_TRUE(afterTypes.startsWith(u"8651/"_qs)) << afterTypes.toStdString();
    EXPECT_EQ(typeShown, u"SeatControl"_qs);

    // The connector list of the provided ports by its page button; the door sensor's port row by
    // the arrows, and "New Connector Prototype..." of its menu, whose list of ports is walked by the
    // arrows to the new prototype's receiver.
    ASSERT_TRUE(TabTo(u"33956"_qs)) << Trace().toStdString();
    Key(Qt::Key_Space);
    ASSERT_TRUE(TabTo(u"3628"_qs)) << Trace().toStdString();
    auto* connectors = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
    ASSERT_TRUE(connectors);
    const auto rowText = [](const QModelIndex& i) {
      QStringList cells;
      for (int c = 0; c < i.model()->columnCount(i.parent()); ++c) cells << i.siblingAtColumn(c).data().toString();
      return cells.join(u'/');
    };
    Key(Qt::Key_Home);
    QStringList rowsWalked;
    for (int i = 0; i < 30 && !rowText(connectors->currentIndex()).contains(u"PpDoorState"_qs); ++i) {
      rowsWalked << rowText(connectors->currentIndex());
      Key(Qt::Key_Down);
    }
    ASSERT_TRUE(rowText(connectors->currentIndex()).startsWith(u"DoorSensor::DoorSensor/PpDoorState/"_qs))
        << rowsWalked.join(u'|').toStdString();
    // Space selects the current row (the arrows select the rows they come to).
    Key(Qt::Key_Space);
    QStringList portRows;
    ScriptDialogs({[&](QDialog* d) {
      auto* ports = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
      if (!ports) return int(QDialog::Rejected);
      QTest::keyClick(ports, Qt::Key_Home);
      QTest::keyClick(ports, Qt::Key_Space);
      for (int i = 0; i < 20 && !rowText(ports->currentIndex()).contains(u"Seat"_qs); ++i) {
        portRows << rowText(ports->currentIndex());
        QTest::keyClick(ports, Qt::Key_Down);
      }
      portRows << rowText(ports->currentIndex());
      return EndWithReturn(d);
    }});
    const QStringList rowMenu = MenuEntry(u"New Connector Prototype..."_qs);
    BackToWindow();
    EXPECT_TRUE(rowMenu.contains(u"New Connector Prototype..."_qs)) << rowMenu.join(u'|').toStdString();
    EXPECT_TRUE(portRows.value(portRows.size() - 1).startsWith(u"RpDoorState/Seat/"_qs)) << portRows.join(u'|').toStdString();
    EXPECT_TRUE(connectors->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == connectors)
        << FocusName().toStdString();
    EXPECT_EQ(dialogs_, (QStringList{u"New Component Type"_qs, u"Select Port Interfaces"_qs, u"Select Port Interfaces"_qs,
                                     u"Timing Event"_qs, u"New Component Prototype"_qs, u"Select Object"_qs,
                                     u"Select Port"_qs}));
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();

  }
  // Check Workspace from the Tools menu and Ctrl+S.
  void CheckAndSave() {
    // Check Workspace from the Tools menu by its mnemonics: the findings in the output, the focus
    // back where it was.
    QWidget* beforeCheck = QApplication::focusWidget();
    window_->Output()->ClearView(2);
    Key(Qt::Key_T, Qt::AltModifier);
    QWidget* tools = QApplication::activePopupWidget();
    ASSERT_TRUE(qobject_cast<QMenu*>(tools)) << FocusName().toStdString();
    QTest::keyClick(tools, Qt::Key_W);
    QApplication::processEvents();
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(QApplication::focusWidget(), beforeCheck) << FocusName().toStdString();
    const QString findings = window_->Output()->ViewText(2);
    // The new prototype's receiver is connected, its sender not yet.
    EXPECT_TRUE(findings.contains(u"\n0 Errors\n"_qs)) << findings.toStdString();
    EXPECT_TRUE(findings.contains(u"InteriorLight/Seat: the port PpSeatState is connected to nothing"_qs)) << findings.toStdString();
    EXPECT_FALSE(findings.contains(u"the port RpDoorState is connected to nothing"_qs)) << findings.toStdString();

    // Ctrl+S: every file written is valid; those the day did not touch keep their bytes.
    const QString folder = QFileInfo(demo_.Mcf()).absolutePath();
    const QByteArray types = mr::test::FileHash(demo_.Path(u"DataTypes.arxml"_qs));
    const QByteArray interfaces = mr::test::FileHash(demo_.Path(u"PortInterfaces.arxml"_qs));
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
      Key(Qt::Key_S, Qt::ControlModifier);
      return !app_.Workspace().IsModified();
    }));
    EXPECT_EQ(mr::test::FileHash(demo_.Path(u"DataTypes.arxml"_qs)), types);
    EXPECT_EQ(mr::test::FileHash(demo_.Path(u"PortInterfaces.arxml"_qs)), interfaces);
    QByteArray files;
    for (const QString& f : QDir(folder).entryList({"*.arxml"}, QDir::Files)) files += demo_.Read(f);
    for (const char* made : {"<SHORT-NAME>PpSeatState</SHORT-NAME>", "<SHORT-NAME>RpDoorState</SHORT-NAME>",
                             "<SHORT-NAME>SeatControl_Cyclic</SHORT-NAME>", "<PERIOD>0.02</PERIOD>",
                             "<SHORT-NAME>Seat</SHORT-NAME>",
                             "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Demo/Compositions/InteriorLight/Seat</CONTEXT-COMPONENT-REF>"})
      EXPECT_TRUE(files.contains(made)) << made;
  }
  QWidget* editor_ = nullptr;
};

// The day's main tasks, each key to the focus: a component type with a sender and a receiver
// port and a runnable started by a timing event, made in its editor; a prototype of it in the
// composition, connected to another prototype from the connector list; Check Workspace from the
// Tools menu; Ctrl+S.
TEST_F(KeyboardDayTest, TheDaysMainTasksAreDoneFromTheKeyboard) {
  MakeTypeAndOpenItsEditor();
  if (!HasFatalFailure()) AddPorts();
  if (!HasFatalFailure()) AddRunnable();
  if (!HasFatalFailure()) ConnectAPrototypeOfIt();
  if (!HasFatalFailure()) CheckAndSave();
}

}  // namespace keyboard_walk_test
