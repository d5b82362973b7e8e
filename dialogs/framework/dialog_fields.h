#pragma once
// Bound fields of a dialog data: one field per schema property, bound to the id of the control
// that shows it in the page's table. A field keeps the value the pages edit and the value the
// model held at load, so it knows when it is dirty; it loads from the element, exchanges its
// value with its control, checks its rule (answering its control id and a message in words),
// stores into the element only when the user changed it, and carries a read-only and an
// indeterminate state (several elements with different values). A dialog data lists its fields
// as members and names them once in BoundFields():
//
//   VTextField displayName{kDisplayNameEdit, Prop::DisplayName};
//   VNumberField factor{kFactorEdit, Prop::Factor, 1.0, 1e-7};
//   VEnumField access{kAccessCombo, Prop::CalibrationAccess, kCalibrationAccessValues, 3};
//   VRefField unit{kUnitEdit, Prop::Unit, kind::kUnit};
//   std::vector<VBoundField*> BoundFields() override { return {&displayName, &factor, &access, &unit}; }
//
// and the pages call FieldsToControls / ControlsToFields of the page base; Load, Store and
// Validate of the data call LoadFields / StoreFields / ValidateFields of VDialogData.
// The owned children of a kind, each a dialog data of its own, are a VChildListField
// (dialogs/framework/child_list_field.h), listed on a list page (docs/new-list-page.md); children shown as
// rows of cells (each cell a bound field) are a VRowListField (dialogs/framework/row_list_field.h).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/bo/identity.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/option_setter.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

class QWidget;

// A broken rule of a field: the control to focus and what to tell the user (controlId -1: none).
struct VFieldError {
  int controlId = -1;
  QString message;
  explicit operator bool() const { return controlId != -1; }
};

class VBoundField {
 public:
  VBoundField(int controlId, mr::objsrv::Prop prop) : controlId_(controlId), prop_(prop) {}
  VBoundField(const VBoundField&) = default;
  VBoundField& operator=(const VBoundField&) = default;
  virtual ~VBoundField() = default;

  int ControlId() const { return controlId_; }
  mr::objsrv::Prop Property() const { return prop_; }
  // Binds the field to a control (a data whose pages differ by kind binds in its constructor).
  void BindControl(int controlId) { controlId_ = controlId; }

  // Reads the element's value; a value the element leaves out shows as the field's initial one.
  virtual void Load(mr::objsrv::IElement* element) = 0;
  // Writes the value when the user changed it (against what was loaded), so that a value the
  // element leaves out stays left out when the user did not touch it; a field never loaded (a
  // copy stored into a new element) writes what differs from the element's value, a field whose
  // load was forgotten for a new element (ForgetLoadIntoNew) every value it holds. Nothing while
  // indeterminate or read-only. True when it wrote; model failures raise.
  virtual bool Store(mr::objsrv::IElement* element) = 0;
  // The value differs from what the model held at load.
  virtual bool IsDirty() const = 0;
  // Forgets the edits: the value is what was loaded.
  virtual void Revert() = 0;

  // The value into its control (found by the caller through the control id), and back. A field
  // whose control holds no value answers false with the error (its control id and message);
  // the value then stays as it was.
  virtual void ToControl(QWidget* control) const = 0;
  virtual bool FromControl(QWidget* control, VFieldError* error) = 0;
  // The field's own rule on its value (required, range, the check given); no error when it holds.
  virtual VFieldError Validate() const { return {}; }

  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool IsIndeterminate() const { return indeterminate_; }
  void SetIndeterminate(bool on) { indeterminate_ = on; }
  bool WasLoaded() const { return wasLoaded_; }
  // The control only shows the value (a read-only edit of what the data keeps and changes
  // itself, such as a place in a list): the pages never read the value back from it.
  void SetShowOnly(bool on = true) { showOnly_ = on; }
  bool IsShowOnly() const { return showOnly_; }
  // Treats the value as never loaded: the next store writes what differs from the element (a
  // copy of an element's data stored into a new element).
  void ForgetLoad() { wasLoaded_ = false; }
  // Treats the value as going into an element the sheet has just made (a new row): the model's
  // value is unknown, so the next store writes every value the field holds, 0 and false too (what
  // the user saw), and leaves out only no value at all (an empty text, a reference to none, an
  // optional value left out).
  void ForgetLoadIntoNew() {
    wasLoaded_ = false;
    intoNew_ = true;
  }

