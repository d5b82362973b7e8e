// The console programs on careless input: outputs over the workspace's own files, a file listed
// twice, nothing to check, and a save killed at each of its renames.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include "tests/file_hashes.h"
#include "platform/imex/workspace_io.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

namespace {

const QString kBinWorkspaceSafetyPrograms = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kSamplesDir = QStringLiteral(MR_SOURCE_DIR "/samples/");
const QString kUnused = QStringLiteral(MR_TEST_DATA "/console/unused/");

// The exit code means something only after a normal end, so a crash is kept apart from it.
// Otherwise a crashed tool could pass for one that refused its input with a nonzero code.
struct Outcome {
  int code = -1;
  bool crashed = false;
  QString out;
};

// Takes the full program path, so that it could run any executable. Waits up to two minutes; a
// tool that hangs on its input fails the expectation here.
Outcome RunSafetyTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, QString::fromUtf8(p.readAll())};
}

// A copy of a fixture folder.
struct Folder {
  QTemporaryDir dir;
  // The source folder must end in a slash, since file names are appended directly. A failed copy
  // is reported at once, so a later comparison does not run on an incomplete workspace unnoticed.
  explicit Folder(const QString& from) {
    for (const QString& f : QDir(from).entryList(QDir::Files)) EXPECT_TRUE(QFile::copy(from + f, dir.filePath(f)));
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Every entry with its content, hidden ones too: a stray temporary file or journal shows.
  QMap<QString, QByteArray> Snapshot() const {
    QMap<QString, QByteArray> s;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      QFile f(fi.filePath());
      // A file that cannot be opened keeps its key with empty content, so its presence is still
      // compared.
      s[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return s;
  }
};

TEST(WorkspaceSafetyPrograms, OutputsOverTheWorkspacesOwnFilesAreRefused) {
  Folder ws(kSamplesDir);
  // Alias.arxml is a symbolic link to DataTypes.arxml. A check that compares only path texts would
  // let a report through this name overwrite the file the checker has just read.
  ASSERT_TRUE(QFile::link(ws.Path(QStringLiteral("DataTypes.arxml")), ws.Path(QStringLiteral("Alias.arxml"))));
  const QString mcf = ws.Path(QStringLiteral("Demo.mcf"));
  // The option -d also takes AUTOSAR files directly, separated by commas. One row below adds
  // DataTypes.arxml again as "./DataTypes.arxml", which is a different text for the same file and
  // must still be found as a duplicate.
  const QString files = ws.Path(QStringLiteral("DataTypes.arxml")) + u',' + ws.Path(QStringLiteral("Components.arxml"));
  struct Case {
    const char* name;
    QString program;
    QStringList args;
    // A part of the message that is looked for in the output. The exit code alone would also
    // accept a run that failed for an unrelated reason.
    QString expected;
  } cases[] = {
      {"report over an AUTOSAR file", QStringLiteral("WspChecker"),
       {"-d", mcf, "-m", "DoorSensor", "-o", "xml", ws.Path(QStringLiteral("DataTypes.arxml"))}, QStringLiteral("would replace")},
      {"report over the workspace file", QStringLiteral("WspChecker"), {"-d", mcf, "-m", "DoorSensor", "-o", "xml", mcf},
       QStringLiteral("would replace")},
      {"report over a link to a read file", QStringLiteral("WspChecker"),
       {"-d", files, "-m", "DoorSensor", "-o", "xml", ws.Path(QStringLiteral("Alias.arxml"))}, QStringLiteral("would replace")},
      {"one file named twice", QStringLiteral("WspChecker"),
       {"-d", files + u',' + ws.Path(QStringLiteral("./DataTypes.arxml")), "-m", "DoorSensor", "-o", "xml",
        ws.Path(QStringLiteral("report.xml"))},
       QStringLiteral("named twice")},
      {"nothing to check", QStringLiteral("WspChecker"), {"-d", mcf, "-m", " ", "-o", "xml", ws.Path(QStringLiteral("report.xml"))},
       QStringLiteral("No model object to check")},
      {"export over an AUTOSAR file", QStringLiteral("MRImEx"), {"-d", mcf, "-ef", ws.Path(QStringLiteral("Components.arxml"))},
       QStringLiteral("is a file of the workspace")},
      {"export over the workspace file", QStringLiteral("MRImEx"), {"-d", mcf, "-ef", mcf},
       QStringLiteral("is a file of the workspace")},
  };
  // Taken after the link is made and before the first run. The rows share one folder, which works
  // because none of them may change it.
  const auto before = ws.Snapshot();
  for (const Case& c : cases) {
    const Outcome r = RunSafetyTool(kBinWorkspaceSafetyPrograms + c.program, c.args);
    EXPECT_FALSE(r.crashed) << c.name;
    EXPECT_NE(r.code, 0) << c.name << ": " << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(c.expected)) << c.name << ": " << r.out.toStdString();
  }
  // One comparison after the loop covers the whole table: a replaced file, a new report.xml or a
  // leftover temporary file from any row makes the maps differ.
  EXPECT_EQ(ws.Snapshot(), before);
}

TEST(WorkspaceSafetyPrograms, RemovalOnAWorkspaceListingAFileTwiceDeletesNothing) {
  Folder ws(kUnused);
  // The second entry names the first file again, through "..".
  QFile f(ws.Path(QStringLiteral("Twice.mcf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The copy holds no folder x, so the file system itself could not follow "x/../Unused.arxml".
  // The path leads to the first file only once its ".." is resolved as text, and the duplicate has
  // to be detected in that form.
  f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n"
          "  <NAME>Twice</NAME>\n  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">Unused.arxml</ARXML></FILEREF>\n"
          "  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">Other.arxml</ARXML></FILEREF>\n"
          "  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">x/../Unused.arxml</ARXML></FILEREF>\n</MCF>\n");
  // Closing writes the buffered text to disk; the checker, a separate process, must find the
  // complete file.
  f.close();
  const auto before = ws.Snapshot();
  const Outcome r = RunSafetyTool(kBinWorkspaceSafetyPrograms + QStringLiteral("MRWspChecker"), {"-d", ws.Path(QStringLiteral("Twice.mcf")), "-ru", "-s"});
  EXPECT_NE(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("listed twice"))) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(QStringLiteral("successfully saved")));
  // Two loaded copies of one file could overwrite each other on saving, so the run must be refused
  // as a whole, with Other.arxml untouched as well.
  EXPECT_EQ(ws.Snapshot(), before);
}

// One uninterrupted run gives the expected new state. Then fresh copies are saved with the process
// killed at the first rename, the second and so on, each is opened again, and the result must
// equal the old or the new state in full. A mixture of old and new files is the failure this looks
// for.
TEST(WorkspaceSafetyPrograms, SaveKilledAtAnyRenameLeavesTheWholeOldOrTheWholeNewWorkspace) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
  const QString checker = kBinWorkspaceSafetyPrograms + QStringLiteral("MRWspChecker");
  // The workspace is named relative to the working folder, so the same arguments serve every copy.
  const QStringList args{"-d", "Unused.mcf", "-ru", "-s"};
  // The new workspace: what an uninterrupted save writes.
  Folder clean(kUnused);
  // Taken before the save, since the run below changes this very folder.
  const auto oldFiles = clean.Snapshot();
  {
    const mr::test::FolderWatch files(clean.dir.path());
    QProcess p;
    p.setWorkingDirectory(clean.dir.path());
    p.start(checker, args);
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(files.NewFindings(), QStringList());
  }
  const auto newFiles = clean.Snapshot();
  int changed = 0;
  // Counts files whose content differs from before. A new file with content counts too, because
  // value() gives an empty array for an unknown key.
  for (auto it = newFiles.begin(); it != newFiles.end(); ++it) changed += oldFiles.value(it.key()) != it.value();
  // With a single changed file no mixture of old and new could arise, and the test would pass
  // without proving anything.
  ASSERT_GE(changed, 2) << "the save must write several files";

  bool sawOld = false, sawNew = false;
  // Goes two steps past the number of changed files, so renames beyond one per file are reached
  // too. With 2 changed files n runs from 1 to 4. Once n exceeds the renames the save makes, no
  // kill happens and the save completes.
  for (int n = 1; n <= changed + 2; ++n) {
    Folder ws(kUnused);
    QProcess p;
    p.setWorkingDirectory(ws.dir.path());
    // strace sends SIGKILL at the rename call whose number is n. All three system calls are named
    // because the C library may use any of them. The trace goes to /dev/null, and -f keeps threads
    // and child processes under watch.
    p.start(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n), checker} +
                        args);
    ASSERT_TRUE(p.waitForFinished(120000));
    // strace ends the way the traced program ended, so 0 means that the save ran through and no
    // kill took place.
    const bool killed = p.exitCode() != 0;
    // The next open puts the workspace right and leaves no temporary file or journal.
    mr::imex::LoadedWorkspace loaded;
    mr::imex::ReadError err;
    ASSERT_TRUE(mr::imex::LoadWorkspace(ws.Path(QStringLiteral("Unused.mcf")), &loaded, &err))
        << "rename " << n << ": " << err.Text().toStdString();
    // Taken after loading, because loading is what completes or undoes the interrupted save. Whole
    // maps are compared, so a leftover journal or temporary file matches neither state.
    const auto now = ws.Snapshot();
    const bool isOld = now == oldFiles, isNew = now == newFiles;
    EXPECT_TRUE(isOld || isNew) << "killed at rename " << n << ": " << QStringList(now.keys()).join(' ').toStdString();
    if (killed) {
      // An interrupted save must be reported to whoever opens the workspace next, whichever of the
      // two states it was brought to.
      EXPECT_FALSE(loaded.recoveryNote.isEmpty()) << "rename " << n;
    }
    // Counts killed runs only. An uninterrupted run ends in the new state anyway and would
    // otherwise satisfy sawNew without any recovery.
    sawOld = sawOld || (killed && isOld);
    sawNew = sawNew || (killed && isNew);
  }
  // Kills fell both before the point of no return (the journal) and after it.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

}  // namespace

