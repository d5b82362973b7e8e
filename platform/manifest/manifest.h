#pragma once
// The application manifest: which of our components each application is made of, the versions
// it requires and the versions present, and creation of objects by ProgID.
//
// Our components are linked into the programs, so the built-in table is made from the
// generated version header: every component is found in the running program with the build's
// version. A component still fails the check when the class it must define is not registered
// with the ProgID factory (its Init() was not called) or when a table given by a caller says
// otherwise.
//
// Applications: 1 is the design program, 4 the console tools.
#include <array>
#include <cstdint>
#include <optional>

#include <QList>
#include <QMap>
#include <QString>

#include "platform/com/comptr.h"
#include "platform/manifest/manifest_interfaces.h"

namespace mr::manifest {

// The class ids under which the two facades are registered with the ProgID factory.
inline constexpr char kManifestServerClass[] = "{CF543FB9-F8A1-4C48-A3FA-83085F9FFF04}";
inline constexpr char kManifestLibraryClass[] = "{926D4523-E552-4C1C-BE75-392C8C369C66}";
// The library names the facades report for themselves.
inline constexpr char kManifestServerFile[] = "MR4ApplicationManifest.dll";
inline constexpr char kManifestLibraryFile[] = "MRApplicationManifest64.dll";

constexpr std::int32_t kDesignProgram = 1;
constexpr std::int32_t kConsoleTools = 4;

using Version = std::array<std::int32_t, 4>;

// The build's version: major, minor, patch, 0.
Version BuildVersion();
// "%d.%d.%d.%d"
QString VersionText(const Version& v);

struct ComponentEntry {
  QString description;   // what the component is
  QString fileName;      // its name in the version lists
  QString className;     // ProgID it must register; empty when it defines none
  QString relativePath;  // found file relative to the program folder; empty: the running program
  Version required{};
  std::optional<Version> found;  // none: the component is not present
  bool optional = false;         // reported as not checked
};

struct ManifestTable {
  QString requiredVersion;   // of the manifest itself
  QString availableVersion;
  QMap<std::int32_t, QList<ComponentEntry>> applications;
};

// The table of this build.
ManifestTable BuiltInManifest();

// State bits of one component (see manifest_interfaces.h), with the ProgID factory's registry
// as it is now.
std::int32_t ComponentStatus(const ComponentEntry& c);

// The two facades over a table (for a manifest of the caller's making, e.g. in tests).
com::ComPtr<IApplicationManifest> MakeManifestServer(const ManifestTable& table);
com::ComPtr<IManifestLibrary> MakeManifestLibrary(const ManifestTable& table);

// Registers both facades over the built-in table under their class ids. Idempotent.
void Init();

}  // namespace mr::manifest
