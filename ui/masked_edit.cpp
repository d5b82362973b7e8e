/*
 * Filters what a user enters into a single-line edit. A typed key is translated first, then tested
 * alone before it is inserted. A paste is tested as the complete text it would give, before the
 * edit changes. Drops, committed input-method text and middle-button pastes run first and are
 * taken back by Checked when the outcome is refused. The in-place variant adds end keys and focus
 * loss, and leaves the outcome to the derived Finish.
 */
#include "ui/masked_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include <utility>

#include "core/constants/patterns.h"
#include "core/constants/text_constants.h"
#include "ui/ui_strings.h"
#include "util/message_box_runner.h"

bool ClaimInPlaceEditKeys(QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
      key->key() == Qt::Key_Delete || (key->modifiers() & Qt::ControlModifier)) {
    e->accept();
    return true;
  }
  return false;
}

// Only true is ever written to *cancelled, so the caller's flag must start as false; Return and
// Enter leave it as it was.
bool IsInPlaceEditEndKey(const QKeyEvent* event, bool* cancelled) {
  switch (event->key()) {
    case Qt::Key_Escape:
      *cancelled = true;
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      return false;
  }
}

VInPlaceTextEdit::VInPlaceTextEdit(int maxLength, QWidget* parent, int row, int column)
    : VMaskedControlImpl(maxLength, parent), row_(row), column_(column) {}

bool VInPlaceTextEdit::event(QEvent* e) { return ClaimInPlaceEditKeys(e) || VMaskedControlImpl::event(e); }

void VInPlaceTextEdit::keyPressEvent(QKeyEvent* event) {
  if (IsInPlaceEditEndKey(event, &cancelled_)) {
    Finish();
    return;
  }
  const bool paste = event->matches(QKeySequence::Paste);
  VMaskedControlImpl::keyPressEvent(event);
  // Runs for refused keys too, and after the base class has dealt with the key, so an override
  // reads the text as it now stands.
  AfterKey(paste);
}

void VInPlaceTextEdit::focusOutEvent(QFocusEvent* event) {
  VMaskedControlImpl::focusOutEvent(event);
  // A key that ended the edit can be followed by a loss of focus, so Finish may run more than once
  // for one edit.
  Finish();
}

// exchange hands back the old flag: the first call sees false and returns true, later calls see
// true and return false.
bool VInPlaceTextEdit::TakeFinish() { return !std::exchange(reported_, true); }

const QString VMaskedControlImpl::kDefaultAllowed = kNameCharacters;

void InitIdentifierEdit(int mode, QLineEdit* edit) {
  if (!edit || (mode != 0 && mode != 1)) return;
  const QString first = mode == 0 ? kLetters : kLetters + QStringLiteral("_");
  if (auto* masked = qobject_cast<VMaskedControlImpl*>(edit)) {
    masked->InitEmptyMask();
    masked->SetAllowedChars(kNameCharacters);
    masked->firstChars = first;
    if (mode == 0) masked->maxLength = 128;
    return;
  }
  if (mode == 0) edit->setMaxLength(128);
  // The validator is a child of the edit and goes with it. The star lets a single first character
  // pass, and in mode 1 "_1" passes while "1_" does not.
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[%1][%2]*").arg(first, kNameCharacters)), edit));
}

namespace {
std::function<void()>& BeepHook() {
  static std::function<void()> hook;
  return hook;
}
void Beep() {
  if (BeepHook())
    BeepHook()();
  else
    QApplication::beep();
}
QString DisplayFormatPattern() { return QString::fromStdString(kDisplayFormatPattern); }
// Characters the rules treat as text: printable ASCII and everything above 142.
bool IsRuleChar(QChar c) { return (c.unicode() >= 32 && c.unicode() < 127) || c.unicode() > 142; }
}  // namespace

void VMaskedControlImpl::SetBeepHook(std::function<void()> hook) { BeepHook() = std::move(hook); }

VMaskedControlImpl::VMaskedControlImpl(int maxLen, QWidget* parent) : QLineEdit(parent), maxLength(maxLen) {}

