/*
 * Reads the communication specs of a port element into dialog fields and writes them back, along
 * with their init values, their transformation properties and the checks of the pages. Side 0 is
 * the provided com spec and side 1 the required one; a port direction of 0 has the first, 1 the
 * second and 2 both. A value that both sides hold is edited through one shown field, and StoreInto
 * hands it to the other side's field before the sides are written, provided side first. Subclasses
 * name the fields of each side in SideFields and the pairs in SharedFields, and add through
 * LoadSide and StoreSide what does not fit a plain field. The holders at the end load the element,
 * its data type and its queued flag before the com spec, whose set of fields depends on them.
 */
#include "dialogs/ports/com_spec_dlg_data.h"

#include <QLineEdit>
#include <QSet>
#include <utility>

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/constants/component_internals_texts.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "dialogs/datatypes/value_constants.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/port_strings.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

// Each entry joins a number to its literal and its readable text, with the numbers running from 0
// to 16 in table order. Entries 6 and 8 stay apart from 4 and 3 although they read alike: folding
// them together would lose which spelling a com spec holds.
const VEnumEntry kRxFilterValues[17] = {
    {0, "ALWAYS", "Always"},
    {1, "MASKED-NEW-DIFFERS-MASKED-OLD", "MaskedNewDiffersMaskedOld"},
    {2, "MASKED-NEW-DIFFERS-X", "MaskedNewDiffersX"},
    {3, "MASKED-NEW-EQUALS-MASKED-OLD", "MaskedNewEqualsMaskedOld"},
    {4, "MASKED-NEW-EQUALS-X", "MaskedNewEqualsX"},
    {5, "NEVER", "Never"},
    // Two literals that older files spell so; the object server keeps them as they are.
    {6, "MASEKD-NEW-EQUALS-X", "MaskedNewEqualsX (older spelling)"},
    {7, "NEW-IS-DIFFERENT", "NewIsDifferent"},
    {8, "MASEKD-NEW-EQUALS-MASKED-OLD", "MaskedNewEqualsMaskedOld (older spelling)"},
    {9, "NEW-IS-EQUAL", "NewIsEqual"},
    {10, "NEW-IS-GREATER", "NewIsGreater"},
    {11, "NEW-IS-GREATER-OR-EQUAL", "NewIsGreaterOrEqual"},
    {12, "NEW-IS-LESS", "NewIsLess"},
    {13, "NEW-IS-LESS-OR-EQUAL", "NewIsLessOrEqual"},
    {14, "NEW-IS-OUTSIDE", "NewIsOutside"},
    {15, "NEW-IS-WITHIN", "NewIsWithin"},
    {16, "ONE-EVERY-N", "OneEveryN"},
};

namespace {

// Holds for the whole page, whichever control is asked about. The com specs test it after the
// controls that have to answer differently on a read-only page, such as the properties buttons.
bool ComSpecReadOnlyEverywhere(const VDialogData& d, int page) { return d.IsReadOnly() || d.IsPageReadOnly(page); }

}  // namespace

// --- init values -------------------------------------------------------------------------------

namespace {

// The settings for a constant that lives inside a com spec instead of standing alone. An empty
// context is not passed on, so the config then keeps the text it starts with.
VSmartPtr<VConstantDlgConfig> InitValueConfig(const QString& context) {
  VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
  config->SetEmbedded(true);
  config->SetCompositeMember(true);
  if (!context.isEmpty()) config->SetContextText(context);
  return config;
}

// The first child of the kind is the init value and further ones are ignored; null when the com
// spec has none. The value kind tells apart several init values of one com spec, such as the NV
// value and the RAM block value.
ComPtr<IElement> InitValueElementOf(IElement* comSpec, int valueKind) {
  for (const ComPtr<IElement>& v : vmodel::Children(comSpec, valueKind)) return v;
  return nullptr;
}

}  // namespace

// Choosing a kind starts a new, empty value and drops the old one, even when the kind stays the
// same; that is why the field counts as edited each time. The value of the last load is still held
// in loadedValue_, so Revert can bring it back.
void VInitValueField::SetKind(int k) {
  if (k >= ConstantKind::kTextual && k <= ConstantKind::kApplicationValue) {
    value_ = MakeConstantDlgData(k, VSmartPtr<VDialogConfig>(InitValueConfig(context_).Get()));
    if (value_) value_->Load(false);
  } else if (k == kNone) {
    value_ = nullptr;
  } else {
    // A number that is no constant kind changes nothing and does not make the field dirty.
    return;
  }
  kind_ = k;
  edited_ = true;
  indeterminate_ = false;
}

// Makes the init value a reference to the constant; null means no init value. When the constant
// cannot be loaded the field is still of the reference kind, but names no constant.
void VInitValueField::SetElement(IElement* constant) {
  if (!constant) {
    SetKind(kNone);
    return;
  }
  SetKind(ConstantKind::kReference);
  if (auto* reference = dynamic_cast<VReferenceConstantDlgData*>(value_.Get())) {
    VSmartPtr<VDataItemDlgData> target(new VDataItemDlgData(VDataManager::WrapObject(constant)));
    if (target->Load()) reference->SetReferencedConstant(target);
  }
}

