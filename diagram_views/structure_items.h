#pragma once
// The command items of a structure diagram's symbols and the adapter that builds the one item
// that stands for a set of design objects (normally the selection of a structure sheet): the
// frame (the composition or ECU composition shown), a component prototype, an own or a
// prototype's port, a cross-sheet reference and a connector line. The items answer the sheet's
// context menu, the enable state of the commands and carry out those that concern the model;
// the diagram's own commands in their menus are the controller's.
#include <utility>
#include <vector>

#include <QString>

#include "core/object/component_items.h"
#include "core/object/layer_command_items.h"
#include "core/object/neighbours/property_dialogs.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "graphics/diagram/design_object.h"
#include "diagram_views/controller.h"

class VComponentPrototype;
class VContextComponentType;
class VContextPortPrototype;
class VIncludedPortPrototype;
class VSWDStructureViewAppDataInterface;
class VMenu;

// (object name, sheet name) of every object a sheet of the diagram holds.
using VSheetPlacements = VSheetNameTable;

// Commands of the structure items.
namespace scmd {
inline constexpr unsigned kStepIn = 37928, kStepOut = 37929, kDefaultAction = port_cmd::kDefaultAction;
inline constexpr unsigned kShowConnected = 42021, kAdaptProviders = port_cmd::kAdaptProviders;
inline constexpr unsigned kAdaptRequesters = port_cmd::kAdaptRequesters;
inline constexpr unsigned kSelectMode = vcmd::kSelectMode, kPanMode = vcmd::kPanMode;
inline constexpr unsigned kDrawConnector = vcmd::kDrawConnector;
inline constexpr unsigned kZoomIn = vcmd::kZoomIn, kZoomOut = vcmd::kZoomOut;
inline constexpr unsigned kLayoutDelegation = vcmd::kAutoLayoutDelegation;
inline constexpr unsigned kSaveSymbolAsDefault = 36271, kReplaceSymbolWithDefault = 36272;
// "Shift to sheet..." of prototype blocks (carried out by the controller).
inline constexpr unsigned kShiftBlocksToSheet = 37769;
inline constexpr unsigned kCompleteConnectors = component_cmd::kAutoCreateConnectors,
                         kPurgeConnectors = component_cmd::kPurgeConnectors,
                         kCompletePrototypeConnectors = port_cmd::kCompleteConnectors;
}  // namespace scmd

// Texts of the diagram menus.
namespace dmenu {
inline constexpr int kGraphicSettingsText = 61980, kShowGridText = 61981, kGridPropertiesText = 61982;
inline constexpr int kShowPageBoundsText = 61983, kOrthogonalText = 61984, kArrangePortsText = 61985;
inline constexpr int kAlignTopText = 61986, kAlignBottomText = 61987;
inline constexpr int kExportGraphicText = 61976, kExportGraphicFileText = 61977, kExportAllSheetsText = 61978;
inline constexpr int kExportGraphicClipboardText = 61979;
}  // namespace dmenu

// An item whose "Properties" opens the property sheet of its one selected element.
template <class Base>
class VSheetPropertiesItem : public Base {
 public:
  using Base::Base;
  bool IsEnabled(unsigned id) override {
    return id == cmd::kProperties ? bool(SingleSheetElement(*this)) : Base::IsEnabled(id);
  }
  bool Execute(unsigned id, VWindowHandle parent) override {
    if (id != cmd::kProperties) return Base::Execute(id, parent);
    if (mr::com::ComPtr<VModelObject> element = SingleSheetElement(*this)) RunElementSheet(element.Get(), parent);
    return true;
  }
};

