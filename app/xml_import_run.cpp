#include "app/xml_import_run.h"

#include <utility>

namespace {
VXmlImportRunner& InstalledRunner() {
  static VXmlImportRunner runner;
  return runner;
}
}  // namespace

const VImportOptionSet& ReimportPreset() {
  static const VImportOptionSet preset{{1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};
  return preset;
}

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
