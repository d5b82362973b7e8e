#pragma once
// A display of the test's own (Xvfb) and what a user does there with xdotool: the windows it
// shows, where they stand, and keys. Start() is false when either program is not installed.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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
