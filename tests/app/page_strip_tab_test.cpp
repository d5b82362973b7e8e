// Tab from the last button of a component type editor's page strip goes into the page beside
// it, for every page of every type the demo holds, the first time and each time after; a page with
// a list beside its property sheet takes the keys in the list first, also while the sheet shows no
// element (a type without runnables).
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "demo_window_fixture.h"

namespace page_strip_tab_test {

constexpr int kComponentTypes = 100, kCompositions = 101;

QString NameOf(const QWidget* w) {
  return w ? w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()) : u"nothing"_qs;
}

// Whether the widget is in a property sheet below the page.
bool InSheet(const QWidget* w, const QWidget* page) {
  for (; w && w != page; w = w->parentWidget())
    if (w->inherits("VMerovanDataNestedPropSheet")) return true;
  return false;
}

class PageStripTabTest : public ActiveDemoWindowTest {
 protected:
  // The pane beside the strip of the button.
  static QWidget* PageBeside(QToolButton* button) {
    QWidget* strip = button->parentWidget();
    auto* splitter = strip ? qobject_cast<QSplitter*>(strip->parentWidget()) : nullptr;
    return splitter && splitter->count() > 1 ? splitter->widget(1) : nullptr;
  }
  // Every page by Space on its button, twice round; after each, Tab from the strip's last button.
  void WalkTheStrip(int category, const QString& type) {
    QWidget* editor = OpenLibraryRowByEnter(category, type);
    ASSERT_TRUE(editor) << type.toStdString();
    const QList<QToolButton*> buttons = PageStripButtons(editor);
    ASSERT_GT(buttons.size(), 1) << type.toStdString();
    for (int round = 0; round < 2; ++round) {
      for (QToolButton* button : buttons) {
        const QString page = button->text().simplified();
        SCOPED_TRACE((type + u'>' + page + QStringLiteral(" round ") + QString::number(round + 1)).toStdString());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QApplication::processEvents();
        QToolButton* last = PageStripButtons(editor).last();
        last->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), last);
        QTest::keyClick(last, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* pane = PageBeside(last);
        ASSERT_TRUE(pane);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && pane->isAncestorOf(focus)) << "Tab went to " << NameOf(focus).toStdString();
        // A page with a list beside its sheet takes the keys in the list first.
        if (pane->findChild<QAbstractItemView*>(QString(), Qt::FindDirectChildrenOnly)) {
          EXPECT_FALSE(InSheet(focus, pane)) << "Tab went to " << NameOf(focus).toStdString();
        }
      }
    }
  }
};

TEST_F(PageStripTabTest, TabFromTheStripGoesIntoEachPageEachTimeItIsShown) {
  QStringList types;
  for (const QModelIndex& row : LibraryElementRows(window_->Library(), kComponentTypes)) types << row.data().toString();
  for (const QString& type : types) WalkTheStrip(kComponentTypes, type);
  WalkTheStrip(kCompositions, u"InteriorLight"_qs);
}

}  // namespace page_strip_tab_test
