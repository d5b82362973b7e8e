// The port prototype dialog data and sheet on the real object server: the com specs a new port
// gets for each direction and interface kind, each com spec value saved and read back, what
// OK, Cancel and bad input do, the pages each kind of interface shows.
#include "port_sheet_fixture.h"

namespace port_sheet_test {
namespace {

// Runs two tables through the split. The first holds times that a whole count of some unit
// expresses exactly, and these must also convert back to the same seconds. The second holds times
// that no int count expresses exactly, so just the nearest count and its unit are checked there.
TEST(SplitSecondsToTimeUnit, TakesTheLargestUnitWithoutRemainder) {
  // The unit codes follow from the rows: 0 is microseconds (1500 of them make 0.0015 s), 1 is
  // milliseconds (250 make 0.25 s) and 2 is seconds. 1.5 s is no whole number of seconds, so it
  // becomes 1500 ms, while 60 s stays 60 because nothing larger than a second exists. Zero divides
  // evenly by any unit and so takes the largest, seconds.
  struct Case {
    double seconds;
    int count, unit;
  } cases[] = {{0.25, 250, 1}, {2, 2, 2}, {0, 0, 2}, {0.0015, 1500, 0}, {0.002, 2, 1}, {1.5, 1500, 1}, {60, 60, 2}};
  for (const Case& c : cases) {
    // Neither table expects -1 for a count or a unit, so an output that the call leaves unwritten
    // fails the comparison instead of passing with a leftover value.
    int count = -1, unit = -1;
    SplitSecondsToTimeUnit(c.seconds, &count, &unit);
    EXPECT_EQ(count, c.count) << c.seconds;
    EXPECT_EQ(unit, c.unit) << c.seconds;
    // The way back closes the loop: count and unit together must give the original time. The
    // comparison allows a few units in the last place, because values such as 0.0015 have no exact
    // binary form.
    EXPECT_DOUBLE_EQ(TimeUnitToSeconds(count, unit), c.seconds);
  }
  // Times from a file that no count of a unit holds: the nearest the count can say.
  const double inf = std::numeric_limits<double>::infinity();
  // The int range decides these rows. 2200.0016 s would be 2,200,001,600 microseconds, above the
  // int maximum of 2,147,483,647, so the split falls to milliseconds and rounds 2,200,001.6 up to
  // 2,200,002. 5,000,000.25 s overflows in milliseconds as well (5,000,000,250), so whole seconds
  // remain. Infinities and 1e300 are clamped to the ends of the int range, and a NaN becomes 0
  // seconds.
  const struct {
    double seconds;
    int count, unit;
  } odd[] = {{std::nan(""), 0, 2},
             {inf, std::numeric_limits<int>::max(), 2},
             {-inf, std::numeric_limits<int>::min(), 2},
             {1e300, std::numeric_limits<int>::max(), 2},
             {2200.0016, 2200002, 1},  // microseconds would not fit: milliseconds, rounded
             {5e6 + 0.25, 5000000, 2}};
  // No conversion back to seconds here: these counts are rounded or clamped, so they would not
  // give the original time, and a NaN does not even compare equal to itself.
  for (const auto& c : odd) {
    int count = -1, unit = -1;
    SplitSecondsToTimeUnit(c.seconds, &count, &unit);
    EXPECT_EQ(count, c.count) << c.seconds;
    EXPECT_EQ(unit, c.unit) << c.seconds;
  }
}

// Builds a port for each row in the component Bulb, stores it, and compares the com specs found in
// the saved file with the expected text. The ports of earlier rows stay in Bulb, so later rows
// also run beside siblings and need names of their own.
TEST_F(PortTest, ANewPortGetsTheComSpecsOfItsDirectionAndInterface) {
  // Direction 0 is a provide port, 1 a require port and 2 a provide-require port, as the P and R
  // halves of the expected texts show. The rows with direction 2 for Switch and Tuning are
  // refused; the other interfaces accept both sides at once. Tick is accepted in each direction
  // but gives no com spec.
  struct Case {
    int direction;
    const char* iface;
    const char* comSpecs;  // "" when the port has none; null when the port is refused
  } cases[] = {
      {0, "Light", "P:NONQUEUED-SENDER-COM-SPEC/Level,QUEUED-SENDER-COM-SPEC/Blinks"},
      {1, "Light", "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks"},
      {2, "Light",
       "P:NONQUEUED-SENDER-COM-SPEC/Level,QUEUED-SENDER-COM-SPEC/Blinks;"
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks"},
      {0, "Switch", "P:SERVER-COM-SPEC/Toggle,SERVER-COM-SPEC/Set"},
      {1, "Switch", "R:CLIENT-COM-SPEC/Toggle,CLIENT-COM-SPEC/Set"},
      {2, "Switch", nullptr},
      {0, "Tuning", "P:PARAMETER-PROVIDE-COM-SPEC/Gain"},
      {1, "Tuning", "R:PARAMETER-REQUIRE-COM-SPEC/Gain"},
      {2, "Tuning", nullptr},
      {0, "LampMode", "P:MODE-SWITCH-SENDER-COM-SPEC/mode"},
      {1, "LampMode", "R:MODE-SWITCH-RECEIVER-COM-SPEC/mode"},
      {2, "LampMode", "P:MODE-SWITCH-SENDER-COM-SPEC/mode;R:MODE-SWITCH-RECEIVER-COM-SPEC/mode"},
      {0, "Hours", "P:NV-PROVIDE-COM-SPEC/Total"},
      {1, "Hours", "R:NV-REQUIRE-COM-SPEC/Total"},
      {2, "Hours", "P:NV-PROVIDE-COM-SPEC/Total;R:NV-REQUIRE-COM-SPEC/Total"},
      {0, "Tick", ""},
      {1, "Tick", ""},
      {2, "Tick", ""},
  };
  // Counts refused rows too, so the number in a name is the row's place in the table. That is why
  // the check after the loop looks for New6: the sixth row is Switch with direction 2. Inserting a
  // row before it shifts that name.
  int n = 0;
  for (const Case& c : cases) {
    const QString name = QStringLiteral("New%1").arg(++n);
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.iface).arg(c.direction).toStdString());
    const bool calibration = QLatin1String(c.iface) == QLatin1String("Tuning");
    // The category has to suit the interface: Tuning can be chosen with category 2 and not with 0,
    // which offers the other interfaces. With 0 for Tuning, Validate would refuse the interface
    // before the direction came into question.
    VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), calibration ? 2 : 0);
    ASSERT_TRUE(port->Load());
    port->SetName(name);
    // As on the page: the interface first, then the direction.
    port->SetPortInterface(Ref(QStringLiteral("/Interfaces/") + QLatin1String(c.iface)));
    port->SetDirection(c.direction);
    // Emptied for each row so that the single message counted after a refusal comes from this
    // Validate and not from an earlier row.
    boxes.texts.clear();
    const int invalid = port->Validate();
    // A refused row must name the direction control as the place of the problem and show exactly
    // one message. It then leaves the loop before the store, because storing is meant to follow a
    // successful Validate.
    if (!c.comSpecs) {
      EXPECT_EQ(invalid, port_ctl::kProvideRequireRadio);
      EXPECT_EQ(boxes.texts.size(), 1);
      continue;
    }
    // Validate answers -1 when nothing is wrong and otherwise the id of the control to correct. A
    // fatal check here keeps a port that failed validation from being stored and then reported as
    // a confusing difference in the file.
    ASSERT_EQ(invalid, -1) << boxes.texts.join("|").toStdString();
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
    const QString xml = PortXml(Saved(), name);
    ASSERT_FALSE(xml.isEmpty());
    // ComSpecs reduces the port's XML to tags and element names in file order. The comparison
    // therefore also fixes the order of the specs, such as Level before Blinks, and that the
    // provided side comes first.
    EXPECT_EQ(ComSpecs(xml), QLatin1String(c.comSpecs));
    // Com specs have no names of their own.
    EXPECT_EQ(xml.count(QStringLiteral("<SHORT-NAME>")), 1) << xml.toStdString();
  }
  // A refused port is not created.
  EXPECT_FALSE(Find("/Swcs/Body/Bulb/New6"));
}

