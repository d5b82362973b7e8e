// Build-time generator: turns the AUTOSAR content model (JSON data) into compact C++ tables.
// Usage: arschema_gen <autosar-schema.json> <simple-type-patterns.json> <out.cpp>
// The output holds only constant arrays; platform/xml/arschema.cpp gives them their API.
//
// The content model gives each character data type one pattern, the newest release's. The second
// file lists, per older release, the pattern and length facets of every restricted simple type by
// its XSD name; each name is tied to the content model's character data here, by an element (or
// attribute) whose character data it is, and the build fails when a name is new or a tie breaks.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// All strings go into one pool of NUL-terminated texts; equal texts are stored once.
class Pool {
 public:
  std::uint32_t Add(const QByteArray& s) {
    auto it = index_.find(s.toStdString());
    if (it != index_.end()) return it->second;
    const auto off = static_cast<std::uint32_t>(data_.size());
    data_.append(s.constData(), static_cast<std::size_t>(s.size()));
    data_.push_back('\0');
    index_.emplace(s.toStdString(), off);
    return off;
  }
  const std::string& Data() const { return data_; }

 private:
  std::string data_;
  std::map<std::string, std::uint32_t> index_;
};

int ModeCode(const QString& m) {
  if (m == QLatin1String("Sequence")) return 0;
  if (m == QLatin1String("Choice")) return 1;
  if (m == QLatin1String("Bag")) return 2;
  if (m == QLatin1String("Characters")) return 3;
  if (m == QLatin1String("Mixed")) return 4;
  return -1;
}

int MultCode(const QString& m) {
  if (m == QLatin1String("One")) return 0;
  if (m == QLatin1String("ZeroOrOne")) return 1;
  if (m == QLatin1String("Any")) return 2;
  return -1;
}

int RestrictCode(const QString& m) {
  if (m == QLatin1String("ClassicPlatform")) return 1;
  if (m == QLatin1String("AdaptivePlatform")) return 2;
  return 0;
}

struct Sub {
  std::uint32_t element, versions, order;
};

// Groups stand for their sub-elements in place; nested groups are flattened recursively. Each
// element gets its place in the schema order; the members of a choice or any-order group share
// the place of the group, since they may come in any order among themselves.
void Flatten(const QJsonArray& types, int t, std::vector<Sub>& out, int depth, int shared) {
  if (depth > 64) return;
  for (const auto& v : types[t].toObject()[QLatin1String("sub")].toArray()) {
    const QJsonObject s = v.toObject();
    if (s.contains(QLatin1String("group"))) {
      const int g = s[QLatin1String("group")].toInt();
      const QString mode = types[g].toObject()[QLatin1String("mode")].toString();
      const bool anyOrder = mode == QLatin1String("Bag") || mode == QLatin1String("Choice");
      Flatten(types, g, out, depth + 1, shared < 0 && anyOrder ? static_cast<int>(out.size()) : shared);
    } else {
      out.push_back(Sub{static_cast<std::uint32_t>(s[QLatin1String("element")].toInt()),
                        static_cast<std::uint32_t>(s[QLatin1String("versions")].toDouble()),
                        static_cast<std::uint32_t>(shared < 0 ? out.size() : shared)});
    }
  }
}

std::string CString(const std::string& pool) {
  // Written as a char array of numbers: safe for any byte and for compilers' literal limits.
  std::string out;
  out.reserve(pool.size() * 4);
  int col = 0;
  for (unsigned char c : pool) {
    out += std::to_string(static_cast<int>(c));
    out += ',';
    if (++col == 40) {
      out += '\n';
      col = 0;
    }
  }
  return out;
}

// The tables of the generated file, each a C++ array text, over one pool of texts.
struct Tables {
  Pool pool;
  std::string body;  // versions, character data, elements, types
  std::string enums = "const EnumRec kEnums[] = {\n";
  std::string subs = "const SubRec kSubs[] = {\n";
  std::string attrs = "const AttrRec kAttrs[] = {\n";
  std::string dests = "const std::uint32_t kDests[] = {\n";
  std::string releaseFacets;  // the older releases' facets of character data
  std::uint32_t enumCount = 0, subCount = 0, attrCount = 0, destCount = 0;
};

