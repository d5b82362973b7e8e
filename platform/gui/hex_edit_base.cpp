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
#include <QtEndian>

namespace {
constexpr int kAddressDigits = 8;
}

CHexEditBase::CHexEditBase(QWidget* parent) : QAbstractScrollArea(parent) {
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

void CHexEditBase::UpdateScroll() {
  const int rowHeight = fontMetrics().height();
  const int rows = (static_cast<int>(data_.size()) + bytesPerRow_ - 1) / bytesPerRow_;
  const int visible = std::max(1, viewport()->height() / std::max(1, rowHeight));
  verticalScrollBar()->setRange(0, std::max(0, rows - visible));
  verticalScrollBar()->setPageStep(visible);
}

void CHexEditBase::EnsureCaretVisible() {
  const int row = caret_ / bytesPerRow_;
  QScrollBar* v = verticalScrollBar();
  if (row < v->value()) v->setValue(row);
  if (row >= v->value() + v->pageStep()) v->setValue(row - v->pageStep() + 1);
}

void CHexEditBase::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScroll();
}

int CHexEditBase::ByteAt(const QPoint& p) const {
  const QFontMetrics fm = fontMetrics();
  const int cw = fm.horizontalAdvance(u'0');
  const int hexLeft = (kAddressDigits + 2) * cw;
  const int row = verticalScrollBar()->value() + p.y() / std::max(1, fm.height());
  const int col = std::clamp((p.x() - hexLeft) / (3 * cw), 0, bytesPerRow_ - 1);
  return std::clamp(row * bytesPerRow_ + col, 0, std::max(0, static_cast<int>(data_.size()) - 1));
}

void CHexEditBase::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QFontMetrics fm = fontMetrics();
  const int cw = fm.horizontalAdvance(u'0');
  const int rh = fm.height();
  const int hexLeft = (kAddressDigits + 2) * cw;
  const int charLeft = hexLeft + bytesPerRow_ * 3 * cw + cw;
  const QPalette pal = palette();
  p.fillRect(viewport()->rect(), readOnly_ ? pal.window() : pal.base());
  const int first = verticalScrollBar()->value();
  for (int row = first, y = 0; y < viewport()->height() && row * bytesPerRow_ < data_.size(); ++row, y += rh) {
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.drawText(0, y + fm.ascent(), QStringLiteral("%1").arg(row * bytesPerRow_, kAddressDigits, 16, QLatin1Char('0')).toUpper());
    for (int c = 0; c < bytesPerRow_; ++c) {
      const int i = row * bytesPerRow_ + c;
      if (i >= data_.size()) break;
      const QRect cell(hexLeft + c * 3 * cw, y, 2 * cw, rh);
      const bool selected = i >= selBegin_ && i < selEnd_;
      if (selected) p.fillRect(cell, pal.highlight());
      p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
      const auto b = static_cast<unsigned char>(data_[i]);
      p.drawText(cell.left(), y + fm.ascent(), QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
      p.setPen(pal.color(QPalette::Text));
      p.drawText(charLeft + c * cw, y + fm.ascent(), b >= 32 && b < 127 ? QString(QChar(b)) : QStringLiteral("."));
      if (i == caret_ && hasFocus()) p.fillRect(cell.left() + digit_ * cw, y, 1, rh, pal.text());
    }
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
  anchor_ = ByteAt(event->position().toPoint());
  SetSelection(0, 0);
  SetCaret(anchor_, 0);
}

void CHexEditBase::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (anchor_ < 0) return;
  const int at = ByteAt(event->position().toPoint());
  SetSelection(std::min(anchor_, at), std::max(anchor_, at) + 1);
  SetCaret(at, 0);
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
