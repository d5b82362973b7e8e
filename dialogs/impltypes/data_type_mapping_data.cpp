/*
 * Lists how the application data types of an ECU project map to implementation data types,
 * proposes types for the open rows and writes the result to the model. Load fills rows_ from the
 * model's usage list. FindMapping hands the options to the mapping service and then turns open
 * rows into proposals, which the row setters can change. Store makes missing types and collects
 * the map changes in a VDataTypeMapStore, which is flushed before a type is made because that step
 * reads the maps in the model. New elements gather in created_ for the closing report and
 * notification.
 */
#include "dialogs/impltypes/data_type_mapping_data.h"

#include <algorithm>

#include "core/bo/data_type_mapping.h"
#include "core/bo/platform_types.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/format.h"
#include "util/message_box_runner.h"
#include "util/output_window.h"
#include "util/string_resources.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

constexpr int kMappingCreatedText = 16066;  // "%d implementation data type(s) created\n"

using ElementPtr = VDialogData::ElementPtr;

QString MappingKeyText(IElement* e) {
  QString key;
  if (e) e->GetKey(&key);
  return key;
}

// Two different pointers can stand for one model element, so the keys decide when the pointers
// differ. Two nulls count as the same, a null and an element do not.
bool SameMappingObject(IElement* a, IElement* b) { return a == b || (a && b && MappingKeyText(a) == MappingKeyText(b)); }

int MappingKindOf(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}

// Only S_OK counts as a found target. Another success code such as S_FALSE gives null, which a
// SUCCEEDED test would let through.
ElementPtr MappingReference(IElement* e, Prop p) {
  ElementPtr target;
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

// A null element, or one whose state cannot be read, counts as writable.
bool MappingReadOnly(IElement* e) {
  VARIANT_BOOL r = VARIANT_FALSE;
  return e && SUCCEEDED(e->GetReadOnly(&r)) && r == VARIANT_TRUE;
}

// A null element gives a null service, but a failing call throws. The path and setting lookups
// below instead turn a failure into an empty answer, since a workspace may simply not have the
// default they ask for.
ComPtr<os::IModelService> MappingServiceOf(IElement* e) {
  ComPtr<os::IModelService> service;
  if (e) ThrowIfFailed(e->GetOwnerModel(&service));
  return service;
}

ComPtr<os::IModel> MappingModelOf(IElement* e) {
  ComPtr<os::IModelService> service = MappingServiceOf(e);
  return service ? service.As<os::IModel>() : ComPtr<os::IModel>();
}

ElementPtr MappingFindPath(os::IModel* model, const QString& path) {
  ElementPtr e;
  if (!model || path.isEmpty() || FAILED(model->FindByPath(path, &e))) return nullptr;
  return e;
}

QString MappingSetting(os::IModel* model, const QString& section, const QString& key) {
  QString value;
  if (!model || FAILED(model->ReadSetting(section, key, &value))) value.clear();
  return value;
}

ComPtr<os::IDataTypeAccess> MappingTypeAccessOf(IElement* element) {
  ComPtr<os::IElementAccess> access;
  GetElementAccessOfModel(element, &access);
  return access ? access.As<os::IDataTypeAccess>() : ComPtr<os::IDataTypeAccess>();
}

}  // namespace

QString MappingStateText(int state) {
  switch (state) {
    case kMappingStateExists: return QStringLiteral("exists");
    case kMappingStateNew: return QStringLiteral("new");
    case kMappingStateCreate: return QStringLiteral("create data type");
    case kMappingStateUserDefined: return QStringLiteral("user defined");
    case kMappingStateIgnore: return QStringLiteral("ignore");
    case kMappingStateNoMapping: return QStringLiteral("no mapping possible");
    default: return QStringLiteral("-");
  }
}

// Orders by the key texts and not by pointers, so that separate pointers to one element find the
// same row. A missing part counts as empty text: component type C with application type A gives
// one row without a set and another under set S.
bool VDataTypeMappingKey::operator<(const VDataTypeMappingKey& other) const {
  const auto parts = [](const VDataTypeMappingKey& k) {
    return std::make_tuple(MappingKeyText(k.componentType.Get()), MappingKeyText(k.mappingSet.Get()), MappingKeyText(k.applicationType.Get()));
  };
  return parts(*this) < parts(other);
}

