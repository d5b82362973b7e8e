// The walk of interrupted saves (interrupted_walk.h) for the saving jobs beyond the first table
// (-u, -cpp, -n into a folder it makes, the change of release by -a and by the Save As dialog,
// the conversion of an AUTOSAR 3 workspace, a save again after a failed one, the save the Close
// command asks for, a new workspace in place of a workspace file, an import of another
// workspace's file and of an AUTOSAR 3 file), and on folders laid out as teams lay them out: a
// file two folders away that a second workspace lists too, a workspace in a subfolder of a
// shared folder, another workspace one folder up, a settings store named by a relative path with
// "\", one that another workspace takes as its own store too, directly or through a link.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "interrupted_walk.h"

namespace interrupted {

// The ECU project's component types of the data type mapping fixtures in "ws", its project file
// "Ecu.mpa" beside it.
void MakeMappingFolder(const QString& root, const SavingJob&) {
  const QString from = QStringLiteral(MR_TEST_DATA "/arxml/data_type_mapping/");
  const QStringList files = {"platform.arxml", "types.arxml", "brake.arxml", "dash.arxml", "ecu.arxml"};
  for (const char* d : {"ws", "scratch"}) ASSERT_TRUE(QDir(root).mkpath(QLatin1String(d)));
  for (const QString& f : files) ASSERT_TRUE(QFile::copy(from + f, root + QStringLiteral("/ws/") + f));
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/ws/Ecu.mcf"), McfListing("Ecu", "430", files)));
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/Ecu.mpa"),
                         "<?xml version=\"1.0\"?>\r\n<ProjectAssistant>\r\n\t<General><Name>DemoEcu</Name></General>\r\n"
                         "\t<References><MRWorkspace>ws/Ecu.mcf</MRWorkspace></References>\r\n"
                         "\t<Folders><Logs>Logs</Logs></Folders>\r\n</ProjectAssistant>\r\n"));
}

// An AUTOSAR 3.2 workspace in "ws".
void MakeAutosar3Folder(const QString& root, const SavingJob&) {
  const QString from = QStringLiteral(MR_TEST_DATA "/arxml/ar3/");
  for (const char* d : {"ws", "scratch"}) ASSERT_TRUE(QDir(root).mkpath(QLatin1String(d)));
  for (const char* f : {"Body3202.mcf", "design_321.arxml", "can_321_one_ecu.arxml"})
    ASSERT_TRUE(QFile::copy(from + QLatin1String(f), root + QStringLiteral("/ws/") + QLatin1String(f)));
}

// The demo folder, and another workspace "other/O.mcf" that lists the ECU extract beside it.
void MakeOtherWorkspaceFolder(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("other")));
  ASSERT_TRUE(QFile::copy(root + QStringLiteral("/EcuExtract.arxml"), root + QStringLiteral("/other/EcuExtract.arxml")));
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/other/O.mcf"), McfListing("O", "431", {"EcuExtract.arxml"})));
}

// shared/ws/Demo.mcf lists ../DataTypes.arxml, which shared/S.mcf lists too.
void MakeWorkspaceBelowASharedFolder(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("shared/ws"), job.projectWorkspace);
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/shared/ws/Demo.mcf"), DemoMcf("Demo", "../DataTypes.arxml")));
  MoveInto(root, QStringLiteral("shared/ws/DataTypes.arxml"), QStringLiteral("shared/DataTypes.arxml"));
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/shared/S.mcf"), McfListing("S", "431", {"DataTypes.arxml"})));
}

// The demo folder, and Up.mcf above its workspace's folder listing ws/DataTypes.arxml.
void MakeWorkspaceOneFolderUp(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/Up.mcf"), McfListing("Up", "431", {"ws/DataTypes.arxml"})));
}

// The demo folder, its settings store named "Settings\x.ini".
void MakeRelativeSettingsStore(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/ws/Demo.mcf"), DemoMcf("Demo", "DataTypes.arxml", "Settings\\x.ini")));
  MoveInto(root, QStringLiteral("ws/Demo.settings.ini"), QStringLiteral("ws/Settings/x.ini"));
}

// The demo folder, and an AUTOSAR 3.2 file in "ar3".
void MakeAutosar3FileFolder(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("ar3")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/ar3/design_321.arxml"), root + QStringLiteral("/ar3/design_321.arxml")));
}

