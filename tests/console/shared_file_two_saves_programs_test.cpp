// Two saves at the same moment of a file that two workspaces list, as users start them (each a
// process of its own), made deterministic by the rename shim: A's save (of the shared file alone,
// without a journal, or of it and A's own files) stands just before its rename onto the shared
// file, B's save (or open) is run meanwhile, then A goes on. B waits for A:
// where B read the file before A's change, its save names the file another program changed and
// writes nothing; where B's open waited (B's workspace file lies beside the shared file), it reads
// A's change and saves its own beside it. Never does one save write over the other's change.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "shared_layouts.h"
#include "stopped_run.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"

namespace {

using shared_layouts::kSharedLayouts;
using shared_layouts::MakeSharedTree;
using shared_layouts::SharedLayout;

// The saving paths, each of which changes the shared file: the design program renames a base
// type (to which only the shared file refers: it writes that file alone; A's uint16, B's sint8),
// the repair removes what nothing refers to (the shared file's unused Flag, and its workspace's
// unused composition).
struct TwoSavesPath {
  const char* name;
  const char* program;
  QStringList (*args)(const QString& mcf, bool a);
  bool (*changed)(const QByteArray& shared, bool a);  // the shared file holds A's (B's) change
};

const TwoSavesPath kTwoSavesPaths[] = {
    {"the design program's Save command", MR_SAVE_COMMAND_RUN,
     [](const QString& mcf, bool a) {
       return QStringList{"--rename", a ? "/Demo/BaseTypes/uint16" : "/Demo/BaseTypes/sint8", a ? "uint16A" : "sint8B", mcf};
     },
     [](const QByteArray& text, bool a) { return text.contains(a ? "<SHORT-NAME>uint16A<" : "<SHORT-NAME>sint8B<"); }},
    {"-ru -s", "MRWspChecker", [](const QString& mcf, bool) { return QStringList{"-d", mcf, "-ru", "-s"}; },
     [](const QByteArray& text, bool) { return !text.contains("<SHORT-NAME>Flag<"); }},
};

TEST(SharedFileTwoSaves, ASaveOfTheSharedFileWaitsForTheOtherWorkspacesSaveAndNeverWritesOverItsChange) {
  QTemporaryDir home, logs;
  for (const SharedLayout& l : kSharedLayouts) {
    // B's workspace file beside the shared file: its open takes the lock A's save holds there.
    const bool bBesideShared = QFileInfo(QLatin1String(l.b)).path() == QFileInfo(QLatin1String(l.shared)).path();
    for (const TwoSavesPath& aPath : kTwoSavesPaths)
    for (const TwoSavesPath& path : kTwoSavesPaths) {
      SCOPED_TRACE(std::string(l.name) + ", A saved by " + aPath.name + ", B by " + path.name);
      QTemporaryDir top;
      const QString root = top.filePath(QStringLiteral("tree"));
      MakeSharedTree(root, l);
      const QString shared = root + u'/' + QLatin1String(l.shared);
      const QString bFolder = QFileInfo(root + u'/' + QLatin1String(l.b)).absolutePath();
      const auto bBefore = mr::test::FolderHashes(bFolder, {.subfolders = false});

      // A's save stands before the shared file's rename (its only file of that name).
      StoppedRun a(root, home.path(), QLatin1String(aPath.program), aPath.args(QLatin1String(l.a), true),
                   {{"SHIM_MATCH", QFileInfo(QLatin1String(l.shared)).fileName()}, {"SHIM_RENAME_WHEN", "stop"}}, logs.filePath(QStringLiteral("a.txt")));
      ASSERT_TRUE(a.Stopped()) << a.Output().toStdString();
      // B waits for A's lock of the shared file's folder: at its save, or at its open where its
      // workspace file lies there.
      StoppedRun b(root, home.path(), QLatin1String(path.program), path.args(QLatin1String(l.b), false),
                   {{"SHIM_MATCH", "no rename stops it"}, {"SHIM_STOP_AT_BUSY_LOCK", "1"}}, logs.filePath(QStringLiteral("b.txt")));
      EXPECT_TRUE(b.Stopped()) << "B did not wait for A's save of the shared file: " << b.Output().toStdString();
      EXPECT_FALSE(b.Output().contains(QStringLiteral("interrupted save"))) << "A's save is under way: " << b.Output().toStdString();
      EXPECT_EQ(a.Finish(), 0) << a.Output().toStdString();
      const int bCode = b.Finish();

      const QByteArray text = mr::test::FileBytes(shared);
      EXPECT_TRUE(aPath.changed(text, true)) << "A's change stands";
      EXPECT_EQ(mr::test::SchemaFindings(shared), QStringList());
      if (bBesideShared) {
        // B's open read A's change: B's save keeps it beside its own.
        EXPECT_EQ(bCode, 0) << b.Output().toStdString();
        EXPECT_TRUE(path.changed(text, false)) << b.Output().toStdString();
        for (const QString& f : {QStringLiteral("Composition.arxml"), QStringLiteral("Components.arxml")})
          EXPECT_EQ(mr::test::SchemaFindings(bFolder + u'/' + f), QStringList());
      } else {
        // B read the file before A's change: its save names the file and writes nothing.
        EXPECT_NE(bCode, 0) << b.Output().toStdString();
        EXPECT_TRUE(b.Output().contains(shared + QStringLiteral(" was changed on disk by another program since this workspace "
                                                                "read it")))
            << b.Output().toStdString();
        if (&path != &aPath) {
          EXPECT_FALSE(path.changed(text, false)) << "B's change is not written";
        }
        EXPECT_EQ(mr::test::FolderHashes(bFolder, {.subfolders = false}), bBefore) << "B wrote nothing";
      }
      for (const QString& name : mr::test::FolderHashes(root).keys())
        EXPECT_FALSE(name.contains(QLatin1String(".mrtmp-")) || name.endsWith(QLatin1String(".save-journal"))) << name.toStdString();
    }
  }
}

// Two design programs open at once on the two workspaces, each with a change to the shared file
// (a base type renamed), as users have them: the first Save writes it (on one layout through a
// link of its own to the shared folder), the second names the file another program changed and
// writes nothing; its change stays unsaved in the program.
TEST(SharedFileTwoSaves, TwoDesignProgramsOpenAtOnceTheSecondSaveNamesTheFileTheFirstChangedAndWritesNothing) {
  QTemporaryDir home, logs;
  for (const SharedLayout& l : kSharedLayouts) {
    SCOPED_TRACE(l.name);
    QTemporaryDir top;
    const QString root = top.filePath(QStringLiteral("tree"));
    MakeSharedTree(root, l);
    const QString shared = root + u'/' + QLatin1String(l.shared);
    // Each stands after its change, before its Save command.
    const QMap<QString, QString> paused{{"MR_SAVE_COMMAND_PAUSE", "1"}, {"SHIM_MATCH", "no rename stops it"}};
    StoppedRun a(root, home.path(), QStringLiteral(MR_SAVE_COMMAND_RUN), {"--rename", "/Demo/BaseTypes/uint16", "uint16A", l.a}, paused,
                 logs.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(a.Stopped()) << a.Output().toStdString();
    StoppedRun b(root, home.path(), QStringLiteral(MR_SAVE_COMMAND_RUN), {"--rename", "/Demo/BaseTypes/sint8", "sint8B", l.b}, paused,
                 logs.filePath(QStringLiteral("b.txt")));
    ASSERT_TRUE(b.Stopped()) << b.Output().toStdString();
    EXPECT_EQ(a.Finish(), 0) << a.Output().toStdString();
    const auto saved = mr::test::FolderHashes(root);

    EXPECT_EQ(b.Finish(), 1) << b.Output().toStdString();
    EXPECT_TRUE(b.Output().contains(QStringLiteral("[box] ") + shared +
                                    QStringLiteral(" was changed on disk by another program since this workspace read it")))
        << b.Output().toStdString();
    EXPECT_TRUE(b.Output().contains(QStringLiteral("\nnot saved\n"))) << b.Output().toStdString();
    EXPECT_EQ(mr::test::FolderHashes(root), saved) << "the second save wrote nothing";
    const QByteArray text = mr::test::FileBytes(shared);
    EXPECT_TRUE(text.contains("<SHORT-NAME>uint16A<") && text.contains("<SHORT-NAME>sint8<"));
    EXPECT_EQ(mr::test::SchemaFindings(shared), QStringList());
  }
}

}  // namespace
