#pragma once
// An element defined in several files, each file holding the part of it that file needs (shared
// packages repeated per component, with part of each shared element): the one rule by which a
// later part joins the first. The object server, its check, the system-information writer and
// the generator all judge parts by it.
//
// A later part adds what the first lacks (children matched by short name where they have one,
// repeated children without one by content or else by the child they begin with, single
// children by tag); where the content model marks the aggregation splittable in the later
// file's release the addition is allowed, else the union still holds but is worth a warning. Where both parts give one child different content, the first part holds and the
// parts conflict.
#include <string>

#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

struct PartJoin {
  enum Verdict { kSame = 0, kSplittable = 1, kUnion = 2, kConflict = 3 };
  Verdict verdict = kSame;
  // kConflict: the tags from the element down to the child the parts disagree on ("IS-SERVICE",
  // "DATA-ELEMENTS/Speed/TYPE-TREF").
  std::string where;
};

// Same content, apart from comments, the white space between elements and the UUID attribute:
// a repeated copy of one element (a shared package that every file repeats) says the same.
bool SamePartContent(const xml::DocTree& ta, xml::NodeId a, const xml::DocTree& tb, xml::NodeId b);

// The child of `a` that the repeated child `cb` (without a short name) of a later part joins: the
// first of its tag with the same content (`*same` set), else the first that begins alike (its
// first child element's tag and text: a map of the same application type); kNoNode when none.
xml::NodeId JoinedRepeatedChild(const xml::DocTree& ta, xml::NodeId a, const xml::DocTree& tb, xml::NodeId cb,
                                bool* same = nullptr);

// The release a part's file declares (every release when it names none we know).
xml::arschema::VersionMask ReleaseOfPart(const xml::DocTree& t);

// How part `b` (of a file in release `release`) joins part `a` of the same element.
PartJoin JoinPart(const xml::DocTree& ta, xml::NodeId a, const xml::DocTree& tb, xml::NodeId b,
                  xml::arschema::VersionMask release);

}  // namespace mr::objsrv
