#pragma once
// MRImEx run as users run it (a process of its own, no display), and the hashes of a folder's
// files that a run must leave as they were: the one copy the MRImEx tests share.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/file_hashes.h"

namespace mr::test {

// Every file below root by relative path, with the hash of its content.
inline QMap<QString, QByteArray> FileHashes(const QString& root) { return FolderHashes(root, {.systemFiles = false}); }

struct ImExProcessRun {
  int code = -1;
  QString out, err;
};

inline ImExProcessRun RunImExProcess(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRImEx"), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace mr::test
