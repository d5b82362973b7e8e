// The project merge job (-m with -f) as a batch starts it: a process of its own, without display,
// on the demo workspace in a folder "ws" and the other project in a folder "other" beside it.
// The merge is whole or nothing: it imports every ECU extract of the other project and saves, or
// it fails with a non-zero exit, says why in its log, and leaves every file as it was. Only a
// project that names no workspace (or no ".mcf" one) ends quietly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "tests/file_hashes.h"
#include "app/run_result.h"
#include "platform/com/hresult.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/workspace_io.h"
#include "program_run.h"
#include "tests/schema_check.h"

namespace {

std::string Listing(const QMap<QString, QString>& files) {
  std::string out;
  for (auto it = files.begin(); it != files.end(); ++it) out += it.key().toStdString() + ' ' + it.value().toStdString() + '\n';
  return out;
}

const QString kMergeProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");
const QString kMergeSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

// A supplier's second delivery as another tool writes it: compact, CRLF, a comment, a UUID, tabs,
// no schemaLocation.
const QByteArray kCompactExtract =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- delivered by the supplier -->\r\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES><AR-PACKAGE "
    "UUID=\"6f1c2a3e-0d4b-4e5f-8a9b-1c2d3e4f5a6b\"><SHORT-NAME>Supplier</SHORT-NAME><ELEMENTS>\r\n"
    "\t<SW-BASE-TYPE><SHORT-NAME>sint16</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY>"
    "<BASE-TYPE-SIZE>16</BASE-TYPE-SIZE><BASE-TYPE-ENCODING>2C</BASE-TYPE-ENCODING>"
    "<NATIVE-DECLARATION>sint16</NATIVE-DECLARATION></SW-BASE-TYPE>\r\n"
    "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\r\n";

QByteArray OtherProject(const QByteArray& workspace, const QByteArray& extracts) {
  QByteArray text = "<?xml version=\"1.0\"?>\r\n<ProjectAssistant>\r\n\t<General><Name>Other</Name></General>\r\n";
  if (!workspace.isEmpty()) text += "\t<References><MRWorkspace>" + workspace + "</MRWorkspace></References>\r\n";
  return text + "\t<Input>" + extracts + "</Input>\r\n</ProjectAssistant>\r\n";
}

class MergeJob : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("ws")));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("other")));
    for (const QString& f : QDir(kMergeSamples).entryList(QDir::Files)) {
      ASSERT_TRUE(QFile::copy(kMergeSamples + f, Path(u"ws/"_qs + f)));
      QFile::setPermissions(Path(u"ws/"_qs + f), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ASSERT_TRUE(QFile::copy(kMergeSamples + u"project/EcuExtract.arxml"_qs, Path(u"other/EcuExtract.arxml"_qs)));
    Write(u"other/Supplier.arxml"_qs, kCompactExtract);
    Write(u"other/Other.mpa"_qs,
          OtherProject("Other.mcf", "<ECUEX>EcuExtract.arxml</ECUEX><ECUEX>Supplier.arxml</ECUEX>"));
  }
  // The folder as SetUp made it.
  void TearDownFolder() {
    ASSERT_TRUE(QDir(dir_.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    SetUp();
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Every file below the folder (not the log) by relative path, with the hash of its content.
  QMap<QString, QString> Hashes(const QString& log) const {
    const QMap<QString, QByteArray> hashes = mr::test::FolderHashes(
        dir_.path(), {.unread = "node", .special = "node", .hex = true, .skip = [&](const QString& name) { return name == log; }});
    QMap<QString, QString> out;
    for (auto it = hashes.begin(); it != hashes.end(); ++it) out[it.key()] = QString::fromLatin1(it.value().left(16));
    return out;
  }
  ProgramRun Run(const QStringList& command) {
    return RunProgramOffscreen(command.front(), command.mid(1), {home_.path(), dir_.path(), true});
  }
  // The job as a batch starts it, optionally through a wrapper (a read-only mount, a failing rename).
  QStringList MergeCommand(const QString& self, const QString& other, const QString& log) const {
    return {kMergeProgram, u"-m"_qs, self, other, u"-f"_qs, u"All"_qs, u"-l"_qs, log};
  }
  // How a run of the job leaves the files.
  enum Outcome { kMerged, kUnchanged, kMergedWithoutLog };
  void ExpectTheFilesAfter(Outcome outcome, const QString& self, const QString& log, const QMap<QString, QString>& before);
  QTemporaryDir dir_, home_;
  QMap<QString, QString> merged_;  // the files as a merge that was not stopped leaves them
};

// What a run of the job left: its own workspace and the other project's files as its outcome leaves
// them, against the files before it.
void MergeJob::ExpectTheFilesAfter(Outcome outcome, const QString& self, const QString& log,
                                   const QMap<QString, QString>& before) {
  QMap<QString, QString> after = Hashes(log);
  const mr::imex::McfFile mcf = [&] {
    mr::imex::McfFile m;
    mr::imex::ReadError error;
    EXPECT_TRUE(mr::imex::ReadMcfFile(Path(self), &m, &error)) << error.Text().toStdString();
    return m;
  }();
  int listed = 0;
  for (const auto& ref : mcf.fileRefs)
    listed += ref.arxml == u"../other/EcuExtract.arxml"_qs || ref.arxml == u"../other/Supplier.arxml"_qs;
  switch (outcome) {
    case kUnchanged:
      EXPECT_EQ(Listing(after), Listing(before));
      break;
    case kMerged: {
      EXPECT_EQ(listed, 2);
      // The other project's files stay as delivered; what was written is valid.
      for (auto it = before.begin(); it != before.end(); ++it)
        if (!it.key().startsWith(u"ws/Demo."_qs)) {
          EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
      for (auto it = after.begin(); it != after.end(); ++it)
        if (it.key().endsWith(u".arxml"_qs) && it.value() != before.value(it.key())) {
          EXPECT_EQ(mr::test::SchemaFindings(Path(it.key())), QStringList()) << it.key().toStdString();
        }
      break;
    }
    case kMergedWithoutLog: {
      // The log is written after the save, on its own: the workspace holds the whole merge,
      // as a run that was not stopped leaves it, and the log that could not be put in place
      // leaves nothing behind.
      EXPECT_EQ(listed, 2);
      QMap<QString, QString> expected = merged_;
      expected.remove(log);
      EXPECT_EQ(Listing(after), Listing(expected));
      break;
    }
  }
}

// The number of the rename whose target ends with `name` in a run of the command, counted as
// strace counts them; 0 when there is none.
int RenameNumberOf(const QString& strace, const QStringList& command, const QString& name, const ProgramRunPlace& place) {
  QTemporaryDir traceDir;
  const QString trace = traceDir.filePath(u"renames"_qs);
  RunProgramOffscreen(strace, QStringList{"-f", "-qq", "-o", trace, "-e", "trace=rename,renameat,renameat2"} + command, place);
  QFile f(trace);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  int n = 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.contains("rename")) continue;
    ++n;
    if (line.contains("\"" + name.toUtf8() + "\")") || line.contains("/" + name.toUtf8() + "\")")) return n;
  }
  return 0;
}

TEST_F(MergeJob, EndsWholeOrNothingAndSaysWhich) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  const bool namespaces =
      !unshare.isEmpty() && RunProgramOffscreen(unshare, {"-rm", "true"}, {home_.path(), dir_.path(), true}).code == 0;
  const QString self = u"ws/Demo.mcf"_qs, other = u"other/Other.mpa"_qs, log = u"merge.log"_qs;
  const QByteArray start = "\xEF\xBB\xBFStart project merge function\r\r\nSelf: " + Path(self).toUtf8() +
                           "\r\r\nOther: " + Path(other).toUtf8() + "\r\r\nFunctions: AllLoading self workspace";
  const QByteArray parsed = start + "Parsing other Project";
  const QByteArray failed = "\r\nThe merge failed, nothing was saved: ";
  const QByteArray finished = "Finished project merge function";
  struct Case {
    const char* what;
    std::function<void(MergeJob&)> prepare;
    std::function<QStringList(MergeJob&)> command;  // null: the plain job
    HRESULT code;
    QByteArray logHead;  // empty: no log is written
    QByteArray logTail;
    const char* said;    // in the job's output
    Outcome outcome;
    bool needsStrace = false, needsNamespaces = false;
  };
  auto plain = [&](MergeJob& t) { return t.MergeCommand(self, other, log); };
  auto otherProject = [](const QByteArray& bytes) {
    return [bytes](MergeJob& t) { t.Write(u"other/Other.mpa"_qs, bytes); };
  };
  const Case cases[] = {
      {"both extracts read", nullptr, nullptr, S_OK, parsed + "Merging filesSaved workspaceClose workspace" + finished, {},
       "", kMerged},
      {"its own workspace does not open", nullptr,
       [&](MergeJob& t) { return t.MergeCommand(u"ws/Nope.mcf"_qs, other, log); }, kRunFailedStart,
       "\xEF\xBB\xBFStart project merge function\r\r\nSelf: " + Path(u"ws/Nope.mcf"_qs).toUtf8() + "\r\r\nOther: " +
           Path(other).toUtf8() + "\r\r\nFunctions: AllLoading self workspace" + failed + "Unable to update ECU-Project <",
       "(code 0xC0500001)\r\n" + finished, "Workspace is not open.", kUnchanged},
      {"one of its two extracts does not read", [](MergeJob& t) { t.Write(u"other/Supplier.arxml"_qs, "<AUTOSAR"); },
       nullptr, HRESULT(0x8003000D), parsed + "Merging files" + failed + "Could not add file to import.",
       "(code 0x8003000D)\r\n" + finished, "Supplier.arxml", kUnchanged},
      {"the other project is truncated", otherProject(OtherProject("Other.mcf", "<ECUEX>EcuExtract.arxml</ECUEX>").left(90)),
       nullptr, HRESULT(0xC00CE000), parsed + failed + "XML-Parser Error", "(code 0xC00CE000)\r\n" + finished,
       "Other.mpa", kUnchanged},
      {"the other project is binary", otherProject(QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE", 12)), nullptr,
       HRESULT(0xC00CE000), parsed + failed + "XML-Parser Error", "(code 0xC00CE000)\r\n" + finished, "Other.mpa",
       kUnchanged},
      {"the other project is a named pipe",
       [](MergeJob& t) {
         QFile::remove(t.Path(u"other/Other.mpa"_qs));
         ASSERT_EQ(mkfifo(QFile::encodeName(t.Path(u"other/Other.mpa"_qs)).constData(), 0600), 0);
       },
       nullptr, HRESULT(0x80030002), parsed + failed + "Unable to load project file <", "(code 0x80030002)\r\n" + finished,
       "named pipe", kUnchanged},
      {"the other project is an entity bomb",
       otherProject("<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
                    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;\">]>\n"
                    "<ProjectAssistant><General><Name>&f;</Name></General><References><MRWorkspace>Other.mcf"
                    "</MRWorkspace></References></ProjectAssistant>\n"),
       nullptr, HRESULT(0xC00CE000), parsed + failed + "XML-Parser Error", "(code 0xC00CE000)\r\n" + finished,
       "Other.mpa", kUnchanged},
      {"the other project names no workspace", otherProject(OtherProject({}, "<ECUEX>EcuExtract.arxml</ECUEX>")), nullptr,
       S_OK, parsed, {}, "does not contain a Merovan workspace.", kUnchanged},
      {"the other project names a .pnt workspace", otherProject(OtherProject("Other.pnt", "<ECUEX>EcuExtract.arxml</ECUEX>")),
       nullptr, S_OK, parsed + "Abort loading other. MPA must reference a mcf workspace.", {}, "", kUnchanged},
      {"its log is a device", nullptr, [&](MergeJob& t) { return t.MergeCommand(self, other, u"/dev/full"_qs); },
       MR_E_FILE_WRITE, {}, {}, "Cannot open log-file: /dev/full", kUnchanged},
      {"its log links onto a file the workspace lists",
       [](MergeJob& t) { ASSERT_TRUE(QFile::link(u"ws/Components.arxml"_qs, t.Path(u"merge.log"_qs))); }, nullptr,
       MR_E_FILE_WRITE, {}, {}, "it is a file of the workspace", kUnchanged},
      {"its log is the other project's extract", nullptr,
       [&](MergeJob& t) { return t.MergeCommand(self, other, u"other/Supplier.arxml"_qs); }, MR_E_FILE_WRITE, {}, {},
       "Cannot open log-file", kUnchanged},
      {"its log's folder is not there", nullptr,
       [&](MergeJob& t) { return t.MergeCommand(self, other, u"logs/merge.log"_qs); }, MR_E_FILE_WRITE, {}, {},
       "Cannot open log-file: logs/merge.log", kUnchanged},
      {"its save fails (the workspace on read-only media)", nullptr,
       [&](MergeJob& t) {
         return QStringList{unshare, "-rm", "sh", "-c",
                            "mount --bind ws ws && mount -o remount,ro,bind ws || exit 97\nexec \"$@\"", "sh"} +
                t.MergeCommand(self, other, log);
       },
       kRunUpdateNotSaved, parsed + "Merging files\r\nThe workspace could not be saved: ",
       "Read-only file system (code 0xC0D00005)\r\n" + finished, "The workspace could not be saved: ", kUnchanged, false,
       true},
      {"the rename of its log fails", nullptr,
       [&](MergeJob& t) {
         const QStringList job = t.MergeCommand(self, other, log);
         const int n = RenameNumberOf(strace, job, log, {t.home_.path(), t.dir_.path(), true});
         EXPECT_GT(n, 0);
         // The run that counted merged: what it left is the whole new, and the folder is put back.
         t.merged_ = t.Hashes(log);
         t.TearDownFolder();
         return QStringList{strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                            QStringLiteral("inject=rename,renameat,renameat2:error=EIO:when=%1").arg(n)} +
                job;
       },
       MR_E_FILE_WRITE, {}, {}, "The workspace was saved with the merge. The merge log", kMergedWithoutLog, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.needsStrace && strace.isEmpty()) || (c.needsNamespaces && !namespaces)) {
      std::printf("[  SKIPPED ] %s: no %s here\n", c.what, c.needsStrace ? "strace" : "user and mount namespace");
      continue;
    }
    TearDownFolder();
    if (c.prepare) c.prepare(*this);
    const QStringList command = c.command ? c.command(*this) : plain(*this);
    const QMap<QString, QString> before = Hashes(log);
    const ProgramRun r = Run(command);
    EXPECT_EQ(r.code, ExitCodeOf(c.code)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.said))) << r.out.toStdString();
    const bool logged = QFileInfo(Path(log)).isFile() && !QFileInfo(Path(log)).isSymLink();
    EXPECT_EQ(logged, !c.logHead.isEmpty()) << r.out.toStdString();
    if (!c.logHead.isEmpty()) {
      const QByteArray text = Read(log);
      EXPECT_TRUE(text.startsWith(c.logHead)) << text.toStdString();
      if (!c.logTail.isEmpty()) {
        EXPECT_TRUE(text.endsWith(c.logTail)) << text.toStdString();
      } else {
        EXPECT_EQ(text, c.logHead);
      }
    }
    ExpectTheFilesAfter(c.outcome, self, log, before);
  }
}

}  // namespace
