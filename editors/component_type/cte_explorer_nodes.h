#pragma once
// The entries of the component type editor's explorer: the edited component type as the root,
// and below it the component prototypes of its composition, each of which opens in turn on the
// prototypes of its own type, to any depth.
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "ui/tree_node.h"

// The node kinds the explorer chooses its command items by.
inline constexpr int kCTENodeComponentType = 7;
inline constexpr int kCTENodeComponentPrototype = 8;

// The composition (kind object 77) of a component type; null for any other kind.
mr::com::ComPtr<mr::objsrv::IElement> CompositionOfType(mr::objsrv::IElement* componentType);
// The type a component prototype refers to; null when the reference is empty or unresolved.
mr::com::ComPtr<mr::objsrv::IElement> TypeOfPrototype(mr::objsrv::IElement* prototype);

class VTNGenComponentType : public VTreeNode {};
class VTNGenComponentPrototype : public VTreeNode {};

class VTNCTEComponentType : public VTNGenComponentType {
 public:
  explicit VTNCTEComponentType(const VSmartPtr<VDataItem>& item);
  QString GetCaption() override;
  int GetImage() override;
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override;
  VSmartPtr<VTreeNode> Clone() override;
  int GetKind() override { return kCTENodeComponentType; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override;
  bool GetChildren(VTreeNodeList& children) override;
};

class VTNCTEComponentPrototype : public VTNGenComponentPrototype {
 public:
  explicit VTNCTEComponentPrototype(const VSmartPtr<VDataItem>& item);
  QString GetCaption() override;
  int GetImage() override;
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override { return 1; }
  VSmartPtr<VTreeNode> Clone() override;
  int GetKind() override { return kCTENodeComponentPrototype; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override;
  bool GetChildren(VTreeNodeList& children) override;
};
