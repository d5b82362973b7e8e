/*
 * Holds what the dialogs edit for two kinds of component type children, calibration parameters and
 * per-instance memories, and moves it between the dialog and the model. Loading reads the
 * element's own settings and then the shared ones (data type, addressing method, access, init
 * value) through LoadTypedValues; the setters change only the held values and mark the data
 * modified. Store creates the model element first where there is none, then writes through
 * StoreTypedValues. The parent component type data lists the children and is asked for by name
 * checks and service needs, but it can be absent.
 */
#include "dialogs/components/element_data.h"

#include <algorithm>

#include "core/bo/data_type_categories.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/mapping_set_data.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

using ElementPtr = VDialogData::ElementPtr;

// Takes the first init value child and ignores further ones; null means that the element has no
// init value.
ElementPtr TypedElementInitValue(IElement* element) {
  for (const ComPtr<IElement>& v : vmodel::Children(element, kind::kInitValueSpec)) return v;
  return nullptr;
}

// Makes a new configuration on each call, so that no two init values share one.
VSmartPtr<VConstantDlgConfig> EmbeddedValueConfig() {
  VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
  config->SetEmbedded(true);
  config->SetCompositeMember(true);
  return config;
}

// The buttons of the addressing method row and the init value's properties, on both pages.
constexpr VReferenceButtons kAddressingMethodButtons{36561, 36560, 36558};
constexpr VReferenceButtons kInitValueButtons{0, 0, 16693};

// "ReadOnly", "NotAccessible", "ReadWrite": the three values an element's access takes.
constexpr std::span<const VEnumEntry> kElementAccessValues(kCalibrationAccessValues, 3);

// Here 1 is per instance, the reverse of the sub-kind that creation takes: a parameter holding 1
// is created with sub-kind 0. Store does the conversion.
constexpr VEnumEntry kScopeValues[] = {{0, nullptr, "Shared"}, {1, nullptr, "Per Instance"}};
// The numbers match the model's boolean TypedByDataType, so loading and storing convert them
// directly; only the order of the entries puts 1 first.
constexpr VEnumEntry kMemoryTypingValues[] = {{1, nullptr, "Typed by data type"}, {0, nullptr, "Typed by C type"}};

}  // namespace

// ---- what the typed elements share ------------------------------------------------------------

VTypedElementDlgData::VTypedElementDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VComponentChildDlgData(item, parent, true),
      calibrationAccess_(typed_element_ctl::kAccess, Prop::CalibrationAccess, kElementAccessValues, 2) {
  calibrationAccess_.WriteWhenLeftOut();
}

// The init value's data is not in this list, only its kind. A copy of an element with a value
// therefore knows the kind but holds no data: GetInitValueText gives empty text for it, and
// StoreTypedValues leaves the stored value untouched.
VTypedElementDlgData::VTypedElementDlgData(const VTypedElementDlgData& other)
    : VComponentChildDlgData(other),
      dataType_(other.dataType_),
      addressingMethod_(other.addressingMethod_),
      calibrationAccess_(other.calibrationAccess_),
      initValueKind_(other.initValueKind_),
      loadedDataType_(other.loadedDataType_),
      loadedAddressingMethod_(other.loadedAddressingMethod_),
      madeByNew_(other.madeByNew_),
      dataTypeCleared_(other.dataTypeCleared_),
      addressingMethodCleared_(other.addressingMethodCleared_) {}

// Takes over the edited values but neither the loaded references nor the init value, which stay
// those of the receiver. The cleared flags must come along, as a null reference alone does not
// tell that the user chose none.
void VTypedElementDlgData::AssignTypedValues(const VTypedElementDlgData& other) {
  dataType_ = other.dataType_;
  calibrationAccess_.Set(other.calibrationAccess_.Get());
  addressingMethod_ = other.addressingMethod_;
  dataTypeCleared_ = other.dataTypeCleared_;
  addressingMethodCleared_ = other.addressingMethodCleared_;
}

// Null when there is no parent or the parent is the data of something else, so callers have to
// test the result.
VComponentTypeDlgData* VComponentChildDlgData::GetParentComponentTypeDlgData() const {
  return dynamic_cast<VComponentTypeDlgData*>(GetParent());
}