 protected:
  // After a load: the field holds what the element (or the caller) gave it.
  void MarkLoaded() {
    wasLoaded_ = true;
    indeterminate_ = false;
  }
  // Store leaves the element as it is: the field is indeterminate or read-only, or the user has
  // not changed what it loaded.
  bool KeepsStored() const { return indeterminate_ || readOnly_ || (wasLoaded_ && !IsDirty()); }

  int controlId_;
  mr::objsrv::Prop prop_;
  bool readOnly_ = false;
  bool indeterminate_ = false;
  bool wasLoaded_ = false;
  bool showOnly_ = false;
  // Set by ForgetLoadIntoNew until the next store.
  bool intoNew_ = false;
};

template <class T>
struct VFieldTraits;

template <>
struct VFieldTraits<QString> {
  static QString From(const QVariant& v) { return v.toString(); }
  static bool Same(const QString& a, const QString& b, double) {
    return QString::compare(a, b, Qt::CaseSensitive) == 0;
  }
};
template <>
struct VFieldTraits<double> {
  static double From(const QVariant& v) { return v.toDouble(); }
  // Values that differ by no more than the tolerance are the same.
  static bool Same(double a, double b, double tolerance) { return !(std::fabs(a - b) > tolerance); }
};
template <>
struct VFieldTraits<int> {
  static int From(const QVariant& v) { return v.toInt(); }
  static bool Same(int a, int b, double) { return a == b; }
};
template <>
struct VFieldTraits<bool> {
  static bool From(const QVariant& v) { return v.toBool(); }
  static bool Same(bool a, bool b, double) { return a == b; }
};

// A field of a scalar schema property (text, integer, number, boolean).
template <class T>
class VPropField : public VBoundField {
 public:
  // A check of the value: empty when it holds, else the message in words.
  using Check = std::function<QString(const T&)>;

  VPropField(int controlId, mr::objsrv::Prop prop, T initial = T(), double tolerance = 0)
      : VBoundField(controlId, prop), value_(initial), loaded_(initial), tolerance_(tolerance) {}
  // A field no control shows (or bound later with Bind).
  explicit VPropField(mr::objsrv::Prop prop, T initial = T(), double tolerance = 0)
      : VPropField(-1, prop, initial, tolerance) {}

  VPropField& Bind(int controlId) { return TakeOption(*this, controlId_, controlId); }
  VPropField& SetCheck(Check check) { return TakeOption(*this, check_, std::move(check)); }
  // An empty text is stored by leaving the value out (the element's tag goes).
  VPropField& LeaveOutWhenEmpty(bool on = true) { return TakeOption(*this, leaveOutEmpty_, on); }
  // A text is taken from its edit without the blanks around it (a file reference, a symbol).
  VPropField& TakeTrimmed(bool on = true) { return TakeOption(*this, trimmed_, on); }

  const T& Get() const { return value_; }
  const T& Loaded() const { return loaded_; }
  void Set(const T& value) {
    value_ = value;
    indeterminate_ = false;
  }
  // The field reads and takes values as the plain member it replaces. The value is answered, not
  // the field: in "a = b = value" the field a takes the value, not b's property and control.
  const T& operator=(const T& value) {
    Set(value);
    return value_;
  }
  operator const T&() const { return value_; }
  // A number field takes a change as the plain member it replaces did.
  VPropField& operator+=(const T& change)
    requires std::is_arithmetic_v<T>
  {
    Set(value_ + change);
    return *this;
  }
  template <class U>
    requires std::is_convertible_v<const U&, T>
  bool operator==(const U& other) const {
    return value_ == T(other);
  }
  bool IsDirty() const override { return !VFieldTraits<T>::Same(value_, loaded_, tolerance_); }
  void Revert() override { value_ = loaded_; }

