/*
 * Turns the interface diagram's design objects into command items that build the context menus,
 * answer which commands are enabled and run them. The controller hands the selection, or the model
 * owner when nothing is selected, to VInterfaceEditorCommandItemAdapter, which maps the design
 * kinds 1602, 1001 and 1102 to the context, block and port items. Those items settle some commands
 * themselves and pass the rest to their base classes. The viewport keeps its settings as text on
 * the owner sheet.
 */
#include "diagram_views/interface_controller.h"

#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "dialogs/ports/blueprint_port_follow_up.h"
#include "dialogs/ports/port_items.h"
#include "platform/objsrv/model_names.h"
#include "util/string_resources.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/interface_design.h"
#include "diagram_views/structure_items.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace ifkind = mr::objsrv::kind;

namespace {

// The element as an item of the class when it is of the model type.
template <class T>
VSmartPtr<VDataItem> InterfaceItemOfType(IElement* e, int type) {
  // Starts at -1 so that a type query that writes nothing does not match a model type by chance.
  int t = -1;
  if (e) e->GetModelTypeId(&t);
  return e && t == type ? VDataManager::Wrap<T>(e) : nullptr;
}

// Open, New Component and Delete never act on the interface diagram's blocks.
bool NeverOnInterfaceBlocks(unsigned id) { return id == cmd::kOpen || id == 32939 || id == cmd::kDelete; }

}  // namespace

// ---- items ----

namespace {

// The entries the port diagram's two component menus share, inserted at the top (entries already
// in the menu follow them): usage and tracing, the modes, zoom steps and graphic settings, Show In
// or the picture's export when asked, and the clipboard, each group after a separator.
void InsertInterfaceBlockEntries(VMenu* menu, bool showIn, bool exportGraphic) {
  // Each insertion at index 0 pushes the earlier ones down, so the calls run in reverse of the
  // order on screen. This separator ends up below Delete and above the caller's entries, while
  // kObjectUsage, inserted last, comes out on top.
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(6007));
  menu->InsertCommand(0, cmd::kPaste, LoadResourceString(8361));
  menu->InsertCommand(0, cmd::kCopy, LoadResourceString(8362));
  menu->InsertSeparator(0);
  if (exportGraphic) {
    InsertExportGraphicPopup(menu, 0);
    menu->InsertSeparator(0);
  }
  if (showIn) {
    menu->InsertCommand(0, cmd::kShowInPlaceholder, LoadResourceString(57499));
    menu->InsertSeparator(0);
  }
  InsertGraphicSettingsPopup(menu, 0);
  menu->InsertCommand(0, scmd::kZoomOut, LoadResourceString(18075));
  menu->InsertCommand(0, scmd::kZoomIn, LoadResourceString(18074));
  menu->InsertCommand(0, scmd::kPanMode, LoadResourceString(18008));
  menu->InsertCommand(0, scmd::kSelectMode, LoadResourceString(18009));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kConnectorTracing, LoadResourceString(16373));
  menu->InsertCommand(0, cmd::kObjectUsage, LoadResourceString(16358));
}

}  // namespace

bool VCommandItemContextComponentType_SWDInterfGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // Inserted before the shared entries, so these two end up beneath them, with Properties above
  // the admin data.
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(port_cmd::kAdminDataText));
  menu->InsertCommand(0, cmd::kProperties, LoadResourceString(6008));
  InsertInterfaceBlockEntries(menu, false, true);
  return true;
}

bool VCommandItemContextComponentType_SWDInterfGraphic::IsEnabled(unsigned id) {
  // The default action is refused here too, so the context has nothing to run on a double click.
  if (NeverOnInterfaceBlocks(id) || id == scmd::kDefaultAction) return false;
  return VCommandItemComponentType::IsEnabled(id);
}

bool VCommandItemContextComponentType_SWDInterfGraphic::Execute(unsigned id, VWindowHandle parent) {
  // A refused command returns true without acting: it counts as handled and does not reach the
  // base class.
  if (NeverOnInterfaceBlocks(id) || id == scmd::kDefaultAction) return true;
  return VCommandItemComponentType::Execute(id, parent);
}

bool VCommandItemContextComponentType_SWDInterfGraphic::IsOwnerEntryDeletable(const VSelectionEntry& entry) {
  if (VCommandItemComponentType::IsOwnerEntryDeletable(entry)) return true;
  // An entry without a parent gets only the base class's answer.
  return entry.object && entry.object->IsReadOnly() && entry.parent && !entry.parent->IsReadOnly();
}