// Looks at the literal XML of one port with both directions: its tag, the indentation with tabs
// and the nesting of the init value. The other tests compare a reduced form and would not notice a
// change in layout.
TEST_F(PortTest, ANewProvideRequirePortIsWrittenInTheFormOfTheFile) {
  VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), 0);
  ASSERT_TRUE(port->Load());
  port->SetName(QStringLiteral("Both"));
  port->SetPortInterface(Ref("/Interfaces/Dimmer"));
  port->SetDirection(2);
  // Has to come after the interface and the direction are set, since the port has no holder for
  // Step until it knows its interface. The init value is given once, on the data element, and not
  // once for each side.
  Named(port->DataElements(), "Step")->SenderReceiver()->initValue.SetElement(Find("/Shared/Zero").Get());
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(port.Get()));
  const QString expected = QStringLiteral(
      "<SHORT-NAME>Both</SHORT-NAME>\n"
      "\t\t\t\t\t\t\t\t\t<PROVIDED-COM-SPECS>\n"
      "\t\t\t\t\t\t\t\t\t\t<NONQUEUED-SENDER-COM-SPEC>\n"
      "\t\t\t\t\t\t\t\t\t\t\t<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/Dimmer/Step</DATA-ELEMENT-REF>\n"
      "\t\t\t\t\t\t\t\t\t\t\t<INIT-VALUE>\n"
      "\t\t\t\t\t\t\t\t\t\t\t\t<CONSTANT-REFERENCE>\n"
      "\t\t\t\t\t\t\t\t\t\t\t\t\t<CONSTANT-REF DEST=\"CONSTANT-SPECIFICATION\">/Shared/Zero</CONSTANT-REF>\n"
      "\t\t\t\t\t\t\t\t\t\t\t\t</CONSTANT-REFERENCE>\n"
      "\t\t\t\t\t\t\t\t\t\t\t</INIT-VALUE>\n"
      "\t\t\t\t\t\t\t\t\t\t</NONQUEUED-SENDER-COM-SPEC>\n");
  const QString xml = PortXml(Saved(), QStringLiteral("Both"));
  EXPECT_TRUE(xml.startsWith(QStringLiteral("<PR-PORT-PROTOTYPE"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(expected)) << xml.toStdString();
  // The specs come with Step before Level on both sides, so they are not sorted by name. One
  // holder per element feeds both sides, which is why the two halves name the same elements in the
  // same order.
  EXPECT_EQ(ComSpecs(xml),
            "P:NONQUEUED-SENDER-COM-SPEC/Step,NONQUEUED-SENDER-COM-SPEC/Level;"
            "R:NONQUEUED-RECEIVER-COM-SPEC/Step,NONQUEUED-RECEIVER-COM-SPEC/Level");
  // The receiver side takes the init value too.
  EXPECT_EQ(xml.count(QStringLiteral("/Shared/Zero</CONSTANT-REF>")), 2);
}

// A round trip for one value at a time: load the port, edit, validate, store, save, load again and
// read. The rows share the one workspace and nothing is undone between them, so an edit to LevelIn
// is still there when the next row for LevelIn runs.
TEST_F(PortTest, EachComSpecValueIsSavedAndReadBack) {
  // The findings on Lamp before any edit are the baseline. The fixture may have some already, so
  // the last check of the test asks for new ones and not for an empty list.
  const FaultsOnDisk faults = Faults(QStringLiteral("Lamp"));
  using SR = VSenderReceiverCommSpecDlgData;
  // Both functions receive the base class and cast it down with static_cast, which checks nothing
  // at run time. A row is therefore valid only if its port and element really carry the com spec
  // class named in its lambdas; a mismatch is undefined behaviour, not a failed test.
  struct Case {
    const char* port;
    const char* element;
    std::function<void(VPortComSpecDlgData*)> edit;
    std::function<QString(VPortComSpecDlgData*)> read;
    const char* expected;
  } cases[] = {
      {"LevelIn", "Level", [](auto* s) { static_cast<SR*>(s)->aliveTimeout.Set("1.25"); },
       [](auto* s) { return static_cast<SR*>(s)->aliveTimeout.Get(); }, "1.25"},
      {"LevelIn", "Level", [](auto* s) { static_cast<SR*>(s)->enableUpdate.Set(true); },
       [](auto* s) { return QString::number(static_cast<SR*>(s)->enableUpdate.Get()); }, "1"},
      {"LevelIn", "Level", [](auto* s) { static_cast<SR*>(s)->handleNeverReceived.Set(true); },
       [](auto* s) { return QString::number(static_cast<SR*>(s)->handleNeverReceived.Get()); }, "1"},
      {"LevelIn", "Level", [](auto* s) { static_cast<SR*>(s)->usesEndToEnd.Set(true); },
       [](auto* s) { return QString::number(static_cast<SR*>(s)->usesEndToEnd.Get()); }, "1"},
      {"LevelIn", "Level", [](auto* s) { static_cast<SR*>(s)->initValue.SetElement(nullptr); },
       [](auto* s) { return static_cast<SR*>(s)->initValue.DisplayText(); }, "<None>"},
      {"LevelIn", "Blinks", [](auto* s) { static_cast<SR*>(s)->queueLength.Set(9); },
       [](auto* s) { return QString::number(static_cast<SR*>(s)->queueLength.Get()); }, "9"},
      {"LevelOut", "Level",
       [](auto* s) {
         // Count and unit are separate fields and are read back as a pair. 40 with unit 0 is 40
         // microseconds, which is no whole number of milliseconds, so the unit is already the
         // largest one that fits and there is just one natural way to write the time.
         static_cast<SR*>(s)->txAckTimeout.count = 40;
         static_cast<SR*>(s)->txAckTimeout.unit = 0;
       },
       [](auto* s) {
         return QStringLiteral("%1 %2").arg(static_cast<SR*>(s)->txAckTimeout.count).arg(static_cast<SR*>(s)->txAckTimeout.unit);
       },
       "40 0"},
      {"LevelOut", "Level", [](auto* s) { static_cast<SR*>(s)->usesTxAck.Set(false); },
       [](auto* s) { return QString::number(static_cast<SR*>(s)->usesTxAck.Get()); }, "0"},
      {"Mode", "mode", [](auto* s) { static_cast<VModeSwitchComSpecDlgData*>(s)->queueLength.Set(7); },
       [](auto* s) { return QString::number(static_cast<VModeSwitchComSpecDlgData*>(s)->queueLength.Get()); }, "7"},
      {"Mode", "mode",
       [](auto* s) {
         // Three whole seconds, the other end of the unit scale from the sender's 40 microseconds
         // above, so that the two acknowledge timeouts between them cover a small and a large
         // unit.
         auto* m = static_cast<VModeSwitchComSpecDlgData*>(s);
         m->ackTimeout.count = 3;
         m->ackTimeout.unit = 2;
       },
       [](auto* s) {
         auto* m = static_cast<VModeSwitchComSpecDlgData*>(s);
         return QStringLiteral("%1 %2").arg(m->ackTimeout.count).arg(m->ackTimeout.unit);
       },
       "3 2"},
      {"Mode", "mode", [](auto* s) { static_cast<VModeSwitchComSpecDlgData*>(s)->enhancedModeApi.Set(false); },
       [](auto* s) { return QString::number(static_cast<VModeSwitchComSpecDlgData*>(s)->enhancedModeApi.Get()); }, "0"},
      {"ModeIn", "mode", [](auto* s) { static_cast<VModeSwitchComSpecDlgData*>(s)->enhancedModeApi.Set(true); },
       [](auto* s) { return QString::number(static_cast<VModeSwitchComSpecDlgData*>(s)->enhancedModeApi.Get()); }, "1"},
      {"SwitchSrv", "Toggle", [](auto* s) { static_cast<VClientServerCommSpecDlgData*>(s)->queueLength.Set(12); },
       [](auto* s) { return QString::number(static_cast<VClientServerCommSpecDlgData*>(s)->queueLength.Get()); }, "12"},
      {"HoursOut", "Total", [](auto* s) { static_cast<SR*>(s)->nvInitValue.SetElement(nullptr); },
       [](auto* s) { return static_cast<SR*>(s)->nvInitValue.DisplayText(); }, "<None>"},
      {"HoursIn", "Total", [](auto* s) { static_cast<SR*>(s)->nvInitValue.SetElement(nullptr); },
       [](auto* s) { return static_cast<SR*>(s)->nvInitValue.DisplayText(); }, "<None>"},
      {"Tune", "Gain", [](auto* s) { static_cast<VCalibrationCommSpecDlgData*>(s)->initValue.SetElement(nullptr); },
       [](auto* s) { return static_cast<VCalibrationCommSpecDlgData*>(s)->initValue.DisplayText(); }, "<None>"},
      // The transformation properties of a receiver and of a server: end to end with its check
      // values, then user defined, then none.
      {"LevelIn", "Level", [](auto* s) { SetEndToEnd(s->Transformation()); },
       [](auto* s) { return EndToEndText(s->Transformation()); }, "1 3 5 1"},
      {"LevelIn", "Level", [](auto* s) { s->Transformation()->SetKind(0); },
       [](auto* s) { return QString::number(s->Transformation()->Kind()); }, "0"},
      {"LevelIn", "Level", [](auto* s) { s->Transformation()->SetKind(-1); },
       [](auto* s) { return QString::number(s->Transformation()->Kind()); }, "-1"},
      {"SwitchSrv", "Toggle", [](auto* s) { SetEndToEnd(s->Transformation()); },
       [](auto* s) { return EndToEndText(s->Transformation()); }, "1 3 5 1"},
      {"SwitchSrv", "Toggle", [](auto* s) { s->Transformation()->SetKind(0); },
       [](auto* s) { return QString::number(s->Transformation()->Kind()); }, "0"},
      {"SwitchSrv", "Toggle", [](auto* s) { s->Transformation()->SetKind(-1); },
       [](auto* s) { return QString::number(s->Transformation()->Kind()); }, "-1"},
  };
  // Order matters for the transformation rows: they set the kind to 1, then 0, then -1 on the same
  // element, so each starts from what the row before it stored. This also shows that leaving one
  // kind for another takes effect on existing data.
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.port, c.element, c.expected).toStdString());
    const QString path = QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port);
    // Finds the com spec by element name in whichever port data it is given, so the same lookup
    // serves the edited object and the one loaded afterwards. It returns a plain pointer, so the
    // port data must stay alive while the result is used.
    auto spec = [&](VPortPrototypeDlgData* p) -> VPortComSpecDlgData* {
      for (VPortElementHolderDlgData* h : p->ComSpecHolders())
        if (h->GetName() == QLatin1String(c.element)) return h->GetComSpec().Get();
      return nullptr;
    };
    VSmartPtr<VPortPrototypeDlgData> port = Port(path);
    ASSERT_TRUE(spec(port.Get()));
    c.edit(spec(port.Get()));
    ASSERT_EQ(port->Validate(), -1) << boxes.texts.join("|").toStdString();
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
    // Called for the saving alone; the text it returns is not needed, because the value is read
    // through the dialog data.
    Saved();
    // A second data object, loaded after the store. Reading from the first would just return the
    // value that the edit left in memory and would prove nothing about storing.
    VSmartPtr<VPortPrototypeDlgData> again = Port(path);
    EXPECT_EQ(c.read(spec(again.Get())), QLatin1String(c.expected));
  }
  // Compared once after the last row, so it covers the sum of the edits: a value that reads back
  // correctly but leaves the component with a new finding still fails the test.
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// The receiver's and the server's pages show the transformation group over one class.
TEST_F(PortTest, EndToEndTransformationPropertiesAreWrittenAsOtherToolsWriteThem) {
  // Goes through four stages for a receiver and a server: store end-to-end properties and check
  // their XML, look at them in the sheet and cancel, store again without a change, then type a
  // zero into a value that was left empty. Later stages depend on what the first one stored.
  const struct {
    const char *port, *element, *screenshot;
  } cases[] = {{"LevelIn", "Level", "port_receiver_transformation"},
               {"SwitchSrv", "Toggle", "port_server_transformation"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    const QString path = QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port);
    VSmartPtr<VPortPrototypeDlgData> port = Port(path);
    VComSpecTransformation* t = nullptr;
    for (VPortElementHolderDlgData* h : port->ComSpecHolders())
      if (h->GetName() == QLatin1String(c.element)) t = h->GetComSpec()->Transformation();
    ASSERT_TRUE(t);
    // The fixture has no transformation on these elements, and -1 says so. Without this check, a
    // fixture that already had one could make the XML comparison pass by itself.
    EXPECT_EQ(t->Kind(), -1);
    t->SetKind(1);
    // Of the end-to-end values just this one is set. Window size and the others stay unset on
    // purpose, since the last stage checks that unset values show as empty and are kept out of the
    // file.
    t->maxDeltaCounter.Set(2);
    ASSERT_EQ(port->Validate(), -1);
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
    const QString xml = PortXml(Saved(), QLatin1String(c.port));
    // The pattern lets a dot match line breaks, so it accepts other tags around the counter but
    // insists on the nesting: the wrapper directly around the end-to-end element, and the counter
    // inside it.
    const QRegularExpression props(
        QStringLiteral("<TRANSFORMATION-COM-SPEC-PROPSS>\\s*<END-TO-END-TRANSFORMATION-COM-SPEC-PROPS>.*"
                       "<MAX-DELTA-COUNTER>2</MAX-DELTA-COUNTER>.*</END-TO-END-TRANSFORMATION-COM-SPEC-PROPS>\\s*"
                       "</TRANSFORMATION-COM-SPEC-PROPSS>"),
        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(props.match(xml).hasMatch()) << xml.toStdString();
    // The page shows the kind and lets the values be edited while the check is on; "Disabled:"
    // turns them off at once.
    QString shownType;
    // Both start as the opposite of what is expected, so the test fails if the script stops before
    // it reads them.
    bool valuesEditable = false, editableWhenDisabled = true;
    EXPECT_EQ(RunSheet(path,
                       [&](QDialog* d) {
                         QWidget* page = ShowTab(d, QStringLiteral("Communication Spec"));
                         ASSERT_TRUE(page);
                         // The element of the case (a server's list starts with none selected).
                         SelectElement(d, QLatin1String(c.element));
                         // Controls are found by their id, which is their object name as text.
                         // Several com spec pages exist under the one tab and reuse the same ids,
                         // so the visible one has to be picked; the first match could belong to a
                         // hidden page.
                         for (QWidget* w : page->findChildren<QWidget*>(QString::number(comspec_ctl::kTransformationCombo)))
                           if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isVisibleTo(page))
                             shownType = combo->currentText();
                         QLineEdit* window = nullptr;
                         for (QLineEdit* e : page->findChildren<QLineEdit*>(QString::number(comspec_ctl::kWindowSizeEdit)))
                           if (e->isVisibleTo(page)) window = e;
                         ASSERT_TRUE(window);
                         valuesEditable = !window->isReadOnly();
                         KeepScreenshot(d, QLatin1String(c.screenshot));
                         // Clicks the visible \"Disabled:\" box and reads the window edit right
                         // after, with no page change or Apply between. The edit must therefore
                         // react to the click itself. Cancel then drops the click, so the stored
                         // data stay as they were for the next stage.
                         for (QAbstractButton* b : page->findChildren<QAbstractButton*>(QString::number(comspec_ctl::kEndToEndDisabledCheck)))
                           if (b->isVisibleTo(page)) b->click();
                         editableWhenDisabled = !window->isReadOnly();
                         Click(d, kIdCancel);
                       }),
              kModalCancel);
    EXPECT_EQ(shownType, QStringLiteral("End to End"));
    EXPECT_TRUE(valuesEditable);
    EXPECT_FALSE(editableWhenDisabled);
    // Saving again without a change writes nothing.
    const QString before = Saved();
    // Loads the port anew and stores it untouched. The event log is cleared just before the store,
    // so a line in it could come from nothing else, and the file text must be identical as well.
    VSmartPtr<VPortPrototypeDlgData> again = Port(path);
    ResetEvents();
    ASSERT_TRUE(StoreInChangeSet(again.Get()));
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_EQ(Saved(), before);
    // The values the file leaves out show empty and stay out; one typed in, 0 too, is written.
    QString shownDelta = QStringLiteral("?"), shownWindow = QStringLiteral("?");
    // The question mark stands for \"never read\". An empty start would not do, because an empty
    // text is the expected result for the window size.
    EXPECT_EQ(RunSheet(path,
                       [&](QDialog* d) {
                         QWidget* page = ShowTab(d, QStringLiteral("Communication Spec"));
                         ASSERT_TRUE(page);
                         // The element of the case (a server's list starts with none selected).
                         SelectElement(d, QLatin1String(c.element));
                         const auto shown = [&](int id) -> QLineEdit* {
                           for (QLineEdit* e : page->findChildren<QLineEdit*>(QString::number(id)))
                             if (e->isVisibleTo(page)) return e;
                           return nullptr;
                         };
                         QLineEdit* delta = shown(comspec_ctl::kMaxDeltaCounterEdit);
                         QLineEdit* window = shown(comspec_ctl::kWindowSizeEdit);
                         ASSERT_TRUE(delta && window);
                         shownDelta = delta->text();
                         shownWindow = window->text();
                         // The field is empty at this point, so the typed digit becomes its whole
                         // content. Real key presses are used so that the page sees an edit by the
                         // user, which is what tells a typed 0 from a value left out.
                         window->setFocus();
                         QTest::keyClicks(window, QStringLiteral("0"));
                         Click(d, kIdOk);
                       }),
              kModalOk);
    EXPECT_EQ(shownDelta, QStringLiteral("2"));
    EXPECT_EQ(shownWindow, QString());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString written = PortXml(Saved(), QLatin1String(c.port));
    // The two checks belong together: the typed 0 must be written although it is a zero, and the
    // sync counter, which nobody typed, must not appear as a zero of its own.
    EXPECT_TRUE(written.contains(QStringLiteral("<WINDOW-SIZE>0</WINDOW-SIZE>"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("<SYNC-COUNTER-INIT>"))) << written.toStdString();
  }
}

// Takes each filter of the table through three places: the code in the dialog data, the spelling
// in the file and the text in the combo box. The port is the same throughout, so each filter
// replaces the one stored before it.
TEST_F(PortTest, EveryReceiveFilterKeepsItsCodeAndShowsItsText) {
  const QString path = QStringLiteral("/Swcs/Body/Lamp/LevelIn");
  for (const VEnumEntry& filter : kRxFilterValues) {
    SCOPED_TRACE(filter.autosar);
    // The receiver page offers every filter of every release, and writes the spellings of other
    // releases as they are into the workspace's.
    knownFindings = {QStringLiteral("AUTOSAR/AR-PACKAGES/AR-PACKAGE/AR-PACKAGES/AR-PACKAGE/ELEMENTS/APPLICATION-SW-COMPONENT-TYPE/"
                                    "PORTS/R-PORT-PROTOTYPE/REQUIRED-COM-SPECS/NONQUEUED-RECEIVER-COM-SPEC/FILTER/"
                                    "DATA-FILTER-TYPE: \"%1\" is a value of another schema release")
                         .arg(QLatin1String(filter.autosar))};
    VSmartPtr<VPortPrototypeDlgData> port = Port(path);
    // Sets the code straight on the dialog data, so the XML check that follows depends on the
    // table's mapping from code to spelling and not on the combo box, which is checked separately
    // through the sheet.
    Named(port->DataElements(), "Level")->SenderReceiver()->filter.Set(filter.value);
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
    const QString xml = PortXml(Saved(), QStringLiteral("LevelIn"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<DATA-FILTER-TYPE>%1</DATA-FILTER-TYPE>").arg(QLatin1String(filter.autosar))));
    // The receiver page shows the filter's text.
    QString shown;
    EXPECT_EQ(RunSheet(path,
                       [&](QDialog* d) {
                         ShowTab(d, QStringLiteral("Communication Spec"));
                         SelectElement(d, QStringLiteral("Level"));
                         auto* combo = d->findChild<QComboBox*>(QString::number(comspec_ctl::kFilterCombo));
                         if (combo) shown = combo->currentText();
                         Click(d, kIdCancel);
                       }),
              kModalCancel);
    EXPECT_EQ(shown, QLatin1String(filter.text));
    // Loads the port once more after the cancelled sheet. The code must come back from the stored
    // spelling, and looking at the page must not have changed it.
    EXPECT_EQ(Named(Port(path)->DataElements(), "Level")->SenderReceiver()->filter.Get(), filter.value);
  }
}

// Guards against pages that rewrite a value merely by showing it. The sheet of each listed port is
// opened, paged through and closed with OK, the path on which pages hand their contents back.
TEST_F(PortTest, OkWithoutAChangeWritesNothingOnEveryPort) {
  const QString before = Saved();
  for (const char* name : {"LevelIn", "LevelOut", "Dim", "Mode", "ModeIn", "HoursOut", "HoursIn", "SwitchSrv",
                           "SwitchCli", "Tune", "Beat"}) {
    SCOPED_TRACE(name);
    // The log is emptied for each port, so an unexpected change is reported under the port that
    // caused it.
    ResetEvents();
    EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(name),
                       [&](QDialog* d) {
                         // Every page once, as a user looks at them.
                         QTabWidget* tabs = TabsOf(d);
                         // Visiting the tabs matters, because a page that is never shown might
                         // have nothing to hand back on OK and the test would pass without
                         // exercising it. Events are processed after each switch so that the page
                         // has settled before the screenshot.
                         for (int i = 0; tabs && i < tabs->count(); ++i) {
                           tabs->setCurrentIndex(i);
                           QApplication::processEvents();
                           KeepScreenshot(d, QStringLiteral("port_%1_%2").arg(QLatin1String(name)).arg(i));
                         }
                         Click(d, kIdOk);
                       }),
              kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
  // Compared after the last port against the text from before the first, so changes that raise no
  // event are caught too.
  EXPECT_EQ(Saved(), before);
}

// Covers the three sorts of input on the page in one go: a text, a check box and a choice from a
// list. They go in together with a single OK.
TEST_F(PortTest, TheReceiverPageStoresWhatTheUserTypes) {
  const QString path = QStringLiteral("/Swcs/Body/Lamp/LevelIn");
  EXPECT_EQ(RunSheet(path,
                     [&](QDialog* d) {
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       SelectElement(d, QStringLiteral("Level"));
                       Retype(d, comspec_ctl::kAliveTimeoutEdit, QStringLiteral("2.5"));
                       Click(d, comspec_ctl::kEnableUpdateCheck);
                       auto* combo = d->findChild<QComboBox*>(QString::number(comspec_ctl::kFilterCombo));
                       ASSERT_TRUE(combo);
                       // Entry 0 of the list is the filter written as ALWAYS, as the saved
                       // DATA-FILTER-TYPE below confirms.
                       combo->setCurrentIndex(0);
                       Click(d, kIdOk);
                     }),
            kModalOk);
  const QString xml = PortXml(Saved(), QStringLiteral("LevelIn"));
  EXPECT_TRUE(xml.contains(QStringLiteral("<ALIVE-TIMEOUT>2.5</ALIVE-TIMEOUT>"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<ENABLE-UPDATE>true</ENABLE-UPDATE>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<DATA-FILTER-TYPE>ALWAYS</DATA-FILTER-TYPE>")));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(PortTest, TheInitValueCanBeChosenOnEveryPageThatShowsIt) {
  // The kind of the value on the sender, receiver and calibration pages; the constant on the NV
  // pages.
  const std::pair<const char*, const char*> ports[] = {
      {"LevelIn", "Level"}, {"LevelOut", "Level"}, {"HoursOut", "Total"}, {"HoursIn", "Total"}, {"Tune", "Gain"}};
  for (const auto& [name, element] : ports) {
    SCOPED_TRACE(name);
    bool enabled = false;
    // HoursOut and HoursIn are the NV ports of the table, and their names are what tells them
    // apart here. A new NV port in the list has to begin with \"Hours\" too, or the test looks for
    // the wrong control.
    const bool nv = QByteArray(name).startsWith("Hours");
    EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(name),
                       [&](QDialog* d) {
                         ShowTab(d, QStringLiteral("Communication Spec"));
                         SelectElement(d, QLatin1String(element));
                         // Just a visible control with this id can set the flag, and the flag
                         // starts as false. A page that does not show the control at all therefore
                         // fails in the same way as one that shows it disabled.
                         const int id = nv ? comspec_ctl::kInitValueSelect : comspec_ctl::kInitValueKindCombo;
                         for (QWidget* w : d->findChildren<QWidget*>(QString::number(id)))
                           if (w->isVisibleTo(d)) enabled = w->isEnabled();
                         Click(d, kIdCancel);
                       }),
              kModalCancel);
    EXPECT_TRUE(enabled);
  }
}

// Changes the name and the direction and then moves to another tab before cancelling. Leaving a
// page with pending input must not store anything by itself.
TEST_F(PortTest, CancelLeavesEverythingAsItWas) {
  const QString before = Saved();
  ResetEvents();
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       Type(d, port_ctl::kNameEdit, QStringLiteral("Renamed"));
                       Click(d, port_ctl::kProvideRadio);
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       Click(d, kIdCancel);
                     }),
            kModalCancel);
  EXPECT_TRUE(Find("/Swcs/Body/Lamp/LevelIn"));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  EXPECT_EQ(Saved(), before);
}

// Types 9, applies, types 12 and cancels. The saved timeout must be 9: Apply has stored it for
// good, and Cancel drops just what came after. The sheet still ends with the cancel result
// although something was stored.
TEST_F(PortTest, ApplyKeepsWhatCameBeforeItAndCancelDropsTheRest) {
  ResetEvents();
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       SelectElement(d, QStringLiteral("Level"));
                       Retype(d, comspec_ctl::kAliveTimeoutEdit, QStringLiteral("9"));
                       Click(d, kIdApplyNow);
                       Retype(d, comspec_ctl::kAliveTimeoutEdit, QStringLiteral("12"));
                       Click(d, kIdCancel);
                     }),
            kModalCancel);
  const QString xml = PortXml(Saved(), QStringLiteral("LevelIn"));
  EXPECT_TRUE(xml.contains(QStringLiteral("<ALIVE-TIMEOUT>9</ALIVE-TIMEOUT>"))) << xml.toStdString();
}

