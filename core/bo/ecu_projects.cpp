/*
 * Creates the root software composition for an ECU project: it asks the project's model service
 * for a free name, creates the element in the package or at the model's top, and then links it to
 * the project.
 */
#include "core/bo/ecu_projects.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace os = mr::objsrv;

const QString kEcuSwCompositionName = QStringLiteral("EcuSwComposition");

ComPtr<os::IElement> CreateEcuSoftwareComposition(os::IModel* model, os::IElement* project, os::IElement* package,
                                                  os::IElement* typesPackage) {
  if (!model || !project) ThrowIfFailed(E_POINTER);
  ComPtr<os::IModelService> service;
  ThrowIfFailed(project->GetOwnerModel(&service));
  // Named as the system names it, made unique in its package.
  QString name = kEcuSwCompositionName;
  // Without a service the default name is used as it stands, not made unique.
  if (service) ThrowIfFailed(service->ProposeName(os::kind::kEcuSwComposition, kEcuSwCompositionName, package, 0, &name));
  if (name.isEmpty()) name = kEcuSwCompositionName;
  ComPtr<os::IElement> composition;
  if (auto target = ComPtr<os::IElement>(package).As<os::IPackage>())
    ThrowIfFailed(target->CreateElement(os::kind::kEcuSwComposition, name, -1, &composition));
  else
    ThrowIfFailed(model->CreateElement(os::kind::kEcuSwComposition, nullptr, name, -1, &composition));
  // Nothing was created, so the project's root composition is left as it was.
  if (!composition) return {};
  ThrowIfFailed(project->SetReference(os::Prop::RootComposition, composition.Get()));
  if (typesPackage) {
    ComPtr<os::IElement> current;
    // A package that the new composition already refers to is kept.
    ThrowIfFailed(composition->GetReference(os::Prop::SubElementPackage, &current));
    if (!current) ThrowIfFailed(composition->SetReference(os::Prop::SubElementPackage, typesPackage));
  }
  return composition;
}
