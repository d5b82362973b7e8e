// Completing the ports selected in a composition on the real object server: delegation ports on
// the composition, counterparts on a component prototype, the ports left alone (connected,
// service, calibration on an application type), the read-only target, and the dialog's choices.
#include <QLineEdit>

#include "dialog_fixture.h"
#include "tests/dialogs/connector_texts.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/change_set_scope.h"
#include "dialogs/ports/complete_ports_dialog.h"
#include "dialogs/ports/port_row_commands.h"
#include "core/object/data_item_kinds.h"
#include "tests/dialogs/broadcast_log.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "tests/util/output_sink.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace cpc = complete_ports_ctl;

namespace {

// Each test builds a configuration over the garage with Config, lets the dialog data or the dialog
// complete it, then reads the model back through Ports and Connectors as plain strings. Comparing
// those strings before and after shows what was created, on which type and with which direction.
class CompletePortsTest : public DialogTest {
 protected:
  void SetUp() override {
    // The folder and file lists are filled before DialogTest::SetUp is called; fixed.arxml stands
    // in both lists, so it is loaded like the others but read-only.
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("garage.arxml"), QStringLiteral("fixed.arxml")};
    readOnlyFiles << QStringLiteral("fixed.arxml");
    DialogTest::SetUp();
  }

  // The configuration over the garage with the ports (context path, port path); "" as context
  // names the garage itself.
  VSmartPtr<VCompletePortPrototypeDlgConfig> Config(const std::vector<std::pair<const char*, const char*>>& ports) {
    VSmartPtr<VCompletePortPrototypeDlgConfig> config(new VCompletePortPrototypeDlgConfig);
    config->SetComponent(Item(QStringLiteral("/Garage/Garage")));
    // The context is tested by its first character, so it must be a string and not null: {"",
    // "/Garage/Garage/OpenOut"} adds the port with the garage type itself as context,
    // {"/Garage/Garage/door", ...} with that prototype.
    for (const auto& [context, port] : ports)
      config->AddPortToComplete(Find(QLatin1String(*context ? context : "/Garage/Garage")).Get(),
                                Find(QLatin1String(port)).Get());
    return config;
  }

  // "name:direction" of each port of the type, and "first-end>second-end" of each connector of
  // the garage (an end as "context.port", the garage's own ports without context).
  QStringList Ports(const char* type) {
    QStringList out;
    for (const ComPtr<IElement>& port : vmodel::Children(Find(QLatin1String(type)).Get(), kind::kPortPrototype)) {
      QString name;
      port->GetShortName(&name);
      QVariant d;
      port->GetProperty(Prop::Direction, &d);
      // A port without a direction value would also read as 0, because toInt of an empty QVariant
      // gives 0. The third case below, which puts the provider first, shows that 0 is the
      // providing side and 1 the requiring one.
      out << name + QLatin1Char(':') + QString::number(d.toInt());
    }
    // Sorting makes the result independent of the order of the children in the model, so the
    // expected lists must be written in alphabetical order.
    out.sort();
    return out;
  }
  // The order is taken as the helper gives it, and the tests compare whole lists, so expected
  // connectors must follow that order.
  QStringList Connectors() {
    return ConnectorEndTexts(Find(QStringLiteral("/Garage/Garage")).Get());
  }
};