namespace {

// A fresh copy of the demo two folders down in a private folder (so that "../../" stays inside).
struct DemoTree {
  QTemporaryDir top;
  QString folder;
  DemoTree() {
    // Relative paths in Hashes therefore start with "a/b/", and a file written one level too high
    // appears as "a/...", still inside the hashed tree.
    folder = top.filePath(QStringLiteral("a/b"));
    EXPECT_TRUE(QDir().mkpath(folder));
    for (const QString& f : QDir(kSamplesDir).entryList(QDir::Files)) EXPECT_TRUE(QFile::copy(kSamplesDir + f, Path(f)));
  }
  QString Path(const QString& name) const { return folder + u'/' + name; }
  // Every entry below the private folder, by relative path, with the hash of its content.
  QMap<QString, QByteArray> Hashes() const {
    // Special and unread entries get the same fixed marker, so their presence is compared but not
    // their content. Some cases create pipes, and reading a pipe without a writer would block.
    return mr::test::FolderHashes(top.path(), {.unread = "(special)", .special = "(special)", .hex = true});
  }
};

// Puts the entry in front of the closing tag. The replacement affects each occurrence, so the tag
// must appear once in the file.
void AddToMcf(const DemoTree& ws, const QByteArray& fileRef) {
  QByteArray mcf = mr::test::FileBytes(ws.Path("Demo.mcf"));
  mcf.replace("</MCF>", fileRef + "</MCF>");
  mr::test::PutFileBytes(ws.Path("Demo.mcf"), mcf);
}

// Opening a pipe that has no partner blocks, so a tool that opens one instead of refusing it runs
// into the time limit of RunSafetyTool. ASSERT_EQ leaves this helper only, not the calling test.
void MakeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }

}  // namespace