// The demo folder, and a copy of its workspace file "ws/Old.mcf" that a new workspace replaces.
void MakeOldWorkspaceFile(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  ASSERT_TRUE(QFile::copy(root + QStringLiteral("/ws/Demo.mcf"), root + QStringLiteral("/ws/Old.mcf")));
}

// The demo folder, its settings store named "..\common\x.ini", which common/C.mcf (listing a copy
// of the port interfaces) takes as its own store too.
void MakeStoreOfTwoWorkspaces(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/ws/Demo.mcf"), DemoMcf("Demo", "DataTypes.arxml", "..\\common\\x.ini")));
  MoveInto(root, QStringLiteral("ws/Demo.settings.ini"), QStringLiteral("common/x.ini"));
  ASSERT_TRUE(QFile::copy(kSamples + QStringLiteral("PortInterfaces.arxml"), root + QStringLiteral("/common/PortInterfaces.arxml")));
  QByteArray c = McfListing("C", "431", {"PortInterfaces.arxml"});
  c.replace("<NAME>C</NAME>", "<NAME>C</NAME>\n  <PROFILESETTINGS>x.ini</PROFILESETTINGS>");
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/common/C.mcf"), c));
}

// The demo folder, its settings store of the default name a link to team/shared.ini, which
// team/T.mcf (listing a copy of the port interfaces) takes as its own store.
void MakeLinkedStore(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
  MoveInto(root, QStringLiteral("ws/Demo.settings.ini"), QStringLiteral("team/shared.ini"));
  ASSERT_TRUE(QFile::link(QStringLiteral("../team/shared.ini"), root + QStringLiteral("/ws/Demo.settings.ini")));
  ASSERT_TRUE(QFile::copy(kSamples + QStringLiteral("PortInterfaces.arxml"), root + QStringLiteral("/team/PortInterfaces.arxml")));
  QByteArray t = McfListing("T", "431", {"PortInterfaces.arxml"});
  t.replace("<NAME>T</NAME>", "<NAME>T</NAME>\n  <PROFILESETTINGS>shared.ini</PROFILESETTINGS>");
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/team/T.mcf"), t));
}

// The saving jobs of the first table's walk run the same code as these do not: the remote
// control's and the application object's Save As (the -a job's), the application object's Save
// (the -cpp job's).
const SavingJob kOtherSavingJobs[] = {
    {"-u", "MerovanPNT", {"-u", "DemoEcu.mpa"}, "ws/Demo.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"-cpp", "MerovanPNT", {"-cpp", "Ecu.mpa", "DemoEcu", "TypeChoice=PlatformTypes", "1", "/Mappings/EcuMaps", "scratch/maps.txt"},
     "", "ws/Ecu.mcf", "DemoEcu", nullptr, &MakeMappingFolder},
    {"-a into another release and folder", "MerovanPNT", {"-a", "x", "copy/Demo.mcf", "ws/Demo.mcf", "MCF_AUTOSAR_450"},
     "ws/DemoEcu.mcf", "copy/Demo.mcf", "DoorSensor"},
    {"the Save As dialog into another release, in place", MR_SAVE_COMMAND_RUN, {"--save-as", "ws/Demo.mcf", "4.4.0", "ws/Demo.mcf"},
     "ws/DemoEcu.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"the conversion of an AUTOSAR 3 workspace", MR_SAVE_COMMAND_RUN, {"--convert", "ws/Body3202.mcf"}, "", "ws/Body3202.mcf",
     "Chassis", nullptr, &MakeAutosar3Folder},
    {"-n, a new workspace in a folder the save makes", "MerovanPNT", {"-n", "DemoEcu.mpa"}, "new/DemoEcu.mcf", "new/DemoEcu.mcf",
     "DemoEcu"},
    {"the Save command, and once more after a failed save", MR_SAVE_COMMAND_RUN, {"--retry", "ws/Demo.mcf"}, "ws/DemoEcu.mcf",
     "ws/Demo.mcf", "DoorSensor", nullptr, nullptr, nullptr, true},
    {"the Close command's save", MR_SAVE_COMMAND_RUN, {"--close", "ws/Demo.mcf"}, "ws/DemoEcu.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"the New Workspace command over a workspace file", MR_SAVE_COMMAND_RUN, {"--new", "ws/Old.mcf", "4.0.3", "ws/Demo.mcf"},
     "ws/DemoEcu.mcf", "ws/Old.mcf", nullptr, nullptr, &MakeOldWorkspaceFile},
    {"MRImEx -if of another workspace's file", "MRImEx", {"-d", "ws/Demo.mcf", "-if", "other/EcuExtract.arxml"}, "ws/DemoEcu.mcf",
     "ws/Demo.mcf", "DoorSensor", nullptr, &MakeOtherWorkspaceFolder},
    {"MRImEx -if of an AUTOSAR 3 file", "MRImEx", {"-d", "ws/Demo.mcf", "-if", "ar3/design_321.arxml"}, "ws/DemoEcu.mcf",
     "ws/Demo.mcf", "DoorSensor", nullptr, &MakeAutosar3FileFolder},
};