VDataTypeMappingDlgData::VDataTypeMappingDlgData(const VSmartPtr<VDataItem>& project)
    : VDlgDataOf(project, VSmartPtr<VDataItem>(), true) {}

VDataTypeMappingDlgData::VDataTypeMappingDlgData(const VDataTypeMappingDlgData& other)
    : VDlgDataOf(other), rows_(other.rows_) {}

VDataTypeMappingDlgData::~VDataTypeMappingDlgData() = default;

bool VDataTypeMappingDlgData::Load(bool) {
  // The usage list is asked for a whole project, so an element of another kind is refused before
  // any option is touched.
  if (!HasElement() || MappingKindOf(GetElement().Get()) != kind::kEcuProject) return false;
  ResetOptions();
  LoadRows(GetElement().Get());
  return true;
}

void VDataTypeMappingDlgData::Reset() {
  // LoadRows adds to rows_ and usedImplTypes_ and does not empty them, so rows that have left the
  // model would stay without this.
  ClearRows();
  Load(true);
}

VDataTypeMappingDlgData::Found VDataTypeMappingDlgData::FindMapping() {
  // The service proposes by its own copy of the options, so they must reach it before the search.
  ApplyOptionsToService();
  return ProposeMappings();
}

// 0 asks for platform types and 1 for custom ones. Both members are set here because the search
// reads typeChoice_ while the service is given useCustomTypes_.
void VDataTypeMappingDlgData::SetTypeChoice(int choice) {
  typeChoice_ = choice;
  useCustomTypes_ = choice == 1;
}

void VDataTypeMappingDlgData::SetImplTypePackage(const ElementPtr& package) {
  VWspReadAccess access;
  // GetImplTypePackage returns this member before it looks for a default. Setting null therefore
  // brings the default lookup back.
  implPackage_ = package;
  if (auto service = GetMappingService()) ThrowIfFailed(service->SetImplementationTypePackage(package.Get()));
}

void VDataTypeMappingDlgData::SetPlatformTypePackage(const ElementPtr& package) {
  VWspReadAccess access;
  platformPackage_ = package;
  if (auto service = GetMappingService()) ThrowIfFailed(service->SetPlatformTypePackage(package.Get()));
}

VDataTypeMappingEntry VDataTypeMappingDlgData::GetRowEntry(const VDataTypeMappingKey& key) {
  // A key without a component type never enters rows_: LoadRows skips it, and so do the two
  // setters below.
  if (!key.componentType) return {};
  return rows_[key];
}

void VDataTypeMappingDlgData::SetRowState(const VDataTypeMappingKey& key, int state) {
  if (key.componentType) rows_[key].state = state;
}

void VDataTypeMappingDlgData::SetRowImplType(const VDataTypeMappingKey& key, const ElementPtr& type) {
  if (key.componentType) rows_[key].implementationType = type;
}

void VDataTypeMappingDlgData::ResetOptions() {
  SetTypeChoice(0);
  createPrimitiveTypes = false;
  createComplexTypes = false;
  if (auto service = GetMappingService()) {
    ThrowIfFailed(service->SetPlatformTypePackage(nullptr));
    ThrowIfFailed(service->SetImplementationTypePackage(nullptr));
  }
}

void VDataTypeMappingDlgData::ClearRows() {
  rows_.clear();
  usedImplTypes_.clear();
}

