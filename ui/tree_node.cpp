#include "ui/tree_node.h"

#include "platform/gui/natural_compare.h"

VTreeNode::~VTreeNode() {
  data_ = nullptr;
  context_ = nullptr;
  parent_ = nullptr;
}

bool VTreeNode::IsSameAs(VTreeNode& other) {
  if (GetKey() != other.GetKey()) return false;
  return GetKind() == other.GetKind();
}

bool VTreeNode::IsGreaterThan(VTreeNode& other) { return CompareNatural(GetCaption(), other.GetCaption()) == 1; }

void VTreeNode::SetDataItem(const VSmartPtr<VDataItem>& item) {
  data_ = item;
  key_ = item ? item->GetKey() : QString();
}

void VTreeNode::CopyItemsTo(VTreeNode& clone) const {
  clone.SetDataItem(data_);
  clone.SetContextItem(context_);
  clone.SetParentItem(parent_);
}