bool VCommandItemMasterComponentType_SWDInterfGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  menu->InsertCommand(0, cmd::kProperties, LoadResourceString(6008));
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(port_cmd::kAdminDataText));
  InsertInterfaceBlockEntries(menu, true, false);
  // The ports' arrangement around the block, and the ports added to the edited type.
  menu->InsertSeparator(0);
  auto arrange = std::make_shared<VMenu>();
  // The popup is filled by appending, so its entries keep the order of this list, unlike the
  // insertions at index 0 around it.
  for (const auto& [id, text] : {std::pair{41001, 61947}, {41002, 61948}, {41003, 61952}, {41004, 61953}})
    arrange->AppendCommand(unsigned(id), LoadResourceString(text));
  menu->InsertPopup(0, LoadResourceString(dmenu::kArrangePortsText), arrange);
  menu->InsertSeparator(0);
  // Comes last so that the new-port popup, placed at index 0, heads the whole menu.
  InsertNewPortPopup(menu, 0);
  return true;
}

// Checks the cheap conditions first: a blueprint command, exactly one selected entry and an
// editable item. The element must then take blueprint ports, offer IComponentType and accept a
// port for this id. IsEnabled and Execute both ask here, so the menu state and the execution
// follow the same test.
bool VCommandItemMasterComponentType_SWDInterfGraphic::CanNewPortFromBlueprint(unsigned id) {
  if (!blueprint_ports::IsBlueprintCommand(id) || GetSelection().size() != 1 || !IsEditable()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  ComPtr<IElement> type = first ? first->GetObject() : nullptr;
  if (!type || !blueprint_ports::TakesBlueprintPorts(first.Get()) || !type.As<mr::objsrv::IComponentType>()) return false;
  return blueprint_ports::TypeTakesBlueprintPort(type.Get(), id);
}

// Tests nothing itself and passes on a null element when there is no first object. Execute calls
// it only after CanNewPortFromBlueprint has agreed.
bool VCommandItemMasterComponentType_SWDInterfGraphic::NewPortFromBlueprint(unsigned id, VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  return blueprint_ports::NewPortsFromBlueprints(first ? first->GetObject().Get() : nullptr, id, true, parent);
}

// The base class answers first; when it refuses, the blueprint approval is not asked for.
bool VCommandItemMasterComponentType_SWDInterfGraphic::CheckPendingChanges() {
  return VCommandItemComponentType::CheckPendingChanges() && blueprint_follow_up::ApprovePending(GetPendingChanges());
}

// The blueprint follow-up runs only once the base class has accepted the applied changes, and its
// failure makes the whole check fail.
bool VCommandItemMasterComponentType_SWDInterfGraphic::CheckAppliedChanges() {
  return VCommandItemComponentType::CheckAppliedChanges() &&
         blueprint_follow_up::FinishPending(GetPendingChanges(), blueprint_follow_up::Place::kEditedType,
                                            GetCreateMessage().Get(), blueprint_follow_up::CtrlOf(*this));
}

// The order of the tests matters: the refused ids come first, then the blueprint ids, which get
// their own answer and never reach the base class. The default action is enabled whatever the base
// class would say about kProperties, the command that Execute turns it into.
bool VCommandItemMasterComponentType_SWDInterfGraphic::IsEnabled(unsigned id) {
  if (NeverOnInterfaceBlocks(id)) return false;
  if (blueprint_ports::IsBlueprintCommand(id)) return CanNewPortFromBlueprint(id);
  if (id == scmd::kDefaultAction) return true;
  return VCommandItemComponentType::IsEnabled(id);
}

bool VCommandItemMasterComponentType_SWDInterfGraphic::Execute(unsigned id, VWindowHandle parent) {
  if (NeverOnInterfaceBlocks(id)) return true;
  // The double click opens the component type's properties.
  if (id == scmd::kDefaultAction) return VCommandItemComponentType::Execute(cmd::kProperties, parent);
  // A blueprint command whose conditions do not hold ends here as handled, with true; only
  // NewPortFromBlueprint itself can make this line return false.
  if (blueprint_ports::IsBlueprintCommand(id)) return !CanNewPortFromBlueprint(id) || NewPortFromBlueprint(id, parent);
  return VCommandItemComponentType::Execute(id, parent);
}

bool VCommandItemPortPrototype_SWDInterfaceGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // The running insertion index. Entries therefore appear in the order they are written here,
  // ahead of those already in the menu, where the component menus insert at 0 and are written
  // backwards.
  int at = 0;
  const auto add = [&](unsigned id, int text) { menu->InsertCommand(at++, id, LoadResourceString(text)); };
  const auto separator = [&] { menu->InsertSeparator(at++); };
  add(port_cmd::kFlipDirection, port_cmd::kFlipDirectionText);
  separator();
  auto layout = std::make_shared<VMenu>();
  // A pair of zeros stands for a separator, so the popup reads 41001, 41002, separator, 41009,
  // separator, 41003, 41004.
  for (const auto& [id, text] : {std::pair{41001, 61947}, {41002, 61948}, {0, 0}, {41009, 61951}, {0, 0}, {41003, 61952},
                                 {41004, 61953}}) {
    if (id == 0) layout->AppendSeparator();
    else layout->AppendCommand(unsigned(id), LoadResourceString(text));
  }
  menu->InsertPopup(at++, LoadResourceString(61943), layout);
  // The helper returns the index at which the additions below continue; dropping the assignment
  // would put them in front of its entries.
  at = InsertPortViewEntries(menu, at, scmd::kZoomOut, 18075);
  add(cmd::kAdminData, port_cmd::kAdminDataText);
  add(cmd::kAssignToFunction, port_cmd::kAssignToFunctionText);
  add(cmd::kProperties, 6008);
  return true;
}

