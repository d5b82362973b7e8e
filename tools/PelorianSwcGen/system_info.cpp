#include "tools/PelorianSwcGen/system_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "console/system_info_format.h"
#include "platform/com/for_slices.h"

namespace rtegen {

namespace {

QString Str(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
bool Bool(const QJsonObject& o, const char* key, bool def = false) { return o.value(QLatin1String(key)).toBool(def); }
QJsonArray Arr(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toArray(); }

QList<int> Sizes(const QJsonObject& o, const char* key) {
  QList<int> out;
  for (const QJsonValue& v : Arr(o, key)) out.append(v.toInt());
  return out;
}

QStringList Strings(const QJsonObject& o, const char* key) {
  QStringList out;
  for (const QJsonValue& v : Arr(o, key)) out.append(v.toString());
  return out;
}

QList<PortElementRef> Refs(const QJsonObject& o, const char* key, const char* elementKey) {
  QList<PortElementRef> out;
  for (const QJsonValue& v : Arr(o, key)) {
    const QJsonObject r = v.toObject();
    PortElementRef ref;
    ref.port = Str(r, "port");
    if (elementKey) ref.element = Str(r, elementKey);
    ref.synchronous = Bool(r, "synchronous", true);
    out.append(ref);
  }
  return out;
}

QList<TypedName> Typed(const QJsonObject& o, const char* key) {
  QList<TypedName> out;
  for (const QJsonValue& v : Arr(o, key)) {
    const QJsonObject t = v.toObject();
    out.append({Str(t, "name"), Str(t, "type"), Bool(t, "explicit", true)});
  }
  return out;
}

// Items a thread reads at the least.
constexpr std::size_t kItemsPerThread = 64;

// A value of the file by its name; false (the value left as it was) for a name not in the list.
template <class Value, std::size_t N>
bool ParseNamed(const QString& text, const std::pair<const char*, Value> (&names)[N], Value* out) {
  for (const auto& [name, value] : names)
    if (text == QLatin1String(name)) {
      *out = value;
      return true;
    }
  return false;
}

constexpr std::pair<const char*, DataType::Category> kCategoryNames[] = {
    {"VALUE", DataType::Value},         {"TYPE_REFERENCE", DataType::TypeReference},
    {"STRUCTURE", DataType::Structure}, {"UNION", DataType::Union},
    {"ARRAY", DataType::Array},         {"DATA_REFERENCE", DataType::DataReference}};

constexpr std::pair<const char*, PortInterface::Kind> kInterfaceKindNames[] = {
    {"SenderReceiver", PortInterface::SenderReceiver}, {"ClientServer", PortInterface::ClientServer},
    {"ModeSwitch", PortInterface::ModeSwitch},         {"Parameter", PortInterface::Parameter},
    {"Trigger", PortInterface::Trigger}};

bool ReadDataType(const QJsonObject& o, DataType* t, QString* problem) {
  t->name = Str(o, "name");
  t->path = Str(o, "path");
  if (!ParseNamed(Str(o, "category"), kCategoryNames, &t->category)) {
    *problem = u"Data type '"_qs + t->name + u"' has the unknown category '"_qs + Str(o, "category") + u"'."_qs;
    return false;
  }
  t->baseType = Str(o, "baseType");
  t->typeReference = Str(o, "typeReference");
  for (const QJsonValue& e : Arr(o, "elements"))
    t->elements.append({Str(e.toObject(), "name"), Str(e.toObject(), "type"), Sizes(e.toObject(), "arraySizes")});
  t->elementType = Str(o, "elementType");
  t->arraySize = o.value(u"arraySize"_qs).toInt();
  t->elementArraySizes = Sizes(o, "elementArraySizes");
  t->targetType = Str(o, "targetType");
  t->targetConst = Bool(o, "targetConst");
  for (const QJsonValue& e : Arr(o, "enumeration"))
    t->enumeration.append({Str(e.toObject(), "name"), e.toObject().value(u"value"_qs).toInteger()});
  return true;
}

bool ReadInterface(const QJsonObject& o, PortInterface* pi, QString* problem) {
  pi->name = Str(o, "name");
  if (!ParseNamed(Str(o, "kind"), kInterfaceKindNames, &pi->kind)) {
    *problem = u"Port interface '"_qs + pi->name + u"' has the unknown kind '"_qs + Str(o, "kind") + u"'."_qs;
    return false;
  }
  pi->isService = Bool(o, "isService");
  for (const QJsonValue& e : Arr(o, "dataElements"))
    pi->dataElements.append({Str(e.toObject(), "name"), Str(e.toObject(), "type"), Bool(e.toObject(), "queued")});
  for (const QJsonValue& e : Arr(o, "possibleErrors"))
    pi->possibleErrors.append({Str(e.toObject(), "name"), e.toObject().value(u"code"_qs).toInt()});
  for (const QJsonValue& e : Arr(o, "operations")) {
    const QJsonObject op = e.toObject();
    Operation operation;
    operation.name = Str(op, "name");
    for (const QJsonValue& a : Arr(op, "arguments")) {
      const QJsonObject ao = a.toObject();
      Argument arg;
      arg.name = Str(ao, "name");
      arg.type = Str(ao, "type");
      const QString dir = Str(ao, "direction");
      if (dir == u"IN"_qs) arg.direction = Argument::In;
      else if (dir == u"OUT"_qs) arg.direction = Argument::Out;
      else if (dir == u"INOUT"_qs) arg.direction = Argument::InOut;
      else {
        *problem = u"Argument '"_qs + arg.name + u"' of operation '"_qs + operation.name +
                   u"' has the unknown direction '"_qs + dir + u"'."_qs;
        return false;
      }
      operation.arguments.append(arg);
    }
    operation.possibleErrors = Strings(op, "possibleErrors");
    pi->operations.append(operation);
  }
  const QJsonObject mg = o.value(u"modeGroup"_qs).toObject();
  pi->modeGroupName = Str(mg, "name");
  pi->modeGroupType = Str(mg, "type");
  for (const QJsonValue& e : Arr(o, "parameters")) pi->parameters.append({Str(e.toObject(), "name"), Str(e.toObject(), "type"), {}});
  for (const QJsonValue& e : Arr(o, "triggers")) pi->triggers.append(Str(e.toObject(), "name"));
  return true;
}

bool ReadComponentType(const QJsonObject& o, ComponentType* c, QString*) {
  c->name = Str(o, "name");
  c->package = Str(o, "package");
  c->kind = Str(o, "kind");
  c->multipleInstantiation = Bool(o, "supportsMultipleInstantiation");
  for (const QJsonValue& p : Arr(o, "ports")) {
    const QJsonObject po = p.toObject();
    c->ports.append({Str(po, "name"), Str(po, "direction") == u"provided"_qs, Str(po, "interface")});
  }
  c->exclusiveAreas = Strings(o, "exclusiveAreas");
  c->interRunnableVariables = Typed(o, "interRunnableVariables");
  c->perInstanceMemories = Typed(o, "perInstanceMemories");
  c->calibrationParameters = Typed(o, "calibrationParameters");
  for (const QJsonValue& r : Arr(o, "runnables")) {
    const QJsonObject ro = r.toObject();
    Runnable run;
    run.name = Str(ro, "name");
    run.symbol = Str(ro, "symbol");
    if (run.symbol.isEmpty()) run.symbol = run.name;
    run.canBeInvokedConcurrently = Bool(ro, "canBeInvokedConcurrently");
    for (const QJsonValue& e : Arr(ro, "events")) {
      const QJsonObject eo = e.toObject();
      run.events.append({Str(eo, "kind"), eo.value(u"period"_qs).toDouble(), Str(eo, "port"), Str(eo, "target")});
    }
    run.dataReadAccess = Refs(ro, "dataReadAccess", "dataElement");
    run.dataWriteAccess = Refs(ro, "dataWriteAccess", "dataElement");
    run.dataReceivePoints = Refs(ro, "dataReceivePoints", "dataElement");
    run.dataSendPoints = Refs(ro, "dataSendPoints", "dataElement");
    run.serverCallPoints = Refs(ro, "serverCallPoints", "operation");
    run.modeAccessPoints = Refs(ro, "modeAccessPoints", nullptr);
    run.modeSwitchPoints = Refs(ro, "modeSwitchPoints", nullptr);
    run.externalTriggerPoints = Refs(ro, "externalTriggerPoints", "trigger");
    run.parameterAccess = Refs(ro, "parameterAccess", "parameter");
    run.irvReadAccess = Strings(ro, "irvReadAccess");
    run.irvWriteAccess = Strings(ro, "irvWriteAccess");
    run.exclusiveAreas = Strings(ro, "exclusiveAreas");
    c->runnables.append(run);
  }
  return true;
}

// An array of the file read in pieces: the items of all pieces, in order.
struct Pieces {
  std::vector<QJsonArray> pieces;
  std::vector<std::size_t> starts;  // the index of each piece's first item
  std::size_t size = 0;

  explicit Pieces(std::vector<QJsonArray> parts) : pieces(std::move(parts)) {
    for (const QJsonArray& a : pieces) {
      starts.push_back(size);
      size += std::size_t(a.size());
    }
  }
  // The item i of a slice that starts with the item `from`: the piece is found once per slice.
  struct Cursor {
    const Pieces& all;
    std::size_t piece = 0;
    QJsonObject At(std::size_t i) {
      while (piece + 1 < all.starts.size() && all.starts[piece + 1] <= i) ++piece;
      while (piece > 0 && all.starts[piece] > i) --piece;
      return all.pieces[piece].at(qsizetype(i - all.starts[piece])).toObject();
    }
  };
};

// Reads every object of the array into out with read(object, item, problem), on several threads:
// a system of thousands of component types, data types and interfaces. The problem reported is
// the first in the array's order, where a reading one after the other would have stopped.
template <class T, class Read>
bool ConvertEach(const Pieces& array, QList<T>* out, QString* problem, const Read& read) {
  const std::size_t n = array.size;
  out->resize(qsizetype(n));
  T* items = out->data();
  std::vector<QString> problems(n);
  std::vector<char> failed(n, 0);
  mr::com::ForSlices(n, kItemsPerThread, [&](std::size_t from, std::size_t to) {
    Pieces::Cursor at{array};
    for (std::size_t i = from; i < to; ++i)
      if (!read(at.At(i), &items[i], &problems[i])) {
        failed[i] = 1;
        return;
      }
  });
  for (std::size_t i = 0; i < n; ++i)
    if (failed[i]) {
      *problem = problems[i];
      return false;
    }
  return true;
}

// The large arrays of the file (thousands of items each), read in pieces on several threads.
constexpr std::array<std::string_view, 3> kPieceArrays{"componentTypes", "dataTypes", "portInterfaces"};
// Smaller files are read in one: their reading takes a few milliseconds.
constexpr qsizetype kPiecesFrom = qsizetype(1) << 20;

// A scanner of JSON text that only finds where values end; whether they are valid is left to
// the parser that reads them.
class JsonSpans {
 public:
  explicit JsonSpans(const QByteArray& text) : d_(text.constData()), n_(text.size()) {}
  qsizetype SkipSpace(qsizetype i) const {
    while (i < n_ && (d_[i] == ' ' || d_[i] == '\n' || d_[i] == '\r' || d_[i] == '\t')) ++i;
    return i;
  }
  // The end of the string that starts at i (after its closing quote), or -1. A backslash and the
  // character after it are passed over together: a quote closes the string where an even number
  // of backslashes stands before it.
  qsizetype StringEnd(qsizetype i) const {
    for (qsizetype at = i + 1;; at += 2) {
      at = NextQuoteOrEscape(at);
      if (at >= n_) return -1;
      if (d_[at] == '"') return at + 1;
    }
  }
  // The end of the value that starts at i, or -1.
  qsizetype ValueEnd(qsizetype i) const {
    if (i >= n_) return -1;
    if (d_[i] == '"') return StringEnd(i);
    if (d_[i] != '{' && d_[i] != '[') {
      while (i < n_ && d_[i] != ',' && d_[i] != '}' && d_[i] != ']' && d_[i] != ' ' && d_[i] != '\n' &&
             d_[i] != '\r' && d_[i] != '\t')
        ++i;
      return i;
    }
    int depth = 0;
    for (; (i = NextStructural(i)) < n_; ++i) {
      const char c = d_[i];
      if (c == '"') {
        i = StringEnd(i);
        if (i < 0) return -1;
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (--depth == 0) {
        return i + 1;
      }
    }
    return -1;
  }
  const char* Data() const { return d_; }

 private:
  static bool IsStructural(char c) { return c == '"' || c == '{' || c == '}' || c == '[' || c == ']'; }
  // The first quote or backslash at i or after it (n_ where none is).
  qsizetype NextQuoteOrEscape(qsizetype i) const {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), escape = _mm_set1_epi8('\\');
    for (; i + 16 <= n_; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d_ + i));
      const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, escape));
      if (const int mask = _mm_movemask_epi8(hit)) return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (i < n_ && d_[i] != '"' && d_[i] != '\\') ++i;
    return i;
  }
  // The first quote, brace or bracket at i or after it (n_ where none is). The files are
  // indented text, most of their bytes the spaces between these: sixteen bytes are looked at
  // at once (the scan of a file of 85 MB took 127 ms a byte at a time).
  qsizetype NextStructural(qsizetype i) const {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), lower = _mm_set1_epi8(0x20);
    // With the 0x20 bit set, '[' is '{' and ']' is '}'; no other byte becomes either.
    const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
    for (; i + 16 <= n_; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d_ + i));
      const __m128i folded = _mm_or_si128(v, lower);
      const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, quote),
                                       _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close)));
      if (const int mask = _mm_movemask_epi8(hit)) return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (i < n_ && !IsStructural(d_[i])) ++i;
    return i;
  }
  const char* d_;
  qsizetype n_;
};

