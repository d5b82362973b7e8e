// Two programs at once in one folder, made deterministic: a writer is stopped (SIGSTOP, by a
// preloaded shim) just before it renames its staged output into place, another program opens the
// workspace of that folder meanwhile, and then the writer goes on. Its output is whole, or the
// writer fails; the workspace's files stay as they were.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "stopped_run.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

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
    // Stopped by the shim at its first rename onto its output.
    StoppedRun writer(QDir::currentPath(), home.path(), kTwoProgramsBin + QLatin1String(c.program), c.args(ws.path()),
                      {{"SHIM_MATCH", QLatin1String(c.output)}}, logs.filePath(QStringLiteral("writer.txt")));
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