// With a parent, a complete load reads nothing and reports success, which keeps values already
// edited in the parent's lists. Otherwise the read access covers both the base values and those of
// LoadOwn.
bool VComponentChildDlgData::Load(bool complete) {
  if (GetParent() && complete) return true;
  VWspReadAccess access;
  const bool baseRead = VDialogData::Load(complete);
  return LoadOwn(baseRead);
}

// Puts this data into the parent's list for its kind and returns the parent, or null if there is
// no component type to list it in.
VComponentTypeDlgData* VComponentChildDlgData::ListInParent() {
  VComponentTypeDlgData* type = GetParentComponentTypeDlgData();
  if (type) type->ListChild(this);
  return type;
}

// Needs a name and an owner, and returns false without touching the model if either is missing; a
// failing model call throws instead. Afterwards HasElement is true, so a caller that must know
// whether the element is new has to ask before this call.
bool VComponentChildDlgData::CreateInOwner(int modelKind, int subKind) {
  if (name_.isEmpty() || !ResolveOwner()) return false;
  ElementPtr made;
  ThrowIfFailed(owner_->CreateChild(modelKind, name_, subKind, &made));
  if (!made) return false;
  SetElement(made);
  ThrowIfFailed(made->GetKey(&key_));
  return true;
}

// Each call with a kind from textual to application makes fresh, empty value data, even when the
// kind stays the same, so a value entered before is dropped. The modified mark is set only when
// the kind differs.
void VTypedElementDlgData::SetInitValueKind(int k) {
  if (k >= init_value_kind::kTextual && k <= init_value_kind::kApplication) {
    initValue_ = MakeConstantDlgData(k, VSmartPtr<VDialogConfig>(EmbeddedValueConfig().Get()));
    if (initValue_) initValue_->Load(false);
  } else if (k == init_value_kind::kNone) {
    initValue_ = nullptr;
  } else {
    // A kind outside the known range changes nothing, neither the value, the kind nor the modified
    // mark.
    return;
  }
  if (k != initValueKind_.Get()) SetModified(true);
  initValueKind_.Set(k);
}

// Gives the "none" entry for no value, and empty text when the value data is missing or its class
// does not match the kind. The maximum length reaches arrays, records and references; a plain
// value's text is returned whole.
QString VTypedElementDlgData::GetInitValueText(int maxLength) const {
  if (GetInitValueKind() == init_value_kind::kNone) return select_dlg::kNoneEntry;
  if (!initValue_ || ConstantKindOfClass(initValue_.Get()) != GetInitValueKind()) return {};
  if (auto* text = dynamic_cast<const VValueTextConstantDlgData*>(initValue_.Get())) return text->GetValueText();
  if (auto* array = dynamic_cast<const VArrayConstant4DlgData*>(initValue_.Get())) return array->GetValueText(maxLength);
  if (auto* record = dynamic_cast<const VRecordConstant4DlgData*>(initValue_.Get())) return record->GetValueText(maxLength);
  if (auto* reference = dynamic_cast<const VReferenceConstantDlgData*>(initValue_.Get()))
    return reference->GetValueText(maxLength);
  return {};
}

// Passing null does not set the cleared flag, since null may also stand for a reference that leads
// nowhere; ChooseNone records the user's choice. A real type takes that choice back.
void VTypedElementDlgData::SetDataType(const ElementPtr& type) {
  if (!SameElementObject(type.Get(), dataType_.Get())) SetModified(true);
  dataType_ = type;
  if (type) dataTypeCleared_ = false;
}

void VTypedElementDlgData::SetAddressingMethod(const ElementPtr& method) {
  if (!SameElementObject(method.Get(), addressingMethod_.Get())) SetModified(true);
  addressingMethod_ = method;
  if (method) addressingMethodCleared_ = false;
}

// Handles a stored reference whose target does not exist. With the path "/Pkg/T" and no such
// element, the reference already reads as null, so choosing none would look like no change; the
// flag makes Store remove the path. Returns true only when the flag is newly set, so a second call
// gives false. Any property other than DataType counts as the addressing method.
bool VTypedElementDlgData::ChooseNone(Prop prop) {
  bool& cleared = prop == Prop::DataType ? dataTypeCleared_ : addressingMethodCleared_;
  QString path;
  const bool toNothing = HasElement() && !ReferenceOrNone(GetElement().Get(), prop) &&
                         SUCCEEDED(GetElement()->GetReferencePath(prop, &path)) && !path.isEmpty();
  if (!toNothing || cleared) return false;
  cleared = true;
  SetModified(true);
  return true;
}

