#pragma once
// The port groups table of a component type: the type's port groups by name with "New",
// "Delete" and "Copy", the selected group edited in its nested sheet beside the list (members
// and, in an ECU project's context, its PNC mappings). A member of the table family: every
// command and every edit is written at once, in one change set.
#include <functional>

#include "editors/component_tables/cte_table_views.h"

class VCTEPortGroupView : public VCTETableView {
  Q_OBJECT
 public:
  explicit VCTEPortGroupView(QWidget* parent = nullptr);

  bool IsCommandEnabled(int id) const override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  // The selected rows' command item (null without rows): its menu, clipboard and delete.
  VSmartPtr<VCommandItem> CreateRowsItem() const;
  // With no row selected, the list's item over the component type.
  VSmartPtr<VCommandItem> CreateListItem() const;
  // The item the selection stands for: the rows' or, with none, the list's.
  VSmartPtr<VCommandItem> CreateCommandItem() const;
  void FillContextMenu(QMenu* menu) override;
  bool RunCommand(int id) override;

 protected:
  VSmartPtr<VDataItem> OwnerItem() const;
  int TypeScope() const override;
  void PrepareTypeConfig(VDialogConfig* config) override;
  std::vector<VDialogData*> Elements() const override;
  VSmartPtr<VDialogData> MakeElement(VComponentTypeDlgData* type) override;
  void Enter(VComponentTypeDlgData* type, VDialogData* element) override;
  void Remove(VComponentTypeDlgData* type, VDialogData* element) override;
  // New ports of the type show in the groups' member lists.
  bool IsElementKind(int kind) const override;
};

class QPushButton;
class VECUCompositionDlgData;
class VPortGroupDlgData;

// The port groups of an ECU project's software composition, in the ECU context: the groups by
// name with "New", "Delete" and "Copy", the selected one in its nested sheet (members, the PNC
// mappings of the project, the description). No context menu and no command items; every
// command and edit is written at once, in one change set.
class VECUPortGroupListView : public VMerovanDataNestedPropSheetView, public VSelectionNotifyListCtrl::VISelectionNotify {
  Q_OBJECT
 public:
  explicit VECUPortGroupListView(QWidget* parent = nullptr);
  ~VECUPortGroupListView() override;

  VSelectionNotifyListCtrl* List() const { return list_; }
  QPushButton* Button(int id) const;
  QStringList RowNames() const;
  bool SelectRow(const QString& name);
  VECUCompositionDlgData* CompositionData() const;
  // Shows the port groups of the composition (or of the ECU project's composition).
  void ShowComposition(mr::objsrv::IElement* object);

  void OnNew();
  void OnDelete();
  void OnCopy();

  bool CanChangeSelection(int currentRow, int newRow) override;
  void SelectionChanged() override;
  void SelectedItemClicked() override {}
  void LoadContents(int reason) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  VSmartPtr<VDataItem> GetSelectedItem() override;

 protected:
  void DoInitialUpdate() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  VPortGroupDlgData* RowData(int row) const;
  void FillList();
  void Reload();
  void UpdateButtons();
  void ShowSelected();
  bool InOneChangeSet(const std::function<bool()>& writes);
  void Announce(VNotifyMessage* message);

  VSelectionNotifyListCtrl* list_ = nullptr;
  VSmartPtr<VDialogData> composition_;
  bool storing_ = false;
};

// Registers the views under their class names.
void RegisterPortGroupViews();
