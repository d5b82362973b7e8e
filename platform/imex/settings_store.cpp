#include "platform/imex/settings_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <algorithm>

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

std::size_t EntryHash(std::uint32_t section, QStringView key) {
  return qHash(key) ^ (std::size_t{section} * 0x9E3779B97F4A7C15ull);
}

// Doubles the table when it is half full, placing every index again by its hash.
template <typename HashOf>
void GrowSlots(std::vector<std::uint32_t>& table, std::size_t count, HashOf hashOf) {
  if (2 * (count + 1) <= table.size()) return;
  std::vector<std::uint32_t> grown(std::max<std::size_t>(16, 2 * table.size()), 0xFFFFFFFFu);
  const std::size_t mask = grown.size() - 1;
  for (std::uint32_t i : table) {
    if (i == 0xFFFFFFFFu) continue;
    std::size_t at = hashOf(i) & mask;
    while (grown[at] != 0xFFFFFFFFu) at = (at + 1) & mask;
    grown[at] = i;
  }
  table.swap(grown);
}

}  // namespace

SettingsStore::Span SettingsStore::Add(QStringView s) {
  Span span{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(s.size())};
  text_.append(s);
  return span;
}

std::uint32_t SettingsStore::FindSection(QStringView name) const {
  if (sectionSlots_.empty()) return kNone;
  const std::size_t mask = sectionSlots_.size() - 1;
  for (std::size_t at = qHash(name) & mask;; at = (at + 1) & mask) {
    const std::uint32_t i = sectionSlots_[at];
    if (i == kNone || View(sections_[i].name) == name) return i;
  }
}

std::uint32_t SettingsStore::SectionFor(QStringView name) {
  if (const std::uint32_t i = FindSection(name); i != kNone) return i;
  GrowSlots(sectionSlots_, sections_.size(), [this](std::uint32_t i) { return qHash(View(sections_[i].name)); });
  const auto i = static_cast<std::uint32_t>(sections_.size());
  sections_.push_back(Section{Add(name)});
  const std::size_t mask = sectionSlots_.size() - 1;
  std::size_t at = qHash(name) & mask;
  while (sectionSlots_[at] != kNone) at = (at + 1) & mask;
  sectionSlots_[at] = i;
  return i;
}

std::uint32_t SettingsStore::FindEntry(std::uint32_t section, QStringView key) const {
  if (entrySlots_.empty()) return kNone;
  const std::size_t mask = entrySlots_.size() - 1;
  for (std::size_t at = EntryHash(section, key) & mask;; at = (at + 1) & mask) {
    const std::uint32_t i = entrySlots_[at];
    if (i == kNone || (entries_[i].section == section && View(entries_[i].key) == key)) return i;
  }
}

bool SettingsStore::Put(std::uint32_t section, QStringView key, QStringView value) {
  if (const std::uint32_t i = FindEntry(section, key); i != kNone) {
    if (View(entries_[i].value) == value) return false;
    entries_[i].value = Add(value);  // a later duplicate wins
    return true;
  }
  GrowSlots(entrySlots_, entries_.size(),
            [this](std::uint32_t i) { return EntryHash(entries_[i].section, View(entries_[i].key)); });
  const auto i = static_cast<std::uint32_t>(entries_.size());
  const Span k = Add(key);
  entries_.push_back(Entry{k, Add(value), section, kNone});
  Section& s = sections_[section];
  if (s.last == kNone) s.first = i;
  else entries_[s.last].next = i;
  s.last = i;
  const std::size_t mask = entrySlots_.size() - 1;
  std::size_t at = EntryHash(section, key) & mask;
  while (entrySlots_[at] != kNone) at = (at + 1) & mask;
  entrySlots_[at] = i;
  return true;
}

void SettingsStore::Clear() {
  // The memory goes back too: a store emptied once its contents were taken elsewhere holds none.
  text_ = QString();
  sections_ = {};
  entries_ = {};
  sectionSlots_ = {};
  entrySlots_ = {};
}