  void Load(mr::objsrv::IElement* element) override {
    // A field of no property (a setting, a value the data reads itself) is given its value.
    if (prop_ == mr::objsrv::Prop::Count_) return;
    QVariant v;
    mr::com::ThrowIfFailed(element->GetProperty(prop_, &v));
    if (!v.isNull()) value_ = VFieldTraits<T>::From(v);
    loaded_ = value_;
    MarkLoaded();
  }
  bool Store(mr::objsrv::IElement* element) override {
    const bool intoNew = std::exchange(intoNew_, false);
    if (prop_ == mr::objsrv::Prop::Count_ || KeepsStored()) return false;
    // An empty text is no value: a new element leaves it out.
    bool held = true;
    if constexpr (std::is_same_v<T, QString>) held = !value_.isEmpty();
    if (!intoNew || !held) {
      QVariant v;
      mr::com::ThrowIfFailed(element->GetProperty(prop_, &v));
      // A value the user set over one the element leaves out is written, also where the left-out
      // value reads as it.
      const bool setOverLeftOut = wasLoaded_ && held && v.isNull();
      if (!setOverLeftOut && VFieldTraits<T>::Same(VFieldTraits<T>::From(v), value_, tolerance_)) return false;
    }
    mr::com::ThrowIfFailed(element->SetProperty(prop_, ToVariant(value_)));
    loaded_ = value_;
    if (intoNew) wasLoaded_ = true;
    return true;
  }
  // Takes a value read from elsewhere than an element (a setting) as what was loaded: the field
  // is dirty once the user changes it.
  void LoadValue(const T& value) {
    value_ = loaded_ = value;
    MarkLoaded();
  }
  VFieldError Validate() const override {
    if (indeterminate_) return {};
    if constexpr (std::is_same_v<T, QString>)
      if (const qsizetype at = mr::xml::FirstNonXmlChar(value_); at >= 0)
        return {controlId_, FormatText(LoadResourceString(dlg_text::kFieldTextNotXml),
                                       {static_cast<int>(at + 1), mr::xml::CodePointText(value_, at)})};
    if (!check_) return {};
    QString message = check_(value_);
    if (message.isEmpty()) return {};
    return {controlId_, std::move(message)};
  }

  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;

 protected:
  QVariant ToVariant(const T& value) const {
    if constexpr (std::is_same_v<T, QString>)
      if (leaveOutEmpty_ && value.isEmpty()) return QVariant();
    return QVariant::fromValue(value);
  }

  T value_;
  T loaded_;
  double tolerance_;
  Check check_;
  bool leaveOutEmpty_ = false;
  bool trimmed_ = false;
};

template <>
void VPropField<QString>::ToControl(QWidget* control) const;
template <>
bool VPropField<QString>::FromControl(QWidget* control, VFieldError* error);
template <>
void VPropField<bool>::ToControl(QWidget* control) const;
template <>
bool VPropField<bool>::FromControl(QWidget* control, VFieldError* error);
template <>
void VPropField<int>::ToControl(QWidget* control) const;
template <>
bool VPropField<int>::FromControl(QWidget* control, VFieldError* error);
template <>
void VPropField<double>::ToControl(QWidget* control) const;
template <>
bool VPropField<double>::FromControl(QWidget* control, VFieldError* error);

// Plain text: a line edit, a multi-line edit or a read-only edit.
using VTextField = VPropField<QString>;
// A boolean: a check box (tri-state while indeterminate) or a radio button.
using VBoolField = VPropField<bool>;

// The property of a field that holds a setting, not a model property: its dialog data loads it
// with LoadValue and writes it itself when it is dirty or was never stored.
inline constexpr mr::objsrv::Prop kSettingField = mr::objsrv::Prop::Count_;

// An integer in a line edit, within its range; a text that is no integer of the range is
// refused with "Enter an integer between MIN and MAX.". In a combo box the integer is the
// index of the selected item.
class VIntField : public VPropField<int> {
 public:
  VIntField(int controlId, mr::objsrv::Prop prop, int initial = 0, int minimum = std::numeric_limits<int>::min(),
            int maximum = std::numeric_limits<int>::max())
      : VPropField<int>(controlId, prop, initial), minimum_(minimum), maximum_(maximum) {}
  explicit VIntField(mr::objsrv::Prop prop, int initial = 0) : VIntField(-1, prop, initial) {}
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  // The text of the string id refuses a text that is no integer of the range (instead of the
  // field's own words).
  VIntField& SetRangeMessage(int stringId) { return TakeOption(*this, rangeMessageId_, stringId); }
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;
  VFieldError Validate() const override;

 private:
  QString RangeMessage() const;
  int minimum_, maximum_;
  int rangeMessageId_ = 0;
};

