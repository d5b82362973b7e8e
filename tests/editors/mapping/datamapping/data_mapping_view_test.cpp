// The ECU data mapping editor on the lighting ECU's workspace: automation opens it and switches it
// to the signal view, its rows are the model service's entries, a data element is mapped onto a
// signal through the view and unmapped again (the file as it was, byte for byte), the automatic
// mapping proposes signals by name, and the rows' commands and menus.
#include "data_mapping_view_fixture.h"

namespace data_mapping_view_test {
namespace {

TEST_F(DataMappingViewTest, AutomationSwitchesTheViewAndItsRowsAreTheEntriesOfTheModelService) {
  ComPtr<IObjectList> ports, signalEntries;
  Entries(&ports, &signalEntries);
  // Port element view mode: one row per entry, its parts right after it.
  EXPECT_EQ(view_->GetViewMode(), IDataMappingViewControl::kPortElementMode);
  std::vector<IUnknown*> shown;
  for (int r = 0; r < view_->List()->GetItemCount(); ++r) {
    const VECUDataMappingRowRecord rec = view_->GetRowRecordAt(r);
    ASSERT_TRUE(rec.portElementEntry);
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = rec.portElementEntry.As<IDataElementEntry>()) d->GetParentEntry(&parent);
    if (!parent) shown.push_back(rec.portElementEntry.As<IRowEntry>().Get());
  }
  EXPECT_EQ(shown, Identities(ports.Get()));
  const QStringList rows = view_->RowTexts();
  EXPECT_TRUE(rows.contains(u"Value\tMiddleP.SpeedOut\tTx\t-\t-\tSysSpeedI\t-"_qs)) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.contains(u"Pos\tMiddleP.SpeedOut\tTx\t-\t-\tPosGroup\t-"_qs));
  EXPECT_TRUE(rows.contains(u"Pos.X\tMiddleP.SpeedOut\tTx\t-\t-\tPosX\t"_qs));
  EXPECT_TRUE(rows.contains(u"History[1]\tServer.NvOut\tTx\t-\t-\tLevelGroup[1]\t"_qs));
  EXPECT_TRUE(rows.contains(u"History[2]\tServer.NvOut\tTx\t-\t-\tLevel2\t"_qs));
  EXPECT_TRUE(rows.contains(u"SetLevel\tServer.DimOut\tServer Return\t-\t-\tDimReturn\t-"_qs));
  EXPECT_TRUE(rows.contains(u"Value\tLamp2.SpeedIn\tRx\t-\t-\t-\t"_qs));
  // The mapping whose signal is gone is red, a compatible one black.
  EXPECT_TRUE(view_->IsRowRed(RowOf(u"Block"_qs, u"Server.NvOut"_qs)));
  KeepPicture(app_.MainWindow(), u"data_mapping_port_view"_qs);
  EXPECT_FALSE(view_->IsRowRed(RowOf(u"SetLevel"_qs, u"Server.DimOut"_qs)));

  // Automation switches to the signal view: one row per signal or group (the mapped first),
  // members below.
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_DataMapping, bt_ECUProject, kProject, et_ECUP_DataMapping_Signal));
  EXPECT_EQ(view_->GetViewMode(), IDataMappingViewControl::kSignalMode);
  EXPECT_TRUE(view_->ModeButton(dm::kSignalViewMode)->isChecked());
  shown.clear();
  for (int r = 0; r < view_->List()->GetItemCount(); ++r) {
    const VECUDataMappingRowRecord rec = view_->GetRowRecordAt(r);
    ASSERT_TRUE(rec.signalEntry);
    ComPtr<ISignalEntry> parent;
    rec.signalEntry->GetParentEntry(&parent);
    if (!parent) shown.push_back(rec.signalEntry.As<IRowEntry>().Get());
  }
  EXPECT_EQ(shown, Identities(signalEntries.Get()));
  const QStringList signalRows = view_->RowTexts();
  EXPECT_TRUE(signalRows.contains(u"SysSpeedI\t-\t-\tTx-Signal\t<multiple>\t<multiple>\t<multiple>"_qs))
      << signalRows.join(u'\n').toStdString();
  EXPECT_TRUE(signalRows.contains(u"PosGroup\t-\t-\tTx-Signal\t<multiple>\t<multiple>\t<multiple>"_qs));
  EXPECT_TRUE(signalRows.contains(u"FlashSig\t-\t-\tTx-Signal\tServer.FlashOut\tBlink\t-"_qs));
  KeepPicture(app_.MainWindow(), u"data_mapping_signal_view"_qs);
  // The signal the two senders share is red.
  EXPECT_TRUE(view_->IsRowRed(0));
  // Back to the port element view through its button.
  EXPECT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  EXPECT_EQ(view_->GetViewMode(), IDataMappingViewControl::kPortElementMode);
  // Opening, switching and closing wrote nothing.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_);
}

