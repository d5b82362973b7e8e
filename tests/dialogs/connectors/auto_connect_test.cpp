// The connector commands of a composition on the real object server: the proposals of the
// automatic connection by name (prefixes, postfixes, whole words, split), the connectors its OK
// creates (and the terminator it drops) in the saved file, Cancel, the purge of inconsistent
// connectors with none and with three, and the server runnables made once.
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "tests/dialogs/connector_texts.h"
#include "app/automation_sinks.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/data_item_kinds.h"
#include "core/object/notification_data_collector.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "dialogs/connectors/auto_connect_dialog.h"
#include "dialogs/connectors/auto_connect_commands.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/server_runnables.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/broadcast_log.h"
#include "tests/util/output_sink.h"
#include "tests/util/screenshot.h"
#include "ui/grid_list_ctrl.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace ac = auto_connect_ctl;

namespace {

// Checks the connector commands against a real workspace built from four fixture files, comparing
// ends, names and rows as sorted texts. Some tests set options on VAutoCreateConnectorsDlgData,
// call Recompute and read its source and target maps; others open the dialog with a script queued
// beforehand, which works the controls while DoModal runs. Results are then read back from the
// model, and from the file on disk after SaveChecked. The notification registry, the dialog's
// process options and the runnable dialog's last choice live outside the fixture, so they are
// reset before they can matter. A script that ends without OK makes DoModal return kModalCancel.
class AutoConnectTest : public DialogTest {
 protected:
  void SetUp() override {
    // The folder, the file list and the read-only list must be filled before DialogTest::SetUp
    // runs, because the workspace behind t.Root() is in use directly after it.
    fixtureFolder = QStringLiteral("connectors");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("services.arxml"), QStringLiteral("drive.arxml"),
                    QStringLiteral("frozen.arxml")};
    readOnlyFiles << QStringLiteral("frozen.arxml");
    DialogTest::SetUp();
    // The model service's notifications reach the collector as in the program.
    sinks = std::make_unique<VWorkspaceSinks>(t.Root());
    // The registry is reached through a free function and outlives the fixture, so it is emptied
    // after the sinks are connected and again in TearDown. Otherwise one test would start with
    // entries left by loading or by the test before.
    GetNotifyDataRegistry().clear();
  }
  void TearDown() override {
    // The sinks were built on t.Root(), so they go before the base class tears the workspace down.
    // Left to the destructor, they would be released only after TearDown had finished.
    sinks.reset();
    GetNotifyDataRegistry().clear();
    DialogTest::TearDown();
  }

