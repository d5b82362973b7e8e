#include "reporting/report_picture.h"

#include <QBuffer>
#include <QImage>

#include <functional>

#include "core/constants/workspace_option_keys.h"
#include "core/object/editor_settings.h"
#include "diagram_views/interface_controller.h"
#include "editors/component_type/cte_diagram_sync.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/sheet_model.h"

namespace {
// Whether the workspace of the element shows calibration ports in its diagrams, as its editors
// do: the option as stored with the workspace, else its default.
bool ShowsCalibrationObjects(mr::objsrv::IElement* element) {
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  mr::com::ComPtr<mr::objsrv::IModel> model;
  if (SUCCEEDED(element->GetOwnerModel(&service)) && service) model = service.As<mr::objsrv::IModel>();
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    if (*k.key != kOptShowCalibrationObjects) continue;
    QString stored;
    if (model && model->ReadSetting(*k.section, *k.key, &stored) == S_OK && !stored.isEmpty())
      return ReadOptionFlag(stored, k.form);
    return k.defaultValue != 0;
  }
  return true;
}
}  // namespace

namespace {
// The component type's interface diagram as the editor's port page reads it, in a sheet model of
// its own (nothing of it is stored back), handed to `use`; false without a diagram.
bool WithPictureModel(mr::objsrv::IElement* componentType, const std::function<bool(VGraphicModel*)>& use) {
  if (!componentType) return false;
  VSmartPtr<VConfigurator> conf(new VConfigurator);
  conf->Load();
  conf->SetBusinessObject(mr::com::ComPtr<mr::objsrv::IElement>(componentType));
  conf->SetEditable(false);
  conf->SetElementFilter(ShowsCalibrationObjects(componentType));
  VGraphicSheetModel sheets;
  sheets.SetDataInterface(VSmartPtr<VIAppDataInterface>(
      new VSWDInterfaceViewAppDataInterface(mr::com::ComPtr<mr::objsrv::IElement>(componentType), conf)));
  sheets.SetModelClass(QStringLiteral("VGraphicModel"));
  LoadStoredDiagrams(&sheets);
  auto* model = dynamic_cast<VGraphicModel*>(sheets.FindComponent(QString()));
  if (!model) return false;
  FollowInterfaceDiagram(model);
  PlaceInterfaceBlockAtStart(model, QPoint(50, 50));
  return use(model);
}
}  // namespace

QByteArray DrawComponentPicture(mr::objsrv::IElement* componentType) {
  QImage image;
  const bool drawn = WithPictureModel(componentType, [&image](VGraphicModel* model) {
    VInterfaceViewport view;
    view.SetModel(model);
    view.resize(1200, 900);
    const bool rendered = view.RenderImage(&image) && !image.isNull();
    view.SetModel(nullptr);
    return rendered;
  });
  if (!drawn) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPG", 95)) return {};
  return bytes;
}

QStringList ComponentPicturePorts(mr::objsrv::IElement* componentType) {
  QStringList names;
  WithPictureModel(componentType, [&names](VGraphicModel* model) {
    std::vector<VSmartPtr<VIGraphicComponent>> ports;
    model->CollectPorts(&ports);
    for (const auto& port : ports)
      if (port) names << port->GetName();
    return true;
  });
  return names;
}
