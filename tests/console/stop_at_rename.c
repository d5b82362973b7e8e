// Preloaded into a program under test (LD_PRELOAD): at the K-th rename() onto a target whose path
// contains SHIM_MATCH, the program stops itself (SIGSTOP) just before the rename, so that a test
// can run another program while this one's staged file is in place and its write not finished,
// then let it go on (SIGCONT). No timing is involved: the test waits for the stop.
//   SHIM_MATCH=<substring of the target>   (unset: every rename counts)
//   SHIM_RENAME_AT=K                       (unset: the first)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int count = 0;

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*) = 0;
  if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* match = getenv("SHIM_MATCH");
  if (match && !strstr(to, match)) return real(from, to);
  const char* at = getenv("SHIM_RENAME_AT");
  if (++count == (at ? atoi(at) : 1)) raise(SIGSTOP);
  return real(from, to);
}
