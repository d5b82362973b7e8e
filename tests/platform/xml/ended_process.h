#pragma once
// The id of a process that has ended and been reaped: no process of that id runs (until the ids
// come round again).
#include <sys/wait.h>
#include <unistd.h>

namespace mr::test {

inline pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace mr::test
