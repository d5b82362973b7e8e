/*
 * Holds the dialog data of a record constant and of its elements: loading, storing, ordering and
 * comparing them, and rebuilding the record from a record type. The record keeps its elements in
 * members_, and each element points back through owner_, from which its context text and leaf list
 * updates come. Order indexes give the sequence, and SortElements brings the list into line with
 * them. Changes to the structure end with the leaf list rebuilt. AdaptToRecordType empties the
 * record and lets ValueBuilder descend through the type, making nested records and arrays until it
 * is done or meets a cycle.
 */
#include "dialogs/constants/record_constant_dlg_data.h"

#include <algorithm>
#include <typeinfo>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/value_constants.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using mr::objsrv::kind::kRecordElementValue;

namespace {

using ElementPtr = VDialogData::ElementPtr;

// The type a member of a record or array type stands for, type references followed: the type it
// refers to, or the member itself when it is a type of its own (an element of an implementation
// type). Null when there is none.
ElementPtr MemberType(IElement* member) {
  ElementPtr type;
  const HRESULT hr = member->GetReference(Prop::DataType, &type);
  // E_INVALIDARG is taken as "no such reference" and leads to the member itself below; other
  // failures are thrown.
  if (FAILED(hr) && hr != E_INVALIDARG) ThrowIfFailed(hr);
  if (!type) type = member;
  ElementPtr resolved;
  // Any result but S_OK, other success codes included, counts as no type, and FillRecord then
  // leaves the member out.
  if (ResolveTypeReference(type.Get(), &resolved) != S_OK) return nullptr;
  return resolved;
}

// An unreadable or unset category gives -1 instead of an exception.
int TypeCategoryOf(IElement* type) {
  QVariant v;
  return SUCCEEDED(type->GetProperty(Prop::Category, &v)) && v.isValid() ? v.toInt() : -1;
}

std::vector<ElementPtr> RecordMembers(IElement* type) {
  std::vector<ElementPtr> members;
  // Members come grouped by kind in this sequence, and their place in the result decides the order
  // index FillRecord gives them. A kind the type cannot list is passed over.
  for (int kind : {mr::objsrv::kind::kApplicationRecordElement, mr::objsrv::kind::kImplementationRecordElement,
                   mr::objsrv::kind::kSubRecordElement}) {
    ComPtr<mr::objsrv::ICollection> children;
    if (FAILED(type->GetChildrenOfKind(kind, &children)) || !children) continue;
    for (const ElementPtr& c : vmodel::Items(children.Get())) members.push_back(c);
  }
  return members;
}

// Builds values from types; a type met again inside itself is a cycle.
class ValueBuilder {
 public:
  // Set by Enter and never reset, so a builder serves one run. It tells a cycle apart from the
  // null that Build also returns for a union.
  bool cyclic = false;

  // Replaces the record's elements with one per member of the type, descending into composite
  // members through Build. False means that a cycle was met; the record may then be partly filled,
  // and AdaptToRecordType empties it again.
  bool FillRecord(VRecordConstant4DlgData* record, IElement* type) {
    if (!Enter(type)) return false;
    for (VRecordElementConstant4DlgData* e : record->Elements()) record->RemoveElement(e);
    int order = 0;
    for (const ElementPtr& member : RecordMembers(type)) {
      ElementPtr memberType = MemberType(member.Get());
      if (!memberType) continue;
      int kind = -1;
      ThrowIfFailed(GetConstantKindForDataType(memberType.Get(), &kind));
      VSmartPtr<VRecordElementConstant4DlgData> element(new VRecordElementConstant4DlgData(record, order));
      QString name;
      ThrowIfFailed(member->GetShortName(&name));
      // The name is set before the kind, because the value made for the kind takes its context
      // text from the name.
      element->SetName(name);
      // A type of no value kind gets the number a new element has.
      element->SetValueKind(kind >= 0 ? kind : ConstantKind::kNumeric, false);
      if (kind == ConstantKind::kArray || kind == ConstantKind::kRecord) {
        VSmartPtr<VDialogData> value = Build(kind, memberType.Get(), element->BuildContextText());
        // A cycle ends the whole build, while a null value without one leaves the element with the
        // default value from SetValueKind.
        if (cyclic) return false;
        if (value) element->SetCompositeValue(value, false);
      }
      // AddElement refuses a name already present, and the order then does not advance: members a,
      // a, b become a with 0 and b with 1.
      if (record->AddElement(element)) ++order;
    }
    Leave();
    record->UpdateContextTexts();
    record->BuildLeafList();
    return true;
  }