// Whether a value of the current kind can initialize the data type. An array type takes an array,
// a reference, an application value or no value, so a numeric value fails; a numeric type refuses
// only arrays and records.
bool VInitValueField::FitsType(IElement* dataType) const {
  int typeKind = -1;
  // A missing type, or one whose constant kind cannot be told, passes: the check refuses only what
  // it can judge.
  if (!dataType || FAILED(GetConstantKindForDataType(dataType, &typeKind)) || typeKind < 0) return true;
  const bool composite = kind_ == ConstantKind::kArray || kind_ == ConstantKind::kRecord;
  switch (typeKind) {
    case ConstantKind::kArray:
    case ConstantKind::kRecord:
      return kind_ == typeKind || kind_ == ConstantKind::kReference || kind_ == ConstantKind::kApplicationValue ||
             kind_ == kNone;
    case ConstantKind::kTextual:
    case ConstantKind::kNumeric:
      return !composite;
    default: return true;
  }
}

// Takes over the contents of a constant, where SetElement would refer to it. False when the
// constant's kind is out of range, which leaves the field as it was, or when no dialog data could
// be made for the kind.
bool VInitValueField::CopyValueOf(IElement* constant) {
  const int k = port_model::IntOf(constant, Prop::ConstantKind, -1);
  if (k < ConstantKind::kTextual || k > ConstantKind::kApplicationValue) return false;
  SetKind(k);
  if (!value_) return false;
  // Read from the constant, then set free of it: the port stores the value as its own.
  value_->SetElement(ComPtr<IElement>(constant));
  // The value has to be loaded while it is still bound to the constant. Unbinding it first would
  // leave nothing to read, and leaving it bound would tie the port's value to the constant's own
  // element.
  value_->Load(true);
  value_->SetElement(nullptr);
  return true;
}

// The text is kept for values made later, by SetKind or Load, and also given to the value that
// exists now.
void VInitValueField::SetContextText(const QString& text) {
  context_ = text;
  if (value_)
    if (auto* config = dynamic_cast<VConstantDlgConfig*>(value_->GetConfig().Get())) config->SetContextText(text);
}

// Empty when the dialog data is missing or its class does not match the kind, so a value is never
// shown under the wrong kind. The length limit applies to arrays, records and references; a plain
// text value is returned whole.
QString VInitValueField::DisplayText(int maxLength) const {
  if (kind_ == kNone) return select_dlg::kNoneEntry;
  if (!value_ || ConstantKindOfClass(value_.Get()) != kind_) return {};
  if (auto* text = dynamic_cast<const VValueTextConstantDlgData*>(value_.Get())) return text->GetValueText();
  if (auto* array = dynamic_cast<const VArrayConstant4DlgData*>(value_.Get())) return array->GetValueText(maxLength);
  if (auto* record = dynamic_cast<const VRecordConstant4DlgData*>(value_.Get())) return record->GetValueText(maxLength);
  if (auto* reference = dynamic_cast<const VReferenceConstantDlgData*>(value_.Get()))
    return namesReference_ ? ConstantDisplayText(reference) : reference->GetValueText(maxLength);
  return {};
}

// Takes over the kind and value of the field the page shows. The dialog data is shared, not
// cloned, so a later edit of it shows through both fields. The source is remembered for the next
// Store, which may then copy the stored model element instead of writing the value a second time;
// the other field must live until then.
void VInitValueField::CopyFrom(VInitValueField& shown) {
  if (&shown == this) return;
  // No value on either side is no change.
  if (shown.kind_ == kNone && kind_ == kNone && loadedKind_ == kNone) return;
  kind_ = shown.kind_;
  value_ = shown.value_;
  edited_ = true;
  source_ = &shown;
}

// Makes the present state the one that IsDirty compares with and Revert returns to. The flag
// records whether the value was written just now, which tells the other side's field that there is
// a fresh element to copy.
void VInitValueField::Settle(const ComPtr<IElement>& modelValue, bool stored) {
  modelValue_ = modelValue;
  loadedKind_ = kind_;
  loadedValue_ = value_;
  edited_ = false;
  storedInRun_ = stored;
  wasLoaded_ = true;
}

// A null com spec, one without a value of this kind, and a value of a class without a constant
// kind all load as no value. The model element is remembered in each case, since the other side
// may copy it later.
void VInitValueField::Load(IElement* comSpec) {
  const ComPtr<IElement> element = comSpec ? InitValueElementOf(comSpec, valueKind_) : nullptr;
  value_ = element ? LoadConstantValue(element.Get(), InitValueConfig(context_)) : nullptr;
  kind_ = value_ ? ConstantKindOfClass(value_.Get()) : kNone;
  if (kind_ < 0) kind_ = kNone;
  source_ = nullptr;
  Settle(element, false);
}

// The kind alone is not enough: replacing one numeric value by another keeps the kind, and only
// edited_ tells of it.
bool VInitValueField::IsDirty() const { return kind_ != loadedKind_ || edited_; }

// The remembered source goes too; otherwise a later Store would still treat the value as taken
// from the other side.
void VInitValueField::Revert() {
  kind_ = loadedKind_;
  value_ = loadedValue_;
  edited_ = false;
  source_ = nullptr;
}

void VInitValueField::ToControl(QWidget* control) const {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(DisplayText(200));
}

