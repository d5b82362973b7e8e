// The component type's tables on a copy of the demo workspace: each page of the interface strip
// lists the type's elements of its kind, New, Copy, Paste and Delete write one change set each and
// reach the saved file, and looking at the tables writes nothing.
#include "tests/editors/component_tables/component_tables_fixture.h"

namespace cte_tables_test {

TEST_F(ComponentTablesTest, EachTableListsTheTypesElementsAndLookingWritesNothing) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view) << "not a table";
    EXPECT_EQ(view->objectName(), QString::fromLatin1(p.viewClass));
    EXPECT_EQ(view->GetElementKind(), p.kind);
    const QStringList rows = view->RowNames();
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_EQ(Sorted(rows), ModelNames(p.kind));
    // Every row shown in the sheet beside the list, then the first one again.
    for (const QString& name : rows) {
      ASSERT_TRUE(view->SelectRow(name)) << name.toStdString();
      Settle(10);
      ASSERT_TRUE(view->GetCurrentNestedSheet());
      EXPECT_EQ(view->GetCurrentSheetIndex(), 1);
      EXPECT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), name);
    }
    view->SelectRow(rows.front());
    Settle();
    Keep(Frame(), u"cte_table_"_qs + QString::fromLatin1(p.viewClass));
  }
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), before);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(ComponentTablesTest, ANewRunnableWithATenMillisecondTimerReachesTheSavedFile) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  auto* runnables = qobject_cast<VCTERunnablesView*>(view);
  ASSERT_TRUE(runnables && runnables->NewMenu());
  // "New" drops down its menu: "Runnable" first.
  ASSERT_EQ(runnables->NewMenu()->actions().front()->text(), u"Runnable"_qs);
  runnables->NewMenu()->actions().front()->trigger();
  Settle();
  EXPECT_TRUE(view->RowNames().contains(u"Runnable"_qs));
  ASSERT_TRUE(Element(kBehaviour + u"Runnable"_qs));
  ASSERT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), u"Runnable"_qs);
  AddTimingTrigger(view, 10, u"ms"_qs);
  Keep(Frame(), u"cte_table_new_runnable"_qs);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(Count(saved, "RUNNABLE-ENTITY"), Count(before, "RUNNABLE-ENTITY") + 1);
  EXPECT_EQ(Count(saved, "TIMING-EVENT"), Count(before, "TIMING-EVENT") + 1);
  EXPECT_EQ(saved.count("<PERIOD>0.01</PERIOD>"), before.count("<PERIOD>0.01</PERIOD>") + 1);
  EXPECT_TRUE(saved.contains("LightControl_Behavior/Runnable</START-ON-EVENT-REF>"));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  // A second one gets the next free name.
  runnables->NewMenu()->actions().front()->trigger();
  Settle();
  EXPECT_TRUE(view->RowNames().contains(u"Runnable_1"_qs));
}

TEST_F(ComponentTablesTest, DeletingARunnableThatEventsStartTakesThemAlongOrIsRefused) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  const QString runnable = kBehaviour + u"LightControl_DoorChanged"_qs;
  const QString event = kBehaviour + u"LightControl_OnDoorState"_qs;
  // Refused: nothing of the command is written.
  runner_.answers = {IDNO};
  ASSERT_TRUE(view->SelectRow(u"LightControl_DoorChanged"_qs));
  view->OnDelete();
  Settle();
  EXPECT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  EXPECT_TRUE(Element(runnable));
  EXPECT_TRUE(Element(event));
  EXPECT_TRUE(view->RowNames().contains(u"LightControl_DoorChanged"_qs));
  // Agreed: the runnable goes with the event that starts it.
  runner_.answers = {IDYES};
  ASSERT_TRUE(view->SelectRow(u"LightControl_DoorChanged"_qs));
  view->OnDelete();
  Settle();
  EXPECT_FALSE(Element(runnable));
  EXPECT_FALSE(Element(event));
  EXPECT_FALSE(view->RowNames().contains(u"LightControl_DoorChanged"_qs));
  EXPECT_EQ(Sorted(view->RowNames()), ModelNames(kind::kRunnable));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_FALSE(saved.contains("LightControl_DoorChanged"));
  EXPECT_FALSE(saved.contains("LightControl_OnDoorState"));
  EXPECT_EQ(Check(), QString());
}