// First asks Validate directly, one fault at a time, then goes through the sheet with one of the
// faults. The file text taken at the start must still hold at the end.
TEST_F(PortTest, BadInputIsRefusedAndNothingIsStored) {
  const QString before = Saved();
  // The control is the id that Validate returns, which tells the sheet where the faulty input is.
  // The message is compared by its beginning, and a null message means that just the number of
  // messages and the control are checked.
  struct Case {
    const char* what;
    std::function<void(VPortPrototypeDlgData*)> edit;
    int control;
    const char* message;
  } cases[] = {
      {"queue length 0 of a queued receiver",
       [this](auto* p) { Named(p->DataElements(), "Blinks")->SenderReceiver()->queueLength.Set(0); },
       comspec_ctl::kQueueLengthEdit, "Incorrect queue length."},
      {"an array init value for a single value",
       [this](auto* p) { Named(p->DataElements(), "Level")->SenderReceiver()->initValue.SetKind(ConstantKind::kArray); },
       comspec_ctl::kInitValueKindCombo, "The init value of Level does not fit its data type UInt8."},
      {"alive timeout with two points",
       [this](auto* p) { Named(p->DataElements(), "Level")->SenderReceiver()->aliveTimeout.Set("1.2.3"); },
       comspec_ctl::kAliveTimeoutEdit, "Incorrect real format."},
      {"a calibration interface on an application port", [this](auto* p) { p->SetPortInterface(Ref("/Interfaces/Tuning")); },
       port_ctl::kInterfaceEdit, "The Port Interface Tuning cannot type this port."},
      {"no interface", [](auto* p) { p->SetPortInterface(nullptr); }, port_ctl::kInterfaceEdit,
       "No Port Interface assigned to the Receiver Port Prototype."},
      {"a bad name", [](auto* p) { p->SetName(QStringLiteral("1st")); }, port_ctl::kNameEdit, nullptr},
      {"the name of a sibling", [](auto* p) { p->SetName(QStringLiteral("LevelOut")); }, port_ctl::kNameEdit, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    // Loaded afresh for each row and never stored, so a fault of one row cannot hide or cause that
    // of the next.
    VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelIn");
    c.edit(port.Get());
    EXPECT_EQ(port->Validate(), c.control);
    // Fatal, because the next statement reads the first message and would index an empty list if
    // Validate had stayed silent. More than one message is wrong as well: validation stops at the
    // first fault.
    ASSERT_EQ(boxes.texts.size(), 1);
    if (c.message) { EXPECT_TRUE(boxes.texts[0].startsWith(QLatin1String(c.message))) << boxes.texts[0].toStdString(); }
  }
  // The sheet stays open with the queue length refused and stores nothing.
  boxes.texts.clear();
  bool stayed = false;
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       SelectElement(d, QStringLiteral("Blinks"));
                       Retype(d, comspec_ctl::kQueueLengthEdit, QStringLiteral("0"));
                       Click(d, kIdOk);
                       // Read between the refused OK and the Cancel. The Cancel is needed to end
                       // the modal run, and once it has been clicked, nothing would show any more
                       // whether OK had closed the sheet.
                       stayed = d->isVisible();
                       Click(d, kIdCancel);
                     }),
            kModalCancel);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxes.Firsts(), "Incorrect queue length.");
  EXPECT_EQ(Saved(), before);
}

