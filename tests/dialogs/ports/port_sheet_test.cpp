// The port prototype dialog data and sheet on the real object server: the com specs a new port
// gets for each direction and interface kind, each com spec value saved and read back, what
// OK, Cancel and bad input do; and adapting the ports at the ends of connectors.
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/adapt_port_dlg_data.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/ports/port_row_commands.h"
#include "tests/dialogs/broadcast_log.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/select_dialog.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "platform/gui/popup_menu.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "tests/util/output_sink.h"
#include "tests/util/screenshot.h"
#include "util/time_units.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

// The com spec pages of the form that show a holder under the widget (only visible ones when
// asked), in the widget's order; null at either end when there is none.
struct ComSpecPagesOf {
  std::vector<VComSpecNestedPropPage*> pages;
  VComSpecNestedPropPage* First() const { return pages.empty() ? nullptr : pages.front(); }
  VComSpecNestedPropPage* Last() const { return pages.empty() ? nullptr : pages.back(); }
};
ComSpecPagesOf ComSpecPages(QWidget* root, int templateId, bool visible = false) {
  ComSpecPagesOf found;
  for (auto* p : root->findChildren<VComSpecNestedPropPage*>())
    if (p->TemplateId() == templateId && p->GetDlgData() && (!visible || p->isVisibleTo(root))) found.pages.push_back(p);
  return found;
}

class PortTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("meter.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }

  QString Saved(const QString& file = QStringLiteral("lamp.arxml")) { return DialogTest::Saved(file); }

  // The saved XML of a port, and its com specs as "P:TAG/element,...;R:..." (P provided, R
  // required, in file order).
  static QString PortXml(const QString& xml, const QString& name) {
    const QRegularExpression port(QStringLiteral("<(P|R|PR)-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>%1</SHORT-NAME>.*?</\\1-PORT-PROTOTYPE>")
                                      .arg(name),
                                  QRegularExpression::DotMatchesEverythingOption);
    return port.match(xml).captured(0);
  }
  // The file without the port's XML.
  static QString WithoutPort(const QString& file, const QString& name) { return QString(file).remove(PortXml(file, name)); }
  // When the dialog is a selection dialog: the row of the name chosen, OK (true).
  static bool ChooseInSelection(QDialog* d, const QString& name) {
    auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
    if (!select) return false;
    for (int row = 0; row < select->Model().rowCount(); ++row)
      if (select->Model().Rows()[std::size_t(row)].name == name)
        select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Click(d, kIdOk);
    return true;
  }
  static QString ComSpecs(const QString& portXml) {
    QStringList sides;
    for (const char* side : {"PROVIDED", "REQUIRED"}) {
      const QRegularExpression container(QStringLiteral("<%1-COM-SPECS>(.*?)</%1-COM-SPECS>").arg(QLatin1String(side)),
                                         QRegularExpression::DotMatchesEverythingOption);
      const QString inner = container.match(portXml).captured(1);
      if (inner.isEmpty()) continue;
      QStringList specs;
      const QRegularExpression spec(QStringLiteral("<([A-Z-]+-COM-SPEC)>(.*?)</\\1>"),
                                    QRegularExpression::DotMatchesEverythingOption);
      for (auto it = spec.globalMatch(inner); it.hasNext();) {
        const auto m = it.next();
        // The element the com spec is for, not its init value's constant.
        const QString ref = QRegularExpression(QStringLiteral("<(?!CONSTANT-REF)[A-Z-]+-REF DEST=\"[A-Z-]+\">([^<]+)<"))
                                .match(m.captured(2))
                                .captured(1);
        specs << m.captured(1) + QLatin1Char('/') + ref.section(u'/', -1);
      }
      sides << QLatin1String(side).left(1) + QLatin1Char(':') + specs.join(u',');
    }
    return sides.join(u';');
  }

  // End to end with a delta counter of 3, a window of 5 and checking disabled; read back as
  // "kind delta window disabled".
  static void SetEndToEnd(VComSpecTransformation* t) {
    t->SetKind(1);
    t->maxDeltaCounter.Set(3);
    t->windowSize.Set(5);
    t->endToEndCheckDisabled.Set(true);
  }
  static QString EndToEndText(VComSpecTransformation* t) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(t->Kind())
        .arg(t->maxDeltaCounter.Get())
        .arg(t->windowSize.Get())
        .arg(t->endToEndCheckDisabled.Get());
  }
  VSmartPtr<VPortPrototypeDlgData> Port(const QString& path) {
    VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(Item(path)));
    EXPECT_TRUE(data->Load()) << path.toStdString();
    return data;
  }
  VSmartPtr<VDataItemDlgData> Ref(const QString& path) {
    VSmartPtr<VDataItemDlgData> r(new VDataItemDlgData(Item(path)));
    EXPECT_TRUE(r->Load()) << path.toStdString();
    return r;
  }
  template <class Holder>
  static Holder* Named(const VHolderList<Holder>& list, const QString& name) {
    for (const auto& h : list)
      if (h->GetName() == name) return h.Get();
    return nullptr;
  }
  int RunSheet(const QString& path, const std::function<void(QDialog*)>& script) {
    Script(script);
    return RunPropertySheet(Find(path).Get(), -1, nullptr);
  }
  static VPortComSpecListPropPage* ListPage(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* page = dynamic_cast<VPortComSpecListPropPage*>(w)) return page;
    return nullptr;
  }
  // Selects the element's row on the com spec list (its rows are sorted by name).
  static void SelectElement(QDialog* d, const QString& name) {
    VPortComSpecListPropPage* page = ListPage(d);
    ASSERT_TRUE(page);
    for (int row = 0; row < page->List()->GetItemCount(); ++row)
      if (page->List()->GetItemText(row, 0) == name) {
        page->SelectRow(row);
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no row " << name.toStdString();
  }
  // Shows the page with the caption and answers it.
  static QWidget* ShowTab(QDialog* d, const QString& caption) {
    QTabWidget* tabs = TabsOf(d);
    for (int i = 0; tabs && i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return tabs->widget(i);
      }
    return nullptr;
  }
};

TEST(SplitSecondsToTimeUnit, TakesTheLargestUnitWithoutRemainder) {
  struct Case {
    double seconds;
    int count, unit;
  } cases[] = {{0.25, 250, 1}, {2, 2, 2}, {0, 0, 2}, {0.0015, 1500, 0}, {0.002, 2, 1}, {1.5, 1500, 1}, {60, 60, 2}};
  for (const Case& c : cases) {
    int count = -1, unit = -1;
    SplitSecondsToTimeUnit(c.seconds, &count, &unit);
    EXPECT_EQ(count, c.count) << c.seconds;
    EXPECT_EQ(unit, c.unit) << c.seconds;
    EXPECT_DOUBLE_EQ(TimeUnitToSeconds(count, unit), c.seconds);
  }
  // Times from a file that no count of a unit holds: the nearest the count can say.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double seconds;
    int count, unit;
  } odd[] = {{std::nan(""), 0, 2},
             {inf, std::numeric_limits<int>::max(), 2},
             {-inf, std::numeric_limits<int>::min(), 2},
             {1e300, std::numeric_limits<int>::max(), 2},
             {2200.0016, 2200002, 1},  // microseconds would not fit: milliseconds, rounded
             {5e6 + 0.25, 5000000, 2}};
  for (const auto& c : odd) {
    int count = -1, unit = -1;
    SplitSecondsToTimeUnit(c.seconds, &count, &unit);
    EXPECT_EQ(count, c.count) << c.seconds;
    EXPECT_EQ(unit, c.unit) << c.seconds;
  }
}

TEST_F(PortTest, ANewPortGetsTheComSpecsOfItsDirectionAndInterface) {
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
  int n = 0;
  for (const Case& c : cases) {
    const QString name = QStringLiteral("New%1").arg(++n);
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.iface).arg(c.direction).toStdString());
    const bool calibration = QLatin1String(c.iface) == QLatin1String("Tuning");
    VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), calibration ? 2 : 0);
    ASSERT_TRUE(port->Load());
    port->SetName(name);
    // As on the page: the interface first, then the direction.
    port->SetPortInterface(Ref(QStringLiteral("/Interfaces/") + QLatin1String(c.iface)));
    port->SetDirection(c.direction);
    boxes.texts.clear();
    const int invalid = port->Validate();
    if (!c.comSpecs) {
      EXPECT_EQ(invalid, port_ctl::kProvideRequireRadio);
      EXPECT_EQ(boxes.texts.size(), 1);
      continue;
    }
    ASSERT_EQ(invalid, -1) << boxes.texts.join("|").toStdString();
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
    const QString xml = PortXml(Saved(), name);
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(ComSpecs(xml), QLatin1String(c.comSpecs));
    // Com specs have no names of their own.
    EXPECT_EQ(xml.count(QStringLiteral("<SHORT-NAME>")), 1) << xml.toStdString();
  }
  // A refused port is not created.
  EXPECT_FALSE(Find("/Swcs/Body/Bulb/New6"));
}

