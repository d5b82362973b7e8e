#pragma once
// Command items of the library tree that this layer fixes: the category node base, the item
// that stands for the whole workspace, the library element flag and the creation functions of
// category and element items.
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/object/command_item.h"
#include "platform/objsrv/roles.h"

// A command that creates a new element from a library category: the new element is of the kind
// (a data type: of the category code) and starts in the package that the workspace option names.
struct VLibraryCreationCommand {
  int node;                       // the library category node that offers it
  unsigned command;               // its main-frame command id
  int kind;                       // model type of the new element
  int category;                   // data types: category code of the new type; -1 otherwise
  const QString* defaultPackage;  // the "DEFAULT_PACKAGES" option naming its package (null: none)
  const char* text;               // its menu text
  const char* baseName;           // the name a new element starts from, numbered until it is free
};
// Every creation command, category by category, in menu order.
std::span<const VLibraryCreationCommand> LibraryCreationCommands();
// Whether the command may make an element now: a workspace holds one ECU project, so "&New ECU
// Project..." waits until it has none.
bool IsLibraryCreationAllowed(const VLibraryCreationCommand& command);
// The creation command of a main-frame command id (node -1: of any category); null when none.
const VLibraryCreationCommand* FindLibraryCreationCommand(unsigned command, int node = -1);
// The package that a "DEFAULT_PACKAGES" option of the open workspace names, wrapped; null when
// the option is empty or names no package of the workspace.
VSmartPtr<VDataItem> WorkspaceDefaultPackageItem(const QString& option);
// The "DEFAULT_PACKAGES" option of a kind's new elements, from the creation commands (null when
// no command names one).
const QString* DefaultPackageOptionOfKind(int kind);
// The name a new element of the kind (a data type or constant: of the category; -1 any) starts
// with in its sheet: the base name of its creation command made unique against every name the
// package already holds (elements and sub-packages, letter case ignored; "Unit", "Unit_1", ...).
// Without a package the base name itself; empty for a kind without a creation command or when
// every numbered form is taken.
QString ProposeNewElementName(int kind, int category, mr::objsrv::IElement* package);

// The find-unused command of a library category node and its menu text; null for a node
// without one.
struct VLibraryCategorySearch {
  int node;
  unsigned command;
  const char* text;
};
const VLibraryCategorySearch* FindLibraryCategorySearch(int node);
// The model types a library category node lists (empty for none).
std::vector<int> LibraryCategoryKinds(int node);

class VLibraryCategoryCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  // node: the library category node whose creation commands the item carries out (-1: none).
  explicit VLibraryCategoryCommandItem(int node = -1) : VCommandItem(VSelection{}), node_(node) {}
  // The node's creation entries, its find-unused entry, Paste and Select All.
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool HasNoObject() override { return true; }
  // Paste takes copied elements of the node's kinds: each copy goes to the kind's default
  // package, else beside its original.
  bool CanPaste() override;
  virtual bool SelectAll();
  int Node() const { return node_; }

 protected:
  // "Select All" and a separator, the entries every category's menu ends with.
  static bool InsertSelectAllEntries(VMenu* menu);

 private:
  // Runs the sheet of a new element in its default package; true (handled) whatever the user
  // chose.
  bool CreateElement(const VLibraryCreationCommand& command, VWindowHandle parent);
  bool PasteIntoCategory();
  // The clipboard entries of the node's kinds.
  VSelection PastedEntries();

  int node_ = -1;
};

// The "Check Information" category: the command item of the check results. Its filter command
// opens the message filter sheet for the check-results list it shows (none while that list is not
// given; then nothing is refreshed after a store).
// The pane that shows the findings one by one, as far as the check results item drives it.
class VICheckResultsPane {
 public:
  virtual ~VICheckResultsPane() = default;
  // Shows or hides the details of the findings.
  virtual void ToggleDetails() = 0;
};

