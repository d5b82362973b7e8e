// The context menu of every table of the component type editor as a right click on its list
// opens it: the same entries with a row selected and with none (the table's own, "Show In..." of
// the selected element, Copy, Paste, Delete, "Admin Data...", "Properties..."), each enabled by
// the selection and the clipboard (with no row selected, a copied element goes into the type).
#include <QMimeData>

#include "core/object/clipboard.h"
#include "tests/list_menu_clicks.h"
#include "tests/editors/component_tables/component_tables_fixture.h"

namespace cte_tables_test {
namespace {

QStringList RightClick(VCTETableView* view, const QString& run = {}) { return mr::test::RightClickList(view->List(), run); }

TEST_F(ComponentTablesTest, EveryTablesMenuHoldsTheListEntriesWithARowSelectedAndWithNone) {
  const QString copy = u"&Copy\tCtrl+C"_qs, paste = u"Paste\tCtrl+V"_qs, remove = u"Delete\tDel"_qs;
  const QString admin = u"Admin Data..."_qs, properties = u"Properties...\tAlt+Enter"_qs;
  const auto off = [](const QString& text) { return u"("_qs + text + u")"_qs; };
  struct Case {
    int view;
    QStringList head;  // the table's own entries above "Show In..." (runnables: not looked at)
    bool assign;       // "Assign to Function..." above "Admin Data..." (never enabled here)
    bool intoType;     // a copied element is pasted into the type with no row selected
  };
  const Case cases[] = {
      {kViewRunnables, {}, true, false},
      {kViewExclusiveAreas, {u"Exclusive Area Access..."_qs, u"-"_qs}, false, true},
      {kViewVariables, {u"Inter-Runnable Variable Access..."_qs, u"-"_qs}, false, true},
      {kViewParameters, {}, false, true},
      {kViewMemories, {}, false, true},
  };
  // New typed elements take it: an untyped variable would not let the user leave it.
  AddValueTypeUint16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    GetClipboard()->SetMimeData(new QMimeData);
    VCTETableView* view = Open(c.view);
    ASSERT_TRUE(view);
    view->OnNew();
    Settle();
    ASSERT_EQ(view->List()->GetSelectedRows().size(), 1);
    const QString made = view->List()->GetItemText(view->List()->GetFirstSelectedRow(), 0);
    const QStringList selected = RightClick(view);
    // Copy from the menu puts the row's element on the clipboard.
    RightClick(view, copy);
    int operation = -1;
    VSelection copied;
    ASSERT_TRUE(GetDataManager()->ReadSelectionFromClipboard(operation, copied)) << runner_.Firsts().toStdString();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied.front().object->GetName(true), made);
    view->List()->clearSelection();
    Settle();
    const QStringList none = RightClick(view);
    QStringList list = {u"Show In..."_qs, u"-"_qs, copy, off(paste), remove, u"-"_qs};
    // (the row's copy is on the clipboard by now)
    QStringList listNone = {off(u"Show In..."_qs), u"-"_qs, off(copy), c.intoType ? paste : off(paste), off(remove), u"-"_qs};
    if (c.assign) {
      list << off(u"Assign to Function..."_qs);
      listNone << off(u"Assign to Function..."_qs);
    }
    list << admin << properties;
    listNone << off(admin) << off(properties);
    const qsizetype at = c.view == kViewRunnables ? selected.indexOf(u"Show In..."_qs) : c.head.size();
    ASSERT_GE(at, 0) << selected.join(u'|').toStdString();
    if (c.view != kViewRunnables) {
      EXPECT_EQ(selected.mid(0, at), c.head);
      EXPECT_EQ(none.mid(0, at).size(), c.head.size());
    }
    EXPECT_EQ(selected.mid(at), list) << selected.join(u'|').toStdString();
    const qsizetype noneAt = c.view == kViewRunnables ? none.indexOf(off(u"Show In..."_qs)) : at;
    EXPECT_EQ(none.mid(noneAt), listNone) << none.join(u'|').toStdString();
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace
}  // namespace cte_tables_test
