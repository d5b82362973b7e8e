// MRWspChecker -ru and -s on temporary copies of a small workspace: which elements go, which
// stay, and what a save writes.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "console/console_servers.h"
#include "console/object_server_check.h"
#include "console/unused_object_remover.h"
#include "platform/imex/arxml_reader.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

namespace {

// Both folder constants end in a slash because file names are appended by plain concatenation.
const QString kBinUnusedObjectRemover = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kFixture = QStringLiteral(MR_TEST_DATA "/console/unused/");

// Returns 0 when stat fails. A save that puts a new file in place by a rename gives the path
// another inode, so comparing inodes before and after a run shows a rewrite even when the bytes
// came out equal.
ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A copy of the fixture folder in a temporary folder; the fixture itself is never written.
class Workspace {
 public:
  // The member dir_ is built before this body runs, so Path already leads into the temporary
  // folder. The filter takes plain files, so a subfolder of the fixture would not be copied.
  Workspace() {
    for (const QString& f : QDir(kFixture).entryList(QDir::Files)) QFile::copy(kFixture + f, Path(f));
  }
  QString Path(const QString& file) const { return dir_.filePath(file); }
  QString Folder() const { return dir_.path(); }
  // Compares bytes, not identity: a file rewritten with the same content still counts as
  // unchanged. Tests that must rule this out compare InodeOf as well.
  bool Unchanged(const QString& file) const { return mr::test::FileBytes(Path(file)) == mr::test::FileBytes(kFixture + file); }

