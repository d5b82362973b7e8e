#pragma once
// The workspace settings store: an INI file beside the workspace file (named by its
// PROFILESETTINGS element). Sections and keys keep the order of the file and compare exactly;
// every write goes to disk at once, atomically. Line breaks and backslashes in values are
// written as "\n", "\r" and "\\".
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QPair>
#include <QString>

#include <QStringView>

#include <cstdint>
#include <functional>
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
  // first section form the unnamed section (written first, without a header).
  void Parse(const QByteArray& bytes);
  // The sections in file order.
  QStringList SectionNames() const;
  // Each section in file order, then each of its keys in order: onSection(name) and
  // onEntry(key, value), as views that hold while the store is unchanged. Nothing is copied.
  template <class OnSection, class OnEntry>
  void Visit(OnSection onSection, OnEntry onEntry) const {
    for (const Section& s : sections_) {
      onSection(View(s.name));
      for (std::uint32_t i = s.first; i != kNone; i = entries_[i].next) onEntry(View(entries_[i].key), View(entries_[i].value));
    }
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // A text of the store: where it is in the one text arena and how long.
  struct Span {
    std::uint32_t at = 0, size = 0;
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
  QStringView View(Span s) const { return QStringView(text_).mid(s.at, s.size); }
  // The written text in pieces, in order.
  void SerializeTo(const std::function<void(QByteArrayView)>& sink) const;
  Span Add(QStringView s);
  // The index of the section of that name (kNone when missing); made when missing.
  std::uint32_t FindSection(QStringView name) const;
  std::uint32_t SectionFor(QStringView name);
  std::uint32_t FindEntry(std::uint32_t section, QStringView key) const;
  // False when the key already had that value.
  bool Put(std::uint32_t section, QStringView key, QStringView value);
  // Every text in one arena and the records as plain arrays, found through open-addressed tables
  // of their indexes: a file of many small sections costs a few times its size, not the
  // hundreds of bytes a section of containers and hash nodes of their own took.
  QString text_;
  std::vector<Section> sections_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> sectionSlots_, entrySlots_;
  QString path_;
};

}  // namespace mr::imex
