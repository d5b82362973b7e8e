#include "platform/objsrv/init.h"

#include <utility>

#include "platform/com/factory.h"
#include "platform/objsrv/model.h"

namespace mr::objsrv {

namespace {
// The model most recently created through the object server ProgID: the model service belongs
// to it (one workspace per process).
ComPtr<Model>& CurrentModel() {
  static ComPtr<Model> m;
  return m;
}
std::vector<PathSetting>& PathSettingSlot() {
  static std::vector<PathSetting> settings;
  return settings;
}
}  // namespace

void SetPathSettings(std::vector<PathSetting> settings) { PathSettingSlot() = std::move(settings); }
const std::vector<PathSetting>& PathSettings() { return PathSettingSlot(); }

void InitObjectServer() {
  com::ProgIdFactory::Register(QString::fromLatin1(kObjectServerProgId), [] {
    ComPtr<Model> m = Model::Create();
    CurrentModel() = m;
    return ComPtr<com::IUnknown>(static_cast<IModel*>(m.Get()));
  });
  com::ProgIdFactory::Register(QString::fromLatin1(kModelServiceProgId), [] {
    if (!CurrentModel()) CurrentModel() = Model::Create();
    return ComPtr<com::IUnknown>(static_cast<IModelService*>(CurrentModel().Get()));
  });
}

}  // namespace mr::objsrv
