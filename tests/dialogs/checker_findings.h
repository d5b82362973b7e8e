#pragma once
// The workspace checker run on a saved workspace, for tests that show an edit adds no fault: what
// it finds on one model object, and what a later run finds that an earlier one did not (so the
// faults a fixture holds on purpose do not count).
#include <QString>
#include <QStringList>
#include <string>

// What MRWspChecker -er finds when it checks one model object (a component type, an ECU project)
// of a workspace: each reference of the whole model it cannot resolve, as "unresolved <path> from
// <owner>", and each error and warning of the check, as its line ("[error]   40001: /P/X: ...").
// The check itself does not run while references are unresolved: then it runs again without -er.
// A run that fails and names no finding answers one line that says how it ended.
struct WorkspaceCheck {
  int exitCode = -1;  // of the run with -er
  QStringList findings;
  QString output;  // what the runs printed, for a failure message

  // The findings that are errors of the check.
  QStringList Errors() const;
  // The findings one per line, for a failure message.
  std::string Text() const;
};

WorkspaceCheck CheckWorkspace(const QString& mcf, const QString& modelObject);

// The findings of now that before did not have (a finding before had n times counts as new from
// its n+1-th time on), each as it stands in now.
QStringList NewCheckerFindings(const WorkspaceCheck& before, const WorkspaceCheck& now);

// Whether findings hold `finding`, on any line of its file: a copy's finding stands where the copy
// was written, its original's where the original stands.
bool HasCheckerFinding(const QStringList& findings, const QString& finding);
