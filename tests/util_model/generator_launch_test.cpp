/*
 * Runs VGenerationRun and RunGeneration against a small shell script that plays the generator and
 * appends its arguments to calls.txt. The fixture makes the script's temporary folder the
 * generator tool folder and gives the testing model to the data manager. A test then builds
 * elements, wraps them in a selection, starts a run and reads the started command lines back
 * through Calls(). Where message boxes or output text matter, a ScriptedRunner or
 * RecordingOutputWindow is declared before the run it observes. The tool folder and the data
 * manager's model are set outside the fixture, so TearDown resets both.
 */
#include "util_model/generator_launch.h"

#include <algorithm>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/check.h"
#include "tests/util/output_sink.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/scripted_runner.h"
#include "tests/util/test_app.h"
#include "util/macro_expansion.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class GeneratorLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(tools.isValid());
    SetGeneratorToolFolder(tools.path());
    generator = tools.filePath("MRSwcGen");
    QFile f(generator);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script logs first and picks its exit code afterwards, so a failing call is recorded too.
    // For "-s /tmp/sys.arxml -m Bad ..." the fourth argument is Bad, which exits with 3; other
    // names exit with 0. The log goes beside the script itself, whatever the working directory is.
    f.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/calls.txt\"\n"
            "case \"$4\" in Bad) exit 3;; esac\nexit 0\n");
    f.close();
    // A newly written file has no execute permission; without this the script could not be
    // started.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GetDataManager()->SetModel(ComPtr<IModel>(t.Root()));
  }
  void TearDown() override {
    GetDataManager()->ClearModel();
    SetGeneratorToolFolder({});
  }
  // Keeps the order of the items, which the expected call order depends on. An empty list gives an
  // existing but empty collection, a different case from a null selection.
  ComPtr<ICollection> Selection(std::initializer_list<ComPtr<IElement>> items) {
    ComPtr<ICollection> c;
    EXPECT_EQ(t.Root()->CreateCollection(&c), S_OK);
    for (auto& e : items) c->Add(e.Get());
    return c;
  }
  // One entry per start, in order, added up over the runs of a test. Without a calls.txt the list
  // is empty, which is how tests show that nothing was started.
  QStringList Calls() {
    QFile f(tools.filePath("calls.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Passed to the run as a function, not as a text. The tests create no such file: the script only
  // echoes the path.
  static QString SystemDescription() { return QStringLiteral("/tmp/sys.arxml"); }

  QTemporaryDir tools;
  QString generator;
  TestingModel t;
  // Must stay declared after t, since members are initialized in declaration order and this one is
  // made from t.
  ComPtr<IElement> pkg = t.Package("Swcs");
};

TEST_F(GeneratorLaunchTest, ContractHeadersGoIntoOneFolderPerComponentType) {
  auto door = t.ComponentType(pkg, "Door", 73);
  auto seat = t.ComponentType(pkg, "Seat", 73);
  RecordingOutputWindow out;
  VGenerationRun run(Selection({door, seat}), SystemDescription, kGenerateContractHeaders, generator, "/out/");
  // The trailing slash of "/out/" is dropped, so the folders below read /out/Seat.
  EXPECT_EQ(run.OutputFolder(), "/out");
  EXPECT_EQ(run.TargetKind(), 72);
  ASSERT_TRUE(run.CanRun());
  EXPECT_TRUE(RunGeneration(run));
  // The calls come in reverse order of the selection: Door and Seat were selected, Seat is
  // generated first. Each contract header call gets its own folder, the output folder plus the
  // type's name.
  EXPECT_EQ(Calls(), (QStringList{"-s /tmp/sys.arxml -m Seat -g c -o /out/Seat",
                                  "-s /tmp/sys.arxml -m Door -g c -o /out/Door"}));
  EXPECT_TRUE(out.Text(kOutputViewCodeGeneration).contains("Executing \"" + generator + "\" -s"));
  // No check message is left when the check does not block; the test of blocking errors sees it
  // set.
  EXPECT_FALSE(run.CheckMessage());
}

TEST_F(GeneratorLaunchTest, TemplatesGoIntoTheOutputFolderItself) {
  auto door = t.ComponentType(pkg, "Door", 73);
  auto bad = t.ComponentType(pkg, "Bad", 73);
  RecordingOutputWindow out;
  // A mixed-case program path with Windows separators and ".exe" is the same generator.
  QString stored = tools.path() + "\\mrswcgen.exe";
  VGenerationRun wrongCase(Selection({door}), SystemDescription, kGenerateTemplates, stored, "/out");
  EXPECT_FALSE(wrongCase.CanRun());  // no such file: names are case-sensitive here

  VGenerationRun run(Selection({bad, door}), SystemDescription, kGenerateTemplates,
                     tools.path() + "\\MRSwcGen.exe", "/out");
  // The backslash is read as a separator and ".exe" is dropped, which leads to the script MRSwcGen
  // in the tool folder.
  EXPECT_EQ(run.ProgramPath(), generator);
  // One object failing does not fail the run when another succeeded.
  EXPECT_TRUE(RunGeneration(run));
  // Door was selected last and runs first; Bad then exits with 3, and the run still counts as
  // successful. With "-g i" both calls get /out itself, with no folder per type.
  EXPECT_EQ(Calls(), (QStringList{"-s /tmp/sys.arxml -m Door -g i -o /out",
                                  "-s /tmp/sys.arxml -m Bad -g i -o /out"}));
}

TEST_F(GeneratorLaunchTest, RefusedSelectionsAndPrograms) {
  auto door = t.ComponentType(pkg, "Door", 73);
  auto ecu = t.Create(106, pkg, "Ecu");
  // Declared before the runs so that a message box would be recorded; the test expects none.
  ScriptedRunner runner;
  struct Case {
    ComPtr<ICollection> selection;
    int mode;
    QString program;
  } cases[] = {
      {Selection({door, ecu}), kGenerateContractHeaders, generator},  // mixed kinds
      {Selection({door}), 4, generator},                              // mode
      {Selection({door}), kGenerateContractHeaders, ""},              // component types need a program
      {Selection({}), kGenerateContractHeaders, generator},
      {nullptr, kGenerateContractHeaders, generator},
      {Selection({door}), kGenerateContractHeaders, "/bin/sh"},        // not a generator
      {Selection({pkg}), kGenerateContractHeaders, generator},         // not a component type
  };
  // RunGeneration has to refuse by itself as well, so a caller that did not ask CanRun first
  // starts nothing either.
  for (auto& c : cases) {
    VGenerationRun run(c.selection, SystemDescription, c.mode, c.program, "/out");
    EXPECT_FALSE(run.CanRun());
    EXPECT_FALSE(RunGeneration(run));
  }
  EXPECT_TRUE(Calls().isEmpty());
  EXPECT_TRUE(runner.boxes.empty());
  // Both a mixed selection and a null one have no single kind and answer -1.
  EXPECT_EQ(GetSelectionKind(Selection({door, ecu}).Get()), -1);
  EXPECT_EQ(GetSelectionKind(nullptr), -1);
}

TEST_F(GeneratorLaunchTest, GeneratorsThatDoNotExistHereAreNamedToTheUser) {
  auto door = t.ComponentType(pkg, "Door", 73);
  ScriptedRunner runner;
  // Neither name exists in the tool folder, and each attempt adds one message box.
  for (const char* name : {"MRCfgCmd.exe", "MRRteGen"}) {
    VGenerationRun run(Selection({door}), SystemDescription, kGenerateContractHeaders,
                       tools.path() + "/" + name, "/out");
    EXPECT_FALSE(RunGeneration(run));
  }
  // An assertion that ends the test, because the next line reads the first box.
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_TRUE(runner.boxes[0].text.contains("is not available on this system"));
  // A generator of the right name outside the installation is not run either.
  QTemporaryDir other;
  // The copy keeps the execute permission, so the folder is the only thing that sets it apart from
  // the accepted generator.
  QFile::copy(generator, other.filePath("MRSwcGen"));
  VGenerationRun foreign(Selection({door}), SystemDescription, kGenerateContractHeaders,
                         other.filePath("MRSwcGen"), "/out");
  EXPECT_FALSE(RunGeneration(foreign));
  EXPECT_EQ(runner.boxes.size(), 3u);
  EXPECT_TRUE(Calls().isEmpty());
}

// A failed check lists what it found in the consistency messages, each finding with its element
// to go to, the same findings as the generator's own check of the component type: also those
// about what the type uses (an interface in another package).
TEST_F(GeneratorLaunchTest, BlockingCheckErrorsStopTheRunAndAreListedWithTheirElements) {
  auto door = t.ComponentType(pkg, "Door", 73);
  auto dangling = t.Create(78, door, "Dangling", 0);  // a port without interface
  auto ifs = t.Package("Interfaces");
  auto lamp = t.Interface(ifs, "LampIf", 1);
  auto untyped = t.DataElement(lamp, "Level", nullptr);  // a data element without type
  // The port is the only link from Door to LampIf, so a finding about Level shows that the check
  // follows references out of the package.
  t.Port(door, "Lamp", 1, lamp);
  ScriptedRunner runner;
  RecordingOutputWindow out;
  VGenerationRun run(Selection({door}), SystemDescription, kGenerateContractHeaders, generator, "/out");
  ASSERT_TRUE(run.CanRun());
  EXPECT_FALSE(RunGeneration(run));
  ASSERT_EQ(runner.boxes.size(), 1u);
  EXPECT_EQ(runner.boxes[0].text, "The pre code generation check failed.");
  EXPECT_EQ(out.shownViews, std::vector<int>{kOutputViewConsistency});
  ASSERT_TRUE(run.CheckMessage());
  EXPECT_EQ(run.CheckMessage()->GetTypeId(), 51);
  EXPECT_TRUE(Calls().isEmpty());

  ComPtr<IModelService> service;
  ASSERT_EQ(door->GetOwnerModel(&service), S_OK);
  // The same check is run directly on the component type, and its findings are the measure for
  // what the run listed.
  const std::vector<VCheckMessageInfo> expected = CheckElementInObjectServer(service.Get(), door.Get());
  // Guards the comparison below, which two empty lists would pass.
  ASSERT_FALSE(expected.empty());
  QStringList listed, wanted;
  for (const auto& f : out.findings) listed << f.elementKey + u' ' + f.text.trimmed();
  // Rebuilds the listed line from each finding: the key, the severity padded to ten characters,
  // then number, text and path.
  for (const auto& m : expected)
    wanted << m.elementKey + u' ' + (m.severity == kSeverityError ? "[error]   " : m.severity == kSeverityWarning ? "[warning] " : "[info]    ") +
                  QString::number(m.number) + ": " + m.text + " (" + m.elementPath + ")";
  // A finding that the check returns twice is listed once, so repeats are taken out before
  // comparing; the order still counts.
  wanted.removeDuplicates();
  EXPECT_EQ(listed, wanted);
  for (const auto& about : {dangling, untyped}) {
    QString key;
    ASSERT_EQ(about->GetKey(&key), S_OK);
    // The space after the key keeps it from matching a longer key that begins with the same
    // characters.
    EXPECT_TRUE(listed.filter(key + u' ').size() >= 1) << NameOf(about.Get()).toStdString() << "\n"
                                                        << listed.join(u'\n').toStdString();
  }
  const QString text = out.Text(kOutputViewConsistency);
  EXPECT_TRUE(text.startsWith("Consistency check of 1 element(s) started.\n")) << text.toStdString();
  // The expected number counts the findings as the check returned them, before repeats were
  // removed.
  EXPECT_TRUE(text.contains(QStringLiteral("\n%1 Errors\n").arg(std::count_if(expected.begin(), expected.end(), [](auto& m) {
    return m.severity == kSeverityError;
  })))) << text.toStdString();
}

TEST_F(GeneratorLaunchTest, EcuProjectGeneratesForTheTypesOfItsRootComposition) {
  auto door = t.ComponentType(pkg, "Door", 73);
  auto seat = t.ComponentType(pkg, "Seat", 73);
  auto top = t.ComponentType(pkg, "Top", 77);
  t.Prototype(top, "DoorFront", door);
  t.Prototype(top, "SeatLeft", seat);
  auto ecu = t.Create(106, pkg, "Ecu");
  t.SetRef(ecu, Prop::RootComposition, top);
  VGenerationRun run(Selection({ecu}), SystemDescription, kGenerateTemplates, generator, "/out");
  ASSERT_TRUE(run.CanRun());
  // The pre-generation check covers the types of the root composition's prototypes.
  ComPtr<ICollection> types;
  ASSERT_EQ(t.Root()->CreateCollection(&types), S_OK);
  ASSERT_TRUE(CollectEcuProjectComponentTypes(run, types.Get()));
  int n = 0;
  types->GetCount(&n);
  QStringList names;
  // The collection counts its items from 1, so the loop includes n.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    types->GetItem(i, &e);
    names << NameOf(e.Get());
  }
  // Sorted so that the comparison does not depend on the order of collection.
  names.sort();
  EXPECT_EQ(names, (QStringList{"Door", "Seat"}));
  // The generator itself runs once for the ECU project.
  EXPECT_TRUE(RunGeneration(run));
  // The check covers two types, but there is one call, and it names the ECU project.
  EXPECT_EQ(Calls(), (QStringList{"-s /tmp/sys.arxml -m Ecu -g i -o /out"}));
}

TEST_F(GeneratorLaunchTest, NothingToGenerateOrNoSystemDescription) {
  auto ecu = t.Create(106, pkg, "Ecu");
  // An empty program is accepted here, whereas a selection of component types is refused without
  // one.
  VGenerationRun run(Selection({ecu}), SystemDescription, kGenerateContractHeaders, "", "");
  EXPECT_TRUE(run.CanRun());
  EXPECT_TRUE(RunGeneration(run));  // no component types: nothing checked, nothing started
  auto door = t.ComponentType(pkg, "Door", 73);
  // Selection and program are valid; the empty path from the function is what makes the run fail.
  VGenerationRun noDescription(Selection({door}), [] { return QString(); }, kGenerateContractHeaders,
                               generator, "/out");
  EXPECT_FALSE(RunGeneration(noDescription));
  EXPECT_TRUE(Calls().isEmpty());
}

}  // namespace

