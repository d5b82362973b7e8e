#pragma once
// "Object Usage": for one model element two trees, the objects that refer to it and the objects
// it refers to. The trees list end points (elements a user opens: component types, interfaces,
// data types, ports, runnables ...) rather than the inner objects a relation runs through, one
// level per expansion, so that the user can walk the usage graph. The dialog only reads.
//
// Relations: an element refers to its own reference targets and holds its children; it is
// referred to by its referrers and held by its parent. A port interface mapping set is referred
// to through its mappings.
#include <QHash>
#include <QString>
#include <map>
#include <memory>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/usage/object_usage_items.h"
#include "dialogs/usage/usage_strings.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class VObjectUsageDlgData : public VDlgDataOf<VObjectUsageDlgData, VDialogData, usage_text::kObjectUsageCaption> {
 public:
  explicit VObjectUsageDlgData(const ElementPtr& element);
  bool Load(bool complete = true) override;
  // The dialog only reads: its trees stay usable for read-only elements.
  bool IsControlReadOnly(int, int) const override { return false; }
};

// Whether a kind is an end point of the usage graph.
bool IsUsageEndPointKind(int modelTypeId);

class VObjectUsagePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  class VObjectUsagePropPage;
  class VReferencingObjectsPropPage;
  class VReferencedObjectsPropPage;

  VObjectUsagePropSheet(VSmartPtr<VObjectUsageDlgData> data, QPushButton* showReference, QWidget* parent);
  // Loads the data and builds the pages inside the parent (no buttons of its own). False when
  // the element cannot be read.
  bool Embed();
  VObjectUsagePropPage* UsagePage(int index) const;
};

class VObjectUsagePropSheet::VObjectUsagePropPage : public VMerovanDataPropPage {
 public:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  using ElementList = QList<ElementPtr>;

  VObjectUsagePropPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, int treeId,
                       QPushButton* showReference);
  QTreeWidget* Tree() const { return tree_; }
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  bool OnSetActive() override;

  // The related objects of an element on this page.
  virtual ElementList GetRelatedObjects(mr::objsrv::IElement* element) = 0;
  // Whether the second object lies inside the first (referencing: inside its end point).
  virtual bool IsContainedRelation(mr::objsrv::IElement* first, mr::objsrv::IElement* second) = 0;

  // Fills an item's children once (the first expansion). A child whose element is already on
  // the path from the root gets no children.
  void ExpandItem(QTreeWidgetItem* item);
  // "*": expands the items below, each element once; after a second a progress window shows
  // whose Cancel ends the walk. The number of items expanded.
  int ExpandAllBelow(QTreeWidgetItem* start);
  bool eventFilter(QObject* watched, QEvent* event) override;
  QString GetItemLabel(mr::objsrv::IElement* element, bool contained);
  // The end points related to the element, each once (cycles of inner objects end).
  ElementList CollectUsage(mr::objsrv::IElement* element, QHash<QString, bool>& done, QHash<QString, bool>& visiting);
  ElementPtr ObjectOf(QTreeWidgetItem* item) const;
  // Enables "Show reference" where the current entry's go-to takes the user somewhere.
  void UpdateShowReferenceButton();
  // The go-to of the current entry (the "Show reference" button); false when it has none.
  bool ShowReference();
  // The usage item of the current entry, with the tree's root as the used object; null when the
  // entry has none.
  std::unique_ptr<VCommandItemObjectUsage> CurrentUsageItem() const;
  // The context menu of the item under a point (tree coordinates).
  void ShowContextMenu(QTreeWidgetItem* item, const QPoint& global);
  // The menu of the current entry's element item, with the commands the dialog offers; false
  // when the entry has no such item (the dialog's own menu shows then).
  bool ShowEntryItemMenu(const QPoint& global);
  // Runs a command of the context menu on the selected object.
  bool RunCommand(int command);

 protected:
  QTreeWidgetItem* InsertObjectItem(mr::objsrv::IElement* element, QTreeWidgetItem* parent);

 private:
  QTreeWidget* tree_;
  QPushButton* showReference_;
  std::map<QTreeWidgetItem*, ElementPtr> objects_;
  std::map<QTreeWidgetItem*, bool> filled_;
  QHash<QString, ElementList> cache_;
};

class VObjectUsagePropSheet::VReferencingObjectsPropPage : public VObjectUsagePropSheet::VObjectUsagePropPage {
 public:
  VReferencingObjectsPropPage(VSmartPtr<VDialogData> data, QPushButton* showReference);
  ElementList GetRelatedObjects(mr::objsrv::IElement* element) override;
  bool IsContainedRelation(mr::objsrv::IElement* first, mr::objsrv::IElement* second) override;
};

class VObjectUsagePropSheet::VReferencedObjectsPropPage : public VObjectUsagePropSheet::VObjectUsagePropPage {
 public:
  VReferencedObjectsPropPage(VSmartPtr<VDialogData> data, QPushButton* showReference);
  ElementList GetRelatedObjects(mr::objsrv::IElement* element) override;
  bool IsContainedRelation(mr::objsrv::IElement* first, mr::objsrv::IElement* second) override;
};

class VObjectUsageDialog : public VTableDialog {
  Q_OBJECT
 public:
  VObjectUsageDialog(mr::objsrv::IElement* element, QWidget* parent = nullptr);
  ~VObjectUsageDialog() override;
  int DoModal() override;
  VObjectUsagePropSheet* Sheet() const { return sheet_; }

 private:
  VSmartPtr<VObjectUsageDlgData> data_;
  VObjectUsagePropSheet* sheet_ = nullptr;
  QPushButton* showReference_ = nullptr;
};
