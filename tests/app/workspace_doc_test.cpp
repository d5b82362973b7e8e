// The workspace document on the demo workspace: opening by file type, the save question, File
// New, Save and Save As with their recent-file entries, and the workspace commands.
#include "app/workspace_doc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/application.h"
#include "app/project_assistant.h"
#include "app/workspace.h"
#include "app_fixture.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/roles.h"
#include "tests/util/scripted_runner.h"

namespace {

using mr::com::ComPtr;

// Runs a table of paths through ForPath and compares the template found with the expected flags.
// The rows show that the suffix matches in either letter case (x.MCF opens like x.mcf), that a
// name without a dot (mcf) is no workspace file, and that the last suffix decides (x.mcf.bak finds
// nothing).
TEST(WorkspaceTemplates, ExtensionsAndHowTheirFilesOpen) {
  const struct {
    const char* path;
    int resourceId;  // 0: no template takes it
    bool workspaceFile;
    bool viaProjectAssistant;
  } cases[] = {
      {"/w/x.mcf", 3030, true, false},  {"/w/x.MCF", 3030, true, false}, {"/w/p.mpa", 3029, false, true},
      {"/w/old.mrw", 3034, false, false}, {"/w/old.pnt", 3028, false, false}, {"/w/x.txt", 0, false, false},
      {"/w/mcf", 0, false, false},      {"/w/x.mcf.bak", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const VWspDocTemplate* t = VWspDocTemplate::ForPath(QString::fromLatin1(c.path));
    ASSERT_EQ(t ? t->ResourceId() : 0, c.resourceId);
    if (!t) continue;
    EXPECT_EQ(t->IsWorkspaceFile(), c.workspaceFile);
    EXPECT_EQ(t->IsViaProjectAssistant(), c.viaProjectAssistant);
  }
  ASSERT_EQ(VWspDocTemplate::All().size(), 4u);
  // Position 1 is the .mcf template, so this test also pins the order of the list; reordering the
  // templates fails the string checks below.
  const VWspDocTemplate& mcf = VWspDocTemplate::All()[1];
  EXPECT_EQ(mcf.GetDocString(VWspDocTemplate::kFilterName), "Merovan Configuration Files (*.mcf)");
  EXPECT_EQ(mcf.GetDocString(VWspDocTemplate::kRegFileTypeId), "MCF.Workspace");
  EXPECT_EQ(mcf.GetDocString(VWspDocTemplate::kRegFileTypeName), "Merovan Configuration File Workspace");
  EXPECT_TRUE(mcf.GetDocString(VWspDocTemplate::kWindowTitle).isEmpty());
}

// Runs the document of a real application object on a copy of the demo workspace, with a scripted
// runner that records message boxes and supplies the answers. The members depend on their order:
// doc_ is a reference into app_ and must follow it, and app_ is destroyed before the runner and
// the demo files.
class WorkspaceDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    // app_ is constructed before SetUp runs, so the global accessor must already hand out this
    // fixture's document and not one of an earlier test.
    ASSERT_EQ(GetWorkspaceDoc(), &doc_);
  }
  // Renames a data type so the workspace is modified.
  void Modify() {
    // The rename exists in memory until a save; the tests look for the new name in DataTypes.arxml
    // to tell whether one took place.
    ComPtr<mr::objsrv::IElement> e;
    ASSERT_TRUE(SUCCEEDED(doc_.Workspace().Server()->FindByPath("/Demo/DataTypes/Percent", &e)) && e);
    ASSERT_TRUE(SUCCEEDED(e->SetShortName("PercentRenamed")));
  }
  QString Abs(const QString& name) const { return QFileInfo(demo_.Path(name)).absoluteFilePath(); }
  // Searches the boxes recorded since the list was last cleared, so a caller interested in one
  // step clears runner_.boxes before it.
  bool ShownText(const QString& part) const {
    for (const auto& b : runner_.boxes)
      if (b.text.contains(part)) return true;
    return false;
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VWspDoc& doc_ = app_.WorkspaceDoc();
};

TEST_F(WorkspaceDocTest, OpensByTypeAndKeepsTheOpenWorkspaceWhenANewOneFails) {
  demo_.Write("Broken.mcf", "<?xml version=\"1.0\"?>\n<MCF><ARXMLFILES>");
  demo_.Write("Notes.txt", "not a workspace");
  // The workspace is named relative to the project file's folder, where Demo.mcf lies too, so this
  // project resolves to the workspace that is already open.
  demo_.Write("Project.mpa", "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <General><Name>Ecu1</Name></General>\n"
                             "  <References><MRWorkspace>Demo.mcf</MRWorkspace></References>\n</ProjectAssistant>\n");
  // The second argument asks for a recent-file entry: with true Demo.mcf heads the list below,
  // while the save test opens with false and finds no entry.
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Mcf(), true));
  EXPECT_EQ(doc_.GetPathName(), Abs("Demo.mcf"));
  EXPECT_EQ(doc_.GetTitle(), "Demo.mcf");
  EXPECT_EQ(app_.RecentFiles().value(0), Abs("Demo.mcf"));
  struct Case {
    const char* file;
    bool opened;
    const char* shown;  // part of the message box, empty for none
  };
  const Case cases[] = {
      {"Demo.mcf", true, ""},                       // already open: stays, nothing asked
      {"Project.mpa", true, ""},                    // names the open workspace
      {"Broken.mcf", false, "was not opened"},      // the open workspace stays
      {"Notes.txt", false, "Notes.txt"},            // no workspace type
      {"Missing.mcf", false, "cannot find the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    runner_.boxes.clear();
    EXPECT_EQ(doc_.OpenDocumentFile(demo_.Path(c.file), false), c.opened);
    EXPECT_TRUE(doc_.Workspace().IsOpen());
    EXPECT_EQ(doc_.GetPathName(), Abs("Demo.mcf"));
    if (*c.shown) EXPECT_TRUE(ShownText(c.shown));
    else EXPECT_TRUE(runner_.boxes.empty()) << runner_.boxes.front().text.toStdString();
  }
  // A recent file that is gone leaves the list.
  app_.AddToRecentFileList(Abs("Missing.mcf"));
  EXPECT_FALSE(doc_.OpenDocumentFile(demo_.Path("Missing.mcf"), true));
  EXPECT_FALSE(app_.RecentFiles().contains(Abs("Missing.mcf")));
}

