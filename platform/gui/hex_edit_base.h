#pragma once
// A byte editor over a fixed-length block: an address column, the bytes as two hexadecimal
// digits each and the bytes as characters. Typing overwrites in place; the data never changes
// its length. The clipboard carries bytes as "BinaryData": a 32-bit byte count and the bytes.
#include <QAbstractScrollArea>
#include <QByteArray>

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
  static QByteArray MakeBinaryRecord(const QByteArray& bytes);
  static bool ReadBinaryRecord(const QByteArray& record, QByteArray& bytes);

  int BytesPerRow() const { return bytesPerRow_; }

 protected:
  // Entries a derived control adds to the context menu.
  virtual void OnExtendContextMenu(QMenu* menu) {}
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 public:
  // The context menu as it would be shown (the caller deletes it).
  QMenu* MakeContextMenu();

 private:
  int ByteAt(const QPoint& p) const;
  void UpdateScroll();
  void EnsureCaretVisible();

  QByteArray data_;
  bool readOnly_ = false;
  int caret_ = 0;
  int digit_ = 0;
  int selBegin_ = 0;
  int selEnd_ = 0;
  int anchor_ = 0;
  int bytesPerRow_ = 8;
};
