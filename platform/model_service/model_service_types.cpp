// The data type usage of an ECU project and the grade of a data type map; the hooks through
// which the program hands the service its choice and creation of implementation types.
#include <set>

#include "platform/com/comerror.h"
#include "platform/model_service/model_service_impl.h"
#include "platform/model_service/model_service_reads.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

namespace mr::objsrv {

namespace {

DataTypeMappingHooks& HookSlot() {
  static DataTypeMappingHooks hooks;
  return hooks;
}

bool IsApplicationDataType(IElement* t) {
  return t && reads::Kind(t) == kind::kDataType && IsApplicationCategory(reads::Int(t, Prop::Category));
}

class UsageEntry final : public com::ComObject<IDataTypeUsageEntry> {
 public:
  UsageEntry(ComPtr<IElement> type, ComPtr<IElement> app, ComPtr<IElement> map)
      : type_(std::move(type)), app_(std::move(app)), map_(std::move(map)) {}
  HRESULT GetComponentType(ComPtr<IElement>* out) override { return GiveElement(type_, out); }
  HRESULT GetApplicationType(ComPtr<IElement>* out) override { return GiveElement(app_, out); }
  HRESULT GetDataTypeMap(ComPtr<IElement>* out) override { return GiveElement(map_, out); }

 private:
  ComPtr<IElement> type_, app_, map_;
};

// The atomic component types of a composition and of the compositions its prototypes are typed
// by, in the order of the prototypes, each once.
void CollectAtomicTypes(IElement* composition, std::vector<ComPtr<IElement>>* out, std::set<QString>* seen) {
  if (!composition || !seen->insert(reads::Key(composition)).second) return;
  for (const auto& p : EntryChildren(composition, kind::kComponentPrototype)) {
    ComPtr<IElement> type = reads::Ref(p.Get(), Prop::ComponentType);
    if (!type) continue;
    if (reads::Int(type.Get(), Prop::ComponentKind) == kind::kCompositionKind)
      CollectAtomicTypes(type.Get(), out, seen);
    else if (seen->insert(reads::Key(type.Get())).second)
      out->push_back(type);
  }
}

// The data types that the component type's ports and behaviour elements are typed by, in the
// order the files hold them.
std::vector<ComPtr<IElement>> UsedTypes(IElement* type) {
  std::vector<ComPtr<IElement>> out;
  auto add = [&out](IElement* typed) {
    if (ComPtr<IElement> t = reads::Ref(typed, Prop::DataType)) out.push_back(t);
  };
  for (const auto& port : EntryChildren(type, kind::kPortPrototype)) {
    ComPtr<IElement> iface = reads::Ref(port.Get(), Prop::PortInterface);
    if (!iface) continue;
    for (int k : {kind::kDataElement, kind::kParameterDataPrototype})
      for (const auto& e : EntryChildren(iface.Get(), k)) add(e.Get());
    for (const auto& op : EntryChildren(iface.Get(), kind::kOperation))
      for (const auto& a : EntryChildren(op.Get(), kind::kArgument)) add(a.Get());
  }
  for (int k : {kind::kInterRunnableVariable, kind::kCalibrationParameter})
    for (const auto& e : EntryChildren(type, k)) add(e.Get());
  return out;
}

// The application type a data type map maps -> the first map that maps it, of the component
// type's mapping sets in the order it names them.
std::map<QString, ComPtr<IElement>> MapsOf(IModelService* service, IElement* type) {
  std::map<QString, ComPtr<IElement>> maps;
  QList<ReferenceEntry> sets;
  if (!service || service->GetReferenceList(type, QString::fromLatin1(kComponentMappingSetsRole), &sets) != S_OK)
    return maps;
  for (const ReferenceEntry& set : sets)
    for (const auto& map : EntryChildren(set.target.Get(), kind::kDataTypeMap))
      if (ComPtr<IElement> app = reads::Ref(map.Get(), Prop::MappedApplicationType))
        maps.try_emplace(reads::Key(app.Get()), map);
  return maps;
}

// The type a chain of type references leads to (itself when it is none; null on a cycle).
ComPtr<IElement> ResolvedImplementation(ComPtr<IElement> t) {
  for (int depth = 0; t && reads::Int(t.Get(), Prop::Category) == 17; ++depth) {
    if (depth == 16) return nullptr;
    t = reads::Ref(t.Get(), Prop::ReferencedType);
  }
  return t;
}

int CompositeGrade(IElement* app, IElement* impl, int depth);

// The grade of an application type or element type against an implementation type.
int TypePairGrade(IElement* app, IElement* implType, int depth) {
  ComPtr<IElement> impl = ResolvedImplementation(ComPtr<IElement>(implType));
  if (!app || !impl || depth > 8) return kGradeIncompatible;
  const int a = reads::Int(app, Prop::Category), i = reads::Int(impl.Get(), Prop::Category);
  switch (a) {
    case 9: case 11: case 20: case 21:
      if (i != 12) return kGradeIncompatible;
      break;
    case 10:
      if (i != 14 && i != 12) return kGradeIncompatible;
      break;
    case 13:
      if (i != 14) return kGradeIncompatible;
      return CompositeGrade(app, impl.Get(), depth);
    case 15:
      if (i != 16) return kGradeIncompatible;
      return CompositeGrade(app, impl.Get(), depth);
    default: return kGradeIncompatible;
  }
  // A boolean held in a floating-point type cannot be tested as one.
  if (a == 9) {
    QVariant encoding;
    ComPtr<IElement> base = reads::Ref(impl.Get(), Prop::BaseType);
    if (base && base->GetProperty(Prop::BaseTypeEncoding, &encoding) == S_OK && encoding.toString() == u"IEEE754")
      return kGradeDeviating;
  }
  if (DataTypeJudge judge = GetDataTypeJudge(); judge && !judge(app, impl.Get())) return kGradeDeviating;
  return kGradeCompatible;
}

// Arrays: the same number of elements, the element types fit. Records: each record element
// has a structure element of the same name whose type fits; more structure elements than
// record elements deviate.
int CompositeGrade(IElement* app, IElement* impl, int depth) {
  int grade = kGradeCompatible;
  if (reads::Int(app, Prop::Category) == 13) {
    if (reads::Int(app, Prop::ArraySize, 0) != reads::Int(impl, Prop::ArraySize, 0)) grade = kGradeDeviating;
    const auto ae = EntryChildren(app, kind::kArrayDetail), ie = EntryChildren(impl, kind::kArrayDetail);
    if (ae.empty() || ie.empty()) return kGradeIncompatible;
    ComPtr<IElement> at = reads::Ref(ae.front().Get(), Prop::DataType), it = reads::Ref(ie.front().Get(), Prop::DataType);
    return WorseGrade(grade, TypePairGrade(at.Get(), it.Get(), depth + 1));
  }
  const auto ae = EntryChildren(app, kind::kApplicationRecordElement);
  const auto ie = EntryChildren(impl, kind::kImplementationRecordElement);
  if (ie.size() != ae.size()) grade = kGradeDeviating;
  for (const auto& x : ae) {
    const QString name = reads::Name(x.Get());
    ComPtr<IElement> counterpart;
    for (const auto& y : ie)
      if (reads::Name(y.Get()) == name) counterpart = y;
    if (!counterpart) return kGradeIncompatible;
    ComPtr<IElement> at = reads::Ref(x.Get(), Prop::DataType), it = reads::Ref(counterpart.Get(), Prop::DataType);
    grade = WorseGrade(grade, TypePairGrade(at.Get(), it.Get(), depth + 1));
  }
  return grade;
}

}  // namespace

void SetDataTypeMappingHooks(const DataTypeMappingHooks& hooks) { HookSlot() = hooks; }
const DataTypeMappingHooks& GetDataTypeMappingHooks() { return HookSlot(); }

HRESULT ComputeDataTypeUsage(IModel* model, IElement* project, ComPtr<IObjectList>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!model || !project || reads::Kind(project) != kind::kEcuProject)
    return com::Fail(E_INVALIDARG, QStringLiteral("The element is no ECU project."));
  ComPtr<IModelService> service = ComPtr<IModel>(model).As<IModelService>();
  std::vector<ComPtr<IElement>> types;
  std::set<QString> seen;
  CollectAtomicTypes(reads::Ref(project, Prop::RootComposition).Get(), &types, &seen);
  std::vector<ComPtr<com::IUnknown>> items;
  for (const ComPtr<IElement>& type : types) {
    const auto maps = MapsOf(service.Get(), type.Get());
    std::set<QString> listed;
    for (const ComPtr<IElement>& app : UsedTypes(type.Get())) {
      if (!IsApplicationDataType(app.Get())) continue;
      const QString key = reads::Key(app.Get());
      if (!listed.insert(key).second) continue;
      const auto it = maps.find(key);
      items.push_back(ComPtr<com::IUnknown>(
          new UsageEntry(type, app, it == maps.end() ? ComPtr<IElement>() : it->second)));
    }
  }
  *out = MakeObjectList(std::move(items));
  return S_OK;
}

int DataTypePairGrade(IElement* applicationType, IElement* implementationType) {
  return TypePairGrade(applicationType, implementationType, 0);
}

int DataTypeMapGrade(IElement* map) {
  QString path;
  for (Prop p : {Prop::MappedApplicationType, Prop::MappedImplementationType})
    if (map->GetReferencePath(p, &path) == S_OK && !reads::Ref(map, p)) return kGradeIncompatible;
  ComPtr<IElement> app = reads::Ref(map, Prop::MappedApplicationType);
  ComPtr<IElement> impl = reads::Ref(map, Prop::MappedImplementationType);
  if (!app || !impl) return kGradeCompatible;
  return TypePairGrade(app.Get(), impl.Get(), 0);
}

}  // namespace mr::objsrv