// The diagram entries of the items' menus (each inserted at the top): the modes (with connector
// drawing when asked) and the zoom steps, above a separator when the menu has entries already.
void InsertDiagramMenuEntries(VMenu* menu, bool drawConnector = false, bool graphicSettings = false);
// The "&Graphic Settings" popup (grid, page bounds, canvas size, connector style) inserted at the
// position; the diagram's controller carries its commands out.
void InsertGraphicSettingsPopup(VMenu* menu, int at);
// The "Export Graphic" popup (to a file, every sheet, the clipboard) inserted at the position; the
// diagram's controller carries its commands out.
void InsertExportGraphicPopup(VMenu* menu, int at);
// The entries the port menus of the diagrams share, inserted from position at on: usage and
// tracing, the modes, the zoom steps (the zoom-out entry given), Show In, the clipboard and
// delete, each group after a separator and a separator last. The position after them.
int InsertPortViewEntries(VMenu* menu, int at, unsigned zoomOut, int zoomOutText);
// The element menu of the item (AppendStandardMenu's flags) under the diagram entries.
bool BuildDiagramElementMenu(VCommandItem* item, VMenu* menu, unsigned flags);

// The design objects an adapter builds one item for, in order, and the kind they share.
class VDesignObjectList {
 public:
  using KindOf = int (*)(const VObject*);
  VDesignObjectList(std::vector<VSmartPtr<VObject>> objects, KindOf kindOf)
      : objects_(std::move(objects)), kindOf_(kindOf) {}
  virtual ~VDesignObjectList() = default;
  // The kind all objects share; -1 when there is none, the first is null or the kinds differ.
  int GetCommonKind() const;
  VSmartPtr<VObject> GetFirstDesignObject() const { return objects_.empty() ? nullptr : objects_.front(); }
  // One selection entry per object, in order (objects without entry are skipped).
  virtual void BuildSelectionEntries(VSelection* out) const = 0;
  // The item of the common kind over the entries, or null (none without a common kind).
  VSmartPtr<VCommandItem> CreateCommandItem() const;

 protected:
  virtual VSmartPtr<VCommandItem> ItemOfKind(int kind, const VSelection& entries, VObject* first) const = 0;
  std::vector<VSmartPtr<VObject>> objects_;

 private:
  KindOf kindOf_;
};

// Ports made from port prototype blueprints in a component type: 32970 required ones, 32971
// provided ones. Every new port is recorded as derived from its blueprint in the default
// blueprint mapping set, in the same change set; without a writable set nothing is made.
namespace blueprint_ports {
// The blueprints the user may pick from, the component type's kind permitting (byKind), and
// the ports made from the chosen ones, named after their blueprints. False ("not handled")
// without a workspace, or when the set made no mapping (then nothing is made).
bool NewPortsFromBlueprints(mr::objsrv::IElement* type, unsigned id, bool byKind, VWindowHandle parent);
// Whether the command may make ports in the type (writable assumed): a service proxy takes
// no provided ones.
bool TypeTakesBlueprintPort(mr::objsrv::IElement* type, unsigned id);
// Neither read-only nor locked.
bool TakesBlueprintPorts(VDataItem* item);
inline bool IsBlueprintCommand(unsigned id) {
  return id == component_cmd::kNewPortFromBlueprintR || id == component_cmd::kNewPortFromBlueprintP;
}
}  // namespace blueprint_ports

// A port prototype typed by a port interface that is no service interface: what the frame and
// the port diagram's block take when dropped or pasted.
bool IsPortOfOrdinaryInterface(const VSelectionEntry& entry);
// What a composition's frame takes as a copied or moved object: such a port, or a prototype of an
// application, sensor/actuator, composition or calibration parameter component.
bool FrameAdoptsObject(const VSelectionEntry& entry);
// What it takes in context: a port interface or a blueprint of one that is no service interface
// (a port is made of it), a component type of those kinds or an NV block component type (a
// prototype is made of it).
bool FrameAdoptsInContext(const VSelectionEntry& entry);
// What the port diagram's block of the component type (target) takes in context: a port
// interface, or a blueprint of one, that is no service interface and that the type's kind
// takes (a calibration parameter component calibration interfaces only; an NV block component
// NV data and client/server interfaces and sender/receiver ones with data elements; a service
// proxy sender/receiver interfaces only).
bool PortDiagramAdoptsInContext(const VSelectionEntry& entry, VDataItem* target);
// Whether the model service refuses a prototype of the type in the composition (it would contain
// itself); the refusal is shown in its own words.
bool RefusedAsPrototype(mr::objsrv::IElement* type, mr::objsrv::IElement* composition);

