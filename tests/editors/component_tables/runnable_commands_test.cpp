// The commands of the runnables table and its neighbours: accesses, triggers, data writes, mode
// transitions, internal triggering points, server runnables and the New shortcut.
#include "tests/editors/component_tables/component_tables_fixture.h"

namespace cte_tables_test {

// "Exclusive Area Access..." and "Inter-Runnable Variable Access...": every runnable chosen in
// "Select Objects" gets the mode chosen in "Select Access Mode" for the selected row, read back
// from the model.
TEST_F(ComponentTablesTest, TheAccessCommandSetsTheChosenRunnablesModeInOneStep) {
  struct Case {
    int view;
    const char* row;
    int radio;
    const char* shown;
  };
  const Case cases[] = {{kViewExclusiveAreas, "EA_Level", VSelectEAAccessModeDlg::kRadios[1], "Runs In"},
                        {kViewVariables, "IrvTargetLevel", VSelectIRVAccessModeDlg::kRadios[3], "Read / Write"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    VCTETableView* view = Open(c.view);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->SelectRow(QString::fromLatin1(c.row)));
    int dialogs = 0;
    SetModalDialogRunner([&](QDialog* d) {
      ++dialogs;
      if (auto* select = dynamic_cast<VDataItemSelectDlg*>(d)) {
        EXPECT_EQ(select->List()->model()->rowCount(), 3);
        select->List()->selectAll();
      } else if (auto* radio = d->findChild<QAbstractButton*>(QString::number(c.radio))) {
        radio->setChecked(true);
      } else {
        return int(IDCANCEL);
      }
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    EXPECT_TRUE(view->OnEditAccess());
    SetModalDialogRunner({});
    EXPECT_EQ(dialogs, 2);
    // Read again from the model: the three runnables' uses in the sheet beside the list.
    view->Refresh(nullptr, 0, nullptr);
    ASSERT_TRUE(view->SelectRow(QString::fromLatin1(c.row)));
    auto* uses = view->GetCurrentNestedSheet()->findChild<QTableWidget*>(QString::number(runnable_page::kUsesList));
    ASSERT_TRUE(uses);
    ASSERT_EQ(uses->rowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(uses->item(r, 1)->text(), QString::fromLatin1(c.shown));
    Keep(Frame(), u"cte_table_access_"_qs + QString::fromLatin1(c.row));
  }
  // Cancelling "Select Objects" changes nothing.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_FALSE(Open(kViewVariables)->OnEditAccess());
  SetModalDialogRunner({});
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(Check(), QString());
}

// The runnables table's context menu: the triggers and port accesses, the three access commands
// and the family's entries; which of them are enabled follows the type's ports.
TEST_F(ComponentTablesTest, TheRunnablesMenuOffersWhatTheTypesPortsAllow) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  QStringList top, triggers, disabled;
  VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      top << a->text();
      if (QMenu* sub = a->menu())
        for (QAction* b : sub->actions()) {
          if (sub == menu->actions().front()->menu()) triggers << b->text();
          if (!b->isEnabled()) disabled << QString::number(b->data().toInt());
        }
      else if (!a->isEnabled())
        disabled << QString::number(a->data().toInt());
    }
    return nullptr;
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view, &event);
  SetPopupMenuRunner(previous);
  EXPECT_EQ(top, (QStringList{u"New Trigger"_qs, u"New Port Access"_qs, u"Edit Mode Disabling of Triggers"_qs,
                              u"Exclusive Area Access..."_qs, u"Inter-Runnable Variable Access..."_qs,
                              u"Show In..."_qs, u"&Copy\tCtrl+C"_qs, u"Paste\tCtrl+V"_qs, u"Delete\tDel"_qs,
                              u"Assign to Function..."_qs, u"Admin Data..."_qs, u"Properties...\tAlt+Enter"_qs}));
  ASSERT_EQ(triggers.size(), 15);
  EXPECT_EQ(triggers.front(), u"Init"_qs);
  EXPECT_EQ(triggers.back(), u"On External Triggering Occurred..."_qs);
  // LightControl requires door states, a lamp server and calibration, provides a dimmer server
  // and light modes: no required mode port, no trigger port, no transmission acknowledgement;
  // nothing copied, nothing to paste; no other view to show the runnable in, and no function to
  // assign it to in this program.
  disabled.sort();
  EXPECT_EQ(disabled, (QStringList{u"10011"_qs, u"33809"_qs, u"33812"_qs, u"33813"_qs, u"33814"_qs, u"33815"_qs,
                                   u"33817"_qs, u"33818"_qs, u"33845"_qs, u"33901"_qs, u"33906"_qs, u"36582"_qs, u"36586"_qs,
                                   u"42059"_qs, u"57501"_qs, u"57637"_qs}))
      << disabled.join(u' ').toStdString();
  // Two rows: no internal triggering point, no admin data; properties of both.
  SelectRows(view, {u"LightControl_Cyclic"_qs, u"LightControl_Dim"_qs});
  EXPECT_FALSE(view->IsCommandEnabled(cte_table::kInternalTriggeringPoint));
  EXPECT_FALSE(view->IsCommandEnabled(cte_table::kAdminData));
  EXPECT_TRUE(view->IsCommandEnabled(cte_table::kProperties));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// A trigger command gives each selected runnable the trigger chosen once; "Init" names the event
// after its runnable; what a runnable has already is not offered again.
TEST_F(ComponentTablesTest, TriggerCommandsGiveEverySelectedRunnableItsTrigger) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  SelectRows(view, {u"LightControl_Cyclic"_qs, u"LightControl_Dim"_qs});
  QStringList offered;
  TickCandidates({u"RpDoorState.State"_qs}, &offered);
  EXPECT_TRUE(view->RunCommand(33807));
  SetModalDialogRunner({});
  EXPECT_TRUE(offered.contains(u"RpDoorState.State"_qs)) << offered.join(u',').toStdString();
  EXPECT_TRUE(view->RunCommand(33805));
  Settle();
  for (const char* r : {"LightControl_Cyclic", "LightControl_Dim"})
    EXPECT_TRUE(Element(kBehaviour + QString::fromLatin1(r) + u"_InitEvent"_qs)) << r;
  // Init again: each has one already, nothing is made.
  EXPECT_TRUE(view->RunCommand(33805));
  // The dimmer's runnable is started by the one operation already.
  ASSERT_TRUE(view->SelectRow(u"LightControl_Dim"_qs));
  runner_.answers = {IDOK};
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_TRUE(view->RunCommand(33810));
  SetModalDialogRunner({});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.texts.front().contains(u"All relevant port prototypes are already in use."_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(Count(saved, "DATA-RECEIVED-EVENT"), Count(before, "DATA-RECEIVED-EVENT") + 2);
  EXPECT_EQ(Count(saved, "INIT-EVENT"), Count(before, "INIT-EVENT") + 2);
  EXPECT_EQ(Check(), QString());
}

// "Write Data (non-queued)..." on the door sensor's cyclic runnable: its implicit write of the
// door state becomes an explicit one under its name, and the queued command has nothing to offer;
// the saved file is valid and the checker finds nothing.
TEST_F(ComponentTablesTest, TheWriteCommandChangesHowARunnableSendsItsData) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  const QString behaviour = u"/Demo/ComponentTypes/DoorSensor/DoorSensor_Behavior/DoorSensor_Cyclic/"_qs;
  VCTETableView* view = Open(kViewRunnables, u"DoorSensor"_qs);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"DoorSensor_Cyclic"_qs));
  QStringList rows;
  SetModalDialogRunner([&](QDialog* d) {
    auto* list = d->findChild<QTableWidget*>(QString::number(VSentDataPortAccessDefDlg::kEntryList));
    auto* combo = d->findChild<QComboBox*>(QString::number(VSentDataPortAccessDefDlg::kAccessCombo));
    if (!list || !combo) return int(IDCANCEL);
    for (int r = 0; r < list->rowCount(); ++r) rows << list->item(r, 1)->text() + u' ' + list->item(r, 4)->text();
    list->selectRow(0);
    const int i = combo->findText(u"Write (explicit)"_qs);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    Keep(d, u"sent_data_access"_qs);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view->RunCommand(33818));
  SetModalDialogRunner({});
  EXPECT_EQ(rows, QStringList{u"PpDoorState IWrite (implicit)"_qs});
  EXPECT_TRUE(Element(behaviour + u"WriteDoorState"_qs));
  runner_.answers = {IDOK};
  EXPECT_TRUE(view->RunCommand(33817));
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.texts.front().contains(u"All relevant port prototypes are already in use."_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  // The one access is now a data send point (the emptied list keeps its wrapper).
  EXPECT_EQ(Count(saved, "VARIABLE-ACCESS"), Count(before, "VARIABLE-ACCESS"));
  EXPECT_EQ(Count(saved, "DATA-SEND-POINTS"), Count(before, "DATA-SEND-POINTS") + 1);
  QVariant container;
  ASSERT_EQ(Element(behaviour + u"WriteDoorState"_qs)->GetProperty(mr::objsrv::Prop::AccessContainer, &container), S_OK);
  EXPECT_EQ(container.toInt(), 2);
  EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(u"Components.arxml"_qs)), QStringList());
  EXPECT_EQ(Check(u"DoorSensor"_qs), QString());
}

