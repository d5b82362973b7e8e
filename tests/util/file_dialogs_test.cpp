/*
 * Runs the file dialog and folder helpers without a user. A ScriptedRunner hands out the chosen
 * files queued in `files` and the button answers queued in `answers`, and records what was asked
 * in `dialogs` and `boxes`, so a test queues first, calls the helper, then looks at the records. A
 * file dialog with nothing queued counts as cancelled. The source of the home folder is shared by
 * all dialogs and outlives a test, so the test that sets it also clears it.
 */
#include "util/gui/file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "scripted_runner.h"
#include "test_app.h"
#include "util/string_resources.h"

namespace {

// The stored form is a list of description and pattern pairs, split by | and closed by ||. The Qt
// form puts the patterns in brackets with spaces for the semicolons, and turns *.* into *. The
// suffix is taken from the first pattern of the first filter: *.mcf;*.pnt gives mcf, while *.*
// gives none.
TEST(FileDialogs, FilterConversion) {
  struct Case {
    const char* stored;
    const char* qt;
    const char* suffix;
  } cases[] = {
      {"All files (*.*)|*.*||", "All files (*)", ""},
      {"HTML Files (*.html)|*.html|All files (*.*)|*.*||", "HTML Files (*.html);;All files (*)", "html"},
      {"Workspaces|*.mcf;*.pnt||", "Workspaces (*.mcf *.pnt)", "mcf"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertFileFilter(c.stored), QString(c.qt)) << c.stored;
    EXPECT_EQ(DefaultSuffixOfFilter(c.stored), QString(c.suffix)) << c.stored;
  }
}

TEST(FileDialogs, BrowseForFileDefaultsAndResult) {
  ScriptedRunner runner;
  runner.files.push_back(QStringList{"/data/chosen.html"});
  QString path = "/work/out/report.html";
  // With 0 for both numbers the dialog gets the title and filter checked below. The path passed in
  // is split into start folder and file name, then overwritten with the choice.
  EXPECT_TRUE(BrowseForFile(path, 0, 0, true, true, true));
  EXPECT_EQ(path, "/data/chosen.html");
  ASSERT_EQ(runner.dialogs.size(), 1u);
  const VFileDialogRequest& r = runner.dialogs[0];
  EXPECT_EQ(r.title, "System files");
  EXPECT_EQ(r.filter, "All files (*)");
  EXPECT_EQ(r.initialFolder, "/work/out/");
  EXPECT_EQ(r.initialName, "report.html");
  EXPECT_EQ(r.mode, VFileDialogRequest::Mode::Save);
  EXPECT_TRUE(r.fileMustExist);
  EXPECT_TRUE(r.overwritePrompt);

  // A folder alone opens in that folder with no file name; cancelling empties the path.
  path = "C:\\models\\";
  // Nothing is queued for this second dialog, so it is cancelled. The backslashes reach the dialog
  // as forward slashes.
  EXPECT_FALSE(BrowseForFile(path, 0, 0, false, false, false));
  EXPECT_EQ(runner.dialogs[1].initialFolder, "C:/models/");
  EXPECT_EQ(runner.dialogs[1].initialName, "");
  EXPECT_TRUE(path.isEmpty());
}

TEST(FileDialogs, BrowseForFilesAsksForMissingFiles) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  for (const char* n : {"a.arxml", "c.arxml"}) {
    QFile f(folder + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Only a.arxml and c.arxml are on disk; b.arxml sits between them, so the tests below show
  // whether the walk goes on after a missing file.
  const QStringList chosen{folder + "a.arxml", folder + "b.arxml", folder + "c.arxml"};
  {
    ScriptedRunner runner;
    runner.files.push_back(chosen);
    runner.answers.push_back(IDYES);
    QString path;
    QStringList names;
    EXPECT_TRUE(BrowseForFiles(path, 0, 0, names));
    EXPECT_EQ(path, folder);
    // Yes skips b.arxml and goes on to c.arxml. The folder is returned once in path, and names
    // holds bare file names.
    EXPECT_EQ(names, (QStringList{"a.arxml", "c.arxml"}));
    ASSERT_EQ(runner.boxes.size(), 1u);
    EXPECT_EQ(runner.boxes[0].text,
              "File <" + folder + "b.arxml> does not exist.\n\nIgnore missing file and continue?");
  }
  {
    ScriptedRunner runner;
    runner.files.push_back(chosen);
    runner.answers.push_back(IDNO);
    QString path;
    QStringList names;
    EXPECT_FALSE(BrowseForFiles(path, 0, 0, names));
    // No ends the walk at b.arxml: a.arxml, taken before the question, stays in names although the
    // call returns false, so a caller must go by the result and not by the list.
    EXPECT_EQ(names, QStringList{"a.arxml"});
  }
  {
    ScriptedRunner runner;
    runner.files.push_back(QStringList{folder + "a.arxml"});
    QString path;
    QStringList names;
    EXPECT_TRUE(BrowseForFiles(path, 0, 0, names));
    EXPECT_EQ(path, folder);
    EXPECT_EQ(names, QStringList{"a.arxml"});
    EXPECT_TRUE(runner.boxes.empty());
  }
}

TEST(FileDialogs, EnsureFolderExists) {
  QTemporaryDir dir;
  ScriptedRunner runner;
  EXPECT_TRUE(EnsureFolderExists(dir.path()));
  EXPECT_TRUE(runner.boxes.empty());

  const QString missing = dir.filePath("x/y");
  // One answer for each of the next two calls: the first declines and must leave the disk alone,
  // the second accepts.
  runner.answers = {IDNO, IDYES};
  EXPECT_FALSE(EnsureFolderExists(missing));
  EXPECT_FALSE(QDir(missing).exists());
  EXPECT_TRUE(EnsureFolderExists(missing));
  // Both levels were absent, so x is created along with x/y.
  EXPECT_TRUE(QDir(missing).exists());
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_EQ(runner.boxes[0].text, "Directory could not be found. \n Do you want to create the "
                                  "directory \n '" + missing + "' ?");

  // A folder below a file cannot be made: the error names it.
  QFile f(dir.filePath("file"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  runner.answers = {IDYES};
  EXPECT_FALSE(EnsureFolderExists(dir.filePath("file/sub")));
  // The runner keeps its earlier boxes: two from the calls above, then the question and the error
  // message of this call.
  ASSERT_EQ(runner.boxes.size(), 4u);
  EXPECT_EQ(runner.boxes[3].text, "Directory <" + dir.filePath("file/sub") + "> could not be created.");
  // The box may carry other flags too, so the icon bits are compared alone.
  EXPECT_EQ(runner.boxes[3].flags & MB_ICONERROR, MB_ICONERROR);
}

}  // namespace

namespace {

// Where a dialog starts, for every kind of folder its caller gives: in the home folder (the open
// workspace's) unless it names a folder that exists; without a home, what the caller gave.
TEST(FileDialogs, ADialogStartsInTheHomeFolderUnlessGivenOneThatExists) {
  QTemporaryDir home, other;
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports/html")));
  // Cleaned in the same way as the expected folders, so the texts can be compared directly.
  const QString h = QDir::cleanPath(home.path());
  // The function refers to the local h, so it must be cleared before this test ends.
  SetDialogHomeFolderSource([&] { return h; });
  const struct {
    QString given, start;
  } cases[] = {
      {QString(), h},
      {QStringLiteral("reports"), h + "/reports"},
      {QStringLiteral("reports/html/"), h + "/reports/html"},
      {QStringLiteral("reports\\html"), h + "/reports/html"},
      {QStringLiteral("./reports/../reports"), h + "/reports"},
      {QStringLiteral("missing"), h},
      {QStringLiteral("report.html"), h},
      {other.path(), QDir::cleanPath(other.path())},
      {other.path() + "/", QDir::cleanPath(other.path())},
      {other.path() + "/gone", h},
  };
  // A relative folder is looked up below the home folder, and one that exists comes back cleaned,
  // without a trailing slash. A missing folder or a bare file name gives the home folder itself,
  // even when its parent exists, as with other/gone.
  for (const auto& c : cases) EXPECT_EQ(DialogStartFolder(c.given), c.start) << c.given.toStdString();
  // Every file dialog is asked to start there; a file name stays the dialog's own.
  {
    ScriptedRunner runner;
    QString path = QStringLiteral("Seat_swc.arxml");
    // Both dialogs are cancelled for want of queued files; the requests they made are what counts
    // here.
    EXPECT_FALSE(BrowseForFile(path, 0, 0, false, true, false));
    QString folder;
    QStringList names;
    EXPECT_FALSE(BrowseForFiles(folder, 0, 0, names));
    ASSERT_EQ(runner.dialogs.size(), 2u);
    EXPECT_EQ(runner.dialogs[0].initialFolder, h);
    EXPECT_EQ(runner.dialogs[0].initialName, "Seat_swc.arxml");
    EXPECT_EQ(runner.dialogs[1].initialFolder, h);
  }
  // Without a source the given text comes back unchanged, so C:/models/ keeps its trailing slash
  // and a missing folder is not replaced.
  SetDialogHomeFolderSource({});
  for (const char* given : {"", "reports", "C:/models/", "/no/such/folder"})
    EXPECT_EQ(DialogStartFolder(QString::fromLatin1(given)), QString::fromLatin1(given));
}

}  // namespace
