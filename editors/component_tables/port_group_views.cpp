#include "editors/component_tables/port_group_views.h"

#include "core/object/notify_message.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/portgroups/port_group_sheet.h"
#include "editors/cte_views.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

VCTEPortGroupView::VCTEPortGroupView(QWidget* parent)
    : VCTETableView(kind::kPortGroup, LoadResourceString(port_group_text::kColumn), QStringLiteral("PortGroup"), 20,
                    parent) {
  setObjectName(QStringLiteral("VCTEPortGroupView"));
  AddNestedSheet(new VPortGroupNestedPropSheet(this, 0));
}

int VCTEPortGroupView::TypeScope() const { return VComponentTypeDlgData::kScopePorts; }

void VCTEPortGroupView::PrepareTypeConfig(VDialogConfig* config) {
  // A type shown inside an ECU project sees the project's PNC mappings.
  VEditorDoc* doc = GetDocument();
  const ComPtr<IElement> object = doc ? doc->GetBusinessObject() : nullptr;
  if (object && vmodel::TypeId(object.Get()) == kind::kEcuProject)
    config->SetSecondItem(VDataManager::WrapObject(object.Get()));
}

std::vector<VDialogData*> VCTEPortGroupView::Elements() const {
  std::vector<VDialogData*> out;
  if (VComponentTypeDlgData* type = TypeData())
    for (const auto& g : type->GetPortGroups()) out.push_back(g.Get());
  return out;
}

VSmartPtr<VDialogData> VCTEPortGroupView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VDialogData> group(new VPortGroupDlgData(type, MakePortGroupConfig(type->GetConfig(), nullptr)));
  group->Load(false);
  return group;
}

void VCTEPortGroupView::Enter(VComponentTypeDlgData* type, VDialogData* element) {
  if (auto* group = dynamic_cast<VPortGroupDlgData*>(element)) type->AddPortGroup(group);
}

void VCTEPortGroupView::Remove(VComponentTypeDlgData* type, VDialogData* element) { type->RemovePortGroup(element); }

bool VCTEPortGroupView::IsElementKind(int k) const { return k == kind::kPortGroup || k == kind::kPortPrototype; }

bool VCTEPortGroupView::IsCommandEnabled(int id) const {
  // A group has no sheet of its own to open.
  if (id == cte_table::kProperties) return false;
  return VCTETableView::IsCommandEnabled(id);
}

void VCTEPortGroupView::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  VCTETableView::OnNotify(sender, message);
  // A component prototype deleted anywhere may have been the context of an inner group.
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (!m || IsMuted() || message->GetTypeId() != VDeleteNotifyMessage().GetTypeId()) return;
  for (const auto& [key, info] : m->GetItems())
    if (info && info->item && info->item->GetTypeId() == kind::kComponentPrototype) {
      if (isVisible()) Reload();
      else SetUpToDate(false);
      return;
    }
}

void RegisterPortGroupViews() {
  SetViewFactory(QStringLiteral("VCTEPortGroupView"), [](QWidget* p) -> QWidget* { return new VCTEPortGroupView(p); });
}
