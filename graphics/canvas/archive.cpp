/*
 * Turns a graph of objects into bytes and back; an Archive either writes to a growing buffer or
 * reads from a bounded one. Objects, classes and texts go out in full once and by number
 * afterwards. The numbers of new entries are not in the stream: the reader gets them by counting
 * in the same order, so both sides must add entries at the same points. Records wrap a part of the
 * stream in a version and a length, and the reader narrows its end to that length. Refused input
 * raises ArchiveError, after which DeleteUnowned can free what was created.
 */
#include "graphics/canvas/archive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>

#include <QHash>

namespace mr::canvas {

namespace {
constexpr std::uint16_t kArchiveNullTag = 0x0000;
constexpr std::uint16_t kArchiveNewClassTag = 0xFFFF;
constexpr std::uint16_t kArchiveClassTag = 0x8000;
constexpr std::uint16_t kArchiveBigObjectTag = 0x7FFF;
constexpr std::uint32_t kArchiveBigClassTag = 0x80000000u;
constexpr int kArchiveMaxDepth = 64;
constexpr int kArchiveMaxClassName = 64;
constexpr std::uint32_t kArchiveMaxIndex = 0x3FFFFFFEu;

// Built on first use, so classes can be registered from static initialisers in any order. No lock
// guards the map: finish registering before other threads look classes up.
std::map<std::string, const ClassInfo*>& ArchiveClassTable() {
  static std::map<std::string, const ClassInfo*> table;
  return table;
}
}  // namespace

// When a name comes twice, emplace keeps the first entry. Only the pointer is stored, so the
// ClassInfo must stay alive.
void RegisterClass(const ClassInfo* info) { ArchiveClassTable().emplace(info->name, info); }

const ClassInfo* FindClass(const QByteArray& name) {
  const auto& t = ArchiveClassTable();
  auto it = t.find(name.toStdString());
  return it == t.end() ? nullptr : it->second;
}

// Appends after what the buffer already holds. Serials start at 1 and differ between archives, so
// WriteObject can tell its own marks on an object from those of an earlier archive.
Archive::Archive(QByteArray* out) : out_(out) {
  static std::atomic<std::uint64_t> serials{0};
  serial_ = ++serials;
  start_ = wpos_ = wcap_ = out->size();
}
// Keeps a pointer to the bytes, which must outlive the archive. The dummy entry takes index 0, so
// real entries count from 1.
Archive::Archive(const QByteArray& in) : in_(&in), end_(in.size()) { loadMap_.emplace_back(); }
// Objects made by reading are not freed here; that takes a call to DeleteUnowned.
Archive::~Archive() {
  if (out_) Flush();
}

// Grow leaves unwritten room at the buffer's end, so the output has its true size only after this
// cut.
void Archive::Flush() {
  if (out_->size() != wpos_) out_->resize(wpos_);
  wcap_ = wpos_;
  wbuf_ = nullptr;
}

void Archive::Grow(qsizetype n) {
  // Reserved room is kept (a caller may reserve the size it expects); else doubling.
  const qsizetype cap = std::max<qsizetype>(out_->capacity(), wpos_ + n);
  // With a capacity of 100,000, 99,990 bytes written and 20 more wanted, 100,010 does not fit and
  // the new size is 200,000. A small buffer goes straight to 65,536.
  const qsizetype want = cap > out_->capacity() ? std::max<qsizetype>({2 * out_->capacity(), wpos_ + n, 1 << 16}) : cap;
  out_->resize(want);
  wbuf_ = out_->data();
  wcap_ = out_->size();
}

void Archive::Overrun() { throw ArchiveError("the stream ends inside a record"); }

void Archive::WriteFloat(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  WriteUInt32(u);
}
void Archive::WriteDouble(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  WriteUInt32(static_cast<std::uint32_t>(u));
  WriteUInt32(static_cast<std::uint32_t>(u >> 32));
}
void Archive::WriteRect(const QRect& r) {
  WriteInt32(r.left());
  WriteInt32(r.top());
  // The edge is left plus width, not QRect::right(), which is one less: left 10 and width 5 give
  // 15. ReadRect subtracts to get the width back.
  WriteInt32(r.left() + r.width());
  WriteInt32(r.top() + r.height());
}

// 200 takes one byte; 300 takes 0xFF and a 16-bit 300; 70,000 takes 0xFF, 0xFFFF and 32 bits.
// 0xFFFE stays out of the 16-bit form because after 0xFF it announces UTF-16 in WriteString.
void Archive::WriteLength(std::uint32_t n) {
  if (n < 0xFF) {
    WriteUInt8(static_cast<std::uint8_t>(n));
  } else if (n < 0xFFFE) {
    WriteUInt8(0xFF);
    WriteUInt16(static_cast<std::uint16_t>(n));
  } else {
    WriteUInt8(0xFF);
    WriteUInt16(0xFFFF);
    WriteUInt32(n);
  }
}

void Archive::WriteString(const QString& s) {
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) {  // the 8-bit form
    WriteLength(static_cast<std::uint32_t>(s.size()));
    const qsizetype n = s.size();
    Reserve(n);
    // Taken after Reserve, which may move the buffer.
    char* p = wbuf_ + wpos_;
    const QChar* c = s.constData();
    for (qsizetype i = 0; i < n; ++i) p[i] = static_cast<char>(c[i].unicode());
    wpos_ += n;
    return;
  }
  WriteUInt8(0xFF);
  WriteUInt16(0xFFFE);  // UTF-16 follows
  WriteLength(static_cast<std::uint32_t>(s.size()));
  for (QChar c : s) WriteUInt16(c.unicode());
}