TEST_F(PortTest, ANewProvideRequirePortIsWrittenInTheFormOfTheFile) {
  VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), 0);
  ASSERT_TRUE(port->Load());
  port->SetName(QStringLiteral("Both"));
  port->SetPortInterface(Ref("/Interfaces/Dimmer"));
  port->SetDirection(2);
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
  EXPECT_EQ(ComSpecs(xml),
            "P:NONQUEUED-SENDER-COM-SPEC/Step,NONQUEUED-SENDER-COM-SPEC/Level;"
            "R:NONQUEUED-RECEIVER-COM-SPEC/Step,NONQUEUED-RECEIVER-COM-SPEC/Level");
  // The receiver side takes the init value too.
  EXPECT_EQ(xml.count(QStringLiteral("/Shared/Zero</CONSTANT-REF>")), 2);
}

TEST_F(PortTest, EachComSpecValueIsSavedAndReadBack) {
  const FaultsOnDisk faults = Faults(QStringLiteral("Lamp"));
  using SR = VSenderReceiverCommSpecDlgData;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.port, c.element, c.expected).toStdString());
    const QString path = QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port);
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
    Saved();
    VSmartPtr<VPortPrototypeDlgData> again = Port(path);
    EXPECT_EQ(c.read(spec(again.Get())), QLatin1String(c.expected));
  }
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// The receiver's and the server's pages show the transformation group over one class.
TEST_F(PortTest, EndToEndTransformationPropertiesAreWrittenAsOtherToolsWriteThem) {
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
    EXPECT_EQ(t->Kind(), -1);
    t->SetKind(1);
    t->maxDeltaCounter.Set(2);
    ASSERT_EQ(port->Validate(), -1);
    ASSERT_TRUE(StoreInChangeSet(port.Get()));
    const QString xml = PortXml(Saved(), QLatin1String(c.port));
    const QRegularExpression props(
        QStringLiteral("<TRANSFORMATION-COM-SPEC-PROPSS>\\s*<END-TO-END-TRANSFORMATION-COM-SPEC-PROPS>.*"
                       "<MAX-DELTA-COUNTER>2</MAX-DELTA-COUNTER>.*</END-TO-END-TRANSFORMATION-COM-SPEC-PROPS>\\s*"
                       "</TRANSFORMATION-COM-SPEC-PROPSS>"),
        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(props.match(xml).hasMatch()) << xml.toStdString();
    // The page shows the kind and lets the values be edited while the check is on; "Disabled:"
    // turns them off at once.
    QString shownType;
    bool valuesEditable = false, editableWhenDisabled = true;
    EXPECT_EQ(RunSheet(path,
                       [&](QDialog* d) {
                         QWidget* page = ShowTab(d, QStringLiteral("Communication Spec"));
                         ASSERT_TRUE(page);
                         // The element of the case (a server's list starts with none selected).
                         SelectElement(d, QLatin1String(c.element));
                         for (QWidget* w : page->findChildren<QWidget*>(QString::number(comspec_ctl::kTransformationCombo)))
                           if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isVisibleTo(page))
                             shownType = combo->currentText();
                         QLineEdit* window = nullptr;
                         for (QLineEdit* e : page->findChildren<QLineEdit*>(QString::number(comspec_ctl::kWindowSizeEdit)))
                           if (e->isVisibleTo(page)) window = e;
                         ASSERT_TRUE(window);
                         valuesEditable = !window->isReadOnly();
                         KeepScreenshot(d, QLatin1String(c.screenshot));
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
    VSmartPtr<VPortPrototypeDlgData> again = Port(path);
    ResetEvents();
    ASSERT_TRUE(StoreInChangeSet(again.Get()));
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_EQ(Saved(), before);
    // The values the file leaves out show empty and stay out; one typed in, 0 too, is written.
    QString shownDelta = QStringLiteral("?"), shownWindow = QStringLiteral("?");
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
                         window->setFocus();
                         QTest::keyClicks(window, QStringLiteral("0"));
                         Click(d, kIdOk);
                       }),
              kModalOk);
    EXPECT_EQ(shownDelta, QStringLiteral("2"));
    EXPECT_EQ(shownWindow, QString());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString written = PortXml(Saved(), QLatin1String(c.port));
    EXPECT_TRUE(written.contains(QStringLiteral("<WINDOW-SIZE>0</WINDOW-SIZE>"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("<SYNC-COUNTER-INIT>"))) << written.toStdString();
  }
}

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
    EXPECT_EQ(Named(Port(path)->DataElements(), "Level")->SenderReceiver()->filter.Get(), filter.value);
  }
}

TEST_F(PortTest, OkWithoutAChangeWritesNothingOnEveryPort) {
  const QString before = Saved();
  for (const char* name : {"LevelIn", "LevelOut", "Dim", "Mode", "ModeIn", "HoursOut", "HoursIn", "SwitchSrv",
                           "SwitchCli", "Tune", "Beat"}) {
    SCOPED_TRACE(name);
    ResetEvents();
    EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(name),
                       [&](QDialog* d) {
                         // Every page once, as a user looks at them.
                         QTabWidget* tabs = TabsOf(d);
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
  EXPECT_EQ(Saved(), before);
}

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
    const bool nv = QByteArray(name).startsWith("Hours");
    EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(name),
                       [&](QDialog* d) {
                         ShowTab(d, QStringLiteral("Communication Spec"));
                         SelectElement(d, QLatin1String(element));
                         const int id = nv ? comspec_ctl::kInitValueSelect : comspec_ctl::kInitValueKindCombo;
                         for (QWidget* w : d->findChildren<QWidget*>(QString::number(id)))
                           if (w->isVisibleTo(d)) enabled = w->isEnabled();
                         Click(d, kIdCancel);
                       }),
              kModalCancel);
    EXPECT_TRUE(enabled);
  }
}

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

TEST_F(PortTest, BadInputIsRefusedAndNothingIsStored) {
  const QString before = Saved();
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
    VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelIn");
    c.edit(port.Get());
    EXPECT_EQ(port->Validate(), c.control);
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
  const auto shown = [](QDialog* d, int id) -> QAbstractButton* {
    for (auto* b : d->findChildren<QAbstractButton*>(QString::number(id)))
      if (b->isVisible()) return b;
    return nullptr;
  };
  QStringList seen;  // per row: end to end open, then Enable Update after each click
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       for (const char* element : {"Blinks", "Level"}) {
                         SelectElement(d, QLatin1String(element));
                         QAbstractButton* endToEnd = shown(d, comspec_ctl::kUsesEndToEndCheck);
                         QAbstractButton* update = shown(d, comspec_ctl::kEnableUpdateCheck);
                         ASSERT_TRUE(endToEnd && update);
                         QString line = endToEnd->isEnabled() ? QStringLiteral("open") : QStringLiteral("closed");
                         if (endToEnd->isEnabled())
                           for (int click = 0; click < 3; ++click) {
                             endToEnd->click();
                             line += update->isChecked() ? QStringLiteral(" update") : QStringLiteral(" -");
                           }
                         seen << line;
                       }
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
  struct Shown {
    QString name, constraint, access, type;
    bool accessEnabled = true, noneChecked = false, propertiesEnabled = false;
  };
  std::vector<Shown> shown;
  QStringList opened;
  EXPECT_EQ(RunSheet("/Swcs/Body/Lamp/LevelIn",
                     [&](QDialog* d) {
                       if (!shown.empty() || !ListPage(d)) {  // the data type's own sheet
                         opened << d->windowTitle();
                         Click(d, kIdCancel);
                         return;
                       }
                       ShowTab(d, QStringLiteral("Communication Spec"));
                       for (int row : {0, 1}) {
                         SelectElement(d, row == 0 ? QStringLiteral("Level") : QStringLiteral("Blinks"));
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
                         shown.push_back({name->text(), constraint->text(), access->currentText(), type->text(), access->isEnabled(),
                                          none->isChecked(), properties->isEnabled()});
                         if (row == 0) KeepScreenshot(d, QStringLiteral("port_element_page"));
                         if (row == 1) {
                           qobject_cast<QAbstractButton*>(properties)->click();
                           shown.back().type = type->text();
                         }
                       }
                       Click(d, kIdCancel);
                     }),
            kModalCancel);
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

TEST_F(PortTest, ChangingTheInterfaceAsksAndReplacesTheComSpecs) {
  VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelIn");
  port->SetPortInterface(Ref("/Interfaces/Dimmer"));
  boxes.answers = {IDNO};
  EXPECT_EQ(port->Validate(), port_ctl::kBlueprintEdit);
  EXPECT_TRUE(boxes.texts.last().startsWith("You are about to change the Port Interface references."));
  boxes.answers = {IDYES};
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(port.Get()));
  EXPECT_EQ(ComSpecs(PortXml(Saved(), QStringLiteral("LevelIn"))),
            "R:NONQUEUED-RECEIVER-COM-SPEC/Step,NONQUEUED-RECEIVER-COM-SPEC/Level");
}

