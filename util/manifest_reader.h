#pragma once
// Asks the application manifest whether the installation's components have the required
// versions, and lists them with found and required versions for the version dialog.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

namespace mr::manifest {
class IManifestComponent;
}

struct VComponentVersion {
  QString name;
  QString version;
  QString requiredVersion;
  QString path;
};

// The columns of the version dialog's list.
inline constexpr char kComponentVersionColumns[] = "Name,130,Version,60,Required Version,120,Path,400";

// True when the components of the application are consistent. Unless silent, every problem
// found is shown in an error box. A failure to create the manifest raises the COM error.
bool VerifyApplicationManifest(std::int32_t application, bool silent);
// The manifest itself first, then one row per component (each file name once).
std::vector<VComponentVersion> GetComponentVersionList(std::int32_t application);
// The problem texts of one component, in the order they are shown.
QStringList CollectComponentProblems(mr::manifest::IManifestComponent* component,
                                     const QString& programFolder);
// "%d.%d.%d.%d"
QString FormatVersionNumbers(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
