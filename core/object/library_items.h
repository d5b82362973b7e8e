#pragma once
// Command items of the library tree that this layer fixes: the category node base, the item
// that stands for the whole workspace, the library element flag and the creation functions of
// category and element items.
#include <QString>

#include <functional>
#include <span>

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
};
// Every creation command, category by category, in menu order.
std::span<const VLibraryCreationCommand> LibraryCreationCommands();
// The creation command of a main-frame command id (node -1: of any category); null when none.
const VLibraryCreationCommand* FindLibraryCreationCommand(unsigned command, int node = -1);
// The package that a "DEFAULT_PACKAGES" option of the open workspace names, wrapped; null when
// the option is empty or names no package of the workspace.
VSmartPtr<VDataItem> WorkspaceDefaultPackageItem(const QString& option);
// The "DEFAULT_PACKAGES" option of a kind's new elements, from the creation commands (null when
// no command names one).
const QString* DefaultPackageOptionOfKind(int kind);

class VLibraryCategoryCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  // node: the library category node whose creation commands the item carries out (-1: none).
  explicit VLibraryCategoryCommandItem(int node = -1) : VCommandItem(VSelection{}), node_(node) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool HasNoObject() override { return true; }
  virtual bool SelectAll();

 private:
  // Runs the sheet of a new element in its default package; true (handled) whatever the user
  // chose.
  bool CreateElement(const VLibraryCreationCommand& command, VWindowHandle parent);

  int node_ = -1;
};

// The "Check Information" category: the command item of the check results. Its filter command
// opens the message filter sheet for the check-results list it shows (none while that list is not
// given; then nothing is refreshed after a store).
class VCommandItemCheckInfo : public VLibraryCategoryCommandItem {
 public:
  static constexpr unsigned kFilter = 32969;
  explicit VCommandItemCheckInfo(std::function<void()> refreshList = {}) : refreshList_(std::move(refreshList)) {}
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

 private:
  std::function<void()> refreshList_;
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
};

class VCommandItemDataType4X : public VLibraryElementItem<VElementCommandItem> {
 public:
  using VLibraryElementItem::VLibraryElementItem;
};

class VCommandItemPortInterface : public VElementCommandItem {
 public:
  explicit VCommandItemPortInterface(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  VCommandItemPortInterface(const VSmartPtr<VDataItem>& item, std::nullptr_t, std::nullptr_t)
      : VCommandItemPortInterface(item) {}
};

class VCommandItemLibraryPortInterface : public VLibraryElementItem<VCommandItemPortInterface> {
 public:
  using VLibraryElementItem::VLibraryElementItem;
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
