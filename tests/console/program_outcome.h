#pragma once
// A console program run as users start it, to its end: its exit code, whether it crashed and
// what it printed (standard output and error together).
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramOutcome {
  int code = -1;
  bool crashed = false;
  QString out;
};

inline ProgramOutcome RunConsoleProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, QString::fromUtf8(p.readAll())};
}
