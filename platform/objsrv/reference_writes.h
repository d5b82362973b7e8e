#pragma once
// What a written reference looks like: which alternative of a path ("A/X-REF|B/Y-REF") it goes
// into and the DEST it names. Shared by property writes and lists of references.
#include <string_view>

#include "platform/xml/doctree.h"

namespace mr::objsrv {

// The alternative of "A|B|C" that a write creates when none exists: the one whose leading part
// the element has the most of; of those equally deep, the first whose reference the AUTOSAR
// content model lets point at an element of meta-class dest (when dest is given); else the first.
std::string_view AlternativeToCreate(const xml::DocTree& t, xml::NodeId from, std::string_view all,
                                     std::string_view dest = {});

// The DEST of a reference to the element at node: its meta-class. That is the tag, except where
// the element is held under a role name of its own (a mode-switch interface's MODE-GROUP, an NV
// block's RAM-BLOCK, an application array's ELEMENT): then the content model's name for its type.
std::string_view TargetDest(const xml::DocTree& t, xml::NodeId node);

}  // namespace mr::objsrv
