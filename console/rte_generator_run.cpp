/*
 * Chooses the generator command, runs it as a child process and turns its end into true or false.
 * BuildRteGeneratorCommand prefers the program file and falls back to the Perl script.
 * RunRteGenerator starts the result, feeds the child's standard output through OutputCounter until
 * the process has ended, and only then judges the exit code.
 */
#include "console/rte_generator_run.h"

#include "console/console_output.h"

#include <cstdio>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "console/console_paths.h"

RteGeneratorPaths GetRteGeneratorPaths(const RteGeneratorCall& call) {
  const QString folder = EnsureTrailingSlash(call.generatorFolder);
  return {folder + call.generatorName, folder + u"Scripts/"_qs + call.generatorName + u".pl"_qs};
}

namespace {
// Quotes are for the message text alone; the process receives its arguments as a list and needs
// none.
QString Quoted(const QString& s) { return u'"' + s + u'"'; }
}  // namespace

bool BuildRteGeneratorCommand(const RteGeneratorCall& call, QString* program, QStringList* arguments,
                              QString* commandText) {
  const RteGeneratorPaths paths = GetRteGeneratorPaths(call);
  const QString id = QString::number(call.instanceId);
  arguments->clear();
  if (IsExistingFile(paths.program)) {
    *program = paths.program;
    *arguments << id << call.generatorArguments;
    *commandText = Quoted(paths.program) + u' ' + id + u' ' + call.generatorArguments.join(u' ');
    return true;
  }
  if (!IsExistingFile(paths.script)) {
    program->clear();
    commandText->clear();
    return false;
  }
  const QString perlFolder = qEnvironmentVariable("ACTIVESTATEPERLPATH");
  QString perl;
  if (!perlFolder.isEmpty()) {
    perl = EnsureTrailingSlash(perlFolder) + u"perl"_qs;
  } else {
    // Found on the search path only, never in the working folder.
    perl = QStandardPaths::findExecutable(u"perl"_qs);
    if (perl.isEmpty()) perl = u"perl"_qs;
  }
  *program = perl;
  *arguments << u"-CA"_qs << QProcess::splitCommand(call.perlParameters) << paths.script << id
             << call.generatorArguments;
  *commandText = Quoted(perl) + u" -CA "_qs + call.perlParameters + u' ' + Quoted(paths.script) + u' ' + id +
                 u' ' + call.generatorArguments.join(u' ');
  return true;
}

namespace {
// Passes the generator's output on and counts its message lines ("[Warning] RTE - ...").
class OutputCounter {
 public:
  // A null counts turns off only the counting; the output is still passed on.
  explicit OutputCounter(RteGeneratorOutput* counts) : counts_(counts) {}
  // Bytes go to the console at once, while pending_ keeps an unfinished line for counting. "[Warn"
  // followed by "ing] x" and a newline thus counts as one warning.
  void Take(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    ConsoleWriteBytes(bytes);
    pending_ += bytes;
    qsizetype nl;
    while ((nl = pending_.indexOf('\n')) >= 0) {
      Count(pending_.left(nl));
      pending_.remove(0, nl + 1);
    }
  }
  // Counts a last line that has no newline, so it belongs after the final Take.
  void Finish() {
    Count(pending_);
    pending_.clear();
  }

 private:
  void Count(const QByteArray& line) {
    if (!counts_) return;
    if (line.startsWith("[Warning]")) ++counts_->warnings;
    else if (line.startsWith("[Error]")) ++counts_->errors;
  }
  RteGeneratorOutput* counts_;
  QByteArray pending_;
};
}  // namespace

bool RunRteGenerator(const RteGeneratorCall& call,
                     const std::function<void(int, const ConsoleArgs&)>& printResource,
                     RteGeneratorOutput* printed) {
  QString program, text;
  QStringList arguments;
  if (!BuildRteGeneratorCommand(call, &program, &arguments, &text)) {
    const RteGeneratorPaths paths = GetRteGeneratorPaths(call);
    printResource(1022, {paths.program, paths.script});
    return false;
  }
  // Our own buffered text must go out first, or it could appear after the child's output.
  std::fflush(stdout);
  QProcess child;
  // Error output goes straight to our error channel, so its lines are not counted.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.setInputChannelMode(QProcess::ForwardedInputChannel);
  if (!call.workingDirectory.isEmpty()) child.setWorkingDirectory(call.workingDirectory);
  child.start(program, arguments);
  if (!child.waitForStarted(-1)) {
    printResource(1024, {});
    return false;
  }
  OutputCounter counter(printed);
  while (child.state() != QProcess::NotRunning) {
    // Short waits let output appear while the child runs; a single unlimited wait would hold it
    // back to the end.
    child.waitForFinished(20);
    counter.Take(child.readAllStandardOutput());
  }
  // Fetches what arrived between the last read and the end of the process.
  counter.Take(child.readAllStandardOutput());
  counter.Finish();
  // Tested before the exit code, which means nothing after a crash.
  if (child.exitStatus() == QProcess::CrashExit) {
    printResource(1023, {text});
    return false;
  }
  const int code = child.exitCode();
  // No message here, since the generator has reported its own errors. The counts do not affect the
  // result: printed errors with exit code 0 still give true.
  if (code == 1) return false;
  if (code == 255) {
    printResource(1023, {text});
    return false;
  }
  return true;
}
