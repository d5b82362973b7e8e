#pragma once
// Registers the object server's classes with the ProgID factory:
//   "Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv" (a new model: IModel),
//   "ModelServiceAPILib.ModelServiceAPI" (the model service of the current model; a new model
//   when none was created through the object server ProgID).
// Call once at start-up (tests and programs); calling again is harmless.
namespace mr::objsrv {

inline constexpr const char* kObjectServerProgId = "Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv";
inline constexpr const char* kModelServiceProgId = "ModelServiceAPILib.ModelServiceAPI";

void InitObjectServer();

}  // namespace mr::objsrv
