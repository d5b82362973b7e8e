#pragma once
// What the structure controller's files share: reads of the model and of the symbols.
#include "diagram_views/structure_controller.h"
#include <algorithm>
#include <optional>
#include <set>
#include <QUndoCommand>
#include <QUndoStack>
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/component_items.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "diagram_views/structure_items.h"
#include "core/object/neighbours/window_foundation.h"
#include "dialogs/framework/generic_dialogs.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "graphics/diagram/symbol_drag_data.h"
#include "diagram_views/viewport.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"

namespace structure_controller_detail {

using mr::canvas::Component;
using mr::com::ComPtr;
using mr::objsrv::IElement;

// The port element and its context (the prototype, or the composition for its own port).
inline bool PortInContext(VSignalInterface* port, VComponentTypeSheet* sheet, IElement** element, IElement** context) {
  if (!port || !port->IsValid()) return false;
  *element = port->GetModelObject();
  if (auto* inner = dynamic_cast<VIncludedPortPrototype*>(port)) {
    *context = inner->GetPrototypeObject();
  } else {
    VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
    *context = data && data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  }
  return *element && *context;
}

// The design connection a connector symbol shows (no cross-sheet one), or null.
inline VSoftwareDesignConnection* DesignConnectionOf(const Component* link) {
  auto* c = link ? dynamic_cast<VSoftwareDesignConnection*>(static_cast<VObject*>(link->GetClient())) : nullptr;
  return c && c->IsValid() && !dynamic_cast<VSoftwareDesignCrossSheetConnection*>(c) ? c : nullptr;
}

inline VSignalInterface* DesignPortOf(const Component* port) {
  auto* p = port ? dynamic_cast<VSignalInterface*>(static_cast<VObject*>(port->GetClient())) : nullptr;
  return p && p->IsValid() ? p : nullptr;
}

// A library drop places component types as prototypes.
inline bool IsComponentTypeKind(int kind) { return kind == mr::objsrv::kind::kComponentType; }

// The name of another of the structure's sheets, chosen by the user from `sheets` (this one left
// out); empty when there is none or the choice is cancelled.
inline QString ChooseOtherSheet(const std::vector<VComponentTypeSheet*>& sheets, const VComponentTypeSheet* current,
                         QWidget* parent) {
  QStringList names;
  for (VComponentTypeSheet* s : sheets)
    if (s->GetSheetName() != current->GetSheetName()) names << s->GetSheetName();
  if (names.isEmpty()) return {};
  VSheetSelectionDlg dialog(names, parent);
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetSelectedName();
}

// The candidates of one connector source: (port, context) entries of the model service.
class VConnectorHintList : public VIRefCount {
 public:
  explicit VConnectorHintList(ComPtr<mr::objsrv::IObjectList> list) : list(std::move(list)) {}
  ComPtr<mr::objsrv::IObjectList> list;
};

inline QString ScKeyOf(IElement* e) {
  QString key;
  if (e) e->GetKey(&key);
  return key;
}

constexpr int kCannotConnect = 62567;          // "Cannot connect %s with %s: %s"
constexpr int kConnectedAlready = 62568;       // "they are connected already"
constexpr int kBothProvide = 62569;
constexpr int kBothRequire = 62570;
constexpr int kInterfacesDiffer = 62571;       // "interfaces differ: %s and %s"
constexpr int kElementsDiffer = 62572;         // "interfaces differ: the elements of %s ..."
constexpr int kClientHasServer = 62573;
constexpr int kDelegationDirections = 62574;

// "<Speed> of <Body>", or "<SpeedOut>" for a port of the composition itself.
inline QString ConnectorEndText(IElement* port, IElement* context, bool own) {
  const QString name = QLatin1Char('<') + vmodel::ShortName(port) + QLatin1Char('>');
  return own ? name : name + QStringLiteral(" of <") + vmodel::ShortName(context) + QLatin1Char('>');
}

// Whether a connector of the model joins the two ends (a null component: the composition's own
// port).
inline bool JoinedAlready(IElement* pa, IElement* ca, IElement* pb, IElement* cb) {
  ComPtr<mr::objsrv::ICollection> connectors;
  if (FAILED(pa->GetReferrersOfKind(mr::objsrv::kind::kConnector, &connectors)) || !connectors) return false;
  const auto same = [](IElement* a, IElement* b) { return (!a && !b) || (a && b && AreSameModelObjects(a, b)); };
  for (const ComPtr<IElement>& c : vmodel::Items(connectors.Get())) {
    ComPtr<IElement> p1, c1, p2, c2;
    if (FAILED(GetConnectorEnd(c.Get(), 1, &p1, &c1)) || FAILED(GetConnectorEnd(c.Get(), 2, &p2, &c2))) continue;
    if ((same(p1.Get(), pa) && same(c1.Get(), ca) && same(p2.Get(), pb) && same(c2.Get(), cb)) ||
        (same(p1.Get(), pb) && same(c1.Get(), cb) && same(p2.Get(), pa) && same(c2.Get(), ca)))
      return true;
  }
  return false;
}

}  // namespace structure_controller_detail
