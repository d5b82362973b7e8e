#pragma once
// The few reads of the object server that the core object layer makes on plain element
// pointers. Checked reads raise the COM error (ComError) of the failing call; the unchecked
// ones answer an empty text or false on failure.
#include <QString>
#include <vector>

#include "core/object/model_fwd.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IModelService;
}

namespace vmodel {

using mr::com::ComPtr;

QString Key(VModelObject* object);        // unchecked
QString ShortName(VModelObject* object);  // unchecked
int TypeId(VModelObject* object);         // checked; -1 for null
ComPtr<VModelObject> Parent(VModelObject* object);  // checked
ComPtr<VModelObject> Owner(VModelObject* object);   // checked; the context owner or the parent
bool IsTopLevel(VModelObject* object);    // checked
bool IsReadOnly(VModelObject* object);    // checked
// The model service of the element's model, or null.
ComPtr<mr::objsrv::IModelService> ServiceOf(VModelObject* object);
// The package item holder: the package of the nearest packageable element at or above start.
ComPtr<VModelObject> PackageOfContainer(VModelObject* start);
// A port prototype seen in a component prototype: the port and the component prototype.
bool ResolvePortInstance(VModelObject* object, ComPtr<VModelObject>* port, ComPtr<VModelObject>* instance);
// The kinds that live in a package.
bool IsPackageableKind(int kind);
// The items of a collection in position order; items that cannot be read are left out.
std::vector<ComPtr<VModelObject>> Items(VModelCollection* collection);
// The children of a kind (-1 all) in document order; empty when they cannot be read.
std::vector<ComPtr<VModelObject>> Children(VModelObject* object, int kind);

}  // namespace vmodel