// An emptied queue length of a receiver or a server is stored as a queue of one, without a word.
TEST_F(PortTest, AnEmptiedQueueLengthIsAQueueOfOne) {
  struct Case {
    const char* port;
    const char* element;
    const char* saved;
  };
  const Case cases[] = {{"LevelIn", "Blinks", "<QUEUE-LENGTH>1</QUEUE-LENGTH>"},
                        {"SwitchSrv", "Toggle", "<QUEUE-LENGTH>1</QUEUE-LENGTH>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    boxes.texts.clear();
    EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port),
                       [&](QDialog* d) {
                         ShowTab(d, QStringLiteral("Communication Spec"));
                         SelectElement(d, QLatin1String(c.element));
                         Retype(d, comspec_ctl::kQueueLengthEdit, QString());
                         Click(d, kIdOk);
                       }),
              kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(PortXml(Saved(), QLatin1String(c.port)).contains(QLatin1String(c.saved)))
        << PortXml(Saved(), QLatin1String(c.port)).toStdString();
  }
}

// The queue length of a data element that is not queued takes no input, and its tip says why;
// a queued element's is open.
TEST_F(PortTest, QueueLengthOfANonQueuedElementIsDisabledWithATip) {
  std::vector<std::pair<bool, bool>> shown;  // edit and label enabled, per row
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       for (const char* element : {"Level", "Blinks"}) {
                         SelectElement(d, QLatin1String(element));
                         QWidget* edit = nullptr;
                         QWidget* label = nullptr;
                         // The sender and receiver pages reuse the control id, so the search goes
                         // by visibility. A disabled control is still visible, so it is found for
                         // Level too, and a null here means that the page was not shown at all.
                         for (QWidget* w : d->findChildren<QWidget*>(QString::number(comspec_ctl::kQueueLengthEdit)))
                           if (w->isVisible()) edit = w;
                         for (QWidget* w : d->findChildren<QWidget*>(QString::number(comspec_ctl::kQueueLengthLabel)))
                           if (w->isVisible()) label = w;
                         ASSERT_TRUE(edit && label);
                         shown.emplace_back(edit->isEnabled(), label->isEnabled());
                         if (QByteArray(element) == "Level") KeepScreenshot(d, QStringLiteral("port_queue_length_disabled"));
                       }
                       Click(d, kIdCancel);
                     }),
            kModalCancel);
  // The first pair is Level, which is not queued, with edit and label both disabled; the second is
  // Blinks, which is queued, with both enabled. The label has to follow the edit.
  EXPECT_EQ(shown, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelIn");
  EXPECT_EQ(Named(port->DataElements(), "Level")->GetToolTipText(0, comspec_ctl::kQueueLengthEdit),
            "Only a queued data element has a queue length: tick \"Use queued communication\" for the element in "
            "its port interface.");
  EXPECT_EQ(Named(port->DataElements(), "Blinks")->GetToolTipText(0, comspec_ctl::kQueueLengthEdit), "");
}

