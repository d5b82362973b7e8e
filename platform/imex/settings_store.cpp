#include "platform/imex/settings_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <algorithm>
#include <bit>
#include <optional>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "platform/com/prefetch.h"
#include "platform/imex/arxml_writer.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

namespace {

QString Unescape(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
      const QChar n = s[i + 1];
      if (n == QLatin1Char('n')) { r += QLatin1Char('\n'); ++i; continue; }
      if (n == QLatin1Char('r')) { r += QLatin1Char('\r'); ++i; continue; }
      if (n == QLatin1Char('\\')) { r += QLatin1Char('\\'); ++i; continue; }
    }
    r += s[i];
  }
  return r;
}

QString EscapeSettingValue(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (const QChar c : s) {
    if (c == QLatin1Char('\\')) r += QLatin1String("\\\\");
    else if (c == QLatin1Char('\n')) r += QLatin1String("\\n");
    else if (c == QLatin1Char('\r')) r += QLatin1String("\\r");
    else r += c;
  }
  return r;
}

}  // namespace

bool SettingsStore::Load(const QString& path, QString* error, QByteArray* raw) {
  path_ = path;
  Clear();
  if (raw) raw->clear();
  if (!QFile::exists(path)) return true;
  // A settings file is small; a pipe or a device named as one is refused, never read for ever.
  QByteArray bytes;
  QString why;
  if (!xml::ReadRegularFile(path, xml::kMaxSmallFileSize, &bytes, &why)) {
    if (error) *error = xml::InputRefusal(path, why);
    return false;
  }
  Parse(bytes);
  if (raw) *raw = std::move(bytes);
  return true;
}

namespace {

// A hash of a text's characters, the same for a text in Latin-1 as in UTF-16 (the store keeps
// ASCII texts of the file as its bytes and all others as UTF-16, and looks both up alike).
template <typename Unit>
std::size_t UnitsHash(const Unit* p, qsizetype n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(n);
  for (qsizetype i = 0; i < n; ++i) h = (h ^ static_cast<std::uint64_t>(p[i])) * 0x100000001B3ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

std::size_t TextHash(QAnyStringView s) {
  return s.visit([](auto v) -> std::size_t {
    using V = decltype(v);
    if constexpr (std::is_same_v<V, QStringView>) return UnitsHash(v.utf16(), v.size());
    else if constexpr (std::is_same_v<V, QLatin1StringView>) return UnitsHash(reinterpret_cast<const uchar*>(v.data()), v.size());
    else {
      const QString s = v.toString();
      return UnitsHash(s.utf16(), s.size());
    }
  });
}

std::size_t EntryHash(std::uint32_t section, std::size_t keyHash) {
  return keyHash ^ (std::size_t{section} * 0x9E3779B97F4A7C15ull);
}

// Doubles the table when it is half full, placing every index again by its hash.
template <typename Table, typename HashOf>
void GrowSlots(Table& table, std::size_t count, HashOf hashOf) {
  if (2 * (count + 1) <= table.size()) return;
  Table grown(std::max<std::size_t>(16, 2 * table.size()), 0xFFFFFFFFu);
  const std::size_t mask = grown.size() - 1;
  for (std::uint32_t i : table) {
    if (i == 0xFFFFFFFFu) continue;
    std::size_t at = hashOf(i) & mask;
    while (grown[at] != 0xFFFFFFFFu) at = (at + 1) & mask;
    grown[at] = i;
  }
  table.swap(grown);
}

// How many line breaks, '[' and '=' the bytes hold, eight bytes at a time (a byte-wise count of
// each took a tenth of a parse of many small sections).
struct StructureCounts {
  std::size_t lines = 0, headers = 0, keys = 0;
};
StructureCounts CountStructure(QByteArrayView b) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  // The bytes of w equal to c, each marked by its high bit.
  const auto equal = [](std::uint64_t w, unsigned char c) {
    const std::uint64_t x = w ^ (kOnes * c);
    return std::popcount(~(((x & kLow7) + kLow7) | x | kLow7));
  };
  StructureCounts n;
  qsizetype i = 0;
  for (; i + 8 <= b.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, b.data() + i, 8);
    n.lines += static_cast<std::size_t>(equal(w, '\n'));
    n.headers += static_cast<std::size_t>(equal(w, '['));
    n.keys += static_cast<std::size_t>(equal(w, '='));
  }
  for (; i < b.size(); ++i) {
    n.lines += b[i] == '\n';
    n.headers += b[i] == '[';
    n.keys += b[i] == '=';
  }
  return n;
}

