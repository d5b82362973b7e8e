// A file that two workspaces list, whose save from one of them (A) was killed after its journal:
// only A's next open completes that save. The other workspace (B) is then opened and saved by each
// of its saving paths, as users start them (a process of its own): a save that would write the
// shared file refuses, names the file and A's journal, and writes nothing; one that writes only
// B's own files saves and leaves what A's save staged; B's open says what is pending; A's next
// open then completes its save. On the layouts teams use: A three folders away from the shared
// file (only the mark on the staged file, or on the file put in place, names A's journal), and
// two workspaces in sibling folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shared_layouts.h"
#include "shimmed_run.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"

namespace {

using shared_layouts::kSharedLayouts;
using shared_layouts::MakeSharedTree;
using shared_layouts::SharedLayout;

QMap<QString, QByteArray> TreeHashes(const QString& root) { return mr::test::FolderHashes(root, {.hex = true}); }

QStringList PendingLeftovers(const QString& root) {
  QStringList out;
  for (const QString& name : TreeHashes(root).keys())
    if (name.contains(QLatin1String(".mrtmp-")) || name.endsWith(QLatin1String(".save-journal"))) out << name;
  return out;
}

// B's saving paths; `writesShared` tells whether its save writes the shared file. The repair
// removes what nothing refers to (the unused Flag of the shared file, or, once A's save of it is
// in place, the base type only Flag referred to); the design program renames a base type, to
// which only the shared file itself refers; the import writes B's own files only.
struct SavingPathOfB {
  const char* name;
  const char* program;
  QStringList (*args)(const QString& b);
  bool writesShared;
};

const SavingPathOfB kSavingPathsOfB[] = {
    {"-ru -s", "MRWspChecker", [](const QString& b) { return QStringList{"-d", b, "-ru", "-s"}; }, true},
    {"the design program's Save command", MR_SAVE_COMMAND_RUN,
     [](const QString& b) { return QStringList{"--rename", "/Demo/BaseTypes/sint8", "sint8B", b}; }, true},
    {"MRImEx -if", "MRImEx", [](const QString& b) { return QStringList{"-d", b, "-if", "EcuExtract.arxml"}; }, false},
};

TEST(PendingSharedSave, TheOtherWorkspacesSaveOfTheSharedFileRefusesAndWritesNothingUntilTheInterruptedSaveIsComplete) {
  QTemporaryDir home;
  for (const SharedLayout& l : kSharedLayouts) {
    for (const char* when : {"before", "after"}) {
      for (const SavingPathOfB& path : kSavingPathsOfB) {
        SCOPED_TRACE(std::string(l.name) + ", A killed " + when + " the shared file's rename, B saved by " + path.name);
        QTemporaryDir top;
        const QString root = top.filePath(QStringLiteral("tree"));
        MakeSharedTree(root, l);
        const QString shared = root + u'/' + QLatin1String(l.shared);
        const QString aJournal = root + u'/' + QLatin1String(l.a) + QStringLiteral(".save-journal");
        const QString aMcf = root + u'/' + QLatin1String(l.a), bMcf = root + u'/' + QLatin1String(l.b);

        // A's repair writes the shared file (without Flag) and A's composition; killed at that
        // file's rename.
        const ShimmedRun a = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", l.a, "-ru", "-s"},
                                        {{"SHIM_MATCH", QFileInfo(QLatin1String(l.shared)).fileName()}, {"SHIM_RENAME_WHEN", QLatin1String(when)}});
        ASSERT_EQ(a.code, -1) << a.out.toStdString();
        ASSERT_TRUE(QFileInfo::exists(aJournal));
        const auto before = TreeHashes(root);

        const ShimmedRun b = RunShimmed(root, home.path(), QLatin1String(path.program), path.args(QLatin1String(l.b)));
        // B's open says what is pending on the shared file, and what A's user does about it.
        const QString pending = QStringLiteral("%1 is still to be put in place by an interrupted save of the workspace %2 (its "
                                               "journal %3); opening %2 completes that save")
                                    .arg(shared, aMcf, aJournal);
        EXPECT_TRUE(b.out.contains(pending + QStringLiteral(": until then no save of %1 changes it.").arg(bMcf)))
            << b.out.toStdString();
        const auto after = TreeHashes(root);
        if (path.writesShared) {
          EXPECT_NE(b.code, 0) << b.out.toStdString();
          EXPECT_TRUE(b.out.contains(QStringLiteral("%1: the save would write files that another workspace's interrupted save "
                                                    "has still to complete")
                                         .arg(bMcf)))
              << b.out.toStdString();
          EXPECT_TRUE(b.out.contains(pending + u'\n')) << b.out.toStdString();
          EXPECT_TRUE(b.out.contains(QStringLiteral("Nothing was written: open that workspace first"))) << b.out.toStdString();
          EXPECT_EQ(after, before) << "B's refused save wrote nothing, nor removed anything A's save staged";
        } else {
          // Only B's own files are written; the shared file, A's journal and what it staged stay.
          EXPECT_EQ(b.code, 0) << b.out.toStdString();
          const QString bFolder = QFileInfo(QLatin1String(l.b)).path() + u'/';
          for (auto it = before.begin(); it != before.end(); ++it)
            if (!it.key().startsWith(bFolder) || it.key() == QLatin1String(l.shared) || it.key().contains(QLatin1String(".mrtmp-"))) {
              EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
          for (auto it = after.begin(); it != after.end(); ++it)
            if (it.key().endsWith(QLatin1String(".arxml")) && before.value(it.key()) != it.value()) {
              EXPECT_EQ(mr::test::SchemaFindings(root + u'/' + it.key()), QStringList()) << it.key().toStdString();
            }
        }

        // A's next open completes its save: the shared file without Flag, nothing left over.
        const ShimmedRun next = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", l.a, "-m", "DoorSensor"});
        EXPECT_EQ(next.code, 0) << next.out.toStdString();
        EXPECT_TRUE(next.out.contains(QStringLiteral("has been completed"))) << next.out.toStdString();
        EXPECT_EQ(PendingLeftovers(root), QStringList());
        const QByteArray text = mr::test::FileBytes(shared);
        EXPECT_FALSE(text.contains("<SHORT-NAME>Flag</SHORT-NAME>"));
        EXPECT_TRUE(text.contains("<SHORT-NAME>sint8</SHORT-NAME>"));
        EXPECT_EQ(mr::test::SchemaFindings(shared), QStringList());
        for (const QString& f : {QStringLiteral("Composition.arxml"), QStringLiteral("Components.arxml")})
          EXPECT_EQ(mr::test::SchemaFindings(QFileInfo(aMcf).absoluteDir().filePath(f)), QStringList());
      }
    }
  }
}

}  // namespace
