#include "core/object/data_manager.h"

#include <QMimeData>
#include <algorithm>
#include <initializer_list>

#include "core/object/clipboard.h"
#include "core/object/data_item_kinds.h"
#include "core/object/dnd_text.h"
#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using mr::com::Iid;
using mr::com::ThrowIfFailed;
namespace os = mr::objsrv;

namespace {

bool In(int kind, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// The plain kinds the factory wraps in a VDataItem (from an object or a reference).
bool IsPlainKind(int k) {
  if (In(k, {36, 46, 74, 79, 90, 91, 104, 118, 146, 172, 191, 194, 196, 197, 216, 218, 241, 243, 263, 264, 272,
             274, 275, 319, 344, 347, 348, 349, 351, 352}))
    return true;
  return (k >= 94 && k <= 98) || (k >= 164 && k <= 167) || (k >= 209 && k <= 214) || (k >= 229 && k <= 237) ||
         (k >= 247 && k <= 249) || k == 251 || (k >= 258 && k <= 261) || (k >= 277 && k <= 280) ||
         (k >= 284 && k <= 286) || (k >= 288 && k <= 308) || (k >= 310 && k <= 315) || k == 317 ||
         (k >= 324 && k <= 328) || (k >= 330 && k <= 336);
}

Iid KindRole(int kind) {
  switch (kind) {
#define MR_KIND(id, name, text, role, flags) \
  case id:                                   \
    return os::role::kIid;
#include "platform/objsrv/kind_table.h"
    default:
      return os::IElement::kIid;
  }
}

bool Answers(IUnknown* p, const Iid& iid) {
  if (!p) return false;
  void* v = nullptr;
  const HRESULT hr = p->QueryInterface(iid, &v);
  if (SUCCEEDED(hr) && v) {
    static_cast<IUnknown*>(v)->Release();
    return true;
  }
  if (hr != E_NOINTERFACE) ThrowIfFailed(hr);
  return false;
}

template <class T>
VSmartPtr<VDataItem> FromObject(VModelObject* object, int kind) {
  // An element that does not answer its kind's interface gives an item without interfaces.
  return VSmartPtr<VDataItem>(new T(Answers(object, KindRole(kind)) ? object : nullptr));
}

template <class T>
VSmartPtr<VDataItem> FromReference(VModelReference* reference) {
  return VSmartPtr<VDataItem>(new T(reference));
}

// A reference queried for a kind interface: the element behind it when it answers, else empty.
template <class T>
VSmartPtr<VDataItem> FromReferenceRole(VModelReference* reference, int kind) {
  ComPtr<VModelObject> object;
  if (Answers(reference, KindRole(kind))) {
    void* v = nullptr;
    if (SUCCEEDED(reference->QueryInterface(os::IElement::kIid, &v)) && v)
      object = ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
  }
  return VSmartPtr<VDataItem>(new T(object.Get()));
}

VSmartPtr<VDataItem> MakeFromObject(VModelObject* o, int kind) {
  switch (kind) {
    case 9: return FromObject<VSignalDataItem>(o, kind);
    case 55: return FromObject<VSignalGroupDataItem>(o, kind);
    case 62: return FromObject<VDataTypeDataItem>(o, kind);
    case 63: case 150: case 192: return FromObject<VConstantDataItem>(o, kind);
    case 70:
      for (const Iid& iid : {os::ISenderReceiverInterfaceRole::kIid, os::IClientServerInterfaceRole::kIid,
                             os::ICalibrationInterfaceRole::kIid, os::ITriggerInterfaceRole::kIid})
        if (Answers(o, iid)) return VSmartPtr<VDataItem>(new VPortInterfaceDataItem(o));
      return nullptr;
    case 72: return FromObject<VComponentTypeDataItem>(o, kind);
    case 73: return FromObject<VApplicationDataItem>(o, kind);
    case 77: return FromObject<VCompositionDataItem>(o, kind);
    case 103: return FromObject<VComponentPrototypeDataItem>(o, kind);
    case 106: return FromObject<VECUProjectDataItem>(o, kind);
    case 39: return FromObject<VRunnableDataItem>(o, kind);
    case 71: return FromObject<VDataElementPrototypeDataItem>(o, kind);
    case 78: return FromObject<VPortPrototypeDataItem>(o, kind);
    case 149: return FromObject<VRecordElementDataItem>(o, kind);
    case 161: return FromObject<VOperationPrototypeDataItem>(o, kind);
    case 162: return FromObject<VArgumentPrototypeDataItem>(o, kind);
    case 163: return FromObject<VApplicationErrorDataItem>(o, kind);
    case 174: return FromObject<VExclusiveAreaDataItem>(o, kind);
    case 185: return FromObject<VInterRunnableVarDataItem>(o, kind);
    case 188: return FromObject<VEnumeratorDataItem>(o, kind);
    case 198: return FromObject<VCalibrationParameterDataItem>(o, kind);
    case 199: return FromObject<VPerInstanceMemoryDataItem>(o, kind);
    case 201: return FromObject<VCalibrationElementPrototypeDataItem>(o, kind);
    case 239: return FromObject<VE2EConnectionDataItem>(o, kind);
    case 273: return FromObject<VNvBlockDescriptorDataItem>(o, kind);
    case 309: return FromObject<VVariableParameterMapDataItem>(o, kind);
    case 345: return FromObject<VTriggerElementDataItem>(o, kind);
    case 350: return FromObject<VInternalTriggeringPointDataItem>(o, kind);
    case 256: case 257: case 323: return VSmartPtr<VDataItem>(new VDataItem(o));
    default:
      if (IsPlainKind(kind)) return VSmartPtr<VDataItem>(new VDataItem(o));
      return nullptr;
  }
}

VSmartPtr<VDataItem> MakeFromReference(VModelReference* r, int kind) {
  switch (kind) {
    case 9: return FromReference<VSignalDataItem>(r);
    case 55: return FromReference<VSignalGroupDataItem>(r);
    case 62: return FromReference<VDataTypeDataItem>(r);
    case 63: return FromReference<VConstantDataItem>(r);
    case 70: return FromReference<VPortInterfaceDataItem>(r);
    case 72: return FromReference<VComponentTypeDataItem>(r);
    case 106: return FromReference<VECUProjectDataItem>(r);
    case 73: return FromReferenceRole<VApplicationDataItem>(r, kind);
    case 77: return FromReferenceRole<VCompositionDataItem>(r, kind);
    case 103: return FromReferenceRole<VComponentPrototypeDataItem>(r, kind);
    default:
      if (IsPlainKind(kind)) return VSmartPtr<VDataItem>(new VDataItem(r));
      return nullptr;
  }
}

}  // namespace

VDataManager::ReadAccess::ReadAccess(ComPtr<VModel> model) : model_(std::move(model)) {
  if (!model_) return;
  int state = 0;
  ThrowIfFailed(model_->GetAccessState(&state));
  if (state == os::kAccessNone) {
    ThrowIfFailed(model_->SetAccessState(os::kAccessRead, -1));
    opened_ = true;
  }
}

VDataManager::ReadAccess::~ReadAccess() {
  // A destructor must not throw: a failure to reset the state is left to the next guard.
  if (opened_ && model_) (void)model_->SetAccessState(os::kAccessNone, -1);
}

VDataManager::VDataManager() : clipboardFormat_(QString::fromLatin1(kDragDropMimeType)) {}

VDataManager::~VDataManager() {
  ComPtr<VModel> old = std::move(model_);
  model_ = nullptr;
}

void VDataManager::SetModel(ComPtr<VModel> model) {
  ReleaseDefaultDataItems();
  model_ = std::move(model);
}

void VDataManager::ClearModel() {
  ReleaseDefaultDataItems();
  model_ = nullptr;
}

VSmartPtr<VDataItem> VDataManager::CreateTypedDataItem(IUnknown* p) {
  if (!p) return nullptr;
  void* v = nullptr;
  HRESULT hr = p->QueryInterface(VModelObject::kIid, &v);
  if (SUCCEEDED(hr) && v) {
    auto object = ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
    return MakeFromObject(object.Get(), vmodel::TypeId(object.Get()));
  }
  if (hr != E_NOINTERFACE) ThrowIfFailed(hr);
  v = nullptr;
  hr = p->QueryInterface(VModelReference::kIid, &v);
  if (FAILED(hr) || !v) return nullptr;
  auto reference = ComPtr<VModelReference>::Attach(static_cast<VModelReference*>(v));
  int kind = -1;
  ThrowIfFailed(reference->GetModelTypeId(&kind));
  return MakeFromReference(reference.Get(), kind);
}

VSmartPtr<VDataItem> VDataManager::FindById(int typeId, const QString& key) {
  if (!model_) return nullptr;
  ComPtr<VModelObject> found;
  const HRESULT hr = model_->FindByKey(typeId, key, &found);
  if (hr == MR_E_NOT_FOUND) return nullptr;
  ThrowIfFailed(hr);
  return found ? CreateTypedDataItem(found.Get()) : nullptr;
}

namespace {

ComPtr<VModelObject> AsElement(IUnknown* p) {
  ComPtr<VModelObject> e;
  void* v = nullptr;
  if (p && SUCCEEDED(p->QueryInterface(VModelObject::kIid, &v)) && v)
    e = ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
  return e;
}

int ContainerKindOf(VModelObject* e) { return e ? vmodel::TypeId(e) : -1; }

// The kind object of a component type (its child of the kind its ComponentKind names).
ComPtr<VModelObject> KindObjectOf(VModelObject* componentType) {
  QVariant kindObject;
  if (FAILED(componentType->GetProperty(os::Prop::ComponentKind, &kindObject)) || kindObject.isNull()) return nullptr;
  auto children = vmodel::Children(componentType, kindObject.toInt());
  return children.empty() ? nullptr : children.front();
}

}  // namespace

VSmartPtr<VDataItem> VDataManager::CreateElement(int kind, IUnknown* containerPointer, const QString& name,
                                                 const VCreateArguments& args) {
  ComPtr<VModelObject> container = AsElement(containerPointer);
  ComPtr<os::IPackage> package;
  if (container) package = container.As<os::IPackage>();
  ComPtr<VModelObject> packageElement = package ? ComPtr<VModelObject>(package.Get()) : nullptr;
  const int containerKind = ContainerKindOf(container.Get());
  ComPtr<VModelObject> created;

  auto inModel = [&](int subKind) {
    if (!model_) ThrowIfFailed(mr::com::Fail(E_POINTER, QStringLiteral("No workspace is open.")));
    ThrowIfFailed(model_->CreateElement(kind, packageElement.Get(), name, subKind, &created));
  };
  auto child = [&](VModelObject* parent, const QString& childName, int subKind) {
    ThrowIfFailed(parent->CreateChild(kind, childName, subKind, &created));
  };

  switch (kind) {
    case 39: case 174: case 185: case 199: case 198:
    {
      // Through the component type's kind object, which only atomic kinds give that role.
      if (!container || !Answers(container.Get(), os::IComponentType::kIid)) return nullptr;
      ComPtr<VModelObject> kindObject = KindObjectOf(container.Get());
      if (!kindObject || !Answers(kindObject.Get(), os::IAtomicComponentKind::kIid)) return nullptr;
      child(kindObject.Get(), name, kind == 198 ? args.number : -1);
      break;
    }
    case 62: {
      // Created in the form of its category (an application type is no implementation type
      // whose category could be changed afterwards).
      inModel(args.number);
      if (!created) return nullptr;
      const HRESULT hr = created->SetProperty(os::Prop::Category, args.number);
      if (FAILED(hr)) {
        const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
        (void)created->Delete();
        throw mr::com::ComError(hr, info.description, info.source);
      }
      break;
    }
    case 63: case 106: case 210: case 247: case 248: case 249: case 263: case 264: case 278: case 308: case 344:
      inModel(-1);
      break;
    case 70:
      inModel(args.number);
      break;
    case 72:
      inModel(73);
      break;
    case 277:
      inModel(args.number);
      break;
    case 349:
      if (!model_) ThrowIfFailed(mr::com::Fail(E_POINTER, QStringLiteral("No workspace is open.")));
      ThrowIfFailed(model_->CreateElement(kind, nullptr, name, -1, &created));
      break;
    case 78: {
      const bool inComponentType = container && Answers(container.Get(), os::IComponentType::kIid);
      const bool inComposition = container && containerKind == 167;
      if (!inComponentType && !inComposition) return nullptr;
      ComPtr<VModelObject> portInterface = AsElement(args.element);
      if (inComposition && !portInterface) return nullptr;
      child(container.Get(), name, args.number);
      if (created && portInterface) ThrowIfFailed(created->SetReference(os::Prop::PortInterface, portInterface.Get()));
      break;
    }
    case 91:
      if (!container) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 103: {
      ComPtr<VModelObject> type = AsElement(args.element);
      if (!type || !container) return nullptr;
      if (!Answers(container.Get(), os::IComponentType::kIid) && containerKind != 167) return nullptr;
      child(container.Get(), name, -1);
      if (created) ThrowIfFailed(created->SetReference(os::Prop::ComponentType, type.Get()));
      break;
    }
    case 149: case 188:
      if (!container || !Answers(container.Get(), os::IDataType::kIid)) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 161: case 163:
      if (!container || !Answers(container.Get(), os::IClientServerInterfaceRole::kIid)) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 162:
      if (!container || !Answers(container.Get(), os::IOperation::kIid)) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 209:
      if (!container || !Answers(container.Get(), os::IModeDeclarationGroup::kIid)) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 243:
      if (!containerPointer) {
        if (!model_) ThrowIfFailed(mr::com::Fail(E_POINTER, QStringLiteral("No workspace is open.")));
        ComPtr<os::IPackage> top;
        ThrowIfFailed(model_->CreateTopLevelPackage(name, &top));
        if (top) created = ComPtr<VModelObject>(top.Get());
      } else if (package) {
        ComPtr<os::IPackage> sub;
        ThrowIfFailed(package->CreateSubPackage(name, &sub));
        if (sub) created = ComPtr<VModelObject>(sub.Get());
      } else {
        return nullptr;
      }
      break;
    case 273:
      if (!container || !Answers(container.Get(), os::IComponentType::kIid)) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 284:
      if (!container || (!Answers(container.Get(), os::IComponentType::kIid) && containerKind != 167)) return nullptr;
      child(container.Get(), name, -1);
      break;
    case 326:
      if (!container) return nullptr;
      if (!Answers(container.Get(), os::ICharacteristicTableDetail::kIid) && containerKind != 62 && containerKind != 325)
        return nullptr;
      child(container.Get(), QString(), -1);
      break;
    default:
      return nullptr;
  }
  return created ? CreateTypedDataItem(created.Get()) : nullptr;
}

bool VDataManager::ListComponentPrototypes(VModelCollection* collection, VDataItemSet& set) {
  if (!collection || !model_) return false;
  set.clear();
  ReadAccess guard(model_);
  auto items = vmodel::Items(collection);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    set.insert(VSmartPtr<VDataItem>(new VComponentPrototypeDataItem(it->Get())));
  return true;
}

bool VDataManager::ListChildren(VModelCollection* collection, VDataItemSet& set) {
  if (!collection || !model_) return false;
  set.clear();
  ReadAccess guard(model_);
  for (const auto& e : vmodel::Items(collection)) {
    VSmartPtr<VDataItem> item = CreateTypedDataItem(e.Get());
    if (item) set.insert(item);
  }
  return true;
}

// Clipboard and drag and drop.

namespace {

std::optional<VDndPart> PartOf(const VSmartPtr<VDataItem>& item) {
  if (!item) return std::nullopt;
  return VDndPart{item->GetTypeId(), item->GetKey().toUtf8()};
}

}  // namespace

QMimeData* VDataManager::MakeMimeData(const VSelection& selection) {
  std::vector<VDndEntry> entries;
  for (const VSelectionEntry& e : selection) entries.push_back({PartOf(e.object), PartOf(e.context), PartOf(e.parent)});
  auto* data = new QMimeData;
  data->setData(clipboardFormat_, BuildDragDropText(entries));
  return data;
}

bool VDataManager::WriteDragDropText(int, const VSelection& selection) {
  return GetClipboard()->SetMimeData(MakeMimeData(selection));
}

bool VDataManager::ReadSelectionFromDataObject(int& sourceFlag, VSelection& selection, const QMimeData* data) {
  if (!data || !data->hasFormat(clipboardFormat_)) return false;
  sourceFlag = 1;
  const VDndParseResult parsed = ParseDragDropText(data->data(clipboardFormat_));
  for (const VDndEntry& e : parsed.entries) {
    VSmartPtr<VDataItem> object = FindById(e.object->typeId, QString::fromUtf8(e.object->key));
    if (!object) continue;
    VSmartPtr<VDataItem> context, parent;
    if (e.context) {
      context = FindById(e.context->typeId, QString::fromUtf8(e.context->key));
      if (!context) continue;
    }
    if (e.parent) {
      parent = FindById(e.parent->typeId, QString::fromUtf8(e.parent->key));
      if (!parent) continue;
    }
    selection.emplace_back(object, context, parent);
  }
  return parsed.ok;
}

bool VDataManager::ReadSelectionFromClipboard(int& sourceFlag, VSelection& selection) {
  const QMimeData* data = GetClipboard()->GetMimeData();
  if (!data) return false;
  return ReadSelectionFromDataObject(sourceFlag, selection, data);
}

bool VDataManager::IsClipboardForeign() {
  const QMimeData* data = GetClipboard()->GetMimeData();
  if (!data || !data->hasFormat(clipboardFormat_)) return true;
  return !HasDragDropHeader(data->data(clipboardFormat_));
}

bool VDataManager::IsSameSelection(const QString&, int expectedFlag, const VSelection& selection) {
  int flag = 0;
  VSelection read;
  if (!ReadSelectionFromClipboard(flag, read)) return false;
  if (flag != expectedFlag || read.size() != selection.size()) return false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const VSelectionEntry& a = read[i];
    const VSelectionEntry& b = selection[i];
    if (bool(a.object) != bool(b.object)) return false;
    // The same elements, not merely elements of the same kinds: a paste onto another element of
    // that kind goes into it instead of duplicating beside the copied ones.
    if (a.object && (a.object->GetTypeId() != b.object->GetTypeId() || !DataItemsEqual(a.object, b.object)))
      return false;
    if (!DataItemsEqual(a.context, b.context) || !DataItemsEqual(a.parent, b.parent)) return false;
  }
  return true;
}

VDataManager* GetDataManager() {
  static VDataManager manager;
  return &manager;
}
