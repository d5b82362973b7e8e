#pragma once
// "Service Needs" of the component type editor: the type's basic-software service needs in a tree
// of one category per need kind, "New" offering the need kinds, "Delete" and "Copy" under the
// tree, and the page of the need selected alone beside it. As in the other table views, every command and every edit of the page
// is written at once in one change set.
#include "editors/component_tables/cte_table_views.h"

class VServiceNeedsNestedPropSheet;
class VServiceNeedsDlgData;

class VCTEServiceNeedsView : public VCTETableView {
  Q_OBJECT
 public:
  explicit VCTEServiceNeedsView(QWidget* parent = nullptr);
  QMenu* NewMenu() const { return newMenu_; }
  // A new need of the kind (a model type id), written at once and selected; its name or empty.
  QString CreateServiceNeed(int needKind);
  void OnNew() override;
  VServiceNeedsNestedPropSheet* NeedSheet() const { return sheet_; }
  // The selected needs when they are all of one kind (empty otherwise).
  std::vector<VServiceNeedsDlgData*> SelectedNeedsOfOneKind() const;
  // "Assign Existing Ports..." (mode 0) and "Assign New Ports..." (mode 1) for the selected
  // needs, written with the type at once; false when nothing was assigned.
  bool OnAssignPorts(int mode);
  // "Properties...": the selected need in its own sheet.
  void OnProperties();
  // The context menu of the selected needs (the view's commands), and of categories alone.
  QMenu* BuildContextMenu();
  QMenu* BuildCategoryMenu();
  // The menu a right click shows: none without a selection, the categories' or the needs'.
  QMenu* BuildSelectionMenu();
  // A category's "New": one need in each selected category, in selection order; the name of the
  // one selected afterwards (the first by identity), or empty.
  QString OnNewInCategories();

 protected:
  std::vector<VDialogData*> Elements() const override;
  VSmartPtr<VDialogData> MakeElement(VComponentTypeDlgData* type) override;
  void Enter(VComponentTypeDlgData* type, VDialogData* element) override;
  void Remove(VComponentTypeDlgData* type, VDialogData* element) override;
  VSmartPtr<VDialogData> CopyOf(VComponentTypeDlgData* type, VDialogData* source) override;
  bool IsElementKind(int kind) const override;
  int ElementKindOf(VDialogData* element) const override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* newMenu_ = nullptr;
  VServiceNeedsNestedPropSheet* sheet_ = nullptr;
  int newKind_ = -1;
};

void RegisterServiceNeedsView();