void AddVersions(const QJsonArray& versions, Tables& t) {
  t.body += "const VersionRec kVersions[] = {\n";
  for (const auto& v : versions) {
    const QJsonObject o = v.toObject();
    t.body += "  {" + std::to_string(t.pool.Add(o[QLatin1String("name")].toString().toUtf8())) + "u, " +
              std::to_string(static_cast<std::uint32_t>(o[QLatin1String("bit")].toDouble())) + "u},\n";
  }
  t.body += "};\nconst std::uint32_t kVersionCount = " + std::to_string(versions.size()) + ";\n\n";
}

std::uint32_t MaxLength(const QJsonObject& o) {
  return o[QLatin1String("max_length")].isNull() ? 0 : static_cast<std::uint32_t>(o[QLatin1String("max_length")].toDouble());
}

// The character data kinds, and the values of the enumerations among them.
void AddCharData(const QJsonArray& chardata, Tables& t) {
  t.body += "const CharDataRec kCharData[] = {\n";
  for (const auto& v : chardata) {
    const QJsonObject o = v.toObject();
    int kind = 0;
    std::uint32_t a = 0, b = 0, maxLen = 0;
    if (o.contains(QLatin1String("enum"))) {
      kind = 0;
      a = t.enumCount;
      for (const auto& e : o[QLatin1String("enum")].toArray()) {
        const QJsonArray pair = e.toArray();
        t.enums += "  {" + std::to_string(t.pool.Add(pair[0].toString().toUtf8())) + "u, " +
                   std::to_string(static_cast<std::uint32_t>(pair[1].toDouble())) + "u},\n";
        ++t.enumCount;
      }
      b = t.enumCount - a;
    } else if (o.contains(QLatin1String("pattern"))) {
      kind = 1;
      a = t.pool.Add(o[QLatin1String("pattern")].toString().toUtf8());
      maxLen = MaxLength(o);
    } else if (o.contains(QLatin1String("string"))) {
      kind = 2;
      b = o[QLatin1String("preserve_whitespace")].toBool() ? 1 : 0;
      maxLen = MaxLength(o);
    } else if (o.contains(QLatin1String("unsigned_integer"))) {
      kind = 3;
    } else if (o.contains(QLatin1String("float"))) {
      kind = 4;
    }
    t.body += "  {" + std::to_string(kind) + ", " + std::to_string(a) + "u, " + std::to_string(b) + "u, " +
              std::to_string(maxLen) + "u},\n";
  }
  t.body += "};\nconst std::uint32_t kCharDataCount = " + std::to_string(chardata.size()) + ";\n\n";
  t.enums += "};\nconst std::uint32_t kEnumCount = " + std::to_string(t.enumCount) + ";\n\n";
}

bool AddElements(const QJsonArray& elements, Tables& t) {
  t.body += "const ElementRec kElements[] = {\n";
  for (const auto& v : elements) {
    const QJsonObject o = v.toObject();
    const int mult = MultCode(o[QLatin1String("multiplicity")].toString());
    if (mult < 0) {
      std::fprintf(stderr, "arschema_gen: bad multiplicity\n");
      return false;
    }
    const int flags = (o[QLatin1String("ordered")].toBool() ? 1 : 0) |
                      (RestrictCode(o[QLatin1String("restrict")].toString()) << 1);
    t.body += "  {" + std::to_string(t.pool.Add(o[QLatin1String("name")].toString().toUtf8())) + "u, " +
              std::to_string(o[QLatin1String("type")].toInt()) + "u, " + std::to_string(mult) + ", " +
              std::to_string(flags) + ", " +
              std::to_string(static_cast<std::uint32_t>(o[QLatin1String("splittable")].toDouble())) + "u},\n";
  }
  t.body += "};\nconst std::uint32_t kElementCount = " + std::to_string(elements.size()) + ";\n\n";
  return true;
}