bool VCommandItemPortPrototype_SWDInterfaceGraphic::IsEnabled(unsigned id) {
  // The default action and flipping are settled before the base class is asked, in the same order
  // as in Execute, so the two methods must be changed together.
  if (id == port_cmd::kDefaultAction) return true;
  if (id == port_cmd::kFlipDirection) return CanFlipDirection(this);
  return VCommandItemPortPrototype::IsEnabled(id);
}

bool VCommandItemPortPrototype_SWDInterfaceGraphic::Execute(unsigned id, VWindowHandle parent) {
  if (id == port_cmd::kDefaultAction) return EditProperties();
  if (id == port_cmd::kFlipDirection) return FlipDirection(this);
  return VCommandItemPortPrototype::Execute(id, parent);
}

bool VCommandItemPortPrototype_SWDInterfaceGraphic::EditProperties() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  // Any other first object opens nothing. The result is true either way, so the command counts as
  // handled.
  if (first && first->GetTypeId() == ifkind::kPortPrototype) RunPortSheet(first, nullptr, true);
  return true;
}

// ---- adapters ----

int InterfaceDesignKind(const VObject* object) {
  // The class test only selects whom to ask; the number comes from the object's own GetKind. A
  // null object gives -1 as well, because each dynamic_cast of null yields null.
  if (auto* c = dynamic_cast<const VSWDInterfaceContextComponent*>(object)) return c->GetKind();
  if (auto* m = dynamic_cast<const VSWDMasterComponent*>(object)) return m->GetKind();
  if (auto* p = dynamic_cast<const VSWDMasterInterface*>(object)) return p->GetKind();
  return -1;
}

// Both constructors give the base list InterfaceDesignKind as its classifier, so the kinds it
// works with are those of this diagram's classes.
VInterfaceEditorCommandItemAdapter::VInterfaceEditorCommandItemAdapter(VSmartPtr<VObject> object,
                                                                       VSmartPtr<VObject> owner)
    : VDesignObjectList({std::move(object)}, InterfaceDesignKind), owner_(std::move(owner)) {}

VInterfaceEditorCommandItemAdapter::VInterfaceEditorCommandItemAdapter(std::vector<VSmartPtr<VObject>> objects,
                                                                       VSmartPtr<VObject> owner)
    : VDesignObjectList(std::move(objects), InterfaceDesignKind), owner_(std::move(owner)) {}

// Finds the model item behind a design object. The static_casts rest on each class reporting its
// own kind: 1602 from the context, 1001 from the block and 1102 from a port. If a class changes
// its number, this switch and the one in ItemOfKind must follow.
VSmartPtr<VDataItem> VInterfaceEditorCommandItemAdapter::GetEntryObject(VObject* object) const {
  switch (InterfaceDesignKind(object)) {
    case 1602:
      return InterfaceItemOfType<VComponentTypeDataItem>(static_cast<VSWDInterfaceContextComponent*>(object)->GetModelObject(),
                                                         ifkind::kComponentType);
    // An invalid block gives null, as an invalid port does below, and BuildSelectionEntries then
    // leaves it out.
    case 1001: {
      auto* master = static_cast<VSWDMasterComponent*>(object);
      return master->IsValid() ? InterfaceItemOfType<VComponentTypeDataItem>(master->GetModelObject(), ifkind::kComponentType)
                               : nullptr;
    }
    case 1102: {
      auto* port = static_cast<VSWDMasterInterface*>(object);
      return port->IsValid() ? InterfaceItemOfType<VPortPrototypeDataItem>(port->GetModelObject(), ifkind::kPortPrototype)
                             : nullptr;
    }
    default: return nullptr;
  }
}

