#pragma once
// Command items of component types and component prototypes, as the editors' explorers and the
// library tree build them for one selected type or prototype: the type's and the prototype's
// properties, and a new component prototype in a composition ("New Component...", through the
// prototype's sheet, which asks the model service whether the type may be placed there).
#include "core/object/library_items.h"

namespace component_cmd {
inline constexpr unsigned kNewComponent = 32939;
inline constexpr int kNewComponentText = 16353;  // "New Component..."
}  // namespace component_cmd

// The sheet of a new component prototype in the owner (a composition component type or an ECU
// composition): its modal result; after OK *created holds the new prototype.
int RunNewComponentPrototypeSheet(const VSmartPtr<VDataItem>& owner, VWindowHandle parent,
                                  mr::com::ComPtr<VModelObject>* created = nullptr);

// One component type: the port prototypes dropped on it are linked to it; "Properties" opens its
// sheet and "New Component..." a new prototype in it when it is a writable composition.
class VCommandItemComponentType : public VElementCommandItem {
 public:
  explicit VCommandItemComponentType(const VSmartPtr<VDataItem>& item) : VElementCommandItem(item, nullptr, nullptr) {}
  explicit VCommandItemComponentType(const VSelection& selection) : VElementCommandItem(selection) {}
  bool AcceptsLink(const VSelectionEntry& entry) override {
    return entry.object && entry.object->GetTypeId() == mr::objsrv::kind::kPortPrototype;
  }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

  virtual bool EditProperties(VWindowHandle parent);
  // The connector tracing sheet of the one selected type (parent: the calling view's window).
  virtual bool ShowConnectorTracing(VWindowHandle parent);
  virtual bool NewComponentPrototype(VWindowHandle parent);
  // Single, writable and realized as a composition.
  virtual bool CanNewComponentPrototype();
  // The first object is a component type realized as a composition.
  bool IsComposition();
};

// The component type at the root of the component type editor's explorer: the standard menu with
// "Connector Tracing...", and "New Component..." on top for a composition.
class VCommandItemComponentType_SWDExplorer : public VCommandItemComponentType {
 public:
  using VCommandItemComponentType::VCommandItemComponentType;
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
};

// One component prototype: "Properties" opens its sheet, "&Open..." the editor of its type, and
// "New Component..." a new prototype in its type when that is a writable composition.
class VCommandItemComponentPrototype : public VCommandItem {
 public:
  explicit VCommandItemComponentPrototype(const VSmartPtr<VDataItem>& item) : VCommandItem(item, nullptr, nullptr) {}
  explicit VCommandItemComponentPrototype(const VSelection& selection) : VCommandItem(selection) {}
  bool BuildContextMenu(VMenu* menu) override;
  unsigned GetShowInSource() override { return 14; }
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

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