// One type's row, after its flattened sub-elements, attributes and DEST values.
void AddType(const QJsonArray& types, int type, int mode, Tables& t) {
  const QJsonObject o = types[type].toObject();
  std::vector<Sub> flat;
  Flatten(types, type, flat, 0, -1);
  const std::uint32_t subBegin = t.subCount;
  for (const Sub& s : flat) {
    t.subs += "  {" + std::to_string(s.element) + "u, " + std::to_string(s.versions) + "u, " + std::to_string(s.order) + "u},\n";
    ++t.subCount;
  }
  const std::uint32_t attrBegin = t.attrCount;
  for (const auto& av : o[QLatin1String("attributes")].toArray()) {
    const QJsonObject a = av.toObject();
    t.attrs += "  {" + std::to_string(t.pool.Add(a[QLatin1String("name")].toString().toUtf8())) + "u, " +
               std::to_string(a[QLatin1String("chardata")].toInt()) + "u, " +
               (a[QLatin1String("required")].toBool() ? "1" : "0") + ", " +
               std::to_string(static_cast<std::uint32_t>(a[QLatin1String("versions")].toDouble())) + "u},\n";
    ++t.attrCount;
  }
  const std::uint32_t destBegin = t.destCount;
  for (const auto& dv : o[QLatin1String("dest_values")].toArray()) {
    t.dests += "  " + std::to_string(t.pool.Add(dv.toString().toUtf8())) + "u,\n";
    ++t.destCount;
  }
  const std::uint32_t cd = o.contains(QLatin1String("chardata")) ? static_cast<std::uint32_t>(o[QLatin1String("chardata")].toInt()) : 0xFFFFFFFFu;
  t.body += "  {" + std::to_string(mode) + ", " + std::to_string(cd) + "u, " + std::to_string(subBegin) + "u, " +
            std::to_string(flat.size()) + "u, " + std::to_string(attrBegin) + "u, " +
            std::to_string(t.attrCount - attrBegin) + "u, " + std::to_string(destBegin) + "u, " +
            std::to_string(t.destCount - destBegin) + "u},\n";
}

bool AddTypes(const QJsonArray& types, Tables& t) {
  t.body += "const TypeRec kTypes[] = {\n";
  for (int type = 0; type < types.size(); ++type) {
    const int mode = ModeCode(types[type].toObject()[QLatin1String("mode")].toString());
    if (mode < 0) {
      std::fprintf(stderr, "arschema_gen: bad mode in type %d\n", type);
      return false;
    }
    AddType(types, type, mode, t);
  }
  t.body += "};\nconst std::uint32_t kTypeCount = " + std::to_string(types.size()) + ";\n\n";
  return true;
}