 private:
  // A value of the kind for the type (null for a union, whose value stays the default one).
  VSmartPtr<VDialogData> Build(int kind, IElement* type, const QString& context) {
    // The kind alone is not enough: a union has the record kind but no record category, so both
    // are tested before descending.
    const int category = TypeCategoryOf(type);
    if (kind == ConstantKind::kRecord && IsRecordCategory(category)) {
      VSmartPtr<VDialogData> value = MakeEmbeddedConstantValue(kind, context);
      auto* record = dynamic_cast<VRecordConstant4DlgData*>(value.Get());
      return record && FillRecord(record, type) ? value : nullptr;
    }
    if (kind == ConstantKind::kArray && IsArrayCategory(category)) {
      VSmartPtr<VDialogData> value = MakeEmbeddedConstantValue(kind, context);
      auto* array = dynamic_cast<VArrayConstant4DlgData*>(value.Get());
      return array && FillArray(array, type) ? value : nullptr;
    }
    return nullptr;
  }

  // Sets up one element template instead of separate values: the kind of the array's element type,
  // a nested value when that is composite, and the number of values. An array type without an
  // element type gets numeric values.
  bool FillArray(VArrayConstant4DlgData* array, IElement* type) {
    if (!Enter(type)) return false;
    ElementPtr element;
    ThrowIfFailed(bo::FirstChildOfKind(type, mr::objsrv::kind::kArrayDetail, &element));
    ElementPtr elementType = element ? MemberType(element.Get()) : nullptr;
    int kind = -1;
    if (elementType) ThrowIfFailed(GetConstantKindForDataType(elementType.Get(), &kind));
    array->SetElementKind(kind >= 0 ? kind : ConstantKind::kNumeric);
    if (kind == ConstantKind::kArray || kind == ConstantKind::kRecord) {
      VSmartPtr<VDialogData> value = Build(kind, elementType.Get(), QString());
      if (cyclic) return false;
      if (value) array->SetElementTemplate(value);
    }
    QVariant size;
    ThrowIfFailed(type->GetProperty(Prop::ArraySize, &size));
    // A size that is missing or negative becomes 0, and one above the limit becomes kMaxCount.
    array->SetNumberOfValues(QString::number(std::clamp(size.toInt(), 0, VArrayConstant4DlgData::kMaxCount)));
    Leave();
    return true;
  }

  // path_ holds the types being built from the outermost inwards, and Leave takes the innermost
  // off again. A record with two members of type P is therefore no cycle, since P has left before
  // it is entered again; P with a member that leads back to P is one. After a cycle the path is
  // not unwound, as the build stops there.
  bool Enter(IElement* type) {
    for (const ElementPtr& t : path_)
      if (ModelObjectEqual(t.Get(), type)) {
        cyclic = true;
        return false;
      }
    path_.push_back(ElementPtr(type));
    return true;
  }
  void Leave() { path_.pop_back(); }

  std::vector<ElementPtr> path_;
};

}  // namespace

// --- element ----------------------------------------------------------------------------------

VRecordElementConstant4DlgData::VRecordElementConstant4DlgData(VSmartPtr<VDialogData> value) {
  order_.SetShowOnly();
  valueKind_.BindControl(kKindCombo);
  SetValue(std::move(value));
}

VRecordElementConstant4DlgData::VRecordElementConstant4DlgData(VRecordConstant4DlgData* owner, int orderIndex)
    : owner_(owner) {
  order_.Set(orderIndex);
  order_.SetShowOnly();
  valueKind_.BindControl(kKindCombo);
  name_ = QLatin1String(kDefaultLabel);
  parent_ = owner;
}

