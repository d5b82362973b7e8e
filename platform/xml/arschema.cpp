#include "platform/xml/arschema.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xml/arschema_tables.h"

namespace mr::xml::arschema {

using namespace detail;

namespace {

std::string_view PoolText(std::uint32_t off) { return std::string_view(kPool + off); }

struct VersionTable {
  std::vector<std::string> xsd, release;
  std::vector<Version> list;
  VersionMask all = 0;
};

// "Autosar_4_3_0" -> "AUTOSAR_4-3-0.xsd" and "4.3.0"; "Autosar_00046" -> "AUTOSAR_00046.xsd" and
// the release that schema revision stands for.
std::string ReleaseOfRevision(std::string_view rev) {
  static const struct { const char* rev; const char* release; } kRevisions[] = {
      {"00042", "R17-03"}, {"00043", "R17-10"}, {"00044", "4.3.1"},  {"00045", "R18-03"},
      {"00046", "4.4.0"},  {"00047", "R19-03"}, {"00048", "4.5.0"},  {"00049", "4.6.0"},
      {"00050", "4.7.0"},  {"00051", "R22-11"}, {"00052", "R23-11"}, {"00053", "R24-11"},
      {"00054", "R25-11"}};
  for (const auto& r : kRevisions)
    if (rev == r.rev) return r.release;
  return std::string(rev);
}

const VersionTable& Table() {
  static const VersionTable t = [] {
    VersionTable v;
    v.xsd.reserve(kVersionCount);
    v.release.reserve(kVersionCount);
    for (std::uint32_t i = 0; i < kVersionCount; ++i) {
      std::string name(PoolText(kVersions[i].name));
      std::string tail = name.substr(name.find('_') + 1);  // "4_3_0" or "00046"
      if (tail.find('_') != std::string::npos) {
        std::string dashed = tail, dotted = tail;
        for (char& c : dashed) if (c == '_') c = '-';
        for (char& c : dotted) if (c == '_') c = '.';
        v.xsd.push_back("AUTOSAR_" + dashed + ".xsd");
        v.release.push_back(dotted);
      } else {
        v.xsd.push_back("AUTOSAR_" + tail + ".xsd");
        v.release.push_back(ReleaseOfRevision(tail));
      }
    }
    for (std::uint32_t i = 0; i < kVersionCount; ++i) {
      v.list.push_back(Version{kVersions[i].bit, PoolText(kVersions[i].name), v.xsd[i], v.release[i]});
      v.all |= kVersions[i].bit;
    }
    return v;
  }();
  return t;
}

const std::vector<NameId>& ElementNameIds() {
  static const std::vector<NameId> ids = [] {
    std::vector<NameId> v(kElementCount);
    for (std::uint32_t i = 0; i < kElementCount; ++i) v[i] = Names::Intern(PoolText(kElements[i].name));
    return v;
  }();
  return ids;
}

// By name id: 1 where every definition of the name is a reference, 0 elsewhere.
const std::vector<std::uint8_t>& ReferenceNameTable() {
  static const std::vector<std::uint8_t> refs = [] {
    const std::vector<NameId>& ids = ElementNameIds();
    NameId top = 0;
    for (NameId id : ids) top = std::max(top, id);
    std::vector<std::uint8_t> v(static_cast<std::size_t>(top) + 1, 0);
    std::vector<std::uint8_t> other(v.size(), 0);
    for (std::uint32_t i = 0; i < kElementCount; ++i) {
      if (FindAttribute(kElements[i].type, "DEST"))
        v[ids[i]] = 1;
      else
        other[ids[i]] = 1;
    }
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = v[i] && !other[i];
    return v;
  }();
  return refs;
}

}  // namespace

std::span<const std::uint8_t> ReferenceNames() { return ReferenceNameTable(); }

namespace {

// An element's text without the blanks around it; empty for no element.
std::string TrimmedElementText(const DocTree& t, NodeId n) {
  if (n == kNoNode) return {};
  std::string s = t.ElementText(n);
  const std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The path of the package element p, from its short name and those of the packages around it.
std::string PackagePath(const DocTree& t, NodeId p) {
  static const NameId package = Names::Intern("AR-PACKAGE");
  std::string path;
  for (; p != kNoNode && p != t.DocumentNode(); p = t.Parent(p))
    if (t.Tag(p) == package) path = "/" + TrimmedElementText(t, t.FirstChildElement(p, Names::Intern("SHORT-NAME"))) + path;
  return path;
}

}  // namespace

// A reference whose text does not begin with "/" is relative to a base that the packages around
// it declare (REFERENCE-BASES): the one whose SHORT-LABEL its BASE attribute names, else the
// default one (IS-DEFAULT), in the nearest package that has it. The path is the base's package
// (its PACKAGE-REF, or the package itself where BASE-IS-THIS-PACKAGE) joined with the text; a
// text no base applies to names what it says (and resolves to nothing).
std::string_view RelativeReferencePath(const DocTree& t, NodeId n, std::string_view text, std::string* scratch) {
  static const NameId package = Names::Intern("AR-PACKAGE"), bases = Names::Intern("REFERENCE-BASES"),
                      baseTag = Names::Intern("REFERENCE-BASE"), label = Names::Intern("SHORT-LABEL"),
                      isDefault = Names::Intern("IS-DEFAULT"), thisPackage = Names::Intern("BASE-IS-THIS-PACKAGE"),
                      packageRef = Names::Intern("PACKAGE-REF"), baseAttr = Names::Intern("BASE");
  bool named = false;
  const std::string wanted(t.Attribute(n, baseAttr, &named));
  const std::string relative(text);
  auto truth = [&](NodeId b, NameId tag) {
    const std::string v = TrimmedElementText(t, t.FirstChildElement(b, tag));
    return v == "true" || v == "1";
  };
  for (NodeId p = t.Parent(n); p != kNoNode && p != t.DocumentNode(); p = t.Parent(p)) {
    if (t.Tag(p) != package) continue;
    const NodeId list = t.FirstChildElement(p, bases);
    if (list == kNoNode) continue;
    for (NodeId b = t.FirstChildElement(list, baseTag); b != kNoNode; b = t.NextSiblingElement(b, baseTag)) {
      if (named ? TrimmedElementText(t, t.FirstChildElement(b, label)) != wanted : !truth(b, isDefault)) continue;
      const std::string base = truth(b, thisPackage) ? PackagePath(t, p) : TrimmedElementText(t, t.FirstChildElement(b, packageRef));
      if (base.empty() || base.front() != '/') return (*scratch = relative);
      *scratch = base + "/" + relative;
      return *scratch;
    }
  }
  return (*scratch = relative);
}

std::span<const Version> Versions() { return Table().list; }
VersionMask AllVersions() { return Table().all; }

const Version* VersionFromSchemaLocation(std::string_view loc) {
  // "<namespace> <file>": the file may carry a folder or URL in front of its name.
  auto b = loc.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return nullptr;
  loc = loc.substr(b);
  auto sp = loc.find_first_of(" \t\r\n");
  if (sp == std::string_view::npos) return nullptr;
  if (loc.substr(0, sp) != kNamespace) return nullptr;
  std::string_view file = loc.substr(sp);
  file = file.substr(file.find_first_not_of(" \t\r\n") == std::string_view::npos ? file.size() : file.find_first_not_of(" \t\r\n"));
  auto e = file.find_first_of(" \t\r\n");
  if (e != std::string_view::npos) file = file.substr(0, e);
  auto slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file = file.substr(slash + 1);
  for (const Version& v : Table().list)
    if (file == v.xsd) return &v;
  return nullptr;
}

const Version* VersionByRelease(std::string_view release) {
  for (const Version& v : Table().list)
    if (release == v.release) return &v;
  return nullptr;
}

const Version* VersionByBit(VersionMask bit) {
  for (const Version& v : Table().list)
    if (bit == v.bit) return &v;
  return nullptr;
}

ElementDef RootElement() { return 0; }
std::size_t ElementCount() { return kElementCount; }
std::string_view ElementName(ElementDef e) { return PoolText(kElements[e].name); }
NameId ElementNameId(ElementDef e) { return ElementNameIds()[e]; }
TypeDef ElementType(ElementDef e) { return kElements[e].type; }
Multiplicity ElementMultiplicity(ElementDef e) { return static_cast<Multiplicity>(kElements[e].multiplicity); }
bool ElementOrdered(ElementDef e) { return (kElements[e].flags & 1) != 0; }
VersionMask ElementSplittable(ElementDef e) { return kElements[e].splittable; }
Restriction ElementRestriction(ElementDef e) { return static_cast<Restriction>((kElements[e].flags >> 1) & 3); }

std::size_t TypeCount() { return kTypeCount; }
Mode TypeMode(TypeDef t) { return static_cast<Mode>(kTypes[t].mode); }

std::span<const SubElement> TypeSubElements(TypeDef t) {
  static_assert(sizeof(SubElement) == sizeof(SubRec));
  const TypeRec& r = kTypes[t];
  return {reinterpret_cast<const SubElement*>(kSubs + r.subBegin), r.subCount};
}

std::size_t TypeAttributeCount(TypeDef t) { return kTypes[t].attrCount; }

AttributeDef TypeAttribute(TypeDef t, std::size_t i) {
  const AttrRec& a = kAttrs[kTypes[t].attrBegin + i];
  return AttributeDef{PoolText(a.name), a.chardata, a.required != 0, a.versions};
}

bool FindAttribute(TypeDef t, std::string_view name, AttributeDef* out) {
  for (std::size_t i = 0; i < kTypes[t].attrCount; ++i) {
    AttributeDef a = TypeAttribute(t, i);
    if (a.name == name) {
      if (out) *out = a;
      return true;
    }
  }
  return false;
}

std::uint32_t TypeCharData(TypeDef t) { return kTypes[t].chardata; }
std::size_t TypeDestCount(TypeDef t) { return kTypes[t].destCount; }
std::string_view TypeDest(TypeDef t, std::size_t i) { return PoolText(kDests[kTypes[t].destBegin + i]); }

bool IsIdentifiable(TypeDef t) {
  const auto subs = TypeSubElements(t);
  return !subs.empty() && ElementName(subs[0].element) == "SHORT-NAME";
}

CharKind CharDataKind(std::uint32_t cd) { return static_cast<CharKind>(kCharData[cd].kind); }
std::size_t CharDataEnumCount(std::uint32_t cd) { return kCharData[cd].kind == 0 ? kCharData[cd].b : 0; }

std::string_view CharDataEnumValue(std::uint32_t cd, std::size_t i, VersionMask* versions) {
  const EnumRec& e = kEnums[kCharData[cd].a + i];
  if (versions) *versions = e.versions;
  return PoolText(e.name);
}

std::string_view CharDataPattern(std::uint32_t cd) {
  return kCharData[cd].kind == 1 ? PoolText(kCharData[cd].a) : std::string_view();
}

std::uint32_t CharDataMaxLength(std::uint32_t cd) { return kCharData[cd].maxLength; }

namespace {

// Per character data, its rows of the older releases' facets.
const std::vector<std::vector<CharDataReleaseFacets>>& ReleaseFacets() {
  static const std::vector<std::vector<CharDataReleaseFacets>> rows = [] {
    std::vector<std::vector<CharDataReleaseFacets>> out(kCharDataCount);
    for (std::uint32_t i = 0; i < kCharDataReleaseCount; ++i) {
      const CharDataReleaseRec& r = kCharDataReleases[i];
      if (r.chardata < kCharDataCount && kCharData[r.chardata].kind == 1)
        out[r.chardata].push_back(CharDataReleaseFacets{r.versions, PoolText(r.pattern), r.maxLength});
    }
    return out;
  }();
  return rows;
}

// The facets cd has in the one release `version` (nullptr for a mask of several): its row, or
// the newest release's own. Values are checked by this, once each, so it allocates nothing.
const CharDataReleaseFacets* SingleReleaseFacets(std::uint32_t cd, VersionMask version) {
  if (version == 0 || (version & (version - 1)) != 0) return nullptr;
  for (const CharDataReleaseFacets& f : ReleaseFacets()[cd])
    if (f.versions & version) return &f;
  static const std::vector<CharDataReleaseFacets> newest = [] {
    std::vector<CharDataReleaseFacets> out;
    for (std::uint32_t i = 0; i < kCharDataCount; ++i)
      out.push_back(CharDataReleaseFacets{AllVersions(), kCharData[i].kind == 1 ? PoolText(kCharData[i].a) : std::string_view(),
                                          kCharData[i].maxLength});
    return out;
  }();
  return &newest[cd];
}

// The facets cd has in the releases of `version`: one per distinct form, the newest release's
// among them where a release of the mask has no row of its own.
std::vector<CharDataReleaseFacets> FacetsIn(std::uint32_t cd, VersionMask version) {
  std::vector<CharDataReleaseFacets> out;
  VersionMask covered = 0;
  for (const CharDataReleaseFacets& f : ReleaseFacets()[cd])
    if (f.versions & version) {
      out.push_back(f);
      covered |= f.versions & version;
    }
  if ((version & ~covered & AllVersions()) != 0 || out.empty())
    out.push_back(CharDataReleaseFacets{AllVersions() & ~covered, CharDataPattern(cd), kCharData[cd].maxLength});
  return out;
}

}  // namespace

std::span<const CharDataReleaseFacets> CharDataReleases(std::uint32_t cd) {
  if (cd >= kCharDataCount) return {};
  return ReleaseFacets()[cd];
}

std::string_view CharDataPattern(std::uint32_t cd, VersionMask version) {
  if (kCharData[cd].kind != 1) return {};
  // The row that holds the oldest release of the mask.
  const VersionMask oldest = version & (~version + 1);
  for (const CharDataReleaseFacets& f : FacetsIn(cd, version))
    if (f.versions & oldest) return f.pattern;
  return CharDataPattern(cd);
}

std::uint32_t CharDataMaxLength(std::uint32_t cd, VersionMask version) {
  if (const CharDataReleaseFacets* f = SingleReleaseFacets(cd, version)) return f->maxLength;
  std::uint32_t max = 0;
  for (const CharDataReleaseFacets& f : FacetsIn(cd, version)) {
    if (f.maxLength == 0) return 0;
    max = std::max(max, f.maxLength);
  }
  return max;
}

bool CharDataAccepts(std::uint32_t cd, std::string_view value, VersionMask version) {
  const CharDataRec& c = kCharData[cd];
  if (c.maxLength != 0 && value.size() > c.maxLength) return false;
  switch (c.kind) {
    case 0:
      for (std::uint32_t i = 0; i < c.b; ++i)
        if ((kEnums[c.a + i].versions & version) && PoolText(kEnums[c.a + i].name) == value) return true;
      return false;
    case 3: {
      if (value.empty()) return false;
      unsigned long long v = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      return ec == std::errc() && p == value.data() + value.size();
    }
    default:
      return true;
  }
}

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// The patterns most values of a file are checked by (references, names, numbers), matched by
// hand: a validation of a large workspace checks hundreds of thousands of them. Each answers
// exactly as the pattern would, or leaves the value to the expression (kUnsure).
enum class Fast { kNo, kYes, kUnsure };
using FastMatcher = Fast (*)(std::string_view);

Fast WordsFrom(std::string_view v, bool (*first)(char), std::size_t max) {
  if (v.empty() || v.size() > max || !first(v[0])) return Fast::kNo;
  for (char c : v.substr(1))
    if (!IsWordChar(c)) return Fast::kNo;
  return Fast::kYes;
}
Fast ReferencePath(std::string_view v) {  // /?[a-zA-Z][a-zA-Z0-9_]{0,127}(/[a-zA-Z][a-zA-Z0-9_]{0,127})*
  if (!v.empty() && v[0] == '/') v.remove_prefix(1);
  while (true) {
    const std::size_t slash = v.find('/');
    if (WordsFrom(v.substr(0, slash), IsLetter, 128) == Fast::kNo) return Fast::kNo;
    if (slash == std::string_view::npos) return Fast::kYes;
    v.remove_prefix(slash + 1);
  }
}
Fast Identifier(std::string_view v) { return WordsFrom(v, IsLetter, std::string_view::npos); }
Fast CIdentifier(std::string_view v) {
  return WordsFrom(v, [](char c) { return IsLetter(c) || c == '_'; }, std::string_view::npos);
}
Fast Boolean(std::string_view v) { return v == "0" || v == "1" || v == "true" || v == "false" ? Fast::kYes : Fast::kNo; }
// Plain decimal digits without a leading zero (or "0" alone); other forms go to the expression.
Fast PlainDecimal(std::string_view v) {
  if (v == "0") return Fast::kYes;
  if (v.empty() || v[0] < '1' || v[0] > '9') return Fast::kUnsure;
  for (char c : v)
    if (!IsDigit(c)) return Fast::kUnsure;
  return Fast::kYes;
}

FastMatcher FastMatcherOf(std::string_view pattern) {
  if (pattern == "/?[a-zA-Z][a-zA-Z0-9_]{0,127}(/[a-zA-Z][a-zA-Z0-9_]{0,127})*") return ReferencePath;
  if (pattern == "[a-zA-Z][a-zA-Z0-9_]*") return Identifier;
  if (pattern == "[a-zA-Z_][a-zA-Z0-9_]*") return CIdentifier;
  if (pattern == "0|1|true|false") return Boolean;
  // Positive integers and numerical values both take plain decimals.
  if (pattern == "0|[\\+]?[1-9][0-9]*|0[xX][0-9a-fA-F]+|0[bB][0-1]+|0[0-7]+" ||
      pattern == "0|[\\+\\-]?[1-9][0-9]*|0[xX][0-9a-fA-F]+|0[bB][0-1]+|0[0-7]+" ||
      pattern.starts_with("(0[xX][0-9a-fA-F]+)|(0[0-7]+)|(0[bB][0-1]+)|(([+\\-]?[1-9][0-9]+(\\.[0-9]+)?|[+\\-]?[0-9](\\.[0-9]+)?)"))
    return PlainDecimal;
  return nullptr;
}

// Whether the whole of `value` matches `pattern`, one of the schema's patterns (by its pool text,
// so each is compiled once).
bool PatternMatches(std::string_view pattern, std::string_view value) {
  struct Compiled {
    FastMatcher fast;
    QRegularExpression re;
  };
  // The schema's patterns, compiled once, on first use (a few dozen; matching is thread-safe).
  static const std::unordered_map<const char*, Compiled> compiled = [] {
    std::unordered_map<const char*, Compiled> out;
    auto add = [&out](std::string_view p) {
      if (out.contains(p.data())) return;
      QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()))));
      re.optimize();
      out.emplace(p.data(), Compiled{FastMatcherOf(p), std::move(re)});
    };
    for (std::uint32_t i = 0; i < kCharDataCount; ++i) {
      if (kCharData[i].kind != 1) continue;
      add(CharDataPattern(i));
    }
    for (std::uint32_t i = 0; i < kCharDataReleaseCount; ++i) add(PoolText(kCharDataReleases[i].pattern));
    return out;
  }();
  const auto it = compiled.find(pattern.data());
  if (it == compiled.end()) return true;
  if (const FastMatcher m = it->second.fast) {
    const Fast f = m(value);
    if (f != Fast::kUnsure) return f == Fast::kYes;
  }
  if (!it->second.re.isValid()) return true;
  return it->second.re.match(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))).hasMatch();
}

}  // namespace

