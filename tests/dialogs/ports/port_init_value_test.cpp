// The init values of the port's com specs: every kind saved and read back, both sides of a
// provide/require port, record and array types, and the NV blocks' init values.
#include "port_sheet_fixture.h"

namespace port_sheet_test {
namespace {

// Init values of every kind on a sender's com spec, one after the other: chosen, written in the
// file's form, read back; the rest of the file unchanged.
TEST_F(PortTest, AnInitValueOfEveryKindIsSavedAndReadBack) {
  using SR = VSenderReceiverCommSpecDlgData;
  struct Case {
    const char* what;
    int kind;
    std::function<void(VDialogData*)> fill;
    const char* xml;  // what the com spec's INIT-VALUE holds, spaces and tabs left out
    const char* shown;
  };
  const Case cases[] = {
      {"textual", 0, [](VDialogData* v) { static_cast<VValueTextConstantDlgData*>(v)->SetValueText("ON"); },
       "<INIT-VALUE><TEXT-VALUE-SPECIFICATION><VALUE>ON</VALUE></TEXT-VALUE-SPECIFICATION></INIT-VALUE>", "ON"},
      {"numeric", 1, [](VDialogData* v) { static_cast<VValueTextConstantDlgData*>(v)->SetValueText("7"); },
       "<INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>7</VALUE></NUMERICAL-VALUE-SPECIFICATION></INIT-VALUE>", "7"},
      {"reference", 4, nullptr,
       "<INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">/Shared/Full</CONSTANT-REF>"
       "</CONSTANT-REFERENCE></INIT-VALUE>",
       "255"},
      {"none", 6, nullptr, "", "<None>"},
  };
  const QString path = QStringLiteral("/Swcs/Body/Lamp/LevelOut");
  const auto portOf = [](const QString& xml) {
    return PortXml(xml, QStringLiteral("LevelOut")).remove(QRegularExpression(QStringLiteral("[ \\t\\n]")));
  };
  const auto withoutInitValues = [](QString xml) {
    return xml.remove(QRegularExpression(QStringLiteral("\\s*<INIT-VALUE>.*?</INIT-VALUE>"),
                                         QRegularExpression::DotMatchesEverythingOption));
  };
  const QString before = Saved();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      VSmartPtr<VPortPrototypeDlgData> port = Port(path);
      SR* spec = Named(port->DataElements(), "Level")->SenderReceiver();
      if (c.kind == 4)
        spec->initValue.SetElement(Find("/Shared/Full").Get());
      else
        spec->initValue.SetKind(c.kind);
      if (c.fill) c.fill(spec->initValue.Value().Get());
      ASSERT_EQ(port->Validate(), -1);
      ASSERT_TRUE(StoreInChangeSet(port.Get())) << boxes.texts.join("|").toStdString();
    }
    const QString saved = Saved();
    const QString xml = portOf(saved);
    if (*c.xml)
      EXPECT_TRUE(xml.contains(QLatin1String(c.xml))) << xml.toStdString();
    else
      EXPECT_FALSE(xml.contains("<NONQUEUED-SENDER-COM-SPEC><DATA-ELEMENT-REFDEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/Light/Level</DATA-ELEMENT-REF><TRANSMISSION-ACKNOWLEDGE><TIMEOUT>0.25</TIMEOUT></TRANSMISSION-ACKNOWLEDGE><INIT-VALUE>"))
          << xml.toStdString();
    EXPECT_EQ(withoutInitValues(saved), withoutInitValues(before));
    // Read back.
    VSmartPtr<VPortPrototypeDlgData> again = Port(path);
    const SR* loaded = Named(again->DataElements(), "Level")->SenderReceiver();
    EXPECT_EQ(loaded->initValue.Kind(), c.kind);
    if (c.shown) { EXPECT_EQ(loaded->initValue.DisplayText(), QLatin1String(c.shown)); }
    // OK without a change after it writes nothing.
    ASSERT_TRUE(StoreInChangeSet(again.Get()));
    EXPECT_EQ(Saved(), saved);
  }
}

