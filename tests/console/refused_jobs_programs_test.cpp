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

// A display of the test's own (Xvfb) and what a user does there with xdotool: the windows it
// shows, where they stand, and keys. Empty when either program is not installed.
class VisibleDisplay {
 public:
  bool Start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool_.isEmpty()) return false;
    // The server picks a free display and tells its number. It stays as it is when its last
    // client leaves, as a user's display does (the session's own programs stay connected): by
    // default it would start over then, and a program that connects meanwhile (the next job,
    // after xdotool and the first job left) is refused and ends at once.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-noreset")});
    if (!server_.waitForStarted(kGuardMs)) return false;
    while (!server_.canReadLine())
      if (!server_.waitForReadyRead(kGuardMs)) return false;
    display_ = u':' + QString::fromUtf8(server_.readLine()).trimmed();
    return display_.size() > 1;
  }
  ~VisibleDisplay() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(kGuardMs)) server_.kill();
  }
  const QString& Name() const { return display_; }
  // What xdotool answers, one line a part.
  QStringList Do(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(xdotool_, args);
    p.waitForFinished(kGuardMs);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  // The visible windows whose title is the text (a regular expression), waiting until there is one
  // while the program runs; none once it ended or the guard ran out. The wait is on the program
  // itself: without an event loop its end is noticed only by a wait for it.
  QStringList Windows(const QString& title, QProcess& program) const {
    QElapsedTimer t;
    t.start();
    for (;;) {
      const QStringList found = Do({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
      if (!found.isEmpty() || program.state() == QProcess::NotRunning || t.elapsed() > kGuardMs) return found;
      program.waitForFinished(50);
    }
  }
  QRect Geometry(const QString& window) const {
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : Do({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})) {
      const QString value = line.section(u'=', 1);
      if (line.startsWith(u"X="_qs)) x = value.toInt();
      if (line.startsWith(u"Y="_qs)) y = value.toInt();
      if (line.startsWith(u"WIDTH="_qs)) w = value.toInt();
      if (line.startsWith(u"HEIGHT="_qs)) h = value.toInt();
    }
    return QRect(x, y, w, h);
  }

  static constexpr int kGuardMs = 60000;

 private:
  QProcess server_;
  QString xdotool_;
  QString display_;
};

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
