// Which installation opens a workspace whose project names a design program:
// the decisions, their questions and the hand-over arguments.
#include "app/installation_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/command_line.h"
#include "app_fixture.h"
#include "platform/com/comerror.h"
#include "tests/util/scripted_runner.h"

namespace {

class InstallationCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    demo_.Write("OtherPNT", "#!/bin/sh\n");
    // The desktop's folders are the test's own: no program is registered for workspace files.
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      saved_.append({v, qgetenv(v)});
      qputenv(v, desktop_.path().toUtf8() + "/" + v);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      if (value.isNull()) qunsetenv(name);
      else qputenv(name, value);
  }
  void WriteDesktopFile(const char* variable, const QString& relative, const QByteArray& text) {
    const QString path = desktop_.path() + "/" + variable + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A copy of the demo workspace that names Project.mpa; the project names
  // `program`.
  QString WriteWorkspace(const QString& program, const char* rootItem = "PACKAGE") {
    demo_.Write("Project.mpa", "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Tools><PNT>" + program.toUtf8() +
                                   "</PNT></Tools>\n</ProjectAssistant>\n");
    QByteArray mcf = demo_.Read("Demo.mcf");
    mcf.replace("<NAME>Demo</NAME>",
                "<NAME>Demo</NAME>\n  "
                "<PROJECTASSISTANT>Project.mpa</PROJECTASSISTANT>");
    mcf.replace("ROOTITEM=\"PACKAGE\">Components.arxml", QByteArray("ROOTITEM=\"") + rootItem + "\">Components.arxml");
    demo_.Write("Named.mcf", mcf);
    return demo_.Path("Named.mcf");
  }
  VInstallationChoice Select(const QString& file, int mode, const QStringList& flags = {}) {
    VMRCommandLineInfo cl;
    cl.Parse(flags + QStringList{file});
    target_.clear();
    return check_.Select(cl, file, mode, &target_);
  }

  DemoCopy demo_;
  QTemporaryDir desktop_;
  QList<std::pair<const char*, QByteArray>> saved_;
  ScriptedRunner runner_;
  VInstallationCheck check_;
  QString target_;
};

// The program registered for workspace files: the desktop's default application, else the
// entry the registration writes.
TEST_F(InstallationCheckTest, TheRegisteredProgramComesFromTheDesktopsDefaultApplication) {
  EXPECT_EQ(GetMcfOpenProgramPath(), "");
  WriteDesktopFile("XDG_DATA_HOME", "applications/merovanpnt.desktop",
                   "[Desktop Entry]\nType=Application\nName=Merovan Pentaro\n"
                   "Exec=\"/opt/Merovan Pentaro/bin/Merovan\\\"PNT\" %f\n");
  EXPECT_EQ(GetMcfOpenProgramPath(), "/opt/Merovan Pentaro/bin/Merovan\"PNT");
  // A default of the user's, naming an entry that is not there and then one of the system's.
  WriteDesktopFile("XDG_DATA_DIRS", "applications/other.desktop",
                   "# written by the package\n[Desktop Action New]\nExec=/usr/bin/wrong\n"
                   "[Desktop Entry]\r\nExec=/usr/bin/other-pnt %U\r\n");
  WriteDesktopFile("XDG_CONFIG_HOME", "mimeapps.list",
                   "[Added Associations]\napplication/x-merovanpnt-workspace=merovanpnt.desktop;\n\n"
                   "[Default Applications]\ntext/plain=gedit.desktop\n"
                   "application/x-merovanpnt-workspace=missing.desktop;../other.desktop;other.desktop;\n");
  EXPECT_EQ(GetMcfOpenProgramPath(), "/usr/bin/other-pnt");

  // This program registered: the start-up asks too.
  WriteDesktopFile("XDG_CONFIG_HOME", "mimeapps.list",
                   "[Default Applications]\napplication/x-merovanpnt-workspace=own.desktop\n");
  WriteDesktopFile("XDG_DATA_HOME", "applications/own.desktop",
                   "[Desktop Entry]\nExec=" + GetOwnProgramPath().toUtf8() + " %f\n");
  ASSERT_EQ(GetMcfOpenProgramPath(), GetOwnProgramPath());
  runner_.answers = {IDNO};
  EXPECT_EQ(Select(WriteWorkspace(demo_.Path("OtherPNT")), 0), VInstallationChoice::HandOver);
  EXPECT_EQ(target_, demo_.Path("OtherPNT"));
  EXPECT_EQ(runner_.boxes.size(), 1u);
}

