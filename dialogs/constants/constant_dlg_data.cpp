/*
 * Holds the sheet data of constants whose value is a single text: numeric, textual and application
 * values. The shared base class runs loading, storing and validation, and calls LoadValue,
 * StoreValue and ValidateValue for the part that differs by kind. A constant may be a model
 * element of its own with a name and a package, or a value embedded in another element, whose name
 * comes from its place and whose loading and storing can be left to the owner. Failed property
 * writes leave Store as exceptions, not as a false result.
 */
#include "dialogs/constants/constant_dlg_data.h"

#include <cerrno>
#include <cstdlib>

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_rules.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_reads.h"

using namespace model_names;
using mr::objsrv::kind::kConstant;
using mr::objsrv::kind::kUnit;

namespace {

// Writes the text when the stored one differs (exact comparison) or is missing.
void StoreText(IElement* e, Prop p, const QString& text) {
  // A missing property differs from a stored empty text: it is written even when the new text is
  // empty, so that the property exists afterwards.
  const QVariant stored = ReadPropertyValue(e, p);
  if (stored.isValid() && QString::compare(stored.toString(), text, Qt::CaseSensitive) == 0) return;
  ThrowIfFailed(e->SetProperty(p, text));
}

// Removes the value when there is one.
void RemoveText(IElement* e, Prop p) {
  // Writing an invalid QVariant is what removes a property; the check spares a write when there is
  // nothing to remove.
  if (ReadPropertyValue(e, p).isValid()) ThrowIfFailed(e->SetProperty(p, QVariant()));
}

bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A text the C runtime reads as a double to its end without a range error.
bool IsNumericText(const QString& text) {
  // Empty text needs its own test, because strtod would stop at the start, which is also the end,
  // and the comparison below would pass. Spaces need one because strtod skips leading ones, so "
  // 1" would pass. "1e3" is accepted, while "1e999" overflows and is refused.
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.isSpace()) return false;
  const QByteArray bytes = text.toUtf8();
  char* end = nullptr;
  // strtod sets errno only on an error, so a value left by an earlier call has to be cleared.
  errno = 0;
  std::strtod(bytes.constData(), &end);
  return errno != ERANGE && end == bytes.constData() + bytes.size();
}

// Only these exact spellings count: "True" is refused.
bool IsBooleanText(const QString& text) {
  for (const char* word : {"TRUE", "FALSE", "true", "false", "1", "0", "-1"})
    if (text == QLatin1String(word)) return true;
  return false;
}

}  // namespace

// --- shared rules --------------------------------------------------------------------------

QString EmbeddedConstantName(const VConstantDlgConfig& config, bool prefixesIndexOnly) {
  // A member of a composite keeps its context text as it is. Otherwise "[2]" becomes "Element[2]",
  // while "Speed.[0]" stays unchanged with prefixesIndexOnly and becomes "ElementSpeed.[0]"
  // without it.
  const QString& context = config.GetContextText();
  if (config.IsCompositeMember()) return context;
  if (prefixesIndexOnly && !context.startsWith(QLatin1Char('['))) return context;
  return QStringLiteral("Element") + context;
}

// The returned check also acts: an object that answers as a value specification gets the constant
// kind set before it is accepted. The kind is captured by value, so the check can outlive this
// call.
VDialogData::VElementCheck ConstantOfKind(int kind) {
  return [kind](IElement* object) {
    if (!bo::Answers<mr::objsrv::IValueSpecification>(object)) return false;
    ThrowIfFailed(object->SetProperty(Prop::ConstantKind, kind));
    return true;
  };
}

// The control ids come from the derived kind, so that the shared validation and read-only rules
// can point at the right edit field.
VValueTextConstantDlgData::VValueTextConstantDlgData(const VSmartPtr<VDialogConfig>& config, int constantKind,
                                                     int nameEdit, int valueEdit, const QString& initialValue)
    : VDialogData(config), valueText_(valueEdit, Prop::ValueText, initialValue), kind_(constantKind), nameEdit_(nameEdit) {
}

// Setting the same model object again keeps the load state of the fields. A different one, or a
// change between null and an element, makes them forget it, so that text read from the former
// element does not pass for text loaded from the new one.
void VValueTextConstantDlgData::SetElement(const ElementPtr& element) {
  const ElementPtr before = GetElement();
  const bool same = before && element ? ModelObjectEqual(before.Get(), element.Get()) : !before && !element;
  VDialogData::SetElement(element);
  if (same) return;
  for (VBoundField* field : BoundFields()) field->ForgetLoad();
}

bool VValueTextConstantDlgData::IsEmbedded() const {
  const VConstantDlgConfig* config = ConstantConfig();
  return config && config->IsEmbedded();
}

