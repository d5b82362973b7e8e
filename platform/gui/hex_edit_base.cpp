#include "platform/gui/hex_edit_base.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtEndian>

namespace {
constexpr int kAddressDigits = 8;
// The margin around the data, and the gap after the address and the hex column.
constexpr int kHexMargin = 5;
}

CHexEditBase::CHexEditBase(QWidget* parent) : QAbstractScrollArea(parent) {
  autoScroll_.setInterval(5);
  connect(&autoScroll_, &QTimer::timeout, this, &CHexEditBase::AutoScrollTick);
  fixedFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  setFont(fixedFont_);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
}

void CHexEditBase::SetData(const QByteArray& data) {
  data_ = data;
  caret_ = digit_ = selBegin_ = selEnd_ = 0;
  anchor_ = -1;
  UpdateScroll();
  viewport()->update();
}

void CHexEditBase::SetReadOnly(bool readOnly, bool redraw) {
  readOnly_ = readOnly;
  if (redraw) viewport()->update();
}

void CHexEditBase::SetCaret(int byte, int digit) {
  caret_ = std::clamp(byte, 0, std::max(0, static_cast<int>(data_.size()) - 1));
  digit_ = digit ? 1 : 0;
  EnsureCaretVisible();
  viewport()->update();
}

void CHexEditBase::SetSelection(int begin, int end) {
  const int n = static_cast<int>(data_.size());
  selBegin_ = std::clamp(std::min(begin, end), 0, n);
  selEnd_ = std::clamp(std::max(begin, end), 0, n);
  viewport()->update();
}

void CHexEditBase::SelectAll() { SetSelection(0, static_cast<int>(data_.size())); }

QByteArray CHexEditBase::MakeBinaryRecord(const QByteArray& bytes) {
  QByteArray record(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(bytes.size()), record.data());
  return record + bytes;
}

bool CHexEditBase::ReadBinaryRecord(const QByteArray& record, QByteArray& bytes) {
  if (record.size() < 4) return false;
  const quint32 n = qFromLittleEndian<quint32>(record.constData());
  if (n > static_cast<quint32>(record.size() - 4)) return false;
  bytes = record.mid(4, static_cast<qsizetype>(n));
  return true;
}

QString CHexEditBase::CopyText(const QByteArray& data, int begin, int end, int bytesPerRow) {
  begin = std::clamp(begin, 0, static_cast<int>(data.size()));
  end = std::clamp(end, begin, static_cast<int>(data.size()));
  if (end <= begin || bytesPerRow < 1) return {};
  QString text;
  // Only a selection of more than a row's worth of bytes keeps the columns of its first line.
  if (end - 1 - begin > bytesPerRow) text += QString(3 * (begin % bytesPerRow), u' ');
  for (int i = begin; i < end; ++i) {
    const bool lineEnd = i == end - 1 || (i + 1) % bytesPerRow == 0;
    text += QStringLiteral("%1").arg(static_cast<unsigned char>(data[i]), 2, 16, QLatin1Char('0')).toUpper();
    text += lineEnd ? u'\n' : u' ';
  }
  return text;
}

void CHexEditBase::Copy() {
  if (!HasSelection()) return;
  auto* mime = new QMimeData;
  const QByteArray bytes = data_.mid(selBegin_, selEnd_ - selBegin_);
  mime->setData(kBinaryDataMime, MakeBinaryRecord(bytes));
  mime->setText(CopyText(data_, selBegin_, selEnd_, bytesPerRow_));
  QApplication::clipboard()->setMimeData(mime);
}

void CHexEditBase::WriteBytes(int at, const QByteArray& bytes) {
  int written = 0;
  for (int i = 0; i < bytes.size() && at + i < data_.size(); ++i, ++written) data_[at + i] = bytes[i];
  viewport()->update();
  if (written > 0) emit changed();
}

void CHexEditBase::Paste() {
  if (readOnly_ || data_.isEmpty()) return;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  QByteArray bytes;
  if (!mime || !ReadBinaryRecord(mime->data(kBinaryDataMime), bytes)) return;
  const int at = HasSelection() ? selBegin_ : caret_;
  // The data keeps its length: what does not fit is cut at the end.
  const int n = std::min(static_cast<int>(bytes.size()), static_cast<int>(data_.size()) - at);
  if (n <= 0) return;
  WriteBytes(at, bytes.left(n));
  SetSelection(at, at + n);
  SetCaret(at + n - 1, 1);
}