// The init value of a provide/require port is edited once and goes to both sides.
TEST_F(PortTest, BothSidesOfAProvideRequirePortTakeTheInitValue) {
  VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/Dim");
  auto* spec = Named(port->DataElements(), "Step")->SenderReceiver();
  spec->initValue.SetKind(ConstantKind::kNumeric);
  static_cast<VValueTextConstantDlgData*>(spec->initValue.Value().Get())->SetValueText("3");
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(port.Get())) << boxes.texts.join("|").toStdString();
  const QString xml = PortXml(Saved(), QStringLiteral("Dim"));
  EXPECT_EQ(xml.count(QStringLiteral("<NUMERICAL-VALUE-SPECIFICATION>")), 2) << xml.toStdString();
  VSmartPtr<VPortPrototypeDlgData> again = Port("/Swcs/Body/Lamp/Dim");
  EXPECT_EQ(Named(again->DataElements(), "Step")->SenderReceiver()->requiredInitValue.DisplayText(), "3");
}

// On the sender page the user picks "Numeric" for the init value and types the number into the
// value's own sheet; OK writes it in place of the constant reference.
TEST_F(PortTest, TheSenderPageTakesANumericInitValueFromItsSheet) {
  const QString path = QStringLiteral("/Swcs/Body/Lamp/LevelOut");
  QStringList seen;
  bool propertiesOffForNone = false;
  EXPECT_EQ(RunSheet(path,
                     [&](QDialog* d) {
                       if (d->findChild<QWidget*>(QString::number(VNumericConstantDlgData::kValueEdit))) {
                         seen << d->windowTitle();
                         Retype(d, VNumericConstantDlgData::kValueEdit, QStringLiteral("42"));
                         Click(d, kIdOk);
                         return;
                       }
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       SelectElement(d, QStringLiteral("Level"));
                       QComboBox* kinds = nullptr;
                       for (auto* c : d->findChildren<QComboBox*>(QString::number(comspec_ctl::kInitValueKindCombo)))
                         if (c->isVisibleTo(d)) kinds = c;
                       ASSERT_TRUE(kinds);
                       seen << kinds->currentText();
                       // None first: no properties to show.
                       kinds->setCurrentIndex(6);
                       emit kinds->activated(6);
                       propertiesOffForNone = !FindControl(kinds->parentWidget(), comspec_ctl::kInitValueProperties)->isEnabled();
                       kinds->setCurrentIndex(1);
                       emit kinds->activated(1);
                       Click(kinds->parentWidget(), comspec_ctl::kInitValueProperties);
                       seen << EditOf(kinds->parentWidget(), comspec_ctl::kInitValueEdit)->text();
                       KeepScreenshot(d, QStringLiteral("port_sender_numeric_init_value"));
                       Click(d, kIdOk);
                     }),
            kModalOk);
  ASSERT_EQ(seen.size(), 3) << seen.join(u'|').toStdString();
  EXPECT_EQ(seen[0], "Reference");
  EXPECT_EQ(seen[2], "42");
  EXPECT_TRUE(propertiesOffForNone);
  const QString xml = PortXml(Saved(), QStringLiteral("LevelOut"));
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(
      "<INIT-VALUE>\\s*<NUMERICAL-VALUE-SPECIFICATION>\\s*<VALUE>42</VALUE>\\s*</NUMERICAL-VALUE-SPECIFICATION>\\s*</INIT-VALUE>"))))
      << xml.toStdString();
  EXPECT_FALSE(xml.contains("/Shared/Half"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

// Ports whose data elements have record and array types (tracker.arxml).
class CompositePortTest : public PortTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("tracker.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QString Tracker() { return Saved(QStringLiteral("tracker.arxml")); }
  static constexpr const char* kTrackOut = "/Tracking/Swcs/Tracker/TrackOut";
};

// A changed array init value is written into the entries the file has, in its form; a new com
// spec gets an array value of its own.
TEST_F(CompositePortTest, AnArrayInitValueIsSavedInTheFormOfTheFile) {
  const QString before = Tracker();
  {
    VSmartPtr<VPortPrototypeDlgData> port = Port(QLatin1String(kTrackOut));
    auto* raw = Named(port->DataElements(), "raw")->SenderReceiver();
    ASSERT_EQ(raw->initValue.Kind(), ConstantKind::kArray);
    auto* array = dynamic_cast<VArrayConstant4DlgData*>(raw->initValue.Value().Get());
    ASSERT_TRUE(array);
    ASSERT_EQ(array->Elements().size(), 4u);
    static_cast<VValueTextConstantDlgData*>(array->Elements()[2]->GetValue().Get())->SetValueText("7");
    raw->initValue.MarkEdited();
    ASSERT_EQ(port->Validate(), -1);
    ASSERT_TRUE(StoreInChangeSet(port.Get())) << boxes.texts.join("|").toStdString();
  }
  // The third value, nothing else.
  QString expected = before;
  const QString zero = QStringLiteral("<VALUE>0</VALUE>");
  int at = -1;
  for (int i = 0; i < 3; ++i) at = expected.indexOf(zero, at + 1);
  ASSERT_GE(at, 0);
  expected.replace(at, zero.size(), QStringLiteral("<VALUE>7</VALUE>"));
  EXPECT_EQ(Tracker(), expected);

  // The application array of the trail, on a com spec still to be made.
  {
    VSmartPtr<VPortPrototypeDlgData> port = Port(QLatin1String(kTrackOut));
    auto* trail = Named(port->DataElements(), "trail")->SenderReceiver();
    ASSERT_FALSE(trail->HasElement());
    trail->initValue.SetKind(ConstantKind::kArray);
    auto* array = dynamic_cast<VArrayConstant4DlgData*>(trail->initValue.Value().Get());
    ASSERT_TRUE(array);
    array->SetElementKind(ConstantKind::kNumeric);
    array->SetNumberOfValues(QStringLiteral("3"));
    ASSERT_EQ(array->Elements().size(), 3u);
    for (int i = 0; i < 3; ++i)
      static_cast<VValueTextConstantDlgData*>(array->Elements()[std::size_t(i)]->GetValue().Get())
          ->SetValueText(QString::number(i + 1));
    ASSERT_EQ(port->Validate(), -1);
    ASSERT_TRUE(StoreInChangeSet(port.Get())) << boxes.texts.join("|").toStdString();
  }
  const QString xml = PortXml(Tracker(), QStringLiteral("TrackOut")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "/Tracking/Interfaces/Track/trail</DATA-ELEMENT-REF>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<INIT-VALUE><ARRAY-VALUE-SPECIFICATION><ELEMENTS><NUMERICAL-VALUE-SPECIFICATION><VALUE>1</VALUE>"
      "</NUMERICAL-VALUE-SPECIFICATION><NUMERICAL-VALUE-SPECIFICATION><VALUE>2</VALUE></NUMERICAL-VALUE-SPECIFICATION>"
      "<NUMERICAL-VALUE-SPECIFICATION><VALUE>3</VALUE></NUMERICAL-VALUE-SPECIFICATION></ELEMENTS>"
      "</ARRAY-VALUE-SPECIFICATION></INIT-VALUE>")))
      << xml.toStdString();
  // Read back as it was written; OK without a change after it writes nothing.
  const QString saved = Tracker();
  VSmartPtr<VPortPrototypeDlgData> again = Port(QLatin1String(kTrackOut));
  EXPECT_EQ(Named(again->DataElements(), "trail")->SenderReceiver()->initValue.DisplayText(), QStringLiteral("{1,2,3}"));
  ASSERT_TRUE(StoreInChangeSet(again.Get()));
  EXPECT_EQ(Tracker(), saved);
}

