// The port interface mapping set sheet on the real object server: new mappings and their pairs,
// what a mapping needs, mappings of every kind, the element sheet's caption, and the check of the
// elements no pair names.
#include "interface_mapping_fixture.h"

namespace interface_mapping_test {
namespace {

TEST_F(InterfaceMappingTest, OkWithoutAChangeWritesNothing) {
  const QByteArray before = FileBytes("mappings.arxml");
  QString first, second;
  bool editEnabled = false;
  Play({[&](QDialog* d) {
    for (int page = 0; page < TabsOf(d)->count(); ++page) ShowPage(d, page);
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "WheelToVehicle"));
    first = Shown<QLineEdit>(d, ctl::kFirstEdit)->text();
    second = Shown<QLineEdit>(d, ctl::kSecondEdit)->text();
    editEnabled = Shown<QAbstractButton>(d, ctl::kEditElements)->isEnabled();
    Click(d, kIdOk);
  }});
  ResetEvents();
  EXPECT_EQ(OpenSet(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(first.startsWith("WheelSpeedIf")) << first.toStdString();
  EXPECT_TRUE(second.startsWith("VehicleSpeedIf")) << second.toStdString();
  EXPECT_TRUE(editEnabled);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("mappings.arxml"), before);
}

// A new mapping between two interfaces, its elements paired in the element mapping dialog: the
// selection offers interfaces of every kind, and the set's OK writes the mapping, its
// interfaces and its data mappings; the mapping that was there stays as the file has it.
TEST_F(InterfaceMappingTest, ANewMappingPairsTheElementsOfItsInterfaces) {
  const QString kept = MappingText(FileBytes("mappings.arxml"), "WheelToVehicle");
  QStringList offered1, shown;
  picks = {"WheelSpeedIf", "VehicleSpeedIf"};
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ClickNew(d);
          TypeShown(d, ctl::kNameEdit, "QualityToValid");
          EXPECT_FALSE(Shown<QAbstractButton>(d, ctl::kEditElements)->isEnabled());
          ClickShown(d, ctl::kFirstSelect);
          offered1 = offered;
          ClickShown(d, ctl::kSecondSelect);
          Snapshot(d, "interface_mapping_set");
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the element mapping dialog
          EXPECT_EQ(LeftRows(d), (QStringList{"Speed=-", "Quality=-"}));
          MapRows(d, 1, 1);
          EXPECT_FALSE(d->findChild<QAbstractButton*>(QString::number(ctl::kMap))->isEnabled());
          shown = LeftRows(d);
          Snapshot(d, "element_mapping");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  for (const char* offeredKind : {"ResetIf", "OdometerIf", "EcuModeIf", "TickIf"}) EXPECT_TRUE(offered1.contains(offeredKind));
  EXPECT_EQ(shown, (QStringList{"Speed=-", "Quality=Valid"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("mappings.arxml");
  EXPECT_EQ(MappingText(file, "WheelToVehicle"), kept);
  const QString added = MappingText(file, "QualityToValid");
  for (const char* tag :
       {"<FIRST-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Body/Interfaces/WheelSpeedIf/Quality</FIRST-DATA-PROTOTYPE-REF>",
        "<SECOND-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Body/Interfaces/VehicleSpeedIf/Valid</SECOND-DATA-PROTOTYPE-REF>",
        "<DATA-MAPPINGS>", "<DATA-PROTOTYPE-MAPPING>"})
    EXPECT_TRUE(added.contains(QLatin1String(tag))) << tag << "\n" << added.toStdString();
  EXPECT_EQ(added.count("<DATA-PROTOTYPE-MAPPING>"), 1);
  EXPECT_TRUE(file.contains("\r\n"));
  // Read again, the mapping knows its interfaces.
  Reopen();
  const auto mapping = Find("/Body/Interfaces/SpeedMaps/QualityToValid");
  ASSERT_TRUE(mapping);
  EXPECT_EQ(RefOf(mapping.Get(), Prop::FirstPortInterface), "/Body/Interfaces/WheelSpeedIf");
  EXPECT_EQ(RefOf(mapping.Get(), Prop::SecondPortInterface), "/Body/Interfaces/VehicleSpeedIf");
}

// Another interface drops the pairs of the one before, after asking: No keeps both, Yes drops
// the pairs; "Create New" asks in the same way.
TEST_F(InterfaceMappingTest, AnotherInterfaceAsksBeforeThePairsGo) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Body/Interfaces", &refused),
            S_OK);
  QString afterNo, afterSame, afterCreate;
  bool editAfterNo = false;
  picks = {"OdometerIf", "WheelSpeedIf"};
  boxes.answers = {IDNO, IDYES};
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "WheelToVehicle"));
          ClickShown(d, ctl::kFirstSelect);  // OdometerIf, No
          afterNo = Shown<QLineEdit>(d, ctl::kFirstEdit)->text();
          editAfterNo = Shown<QAbstractButton>(d, ctl::kEditElements)->isEnabled();
          ClickShown(d, ctl::kFirstSelect);  // the same one again: no question
          afterSame = Shown<QLineEdit>(d, ctl::kFirstEdit)->text();
          Choose(d, ctl::kFirstCreate, 38786);  // a new S/R interface, Yes
          afterCreate = Shown<QLineEdit>(d, ctl::kFirstEdit)->text();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new interface's sheet
          TypeShown(d, interface_ctl::kNameEdit, "WheelSpeed2If");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet(), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(boxes.texts[0].startsWith("You are about to change the Port Interface references."));
  EXPECT_TRUE(afterNo.startsWith("WheelSpeedIf"));
  EXPECT_TRUE(editAfterNo);
  EXPECT_TRUE(afterSame.startsWith("WheelSpeedIf"));
  EXPECT_TRUE(afterCreate.startsWith("WheelSpeed2If")) << afterCreate.toStdString();
  const auto mapping = Find("/Body/Interfaces/SpeedMaps/WheelToVehicle");
  ASSERT_TRUE(mapping);
  EXPECT_EQ(ChildNames(mapping.Get(), kind::kDataPrototypeMapping).size(), 0);
  EXPECT_EQ(RefOf(mapping.Get(), Prop::FirstPortInterface), "/Body/Interfaces/WheelSpeed2If");
}

