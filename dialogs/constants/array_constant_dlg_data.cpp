/*
 * Holds the dialog data of array constants together with what arrays and records share: elements
 * that each own a value, the list that keeps them, and its loading, checking and storing. An array
 * makes the values of new or converted elements by cloning its template, so the template has to
 * exist before the elements are touched. Resizing and reordering end by refreshing the context
 * texts and the flat leaf list, since labels depend on position and validation walks the leaves.
 * For an array specified by rule, ComputeRuleCount finds the last element worth keeping and
 * StoreElements writes only up to it.
 */
#include "dialogs/constants/array_constant_dlg_data.h"

#include <algorithm>
#include <set>
#include <typeinfo>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/dialog_element_lists.h"

using namespace model_names;
using mr::objsrv::kind::kArrayElementValue;
using mr::objsrv::kind::kConstant;

namespace {

// Text that is no number counts as 0, and large values are cut to one step outside the valid range
// before the cast to int: " 12 " gives 12, "abc" gives 0, "-7" gives -1.
int ParseCount(const QString& text) {
  bool ok = false;
  const long n = text.trimmed().toLong(&ok);
  return ok ? static_cast<int>(std::clamp<long>(n, -1, VArrayConstant4DlgData::kMaxCount + 1L)) : 0;
}

}  // namespace

// --- shared -----------------------------------------------------------------------------------

VSmartPtr<VDialogData> MakeEmbeddedConstantValue(int kind, const QString& contextText) {
  VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
  config->SetEmbedded(true);
  config->SetContextText(contextText);
  // The config has to be complete at this point: an array value builds its first element during
  // the load below, and that element's label starts with the context text.
  VSmartPtr<VDialogData> value = MakeConstantDlgData(kind, config);
  // A reference starts referring to nothing; the others take their defaults.
  if (value && kind != ConstantKind::kReference) value->Load(false);
  return value;
}

QString ConstantValueText(const VDialogData* value, int limit) {
  // Only arrays and records respect the limit. The text of any other value comes back whole, so
  // callers that need a maximum length cut it themselves, as
  // VStructuredConstantDlgData::GetValueText does.
  if (auto* structured = dynamic_cast<const VStructuredConstantDlgData*>(value)) return structured->GetValueText(limit);
  if (!value) return {};
  return ConstantDisplayText(value);
}

std::vector<ComPtr<IElement>> CompositeEntries(IElement* value, int entryKind) {
  return child_store::ChildrenOf(value, entryKind);
}

namespace {

// The entry takes the kind of the value, the label (a null text writes none) and the value.
void StoreEntry(IElement* entry, VDialogData* v, const QString& text) {
  const int kind = ConstantKindOfClass(v);
  if (kind < 0) throw mr::com::ComError(E_FAIL);
  // The kind is put right before StoreConstantValue writes the value into the entry, and it is
  // written only when it differs, which spares an unchanged entry a write.
  if (ValueKindOf(entry) != kind) ThrowIfFailed(entry->SetProperty(Prop::ConstantKind, kind));
  QVariant stored;
  ThrowIfFailed(entry->GetProperty(Prop::Label, &stored));
  // Null and empty differ here: with "a" stored, a null text keeps "a" and an empty text clears
  // it. Qt compares null and empty strings as equal, hence the separate isNull test.
  if (!text.isNull() && stored.toString() != text) ThrowIfFailed(entry->SetProperty(Prop::Label, text));
  StoreConstantValue(entry, v);
}

}  // namespace

void StoreCompositeMembers(IElement* value, int entryKind, const std::vector<VCompositeElementDlgData*>& elements,
                           const std::function<QString(int)>& label) {
  std::vector<VSmartPtr<VCompositeElementDlgData>> list;
  for (VCompositeElementDlgData* element : elements) {
    // All elements are checked before the first entry is touched, so a missing value throws while
    // the model is still as it was.
    if (!element->GetValue()) throw mr::com::ComError(E_FAIL);
    list.emplace_back(element);
  }
  // Reconcile hands back an element without its position, while the label callback wants the index
  // in the caller's list.
  auto placeOf = [&](const VCompositeElementDlgData* element) {
    return static_cast<int>(std::find(elements.begin(), elements.end(), element) - elements.begin());
  };
  child_store::ReconcileRules<VCompositeElementDlgData> rules;
  // The entries are no elements that other views list on their own: they go without a message.
  rules.quiet = true;
  rules.nameless = true;
  child_store::Reconcile<VCompositeElementDlgData>(
      value, entryKind, list,
      [&](VCompositeElementDlgData* element, IElement* entry) {
        StoreEntry(entry, element->GetValue().Get(), label(placeOf(element)));
      },
      rules);
  // The order is a step of its own after Reconcile, once the elements have been matched with their
  // entries.
  child_store::PutInOrderAmong<VCompositeElementDlgData>(value, entryKind, list);
}

// --- element ----------------------------------------------------------------------------------

