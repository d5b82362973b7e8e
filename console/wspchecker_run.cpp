#include "console/wspchecker_run.h"

#include "console/console_servers.h"
#include "console/wspchecker_exit_codes.h"
#include "console/wspchecker_generator.h"

namespace wspchecker {

int RunWspChecker(const QStringList& args) {
  VGenerator gen;
  if (!gen.ParseCommandLine(args)) return kExitFailure;
  if (!gen.CheckParameters()) return kExitFailure;
  const QStringList missing = MissingServers({QString::fromUtf16(kProgIdCheckerObjectServer),
                                              QString::fromUtf16(kProgIdModelService)});
  if (!missing.isEmpty()) {
    gen.Print(QStringLiteral("\n[error]   The model servers are not available (%s).\n"), {missing.join(u", ")});
    return kExitFailure;
  }
  return kExitFailure;
}

}  // namespace wspchecker
