#pragma once
// "Fill pattern": a pattern of hexadecimal bytes written repeatedly into a range of the hex
// editor's bytes: all of them, the selection, from the cursor to the end, or from the begin up to
// and with the cursor. A range of another length than the pattern is filled after asking.
#include <QByteArray>

#include "dialogs/framework/table_dialog.h"

class VMaskedControlImpl;

class VHexFillPatternDialog : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8382;
  static constexpr int kPatternEdit = 8638;
  static constexpr int kStrategyRadios[] = {8639, 8640, 8641, 8642};
  static constexpr int kStartEdit = 8644;
  static constexpr int kEndEdit = 8645;
  static constexpr int kCursorEdit = 8646;
  enum Strategy { kAll = 0, kSelection = 1, kToEnd = 2, kFromBegin = 3 };

  // The buffer is the caller's; it changes only with OK. The selection runs from start to end,
  // both included (-1 without a selection).
  VHexFillPatternDialog(QByteArray& buffer, int size, bool hasSelection, int selectionStart, int selectionEnd,
                        int cursor, QWidget* parent = nullptr);

  // The first and last byte that a strategy fills; false when the range is empty.
  static bool RangeOf(int strategy, int size, int selectionStart, int selectionEnd, int cursor, int* first,
                      int* last);
  // Writes the pattern cyclically over the bytes first to last, the first pattern byte first.
  static void Fill(QByteArray& bytes, const QByteArray& pattern, int first, int last);

 protected:
  // Fills the caller's buffer and closes; an odd pattern, or No to the length question, stays.
  void OnOK() override;
  void accept() override { OnOK(); }

 private:
  int CheckedStrategy() const;

  QByteArray& buffer_;
  int size_;
  bool hasSelection_;
  int selectionStart_;
  int selectionEnd_;
  int cursor_;
  VMaskedControlImpl* pattern_ = nullptr;
};