// Where each simple type of the older releases' facets stands in the content model: the path of
// an element (from the root AUTOSAR; "@NAME" for an attribute of it) whose character data is that
// type in the newest release, or "=OTHER--SIMPLE" for a type whose facets equal another's in every
// release that has both, and which the content model gives one character data with it.
struct Witness {
  const char* type;
  const char* where;
};
#define MR_P "AUTOSAR/AR-PACKAGES/AR-PACKAGE/"
#define MR_E MR_P "ELEMENTS/"
constexpr Witness kWitnesses[] = {
    {"ADDRESS--SIMPLE", MR_E "CP-SOFTWARE-CLUSTER-BINARY-MANIFEST-DESCRIPTOR/META-DATA-FIELDS/BINARY-MANIFEST-META-DATA-FIELD/ADDRESS"},
    {"ALIGNMENT-TYPE--SIMPLE", MR_E "APPLICATION-PRIMITIVE-DATA-TYPE/SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/SW-ALIGNMENT"},
    {"AXIS-INDEX-TYPE--SIMPLE", MR_E "SW-RECORD-LAYOUT/SW-RECORD-LAYOUT-GROUP/SW-RECORD-LAYOUT-GROUP-AXIS"},
    {"BOOLEAN--SIMPLE", MR_P "REFERENCE-BASES/REFERENCE-BASE/IS-DEFAULT"},
    {"C-IDENTIFIER--SIMPLE", MR_E "ECUC-MODULE-DEF/API-SERVICE-PREFIX"},
    {"C-IDENTIFIER-WITH-INDEX--SIMPLE", MR_E "BSW-IMPLEMENTATION/MC-SUPPORT/MC-PARAMETER-INSTANCES/MC-DATA-INSTANCE/DISPLAY-IDENTIFIER"},
    {"CATEGORY-STRING--SIMPLE", MR_P "CATEGORY"},
    {"DATE--SIMPLE", "AUTOSAR/ADMIN-DATA/DOC-REVISIONS/DOC-REVISION/DATE"},
    {"DIAG-REQUIREMENT-ID-STRING--SIMPLE", MR_E "BSW-MODULE-DESCRIPTION/BSW-MODULE-DEPENDENCYS/BSW-MODULE-DEPENDENCY/SERVICE-ITEMS/DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS/DIAG-REQUIREMENT"},
    {"DISPLAY-FORMAT-STRING--SIMPLE", MR_E "COMPU-METHOD/DISPLAY-FORMAT"},
    {"IDENTIFIER--SIMPLE", MR_P "SHORT-NAME"},
    {"INTEGER--SIMPLE", MR_E "CAN-FRAME/FRAME-LENGTH"},
    {"IP4-ADDRESS-STRING--SIMPLE", MR_E "CAN-CLUSTER/CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/PHYSICAL-CHANNELS/ETHERNET-PHYSICAL-CHANNEL/NETWORK-ENDPOINTS/NETWORK-ENDPOINT/NETWORK-ENDPOINT-ADDRESSES/IPV-4-CONFIGURATION/DEFAULT-GATEWAY"},
    {"IP6-ADDRESS-STRING--SIMPLE", MR_E "CAN-CLUSTER/CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/PHYSICAL-CHANNELS/ETHERNET-PHYSICAL-CHANNEL/NETWORK-ENDPOINTS/NETWORK-ENDPOINT/NETWORK-ENDPOINT-ADDRESSES/IPV-6-CONFIGURATION/DEFAULT-ROUTER"},
    {"LIMIT-VALUE--SIMPLE", MR_E "FM-FEATURE/ATTRIBUTE-DEFS/FM-ATTRIBUTE-DEF/MAX"},
    {"MAC-ADDRESS-STRING--SIMPLE", MR_E "ECU-INSTANCE/COMM-CONTROLLERS/ETHERNET-COMMUNICATION-CONTROLLER/ETHERNET-COMMUNICATION-CONTROLLER-VARIANTS/ETHERNET-COMMUNICATION-CONTROLLER-CONDITIONAL/MAC-UNICAST-ADDRESS"},
    {"NUMERICAL-VALUE--SIMPLE", MR_E "PHYSICAL-DIMENSION/LENGTH-EXP"},
    {"POSITIVE-INTEGER--SIMPLE", MR_E "AP-APPLICATION-ERROR-DOMAIN/VALUE"},
    {"POSITIVE-UNLIMITED-INTEGER--SIMPLE", "=POSITIVE-INTEGER--SIMPLE"},
    {"PRIMITIVE-IDENTIFIER--SIMPLE", "=IDENTIFIER--SIMPLE"},
    {"RECORD-LAYOUT-ITERATOR-POINT--SIMPLE", MR_E "SW-RECORD-LAYOUT/SW-RECORD-LAYOUT-GROUP/SW-RECORD-LAYOUT-GROUP-FROM"},
    {"REF--SIMPLE", MR_E "IMPLEMENTATION-DATA-TYPE/SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF"},
    {"REVISION-LABEL-STRING--SIMPLE", "AUTOSAR/ADMIN-DATA/DOC-REVISIONS/DOC-REVISION/REVISION-LABEL"},
    {"TABLE-SEPARATOR-STRING--SIMPLE", MR_E "DOCUMENTATION/DOCUMENTATION-CONTENT/TABLE@COLSEP"},
    {"UNLIMITED-INTEGER--SIMPLE", "=INTEGER--SIMPLE"},
    {"VIEW-TOKENS--SIMPLE", "AUTOSAR/INTRODUCTION/P@VIEW"},
};
#undef MR_E
#undef MR_P

