/*
 * Runs the external report runner once and returns the outcome as a flag and a text.
 * RunReportGenerator builds the command from the folders and hands it to a
 * VReportGeneratorProcess, which starts the program, gathers both output streams into one text and
 * waits for the end under a time limit. That text goes to the caller in either case, and to the
 * output window when the run failed.
 */
#include "reporting/report_run.h"

#include <QTimer>

#include "core/constants/report_constants.h"
#include "core/object/neighbours/window_foundation.h"
#include "reporting/report_utils.h"
#include "util/child_process.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

namespace {

constexpr int kUnknownReportError = 8153;
constexpr int kReportFinished = 8154;

class VReportGeneratorProcess : public VRedirect {
 public:
  // False when the start failed or the runner ended with a code other than 0 or was stopped.
  bool Run(const QString& program, const QStringList& arguments, const QString& folder, int timeLimitMs) {
    commandLine_ = CommandLineText(program, arguments);
    output_.clear();
    if (!Start(program, arguments, folder, false, true)) return false;
    // The timer lives in this call, so it cannot fire after Run has returned. A QTimer needs a
    // running event loop, so the limit depends on WaitForEnd handling events while it waits.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [this, timeLimitMs] {
      // The flag fails the run whatever exit code the stopped process leaves. In the text below,
      // 300000 ms reads as 300 seconds and 1500 ms as 1.5.
      timedOut_ = true;
      output_ += QStringLiteral("The report runner did not end within %1 seconds and was stopped.\n")
                     .arg(QString::number(timeLimitMs / 1000.0));
      Stop();
    });
    limit.start(timeLimitMs);
    const quint32 code = WaitForEnd();
    return code == 0 && !timedOut_;
  }
  // The runner's whole output, else the start failure, else the command line.
  QString Message() const { return output_.isEmpty() ? commandLine_ : output_; }

 protected:
  void OnStdOut(const QString& text) override { output_ += text; }
  void OnStdErr(const QString& text) override { output_ += text; }

 private:
  QString commandLine_;
  QString output_;
  bool timedOut_ = false;
};

}  // namespace

bool RunReportGenerator(const QString& reportingFolder, const QString& designsFolder, const QString& dataFile,
                        const QString& outputFile, QString* message, int timeLimitMs) {
  VWaitCursor wait;
  // No separator is added, so with a folder that has no trailing slash the file constants must
  // begin with one.
  const QString runner = reportingFolder + kReportRunnerFile;
  const QString design = designsFolder + kReportDesignFile;
  const QStringList arguments{design, outputFile, dataFile};
  WriteOutputMessage(1, QStringLiteral("Processing:\n"));
  WriteOutputMessage(1, VRedirect::CommandLineText(runner, arguments) + u'\n');
  VReportGeneratorProcess process;
  const bool ok = process.Run(runner, arguments, reportingFolder, timeLimitMs);
  const QString last = process.Message();
  if (message) *message = last;
  if (!ok) {
    if (!last.isEmpty()) WriteOutputMessage(1, last.endsWith(u'\n') ? last : last + u'\n');
    else WriteOutputMessage(1, LoadResourceString(kUnknownReportError));
    return false;
  }
  WriteOutputMessage(1, LoadResourceString(kReportFinished));
  return true;
}