// Returns whether the com spec was written. A loaded field without changes is skipped, but one
// whose load was forgotten is written even when clean, which is how a new com spec gets the value
// on show. An unchanged value from the other side is copied only where this com spec has none yet;
// a changed one is written from its dialog data unless the other side stored it in the same run.
bool VInitValueField::Store(IElement* comSpec) {
  // Taken and cleared before any return, so that a source serves one Store only and cannot affect
  // a later one.
  VInitValueField* source = std::exchange(source_, nullptr);
  if (!comSpec || readOnly_ || indeterminate_) return false;
  if (wasLoaded_ && !IsDirty()) return false;
  // Looked up afresh in the com spec being written, because modelValue_ may belong to another one:
  // after a change of direction the com spec can be new.
  ComPtr<IElement> value = InitValueElementOf(comSpec, valueKind_);
  const auto done = [&](const ComPtr<IElement>& now, bool wrote) {
    Settle(now, wrote);
    return wrote;
  };
  // A copy of the other side's element; false when that element is gone (a new direction of
  // the port replaced it), and the value is written from its dialog data.
  const auto copyOf = [&](IElement* from) {
    // The parent is asked for before the old value is deleted. If the source element is gone the
    // function returns with this com spec's value untouched, and the caller can still fall back on
    // the dialog data.
    ComPtr<mr::objsrv::IModelService> service = vmodel::ServiceOf(comSpec);
    ComPtr<IElement> holder;
    if (!service || !from || FAILED(from->GetParent(&holder)) || !holder) return false;
    if (value) ThrowIfFailed(value->Delete());
    ComPtr<IElement> copy;
    ThrowIfFailed(service->CopyInto(from, comSpec, 0, &copy));
    value = copy;
    return true;
  };
  // Example: on a port of direction 2 the user changes the init value. Side 0 writes it and
  // settles as stored; side 1 then arrives here with that field as its source and copies the new
  // element. This works only because side 0 is stored first.
  if (source && source->storedInRun_ && copyOf(source->modelValue_.Get())) return done(value, true);
  if (source && !source->IsDirty()) {
    // The value shown was not changed: a com spec that holds a value already (one the port's
    // new direction carried over) keeps it; else it gets a copy of the other side's element.
    if (value) return done(value, false);
    if (copyOf(source->modelValue_.Get())) return done(value, true);
  }
  // No value means no element: an existing one is deleted, and where there is none nothing is
  // written.
  if (kind_ == kNone) {
    if (!value) return done(nullptr, false);
    ThrowIfFailed(value->Delete());
    return done(nullptr, true);
  }
  // A kind without dialog data has nothing to write. The field is not settled here, so it stays as
  // dirty as it was.
  if (!value_) return false;
  value = StoreInitValue(comSpec, value, kind_, value_.Get(), valueKind_);
  return done(value, true);
}

// --- transformation properties ----------------------------------------------------------------

void VComSpecTransformation::SetKind(int kind) {
  // The kinds are -1 for no properties, and 0 and 1 for the two sorts of them. Other numbers are
  // ignored.
  if (kind >= -1 && kind <= 1) kind_ = kind;
}

// Reads the first transformation properties of the com spec; a com spec without them gives kind
// -1. A stored kind other than 1 counts as 0.
void VComSpecTransformation::Load(IElement* comSpec) {
  props_ = nullptr;
  kind_ = -1;
  for (const ComPtr<IElement>& props : vmodel::Children(comSpec, kind::kTransformationComSpecProps)) {
    props_ = props;
    kind_ = port_model::IntOf(props.Get(), Prop::TransformationKind, 0) == 1 ? 1 : 0;
    break;
  }
  loadedKind_ = kind_;
  // Only kind 1 has the check and counter fields, so for -1 and 0 none of them is read.
  if (kind_ != 1) return;
  for (VBoundField* f : Fields()) {
    f->Load(props_.Get());
    // A counter the file leaves out (or gives no count) shows empty and stays out until one
    // is typed, 0 included.
    auto* counter = dynamic_cast<VIntField*>(f);
    if (!counter) continue;
    QVariant v;
    // The property itself is asked, because the field's number cannot tell a missing counter from
    // a stored 0.
    ThrowIfFailed(props_->GetProperty(counter->Property(), &v));
    if (v.isNull() || counter->Get() < 0) {
      counter->LoadValue(-1);
      counter->SetIndeterminate(true);
    }
  }
}

std::vector<VBoundField*> VComSpecTransformation::Fields() {
  return {&endToEndCheckDisabled, &maxDeltaCounter,   &minOkStateInit,     &maxErrorStateInit,
          &minOkStateInvalid,     &maxErrorStateInvalid, &minOkStateValid, &maxErrorStateValid,
          &syncCounterInit,       &maxNoNewOrRepeatedData, &windowSize};
}

// The fields count only for kind 1. With kind 0 loaded and kept, a value left in a counter does
// not make the com spec dirty, since Store would not write it.
bool VComSpecTransformation::IsDirty() {
  if (kind_ != loadedKind_) return true;
  return kind_ == 1 && vfields::AnyDirty(Fields());
}

void VComSpecTransformation::Store(IElement* comSpec) {
  // A new kind replaces the properties of the old one.
  if (kind_ != loadedKind_ || (kind_ >= 0 && !props_)) {
    // Deletes all properties elements, not just the first one that Load took, so that none of the
    // old kind remains beside the new one.
    for (const ComPtr<IElement>& props : vmodel::Children(comSpec, kind::kTransformationComSpecProps))
      ThrowIfFailed(props->Delete());
    props_ = nullptr;
    if (kind_ >= 0) {
      // The kind goes in as the sub kind of the new element. The fields forget their load because
      // what they read came from the old element, and the new one holds none of it yet.
      ThrowIfFailed(comSpec->CreateChild(kind::kTransformationComSpecProps, QString(), kind_, &props_));
      for (VBoundField* f : Fields()) f->ForgetLoad();
    }
    loadedKind_ = kind_;
  }
  if (kind_ != 1 || !props_) return;
  for (VBoundField* f : Fields()) {
    // A count typed where the file has none is written, also a 0 (which a missing one reads as).
    if (auto* counter = dynamic_cast<VIntField*>(f); counter && !counter->IsIndeterminate() && counter->IsDirty()) {
      QVariant v;
      ThrowIfFailed(props_->GetProperty(counter->Property(), &v));
      if (v.isNull()) {
        ThrowIfFailed(props_->SetProperty(counter->Property(), counter->Get()));
        // The typed count becomes the loaded one, so the field is clean again although its own
        // Store is passed over.
        counter->LoadValue(counter->Get());
        continue;
      }
    }
    f->Store(props_.Get());
  }
}