// On the receiver page, checking "Uses End-to-End Protection" also checks "Enable Update"
// (unchecking it leaves that alone); a queued element's com spec takes no end-to-end protection.
TEST_F(PortTest, EndToEndProtectionOfAReceiverEnablesUpdatesAndIsClosedToQueuedElements) {
  // Answers the visible button with the id, or null. It is asked again after each change of row,
  // because the element shown may bring another page instance with controls of its own.
  const auto shown = [](QDialog* d, int id) -> QAbstractButton* {
    for (auto* b : d->findChildren<QAbstractButton*>(QString::number(id)))
      if (b->isVisible()) return b;
    return nullptr;
  };
  QStringList seen;  // per row: end to end open, then Enable Update after each click
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       // Blinks goes first, so the box has to open again when Level is selected
                       // after a queued element, and does not merely keep the state it started
                       // with.
                       for (const char* element : {"Blinks", "Level"}) {
                         SelectElement(d, QLatin1String(element));
                         QAbstractButton* endToEnd = shown(d, comspec_ctl::kUsesEndToEndCheck);
                         QAbstractButton* update = shown(d, comspec_ctl::kEnableUpdateCheck);
                         ASSERT_TRUE(endToEnd && update);
                         QString line = endToEnd->isEnabled() ? QStringLiteral("open") : QStringLiteral("closed");
                         // Three clicks switch the protection on, off and on. Enable Update must
                         // be ticked after the first click and stay ticked after the second, which
                         // gives \"open update update update\". An odd number of clicks leaves the
                         // protection on, which the saved file is then checked for.
                         if (endToEnd->isEnabled())
                           for (int click = 0; click < 3; ++click) {
                             endToEnd->click();
                             line += update->isChecked() ? QStringLiteral(" update") : QStringLiteral(" -");
                           }
                         seen << line;
                       }
                       // OK and not Cancel, because the saved XML is part of the test: both flags
                       // must arrive in the file, including the one that the user never clicked.
                       Click(d, kIdOk);
                     }),
            kModalOk);
  EXPECT_EQ(seen.join(u'|'), "closed|open update update update");
  const QString xml = PortXml(Saved(), QStringLiteral("LevelIn"));
  EXPECT_TRUE(xml.contains(QStringLiteral("<USES-END-TO-END-PROTECTION>true</USES-END-TO-END-PROTECTION>"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<ENABLE-UPDATE>true</ENABLE-UPDATE>")));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

// The element page shows the data element as its interface holds it: name, constraint, calibration
// access (a queued element's is "NotAccessible"), its handling of invalid values, none of them
// editable; only the data type's "Properties" opens, and a cancelled type sheet changes nothing.
TEST_F(PortTest, TheElementPageShowsTheDataElementsValuesReadOnly) {
  // One record per element. The initial values of the flags are the opposite of what is expected
  // of Level, and the records are filled by position, so a new field has to be added in the same
  // place in the push_back below.
  struct Shown {
    QString name, constraint, access, type;
    bool accessEnabled = true, noneChecked = false, propertiesEnabled = false;
  };
  std::vector<Shown> shown;
  QStringList opened;
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       // The script also runs for the dialog that \"Properties\" opens from inside
                       // it. That second dialog is recognised because records exist by then, or
                       // because it has no com spec list; it is noted and cancelled at once, which
                       // lets the click that opened it return.
                       if (!shown.empty() || !ListPage(d)) {  // the data type's own sheet
                         opened << d->windowTitle();
                         Click(d, kIdCancel);
                         return;
                       }
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       for (int row : {0, 1}) {
                         SelectElement(d, row == 0 ? QStringLiteral("Level") : QStringLiteral("Blinks"));
                         // The port sheet has tabs inside tabs, so the caption is searched for in
                         // each tab widget. This also turns hidden nested sheets to the page,
                         // which does no harm, as just visible controls are read afterwards.
                         for (QTabWidget* tabs : d->findChildren<QTabWidget*>())
                           for (int i = 0; i < tabs->count(); ++i)
                             if (tabs->tabText(i) == QLatin1String("Interface Properties")) tabs->setCurrentIndex(i);
                         QApplication::processEvents();
                         const auto visible = [d](int id) -> QWidget* {
                           for (QWidget* w : d->findChildren<QWidget*>(QString::number(id)))
                             if (w->isVisible()) return w;
                           return nullptr;
                         };
                         auto* constraint = qobject_cast<QLineEdit*>(visible(comspec_ctl::kElementConstraintEdit));
                         auto* access = qobject_cast<QComboBox*>(visible(comspec_ctl::kElementCalibrationAccessCombo));
                         auto* none = qobject_cast<QAbstractButton*>(visible(comspec_ctl::kElementHandleNone));
                         auto* type = qobject_cast<QLineEdit*>(visible(comspec_ctl::kElementTypeEdit));
                         QWidget* properties = visible(comspec_ctl::kElementTypeProperties);
                         auto* name = qobject_cast<QLineEdit*>(visible(comspec_ctl::kElementNameEdit));
                         ASSERT_TRUE(name && constraint && access && none && type && properties);
                         // Recorded before \"Properties\" is clicked, so the list is no longer
                         // empty when the nested dialog reaches this same script.
                         shown.push_back({name->text(), constraint->text(), access->currentText(), type->text(), access->isEnabled(),
                                          none->isChecked(), properties->isEnabled()});
                         if (row == 0) KeepScreenshot(d, QStringLiteral("port_element_page"));
                         // The type's sheet is opened for the second element alone, which is why
                         // exactly one title is expected. The type is read again after the sheet
                         // has been cancelled, so the later comparison with UInt16 shows that the
                         // cancel left it as it was.
                         if (row == 1) {
                           qobject_cast<QAbstractButton*>(properties)->click();
                           shown.back().type = type->text();
                         }
                       }
                       Click(d, kIdCancel);
                     }),
            kModalCancel);
  // Fatal, since the lines below index both records. A script that gave up early would leave
  // fewer.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].name, "Level");
  EXPECT_EQ(shown[1].name, "Blinks");
  EXPECT_EQ(shown[0].constraint, "<None>");
  EXPECT_EQ(shown[0].access, "NotAccessible");
  EXPECT_EQ(shown[0].type, "UInt8");
  EXPECT_FALSE(shown[0].accessEnabled);
  EXPECT_TRUE(shown[0].noneChecked);
  EXPECT_TRUE(shown[0].propertiesEnabled);
  EXPECT_EQ(shown[1].access, "NotAccessible");  // queued
  EXPECT_EQ(shown[1].type, "UInt16");
  EXPECT_EQ(opened.size(), 1);
}

