// The one journaled save under the workspace lock: a kill at any step of any multi-file save
// leaves, after the next open, the whole old or the whole new workspace and nothing else; an
// open never runs under a save; leftovers are removed only when they carry the staging marker.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/file_hashes.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/xml/atomic_file.h"
#include "tests/schema_check.h"
#include "tests/platform/imex/staged_by_ended_writer.h"

using namespace mr::imex;
using mr::objsrv::Model;

namespace {

const QString kDemoFolder = QStringLiteral(MR_SOURCE_DIR "/samples/");

using Hashes = QMap<QString, QByteArray>;

// Every entry of a folder (hidden ones too) with the hash of its content.
Hashes HashFolder(const QString& folder) {
  return mr::test::FolderHashes(folder, {.subfolders = false, .unread = "(unreadable)", .hex = true});
}

struct DemoCopy {
  QTemporaryDir dir;
  QString mcf;
  DemoCopy() {
    for (const QString& f : QDir(kDemoFolder).entryList(QDir::Files)) EXPECT_TRUE(QFile::copy(kDemoFolder + f, dir.filePath(f)));
    mcf = dir.filePath(QStringLiteral("Demo.mcf"));
    // A settings file as a user's editor leaves it: keys before any section, Latin-1 text.
    QFile s(dir.filePath(QStringLiteral("Demo.settings.ini")));
    EXPECT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("Loose=1\r\n[General]\r\nOwner=M\xfcller\r\n;comment\r\n");
  }
};

QString LastSaveErrorText() { return mr::com::TakeErrorInfo().description; }
void RenameTo(Model& model, const char* path, const char* name);

void Rename(Model& model, const char* path) {
  mr::com::ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(model.FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
  ASSERT_EQ(e->SetShortName(QStringLiteral("Renamed")), S_OK) << path;
}

// The multi-file saves, each on an open demo copy; `target` is the workspace file it writes.
struct SaveKind {
  const char* name;
  bool otherFolder;  // the save writes into a second, empty folder
  std::function<HRESULT(Model&, const QString& target)> run;
};

const SaveKind kSaves[] = {
    {"in place", false,
     [](Model& m, const QString&) {
       Rename(m, "/Demo/ComponentTypes/DoorSensor");
       Rename(m, "/Demo/PortInterfaces/If_DoorState");
       return m.Save();
     }},
    {"schema change in place", false, [](Model& m, const QString&) { return SaveWorkspaceInSchema(m, QString(), 36); }},
    {"save as", true, [](Model& m, const QString& target) { return m.SaveAs(target); }},
    {"save as in another schema", true, [](Model& m, const QString& target) { return SaveWorkspaceInSchema(m, target, 36); }},
};

class SaveJournal : public ::testing::Test {
 protected:
  void SetUp() override { InitImex(); }
  void TearDown() override { SetSaveStepHookForTesting({}); }
};

// Runs the save in a child process that is killed at its step `killAt` (-1: never); answers
// whether it was killed.
bool RunSaveInChild(const SaveKind& kind, const QString& mcf, const QString& target, int killAt, int* steps) {
  // Opened here, saved in the child: the child runs no thread of its own.
  mr::com::ComPtr<Model> model = Model::Create();
  EXPECT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    int count = 0;
    SetSaveStepHookForTesting([&](const QString&, int) {
      if (count++ == killAt) ::kill(::getpid(), SIGKILL);
    });
    const HRESULT hr = kind.run(*model, target);
    (void)!::write(pipeFds[1], &count, sizeof count);
    ::_exit(hr == S_OK ? 0 : 4);
  }
  ::close(pipeFds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  int count = -1;
  if (::read(pipeFds[0], &count, sizeof count) == sizeof count && steps) *steps = count;
  ::close(pipeFds[0]);
  const bool killed = WIFSIGNALED(status);
  if (!killed) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << kind.name;
  }
  return killed;
}

TEST_F(SaveJournal, EverySaveKilledAtAnyStepLeavesTheWholeOldOrTheWholeNewWorkspace) {
  for (const SaveKind& kind : kSaves) {
    // What an uninterrupted save writes, and how many steps it has.
    DemoCopy clean;
    QTemporaryDir cleanOut;
    const QString cleanTarget = kind.otherFolder ? cleanOut.filePath(QStringLiteral("Copy.mcf")) : clean.mcf;
    const Hashes oldSource = HashFolder(clean.dir.path()), oldOut = HashFolder(cleanOut.path());
    int steps = 0;
    ASSERT_FALSE(RunSaveInChild(kind, clean.mcf, cleanTarget, -1, &steps)) << kind.name;
    ASSERT_GE(steps, 3) << kind.name << ": a journal, two renames or more";
    const Hashes newSource = HashFolder(clean.dir.path()), newOut = HashFolder(cleanOut.path());
    ASSERT_NE(kind.otherFolder ? newOut : newSource, kind.otherFolder ? oldOut : oldSource) << kind.name;

    bool sawOld = false, sawNew = false;
    for (int k = 0; k < steps; ++k) {
      DemoCopy ws;
      QTemporaryDir out;
      const QString target = kind.otherFolder ? out.filePath(QStringLiteral("Copy.mcf")) : ws.mcf;
      ASSERT_TRUE(RunSaveInChild(kind, ws.mcf, target, k, nullptr)) << kind.name << " step " << k;
      // The next open of what the save wrote puts it right (for a save as whose workspace file
      // is not in place yet, the open finds the target folder's journal and leftovers).
      LoadedWorkspace loaded;
      ReadError err;
      const bool opened = LoadWorkspace(target, &loaded, &err);
      const Hashes source = HashFolder(ws.dir.path()), written = HashFolder(out.path());
      const std::string where = std::string(kind.name) + ", killed at step " + std::to_string(k);
      if (kind.otherFolder) {
        EXPECT_EQ(source, oldSource) << where;  // the source is never touched
        const bool isOld = written == oldOut, isNew = written == newOut;
        EXPECT_TRUE(isOld || isNew) << where << ": " << QStringList(written.keys()).join(' ').toStdString();
        EXPECT_EQ(opened, isNew) << where << ": " << err.Text().toStdString();
        sawOld = sawOld || isOld;
        sawNew = sawNew || isNew;
      } else {
        EXPECT_TRUE(opened) << where << ": " << err.Text().toStdString();
        const bool isOld = source == oldSource, isNew = source == newSource;
        EXPECT_TRUE(isOld || isNew) << where << ": " << QStringList(source.keys()).join(' ').toStdString();
        sawOld = sawOld || isOld;
        sawNew = sawNew || isNew;
      }
    }
    EXPECT_TRUE(sawOld) << kind.name;
    EXPECT_TRUE(sawNew) << kind.name;
  }
}

TEST_F(SaveJournal, AnOpenDuringASlowedSaveWaitsForItAndReadsTheWholeNewWorkspace) {
  DemoCopy ws;
  mr::com::ComPtr<Model> model = Model::Create();
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  std::atomic<bool> inRenames{false};
  SetSaveStepHookForTesting([&](const QString&, int step) {
    if (step >= 1) inRenames = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  });
  Rename(*model, "/Demo/ComponentTypes/DoorSensor");
  Rename(*model, "/Demo/BaseTypes/uint8");
  HRESULT saved = E_FAIL;
  std::thread saver([&] { saved = mr::test::SaveChecked(model); });
  while (!inRenames) std::this_thread::yield();
  LoadedWorkspace loaded;
  ReadError err;
  const bool opened = LoadWorkspace(ws.mcf, &loaded, &err);  // a check opening the workspace now
  saver.join();
  SetSaveStepHookForTesting({});
  EXPECT_EQ(saved, S_OK);
  ASSERT_TRUE(opened) << err.Text().toStdString();
  EXPECT_TRUE(loaded.recoveryNote.isEmpty()) << "nothing is recovered under a save: " << loaded.recoveryNote.toStdString();
  int renamed = 0;
  for (const LoadedDocument& d : loaded.documents) {
    QFile f(d.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    renamed += f.readAll().contains("<SHORT-NAME>Renamed</SHORT-NAME>");
  }
  EXPECT_EQ(renamed, 2) << "the open saw the save's files all new";
  EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(ws.mcf)));
}