// True when the control belongs to the transformation, and only then is *readOnly set; for other
// controls the caller's value stays. The counters are locked for kinds other than 1 and also while
// the end-to-end check is disabled, whereas the check box itself needs kind 1 only.
bool VComSpecTransformation::IsOwnControl(int controlId, bool* readOnly) const {
  using namespace comspec_ctl;
  switch (controlId) {
    case kEndToEndDisabledCheck: *readOnly = kind_ != 1; return true;
    case kMaxDeltaCounterEdit:
    case kMinOkStateInitEdit:
    case kMaxErrorStateInitEdit:
    case kMinOkStateInvalidEdit:
    case kMaxErrorStateInvalidEdit:
    case kMinOkStateValidEdit:
    case kMaxErrorStateValidEdit:
    case kSyncCounterInitEdit:
    case kMaxNoNewOrRepeatedDataEdit:
    case kWindowSizeEdit:
      *readOnly = kind_ != 1 || endToEndCheckDisabled.Get();
      return true;
    default: return false;
  }
}

// --- the com spec of both sides ----------------------------------------------------------------

VPortComSpecDlgData::VPortComSpecDlgData(VPortElementHolderDlgData* owner, int comSpecKind)
    : owner_(owner), kind_(comSpecKind) {}

// The dialog's own element is the provided com spec when there is one, else the required one. It
// is chosen again on each change, so deleting side 0 moves it to side 1. The mask keeps the index
// at 0 or 1.
void VPortComSpecDlgData::SetSide(int side, const ElementPtr& comSpec) {
  sides_[side & 1] = comSpec;
  SetElement(sides_[0] ? sides_[0] : sides_[1]);
}

// Without an owner or a port the direction reads as 0, provided.
int VPortComSpecDlgData::PortDirection() const {
  return owner_ && owner_->GetPort() ? owner_->GetPort()->GetDirection() : 0;
}

bool VPortComSpecDlgData::OwnerQueued() const { return owner_ && owner_->IsQueued(); }

// Returns -1 when the value fits or there is nothing to check, else shows the message and returns
// the given control id, which Validate passes on as the control at fault. Read-only data is not
// checked, as the user could not correct it.
int VPortComSpecDlgData::ValidateInitValue(const VInitValueField& value, int combo) const {
  if (!owner_ || IsReadOnly()) return -1;
  const ComPtr<IElement> element = owner_->GetElement();
  const ComPtr<IElement> type = port_model::ReferenceOf(element.Get(), Prop::DataType);
  if (value.FitsType(type.Get())) return -1;
  ShowErrorMessage(port_text::kInitValueKindMismatch, {owner_->GetName(), vmodel::ShortName(type.Get())});
  return combo;
}

