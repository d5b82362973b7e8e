#pragma once
// The dialog data of a component type's basic-software service needs: what every need has (its
// name, its need name made from the name or given by hand, the represented port group of the
// BswM and ComM user needs, and the component's ports assigned to it in their roles), the
// attributes of each need kind as a table of optional values, and the references of the
// diagnostic needs to their sibling needs (inhibiting and secondary FIDs, the monitored event).
//
// A need is a child of its component type's dialog data: everything the pages change stays in
// the need until the type's Store writes it, in the sheet's one change set, so that Cancel leaves
// the model and the files as they were.
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/serviceneeds/port_assignments.h"
#include "dialogs/serviceneeds/service_interface_templates.h"

class VCalibrationParameterDlgData;
class VComponentTypeDlgData;
class VPerInstanceMemoryDlgData;
class VPortPrototypeDlgData;

// The controls the need data answers for (shared by every need page).
// "The %s '%s' could not be read:\n\n%s": a need whose load failed (it is listed as far as it
// was read).
inline constexpr int kNeedNotRead = 63790;

namespace need_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kNamingMode = 8654;
inline constexpr int kNeedNameEdit = 8658;
inline constexpr int kRepresentedGroupEdit = 9796;
inline constexpr int kRepresentedGroupSelect = 8795;
inline constexpr int kFidList = 16191;
inline constexpr int kMonitoredEventEdit = 8722;
}  // namespace need_ctl

// The kinds of need: their captions (the "New" menus and the sheets' titles).
namespace need_kind {
struct Entry {
  int kind;
  int captionId;  // string id of the caption ("DeM Diagnostic Event Need")
  int command;    // the command of the kind in the "New" menu
};
// In the order the service needs view lists and offers them.
extern const std::vector<Entry> kEntries;
const Entry* EntryOf(int kind);
QString CaptionOf(int kind);
// The basic-software module of a kind ("DeM"; empty for other kinds).
QString BswModuleOf(int kind);
}  // namespace need_kind

// One optional attribute of a need kind: a value that the need either sets or leaves out. Its
// page shows a check box (set or not), a label and the value's control; a boolean that can be
// left out is one check box of three states. The value is kept whatever the box says; only its
// set state decides whether it is written or removed.
struct VNeedAttributeSpec {
  enum Type { kInt, kEnum, kBool, kDouble, kText };
  mr::objsrv::Prop prop;
  Type type;
  int checkId;  // the "set" check box (0: always set, a boolean: the three-state box itself)
  int labelId;
  int valueId;
  const char* label;
  int minimum = 0;
  int maximum = 0x7FFFFFFF;
  std::span<const char* const> items = {};  // the combo's texts of an enumeration
  bool setByDefault = false;  // a new need sets it
  // Written only while this attribute holds the value (the debounce parameters of one algorithm).
  mr::objsrv::Prop onlyWith = mr::objsrv::Prop::Count_;
  int onlyWithValue = -1;
  // A text attribute whose value is one of the items (stored as the text, shown as the index).
  bool textOfItems = false;
};

class VNeedAttributeField : public VBoundField {
 public:
  explicit VNeedAttributeField(const VNeedAttributeSpec& spec);
  const VNeedAttributeSpec& Spec() const { return *spec_; }

  bool IsSet() const { return set_; }
  void SetSet(bool on) { set_ = on; }
  const QVariant& Value() const { return value_; }
  void SetValue(const QVariant& value) { value_ = value; }
  int IntValue() const { return value_.toInt(); }

  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  bool IsDirty() const override;
  void Revert() override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;
  VFieldError Validate() const override;
  // Treats the value as never loaded: a copy writes what it holds into its new element.
  void ForgetLoadedValue() { wasLoaded_ = false; }

 private:
  const VNeedAttributeSpec* spec_;
  QVariant value_;
  bool set_ = false;
  QVariant loadedValue_;
  bool loadedSet_ = false;
};

// The one data-set rule of an NvM block need (a service dependency's and an NV block
// descriptor's): two or more data sets set, and a reliability set that is no error correction
// (0 no protection, 1 error detection). A block of one data set is an ordinary block.
bool NeedIsDataSetBlock(bool dataSetsSet, int dataSets, bool reliabilitySet, int reliability);

// The attributes of a need kind, in the order they are written.
std::span<const VNeedAttributeSpec> NeedAttributesOf(int kind);

class VServiceNeedsDlgData : public VDlgDataOf<VServiceNeedsDlgData> {
 public:
  using PortAssignment = VRoleBasedPortAssignments::Entry;
  using PortAssignments = std::vector<PortAssignment>;

