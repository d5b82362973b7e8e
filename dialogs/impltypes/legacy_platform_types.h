#pragma once
// Moves the references of a workspace from its legacy platform types (its own data types in
// /DataTypes/PlatformTypes, constraints in /DataTypes/DataConstrs) to the AUTOSAR platform
// types of the same short names (/AUTOSAR_Platform/ImplementationDataTypes and
// /AUTOSAR_Platform/DataConstrs). Asks nothing, deletes nothing, and writes its progress and
// what it had to leave into the output window.
namespace mr::objsrv {
class IModel;
}

void ReplaceLegacyPlatformTypes(mr::objsrv::IModel* model);
