#pragma once
// The workspace options: every key of the option table with its stored text, loaded from the
// workspace's settings store at open, reset to the defaults at close, and written back by key.
// Each option is stored from its own value: a compatibility switch never overwrites the choices
// below it, so what the user set is what the next load reads.
#include <QHash>
#include <QString>

#include "platform/com/hresult.h"

namespace mr::objsrv {
class IModel;
}

class VWorkspaceOptions {
 public:
  VWorkspaceOptions() { Reset(); }
  void Reset();
  // Reads every key; a key the store lacks keeps its default.
  void Load(mr::objsrv::IModel* server);
  // Writes every key; S_FALSE when the store cannot be written (read-only workspace).
  HRESULT Store(mr::objsrv::IModel* server) const;

  bool Flag(const QString& key) const;
  void SetFlag(const QString& key, bool value);
  int Integer(const QString& key) const;
  QString Text(const QString& key) const { return values_.value(key); }
  void SetText(const QString& key, const QString& value) { values_.insert(key, value); }

  // Process-wide: set when a workspace opens and when the workspace settings change the import
  // settings; the next XML import dialog then starts from the stored options and clears it.
  static bool& ImportSettingsChanged();

  // The workspace's model path (the folder its files are resolved against).
  QString modelPath;

 private:
  QHash<QString, QString> values_;
};
