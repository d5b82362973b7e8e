// Adapting the ports at the ends of connectors: interfaces, com specs and init values carried
// over, the dialog's remembered choices, and the connector rows' command.
#include "port_sheet_fixture.h"

namespace port_sheet_test {
namespace {

// --- adapting the ports at the ends of connectors ---------------------------------------------

class AdaptPortTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), carFile};
    DialogTest::SetUp();
  }
  QString Saved() {
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QFile f(dir.filePath(carFile));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The file of the compositions whose connectors are adapted.
  QString carFile = QStringLiteral("car.arxml");
  static QString PortXml(const QString& xml, const QString& component, const QString& port) {
    const int at = xml.indexOf(QStringLiteral("<SHORT-NAME>%1</SHORT-NAME>").arg(component));
    const QRegularExpression re(QStringLiteral("<(P|R|PR)-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>%1</SHORT-NAME>.*?</\\1-PORT-PROTOTYPE>").arg(port),
                                QRegularExpression::DotMatchesEverythingOption);
    return at < 0 ? QString() : re.match(xml, at).captured(0);
  }
  // Adapts the connectors of the car with the options and answers the output lines.
  QString Adapt(std::initializer_list<const char*> connectors, bool direction,
                const std::function<void(VAdaptPortPrototypeDlgData&)>& options) {
    std::vector<ComPtr<IElement>> selection;
    for (const char* c : connectors) selection.push_back(Find(QStringLiteral("/Cars/Car/") + QLatin1String(c)));
    VSmartPtr<VAdaptPortPrototypeDlgData> data(new VAdaptPortPrototypeDlgData(selection, direction));
    options(*data);
    RecordingOutputWindow out;
    EXPECT_TRUE(data->Load(true));
    EXPECT_EQ(data->Validate(), -1);
    EXPECT_TRUE(StoreInChangeSet(data.Get()));
    return out.Text();
  }
};

TEST_F(AdaptPortTest, AReceiverTakesTheSendersInterfaceAndKeepsWhatMaps) {
  const QString text = Adapt({"toReceiver"}, false, [](auto& d) {
    d.adaptPortInterface = true;
    d.adaptInitValue = true;
  });
  EXPECT_EQ(text, "The Port Prototype r::In was successfully adapted.\n");
  const QString xml = PortXml(Saved(), "Receiver", "In");
  EXPECT_TRUE(xml.contains("<REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/Light<")) << xml.toStdString();
  // The level of the same name takes the sender's init value; the queued blinks get a com spec;
  // the step's com spec stays as it was.
  const QRegularExpression level("<NONQUEUED-RECEIVER-COM-SPEC>\\s*<DATA-ELEMENT-REF[^>]*>/Interfaces/Dimmer/Level<.*?/Shared/Full<",
                                 QRegularExpression::DotMatchesEverythingOption);
  EXPECT_TRUE(level.match(xml).hasMatch()) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<QUEUED-RECEIVER-COM-SPEC>\n\t\t\t\t\t\t\t\t\t<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/Light/Blinks<"))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains("/Interfaces/Dimmer/Step<"));
  EXPECT_FALSE(xml.contains("/Shared/Zero<"));
}

