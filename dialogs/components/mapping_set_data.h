#pragma once
// The dialog data of a data type mapping set (its data type maps, its mode request type maps and
// the component types that refer to it) and of the included data type sets of a component type.
// Everything stays in memory until the owning sheet stores.
#include <vector>

#include "dialogs/dialog_data.h"

class VDataTypeMappingSetDlgData;

// One data type map of a set: an application data type mapped onto an implementation data type.
class VDataTypeMapDlgData : public VDialogData {
 public:
  // map: the model's map (null for a map that does not exist yet).
  VDataTypeMapDlgData(VDataTypeMappingSetDlgData* set, const ElementPtr& map);
  bool Load(bool = true) override { return true; }
  bool Store(bool complete = true) override;
  int Validate() override { return -1; }

  const ElementPtr& ApplicationType() const { return application_; }
  const ElementPtr& ImplementationType() const { return implementation_; }
  void SetApplicationType(const ElementPtr& type) { application_ = type; }
  void SetImplementationType(const ElementPtr& type) { implementation_ = type; }
  const ElementPtr& MapObject() const { return map_; }
  // Short names ("<NONE>" without a type) and package paths ("/" without a type).
  QString GetApplicationTypeText() const;
  QString GetImplementationTypeText() const;
  QString GetApplicationTypePackagePath() const;
  QString GetImplementationTypePackagePath() const;

 private:
  VDataTypeMappingSetDlgData* set_;
  ElementPtr application_, implementation_, map_;
};

// One mode declaration group of the workspace with the implementation data type a map of the set
// gives it (none while it is unmapped).
class VModeRequestTypeMapDlgData : public VDialogData {
 public:
  VModeRequestTypeMapDlgData(VDataTypeMappingSetDlgData* set, const ElementPtr& group, const ElementPtr& map);
  bool Load(bool = true) override { return true; }
  bool Store(bool complete = true) override;
  int Validate() override { return -1; }

  const ElementPtr& ModeGroup() const { return group_; }
  const ElementPtr& ImplementationType() const { return implementation_; }
  void SetImplementationType(const ElementPtr& type) { implementation_ = type; }
  const ElementPtr& MapObject() const { return map_; }
  // The model's map of the group, with its implementation data type.
  void TakeMap(const ElementPtr& map);
  QString GetModeGroupText() const;
  QString GetImplementationTypeText() const;
  QString GetModeGroupPackagePath() const;
  QString GetImplementationTypePackagePath() const;

 private:
  VDataTypeMappingSetDlgData* set_;
  ElementPtr group_, implementation_, map_;
};

using VDataTypeMapList = std::vector<VSmartPtr<VDataTypeMapDlgData>>;
using VModeRequestTypeMapList = std::vector<VSmartPtr<VModeRequestTypeMapDlgData>>;

class VDataTypeMappingSetDlgData : public VDialogData {
 public:
  explicit VDataTypeMappingSetDlgData(const VSmartPtr<VDialogConfig>& config);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;

  // The element as a mapping set (null without one).
  ElementPtr GetMappingSetObject() const;
  // The entries, read from the model on first use; null when the set's maps cannot be read.
  VDataTypeMapList* GetDataTypeMaps();
  VModeRequestTypeMapList* GetModeRequestTypeMaps();
  void AddDataTypeMap(const VSmartPtr<VDataTypeMapDlgData>& map) { dataTypeMaps_.push_back(map); }
  // The application data types the set's entries map, in entry order.
  std::vector<ElementPtr> CollectMappedApplicationTypes();

  // Every component type of the workspace, in the model's order.
  static VDataItemList CollectAssignableComponentTypes();
  // The component types that refer to the set (as assigned in the dialog).
  const VDataItemList& GetAssignedComponentTypes() const { return assigned_; }
  void AssignComponentType(const VSmartPtr<VDataItem>& type);
  void UnassignComponentType(const VSmartPtr<VDataItem>& type);

  bool CreateElement();

 private:
  bool modeMapsLoaded_ = false;
  bool dataMapsLoaded_ = false;
  VModeRequestTypeMapList modeMaps_;
  VDataTypeMapList dataTypeMaps_;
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
  const std::vector<ElementPtr>& DataTypes() const { return dataTypes_; }
  const std::vector<ElementPtr>& AddedDataTypes() const { return added_; }
  void AddDataType(const ElementPtr& type);
  void RemoveDataType(const ElementPtr& type);
  bool IsDataTypeRemoved(const ElementPtr& type) const;
  bool IsDeleted() const { return deleted_; }
  void MarkDeleted() { deleted_ = true; }
  // Changed since the load (a new set, a new prefix, data types added or removed, deleted).
  bool HasChanges() const;
  // What the set's dialog edits: a cancelled dialog puts back what it found.
  struct Edits {
    QString prefix;
    std::vector<ElementPtr> added, removed;
  };
  Edits GetEdits() const { return {prefix_, added_, removed_}; }
  void RestoreEdits(const Edits& edits) {
    prefix_ = edits.prefix;
    added_ = edits.added;
    removed_ = edits.removed;
  }

 private:
  ElementPtr set_;
  QString prefix_;
  QString loadedPrefix_;
  std::vector<ElementPtr> dataTypes_, added_, removed_;
  bool deleted_ = false;
};