  // The kind of the key's component decides the form. With a component prototype the text is
  // "engine.TorqueOut"; with anything else the port is the composition's own and stands alone, as
  // in "TorqueReport".
  static QString EndText(const VPortInstanceKey& k) {
    const QString port = vmodel::ShortName(k.port.Get());
    return vmodel::TypeId(k.component.Get()) == kind::kComponentPrototype ? vmodel::ShortName(k.component.Get()) + u'.' + port
                                                                          : port;
  }
  // "source>target" of each proposal, sorted.
  static QStringList Proposals(const VAutoCreateConnectorsDlgData& data) {
    QStringList out;
    // Gives one text per partner, so a source with two targets appears twice and a source without
    // partners not at all. The source is the provider in the P view and the requirer in the R
    // view, so the same pair reads the other way round after a view switch.
    for (const auto& [source, partners] : data.sourceResults.Entries())
      for (const auto& target : partners) out << EndText(source) + u'>' + EndText(target);
    // The sort compares character codes, so capitals come before small letters: "TorqueReport"
    // stands before "gearbox.Speed". Expected lists have to be written in that order.
    out.sort();
    return out;
  }
  static QStringList Keys(const VPortKeySet& set) {
    QStringList out;
    for (const auto& [key, unused] : set.Entries()) out << EndText(key);
    out.sort();
    return out;
  }
  // "first-end>second-end" of each connector of the composition type, sorted.
  QStringList Connectors(const char* type) {
    // Reads the connectors from the model and not from the dialog data, so a proposal shows up
    // here only once it has been stored. The order of the ends does not depend on the view.
    return ConnectorEndTexts(Find(QLatin1String(type)).Get());
  }
  QStringList NamesOf(const char* type, int childKind) {
    QStringList out;
    for (const ComPtr<IElement>& c : vmodel::Children(Find(QLatin1String(type)).Get(), childKind))
      out << vmodel::ShortName(c.Get());
    out.sort();
    return out;
  }
  // Reads the file from the test's working folder, so changes to the model show up only after a
  // save. A file that cannot be opened gives an empty text and not a test failure.
  QString FileText(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Held by pointer so that it can be created after the workspace is loaded and released before
  // the workspace goes.
  std::unique_ptr<VWorkspaceSinks> sinks;
};

TEST_F(AutoConnectTest, ProposalsFollowTheNamesUnderTheOptions) {
  // One set of options with the outcome expected from it. The prefix and postfixes belong to the
  // source and target sides, not to providers and requirers, so they change places when pView is
  // false.
  struct Case {
    const char* what;
    const char* sourcePrefix;
    const char* sourcePostfix;
    const char* targetPostfix;
    bool wholeWord, split, pView;
    QStringList proposals;
    QStringList unmatched;  // of the listed side
  };
  // In the first case EngSpeed loses "Eng" and equals Speed, while TorqueOut and TorqueIn lose
  // their postfixes and meet as Torque. TorqueOut has no "Eng" and still matches, so an affix is
  // taken off just where the name has it. The last case swaps "In" and "Out" because the gearbox's
  // side is now the source; the composition's own TorqueReport counts among the requirers there.
  const Case cases[] = {
      {"prefix and postfixes taken off, whole words", "Eng", "Out", "In", true, false, true,
       {"engine.EngSpeed>gearbox.Speed", "engine.TorqueOut>gearbox.TorqueIn"}, {}},
      // Contained names: the composition's own TorqueReport holds "Torque" too; with split the
      // torque goes out twice (delegation and assembly); the calculator has its connector.
      {"contained names with split", "Eng", "Out", "In", false, true, true,
       {"engine.EngSpeed>gearbox.Speed", "engine.TorqueOut>TorqueReport", "engine.TorqueOut>gearbox.TorqueIn"}, {}},
      {"without the prefix EngSpeed finds no Speed, a longer name", "", "Out", "In", true, false, true,
       {"engine.TorqueOut>gearbox.TorqueIn"}, {"engine.EngSpeed"}},
      {"the requirer view: from the gearbox's side", "", "In", "Out", true, false, false,
       {"gearbox.TorqueIn>engine.TorqueOut"}, {"TorqueReport", "gearbox.Speed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets freshly loaded data, so no option or result carries over from the case
    // before.
    VAutoCreateConnectorsDlgData data(Item(QStringLiteral("/Vehicle/Swc/Plant")));
    ASSERT_TRUE(data.Load());
    data.SetViewMode(c.pView);
    data.sourcePrefix = QLatin1String(c.sourcePrefix);
    data.sourcePostfix = QLatin1String(c.sourcePostfix);
    data.targetPostfix = QLatin1String(c.targetPostfix);
    data.matchWholeWord = c.wholeWord;
    data.allowSplit = c.split;
    // The options are set as plain fields; Recompute then builds the proposals and the unmatched
    // sets from them, so it has to come after the last option and before the first read.
    data.Recompute();
    EXPECT_EQ(Proposals(data), c.proposals);
    // The unmatched set to check is that of the source side: providers in the P view, requirers in
    // the R view.
    EXPECT_EQ(Keys(c.pView ? data.unmatchedProviders : data.unmatchedRequirers), c.unmatched);
  }
}

// A prototype whose type both sends and takes the torque is never connected to itself: the
// torque it sends goes to the gearbox, whichever comes first.
TEST_F(AutoConnectTest, NoProposalJoinsTwoPortsOfOnePrototype) {
  {
    // The new port is committed and the scope closed before any dialog data is loaded, so each
    // Load below sees an engine with both torque ports.
    mr::objsrv::ChangeSetScope set(t.Root());
    ComPtr<IElement> in;
    // With its postfix taken off, the engine's new TorqueIn becomes Torque, exactly as its
    // TorqueOut does. By name alone the engine would fit itself as well as the gearbox.
    ASSERT_EQ(Find(QStringLiteral("/Vehicle/Swc/Engine"))->CreateChild(kind::kPortPrototype, QStringLiteral("TorqueIn"), 1, &in),
              S_OK);
    ASSERT_EQ(in->SetProperty(Prop::Direction, 1), S_OK);
    ASSERT_EQ(in->SetReference(Prop::PortInterface, Find(QStringLiteral("/Vehicle/Ifc/Torque")).Get()), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  // Both views are tried with and without split and merge. Where a source gets a single partner, a
  // port of the same prototype met first could otherwise take the gearbox's place.
  for (const bool pView : {true, false}) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(testing::Message() << (pView ? "P view" : "R view") << (split ? ", split and merge" : ""));
      VAutoCreateConnectorsDlgData data(Item(QStringLiteral("/Vehicle/Swc/Plant")));
      ASSERT_TRUE(data.Load());
      data.SetViewMode(pView);
      data.sourcePostfix = QLatin1String(pView ? "Out" : "In");
      data.targetPostfix = QLatin1String(pView ? "In" : "Out");
      data.matchWholeWord = true;
      data.allowSplit = data.allowMerge = split;
      data.Recompute();
      const QStringList proposals = Proposals(data);
      // Asks for the wanted pair first, because the loop below would pass on an empty list of
      // proposals.
      EXPECT_TRUE(proposals.contains(pView ? "engine.TorqueOut>gearbox.TorqueIn" : "gearbox.TorqueIn>engine.TorqueOut"))
          << proposals.join(u' ').toStdString();
      // The text before ">" names the source's prototype and the text after it the target's, so a
      // pair inside the engine has "engine." in both places.
      for (const QString& p : proposals) EXPECT_FALSE(p.startsWith("engine.") && p.contains(">engine.")) << p.toStdString();
    }
  }
}

TEST_F(AutoConnectTest, HandEditsAndTheSelectionRestrictThePairs) {
  VAutoCreateConnectorsDlgData data(Item(QStringLiteral("/Vehicle/Swc/Plant")));
  ASSERT_TRUE(data.Load());
  data.sourcePrefix = QStringLiteral("Eng");
  data.sourcePostfix = QStringLiteral("Out");
  data.targetPostfix = QStringLiteral("In");
  data.matchWholeWord = true;
  data.Recompute();
  // Withdrawing the only partner makes the provider unmatched; adding it back undoes that.
  const VPortInstanceKey speed(Find(QStringLiteral("/Vehicle/Swc/Engine/EngSpeed")), Find(QStringLiteral("/Vehicle/Swc/Plant/engine")));
  // A key joins a port of the component type with the prototype that carries it in the
  // composition. The port alone would not tell two prototypes of one type apart.
  const VPortInstanceKey input(Find(QStringLiteral("/Vehicle/Swc/Gearbox/Speed")), Find(QStringLiteral("/Vehicle/Swc/Plant/gearbox")));
  data.RemovePair(speed, input);
  EXPECT_EQ(Proposals(data), QStringList{QStringLiteral("engine.TorqueOut>gearbox.TorqueIn")});
  EXPECT_EQ(Keys(data.unmatchedProviders), QStringList{QStringLiteral("engine.EngSpeed")});
  // The target map mirrors the source map. When the last source of a target is withdrawn, the
  // target's entry disappears instead of staying with an empty partner set.
  EXPECT_FALSE(data.targetResults.Contains(input));
  data.AddPair(speed, input);
  EXPECT_EQ(Proposals(data).size(), 2);
  EXPECT_TRUE(data.unmatchedProviders.Empty());
  // The view switch shows the same pairs from the other side.
  data.SetViewMode(false);
  // No Recompute follows the switch. The source map is now keyed by the requirers and still holds
  // the pair added by hand.
  EXPECT_TRUE(data.sourceResults.Contains(input));
  // Opened for the gearbox's speed only: just its pair.
  VPortKeySet chosen;
  // The chosen port is a requirer although the data lists providers as sources, so the restriction
  // has to work from the target end too.
  chosen.Insert(input);
  VAutoCreateConnectorsDlgData restricted(Item(QStringLiteral("/Vehicle/Swc/Plant")), chosen);
  ASSERT_TRUE(restricted.Load());
  restricted.sourcePrefix = QStringLiteral("Eng");
  restricted.matchWholeWord = true;
  restricted.Recompute();
  EXPECT_EQ(Proposals(restricted), QStringList{QStringLiteral("engine.EngSpeed>gearbox.Speed")});
  // Stored, a pair with the composition's own port becomes a delegation connector.
  {
    VAutoCreateConnectorsDlgData split(Item(QStringLiteral("/Vehicle/Swc/Plant")));
    ASSERT_TRUE(split.Load());
    // Without whole words the shortened source name must occur in the target's name. Torque is
    // found in TorqueReport and in TorqueIn, which gives two connectors from one source; EngSpeed
    // is not found in Speed and stays unconnected.
    split.sourcePostfix = QStringLiteral("Out");
    split.allowSplit = true;
    split.Recompute();
    RecordingOutputWindow output;
    // Store is called here without the dialog, so the test opens the change set itself. The
    // connectors are read while that set is still open.
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_TRUE(split.Store());
    EXPECT_EQ(Connectors("/Vehicle/Swc/Plant"),
              (QStringList{QStringLiteral("engine.Calc>gearbox.CalcUser"), QStringLiteral("engine.TorqueOut>TorqueReport"),
                           QStringLiteral("engine.TorqueOut>gearbox.TorqueIn")}));
    // The message counts connectors, not sources: the single port TorqueOut accounts for both.
    EXPECT_EQ(output.Text(), QStringLiteral("Auto-connect: 2 connector(s) created.\n"));
  }
  // A component type that is no composition loads nothing.
  VAutoCreateConnectorsDlgData atomic(Item(QStringLiteral("/Vehicle/Swc/Engine")));
  // Load succeeds even for a type without a composition; there is just nothing to propose
  // afterwards.
  EXPECT_TRUE(atomic.Load());
  atomic.Recompute();
  EXPECT_TRUE(atomic.sourceResults.Empty());
}

TEST_F(AutoConnectTest, OkCreatesTheListedConnectorsAndCancelNothing) {
  // Taken before the first dialog opens, as the baseline for the comparison with the saved file at
  // the end.
  const QString before = FileText(QStringLiteral("drive.arxml"));
  // The options last for the whole process. Resetting them gives the check boxes a known start,
  // whatever an earlier test left behind.
  VAutoCreateConnectorsDlg::ProcessOptions() = {};
  // Cancel after Apply: the model as it was.
  {
    RecordingOutputWindow output;
    VAutoCreateConnectorsDlg dialog(Item(QStringLiteral("/Vehicle/Swc/Plant")));
    // The value -1 cannot come from the list, so the check for more than zero rows also fails if
    // the script did not run.
    int rows = -1;
    Script([&](QDialog* d) {
      Type(d, ac::kSourcePrefix, QStringLiteral("Eng"));
      Click(d, ac::kApply);
      rows = dialog.List()->GetItemCount();
    });
    EXPECT_EQ(dialog.DoModal(), kModalCancel);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(Connectors("/Vehicle/Swc/Plant"), QStringList{QStringLiteral("engine.Calc>gearbox.CalcUser")});
    EXPECT_TRUE(output.Text().isEmpty());
  }
  RecordingOutputWindow output;
  VAutoCreateConnectorsDlg dialog(Item(QStringLiteral("/Vehicle/Swc/Plant")));
  QString pattern;
  QStringList shown;
  bool splitShown = false, incompatibleShown = false;
  Script([&](QDialog* d) {
    // The two boxes are read before any click, since they must show the state after the reset.
    splitShown = qobject_cast<QCheckBox*>(FindControl(d, ac::kAllowSplit))->isChecked();
    incompatibleShown = qobject_cast<QCheckBox*>(FindControl(d, ac::kAllowIncompatible))->isChecked();
    // Click toggles. Split starts checked and is switched off here, while whole-word matching
    // starts unchecked and is switched on.
    Click(d, ac::kAllowSplit);
    Click(d, ac::kMatchWholeWord);
    Type(d, ac::kSourcePrefix, QStringLiteral("Eng"));
    Type(d, ac::kSourcePostfix, QStringLiteral("Out"));
    Type(d, ac::kTargetPostfix, QStringLiteral("In"));
    // Switched on just long enough to read the pattern with the component part in it, then
    // switched off again so that Apply compares the port names without the prototype's name.
    Click(d, ac::kSourceIncluded);
    pattern = qobject_cast<QLineEdit*>(FindControl(d, ac::kSourcePattern))->text();
    Click(d, ac::kSourceIncluded);
    Click(d, ac::kApply);
    // The rows are read before OK closes the dialog. Each has three cells for the source and three
    // for its partner: prototype, port and interface.
    for (int r = 0; r < dialog.List()->GetItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 6; ++c) cells << dialog.List()->GetItemText(r, c);
      shown << cells.join(u'|');
    }
    KeepScreenshot(d, QStringLiteral("auto_connect"));
    Click(d, kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), kModalOk);
  EXPECT_TRUE(splitShown);
  EXPECT_TRUE(incompatibleShown);
  EXPECT_EQ(pattern, QStringLiteral("Eng<COMPONENT_PROTOTYPE>_<PORT_PROTOTYPE>Out"));
  shown.sort();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("engine|EngSpeed|Speed|gearbox|Speed|Speed"),
                                QStringLiteral("engine|TorqueOut|Torque|gearbox|TorqueIn|Torque")}));
  EXPECT_EQ(output.Text(), QStringLiteral("Auto-connect: 2 connector(s) created.\n"));
  EXPECT_EQ(Connectors("/Vehicle/Swc/Plant"),
            (QStringList{QStringLiteral("engine.Calc>gearbox.CalcUser"), QStringLiteral("engine.EngSpeed>gearbox.Speed"),
                         QStringLiteral("engine.TorqueOut>gearbox.TorqueIn")}));
  // The boxes keep their state for the next opening.
  EXPECT_FALSE(VAutoCreateConnectorsDlg::ProcessOptions().allowSplit);
  EXPECT_TRUE(VAutoCreateConnectorsDlg::ProcessOptions().matchWholeWord);
  // Saved: the two connectors are new, the terminator of the now connected speed input is
  // gone, and nothing else of the file changed.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  // Read after SaveChecked, because until then the file still holds the old text.
  const QString after = FileText(QStringLiteral("drive.arxml"));
  EXPECT_EQ(after.count(QStringLiteral("<ASSEMBLY-SW-CONNECTOR")), before.count(QStringLiteral("<ASSEMBLY-SW-CONNECTOR")) + 2);
  EXPECT_TRUE(after.contains(QStringLiteral("<SHORT-NAME>engine_EngSpeed_gearbox_Speed</SHORT-NAME>")));
  EXPECT_FALSE(after.contains(QStringLiteral("MR-PORT-TERMINATOR")));
  EXPECT_TRUE(after.contains(QStringLiteral("<TARGET-R-PORT-REF DEST=\"R-PORT-PROTOTYPE\">/Vehicle/Swc/Gearbox/TorqueIn</TARGET-R-PORT-REF>")));
  // Cuts out the stretch from Plant's short name up to Wreck's. This relies on Plant standing
  // before Wreck in the file; whatever is left must be the same before and after.
  const auto outsidePlant = [](QString text) {
    const int from = text.indexOf(QStringLiteral("<SHORT-NAME>Plant</SHORT-NAME>"));
    const int to = text.indexOf(QStringLiteral("<SHORT-NAME>Wreck</SHORT-NAME>"));
    return text.left(from) + text.mid(to);
  };
  EXPECT_EQ(outsidePlant(after), outsidePlant(before));
}

