#pragma once
// The job of one MRImEx run, filled from the command line, and its runner.
#include <QString>
#include <QStringList>

class QTextStream;

namespace mrimex {

struct ImExJob {
  QString workspace;       // -d: the workspace file (.mcf)
  QStringList kinds;       // -ot: kinds to export ("ECUProject;ComponentType;DataType"); empty: all
  QString exportFile;      // -ef: the file to write
  QString schemaName;      // -s: "autosar4.3.1" .. "autosar4.6.0"; empty: the workspace's schema
  QStringList importFiles; // -if: AUTOSAR XML files to add to the workspace
  // -dropunsupported: what the chosen release cannot hold is left out of the export (each item
  // listed) instead of refusing it.
  bool dropUnsupported = false;
  bool help = false;       // -h
};

// Fills the job; on a usage error returns false with the reason.
bool ParseCommandLine(const QStringList& args, ImExJob* job, QString* error);
QString UsageText();
// Runs the job; messages go to `out` and `err`. Returns the exit code.
int RunJob(const ImExJob& job, QTextStream& out, QTextStream& err);

}  // namespace mrimex
