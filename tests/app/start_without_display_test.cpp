// The design program started as a user starts it, a process of its own with no platform chosen,
// where no window can be shown: a display named that does not answer (an X display number no
// server serves, a Wayland socket that is not there) or none at all. It says so on its standard
// error and ends by itself with exit code 1, not by a signal. Offscreen it starts all the same
// with such a display named beside it, and on a display that answers its window shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/visible_display.h"

namespace start_without_display_test {

constexpr int kGuardMs = 60000;

// An X display number that no server of this machine serves: neither its socket nor its lock.
QString FreeDisplay() {
  for (int n = 470; n < 1000; ++n)
    if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
        !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
      return QStringLiteral(":%1").arg(n);
  return {};
}

class StartWithoutDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QDir samples(QStringLiteral(MR_SOURCE_DIR "/samples"));
    for (const QString& f : samples.entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples.filePath(f), work_.filePath(f)));
    display_ = FreeDisplay();
    ASSERT_FALSE(display_.isEmpty());
  }
  // The program on the copy of the demo, with only the display variables given set.
  void Start(QProcess& p, const QMap<QString, QString>& vars, const QStringList& options = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS"})
      env.remove(QLatin1String(v));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    for (auto it = vars.begin(); it != vars.end(); ++it) env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT"), options + QStringList{Mcf()});
  }
  QString Mcf() const { return work_.filePath(QStringLiteral("Demo.mcf")); }
  // Whether the started program opened the workspace in its window (its recent files list names
  // it), waiting for that while it runs.
  bool OpensTheWorkspace(QProcess& p) const {
    QElapsedTimer t;
    t.start();
    QFile settings(QDir(home_.path()).filePath(QStringLiteral("Ostrel/Merovan.ini")));
    while (p.state() != QProcess::NotRunning && t.elapsed() < kGuardMs) {
      if (settings.open(QIODevice::ReadOnly)) {
        const bool named = settings.readAll().contains(Mcf().toUtf8());
        settings.close();
        if (named) return true;
      }
      p.waitForFinished(50);
    }
    return false;
  }
  static void End(QProcess& p) {
    p.kill();
    p.waitForFinished(kGuardMs);
  }

  QTemporaryDir work_, home_, runtime_;
  QString display_;
};

TEST_F(StartWithoutDisplayTest, ADisplayThatDoesNotAnswerEndsTheStartWithAMessageAndExitCodeOne) {
  const QString x = display_;
  struct Case {
    QMap<QString, QString> vars;
    QStringList options;
    QString said;
  } cases[] = {
      {{{"DISPLAY", x}}, {}, "the display \"" + x + "\" cannot be opened"},
      {{{"WAYLAND_DISPLAY", "wayland-gone"}}, {}, "the display \"wayland-gone\" cannot be opened"},
      {{{"DISPLAY", x}, {"WAYLAND_DISPLAY", "wayland-gone"}}, {}, "neither display \"wayland-gone\" nor \"" + x + "\""},
      {{{"DISPLAY", x}, {"XDG_SESSION_TYPE", "wayland"}}, {}, "the display \"" + x + "\" cannot be opened"},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x}}, {}, "the display \"" + x + "\" cannot be opened"},
      {{}, {"-platform", "xcb", "-display", x}, "the display \"" + x + "\" cannot be opened"},
      {{{"DISPLAY", ""}}, {}, "no display (DISPLAY or WAYLAND_DISPLAY) to show the main window on"},
      {{}, {}, "no display (DISPLAY or WAYLAND_DISPLAY) to show the main window on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QStringList(c.vars.keys()).join(u',') + u' ' + c.options.join(u' ')).toStdString());
    QProcess p;
    Start(p, c.vars, c.options);
    ASSERT_TRUE(p.waitForFinished(kGuardMs));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal: " << err.toStdString();
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("MerovanPNT: ") + c.said)) << err.toStdString();
  }
}

TEST_F(StartWithoutDisplayTest, OffscreenItStartsBesideADisplayThatDoesNotAnswer) {
  QProcess p;
  Start(p, {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", display_}});
  const bool opened = OpensTheWorkspace(p);
  const bool running = p.state() == QProcess::Running;
  End(p);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(opened) << err.toStdString();
  EXPECT_TRUE(running) << err.toStdString();
  EXPECT_FALSE(err.contains(u"cannot be opened"_qs)) << err.toStdString();
}

TEST_F(StartWithoutDisplayTest, OnADisplayThatAnswersTheWindowShows) {
  VisibleDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  QProcess p;
  Start(p, {{"DISPLAY", display.Name()}});
  const QStringList windows = display.Windows(QStringLiteral("Demo.mcf - Ostrel Merovan Pentaro$"), p);
  End(p);
  EXPECT_EQ(windows.size(), 1) << p.readAllStandardError().toStdString();
}

}  // namespace start_without_display_test
