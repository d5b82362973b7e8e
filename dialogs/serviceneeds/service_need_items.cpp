/*
 * Builds the command items behind a need's FID menu and opens the need's own sheet for Properties.
 * MakeFidNeedItem picks the item class by the need's kind, and the item then turns the kind's FID
 * roles into menu entries. The entries carry command ids only; Execute handles Properties itself
 * and passes other ids to the base class.
 */
#include "dialogs/serviceneeds/service_need_items.h"

#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/workspace_access.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "util/string_resources.h"

VCommandItemFidNeed::VCommandItemFidNeed(const VSmartPtr<VDataItem>& item, const VSmartPtr<VServiceNeedsDlgData>& need)
    : VCommandItem(item, nullptr, nullptr), need_(need) {}

bool VCommandItemFidNeed::BuildContextMenu(VMenu* menu) {
  if (!menu || !need_) return false;
  for (const need_page::FidRole& role : need_page::FidRolesOf(need_->GetNeedKind()))
    menu->AppendCommand(unsigned(role.addCommand), LoadResourceString(role.textId));
  return true;
}

bool VCommandItemFidNeed::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kProperties) return EditProperties();
  return VCommandItem::Execute(id, parent);
}

bool VCommandItemFidNeed::EditProperties() {
  // Returns true even when no sheet opens.
  if (GetSelection().size() != 1 || !GetFirstObject() || !need_) return true;
  VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(need_.Get()));
  sheet.DoModal();
  return true;
}

VSmartPtr<VCommandItemFidNeed> MakeFidNeedItem(const VSmartPtr<VServiceNeedsDlgData>& need) {
  if (!need) return nullptr;
  VSmartPtr<VDataItem> item;
  // A need not stored yet has no element to wrap, so its command item is made with a null data
  // item.
  if (need->HasElement()) {
    VWspReadAccess read;
    item = GetDataManager()->CreateTypedDataItem(need->GetElement().Get());
  }
  switch (need->GetNeedKind()) {
    case 233: return VSmartPtr<VCommandItemFidNeed>(new VCommandItemDiagEventNeed(item, need));
    case 298: return VSmartPtr<VCommandItemFidNeed>(new VCommandItemOBDRatioNeed(item, need));
    default: return nullptr;
  }
}
