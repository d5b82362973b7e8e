/*
 * Runs the property sheets of constants and the pages on which numeric, textual and application
 * values are edited. The sheet takes its pages first, through AddConstantPages, and DoModal then
 * runs them on one shared dialog data. The pages show the fields of that data, and limit what can
 * be typed by the notation or type it holds. The textual page converts its value between text and
 * colon hex with the free functions, which have to agree on how digits pair into bytes and on
 * trailing zero bytes, or a value would change by being looked at in the other notation.
 */
#include "dialogs/constants/constant_sheets.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <initializer_list>

#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/constants/hex_editor_dialog.h"
#include "dialogs/constants/record_constant_sheet.h"
#include "dialogs/constants/reference_constant_sheet.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/display_format.h"
#include "ui/masked_edit.h"

namespace {

using N = VNumericConstantDlgData;
using T = VTextualConstantDlgData;
using A = VApplicationConstantDlgData;

constexpr int kValueLength = 256;

constexpr VControlSpec kNumericControls[] = {
    {8653, VCtl::Label, "Name:", 0, 0},
    {N::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {8650, VCtl::Label, "Value:", 1, 0},
    {N::kValueEdit, VCtl::MaskedEdit, "", 1, 1, 1, kAnchorStretchX, {}, kValueLength},
};

constexpr VControlSpec kTextualControls[] = {
    {8656, VCtl::Label, "Name:", 0, 0},
    {T::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {14624, VCtl::Label, "Value:", 1, 0},
    {T::kValueEdit, VCtl::MaskedEdit, "", 1, 1, 2, kAnchorStretchX, {}, kValueLength},
    {8632, VCtl::Group, "", 2, 0, 3, kAnchorStretchX},
    {VTextualConstantPropPage::kStringRadio, VCtl::Radio, "String", 3, 0},
    {VTextualConstantPropPage::kBinaryRadio, VCtl::Radio, "Binary", 3, 1},
    {VTextualConstantPropPage::kHexButton, VCtl::Button, "Hex ...", 3, 2, 1, kAnchorMoveX},
};

// The radio ids are those of kTypeRadios, which the page uses to find the buttons. An id changed
// only here leaves its radio without a click reaction.
constexpr VControlSpec kApplicationControls[] = {
    {8656, VCtl::Label, "Name:", 0, 0},
    {A::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {14625, VCtl::Label, "Type:", 1, 0},
    {7079, VCtl::Radio, "Value", 1, 1},
    {7080, VCtl::Radio, "String", 1, 2},
    {7081, VCtl::Radio, "Enum", 1, 3},
    {7082, VCtl::Radio, "Boolean", 1, 4},
    {14624, VCtl::Label, "Value:", 2, 0},
    {A::kValueEdit, VCtl::MaskedEdit, "", 2, 1, 4, kAnchorStretchX, {}, kValueLength},
    {7106, VCtl::Group, "Unit", 3, 0, 5, kAnchorStretchX},
    {A::kUnitEdit, VCtl::Reference, "", 4, 0, 1, kAnchorStretchX, {A::kUnitSelect, A::kUnitCreate, A::kUnitProperties}},
};

// The x of the prefix is in the list, so bytes can also be typed in String notation, as in 0x4142.
const QString kStringChars = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm1234567890_");
const QString kBinaryChars = QStringLiteral(":1234567890ABCDEFabcdef");
const QString kNumberChars = QStringLiteral("-+0123456789.");

// The object name of a control is its id in decimal. The result is null when the page has no such
// button, so callers test it.
QAbstractButton* ButtonOf(const QWidget* page, int id) {
  return page->findChild<QAbstractButton*>(QString::number(id));
}

bool IsHexChar(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Appends zero bytes until the colon hex holds the number of bytes.
QString PadColonHex(QString hex, int bytes) {
  // There is one group more than there are colons: "41:42" has 2, and for 4 bytes becomes
  // "41:42:00:00". A text that already has enough groups is not shortened.
  int groups = hex.isEmpty() ? 0 : static_cast<int>(hex.count(QLatin1Char(':'))) + 1;
  for (; groups < bytes; ++groups) hex += hex.isEmpty() ? QStringLiteral("00") : QStringLiteral(":00");
  return hex;
}

}  // namespace

// --- colon hex -------------------------------------------------------------------------------

bool StartsWithHexPrefix(const QString& text) {
  // A bare "0x" counts as prefixed, so callers must cope with no digits after it.
  return text.size() >= 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'));
}

// True for "0x" alone as well, since there is no digit that could be wrong.
bool IsHexNumberText(const QString& text) {
  if (!StartsWithHexPrefix(text)) return false;
  for (qsizetype i = 2; i < text.size(); ++i)
    if (!IsHexChar(text[i])) return false;
  return true;
}

// Reads a prefixed text as digits and any other text as characters: "0x4142" and "AB" both give
// "41:42". The caller checks the digits beforehand with IsHexNumberText; here they are only cut
// into pairs. A fillBytes of 0 adds nothing, and a larger one is a minimum, not a limit.
QString TextToColonHex(const QString& text, int fillBytes) {
  QString hex;
  if (StartsWithHexPrefix(text)) {
    QString digits = text.mid(2);
    // The missing digit goes to the end, not the front, because StripTrailingHexZeros may have cut
    // a zero out of the last byte: "0x4140" becomes "0x414" there and "41:40" again here.
    if (digits.size() % 2 != 0) digits += QLatin1Char('0');
    if (digits.size() < 2) {
      hex = digits;
    } else {
      for (qsizetype i = 0; i < digits.size(); i += 2) {
        if (!hex.isEmpty()) hex += QLatin1Char(':');
        hex += digits.mid(i, 2);
      }
    }
  } else if (text.isEmpty()) {
    hex = QStringLiteral("00");
  } else {
    for (char byte : text.toLatin1()) {
      if (!hex.isEmpty()) hex += QLatin1Char(':');
      // The cast keeps bytes from 0x80 up positive where char is signed, so that 0xE9 gives the
      // two digits "e9" and not those of a negative number.
      hex += QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
    }
  }
  if (fillBytes > 0) hex = PadColonHex(hex, fillBytes);
  return hex.toUpper();
}

// Cuts single digits, not whole bytes: "0x41420000" gives "0x4142", but "0x4140" gives "0x414".
// The result is therefore meant for TextToColonHex, which completes the last pair. A text without
// the prefix comes back unchanged.
QString StripTrailingHexZeros(const QString& text) {
  if (!StartsWithHexPrefix(text)) return text;
  qsizetype end = text.size();
  while (end > 3 && text[end - 1] == QLatin1Char('0')) --end;
  // Zero bytes only stay zero bytes (a lone "0" would be the character zero).
  if (end == 2 || (end == 3 && text[2] == QLatin1Char('0'))) return QStringLiteral("0x00");
  return text.left(end);
}

// Counts the bytes without converting: "41:42:43" has 3, "AB" has 2. In the prefixed form an odd
// digit counts as a whole byte, as in TextToColonHex: "0x414" has 5 characters, and (5 - 1) / 2 is
// 2, the same as for "0x4142" with (6 - 1) / 2.
int ValueByteCount(const QString& text, bool binary) {
  if (text.isEmpty()) return 0;
  if (binary) return static_cast<int>(text.count(QLatin1Char(':'))) + 1;
  if (StartsWithHexPrefix(text)) return static_cast<int>(text.size() - 1) / 2;
  return static_cast<int>(text.toLatin1().size());
}

// The way back from TextToColonHex. Trailing zero bytes are taken as filling and dropped, so
// "41:42:00:00" gives "AB"; the last remaining group is kept, so "00" gives "0x00".
QString ColonHexToText(const QString& colonHex) {
  QStringList groups = colonHex.split(QLatin1Char(':'));
  while (groups.size() > 1 && groups.last() == QLatin1String("00")) groups.removeLast();
  QByteArray bytes;
  bool printable = true;
  for (const QString& g : groups) {
    bool ok = false;
    const int byte = g.toInt(&ok, 16);
    const char c = static_cast<char>(ok ? byte : 0xFF);
    // One byte outside the printable ASCII range puts the whole value in the prefixed form:
    // "01:41" becomes "0x0141", not a mix of both. A group that is no hex number counts as such a
    // byte and is written as FF.
    if (!ok || byte < 0x20 || byte > 0x7E) printable = false;
    bytes += c;
  }
  if (printable) return QString::fromLatin1(bytes);
  return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()).toUpper();
}

// --- frame -----------------------------------------------------------------------------------

VConstantPropSheet::VConstantPropSheet(VSmartPtr<VDialogData> data, bool embeddedForm, QWidget* parent)
    : VMerovanDataPropSheet(std::move(data), parent), embeddedForm_(embeddedForm) {
}

// Takes ownership of both pages at once, so they are deleted when the data is no constant's and
// the method returns early. The sheet then has no page, and DoModal answers -1. In the embedded
// form the package and description pages are left out.
void VConstantPropSheet::AddConstantPages(VMerovanDataPropPage* main, VMerovanDataPropPage* second) {
  std::unique_ptr<VMerovanDataPropPage> page(main);
  std::unique_ptr<VMerovanDataPropPage> secondPage(second);
  const VSmartPtr<VDialogData>& data = GetDlgData();
  if (!data || !dynamic_cast<VConstantDlgConfig*>(data->GetConfig().Get())) return;
  AddDataPage(page.release());
  if (secondPage) AddDataPage(secondPage.release());
  if (embeddedForm_) return;
  AddDataPage(new VPackageAssignmentPropPage(data, nullptr));
  AddDataPage(new VDescriptionPropPage(data));
  if (data->HasElement()) PrepareProperty(data->GetConfig()->GetObject());
}

int VConstantPropSheet::DoModal() {
  const VSmartPtr<VDialogData>& data = GetDlgData();
  if (!data || GetPageCount() == 0) return -1;
  // The owner of an embedded value finds it as it was when the run ends without OK.
  VSmartPtr<VDialogData> before = embeddedForm_ ? data->Clone() : nullptr;
  const int result = VMerovanDataPropSheet::DoModal();
  // The pages work on the owner's own data object, not on a copy, so every end other than OK has
  // to put the old values back. Assign does it in place, and the owner's pointer stays valid.
  if (result != kModalOk && before) data->Assign(*before);
  return result;
}

void VConstantPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  // An embedded value is its owner's: it was not created here, and its owner stores it.
  if (embeddedForm_) return;
  // The access object lives to the end of the method and so covers the announcement.
  VWspReadAccess access;
  AnnounceNewElement();
}

// --- numeric ---------------------------------------------------------------------------------

VNumericConstantPropPage::VNumericConstantPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kNumericControls, N::kNameEdit) {
  ExchangeOnlyWhenComplete();
  if (VMaskedControlImpl* value = MaskedEdit(N::kValueEdit)) {
    // The number characters of the application value page would not do here, because a numeric
    // constant may also be "true" or "false".
    value->SetAllowedChars(QString());
    // A comma is the decimal point of many keyboards.
    value->SetMask(QStringLiteral(","), QStringLiteral("."));
    value->SetMaxCharCount(QLatin1Char('.'), 1);
  }
}

// --- textual ---------------------------------------------------------------------------------

VTextualConstantPropPage::VTextualConstantPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kTextualControls, T::kNameEdit) {
  ExchangeOnlyWhenComplete();
  // The name, the value and the notation mark the page modified through their reactions.
  MarksChangesItself({T::kNameEdit, T::kValueEdit, kStringRadio, kBinaryRadio});
  value_ = MaskedEdit(T::kValueEdit);
  if (value_) value_->SetAllowedChars(QString());
  // textEdited is emitted for typing only, not for setText. Code on this page that replaces the
  // value text must therefore update size_ and mark the change itself where that is wanted.
  if (QLineEdit* name = Edit(T::kNameEdit)) connect(name, &QLineEdit::textEdited, this, [this] { OnChanged(); });
  if (value_)
    connect(value_, &QLineEdit::textEdited, this, [this] {
      // Counted in characters of the shown text. OnNotationClicked passes it on as the least
      // number of bytes when it converts to colon hex.
      size_ = static_cast<int>(value_->text().size());
      if (QAbstractButton* hex = ButtonOf(this, kHexButton)) hex->setEnabled(size_ != 0);
      OnChanged();
    });
  // clicked comes from the user and not from setChecked, so a radio that is checked by code does
  // not start another conversion.
  for (const Notation notation : {kBinary, kString})
    if (QAbstractButton* b = ButtonOf(this, notation == kBinary ? kBinaryRadio : kStringRadio))
      connect(b, &QAbstractButton::clicked, this, [this, notation] { OnNotationClicked(notation); });
  if (QAbstractButton* b = ButtonOf(this, kHexButton)) connect(b, &QAbstractButton::clicked, this, [this] { OnHexClicked(); });
}

