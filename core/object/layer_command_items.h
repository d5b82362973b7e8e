#pragma once
// Command items over one part of a component or interface (an operation, a runnable, a mode
// group prototype, a data element, an inter-runnable variable, a per-instance memory, an NV data
// element) and the item of the library window itself. Each holds a selection of exactly one
// entry, the part, or none (the library window); the standard element menu is theirs.
#include "core/object/component_items.h"
#include "core/object/library_items.h"

// Properties of an operation, a mode group prototype, a data element, a calibration element or a
// trigger opens the sheet of the interface that holds it, on the page that lists it with it
// selected there, so that the part is edited with its interface. Only an interface of the kind
// that lists such parts opens: client/server for an operation, mode switch for a mode group
// prototype, sender/receiver for a data element, calibration for a calibration element, trigger
// for a trigger; any other opens nothing.
// Whether the part is one whose properties its interface's sheet edits (of the interface kind
// that lists it), and opening that sheet on it; false (nothing opens) for any other element.
bool IsInterfaceSheetPart(VModelObject* part);
bool OpenInterfaceSheetOnPart(VModelObject* part);

class VCommandItemOperationPrototype : public VElementCommandItem {
 public:
  explicit VCommandItemOperationPrototype(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  bool Execute(unsigned id, VWindowHandle parent) override;
};

// Properties of a runnable opens its component type's editor on the runnable entity list with
// the runnable selected there.
class VCommandItemRunnable : public VElementCommandItem {
 public:
  explicit VCommandItemRunnable(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  bool Execute(unsigned id, VWindowHandle parent) override;
};

// Opens the element's owning component type in its editor, switched to the list view (a view
// command id), and selects the element there (the list's select-items target).
void ShowInOwnerList(const VSmartPtr<VDataItem>& element, const VSmartPtr<VDataItem>& owner, int view, int extra);
// The same for a runnable on the runnable entity list; false when it is none or has no owner.
bool OpenRunnableInList(VModelObject* runnable);

class VCommandItemModeDeclarationGroupPrototype : public VElementCommandItem {
 public:
  explicit VCommandItemModeDeclarationGroupPrototype(const VSmartPtr<VDataItem>& item)
      : VElementCommandItem(item, nullptr, nullptr) {}
  bool Execute(unsigned id, VWindowHandle parent) override;
};

class VCommandItemDataElementPrototype : public VElementCommandItem {
 public:
  explicit VCommandItemDataElementPrototype(const VSmartPtr<VDataItem>& item)
      : VElementCommandItem(item, nullptr, nullptr) {}
  bool Execute(unsigned id, VWindowHandle parent) override;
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

// A timing event offered by a selection dialog. Its properties are edited with the runnable it
// starts; the item carries no sheet data of its own, so "Properties" shows nothing.
class VCommandItemTimerDefinition : public VCommandItem {
 public:
  explicit VCommandItemTimerDefinition(const VSmartPtr<VDataItem>& item) : VCommandItem(item, nullptr, nullptr) {}
  bool BuildContextMenu(VMenu*) override { return true; }
  bool Execute(unsigned id, VWindowHandle parent) override;
  // Properties of the one selected timing event: nothing to show without sheet data; handled.
  bool EditProperties(VWindowHandle parent);
};

// An element offered by a selection dialog whose Properties opens the element's own sheet
// (enabled while the program has one for it).
class VCommandItemSheetElement : public VCommandItem {
 public:
  explicit VCommandItemSheetElement(const VSmartPtr<VDataItem>& item) : VCommandItem(item, nullptr, nullptr) {}
  bool BuildContextMenu(VMenu*) override { return true; }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
};

class VCommanItemNvDataPrototype : public VElementCommandItem {
 public:
  explicit VCommanItemNvDataPrototype(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
};

// The one selected element when the program has a property sheet for it, else null.
mr::com::ComPtr<VModelObject> SingleSheetElement(const VCommandItem& item);

// The library window itself (no tree node): its menu has no element to act on, but for "XML
// Export...", which exports the whole workspace (its root packages with all they hold).
class VCommandItemLibraryWnd : public VElementCommandItem {
 public:
  VCommandItemLibraryWnd() : VElementCommandItem(VSelection{}) {}
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // The root packages of the open workspace, in the model's order (empty without one).
  static mr::com::ComPtr<VModelCollection> WorkspaceRootPackages();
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
MR_LIBRARY_CATEGORY_ITEM(VCommandItemSwAddrMethodCat)
#undef MR_LIBRARY_CATEGORY_ITEM

// The mapping sets category: its menu also offers "DataType Mapping...", the data type mapping
// dialog of the workspace's first ECU project (greyed while the workspace has none).
class VCommandItemMappingSetCat : public VLibraryCategoryCommandItem {
 public:
  static constexpr unsigned kDataTypeMapping = 16445;
  explicit VCommandItemMappingSetCat(int node) : VLibraryCategoryCommandItem(node) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
};

// The blueprints category groups the two categories below; it lists no kind of its own, so its
// menu is "Select All" alone and it takes no paste (no kind is pasted on its node).
class VCommandItemLibBlueprintCat : public VLibraryCategoryCommandItem {
 public:
  using VLibraryCategoryCommandItem::VLibraryCategoryCommandItem;
  bool BuildContextMenu(VMenu* menu) override { return InsertSelectAllEntries(menu); }
};

// The blueprint mapping sets and port prototype blueprints categories: "&Open..." on top of the
// category's menu opens the workspace's blueprint mapping editor.
class VBlueprintCategoryCommandItem : public VLibraryCategoryCommandItem {
 public:
  explicit VBlueprintCategoryCommandItem(int node) : VLibraryCategoryCommandItem(node) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
};
class VCommandItemLibBlueprintMappingSetCat : public VBlueprintCategoryCommandItem {
 public:
  using VBlueprintCategoryCommandItem::VBlueprintCategoryCommandItem;
};
class VCommandItemLibBlueprintPortPrototypeCat : public VBlueprintCategoryCommandItem {
 public:
  using VBlueprintCategoryCommandItem::VBlueprintCategoryCommandItem;
};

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
