#include "dialogs/impltypes/impl_type_dlg_data.h"

#include <new>

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/com/comerror.h"
#include "util/output_messages.h"

using namespace model_names;

namespace {

// An element's containment ends at the first top-level element; a broken model cannot loop.
constexpr int kMaxOwnerSteps = 10000;

// The creation entries of an implementation data type reference, as the menu lists them.
// The elements of arrays, structures and unions carry a category of their own, as data types do.
bool IsEmbeddedTypeKind(int k) {
  return k == kind::kArrayDetail || k == kind::kImplementationRecordElement || k == kind::kSubRecordElement ||
         k == kind::kUnionElement;
}

// The type a type reference or a data reference names (null for none); an element of a type
// names it as its data type, a data type as its referenced type, a pointer on its detail.
ComPtr<IElement> NamedType(IElement* typeOrElement, int category) {
  ComPtr<IElement> named;
  if (category == DataTypeCategory::kDataReference) {
    ComPtr<IElement> detail;
    if (SUCCEEDED(bo::GetDetail(typeOrElement, &detail)) && detail) named = agg::ReadRef(detail.Get(), Prop::ReferencedType);
    return named;
  }
  named = agg::ReadRef(typeOrElement, Prop::ReferencedType);
  if (!named && IsEmbeddedTypeKind(bo::ModelTypeIdOrThrow(typeOrElement)))
    named = agg::ReadRef(typeOrElement, Prop::DataType);
  return named;
}

// Whether the type (or element of a type) reaches the target through type references, data
// references, array elements and structure and union members. Each type is followed once.
bool LeadsTo(IElement* from, IElement* target, ModelObjectSet& seen) {
  if (!from || !seen.insert(ComPtr<IElement>(from)).second) return false;
  const int category = agg::ReadInt(from, Prop::Category, -1);
  if (category == DataTypeCategory::kTypeReference || category == DataTypeCategory::kDataReference) {
    const ComPtr<IElement> named = NamedType(from, category);
    return named && (AreSameModelObjects(named.Get(), target) || LeadsTo(named.Get(), target, seen));
  }
  if (category != DataTypeCategory::kImplementationArray && category != DataTypeCategory::kStructure && category != DataTypeCategory::kUnion) return false;
  ComPtr<mr::objsrv::ICollection> children;
  if (FAILED(from->GetChildrenOfKind(-1, &children)) || !children) return false;
  int count = 0;
  children->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> child;
    if (FAILED(children->GetItem(i, &child)) || !child) continue;
    if (IsEmbeddedTypeKind(bo::ModelTypeIdOrThrow(child.Get())) && LeadsTo(child.Get(), target, seen)) return true;
  }
  return false;
}

// A load or store that fails in the model or for want of memory shows why and fails.
template <class Step>
bool ReportingFailures(Step step) {
  try {
    return step();
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(19013);
  }
  return false;
}

}  // namespace

bool ImplTypeLeadsTo(IElement* type, IElement* target) {
  if (!type || !target) return false;
  ModelObjectSet seen;
  return LeadsTo(type, target, seen);
}

VImplTypeDlgData::VImplTypeDlgData(const VSmartPtr<VDialogConfig>& config) : VDataTypeDlgData(config) {
  // A new type of a package is emitted by the RTE unless the user says otherwise.
  auto* typeConfig = dynamic_cast<VDataTypeDlgConfig*>(config.Get());
  typeEmitter = (typeConfig && typeConfig->IsEmbedded()) ? QString() : QStringLiteral("RTE");
  for (VTextField* f : {&symbolShortName, &codeSymbol, &nativeTypeQualifier, &typeEmitter}) f->LeaveOutWhenEmpty();
}

VImplTypeDlgData::VImplTypeDlgData(const VImplTypeDlgData& other)
    : VDataTypeDlgData(other),
      symbolShortName(other.symbolShortName),
      codeSymbol(other.codeSymbol),
      nativeTypeQualifier(other.nativeTypeQualifier),
      typeEmitter(other.typeEmitter),
      invalidValue_(other.invalidValue_) {}

VDataTypeDlgConfig* VImplTypeDlgData::TypeConfig() const {
  return dynamic_cast<VDataTypeDlgConfig*>(GetConfig().Get());
}