void VDataTypeMappingDlgData::LoadRows(IElement* project) {
  ComPtr<os::IDataTypeAccess> access = MappingTypeAccessOf(project);
  if (!access) return;
  ComPtr<os::IObjectList> usage;
  ThrowIfFailed(access->GetDataTypeUsage(project, &usage));
  int count = 0;
  if (usage) ThrowIfFailed(usage->GetCount(&count));
  // The model's collections count from 1, so the last index is the count itself.
  for (int i = 1; i <= count; ++i) {
    ComPtr<mr::com::IUnknown> item;
    ThrowIfFailed(usage->GetItem(i, &item));
    ComPtr<os::IDataTypeUsageEntry> entry = item ? item.As<os::IDataTypeUsageEntry>() : nullptr;
    if (!entry) continue;
    VDataTypeMappingKey key;
    VDataTypeMappingEntry value;
    ThrowIfFailed(entry->GetComponentType(&key.componentType));
    ThrowIfFailed(entry->GetApplicationType(&key.applicationType));
    ThrowIfFailed(entry->GetDataTypeMap(&value.map));
    if (value.map) {
      // A map whose implementation type is missing still stays in the row. The row shows as
      // unmapped, but a store then changes this map and does not add a second one.
      if (ElementPtr parent = MappingReference(value.map.Get(), Prop::MappedImplementationType); parent) value.implementationType = parent;
      ElementPtr owner;
      if (value.map->GetParent(&owner) == S_OK && MappingKindOf(owner.Get()) == kind::kDataTypeMappingSet) key.mappingSet = owner;
    }
    value.state = value.implementationType ? kMappingStateExists : kMappingStateUnmapped;
    // Needs the complete key, because the mapping set found above can make the row read-only.
    value.editable = IsRowEditable(key);
    value.compatibilityLevel = GetCompatibilityLevel(value.map.Get());
    if (!key.componentType) continue;
    // Usage entries with equal keys share one row, and the last one read holds.
    rows_[key] = value;
    // A type that a map uses already is offered to the other rows of its application type,
    // unless the map cannot work.
    if (value.compatibilityLevel != 0 && value.implementationType && key.mappingSet && key.applicationType) {
      // The list keeps each type once, in the order found. If maps lead application type A to T1,
      // T1 and T2, it holds T1 and T2, and FindUsedImplType takes the first that fits the type
      // choice.
      auto& used = usedImplTypes_[MappingKeyText(key.applicationType.Get())];
      if (std::none_of(used.begin(), used.end(),
                       [&](const ElementPtr& t) { return SameMappingObject(t.Get(), value.implementationType.Get()); }))
        used.push_back(value.implementationType);
    }
  }
}

// The answer is -1 without a map, and it also stays -1 when the query sets no level. LoadRows
// shuts out only level 0, so an unknown level does not stop a type from being reused.
int VDataTypeMappingDlgData::GetCompatibilityLevel(IElement* map) {
  if (!map) return -1;
  int level = -1;
  QueryPortCompatibility(map, nullptr, &level);
  return level;
}

bool VDataTypeMappingDlgData::IsRowEditable(const VDataTypeMappingKey& key) {
  // With a writable component type, only a read-only mapping set blocks the row.
  if (!key.componentType || !MappingReadOnly(key.componentType.Get())) return !(key.mappingSet && MappingReadOnly(key.mappingSet.Get()));
  // A read-only component type cannot be given a new set reference. Its row is editable only if
  // the type already names the target set, since AddMappingSetToComponentType then has nothing to
  // write. If the references cannot be read, the row is locked.
  const ElementPtr target = GetTargetMappingSet(false);
  if (!target) return false;
  bool refused = false;
  const QList<os::ReferenceEntry> sets =
      RoleReferencesOf(key.componentType.Get(), QString::fromLatin1(os::kComponentMappingSetsRole), &refused);
  return !refused && std::any_of(sets.begin(), sets.end(), [&](const os::ReferenceEntry& r) { return SameMappingObject(r.target.Get(), target.Get()); });
}

ComPtr<os::IDataTypeMappingService> VDataTypeMappingDlgData::GetMappingService() {
  // Fetched on first use and kept. Without an element the answer is null, which callers have to
  // expect.
  if (service_ || !HasElement()) return service_;
  if (ComPtr<os::IDataTypeAccess> access = MappingTypeAccessOf(GetElement().Get()))
    ThrowIfFailed(access->GetDataTypeMappingService(&service_));
  return service_;
}

