#pragma once
// The sections and entries of a model's settings tree:
// <SETTINGS><SECTION NAME=".."><ENTRY KEY="..">value</ENTRY></SECTION></SETTINGS>.
// Not for callers outside platform/objsrv.
#include <QString>

#include "platform/xml/doctree.h"

namespace mr::objsrv {

// kNoNode when the tree has no such section, or the section no such entry.
xml::NodeId FindSection(const xml::DocTree& t, const QString& section);
xml::NodeId FindEntry(const xml::DocTree& t, xml::NodeId section, const QString& key);
// The section, made (and the tree's root with it) when missing.
xml::NodeId EnsureSection(xml::DocTree& t, const char* section);

}  // namespace mr::objsrv
