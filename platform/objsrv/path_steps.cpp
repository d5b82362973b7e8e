// Paths of the schema's properties below an element: steps, walks and the content model's view.
#include "platform/objsrv/path_steps.h"

#include <string>
#include <unordered_map>

#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/reference_writes.h"

namespace mr::objsrv {

// The parts are views into path, so they live no longer than its text. Empty parts are kept:
// "A//B" gives "A", "" and "B", and callers skip them. A trailing slash adds nothing, and an empty
// path gives no parts.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    out.push_back(path.substr(0, slash));
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

Step ParseStep(std::string_view seg) {
  Step st;
  std::size_t br = seg.find('[');
  st.tag = seg.substr(0, br);
  // For "B[2]" br is 1 and the size 4, so the text between the brackets is one character from
  // offset 2: "2".
  if (br != std::string_view::npos && seg.back() == ']') {
    std::string_view in = seg.substr(br + 1, seg.size() - br - 2);
    if (!in.empty() && in.front() == '@') {
      std::size_t eq = in.find('=');
      // With no '=' the count is still huge and substr clamps it, so "@DEST" gives attr "DEST" and
      // an empty value.
      st.attr = in.substr(1, eq - 1);
      st.value = eq == std::string_view::npos ? std::string_view() : in.substr(eq + 1);
    } else {
      int v = 0;
      for (char c : in) v = v * 10 + (c - '0');
      // Positions count from 1, so "[]" and "[0]" mean the first child.
      st.index = v > 0 ? v : 1;
    }
  }
  return st;
}
xml::NodeId FindStep(const xml::DocTree& t, xml::NodeId cur, const Step& st) {
  xml::NameId tag = N(st.tag);
  int n = 0;
  for (xml::NodeId c = t.FirstChildElement(cur, tag); c != xml::kNoNode; c = t.NextSiblingElement(c, tag)) {
    if (!st.attr.empty()) {
      if (t.Attribute(c, N(st.attr)) == st.value) return c;
      continue;
    }
    // Only children with the step's tag are counted, so "B[2]" is the second B whatever stands
    // between.
    if (++n == st.index) return c;
  }
  return xml::kNoNode;
}

namespace {
// A path's steps with their names interned. Every property read walks its path, most of them
// the few hundred paths of the schema's properties: each is split and its names looked up once
// per thread, not on every read.
struct CompiledStep {
  xml::NameId tag;
  int index;
  xml::NameId attr;  // kNoName: by position
  // An owned copy, as the cached step outlives the path text that ParseStep's views point into.
  std::string value;
};
// The transparent hash, together with equal_to<>, lets find take a string_view without building a
// std::string for each lookup.
struct PathText {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
// The reference points into this thread's cache and lasts until a call that clears it, so finish
// with one path's steps before asking for another's. Being per thread, the cache needs no lock.
const std::vector<CompiledStep>& CompiledPath(std::string_view path) {
  thread_local std::unordered_map<std::string, std::vector<CompiledStep>, PathText, std::equal_to<>> paths;
  if (auto it = paths.find(path); it != paths.end()) return it->second;
  // Paths made at run time (a step that names a value) must not grow it without end.
  if (paths.size() >= 4096) paths.clear();
  std::vector<CompiledStep> steps;
  for (std::string_view seg : SplitPath(path)) {
    if (seg.empty()) continue;
    const Step st = ParseStep(seg);
    steps.push_back({N(st.tag), st.index, st.attr.empty() ? xml::kNoName : N(st.attr), std::string(st.value)});
  }
  return paths.emplace(std::string(path), std::move(steps)).first->second;
}
// Must choose the same child as FindStep: HeldDepth measures paths with that one while WalkPath
// follows them with this one.
xml::NodeId FindCompiledStep(const xml::DocTree& t, xml::NodeId cur, const CompiledStep& st) {
  int n = 0;
  for (xml::NodeId c = t.FirstChildElement(cur, st.tag); c != xml::kNoNode; c = t.NextSiblingElement(c, st.tag)) {
    if (st.attr != xml::kNoName) {
      if (t.Attribute(c, st.attr) == st.value) return c;
      continue;
    }
    if (++n == st.index) return c;
  }
  return xml::kNoNode;
}
}  // namespace

// Each step takes its first match and never backtracks: for "A/B", if only the second A has a B,
// the result is kNoNode. An empty path gives from itself.
xml::NodeId WalkPath(const xml::DocTree& t, xml::NodeId from, std::string_view path) {
  xml::NodeId cur = from;
  for (const CompiledStep& st : CompiledPath(path)) {
    cur = FindCompiledStep(t, cur, st);
    if (cur == xml::kNoNode) return xml::kNoNode;
  }
  return cur;
}

// The first alternative of "A|B|C" that exists (kNoNode when none).
xml::NodeId WalkAlternatives(const xml::DocTree& t, xml::NodeId from, std::string_view all) {
  for (std::string_view one : Alternatives(all))
    if (xml::NodeId n = one.empty() ? from : WalkPath(t, from, one); n != xml::kNoNode) return n;
  return xml::kNoNode;
}

// Asks the schema and not the tree, so the steps need not exist below from yet. A step the schema
// does not know under its parent counts as a refusal, not as unknown.
DestAnswer ContentModelDest(const xml::DocTree& t, xml::NodeId from, std::string_view path, std::string_view dest) {
  namespace ars = xml::arschema;
  ars::ElementDef def = ars::ResolveNode(t, from);
  if (def == ars::kNoElement) return DestAnswer::kUnknown;
  for (std::string_view seg : SplitPath(path)) {
    if (seg.empty()) continue;
    if (seg.find_first_of("[@#") != std::string_view::npos) return DestAnswer::kUnknown;
    def = ars::FindSubElement(ars::ElementType(def), seg);
    if (def == ars::kNoElement) return DestAnswer::kRefuses;
  }
  ars::AttributeDef attr;
  if (!ars::FindAttribute(ars::ElementType(def), "DEST", &attr)) return DestAnswer::kUnknown;
  return ars::CharDataAccepts(attr.chardata, dest, ars::AllVersions()) ? DestAnswer::kAllows : DestAnswer::kRefuses;
}

// How many leading steps of path the element at from holds.
int HeldDepth(const xml::DocTree& t, xml::NodeId from, std::string_view path) {
  int depth = 0;
  xml::NodeId cur = from;
  for (std::string_view seg : SplitPath(path)) {
    if (seg.empty()) continue;
    cur = FindStep(t, cur, ParseStep(seg));
    if (cur == xml::kNoNode) break;
    ++depth;
  }
  // For "A/B/C" with A and B present but no C this is 2; an empty path gives 0.
  return depth;
}

std::string_view TargetDest(const xml::DocTree& t, xml::NodeId node) {
  namespace ars = xml::arschema;
  const std::string_view tag = t.TagName(node);
  const std::string_view known = DestOfTag(tag);
  // A differing answer from DestOfTag settles it; otherwise the type's own list decides,
  // preferring the tag itself, then the first entry.
  if (known != tag) return known;
  const ars::ElementDef def = ars::ResolveNode(t, node);
  if (def == ars::kNoElement) return tag;
  const ars::TypeDef type = ars::ElementType(def);
  const std::size_t n = ars::TypeDestCount(type);
  for (std::size_t i = 0; i < n; ++i)
    if (ars::TypeDest(type, i) == tag) return tag;
  return n > 0 ? ars::TypeDest(type, 0) : tag;
}

// So that a value goes into the value specification the element holds and not beside it, and
// a reference into the form that can hold its target.
std::string_view AlternativeToCreate(const xml::DocTree& t, xml::NodeId from, std::string_view all, std::string_view dest) {
  std::string_view best = *Alternatives(all).begin();
  // Below any real depth, so the first alternative is always taken in the first round.
  int bestDepth = -1;
  bool bestAllows = false;
  for (std::string_view one : Alternatives(all)) {
    const int depth = HeldDepth(t, from, one);
    if (depth < bestDepth) continue;
    const bool allows = dest.empty() || ContentModelDest(t, from, one, dest) != DestAnswer::kRefuses;
    // Depth outranks dest: for "A/X|B/Y" with only B present, the depths are 0 and 1 and "B/Y"
    // wins even if it refuses dest. At equal depth an allowing alternative replaces a refusing
    // one, otherwise the earlier stays. An unknown answer counts as allowing.
    if (depth > bestDepth || (allows && !bestAllows)) {
      best = one;
      bestDepth = depth;
      bestAllows = allows;
    }
  }
  return best;
}

bool EmptyTextRefused(const xml::DocTree& t, xml::arschema::VersionMask release, xml::NodeId from, std::string_view path,
                      const char* attr) {
  namespace ars = xml::arschema;
  ars::ElementDef def = ars::ResolveNode(t, from, release);
  for (std::string_view seg : SplitPath(path)) {
    if (seg.empty() || def == ars::kNoElement) continue;
    // Only the tag matters to the schema, so "B[2]" is looked up as "B", where ContentModelDest
    // would answer unknown.
    def = ars::FindSubElement(ars::ElementType(def), ParseStep(seg).tag, release);
  }
  if (def == ars::kNoElement) return false;
  std::uint32_t cd = ars::TypeCharData(ars::ElementType(def));
  if (attr) {
    ars::AttributeDef a;
    cd = ars::FindAttribute(ars::ElementType(def), attr, &a) ? a.chardata : ars::kNoCharData;
  }
  // Without a known value type, as for an attribute the element does not define, nothing is
  // refused.
  if (cd == ars::kNoCharData) return false;
  const ars::CharKind k = ars::CharDataKind(cd);
  if (k == ars::CharKind::String || k == ars::CharKind::Enum) return false;
  return !ars::CharDataAccepts(cd, "", release) || !ars::CharDataPatternMatches(cd, "");
}

}  // namespace mr::objsrv
