#pragma once
// The binary archive of the diagrams: little-endian integers, texts in the length-prefixed
// form (one byte below 255, else 0xFF and a 16-bit length, else 0xFF 0xFFFF and a 32-bit
// length; our texts are written as UTF-16 after the 0xFF 0xFFFE marker, 8-bit texts are read
// too), and object references with class records, so that every object is stored once and
// created again by class name (see docs/diagram-stream.md).
//
// Reading is bounded: every read checks the bytes that remain in the stream and in the record
// being read, counts are checked against the bytes they need, nesting is limited. A damaged
// stream raises ArchiveError; it never allocates more than the stream could hold.
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QRect>
#include <QString>

namespace mr::canvas {

class Archive;
class ArchiveObject;
class Component;

// A plain property value, and the properties of one object sorted by id.
using PropertyValue = std::variant<std::int32_t, std::uint32_t, bool, double, QString>;
using PropertyEntries = std::vector<std::pair<int, PropertyValue>>;
// A hash of the ids, types and values of a property list.
std::size_t HashPropertyEntries(const PropertyEntries& list);

class ArchiveError : public std::runtime_error {
 public:
  explicit ArchiveError(const char* what) : std::runtime_error(what) {}
};

// How a class takes the schema stored for it: only its own, every one up to its own, or any
// (classes whose records never changed with their schema number).
enum ClassSchemaRule : std::uint8_t { kFixedSchema = 0, kVersionableSchema = 1, kAnySchema = 2 };

// The class record of a stored class: its name in the stream, its schema (the one written), the
// schema rule, and how it is made.
struct ClassInfo {
  const char* name;
  std::uint16_t schema;
  std::uint8_t versionable;  // a ClassSchemaRule (true: kVersionableSchema)
  ArchiveObject* (*create)();
};

// The class factory: classes are registered by explicit init functions, never by static
// constructors. Registering a name twice keeps the first.
void RegisterClass(const ClassInfo* info);
const ClassInfo* FindClass(const QByteArray& name);

// Everything stored by object reference.
class ArchiveObject {
 public:
  virtual ~ArchiveObject() = default;
  virtual const ClassInfo& GetClassInfo() const = 0;
  virtual void Serialize(Archive& ar) = 0;
  // The object as a canvas component (null for the others): a component is the most read
  // class of a diagram, and finding it this way is cheaper than a cast across the item base.
  virtual Component* AsComponent() { return nullptr; }
  // Set while a parent or another holder owns the object (objects a failed load made and nobody
  // adopted are deleted by the loader).
  bool IsOwned() const { return owned_; }
  void SetOwned(bool owned) { owned_ = owned; }

 private:
  friend class Archive;
  bool owned_ = false;
  // The storing archive (by its serial number, never reused) that numbered the object last, and
  // its number there.
  mutable std::uint64_t storedBy_ = 0;
  mutable std::uint32_t storedIndex_ = 0;
};

class Archive {
 public:
  // A storing archive appending to the buffer: the bytes are written in place (the buffer grows
  // ahead of them), and Flush, or the destructor, cuts it to the bytes written.
  explicit Archive(QByteArray* out);
  void Flush();
  // Room for the bookkeeping of about n objects to be written (a large diagram), so that the
  // tables of texts and property lists are not rebuilt while they grow.
  void ReserveForObjects(std::size_t n);
  // A loading archive over the bytes (which must outlive it).
  explicit Archive(const QByteArray& in);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsStoring() const { return out_ != nullptr; }
  bool IsLoading() const { return out_ == nullptr; }