// The large arrays' items as read from their pieces: each piece's items in order, and the first
// problem of each piece that an item of it has (where a reading of the items one after the other
// would have stopped).
struct ReadPieces {
  std::vector<QList<DataType>> dataTypes;
  std::vector<QList<PortInterface>> portInterfaces;
  std::vector<QList<ComponentType>> componentTypes;
  std::map<std::string_view, std::vector<QString>> problems;  // by array, by piece (empty: none)
};

// Reads the items of one piece of the array `key` into its list of `out`; false at the first item
// that does not read, whose problem it then gives.
bool ReadPiece(std::string_view key, const QJsonArray& items, std::size_t piece, ReadPieces* out, QString* problem) {
  auto each = [&](auto& lists, const auto& read) {
    auto& list = lists[piece];
    list.resize(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
      if (!read(items.at(i).toObject(), &list[i], problem)) return false;
    return true;
  };
  if (key == "dataTypes") return each(out->dataTypes, ReadDataType);
  if (key == "portInterfaces") return each(out->portInterfaces, ReadInterface);
  return each(out->componentTypes, ReadComponentType);
}

// The largest piece of text a large array is cut into: each piece's JSON tree is given back once
// its items are read, so that no more than a piece per thread is held as a tree at once.
constexpr qsizetype kLargestPiece = qsizetype(1) << 20;

// A piece of a large array: its items' text [begin, end), without the comma after the last, and
// its place among the pieces of its array.
struct PieceText {
  std::string_view key;
  qsizetype begin = 0, end = 0;
  std::size_t place = 0;
};

// How far the scan of a file's text goes before it tells how far it came.
constexpr qsizetype kScanReport = qsizetype(8) << 20;

// The root object with the large arrays left empty, and each large array cut into pieces at item
// boundaries; false where the text is not plainly an object whose large arrays are named once
// each (it is then read in one, which also tells what is wrong with it). `passed`, where given,
// is told every few megabytes how far the scan came.
bool FindPieces(const QByteArray& json, QJsonObject* root, std::vector<PieceText>* out,
                const std::function<void(qsizetype)>& passed = {}) {
  const JsonSpans scan(json);
  // Each large array is cut at item boundaries into pieces, a few per thread.
  const qsizetype share = std::clamp<qsizetype>(json.size() / qsizetype(4 * std::max(1u, mr::com::UsableCpuCount())), 1,
                                                kLargestPiece);
  struct Span {
    std::string_view key;
    qsizetype begin, end;       // the array's brackets, [begin, end)
    std::vector<qsizetype> cuts;  // where each piece's first item starts, then the closing bracket
  };
  std::vector<Span> spans;
  // The end of the array that starts at i, its cuts noted on the way; -1 where its items are not
  // separated by commas alone.
  auto arrayEnd = [&](qsizetype i, std::vector<qsizetype>* cuts) -> qsizetype {
    cuts->push_back(i + 1);
    qsizetype at = scan.SkipSpace(i + 1), next = i + 1 + share, report = i + kScanReport;
    if (at < json.size() && json[at] == ']') {
      cuts->push_back(at);
      return at + 1;
    }
    while (at < json.size()) {
      const qsizetype end = scan.ValueEnd(at);
      if (end < 0) return -1;
      at = scan.SkipSpace(end);
      if (at < json.size() && json[at] == ']') {
        cuts->push_back(at);
        return at + 1;
      }
      if (at >= json.size() || json[at] != ',') return -1;
      at = scan.SkipSpace(at + 1);
      if (passed && at >= report) {
        passed(at);
        report = at + kScanReport;
      }
      if (at >= next) {
        cuts->push_back(at);
        next = at + share;
      }
    }
    return -1;
  };
  qsizetype i = scan.SkipSpace(0);
  if (i >= json.size() || json[i] != '{') return false;
  i = scan.SkipSpace(i + 1);
  while (i < json.size() && json[i] == '"') {
    const qsizetype keyEnd = scan.StringEnd(i);
    if (keyEnd < 0) return false;
    const std::string_view key(json.constData() + i + 1, std::size_t(keyEnd - i - 2));
    if (key.find('\\') != std::string_view::npos) return false;
    i = scan.SkipSpace(keyEnd);
    if (i >= json.size() || json[i] != ':') return false;
    i = scan.SkipSpace(i + 1);
    const auto big = std::find(kPieceArrays.begin(), kPieceArrays.end(), key);
    qsizetype valueEnd;
    if (big == kPieceArrays.end()) {
      valueEnd = scan.ValueEnd(i);
    } else {
      for (const Span& s : spans)
        if (s.key == *big) return false;
      if (i >= json.size() || json[i] != '[') return false;
      Span s{*big, i, 0, {}};
      valueEnd = s.end = arrayEnd(i, &s.cuts);
      spans.push_back(std::move(s));
    }
    if (valueEnd < 0) return false;
    i = scan.SkipSpace(valueEnd);
    if (i < json.size() && json[i] == ',') i = scan.SkipSpace(i + 1);
  }
  // The rest of the text, each large array an empty one.
  QByteArray rest;
  qsizetype from = 0;
  for (const Span& s : spans) {
    rest.append(json.constData() + from, s.begin - from);
    rest += "[]";
    from = s.end;
  }
  rest.append(json.constData() + from, json.size() - from);
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(rest, &err);
  if (doc.isNull() || !doc.isObject()) return false;
  *root = doc.object();
  for (const Span& span : spans) {
    const std::vector<qsizetype>& cuts = span.cuts;
    for (std::size_t p = 0; p + 1 < cuts.size(); ++p) {
      qsizetype end = cuts[p + 1];
      if (p + 2 < cuts.size()) {
        while (end > cuts[p] && json[end - 1] != ',') --end;
        --end;
      }
      out->push_back({span.key, cuts[p], end, p});
    }
  }
  return true;
}

// A piece's items as a JSON array; an empty document where they do not read as one.
QJsonDocument ParsePiece(const QByteArray& json, const PieceText& piece) {
  QByteArray text;
  text.reserve(piece.end - piece.begin + 2);
  text += '[';
  text.append(json.constData() + piece.begin, piece.end - piece.begin);
  text += ']';
  QJsonParseError e;
  QJsonDocument d = QJsonDocument::fromJson(text, &e);
  return d.isArray() ? d : QJsonDocument();
}

// The number of pieces of each large array.
std::map<std::string_view, std::size_t> PieceCounts(const std::vector<PieceText>& pieces) {
  std::map<std::string_view, std::size_t> count;
  for (const PieceText& p : pieces) count[p.key] = std::max(count[p.key], p.place + 1);
  return count;
}

// Room in `out` for the pieces of each of the arrays.
void SizeReadPieces(const std::map<std::string_view, std::size_t>& count, ReadPieces* out) {
  for (const std::string_view key : kPieceArrays) {
    const auto it = count.find(key);
    const std::size_t n = it == count.end() ? 0 : it->second;
    if (key == "dataTypes") out->dataTypes.resize(n);
    else if (key == "portInterfaces") out->portInterfaces.resize(n);
    else out->componentTypes.resize(n);
    out->problems[key].resize(n);
  }
}

// Reads the pieces on several threads into `out`, each piece's JSON tree given back once its
// items are read; false where a piece does not read as an array of whole items (the file then
// goes to the reading in one). `done`, where given, is told of each piece once it is read.
bool ReadPiecesOf(const QByteArray& json, const std::vector<PieceText>& pieces, ReadPieces* out,
                  const std::function<void(const PieceText&)>& done = {}) {
  std::vector<char> bad(pieces.size(), 0);
  mr::com::ForSlices(pieces.size(), 1, [&](std::size_t a, std::size_t b) {
    for (std::size_t p = a; p < b; ++p) {
      const PieceText& piece = pieces[p];
      const QJsonDocument d = ParsePiece(json, piece);
      if (d.isNull()) bad[p] = 1;
      else ReadPiece(piece.key, d.array(), piece.place, out, &out->problems.at(piece.key)[piece.place]);
      if (done && !bad[p]) done(piece);
    }
  });
  return std::find(bad.begin(), bad.end(), 1) == bad.end();
}

// The root object with the large arrays left empty, and each large array's items read from its
// pieces, as the whole text would read; false where FindPieces or a piece's reading is.
bool ReadInPieces(const QByteArray& json, QJsonObject* root, ReadPieces* out) {
  std::vector<PieceText> pieces;
  if (!FindPieces(json, root, &pieces)) return false;
  SizeReadPieces(PieceCounts(pieces), out);
  return ReadPiecesOf(json, pieces, out);
}

// The items of an array read in pieces, in order; false with the first problem in the array's
// order where an item does not read.
template <class T>
bool JoinPieces(std::vector<QList<T>>& pieces, const std::vector<QString>& problems, QList<T>* out, QString* problem) {
  for (const QString& p : problems)
    if (!p.isEmpty()) {
      *problem = p;
      return false;
    }
  qsizetype n = 0;
  for (const QList<T>& piece : pieces) n += piece.size();
  out->reserve(n);
  for (QList<T>& piece : pieces) {
    for (T& item : piece) out->append(std::move(item));
    piece = QList<T>();
  }
  return true;
}

}  // namespace