void VDataTypeMappingDlgData::ApplyOptionsToService() {
  ComPtr<os::IDataTypeMappingService> service = GetMappingService();
  if (!service) return;
  // A chosen platform package was already passed on by SetPlatformTypePackage, so only the case of
  // no choice is sent here.
  if (!platformPackage_) ThrowIfFailed(service->SetPlatformTypePackage(nullptr));
  ComPtr<os::IDataTypeMappingOptions> options;
  ThrowIfFailed(service->GetOptions(&options));
  if (!options) return;
  ThrowIfFailed(options->SetCreatePrimitiveTypes(ToVariantBool(createPrimitiveTypes)));
  ThrowIfFailed(options->SetUseCustomTypes(ToVariantBool(useCustomTypes_)));
  ThrowIfFailed(options->SetPreferInteger(ToVariantBool(preferInteger)));
  ThrowIfFailed(options->SetPrefix(prefix));
  ThrowIfFailed(options->SetPostfix(postfix));
}

// A type whose platform information cannot be read fits neither choice.
bool VDataTypeMappingDlgData::MatchesTypeChoice(IElement* type) const {
  VARIANT_BOOL platform = VARIANT_FALSE;
  int group = 0, id = 0;
  if (!type || FAILED(GetPlatformTypeInfo(type, &platform, &group, &id))) return false;
  return typeChoice_ == 0 ? platform == VARIANT_TRUE : platform != VARIANT_TRUE;
}

ElementPtr VDataTypeMappingDlgData::FindUsedImplType(IElement* app) const {
  const auto it = usedImplTypes_.find(MappingKeyText(app));
  if (it == usedImplTypes_.end()) return nullptr;
  for (const ElementPtr& t : it->second)
    if (MatchesTypeChoice(t.Get())) return t;
  return nullptr;
}

// Primitive and complex application types have separate switches, and an element that is no data
// type is refused whatever they say.
bool VDataTypeMappingDlgData::MayCreateType(IElement* app) const {
  if (MappingKindOf(app) != kind::kDataType) return false;
  return IsPrimitiveApplicationType(app) ? createPrimitiveTypes : createComplexTypes;
}

ElementPtr VDataTypeMappingDlgData::FindPlatformType(IElement* app) {
  ComPtr<os::IDataTypeMappingService> service = GetMappingService();
  // A missing service throws here, while FindCustomType below treats it as nothing found.
  if (!service) throw mr::com::ComError(E_POINTER);
  if (MappingKindOf(app) != kind::kDataType || !IsPrimitiveApplicationType(app)) return nullptr;
  ElementPtr type;
  ThrowIfFailed(service->ProposePlatformType(app, &type));
  return type;
}

ElementPtr VDataTypeMappingDlgData::FindCustomType(IElement* app) {
  ComPtr<os::IDataTypeMappingService> service = GetMappingService();
  if (MappingKindOf(app) != kind::kDataType || !service) return nullptr;
  ElementPtr type;
  ThrowIfFailed(service->ProposeExistingType(app, &type));
  return type;
}

// Tries the sources in a fixed order: a type already mapped for the same application type, then a
// platform or an existing custom type, and last the creation of a new one. Nothing is written to
// the model here; the rows only record what Store is to do.
VDataTypeMappingDlgData::Found VDataTypeMappingDlgData::ProposeMappings() {
  Found seen;
  for (auto& [key, row] : rows_) {
    if (!row.editable) continue;
    // Only rows without a decision are searched. Rows that exist, are already proposed, ignored or
    // user defined keep their state, so a second search does not undo the user's choice.
    if (row.state != kMappingStateNone && row.state != kMappingStateUnmapped && row.state != kMappingStateNoMapping)
      continue;
    // Counted before the search. With three open rows of which one gets a type, one finds nothing
    // and one may not be created, the result is open 3 and found 1.
    ++seen.open;
    IElement* app = key.applicationType.Get();
    VDataTypeMappingEntry next;
    next.map = row.map;
    if (ElementPtr used = FindUsedImplType(app)) {
      next.implementationType = used;
      next.state = kMappingStateNew;
    } else {
      const bool primitive = IsPrimitiveApplicationType(app);
      // With platform types chosen, a primitive type gets a platform type or no mapping at all;
      // custom types and creation are not tried. A complex type goes on to the custom search under
      // either choice.
      if (typeChoice_ == 0 && primitive) {
        next.implementationType = FindPlatformType(app);
        next.state = next.implementationType ? kMappingStateNew : kMappingStateNoMapping;
      } else if (ElementPtr custom = FindCustomType(app)) {
        next.implementationType = custom;
        next.state = kMappingStateNew;
      } else if (!MayCreateType(app)) {
        // The row keeps its former state and is still counted as open.
        continue;
      } else if (!primitive) {
        next.state = kMappingStateCreate;
      } else if (ElementPtr base = FindPlatformType(app)) {
        next.state = kMappingStateCreate;
        // The platform type is kept as the base that CreateImplType later hands to the service.
        // Complex types are created without one.
        next.baseType = base;
      } else {
        next.state = kMappingStateNoMapping;
      }
    }
    row = next;
    if (row.state == kMappingStateNew || row.state == kMappingStateCreate) ++seen.found;
  }
  return seen;
}