// Replaces Light by Dimmer on an existing port and validates twice with different answers. No
// makes Validate return a control id, so the change is not accepted; the new interface stays in
// the dialog data, so the second Validate asks again and Yes lets it through.
TEST_F(PortTest, ChangingTheInterfaceAsksAndReplacesTheComSpecs) {
  VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelIn");
  port->SetPortInterface(Ref("/Interfaces/Dimmer"));
  boxes.answers = {IDNO};
  EXPECT_EQ(port->Validate(), port_ctl::kBlueprintEdit);
  EXPECT_TRUE(boxes.texts.last().startsWith("You are about to change the Port Interface references."));
  boxes.answers = {IDYES};
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(port.Get()));
  // Dimmer's elements are Step and Level. The spec for Blinks, which belongs to Light, must be
  // gone, and Step must have one although the port never had it before.
  EXPECT_EQ(ComSpecs(PortXml(Saved(), QStringLiteral("LevelIn"))),
            "R:NONQUEUED-RECEIVER-COM-SPEC/Step,NONQUEUED-RECEIVER-COM-SPEC/Level");
}

// Changes the direction of a stored port, where the specs already exist and have to be converted.
// Compare the test of new ports, where they are made for the direction from the start.
TEST_F(PortTest, TurningAProvidePortIntoARequirePortTurnsItsComSpecs) {
  VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelOut");
  port->SetDirection(1);
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(port.Get())) << boxes.texts.join("|").toStdString();
  const QString xml = PortXml(Saved(), QStringLiteral("LevelOut"));
  // The same two elements in the same order, now as receiver specs and with no provided side left
  // over.
  EXPECT_EQ(ComSpecs(xml), "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks");
  // The init value stays; a receiver's values are added as a new receiver has them.
  EXPECT_TRUE(xml.contains("/Shared/Half</CONSTANT-REF>"));
  // The acknowledgement of a transmission belongs to a sender, so it has to disappear with the
  // provided side and not be carried over into the receiver spec as the init value is.
  EXPECT_FALSE(xml.contains("TRANSMISSION-ACKNOWLEDGE"));
}

