#pragma once
// A file staged for a target by a program that has ended since, as a save killed before its
// journal leaves it: only such a file is a leftover that an open removes (a file staged by a
// program still running, this test's own included, is a write under way).
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "platform/xml/atomic_file.h"

namespace mr::test {

inline mr::xml::StagedFile StagedByEndedWriter(const QString& target, const QByteArray& content = "new") {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    mr::xml::StagedFile f;
    const bool ok = mr::xml::StageFile(target, content.constData(), std::size_t(content.size()), &f);
    const QByteArray path = ok ? QFile::encodeName(f.temporary) : QByteArray();
    (void)!::write(pipeFds[1], path.constData(), std::size_t(path.size()));
    ::_exit(ok ? 0 : 1);
  }
  ::close(pipeFds[1]);
  QByteArray path;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) path.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);  // ended and reaped: no process of that id runs any more
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << target.toStdString();
  mr::xml::StagedFile f;
  f.target = target;
  f.temporary = QFile::decodeName(path);
  return f;
}

}  // namespace mr::test
