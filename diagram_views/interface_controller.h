#pragma once
// The interface diagram of a component type: the type as one block with its ports inside the
// diagram's context. Its controller reaches the model through the command item of the selection
// (the context, the type's block or its ports), its viewport keeps the view settings on the type
// under "InterfaceGraphicSettings".
#include <vector>

#include "core/object/component_items.h"
#include "core/object/layer_command_items.h"
#include "diagram_views/item_controller.h"
#include "diagram_views/structure_items.h"
#include "diagram_views/viewport.h"

class VSWDMasterInterface;

// The diagram's context: viewing, export and the base commands; it opens nothing, makes no
// component and is neither deleted nor a drop target.
class VCommandItemContextComponentType_SWDInterfGraphic : public VCommandItemComponentType {
 public:
  explicit VCommandItemContextComponentType_SWDInterfGraphic(const VSelection& selection)
      : VCommandItemComponentType(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  bool CanCopy() override { return false; }
  bool CanPaste() override { return false; }
  bool CanDelete() override { return false; }
  // Also an entry whose element is read-only, when the element it stands in may be written.
  bool IsOwnerEntryDeletable(const VSelectionEntry& entry) override;
};

// The edited component type's block: its double click opens the type's properties.
class VCommandItemMasterComponentType_SWDInterfGraphic : public VCommandItemComponentType {
 public:
  explicit VCommandItemMasterComponentType_SWDInterfGraphic(const VSelection& selection)
      : VCommandItemComponentType(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override { return 13; }
  bool CanDelete() override { return false; }
  bool AcceptsChild(const VSelectionEntry& entry) override { return IsPortOfOrdinaryInterface(entry); }
  bool AcceptsLink(const VSelectionEntry& entry) override {
    return PortDiagramAdoptsInContext(entry, GetFirstObject().Get());
  }
  // What the block does not take is not copied elsewhere either.
  bool AcceptsDuplicate(const VSelectionEntry&) override { return false; }
  // Blueprints, and ports made from them, need a writable default blueprint mapping set.
  bool CheckPendingChanges() override;
  // New ports of the type take their direction and are mapped to their blueprints.
  bool CheckAppliedChanges() override;
  // The ports go into the edited component type.
  virtual bool CanNewPortFromBlueprint(unsigned id);
  virtual bool NewPortFromBlueprint(unsigned id, VWindowHandle parent);
};

// A port of the type's block, with its side: flipping, layout, usage and the element's entries;
// its double click opens the port's sheet.
class VCommandItemPortPrototype_SWDInterfaceGraphic : public VCommandItemPortPrototype {
 public:
  VCommandItemPortPrototype_SWDInterfaceGraphic(const VSelection& selection, int side)
      : VCommandItemPortPrototype(selection), side_(side) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // The sheet of the first selected object when it is a port.
  bool EditProperties() override;
  int GetSide() const { return side_; }

 private:
  int side_;
};

// The item for design objects of the interface diagram (all of one kind), or null.
class VInterfaceEditorCommandItemAdapter : public VDesignObjectList {
 public:
  VInterfaceEditorCommandItemAdapter(VSmartPtr<VObject> object, VSmartPtr<VObject> owner);
  VInterfaceEditorCommandItemAdapter(std::vector<VSmartPtr<VObject>> objects, VSmartPtr<VObject> owner);
  void BuildSelectionEntries(VSelection* out) const override;
  VSmartPtr<VDataItem> GetEntryObject(VObject* object) const;
  VSmartPtr<VDataItem> GetEntryContext(VObject*) const { return nullptr; }

 private:
  VSmartPtr<VCommandItem> ItemOfKind(int kind, const VSelection& entries, VObject* first) const override;
  VSmartPtr<VObject> owner_;
};

// A design port of the interface diagram built from a port prototype's item (placed on a new
// block of its component type), or null.
class VInterfaceEditorObjectAdapter : public VEditorObjectAdapter {
 public:
  using VEditorObjectAdapter::VEditorObjectAdapter;
  VSmartPtr<VSWDMasterInterface> CreateMasterPort() const;
};

// The design kind of an object of the interface diagram (1602, 1001, 1102; -1 else).
int InterfaceDesignKind(const VObject* object);

class VInterfaceController : public VItemController {
 public:
  using VItemController::VItemController;
  // The item of the selected design objects, else of the diagram's context.
  VSmartPtr<VCommandItem> MenuItem() const override;
  VSmartPtr<VCommandItem> CommandItem() const override { return MenuItem(); }

 protected:
  bool ShowInAlways() const override { return true; }
  bool CanRunItems() const override { return bool(GetModelOwner()); }
  // A symbol's default action, whatever its item's enable state; nothing on the empty canvas.
  void OnComponentDoubleClicked(VIGraphicComponent* component, Qt::KeyboardModifiers mods, QPoint logical) override;
};

// The port diagram's viewport: an interface controller, and the view settings kept on the
// diagram's context (the component type) as "InterfaceGraphicSettings". Loading needs no
// controller and takes no empty text; storing leaves a write-protected context alone and stores
// no empty text, nor one that is already there.
class VInterfaceViewport : public VGraphicViewport {
 public:
  static constexpr char kSettingsName[] = "InterfaceGraphicSettings";
  explicit VInterfaceViewport(QWidget* parent = nullptr);
  std::unique_ptr<VGraphicController> CreateController() override;
  void LoadSettings() override;
  void StoreSettings() override;
  // Whether the context holds settings of this viewport.
  bool HasStoredSettings() const;
  QString GetToolTipText(VIGraphicComponent* component) const override { return DesignLabel(component); }
};