TEST_F(PortTest, TurningAProvidePortIntoARequirePortTurnsItsComSpecs) {
  VSmartPtr<VPortPrototypeDlgData> port = Port("/Swcs/Body/Lamp/LevelOut");
  port->SetDirection(1);
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(port.Get())) << boxes.texts.join("|").toStdString();
  const QString xml = PortXml(Saved(), QStringLiteral("LevelOut"));
  EXPECT_EQ(ComSpecs(xml), "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks");
  // The init value stays; a receiver's values are added as a new receiver has them.
  EXPECT_TRUE(xml.contains("/Shared/Half</CONSTANT-REF>"));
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
    EXPECT_EQ(Port(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port))->GetKindCaption(), QLatin1String(c.caption));
    QStringList pages;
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
    for (auto* s : d->findChildren<VPortElementNestedPropSheet*>())
      if (s->ElementKind() == mr::objsrv::kind::kDataElement && !s->NvForm() && s->GetDlgData())
        for (int i = 0; i < s->GetPageCount(); ++i) nested << s->NestedPage(i)->Caption();
    Click(d, kIdCancel);
  });
  EXPECT_EQ(nested.join(u'|'), "Sender ComSpec|Receiver ComSpec|Interface Properties|Description");
}

// The element sheet beside each com spec list is the one of the list's element kind, in the NV
// form on an NV data interface's port; the sheets opened and closed write nothing.
TEST_F(PortTest, TheElementSheetBesideAComSpecListIsTheOneOfItsElementKind) {
  namespace kind = mr::objsrv::kind;
  const struct {
    const char* port;
    const char* tab;
    int elementKind;
    bool nv;
    const char* firstPage;
  } cases[] = {
      {"Dim", "Communication Spec", kind::kDataElement, false, "Sender ComSpec"},
      {"LevelIn", "Communication Spec", kind::kDataElement, false, "Receiver ComSpec"},
      {"HoursIn", "Communication Spec", kind::kDataElement, true, "NV Receiver ComSpec"},
      {"SwitchSrv", "Communication Spec", kind::kOperation, false, "Communication Spec"},
      {"SwitchCli", "Communication Spec", kind::kOperation, false, "Interface Properties"},
      {"Tune", "Communication Spec", kind::kParameterDataPrototype, false, "Communication Spec"},
      {"Mode", "Mode Switch Communication Spec", kind::kModeDeclarationGroupPrototype, false, "Sender ComSpec"},
  };
  const QString before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    int shown = 0;
    RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port), [&](QDialog* d) {
      ShowTab(d, QLatin1String(c.tab));
      // The operations' list selects none: the first row shows its sheet.
      if (ListPage(d)->List()->GetSelectedRows().isEmpty()) ListPage(d)->SelectRow(0);
      for (auto* s : d->findChildren<VPortElementNestedPropSheet*>())
        if (s->GetDlgData()) {
          ++shown;
          EXPECT_EQ(s->ElementKind(), c.elementKind);
          EXPECT_EQ(s->NvForm(), c.nv);
          ASSERT_GT(s->GetPageCount(), 0);
          EXPECT_EQ(s->NestedPage(0)->Caption(), QLatin1String(c.firstPage));
        }
      Click(d, kIdCancel);
    });
    EXPECT_EQ(shown, 1);
  }
  EXPECT_EQ(Saved(), before);
}

// The rows of a port's element lists have a menu: "Admin Data..." on top and "Properties..." at
// the end of the data element and operation lists, both at the end of the calibration and mode
// switch lists; a chosen entry asks for the element's editor (admin data 14, properties 16).
TEST_F(PortTest, TheElementListRowsOfferAdminDataAndProperties) {
  const struct {
    const char* port;
    const char* tab;
    bool adminOnTop;
  } cases[] = {
      {"Dim", "Communication Spec", true},
      {"SwitchSrv", "Communication Spec", true},
      {"Tune", "Communication Spec", false},
      {"Mode", "Mode Switch Communication Spec", false},
  };
  const QString before = Saved();
  const int openType = VSmartPtr<VOpenInEditorNotifyMessage>(new VOpenInEditorNotifyMessage(14, 0))->GetTypeId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port), [&](QDialog* d) {
      ShowTab(d, QLatin1String(c.tab));
      VPortComSpecListPropPage* page = ListPage(d);
      ASSERT_TRUE(page);
      if (page->List()->GetSelectedRows().isEmpty()) page->SelectRow(0);
      VSmartPtr<VCommandItem> item = page->CreateRowsItem();
      ASSERT_TRUE(item);
      VMenu menu;
      // What a menu held before: Admin Data goes on top of it (data elements, operations) or
      // after it (calibration, mode switch); Properties always ends it.
      menu.AppendCommand(1, QStringLiteral("x"));
      ASSERT_TRUE(item->BuildContextMenu(&menu));
      EXPECT_EQ(menu.Describe(), c.adminOnTop ? QStringLiteral("42014 1 42061") : QStringLiteral("1 42014 42061"));
      EXPECT_TRUE(item->IsEnabled(cmd::kAdminData));
      EXPECT_TRUE(item->IsEnabled(cmd::kSelectionProperties));
      // Through the list's own menu, as a right click opens it.
      QStringList texts;
      BroadcastLog log;
      VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* m, const QPoint&) -> QAction* {
        for (QAction* a : m->actions()) texts << a->text();
        return m->actions().isEmpty() ? nullptr : m->actions().front();
      });
      const QPoint at = page->List()->visualRect(page->List()->model()->index(page->List()->GetFirstSelectedRow(), 0)).center();
      emit page->List()->customContextMenuRequested(at);
      SetPopupMenuRunner(previous);
      EXPECT_EQ(texts, (QStringList{QStringLiteral("Admin Data..."), QStringLiteral("Properties...\tAlt+Enter")}));
      ASSERT_EQ(log.seen.size(), 1);
      EXPECT_TRUE(log.seen.front().startsWith(QString::number(openType) + u':')) << log.seen.front().toStdString();
      Click(d, kIdCancel);
    });
  }
  EXPECT_EQ(Saved(), before);
}

// The captions of the pages of the element sheet shown beside a com spec list.
QString ShownElementPages(QWidget* d) {
  for (auto* s : d->findChildren<VPortElementNestedPropSheet*>())
    if (s->GetDlgData()) {
      QStringList captions;
      for (int i = 0; i < s->GetPageCount(); ++i) captions << s->NestedPage(i)->Caption();
      return captions.join(u'|');
    }
  return {};
}
QString TabCaptions(QWidget* d) {
  QStringList tabs;
  for (int i = 0; TabsOf(d) && i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
  return tabs.join(u'|');
}

// A command item over one element whose containing element the test names.
class ParentOfCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
  void SetParent(const VSmartPtr<VDataItem>& parent) { parentItem_ = parent; }
};

// The row a com spec list selects as the port's sheet opens: the element the sheet is opened
// for (the containing element's properties of a com spec, or a configuration naming it), none
// when the port does not list it, else the first; the operations select none, and show no
// com spec, until the user picks one.
TEST_F(PortTest, TheSheetOpensOnItsStartElementAndTheOperationsOnNone) {
  struct Case {
    const char* what;
    const char* port;
    const char* start;  // the start element, null for none
    bool fromComSpec;   // opened as the containing element of the start element's com spec
    const char* tab;       // the page in front
    const char* selected;  // the selected row, "" for none
    const char* shown;     // the pages of the element sheet beside the list
  };
  const Case cases[] = {
      {"com spec of the second element", "LevelIn", "/Interfaces/Light/Blinks", true, "Communication Spec", "Blinks",
       "Receiver ComSpec|Interface Properties|Description"},
      {"named first element", "LevelIn", "/Interfaces/Light/Level", false, "Communication Spec", "Level",
       "Receiver ComSpec|Interface Properties|Description"},
      {"named second element", "LevelOut", "/Interfaces/Light/Blinks", false, "Communication Spec", "Blinks",
       "Sender ComSpec|Interface Properties|Description"},
      {"element of another interface", "LevelIn", "/Interfaces/Dimmer/Step", false, "Communication Spec", "", ""},
      {"no start element", "LevelIn", nullptr, false, "Communication Spec", "Blinks",
       "Receiver ComSpec|Interface Properties|Description"},
      {"named trigger", "Beat", "/Interfaces/Tick/beat", false, "Trigger Elements", "beat", ""},
      {"operations", "SwitchSrv", nullptr, false, "Communication Spec", "", ""},
      {"named operation", "SwitchSrv", "/Interfaces/Switch/Set", false, "Communication Spec", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString tab, selected, shown;
    Script([&](QDialog* d) {
      tab = TabsOf(d) ? TabsOf(d)->tabText(TabsOf(d)->currentIndex()) : QString();
      if (VPortComSpecListPropPage* list = ListPage(d)) {
        const QList<int> rows = list->List()->GetSelectedRows();
        selected = rows.size() == 1 ? list->List()->GetItemText(rows.front(), 0) : QString();
      }
      shown = ShownElementPages(d);
      if (ScreenshotsWanted()) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        KeepScreenshot(d, QStringLiteral("port_start_element_%1").arg(QLatin1String(c.port)));
      }
      Click(d, kIdCancel);
    });
    const QString port = QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port);
    const VSmartPtr<VDataItem> start = c.start ? Item(QLatin1String(c.start)) : nullptr;
    if (c.fromComSpec) {
      ComPtr<IElement> spec;
      for (const ComPtr<IElement>& s : vmodel::Children(Find(port).Get(), kind::kSenderReceiverComSpec)) {
        ComPtr<IElement> element;
        if (s->GetReference(Prop::AccessedElement, &element) == S_OK && ModelObjectEqual(element.Get(), start->GetObject().Get()))
          spec = s;
      }
      ASSERT_TRUE(spec);
      VSmartPtr<ParentOfCommandItem> item(new ParentOfCommandItem(Item(port), nullptr, nullptr));
      item->SetParent(GetDataManager()->CreateTypedDataItem(spec.Get()));
      EXPECT_TRUE(item->EditParentProperties(nullptr));
    } else {
      VSmartPtr<VPortPrototypeDlgConfig> config(new VPortPrototypeDlgConfig);
      config->SetObject(Item(port));
      if (start) config->SetSecondItem(start);
      VPropSheetRequest sheet(QStringLiteral("VPortPrototypePropSheet"), VSmartPtr<VDialogConfig>(config.Get()));
      sheet.SetStartPage(VPortPrototypePropSheet::kComSpecPage);
      EXPECT_EQ(sheet.DoModal(), kModalCancel);
    }
    SetModalDialogRunner({});
    EXPECT_EQ(tab, QLatin1String(c.tab));
    EXPECT_EQ(selected, QLatin1String(c.selected));
    EXPECT_EQ(shown, QLatin1String(c.shown));
  }
}

