// The sheets of new library elements open at a size that shows every control of every page, inside
// the screen: each "New ..." command of the library's categories, run from the category's menu in
// the program's window, its sheet walked tab by tab as it opens and again after its lists' "New"
// added a row (a compu method's scale, a record's element), whose sheet shows beside the list at
// the width its pages prefer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "core/object/library_items.h"
#include "dialogs/framework/nested_sheet.h"
#include "demo_window_fixture.h"
#include "platform/gui/popup_menu.h"
#include "platform/intermediate/layer_host.h"
#include "platform/gui/resizing_windows.h"
#include "tests/util/control_fit.h"

namespace sheet_fit_test {

class SheetFitTest : public ActiveDemoWindowTest {
 protected:
  void TearDown() override {
    SetModalDialogRunner({});
    SetPopupMenuRunner({});
  }
  // The dialog inside its screen.
  static void CheckSize(QDialog* d, const QString& where) {
    if (const QScreen* screen = d->screen()) {
      const QRect area = screen->availableGeometry();
      EXPECT_LE(d->width(), area.width()) << where.toStdString();
      EXPECT_LE(d->height(), area.height()) << where.toStdString();
    }
  }
  // Every control of the dialog and of each of its pages inside it, and the dialog on its screen.
  void CheckDialog(QDialog* d, const QString& where) {
    CheckSize(d, where);
    ForEveryTab(d, where, [](QWidget* page, const QString& at) {
      const QStringList cut = CutOffControls(page);
      EXPECT_TRUE(cut.isEmpty()) << at.toStdString() << ": " << cut.join(u", "_qs).toStdString();
    });
  }
  // The "New" buttons of the lists on the dialog's pages (those without a menu), pressed once on
  // each tab, and the dialog walked again after each.
  void PressEveryNew(QDialog* d, const QString& where) {
    ForEveryTab(d, where, [&](QWidget* page, const QString& at) {
      for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || button->menu() || button->text() != u"New"_qs) continue;
        button->click();
        QApplication::processEvents();
        CheckSize(d, at + u">New"_qs);
        // The row's sheet has the width its pages prefer: the list beside it takes no room that
        // leaves its edits too narrow for their texts (a data element's data type).
        for (const VMerovanDataNestedPropSheet* nested : d->findChildren<VMerovanDataNestedPropSheet*>())
          if (nested->isVisible()) {
            EXPECT_GE(nested->width(), nested->sizeHint().width()) << (at + u">New: "_qs + nested->objectName()).toStdString();
          }
        // The dialog grew to what the row's sheet asks for: its controls are not squeezed.
        QSize wanted = d->sizeHint();
        if (const QScreen* screen = d->screen()) wanted = wanted.boundedTo(screen->availableGeometry().size());
        EXPECT_GE(d->width(), wanted.width()) << (at + u">New"_qs).toStdString();
        const QStringList cut = CutOffControls(d);
        EXPECT_TRUE(cut.isEmpty()) << (at + u">New"_qs).toStdString() << ": " << cut.join(u", "_qs).toStdString();
      }
    });
  }
};

TEST_F(SheetFitTest, EachNewElementsSheetShowsEveryControlAtItsOpeningSize) {
  // Menus the walk opens are dismissed; dialogs below the new element's sheet are cancelled.
  SetPopupMenuRunner([](QMenu*, const QPoint&) -> QAction* { return nullptr; });
  int sheets = 0;
  QString command;
  SetModalDialogRunner([&](QDialog* d) {
    d->setResult(0);
    d->show();
    QApplication::processEvents();
    if (++sheets == 1) {
      const QString where = command + QStringLiteral(" (") + d->windowTitle() + u')';
      CheckDialog(d, where);
      PressEveryNew(d, where);
    }
    d->hide();
    return int(kModalCancel);
  });
  mr::intermediate::VLibraryTreeModel* lib = window_->Library();
  for (const VLibraryCreationCommand& c : LibraryCreationCommands()) {
    command = QString::fromLatin1(c.text).remove(u'&');
    SCOPED_TRACE(command.toStdString());
    QMenu menu;
    window_->FillLibraryMenu(&menu, lib->CategoryIndex(c.node));
    // The entry the user reads in the category's menu.
    QAction* entry = nullptr;
    for (QAction* a : menu.actions())
      if (a->text() == QString::fromLatin1(c.text)) entry = a;
    ASSERT_TRUE(entry) << "no entry " << c.text;
    if (!entry->isEnabled()) continue;
    sheets = 0;
    entry->trigger();
    QApplication::processEvents();
    EXPECT_GE(sheets, 1) << "no sheet opened";
  }
}

// The settings sheets of the Tools menu, as its entries open them: every tab of the sheet shows
// (none behind the tab bar's arrows), and every control of each page.
TEST_F(SheetFitTest, TheSettingsSheetsOfTheToolsMenuShowEveryTabAndControl) {
  using namespace mr::intermediate;
  QStringList opened;
  SetModalDialogRunner([&](QDialog* d) {
    d->setResult(0);
    d->show();
    QApplication::processEvents();
    opened << d->windowTitle();
    CheckDialog(d, d->windowTitle());
    d->hide();
    return int(kModalCancel);
  });
  for (int command : {kCmdWorkspaceSettings, kCmdGlobalSettings}) {
    QAction* entry = window_->findChild<QAction*>(QString::number(command));
    ASSERT_TRUE(entry && entry->isEnabled()) << command;
    entry->trigger();
    QApplication::processEvents();
  }
  EXPECT_EQ(opened, QStringList({u"Workspace Settings"_qs, u"Global Settings"_qs}));
}

}  // namespace sheet_fit_test
