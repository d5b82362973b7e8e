// A file name millions of characters long, given where users give names (a workspace file's list,
// a project file, a settings entry, the command line), or an element's name as long, named by
// each program that meets it as users start it or over automation: what it prints, logs and
// writes to its result file, and an automation call's error, stays small and still shows the
// name's start and end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "automation_run.h"
#include "shimmed_run.h"

namespace {

// Below the XML reader's limit of ten million characters for one text: the longest name a
// workspace or project file can hold. The other rows take names long enough to be shortened
// and short enough to be read quickly.
constexpr qsizetype kLongestInFile = 9'000'000;
constexpr qsizetype kLongInFile = 1'000'000;
// The longest one argument of a command line can be (the system's limit is 128 KiB).
constexpr qsizetype kLongArgument = 130'000;
// What a run may print or write: a few messages with a few names shortened each.
constexpr qint64 kSmall = 16 * 1024;

QString LongFileName(qsizetype length, const char* suffix) {
  return QStringLiteral("start-") + QString(length, u'n') + QStringLiteral("-end") + QLatin1String(suffix);
}

void ReplaceInFile(const QString& path, const QByteArray& what, const QByteArray& with) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray text = f.readAll();
  f.close();
  ASSERT_TRUE(text.contains(what)) << path.toStdString();
  text.replace(what, with);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

QString ReadWrittenText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  // Result files are UTF-16 with a byte order mark; logs and the console UTF-8.
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  return QString::fromUtf8(bytes);
}

TEST(LongNames, MessagesShowALongNamesStartAndEndAndStaySmall) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  struct Case {
    const char* what;
    const char* file;  // the file that names it ("" for the command line)
    const char* replaced;
    const char* with;  // "<long>" stands for the name
    qsizetype length;
    const char* suffix;
    const char* program;
    QStringList args;  // "<long>" stands for the name
    const char* written;  // a log or result file the run writes ("" for none)
  } cases[] = {
      {"a listed file, the checker", "Demo.mcf", "Composition.arxml", "<long>", kLongestInFile, ".arxml", "MRWspChecker",
       {"-d", "Demo.mcf", "-m", "DoorSensor"}, ""},
      {"a listed file, the generator", "Demo.mcf", "Composition.arxml", "<long>", kLongInFile, ".arxml", "MRSwcGen",
       {"-d", "Demo.mcf", "-m", "DoorSensor", "-g", "c", "-o", "out"}, ""},
      {"a listed file, the design program's Save As", "Demo.mcf", "Composition.arxml", "<long>", kLongInFile, ".arxml",
       "MerovanPNT", {"-l", "r.xml", "-a", "x", "copy.mcf", "Demo.mcf"}, "r.xml"},
      {"an external file, the import", "Demo.mcf", "</MCF>", "<EXTERNALFILEREF><PATH><long></PATH></EXTERNALFILEREF></MCF>", kLongInFile, "", "MRImEx",
       {"-d", "Demo.mcf", "-if", "EcuExtract.arxml"}, ""},
      {"the settings store, the import", "Demo.mcf", "<NAME>Demo</NAME>", "<NAME>Demo</NAME><PROFILESETTINGS><long></PROFILESETTINGS>", kLongInFile, ".ini", "MRImEx",
       {"-d", "Demo.mcf", "-if", "EcuExtract.arxml"}, ""},
      {"a project's workspace, the checker", "DemoEcu.mpa", "<MRWorkspace>DemoEcu.mcf", "<MRWorkspace><long>", kLongInFile, ".mcf", "MRWspChecker",
       {"-d", "DemoEcu.mpa", "-m", "DoorSensor"}, ""},
      {"a project's ECU extract, -n", "DemoEcu.mpa", "<ECUEX>EcuExtract.arxml", "<ECUEX><long>", kLongInFile, ".arxml", "MerovanPNT",
       {"-n", "DemoEcu.mpa"}, "Logs/PntNewWsp.log"},
      {"a project's log folder, -s", "DemoEcu.mpa", "<Logs>Logs", "<Logs><long>", kLongInFile, "", "MerovanPNT",
       {"-s", "DemoEcu.mpa"}, ""},
      {"a project's ECU extract, the merge", "DemoEcu.mpa", "<ECUEX>EcuExtract.arxml", "<ECUEX><long>", kLongInFile, ".arxml", "MerovanPNT",
       {"-m", "Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "m.log"}, "m.log"},
      {"an element's name, the checker's findings", "Components.arxml", "<SHORT-NAME>PpDoorState<",
       "<SHORT-NAME><long><", kLongInFile, "", "MRWspChecker", {"-d", "Demo.mcf", "-m", "DoorSensor"}, ""},
      {"an argument, the import", "", "", "", kLongArgument, ".arxml", "MRImEx", {"-d", "Demo.mcf", "-if", "<long>"}, ""},
      {"an argument, the generator's output", "", "", "", kLongArgument, "", "MRSwcGen",
       {"-d", "Demo.mcf", "-m", "DoorSensor", "-g", "c", "-o", "<long>"}, ""},
      {"an argument, the design program's Save As", "", "", "", kLongArgument, ".mcf", "MerovanPNT",
       {"-l", "r.xml", "-a", "x", "copy.mcf", "<long>"}, "r.xml"},
      {"an argument, the report runner's design", "", "", "", kLongArgument, ".xsl", MR_BINARY_DIR "/Reporting/rg",
       {"<long>", "data.xml", "report.html"}, ""},
      {"an argument, the merge's log", "", "", "", kLongArgument, "", "MerovanPNT",
       {"-m", "Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "<long>"}, ""},
  };
  QTemporaryDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, dir.filePath(f)));
    for (const char* f : {"DemoEcu.mpa", "EcuExtract.arxml"})
      ASSERT_TRUE(QFile::copy(samples + QStringLiteral("project/") + QLatin1String(f), dir.filePath(QLatin1String(f))));
    const QString name = LongFileName(c.length, c.suffix);
    if (*c.file)
      ReplaceInFile(dir.filePath(QLatin1String(c.file)), c.replaced, QByteArray(c.with).replace("<long>", name.toUtf8()));
    QStringList args = c.args;
    args.replaceInStrings(QStringLiteral("<long>"), name);
    const ShimmedRun r = RunShimmed(dir.path(), home.path(), QLatin1String(c.program), args);
    EXPECT_NE(r.code, -1);
    const QString start = QStringLiteral("start-nnnn"), end = QStringLiteral("nnnn-end") + QLatin1String(c.suffix);
    EXPECT_LT(r.out.toUtf8().size(), kSmall) << r.out.left(2000).toStdString();
    EXPECT_TRUE(r.out.contains(start) && r.out.contains(end)) << r.out.left(4000).toStdString();
    if (*c.written) {
      const QString text = ReadWrittenText(dir.filePath(QLatin1String(c.written)));
      EXPECT_LT(QFileInfo(dir.filePath(QLatin1String(c.written))).size(), kSmall);
      EXPECT_TRUE(text.contains(start) && text.contains(end)) << text.left(4000).toStdString();
    }
  }
}