VCompositeElementDlgData::VCompositeElementDlgData(const VCompositeElementDlgData& other)
    : VConstantElementDlgData(other), valueKind_(other.valueKind_) {
  // The copy gets a value of its own; with a shared one, an edit in the copy would show in the
  // original.
  if (GetValue()) SetValue(GetValue()->Clone());
}

QString VCompositeElementDlgData::GetValueKindText() const {
  const int kind = GetValueKind();
  if (!GetValue() || kind == ConstantKind::kArray || kind == ConstantKind::kRecord) return {};
  QString text = VInvalidValueCtrlGroup::KindText(kind);
  if (auto* application = dynamic_cast<const VApplicationConstantDlgData*>(GetValue().Get())) {
    static const char* const kTypes[] = {"Value", "String", "Enum", "Boolean"};
    const int type = application->GetValueType();
    // A type outside 0 to 3 is written as "None": type 2 adds " (Enum)", type -1 adds " (None)".
    text += QStringLiteral(" (%1)").arg(QLatin1String(type >= 0 && type <= 3 ? kTypes[type] : "None"));
  }
  return text;
}

QString VCompositeElementDlgData::GetValueText(int limit) const {
  // While the class of the value and the recorded kind disagree, the text is empty, so a value is
  // not shown under the wrong kind.
  if (!GetValue() || ConstantKindOfClass(GetValue().Get()) != GetValueKind()) return {};
  return ConstantValueText(GetValue().Get(), limit);
}

// The text is kept in the value's own config, because a nested array or record reads it there as
// the start of its elements' labels.
void VCompositeElementDlgData::UpdateValueContext() {
  if (!GetValue()) return;
  if (auto* config = dynamic_cast<VConstantDlgConfig*>(GetValue()->GetConfig().Get()))
    config->SetContextText(BuildContextText());
}

// Takes over the object it is given without cloning it, so callers that hand out a template's
// value clone it first. The context text comes last because it is written into the config of the
// value just set. A null value still sets the kind.
void VCompositeElementDlgData::AdoptValue(const VSmartPtr<VDialogData>& value, int kind) {
  SetValue(value);
  valueKind_.LoadValue(kind);
  if (!value) return;
  if (auto* config = dynamic_cast<VConstantDlgConfig*>(value->GetConfig().Get())) {
    config->SetEmbedded(true);
    // With this flag off, an array value takes its name from GetElementTypeText, and
    // IsControlVisible hides its value grid.
    config->SetCompositeMember(false);
  }
  UpdateValueContext();
}

bool VCompositeElementDlgData::LoadValueFromEntry() {
  if (!HasElement()) return false;
  const int kind = ValueKindOf(GetElement().Get());
  // An unknown kind is refused, not replaced by a default. The element's Load passes the failure
  // on, which keeps an unreadable entry from being overwritten later.
  if (kind < 0 || kind > 5) return false;
  VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
  config->SetEmbedded(true);
  VSmartPtr<VDialogData> value = LoadConstantValue(GetElement().Get(), config);
  if (!value) return false;
  AdoptValue(value, kind);
  return true;
}

VArrayElementConstant4DlgData::VArrayElementConstant4DlgData(VSmartPtr<VDialogData> value) {
  SetValue(std::move(value));
}

VArrayElementConstant4DlgData::VArrayElementConstant4DlgData(VArrayConstant4DlgData* owner, int index)
    : owner_(owner), index_(index) {
  parent_ = owner;
}

// owner_ and parent_ change together. SetElementKind calls this before SetValueKind, which clones
// the template of owner_ and does nothing without an owner.
void VArrayElementConstant4DlgData::SetArray(VArrayConstant4DlgData* owner) {
  owner_ = owner;
  parent_ = owner;
}

void VArrayElementConstant4DlgData::SetValueKind(int kind) {
  // Asking for the kind the element already has changes nothing, so a value the user entered
  // survives a repeated call.
  if (!owner_ || kind < 0 || kind > 5 || kind == GetValueKind()) return;
  VSmartPtr<VDialogData> value = owner_->CloneElementTemplate();
  if (!value) {
    SetValue(nullptr);
    return;
  }
  if (!dynamic_cast<VConstantDlgConfig*>(value->GetConfig().Get())) return;
  AdoptValue(value, kind);
}

void VArrayElementConstant4DlgData::SetCompositeValue(const VSmartPtr<VDialogData>& value) {
  // Replaces the value although the kind stays the same, which SetValueKind refuses to do. This is
  // how a changed inner structure of arrays or records reaches the elements.
  if (!value || (GetValueKind() != ConstantKind::kArray && GetValueKind() != ConstantKind::kRecord)) return;
  AdoptValue(value, GetValueKind());
}

QString VArrayElementConstant4DlgData::BuildContextText() const {
  const VConstantDlgConfig* config = owner_ ? owner_->ConstantConfig() : nullptr;
  if (!config) return {};
  // The last element of an array specified by rule is the fill value: "[2..End]", "[2..Max]".
  const std::vector<VArrayElementConstant4DlgData*> elements = owner_->Elements();
  const int last = elements.empty() ? 0 : elements.back()->GetIndex();
  const QString label = owner_->IsRuleBased() && index_ == last
                            ? QStringLiteral("[%1%2]").arg(index_).arg(owner_->ValueTextTail())
                            : QStringLiteral("[%1]").arg(index_);
  // Under the context "Speeds", element 1 becomes "Speeds.[1]". In a rule that fills until the
  // end, the last element 2 becomes "Speeds.[2..End]". Without a context the label stands alone.
  return config->GetContextText().isEmpty() ? label : config->GetContextText() + QLatin1Char('.') + label;
}