// A mapping needs both interfaces, and the set a name no element of its package bears: the
// sheet stays open with the reason.
TEST_F(InterfaceMappingTest, AMappingNeedsBothInterfacesAndTheSetAFreeName) {
  QStringList firsts;
  bool stayedOnSecond = false;
  picks = {"WheelSpeedIf"};
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ClickNew(d);
    ClickShown(d, ctl::kFirstSelect);
    Click(d, kIdOk);  // no second interface
    stayedOnSecond = d->isVisible();
    firsts = boxes.texts;
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(OpenSet(), kModalCancel);
  ASSERT_GE(firsts.size(), 1);
  EXPECT_TRUE(firsts[0].startsWith("Cannot save the Variable-Parameter Mapping.")) << firsts[0].toStdString();
  EXPECT_TRUE(firsts[0].contains("Missing PortInterface reference detected."));
  EXPECT_TRUE(stayedOnSecond);
  // Short names are unique in a package, whatever the kind: the set cannot take an interface's.
  boxes.texts.clear();
  Play({[&](QDialog* d) {
    TypeShown(d, ctl::kNameEdit, "ResetIf");
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSet(), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains("The name 'ResetIf' is already used")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(Find("/Body/Interfaces/SpeedMaps"));
}

// Client/server, mode and trigger mappings, as other tools write them (naming no interfaces of
// their own), show their interfaces and pairs: an operation's argument pairs below its own pair.
// OK without a change writes nothing.
TEST_F(InterfaceMappingTest, MappingsOfEveryKindShowTheirPairs) {
  const struct {
    const char* mapping;
    const char* first;
    const char* second;
    QStringList pairs;
    const char* caption;
  } cases[] = {
      {"ResetToRestart", "ResetIf", "RestartIf", {"Reset=Restart", "Reset.reason=Restart.cause"},
       "Data Prototype Mapping ServiceMaps::ResetToRestart"},
      {"EcuToPower", "EcuModeIf", "PowerModeIf", {"EcuMode=Power"}, "Data Prototype Mapping ServiceMaps::EcuToPower"},
      {"TickToPulse", "TickIf", "PulseIf", {"Tick=Pulse"}, "Trigger Mapping ServiceMaps::TickToPulse"},
  };
  const QByteArray before = FileBytes("kinds.arxml");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapping);
    QString first, second, caption;
    QStringList pairs;
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, c.mapping));
            first = Shown<QLineEdit>(d, ctl::kFirstEdit)->text();
            second = Shown<QLineEdit>(d, ctl::kSecondEdit)->text();
            ClickShown(d, ctl::kEditElements);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {
            pairs = LeftRows(d);
            caption = d->windowTitle();
            Click(d, kIdOk);
          }});
    EXPECT_EQ(OpenSet("ServiceMaps"), kModalOk);
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(first.startsWith(c.first)) << first.toStdString();
    EXPECT_TRUE(second.startsWith(c.second)) << second.toStdString();
    EXPECT_EQ(pairs, c.pairs);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("kinds.arxml"), before);
}

