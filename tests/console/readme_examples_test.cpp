// The example commands of the README run as shown, from the source folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

TEST(ReadmeExamples, RunAsShown) {
  QFile readme(QStringLiteral(MR_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  QTemporaryDir dir;
  int examples = 0;
  for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
    if (!line.startsWith(u"    build/bin/"_qs)) continue;
    // The design program's examples open a window or name a project file of the reader's own;
    // its jobs have tests of their own.
    if (line.startsWith(u"    build/bin/MerovanPNT"_qs)) continue;
    // The first steps work on a copy of samples/project, one after the other:
    // tests/programs/first_steps_test.sh runs them so.
    if (line.contains(u"~/MyEcu"_qs)) continue;
    QString command = line.section(u'#', 0, 0).trimmed();
    // The examples write to /tmp; here they write to a folder of their own.
    command.replace(u"/tmp/"_qs, dir.path() + u'/');
    QStringList args = QProcess::splitCommand(command);
    SCOPED_TRACE(command.toStdString());
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(MR_SOURCE_DIR));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MR_BINARY_DIR "/bin/") + args.takeFirst().mid(10), args);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    ++examples;
  }
  EXPECT_GE(examples, 4);
}