ElementPtr VDataTypeMappingDlgData::GetMappingSetPackage() {
  if (mappingSetPackage_ || !HasElement()) return mappingSetPackage_;
  ComPtr<os::IModel> model = MappingModelOf(GetElement().Get());
  mappingSetPackage_ = MappingFindPath(model.Get(), MappingSetting(model.Get(), kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets));
  // The setting is only a path, and an element of another kind may lie there. It is dropped, and
  // the lookup runs again on the next call.
  if (mappingSetPackage_ && MappingKindOf(mappingSetPackage_.Get()) != kind::kPackage) mappingSetPackage_ = nullptr;
  return mappingSetPackage_;
}

// The workspace's default set, else the set of the mapping set name in the default package of
// mapping sets (made there when create is asked). Only a store (create) makes it the
// workspace's default: opening the dialog and closing it with Cancel writes nothing.
ElementPtr VDataTypeMappingDlgData::GetTargetMappingSet(bool create) {
  ComPtr<os::IModel> model = HasElement() ? MappingModelOf(GetElement().Get()) : nullptr;
  // Read afresh on each call and placed before targetSet_, so a default the workspace names wins
  // over a set found or made earlier.
  if (ElementPtr d = MappingFindPath(model.Get(), MappingSetting(model.Get(), kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet));
      d && MappingKindOf(d.Get()) == kind::kDataTypeMappingSet)
    return d;
  if (!targetSet_) {
    ElementPtr package = GetMappingSetPackage();
    if (ComPtr<os::IPackage> p = package ? package.As<os::IPackage>() : nullptr) {
      ComPtr<ICollection> sets;
      ThrowIfFailed(p->GetElementsOfKind(kind::kDataTypeMappingSet, &sets));
      int n = 0;
      if (sets) sets->GetCount(&n);
      for (int i = 1; i <= n && !targetSet_; ++i) {
        ElementPtr s;
        ThrowIfFailed(sets->GetItem(i, &s));
        QString name;
        // The search stops at the first set with the wanted name; a set whose name cannot be read
        // is passed over.
        if (s && SUCCEEDED(s->GetShortName(&name)) && name == mappingSetName) targetSet_ = s;
      }
      if (!targetSet_ && create) {
        ThrowIfFailed(p->CreateElement(kind::kDataTypeMappingSet, mappingSetName, -1, &targetSet_));
        RememberCreated(targetSet_);
      }
    }
  }
  if (create && targetSet_) {
    QString path;
    ThrowIfFailed(targetSet_->GetPath(&path));
    WriteWorkspaceOption(kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet, path);
  }
  return targetSet_;
}

