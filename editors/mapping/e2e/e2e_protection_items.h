#pragma once
// The command item of the end-to-end protection view's selected rows: the properties of a row's
// data element or operation, the protection's configuration dialog, deleting protections,
// showing the row in the structure graphic and the "Show In..." targets.
#include <vector>

#include "core/object/command_item.h"
#include "editors/mapping/e2e/e2e_protection_view.h"

class VCommandItemECUE2EProtectionView : public VCommandItem {
 public:
  // column: the column the menu was asked in (0 the data element's, 1 the port's; it decides
  // what "Show In..." shows).
  VCommandItemECUE2EProtectionView(const VSmartPtr<VDataItem>& project, std::vector<VECUE2EProtectionRowRecord> rows,
                                   VECUE2EProtectionView* view, int column);

  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  unsigned GetShowInSource() override;
  bool CanPaste() override { return false; }

  // The data element (column 0) or the port (column 1) of the first row, else null.
  VSmartPtr<VDataItem> GetRowTarget();

 private:
  bool ShowInView(unsigned id);
  bool ShowElementProperties(VWindowHandle parent, bool operation);
  bool EditProtection(VWindowHandle parent);
  bool DeleteProtection();
  bool ShowInStructureGraphic();
  mr::com::ComPtr<mr::objsrv::IElement> FirstConnection() const;

  mr::com::ComPtr<mr::objsrv::IProtectionEntry> first_;
  VECUE2EProtectionView* view_;
  std::vector<VECUE2EProtectionRowRecord> rows_;
  int column_;
};
