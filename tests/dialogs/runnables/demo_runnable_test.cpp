// A new runnable of the demo's LightControl, made through the component type's dialog data as
// the runnable sheet makes it (a 0.1 s timing event, an explicit read of a port's data element,
// an exclusive area it can enter, an inter-runnable variable it reads), saved: the file holds
// it, the generator declares its entry point and its RTE calls in a header that compiles, and
// the checker finds nothing it did not find before.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/runnables/runnable_data.h"

namespace bk = behaviour;

namespace {

class DemoRunnableTest : public DialogTest {
 protected:
  // The folder and file names are set before DialogTest::SetUp(), which builds the workspace from
  // them.
  void SetUp() override {
    // A copy of the demo the program ships.
    fixtureFolder = QStringLiteral("../../../samples");
    fixtureFiles = {QStringLiteral("DataTypes.arxml"), QStringLiteral("PortInterfaces.arxml"),
                    QStringLiteral("Components.arxml"), QStringLiteral("Composition.arxml")};
    DialogTest::SetUp();
  }

  // Runs a program from the build's bin folder and returns what it printed, standard error merged
  // in, so that a failed check can show all of it. The exit code goes to code, which must not be
  // null. The wait ends after 120 s, and since that check is an EXPECT the caller still goes on to
  // test the code itself.
  QString Run(const QString& program, const QStringList& args, int* code) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MR_BINARY_DIR "/bin/") + program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    *code = p.exitCode();
    return QString::fromUtf8(p.readAll());
  }
};

// Returns the first entry of that name, or null if there is none. The list keeps the ownership, so
// the pointer holds only as long as the entry does.
template <class T>
T* NamedIn(const std::vector<VSmartPtr<T>>& list, const char* name) {
  for (const auto& e : list)
    if (e->GetName() == QLatin1String(name)) return e.Get();
  return nullptr;
}