// A physical number in a line edit, through the number exchange: the infinity texts and
// fractions ("1/3") are read, the edit then shows the shortest exact text; an infinity becomes
// the largest double of its sign; NaN and other texts are refused with "Enter a number.".
// Values that differ by no more than the tolerance are no change.
class VNumberField : public VPropField<double> {
 public:
  VNumberField(int controlId, mr::objsrv::Prop prop, double initial = 0, double tolerance = 0,
               bool singlePrecision = false)
      : VPropField<double>(controlId, prop, initial, tolerance), singlePrecision_(singlePrecision) {}
  explicit VNumberField(mr::objsrv::Prop prop, double initial = 0, double tolerance = 0)
      : VNumberField(-1, prop, initial, tolerance) {}
  using VPropField<double>::operator=;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;

 private:
  bool singlePrecision_;
};
// The name the unit sheet knew it by.
using VDoubleField = VNumberField;

// The short name of an element the data holds beside its own (the element of an array): a text
// field over the element's name, which is no property. It loads the name and writes it only when
// the user changed it (when it differs from the element's, for a field never loaded).
class VShortNameField : public VTextField {
 public:
  VShortNameField(int controlId, const QString& initial) : VTextField(controlId, mr::objsrv::Prop::Count_, initial) {}
  using VTextField::operator=;
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
};

// An optional boolean: true, false, or left out (the element has no value), in a check box of
// three states (partly checked: left out). Left out is a value the user can choose: storing it
// removes the element's value.
class VOptionalBoolField : public VBoundField {
 public:
  enum Value : int { kFalse = 0, kTrue = 1, kLeftOut = 2 };
  VOptionalBoolField(int controlId, mr::objsrv::Prop prop) : VBoundField(controlId, prop) {}

  int Get() const { return value_; }
  void Set(int value) {
    if (value >= kFalse && value <= kLeftOut) value_ = value;
  }

  bool IsDirty() const override { return value_ != loaded_; }
  void Revert() override { value_ = loaded_; }
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;

 private:
  int value_ = kLeftOut;
  int loaded_ = kLeftOut;
};

// One value of an enumeration: the model's code (an integer property) or its AUTOSAR literal
// (a text property), beside the text the combo box shows.
struct VEnumEntry {
  int value;
  const char* autosar;
  const char* text;
  // The string id of the text the combo shows instead of `text` (0: `text`).
  int textId = 0;
};
// The text a combo box shows for the entry.
QString EnumEntryText(const VEnumEntry& entry);

// An enumeration in a combo box, filled from its table in the table's order. A text property
// holds the AUTOSAR literal, an integer property the code. A literal or code the table does not
// know is kept as loaded (the combo shows no entry) until the user picks one.
// A new element that leaves the value out reads as the initial code: it is not written for it.
class VEnumField : public VBoundField {
 public:
  VEnumField(int controlId, mr::objsrv::Prop prop, std::span<const VEnumEntry> entries, int initial = 0);

  std::span<const VEnumEntry> Entries() const { return entries_; }
  // The code, and its entry (null for a code the table does not know).
  int Get() const { return value_; }
  const VEnumEntry* Entry() const { return EntryOf(value_); }
  // Taken only for a code of the table.
  bool Set(int value);
  // The code of a literal (false when the table has none).
  bool FromAutosar(const QString& literal, int* value) const;
  // A literal (or code) the table does not know is shown as it stands, as the combo's last
  // entry, selected; choosing that entry again after another keeps it as loaded.
  VEnumField& ShowUnknownAsItStands(bool on = true) { return TakeOption(*this, showUnknown_, on); }
  // The text the combo shows for a value the table does not know (empty: none).
  QString UnknownText() const;
  // The value is shown by radio buttons, one per entry in the table's order, at these ids
  // instead of a combo box; the field's control is the first of them. A value the table does
  // not know checks none.
  VEnumField& ShowAsRadios(std::span<const int> radioIds) {
    radios_ = radioIds;
    if (!radios_.empty()) controlId_ = radios_.front();
    return *this;
  }
  // The radio buttons that show the value (none: a combo box).
  std::span<const int> Radios() const { return radios_; }
  // A value given with LoadValue that the table does not know is kept as it stands (no radio
  // checked, no entry selected) rather than read as the initial code; taking the control while
  // the user chose no entry then gives this code of the table.
  VEnumField& TakeWhenNoneChosen(int value) { return TakeOption(*this, noneChosen_, value); }
  // Leaves the entry of a code out of the combo (or offers it again); the value itself is the
  // data's to keep among what is offered.
  VEnumField& Offer(int value, bool offered);
  // An element that leaves the value out is given it, the initial value too (a value whose
  // absence the model reads as no value rather than as the initial one).
  VEnumField& WriteWhenLeftOut(bool on = true) { return TakeOption(*this, writeLeftOut_, on); }