 private:
  QTemporaryDir dir_;
};

struct ResultUnusedObjectRemover {
  int code = -1;
  QString out;
};

// Runs the real program and waits up to 60 seconds. The merged channels put errors and normal
// output into one text, so a test can look for a message without knowing which stream carried it.
ResultUnusedObjectRemover RunChecker(const QStringList& args, bool limitFileSize = false) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  if (limitFileSize) {
    // Writes beyond 64 bytes fail (also for a superuser, whom folder permissions do not stop).
    p.setChildProcessModifier([] {
      ::signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limit are both 64 bytes. The modifier runs in the child before the program
      // starts, so the test process keeps its own limits. The ignored signal stays ignored across
      // exec, so an oversized write returns an error the checker has to handle instead of killing
      // it. The limit concerns files, so the output through the pipe still arrives whole.
      struct rlimit limit {64, 64};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
  }
  p.start(kBinUnusedObjectRemover + u"MRWspChecker"_qs, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Keeps the order of the output, so comparing the result with a list checks the order of deletion
// too. The prefix is nine characters long: "Deleting DataType /Unused/Types/Spare" becomes
// "DataType /Unused/Types/Spare".
QStringList Deleted(const QString& out) {
  QStringList lines;
  for (const QString& line : out.split(u'\n'))
    if (line.startsWith(u"Deleting "_qs)) lines << line.mid(9);
  return lines;
}

}  // namespace

TEST(UnusedObjectRemover, WhatGoesAndWhatStays) {
  struct Case {
    const char* name;
    QStringList args;
    QStringList deleted;
  };
  // These are the 13 kinds other than PortInterface among the 14 that the help lists, so excluding
  // them must behave like -it PortInterface: LoneIf goes and the locked LockedIf stays.
  const QString allButInterfaces =
      u"ComponentType,DataType,Constant,ModeDeclarationGroup,Blueprint,BaseType,CompuMethod,DataConstraint,"
      "DataTypeMappingSet,PortInterfaceMappingSet,BlueprintMappingSet,Unit,SwAddrMethod"_qs;
  // Each row gives the options after -ru and the deletions in the order they are printed.
  // ChainType shows the effect of passes: LoneIf uses it, so it still counts as used in the pass
  // that deletes LoneIf. Without -ri it stays, with -ri the second pass finds it unreferenced and
  // deletes it after Spare.
  const Case cases[] = {
      {"unreferenced data type; used and mapped ones stay", {u"-it"_qs, u"DataType"_qs}, {u"DataType /Unused/Types/Spare"_qs}},
      {"references of mapping sets alone do not count with -od",
       {u"-it"_qs, u"DataType"_qs, u"-od"_qs},
       {u"DataType /Unused/Types/MappedOnly"_qs, u"DataType /Unused/Types/AppMapped"_qs, u"DataType /Unused/Types/Spare"_qs}},
      {"one pass: a type used by a deleted interface stays; the locked interface stays",
       {u"-it"_qs, u"PortInterface,DataType"_qs},
       {u"PortInterface /Unused/Interfaces/LoneIf"_qs, u"DataType /Unused/Types/Spare"_qs}},
      {"iterative: the type goes in the next pass",
       {u"-it"_qs, u"PortInterface,DataType"_qs, u"-ri"_qs},
       {u"PortInterface /Unused/Interfaces/LoneIf"_qs, u"DataType /Unused/Types/Spare"_qs,
        u"DataType /Unused/Types/ChainType"_qs}},
      {"locked interface goes with -il",
       {u"-it"_qs, u"PortInterface"_qs, u"-il"_qs},
       {u"PortInterface /Unused/Interfaces/LoneIf"_qs, u"PortInterface /Unused/Interfaces/LockedIf"_qs}},
      {"unmapped blueprint and empty blueprint mapping set",
       {u"-it"_qs, u"Blueprint,BlueprintMappingSet"_qs},
       {u"Blueprint /Unused/Maps/BpFree"_qs, u"BlueprintMappingSet /Unused/Maps/EmptySet"_qs}},
      {"interface mapping set without referenced mapping", {u"-it"_qs, u"PortInterfaceMappingSet"_qs},
       {u"PortInterfaceMappingSet /Unused/Maps/PimUnused"_qs}},
      {"component types, iteratively", {u"-it"_qs, u"ComponentType"_qs, u"-ri"_qs},
       {u"ComponentType /Unused/Swcs/Top"_qs, u"ComponentType /Unused/Swcs/Comp"_qs}},
      {"a kind named twice deletes once", {u"-it"_qs, u"DataType, DataType"_qs}, {u"DataType /Unused/Types/Spare"_qs}},
      {"excluded kinds", {u"-et"_qs, allButInterfaces}, {u"PortInterface /Unused/Interfaces/LoneIf"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    const ResultUnusedObjectRemover r = RunChecker(QStringList{u"-d"_qs, ws.Path(u"Unused.mcf"_qs), u"-ru"_qs} + c.args);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(Deleted(r.out), c.deleted) << r.out.toStdString();
    // Without -s nothing is written, and -ru alone prints no check report.
    EXPECT_TRUE(ws.Unchanged(u"Unused.arxml"_qs));
    EXPECT_TRUE(ws.Unchanged(u"Other.arxml"_qs));
    EXPECT_FALSE(r.out.contains(u"Execution finished"_qs));
  }
}

TEST(UnusedObjectRemover, PassesAreSeparatedByAnEmptyLine) {
  Workspace ws;
  const ResultUnusedObjectRemover r = RunChecker({u"-d"_qs, ws.Path(u"Unused.mcf"_qs), u"-ru"_qs, u"-it"_qs, u"PortInterface,DataType"_qs, u"-ri"_qs});
  // The first pass ends with Spare and the second starts with ChainType, so matching both lines
  // with the empty line between them pins the place of the separator, not just its presence.
  EXPECT_TRUE(r.out.contains(u"Deleting DataType /Unused/Types/Spare\n\nDeleting DataType /Unused/Types/ChainType\n"_qs))
      << r.out.toStdString();
}

TEST(UnusedObjectRemover, SaveWritesOnlyTheChangedFile) {
  Workspace ws;
  // Taken before the run, because a byte comparison alone would miss that Other.arxml was replaced
  // by an equal copy.
  const ino_t other = InodeOf(ws.Path(u"Other.arxml"_qs));
  const mr::test::FolderWatch files(ws.Folder());
  ResultUnusedObjectRemover r = RunChecker({u"-d"_qs, ws.Path(u"Unused.mcf"_qs), u"-ru"_qs, u"-it"_qs, u"DataType"_qs, u"-s"_qs});
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_EQ(files.Written(), QStringList{u"Unused.arxml"_qs});
  EXPECT_EQ(files.NewFindings(), QStringList());
  EXPECT_TRUE(r.out.contains(u"Workspace successfully saved.\n"_qs));
  const QByteArray saved = mr::test::FileBytes(ws.Path(u"Unused.arxml"_qs));
  EXPECT_FALSE(saved.contains("Spare"));
  // A type that is still used must remain in the file; otherwise an empty or cut-off file would
  // pass the check for Spare above.
  EXPECT_TRUE(saved.contains("<SHORT-NAME>UsedType</SHORT-NAME>"));
  EXPECT_TRUE(ws.Unchanged(u"Other.arxml"_qs));
  EXPECT_EQ(InodeOf(ws.Path(u"Other.arxml"_qs)), other);
  // No temporary file is left beside the files.
  EXPECT_TRUE(QDir(ws.Folder()).entryList({u"*.arxml.*"_qs}, QDir::Files).isEmpty());
  // The saved workspace reads again and has nothing more to remove of that kind.
  r = RunChecker({u"-d"_qs, ws.Path(u"Unused.mcf"_qs), u"-ru"_qs, u"-it"_qs, u"DataType"_qs});
  EXPECT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(Deleted(r.out).isEmpty()) << r.out.toStdString();
}

TEST(UnusedObjectRemover, FailedSaveIsAnError) {
  Workspace ws;
  // Without write permission on the folder no file can be created or renamed in it, so the save
  // cannot put a new file in place. A superuser is not bound by this, so for user id 0 the run
  // gets the file size limit instead.
  QFile::setPermissions(ws.Folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
  const ResultUnusedObjectRemover r = RunChecker({u"-d"_qs, ws.Path(u"Unused.mcf"_qs), u"-ru"_qs, u"-it"_qs, u"DataType"_qs, u"-s"_qs},
                              ::geteuid() == 0);
  // Restored before the checks, since the temporary folder cannot be emptied and removed while it
  // is write-protected.
  QFile::setPermissions(ws.Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(r.code, 1) << r.out.toStdString();
  // The deletion is still announced: elements are removed from the loaded model first, and the
  // failure comes later, when the files are written.
  EXPECT_TRUE(r.out.contains(u"Deleting DataType /Unused/Types/Spare"_qs));
  // The text between file name and code is left open because the two ways of making the save fail
  // give different system errors. The code must be eight upper-case hexadecimal digits.
  EXPECT_TRUE(r.out.contains(QRegularExpression(u"Unused\\.arxml: .* \\(code 0x[0-9A-F]{8}\\)\n"_qs))) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(u"successfully saved"_qs));
  EXPECT_TRUE(ws.Unchanged(u"Unused.arxml"_qs));
  EXPECT_TRUE(ws.Unchanged(u"Other.arxml"_qs));
  EXPECT_TRUE(QDir(ws.Folder()).entryList({u"*.arxml.*"_qs}, QDir::Files).isEmpty());
}

TEST(UnusedObjectRemover, LockProtectedElementIsRefused) {
  Workspace ws;
  // With -il the locked interface becomes a candidate, but its protection then refuses the
  // deletion. That must end the run with code 1 before anything is announced or saved, although -s
  // was given.
  const ResultUnusedObjectRemover r = RunChecker({u"-d"_qs, ws.Path(u"Protected.mcf"_qs), u"-ru"_qs, u"-il"_qs, u"-s"_qs});
  EXPECT_EQ(r.code, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(u"Element /Guarded/ProtectedIf is lock-protected. (code 0xC0500021)\n"_qs)) << r.out.toStdString();
  EXPECT_TRUE(Deleted(r.out).isEmpty());
  EXPECT_FALSE(r.out.contains(u"successfully saved"_qs));
  EXPECT_TRUE(ws.Unchanged(u"Protected.arxml"_qs));
  // Without -il the locked element is no candidate at all.
  const ResultUnusedObjectRemover kept = RunChecker({u"-d"_qs, ws.Path(u"Protected.mcf"_qs), u"-ru"_qs});
  EXPECT_EQ(kept.code, 0) << kept.out.toStdString();
  EXPECT_TRUE(Deleted(kept.out).isEmpty());
}

// The connection the checker saves through writes a rename into the one file that holds it.
TEST(UnusedObjectRemover, SaveAfterRenameThroughTheConnection) {
  // This test works inside the test process instead of starting the checker, so it has to register
  // the servers itself before it opens the workspace.
  InitConsoleServers();
  Workspace ws;
  const ino_t other = InodeOf(ws.Path(u"Other.arxml"_qs));
  ObjectServerConnection c = OpenWorkspaceInObjectServer(ws.Path(u"Unused.mcf"_qs), QString());
  mr::com::ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(c.model->FindByPath(u"/Unused/Types/ChainType"_qs, &e), S_OK);
  ASSERT_EQ(e->SetShortName(u"Renamed"_qs), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(c.model), S_OK);
  const QByteArray saved = mr::test::FileBytes(ws.Path(u"Unused.arxml"_qs));
  EXPECT_TRUE(saved.contains("<SHORT-NAME>Renamed</SHORT-NAME>"));
  // The reference to the type must follow the rename. If only the short name were written, the
  // saved file would point to a path that no longer exists.
  EXPECT_TRUE(saved.contains(">/Unused/Types/Renamed</TYPE-TREF>"));
  EXPECT_EQ(InodeOf(ws.Path(u"Other.arxml"_qs)), other);
  EXPECT_TRUE(ws.Unchanged(u"Other.arxml"_qs));
  c.model->Close(0);
}

namespace {
// Stores the path as text during the notification, while the element is still there to be asked,
// so the list stays usable after the deletion.
struct Recorder final : IDeleteNotification {
  QStringList deleted;
  int passes = 0;
  void OnDelete(mr::objsrv::IElement* e) override {
    QString path;
    e->GetPath(&path);
    deleted << path;
  }
  void OnPassFinished() override { ++passes; }
};
}  // namespace

// Read-only elements are neither announced nor deleted, and they end the iterative loop.
TEST(UnusedObjectRemover, ReadOnlyElementsStay) {
  auto tree = std::make_unique<mr::xml::DocTree>();
  ASSERT_TRUE(mr::imex::ReadArxmlFile(kFixture + u"Unused.arxml"_qs, *tree).ok);
  mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  model->AddDocument(kFixture + u"Unused.arxml"_qs, std::move(tree), true);
  Recorder recorder;
  // 70 and 62 are the numbers the command line yields for PortInterface and DataType, kinds in
  // which this fixture has unused elements. With the document read-only, the remover finds them
  // and still has to leave them.
  VUnusedObjectRemover remover(model.As<mr::objsrv::IModel>(), &recorder, {70, 62, 277, 278, 308},
                               {true, true, true});
  // Finding nothing it may delete is a success, not an error. The pass counter stays at 0, so a
  // pass without a deletion is not reported as finished and prints no separator.
  EXPECT_TRUE(remover.Run());
  EXPECT_TRUE(recorder.deleted.isEmpty()) << recorder.deleted.join(u' ').toStdString();
  EXPECT_EQ(recorder.passes, 0);
}

TEST(UnusedObjectRemover, NothingToDoWithoutKindsOrServer) {
  Recorder recorder;
  // A missing server makes Run fail, while an empty list of kinds with a server present is a
  // successful run with no work.
  EXPECT_FALSE(VUnusedObjectRemover({}, &recorder, {62}, {}).Run());
  mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  EXPECT_TRUE(VUnusedObjectRemover(model.As<mr::objsrv::IModel>(), &recorder, {}, {}).Run());
}
