#pragma once
// The walk of the interrupted saves: a saving job as users start it (a process of its own,
// offscreen), interrupted at each rename of its run by a preloaded shim (killed just before,
// killed just after, or the rename failing with EIO), then opened by the other workspace that
// lists one of its files (where the folder has one), by the checker and by the design program.
// In every cell the workspace is the whole old or the whole new one, it opens wherever its files
// are whole, nothing staged or journaled is left, what the job said was true, and the other
// workspace read the shared file whole old or whole new and left the save's journal and staged
// files alone.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include "saved_tree.h"
#include "shimmed_run.h"
#include "tests/schema_check.h"

namespace interrupted {

inline const QString kSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every file below root by relative path, with the hash of its content (UUIDs, fresh in every
// run, and the root's own path masked). The jobs' logs are no part of a save.
using Tree = QMap<QString, QByteArray>;
inline Tree WorkspaceTree(const QString& root) {
  Tree t;
  ForEachSavedFile(root, [&](const QString& name, const QString& path) { t[name] = MaskedContentHash(root, path); });
  return t;
}

inline QStringList Leftovers(const Tree& t) {
  QStringList out;
  for (const QString& name : t.keys())
    if (name.contains(QLatin1String(".mrtmp-")) || name.endsWith(QLatin1String(".save-journal"))) out << name;
  return out;
}

// One saving job on a folder of its own. A job is a program started with its arguments in the
// folder, or a run of its own (`run`); `make` lays the folder out (the project "DemoEcu.mpa" with
// its extract and the demo workspace in "ws" where it is null), and the project names
// `projectWorkspace` as its workspace. `second` is another workspace of the folder that lists a
// file the save writes: it opens first after a cell that left something to recover.
struct SavingJob {
  const char* name;
  const char* program;
  QStringList args;
  const char* projectWorkspace;
  const char* workspace;    // the workspace the save writes
  const char* modelObject;  // for the checker's open (none: it looks for unused elements)
  ShimmedRun (*run)(const QString& root, const QString& home, const QMap<QString, QString>& shim) = nullptr;
  void (*make)(const QString& root, const SavingJob& job) = nullptr;
  const char* second = nullptr;
  bool retries = false;  // the job saves once more after a failed save: a failed rename ends in a save
};

inline ShimmedRun RunSavingJob(const SavingJob& job, const QString& root, const QString& home,
                               const QMap<QString, QString>& shim) {
  return job.run ? job.run(root, home, shim) : RunShimmed(root, home, QLatin1String(job.program), job.args, shim);
}

// The project with its extract in root, the demo workspace in root/folder.
inline void CopyDemo(const QString& root, const QString& folder, const char* projectWorkspace) {
  const QString project = kSamples + QStringLiteral("project/");
  for (const QString& f : QDir(project).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(project + f, root + u'/' + f));
  for (const char* d : {"copy", "scratch"}) ASSERT_TRUE(QDir(root).mkpath(QLatin1String(d)));
  ASSERT_TRUE(QDir(root).mkpath(folder));
  for (const QString& f : QDir(kSamples).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kSamples + f, root + u'/' + folder + u'/' + f));
  QByteArray text = ReadBytes(root + QStringLiteral("/DemoEcu.mpa"));
  text.replace("<MRWorkspace>DemoEcu.mcf", QByteArray("<MRWorkspace>") + projectWorkspace);
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/DemoEcu.mpa"), text));
}

inline void MakeFolder(const QString& root, const SavingJob& job) {
  if (job.make) return job.make(root, job);
  CopyDemo(root, QStringLiteral("ws"), job.projectWorkspace);
}

// The demo's workspace file, its FILEREF of DataTypes.arxml naming `types`, its name `name`, and
// a PROFILESETTINGS entry `store` where one is given.
inline QByteArray DemoMcf(const char* name, const char* types, const char* store = nullptr) {
  QByteArray text = ReadBytes(kSamples + QStringLiteral("Demo.mcf"));
  text.replace(">DataTypes.arxml<", QByteArray(">") + types + '<');
  text.replace("<NAME>Demo</NAME>", QByteArray("<NAME>") + name + "</NAME>" +
                                        (store ? QByteArray("\n  <PROFILESETTINGS>") + store + "</PROFILESETTINGS>" : QByteArray()));
  return text;
}

// A workspace file of the demo's form that lists the files given, in that order.
inline QByteArray McfListing(const char* name, const char* arSchema, const QStringList& files) {
  QByteArray text = ReadBytes(kSamples + QStringLiteral("Demo.mcf"));
  text.truncate(text.indexOf("<MCF ARSCHEMA="));
  text += QByteArray("<MCF ARSCHEMA=\"") + arSchema + "\">\n  <NAME>" + name + "</NAME>\n";
  for (const QString& f : files) text += "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">" + f.toUtf8() + "</ARXML>\n  </FILEREF>\n";
  return text + "</MCF>\n";
}

// Moves root/from to root/to (its folder made).
inline void MoveInto(const QString& root, const QString& from, const QString& to) {
  ASSERT_TRUE(QDir(root).mkpath(QFileInfo(root + u'/' + to).path()));
  ASSERT_TRUE(QFile::rename(root + u'/' + from, root + u'/' + to)) << from.toStdString();
}

// teamA/ws/A.mcf lists ../../lib/v1/types/DataTypes.arxml, which lib/v1/types/L.mcf lists too.
inline void MakeLibraryTwoFoldersAway(const QString& root, const SavingJob& job) {
  CopyDemo(root, QStringLiteral("teamA/ws"), job.projectWorkspace);
  ASSERT_TRUE(QFile::remove(root + QStringLiteral("/teamA/ws/Demo.mcf")));
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/teamA/ws/A.mcf"), DemoMcf("A", "../../lib/v1/types/DataTypes.arxml")));
  MoveInto(root, QStringLiteral("teamA/ws/Demo.settings.ini"), QStringLiteral("teamA/ws/A.settings.ini"));
  MoveInto(root, QStringLiteral("teamA/ws/DataTypes.arxml"), QStringLiteral("lib/v1/types/DataTypes.arxml"));
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/lib/v1/types/L.mcf"), McfListing("L", "431", {"DataTypes.arxml"})));
}

// Whether an open of another workspace left alone what a save left: a journal and every staged
// file stay; staged files without a journal (a save killed before it) are anyone's to remove.
inline bool LeftAlone(const Tree& before, const Tree& after) {
  const QStringList left = Leftovers(before);
  if (std::any_of(left.begin(), left.end(), [](const QString& n) { return n.endsWith(QLatin1String(".save-journal")); }))
    return after == before;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key()) || before.value(it.key()) != it.value()) return false;
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!after.contains(it.key()) && !left.contains(it.key())) return false;
  return true;
}

