/*
 * Checks the two places where the program's own objects meet Qt: a VMenu turned into QMenu
 * actions, and mime data sent through the system clipboard and read back. Both tests call App
 * first, because widgets and the clipboard need a QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/menu.h"

namespace {

// Reuses an application that already exists, since Qt allows one per process. argc and argv are
// static because QApplication keeps referring to them.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_core";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

TEST(QtBridge, MenuKeepsIdsSeparatorsAndPopups) {
  App();
  VMenu menu;
  menu.AppendCommand(57634, "&Copy\tCtrl+C");
  menu.AppendSeparator();
  auto popup = std::make_shared<VMenu>();
  VMenu::Entry none{57501, "No 'Show In' destination available"};
  none.enabled = false;
  popup->Append(none);
  // Index 2 places the popup behind the command (0) and the separator (1), matching the action
  // order checked below.
  menu.InsertPopup(2, "Show In...", popup);
  QMenu qt;
  FillQtMenu(menu, &qt);
  const auto actions = qt.actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->data().toUInt(), 57634u);
  EXPECT_TRUE(actions[1]->isSeparator());
  ASSERT_TRUE(actions[2]->menu());
  EXPECT_FALSE(actions[2]->menu()->actions().front()->isEnabled());
}

TEST(QtBridge, SystemClipboardCarriesOurFormat) {
  App();
  VQtClipboard clipboard;
  auto* data = new QMimeData;
  data->setData("application/x-merovan-pentaro-dnd", "Pentaro Drag and Drop=0");
  ASSERT_TRUE(clipboard.SetMimeData(data));
  const QMimeData* read = clipboard.GetMimeData();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->data("application/x-merovan-pentaro-dnd"), "Pentaro Drag and Drop=0");
}

}  // namespace