// Only what a change adds is checked (characters the edit did not hold before, length beyond
// the current one), so that a stored text that breaks the rules stays editable and deletable.
bool VMaskedControlImpl::AcceptsEdit(const QString& before, const QString& result) const {
  // With a limit of 5, a stored text of 8 characters may shrink to 7 but not grow to 9.
  if (result.size() > maxLength && result.size() > before.size()) return false;
  const bool newFirst = !result.isEmpty() && (before.isEmpty() || result[0] != before[0]);
  // A deletion may expose a first character outside the set: "a1" cut down to "1" is shorter than
  // before, so it passes even where only letters may begin.
  if (!firstChars.isEmpty() && newFirst && result.size() >= before.size() && !firstChars.contains(result[0]))
    return false;
  for (qsizetype i = 0; i < result.size(); ++i) {
    const QChar c = result[i];
    if (result.indexOf(c) != i) continue;  // each character once
    const qsizetype added = result.count(c) - before.count(c);
    if (added <= 0) continue;
    if (const auto it = limits_.constFind(c); it != limits_.cend() && result.count(c) > *it) return false;
    // A character that is only in firstChars passes when exactly one was added and it now leads
    // the text; a second one added with it would need to be in allowed_.
    const bool asFirst = i == 0 && newFirst && firstChars.contains(c) && added == 1;
    if (IsRuleChar(c) && !allowed_.isEmpty() && !allowed_.contains(c) && !asFirst) return false;
  }
  return true;
}

void VMaskedControlImpl::SetAllowedChars(const QString& chars) {
  allowed_ = chars;
  limits_.clear();
}

void VMaskedControlImpl::SetMask(const QString& source, const QString& target) {
  // TranslateChar uses a position found in source_ to index target_, so equal lengths keep that
  // index in range.
  if (source.size() != target.size()) return;
  source_ = source;
  target_ = target;
}

// To be called after SetAllowedChars and InitEmptyMask, since both clear the limits.
void VMaskedControlImpl::SetMaxCharCount(QChar c, int count) { limits_[c] = count; }

void VMaskedControlImpl::InitEmptyMask() {
  source_.clear();
  target_.clear();
  limits_.clear();
}

bool VMaskedControlImpl::TranslateChar(QChar& c) const {
  if (source_.isEmpty() || !IsRuleChar(c)) return false;
  const qsizetype i = source_.indexOf(c);
  if (i < 0) return false;
  c = target_[i];
  return true;
}

bool VMaskedControlImpl::IsCharAllowed(QChar c) const {
  // Asks whether one more c fits: with a limit of 1 and one already in the edit, 1 >= 1 refuses
  // it.
  if (const auto it = limits_.constFind(c); it != limits_.cend() && text().count(c) >= *it) return false;
  if (IsRuleChar(c)) return allowed_.isEmpty() || allowed_.contains(c);
  return true;
}

bool VMaskedControlImpl::MatchesDisplayFormat(const QString& text) { return IsValidDisplayFormat(text); }

bool VMaskedControlImpl::ValidateText(const QString& text, bool atStart) const {
  if (mode == kDisplayFormat) return MatchesDisplayFormat(text);
  if (text.size() > maxLength) return false;
  qsizetype first = 0;
  if (!firstChars.isEmpty() && atStart && !text.isEmpty()) {
    // A leading character needs only to be in firstChars; the loop below then stops before it and
    // skips the allowed set.
    if (!firstChars.contains(text[0])) return false;
    first = 1;
  }
  for (qsizetype i = text.size() - 1; i >= first; --i)
    if (!IsCharAllowed(text[i])) return false;
  return true;
}