void VTypedElementDlgData::SetCalibrationAccess(int access) {
  if (access != calibrationAccess_.Get()) SetModified(true);
  calibrationAccess_.Set(access);
}

// Sets the held and the loaded references alike and drops earlier choices of none. With typed
// false the init value is not read and its kind stays none. False means that an init value exists
// but could not be loaded; the references and the access have been replaced by then.
bool VTypedElementDlgData::LoadTypedValues(IElement* element, bool typed) {
  dataType_ = loadedDataType_ = ReferenceOrNone(element, Prop::DataType);
  addressingMethod_ = loadedAddressingMethod_ = ReferenceOrNone(element, Prop::AddressingMethod);
  dataTypeCleared_ = addressingMethodCleared_ = false;
  // An element that leaves its access out reads as the model's default.
  calibrationAccess_.Load(element);
  // Reset before reading, so that a reload of an element that has lost its init value does not
  // keep the old one.
  initValue_ = nullptr;
  initValueKind_.LoadValue(init_value_kind::kNone);
  if (typed)
    if (const ElementPtr value = TypedElementInitValue(element)) {
      initValue_ = LoadConstantValue(value.Get(), EmbeddedValueConfig());
      if (!initValue_) return false;
      initValueKind_.LoadValue(ConstantKindOfClass(initValue_.Get()));
    }
  return true;
}

// Writes a reference only if it differs from what the element holds now, not from what was loaded.
// With typed false, data type and init value are left alone, while access and addressing method
// are still stored.
void VTypedElementDlgData::StoreTypedValues(IElement* element, bool typed) {
  // A reference to nothing reads as none: written away only where the user chose "<None>".
  const auto differs = [element](Prop prop, const ElementPtr& wanted, bool cleared) {
    // Compares resolved targets first. If both are null, only a cleared flag together with a path
    // still present counts as a difference, so an unresolved reference survives an OK in which
    // nobody chose none.
    if (!SameElementObject(ReferenceOrNone(element, prop).Get(), wanted.Get())) return true;
    QString path;
    return !wanted && cleared && SUCCEEDED(element->GetReferencePath(prop, &path)) && !path.isEmpty();
  };
  if (typed && differs(Prop::DataType, dataType_, dataTypeCleared_))
    ThrowIfFailed(element->SetReference(Prop::DataType, dataType_.Get()));
  calibrationAccess_.Store(element);
  if (typed) {
    const int initValueKind = GetInitValueKind();
    ElementPtr value = TypedElementInitValue(element);
    // Kind none deletes a stored value. Any other kind without value data skips the store and
    // leaves the element's value as it is.
    if (initValueKind == init_value_kind::kNone) {
      if (value) ThrowIfFailed(value->Delete());
    } else if (initValue_) {
      StoreInitValue(element, value, initValueKind, initValue_.Get());
    }
  }
  if (differs(Prop::AddressingMethod, addressingMethod_, addressingMethodCleared_))
    ThrowIfFailed(element->SetReference(Prop::AddressingMethod, addressingMethod_.Get()));
  // What was just written becomes the new loaded state, so that a later store starts from here.
  loadedDataType_ = dataType_;
  loadedAddressingMethod_ = addressingMethod_;
  dataTypeCleared_ = addressingMethodCleared_ = false;
  initValueKind_.LoadValue(initValueKind_.Get());
}

// A null reference shows the "none" entry with an empty package. The package path gets a leading
// slash if it lacks one: "Types/Base" is shown as "/Types/Base". An object that cannot be wrapped
// gives no tip at all.
QString VTypedElementDlgData::ReferenceToolTip(int labelId, const ElementPtr& e) const {
  QString name = select_dlg::kNoneEntry, package;
  if (e) {
    VSmartPtr<VDataItem> item = VDataManager::WrapObject(e.Get());
    if (!item) return {};
    name = item->GetName(true);
    QString path;
    if (SUCCEEDED(GetElementPackagePath(e.Get(), &path)) && !path.isEmpty())
      package = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
  }
  return LoadResourceString(labelId) + name + QStringLiteral("\r\nPackage    : ") + package;
}

