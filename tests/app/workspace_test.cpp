/*
 * Exercises the workspace object on copies of the demo files: opening, reading ahead, saving,
 * closing, access guards, creation, settings kept per computer or in the user's profile, and the
 * check for service files changed outside the program. The user's part is played by hooks: askSave
 * and askReload return prepared answers, and the dialog runner records message boxes or confirms
 * an import. A second fixture builds on the first and adds ECU projects whose observed files look
 * newer than their last import. Results are judged by return codes, by the files on disk and by
 * looking elements up in the server.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <deque>
#include <functional>

#include "app/app_strings.h"
#include "app/project_assistant.h"
#include "app/rte_tool_settings.h"
#include "app/workspace.h"
#include "app_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/workspace_access.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/predefines.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/properties.h"
#include "tests/util/output_sink.h"
#include "tests/util/scripted_runner.h"
#include "platform/gui/resizing_windows.h"
#include "util/macro_expansion.h"
#include "util/settings.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

using mr::com::ComPtr;

// Prepares a closed workspace whose save question is counted and answered from answer_. The
// answers are 2 for cancel, 1 for discard and 0 for save, as the SaveQuestionAnswers rows show.
// Tests open the file themselves and may change answer_ at any time, since the hook reads it when
// it is asked.
class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
    ws_.quiet = false;
    ws_.askSave = [this](const QString&) {
      ++questions_;
      return answer_;
    };
  }
  // Renames a data type so the workspace is modified.
  void Modify() {
    ComPtr<mr::objsrv::IElement> e;
    ASSERT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Demo/DataTypes/Percent", &e)) && e) << "fixture path";
    ASSERT_TRUE(SUCCEEDED(e->SetShortName("PercentRenamed")));
  }
  DemoCopy demo_;
  VWorkspace ws_;
  ScriptedRunner runner_;
  int questions_ = 0;
  // Cancel is the default, so a question a test did not expect keeps the workspace open and makes
  // the close return 0.
  int answer_ = 2;
};

TEST_F(WorkspaceTest, OpensSavesAndClosesTheDemo) {
  EXPECT_EQ(ws_.ExceptionHandler(), nullptr);
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  EXPECT_TRUE(ws_.IsOpen());
  ASSERT_NE(ws_.ExceptionHandler(), nullptr);  // made by the open, bound to this workspace
  EXPECT_EQ(ws_.ExceptionHandler()->Workspace(), &ws_);
  EXPECT_EQ(ws_.Path(), QFileInfo(demo_.Mcf()).absoluteFilePath());
  EXPECT_TRUE(IsWorkspaceOpen());
  const QByteArray before = demo_.Read("DataTypes.arxml");
  EXPECT_EQ(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return ws_.SaveWorkspace(); }), 1);
  EXPECT_EQ(demo_.Read("DataTypes.arxml"), before);  // an unchanged workspace is written as it was
  EXPECT_EQ(ws_.CloseWorkspace(), 1);
  EXPECT_EQ(questions_, 0);
  EXPECT_FALSE(IsWorkspaceOpen());
  EXPECT_TRUE(runner_.boxes.empty());
}

// A workspace read ahead (while the program makes its window) opens as one opened at once: the
// same lines in the output, nothing written before the open takes the read, the same failure
// text for a file that does not read; a read that the open does not take is dropped unseen.
TEST_F(WorkspaceTest, AReadAheadOpensAsTheOpenItself) {
  DemoCopy broken;
  QByteArray text = broken.Read("PortInterfaces.arxml");
  // The mismatched end tag makes the XML malformed, so reading the workspace fails inside one of
  // its files although Demo.mcf itself is intact.
  text.replace("</AR-PACKAGES>", "</AR-PACKAGE>");
  broken.Write("PortInterfaces.arxml", text);
  DemoCopy other;
  const struct {
    const char* name;
    QString ahead, opened;
    int result;
  } cases[] = {
      {"the same file", demo_.Mcf(), demo_.Mcf(), 1},
      {"another file", demo_.Mcf(), other.Mcf(), 1},
      {"a file that does not read", broken.Mcf(), broken.Mcf(), 0},
      {"not a workspace file", broken.Path("Demo.pnt"), broken.Path("Demo.pnt"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString direct, directFailure;
    {
      // The reference run has a scope of its own: its workspace and recording window are gone
      // before the second pair is made, so the two outputs do not mix.
      RecordingOutputWindow output;
      VWorkspace ws;
      ws.quiet = true;
      EXPECT_EQ(ws.OpenWorkspaceFile(c.opened), c.result);
      direct = output.Text();
      directFailure = ws.LastFailure();
    }
    RecordingOutputWindow output;
    VWorkspace ws;
    ws.quiet = true;
    ws.ReadAhead(c.ahead);
    QThread::msleep(20);  // the read may have written its lines by now: they wait for the open
    EXPECT_TRUE(output.lines.empty());
    EXPECT_EQ(ws.OpenWorkspaceFile(c.opened), c.result);
    // In the row with another file the demo was read ahead but never opened; equal texts mean that
    // none of its lines came through.
    EXPECT_EQ(output.Text(), direct);
    EXPECT_EQ(ws.LastFailure(), directFailure);
    EXPECT_EQ(ws.IsOpen(), c.result == 1);
    if (c.result == 1) {
      EXPECT_EQ(ws.Path(), QFileInfo(c.opened).absoluteFilePath());
      EXPECT_EQ(ws.CloseWorkspace(), 1);
    }
  }
  // One never taken ends with its workspace object.
  VWorkspace ws;
  ws.ReadAhead(demo_.Mcf());
}

TEST_F(WorkspaceTest, SaveQuestionAnswers) {
  // One row per answer: cancel (2) leaves the workspace open and the close returns 0, discard (1)
  // closes without writing, save (0) writes the rename and closes.
  struct Case {
    int answer;
    int closed;
    bool saved;
  } cases[] = {{2, 0, false}, {1, 1, false}, {0, 1, true}};
  for (const Case& c : cases) {
    DemoCopy demo;
    ASSERT_EQ(ws_.OpenWorkspaceFile(demo.Mcf()), 1);
    Modify();
    answer_ = c.answer;
    questions_ = 0;
    EXPECT_EQ(ws_.CloseWorkspace(), c.closed) << c.answer;
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(demo.Read("DataTypes.arxml").contains("PercentRenamed"), c.saved) << c.answer;
    if (ws_.IsOpen()) ws_.CloseWorkspace(false);
  }
}

TEST_F(WorkspaceTest, AutomatedCloseSavesOrDiscardsWithoutAsking) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  Modify();
  // The argument replaces the question: true saves, false discards, and no argument asks. answer_
  // is still cancel here, so a result of 1 also shows that the hook was not used.
  EXPECT_EQ(ws_.CloseWorkspace(true), 1);
  EXPECT_EQ(questions_, 0);
  EXPECT_TRUE(demo_.Read("DataTypes.arxml").contains("PercentRenamed"));
}

TEST_F(WorkspaceTest, FailedOpenKeepsThePreviousWorkspaceAndSaysWhere) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  DemoCopy broken;
  QByteArray text = broken.Read("PortInterfaces.arxml");
  text.replace("</AR-PACKAGES>", "</AR-PACKAGE>");
  broken.Write("PortInterfaces.arxml", text);
  EXPECT_EQ(ws_.OpenWorkspaceFile(broken.Mcf()), 0);
  EXPECT_TRUE(ws_.IsOpen());
  EXPECT_EQ(ws_.Path(), QFileInfo(demo_.Mcf()).absoluteFilePath());
  ASSERT_EQ(runner_.boxes.size(), 1u);
  const QString shown = runner_.boxes[0].text;
  EXPECT_TRUE(shown.contains("PortInterfaces.arxml:")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QRegularExpression(":\\d+:\\d+"))) << shown.toStdString();

  EXPECT_EQ(ws_.OpenWorkspaceFile(broken.Path("Missing.mcf")), 0);
  EXPECT_TRUE(ws_.IsOpen());
  EXPECT_EQ(ws_.OpenWorkspaceFile(broken.Path("Demo.pnt")), 0);
  EXPECT_TRUE(runner_.boxes.back().text.contains("*.pnt or *.mrw"));
}

TEST_F(WorkspaceTest, CancelledSaveQuestionKeepsTheOpenWorkspace) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  Modify();
  DemoCopy other;
  answer_ = 2;
  // A cancelled save question is not a failure: the call returns 1 although the other workspace
  // was not opened. A caller that must know which one is open has to look at Path().
  EXPECT_EQ(ws_.OpenWorkspaceFile(other.Mcf()), 1);
  EXPECT_EQ(ws_.Path(), QFileInfo(demo_.Mcf()).absoluteFilePath());
  EXPECT_TRUE(ws_.IsModified());
  ws_.CloseWorkspace(false);
}

TEST_F(WorkspaceTest, SaveAsWritesTheChosenSchema) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  QTemporaryDir out;
  const QString target = out.filePath("Copy.mcf");
  // Code 36 is written as schema 460, with AUTOSAR_00049.xsd named in the data files. The
  // workspace then continues at the target path, and the source workspace file still says 431.
  EXPECT_EQ(ws_.SaveWorkspaceAs(target, 36, false), 1);
  EXPECT_EQ(ws_.Path(), target);
  EXPECT_TRUE(ws_.IsOpen());
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(target, &mcf, &error)) << error.Text().toStdString();
  EXPECT_EQ(mcf.arSchema, "460");
  QFile copied(out.filePath("DataTypes.arxml"));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_TRUE(copied.readAll().contains("r4.0 AUTOSAR_00049.xsd"));
  // The source keeps its own schema.
  ASSERT_TRUE(mr::imex::ReadMcfFile(demo_.Mcf(), &mcf, &error));
  EXPECT_EQ(mcf.arSchema, "431");
}

TEST_F(WorkspaceTest, GuardsLeaveNoStateBehindAClose) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  {
    // These guards outlive the open workspace: it is closed at the end of the block and their
    // destructors run after that, with nothing left to give back. A count left over would show as
    // an access state other than none after the reopen.
    VWspReadAccess outerRead;
    VWspWriteAccess outerWrite;
    EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessWrite);
    ws_.CloseWorkspace(false);
  }
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessNone);
  {
    VWspReadAccess read;
    EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessRead);
    {
      // A write guard inside a read guard raises the state to write; its end must fall back to
      // read, not to none, as the outer guard is still alive.
      VWspWriteAccess write;
      EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessWrite);
    }
    EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessRead);
  }
  EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessNone);
}

TEST_F(WorkspaceTest, AReadGuardGivesItsAccessBackEarlyAndTakesItAgain) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  // Depth is a static call and not tied to one guard, so the test measures against the value found
  // at the start.
  const int outside = VWspReadAccess::Depth();
  {
    VWspReadAccess outer;
    {
      VWspReadAccess inner;
      EXPECT_EQ(VWspReadAccess::Depth(), outside + 2);
      // Release returns the depth that remains. With two guards held it goes from outside + 2 to
      // outside + 1, and the state stays read because the outer guard still holds its access.
      EXPECT_EQ(inner.Release(), outside + 1);
      EXPECT_FALSE(inner.Acquired());
      EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessRead);
    }  // released already: its end changes nothing
    EXPECT_EQ(VWspReadAccess::Depth(), outside + 1);
    EXPECT_EQ(outer.Release(), outside);
    EXPECT_EQ(outer.Release(), outside);  // a second release counts nothing
    EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessNone);
    outer.Acquire();
    outer.Acquire();  // held already: counted once
    EXPECT_EQ(VWspReadAccess::Depth(), outside + 1);
    EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessRead);
  }
  EXPECT_EQ(VWspReadAccess::Depth(), outside);
  EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessNone);
  ws_.CloseWorkspace(false);
  VWspReadAccess none;  // no workspace: nothing is held
  EXPECT_FALSE(none.Acquired());
  EXPECT_EQ(VWspReadAccess::Depth(), outside);
}

TEST_F(WorkspaceTest, AComErrorWithoutDescriptionShowsTheTextOfItsCode) {
  // No workspace is open; reporting needs none. The number in the first text is the code's
  // distance from 0x80040200, so 0x80040201 gives #1. The second error brings its own description,
  // which takes the place of that text.
  ws_.ReportComError(mr::com::ComError(HRESULT(0x80040201u)));
  ws_.ReportComError(mr::com::ComError(E_FAIL, QStringLiteral("Server says no")));
  ASSERT_EQ(runner_.boxes.size(), 2u);
  EXPECT_EQ(runner_.boxes[0].text, "IDispatch error #1 (code 0x80040201)\n");
  EXPECT_EQ(runner_.boxes[1].text, "Server says no (code 0x80004005)\n");
}

TEST_F(WorkspaceTest, CreatingAWorkspaceDeletesNothingBesideIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("New.mcf");
  QDir(dir.path()).mkdir("New_pnt");
  QFile keep(dir.filePath("New_pnt/keep.txt"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  ASSERT_EQ(VWorkspace::CreateWorkspaceFile(path, 36), 1);
  // Creating again replaces the file: the schema read back below is 431 from code 33, not 460 from
  // code 36. The folder New_pnt beside it is left alone by both calls.
  ASSERT_EQ(VWorkspace::CreateWorkspaceFile(path, 33), 1);  // over the existing file
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("New_pnt/keep.txt")));
  ASSERT_EQ(ws_.OpenWorkspaceFile(path), 1);
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(path, &mcf, &error));
  EXPECT_EQ(mcf.arSchema, "431");
  EXPECT_EQ(VWorkspace::CreateWorkspaceFile(path, 0), 0);  // no schema: nothing is created
}

// A new AUTOSAR 4 workspace holds the predefined interfaces of its release, as locked copies in
// its own folder; the program's files stay as they are.
TEST_F(WorkspaceTest, ANewWorkspaceHoldsThePredefinedInterfaces) {
  QTemporaryDir dir, predefines;
  const QString shipped = QDir(predefines.path()).filePath("ServicePortInterfaces_4.3.1.arxml");
  ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/interfaces.arxml"), shipped));
  mr::imex::SetPredefinesFolder(predefines.path());
  const QString path = dir.filePath("New.mcf");
  // The result is kept and asserted only after the folder is set back: the predefines folder is a
  // global setting, and a failed assertion in between would leave it on a temporary folder for
  // later tests.
  const int created = VWorkspace::CreateWorkspaceFile(path, 33);
  mr::imex::SetPredefinesFolder({});
  ASSERT_EQ(created, 1);
  ASSERT_EQ(ws_.OpenWorkspaceFile(path), 1);
  ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(ws_.Server()->FindByPath("/Interfaces/SpeedIf", &e), S_OK);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("ServicePortInterfaces_4.3.1.arxml")));
  QFile f(shipped);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QFile original(QStringLiteral(MR_TEST_DATA "/arxml/interfaces.arxml"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), original.readAll());
}

}  // namespace

namespace {

TEST_F(WorkspaceTest, WorkingFolderIsPerComputerInTheWorkspaceWithTheProfileBehind) {
  // The profile entry is the fallback: it is used with no workspace open, with none stored for
  // this computer and after an empty folder was set. A folder set in the workspace takes
  // precedence.
  WriteRegistryString(QStringLiteral("Settings"), QStringLiteral("WorkingFolder3"), QStringLiteral("/profile/work"));
  EXPECT_EQ(ws_.GetWorkingFolder(), "/profile/work");  // no workspace open
  ASSERT_TRUE(ws_.OpenWorkspaceFile(demo_.Mcf()));
  EXPECT_EQ(ws_.GetWorkingFolder(), "/profile/work");  // none stored for this computer
  ws_.SetWorkingFolder({});
  EXPECT_EQ(ws_.GetWorkingFolder(), "/profile/work");
  ws_.SetWorkingFolder(QStringLiteral("/ws/work"));
  EXPECT_EQ(ws_.GetWorkingFolder(), "/ws/work");
  QString stored;
  // The value sits in the workspace under the host name, so someone opening the same workspace on
  // another computer does not get this one's path.
  ASSERT_TRUE(SUCCEEDED(ws_.Server()->ReadSetting("WorkingFolder3", QSysInfo::machineHostName(), &stored)));
  EXPECT_EQ(stored, "/ws/work");
  EXPECT_TRUE(runner_.boxes.empty());
  WriteRegistryString(QStringLiteral("Settings"), QStringLiteral("WorkingFolder3"), QString());
}

TEST(RteGeneratorToolSettings, EmptyCommandLineTakesTheDefaultAndValuesRoundTrip) {
  EnsureAppTestApp();
  const QString section = QStringLiteral("Settings");
  for (const char* name : {"GlobalOutputPath3", "StdRTEGenToolPath3", "StdRTEGenName3", "StdRTEGenCmd3"})
    WriteRegistryString(section, QString::fromLatin1(name), QString());
  VRteGeneratorToolSettings s;
  s.Load();
  EXPECT_EQ(s.commandLine, VRteGeneratorToolSettings::DefaultCommandLine());
  EXPECT_TRUE(s.commandLine.startsWith("-w \"$(WorkspaceFile)\" -m \"$(ECUProjectName)\" -g -o "));
  EXPECT_TRUE(s.toolPath.isEmpty());

  // Any text that is not empty, even a blank, is used as it stands.
  s.commandLine = QStringLiteral(" ");
  s.globalOutputPath = QStringLiteral("/out/");
  s.toolPath = QStringLiteral("/opt/gen");
  s.generatorName = QStringLiteral("PelorianSwcGen");
  s.Store();
  VRteGeneratorToolSettings again;
  again.Load();
  EXPECT_EQ(again.commandLine, " ");
  EXPECT_EQ(again.globalOutputPath, "/out/");
  EXPECT_EQ(again.toolPath, "/opt/gen");
  EXPECT_EQ(again.generatorName, "PelorianSwcGen");
  for (const char* name : {"GlobalOutputPath3", "StdRTEGenToolPath3", "StdRTEGenName3", "StdRTEGenCmd3"})
    WriteRegistryString(section, QString::fromLatin1(name), QString());
}

}  // namespace

namespace {

// The demo with ECU projects whose project-assistant file names a service-components folder;
// each observed service file was written after its last import.
class ExternalFilesTest : public WorkspaceTest {
 protected:
  // Builds on the base SetUp, then wires in the project-assistant reader, writes Project.mpa with
  // its services folder and opens the demo. ECU projects are added by the tests, after the open,
  // with AddEcuProject.
  void SetUp() override {
    WorkspaceTest::SetUp();
    MacroEnvironment env;
    env.loadProjectAssistant = ReadProjectAssistantFolders;
    SetMacroEnvironment(env);
    QDir(QFileInfo(demo_.Mcf()).absolutePath()).mkpath("services");
    demo_.Write("Project.mpa",
                "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Folders><ServiceComponents>services</ServiceComponents>"
                "</Folders>\n</ProjectAssistant>\n");
    ASSERT_TRUE(ws_.OpenWorkspaceFile(demo_.Mcf()));
    // Plays the user's answer to a reload question: the name is recorded, onAsk_ runs while the
    // question is up, and then the next answer is taken from the queue. An empty queue answers
    // cancel, which leaves the change pending.
    ws_.askReload = [this](const QString& name, const VFileChangeList&) {
      asked_ << name;
      if (onAsk_) onAsk_();
      if (answers_.empty()) return IDCANCEL;
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    };
    // Without external service files loaded the re-import shows the import dialog with the
    // files: the user imports them.
    previousRunner_ = SetModalDialogRunner([this](QDialog* d) {
      auto* import = qobject_cast<VXMLImport*>(d);
      if (!import) return int(QDialog::Rejected);
      d->setResult(0);
      d->show();
      QApplication::processEvents();
      importDialogs_ << import->ListedPaths();
      import->OnOK();
      d->hide();
      return d->result();
    });
  }
  // The runner's lambda captures this fixture, so it has to be out before the fixture is
  // destroyed; the macro environment is global and is emptied for later tests.
  void TearDown() override {
    SetModalDialogRunner(previousRunner_);
    SetMacroEnvironment({});
  }
  // Adds an ECU project that looks changed: it refers to Project.mpa, observes one service file,
  // and carries an import time in 2020, while the file itself is written now. The next check finds
  // the file newer and asks.
  void AddEcuProject(const QString& name, const QString& serviceFile) {
    ComPtr<mr::objsrv::IElement> pkg, ecu, observed;
    ASSERT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Demo/DataTypes", &pkg)) && pkg);
    ASSERT_EQ(ws_.Server()->CreateElement(106, pkg.Get(), name, -1, &ecu), S_OK);
    ASSERT_EQ(ecu->SetProperty(mr::objsrv::Prop::ProjectAssistantFile, demo_.Path("Project.mpa")), S_OK);
    ASSERT_EQ(ecu->CreateChild(360, QString(), -1, &observed), S_OK);
    ASSERT_EQ(observed->SetProperty(mr::objsrv::Prop::FileName, serviceFile), S_OK);
    ASSERT_EQ(observed->SetProperty(mr::objsrv::Prop::TimeStamp, QString("2020-01-01_00:00:00")), S_OK);
    demo_.Write("services/" + serviceFile, SmallExtract("Services"));
  }
  QStringList asked_;
  std::deque<int> answers_;
  std::function<void()> onAsk_;
  VModalDialogRunner previousRunner_;
  QList<QStringList> importDialogs_;
};

TEST_F(ExternalFilesTest, EachChangedEcuProjectIsAskedAboutUntilAnswered) {
  AddEcuProject("EcuA", "A.arxml");
  AddEcuProject("EcuB", "B.arxml");
  // The questions are asked with no access held.
  QList<int> states;
  // Two numbers per question, the access state and the read depth: four questions give the eight
  // entries checked at the end, states at even positions and depths at odd ones.
  onAsk_ = [this, &states] { states << ws_.GetAccessState() << VWspReadAccess::Depth(); };
  // Cancel to both: they are offered again at the next check.
  ws_.CheckExternalFiles();
  // Cancelling the first question does not end the round; the second project is asked about in the
  // same check.
  EXPECT_EQ(asked_.size(), 2);
  // No to the first takes its new state; Yes to the second reloads its file into the workspace.
  answers_ = {IDNO, IDYES};
  ws_.CheckExternalFiles();
  ASSERT_EQ(asked_.size(), 4);
  ComPtr<mr::objsrv::IElement> loaded;
  EXPECT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Services/uint32", &loaded)) && loaded);
  ws_.CheckExternalFiles();
  EXPECT_EQ(asked_.size(), 4);
  ASSERT_EQ(states.size(), 8);
  for (int i = 0; i < states.size(); ++i) EXPECT_EQ(states[i], i % 2 ? 0 : int(mr::objsrv::kAccessNone)) << i;
}

TEST_F(ExternalFilesTest, NoCheckWhileBusySuspendedOrInAJob) {
  AddEcuProject("EcuA", "A.arxml");
  EXPECT_EQ(ws_.GetFileWatchState(), 2);
  // Suspending returns the former state, here 2, and that value is what ResumeFileWatch needs to
  // bring the watch back.
  const int saved = ws_.SuspendFileWatch(255);
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(ws_.GetFileWatchState(), 0);
  ws_.CheckExternalFiles();
  EXPECT_TRUE(asked_.isEmpty());
  ws_.ResumeFileWatch(saved);
  ws_.quiet = true;
  ws_.CheckExternalFiles();
  EXPECT_TRUE(asked_.isEmpty());
  ws_.quiet = false;
  // The end of a busy phase checks at once.
  ws_.SetBusy(true);
  ws_.CheckExternalFiles();
  EXPECT_TRUE(asked_.isEmpty());
  // SetBusy(false) runs a check itself. One question, not several, shows that the checks skipped
  // before were not queued up.
  ws_.SetBusy(false);
  EXPECT_EQ(asked_.size(), 1);
}

TEST_F(ExternalFilesTest, ClosingTheWorkspaceDuringAQuestionEndsTheCheck) {
  AddEcuProject("EcuA", "A.arxml");
  AddEcuProject("EcuB", "B.arxml");
  // The workspace goes away while the question is still up, and the answer that follows is Yes.
  // The check has to notice the close before it reloads or moves on to EcuB.
  onAsk_ = [this] { ASSERT_TRUE(ws_.CloseWorkspace(false)); };
  answers_ = {IDYES, IDYES};
  ws_.CheckExternalFiles();
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_FALSE(ws_.IsOpen());
  EXPECT_FALSE(ws_.IsCheckingExternalFiles());
}

// A reload that reads nothing (the user cancels the import) takes the files' new state: the next
// check does not ask again.
TEST_F(ExternalFilesTest, ACancelledReloadIsNotOfferedAgain) {
  AddEcuProject("EcuA", "A.arxml");
  // Takes the place of the fixture's runner for one check, so the import dialog is cancelled after
  // the user said Yes to the reload.
  const VModalDialogRunner importRunner = SetModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
  answers_ = {IDYES};
  ws_.CheckExternalFiles();
  SetModalDialogRunner(importRunner);
  EXPECT_EQ(asked_, QStringList{"EcuA"});
  ComPtr<mr::objsrv::IElement> loaded;
  EXPECT_FALSE(SUCCEEDED(ws_.Server()->FindByPath("/Services/uint32", &loaded)) && loaded) << "nothing was read";
  ws_.CheckExternalFiles();
  EXPECT_EQ(asked_, QStringList{"EcuA"}) << "asked again";
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(ExternalFilesTest, LockedProjectsAreNotAskedAndStayPending) {
  AddEcuProject("EcuA", "A.arxml");
  ComPtr<mr::objsrv::IElement> ecu;
  ASSERT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Demo/DataTypes/EcuA", &ecu)) && ecu);
  ASSERT_EQ(ecu.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  answers_ = {IDNO};
  ws_.CheckExternalFiles();
  EXPECT_TRUE(asked_.isEmpty());
  ASSERT_EQ(ecu.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_FALSE), S_OK);
  // The skipped check neither took the file's new state nor used up the queued No, so the question
  // comes once the project is unlocked.
  ws_.CheckExternalFiles();
  EXPECT_EQ(asked_, QStringList{"EcuA"});
}

TEST_F(ExternalFilesTest, CheckNowAsksAtOnceAndWithoutWorkspaceSwitchesCheckingOn) {
  AddEcuProject("EcuA", "A.arxml");
  answers_ = {IDNO};
  EXPECT_TRUE(ws_.CheckExternalFilesNow({}));
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(ws_.GetFileWatchState(), 2);
  // A suspended watch stays suspended and asks nothing.
  AddEcuProject("EcuB", "B.arxml");
  const int saved = ws_.SuspendFileWatch(255);
  // The call still returns true while suspended, since a workspace is open; it neither asks about
  // EcuB nor lifts the suspension.
  EXPECT_TRUE(ws_.CheckExternalFilesNow({}));
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(ws_.GetFileWatchState(), 0);
  ws_.ResumeFileWatch(saved);
  ASSERT_TRUE(ws_.CloseWorkspace(false));
  ws_.SuspendFileWatch(255);
  // Without a workspace the call reports false and instead sets the watch to 2, although it was
  // suspended a moment before.
  EXPECT_FALSE(ws_.CheckExternalFilesNow({}));
  EXPECT_EQ(ws_.GetFileWatchState(), 2);
}

TEST_F(ExternalFilesTest, ProjectAssistantFileOfAnEcuProject) {
  AddEcuProject("EcuA", "A.arxml");
  ComPtr<mr::objsrv::IElement> ecu;
  ASSERT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Demo/DataTypes/EcuA", &ecu)) && ecu);
  demo_.Write("Project.mpa",
              "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Folders><AUTOSAR>arxml</AUTOSAR></Folders>\n"
              "</ProjectAssistant>\n");
  // Project.mpa was rewritten after the ECU project was added, so its new folder shows that
  // resolving reads the file at this moment. The relative entry arxml becomes an absolute path
  // below the file's folder, ending in a slash.
  EXPECT_TRUE(ws_.ResolveProjectAssistantFile(ecu));
  EXPECT_EQ(GetProjectAssistant().Project().autosarFolder, QDir(demo_.Path("arxml")).absolutePath() + "/");
  // Placeholders of the reference are expanded for the ECU project (the folder of the open
  // workspace as the program tells it).
  MacroEnvironment env = GetMacroEnvironment();
  // Added to a copy of the current environment, so the project-assistant reader set in SetUp stays
  // in place.
  env.workspaceFile = [this] { return ws_.Path(); };
  SetMacroEnvironment(env);
  demo_.Write("EcuA.mpa",
              "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Folders><AUTOSAR>ecu</AUTOSAR></Folders>\n"
              "</ProjectAssistant>\n");
  for (const char* reference : {"<WSP_DIR>/EcuA.mpa", "<wsp_dir>/EcuA.mpa"}) {
    SCOPED_TRACE(reference);
    ASSERT_EQ(ecu->SetProperty(mr::objsrv::Prop::ProjectAssistantFile, QString::fromLatin1(reference)), S_OK);
    EXPECT_TRUE(ws_.ResolveProjectAssistantFile(ecu));
    EXPECT_EQ(GetProjectAssistant().Project().autosarFolder, QDir(demo_.Path("ecu")).absolutePath() + "/");
  }
  // A reference to a file that does not exist, or none, resolves nothing.
  ASSERT_EQ(ecu->SetProperty(mr::objsrv::Prop::ProjectAssistantFile, demo_.Path("Missing.mpa")), S_OK);
  EXPECT_FALSE(ws_.ResolveProjectAssistantFile(ecu));
  ASSERT_EQ(ecu->SetProperty(mr::objsrv::Prop::ProjectAssistantFile, QString()), S_OK);
  EXPECT_FALSE(ws_.ResolveProjectAssistantFile(ecu));
  EXPECT_FALSE(ws_.ResolveProjectAssistantFile({}));
}

TEST_F(ExternalFilesTest, ReloadWithExternalServiceFilesReadsTheAutosarFolderToo) {
  AddEcuProject("EcuA", "A.arxml");
  demo_.Write("Project.mpa",
              "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Folders><ServiceComponents>services"
              "</ServiceComponents><AUTOSAR>arxml</AUTOSAR></Folders>\n</ProjectAssistant>\n");
  // The extra file lies one level down, so finding it later shows that the AUTOSAR folder is read
  // with its subfolders.
  QDir(QFileInfo(demo_.Mcf()).absolutePath()).mkpath("arxml/deep");
  demo_.Write("arxml/deep/Extra.arxml", SmallExtract("Extra"));
  demo_.Write("arxml/Notes.txt", "not AUTOSAR");
  ComPtr<mr::objsrv::IElement> found;
  // Without the option only the changed file is read, shown in the import dialog.
  answers_ = {IDYES};
  ws_.CheckExternalFiles();
  ASSERT_EQ(importDialogs_.size(), 1);
  EXPECT_EQ(importDialogs_[0], QStringList{demo_.Path("services/A.arxml")});
  EXPECT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Services/uint32", &found)) && found);
  found.Reset();
  EXPECT_FALSE(SUCCEEDED(ws_.Server()->FindByPath("/Extra/uint32", &found)) && found);

  AddEcuProject("EcuB", "B.arxml");
  // Replaces the content AddEcuProject wrote, whose package Services is already loaded through
  // A.arxml; the name ServicesB shows that this file was read.
  demo_.Write("services/B.arxml", SmallExtract("ServicesB"));
  ws_.Options().SetFlag(kOptLoadExternalServiceFiles, true);
  answers_ = {IDYES};
  ws_.CheckExternalFiles();
  ASSERT_EQ(asked_.size(), 2);
  EXPECT_EQ(importDialogs_.size(), 1) << "with the option the re-import runs without a window";
  found.Reset();
  EXPECT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/ServicesB/uint32", &found)) && found);
  found.Reset();
  EXPECT_TRUE(SUCCEEDED(ws_.Server()->FindByPath("/Extra/uint32", &found)) && found);
}

}  // namespace
