/*
 * Reads, edits and writes data type mapping sets, the references component types hold to them, and
 * included data type sets. The reference to a mapping set lies at the component type, not in the
 * set: the set's Load therefore asks for its referrers, and its Store goes to each assigned or
 * unassigned type and changes the reference there. VMappingSetRefsField handles the same relation
 * from the referring side and keeps two lists in step, the sets' dialog data and the references to
 * write. Load belongs before any edit, since it replaces the assigned types, the listed sets and
 * the prefix.
 */
#include "dialogs/components/mapping_set_data.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;

using ElementPtr = VDialogData::ElementPtr;

// ---- the set --------------------------------------------------------------------------------

VDataTypeMappingSetDlgData::VDataTypeMappingSetDlgData(const VSmartPtr<VDialogConfig>& config) : VDialogData(config) {}

QString VDataTypeMappingSetDlgData::GetKindCaption() const {
  return LoadResourceString(component_text::kMappingSetCaption);
}

VDialogData::ElementPtr VDataTypeMappingSetDlgData::GetMappingSetObject() const {
  if (!HasElement()) return nullptr;
  return GetElement().As<mr::objsrv::IDataTypeMappingSet>() ? GetElement() : nullptr;
}

bool VDataTypeMappingSetDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (HasElement()) {
    // A repeated load reads the assignment anew: the list holds each component type once.
    assigned_.clear();
    // A reload drops unstored assignments and unassignments alike; data without an element keeps
    // them, as it has no referrers to read.
    unassigned_.clear();
    ComPtr<mr::objsrv::ICollection> referrers;
    ThrowIfFailed(GetElement()->GetReferrersOfKind(kind::kComponentType, &referrers));
    // A set that thousands of types name is listed in one pass: each type once, by its key.
    std::set<QString> listed;
    for (const ComPtr<IElement>& type : vmodel::Items(referrers.Get())) {
      if (!listed.insert(vmodel::Key(type.Get())).second) continue;
      VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(type.Get());
      if (item) assigned_.push_back(item);
    }
  }
  // The maps are read once: the pages hold their rows.
  if (!dataTypeMaps.IsLoaded()) {
    if (const ElementPtr set = GetMappingSetObject())
      dataTypeMaps.Load(set.Get());
    else
      dataTypeMaps.BeginLoad();
  }
  return VDialogData::Load(complete);
}

// Works in two passes on the first call: a row for each group, then the set's maps laid over those
// rows. Later calls return the same rows, so edits made in them survive.
VRowListField<VModeRequestTypeMapRow>* VDataTypeMappingSetDlgData::ModeRequestTypeMaps() {
  if (modeMaps_.IsLoaded()) return &modeMaps_;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  // Returning before BeginLoad leaves the list unloaded, so a later call can try again once there
  // is a model.
  if (!model) return &modeMaps_;
  modeMaps_.BeginLoad();
  VWspReadAccess access;
  // One row per mode declaration group of the workspace, mapped or not; a group that the set
  // maps more than once gets a further row per further map.
  std::map<QString, VModeRequestTypeMapRow*> byGroup;
  ComPtr<mr::objsrv::ICollection> groups;
  ThrowIfFailed(model->GetElementsOfKind(kind::kModeDeclarationGroup, &groups));
  for (const ComPtr<IElement>& group : vmodel::Items(groups.Get())) {
    VModeRequestTypeMapRow* row = modeMaps_.AddNew();
    row->group.SetElement(group.Get());
    byGroup[vmodel::Key(group.Get())] = row;
  }
  const ElementPtr set = GetMappingSetObject();
  // A set not yet in the model has no maps: the groups stay listed as unmapped rows, which Kept()
  // rejects until a type is chosen.
  if (!set) return &modeMaps_;
  for (const ComPtr<IElement>& map : vmodel::Children(set.Get(), kind::kModeRequestTypeMap)) {
    const ElementPtr group = ReferenceOrNone(map.Get(), Prop::ModeGroup);
    if (!group) continue;
    auto it = byGroup.find(vmodel::Key(group.Get()));
    if (it == byGroup.end()) continue;
    // With maps m1 and m2 for one group, m1 is bound to the group's prepared row; m2 finds that
    // row taken and becomes a further row.
    if (!it->second->Element())
      it->second->Bind(map);
    else
      modeMaps_.AddLoaded(map);
  }
  return &modeMaps_;
}

// Goes by the rows as edited, not by the model: removed rows and rows without an application type
// are passed over, and a type mapped by two rows appears twice.
std::vector<VDialogData::ElementPtr> VDataTypeMappingSetDlgData::CollectMappedApplicationTypes() const {
  std::vector<ElementPtr> types;
  for (const auto& m : dataTypeMaps.Get())
    if (!m->IsRemoved())
      if (ElementPtr type = m->application.Element()) types.push_back(type);
  return types;
}

