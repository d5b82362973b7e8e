/*
 * Judges how a later part of an element joins the first by reading two document trees, changing
 * neither. JoinPart looks up the element's schema definition and has a PartJoiner walk the later
 * part. Children are paired by short name, by tag or through JoinedRepeatedChild, and pairs that
 * may differ are walked in turn. The verdict builds up across the walk and a conflict ends it.
 * Text is trimmed before comparing, so indentation never counts as a difference.
 */
#include "platform/objsrv/split_parts.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace mr::objsrv {

namespace {

namespace ars = xml::arschema;

// The result is a view into `s`, so it lives only as long as that text. For " ab " the first kept
// index is 1 and the last 2, giving a length of 2 + 1 - 1 = 2.
std::string_view TrimmedPartText(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") + 1 - b);
}

// An empty result stands both for no SHORT-NAME and for a blank one; Join treats either as a child
// without a name.
std::string_view PartShortName(const xml::DocTree& t, xml::NodeId n, xml::NameId shortName) {
  const xml::NodeId sn = t.FirstChildElement(n, shortName);
  if (sn == xml::kNoNode) return {};
  const xml::NodeId c = t.FirstChild(sn);
  return c == xml::kNoNode ? std::string_view() : TrimmedPartText(t.NodeText(c));
}

// Looks at direct children only. White space between child elements doesn't count, so an indented
// container is not taken for a value.
bool HasPartText(const xml::DocTree& t, xml::NodeId n) {
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c))
    if ((t.Kind(c) == xml::NodeKind::Text || t.Kind(c) == xml::NodeKind::CData) && !TrimmedPartText(t.NodeText(c)).empty())
      return true;
  return false;
}

// What an element without a name begins with: its first child element's tag and text.
std::string LeadOf(const xml::DocTree& t, xml::NodeId n) {
  const xml::NodeId c = t.FirstChildElement(n);
  // No key when the first child is itself a container, as its text alone would not identify it.
  // Otherwise a first child T holding /A/B gives "T=/A/B".
  if (c == xml::kNoNode || t.HasElementChildren(c)) return {};
  std::string key(xml::Names::Text(t.Tag(c)));
  key += '=';
  key += TrimmedPartText(t.ElementText(c));
  return key;
}

// Walks one pair of parts and gathers the outcome in `r`. It keeps references to both trees, so it
// must not outlive them.
class PartJoiner {
 public:
  PartJoiner(const xml::DocTree& ta, const xml::DocTree& tb, ars::VersionMask release)
      : ta_(ta), tb_(tb), release_(release), shortName_(xml::Names::Intern("SHORT-NAME")) {}