// A dashboard whose interfaces name their elements in no order and in mixed case.
class PortSortTest : public PortTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("dash.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  static QString Original() {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/ports/dash.arxml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Opens the port's sheet on its com spec list, on the start element when one is named.
  int Open(const char* port, const char* start) {
    VSmartPtr<VPortPrototypeDlgConfig> config(new VPortPrototypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Swcs/Cockpit/Dash/") + QLatin1String(port)));
    if (start) config->SetSecondItem(Item(QLatin1String(start)));
    VPropSheetRequest sheet(QStringLiteral("VPortPrototypePropSheet"), VSmartPtr<VDialogConfig>(config.Get()));
    sheet.SetStartPage(VPortPrototypePropSheet::kComSpecPage);
    return sheet.DoModal();
  }
  // The rows, the selected one in brackets, and the element the sheet beside them shows after "=".
  static QString Rows(QDialog* d) {
    VPortComSpecListPropPage* page = ListPage(d);
    if (!page) return QString();
    QStringList rows;
    const QList<int> selected = page->List()->GetSelectedRows();
    for (int row = 0; row < page->List()->GetItemCount(); ++row) {
      const QString text = page->List()->GetItemText(row, 0);
      rows << (selected.contains(row) ? u'[' + text + u']' : text);
    }
    VMerovanDataNestedPropSheet* shown = page->GetCurrentNestedSheet();
    return rows.join(u'|') + u'=' + (shown && shown->GetDlgData() ? shown->GetDlgData()->GetName() : QString());
  }
};

// The com spec lists sort their rows by name, naturally and whatever the case, and open on the
// start element wherever it sorts; a header click turns the order round and keeps the row. The
// file keeps its com specs in the interface's order: opening, sorting and Cancel or OK write
// nothing, and an edit on a sorted row lands in that element's com spec and nowhere else.
TEST_F(PortSortTest, TheListsSortByNameAndTheFileKeepsItsOrder) {
  struct Case {
    const char* what;
    const char* port;
    const char* start;
    const char* tab;
    const char* opened;    // the rows as the sheet opens
    const char* reversed;  // after a click on the header
  };
  const Case cases[] = {
      {"data elements, start element not first", "GaugesIn", "/Itf/Gauges/brake2", "Communication Spec",
       "Angle|angleRaw|[brake2]|Brake10|speed=brake2", "speed|Brake10|[brake2]|angleRaw|Angle=brake2"},
      {"data elements, no start element", "GaugesIn", nullptr, "Communication Spec",
       "[Angle]|angleRaw|brake2|Brake10|speed=Angle", "speed|Brake10|brake2|angleRaw|[Angle]=Angle"},
      {"start element named in another case", "GaugesIn", "/Itf/Gauges/Brake10", "Communication Spec",
       "Angle|angleRaw|brake2|[Brake10]|speed=Brake10", "speed|[Brake10]|brake2|angleRaw|Angle=Brake10"},
      {"operations select none", "ControlsSrv", "/Itf/Controls/Reset", "Communication Spec", "arm|Reset|stop=",
       "stop|Reset|arm="},
      {"triggers, start element in the middle", "AlarmsOut", "/Itf/Alarms/Tick", "Trigger Elements",
       "alarm|[Tick]|tock=Tick", "tock|[Tick]|alarm=Tick"},
  };
  const QString original = Original();
  ASSERT_FALSE(original.isEmpty());
  for (const Case& c : cases) {
    for (const int result : {kModalCancel, kModalOk}) {
      SCOPED_TRACE(std::string(c.what) + (result == kModalOk ? " OK" : " Cancel"));
      ResetEvents();
      QString tab, opened, reversed;
      Script([&](QDialog* d) {
        tab = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
        opened = Rows(d);
        if (result == kModalCancel && c.start && QByteArray(c.port) == "GaugesIn")
          KeepScreenshot(d, QStringLiteral("port_sorted_%1").arg(QString::fromLatin1(c.start).section(u'/', -1)));
        if (VPortComSpecListPropPage* page = ListPage(d)) page->List()->SortByClick(0);
        reversed = Rows(d);
        Click(d, result == kModalOk ? kIdOk : kIdCancel);
      });
      EXPECT_EQ(Open(c.port, c.start), result);
      SetModalDialogRunner({});
      EXPECT_EQ(tab, QLatin1String(c.tab));
      EXPECT_EQ(opened, QLatin1String(c.opened));
      EXPECT_EQ(reversed, QLatin1String(c.reversed));
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(Saved(QStringLiteral("dash.arxml")), original);
    }
  }
  // An edit on the start element's row (third of the sorted rows, fourth in the file).
  Script([&](QDialog* d) {
    Retype(d, comspec_ctl::kAliveTimeoutEdit, QStringLiteral("7"));
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open("GaugesIn", "/Itf/Gauges/brake2"), kModalOk);
  SetModalDialogRunner({});
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QString expected = original;
  const QString brake2 = QStringLiteral("/Itf/Gauges/brake2</DATA-ELEMENT-REF>\r\n\t\t\t\t\t\t\t\t\t\t\t<ALIVE-TIMEOUT>");
  const qsizetype at = expected.indexOf(brake2);
  ASSERT_GE(at, 0);
  expected.replace(at + brake2.size(), 3, QStringLiteral("7"));
  EXPECT_EQ(Saved(QStringLiteral("dash.arxml")), expected);
}

// The pages of the modal sheet follow the direction clicked on the main page: a server's
// operations go with the client side and come back before the description; the element sheet
// shows the com spec pages of the new side on the row that was selected. Only OK writes the
// new side; Cancel leaves the model as it was.
TEST_F(PortTest, ThePagesFollowTheDirectionClickedAndOnlyOkWritesIt) {
  struct Case {
    const char* port;
    std::vector<int> clicks;  // the direction radios, in turn
    std::vector<const char*> tabs;    // the sheet's pages after each click
    std::vector<const char*> nested;  // the element sheet's pages after each click
    const char* saved;                // the com specs OK writes
    const char* tab = "Communication Spec";
    int initValues = 0;  // the port's init values referring to Zero after OK (0: not counted)
  };
  const Case cases[] = {
      {"SwitchSrv",
       {port_ctl::kRequireRadio, port_ctl::kProvideRadio},
       {"Properties|Port API Options|Description", "Properties|Port API Options|Communication Spec|Description"},
       {"", "Communication Spec|Interface Properties|Description"},
       nullptr},
      {"SwitchSrv",
       {port_ctl::kRequireRadio},
       {"Properties|Port API Options|Description"},
       {""},
       "R:CLIENT-COM-SPEC/Toggle,CLIENT-COM-SPEC/Set"},
      {"LevelOut",
       {port_ctl::kProvideRequireRadio, port_ctl::kRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description",
        "Properties|Port API Options|Communication Spec|Description"},
       {"Sender ComSpec|Receiver ComSpec|Interface Properties|Description",
        "Receiver ComSpec|Interface Properties|Description"},
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks"},
      // Each required port is turned into a provide port and back, then into a provide/require
      // port: every new side takes the init value its page showed.
      {"LevelIn",
       {port_ctl::kProvideRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"Sender ComSpec|Interface Properties|Description"},
       "P:NONQUEUED-SENDER-COM-SPEC/Level,QUEUED-SENDER-COM-SPEC/Blinks", "Communication Spec", 1},
      {"HoursIn",
       {port_ctl::kProvideRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"NV Sender ComSpec|Interface Properties|Description"},
       "P:NV-PROVIDE-COM-SPEC/Total", "Communication Spec", 1},
      {"LevelIn",
       {port_ctl::kRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"Receiver ComSpec|Interface Properties|Description"},
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks", "Communication Spec", 1},
      {"HoursIn",
       {port_ctl::kRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"NV Receiver ComSpec|Interface Properties|Description"},
       "R:NV-REQUIRE-COM-SPEC/Total", "Communication Spec", 1},
      {"HoursIn",
       {port_ctl::kProvideRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"NV Sender ComSpec|NV Receiver ComSpec|Interface Properties|Description"},
       "P:NV-PROVIDE-COM-SPEC/Total;R:NV-REQUIRE-COM-SPEC/Total", "Communication Spec", 2},
      {"LevelIn",
       {port_ctl::kProvideRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"Sender ComSpec|Receiver ComSpec|Interface Properties|Description"},
       "P:NONQUEUED-SENDER-COM-SPEC/Level,QUEUED-SENDER-COM-SPEC/Blinks;"
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks",
       "Communication Spec", 2},
      {"ModeIn",
       {port_ctl::kProvideRadio},
       {"Properties|Port API Options|Mode Switch Communication Spec|Description"},
       {"Sender ComSpec|Interface Properties|Description"},
       "P:MODE-SWITCH-SENDER-COM-SPEC/mode",
       "Mode Switch Communication Spec"},
  };
  for (const Case& c : cases) {
    const QString before = Saved();
    const QString tab = QLatin1String(c.tab);
    for (const int result : {kModalCancel, kModalOk}) {
      if (result == kModalOk && !c.saved) continue;
      SCOPED_TRACE(std::string(c.port) + (result == kModalOk ? " OK" : " Cancel"));
      QStringList tabs, nested, selected;
      EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port),
                         [&](QDialog* d) {
                           // The last element is the one in view before the click.
                           ShowTab(d, tab);
                           const int last = ListPage(d)->List()->GetItemCount() - 1;
                           ListPage(d)->SelectRow(last);
                           const QString row = ListPage(d)->List()->GetItemText(last, 0);
                           for (const int radio : c.clicks) {
                             ShowTab(d, QStringLiteral("Properties"));
                             Click(d, radio);
                             tabs << TabCaptions(d);
                             if (ShowTab(d, tab)) {
                               nested << ShownElementPages(d);
                               if (ScreenshotsWanted()) {
                                 for (int i = 0; i < 5; ++i) QApplication::processEvents();
                                 KeepScreenshot(d, QStringLiteral("port_direction_%1_%2").arg(QLatin1String(c.port)).arg(nested.size()));
                               }
                               const QList<int> rows = ListPage(d)->List()->GetSelectedRows();
                               selected << (rows.size() == 1 && ListPage(d)->List()->GetItemText(rows[0], 0) == row
                                                ? QStringLiteral("same")
                                                : QStringLiteral("other"));
                             } else {
                               nested << QString();
                             }
                           }
                           Click(d, result == kModalOk ? kIdOk : kIdCancel);
                         }),
                result);
      QStringList wantTabs, wantNested;
      for (const char* t : c.tabs) wantTabs << QLatin1String(t);
      for (const char* n : c.nested) wantNested << QLatin1String(n);
      EXPECT_EQ(tabs, wantTabs);
      EXPECT_EQ(nested, wantNested);
      EXPECT_FALSE(selected.contains(QStringLiteral("other"))) << selected.join(u',').toStdString();
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      if (result == kModalCancel) {
        EXPECT_EQ(Saved(), before);
        continue;
      }
      // The new side takes the init value the pages showed for it.
      const QString xml = PortXml(Saved(), QLatin1String(c.port));
      EXPECT_EQ(ComSpecs(xml), QLatin1String(c.saved)) << xml.toStdString();
      if (c.initValues) {
        EXPECT_EQ(xml.count(QStringLiteral("/Shared/Zero</CONSTANT-REF>")), c.initValues) << xml.toStdString();
      }
    }
  }
}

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
    names.sort();
    EXPECT_EQ(names.join(u','), QLatin1String(c.interfaces)) << c.category;
  }
}