// Null when the element does not answer as a value specification, which Load and Store turn into
// false.
VDialogData::ElementPtr VValueTextConstantDlgData::GetModelConstant() const {
  return bo::Answers<mr::objsrv::IValueSpecification>(GetElement().Get()) ? GetElement() : nullptr;
}

// Data of another class is ignored without an error. The modified flag is copied along with the
// contents.
void VValueTextConstantDlgData::Assign(const VDialogData& other) {
  // The element and the configuration stay: the owner's flags on the configuration must keep
  // reaching this data.
  auto* o = dynamic_cast<const VValueTextConstantDlgData*>(&other);
  if (!o) return;
  valueText_ = o->valueText_;
  name_ = o->name_;
  description_ = o->description_;
  modified_ = o->modified_;
}

bool VValueTextConstantDlgData::IsNew() const { return IsNewConstant(ConstantConfig(), HasElement()); }

bool VValueTextConstantDlgData::Load(bool complete) {
  const VConstantDlgConfig* config = ConstantConfig();
  // The owner reads this value itself, so the contents stay as they are and loading counts as
  // done.
  if (LoadIsOwners(config)) return true;
  VWspReadAccess access;
  // Only a constant of a package has a name, a description and a package of its own: a value
  // inside another element has nothing the base could read.
  const bool ownElement = !HasElement() || ElementType() == kConstant;
  if (ownElement && (!config->IsEmbedded() || LoadsBaseWhenEmbedded())) VDialogData::Load(complete);
  // A constant not yet in the model succeeds here with its initial value.
  if (!HasElement()) return true;
  const ElementPtr value = GetModelConstant();
  if (!value) return false;
  // An element of another kind is no failure: its value is left unread, the fields keep what they
  // have, and Store later changes the element to this kind.
  if (ValueKindOf(value.Get()) == kind_) LoadValue(value.Get());
  return true;
}

void VValueTextConstantDlgData::LoadValue(IElement* value) { LoadFields(value); }

// Creates the element first if there is none, then writes the base properties, the kind and the
// value in that order. Only a constant with its own element type goes through the base Store; an
// embedded value has no name or description to write.
bool VValueTextConstantDlgData::Store(bool complete) {
  if (StoreIsOwners(ConstantConfig())) return true;
  VWspReadAccess access;
  if (!HasElement() && (!CreateModelConstant() || !HasElement())) return false;
  // Read-only data reports success with nothing written, so a caller storing several values is not
  // stopped by it.
  if (IsReadOnly()) return true;
  if (ElementType() == kConstant && !VDialogData::Store(complete)) return false;
  const ElementPtr value = GetModelConstant();
  if (!value) return false;
  // The kind changes before the value is written, so StoreValue works on an element that already
  // has the right kind.
  if (ValueKindOf(value.Get()) != kind_) ThrowIfFailed(value->SetProperty(Prop::ConstantKind, kind_));
  StoreValue(value.Get());
  return true;
}

void VValueTextConstantDlgData::StoreValue(IElement* value) { valueText_.Store(value); }

// Gives -1 when the element has no kind; Load then reads no value, and Store sets the kind.
int ValueKindOf(IElement* value) {
  const QVariant v = ReadPropertyValue(value, Prop::ConstantKind);
  return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

bool VValueTextConstantDlgData::CreateModelConstant() {
  const VSmartPtr<VDataItem> package = GetPackageItem();
  // ConstantOfKind passes the kind along as part of the creation, so Store normally finds it
  // already set.
  return CreateElementIn(package ? package->GetObject().Get() : nullptr, kConstant, name_, ConstantOfKind(kind_));
}

// Returns -1 when all is well, otherwise the id of the control at fault. ValidateValue runs once
// on a successful pass: before the name for embedded values and for kinds that check the value
// first, after it for the rest.
int VValueTextConstantDlgData::Validate() {
  if (!ConstantConfig()) return -1;
  // An embedded value is checked although it has no name to check.
  if (ChecksValueFirst() || IsEmbedded())
    if (const int r = ValidateValue(); r != -1) return r;
  if (IsEmbedded()) return -1;
  if (const int r = ValidateNameAndSiblings(kConstant, nameEdit_); r != -1) return r;
  return ChecksValueFirst() ? -1 : ValidateValue();
}

void VValueTextConstantDlgData::SetName(const QString& name) {
  // An embedded value takes its name from its place, so a name set from outside is dropped.
  if (!IsEmbedded()) name_ = name;
}

const QString& VValueTextConstantDlgData::GetName() const {
  const VConstantDlgConfig* config = ConstantConfig();
  if (!config || !config->IsEmbedded()) return name_;
  // The method returns a reference, so the derived name needs a member to live in. The next call
  // overwrites it; copy the text if it has to last.
  derivedName_ = EmbeddedConstantName(*config, PrefixesIndexOnly());
  return derivedName_;
}

QString VValueTextConstantDlgData::GetQualifiedName() const {
  return IsEmbedded() ? GetName() : VDialogData::GetQualifiedName();
}

// The name field of an embedded value is locked even when the rest can be edited, because SetName
// would ignore the input.
bool VValueTextConstantDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == nameEdit_) {
    if (!ConstantConfig()) return false;
    if (IsEmbedded()) return true;
  }
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