// Without dialog data the notation is String.
VTextualConstantPropPage::Notation VTextualConstantPropPage::GetNotation() const {
  VTextualConstantDlgData* data = Data();
  return data && data->notation.Get() == kBinary ? kBinary : kString;
}

// Brings the data, the radios and the typing limit into line but leaves the value text alone. A
// caller that changes the notation of a non-empty text must convert the text too.
void VTextualConstantPropPage::SetNotation(Notation notation) {
  if (VTextualConstantDlgData* data = Data()) data->notation.Set(notation);
  FieldToControl(kStringRadio);
  if (value_) value_->SetAllowedChars(notation == kBinary ? kBinaryChars : kStringChars);
}

void VTextualConstantPropPage::OnChanged() {
  OnControlChanged();
  if (!value_) return;
  const QString text = value_->text();
  SetNotation(GetNotation());
  if (GetNotation() == kBinary) return;
  // Binary is offered for an empty text, for two or more plain characters, and for a prefixed text
  // of at least two bytes: "0x4142" has the 6 characters needed, "0x41" only 4. In Binary notation
  // the method has already returned, so the way back to String is not touched.
  bool canBeBytes = true;
  if (text.size() == 1)
    canBeBytes = false;
  else if (StartsWithHexPrefix(text))
    canBeBytes = text.size() >= 6;
  if (QAbstractButton* b = ButtonOf(this, kBinaryRadio)) b->setEnabled(canBeBytes);
}