bool IsAscii(QByteArrayView s) {
  unsigned char any = 0;
  for (const char c : s) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// What an ASCII line holds: nothing (blank, a comment, no "="), a section header (its name), or
// a key (and its value as written, escapes and all).
struct AsciiLine {
  enum Kind : unsigned char { kNothing, kHeader, kKey } kind = kNothing;
  QByteArrayView name, value;
};
AsciiLine ReadAsciiLine(QByteArrayView raw) {
  // Trimmed of the white space QChar::isSpace finds in ASCII, as a decoded line is.
  const QByteArrayView t = raw.trimmed();
  if (t.isEmpty() || t.front() == ';' || t.front() == '#') return {};
  // "[name]"; a header without its "]" still opens the section, so nothing after it is lost.
  if (t.front() == '[')
    return {AsciiLine::kHeader, t.back() == ']' && t.size() > 1 ? t.sliced(1, t.size() - 2) : t.sliced(1).trimmed(), {}};
  const qsizetype eq = raw.indexOf('=');
  if (eq < 0) return {};
  return {AsciiLine::kKey, raw.first(eq).trimmed(), raw.sliced(eq + 1)};
}

// The same of a decoded line (one that is not ASCII), read through views of it.
struct DecodedLine {
  AsciiLine::Kind kind = AsciiLine::kNothing;
  QStringView name, value;
};
DecodedLine ReadDecodedLine(QStringView line) {
  const QStringView t = line.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return {};
  if (t.startsWith(QLatin1Char('[')))
    return {AsciiLine::kHeader, t.endsWith(QLatin1Char(']')) ? t.mid(1, t.size() - 2) : t.mid(1).trimmed(), {}};
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return {};
  return {AsciiLine::kKey, line.left(eq).trimmed(), line.mid(eq + 1)};
}

}  // namespace

SettingsStore::Span SettingsStore::Add(Piece s) {
  if (s.sourceAt != kNone) return Span{kInSource | s.sourceAt, static_cast<std::uint32_t>(s.text.size())};
  // The arena's offsets stay below kInSource, which marks a span of the file.
  if (static_cast<std::size_t>(text_.size()) + static_cast<std::size_t>(s.text.size()) >= kInSource)
    throw std::length_error("The settings hold more text than their store can address.");
  const auto at = static_cast<std::uint32_t>(text_.size());
  s.text.visit([this](auto v) {
    if constexpr (std::is_same_v<decltype(v), QUtf8StringView>) text_.append(v.toString());
    else text_.append(v);
  });
  return Span{at, static_cast<std::uint32_t>(text_.size() - at)};
}

std::uint32_t SettingsStore::FindSection(QAnyStringView name, std::size_t hash) const {
  if (sectionSlots_.empty()) return kNone;
  const std::size_t mask = sectionSlots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t i = sectionSlots_[at];
    if (i == kNone || View(sections_[i].name) == name) return i;
  }
}

std::uint32_t SettingsStore::SectionFor(Piece name) { return SectionFor(name, TextHash(name.text)); }

std::uint32_t SettingsStore::SectionFor(Piece name, std::size_t hash) {
  if (const std::uint32_t i = FindSection(name.text, hash); i != kNone) return i;
  GrowSlots(sectionSlots_, sections_.size(), [this](std::uint32_t i) { return TextHash(View(sections_[i].name)); });
  const auto i = static_cast<std::uint32_t>(sections_.size());
  sections_.push_back(Section{Add(name)});
  const std::size_t mask = sectionSlots_.size() - 1;
  std::size_t at = hash & mask;
  while (sectionSlots_[at] != kNone) at = (at + 1) & mask;
  sectionSlots_[at] = i;
  return i;
}

std::uint32_t SettingsStore::FindEntry(std::uint32_t section, QAnyStringView key, std::size_t hash) const {
  if (entrySlots_.empty()) return kNone;
  const std::size_t mask = entrySlots_.size() - 1;
  for (std::size_t at = EntryHash(section, hash) & mask;; at = (at + 1) & mask) {
    const std::uint32_t i = entrySlots_[at];
    if (i == kNone || (entries_[i].section == section && View(entries_[i].key) == key)) return i;
  }
}