ElementPtr VDataTypeMappingDlgData::GetImplTypePackage(bool create) {
  // Covers both a package the user chose and one found or made by an earlier call, so one store
  // puts all its types into the same package.
  if (implPackage_) return implPackage_;
  ComPtr<os::IModel> model = HasElement() ? MappingModelOf(GetElement().Get()) : nullptr;
  const QString basePath = MappingSetting(model.Get(), kSectionDefaultPackages, kOptDefaultPackageDataTypes);
  ElementPtr base = MappingFindPath(model.Get(), basePath);
  ComPtr<os::IPackage> p = base ? base.As<os::IPackage>() : nullptr;
  if (!p) return nullptr;
  // The package is sought directly below the default one: with the default "/Types" and the name
  // "Impl" the path is "/Types/Impl". An element there that is no package is ignored.
  implPackage_ = MappingFindPath(model.Get(), basePath + u'/' + implementationPackageName);
  if (implPackage_ && MappingKindOf(implPackage_.Get()) != kind::kPackage) implPackage_ = nullptr;
  if (!implPackage_ && create) {
    QString name;
    ThrowIfFailed(model->ProposeElementName(kind::kPackage, implementationPackageName, base.Get(), 128, &name));
    ComPtr<os::IPackage> made;
    ThrowIfFailed(p->CreateSubPackage(name, &made));
    implPackage_ = ElementPtr(made.Get());
    RememberCreated(implPackage_);
  }
  return implPackage_;
}

ElementPtr VDataTypeMappingDlgData::CreateImplType(const VDataTypeMappingKey& key, const VDataTypeMappingEntry& entry,
                                                  const ElementPtr& package) {
  IElement* app = key.applicationType.Get();
  if (MappingKindOf(app) != kind::kDataType) return nullptr;
  ComPtr<os::IDataTypeMappingService> service = GetMappingService();
  if (!service) throw mr::com::ComError(E_POINTER);
  // The maps of the default set are reused first, then those of every other set.
  ComPtr<os::IModel> model = MappingModelOf(app);
  if (!model) throw mr::com::ComError(E_POINTER);
  // The service takes the sets in list order, which is why the preferred set is added by itself
  // and then left out of the loop. Without a valid default the list holds just the sets of the
  // model.
  ComPtr<ICollection> sets, all;
  ThrowIfFailed(model->CreateCollection(&sets));
  ElementPtr preferred = MappingFindPath(model.Get(), MappingSetting(model.Get(), kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet));
  if (preferred && MappingKindOf(preferred.Get()) == kind::kDataTypeMappingSet) ThrowIfFailed(sets->Add(preferred.Get()));
  ThrowIfFailed(model->GetElementsOfKind(kind::kDataTypeMappingSet, &all));
  int n = 0;
  if (all) all->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ElementPtr s;
    ThrowIfFailed(all->GetItem(i, &s));
    if (s && !SameMappingObject(s.Get(), preferred.Get())) ThrowIfFailed(sets->Add(s.Get()));
  }
  ComPtr<os::IDataTypeMappingOptions> options;
  ThrowIfFailed(service->GetOptions(&options));
  if (options) ThrowIfFailed(options->SetMappingSets(sets.Get()));
  // Receives the further elements the service makes along with the type, so that they are reported
  // and announced like the type itself.
  ComPtr<ICollection> nested;
  ThrowIfFailed(model->CreateCollection(&nested));
  ElementPtr made;
  ThrowIfFailed(service->CreateImplementationType(app, package.Get(), entry.baseType.Get(), &made, nested.Get()));
  int m = 0;
  nested->GetCount(&m);
  for (int i = 1; i <= m; ++i) {
    ElementPtr e;
    if (SUCCEEDED(nested->GetItem(i, &e)) && e) RememberCreated(e);
  }
  if (made) RememberCreated(made);
  return made;
}

// The maps a store writes, one row each: a map the rows found (two component types that use one
// set share its maps: the last row's type holds) or a map to be made in the target set, which
// the row's component type then names.
class VDataTypeMapStore {
 public:
  // A map: its application and implementation types.
  struct VDataTypeMapRow : VFieldRow {
    VRefField application{-1, Prop::MappedApplicationType, -1};
    VRefField implementation{-1, Prop::MappedImplementationType, -1};
    std::vector<VBoundField*> Cells() override { return {&application, &implementation}; }
  };

  VDataTypeMapStore() : maps_(kind::kDataTypeMap) { maps_.BeginLoad(); }

