// A number typed key by key into the sheet beside a table, which stores each key at once: the
// field keeps what the user types (a point, a leading zero, an exponent on its way), and the model
// takes the number the whole text stands for, not the one its first keys read as.
#include "tests/editors/component_tables/component_tables_fixture.h"

#include "dialogs/runnables/runnable_data.h"
#include "tests/file_hashes.h"

namespace cte_tables_test {
namespace {

TEST_F(ComponentTablesTest, AMinimumStartIntervalTypedKeyByKeyIsStoredAsTyped) {
  const QString runnable = u"/Demo/ComponentTypes/LampDriver/LampDriver_Behavior/LampDriver_SetLevel"_qs;
  const QMap<QString, QByteArray> before = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path());
  const QByteArray components = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(kViewRunnables, u"LampDriver"_qs);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LampDriver_SetLevel"_qs));
  Settle();
  auto* edit = view->GetCurrentNestedSheet()->findChild<QLineEdit*>(QString::number(runnable_ctl::kMinimumStartEdit));
  ASSERT_TRUE(edit);
  struct Case {
    const char* typed;
    double stored;
  } cases[] = {{"0.005", 0.005}, {"00.25", 0.25}, {"1e-3", 0.001}, {"12.50", 12.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->setFocus();
    // The first key replaces the text selected.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    Settle();
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
    QVariant v;
    ASSERT_EQ(Element(runnable)->GetProperty(mr::objsrv::Prop::MinimumStartInterval, &v), S_OK);
    EXPECT_EQ(v.toDouble(), c.stored);
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();

  // File, Save Workspace: the types' file holds the last interval typed, the other files are as
  // they were.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    app_.MainWindow()->CommandAction(mr::intermediate::kCmdSaveWorkspace)->trigger();
    Settle();
    return true;
  }));
  // The set-level runnable's interval, the only one in the driver's behaviour.
  const qsizetype at = components.indexOf("<SHORT-NAME>LampDriver_SetLevel</SHORT-NAME>");
  const QByteArray interval = "<MINIMUM-START-INTERVAL>0</MINIMUM-START-INTERVAL>";
  const qsizetype intervalAt = components.indexOf(interval, at);
  ASSERT_TRUE(at > 0 && intervalAt > at);
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs),
            QByteArray(components).replace(intervalAt, interval.size(), "<MINIMUM-START-INTERVAL>12.5</MINIMUM-START-INTERVAL>"));
  QMap<QString, QByteArray> after = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path()), untouched = before;
  after.remove(u"Components.arxml"_qs);
  untouched.remove(u"Components.arxml"_qs);
  EXPECT_EQ(after, untouched);
}

}  // namespace
}  // namespace cte_tables_test
