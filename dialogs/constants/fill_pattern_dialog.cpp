/*
 * Asks for a pattern of hexadecimal bytes and writes it repeatedly into a part of the caller's
 * buffer. The size, selection and cursor are fixed at construction, and the three address edits
 * merely show them. OnOK turns the text into bytes, lets RangeOf compute an inclusive range for
 * the checked strategy, asks through QuestionOf when range and pattern differ in length, and then
 * has Fill write. The buffer is held by reference, so it has to outlive the dialog.
 */
#include "dialogs/constants/fill_pattern_dialog.h"

#include <QPushButton>
#include <QRadioButton>

#include "dialogs/constants/constant_strings.h"
#include "ui/hex_edit.h"
#include "ui/masked_edit.h"
#include "ui/ui_strings.h"
#include "util/message_box_runner.h"

namespace {

// Only hexadecimal digits: an "x" in a pattern would make no byte.
const QString kPatternChars = QStringLiteral("1234567890ABCDEFabcdef");
const QString kDigits = QStringLiteral("1234567890");
constexpr int kPatternLength = 256;

// The question before filling a range of `length` bytes with a pattern of `n` bytes (0: none).
int QuestionOf(int strategy, int length, int n) {
  using namespace const_text;
  // A longer range is filled cyclically whichever question is asked; only the wording differs. For
  // 8 bytes, a pattern of 1 byte picks the Repeat question and one of 3 bytes the Cut question; 2
  // bytes with that 3-byte pattern pick the Shorter one.
  if (length == n) return 0;
  const bool shorter = length < n;
  const bool oneByte = n == 1;
  switch (strategy) {
    case VHexFillPatternDialog::kSelection:
      return shorter ? ui_string::kSelectionShorter
                     : (oneByte ? ui_string::kSelectionLongerRepeat : ui_string::kSelectionLongerCut);
    case VHexFillPatternDialog::kToEnd:
      return shorter ? kRemainingShorter : (oneByte ? kRemainingLongerRepeat : kRemainingLongerCut);
    default: return shorter ? kAreaShorter : (oneByte ? kAreaLongerRepeat : kAreaLongerCut);
  }
}

using FillDlg = VHexFillPatternDialog;
constexpr int kFillStatic = -1;  // labels nothing refers to

constexpr VControlSpec kFillPatternControls[] = {
    {kFillStatic, VCtl::Label, "Fill pattern: 0x", 0, 0},
    {FillDlg::kPatternEdit, VCtl::MaskedEdit, "", 0, 1, 1, kAnchorStretchX, {}, kPatternLength},
    {kFillStatic, VCtl::Group, " Replace strategy ", 1, 0, 2, kAnchorStretchX},
    {FillDlg::kStrategyRadios[0], VCtl::Radio, "Replace all", 2, 0, 2},
    {FillDlg::kStrategyRadios[1], VCtl::Radio, "Replace selection", 3, 0, 2},
    {FillDlg::kStrategyRadios[2], VCtl::Radio, "Replace from current position to the end", 4, 0, 2},
    {FillDlg::kStrategyRadios[3], VCtl::Radio, "Replace from the begin to the current position", 5, 0, 2},
    {kFillStatic, VCtl::Group, " Selection/Cursor ", 6, 0, 2, kAnchorStretchX},
    {kFillStatic, VCtl::Label, "Start address:", 7, 0},
    {FillDlg::kStartEdit, VCtl::MaskedEdit, "", 7, 1, 1, 0, {}, 16},
    {kFillStatic, VCtl::Label, "End address:", 8, 0},
    {FillDlg::kEndEdit, VCtl::MaskedEdit, "", 8, 1, 1, 0, {}, 16},
    {kFillStatic, VCtl::Label, "Cursor address:", 9, 0},
    {FillDlg::kCursorEdit, VCtl::MaskedEdit, "", 9, 1, 1, 0, {}, 16},
};

}  // namespace