TEST_F(ComponentTablesTest, NewCopyAndDeleteOfEveryTableChangeTheModel) {
  ASSERT_NO_FATAL_FAILURE(AddValueTypeUint16());
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QString base = QString::fromLatin1(p.newName);
    view->OnNew();
    Settle();
    ASSERT_TRUE(Element(kBehaviour + base)) << base.toStdString();
    EXPECT_TRUE(view->RowNames().contains(base));
    EXPECT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), base);
    if (p.kind == kind::kInterRunnableVariable || p.kind == kind::kCalibrationParameter ||
        p.kind == kind::kPerInstanceMemory) {
      // New elements are typed by the workspace's uint16.
      ComPtr<IElement> type;
      Element(kBehaviour + base)->GetReference(mr::objsrv::Prop::DataType, &type);
      ASSERT_TRUE(type);
      QString name;
      type->GetShortName(&name);
      EXPECT_EQ(name, u"uint16"_qs);
    }
    // A copy of the new one under the next free name.
    ASSERT_TRUE(view->SelectRow(base));
    view->OnCopy();
    Settle();
    EXPECT_TRUE(Element(kBehaviour + base + u"_1"_qs)) << base.toStdString();
    EXPECT_EQ(Sorted(view->RowNames()), ModelNames(p.kind));
    // Both go in one command.
    ASSERT_TRUE(view->SelectRow(base));
    const int copyRow = FindListItemByText(view->List(), base + u"_1"_qs);
    ASSERT_GE(copyRow, 0);
    view->List()->selectionModel()->select(view->List()->Model()->index(copyRow, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    runner_.answers = {IDYES, IDYES};
    view->OnDelete();
    Settle();
    EXPECT_FALSE(Element(kBehaviour + base));
    EXPECT_FALSE(Element(kBehaviour + base + u"_1"_qs));
    EXPECT_EQ(Sorted(view->RowNames()), ModelNames(p.kind));
  }
  EXPECT_EQ(Check(), QString());
}

// The rows' menu of every table: Copy puts the rows on the clipboard, Paste of exactly them
// duplicates them beside themselves, Delete takes the selected rows out as the Delete button does.
TEST_F(ComponentTablesTest, TheRowMenuCopiesPastesAndDeletesInEveryTable) {
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QStringList before = ModelNames(p.kind);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(view->SelectRow(before.front()));
    for (int id : {int(cmd::kCopy), int(cmd::kDelete)}) EXPECT_TRUE(view->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(view->RunCommand(int(cmd::kCopy)));
    EXPECT_EQ(ModelNames(p.kind), before) << "copying changes nothing";
    EXPECT_TRUE(view->IsCommandEnabled(int(cmd::kPaste)));
    EXPECT_TRUE(view->RunCommand(int(cmd::kPaste)));
    Settle();
    const QStringList after = ModelNames(p.kind);
    ASSERT_EQ(after.size(), before.size() + 1) << after.join(u' ').toStdString();
    EXPECT_EQ(Sorted(view->RowNames()), after);
    QString copy;
    for (const QString& n : after)
      if (!before.contains(n)) copy = n;
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(view->SelectRow(copy));
    runner_.answers = {IDYES, IDYES};
    runner_.texts.clear();
    EXPECT_TRUE(view->RunCommand(int(cmd::kDelete)));
    Settle();
    EXPECT_EQ(ModelNames(p.kind), before) << runner_.texts.join(u'|').toStdString();
    EXPECT_EQ(Sorted(view->RowNames()), before);
  }
  EXPECT_EQ(Check(), QString());
}

// Paste takes rows copied from another component type: an exclusive area, an inter-runnable
// variable, a calibration parameter or a per-instance memory copied in LightControl's table is
// pasted into DoorSensor's table of the kind, saved schema-clean, and the checker finds the type
// whole; the other files stay as they were. A runnable names its own type's ports and events:
// one copied from another type is not taken.
TEST_F(ComponentTablesTest, PasteTakesRowsCopiedFromAnotherComponentType) {
  const QString other = u"DoorSensor"_qs;
  const QString otherBehaviour = u"/Demo/ComponentTypes/DoorSensor/DoorSensor_Behavior"_qs;
  const auto otherNames = [&](int k) {
    QStringList names;
    for (const ComPtr<IElement>& e : vmodel::Children(Element(otherBehaviour).Get(), k)) {
      QString n;
      e->GetShortName(&n);
      names << n;
    }
    return names;
  };
  int pasted = 0;
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    ASSERT_TRUE(OpenEditor());  // LightControl's editor in front
    VCTETableView* source = Open(p.view);
    ASSERT_TRUE(source);
    const QStringList names = ModelNames(p.kind);
    ASSERT_FALSE(names.isEmpty());
    ASSERT_TRUE(source->SelectRow(names.front()));
    ASSERT_TRUE(source->RunCommand(int(cmd::kCopy)));
    VCTETableView* target = Open(p.view, other);
    ASSERT_TRUE(target);
    const QStringList before = otherNames(p.kind);
    if (p.kind == kind::kRunnable) {
      EXPECT_FALSE(target->IsCommandEnabled(int(cmd::kPaste)));
      continue;
    }
    ASSERT_TRUE(target->IsCommandEnabled(int(cmd::kPaste)));
    EXPECT_TRUE(target->RunCommand(int(cmd::kPaste)));
    Settle();
    const QStringList after = otherNames(p.kind);
    EXPECT_EQ(after.size(), before.size() + 1) << after.join(u' ').toStdString();
    EXPECT_TRUE(after.contains(names.front())) << after.join(u' ').toStdString();
    EXPECT_TRUE(target->RowNames().contains(names.front())) << target->RowNames().join(u' ').toStdString();
    EXPECT_EQ(ModelNames(p.kind), names) << "the source keeps its rows";
    ++pasted;
  }
  EXPECT_EQ(pasted, 4);
  const QByteArray interfaces = demo_.Read(u"PortInterfaces.arxml"_qs), types = demo_.Read(u"DataTypes.arxml"_qs);
  ASSERT_TRUE(app_.SaveWorkspace(false));
  EXPECT_EQ(ComponentsFileIssues(demo_), QStringList());
  EXPECT_EQ(demo_.Read(u"PortInterfaces.arxml"_qs), interfaces);
  EXPECT_EQ(demo_.Read(u"DataTypes.arxml"_qs), types);
  EXPECT_EQ(Check(other), QString());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The names of the elements of the kind below the element, in their order.