bool VImplTypeDlgData::IsEmbedded() const {
  VDataTypeDlgConfig* config = TypeConfig();
  return config && config->IsEmbedded();
}

bool VImplTypeDlgData::IsNew() const { return TypeConfig() && !IsEmbedded() && !HasElement(); }

void VImplTypeDlgData::SetName(const QString& name) {
  if (!IsEmbedded()) VDataTypeDlgData::SetName(name);
}

const QString& VImplTypeDlgData::GetName() const {
  if (!IsEmbedded()) return VDataTypeDlgData::GetName();
  const QString& context = TypeConfig()->GetContextText();
  derivedName_ = context.isEmpty() ? QString::fromLatin1(BareEmbeddedName())
                                   : context + QLatin1Char('.') + QString::fromLatin1(KindWord());
  return derivedName_;
}

ComPtr<IElement> VImplTypeDlgData::Detail() const {
  return HasElement() ? agg::DetailInRole(GetElement().Get(), DetailRole()) : nullptr;
}

ComPtr<IElement> VImplTypeDlgData::OutermostType() const {
  ComPtr<IElement> current = GetElement();
  for (int step = 0; current && step < kMaxOwnerSteps; ++step) {
    VARIANT_BOOL top = VARIANT_FALSE;
    if (FAILED(current->GetIsTopLevel(&top)) || top != VARIANT_FALSE) break;
    ComPtr<IElement> owner;
    if (FAILED(current->GetParent(&owner)) || !owner) break;
    current = owner;
  }
  return current;
}

bool VImplTypeDlgData::IsNameLevelControl(int controlId) const {
  return controlId == NameControl() || controlId == ShortNameControl() || controlId == CodeSymbolControl() ||
         controlId == TypeEmitterControl();
}

void VImplTypeDlgData::BindSymbolFields(const VImplNameControls& controls, int nativeQualifierEdit) {
  symbolShortName.Bind(controls.shortName);
  codeSymbol.Bind(controls.codeSymbol);
  nativeTypeQualifier.Bind(nativeQualifierEdit);
  typeEmitter.Bind(controls.typeEmitter);
}

bool VImplTypeDlgData::IsNameLevelField(const VBoundField* field) const {
  return field == &symbolShortName || field == &codeSymbol || field == &typeEmitter;
}

bool VImplTypeDlgData::Load(bool complete) {
  return ReportingFailures([&] { return LoadUnguarded(complete); });
}

bool VImplTypeDlgData::LoadUnguarded(bool complete) {
  VDataTypeDlgConfig* config = TypeConfig();
  if (!config) return true;
  if (config->IsEmbedded() && !config->GetLoadWhenEmbedded()) return true;
  VWspReadAccess access;
  VDialogData::Load(complete);
  if (!HasElement()) return true;
  if (!GetDataTypeObject() && !IsEmbeddedTypeKind(ElementType())) return false;
  ComPtr<IElement> detail = Detail();
  if (!detail) return true;
  // "RTE" is what a new type starts with; a type of the model that names no emitter has none.
  typeEmitter = QString();
  vfields::LoadAll(DetailFields(), detail.Get());
  if (HasInvalidValue()) invalidValue_.Load(GetElement().Get());
  return LoadKind(detail.Get());
}

bool VImplTypeDlgData::CreateModelDataType() {
  VCreateArguments args;
  args.number = Category();
  return CreateInPackage(
      kind::kDataType, [this](IElement* type) { return DetailAnswersRole(type, DetailRole()); }, args);
}

bool VImplTypeDlgData::Store(bool complete) {
  return ReportingFailures([&] { return StoreUnguarded(complete); });
}

