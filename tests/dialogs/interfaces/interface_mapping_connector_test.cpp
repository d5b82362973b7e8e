// The mappings of a connector's ports' interfaces: chosen on the connector's sheet, made in the
// default set, and a record element mapped from an assembly connector.
#include "interface_mapping_fixture.h"

namespace interface_mapping_test {
namespace {

// The connector offers the mappings of its ports' two interfaces, in either order, from every
// set; the chosen one is written as the connector's MAPPING-REF, and "<None>" takes it away
// again, leaving the file as it was.
TEST_F(InterfaceMappingTest, AConnectorChoosesAMappingOfItsPortsInterfaces) {
  const QByteArray before = FileBytes("cabin.arxml");
  QString caption, shown, tip;
  QStringList offeredMappings;
  bool propertiesBefore = true, propertiesAfter = false;
  picks = {"WheelToVehicle"};
  Play({[&](QDialog* d) {
    caption = d->windowTitle();
    propertiesBefore = Enabled(d, connector_ctl::kMappingProperties);
    Click(d, connector_ctl::kMappingSelect);
    offeredMappings = offered;
    shown = Shown<QLineEdit>(d, connector_ctl::kMappingEdit)->text();
    tip = dynamic_cast<VMerovanDataPropSheet*>(d)->GetDlgData()->GetToolTipText(0, connector_ctl::kMappingEdit);
    propertiesAfter = Enabled(d, connector_ctl::kMappingProperties);
    Snapshot(d, "port_connector_sheet");
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenConnector(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(caption, "Assembly Connector Prototype [Sensor.WheelSpeed -> Display.VehicleSpeed]");
  EXPECT_EQ(offeredMappings, (QStringList{"<None>", "VehicleToWheel", "WheelToVehicle"}));
  EXPECT_FALSE(propertiesBefore);
  EXPECT_TRUE(propertiesAfter);
  EXPECT_TRUE(shown.startsWith("WheelToVehicle")) << shown.toStdString();
  EXPECT_EQ(tip, "Port Interface Mapping: WheelToVehicle\r\nInterface Mapping Set  : SpeedMaps\r\nPackage          : /Body/Interfaces");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileBytes("cabin.arxml");
  EXPECT_TRUE(after.contains("<MAPPING-REF DEST=\"VARIABLE-AND-PARAMETER-INTERFACE-MAPPING\">"
                             "/Body/Interfaces/SpeedMaps/WheelToVehicle</MAPPING-REF>\r\n"))
      << after.toStdString();
  EXPECT_EQ(after.size() - before.size(),
            qsizetype(sizeof("<MAPPING-REF DEST=\"VARIABLE-AND-PARAMETER-INTERFACE-MAPPING\">"
                             "/Body/Interfaces/SpeedMaps/WheelToVehicle</MAPPING-REF>\r\n") - 1));
  // "<None>" takes the mapping away; unchanged, OK writes nothing.
  picks = {"<None>"};
  Play({[&](QDialog* d) {
    Click(d, connector_ctl::kMappingSelect);
    shown = Shown<QLineEdit>(d, connector_ctl::kMappingEdit)->text();
    propertiesAfter = Enabled(d, connector_ctl::kMappingProperties);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenConnector(), kModalOk);
  EXPECT_EQ(shown, "<None>");
  EXPECT_FALSE(propertiesAfter);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("cabin.arxml"), before);
}

// The kind in the caption: an assembly or a delegation connector; OK without a change writes
// nothing and sends nothing.
TEST_F(InterfaceMappingTest, AConnectorSheetShowsItsKind) {
  const struct {
    const char* connector;
    const char* caption;
  } cases[] = {
      {"SensorToDisplay", "Assembly Connector Prototype [Sensor.WheelSpeed -> Display.VehicleSpeed]"},
      {"SpeedIn", "Delegation Connector Prototype [Display.VehicleSpeed -> ???.Speed]"},
  };
  const QByteArray before = FileBytes("cabin.arxml");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connector);
    QString caption;
    int pages = 0;
    Play({[&](QDialog* d) {
      caption = d->windowTitle();
      pages = TabsOf(d)->count();
      for (int page = 0; page < pages; ++page) ShowPage(d, page);
      Click(d, kIdOk);
    }});
    ResetEvents();
    EXPECT_EQ(OpenConnector(c.connector), kModalOk);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("cabin.arxml"), before);
}

// "Create New" makes the mapping of the two ports' interfaces in the default mapping set's
// sheet: refused while no writable set is the default; with one, the set's sheet opens on the
// proposed mapping, whose elements are paired there, and the connector takes it.
TEST_F(InterfaceMappingTest, AConnectorCreatesItsMappingInTheDefaultSet) {
  QStringList refusal;
  Play({[&](QDialog* d) {
    Click(d, connector_ctl::kMappingCreate);
    refusal = boxes.texts;
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(OpenConnector(), kModalCancel);
  ASSERT_EQ(refusal.size(), 1);
  EXPECT_TRUE(refusal[0].startsWith("Cannot create a port interface mapping for the connector.")) << refusal[0].toStdString();

  boxes.texts.clear();
  MakeDefaultSet("/Body/Interfaces/SpeedMaps");
  QString proposed, shown;
  QStringList pairs;
  Play({[&](QDialog* d) {  // the connector
          Click(d, connector_ctl::kMappingCreate);
          shown = Shown<QLineEdit>(d, connector_ctl::kMappingEdit)->text();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the default set, on the proposed mapping
          proposed = Shown<QLineEdit>(d, ctl::kNameEdit)->text();
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // its elements
          MapRows(d, 0, 0);
          pairs = LeftRows(d);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenConnector(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(proposed, "WheelSpeedIfVehicleSpeedIf_Mapping");
  EXPECT_EQ(pairs, (QStringList{"Speed=Velocity", "Quality=-"}));
  EXPECT_TRUE(shown.startsWith("WheelSpeedIfVehicleSpeedIf_Mapping")) << shown.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(QString(FileBytes("cabin.arxml"))
                  .contains("/Body/Interfaces/SpeedMaps/WheelSpeedIfVehicleSpeedIf_Mapping</MAPPING-REF>"));
  const QString made = MappingText(FileBytes("mappings.arxml"), "WheelSpeedIfVehicleSpeedIf_Mapping");
  EXPECT_TRUE(made.contains("/Body/Interfaces/WheelSpeedIf/Speed</FIRST-DATA-PROTOTYPE-REF>")) << made.toStdString();
  EXPECT_TRUE(made.contains("/Body/Interfaces/VehicleSpeedIf/Velocity</SECOND-DATA-PROTOTYPE-REF>"));
}

// A record element of one interface mapped onto a data element of another, in a mapping made
// from an assembly connector: the set writes the pair of the roots with the record element's
// sub-element mapping, the connector its MAPPING-REF.
TEST_F(InterfaceMappingTest, ARecordElementMapsOntoAnElementOfAnotherInterface) {
  MakeDefaultSet("/Body/Interfaces/SpeedMaps");
  QStringList offeredFirst, pairs;
  Play({[&](QDialog* d) {  // the connector
          Click(d, connector_ctl::kMappingCreate);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the default set, on the proposed mapping
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // its elements
          offeredFirst = Elements(PageOf(d), true);
          MapRows(d, 2, 0);
          pairs = LeftRows(d);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenConnector("SamplerToDisplay"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(offeredFirst, (QStringList{"Sample", "Sample.Raw", "Sample.Filtered"}));
  EXPECT_EQ(pairs, (QStringList{"Sample=Velocity", "Sample.Raw=-", "Sample.Filtered=Velocity"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("mappings.arxml");
  const QString name = "WheelSampleIfVehicleSpeedIf_Mapping";
  const int at = int(file.indexOf("<SHORT-NAME>" + name + "</SHORT-NAME>"));
  ASSERT_GE(at, 0) << file.toStdString();
  const int from = int(file.indexOf("<DATA-MAPPINGS>", at));
  const QString endTag = "</DATA-MAPPINGS>";
  const QString dataMappings = file.mid(from, file.indexOf(endTag, at) + endTag.size() - from);
  const QString expected =
      "<DATA-MAPPINGS>\r\n"
      "                    <DATA-PROTOTYPE-MAPPING>\r\n"
      "                      <FIRST-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Body/Interfaces/WheelSampleIf/Sample</FIRST-DATA-PROTOTYPE-REF>\r\n"
      "                      <SECOND-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Body/Interfaces/VehicleSpeedIf/Velocity</SECOND-DATA-PROTOTYPE-REF>\r\n"
      "                      <SUB-ELEMENT-MAPPINGS>\r\n"
      "                        <SUB-ELEMENT-MAPPING>\r\n"
      "                          <FIRST-ELEMENTS>\r\n"
      "                            <IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF>\r\n"
      "                              <IMPLEMENTATION-DATA-TYPE-ELEMENT>\r\n"
      "                                <ROOT-VARIABLE-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Body/Interfaces/WheelSampleIf/Sample</ROOT-VARIABLE-DATA-PROTOTYPE-REF>\r\n"
      "                                <TARGET-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Body/Types/WheelSample/Filtered</TARGET-DATA-PROTOTYPE-REF>\r\n"
      "                              </IMPLEMENTATION-DATA-TYPE-ELEMENT>\r\n"
      "                            </IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF>\r\n"
      "                          </FIRST-ELEMENTS>\r\n"
      "                        </SUB-ELEMENT-MAPPING>\r\n"
      "                      </SUB-ELEMENT-MAPPINGS>\r\n"
      "                    </DATA-PROTOTYPE-MAPPING>\r\n"
      "                  </DATA-MAPPINGS>";
  EXPECT_EQ(dataMappings, expected);
  // The new mapping is one more of the set's PORT-INTERFACE-MAPPINGS, after the one there was.
  const QString mappings = file.mid(file.indexOf("<PORT-INTERFACE-MAPPINGS>"));
  EXPECT_LT(mappings.indexOf("<SHORT-NAME>WheelToVehicle</SHORT-NAME>"), mappings.indexOf("<SHORT-NAME>" + name));
  EXPECT_LT(mappings.indexOf("<SHORT-NAME>" + name), mappings.indexOf("</PORT-INTERFACE-MAPPINGS>"));
  EXPECT_TRUE(FileBytes("cabin.arxml").contains("<SHORT-NAME>SamplerToDisplay</SHORT-NAME>\r\n"
                                                "<MAPPING-REF DEST=\"VARIABLE-AND-PARAMETER-INTERFACE-MAPPING\">"
                                                "/Body/Interfaces/SpeedMaps/WheelSampleIfVehicleSpeedIf_Mapping</MAPPING-REF>\r\n"));
  // Read again, the sheet shows the same pairs.
  Reopen();
  pairs.clear();
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, name));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          pairs = LeftRows(d);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet(), kModalCancel);
  EXPECT_EQ(pairs, (QStringList{"Sample=Velocity", "Sample.Raw=-", "Sample.Filtered=Velocity"}));
}

}  // namespace
}  // namespace interface_mapping_test
