#pragma once
// The command items of selected port prototypes: the plain item (library tree, dialogs), the
// item of the component type structure list and the item of a component type's port list page.
// The diagram kinds derive from the plain item beside their diagrams. The item answers the
// generic commands through the base and the port commands itself; the drop, paste and delete
// hooks keep new ports in their category, give them a direction and carry blueprint mappings
// over to copies.
#include "core/object/command_item.h"

// Commands of the port items.
namespace port_cmd {
inline constexpr unsigned kShowInDataMappingEditor = 6132;
inline constexpr unsigned kCreateServerRunnables = 6268;
inline constexpr unsigned kNewConnector = 37770;
inline constexpr unsigned kCompletePorts = 37784;
inline constexpr unsigned kAddEndToEndProtection = 37785;
inline constexpr unsigned kCompleteConnectors = 37789;
inline constexpr unsigned kAdaptProviders = 37908, kAdaptRequesters = 37909;
inline constexpr unsigned kNavigateDown = 37915, kNavigateUp = 37916;
inline constexpr unsigned kAddPortTerminator = 37917, kRemovePortTerminator = 37918;
inline constexpr unsigned kDefaultAction = 37930;
inline constexpr unsigned kConnectedPorts = 38002;
inline constexpr unsigned kFlipDirection = 42029;
// Texts of the port menus.
inline constexpr int kFlipDirectionText = 42028, kEndToEndText = 6185, kAnnotationText = 6693;
inline constexpr int kAddTerminatorText = 6694, kRemoveTerminatorText = 6695, kDataMappingEditorText = 6026;
inline constexpr int kMoveUpText = 6590, kMoveDownText = 6589, kConnectedPortsText = 7211;
inline constexpr int kConnectorTracingText = 16373, kCopyText = 8362, kPasteText = 8361;
inline constexpr int kAdminDataText = 42015, kAssignToFunctionText = 42058, kPlainDeleteText = 19030;
inline constexpr int kMixedModePortText = 36390;
inline constexpr int kPropertiesText = 6008;  // "Properties...\tAlt+Enter"
}  // namespace port_cmd

// "&Flip Direction": required ports become provided ports and back (provided-required ports stay),
// each port the model allows; one property message records every flipped port's old direction.
bool FlipDirection(VCommandItem* item);
// Enabled while no selected port refuses the change, the target is writable and something is
// selected.
bool CanFlipDirection(VCommandItem* item);

// A port prototype outside the editors: the library tree's port nodes, dialogs listing elements.
class VCommandItemPortPrototype : public VCommandItem {
 public:
  explicit VCommandItemPortPrototype(const VSelection& selection) : VCommandItem(selection) {}
  explicit VCommandItemPortPrototype(const VSmartPtr<VDataItem>& item) : VCommandItem(item, nullptr, nullptr) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // Only a port prototype on a writable target.
  bool CanDelete() override;
  // A copied port derived from a blueprint needs a writable default blueprint mapping set.
  bool CheckPendingChanges() override;
  // New ports from dropped interfaces get their direction, copies the blueprint mapping.
  bool CheckAppliedChanges() override;

  // The connector tracing of the one selected port (parameter: the calling view's window).
  virtual bool ShowConnectorTracing(VWindowHandle parent);
  // The property sheet of the one selected port.
  virtual bool EditProperties();

 protected:
  // The port's sheet with a context item (none for a port seen on its own type).
  static bool RunPortSheet(const VSmartPtr<VDataItem>& port, const VSmartPtr<VDataItem>& context, bool editable);
};

// A port row of a list with a side: the side flag stands for a providing row's port.
class VPortRowItem : public VCommandItemPortPrototype {
 public:
  VPortRowItem(const VSelection& selection, bool side) : VCommandItemPortPrototype(selection), side_(side) {}
  bool GetSide() const { return side_; }

 private:
  bool side_;
};

// The port rows of the component type editor's structure list. The side flag is set in the P-port
// view.
class VCommandItemPortPrototype_CTEStructureListView : public VPortRowItem {
 public:
  using VPortRowItem::VPortRowItem;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  virtual bool NewConnector();
  virtual bool CanNewConnector();
};

// The port rows of an ECU composition's lists (the ECU structure list, the composition's port
// list page).
class VCommandItemPortPrototype_ECUStructureDesignListView : public VPortRowItem {
 public:
  using VPortRowItem::VPortRowItem;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // The sheet of the one selected port, read-only: the lists show the ports, the diagram and the
  // composition's sheet change them.
  bool EditProperties() override;
};

