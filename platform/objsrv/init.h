#pragma once
// Registers the object server's classes with the ProgID factory:
//   "Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv" (a new model: IModel),
//   "ModelServiceAPILib.ModelServiceAPI" (the model service of the current model; a new model
//   when none was created through the object server ProgID).
// Call once at start-up (tests and programs); calling again is harmless.
#include <QString>
#include <vector>

namespace mr::objsrv {

inline constexpr const char* kObjectServerProgId = "Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv";
inline constexpr const char* kModelServiceProgId = "ModelServiceAPILib.ModelServiceAPI";

void InitObjectServer();

// A setting whose value is the path of a model element. A rename or move of an element rewrites
// the path settings that name it or an element below it, in the same change set, in the form
// they are stored in. A value without the leading "/" is a path only where `unrootedIsPath` says
// so (package paths are stored both ways; elsewhere such a value is a short name, left alone).
// The program names them at start-up.
struct PathSetting {
  QString section, key;
  bool unrootedIsPath = false;
};
void SetPathSettings(std::vector<PathSetting> settings);
const std::vector<PathSetting>& PathSettings();

}  // namespace mr::objsrv