bool IsPlatformTypeName(const QString& name) {
  static const QSet<QString> names = {u"boolean"_qs, u"uint8"_qs,  u"uint16"_qs,  u"uint32"_qs,  u"uint64"_qs,
                                      u"sint8"_qs,   u"sint16"_qs, u"sint32"_qs,  u"sint64"_qs,  u"float32"_qs,
                                      u"float64"_qs, u"uint8_least"_qs, u"uint16_least"_qs, u"uint32_least"_qs,
                                      u"sint8_least"_qs, u"sint16_least"_qs, u"sint32_least"_qs};
  return names.contains(name);
}

QStringList TypeDependencies(const DataType& t) {
  QStringList deps;
  if (t.category == DataType::TypeReference) deps << t.typeReference;
  if (t.category == DataType::Array) deps << t.elementType;
  if (t.category == DataType::DataReference) deps << t.targetType;
  for (const RecordElement& e : t.elements) deps << e.type;
  return deps;
}

namespace {
template <class List>
void IndexNames(const List& list, QHash<QString, qsizetype>* index) {
  index->clear();
  for (qsizetype i = 0; i < list.size(); ++i)
    if (!index->contains(list[i].name)) index->insert(list[i].name, i);
}

template <class List>
auto FindIn(const List& list, const QHash<QString, qsizetype>& index, bool indexed, const QString& name)
    -> decltype(&list[0]) {
  if (indexed) {
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &list[*it];
  }
  for (const auto& x : list)
    if (x.name == name) return &x;
  return nullptr;
}
}  // namespace

