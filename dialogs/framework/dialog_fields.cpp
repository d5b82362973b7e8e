/*
 * Carries values between model elements, the fields that hold them while they are edited, and the
 * controls that show them. A bound field typically goes one round: Load reads the element and
 * remembers what it read, ToControl shows the value, FromControl takes the user's input or refuses
 * it with an error, and Store reads the element again and writes only what differs. An
 * indeterminate field is mostly shown empty and stays so until the user makes a choice. The
 * vfields functions run these steps over the fields of one dialog data in list order, and
 * VDialogData passes its calls on to them. The role list works apart from controls, with pending
 * additions and removals that its Store applies.
 */
#include "dialogs/framework/dialog_fields.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/framework/number_edits.h"
#include "dialogs/framework/property_sheet.h"
#include "util/gui/double_exchange.h"
#include "dialogs/framework/dialog_strings.h"
#include "util/string_resources.h"
#include "util/time_units.h"
#include "platform/gui/resizing_windows.h"

using namespace model_names;

namespace {

// An empty edit and a control that is no text edit both give an empty string, so callers must look
// at found before they take the text as a value.
QString FieldEditText(QWidget* control, bool* found) {
  *found = true;
  if (auto* e = qobject_cast<QLineEdit*>(control)) return e->text();
  if (auto* e = qobject_cast<QPlainTextEdit*>(control)) return e->toPlainText();
  *found = false;
  return {};
}

// Equal text is not set again: even that would move the cursor of a line edit to its end and drop
// the undo history of a plain text edit.
void SetFieldEditText(QWidget* control, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    if (e->text() != text) e->setText(text);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(control)) {
    if (e->toPlainText() != text) e->setPlainText(text);
  }
}

// Every element of the kind in the workspace, loaded for a selection dialog.
void CollectFieldCandidates(int kind, VDataItemDlgDataList* list) {
  VWspReadAccess access;
  // Emptied before the model is asked for, so without an open workspace the caller gets an empty
  // list and not the candidates of an earlier call.
  list->clear();
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return;
  ComPtr<ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(kind, &all));
  for (const ComPtr<IElement>& e : vmodel::Items(all.Get())) {
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(VDataManager::WrapObject(e.Get())));
    if (candidate->Load()) list->push_back(candidate);
  }
}

// The element a reference names, loaded; null for none and for one the workspace does not hold.
VSmartPtr<VDataItemDlgData> LoadFieldReference(IElement* holder, Prop prop) {
  ComPtr<IElement> target;
  const HRESULT hr = holder->GetReference(prop, &target);
  if (hr == MR_E_NOT_FOUND || !target) return nullptr;
  ThrowIfFailed(hr);
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(target.Get());
  if (!item) return nullptr;
  VSmartPtr<VDataItemDlgData> loaded(new VDataItemDlgData(item));
  return loaded->Load() ? loaded : nullptr;
}

// Dialog data without a data item counts as no reference, just like null.
ComPtr<IElement> FieldRefObject(const VSmartPtr<VDataItemDlgData>& ref) {
  if (!ref || !ref->GetDataItem()) return nullptr;
  return ref->GetDataItem()->GetObject();
}

// Two missing references are the same and a missing one differs from a present one; only two
// present ones are compared as elements.
bool SameFieldRef(const VSmartPtr<VDataItemDlgData>& a, const VSmartPtr<VDataItemDlgData>& b) {
  if (!a || !b) return !a && !b;
  return a->IsSameAs(b.Get());
}

QString FieldRefText(const VSmartPtr<VDataItemDlgData>& ref) {
  return ref ? ref->GetDisplayText() : select_dlg::kNoneEntry;
}

}  // namespace

// --- text and boolean -------------------------------------------------------------------------

template <>
void VPropField<QString>::ToControl(QWidget* control) const {
  SetFieldEditText(control, indeterminate_ ? QString() : value_);
}

// Text is never refused. Trimming changes only the field's value, so " a " stays in the edit as
// typed until ToControl runs again.
template <>
bool VPropField<QString>::FromControl(QWidget* control, VFieldError*) {
  bool found = false;
  const QString text = FieldEditText(control, &found);
  // An indeterminate field stays so until the user types into its edit.
  if (found && !(indeterminate_ && text.isEmpty())) Set(trimmed_ ? text.trimmed() : text);
  return true;
}

template <>
void VPropField<bool>::ToControl(QWidget* control) const {
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    // The third state is offered only while the field is indeterminate; otherwise a click just
    // switches between checked and unchecked.
    check->setTristate(indeterminate_);
    check->setCheckState(indeterminate_ ? Qt::PartiallyChecked : value_ ? Qt::Checked : Qt::Unchecked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // A button other than a check box has no third state, so an indeterminate value appears as not
    // checked.
    button->setChecked(value_ && !indeterminate_);
  }
}

template <>
bool VPropField<bool>::FromControl(QWidget* control, VFieldError*) {
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    // Still undecided, so the field keeps its indeterminate state and value.
    if (check->checkState() == Qt::PartiallyChecked) return true;
    Set(check->checkState() == Qt::Checked);
    // Once the user has decided, the third state is taken away, so that further clicks cannot lead
    // back to it.
    check->setTristate(false);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // For an indeterminate field an unchecked button may simply be what ToControl showed, so only
    // a checked one counts as the user's choice.
    if (!indeterminate_ || button->isChecked()) Set(button->isChecked());
  }
  return true;
}

template <>
void VPropField<int>::ToControl(QWidget* control) const {
  SetFieldEditText(control, indeterminate_ ? QString() : QString::number(value_));
}

