// The design program's jobs and the report runner as users start them (a process of their own, no
// display) on inputs that are no small regular file: a pipe with no writer, an endless device, a
// folder. Each is refused at once with a reason that names it, and no file changes. And a job whose
// output cannot be written fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "app_fixture.h"
#include "tests/schema_check.h"

namespace {

const QString kDesignProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");
const QString kReportRunner = QStringLiteral(MR_BINARY_DIR "/Reporting/rg");

struct ProcessRun {
  int code = -1;
  bool finished = false;
  QString out;
  QString err;
};

// A hang shows as a run that did not end in time (it is then killed).
ProcessRun RunProgram(const QString& program, const QStringList& args, const QString& home, const QString& stdoutFile = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  p.setProcessEnvironment(env);
  if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
  p.start(program, args);
  ProcessRun r;
  r.finished = p.waitForFinished(30000);
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QMap<QString, QByteArray> HashRegularFiles(const QString& root) {
  return mr::test::FolderHashes(root, {.systemFiles = false, .regularOnly = true, .hex = true});
}

class JobInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    fifo_ = dir_.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo_).constData(), 0600), 0);
    folder_ = dir_.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder_));
  }
  // Names of inputs that are no small regular file.
  struct Unreadable {
    const char* what;
    QString path;
  };
  std::vector<Unreadable> Unreadables() const {
    return {{"a pipe with no writer", fifo_}, {"an endless device", QStringLiteral("/dev/zero")}, {"a folder", folder_}};
  }
  QTemporaryDir dir_, home_;
  QString fifo_, folder_;
};

// The pass-through job's settings (its third value) and the report it replaces (its sixth).
TEST_F(JobInputs, ThePassThroughJobRefusesSettingsAndReportsThatAreNoRegularFile) {
  QTemporaryDir project;
  const QString mpa = DataTypeMappingProject(project);
  const QString settings = project.filePath(QStringLiteral("settings.txt"));
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TypeChoice=PlatformTypes\n");
  }
  for (int value : {3, 6}) {
    for (const Unreadable& u : Unreadables()) {
      SCOPED_TRACE(std::string(u.what) + " as value " + std::to_string(value));
      const QString result = dir_.filePath(QStringLiteral("result.xml"));
      QFile::remove(result);
      const QMap<QString, QByteArray> before = HashRegularFiles(project.path());
      QStringList values{mpa, QStringLiteral("DemoEcu"), settings, QStringLiteral("1"), QStringLiteral("/Mappings/EcuMaps"),
                         project.filePath(QStringLiteral("mapping.txt"))};
      values[value - 1] = u.path;
      const ProcessRun r = RunProgram(kDesignProgram, QStringList{"-l", result, "-cpp"} + values, home_.path());
      ASSERT_TRUE(r.finished) << "the job did not end";
      EXPECT_NE(r.code, 0) << r.out.toStdString();
      // The result file says why, naming the input.
      QFile f(result);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QByteArray raw = f.readAll().mid(2);
      const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
      EXPECT_TRUE(text.contains(u.path)) << text.toStdString();
      EXPECT_EQ(HashRegularFiles(project.path()), before);
    }
  }
}

