// MRWspChecker: consistency check of a workspace from the command line.
#include <clocale>
#include <exception>

#include <QCoreApplication>
#include <QStringList>

#include "console/console_output.h"
#include "console/console_servers.h"
#include "console/wspchecker_exit_codes.h"
#include "console/wspchecker_run.h"
#include "platform/com/comerror.h"

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication app(argc, argv);
  InitConsoleServers();
  QStringList args = app.arguments();
  // Drops the program name, so RunWspChecker gets just what follows it.
  args.removeFirst();
  // Starts as the failure code, so a run that ends in either handler below still returns
  // kExitFailure; a normal return of RunWspChecker replaces it.
  int exitCode = wspchecker::kExitFailure;
  try {
    exitCode = wspchecker::RunWspChecker(args);
  } catch (const mr::com::ComError& e) {
    PrintComError(e);
  } catch (const std::exception& e) {
    ConsoleVPrintf(QStringLiteral("internal error: %s\n"), {QString::fromUtf8(e.what())});
  }
  return exitCode;
}