template <>
bool VPropField<int>::FromControl(QWidget* control, VFieldError* error) {
  bool found = false;
  const QString text = FieldEditText(control, &found).trimmed();
  // An emptied edit is accepted only for an indeterminate field. For any other it goes on to
  // toInt, which fails on empty text, and is refused.
  if (!found || (indeterminate_ && text.isEmpty())) return true;
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok) {
    if (error) *error = {controlId_, LoadResourceString(dlg_text::kEnterInteger)};
    return false;
  }
  Set(v);
  return true;
}

template <>
void VPropField<double>::ToControl(QWidget* control) const {
  if (indeterminate_) {
    SetFieldEditText(control, QString());
    return;
  }
  double v = value_;
  if (auto* e = qobject_cast<QLineEdit*>(control)) ExchangeDoubleText(e, v, false, false);
}

template <>
bool VPropField<double>::FromControl(QWidget* control, VFieldError* error) {
  auto* e = qobject_cast<QLineEdit*>(control);
  if (!e || (indeterminate_ && e->text().isEmpty())) return true;
  // The text is read into a copy, so a refused text leaves the field's value as it was.
  double v = value_;
  if (!ReadFiniteDouble(e, v)) {
    if (error) *error = {controlId_, kEnterNumberMessage};
    return false;
  }
  Set(v);
  return true;
}

// --- short name -------------------------------------------------------------------------------

void VShortNameField::Load(IElement* element) {
  ThrowIfFailed(element->GetShortName(&value_));
  loaded_ = value_;
  MarkLoaded();
}

// Compares with the name the element has now, not with the loaded one, and returns whether it
// wrote. The comparison minds case, so a change from "speed" to "Speed" is stored.
bool VShortNameField::Store(IElement* element) {
  if (KeepsStored()) return false;
  QString current;
  ThrowIfFailed(element->GetShortName(&current));
  if (QString::compare(current, value_, Qt::CaseSensitive) == 0) return false;
  ThrowIfFailed(element->SetShortName(value_));
  loaded_ = value_;
  return true;
}

// --- integer ----------------------------------------------------------------------------------

void VIntField::ToControl(QWidget* control) const {
  // In a combo box the integer is the index of the item (none for one the combo does not have).
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(indeterminate_ ? -1 : qBound(-1, value_, combo->count() - 1));
    return;
  }
  VPropField<int>::ToControl(control);
}

bool VIntField::FromControl(QWidget* control, VFieldError* error) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // No current item leaves the value alone. The item already held is set again only for an
    // indeterminate field, where confirming it is a decision.
    if (combo->currentIndex() >= 0 && (indeterminate_ || combo->currentIndex() != value_)) Set(combo->currentIndex());
    return true;
  }
  bool found = false;
  const QString text = FieldEditText(control, &found).trimmed();
  if (!found || (indeterminate_ && text.isEmpty())) return true;
  bool ok = false;
  // Parsed with 64 bits, so 3000000000 is a readable number that the limits can reject. The cast
  // to int below relies on the limits lying within the range of int.
  const qlonglong v = text.toLongLong(&ok);
  if (!ok || v < minimum_ || v > maximum_) {
    if (error) *error = {controlId_, RangeMessage()};
    return false;
  }
  Set(int(v));
  return true;
}

// Covers values that did not pass the limit check in FromControl, such as a combo box index or a
// loaded number. An indeterminate field has no value to measure, and the base class check runs
// only once the range holds.
VFieldError VIntField::Validate() const {
  if (!indeterminate_ && (value_ < minimum_ || value_ > maximum_))
    return {controlId_, RangeMessage()};
  return VPropField<int>::Validate();
}

// An id of 0 selects the general message, into which the minimum is filled first and the maximum
// second.
QString VIntField::RangeMessage() const {
  if (rangeMessageId_) return LoadResourceString(rangeMessageId_);
  return LoadResourceString(dlg_text::kEnterIntegerBetween).arg(minimum_).arg(maximum_);
}

// --- number -----------------------------------------------------------------------------------

void VNumberField::ToControl(QWidget* control) const {
  if (indeterminate_) {
    SetFieldEditText(control, QString());
    return;
  }
  double v = value_;
  if (auto* e = qobject_cast<QLineEdit*>(control)) ExchangeDoubleText(e, v, singlePrecision_, false);
}

bool VNumberField::FromControl(QWidget* control, VFieldError* error) {
  if (!singlePrecision_) return VPropField<double>::FromControl(control, error);
  auto* e = qobject_cast<QLineEdit*>(control);
  if (!e || (indeterminate_ && e->text().isEmpty())) return true;
  double v = value_;
  // Text that reads as NaN is refused like text that is no number: NaN does not even equal itself,
  // so no later comparison of values could hold.
  if (!ReadNumberEdit(e, v, true) || std::isnan(v)) {
    if (error) *error = {controlId_, kEnterNumberMessage};
    return false;
  }
  Set(v);
  return true;
}

// --- optional boolean -------------------------------------------------------------------------

namespace {
// A missing property is a state of its own and must not fall together with false, as a plain
// toBool would make it.
int OptionalBoolOf(const QVariant& v) {
  return v.isNull() ? VOptionalBoolField::kLeftOut : v.toBool() ? VOptionalBoolField::kTrue : VOptionalBoolField::kFalse;
}
}  // namespace

void VOptionalBoolField::Load(IElement* element) {
  QVariant v;
  ThrowIfFailed(element->GetProperty(prop_, &v));
  value_ = loaded_ = OptionalBoolOf(v);
  MarkLoaded();
}