  bool IsDirty() const override;
  void Revert() override;
  void Load(mr::objsrv::IElement* element) override;
  // Takes a code of the table as what was loaded (a value the data reads itself, or the code a
  // value the table does not know shows as): the field is dirty once the user picks another.
  void LoadValue(int value);
  bool Store(mr::objsrv::IElement* element) override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;

 private:
  const VEnumEntry* EntryOf(int value) const;

  // The entries the combo offers, in the table's order.
  std::vector<const VEnumEntry*> Offered() const;

  std::span<const VEnumEntry> entries_;
  std::span<const int> radios_;
  std::vector<int> withheld_;  // codes whose entries the combo leaves out
  int initial_;
  int value_;
  int loaded_;
  // A text property's literal that the table does not know, as loaded.
  QString unknownLiteral_;
  bool unknown_ = false;
  bool showUnknown_ = false;
  bool writeLeftOut_ = false;
  std::optional<int> noneChosen_;
};

// A time in seconds, shown as a whole count of a unit: the count in a line edit (the field's
// control) and the unit in the combo beside it (found among the edit's surroundings by its id),
// which the field fills with the texts of its units (string ids by unit code, util/time_units.h;
// by default "usec", "msec", "sec": dlg_text::kTimeUnitTexts). The time reads as the largest unit
// that holds it whole (SplitSecondsToTimeUnit); a value the element leaves out reads as 0. A count
// the edit does not hold as a whole number of 0 or more leaves the count as it was; an emptied
// edit is 0 (unless the field refuses counts below a minimum: RefuseCountsBelow). Stored when it
// differs from the element's time (a field never loaded: not for a time of 0 the element leaves
// out).
class VTimeField : public VBoundField {
 public:
  using UnitTexts = std::span<const int, 3>;
  VTimeField(int countEdit, int unitCombo, mr::objsrv::Prop prop, UnitTexts unitTexts = dlg_text::kTimeUnitTexts)
      : VBoundField(countEdit, prop), unitId_(unitCombo), unitTexts_(unitTexts) {}
  explicit VTimeField(mr::objsrv::Prop prop) : VTimeField(-1, -1, prop) {}

  int UnitControlId() const { return unitId_; }
  // The count of the unit (a code of util/time_units.h) the pages edit.
  int count = 0;
  int unit = 1;  // milliseconds until loaded
  double Seconds() const;
  // A text the edit holds that is no whole number of at least the minimum (an emptied edit among
  // them) is refused with the text of the string id, the count left as it was.
  VTimeField& RefuseCountsBelow(int minimum, int ruleTextId) {
    minimumCount_ = minimum;
    ruleTextId_ = ruleTextId;
    return *this;
  }
  // Takes a time in seconds as what was loaded (a time the data or dialog holds itself).
  void LoadValue(double seconds);

  bool IsDirty() const override;
  void Revert() override;
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  // The count into the edit, the unit into its combo.
  void ToControl(QWidget* countEdit) const override;
  bool FromControl(QWidget* countEdit, VFieldError* error) override;

 private:
  int unitId_;
  UnitTexts unitTexts_;
  int minimumCount_ = 0;
  int ruleTextId_ = 0;
  double loaded_ = 0;
};

// The texts of a "Range:" combo, by index: "[ Min - Max ]", "] Min - Max ]", "[ Min - Max [",
// "] Min - Max [" (index bit 0: the lower limit is open, bit 1: the upper).
const QStringList& IntervalKindTexts();

