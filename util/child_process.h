#pragma once
// Child processes with captured output.
//
// VRedirect runs an outside program as a child process, reads its standard output and standard
// error in chunks of at most 2048 bytes and reports the start, every chunk and the end through
// virtual callbacks. While the main child runs, further starts on the same object become nested
// children (at most 10 counted at a time) whose output reaches the same callbacks.
//
// Every child is a QProcess started with a program and an argument list, never through a shell.
// Output is read on the thread that owns the object (the UI thread), from its event loop:
// callbacks never come from another thread, and what a child wrote before it ended is reported
// before the end callback. WaitForEnd runs a nested event loop, so the caller's events (painting,
// timers, queued calls) stay served while it waits.
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class QEventLoop;
class VCommandLineExpander;

class VRedirect {
 public:
  static constexpr int kMaxNestedChildren = 10;
  static constexpr qsizetype kChunkSize = 2048;
  // Exit code reported for a main child that had not ended when the run was stopped.
  static constexpr quint32 kStillActive = 259;
  // Exit code of a child that died of a signal: outside the 8 bits a real exit code has.
  static constexpr quint32 kCrashedExitCode = 0x100;
  // WaitForEnd with nothing to wait for.
  static constexpr quint32 kNothingToWaitFor = 0xFFFFFFFFu;

  VRedirect();
  VRedirect(const VRedirect&) = delete;
  VRedirect& operator=(const VRedirect&) = delete;
  virtual ~VRedirect();  // runs Stop

  // Starts a main child, or a nested child while the main child runs. True when a child was
  // started. With redirect off the child inherits this process's standard channels (no output
  // callbacks come). An empty working folder keeps the current one.
  bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
             bool showWindow, bool redirect);

  // Waits for the first of: the main child's end (its exit code; at once when it has already
  // ended), or the end of a nested child (its exit code; the child's entry is removed).
  quint32 WaitForEnd();

  // True while the main child runs.
  bool IsRunning() const;

  // Ends the run: the main child is asked to end, then killed; nested children are ended too.
  void Stop();

  // Number of nested children whose end WaitForEnd has not seen yet.
  int NestedCount() const { return static_cast<int>(nested_.size()); }

  // The text shown for a command: the program in double quotes, then the arguments, each in
  // double quotes when it holds a blank or a quote or is empty.
  static QString CommandLineText(const QString& program, const QStringList& arguments);

 protected:
  // After a main or nested child was started.
  virtual void OnChildStarted(const QString& commandLine) {}
  // Each chunk of standard output; also the start failure texts.
  virtual void OnStdOut(const QString& text) {}
  // Each chunk of standard error.
  virtual void OnStdErr(const QString& text) {}
  // After the main child's end (its output all reported) or, inside WaitForEnd, a nested child's end.
  virtual void OnChildEnded() {}

 private:
  struct Child;
  std::shared_ptr<Child> StartChild(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder, bool redirect, bool nested);
  void ReadChannel(Child& child, bool standardError);
  void OnMainFinished();
  void ReportText(const QString& format, const QString& commandLine);

  std::shared_ptr<Child> main_;
  std::vector<std::shared_ptr<Child>> nested_;
  QEventLoop* waitLoop_ = nullptr;
  bool running_ = false;
  bool redirect_ = false;
  bool mainEnded_ = false;
  quint32 mainExitCode_ = kStillActive;
};

// Adds the making of the command line: the program path and the arguments are expanded with the
// expander's placeholders, and the working folder defaults to the program's folder.
class VProcessStarter : public VRedirect {
 public:
  // The expander is not owned and may be null (no expansion).
  explicit VProcessStarter(VCommandLineExpander* expander);

  bool Run(const QString& program, const QStringList& arguments, const QString& workingFolder = {});
  // True only when the child was started and ended with exit code 0.
  bool RunAndWait(const QString& program, const QStringList& arguments);

 protected:
  void OnChildStarted(const QString& commandLine) override = 0;
  void OnStdOut(const QString& text) override = 0;
  void OnStdErr(const QString& text) override = 0;

 private:
  VCommandLineExpander* expander_;
};

// There is no window/console distinction between executables here: every program is started as
// a console program, hidden, with its output captured.
bool IsWindowsExecutable(const QString& path);

// Expands the program path and every argument with the expander's placeholders.
void ExpandCommandLineArguments(VCommandLineExpander* expander, QString* program,
                                QStringList* arguments);