bool VOptionalBoolField::Store(IElement* element) {
  if (KeepsStored()) return false;
  QVariant v;
  ThrowIfFailed(element->GetProperty(prop_, &v));
  // The comparison has three states: choosing false where the element states nothing is a change
  // and gets written.
  if (OptionalBoolOf(v) == value_) return false;
  // Left out is passed as a null QVariant, the form that OptionalBoolOf reads back as left out.
  ThrowIfFailed(element->SetProperty(prop_, value_ == kLeftOut ? QVariant() : QVariant(value_ == kTrue)));
  loaded_ = value_;
  return true;
}

void VOptionalBoolField::ToControl(QWidget* control) const {
  auto* check = qobject_cast<QCheckBox*>(control);
  if (!check) return;
  // The third state stays on here, unlike in the plain boolean field, because leaving the value
  // out is a choice the user can return to.
  check->setTristate(true);
  check->setCheckState(value_ == kLeftOut ? Qt::PartiallyChecked : value_ == kTrue ? Qt::Checked : Qt::Unchecked);
}

bool VOptionalBoolField::FromControl(QWidget* control, VFieldError*) {
  if (auto* check = qobject_cast<QCheckBox*>(control))
    value_ = check->checkState() == Qt::PartiallyChecked ? kLeftOut : check->checkState() == Qt::Checked ? kTrue : kFalse;
  return true;
}

// --- enumeration ------------------------------------------------------------------------------

QString EnumEntryText(const VEnumEntry& entry) {
  // A resource id takes precedence over the fixed text, and an entry with neither gives an empty
  // string.
  return entry.textId ? LoadResourceString(entry.textId) : QString::fromUtf8(entry.text ? entry.text : "");
}

// Only a view of the entries is kept, so the table must outlive the field; EntryOf and Offered
// hand out pointers into it.
VEnumField::VEnumField(int controlId, Prop prop, std::span<const VEnumEntry> entries, int initial)
    : VBoundField(controlId, prop), entries_(entries), initial_(initial), value_(initial), loaded_(initial) {}

const VEnumEntry* VEnumField::EntryOf(int value) const {
  for (const VEnumEntry& e : entries_)
    if (e.value == value) return &e;
  return nullptr;
}

// A value outside the table is refused and changes nothing. An accepted one ends the unknown and
// indeterminate states but leaves unknownLiteral_ in place, which IsDirty and Revert still need.
bool VEnumField::Set(int value) {
  if (!EntryOf(value)) return false;
  value_ = value;
  unknown_ = false;
  indeterminate_ = false;
  return true;
}

// Entries without a literal are passed over. When nothing matches, the output is untouched and the
// caller's preset stays.
bool VEnumField::FromAutosar(const QString& literal, int* value) const {
  for (const VEnumEntry& e : entries_)
    if (e.autosar && literal == QLatin1String(e.autosar)) {
      *value = e.value;
      return true;
    }
  return false;
}

// After an unknown literal was loaded, value_ and loaded_ both hold the initial value. If that is
// 0 and the user picks the entry 0, the two still agree, and only the second half reports the
// change: unknown_ is off while the literal is still kept.
bool VEnumField::IsDirty() const { return value_ != loaded_ || (!unknown_ && !unknownLiteral_.isEmpty()); }

// The unknown state is worked out again from what was loaded: a kept literal, or a loaded number
// that the table does not hold.
void VEnumField::Revert() {
  value_ = loaded_;
  unknown_ = !unknownLiteral_.isEmpty() || (wasLoaded_ && !EntryOf(loaded_));
}

void VEnumField::Load(IElement* element) {
  // A field of no property is given its value (LoadValue).
  if (prop_ == Prop::Count_) return;
  QVariant v;
  ThrowIfFailed(element->GetProperty(prop_, &v));
  value_ = initial_;
  unknown_ = false;
  unknownLiteral_.clear();
  if (!v.isNull()) {
    // The two forms keep an unknown value differently. A text property keeps its literal aside
    // while the value stays at the initial one; a number stays in the value itself, marked as
    // unknown.
    if (mr::objsrv::PropertyType(prop_) == mr::objsrv::PropType::Text) {
      int code = initial_;
      if (FromAutosar(v.toString(), &code)) {
        value_ = code;
      } else {
        unknownLiteral_ = v.toString();
        unknown_ = true;
      }
    } else {
      value_ = v.toInt();
      unknown_ = !EntryOf(value_);
    }
  }
  loaded_ = value_;
  MarkLoaded();
}

void VEnumField::LoadValue(int value) {
  // A number outside the table is kept as unknown only in a field that has a code for "none
  // chosen"; any other field falls back to its initial value.
  const bool keepUnknown = noneChosen_ && !EntryOf(value);
  value_ = loaded_ = EntryOf(value) || keepUnknown ? value : initial_;
  unknown_ = keepUnknown;
  unknownLiteral_.clear();
  MarkLoaded();
}

bool VEnumField::Store(IElement* element) {
  // Taken and cleared ahead of every return, so the mark counts for this one call even when
  // nothing is written.
  const bool intoNew = std::exchange(intoNew_, false);
  // An unknown value is not written, which leaves the element with the literal or number it
  // already has.
  if (unknown_ || prop_ == Prop::Count_ || KeepsStored()) return false;
  const VEnumEntry* entry = EntryOf(value_);
  if (!entry) return false;
  const bool text = mr::objsrv::PropertyType(prop_) == mr::objsrv::PropType::Text;
  const QVariant wanted = text ? QVariant(QString::fromLatin1(entry->autosar)) : QVariant(value_);
  QVariant v;
  ThrowIfFailed(element->GetProperty(prop_, &v));
  // Compared in the property's own form, literal or number. An absent value never counts as equal
  // and goes on to the next check.
  if (!v.isNull() && v == wanted) return false;
  // A new element that leaves the value out reads as the initial value already.
  if (v.isNull() && !wasLoaded_ && value_ == initial_ && !writeLeftOut_ && !intoNew) return false;
  ThrowIfFailed(element->SetProperty(prop_, wanted));
  loaded_ = value_;
  unknownLiteral_.clear();
  return true;
}