TEST_F(PortTest, KindCaptionsAndPagesFollowTheInterface) {
  struct Case {
    const char* port;
    const char* caption;
    const char* pages;
  } cases[] = {
      {"LevelIn", "Receiver Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"LevelOut", "Sender Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"Dim", "Sender-Receiver Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"Mode", "Mode Port Prototype (Sender)", "Properties|Port API Options|Mode Switch Communication Spec|Description"},
      {"HoursIn", "NV Receiver Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"SwitchSrv", "Server Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"SwitchCli", "Client Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"Tune", "Calibration R-Port Prototype", "Properties|Port API Options|Communication Spec|Description"},
      {"Beat", "Trigger Port (Sender)", "Properties|Port API Options|Trigger Elements|Description"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // The caption is asked of the dialog data with no sheet open. It depends on both the interface
    // and the direction: LevelIn and LevelOut share an interface and differ just in direction.
    EXPECT_EQ(Port(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port))->GetKindCaption(), QLatin1String(c.caption));
    QStringList pages;
    // The result of the sheet is not checked. If it did not open, the list of pages would stay
    // empty and the comparison below would fail.
    RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port), [&](QDialog* d) {
      QTabWidget* tabs = TabsOf(d);
      for (int i = 0; tabs && i < tabs->count(); ++i) pages << tabs->tabText(i);
      Click(d, kIdCancel);
    });
    EXPECT_EQ(pages.join(u'|'), QLatin1String(c.pages));
  }
}

