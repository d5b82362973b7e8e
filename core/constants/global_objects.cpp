#include "core/constants/global_objects.h"

mr::com::ComPtr<mr::com::IUnknown>& ModelServiceReference() {
  static mr::com::ComPtr<mr::com::IUnknown> ref;
  return ref;
}

std::array<QString, kPortCreationRememberedEntryCount>& PortCreationRememberedEntries() {
  static std::array<QString, kPortCreationRememberedEntryCount> entries;
  return entries;
}

void ResetPortCreationRememberedEntries() {
  for (QString& s : PortCreationRememberedEntries()) s.clear();
}
