#pragma once
// A byte editor over a fixed-length block: an optional address column, the bytes as two
// hexadecimal digits each and an optional column of the bytes as characters, each column in its
// own colours. Typing overwrites in place; the data never changes its length. The clipboard carries bytes as "BinaryData": a 32-bit byte count and the bytes.
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QTimer>
#include <utility>

#include "platform/gui/edit_commands.h"

class QMenu;

inline const QString kBinaryDataMime = QStringLiteral("application/x-qt-windows-mime;value=\"BinaryData\"");


class CHexEditBase : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CHexEditBase(QWidget* parent = nullptr);

  void SetData(const QByteArray& data);
  const QByteArray& GetData() const { return data_; }
  virtual void SetReadOnly(bool readOnly, bool redraw = true);
  bool IsReadOnly() const { return readOnly_; }

  // Caret on a byte (with the digit of that byte: 0 high, 1 low).
  void SetCaret(int byte, int digit = 0);
  int GetCaret() const { return caret_; }
  int GetCaretDigit() const { return digit_; }
  // Selection of the bytes [begin, end); empty when begin == end.
  void SetSelection(int begin, int end);
  int GetSelectionBegin() const { return selBegin_; }
  int GetSelectionEnd() const { return selEnd_; }
  bool HasSelection() const { return selEnd_ > selBegin_; }
  void SelectAll();
  void Copy();
  // Overwrites the bytes at the caret (or the selection's start) with the clipboard's bytes,
  // cut at the end of the data.
  void Paste();
  // Overwrites from `at` on; bytes past the end are dropped.
  void WriteBytes(int at, const QByteArray& bytes);

  // The clipboard record form.
  // True for a font whose characters are all of one width, which the columns need.
  static bool IsFixedPitchFont(const QFont& font);
  static QByteArray MakeBinaryRecord(const QByteArray& bytes);
  static bool ReadBinaryRecord(const QByteArray& record, QByteArray& bytes);
  // The text form of the bytes [begin, end) of data: one line per row touched, the digit pairs
  // separated by single spaces and each line ended by "\n"; a selection longer than one row's
  // worth of bytes starts its first line at the column of its first byte.
  static QString CopyText(const QByteArray& data, int begin, int end, int bytesPerRow);

  int BytesPerRow() const { return bytesPerRow_; }

  // The side columns, both hidden at first.
  void ShowAddress(bool show, bool redraw = true);
  void ShowCharacters(bool show, bool redraw = true);
  bool IsAddressShown() const { return showAddress_; }
  bool AreCharactersShown() const { return showChars_; }
  void SetAddressColors(const QColor& background, const QColor& text, bool redraw = true);
  void SetHexColors(const QColor& background, const QColor& text, bool redraw = true);
  void SetCharColors(const QColor& background, const QColor& text, bool redraw = true);

  // Where the columns stand in the viewport (x and width; the address and character columns
  // are 0 wide while hidden), with the data rectangle inside the margins.
  struct Columns {
    int charWidth = 0, rowHeight = 0;
    QRect data;
    int addressX = 0, addressWidth = 0;
    int hexX = 0, hexWidth = 0, hexTextWidth = 0;
    int charX = 0, charColumnWidth = 0;
  };
  Columns Layout() const;
  // The byte and digit (0 high, 1 low) under a viewport point; past the data the last byte's
  // low digit.
  std::pair<int, int> HitTest(const QPoint& p) const;
  // While a selection is dragged above or below the data, the view scrolls by itself: a tick
  // every 5 ms, one row each time a countdown (the farther the pointer, the shorter) runs out.
  bool IsAutoScrolling() const { return autoScroll_.isActive(); }
  int AutoScrollDirection() const { return autoDirection_; }
  void AutoScrollTick();

 signals:
  // The data changed by typing or pasting.
  void changed();

 protected:
  // Entries a derived control adds to the context menu.
  virtual void OnExtendContextMenu(QMenu* menu) {}
  // The paste of the context menu (a derived control may paste its own way).
  virtual void PasteCommand() { Paste(); }
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 public:
  // The context menu as it would be shown (the caller deletes it).
  QMenu* MakeContextMenu();

 private:
  // Moves the caret to target (clamped to the data) with the digit; Shift selects from the anchor.
  void MoveCaret(int target, int digit, bool shift);
  void UpdateScroll();
  void EnsureCaretVisible();
  // Shows or hides a column (the address or the characters) and keeps the caret in view.
  void ShowColumn(bool CHexEditBase::*shown, bool show, bool redraw);

  QByteArray data_;
  bool readOnly_ = false;
  int caret_ = 0;
  int digit_ = 0;
  int selBegin_ = 0;
  int selEnd_ = 0;
  int anchor_ = -1;  // where a Shift or mouse selection started; -1 when none
  int bytesPerRow_ = 16;
  QFont fixedFont_;  // the last fixed-pitch font; a proportional one is refused
  // Selects from the anchor to the byte under the point.
  void DragTo(const QPoint& p);
  void StopAutoScroll();
  QTimer autoScroll_;
  int autoDirection_ = 0;  // -1 up, +1 down
  int autoDelay_ = 0;      // ticks between two rows
  int autoCountdown_ = 0;
  QPoint lastPoint_;
  QRect dragRect_;  // around the press; a move inside it selects nothing yet
  bool showAddress_ = false;
  bool showChars_ = false;
  struct ColorPair {
    QColor background, text;
  };
  ColorPair addressColors_{QColor(90, 0, 0), QColor(255, 0, 0)};
  ColorPair hexColors_{QColor(180, 210, 190), QColor(0, 0, 255)};
  ColorPair charColors_{QColor(0, 20, 0), QColor(0, 255, 0)};
  QColor controlBackground_{210, 210, 210};
  bool restoringFont_ = false;
};