// The contract header generator on a component whose ports the port dialog data made: it
// declares the RTE calls of each port and element, and the header compiles; the workspace
// check finds nothing that it did not find before.
// The meter's runnable receives, sends and calls through ports still to be made: the workspace
// check reports them; once makePorts has made them (LevelIn requiring Light, StepOut providing
// Dimmer, Press requiring Switch) and the workspace is saved, the check reports nothing, and
// MRSwcGen -g c declares the RTE calls in a header that compiles. makePorts saves the workspace.
void ExpectMeterPortsGenerateAndCheck(const QString& folder, const std::function<void()>& makePorts) {
  const QString generator = QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen");
  const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
  const QString checker = QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker");
  if (!QFile::exists(generator) || !QFile::exists(checker) || cc.isEmpty())
    GTEST_SKIP() << "no generator, checker or C compiler";
  const QDir dir(folder);
  {
    QFile mcf(dir.filePath(QStringLiteral("Ports.mcf")));
    ASSERT_TRUE(mcf.open(QIODevice::WriteOnly));
    mcf.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n"
              "  <NAME>Ports</NAME>\n"
              "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">interfaces.arxml</ARXML>\n  </FILEREF>\n"
              "  <FILEREF>\n    <ARXML ROOTITEM=\"COMPONENTTYPE\">meter.arxml</ARXML>\n  </FILEREF>\n</MCF>\n");
  }
  auto run = [](const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()));
  };
  // Before, the runnable's calls name ports that are not there yet: four errors and warnings of
  // the check (and each reference to nothing besides).
  const WorkspaceCheck before = CheckWorkspace(dir.filePath(QStringLiteral("Ports.mcf")), QStringLiteral("Meter"));
  QStringList checked = before.findings;
  checked.removeIf([](const QString& f) { return f.startsWith(QLatin1String("unresolved ")); });
  EXPECT_EQ(checked.size(), 4) << before.Text();
  makePorts();
  if (::testing::Test::HasFatalFailure()) return;
  // After, nothing is left to report.
  const WorkspaceCheck after = CheckWorkspace(dir.filePath(QStringLiteral("Ports.mcf")), QStringLiteral("Meter"));
  EXPECT_TRUE(after.findings.isEmpty()) << after.Text();
  const QString out = dir.filePath(QStringLiteral("out"));
  const auto [code, text] = run(generator, {QStringLiteral("-d"), dir.filePath(QStringLiteral("Ports.mcf")),
                                            QStringLiteral("-m"), QStringLiteral("Meter"), QStringLiteral("-g"),
                                            QStringLiteral("c"), QStringLiteral("-o"), out});
  ASSERT_EQ(code, 0) << text.toStdString();
  QFile header(out + QStringLiteral("/Rte_Meter.h"));
  ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << text.toStdString();
  const QString declared = QString::fromUtf8(header.readAll());
  for (const char* call : {"Rte_Read_LevelIn_Level", "Rte_Receive_LevelIn_Blinks", "Rte_Write_StepOut_Step",
                           "Rte_Call_Press_Toggle"})
    EXPECT_TRUE(declared.contains(QLatin1String(call))) << call << "\n" << declared.toStdString();
  // Compiled against the platform types an RTE gives.
  const QString stub = dir.filePath(QStringLiteral("stub"));
  QDir().mkpath(stub);
  QFile rte(stub + QStringLiteral("/Rte.h"));
  ASSERT_TRUE(rte.open(QIODevice::WriteOnly));
  rte.write("#ifndef RTE_H\n#define RTE_H\ntypedef unsigned char boolean;\ntypedef unsigned char uint8;\n"
            "typedef unsigned short uint16;\ntypedef unsigned int uint32;\ntypedef signed char sint8;\n"
            "typedef signed short sint16;\ntypedef signed int sint32;\ntypedef float float32;\n"
            "typedef double float64;\ntypedef uint8 Std_ReturnType;\n#define RTE_E_OK ((Std_ReturnType)0U)\n#endif\n");
  rte.close();
  QFile c(dir.filePath(QStringLiteral("use.c")));
  ASSERT_TRUE(c.open(QIODevice::WriteOnly));
  c.write("#include \"Rte_Meter.h\"\n");
  c.close();
  const auto [ccCode, complaints] =
      run(cc, {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
               QStringLiteral("-fsyntax-only"), QStringLiteral("-I"), out, QStringLiteral("-I"), stub, c.fileName()});
  EXPECT_EQ(ccCode, 0) << complaints.toStdString();
}


TEST_F(PortTest, PortsMadeHereGetTheirRteCallsAndPassTheWorkspaceCheck) {
  struct NewPort {
    const char* name;
    const char* iface;
    int direction;
  } ports[] = {{"LevelIn", "Light", 1}, {"StepOut", "Dimmer", 0}, {"Press", "Switch", 1}};
  ExpectMeterPortsGenerateAndCheck(dir.path(), [&] {
    for (const NewPort& n : ports) {
      VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Meter"), 0);
      ASSERT_TRUE(port->Load());
      port->SetName(QLatin1String(n.name));
      port->SetPortInterface(Ref(QStringLiteral("/Interfaces/") + QLatin1String(n.iface)));
      port->SetDirection(n.direction);
      ASSERT_EQ(port->Validate(), -1) << n.name;
      ASSERT_TRUE(StoreInChangeSet(port.Get()));
    }
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  });
}