QStringList NamesBelow(IElement* e, int k, bool referrers = false) {
  QStringList names;
  ComPtr<mr::objsrv::ICollection> c;
  if (!e || FAILED(referrers ? e->GetReferrersOfKind(k, &c) : e->GetChildrenOfKind(k, &c)) || !c) return names;
  for (const ComPtr<IElement>& x : vmodel::Items(c.Get())) names << vmodel::ShortName(x.Get());
  return names;
}

// Copy and Paste of a runnable from the rows' menu: the copy's timing event, activation reasons
// and internal triggering point are named after the copy, as new ones of the copy would be
// (a timing event "TMT_" and the runnable's name), and the saved file passes the schema and the
// checker.
// The demo's cyclic runnable with two activation reasons and an internal triggering point.
class PastedRunnableTest : public ComponentTablesTest {
 protected:
  void SetUp() override {
    QByteArray file = demo_.Read(u"Components.arxml"_qs);
    const QByteArray name = "<SHORT-NAME>LightControl_Cyclic</SHORT-NAME>\n";
    const int at = file.indexOf(name);
    ASSERT_GE(at, 0);
    file.insert(at + name.size(),
                "                      <ACTIVATION-REASONS>\n"
                "                        <EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                          <SHORT-NAME>Wake</SHORT-NAME>\n"
                "                          <BIT-POSITION>0</BIT-POSITION>\n"
                "                        </EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                        <EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                          <SHORT-NAME>Tick</SHORT-NAME>\n"
                "                          <BIT-POSITION>1</BIT-POSITION>\n"
                "                        </EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                      </ACTIVATION-REASONS>\n");
    const QByteArray modes = "<MODE-SWITCH-POINTS>";
    file.insert(file.indexOf(modes, at),
                "<INTERNAL-TRIGGERING-POINTS>\n"
                "                        <INTERNAL-TRIGGERING-POINT>\n"
                "                          <SHORT-NAME>Kick</SHORT-NAME>\n"
                "                        </INTERNAL-TRIGGERING-POINT>\n"
                "                      </INTERNAL-TRIGGERING-POINTS>\n                      ");
    demo_.Write(u"Components.arxml"_qs, file);
    ASSERT_TRUE(ComponentsFileIssues(demo_).isEmpty()) << ComponentsFileIssues(demo_).join(u'\n').toStdString();
    ComponentTablesTest::SetUp();
  }
};

TEST_F(PastedRunnableTest, APastedRunnablesTriggersAndPointsAreNamedAfterTheCopy) {
  const QString source = u"LightControl_Cyclic"_qs;
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(source));
  ASSERT_TRUE(view->RunCommand(int(cmd::kCopy)));
  ASSERT_TRUE(view->RunCommand(int(cmd::kPaste)));
  Settle();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  const QString copy = source + u"_1"_qs;
  const ComPtr<IElement> pasted = Element(kBehaviour + copy);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(NamesBelow(pasted.Get(), kind::kTimingEvent, true), QStringList{u"TMT_"_qs + copy});
  EXPECT_EQ(NamesBelow(pasted.Get(), kind::kActivationReason), (QStringList{u"AR_"_qs + copy, u"AR_"_qs + copy + u"_2"_qs}));
  EXPECT_EQ(NamesBelow(pasted.Get(), kind::kInternalTriggeringPoint), QStringList{u"InternalTrigger_"_qs + copy});
  // The source keeps its own.
  const ComPtr<IElement> original = Element(kBehaviour + source);
  EXPECT_EQ(NamesBelow(original.Get(), kind::kActivationReason), (QStringList{u"Wake"_qs, u"Tick"_qs}));
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_FALSE(saved.contains("<SHORT-NAME>TE_</SHORT-NAME>"));
  EXPECT_FALSE(saved.contains("__"));
  EXPECT_TRUE(ComponentsFileIssues(demo_).isEmpty()) << ComponentsFileIssues(demo_).join(u'\n').toStdString();
  EXPECT_EQ(Check(), QString());
}

}  // namespace cte_tables_test
