#pragma once
// ProgIDs of the model servers the console tools open, and the start-up test that they exist.
#include <QString>
#include <QStringList>

inline constexpr const char16_t* kProgIdObjectServer = u"Merovan_BOLib.MerovanObjSrv";
inline constexpr const char16_t* kProgIdCheckerObjectServer =
    u"Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv";
inline constexpr const char16_t* kProgIdGeneratorService = u"GENAPILib.GenServiceAPI";
inline constexpr const char16_t* kProgIdGeneratorInstance = u"GENAPILib.GenAPIInstance";
inline constexpr const char16_t* kProgIdModelService = u"ModelServiceAPILib.ModelServiceAPI";
inline constexpr const char16_t* kProgIdMcfServer = u"MCFServerLib.MCFServer";
inline constexpr const char16_t* kProgIdImportServer = u"IMEXSRVLib.ImExServer";

// The ProgIDs of `wanted` that no server is registered for.
QStringList MissingServers(const QStringList& wanted);

// Registers the object server's classes and the workspace persistence of the import/export
// layer; each console program calls it once at start.
void InitConsoleServers();