// "Record" for the init value of an element whose com spec is still to be made opens the
// record's sheet; the value lives in the sheet's working copy until OK writes the com spec.
TEST_F(CompositePortTest, ARecordInitValueOfANewComSpecOpensItsSheet) {
  const QString before = Tracker();
  for (const int result : {kModalCancel, kModalOk}) {
    SCOPED_TRACE(result == kModalOk ? "OK" : "Cancel");
    QStringList sheets;
    int dialogs = 0;
    Script([&](QDialog* d) {
      if (dialogs++ > 0) {
        // The record's sheet: its fields after the element's structure.
        sheets << d->windowTitle();
        auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d);
        ASSERT_TRUE(sheet);
        auto* record = dynamic_cast<VRecordConstant4DlgData*>(sheet->GetDlgData().Get());
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->AdaptToRecordType(Find("/Shared/Pos").Get()));
        sheet->Refresh(false);
        KeepScreenshot(d, QStringLiteral("port_record_init_value"));
        Click(d, kIdOk);
        return;
      }
      ShowTab(d, QStringLiteral("Communication Spec"));
      VPortComSpecListPropPage* list = ListPage(d);
      ASSERT_TRUE(list);
      for (int row = 0; row < list->List()->GetItemCount(); ++row)
        if (list->List()->GetItemText(row, 0) == QLatin1String("pos")) list->SelectRow(row);
      VComSpecNestedPropPage* sender = ComSpecPages(d, comspec_page::kSender).Last();
      ASSERT_TRUE(sender);
      auto* combo = sender->findChild<QComboBox*>(QString::number(comspec_ctl::kInitValueKindCombo));
      ASSERT_TRUE(combo);
      combo->setCurrentIndex(ConstantKind::kRecord);
      emit combo->activated(ConstantKind::kRecord);
      Click(sender, comspec_ctl::kInitValueProperties);
      // The value shows what its sheet made.
      sheets << EditOf(sender, comspec_ctl::kInitValueEdit)->text();
      KeepScreenshot(d, QStringLiteral("port_record_sender_page"));
      Click(d, result == kModalOk ? kIdOk : kIdCancel);
    });
    EXPECT_EQ(RunPropertySheet(Find(QLatin1String(kTrackOut)).Get(), -1, nullptr), result);
    ASSERT_EQ(sheets.size(), 2) << sheets.join(u'|').toStdString();
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("pos.InitValue"))) << sheets[0].toStdString();
    EXPECT_FALSE(sheets[1].isEmpty());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    if (result == kModalCancel) {
      EXPECT_EQ(Tracker(), before);
      continue;
    }
    const QString xml = PortXml(Tracker(), QStringLiteral("TrackOut")).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(xml.contains(QStringLiteral("/Tracking/Interfaces/Track/pos</DATA-ELEMENT-REF>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<INIT-VALUE><RECORD-VALUE-SPECIFICATION><FIELDS><NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>x</SHORT-LABEL>"
        "<VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION><NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>y</SHORT-LABEL>"
        "<VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></FIELDS></RECORD-VALUE-SPECIFICATION></INIT-VALUE>")))
        << xml.toStdString();
  }
}

