#pragma once
// The dialog data of a data type mapping set (its data type maps and its mode request type maps,
// fields of rows, and the component types that refer to it) and of the included data type sets of a component type.
// Everything stays in memory until the owning sheet stores.
#include <vector>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

// The list controls of the set's maps.
namespace mapping_ctl {
inline constexpr int kModeMapList = 10556;
inline constexpr int kDataTypeMapList = 10141;
}  // namespace mapping_ctl

// One data type map of a set: an application data type mapped onto an implementation data type.
struct VDataTypeMapRow : VFieldRow {
  VRefField application{-1, mr::objsrv::Prop::MappedApplicationType, mr::objsrv::kind::kDataType};
  VRefField implementation{-1, mr::objsrv::Prop::MappedImplementationType, mr::objsrv::kind::kDataType};
  std::vector<VBoundField*> Cells() override { return {&application, &implementation}; }
  // A new map needs both sides; a map of the model stays until it is removed, also when a side
  // lies in a file the workspace does not hold.
  bool Kept() const override { return !IsRemoved() && (Element() || (application && implementation)); }
  // A map of the model neither of whose types the workspace holds is not listed.
  bool Shown() const override { return !IsRemoved() && (application || implementation || !Element()); }
};

// One mode declaration group of the workspace with the implementation data type a map of the set
// gives it (none while it is unmapped).
struct VModeRequestTypeMapRow : VFieldRow {
  VRefField group{-1, mr::objsrv::Prop::ModeGroup, mr::objsrv::kind::kModeDeclarationGroup};
  VRefField implementation{-1, mr::objsrv::Prop::MappedImplementationType, mr::objsrv::kind::kDataType};
  std::vector<VBoundField*> Cells() override { return {&group, &implementation}; }
  // Unmapped, the map goes; a type the workspace does not hold stays as the file names it.
  bool Kept() const override { return !IsRemoved() && (implementation || (Element() && !unmapped_)); }
  void Map(mr::objsrv::IElement* type) {
    implementation.SetElement(type);
    unmapped_ = !type;
  }
  void Unmap() { Map(nullptr); }

 private:
  bool unmapped_ = false;
};

class VDataTypeMappingSetDlgData : public VDialogData {
 public:
  explicit VDataTypeMappingSetDlgData(const VSmartPtr<VDialogConfig>& config);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;

  // The element as a mapping set (null without one).
  ElementPtr GetMappingSetObject() const;
  // The set's data type maps, read at load.
  VRowListField<VDataTypeMapRow> dataTypeMaps{mr::objsrv::kind::kDataTypeMap};
  // A row per mode declaration group of the workspace (and per further map of a group), read on
  // first use.
  VRowListField<VModeRequestTypeMapRow>* ModeRequestTypeMaps();
  // The application data types the set's maps map, in map order.
  std::vector<ElementPtr> CollectMappedApplicationTypes() const;

  // Every component type of the workspace, in the model's order.
  static VDataItemList CollectAssignableComponentTypes();
  // The component types that refer to the set (as assigned in the dialog).
  const VDataItemList& GetAssignedComponentTypes() const { return assigned_; }
  void AssignComponentType(const VSmartPtr<VDataItem>& type);
  void UnassignComponentType(const VSmartPtr<VDataItem>& type);

  bool CreateElement();

 private:
  VRowListField<VModeRequestTypeMapRow> modeMaps_{mr::objsrv::kind::kModeRequestTypeMap};
  VDataItemList unassigned_;
  VDataItemList assigned_;
};

// The reference list of a component type's mapping sets: in the internal behaviour of an atomic
// type, in the type itself for a composition and a parameter component type.
QString MappingSetsRoleOf(mr::objsrv::IElement* componentType);
// The mapping sets a component type refers to, each once, in list order.
std::vector<VDialogData::ElementPtr> ReferencedMappingSets(mr::objsrv::IElement* componentType);
// Adds the reference unless the type refers to the set already (true when it wrote).
bool AddMappingSetReference(mr::objsrv::IElement* componentType, mr::objsrv::IElement* set);
// Removes every reference of the type to the set (true when it wrote).
bool RemoveMappingSetReference(mr::objsrv::IElement* componentType, mr::objsrv::IElement* set);

