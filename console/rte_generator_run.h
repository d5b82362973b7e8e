#pragma once
// Starting the RTE generator: the generator program of the generator folder, or its Perl script
// through the interpreter, and the judgement of its exit code.
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include "console/console_args.h"

struct RteGeneratorCall {
  QString generatorFolder;        // ends with "/"
  QString generatorName;          // "PelorianSwcGen"
  qint64 instanceId = 0;
  QString perlParameters;         // split like a command line, passed after "-CA"
  QStringList generatorArguments; // e.g. {"-j", "<system-information file>"}
  QString workingDirectory;       // the temporary folder
};

struct RteGeneratorPaths {
  QString program;  // folder + name
  QString script;   // folder + "Scripts/" + name + ".pl"
};
RteGeneratorPaths GetRteGeneratorPaths(const RteGeneratorCall& call);

// The program and arguments that would be started; empty program when neither file exists.
// `commandText` gets the command line as one text, for messages.
bool BuildRteGeneratorCommand(const RteGeneratorCall& call, QString* program, QStringList* arguments,
                              QString* commandText);

// What the generator printed, counted by level.
struct RteGeneratorOutput {
  int warnings = 0;
  int errors = 0;
};

// Runs the generator; its output is passed on to ours as it comes, and `printed` (when given)
// gets its counts. Messages 1022, 1023 and 1024 go through `printResource`. True when the
// generator ran and its exit code counts as success: 1 means it reported its own errors, 255 (and
// a crash) is message 1023; any other code is success.
bool RunRteGenerator(const RteGeneratorCall& call,
                     const std::function<void(int id, const ConsoleArgs& args)>& printResource,
                     RteGeneratorOutput* printed = nullptr);