// A script's long names: a workspace to open and a copy to save the open one as.
TEST(LongNames, AnAutomationCallsErrorShowsALongNamesStartAndEndAndStaysSmall) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  QTemporaryDir home, dir;
  for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, dir.filePath(f)));
  AutomationRun run(dir.path(), home.path());
  ASSERT_TRUE(run.Started());
  const QString mcf = dir.filePath(QStringLiteral("Demo.mcf"));
  const QString start = QStringLiteral("start-nnnn"), end = QStringLiteral("nnnn-end.mcf");
  const QString name = u'/' + LongFileName(kLongInFile, ".mcf");
  const auto refusedInShort = [&](const QDBusMessage& answer) {
    ASSERT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    const QString said = answer.errorMessage();
    EXPECT_LT(said.toUtf8().size(), kSmall) << said.left(2000).toStdString();
    EXPECT_TRUE(said.contains(start) && said.contains(end)) << said.left(4000).toStdString();
  };
  refusedInShort(run.Call(QStringLiteral("OpenWorkspace"), {name}));
  const QDBusMessage opened = run.Call(QStringLiteral("OpenWorkspace"), {mcf});
  ASSERT_NE(opened.type(), QDBusMessage::ErrorMessage) << opened.errorMessage().toStdString();
  refusedInShort(run.Call(QStringLiteral("SaveWorkspaceAs"), {mcf, name, QString()}));
  const ShimmedRun r = run.End();
  EXPECT_LT(r.out.toUtf8().size(), kSmall) << r.out.left(2000).toStdString();
}

}  // namespace