  // The fixed-size fields, written and read inline (a diagram has hundreds of thousands).
  void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
  void WriteUInt32(std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Put(b, 4);
  }
  void WriteUInt16(std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Put(b, 2);
  }
  void WriteUInt8(std::uint8_t v) { Put(&v, 1); }
  void WriteFloat(float v);
  void WriteDouble(double v);
  void WriteRect(const QRect& r);  // left, top, right, bottom (right and bottom exclusive)
  void WriteString(const QString& s);
  void WriteObject(const ArchiveObject* object);
  // A text that repeats through the stream (property texts): the first time 0 and the text, then
  // its 1-based number among the texts written so.
  void WriteToken(const QString& s);

  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  std::uint32_t ReadUInt32() {
    const auto* b = reinterpret_cast<const unsigned char*>(Take(4));
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  }
  std::uint16_t ReadUInt16() {
    const auto* b = reinterpret_cast<const unsigned char*>(Take(2));
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::uint8_t ReadUInt8() { return static_cast<std::uint8_t>(*Take(1)); }
  float ReadFloat();
  double ReadDouble();
  QRect ReadRect();
  QString ReadString();
  QString ReadToken();
  // A count of items each needing at least minBytes: refused when the record cannot hold them.
  std::int32_t ReadCount(int minBytes);
  // The object of the next reference (null for the null reference). With an expected class the
  // object must be of it (or of a class whose create function makes a subclass; checked by the
  // caller with dynamic_cast through ReadObjectAs).
  ArchiveObject* ReadObject();
  template <class T>
  T* ReadObjectAs() {
    ArchiveObject* o = ReadObject();
    if (!o) return nullptr;
    T* t = nullptr;
    if constexpr (std::is_same_v<T, Component>) t = o->AsComponent();
    else t = dynamic_cast<T*>(o);
    if (!t) throw ArchiveError("object of an unexpected class");
    return t;
  }
  // Property lists that repeat through the stream (the parts built from one template share
  // theirs): storing answers the 1-based number of an equal list written before, or 0 when the
  // list is new (it then takes the next number). Loading keeps the lists read, in order, so that
  // a later reference shares the list read first.
  std::uint32_t FindOrAddPropertyList(const PropertyEntries* list);
  void AddReadPropertyList(std::shared_ptr<PropertyEntries> list) { readLists_.push_back(std::move(list)); }
  const std::shared_ptr<PropertyEntries>& ReadPropertyList(std::uint32_t number) const;

  // The schema stored for the class of the object being read (inside its Serialize).
  std::uint16_t GetObjectSchema() const { return schema_; }

  // Our own records: a 32-bit version from 1 and a 32-bit byte length, then the body. A reader
  // skips what a newer version appended and refuses a body that overruns its length.
  qsizetype BeginRecord(std::uint32_t version);
  void EndRecord(qsizetype mark);
  // Reads the record head; answers the version (refused when 0 or above maxVersion).
  std::uint32_t BeginReadRecord(std::uint32_t maxVersion);
  void EndReadRecord();

  qsizetype Position() const { return pos_; }
  qsizetype Size() const { return in_ ? in_->size() : wpos_ - start_; }
  // The objects this loading archive made, in order (the loader deletes the unowned ones after
  // a failure).
  const std::vector<ArchiveObject*>& CreatedObjects() const { return created_; }
  // Deletes every object made by this archive that nobody adopted.
  void DeleteUnowned();

 private:
  // Refuses n more bytes when they overrun the stream or the record being read.
  void Need(qsizetype n) const {
    if (n < 0 || n > end_ - pos_) Overrun();
  }
  [[noreturn]] static void Overrun();
  const char* Take(qsizetype n) {
    Need(n);
    const char* p = in_->constData() + pos_;
    pos_ += n;
    return p;
  }
  // Room for n more bytes at wbuf_ + wpos_.
  void Reserve(qsizetype n) {
    if (wpos_ + n > wcap_) Grow(n);
  }
  void Grow(qsizetype n);
  void Put(const void* p, qsizetype n) {
    Reserve(n);
    std::memcpy(wbuf_ + wpos_, p, static_cast<std::size_t>(n));
    wpos_ += n;
  }
  void WriteLength(std::uint32_t n);
  std::uint32_t ReadLength(std::uint8_t first);

  QByteArray* out_ = nullptr;
  // Storing: out_ holds the bytes up to wpos_ and room up to wcap_ (grown by doubling); start_
  // is where this archive's bytes begin.
  char* wbuf_ = nullptr;
  qsizetype start_ = 0;
  qsizetype wpos_ = 0;
  qsizetype wcap_ = 0;
  const QByteArray* in_ = nullptr;
  qsizetype pos_ = 0;
  std::vector<qsizetype> limits_;  // ends of the records being read
  qsizetype end_ = 0;              // the innermost of them, or the stream's end
  std::uint16_t schema_ = 0;
  int depth_ = 0;
  // Storing: numbers of the stored classes (objects keep theirs; shared counter from 1).
  std::vector<std::pair<const ClassInfo*, std::uint32_t>> storedClasses_;
  std::uint64_t serial_ = 0;
  std::uint32_t storeCount_ = 1;
  // Loading: entries by index (index 0 is the null reference).
  struct LoadEntry {
    const ClassInfo* cls = nullptr;
    std::uint16_t schema = 0;
    ArchiveObject* object = nullptr;
  };
  std::vector<LoadEntry> loadMap_;
  std::vector<ArchiveObject*> created_;
  std::unordered_map<QString, std::uint32_t> tokens_;
  std::vector<QString> readTokens_;
  // Storing: content hash to (number, list) of the property lists written; loading: the lists.
  std::unordered_multimap<std::size_t, std::pair<std::uint32_t, const PropertyEntries*>> lists_;
  // Storing: the number of every list met so far by its address (lists shared by many parts are
  // found without comparing their content).
  std::unordered_map<const PropertyEntries*, std::uint32_t> listNumbers_;
  std::uint32_t listCount_ = 0;
  std::vector<std::shared_ptr<PropertyEntries>> readLists_;
};

}  // namespace mr::canvas
