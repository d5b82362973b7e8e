/*
 * Edits a fixed number of bytes that come in and go out as text. BytesOf turns the incoming text
 * into exactly size_ bytes for the hex control, typing or OnFillPattern changes them there, and
 * OnOK brings them to size_ again before TextOf writes the result. Until OK the result stays
 * empty.
 */
#include "dialogs/constants/hex_editor_dialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "dialogs/constants/constant_sheets.h"
#include "dialogs/constants/fill_pattern_dialog.h"
#include "ui/hex_edit.h"

namespace {

// Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
// unsigned, they fail the second.
bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

QByteArray VHexEditorDialog::BytesOf(const QString& text, bool binary, int size) {
  QByteArray bytes;
  // With size 4, "41:42" as binary and "0x4142" as text both give 41 42 00 00.
  if (binary || StartsWithHexPrefix(text)) {
    const QString hex = binary ? text : TextToColonHex(text, 0);
    // The colons are no hex digits: they are passed over.
    if (!text.isEmpty()) bytes = QByteArray::fromHex(hex.toLatin1());
  } else {
    bytes = text.toLatin1();
  }
  bytes.resize(std::max(size, 0), '\0');
  return bytes;
}

// A zero byte is not printable: "AB" edited in 4 bytes comes back as "0x41420000", in 2 bytes as
// "AB". No bytes at all give an empty text.
QString VHexEditorDialog::TextOf(const QByteArray& bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), IsPrintable)) return QString::fromLatin1(bytes);
  return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()).toUpper();
}

namespace {

using HexEditorDlg = VHexEditorDialog;

constexpr VControlSpec kHexEditorControls[] = {
    {HexEditorDlg::kHexEdit, VCtl::HexEdit, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {HexEditorDlg::kFillPattern, VCtl::Button, "Fill pattern ...", 1, 0, 1, kAnchorMoveY},
};

}  // namespace

VHexEditorDialog::VHexEditorDialog(int size, const QString& text, bool binary, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Hex-Editor"), kHexEditorControls, VDlgButtons::OkCancel, parent,
                   true),
      size_(std::max(size, 0)),
      edit_(ControlAs<VHexEdit>(kHexEdit)) {
  edit_->ShowAddress(true, false);
  edit_->ShowCharacters(true, false);
  const QColor white(0xFF, 0xFF, 0xFF), nearBlack(0x01, 0x01, 0x01);
  edit_->SetAddressColors(white, nearBlack, false);
  edit_->SetHexColors(white, nearBlack, false);
  edit_->SetCharColors(white, nearBlack, false);
  edit_->SetData(BytesOf(text, binary, size_));
  Button(kFillPattern)->setAutoDefault(false);
  OnClicked(kFillPattern, [this] { OnFillPattern(); });
  // The filter reaches only widgets that exist by now, so this follows the creation of the
  // controls. It sees Enter before the focused widget does: on the fill button, Enter confirms the
  // dialog instead of pressing the button.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  resize(620, 260);
}

bool VHexEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  return VTableDialog::eventFilter(watched, event);
}

void VHexEditorDialog::OnOK() {
  QByteArray bytes = edit_->GetData();
  bytes.resize(size_, '\0');
  result_ = TextOf(bytes);
  VTableDialog::OnOK();
}

void VHexEditorDialog::OnFillPattern() {
  // The fill dialog writes into this copy; the control takes it over only after OK.
  QByteArray buffer = edit_->GetData();
  buffer.resize(size_, '\0');
  const bool hasSelection = edit_->HasSelection();
  // The control's selection ends after its last byte; the fill's ends on it.
  const int start = hasSelection ? edit_->GetSelectionBegin() : -1;
  const int end = hasSelection ? edit_->GetSelectionEnd() - 1 : -1;
  const int cursor = edit_->GetCaret();
  VHexFillPatternDialog fill(buffer, size_, hasSelection, start, end, cursor, this);
  if (fill.DoModal() == kModalOk) edit_->SetData(buffer);
  edit_->setFocus();
  // The caret returns to its place after Cancel too, with the selection collapsed onto it.
  edit_->SetSelection(cursor, cursor);
  edit_->SetCaret(cursor);
}