std::vector<VBoundField*> VPortComSpecDlgData::BoundFields() {
  // The fields the pages show: each side's, shared values once (the shown one).
  std::vector<VBoundField*> all;
  // The second field of each shared pair is left out, so a value is shown once although each side
  // has its own field for it.
  QSet<VBoundField*> hidden;
  for (const auto& [shown, other] : SharedFields()) hidden.insert(other);
  for (int side : {0, 1})
    for (VBoundField* f : SideFields(side))
      if (!hidden.contains(f) && std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
  return all;
}

// Each side is read from its own com spec, and a side without one is left alone. The argument has
// no effect here.
bool VPortComSpecDlgData::Load(bool) {
  VWspReadAccess access;
  for (int side : {0, 1}) {
    if (!sides_[side]) continue;
    for (VBoundField* f : SideFields(side)) f->Load(sides_[side].Get());
    LoadSide(side, sides_[side].Get());
  }
  // A port with its required side only shows that side's shared values.
  if (!sides_[0] && sides_[1])
    for (const auto& [shown, other] : SharedFields()) shown->Load(sides_[1].Get());
  return true;
}

// Direction 1 drops the provided com spec and direction 0 the required one; direction 2 keeps
// both. SetSide then also moves the dialog's element off the deleted com spec.
void VPortComSpecDlgData::DeleteSidesLeftOut(int direction) {
  for (int side : {0, 1}) {
    const bool wanted = side == 0 ? direction != 1 : direction != 0;
    if (wanted || !sides_[side]) continue;
    ThrowIfFailed(sides_[side]->Delete());
    SetSide(side, nullptr);
  }
}

// A change of a shared value counts for both sides, whichever is asked about, because each of them
// will hold it. StoreInto relies on this to decide whether a missing com spec has to be made.
bool VPortComSpecDlgData::SideDirty(int side) {
  for (VBoundField* f : SideFields(side))
    if (f->IsDirty()) return true;
  for (const auto& [shown, other] : SharedFields())
    if (shown->IsDirty()) return true;
  return false;
}

// Works in a fixed order: com specs the direction has no use for go first, then the shared values
// reach the other side's fields, then each wanted side is created if needed and written. Model
// errors are thrown out of it, at whatever step they occur.
void VPortComSpecDlgData::StoreInto(IElement* port, IElement* interfaceElement, int direction,
                                    bool createMissing) {
  DeleteSidesLeftOut(direction);
  // The shared values go to the other side's field where the user changed them (or where that
  // side is new), so that each side then writes only what differs from its com spec.
  for (const auto& [shown, other] : SharedFields())
    if (auto* init = dynamic_cast<VInitValueField*>(shown)) init->BeginStore();
  for (const auto& [shown, other] : SharedFields()) {
    // A value that was loaded on both sides and not changed is not passed on. Two com specs that
    // already differ thus keep their own values until the user edits the one on show.
    if (!shown->IsDirty() && shown->WasLoaded() && other->WasLoaded()) continue;
    if (auto* s = dynamic_cast<VRefField*>(shown)) static_cast<VRefField*>(other)->Set(s->Get());
    if (auto* s = dynamic_cast<VInitValueField*>(shown)) static_cast<VInitValueField*>(other)->CopyFrom(*s);
    if (auto* s = dynamic_cast<VBoolField*>(shown)) static_cast<VBoolField*>(other)->Set(s->Get());
  }
  // Side 0 has to come first: the init value of side 1 may be a copy of the element that side 0
  // has just written.
  for (int side : {0, 1}) {
    const bool wanted = side == 0 ? direction != 1 : direction != 0;
    if (!wanted) continue;
    if (!sides_[side]) {
      // Without createMissing, a side that has no com spec and no changed value stays without one.
      if (!createMissing && !SideDirty(side)) continue;
      ComPtr<IElement> created;
      // The new com spec is tied to the interface element it describes, and SetSide makes it known
      // before its fields are written.
      ThrowIfFailed(port->CreateChild(kind_, QString(), CreationSubKind(side), &created));
      ThrowIfFailed(created->SetReference(Prop::AccessedElement, interfaceElement));
      SetSide(side, created);
      // The init value the pages show for a new provided side was read from the required side's
      // com spec: the new com spec is given it too.
      if (side == 0)
        for (const auto& [shown, other] : SharedFields())
          if (dynamic_cast<VRefField*>(shown) || dynamic_cast<VInitValueField*>(shown)) shown->ForgetLoad();
    }
    IElement* spec = sides_[side].Get();
    // The plain fields are written before StoreSide, which adds what the subclass keeps outside of
    // SideFields.
    for (VBoundField* f : SideFields(side)) f->Store(spec);
    StoreSide(side, spec);
  }
}

// --- sender/receiver ---------------------------------------------------------------------------

VSenderReceiverCommSpecDlgData::VSenderReceiverCommSpecDlgData(VPortElementHolderDlgData* owner)
    : VDlgDataOf(owner, kind::kSenderReceiverComSpec) {
  // These three show a referenced constant by its name; the other init values show the text of the
  // referenced value.
  for (VInitValueField* f : {&nvInitValue, &ramBlockInitValue, &requiredNvInitValue}) f->ShowReferencedName();
}

// Interface kind 5 is the NV one. Without an owner or a port the com spec is treated as an
// ordinary sender/receiver one.
bool VSenderReceiverCommSpecDlgData::IsNv() const {
  return owner_ && owner_->GetPort() && owner_->GetPort()->GetInterfaceKind() == 5;
}

// The sub kinds come in pairs, provided then required: 0 and 1 for plain elements, 2 and 3 for NV,
// 4 and 5 for queued ones. NV is asked first, so a required NV com spec gets 3 even if its element
// is queued.
int VSenderReceiverCommSpecDlgData::CreationSubKind(int side) const {
  if (IsNv()) return side == 0 ? 2 : 3;
  if (OwnerQueued()) return side == 0 ? 4 : 5;
  return side;
}

// A field left out here is not loaded from that side, stored to it or counted as one of its own
// changes. The answer follows the owner's queued flag and the interface kind, so both must be
// known before Load.
std::vector<VBoundField*> VSenderReceiverCommSpecDlgData::SideFields(int side) {
  // What each AUTOSAR form of the com spec holds: NV com specs an init value only, queued
  // ones no init value, receivers their filter and timeouts only when not queued.
  const bool queued = OwnerQueued();
  if (IsNv()) return side == 0 ? std::vector<VBoundField*>{&nvInitValue, &ramBlockInitValue}
                                : std::vector<VBoundField*>{&requiredNvInitValue};
  if (side == 0) {
    std::vector<VBoundField*> f{&usesEndToEnd, &usesTxAck};
    if (!queued) f.insert(f.begin(), &initValue);
    return f;
  }
  if (queued) return {&requiredUsesEndToEnd, &queueLength};
  return {&requiredInitValue, &requiredUsesEndToEnd, &aliveTimeout, &filter, &handleNeverReceived, &enableUpdate};
}

// The init values are paired for queued elements too, but as SideFields then holds neither of
// them, no init value is written.
std::vector<std::pair<VBoundField*, VBoundField*>> VSenderReceiverCommSpecDlgData::SharedFields() {
  if (IsNv()) return {{&nvInitValue, &requiredNvInitValue}};
  return {{&initValue, &requiredInitValue}, {&usesEndToEnd, &requiredUsesEndToEnd}};
}

// NV com specs have no acknowledgement timeout, and the transformation is read from the required
// side alone.
void VSenderReceiverCommSpecDlgData::LoadSide(int side, IElement* comSpec) {
  if (side == 0 && !IsNv()) txAckTimeout.Load(comSpec);
  if (side == 1 && HasTransformation()) transformation.Load(comSpec);
}

// Adds to the shown fields those kept outside of SideFields, each only for a direction that has
// its side: the timeout unless the port is required only, the transformation unless it is provided
// only.
std::vector<VBoundField*> VSenderReceiverCommSpecDlgData::BoundFields() {
  std::vector<VBoundField*> all = VPortComSpecDlgData::BoundFields();
  // The timeout is written with its acknowledgement (StoreSide), shown with the other values.
  if (!IsNv() && PortDirection() != 1) all.push_back(&txAckTimeout);
  if (HasTransformation() && PortDirection() != 0)
    for (VBoundField* f : transformation.Fields()) all.push_back(f);
  return all;
}

// The transformation is not among the bound fields of the side, so its changes are asked for here;
// otherwise they would not bring about a missing required com spec.
bool VSenderReceiverCommSpecDlgData::SideDirty(int side) {
  if (VPortComSpecDlgData::SideDirty(side)) return true;
  return side == 1 && HasTransformation() && transformation.IsDirty();
}

void VSenderReceiverCommSpecDlgData::StoreSide(int side, IElement* comSpec) {
  if (side == 1 && HasTransformation()) {
    transformation.Store(comSpec);
    return;
  }
  if (side != 0 || IsNv()) return;
  // The timeout lives inside the acknowledgement: it is written only while one is asked for,
  // and before the flag, which the timeout would otherwise set.
  if (usesTxAck.Get()) {
    txAckTimeout.Store(comSpec);
    usesTxAck.Store(comSpec);
  }
}

// Returns the id of the first control at fault, after showing its message. The init values are
// checked for each direction; the timeout and the queue length belong to the receiver, so a port
// that only provides skips them.
int VSenderReceiverCommSpecDlgData::Validate() {
  if (!IsNv() && !OwnerQueued())
    if (const int r = ValidateInitValue(initValue); r != -1) return r;
  if (IsNv()) {
    if (const int r = ValidateInitValue(nvInitValue); r != -1) return r;
    if (PortDirection() != 1)
      if (const int r = ValidateInitValue(ramBlockInitValue, comspec_ctl::kRamBlockInitValueKindCombo); r != -1) return r;
  }
  const int direction = PortDirection();
  if (direction == 0) return ValidateFields();
  if (!OwnerQueued() && !IsNv() && !aliveTimeout.Get().isEmpty() &&
      !IsControlReadOnly(0, comspec_ctl::kAliveTimeoutEdit)) {
    double value = 0;
    const QString& text = aliveTimeout.Get();
    // An empty timeout was let through above. The dots are counted as well, so a text such as
    // 1.2.3 is refused whatever the parser makes of it.
    if (ParseDoubleWithInfinity(text, &value) != 1 || text.count(QLatin1Char('.')) > 1) {
      ShowErrorMessage(port_text::kBadRealFormat);
      return comspec_ctl::kAliveTimeoutEdit;
    }
  }
  if (OwnerQueued() && !IsControlReadOnly(0, comspec_ctl::kQueueLengthEdit) && queueLength.Get() < 1) {
    ShowErrorMessage(port_text::kBadQueueLength);
    return comspec_ctl::kQueueLengthEdit;
  }
  return ValidateFields();
}

// The tip on the queue length gives the reason why it is locked, so it is empty when the element
// is queued.
QString VSenderReceiverCommSpecDlgData::GetToolTipText(int, int controlId) const {
  switch (controlId) {
    case comspec_ctl::kQueueLengthEdit:
    case comspec_ctl::kQueueLengthLabel:
      return OwnerQueued() || IsNv() ? QString() : LoadResourceString(port_text::kQueueLengthNeedsQueued);
    case comspec_ctl::kInitValueEdit:
      return QStringLiteral("Constant : ") + (IsNv() ? nvInitValue : initValue).DisplayText(500);
    case comspec_ctl::kRamBlockInitValueEdit: return QStringLiteral("Constant : ") + ramBlockInitValue.DisplayText(500);
    default:
      return ReferenceButtonTip(
          controlId,
          {{comspec_ctl::kInitValueSelect, comspec_ctl::kInitValueCreate, comspec_ctl::kInitValueProperties},
           {comspec_ctl::kRamBlockInitValueSelect, comspec_ctl::kRamBlockInitValueCreate,
            comspec_ctl::kRamBlockInitValueProperties}});
  }
}

// The two properties buttons are answered before the general read-only test: they follow whether
// there is a value to look at, so an init value can still be opened on a read-only port.
bool VSenderReceiverCommSpecDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  using namespace comspec_ctl;
  const bool queued = OwnerQueued();
  if (controlId == kInitValueProperties)
    return IsNv() ? nvInitValue.Kind() == VInitValueField::kNone : queued || initValue.Kind() == VInitValueField::kNone;
  if (controlId == kRamBlockInitValueProperties) return ramBlockInitValue.Kind() == VInitValueField::kNone;
  if (ComSpecReadOnlyEverywhere(*this, pageIndex)) return true;
  // The NV pages hold the init values alone: their texts only show them.
  if (IsNv()) return controlId == kInitValueEdit || controlId == kRamBlockInitValueEdit;
  if (bool readOnly = false; transformation.IsOwnControl(controlId, &readOnly)) return readOnly;
  // The queued flag works as a switch: a queued element locks the init value, the filter, the
  // alive timeout and the checks listed here and frees the queue length, and an element that is
  // not queued does the opposite.
  switch (controlId) {
    case kInitValueEdit: return true;
    case kInitValueKindCombo:
    case kInitValueSelect:
    case kInitValueCreate:
    case kAliveTimeoutEdit:
    case kFilterCombo:
    case kUsesEndToEndCheck:
    case kHandleNeverReceivedCheck:
    case kEnableUpdateCheck:
      return queued;
    case kQueueLengthEdit: return !queued;
    case kTxAckTimeoutEdit:
    case kTxAckUnitCombo:
      return !usesTxAck.Get();
    default: return false;
  }
}

