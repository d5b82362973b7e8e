// AUTOSAR 3 workspaces on the object server: needs conversion, convert (with and without deleting
// the obsolete files), the conversion result, and a conversion that fails or is killed; the open
// converting in memory, whose saves never write the user's originals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/imex/schemas.h"
#include "platform/com/comerror.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::objsrv::Model;

namespace {

QString Ar3Data(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/ar3/") + name; }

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
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden)) s[fi.fileName()] = mr::test::FileBytes(fi.filePath());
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
    // An original that another workspace beside it lists too (Design3201.mcf): it stays.
    const char* kept = nullptr;
  } cases[] = {
      {"Types30.mcf", true, {"/Types302/Counter", "/Types302/C_Blob", "/AUTOSAR_Platform/BaseTypes/sint16"},
       {"types_302_AR4.arxml", "AUTOSAR3_BaseTypes_AR4.arxml"}, {"types_302.arxml", "types_302.dcb", "types_302.genattr"},
       "Obsolete file"},
      {"Design3201.mcf", false, {"/Components/Controller/ControllerBehavior/Cyclic", "/Interfaces/If_Cal/Gain"},
       {"design_321_AR4.arxml"}, {"design_321.arxml"}, "/Interfaces/If_Events: MODE-GROUPS not converted"},
      {"Body3202.mcf", true, {"/Components/Chassis/Speed", "/Communication/Ecus/DoorEcu"},
       {"design_321_AR4.arxml", "can_321_one_ecu_AR4.arxml"}, {"can_321_one_ecu.arxml"},
       "can_321_one_ecu.arxml (AUTOSAR 3.2.1) converted", "design_321.arxml"},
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
    if (c.kept) {
      EXPECT_EQ(mr::test::FileBytes(f.Path(c.kept)), mr::test::FileBytes(Ar3Data(QString::fromLatin1(c.kept))));
      EXPECT_TRUE(result.contains(QStringLiteral("Obsolete file %1 is kept: it is a file of the workspace %2.")
                                      .arg(f.Path(c.kept), f.Path("Design3201.mcf"))))
          << result.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(mcf)));
    McfFile written;
    ASSERT_TRUE(ReadMcfFile(mcf, &written, nullptr));
    EXPECT_EQ(written.arSchema, QLatin1String(DefaultSchema().arSchema));
    for (const McfFileRef& r : written.fileRefs) {
      EXPECT_TRUE(r.dcb.isEmpty() && r.genAttr.isEmpty());
      EXPECT_TRUE(r.arxml.contains(QLatin1String("_AR4."))) << r.arxml.toStdString();
      EXPECT_EQ(mr::test::SchemaFindings(ResolveMcfPath(mcf, r.arxml)), QStringList()) << r.arxml.toStdString();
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

constexpr int kAr3InMemory = mr::objsrv::IModel::kOpenAutosar3InMemory;
const char* const kAutosar3Workspaces[] = {"Types30.mcf", "Design3201.mcf", "Body3202.mcf", "PlainNoSchema.mcf"};

// Without being asked to convert in memory, an open refuses an AUTOSAR 3 workspace and names
// both ways to its AUTOSAR 4 form.
TEST_F(Autosar3Workspace, APlainOpenRefusesAndNamesTheConversion) {
  Ar3Folder f;
  const auto before = f.Snapshot();
  EXPECT_EQ(model->Open(f.Path("Types30.mcf"), QString(), 0), MR_E_FILE_FORMAT);
  const QString why = mr::com::TakeErrorInfo().description;
  EXPECT_TRUE(why.contains(QLatin1String("is AUTOSAR 3 (schema \"30XSDREV0003\")"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QLatin1String("\"Convert Workspace\""))) << why.toStdString();
  EXPECT_TRUE(why.contains(QLatin1String("MerovanPNT -a job <another folder>/Types30.mcf ") + f.Path("Types30.mcf") +
                           u' ' + DefaultSchema().McfName()))
      << why.toStdString();
  EXPECT_EQ(f.Snapshot(), before);
}

// Opened converted in memory, every AUTOSAR 3 workspace holds its elements; a save in place is
// refused, a close without and with save writes nothing, and the folder stays byte for byte.
TEST_F(Autosar3Workspace, AnOpenInMemoryWritesNothingOfTheWorkspace) {
  for (const char* name : kAutosar3Workspaces) {
    SCOPED_TRACE(name);
    Ar3Folder f;
    const auto before = f.Snapshot();
    ASSERT_EQ(model->Open(f.Path(name), QString(), kAr3InMemory), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    QString note;
    ASSERT_EQ(model->GetConversionResult(&note), S_OK);
    EXPECT_TRUE(note.startsWith(f.Path(name) + QStringLiteral(" is an AUTOSAR 3 workspace: it is read in its AUTOSAR %1 form").arg(DefaultSchema().release)))
        << note.toStdString();
    EXPECT_EQ(mr::test::SaveChecked(model), MR_E_FILE_WRITE);
    const QString why = mr::com::TakeErrorInfo().description;
    EXPECT_TRUE(why.contains(QLatin1String("Nothing was written"))) << why.toStdString();
    EXPECT_EQ(model->SaveAs(f.Path(name)), MR_E_FILE_WRITE);
    mr::com::ClearErrorInfo();
    EXPECT_EQ(f.Snapshot(), before);
    (void)model->Close(-1);
    mr::com::ClearErrorInfo();
    EXPECT_EQ(f.Snapshot(), before);
  }
  Ar3Folder f;
  ASSERT_EQ(model->Open(f.Path("Design3201.mcf"), QString(), kAr3InMemory), S_OK);
  EXPECT_TRUE(Has("/Components/Controller/ControllerBehavior/Cyclic"));
  EXPECT_TRUE(Has("/Interfaces/If_Cal/Gain"));
  ASSERT_EQ(model->Close(0), S_OK);
}

// A save as of a workspace opened converted in memory writes its AUTOSAR 4 copy at the target,
// valid in its release and opening as a workspace of its own; a refused one (no target folder)
// writes nothing; the source folder stays byte for byte.
TEST_F(Autosar3Workspace, ASaveAsWritesTheConvertedCopyAtItsTargetOnly) {
  for (const char* name : kAutosar3Workspaces) {
    SCOPED_TRACE(name);
    Ar3Folder f;
    QTemporaryDir out;
    const auto before = f.Snapshot();
    ASSERT_EQ(model->Open(f.Path(name), QString(), kAr3InMemory), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(model->SaveAs(out.filePath(QStringLiteral("missing/Copy.mcf"))), MakeHResult(0x80030003u));  // no such folder
    mr::com::ClearErrorInfo();
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    const QString copy = out.filePath(QStringLiteral("Copy.mcf"));
    ASSERT_EQ(model->SaveAs(copy), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(model->Close(0), S_OK);
    EXPECT_EQ(f.Snapshot(), before);
    McfFile written;
    ASSERT_TRUE(ReadMcfFile(copy, &written, nullptr));
    EXPECT_EQ(written.arSchema, QLatin1String(DefaultSchema().arSchema));
    ASSERT_FALSE(written.fileRefs.empty());
    for (const McfFileRef& r : written.fileRefs) {
      EXPECT_TRUE(r.dcb.isEmpty() && r.genAttr.isEmpty());
      const QString file = ResolveMcfPath(copy, r.arxml);
      EXPECT_TRUE(file.startsWith(out.path())) << file.toStdString();
      EXPECT_EQ(mr::test::SchemaFindings(file), QStringList()) << file.toStdString();
    }
    ASSERT_EQ(model->Open(copy, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(model->Close(0), S_OK);
  }
  // Beside the source, under another name: the originals stay byte for byte, the copy's files
  // are new ones.
  Ar3Folder f;
  const auto before = f.Snapshot();
  ASSERT_EQ(model->Open(f.Path("Types30.mcf"), QString(), kAr3InMemory), S_OK);
  ASSERT_EQ(model->SaveAs(f.Path("Types46.mcf")), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(model->Close(0), S_OK);
  auto after = f.Snapshot();
  for (auto it = before.cbegin(); it != before.cend(); ++it) EXPECT_EQ(after.take(it.key()), it.value()) << it.key().toStdString();
  EXPECT_EQ(QStringList(after.keys()), QStringList({"AUTOSAR3_BaseTypes_AR4.arxml", "Types46.mcf", "types_302_AR4.arxml"}));
}

// A save as killed at any of its steps leaves the source byte for byte; the target holds the
// whole copy or none of it once the next open has looked at its folder.
TEST_F(Autosar3Workspace, ASaveAsKilledAtAnyStepLeavesTheSourceAsItWas) {
  Ar3Folder f;
  const QString mcf = f.Path("Body3202.mcf");
  const auto before = f.Snapshot();
  bool sawNone = false, sawCopy = false;
  for (int killAt = 0;; ++killAt) {
    SCOPED_TRACE(killAt);
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("Copy.mcf"));
    ASSERT_EQ(model->Open(mcf, QString(), kAr3InMemory), S_OK);
    const pid_t pid = ::fork();
    if (pid == 0) {
      int step = 0;
      SetSaveStepHookForTesting([&](const QString&, int) {
        if (step++ == killAt) ::kill(::getpid(), SIGKILL);
      });
      ::_exit(model->SaveAs(copy) == S_OK ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(model->Close(0), S_OK);
    EXPECT_EQ(f.Snapshot(), before);
    {
      WorkspaceLock lock;
      ASSERT_TRUE(lock.Acquire(out.path(), nullptr));
      QString note;
      ASSERT_TRUE(RecoverFolder(out.path(), {}, &note, nullptr, nullptr));
    }
    EXPECT_EQ(f.Snapshot(), before);
    if (QFileInfo::exists(copy)) {
      sawCopy = true;
      ASSERT_EQ(model->Open(copy, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      EXPECT_TRUE(Has("/Communication/Ecus/DoorEcu"));
      ASSERT_EQ(model->Close(0), S_OK);
    } else {
      sawNone = true;
      for (const QString& left : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
        ADD_FAILURE() << "left in the target: " << left.toStdString();
    }
    if (!WIFSIGNALED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;
    }
  }
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawCopy);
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

// A conversion killed at any rename after its journal: the next look at the workspace completes
// it, and the originals are all there (they go only after a complete conversion, when asked).
TEST_F(Autosar3Workspace, AConversionKilledAfterItsJournalIsCompletedByTheNextOpen) {
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE(killAt);
    Ar3Folder f;
    const QString mcf = f.Path("Types30.mcf");
    const auto before = f.Snapshot();
    const pid_t pid = ::fork();
    if (pid == 0) {
      int step = 0;
      SetSaveStepHookForTesting([&](const QString&, int) {
        if (step++ == killAt) ::kill(::getpid(), SIGKILL);
      });
      ::_exit(model->Convert(mcf, QString(), -1) == S_OK ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) break;  // past the last rename
    int needs = 7;
    ASSERT_EQ(model->NeedsConversion(mcf, QString(), &needs), S_OK);
    EXPECT_EQ(needs, 0);
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(mcf)));
    const auto after = f.Snapshot();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      if (it.key() != QLatin1String("Types30.mcf")) {
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
      }
    }
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_TRUE(Has("/Types302/Counter"));
    ASSERT_EQ(model->Close(0), S_OK);
  }
}

// What the console tools ask before they open (MRImEx, the generator) is what the design
// program's open asks: a conversion killed after its journal is completed first, so the
// workspace is AUTOSAR 4 for them too; one whose target the user changed after the kill is left
// as it stands, and the open that follows says why instead of calling the workspace AUTOSAR 3.
TEST_F(Autosar3Workspace, EveryProgramAsksAConversionKilledAfterItsJournalAsTheOpenReadsIt) {
  for (const bool changedAfter : {false, true}) {
    SCOPED_TRACE(changedAfter);
    Ar3Folder f;
    const QString mcf = f.Path("Types30.mcf");
    const pid_t pid = ::fork();
    if (pid == 0) {
      int step = 0;
      SetSaveStepHookForTesting([&](const QString&, int) {
        if (step++ == 1) ::kill(::getpid(), SIGKILL);
      });
      ::_exit(model->Convert(mcf, QString(), 0) == S_OK ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFileInfo::exists(SaveJournalPath(mcf)));
    if (changedAfter) {
      QFile edited(mcf);
      ASSERT_TRUE(edited.open(QIODevice::Append));
      edited.write("<!-- edited by hand -->\n");
    }
    const auto before = f.Snapshot();
    QString note;
    EXPECT_FALSE(WorkspaceNeedsConversion(mcf, &note));
    if (!changedAfter) {
      EXPECT_TRUE(note.contains(QLatin1String("has been completed"))) << note.toStdString();
      EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(mcf)));
      continue;
    }
    EXPECT_EQ(f.Snapshot(), before) << "nothing is changed";
    LoadedWorkspace loaded;
    ReadError error;
    EXPECT_FALSE(LoadWorkspace(mcf, &loaded, &error));
    EXPECT_TRUE(error.Text().contains(mcf + QStringLiteral(" was changed after the save was interrupted"))) << error.Text().toStdString();
    EXPECT_EQ(f.Snapshot(), before);
  }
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
