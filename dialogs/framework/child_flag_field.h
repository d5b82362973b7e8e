#pragma once
// A flag that stands for a child of the element: set while the element has a child of the kind
// whose references name the key's elements (a PNC mapping's reference to one port group in one
// context). Storing it set makes one such child when there is none, its key references written;
// storing it cleared deletes every such child. The element's other children of the kind (other
// keys, references to nothing), their order and the comments among them stay as they are. Shown
// by a check box, as a boolean field; a cell of a field of rows over the elements.
//
//   struct VPncRow : VFieldRow {
//     VChildFlagField mapped{kind::kPncPortGroupRef};
//     std::vector<VBoundField*> Cells() override { return {&mapped}; }
//   };
//   row->mapped.SetKey({{Prop::TargetPortGroup, group}, {Prop::ContextComponent, prototype}});
#include <vector>

#include "dialogs/framework/dialog_fields.h"

class VChildFlagField : public VBoolField {
 public:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  // One reference of the key: the child's reference at the property names the element (null: it
  // names none the workspace resolves). A reference that is not matched is only written into a
  // new child; it does not decide which children count.
  struct KeyRef {
    mr::objsrv::Prop prop;
    ElementPtr element;
    bool matched = true;
  };

  VChildFlagField(int controlId, int childKind) : VBoolField(controlId, kSettingField), kind_(childKind) {}
  explicit VChildFlagField(int childKind) : VChildFlagField(-1, childKind) {}
  using VBoolField::operator=;

  int ChildKind() const { return kind_; }
  // The references of the child the flag stands for, written into a new child in this order (a
  // null element is not written). Without a matched reference no child counts and none is made.
  void SetKey(std::vector<KeyRef> key) { key_ = std::move(key); }
  const std::vector<KeyRef>& Key() const { return key_; }
  // The element's children that count, in the model's order.
  std::vector<ElementPtr> Matching(mr::objsrv::IElement* element) const;

  // Set while a child counts.
  void Load(mr::objsrv::IElement* element) override;
  // When the user changed the flag (a field never loaded: when the element differs from it): set
  // makes one child unless one counts, cleared deletes every child that counts. True when it
  // wrote.
  bool Store(mr::objsrv::IElement* element) override;

 private:
  int kind_;
  std::vector<KeyRef> key_;
};