VHexFillPatternDialog::VHexFillPatternDialog(QByteArray& buffer, int size, bool hasSelection, int selectionStart,
                                             int selectionEnd, int cursor, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Fill pattern"), kFillPatternControls, VDlgButtons::OkCancel, parent),
      buffer_(buffer),
      size_(size),
      hasSelection_(hasSelection),
      selectionStart_(hasSelection ? selectionStart : -1),
      selectionEnd_(hasSelection ? selectionEnd : -1),
      cursor_(cursor),
      pattern_(ControlAs<VMaskedControlImpl>(kPatternEdit)) {
  pattern_->SetAllowedChars(kPatternChars);
  auto radio = [this](int id) { return ControlAs<QRadioButton>(id); };
  // Without a selection both bounds are -1, so this strategy is disabled and "Replace all" is
  // checked instead.
  radio(kStrategyRadios[kSelection])->setEnabled(hasSelection_);
  radio(kStrategyRadios[hasSelection_ ? kSelection : kAll])->setChecked(true);
  for (auto [id, value] : {std::pair{kStartEdit, selectionStart_}, std::pair{kEndEdit, selectionEnd_},
                           std::pair{kCursorEdit, cursor_}}) {
    auto* edit = ControlAs<VMaskedControlImpl>(id);
    edit->SetAllowedChars(kDigits);
    edit->setText(value < 0 ? LoadResourceString(const_text::kNoSelection) : QString::number(value));
    edit->setEnabled(false);
  }
  QPushButton* ok = Button(IDOK);
  ok->setEnabled(false);
  // A single digit makes no byte, so OK opens from the second one on; an odd count is caught only
  // in OnOK.
  connect(pattern_, &QLineEdit::textChanged, this, [ok](const QString& text) { ok->setEnabled(text.size() > 1); });
}

int VHexFillPatternDialog::CheckedStrategy() const {
  // The index in kStrategyRadios is the Strategy value, so the two have to keep the same order.
  for (int i = 0; i < 4; ++i)
    if (auto* b = findChild<QRadioButton*>(QString::number(kStrategyRadios[i])); b && b->isChecked()) return i;
  return kAll;
}

// Bounds are inclusive and clamped to 0 and size - 1. With size 8 and cursor 3, kToEnd gives 3 to
// 7 and kFromBegin 0 to 3. A cursor of 8 gives 8 to 7 for kToEnd, which counts as empty, as does
// the selection -1 to -1, clamped to 0 and -1.
bool VHexFillPatternDialog::RangeOf(int strategy, int size, int selectionStart, int selectionEnd, int cursor,
                                    int* first, int* last) {
  switch (strategy) {
    case kSelection:
      *first = selectionStart;
      *last = selectionEnd;
      break;
    case kToEnd:
      *first = cursor;
      *last = size - 1;
      break;
    case kFromBegin:
      *first = 0;
      *last = cursor;
      break;
    default:
      *first = 0;
      *last = size - 1;
      break;
  }
  *first = std::max(*first, 0);
  *last = std::min(*last, size - 1);
  return *first <= *last;
}

void VHexFillPatternDialog::Fill(QByteArray& bytes, const QByteArray& pattern, int first, int last) {
  if (pattern.isEmpty()) return;
  // The pattern index counts from first, not from the start of the buffer: AB CD over bytes 3 to 5
  // writes AB CD AB.
  for (int i = first; i <= last && i < bytes.size(); ++i) bytes[i] = pattern[(i - first) % pattern.size()];
}

void VHexFillPatternDialog::OnOK() {
  const QString text = pattern_->text();
  if (text.size() < 2) return;
  // fromHex would accept an odd count and read "ABC" as 0A BC, so it is refused before the
  // conversion.
  if (text.size() % 2 != 0) {
    ShowErrorMessage(const_text::kOddFillPattern);
    return;
  }
  const QByteArray pattern = QByteArray::fromHex(text.toLatin1());
  const int strategy = CheckedStrategy();
  int first = 0, last = -1;
  // An empty range has length 0, which is shorter than the pattern, so it is asked about too; Yes
  // then closes the dialog without calling Fill.
  const bool any = RangeOf(strategy, size_, selectionStart_, selectionEnd_, cursor_, &first, &last);
  // The question names the length that is filled (from the begin: the cursor byte counts).
  const int length = any ? last - first + 1 : 0;
  const int n = static_cast<int>(pattern.size());
  if (const int question = QuestionOf(strategy, length, n);
      question != 0 &&
      AskYesNo(question, {QString::number(length), VHexEdit::PatternText(pattern), QString::number(n)}) != IDYES)
    return;
  // Fill stops at the end of the buffer, so one shorter than size_ is lengthened with zero bytes
  // first.
  if (buffer_.size() < size_) buffer_.resize(size_, '\0');
  if (any) Fill(buffer_, pattern, first, last);
  VTableDialog::OnOK();
}
