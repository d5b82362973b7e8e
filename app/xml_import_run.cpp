/*
 * Passes import requests to one process-wide runner, which is empty until SetXmlImportRunner fills
 * it.
 */
#include "app/xml_import_run.h"

#include <utility>

#include "core/constants/global_objects.h"

namespace {
// Built on first call, so even another file's static initialiser can install a runner.
VXmlImportRunner& InstalledRunner() {
  static VXmlImportRunner runner;
  return runner;
}
}  // namespace

const VImportOptionSet& ReimportPreset() {
  static const VImportOptionSet preset = [] {
    VImportOptionSet p;
    // The table must not exceed the 13 slots of values.
    for (std::size_t i = 0; i < kDefaultImportOptionSet.size(); ++i) p.values[i] = kDefaultImportOptionSet[i];
    return p;
  }();
  return preset;
}

// An empty runner uninstalls the current one, and RunXmlImport then answers E_NOTIMPL.
VXmlImportRunner SetXmlImportRunner(VXmlImportRunner runner) { return std::exchange(InstalledRunner(), std::move(runner)); }

VXmlImportOutcome RunXmlImport(const VXmlImportRequest& request) {
  if (!InstalledRunner()) {
    VXmlImportOutcome none;
    none.error = E_NOTIMPL;
    none.errorText = QStringLiteral("The import of AUTOSAR XML files is not available.");
    return none;
  }
  return InstalledRunner()(request);
}
