#pragma once
// The command line of the design program: the program's own flags (compared exactly,
// case-sensitive), the values of the jobs, the pass-through values of the cpp job and the
// result-file path, beside the framework's own flags (Embedding, Automation, Register,
// Unregister and their forms, compared without regard to case).
//
// A token is a flag when it begins with "-", or with "/" followed by one of the known flag
// names, so that absolute paths stay values. After "cpp" every token is a pass-through value,
// with a leading "-" or "/" removed.
#include <QString>
#include <QStringList>

class VMRCommandLineInfo {
 public:
  // The framework's shell commands.
  enum ShellCommand { FileNew = 0, FileOpen = 1, FilePrint = 2, FilePrintTo = 3, FileDDE = 4,
                      FileDDENoShow = 5, AppRegister = 6, AppUnregister = 7, RestartByRestartManager = 8 };

  // Parses the arguments after the program name.
  void Parse(const QStringList& args);
  // One argument; isFlag when its first character was a flag prefix (already removed).
  void ParseParam(const QString& token, bool isFlag, bool isLast);

  // Framework fields.
  bool showSplash = true;
  bool runEmbedded = false;
  bool runAutomated = false;
  bool registerPerUser = false;
  int shellCommand = FileNew;
  QString fileName;
  QString printerName, driverName, portName;
  QString restartIdentifier;

  // The program's own values.
  QString sourceWorkspace;
  QString targetPath;
  QString schemaName;
  QStringList passThrough;
  QStringList arguments;  // every argument as given, for a hand-over to another installation
  QString currentFlag;
  QString jobValue1, jobValue2, jobValue3, jobValue4;
  QString bValue, fValue, evsValue2, lValue;
  int valueCounter = -1;
  bool du = false, registerFlag = false, u = false, s = false, n = false, a = false, m = false, f = false;
  bool suppressStartupDlg = false, help = false, cm = false, hm = false, evs = false;
  bool dropUnsupported = false;  // the a job into an older release leaves out what it cannot hold

  // True when a token with this prefix character is a flag (see above).
  static bool IsFlagToken(const QString& token);

 private:
  void ParseFlagWord(const QString& word);
  void ParseFrameworkFlag(const QString& word);
  void ParsePositional(const QString& value);
};

// The job that a parsed command line selects, first match in this order.
enum class VJob { Unregister, Register, Update, SilentUpdate, NewWorkspace, SaveAs, Merge, MergeHandOver,
                  Cm, Hm, Evs, None };
VJob SelectJob(const VMRCommandLineInfo& info);
// Jobs that run without user interface; a run is also silent when embedded or with pass-through
// values.
bool IsSilentJob(VJob job);
bool IsSilentRun(const VMRCommandLineInfo& info);
// Whether the run reports a failing run code at exit (result file and exit code): off for the
// registration runs, merge, cm, hm and a plain start, unless a file or pass-through values are given.
bool WantsResult(const VMRCommandLineInfo& info);

// The usage text (string 36545) filled with the program's texts.
QString UsageText();