void SettingsStore::Parse(const QByteArray& bytes) {
  Clear();
  // Room for what the file can hold, from a count of its headers and lines, so that a file of
  // many small sections is read without the arrays and tables doubling (and copying) as it goes.
  const std::size_t lines = static_cast<std::size_t>(bytes.count('\n')) + 1;
  const std::size_t headers = std::min(lines, static_cast<std::size_t>(bytes.count('[')) + 1);
  const std::size_t keys = std::min(lines, static_cast<std::size_t>(bytes.count('=')) + 1);
  text_.reserve(bytes.size());
  sections_.reserve(headers);
  entries_.reserve(keys);
  const auto presized = [](std::vector<std::uint32_t>& table, std::size_t count) {
    std::size_t n = 16;
    while (n < 2 * (count + 1)) n *= 2;
    table.assign(n, kNone);
  };
  presized(sectionSlots_, headers);
  presized(entrySlots_, keys);
  // One pass, each section and key found through its index: the time grows with the file. Each
  // line is decoded into one buffer used again, and read through views of it.
  std::uint32_t current = kNone;
  QString line, unescaped;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  qsizetype from = 0;
  while (from <= bytes.size()) {
    qsizetype to = bytes.indexOf('\n', from);
    if (to < 0) to = bytes.size();
    QByteArrayView raw(bytes.constData() + from, to - from);
    from = to + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    // A line that is no UTF-8 is taken as Latin-1, so that its characters survive.
    line.resize(raw.size());
    if (QUtf8StringView(raw).isValidUtf8()) {
      line.resize(utf8.appendToBuffer(line.data(), raw) - line.constData());
    } else {
      for (qsizetype i = 0; i < raw.size(); ++i) line[i] = QChar(static_cast<uchar>(raw[i]));
    }
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
    if (t.startsWith(QLatin1Char('['))) {
      // "[name]"; a header without its "]" still opens the section, so nothing after it is lost.
      const QStringView name = t.endsWith(QLatin1Char(']')) ? t.mid(1, t.size() - 2) : t.mid(1).trimmed();
      current = SectionFor(name);
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    // Keys before the first section belong to the unnamed section, written first.
    if (current == kNone) current = SectionFor(QStringView());
    const QStringView value = QStringView(line).mid(eq + 1);
    if (value.contains(QLatin1Char('\\'))) {
      unescaped = Unescape(value.toString());
      Put(current, QStringView(line).left(eq).trimmed(), unescaped);
    } else {
      Put(current, QStringView(line).left(eq).trimmed(), value);
    }
  }
  // What was read stays as it is until a write: the room the arrays were given is given back
  // where it is worth a copy.
  const auto worthGivingBack = [](std::size_t size, std::size_t capacity) { return capacity - size > capacity / 8; };
  if (worthGivingBack(static_cast<std::size_t>(text_.size()), static_cast<std::size_t>(text_.capacity()))) text_.squeeze();
  if (worthGivingBack(sections_.size(), sections_.capacity())) sections_.shrink_to_fit();
  if (worthGivingBack(entries_.size(), entries_.capacity())) entries_.shrink_to_fit();
}

void SettingsStore::SerializeTo(const std::function<void(QByteArrayView)>& sink) const {
  // Every piece is encoded into one buffer used again and handed on, so that neither the text nor
  // its hash takes a copy per key.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  QByteArray buffer;
  const auto put = [&](QStringView text) {
    buffer.resize(utf8.requiredSpace(text.size()));
    sink(QByteArrayView(buffer.constData(), utf8.appendToBuffer(buffer.data(), text) - buffer.constData()));
  };
  bool any = false;
  auto writeValues = [&](const Section& s) {
    for (std::uint32_t i = s.first; i != kNone; i = entries_[i].next) {
      put(View(entries_[i].key));
      sink("=");
      const QStringView value = View(entries_[i].value);
      if (value.contains(QLatin1Char('\\')) || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        put(EscapeSettingValue(value.toString()));
      else
        put(value);
      sink("\n");
      any = true;
    }
  };
  if (const std::uint32_t i = FindSection(QStringView()); i != kNone) writeValues(sections_[i]);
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
  out.reserve(text_.size() + 4 * static_cast<qsizetype>(entries_.size() + sections_.size()));
  SerializeTo([&](QByteArrayView piece) { out.append(piece); });
  return out;
}

QByteArray SettingsStore::SerializedHash() const {
  if (sections_.empty()) return QByteArray();
  // The pieces are gathered into blocks: the hash is fed a block at a time, not a piece.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray block;
  block.reserve(1 << 16);
  bool empty = true;
  SerializeTo([&](QByteArrayView piece) {
    if (block.size() + piece.size() > (1 << 16)) {
      hash.addData(block);
      block.resize(0);
    }
    block.append(piece);
    empty = empty && piece.isEmpty();
  });
  hash.addData(block);
  return empty ? QByteArray() : hash.result();
}

QStringList SettingsStore::SectionNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(sections_.size()));
  for (const Section& s : sections_) names << View(s.name).toString();
  return names;
}

QString SettingsStore::Read(const QString& section, const QString& key) const {
  const std::uint32_t s = FindSection(section);
  if (s == kNone) return QString();
  const std::uint32_t e = FindEntry(s, key);
  return e == kNone ? QString() : View(entries_[e].value).toString();
}

SettingsStore::Pairs SettingsStore::ReadSection(const QString& section) const {
  Pairs out;
  const std::uint32_t s = FindSection(section);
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
  const bool changed = Put(SectionFor(sec), k, value);
  if (!changed || path_.isEmpty()) return 0;
  return Save(error) ? 0 : 1;
}

bool SettingsStore::Save(QString* error) const {
  if (path_.isEmpty()) return true;
  const QByteArray bytes = Serialize();
  return WriteFileAtomically(path_, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

}  // namespace mr::imex