TEST_F(DataMappingViewTest, MappingADataElementThroughTheViewWritesOneMappingAndUnmappingRestoresTheFile) {
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0);
  Select(row);
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kCreateMapping));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kUnmap));  // nothing is mapped yet
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    // Only what fits and is free: the signals a value can travel in.
    dialog->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    VAdvancedListCtrl* list = dialog->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      offered << list->GetItemText(r, 0);
      if (list->GetItemText(r, 0) == u"SysSpeed"_qs)
        list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  EXPECT_TRUE(offered.contains(u"SysSpeed"_qs)) << offered.join(u' ').toStdString();
  EXPECT_FALSE(offered.contains(u"PosGroup"_qs));  // a group is no choice for one value
  Settle();
  // The view shows the new mapping in the row it was made in: that row alone is written again,
  // the list is not built anew (its selection stays).
  const int mapped = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(mapped, 0);
  EXPECT_EQ(view_->List()->GetItemText(mapped, 5), u"SysSpeedI"_qs) << view_->RowTexts().join(u'\n').toStdString();
  EXPECT_EQ(mapped, row);
  EXPECT_EQ(view_->List()->GetSelectedRows(), QList<int>{row});
  EXPECT_EQ(view_->RewrittenRows(), 1);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 1);
  // Unmapped again: the file is as it was.
  Select(mapped);
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kUnmap));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kUnmap));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs).toStdString(), original_.toStdString());
}

TEST_F(DataMappingViewTest, TheTwoChoicesFilterByNameAndKeepTheirChecksForEachOther) {
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0);
  ComPtr<IPortElementEntry> entry = view_->GetRowRecordAt(row).portElementEntry;
  ComPtr<IObjectList> ports, signalEntries;
  Entries(&ports, &signalEntries);
  const VEcuMappingChoiceChecks before = EcuMappingChoiceChecks();
  EcuMappingChoiceChecks() = {};

  // The signal choice: compatible only, then "Filter" with a wildcard; OK takes the selected row.
  VSelectECUSignalDlg signal(view_->GetProject(), entry, view_);
  QStringList filtered;
  SetModalDialogRunner([&](QDialog* d) {
    if (d != &signal) return int(IDCANCEL);
    d->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    d->findChild<QLineEdit*>(u"3621"_qs)->setText(u"sys*"_qs);
    d->findChild<QPushButton*>(u"3620"_qs)->click();
    VAdvancedListCtrl* list = signal.List();
    for (int r = 0; r < list->GetItemCount(); ++r) filtered << list->GetItemText(r, 0);
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == u"SysSpeed"_qs)
        list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  ASSERT_EQ(signal.DoModal(), int(IDOK));
  EXPECT_EQ(filtered, signal.CandidateNames());
  EXPECT_TRUE(filtered.contains(u"SysSpeed"_qs)) << filtered.join(u' ').toStdString();
  for (const QString& name : filtered) EXPECT_TRUE(name.startsWith(u"Sys"_qs)) << name.toStdString();
  ASSERT_TRUE(signal.GetChosenSignal());
  QString chosen;
  signal.GetChosenSignal()->GetShortName(&chosen);
  EXPECT_EQ(chosen, u"SysSpeed"_qs);
  EXPECT_TRUE(EcuMappingChoiceChecks().compatibleOnly);

  // The element choice starts with the check the signal choice closed with; Cancel keeps its own.
  VSelectECUDataElementDlg element(view_->GetProject(), ports, signal.GetChosenSignal(), view_);
  bool startedCompatible = false;
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    if (d != &element) return int(IDCANCEL);
    startedCompatible = d->findChild<QCheckBox*>(u"6506"_qs)->isChecked();
    offered = element.CandidateTexts();
    d->findChild<QCheckBox*>(u"3602"_qs)->setChecked(true);
    d->reject();
    return d->result();
  });
  EXPECT_EQ(element.DoModal(), int(IDCANCEL));
  SetModalDialogRunner({});
  EXPECT_TRUE(startedCompatible);
  EXPECT_TRUE(offered.contains(u"Value Lamp2.SpeedIn"_qs)) << offered.join(u'\n').toStdString();
  EXPECT_FALSE(element.GetChosenEntry());
  EXPECT_TRUE(EcuMappingChoiceChecks().nonMappedOnly);
  EXPECT_TRUE(EcuMappingChoiceChecks().showTransformed);
  EcuMappingChoiceChecks() = before;
  // Neither choice changed the model.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_);
}