// ---- reference candidates ---------------------------------------------------------------

namespace {

// Filters on the raw element before any dialog data is made for it, and leaves out candidates that
// fail to load. A null filter offers every element of the kind.
VDataItemDlgDataList LoadedReferencesOfKind(int k, bool (*offered)(IElement*)) {
  VWspReadAccess access;
  VDataItemDlgDataList list;
  for (const ComPtr<IElement>& e : WorkspaceElementsOfKind(k)) {
    if (offered && !offered(e.Get())) continue;
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(VDataManager::WrapObject(e.Get())));
    if (candidate->Load()) list.push_back(candidate);
  }
  return list;
}

}  // namespace

// Leaves out data types of the data reference category. A type whose category cannot be read stays
// in the list.
VDataItemDlgDataList CollectDataTypeReferences() {
  return LoadedReferencesOfKind(kind::kDataType, [](IElement* e) {
    QVariant category;
    return !(SUCCEEDED(e->GetProperty(Prop::Category, &category)) && category.toInt() == DataTypeCategory::kDataReference);
  });
}

VDataItemDlgDataList CollectAddressingMethodReferences() { return LoadedReferencesOfKind(kind::kAddressingMethod, nullptr); }

// ---- calibration parameters -------------------------------------------------------------

VCalibrationParameterDlgData::VCalibrationParameterDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(parent, item),
      perInstance_(typed_element_ctl::kScopeRadios[0], Prop::ParameterScope, kScopeValues, 0) {
  perInstance_.ShowAsRadios(typed_element_ctl::kScopeRadios);
}

void VCalibrationParameterDlgData::AssignOwn(const VCalibrationParameterDlgData& other) {
  AssignTypedValues(other);
  perInstance_.Set(other.perInstance_.Get());
}

// Without a parent component type the call is ignored, and the init value stays as it was.
void VCalibrationParameterDlgData::SetInitValueKind(int kind) {
  if (GetParentComponentTypeDlgData()) VTypedElementDlgData::SetInitValueKind(kind);
}

// Any nonzero argument counts as 1, so passing 5 to a parameter that already holds 1 does not mark
// it modified.
void VCalibrationParameterDlgData::SetPerInstance(int perInstance) {
  if ((perInstance ? 1 : 0) != perInstance_.Get()) SetModified(true);
  perInstance_.Set(perInstance ? 1 : 0);
}

// A parameter not yet in the model keeps an init value of the reference kind, and any other kind
// is reset to none. The result of the base load is not used.
bool VCalibrationParameterDlgData::LoadOwn(bool) {
  if (!HasElement()) {
    if (GetInitValueKind() != init_value_kind::kReference) SetInitValueKind(init_value_kind::kNone);
    return true;
  }
  QVariant scope;
  ThrowIfFailed(GetElement()->GetProperty(Prop::ParameterScope, &scope));
  // Only a scope of 1 is per instance; every other number reads as shared.
  perInstance_.LoadValue(scope.toInt() == 1 ? 1 : 0);
  return LoadTypedValues(GetElement().Get(), true);
}

// Whether the element is new must be noted before CreateInOwner gives it one, as the scope is
// written separately only for a parameter that existed before. A read-only parameter returns true
// before its typed values are written.
bool VCalibrationParameterDlgData::Store(bool) {
  ListInParent();
  const bool created = !HasElement();
  // Sub-kind 1 is a shared parameter, 0 one per instance.
  if (created && !CreateInOwner(kind::kCalibrationParameter, GetPerInstance() ? 0 : 1)) return false;
  VDialogData::Store(false);
  if (IsReadOnly()) return true;
  // A new parameter was made in its scope; a changed scope moves a stored one into the
  // behaviour's list of that scope.
  if (created) {
    calibrationAccess_.ForgetLoad();
  } else {
    perInstance_.Store(GetElement().Get());
  }
  StoreTypedValues(GetElement().Get(), true);
  return true;
}

// A result of -1 lets the dialog go on; any other value refuses. The name is checked first,
// against the parameters of the same component type.
int VCalibrationParameterDlgData::Validate() {
  constexpr int kName = 16214;
  if (const int r = CheckNameInParent<&VComponentTypeDlgData::GetCalibrationParameters>(kind::kCalibrationParameter, kName);
      r != -1)
    return r;
  if (const int r = DeferredRefusal(); r != -1) return r;
  return VDialogData::Validate();
}