TEST_F(WorkspaceDocTest, AProjectFileOpenedAsWorkspaceTakesNothingOfTheProjectOpenedBefore) {
  // The first project's update copy names a variant set and an OEM extract; the second project
  // names neither and has no copy.
  ASSERT_TRUE(QDir(demo_.Path({})).mkpath(u"Update/PntData"_qs));
  // Both projects get the same bytes, so whatever differs after the second open can come only from
  // the update copy or be left over from the first.
  const QByteArray project = "<?xml version=\"1.0\"?>\r\n<ProjectAssistant>\r\n\t<General><Name>Ecu1</Name></General>\r\n"
                             "\t<References><MRWorkspace>Demo.mcf</MRWorkspace></References>\r\n</ProjectAssistant>\r\n";
  demo_.Write("Project.mpa", project);
  demo_.Write("Other.mpa", project);
  demo_.Write("Update/PntData/Project.mpa",
              "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <!-- written by the update -->\n"
              "  <References><MRWorkspace>Demo.mcf</MRWorkspace>"
              "<OEMCommunicationExtract>Oem.arxml</OEMCommunicationExtract></References>\n"
              "  <Variance><EvaluatedVariantSet ARPath=\"/Vs/Pkg/Set1\" File=\"Vs.arxml\" /></Variance>\n</ProjectAssistant>\n");
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Path("Project.mpa"), false));
  // A reference into the live project data, taken once: opening the second project changes what it
  // shows, so the checks after that see the new state without fetching it again.
  const VApplProjectAssistantFileReader& values = GetProjectAssistant().Project();
  EXPECT_EQ(values.variantSetName, "Set1");
  // A relative extract path counts from the folder of the file naming it: Oem.arxml in the update
  // copy becomes Update/PntData/Oem.arxml, not a file beside Project.mpa.
  EXPECT_EQ(values.oemCommunicationExtract, QFileInfo(demo_.Path("Update/PntData/Oem.arxml")).absoluteFilePath());
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Path("Other.mpa"), false));
  EXPECT_EQ(values.projectFile, Abs("Other.mpa"));
  EXPECT_EQ(values.variantSetName, "");
  EXPECT_EQ(values.variantSetFile, "");
  EXPECT_EQ(values.oemCommunicationExtract, "");
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(WorkspaceDocTest, TheSaveQuestionDecidesWhetherAnotherWorkspaceOpens) {
  ASSERT_TRUE(VWorkspace::CreateWorkspaceFile(demo_.Path("Other.mcf"), 36));
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Mcf(), false));
  Modify();
  EXPECT_TRUE(doc_.IsModified());
  runner_.answers = {IDCANCEL};
  EXPECT_FALSE(doc_.OpenDocumentFile(demo_.Path("Other.mcf"), false));
  EXPECT_EQ(doc_.GetPathName(), Abs("Demo.mcf"));
  EXPECT_TRUE(doc_.IsModified());
  runner_.answers = {IDNO};
  EXPECT_TRUE(doc_.OpenDocumentFile(demo_.Path("Other.mcf"), false));
  EXPECT_EQ(doc_.GetPathName(), Abs("Other.mcf"));
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_FALSE(demo_.Read("DataTypes.arxml").contains("PercentRenamed"));
  // Closing: cancelled keeps it, otherwise it closes.
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Mcf(), false));
  // The rename can be made again because the discarded one never reached the disk; the reopened
  // demo has /Demo/DataTypes/Percent under its old name.
  Modify();
  runner_.answers = {IDCANCEL};
  EXPECT_FALSE(doc_.SaveModified());
  EXPECT_TRUE(doc_.Workspace().IsOpen());
  runner_.answers = {IDYES};
  // SaveModified does more than save: once the question is answered with Yes it writes the
  // workspace, closes it and empties the path.
  EXPECT_TRUE(doc_.SaveModified());
  EXPECT_FALSE(doc_.Workspace().IsOpen());
  EXPECT_TRUE(doc_.GetPathName().isEmpty());
  EXPECT_TRUE(demo_.Read("DataTypes.arxml").contains("PercentRenamed"));
}