  void Join(xml::NodeId a, xml::NodeId b, ars::ElementDef def, std::string& where) {
    if (r.verdict == PartJoin::kConflict) return;
    const bool textA = HasPartText(ta_, a), textB = HasPartText(tb_, b);
    if (textA || textB) {
      if (TrimmedPartText(ta_.ElementText(a)) != TrimmedPartText(tb_.ElementText(b)) || ta_.HasElementChildren(a) ||
          tb_.HasElementChildren(b)) {
        // Exactly one side has text here. If the other is wholly empty and the side with text has
        // no child elements, nothing contradicts it and the verdict stays as it was.
        if (textA != textB && !(textA ? tb_.HasElementChildren(b) : ta_.HasElementChildren(a)) &&
            (textA ? tb_.FirstChild(b) : ta_.FirstChild(a)) == xml::kNoNode)
          return;  // one part leaves the value out: `<X/>` or `<X></X>`
        Conflict(where);
      }
      return;
    }
    const ars::TypeDef type = def == ars::kNoElement ? ars::kNoType : ars::ElementType(def);
    // Only the later part's children are visited: what the first part has and the later one lacks
    // is no difference.
    for (xml::NodeId cb = tb_.FirstChildElement(b); cb != xml::kNoNode; cb = tb_.NextSiblingElement(cb)) {
      const xml::NameId tag = tb_.Tag(cb);
      const std::string_view name = PartShortName(tb_, cb, shortName_);
      xml::NodeId ca = xml::kNoNode;
      if (!name.empty()) {
        for (xml::NodeId c = ta_.FirstChildElement(a, tag); c != xml::kNoNode && ca == xml::kNoNode;
             c = ta_.NextSiblingElement(c, tag))
          if (PartShortName(ta_, c, shortName_) == name) ca = c;
      }
      const ars::ElementDef cdef = type == ars::kNoType ? ars::kNoElement : ars::FindSubElement(type, tag);
      if (name.empty()) {
        // Children of an aggregation (a bag or choice of elements) and repeatable ones of a
        // sequence may stand several times.
        const bool repeated = cdef == ars::kNoElement || ars::TypeMode(type) != ars::Mode::Sequence ||
                              ars::ElementMultiplicity(cdef) == ars::Multiplicity::Any;
        if (repeated) {
          bool same = false;
          ca = JoinedRepeatedChild(ta_, a, tb_, cb, &same);
          if (same) continue;
        } else {
          ca = ta_.FirstChildElement(a, tag);
        }
      }
      if (ca == xml::kNoNode) {
        // Either the parent or the child may carry the mark. The masks are ANDed, so a mask of
        // several releases is satisfied by any one of them.
        const bool splittable = (def != ars::kNoElement && (ars::ElementSplittable(def) & release_)) ||
                                (cdef != ars::kNoElement && (ars::ElementSplittable(cdef) & release_));
        // Relies on the order of the Verdict values: one kUnion addition is not lowered by a later
        // kSplittable one.
        r.verdict = std::max(r.verdict, splittable ? PartJoin::kSplittable : PartJoin::kUnion);
        continue;
      }
      // The path is one shared buffer, cut back after each child. With "DATA-ELEMENTS" the mark is
      // 13; "/Speed" makes it 19, and the resize returns it to 13 for the next sibling.
      const std::size_t mark = where.size();
      if (!where.empty()) where += '/';
      where += name.empty() ? xml::Names::Text(tag) : name;
      Join(ca, cb, cdef, where);
      where.resize(mark);
      if (r.verdict == PartJoin::kConflict) return;
    }
  }

  PartJoin r;

 private:
  // Copies the path, because the callers shorten the buffer as the recursion unwinds.
  void Conflict(const std::string& where) {
    r.verdict = PartJoin::kConflict;
    r.where = where;
  }
  const xml::DocTree& ta_;
  const xml::DocTree& tb_;
  ars::VersionMask release_;
  xml::NameId shortName_;
};

}  // namespace