// The frame: the composition itself (a component type's item). Open, Step In and Delete never act
// on it; a double click steps out.
class VCommandItemContextComponentType_SWDStructureGraphic : public VCommandItemComponentType {
 public:
  explicit VCommandItemContextComponentType_SWDStructureGraphic(const VSelection& selection)
      : VCommandItemComponentType(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override { return 14; }
  bool AcceptsChild(const VSelectionEntry& entry) override { return FrameAdoptsObject(entry); }
  bool AcceptsLink(const VSelectionEntry& entry) override { return FrameAdoptsInContext(entry); }
  // What the frame does not take is not copied elsewhere either, nor is the composition itself
  // duplicated when it is pasted on its own frame (it is placed, and so refused).
  bool AcceptsDuplicate(const VSelectionEntry&) override { return false; }
  bool CanPasteDuplicate() override { return false; }
  // Besides the composition's own checks, blueprints and ports made from them need a writable
  // default blueprint mapping set.
  bool CheckPendingChanges() override;
  // New ports of the composition take their direction and are mapped to their blueprints.
  bool CheckAppliedChanges() override;
  // The structure-editing flag: the creation and connector commands act only with it.
  int flag = 0;
  // The automatic connection of the composition's ports, and the purge of its inconsistent
  // connectors (both true).
  bool AutoCreateConnectors();
  bool PurgeInconsistentConnectors();
  // The ports go into the composition shown, whatever its kind.
  virtual bool CanNewPortFromBlueprint(unsigned id);
  virtual bool NewPortFromBlueprint(unsigned id, VWindowHandle parent);
  // Whether the frame's "New Port Prototype..." popup lists the new-port command (all of them).
  virtual bool OffersNewPort(unsigned) { return true; }

 private:
  bool CanEditConnectors();
  bool StepOut();
  bool WouldContainItself();
};

// The frame of an ECU composition's diagram: the frame's menu and commands on the ECU
// composition, whose new ports are sender/receiver and trigger ports (client/server ones while
// data transformation is on).
class VCommandItemGraphicECUComposition : public VCommandItemContextComponentType_SWDStructureGraphic {
 public:
  using VCommandItemContextComponentType_SWDStructureGraphic::VCommandItemContextComponentType_SWDStructureGraphic;
  bool IsEnabled(unsigned id) override;
  bool CanNewComponentPrototype() override;
  bool CanNewPortPrototype(unsigned id) override;
  bool CanDrawConnector() override;
  bool OffersNewPort(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
};

// A component prototype's block; in an ECU project's diagram it carries the ECU project.
class VCommandItemComponentPrototype_SWDStructureGraphic : public VSheetPropertiesItem<VElementCommandItem> {
 public:
  VCommandItemComponentPrototype_SWDStructureGraphic(const VSelection& selection, VSmartPtr<VDataItem> ecuProject)
      : VSheetPropertiesItem(selection), ecuProject_(std::move(ecuProject)) {}
  bool BuildContextMenu(VMenu* menu) override;
  // The library-default symbol commands are the controller's; the item only says whether the
  // prototype may be changed.
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override { return 14; }
  VSmartPtr<VDataItem> GetEcuProject() const { return ecuProject_; }
  // A port interface, or a port prototype blueprint, that is no service interface becomes a new
  // port of the prototype's type.
  bool AcceptsLink(const VSelectionEntry& entry) override;
  // Only a prototype is copied beside itself; what the block does not take stays where it is.
  bool AcceptsDuplicate(const VSelectionEntry& entry) override {
    return entry.object && entry.object->GetTypeId() == mr::objsrv::kind::kComponentPrototype;
  }
  // Blueprints need a writable default blueprint mapping set.
  bool CheckPendingChanges() override;
  // New ports of the type take their direction and are mapped to their blueprints.
  bool CheckAppliedChanges() override;
  // The ports go into the prototype's component type.
  bool CanNewPortFromBlueprint(unsigned id);
  bool NewPortFromBlueprint(unsigned id, VWindowHandle parent);
  // The completion dialog on the ports of the selected prototypes' types.
  bool CompletePorts();