TEST_F(DemoRunnableTest, ANewRunnableOfLightControlIsSavedGeneratedAndChecked) {
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  int code = -1;
  // Taken before anything is edited: the demo may have findings of its own, and only the
  // comparison at the end tells whether the new runnable added one.
  const WorkspaceCheck before = CheckSaved(QStringLiteral("LightControl"));
  ASSERT_TRUE(before.exitCode == 0 || before.exitCode == 1) << before.Text();

  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Demo/ComponentTypes/LightControl")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  // The null element makes this a new runnable of the type.
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type.Get(), nullptr));
  r->Load(false);
  // The name comes before the points because a proposed event name contains it:
  // LightControl_Monitor gives TMT_LightControl_Monitor, which the pattern below looks for.
  r->SetName(QStringLiteral("LightControl_Monitor"));
  // A timing event needs no candidate, hence the empty braces, but it needs a period: Validate()
  // refuses one left at 0.
  r->AddBehaviourPoint(*bk::KindOf(bk::code::kTiming), {})->period = 0.1;
  const auto reads = CollectBehaviourCandidates(*bk::KindOf(bk::code::kExplicitRead), type->GetElement().Get());
  const auto door = std::find_if(reads.begin(), reads.end(), [](const VBehaviourCandidate& c) { return c.Text() == u"RpDoorState.State"; });
  // Stops the test before the iterator is dereferenced if the demo no longer offers this pair.
  ASSERT_NE(door, reads.end());
  r->AddBehaviourPoint(*bk::KindOf(bk::code::kExplicitRead), *door);
  // Use 1 of an area is the one saved as a can-enter reference; for the variable below, 1 is
  // reading.
  r->SetUsage(NamedIn(type->GetExclusiveAreas(), "EA_Level"), 1);
  r->SetUsage(NamedIn(type->GetInterRunnableVariables(), "IrvTargetLevel"), 1);
  // -1 means nothing was refused; otherwise the result is the number of the control at fault and
  // the message is in boxes.
  ASSERT_EQ(r->Validate(), -1) << boxes.texts.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(StoreInChangeSet(r.Get()));
  const QString text = Saved(QStringLiteral("Components.arxml"));
  for (const char* expected : {
           "<SHORT-NAME>LightControl_Monitor</SHORT-NAME>",
           "<CAN-ENTER-EXCLUSIVE-AREA-REF DEST=\"EXCLUSIVE-AREA\">/Demo/ComponentTypes/LightControl/LightControl_Behavior/EA_Level</CAN-ENTER-EXCLUSIVE-AREA-REF>",
           "<LOCAL-VARIABLE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Demo/ComponentTypes/LightControl/LightControl_Behavior/IrvTargetLevel</LOCAL-VARIABLE-REF>",
           "<SHORT-NAME>Read_RpDoorState_State</SHORT-NAME>",
           "<START-ON-EVENT-REF DEST=\"RUNNABLE-ENTITY\">/Demo/ComponentTypes/LightControl/LightControl_Behavior/LightControl_Monitor</START-ON-EVENT-REF>",
           "<PERIOD>0.1</PERIOD>",
       })
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  // The timing event names the runnable and holds the period.
  const QRegularExpression timing(QStringLiteral("<TIMING-EVENT[^>]*>\\s*<SHORT-NAME>TMT_LightControl_Monitor</SHORT-NAME>\\s*"
                                                 "<START-ON-EVENT-REF[^>]*>[^<]*/LightControl_Monitor</START-ON-EVENT-REF>\\s*"
                                                 "<PERIOD>0.1</PERIOD>"));
  // The texts above could each come from a different element; this match ties name, runnable and
  // period to one event, with only white space between them.
  EXPECT_TRUE(timing.match(text).hasMatch());

  QTemporaryDir out;
  // The generator is a process of its own and reads the workspace from disk, so it can run only
  // after the save above.
  const QString generated = Run(QStringLiteral("MRSwcGen"),
                                {QStringLiteral("-d"), mcf, QStringLiteral("-m"), QStringLiteral("LightControl"),
                                 QStringLiteral("-g"), QStringLiteral("c"), QStringLiteral("-o"), QStringLiteral("c=") + out.path()},
                                &code);
  ASSERT_EQ(code, 0) << generated.toStdString();
  QFile header(QDir(out.path()).filePath(QStringLiteral("Rte_LightControl.h")));
  ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << QDir(out.path()).entryList().join(QStringLiteral(", ")).toStdString();
  const QString contract = QString::fromUtf8(header.readAll());
  // The first two names contain the runnable's name, the third only the port and the element.
  for (const char* expected : {"#define RTE_RUNNABLE_LightControl_Monitor LightControl_Monitor",
                               "Rte_IrvRead_LightControl_Monitor_IrvTargetLevel", "Rte_Read_RpDoorState_State"})
    EXPECT_TRUE(contract.contains(QLatin1String(expected))) << expected << "\n" << contract.toStdString();
  QFile probe(QDir(out.path()).filePath(QStringLiteral("probe.c")));
  ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
  probe.write("#include \"Rte_LightControl.h\"\n");
  // Closing writes the buffered line out before the compiler opens the file.
  probe.close();
  QProcess gcc;
  // The probe includes nothing else, so the header has to bring in all it needs. The output folder
  // is searched before the contract folder. Without -Werror, a warning leaves the exit code at 0.
  gcc.start(QStringLiteral("gcc"), {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-fsyntax-only"),
                                    QStringLiteral("-I") + out.path(),
                                    QStringLiteral("-I" MR_TEST_DATA "/console/rtegen/golden/door_unit/contract"),
                                    probe.fileName()});
  ASSERT_TRUE(gcc.waitForFinished(60000));
  EXPECT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();

  const WorkspaceCheck after = CheckSaved(QStringLiteral("LightControl"));
  EXPECT_EQ(after.findings, before.findings) << after.Text();
}

}  // namespace