// --- numeric -------------------------------------------------------------------------------

VNumericConstantDlgData::VNumericConstantDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config, ConstantKind::kNumeric, kNameEdit, kValueEdit, QStringLiteral("0")) {}

int VNumericConstantDlgData::ValidateValue() {
  if (IsValidNumericConstantValue(valueText_)) return -1;
  ShowErrorMessage(dlg_text::kNumberPatternRefusal, {QString::fromStdString(NumericConstantValuePattern())});
  return kValueEdit;
}

// --- textual -------------------------------------------------------------------------------

bool IsBinaryText(const QString& text) {
  if (text.isEmpty()) return true;
  if (text.endsWith(QLatin1Char(':'))) return false;
  if (text.size() % 3 != 2) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool colonPlace = i % 3 == 2;
    if (colonPlace ? text[i] != QLatin1Char(':') : !IsHexDigit(text[i])) return false;
  }
  return true;
}

VTextualConstantDlgData::VTextualConstantDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config, ConstantKind::kTextual, kNameEdit, kValueEdit, QString()) {
  notation.ShowAsRadios(kNotationRadios);
}

VTextualConstantDlgData::VTextualConstantDlgData(const VTextualConstantDlgData& other)
    : VDlgDataOf(other), notation(other.notation) {
  // The notation follows from the copied text, whatever the other object's radio buttons showed.
  notation.LoadValue(IsBinaryText(valueText_.Get()) ? 1 : 0);
}

// Differs from loading and copying in one case: an empty text shows as 0 here, where those give 1.
void VTextualConstantDlgData::ShowNotationOfText() {
  const QString& text = valueText_.Get();
  notation.LoadValue(!text.isEmpty() && IsBinaryText(text) ? 1 : 0);
}

void VTextualConstantDlgData::LoadValue(IElement* value) {
  VValueTextConstantDlgData::LoadValue(value);
  notation.LoadValue(IsBinaryText(valueText_.Get()) ? 1 : 0);
}

// --- application value ---------------------------------------------------------------------

VApplicationConstantDlgData::VApplicationConstantDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config, ConstantKind::kApplicationValue, kNameEdit, kValueEdit, QStringLiteral("0")) {
  valueType_.ShowAsRadios(kTypeRadios);
  // A new value is a string.
  valueType_.Set(kString);
}

void VApplicationConstantDlgData::SetValueType(int type) {
  // A number that Set refuses ends as kNoType instead of leaving the former type in place.
  if (!valueType_.Set(type)) valueType_.LoadValue(kNoType);
}

// The loaded type and its flag come along with the type, so that StoreValue on the copy can still
// tell an unchanged value.
void VApplicationConstantDlgData::AssignOwn(const VApplicationConstantDlgData& other) {
  valueType_ = other.valueType_;
  loadedType_ = other.loadedType_;
  typeLoaded_ = other.typeLoaded_;
  unit_ = other.unit_;
}

// Several types share "VALUE", so the category alone cannot bring the type back; TypeOf also looks
// at the form in which the value is stored.
QString VApplicationConstantDlgData::CategoryOfType(int type) {
  switch (type) {
    case kBoolean: return QStringLiteral("BOOLEAN");
    case kString: return QStringLiteral("STRING");
    default: return QStringLiteral("VALUE");
  }
}

// Chooses the property that holds the value: true means ValueText, false ConstantText. A boolean
// "1" is stored as a number and a boolean "TRUE" as text; a string "12" stays text.
bool VApplicationConstantDlgData::IsNumberForm(int type, const QString& text) {
  if (type == kValue) return true;
  if (type == kBoolean) return IsNumericText(text);
  return false;
}

// The order of the tests matters. BOOLEAN and STRING decide at once; after that a value stored
// only as text is an enumeration even if its category says "VALUE". With neither a form nor a
// known category the type is a string.
int VApplicationConstantDlgData::TypeOf(const QString& category, bool hasNumber, bool hasText) {
  if (category == QLatin1String("BOOLEAN")) return kBoolean;
  if (category == QLatin1String("STRING")) return kString;
  if (hasText && !hasNumber) return kEnum;
  if (hasNumber || category == QLatin1String("VALUE")) return kValue;
  return kString;
}