void VTextualConstantPropPage::OnNotationClicked(Notation to) {
  if (!value_) return;
  const QString text = value_->text();
  if (text.isEmpty()) {
    SetNotation(to);
    return;
  }
  // A text the other notation cannot read stays as it is, in the notation it has.
  const bool toBinary = to == kBinary;
  // To bytes, only a prefixed text with a wrong digit is refused, such as "0x4G"; every other text
  // is taken by its characters. To a string, the text must be proper colon hex.
  const bool readable = toBinary ? !(StartsWithHexPrefix(text) && !IsHexNumberText(text)) : IsBinaryText(text);
  if (!readable) {
    // The click has already moved the radio, so the notation that was left is set again to move it
    // back.
    SetNotation(toBinary ? kString : kBinary);
    ShowErrorMessage(toBinary ? const_text::kHexInvalid : const_text::kBinaryInvalid, {text});
    value_->setText(text);
    return;
  }
  // "AB" becomes "41:42" and returns as "AB", while "01:41" becomes "0x0141" because its first
  // byte cannot be shown.
  const QString converted = toBinary ? TextToColonHex(text, size_) : ColonHexToText(text);
  SetNotation(to);
  value_->setText(converted);
  // setText does not emit textEdited, so the page is marked modified here.
  OnControlChanged();
}