namespace {

// The generator runs in its own folder: a relative output folder of the workspace's settings is
// the workspace folder's, whatever separator a tool wrote it with.
TEST(GeneratorOutputFolder, ARelativeFolderIsTheWorkspaceFoldersAndPlaceholdersAreLeftToTheExpansion) {
  struct Case {
    const char* stored;
    const char* workspace;
    const char* folder;
  } cases[] = {
      {"Output", "/work/team/ws/Demo.mcf", "/work/team/ws/Output"},
      {"Output/", "/work/team/ws/Demo.mcf", "/work/team/ws/Output/"},
      {"./gen/rte", "/work/team/ws/Demo.mcf", "/work/team/ws/gen/rte"},
      {"..\\gen\\", "/work/team/ws/Demo.mcf", "/work/team/gen/"},
      {"../../out", "/work/team/ws/Demo.mcf", "/work/out"},
      {"/abs/out/", "/work/team/ws/Demo.mcf", "/abs/out/"},
      {"$(InstallDir)\\Output\\", "/work/team/ws/Demo.mcf", "$(InstallDir)/Output/"},
      {"$(WorkspaceDir)/Output/", "/work/team/ws/Demo.mcf", "$(WorkspaceDir)/Output/"},
      {"<WSP_DIR>/Output", "/work/team/ws/Demo.mcf", "<WSP_DIR>/Output"},
      {"Out/$(ECUProjectName)", "/work/team/ws/Demo.mcf", "/work/team/ws/Out/$(ECUProjectName)"},
      {"", "/work/team/ws/Demo.mcf", ""},
      {"Output", "", "Output"},
  };
  // For "..\\gen\\" the base is /work/team/ws, the folder of Demo.mcf. The backslashes become
  // slashes, ".." takes away ws and the trailing slash stays: /work/team/gen/. A path that begins
  // with a placeholder is not put below the workspace folder, but one with a placeholder further
  // on, as in "Out/$(ECUProjectName)", is. Without a workspace file "Output" stays relative.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(GeneratorOutputFolder(QString::fromUtf8(c.stored), QString::fromUtf8(c.workspace)), QString::fromUtf8(c.folder));
  }
}

TEST_F(GeneratorLaunchTest, ARelativeOutputFolderGoesBesideTheWorkspaceNotIntoTheGeneratorsFolder) {
  auto door = t.ComponentType(pkg, "Door", 73);
  const MacroEnvironment before = GetMacroEnvironment();
  MacroEnvironment env = before;
  env.workspaceFile = [] { return QStringLiteral("/work/team/ws/Demo.mcf"); };
  SetMacroEnvironment(env);
  RecordingOutputWindow out;
  VGenerationRun run(Selection({door}), SystemDescription, kGenerateContractHeaders, generator, "..\\gen\\");
  // The run resolved its output folder when it was constructed, so the old environment can come
  // back here, before an assertion could end the test and leave the changed one behind.
  SetMacroEnvironment(before);
  EXPECT_EQ(run.OutputFolder(), "/work/team/gen");
  ASSERT_TRUE(run.CanRun());
  EXPECT_TRUE(RunGeneration(run));
  // The run has dropped the trailing slash, and the header folder of Door is added to the resolved
  // path.
  EXPECT_EQ(Calls(), QStringList{"-s /tmp/sys.arxml -m Door -g c -o /work/team/gen/Door"});
}

}  // namespace