// What the other workspace, the checker and then the design program make of the folder a cell
// left: the other workspace's open is its export of every element (what it read, hashed), and
// whether it left the save's journal and staged files alone. The design program's is a Save As
// three folders down in the scratch folder, where the files a copy lists relative to it (two
// folders up, or one) land in the scratch folder too.
struct NextOpens {
  ShimmedRun second, secondDesign, check, design;
  QByteArray secondRead;
  bool secondLeftAlone = true;
};
inline NextOpens OpenNext(const QString& root, const QString& home, const SavingJob& job) {
  NextOpens n;
  if (job.second) {
    // The other workspace opened by MRImEx (its export) and by the design program (a Save As in
    // the scratch folder, whose copies of its files and settings are what it read).
    const Tree before = WorkspaceTree(root);
    n.second = RunShimmed(root, home, QStringLiteral("MRImEx"), {"-d", job.second, "-ef", "scratch/Second.arxml"});
    QDir(root).mkpath(QStringLiteral("scratch/second/copy"));
    n.secondDesign = RunShimmed(root, home, QStringLiteral("MerovanPNT"), {"-a", "x", "scratch/second/copy/Second.mcf", job.second});
    n.secondRead = MaskedContentHash(root, root + QStringLiteral("/scratch/Second.arxml"));
    const Tree copy = WorkspaceTree(root + QStringLiteral("/scratch/second/copy"));
    for (auto it = copy.begin(); it != copy.end(); ++it) n.secondRead += ' ' + it.key().toUtf8() + ' ' + it.value();
    n.secondLeftAlone = LeftAlone(before, WorkspaceTree(root));
  }
  n.check = RunShimmed(root, home, QStringLiteral("MRWspChecker"),
                       job.modelObject ? QStringList{"-d", job.workspace, "-m", job.modelObject} : QStringList{"-d", job.workspace, "-ru"});
  QDir(root + QStringLiteral("/scratch")).removeRecursively();
  QDir(root).mkpath(QStringLiteral("scratch/open/copy"));
  n.design = RunShimmed(root, home, QStringLiteral("MerovanPNT"), {"-a", "x", "scratch/open/copy/Open.mcf", job.workspace});
  return n;
}

// What a cell's job said in its output, its logs (the project jobs' "Logs" folder, the merge's
// "m.log") and its list of maps (the -cpp job's "scratch/maps.txt", written after its save only):
// whether it said that the workspace was saved.
inline bool SaidSaved(const QString& root, const ShimmedRun& r) {
  static const QRegularExpression saved(QStringLiteral("Workspace [^\n]* saved\\.|Saved workspace"));
  QString said = r.out;
  QStringList logs{QStringLiteral("m.log")};
  for (const QString& f : QDir(root + QStringLiteral("/Logs")).entryList(QDir::Files)) logs << QStringLiteral("Logs/") + f;
  for (const QString& f : logs) said += QString::fromUtf8(ReadBytes(root + u'/' + f));
  return said.contains(saved) || QFileInfo::exists(root + QStringLiteral("/scratch/maps.txt"));
}

