#pragma once
// The port groups table of a component type: the type's port groups by name with "New",
// "Delete" and "Copy", the selected group edited in its nested sheet beside the list (members
// and, in an ECU project's context, its PNC mappings). A member of the table family: every
// command and every edit is written at once, in one change set.
#include "editors/component_tables/cte_table_views.h"

class VCTEPortGroupView : public VCTETableView {
  Q_OBJECT
 public:
  explicit VCTEPortGroupView(QWidget* parent = nullptr);

  bool IsCommandEnabled(int id) const override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

 protected:
  int TypeScope() const override;
  void PrepareTypeConfig(VDialogConfig* config) override;
  std::vector<VDialogData*> Elements() const override;
  VSmartPtr<VDialogData> MakeElement(VComponentTypeDlgData* type) override;
  void Enter(VComponentTypeDlgData* type, VDialogData* element) override;
  void Remove(VComponentTypeDlgData* type, VDialogData* element) override;
  // New ports of the type show in the groups' member lists.
  bool IsElementKind(int kind) const override;
};

// Registers the view under its class name.
void RegisterPortGroupViews();
