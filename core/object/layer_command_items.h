#pragma once
// Command items over one part of a component or interface (an operation, a runnable, a mode
// group prototype, a data element, an inter-runnable variable, a per-instance memory, an NV data
// element) and the item of the library window itself. Each holds a selection of exactly one
// entry, the part, or none (the library window); the standard element menu is theirs.
#include "core/object/component_items.h"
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

// The one selected element when the program has a property sheet for it, else null.
mr::com::ComPtr<VModelObject> SingleSheetElement(const VCommandItem& item);

// The library window itself (no tree node): its menu has no element to act on.
class VCommandItemLibraryWnd : public VElementCommandItem {
 public:
  VCommandItemLibraryWnd() : VElementCommandItem(VSelection{}) {}
};

// Category nodes of the library tree, one class each; every one carries out the creation,
// find-unused, paste and select-all commands of its node (VLibraryCategoryCommandItem).
#define MR_LIBRARY_CATEGORY_ITEM(Name)                                                         \
  class Name : public VLibraryCategoryCommandItem {                                            \
   public:                                                                                     \
    explicit Name(int node) : VLibraryCategoryCommandItem(node) {}                             \
  };
MR_LIBRARY_CATEGORY_ITEM(VCommandItemBaseTypeCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemUnitCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemCompuMethodCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemDataConstrCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemModeDeclarationGroupCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemMappingSetCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemLibBlueprintCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemLibBlueprintMappingSetCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemLibBlueprintPortPrototypeCat)
MR_LIBRARY_CATEGORY_ITEM(VCommandItemSwAddrMethodCat)
#undef MR_LIBRARY_CATEGORY_ITEM

// Constants: its member (0 at construction) is the constant kind a later step chooses.
class VCommandItemConstant4XCat : public VLibraryCategoryCommandItem {
 public:
  explicit VCommandItemConstant4XCat(int node) : VLibraryCategoryCommandItem(node) {}
  int constantKind = 0;
};

// Component types: the application and composition nodes (all kinds 1) and the ECU node (0).
class VCommandItemLibraryComponentTypeCat : public VLibraryCategoryCommandItem {
 public:
  VCommandItemLibraryComponentTypeCat(int node, int allKinds) : VLibraryCategoryCommandItem(node), allKinds_(allKinds) {}
  int AllKinds() const { return allKinds_; }

 private:
  int allKinds_;
};
