// The port interface mapping set sheet on the real object server, over a workspace as other
// tools write it: the set beside the interfaces in their package, in a file of its own with CRLF
// line ends and two-space indents, its mapping naming no interfaces (its data mapping tells them).
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "aggregate_fixture.h"
#include "core/object/dialog_config.h"
#include "dialogs/registry/element_sheets.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/check.h"
#include "dialogs/connectors/port_connector_sheet.h"
#include "dialogs/interfaces/interface_mapping.h"
#include "dialogs/interfaces/texttable_mapping.h"
#include "platform/gui/report_list.h"
#include "tests/schema_check.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace ctl = interface_mapping_ctl;

namespace {

class InterfaceMappingTest : public AggregateTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("interface_mappings"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("interfaces.arxml"), QStringLiteral("mappings.arxml"), QStringLiteral("cabin.arxml"),
            QStringLiteral("kinds.arxml")};
  }
  void SetUp() override {
    AggregateTest::SetUp();
    InitPropertySheets();
  }

  template <class W = QWidget>
  static W* Shown(QWidget* d, int id) {
    for (W* w : d->findChildren<W*>(QString::number(id)))
      if (w->isVisible()) return w;
    return nullptr;
  }
  static void ClickShown(QWidget* d, int id) {
    auto* b = Shown<QAbstractButton>(d, id);
    ASSERT_TRUE(b) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
  }
  static void TypeShown(QWidget* d, int id, const QString& text) {
    auto* e = Shown<QLineEdit>(d, id);
    ASSERT_TRUE(e) << id;
    e->selectAll();
    e->insert(text);
  }
  static void ShowPage(QDialog* d, int index) {
    TabsOf(d)->setCurrentIndex(index);
    QApplication::processEvents();
  }
  static VPrototypeListPage* ShownList(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* page = dynamic_cast<VPrototypeListPage*>(w); page && page->isVisible()) return page;
    return nullptr;
  }
  static bool SelectChild(QDialog* d, const QString& name) {
    VPrototypeListPage* page = ShownList(d);
    if (!page) return false;
    const int row = page->RowOf(name);
    if (row < 0 || !page->CanChangeSelection(page->List()->GetFirstSelectedRow(), row)) return false;
    agg::SelectOnly(page->List(), row);
    page->SelectionChanged();
    return true;
  }
  static void ClickNew(QDialog* d) {
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>(QString::number(VPrototypeListPage::kNew)))
      if (b->isVisible() && b->text() == "New") return b->click();
    FAIL() << "no New";
  }
  // The page of the first (second) view of the element pairs.
  static VVariableParameterMappinPropPage* PageOf(QDialog* d, bool firstView = true) {
    auto* sheet = dynamic_cast<VVariableParameterMappingPropSheet*>(d);
    return sheet ? sheet->Page(firstView) : nullptr;
  }
  // Works the first view of the element pairs: picks the elements of the two trees (by their
  // place in their interfaces) and presses Map.
  static void MapRows(QDialog* d, int firstRow, int secondRow) {
    VVariableParameterMappinPropPage* page = PageOf(d);
    ASSERT_TRUE(page);
    page->Select(true, firstRow);
    page->Select(false, secondRow);
    page->findChild<QAbstractButton*>(QString::number(ctl::kMap))->click();
  }
  // The elements of a tree of the page, as "Element.record.element".
  static QStringList Elements(VVariableParameterMappinPropPage* page, bool leftTree) {
    QStringList out;
    for (const VPairedItem& item : leftTree ? page->LeftItems() : page->RightItems())
      out << VPortInterfaceMappingDlgData::ItemText(item);
    return out;
  }
  // Each element of the left tree with what it is mapped to ("Element=Partner").
  static QStringList LeftRows(QDialog* d, bool firstView = true) {
    QStringList rows;
    VVariableParameterMappinPropPage* page = PageOf(d, firstView);
    if (!page) return rows;
    page->RefreshTrees();
    const QStringList elements = Elements(page, true);
    for (int i = 0; i < elements.size(); ++i)
      if (QTreeWidgetItem* entry = page->EntryOf(true, i)) rows << elements[i] + "=" + entry->text(1);
    return rows;
  }
  // MR_SCREENSHOT_DIR keeps a picture of the dialog, to look at.
  static void Snapshot(QWidget* d, const QString& name) {
    if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
      QApplication::processEvents();
      d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }
  }
  QByteArray FileBytes(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int OpenSet(const char* name = "SpeedMaps") {
    return RunPropertySheet(Find(QStringLiteral("/Body/Interfaces/") + name).Get(), -1, nullptr);
  }
  int OpenConnector(const char* name = "SensorToDisplay") {
    return RunPropertySheet(Find(QStringLiteral("/Body/Swcs/Cabin/") + name).Get(), -1, nullptr);
  }
  void MakeDefaultSet(const QString& path) {
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultMappingSets, kOptDefaultPortInterfaceMappingSet, path, &refused), S_OK);
  }
};