float Archive::ReadFloat() {
  const std::uint32_t u = ReadUInt32();
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}
double Archive::ReadDouble() {
  const std::uint64_t lo = ReadUInt32();
  const std::uint64_t hi = ReadUInt32();
  const std::uint64_t u = lo | hi << 32;
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}
QRect Archive::ReadRect() {
  const std::int32_t l = ReadInt32(), t = ReadInt32(), r = ReadInt32(), b = ReadInt32();
  // Subtracted in 64 bits, since the distance between two 32-bit edges can overflow an int.
  const std::int64_t w = std::int64_t(r) - l, h = std::int64_t(b) - t;
  if (w < -(1 << 30) || w > (1 << 30) || h < -(1 << 30) || h > (1 << 30)) throw ArchiveError("rectangle out of range");
  return QRect(l, t, static_cast<int>(w), static_cast<int>(h));
}

// Takes the first byte from the caller, because ReadString must look at it before it knows the
// form.
std::uint32_t Archive::ReadLength(std::uint8_t first) {
  if (first < 0xFF) return first;
  const std::uint16_t w = ReadUInt16();
  if (w < 0xFFFF) return w;
  return ReadUInt32();
}

QString Archive::ReadString() {
  std::uint8_t first = ReadUInt8();
  bool wide = false;
  std::uint32_t n = 0;
  if (first == 0xFF) {
    std::uint16_t w = ReadUInt16();
    if (w == 0xFFFE) {
      wide = true;
      n = ReadLength(ReadUInt8());
    } else {
      n = w < 0xFFFF ? w : ReadUInt32();
    }
  } else {
    n = first;
  }
  // Widened before doubling, so a large 32-bit count does not wrap. The bytes are asked for before
  // the string is allocated.
  const qsizetype bytes = static_cast<qsizetype>(n) * (wide ? 2 : 1);
  Need(bytes);
  const char* p = Take(bytes);
  // Latin-1 also accepts bytes from 0x80 up, which WriteString never puts in this form; such a
  // text is written back as UTF-16.
  if (!wide) return QString::fromLatin1(p, static_cast<qsizetype>(n));
  QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
  for (std::uint32_t i = 0; i < n; ++i)
    s[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(p[2 * i]) | static_cast<unsigned char>(p[2 * i + 1]) << 8));
  return s;
}

void Archive::WriteToken(const QString& s) {
  // Looked up first: most texts were written before, and an entry costs an allocation.
  if (auto it = tokens_.find(s); it != tokens_.end()) {
    WriteUInt32(it->second);
    return;
  }
  // Numbers count from 1, as 0 announces a new text. Writing "a", "b", "a" gives 0 "a", 0 "b", 1,
  // and ReadToken finds "a" at position 0 of its list.
  tokens_.emplace(s, static_cast<std::uint32_t>(tokens_.size() + 1));
  WriteUInt32(0);
  WriteString(s);
}

std::size_t HashPropertyEntries(const PropertyEntries& list) {
  std::size_t h = list.size();
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  for (const auto& [id, v] : list) {
    mix(static_cast<std::size_t>(id));
    mix(v.index());
    std::visit([&](const auto& x) {
      using T = std::decay_t<decltype(x)>;
      if constexpr (std::is_same_v<T, QString>) mix(qHash(x));
      else if constexpr (std::is_same_v<T, double>) {
        std::uint64_t u;
        // Hashed by its bits, so 0.0 and -0.0 mix in different values although they compare equal.
        std::memcpy(&u, &x, 8);
        mix(static_cast<std::size_t>(u));
      } else mix(static_cast<std::size_t>(x));
    }, v);
  }
  return h;
}