bool CharDataPatternMatches(std::uint32_t cd, std::string_view value) {
  if (cd == kNoCharData || kCharData[cd].kind != 1) return true;
  return PatternMatches(CharDataPattern(cd), value);
}

bool CharDataPatternMatches(std::uint32_t cd, std::string_view value, VersionMask version) {
  if (cd == kNoCharData || kCharData[cd].kind != 1) return true;
  if (ReleaseFacets()[cd].empty()) return PatternMatches(CharDataPattern(cd), value);
  if (const CharDataReleaseFacets* f = SingleReleaseFacets(cd, version)) return PatternMatches(f->pattern, value);
  for (const CharDataReleaseFacets& f : FacetsIn(cd, version))
    if (PatternMatches(f.pattern, value)) return true;
  return false;
}

ElementDef FindSubElement(TypeDef t, NameId tag, VersionMask versions, std::size_t* position) {
  if (t == kNoType || tag == kNoName) return kNoElement;
  const auto& names = ElementNameIds();
  const auto subs = TypeSubElements(t);
  // Prefer a definition present in the asked releases; fall back to any of the same name.
  ElementDef any = kNoElement;
  std::size_t anyPos = 0;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    if (names[subs[i].element] != tag) continue;
    if (subs[i].versions & versions) {
      if (position) *position = subs[i].order;
      return subs[i].element;
    }
    if (any == kNoElement) {
      any = subs[i].element;
      anyPos = subs[i].order;
    }
  }
  if (versions == 0xFFFFFFFFu && any != kNoElement) {
    if (position) *position = anyPos;
    return any;
  }
  return kNoElement;
}