// One finding of a check as the check results keep it: the identity key ("{UUID}") of the
// element it is about (empty when none) and its message. Kept as values, so that a list of
// findings outlives the check and the workspace it ran on.
struct VCheckFinding {
  QString elementKey;
  QString message;
};
// The finding a check message of the object server stands for (empty for none).
std::optional<VCheckFinding> CheckFindingOf(mr::objsrv::ICheckMessage* message);

class VCommandItemCheckInfo : public VLibraryCategoryCommandItem {
 public:
  static constexpr unsigned kClearAll = 32975;
  static constexpr unsigned kFilter = 32969;
  static constexpr unsigned kSaveOutput = 33036;
  static constexpr unsigned kShowDetails = 33037;
  static constexpr unsigned kCopySuid = 42044;
  // pane and finding are optional (the library tree gives neither): without a pane the details
  // cannot be shown, without a finding there is no identifier to copy.
  explicit VCommandItemCheckInfo(std::function<void()> refreshList = {}, VICheckResultsPane* pane = nullptr,
                                 mr::com::ComPtr<mr::objsrv::ICheckMessage> finding = {});
  VCommandItemCheckInfo(std::function<void()> refreshList, VICheckResultsPane* pane,
                        std::optional<VCheckFinding> finding);
  ~VCommandItemCheckInfo() override;
  // "&Clear all" and "Save Output..." of the consistency messages on top; the pane's own menu
  // (an item with a pane) adds "&Filter...", a separator, "Show Details" and "Copy SUID".
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // Empties the consistency messages of the output window.
  bool ClearAll();
  // Writes the consistency messages into a log file the user chooses; without any, one line
  // saying that the check found nothing.
  bool SaveOutput();
  bool ToggleDetails();
  // Puts the identifier of the finding's element (its "{UUID}" identity key) on the clipboard as
  // plain text, the form a search or a report takes it in.
  bool CopySuid();

 private:
  std::function<void()> refreshList_;
  VICheckResultsPane* pane_ = nullptr;
  std::optional<VCheckFinding> finding_;
};

// The item of package rows of the library tree. It creates elements of every kind the library
// shows in its package, locks and unlocks it, takes elements and packages dropped or pasted on it
// (moved or copied there after the move checks) and deletes it when it is empty and holds no
// default package.
class VCommandItemLibraryPackage : public VCommandItem {
 public:
  static constexpr unsigned kNewRootPackage = 37922;
  static constexpr unsigned kNewChildPackage = 37923;
  explicit VCommandItemLibraryPackage(const VSelection& selection) : VCommandItem(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool AcceptsChild(const VSelectionEntry& entry) override;
  bool TakesWhenWritable(const VSelectionEntry& entry) override;
  bool AcceptsDuplicate(const VSelectionEntry&) override { return false; }
  bool CanPasteDuplicate() override { return false; }
  bool CanPaste() override;
  // A package inside another one that is not locked, nor any package around it.
  bool CanCut() override;

 private:
  // The selected package, when it takes new elements (writable, not locked); with writable
  // false also when it is read-only.
  mr::com::ComPtr<VModelObject> WritablePackage(bool writable = true);
  // Whether the package takes the entry: a library element or package, not the package itself nor
  // one around it.
  bool TakesInto(const VSelectionEntry& entry, VModelObject* target);
};

// Model types the workspace-wide commands run over, in this order.
inline constexpr int kWorkspaceCommandTypes[] = {
    mr::objsrv::kind::kEcuProject,          mr::objsrv::kind::kComponentType,
    mr::objsrv::kind::kDataType,            mr::objsrv::kind::kBaseType,
    mr::objsrv::kind::kUnit,                mr::objsrv::kind::kCompuMethod,
    mr::objsrv::kind::kDataConstraint,      mr::objsrv::kind::kConstant,
    mr::objsrv::kind::kModeDeclarationGroup, mr::objsrv::kind::kPortInterface,
    mr::objsrv::kind::kDataTypeMappingSet,  mr::objsrv::kind::kBlueprintMappingSet,
    mr::objsrv::kind::kPortPrototypeBlueprint, mr::objsrv::kind::kPortInterfaceMappingSet,
    mr::objsrv::kind::kAddressingMethod};
// Every object of those types in the model, wrapped by the data manager's factory (objects it
// does not wrap are left out); empty without a model.
VSelection CollectWorkspaceCommandSelection(mr::objsrv::IModel* model);

class VCIWorkspace : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool CheckWorkspace();
  bool CheckWorkspace2();
};