// Built from what was loaded, not from the present value, so the extra combo entry stays after the
// user picked another one and can be chosen again.
QString VEnumField::UnknownText() const {
  if (!showUnknown_ || !wasLoaded_) return {};
  if (!unknownLiteral_.isEmpty()) return unknownLiteral_;
  return EntryOf(loaded_) ? QString() : QString::number(loaded_);
}

namespace {
// The radio button of the id beside the first radio of a field (in the same group or page).
QAbstractButton* EnumRadio(QWidget* first, int id) {
  // Radios are found by object name, which must be the decimal id (id 1001 is named "1001"), among
  // all descendants of the first radio's parent.
  QWidget* holder = first ? first->parentWidget() : nullptr;
  return holder ? holder->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
}
}  // namespace

void VEnumField::ToControl(QWidget* control) const {
  if (!radios_.empty()) {
    // A value the table does not know (or none while indeterminate) checks no radio, even where
    // the page showed another element's value before.
    for (std::size_t i = 0; i < radios_.size() && i < entries_.size(); ++i) {
      QAbstractButton* b = EnumRadio(control, radios_[i]);
      if (!b) continue;
      // radios_ and entries_ belong together by position: the button at index i stands for the
      // entry at index i.
      const bool on = !indeterminate_ && !unknown_ && entries_[i].value == value_;
      if (b->isChecked() == on) continue;
      const bool exclusive = b->autoExclusive();
      // Qt does not let the checked button of an exclusive set be unchecked directly, so
      // exclusivity is lifted for the change and then put back.
      if (!on) b->setAutoExclusive(false);
      b->setChecked(on);
      b->setAutoExclusive(exclusive);
    }
    return;
  }
  auto* combo = qobject_cast<QComboBox*>(control);
  if (!combo) return;
  const QString extra = UnknownText();
  const std::vector<const VEnumEntry*> offered = Offered();
  // The unknown text takes one item behind the offered entries: with three of them it sits at
  // index 3 and the count is 4. The combo is refilled only if the count, that text or an item's
  // value differs.
  const int count = int(offered.size()) + (extra.isEmpty() ? 0 : 1);
  bool same = combo->count() == count && (extra.isEmpty() || combo->itemText(count - 1) == extra);
  for (int i = 0; same && i < int(offered.size()); ++i) same = combo->itemData(i) == QVariant(offered[i]->value);
  if (!same) {
    combo->clear();
    for (const VEnumEntry* e : offered) combo->addItem(EnumEntryText(*e), e->value);
    if (!extra.isEmpty()) combo->addItem(extra);
  }
  // Stays at -1, nothing chosen, for an indeterminate field, for an unknown value that has no
  // extra item and for a value whose entry is withheld.
  int index = -1;
  if (!indeterminate_ && unknown_ && !extra.isEmpty()) index = count - 1;
  if (!indeterminate_ && !unknown_)
    for (int i = 0; i < int(offered.size()); ++i)
      if (offered[i]->value == value_) index = i;
  combo->setCurrentIndex(index);
}

std::vector<const VEnumEntry*> VEnumField::Offered() const {
  std::vector<const VEnumEntry*> out;
  out.reserve(entries_.size());
  for (const VEnumEntry& e : entries_)
    if (std::find(withheld_.begin(), withheld_.end(), e.value) == withheld_.end()) out.push_back(&e);
  return out;
}

// The value is erased first in either case, so withholding it twice leaves one mark and one later
// offer lifts it. The field's present value is not touched, and the returned reference allows
// chained calls.
VEnumField& VEnumField::Offer(int value, bool offered) {
  withheld_.erase(std::remove(withheld_.begin(), withheld_.end(), value), withheld_.end());
  if (!offered) withheld_.push_back(value);
  return *this;
}

bool VEnumField::FromControl(QWidget* control, VFieldError*) {
  if (!radios_.empty()) {
    // No radio checked: the value stays as it is, unless the field takes a code for that.
    for (std::size_t i = 0; i < radios_.size() && i < entries_.size(); ++i)
      if (QAbstractButton* b = EnumRadio(control, radios_[i]); b && b->isChecked()) {
        if (unknown_ || indeterminate_ || entries_[i].value != value_) Set(entries_[i].value);
        return true;
      }
    if (noneChosen_) Set(*noneChosen_);
    return true;
  }
  auto* combo = qobject_cast<QComboBox*>(control);
  if (!combo) return true;
  const int index = combo->currentIndex();
  // The combo index is a position in this list, so the offer must be the same as when ToControl
  // filled the combo; after a change of the offer the control has to be filled again first.
  const std::vector<const VEnumEntry*> offered = Offered();
  // The entry of the value as loaded, which the table does not know.
  if (index == int(offered.size()) && !UnknownText().isEmpty()) {
    // Choosing the extra item returns to the loaded state: Revert brings the unknown mark back
    // after another entry had been picked.
    if (!unknown_ || indeterminate_) {
      Revert();
      indeterminate_ = false;
    }
    return true;
  }
  // No entry chosen: the value stays as loaded (unknown or indeterminate), unless the field
  // takes a code for that.
  if (index < 0 && noneChosen_) {
    Set(*noneChosen_);
    return true;
  }
  if (index < 0 || index >= int(offered.size())) return true;
  const int chosen = offered[static_cast<std::size_t>(index)]->value;
  if (unknown_ || indeterminate_ || chosen != value_) Set(chosen);
  return true;
}

