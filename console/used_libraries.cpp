#include "console/used_libraries.h"

#include "platform/manifest/manifest.h"
#include "util/format.h"
#include "util/manifest_reader.h"

QString BuildConsoleUsedLibrariesText() {
  QString text = QStringLiteral(
      "Used Libraries:\n---------------\n\n Name                         | Version  | Req. Version | Path\n"
      "------------------------------|----------|--------------|------\n");
  // Columns are padded, not cut, so that long names and paths stay whole.
  for (const VComponentVersion& row : GetComponentVersionList(mr::manifest::kConsoleTools))
    text += FormatText(QStringLiteral(" %-28s | %-8s | %-12s | %s\n"), {row.name, row.version, row.requiredVersion, row.path});
  return text;
}

bool CheckConsoleLibraries() { return VerifyApplicationManifest(mr::manifest::kConsoleTools, false); }