// --- calibration -------------------------------------------------------------------------------

VCalibrationCommSpecDlgData::VCalibrationCommSpecDlgData(VPortElementHolderDlgData* owner)
    : VDlgDataOf(owner, kind::kCalibrationComSpec) {}

// The init value is all this com spec holds: one field for each side, joined by SharedFields and
// edited as one.
std::vector<VBoundField*> VCalibrationCommSpecDlgData::SideFields(int side) {
  return {side == 0 ? &initValue : &requiredInitValue};
}

std::vector<std::pair<VBoundField*, VBoundField*>> VCalibrationCommSpecDlgData::SharedFields() {
  return {{&initValue, &requiredInitValue}};
}

// The properties button is answered before the read-only test so that an existing value can be
// opened on a read-only port; the text is locked on every page, since it only displays the value.
bool VCalibrationCommSpecDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == comspec_ctl::kInitValueEdit) return true;
  if (controlId == comspec_ctl::kInitValueProperties) return initValue.Kind() == VInitValueField::kNone;
  return ComSpecReadOnlyEverywhere(*this, pageIndex);
}

int VCalibrationCommSpecDlgData::Validate() {
  if (const int r = ValidateInitValue(initValue); r != -1) return r;
  return ValidateFields();
}

// --- client/server -----------------------------------------------------------------------------