TEST_F(DataMappingViewTest, TheAutomaticMappingProposesSignalsByName) {
  VAutoDataMappingDlgData data(view_->GetProject());
  ASSERT_TRUE(data.Load());
  // "element port direction signal verdict": the unmapped data elements and triggers, a record
  // with a row per part; exact names first, then the name closest in length.
  EXPECT_EQ(data.Lines(), (QStringList{
                              "Valid SpeedOut Tx Valid full",  // the exact name, to the first row that wants it
                              "Value SpeedBoth Tx - -",
                              "Valid SpeedBoth Tx - -",  // taken
                              "Pos SpeedBoth Tx SpeedEchoPos partial name",  // a group for the record
                              "X SpeedBoth Tx PosX partial name",  // the group's signals end with the parts' names
                              "Y SpeedBoth Tx PosY partial name",
                              "Strobe FlashOut Tx Strobe full",
                              "Value SpeedIn Rx - -",
                              "Valid SpeedIn Rx - -",
                              "Pos SpeedIn Rx - -",
                              "X SpeedIn Rx - -",
                              "Y SpeedIn Rx - -",
                              "Value SpeedLiteIn Rx SpeedLiteInSig partial name",  // closer in length than SpeedLiteIn_Raw
                              "Value SpeedNarrowIn Rx - -",
                              "Block NvIn Rx - -",
                              "History NvIn Rx - -",
                              "History[0] NvIn Rx - -",
                              "History[1] NvIn Rx - -",
                              "History[2] NvIn Rx - -",
                              "Blink FlashIn Rx - -",  // FlashSig is mapped already
                              "Value SpeedEcho Tx - -",
                              "Valid SpeedEcho Tx - -",
                              "Pos SpeedEcho Tx - -",
                              "X SpeedEcho Tx - -",
                              "Y SpeedEcho Tx - -",
                              "Pos SpeedOut Tx - -",
                              "X SpeedOut Tx - -",
                              "Y SpeedOut Tx - -",
                          }))
      << data.Lines().join(u'\n').toStdString();

  // A part left without a signal of the group keeps the whole off the group: the group mapping
  // would leave that part out of what travels. The rest is written.
  VAutoMappingRow *pos = nullptr, *x = nullptr;
  for (const auto& r : data.Rows())
    if (r->portText == u"SpeedBoth"_qs && (r->elementText == u"Pos"_qs || r->elementText == u"X"_qs))
      (r->elementText == u"Pos"_qs ? pos : x) = r.get();
  ASSERT_TRUE(pos && x && x->signal);
  data.UnmapSignal(x->signal);
  EXPECT_EQ(pos->verdict, kAutoMapTypesIncompatible);
  ASSERT_TRUE(data.Store());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  const QByteArray echoGroup = "<SIGNAL-GROUP-REF DEST=\"SYSTEM-SIGNAL-GROUP\">/Lights/Signals/SpeedEchoPos<";
  EXPECT_EQ(after.count(echoGroup), original_.count(echoGroup));
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") + 2);
  EXPECT_TRUE(mr::test::SchemaFindings(demo_.Path(u"system.arxml"_qs)).isEmpty());
}