// --- interval kind ----------------------------------------------------------------------------

const QStringList& IntervalKindTexts() {
  // The order is a code that ToControl and FromControl rely on: an open lower limit adds 1 to the
  // index, an open upper limit adds 2.
  static const QStringList texts = {QStringLiteral("[ Min - Max ]"), QStringLiteral("] Min - Max ]"),
                                    QStringLiteral("[ Min - Max ["), QStringLiteral("] Min - Max [")};
  return texts;
}

void VIntervalField::Load(IElement* element) {
  // An absent interval type is a closed limit.
  auto closed = [element](Prop p) {
    QVariant v;
    ThrowIfFailed(element->GetProperty(p, &v));
    return v.isNull() || v.toBool();
  };
  lower_ = loadedLower_ = closed(prop_);
  upper_ = loadedUpper_ = closed(upperProp_);
  wasLoaded_ = true;
}

void VIntervalField::ToControl(QWidget* control) const {
  auto* combo = qobject_cast<QComboBox*>(control);
  if (!combo) return;
  if (combo->count() != IntervalKindTexts().size()) {
    combo->clear();
    combo->addItems(IntervalKindTexts());
  }
  // For example, a lower limit that is open and an upper one that is closed give 1 + 0 = 1, the
  // text "] Min - Max ]".
  combo->setCurrentIndex((lower_ ? 0 : 1) + (upper_ ? 0 : 2));
}

bool VIntervalField::FromControl(QWidget* control, VFieldError*) {
  auto* combo = qobject_cast<QComboBox*>(control);
  if (!combo) return true;
  // With nothing chosen the index is -1, which becomes 0 and reads as both limits closed.
  const int index = std::clamp(combo->currentIndex(), 0, 3);
  lower_ = (index & 1) == 0;
  upper_ = (index & 2) == 0;
  return true;
}

// --- reference --------------------------------------------------------------------------------

VSmartPtr<VDataItemDlgData> MakeElementReference(IElement* element) {
  if (!element) return nullptr;
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(element);
  if (!item) return nullptr;
  VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(item));
  return ref->Load() ? ref : nullptr;
}

// Null clears the reference and succeeds. An element of the wrong kind, or one that does not load,
// gives false and leaves the field as it was; a kind_ of -1 takes every kind.
bool VRefField::SetElement(IElement* element) {
  if (!element) {
    Set(nullptr);
    return true;
  }
  int kind = -1;
  if (FAILED(element->GetModelTypeId(&kind)) || (kind_ != -1 && kind != kind_)) return false;
  VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(VDataManager::WrapObject(element)));
  if (!ref->Load()) return false;
  Set(ref);
  return true;
}

ComPtr<IElement> VRefField::Element() const { return FieldRefObject(value_); }

// The list belongs to the field and is filled anew by each call, so references into it must not be
// kept across calls.
const VDataItemDlgDataList& VRefField::CollectCandidates() {
  if (candidateSource_)
    candidates_ = candidateSource_();
  else
    CollectFieldCandidates(kind_, &candidates_);
  return candidates_;
}

QString VRefField::DisplayText() const { return indeterminate_ ? QString() : FieldRefText(value_); }

void VRefField::Reload() {
  VWspReadAccess access;
  if (value_) value_->Load();
}

// Two null references compare as the same, so that test alone would miss a path to nothing taken
// over from another element; asSource_ reports it, and cleared_ likewise counts as a change by
// itself.
bool VRefField::IsDirty() const { return cleared_ || asSource_ || !SameFieldRef(value_, loaded_); }

void VRefField::SetAs(IElement* source, Prop sourceProp) {
  // Set comes first because the test below looks at the new value_: only a source reference that
  // leads to no element but still has a path is remembered, for Store to copy by its path.
  Set(source ? LoadFieldReference(source, sourceProp) : nullptr);
  QString path;
  if (source && !value_ && SUCCEEDED(source->GetReferencePath(sourceProp, &path)) && !path.isEmpty()) {
    asSource_ = source;
    asProp_ = sourceProp;
  }
}

void VRefField::Load(IElement* element) {
  value_ = LoadFieldReference(element, prop_);
  loaded_ = value_;
  MarkLoaded();
  cleared_ = false;
  QString path;
  // Tells a reference that names a path with no element behind it from one that is simply empty;
  // value_ is null for both.
  pathToNothing_ = !value_ && SUCCEEDED(element->GetReferencePath(prop_, &path)) && !path.isEmpty();
}