TEST(WorkspaceSafetyPrograms, HostileRunsAreRefusedAndLeaveEveryFileAsItWas) {
  using Args = std::function<QStringList(const DemoTree&)>;
  // Preparation and arguments are functions because each case gets its own DemoTree, whose paths
  // are not known when the table is built.
  struct Case {
    const char* name;
    std::function<void(const DemoTree&)> prepare;
    const char* program;
    Args args;
    const char* expected;
  } cases[] = {
      {"a check report over the settings file", [](const DemoTree& ws) { mr::test::PutFileBytes(ws.Path("Demo.settings.ini"), "[General]\nKey=1\n"); },
       "WspChecker",
       [](const DemoTree& ws) {
         return QStringList{"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor", "-o", "xml", ws.Path("Demo.settings.ini")};
       },
       "would replace"},
      {"a check report over another workspace's file",
       [](const DemoTree& ws) {
         mr::test::PutFileBytes(ws.Path("Other.arxml"), "<AUTOSAR/>\n");
         // Demo.mcf does not list Other.arxml, but this second workspace in the same folder does.
         // The refusal must name Other.mcf, so the user learns whose file was meant.
         mr::test::PutFileBytes(ws.Path("Other.mcf"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Other</NAME>"
                                     "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">Other.arxml</ARXML></FILEREF></MCF>\n");
       },
       "WspChecker",
       [](const DemoTree& ws) {
         return QStringList{"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor", "-o", "xml", ws.Path("Other.arxml")};
       },
       "Other.mcf"},
      {"an export over the settings file", [](const DemoTree& ws) { mr::test::PutFileBytes(ws.Path("Demo.settings.ini"), "[General]\nKey=1\n"); },
       "MRImEx", [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-ef", ws.Path("Demo.settings.ini")}; },
       "is a file of the workspace"},
      {"an export into a pipe", [](const DemoTree& ws) { MakeFifo(ws.Path("pipe.arxml")); }, "MRImEx",
       [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-ef", ws.Path("pipe.arxml")}; }, "named pipe"},
      {"an export through a link to a device",
       [](const DemoTree& ws) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), ws.Path("null.arxml"))); }, "MRImEx",
       [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-ef", ws.Path("null.arxml")}; }, "device"},
      {"a pipe as the checker's workspace", [](const DemoTree& ws) { MakeFifo(ws.Path("pipe.mcf")); }, "MRWspChecker",
       [](const DemoTree& ws) { return QStringList{"-d", ws.Path("pipe.mcf"), "-m", "DoorSensor"}; }, "pipe.mcf"},
      {"a pipe as the generator's workspace", [](const DemoTree& ws) { MakeFifo(ws.Path("pipe.mcf")); }, "MRSwcGen",
       [](const DemoTree& ws) {
         return QStringList{"-d", ws.Path("pipe.mcf"), "-m", "DoorSensor", "-g", "c", "-o", ws.Path("out")};
       },
       "pipe.mcf"},
      {"one file listed twice through a hard link",
       [](const DemoTree& ws) {
         // Two hard links have different paths and neither is a link to the other. Cleaning or
         // resolving paths cannot show that they are one file; their common inode can.
         ASSERT_EQ(::link(QFile::encodeName(ws.Path("DataTypes.arxml")).constData(), QFile::encodeName(ws.Path("Hard.arxml")).constData()), 0);
         AddToMcf(ws, "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">Hard.arxml</ARXML>\n  </FILEREF>\n");
       },
       "MRWspChecker", [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-ru", "-s"}; }, "listed twice"},
      {"an empty file entry",
       [](const DemoTree& ws) { AddToMcf(ws, "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\"></ARXML>\n  </FILEREF>\n"); },
       "MRWspChecker", [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-ru", "-ri", "-s"}; },
       "ARXML is empty"},
      {"a template name that leads out of the output folder", [](const DemoTree&) {}, "MRSwcGen",
       [](const DemoTree& ws) {
         // From a/b/out the name "../../escaped.c" leads to a/escaped.c. That is outside the
         // output folder but within the hashed tree, so a file written there would be noticed.
         return QStringList{"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor", "-g", "i", "-f", "../../escaped.c", "-o", ws.Path("out")};
       },
       "is not a file name"},
      {"generated headers over a listed file",
       [](const DemoTree& ws) {
         // The output folder holds a file the workspace lists, under a generated file's name.
         ASSERT_TRUE(QDir().mkpath(ws.Path("out")));
         // Rte_Type.h is a name the generator writes itself. Moving a listed file there and
         // changing its entry in Demo.mcf keeps the workspace complete, so the collision is the
         // only reason left to refuse.
         ASSERT_TRUE(QFile::rename(ws.Path("DataTypes.arxml"), ws.Path("out/Rte_Type.h")));
         QByteArray mcf = mr::test::FileBytes(ws.Path("Demo.mcf"));
         mcf.replace("DataTypes.arxml", "out/Rte_Type.h");
         mr::test::PutFileBytes(ws.Path("Demo.mcf"), mcf);
       },
       "MRSwcGen",
       [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor", "-g", "c", "-o", ws.Path("out")}; },
       "is a file of the workspace"},
  };
  // Another workspace's file where that workspace lies above the file's folder or beside it: no
  // program's output replaces it either.
  auto otherWorkspace = [](const DemoTree& ws, const char* mcf, const char* listed, const char* file,
                           const QByteArray& content) {
    // Both folders are created because the workspace and its file may lie apart. The parameter
    // file is relative to the demo folder, listed is relative to the folder of the other
    // workspace: other/Other.mcf with "../shared/S.arxml" means shared/S.arxml.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ws.Path(QLatin1String(file))).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ws.Path(QLatin1String(mcf))).absolutePath()));
    mr::test::PutFileBytes(ws.Path(QLatin1String(file)), content);
    mr::test::PutFileBytes(ws.Path(QLatin1String(mcf)), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Other</NAME>"
                                       "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + QByteArray(listed) + "</ARXML></FILEREF></MCF>\n");
  };
  // The rows vary where the owning workspace lies: one folder above the output file, in a sibling
  // folder, and two folders above. A search of the output's own folder would find none of them.
  const Case around[] = {
      {"an export over a file a workspace one folder up lists",
       [&](const DemoTree& ws) { otherWorkspace(ws, "team/Other.mcf", "arxml/T.arxml", "team/arxml/T.arxml", "<AUTOSAR/>\n"); },
       "MRImEx", [](const DemoTree& ws) { return QStringList{"-d", ws.Path("Demo.mcf"), "-ef", ws.Path("team/arxml/T.arxml")}; },
       "Other.mcf"},
      {"a check report over the shared file of a workspace beside it",
       [&](const DemoTree& ws) { otherWorkspace(ws, "other/Other.mcf", "../shared/S.arxml", "shared/S.arxml", "<AUTOSAR/>\n"); },
       "WspChecker",
       [](const DemoTree& ws) {
         return QStringList{"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor", "-o", "xml", ws.Path("shared/S.arxml")};
       },
       "Other.mcf"},
      {"generated headers over a file a workspace two folders up lists",
       [&](const DemoTree& ws) { otherWorkspace(ws, "gen/Gen.mcf", "out/inc/Rte_Type.h", "gen/out/inc/Rte_Type.h", "/* theirs */\n"); },
       "MRSwcGen",
       [](const DemoTree& ws) {
         return QStringList{"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor", "-g", "c", "-o", ws.Path("gen/out/inc")};
       },
       "Gen.mcf"},
  };
  // Pointers join the two tables without copying; both arrays outlive the loop.
  std::vector<const Case*> all;
  for (const Case& c : cases) all.push_back(&c);
  for (const Case& c : around) all.push_back(&c);
  for (const Case* one : all) {
    const Case& c = *one;
    DemoTree ws;
    c.prepare(ws);
    // Taken after prepare, so the files a case adds count as existing and must survive too.
    const auto before = ws.Hashes();
    const Outcome r = RunSafetyTool(kBinWorkspaceSafetyPrograms + QLatin1String(c.program), c.args(ws));
    EXPECT_FALSE(r.crashed) << c.name;
    EXPECT_NE(r.code, 0) << c.name << ": " << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String(c.expected))) << c.name << ": " << r.out.toStdString();
    // The loop below drops only entries that were not there before. In the case of the listed
    // a/b/out/Rte_Type.h the file is already in before, so a change to it is still found although
    // it lies in the output folder.
    auto after = ws.Hashes();
    // What a refused generator run may leave: its output folder's own new files, none else.
    for (auto it = after.begin(); it != after.end();)
      it = !before.contains(it.key()) && (it.key().startsWith(QLatin1String("a/b/out/")) || it.key().startsWith(QLatin1String("a/b/gen/out/")))
               ? after.erase(it)
               : std::next(it);
    // The names are compared first, so a failure shows which file appeared or vanished before the
    // hashes are compared.
    EXPECT_EQ(after.keys(), before.keys()) << c.name;
    EXPECT_EQ(after, before) << c.name;
  }
}

TEST(WorkspaceSafetyPrograms, AUserFileNamedLikeATemporarySurvivesACheck) {
  DemoTree ws;
  // The names start like a workspace file and continue with ".mrtmp-", so a clean-up that goes by
  // this pattern alone would delete the user's own files on opening.
  mr::test::PutFileBytes(ws.Path("DataTypes.arxml.mrtmp-backup"), "mine\n");
  mr::test::PutFileBytes(ws.Path("Components.arxml.mrtmp-Extra1"), "mine too\n");
  const auto before = ws.Hashes();
  const Outcome r = RunSafetyTool(kBinWorkspaceSafetyPrograms + QStringLiteral("MRWspChecker"), {"-d", ws.Path("Demo.mcf"), "-m", "DoorSensor"});
  EXPECT_FALSE(r.crashed);
  // The exit code is left unchecked, because the result of the model check does not matter here;
  // what counts is that no file was changed, added or removed.
  EXPECT_EQ(ws.Hashes(), before) << r.out.toStdString();
}
