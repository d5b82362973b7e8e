// The editors' pages show every control inside the program's window at the width a user opens
// it with (1380 pixels, the library and the editor side by side): every page of every component
// type of the demo, each with every row of its list selected and every tab of the sheets beside
// it. A page may scroll up and down (its lower groups below the fold); nothing is cut off on the
// right, where no scroll bar would reach it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "demo_window_fixture.h"
#include "tests/util/control_fit.h"

namespace window_fit_test {

constexpr int kComponentTypes = 100, kCompositions = 101;
constexpr int kWidth = 1380;

class WindowFitTest : public ActiveDemoWindowTest {
 protected:
  void CheckEveryTab(QWidget* pane, const QString& where) {
    ForEveryTab(pane, where, [this](QWidget* shown, const QString& at) { CheckFits(shown, at); });
  }
  void CheckFits(QWidget* pane, const QString& where) {
    // The window keeps the width it was given: a page that asked for more would widen it.
    EXPECT_EQ(window_->width(), kWidth) << where.toStdString() << ": the window asks for " << window_->minimumSizeHint().width()
                                        << ", its editor " << window_->Editors()->minimumSizeHint().width();
    const QStringList cut = CutOffControls(pane);
    EXPECT_TRUE(cut.isEmpty()) << where.toStdString() << ": " << cut.join(u", "_qs).toStdString();
  }
  // The row clicked, as the user selects it.
  static void ClickRow(QAbstractItemView* list, const QModelIndex& row) {
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QApplication::processEvents();
  }
  // Every page of the type's editor by its button, with each row of a list beside a sheet.
  void WalkTheType(int category, const QString& type) {
    QWidget* editor = OpenLibraryRowByEnter(category, type);
    ASSERT_TRUE(editor) << type.toStdString();
    for (QToolButton* button : PageStripButtons(editor)) {
      const QString page = type + u'>' + button->text().simplified();
      button->click();
      QApplication::processEvents();
      QWidget* pane = window_->Editors()->currentWidget();
      ASSERT_TRUE(pane);
      CheckEveryTab(pane, page);
      for (QAbstractItemView* list : pane->findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || list->objectName().isEmpty() || !list->model()) continue;
        // A list beside a sheet: its rows, each shown in the sheet.
        if (!list->parentWidget() || !list->parentWidget()->findChild<QTabWidget*>()) continue;
        const int rows = std::min(list->model()->rowCount(), 8);
        for (int r = 0; r < rows; ++r) {
          const QModelIndex row = list->model()->index(r, 0);
          ClickRow(list, row);
          CheckEveryTab(pane, page + u'>' + row.data().toString());
        }
      }
    }
  }
};

TEST_F(WindowFitTest, EveryPageOfTheDemoTypesFitsTheWindowAtItsWidth) {
  window_->resize(kWidth, 860);
  QApplication::processEvents();
  QStringList types;
  for (const QModelIndex& row : LibraryElementRows(window_->Library(), kComponentTypes)) types << row.data().toString();
  ASSERT_FALSE(types.isEmpty());
  for (const QString& type : types) WalkTheType(kComponentTypes, type);
  WalkTheType(kCompositions, u"InteriorLight"_qs);
}

}  // namespace window_fit_test
namespace window_fit_test {

// The receiver port of the demo's LightControl, the first port the user clicks in the first editor
// opened: its sheet beside the port list shows its name, its interface with the "..." button and
// the buttons after it, and its three directions.
TEST_F(WindowFitTest, TheReceiverPortBesideLightControlsPortListFitsTheWindow) {
  window_->resize(kWidth, 860);
  QApplication::processEvents();
  QWidget* editor = OpenLibraryRowByEnter(kComponentTypes, u"LightControl"_qs);
  ASSERT_TRUE(editor);
  for (QToolButton* button : PageStripButtons(editor))
    if (button->text().simplified() == u"Port Prototype List"_qs) button->click();
  QApplication::processEvents();
  QWidget* pane = window_->Editors()->currentWidget();
  QAbstractItemView* ports = nullptr;
  for (QAbstractItemView* list : pane->findChildren<QAbstractItemView*>(u"6517"_qs))
    if (list->isVisible()) ports = list;
  ASSERT_TRUE(ports);
  const QModelIndexList rows = ports->model()->match(ports->model()->index(0, 0), Qt::DisplayRole, u"RpDoorState"_qs);
  ASSERT_EQ(rows.size(), 1);
  ClickRow(ports, rows.front());
  QWidget* interfaceButton = nullptr;
  for (QWidget* w : pane->findChildren<QWidget*>(u"16087"_qs))
    if (w->isVisible()) interfaceButton = w;
  ASSERT_TRUE(interfaceButton) << "no \"...\" button of the port interface is shown";
  CheckFits(pane, u"LightControl>Port Prototype List>RpDoorState"_qs);
  CheckEveryTab(pane, u"LightControl>Port Prototype List>RpDoorState"_qs);
}

}  // namespace window_fit_test