bool VRefField::Store(IElement* element) {
  if (KeepsStored()) return false;
  ComPtr<IElement> current;
  const HRESULT hr = element->GetReference(prop_, &current);
  // "Not found" only says that the reference leads to no element at present; any other failure is
  // raised.
  if (FAILED(hr) && hr != MR_E_NOT_FOUND) ThrowIfFailed(hr);
  const ComPtr<IElement> wanted = FieldRefObject(value_);
  // Has to come before the test of wanted: value_ is null in this case too, and the branch below
  // would clear the reference instead of copying the path.
  if (asSource_) {
    // The source's reference to nothing, written as it names it.
    QString path, sourcePath;
    ThrowIfFailed(element->GetReferencePath(prop_, &path));
    ThrowIfFailed(asSource_->GetReferencePath(asProp_, &sourcePath));
    // Neither side leads to an element here, so only the path texts can show whether the element
    // already names the same thing.
    const bool same = !current && path == sourcePath;
    if (!same) ThrowIfFailed(element->SetReferenceAs(prop_, asSource_.Get(), asProp_));
    // The element now names what the field holds: as loaded from it.
    loaded_ = value_;
    wasLoaded_ = true;
    cleared_ = false;
    asSource_ = nullptr;
    pathToNothing_ = !sourcePath.isEmpty();
    return !same;
  }
  if (!wanted) {
    QString path;
    ThrowIfFailed(element->GetReferencePath(prop_, &path));
    // A missing target is not enough to skip the write, since the element may still hold a path
    // that leads nowhere; that path has to be cleared as well.
    if (!current && path.isEmpty()) return false;
    ThrowIfFailed(element->SetReference(prop_, nullptr));
  } else {
    // Pointing at the element already referred to needs no write.
    if (current && ModelObjectEqual(current.Get(), wanted.Get())) return false;
    ThrowIfFailed(element->SetReference(prop_, wanted.Get()));
  }
  loaded_ = value_;
  pathToNothing_ = cleared_ = false;
  return true;
}

void VRefField::ToControl(QWidget* control) const { SetFieldEditText(control, DisplayText()); }

// --- time ------------------------------------------------------------------------------------

namespace {

// The unit combo of a time: the nearest one of the id around the count's edit.
QComboBox* TimeUnitCombo(const QWidget* countEdit, int unitId) {
  // A unit id of -1, or a null edit, ends the walk before it starts and gives no combo.
  for (const QWidget* w = countEdit ? countEdit->parentWidget() : nullptr; w && unitId != -1; w = w->parentWidget())
    if (auto* combo = qobject_cast<QComboBox*>(FindControl(w, unitId))) return combo;
  return nullptr;
}

}  // namespace

double VTimeField::Seconds() const { return TimeUnitToSeconds(count, unit); }

// Compared as seconds, so a new count and unit that convert to the same number are no change. A
// time that was never loaded counts as dirty.
bool VTimeField::IsDirty() const { return !wasLoaded_ || Seconds() != loaded_; }

void VTimeField::Revert() { SplitSecondsToTimeUnit(loaded_, &count, &unit); }

void VTimeField::LoadValue(double seconds) {
  loaded_ = seconds;
  SplitSecondsToTimeUnit(loaded_, &count, &unit);
  MarkLoaded();
}

void VTimeField::Load(IElement* element) {
  QVariant v;
  ThrowIfFailed(element->GetProperty(prop_, &v));
  // An absent time reads as zero seconds; Store takes this into account before it writes a zero.
  LoadValue(v.isNull() ? 0.0 : v.toDouble());
}

bool VTimeField::Store(IElement* element) {
  const bool intoNew = std::exchange(intoNew_, false);
  if (KeepsStored()) return false;
  QVariant v;
  ThrowIfFailed(element->GetProperty(prop_, &v));
  const double wanted = Seconds();
  if (!v.isNull() && v.toDouble() == wanted) return false;
  // A zero that the element already implies by leaving the property out is not written, unless the
  // field was loaded before or is marked for a new element.
  if (v.isNull() && wanted == 0 && !wasLoaded_ && !intoNew) return false;
  ThrowIfFailed(element->SetProperty(prop_, wanted));
  loaded_ = wanted;
  wasLoaded_ = true;
  return true;
}

void VTimeField::ToControl(QWidget* countEdit) const {
  if (auto* edit = qobject_cast<QLineEdit*>(countEdit)) edit->setText(QString::number(count));
  if (QComboBox* combo = TimeUnitCombo(countEdit, unitId_)) {
    if (combo->count() != int(unitTexts_.size())) {
      combo->clear();
      for (int u = 0; u < int(unitTexts_.size()); ++u) combo->addItem(LoadResourceString(unitTexts_[u]), u);
    }
    // The unit number is used as the item index here and read back as such in FromControl, so
    // unitTexts_ must follow the order of the unit numbers.
    combo->setCurrentIndex(unit);
  }
}

bool VTimeField::FromControl(QWidget* countEdit, VFieldError* error) {
  if (auto* edit = qobject_cast<QLineEdit*>(countEdit)) {
    bool ok = false;
    const int typed = edit->text().trimmed().toInt(&ok);
    // Only a field with a rule text refuses input, and it does so before the unit is read, so
    // neither count nor unit changes.
    if (ruleTextId_ && (!ok || typed < minimumCount_)) {
      if (error) *error = {controlId_, LoadResourceString(ruleTextId_)};
      return false;
    }
    // Without a rule text, "-5" or "abc" keeps the old count and an empty edit makes it 0.
    if (ok && typed >= 0) count = typed;
    if (edit->text().trimmed().isEmpty()) count = 0;
  }
  if (QComboBox* combo = TimeUnitCombo(countEdit, unitId_); combo && combo->currentIndex() >= 0) unit = combo->currentIndex();
  return true;
}

// --- references under a role -------------------------------------------------------------------

namespace {

// Different pointers can stand for one model object, so identity in the model decides; two nulls
// are the same target.
bool SameTarget(mr::objsrv::IElement* a, mr::objsrv::IElement* b) {
  return a == b || (a && b && AreSameModelObjects(a, b));
}
bool HoldsTarget(const std::vector<VRoleRefListField::ElementPtr>& list, mr::objsrv::IElement* target) {
  return std::any_of(list.begin(), list.end(), [&](const auto& e) { return SameTarget(e.Get(), target); });
}
void EraseTarget(std::vector<VRoleRefListField::ElementPtr>& list, mr::objsrv::IElement* target) {
  std::erase_if(list, [&](const auto& e) { return SameTarget(e.Get(), target); });
}
mr::com::ComPtr<mr::objsrv::IModelService> RoleServiceOf(mr::objsrv::IElement* element) {
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  mr::com::ThrowIfFailed(element->GetOwnerModel(&service));
  // An element without an owning model raises an error here, whereas RoleReferencesOf treats it as
  // having no references.
  if (!service) mr::com::ThrowIfFailed(E_POINTER);
  return service;
}

}  // namespace

