#pragma once
#include <functional>
// Command items of component types and component prototypes, as the editors' explorers and the
// library tree build them for one selected type or prototype: the type's and the prototype's
// properties, and a new component prototype in a composition ("New Component...", through the
// prototype's sheet, which asks the model service whether the type may be placed there).
#include "core/object/library_items.h"

class VMenu;

namespace component_cmd {
inline constexpr unsigned kNewComponent = 32939;
inline constexpr unsigned kDrawConnector = 42027;
// Carried out by the structure diagram's frame; every component type item answers whether they
// may run.
inline constexpr unsigned kAutoCreateConnectors = 32942, kPurgeConnectors = 32945;
inline constexpr int kNewComponentText = 16353;  // "New Component..."

// A command that makes new port prototypes in a component type from port interfaces the user
// picks: its menu text, the kind of port interface it offers, whether the ports are required
// ones, and the caption of the selection.
struct NewPortCommand {
  unsigned id;
  int text;
  int interfaceKind;
  bool required;
  int caption;
};
// In the order the diagrams' "New Port Prototype..." popup lists them.
inline constexpr NewPortCommand kNewPortCommands[] = {
    {32941, 16345, 1, false, 62240},  // Sender
    {32940, 16346, 1, true, 62240},   // Receiver
    {32944, 16725, 2, false, 62241},  // Server
    {32943, 16724, 2, true, 62241},   // Client
    {37788, 62230, 3, false, 62242},  // Calibration P-port
    {37787, 62231, 3, true, 62242},   // Calibration R-port
    {6226, 62232, 4, false, 62243},   // Mode P-port
    {6224, 62233, 4, true, 62243},    // Mode R-port
    {32951, 62234, 5, false, 62244},  // NV sender
    {32950, 62235, 5, true, 62244},   // NV receiver
    {36579, 62236, 6, false, 62245},  // Trigger sender
    {36580, 62237, 6, true, 62245},   // Trigger receiver
};
// The command of the id, or null.
const NewPortCommand* FindNewPortCommand(unsigned id);
inline constexpr unsigned kNewPortFromBlueprintP = 32971, kNewPortFromBlueprintR = 32970;
inline constexpr int kNewPortFromBlueprintPText = 62238, kNewPortFromBlueprintRText = 62239;
inline constexpr int kSelectBlueprintsCaption = 62246;  // "Select Port Prototype Blueprints"
inline constexpr int kNewPortPopupText = 8732;          // "New Port Prototype..."
inline constexpr int kNoSuitableInterfacesText = 10148;  // "No suitable port interfaces found!"
}  // namespace component_cmd

// The diagrams' "New Port Prototype..." popup inserted at the position: the new-port commands
// (those that offered keeps, when given), a separator and the two commands that make ports from
// blueprints.
void InsertNewPortPopup(VMenu* menu, int at, const std::function<bool(unsigned id)>& offered = {});

// The multiple selection, with packages, of what new ports are made from, under the caption;
// false after Cancel, or when there is nothing to choose (the message says so).
bool ChooseNewPortSources(VDataItemSet& candidates, int caption, VWindowHandle parent, VDataItemSet* chosen);

// The sheet of a new component prototype in the owner (a composition component type or an ECU
// composition): its modal result; after OK *created holds the new prototype.
int RunNewComponentPrototypeSheet(const VSmartPtr<VDataItem>& owner, VWindowHandle parent,
                                  mr::com::ComPtr<VModelObject>* created = nullptr);

// One component type: the port prototypes pasted or dropped on it are copied or moved into it;
// "Properties" opens its sheet and "New Component..." a new prototype in it when it is a writable
// composition. The new-port commands make one port of the command's direction from each port
// interface of the command's kind the user picks, named after the interface (with "_1", "_2", ...
// where a port of the type has that name in any letter case), all in one change set, and tell
// the views.
class VCommandItemComponentType : public VElementCommandItem {
 public:
  explicit VCommandItemComponentType(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  explicit VCommandItemComponentType(const VSelection& selection) : VElementCommandItem(selection) {}
  bool AcceptsChild(const VSelectionEntry& entry) override {
    return entry.object && entry.object->GetTypeId() == mr::objsrv::kind::kPortPrototype;
  }
  // The twelve new-port commands, "&Copy", "Paste", "Admin Data..." and "Properties..." (entries
  // already in the menu end up between "Admin Data..." and the last separator).
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

  virtual bool EditProperties(VWindowHandle parent);
  // The one selected type in its editor.
  virtual bool OpenEditor();
  // The connector tracing sheet of the one selected type (parent: the calling view's window).
  virtual bool ShowConnectorTracing(VWindowHandle parent);
  virtual bool NewComponentPrototype(VWindowHandle parent);
  // Single, writable and realized as a composition.
  virtual bool CanNewComponentPrototype();
  // Single, writable, and the command fits the type's kind: a service makes none, a calibration
  // parameter component only calibration P-ports, an NV block component client, server, NV and
  // mode R-ports, a service proxy only receivers, other atomic kinds all but calibration P-ports,
  // a composition (and any other kind) all.
  virtual bool CanNewPortPrototype(unsigned id);
  // False ("not handled") only without a workspace.
  virtual bool NewPortPrototype(unsigned id, VWindowHandle parent);
  // "Draw Connector" (42027, carried out by the diagram): single and writable.
  virtual bool CanDrawConnector();
  // "Purge Inconsistent Connectors" and "Complete Connectors": single and writable.
  virtual bool CanPurgeConnectors() { return CanDrawConnector(); }
  virtual bool CanAutoCreateConnectors() { return CanDrawConnector(); }
  // The first object is a component type realized as a composition.
  bool IsComposition();
  // Deleting the default component type asks first; once it is gone the option is emptied.
  bool CheckPendingChanges() override;
  bool CheckAppliedChanges() override;
};

// An item of the component type of the one selected component prototype, editable while the
// item is and the prototype is writable (null otherwise): a prototype passes the commands of its
// type on to it.
VSmartPtr<VCommandItemComponentType> PrototypeTypeItem(VCommandItem& item);

// The component type at the root of the component type editor's explorer: the standard menu with
// "Connector Tracing...", and "New Component..." on top for a composition.
class VCommandItemComponentType_SWDExplorer : public VCommandItemComponentType {
 public:
  using VCommandItemComponentType::VCommandItemComponentType;
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
};

// One component prototype: "Properties" opens its sheet, "&Open..." the editor of its type, and
// "New Component..." a new prototype in its type when that is a writable composition; the
// new-port commands make the ports in its type.
class VCommandItemComponentPrototype : public VCommandItem {
 public:
  explicit VCommandItemComponentPrototype(const VSmartPtr<VDataItem>& item) : VCommandItem(item, nullptr, nullptr) {}
  explicit VCommandItemComponentPrototype(const VSelection& selection) : VCommandItem(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  unsigned GetShowInSource() override { return 14; }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // Every selected entry a writable prototype that has a component type, all in the composition
  // of the first.
  bool CanDelete() override;

  virtual bool EditProperties(VWindowHandle parent);
  // The connector tracing sheet of the one selected prototype's component type.
  virtual bool ShowConnectorTracing(VWindowHandle parent);
  virtual bool NewComponentPrototype(VWindowHandle parent);
  virtual bool OpenTypeEditor();
  virtual bool CanNewComponentPrototype();

 private:
  // The component type of the single selected prototype (null otherwise).
  mr::com::ComPtr<VModelObject> PrototypeType();
};
