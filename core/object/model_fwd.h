#pragma once
// Names of the object server's interfaces as the core object layer uses them.
namespace mr::objsrv {
class IElement;
class IElementReference;
class IModel;
class ICollection;
}  // namespace mr::objsrv

using VModelObject = mr::objsrv::IElement;
using VModelReference = mr::objsrv::IElementReference;
using VModel = mr::objsrv::IModel;
using VModelCollection = mr::objsrv::ICollection;