// With refused given, a failure comes back as an empty list and a true flag; without it, the
// failure is raised. The flag is reset first, so it is defined on every return.
QList<mr::objsrv::ReferenceEntry> RoleReferencesOf(mr::objsrv::IElement* element, const QString& role, bool* refused) {
  QList<mr::objsrv::ReferenceEntry> entries;
  if (refused) *refused = false;
  if (!element) return entries;
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  HRESULT hr = element->GetOwnerModel(&service);
  if (SUCCEEDED(hr) && !service) return entries;  // an element of no model holds no references
  if (SUCCEEDED(hr)) hr = service->GetReferenceList(element, role, &entries);
  if (SUCCEEDED(hr)) return entries;
  // Drops whatever the failed call may have put in, so that no partial list reaches the caller.
  entries.clear();
  if (!refused) mr::com::ThrowIfFailed(hr);
  *refused = true;
  return entries;
}

QString VRoleRefListField::RoleOfElement(mr::objsrv::IElement* element) const {
  return roleOf_ ? roleOf_(element) : QString::fromLatin1(role_);
}

void VRoleRefListField::Load(mr::objsrv::IElement* element) {
  loaded_.clear();
  added_.clear();
  removed_.clear();
  loadedRole_.clear();
  if (!element) return;
  loadedRole_ = RoleOfElement(element);
  QList<mr::objsrv::ReferenceEntry> entries;
  mr::com::ThrowIfFailed(RoleServiceOf(element)->GetReferenceList(element, loadedRole_, &entries));
  // Empty targets and repeats are dropped, so positions in loaded_ need not match those of the
  // service's list; Store therefore reads that list again before it removes by index.
  for (const auto& entry : entries)
    if (entry.target && !HoldsTarget(loaded_, entry.target.Get())) loaded_.push_back(entry.target);
}

std::vector<VRoleRefListField::ElementPtr> VRoleRefListField::Targets() const {
  std::vector<ElementPtr> all;
  for (const ElementPtr& e : loaded_)
    if (!HoldsTarget(removed_, e.Get())) all.push_back(e);
  all.insert(all.end(), added_.begin(), added_.end());
  return all;
}

bool VRoleRefListField::Contains(mr::objsrv::IElement* target) const {
  return HoldsTarget(added_, target) || (HoldsTarget(loaded_, target) && !HoldsTarget(removed_, target));
}

bool VRoleRefListField::IsRemoved(mr::objsrv::IElement* target) const { return HoldsTarget(removed_, target); }

// Adding a removed target only takes the removal back. Thus added_ never repeats a loaded target,
// and no target is in added_ and removed_ at once.
bool VRoleRefListField::Add(const ElementPtr& target) {
  if (!target || Contains(target.Get())) return false;
  if (HoldsTarget(removed_, target.Get())) EraseTarget(removed_, target.Get());
  else added_.push_back(target);
  return true;
}

// The counterpart of Add: a target that was only added is forgotten, a loaded one is marked once,
// and one the list does not hold is ignored.
void VRoleRefListField::Remove(const ElementPtr& target) {
  if (!target) return;
  if (HoldsTarget(added_, target.Get())) EraseTarget(added_, target.Get());
  else if (HoldsTarget(loaded_, target.Get()) && !HoldsTarget(removed_, target.Get())) removed_.push_back(target);
}

bool VRoleRefListField::Store(mr::objsrv::IElement* element) {
  if (!element) return false;
  const QString role = RoleOfElement(element);
  // The role can depend on the element and may differ from the one at loading. In that case the
  // full list is written under the new role, not just the additions.
  const bool moved = !loadedRole_.isEmpty() && role != loadedRole_;
  if (!IsDirty() && !moved) return false;
  const mr::com::ComPtr<mr::objsrv::IModelService> service = RoleServiceOf(element);
  QList<mr::objsrv::ReferenceEntry> entries;
  mr::com::ThrowIfFailed(service->GetReferenceList(element, role, &entries));
  bool wrote = false;
  // Runs from the back because a removal shifts the entries behind it: with 1 and 3 to go,
  // removing 1 first would move the other to 2.
  for (int i = int(entries.size()) - 1; i >= 0; --i)
    if (entries[i].target && HoldsTarget(removed_, entries[i].target.Get())) {
      mr::com::ThrowIfFailed(service->RemoveReference(element, role, i));
      wrote = true;
    }
  // Targets already under the role are not inserted again. The entries read before the removals
  // still serve for this check, because nothing in the list to be written is also in removed_.
  for (const ElementPtr& target : moved ? Targets() : added_)
    if (!std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return SameTarget(e.target.Get(), target.Get()); })) {
      mr::com::ThrowIfFailed(service->InsertReference(element, role, -1, target.Get()));
      wrote = true;
    }
  loadedRole_ = role;
  // Targets works from added_ and removed_, so it must be called before the two are cleared.
  loaded_ = Targets();
  added_.clear();
  removed_.clear();
  return wrote;
}

// --- list of references -----------------------------------------------------------------------

const VDataItemDlgDataList& VRefListField::CollectCandidates() {
  CollectFieldCandidates(kind_, &candidates_);
  return candidates_;
}