 private:
  VSelection TypePortRows() const;
  bool Step(int mode);
  VSmartPtr<VDataItem> ecuProject_;
};

// One of the composition's own ports (or an ECU composition's): its side on the diagram and where
// the diagram's objects lie. The selection's parent is the element whose structure is shown.
class VCommandItemContextPortPrototype_SWDStructureGraphic : public VCommandItemPortPrototype {
 public:
  VCommandItemContextPortPrototype_SWDStructureGraphic(const VSelection& selection, int side, VSheetPlacements placements)
      : VCommandItemPortPrototype(selection), side_(side), placements_(std::move(placements)) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override { return 14; }
  int GetSide() const { return side_; }
  const VSheetPlacements& GetPlacements() const { return placements_; }

  virtual bool CompletePorts();
  virtual bool CanCompletePorts() { return IsFirstParentWritable(); }
  // Opens the data mapping editor of the ECU project whose composition owns the port and asks it
  // to select the port.
  virtual bool ShowInDataMappingEditor();
  virtual bool NavigateUp();
  // Highlights the port at the other end of the port's one connector.
  virtual bool NavigateToConnectedPorts();
  virtual bool CanNavigateToConnectedPorts();
  // "Add End-to-End Protection..." on a port of an ECU software composition.
  virtual bool AddEndToEndProtection(VWindowHandle parent);
  virtual bool CanAddEndToEndProtection();

 private:
  int side_;
  VSheetPlacements placements_;
};

// A port of a component prototype: the selection without contexts, the same with the prototypes
// as the diagram gave it, the prototype it belongs to and the editor's root element beside it.
class VCommandItemIncludedPortPrototype_SWDStructureGraphic : public VCommandItemPortPrototype {
 public:
  VCommandItemIncludedPortPrototype_SWDStructureGraphic(const VSelection& selection, const VSelection& withContexts,
                                                        int side, VSheetPlacements placements,
                                                        VSmartPtr<VDataItem> prototype, VSmartPtr<VDataItem> root)
      : VCommandItemPortPrototype(selection),
        withContexts_(withContexts),
        side_(side),
        placements_(std::move(placements)),
        prototype_(std::move(prototype)),
        root_(std::move(root)) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override { return 14; }
  // The sheet of the port in its component prototype.
  bool EditProperties() override;
  // The tracing of the port in its component prototype.
  bool ShowConnectorTracing(VWindowHandle parent) override;
  const VSelection& GetSelectionWithContexts() const { return withContexts_; }
  VSmartPtr<VDataItem> GetComponentPrototype() const { return prototype_; }
  VSmartPtr<VDataItem> GetRoot() const { return root_; }
  int GetSide() const { return side_; }
  const VSheetPlacements& GetPlacements() const { return placements_; }

  virtual bool CompletePorts();
  virtual bool CanCompletePorts();
  virtual bool NavigateDown();
  // The prototype's type has a structure to go down into.
  virtual bool CanNavigateDown();
  virtual bool NavigateToConnectedPorts();
  virtual bool CanNavigateToConnectedPorts();
  // The one selected port in its component prototype, in an ECU project's structure.
  virtual bool AddEndToEndProtection(VWindowHandle parent);
  virtual bool CanAddEndToEndProtection();