TEST_F(WorkspaceDocTest, NewWorkspaceIsCreatedInTheChosenSchemaButNeverOverTheOpenOne) {
  QString chosen;
  int schema = 0;
  int asked = 0;
  // Stands in for the dialog and reads the captured variables at the time of the call, so the test
  // steers it by setting chosen and schema beforehand. An empty path plays the user's cancel.
  app_.ShellDialogs().newWorkspace = [&](QWidget*, QString* path, int* code) {
    ++asked;
    *path = chosen;
    *code = schema;
    return !chosen.isEmpty();
  };
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Mcf(), false));
  const QByteArray before = demo_.Read("Demo.mcf");
  // The open workspace's own file is refused: creating would replace it under the open workspace.
  chosen = demo_.Mcf();
  schema = 36;
  EXPECT_FALSE(doc_.OnNewDocument());
  EXPECT_EQ(demo_.Read("Demo.mcf"), before);
  EXPECT_EQ(doc_.GetPathName(), Abs("Demo.mcf"));
  // Cancelled: the open workspace was closed first and nothing was created.
  chosen.clear();
  EXPECT_FALSE(doc_.NewDocument());
  EXPECT_FALSE(doc_.Workspace().IsOpen());
  chosen = demo_.Path("Fresh.mcf");
  schema = 29;
  ASSERT_TRUE(doc_.NewDocument());
  // Refused, cancelled and created make three: the dialog is shown for the refused path too, as
  // that path is known only from its answer.
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(doc_.GetPathName(), Abs("Fresh.mcf"));
  EXPECT_EQ(app_.RecentFiles().value(0), Abs("Fresh.mcf"));
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(demo_.Path("Fresh.mcf"), &mcf, &error)) << error.Text().toStdString();
  EXPECT_EQ(mcf.arSchema, QString::fromLatin1(mr::imex::SchemaByCode(29)->arSchema));
}

TEST_F(WorkspaceDocTest, SaveInPlaceAndSaveAsUnderAnotherPathAndSchema) {
  QString target;
  int schema = 0;
  app_.ShellDialogs().saveAs = [&](QWidget*, VWorkspace&, QString* path, int* code) {
    *path = target;
    *code = schema;
    return !target.isEmpty();
  };
  EXPECT_FALSE(doc_.DoSave({}));  // nothing open
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Mcf(), false));
  Modify();
  // Given a path, DoSave writes without asking for a target; given an empty one it goes through
  // the saveAs hook. Saving in place adds no recent-file entry, hence the check that Demo.mcf is
  // absent.
  ASSERT_TRUE(doc_.DoSave(doc_.GetPathName()));
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_TRUE(demo_.Read("DataTypes.arxml").contains("PercentRenamed"));
  EXPECT_FALSE(app_.RecentFiles().contains(Abs("Demo.mcf")));
  EXPECT_FALSE(doc_.DoSave({}));  // cancelled
  EXPECT_EQ(doc_.GetPathName(), Abs("Demo.mcf"));
  // In another release beside the source it would rewrite the source's files: refused.
  target = demo_.Path("Copy.mcf");
  schema = 28;
  EXPECT_FALSE(doc_.DoSave({}));
  EXPECT_EQ(doc_.GetPathName(), Abs("Demo.mcf"));
  ASSERT_TRUE(QDir().mkpath(demo_.Path("copy")));
  target = demo_.Path("copy/Copy.mcf");
  // The schema is still 28 from the refused attempt; the folder alone differs, and it is what lets
  // the save go through.
  ASSERT_TRUE(doc_.DoSave({}));
  EXPECT_EQ(doc_.GetPathName(), Abs("copy/Copy.mcf"));
  EXPECT_EQ(app_.RecentFiles().value(0), Abs("copy/Copy.mcf"));
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(demo_.Path("copy/Copy.mcf"), &mcf, &error)) << error.Text().toStdString();
  EXPECT_EQ(mcf.arSchema, QString::fromLatin1(mr::imex::SchemaByCode(28)->arSchema));
}

TEST_F(WorkspaceDocTest, WorkspaceCommandsRunOverTheOpenWorkspace) {
  EXPECT_TRUE(doc_.RunWorkspaceCommand(33060));  // no workspace: nothing to do
  ASSERT_TRUE(doc_.OpenDocumentFile(demo_.Mcf(), false));
  EXPECT_TRUE(doc_.RunWorkspaceCommand(59405));
  EXPECT_TRUE(doc_.Workspace().IsOpen());
}

}  // namespace