TEST_F(PortTest, AProvideRequirePortShowsTheSenderPageFirstThenTheReceiverPage) {
  QStringList nested;
  RunSheet("/Swcs/Body/Lamp/Dim", [&](QDialog* d) {
    ShowTab(d, QStringLiteral("Communication Spec"));
    // The page holds nested sheets for several kinds of interface at once, filled or not. Three
    // conditions single out the one in use: it is made for data elements, it is not the NV form,
    // and it has data attached.
    for (auto* s : d->findChildren<VPortElementNestedPropSheet*>())
      if (s->ElementKind() == mr::objsrv::kind::kDataElement && !s->NvForm() && s->GetDlgData())
        for (int i = 0; i < s->GetPageCount(); ++i) nested << s->NestedPage(i)->Caption();
    Click(d, kIdCancel);
  });
  EXPECT_EQ(nested.join(u'|'), "Sender ComSpec|Receiver ComSpec|Interface Properties|Description");
}

// The expected lists do not overlap: an interface offered for category 2 is not offered for 0, and
// category 1 offers none. An interface added to the fixture has to be added to one of these texts.
TEST_F(PortTest, TheSelectableInterfacesFollowTheCategory) {
  struct Case {
    int category;
    const char* interfaces;
  } cases[] = {
      {0, "Dimmer,Empty,Hours,LampMode,Light,Switch,Tick"},
      {2, "Tuning"},
      {1, ""},
  };
  for (const Case& c : cases) {
    VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), c.category);
    ASSERT_TRUE(port->Load());
    QStringList names;
    for (const auto& r : port->CollectSelectableInterfaces()) names << r->GetName();
    // Sorted because the test is about which interfaces are offered, not about the order in which
    // they are collected.
    names.sort();
    EXPECT_EQ(names.join(u','), QLatin1String(c.interfaces)) << c.category;
  }
}

// "Transformation Error Handling" shows for sender/receiver, client/server and trigger ports, not
// for NV data and mode-switch ports; the API switches are editable on an existing port.
TEST_F(PortTest, TheApiOptionsShowByTheKindOfInterface) {
  struct Case {
    const char* port;
    bool errorHandling;
  } cases[] = {{"LevelIn", true}, {"SwitchSrv", true}, {"Beat", true}, {"HoursIn", false}, {"Mode", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    VSmartPtr<VPortPrototypeDlgData> port = Port(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port));
    // The visibility of the control and the property of the port are asked separately and must
    // agree, since one decides what the user sees and the other is the port data's own answer.
    EXPECT_EQ(port->IsControlVisible(1, api_ctl::kErrorHandling), c.errorHandling);
    EXPECT_EQ(port->HasTransformationErrorHandling(), c.errorHandling);
    EXPECT_TRUE(port->IsControlVisible(1, api_ctl::kIndirectApi));
    EXPECT_FALSE(port->IsControlReadOnly(1, api_ctl::kIndirectApi));
  }
  // A new port shows none of them.
  VSmartPtr<VPortPrototypeDlgData> fresh = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), 0);
  // Loaded but never given an interface or stored. The same switch that is visible on the stored
  // ports above must be hidden here, so its visibility depends on the port existing and not just
  // on the page.
  ASSERT_TRUE(fresh->Load());
  EXPECT_FALSE(fresh->IsControlVisible(1, api_ctl::kIndirectApi));
  EXPECT_FALSE(fresh->IsControlVisible(1, api_ctl::kArgumentList));
}

}  // namespace
}  // namespace port_sheet_test
