#pragma once
// The machine-wide settings of the external RTE generator and of the generated
// output, kept in the settings profile (section "Settings"), read once per
// process.
#include <QString>

class VRteGeneratorToolSettings {
 public:
  QString globalOutputPath;  // "GlobalOutputPath3"
  QString toolPath;          // "StdRTEGenToolPath3"
  QString generatorName;     // "StdRTEGenName3"
  QString commandLine;       // "StdRTEGenCmd3"

  // The command line when none is stored.
  static QString DefaultCommandLine();
  // Machine value, overridden by the user's; an empty value takes the default.
  void Load();
  // The values that differ from what was loaded or last stored, for the user, in this order; false
  // where one could not be written. A value nobody changed is not written: written, it would
  // pin the machine's value of today into the user's settings.
  bool Store(QString* error = nullptr);

 private:
  struct Texts {
    QString globalOutputPath, toolPath, generatorName, commandLine;
  };
  struct Value;
  static const Value kValues[];
  Texts stored_;  // as loaded or last stored
};

// The process-wide settings, loaded on first use.
VRteGeneratorToolSettings& GetRteGeneratorToolSettings();