VClientServerCommSpecDlgData::VClientServerCommSpecDlgData(VPortElementHolderDlgData* owner)
    : VDlgDataOf(owner, kind::kClientServerComSpec) {}

// The queue length belongs to the provided side, the server. A client's com spec has no plain
// fields, only the transformation handled by LoadSide and StoreSide.
std::vector<VBoundField*> VClientServerCommSpecDlgData::SideFields(int side) {
  if (side == 0) return {&queueLength};
  return {};
}

std::vector<VBoundField*> VClientServerCommSpecDlgData::BoundFields() {
  std::vector<VBoundField*> all = VPortComSpecDlgData::BoundFields();
  // Only the server's page shows the transformation.
  if (PortDirection() == 0)
    for (VBoundField* f : transformation.Fields()) all.push_back(f);
  return all;
}

// The port has one side: its transformation properties are that com spec's.
void VClientServerCommSpecDlgData::LoadSide(int, IElement* comSpec) { transformation.Load(comSpec); }

void VClientServerCommSpecDlgData::StoreSide(int, IElement* comSpec) { transformation.Store(comSpec); }

// Needed for the client above all: with no plain fields and no shared ones, only the
// transformation can make its com spec dirty.
bool VClientServerCommSpecDlgData::SideDirty(int side) {
  return VPortComSpecDlgData::SideDirty(side) || transformation.IsDirty();
}

// A length of 0 is refused for the server but passes for a client, whose com spec does not store
// it, and on read-only data.
int VClientServerCommSpecDlgData::Validate() {
  // Only a server queues its calls.
  if (PortDirection() == 0 && !IsReadOnly() && queueLength.Get() < 1) {
    ShowErrorMessage(port_text::kBadQueueLength);
    return comspec_ctl::kQueueLengthEdit;
  }
  return ValidateFields();
}

// Controls that do not belong to the transformation can be edited whenever the page can.
bool VClientServerCommSpecDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (ComSpecReadOnlyEverywhere(*this, pageIndex)) return true;
  bool readOnly = false;
  return transformation.IsOwnControl(controlId, &readOnly) && readOnly;
}

// --- mode switch -------------------------------------------------------------------------------

VModeSwitchComSpecDlgData::VModeSwitchComSpecDlgData(VPortElementHolderDlgData* owner)
    : VDlgDataOf(owner, kind::kModeSwitchComSpec) {}

// The queue length and the acknowledgement are the sender's; the two sides have only the enhanced
// mode API in common, which SharedFields pairs.
std::vector<VBoundField*> VModeSwitchComSpecDlgData::SideFields(int side) {
  if (side == 0) return {&queueLength, &usesAck, &enhancedModeApi};
  return {&requiredEnhancedModeApi};
}

std::vector<std::pair<VBoundField*, VBoundField*>> VModeSwitchComSpecDlgData::SharedFields() {
  return {{&enhancedModeApi, &requiredEnhancedModeApi}};
}

std::vector<VBoundField*> VModeSwitchComSpecDlgData::BoundFields() {
  std::vector<VBoundField*> all = VPortComSpecDlgData::BoundFields();
  // The timeout is written with its acknowledgement (StoreSide), shown with the other values.
  if (PortDirection() != 1) all.push_back(&ackTimeout);
  return all;
}

// The required side has no acknowledgement, so its timeout is neither read here nor written in
// StoreSide.
void VModeSwitchComSpecDlgData::LoadSide(int side, IElement* comSpec) {
  if (side == 0) ackTimeout.Load(comSpec);
}

void VModeSwitchComSpecDlgData::StoreSide(int side, IElement* comSpec) {
  if (side != 0) return;
  if (usesAck.Get()) {
    ackTimeout.Store(comSpec);
    usesAck.Store(comSpec);
  }
}

// A queue length of 0 passes on a port of direction 1, since the required side does not store one;
// with direction 0 or 2 it is refused.
int VModeSwitchComSpecDlgData::Validate() {
  if (queueLength.Get() >= 1) return -1;
  // A mode sender (also of a provide/require port) needs a queue.
  if (PortDirection() == 0 || PortDirection() == 2) {
    ShowErrorMessage(port_text::kBadQueueLength);
    return comspec_ctl::kModeQueueLengthEdit;
  }
  return -1;
}

// The timeout and its unit can be edited only while an acknowledgement is asked for.
bool VModeSwitchComSpecDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == comspec_ctl::kModeAckTimeoutEdit || controlId == comspec_ctl::kModeAckUnitCombo)
    return !usesAck.Get() || ComSpecReadOnlyEverywhere(*this, pageIndex);
  return ComSpecReadOnlyEverywhere(*this, pageIndex);
}

