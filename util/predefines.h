#pragma once
// The predefined AUTOSAR XML files the program carries in its folder "Predefines": the standard
// service port interfaces of the basic software ("ServicePortInterfaces_<version>.arxml", made
// for this program from the public module definitions; resources/predefines) and the package
// that holds them, where the service needs look their interfaces up.
#include <QString>

#include "platform/imex/predefines.h"

namespace predefines {
// The names as the import of a new workspace's predefined files has them.
inline constexpr auto& kFolderName = mr::imex::kPredefinesFolderName;
inline constexpr auto& kServiceInterfacesPrefix = mr::imex::kServiceInterfacesPrefix;
inline constexpr auto& kApplicationInterfacesPrefix = mr::imex::kApplicationInterfacesPrefix;
// The package path (from the top package down, without a leading "/").
inline constexpr char kServiceInterfacePackage[] = "Predefined_PNT/PortInterfaces";
// The newest version of the service interfaces the program carries.
inline constexpr char kNewestServiceInterfacesVersion[] = "4.3.1";

// The folder beside the program file.
QString Folder();
// The service port interface file of a version label ("4.3.1"); empty for an empty label.
QString ServiceInterfacesFile(const QString& versionLabel);
}  // namespace predefines
