// `MerovanPNT -n` on a project whose workspace file names something that is no workspace file:
// the job says what stands there, writes nothing and fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shimmed_run.h"

namespace {

// Runs the job once per obstacle, each time in a fresh copy of the sample project whose
// MRWorkspace entry is rewritten to the case's name. The folder's entries are listed after the
// obstacle is made and again after the run, so the obstacle belongs to both lists and a difference
// comes from the run.
TEST(NewWorkspaceTarget, SaysWhatStandsWhereTheWorkspaceFileWouldGoAndWritesNothing) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/project/");
  struct Case {
    const char* what;
    const char* reason;  // what the job says stands there
    void (*make)(const QString& path);
    // Three cases keep this default, for which the replacement below leaves the project text as it
    // was. The last uses 300 + 4 = 304 characters, over the usual 255-byte limit for one name, so
    // the lookup itself fails and its make has nothing to create.
    QString name = QStringLiteral("DemoEcu.mcf");
  } cases[] = {
      {"a folder", "it is a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
      {"a named pipe", "it is a named pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
      {"a link to nothing", "it is a symbolic link to a file that does not exist",
       [](const QString& p) { ASSERT_TRUE(QFile::link(p + QStringLiteral(".gone"), p)); }},
      {"a name too long to look up", "it cannot be examined", [](const QString&) {},
       QString(300, u'n') + QStringLiteral(".mcf")},
  };
  QTemporaryDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, dir.filePath(f)));
    QFile mpa(dir.filePath(QStringLiteral("DemoEcu.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    const QByteArray text = mpa.readAll().replace("<MRWorkspace>DemoEcu.mcf", "<MRWorkspace>" + c.name.toUtf8());
    mpa.close();
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mpa.write(text);
    mpa.close();
    c.make(dir.filePath(c.name));
    // QDir::System makes the list include the pipe and the dangling link; without it their removal
    // would go unnoticed.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    const ShimmedRun r = RunShimmed(dir.path(), home.path(), QStringLiteral("MerovanPNT"), {"-n", "DemoEcu.mpa"});
    EXPECT_NE(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral(" cannot be used: %1").arg(QLatin1String(c.reason)))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("nothing was written"))) << r.out.toStdString();
    QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    after.removeAll(QStringLiteral("Logs"));  // the job's log, which says the same
    EXPECT_EQ(after, before);
  }
}

}  // namespace
