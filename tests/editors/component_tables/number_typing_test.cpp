// A number typed key by key into the sheet beside a table, which stores each key at once: the
// field keeps what the user types (a point, a leading zero, an exponent on its way), and the model
// takes the number the whole text stands for, not the one its first keys read as.
#include "tests/editors/component_tables/component_tables_fixture.h"

#include "dialogs/runnables/runnable_data.h"
#include "tests/file_hashes.h"

namespace cte_tables_test {
namespace {

// The types' file as the demo holds it, the runnable's minimum start interval (the first after
// its name, "0" in the demo) given the text; empty where the demo holds no such interval.
QByteArray WithInterval(const QByteArray& components, const char* runnable, const char* text) {
  const qsizetype at = components.indexOf("<SHORT-NAME>" + QByteArray(runnable) + "</SHORT-NAME>");
  const QByteArray interval = "<MINIMUM-START-INTERVAL>0</MINIMUM-START-INTERVAL>";
  const qsizetype intervalAt = at < 0 ? -1 : components.indexOf(interval, at);
  if (intervalAt < 0) return {};
  return QByteArray(components).replace(intervalAt, interval.size(),
                                        "<MINIMUM-START-INTERVAL>" + QByteArray(text) + "</MINIMUM-START-INTERVAL>");
}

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
  const QByteArray expected = WithInterval(components, "LampDriver_SetLevel", "12.5");
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), expected);
  QMap<QString, QByteArray> after = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path()), untouched = before;
  after.remove(u"Components.arxml"_qs);
  untouched.remove(u"Components.arxml"_qs);
  EXPECT_EQ(after, untouched);
}

// The keys on the way to a number ("", ".") ask nothing: the model keeps the last number the
// text stood for. Leaving the runnable by a click on another row with no number typed is refused
// once, with its message, and the runnable stays; the number typed then goes with the save.
TEST_F(ComponentTablesTest, ATextOnItsWayToANumberAsksNothingUntilTheUserLeavesTheRow) {
  const QString cyclic = kBehaviour + u"LightControl_Cyclic"_qs;
  const QByteArray components = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  Settle();
  auto* edit = view->GetCurrentNestedSheet()->findChild<QLineEdit*>(QString::number(runnable_ctl::kMinimumStartEdit));
  ASSERT_TRUE(edit);
  const auto stored = [&] {
    QVariant v;
    EXPECT_EQ(Element(cyclic)->GetProperty(mr::objsrv::Prop::MinimumStartInterval, &v), S_OK);
    return v.toDouble();
  };
  edit->setFocus();
  edit->selectAll();
  struct Key {
    const char* typed;  // empty: Backspace
    const char* shown;
    double stored;
  } keys[] = {{"", "", 0}, {".", ".", 0}, {"5", ".5", 0.5}, {"", ".", 0.5}, {"", "", 0.5}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.shown);
    if (*k.typed)
      QTest::keyClicks(edit, QString::fromLatin1(k.typed));
    else
      QTest::keyClick(edit, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(edit->text(), QString::fromLatin1(k.shown));
    EXPECT_EQ(stored(), k.stored);
    EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  }

  // A click on the dimming runnable's row, the edit still empty.
  const auto clickRow = [&](const QString& name) {
    const int row = FindListItemByText(view->List(), name);
    ASSERT_GE(row, 0);
    const QRect at = view->List()->visualRect(view->List()->Model()->index(row, 0));
    QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, {}, at.center());
    Settle();
  };
  const auto selected = [&] {
    const QList<int> rows = view->List()->GetSelectedRows();
    return rows.size() == 1 ? view->List()->GetItemText(rows.front(), 0) : QString();
  };
  clickRow(u"LightControl_Dim"_qs);
  EXPECT_EQ(runner_.Firsts(), u"Enter a number."_qs);
  EXPECT_EQ(selected(), u"LightControl_Cyclic"_qs);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(stored(), 0.5);

  runner_.boxes.clear();
  runner_.texts.clear();
  edit->setFocus();
  QTest::keyClicks(edit, u"2"_qs);
  Settle();
  EXPECT_EQ(stored(), 2.0);
  clickRow(u"LightControl_Dim"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(selected(), u"LightControl_Dim"_qs);

  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    app_.MainWindow()->CommandAction(mr::intermediate::kCmdSaveWorkspace)->trigger();
    Settle();
    return true;
  }));
  const QByteArray expected = WithInterval(components, "LightControl_Cyclic", "2");
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), expected);
}

}  // namespace
}  // namespace cte_tables_test