void SystemInfo::BuildIndexes() {
  IndexNames(dataTypes, &dataTypeIndex_);
  IndexNames(baseTypes, &baseTypeIndex_);
  IndexNames(portInterfaces, &interfaceIndex_);
  IndexNames(modeGroups, &modeGroupIndex_);
  indexed_ = true;
}

const DataType* SystemInfo::FindDataType(const QString& name) const {
  return FindIn(dataTypes, dataTypeIndex_, indexed_, name);
}
const BaseType* SystemInfo::FindBaseType(const QString& name) const {
  return FindIn(baseTypes, baseTypeIndex_, indexed_, name);
}
const PortInterface* SystemInfo::FindInterface(const QString& name) const {
  return FindIn(portInterfaces, interfaceIndex_, indexed_, name);
}
const ModeGroup* SystemInfo::FindModeGroup(const QString& name) const {
  return FindIn(modeGroups, modeGroupIndex_, indexed_, name);
}

QList<qsizetype> SystemInfo::DataTypePositions(const QSet<QString>& names) const {
  QList<qsizetype> out;
  // With unique names the index answers each name; a component uses a few of many types.
  if (indexed_ && dataTypeIndex_.size() == dataTypes.size()) {
    for (const QString& name : names)
      if (const auto it = dataTypeIndex_.constFind(name); it != dataTypeIndex_.constEnd()) out.append(*it);
    std::sort(out.begin(), out.end());
    return out;
  }
  for (qsizetype i = 0; i < dataTypes.size(); ++i)
    if (names.contains(dataTypes[i].name)) out.append(i);
  return out;
}

