#pragma once
// The workspace options: every key of the option table with its stored text, loaded from the
// workspace's settings store at open, reset to the defaults at close, and written back by key.
// Each option is stored from its own value: a compatibility switch never overwrites the choices
// below it, so what the user set is what the next load reads.
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/com/hresult.h"

namespace mr::objsrv {
class IModel;
}
namespace mr::imex {
class ImExServer;
}

class VWorkspaceOptions {
 public:
  VWorkspaceOptions() { Reset(); }
  void Reset();
  // Reads every key; a key the store lacks keeps its default.
  void Load(mr::objsrv::IModel* server);
  // Writes every key that differs from what Load read (after Reset: every key); S_FALSE when the
  // store cannot be written (read-only workspace).
  HRESULT Store(mr::objsrv::IModel* server) const;

  bool Flag(const QString& key) const;
  void SetFlag(const QString& key, bool value);
  int Integer(const QString& key) const;
  QString Text(const QString& key) const { return values_.value(key); }
  void SetText(const QString& key, const QString& value) { values_.insert(key, value); }

  // Process-wide: set when a workspace opens and when the workspace settings change the import
  // settings; the next XML import dialog then starts from the stored options and clears it.
  static bool& ImportSettingsChanged();

  // Hands the import/export server the default-package map: for each default package kind
  // whose path names a package of the workspace, (model type id, sub-key) and that package;
  // the other kinds are cleared. Every import gets it before it runs.
  void HandDefaultPackages(mr::objsrv::IModel* server, mr::imex::ImExServer& imex) const;
  // The paths ("/A/B") of the default packages the options name, once each.
  QStringList DefaultPackagePaths() const;
  // "Package Import" of the import settings: 0 "Use Default Packages", 1 "Import from File".
  bool UsesDefaultPackagesOnImport() const;

  // The workspace's model path (the folder its files are resolved against).
  QString modelPath;

 private:
  QHash<QString, QString> values_;
  QHash<QString, QString> loaded_;  // as Load read them
};