// An init value of another kind than the element's record or array type is refused, and the
// sheet stores nothing.
TEST_F(CompositePortTest, AnInitValueThatDoesNotFitACompositeTypeIsRefused) {
  const QString before = Tracker();
  const struct {
    const char* element;
    int kind;
    const char* message;
  } cases[] = {
      {"pos", ConstantKind::kNumeric, "The init value of pos does not fit its data type Pos."},
      {"raw", ConstantKind::kRecord, "The init value of raw does not fit its data type Bytes4."},
      {"place", ConstantKind::kArray, "The init value of place does not fit its data type Place."},
      {"trail", ConstantKind::kTextual, "The init value of trail does not fit its data type Trail."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    boxes.texts.clear();
    VSmartPtr<VPortPrototypeDlgData> port = Port(QLatin1String(kTrackOut));
    Named(port->DataElements(), QLatin1String(c.element))->SenderReceiver()->initValue.SetKind(c.kind);
    EXPECT_EQ(port->Validate(), comspec_ctl::kInitValueKindCombo);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QLatin1String(c.message))) << boxes.texts[0].toStdString();
  }
  EXPECT_EQ(Tracker(), before);
}

// An NV com spec: the provided side refers to the ROM block's and the RAM block's init value
// constants on the NV sender page, the required side to its init value on the NV receiver page;
// a provide/require port shows both pages. The RAM block's constant chosen on the page is saved
// and read back, and nothing else of the file changes.
TEST_F(PortTest, AnNvComSpecShowsTheSidesOfItsDirectionAndKeepsTheRamBlockInitValue) {
  const struct {
    const char* port;
    int click;  // a direction radio, or 0
    const char* pages;
  } cases[] = {
      {"HoursOut", 0, "NV Sender ComSpec|Interface Properties|Description"},
      {"HoursIn", 0, "NV Receiver ComSpec|Interface Properties|Description"},
      {"HoursOut", port_ctl::kProvideRequireRadio, "NV Sender ComSpec|NV Receiver ComSpec|Interface Properties|Description"},
  };
  const QString before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.port) + (c.click ? " provide/require" : ""));
    QString pages;
    RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port), [&](QDialog* d) {
      if (c.click) Click(d, c.click);
      ShowTab(d, QStringLiteral("Communication Spec"));
      pages = ShownElementPages(d);
      KeepScreenshot(d, QStringLiteral("port_nv_%1_%2").arg(QLatin1String(c.port)).arg(c.click));
      Click(d, kIdCancel);
    });
    EXPECT_EQ(pages, QLatin1String(c.pages));
  }
  EXPECT_EQ(Saved(), before);

  // The RAM block's constant, chosen on the NV sender page.
  QString shown;
  EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/HoursOut"),
                     [&](QDialog* d) {
                       if (ChooseInSelection(d, QStringLiteral("Zero"))) return;
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       VComSpecNestedPropPage* sender = ComSpecPages(d, comspec_page::kNvSender).Last();
                       ASSERT_TRUE(sender);
                       Click(sender, comspec_ctl::kRamBlockInitValueSelect);
                       shown = EditOf(sender, comspec_ctl::kRamBlockInitValueEdit)->text();
                       Click(d, kIdOk);
                     }),
            kModalOk);
  EXPECT_EQ(shown, QStringLiteral("Zero"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString saved = Saved();
  const QString xml = PortXml(saved, QStringLiteral("HoursOut")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<RAM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">"
                                          "/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></RAM-BLOCK-INIT-VALUE>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<ROM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">"
                                          "/Shared/Full</CONSTANT-REF></CONSTANT-REFERENCE></ROM-BLOCK-INIT-VALUE>")))
      << xml.toStdString();
  // Only the port's com spec changed.
  EXPECT_EQ(WithoutPort(saved, QStringLiteral("HoursOut")), WithoutPort(before, QStringLiteral("HoursOut")));
  // Read back; OK without a change writes nothing.
  VSmartPtr<VPortPrototypeDlgData> again = Port(QStringLiteral("/Swcs/Body/Lamp/HoursOut"));
  auto* spec = Named(again->DataElements(), "Total")->SenderReceiver();
  EXPECT_EQ(spec->ramBlockInitValue.DisplayText(), QStringLiteral("Zero"));
  EXPECT_EQ(spec->nvInitValue.DisplayText(), QStringLiteral("Full"));
  ASSERT_TRUE(StoreInChangeSet(again.Get()));
  EXPECT_EQ(Saved(), saved);
}

