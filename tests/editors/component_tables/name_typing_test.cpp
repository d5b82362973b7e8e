// A name typed key by key into the sheet beside a table, which stores each key at once: the texts
// on the way to it (an emptied edit, a sibling's name before its last letter) ask nothing while
// the keys make them; the model keeps the last name that stood. Leaving the element with a name
// that does not stand is refused with its message, and nothing typed is lost.
#include "tests/editors/component_tables/component_tables_fixture.h"

#include "dialogs/runnables/runnable_data.h"
#include "tests/file_hashes.h"

namespace cte_tables_test {
namespace {

QString ShortName(const ComPtr<IElement>& e) {
  QString name;
  if (e) e->GetShortName(&name);
  return name;
}

TEST_F(ComponentTablesTest, ANameOnItsWayAsksNothingAndLeavingItUnfinishedIsRefused) {
  const QByteArray components = demo_.Read(u"Components.arxml"_qs);
  const QMap<QString, QByteArray> before = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path());
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Dim"_qs));
  Settle();
  const ComPtr<IElement> dim = Element(kBehaviour + u"LightControl_Dim"_qs);
  ASSERT_TRUE(dim);
  auto* edit = view->GetCurrentNestedSheet()->findChild<QLineEdit*>(QString::number(runnable_ctl::kNameEdit));
  ASSERT_TRUE(edit);
  const auto selected = [&] {
    const QList<int> rows = view->List()->GetSelectedRows();
    return rows.size() == 1 ? view->List()->GetItemText(rows.front(), 0) : QString();
  };
  const auto clickRow = [&](const QString& name) {
    const int row = FindListItemByText(view->List(), name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QRect at = view->List()->visualRect(view->List()->Model()->index(row, 0));
    QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, {}, at.center());
    Settle();
  };

  // Emptied, then typed over the cyclic runnable's name to a name of its own.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  Settle();
  EXPECT_EQ(ShortName(dim), u"LightControl_Dim"_qs);
  QTest::keyClicks(edit, u"LightControl_Cyclic"_qs);
  Settle();
  EXPECT_EQ(edit->text(), u"LightControl_Cyclic"_qs);
  EXPECT_EQ(ShortName(dim), u"LightControl_Cycli"_qs);
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();

  // A click on another row with the sibling's name typed: refused once, with its message.
  clickRow(u"LightControl_DoorChanged"_qs);
  ASSERT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
  EXPECT_TRUE(runner_.texts.front().contains(u"'LightControl_Cyclic'"_qs)) << runner_.texts.front().toStdString();
  // The row shows what was typed; the model keeps the name that stood.
  EXPECT_EQ(selected(), u"LightControl_Cyclic"_qs);
  EXPECT_EQ(ShortName(dim), u"LightControl_Cycli"_qs);
  EXPECT_EQ(edit->text(), u"LightControl_Cyclic"_qs);
  EXPECT_EQ(QApplication::focusWidget(), edit);

  // The last key makes the name stand: stored, and the row is left without a word.
  runner_.texts.clear();
  runner_.boxes.clear();
  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, u"2"_qs);
  Settle();
  EXPECT_EQ(ShortName(dim), u"LightControl_Cyclic2"_qs);
  clickRow(u"LightControl_DoorChanged"_qs);
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(selected(), u"LightControl_DoorChanged"_qs);

  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    app_.MainWindow()->CommandAction(mr::intermediate::kCmdSaveWorkspace)->trigger();
    Settle();
    return true;
  }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_TRUE(saved.contains("<SHORT-NAME>LightControl_Cyclic2</SHORT-NAME>"));
  EXPECT_TRUE(saved.contains("<SHORT-NAME>LightControl_Cyclic</SHORT-NAME>"));
  EXPECT_FALSE(saved.contains("<SHORT-NAME>LightControl_Dim</SHORT-NAME>"));
  EXPECT_NE(saved, components);
  QMap<QString, QByteArray> after = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path()), untouched = before;
  after.remove(u"Components.arxml"_qs);
  untouched.remove(u"Components.arxml"_qs);
  EXPECT_EQ(after, untouched);
}

}  // namespace
}  // namespace cte_tables_test