// Without a selection selectionStart() is -1, so the cursor gives the place where text would go
// in.
int VMaskedControlImpl::SelectionStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void VMaskedControlImpl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    OnPaste();
    return;
  }
  const QString typed = event->text();
  if (typed.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QChar c = typed[0];
  // Translation comes before the checks, so the rules apply to the character that will really be
  // inserted.
  const bool translated = TranslateChar(c);
  const bool accepted = SelectionStart() == 0 && !firstChars.isEmpty() ? firstChars.contains(c) : IsCharAllowed(c);
  // Typing over a selection replaces it, so a full edit still takes the key then.
  const bool lengthOk = !IsRuleChar(c) || hasSelectedText() || text().size() < maxLength;
  if (!accepted || !lengthOk) {
    Beep();
    return;
  }
  // The base handler would insert the event's own text, not the translated character.
  if (translated || IsRuleChar(c))
    insert(QString(c));
  else
    QLineEdit::keyPressEvent(event);  // control characters such as backspace
}

void VMaskedControlImpl::OnPaste() {
  const QString clip = QApplication::clipboard() ? QApplication::clipboard()->text() : QString();
  if (clip.isEmpty()) return;
  const int start = SelectionStart();
  const int end = hasSelectedText() ? start + static_cast<int>(selectedText().size()) : start;
  // With "bc" selected in "abcd" and "X" on the clipboard, start is 1, end is 3 and the result is
  // "aXd".
  const QString result = text().left(start) + clip + text().mid(end);
  if (ValidateText(result, start == 0)) {
    paste();
    return;
  }
  if (mode == kDisplayFormat)
    ShowErrorMessage(ui_string::kInvalidDisplayFormat, {DisplayFormatPattern()});
  else
    ShowErrorMessage(ui_string::kInvalidName, {maxLength});
}

void VMaskedControlImpl::Checked(const std::function<void()>& handler) {
  const QString before = text();
  const int cursor = cursorPosition();
  handler();
  if (text() == before) return;
  // As for a paste: a display format must be one as a whole, other texts meet the rules.
  const bool ok = mode == kDisplayFormat ? MatchesDisplayFormat(text()) : AcceptsEdit(before, text());
  if (ok) return;
  // setText moves the cursor to the end and clears the undo history, so the cursor has to be put
  // back by hand.
  setText(before);
  setCursorPosition(cursor);
  Beep();
}

void VMaskedControlImpl::dropEvent(QDropEvent* event) { Checked([&] { QLineEdit::dropEvent(event); }); }

void VMaskedControlImpl::inputMethodEvent(QInputMethodEvent* event) {
  // Composition in progress shows as preedit text; the committed text is what counts.
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  Checked([&] { QLineEdit::inputMethodEvent(event); });
}

void VMaskedControlImpl::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection of the windowing system.
  if (event->button() == Qt::MiddleButton)
    Checked([&] { QLineEdit::mouseReleaseEvent(event); });
  else
    QLineEdit::mouseReleaseEvent(event);
}

void VMaskedControlImpl::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("edit-paste")) {
      // Without this the line edit's own paste would still run beside OnPaste, past the checks.
      a->disconnect();
      connect(a, &QAction::triggered, this, &VMaskedControlImpl::OnPaste);
    }
  menu->exec(event->globalPos());
  delete menu;
}

namespace {
// The leading number of the text as the C library reads it (white space, sign, digits); 0 without one.
qlonglong LeadingNumber(const QString& text, int base) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  qlonglong v = 0;
  for (; i < text.size(); ++i) {
    const int d = QStringView(text).mid(i, 1).toInt(nullptr, base);
    // toInt answers 0 for a non-digit as well as for "0", so this separate test decides where the
    // number ends.
    const bool isDigit = base == 16 ? QStringLiteral("0123456789abcdefABCDEF").contains(text[i]) : text[i].isDigit();
    if (!isDigit) break;
    v = v * base + d;
  }
  return negative ? -v : v;
}
}  // namespace

void ConvertHexText(const QString& text, QString& result, int direction) {
  if (direction == 0) {
    // Only the low 32 bits are kept: "255" gives "0xff" and "-1" gives "0xffffffff".
    result = QStringLiteral("0x") + QString::number(static_cast<qulonglong>(static_cast<quint32>(LeadingNumber(text, 10))), 16);
  } else if (direction == 1) {
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
      result = QString::number(LeadingNumber(text.mid(2), 16));
    else
      result = text;
  }
}
