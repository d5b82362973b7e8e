#include "tools/PelorianSwcGen/system_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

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
  // The end of the string that starts at i (after its closing quote), or -1.
  qsizetype StringEnd(qsizetype i) const {
    for (qsizetype at = i + 1; at < n_;) {
      const void* quote = std::memchr(d_ + at, '"', std::size_t(n_ - at));
      if (!quote) return -1;
      const qsizetype q = static_cast<const char*>(quote) - d_;
      // Escaped where an odd number of backslashes stands before it.
      qsizetype b = q;
      while (b > i + 1 && d_[b - 1] == '\\') --b;
      if ((q - b) % 2 == 0) return q + 1;
      at = q + 1;
    }
    return -1;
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
    for (; i < n_; ++i) {
      const char c = d_[i];
      if (c == '"') {
        i = StringEnd(i);
        if (i < 0) return -1;
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return -1;
  }
  const char* Data() const { return d_; }

 private:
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

// The root object with the large arrays left empty, and each large array's items read from its
// pieces, as the whole text would read; false where the text is not plainly an object whose large
// arrays are named once each (it is then read in one, which also tells what is wrong with it).
bool ReadInPieces(const QByteArray& json, QJsonObject* root, ReadPieces* out) {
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
    qsizetype at = scan.SkipSpace(i + 1), next = i + 1 + share;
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
  // Every piece of every array read on several threads; a piece that does not read as an array
  // of whole items sends the file to the reading in one.
  struct Piece {
    std::size_t span;
    qsizetype begin, end;  // its items, without the comma after the last
  };
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const std::vector<qsizetype>& cuts = spans[k].cuts;
    for (std::size_t p = 0; p + 1 < cuts.size(); ++p) {
      qsizetype end = cuts[p + 1];
      if (p + 2 < cuts.size()) {
        while (end > cuts[p] && json[end - 1] != ',') --end;
        --end;
      }
      pieces.push_back({k, cuts[p], end});
    }
  }
  // Each piece's place among the pieces of its array.
  std::vector<std::size_t> place(pieces.size());
  std::map<std::string_view, std::size_t> count;
  for (std::size_t p = 0; p < pieces.size(); ++p) place[p] = count[spans[pieces[p].span].key]++;
  for (const std::string_view key : kPieceArrays) {
    const std::size_t n = count[key];
    if (key == "dataTypes") out->dataTypes.resize(n);
    else if (key == "portInterfaces") out->portInterfaces.resize(n);
    else out->componentTypes.resize(n);
    out->problems[key].resize(n);
  }
  std::vector<char> bad(pieces.size(), 0);
  mr::com::ForSlices(pieces.size(), 1, [&](std::size_t a, std::size_t b) {
    for (std::size_t p = a; p < b; ++p) {
      QByteArray text;
      text.reserve(pieces[p].end - pieces[p].begin + 2);
      text += '[';
      text.append(json.constData() + pieces[p].begin, pieces[p].end - pieces[p].begin);
      text += ']';
      QJsonParseError e;
      const QJsonDocument d = QJsonDocument::fromJson(text, &e);
      text = QByteArray();
      const std::string_view key = spans[pieces[p].span].key;
      if (d.isNull() || !d.isArray()) bad[p] = 1;
      else ReadPiece(key, d.array(), place[p], out, &out->problems.at(key)[place[p]]);
    }
  });
  for (char b : bad)
    if (b) return false;
  return true;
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

LoadResult LoadSystemInfo(const QString& path, SystemInfo* info, QString* problem) {
  // Only a plain file of bounded size is read: a device or a pipe given as the file would make
  // the generator read without end.
  const QFileInfo fi(path);
  if (fi.exists() && !fi.isFile()) {
    *problem = u"The system information file '"_qs + path + u"' is no regular file."_qs;
    return LoadResult::Unreadable;
  }
  if (fi.size() > kMaxSystemInfoBytes) {
    *problem = u"The system information file '"_qs + path + u"' is larger than "_qs +
               QString::number(kMaxSystemInfoBytes / (1024 * 1024)) + u" MB."_qs;
    return LoadResult::Unreadable;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *problem = u"Cannot read the system information file '"_qs + path + u"'."_qs;
    return LoadResult::Unreadable;
  }
  const QByteArray data = f.read(kMaxSystemInfoBytes + 1);
  if (data.size() > kMaxSystemInfoBytes) {
    *problem = u"The system information file '"_qs + path + u"' is larger than "_qs +
               QString::number(kMaxSystemInfoBytes / (1024 * 1024)) + u" MB."_qs;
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
  SystemInfo s;
  const QJsonObject settings = root.value(u"settings"_qs).toObject();
  for (const QString& mode : Strings(settings, "modes")) {
    if (mode == u"RTE_CTRC_HEADER"_qs) s.settings.contractHeaders = true;
    else if (mode == u"COMP_TYPE_IMPL"_qs) s.settings.implementationTemplates = true;
  }
  s.settings.outputPath = Str(settings, "outputPath");
  s.settings.contractHeaderOutputPath = Str(settings, "contractHeaderOutputPath");
  s.settings.templateOutputPath = Str(settings, "templateOutputPath");
  s.settings.templateFileName = Str(settings, "templateFileName");
  s.settings.workspacePath = Str(settings, "workspacePath");
  s.settings.platformHeaders = Bool(settings, "platformHeaders");
  s.settings.typeHeader = Bool(settings, "typeHeader", true);
  const QJsonObject context = root.value(u"context"_qs).toObject();
  s.contextName = Str(context, "name");
  s.contextKind = context.value(u"kind"_qs).toInt();

  for (const QJsonValue& v : Arr(root, "baseTypes")) {
    const QJsonObject o = v.toObject();
    s.baseTypes.append({Str(o, "name"), o.value(u"size"_qs).toInt(), Str(o, "encoding"), Str(o, "nativeDeclaration")});
  }
  if (!large("dataTypes", read.dataTypes, &s.dataTypes, ReadDataType)) return LoadResult::WrongFormat;
  for (const QJsonValue& v : Arr(root, "modeDeclarationGroups")) {
    const QJsonObject o = v.toObject();
    s.modeGroups.append({Str(o, "name"), Strings(o, "modes"), Str(o, "initialMode")});
  }
  if (!large("portInterfaces", read.portInterfaces, &s.portInterfaces, ReadInterface)) return LoadResult::WrongFormat;
  large("componentTypes", read.componentTypes, &s.componentTypes, ReadComponentType);
  s.BuildIndexes();
  *info = std::move(s);
  return LoadResult::Ok;
}

namespace {

class Validator {
 public:
  explicit Validator(const SystemInfo& s) : s_(s) {}

  QStringList Run() {
    QSet<QString> typeNames;
    for (const DataType& t : s_.dataTypes) {
      Identifier(t.name, u"Data type"_qs);
      if (IsPlatformTypeName(t.name) || typeNames.contains(t.name))
        errors_ << u"Data type '"_qs + t.name + u"' is defined more than once."_qs;
      typeNames.insert(t.name);
      switch (t.category) {
        case DataType::Value:
          if (!IsPlatformTypeName(t.baseType) && !s_.FindBaseType(t.baseType))
            errors_ << u"Data type '"_qs + t.name + u"' refers to the unknown base type '"_qs + t.baseType + u"'."_qs;
          break;
        case DataType::TypeReference: Type(t.typeReference, u"Data type '"_qs + t.name + u'\''); break;
        case DataType::Structure:
        case DataType::Union:
          if (t.elements.isEmpty()) errors_ << u"Structure '"_qs + t.name + u"' has no elements."_qs;
          for (const RecordElement& e : t.elements) {
            Identifier(e.name, u"Structure element"_qs);
            Type(e.type, u"Element '"_qs + e.name + u"' of '"_qs + t.name + u'\'');
            for (int n : e.arraySizes)
              if (n <= 0) errors_ << u"Element '"_qs + e.name + u"' of '"_qs + t.name + u"' has no array size."_qs;
          }
          break;
        case DataType::Array:
          if (t.arraySize <= 0) errors_ << u"Array '"_qs + t.name + u"' has no size."_qs;
          for (int n : t.elementArraySizes)
            if (n <= 0) errors_ << u"Array '"_qs + t.name + u"' has an item without size."_qs;
          Type(t.elementType, u"Array '"_qs + t.name + u'\'');
          break;
        case DataType::DataReference:
          if (t.targetType != u"void"_qs) Type(t.targetType, u"Reference '"_qs + t.name + u'\'');
          break;
      }
      for (const EnumValue& e : t.enumeration) Identifier(e.name, u"Enumeration constant"_qs);
    }
    for (const ModeGroup& g : s_.modeGroups) {
      Identifier(g.name, u"Mode declaration group"_qs);
      if (g.modes.isEmpty()) errors_ << u"Mode declaration group '"_qs + g.name + u"' has no modes."_qs;
      for (const QString& m : g.modes) Identifier(m, u"Mode"_qs);
    }
    CheckEach(s_.portInterfaces, [](Validator& v, const PortInterface& pi) { v.CheckInterface(pi); });
    CheckEach(s_.componentTypes, [](Validator& v, const ComponentType& c) { v.CheckComponent(c); });
    CheckTypeCycles();
    return errors_;
  }

 private:
  // Checks each item on its own (on several threads: what one item's check finds depends on the
  // system alone); the findings follow each other in the items' order.
  template <class List, class Check>
  void CheckEach(const List& list, const Check& check) {
    std::vector<QStringList> found(std::size_t(list.size()));
    mr::com::ForSlices(found.size(), kItemsPerThread, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        Validator one(s_);
        check(one, list[qsizetype(i)]);
        found[i] = std::move(one.errors_);
      }
    });
    for (const QStringList& f : found) errors_ += f;
  }

  // Every character is tested, the last one too: a name ending in a line break is no identifier.
  static bool IsCIdentifier(const QString& name) {
    if (name.isEmpty() || name.front().isDigit()) return false;
    for (const QChar c : name) {
      const char16_t u = c.unicode();
      if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) return false;
    }
    return true;
  }
  void Identifier(const QString& name, const QString& what) {
    if (!IsCIdentifier(name)) errors_ << what + u" name '"_qs + name + u"' is no C identifier."_qs;
  }
  void Type(const QString& name, const QString& where) {
    if (!IsPlatformTypeName(name) && !s_.FindDataType(name))
      errors_ << where + u" refers to the unknown data type '"_qs + name + u"'."_qs;
  }
  void CheckInterface(const PortInterface& pi) {
    Identifier(pi.name, u"Port interface"_qs);
    for (const DataElement& d : pi.dataElements) {
      Identifier(d.name, u"Data element"_qs);
      Type(d.type, u"Data element '"_qs + pi.name + u'.' + d.name + u'\'');
    }
    for (const PossibleError& e : pi.possibleErrors) {
      Identifier(e.name, u"Application error"_qs);
      if (e.code < 1 || e.code > 63)
        errors_ << u"Application error '"_qs + pi.name + u'.' + e.name + u"' has the code "_qs +
                       QString::number(e.code) + u" outside 1 to 63."_qs;
    }
    for (const Operation& op : pi.operations) {
      Identifier(op.name, u"Operation"_qs);
      for (const Argument& a : op.arguments) {
        Identifier(a.name, u"Argument"_qs);
        Type(a.type, u"Argument '"_qs + pi.name + u'.' + op.name + u'.' + a.name + u'\'');
      }
      for (const QString& e : op.possibleErrors) {
        bool found = false;
        for (const PossibleError& pe : pi.possibleErrors) found = found || pe.name == e;
        if (!found)
          errors_ << u"Operation '"_qs + pi.name + u'.' + op.name + u"' refers to the unknown application error '"_qs + e + u"'."_qs;
      }
    }
    if (pi.kind == PortInterface::ModeSwitch) {
      Identifier(pi.modeGroupName, u"Mode group prototype"_qs);
      if (!s_.FindModeGroup(pi.modeGroupType))
        errors_ << u"Port interface '"_qs + pi.name + u"' refers to the unknown mode declaration group '"_qs + pi.modeGroupType + u"'."_qs;
    }
    for (const RecordElement& p : pi.parameters) {
      Identifier(p.name, u"Parameter"_qs);
      Type(p.type, u"Parameter '"_qs + pi.name + u'.' + p.name + u'\'');
    }
    for (const QString& t : pi.triggers) Identifier(t, u"Trigger"_qs);
  }

  const Port* FindPort(const ComponentType& c, const QString& name) {
    for (const Port& p : c.ports)
      if (p.name == name) return &p;
    return nullptr;
  }

  // The interface of a port used by an access point, or null with an error.
  const PortInterface* PortOf(const ComponentType& c, const Runnable& r, const QString& port, PortInterface::Kind kind,
                              const QString& what) {
    const Port* p = FindPort(c, port);
    if (!p) {
      errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown port '"_qs + port + u"' ("_qs + what + u")."_qs;
      return nullptr;
    }
    const PortInterface* pi = s_.FindInterface(p->interfaceName);
    if (pi && pi->kind != kind) {
      errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses port '"_qs + port + u"' for "_qs + what +
                     u", but its interface is of another kind."_qs;
      return nullptr;
    }
    return pi;
  }

  void CheckElement(const ComponentType& c, const Runnable& r, const PortElementRef& ref, const QString& what,
                    bool wantProvided, int queued) {
    const PortInterface* pi = PortOf(c, r, ref.port, PortInterface::SenderReceiver, what);
    if (!pi) return;
    const Port* p = FindPort(c, ref.port);
    if (p->provided != wantProvided)
      errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses "_qs + (p->provided ? u"provided"_qs : u"required"_qs) +
                     u" port '"_qs + ref.port + u"' for "_qs + what + u'.';
    for (const DataElement& d : pi->dataElements) {
      if (d.name != ref.element) continue;
      if (queued >= 0 && d.queued != bool(queued))
        errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses "_qs + (d.queued ? u"queued"_qs : u"unqueued"_qs) +
                       u" data element '"_qs + ref.port + u'.' + ref.element + u"' for "_qs + what + u'.';
      return;
    }
    errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown data element '"_qs + ref.port + u'.' +
                   ref.element + u"'."_qs;
  }

  void CheckComponent(const ComponentType& c) {
    Identifier(c.name, u"Component type"_qs);
    QSet<QString> portNames;
    for (const Port& p : c.ports) {
      Identifier(p.name, u"Port"_qs);
      if (portNames.contains(p.name)) errors_ << u"Port '"_qs + c.name + u'.' + p.name + u"' is defined more than once."_qs;
      portNames.insert(p.name);
      if (!s_.FindInterface(p.interfaceName))
        errors_ << u"Port '"_qs + c.name + u'.' + p.name + u"' refers to the unknown port interface '"_qs + p.interfaceName + u"'."_qs;
    }
    for (const QString& ea : c.exclusiveAreas) Identifier(ea, u"Exclusive area"_qs);
    for (const TypedName& t : c.interRunnableVariables) { Identifier(t.name, u"Inter-runnable variable"_qs); Type(t.type, u"Inter-runnable variable '"_qs + t.name + u'\''); }
    for (const TypedName& t : c.perInstanceMemories) { Identifier(t.name, u"Per-instance memory"_qs); Type(t.type, u"Per-instance memory '"_qs + t.name + u'\''); }
    for (const TypedName& t : c.calibrationParameters) { Identifier(t.name, u"Calibration parameter"_qs); Type(t.type, u"Calibration parameter '"_qs + t.name + u'\''); }
    QSet<QString> symbols;
    for (const Runnable& r : c.runnables) {
      Identifier(r.symbol, u"Runnable symbol"_qs);
      Identifier(r.name, u"Runnable"_qs);
      if (symbols.contains(r.symbol)) errors_ << u"Runnable symbol '"_qs + r.symbol + u"' is used more than once."_qs;
      symbols.insert(r.symbol);
      int invoked = 0;
      for (const Event& e : r.events) {
        if (e.kind == u"OperationInvokedEvent"_qs) {
          ++invoked;
          const PortInterface* pi = PortOf(c, r, e.port, PortInterface::ClientServer, u"an operation-invoked event"_qs);
          if (pi && !FindOperation(*pi, e.target))
            errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' is invoked by the unknown operation '"_qs + e.port + u'.' + e.target + u"'."_qs;
        } else if (e.kind == u"DataReceivedEvent"_qs) {
          PortOf(c, r, e.port, PortInterface::SenderReceiver, u"a data-received event"_qs);
        } else if (e.kind == u"TimingEvent"_qs) {
          if (!(e.period > 0)) errors_ << u"Timing event of runnable '"_qs + c.name + u'.' + r.name + u"' has no period."_qs;
        }
      }
      if (invoked > 1) errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' is invoked by more than one operation."_qs;
      for (const PortElementRef& a : r.dataReadAccess) CheckElement(c, r, a, u"implicit read"_qs, false, 0);
      for (const PortElementRef& a : r.dataWriteAccess) CheckElement(c, r, a, u"implicit write"_qs, true, 0);
      for (const PortElementRef& a : r.dataReceivePoints) CheckElement(c, r, a, u"receiving"_qs, false, -1);
      for (const PortElementRef& a : r.dataSendPoints) CheckElement(c, r, a, u"sending"_qs, true, -1);
      for (const PortElementRef& a : r.serverCallPoints) {
        const PortInterface* pi = PortOf(c, r, a.port, PortInterface::ClientServer, u"a server call"_qs);
        if (pi && !FindOperation(*pi, a.element))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' calls the unknown operation '"_qs + a.port + u'.' + a.element + u"'."_qs;
      }
      for (const PortElementRef& a : r.modeAccessPoints) PortOf(c, r, a.port, PortInterface::ModeSwitch, u"mode access"_qs);
      for (const PortElementRef& a : r.modeSwitchPoints) PortOf(c, r, a.port, PortInterface::ModeSwitch, u"mode switch"_qs);
      for (const PortElementRef& a : r.externalTriggerPoints) {
        const PortInterface* pi = PortOf(c, r, a.port, PortInterface::Trigger, u"a trigger"_qs);
        if (pi && !pi->triggers.contains(a.element))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown trigger '"_qs + a.port + u'.' + a.element + u"'."_qs;
      }
      for (const PortElementRef& a : r.parameterAccess) {
        const PortInterface* pi = PortOf(c, r, a.port, PortInterface::Parameter, u"a parameter"_qs);
        if (!pi) continue;
        bool found = false;
        for (const RecordElement& p : pi->parameters) found = found || p.name == a.element;
        if (!found)
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown parameter '"_qs + a.port + u'.' + a.element + u"'."_qs;
      }
      auto known = [](const QList<TypedName>& list, const QString& n) {
        for (const TypedName& t : list)
          if (t.name == n) return true;
        return false;
      };
      for (const QString& v : r.irvReadAccess + r.irvWriteAccess)
        if (!known(c.interRunnableVariables, v))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown inter-runnable variable '"_qs + v + u"'."_qs;
      for (const QString& ea : r.exclusiveAreas)
        if (!c.exclusiveAreas.contains(ea))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown exclusive area '"_qs + ea + u"'."_qs;
    }
  }

  static const Operation* FindOperation(const PortInterface& pi, const QString& name) {
    for (const Operation& op : pi.operations)
      if (op.name == name) return &op;
    return nullptr;
  }

  void CheckTypeCycles() {
    // A type that refers to itself through references, elements or arrays cannot be declared.
    QHash<QString, int> state;  // 1 visiting, 2 done
    std::function<bool(const QString&)> visit = [&](const QString& name) -> bool {
      const DataType* t = s_.FindDataType(name);
      if (!t) return true;
      const int st = state.value(name);
      if (st == 2) return true;
      if (st == 1) return false;
      state[name] = 1;
      for (const QString& d : TypeDependencies(*t))
        if (!visit(d)) {
          state[name] = 2;
          errors_ << u"Data type '"_qs + name + u"' is defined through itself."_qs;
          return true;  // one message per cycle member is enough
        }
      state[name] = 2;
      return true;
    };
    for (const DataType& t : s_.dataTypes) visit(t.name);
  }

  const SystemInfo& s_;
  QStringList errors_;
};

}  // namespace

QStringList ValidateSystemInfo(const SystemInfo& info) { return Validator(info).Run(); }

}  // namespace rtegen
