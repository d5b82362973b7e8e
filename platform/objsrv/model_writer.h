#pragma once
// The writes of a model: names, deletes, creates, moves, copies and order of its elements, their
// properties, references and tool values, and the changes of form (retags) some property writes
// make. Each write is checked before it changes anything and changes the store through the
// model's journaled access (Model::Impl::E, R, MutableTree), so that a change set can put it
// back. Not for callers outside platform/objsrv.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/tree_editor.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

class ModelWriter : ModelPart {
 public:
  using ModelPart::ModelPart;

  // ---- checks, made before a write changes anything
  HRESULT CheckWritable(std::uint32_t e) const;
  // The refusal of a write to a read-only element, naming the file that holds it.
  HRESULT ReadOnlyRefusal(std::uint32_t e) const;
  HRESULT CheckNewName(std::uint32_t nsParent, const QString& name, std::uint32_t except, int maxLen = 128) const;
  HRESULT CheckName(std::uint32_t ns, int kind, const QString& name, std::uint32_t except) const;

  // ---- elements
  HRESULT Rename(std::uint32_t e, const QString& name);
  HRESULT Delete(std::uint32_t e);
  HRESULT CreateChild(std::uint32_t parent, int kind, const QString& name, int subKind, std::uint32_t* out);
  // newName: moved under that name, checked in the target (null: the name stays).
  HRESULT Move(std::uint32_t e, std::uint32_t target, const QString* newName = nullptr);
  // Puts e at position among the children of its kind in the same container (-1: last).
  HRESULT Reorder(std::uint32_t e, int position, bool report);
  HRESULT Copy(std::uint32_t e, std::uint32_t target, bool unique, bool besides, std::uint32_t* out);

  // ---- properties, references and tool values
  HRESULT SetProp(std::uint32_t e, Prop p, const QVariant& v);
  HRESULT SetRefTarget(std::uint32_t e, Prop p, std::uint32_t target);
  // Reference p of e as reference sp of from names it (path and DEST), resolved or not.
  HRESULT SetRefAs(std::uint32_t e, Prop p, std::uint32_t from, Prop sp);
  HRESULT SetToolValue(std::uint32_t e, const QString& key, const QString& value);
  HRESULT SetOwnToolValue(std::uint32_t e, const QString& key, const QString& value);  // in e's file

  // ---- changes of form that property writes make
  // After owner's sub-kind changed: its detail object goes and the one of the new sub-kind is made.
  void RenewFacet(std::uint32_t owner);
  // Gives an element node another tag (attributes and children kept); returns the new node.
  xml::NodeId Retag(std::uint32_t doc, xml::NodeId node, std::string_view tag);
  // References to e that name it by meta-class `from` name it by `to` (a retagged element).
  void RenameReferrersDest(std::uint32_t e, std::string_view from, std::string_view to);
  // Moves the instance reference of an end-to-end protection's data element to the receivers'
  // side (RECEIVER-IREFS/RECEIVER-IREF) or to the sender's (SENDER-IREF), where it is held on
  // the other side only; a protection that holds both sides, or several receivers, stays.
  void MoveProtectionSide(std::uint32_t connection, bool toReceiver);
  // Moves a value of a composite rule into the container of its kind.
  void MoveToCompositeRuleContainer(std::uint32_t value, std::uint32_t doc, xml::NodeId rule, int valueKind);
  HRESULT SetPortDirection(std::uint32_t e, int direction);
  HRESULT SetConstantKind(std::uint32_t e, int constantKind);
  // Before a constant reference is written at path (a reference into an INIT-VALUE) of owner:
  // the init value element there of another value kind goes, so that the INIT-VALUE holds one.
  HRESULT DropOtherInitValue(std::uint32_t owner, std::string_view path);
  HRESULT SetRuleBased(std::uint32_t e, bool ruleBased);
  // The invalidation policy of a sender/receiver interface's data element (see
  // Model::Impl::InvalidationPolicy): written with a HANDLE-INVALID text, made when missing, or dropped.
  HRESULT WriteInvalidationPolicy(std::uint32_t e, std::string_view text);
  void DropInvalidationPolicy(std::uint32_t e);
  // A category flag of a component type (see Model::Impl::CategoryFlag): retags the type.
  HRESULT SetCategoryFlag(std::uint32_t e, int flag, bool on);
  // Changes the realization of a component type (73, 74, 77, 195, 200, 272): the plain tag of
  // the new kind, without the flags; what the new form has no place for goes.
  HRESULT SetComponentKind(std::uint32_t e, int realization);
  // Moves a calibration parameter between the shared (1) and per-instance (0) lists of its
  // behaviour, a per-instance memory between the typed (1) and the C-typed (0) form.
  HRESULT SetBehaviorListForm(std::uint32_t e, int subKind);
  // The code type of a component type, written in its implementation's code descriptor.
  HRESULT SetCodeType(std::uint32_t componentType, int codeType);
  // The internal behaviour of a component type, made when missing.
  HRESULT EnsureBehavior(std::uint32_t componentType, std::uint32_t* behavior);
  // Writes NvBlockElement or NvUnionMember of a mapping whose element path the union member changes.
  HRESULT SetNvElement(std::uint32_t mapping, Prop p, std::uint32_t target);

  // ---- steps the writes share
  void LinkChildBefore(std::uint32_t parent, std::uint32_t e, std::uint32_t before);  // kNoElem: last
  void UpdateReferrerTexts(std::uint32_t e);  // after a rename or move of e's subtree
  // After a rename or move from the path before: the path settings follow (PathSettings).
  void FollowPathSettings(const QString& before, std::uint32_t e);
  // The element nodes along path below from, made where missing (indexed into newElems).
  xml::NodeId EnsurePath(std::uint32_t doc, xml::NodeId from, std::string_view path, std::uint32_t nsParent,
                         std::vector<std::uint32_t>* newElems);
  // Puts child among parent's children where the schema orders it.
  void InsertChildNode(std::uint32_t doc, xml::NodeId parent, xml::NodeId child);
  void AddRequiredAttributes(TreeEditor& t, xml::NodeId n);
  std::pair<std::uint32_t, xml::NodeId> ContainerNode(std::uint32_t parent);  // doc and node to put children in
  void RemoveRefsUnder(std::uint32_t e, std::uint32_t doc, xml::NodeId top);
  // Unlinks child nodes of e, deleting the model elements and references in them.
  HRESULT DropChildNodes(std::uint32_t e, const std::vector<xml::NodeId>& dropped);
  // Points the reference node n (owned by owner) at target.
  void PointRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId n, std::uint32_t target);
};

}  // namespace mr::objsrv
