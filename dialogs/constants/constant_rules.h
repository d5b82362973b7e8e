#pragma once
// The gates every constant's dialog data passes, whatever its value: a new constant is one of a
// package that is not in the model yet; an embedded value is read and written by its owner
// unless the owner's configuration lets the constant do it.
#include "core/object/dialog_config.h"

inline bool IsNewConstant(const VConstantDlgConfig* config, bool hasElement) {
  return config && !config->IsEmbedded() && !hasElement;
}
// Load has nothing to read: no constant configuration, or an embedded value its owner keeps.
inline bool LoadIsOwners(const VConstantDlgConfig* config) {
  return !config || (config->IsEmbedded() && !config->GetLoadWhenEmbedded());
}
// Store has nothing to write: no constant configuration, or an embedded value its owner stores.
inline bool StoreIsOwners(const VConstantDlgConfig* config) {
  return !config || (config->IsEmbedded() && !config->GetStoreWhenEmbedded());
}