  // A map a row of the dialog found gets the type (none: Clear), and so do its copies in the
  // other files of a set split over files (each component file repeating the set), so that the
  // files keep saying the same of it.
  void SetImplementation(const ElementPtr& map, IElement* type) {
    for (VDataTypeMapRow* row : WithCopies(map))
      if (!row->implementation.SetElement(type)) ThrowIfFailed(E_FAIL);
  }
  void ClearImplementation(const ElementPtr& map) {
    for (VDataTypeMapRow* row : WithCopies(map)) row->implementation.Clear();
  }
  // New maps of a set other than this one wait to be written.
  bool WaitsOnOtherSet(IElement* set) const { return set_ && !SameMappingObject(set_.Get(), set); }
  // A new map of the application type in the set, for the component type.
  void Add(IElement* set, IElement* componentType, IElement* applicationType, IElement* implementationType) {
    // Write stores all new maps into this one set. The caller must therefore flush with Write
    // before adding a map for another set, which is what WaitsOnOtherSet tells it.
    set_ = ElementPtr(set);
    VDataTypeMapRow* row = maps_.AddNew();
    if (!row->application.SetElement(applicationType) || !row->implementation.SetElement(implementationType))
      ThrowIfFailed(E_FAIL);
    made_.push_back({row, ElementPtr(componentType)});
  }
  // Writes the maps inside the change set; answers (component type, set) for each map made.
  std::vector<std::pair<ElementPtr, ElementPtr>> Write() {
    maps_.Store(set_.Get());
    std::vector<std::pair<ElementPtr, ElementPtr>> named;
    // A row that got no element is left out, so its component type is not made to name a set for a
    // map that does not exist.
    for (const auto& [row, componentType] : made_)
      if (row->Element()) named.emplace_back(componentType, set_);
    // The list is emptied because Write runs several times in one store; each map made is answered
    // once.
    made_.clear();
    return named;
  }

 private:
  // The row of a map, bound to the map on first use.
  VDataTypeMapRow* Existing(const ElementPtr& map) {
    // One map must have one row. Two rows of the dialog that share a map, or a copy reached from
    // two sides, would otherwise hold different types for it.
    if (VDataTypeMapRow* row = maps_.Find([&](const VDataTypeMapRow& r) { return SameMappingObject(r.Element().Get(), map.Get()); }))
      return row;
    return maps_.AddLoaded(map);
  }
  std::vector<VDataTypeMapRow*> WithCopies(const ElementPtr& map) {
    std::vector<VDataTypeMapRow*> rows{Existing(map)};
    ComPtr<ICollection> copies;
    if (ComPtr<os::IModel> model = MappingModelOf(map.Get()); model && model->GetPartCopies(map.Get(), &copies) == S_OK) {
      int n = 0;
      copies->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ElementPtr copy;
        ThrowIfFailed(copies->GetItem(i, &copy));
        // A file open read-only keeps its copy, as it keeps its part of any split element.
        if (copy && !MappingReadOnly(copy.Get())) rows.push_back(Existing(copy));
      }
    }
    return rows;
  }

  VRowListField<VDataTypeMapRow> maps_;
  ElementPtr set_;
  std::vector<std::pair<VDataTypeMapRow*, ElementPtr>> made_;
};

int VDataTypeMappingDlgData::Validate() {
  // -1 lets OK go on, and read-only data has nothing to check because Store writes nothing of it.
  if (!HasElement() || IsReadOnly()) return -1;
  // A row without a map gets one in the target set; without a set to take it (none named as the
  // workspace's default, and no package of mapping sets to find or make one in) OK would close
  // having written nothing of it.
  const bool needsSet = std::any_of(rows_.begin(), rows_.end(), [](const auto& r) {
    const auto& [key, row] = r;
    const bool writes = (row.state == kMappingStateNew || row.state == kMappingStateUserDefined) ? bool(row.implementationType)
                                                                                              : row.state == kMappingStateCreate;
    return row.editable && writes && !row.map && MappingKindOf(key.applicationType.Get()) == kind::kDataType;
  });
  // Finding a package is enough, because the store can make the set in it. Both lookups create
  // nothing, so a refused OK leaves the model as it was.
  if (!needsSet || GetTargetMappingSet(false) || GetMappingSetPackage()) return -1;
  ShowErrorText(QStringLiteral(
      "The data type mapping cannot be stored: the workspace names no default data type mapping set and no "
      "default package for data type mapping sets to make one in.\n\nChoose a package under \"Type Mapping Sets:\" "
      "on the \"Default Packages\" page of the workspace settings, then press OK again."));
  return dtm_ctl::kList;
}

