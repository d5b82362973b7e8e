#pragma once
// The command items of a need's FID list: the diagnostic event need's and the OBD ratio need's
// item offer "add FIDs" in each of the kind's FID roles, in the roles' order, and open the need's
// own sheet for Properties. The page that built the item carries the entries out.
#include "core/object/command_item.h"
#include "dialogs/serviceneeds/service_need_data.h"

class VCommandItemFidNeed : public VCommandItem {
 public:
  // item: the need's model element (null for a need not written yet); need: its dialog data.
  VCommandItemFidNeed(const VSmartPtr<VDataItem>& item, const VSmartPtr<VServiceNeedsDlgData>& need);
  // One entry per FID role of the need's kind, top to bottom in the roles' order.
  bool BuildContextMenu(VMenu* menu) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // The need's sheet, modal, over the held dialog data; only with one selected element.
  virtual bool EditProperties();
  const VSmartPtr<VServiceNeedsDlgData>& Need() const { return need_; }

 private:
  VSmartPtr<VServiceNeedsDlgData> need_;
};

class VCommandItemDiagEventNeed : public VCommandItemFidNeed {
 public:
  using VCommandItemFidNeed::VCommandItemFidNeed;
};

class VCommandItemOBDRatioNeed : public VCommandItemFidNeed {
 public:
  using VCommandItemFidNeed::VCommandItemFidNeed;
};

// The item of a need's FID list (null for a kind without FIDs).
VSmartPtr<VCommandItemFidNeed> MakeFidNeedItem(const VSmartPtr<VServiceNeedsDlgData>& need);
