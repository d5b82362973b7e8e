#include "dialogs/constants/reference_constant_dlg_data.h"

#include "core/bo/constant_values.h"
#include "core/bo/definition_checks.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/constants/constant_rules.h"
#include "dialogs/constants/constant_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/dialog_element_lists.h"

using namespace model_names;
using mr::objsrv::kind::kConstant;

namespace {

// The constant a reference holds; null for none and for a path that leads nowhere.
ComPtr<IElement> TargetOf(IElement* value) {
  ComPtr<IElement> target;
  ThrowIfFailed(bo::ReadRef(value, Prop::ReferencedConstant, &target));
  return target;
}

QString Cut(const QString& text, int limit) {
  if (limit <= 3 || text.size() <= limit) return text;
  return text.left(limit - 3) + QStringLiteral("...");
}

// The constant of a package that holds the element (itself for a constant).
ComPtr<IElement> OwningConstant(IElement* element) {
  ComPtr<IElement> current(element);
  while (current) {
    int kind = -1;
    ThrowIfFailed(current->GetModelTypeId(&kind));
    if (kind == kConstant) return current;
    ComPtr<IElement> parent;
    if (FAILED(current->GetParent(&parent))) return nullptr;
    current = parent;
  }
  return nullptr;
}

VSmartPtr<VDataItemDlgData> LoadedItem(IElement* constant) {
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(constant);
  if (!item) return nullptr;
  VSmartPtr<VDataItemDlgData> data(new VDataItemDlgData(item));
  return data->Load() ? data : nullptr;
}

}  // namespace

QString ReferencedConstantValueText(IElement* constant, int limit) {
  using namespace const_text;
  if (!constant || !bo::Answers<mr::objsrv::IValueSpecification>(constant)) return {};
  VARIANT_BOOL circular = VARIANT_FALSE;
  ThrowIfFailed(HasCircularConstantDefinition(constant, &circular));
  if (circular == VARIANT_TRUE) return QLatin1String(kCircularText);
  if (ValueKindOf(constant) == ConstantKind::kReference) {
    ComPtr<IElement> resolved;
    ThrowIfFailed(ResolveConstantReferences(constant, &resolved));
    if (!resolved) return QLatin1String(kUnresolvedText);
  }
  // Composite values are shown braced, references as their target's value.
  QString text;
  ThrowIfFailed(FormatConstantValueText(constant, &text));
  return Cut(text, limit);
}

void VReferenceConstantDlgData::AssignReference(const VDialogData& other) {
  // The element and the configuration stay: the owner's flags on the configuration must keep
  // reaching this data.
  auto* o = dynamic_cast<const VReferenceConstantDlgData*>(&other);
  if (!o || o == this) return;
  referenced_ = o->referenced_;
  BindCandidates();
  name_ = o->name_;
  description_ = o->description_;
  modified_ = o->modified_;
}

void VReferenceConstantDlgData::SetReferenceElement(const ElementPtr& element) {
  const ElementPtr before = GetElement();
  const bool same = before && element ? ModelObjectEqual(before.Get(), element.Get()) : !before && !element;
  VDialogData::SetElement(element);
  if (!same) referenced_.ForgetLoad();
}

bool VReferenceConstantDlgData::IsNewReference() const { return IsNewConstant(ConstantConfig(), HasElement()); }

bool VReferenceConstantDlgData::LoadReference(bool complete) {
  const VConstantDlgConfig* config = ConstantConfig();
  if (LoadIsOwners(config)) return true;
  VWspReadAccess access;
  // Only a constant of a package has a name, a description and a package of its own.
  if (!HasElement() || ElementType() == kConstant) VDialogData::Load(complete);
  if (!HasElement()) return true;
  const ElementPtr& value = GetElement();
  if (!bo::Answers<mr::objsrv::IValueSpecification>(value.Get())) return false;
  if (ValueKindOf(value.Get()) != ConstantKind::kReference) return false;
  LoadFields(value.Get());
  // A target the workspace holds but cannot read would be lost by the next store: no opening.
  if (TargetOf(value.Get()) && !referenced_.Get()) return false;
  return true;
}

bool VReferenceConstantDlgData::CreateModelConstant() {
  const VSmartPtr<VDataItem> package = GetPackageItem();
  return CreateElementIn(package ? package->GetObject().Get() : nullptr, kConstant, name_, ConstantOfKind(ConstantKind::kReference));
}

bool VReferenceConstantDlgData::StoreReference(bool complete) {
  if (StoreIsOwners(ConstantConfig())) return true;
  VWspReadAccess access;
  if (!HasElement() && (!CreateModelConstant() || !HasElement())) return false;
  if (IsReadOnly()) return true;
  if (ElementType() == kConstant && !VDialogData::Store(complete)) return false;
  const ElementPtr& value = GetElement();
  if (!bo::Answers<mr::objsrv::IValueSpecification>(value.Get())) return false;
  if (ValueKindOf(value.Get()) != ConstantKind::kReference)
    ThrowIfFailed(value->SetProperty(Prop::ConstantKind, ConstantKind::kReference));
  if (const ComPtr<IElement> target = referenced_.Element())
    if (!bo::Answers<mr::objsrv::IConstant>(target.Get())) return false;
  if (referenced_.Get() && !referenced_->GetDataItem()) return false;
  // A path that leads nowhere is kept until the user chooses a target.
  StoreFields(value.Get());
  return true;
}

