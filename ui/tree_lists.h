#pragma once
// The tree lists of single views, on the explorer's tree list: the areas of the data exchange
// analysis, the service needs of a component type and the data mappings of an NV block.
#include <QString>

#include "core/object/notify_manager.h"
#include "ui/tree_list_ctrl.h"

// A data exchange area: the element column with the given caption and, for each further caption
// that is not empty, one more column, all in the shared icon-title font. The columns share the
// width of the window; the nodes read the model only under a read guard.
class VAFDataExchangeTreeListCtrl : public VTreeListCtrlEx {
  Q_OBJECT
 public:
  VAFDataExchangeTreeListCtrl(VITreeNotifyTarget* owner, const QString& first, const QString& second,
                              const QString& third, QWidget* parent = nullptr);
  // With one column: the widest label of the visible rows plus 5, at least the view's width.
  // With more columns: the first column's width.
  int GetLabelExtent() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Lays the columns out over the width.
  virtual void OnSize(int width, int height);
  bool ReadChildNodes(VTreeNode* node, VTreeNodeList& children) override;

 private:
  bool inLayout_ = false;
};

// The service needs of a component type: one category per need kind holding its needs. A
// select-tree-node notification selects the entry of the message's first item.
class VServiceNeedsTreeListControl : public VTreeListCtrlEx, public VIListenerImpl {
  Q_OBJECT
 public:
  explicit VServiceNeedsTreeListControl(VITreeNotifyTarget* owner, QWidget* parent = nullptr);
  ~VServiceNeedsTreeListControl() override;
  int GetPriority() override { return 15; }
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
};

// The RAM block elements of an NV block with the data mapped onto them.
class VTreeListCtrlEx_NvDataMapping : public VTreeListCtrlEx {
  Q_OBJECT
 public:
  using VTreeListCtrlEx::VTreeListCtrlEx;
};