int VCalibrationParameterDlgData::RefusalOnLeaving() {
  // The generated code declares a parameter by its type: one the table's "New" made has one.
  if (!IsReadOnly() && madeByNew_ && !GetDataType()) {
    ShowErrorMessage(component_text::kParameterUntyped, {name_});
    return calparam_ctl::kDataTypeEdit;
  }
  return -1;
}

// The buttons are asked first; an empty answer means that the control is not one of them, and the
// fields follow. The init value text is requested with a maximum length of 500.
QString VCalibrationParameterDlgData::GetToolTipText(int, int controlId) const {
  if (QString tip = ReferenceButtonTip(controlId, {{8568, 8542, 8541}, kAddressingMethodButtons, kInitValueButtons});
      !tip.isEmpty())
    return tip;
  switch (controlId) {
    case 8567: return ReferenceToolTip(component_text::kDataTypeToolTip, dataType_);
    case 36559: return ReferenceToolTip(component_text::kAddressingMethodToolTip, addressingMethod_);
    case 8569: return QStringLiteral("Constant : ") + GetInitValueText(500);
    default: return {};
  }
}

// The three fields that show a reference or the init value are read-only at all times, as they
// change through their buttons. The buttons that open a target depend only on there being one, so
// they also work on a read-only parameter.
bool VCalibrationParameterDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  switch (controlId) {
    case 8567:
    case 8569:
    case 36559: return true;
    case 8566:
    case 16190: return false;
    case 8541: return !dataType_;
    case 16693: return !initValue_;
    case 36558: return !addressingMethod_;
    default: return IsReadOnly();
  }
}

// ---- per-instance memories --------------------------------------------------------------

VPerInstanceMemoryDlgData::VPerInstanceMemoryDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(parent, item), typedByDataType_(memory_ctl::kTypedRadios[0], kSettingField, kMemoryTypingValues, 1) {
  typedByDataType_.ShowAsRadios(memory_ctl::kTypedRadios);
}

// Sets the kind field directly rather than through SetInitValueKind, which would replace the value
// data with an empty one.
void VPerInstanceMemoryDlgData::AssignOwn(const VPerInstanceMemoryDlgData& other) {
  AssignTypedValues(other);
  typedByDataType_.Set(other.typedByDataType_.Get());
  typeText_ = other.typeText_.Get();
  typeDefinition_ = other.typeDefinition_.Get();
  initValueKind_.Set(other.initValueKind_.Get());
}

// A memory not yet in the model keeps its typing and only loses its init value. For an existing
// one the typing has to be read first, as it decides whether the type texts or the data type's
// init value are read.
bool VPerInstanceMemoryDlgData::LoadOwn(bool) {
  if (!HasElement()) {
    SetInitValueKind(init_value_kind::kNone);
    return true;
  }
  QVariant v;
  ThrowIfFailed(GetElement()->GetProperty(Prop::TypedByDataType, &v));
  typedByDataType_.LoadValue(v.toBool() ? 1 : 0);
  // Only a memory of the C form has type texts.
  typeText_.LoadValue(QString());
  typeDefinition_.LoadValue(QString());
  if (!IsTypedByDataType()) {
    ThrowIfFailed(GetElement()->GetProperty(Prop::TypeText, &v));
    typeText_.LoadValue(v.toString());
    ThrowIfFailed(GetElement()->GetProperty(Prop::TypeDefinition, &v));
    typeDefinition_.LoadValue(v.toString());
  }
  return LoadTypedValues(GetElement().Get(), IsTypedByDataType());
}