bool VArrayElementConstant4DlgData::Load(bool) {
  if (!HasElement()) {
    SetValueKind(ConstantKind::kNumeric);
    return true;
  }
  VWspReadAccess access;
  if (!LoadValueFromEntry()) return false;
  QVariant label;
  ThrowIfFailed(GetElement()->GetProperty(Prop::Label, &label));
  label_ = label.toString();
  // In StoreEntry a null label means "write none". An entry that was read gets an empty text that
  // is not null, which sets it apart from an element without a loaded label.
  if (label_.isNull()) label_ = QLatin1String("");
  return true;
}

bool VArrayElementConstant4DlgData::IsEqual(const VArrayElementConstant4DlgData* other) const {
  if (!other || other->GetValueKind() != GetValueKind() || !GetValue() || !other->GetValue()) return false;
  auto* a = GetValue().Get();
  auto* b = other->GetValue().Get();
  if (auto* text = dynamic_cast<const VValueTextConstantDlgData*>(a)) {
    auto* otherText = dynamic_cast<const VValueTextConstantDlgData*>(b);
    // The exact classes have to match as well: the text "5" in two different classes with this
    // common base is not equal.
    return otherText && typeid(*text) == typeid(*otherText) && text->GetValueText() == otherText->GetValueText();
  }
  // References are equal when they refer to the same constant; two that refer to nothing are not.
  // Arrays and records do not get this far from VArrayConstant4DlgData::IsEqual, which compares
  // them by their texts.
  auto* reference = dynamic_cast<const VReferenceConstantDlgData*>(a);
  auto* otherReference = dynamic_cast<const VReferenceConstantDlgData*>(b);
  if (reference && otherReference)
    return reference->GetReferencedConstant() && otherReference->GetReferencedConstant() &&
           reference->GetReferencedConstant()->IsSameAs(otherReference->GetReferencedConstant().Get());
  return false;
}

// --- shared by array and record -----------------------------------------------------------------

VStructuredConstantDlgData::VStructuredConstantDlgData(const VSmartPtr<VDialogConfig>& config, int constantKind,
                                                       int nameEdit, int entryKind, int listId)
    : VCompositeConstantDlgData(config), nameEdit_(nameEdit), members_(listId, entryKind, QString()), kind_(constantKind) {
  // The elements have no names of their own (a record's labels may repeat in the file) and keep
  // the value's order.
  members_.KeepsOrder().Nameless().HoldsIn(&elements_).SetReader(
      [](VStructuredConstantDlgData* owner, IElement* entry, bool) { return owner->ReadMember(entry); });
}

VStructuredConstantDlgData::VStructuredConstantDlgData(const VStructuredConstantDlgData& other)
    : VCompositeConstantDlgData(other), nameEdit_(other.nameEdit_), members_(other.members_), kind_(other.kind_) {
  // HoldsIn was given a pointer to a list, so the copied field has to be pointed at this object's
  // elements_. The list is filled later by AdoptMembers, as in the array's copy constructor.
  members_.HoldsIn(&elements_);
}

void VStructuredConstantDlgData::AdoptMembers(const ElementList& others) {
  // A copy of the list first: the list given may be this one's.
  const ElementList copy = others;
  // For a moment the list holds the other object's elements. CloneChildren then gives this object
  // its own, and only these are tied to it by OwnMember; taking ownership before cloning would
  // pull the elements away from the other object.
  elements_ = copy;
  members_.CloneChildren();
  for (const auto& element : members_.Get()) OwnMember(element.Get());
  UpdateContextTexts();
  BuildLeafList();
}

void VStructuredConstantDlgData::Assign(const VDialogData& other) {
  auto* o = dynamic_cast<const VStructuredConstantDlgData*>(&other);
  // A source of another class, this very object or a refused AssignKind ends the call before the
  // name, the description and the members are touched.
  if (!o || o == this || !AssignKind(*o)) return;
  name_ = o->name_;
  description_ = o->description_;
  modified_ = o->modified_;
  AdoptMembers(o->elements_);
}

bool VStructuredConstantDlgData::IsEmbedded() const {
  const VConstantDlgConfig* config = ConstantConfig();
  return config && config->IsEmbedded();
}

bool VStructuredConstantDlgData::IsNew() const {
  const VConstantDlgConfig* config = ConstantConfig();
  // A value inside another one does not count as new even without an element, since its entry is
  // made when the value that holds it is stored.
  return config && !config->IsEmbedded() && !HasElement();
}

void VStructuredConstantDlgData::SetName(const QString& name) {
  // An embedded value ignores the name, because GetName derives one from its config each time.
  if (!IsEmbedded()) name_ = name;
}