TEST_F(InstallationCheckTest, ToolPathComesFromTheProjectNextToTheWorkspace) {
  bool ecu = true, names = false;
  // "OtherPNT" is relative: it resolves against the project file's folder, not
  // the current one.
  EXPECT_EQ(GetProjectToolPath(WriteWorkspace("OtherPNT", "ECUPROJECT"), &ecu, &names), demo_.Path("OtherPNT"));
  EXPECT_TRUE(ecu);
  EXPECT_TRUE(names);
  EXPECT_EQ(GetProjectToolPath(demo_.Mcf(), &ecu, &names), "");
  EXPECT_FALSE(ecu);
  EXPECT_FALSE(names);
  // A program the project names that does not exist counts as none.
  EXPECT_EQ(GetProjectToolPath(WriteWorkspace("Missing"), &ecu, &names), "");
  EXPECT_TRUE(names);
  EXPECT_EQ(GetProjectToolPath(demo_.Path("Named.txt"), &ecu, &names), "");
}

TEST_F(InstallationCheckTest, AnotherProgramIsOfferedOnLaterOpeningsOnly) {
  const QString file = WriteWorkspace(demo_.Path("OtherPNT"));
  // At start-up only the installation registered for ".mcf" files asks; none is
  // registered.
  EXPECT_EQ(Select(file, 0), VInstallationChoice::OpenHere);
  EXPECT_TRUE(check_.done);
  EXPECT_TRUE(runner_.boxes.empty());

  runner_.answers = {IDYES, IDNO, IDCANCEL};
  EXPECT_EQ(Select(file, 1), VInstallationChoice::OpenHere);
  EXPECT_EQ(target_, GetOwnProgramPath());
  EXPECT_EQ(Select(file, 1), VInstallationChoice::HandOver);
  EXPECT_EQ(target_, demo_.Path("OtherPNT"));
  EXPECT_EQ(Select(file, 1), VInstallationChoice::Cancel);
  EXPECT_EQ(target_, "");
  ASSERT_EQ(runner_.boxes.size(), 3u);
  EXPECT_TRUE(runner_.boxes[0].text.contains(demo_.Path("OtherPNT")));
  EXPECT_EQ(runner_.boxes[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
}

TEST_F(InstallationCheckTest, JobsSuppressedDialogsAndPlainFilesNeverAsk) {
  const QString file = WriteWorkspace(demo_.Path("OtherPNT"));
  for (const QStringList& flags : {QStringList{"-u"}, QStringList{"-s"}, QStringList{"-n"}, QStringList{"-a"},
                                   QStringList{"-SuppressStartupDlg"}}) {
    EXPECT_EQ(Select(file, 1, flags), VInstallationChoice::OpenHere) << flags.join(' ').toStdString();
  }
  EXPECT_EQ(Select(demo_.Mcf(), 1), VInstallationChoice::OpenHere);
  EXPECT_EQ(Select(demo_.Path("Project.mpa"), 1), VInstallationChoice::OpenHere);
  // This very program, whatever the letter case, opens without a question.
  EXPECT_EQ(Select(WriteWorkspace(GetOwnProgramPath()), 1), VInstallationChoice::OpenHere);
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(InstallationCheckTest, ProjectWithoutProgramOpensHere) {
  for (const char* root : {"PACKAGE", "ECUPROJECT"})
    for (int mode : {0, 1}) EXPECT_EQ(Select(WriteWorkspace("", root), mode), VInstallationChoice::OpenHere);
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(InstallationCheckTest, HandOverArgumentsNameTheFileByItsFullPath) {
  const QString cwd = QDir::currentPath();
  EXPECT_EQ(BuildHandOverArguments({"x.mcf", "-l", "r.xml"}, "x.mcf"), (QStringList{cwd + "/x.mcf", "-l", "r.xml"}));
  EXPECT_EQ(BuildHandOverArguments({cwd + "/x.mcf", "x.mcf"}, "x.mcf"), (QStringList{cwd + "/x.mcf", "x.mcf"}));
}

TEST_F(InstallationCheckTest, AProjectFileThatDoesNotReadKeepsTheWorkspaceClosedAndSaysWhy) {
  const QString file = WriteWorkspace(demo_.Path("OtherPNT"));
  demo_.Write("Project.mpa", "<ProjectAssistant><Tools>");
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({}));
  EXPECT_FALSE(app.OpenDocumentFile(file));
  EXPECT_FALSE(app.Workspace().IsOpen());
  ASSERT_FALSE(runner_.boxes.empty());
  EXPECT_TRUE(runner_.boxes.back().text.contains("Project.mpa")) << runner_.boxes.back().text.toStdString();
  // The demo itself still opens.
  EXPECT_TRUE(app.OpenDocumentFile(demo_.Mcf()));
}

}  // namespace