// The menu of a component type's port list, with rows selected and with none: "&Flip Direction",
// "Show In...", Copy, Paste, Delete, "Assign to Function...", "Admin Data..." and
// "Properties...\tAlt+Enter" (42061), in groups parted by separators.
void BuildPortListMenu(VMenu* menu);
// The source under which a port list offers its element to the other views ("Show In...").
inline constexpr unsigned kPortListShowInSource = 11;

// The selected rows of a component type's port list page, of one list category: 0 application
// ports, 1 service ports, 2 calibration ports.
class VCommandItemPortPrototype_PortPrototypeList : public VCommandItem {
 public:
  VCommandItemPortPrototype_PortPrototypeList(const VSelection& selection, int category)
      : VCommandItem(selection), category_(category) {}
  bool BuildContextMenu(VMenu* menu) override;
  unsigned GetShowInSource() override { return kPortListShowInSource; }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // A port prototype is taken into the list when its interface is of the list's category.
  bool AcceptsChild(const VSelectionEntry& entry) override { return CanAddEntry(entry); }
  // A port interface of the category becomes a new port of the list's owner.
  bool AcceptsLink(const VSelectionEntry& entry) override { return CanInstantiateEntry(entry); }
  bool CheckPendingChanges() override;
  bool CheckAppliedChanges() override;
  bool CanAddEntry(const VSelectionEntry& entry) const;
  bool CanInstantiateEntry(const VSelectionEntry& entry) const;
  int GetCategory() const { return category_; }

 private:
  int category_;
};

// A component type's port list with no row selected: its one entry is the component type, into
// which a paste copies the ports and makes ports of the interfaces that fit the list's category.
// What acts on rows (flip, copy, delete, admin data, properties) has nothing to act on here.
class VCommandItemComponentType_PortPrototypeList : public VCommandItemPortPrototype_PortPrototypeList {
 public:
  VCommandItemComponentType_PortPrototypeList(const VSmartPtr<VDataItem>& componentType, int category)
      : VCommandItemPortPrototype_PortPrototypeList(VSelection{VSelectionEntry(componentType, nullptr, nullptr)}, category) {}
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // What the list does not take is not pasted at all: no copy of it lands beside its source.
  bool AcceptsDuplicate(const VSelectionEntry&) override { return false; }
};

// The selected rows of the element lists of a port's sheet (entries: the interface element, none,
// the port): "Admin Data..." of the one row and "Properties..." of the rows, both as the base's
// open-in-editor requests; "Properties..." is greyed while the element or the port is read-only
// (the item is made not editable then). The data element and operation lists put "Admin Data..."
// on top of the menu and "Properties..." at its end; the calibration and mode-switch lists put
// both at the end. On the operations "Properties" (42002) follows the same rule.
class VCommandItemPortPrototype_DataElementPrototypes : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
};
class VCommandItemPortPrototype_OperationPrototypes : public VCommandItemPortPrototype_DataElementPrototypes {
 public:
  using VCommandItemPortPrototype_DataElementPrototypes::VCommandItemPortPrototype_DataElementPrototypes;
  bool IsEnabled(unsigned id) override;
};
class VCommandItemPortPrototype_ModeSwitchComSpec : public VCommandItemPortPrototype_DataElementPrototypes {
 public:
  using VCommandItemPortPrototype_DataElementPrototypes::VCommandItemPortPrototype_DataElementPrototypes;
  bool BuildContextMenu(VMenu* menu) override;
};
// The item of an element list of the port's sheet (by the list's element kind: data element 71,
// operation 161, calibration element 198, mode group 211); null for a kind with no row menu.
VSmartPtr<VCommandItem> NewPortElementListItem(int elementKind, const VSelection& rows);

// Whether a port interface belongs to a port list category (0 application, 1 service, 2
// calibration); a service calibration interface belongs to none.
bool PortInterfaceMatchesCategory(VModelObject* portInterface, int category);
// The direction of a port made from a dropped or pasted interface: required, provided while Ctrl
// is down; a calibration port is provided on a parameter component and required on application
// and sensor-actuator components whatever the key. -1: the port keeps its direction.
int NewPortDirection(VModelObject* port, bool ctrlDown);
// Registers the port and connector items with the library tree's element factory, and the port
// item with the selection dialogs' properties command.
void RegisterPortCommandItems();