TEST_F(CompletePortsTest, EachSelectedPortGetsItsCounterpartOrIsLeftAlone) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> ports;
    const char* target;  // a component prototype of the garage, or none
    // When set, a port that already has a connector may get a further one; when not set, such a
    // port is skipped.
    bool splitAndMerge;
    QStringList garagePorts, openerPorts, connectors;
    const char* line;
  };
  // The one connector the garage has from the start. It must survive every case, which is why it
  // appears in each expected list.
  const QString kOpenDelegation = QStringLiteral("door.Open>OpenOut");
  // A delegation keeps the direction and a counterpart turns it round: door's Bell becomes Bell:1
  // on the garage but Bell:0 on the opener. In the first case three ports are selected and one is
  // made, as Open already ends in door.Open>OpenOut and Diag is the service port. OpenOut stays 0
  // on the opener, since that connector is a delegation from the garage's own port into the
  // opener.
  const Case cases[] = {
      {"delegation: the connected and the service port stay as they are",
       {{"/Garage/Garage/door", "/Garage/Door/Bell"},
        {"/Garage/Garage/door", "/Garage/Door/Open"},
        {"/Garage/Garage/door", "/Garage/Door/Diag"}},
       nullptr, false, {"Bell:1", "OpenOut:0"}, {}, {"door.Bell>Bell", kOpenDelegation},
       "Complete Ports : 1 Port prototype(s) successfully created and connected.\n"},
      {"split and merge: the connected port gets another one",
       {{"/Garage/Garage/door", "/Garage/Door/Open"}},
       nullptr, true, {"Open:0", "OpenOut:0"}, {}, {"door.Open>Open", kOpenDelegation},
       "Complete Ports : 1 Port prototype(s) successfully created and connected.\n"},
      {"on a component prototype: the other way round, the provider first; no calibration on an application type",
       {{"/Garage/Garage/door", "/Garage/Door/Bell"}, {"/Garage/Garage/door", "/Garage/Door/Tune"}},
       "/Garage/Garage/opener", false, {"OpenOut:0"}, {"Bell:0"}, {kOpenDelegation, "opener.Bell>door.Bell"},
       "Complete Ports : 1 Port prototype(s) successfully created and connected.\n"},
      {"the garage's own port, delegated already, delegated into a component prototype as well",
       {{"", "/Garage/Garage/OpenOut"}},
       "/Garage/Garage/opener", true, {"OpenOut:0"}, {"OpenOut:0"}, {kOpenDelegation, "opener.OpenOut>OpenOut"},
       "Complete Ports : 1 Port prototype(s) successfully created and connected.\n"},
      {"a read-only target takes nothing",
       {{"/Garage/Garage/door", "/Garage/Door/Bell"}},
       "/Garage/Garage/frozen", false, {"OpenOut:0"}, {}, {kOpenDelegation},
       "Complete Ports : No port prototype was created! The component prototype references a read-only component type.\n"},
      {"the garage's own port without target",
       {{"", "/Garage/Garage/OpenOut"}},
       nullptr, false, {"OpenOut:0"}, {}, {kOpenDelegation},
       "Complete Ports : No port prototype was created! The port prototypes are already completed or the creation is not permitted.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on the fixture as loaded: its changes are reverted at the end.
    mr::objsrv::ChangeSetScope set(t.Root());
    // Installed before the data object exists, so that the text compared below holds everything
    // written from Load to Store.
    RecordingOutputWindow output;
    VSmartPtr<VCompletePortPrototypeDlgData> data(
        new VCompletePortPrototypeDlgData(VSmartPtr<VDialogConfig>(Config(c.ports).Get())));
    ASSERT_TRUE(data->Load());
    data->SetAllowSplitAndMerge(c.splitAndMerge);
    // Without a target the completion type stays as Load left it, which for door's ports means
    // delegation to the garage. Type 1 goes together with a target prototype.
    if (c.target) {
      data->SetCompletionType(1);
      data->SetTargetPrototype(Item(QLatin1String(c.target)));
    }
    // -1 means that no control is complained about. The read-only target passes here too; its
    // refusal shows only in the output line after Store.
    ASSERT_EQ(data->Validate(), -1);
    {
      // The read access is held just for Store and released before the model is read back. Store
      // also answers true when no port could be made, so its result alone does not tell success
      // from nothing done.
      VWspReadAccess access;
      EXPECT_TRUE(data->Store());
    }
    EXPECT_EQ(Ports("/Garage/Garage"), c.garagePorts);
    EXPECT_EQ(Ports("/Garage/Opener"), c.openerPorts);
    EXPECT_EQ(Connectors(), c.connectors);
    EXPECT_EQ(output.Text(), QLatin1String(c.line));
    // The count is that of the new connectors, each with its port and where it stands.
    EXPECT_EQ(data->GetCreatedPorts().size(), std::size_t(c.connectors.size() - 1));
    EXPECT_TRUE(Ports("/Fixed/Frozen").isEmpty());
  }
}