void VRecordElementConstant4DlgData::SetRecord(VRecordConstant4DlgData* owner) {
  owner_ = owner;
  parent_ = owner;
}

// Gives the element a fresh value of the kind, discarding the previous one unless it already has
// that kind. Without an owner nothing happens. Callers that rebuild the leaf list themselves, or
// change several elements in a row, pass false for rebuild.
void VRecordElementConstant4DlgData::SetValueKind(int kind, bool rebuild) {
  if (!owner_ || kind < 0 || kind > 5) return;
  // The kind the page's field took from the combo may be ahead of the value.
  if (kind == GetValueKind() && GetValue() && ConstantKindOfClass(GetValue().Get()) == kind) return;
  AdoptValue(MakeEmbeddedConstantValue(kind, BuildContextText()), kind);
  if (rebuild) owner_->BuildLeafList();
}

// Accepted only while the element's kind is array or record, so SetValueKind has to come first.
// The kind itself is kept.
void VRecordElementConstant4DlgData::SetCompositeValue(const VSmartPtr<VDialogData>& value, bool rebuild) {
  if (!value || (GetValueKind() != ConstantKind::kArray && GetValueKind() != ConstantKind::kRecord)) return;
  AdoptValue(value, GetValueKind());
  // The value may have been built under another context or none, so its inner texts are renewed
  // from its new place.
  if (auto* nested = dynamic_cast<VStructuredConstantDlgData*>(value.Get())) nested->UpdateContextTexts();
  if (rebuild && owner_) owner_->BuildLeafList();
}

QString VRecordElementConstant4DlgData::BuildContextText() const {
  const VConstantDlgConfig* config = owner_ ? owner_->ConstantConfig() : nullptr;
  if (!config) return {};
  // In a record with the context "Rec", an element "a" gives "Rec.a" and an unnamed one with order
  // 2 gives "Rec.[2]". If the record's context is empty, the element's part stands alone.
  const QString own = name_.isEmpty() ? QStringLiteral("[%1]").arg(order_.Get()) : name_;
  return config->GetContextText().isEmpty() ? own : config->GetContextText() + QLatin1Char('.') + own;
}

// An element without a model object is a new one: it gets a numeric value and keeps its default
// name. This is the path MakeDefault takes.
bool VRecordElementConstant4DlgData::Load(bool) {
  if (!HasElement()) {
    SetValueKind(ConstantKind::kNumeric, false);
    return true;
  }
  VWspReadAccess access;
  QVariant label;
  ThrowIfFailed(GetElement()->GetProperty(Prop::Label, &label));
  name_ = label.toString();
  return LoadValueFromEntry();
}

int VRecordElementConstant4DlgData::Validate() {
  // -1 means no objection. An empty name is allowed, as a field may be stored without a label.
  if (name_.isEmpty()) return -1;
  return CheckShortName(name_, kLabelEdit);
}

void VRecordElementConstant4DlgData::SetName(const QString& name) {
  // The name is part of the context text of the value, which therefore has to follow.
  name_ = name;
  UpdateValueContext();
}

bool VRecordElementConstant4DlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kOrderEdit) return true;
  // The value button opens a nested value, which the other kinds do not have.
  if (controlId == kValueButton && GetValueKind() != ConstantKind::kArray && GetValueKind() != ConstantKind::kRecord)
    return true;
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

// Compares kind and value, not name or order. Simple values must be of the same class and have the
// same text; structured ones are compared by their value text. An element without a value equals
// nothing.
bool VRecordElementConstant4DlgData::IsEqual(const VRecordElementConstant4DlgData* other) const {
  if (!other || other->GetValueKind() != GetValueKind() || !GetValue() || !other->GetValue()) return false;
  auto* a = dynamic_cast<const VValueTextConstantDlgData*>(GetValue().Get());
  auto* b = dynamic_cast<const VValueTextConstantDlgData*>(other->GetValue().Get());
  if (a && b) return typeid(*a) == typeid(*b) && a->GetValueText() == b->GetValueText();
  auto* x = dynamic_cast<const VStructuredConstantDlgData*>(GetValue().Get());
  auto* y = dynamic_cast<const VStructuredConstantDlgData*>(other->GetValue().Get());
  return x && y && x->GetValueText(1 << 20) == y->GetValueText(1 << 20);
}