const QString& VStructuredConstantDlgData::GetName() const {
  const VConstantDlgConfig* config = ConstantConfig();
  if (!config || !config->IsEmbedded()) return name_;
  // The derived text sits in a member so that a reference can be returned. The next call
  // overwrites it, so a caller that needs it for longer has to copy it.
  derivedName_ = config->IsCompositeMember() ? config->GetContextText() : GetElementTypeText();
  return derivedName_;
}

QString VStructuredConstantDlgData::GetQualifiedName() const {
  return IsEmbedded() ? GetName() : VDialogData::GetQualifiedName();
}

QString VStructuredConstantDlgData::GetElementTypeText() const {
  const VConstantDlgConfig* config = ConstantConfig();
  if (!config) return {};
  if (!config->GetSecondText().isEmpty()) return config->GetSecondText() + QLatin1Char('.') + TypeWord();
  return QStringLiteral("ElementType");
}

bool VStructuredConstantDlgData::CreateModelConstant() {
  const VSmartPtr<VDataItem> package = GetPackageItem();
  return CreateElementIn(package ? package->GetObject().Get() : nullptr, kConstant, name_, ConstantOfKind(kind_));
}

bool VStructuredConstantDlgData::LoadConstant(bool complete) {
  const VConstantDlgConfig* config = ConstantConfig();
  // What the owner holds stays as it is; a value that was never loaded gets its defaults.
  if (config && config->IsEmbedded() && !config->GetLoadWhenEmbedded()) {
    if (elements_.empty() && !HasElement()) MakeDefault();
    return true;
  }
  VWspReadAccess access;
  // The base load is for constants in their own right. When the element is a bare value, only its
  // kind's own data is read, further down.
  if ((!HasElement() || ElementType() == kConstant) && !(config && config->IsEmbedded())) VDialogData::Load(complete);
  if (!HasElement()) {
    // A value with nothing in the model starts with one numeric element, once.
    if (elements_.empty()) MakeDefault();
    return true;
  }
  if (!bo::Answers<mr::objsrv::IValueSpecification>(GetElement().Get())) return false;
  if (!LoadElements(GetElement().Get())) return false;
  // Needs the elements just read. Validation works from this list and would otherwise go over the
  // leaves of an earlier load.
  BuildLeafList();
  return true;
}

bool VStructuredConstantDlgData::StoreConstant(bool complete) {
  const VConstantDlgConfig* config = ConstantConfig();
  if (!config) return true;
  // An embedded value reports success without writing, unless its config asks for it; its holder
  // stores it along with its own entries.
  if (config->IsEmbedded() && !config->GetStoreWhenEmbedded()) return true;
  VWspReadAccess access;
  if (!HasElement() && (!CreateModelConstant() || !HasElement())) return false;
  // Read-only data counts as stored, so a caller that treats false as an error can go on.
  if (IsReadOnly()) return true;
  if (ElementType() == kConstant && !VDialogData::Store(complete)) return false;
  IElement* value = GetElement().Get();
  if (!bo::Answers<mr::objsrv::IValueSpecification>(value)) return false;
  // The kind comes before the entries, so that StoreElements writes array or record entries into a
  // value that is already of that kind.
  if (ValueKindOf(value) != kind_) ThrowIfFailed(value->SetProperty(Prop::ConstantKind, kind_));
  StoreElements(value);
  return true;
}

int VStructuredConstantDlgData::ValidateConstant(int referenceMessage) {
  if (!ConstantConfig()) return -1;
  if (!IsEmbedded()) {
    if (const int r = ValidateNameAndSiblings(kConstant, nameEdit_); r != -1) return r;
  }
  // Goes over the flat list, so values deep inside nested arrays are reached without recursion.
  // The list has to be current, which is why the array's Validate rebuilds it first.
  for (const auto& leaf : leaves_) {
    if (!ValidateConstantReferences(leaf.Get())) {
      ShowErrorMessage(referenceMessage, {GetKindCaption()});
      return nameEdit_;
    }
    auto* element = dynamic_cast<VConstantElementDlgData*>(leaf.Get());
    // The control a nested value complains about belongs to another dialog, so the failure is
    // reported at this dialog's name edit.
    if (element && element->GetValue() && element->GetValue()->Validate() != -1) return nameEdit_;
  }
  return -1;
}

std::vector<VCompositeElementDlgData*> VStructuredConstantDlgData::Members() const {
  std::vector<VCompositeElementDlgData*> list;
  for (const auto& e : members_.Get())
    if (auto* element = dynamic_cast<VCompositeElementDlgData*>(e.Get())) list.push_back(element);
  return list;
}

