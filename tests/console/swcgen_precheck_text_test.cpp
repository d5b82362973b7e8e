// What MRSwcGen's pre-check prints on workspaces with findings, word for word: the messages of
// several component types checked in one run (their checks worked out ahead together), of an ECU
// project, with their help texts under -v and the counts. The texts were taken from the program
// as it was before its check was made faster; a change of a message, its order or its help shows
// here. The run leaves the workspaces as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/file_hashes.h"

namespace {

const QString kBinPrecheckText = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kPrecheckData = QStringLiteral(MR_TEST_DATA "/console/");

bool CopyFolderPrecheck(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  for (const QString& f : QDir(from).entryList(QDir::Files))
    if (!QFile::copy(from + u'/' + f, to + u'/' + f)) return false;
  return true;
}

QByteArray ReadPrecheck(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct PrecheckRow {
  const char* name;     // the expected text: precheck/<name>.txt
  const char* folder;   // the fixture folder, copied
  const char* mcf;      // its workspace file
  const char* objects;  // -m
  int exitCode;
};

TEST(SwcGenPrecheckText, FindingsStayWordForWord) {
  const PrecheckRow rows[] = {
      {"findings", "findings", "Findings.mcf", "Door;Window;Mirror", 1},
      {"messages", "messages", "Window.mcf", "WindowLifter;WindowPanel", 0},
      {"chassis", "chassis", "Chassis.mcf", "BrakeControl;LegacyMonitor;SpeedSensor", 1},
      {"chassis_ecu", "chassis", "Chassis.mcf", "ChassisEcu", 0},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The workspaces one folder down from where the outputs go, as a user keeps them.
  const QString ws = dir.filePath(u"ws"_qs);
  for (const PrecheckRow& r : rows) {
    SCOPED_TRACE(r.name);
    const QString folder = ws + u'/' + QString::fromLatin1(r.folder);
    if (!QDir(folder).exists()) {
      ASSERT_TRUE(CopyFolderPrecheck(kPrecheckData + QString::fromLatin1(r.folder), folder));
    }
    const auto before = mr::test::FolderHashes(ws);
    QProcess p;
    p.start(kBinPrecheckText + u"MRSwcGen"_qs,
            {u"-d"_qs, folder + u'/' + QString::fromLatin1(r.mcf), u"-m"_qs, QString::fromLatin1(r.objects), u"-g"_qs,
             u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, dir.filePath(u"out/"_qs + QString::fromLatin1(r.name)), u"-v"_qs});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), r.exitCode);
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    out.replace(ws, u"<ws>"_qs);
    out.replace(QRegularExpression(u"\\d\\d:\\d\\d:\\d\\d \\d{4}-\\d\\d-\\d\\d"_qs), u"<time>"_qs);
    const QByteArray expected = ReadPrecheck(kPrecheckData + u"precheck/"_qs + QString::fromLatin1(r.name) + u".txt"_qs);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(out.toUtf8(), expected);
    EXPECT_EQ(mr::test::FolderHashes(ws), before);
  }
}

}  // namespace