// An application value is a V (ValueText, which reads the VT when there is no V) or a VT
// (ConstantText).
void VApplicationConstantDlgData::LoadValue(IElement* value) {
  LoadFields(value);
  const QVariant any = ReadPropertyValue(value, Prop::ValueText);
  const QVariant text = ReadPropertyValue(value, Prop::ConstantText);
  const bool hasText = text.isValid();
  // ValueText falls back to the text form, so equal readings mean that there is no number. If both
  // give "Idle", only text is stored; if ValueText gives "5" and ConstantText is missing, it is a
  // number.
  const bool hasNumber = any.isValid() && !(hasText && any.toString() == text.toString());
  valueType_.LoadValue(TypeOf(ReadPropertyValue(value, Prop::CategoryText).toString(), hasNumber, hasText));
  loadedType_ = GetValueType();
  typeLoaded_ = valueText_.WasLoaded();
}

void VApplicationConstantDlgData::StoreValue(IElement* value) {
  // The value as read keeps its form and its category (which a file may leave out); only a
  // changed text or type writes them.
  const bool unchanged = typeLoaded_ && valueText_.WasLoaded() && !valueText_.IsDirty() && GetValueType() == loadedType_;
  if (!unchanged) {
    const QVariant any = ReadPropertyValue(value, Prop::ValueText);
    const QVariant text = ReadPropertyValue(value, Prop::ConstantText);
    const bool hasNumber = any.isValid() && !(text.isValid() && any.toString() == text.toString());
    // A value without a type is kept in the form it has.
    int type = GetValueType();
    // The type found here serves this write only; the data itself still has no type afterwards.
    if (type == kNoType) type = TypeOf(ReadPropertyValue(value, Prop::CategoryText).toString(), hasNumber, text.isValid());
    StoreText(value, Prop::CategoryText, CategoryOfType(type));
    // The value has one form: the other goes.
    if (IsNumberForm(type, valueText_.Get())) {
      // The text form has to go first. With "1" stored as text, ValueText would also read "1",
      // StoreText would see no difference and write nothing, and the later removal would lose the
      // value.
      RemoveText(value, Prop::ConstantText);
      StoreText(value, Prop::ValueText, valueText_.Get());
    } else {
      // RemoveText would not do here: ValueText reads as present even when only the text form
      // exists, so hasNumber decides.
      if (hasNumber) ThrowIfFailed(value->SetProperty(Prop::ValueText, QVariant()));
      StoreText(value, Prop::ConstantText, valueText_.Get());
    }
    // The present type becomes the one that the next store compares with.
    loadedType_ = GetValueType();
    typeLoaded_ = true;
  }
  // A reference to anything but a unit, or to an element whose type cannot be read, throws before
  // the reference is written. Without a unit the check is skipped and the empty reference is
  // stored.
  if (const ComPtr<IElement> target = unit_.Element()) {
    int targetKind = -1;
    if (FAILED(target->GetModelTypeId(&targetKind)) || targetKind != kUnit) throw mr::com::ComError(E_INVALIDARG);
  }
  unit_.Store(value);
}

// Strings, enumerations and values without a type pass with any text; only numbers and booleans
// are checked.
int VApplicationConstantDlgData::ValidateValue() {
  const QString caption = GetKindCaption().toLower();
  if (GetValueType() == kValue && !IsNumericText(valueText_.Get())) {
    ShowErrorMessage(const_text::kNotNumerical, {caption});
    return kValueEdit;
  }
  if (GetValueType() == kBoolean && !IsBooleanText(valueText_.Get())) {
    ShowErrorMessage(const_text::kNotBoolean, {caption});
    return kValueEdit;
  }
  return -1;
}

bool VApplicationConstantDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The unit's name is never typed: it follows the reference. The properties button needs a unit
  // to open.
  if (controlId == kUnitEdit) return true;
  if (controlId == kUnitProperties && !unit_.Get()) return true;
  return VValueTextConstantDlgData::IsControlReadOnly(pageIndex, controlId);
}

QString VApplicationConstantDlgData::GetToolTipText(int, int controlId) const {
  using namespace const_text;
  switch (controlId) {
    case kUnitSelect: return LoadResourceString(kSelectExisting);
    case kUnitProperties: return LoadResourceString(kProperties);
    case kUnitCreate: return LoadResourceString(kCreateNew);
    case kUnitEdit: {
      // Without a unit the tip shows the "none" entry and no path. With one, the package path gets
      // a leading slash, so "A/B" appears as "/A/B", and an empty path adds nothing.
      if (!unit_.Get()) return FormatText(LoadResourceString(kUnitToolTip), {select_dlg::kNoneEntry, QString()});
      const QString path = unit_->GetItemPackagePath();
      return FormatText(LoadResourceString(kUnitToolTip),
                        {unit_->GetName(), path.isEmpty() ? QString() : QStringLiteral("/") + path});
    }
    default: return {};
  }
}