VDataItemList VDataTypeMappingSetDlgData::CollectAssignableComponentTypes() {
  VDataItemList types;
  VWspReadAccess access;
  for (const ComPtr<IElement>& type : WorkspaceElementsOfKind(kind::kComponentType))
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(type.Get()); item && !item->GetKey().isEmpty())
      types.push_back(item);
  return types;
}

// Compares elements, not items, because two data items can wrap the same element. Taking the type
// out of unassigned_ matters too: Store adds first and removes afterwards, so a type left in both
// lists would lose its reference.
void VDataTypeMappingSetDlgData::AssignComponentType(const VSmartPtr<VDataItem>& type) {
  if (!type) return;
  const ElementPtr object(type->GetObject());
  auto same = [&](const VSmartPtr<VDataItem>& a) { return SameElementObject(ElementPtr(a->GetObject()).Get(), object.Get()); };
  if (std::none_of(assigned_.begin(), assigned_.end(), same)) assigned_.push_back(type);
  unassigned_.erase(std::remove_if(unassigned_.begin(), unassigned_.end(), same), unassigned_.end());
}

void VDataTypeMappingSetDlgData::UnassignComponentType(const VSmartPtr<VDataItem>& type) {
  if (!type) return;
  // Absence from assigned_ alone would not tell Store that there is a reference to remove.
  unassigned_.push_back(type);
  assigned_.erase(std::remove(assigned_.begin(), assigned_.end(), type), assigned_.end());
}

bool VDataTypeMappingSetDlgData::CreateElement() {
  return CreateInPackage(kind::kDataTypeMappingSet, &bo::Answers<mr::objsrv::IDataTypeMappingSet>);
}

bool VDataTypeMappingSetDlgData::Store(bool complete) {
  if (!HasElement() && !CreateElement()) return false;
  // Read-only data counts as stored: the answer is true, with neither references nor maps written.
  if (IsReadOnly()) return true;
  const ElementPtr set = GetMappingSetObject();
  if (!set) return true;
  // A component type that refers to the set already keeps its one reference.
  for (const VSmartPtr<VDataItem>& type : assigned_) AddMappingSetReference(ElementPtr(type->GetObject()).Get(), set.Get());
  for (const VSmartPtr<VDataItem>& type : unassigned_)
    RemoveMappingSetReference(ElementPtr(type->GetObject()).Get(), set.Get());
  // The removals are done and must not run again at the next store. assigned_ stays, since adding
  // an existing reference writes nothing.
  unassigned_.clear();
  modeMaps_.Store(set.Get());
  dataTypeMaps.Store(set.Get());
  return VDialogData::Store(complete);
}

int VDataTypeMappingSetDlgData::Validate() {
  constexpr int kName = 16214;
  return ValidateNameAndSiblings(kind::kDataTypeMappingSet, kName);
}

// ---- references of component types to sets -----------------------------------------------

QString MappingSetsRoleOf(IElement* componentType) {
  QVariant realization;
  if (componentType) componentType->GetProperty(Prop::ComponentKind, &realization);
  const int k = realization.toInt();
  if (k == kind::kCompositionKind || k == kind::kParameterComponentKind)
    return QStringLiteral("DATA-TYPE-MAPPING-REFS/DATA-TYPE-MAPPING-REF");
  return QString::fromLatin1(mr::objsrv::kComponentMappingSetsRole);
}

std::vector<VDialogData::ElementPtr> ReferencedMappingSets(IElement* componentType) {
  // The role depends on the kind of the component type, so the field gets the function that works
  // it out instead of a fixed role.
  VRoleRefListField sets(&MappingSetsRoleOf);
  sets.Load(componentType);
  return sets.Loaded();
}

bool AddMappingSetReference(IElement* componentType, IElement* set) {
  if (!componentType || !set) return false;
  VRoleRefListField sets(&MappingSetsRoleOf);
  sets.Load(componentType);
  // When the set is listed already, Add answers false and Store is not reached; false here means
  // that nothing was written.
  return sets.Add(ElementPtr(set)) && sets.Store(componentType);
}

bool RemoveMappingSetReference(IElement* componentType, IElement* set) {
  if (!componentType || !set) return false;
  VRoleRefListField sets(&MappingSetsRoleOf);
  sets.Load(componentType);
  sets.Remove(ElementPtr(set));
  return sets.Store(componentType);
}