// The order matters: create, switch the typing, write the type texts, then the shared values,
// because a switch discards what the other form held. The service needs come last, when the memory
// they refer to is in the model.
bool VPerInstanceMemoryDlgData::Store(bool) {
  ListInParent();
  const bool created = !HasElement();
  if (created) {
    // Sub-kind 1 is typed by a data type, 0 by the type texts.
    if (!CreateInOwner(kind::kPerInstanceMemory, IsTypedByDataType() ? 1 : 0)) return false;
    calibrationAccess_.ForgetLoad();
  }
  VDialogData::Store(false);
  if (IsReadOnly()) return true;
  IElement* e = GetElement().Get();
  // The server turns the memory into the element form of its typing: what the other form had
  // (type texts, or data type and init value) is gone, so this form's values are written anew;
  // access and addressing method stay with the element.
  const bool typed = IsTypedByDataType();
  // Has to be read before the LoadValue below makes the current typing the loaded one. A new
  // memory is not retyped, since its sub-kind already set the form.
  const bool retyped = !created && typedByDataType_.IsDirty();
  if (retyped) ThrowIfFailed(e->SetProperty(Prop::TypedByDataType, typed));
  typedByDataType_.LoadValue(typed ? 1 : 0);
  if (!typed) {
    for (VTextField* text : {&typeText_, &typeDefinition_}) {
      const Prop p = text == &typeText_ ? Prop::TypeText : Prop::TypeDefinition;
      // Unchanged texts are written too after creation or a switch: going from data type to C type
      // without typing anything still writes both texts, as empty strings.
      if (text->IsDirty() || created || retyped) ThrowIfFailed(e->SetProperty(p, text->Get()));
      text->LoadValue(text->Get());
    }
  }
  StoreTypedValues(e, typed);
  // The NvM block needs whose RAM block its page chose or took.
  if (VComponentTypeDlgData* parent = GetParentComponentTypeDlgData())
    for (const auto& n : parent->GetServiceNeeds()) n->StoreRamBlockAndDefaultValue();
  return true;
}

// Unlike a calibration parameter, a memory gets no check here for a missing data type, only that
// of its name among the type's memories.
int VPerInstanceMemoryDlgData::Validate() {
  constexpr int kName = 16214;
  if (const int r = CheckNameInParent<&VComponentTypeDlgData::GetPerInstanceMemories>(kind::kPerInstanceMemory, kName); r != -1)
    return r;
  return VDialogData::Validate();
}

QString VPerInstanceMemoryDlgData::GetToolTipText(int, int controlId) const {
  // The data type's buttons, the NvM block need's, the addressing method's and the init value's.
  if (QString tip = ReferenceButtonTip(
          controlId, {{8575, 8574, 8573}, {8578, 8579, 8580}, kAddressingMethodButtons, kInitValueButtons});
      !tip.isEmpty())
    return tip;
  switch (controlId) {
    case 8572: return ReferenceToolTip(component_text::kDataTypeToolTip, dataType_);
    case 36559: return ReferenceToolTip(component_text::kAddressingMethodToolTip, addressingMethod_);
    case 8833: return QStringLiteral("Constant : ") + GetInitValueText(500);
    default: return {};
  }
}

// The typing splits the controls in two groups, of which at most one can be edited: with a data
// type, 8574 is open and 4055 locked; with a C type it is the reverse. On a read-only memory both
// are locked, yet 8573, 36558 and 16693 stay usable if their target exists, since they only open
// it.
bool VPerInstanceMemoryDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  const bool locked = IsReadOnly();
  switch (controlId) {
    case 8572:
    case 8577:
    case 8833:
    case 36559: return true;
    case 8803:
    case 8805:
    case 4056:
    case 8574:
    case 8575:
    case 16692:
    case 36560:
    case 36561: return !IsTypedByDataType() || locked;
    case 4055:
    case 16077:
    case 8555:
    case 8559: return IsTypedByDataType() || locked;
    case 8573: return !(IsTypedByDataType() && dataType_);
    case 36558: return !(IsTypedByDataType() && addressingMethod_);
    case 16693: return !(IsTypedByDataType() && initValue_);
    // The NvM block need that uses the memory: chosen among the type's or made anew for the
    // memory, and opened when there is one.
    case 8578:
    case 8579: return locked || !GetParentComponentTypeDlgData();
    // The group's frame holds the need's buttons: it stays enabled, so that "Properties" can.
    case 8600: return false;
    // Depends on a need that uses this very memory, not on the read-only state, so an existing
    // need can be opened from a locked memory.
    case 8580: {
      const VComponentTypeDlgData* parent = GetParentComponentTypeDlgData();
      return !parent || !NvMBlockNeedOf(*parent, this);
    }
    default: return locked;
  }
}