bool VDataTypeMappingDlgData::Store(bool) {
  if (!HasElement() || IsReadOnly()) return true;
  created_.clear();
  ApplyOptionsToService();
  // Lives for one store and gathers the changes of all rows; the call after the loop writes what
  // is still waiting.
  VDataTypeMapStore maps;
  for (const auto& [key, row] : rows_)
    if (row.editable) StoreRow(key, row, maps);
  WriteMaps(maps);
  // Keeps the number after created_ has been emptied.
  lastCreated_ = static_cast<int>(created_.size());
  if (!created_.empty()) {
    ReportCreatedObjects();
    NotifyCreatedObjects();
    created_.clear();
  }
  return true;
}

void VDataTypeMappingDlgData::StoreRow(const VDataTypeMappingKey& key, const VDataTypeMappingEntry& row, VDataTypeMapStore& maps) {
  // Stays null for states that bring no type, such as "exists" or "ignore", and the row then
  // writes nothing.
  ElementPtr type;
  if (row.state == kMappingStateNew || row.state == kMappingStateUserDefined) {
    type = row.implementationType;
  } else if (row.state == kMappingStateCreate) {
    // A type is made from the maps the model holds: those of the rows before it are written first.
    WriteMaps(maps);
    type = CreateImplType(key, row, GetImplTypePackage(true));
  }
  if (row.map) {
    if (type) {
      maps.SetImplementation(row.map, type.Get());
    } else if (row.state == kMappingStateUserDefined) {
      // The user unmapped the row: its map loses its implementation type (one the workspace
      // cannot resolve too), the map stays.
      maps.ClearImplementation(row.map);
    }
    // A row that has a map ends here, so it never needs or makes a target set.
    return;
  }
  if (!type) return;
  // Asked for only once there is a type to map, so a store without new maps neither makes a set
  // nor changes the workspace default.
  const ElementPtr set = GetTargetMappingSet(true);
  if (!set || MappingKindOf(key.applicationType.Get()) != kind::kDataType) return;
  if (maps.WaitsOnOtherSet(set.Get())) WriteMaps(maps);
  maps.Add(set.Get(), key.componentType.Get(), key.applicationType.Get(), type.Get());
}

void VDataTypeMappingDlgData::WriteMaps(VDataTypeMapStore& maps) {
  // The maps are written first, and only then do the component types name the set that holds them.
  for (const auto& [componentType, set] : maps.Write()) AddMappingSetToComponentType(componentType.Get(), set.Get());
}

// The component type names the set once: a second row of the same type finds it named.
void VDataTypeMappingDlgData::AddMappingSetToComponentType(IElement* componentType, IElement* set) {
  if (!componentType || !set) return;
  VRoleRefListField sets(os::kComponentMappingSetsRole);
  sets.Load(componentType);
  // Written only if the reference was really added. This spares a read-only component type that
  // already names the set, a case IsRowEditable lets through.
  if (sets.Add(ElementPtr(set))) sets.Store(componentType);
}

void VDataTypeMappingDlgData::RememberCreated(const ElementPtr& e) {
  // The same element can arrive twice, for example from the nested list and as the type itself.
  // Comparing by key keeps the reported count right.
  if (e && std::none_of(created_.begin(), created_.end(), [&](const ElementPtr& x) { return SameMappingObject(x.Get(), e.Get()); }))
    created_.push_back(e);
}

void VDataTypeMappingDlgData::ReportCreatedObjects() {
  WriteOutputWindowLine(1, QStringLiteral("Action: ") +
                               FormatText(LoadResourceString(kMappingCreatedText), {static_cast<int>(created_.size())}));
}

void VDataTypeMappingDlgData::NotifyCreatedObjects() {
  VWspReadAccess access;
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage());
  // An element for which no data item can be made is left out of the message, but the others are
  // still announced in one broadcast.
  for (const ElementPtr& e : created_)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e.Get())) message->AddItem(item, true);
  GetNotifyManager()->Broadcast(nullptr, message);
}
