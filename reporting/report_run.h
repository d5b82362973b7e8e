#pragma once
// Starting the report runner: rg from the reporting folder, by its absolute path, with the
// design, the output file and the data file as its arguments (no shell), hidden, with its output
// captured. A run that does not end within the time limit is stopped and counts as failed.
#include <QString>

// How long a report may take to render.
inline constexpr int kReportRunnerTimeLimitMs = 300000;

// True when the runner started and ended with exit code 0. message receives what the runner
// printed (all of it), or the start failure, or the command line when it printed nothing. The
// start, the command and the outcome go to the output window.
bool RunReportGenerator(const QString& reportingFolder, const QString& designsFolder, const QString& dataFile,
                        const QString& outputFile, QString* message, int timeLimitMs = kReportRunnerTimeLimitMs);