TEST_F(AutoConnectTest, PurgeReportsNoneOrDeletesTheInconsistentOnes) {
  VSelection plant, wreck;
  plant.emplace_back(Item(QStringLiteral("/Vehicle/Swc/Plant")), nullptr, nullptr);
  wreck.emplace_back(Item(QStringLiteral("/Vehicle/Swc/Wreck")), nullptr, nullptr);
  {
    RecordingOutputWindow output;
    // The return value is the number of deleted connectors. With nothing to delete the user gets a
    // line in the output window and no question.
    EXPECT_EQ(auto_connect_commands::PurgeInconsistentConnectors(plant), 0);
    EXPECT_EQ(output.Text(), QStringLiteral("Purge connectors: No inconsistent connectors found.\n"));
    EXPECT_TRUE(boxes.texts.isEmpty());
  }
  const QStringList all = Connectors("/Vehicle/Swc/Wreck");
  // Four connectors are needed for the counts below: three inconsistent ones and the calculator's,
  // which has to survive.
  ASSERT_EQ(all.size(), 4);
  // No keeps them; a second run does not count the first run's findings again.
  boxes.questionDefault = IDNO;
  // Both runs answer No and return 0. The second question must again say 3; findings carried over
  // from the first run would make it 6.
  EXPECT_EQ(auto_connect_commands::PurgeInconsistentConnectors(wreck), 0);
  EXPECT_EQ(auto_connect_commands::PurgeInconsistentConnectors(wreck), 0);
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts.back(), QStringLiteral("3 inconsistent connector(s) found.\n\nDelete inconsistent connectors?"));
  EXPECT_EQ(Connectors("/Vehicle/Swc/Wreck"), all);
  boxes.questionDefault = IDYES;
  // Clears the event counters so that the batch count below covers the purge and nothing before
  // it.
  ResetEvents();
  EXPECT_EQ(auto_connect_commands::PurgeInconsistentConnectors(wreck), 3);
  EXPECT_EQ(Connectors("/Vehicle/Swc/Wreck"), QStringList{QStringLiteral("engine.Calc>gearbox.CalcUser")});
  EXPECT_EQ(events->batches, 1);  // one change set
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = FileText(QStringLiteral("drive.arxml"));
  for (const char* gone : {"crossed", "clutch", "retarder"})
    EXPECT_FALSE(saved.contains(QStringLiteral("<SHORT-NAME>%1</SHORT-NAME>").arg(QLatin1String(gone)))) << gone;
  // A read-only composition keeps its connectors: the delete is refused and nothing changes.
  VSelection rig;
  // The question is still answered with Yes, so the purge gets as far as deleting. The refusal
  // arrives as a ComError and not as a return value of 0.
  rig.emplace_back(Item(QStringLiteral("/Supplier/Rig")), nullptr, nullptr);
  EXPECT_THROW(auto_connect_commands::PurgeInconsistentConnectors(rig), mr::com::ComError);
  EXPECT_EQ(Connectors("/Supplier/Rig").size(), 1);
}

