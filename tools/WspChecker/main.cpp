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
#include "util/option_walk.h"

namespace {

void Error(const QString& text) { ConsoleWrite(u"\n[Error] WspChecker - "_qs + text + u'\n'); }

using mr::cli::Takes;
// "-name" exactly; each option takes the tokens after it whatever they are, -o a form ("xml") and
// the report.
constexpr mr::cli::OptionRow kOptions[] = {
    {"d", Takes::kNext}, {"m", Takes::kNext}, {"o", Takes::kNext, 2}, {"ec", Takes::kNext}};

int Run(const QStringList& args) {
  mr::cli::Grammar grammar;
  grammar.options = kOptions;
  grammar.dashForAnyName = false;
  grammar.slashForTableNames = false;
  QString files, names, report;
  for (const mr::cli::Token& t : mr::cli::WalkOptions(args, grammar)) {
    const bool taken = t.option && !t.missingValues && (t.name != u"o"_qs || t.values.front() == u"xml"_qs);
    if (!taken) {
      Error(u"Invalid parameter '"_qs + (t.option ? u"-"_qs + t.name : t.text) +
            u"'. Usage: WspChecker -d <files> -m <model objects> -o xml <report>"_qs);
      return wspcheck::kExitFailure;
    }
    if (t.name == u"d"_qs) files = t.values.front();
    else if (t.name == u"m"_qs) names = t.values.front();
    else if (t.name == u"o"_qs) report = t.values.back();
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