// The flag the library tree's element items carry: such an item counts as a plain object and
// may be cut.
template <class Base>
class VLibraryElementItem : public Base {
 public:
  VLibraryElementItem(const VSmartPtr<VDataItem>& item, bool libraryElement)
      : Base(item, nullptr, nullptr), libraryElement_(libraryElement) {}
  bool IsPlainObject() override { return libraryElement_ || Base::IsPlainObject(); }
  bool CanCut() override { return libraryElement_; }
  bool IsLibraryElement() const { return libraryElement_; }

 private:
  bool libraryElement_;
};

// A plain command item over one element; kinds give it their context menu.
class VElementCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu* menu) override { return AppendStandardMenu(menu, 0); }
  // Several entries selected together are exported together.
  bool IsEnabled(unsigned id) override {
    return (id == cmd::kExportXml && selection_.size() > 1) || VCommandItem::IsEnabled(id);
  }
};

// The context menu of library elements: the standard menu with "Check Selection" (flags as
// AppendStandardMenu's; 0x1 puts "&Open..." on top) and the "Object Locking" popup directly
// below "Object Usage...". False when the menu is missing or has no "Object Usage...".
bool BuildStandardMenuWithLocking(VCommandItem* item, VMenu* menu, unsigned flags = 0x20);

// Library elements are exported to AUTOSAR XML with or without the consistency check, and to a
// workspace of their own (MCF).
inline bool IsLibraryExportCommand(unsigned id) {
  return id == cmd::kExportXml || id == cmd::kExportXmlDebug || id == cmd::kExportMcf;
}

// The item over elements selected in the library tree. Paste duplicates a copy of the selection
// itself beside it; with anything else on the clipboard it stays disabled.
class VLibraryElementCommandItem : public VElementCommandItem {
 public:
  explicit VLibraryElementCommandItem(const VSelection& selection, unsigned menuFlags = 0x20)
      : VElementCommandItem(selection), menuFlags_(menuFlags) {}
  bool BuildContextMenu(VMenu* menu) override { return BuildStandardMenuWithLocking(this, menu, menuFlags_); }
  bool CanPaste() override { return false; }
  bool IsEnabled(unsigned id) override { return IsLibraryExportCommand(id) || VElementCommandItem::IsEnabled(id); }

 private:
  unsigned menuFlags_;
};

// Data type, port interface and blueprint mapping sets: "Set as default Mapping Set" makes the
// selected set the workspace's default of its kind; deleting the default asks first and clears the
// option.
class VCommandItemLibraryMappingSet : public VLibraryElementCommandItem {
 public:
  static constexpr unsigned kSetAsDefault = 37963;
  // menuFlags as BuildStandardMenuWithLocking's (0x1: "&Open..." on top).
  explicit VCommandItemLibraryMappingSet(const VSelection& selection, unsigned menuFlags = 0x20)
      : VLibraryElementCommandItem(selection, menuFlags) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool CheckPendingChanges() override;
  // The option naming the default set of a mapping set kind (null for other kinds) and its path.
  static const QString* DefaultOption(int kind);
  // The settings section of that option.
  static const QString& DefaultSection(int kind);
  static QString DefaultSetPath(int kind);
};