// The interval kind of a range in a "Range:" combo (filled from IntervalKindTexts): whether its
// lower and its upper limit are closed, two flags of the element (a limit the element leaves them
// out of is closed). The data writes them with the limits (an element's interval type of a limit
// may also say whether it is infinite); Store writes nothing.
class VIntervalField : public VBoundField {
 public:
  VIntervalField(int comboId, mr::objsrv::Prop lowerClosed, mr::objsrv::Prop upperClosed)
      : VBoundField(comboId, lowerClosed), upperProp_(upperClosed) {}
  bool LowerClosed() const { return lower_; }
  bool UpperClosed() const { return upper_; }
  bool LowerDirty() const { return lower_ != loadedLower_; }
  bool UpperDirty() const { return upper_ != loadedUpper_; }
  void Set(bool lowerClosed, bool upperClosed) {
    lower_ = lowerClosed;
    upper_ = upperClosed;
  }

  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement*) override { return false; }
  bool IsDirty() const override { return LowerDirty() || UpperDirty(); }
  void Revert() override {
    lower_ = loadedLower_;
    upper_ = loadedUpper_;
  }
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;

 private:
  mr::objsrv::Prop upperProp_;
  bool lower_ = true, upper_ = true;
  bool loadedLower_ = true, loadedUpper_ = true;
};

// The element as a loaded reference for a reference field or list, or null (no element, or one
// the data manager cannot wrap or load).
VSmartPtr<VDataItemDlgData> MakeElementReference(mr::objsrv::IElement* element);

// A reference to one element of a kind, shown by its display text ("<None>" without one) in a
// read-only edit; the page base's reference group changes it (select, create new, properties).
// A reference the workspace cannot resolve reads as none and, untouched, stays as it was.
class VRefField : public VBoundField {
 public:
  using Ref = VSmartPtr<VDataItemDlgData>;
  VRefField(int controlId, mr::objsrv::Prop prop, int targetKind) : VBoundField(controlId, prop), kind_(targetKind) {}

  int TargetKind() const { return kind_; }
  const Ref& Get() const { return value_; }
  void Set(const Ref& value) {
    value_ = value;
    indeterminate_ = false;
    cleared_ = false;
    asSource_ = nullptr;
  }
  // Sets none as the user's choice: a reference loaded as a path that resolves to nothing (read
  // as none) is then written empty too, where a Set(nullptr) sees no change and keeps it.
  void Clear() {
    Set(nullptr);
    cleared_ = pathToNothing_;
  }
  // The element named a path that the workspace cannot resolve.
  bool LoadedPathToNothing() const { return pathToNothing_; }
  // Takes the reference as reference sourceProp of source names it (a copy of that element's
  // reference): one that resolves reads as its target like any value; one that names a path the
  // workspace cannot resolve reads as none and the next store writes it with the same path and
  // DEST, where a Set(nullptr) would drop it. A later Set or Clear is the user's choice instead.
  void SetAs(mr::objsrv::IElement* source, mr::objsrv::Prop sourceProp);
  void SetAs(mr::objsrv::IElement* source) { SetAs(source, prop_); }
  VRefField& operator=(const Ref& value) {
    Set(value);
    return *this;
  }
  operator const Ref&() const { return value_; }
  explicit operator bool() const { return bool(value_); }
  VDataItemDlgData* operator->() const { return value_.operator->(); }
  // Where the candidates come from (default: every element of the target kind, in item order).
  VRefField& SetCandidates(std::function<VDataItemDlgDataList()> source) {
    return TakeOption(*this, candidateSource_, std::move(source));
  }
  // Whether the selection dialog offers "<None>" (default: always).
  VRefField& SetNoneOffered(std::function<bool()> when) { return TakeOption(*this, noneOffered_, std::move(when)); }
  bool OffersNone() const { return !noneOffered_ || noneOffered_(); }
  // Sets the reference to a model element (null for none); false for an element of another kind.
  bool SetElement(mr::objsrv::IElement* element);
  // The referenced element (null for none).
  mr::com::ComPtr<mr::objsrv::IElement> Element() const;
  // Every element of the target kind in the workspace, loaded for a selection dialog.
  const VDataItemDlgDataList& CollectCandidates();
  // The text its edit shows.
  QString DisplayText() const;
  // Reads the referenced element's names again (after its sheet was open).
  void Reload();

