// Preloaded into a program under test (LD_PRELOAD): at the K-th rename (rename, renameat or
// renameat2) onto a target whose path contains SHIM_MATCH, the program
//   stop   stops itself (SIGSTOP) just before the rename, so that a test can run another program
//          while this one's staged file is in place and its write not finished, then let it go
//          on (SIGCONT); the test waits for the stop, no timing is involved;
//   before is killed (SIGKILL) just before the rename;
//   after  is killed just after it;
//   fail   sees the rename fail with EIO.
//   SHIM_MATCH=<substring of the target>   (unset: every rename counts)
//   SHIM_RENAME_AT=K                       (unset: the first)
//   SHIM_RENAME_WHEN=stop|before|after|fail (unset: stop)
// SHIM_STOP_AT_BUSY_LOCK, when set, stops the program (SIGSTOP) once, at the first flock that finds
// the lock another program's (EWOULDBLOCK): a test then knows that it waits there, and lets the
// holder go on first.
// SHIM_COUNT_FILE=<path>, when set, receives the number of renames counted, at every one, so
// that a test learns how many renames a save makes from a run without a fault.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static int count = 0;

static void Tell(void) {
  const char* file = getenv("SHIM_COUNT_FILE");
  if (!file) return;
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char text[16];
  const int n = snprintf(text, sizeof text, "%d\n", count);
  if (write(fd, text, (size_t)n) < 0) {
  }
  close(fd);
}

// What to do at this rename onto `to`: 0 go on, 1 kill after it; -1 with errno set: fail it.
static int Before(const char* to) {
  const char* match = getenv("SHIM_MATCH");
  if (match && !strstr(to, match)) return 0;
  ++count;
  Tell();
  const char* at = getenv("SHIM_RENAME_AT");
  if (count != (at ? atoi(at) : 1)) return 0;
  const char* when = getenv("SHIM_RENAME_WHEN");
  if (!when || !strcmp(when, "stop")) raise(SIGSTOP);
  else if (!strcmp(when, "before")) kill(getpid(), SIGKILL);
  else if (!strcmp(when, "after")) return 1;
  else if (!strcmp(when, "fail")) {
    errno = EIO;
    return -1;
  }
  return 0;
}

static int After(int step, int result) {
  if (step == 1) kill(getpid(), SIGKILL);
  return result;
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*) = 0;
  if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const int step = Before(to);
  return step < 0 ? -1 : After(step, real(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static int (*real)(int, const char*, int, const char*) = 0;
  if (!real) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  const int step = Before(to);
  return step < 0 ? -1 : After(step, real(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int) = 0;
  if (!real) real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  const int step = Before(to);
  return step < 0 ? -1 : After(step, real(fromDir, from, toDir, to, flags));
}

int flock(int fd, int operation) {
  static int (*real)(int, int) = 0;
  static int stopped = 0;
  if (!real) real = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
  const int result = real(fd, operation);
  if (result != 0 && errno == EWOULDBLOCK && !stopped && getenv("SHIM_STOP_AT_BUSY_LOCK")) {
    const int e = errno;
    stopped = 1;
    raise(SIGSTOP);
    errno = e;
  }
  return result;
}