// Order counts: the same references in another sequence are a change, as each one belongs to the
// holder at its position.
bool VRefListField::IsDirty() const {
  if (value_.size() != loaded_.size()) return true;
  for (std::size_t i = 0; i < value_.size(); ++i)
    if (!SameFieldRef(value_[i], loaded_[i])) return true;
  return false;
}

void VRefListField::Load(IElement* element) {
  value_.clear();
  ComPtr<ICollection> holders;
  ThrowIfFailed(element->GetChildrenOfKind(holderKind_, &holders));
  // A holder whose reference leads nowhere still adds a null entry, which keeps value_ and the
  // holders in step for Store.
  for (const ComPtr<IElement>& holder : vmodel::Items(holders.Get()))
    value_.push_back(LoadFieldReference(holder.Get(), prop_));
  loaded_ = value_;
  MarkLoaded();
}

bool VRefListField::Store(IElement* element) {
  if (KeepsStored()) return false;
  ComPtr<ICollection> collection;
  ThrowIfFailed(element->GetChildrenOfKind(holderKind_, &collection));
  std::vector<ComPtr<IElement>> holders = vmodel::Items(collection.Get());
  bool wrote = false;
  // The holders in place keep their position; only a reference that changed is written.
  for (std::size_t i = 0; i < value_.size(); ++i) {
    ComPtr<IElement> holder;
    if (i < holders.size()) {
      holder = holders[i];
      // Compared with what the holder refers to now. With three holders and two values, the first
      // two are checked here and the third is deleted below.
      if (SameFieldRef(LoadFieldReference(holder.Get(), prop_), value_[i])) continue;
    } else {
      ThrowIfFailed(element->CreateChild(holderKind_, QString(), -1, &holder));
    }
    ThrowIfFailed(holder->SetReference(prop_, FieldRefObject(value_[i]).Get()));
    wrote = true;
  }
  // holders is a separate vector, so its indices stay valid while the children themselves are
  // deleted.
  for (std::size_t i = value_.size(); i < holders.size(); ++i) {
    ThrowIfFailed(holders[i]->Delete());
    wrote = true;
  }
  loaded_ = value_;
  return wrote;
}

void VRefListField::ToControl(QWidget* control) const {
  auto* view = qobject_cast<QListView*>(control);
  if (!view) return;
  QStringList texts;
  if (!indeterminate_)
    for (const Ref& ref : value_) texts << FieldRefText(ref);
  auto* model = qobject_cast<QStringListModel*>(view->model());
  if (!model) {
    // The view becomes the parent of the model and deletes it along with itself.
    model = new QStringListModel(view);
    view->setModel(model);
  }
  // Setting the list resets the model and with it the user's selection, so equal texts are left
  // alone.
  if (model->stringList() != texts) model->setStringList(texts);
}

// --- over a data's fields ---------------------------------------------------------------------

namespace vfields {

void LoadAll(std::span<VBoundField* const> fields, IElement* element) {
  for (VBoundField* f : fields) f->Load(element);
}

bool StoreAll(std::span<VBoundField* const> fields, IElement* element) {
  bool wrote = false;
  // Store stands left of the "or" so that every field is stored; the other way round, the first
  // write would skip all the fields after it.
  for (VBoundField* f : fields) wrote = f->Store(element) || wrote;
  return wrote;
}

// Stops at the first field in list order that reports an error, so the order of the fields decides
// which one the user sees.
VFieldError ValidateAll(std::span<VBoundField* const> fields) {
  for (VBoundField* f : fields)
    if (VFieldError e = f->Validate()) return e;
  return {};
}

bool AnyDirty(std::span<VBoundField* const> fields) {
  for (VBoundField* f : fields)
    if (f->IsDirty()) return true;
  return false;
}

VBoundField* FieldOf(std::span<VBoundField* const> fields, int controlId) {
  for (VBoundField* f : fields)
    if (f->ControlId() == controlId) return f;
  return nullptr;
}

// True means there is nothing to hold the user for, which includes a missing control and a field
// that is only shown. False means the input was not taken.
bool TakeFromControl(VBoundField* field, QWidget* control, const std::function<void(int)>& keepUserOn) {
  if (!control || field->IsShowOnly()) return true;
  VFieldError error;
  if (field->FromControl(control, &error)) return true;
  // A sheet beside a list takes each key as it is typed: "-", "1e" or an emptied edit are a
  // number on its way, not a refusal. The value stays as it was until the text reads; the
  // refusal and its message come when the user leaves the element with the text unfinished.
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit && HandlingKeysOf(edit)) return false;
  keepUserOn(field->ControlId());
  // A refusal without a text still keeps the user on the control, but shows no message.
  if (!error.message.isEmpty()) ShowErrorText(error.message);
  return false;
}

}  // namespace vfields

// --- the dialog data's fields -----------------------------------------------------------------

void VDialogData::LoadFields(IElement* element) {
  if (element) vfields::LoadAll(BoundFields(), element);
}

bool VDialogData::StoreFields(IElement* element) {
  // Read-only data is turned away here, before any field's Store can reach the element.
  if (!element || IsReadOnly()) return false;
  return vfields::StoreAll(BoundFields(), element);
}

// Shows the message of the first error itself and returns the id of its control; -1 means that all
// fields are valid.
int VDialogData::ValidateFields() {
  const VFieldError e = vfields::ValidateAll(BoundFields());
  if (!e) return -1;
  if (!e.message.isEmpty()) ShowErrorText(e.message);
  return e.controlId;
}

bool VDialogData::AnyFieldDirty() { return vfields::AnyDirty(BoundFields()); }

VBoundField* VDialogData::FieldOf(int controlId) { return vfields::FieldOf(BoundFields(), controlId); }
