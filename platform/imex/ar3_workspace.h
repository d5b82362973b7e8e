#pragma once
// AUTOSAR 3 workspaces: whether a workspace needs conversion, its AUTOSAR 4 form in memory, and
// the conversion on disk (docs/autosar3-conversion.md).
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/imex/workspace_io.h"

namespace mr::imex {

// True when the workspace file names an AUTOSAR 2.1 to 3.2 schema, or none (its default is 2.1).
bool McfNeedsConversion(const McfFile& mcf);
// The same for a file on disk; false when it cannot be read as a workspace file. An interrupted
// save of it (a conversion killed after its journal) is completed first, as every open completes
// it, so that every program asks the workspace file that open reads; where it cannot be completed
// the answer is false (the open says why). What was put right goes to `note` (without one, to the
// program's warning output).
bool WorkspaceNeedsConversion(const QString& mcfPath, QString* note = nullptr);
// Why a program that reads AUTOSAR 4 workspaces only does not read this one (a reader's error
// message, after the file's path), and the two ways
// to an AUTOSAR 4 form: the design program's conversion, or the job that writes a converted copy
// and leaves the workspace as it is.
QString Autosar3WorkspaceRefusal(const QString& mcfPath, const QString& arSchema);

struct ConvertedWorkspace {
  // The AUTOSAR 4 workspace as the conversion would write it: its workspace file and documents
  // (with the paths they get), nothing written yet.
  LoadedWorkspace workspace;
  // The ARSCHEMA the workspace file names (its AUTOSAR 3 release).
  QString sourceArSchema;
  // Per document: true when it is new (an AUTOSAR 3 file's form or the base types).
  std::vector<bool> made;
  // The files the AUTOSAR 4 workspace no longer uses: the AUTOSAR 3 originals and the DCB and
  // GENATTR companions.
  QStringList obsolete;
  // What the conversion does, one line each: the files it writes, and every "not converted" line.
  QStringList report;
  QStringList notConverted;
};

// Reads the workspace and converts its AUTOSAR 3 files for `target` (nothing is written). On
// failure `error` names the file that could not be read.
bool ReadConvertedWorkspace(const QString& mcfPath, const SchemaInfo& target, ConvertedWorkspace* out,
                            ReadError* error);

// Replaces the workspace by its AUTOSAR 4 form in the newest release: every new file and the
// workspace file in one journaled save, then (when asked) the obsolete files are removed. A
// failure leaves the old workspace whole. `resultText` gets the report lines; `unreadable` is set
// when the failure was a file that could not be read (rather than one that could not be written).
bool ConvertWorkspaceFiles(const QString& mcfPath, bool deleteObsolete, QString* resultText, QString* error,
                           bool* unreadable = nullptr);

}  // namespace mr::imex
