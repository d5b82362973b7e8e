// Every place the schema reads or writes (property paths, their attributes and enumeration texts,
// the containers and tags of created children) exists in the AUTOSAR content model.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

using namespace mr::objsrv;
namespace ars = mr::xml::arschema;

namespace {

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto at = s.find(sep);
    out.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s = s.substr(at + 1);
  }
}

// Every definition of an element name (one per context).
std::vector<ars::ElementDef> DefinitionsOf(std::string_view tag) {
  std::vector<ars::ElementDef> out;
  for (std::size_t i = 0; i < ars::ElementCount(); ++i)
    if (ars::ElementName(static_cast<ars::ElementDef>(i)) == tag) out.push_back(static_cast<ars::ElementDef>(i));
  return out;
}

// The tags elements of each kind have: those they are recognised by (named and unnamed ones,
// found by classifying every AUTOSAR element in each parent it can have) and those they are
// created with.
const std::map<int, std::set<std::string>>& KindTags() {
  static const std::map<int, std::set<std::string>> tags = [] {
    std::map<int, std::set<std::string>> t;
    for (const TagRule& r : TagRules()) t[r.kind].insert(r.tag);
    for (const ChildRule& r : ChildRules())
      if (r.tag) t[r.childKind].insert(r.tag);
    // Parent names of every element name.
    std::map<std::string, std::set<std::string>> parents;
    for (std::size_t i = 0; i < ars::ElementCount(); ++i) {
      const auto def = static_cast<ars::ElementDef>(i);
      for (const ars::SubElement& sub : ars::TypeSubElements(ars::ElementType(def)))
        parents[std::string(ars::ElementName(sub.element))].insert(std::string(ars::ElementName(def)));
    }
    for (const auto& [name, ps] : parents) {
      if (!IsUnnamedKindTag(name)) continue;
      for (const std::string& parent : ps) {
        std::set<std::string> grands = parents[parent];
        if (grands.empty()) grands.insert("AUTOSAR");
        for (const std::string& grand : grands) {
          mr::xml::DocTree doc;
          const auto g = doc.AppendElementFast(doc.DocumentNode(), mr::xml::Names::Intern(grand));
          doc.SetRoot(g);
          const auto p = doc.AppendElementFast(g, mr::xml::Names::Intern(parent));
          const auto n = doc.AppendElementFast(p, mr::xml::Names::Intern(name));
          const Classification c = ClassifyUnnamed(doc, n);
          if (c.kind >= 0) t[c.kind].insert(name);
        }
      }
    }
    return t;
  }();
  return tags;
}

std::set<std::string> TagsOf(int kind) {
  const auto it = KindTags().find(kind);
  return it == KindTags().end() ? std::set<std::string>() : it->second;
}

// Detail objects have no element of their own: their properties live in their owner's. Kind -1
// stands for every kind.
std::set<std::string> HolderTagsOf(int kind) {
  std::set<std::string> tags;
  if (kind < 0) {
    for (const auto& [k, ts] : KindTags()) tags.insert(ts.begin(), ts.end());
    return tags;
  }
  tags = TagsOf(kind);
  if (!tags.empty()) return tags;
  for (int holder : {kind::kDataType, kind::kComponentType}) {
    std::set<std::string> more = TagsOf(holder);
    tags.insert(more.begin(), more.end());
  }
  return tags;
}

// The definition reached from def along "A/B[2]/C[@GID=x]" (kNoElement when a step is missing).
ars::ElementDef Follow(ars::ElementDef def, std::string_view path) {
  if (path.empty()) return def;
  for (std::string_view step : Split(path, '/')) {
    if (const auto open = step.find('['); open != std::string_view::npos) step = step.substr(0, open);
    def = ars::FindSubElement(ars::ElementType(def), step);
    if (def == ars::kNoElement) return def;
  }
  return def;
}

bool AcceptsInSomeRelease(std::uint32_t chardata, std::string_view value) {
  for (const ars::Version& v : ars::Versions())
    if (ars::CharDataAccepts(chardata, value, v.bit)) return true;
  return false;
}

// Why one alternative path of spec does not fit an element of tag (empty: it fits).
std::string Misfit(const PropertySpec& spec, std::string_view path, const std::string& tag) {
  std::string why = "no definition of " + tag;
  for (ars::ElementDef start : DefinitionsOf(tag)) {
    const ars::ElementDef end = Follow(start, path);
    if (end == ars::kNoElement) {
      why = tag + " has no " + std::string(path);
      continue;
    }
    std::uint32_t chardata = ars::TypeCharData(ars::ElementType(end));
    if (spec.attr) {
      ars::AttributeDef a;
      if (!ars::FindAttribute(ars::ElementType(end), spec.attr, &a)) {
        why = std::string(path) + " of " + tag + " has no attribute " + spec.attr;
        continue;
      }
      chardata = a.chardata;
    }
    std::string refused;
    for (int i = 0; spec.enumTexts && spec.enumTexts[i] && refused.empty(); ++i) {
      if (!*spec.enumTexts[i]) continue;  // an empty text is the element's absence
      if (chardata == ars::kNoCharData || !AcceptsInSomeRelease(chardata, spec.enumTexts[i]))
        refused = std::string(path) + " of " + tag + " does not take " + spec.enumTexts[i];
    }
    if (!refused.empty()) {
      why = refused;
      continue;
    }
    if (spec.divisorPath && Follow(start, spec.divisorPath) == ars::kNoElement) {
      why = tag + " has no " + spec.divisorPath;
      continue;
    }
    return {};
  }
  return why;
}