// Makes the element of the item the workspace's default component type (option "ComponentType"
// of "DEFAULT_ITEMS", by path) and tells the views; false, with nothing written or told, when it
// already is the default, no workspace is open or the option is refused.
bool SetDefaultComponentType(const VSmartPtr<VDataItem>& item);
// The library tree's command that does it (no menu entry of its own).
inline constexpr unsigned kCmdSetAsDefaultComponentType = 42068;
// Deleting the default component type (a component type or an ECU composition) asks 42051
// first; true when the user goes on (or the default is not among the deletions).
bool AskDefaultComponentTypeDeletion(const VDataItemList& deletions);
// After deletions: an option "ComponentType" that names no element any more is emptied.
void ForgetVanishedDefaultComponentType();

class VCommandItemDataType4X : public VLibraryElementItem<VElementCommandItem> {
 public:
  using VLibraryElementItem::VLibraryElementItem;
  bool BuildContextMenu(VMenu* menu) override { return BuildStandardMenuWithLocking(this, menu); }
  bool CanPaste() override { return false; }
  bool IsEnabled(unsigned id) override {
    return (IsLibraryElement() && IsLibraryExportCommand(id)) || VLibraryElementItem::IsEnabled(id);
  }
};

class VCommandItemPortInterface : public VElementCommandItem {
 public:
  explicit VCommandItemPortInterface(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  VCommandItemPortInterface(const VSmartPtr<VDataItem>& item, std::nullptr_t, std::nullptr_t)
      : VCommandItemPortInterface(item) {}
  // Properties opens the sheet of the interface's kind.
  bool Execute(unsigned id, VWindowHandle parent) override;
};

class VCommandItemLibraryPortInterface : public VLibraryElementItem<VCommandItemPortInterface> {
 public:
  using VLibraryElementItem::VLibraryElementItem;
  bool BuildContextMenu(VMenu* menu) override { return BuildStandardMenuWithLocking(this, menu); }
  bool CanPaste() override { return false; }
  bool IsEnabled(unsigned id) override {
    return (IsLibraryElement() && IsLibraryExportCommand(id)) || VLibraryElementItem::IsEnabled(id);
  }
};

class VCommandItemDataTypeCat : public VLibraryCategoryCommandItem {
 public:
  using VLibraryCategoryCommandItem::VLibraryCategoryCommandItem;
};
class VCommandItemImplDataType4XCat : public VCommandItemDataTypeCat {
 public:
  using VCommandItemDataTypeCat::VCommandItemDataTypeCat;
};
class VCommandItemAppDataType4XCat : public VCommandItemDataTypeCat {
 public:
  using VCommandItemDataTypeCat::VCommandItemDataTypeCat;
};
class VCommandItemMixedDataType4XCat : public VCommandItemDataTypeCat {
 public:
  using VCommandItemDataTypeCat::VCommandItemDataTypeCat;
};
class VCommandItemCharacteristicTable : public VCommandItemMixedDataType4XCat {
 public:
  using VCommandItemMixedDataType4XCat::VCommandItemMixedDataType4XCat;
  ~VCommandItemCharacteristicTable() override;
  VSmartPtr<VIRefCount> first;
  VSmartPtr<VIRefCount> second;
};
class VCommandItemPortInterfaceCat : public VLibraryCategoryCommandItem {
 public:
  using VLibraryCategoryCommandItem::VLibraryCategoryCommandItem;
  VSmartPtr<VIRefCount> first;
  VSmartPtr<VIRefCount> second;
};

// Each takes over the item it is given and answers a new command item, or null.
VSmartPtr<VCommandItem> NewDataType4XCommandItem(int code, VSmartPtr<VDataItem> item, bool flag);
VSmartPtr<VCommandItem> NewLibraryPortInterfaceCommandItem(int code, VSmartPtr<VDataItem> item, bool flag);
VSmartPtr<VCommandItem> NewPortInterfaceCategoryCommandItem(int code, VSmartPtr<VDataItem> item);
VSmartPtr<VCommandItem> CreateDataTypeCategoryCommandItem(int code, VSmartPtr<VDataItem> item, bool flag);
