// Build-time generator: turns the AUTOSAR content model (JSON data) into compact C++ tables.
// Usage: arschema_gen <autosar-schema.json> <out.cpp>
// The output holds only constant arrays; platform/xml/arschema.cpp gives them their API.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <map>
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

// The generated file's text: the pool, then the tables (an empty one holds one zero row, as C++
// has no empty arrays).
std::string FileText(Tables& t) {
  std::string out;
  out += "// Generated by arschema_gen from the AUTOSAR content-model data. Do not edit.\n";
  out += "// The tables are derived from data Copyright (c) 2021 Daniel Thaler, MIT license\n";
  out += "// (platform/xml/arschema/data/LICENSE-MIT-autosar-data-specification).\n";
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
  out += t.body + t.subs + t.attrs + t.dests + t.enums;
  out += "}  // namespace mr::xml::arschema::detail\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: arschema_gen <schema.json> <out.cpp>\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "arschema_gen: cannot read %s\n", argv[1]);
    return 1;
  }
  QJsonParseError perr;
  const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &perr);
  if (doc.isNull()) {
    std::fprintf(stderr, "arschema_gen: %s\n", perr.errorString().toUtf8().constData());
    return 1;
  }
  const QJsonObject root = doc.object();
  Tables tables;
  tables.pool.Add(QByteArray());  // offset 0: the empty text
  AddVersions(root[QLatin1String("versions")].toArray(), tables);
  AddCharData(root[QLatin1String("chardata")].toArray(), tables);
  if (!AddElements(root[QLatin1String("elements")].toArray(), tables)) return 1;
  if (!AddTypes(root[QLatin1String("types")].toArray(), tables)) return 1;
  const std::string out = FileText(tables);
  QSaveFile f(QString::fromLocal8Bit(argv[2]));
  if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
      !f.commit()) {
    std::fprintf(stderr, "arschema_gen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
