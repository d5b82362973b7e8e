#include "console/swcgen_run.h"

#include "console/console_servers.h"
#include "console/swcgen_exit_codes.h"
#include "console/swcgen_generator.h"

namespace swcgen {

int RunSwcGen(const QStringList& args) {
  VGenerator gen;
  if (!gen.ParseCommandLine(args)) return kExitFailure;
  if (!gen.CheckParameters()) return kExitFailure;
  const QStringList missing =
      MissingServers({QString::fromUtf16(kProgIdObjectServer), QString::fromUtf16(kProgIdGeneratorService),
                      QString::fromUtf16(kProgIdModelService)});
  if (!missing.isEmpty()) {
    gen.Print(QStringLiteral("\n[Error] RTE - The model servers are not available (%s).\n"), {missing.join(u", ")});
    return kExitFailure;
  }
  return kExitFailure;
}

}  // namespace swcgen