// The element mapping sheet's kind caption follows the first interface's kind: data elements of
// sender/receiver and NV data interfaces, calibration elements, triggers, and data prototypes for
// every other kind (none chosen too).
TEST(ElementMappingCaption, NamesTheKindOfTheFirstInterface) {
  const struct {
    int interfaceKind;
    const char* caption;
  } cases[] = {
      {-1, "Data Prototype Mapping"},
      {0, "Data Prototype Mapping"},
      {1, "Data Element Prototype Mapping"},
      {2, "Data Prototype Mapping"},
      {3, "Calibration Element Prototype Mapping"},
      {4, "Data Prototype Mapping"},
      {5, "Data Element Prototype Mapping"},
      {6, "Trigger Mapping"},
      {7, "Data Prototype Mapping"},
  };
  for (const auto& c : cases) EXPECT_EQ(ElementMappingKindCaption(c.interfaceKind), c.caption) << c.interfaceKind;
}

// A sender/receiver mapping's element sheet, opened from its set's sheet, is titled with the kind
// and the mapping's name in its set.
TEST_F(InterfaceMappingTest, TheElementSheetOfASenderReceiverMappingNamesItsKind) {
  QString caption;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "WheelToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          caption = d->windowTitle();
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet("SpeedMaps"), kModalCancel);
  EXPECT_EQ(caption, "Data Element Prototype Mapping SpeedMaps::WheelToVehicle");
}