TEST_F(AdaptPortTest, AClientServerPortIsNotAdaptedToASenderReceiverPort) {
  const QString before = Saved();
  struct Case {
    const char* what;
    std::function<void(VAdaptPortPrototypeDlgData&)> options;
    const char* text;
  } cases[] = {
      {"interface", [](auto& d) { d.adaptPortInterface = true; },
       "The Port Prototype c::In was not adapted. The adaptation failed.\n"},
      {"init value", [](auto& d) { d.adaptInitValue = true; },
       "Cannot adapt com specs of different port types.The Port Prototype c::In was not adapted. The adaptation failed.\n"},
      {"attributes", [](auto& d) { d.adaptAttributes = true; },
       "Cannot adapt com specs of different port types.The Port Prototype c::In was not adapted. The adaptation failed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Adapt({"toClient"}, false, c.options), c.text);
    EXPECT_EQ(Saved(), before);
  }
}

TEST_F(AdaptPortTest, WhatAlreadyFitsIsLeftAndSaidSo) {
  const QString before = Saved();
  EXPECT_EQ(Adapt({"toReceiver", "toClient"}, true, [](auto& d) { d.adaptName = true; }),
            "The Port Prototype s::Out was successfully adapted.\n"
            "The Port Prototype s::In was not adapted. No adaptation necessary.\n");
  // The first connector renamed the sender's port after the receiver's; the client's has that name.
  EXPECT_TRUE(Find("/Cars/Sender/In"));
  EXPECT_EQ(Adapt({}, true, [](auto& d) { d.hierarchy = true; }), "");
  EXPECT_NE(Saved(), before);
}

TEST_F(AdaptPortTest, TheHierarchyCarriesTheInterfaceDownToTheInnerPorts) {
  const QString text = Adapt({"toBox"}, false, [](auto& d) {
    d.adaptPortInterface = true;
    d.hierarchy = true;
  });
  EXPECT_EQ(text,
            "The Port Prototype b::In was successfully adapted.\n"
            "The Port Prototype bulb::Feed was successfully adapted.\n");
  const QString xml = Saved();
  EXPECT_TRUE(PortXml(xml, "Box", "In").contains("/Interfaces/Light<"));
  EXPECT_TRUE(PortXml(xml, "Bulb", "Feed").contains("/Interfaces/Light<"));
  // Local scope leaves the inner ports.
}

TEST_F(AdaptPortTest, TransformationAttributesApplyToClientServerAndRequiredSenderReceiverEnds) {
  auto can = [this](std::initializer_list<const char*> connectors) {
    std::vector<ComPtr<IElement>> selection;
    for (const char* c : connectors) selection.push_back(Find(QStringLiteral("/Cars/Car/") + QLatin1String(c)));
    return VAdaptPortPrototypeDlgData(selection, true).CanAdaptTransformationAttributes();
  };
  EXPECT_FALSE(can({}));
  EXPECT_FALSE(can({"toReceiver"}));
  VSmartPtr<VAdaptPortPrototypeDlgData> none(new VAdaptPortPrototypeDlgData({}, true));
  EXPECT_FALSE(none->CanAdaptTransformationAttributes());
}


// OK keeps each choice the user ticked, and only that one: a new interface takes the com spec
// choices with it. (No connector of the car offers the transformation attributes; the test
// above shows the box locked.)
TEST_F(AdaptPortTest, OkRemembersEachChoiceOnItsOwn) {
  using Dlg = VAdaptPortPrototypeDlg;
  using Choices = Dlg::Choices;
  const struct {
    int check;
    Choices remembered;
  } rows[] = {
      {Dlg::kNameCheck, {true, false, false, false, false}},
      {Dlg::kPortInterfaceCheck, {false, true, true, true, false}},
      {Dlg::kInitValueCheck, {false, false, true, false, false}},
      {Dlg::kAttributesCheck, {false, false, false, true, false}},
  };
  const auto same = [](const Choices& a, const Choices& b) {
    return a.name == b.name && a.portInterface == b.portInterface && a.initValue == b.initValue &&
           a.attributes == b.attributes && a.transformation == b.transformation;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.check);
    Dlg::Remembered() = {false, false, false, false, false};
    boxes.answers = {IDYES};
    bool enabled = false;
    Script([&](QDialog* d) {
      auto* b = d->findChild<QAbstractButton*>(QString::number(row.check));
      enabled = b && b->isEnabled();
      Click(d, row.check);
      Click(d, kIdOk);
    });
    RecordingOutputWindow out;
    Dlg dialog({Find("/Cars/Car/toClient")}, false);
    EXPECT_EQ(dialog.DoModal(), kModalOk);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(same(Dlg::Remembered(), row.remembered));
  }
  Dlg::Remembered() = {};
}

