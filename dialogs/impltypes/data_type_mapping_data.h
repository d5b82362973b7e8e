#pragma once
// The rows of the "Data Type Mapping" dialog of an ECU project: for each component type of the
// project, each application data type it uses with the mapping set and the data type map that
// map it now. "Find Mapping" proposes implementation data types through the model service's
// mapping service; Store writes the chosen types into the maps, makes new maps in the target
// mapping set (which each component type then names once) and new implementation data types,
// and reports what it created. The rules are in docs/model-service-rules.md.
#include <map>
#include <vector>

#include <QString>

#include "dialogs/framework/dialog_data.h"

namespace mr::objsrv {
class IDataTypeMappingService;
}

// Row states; MappingStateText gives what the dialog shows.
enum VDataTypeMappingState : int {
  kMappingStateNone = 0,
  kMappingStateExists = 1,
  kMappingStateUnmapped = 2,
  kMappingStateNew = 3,
  kMappingStateCreate = 4,
  kMappingStateUserDefined = 5,
  kMappingStateIgnore = 6,
  kMappingStateNoMapping = 7,
};
QString MappingStateText(int state);

// A row: (component type, the set that holds its map or null, application data type), compared
// part by part by the elements' keys.
struct VDataTypeMappingKey {
  VDialogData::ElementPtr componentType, mappingSet, applicationType;
  bool operator<(const VDataTypeMappingKey& other) const;
};

struct VDataTypeMappingEntry {
  VDialogData::ElementPtr implementationType;  // current or proposed
  VDialogData::ElementPtr map;                 // the existing map
  int state = kMappingStateNone;
  bool editable = true;
  int compatibilityLevel = -1;  // of the existing map; -1 when the service gave none
  VDialogData::ElementPtr baseType;  // a platform type a type to be made is based on
};

class VDataTypeMapStore;

class VDataTypeMappingDlgData : public VDlgDataOf<VDataTypeMappingDlgData> {
 public:
  explicit VDataTypeMappingDlgData(const VSmartPtr<VDataItem>& project);
  VDataTypeMappingDlgData(const VDataTypeMappingDlgData& other);
  ~VDataTypeMappingDlgData() override;

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  // Refuses a store that would drop rows: new maps need a mapping set to go into.
  int Validate() override;
  QString GetKindCaption() const override { return {}; }
  // The rows are worked on whatever the project's state: a read-only project only stores nothing.
  bool IsControlReadOnly(int, int) const override { return false; }

  void Reset();
  // Proposes a mapping for every editable row that has none. What it looked at: the rows without
  // a mapping (open) and those it found one for (found).
  struct Found {
    int open = 0, found = 0;
  };
  Found FindMapping();
  void SetTypeChoice(int choice);
  int GetTypeChoice() const { return typeChoice_; }
  void SetImplTypePackage(const ElementPtr& package);
  void SetPlatformTypePackage(const ElementPtr& package);
  const ElementPtr& GetPlatformTypePackage() const { return platformPackage_; }

  bool createPrimitiveTypes = false;
  bool createComplexTypes = false;
  bool preferInteger = true;
  QString prefix, postfix;
  QString implementationPackageName;
  QString mappingSetName;

  VDataTypeMappingEntry GetRowEntry(const VDataTypeMappingKey& key);
  void SetRowState(const VDataTypeMappingKey& key, int state);
  void SetRowImplType(const VDataTypeMappingKey& key, const ElementPtr& type);
  const std::map<VDataTypeMappingKey, VDataTypeMappingEntry>& Rows() const { return rows_; }
  // What the last Store created (packages, the mapping set, implementation data types).
  int LastCreatedCount() const { return lastCreated_; }

 private:
  void ResetOptions();
  void ClearRows();
  using IElement = mr::objsrv::IElement;
  void LoadRows(IElement* project);
  bool IsRowEditable(const VDataTypeMappingKey& key);
  int GetCompatibilityLevel(IElement* map);
  void ApplyOptionsToService();
  Found ProposeMappings();
  bool MatchesTypeChoice(IElement* type) const;
  ElementPtr FindUsedImplType(IElement* app) const;
  bool MayCreateType(IElement* app) const;
  ElementPtr FindPlatformType(IElement* app);
  ElementPtr FindCustomType(IElement* app);
  mr::com::ComPtr<mr::objsrv::IDataTypeMappingService> GetMappingService();
  ElementPtr GetTargetMappingSet(bool create);
  ElementPtr GetMappingSetPackage();
  ElementPtr GetImplTypePackage(bool create);
  ElementPtr CreateImplType(const VDataTypeMappingKey& key, const VDataTypeMappingEntry& entry, const ElementPtr& package);
  void StoreRow(const VDataTypeMappingKey& key, const VDataTypeMappingEntry& entry, VDataTypeMapStore& maps);
  // Writes the maps the rows stored so far; each component type that got a new map names its set.
  void WriteMaps(VDataTypeMapStore& maps);
  void AddMappingSetToComponentType(IElement* componentType, IElement* set);
  void ReportCreatedObjects();
  void NotifyCreatedObjects();
  void RememberCreated(const ElementPtr& e);

  std::map<QString, std::vector<ElementPtr>> usedImplTypes_;  // application type key -> types
  ElementPtr platformPackage_, implPackage_, mappingSetPackage_, targetSet_;
  bool useCustomTypes_ = false;
  int typeChoice_ = 0;
  std::map<VDataTypeMappingKey, VDataTypeMappingEntry> rows_;
  mr::com::ComPtr<mr::objsrv::IDataTypeMappingService> service_;
  std::vector<ElementPtr> created_;
  int lastCreated_ = 0;
};