// NV ports of two components, each in its own file with the shared package repeated, whose ROM
// and RAM block init values and required init values are of several value kinds
// (nv_init_values).
class NvInitValuePortTest : public PortTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_init_values");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("store.arxml"), QStringLiteral("show.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QString Store() { return Saved(QStringLiteral("store.arxml")); }
};

// Every init value shows its kind and its value; OK without a change writes nothing.
TEST_F(NvInitValuePortTest, TheInitValuesOfEveryKindAreShownAndKeptByAStoreWithoutChange) {
  const QString store = Store(), show = Saved(QStringLiteral("show.arxml"));
  const struct {
    const char* port;
    const char* element;
    int romKind;
    const char* rom;
    int ramKind;
    const char* ram;
  } cases[] = {
      {"/Swcs/Body/TripStore/TripsOut", "Count", ConstantKind::kReference, "Zero", ConstantKind::kNumeric, "1"},
      {"/Swcs/Body/TripStore/TripsOut", "Last", ConstantKind::kReference, "Blank", ConstantKind::kArray, "{7,8,9}"},
      {"/Swcs/Body/TripStore/TripsIo", "Count", ConstantKind::kNumeric, "5", VInitValueField::kNone, "<None>"},
      {"/Swcs/Dash/TripShow/TripsIn", "Count", ConstantKind::kTextual, "NONE", VInitValueField::kNone, "<None>"},
      {"/Swcs/Dash/TripShow/TripsIn", "Last", VInitValueField::kNone, "<None>", VInitValueField::kNone, "<None>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.element);
    VSmartPtr<VPortPrototypeDlgData> port = Port(QLatin1String(c.port));
    auto* holder = Named(port->DataElements(), QLatin1String(c.element));
    ASSERT_TRUE(holder);
    VSenderReceiverCommSpecDlgData* spec = holder->SenderReceiver();
    EXPECT_EQ(spec->nvInitValue.Kind(), c.romKind);
    EXPECT_EQ(spec->nvInitValue.DisplayText(), QLatin1String(c.rom));
    EXPECT_EQ(spec->ramBlockInitValue.Kind(), c.ramKind);
    EXPECT_EQ(spec->ramBlockInitValue.DisplayText(), QLatin1String(c.ram));
    EXPECT_EQ(port->Validate(), -1);
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
  }
  EXPECT_EQ(Store(), store);
  EXPECT_EQ(Saved(QStringLiteral("show.arxml")), show);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

// On the NV sender page the user gives the RAM block a number of its own in place of what it
// held, and the ROM block a constant in place of its number; OK writes both into their holders
// and nothing else of the file changes.
TEST_F(NvInitValuePortTest, TheNvSenderPageWritesBothBlockInitValuesOfAnyKind) {
  const QString before = Store();
  QString element, ramShown, romShown;
  EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/TripStore/TripsIo"),
                     [&](QDialog* d) {
                       if (d->findChild<QWidget*>(QString::number(VNumericConstantDlgData::kValueEdit))) {
                         Retype(d, VNumericConstantDlgData::kValueEdit, QStringLiteral("42"));
                         Click(d, kIdOk);
                         return;
                       }
                       if (ChooseInSelection(d, QStringLiteral("Zero"))) return;
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       VComSpecNestedPropPage* sender = ComSpecPages(d, comspec_page::kNvSender, true).Last();
                       ASSERT_TRUE(sender);
                       element = sender->Holder()->GetName();
                       auto* ramKinds = qobject_cast<QComboBox*>(FindControl(sender, comspec_ctl::kRamBlockInitValueKindCombo));
                       ASSERT_TRUE(ramKinds);
                       EXPECT_EQ(ramKinds->currentText(), QStringLiteral("None"));
                       EXPECT_FALSE(FindControl(sender, comspec_ctl::kRamBlockInitValueProperties)->isEnabled());
                       ramKinds->setCurrentIndex(ConstantKind::kNumeric);
                       emit ramKinds->activated(ConstantKind::kNumeric);
                       Click(sender, comspec_ctl::kRamBlockInitValueProperties);
                       ramShown = EditOf(sender, comspec_ctl::kRamBlockInitValueEdit)->text();
                       Click(sender, comspec_ctl::kInitValueSelect);
                       romShown = EditOf(sender, comspec_ctl::kInitValueEdit)->text();
                       auto* romKinds = qobject_cast<QComboBox*>(FindControl(sender, comspec_ctl::kInitValueKindCombo));
                       EXPECT_EQ(romKinds ? romKinds->currentText() : QString(), QStringLiteral("Reference"));
                       KeepScreenshot(d, QStringLiteral("port_nv_sender_init_values"));
                       Click(d, kIdOk);
                     }),
            kModalOk);
  EXPECT_EQ(element, QStringLiteral("Count"));
  EXPECT_EQ(ramShown, QStringLiteral("42"));
  EXPECT_EQ(romShown, QStringLiteral("Zero"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString saved = Store();
  const QString io = PortXml(saved, QStringLiteral("TripsIo")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(io.contains(QStringLiteral(
      "<NV-PROVIDE-COM-SPEC><RAM-BLOCK-INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>42</VALUE>"
      "</NUMERICAL-VALUE-SPECIFICATION></RAM-BLOCK-INIT-VALUE><ROM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE>"
      "<CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE>"
      "</ROM-BLOCK-INIT-VALUE><VARIABLE-REF")))
      << io.toStdString();
  // The required side shares the ROM block's value.
  EXPECT_TRUE(io.contains(QStringLiteral("<NV-REQUIRE-COM-SPEC><INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST="
                                         "\"CONSTANT-SPECIFICATION\">/Shared/Zero</CONSTANT-REF>")))
      << io.toStdString();
  EXPECT_EQ(WithoutPort(saved, QStringLiteral("TripsIo")), WithoutPort(before, QStringLiteral("TripsIo")));
  // Read back as written.
  VSmartPtr<VPortPrototypeDlgData> again = Port(QStringLiteral("/Swcs/Body/TripStore/TripsIo"));
  auto* spec = Named(again->DataElements(), "Count")->SenderReceiver();
  EXPECT_EQ(spec->ramBlockInitValue.DisplayText(), QStringLiteral("42"));
  EXPECT_EQ(spec->nvInitValue.DisplayText(), QStringLiteral("Zero"));
}

// A new provide/require port gets its values in the holders of its com specs' forms: the ROM
// block's number (also on the required side) and the RAM block's constant.
TEST_F(NvInitValuePortTest, ANewNvPortWritesItsInitValuesIntoTheirHolders) {
  VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/TripStore"), 0);
  ASSERT_TRUE(port->Load());
  port->SetName(QStringLiteral("TripsBoth"));
  port->SetPortInterface(Ref("/Nv/Trips"));
  port->SetDirection(2);
  VSenderReceiverCommSpecDlgData* count = Named(port->DataElements(), "Count")->SenderReceiver();
  ASSERT_TRUE(count->nvInitValue.CopyValueOf(Find("/Shared/Zero").Get()));
  count->ramBlockInitValue.SetElement(Find("/Shared/Zero").Get());
  ASSERT_EQ(port->Validate(), -1) << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(StoreInChangeSet(port.Get()));
  const QString xml = PortXml(Store(), QStringLiteral("TripsBoth")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<NV-PROVIDE-COM-SPEC><RAM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">"
      "/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></RAM-BLOCK-INIT-VALUE><ROM-BLOCK-INIT-VALUE>"
      "<NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></ROM-BLOCK-INIT-VALUE>"
      "<VARIABLE-REFDEST=\"VARIABLE-DATA-PROTOTYPE\">/Nv/Trips/Count</VARIABLE-REF>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<NV-REQUIRE-COM-SPEC><INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION>"
      "</INIT-VALUE><VARIABLE-REFDEST=\"VARIABLE-DATA-PROTOTYPE\">/Nv/Trips/Count</VARIABLE-REF>")))
      << xml.toStdString();
  EXPECT_EQ(xml.count(QStringLiteral("<RAM-BLOCK-INIT-VALUE>")), 1) << xml.toStdString();
}

// An array for the RAM block of a single number is refused, and nothing is stored.
TEST_F(NvInitValuePortTest, ARamBlockInitValueThatDoesNotFitTheTypeIsRefused) {
  const QString before = Store();
  VSmartPtr<VPortPrototypeDlgData> port = Port(QStringLiteral("/Swcs/Body/TripStore/TripsOut"));
  Named(port->DataElements(), "Count")->SenderReceiver()->ramBlockInitValue.SetKind(ConstantKind::kArray);
  EXPECT_EQ(port->Validate(), comspec_ctl::kRamBlockInitValueKindCombo);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith(QLatin1String("The init value of Count does not fit its data type UInt16.")))
      << boxes.texts[0].toStdString();
  EXPECT_EQ(Store(), before);
}

}  // namespace
}  // namespace port_sheet_test