bool VImplTypeDlgData::StoreUnguarded(bool complete) {
  VDataTypeDlgConfig* config = TypeConfig();
  if (!config) return true;
  const bool embedded = config->IsEmbedded();
  if (embedded && !config->GetStoreWhenEmbedded()) return true;
  if (!HasElement() && (embedded || !CreateModelDataType() || !HasElement())) return false;
  // An embedded type's name and place are its owner's.
  if (!embedded && !VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  ComPtr<IElement> detail = Detail();
  if (!detail) return false;
  for (VBoundField* field : DetailFields()) {
    if (embedded && IsNameLevelField(field)) continue;
    field->Store(detail.Get());
  }
  if (!StoreKind(detail.Get())) return false;
  if (HasInvalidValue()) invalidValue_.Store(GetElement().Get());
  return true;
}

int VImplTypeDlgData::Validate() {
  const QString& shortName = symbolShortName.Get();
  const QString& code = codeSymbol.Get();
  if (!shortName.isEmpty())
    if (const int r = CheckShortName(shortName, ShortNameControl()); r != -1) return r;
  if (!code.isEmpty() && code.front().isDigit()) {
    ShowErrorMessage(impl_text::kCodeSymbolDigit, {GetKindCaption()});
    return CodeSymbolControl();
  }
  if (shortName.isEmpty() != code.isEmpty()) {
    ShowErrorMessage(impl_text::kSymbolPair);
    return code.isEmpty() ? CodeSymbolControl() : ShortNameControl();
  }
  if (const int r = ValidateKind(); r != -1) return r;
  if (!TypeConfig()) return -1;
  if (!IsEmbedded()) {
    if (VDataTypeDlgData::GetName().isEmpty()) {
      ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
      return NameControl();
    }
    if (const int r = VDialogData::Validate(); r != -1) return r;
    if (const int r = CheckSiblingNames(kind::kDataType, VDataTypeDlgData::GetName(), NameControl()); r != -1)
      return r;
  }
  // The display format comes before the kind's own checks of its element and size.
  if (DisplayFormatControl() >= 0)
    if (auto* format = dynamic_cast<VTextField*>(FieldOf(DisplayFormatControl())))
      if (const int r = CheckDisplayFormat(format->Get(), DisplayFormatControl()); r != -1) return r;
  if (const int r = ValidateAfterName(); r != -1) return r;
  // The invalid value is checked last.
  std::vector<VBoundField*> fields = BoundFields();
  std::erase(fields, &invalidValue_);
  if (const VFieldError e = vfields::ValidateAll(fields)) {
    if (!e.message.isEmpty()) ShowErrorText(e.message);
    return e.controlId;
  }
  if (HasInvalidValue()) return invalidValue_.Validate().controlId;
  return -1;
}

QString VImplTypeDlgData::GetToolTipText(int, int controlId) const {
  auto* self = const_cast<VImplTypeDlgData*>(this);
  for (const VImplReferenceRow& r : ReferenceRows()) {
    if (controlId == r.edit)
      if (auto* field = dynamic_cast<VRefField*>(self->FieldOf(r.edit)))
        return VPrimitiveAppDlgData::ReferenceToolTip(r.labelId, field->Get());
    if (controlId == r.select) return LoadResourceString(dlg_text::kSelectExistingTip);
    if (controlId == r.create) return LoadResourceString(dlg_text::kCreateNewTip);
    if (controlId == r.properties) return LoadResourceString(dlg_text::kPropertiesTip);
  }
  return {};
}

bool VImplTypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  VDataTypeDlgConfig* config = TypeConfig();
  if (IsNameLevelControl(controlId)) {
    if (!config) return false;
    if (config->IsEmbedded()) return true;
  }
  return VDataTypeDlgData::IsControlReadOnly(pageIndex, controlId);
}

VDataItemDlgDataList CollectTextTableCompuMethods() {
  VDataItemDlgDataList list;
  agg::CollectElementsOfKind(kind::kCompuMethod, &list, [](IElement* e) {
    const int category = agg::ReadInt(e, Prop::Category, -1);
    return category == 3 || category == 5;
  });
  return list;
}

VDataItemDlgDataList CollectImplTypeTargets(IElement* self, IElement* outermost, std::initializer_list<int> categories) {
  VDataItemDlgDataList list;
  agg::CollectElementsOfKind(kind::kDataType, &list, [&](IElement* t) {
    if (!bo::Answers<mr::objsrv::IDataType>(t)) return false;
    if ((self && ModelObjectEqual(t, self)) || (outermost && ModelObjectEqual(t, outermost))) return false;
    int category = -1;
    bo::GetCategory(t, &category);
    if (std::find(categories.begin(), categories.end(), category) == categories.end()) return false;
    // A type that leads back to the outermost type would close a cycle.
    return !outermost || !ImplTypeLeadsTo(t, outermost);
  });
  return list;
}