namespace {

QString TooLarge(const QString& path) {
  return u"The system information file '"_qs + path + u"' is larger than "_qs +
         QString::number(kMaxSystemInfoBytes / (1024 * 1024)) + u" MB."_qs;
}

// What the root object of the file holds but the large arrays: its format and version judged,
// the settings, the context, the base types and the mode declaration groups.
LoadResult ReadRoot(const QJsonObject& root, SystemInfo* s, QString* problem) {
  if (Str(root, "format") != QLatin1String(kSystemInfoFormat)) {
    *problem = u"The file is not a system information file."_qs;
    return LoadResult::WrongFormat;
  }
  const int version = root.value(u"version"_qs).toInt(-1);
  if (version < 1 || version > kSystemInfoVersion) {
    *problem = u"The system information file has version "_qs + QString::number(version) +
               u"; this generator reads version "_qs + QString::number(kSystemInfoVersion) + u'.';
    return LoadResult::WrongFormat;
  }
  const QJsonObject settings = root.value(u"settings"_qs).toObject();
  for (const QString& mode : Strings(settings, "modes")) {
    if (mode == u"RTE_CTRC_HEADER"_qs) s->settings.contractHeaders = true;
    else if (mode == u"COMP_TYPE_IMPL"_qs) s->settings.implementationTemplates = true;
  }
  s->settings.outputPath = Str(settings, "outputPath");
  s->settings.contractHeaderOutputPath = Str(settings, "contractHeaderOutputPath");
  s->settings.templateOutputPath = Str(settings, "templateOutputPath");
  s->settings.templateFileName = Str(settings, "templateFileName");
  s->settings.workspacePath = Str(settings, "workspacePath");
  s->settings.platformHeaders = Bool(settings, "platformHeaders");
  s->settings.typeHeader = Bool(settings, "typeHeader", true);
  const QJsonObject context = root.value(u"context"_qs).toObject();
  s->contextName = Str(context, "name");
  s->contextKind = context.value(u"kind"_qs).toInt();

  for (const QJsonValue& v : Arr(root, "baseTypes")) {
    const QJsonObject o = v.toObject();
    s->baseTypes.append({Str(o, "name"), o.value(u"size"_qs).toInt(), Str(o, "encoding"), Str(o, "nativeDeclaration")});
  }
  for (const QJsonValue& v : Arr(root, "modeDeclarationGroups")) {
    const QJsonObject o = v.toObject();
    s->modeGroups.append({Str(o, "name"), Strings(o, "modes"), Str(o, "initialMode")});
  }
  return LoadResult::Ok;
}

// The file opened for reading once it is found to be a plain file of bounded size: a device or a
// pipe given as the file would make the generator read without end.
LoadResult OpenSystemInfo(const QString& path, QFile* f, QString* problem) {
  const QFileInfo fi(path);
  if (fi.exists() && !fi.isFile()) {
    *problem = u"The system information file '"_qs + path + u"' is no regular file."_qs;
    return LoadResult::Unreadable;
  }
  if (fi.size() > kMaxSystemInfoBytes) {
    *problem = TooLarge(path);
    return LoadResult::Unreadable;
  }
  f->setFileName(path);
  if (!f->open(QIODevice::ReadOnly)) {
    *problem = u"Cannot read the system information file '"_qs + path + u"'."_qs;
    return LoadResult::Unreadable;
  }
  return LoadResult::Ok;
}

}  // namespace