TEST_F(CompletePortsTest, TheDialogPresetsByTheSelectionAndKeepsSplitAndMerge) {
  // The choice is static and outlives the dialog, so it is reset here and again at the end to keep
  // the tests independent of their order.
  VCompletePortPrototypeDlg::AllowSplitAndMerge() = false;
  // Only the garage's own port: "Software Component Ports", and a target is needed.
  {
    RecordingOutputWindow output;
    VCompletePortPrototypeDlg dialog(Config({{"", "/Garage/Garage/OpenOut"}}));
    // Each flag starts with the opposite of the expected value, so a script that never ran would
    // fail the checks.
    bool delegationEnabled = true, componentChecked = false;
    QString shown;
    // The script runs for each dialog that opens, also for the selection dialog nested inside this
    // one. The cast tells them apart: the inner dialog picks the opener and returns, after which
    // the outer run goes on behind its click on kSelectPrototype.
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (select->Model().Rows()[std::size_t(row)].name.endsWith(QLatin1String("opener")))
            select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      // The presets are read before the first click, as later clicks could change them.
      delegationEnabled = FindControl(d, cpc::kDelegationRadio)->isEnabled();
      componentChecked = qobject_cast<QAbstractButton*>(FindControl(d, cpc::kComponentPortsRadio))->isChecked();
      Click(d, cpc::kAllowSplitAndMerge);
      Click(d, kIdOk);
      // Refused: no component prototype yet.
      EXPECT_EQ(boxes.texts.size(), 1u);
      EXPECT_TRUE(d->isVisible());
      Click(d, cpc::kSelectPrototype);
      // The selection dialog has already been closed by the nested run of this script, so the edit
      // shows the chosen prototype.
      shown = qobject_cast<QLineEdit*>(FindControl(d, cpc::kPrototypeEdit))->text();
      KeepScreenshot(d, QStringLiteral("complete_ports"));
      Click(d, kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), kModalOk);
    EXPECT_FALSE(delegationEnabled);
    EXPECT_TRUE(componentChecked);
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String("Cannot complete port prototypes."))) << boxes.texts.front().toStdString();
    EXPECT_EQ(shown, QStringLiteral("opener"));
    // OpenOut is already delegated from the door, so the opener gets its port only because split
    // and merge was ticked before OK.
    EXPECT_EQ(Ports("/Garage/Opener"), QStringList{QStringLiteral("OpenOut:0")});
    ASSERT_TRUE(dialog.Data());
    EXPECT_EQ(dialog.Data()->GetCreatedPorts().size(), 1u);
  }
  EXPECT_TRUE(VCompletePortPrototypeDlg::AllowSplitAndMerge());
  // A port of an inner prototype: delegation preset, the prototype choice off until the other
  // type is chosen; the split-and-merge choice of the last OK is shown; Cancel does nothing.
  {
    RecordingOutputWindow output;
    const QStringList before = Connectors();
    VCompletePortPrototypeDlg dialog(Config({{"/Garage/Garage/door", "/Garage/Door/Bell"}}));
    bool delegation = false, split = false, selectBefore = true, selectAfter = false;
    Script([&](QDialog* d) {
      delegation = qobject_cast<QAbstractButton*>(FindControl(d, cpc::kDelegationRadio))->isChecked();
      split = qobject_cast<QAbstractButton*>(FindControl(d, cpc::kAllowSplitAndMerge))->isChecked();
      selectBefore = FindControl(d, cpc::kSelectPrototype)->isEnabled();
      Click(d, cpc::kComponentPortsRadio);
      selectAfter = FindControl(d, cpc::kSelectPrototype)->isEnabled();
      Click(d, kIdCancel);
    });
    EXPECT_EQ(dialog.DoModal(), kModalCancel);
    EXPECT_TRUE(delegation);
    EXPECT_TRUE(split);
    EXPECT_FALSE(selectBefore);
    EXPECT_TRUE(selectAfter);
    EXPECT_EQ(Connectors(), before);
    EXPECT_TRUE(output.lines.empty());
  }
  VCompletePortPrototypeDlg::AllowSplitAndMerge() = false;
}

