#pragma once
// The workspace settings store: an INI file beside the workspace file (named by its
// PROFILESETTINGS element). Sections and keys keep the order of the file and compare exactly;
// every write goes to disk at once, atomically. Line breaks and backslashes in values are
// written as "\n", "\r" and "\\".
#include <QList>
#include <QPair>
#include <QString>

namespace mr::imex {

class SettingsStore {
 public:
  using Pairs = QList<QPair<QString, QString>>;

  // Reads the file; a missing file is an empty store. False (with the reason) when it exists but
  // cannot be read.
  bool Load(const QString& path, QString* error);
  // Binds the store to a file without reading it (a new workspace, or save as).
  void SetPath(const QString& path) { path_ = path; }
  const QString& Path() const { return path_; }
  void Clear() { sections_.clear(); }

  QString Read(const QString& section, const QString& key) const;
  // Ordered key/value pairs; a missing section gives none.
  Pairs ReadSection(const QString& section) const;
  // 0 written (or unchanged), 1 the file is not accessible (the value is kept in memory).
  int Write(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  // Writes the whole store to its file.
  bool Save(QString* error) const;

  QByteArray Serialize() const;
  void Parse(const QByteArray& bytes);

 private:
  struct Section {
    QString name;
    Pairs values;
  };
  QList<Section> sections_;
  QString path_;
};

}  // namespace mr::imex