TEST_F(AutoConnectTest, ServerRunnablesAreMadeOnceAndNotInReadOnlyTypes) {
  VSelection ports;
  ports.emplace_back(Item(QStringLiteral("/Vehicle/Swc/Engine/Calc")), nullptr, nullptr);
  ports.emplace_back(Item(QStringLiteral("/Vehicle/Swc/Engine/Calc")), nullptr, nullptr);  // twice: once
  ports.emplace_back(Item(QStringLiteral("/Vehicle/Swc/Gearbox/CalcUser")), nullptr, nullptr);  // required: never
  VSelection required;
  required.emplace_back(Item(QStringLiteral("/Vehicle/Swc/Gearbox/CalcUser")), nullptr, nullptr);
  // One provided port is enough for the command to be offered, even with a required port in the
  // same selection.
  EXPECT_TRUE(CanCreateServerRunnables(ports));
  EXPECT_FALSE(CanCreateServerRunnables(required));
  // The naming choice is remembered between runs, so it is reset before the script clicks the
  // prefix box.
  VRunnableNameOptionsDlg::LastChoice() = {};
  RecordingOutputWindow output;
  // The log has to exist before the runnables are created, or it would miss their broadcast.
  BroadcastLog log;
  // The prefix is put before the port and the operation: Srv_, Calc and Add give Srv_Calc_Add. The
  // two operations of the port therefore give two runnables.
  Script([](QDialog* d) {
    Click(d, VRunnableNameOptionsDlg::kUsePrefix);
    Type(d, VRunnableNameOptionsDlg::kPrefix, QStringLiteral("Srv_"));
    Click(d, kIdOk);
  });
  EXPECT_TRUE(CreateServerRunnables(ports));
  EXPECT_EQ(NamesOf("/Vehicle/Swc/Engine", kind::kRunnable), (QStringList{QStringLiteral("Srv_Calc_Add"), QStringLiteral("Srv_Calc_Sub")}));
  // Each runnable comes with an event that starts it. The event must refer both to the port and to
  // a runnable.
  const auto triggers = vmodel::Children(Find(QStringLiteral("/Vehicle/Swc/Engine")).Get(), kind::kOperationInvokedEvent);
  ASSERT_EQ(triggers.size(), 2u);
  for (const auto& e : triggers) {
    EXPECT_EQ(vmodel::ShortName(port_model::ReferenceOf(e.Get(), Prop::AccessedPort).Get()), QStringLiteral("Calc"));
    EXPECT_TRUE(port_model::ReferenceOf(e.Get(), Prop::Runnable));
  }
  EXPECT_TRUE(output.Text().isEmpty());
  // The new runnables are announced, their events are not.
  ASSERT_EQ(log.seen.size(), 1);
  EXPECT_TRUE(log.seen.front().startsWith(QStringLiteral("3:"))) << log.seen.front().toStdString();
  EXPECT_EQ(log.seen.front().count(QStringLiteral("/Srv_Calc_")), 2) << log.seen.front().toStdString();
  EXPECT_FALSE(log.seen.front().contains(QStringLiteral("OIT_"))) << log.seen.front().toStdString();
  // Once: a second run (closed with Escape) finds every operation handled.
  Script({});
  // Returns true although nothing new is made; the line in the output window is what tells the
  // user.
  EXPECT_TRUE(CreateServerRunnables(ports));
  EXPECT_EQ(NamesOf("/Vehicle/Swc/Engine", kind::kRunnable).size(), 2);
  EXPECT_EQ(output.Text(), QStringLiteral("No new server runnables created.\n"));
  // The saved file holds them in the behaviour.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileText(QStringLiteral("drive.arxml")).contains(QStringLiteral("<SHORT-NAME>Srv_Calc_Sub</SHORT-NAME>")));
  // A read-only type: not offered, and refused when run anyway.
  VSelection frozen;
  frozen.emplace_back(Item(QStringLiteral("/Supplier/Pump/Calc")), nullptr, nullptr);
  EXPECT_FALSE(CanCreateServerRunnables(frozen));
  // Emptied first, so that the count at the end covers just the box shown for the refused type.
  boxes.texts.clear();
  // A refusal also returns true here, so success has to be judged by the runnables in the model
  // and by the box.
  EXPECT_TRUE(CreateServerRunnables(frozen));
  EXPECT_TRUE(NamesOf("/Supplier/Pump", kind::kRunnable).isEmpty());
  EXPECT_EQ(boxes.texts.size(), 1);
}

}  // namespace