bool SettingsStore::Put(std::uint32_t section, Piece key, Piece value) { return Put(section, key, value, TextHash(key.text)); }

bool SettingsStore::Put(std::uint32_t section, Piece key, Piece value, std::size_t hash) {
  if (const std::uint32_t i = FindEntry(section, key.text, hash); i != kNone) {
    if (View(entries_[i].value) == value.text) return false;
    entries_[i].value = Add(value);  // a later duplicate wins
    return true;
  }
  GrowSlots(entrySlots_, entries_.size(),
            [this](std::uint32_t i) { return EntryHash(entries_[i].section, TextHash(View(entries_[i].key))); });
  const auto i = static_cast<std::uint32_t>(entries_.size());
  const Span k = Add(key);
  entries_.push_back(Entry{k, Add(value), section, kNone});
  Section& s = sections_[section];
  if (s.last == kNone) s.first = i;
  else entries_[s.last].next = i;
  s.last = i;
  const std::size_t mask = entrySlots_.size() - 1;
  std::size_t at = EntryHash(section, hash) & mask;
  while (entrySlots_[at] != kNone) at = (at + 1) & mask;
  entrySlots_[at] = i;
  return true;
}

void SettingsStore::Clear() {
  // The memory goes back too: a store emptied once its contents were taken elsewhere holds none.
  source_ = QByteArray();
  text_ = QString();
  sections_ = {};
  entries_ = {};
  sectionSlots_ = {};
  entrySlots_ = {};
}

SettingsStore::Piece SettingsStore::InSource(QByteArrayView v) const {
  return Piece{QLatin1StringView(v.data(), v.size()), static_cast<std::uint32_t>(v.data() - source_.constData())};
}

void SettingsStore::ParseLine(QByteArrayView raw, std::uint32_t& current, QString& line, QString& unescaped) {
  // An ASCII line is read where it lies: its names, keys and values stay spans of the file's
  // bytes. (Offsets past kInSource cannot be told from the arena's: such a file is decoded.)
  if (!source_.isEmpty() && IsAscii(raw)) {
    const AsciiLine l = ReadAsciiLine(raw);
    if (l.kind == AsciiLine::kHeader) current = SectionFor(InSource(l.name));
    if (l.kind != AsciiLine::kKey) return;
    // Keys before the first section belong to the unnamed section, written first.
    if (current == kNone) current = SectionFor(Piece{QLatin1StringView()});
    if (l.value.contains('\\')) {
      unescaped = Unescape(QString::fromLatin1(l.value.data(), l.value.size()));
      Put(current, InSource(l.name), Piece{unescaped});
    } else {
      Put(current, InSource(l.name), InSource(l.value));
    }
    return;
  }
  // Each other line is decoded into one buffer used again, and read through views of it. A line
  // that is no UTF-8 is taken as Latin-1, so that its characters survive.
  line.resize(raw.size());
  if (QUtf8StringView(raw).isValidUtf8()) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    line.resize(utf8.appendToBuffer(line.data(), raw) - line.constData());
  } else {
    for (qsizetype i = 0; i < raw.size(); ++i) line[i] = QChar(static_cast<uchar>(raw[i]));
  }
  const DecodedLine l = ReadDecodedLine(line);
  if (l.kind == AsciiLine::kHeader) current = SectionFor(Piece{l.name});
  if (l.kind != AsciiLine::kKey) return;
  if (current == kNone) current = SectionFor(Piece{QStringView()});
  if (l.value.contains(QLatin1Char('\\'))) {
    unescaped = Unescape(l.value.toString());
    Put(current, Piece{l.name}, Piece{unescaped});
  } else {
    Put(current, Piece{l.name}, Piece{l.value});
  }
}