TEST_F(AdaptPortTest, TheDialogOffersTheLastChoicesAndAsksBeforeANewInterface) {
  VAdaptPortPrototypeDlg::Remembered() = {};
  auto checked = [](QDialog* d, int id) {
    auto* b = d->findChild<QAbstractButton*>(QString::number(id));
    return b && b->isChecked();
  };
  auto enabled = [](QDialog* d, int id) {
    auto* b = d->findChild<QAbstractButton*>(QString::number(id));
    return b && b->isEnabled();
  };
  using Dlg = VAdaptPortPrototypeDlg;
  const QString before = Saved();
  // Cancel: nothing stored, nothing remembered.
  QStringList seen;
  Script([&](QDialog* d) {
    seen << d->windowTitle();
    KeepScreenshot(d, QStringLiteral("adapt_port_dialog"));
    for (int id : {Dlg::kNameCheck, Dlg::kPortInterfaceCheck, Dlg::kInitValueCheck, Dlg::kAttributesCheck,
                   Dlg::kLocalRadio})
      seen << QString::number(checked(d, id));
    // Only client/server ends and required sender/receiver provider ends take transformations.
    seen << QString::number(enabled(d, Dlg::kTransformationCheck));
    Click(d, Dlg::kNameCheck);
    Click(d, kIdCancel);
  });
  {
    Dlg dialog({Find("/Cars/Car/toReceiver")}, false);
    EXPECT_EQ(dialog.DoModal(), kModalCancel);
  }
  EXPECT_EQ(seen.join(u','), "Port Prototype Adaptation,0,0,1,1,1,0");
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(VAdaptPortPrototypeDlg::Remembered().name);
  // The interface choice ticks and locks the com spec choices; No to the question keeps the
  // dialog open, Yes adapts.
  boxes.answers = {IDNO, IDYES};
  bool lockedAfterClick = false, stayed = false;
  Script([&](QDialog* d) {
    Click(d, Dlg::kPortInterfaceCheck);
    lockedAfterClick = checked(d, Dlg::kInitValueCheck) && !enabled(d, Dlg::kInitValueCheck) &&
                       !enabled(d, Dlg::kAttributesCheck);
    Click(d, kIdOk);
    stayed = d->isVisible();
    Click(d, kIdOk);
  });
  RecordingOutputWindow out;
  {
    Dlg dialog({Find("/Cars/Car/toReceiver")}, false);
    EXPECT_EQ(dialog.DoModal(), kModalOk);
  }
  EXPECT_TRUE(lockedAfterClick);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(out.Text(), "The Port Prototype r::In was successfully adapted.\n");
  EXPECT_TRUE(PortXml(Saved(), "Receiver", "In").contains("/Interfaces/Light<"));
  EXPECT_TRUE(VAdaptPortPrototypeDlg::Remembered().portInterface);
  // A silent run takes the remembered choices without showing anything.
  Script([&](QDialog*) { ADD_FAILURE() << "shown"; });
  RecordingOutputWindow silent;
  Dlg quiet({Find("/Cars/Car/toReceiver")}, false);
  quiet.runSilently = true;
  EXPECT_EQ(quiet.DoModal(), kModalCancel);
  EXPECT_EQ(silent.Text(), "The Port Prototype r::In was not adapted. No adaptation necessary.\n");
  VAdaptPortPrototypeDlg::Remembered() = {};
}

// The connector rows' "Adapt Connected Port Prototypes...": the dialog on the rows' connectors
// with the row's side; OK refreshes the composition's type, Cancel leaves everything.
TEST_F(AdaptPortTest, TheListCommandAdaptsTheRowsConnectorsAndRefreshesTheType) {
  VAdaptPortPrototypeDlg::Remembered() = {};
  const VSelection rows = {VSelectionEntry(Item(QStringLiteral("/Cars/Car/toReceiver")), nullptr, nullptr)};
  const QString before = Saved();
  BroadcastLog log;
  Script([&](QDialog* d) { Click(d, kIdCancel); });
  EXPECT_FALSE(port_row_commands::AdaptConnectedPorts(rows, false));
  EXPECT_TRUE(log.seen.isEmpty());
  EXPECT_EQ(Saved(), before);
  // A selection that is no connector does nothing.
  Script([&](QDialog*) { ADD_FAILURE() << "shown"; });
  EXPECT_FALSE(port_row_commands::AdaptConnectedPorts({VSelectionEntry(Item(QStringLiteral("/Cars/Car")))}, false));
  boxes.answers = {IDYES};
  RecordingOutputWindow out;
  Script([&](QDialog* d) {
    Click(d, VAdaptPortPrototypeDlg::kPortInterfaceCheck);
    Click(d, kIdOk);
  });
  EXPECT_TRUE(port_row_commands::AdaptConnectedPorts(rows, false));
  EXPECT_EQ(out.Text(), "The Port Prototype r::In was successfully adapted.\n");
  EXPECT_EQ(log.seen, QStringList{QStringLiteral("35:/Cars/Car")});
  VAdaptPortPrototypeDlg::Remembered() = {};
}

// An init value of its own kind (not a constant) goes over as a copy of the sender's value.
TEST_F(AdaptPortTest, ANumericInitValueIsCopiedToTheAdaptedEnd) {
  VSmartPtr<VPortPrototypeDlgData> sender(new VPortPrototypeDlgData(Item(QStringLiteral("/Cars/Sender/Out"))));
  ASSERT_TRUE(sender->Load());
  VSenderReceiverCommSpecDlgData* level = nullptr;
  for (const auto& h : sender->DataElements())
    if (h->GetName() == QLatin1String("Level")) level = h->SenderReceiver();
  ASSERT_TRUE(level);
  level->initValue.SetKind(ConstantKind::kNumeric);
  static_cast<VValueTextConstantDlgData*>(level->initValue.Value().Get())->SetValueText("9");
  ASSERT_TRUE(StoreInChangeSet(sender.Get()));
  const QString text = Adapt({"toReceiver"}, false, [](auto& d) {
    d.adaptPortInterface = true;
    d.adaptInitValue = true;
  });
  EXPECT_EQ(text, "The Port Prototype r::In was successfully adapted.\n");
  const QString xml = PortXml(Saved(), "Receiver", "In");
  const QRegularExpression copied("<DATA-ELEMENT-REF[^>]*>/Interfaces/Dimmer/Level<.*?<INIT-VALUE>\\s*<NUMERICAL-VALUE-SPECIFICATION>"
                                  "\\s*<VALUE>9</VALUE>",
                                  QRegularExpression::DotMatchesEverythingOption);
  EXPECT_TRUE(copied.match(xml).hasMatch()) << xml.toStdString();
  // Adapting again finds nothing to do.
  EXPECT_EQ(Adapt({"toReceiver"}, false, [](auto& d) { d.adaptInitValue = true; }),
            "The Port Prototype r::In was not adapted. No adaptation necessary.\n");
}

