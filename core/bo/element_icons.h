#pragma once
// Icon indexes of element kinds and element states in the shared element image list.
namespace mr::objsrv {
class IElement;
}

int GetKindImageIndex(int modelTypeId);
// The index for a concrete element: ports, port interfaces, component types and prototypes,
// connectors and blueprints by their state, every other kind by its model type id.
int GetElementImageIndex(mr::objsrv::IElement* element);