CHexEditBase::Columns CHexEditBase::Layout() const {
  const QFontMetrics fm = fontMetrics();
  Columns c;
  c.charWidth = std::max(1, fm.horizontalAdvance(u'0'));
  c.rowHeight = std::max(1, fm.height());
  const QRect client = viewport()->rect();
  c.data = QRect(client.left() + kHexMargin, client.top() + kHexMargin, std::max(0, client.width() - 2 * kHexMargin),
                 std::max(0, client.height() - 2 * kHexMargin));
  c.addressWidth = showAddress_ ? kAddressDigits * c.charWidth + kHexMargin : 0;
  c.hexX = c.addressX + c.addressWidth;
  c.hexTextWidth = c.charWidth * (3 * bytesPerRow_ - 1);
  c.hexWidth = c.hexTextWidth + kHexMargin;
  c.charX = c.hexX + c.hexTextWidth + kHexMargin;
  c.charColumnWidth = showChars_ ? c.charWidth * bytesPerRow_ : 0;
  return c;
}

void CHexEditBase::UpdateScroll() {
  const Columns c = Layout();
  const int rows = (static_cast<int>(data_.size()) + bytesPerRow_ - 1) / bytesPerRow_;
  const int visible = std::max(1, c.data.height() / c.rowHeight);
  verticalScrollBar()->setRange(0, std::max(0, rows - visible));
  verticalScrollBar()->setPageStep(visible);
  const int total = showChars_ ? c.charX + c.charColumnWidth : c.hexX + c.hexWidth;
  horizontalScrollBar()->setRange(0, std::max(0, total - c.data.width()));
  horizontalScrollBar()->setPageStep(std::max(1, c.data.width()));
  horizontalScrollBar()->setSingleStep(c.charWidth);
}

void CHexEditBase::EnsureCaretVisible() {
  const int row = caret_ / bytesPerRow_;
  QScrollBar* v = verticalScrollBar();
  if (row < v->value()) v->setValue(row);
  if (row >= v->value() + v->pageStep()) v->setValue(row - v->pageStep() + 1);
  const Columns c = Layout();
  const int x = c.hexX + c.charWidth * (digit_ + (caret_ % bytesPerRow_) * 3);
  QScrollBar* h = horizontalScrollBar();
  if (x < h->value()) h->setValue(x);
  if (x + c.charWidth > h->value() + c.data.width()) h->setValue(x + c.charWidth - c.data.width());
}

void CHexEditBase::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScroll();
}

void CHexEditBase::scrollContentsBy(int, int) { viewport()->update(); }

void CHexEditBase::ShowColumn(bool CHexEditBase::*shown, bool show, bool redraw) {
  if (show == this->*shown) return;
  this->*shown = show;
  UpdateScroll();
  EnsureCaretVisible();
  if (redraw) viewport()->update();
}

void CHexEditBase::ShowAddress(bool show, bool redraw) { ShowColumn(&CHexEditBase::showAddress_, show, redraw); }

void CHexEditBase::ShowCharacters(bool show, bool redraw) { ShowColumn(&CHexEditBase::showChars_, show, redraw); }

void CHexEditBase::SetAddressColors(const QColor& background, const QColor& text, bool redraw) {
  addressColors_ = {background, text};
  if (redraw) viewport()->update();
}

void CHexEditBase::SetHexColors(const QColor& background, const QColor& text, bool redraw) {
  hexColors_ = {background, text};
  if (redraw) viewport()->update();
}

void CHexEditBase::SetCharColors(const QColor& background, const QColor& text, bool redraw) {
  charColors_ = {background, text};
  if (redraw) viewport()->update();
}

std::pair<int, int> CHexEditBase::HitTest(const QPoint& p) const {
  const int n = static_cast<int>(data_.size());
  if (n == 0) return {0, 0};
  const Columns c = Layout();
  // Half a character to the right, so that a click nearer the next digit lands on it.
  int x = p.x() + horizontalScrollBar()->value() + c.charWidth / 2 - kHexMargin;
  const int visibleRows = std::max(1, (c.data.height() + c.rowHeight - 1) / c.rowHeight);
  const int y = std::clamp(p.y() - c.data.top(), 0, visibleRows * c.rowHeight - 1);
  x = std::clamp(x, c.hexX, c.hexX + c.hexTextWidth - 1);
  const int column = (x - c.hexX) / c.charWidth;
  const int index = column / 3 + (y / c.rowHeight + verticalScrollBar()->value()) * bytesPerRow_;
  if (index >= n) return {n - 1, 1};
  return {index, column % 3 == 0 ? 0 : 1};
}