  // A need of the model, a child of its component type's dialog data.
  VServiceNeedsDlgData(VComponentTypeDlgData* owner, const VSmartPtr<VDataItem>& item);
  // A new need of a kind (no element until it is stored).
  VServiceNeedsDlgData(int needKind, VComponentTypeDlgData* owner);
  // The copy has the source's values and assignments; it writes them all into the element it
  // gets (a copied need is a new element).
  VServiceNeedsDlgData(const VServiceNeedsDlgData& other);
  ~VServiceNeedsDlgData() override;

  bool Load(bool complete = true) override;
  // Creates the need when it has no element, then writes its name, need name, represented
  // port group, port assignments and attributes. The references to sibling needs are written
  // by StoreReferences, once every sibling exists.
  bool Store(bool complete = true) override;
  bool StoreReferences();
  // Points the references read by Load at the sibling needs of the component type's dialog
  // data (after it has loaded them all).
  void ResolveNeedRefs();
  int Validate() override;
  QString GetKindCaption() const override;
  std::vector<VBoundField*> BoundFields() override;

  int GetNeedKind() const { return needKind_; }
  // Why the last Load failed (empty after one that succeeded).
  const QString& LoadError() const { return loadError_; }
  VComponentTypeDlgData* GetComponentTypeDlgData() const;
  // Forgets the element: the next store makes a new need (a copy) with the assignments of this
  // one, each naming what this one's names (ports or data the workspace cannot resolve too).
  void DetachElement();

  // The need name and whether it follows the name.
  VTextField needName{need_ctl::kNeedNameEdit, mr::objsrv::Prop::NeedName};
  bool autoNeedName = true;

  // The represented port group (231, 288): null for none.
  ElementPtr representedPortGroup;
  bool HasRepresentedPortGroup() const { return needKind_ == 231 || needKind_ == 288; }

  // Port assignments, in the order they were made.
  PortAssignments GetAssignedPorts() const;
  // Assigns a port in the role of its interface (the interface's short name when no standard
  // role fits); a port assigned already keeps its role. A port without interface is refused.
  bool AddPortAssignment(VPortPrototypeDlgData* port);
  void RemovePortAssignment(VPortPrototypeDlgData* port);
  bool SetPortRole(VPortPrototypeDlgData* port, const QString& role);
  QString RoleOf(const VPortPrototypeDlgData* port) const;
  // The service interfaces of the workspace whose roles no assigned port serves yet.
  std::vector<ElementPtr> CollectMissingServiceInterfaces() const;

  // The data assignments of the DCM diagnostic value and OBD PID needs: a data element of one of
  // the type's data ports, in a role. Written by the need's store, each assignment element only
  // where the user changed it (assignments of elements this data does not list, a local
  // variable's, stay).
  struct DataAssignment {
    ElementPtr port;
    ElementPtr element;
    QString role;
  };
  bool HasDataAssignments() const { return needKind_ == 328 || needKind_ == 292; }
  // The listed assignments, in the list's order: of two assignments of one pair the first.
  std::vector<DataAssignment> GetAssignedData() const;
  // In the role "signalBasedDiagnostics"; a pair assigned already keeps its role. False for a
  // kind without data assignments or a pair that is not both given.
  bool AddDataAssignment(mr::objsrv::IElement* port, mr::objsrv::IElement* element);
  void RemoveDataAssignment(mr::objsrv::IElement* port, mr::objsrv::IElement* element);
  bool SetDataRole(mr::objsrv::IElement* port, mr::objsrv::IElement* element, const QString& role);
  // The data elements that may be assigned: those of the type's service ports and of its
  // application ports of sender/receiver or NV data interfaces, as (port, element) in port order.
  std::vector<std::pair<ElementPtr, ElementPtr>> CollectCandidateData() const;

  // The kind's attributes.
  VNeedAttributeField* Attribute(mr::objsrv::Prop prop) const;
  // An NvM block need of data sets (NeedIsDataSetBlock); false for the other kinds.
  bool IsDataSetBlock() const;

  // An NvM block need's RAM block (one of the type's per-instance memories) and default value
  // (one of its calibration parameters), written as its data assignments in the roles
  // "ramBlock" and "defaultValue" (nvm_need_blocks.cpp). The need holds them; a memory finds
  // its need through the type (NvMBlockNeedOf), so that no counted cycle keeps the two alive
  // after the type's data has gone. A category "NV_BLOCK_COMPONENT" takes neither.
  VSmartPtr<VPerInstanceMemoryDlgData> ramBlock;
  VSmartPtr<VCalibrationParameterDlgData> defaultValue;
  // The RAM block was given by the memory the need was made for.
  bool ramBlockFixed = false;
  bool TakesRamBlockAndDefaultValue() const;
  // Makes the memory the need's RAM block, taking it from the type's need that had it.
  void SetRamBlock(VPerInstanceMemoryDlgData* memory);
  // Writes the RAM block and default value of a need in the model (a memory's store, after its
  // page gave it to a need or took it from one).
  void StoreRamBlockAndDefaultValue();
  const std::vector<std::unique_ptr<VNeedAttributeField>>& Attributes() const { return attributes_; }