void VMappingSetRefsField::Load(IElement* owner) {
  sets_.clear();
  refs_.Load(owner);
  for (const ElementPtr& target : refs_.Loaded()) {
    VSmartPtr<VDialogConfig> config(new VDataTypeMappingSetDlgConfig);
    config->SetObject(VDataManager::WrapObject(target.Get()));
    VSmartPtr<VDataTypeMappingSetDlgData> set(new VDataTypeMappingSetDlgData(config));
    // Even with false, this reads the set's referrers and data type maps; its mode request type
    // maps wait for ModeRequestTypeMaps().
    set->Load(false);
    sets_.push_back(set);
  }
}

bool VMappingSetRefsField::Has(const VDataTypeMappingSetDlgData* set) const {
  if (!set) return false;
  const ElementPtr object = set->GetMappingSetObject();
  return std::any_of(sets_.begin(), sets_.end(), [&](const VSmartPtr<VDataTypeMappingSetDlgData>& s) {
    // A set without an element can match only as the same object; the test of object keeps two new
    // sets from being compared by their missing elements.
    return s.Get() == set || (object && SameElementObject(s->GetMappingSetObject().Get(), object.Get()));
  });
}

bool VMappingSetRefsField::Add(VDataTypeMappingSetDlgData* set) {
  if (!set || Has(set)) return false;
  sets_.push_back(VSmartPtr<VDataTypeMappingSetDlgData>(set));
  // Only a set that has an element gives a reference to write; one without is merely listed.
  if (const ElementPtr object = set->GetMappingSetObject()) refs_.Add(object);
  return true;
}

// Finds the entry by pointer, unlike Has: another dialog data of the same element removes nothing,
// so pass an entry taken from Get().
void VMappingSetRefsField::Remove(VDataTypeMappingSetDlgData* set) {
  auto it = std::find_if(sets_.begin(), sets_.end(),
                         [&](const VSmartPtr<VDataTypeMappingSetDlgData>& s) { return s.Get() == set; });
  if (it == sets_.end()) return;
  // Must come before the erase, which invalidates the iterator the element is read through.
  if (const ElementPtr object = (*it)->GetMappingSetObject()) refs_.Remove(object);
  sets_.erase(it);
}

// ---- included data type sets -------------------------------------------------------------

VIncludedDataTypeSetDlgData::VIncludedDataTypeSetDlgData(VDialogData* parent, const ElementPtr& set)
    : VDialogData(*parent), set_(set) {
  // The base was copied from the parent's data, so both members are set anew; otherwise this data
  // would not stand for its own set.
  parent_ = parent;
  element_ = set;
}

bool VIncludedDataTypeSetDlgData::Load(bool) {
  if (!set_) return true;
  QVariant prefix;
  ThrowIfFailed(set_->GetProperty(Prop::LiteralPrefix, &prefix));
  prefix_ = loadedPrefix_ = prefix.toString();
  dataTypes_.Load(set_.Get());
  return true;
}

bool VIncludedDataTypeSetDlgData::HasChanges() const {
  // Deleting counts as a change only for a set the model holds. A new set that is not deleted
  // always counts as changed, even with an empty prefix and no types.
  if (deleted_) return bool(set_);
  if (!set_) return true;
  return prefix_ != loadedPrefix_ || dataTypes_.IsDirty();
}

bool VIncludedDataTypeSetDlgData::Store(bool) {
  if (!parent_) return false;
  if (!HasChanges()) return true;
  // A set made and deleted in the same dialog never reaches the model.
  if (deleted_) {
    ThrowIfFailed(set_->Delete());
    // With set_ null and deleted_ still true, HasChanges() answers false, so a repeated store does
    // not delete again.
    set_ = nullptr;
    element_ = nullptr;
    return true;
  }
  const ElementPtr owner = parent_->GetElement();
  // The parent's element has to exist by now; without it the store throws instead of answering
  // false.
  if (!owner) ThrowIfFailed(E_POINTER);
  if (!set_) {
    ThrowIfFailed(owner->CreateChild(kind::kIncludedDataTypeSet, QString(), -1, &set_));
    element_ = set_;
  }
  QVariant prefix;
  ThrowIfFailed(set_->GetProperty(Prop::LiteralPrefix, &prefix));
  // Compared with the model's present value, so a store that changes only data types leaves the
  // prefix alone. Clearing a prefix "A_" writes an empty QVariant, not an empty string; a new set
  // with no prefix reads as empty and gets no write.
  if (prefix.toString() != prefix_)
    ThrowIfFailed(set_->SetProperty(Prop::LiteralPrefix, prefix_.isEmpty() ? QVariant() : QVariant(prefix_)));
  loadedPrefix_ = prefix_;
  dataTypes_.Store(set_.Get());
  return true;
}