void CHexEditBase::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const Columns c = Layout();
  const QFontMetrics fm = fontMetrics();
  const int cw = c.charWidth;
  const int rh = c.rowHeight;
  const QPalette pal = palette();
  p.fillRect(viewport()->rect(), controlBackground_);
  p.setClipRect(c.data.adjusted(-2, 0, 2, 0));
  const int left = c.data.left() - horizontalScrollBar()->value();
  const int top = c.data.top();
  const int n = static_cast<int>(data_.size());
  const int first = verticalScrollBar()->value();
  const int rows = (c.data.height() + rh - 1) / rh;
  const bool focus = hasFocus();
  const QColor selBackground = focus ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button);
  const QColor selText = focus ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
  if (showAddress_ && n > 0) {
    p.fillRect(QRect(left + c.addressX, top, c.addressWidth - kHexMargin, c.data.height()), addressColors_.background);
    p.setPen(addressColors_.text);
    for (int r = 0; r < rows && (first + r) * bytesPerRow_ < n; ++r)
      p.drawText(left + c.addressX, top + r * rh + fm.ascent(),
                 QStringLiteral("%1").arg((first + r) * bytesPerRow_, kAddressDigits, 16, QLatin1Char('0')).toUpper());
  }
  p.fillRect(QRect(left + c.hexX, top, c.hexTextWidth, c.data.height()), hexColors_.background);
  if (showChars_) p.fillRect(QRect(left + c.charX, top, c.charColumnWidth, c.data.height()), charColors_.background);
  for (int r = 0; r < rows && (first + r) * bytesPerRow_ < n; ++r) {
    const int y = top + r * rh;
    for (int col = 0; col < bytesPerRow_; ++col) {
      const int i = (first + r) * bytesPerRow_ + col;
      if (i >= n) break;
      const int x = left + c.hexX + col * 3 * cw;
      const bool selected = i >= selBegin_ && i < selEnd_;
      if (selected) {
        // The selection runs on through the blank between two selected bytes.
        const bool nextSelected = i + 1 < selEnd_ && col + 1 < bytesPerRow_;
        p.fillRect(QRect(x, y, (nextSelected ? 3 : 2) * cw + 1, rh + 1), selBackground);
      }
      p.setPen(selected ? selText : hexColors_.text);
      const auto b = static_cast<unsigned char>(data_[i]);
      p.drawText(x, y + fm.ascent(), QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
      if (showChars_) {
        p.setPen(charColors_.text);
        p.drawText(left + c.charX + col * cw, y + fm.ascent(), b >= 32 && b < 127 ? QString(QChar(b)) : QStringLiteral("."));
      }
    }
  }
  if (focus && n > 0 && caret_ / bytesPerRow_ >= first && caret_ / bytesPerRow_ < first + rows) {
    // The caret covers its digit, one pixel below the row's top.
    const int x = left + c.hexX + cw * (digit_ + (caret_ % bytesPerRow_) * 3);
    const int y = top + (caret_ / bytesPerRow_ - first) * rh + 1;
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(QRect(x, y, cw, rh - 1), Qt::white);
  }
}

void CHexEditBase::MoveCaret(int target, int digit, bool shift) {
  const int n = static_cast<int>(data_.size());
  if (n == 0) return;
  // Past the end stops on the last byte's low digit, before the start on byte 0's high digit.
  if (target >= n) {
    target = n - 1;
    digit = 1;
  } else if (target < 0) {
    target = 0;
    digit = 0;
  }
  if (shift) {
    if (anchor_ < 0) anchor_ = caret_;
    SetSelection(std::min(anchor_, target), std::max(anchor_, target) + 1);
  } else {
    anchor_ = -1;
    SetSelection(0, 0);
  }
  SetCaret(target, digit);
}

void CHexEditBase::keyPressEvent(QKeyEvent* event) {
  const int n = static_cast<int>(data_.size());
  if (n == 0) return;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int rows = std::max(1, verticalScrollBar()->pageStep());
  switch (event->key()) {
    case Qt::Key_Left: MoveCaret(digit_ == 0 ? caret_ - 1 : caret_, 1 - digit_, shift); return;
    case Qt::Key_Right: MoveCaret(digit_ == 1 ? caret_ + 1 : caret_, 1 - digit_, shift); return;
    case Qt::Key_Up: MoveCaret(caret_ - bytesPerRow_, digit_, shift); return;
    case Qt::Key_Down: MoveCaret(caret_ + bytesPerRow_, digit_, shift); return;
    case Qt::Key_PageUp: MoveCaret(caret_ - (rows - 1) * bytesPerRow_, digit_, shift); return;
    case Qt::Key_PageDown: MoveCaret(caret_ + (rows - 1) * bytesPerRow_, digit_, shift); return;
    case Qt::Key_Home: MoveCaret(0, 0, shift); return;
    case Qt::Key_End: MoveCaret(n - 1, 1, shift); return;
    default: break;
  }
  const QString t = event->text();
  bool ok = false;
  const int v = t.size() == 1 ? t.toInt(&ok, 16) : 0;
  if (!ok || readOnly_ || event->modifiers() & Qt::ControlModifier || caret_ >= n) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  auto b = static_cast<unsigned char>(data_[caret_]);
  b = digit_ == 0 ? static_cast<unsigned char>((b & 0x0F) | (v << 4)) : static_cast<unsigned char>((b & 0xF0) | v);
  data_[caret_] = static_cast<char>(b);
  // The high digit goes on to the low one, the low digit to the next byte (the last byte keeps
  // the caret on its low digit).
  if (digit_ == 0) SetCaret(caret_, 1);
  else if (caret_ + 1 < n) SetCaret(caret_ + 1, 0);
  else SetCaret(caret_, 1);
  emit changed();
}

