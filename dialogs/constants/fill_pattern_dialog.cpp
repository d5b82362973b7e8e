#include "dialogs/constants/fill_pattern_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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

VMaskedControlImpl* AddressEdit(QWidget* parent, int id, int value) {
  auto* edit = new VMaskedControlImpl(16, parent);
  edit->setObjectName(QString::number(id));
  edit->SetAllowedChars(kDigits);
  edit->setText(value < 0 ? LoadResourceString(const_text::kNoSelection) : QString::number(value));
  edit->setEnabled(false);
  return edit;
}

}  // namespace

VHexFillPatternDialog::VHexFillPatternDialog(QByteArray& buffer, int size, bool hasSelection, int selectionStart,
                                             int selectionEnd, int cursor, QWidget* parent)
    : VResizingDialog(kTemplateId, parent),
      buffer_(buffer),
      size_(size),
      hasSelection_(hasSelection),
      selectionStart_(hasSelection ? selectionStart : -1),
      selectionEnd_(hasSelection ? selectionEnd : -1),
      cursor_(cursor) {
  setWindowTitle(tr("Fill pattern"));
  auto* layout = new QVBoxLayout(this);
  auto* patternRow = new QHBoxLayout;
  patternRow->addWidget(new QLabel(tr("Fill pattern: 0x"), this));
  pattern_ = new VMaskedControlImpl(kPatternLength, this);
  pattern_->setObjectName(QString::number(kPatternEdit));
  pattern_->SetAllowedChars(kPatternChars);
  patternRow->addWidget(pattern_, 1);
  layout->addLayout(patternRow);

  auto* strategies = new QGroupBox(tr(" Replace strategy "), this);
  auto* strategyLayout = new QVBoxLayout(strategies);
  const char* texts[] = {"Replace all", "Replace selection", "Replace from current position to the end",
                         "Replace from the begin to the current position"};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(tr(texts[i]), strategies);
    radio->setObjectName(QString::number(kStrategyRadios[i]));
    strategyLayout->addWidget(radio);
  }
  layout->addWidget(strategies);
  auto radio = [this](int id) { return findChild<QRadioButton*>(QString::number(id)); };
  radio(kStrategyRadios[kSelection])->setEnabled(hasSelection_);
  radio(kStrategyRadios[hasSelection_ ? kSelection : kAll])->setChecked(true);

  auto* addresses = new QGroupBox(tr(" Selection/Cursor "), this);
  auto* grid = new QGridLayout(addresses);
  grid->addWidget(new QLabel(tr("Start address:"), addresses), 0, 0);
  grid->addWidget(AddressEdit(addresses, kStartEdit, selectionStart_), 0, 1);
  grid->addWidget(new QLabel(tr("End address:"), addresses), 1, 0);
  grid->addWidget(AddressEdit(addresses, kEndEdit, selectionEnd_), 1, 1);
  grid->addWidget(new QLabel(tr("Cursor address:"), addresses), 2, 0);
  grid->addWidget(AddressEdit(addresses, kCursorEdit, cursor_), 2, 1);
  layout->addWidget(addresses);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QString::number(kIdOk));
  ok->setDefault(true);
  ok->setEnabled(false);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kIdCancel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &VHexFillPatternDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &VHexFillPatternDialog::reject);
  connect(pattern_, &QLineEdit::textChanged, this, [ok](const QString& text) { ok->setEnabled(text.size() > 1); });
  SetControlAnchor(kPatternEdit, kAnchorStretchX);
  SetControlAnchor(kIdOk, kAnchorMoveX | kAnchorMoveY);
  SetControlAnchor(kIdCancel, kAnchorMoveX | kAnchorMoveY);
}

int VHexFillPatternDialog::CheckedStrategy() const {
  for (int i = 0; i < 4; ++i)
    if (auto* b = findChild<QRadioButton*>(QString::number(kStrategyRadios[i])); b && b->isChecked()) return i;
  return kAll;
}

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
  for (int i = first; i <= last && i < bytes.size(); ++i) bytes[i] = pattern[(i - first) % pattern.size()];
}

void VHexFillPatternDialog::accept() {
  const QString text = pattern_->text();
  if (text.size() < 2) return;
  if (text.size() % 2 != 0) {
    ShowErrorMessage(const_text::kOddFillPattern);
    return;
  }
  const QByteArray pattern = QByteArray::fromHex(text.toLatin1());
  const int strategy = CheckedStrategy();
  int first = 0, last = -1;
  const bool any = RangeOf(strategy, size_, selectionStart_, selectionEnd_, cursor_, &first, &last);
  // The question names the length that is filled (from the begin: the cursor byte counts).
  const int length = any ? last - first + 1 : 0;
  const int n = static_cast<int>(pattern.size());
  if (const int question = QuestionOf(strategy, length, n);
      question != 0 &&
      AskYesNo(question, {QString::number(length), VHexEdit::PatternText(pattern), QString::number(n)}) != IDYES)
    return;
  if (buffer_.size() < size_) buffer_.resize(size_, '\0');
  if (any) Fill(buffer_, pattern, first, last);
  VResizingDialog::accept();
}