void VStructuredConstantDlgData::BuildLeafList() {
  leaves_.clear();
  for (VCompositeElementDlgData* element : Members()) {
    const int kind = element->GetValueKind();
    auto* nested = dynamic_cast<VStructuredConstantDlgData*>(element->GetValue().Get());
    // A nested array or record is replaced by its own leaves and is no leaf itself: {1,{2,3}}
    // gives the three leaves 1, 2 and 3. The nested list is rebuilt first because it may be out of
    // date.
    if (nested && (kind == ConstantKind::kArray || kind == ConstantKind::kRecord)) {
      nested->BuildLeafList();
      for (const auto& leaf : nested->GetLeafList()) leaves_.push_back(leaf);
    } else if (element->GetValue() && kind >= 0) {
      leaves_.push_back(VSmartPtr<VDialogData>(element));
    }
  }
}

void VStructuredConstantDlgData::UpdateContextTexts() {
  for (VCompositeElementDlgData* element : Members()) {
    // From the outside in: a nested value builds its labels on the text set here. Element 1 gets
    // "[1]" first, and the first value inside it then becomes "[1].[0]".
    element->UpdateValueContext();
    if (auto* nested = dynamic_cast<VStructuredConstantDlgData*>(element->GetValue().Get())) nested->UpdateContextTexts();
  }
}

QString VStructuredConstantDlgData::GetValueText(int limit) const {
  QString text = QStringLiteral("{");
  bool first = true;
  for (VCompositeElementDlgData* element : Members()) {
    if (!first) text += QLatin1Char(',');
    first = false;
    if (text.size() > limit) {
      text += QStringLiteral("...");
      break;
    }
    // With a limit of 5 and the values 12 and 345, the text grows to "{12,345", is cut to "{12,3",
    // and ends as "{12,3...}". The limit covers neither the dots nor the closing brace, so the
    // result can be longer than it.
    text += element->GetValueText(limit - static_cast<int>(text.size()));
    if (text.size() > limit) {
      text = text.left(limit) + QStringLiteral("...");
      break;
    }
  }
  // The tail of a rule is added only while there is room, so a text that was cut shows the dots
  // alone.
  if (text.size() < limit) text += ValueTextTail();
  return text + QLatin1Char('}');
}

// --- array --------------------------------------------------------------------------------------

VArrayConstant4DlgData::VArrayConstant4DlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config, ConstantKind::kArray, kNameEdit, kArrayElementValue, kValuesList) {
  maxSize_.SetRangeMessage(const_text::kArraySizeRange);
}

VArrayConstant4DlgData::VArrayConstant4DlgData(const VArrayConstant4DlgData& other)
    : VDlgDataOf(other),
      count_(other.count_),
      elementKind_(other.elementKind_),
      template_(other.template_ ? other.template_->Clone() : nullptr),
      ruleBased_(other.ruleBased_),
      rule_(other.rule_),
      maxSize_(other.maxSize_),
      lastExplicit_(other.lastExplicit_) {
  // Runs after the rule and the template have been copied, because the labels rebuilt in there
  // depend on whether the array is specified by rule.
  AdoptMembers(other.elements_);
}

void VArrayConstant4DlgData::TakeKindValues(const VArrayConstant4DlgData& o) {
  count_ = o.count_;
  elementKind_ = o.elementKind_;
  // A clone again, so that the two arrays do not change each other's template.
  template_ = o.template_ ? o.template_->Clone() : nullptr;
  ruleBased_ = o.ruleBased_;
  rule_ = o.rule_;
  maxSize_ = o.maxSize_;
  lastExplicit_ = o.lastExplicit_;
}


bool VArrayConstant4DlgData::ReorderElements(const std::vector<VArrayElementConstant4DlgData*>& order) {
  QList<int> origins;
  // Each element is turned into its present place: with A, B, C in the list, the order C, A, B
  // gives 2, 0, 1. If Reorder refuses the places, nothing is renumbered.
  for (VArrayElementConstant4DlgData* element : order) origins << members_.IndexOf(element);
  if (!members_.Reorder(origins)) return false;
  int index = 0;
  // The indexes have to follow the new order before the texts are rebuilt, since the labels are
  // made from them.
  for (VArrayElementConstant4DlgData* element : Elements()) element->SetIndex(index++);
  UpdateContextTexts();
  BuildLeafList();
  return true;
}

bool VArrayConstant4DlgData::CanDefineOrder() const {
  // The last value of a rule is its fill value: a rule keeps its order.
  const int kind = elementKind_.Get();
  return !ruleBased_ && (kind == ConstantKind::kTextual || kind == ConstantKind::kNumeric ||
                         kind == ConstantKind::kReference || kind == ConstantKind::kApplicationValue);
}

// The kind is set before the count, because SetNumberOfValues fills the new element from the
// template that SetElementKind makes. Numeric elements also end the nesting: an array inside an
// array starts with one number and no further arrays.
void VArrayConstant4DlgData::MakeDefault() {
  ruleBased_ = false;
  rule_.Set(kFillUntilEnd);
  maxSize_.Set(1);
  SetElementKind(ConstantKind::kNumeric);
  SetNumberOfValues(QStringLiteral("1"));
}

// The counterpart of CanBeRuleBased: references cannot follow a rule, so they are not offered
// while one is set.
void VArrayConstant4DlgData::OfferKindsForRule() { elementKind_.Offer(ConstantKind::kReference, !ruleBased_); }