// The ECU extract a project names, for the jobs that import it (-n and the merge): a pipe, a
// device or a folder is said as what it is, and the job changes nothing.
TEST_F(JobInputs, TheProjectJobsSayWhatAnExtractIsThatIsNoRegularFile) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  const QString why[] = {QStringLiteral("it is a named pipe, not a file"), QStringLiteral("it is a device, not a file"),
                         QStringLiteral("it is a folder")};
  int i = 0;
  for (const Unreadable& u : Unreadables()) {
    const QString said = why[i++];
    QTemporaryDir project;
    for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, project.filePath(f)));
    QFile mpa(samples + QStringLiteral("project/DemoEcu.mpa"));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    QByteArray text = mpa.readAll();
    text.replace("<ECUEX>EcuExtract.arxml</ECUEX>", "<ECUEX>" + QFile::encodeName(u.path) + "</ECUEX>");
    {
      QFile out(project.filePath(QStringLiteral("DemoEcu.mpa")));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(text);
    }
    const QString mcf = project.filePath(QStringLiteral("Demo.mcf")), log = project.filePath(QStringLiteral("m.log"));
    const QStringList jobs[] = {{"-n", project.filePath(QStringLiteral("DemoEcu.mpa"))},
                                {"-m", mcf, project.filePath(QStringLiteral("DemoEcu.mpa")), "-f", "All", "-l", log}};
    for (const QStringList& job : jobs) {
      SCOPED_TRACE(std::string(u.what) + " for " + job.front().toStdString());
      const QMap<QString, QByteArray> before = HashRegularFiles(project.path());
      const ProcessRun r = RunProgram(kDesignProgram, job, home_.path());
      ASSERT_TRUE(r.finished) << "the job did not end";
      EXPECT_NE(r.code, 0) << r.out.toStdString();
      EXPECT_TRUE((r.out + r.err).contains(u.path + QStringLiteral(" of the project DemoEcu cannot be imported: ") + said))
          << r.out.toStdString() << r.err.toStdString();
      // The jobs' logs say what happened; nothing else is written.
      auto withoutLogs = [](QMap<QString, QByteArray> files) {
        for (auto it = files.begin(); it != files.end();) it = it.key().endsWith(u".log"_qs) ? files.erase(it) : std::next(it);
        return files;
      };
      EXPECT_EQ(withoutLogs(HashRegularFiles(project.path())), withoutLogs(before));
    }
  }
}

// The report runner's data file.
TEST_F(JobInputs, TheReportRunnerRefusesDataThatIsNoRegularFile) {
  const QString design = dir_.filePath(QStringLiteral("design.xsl"));
  {
    QFile f(design);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><html/></xsl:template></xsl:stylesheet>");
  }
  const QString output = dir_.filePath(QStringLiteral("report.html"));
  for (const Unreadable& u : Unreadables()) {
    SCOPED_TRACE(u.what);
    const ProcessRun r = RunProgram(kReportRunner, {design, output, u.path}, home_.path());
    ASSERT_TRUE(r.finished) << "the run did not end";
    EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE((r.out + r.err).contains(u.path)) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
  }
}

// Standard output on a full disk: the job did its work, but what it printed is lost, which is a
// failure the run says on its error output.
TEST_F(JobInputs, AJobWhoseOutputCannotBeWrittenFails) {
  if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full here";
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  for (const char* to : {"/dev/full", ""}) {
    SCOPED_TRACE(*to ? to : "a regular file");
    QTemporaryDir project;
    for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, project.filePath(f)));
    ASSERT_TRUE(QFile::copy(samples + QStringLiteral("project/EcuExtract.arxml"), project.filePath(QStringLiteral("EcuExtract.arxml"))));
    QFile mpa(project.filePath(QStringLiteral("P.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly));
    mpa.write("<?xml version=\"1.0\"?>\n<ProjectAssistant><General><Name>Demo</Name></General>"
              "<References><MRWorkspace>Demo.mcf</MRWorkspace></References><Input><ECUEX>EcuExtract.arxml</ECUEX></Input>"
              "<Folders><Logs>Logs</Logs></Folders></ProjectAssistant>\n");
    mpa.close();
    const QMap<QString, QByteArray> before = HashRegularFiles(project.path());
    const QString out = *to ? QString::fromLatin1(to) : dir_.filePath(QStringLiteral("out.txt"));
    const ProcessRun r = RunProgram(kDesignProgram, {"-s", mpa.fileName()}, home_.path(), out);
    ASSERT_TRUE(r.finished);
    if (*to) {
      EXPECT_NE(r.code, 0);
      EXPECT_TRUE(r.err.contains(QStringLiteral("could not be written"))) << r.err.toStdString();
    } else {
      EXPECT_EQ(r.code, 0) << r.err.toStdString();
      EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    // Either way the job saved; what it wrote is valid.
    const QMap<QString, QByteArray> after = HashRegularFiles(project.path());
    for (auto it = after.begin(); it != after.end(); ++it)
      if (it.key().endsWith(QLatin1String(".arxml")) && it.value() != before.value(it.key())) {
        EXPECT_EQ(mr::test::SchemaFindings(project.filePath(it.key())), QStringList()) << it.key().toStdString();
      }
  }
}

}  // namespace
