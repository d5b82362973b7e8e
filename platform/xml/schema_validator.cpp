#include "platform/xml/schema_validator.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/com/for_pieces.h"
#include "platform/xml/identifier_rule.h"

namespace mr::xml {

namespace {

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// What the validator needs of the content model beyond its look-ups, worked out once: the
// character data of identifiers, and per type which sub-elements are
// required and which may occur only once.
struct Facts {
  std::uint32_t identifier = arschema::kNoCharData;                // the character data of SHORT-NAME
  // Per type: the sub-element it requires (kNoElement: none), and whether a choice of it may hold
  // one element only.
  std::vector<arschema::ElementDef> required;
  std::vector<arschema::VersionMask> requiredIn;
  std::vector<std::uint8_t> singleChoice;
  // Per type and place in its order: whether the sub-element there may occur only once.
  std::vector<std::vector<bool>> once;
  // Per type: its sub-elements as (name, place in TypeSubElements), sorted, so that a child is
  // found without walking every member of a large choice.
  std::vector<std::vector<std::pair<NameId, std::uint32_t>>> byName;
  // Per type: the attributes it requires, with the releases that do. Namespace declarations and
  // the schema instance's own attributes are no attributes of a schema type (the tables list them
  // on the root): a document without them is valid.
  std::vector<std::vector<std::pair<NameId, arschema::VersionMask>>> requiredAttributes;
  // Per type: its attributes by name.
  std::vector<std::vector<std::pair<NameId, arschema::AttributeDef>>> attributes;
};

const Facts& TheFacts() {
  static Facts f;
  static std::once_flag done;
  std::call_once(done, [] {
    const std::size_t types = arschema::TypeCount();
    f.required.assign(types, arschema::kNoElement);
    f.requiredIn.assign(types, 0);
    f.singleChoice.assign(types, 0);
    f.once.resize(types);
    f.byName.resize(types);
    f.requiredAttributes.resize(types);
    f.attributes.resize(types);
    for (arschema::TypeDef t = 0; t < types; ++t) {
      for (std::size_t i = 0; i < arschema::TypeAttributeCount(t); ++i) {
        const arschema::AttributeDef a = arschema::TypeAttribute(t, i);
        f.attributes[t].push_back({Names::Intern(a.name), a});
        if (a.required && a.name.substr(0, 5) != "xmlns" && a.name.substr(0, 4) != "xsi:")
          f.requiredAttributes[t].push_back({Names::Intern(a.name), a.versions});
      }
      const auto subs = arschema::TypeSubElements(t);
      if (subs.empty()) continue;
      auto& names = f.byName[t];
      names.reserve(subs.size());
      for (std::uint32_t i = 0; i < subs.size(); ++i) names.push_back({arschema::ElementNameId(subs[i].element), i});
      std::sort(names.begin(), names.end());
      const arschema::Mode mode = arschema::TypeMode(t);
      if (mode == arschema::Mode::Choice) {
        bool single = true;
        for (const auto& s : subs)
          single = single && arschema::ElementMultiplicity(s.element) != arschema::Multiplicity::Any;
        f.singleChoice[t] = single ? 1 : 0;
        continue;
      }
      if (mode != arschema::Mode::Sequence) continue;
      std::uint32_t maxOrder = 0;
      for (const auto& s : subs) maxOrder = std::max(maxOrder, s.order);
      std::vector<int> members(maxOrder + 1, 0);
      for (const auto& s : subs) ++members[s.order];
      std::vector<bool>& once = f.once[t];
      once.assign(maxOrder + 1, false);
      int requiredCount = 0;
      for (const auto& s : subs) {
        if (members[s.order] != 1) continue;  // a member of a choice or any-order group
        const arschema::Multiplicity m = arschema::ElementMultiplicity(s.element);
        if (m != arschema::Multiplicity::Any) once[s.order] = true;
        if (m == arschema::Multiplicity::One) {
          ++requiredCount;
          f.required[t] = s.element;
          f.requiredIn[t] = s.versions;
        }
      }
      // A type the tables give several required parts is a choice written as a sequence
      // (a table entry holds one of its blocks): nothing of it is required.
      if (requiredCount > 1) f.required[t] = arschema::kNoElement;
      if (arschema::IsIdentifiable(t) && f.identifier == arschema::kNoCharData)
        f.identifier = arschema::TypeCharData(arschema::ElementType(subs[0].element));
    }
  });
  return f;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
std::string_view Trimmed(std::string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  return v;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

bool IsXsdDouble(std::string_view v) {
  v = Trimmed(v);
  if (v == "INF" || v == "-INF" || v == "+INF" || v == "NaN") return true;
  if (v.empty()) return false;
  for (char c : v)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  std::string_view body = v;
  if (body.front() == '+') body.remove_prefix(1);
  double d = 0;
  auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
  return (ec == std::errc() || ec == std::errc::result_out_of_range) && p == body.data() + body.size();
}

// Why `value` is refused by character data cd in `version`; empty when it is allowed.
QString ValueFault(std::uint32_t cd, std::string_view value, arschema::VersionMask version, bool* identifier) {
  const Facts& f = TheFacts();
  *identifier = false;
  switch (arschema::CharDataKind(cd)) {
    case arschema::CharKind::Enum:
      if (arschema::CharDataAccepts(cd, value, version)) return {};
      if (arschema::CharDataAccepts(cd, value, arschema::AllVersions()))
        return QStringLiteral("\"%1\" is a value of another schema release").arg(Utf8(value));
      return QStringLiteral("\"%1\" is not one of the values the schema allows").arg(Utf8(value));
    case arschema::CharKind::Pattern: {
      if (cd == f.identifier) {
        *identifier = true;
        if (IsValidIdentifier(value, version)) return {};
        const IdentifierRule& r = IdentifierRuleFor(version);
        if (CharacterCount(value) > r.maxLength)
          return QStringLiteral("\"%1\" is longer than %2 characters").arg(Utf8(value)).arg(r.maxLength);
        return QStringLiteral("\"%1\" is not an identifier of this release (%2)").arg(Utf8(value), Utf8(r.pattern));
      }
      // By the release's own facets: the older releases restrict some types more tightly.
      const std::uint32_t max = arschema::CharDataMaxLength(cd, version);
      if (max != 0 && value.size() > max && CharacterCount(value) > max)
        return QStringLiteral("\"%1\" is longer than %2 characters").arg(Utf8(value)).arg(max);
      if (arschema::CharDataPatternMatches(cd, value, version)) return {};
      return QStringLiteral("\"%1\" does not match %2").arg(Utf8(value), Utf8(arschema::CharDataPattern(cd, version)));
    }
    case arschema::CharKind::String: {
      const std::uint32_t max = arschema::CharDataMaxLength(cd);
      if (max != 0 && value.size() > max && CharacterCount(value) > max)
        return QStringLiteral("the text is longer than %1 characters").arg(max);
      return {};
    }
    case arschema::CharKind::UnsignedInteger:
      if (arschema::CharDataAccepts(cd, Trimmed(value), version)) return {};
      return QStringLiteral("\"%1\" is no unsigned integer").arg(Utf8(value));
    case arschema::CharKind::Float:
      if (IsXsdDouble(value)) return {};
      return QStringLiteral("\"%1\" is no number").arg(Utf8(value));
  }
  return {};
}

class Checker {
 public:
  Checker(const DocTree& t, arschema::VersionMask v) : t_(t), v_(v), f_(TheFacts()) {}

  void Element(NodeId n, arschema::ElementDef def) {
    path_.push_back(t_.Tag(n));
    const arschema::TypeDef type = arschema::ElementType(def);
    Attributes(n, type);
    const arschema::Mode mode = arschema::TypeMode(type);
    const std::uint32_t cd = arschema::TypeCharData(type);
    if (cd != arschema::kNoCharData && mode == arschema::Mode::Characters && !t_.HasElementChildren(n)) {
      bool identifier = false;
      // Most values are one text node: read in place, without a copy.
      const NodeId only = t_.FirstChild(n);
      const bool single = only != kNoNode && t_.NextSibling(only) == kNoNode && t_.Kind(only) == NodeKind::Text;
      const std::string joined = single ? std::string() : t_.ElementText(n);
      const QString why = ValueFault(cd, single ? t_.NodeText(only) : std::string_view(joined), v_, &identifier);
      if (!why.isEmpty()) Note(n, identifier ? SchemaRule::kIdentifier : SchemaRule::kValue, why);
    }
    if (mode != arschema::Mode::Characters && mode != arschema::Mode::Mixed) StrayText(n);
    const bool sequence = mode == arschema::Mode::Sequence;
    const std::vector<bool>* once = sequence && type < f_.once.size() ? &f_.once[type] : nullptr;
    std::size_t lastPos = 0;
    bool any = false;
    int elements = 0;
    // Above a large list of children of a large tree, or a list of packages, the children's
    // subtrees are checked on several threads, each part by a checker of its own, and their
    // issues put back in document order after what was noted before each child. A part of a
    // few splits once more (the elements of a package among a few): a file of a few packages of
    // many elements each was checked one package after the other.
    const bool split = splits_ < kMostSplits && t_.NodeCount() >= kSplitNodes && (HasManyChildren(n) || IsPackageList(n));
    std::vector<Deferred> deferred;
    for (NodeId c = t_.FirstChildElement(n); c != kNoNode; c = t_.NextSiblingElement(c)) {
      ++elements;
      std::size_t pos = 0;
      bool other = false;
      arschema::ElementDef cdef = Find(type, t_.Tag(c), &pos, &other);
      if (cdef == arschema::kNoElement) {
        Child(c, other ? SchemaRule::kNotInRelease : SchemaRule::kUnknownElement,
              other ? QStringLiteral("element is not in this schema release") : QStringLiteral("unknown element (kept as it is)"));
        continue;
      }
      if (sequence && any && pos < lastPos) {
        Child(c, SchemaRule::kOrder, QStringLiteral("element out of schema order"));
      } else if (once && any && pos == lastPos && pos < once->size() && (*once)[pos]) {
        Child(c, SchemaRule::kRepeated, QStringLiteral("element occurs more than once"));
      }
      any = true;
      lastPos = std::max(lastPos, pos);
      if (split) deferred.push_back({c, cdef, issues.size(), {}});
      else Element(c, cdef);
    }
    if (!deferred.empty()) CheckApart(deferred);
    if (mode == arschema::Mode::Choice && elements > 1 && f_.singleChoice[type]) {
      Note(n, SchemaRule::kRepeated, QStringLiteral("holds %1 elements where the schema allows one of them").arg(elements));
    }
    if (const arschema::ElementDef req = f_.required[type]; req != arschema::kNoElement && (f_.requiredIn[type] & v_)) {
      if (t_.FirstChildElement(n, arschema::ElementNameId(req)) == kNoNode)
        Note(n, SchemaRule::kMissing, QStringLiteral("required element %1 is missing").arg(Utf8(arschema::ElementName(req))));
    }
    path_.pop_back();
  }

  // The sub-element of type named tag that exists in the release (the first in schema order, as
  // FindSubElement answers), its place in the order; *other: one of another release exists.
  arschema::ElementDef Find(arschema::TypeDef type, NameId tag, std::size_t* pos, bool* other) const {
    if (type >= f_.byName.size()) return arschema::kNoElement;
    const auto& names = f_.byName[type];
    const auto subs = arschema::TypeSubElements(type);
    for (auto it = std::lower_bound(names.begin(), names.end(), std::make_pair(tag, std::uint32_t{0}));
         it != names.end() && it->first == tag; ++it) {
      const arschema::SubElement& s = subs[it->second];
      if (s.versions & v_) {
        *pos = s.order;
        return s.element;
      }
      *other = true;
    }
    return arschema::kNoElement;
  }

  void Attributes(NodeId n, arschema::TypeDef type) {
    static const NameId dest = Names::Intern("DEST");
    for (std::size_t i = 0; i < t_.AttributeCount(n); ++i) {
      const NameId id = t_.AttributeName(n, i);
      const arschema::AttributeDef* found = nullptr;
      if (type < f_.attributes.size())
        for (const auto& [attrName, def] : f_.attributes[type])
          if (attrName == id) found = &def;
      if (!found || !(found->versions & v_)) {
        const std::string_view name = Names::Text(id);
        if (name.substr(0, 5) == "xmlns") continue;
        Note(n, SchemaRule::kAttribute, QStringLiteral("attribute %1 is not in this schema").arg(Utf8(name)));
        continue;
      }
      const arschema::AttributeDef& a = *found;
      const std::string_view name = a.name;
      if (a.chardata == arschema::kNoCharData) continue;
      const std::string_view value = t_.AttributeValue(n, i);
      bool identifier = false;
      const QString why = ValueFault(a.chardata, value, v_, &identifier);
      if (why.isEmpty()) continue;
      if (id == dest)
        Note(n, SchemaRule::kDest, QStringLiteral("DEST \"%1\" names no kind this reference may point at in this release").arg(Utf8(value)));
      else
        Note(n, SchemaRule::kAttribute,
             QStringLiteral("attribute %1 has a value the schema does not allow: %2").arg(Utf8(name), why));
    }
    if (type >= f_.requiredAttributes.size()) return;
    for (const auto& [name, versions] : f_.requiredAttributes[type]) {
      if (!(versions & v_)) continue;
      bool found = false;
      t_.Attribute(n, name, &found);
      if (!found) Note(n, SchemaRule::kAttribute, QStringLiteral("required attribute %1 is missing").arg(Names::QText(name)));
    }
  }

  // Text in an element that holds only elements (whitespace between them is not kept).
  void StrayText(NodeId n) {
    for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c)) {
      const NodeKind k = t_.Kind(c);
      if ((k == NodeKind::Text || k == NodeKind::CData) && !Trimmed(t_.NodeText(c)).empty()) {
        Note(n, SchemaRule::kValue, QStringLiteral("text where the schema allows only elements"));
        return;
      }
    }
  }

  void Child(NodeId c, SchemaRule rule, const QString& what) {
    path_.push_back(t_.Tag(c));
    Note(c, rule, what);
    path_.pop_back();
  }

  void Note(NodeId n, SchemaRule rule, const QString& what) {
    QString path;
    for (std::size_t i = 0; i < path_.size(); ++i) {
      if (i) path += QLatin1Char('/');
      path += Names::QText(path_[i]);
    }
    issues.push_back(SchemaIssue{n, path + QStringLiteral(": ") + what, rule, 0});
  }

  std::vector<SchemaIssue> issues;

 private:
  // A list of children this long is checked on several threads (a package's elements).
  static constexpr std::size_t kSplitChildren = 32;
  static constexpr int kMostSplits = 2;  // a part within a part checks its subtree alone
  static constexpr std::size_t kSplitNodes = 4096;  // in a tree this large: a small one takes no threads
  // A child whose subtree is checked apart: its issues go in at `at` of the parent's issues.
  struct Deferred {
    NodeId node;
    arschema::ElementDef def;
    std::size_t at;
    std::vector<SchemaIssue> found;
  };
  // The packages of a document or a package, two or more.
  bool IsPackageList(NodeId n) const {
    static const NameId packages = Names::Intern("AR-PACKAGES");
    if (t_.Tag(n) != packages) return false;
    const NodeId first = t_.FirstChildElement(n);
    return first != kNoNode && t_.NextSiblingElement(first) != kNoNode;
  }
  bool HasManyChildren(NodeId n) const {
    std::size_t count = 0;
    for (NodeId c = t_.FirstChildElement(n); c != kNoNode && count < kSplitChildren; c = t_.NextSiblingElement(c)) ++count;
    return count >= kSplitChildren;
  }
  void CheckApart(std::vector<Deferred>& deferred) {
    com::ForPieces(deferred.size(), 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        Checker part(t_, v_);
        // Only a few parts split again: many keep every thread busy as they are.
        part.splits_ = deferred.size() < kSplitChildren ? splits_ + 1 : kMostSplits;
        part.path_ = path_;
        part.Element(deferred[i].node, deferred[i].def);
        deferred[i].found = std::move(part.issues);
      }
    });
    std::vector<SchemaIssue> merged;
    std::size_t taken = 0;
    for (Deferred& d : deferred) {
      for (; taken < d.at; ++taken) merged.push_back(std::move(issues[taken]));
      for (SchemaIssue& i : d.found) merged.push_back(std::move(i));
    }
    for (; taken < issues.size(); ++taken) merged.push_back(std::move(issues[taken]));
    issues = std::move(merged);
  }