bool VArrayConstant4DlgData::CanBeRuleBased() const {
  // Numbers or texts, and arrays, records or application values (the two forms of a rule in the
  // model), wherever the array stands: a constant's value, an init or invalid value, a value of
  // another array or record, the element type of another array.
  const int kind = elementKind_.Get();
  // The kind is -1 while an empty array has no element type; it cannot have a rule then either.
  return kind >= 0 && kind != ConstantKind::kReference;
}

bool VArrayConstant4DlgData::HoldsRuleInModel() const { return HasElement() && mr::objsrv::IsRuleHolderKind(ElementType()); }

QString VArrayConstant4DlgData::ValueTextTail() const {
  if (!ruleBased_) return {};
  return rule_.Get() == kFillUntilMaxSize ? QStringLiteral("..Max") : QStringLiteral("..End");
}

// For the values 1, 2, 3, 3, 3 the walk from the end takes "3" as the fill and stops at "2" in
// place 1. lastExplicit_ becomes 2, the first 3, and the result is "3": two kept values and the
// fill value.
QString VArrayConstant4DlgData::ComputeRuleCount() {
  const std::vector<VArrayElementConstant4DlgData*> elements = Elements();
  const int count = static_cast<int>(elements.size());
  // From the end: the values equal to the last one are the rule's; the first other one is the
  // last the array keeps before the fill value.
  int last = count - 1;
  QString fill;
  bool haveFill = false;
  for (int i = count - 1; i >= 0; --i) {
    const VDialogData* value = elements[static_cast<std::size_t>(i)]->GetValue().Get();
    if (!value) break;
    // Composite values compare by their whole value text.
    const QString text = ConstantValueText(value, 1 << 20);
    if (!haveFill) {
      // Empty texts at the end are passed over until a value with text is found; that one becomes
      // the fill.
      if (text.isEmpty()) continue;
      fill = text;
      haveFill = true;
      continue;
    }
    if (text != fill) {
      last = i + 1;
      break;
    }
  }
  // An empty array starts with last at -1, which is raised to 0 here; the returned count is then
  // "0".
  lastExplicit_ = std::max(last, 0);
  return QString::number(count == 0 ? 0 : lastExplicit_ + 1);
}

bool VArrayConstant4DlgData::LoadElements(IElement* value) {
  // Everything is reset first, so a second load into the same data keeps nothing of the first. An
  // array without entries is left with the kind -1 and no template.
  members_.Clear();
  elementKind_.LoadValue(-1);
  template_ = nullptr;
  ruleBased_ = false;
  rule_.Set(kFillUntilEnd);
  maxSize_.Set(1);
  if (HoldsRuleInModel()) {
    ruleBased_.Load(value);
    if (ruleBased_) {
      rule_.Load(value);
      // A code the rules do not know reads as "Fill Until End", as before.
      if (!rule_.Entry()) rule_.Set(kFillUntilEnd);
      maxSize_.Load(value);
    }
  }
  // An entry the dialog cannot read would be lost by the next store: the array does not open.
  if (!members_.Load(this, value, !IsReadOnly())) return false;
  const std::vector<VArrayElementConstant4DlgData*> elements = Elements();
  if (!elements.empty()) {
    elementKind_.LoadValue(elements.front()->GetValueKind());
    template_ = elements.front()->GetValue()->Clone();
    // The template is a copy of the first element's value. Cutting it off from the model keeps
    // elements made from it later from claiming the first element's entry as theirs.
    template_->SetElement(ElementPtr());
  }
  count_.LoadValue(QString::number(elements.size()));
  // Only lastExplicit_ is wanted here; the count shown stays the number of entries read. The
  // members have to be loaded by now, since their texts are compared.
  if (ruleBased_) ComputeRuleCount();
  UpdateContextTexts();
  return true;
}

namespace {

// Turns the constant's array value into a rule or back (the value flag). The model moves arrays,
// records and application values into the other form as they are, and makes numbers and texts
// anew from their texts, in their order: an element whose entry was made anew holds the new one
// at its place.
void SetFormKeepingEntries(IElement* value, bool ruleBased, const std::vector<VCompositeElementDlgData*>& members) {
  // The places are noted before the flag changes, because afterwards the old entries may be gone
  // and could no longer be matched with the elements.
  const std::vector<ComPtr<IElement>> before = CompositeEntries(value, kArrayElementValue);
  std::vector<int> places;
  for (VCompositeElementDlgData* member : members) {
    // An element that has no entry yet keeps -1 and is left alone after the change.
    int place = -1;
    for (std::size_t i = 0; member->HasElement() && place < 0 && i < before.size(); ++i)
      if (ModelObjectEqual(before[i].Get(), member->GetElement().Get())) place = static_cast<int>(i);
    places.push_back(place);
  }
  ThrowIfFailed(value->SetProperty(Prop::ValueFlag, ruleBased));
  const std::vector<ComPtr<IElement>> after = CompositeEntries(value, kArrayElementValue);
  for (std::size_t m = 0; m < members.size(); ++m) {
    const int place = places[m];
    if (place < 0 || place >= static_cast<int>(after.size())) continue;
    // The same place before and after is compared: if the model made the entry at place 1 anew,
    // the element that held the old one gets the new one. An entry that was moved as it is needs
    // nothing.
    if (!ModelObjectEqual(after[static_cast<std::size_t>(place)].Get(), before[static_cast<std::size_t>(place)].Get()))
      members[m]->SetElement(after[static_cast<std::size_t>(place)]);
  }
}

}  // namespace

