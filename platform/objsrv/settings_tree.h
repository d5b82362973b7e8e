#pragma once
// The sections and entries of a model's settings tree:
// <SETTINGS><SECTION NAME=".."><ENTRY KEY="..">value</ENTRY></SECTION></SETTINGS>.
// Not for callers outside platform/objsrv.
#include <QString>

#include "platform/objsrv/model.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// kNoNode when the tree has no such section, or the section no such entry. The trees are the
// model's settings trees (the one it holds, or a change set's copy): the model keeps an index of
// their sections.
xml::NodeId FindSection(const Model::Impl& m, const xml::DocTree& t, const QString& section);
xml::NodeId FindEntry(const xml::DocTree& t, xml::NodeId section, const QString& key);
// The section, made (and the tree's root with it) when missing.
xml::NodeId EnsureSection(const Model::Impl& m, xml::DocTree& t, const char* section);

}  // namespace mr::objsrv