namespace {

// The texts of a list row, cells joined by "|".
QString RowText(VAutoCreateConnectorsDlg& dialog, int row) {
  QStringList cells;
  for (int c = 0; c < 6; ++c) cells << dialog.List()->GetItemText(row, c);
  return cells.join(u'|');
}
// Looks in the port column of the source side and returns the first match, or -1 when no row has
// the port. Callers check the result before they use it as a row.
int RowOfPort(VAutoCreateConnectorsDlg& dialog, const QString& port) {
  for (int r = 0; r < dialog.List()->GetItemCount(); ++r)
    if (dialog.List()->GetItemText(r, 1) == port) return r;
  return -1;
}
// Replaces the selection with the whole row. The row commands act on this selection, so it has to
// be made before they are queried or run.
void SelectOnly(VAutoCreateConnectorsDlg& dialog, int row) {
  dialog.List()->selectionModel()->select(dialog.List()->Model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TEST_F(AutoConnectTest, APartnerPickedByHandIsCreatedAndARemovedOneIsNot) {
  VAutoCreateConnectorsDlg::ProcessOptions() = {};
  RecordingOutputWindow output;
  VAutoCreateConnectorsDlg dialog(Item(QStringLiteral("/Vehicle/Swc/Plant")));
  QStringList seen;
  // Each flag starts as the opposite of what is expected, so a script that did not run cannot
  // pass.
  bool addBefore = false, addAfter = true, removeAfter = false;
  Script([&](QDialog* d) {
    // The same script is called for the port picker that Add opens, so it first finds out which
    // dialog it got. In the picker it chooses a port, clicks OK and returns before the steps meant
    // for the outer dialog.
    if (auto* pick = dynamic_cast<VSelectComponentPortDlg*>(d)) {
      // The gearbox's speed input among the ports that fit.
      for (int r = 0; r < int(pick->ShownCandidates().size()); ++r) {
        // A row of the picker is not an index into Candidates. ShownCandidates translates it,
        // since the list may show just a part of them.
        const auto& c = pick->Candidates()[std::size_t(pick->ShownCandidates()[std::size_t(r)])];
        if (c.portName == QLatin1String("Speed") && c.prototypeName == QLatin1String("gearbox"))
          pick->List()->selectionModel()->select(pick->List()->Model()->index(r, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
      Click(d, kIdOk);
      return;
    }
    // Without prefixes nothing matches: the engine's two signals are listed unconnected.
    const int row = RowOfPort(dialog, QStringLiteral("EngSpeed"));
    // A failed ASSERT leaves the script and not the test. The dialog then closes without OK, and
    // the check on DoModal below fails too.
    ASSERT_GE(row, 0);
    seen << RowText(dialog, row);
    SelectOnly(dialog, row);
    addBefore = dialog.IsCommandEnabled(ac::kAdd);
    // The picker runs inside this call, so the row already shows its new partner when the next
    // line reads it.
    dialog.RunCommand(ac::kAdd);
    seen << RowText(dialog, row);
    addAfter = dialog.IsCommandEnabled(ac::kAdd);
    removeAfter = dialog.IsCommandEnabled(ac::kRemove);
    dialog.RunCommand(ac::kRemove);
    seen << RowText(dialog, row);
    // Adds the partner once more, so OK has one pair to store. The pair withdrawn before must not
    // turn up as a second connector.
    dialog.RunCommand(ac::kAdd);
    Click(d, kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), kModalOk);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("engine|EngSpeed|Speed|-|-|-"), QStringLiteral("engine|EngSpeed|Speed|gearbox|Speed|Speed"),
                               QStringLiteral("engine|EngSpeed|Speed|-|-|-")}));
  EXPECT_TRUE(addBefore);
  EXPECT_FALSE(addAfter);
  EXPECT_TRUE(removeAfter);
  EXPECT_EQ(output.Text(), QStringLiteral("Auto-connect: 1 connector(s) created.\n"));
  EXPECT_EQ(Connectors("/Vehicle/Swc/Plant"),
            (QStringList{QStringLiteral("engine.Calc>gearbox.CalcUser"), QStringLiteral("engine.EngSpeed>gearbox.Speed")}));
}

TEST_F(AutoConnectTest, TheRequirerViewKeepsTheSelectedPairAndRelabelsTheSides) {
  VAutoCreateConnectorsDlg::ProcessOptions() = {};
  VAutoCreateConnectorsDlg dialog(Item(QStringLiteral("/Vehicle/Swc/Plant")));
  QString selected, leftCaption, rightCaption, menu;
  bool rChecked = false;
  Script([&](QDialog* d) {
    Type(d, ac::kSourcePrefix, QStringLiteral("Eng"));
    Click(d, ac::kApply);
    // The row is looked up while the providers are listed. After the switch the port column holds
    // requirers, and EngSpeed stands in the partner's cells.
    const int row = RowOfPort(dialog, QStringLiteral("EngSpeed"));
    ASSERT_GE(row, 0);
    SelectOnly(dialog, row);
    dialog.RunCommand(ac::kRPortView);
    rChecked = dialog.IsCommandChecked(ac::kRPortView) && !dialog.IsCommandChecked(ac::kPPortView);
    // The selection is read afresh because the switch rebuilds the rows from the other side. If
    // anything but one row is selected, the text stays empty and the comparison below fails.
    const QList<int> rows = dialog.List()->GetSelectedRows();
    if (rows.size() == 1) selected = RowText(dialog, rows.front());
    leftCaption = qobject_cast<QGroupBox*>(FindControl(d, ac::kSourceGroup))->title();
    rightCaption = qobject_cast<QGroupBox*>(FindControl(d, ac::kTargetGroup))->title();
    QMenu popup;
    // The menu is filled without being shown, and its separators are recorded as "-", so the
    // grouping of the entries is checked along with their wording.
    dialog.BuildListMenu(&popup);
    QStringList texts;
    for (QAction* a : popup.actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    menu = texts.join(u'|');
    KeepScreenshot(d, QStringLiteral("auto_connect_r_view"));
  });
  EXPECT_EQ(dialog.DoModal(), kModalCancel);
  EXPECT_TRUE(rChecked);
  EXPECT_EQ(selected, QStringLiteral("gearbox|Speed|Speed|engine|EngSpeed|Speed"));
  EXPECT_EQ(leftCaption, QStringLiteral("R-Port Prototype Name:"));
  EXPECT_EQ(rightCaption, QStringLiteral("P-Port Prototype Name:"));
  EXPECT_EQ(menu, QStringLiteral("Show R-Port|Show Connected|-|Add...|Remove|-|R-Port Properties...|Connected Port Properties..."));
  EXPECT_EQ(Connectors("/Vehicle/Swc/Plant"), QStringList{QStringLiteral("engine.Calc>gearbox.CalcUser")});
}

}  // namespace
