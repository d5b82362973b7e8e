#pragma once
// The workspace options MRSwcGen reads from an open workspace: flags, numbers, texts, default
// packages and mapping sets of the stored settings sections, with their defaults. The switches of
// the checker's rules come from the rows of the switched rules, as in the design program.
#include <functional>
#include <optional>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

class VGeneratorWorkspaceOptions {
 public:
  // What the snapshot needs of the workspace model. Every member may be empty.
  struct Model {
    // The AUTOSAR release of the workspace (2 for AUTOSAR 4).
    std::function<int()> release;
    // The lines of a settings section ("key=value"); no value: the section is empty.
    std::function<std::optional<QStringList>(const QString& section)> section;
    // True when a package of that path exists (levels compared exactly).
    std::function<bool(const QStringList& levels)> packageExists;
    // True when an element of that model type id exists at the path.
    std::function<bool(int kind, const QString& path)> elementExists;
  };

  // Builds the snapshot and loads it at once; without a model it holds the defaults.
  explicit VGeneratorWorkspaceOptions(Model model = {});
  void Load();

  bool Flag(const QString& key) const { return flags_.value(key); }
  int Integer(const QString& key) const { return integers_.value(key); }
  QString Text(const QString& key) const { return texts_.value(key); }
  // The resolved default-package path of a key (empty when not set or not found).
  QString DefaultPackage(const QString& key) const { return packages_.value(key); }
  QString DefaultMappingSet(const QString& key) const { return mappingSets_.value(key); }
  bool IsAutosar4() const { return autosar4_; }

  bool ExtendedShortNameLength() const { return Flag(QStringLiteral("ExtendedShortNameLength")); }

  // The key/value map of one section's lines: first occurrence wins; a line without "=" is a key
  // with an empty value.
  static QMap<QString, QString> ParseSection(const QStringList& lines);

 private:
  void ReadFlag(const QMap<QString, QString>& lines, const QString& key, bool notZeroRule = false);
  void ReadFlags(const QMap<QString, QString>& lines, std::initializer_list<const char*> keys, bool notZeroRule = false);
  // The switches of the checker's rules, one for each row of the switched rules: its option in
  // the section the workspace options keep it in (section: the lines of a section by name).
  void ReadSwitches(const std::function<QMap<QString, QString>(const char*)>& section);

  Model model_;
  bool autosar4_ = false;
  QHash<QString, bool> flags_;
  QHash<QString, int> integers_;
  QHash<QString, QString> texts_;
  QHash<QString, QString> packages_;
  QHash<QString, QString> mappingSets_;
};