TEST(InterruptedSavesOfMoreJobs, EachInterruptedAtEachRenameLeavesTheWholeOldOrTheWholeNewWorkspace) {
  QTemporaryDir home;
  for (const SavingJob& job : kOtherSavingJobs) WalkInterruptedSaves(job, home.path());
}

const SavingJob kSavingLayouts[] = {
    {"the Save command, a file two folders away that another workspace lists", MR_SAVE_COMMAND_RUN, {"teamA/ws/A.mcf"},
     "teamA/ws/A.mcf", "teamA/ws/A.mcf", "DoorSensor", nullptr, &MakeLibraryTwoFoldersAway, "lib/v1/types/L.mcf"},
    {"-ru -s, a file two folders away that another workspace lists", "MRWspChecker", {"-d", "teamA/ws/A.mcf", "-ru", "-s"},
     "teamA/ws/A.mcf", "teamA/ws/A.mcf", "DoorSensor", nullptr, &MakeLibraryTwoFoldersAway, "lib/v1/types/L.mcf"},
    {"the Save command, a workspace below a shared folder", MR_SAVE_COMMAND_RUN, {"shared/ws/Demo.mcf"}, "shared/ws/Demo.mcf",
     "shared/ws/Demo.mcf", "DoorSensor", nullptr, &MakeWorkspaceBelowASharedFolder, "shared/S.mcf"},
    {"the Save command, a file that a workspace one folder up lists", MR_SAVE_COMMAND_RUN, {"ws/Demo.mcf"}, "ws/Demo.mcf",
     "ws/Demo.mcf", "DoorSensor", nullptr, &MakeWorkspaceOneFolderUp, "Up.mcf"},
    {"the workspace settings and Save, a store named Settings\\x.ini", MR_SAVE_COMMAND_RUN, {"--options", "ws/Demo.mcf"},
     "ws/Demo.mcf", "ws/Demo.mcf", "DoorSensor", nullptr, &MakeRelativeSettingsStore},
    {"the workspace settings and Save, a store ..\\common\\x.ini that another workspace takes too", MR_SAVE_COMMAND_RUN,
     {"--options", "ws/Demo.mcf"}, "ws/Demo.mcf", "ws/Demo.mcf", "DoorSensor", nullptr, &MakeStoreOfTwoWorkspaces, "common/C.mcf"},
    {"the workspace settings and Save, a store that is a link to a team's store", MR_SAVE_COMMAND_RUN, {"--options", "ws/Demo.mcf"},
     "ws/Demo.mcf", "ws/Demo.mcf", "DoorSensor", nullptr, &MakeLinkedStore, "team/T.mcf"},
    {"save as, a store named Settings\\x.ini", "MerovanPNT", {"-a", "x", "copy/Demo.mcf", "ws/Demo.mcf"}, "ws/Demo.mcf",
     "copy/Demo.mcf", "DoorSensor", nullptr, &MakeRelativeSettingsStore},
};

TEST(InterruptedSavesOnLayouts, EachInterruptedAtEachRenameLeavesTheWholeOldOrTheWholeNewWorkspace) {
  QTemporaryDir home;
  for (const SavingJob& job : kSavingLayouts) WalkInterruptedSaves(job, home.path());
}

}  // namespace interrupted