bool CHexEditBase::IsFixedPitchFont(const QFont& font) {
  if (QFontInfo(font).fixedPitch()) return true;
  // Some monospaced families do not say so in their font information: their glyphs do.
  const QFontMetrics m(font);
  const int width = m.horizontalAdvance(QLatin1Char('0'));
  return width > 0 && m.horizontalAdvance(QLatin1Char('i')) == width && m.horizontalAdvance(QLatin1Char('W')) == width &&
         m.horizontalAdvance(QLatin1Char('.')) == width;
}

void CHexEditBase::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange || restoringFont_) return;
  if (IsFixedPitchFont(font())) {
    fixedFont_ = font();
  } else {
    // The columns line up only in a fixed-pitch font.
    restoringFont_ = true;
    setFont(fixedFont_);
    restoringFont_ = false;
  }
  UpdateScroll();
  viewport()->update();
}

void CHexEditBase::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (data_.isEmpty() || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const auto [byte, digit] = HitTest(at);
  SetSelection(0, 0);
  SetCaret(byte, digit);
  anchor_ = caret_;
  const int w = QApplication::startDragDistance();
  dragRect_ = QRect(at - QPoint(w, w), at + QPoint(w, w));
}

void CHexEditBase::DragTo(const QPoint& p) {
  const auto [byte, digit] = HitTest(p);
  SetSelection(std::min(anchor_, byte), std::max(anchor_, byte) + 1);
  SetCaret(byte, digit);
}

void CHexEditBase::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (anchor_ < 0 || data_.isEmpty()) return;
  const QPoint at = event->position().toPoint();
  // A small move after the press is no drag yet.
  if (dragRect_.isValid()) {
    if (dragRect_.contains(at)) return;
    dragRect_ = QRect();
  }
  lastPoint_ = at;
  const QRect data = Layout().data;
  const int direction = at.y() < data.top() ? -1 : at.y() > data.bottom() ? 1 : 0;
  if (direction == 0) {
    StopAutoScroll();
  } else {
    const int distance = direction < 0 ? data.top() - at.y() : at.y() - data.bottom();
    autoDirection_ = direction;
    autoDelay_ = 7 - std::min((distance + 1) / 5, 6);
    if (!autoScroll_.isActive()) {
      autoCountdown_ = 0;
      autoScroll_.start();
    }
  }
  DragTo(at);
}

void CHexEditBase::AutoScrollTick() {
  if (autoCountdown_ > 0) {
    --autoCountdown_;
    return;
  }
  autoCountdown_ = autoDelay_;
  QScrollBar* v = verticalScrollBar();
  v->setValue(v->value() + autoDirection_);
  if (anchor_ >= 0 && !data_.isEmpty()) DragTo(lastPoint_);
}

void CHexEditBase::StopAutoScroll() {
  autoScroll_.stop();
  autoDirection_ = 0;
}

void CHexEditBase::mouseReleaseEvent(QMouseEvent* event) {
  StopAutoScroll();
  dragRect_ = QRect();
  viewport()->update();
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void CHexEditBase::mouseDoubleClickEvent(QMouseEvent* event) {
  setFocus();
  if (data_.isEmpty()) return;
  const auto [byte, digit] = HitTest(event->position().toPoint());
  SetCaret(byte, digit);
  anchor_ = byte;
  SetSelection(byte, byte + 1);
}

void CHexEditBase::wheelEvent(QWheelEvent* event) {
  QScrollBar* v = verticalScrollBar();
  v->setValue(v->value() - event->angleDelta().y() / 120);
  event->accept();
}

QMenu* CHexEditBase::MakeContextMenu() {
  auto* menu = new QMenu(this);
  QAction* copy = menu->addAction(tr("Copy"), this, &CHexEditBase::Copy);
  copy->setData(kCmdEditCopy);
  copy->setEnabled(HasSelection());
  QAction* paste = menu->addAction(tr("Paste"), this, [this] { PasteCommand(); });
  paste->setData(kCmdEditPaste);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  paste->setEnabled(!readOnly_ && mime && mime->hasFormat(kBinaryDataMime));
  OnExtendContextMenu(menu);
  return menu;
}

void CHexEditBase::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu();
  menu->exec(event->globalPos());
  delete menu;
}
