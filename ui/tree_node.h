#pragma once
// The node behind one entry of a tree list: the entry's selection triple (object, context,
// parent), an identity key that finds the entry again across refreshes, a caption, and the
// answers about texts, images and children that the tree list asks for.
#include <QString>

#include <vector>

#include "core/object/data_item.h"
#include "core/object/ref_count.h"

class VTreeNode;
using VTreeNodeList = std::vector<VSmartPtr<VTreeNode>>;

inline constexpr int kNoImage = 0xFFFF;

class VTreeNode : public VIRefCount {
 public:
  VTreeNode() = default;
  ~VTreeNode() override;

  virtual bool IsHidden() { return false; }
  virtual QString GetCaption() = 0;
  virtual int GetImage() = 0;
  virtual int GetStateImage() = 0;
  virtual int GetOverlayImage() = 0;
  virtual QString GetSubItemText(int column) { return {}; }
  virtual int GetSubItemImage(int column) { return -1; }
  virtual VSmartPtr<VTreeNode> Clone() = 0;
  virtual int GetKind() = 0;
  virtual QString GetKey() { return key_; }
  // Same key and same kind.
  virtual bool IsSameAs(VTreeNode& other);
  // This caption sorts after the other's in natural order.
  virtual bool IsGreaterThan(VTreeNode& other);
  // True: the tree list inserts the entry itself; false: through its insertion hook.
  virtual bool IsDirectEntry() = 0;
  // True: the entry shows an expand button before its children are loaded.
  virtual bool HasLazyChildren() = 0;
  virtual bool IsSelectable() { return selectable_; }
  // Fills the list with the children; false when there are none.
  virtual bool GetChildren(VTreeNodeList& children) { return false; }

  // Sets the model object; the key becomes its identity key (empty without an item).
  void SetDataItem(const VSmartPtr<VDataItem>& item);
  void SetContextItem(const VSmartPtr<VDataItem>& item) { context_ = item; }
  void SetParentItem(const VSmartPtr<VIRefCount>& item) { parent_ = item; }
  const VSmartPtr<VDataItem>& GetDataItem() const { return data_; }
  const VSmartPtr<VDataItem>& GetContextItem() const { return context_; }
  const VSmartPtr<VIRefCount>& GetParentItem() const { return parent_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  void SetSelectable(bool selectable) { selectable_ = selectable; }

 protected:
  // Copies the selection triple into a clone.
  void CopyItemsTo(VTreeNode& clone) const;
  // A clone of the derived node's class made on the same data item, with the same context item.
  template <class Node>
  VSmartPtr<VTreeNode> CloneOnSameItems() const {
    auto* clone = new Node(GetDataItem());
    clone->SetContextItem(GetContextItem());
    return VSmartPtr<VTreeNode>(clone);
  }
  QString caption_;

 private:
  VSmartPtr<VDataItem> data_;
  VSmartPtr<VDataItem> context_;
  VSmartPtr<VIRefCount> parent_;
  QString key_;
  bool selectable_ = true;
};