// Objects without a model item are dropped, so there can be fewer entries than design objects:
// three selected ports of which one is invalid give two entries.
void VInterfaceEditorCommandItemAdapter::BuildSelectionEntries(VSelection* out) const {
  for (const auto& o : objects_)
    if (VSmartPtr<VDataItem> object = GetEntryObject(o.Get())) out->emplace_back(object);
}

VSmartPtr<VCommandItem> VInterfaceEditorCommandItemAdapter::ItemOfKind(int k, const VSelection& entries,
                                                                    VObject* first) const {
  switch (k) {
    case 1602: return VSmartPtr<VCommandItem>(new VCommandItemContextComponentType_SWDInterfGraphic(entries));
    case 1001: return VSmartPtr<VCommandItem>(new VCommandItemMasterComponentType_SWDInterfGraphic(entries));
    case 1102:
      // The side is taken from the first object alone, so with several ports selected GetSide
      // speaks only for that one. This case needs a non-null first object.
      return VSmartPtr<VCommandItem>(new VCommandItemPortPrototype_SWDInterfaceGraphic(entries, first->GetStoredSide()));
    default: return nullptr;
  }
}

// Works from the model port back to its surroundings: the port's owner is the component type, a
// context is made for that type, a block in that context and finally the port on that block. The
// order is fixed, since each constructor takes an object made before it. An item of another type,
// a port without an owner or an invalid block ends in null.
VSmartPtr<VSWDMasterInterface> VInterfaceEditorObjectAdapter::CreateMasterPort() const {
  if (!item_ || item_->GetTypeId() != ifkind::kPortPrototype) return nullptr;
  ComPtr<IElement> port = item_->GetObject();
  ComPtr<IElement> type;
  if (!port || FAILED(port->GetOwner(&type)) || !type) return nullptr;
  auto context = VSmartPtr<VGenContextComponent>(new VSWDInterfaceContextComponent(type, nullptr));
  auto master = VSmartPtr<VSWDMasterComponent>(new VSWDMasterComponent(type, context));
  if (!master->IsValid()) return nullptr;
  return VSmartPtr<VSWDMasterInterface>(new VSWDMasterInterface(port, master));
}

// ---- controller ----

VSmartPtr<VCommandItem> VInterfaceController::MenuItem() const {
  VSmartPtr<VBlock> owner = GetModelOwner();
  if (!owner) return nullptr;
  std::vector<VSmartPtr<VObject>> objects = SelectedObjects();
  // The owner also steps in when only components without a design object are selected, because
  // SelectedObjects skips those.
  if (objects.empty()) objects.emplace_back(owner.Get());
  return VInterfaceEditorCommandItemAdapter(std::move(objects), nullptr).CreateCommandItem();
}

// Works on the clicked component, not on the selection. What follows depends on the item: the
// context swallows the default action, the block opens its type's properties and a port opens its
// sheet.
void VInterfaceController::OnComponentDoubleClicked(VIGraphicComponent* component, Qt::KeyboardModifiers, QPoint) {
  if (!component || !component->HasDesignObject()) return;
  VSmartPtr<VCommandItem> item = VInterfaceEditorCommandItemAdapter(component->GetBoundObject(), nullptr).CreateCommandItem();
  if (item) item->Execute(scmd::kDefaultAction, nullptr);
}

// ---- viewport ----

VInterfaceViewport::VInterfaceViewport(QWidget* parent) : VGraphicViewport(parent) {}

std::unique_ptr<VGraphicController> VInterfaceViewport::CreateController() {
  return std::make_unique<VInterfaceController>(this);
}

// False also when the owner sheet is no VGenContextComponent, the same condition under which
// loading and storing do nothing.
bool VInterfaceViewport::HasStoredSettings() const {
  auto* context = dynamic_cast<VGenContextComponent*>(OwnerSheet());
  return context && !context->GetValue(QString::fromLatin1(kSettingsName)).isEmpty();
}

void VInterfaceViewport::LoadSettings() {
  auto* context = dynamic_cast<VGenContextComponent*>(OwnerSheet());
  if (!context) return;
  const QString text = context->GetValue(QString::fromLatin1(kSettingsName));
  // Without a stored text the viewport's present settings stay in force.
  if (!text.isEmpty()) ApplySettingsText(text);
}

void VInterfaceViewport::StoreSettings() {
  auto* context = dynamic_cast<VGenContextComponent*>(OwnerSheet());
  if (!context || context->IsWriteProtected()) return;
  const QString name = QString::fromLatin1(kSettingsName);
  const QString text = GetSettingsText();
  // The comparison is case-sensitive, so a text that differs only in letter case is still written.
  if (!text.isEmpty() && text.compare(context->GetValue(name), Qt::CaseSensitive) != 0) context->SetValue(name, text);
}
