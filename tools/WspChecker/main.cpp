// WspChecker: checks model objects of a workspace with the object server's consistency check
// and writes the check report.
//   WspChecker -d <file[,file...]> -m "<name> [<name> ...]" -o xml <report> [-ec <caller>]
// The files are one workspace configuration file (.mcf) or AUTOSAR XML files. Exit code 0 when
// the report was written and holds no error, 2 when it was written and holds errors, 1 for a bad
// command line, an unreadable workspace, a model object that does not exist, a report or an output
// that could not be written, 255 for an internal failure (console/workspace_check.h).
#include "console/check_report.h"
#include "console/console_main.h"
#include "console/console_output.h"
#include "console/object_server_check.h"
#include "console/workspace_check.h"
#include "platform/com/comerror.h"
#include "platform/imex/output_guard.h"
#include "platform/objsrv/interfaces.h"

namespace {

void Error(const QString& text) { ConsoleWrite(u"\n[Error] WspChecker - "_qs + text + u'\n'); }

int Run(const QStringList& args) {
  QString files, names, report;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == u"-d"_qs && i + 1 < args.size()) files = args[++i];
    else if (a == u"-m"_qs && i + 1 < args.size()) names = args[++i];
    else if (a == u"-o"_qs && i + 2 < args.size() && args[i + 1] == u"xml"_qs) { report = args[i + 2]; i += 2; }
    else if (a == u"-ec"_qs && i + 1 < args.size()) ++i;
    else {
      Error(u"Invalid parameter '"_qs + a + u"'. Usage: WspChecker -d <files> -m <model objects> -o xml <report>"_qs);
      return wspcheck::kExitFailure;
    }
  }
  if (files.isEmpty() || report.isEmpty()) {
    Error(u"Missing -d <files> or -o xml <report>."_qs);
    return wspcheck::kExitFailure;
  }
  const QStringList list = files.split(u',', Qt::SkipEmptyParts);
  ObjectServerConnection server;
  try {
    server = list.size() == 1 && list[0].endsWith(u".mcf"_qs, Qt::CaseInsensitive)
                 ? OpenWorkspaceInObjectServer(list[0], QString())
                 : LoadFilesInObjectServer(list);
    KeepUntilExit(server);
  } catch (const mr::com::ComError& e) {
    Error(e.Description());
    return wspcheck::kExitFailure;
  }
  const QStringList objects = names.split(u' ', Qt::SkipEmptyParts);
  if (objects.isEmpty()) {
    Error(u"No model object to check: give -m \"<name> [<name> ...]\"."_qs);
    return wspcheck::kExitFailure;
  }
  if (server.HoldsFile(report)) {
    Error(u"The report '"_qs + report + u"' would replace a file of the workspace; choose another file."_qs);
    return wspcheck::kExitFailure;
  }
  // The settings file, the project file, another workspace's files, a pipe or a device: the
  // same rule as every output.
  mr::imex::OutputGuard guard = server.Guard();
  for (const QString& f : list) guard.ProtectFile(f);
  if (QString why; !guard.Accepts(report, &why)) {
    Error(u"The report '"_qs + report + u"' would replace a file it must not: "_qs + why + u" Choose another file."_qs);
    return wspcheck::kExitFailure;
  }
  QList<GeneratorMessage> messages;
  for (const QString& name : objects) {
    mr::com::ComPtr<mr::objsrv::IElement> object = FindModelObject(server.model.Get(), name);
    if (!object) {
      Error(u"The model object '"_qs + name + u"' does not exist."_qs);
      return wspcheck::kExitFailure;
    }
    messages += CheckInObjectServer(server.service.Get(), object.Get());
  }
  QString why;
  if (!WriteCheckReport(report, files, messages, &why)) {
    Error(u"Could not write the report '"_qs + report + u"': "_qs + why);
    return wspcheck::kExitFailure;
  }
  for (const GeneratorMessage& m : messages)
    if (m.level == 0) return wspcheck::kExitFoundErrors;
  return wspcheck::kExitClean;
}

}  // namespace

int main(int argc, char** argv) {
  return RunConsoleProgram(argc, argv, wspcheck::kExitInternal, [](const QStringList& args) {
    try {
      return Run(args);
    } catch (const mr::com::ComError& e) {
      Error(e.Description());
    }
    return wspcheck::kExitInternal;
  });
}