// "On Transition...": the transitions of the type's required mode ports, a mode with itself too;
// the event is made once the transition is chosen and names both modes.
TEST_F(ComponentTablesTest, OnTransitionMakesAModeSwitchEventNamingBothModes) {
  VCTETableView* view = Open(kViewRunnables, u"LampDriver"_qs);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->IsCommandEnabled(33906));
  ASSERT_TRUE(view->SelectRow(u"LampDriver_SetLevel"_qs));
  // Cancel makes nothing.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_TRUE(view->RunCommand(33906));
  QStringList offered;
  TickCandidates({u"RpLightMode.lightMode.OFF -> FULL"_qs}, &offered);
  EXPECT_TRUE(view->RunCommand(33906));
  SetModalDialogRunner({});
  EXPECT_EQ(offered.size(), 9);
  EXPECT_TRUE(offered.contains(u"RpLightMode.lightMode.DIMMED -> DIMMED"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(saved.count("<ACTIVATION>ON-TRANSITION</ACTIVATION>"), 1);
  const int at = saved.indexOf("<ACTIVATION>ON-TRANSITION</ACTIVATION>");
  const QByteArray event = saved.mid(at, saved.indexOf("</SWC-MODE-SWITCH-EVENT>", at) - at);
  EXPECT_EQ(event.count("<MODE-IREF>"), 2);
  EXPECT_LT(event.indexOf("LightMode/OFF</TARGET-MODE"), event.indexOf("LightMode/FULL</TARGET-MODE"));
  // The transition is the runnable's now: it is not offered again.
  offered.clear();
  TickCandidates({}, &offered);
  view->RunCommand(33906);
  SetModalDialogRunner({});
  EXPECT_EQ(offered.size(), 8);
  EXPECT_FALSE(offered.contains(u"RpLightMode.lightMode.OFF -> FULL"_qs));
}

// "Internal Triggering Point...": a point of the one selected runnable, named after the count of
// its points, "Standard" unless the user chooses otherwise.
TEST_F(ComponentTablesTest, TheInternalTriggeringPointSheetMakesAPointOfTheRunnable) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  QString caption;
  SetModalDialogRunner([&](QDialog* d) {
    caption = d->windowTitle();
    auto* name = d->findChild<QLineEdit*>(QString::number(runnable_ctl::kNameEdit));
    auto* policy = d->findChild<QComboBox*>(QString::number(runnable_ctl::kPolicyCombo));
    if (!name || !policy) return int(IDCANCEL);
    EXPECT_EQ(name->text(), u"InternalTriggeringPoint_0"_qs);
    EXPECT_EQ(policy->currentText(), u"Standard"_qs);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view->RunCommand(cte_table::kInternalTriggeringPoint));
  SetModalDialogRunner({});
  EXPECT_TRUE(caption.contains(u"Internal Triggering"_qs)) << caption.toStdString();
  ASSERT_TRUE(Element(kBehaviour + u"LightControl_Cyclic/InternalTriggeringPoint_0"_qs));
  // Cancel leaves the runnable as it was.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_TRUE(view->RunCommand(cte_table::kInternalTriggeringPoint));
  SetModalDialogRunner({});
  EXPECT_FALSE(Element(kBehaviour + u"LightControl_Cyclic/InternalTriggeringPoint_1"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  const int at = saved.indexOf("<SHORT-NAME>InternalTriggeringPoint_0</SHORT-NAME>");
  ASSERT_GE(at, 0);
  EXPECT_TRUE(saved.mid(at, 300).contains("<SW-IMPL-POLICY>STANDARD</SW-IMPL-POLICY>"));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(Check(), QString());
}

// "Server Runnables...": the provided server ports with an operation no runnable serves, then
// the runnables the creation makes for them.
TEST_F(ComponentTablesTest, ServerRunnablesAreMadeForUnservedOperations) {
  {
    // The dimmer's operation starts nothing any more.
    ComPtr<IElement> event = Element(kBehaviour + u"LightControl_OnDim"_qs);
    ASSERT_TRUE(event);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(event->Delete(), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  VCTETableView* view = Open(kViewRunnables);
  auto* runnables = qobject_cast<VCTERunnablesView*>(view);
  ASSERT_TRUE(runnables);
  const int before = int(view->RowNames().size());
  QStringList titles;
  int listed = -1;
  SetModalDialogRunner([&](QDialog* d) {
    titles << d->windowTitle();
    if (auto* select = dynamic_cast<VDataItemSelectDlg*>(d)) {
      listed = select->List()->model()->rowCount();
      select->List()->selectAll();
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  runnables->OnCreateServerRunnables();
  SetModalDialogRunner({});
  ASSERT_FALSE(titles.isEmpty());
  EXPECT_EQ(titles.front(), u"Select Unhandled Server Ports"_qs);
  EXPECT_EQ(listed, 1);  // PpDim; the required lamp port never
  const QStringList rows = view->RowNames();
  EXPECT_EQ(Sorted(rows), ModelNames(kind::kRunnable));
  EXPECT_EQ(rows.size(), before + 1) << rows.join(u',').toStdString();
  EXPECT_EQ(vmodel::Children(Element(kBehaviour.chopped(1)).Get(), kind::kOperationInvokedEvent).size(), 1u);
}

// Ctrl+Alt+N: the runnables table drops down its "New" menu, the others make a new element.
TEST_F(ComponentTablesTest, CtrlAltNOpensTheNewMenuOrMakesANewElement) {
  auto* runnables = qobject_cast<VCTERunnablesView*>(Open(kViewRunnables));
  ASSERT_TRUE(runnables);
  QMenu* shown = nullptr;
  VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    shown = menu;
    return nullptr;
  });
  EXPECT_EQ(runnables->HandleShortcut(1), 0);
  EXPECT_EQ(runnables->HandleShortcut(0), 1);
  SetPopupMenuRunner(previous);
  EXPECT_EQ(shown, runnables->NewMenu());
  QStringList entries;
  for (QAction* a : runnables->NewMenu()->actions())
    if (a->isVisible()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{u"Runnable"_qs, u"Server Runnables..."_qs, u"Init Runnable"_qs}));
  VCTETableView* areas = Open(kViewExclusiveAreas);
  ASSERT_TRUE(areas);
  EXPECT_EQ(areas->HandleShortcut(0), 1);
  Settle();
  EXPECT_TRUE(Element(kBehaviour + u"ExclusiveArea"_qs));
}

}  // namespace cte_tables_test
