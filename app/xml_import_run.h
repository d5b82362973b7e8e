#pragma once
// The import of AUTOSAR XML files for callers below the import dialog (the ECU project's external
// files page, the re-import of changed service component files, the project update): they run the
// dialog's own import, which the design program installs. One import path for every caller.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

class QWidget;
namespace mr::objsrv {
class IElement;
}

// All options of an import at once: substitute missing objects; package import (0 default
// packages, 1 from file); use import mode preset; set preset for created objects; preset for
// created objects (0 overwrite, 1 keep); allow modification of locked objects; consistency check;
// (unused); lock created objects; merge AR elements; selective import (0 all, 1 communication
// only); replace legacy data types; extra flag.
struct VImportOptionSet {
  int values[13] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
};

// The options of a re-import of service component files: substitute missing objects, the
// packages of the files, locked objects may change; nothing else.
const VImportOptionSet& ReimportPreset();

struct VXmlImportRequest {
  QWidget* parent = nullptr;
  // The package import is locked and no ECU project is asked for.
  bool fixedTarget = false;
  // The ECU project the import is for (may be null).
  mr::com::ComPtr<mr::objsrv::IElement> target;
  // The files, in this order; the last-import list is emptied before and after the run.
  QStringList files;
  // Without a window (messages to the output window), else the dialog shows the files.
  bool silent = true;
  bool reportErrors = true;
  // The options of this run (the caller's are put back afterwards); none: the dialog's.
  const VImportOptionSet* options = nullptr;
  // Every file or none: when the import refuses one of the files (one that does not read, or
  // that the import does not take), nothing is imported.
  bool everyFile = false;
};

struct VXmlImportRefusal {
  QString file;
  QString why;
};

struct VXmlImportOutcome {
  // The import was carried out.
  bool imported = false;
  // Why not: the server's error and its description (S_OK when nothing failed).
  HRESULT error = S_OK;
  QString errorText;
  // The files the import did not take, each with the reason.
  std::vector<VXmlImportRefusal> refused;
};

using VXmlImportRunner = std::function<VXmlImportOutcome(const VXmlImportRequest& request)>;
// Installs the runner and answers the previous one.
VXmlImportRunner SetXmlImportRunner(VXmlImportRunner runner);
// Runs the import; without an installed runner nothing is imported (E_NOTIMPL).
VXmlImportOutcome RunXmlImport(const VXmlImportRequest& request);