ElementDef FindSubElement(TypeDef t, std::string_view tag, VersionMask versions, std::size_t* position) {
  ElementNameIds();  // every schema name is interned before the look-up
  return FindSubElement(t, Names::Find(tag), versions, position);
}

ElementDef ResolveNode(const DocTree& tree, NodeId element, VersionMask versions) {
  if (element == kNoNode || tree.Kind(element) != NodeKind::Element) return kNoElement;
  // Collect the ancestors up to the document element, then walk down from the root definition.
  NodeId chain[256];
  std::size_t n = 0;
  for (NodeId x = element; x != kNoNode && x != tree.DocumentNode(); x = tree.Parent(x)) {
    if (n == 256) return kNoElement;
    chain[n++] = x;
  }
  if (n == 0 || tree.Parent(chain[n - 1]) != tree.DocumentNode()) return kNoElement;
  if (tree.Tag(chain[n - 1]) != ElementNameId(RootElement())) return kNoElement;
  ElementDef def = RootElement();
  for (std::size_t i = n - 1; i-- > 0;) {
    def = FindSubElement(ElementType(def), tree.Tag(chain[i]), versions);
    if (def == kNoElement) return kNoElement;
  }
  return def;
}

NodeId InsertPosition(const DocTree& tree, NodeId parent, NameId tag, VersionMask versions) {
  const ElementDef pdef = ResolveNode(tree, parent, versions);
  std::size_t pos = 0;
  const TypeDef t = pdef == kNoElement ? kNoType : ElementType(pdef);
  if (t != kNoType && TypeMode(t) == Mode::Sequence && FindSubElement(t, tag, versions, &pos) != kNoElement) {
    // Before the first child that the schema puts after the new one.
    for (NodeId c = tree.FirstChildElement(parent); c != kNoNode; c = tree.NextSiblingElement(c)) {
      std::size_t cpos = 0;
      if (FindSubElement(t, tree.Tag(c), versions, &cpos) != kNoElement && cpos > pos) return c;
    }
    return kNoNode;
  }
  // In a container whose children keep a meaningful order (the fields of a record value, the
  // elements of an array value), a new child is the last one: put after the last child of its
  // own tag it would take the place of a later child of another tag.
  if (pdef != kNoElement && ElementOrdered(pdef)) return kNoNode;
  NodeId lastSame = kNoNode;
  for (NodeId c = tree.FirstChildElement(parent, tag); c != kNoNode; c = tree.NextSiblingElement(c, tag)) lastSame = c;
  return lastSame == kNoNode ? kNoNode : tree.NextSibling(lastSame);
}

}  // namespace mr::xml::arschema
