#pragma once
// One of the programs started as the job tests start them: offscreen, with a settings home of
// the test's own and without the session bus, its output and errors read as one text.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct ProgramRun {
  int code = -1;  // -1: the program did not end normally
  QString out;
};

struct ProgramRunPlace {
  QString home;
  QString workingDir;         // empty: the test's own
  bool withoutDisplay = false;  // also without DISPLAY, as a run from a job scheduler
  int timeoutMs = 60000;
};

inline ProgramRun RunProgramOffscreen(const QString& program, const QStringList& args, const ProgramRunPlace& place) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), place.home);
  if (place.withoutDisplay) env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  p.setProcessEnvironment(env);
  if (!place.workingDir.isEmpty()) p.setWorkingDirectory(place.workingDir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(place.timeoutMs));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}