// The saved mapping as the file has it: the tags from its name to the end of its data mappings.
QString MappingText(const QString& file, const QString& name) {
  const int start = int(file.indexOf("<SHORT-NAME>" + name + "</SHORT-NAME>"));
  if (start < 0) return {};
  const int end = int(file.indexOf("</DATA-MAPPINGS>", start));
  return end < 0 ? file.mid(start) : file.mid(start, end - start);
}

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

namespace {

// The text-table mapping of a pair, from the element mapping dialog's first list: its
// properties show the file's mask in both forms and its value pairs; a pair removed, a pair
// added, the mask given as bit positions and the direction made both ways reach the file, in
// its own form, when the set stores; the new pair's 0 is written.
TEST_F(InterfaceMappingTest, ATextTableMappingOfAPairIsEditedAndStored) {
  namespace tt = texttable_ctl;
  QString binary, bits, direction;
  QStringList values, directions;
  bool newEnabled = true, propertiesEnabled = false;
  Play({[&](QDialog* d) {  // the set
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "WheelToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the element pairs
          auto* dialog = PageOf(d);
          ASSERT_TRUE(dialog);
          dialog->Select(true, 0);
          newEnabled = dialog->IsTexttableCommandEnabled(ctl::kNewTexttable);
          propertiesEnabled = dialog->IsTexttableCommandEnabled(ctl::kTexttableProperties);
          dialog->OnTexttableMappingProperties();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the text-table mapping
          binary = d->findChild<QLineEdit*>(QString::number(tt::kFirstBinary))->text();
          bits = d->findChild<QLineEdit*>(QString::number(tt::kFirstBits))->text();
          auto* combo = d->findChild<QComboBox*>(QString::number(tt::kDirection));
          for (int i = 0; i < combo->count(); ++i) directions << combo->itemText(i);
          direction = combo->currentText();
          auto* list = d->findChild<QTableWidget*>(QString::number(tt::kValueList));
          for (int r = 0; r < list->rowCount(); ++r) values << list->item(r, 0)->text() + "=" + list->item(r, 1)->text();
          Snapshot(d, "texttable_mapping");
          list->selectRow(0);
          Click(d, tt::kRemove);
          Click(d, tt::kAdd);
          // Bit positions reach the binary form when the user leaves them.
          auto* positions = d->findChild<QLineEdit*>(QString::number(tt::kFirstBits));
          positions->setText("0-2; 5");
          QFocusEvent out(QEvent::FocusOut);
          QApplication::sendEvent(positions, &out);
          combo->setCurrentIndex(1);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new value pair
          TypeShown(d, tt::kFirstValue, "0");
          TypeShown(d, tt::kSecondValue, "12-3");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSet(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_FALSE(newEnabled);
  EXPECT_TRUE(propertiesEnabled);
  EXPECT_EQ(binary, "1110");
  EXPECT_EQ(bits, "1-3");
  EXPECT_EQ(directions, (QStringList{"1st to 2nd", "bidirectional"}));
  EXPECT_EQ(direction, "1st to 2nd");
  EXPECT_EQ(values, (QStringList{"0=255", "1=2"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("mappings.arxml");
  const int from = int(file.indexOf("<TEXT-TABLE-MAPPINGS>"));
  const QString endTag = "</TEXT-TABLE-MAPPINGS>";
  ASSERT_GE(from, 0) << file.toStdString();
  EXPECT_EQ(file.mid(from, file.indexOf(endTag) + endTag.size() - from),
            "<TEXT-TABLE-MAPPINGS>\r\n"
            "                        <TEXT-TABLE-MAPPING>\r\n"
            "                          <BITFIELD-TEXT-TABLE-MASK-FIRST>39</BITFIELD-TEXT-TABLE-MASK-FIRST>\r\n"
            "                          <IDENTICAL-MAPPING>false</IDENTICAL-MAPPING>\r\n"
            "                          <MAPPING-DIRECTION>BIDIRECTIONAL</MAPPING-DIRECTION>\r\n"
            "                          <VALUE-PAIRS>\r\n"
            "                            <TEXT-TABLE-VALUE-PAIR>\r\n"
            "                              <FIRST-VALUE>1</FIRST-VALUE>\r\n"
            "                              <SECOND-VALUE>2</SECOND-VALUE>\r\n"
            "                            </TEXT-TABLE-VALUE-PAIR>\r\n"
            "                            <TEXT-TABLE-VALUE-PAIR>\r\n"
            "                              <FIRST-VALUE>0</FIRST-VALUE>\r\n"
            "                              <SECOND-VALUE>12</SECOND-VALUE>\r\n"
            "                            </TEXT-TABLE-VALUE-PAIR>\r\n"
            "                          </VALUE-PAIRS>\r\n"
            "                        </TEXT-TABLE-MAPPING>\r\n"
            "                      </TEXT-TABLE-MAPPINGS>");
}

}  // namespace

namespace {

// With the axle module's file, whose wheel pair holds a front wheel record of its own.
class NestedRecordMappingTest : public InterfaceMappingTest {
 protected:
  QStringList FixtureFiles() const override {
    return InterfaceMappingTest::FixtureFiles() << QStringLiteral("nested.arxml");
  }
};

// An element of a record inside a record maps onto an element of another interface: the lists
// offer every level, the sub-element mapping names the record between root and element as its
// context, and read again the sheet shows the same pairs.
TEST_F(NestedRecordMappingTest, AnElementOfANestedRecordMapsWithItsContext) {
  QStringList offered, pairs;
  const auto open = [&](bool map) {
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
            ClickShown(d, ctl::kEditElements);
            Click(d, map ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {
            offered = Elements(PageOf(d), true);
            if (map) MapRows(d, 3, 0);
            pairs = LeftRows(d);
            Click(d, kIdOk);
          }});
    return RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr);
  };
  EXPECT_EQ(open(true), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(offered, (QStringList{"Pair", "Pair.Front", "Pair.Front.Raw", "Pair.Front.Filtered", "Pair.Count"}));
  const QStringList expected{"Pair=Velocity", "Pair.Front=-", "Pair.Front.Raw=-", "Pair.Front.Filtered=Velocity", "Pair.Count=-"};
  EXPECT_EQ(pairs, expected);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = FileBytes("nested.arxml");
  const int from = int(file.indexOf("<SUB-ELEMENT-MAPPINGS>"));
  const QString endTag = "</SUB-ELEMENT-MAPPINGS>";
  ASSERT_GE(from, 0) << file.toStdString();
  EXPECT_EQ(file.mid(from, file.indexOf(endTag) + endTag.size() - from),
            "<SUB-ELEMENT-MAPPINGS>\n"
            "\t\t\t\t\t\t\t\t\t\t<SUB-ELEMENT-MAPPING>\n"
            "\t\t\t\t\t\t\t\t\t\t\t<FIRST-ELEMENTS>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-ELEMENT>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t<ROOT-VARIABLE-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Axle/WheelPairIf/Pair</ROOT-VARIABLE-DATA-PROTOTYPE-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t<CONTEXT-DATA-PROTOTYPE-REFS>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t<CONTEXT-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Axle/WheelPair/Front</CONTEXT-DATA-PROTOTYPE-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t</CONTEXT-DATA-PROTOTYPE-REFS>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Axle/WheelPair/Front/Filtered</TARGET-DATA-PROTOTYPE-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t</IMPLEMENTATION-DATA-TYPE-ELEMENT>\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t</IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF>\n"
            "\t\t\t\t\t\t\t\t\t\t\t</FIRST-ELEMENTS>\n"
            "\t\t\t\t\t\t\t\t\t\t</SUB-ELEMENT-MAPPING>\n"
            "\t\t\t\t\t\t\t\t\t</SUB-ELEMENT-MAPPINGS>");
  Reopen();
  EXPECT_EQ(open(false), kModalCancel);
  EXPECT_EQ(pairs, expected);
}

}  // namespace

namespace {

// A pair of whole data elements takes a data transformation from the workspace's; "<None>"
// takes it away again, and the file is as it was.
TEST_F(NestedRecordMappingTest, APairTakesADataTransformation) {
  const QByteArray before = FileBytes("nested.arxml");
  bool enabled = false, recordEnabled = true;
  const auto choose = [&](const QString& pick) {
    picks = {pick};
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
            ClickShown(d, ctl::kEditElements);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {
            auto* dialog = PageOf(d);
            ASSERT_TRUE(dialog);
            dialog->Select(true, 1);
            recordEnabled = dialog->IsTexttableCommandEnabled(ctl::kSelectTransformation);
            dialog->Select(true, 0);
            enabled = dialog->IsTexttableCommandEnabled(ctl::kSelectTransformation);
            dialog->OnSelectDataTransformation();
            Click(d, kIdOk);
          }});
    return RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr);
  };
  EXPECT_EQ(choose("Packed"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(recordEnabled) << "a record element's pair has no transformation";
  EXPECT_EQ(offered, (QStringList{"<None>", "Packed"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileBytes("nested.arxml")
                  .contains("<FIRST-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Axle/WheelPairIf/Pair</FIRST-DATA-PROTOTYPE-REF>\n"
                            "\t\t\t\t\t\t\t\t\t<FIRST-TO-SECOND-DATA-TRANSFORMATION-REF DEST=\"DATA-TRANSFORMATION\">"
                            "/Axle/AxleTransformations/Packed</FIRST-TO-SECOND-DATA-TRANSFORMATION-REF>\n"))
      << FileBytes("nested.arxml").toStdString();
  EXPECT_EQ(choose("<None>"), kModalOk);
  EXPECT_EQ(preselected, QStringList{"Packed"});
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), before);
}

// A pair whose transformation names one no file holds shows none; "<None>" chosen for it writes
// the reference away, and the file is as it was without it. Cancel leaves it.
TEST_F(NestedRecordMappingTest, NoneChosenForATransformationNoFileHoldsWritesItAway) {
  const QByteArray original = FileBytes("nested.arxml");
  const QByteArray pairRef =
      "<FIRST-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Axle/WheelPairIf/Pair</FIRST-DATA-PROTOTYPE-REF>\n";
  const QByteArray gone = "\t\t\t\t\t\t\t\t\t<FIRST-TO-SECOND-DATA-TRANSFORMATION-REF DEST=\"DATA-TRANSFORMATION\">"
                          "/Axle/AxleTransformations/Gone</FIRST-TO-SECOND-DATA-TRANSFORMATION-REF>\n";
  ASSERT_EQ(original.count(pairRef), 1);
  QByteArray withGone = original;
  withGone.replace(pairRef, pairRef + gone);
  {
    QFile f(dir.filePath("nested.arxml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(withGone);
  }
  Reopen();
  const auto chooseNone = [&](bool ok) {
    picks = {"<None>"};
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
            ClickShown(d, ctl::kEditElements);
            Click(d, ok ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {
            auto* dialog = PageOf(d);
            ASSERT_TRUE(dialog);
            dialog->Select(true, 0);
            dialog->OnSelectDataTransformation();
            Click(d, kIdOk);
          }});
    return RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr);
  };
  EXPECT_EQ(chooseNone(false), kModalCancel);
  EXPECT_TRUE(preselected.isEmpty()) << preselected.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), withGone);
  EXPECT_EQ(chooseNone(true), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), original);
}

}  // namespace

namespace {

// The tree of a page's list, one line per entry, indented by its depth, with the columns given.
QStringList TreeLines(QTreeWidget* tree, int columns = 1) {
  QStringList lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    QStringList cells;
    for (int c = 0; c < columns; ++c) cells << item->text(c);
    lines << QString(depth, u' ') + cells.join(u'|');
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return lines;
}

QStringList Headings(QTreeWidget* tree) {
  QStringList out;
  for (int c = 0; c < tree->columnCount(); ++c) out << tree->headerItem()->text(c);
  return out;
}

// The element pairs are two trees of the two interfaces, record elements below their records,
// in two views: the first interface on the left of the first view's page, the second on the left
// of the second's. A pair made in one view shows in the other, with the pair's text-table mapping
// and transformation in the left tree's columns; the interface's own entry pairs with nothing.
TEST_F(NestedRecordMappingTest, ThePairsAreMadeBetweenTheTreesOfTheTwoInterfacesInEitherView) {
  const QByteArray before = FileBytes("nested.arxml");
  QStringList tabs, firstLeft, firstRight, firstHeadings, secondHeadings, secondLeft, afterMap, afterUnmap, subOnly,
      afterLastSub, wholeKept;
  bool mapOnInterface = true, mapOnElements = false;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          auto* sheet = dynamic_cast<VVariableParameterMappingPropSheet*>(d);
          ASSERT_TRUE(sheet);
          for (int i = 0; i < sheet->Tabs()->count(); ++i) tabs << sheet->Tabs()->tabText(i);
          VVariableParameterMappinPropPage* first = sheet->Page(true);
          VVariableParameterMappinPropPage* second = sheet->Page(false);
          firstHeadings = Headings(first->LeftTree()) + Headings(first->RightTree());
          firstLeft = TreeLines(first->LeftTree(), 2);
          firstRight = TreeLines(first->RightTree());
          first->Select(true, -1);
          first->Select(false, 0);
          mapOnInterface = first->findChild<QAbstractButton*>(QString::number(ctl::kMap))->isEnabled();
          // The nested record's element onto the other interface's element.
          first->Select(true, 3);
          mapOnElements = first->findChild<QAbstractButton*>(QString::number(ctl::kMap))->isEnabled();
          first->findChild<QAbstractButton*>(QString::number(ctl::kMap))->click();
          afterMap = TreeLines(first->LeftTree(), 2);
          // Unmapped again, the pair of the wholes the file had stays; mapped anew for the rest.
          first->OnUnmap();
          wholeKept = TreeLines(first->LeftTree(), 2);
          first->Select(false, 0);
          first->OnMap();
          Snapshot(d, "interface_mapping_first_view");
          sheet->Tabs()->setCurrentIndex(1);
          QApplication::processEvents();
          secondHeadings = Headings(second->LeftTree()) + Headings(second->RightTree());
          secondLeft = TreeLines(second->LeftTree(), 2);
          Snapshot(d, "interface_mapping_second_view");
          // Unmapped from the second interface's side, the first view shows no pair.
          second->Select(true, 0);
          second->findChild<QAbstractButton*>(QString::number(ctl::kUnmap))->click();
          sheet->Tabs()->setCurrentIndex(0);
          QApplication::processEvents();
          afterUnmap = TreeLines(first->LeftTree(), 2);
          // Mapped alone, the record's element makes the pair of the two wholes for itself, which
          // goes with it again; the pair the file had as a whole stayed when its element went.
          first->Select(true, 3);
          first->Select(false, 0);
          first->OnMap();
          subOnly = TreeLines(first->LeftTree(), 2);
          first->Select(true, 3);
          first->OnUnmap();
          afterLastSub = TreeLines(first->LeftTree(), 2);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr), kModalCancel);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(tabs, (QStringList{"1st Interface View", "2nd Interface View"}));
  EXPECT_EQ(firstHeadings, (QStringList{"1st Port Interface Element Tree", "Mapped Element", "Masks(1st/2nd)",
                                        "Mapping Direction", "Identical Mapping", "Data Transformation",
                                        "2nd Port Interface Element Tree"}));
  EXPECT_EQ(secondHeadings, (QStringList{"2nd Port Interface Element Tree", "Mapped Element", "Masks(1st/2nd)",
                                         "Mapping Direction", "Identical Mapping", "Data Transformation",
                                         "1st Port Interface Element Tree"}));
  // The file pairs the two elements as wholes.
  EXPECT_EQ(firstLeft, (QStringList{"WheelPairIf|", " Pair|Velocity", "  Front|-", "   Raw|-", "   Filtered|-", "  Count|-"}));
  EXPECT_EQ(firstRight, (QStringList{"VehicleSpeedIf", " Velocity", " Valid"}));
  EXPECT_FALSE(mapOnInterface);
  EXPECT_TRUE(mapOnElements);
  EXPECT_EQ(afterMap, (QStringList{"WheelPairIf|", " Pair|Velocity", "  Front|-", "   Raw|-",
                                   "   Filtered|Velocity", "  Count|-"}));
  EXPECT_EQ(wholeKept, firstLeft);
  EXPECT_EQ(secondLeft, (QStringList{"VehicleSpeedIf|", " Velocity|Pair.Front.Filtered", " Valid|-"}));
  // Unmapping the element takes its pair with the pairs of its record's elements.
  const QStringList none{"WheelPairIf|", " Pair|-", "  Front|-", "   Raw|-", "   Filtered|-", "  Count|-"};
  EXPECT_EQ(afterUnmap, none);
  EXPECT_EQ(subOnly, afterMap);
  EXPECT_EQ(afterLastSub, none);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("nested.arxml"), before);
}

