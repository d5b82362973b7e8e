#pragma once
// What the component type editor's diagram pages share: finding the model behind drops and design
// objects, binding a page's graphic part to its editor document, and the message tests of the
// pages that follow the model. The structure pages are cte_structure_views.cpp, the interface
// page cte_interface_views.cpp.

#include <QApplication>
#include <algorithm>
#include <unordered_set>
#include <utility>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/workspace.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/editor_settings.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "editors/component_type/cte_diagram_sync.h"
#include "editors/component_type/cte_views.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/sheet_tab_window.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"


using mr::canvas::Component;
using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace os = mr::objsrv;

namespace cte_graphic {


inline const QString kGraphicModelClassName = QStringLiteral("VGraphicModel");

inline ComPtr<IElement> ElementOfEntry(os::IModel* model, const VDndEntry& e) {
  ComPtr<IElement> element;
  if (!model || !e.object || FAILED(model->FindByKey(e.object->typeId, QString::fromLatin1(e.object->key), &element)))
    return nullptr;
  return element;
}

inline bool IsPortSource(int kind) { return kind == os::kind::kPortInterface || kind == os::kind::kPortPrototypeBlueprint; }

// Every entry of one kind that passes the test.
template <class Test>
inline bool AllEntries(const std::vector<VDndEntry>& entries, Test test) {
  if (entries.empty()) return false;
  for (const VDndEntry& e : entries)
    if (!e.object || !test(e.object->typeId)) return false;
  return true;
}

// The strip a page's view sits beside: column 0 of its parent splitter.
inline VCTEPageStrip* StripBeside(QWidget* pane) {
  auto* splitter = pane ? qobject_cast<VSplitterWndEx*>(pane->parentWidget()) : nullptr;
  return splitter ? qobject_cast<VCTEPageStrip*>(splitter->GetExistingPane(0)) : nullptr;
}

inline QString IdentityOf(IElement* e) { return e ? vmodel::Key(e) : QString(); }

// The model object a design object stands for (a prototype, a port, a connector), or null.
inline IElement* ElementOfDesign(VObject* design) {
  if (auto* b = dynamic_cast<VComponentPrototype*>(design)) return b->GetModelObject();
  if (auto* p = dynamic_cast<VSignalInterface*>(design)) return p->GetModelObject();
  if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(design)) return c->GetConnectorObject();
  if (auto* m = dynamic_cast<VSWDMasterInterface*>(design)) return m->GetModelObject();
  return nullptr;
}


using StructurePart = VGraphicDocImpl<VICTEStructureGraphicDoc>;
using InterfacePart = VGraphicDocImpl<VICTEInterfaceGraphicDoc>;

using GraphicActivation = void (*)(VEditorDoc*, bool, VIGraphicDoc*);

// The data interfaces a structure page follows (a cached diagram reopened, or shown by a second
// editor, keeps its data interface).
inline std::unordered_set<const VSWDStructureViewAppDataInterface*>& Followers() {
  static std::unordered_set<const VSWDStructureViewAppDataInterface*> followers;
  return followers;
}

// Binds the document's part to the data interface and reads the stored diagrams (a diagram that
// another editor of the type shows keeps its models); the part becomes the active one.
template <class Kind>
inline void BindGraphicPart(VEditorDoc* doc, VGraphicDocImpl<Kind>* part, VIAppDataInterface* data, GraphicActivation activate) {
  part->SetAppData(VSmartPtr<VIAppDataInterface>(data));
  if (part->IsOwner()) {
    part->SetModelClass(kGraphicModelClassName);
    LoadStoredDiagrams(part->GetModel());
  }
  activate(doc, true, part);
}

// The part shows nothing while its page is not shown.
template <class Kind>
inline void ReleaseGraphicPart(VEditorDoc* doc, VGraphicDocImpl<Kind>* part, GraphicActivation activate) {
  if (!doc || !part || doc->IsClosing()) return;
  if (part->IsActive()) activate(doc, false, part);
  if (part->IsOwner()) {
    part->SetAppData(VSmartPtr<VIAppDataInterface>(new VDummyAppDataInterface));
    part->SetModelClass(kGraphicModelClassName);
  }
}

inline ComPtr<IElement> ParentElementOf(IElement* e) {
  ComPtr<IElement> parent;
  if (e && FAILED(e->GetParent(&parent))) return nullptr;
  return parent;
}

// The context block of a diagram: the element the port diagram shows.
inline VGenContextComponent* ContextOfModel(VGraphicModel* model) {
  return model ? dynamic_cast<VGenContextComponent*>(model->GetOwner().Get()) : nullptr;
}

// Messages that carry property changes of elements.
inline bool IsPropertyMessage(int type) { return type == 101 || type == 102 || (type >= 104 && type <= 149); }

// Whether the port's direction differs from the one the payload recorded; a port gone or of no
// known direction counts as unchanged.
inline bool PortDirectionChanged(VPropertyPortPrototypeMessageInfo& info) {
  ComPtr<IElement> port = info.item ? info.item->GetObject() : nullptr;
  int direction = -1;
  if (!port || FAILED(bo::ReadInt(port.Get(), Prop::Direction, &direction))) return false;
  return direction >= 0 && direction <= 2 && direction != info.oldDirection;
}

inline bool HasItemOfType(VIMessage* message, std::initializer_list<int> types) {
  auto* m = dynamic_cast<VNotifyMessage*>(message);
  if (!m) return false;
  for (const auto& [key, info] : m->GetItems())
    if (info && std::find(types.begin(), types.end(), info->typeId) != types.end()) return true;
  return false;
}

}  // namespace cte_graphic