void SettingsStore::ParsePlainLines(const QByteArrayView* lines, int count, std::uint32_t& current) {
  // In steps over all the lines, so that the slots of the tables, far larger than the caches in a
  // file of many sections, are fetched while other lines are read, not waited for one by one: the
  // lines read and their names hashed (the sections' slots fetched), then the sections found or
  // made in file order (the keys' slots fetched), then the keys put in file order. Sections and
  // keys each come about in file order, as a line by line read makes them.
  struct Scanned {
    AsciiLine line;
    std::size_t hash = 0;
    std::uint32_t section = kNone;
  };
  Scanned scanned[kPlainLinesAtOnce];
  const std::size_t sectionMask = sectionSlots_.size() - 1, entryMask = entrySlots_.size() - 1;
  for (int i = 0; i < count; ++i) {
    Scanned& r = scanned[i];
    r.line = ReadAsciiLine(lines[i]);
    if (r.line.kind == AsciiLine::kNothing) continue;
    r.hash = TextHash(QLatin1StringView(r.line.name.data(), r.line.name.size()));
    if (r.line.kind == AsciiLine::kHeader && !sectionSlots_.empty()) mr::com::PrefetchLine(&sectionSlots_[r.hash & sectionMask]);
  }
  for (int i = 0; i < count; ++i) {
    Scanned& r = scanned[i];
    if (r.line.kind == AsciiLine::kHeader) {
      current = SectionFor(InSource(r.line.name), r.hash);
    } else if (r.line.kind == AsciiLine::kKey) {
      if (current == kNone) current = SectionFor(Piece{QLatin1StringView()});
      r.section = current;
      if (!entrySlots_.empty()) mr::com::PrefetchLine(&entrySlots_[EntryHash(current, r.hash) & entryMask]);
    }
  }
  for (int i = 0; i < count; ++i) {
    const Scanned& r = scanned[i];
    if (r.line.kind == AsciiLine::kKey) Put(r.section, InSource(r.line.name), InSource(r.line.value), r.hash);
  }
}

void SettingsStore::Parse(const QByteArray& bytes) {
  Clear();
  // The bytes are shared, not copied: the caller keeps them too (Load hands them on). Bytes the
  // array does not own are copied, since their owner may free them while the store holds them.
  if (static_cast<std::size_t>(bytes.size()) < kInSource) {
    source_ = bytes;
    if (!source_.data_ptr().isMutable()) source_ = QByteArray(bytes.constData(), bytes.size());
  }
  // Room for what the file can hold, from a count of its headers and lines, so that a file of
  // many small sections is read without the arrays and tables doubling (and copying) as it goes.
  // Read from the store's own array where it keeps one: its spans are offsets into it.
  const QByteArray& text = source_.isEmpty() ? bytes : source_;
  const StructureCounts counts = CountStructure(text);
  const std::size_t lines = counts.lines + 1;
  const std::size_t headers = std::min(lines, counts.headers + 1);
  const std::size_t keys = std::min(lines, counts.keys + 1);
  sections_.reserve(headers);
  entries_.reserve(keys);
  const auto presized = [](Slots& table, std::size_t count) {
    std::size_t n = 16;
    while (n < 2 * (count + 1)) n *= 2;
    table.assign(n, kNone);
  };
  presized(sectionSlots_, headers);
  presized(entrySlots_, keys);
  // One pass, each section and key found through its index: the time grows with the file.
  std::uint32_t current = kNone;
  QString line, unescaped;
  const char* const data = text.constData();
  const qsizetype size = text.size();
  qsizetype from = 0;
  // The lines a few dozen at a time: plain ones (ASCII without escapes) together, any other line
  // of them on its own, in file order.
  QByteArrayView group[kPlainLinesAtOnce];
  while (from <= size) {
    int count = 0;
    bool plain = !source_.isEmpty();
    for (; count < kPlainLinesAtOnce && from <= size; ++count) {
      const void* nl = from < size ? std::memchr(data + from, '\n', static_cast<std::size_t>(size - from)) : nullptr;
      const qsizetype to = nl ? static_cast<const char*>(nl) - data : size;
      QByteArrayView raw(data + from, to - from);
      from = to + 1;
      if (raw.endsWith('\r')) raw.chop(1);
      group[count] = raw;
      plain = plain && IsAscii(raw) && !raw.contains('\\');
    }
    if (plain) {
      ParsePlainLines(group, count, current);
    } else {
      for (int i = 0; i < count; ++i) ParseLine(group[i], current, line, unescaped);
    }
  }
  // What was read stays as it is until a write: the room the arrays were given is given back
  // where it is worth a copy.
  const auto worthGivingBack = [](std::size_t size, std::size_t capacity) { return capacity - size > capacity / 8; };
  if (worthGivingBack(static_cast<std::size_t>(text_.size()), static_cast<std::size_t>(text_.capacity()))) text_.squeeze();
  if (worthGivingBack(sections_.size(), sections_.capacity())) sections_.shrink_to_fit();
  if (worthGivingBack(entries_.size(), entries_.capacity())) entries_.shrink_to_fit();
}