  const DocTree& t_;
  arschema::VersionMask v_;
  const Facts& f_;
  std::vector<NameId> path_;
  int splits_ = 0;  // the parts run beside others that this checker's part lies in
};

// Where each element's start tag begins in document order: the offset of the k-th "<name" that
// is no end tag, comment, CDATA section, declaration or processing instruction.
class StartTags {
 public:
  explicit StartTags(std::string_view b) : b_(b) {}
  // The line of start tag number k (0: the document element); 0 past the end.
  int LineOf(std::size_t k) {
    while (count_ <= k) {
      if (!Next()) return 0;
    }
    return lastLine_;
  }

 private:
  bool Next() {
    while (pos_ < b_.size()) {
      const std::size_t lt = b_.find('<', pos_);
      if (lt == std::string_view::npos) {
        pos_ = b_.size();
        return false;
      }
      Advance(lt);
      const std::string_view rest = b_.substr(lt);
      if (rest.substr(0, 4) == "<!--") {
        Skip(lt, "-->");
      } else if (rest.substr(0, 9) == "<![CDATA[") {
        Skip(lt, "]]>");
      } else if (rest.substr(0, 2) == "<?") {
        Skip(lt, "?>");
      } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '/')) {
        Skip(lt, ">");
      } else {
        pos_ = lt + 1;
        ++count_;
        lastLine_ = line_;
        return true;
      }
    }
    return false;
  }
  void Advance(std::size_t to) {
    for (std::size_t i = scanned_; i < to; ++i) line_ += b_[i] == '\n';
    scanned_ = std::max(scanned_, to);
  }
  void Skip(std::size_t from, std::string_view end) {
    const std::size_t e = b_.find(end, from + 1);
    pos_ = e == std::string_view::npos ? b_.size() : e + end.size();
  }

  std::string_view b_;
  std::size_t pos_ = 0, scanned_ = 0, count_ = 0;
  int line_ = 1, lastLine_ = 0;
};

}  // namespace