 private:
  // The ports of the prototypes as rows of the prototypes: (port, none, prototype).
  VSelection PrototypeRows() const;
  VSelection withContexts_;
  int side_;
  VSheetPlacements placements_;
  VSmartPtr<VDataItem> prototype_;
  VSmartPtr<VDataItem> root_;
};

// A cross-sheet reference: "Show" (and the double click) asks the views to highlight the
// connected port on its sheet.
class VCommandItemSoftwareDesignCrossSheetReference : public VCommandItem {
 public:
  explicit VCommandItemSoftwareDesignCrossSheetReference(const VSelection& selection) : VCommandItem(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool CanCopy() override { return false; }
  bool CanPaste() override { return false; }
  // Each end is kept only when given; the flag always.
  void SetReferenceEnds(VSmartPtr<VDataItem> firstPort, VSmartPtr<VDataItem> firstPrototype,
                        VSmartPtr<VDataItem> secondPort, VSmartPtr<VDataItem> secondPrototype, bool flag);
  bool HasBothEnds() const { return firstPort_ && firstPrototype_ && secondPort_ && secondPrototype_; }
  bool ShowConnectedSheet();

 private:
  VSmartPtr<VDataItem> firstPort_, firstPrototype_, secondPort_, secondPrototype_;
  bool flag_ = false;
};

// A connector line; it may stand for several connectors joining the same two ends. Adapting the
// connected ports: 37908 adapts the provider side, 37909 the requester side; a parameter other
// than null repeats the last adaptation without asking.
// Open and its double click show the connector's properties too.
class VCommandItemSWDStructureConnection : public VSheetPropertiesItem<VElementCommandItem> {
 public:
  VCommandItemSWDStructureConnection(const VSelection& selection, VSheetPlacements placements,
                                     std::vector<VSmartPtr<VDataItem>> connectors)
      : VSheetPropertiesItem(selection), placements_(std::move(placements)), connectors_(std::move(connectors)) {}
  ~VCommandItemSWDStructureConnection() override;
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override { return 14; }
  bool CanCopy() override { return false; }
  bool CanPaste() override { return false; }
  bool ConfirmDelete() override;
  const VSheetPlacements& GetPlacements() const { return placements_; }
  const std::vector<VSmartPtr<VDataItem>>& GetConnectors() const { return connectors_; }

 private:
  bool CanAdapt(bool providerSide);
  bool Adapt(bool providerSide, VWindowHandle parameter);
  // A line for several connectors: the user picks the one the command is for, which becomes the
  // item's selection. False when the choice was cancelled.
  bool ChooseConnector();
  VSheetPlacements placements_;
  std::vector<VSmartPtr<VDataItem>> connectors_;
};

// The command item for design objects of a structure diagram. The owner is the frame whose
// inside the objects belong to; the data interface that of the diagram's sheets (either may be
// null).
class VStructureEditorCommandItemAdapter : public VDesignObjectList {
 public:
  VStructureEditorCommandItemAdapter(VSmartPtr<VObject> object, VSmartPtr<VContextComponentType> owner,
                                     VSWDStructureViewAppDataInterface* data);
  VStructureEditorCommandItemAdapter(std::vector<VSmartPtr<VObject>> objects, VSmartPtr<VContextComponentType> owner,
                                     VSWDStructureViewAppDataInterface* data);

  // An object that gives neither object nor context is skipped.
  void BuildSelectionEntries(VSelection* out) const override;

  VSmartPtr<VDataItem> GetEntryObject(VObject* object) const;
  VSmartPtr<VDataItem> GetEntryContext(VObject* object) const;
  VSmartPtr<VDataItem> GetEntryParent(VObject* object) const;

 private:
  VSmartPtr<VCommandItem> ItemOfKind(int kind, const VSelection& entries, VObject* first) const override;
  VSheetPlacements Placements() const;
  VSmartPtr<VContextComponentType> owner_;
  VSWDStructureViewAppDataInterface* data_;
};

// The data item, and its context, that a diagram editor makes its design objects from; both are
// kept only when the item has a model object.
class VEditorObjectAdapter {
 public:
  VEditorObjectAdapter(VSmartPtr<VDataItem> item, VSmartPtr<VDataItem> context);
  virtual ~VEditorObjectAdapter() = default;

 protected:
  VSmartPtr<VDataItem> item_, context_;
};

// A fresh design object for a model object held as data item (and its context), for what the
// editors drop or place on a structure diagram.
class VStructureEditorObjectAdapter : public VEditorObjectAdapter {
 public:
  using VEditorObjectAdapter::VEditorObjectAdapter;
  // A block of a component prototype (null for anything else); without configurator.
  VSmartPtr<VComponentPrototype> CreateComponentPrototype() const;
  // One of the composition's own ports, shown on one sheet (null for anything but a port).
  VSmartPtr<VContextPortPrototype> CreateContextPortPrototype() const;
  // A port of the context's component prototype (null without such a context).
  VSmartPtr<VIncludedPortPrototype> CreateIncludedPortPrototype() const;
};

// The design kind of an object of a structure diagram (the kinds the adapter knows; -1 else).
int StructureDesignKind(const VObject* object);
