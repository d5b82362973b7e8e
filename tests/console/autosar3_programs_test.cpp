// The console programs on AUTOSAR 3 workspaces, each a process of its own: the checker refuses
// and names the ways to convert, the generator and the export read the workspace converted in
// memory; none of them writes a file of the workspace's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/imex/schemas.h"
#include "tests/schema_check.h"

namespace {

const QString kAr3ProgramsBin = QStringLiteral(MR_BINARY_DIR "/bin/");

QMap<QString, QByteArray> Ar3ProgramFolderFiles(const QString& folder) {
  QMap<QString, QByteArray> s;
  for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    QFile f(fi.filePath());
    s[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
  }
  return s;
}

TEST(Autosar3Programs, NoProgramWritesAFileOfAnAutosar3Workspace) {
  struct Case {
    const char* name;
    const char* program;
    const char* workspace;
    QStringList args;  // %W the workspace file, %O the output folder
    int code;          // -1: any failure
    const char* said;
  } cases[] = {
      {"check", "MRWspChecker", "Body3202.mcf", {"-d", "%W", "-m", "Chassis"}, -1, "MerovanPNT -a job"},
      {"check and remove unused objects", "MRWspChecker", "Types30.mcf", {"-d", "%W", "-ru", "-s"}, -1, "\"Convert Workspace\""},
      {"generate", "MRSwcGen", "Design3201.mcf", {"-d", "%W", "-m", "Controller", "-g", "c", "-o", "%O"}, 0, "0 Errors"},
      {"export", "MRImEx", "Body3202.mcf", {"-d", "%W", "-ef", "%O/export.arxml"}, 0, "its files stay as they are"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir ws, out;
    for (const QFileInfo& fi : QDir(QStringLiteral(MR_TEST_DATA "/arxml/ar3")).entryInfoList(QDir::Files))
      ASSERT_TRUE(QFile::copy(fi.filePath(), ws.filePath(fi.fileName())));
    const auto before = Ar3ProgramFolderFiles(ws.path());
    QStringList args;
    for (QString a : c.args) args << a.replace(QLatin1String("%W"), ws.filePath(QString::fromLatin1(c.workspace))).replace(QLatin1String("%O"), out.path());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kAr3ProgramsBin + QLatin1String(c.program), args);
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString said = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    if (c.code < 0) {
      EXPECT_NE(p.exitCode(), 0) << said.toStdString();
    } else {
      EXPECT_EQ(p.exitCode(), c.code) << said.toStdString();
    }
    EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
    EXPECT_EQ(Ar3ProgramFolderFiles(ws.path()), before);
    if (QFileInfo::exists(out.filePath(QStringLiteral("export.arxml")))) {
      EXPECT_EQ(mr::test::SchemaFindings(out.filePath(QStringLiteral("export.arxml"))), QStringList());
    }
  }
}

// The export of an AUTOSAR 3 workspace whose compu method has a category of another spelling
// ("TEXT-TABLE", which no AUTOSAR 4 release allows): in the chosen release or the conversion's
// own, the value is named and the export refused with nothing written, or left out when asked.
TEST(Autosar3Programs, AnExportOfACarriedOverValueTheReleaseRefusesIsRefusedOrLeavesItOut) {
  const struct {
    QStringList release;
    bool drop;
    QString said;
  } cases[] = {{{"-s", "autosar4.1.3"}, false, "(AUTOSAR 4.1.3)"},
               {{"-s", "autosar4.1.3"}, true, "(AUTOSAR 4.1.3)"},
               // Without a release, the conversion's own: the newest.
               {{}, false, QStringLiteral("(AUTOSAR %1)").arg(mr::imex::DefaultSchema().release)},
               {{}, true, QStringLiteral("(AUTOSAR %1)").arg(mr::imex::DefaultSchema().release)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release.join(u' ').toStdString() + (c.drop ? " dropping" : ""));
    QTemporaryDir ws, out;
    for (const QFileInfo& fi : QDir(QStringLiteral(MR_TEST_DATA "/arxml/ar3_category")).entryInfoList(QDir::Files))
      ASSERT_TRUE(QFile::copy(fi.filePath(), ws.filePath(fi.fileName())));
    const auto before = Ar3ProgramFolderFiles(ws.path());
    const QString exported = out.filePath(QStringLiteral("export.arxml"));
    QStringList args{"-d", ws.filePath(QStringLiteral("Gears30.mcf")), "-ef", exported};
    args << c.release;
    if (c.drop) args << QStringLiteral("-dropunsupported");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kAr3ProgramsBin + QStringLiteral("MRImEx"), args);
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString said = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Ar3ProgramFolderFiles(ws.path()), before);
    EXPECT_TRUE(said.contains(QStringLiteral("/Gearbox/GearNames: CATEGORY: ")) && said.contains(QStringLiteral("TEXT-TABLE")) &&
                said.contains(c.said))
        << said.toStdString();
    if (!c.drop) {
      EXPECT_NE(p.exitCode(), 0) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("cannot hold 1 item of the export"))) << said.toStdString();
      EXPECT_FALSE(QFileInfo::exists(exported));
      continue;
    }
    EXPECT_EQ(p.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Left out: "))) << said.toStdString();
    EXPECT_EQ(mr::test::SchemaFindings(exported), QStringList());
    QFile f(exported);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("TEXT-TABLE"));
    EXPECT_TRUE(bytes.contains("<VT>Forward</VT>") && bytes.contains("<CATEGORY>IDENTICAL</CATEGORY>"));
  }
}

}  // namespace
