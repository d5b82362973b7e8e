#pragma once
// The design program's process starter: the command is expanded with the placeholders of one
// model object, the start is announced in the output window's code-generation view as
// "Executing <command>", and everything the child writes appears there as it arrives (standard
// error as errors).
#include "util/child_process.h"
#include "util/macro_expansion.h"

class VApplProcessStarter : public VProcessStarter {
 public:
  explicit VApplProcessStarter(const MacroModelObject& object);

 protected:
  void OnChildStarted(const QString& commandLine) override;
  void OnStdOut(const QString& text) override;
  void OnStdErr(const QString& text) override;

 private:
  // Writes a line to the output window on the thread that owns it: directly there, else handed
  // over through a queued call (nothing is dropped).
  static void WriteLine(int level, const QString& text, int messageCategory);

  VApplCommandLineExpander expander_;
};
