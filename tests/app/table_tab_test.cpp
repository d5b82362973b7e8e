// Tab leaves every table the program shows: each table of every page of the component type and
// composition editors and of every property sheet that the demo's library rows open (Alt+Enter),
// found as the program shows them, not listed by hand. In a table Tab and Shift+Tab go on to the
// control after or before it; in an open cell editor, where Tab moves between the cells,
// Ctrl+Tab and Ctrl+Shift+Tab leave the table.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "demo_window_fixture.h"
#include "platform/gui/resizing_windows.h"

namespace table_tab_test {

constexpr int kComponentTypes = 100, kCompositions = 101;

QString NameOf(const QWidget* w) {
  return w ? w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()) : u"nothing"_qs;
}

bool Inside(const QWidget* table, const QWidget* w) { return w && (w == table || table->isAncestorOf(w)); }

// The tables shown in the widget that take the focus by Tab.
QList<QAbstractItemView*> ShownTables(QWidget* in) {
  QList<QAbstractItemView*> tables;
  for (QAbstractItemView* v : in->findChildren<QAbstractItemView*>())
    if (!qobject_cast<QHeaderView*>(v) && v->isVisible() && v->isEnabled() && (v->focusPolicy() & Qt::TabFocus))
      tables << v;
  return tables;
}

class TableTabTest : public ActiveDemoWindowTest {
 protected:
  void TearDown() override { SetModalDialogRunner({}); }

  // Where the key leaves the focus that starts in the table (or in its open cell editor).
  static QString Leaves(QAbstractItemView* table, Qt::Key key, Qt::KeyboardModifiers mods, bool inEditor) {
    table->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    if (inEditor && !OpenCellEditor(table)) return QString();
    Key(key, mods);
    QWidget* focus = QApplication::focusWidget();
    return Inside(table, focus) ? QString() : NameOf(focus);
  }
  // Opens the editor of the first editable cell of the first row; false where none opens.
  static bool OpenCellEditor(QAbstractItemView* table) {
    QAbstractItemModel* model = table->model();
    if (!model || model->rowCount(table->rootIndex()) == 0) return false;
    for (int c = 0; c < model->columnCount(table->rootIndex()); ++c) {
      const QModelIndex cell = model->index(0, c, table->rootIndex());
      if (!(cell.flags() & Qt::ItemIsEditable)) continue;
      table->setCurrentIndex(cell);
      table->edit(cell);
      QApplication::processEvents();
      QWidget* focus = QApplication::focusWidget();
      if (focus && focus != table && table->isAncestorOf(focus)) return true;
    }
    return false;
  }
  // Every table shown in the widget: Tab and Shift+Tab leave it, and Ctrl+Tab and Ctrl+Shift+Tab
  // an open cell editor of it. Answers how many tables were walked.
  int WalkTables(QWidget* in, const QString& where) {
    int walked = 0;
    for (QAbstractItemView* table : ShownTables(in)) {
      if (!table->isVisible()) continue;
      SCOPED_TRACE((where + u' ' + NameOf(table)).toStdString());
      ++walked;
      EXPECT_FALSE(Leaves(table, Qt::Key_Tab, Qt::NoModifier, false).isEmpty()) << "Tab stays in the table";
      EXPECT_FALSE(Leaves(table, Qt::Key_Tab, Qt::ShiftModifier, false).isEmpty()) << "Shift+Tab stays in it";
      table->setFocus(Qt::OtherFocusReason);
      if (!OpenCellEditor(table)) continue;
      EXPECT_FALSE(Leaves(table, Qt::Key_Tab, Qt::ControlModifier, true).isEmpty()) << "Ctrl+Tab stays in the cell";
      EXPECT_FALSE(Leaves(table, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, true).isEmpty())
          << "Ctrl+Shift+Tab stays in the cell";
      // The walk leaves the sheet as it found it.
      if (QWidget* focus = QApplication::focusWidget(); focus && Inside(table, focus)) table->setFocus();
    }
    return walked;
  }
  // Every page of the widget's page strips in front, one after the other (and the pages of the
  // strips on each page), each page's tables.
  int WalkSheetPages(QWidget* in, const QString& where, int depth = 0) {
    int walked = WalkTables(in, where);
    if (depth > 3) return walked;
    for (QTabWidget* pages : in->findChildren<QTabWidget*>()) {
      if (!pages->isVisible() || Outer<QTabWidget>(pages, in)) continue;
      for (int p = 0; p < pages->count(); ++p) {
        if (!pages->isTabEnabled(p)) continue;
        pages->setCurrentIndex(p);
        QApplication::processEvents();
        walked += WalkSheetPages(pages->currentWidget(), where + u'>' + pages->tabText(p), depth + 1);
      }
    }
    return walked;
  }
  // Whether a widget of the kind holds the widget below the one given.
  template <class Kind>
  static bool Outer(QWidget* w, QWidget* below) {
    for (QWidget* up = w->parentWidget(); up && up != below; up = up->parentWidget())
      if (qobject_cast<Kind*>(up)) return true;
    return false;
  }
  // The editor of the library's row opened by Enter, each page of its page strip by its button.
  int WalkEditorPages(int category, const QString& type) {
    QWidget* editor = OpenLibraryRowByEnter(category, type);
    EXPECT_TRUE(editor) << type.toStdString();
    if (!editor) return 0;
    int walked = 0;
    QStringList pages;
    for (QToolButton* button : PageStripButtons(editor)) {
      pages << button->text().simplified();
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
      QApplication::processEvents();
      walked += WalkSheetPages(editor, type + u'>' + button->text().simplified());
    }
    EXPECT_GT(pages.size(), 1) << type.toStdString();
    return walked;
  }
};

