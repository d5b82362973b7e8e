#include "console/console_main.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include <QCoreApplication>

#include "console/console_output.h"
#include "console/console_servers.h"
#include "console/object_server_check.h"
#include "platform/com/comerror.h"
#include "platform/xml/atomic_file.h"
#include "util/settings.h"

int RunConsoleProgram(int argc, char** argv, int failureCode, const std::function<int(const QStringList&)>& run) {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication app(argc, argv);
  UseSettingsFolders();
  // An interrupted run leaves no temporary file beside what it was writing.
  mr::xml::RemoveTemporariesOnSignal();
  mr::xml::FailWritesToClosedReaders();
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
  // Output that did not reach its reader is a failure, whatever the run itself answered.
  if (const int error = ConsoleOutputError(); error != 0) {
    std::fprintf(stderr, "%s: the output could not be written: %s\n",
                 qPrintable(QCoreApplication::applicationName()), std::strerror(error));
    if (exitCode == 0) exitCode = failureCode;
  }
  GiveBackKeptModels();
  return exitCode;
}