std::vector<SchemaIssue> CheckAgainstSchema(const DocTree& tree, arschema::VersionMask version) {
  Checker c(tree, version);
  const NodeId root = tree.Root();
  if (root == kNoNode) return {};
  if (tree.Tag(root) != arschema::ElementNameId(arschema::RootElement())) {
    c.Note(root, SchemaRule::kUnknownElement, QStringLiteral("the document element is not AUTOSAR"));
    return std::move(c.issues);
  }
  c.Element(root, arschema::RootElement());
  return std::move(c.issues);
}

void PrepareSchemaChecks() { (void)TheFacts(); }

arschema::VersionMask ReleaseOfTree(const DocTree& tree, arschema::VersionMask fallback) {
  const NodeId root = tree.Root();
  if (root == kNoNode) return fallback;
  const arschema::Version* v =
      arschema::VersionFromSchemaLocation(tree.Attribute(root, Names::Intern("xsi:schemaLocation")));
  return v ? v->bit : fallback;
}

void FindIssueLines(const DocTree& tree, std::string_view bytes, std::vector<SchemaIssue>& issues) {
  if (issues.empty() || tree.Modified() || tree.Root() == kNoNode) return;
  // The issues' elements by their number in document order, found in one walk of the tree.
  std::unordered_map<NodeId, std::size_t> wanted;
  for (const SchemaIssue& i : issues) wanted.emplace(i.node, 0);
  std::size_t ordinal = 0, left = wanted.size();
  std::vector<NodeId> stack{tree.Root()};
  while (!stack.empty() && left > 0) {
    const NodeId n = stack.back();
    stack.pop_back();
    if (auto it = wanted.find(n); it != wanted.end()) {
      it->second = ordinal + 1;
      --left;
    }
    ++ordinal;
    std::vector<NodeId> children = tree.ChildElements(n);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  std::vector<std::pair<std::size_t, SchemaIssue*>> order;
  for (SchemaIssue& i : issues)
    if (const std::size_t k = wanted[i.node]) order.push_back({k - 1, &i});
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  StartTags tags(bytes);
  for (auto& [k, issue] : order) issue->line = tags.LineOf(k);
}

std::vector<std::pair<NodeId, int>> ElementLines(const DocTree& tree, std::string_view bytes) {
  std::vector<std::pair<NodeId, int>> out;
  if (tree.Modified() || tree.Root() == kNoNode) return out;
  StartTags tags(bytes);
  std::vector<NodeId> stack{tree.Root()};
  while (!stack.empty()) {
    const NodeId n = stack.back();
    stack.pop_back();
    out.emplace_back(n, tags.LineOf(out.size()));
    std::vector<NodeId> children = tree.ChildElements(n);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace mr::xml