TEST_F(SaveJournal, UserFilesNamedLikeTemporariesSurviveAnOpen) {
  DemoCopy ws;
  const QStringList mine = {QStringLiteral("DataTypes.arxml.mrtmp-backup"), QStringLiteral("Demo.mcf.mrtmp-Extra1"),
                            QStringLiteral("Components.arxml.mrtmp-abcdef")};
  for (const QString& n : mine) {
    QFile f(ws.dir.filePath(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  // A real leftover of a save killed before its journal: staged, marked, never put in place, by
  // a program that has ended.
  const mr::xml::StagedFile left = mr::test::StagedByEndedWriter(ws.dir.filePath(QStringLiteral("DataTypes.arxml")));
  ASSERT_TRUE(QFileInfo::exists(left.temporary));
  LoadedWorkspace loaded;
  ReadError err;
  ASSERT_TRUE(LoadWorkspace(ws.mcf, &loaded, &err)) << err.Text().toStdString();
  for (const QString& n : mine) EXPECT_TRUE(QFileInfo::exists(ws.dir.filePath(n))) << n.toStdString();
  EXPECT_FALSE(QFileInfo::exists(left.temporary));
}

// Another workspace beside this one saves again and again while this one opens: its journal,
// there when the folder is listed, may be gone when it is read, and then names nothing. The
// leftover of this workspace's killed save goes all the same, every time.
TEST_F(SaveJournal, LeftoversGoWhileAWorkspaceBesideSavesAgainAndAgain) {
  QTemporaryDir root;
  const QString ws = root.filePath(QStringLiteral("ws")), other = root.filePath(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(ws) && QDir().mkpath(other));
  for (const QString& f : QDir(kDemoFolder).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(kDemoFolder + f, ws + u'/' + f));
  ASSERT_TRUE(QFile::copy(kDemoFolder + QStringLiteral("Demo.mcf"), other + QStringLiteral("/Other.mcf")));
  // The other workspace's saves: a journal put in place and removed, as each save does.
  const QByteArray journal = QFile::encodeName(SaveJournalPath(other + QStringLiteral("/Other.mcf")));
  const QByteArray staging = journal + ".new";
  std::atomic<bool> stop{false};
  std::thread saves([&] {
    while (!stop) {
      QFile f(QFile::decodeName(staging));
      if (!f.open(QIODevice::WriteOnly)) break;
      f.write("MR-SAVE-JOURNAL 4\n");
      f.close();
      ::rename(staging.constData(), journal.constData());
      ::unlink(journal.constData());
    }
  });
  for (int i = 0; i < 20; ++i) {
    const mr::xml::StagedFile left = mr::test::StagedByEndedWriter(ws + QStringLiteral("/DataTypes.arxml"));
    LoadedWorkspace loaded;
    ReadError err;
    EXPECT_TRUE(LoadWorkspace(ws + QStringLiteral("/Demo.mcf"), &loaded, &err)) << err.Text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(left.temporary)) << "open " << i;
  }
  stop = true;
  saves.join();
}

// The demo with DataTypes.arxml in a shared folder beside the workspace's ("a/Demo.mcf" lists
// "../shared/DataTypes.arxml"), and another workspace in the shared folder with a file of its own.
struct SharedLayout {
  QTemporaryDir root;
  QString a, shared, mcf, sharedMcf, sharedTypes;
  SharedLayout() {
    a = root.filePath(QStringLiteral("a"));
    shared = root.filePath(QStringLiteral("shared"));
    EXPECT_TRUE(QDir().mkpath(a) && QDir().mkpath(shared));
    for (const QString& f : QDir(kDemoFolder).entryList(QDir::Files))
      EXPECT_TRUE(QFile::copy(kDemoFolder + f, (f == QLatin1String("DataTypes.arxml") ? shared : a) + u'/' + f));
    mcf = a + QStringLiteral("/Demo.mcf");
    sharedTypes = shared + QStringLiteral("/DataTypes.arxml");
    Replace(mcf, ">DataTypes.arxml<", ">../shared/DataTypes.arxml<");
    EXPECT_TRUE(QFile::copy(kDemoFolder + QStringLiteral("DataTypes.arxml"), shared + QStringLiteral("/Types.arxml")));
    sharedMcf = shared + QStringLiteral("/Shared.mcf");
    EXPECT_TRUE(QFile::copy(kDemoFolder + QStringLiteral("Demo.mcf"), sharedMcf));
    Replace(sharedMcf, ">DataTypes.arxml<", ">Types.arxml<");
    for (const char* f : {"PortInterfaces.arxml", "Components.arxml", "Composition.arxml"})
      Replace(sharedMcf, QByteArray("<FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">") + f + "</ARXML>\n  </FILEREF>\n", "");
  }
  static void Replace(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains(from)) << path.toStdString() << ": " << from.toStdString();
    text.replace(from, to);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  Hashes All() const {
    Hashes h;
    for (const QString& sub : {QStringLiteral("a"), QStringLiteral("shared")})
      for (auto [name, hash] : HashFolder(root.filePath(sub)).asKeyValueRange()) h[sub + u'/' + name] = hash;
    return h;
  }
};

// The save of two files of the shared layout (one in the shared folder) in a child process that
// stops itself before its step `stopAt` (0: everything is staged, the journal not yet written);
// answers the child's id, stopped.
pid_t StartStoppedSave(const QString& mcf, int stopAt) {
  mr::com::ComPtr<Model> model = Model::Create();
  EXPECT_EQ(model->Open(mcf, QString(), 0), S_OK) << LastSaveErrorText().toStdString();
  const pid_t pid = ::fork();
  if (pid == 0) {
    SetSaveStepHookForTesting([stopAt](const QString&, int step) {
      if (step == stopAt) ::raise(SIGSTOP);
    });
    RenameTo(*model, "/Demo/BaseTypes/uint8", "Renamed");
    RenameTo(*model, "/Demo/ComponentTypes/DoorSensor", "Renamed");
    ::_exit(model->Save() == S_OK ? 0 : 4);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(status)) << "the save ended before it reached the step";
  return pid;
}

int ContinueAndWait(pid_t pid) {
  ::kill(pid, SIGCONT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QStringList StagedFilesIn(const QString& folder) {
  QStringList out;
  for (const QString& n : QDir(folder).entryList({QStringLiteral("*.mrtmp-*")}, QDir::Files | QDir::Hidden))
    out << QDir(folder).filePath(n);
  return out;
}

// The save holds the lock of the shared folder, where it writes a file, for its whole run: an open
// of the workspace there (another thread, which waits like another program) waits for it.
TEST_F(SaveJournal, AnOpenInASharedFolderWaitsForASaveStillUnderWayAndLeavesItsStagedFiles) {
  SharedLayout l;
  const pid_t saver = StartStoppedSave(l.mcf, 0);
  ASSERT_EQ(StagedFilesIn(l.shared).size(), 1) << "the save staged the shared file";
  // Another program opens the workspace of the shared folder while the save waits.
  LoadedWorkspace other;
  ReadError err;
  bool opened = false;
  std::thread open([&] { opened = LoadWorkspace(l.sharedMcf, &other, &err); });
  EXPECT_EQ(StagedFilesIn(l.shared).size(), 1) << "the open removed a staged file of a save under way";
  EXPECT_EQ(ContinueAndWait(saver), 0) << "the save ends whole";
  open.join();
  EXPECT_TRUE(opened) << err.Text().toStdString();
  EXPECT_TRUE(other.recoveryNote.isEmpty()) << other.recoveryNote.toStdString();
  // The save is whole: both files new, nothing left over, every file valid.
  LoadedWorkspace loaded;
  ASSERT_TRUE(LoadWorkspace(l.mcf, &loaded, &err)) << err.Text().toStdString();
  EXPECT_TRUE(loaded.recoveryNote.isEmpty()) << loaded.recoveryNote.toStdString();
  int renamed = 0;
  for (const LoadedDocument& d : loaded.documents) {
    QFile f(d.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    renamed += f.readAll().contains("<SHORT-NAME>Renamed</SHORT-NAME>");
    EXPECT_EQ(mr::test::SchemaFindings(d.path), QStringList()) << d.path.toStdString();
  }
  EXPECT_EQ(renamed, 2);
  EXPECT_TRUE(StagedFilesIn(l.a).isEmpty() && StagedFilesIn(l.shared).isEmpty());
}

// A staged file that is gone (another program removed it) while its save waited after its journal:
// the save fails, and the next open says which file holds which state, changes nothing and fails,
// instead of completing the rest into a mixed workspace.
TEST_F(SaveJournal, ASaveWhoseStagedFileWasRemovedIsReportedNeverCompletedIntoAMixedWorkspace) {
  SharedLayout l;
  const pid_t saver = StartStoppedSave(l.mcf, 1);  // journal written, nothing renamed yet
  const QStringList shared = StagedFilesIn(l.shared);
  ASSERT_EQ(shared.size(), 1);
  ASSERT_TRUE(QFile::remove(shared.front()));
  EXPECT_NE(ContinueAndWait(saver), 0) << "a save that could not put a file in place is no success";
  const Hashes before = l.All();
  ASSERT_TRUE(before.contains(QStringLiteral("a/Demo.mcf.save-journal")));
  LoadedWorkspace loaded;
  ReadError err;
  EXPECT_FALSE(LoadWorkspace(l.mcf, &loaded, &err));
  EXPECT_TRUE(err.message.contains(QStringLiteral("cannot be completed"))) << err.Text().toStdString();
  EXPECT_TRUE(err.message.contains(l.sharedTypes + QStringLiteral(" holds neither the saved content")))
      << err.Text().toStdString();
  EXPECT_EQ(l.All(), before) << "what is left stays for the user";
}

// Recovery asks whose a file is as the save asks it: a file the workspace lists is completed also
// where other workspaces list it too (teams share a file and save it from either workspace).
TEST_F(SaveJournal, AJournalPutsInPlaceOnlyFilesItsWorkspaceSaves) {
  struct Case {
    const char* name;
    const char* target;    // relative to the workspace's folder "ws"
    const char* upMcf;     // a workspace file one folder up listing this (relative to it), or null
    const char* refusal;   // empty: put in place
  } cases[] = {
      {"a file the workspace lists", "Components.arxml", nullptr, ""},
      {"a file outside the workspace's folder", "../victim.txt", nullptr, "which is no file of the workspace"},
      {"a file no workspace lists", "Notes.txt", nullptr, "which is no file of the workspace"},
      {"a file of another workspace beside it", "Other.arxml", nullptr, "which is no file of the workspace"},
      {"a listed file that another workspace beside it lists", "PortInterfaces.arxml", nullptr, ""},
      {"a listed file that a workspace one folder up lists", "Components.arxml", "ws/Components.arxml", ""},
      {"a listed file that a workspace one folder up lists by another spelling", "Components.arxml",
       "ws/../ws/Components.arxml", ""},
      {"the workspace file of another workspace", "Other.mcf", nullptr, "which is no file of the workspace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    const QString ws = root.filePath(QStringLiteral("ws"));
    ASSERT_TRUE(QDir().mkpath(ws));
    for (const QString& f : QDir(kDemoFolder).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(kDemoFolder + f, ws + u'/' + f));
    auto write = [](const QString& path, const QByteArray& text) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text);
    };
    write(root.filePath(QStringLiteral("victim.txt")), "the user's");
    write(ws + QStringLiteral("/Notes.txt"), "the user's");
    ASSERT_TRUE(QFile::copy(kDemoFolder + QStringLiteral("DataTypes.arxml"), ws + QStringLiteral("/Other.arxml")));
    McfFile other = NewMcf(ws + QStringLiteral("/Other.mcf"), *SchemaByCode(32), QString());
    McfFileRef ref;
    ref.rootItem = QStringLiteral("PACKAGE");
    ref.arxml = QStringLiteral("Other.arxml");
    other.fileRefs.push_back(ref);
    ref.arxml = QStringLiteral("PortInterfaces.arxml");
    other.fileRefs.push_back(ref);
    ASSERT_TRUE(SaveMcfFile(other, ws + QStringLiteral("/Other.mcf"), nullptr));
    if (c.upMcf) {
      McfFile up = NewMcf(root.filePath(QStringLiteral("Up.mcf")), *SchemaByCode(32), QString());
      ref.arxml = QString::fromLatin1(c.upMcf);
      up.fileRefs.push_back(ref);
      ASSERT_TRUE(SaveMcfFile(up, root.filePath(QStringLiteral("Up.mcf")), nullptr));
    }
    const QString target = QDir::cleanPath(ws + u'/' + QLatin1String(c.target));
    const QByteArray crafted = "<AUTOSAR/>";
    mr::xml::StagedFile staged;
    ASSERT_TRUE(mr::xml::StageFile(target, crafted.constData(), std::size_t(crafted.size()), &staged));
    QByteArray journal;
    ASSERT_TRUE(SaveJournalText(SaveJournalPath(ws + QStringLiteral("/Demo.mcf")), {staged}, &journal));
    write(SaveJournalPath(ws + QStringLiteral("/Demo.mcf")), journal);
    auto hashTree = [&] {
      Hashes h = HashFolder(root.path());
      for (auto [name, hash] : HashFolder(ws).asKeyValueRange()) h[QStringLiteral("ws/") + name] = hash;
      return h;
    };
    const Hashes before = hashTree();
    LoadedWorkspace loaded;
    ReadError err;
    LoadWorkspace(ws + QStringLiteral("/Demo.mcf"), &loaded, &err);
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    if (*c.refusal) {
      EXPECT_TRUE(err.message.contains(QLatin1String(c.refusal))) << err.Text().toStdString();
      EXPECT_EQ(hashTree(), before) << "nothing is put in place, nothing removed";
    } else {
      EXPECT_EQ(t.readAll(), crafted) << err.Text().toStdString();
      EXPECT_FALSE(QFileInfo::exists(staged.temporary));
    }
  }
}

TEST_F(SaveJournal, LongFileNamesSave) {
  DemoCopy ws;
  // The longest names a folder takes: an AUTOSAR file of 255 bytes, a workspace file of 250.
  const QString longArxml = QString(255 - 6, QLatin1Char('d')) + QStringLiteral(".arxml");
  const QString longMcf = ws.dir.filePath(QString(250 - 4, QLatin1Char('w')) + QStringLiteral(".mcf"));
  ASSERT_TRUE(QFile::rename(ws.dir.filePath(QStringLiteral("DataTypes.arxml")), ws.dir.filePath(longArxml)));
  QFile in(ws.mcf);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray text = in.readAll();
  in.close();
  text.replace("DataTypes.arxml", longArxml.toLatin1());
  QFile out(longMcf);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  out.close();
  mr::com::ComPtr<Model> model = Model::Create();
  ASSERT_EQ(model->Open(longMcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  Rename(*model, "/Demo/ComponentTypes/DoorSensor");
  Rename(*model, "/Demo/BaseTypes/uint8");
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QFile saved(ws.dir.filePath(longArxml));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("<SHORT-NAME>Renamed</SHORT-NAME>"));
}

TEST_F(SaveJournal, SaveAsCopiesUnchangedSettingsByteForByte) {
  DemoCopy ws;
  QTemporaryDir out;
  QFile s(ws.dir.filePath(QStringLiteral("Demo.settings.ini")));
  ASSERT_TRUE(s.open(QIODevice::ReadOnly));
  const QByteArray original = s.readAll();
  s.close();
  mr::com::ComPtr<Model> model = Model::Create();
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK);
  ASSERT_EQ(model->SaveAs(out.filePath(QStringLiteral("Copy.mcf"))), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QFile copy(out.filePath(QStringLiteral("Copy.settings.ini")));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), original);
  // What the store read of it: the loose key and the Latin-1 text.
  SettingsStore store;
  store.Parse(original);
  EXPECT_EQ(store.Read(QString(), QStringLiteral("Loose")), QStringLiteral("1"));
  EXPECT_EQ(store.Read(QStringLiteral("General"), QStringLiteral("Owner")), QStringLiteral("M\u00fcller"));
}

void RenameTo(Model& model, const char* path, const char* name) {
  mr::com::ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(model.FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
  ASSERT_EQ(e->SetShortName(QString::fromLatin1(name)), S_OK) << path;
}

QString LastSaveError() { return mr::com::TakeErrorInfo().description; }

TEST_F(SaveJournal, SaveAsNeverWritesOverTheSourcesOrAnotherWorkspacesFiles) {
  struct Case {
    const char* name;
    bool besideSource;  // the copy goes into the source's folder, else into one holding another workspace
    bool edit;          // a document is changed before the save
    int schemaCode;     // 0: the workspace's own release
    bool saves;
  };
  const Case cases[] = {
      {"beside another workspace", false, false, 0, false},
      {"beside another workspace, changed", false, true, 0, false},
      {"beside another workspace, other release", false, false, 36, false},
      {"beside the source, other release", true, false, 36, false},
      {"beside the source, changed", true, true, 0, false},
      // Nothing of the source is rewritten: the new workspace file lists the same files.
      {"beside the source, unchanged", true, false, 0, true},
  };
  for (const Case& c : cases) {
    DemoCopy ws, other;
    // The other workspace: the demo's files under another workspace file.
    ASSERT_TRUE(QFile::rename(other.mcf, other.dir.filePath(QStringLiteral("Other.mcf"))));
    const QString folder = c.besideSource ? ws.dir.path() : other.dir.path();
    const QString target = folder + QStringLiteral("/New.mcf");
    const Hashes source = HashFolder(ws.dir.path()), others = HashFolder(other.dir.path());
    mr::com::ComPtr<Model> model = Model::Create();
    ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << c.name;
    if (c.edit) RenameTo(*model, "/Demo/ComponentTypes/DoorSensor", "Edited");
    const HRESULT hr = c.schemaCode ? SaveWorkspaceInSchema(*model, target, c.schemaCode) : model->SaveAs(target);
    const QString why = LastSaveError();
    EXPECT_EQ(SUCCEEDED(hr), c.saves) << c.name << ": " << why.toStdString();
    if (!c.saves) {
      EXPECT_TRUE(why.contains(QStringLiteral("is not written over"))) << c.name << ": " << why.toStdString();
    }
    Hashes afterSource = HashFolder(ws.dir.path());
    if (c.saves) {
      // Only the new workspace file and its settings file are added.
      EXPECT_TRUE(afterSource.contains(QStringLiteral("New.mcf"))) << c.name;
      afterSource.remove(QStringLiteral("New.mcf"));
      afterSource.remove(QStringLiteral("New.settings.ini"));
    }
    EXPECT_EQ(afterSource, source) << c.name;
    EXPECT_EQ(HashFolder(other.dir.path()), others) << c.name;
  }
}

TEST_F(SaveJournal, ASaveNeverWritesOverAFileAnotherProgramChangedSinceItWasRead) {
  struct Case {
    const char* name;
    std::function<void(const QString& mcf)> meanwhile;  // what another program does after the open
    bool saves;
  };
  const Case cases[] = {
      {"nothing", [](const QString&) {}, true},
      {"another program saved a change to the same file",
       [](const QString& mcf) {
         mr::com::ComPtr<Model> checker = Model::Create();
         ASSERT_EQ(checker->Open(mcf, QString(), 0), S_OK);
         RenameTo(*checker, "/Demo/ComponentTypes/LightControl", "ByTheChecker");
         ASSERT_EQ(mr::test::SaveChecked(checker), S_OK) << LastSaveError().toStdString();
       },
       false},
      {"an editor appended to the file",
       [](const QString& mcf) {
         QFile f(QFileInfo(mcf).absolutePath() + QStringLiteral("/Components.arxml"));
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("<!-- mine -->\n");
       },
       false},
      {"another file changed",
       [](const QString& mcf) {
         QFile f(QFileInfo(mcf).absolutePath() + QStringLiteral("/DataTypes.arxml"));
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("<!-- mine -->\n");
       },
       true},
      {"the file was touched only",
       [](const QString& mcf) {
         QFile f(QFileInfo(mcf).absolutePath() + QStringLiteral("/Components.arxml"));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
       },
       true},
  };
  for (const Case& c : cases) {
    DemoCopy ws;
    mr::com::ComPtr<Model> model = Model::Create();
    ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << c.name;
    c.meanwhile(ws.mcf);
    const Hashes before = HashFolder(ws.dir.path());
    RenameTo(*model, "/Demo/ComponentTypes/DoorSensor", "Edited");
    const HRESULT hr = mr::test::SaveChecked(model);
    const QString why = LastSaveError();
    EXPECT_EQ(hr == S_OK, c.saves) << c.name << ": " << why.toStdString();
    if (c.saves) {
      // Saved: later saves compare with what this one wrote.
      RenameTo(*model, "/Demo/ComponentTypes/Edited", "EditedAgain");
      EXPECT_EQ(mr::test::SaveChecked(model), S_OK) << c.name << ": " << LastSaveError().toStdString();
    } else {
      EXPECT_TRUE(why.contains(QStringLiteral("Components.arxml was changed on disk by another program"))) << why.toStdString();
      EXPECT_EQ(HashFolder(ws.dir.path()), before) << c.name << ": nothing is written";
    }
  }
}

TEST_F(SaveJournal, OpeningTheCopyOfAnInterruptedSaveAsCompletesIt) {
  DemoCopy ws;
  QTemporaryDir out;
  const QString target = out.filePath(QStringLiteral("Copy.mcf"));
  // Killed after its journal, before the first rename: the copy's workspace file is not there yet.
  ASSERT_TRUE(RunSaveInChild(kSaves[2], ws.mcf, target, 1, nullptr));
  ASSERT_FALSE(QFileInfo::exists(target));
  mr::com::ComPtr<Model> model = Model::Create();
  ASSERT_EQ(model->Open(target, QString(), 0), S_OK) << LastSaveError().toStdString();
  mr::com::ComPtr<mr::objsrv::IElement> e;
  EXPECT_EQ(model->FindByPath(QStringLiteral("/Demo/ComponentTypes/DoorSensor"), &e), S_OK);
  EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(target)));
}

TEST_F(SaveJournal, RecoveryPutsInPlaceOnlyTheBytesTheSaveStaged) {
  enum Tamper {
    kNone,
    kChanged,        // the staged file is changed after its journal was written (it keeps its marker)
    kUnmarked,       // a hand-written file of a staged file's name, with the right hash in the journal
    kMarkedForOther  // a staged file of another target, renamed to a staged name of this one
  };
  struct Case {
    const char* name;
    Tamper tamper;
    const char* refusal;
  } cases[] = {
      {"as staged", kNone, ""},
      {"changed since", kChanged, "is not the file the save staged"},
      {"no marker, right hash", kUnmarked, "is not a file staged for"},
      {"marker of another file", kMarkedForOther, "is not a file staged for"},
  };
  for (const Case& c : cases) {
    DemoCopy ws;
    const QString victim = ws.dir.filePath(QStringLiteral("Components.arxml"));
    mr::xml::StagedFile staged;
    if (c.tamper == kUnmarked || c.tamper == kMarkedForOther) {
      staged.target = victim;
      staged.temporary = victim + QStringLiteral(".mrtmp-Ab3dE9");
      if (c.tamper == kUnmarked) {
        QFile t(staged.temporary);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("<AUTOSAR/>");
      } else {
        mr::xml::StagedFile other;
        ASSERT_TRUE(mr::xml::StageFile(ws.dir.filePath(QStringLiteral("DataTypes.arxml")), "<AUTOSAR/>", 10, &other));
        ASSERT_TRUE(QFile::rename(other.temporary, staged.temporary));
      }
    } else {
      ASSERT_TRUE(mr::xml::StageFile(victim, "<AUTOSAR/>", 10, &staged));
    }
    QByteArray journal;
    ASSERT_TRUE(SaveJournalText(SaveJournalPath(ws.mcf), {staged}, &journal));
    QFile j(SaveJournalPath(ws.mcf));
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(journal);
    j.close();
    if (c.tamper == kChanged) {
      QFile t(staged.temporary);
      ASSERT_TRUE(t.open(QIODevice::WriteOnly));  // keeps its marker
      t.write("<AUTOSAR><!-- crafted --></AUTOSAR>");
    }
    const Hashes before = HashFolder(ws.dir.path());
    LoadedWorkspace loaded;
    ReadError err;
    const bool opened = LoadWorkspace(ws.mcf, &loaded, &err);
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    const QByteArray now = v.readAll();
    if (c.tamper != kNone) {
      EXPECT_FALSE(opened) << c.name;
      EXPECT_TRUE(err.message.contains(QLatin1String(c.refusal))) << c.name << ": " << err.Text().toStdString();
      EXPECT_EQ(HashFolder(ws.dir.path()), before) << c.name;
    } else {
      EXPECT_EQ(now, QByteArray("<AUTOSAR/>")) << c.name << ": the staged file is put in place";
    }
  }
}

// A save of the program before, interrupted, left its journal in that program's form: the open
// completes it, taking the hashes as that program took them (one file staged and one already in
// place, the two ways a line is checked), and takes each form's hashes only as its own.
TEST_F(SaveJournal, AnInterruptedSaveOfTheProgramBeforeIsCompleted) {
  const QByteArray staged = "<AUTOSAR/>";
  const QByteArray inPlace = "<AUTOSAR><!-- the save of the program before --></AUTOSAR>\n";
  // Their hashes as the program before wrote them into its journals.
  const QByteArray stagedBefore = "d55dbac5a1b7f91a", inPlaceBefore = "073cca5910d029e7";
  auto now = [](const QByteArray& bytes) { return QByteArray::number(HashBytes(bytes.constData(), std::size_t(bytes.size())), 16).rightJustified(16, '0'); };
  struct Case {
    const char* name;
    const char* header;
    bool hashesBefore;  // the hashes of the program before, else this program's
    bool completed;
  } cases[] = {
      {"the form before, with its hashes", "MR-SAVE-JOURNAL 2", true, true},
      {"this form, with its hashes", "MR-SAVE-JOURNAL 3", false, true},
      {"this form, with the hashes of the form before", "MR-SAVE-JOURNAL 3", true, false},
      {"the form before, with this form's hashes", "MR-SAVE-JOURNAL 2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DemoCopy ws;
    const QString components = ws.dir.filePath(QStringLiteral("Components.arxml"));
    const QString interfaces = ws.dir.filePath(QStringLiteral("PortInterfaces.arxml"));
    mr::xml::StagedFile s;
    ASSERT_TRUE(mr::xml::StageFile(components, staged.constData(), std::size_t(staged.size()), &s));
    {
      QFile f(interfaces);  // put in place before the save was interrupted: its temporary is gone
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(inPlace);
    }
    const QByteArray journal = QByteArray(c.header) + "\n" + QFile::encodeName(s.temporary) + '\t' +
                               QFile::encodeName(components) + '\t' + (c.hashesBefore ? stagedBefore : now(staged)) + "\n" +
                               QFile::encodeName(interfaces + QStringLiteral(".mrtmp-Qx81Zp")) + '\t' +
                               QFile::encodeName(interfaces) + '\t' + (c.hashesBefore ? inPlaceBefore : now(inPlace)) + "\n";
    {
      QFile j(SaveJournalPath(ws.mcf));
      ASSERT_TRUE(j.open(QIODevice::WriteOnly));
      j.write(journal);
    }
    const Hashes before = HashFolder(ws.dir.path());
    LoadedWorkspace loaded;
    ReadError err;
    LoadWorkspace(ws.mcf, &loaded, &err);
    if (c.completed) {
      QFile f(components);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), staged) << err.Text().toStdString();
      EXPECT_FALSE(QFileInfo::exists(s.temporary));
      EXPECT_FALSE(QFileInfo::exists(SaveJournalPath(ws.mcf))) << err.Text().toStdString();
    } else {
      EXPECT_TRUE(err.message.contains(QLatin1String("is not the file the save staged"))) << err.Text().toStdString();
      EXPECT_EQ(HashFolder(ws.dir.path()), before) << "nothing is put in place, nothing removed";
    }
  }
}

// An ECU extract of another tool, outside the workspace's folder.
constexpr char kOutsideExtract[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n"
    "\t<AR-PACKAGES>\n\t\t<AR-PACKAGE>\n\t\t\t<SHORT-NAME>Extract</SHORT-NAME>\n\t\t\t<ELEMENTS>\n"
    "\t\t\t\t<SW-BASE-TYPE><SHORT-NAME>uint16</SHORT-NAME></SW-BASE-TYPE>\n"
    "\t\t\t</ELEMENTS>\n\t\t</AR-PACKAGE>\n\t</AR-PACKAGES>\n</AUTOSAR>\n";


// An edit of an imported element changes the imported file, which the next save writes: that
// file is compared with what the import read, as the files the open read are. (The lock of the
// import is kept in the workspace's settings and writes nothing into the file.)
TEST_F(SaveJournal, ASaveNeverWritesOverAnImportedFileAnotherProgramChangedSinceTheImport) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed since the import" : "as imported");
    DemoCopy ws;
    QTemporaryDir outside;
    const QString extract = outside.filePath(QStringLiteral("Extract.arxml"));
    {
      QFile f(extract);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(kOutsideExtract);
    }
    mr::com::ComPtr<Model> model = Model::Create();
    ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK);
    ImExServer imex;
    imex.SetObjectServer(model.Get());
    imex.SetLockImportedElements(true);
    ASSERT_EQ(imex.Import({extract}), S_OK) << LastSaveError().toStdString();
    mr::com::ComPtr<mr::objsrv::IElement> type;
    ASSERT_EQ(model->FindByPath(QStringLiteral("/Extract/uint16"), &type), S_OK);
    ASSERT_EQ(type.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_FALSE), S_OK);
    ASSERT_EQ(type->SetShortName(QStringLiteral("uint16_t")), S_OK);
    if (changed) {
      QFile f(extract);
      ASSERT_TRUE(f.open(QIODevice::Append));
      f.write("<!-- regenerated -->\n");
    }
    const Hashes before = HashFolder(ws.dir.path()), beforeOutside = HashFolder(outside.path());
    const HRESULT hr = mr::test::SaveChecked(model);
    const QString why = LastSaveError();
    EXPECT_EQ(hr == S_OK, !changed) << why.toStdString();
    if (changed) {
      EXPECT_TRUE(why.contains(extract + QStringLiteral(" was changed on disk by another program"))) << why.toStdString();
      EXPECT_EQ(HashFolder(ws.dir.path()), before);
      EXPECT_EQ(HashFolder(outside.path()), beforeOutside);
    } else {
      EXPECT_NE(HashFolder(outside.path()), beforeOutside) << "the edit is saved into the imported file";
    }
  }
}

}  // namespace
