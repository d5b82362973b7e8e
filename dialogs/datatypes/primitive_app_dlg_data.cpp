#include "dialogs/datatypes/primitive_app_dlg_data.h"

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/select_dialog.h"
#include "ui/ui_strings.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

ComPtr<IElement> VPrimitiveAppDlgData::Content() const {
  if (!GetDataTypeObject()) return nullptr;
  ComPtr<IElement> content;
  const HRESULT hr = bo::GetDetail(GetElement().Get(), &content);
  if (hr == E_NOINTERFACE) return nullptr;
  ThrowIfFailed(hr);
  if (!content || !bo::AnswersRole(content.Get(), ContentRole())) return nullptr;
  return content;
}

bool VPrimitiveAppDlgData::LoadReference(IElement* content, Prop p, VSmartPtr<VDataItemDlgData>* ref) {
  *ref = nullptr;
  ComPtr<IElement> target;
  const HRESULT hr = content->GetReference(p, &target);
  // A reference to an element the workspace does not hold reads as none.
  if (hr == MR_E_NOT_FOUND || !target) return true;
  ThrowIfFailed(hr);
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(target.Get());
  if (!item) return false;
  VSmartPtr<VDataItemDlgData> loaded(new VDataItemDlgData(item));
  if (!loaded->Load()) return false;
  *ref = loaded;
  return true;
}

bool VPrimitiveAppDlgData::StoreReference(IElement* content, Prop p, const VSmartPtr<VDataItemDlgData>& ref,
                                          const mr::com::Iid& role) {
  ComPtr<IElement> current;
  const HRESULT hr = content->GetReference(p, &current);
  if (FAILED(hr) && hr != MR_E_NOT_FOUND) ThrowIfFailed(hr);
  if (!ref) {
    QString path;
    ThrowIfFailed(content->GetReferencePath(p, &path));
    if (current || !path.isEmpty()) ThrowIfFailed(content->SetReference(p, nullptr));
    return true;
  }
  ComPtr<IElement> object = ref->GetDataItem() ? ref->GetDataItem()->GetObject() : nullptr;
  if (!object || !bo::AnswersRole(object.Get(), role)) return false;
  if (!current || !ModelObjectEqual(current.Get(), object.Get())) ThrowIfFailed(content->SetReference(p, object.Get()));
  return true;
}

void VPrimitiveAppDlgData::Collect(int modelTypeId, VDataItemDlgDataList* list) {
  VWspReadAccess access;
  list->clear();
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return;
  ComPtr<ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(modelTypeId, &all));
  for (const ComPtr<IElement>& e : vmodel::Items(all.Get())) {
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(VDataManager::WrapObject(e.Get())));
    if (candidate->Load()) list->push_back(candidate);
  }
}

const VDataItemDlgDataList& VPrimitiveAppDlgData::CollectCompuMethods() {
  Collect(kind::kCompuMethod, &compuMethodCandidates_);
  return compuMethodCandidates_;
}

const VDataItemDlgDataList& VPrimitiveAppDlgData::CollectDataConstraints() {
  Collect(kind::kDataConstraint, &dataConstraintCandidates_);
  return dataConstraintCandidates_;
}

VSmartPtr<VDataItemDlgData>* VPrimitiveAppDlgData::ReferenceOf(int modelTypeId) {
  if (modelTypeId == kind::kCompuMethod) return &compuMethod_;
  if (modelTypeId == kind::kDataConstraint) return &dataConstraint_;
  return nullptr;
}

const VDataItemDlgDataList& VPrimitiveAppDlgData::CollectCandidates(int modelTypeId) {
  if (modelTypeId == kind::kDataConstraint) return CollectDataConstraints();
  return CollectCompuMethods();
}

QString VPrimitiveAppDlgData::GetToolTipText(int, int controlId) const {
  auto* self = const_cast<VPrimitiveAppDlgData*>(this);
  for (const VReferenceRow& r : ReferenceRows()) {
    if (controlId == r.edit) return ReferenceToolTip(r.labelId, *self->ReferenceOf(r.kind));
    if (controlId == r.select) return LoadResourceString(dtype_text::kSelectExisting);
    if (controlId == r.create) return LoadResourceString(dtype_text::kCreateNew);
    if (controlId == r.properties) return LoadResourceString(dtype_text::kProperties);
  }
  return {};
}

