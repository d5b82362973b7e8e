#pragma once
// "Hex-Editor": a fixed number of bytes in the hex edit control, changed by typing, pasting or
// filling ranges with a pattern. The input is a text (its characters are the bytes), a "0x"
// number or colon hex bytes; the result is the bytes as a text when all of them are printable,
// else as a "0x" number.
#include <QByteArray>
#include <QString>

#include "dialogs/framework/table_dialog.h"

class VHexEdit;

class VHexEditorDialog : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8381;
  static constexpr int kHexEdit = 8636;
  static constexpr int kFillPattern = 8637;

  // size: the bytes edited; binary: the text is colon hex.
  VHexEditorDialog(int size, const QString& text, bool binary, QWidget* parent = nullptr);

  // After OK: the edited bytes as text.
  const QString& GetResult() const { return result_; }
  VHexEdit* HexEdit() const { return edit_; }

  // The bytes a value holds, filled up with zero bytes (or cut) to the size.
  static QByteArray BytesOf(const QString& text, bool binary, int size);
  // The bytes as characters when every one is printable, else "0x" and two upper-case digits
  // per byte.
  static QString TextOf(const QByteArray& bytes);

 protected:
  // The edited bytes into the result, then closes.
  void OnOK() override;
  void accept() override { OnOK(); }
  // Enter anywhere in the dialog confirms it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnFillPattern();

  int size_;
  QString result_;
  VHexEdit* edit_ = nullptr;
};
