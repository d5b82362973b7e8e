#include "console/console_main.h"

#include <clocale>
#include <exception>

#include <QCoreApplication>

#include "console/console_output.h"
#include "console/console_servers.h"
#include "platform/com/comerror.h"

int RunConsoleProgram(int argc, char** argv, int failureCode, const std::function<int(const QStringList&)>& run) {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication app(argc, argv);
  InitConsoleServers();
  QStringList args = app.arguments();
  args.removeFirst();
  int exitCode = failureCode;
  try {
    exitCode = run(args);
  } catch (const mr::com::ComError& e) {
    PrintComError(e);
  } catch (const std::exception& e) {
    ConsoleVPrintf(QStringLiteral("internal error: %s\n"), {QString::fromUtf8(e.what())});
  }
  return exitCode;
}
