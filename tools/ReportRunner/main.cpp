// rg: the report runner. Applies a report design to the report data file and writes the HTML.
#include <QCoreApplication>
#include <QTextStream>

#include <sys/resource.h>

#include <clocale>
#include <vector>

#include "platform/xml/atomic_file.h"
#include "tools/ReportRunner/exit_codes.h"
#include "tools/ReportRunner/report_runner.h"
#include "util/internal_failure.h"
#include "util/option_walk.h"

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
#if !defined(__SANITIZE_ADDRESS__)
  // A bound on the run's memory (never above what the caller allowed already); the address
  // sanitizer's shadow memory would not fit in it.
  if (rlimit limit {}; ::getrlimit(RLIMIT_AS, &limit) == 0 &&
                       (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(report_runner::kMaxRunMemory))) {
    limit.rlim_cur = rlim_t(report_runner::kMaxRunMemory);
    ::setrlimit(RLIMIT_AS, &limit);
  }
#endif
  mr::xml::FailWritesToClosedReaders();
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  return RunGuardingInternalFailure(
      report_runner::kExitInternal,
      [&]() -> int {
        // DESIGN OUTPUT DATA by their places alone: no token is an option, whatever it looks like.
        mr::cli::Grammar grammar;
        grammar.dashForAnyName = false;
        grammar.slashForTableNames = false;
        const std::vector<mr::cli::Token> args = mr::cli::WalkOptions(app.arguments().mid(1), grammar);
        if (args.size() != 3) {
          err << "rg: expected three arguments\n\n" << report_runner::UsageText();
          return report_runner::kExitUsage;
        }
        QString message;
        const int code = report_runner::RunReport({args[0].text, args[1].text, args[2].text}, &message);
        if (code != report_runner::kExitOk) err << "rg: " << message << '\n';
        return code;
      },
      InternalFailureLineTo(err, "rg"));
}
