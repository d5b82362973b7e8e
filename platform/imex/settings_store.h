#pragma once
// The workspace settings store: an INI file beside the workspace file (named by its
// PROFILESETTINGS element). Sections and keys keep the order of the file and compare exactly;
// every write goes to disk at once, atomically. Line breaks and backslashes in values are
// written as "\n", "\r" and "\\".
#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace mr::imex {

class SettingsStore {
 public:
  using Pairs = QList<QPair<QString, QString>>;

  // Reads the file; a missing file is an empty store. False (with the reason) when it exists but
  // cannot be read.
  // `raw` receives the file's bytes as read.
  bool Load(const QString& path, QString* error, QByteArray* raw = nullptr);
  // Binds the store to a file without reading it (a new workspace, or save as).
  void SetPath(const QString& path) { path_ = path; }
  const QString& Path() const { return path_; }
  void Clear();

  QString Read(const QString& section, const QString& key) const;
  // The value, or none where the section has no such key (Read gives "" for both).
  std::optional<QString> Find(const QString& section, const QString& key) const;
  // Ordered key/value pairs; a missing section gives none.
  Pairs ReadSection(const QString& section) const;
  // 0 written (or unchanged), 1 the file is not accessible (the value is kept in memory).
  int Write(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  // Writes the whole store to its file.
  bool Save(QString* error) const;

  QByteArray Serialize() const;
  // The SHA-256 of Serialize(), made without the text (empty for a store that writes nothing).
  QByteArray SerializedHash() const;
  // Linear in the size of the text. Lines that are no UTF-8 are read as Latin-1; keys before the
  // first section form the unnamed section (written first, without a header). The store shares
  // the bytes (no copy) while it holds texts of them.
  void Parse(const QByteArray& bytes);
  // The sections in file order.
  QStringList SectionNames() const;
  // Each section in file order, then each of its keys in order: onSection(name) and
  // onEntry(key, value), as views that hold while the store is unchanged. Nothing is copied. A
  // view is Latin-1 (then its characters are ASCII: a text of the file's bytes as they are) or
  // UTF-16.
  template <class OnSection, class OnEntry>
  void Visit(OnSection onSection, OnEntry onEntry) const {
    for (const Section& s : sections_) {
      onSection(View(s.name));
      for (std::uint32_t i = s.first; i != kNone; i = entries_[i].next) onEntry(View(entries_[i].key), View(entries_[i].value));
    }
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // A text of the store: where it is and how long. With kInSource, `at` is the offset of ASCII
  // bytes in the parsed file's bytes (source_); otherwise of UTF-16 in the arena (text_).
  static constexpr std::uint32_t kInSource = 0x80000000u;
  static constexpr int kPlainLinesAtOnce = 32;
  struct Span {
    std::uint32_t at = 0, size = 0;
  };
  // A text to find or to keep: a view, with its offset in source_ when it lies there (kept then
  // as a span of it, without a copy), else kNone (kept as a copy in the arena).
  struct Piece {
    QAnyStringView text;
    std::uint32_t sourceAt = kNone;
  };
  struct Section {
    Span name;
    std::uint32_t first = kNone, last = kNone;  // its keys in file order (entries' `next`)
  };
  struct Entry {
    Span key, value;
    std::uint32_t section = 0;
    std::uint32_t next = kNone;
  };
  QAnyStringView View(Span s) const {
    if (s.at & kInSource) return QLatin1StringView(source_.constData() + (s.at & ~kInSource), s.size);
    return QStringView(text_).mid(s.at, s.size);
  }
  // The written text in pieces, in order, each handed to sink(QByteArrayView).
  template <class Sink>
  void SerializeTo(Sink&& sink) const;
  Span Add(Piece s);
  // A span of the file's bytes (source_) as a piece of text.
  Piece InSource(QByteArrayView v) const;
  // The index of the section of that name (kNone when missing); made when missing.
  std::uint32_t FindSection(QAnyStringView name, std::size_t hash) const;
  std::uint32_t SectionFor(Piece name);
  std::uint32_t SectionFor(Piece name, std::size_t hash);
  std::uint32_t FindEntry(std::uint32_t section, QAnyStringView key, std::size_t hash) const;
  // False when the key already had that value.
  bool Put(std::uint32_t section, Piece key, Piece value);
  bool Put(std::uint32_t section, Piece key, Piece value, std::size_t keyHash);
  // One line of the file, given without its line break.
  void ParseLine(QByteArrayView raw, std::uint32_t& current, QString& line, QString& unescaped);
  // Lines of ASCII without escapes, a few dozen in a row, read in steps over all of them.
  void ParsePlainLines(const QByteArrayView* lines, int count, std::uint32_t& current);
  // The texts of the file's ASCII lines as spans of its bytes, all others in one arena, and the
  // records as plain arrays, found through open-addressed tables of their indexes: a file of
  // many small sections costs little more than its records and tables, not the hundreds of bytes
  // a section of containers and hash nodes of their own took.
  QByteArray source_;
  QString text_;
  std::vector<Section> sections_;
  std::vector<Entry> entries_;
  using Slots = std::vector<std::uint32_t>;
  Slots sectionSlots_, entrySlots_;
  QString path_;
};

// True when `bytes` are in the store's form: every line a section header ("[name]", also
// without its "]", as the store reads it), a
// "key=value", a comment (";" or "#") or blank (a UTF-8 byte order mark before the first line
// allowed). Otherwise `line` receives the number of the first line that is none of these (an
// XML declaration, a NUL byte, any other text): such a file is no settings store.
bool IsSettingsStoreText(QByteArrayView bytes, qsizetype* line = nullptr);

// The text of the store `now` (as Serialize writes it) as an edit of the file's text `original`:
// its lines as they stand (comments, blank lines, sections without keys, line ends, the blanks
// around "=", lines in Latin-1) but for the keys whose value changed (written anew in place),
// those no longer there (left out) and the new ones (after the last line of their section, a new
// section at the end, in the line ends of the file). `now` itself where the file is empty, or
// where the edit would not read back as `now`.
QByteArray EditedSettingsText(const QByteArray& original, const QByteArray& now);

// The pieces an edit of a settings file's lines appends, in its line ends (`eolOfNew`): after the
// last line of a section (given without its line end `eol`) its line end and the section's new
// keys (their lines), the text going on without a last line end where it had none; and a new
// section at the end of `out`, after a blank line.
void AppendSectionKeys(QByteArray& out, QByteArrayView eol, QByteArrayView eolOfNew, QByteArray keys);
void AppendNewSection(QByteArray& out, QByteArrayView eolOfNew, const QByteArray& header, const QByteArray& keys);

// Each line of a settings file's text with its line end ("\n", "\r\n", or none at the end), in
// order: onLine(index, line, lineEnd).
template <class OnLine>
void ForEachSettingsLine(const QByteArray& text, OnLine onLine) {
  for (qsizetype from = 0, index = 0; from < text.size(); ++index) {
    const qsizetype nl = text.indexOf('\n', from);
    const qsizetype to = nl < 0 ? text.size() : nl;
    QByteArrayView raw = QByteArrayView(text).sliced(from, to - from), eol;
    if (nl >= 0) eol = raw.endsWith('\r') ? (raw.chop(1), QByteArrayView("\r\n")) : QByteArrayView("\n");
    onLine(index, raw, eol);
    from = to + 1;
  }
}

}  // namespace mr::imex