void VArrayConstant4DlgData::StoreElements(IElement* value) {
  // A rule set in the dialog counts only where the model element can hold one; anywhere else all
  // values are written as a plain array.
  const bool ruleBased = ruleBased_ && HoldsRuleInModel();
  std::vector<VCompositeElementDlgData*> members;
  QStringList labels;
  for (VArrayElementConstant4DlgData* element : Elements()) {
    if (!element->GetValue()) throw mr::com::ComError(E_FAIL);
    // The values after the fill value are the rule's.
    if (ruleBased && element->GetIndex() > lastExplicit_) break;
    // Members and labels grow in step, so labels[i] belongs to members[i]. With 1, 2, 3, 3, 3 and
    // lastExplicit_ at 2, the first three elements are written and the loop ends at the fourth.
    members.push_back(element);
    // The numbers of a rule have no labels.
    labels << (ruleBased ? QString() : element->GetLoadedLabel());
  }
  bool formChanged = false;
  if (HoldsRuleInModel()) {
    QVariant flag;
    ThrowIfFailed(value->GetProperty(Prop::ValueFlag, &flag));
    // The model keeps numbers in one form of a rule and arrays, records and application values in
    // another: a rule of the other form than the values' is made anew.
    formChanged = flag.toBool() != ruleBased;
    if (ruleBased && !formChanged) {
      const std::vector<ComPtr<IElement>> entries = CompositeEntries(value, kArrayElementValue);
      const bool wantComposite = mr::objsrv::IsCompositeRuleKind(elementKind_.Get());
      const bool haveComposite = !entries.empty() && mr::objsrv::IsCompositeRuleKind(ValueKindOf(entries.front().Get()));
      // Without entries there is nothing to tell the present form by; it is taken as the one for
      // numbers and texts, so only arrays, records and application values ask for a change.
      formChanged = entries.empty() ? wantComposite : wantComposite != haveComposite;
    }
    if (formChanged) {
      // The model turns the values from one form into the other: from the file's form into an
      // array first, where the values are written (each on its own entry), then into the rule.
      if (flag.toBool()) SetFormKeepingEntries(value, false, members);
      // A rule of numbers that becomes a rule of records passes through here as a plain array:
      // flag off, records written, flag on. A plain array that becomes a rule skips the first
      // step, a rule that is given up the last.
      StoreCompositeMembers(value, kArrayElementValue, members, [&](int i) { return labels[i]; });
      if (ruleBased) SetFormKeepingEntries(value, true, members);
    }
    if (ruleBased) {
      // A rule that is new here, or changed, says its maximum size whatever was read.
      const bool ruleChanged = formChanged || !rule_.WasLoaded() || rule_.IsDirty();
      // The rule's own properties are written after the change of form, when the value already is
      // a rule. The maximum size follows only if the rule uses it.
      rule_.Store(value);
      if (rule_.Get() == kFillUntilMaxSize) {
        if (ruleChanged) maxSize_.ForgetLoad();
        maxSize_.Store(value);
      }
    }
  }
  // A value keeps its entry and so its label; a new one leaves the label out.
  if (!formChanged) StoreCompositeMembers(value, kArrayElementValue, members, [&](int i) { return labels[i]; });
}

int VArrayConstant4DlgData::Validate() {
  // Edits in nested values may have changed the leaves since the list was last built, and
  // ValidateConstant relies on it.
  BuildLeafList();
  // A maximum size the rule uses lies within the sizes an array may have.
  if (!IsReadOnly() && ruleBased_ && rule_.Get() == kFillUntilMaxSize && maxSize_.IsDirty() &&
      (maxSize_.Get() < 0 || maxSize_.Get() > kMaxCount)) {
    ShowErrorMessage(const_text::kArraySizeRange);
    return kMaxSizeEdit;
  }
  const int result = ValidateConstant(const_text::kArrayReferenceIncomplete);
  if (result != -1 || !ruleBased_) return result;
  // The application values of a rule are all of one type.
  std::set<int> types;
  for (VArrayElementConstant4DlgData* element : Elements())
    if (auto* application = dynamic_cast<const VApplicationConstantDlgData*>(element->GetValue().Get()))
      types.insert(application->GetValueType());
  // An array without application values leaves the set empty and passes, as does one whose values
  // share a type; types 0 and 2 side by side are refused.
  if (types.size() < 2) return -1;
  ShowErrorMessage(const_text::kMixedRuleCategories);
  return kNameEdit;
}

QString VArrayConstant4DlgData::GetToolTipText(int, int controlId) const {
  return controlId == kElementTypeButton ? LoadResourceString(const_text::kProperties) : QString();
}

