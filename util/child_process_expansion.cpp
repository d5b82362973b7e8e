#include "util/child_process.h"

void ExpandCommandLineArguments(VCommandLineExpander* expander, QString* program,
                                QStringList* arguments) {
  (void)expander;
  (void)program;
  (void)arguments;
}