  // References to sibling needs of the same component type (their dialog data), by role.
  struct NeedRef {
    mr::objsrv::Prop prop;  // a single reference, or Count_ for a list
    const char* listRole;   // the reference list's role (null for a single one)
    std::vector<VSmartPtr<VServiceNeedsDlgData>> current;
    std::vector<ElementPtr> loaded;  // of a single reference
    bool loadedOnce = false;
    // A copy's single reference that names what the original's names and no sibling stands for
    // (a need the workspace cannot resolve, one of another type): written as the original's.
    bool asCopied = false;
    // A list's references as the model holds them: the store writes only what the user changed
    // in `current`, so references to needs that are no siblings stay as the file has them.
    std::optional<VDataRefListField<VServiceNeedsDlgData>> list{};
  };
  std::vector<NeedRef>& NeedRefs() { return needRefs_; }
  NeedRef* NeedRefOf(mr::objsrv::Prop prop, const char* listRole = nullptr);
  // Inserts or removes a sibling in a role (a single role holds at most one need).
  void AddNeedRef(NeedRef& ref, const VSmartPtr<VServiceNeedsDlgData>& need);
  void RemoveNeedRef(NeedRef& ref, const VServiceNeedsDlgData* need);

 private:
  void InitKind();
  void LoadNvMBlocks(mr::objsrv::IElement* need);
  void StoreNvMBlocks(mr::objsrv::IElement* need);
  void LoadDataAssignments(mr::objsrv::IElement* need);
  void LoadNeedRefs(mr::objsrv::IElement* need);
  VSmartPtr<VServiceNeedsDlgData> SiblingOf(mr::objsrv::IElement* element) const;
  bool CreateInModel();

  int needKind_ = -1;
  QString loadError_;
  VRoleBasedPortAssignments assigned_;
  // One data assignment element (or one to make), its role written first. `listed` marks the
  // first assignment of a pair, the one the list shows; `dropped` one the user took out. An
  // assignment whose port or element does not resolve (a local variable's, one of a port that is
  // gone) is a row that is kept but not shown, and the store never touches it.
  struct DataRow : VFieldRow {
    VTextField role{mr::objsrv::Prop::Role};
    VRefField port{-1, mr::objsrv::Prop::AccessedPort, -1};
    VRefField element{-1, mr::objsrv::Prop::AccessedElement, -1};
    // A local variable's assignment names the variable instead (read only to be copied).
    VRefField variable{-1, mr::objsrv::Prop::UsedVariable, -1};
    bool listed = false;
    bool dropped = false;
    std::vector<VBoundField*> Cells() override { return {&role, &port, &element, &variable}; }
    bool Kept() const override { return !dropped; }
    bool Shown() const override { return listed && !dropped; }
    bool Assigns(mr::objsrv::IElement* port, mr::objsrv::IElement* element) const;
  };
  DataRow* ListedData(mr::objsrv::IElement* port, mr::objsrv::IElement* element) const;
  // Lists the pair in the role: a pair taken out gets its assignments back, and goes last.
  void AddDataRow(mr::objsrv::IElement* port, mr::objsrv::IElement* element, const QString& role);
  VRowListField<DataRow> data_{mr::objsrv::kind::kRoleBasedDataAssignment};
  ElementPtr loadedGroup_;
  bool loadedAuto_ = true;
  // The need a copy was made of (DetachElement), and whether its represented port group is
  // written as that need's names it (one the workspace cannot resolve).
  ElementPtr copiedFrom_;
  bool groupAsCopied_ = false;
  std::vector<std::unique_ptr<VNeedAttributeField>> attributes_;
  std::vector<NeedRef> needRefs_;
  ElementPtr loadedRamBlock_, loadedDefaultValue_;
};

// The NvM block need of the type whose RAM block the memory is (null for none).
VServiceNeedsDlgData* NvMBlockNeedOf(const VComponentTypeDlgData& type, const VDialogData* memory);

// The dialog data of a need of the model for its component type's dialog data.
VSmartPtr<VServiceNeedsDlgData> MakeServiceNeedDlgData(VComponentTypeDlgData* owner, const VSmartPtr<VDataItem>& item);