TEST_F(DataMappingViewTest, TheFirstSixColumnsKeepTheirWidthsPerMode) {
  // Port element view mode without the Transformed column: the layout's widths at first.
  ASSERT_EQ(view_->List()->GetColumnCount(), 7);
  EXPECT_EQ(Width(3), 100);
  view_->List()->header()->resizeSection(3, 133);
  view_->List()->header()->resizeSection(6, 321);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  // The signal view mode's first display: its own layout.
  EXPECT_EQ(Width(0), 170);
  EXPECT_EQ(Width(3), 80);
  view_->List()->header()->resizeSection(0, 211);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  EXPECT_EQ(Width(3), 133);
  EXPECT_EQ(Width(6), 200);  // only the first six are kept
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  EXPECT_EQ(Width(0), 211);
  EXPECT_EQ(Width(3), 80);
}

TEST_F(DataMappingViewTest, ResetArrayIndexRemovesTheMappingOfAnArrayPositionOnly) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  // Level2 carries History[2] of an array mapped per position; PosX the record part Pos.X.
  struct Case {
    const char* signal;
    bool reset;
  } cases[] = {{"Level2", true}, {"Level0", true}, {"PosX", false}, {"SysSpeed", false}, {"LevelGroup", false}};
  for (const Case& c : cases) {
    const int row = RowOfSignal(QString::fromLatin1(c.signal));
    ASSERT_GE(row, 0) << c.signal;
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kResetArrayIndex), c.reset) << c.signal;
    EXPECT_TRUE(view_->IsCommandEnabled(dm::kUnmapDataElement)) << c.signal;
  }
  Select(RowOfSignal(u"Level2"_qs));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kResetArrayIndex));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(original_, "SENDER-REC-ARRAY-ELEMENT-MAPPING") - Count(after, "SENDER-REC-ARRAY-ELEMENT-MAPPING"), 1);
  EXPECT_EQ(after.count("/Lights/Signals/Level2</SYSTEM-SIGNAL-REF>"), 1);  // the group's member reference
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"), Count(original_, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"));
  // Level2 is free now, the rest of the array stays on the group.
  const QStringList rows = view_->RowTexts();
  EXPECT_TRUE(rows.value(RowOfSignal(u"Level2"_qs)).endsWith(u"\t-\tHistory[?]\t"_qs)) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.value(RowOfSignal(u"Level0"_qs)).contains(u"History[0]"_qs)) << rows.join(u'\n').toStdString();
}

TEST_F(DataMappingViewTest, AdaptDataElementIsOfferedForWholeDataElementsAndAsksFirst) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  // An array position (Level2) and a record part (PosX) are no whole data elements.
  struct Case {
    const char* signal;
    bool enabled;
  } cases[] = {{"SysSpeed", true}, {"Level2", false}, {"PosX", false}};
  for (const Case& c : cases) {
    const int row = RowOfSignal(QString::fromLatin1(c.signal));
    ASSERT_GE(row, 0) << c.signal;
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(port_creation_text::kAdaptDataElementCommand), c.enabled) << c.signal;
  }
  // Chosen from the row's menu, beside the alive-timeout propagation.
  const int row = RowOfSignal(u"SysSpeed"_qs);
  Select(row);
  QStringList texts;
  bool enabled = false;
  const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* adapt = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      texts << a->text();
      if (a->data().toInt() == port_creation_text::kAdaptDataElementCommand) adapt = a;
    }
    enabled = adapt && adapt->isEnabled();
    menu->adjustSize();
    KeepPicture(menu, u"data_mapping_adapt_menu"_qs);
    return adapt;
  });
  runner_.answers.push_back(IDNO);
  const QRect cell = view_->List()->visualRect(view_->List()->model()->index(row, 0));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view_->List()->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view_, &event);
  SetPopupMenuRunner(previous);
  EXPECT_TRUE(enabled);
  const qsizetype adaptAt = texts.indexOf(u"Adapt Data Element to match Signal"_qs);
  EXPECT_GE(adaptAt, 0) << texts.join(u'|').toStdString();
  EXPECT_EQ(texts.value(adaptAt + 1), u"Propagate AliveTimeout from Signal to DataElement"_qs);
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts.front().startsWith(u"Confirm adaption of Data Elements \n\n<"_qs)) << runner_.texts.front().toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_) << "declined: nothing written";
}

