// PelorianSwcGen: RTE contract headers and implementation templates from a system-information file.
#include <malloc.h>
#include <sys/resource.h>

#include <clocale>
#include <cstdio>

#include <QCoreApplication>

#include "platform/xml/atomic_file.h"
#include "tools/PelorianSwcGen/generator_run.h"
#include "util/internal_failure.h"

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  // Its new files wait open, without a name, until all of a wave of them are on disk: as many as the
  // system lets a process have open.
  rlimit files {};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  // The threads that read the file and make the files each grow a heap of their own, a few pages
  // at a time, and every growth takes the address space's lock that all the others' page faults
  // wait on (a hundred thousand times for ten thousand component types). A heap is made with
  // this much room at once instead; pages that are never touched cost no memory.
  ::mallopt(M_TOP_PAD, 64 << 20);
  mr::xml::FailWritesToClosedReaders();
  QCoreApplication app(argc, argv);
  return RunGuardingInternalFailure(
      rtegen::kExitInternalFailure,
      [&]() -> int {
        QStringList args = app.arguments();
        args.removeFirst();
        int code = rtegen::RunGenerator(args);
        // Output that did not reach its reader (a full disk, a closed pipe) is a failure.
        if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && code == rtegen::kExitSuccess) {
          std::fputs("PelorianSwcGen: the output could not be written.\n", stderr);
          code = rtegen::kExitErrorsReported;
        }
        return code;
      },
      [](const char* what) {
        if (what)
          std::fprintf(stdout, "\n[Error] RTE - Internal failure: %s\n", what);
        else
          std::fputs("\n[Error] RTE - Internal failure.\n", stdout);
      });
}