// The same ports made as the user makes them: "New" from the three interfaces in the meter's
// port list, then each renamed and given its direction in the sheet beside the list, and OK.
TEST_F(PortTest, PortsMadeInTheSheetsGetTheirRteCallsAndPassTheWorkspaceCheck) {
  ExpectMeterPortsGenerateAndCheck(dir.path(), [&] {
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Swcs/Body/Meter")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    QStringList made;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        QItemSelectionModel* selection = select->List()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (QStringList{"Light", "Dimmer", "Switch"}.contains(select->Model().Rows()[std::size_t(row)].name))
            selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      if (d != &sheet) {
        Click(d, kIdCancel);
        return;
      }
      auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(ShowTab(d, QStringLiteral("Application Ports")));
      ASSERT_TRUE(page);
      for (QAction* a : page->NewMenu()->actions())
        if (a->data().toInt() == port_list_ctl::kNewFromInterface) a->trigger();
      for (int r = 0; r < page->List()->GetItemCount(); ++r) made << page->List()->GetItemText(r, 0);
      const struct {
        const char* row;
        const char* name;
        int radio;
      } edits[] = {{"Light", "LevelIn", port_ctl::kRequireRadio},
                   {"Dimmer", "StepOut", port_ctl::kProvideRadio},
                   {"Switch", "Press", port_ctl::kRequireRadio}};
      for (const auto& e : edits) {
        // A click on the row, as the user makes it: the port shown before is taken in first.
        VSelectionNotifyListCtrl* list = page->List();
        for (int r = 0; r < list->GetItemCount(); ++r)
          if (list->GetItemText(r, 0) == QLatin1String(e.row))
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(r, 0)).center());
        VMerovanDataNestedPropSheet* nested = page->GetCurrentNestedSheet();
        ASSERT_TRUE(nested && nested->GetPageCount() > 0);
        QWidget* main = nested->GetPage(0);
        ASSERT_EQ(EditOf(main, port_ctl::kNameEdit)->text(), QLatin1String(e.row));
        Retype(main, port_ctl::kNameEdit, QLatin1String(e.name));
        Click(main, e.radio);
      }
      // The last edit goes in with OK.
      Click(d, kIdOk);
    });
    ASSERT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join("|").toStdString();
    made.sort();
    EXPECT_EQ(made.join(u','), QStringLiteral("Dimmer,Light,Switch"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  });
}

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

}  // namespace

namespace {

// The port lists of a component type: one page per category, and what Delete and Copy do
// reaches the model only through OK of the component type sheet.
class PortListTest : public PortTest {
 protected:
  // The component type sheet in its port-list form over Lamp, the script played on it and on
  // every port sheet it opens (port: the port sheet's part).
  int RunLists(const std::function<void(QDialog*)>& lists, const std::function<void(QDialog*)>& port = nullptr) {
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    Script([&](QDialog* d) {
      if (d == &sheet) {
        lists(d);
      } else if (port) {
        port(d);
      }
    });
    return sheet.DoModal();
  }
  static VPortPrototypeListPropPage_AR4* Page(QDialog* d, const QString& caption) {
    return dynamic_cast<VPortPrototypeListPropPage_AR4*>(ShowTab(d, caption));
  }
  // A click on the row with the text, as the user makes it.
  static void ClickRow(VPortPrototypeListPropPage_AR4* page, const QString& text) { ClickRow(page->List(), text); }
  static void ClickRow(VSelectionNotifyListCtrl* list, const QString& text) {
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == text) {
        const QModelIndex index = list->model()->index(r, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return;
      }
    ADD_FAILURE() << text.toStdString();
  }
  // The main page of the port shown beside the list (the element pages of the port's sheet use
  // the same id for their name edits).
  static QWidget* PortMain(VPortPrototypeListPropPage_AR4* page) {
    VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
      if (auto* main = dynamic_cast<VPortPrototypeNestedPropPage*>(sheet->NestedPage(i))) return main;
    return nullptr;
  }
  static QStringList Rows(VPortPrototypeListPropPage_AR4* page) {
    QStringList rows;
    for (int r = 0; page && r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
    return rows;
  }
};

TEST_F(PortListTest, EachPageListsThePortsOfItsCategory) {
  QStringList application, calibration, tabs;
  EXPECT_EQ(RunLists([&](QDialog* d) {
              for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
              application = Rows(Page(d, QStringLiteral("Application Ports")));
              KeepScreenshot(d, QStringLiteral("port_list_application"));
              calibration = Rows(Page(d, QStringLiteral("Calibration Ports")));
              KeepScreenshot(d, QStringLiteral("port_list_calibration"));
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(tabs.join(u'|'), QStringLiteral("Application Ports|Service Ports|Calibration Ports"));
  EXPECT_EQ(application.join(u','),
            QStringLiteral("Beat,Dim,HoursIn,HoursOut,LevelIn,LevelOut,Mode,ModeIn,SwitchCli,SwitchSrv"));
  EXPECT_EQ(calibration.join(u','), QStringLiteral("Tune"));
}

TEST_F(PortListTest, OkWithoutAChangeWritesNothing) {
  const QString before = Saved();
  ResetEvents();
  EXPECT_EQ(RunLists([&](QDialog* d) {
              // Every port shown beside the list in turn, and left without an edit.
              for (const char* caption : {"Calibration Ports", "Application Ports"}) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QLatin1String(caption));
                ASSERT_TRUE(page);
                for (const QString& row : Rows(page)) ClickRow(page, row);
              }
              Click(d, kIdOk);
            }),
            kModalOk);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  EXPECT_EQ(Saved(), before);
}

TEST_F(PortListTest, DeleteAndCopyAreKeptByOkAndDroppedByCancel) {
  struct Case {
    const char* what;
    std::function<void(VPortPrototypeListPropPage_AR4*)> act;
    std::function<void(QDialog*)> portSheet;
    const char* gone;   // a port the action removes
    const char* added;  // a port the action makes
  };
  const Case cases[] = {
      {"delete",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("Dim"));
         Click(page, port_list_ctl::kDelete);
       },
       nullptr, "Dim", nullptr},
      {"copy",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("LevelOut"));
         Click(page, port_list_ctl::kCopy);
       },
       nullptr, nullptr, "LevelOut_1"},
      {"rename in the port's sheet",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("HoursOut"));
         page->OnProperties();
       },
       [](QDialog* d) {
         // The port page's own name edit: the nested com spec pages use the same control id.
         Retype(ShowTab(d, QStringLiteral("Properties")), port_ctl::kNameEdit, QStringLiteral("HoursSent"));
         Click(d, kIdOk);
       },
       "HoursOut", "HoursSent"},
      {"rename in the sheet beside the list, then another row",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("LevelIn"));
         page->SelectionChanged();
         Retype(PortMain(page), port_ctl::kNameEdit, QStringLiteral("LevelGot"));
         ClickRow(page, QStringLiteral("Beat"));
         // The sheet shows the row clicked; the list the new name.
         EXPECT_EQ(EditOf(PortMain(page), port_ctl::kNameEdit)->text(), QStringLiteral("Beat"));
       },
       nullptr, "LevelIn", "LevelGot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = Saved();
    for (const int result : {kModalCancel, kModalOk}) {
      QStringList rows;
      EXPECT_EQ(RunLists(
                    [&](QDialog* d) {
                      VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                      ASSERT_TRUE(page);
                      c.act(page);
                      rows = Rows(page);
                      Click(d, result == kModalOk ? kIdOk : kIdCancel);
                    },
                    c.portSheet),
                result);
      if (c.gone) { EXPECT_FALSE(rows.contains(QLatin1String(c.gone))) << rows.join(u',').toStdString(); }
      if (c.added) { EXPECT_TRUE(rows.contains(QLatin1String(c.added))) << rows.join(u',').toStdString(); }
      const QString lamp = QStringLiteral("/Swcs/Body/Lamp/");
      if (result == kModalCancel) {
        EXPECT_EQ(Saved(), before);
        continue;
      }
      if (c.gone) { EXPECT_FALSE(Find(lamp + QLatin1String(c.gone))); }
      if (c.added) { EXPECT_TRUE(Find(lamp + QLatin1String(c.added))); }
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
}

