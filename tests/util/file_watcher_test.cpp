/*
 * Tests the watcher that reports observed files whose time on disk differs from the time it holds
 * for them. FakeSource plays the model and lists the projects and their files, while the files are
 * real ones with times set by the test. A check compares the disk with a record kept for each
 * project; a difference is reported again at later checks until AcceptFiles takes over the present
 * times. The record's list of files is refreshed by a rescan, for which a test changes the time of
 * the project file.
 */
#include "util/file_watcher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "test_app.h"
#include "util/file_ops.h"

namespace {

QDateTime At(int hour, int minute, int second) {
  return QDateTime(QDate(2024, 3, 14), QTime(hour, minute, second));
}
// The same form as GetFileTimeText gives, so expected and reported times can be compared as text.
QString Text(const QDateTime& t) { return t.toString("yyyy-MM-dd_HH:mm:ss"); }

// What FakeSource answers for one project; with fail set, asking for its project file throws.
struct Project {
  QString projectFile;
  QString folder;
  std::vector<VIExternalFileSource::ObservedFile> files;
  bool fail = false;
};

// Its members are public so that a test can change the model between two checks. The projects are
// listed in key order, which decides which one the watcher handles first.
class FakeSource : public VIExternalFileSource {
 public:
  bool model = true;
  std::map<QString, Project> projects;
  std::function<void()> duringRead;
  int reads = 0;