void Archive::ReserveForObjects(std::size_t n) {
  // About one object in ten brings a property list and a text not met before (the parts of a
  // template share theirs): room for twice that.
  listNumbers_.reserve(n / 5);
  lists_.reserve(n / 5);
  tokens_.reserve(n / 5);
}

// Returns the number of an equal list met before, or 0 for a new one, which is numbered for later
// calls. It looks by address first, then by hash and content. Addresses are kept, so the lists
// must stay alive and unchanged while the archive writes.
std::uint32_t Archive::FindOrAddPropertyList(const PropertyEntries* list) {
  auto [known, added] = listNumbers_.try_emplace(list, 0);
  if (!added) return known->second;
  const std::size_t h = HashPropertyEntries(*list);
  auto [from, to] = lists_.equal_range(h);
  for (auto it = from; it != to; ++it)
    if (*it->second.second == *list) return known->second = it->second.first;
  lists_.emplace(h, std::make_pair(++listCount_, list));
  known->second = listCount_;
  return 0;
}

const std::shared_ptr<PropertyEntries>& Archive::ReadPropertyList(std::uint32_t number) const {
  // Numbers count from 1, so 1 is the first list read; 0 is refused.
  if (number == 0 || number > readLists_.size()) throw ArchiveError("reference to an unknown property list");
  return readLists_[number - 1];
}

QString Archive::ReadToken() {
  const std::uint32_t n = ReadUInt32();
  if (n == 0) {
    readTokens_.push_back(ReadString());
    return readTokens_.back();
  }
  if (n > readTokens_.size()) throw ArchiveError("reference to an unknown text");
  return readTokens_[n - 1];
}

std::int32_t Archive::ReadCount(int minBytes) {
  const std::int32_t n = ReadInt32();
  if (n < 0) throw ArchiveError("negative count");
  // minBytes is the least an element can take: a count of 1,000 at 4 bytes needs 4,000 left in the
  // current record. With 0 this check would let through any count.
  if (static_cast<qsizetype>(n) * minBytes > end_ - pos_) throw ArchiveError("count larger than the stream");
  return n;
}

void Archive::WriteObject(const ArchiveObject* object) {
  if (!object) {
    WriteUInt16(kArchiveNullTag);
    return;
  }
  // The mark sits on the object and holds one archive at a time, so two archives must not write
  // the same objects in turns.
  if (object->storedBy_ == serial_) {
    if (object->storedIndex_ < kArchiveBigObjectTag) {
      WriteUInt16(static_cast<std::uint16_t>(object->storedIndex_));
    } else {
      WriteUInt16(kArchiveBigObjectTag);
      WriteUInt32(object->storedIndex_);
    }
    return;
  }
  const ClassInfo* cls = &object->GetClassInfo();
  auto known = std::find_if(storedClasses_.begin(), storedClasses_.end(), [&](const auto& e) { return e.first == cls; });
  if (known != storedClasses_.end()) {
    // Index 0x7FFF must take the long form: combined with the class bit it would read as 0xFFFF,
    // the tag for a new class.
    if (known->second < kArchiveBigObjectTag) {
      WriteUInt16(static_cast<std::uint16_t>(kArchiveClassTag | known->second));
    } else {
      WriteUInt16(kArchiveBigObjectTag);
      WriteUInt32(kArchiveBigClassTag | known->second);
    }
  } else {
    WriteUInt16(kArchiveNewClassTag);
    WriteUInt16(cls->schema);
    const auto len = static_cast<std::uint16_t>(std::strlen(cls->name));
    WriteUInt16(len);
    Put(cls->name, len);
    storedClasses_.emplace_back(cls, storeCount_++);
  }
  // Marked before its content is written, so a reference back to it from inside becomes a number
  // instead of endless recursion. Classes and objects share one counter, matching the reader's
  // single loadMap_.
  object->storedBy_ = serial_;
  object->storedIndex_ = storeCount_++;
  const_cast<ArchiveObject*>(object)->Serialize(*this);
}