TEST_F(DataMappingViewTest, PropertyCommandsOpenTheSheetOfTheRowsElementOrSignal) {
  // "mode row-element row-port command": the sheet that opens (its class) and its page shown.
  struct Case {
    int mode;
    const char* first;  // port element view: element and port cells; signal view: the signal
    const char* port;
    int command;  // a command, or -1 - column for a double click on that column
    const char* sheet;
    const char* page;
  } cases[] = {
      {1, "Value", "MiddleP.SpeedOut", dm::kSignalProperties, "VMappedSignalPropSheet", nullptr},
      {1, "Pos", "MiddleP.SpeedOut", dm::kSignalProperties, "VSignalGroupPropSheet", nullptr},
      {1, "Pos.X", "MiddleP.SpeedOut", dm::kPortElementProperties, "VPortInterfacePropSheet", "Data Element Prototypes"},
      {1, "SetLevel", "Server.DimOut", dm::kPortElementProperties, "VCSPortInterfacePropSheet", nullptr},
      {1, "SetLevel", "Server.DimOut", dm::kProperties, "VVariantElementPropSheet", nullptr},
      {1, "Value", "MiddleP.SpeedOut", -1 - 1, "VPortInterfacePropSheet", nullptr},
      {1, "Value", "MiddleP.SpeedOut", -1 - 4, "VMappedSignalPropSheet", nullptr},
      {0, "PosGroup", nullptr, -1 - 0, "VSignalGroupPropSheet", nullptr},
      {0, "FlashSig", nullptr, -1 - 5, "VTriggerPortInterfacePropSheet", nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(view_->OnMappingCommand(c.mode ? dm::kPortElementViewMode : dm::kSignalViewMode));
    const int row = c.mode ? RowOf(QString::fromLatin1(c.first), QString::fromLatin1(c.port))
                           : RowOfSignal(QString::fromLatin1(c.first));
    ASSERT_GE(row, 0) << c.first;
    Select(row);
    QString sheet, page;
    int opened = 0;
    SetModalDialogRunner([&](QDialog* d) {
      ++opened;
      sheet = QString::fromLatin1(d->metaObject()->className());
      if (auto* tabs = d->findChild<QTabWidget*>()) page = tabs->tabText(tabs->currentIndex());
      return int(IDCANCEL);
    });
    if (c.command >= 0) {
      EXPECT_TRUE(view_->IsCommandEnabled(c.command)) << c.first << " " << c.command;
      view_->OnMappingCommand(c.command);
    } else {
      emit view_->List()->doubleClicked(view_->List()->model()->index(row, -1 - c.command));
    }
    SetModalDialogRunner({});
    EXPECT_EQ(opened, 1) << c.first << " " << c.command;
    EXPECT_EQ(sheet.toStdString(), c.sheet) << c.first << " " << c.command;
    if (c.page) {
      EXPECT_EQ(page.toStdString(), c.page) << c.first;
    }
  }
  // Rows of a data element and an operation have no sheet in common; an unmapped row no signal.
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Select(RowOf(u"SetLevel"_qs, u"Server.DimOut"_qs));
  view_->List()->selectionModel()->select(view_->List()->model()->index(RowOf(u"Value"_qs, u"MiddleP.SpeedOut"_qs), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kProperties));
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kSignalProperties));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kMoreInfo));
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kProperties));
  // Looking changed nothing.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_);
}

// Records the messages of one type and the keys of their items.
class DmvMessageRecorder : public VIListenerImpl {
 public:
  explicit DmvMessageRecorder(int type) : type_(type) { GetNotifyManager()->AddListener(this); }
  ~DmvMessageRecorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
    if (!m || message->GetTypeId() != type_) return;
    for (const auto& [key, entry] : m->GetItems())
      if (entry && entry->item && entry->item->GetObject()) {
        QString path;
        entry->item->GetObject()->GetPath(&path);
        paths << path;
      }
  }
  QStringList paths;

 private:
  int type_;
};

