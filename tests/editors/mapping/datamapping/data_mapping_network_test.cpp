// The ECU data mapping editor with the lighting bus: the messages and networks a signal travels
// in, complex mappings, protections handed to the port, and the alive timeouts that mappings set.
#include "data_mapping_view_fixture.h"

namespace data_mapping_view_test {
namespace {

// The same workspace with the lighting bus: the speed signal travels in two PDUs.
class DataMappingNetworkTest : public DataMappingViewTest {
 protected:
  std::vector<const char*> Files() const override {
    std::vector<const char*> files = DataMappingViewTest::Files();
    files.push_back("network.arxml");
    return files;
  }
};

TEST_F(DataMappingNetworkTest, MoreInfoListsTheMessagesAndNetworksTheSignalTravelsIn) {
  const int row = RowOf(u"Value"_qs, u"MiddleP.SpeedOut"_qs);
  ASSERT_GE(row, 0);
  EXPECT_EQ(view_->RowTexts().value(row), u"Value\tMiddleP.SpeedOut\tTx\tLightsCan\t<multiple>\tSysSpeedI\t-"_qs);
  Select(row);
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kMoreInfo));
  QString title;
  QStringList messages, networks;
  SetModalDialogRunner([&](QDialog* d) {
    auto* sheet = qobject_cast<VDataMappingMoreInfoPropSheet*>(d);
    if (!sheet) return int(IDCANCEL);
    title = sheet->windowTitle();
    const auto texts = [](VAdvancedListCtrl* list) {
      QStringList out;
      for (int r = 0; r < list->GetItemCount(); ++r)
        out << list->GetItemText(r, 0) + u' ' + list->GetItemText(r, 1) + u' ' + list->GetItemText(r, 2);
      return out;
    };
    messages = texts(sheet->MessagesList());
    networks = texts(sheet->NetworksList());
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    sheet->resize(520, 260);
    KeepPicture(sheet, u"data_mapping_more_info"_qs);
    return int(IDOK);
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kMoreInfo));
  SetModalDialogRunner({});
  EXPECT_EQ(title, u"SysSpeedI"_qs);
  EXPECT_EQ(messages, (QStringList{u"FastSpeedPdu Tx LightsCan"_qs, u"SpeedPdu Tx LightsCan"_qs}));
  networks.sort();
  EXPECT_EQ(networks, (QStringList{u"LightsCan Tx FastSpeedPdu"_qs, u"LightsCan Tx SpeedPdu"_qs}));
}

TEST_F(DataMappingNetworkTest, AComplexMappingPutsARecordIntoOneTransformedSignal) {
  // Only a whole record or array has it.
  const struct {
    const char* element;
    const char* port;
    bool enabled;
  } cases[] = {{"Pos", "Lamp2.SpeedIn", true}, {"Value", "Lamp2.SpeedIn", false}, {"Pos.X", "MiddleP.SpeedOut", false}};
  for (const auto& c : cases) {
    const int row = RowOf(QString::fromLatin1(c.element), QString::fromLatin1(c.port));
    ASSERT_GE(row, 0) << c.element;
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kCreateComplexMapping), c.enabled) << c.element;
  }
  Select(RowOf(u"Pos"_qs, u"Lamp2.SpeedIn"_qs));
  QStringList offered;
  int mode = -1;
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    mode = dialog->GetMode();
    dialog->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    VAdvancedListCtrl* list = dialog->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      offered << list->GetItemText(r, 0);
      if (list->GetItemText(r, 0) == u"PosBlob"_qs)
        list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateComplexMapping));
  SetModalDialogRunner({});
  EXPECT_EQ(mode, VSelectECUSignalDlg::kSignals);
  // Compatible: the transformed signal carries the record, a plain one does not.
  EXPECT_TRUE(offered.contains(u"PosBlob"_qs)) << offered.join(u' ').toStdString();
  EXPECT_FALSE(offered.contains(u"SysSpeed"_qs));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 1);
  EXPECT_TRUE(after.contains("/LightsBus/PosBlob</SYSTEM-SIGNAL-REF>"));
  EXPECT_EQ(view_->List()->GetItemText(RowOf(u"Pos"_qs, u"Lamp2.SpeedIn"_qs), 5), u"PosBlob"_qs);
}

// The record Pos of Lamp2's SpeedIn mapped onto the echo group, which the bus's protection names:
// Yes hands the protection to the port and maps, No only maps, Cancel does neither.
class DataMappingProtectionTest : public DataMappingNetworkTest, public ::testing::WithParamInterface<int> {};

