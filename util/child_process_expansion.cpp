#include "util/child_process.h"
#include "util/macro_expansion.h"

void ExpandCommandLineArguments(VCommandLineExpander* expander, QString* program,
                                QStringList* arguments) {
  if (!expander) return;
  // Each argument is expanded on its own: it stays one argument whatever its value holds.
  QString out;
  expander->Expand(*program, out);
  *program = out;
  for (QString& arg : *arguments) {
    expander->Expand(arg, out);
    arg = out;
  }
}