LoadResult LoadSystemInfo(const QString& path, SystemInfo* info, QString* problem) {
  QFile f;
  if (const LoadResult r = OpenSystemInfo(path, &f, problem); r != LoadResult::Ok) return r;
  const QByteArray data = f.read(kMaxSystemInfoBytes + 1);
  if (data.size() > kMaxSystemInfoBytes) {
    *problem = TooLarge(path);
    return LoadResult::Unreadable;
  }
  return ParseSystemInfo(data, info, problem);
}

LoadResult ParseSystemInfo(const QByteArray& json, SystemInfo* info, QString* problem, JsonReading reading,
                           bool* readInPieces) {
  QJsonObject root;
  ReadPieces read;
  const bool inPieces = reading == JsonReading::InPieces || (reading == JsonReading::AsFits && json.size() >= kPiecesFrom);
  const bool pieces = inPieces && ReadInPieces(json, &root, &read);
  if (readInPieces) *readInPieces = pieces;
  if (!pieces) {
    read = ReadPieces();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (doc.isNull() || !doc.isObject()) {
      *problem = u"The system information file is not a JSON document: "_qs + err.errorString() + u" at offset "_qs +
                 QString::number(err.offset) + u'.';
      return LoadResult::WrongFormat;
    }
    root = doc.object();
  }
  // A large array as read: from its pieces, or from the root.
  auto large = [&](const char* key, auto& lists, auto* out, const auto& readItem) {
    if (pieces) return JoinPieces(lists, read.problems.at(key), out, problem);
    return ConvertEach(Pieces({Arr(root, key)}), out, problem, readItem);
  };
  SystemInfo s;
  if (const LoadResult r = ReadRoot(root, &s, problem); r != LoadResult::Ok) return r;
  if (!large("dataTypes", read.dataTypes, &s.dataTypes, ReadDataType)) return LoadResult::WrongFormat;
  if (!large("portInterfaces", read.portInterfaces, &s.portInterfaces, ReadInterface)) return LoadResult::WrongFormat;
  large("componentTypes", read.componentTypes, &s.componentTypes, ReadComponentType);
  s.BuildIndexes();
  *info = std::move(s);
  return LoadResult::Ok;
}