TEST_P(DataMappingProtectionTest, MappingARecordOntoAProtectedGroupAsksWhetherTheProtectionGoesAlong) {
  const int answer = GetParam();
  const QByteArray network = demo_.Read(u"network.arxml"_qs);
  const int row = RowOf(u"Pos"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0) << view_->RowTexts().join(u'\n').toStdString();
  Select(row);
  runner_.answers.push_back(answer);
  ChooseSignalInNextDialog(u"SpeedEchoPos"_qs);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts.front().startsWith(u"An End-to-End Protection for given signal group exists."_qs));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray system = demo_.Read(u"system.arxml"_qs), bus = demo_.Read(u"network.arxml"_qs);
  EXPECT_EQ(Count(system, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"),
            answer == IDCANCEL ? 0 : 1);
  if (answer == IDYES) {
    EXPECT_FALSE(bus.contains("SpeedEchoPos</SDX-REF>")) << bus.toStdString();
    EXPECT_TRUE(bus.contains("/SpeedIn</CONTEXT-PORT-REF>")) << bus.toStdString();
    EXPECT_TRUE(bus.contains("/Pos</TARGET-DATA-PROTOTYPE-REF>"));
    EXPECT_TRUE(bus.contains("/Lamp2</CONTEXT-COMPONENT-REF>"));
  } else {
    EXPECT_EQ(bus, network);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataMappingProtectionTest, ::testing::Values(IDYES, IDNO, IDCANCEL));

// Lamp2 receives the speed back, on two I-signals with deadlines of 200 and 50 ms: the shorter one
// becomes the alive timeout of its port's com spec (Yes and No alike for an atomic component).
class DataMappingAliveTimeoutTest : public DataMappingNetworkTest, public ::testing::WithParamInterface<int> {};

TEST_P(DataMappingAliveTimeoutTest, TheShortestRxTimeoutBecomesTheAliveTimeoutOfTheReceiver) {
  const int answer = GetParam();
  const QByteArray requirer = demo_.Read(u"requirer.arxml"_qs);
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  ChooseSignalInNextDialog(u"SpeedBack"_qs);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  Settle();
  // A sender does not take it; the receiver mapped now does.
  Select(RowOf(u"Value"_qs, u"MiddleP.SpeedOut"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kPropagateAliveTimeout));
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_EQ(view_->List()->GetItemText(row, 5), u"<multiple>"_qs) << view_->RowTexts().join(u'\n').toStdString();  // two I-signals
  Select(row);
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kPropagateAliveTimeout));
  runner_.answers.push_back(answer);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kPropagateAliveTimeout));
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts.front().endsWith(u"Data Elements to adapt:\n\n<SpeedIn.Value>"_qs)) << runner_.texts.front().toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"requirer.arxml"_qs);
  if (answer == IDCANCEL) {
    EXPECT_EQ(after, requirer);
  } else {
    EXPECT_EQ(after.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), 1) << after.toStdString();
    EXPECT_EQ(after.count("NONQUEUED-RECEIVER-COM-SPEC>") - requirer.count("NONQUEUED-RECEIVER-COM-SPEC>"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataMappingAliveTimeoutTest, ::testing::Values(IDYES, IDNO, IDCANCEL));

// The ECU's rear lights receive the speed back through two compositions: No sets the timeout at
// the mapped port and one delegation step in, Yes down to the lamp's port.
class DataMappingTimeoutHierarchyTest : public DataMappingNetworkTest, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<const char*> Files() const override {
    std::vector<const char*> files = DataMappingNetworkTest::Files();
    files.push_back("receivers.arxml");
    return files;
  }
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "compositions.arxml") return text;
    const QByteArray anchor = "<SHORT-NAME>MiddleP</SHORT-NAME>";
    const qsizetype at = text.lastIndexOf("<SW-COMPONENT-PROTOTYPE>", text.indexOf(anchor));
    return text.insert(at, "<SW-COMPONENT-PROTOTYPE>\n"
                           "                  <SHORT-NAME>OuterP</SHORT-NAME>\n"
                           "                  <TYPE-TREF DEST=\"COMPOSITION-SW-COMPONENT-TYPE\">/RearLights/Outer</TYPE-TREF>\n"
                           "                </SW-COMPONENT-PROTOTYPE>\n                ");
  }
};

TEST_P(DataMappingTimeoutHierarchyTest, TheAliveTimeoutGoesDownTheDelegations) {
  const int answer = GetParam();
  const QByteArray requirer = demo_.Read(u"requirer.arxml"_qs);
  const int row = RowOf(u"Value"_qs, u"OuterP.SpeedIn"_qs);
  ASSERT_GE(row, 0) << view_->RowTexts().join(u'\n').toStdString();
  Select(row);
  ChooseSignalInNextDialog(u"SpeedBack"_qs);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  Settle();
  Select(RowOf(u"Value"_qs, u"OuterP.SpeedIn"_qs));
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kPropagateAliveTimeout));
  runner_.answers.push_back(answer);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kPropagateAliveTimeout));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray receivers = demo_.Read(u"receivers.arxml"_qs), lamp = demo_.Read(u"requirer.arxml"_qs);
  // Outer's and the receiver's ports either way; the lamp's only down the whole hierarchy, once.
  EXPECT_EQ(receivers.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), 2) << receivers.toStdString();
  EXPECT_EQ(lamp.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), answer == IDYES ? 1 : 0);
  if (answer == IDNO) {
    EXPECT_EQ(lamp, requirer);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataMappingTimeoutHierarchyTest, ::testing::Values(IDYES, IDNO));

}  // namespace
}  // namespace data_mapping_view_test