// Edits the value as bytes and returns it in the notation it had. Texts that cannot be read as
// bytes are refused before the editor opens, by the same rules as a change of notation.
void VTextualConstantPropPage::OnHexClicked() {
  if (!value_) return;
  const QString text = value_->text();
  const bool binary = GetNotation() == kBinary;
  if (binary && !IsBinaryText(text)) {
    ShowErrorMessage(const_text::kBinaryInvalid, {text});
    value_->setText(text);
    return;
  }
  if (!binary && StartsWithHexPrefix(text) && !IsHexNumberText(text)) {
    ShowErrorMessage(const_text::kHexInvalid, {text});
    value_->setText(text);
    return;
  }
  // The editor holds the bytes the value has, so that a value confirmed unchanged stays as it was.
  const int bytes = ValueByteCount(text, binary);
  VHexEditorDialog editor(bytes, text, binary, GetSheet());
  if (editor.DoModal() != kModalOk) return;
  // Zeros are cut and then filled up to the old byte count, so the length survives. For a value of
  // 4 bytes, "0x41420000" becomes "0x4142" and then "41:42:00:00"; in String notation the next
  // step makes "AB" of it.
  QString result = TextToColonHex(StripTrailingHexZeros(editor.GetResult()), bytes);
  if (!binary) result = ColonHexToText(result);
  SetNotation(binary ? kBinary : kString);
  value_->setText(result);
  size_ = static_cast<int>(result.size());
  // An OK without a change leaves the page unmodified.
  if (result != text) OnControlChanged();
}