TEST_F(DataMappingViewTest, OpenInEditorShowsTheRowsPortInTheEcusSoftwareDesign) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Select(RowOfSignal(u"FlashSig"_qs));
  // Only while the workspace checks invalid values.
  app_.Workspace().Options().SetFlag(kOptDataMappingInvalidValues, false);
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kOpenInEditor));
  app_.Workspace().Options().SetFlag(kOptDataMappingInvalidValues, true);
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kOpenInEditor));
  DmvMessageRecorder highlights(25);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kOpenInEditor));
  Settle();
  auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->findChild<VECUStructureDesignExplorerView*>());
  EXPECT_EQ(highlights.paths, QStringList{u"/Lights/Swcs/Provider/FlashOut"_qs});
}

// "Show In..." shows the row's element or its port by the clicked column, in both modes (the
// signal view through the first element mapped onto the signal); one row only.
TEST_F(DataMappingViewTest, ShowInTakesTheRowsElementOrPortByColumn) {
  const auto path = [](const VSmartPtr<VDataItem>& item) {
    QString p;
    if (item && item->GetObject()) item->GetObject()->GetPath(&p);
    return p;
  };
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  const struct {
    int column;
    const char* shown;
  } portMode[] = {{0, "/Lights/Interfaces/Speed/Value"}, {1, "/Lights/Swcs/Requirer/SpeedIn"}, {2, ""}, {6, ""}};
  for (const auto& c : portMode) EXPECT_EQ(path(view_->ShowInItem(c.column)), QLatin1String(c.shown)) << c.column;
  view_->SelectAllRows();
  EXPECT_FALSE(view_->ShowInItem(0));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Select(RowOfSignal(u"FlashSig"_qs));
  EXPECT_EQ(path(view_->ShowInItem(5)), u"/Lights/Swcs/Provider/FlashOut"_qs);
  EXPECT_EQ(path(view_->ShowInItem(6)), u"/Lights/Interfaces/FlashPlus/Blink"_qs);
  EXPECT_FALSE(view_->ShowInItem(0));
}

// The texts of the row's context menu (the "Show In..." entries aside).
QStringList MenuTextsAt(VECUDataMappingView* view, int row, const QString& picture = {}) {
  QStringList texts;
  const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->data().isValid()) texts << a->text();
    if (!picture.isEmpty()) {
      menu->adjustSize();
      KeepPicture(menu, picture);
    }
    return nullptr;
  });
  const QRect cell = view->List()->visualRect(view->List()->model()->index(row, 0));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view->List()->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view, &event);
  SetPopupMenuRunner(previous);
  return texts;
}

// "Unmap Signal Group" (32957) unmaps a whole element mapped onto a signal group as "Unmap"
// does, and nothing else; "Select data element of record..." (32964) is never enabled; neither
// has a menu entry.
TEST_F(DataMappingViewTest, TheOtherNamesOfUnmapAndSelectHaveNoMenuEntryAndFollowTheirRules) {
  const struct {
    const char* element;
    const char* port;
    bool unmapsGroup;
  } cases[] = {
      {"Pos", "MiddleP.SpeedOut", true},     // onto the group PosGroup
      {"Value", "MiddleP.SpeedOut", false},  // onto one signal
      {"Pos.X", "MiddleP.SpeedOut", false},  // a part: its whole is the group's
      {"Valid", "Lamp2.SpeedIn", false},     // unmapped
  };
  for (const auto& c : cases) {
    const int row = RowOf(QString::fromLatin1(c.element), QString::fromLatin1(c.port));
    ASSERT_GE(row, 0) << c.element << " " << c.port << "\n" << view_->RowTexts().join(u'\n').toStdString();
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kUnmapSignalGroup), c.unmapsGroup) << c.element;
    EXPECT_FALSE(view_->IsCommandEnabled(dm::kSelectRecordElement)) << c.element;
    const QStringList menu = MenuTextsAt(view_, row);
    EXPECT_FALSE(menu.contains(u"Unmap Signal Group"_qs)) << menu.join(u'|').toStdString();
    EXPECT_FALSE(menu.contains(u"Select data element of record..."_qs)) << menu.join(u'|').toStdString();
  }
  Select(RowOf(u"Pos"_qs, u"MiddleP.SpeedOut"_qs));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kUnmapSignalGroup));
  EXPECT_FALSE(view_->OnMappingCommand(dm::kSelectRecordElement)) << "never enabled, never carried out";
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(after.count("<SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING>"), original_.count("<SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING>") - 1);
  EXPECT_FALSE(after.contains("/Lights/Types/Position/X</APPLICATION-RECORD-ELEMENT-REF>"));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Select(RowOfSignal(u"FlashSig"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kUnmapSignalGroup)) << "the signal view has no Unmap";
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kSelectRecordElement));
}

