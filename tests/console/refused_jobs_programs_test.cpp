// The jobs the design program refuses (another program of the tool family carries them out),
// started as a job scheduler or a bus starts them: offscreen, or without any display. Each ends
// by itself with its exit code, says its refusal on the console and writes it to the result
// file, and changes no file. On a display someone looks at, the refusal is a box over the
// main window, and the job ends once the user has answered it.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "shimmed_run.h"
#include "tests/visible_display.h"

namespace {

TEST(RefusedJobs, EndByThemselvesWithTheirCodeAndResultFileWithOrWithoutADisplay) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  struct Case {
    const char* job;
    QStringList args;
  } cases[] = {
      {"m", {"-m", "Demo.mcf", "DemoEcu.mpa", "-l", "result.xml"}},
      {"cm", {"-cm", "Demo.mcf", "DemoEcu.mpa", "-l", "result.xml"}},
  };
  QTemporaryDir home;
  for (const Case& c : cases)
    for (const bool withoutDisplay : {false, true}) {
      SCOPED_TRACE(std::string(c.job) + (withoutDisplay ? ", no display" : ", offscreen"));
      QTemporaryDir dir;
      for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, dir.filePath(f)));
      ASSERT_TRUE(QFile::copy(samples + QStringLiteral("project/DemoEcu.mpa"), dir.filePath(QStringLiteral("DemoEcu.mpa"))));
      const ShimmedRun r = RunShimmed(dir.path(), home.path(), QStringLiteral("MerovanPNT"), c.args, {}, withoutDisplay);
      const QString refusal = QStringLiteral("The command-line job '%1' is not available").arg(QLatin1String(c.job));
      EXPECT_EQ(r.code, 1) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(refusal)) << r.out.toStdString();
      QFile result(dir.filePath(QStringLiteral("result.xml")));
      ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << r.out.toStdString();
      QStringDecoder utf16(QStringDecoder::Utf16);
      const QString text = utf16(result.readAll());
      EXPECT_TRUE(text.contains(QStringLiteral("-2147467263"))) << text.toStdString();  // E_NOTIMPL
      EXPECT_TRUE(text.contains(refusal)) << text.toStdString();
      for (const QString& f : QDir(samples).entryList(QDir::Files)) {
        QFile a(samples + f), b(dir.filePath(f));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << f.toStdString();
      }
    }
}

// The refused jobs on a display someone looks at: the main window shows, the refusal stands in a
// box over it while the job waits for its answer (nothing written yet), and the user's Return
// ends the job with its exit code, its result file written and no file of the workspace changed.
TEST(RefusedJobs, OnAVisibleDisplayTheRefusalIsABoxOverTheMainWindowAndItsAnswerEndsTheJob) {
  VisibleDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  QTemporaryDir home;
  for (const char* job : {"m", "cm"}) {
    SCOPED_TRACE(job);
    QTemporaryDir dir;
    for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, dir.filePath(f)));
    ASSERT_TRUE(QFile::copy(samples + QStringLiteral("project/DemoEcu.mpa"), dir.filePath(QStringLiteral("DemoEcu.mpa"))));
    QProcess program;
    QProcessEnvironment env = ShimmedEnvironment(home.path());
    env.insert(QStringLiteral("DISPLAY"), display.Name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(ProgramPath(QStringLiteral("MerovanPNT")),
                  {u'-' + QLatin1String(job), QStringLiteral("Demo.mcf"), QStringLiteral("DemoEcu.mpa"), QStringLiteral("-l"),
                   QStringLiteral("result.xml")});
    ASSERT_TRUE(program.waitForStarted(VisibleDisplay::kGuardMs));
    // The box first: the product information window, shown while the program starts, bears the
    // main window's title and is gone once the box is there.
    const QStringList box = display.Windows(QStringLiteral("^MerovanPNT$"), program);
    const QStringList main = display.Windows(QStringLiteral("^Ostrel Merovan Pentaro"), program);
    ASSERT_EQ(main.size(), 1) << program.readAll().toStdString();
    ASSERT_EQ(box.size(), 1) << program.readAll().toStdString();
    const QRect mainAt = display.Geometry(main.front()), boxAt = display.Geometry(box.front());
    EXPECT_TRUE(mainAt.contains(boxAt)) << "the box stands over the main window: " << mainAt.x() << ',' << mainAt.y() << ' '
                                        << mainAt.width() << 'x' << mainAt.height() << ", " << boxAt.x() << ',' << boxAt.y()
                                        << ' ' << boxAt.width() << 'x' << boxAt.height();
    EXPECT_FALSE(program.waitForFinished(0)) << "the job waits for the answer";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("result.xml"))));
    display.Do({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box.front()});
    display.Do({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(program.waitForFinished(VisibleDisplay::kGuardMs)) << "the answer ends the job";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << program.readAll().toStdString();
    QFile result(dir.filePath(QStringLiteral("result.xml")));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QString text = QStringDecoder(QStringDecoder::Utf16)(result.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("-2147467263"))) << text.toStdString();  // E_NOTIMPL
    EXPECT_TRUE(text.contains(QStringLiteral("The command-line job '%1' is not available").arg(QLatin1String(job))))
        << text.toStdString();
    for (const QString& f : QDir(samples).entryList(QDir::Files)) {
      QFile a(samples + f), b(dir.filePath(f));
      ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
      EXPECT_EQ(a.readAll(), b.readAll()) << f.toStdString();
    }
  }
}

}  // namespace