  bool IsDirty() const override;
  void Revert() override {
    value_ = loaded_;
    cleared_ = false;
    asSource_ = nullptr;
  }
  void Load(mr::objsrv::IElement* element) override;
  // Takes the element as what was loaded: a reference the data derives where the element names
  // none, so that only a change by the user is written.
  void LoadElement(mr::objsrv::IElement* element) {
    SetElement(element);
    loaded_ = value_;
    wasLoaded_ = true;
    pathToNothing_ = false;
    asSource_ = nullptr;
  }
  bool Store(mr::objsrv::IElement* element) override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget*, VFieldError*) override { return true; }

 private:
  int kind_;
  Ref value_;
  Ref loaded_;
  bool pathToNothing_ = false;
  bool cleared_ = false;
  // The element whose reference to nothing the next store writes as it names it (SetAs).
  mr::com::ComPtr<mr::objsrv::IElement> asSource_;
  mr::objsrv::Prop asProp_{};
  VDataItemDlgDataList candidates_;
  std::function<VDataItemDlgDataList()> candidateSource_;
  std::function<bool()> noneOffered_;
};

// A list of references: the children of a holder kind under the element, each holding one
// reference (refProp) to an element of the target kind, in their order. Shown as the display
// texts in a list control; stored only when the list changed, reusing the holders in place.
class VRefListField : public VBoundField {
 public:
  using Ref = VSmartPtr<VDataItemDlgData>;
  VRefListField(int controlId, int holderKind, mr::objsrv::Prop refProp, int targetKind)
      : VBoundField(controlId, refProp), holderKind_(holderKind), kind_(targetKind) {}

  int HolderKind() const { return holderKind_; }
  int TargetKind() const { return kind_; }
  const std::vector<Ref>& Get() const { return value_; }
  void Set(std::vector<Ref> value) {
    value_ = std::move(value);
    indeterminate_ = false;
  }
  const VDataItemDlgDataList& CollectCandidates();

  bool IsDirty() const override;
  void Revert() override { value_ = loaded_; }
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget*, VFieldError*) override { return true; }

 private:
  int holderKind_;
  int kind_;
  std::vector<Ref> value_;
  std::vector<Ref> loaded_;
  VDataItemDlgDataList candidates_;
};

// The references an element holds under a role of the model service that are no children of
// it (an included data type set's data types, an NV block descriptor's data type mapping sets):
// each target once, as the file lists them. The data adds and removes targets; Store removes the
// references to the targets removed and appends those added, so the others stay where the file
// has them, references the workspace cannot resolve among them, and a store without a change
// writes nothing. No control shows it: the page lists what the data gives.
//
// Where the role follows the element (a component type's mapping sets: a composition lists them
// under another role than an atomic type), the field asks for it at load and at store; when the
// element's role changed in between, every target is written under the new role.
class VRoleRefListField {
 public:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  using RoleOf = QString (*)(mr::objsrv::IElement* element);
  explicit VRoleRefListField(const char* role) : role_(role) {}
  explicit VRoleRefListField(RoleOf roleOf) : roleOf_(roleOf) {}

  void Load(mr::objsrv::IElement* element);
  // The loaded targets the workspace resolves (removed ones among them), and the added ones.
  const std::vector<ElementPtr>& Loaded() const { return loaded_; }
  const std::vector<ElementPtr>& Added() const { return added_; }
  // What the list holds now: the loaded targets not removed, then the added ones.
  std::vector<ElementPtr> Targets() const;
  bool Contains(mr::objsrv::IElement* target) const;
  bool IsRemoved(mr::objsrv::IElement* target) const;
  // False when the list holds the target already.
  bool Add(const ElementPtr& target);
  void Remove(const ElementPtr& target);
  bool IsDirty() const { return !added_.empty() || !removed_.empty(); }
  // What the user changed, to put back after a cancelled dialog.
  struct Edits {
    std::vector<ElementPtr> added, removed;
  };
  Edits GetEdits() const { return {added_, removed_}; }
  void RestoreEdits(const Edits& edits) {
    added_ = edits.added;
    removed_ = edits.removed;
  }
  // True when it wrote; afterwards the list is what the model holds.
  bool Store(mr::objsrv::IElement* element);

 private:
  QString RoleOfElement(mr::objsrv::IElement* element) const;
  const char* role_ = nullptr;
  RoleOf roleOf_ = nullptr;
  // The role the targets were loaded from (empty: loaded from no element).
  QString loadedRole_;
  std::vector<ElementPtr> loaded_, added_, removed_;
};

