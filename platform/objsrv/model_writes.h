#pragma once
// What the writes of the model share across their files (names and creation, properties,
// references, changes of form). Not for callers outside platform/objsrv.
#include <initializer_list>
#include <string_view>

#include <QString>

#include "platform/com/hresult.h"
#include "platform/objsrv/model.h"
#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// The root composition prototype of a system and a component type's internal behaviour
// (transparent: in the path namespace only).
inline constexpr std::string_view kRootCompositionTag = "ROOT-SW-COMPOSITION-PROTOTYPE";
inline constexpr std::string_view kBehaviorTag = "SWC-INTERNAL-BEHAVIOR";

// The root composition prototype of a system (kNoElem when it is none or has none).
std::uint32_t RootCompositionPrototype(const Model::Impl& m, std::uint32_t system);

// Refuses a new element that the AUTOSAR release of its file does not have: each step of steps
// below from must be one the file's release knows, wherever the content model knows the step
// at all. A file is written in the release of its workspace (workspace), whatever release it
// named when it was read; without a workspace release, the file's own decides. Files that name
// no release we know and content the content model does not know are not checked (they are
// kept as they are).
HRESULT CheckFileRelease(const xml::arschema::Version* workspace, const xml::DocTree& t, const QString& file,
                         xml::NodeId from, std::initializer_list<std::string_view> steps);

}  // namespace mr::objsrv