// "Create Port(s) from Signal(s)..." asks the port creation assistant, which lies outside this
// program, for the selected signals: one start-assistant message of kind 17 with the signals'
// entries, the ECU software composition, the project and the model service; the output window
// says where the ports are made here; nothing in the workspace changes.
TEST_F(DataMappingViewTest, CreatePortsFromSignalsAsksTheAssistantForTheSelectedSignals) {
  class AssistantRequests : public VIListenerImpl {
   public:
    AssistantRequests() { GetNotifyManager()->AddListener(this); }
    ~AssistantRequests() override { GetNotifyManager()->RemoveListener(this); }
    void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
      if (auto* m = dynamic_cast<VStartAssistantNotifyMessage*>(message.Get())) seen.push_back(VSmartPtr<VStartAssistantNotifyMessage>(m));
    }
    std::vector<VSmartPtr<VStartAssistantNotifyMessage>> seen;
  } requests;
  RecordingOutputWindow output;
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  const int speed = RowOfSignal(u"SysSpeed"_qs), flash = RowOfSignal(u"FlashSig"_qs);
  ASSERT_GE(speed, 0);
  ASSERT_GE(flash, 0);
  Select(speed);
  view_->List()->selectionModel()->select(view_->List()->model()->index(flash, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QStringList menu = MenuTextsAt(view_, speed, u"data_mapping_signal_menu"_qs);
  EXPECT_TRUE(menu.contains(u"Create Port(s) from Signal(s)..."_qs)) << menu.join(u'|').toStdString();
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kStartPortCreationAssistant));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kStartPortCreationAssistant));
  ASSERT_EQ(requests.seen.size(), 1u);
  const VStartAssistantNotifyMessage& m = *requests.seen.front();
  EXPECT_EQ(m.GetAssistantKind(), 17);
  QStringList signalNames;
  for (const VModelRef& o : m.GetObjects()) {
    ComPtr<IElement> signal;
    if (ComPtr<ISignalEntry> s = ComPtr<IUnknown>(o).As<ISignalEntry>()) s->GetSignal(&signal);
    QString n;
    if (signal) signal->GetShortName(&n);
    signalNames << n;
  }
  signalNames.sort();
  EXPECT_EQ(signalNames, (QStringList{u"FlashSig"_qs, u"SysSpeed"_qs}));
  ComPtr<IElement> composition, project = view_->GetProject();
  ASSERT_EQ(project->GetReference(Prop::RootComposition, &composition), S_OK);
  const auto keyOf = [](const VModelRef& o) {
    QString key;
    if (ComPtr<IElement> e = ComPtr<IUnknown>(o).As<IElement>()) e->GetKey(&key);
    return key;
  };
  QString compositionKey, projectKey;
  composition->GetKey(&compositionKey);
  project->GetKey(&projectKey);
  EXPECT_EQ(keyOf(m.GetFirst()), compositionKey);
  EXPECT_EQ(keyOf(m.GetSecond()), projectKey);
  EXPECT_TRUE(ComPtr<IUnknown>(m.GetThird()).As<IModelServiceAPI>());
  EXPECT_TRUE(output.Text(kOutputViewAction).contains(u"asked to create ports from 2 signal(s)"_qs))
      << output.Text().toStdString();
  // Nothing was changed.
  EXPECT_FALSE(app_.Workspace().IsModified());
  // The port element view has no such command.
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Select(0);
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kStartPortCreationAssistant));
}

}  // namespace
}  // namespace data_mapping_view_test