// Each page's rows are its owner's field of ports of the page's category, also after several rows
// are copied and deleted at once; the model follows at once, and Cancel drops it all.
TEST_F(PortListTest, TheRowsAreTheOwnersPortsOfTheCategoryThroughCopiesAndDeletesOfSeveralRows) {
  const QString before = Saved();
  const auto holdsField = [](VPortPrototypeListPropPage_AR4* page) {
    std::vector<VDialogData*> children;
    for (const auto& c : page->Field()->Children()) children.push_back(c.Get());
    return child_rows::HoldAll(page->List(), children);
  };
  const auto select = [](VPortPrototypeListPropPage_AR4* page, const QStringList& names) {
    VSelectionNotifyListCtrl* list = page->List();
    list->clearSelection();
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (names.contains(list->GetItemText(r, 0)))
        list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
  };
  const QString lamp = QStringLiteral("/Swcs/Body/Lamp/");
  EXPECT_EQ(RunLists([&](QDialog* d) {
              for (const char* caption : {"Application Ports", "Service Ports", "Calibration Ports"}) {
                SCOPED_TRACE(caption);
                VPortPrototypeListPropPage_AR4* page = Page(d, QLatin1String(caption));
                ASSERT_TRUE(page && page->Field());
                EXPECT_TRUE(holdsField(page)) << Rows(page).join(u',').toStdString();
              }
              VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
              const int rows = page->List()->GetItemCount();
              select(page, {"Dim", "LevelOut"});
              Click(page, port_list_ctl::kCopy);
              EXPECT_EQ(page->List()->GetItemCount(), rows + 2);
              EXPECT_TRUE(holdsField(page)) << Rows(page).join(u',').toStdString();
              EXPECT_TRUE(Find(lamp + "Dim_1") && Find(lamp + "LevelOut_1"));
              select(page, {"Dim_1", "LevelOut_1"});
              Click(page, port_list_ctl::kDelete);
              EXPECT_EQ(page->List()->GetItemCount(), rows);
              EXPECT_TRUE(holdsField(page)) << Rows(page).join(u',').toStdString();
              EXPECT_FALSE(Find(lamp + "Dim_1") || Find(lamp + "LevelOut_1"));
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(PortListTest, TheSheetBesideTheListShowsTheSelectedPortAndKeepsItWhileItsInputIsBad) {
  const QString before = Saved();
  QStringList rows;
  QString shown, stillShown;
  EXPECT_EQ(RunLists([&](QDialog* d) {
              VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
              ASSERT_TRUE(page);
              ClickRow(page, QStringLiteral("SwitchCli"));
              shown = EditOf(PortMain(page), port_ctl::kNameEdit)->text();
              KeepScreenshot(d, QStringLiteral("port_list_embedded"));
              // A name the component type has already: refused, the row stays.
              Retype(PortMain(page), port_ctl::kNameEdit, QStringLiteral("Dim"));
              ClickRow(page, QStringLiteral("Beat"));
              stillShown = EditOf(PortMain(page), port_ctl::kNameEdit)->text();
              rows = Rows(page);
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(shown, QStringLiteral("SwitchCli"));
  EXPECT_EQ(stillShown, QStringLiteral("Dim"));
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_TRUE(boxes.texts.front().contains(QLatin1String("'Dim'"))) << boxes.texts.front().toStdString();
  EXPECT_EQ(rows.count(QStringLiteral("Dim")), 1) << rows.join(u',').toStdString();
  EXPECT_EQ(Saved(), before);
}

// The sheet beside the port list shows the pages the port's own sheet shows: the main page, the
// API options, the list of the port's elements and the description.
TEST_F(PortListTest, TheSheetBesideTheListShowsThePagesOfThePortsOwnSheet) {
  const struct {
    const char* list;
    const char* port;
    const char* tabs;
  } cases[] = {
      {"Application Ports", "LevelIn", "Properties,Port API Options,Communication Spec,Description"},
      {"Application Ports", "HoursIn", "Properties,Port API Options,Communication Spec,Description"},
      {"Application Ports", "SwitchCli", "Properties,Port API Options,Communication Spec,Description"},
      {"Application Ports", "Mode", "Properties,Port API Options,Mode Switch Communication Spec,Description"},
      {"Application Ports", "Beat", "Properties,Port API Options,Trigger Elements,Description"},
      {"Calibration Ports", "Tune", "Properties,Port API Options,Communication Spec,Description"},
  };
  const auto tabsOf = [](QDialog* d) {
    QStringList tabs;
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    return tabs.join(u',');
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    QString nested, own;
    EXPECT_EQ(RunLists(
                  [&](QDialog* d) {
                    VPortPrototypeListPropPage_AR4* page = Page(d, QLatin1String(c.list));
                    ASSERT_TRUE(page);
                    ClickRow(page, QLatin1String(c.port));
                    VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
                    ASSERT_TRUE(sheet);
                    QStringList tabs;
                    for (int i = 0; i < sheet->GetPageCount(); ++i) tabs << sheet->GetPage(i)->Caption();
                    nested = tabs.join(u',');
                    if (QLatin1String(c.port) == QLatin1String("LevelIn")) {
                      // Beside the list, on its element page: the whole sheet in view.
                      sheet->SetActivePage(2);
                      for (int i = 0; i < 5; ++i) QApplication::processEvents();
                      KeepScreenshot(d, QStringLiteral("port_list_element_page"));
                    }
                    page->OnProperties();
                    Click(d, kIdCancel);
                  },
                  [&](QDialog* d) {
                    own = tabsOf(d);
                    Click(d, kIdCancel);
                  }),
              kModalCancel);
    EXPECT_EQ(nested, QLatin1String(c.tabs));
    EXPECT_EQ(own, nested);
  }
}

// The element sheet beside a port list keeps what the user typed into a com spec while the user
// looks at another element or another port and comes back; OK writes it, Cancel drops it. A
// direction clicked there turns the element sheet to the pages of the new side.
TEST_F(PortListTest, TheSheetBesideTheListKeepsComSpecEditsUntilOkOrCancel) {
  const FaultsOnDisk faults = Faults(QStringLiteral("Lamp"));
  const QString before = Saved();
  // The com spec list of the port shown beside the list, on its element row.
  const auto elementRow = [](VPortPrototypeListPropPage_AR4* page, const QString& row) {
    VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
    EXPECT_TRUE(sheet && sheet->GetPageCount() > 2);
    if (!sheet || sheet->GetPageCount() <= 2) return static_cast<VComSpecNestedPropPage*>(nullptr);
    sheet->SetActivePage(2);
    auto* elements = dynamic_cast<VPortComSpecListNestedPropPage*>(sheet->GetPage(2));
    EXPECT_TRUE(elements);
    if (!elements) return static_cast<VComSpecNestedPropPage*>(nullptr);
    ClickRow(elements->List(), row);
    return ComSpecPages(sheet, comspec_page::kReceiver).First();
  };
  // Types the alive timeout of LevelIn's Level, looks at Blinks and at another port, and answers
  // what the edit shows each time the user comes back.
  const auto typeAndComeBack = [&](VPortPrototypeListPropPage_AR4* page, const QString& value) {
    QStringList shown;
    ClickRow(page, QStringLiteral("LevelIn"));
    VComSpecNestedPropPage* receiver = elementRow(page, QStringLiteral("Level"));
    if (!receiver) return shown;
    Retype(receiver, comspec_ctl::kAliveTimeoutEdit, value);
    elementRow(page, QStringLiteral("Blinks"));
    if (!(receiver = elementRow(page, QStringLiteral("Level")))) return shown;
    shown << EditOf(receiver, comspec_ctl::kAliveTimeoutEdit)->text();
    ClickRow(page, QStringLiteral("Beat"));
    ClickRow(page, QStringLiteral("LevelIn"));
    if (!(receiver = elementRow(page, QStringLiteral("Level")))) return shown;
    shown << EditOf(receiver, comspec_ctl::kAliveTimeoutEdit)->text();
    return shown;
  };
  for (const int result : {kModalCancel, kModalOk}) {
    SCOPED_TRACE(result == kModalOk ? "OK" : "Cancel");
    QStringList shown;
    EXPECT_EQ(RunLists([&](QDialog* d) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                ASSERT_TRUE(page);
                shown = typeAndComeBack(page, QStringLiteral("7"));
                Click(d, result == kModalOk ? kIdOk : kIdCancel);
              }),
              result);
    EXPECT_EQ(shown, (QStringList{"7", "7"}));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    if (result == kModalCancel)
      EXPECT_EQ(Saved(), before);
    else
      EXPECT_TRUE(PortXml(Saved(), QStringLiteral("LevelIn")).contains(QStringLiteral("<ALIVE-TIMEOUT>7</ALIVE-TIMEOUT>")));
  }
  // The direction: the element sheet of a sender shows the receiver's page too once the port
  // provides and requires.
  const QString now = Saved();
  QString sender, both;
  EXPECT_EQ(RunLists([&](QDialog* d) {
              VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
              ASSERT_TRUE(page);
              ClickRow(page, QStringLiteral("LevelOut"));
              elementRow(page, QStringLiteral("Level"));
              sender = ShownElementPages(page->GetCurrentNestedSheet());
              page->GetCurrentNestedSheet()->SetActivePage(0);
              Click(PortMain(page), port_ctl::kProvideRequireRadio);
              elementRow(page, QStringLiteral("Level"));
              both = ShownElementPages(page->GetCurrentNestedSheet());
              if (ScreenshotsWanted()) {
                for (int i = 0; i < 5; ++i) QApplication::processEvents();
                KeepScreenshot(d, QStringLiteral("port_list_direction_both"));
              }
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(sender, QStringLiteral("Sender ComSpec|Interface Properties|Description"));
  EXPECT_EQ(both, QStringLiteral("Sender ComSpec|Receiver ComSpec|Interface Properties|Description"));
  EXPECT_EQ(Saved(), now);
  // Embedded in a view the sheet stores each change at once, so that what it reads again when
  // the user comes back holds the edit.
  auto* config = new VComponentTypeDlgConfig;
  config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
  config->SetPortsOnly(true);
  QWidget host;
  auto* sheet = new VComponentTypePropSheet(VSmartPtr<VDialogConfig>(config));
  ASSERT_TRUE(sheet->OpenEmbedded(&host));
  host.show();
  QApplication::processEvents();
  VPortPrototypeListPropPage_AR4* page = Page(sheet, QStringLiteral("Application Ports"));
  ASSERT_TRUE(page);
  EXPECT_EQ(typeAndComeBack(page, QStringLiteral("8")), (QStringList{"8", "8"}));
  EXPECT_TRUE(PortXml(Saved(), QStringLiteral("LevelIn")).contains(QStringLiteral("<ALIVE-TIMEOUT>8</ALIVE-TIMEOUT>")));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// A request to bring an element of a port into view turns the sheet beside the application
// port list to its third page and selects a data element there; an operation is not selected
// from the application ports.
TEST_F(PortListTest, AnElementSelectionRequestTurnsThePortSheetToItsElements) {
  mr::intermediate::RecordingIntermediateMain main;
  mr::intermediate::SetIntermediateMain(&main);
  const auto request = [&](const QString& path) {
    VTabInfo tab;
    tab.view = 4;
    tab.extra = 18;
    VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
    select->AddItem(Item(path), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
    QApplication::processEvents();
  };
  const struct {
    const char* port;
    const char* element;
    const char* selectedBefore;  // the row the element page shows first
    const char* selected;        // the row selected after the request
  } cases[] = {
      {"LevelIn", "/Interfaces/Light/Blinks", "Blinks", "Blinks"},
      {"LevelIn", "/Interfaces/Light/Level", "Blinks", "Level"},
      {"SwitchCli", "/Interfaces/Switch/Set", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    int active = -1;
    QString before, after;
    EXPECT_EQ(RunLists([&](QDialog* d) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                ASSERT_TRUE(page);
                ClickRow(page, QLatin1String(c.port));
                VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
                ASSERT_TRUE(sheet && sheet->GetPageCount() > 2);
                auto* elements = dynamic_cast<VPortComSpecListNestedPropPage*>(sheet->GetPage(2));
                ASSERT_TRUE(elements);
                const auto selectedRow = [&] {
                  const QList<int> rows = elements->List()->GetSelectedRows();
                  return rows.size() == 1 ? elements->List()->GetItemText(rows.front(), 0) : QString();
                };
                sheet->SetActivePage(2);
                before = selectedRow();
                sheet->SetActivePage(0);
                request(QLatin1String(c.element));
                active = sheet->GetActiveIndex();
                after = selectedRow();
                Click(d, kIdCancel);
              }),
              kModalCancel);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(before, QLatin1String(c.selectedBefore));
    EXPECT_EQ(after, QLatin1String(c.selected));
  }
  mr::intermediate::SetIntermediateMain(nullptr);
}

// The list a port is shown in and the list a request to bring the port into view turns to are
// the same, for a port of each kind of interface, a parameter interface flagged as a service
// among them. A port whose interface is in no file is in no list, and the request leaves the
// sheet as it is.
class PortListOfInterfaceTest : public PortTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("port_lists.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
};

TEST_F(PortListOfInterfaceTest, APortIsBroughtToTheListThatShowsIt) {
  mr::intermediate::RecordingIntermediateMain main;
  mr::intermediate::SetIntermediateMain(&main);
  QFile original(dir.filePath(QStringLiteral("port_lists.arxml")));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray file = original.readAll();
  const struct {
    const char* port;
    const char* list;
  } cases[] = {
      {"PlainIn", "Application Ports"},
      {"ServedIn", "Service Ports"},
      {"TuningIn", "Calibration Ports"},
      {"ServedTuningIn", "Calibration Ports"},
      {"LostIn", ""},
  };
  auto* config = new VComponentTypeDlgConfig;
  config->SetObject(Item(QStringLiteral("/Swcs/Panel")));
  config->SetPortsOnly(true);
  VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
  QMap<QString, QString> listed, brought, shownBefore;
  Script([&](QDialog* d) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i)))
        for (int r = 0; r < page->List()->GetItemCount(); ++r) listed[page->List()->GetItemText(r, 0)] += tabs->tabText(i);
    for (const auto& c : cases) {
      // From another list each time.
      ShowTab(d, QLatin1String(c.list) == u"Service Ports" ? QStringLiteral("Application Ports") : QStringLiteral("Service Ports"));
      const auto shown = [&] {
        auto* front = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->currentWidget());
        const QList<int> rows = front ? front->List()->GetSelectedRows() : QList<int>();
        return tabs->tabText(tabs->currentIndex()) + u'/' +
               (rows.size() == 1 ? front->List()->GetItemText(rows.front(), 0) : QString());
      };
      shownBefore[QLatin1String(c.port)] = shown();
      VTabInfo tab;
      tab.view = 4;
      tab.extra = 17;
      VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
      select->AddItem(Item(QStringLiteral("/Swcs/Panel/") + QLatin1String(c.port)), true);
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
      QApplication::processEvents();
      brought[QLatin1String(c.port)] = shown();
    }
    Click(d, kIdCancel);
  });
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(listed.value(QLatin1String(c.port)), QLatin1String(c.list));
    EXPECT_EQ(brought.value(QLatin1String(c.port)),
              *c.list ? QLatin1String(c.list) + u'/' + QLatin1String(c.port) : shownBefore.value(QLatin1String(c.port)));
  }
  EXPECT_EQ(DialogTest::Saved(QStringLiteral("port_lists.arxml")).toUtf8(), file);
  mr::intermediate::SetIntermediateMain(nullptr);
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

}  // namespace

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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
    EXPECT_EQ(port->IsControlVisible(1, api_ctl::kErrorHandling), c.errorHandling);
    EXPECT_EQ(port->HasTransformationErrorHandling(), c.errorHandling);
    EXPECT_TRUE(port->IsControlVisible(1, api_ctl::kIndirectApi));
    EXPECT_FALSE(port->IsControlReadOnly(1, api_ctl::kIndirectApi));
  }
  // A new port shows none of them.
  VSmartPtr<VPortPrototypeDlgData> fresh = VPortPrototypeDlgData::NewPortOf(Item("/Swcs/Body/Bulb"), 0);
  ASSERT_TRUE(fresh->Load());
  EXPECT_FALSE(fresh->IsControlVisible(1, api_ctl::kIndirectApi));
  EXPECT_FALSE(fresh->IsControlVisible(1, api_ctl::kArgumentList));
}

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

namespace {

// A request to bring a port into view selects it in the port list as a click on its row does:
// the port shown before keeps the input made on it, and input it refuses keeps it shown.
TEST_F(PortListTest, APortSelectionRequestCommitsThePortShownBefore) {
  mr::intermediate::RecordingIntermediateMain main;
  mr::intermediate::SetIntermediateMain(&main);
  const auto bringPort = [&](const QString& name) {
    VTabInfo tab;
    tab.view = 4;
    tab.extra = 17;
    VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
    select->AddItem(Item(QStringLiteral("/Swcs/Body/Lamp/") + name), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
    QApplication::processEvents();
  };
  const struct {
    const char* port;   // the port shown first
    const char* typed;  // the name typed for it before the request
    int result;
    const char* shown;  // the port shown after the request
    bool refused;
  } cases[] = {
      {"LevelIn", "LevelGot", kModalOk, "Beat", false},
      // a name the component type has already
      {"HoursIn", "Dim", kModalCancel, "Dim", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.texts.clear();
    const QString before = Saved();
    QString shown;
    QStringList rows;
    EXPECT_EQ(RunLists([&](QDialog* d) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                ASSERT_TRUE(page);
                ClickRow(page, QLatin1String(c.port));
                Retype(PortMain(page), port_ctl::kNameEdit, QLatin1String(c.typed));
                bringPort(QStringLiteral("Beat"));
                shown = EditOf(PortMain(page), port_ctl::kNameEdit)->text();
                rows = Rows(page);
                Click(d, c.result == kModalOk ? kIdOk : kIdCancel);
              }),
              c.result);
    EXPECT_EQ(shown, QLatin1String(c.shown));
    EXPECT_EQ(boxes.texts.isEmpty(), !c.refused) << boxes.texts.join("|").toStdString();
    if (c.refused) {
      EXPECT_EQ(rows.count(QStringLiteral("Dim")), 1) << rows.join(u',').toStdString();
      EXPECT_EQ(Saved(), before);
    } else {
      EXPECT_TRUE(rows.contains(QStringLiteral("LevelGot"))) << rows.join(u',').toStdString();
      EXPECT_TRUE(Find(QStringLiteral("/Swcs/Body/Lamp/LevelGot")));
    }
  }
  mr::intermediate::SetIntermediateMain(nullptr);
}

}  // namespace

namespace {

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
