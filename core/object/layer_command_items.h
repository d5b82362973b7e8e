#pragma once
// Command items over one part of a component or interface (an operation, a runnable, a mode
// group prototype, a data element, an inter-runnable variable, a per-instance memory, an NV data
// element) and the item of the library window itself. Each holds a selection of exactly one
// entry, the part, or none (the library window); the standard element menu is theirs.
#include "core/object/library_items.h"

class VCommandItemOperationPrototype : public VElementCommandItem {
 public:
  explicit VCommandItemOperationPrototype(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
};

class VCommandItemRunnable : public VElementCommandItem {
 public:
  explicit VCommandItemRunnable(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
};

class VCommandItemModeDeclarationGroupPrototype : public VElementCommandItem {
 public:
  explicit VCommandItemModeDeclarationGroupPrototype(const VSmartPtr<VDataItem>& item)
      : VElementCommandItem(item, nullptr, nullptr) {}
};

class VCommandItemDataElementPrototype : public VElementCommandItem {
 public:
  explicit VCommandItemDataElementPrototype(const VSmartPtr<VDataItem>& item)
      : VElementCommandItem(item, nullptr, nullptr) {}
};

class VCommandItemInterRunnableVariable : public VElementCommandItem {
 public:
  explicit VCommandItemInterRunnableVariable(const VSmartPtr<VDataItem>& item)
      : VElementCommandItem(item, nullptr, nullptr) {}
};

class VCommandItemPerInstanceMemory : public VElementCommandItem {
 public:
  explicit VCommandItemPerInstanceMemory(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  int memoryKind = 0;
};

class VCommanItemNvDataPrototype : public VElementCommandItem {
 public:
  explicit VCommanItemNvDataPrototype(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
};

// The library window itself (no tree node): its menu has no element to act on.
class VCommandItemLibraryWnd : public VElementCommandItem {
 public:
  VCommandItemLibraryWnd() : VElementCommandItem(VSelection{}) {}
};