// The walk of one job: a run without a fault first (the workspace before and after it, how many
// renames it makes, the opens of each), then one cell per rename and way of interrupting it.
inline void WalkInterruptedSaves(const SavingJob& job, const QString& home) {
  SCOPED_TRACE(job.name);
  QTemporaryDir clean;
  MakeFolder(clean.path(), job);
  const Tree oldTree = WorkspaceTree(clean.path());
  const NextOpens oldOpens = OpenNext(clean.path(), home, job);
  const QString count = clean.filePath(QStringLiteral("scratch/renames"));
  const ShimmedRun ok = RunSavingJob(job, clean.path(), home, RenamesBelow(clean.path(), {{"SHIM_RENAME_AT", "0"}, {"SHIM_COUNT_FILE", count}}));
  ASSERT_EQ(ok.code, 0) << ok.out.toStdString();
  const int renames = ReadBytes(count).trimmed().toInt();
  const Tree newTree = WorkspaceTree(clean.path());
  ASSERT_NE(newTree, oldTree) << "the job saves";
  for (auto it = newTree.begin(); it != newTree.end(); ++it)
    if (it.key().endsWith(QLatin1String(".arxml")) && oldTree.value(it.key()) != it.value()) {
      EXPECT_EQ(mr::test::SchemaFindings(clean.filePath(it.key())), QStringList()) << it.key().toStdString();
    }
  const NextOpens newOpens = OpenNext(clean.path(), home, job);
  // The check finds no error (warnings are the workspace's own).
  ASSERT_TRUE(newOpens.check.code == 0 || newOpens.check.out.contains(QLatin1String("\n0 Errors\n")))
      << newOpens.check.out.toStdString();
  ASSERT_EQ(newOpens.design.code, 0) << newOpens.design.out.toStdString();
  if (job.second) {
    ASSERT_EQ(oldOpens.second.code, 0) << oldOpens.second.out.toStdString();
    ASSERT_EQ(newOpens.second.code, 0) << newOpens.second.out.toStdString();
    ASSERT_EQ(oldOpens.secondDesign.code, 0) << oldOpens.secondDesign.out.toStdString();
    ASSERT_EQ(newOpens.secondDesign.code, 0) << newOpens.secondDesign.out.toStdString();
  }
  ASSERT_GE(renames, 1);  // a new workspace of one file is put in place by one rename
  for (int k = 1; k <= renames; ++k)
    for (const char* when : {"before", "after", "fail"}) {
      SCOPED_TRACE(QStringLiteral("rename %1, %2").arg(k).arg(QLatin1String(when)).toStdString());
      QTemporaryDir cell;
      MakeFolder(cell.path(), job);
      const ShimmedRun r =
          RunSavingJob(job, cell.path(), home,
                       RenamesBelow(cell.path(), {{"SHIM_RENAME_AT", QString::number(k)}, {"SHIM_RENAME_WHEN", QLatin1String(when)}}));
      if (QLatin1String(when) != QLatin1String("fail")) {
        EXPECT_EQ(r.code, -1);
      } else if (job.retries) {
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
      }
      const bool saidSaved = SaidSaved(cell.path(), r);
      // Files the job left whole (no journal, nothing staged) are what the opens after the run
      // without a fault, or before it, read (but for fresh UUIDs): those opens are not made again.
      const Tree left = WorkspaceTree(cell.path());
      const bool leftWhole = Leftovers(left).isEmpty() && (left == oldTree || left == newTree);
      const NextOpens next = !leftWhole ? OpenNext(cell.path(), home, job) : left == newTree ? newOpens : oldOpens;
      const Tree now = WorkspaceTree(cell.path());
      EXPECT_EQ(Leftovers(now), QStringList()) << next.check.out.toStdString();
      const bool isOld = now == oldTree, isNew = now == newTree;
      EXPECT_TRUE(isOld || isNew) << r.out.toStdString() << next.check.out.toStdString();
      // Whole files open, by each program, as they opened after a run without a fault.
      EXPECT_EQ(next.check.code, isNew ? newOpens.check.code : oldOpens.check.code) << next.check.out.toStdString();
      EXPECT_EQ(next.design.code, isNew ? newOpens.design.code : oldOpens.design.code) << next.design.out.toStdString();
      // The other workspace reads the shared file whole, old or new, and leaves what the save
      // left to the save's own workspace.
      if (job.second) {
        EXPECT_EQ(next.second.code, 0) << next.second.out.toStdString();
        EXPECT_EQ(next.secondDesign.code, 0) << next.secondDesign.out.toStdString();
        EXPECT_TRUE(next.secondRead == oldOpens.secondRead || next.secondRead == newOpens.secondRead)
            << next.second.out.toStdString();
        EXPECT_TRUE(next.secondLeftAlone) << next.second.out.toStdString();
      }
      // What the job said is what it left.
      if (r.out.contains(QLatin1String("again completes"))) {
        EXPECT_TRUE(isNew) << r.out.toStdString();
      }
      if (r.out.contains(QLatin1String("othing was written")) || r.out.contains(QLatin1String("othing was saved"))) {
        EXPECT_TRUE(isOld) << r.out.toStdString();
      }
      if (r.code == 0 || saidSaved) {
        EXPECT_TRUE(isNew) << r.out.toStdString();
      }
    }
}

}  // namespace interrupted
