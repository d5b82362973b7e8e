/*
 * Pastes a byte pattern from the clipboard over the selection or at the caret, without changing
 * the length of the data. OnEditPaste edits a copy and writes it back whole from offset 0 only
 * after any question was answered with yes, so a refusal leaves the data untouched.
 */
#include "ui/hex_edit.h"

#include <QApplication>
#include <cctype>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "ui/ui_strings.h"
#include "util/message_box_runner.h"

QByteArray VHexEdit::PatternBytes(const QByteArray& recordBytes) {
  // The record is read as a text that ends at its first zero byte.
  QByteArray text = recordBytes;
  if (const qsizetype z = text.indexOf('\0'); z >= 0) text.truncate(z);
  // "0xABC" becomes the digits ABC0 and so the bytes AB C0. Reading stops at the first character
  // that is no hex digit, and "0x" alone gives an empty pattern, which OnEditPaste ignores.
  if (!(text.startsWith("0x") || text.startsWith("0X"))) return text;
  QByteArray digits;
  for (char c : text.mid(2))
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    else break;
  if (digits.size() % 2) digits += '0';
  return QByteArray::fromHex(digits);
}

QString VHexEdit::PatternText(const QByteArray& pattern) { return QString::fromLatin1(pattern.toHex(':').toUpper()); }

void VHexEdit::OnEditPaste() {
  // Leaving on empty data also keeps the last caret position computed below from becoming -1.
  if (IsReadOnly() || GetData().isEmpty()) return;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  QByteArray record;
  if (!mime || !ReadBinaryRecord(mime->data(kBinaryDataMime), record)) return;
  const QByteArray pattern = PatternBytes(record);
  if (pattern.isEmpty()) return;
  const int p = static_cast<int>(pattern.size());
  const QString text = PatternText(pattern);
  QByteArray data = GetData();
  if (HasSelection()) {
    const int begin = GetSelectionBegin();
    const int l = GetSelectionEnd() - begin;
    if (p > l) {
      if (AskYesNo(ui_string::kSelectionShorter, {QString::number(l), text, QString::number(p)}) != IDYES) return;
    } else if (p < l) {
      const int question = p == 1 ? ui_string::kSelectionLongerRepeat : ui_string::kSelectionLongerCut;
      if (AskYesNo(question, {QString::number(l), text, QString::number(p)}) != IDYES) return;
    }
    // Two bytes AB CD over five selected ones give AB CD AB CD AB; a pattern longer than the
    // selection loses its tail.
    for (int i = 0; i < l; ++i) data[begin + i] = pattern[i % p];
    WriteBytes(0, data);
    return;
  }
  const int caret = GetCaret();
  const int remaining = static_cast<int>(data.size()) - caret;
  if (remaining < p && AskYesNo(ui_string::kPatternFitsRemaining, {text, QString::number(p), QString::number(remaining)}) != IDYES) return;
  // The bytes from the caret on move back by the pattern; the data keeps its length.
  data.insert(caret, pattern);
  // GetData still returns the old bytes here, hence the old length. With 10 bytes, caret 8 and a
  // pattern of 4, the insert gives 14, the cut leaves two pattern bytes, and the caret goes to
  // min(12, 9).
  data.truncate(GetData().size());
  WriteBytes(0, data);
  SetCaret(std::min(caret + p, static_cast<int>(data.size()) - 1));
}

void VHexEdit::keyPressEvent(QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    CHexEditBase::keyPressEvent(event);
    return;
  }
  // Every other key with Ctrl is swallowed (no undo, no cut).
  switch (event->key()) {
    case Qt::Key_A: SelectAll(); break;
    case Qt::Key_C: Copy(); break;
    case Qt::Key_V: OnEditPaste(); break;
    default: break;
  }
}

void VHexEdit::OnExtendContextMenu(QMenu* menu) {
  menu->addSeparator();
  QAction* all = menu->addAction(tr("Select all"), this, &VHexEdit::SelectAll);
  all->setData(kCmdEditSelectAll);
  // The selection's end is exclusive, so 0 to the data's size means everything is selected
  // already.
  all->setEnabled(!(GetSelectionBegin() == 0 && GetSelectionEnd() == GetData().size()));
}