// A new mapping of two client/server interfaces is written in their form: pairing two
// arguments pairs their operations too.
TEST_F(InterfaceMappingTest, AClientServerMappingPairsOperationsAndArguments) {
  const QByteArray before = FileBytes("kinds.arxml");
  picks = {"ResetIf", "RestartIf"};
  QStringList offeredSecond, pairs;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ClickNew(d);
          TypeShown(d, ctl::kNameEdit, "ResetDelayed");
          ClickShown(d, ctl::kFirstSelect);
          ClickShown(d, ctl::kSecondSelect);
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          VVariableParameterMappinPropPage* page = PageOf(d);
          ASSERT_TRUE(page);
          offeredSecond = Elements(page, false);
          // An operation does not pair with an argument.
          page->Select(true, 0);
          page->Select(false, 1);
          EXPECT_FALSE(page->findChild<QAbstractButton*>(QString::number(ctl::kMap))->isEnabled());
          MapRows(d, 1, 2);
          pairs = LeftRows(d);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet("ServiceMaps"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(offeredSecond, (QStringList{"Restart", "Restart.cause", "Restart.delay"}));
  EXPECT_EQ(pairs, (QStringList{"Reset=Restart", "Reset.reason=Restart.delay"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("kinds.arxml");
  const int at = int(file.indexOf("<SHORT-NAME>ResetDelayed</SHORT-NAME>"));
  ASSERT_GE(at, 0);
  const int start = int(file.lastIndexOf("\n", file.lastIndexOf("<CLIENT-SERVER-INTERFACE-MAPPING", at))) + 1;
  const QString endTag = "</CLIENT-SERVER-INTERFACE-MAPPING>\n";
  const int end = int(file.indexOf(endTag, at)) + int(endTag.size());
  const QString made = file.mid(start, end - start);
  // What was there stays as it was.
  EXPECT_EQ(QString(file).remove(start, end - start), QString(before));
  for (const char* tag : {"<OPERATION-MAPPINGS>", "<CLIENT-SERVER-OPERATION-MAPPING>", "<ARGUMENT-MAPPINGS>",
                          "<FIRST-DATA-PROTOTYPE-REF DEST=\"ARGUMENT-DATA-PROTOTYPE\">/Body/Interfaces/ResetIf/Reset/reason</FIRST-DATA-PROTOTYPE-REF>",
                          "<SECOND-DATA-PROTOTYPE-REF DEST=\"ARGUMENT-DATA-PROTOTYPE\">/Body/Interfaces/RestartIf/Restart/delay</SECOND-DATA-PROTOTYPE-REF>",
                          "<FIRST-OPERATION-REF DEST=\"CLIENT-SERVER-OPERATION\">/Body/Interfaces/ResetIf/Reset</FIRST-OPERATION-REF>",
                          "<SECOND-OPERATION-REF DEST=\"CLIENT-SERVER-OPERATION\">/Body/Interfaces/RestartIf/Restart</SECOND-OPERATION-REF>"})
    EXPECT_TRUE(made.contains(QLatin1String(tag))) << tag << "\n" << made.toStdString();
  EXPECT_FALSE(made.contains("DATA-MAPPINGS"));
}

// Interfaces of another kind remake a mapping in their form: the trigger mapping becomes a
// variable and parameter mapping of the new pairs, under its name.
TEST_F(InterfaceMappingTest, InterfacesOfAnotherKindRemakeTheMappingInTheirForm) {
  picks = {"WheelSpeedIf", "VehicleSpeedIf"};
  boxes.answers = {IDYES};
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "TickToPulse"));
          ClickShown(d, ctl::kFirstSelect);  // the pairs go: Yes
          ClickShown(d, ctl::kSecondSelect);
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          MapRows(d, 0, 0);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet("ServiceMaps"), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("kinds.arxml");
  EXPECT_FALSE(file.contains("TRIGGER-INTERFACE-MAPPING")) << file.toStdString();
  EXPECT_FALSE(file.contains("TRIGGER-MAPPING"));
  const QString remade = MappingText(file, "TickToPulse");
  EXPECT_TRUE(remade.contains("/Body/Interfaces/WheelSpeedIf/Speed</FIRST-DATA-PROTOTYPE-REF>")) << remade.toStdString();
  EXPECT_TRUE(file.contains("<VARIABLE-AND-PARAMETER-INTERFACE-MAPPING"));
  Reopen();
  const auto mapping = Find("/Body/Interfaces/ServiceMaps/TickToPulse");
  ASSERT_TRUE(mapping);
  EXPECT_EQ(RefOf(mapping.Get(), Prop::FirstPortInterface), "/Body/Interfaces/WheelSpeedIf");
  EXPECT_EQ(ChildNames(mapping.Get(), kind::kDataPrototypeMapping).size(), 1);
}

// The check of the unmapped elements of interface mappings, as the checker runs it on a
// composition: it names each element of the connector's mapping that no pair names, and nothing
// once the sheet has paired them.
TEST_F(InterfaceMappingTest, TheUnmappedElementsRuleNamesWhatNoPairNames) {
  SetCheckOptionFlags([](const QString& key) { return key == kOptPortInterfaceMappingUnmappedDataPrototypes; });
  struct Restore {
    ~Restore() { SetCheckOptionFlags({}); }
  } restore;
  const auto unmapped = [&] {
    QStringList texts;
    mr::com::ComPtr<mr::objsrv::IModelService> service = mr::com::ComPtr<mr::objsrv::IModel>(t.Root()).As<mr::objsrv::IModelService>();
    for (const VCheckMessageInfo& m : CheckElementInObjectServer(service.Get(), Find("/Body/Swcs/Cabin").Get()))
      if (m.number == mr::objsrv::kCheckUnmappedInterfaceElement) texts << m.text;
    return texts;
  };
  picks = {"WheelToVehicle"};
  Play({[&](QDialog* d) {
    Click(d, connector_ctl::kMappingSelect);
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenConnector(), kModalOk);
  EXPECT_EQ(unmapped(), (QStringList{
                            "/Body/Interfaces/SpeedMaps/WheelToVehicle: /Body/Interfaces/WheelSpeedIf/Quality is paired "
                            "with nothing of the other interface.",
                            "/Body/Interfaces/SpeedMaps/WheelToVehicle: /Body/Interfaces/VehicleSpeedIf/Valid is paired "
                            "with nothing of the other interface.",
                        }));
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "WheelToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          MapRows(d, 1, 1);
          Click(d, kIdOk);
        }});
  ASSERT_EQ(OpenSet(), kModalOk);
  EXPECT_EQ(unmapped(), QStringList());
}

}  // namespace
}  // namespace interface_mapping_test