// The data type mapping sets an element refers to (a component type, an NV block descriptor), each
// as the set's dialog data; the references are written with the element. The owner loads and
// stores the field in its Load and Store; the "Mapping Sets" page adds and removes sets.
class VMappingSetRefsField {
 public:
  explicit VMappingSetRefsField(const char* role) : refs_(role) {}
  explicit VMappingSetRefsField(VRoleRefListField::RoleOf roleOf) : refs_(roleOf) {}

  // A load reads the sets anew, so that a reload never lists a set twice (null: no sets).
  void Load(mr::objsrv::IElement* owner);
  // True when it wrote.
  bool Store(mr::objsrv::IElement* owner) { return refs_.Store(owner); }
  const std::vector<VSmartPtr<VDataTypeMappingSetDlgData>>& Get() const { return sets_; }
  // The set, or a set of the same element, is listed.
  bool Has(const VDataTypeMappingSetDlgData* set) const;
  // False (and nothing added) when the set is listed already. A set taken out and put back in the
  // same dialog keeps its one reference.
  bool Add(VDataTypeMappingSetDlgData* set);
  void Remove(VDataTypeMappingSetDlgData* set);

 private:
  std::vector<VSmartPtr<VDataTypeMappingSetDlgData>> sets_;
  VRoleRefListField refs_;
};

// A dialog data whose element refers to mapping sets: what the "Mapping Sets" page shows.
class VMappingSetOwner {
 public:
  virtual ~VMappingSetOwner() = default;
  virtual VMappingSetRefsField& MappingSets() = 0;
};

// An included data type set of a component type's internal behaviour: a literal prefix and the
// data types its code uses beside those its elements name.
class VIncludedDataTypeSetDlgData : public VDialogData {
 public:
  // parent: the component type's dialog data; set: the model's set (null for a new one).
  VIncludedDataTypeSetDlgData(VDialogData* parent, const ElementPtr& set);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override { return -1; }
  QString GetDisplayName() const override { return prefix_; }

  const QString& GetLiteralPrefix() const { return prefix_; }
  void SetLiteralPrefix(const QString& prefix) { prefix_ = prefix; }
  const ElementPtr& SetObject() const { return set_; }
  // The data types the set lists (removed ones among them) and those added in the sheet.
  const std::vector<ElementPtr>& DataTypes() const { return dataTypes_.Loaded(); }
  const std::vector<ElementPtr>& AddedDataTypes() const { return dataTypes_.Added(); }
  void AddDataType(const ElementPtr& type) { dataTypes_.Add(type); }
  void RemoveDataType(const ElementPtr& type) { dataTypes_.Remove(type); }
  bool IsDataTypeRemoved(const ElementPtr& type) const { return dataTypes_.IsRemoved(type.Get()); }
  bool IsDeleted() const { return deleted_; }
  void MarkDeleted() { deleted_ = true; }
  // Changed since the load (a new set, a new prefix, data types added or removed, deleted).
  bool HasChanges() const;
  // What the set's dialog edits: a cancelled dialog puts back what it found.
  struct Edits {
    QString prefix;
    VRoleRefListField::Edits dataTypes;
  };
  Edits GetEdits() const { return {prefix_, dataTypes_.GetEdits()}; }
  void RestoreEdits(const Edits& edits) {
    prefix_ = edits.prefix;
    dataTypes_.RestoreEdits(edits.dataTypes);
  }

 private:
  ElementPtr set_;
  QString prefix_;
  QString loadedPrefix_;
  VRoleRefListField dataTypes_{mr::objsrv::kIncludedDataTypesRole};
  bool deleted_ = false;
};
