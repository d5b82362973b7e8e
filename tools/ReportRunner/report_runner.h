#pragma once
// The report runner: applies a report design (an XSLT 1.0 stylesheet, with the EXSLT functions)
// to the report data file and writes the HTML file.
//
// Everything it reads is read without the network, without a DTD and without entities: a
// document that carries a DTD is refused. The design may read further files (xsl:import,
// xsl:include, document()) only below the folder that holds it; it may not write files, make
// folders or use the network, and its template nesting is bounded so that endless recursion
// ends in an error. The HTML file is written through a temporary file and a rename, so a failed
// run leaves an older report as it was. The data file must be a regular file of a bounded size;
// the output goes through the output guard (never over an input or a workspace's file, also
// not through a link onto one) and has a bounded size.
#include <QString>
#include <QtGlobal>

namespace report_runner {

struct RunnerJob {
  QString design;  // the stylesheet
  QString output;  // the HTML file
  QString data;    // the report data file
};

// Nesting limit of templates and variables (xsltMaxDepth).
inline constexpr int kMaxTemplateDepth = 1000;
// The largest report data file read, and the largest report written.
inline constexpr qint64 kMaxReportDataSize = qint64(512) << 20;
inline constexpr qint64 kMaxReportSize = qint64(512) << 20;
// The memory a run may take (address space): a design that builds ever longer texts ends in an
// error instead of taking the machine's memory.
inline constexpr qint64 kMaxRunMemory = qint64(2) << 30;

// Runs the job; answers an exit code of exit_codes.h and, unless it is 0, the reason in message
// (every diagnostic of the XML and XSLT libraries, one per line).
int RunReport(const RunnerJob& job, QString* message);

// The usage text of the program.
QString UsageText();

}  // namespace report_runner