bool SamePartContent(const xml::DocTree& ta, xml::NodeId a, const xml::DocTree& tb, xml::NodeId b) {
  using xml::NodeKind;
  if (ta.Kind(a) != tb.Kind(b)) return false;
  if (ta.Kind(a) != NodeKind::Element) return TrimmedPartText(ta.NodeText(a)) == TrimmedPartText(tb.NodeText(b));
  if (ta.Tag(a) != tb.Tag(b)) return false;
  const xml::NameId uuid = xml::Names::Intern("UUID");
  // Equal counts without UUID, plus each attribute of one side found with the same value on the
  // other, mean equal sets in whatever order they are written.
  auto attributes = [uuid](const xml::DocTree& t, xml::NodeId n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < t.AttributeCount(n); ++i) count += t.AttributeName(n, i) != uuid;
    return count;
  };
  if (attributes(ta, a) != attributes(tb, b)) return false;
  for (std::size_t i = 0; i < ta.AttributeCount(a); ++i) {
    if (ta.AttributeName(a, i) == uuid) continue;
    bool found = false;
    // `found` tells a missing attribute from one that is present but empty.
    if (tb.Attribute(b, ta.AttributeName(a, i), &found) != ta.AttributeValue(a, i) || !found) return false;
  }
  // Returns `n` itself if it counts, else the next sibling that does; comments and blank text are
  // passed over.
  auto next = [](const xml::DocTree& t, xml::NodeId n) {
    while (n != xml::kNoNode) {
      const NodeKind k = t.Kind(n);
      if (k == NodeKind::Element || ((k == NodeKind::Text || k == NodeKind::CData) && !TrimmedPartText(t.NodeText(n)).empty()))
        return n;
      n = t.NextSibling(n);
    }
    return n;
  };
  // Depth first with an explicit stack of pairs still to compare.
  std::vector<std::pair<xml::NodeId, xml::NodeId>> pending;
  xml::NodeId ca = next(ta, ta.FirstChild(a)), cb = next(tb, tb.FirstChild(b));
  while (true) {
    if (ca == xml::kNoNode || cb == xml::kNoNode) {
      // At least one side has run out here, so the ids are equal only if both have. Ids of
      // different trees are otherwise never compared.
      if (ca != cb) return false;
      if (pending.empty()) return true;
      std::tie(ca, cb) = pending.back();
      pending.pop_back();
      continue;
    }
    if (ta.Kind(ca) != tb.Kind(cb)) return false;
    if (ta.Kind(ca) != NodeKind::Element) {
      if (TrimmedPartText(ta.NodeText(ca)) != TrimmedPartText(tb.NodeText(cb))) return false;
    } else {
      if (ta.Tag(ca) != tb.Tag(cb) || attributes(ta, ca) != attributes(tb, cb)) return false;
      for (std::size_t i = 0; i < ta.AttributeCount(ca); ++i) {
        if (ta.AttributeName(ca, i) == uuid) continue;
        bool found = false;
        if (tb.Attribute(cb, ta.AttributeName(ca, i), &found) != ta.AttributeValue(ca, i) || !found) return false;
      }
      // The following siblings are saved before descending, and taken up again once the children
      // have matched. A pair of two kNoNode is harmless: it is popped and ends that level at once.
      pending.emplace_back(next(ta, ta.NextSibling(ca)), next(tb, tb.NextSibling(cb)));
      ca = next(ta, ta.FirstChild(ca));
      cb = next(tb, tb.FirstChild(cb));
      continue;
    }
    ca = next(ta, ta.NextSibling(ca));
    cb = next(tb, tb.NextSibling(cb));
  }
}

ars::VersionMask ReleaseOfPart(const xml::DocTree& t) {
  const xml::NodeId root = t.Root();
  if (root == xml::kNoNode) return ars::AllVersions();
  // An unknown release yields every bit, so if passed to JoinPart, a splittable mark for any
  // release is enough.
  const ars::Version* v = ars::VersionFromSchemaLocation(t.Attribute(root, xml::Names::Intern("xsi:schemaLocation")));
  return v ? v->bit : ars::AllVersions();
}

// Two passes, exact copies first: if the first part holds X and then Y, both beginning alike, a
// copy of Y must find Y. A single pass would stop at X and Join would report a conflict.
xml::NodeId JoinedRepeatedChild(const xml::DocTree& ta, xml::NodeId a, const xml::DocTree& tb, xml::NodeId cb, bool* same) {
  if (same) *same = false;
  const xml::NameId tag = tb.Tag(cb);
  // A repeated child without a name is the same child only where it says the same.
  for (xml::NodeId c = ta.FirstChildElement(a, tag); c != xml::kNoNode; c = ta.NextSiblingElement(c, tag))
    if (SamePartContent(ta, c, tb, cb)) {
      if (same) *same = true;
      return c;
    }
  // Else the one that begins alike (a map of the same application type, a variant of the same
  // compu method) is the same child saying something else.
  const std::string key = LeadOf(tb, cb);
  // Without this, children that have no key would all match each other as equal empty strings.
  if (key.empty()) return xml::kNoNode;
  for (xml::NodeId c = ta.FirstChildElement(a, tag); c != xml::kNoNode; c = ta.NextSiblingElement(c, tag))
    if (LeadOf(ta, c) == key) return c;
  return xml::kNoNode;
}

PartJoin JoinPart(const xml::DocTree& ta, xml::NodeId a, const xml::DocTree& tb, xml::NodeId b, ars::VersionMask release) {
  PartJoiner j(ta, tb, release);
  std::string where;
  // The definition comes from the first part's tree and governs both parts.
  j.Join(a, b, ars::ResolveNode(ta, a), where);
  // A member of a local is not moved implicitly, so the move spares a copy of the path.
  return std::move(j.r);
}

}  // namespace mr::objsrv