TEST(ObjsrvContentModel, EveryPropertyPathExists) {
  int checked = 0;
  for (const PropertySpec& spec : PropertySpecs()) {
    std::string_view path = spec.path;
    if (path.starts_with("#present:")) path = path.substr(9);
    else if (path.starts_with("#")) continue;  // answered by the server, or tool data
    std::set<std::string> tags;
    if (spec.tag) tags.insert(spec.tag);
    else tags = HolderTagsOf(spec.kind);
    if (tags.empty()) {
      ADD_FAILURE() << PropertyName(spec.prop) << " of kind " << spec.kind << ": the kind has no element";
      continue;
    }
    // Each alternative fits one tag of the kind: a kind spans several meta-classes (an
    // implementation data type has a base type, an application data type has none).
    for (std::string_view alternative : Split(path, '|')) {
      std::string why;
      bool fits = false;
      for (const std::string& tag : tags) {
        std::string w = Misfit(spec, alternative, tag);
        if (w.empty()) fits = true;
        else if (why.empty()) why = w;
      }
      EXPECT_TRUE(fits) << PropertyName(spec.prop) << " of kind " << spec.kind << ": " << why;
    }
    ++checked;
  }
  EXPECT_GT(checked, 150);
}

TEST(ObjsrvContentModel, EveryChildContainerExists) {
  for (const ChildRule& rule : ChildRules()) {
    std::set<std::string> parents = HolderTagsOf(rule.parentKind);
    bool fits = false;
    std::string why = "no element of kind " + std::to_string(rule.parentKind);
    for (const std::string& parent : parents) {
      for (ars::ElementDef start : DefinitionsOf(parent)) {
        ars::ElementDef container = Follow(start, rule.container);
        if (container == ars::kNoElement) {
          why = parent + " has no " + rule.container;
          continue;
        }
        if (ars::FindSubElement(ars::ElementType(container), rule.tag) == ars::kNoElement) {
          why = std::string(rule.container) + " of " + parent + " holds no " + rule.tag;
          continue;
        }
        fits = true;
      }
    }
    EXPECT_TRUE(fits) << "kind " << rule.childKind << " under kind " << rule.parentKind << ": " << why;
  }
}

// A data element's handling of invalid values is written into its interface's invalidation
// policy, with the texts the content model gives HANDLE-INVALID.
TEST(ObjsrvContentModel, HandleInvalidTextsAreThoseOfThePolicy) {
  const std::string policy = std::string(kInvalidationPoliciesPath) + "/INVALIDATION-POLICY/";
  bool found = false;
  for (ars::ElementDef start : DefinitionsOf("SENDER-RECEIVER-INTERFACE")) {
    const ars::ElementDef handle = Follow(start, policy + "HANDLE-INVALID");
    if (handle == ars::kNoElement) continue;
    found = true;
    EXPECT_NE(Follow(start, policy + "DATA-ELEMENT-REF"), ars::kNoElement);
    const std::uint32_t chardata = ars::TypeCharData(ars::ElementType(handle));
    for (int i = 0; kHandleInvalidTexts[i]; ++i)
      EXPECT_TRUE(chardata != ars::kNoCharData && AcceptsInSomeRelease(chardata, kHandleInvalidTexts[i]))
          << kHandleInvalidTexts[i];
  }
  EXPECT_TRUE(found);
}

TEST(ObjsrvContentModel, EveryTagIsAnAutosarElement) {
  for (const TagRule& r : TagRules()) {
    EXPECT_FALSE(DefinitionsOf(r.tag).empty()) << r.tag;
    if (r.container) { EXPECT_FALSE(DefinitionsOf(r.container).empty()) << r.container; }
  }
  // Every packageable kind that can be created has a tag AUTOSAR keeps in a package.
  const ars::ElementDef package = DefinitionsOf("AR-PACKAGE").front();
  const ars::ElementDef elements = ars::FindSubElement(ars::ElementType(package), "ELEMENTS");
  ASSERT_NE(elements, ars::kNoElement);
  for (const KindInfo& k : AllKinds()) {
    if (!k.packageable) continue;
    const char* tag = CreationTag(k.id, -1);
    if (!tag) continue;
    EXPECT_NE(ars::FindSubElement(ars::ElementType(elements), tag), ars::kNoElement) << k.kindName << " as " << tag;
  }
}

}  // namespace