bool VTextualConstantPropPage::ToControls(VTextualConstantDlgData& data, bool) {
  size_ = static_cast<int>(data.GetValueText().size());
  // The data derives its notation from the text first; only then can SetNotation carry it to the
  // radios and the typing limit.
  data.ShowNotationOfText();
  SetNotation(GetNotation());
  // The stored text is shown as it is, whatever the notation lets the user type.
  FieldsToControls();
  if (QAbstractButton* hex = ButtonOf(this, kHexButton)) hex->setEnabled(size_ != 0 && !data.IsReadOnly());
  return true;
}

// --- application value -----------------------------------------------------------------------

VApplicationConstantPropPage::VApplicationConstantPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kApplicationControls, A::kNameEdit) {
  ExchangeOnlyWhenComplete();
  value_ = MaskedEdit(A::kValueEdit);
  if (value_) value_->SetAllowedChars(QString());
  for (int id : kTypeRadios)
    if (QAbstractButton* b = ButtonOf(this, id))
      connect(b, &QAbstractButton::clicked, this, [this] {
        // The four radios are one field, bound to the id of the first, so this call reads the
        // whole group. It has to precede UpdateValueMask, which takes the type from the data and
        // not from the buttons.
        ControlToField(kTypeRadios[0]);
        UpdateValueMask();
        OnControlChanged();
      });
}

// Only the type Value is held to signs, digits and the point: "-1.5" can be typed, "1e5" cannot.
void VApplicationConstantPropPage::UpdateValueMask() {
  VApplicationConstantDlgData* data = Data();
  if (value_) value_->SetAllowedChars(data && data->GetValueType() == A::kValue ? kNumberChars : QString());
}

bool VApplicationConstantPropPage::ToControls(VApplicationConstantDlgData& data, bool) {
  // This sets the radios from the field, so the fallback for a missing type has to come after it.
  // The fallback checks a button without a click, and the data keeps kNoType for now.
  FieldsToControls();
  // A value without a type shows as a string (and is one once the page is taken).
  if (data.GetValueType() == A::kNoType)
    if (QAbstractButton* b = ButtonOf(this, kTypeRadios[A::kString])) b->setChecked(true);
  UpdateValueMask();
  return true;
}

// Tells the kind by the class of the dialog data, without reading the model, so it also works for
// a constant that has no element yet. The three single-value kinds share one base class and answer
// with the kind they were constructed with. Null and any other dialog data give -1.
int EmbeddedConstantKind(VDialogData* constant) {
  if (dynamic_cast<VArrayConstant4DlgData*>(constant)) return ConstantKind::kArray;
  if (dynamic_cast<VRecordConstant4DlgData*>(constant)) return ConstantKind::kRecord;
  if (dynamic_cast<VReferenceConstantDlgData*>(constant)) return ConstantKind::kReference;
  if (auto* value = dynamic_cast<VValueTextConstantDlgData*>(constant)) return value->GetConstantKind();
  return -1;
}