struct ComponentTypeParts::Impl {
  QFile file;
  QByteArray text;                // the file's bytes: mapped (not copied) where `mapped`
  bool mapped = false;
  std::vector<std::pair<qsizetype, qsizetype>> pieces;  // the component types' pieces of the text
  bool whole = false;             // read in one: the component types are in `inMemory`
  QList<ComponentType> inMemory;

  // Gives the mapped pages of the text [from, to) back to the system: they stay in the file's
  // cache, where a later look at them finds them.
  void Release(qsizetype from, qsizetype to) const {
    if (!mapped) return;
    static const qsizetype page = qsizetype(::sysconf(_SC_PAGESIZE));
    const qsizetype begin = (from + page - 1) / page * page, end = to / page * page;
    if (end > begin) ::madvise(const_cast<char*>(text.constData()) + begin, std::size_t(end - begin), MADV_DONTNEED);
  }
};

ComponentTypeParts::ComponentTypeParts() : d_(std::make_unique<Impl>()) {}
ComponentTypeParts::~ComponentTypeParts() = default;

std::size_t ComponentTypeParts::Count() const { return d_->whole ? 1 : d_->pieces.size(); }

QList<ComponentType> ComponentTypeParts::Read(std::size_t i) const {
  if (d_->whole) return i == 0 ? d_->inMemory : QList<ComponentType>();
  const PieceText piece{"componentTypes", d_->pieces[i].first, d_->pieces[i].second, i};
  const QJsonDocument d = ParsePiece(d_->text, piece);
  d_->Release(piece.begin, piece.end);
  const QJsonArray items = d.array();
  QList<ComponentType> out(items.size());
  QString unused;
  for (qsizetype k = 0; k < items.size(); ++k) ReadComponentType(items.at(k).toObject(), &out[k], &unused);
  return out;
}