// The references an element holds under a role of the model service, as the file lists them,
// for a page or a data that only reads them (a list the sheet changes is a VRoleRefListField):
// each with its target, or without one and with its text where the workspace cannot resolve it,
// duplicates and order as they stand. None for no element. A role the model refuses throws; with
// `refused` given it answers no entries and sets *refused instead.
QList<mr::objsrv::ReferenceEntry> RoleReferencesOf(mr::objsrv::IElement* element, const QString& role,
                                                   bool* refused = nullptr);

// The references an element holds under a role to elements the same sheet edits, each a dialog
// data of the sheet that may have no element yet (an operation's possible errors: application
// errors of its interface, new ones among them). Load keeps the targets the sheet has a data of
// (`resolve`); Store, once the targets have their elements, removes the references to the targets
// the user took out and appends those added, so that the others, and references the sheet has no
// data of (one the workspace cannot resolve), stay where the file has them, and a store without
// a change writes nothing.
template <class Target>
class VDataRefListField {
 public:
  using TargetPtr = VSmartPtr<Target>;
  using Resolve = std::function<TargetPtr(mr::objsrv::IElement*)>;
  explicit VDataRefListField(const char* role) : role_(role) {}

  const std::vector<TargetPtr>& Get() const { return targets_; }
  bool Contains(const Target* target) const {
    for (const TargetPtr& t : targets_)
      if (t.Get() == target) return true;
    return false;
  }
  // Once each.
  void Add(const TargetPtr& target) {
    if (target && !Contains(target.Get())) targets_.push_back(target);
  }
  void Remove(const Target* target) {
    for (auto it = targets_.begin(); it != targets_.end(); ++it)
      if (it->Get() == target) {
        targets_.erase(it);
        return;
      }
  }

  void Load(mr::objsrv::IElement* element, const Resolve& resolve) {
    targets_.clear();
    loaded_.clear();
    VRoleRefListField refs(role_);
    refs.Load(element);
    for (const auto& e : refs.Loaded())
      if (TargetPtr t = resolve(e.Get())) {
        targets_.push_back(t);
        loaded_.push_back(e);
      }
  }
  // True when it wrote; afterwards what was loaded is what the list holds.
  bool Store(mr::objsrv::IElement* element) {
    VRoleRefListField refs(role_);
    refs.Load(element);
    for (const auto& loaded : loaded_) {
      bool kept = false;
      for (const TargetPtr& t : targets_) kept = kept || (t->HasElement() && SameElement(t->GetElement().Get(), loaded.Get()));
      if (!kept) refs.Remove(loaded);
    }
    for (const TargetPtr& t : targets_)
      if (t->HasElement()) refs.Add(t->GetElement());
    const bool wrote = refs.Store(element);
    loaded_.clear();
    for (const TargetPtr& t : targets_)
      if (t->HasElement()) loaded_.push_back(t->GetElement());
    return wrote;
  }

 private:
  static bool SameElement(mr::objsrv::IElement* a, mr::objsrv::IElement* b) { return ModelObjectEqual(a, b); }
  const char* role_;
  std::vector<TargetPtr> targets_;
  // The targets' elements as the model held them at load (or the last store).
  std::vector<VRoleRefListField::ElementPtr> loaded_;
};

// What the dialog data and the pages do over a data's fields.
namespace vfields {
// Loads every field from the element.
void LoadAll(std::span<VBoundField* const> fields, mr::objsrv::IElement* element);
// Stores every field into the element; true when any wrote.
bool StoreAll(std::span<VBoundField* const> fields, mr::objsrv::IElement* element);
// The first broken rule, in the fields' order.
VFieldError ValidateAll(std::span<VBoundField* const> fields);
bool AnyDirty(std::span<VBoundField* const> fields);
// The field bound to the control (null for none).
VBoundField* FieldOf(std::span<VBoundField* const> fields, int controlId);
// The control's value into its field (none for a field that only shows): when the control holds
// no value of the field, the window keeps the user on it (keepUserOn with the control id) and
// the field's message is shown; false then.
bool TakeFromControl(VBoundField* field, QWidget* control, const std::function<void(int)>& keepUserOn);
}  // namespace vfields