// --- record -------------------------------------------------------------------------------------

VRecordConstant4DlgData::VRecordConstant4DlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config, ConstantKind::kRecord, kNameEdit, kRecordElementValue, kElementsList) {}

VRecordConstant4DlgData::VRecordConstant4DlgData(const VRecordConstant4DlgData& other)
    : VDlgDataOf(other) {
  AdoptMembers(other.elements_);
}


void VRecordConstant4DlgData::MakeDefault() {
  VSmartPtr<VRecordElementConstant4DlgData> element(new VRecordElementConstant4DlgData(this, 0));
  if (element->Load(false)) members_.Add(VSmartPtr<VDialogData>(element.Get()));
  BuildLeafList();
}

bool VRecordConstant4DlgData::LoadElements(IElement* value) {
  // A field the dialog cannot read would be lost by the next store: the record does not open.
  if (!members_.Load(this, value, !IsReadOnly())) return false;
  UpdateContextTexts();
  return true;
}

void VRecordConstant4DlgData::StoreElements(IElement* value) {
  // Sorting comes first, since the members are handed over in list order. The two vectors below
  // run in parallel, so index i in the callback means the same element in both.
  SortElements();
  const auto elements = Elements();
  const std::vector<VCompositeElementDlgData*> members(elements.begin(), elements.end());
  StoreCompositeMembers(value, kRecordElementValue, members, [&](int i) {
    const QString& name = elements[static_cast<std::size_t>(i)]->GetName();
    return name.isEmpty() ? QString() : name;
  });
  // An element whose label the user cleared leaves its field without label.
  for (VRecordElementConstant4DlgData* element : elements) {
    if (!element->GetName().isEmpty() || !element->HasElement()) continue;
    QVariant stored;
    // The stored label is read first, so that only a field that still has one is written.
    ThrowIfFailed(element->GetElement()->GetProperty(Prop::Label, &stored));
    if (!stored.isNull() && !stored.toString().isEmpty())
      ThrowIfFailed(element->GetElement()->SetProperty(Prop::Label, QVariant()));
  }
}

// The first element with an objection decides the result. The leaf list is rebuilt before the
// constant as a whole is checked.
int VRecordConstant4DlgData::Validate() {
  for (VRecordElementConstant4DlgData* element : Elements())
    if (const int r = element->Validate(); r != -1) return r;
  BuildLeafList();
  return ValidateConstant(const_text::kRecordReferenceIncomplete);
}

QString VRecordConstant4DlgData::GetKindCaption() const {
  if (!ConstantConfig()) return {};
  return LoadResourceString(IsEmbedded() ? const_text::kChildCaption : const_text::kRecordCaption);
}

bool VRecordConstant4DlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The values grid and the elements list stay open to browse; their cells follow the data's
  // read-only state.
  if (controlId == kValuesList || controlId == kElementsList) return false;
  if (controlId == kNameEdit && IsEmbedded()) return true;
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

bool VRecordConstant4DlgData::IsControlVisible(int, int controlId) const {
  if (controlId != kValuesGroup && controlId != kEditValue && controlId != kValuesList && controlId != kAdaptButton &&
      controlId != kAdaptedTypeEdit)
    return true;
  const VConstantDlgConfig* config = ConstantConfig();
  // The value controls show for a stand-alone constant and for a member of another composite, but
  // not for other embedded values or without a configuration.
  return config && (!config->IsEmbedded() || config->IsCompositeMember());
}

bool VRecordConstant4DlgData::AddElement(const VSmartPtr<VRecordElementConstant4DlgData>& element) {
  if (!element) return false;
  // Names are unique within a record, with case taken into account; an empty name counts like any
  // other, so a second unnamed element is refused.
  for (VRecordElementConstant4DlgData* e : Elements())
    if (QString::compare(e->GetName(), element->GetName(), Qt::CaseSensitive) == 0) return false;
  // The owner is set before the context is updated, because the context text starts with the
  // record's own.
  element->SetRecord(this);
  if (!members_.Add(VSmartPtr<VDialogData>(element.Get()))) return false;
  element->UpdateValueContext();
  BuildLeafList();
  return true;
}

