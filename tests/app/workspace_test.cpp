#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/app_strings.h"
#include "app/workspace.h"
#include "app_fixture.h"
#include "core/object/neighbours/application_shell.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/init.h"
#include "tests/util/scripted_runner.h"

namespace {

using mr::com::ComPtr;

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    RegisterAppStrings();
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
  int answer_ = 2;
};

TEST_F(WorkspaceTest, OpensSavesAndClosesTheDemo) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  EXPECT_TRUE(ws_.IsOpen());
  EXPECT_EQ(ws_.Path(), QFileInfo(demo_.Mcf()).absoluteFilePath());
  EXPECT_TRUE(IsWorkspaceOpen());
  const QByteArray before = demo_.Read("DataTypes.arxml");
  EXPECT_EQ(ws_.SaveWorkspace(), 1);
  EXPECT_EQ(demo_.Read("DataTypes.arxml"), before);  // an unchanged workspace is written as it was
  EXPECT_EQ(ws_.CloseWorkspace(), 1);
  EXPECT_EQ(questions_, 0);
  EXPECT_FALSE(IsWorkspaceOpen());
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(WorkspaceTest, SaveQuestionAnswers) {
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
  EXPECT_EQ(ws_.OpenWorkspaceFile(other.Mcf()), 1);
  EXPECT_EQ(ws_.Path(), QFileInfo(demo_.Mcf()).absoluteFilePath());
  EXPECT_TRUE(ws_.IsModified());
  ws_.CloseWorkspace(false);
}

TEST_F(WorkspaceTest, SaveAsWritesTheChosenSchema) {
  ASSERT_EQ(ws_.OpenWorkspaceFile(demo_.Mcf()), 1);
  QTemporaryDir out;
  const QString target = out.filePath("Copy.mcf");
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
      VWspWriteAccess write;
      EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessWrite);
    }
    EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessRead);
  }
  EXPECT_EQ(ws_.GetAccessState(), mr::objsrv::kAccessNone);
}

TEST_F(WorkspaceTest, CreatingAWorkspaceDeletesNothingBesideIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("New.mcf");
  QDir(dir.path()).mkdir("New_pnt");
  QFile keep(dir.filePath("New_pnt/keep.txt"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  ASSERT_EQ(VWorkspace::CreateWorkspaceFile(path, 36), 1);
  ASSERT_EQ(VWorkspace::CreateWorkspaceFile(path, 33), 1);  // over the existing file
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("New_pnt/keep.txt")));
  ASSERT_EQ(ws_.OpenWorkspaceFile(path), 1);
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(path, &mcf, &error));
  EXPECT_EQ(mcf.arSchema, "431");
  EXPECT_EQ(VWorkspace::CreateWorkspaceFile(path, 0), 0);  // no schema: nothing is created
}

}  // namespace
