// AUTOSAR 3 workspaces on the object server: needs conversion, convert (with and without deleting
// the obsolete files), the conversion result, and a conversion that fails or is killed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/com/comerror.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"

using namespace mr::imex;
using mr::objsrv::Model;

namespace {

QString Ar3Data(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/ar3/") + name; }

QByteArray ReadAllAr3(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the AUTOSAR 3 fixtures folder.
struct Ar3Folder {
  QTemporaryDir dir;
  Ar3Folder() {
    for (const QFileInfo& fi : QDir(Ar3Data(QString())).entryInfoList(QDir::Files)) {
      const QString target = dir.filePath(fi.fileName());
      EXPECT_TRUE(QFile::copy(fi.filePath(), target));
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  QMap<QString, QByteArray> Snapshot() const {
    QMap<QString, QByteArray> s;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden)) s[fi.fileName()] = ReadAllAr3(fi.filePath());
    return s;
  }
};

class Autosar3Workspace : public ::testing::Test {
 protected:
  void SetUp() override { InitImex(); }
  void TearDown() override { SetSaveStepHookForTesting({}); }
  mr::com::ComPtr<Model> model = Model::Create();
  bool Has(const char* path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    return SUCCEEDED(model->FindByPath(QString::fromUtf8(path), &e)) && e;
  }
};

TEST_F(Autosar3Workspace, OlderSchemasAndNoSchemaNeedConversion) {
  const struct {
    const char* mcf;
    int answer;
  } cases[] = {
      {"Types30.mcf", -1}, {"Design3201.mcf", -1}, {"Body3202.mcf", -1}, {"PlainNoSchema.mcf", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mcf);
    int answer = 7;
    EXPECT_EQ(model->NeedsConversion(Ar3Data(QString::fromUtf8(c.mcf)), QString(), &answer), S_OK);
    EXPECT_EQ(answer, c.answer);
  }
  // An AUTOSAR 4 workspace does not, and a missing one is said to be missing.
  QTemporaryDir dir;
  const QString mcf = dir.filePath(QStringLiteral("New.mcf"));
  ASSERT_TRUE(SaveMcfFile(NewMcf(mcf, DefaultSchema(), QString()), mcf, nullptr));
  int answer = 7;
  EXPECT_EQ(model->NeedsConversion(mcf, QString(), &answer), S_OK);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(model->NeedsConversion(dir.filePath(QStringLiteral("none.mcf")), QString(), &answer), STG_E_FILENOTFOUND);
  // Open still refuses an AUTOSAR 3 workspace that was not converted.
  EXPECT_EQ(model->Open(Ar3Data(QStringLiteral("Design3201.mcf")), QString(), 0), MR_E_FILE_FORMAT);
}

TEST_F(Autosar3Workspace, ConvertWritesTheAutosar4FormAndOpens) {
  const struct {
    const char* mcf;
    bool deleteObsolete;
    std::vector<const char*> elements;
    std::vector<const char*> newFiles;
    std::vector<const char*> obsolete;  // the originals and their companions
    const char* resultLine;             // a part of the result text
  } cases[] = {
      {"Types30.mcf", true, {"/Types302/Counter", "/Types302/C_Blob", "/AUTOSAR_Platform/BaseTypes/sint16"},
       {"types_302_AR4.arxml", "AUTOSAR3_BaseTypes_AR4.arxml"}, {"types_302.arxml", "types_302.dcb", "types_302.genattr"},
       "Obsolete file"},
      {"Design3201.mcf", false, {"/Components/Controller/ControllerBehavior/Cyclic", "/Interfaces/If_Cal/Gain"},
       {"design_321_AR4.arxml"}, {"design_321.arxml"}, "/Interfaces/If_Events: MODE-GROUPS not converted"},
      {"Body3202.mcf", true, {"/Components/Chassis/Speed", "/Communication/Ecus/DoorEcu"},
       {"design_321_AR4.arxml", "can_321_one_ecu_AR4.arxml"}, {"design_321.arxml", "can_321_one_ecu.arxml"},
       "can_321_one_ecu.arxml (AUTOSAR 3.2.1) converted"},
      {"PlainNoSchema.mcf", false, {"/Plain/Swc/Body/Out"}, {"plain_toplevel_AR4.arxml"}, {"plain_toplevel.arxml"},
       "plain_toplevel.arxml (AUTOSAR 3) converted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mcf);
    Ar3Folder f;
    const QString mcf = f.Path(c.mcf);
    ASSERT_EQ(model->Convert(mcf, QString(), c.deleteObsolete ? -1 : 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    QString result;
    ASSERT_EQ(model->GetConversionResult(&result), S_OK);
    EXPECT_TRUE(result.contains(QLatin1String(c.resultLine))) << result.toStdString();
    for (const char* n : c.newFiles) EXPECT_TRUE(QFileInfo::exists(f.Path(n))) << n;
    for (const char* o : c.obsolete) EXPECT_EQ(QFileInfo::exists(f.Path(o)), !c.deleteObsolete) << o;
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(mcf)));
    McfFile written;
    ASSERT_TRUE(ReadMcfFile(mcf, &written, nullptr));
    EXPECT_EQ(written.arSchema, QLatin1String(DefaultSchema().arSchema));
    for (const McfFileRef& r : written.fileRefs) {
      EXPECT_TRUE(r.dcb.isEmpty() && r.genAttr.isEmpty());
      EXPECT_TRUE(r.arxml.contains(QLatin1String("_AR4."))) << r.arxml.toStdString();
    }
    int again = 7;
    EXPECT_EQ(model->NeedsConversion(mcf, QString(), &again), S_OK);
    EXPECT_EQ(again, 0);
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    for (const char* e : c.elements) EXPECT_TRUE(Has(e)) << e;
    // Opened and closed unchanged, the converted workspace writes nothing.
    const auto before = f.Snapshot();
    ASSERT_EQ(model->Close(-1), S_OK);
    EXPECT_EQ(f.Snapshot(), before);
  }
}

TEST_F(Autosar3Workspace, AFailedConversionLeavesTheWorkspaceWhole) {
  Ar3Folder f;
  // A listed file that does not read: nothing is written.
  QFile broken(f.Path("design_321.arxml"));
  ASSERT_TRUE(broken.open(QIODevice::Append));
  broken.write("<unclosed>");
  broken.close();
  const auto before = f.Snapshot();
  EXPECT_EQ(model->Convert(f.Path("Body3202.mcf"), QString(), -1), MR_E_FILE_FORMAT);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QLatin1String("design_321.arxml")));
  EXPECT_EQ(f.Snapshot(), before);
}

TEST_F(Autosar3Workspace, AConversionKilledBeforeItsJournalLeavesTheOldWorkspace) {
  Ar3Folder f;
  const QString mcf = f.Path("Design3201.mcf");
  const auto before = f.Snapshot();
  const pid_t pid = ::fork();
  if (pid == 0) {
    SetSaveStepHookForTesting([](const QString&, int) { ::kill(::getpid(), SIGKILL); });
    (void)model->Convert(mcf, QString(), -1);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The next look at the folder removes what the killed conversion staged; the old files stand.
  QString note;
  ASSERT_TRUE(RecoverInterruptedSave(mcf, &note, nullptr));
  EXPECT_EQ(f.Snapshot(), before);
  EXPECT_TRUE(WorkspaceNeedsConversion(mcf));
}

}  // namespace