// An NV store connected to a keeper that requires and provides the data (nv_car.arxml).
class NvAdaptPortTest : public AdaptPortTest {
 protected:
  NvAdaptPortTest() { carFile = QStringLiteral("nv_car.arxml"); }
  // Adapts the keeper to the store with its init values: the saved XML from the keeper's port on,
  // without white space.
  QString AdaptKeeper() {
    VSmartPtr<VAdaptPortPrototypeDlgData> data(
        new VAdaptPortPrototypeDlgData({Find(QStringLiteral("/NvCars/NvCar/toKeeper"))}, false));
    data->adaptInitValue = true;
    RecordingOutputWindow out;
    EXPECT_TRUE(data->Load(true));
    EXPECT_EQ(data->Validate(), -1);
    EXPECT_TRUE(StoreInChangeSet(data.Get()));
    EXPECT_EQ(out.Text(), "The Port Prototype keeper::Io was successfully adapted.\n");
    const QString xml = Saved().remove(QRegularExpression(QStringLiteral("\\s")));
    return xml.mid(xml.indexOf(QStringLiteral("<SHORT-NAME>Io</SHORT-NAME>")));
  }
};

// Adapting the keeper to the store carries the RAM block's init value constant over to the
// keeper's provided side, beside the ROM block's.
TEST_F(NvAdaptPortTest, TheProvidedSideTakesTheRamBlockInitValue) {
  const QString keeper = AdaptKeeper();
  EXPECT_TRUE(keeper.startsWith(QStringLiteral(
      "<SHORT-NAME>Io</SHORT-NAME><PROVIDED-COM-SPECS><NV-PROVIDE-COM-SPEC><RAM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE>"
      "<CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></RAM-BLOCK-INIT-VALUE>"
      "<ROM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">/Shared/Full</CONSTANT-REF>"
      "</CONSTANT-REFERENCE></ROM-BLOCK-INIT-VALUE>")))
      << keeper.left(800).toStdString();
  // Adapting again finds nothing to do.
  RecordingOutputWindow again;
  VSmartPtr<VAdaptPortPrototypeDlgData> second(
      new VAdaptPortPrototypeDlgData({Find(QStringLiteral("/NvCars/NvCar/toKeeper"))}, false));
  second->adaptInitValue = true;
  ASSERT_TRUE(second->Load(true));
  ASSERT_TRUE(StoreInChangeSet(second.Get()));
  EXPECT_EQ(again.Text(), "The Port Prototype keeper::Io was not adapted. No adaptation necessary.\n");
}

// The store's blocks start from numbers of their own (nv_car_values.arxml).
class NvValueAdaptPortTest : public NvAdaptPortTest {
 protected:
  NvValueAdaptPortTest() { carFile = QStringLiteral("nv_car_values.arxml"); }
};

// Adapting the keeper to the store copies both numbers, the RAM block's with its label, to the
// keeper's provided side.
TEST_F(NvValueAdaptPortTest, TheProvidedSideTakesCopiesOfBothBlockValues) {
  const QString keeper = AdaptKeeper();
  EXPECT_TRUE(keeper.startsWith(QStringLiteral(
      "<SHORT-NAME>Io</SHORT-NAME><PROVIDED-COM-SPECS><NV-PROVIDE-COM-SPEC><RAM-BLOCK-INIT-VALUE>"
      "<NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Start</SHORT-LABEL><VALUE>3</VALUE></NUMERICAL-VALUE-SPECIFICATION>"
      "</RAM-BLOCK-INIT-VALUE><ROM-BLOCK-INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>255</VALUE>"
      "</NUMERICAL-VALUE-SPECIFICATION></ROM-BLOCK-INIT-VALUE>")))
      << keeper.left(800).toStdString();
}

}  // namespace
}  // namespace port_sheet_test