bool VArrayConstant4DlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The grid stays open to browse; its cells follow the data's read-only state.
  if (controlId == kValuesList) return false;
  if (controlId == kNameEdit && IsEmbedded()) return true;
  if (controlId == kElementTypeCombo && count_ == QLatin1String("0")) return true;
  if (controlId == kElementTypeButton &&
      elementKind_.Get() != ConstantKind::kArray && elementKind_.Get() != ConstantKind::kRecord)
    return true;
  if (controlId == kDefineOrder && !CanDefineOrder()) return true;
  if (controlId == kRuleCheck && !CanBeRuleBased()) return true;
  if (controlId == kRuleCombo && !ruleBased_) return true;
  // The size can be edited only under the rule that fills until the maximum size; StoreElements
  // writes it only then as well.
  if (controlId == kMaxSizeEdit && (!ruleBased_ || rule_.Get() != kFillUntilMaxSize)) return true;
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

bool VArrayConstant4DlgData::IsControlVisible(int, int controlId) const {
  if (controlId != kValuesGroup && controlId != kEditValue && controlId != kValuesList && controlId != kDefineOrder)
    return true;
  const VConstantDlgConfig* config = ConstantConfig();
  // The element template and nested arrays show their structure only.
  return config && (!config->IsEmbedded() || config->IsCompositeMember());
}

void VArrayConstant4DlgData::SetNumberOfValues(const QString& text) {
  const int old = static_cast<int>(members_.Get().size());
  // The text stays as typed while the list follows the number in range: "abc" and "-3" both leave
  // no elements, and a number above kMaxCount gives kMaxCount of them.
  count_ = text;
  const int wanted = std::clamp(ParseCount(text), 0, kMaxCount);
  // Elements go from the end, so those that stay keep their values and indexes.
  for (int i = old; i > wanted; --i) members_.Remove(members_.Get().back().Get());
  if (wanted > old) {
    // An empty array may have no element type yet. It has to get one before the loop, since the
    // new elements clone the template that comes with it.
    if (elementKind_.Get() == -1) SetElementKind(ConstantKind::kNumeric);
    for (int i = old; i < wanted; ++i) {
      VSmartPtr<VArrayElementConstant4DlgData> element(new VArrayElementConstant4DlgData(this, i));
      element->SetValueKind(elementKind_.Get());
      members_.Add(VSmartPtr<VDialogData>(element.Get()));
    }
  }
  // The older elements need new texts too: in a rule the "..End" or "..Max" label moves to the new
  // last element.
  UpdateContextTexts();
  BuildLeafList();
}

void VArrayConstant4DlgData::SetElementKind(int kind) {
  if (kind < 0 || kind > 5 || kind == elementKind_.Get()) return;
  // The template is replaced first, because each SetValueKind in the loop below clones it; with
  // the old one the elements would get values of the previous kind.
  template_ = MakeEmbeddedConstantValue(kind, QString());
  // Set before CanBeRuleBased reads it in the next step: a change to references drops the rule,
  // while the other kinds keep it.
  elementKind_.Set(kind);
  // A rule takes numbers only.
  if (!CanBeRuleBased()) ruleBased_ = false;
  for (VArrayElementConstant4DlgData* element : Elements()) {
    element->SetArray(this);
    element->SetValueKind(kind);
  }
  BuildLeafList();
}

VSmartPtr<VDialogData> VArrayConstant4DlgData::CloneElementTemplate() const {
  return template_ ? template_->Clone() : nullptr;
}

void VArrayConstant4DlgData::SetElementTemplate(const VSmartPtr<VDialogData>& value) {
  if (!value) return;
  // Stored as a clone, and each array or record element gets a clone of its own. What such an
  // element held before is replaced by the template's values, while elements of other kinds keep
  // theirs.
  template_ = value->Clone();
  for (VArrayElementConstant4DlgData* element : Elements())
    if (element->GetValueKind() == ConstantKind::kArray || element->GetValueKind() == ConstantKind::kRecord)
      element->SetCompositeValue(template_->Clone());
  UpdateContextTexts();
  BuildLeafList();
}

bool VArrayConstant4DlgData::IsEqual(const VArrayConstant4DlgData* other) const {
  if (!other) return true;
  const auto mine = Elements();
  const auto theirs = other->Elements();
  if (mine.size() != theirs.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    auto* a = dynamic_cast<VStructuredConstantDlgData*>(mine[i]->GetValue().Get());
    auto* b = dynamic_cast<VStructuredConstantDlgData*>(theirs[i]->GetValue().Get());
    // As soon as one side is an array or record, the other has to be one of the same kind with the
    // same whole text. That text includes the tail of a rule, so a nested {1,2..End} differs from
    // {1,2}.
    if (a || b) {
      if (!a || !b || mine[i]->GetValueKind() != theirs[i]->GetValueKind() ||
          a->GetValueText(1 << 20) != b->GetValueText(1 << 20))
        return false;
    } else if (!mine[i]->IsEqual(theirs[i])) {
      return false;
    }
  }
  return true;
}