TEST_F(TableTabTest, TabLeavesEveryTableOfTheEditorsAndSheets) {
  int tables = WalkEditorPages(kComponentTypes, u"LightControl"_qs);
  tables += WalkEditorPages(kCompositions, u"InteriorLight"_qs);
  // Every library row's sheet, as Alt+Enter opens it.
  QTreeView* tree = window_->LibraryView();
  mr::intermediate::VLibraryTreeModel* lib = window_->Library();
  QStringList sheets;
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    QApplication::processEvents();
    sheets << d->windowTitle();
    tables += WalkSheetPages(d, d->windowTitle());
    return int(QDialog::Rejected);
  });
  for (int c = 0; c < lib->rowCount(); ++c) {
    QModelIndexList rows;
    const QModelIndex category = lib->index(c, 0);
    if (lib->canFetchMore(category)) lib->fetchMore(category);
    AppendLibraryElementRows(lib, category, rows);
    // The rows below the elements too (an interface's operations, a type's ports), whose
    // Alt+Enter opens their own sheets.
    for (int r = 0; r < rows.size(); ++r) {
      if (lib->canFetchMore(rows[r])) lib->fetchMore(rows[r]);
      if (rows[r].parent().parent().isValid() && !lib->ElementAt(rows[r].parent())) continue;
      for (int i = 0; i < lib->rowCount(rows[r]); ++i) rows << lib->index(i, 0, rows[r]);
    }
    for (const QModelIndex& row : rows) {
      for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) tree->expand(up);
      tree->setFocus();
      tree->setCurrentIndex(row);
      QTest::keyClick(tree, Qt::Key_Return, Qt::AltModifier);
      QApplication::processEvents();
      // The window manager gives the window its activation back when a sheet closes (the
      // offscreen platform does not).
      window_->activateWindow();
      QApplication::processEvents();
    }
  }
  SetModalDialogRunner({});
  // What the walk met: tables enough to stand for the program's (84 tables in 50 sheets and two
  // editors when it was written).
  EXPECT_GT(sheets.size(), 40) << sheets.join(u'|').toStdString();
  EXPECT_GT(tables, 70);
}

}  // namespace table_tab_test