// --- holders -----------------------------------------------------------------------------------

VPortElementHolderDlgData::VPortElementHolderDlgData(VPortPrototypeDlgData* port, const ElementPtr& element,
                                                     bool editable)
    : port_(port) {
  SetElement(element);
  SetEditable(editable);
}

// False means the element cannot be shown, because its type is missing or does not load. A holder
// without an element loads as it is, without a type or com spec being read.
bool VPortElementHolderDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) return true;
  const ElementPtr& e = GetElement();
  int kind = -1;
  ThrowIfFailed(e->GetModelTypeId(&kind));
  // The old type is dropped first, so that after a reload an element of another kind, or one whose
  // type fails to load, does not show the previous one.
  type_ = nullptr;
  if (kind == kind::kDataElement || kind == kind::kParameterDataPrototype || kind == kind::kModeDeclarationGroupPrototype) {
    ComPtr<IElement> type;
    // A mode group names its type through a reference of its own; data elements and parameters use
    // the data type.
    const Prop prop = kind == kind::kModeDeclarationGroupPrototype ? Prop::ModeGroup : Prop::DataType;
    const HRESULT hr = e->GetReference(prop, &type);
    // A reference that is not found is no model error and ends in the return below; other failures
    // are thrown.
    if (FAILED(hr) && hr != MR_E_NOT_FOUND) ThrowIfFailed(hr);
    // An element without its type cannot be shown with a com spec.
    if (!type) return false;
    type_ = VSmartPtr<VDataItemDlgData>(new VDataItemDlgData(VDataManager::WrapObject(type.Get())));
    if (!type_->Load()) return false;
  }
  if (kind == kind::kDataElement) {
    QVariant queued;
    ThrowIfFailed(e->GetProperty(Prop::Queued, &queued));
    queued_ = queued.toBool();
  }
  // Comes last on purpose: the com spec asks its owner whether the element is queued to choose its
  // fields. Loaded earlier, a queued element could be read with the fields of one that is not.
  if (comSpec_) comSpec_->Load(complete);
  return true;
}

QString VPortElementHolderDlgData::GetDisplayText() const { return type_ ? type_->GetName() : QString(); }

// The holder answers for the element's type itself and leaves other controls to the com spec.
// Without a type the tip shows <None> and an empty package.
QString VPortElementHolderDlgData::GetToolTipText(int pageIndex, int controlId) const {
  if (controlId == comspec_ctl::kElementTypeProperties) return QStringLiteral("Properties");
  if (controlId == comspec_ctl::kElementTypeEdit) {
    QString text = QStringLiteral("Data Type : ") + (type_ ? type_->GetDisplayName() : QStringLiteral("<None>"));
    text += QStringLiteral("\r\nPackage    : ");
    if (type_) text += QStringLiteral("/") + type_->GetItemPackagePath();
    return text;
  }
  return comSpec_ ? comSpec_->GetToolTipText(pageIndex, controlId) : QString();
}

// No page is locked as a whole; IsControlReadOnly decides for each control, which keeps the type's
// properties button usable on a read-only port.
bool VPortElementHolderDlgData::IsPageReadOnly(int) const { return false; }

bool VPortElementHolderDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The element's own values are shown, never edited, on the port.
  switch (controlId) {
    case comspec_ctl::kElementNameEdit:
    case comspec_ctl::kElementTypeEdit:
    case comspec_ctl::kElementQueuedCheck:
    case comspec_ctl::kTriggerPolicyEdit:
    case comspec_ctl::kElementConstraintEdit:
    case comspec_ctl::kElementCalibrationAccessCombo:
    case comspec_ctl::kElementHandleInvalidGroup:
    case comspec_ctl::kElementHandleKeep:
    case comspec_ctl::kElementHandleReplace:
    case comspec_ctl::kElementHandleNone:
      return true;
    // The data type's own sheet opens from here (editable as the port is).
    case comspec_ctl::kElementTypeProperties: return !type_;
    default: break;
  }
  // The controls above are settled before this test, so they do not depend on the port being
  // editable. Without a com spec there is nothing to edit and the rest is locked.
  if (IsReadOnly()) return true;
  return comSpec_ ? comSpec_->IsControlReadOnly(pageIndex, controlId) : true;
}

// Hides only the queue length, and does so as well when there is no port to ask; other controls
// stay visible.
bool VPortPrototypeOPPDlgData::IsControlVisible(int, int controlId) const {
  // Only a server has a queue.
  if (controlId == comspec_ctl::kQueueLengthEdit) return port_ && port_->GetDirection() == 0;
  return true;
}

VPortPrototypeTriggerElementDlgData::VPortPrototypeTriggerElementDlgData(VPortPrototypeDlgData* port,
                                                                         const ElementPtr& element, bool editable)
    : VDlgDataOf(port, element, editable) {}

// Goes straight to VDialogData::Load, so neither a type nor a com spec is read for a trigger, only
// its policy.
bool VPortPrototypeTriggerElementDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) return true;
  QVariant policy;
  ThrowIfFailed(GetElement()->GetProperty(Prop::SwImplPolicy, &policy));
  // A missing policy and one of 0 or less both become 5, so PolicyText is given a positive number
  // after a load.
  implementationPolicy = policy.isNull() || policy.toInt() <= 0 ? 5 : policy.toInt();
  return true;
}

QString VPortPrototypeTriggerElementDlgData::PolicyText() const { return TriggerImplPolicySelection(implementationPolicy); }