namespace {

// LoadSystemInfoInParts of a text that reads in pieces: false where it does not (it is then read
// in one); `result` gets what the reading found otherwise, in the order ParseSystemInfo finds it.
bool ReadInParts(ComponentTypeParts::Impl& d, SystemInfo* info, const ComponentPieceSink& first,
                 const SharedInfoSink& sharedRead, LoadResult* result, QString* problem) {
  qsizetype released = 0;
  std::vector<PieceText> pieces, shared;
  QJsonObject root;
  if (!FindPieces(d.text, &root, &pieces, [&](qsizetype at) {
        d.Release(released, at);
        released = at;
      }))
    return false;
  for (const PieceText& p : pieces)
    if (p.key != "componentTypes") shared.push_back(p);
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const PieceText& p) { return p.key != "componentTypes"; }),
               pieces.end());
  const auto release = [&d](const PieceText& p) { d.Release(p.begin, p.end); };
  ReadPieces read;
  SizeReadPieces(PieceCounts(shared), &read);
  if (!ReadPiecesOf(d.text, shared, &read, release)) return false;
  SystemInfo s;
  QString rootProblem, typesProblem, interfacesProblem;
  const LoadResult rootResult = ReadRoot(root, &s, &rootProblem);
  const bool typesRead = JoinPieces(read.dataTypes, read.problems.at("dataTypes"), &s.dataTypes, &typesProblem);
  const bool interfacesRead =
      JoinPieces(read.portInterfaces, read.problems.at("portInterfaces"), &s.portInterfaces, &interfacesProblem);
  s.BuildIndexes();
  *info = std::move(s);
  // What the rest of the file decides is worked out beside the component types' reading, and
  // ends before the reading does (a reading that fails goes on to read the file in one).
  std::exception_ptr sharedFailed;
  mr::com::PoolThread beside;
  if (sharedRead)
    beside = mr::com::PoolThread([&] {
      try {
        sharedRead(*info);
      } catch (...) {
        sharedFailed = std::current_exception();
      }
    });
  // The component types a piece at a time, each piece handed on once read and then given back.
  std::vector<char> bad(pieces.size(), 0);
  mr::com::ForSlices(pieces.size(), 1, [&](std::size_t a, std::size_t b) {
    for (std::size_t p = a; p < b; ++p) {
      const QJsonDocument doc = ParsePiece(d.text, pieces[p]);
      d.Release(pieces[p].begin, pieces[p].end);
      if (doc.isNull()) {
        bad[p] = 1;
        continue;
      }
      const QJsonArray items = doc.array();
      QList<ComponentType> list(items.size());
      QString unused;
      for (qsizetype k = 0; k < items.size(); ++k) ReadComponentType(items.at(k).toObject(), &list[k], &unused);
      first(pieces[p].place, list);
    }
  });
  if (beside.joinable()) beside.join();
  if (sharedFailed) std::rethrow_exception(sharedFailed);
  if (std::find(bad.begin(), bad.end(), 1) != bad.end()) return false;
  *result = rootResult != LoadResult::Ok || !typesRead || !interfacesRead ? LoadResult::WrongFormat : LoadResult::Ok;
  *problem = rootResult != LoadResult::Ok ? rootProblem : !typesRead ? typesProblem : interfacesProblem;
  if (*result == LoadResult::Ok)
    for (const PieceText& p : pieces) d.pieces.emplace_back(p.begin, p.end);
  return true;
}

}  // namespace

LoadResult LoadSystemInfoInParts(const QString& path, SystemInfo* info, ComponentTypeParts* parts,
                                 const ComponentPieceSink& first, QString* problem, const SharedInfoSink& shared) {
  ComponentTypeParts::Impl& d = *parts->d_;
  if (const LoadResult r = OpenSystemInfo(path, &d.file, problem); r != LoadResult::Ok) return r;
  // A large file is read through a mapping of it, whose pages are given back as they are read:
  // its text is never held whole.
  const qint64 size = d.file.size();
  if (uchar* at = size >= kPiecesFrom ? d.file.map(0, size) : nullptr) {
    d.text = QByteArray::fromRawData(reinterpret_cast<const char*>(at), qsizetype(size));
    d.mapped = true;
  } else {
    d.text = d.file.read(kMaxSystemInfoBytes + 1);
    if (d.text.size() > kMaxSystemInfoBytes) {
      *problem = TooLarge(path);
      return LoadResult::Unreadable;
    }
  }
  LoadResult result = LoadResult::Ok;
  if (d.text.size() >= kPiecesFrom && ReadInParts(d, info, first, shared, &result, problem)) return result;
  // Read in one, as LoadSystemInfo reads it: the component types held as one part.
  *info = SystemInfo();
  result = ParseSystemInfo(d.text, info, problem, JsonReading::InOne);
  d.whole = true;
  d.inMemory = std::move(info->componentTypes);
  info->componentTypes.clear();
  d.text = QByteArray();
  d.file.close();
  if (result == LoadResult::Ok) {
    if (shared) shared(*info);
    first(0, d.inMemory);
  }
  return result;
}

}  // namespace rtegen
