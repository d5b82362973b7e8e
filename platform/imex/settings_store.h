#pragma once
// The workspace settings store: an INI file beside the workspace file (named by its
// PROFILESETTINGS element). Sections and keys keep the order of the file and compare exactly;
// every write goes to disk at once, atomically. Line breaks and backslashes in values are
// written as "\n", "\r" and "\\".
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QPair>
#include <QString>

#include <utility>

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
  // Linear in the size of the text. Lines that are no UTF-8 are read as Latin-1; keys before the
  // first section form the unnamed section (written first, without a header).
  void Parse(const QByteArray& bytes);
  // The sections in file order.
  QStringList SectionNames() const;

 private:
  struct Section {
    QString name;
    Pairs values;
  };
  // The index of the section of that name, made when missing.
  qsizetype SectionFor(const QString& name);
  // False when the key already had that value.
  bool Put(qsizetype section, const QString& key, const QString& value);
  QList<Section> sections_;
  QHash<QString, qsizetype> sectionIndex_;
  // (section, key) -> index in the section's values: one table for all sections, since a table
  // of its own per section costs far more than a section of a few keys holds (files of many
  // small sections took hundreds of times their size).
  QHash<std::pair<qsizetype, QString>, qsizetype> keyIndex_;
  QString path_;
};

}  // namespace mr::imex