ArchiveObject* Archive::ReadObject() {
  std::uint32_t tag = ReadUInt16();
  if (tag == kArchiveNullTag) return nullptr;
  bool isClass = false;
  std::uint32_t index = 0;
  if (tag == kArchiveBigObjectTag) {
    const std::uint32_t big = ReadUInt32();
    isClass = (big & kArchiveBigClassTag) != 0;
    index = big & ~kArchiveBigClassTag;
  } else if (tag == kArchiveNewClassTag) {
    const std::uint16_t schema = ReadUInt16();
    const std::uint16_t len = ReadUInt16();
    if (len == 0 || len > kArchiveMaxClassName) throw ArchiveError("bad class name");
    const QByteArray name(Take(len), len);
    const ClassInfo* cls = FindClass(name);
    if (!cls) throw ArchiveError("unknown class");
    // By the class's setting, any schema is accepted, or any up to the current one, or only the
    // exact one.
    const bool readable = cls->versionable == kAnySchema          ? true
                          : cls->versionable == kVersionableSchema ? schema <= cls->schema
                                                                   : schema == cls->schema;
    if (!readable) throw ArchiveError("unsupported class schema");
    if (loadMap_.size() >= kArchiveMaxIndex) throw ArchiveError("too many objects");
    loadMap_.push_back({cls, schema, nullptr});
    isClass = true;
    index = static_cast<std::uint32_t>(loadMap_.size() - 1);
  } else if (tag & kArchiveClassTag) {
    isClass = true;
    index = tag & ~kArchiveClassTag;
  } else {
    index = tag;
  }
  if (index == 0 || index >= loadMap_.size()) throw ArchiveError("reference to an unknown entry");
  // A copy, because reading nested objects grows loadMap_ and would leave a reference dangling.
  const LoadEntry entry = loadMap_[index];
  if (!isClass) {
    if (!entry.object) throw ArchiveError("reference to a class where an object was expected");
    return entry.object;
  }
  if (!entry.cls || entry.object) throw ArchiveError("reference to an object where a class was expected");
  // Nested objects recurse through Serialize, so this bounds the stack: 64 levels are read, the
  // next one throws.
  if (depth_ >= kArchiveMaxDepth) throw ArchiveError("objects nested too deeply");
  ArchiveObject* object = entry.cls->create();
  // Listed before its content is read, so DeleteUnowned can still find it if Serialize throws.
  created_.push_back(object);
  loadMap_.push_back({nullptr, 0, object});
  // A nested object may have another schema; the outer one needs its own back for the rest of its
  // fields.
  const std::uint16_t saved = schema_;
  schema_ = entry.schema;
  ++depth_;
  object->Serialize(*this);
  --depth_;
  schema_ = saved;
  return object;
}

qsizetype Archive::BeginRecord(std::uint32_t version) {
  WriteUInt32(version);
  // An offset, not a pointer, since the buffer may move before EndRecord fills in the length.
  const qsizetype mark = wpos_;
  WriteUInt32(0);
  return mark;
}

void Archive::EndRecord(qsizetype mark) {
  // Counts only what follows the length field: with the mark at 4 and 20 bytes written, the length
  // is 12.
  const auto len = static_cast<std::uint32_t>(wpos_ - mark - 4);
  char* p = wbuf_ + mark;
  p[0] = static_cast<char>(len);
  p[1] = static_cast<char>(len >> 8);
  p[2] = static_cast<char>(len >> 16);
  p[3] = static_cast<char>(len >> 24);
}

std::uint32_t Archive::BeginReadRecord(std::uint32_t maxVersion) {
  const std::uint32_t version = ReadUInt32();
  const std::uint32_t len = ReadUInt32();
  if (version == 0 || version > maxVersion) throw ArchiveError("unsupported record version");
  // Checked against the enclosing end, so an inner record cannot reach past the outer one. An
  // outer end of 100 and an inner length of 30 at position 40 make the end 70 until EndReadRecord
  // restores 100.
  Need(static_cast<qsizetype>(len));
  limits_.push_back(pos_ + static_cast<qsizetype>(len));
  end_ = limits_.back();
  return version;
}

void Archive::EndReadRecord() {
  if (limits_.empty()) throw ArchiveError("record end without record");
  const qsizetype end = limits_.back();
  limits_.pop_back();
  end_ = limits_.empty() ? in_->size() : limits_.back();
  if (pos_ > end) throw ArchiveError("record overruns its length");
  pos_ = end;  // skips what a newer version appended
}

// Ownership is asked of all objects before the first delete, because deleting one may destroy
// others it owns, which could then no longer be asked. A finished object nobody has taken over is
// deleted too, so hand over results first.
void Archive::DeleteUnowned() {
  std::vector<ArchiveObject*> orphans;
  for (ArchiveObject* o : created_)
    if (!o->IsOwned()) orphans.push_back(o);
  created_.clear();
  for (auto it = orphans.rbegin(); it != orphans.rend(); ++it) delete *it;
}

}  // namespace mr::canvas