VDialogData::ElementPtr VReferenceConstantDlgData::EnclosingConstant() const {
  const VDialogData* holder = this;
  if (VDialogData* parent = GetParent()) {
    holder = parent;
    while (holder->GetParent() && !holder->HasElement()) holder = holder->GetParent();
  }
  if (!holder->HasElement()) return nullptr;
  return OwningConstant(holder->GetElement().Get());
}

bool VReferenceConstantDlgData::ReferenceValid() const {
  const VSmartPtr<VDataItemDlgData>& referenced = GetReferencedConstant();
  if (!referenced || !referenced->GetDataItem()) return false;
  ComPtr<IElement> object = referenced->GetDataItem()->GetObject();
  if (!object) return false;
  void* v = nullptr;
  const HRESULT hr = object->QueryInterface(mr::objsrv::IConstant::kIid, &v);
  if (hr == E_NOINTERFACE) return false;
  ThrowIfFailed(hr);
  if (!v) return false;
  ComPtr<mr::objsrv::IConstant> constant = ComPtr<mr::objsrv::IConstant>::Attach(static_cast<mr::objsrv::IConstant*>(v));
  ComPtr<IElement> value;
  if (FAILED(ResolveConstantReferences(constant.Get(), &value)) || !value) return false;
  VARIANT_BOOL complete = VARIANT_TRUE;
  return AreConstantReferencesResolved(value.Get(), &complete) == S_OK && complete == VARIANT_TRUE;
}

int VReferenceConstantDlgData::ValidateReference() {
  using namespace const_text;
  if (!ConstantConfig()) return -1;
  if (!IsEmbedded()) {
    if (const int r = ValidateNameAndSiblings(kConstant, kNameEdit); r != -1) return r;
    if (!ValidateConstantReferences(this)) {
      ShowErrorMessage(kReferenceMissing, {GetKindCaption()});
      return kSelect;
    }
  }
  if (!referenced_ || !referenced_->GetDataItem()) return -1;
  const ElementPtr a = EnclosingConstant();
  const ComPtr<IElement> b = referenced_->GetDataItem()->GetObject();
  if (!a || !b) return -1;
  VARIANT_BOOL cycle = VARIANT_FALSE;
  ThrowIfFailed(WouldCreateConstantCycle(a.Get(), b.Get(), &cycle));
  if (cycle != VARIANT_TRUE) return -1;
  ShowErrorMessage(kRecurrentConstant, {referenced_->GetName()});
  return kSelect;
}

const QString& VReferenceConstantDlgData::ReferenceName() const {
  const VConstantDlgConfig* config = ConstantConfig();
  if (!config || !config->IsEmbedded()) return name_;
  // Each dialog data keeps its own derived name: a shared text would change under its readers.
  derivedName_ = EmbeddedConstantName(*config, true);
  return derivedName_;
}

QString VReferenceConstantDlgData::ReferenceKindCaption() const {
  return LoadResourceString(const_text::kReferenceCaption);
}

QString VReferenceConstantDlgData::GetValueText(int limit) const {
  if (!referenced_) return QLatin1String(const_text::kNoTargetText);
  if (!referenced_->GetDataItem()) return {};
  VWspReadAccess access;
  return ReferencedConstantValueText(referenced_->GetDataItem()->GetObject().Get(), limit);
}

QString VReferenceConstantDlgData::ReferenceToolTip(int controlId) const {
  using namespace const_text;
  switch (controlId) {
    case kProperties: return LoadResourceString(kProperties);
    case kCreate: return LoadResourceString(kCreateNew);
    case kSelect: return LoadResourceString(kSelectExisting);
    case kConstantEdit: {
      if (!referenced_) return FormatText(LoadResourceString(kConstantToolTip), {select_dlg::kNoneEntry, QString()});
      return FormatText(LoadResourceString(kConstantToolTip),
                        {referenced_->GetName(), QStringLiteral("/") + referenced_->GetItemPackagePath()});
    }
    default: return {};
  }
}

bool VReferenceConstantDlgData::IsReferenceControlReadOnly(int pageIndex, int controlId) const {
  switch (controlId) {
    case kValueEdit:
    case kConstantEdit: return true;
    case kNameEdit:
      if (!ConstantConfig()) return false;
      if (IsEmbedded()) return true;
      break;
    // The target's own sheet opens also from a read-only reference (read-only then); the group
    // around it stays enabled, its controls follow their own states.
    case kProperties: return !referenced_;
    case kGroup: return false;
    default: break;
  }
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

const VDataItemDlgDataList& VReferenceConstantDlgData::CollectCandidates() {
  VWspReadAccess access;
  candidates_.clear();
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return candidates_;
  ComPtr<ICollection> constants;
  ThrowIfFailed(model->GetElementsOfKind(kConstant, &constants));
  for (const ComPtr<IElement>& c : vmodel::Items(constants.Get())) {
    if (!bo::Answers<mr::objsrv::IValueSpecification>(c.Get())) continue;
    // A constant is never offered as its own target.
    if (HasElement() && ModelObjectEqual(c.Get(), GetElement().Get())) continue;
    if (VSmartPtr<VDataItemDlgData> candidate = LoadedItem(c.Get())) candidates_.push_back(candidate);
  }
  return candidates_;
}
