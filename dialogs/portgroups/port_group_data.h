#pragma once
// The dialog data of a port group of a component type or of an ECU composition: its outer ports
// (ports of the owner), its inner groups (port groups of the component types of prototypes inside
// the owner, each with the prototype through which it is reached) and, opened in the context of an
// ECU project, which of the project's partial-network (PNC) mappings refer to it.
//
// A port group is a child of its owner's dialog data: what the pages change stays here until the
// owner's Store writes it, in the sheet's or the view's one change set.
#include <memory>
#include <vector>

#include "dialogs/framework/dialog_data.h"

// The controls the port group data answers for.
namespace port_group_ctl {
inline constexpr int kNameEdit = 8819;
inline constexpr int kMemberTree = 8820;
inline constexpr int kSelectExisting = 8802;
inline constexpr int kRemove = 8803;
inline constexpr int kProperties = 8804;
inline constexpr int kCreateNew = 8806;
inline constexpr int kPncList = 7080;
}  // namespace port_group_ctl

namespace port_group_text {
inline constexpr int kCaption = 8419;          // "Port Group"
inline constexpr int kColumn = 6579;           // "Port Group" (the tables' column)
inline constexpr int kTreeColumns = 8738;      // "Port Prototype, 400, Component Prototype, 300"
inline constexpr int kSelectColumns = 8739;    // "Port Prototypes,200,Component Prototype,200"
inline constexpr int kNoInterfaces = 10148;    // "No suitable port interfaces found!"
inline constexpr int kNameInOwner = 6002;      // "Cannot save %s.\n\nThe %s already contains ..."
inline constexpr int kEcuComposition = 6145;   // "ECU Composition"
inline constexpr int kComponentType = 16338;   // "Component Type"
inline constexpr int kRemove = 6585;  // the remove button's tool tip
}  // namespace port_group_text

// A member of a port group: an outer port with its owner as context, or an inner group with the
// component prototype through which it is reached. Two members are the same when both parts are
// the same model objects.
struct VPortGroupMember {
  mr::com::ComPtr<mr::objsrv::IElement> element;
  mr::com::ComPtr<mr::objsrv::IElement> context;
  bool operator==(const VPortGroupMember& other) const;
  bool IsOuterPort() const;
  bool IsInnerGroup() const;
};
using VPortGroupMembers = std::vector<VPortGroupMember>;

class VPortGroupDlgData : public VDlgDataOf<VPortGroupDlgData, VDialogData, port_group_text::kCaption> {
 public:
  // The state of one PNC mapping of the ECU project: whether the group shall be mapped, and the
  // mapping's (first) reference to the group as the model holds it (null: none; a copy names none
  // until it is stored).
  struct PncMapping {
    ElementPtr mapping;
    VSmartPtr<VDataItem> item;
    bool mapped = false;
    ElementPtr reference;
  };

  // parent: the dialog data of the owning component type or ECU composition. The configuration's
  // second item, when it is an ECU project, opens the PNC mappings; its owner item, when set, is
  // the component prototype in whose context the PNC mappings refer to the group.
  VPortGroupDlgData(VDialogData* parent, const VSmartPtr<VDialogConfig>& config);
  // The copy keeps which PNC mappings are checked but none of their references: storing it makes
  // references of its own.
  VPortGroupDlgData(const VPortGroupDlgData& other);
  ~VPortGroupDlgData() override;

  // Reads the members and PNC mappings anew (nothing of an earlier load stays).
  bool Load(bool complete = true) override;
  // Creates the group when it has none, then writes the name, the members (an entry element made
  // for each member put in, the entries of each member taken out deleted, the others left as they
  // are) and the PNC references.
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsPageReadOnly(int) const override { return false; }

  // The members shown: those loaded in the model's order (outer ports, then inner groups), then
  // those put in, each once. An entry whose references resolve to no member is not among them; it
  // stays in the model as it is.
  VPortGroupMembers GetMembers() const;
  // An outer port (a port owned by a component type or ECU composition) or an inner group (with a
  // component prototype as context); anything else is not added. A member held already stays once;
  // one taken out and put back gets its entries back (a second entry another tool wrote too).
  void AddMember(const VPortGroupMember& member);
  // True when the pair is of a valid form (it is then no member any more: every entry of it goes).
  bool RemoveMember(const VPortGroupMember& member);
  bool HasMember(const VPortGroupMember& member) const;

  // Whether the configuration names an ECU project (the PNC mapping page is shown).
  bool HasEcuProject() const;
  ElementPtr GetEcuProject() const;
  // The component prototype in whose context the PNC mappings refer to the group (null: the
  // group is one of the ECU composition's).
  ElementPtr GetPrototypeContext() const;
  // One per PNC mapping of the project, in the model's order.
  std::vector<PncMapping> GetPncMappings() const;
  bool hasPredefinedVariants = false;
  // Checked: the mapping is to refer to the group (a reference made on store where it has none);
  // unchecked: it is to refer to it no more (every reference of it to the group in this context
  // deleted on store). The mapping's other references stay as they are.
  void SetPncMappingChecked(VDataItem* item, bool checked);
  bool IsPncMappingChecked(VDataItem* item) const;
  // The names of the mapping's PDU groups, joined by ", "; "-" for an empty list.
  static QString GetPduGroupsText(mr::objsrv::IElement* mapping);
  // The names of the predefined variants the mapping holds for, joined by ", "; "-" for none.
  static QString GetPredefinedVariantsText(mr::objsrv::IElement* mapping);

  // The component type or ECU composition that owns the group.
  ElementPtr GetGroupOwner() const;

 private:
  bool CreateElement();
  bool LoadPncMappings();
  bool StorePncMappings();

  // The entry elements of the members, a field of rows for each of the two kinds.
  struct MemberRows;
  std::unique_ptr<MemberRows> members_;
  // The project's PNC mappings, a row each whose one cell is the flag for the mapping's reference
  // to the group.
  struct PncRows;
  std::unique_ptr<PncRows> pnc_;
};

// The port groups of an owner (a component type or an ECU composition) as its dialog data holds
// them: loaded with the owner, stored by the owner's Store (the removed ones deleted first).
class VPortGroupList {
 public:
  // Reads the owner's port groups anew, sorted by name; config: the owner's configuration, whose
  // owner and second item the groups take over (the prototype and ECU project context).
  void Load(VDialogData* owner, const VSmartPtr<VDialogConfig>& config);
  void Store();
  void Add(VPortGroupDlgData* group);
  // Names the group with the first of "base", "base_1", ... that no group of the list has (in
  // any case) and adds it; the name, empty (nothing added) when every such name is taken.
  QString AddNamed(VPortGroupDlgData* group, const QString& base);
  bool Has(const VDialogData* group) const;
  void Remove(VDialogData* group);
  const std::vector<VSmartPtr<VPortGroupDlgData>>& Get() const { return groups_; }
  void Clear();

 private:
  std::vector<VSmartPtr<VPortGroupDlgData>> groups_;
  VDataItemList removed_;
};

// A port group configuration with the context of the owner's configuration (its owner item, the
// component prototype, and its second item, the ECU project).
VSmartPtr<VDialogConfig> MakePortGroupConfig(const VSmartPtr<VDialogConfig>& ownerConfig,
                                             const VSmartPtr<VDataItem>& group);