template <class Sink>
void SettingsStore::SerializeTo(Sink&& sink) const {
  // Every piece is handed on as it lies (ASCII texts of the file are their UTF-8 already) or
  // encoded into one buffer used again, so that neither the text nor its hash takes a copy per key.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  QByteArray buffer;
  const auto encode = [&](QStringView units) {
    buffer.resize(utf8.requiredSpace(units.size()));
    sink(QByteArrayView(buffer.constData(), utf8.appendToBuffer(buffer.data(), units) - buffer.constData()));
  };
  const auto put = [&](QAnyStringView text) {
    text.visit([&](auto v) {
      using V = decltype(v);
      if constexpr (std::is_same_v<V, QStringView>) {
        encode(v);
      } else {
        if constexpr (std::is_same_v<V, QLatin1StringView>) {
          if (const QByteArrayView bytes(v.data(), v.size()); IsAscii(bytes)) return sink(bytes);
        }
        const QString copy = v.toString();
        encode(copy);
      }
    });
  };
  const auto needsEscape = [](QAnyStringView text) {
    return text.visit([](auto v) {
      if constexpr (std::is_same_v<decltype(v), QStringView>) {
        return v.contains(u'\\') || v.contains(u'\n') || v.contains(u'\r');
      } else {
        const QByteArrayView b(reinterpret_cast<const char*>(v.data()), v.size());
        return b.contains('\\') || b.contains('\n') || b.contains('\r');
      }
    });
  };
  bool any = false;
  auto writeValues = [&](const Section& s) {
    for (std::uint32_t i = s.first; i != kNone; i = entries_[i].next) {
      put(View(entries_[i].key));
      sink("=");
      const QAnyStringView value = View(entries_[i].value);
      if (needsEscape(value))
        put(EscapeSettingValue(value.toString()));
      else
        put(value);
      sink("\n");
      any = true;
    }
  };
  if (const std::uint32_t i = FindSection(QStringView(), TextHash(QStringView())); i != kNone) writeValues(sections_[i]);
  for (const Section& s : sections_) {
    if (s.name.size == 0) continue;
    if (any) sink("\n");
    sink("[");
    put(View(s.name));
    sink("]\n");
    any = true;
    writeValues(s);
  }
}

QByteArray SettingsStore::Serialize() const {
  QByteArray out;
  out.reserve(source_.size() + 2 * text_.size() + 4 * static_cast<qsizetype>(entries_.size() + sections_.size()));
  SerializeTo([&](QByteArrayView piece) { out.append(piece); });
  return out;
}

QByteArray SettingsStore::SerializedHash() const {
  if (sections_.empty()) return QByteArray();
  // The pieces are gathered into blocks: the hash is fed a block at a time, not a piece.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  constexpr qsizetype kBlock = 1 << 16;
  std::vector<char> block(kBlock);
  qsizetype used = 0;
  bool empty = true;
  SerializeTo([&](QByteArrayView piece) {
    if (used + piece.size() > kBlock) {
      hash.addData(QByteArrayView(block.data(), used));
      used = 0;
    }
    if (piece.size() > kBlock) hash.addData(piece);
    else if (!piece.isEmpty()) std::memcpy(block.data() + used, piece.data(), static_cast<std::size_t>(piece.size()));
    if (piece.size() <= kBlock) used += piece.size();
    empty = empty && piece.isEmpty();
  });
  hash.addData(QByteArrayView(block.data(), used));
  return empty ? QByteArray() : hash.result();
}

QStringList SettingsStore::SectionNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(sections_.size()));
  for (const Section& s : sections_) names << View(s.name).toString();
  return names;
}

std::optional<QString> SettingsStore::Find(const QString& section, const QString& key) const {
  const std::uint32_t s = FindSection(section, TextHash(section));
  if (s == kNone) return std::nullopt;
  const std::uint32_t e = FindEntry(s, key, TextHash(key));
  if (e == kNone) return std::nullopt;
  return View(entries_[e].value).toString();
}

QString SettingsStore::Read(const QString& section, const QString& key) const {
  return Find(section, key).value_or(QString());
}

SettingsStore::Pairs SettingsStore::ReadSection(const QString& section) const {
  Pairs out;
  const std::uint32_t s = FindSection(section, TextHash(section));
  if (s == kNone) return out;
  for (std::uint32_t i = sections_[s].first; i != kNone; i = entries_[i].next)
    out.append({View(entries_[i].key).toString(), View(entries_[i].value).toString()});
  return out;
}

