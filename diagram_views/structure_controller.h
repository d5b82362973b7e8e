#pragma once
// The controller of a composition's structure sheet: connectors may join two ports that the
// model service lets connect (the rubber line shows green over such a port, red otherwise);
// a new connector is made in the model in one change set and shown on the sheet; component
// types dropped from the library become prototypes on the sheet.
#include <map>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "diagram_views/item_controller.h"

class VCommandItem;
class VContextComponentType;
class VSWDStructureViewAppDataInterface;

namespace mr::objsrv {
class IModel;
}
class VComponentTypeSheet;
class VSignalInterface;
class VBlockComponent;
class VGraphicModel;

// Model commands go through the command item of the selection (VStructureEditorCommandItemAdapter):
// of the selected symbols' design objects, or of the frame (the composition shown) when nothing
// is selected.
class VStructureController : public VItemController {
 public:
  explicit VStructureController(VGraphicViewport* viewport);
  ~VStructureController() override;
  // The sheet that owns the diagram, or null.
  VComponentTypeSheet* GetSheet() const;
  VSWDStructureViewAppDataInterface* GetDataInterface() const;
  // The frame whose inside the sheet shows, or null.
  VContextComponentType* GetOwnerFunction() const;
  // The item of the selection (the frame's when nothing is selected; without the data interface
  // for the frame when asked so), or null.
  VSmartPtr<VCommandItem> SelectionItem(bool frameWithData = false) const;
  // The menu's item: none without frame, or with a selection but without data interface.
  VSmartPtr<VCommandItem> MenuItem() const override;
  VSmartPtr<VCommandItem> CommandItem() const override { return SelectionItem(true); }
  // The generic commands for the frame alone, whatever is selected.
  bool OnOwnerCommand(int id);
  bool OnUpdateOwnerCommand(int id, CommandState* state) const;
  // The prototypes of the selected blocks go to the named sheet; or everything the sheet holds,
  // every block and the composition's own ports (before the sheet is deleted).
  virtual void MoveSelectedBlocksToSheet(const QString& sheetName);
  virtual void MoveAllToSheet(const QString& sheetName);
  // The ports the chosen connector source may be joined to, as the model service names them
  // (null without source, frame or answer), and marking them green on this sheet; their colours
  // come back when the drawing starts over or is cancelled.
  virtual VSmartPtr<VIRefCount> GetConnectorHints();
  virtual void ShowConnectorHints(const VSmartPtr<VIRefCount>& hints);
  void StartConnectorDrawing() override;
  void CancelConnectorStep() override;
  // The colour of a port marked as a connector candidate.
  static constexpr std::uint32_t kCandidateColour = 0x32DC32;
  // Whether the model service lets the two design ports be joined by a new connector.
  bool PortsCanConnect(VSignalInterface* first, VSignalInterface* second) const;
  int ConnectToPort() override;
  // While a connector is drawn: "Select a port prototype to connect", then the same with the
  // source port (and the prototype that has it) named.
  QString GetModePrompt() const override;
  // "Shift To Sheet" (41024): the selected own ports go to the sheet chosen in the sheet selection
  // dialog; enabled as the last selected own port is free of connectors. "Go To Sheet" (41025):
  // one own port shown on several sheets; the views are asked to show the sheet chosen.
  // "Adapt connected Port Prototypes" (37909): the connectors at the selected ports, those that
  // start at them by 37909, the others by 37908 (first).
  // "Save current graphic symbol as the library default" (36271) and "Replace current graphic
  // symbol with the library default" (36272): on selected prototype blocks only, whose
  // prototypes may change and, to save, whose types' port diagrams may be written; the saves run
  // in one change set, all or none.
  // "New Component..." (32939) asks the composition shown, whatever is selected; so does "Draw
  // Connector" (42027) on a component type's composition, besides the diagram's own test.
  // "Align Left", "Align Right", "Align Top" and "Align Bottom" (44502, 44504, 44505, 44500): the
  // selected blocks, or the selected ports that stand on no block, line up their edge with that
  // of the first selected one, as one undoable step; at least two of them on a writable diagram.
  CommandState UpdateCommand(int id) const override;
  bool ExecuteCommand(int id) override;
  // The selection leaves the model in one change set (connectors, the composition's own ports,
  // prototypes with the connectors reaching them), then the diagram; a refused removal changes
  // neither. Ports of a prototype belong to its type and stay.
  bool DeleteSelection() override;
  // Drops: component types from the library become new prototypes; prototypes of the same
  // composition dragged from another sheet move onto this one (a drop on the own view moves them
  // in it).
  bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  Qt::DropAction OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  // The selected prototypes as the program's drag text.
  QByteArray SelectionDragText() const override;
  // A block for the design prototype at the point, with its ports on its edges (provided ports
  // right, required ones left); the block symbol, already in the diagram.
  VBlockComponent* PlaceBlock(VObject* prototype, QPoint at);