// The sub-elements of type t in schema order, groups flattened.
void FlatSubs(const QJsonArray& types, int t, std::vector<std::pair<int, std::uint32_t>>& out, int depth = 0) {
  if (depth > 64) return;
  for (const auto& v : types[t].toObject()[QLatin1String("sub")].toArray()) {
    const QJsonObject s = v.toObject();
    if (s.contains(QLatin1String("group"))) FlatSubs(types, s[QLatin1String("group")].toInt(), out, depth + 1);
    else out.push_back({s[QLatin1String("element")].toInt(), static_cast<std::uint32_t>(s[QLatin1String("versions")].toDouble())});
  }
}

// The character data at a witness path (the newest definition where a name has several); -1
// when the path does not resolve or names no pattern.
int WitnessCharData(const QJsonObject& root, const QString& where, QString* why) {
  const QJsonArray elements = root[QLatin1String("elements")].toArray();
  const QJsonArray types = root[QLatin1String("types")].toArray();
  const QJsonArray chardata = root[QLatin1String("chardata")].toArray();
  const qsizetype at = where.indexOf(QLatin1Char('@'));
  const QStringList steps = (at < 0 ? where : where.left(at)).split(QLatin1Char('/'));
  if (steps.isEmpty() || steps[0] != elements[0].toObject()[QLatin1String("name")].toString()) {
    *why = QStringLiteral("does not start at the root");
    return -1;
  }
  int e = 0;
  for (qsizetype i = 1; i < steps.size(); ++i) {
    std::vector<std::pair<int, std::uint32_t>> subs;
    FlatSubs(types, elements[e].toObject()[QLatin1String("type")].toInt(), subs);
    int found = -1;
    std::uint32_t newest = 0;
    for (const auto& [sub, versions] : subs)
      if (elements[sub].toObject()[QLatin1String("name")].toString() == steps[i] && (found < 0 || versions > newest)) {
        found = sub;
        newest = versions;
      }
    if (found < 0) {
      *why = QStringLiteral("has no %1 there").arg(steps[i]);
      return -1;
    }
    e = found;
  }
  const QJsonObject type = types[elements[e].toObject()[QLatin1String("type")].toInt()].toObject();
  int cd = -1;
  if (at < 0) {
    if (type.contains(QLatin1String("chardata"))) cd = type[QLatin1String("chardata")].toInt();
  } else {
    for (const auto& a : type[QLatin1String("attributes")].toArray())
      if (a.toObject()[QLatin1String("name")].toString() == where.mid(at + 1)) cd = a.toObject()[QLatin1String("chardata")].toInt();
  }
  if (cd < 0 || !chardata[cd].toObject().contains(QLatin1String("pattern"))) {
    *why = QStringLiteral("has no pattern there");
    return -1;
  }
  return cd;
}

// One release's facets of a simple type: its pattern (several patterns of one restriction are
// alternatives) and maximum length (0: none).
struct Facets {
  std::string pattern;
  std::uint32_t maxLength = 0;
  bool operator==(const Facets&) const = default;
};