int SettingsStore::Write(const QString& section, const QString& key, const QString& value, QString* error) {
  // Keys and section names cannot hold what the file format uses as structure.
  QString k = key, sec = section;
  k.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('='));
  sec.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(']'));
  const bool changed = Put(SectionFor(Piece{sec}), Piece{k}, Piece{value});
  if (!changed || path_.isEmpty()) return 0;
  return Save(error) ? 0 : 1;
}

bool SettingsStore::Save(QString* error) const {
  if (path_.isEmpty()) return true;
  const QByteArray bytes = Serialize();
  return WriteFileAtomically(path_, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

bool IsSettingsStoreText(QByteArrayView bytes, qsizetype* line) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  qsizetype number = 0;
  for (qsizetype from = 0; from <= bytes.size();) {
    ++number;
    const qsizetype nl = bytes.indexOf('\n', from);
    const qsizetype to = nl < 0 ? bytes.size() : nl;
    const QByteArrayView l = bytes.sliced(from, to - from).trimmed();
    from = to + 1;
    const bool ok = !l.contains('\0') &&
                    (l.isEmpty() || l.startsWith(';') || l.startsWith('#') || l.startsWith('[') ||
                     (l.contains('=') && !l.startsWith('<')));
    if (!ok) {
      if (line) *line = number;
      return false;
    }
  }
  return true;
}

}  // namespace mr::imex

