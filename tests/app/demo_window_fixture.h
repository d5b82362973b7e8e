#pragma once
// The program started on a copy of the demo workspace, with its editors and scripted message
// boxes: what the tests of the main window and its editors start from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

#include "app/application.h"
#include "app_fixture.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"

class DemoWindowTest : public ::testing::Test {
 protected:
  // Derived set-ups call this first and stop on a fatal failure.
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    window_ = app_.MainWindow();
    ASSERT_TRUE(window_);
  }

  // The window at the size the editor tests see it, shown without its idle time command update.
  void ShowDemoWindow() {
    window_->resize(1200, 800);
    window_->show();
  }
  // Shown and active, as a window the user works in: the keys go to its focus.
  void ShowActiveDemoWindow() {
    ShowDemoWindow();
    window_->activateWindow();
    QApplication::processEvents();
  }
  // The key to the widget with the focus, as the keyboard sends it.
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no focus for the key";
    QTest::keyClick(focus, key, mods);
    QApplication::processEvents();
  }
  // Double-clicks the element's row in the library tree, as a user opens an editor.
  void DoubleClickLibraryRow(int category, const QString& name) {
    const QModelIndex row = LibraryRow(window_, category, name);
    ASSERT_TRUE(row.isValid()) << name.toStdString();
    QTreeView* view = window_->LibraryView();
    view->scrollTo(row);
    const QPoint at = view->visualRect(row).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  }
  // The editor of the library's row, opened by Enter on the row as the keyboard opens it.
  QWidget* OpenLibraryRowByEnter(int category, const QString& name) {
    QTreeView* tree = window_->LibraryView();
    const QModelIndex row = LibraryRow(window_, category, name);
    EXPECT_TRUE(row.isValid()) << name.toStdString();
    tree->setFocus();
    tree->setCurrentIndex(row);
    QTest::keyClick(tree, Qt::Key_Return);
    QApplication::processEvents();
    return window_->Editors()->currentWidget();
  }
  // The page buttons of an editor's page strip that can be pressed, from the top.
  static QList<QToolButton*> PageStripButtons(QWidget* editor) {
    QList<QToolButton*> buttons;
    for (QToolButton* button : editor->findChildren<QToolButton*>()) {
      bool page = false;
      button->objectName().toInt(&page);
      if (page && button->isVisible() && button->isEnabled()) buttons << button;
    }
    std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
    return buttons;
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  mr::intermediate::VIntermediateMainWindow* window_ = nullptr;
};

// The demo window shown and active before each test, for the tests that work it by keys.
class ActiveDemoWindowTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowActiveDemoWindow();
  }
};