Facets FacetsOf(const QJsonObject& o) {
  Facets f;
  const QJsonValue p = o[QLatin1String("pattern")];
  if (p.isArray()) {
    QStringList parts;
    for (const auto& v : p.toArray()) parts << QLatin1Char('(') + v.toString() + QLatin1Char(')');
    f.pattern = parts.join(QLatin1Char('|')).toStdString();
  } else {
    f.pattern = p.toString().toStdString();
  }
  if (o.contains(QLatin1String("maxLength"))) f.maxLength = static_cast<std::uint32_t>(o[QLatin1String("maxLength")].toDouble());
  return f;
}

// The rows of the older releases' facets: per character data and distinct facets, the releases
// that have them. The release before the oldest one listed takes the oldest one's facets.
bool AddReleaseFacets(const QJsonObject& model, const QJsonObject& facets, Tables& t) {
  const QJsonArray versions = model[QLatin1String("versions")].toArray();
  auto bitOf = [&](const QString& release) -> std::uint32_t {
    const QString name = QStringLiteral("Autosar_") + QString(release).replace(QLatin1Char('.'), QLatin1Char('_'));
    for (const auto& v : versions)
      if (v.toObject()[QLatin1String("name")].toString() == name) return static_cast<std::uint32_t>(v.toObject()[QLatin1String("bit")].toDouble());
    return 0;
  };
  std::map<std::string, const char*> witnessOf;
  for (const Witness& w : kWitnesses) witnessOf[w.type] = w.where;
  std::map<std::string, int> cdOf;  // simple type -> character data
  for (const Witness& w : kWitnesses) {
    if (w.where[0] == '=') continue;
    QString why;
    const int cd = WitnessCharData(model, QString::fromLatin1(w.where), &why);
    if (cd < 0) {
      std::fprintf(stderr, "arschema_gen: %s: %s %s\n", w.type, w.where, why.toUtf8().constData());
      return false;
    }
    cdOf[w.type] = cd;
  }
  for (const Witness& w : kWitnesses)
    if (w.where[0] == '=') {
      const auto it = cdOf.find(w.where + 1);
      if (it == cdOf.end()) {
        std::fprintf(stderr, "arschema_gen: %s: no type %s\n", w.type, w.where + 1);
        return false;
      }
      cdOf[w.type] = it->second;
    }
  // (character data, facets) -> releases
  std::map<std::pair<int, std::pair<std::string, std::uint32_t>>, std::uint32_t> rows;
  std::map<std::pair<int, std::uint32_t>, std::pair<Facets, std::string>> byRelease;  // (cd, bit) -> facets, type
  std::uint32_t oldest = 0;
  QStringList releases = facets.keys();
  for (const QString& release : releases) {
    const std::uint32_t bit = bitOf(release);
    if (bit == 0) {
      std::fprintf(stderr, "arschema_gen: release %s is not in the content model\n", release.toUtf8().constData());
      return false;
    }
    if (oldest == 0 || bit < oldest) oldest = bit;
    const QJsonObject types = facets[release].toObject();
    for (auto it = types.begin(); it != types.end(); ++it) {
      const std::string type = it.key().toStdString();
      const auto cd = cdOf.find(type);
      if (cd == cdOf.end()) {
        std::fprintf(stderr, "arschema_gen: %s of %s stands nowhere in the content model: add it to kWitnesses\n",
                     type.c_str(), release.toUtf8().constData());
        return false;
      }
      const Facets f = FacetsOf(it.value().toObject());
      const auto key = std::make_pair(cd->second, bit);
      if (const auto had = byRelease.find(key); had != byRelease.end()) {
        if (!(had->second.first == f)) {
          std::fprintf(stderr, "arschema_gen: %s and %s share character data but differ in %s\n", had->second.second.c_str(),
                       type.c_str(), release.toUtf8().constData());
          return false;
        }
        continue;
      }
      byRelease[key] = {f, type};
    }
  }
  // The releases older than the oldest listed (one bit each, below it) take its facets.
  for (const auto& [key, value] : byRelease) {
    std::uint32_t mask = key.second;
    if (key.second == oldest) mask |= oldest - 1;
    rows[{key.first, {value.first.pattern, value.first.maxLength}}] |= mask;
  }
  t.releaseFacets = "const CharDataReleaseRec kCharDataReleases[] = {\n";
  for (const auto& [key, mask] : rows) {
    t.releaseFacets += "  {" + std::to_string(key.first) + "u, " + std::to_string(mask) + "u, " +
                       std::to_string(t.pool.Add(QByteArray::fromStdString(key.second.first))) + "u, " +
                       std::to_string(key.second.second) + "u},\n";
  }
  if (rows.empty()) t.releaseFacets += "  {0u, 0u, 0u, 0u},\n";
  t.releaseFacets += "};\nconst std::uint32_t kCharDataReleaseCount = " + std::to_string(rows.size()) + ";\n\n";
  return true;
}

