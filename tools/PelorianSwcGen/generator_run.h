#pragma once
// The generator program's whole run, callable from tests.
#include <QString>
#include <QStringList>

namespace rtegen {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitErrorsReported = 1,   // model or output errors, each printed as an "[Error] RTE - " line
  kExitInternalFailure = 255 // unusable command line or system-information file
};

// args: the arguments after the program name ("<instance id> -j <file>"). Output goes to `out`
// (standard output when null).
int RunGenerator(const QStringList& args, QString* out = nullptr);

}  // namespace rtegen
