// Two programs at once in one folder, made deterministic: a writer is stopped (SIGSTOP, by a
// preloaded shim) just before it renames its staged output into place, another program opens the
// workspace of that folder meanwhile, and then the writer goes on. Its output is whole, or the
// writer fails; the workspace's files stay as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/file_hashes.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

extern char** environ;

namespace {

const QString kTwoProgramsBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kTwoProgramsSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

// Every file of the folder with the hash of its content.
QMap<QString, QByteArray> FolderHashes(const QString& folder) {
  return mr::test::FolderHashes(folder, {.subfolders = false, .unread = mr::test::BytesHash({}).toHex(), .hex = true});
}

QStringList StagedIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.mrtmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A program started with the shim, which stops it at its first rename onto a path containing
// `match`; Stopped() is true once it stands there.
class StoppedWriter {
 public:
  StoppedWriter(const QString& program, const QStringList& args, const QString& match, const QString& home,
                const QString& outputFile)
      : output_(outputFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v(*e);
      if (v.rfind("LD_PRELOAD=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
          v.rfind("ASAN_OPTIONS=", 0) != 0)
        env.push_back(v);
    }
    env.push_back(std::string("LD_PRELOAD=") + MR_STOP_AT_RENAME);
    // A program built with the address sanitizer refuses to start with another library preloaded
    // ahead of its runtime; the shim only wraps rename, so the order does not matter to it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : std::string()) +
                  "verify_asan_link_order=0");
    env.push_back("SHIM_MATCH=" + match.toStdString());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_CONFIG_HOME=" + home.toStdString());
    std::vector<std::string> argv{program.toStdString()};
    for (const QString& a : args) argv.push_back(a.toStdString());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = outputFile.toStdString();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    EXPECT_EQ(posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waits until the program stands at the rename, or has ended without reaching it.
    EXPECT_EQ(::waitpid(pid_, &status, WUNTRACED), pid_);
    stopped_ = WIFSTOPPED(status);
    if (!stopped_) ended_ = status;
  }
  ~StoppedWriter() {
    if (stopped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Stopped() const { return stopped_; }
  // Lets it go on; its exit code (-1: it did not end normally).
  int Finish() {
    int status = ended_;
    if (stopped_) {
      ::kill(pid_, SIGCONT);
      ::waitpid(pid_, &status, 0);
      stopped_ = false;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  QString Output() const { return QString::fromUtf8(mr::test::FileBytes(output_)); }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
  int ended_ = 0;
  QString output_;
};

// An output as two runs of it compare: its folder's path and the time a report names taken out.
QByteArray Comparable(QByteArray output, const QString& folder) {
  output.replace(QFile::encodeName(folder), "<ws>");
  static const QRegularExpression stamp(QStringLiteral("<Timestamp>[^<]*</Timestamp>"));
  return QString::fromUtf8(output).replace(stamp, QStringLiteral("<Timestamp/>")).toUtf8();
}

struct TwoProgramsCase {
  const char* name;
  const char* program;
  QStringList (*args)(const QString& ws);
  const char* output;  // the file it writes, in the workspace's folder
  bool arxml;          // an AUTOSAR XML file: checked with the schema
};

const TwoProgramsCase kWriters[] = {
    {"an export beside the workspace", "MRImEx",
     [](const QString& ws) { return QStringList{"-d", ws + "/Demo.mcf", "-ef", ws + "/Export.arxml"}; }, "Export.arxml",
     true},
    {"a check report beside the workspace", "WspChecker",
     [](const QString& ws) {
       return QStringList{"-d", ws + "/Demo.mcf", "-m", "DoorSensor", "-o", "xml", ws + "/report.xml"};
     },
     "report.xml", false},
};

TEST(TwoPrograms, AnOpenBesideAWriterLeavesItsStagedOutputAndTheOutputIsWhole) {
  QTemporaryDir home;
  for (const TwoProgramsCase& c : kWriters) {
    SCOPED_TRACE(c.name);
    // What the writer writes when it runs alone.
    QByteArray alone;
    {
      QTemporaryDir ws;
      for (const QString& f : QDir(kTwoProgramsSamples).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(kTwoProgramsSamples + f, ws.filePath(f)));
      QProcess p;
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start(kTwoProgramsBin + QLatin1String(c.program), c.args(ws.path()));
      ASSERT_TRUE(p.waitForFinished(60000));
      ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
      alone = Comparable(mr::test::FileBytes(ws.filePath(QLatin1String(c.output))), ws.path());
      ASSERT_FALSE(alone.isEmpty());
    }
    QTemporaryDir ws, logs;
    for (const QString& f : QDir(kTwoProgramsSamples).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(kTwoProgramsSamples + f, ws.filePath(f)));
    const auto before = FolderHashes(ws.path());
    StoppedWriter writer(kTwoProgramsBin + QLatin1String(c.program), c.args(ws.path()), QLatin1String(c.output),
                         home.path(), logs.filePath(QStringLiteral("writer.txt")));
    ASSERT_TRUE(writer.Stopped()) << writer.Output().toStdString();
    ASSERT_EQ(StagedIn(ws.path()).size(), 1) << "the writer stands before its rename, its output staged";
    // Another program opens the workspace of that folder meanwhile.
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(kTwoProgramsBin + QStringLiteral("MRWspChecker"), {"-d", ws.filePath("Demo.mcf"), "-m", "DoorSensor"});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(StagedIn(ws.path()).size(), 1) << "the open removed the staged output of a program still writing: "
                                             << check.readAll().toStdString();
    EXPECT_EQ(writer.Finish(), 0) << writer.Output().toStdString();
    const QString output = ws.filePath(QLatin1String(c.output));
    EXPECT_EQ(Comparable(mr::test::FileBytes(output), ws.path()), alone) << "the output is whole";
    if (c.arxml) {
      EXPECT_EQ(mr::test::SchemaFindings(output), QStringList());
    }
    auto after = FolderHashes(ws.path());
    after.remove(QLatin1String(c.output));
    EXPECT_EQ(after, before) << "the workspace's files stay, and nothing is left over";
  }
}

}  // namespace
