// The console tools' exit codes and streams, as a script or a CI job sees them: a good run, one
// with warnings, one with errors and a bad option, each also with its standard output on a full
// disk (/dev/full), where the lost output is a failure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kToolBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kSamples = QStringLiteral(MR_SOURCE_DIR "/samples");
const QString kBrokenWorkspace = QStringLiteral(MR_TEST_DATA "/console/workspaces/Broken.mcf");

struct Streams {
  int code = -1;
  QByteArray out, err;
};

Streams RunTool(const QString& program, const QStringList& args, bool fullDisk) {
  QProcess p;
  if (fullDisk) p.setStandardOutputFile(u"/dev/full"_qs);
  p.start(kToolBin + program, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A copy of the demo in which two elements share one UUID: the check warns (40005), no error.
QString WarningWorkspace(const QTemporaryDir& dir) {
  for (const QString& f : QDir(kSamples).entryList(QDir::Files)) QFile::copy(kSamples + u'/' + f, dir.filePath(f));
  QFile components(dir.filePath(u"Components.arxml"_qs));
  components.open(QIODevice::ReadOnly);
  QByteArray text = components.readAll();
  components.close();
  const QByteArray uuid = " UUID=\"11111111-2222-3333-4444-555555555555\">";
  text.replace("<APPLICATION-SW-COMPONENT-TYPE>\n              <SHORT-NAME>DoorSensor<",
               "<APPLICATION-SW-COMPONENT-TYPE" + uuid + "\n              <SHORT-NAME>DoorSensor<");
  text.replace("<P-PORT-PROTOTYPE>\n                  <SHORT-NAME>PpDoorState<",
               "<P-PORT-PROTOTYPE" + uuid + "\n                  <SHORT-NAME>PpDoorState<");
  QFile::remove(components.fileName());
  components.open(QIODevice::WriteOnly);
  components.write(text);
  components.close();
  return dir.filePath(u"Demo.mcf"_qs);
}

struct ToolCase {
  const char* name;
  QString program;
  QStringList args;
  int code;            // the exit code
  const char* out;     // a text standard output holds (empty: it stays empty)
  int fullDiskCode;    // the exit code with standard output on a full disk
};

}  // namespace

TEST(ConsoleExitCodes, Table) {
  QTemporaryDir dir, warningDir;
  const QString demo = kSamples + u"/Demo.mcf"_qs;
  const QString warning = WarningWorkspace(warningDir);
  const QString out = dir.filePath(u"out"_qs);
  const QString report = dir.filePath(u"report.xml"_qs);
  const ToolCase cases[] = {
      {"checker good", u"MRWspChecker"_qs, {u"-d"_qs, demo, u"-m"_qs, u"InteriorLight"_qs}, 0, "0 Errors\n0 Warnings", 1},
      {"checker warnings", u"MRWspChecker"_qs, {u"-d"_qs, warning, u"-m"_qs, u"DoorSensor"_qs}, 1, "0 Errors\n2 Warnings", 1},
      {"checker errors", u"MRWspChecker"_qs, {u"-d"_qs, kBrokenWorkspace, u"-m"_qs, u"Faulty"_qs}, 1, "1 Errors\n0 Warnings", 1},
      {"checker bad option", u"MRWspChecker"_qs, {u"nonsense"_qs}, 1, "Invalid parameter -nonsense nonsense", 1},
      {"generator good", u"MRSwcGen"_qs, {u"-d"_qs, demo, u"-m"_qs, u"LampDriver"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 0,
       "0 Errors\n0 Warnings", 1},
      {"generator warnings", u"MRSwcGen"_qs, {u"-d"_qs, warning, u"-m"_qs, u"DoorSensor"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out},
       0, "0 Errors\n2 Warnings", 1},
      {"generator errors", u"MRSwcGen"_qs,
       {u"-d"_qs, kBrokenWorkspace, u"-m"_qs, u"Faulty"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 1, "1 Errors\n0 Warnings", 1},
      {"generator bad option", u"MRSwcGen"_qs, {u"-gz"_qs}, 1, "Invalid suboption z of option -g", 1},
      // The workspace checker writes its findings to its report; its output is its errors only.
      {"workspace checker good", u"WspChecker"_qs, {u"-d"_qs, demo, u"-m"_qs, u"LampDriver"_qs, u"-o"_qs, u"xml"_qs, report},
       0, "", 0},
      {"workspace checker warnings", u"WspChecker"_qs,
       {u"-d"_qs, warning, u"-m"_qs, u"DoorSensor"_qs, u"-o"_qs, u"xml"_qs, report}, 0, "", 0},
      {"workspace checker errors", u"WspChecker"_qs,
       {u"-d"_qs, kBrokenWorkspace, u"-m"_qs, u"Faulty"_qs, u"-o"_qs, u"xml"_qs, report}, 2, "", 2},
      {"workspace checker bad option", u"WspChecker"_qs, {u"-x"_qs}, 1, "Invalid parameter '-x'", 1},
  };
  for (const ToolCase& c : cases) {
    for (const bool fullDisk : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fullDisk ? " (output on a full disk)" : ""));
      const Streams r = RunTool(c.program, c.args, fullDisk);
      EXPECT_EQ(r.code, fullDisk ? c.fullDiskCode : c.code) << r.out.toStdString() << r.err.toStdString();
      if (fullDisk) {
        // Said where it can still be read, when anything was lost.
        EXPECT_EQ(r.err.contains("the output could not be written"), *c.out != 0) << r.err.toStdString();
        continue;
      }
      EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
      if (*c.out) EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
      else EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
  }
}

// The workspace checker's report names each finding's file, and MRSwcGen -v shows it where the
// help text goes; a finding without help text prints no empty "Help:" block.
TEST(ConsoleExitCodes, FindingsNameTheirFile) {
  QTemporaryDir dir, warningDir;
  const QString warning = WarningWorkspace(warningDir);
  const QString components = QFileInfo(warningDir.filePath(u"Components.arxml"_qs)).canonicalFilePath();
  const QString report = dir.filePath(u"report.xml"_qs);
  ASSERT_EQ(RunTool(u"WspChecker"_qs, {u"-d"_qs, warning, u"-m"_qs, u"DoorSensor"_qs, u"-o"_qs, u"xml"_qs, report}, false).code, 0);
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray xml = f.readAll();
  EXPECT_EQ(xml.count("<File>" + components.toUtf8() + "</File>"), 2) << xml.toStdString();
  for (const QString& program : {u"MRWspChecker"_qs, u"MRSwcGen"_qs}) {
    SCOPED_TRACE(program.toStdString());
    QStringList args{u"-d"_qs, warning, u"-m"_qs, u"DoorSensor"_qs, u"-v"_qs};
    if (program == u"MRSwcGen"_qs) args << u"-g"_qs << u"c"_qs << u"-o"_qs << dir.filePath(u"out"_qs);
    const Streams r = RunTool(program, args, false);
    EXPECT_EQ(r.out.count("\nHelp:\nThe element is defined in " + components.toUtf8() + ".\n"), 2) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Help:\n\n")) << r.out.toStdString();
  }
}

// A folder that cannot be made is reported once, and every error the generator prints counts once.
TEST(ConsoleExitCodes, UnwritableFolderCountsOnce) {
  const Streams r = RunTool(u"MRSwcGen"_qs,
                            {u"-d"_qs, kSamples + u"/Demo.mcf"_qs, u"-m"_qs, u"LampDriver"_qs, u"-g"_qs, u"c"_qs, u"-g"_qs,
                             u"i"_qs, u"-o"_qs, u"/proc/no-such-folder"_qs},
                            false);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out.count("[Error] RTE - Could not create the folder '/proc/no-such-folder/'."), 1) << r.out.toStdString();
  const QByteArray counts = QByteArray::number(r.out.count("\n[Error] RTE - ")) + " Errors\n0 Warnings";
  EXPECT_TRUE(r.out.contains(counts)) << r.out.toStdString();
}