 protected:
  // Ctrl with a double click lays out: a block's connected ports, a port's delegation ports
  // first.
  void OnComponentDoubleClicked(VIGraphicComponent* component, Qt::KeyboardModifiers mods, QPoint logical) override;
  // A prototype's port goes to "Show In" with its prototype.
  VSmartPtr<VDataItem> ShowInContext(VCommandItem* item) const override;
  bool CanRunItems() const override;
  int CanStartConnector(VIGraphicComponent* component) override;
  int CanEndConnector(VIGraphicComponent* component) override;
  // "Cannot connect <Speed> of <Body> with <DiagIn>: interfaces differ: Speed and Diag".
  QString ConnectorRefusal(VIGraphicComponent* component) const override;
  QString ReconnectRefusal(VConnectionComponent* link, int end, VInterfaceComponent* port) const override;
  // A connector of this sheet's composition may have an end moved to another port: the old
  // connector goes and one to the new port comes, in one change set.
  int CanReconnect(VConnectionComponent* link) override;
  bool CanReconnectTo(VConnectionComponent* link, int end, VInterfaceComponent* port) override;
  int AcceptReconnectTarget(VConnectionComponent* link, int end, VInterfaceComponent* port) override;
  // The item of the design objects (with the sheet's data interface when asked), or null.
  VSmartPtr<VCommandItem> ItemFor(std::vector<VSmartPtr<VObject>> objects, bool withData) const;
  // The frame's item, and the dropped elements it is asked about (all but component types and
  // this composition's own prototypes).
  VSmartPtr<VCommandItem> OwnerItem() const;
  VSelection DroppedElements(const std::vector<VDndEntry>& entries) const;

 private:
  bool AdaptConnectedPorts();
  CommandState UpdateAdaptConnectedPorts() const;
  bool GoToSheet();
  CommandState UpdateGoToSheet() const;
  bool ShiftToSheet();
  // "Shift to sheet..." (37769) of the selected blocks: they go, with their ports and the
  // connectors at them, to the sheet chosen in the sheet selection dialog.
  bool ShiftBlocksToSheet();
  // The selected blocks when every selected symbol is a prototype's block, else none.
  std::vector<VSmartPtr<VIGraphicComponent>> SelectedPrototypeBlocks() const;
  CommandState UpdateSymbolDefault(int id) const;
  // The selection when it can be aligned (two or more blocks, or ports on no block), else none.
  std::vector<mr::canvas::Component*> AlignableSelection() const;
  bool AlignSelection(int id);
  bool SaveSymbolsAsDefault();
  bool ReplaceSymbolsWithDefault();
  // Why no connector joins the two ports (empty: no reason to give).
  QString RefusalBetween(VSignalInterface* first, VSignalInterface* second) const;
  // The port symbol of this diagram that shows the design port, or null.
  VInterfaceComponent* SymbolOfPort(const VObject* port) const;
  // The name of the prototype of this composition that an entry names, or empty.
  QString PrototypeOfEntry(const VDndEntry& entry) const;
  bool PlacesType(mr::objsrv::IElement* type) const;
  // The marked ports take their own colours again.
  void RestoreHintColours();
  std::vector<VSmartPtr<VObject>> hinted_;
};

// A block for the design prototype with its top-left at the point and its ports on its edges
// (provided ports right, required ones left, 30 apart from 20 below the body's top), all in the
// diagram; the port symbols by key into ports when given. Null without model or block symbol.
VBlockComponent* PlaceDesignBlock(VGraphicModel* m, VObject* prototype, QPoint at,
                                  std::map<QString, VInterfaceComponent*>* ports);
// The same block and ports in no diagram (the caller owns them; the ports are its port set).
VBlockComponent* BuildDesignBlock(VObject* prototype, QPoint at, std::vector<VInterfaceComponent*>* ports);

// A design port that can be a connector's end (a port of the composition or of a prototype; no
// cross-sheet reference), or null.
VSignalInterface* ConnectablePort(VIGraphicComponent* component);