// The generated file's text: the pool, then the tables (an empty one holds one zero row, as C++
// has no empty arrays).
std::string FileText(Tables& t) {
  std::string out;
  out += "// Generated by arschema_gen from the AUTOSAR content-model data. Do not edit.\n";
  out += "// The tables are derived from data Copyright (c) 2021 Daniel Thaler, MIT license\n";
  out += "// (platform/xml/arschema/data/LICENSE-MIT-autosar-data-specification); the older releases'\n";
  out += "// facets of character data are read from the AUTOSAR XSDs of those releases.\n";
  out += "#include \"platform/xml/arschema_tables.h\"\n\nnamespace mr::xml::arschema::detail {\n\n";
  if (t.subCount == 0) t.subs += "  {0u, 0u, 0u},\n";
  if (t.attrCount == 0) t.attrs += "  {0u, 0u, 0, 0u},\n";
  if (t.destCount == 0) t.dests += "  0u,\n";
  t.subs += "};\nconst std::uint32_t kSubCount = " + std::to_string(t.subCount) + ";\n\n";
  t.attrs += "};\nconst std::uint32_t kAttrCount = " + std::to_string(t.attrCount) + ";\n\n";
  t.dests += "};\nconst std::uint32_t kDestCount = " + std::to_string(t.destCount) + ";\n\n";
  if (t.enumCount == 0) t.enums.insert(t.enums.size() - std::string("};\nconst std::uint32_t kEnumCount = 0;\n\n").size(), "  {0u, 0u},\n");
  out += "const char kPool[] = {\n" + CString(t.pool.Data()) + "0};\n";
  out += "const std::uint32_t kPoolSize = " + std::to_string(t.pool.Data().size()) + ";\n\n";
  out += t.body + t.subs + t.attrs + t.dests + t.enums + t.releaseFacets;
  out += "}  // namespace mr::xml::arschema::detail\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: arschema_gen <schema.json> <simple-type-patterns.json> <out.cpp>\n");
    return 2;
  }
  QJsonObject root, facets;
  for (int i = 1; i <= 2; ++i) {
    QFile in(QString::fromLocal8Bit(argv[i]));
    if (!in.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "arschema_gen: cannot read %s\n", argv[i]);
      return 1;
    }
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &perr);
    if (doc.isNull() || !doc.isObject()) {
      std::fprintf(stderr, "arschema_gen: %s: %s\n", argv[i], perr.errorString().toUtf8().constData());
      return 1;
    }
    (i == 1 ? root : facets) = doc.object();
  }
  Tables tables;
  tables.pool.Add(QByteArray());  // offset 0: the empty text
  AddVersions(root[QLatin1String("versions")].toArray(), tables);
  AddCharData(root[QLatin1String("chardata")].toArray(), tables);
  if (!AddElements(root[QLatin1String("elements")].toArray(), tables)) return 1;
  if (!AddTypes(root[QLatin1String("types")].toArray(), tables)) return 1;
  if (!AddReleaseFacets(root, facets, tables)) return 1;
  const std::string out = FileText(tables);
  QSaveFile f(QString::fromLocal8Bit(argv[3]));
  if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
      !f.commit()) {
    std::fprintf(stderr, "arschema_gen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