  bool HasModel() override { return model; }
  QStringList EcuProjects() override {
    QStringList keys;
    for (auto& [k, p] : projects) keys << k;
    return keys;
  }
  QString ProjectFilePath(const QString& e) override {
    if (projects[e].fail) throw mr::com::ComError(E_FAIL, "broken");
    return projects[e].projectFile;
  }
  QString ServiceComponentFolder(const QString& e) override { return projects[e].folder; }
  std::vector<ObservedFile> ObservedFiles(const QString& e) override { return projects[e].files; }
  void BeginReadAccess() override {
    // Counted before the hook runs. The hook is called in the middle of a watcher operation, which
    // lets a test call back into the watcher.
    ++reads;
    if (duringRead) duringRead();
  }
};

class FileWatcherTest : public ::testing::Test {
 protected:
  // Leaves one project, {E1}, with a project file from 9:00 and no observed files; tests add
  // theirs with Observe.
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + "/sc/";
    QDir().mkpath(folder);
    projectFile = dir.filePath("project.mpa");
    Write(projectFile, At(9, 0, 0));
    source.projects["{E1}"] = {projectFile, folder, {}};
  }
  void Write(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The time is set after the content has been written and the file closed; otherwise the write
    // itself could replace it with the current time.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
  void Observe(const QString& name, const QString& lastImport) {
    source.projects["{E1}"].files.push_back({name, lastImport, {}});
  }
  // Uses a new map each time, so a result holds the reports of this one check.
  VFileChangeMap Check() {
    VFileChangeMap m;
    watcher.CheckFiles(m);
    return m;
  }

  QTemporaryDir dir;
  QString folder, projectFile;
  FakeSource source;
  // Declared after source, so that it is built with the address of a live object and destroyed
  // before it.
  VExternalFileWatcher watcher{&source};
};

TEST_F(FileWatcherTest, TimeTexts) {
  const QString f = folder + "a.arxml";
  Write(f, At(10, 20, 30));
  EXPECT_EQ(GetFileTimeText(f), "2024-03-14_10:20:30");
  EXPECT_EQ(GetFileTimeText(folder + "none"), "");
  EXPECT_EQ(CompareFileTimeText(f, "2024-03-14_10:20:30"), 0);
  EXPECT_EQ(CompareFileTimeText(f, "2024-03-14_10:20"), 0);  // minute precision
  // The sign tells the direction: -1 when the file is older than the text, 1 when it is newer.
  EXPECT_EQ(CompareFileTimeText(f, "2024-03-14_10:21"), -1);
  EXPECT_EQ(CompareFileTimeText(f, "2024-03-14_10:20:29"), 1);
  // A missing file gives -1 even against an empty text, so its empty time does not count as equal.
  EXPECT_EQ(CompareFileTimeText(folder + "none", ""), -1);
}

TEST_F(FileWatcherTest, NamesThatLeadOutOfTheFolderAreNotWatched) {
  // The file exists, so it is the name that keeps it out of the report, not its absence.
  Write(dir.filePath("outside.arxml"), At(10, 0, 0));
  Write(folder + "inside.arxml", At(10, 0, 0));
  Observe("../outside.arxml", "");
  Observe(dir.filePath("outside.arxml"), "");
  // This name leaves sub again and ends inside the folder, so it is accepted and reported under
  // its cleaned path.
  Observe("sub/../inside.arxml", "");
  const VFileChangeMap m = Check();
  ASSERT_EQ(m.size(), 1u);
  const VFileChangeList& l = m.at("{E1}");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_TRUE(l.count(folder + "inside.arxml"));
}

TEST_F(FileWatcherTest, FirstCheckUsesTheModelsLastImportTimes) {
  Write(folder + "new.arxml", At(10, 0, 0));
  Write(folder + "later.arxml", At(10, 0, 5));
  Write(folder + "same.arxml", At(10, 0, 0));
  Write(folder + "older.arxml", At(9, 0, 0));
  Observe("new.arxml", "");
  Observe("later.arxml", "2024-03-14_10:00:00");
  Observe("same.arxml", "2024-03-14_10:00:00");
  Observe("older.arxml", "2024-03-14_10:00:00");
  Observe("gone.arxml", "2024-03-14_10:00:00");  // not on disk: not observed
  const VFileChangeMap m = Check();
  ASSERT_EQ(m.size(), 1u);
  const VFileChangeList& l = m.at("{E1}");
  // Two of five are reported: new.arxml was never imported, and later.arxml is 5 seconds newer
  // than its import. The file with the same time and the one older than its import are left out.
  ASSERT_EQ(l.size(), 2u);
  // A dash stands for the previous time when the model has no import time.
  EXPECT_EQ(l.at(folder + "new.arxml"), (VFileTimeChange{folder + "new.arxml", "-", Text(At(10, 0, 0))}));
  EXPECT_EQ(l.at(folder + "later.arxml"),
            (VFileTimeChange{folder + "later.arxml", "2024-03-14_10:00:00", Text(At(10, 0, 5))}));
  // Reported again at the next check, until accepted; then quiet until the file changes.
  EXPECT_EQ(Check().at("{E1}").size(), 2u);
  watcher.AcceptFiles("{E1}");
  EXPECT_TRUE(Check().empty());
  Write(folder + "same.arxml", At(11, 0, 0));
  const VFileChangeMap again = Check();
  ASSERT_EQ(again.at("{E1}").size(), 1u);
  // The previous time is now the one held since the first check, 10:00:00, and no longer depends
  // on the model.
  EXPECT_EQ(again.at("{E1}").begin()->second.previousTime, Text(At(10, 0, 0)));
}

TEST_F(FileWatcherTest, MinuteTextMatchesAnyTimeOfThatMinute) {
  Write(folder + "a.arxml", At(10, 0, 42));
  Observe("a.arxml", "2024-03-14_10:00");
  // 10:00:42 lies within the imported minute 10:00, so nothing is reported. The second check has a
  // record to go by and must stay quiet too.
  EXPECT_TRUE(Check().empty());
  EXPECT_TRUE(Check().empty());
}

TEST_F(FileWatcherTest, BaselineRebuildReportsNothingForFilesAsTheyAre) {
  Write(folder + "a.arxml", At(10, 0, 0));
  Observe("a.arxml", "");
  // With true, the times on disk become the held times, so a file without an import time is not
  // reported, as it would be on a first check.
  watcher.RebuildFileMap(true);
  EXPECT_TRUE(Check().empty());
  ASSERT_EQ(watcher.FileMap().size(), 1u);
  EXPECT_EQ(watcher.FileMap().at("{E1}")->fileTimes.at(folder + "a.arxml"), Text(At(10, 0, 0)));
}

TEST_F(FileWatcherTest, NoProjectFileOrNoModelMeansNoRecord) {
  Write(folder + "a.arxml", At(10, 0, 0));
  Observe("a.arxml", "");
  watcher.RebuildFileMap(true);
  ASSERT_EQ(watcher.FileMap().size(), 1u);
  QFile::remove(projectFile);
  // Besides reporting nothing, the check drops the record built before. The same is expected below
  // when there is no model and when the project file's path is empty.
  EXPECT_TRUE(Check().empty());
  EXPECT_TRUE(watcher.FileMap().empty());

  Write(projectFile, At(9, 0, 0));
  watcher.RebuildFileMap(true);
  source.model = false;
  EXPECT_TRUE(Check().empty());
  EXPECT_TRUE(watcher.FileMap().empty());

  source.model = true;
  source.projects["{E1}"].projectFile.clear();
  EXPECT_TRUE(Check().empty());
  EXPECT_TRUE(watcher.FileMap().empty());
}

TEST_F(FileWatcherTest, DeletedAndReappearingFiles) {
  Write(folder + "a.arxml", At(10, 0, 0));
  Observe("a.arxml", "");
  watcher.RebuildFileMap(true);
  QFile::remove(folder + "a.arxml");
  // Reported with an empty current time at every check until accepted.
  for (int i = 0; i < 2; ++i) {
    const VFileChangeMap m = Check();
    ASSERT_EQ(m.size(), 1u);
    // The held time is kept as the previous time, which is why the second round reports the same
    // change.
    EXPECT_EQ(m.at("{E1}").at(folder + "a.arxml"),
              (VFileTimeChange{folder + "a.arxml", Text(At(10, 0, 0)), ""}));
  }
  // A rescan (the project file changed) notices it gone: "-".
  Write(projectFile, At(9, 30, 0));
  EXPECT_EQ(Check().at("{E1}").at(folder + "a.arxml").currentTime, "-");
  EXPECT_EQ(watcher.FileMap().at("{E1}")->fileTimes.at(folder + "a.arxml"), "");
  // It reappears: it differs from the empty held time.
  Write(folder + "a.arxml", At(12, 0, 0));
  const VFileChangeMap back = Check();
  EXPECT_EQ(back.at("{E1}").at(folder + "a.arxml"), (VFileTimeChange{folder + "a.arxml", "", Text(At(12, 0, 0))}));
  watcher.AcceptFiles("{E1}");
  EXPECT_TRUE(Check().empty());
}

TEST_F(FileWatcherTest, NewObservedFileIsFoundOnlyByARescan) {
  Write(folder + "a.arxml", At(10, 0, 0));
  Observe("a.arxml", "");
  watcher.RebuildFileMap(true);
  Write(folder + "b.arxml", At(10, 5, 0));
  Observe("b.arxml", "2024-03-14_10:05:00");
  // While the project file is unchanged, a check looks just at the files already in the record, so
  // b.arxml goes unnoticed.
  EXPECT_TRUE(Check().empty());
  Write(projectFile, At(9, 10, 0));
  const VFileChangeMap m = Check();
  ASSERT_EQ(m.at("{E1}").size(), 1u);
  // Reported although its import time equals its time on disk: a file that joins an existing
  // record gets an empty previous time, and the import time is not consulted as it is on a first
  // check.
  EXPECT_EQ(m.at("{E1}").at(folder + "b.arxml"), (VFileTimeChange{folder + "b.arxml", "", Text(At(10, 5, 0))}));
  // A changed service-components folder also rescans.
  watcher.AcceptFiles("{E1}");
  EXPECT_TRUE(Check().empty());
}

TEST_F(FileWatcherTest, SwitchedOffChecksNothingButAcceptAndRebuildWork) {
  Write(folder + "a.arxml", At(10, 0, 0));
  Observe("a.arxml", "");
  watcher.SetEnabled(false);
  EXPECT_TRUE(Check().empty());
  VFileChangeList list;
  watcher.CheckEcuProject("{E1}", list);
  EXPECT_TRUE(list.empty());
  // While switched off, a check does not even build a record.
  EXPECT_TRUE(watcher.FileMap().empty());
  watcher.RebuildFileMap(false);
  EXPECT_EQ(watcher.FileMap().size(), 1u);
  Write(folder + "a.arxml", At(11, 0, 0));
  watcher.CheckEcuProject("{E1}", list);
  // The file has changed since the rebuild, but a check of a single project is switched off as
  // well; the same call reports it once the watcher is on again.
  EXPECT_TRUE(list.empty());
  watcher.SetEnabled(true);
  watcher.CheckEcuProject("{E1}", list);
  EXPECT_EQ(list.size(), 1u);
  // A watcher without a source is off from the start.
  EXPECT_FALSE(VExternalFileWatcher(nullptr).IsEnabled());
}

TEST_F(FileWatcherTest, OperationDuringAnotherDoesNothing) {
  Write(folder + "a.arxml", At(10, 0, 0));
  Observe("a.arxml", "");
  VFileChangeMap inner;
  source.duringRead = [&] {
    source.duringRead = nullptr;
    // This runs inside the outer check, at the point where it begins to read the model.
    EXPECT_TRUE(watcher.IsBusy());
    watcher.CheckFiles(inner);
    watcher.RebuildFileMap(true);
  };
  const VFileChangeMap outer = Check();
  EXPECT_TRUE(inner.empty());
  EXPECT_EQ(outer.size(), 1u);
  // The nested check and rebuild returned before starting a read of their own, so just the outer
  // one is counted, and its result is complete.
  EXPECT_EQ(source.reads, 1);
  EXPECT_FALSE(watcher.IsBusy());
}

TEST_F(FileWatcherTest, FailingProjectDoesNotStopTheOthersAndDeletedProjectsLoseRecords) {
  const QString folder2 = dir.path() + "/sc2/";
  QDir().mkpath(folder2);
  Write(folder2 + "b.arxml", At(10, 0, 0));
  // This project throws when asked for its project file. Its key sorts before the other two, so
  // the failure comes first and the rest must still be checked.
  source.projects["{E0}"] = {projectFile, folder, {}, true};
  source.projects["{E2}"] = {projectFile, folder2, {{"b.arxml", "", {}}}};
  const VFileChangeMap m = Check();
  EXPECT_EQ(m.count("{E0}"), 0u);
  EXPECT_EQ(m.count("{E2}"), 1u);
  EXPECT_EQ(watcher.FileMap().count("{E2}"), 1u);
  source.projects.erase("{E2}");
  Check();
  // The project is no longer listed by the source, so the next check removes its record. {E1}
  // keeps its record although it observes no files.
  EXPECT_EQ(watcher.FileMap().count("{E2}"), 0u);
  EXPECT_EQ(watcher.FileMap().count("{E1}"), 1u);
}

}  // namespace