bool VPrimitiveAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  auto* self = const_cast<VPrimitiveAppDlgData*>(this);
  for (const VReferenceRow& r : ReferenceRows()) {
    if (controlId == r.edit) return true;
    if (controlId == r.properties && !*self->ReferenceOf(r.kind)) return true;
  }
  return VDataTypeDlgData::IsControlReadOnly(pageIndex, controlId);
}

QString VPrimitiveAppDlgData::ReferenceToolTip(int labelId, const VSmartPtr<VDataItemDlgData>& reference) {
  QString text = LoadResourceString(labelId);
  text += reference ? reference->GetDisplayText() : select_dlg::kNoneEntry;
  text += LoadResourceString(dtype_text::kPackageLine);
  if (reference) text += QLatin1Char('/') + reference->GetItemPackagePath();
  return text;
}

bool VPrimitiveAppDlgData::Load(bool complete) {
  VWspReadAccess access;
  VDialogData::Load(complete);
  if (!HasElement()) return true;
  ComPtr<IElement> content = Content();
  if (!content) return false;
  QVariant v;
  ThrowIfFailed(content->GetProperty(Prop::CalibrationAccess, &v));
  calibrationAccess_ = v.isNull() ? 3 : v.toInt();
  invalidValue_.Load(GetElement().Get());
  if (!LoadOwn(content.Get())) return false;
  if (!LoadReference(content.Get(), Prop::CompuMethod, &compuMethod_)) return false;
  if (!LoadReference(content.Get(), Prop::DataConstraint, &dataConstraint_)) return false;
  ThrowIfFailed(content->GetProperty(Prop::DisplayFormat, &v));
  displayFormat_ = v.toString();
  return true;
}

int VPrimitiveAppDlgData::Validate() {
  const int nameControl = NameControlId();
  if (GetName().isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return nameControl;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kind::kDataType, GetName(), nameControl); r != -1) return r;
  if (const int r = ValidateOwn(); r != -1) return r;
  if (!IsValidDisplayFormat(displayFormat_)) {
    ShowErrorMessage(ui_string::kInvalidDisplayFormat, {QString::fromStdString(kDisplayFormatPattern)});
    return kDisplayFormatEdit;
  }
  return invalidValue_.Validate();
}

bool VPrimitiveAppDlgData::CreateElement() {
  if (GetName().isEmpty()) return false;
  VSmartPtr<VDataItem> package = GetPackageItem();
  VCreateArguments args;
  args.number = Category();
  VSmartPtr<VDataItem> created =
      GetDataManager()->CreateElement(kind::kDataType, package ? package->GetObject().Get() : nullptr, GetName(), args);
  if (!created || !created->GetObject()) return false;
  ComPtr<IElement> object = created->GetObject();
  if (!bo::AnswersRole(object.Get(), mr::objsrv::IDataType::kIid)) return false;
  ComPtr<IElement> content;
  ThrowIfFailed(bo::GetDetail(object.Get(), &content));
  if (!content || !bo::AnswersRole(content.Get(), ContentRole())) return false;
  SetElement(object);
  ThrowIfFailed(object->GetKey(&key_));
  return true;
}

bool VPrimitiveAppDlgData::Store(bool complete) {
  if (!HasElement() && (!CreateElement() || !HasElement())) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  ComPtr<IElement> content = Content();
  if (!content) return false;
  QVariant v;
  ThrowIfFailed(content->GetProperty(Prop::CalibrationAccess, &v));
  if (v.isNull() || v.toInt() != calibrationAccess_)
    ThrowIfFailed(content->SetProperty(Prop::CalibrationAccess, calibrationAccess_));
  if (!StoreOwn(content.Get())) return false;
  if (!StoreReference(content.Get(), Prop::CompuMethod, compuMethod_, mr::objsrv::ICompuMethod::kIid)) return false;
  if (!StoreReference(content.Get(), Prop::DataConstraint, dataConstraint_, mr::objsrv::IDataConstraint::kIid))
    return false;
  invalidValue_.Store(GetElement().Get());
  // Written only when it differs, so that an unchanged type leaves its file unchanged.
  ThrowIfFailed(content->GetProperty(Prop::DisplayFormat, &v));
  if (QString::compare(v.toString(), displayFormat_, Qt::CaseSensitive) != 0)
    ThrowIfFailed(content->SetProperty(Prop::DisplayFormat, displayFormat_.isEmpty() ? QVariant() : QVariant(displayFormat_)));
  return true;
}