// The structure list's "Complete Ports...": the rows' ports under one parent, the completion on
// the composition's type, and the created ports announced with where they stand.
TEST_F(CompletePortsTest, TheListCommandCompletesTheRowsPortsAndAnnouncesThem) {
  // The third argument is the parent under which the row stands: a component prototype for an
  // inner port, the composition type for its own port.
  const auto row = [&](const char* port, const char* parent) {
    return VSelectionEntry(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(Find(QLatin1String(port)).Get())), nullptr,
                           GetDataManager()->CreateTypedDataItem(Find(QLatin1String(parent)).Get()));
  };
  struct Case {
    const char* what;
    VSelection rows;
    bool enabled;
  };
  // The parent decides: two ports under the door can be completed together, but a row under the
  // door and one under the garage cannot, although each would be accepted alone.
  const Case cases[] = {
      {"no rows", {}, false},
      {"two ports of one prototype", {row("/Garage/Door/Bell", "/Garage/Garage/door"), row("/Garage/Door/Open", "/Garage/Garage/door")}, true},
      {"a port of a prototype and one of the type",
       {row("/Garage/Door/Bell", "/Garage/Garage/door"), row("/Garage/Garage/OpenOut", "/Garage/Garage")}, false},
      {"the type's own port", {row("/Garage/Garage/OpenOut", "/Garage/Garage")}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(port_row_commands::CanCompletePortPrototypes(c.rows), c.enabled) << c.what;

  VCompletePortPrototypeDlg::AllowSplitAndMerge() = false;
  // The same port is selected twice on purpose; one port and one announcement are expected further
  // down.
  const VSelection rows = {row("/Garage/Door/Bell", "/Garage/Garage/door"), row("/Garage/Door/Bell", "/Garage/Garage/door")};
  // Cancel: nothing made, nothing announced.
  {
    BroadcastLog heard;
    Script([&](QDialog* d) { Click(d, kIdCancel); });
    // The command answers true after Cancel as well, so callers cannot take the result as a sign
    // that ports were created.
    EXPECT_TRUE(port_row_commands::CompletePortPrototypes(rows));
    EXPECT_TRUE(heard.seen.isEmpty()) << heard.seen.join(u' ').toStdString();
    EXPECT_EQ(Ports("/Garage/Garage"), QStringList{QStringLiteral("OpenOut:0")});
  }
  RecordingOutputWindow output;
  BroadcastLog heard;
  int shown = 0;
  Script([&](QDialog* d) {
    ++shown;
    // OK alone is enough, since a port of an inner prototype presets delegation, which needs no
    // target.
    Click(d, kIdOk);
  });
  EXPECT_TRUE(port_row_commands::CompletePortPrototypes(rows));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Ports("/Garage/Garage"), (QStringList{QStringLiteral("Bell:1"), QStringLiteral("OpenOut:0")}));
  // The entry names the new port and, after the @, the composition it stands in. The whole list is
  // compared, so a second broadcast for the duplicate row would fail here.
  EXPECT_EQ(heard.seen, QStringList{QStringLiteral("57:/Garage/Garage/Bell@/Garage/Garage")});
  // Ports without an interface open no dialog.
  Script([&](QDialog*) { ADD_FAILURE() << "shown"; });
  // The item wraps the door, a component prototype instead of a port, so there is no interface to
  // complete. The command still answers true.
  EXPECT_TRUE(port_row_commands::CompletePortPrototypes({VSelectionEntry(
      VSmartPtr<VDataItem>(new VPortPrototypeDataItem(Find(QStringLiteral("/Garage/Garage/door")).Get())), nullptr,
      Item(QStringLiteral("/Garage/Garage")))}));
}

}  // namespace
