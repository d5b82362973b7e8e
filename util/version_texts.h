#pragma once
// Server file look-up and version texts.
//
// The program's in-process servers are created through the ProgID factory and live in the program
// file itself; there is no class registry. Files carry no version resources here: the version of
// the program comes from the build, and other modules are known by the versions registered for
// them (the application manifest registers its components).
#include <cstdint>

#include <QString>

struct VModuleVersionInfo {
  std::uint32_t fileVersionMS = 0;     // major << 16 | minor
  std::uint32_t fileVersionLS = 0;     // build << 16 | service pack
  std::uint32_t productVersionMS = 0;  // release in the high word
  std::uint32_t productVersionLS = 0;  // sprint in the low word
  std::uint32_t fileFlags = 0;         // kVersionPrerelease
  QString companyName;
  QString fileDescription;
  QString legalCopyright;
};
constexpr std::uint32_t kVersionPrerelease = 2;

// The version information of the program itself (from the build).
VModuleVersionInfo OwnModuleVersionInfo();
// Registers (or replaces) the version information of a module file, by its path.
void RegisterModuleVersionInfo(const QString& modulePath, const VModuleVersionInfo& info);
void UnregisterModuleVersionInfo(const QString& modulePath);
// The information of the module (the program itself for an empty path); false when it has none.
bool GetModuleVersionInfo(const QString& modulePath, VModuleVersionInfo* info);

// The file of the in-process server of a class: none is registered by class id (empty text).
QString GetInProcServerPathOfClsid(const QString& classId);
// The file of the in-process server of a ProgID: the program file when the ProgID factory knows
// the ProgID, else empty. The class-id output (when given) is left as it is: ProgIDs name no
// class ids here.
QString GetInProcServerPathOfProgId(const QString& progId, QString* classId = nullptr);

// "major.minor.build" with " (R<release> Sprint-<sprint>)", or " (SP<n>)" and " PRERELEASE".
QString FormatFileVersionText(const VModuleVersionInfo& info);
// The version text of the module (the program for an empty path); empty when it has no version
// information (the outputs are then left unchanged).
QString GetFileVersionText(const QString& modulePath, std::uint32_t* versionMS = nullptr,
                           std::uint32_t* versionLS = nullptr);
// Company, description ("&&" shown as "&") and legal notice of the program.
bool GetModuleVersionText(QString* company, QString* description, QString* legalNotice);

// True when the module's major and minor version equal the required "major.minor"; otherwise
// false with an error message unless quiet.
bool CheckLibraryVersion(const QString& displayName, const QString& modulePath,
                         const QString& requiredVersion, bool quiet);