void VRecordConstant4DlgData::RemoveElement(const VRecordElementConstant4DlgData* element) {
  if (members_.IndexOf(element) < 0) return;
  // The order is read while the list still holds the element. Removing order 1 from 0, 1, 2, 3
  // then turns 2 and 3 into 1 and 2.
  const int order = element->GetOrderIndex();
  members_.Remove(element);
  for (VRecordElementConstant4DlgData* e : Elements())
    if (e->GetOrderIndex() > order) e->SetOrderIndex(e->GetOrderIndex() - 1);
  UpdateContextTexts();
  BuildLeafList();
}

// Swaps order indexes with the element at the target: from order 2 with step -1, the element at 1
// gets 2 and this one gets 1. At either end no element has the target order, so nothing changes
// and the result is false.
bool VRecordConstant4DlgData::MoveElement(const VRecordElementConstant4DlgData* element, int step) {
  if (!element) return false;
  const int target = element->GetOrderIndex() + step;
  for (VRecordElementConstant4DlgData* other : Elements()) {
    if (other->GetOrderIndex() != target) continue;
    other->SetOrderIndex(element->GetOrderIndex());
    const_cast<VRecordElementConstant4DlgData*>(element)->SetOrderIndex(target);
    SortElements();
    // An unnamed element shows its order in the context text, so a move changes that text as well.
    UpdateContextTexts();
    BuildLeafList();
    return true;
  }
  return false;
}

void VRecordConstant4DlgData::SortElements() {
  const auto& held = members_.Get();
  std::vector<int> places(held.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = static_cast<int>(i);
  // Sorts places instead of the elements: held orders 2, 0, 1 give the places 1, 2, 0, which
  // Reorder applies. Elements with equal orders keep their sequence.
  std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
    auto* x = dynamic_cast<VRecordElementConstant4DlgData*>(held[static_cast<std::size_t>(a)].Get());
    auto* y = dynamic_cast<VRecordElementConstant4DlgData*>(held[static_cast<std::size_t>(b)].Get());
    return x && y && x->GetOrderIndex() < y->GetOrderIndex();
  });
  members_.Reorder(QList<int>(places.begin(), places.end()));
}

bool VRecordConstant4DlgData::ReorderElements(const std::vector<VRecordElementConstant4DlgData*>& order) {
  const std::vector<VRecordElementConstant4DlgData*> held = Elements();
  if (order.size() != held.size()) return false;
  // Equal size and each held element exactly once make the list a permutation. This is settled
  // before the first index is changed, so a refused list leaves the record as it was.
  for (VRecordElementConstant4DlgData* e : held)
    if (std::count(order.begin(), order.end(), e) != 1) return false;
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->SetOrderIndex(static_cast<int>(i));
  SortElements();
  UpdateContextTexts();
  BuildLeafList();
  return true;
}

bool VRecordConstant4DlgData::IsEqual(const VRecordConstant4DlgData* other) const {
  if (!other) return true;
  const auto mine = Elements();
  const auto theirs = other->Elements();
  if (mine.size() != theirs.size()) return false;
  // Elements are compared by position, so the same values in another sequence are not equal.
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (!mine[i]->IsEqual(theirs[i])) return false;
  return true;
}

bool VRecordConstant4DlgData::AdaptToRecordType(IElement* type) {
  VWspReadAccess access;
  // The old elements go before the type is tested: a null type or one that is no record returns
  // false and leaves the record empty.
  for (VRecordElementConstant4DlgData* e : Elements()) RemoveElement(e);
  BuildLeafList();
  if (!type || !IsRecordCategory(TypeCategoryOf(type))) return false;
  ValueBuilder builder;
  if (builder.FillRecord(this, type)) return true;
  // A cycle can leave the members built before it, so they are removed and the record ends up
  // empty here too.
  for (VRecordElementConstant4DlgData* e : Elements()) RemoveElement(e);
  BuildLeafList();
  return false;
}
