/*
 * Runs the MRWspChecker program as a child process and turns its printed text into findings that
 * two runs can be compared by. CheckWorkspace reads unresolved references from a first run with
 * -er and -v, and takes error and warning lines from that run's report or, after exit code 4, from
 * a second run's. The comparing functions drop line numbers first, so a finding that only moved
 * still matches.
 */
#include "checker_findings.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct CheckerRun {
  int exitCode = -1;
  QString output;
};

// The exit code stays -1 on a timeout, a failed start or a crash, which CheckWorkspace reports as
// a finding.
CheckerRun RunWorkspaceChecker(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), args);
  CheckerRun run;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    run.output = QStringLiteral("MRWspChecker did not finish: ") + p.errorString() + u'\n';
  } else if (p.exitStatus() == QProcess::NormalExit) {
    run.exitCode = p.exitCode();
  }
  run.output += QString::fromUtf8(p.readAll());
  return run;
}

// The error and warning lines of a report.
void AddCheckFindings(const QString& report, QStringList& findings) {
  for (const QString& line : report.split(u'\n'))
    if (line.startsWith(QLatin1String("[error]")) || line.startsWith(QLatin1String("[warning]")))
      findings << line.trimmed();
}

}  // namespace

// Leaves out warnings, "unresolved" lines and the lines about how a run ended.
QStringList WorkspaceCheck::Errors() const {
  QStringList errors;
  for (const QString& f : findings)
    if (f.startsWith(QLatin1String("[error]"))) errors << f;
  return errors;
}

std::string WorkspaceCheck::Text() const {
  return (findings.join(u'\n') + QStringLiteral("\n--- what the checker printed:\n") + output).toStdString();
}

WorkspaceCheck CheckWorkspace(const QString& mcf, const QString& modelObject) {
  WorkspaceCheck check;
  const QStringList args{QStringLiteral("-d"), mcf, QStringLiteral("-m"), modelObject};
  const CheckerRun resolving = RunWorkspaceChecker(args + QStringList{QStringLiteral("-er"), QStringLiteral("-v")});
  check.exitCode = resolving.exitCode;
  check.output = resolving.output;
  // The verbose list of what cannot be resolved: "Reference:  <path>" then "Owner:      <path>".
  static const QRegularExpression unresolved(QStringLiteral("^\\s*Reference:\\s*(.*)\\n\\s*Owner:\\s*(.*)$"),
                                             QRegularExpression::MultilineOption);
  // The pattern spans two lines: "Reference:  /P/If" followed by "Owner:      /P/X" gives
  // "unresolved /P/If from /P/X".
  for (auto it = unresolved.globalMatch(resolving.output); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    check.findings << QStringLiteral("unresolved %1 from %2").arg(m.captured(1).trimmed(), m.captured(2).trimmed());
  }
  QString report = resolving.output;
  // Only the report is replaced; check.exitCode keeps the 4 of the first run.
  if (resolving.exitCode == 4) {
    const CheckerRun checking = RunWorkspaceChecker(args);
    check.output += QStringLiteral("\n--- again without -er:\n") + checking.output;
    report = checking.output;
    if (checking.exitCode != 0 && checking.exitCode != 1)
      check.findings << QStringLiteral("MRWspChecker without -er ended with %1").arg(checking.exitCode);
  }
  AddCheckFindings(report, check.findings);
  // A nonzero exit code therefore never comes back with an empty list.
  if (check.exitCode != 0 && check.exitCode != 1 && check.exitCode != 4)
    check.findings << QStringLiteral("MRWspChecker ended with %1").arg(check.exitCode);
  else if (check.exitCode != 0 && check.findings.isEmpty())
    check.findings << QStringLiteral("MRWspChecker ended with %1 and named no finding").arg(check.exitCode);
  return check;
}

namespace {

// A finding without the line of its file ("(File.arxml line 12)", "(File.arxml line 4: ...)"),
// which an edit above it moves.
QString OnAnyLine(QString finding) {
  static const QRegularExpression line(QStringLiteral(" line [0-9]+(?=[:)])"));
  return finding.remove(line);
}

}  // namespace

bool HasCheckerFinding(const QStringList& findings, const QString& finding) {
  const QString wanted = OnAnyLine(finding);
  for (const QString& f : findings)
    if (OnAnyLine(f) == wanted) return true;
  return false;
}

QStringList NewCheckerFindings(const WorkspaceCheck& before, const WorkspaceCheck& now) {
  // The same finding on another line is not new.
  const auto same = OnAnyLine;
  // Each earlier finding pays for one later one. With "a" once before and twice now, the count
  // goes 1, 0, -1, so the second is added; an unknown finding starts at 0 and is added at once.
  QHash<QString, int> left;
  for (const QString& f : before.findings) ++left[same(f)];
  QStringList added;
  for (const QString& f : now.findings)
    if (--left[same(f)] < 0) added << f;
  return added;
}
