// The console programs on careless input: outputs over the workspace's own files, a file listed
// twice, nothing to check, and a save killed at each of its renames.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/imex/workspace_io.h"

namespace {

const QString kBinWorkspaceSafetyPrograms = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");
const QString kUnused = QStringLiteral(MR_TEST_DATA "/console/unused/");

struct Outcome {
  int code = -1;
  bool crashed = false;
  QString out;
};

Outcome RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, QString::fromUtf8(p.readAll())};
}

// A copy of a fixture folder.
struct Folder {
  QTemporaryDir dir;
  explicit Folder(const QString& from) {
    for (const QString& f : QDir(from).entryList(QDir::Files)) EXPECT_TRUE(QFile::copy(from + f, dir.filePath(f)));
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Every entry with its content, hidden ones too: a stray temporary file or journal shows.
  QMap<QString, QByteArray> Snapshot() const {
    QMap<QString, QByteArray> s;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      QFile f(fi.filePath());
      s[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return s;
  }
};

TEST(WorkspaceSafetyPrograms, OutputsOverTheWorkspacesOwnFilesAreRefused) {
  Folder ws(kSamples);
  ASSERT_TRUE(QFile::link(ws.Path(QStringLiteral("DataTypes.arxml")), ws.Path(QStringLiteral("Alias.arxml"))));
  const QString mcf = ws.Path(QStringLiteral("Demo.mcf"));
  const QString files = ws.Path(QStringLiteral("DataTypes.arxml")) + u',' + ws.Path(QStringLiteral("Components.arxml"));
  struct Case {
    const char* name;
    QString program;
    QStringList args;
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
  const auto before = ws.Snapshot();
  for (const Case& c : cases) {
    const Outcome r = RunTool(kBinWorkspaceSafetyPrograms + c.program, c.args);
    EXPECT_FALSE(r.crashed) << c.name;
    EXPECT_NE(r.code, 0) << c.name << ": " << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(c.expected)) << c.name << ": " << r.out.toStdString();
  }
  EXPECT_EQ(ws.Snapshot(), before);
}

TEST(WorkspaceSafetyPrograms, RemovalOnAWorkspaceListingAFileTwiceDeletesNothing) {
  Folder ws(kUnused);
  // The second entry names the first file again, through "..".
  QFile f(ws.Path(QStringLiteral("Twice.mcf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n"
          "  <NAME>Twice</NAME>\n  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">Unused.arxml</ARXML></FILEREF>\n"
          "  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">Other.arxml</ARXML></FILEREF>\n"
          "  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">x/../Unused.arxml</ARXML></FILEREF>\n</MCF>\n");
  f.close();
  const auto before = ws.Snapshot();
  const Outcome r = RunTool(kBinWorkspaceSafetyPrograms + QStringLiteral("MRWspChecker"), {"-d", ws.Path(QStringLiteral("Twice.mcf")), "-ru", "-s"});
  EXPECT_NE(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("listed twice"))) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(QStringLiteral("successfully saved")));
  EXPECT_EQ(ws.Snapshot(), before);
}

TEST(WorkspaceSafetyPrograms, SaveKilledAtAnyRenameLeavesTheWholeOldOrTheWholeNewWorkspace) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
  const QString checker = kBinWorkspaceSafetyPrograms + QStringLiteral("MRWspChecker");
  const QStringList args{"-d", "Unused.mcf", "-ru", "-s"};
  // The new workspace: what an uninterrupted save writes.
  Folder clean(kUnused);
  const auto oldFiles = clean.Snapshot();
  {
    QProcess p;
    p.setWorkingDirectory(clean.dir.path());
    p.start(checker, args);
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  }
  const auto newFiles = clean.Snapshot();
  int changed = 0;
  for (auto it = newFiles.begin(); it != newFiles.end(); ++it) changed += oldFiles.value(it.key()) != it.value();
  ASSERT_GE(changed, 2) << "the save must write several files";

  bool sawOld = false, sawNew = false;
  for (int n = 1; n <= changed + 2; ++n) {
    Folder ws(kUnused);
    QProcess p;
    p.setWorkingDirectory(ws.dir.path());
    p.start(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n), checker} +
                        args);
    ASSERT_TRUE(p.waitForFinished(120000));
    const bool killed = p.exitCode() != 0;
    // The next open puts the workspace right and leaves no temporary file or journal.
    mr::imex::LoadedWorkspace loaded;
    mr::imex::ReadError err;
    ASSERT_TRUE(mr::imex::LoadWorkspace(ws.Path(QStringLiteral("Unused.mcf")), &loaded, &err))
        << "rename " << n << ": " << err.Text().toStdString();
    const auto now = ws.Snapshot();
    const bool isOld = now == oldFiles, isNew = now == newFiles;
    EXPECT_TRUE(isOld || isNew) << "killed at rename " << n << ": " << QStringList(now.keys()).join(' ').toStdString();
    if (killed) {
      EXPECT_FALSE(loaded.recoveryNote.isEmpty()) << "rename " << n;
    }
    sawOld = sawOld || (killed && isOld);
    sawNew = sawNew || (killed && isNew);
  }
  // Kills fell both before the point of no return (the journal) and after it.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

}  // namespace