// The left tree's columns of a pair: the masks, direction and identity of the view's text-table
// mapping (one leading from the other side shows in the other view only) and the transformation.
TEST_F(NestedRecordMappingTest, TheLeftTreeShowsThePairsTextTableMappingAndTransformation) {
  namespace tt = texttable_ctl;
  picks = {"Packed"};
  QStringList firstView, secondView;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "PairToVehicle"));
          ClickShown(d, ctl::kEditElements);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          auto* sheet = dynamic_cast<VVariableParameterMappingPropSheet*>(d);
          ASSERT_TRUE(sheet);
          VVariableParameterMappinPropPage* first = sheet->Page(true);
          // The file pairs Pair with Velocity already.
          first->Select(true, 0);
          first->OnSelectDataTransformation();
          first->OnNewTexttableMapping();
          firstView = TreeLines(first->LeftTree(), 6).mid(1, 1);
          sheet->Tabs()->setCurrentIndex(1);
          QApplication::processEvents();
          secondView = TreeLines(sheet->Page(false)->LeftTree(), 6).mid(1, 1);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new text-table mapping: masks 5 and 3, both ways
          d->findChild<QLineEdit*>(QString::number(tt::kFirstBinary))->setText("101");
          d->findChild<QLineEdit*>(QString::number(tt::kSecondBinary))->setText("11");
          d->findChild<QComboBox*>(QString::number(tt::kDirection))->setCurrentIndex(1);
          Click(d, kIdOk);
        }});
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Axle/AxleMaps")).Get(), -1, nullptr), kModalCancel);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(firstView, (QStringList{" Pair|Velocity|0b101/0b11|bidirectional|no|/Axle/AxleTransformations/Packed"}));
  EXPECT_EQ(secondView, (QStringList{" Velocity|Pair|0b101/0b11|bidirectional|no|/Axle/AxleTransformations/Packed"}));
}

}  // namespace