namespace mr::imex {

namespace {

// A line of a store's text as the store reads it (see SettingsStore::ParseLine).
struct StoreLine {
  enum Kind { kOther, kHeader, kKey } kind = kOther;
  QString name;       // the section's, or the key's
  QString value;      // unescaped
  qsizetype eq = -1;  // where its "=" is, in bytes
};

StoreLine ReadStoreLine(QByteArrayView raw) {
  StoreLine l;
  const QString line = QUtf8StringView(raw).isValidUtf8() ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
  const DecodedLine d = ReadDecodedLine(line);
  if (d.kind == AsciiLine::kNothing) return l;
  l.kind = d.kind == AsciiLine::kHeader ? StoreLine::kHeader : StoreLine::kKey;
  l.name = d.name.toString();
  if (l.kind == StoreLine::kHeader) return l;
  l.value = d.value.contains(QLatin1Char('\\')) ? Unescape(d.value.toString()) : d.value.toString();
  l.eq = raw.indexOf('=');
  return l;
}

// Only a header line can change the section: the others are read only in the sections an edit
// touches, so that an edit of a large store reads few of its lines.
bool IsHeaderLine(QByteArrayView raw) { return raw.trimmed().startsWith('['); }

QByteArray KeyLine(const QString& key, const QString& value, QByteArrayView eol) {
  return key.toUtf8() + '=' + EscapeSettingValue(value).toUtf8() + eol.toByteArray();
}

// True when both stores hold the same keys with the same values (sections without keys count as
// none), looked up in place.
bool SameKeys(const SettingsStore& a, const SettingsStore& b) {
  qsizetype count = 0, other = 0;
  bool same = true;
  QString section;
  a.Visit([&](QAnyStringView name) { section = name.toString(); },
          [&](QAnyStringView key, QAnyStringView value) {
            ++count;
            const std::optional<QString> there = same ? b.Find(section, key.toString()) : std::nullopt;
            same = same && there && *there == value;
          });
  b.Visit([](QAnyStringView) {}, [&](QAnyStringView, QAnyStringView) { ++other; });
  return same && count == other;
}

}  // namespace

void AppendSectionKeys(QByteArray& out, QByteArrayView eol, QByteArrayView eolOfNew, QByteArray keys) {
  out += eol.isEmpty() ? eolOfNew : eol;
  if (eol.isEmpty()) keys.chop(eolOfNew.size());  // the text ended without a line end, and goes on so
  out += keys;
}

void AppendNewSection(QByteArray& out, QByteArrayView eolOfNew, const QByteArray& header, const QByteArray& keys) {
  if (!out.isEmpty() && !out.endsWith('\n')) out += eolOfNew;
  if (!out.isEmpty()) out += eolOfNew;
  out += header + eolOfNew.toByteArray() + keys;
}

QByteArray EditedSettingsText(const QByteArray& original, const QByteArray& now) {
  if (original.trimmed().isEmpty()) return now;
  SettingsStore before, after;
  before.Parse(original);
  after.Parse(now);
  // What changed, by section: a few keys of the many a store may hold.
  QHash<QString, QHash<QString, QString>> changed;  // section -> key -> new value
  QHash<QString, QStringList> added;                // section -> keys the text does not hold, in order
  QStringList addedSections;                        // the sections of `added`, in order
  QString at;
  after.Visit([&](QAnyStringView name) { at = name.toString(); },
              [&](QAnyStringView key, QAnyStringView value) {
                const QString k = key.toString();
                const std::optional<QString> was = before.Find(at, k);
                if (!was) {
                  if (!added.contains(at)) addedSections << at;
                  added[at] << k;
                  changed[at][k] = value.toString();
                } else if (*was != value) {
                  changed[at][k] = value.toString();
                }
              });
  QHash<QString, QSet<QString>> removed;
  before.Visit([&](QAnyStringView name) { at = name.toString(); },
               [&](QAnyStringView key, QAnyStringView) {
                 if (!after.Find(at, key.toString())) removed[at].insert(key.toString());
               });
  const auto touched = [&](const QString& section) {
    return changed.contains(section) || removed.contains(section);
  };
  // Where the keys of the touched sections stand: the last line of each key (the one the store
  // reads) and of each such section (where its new keys go).
  QByteArrayView eolOfNew = "\n";
  bool eolFound = false;
  QHash<QString, QHash<QString, qsizetype>> lastOfKey;
  QHash<QString, qsizetype> lastOfSection;
  QString section;
  ForEachSettingsLine(original, [&](qsizetype i, QByteArrayView raw, QByteArrayView eol) {
    if (!eolFound && !eol.isEmpty()) eolOfNew = eol, eolFound = true;
    if (IsHeaderLine(raw)) {
      section = ReadStoreLine(raw).name;
      if (touched(section)) lastOfSection[section] = i;
      return;
    }
    if (!touched(section)) return;
    const StoreLine l = ReadStoreLine(raw);
    if (l.kind != StoreLine::kKey) return;
    lastOfKey[section][l.name] = i;
    lastOfSection[section] = i;
  });
  QStringList newSections;  // sections the text has no header (nor, unnamed, key) of
  for (const QString& name : addedSections)
    if (!lastOfSection.contains(name)) newSections << name;
  QByteArray out;
  out.reserve(original.size() + 256);
  // New keys before every section go first, where the text has none.
  if (added.contains(QString()) && !lastOfSection.contains(QString())) {
    for (const QString& k : added.take(QString())) out += KeyLine(k, changed[QString()][k], eolOfNew);
    newSections.removeAll(QString());
  }
  section.clear();
  ForEachSettingsLine(original, [&](qsizetype i, QByteArrayView raw, QByteArrayView eol) {
    if (IsHeaderLine(raw)) section = ReadStoreLine(raw).name;
    if (!touched(section) || IsHeaderLine(raw)) {
      out += raw;
    } else if (const StoreLine l = ReadStoreLine(raw); l.kind != StoreLine::kKey) {
      out += raw;
    } else if (removed.value(section).contains(l.name)) {
      return;  // a key no longer there: its line goes, line end and all
    } else if (lastOfKey[section][l.name] == i && changed.value(section).contains(l.name)) {
      // The key's new value after its "=" as it stands (with the blanks before it).
      out += raw.first(l.eq + 1).toByteArray() + EscapeSettingValue(changed[section][l.name]).toUtf8();
    } else {
      out += raw;
    }
    if (lastOfSection.value(section, -1) == i && added.contains(section)) {
      QByteArray keys;
      for (const QString& k : added.take(section)) keys += KeyLine(k, changed[section][k], eolOfNew);
      AppendSectionKeys(out, eol, eolOfNew, keys);
    } else {
      out += eol;
    }
  });
  for (const QString& name : newSections) {
    QByteArray keys;
    for (const QString& k : added.take(name)) keys += KeyLine(k, changed[name][k], eolOfNew);
    AppendNewSection(out, eolOfNew, '[' + name.toUtf8() + ']', keys);
  }
  // What is read back is what the store holds, or the store's own text is written.
  SettingsStore back;
  back.Parse(out);
  return SameKeys(back, after) ? out : now;
}

}  // namespace mr::imex
