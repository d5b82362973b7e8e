#include "platform/gui/hex_edit_base.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QtEndian>

namespace {
constexpr int kAddressDigits = 4;
}

CHexEditBase::CHexEditBase(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
}

void CHexEditBase::SetData(const QByteArray& data) {
  data_ = data;
  caret_ = digit_ = selBegin_ = selEnd_ = anchor_ = 0;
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

void CHexEditBase::Copy() {
  if (!HasSelection()) return;
  auto* mime = new QMimeData;
  const QByteArray bytes = data_.mid(selBegin_, selEnd_ - selBegin_);
  mime->setData(kBinaryDataMime, MakeBinaryRecord(bytes));
  mime->setText(QString::fromLatin1(bytes.toHex(' ')));
  QApplication::clipboard()->setMimeData(mime);
}

void CHexEditBase::WriteBytes(int at, const QByteArray& bytes) {
  for (int i = 0; i < bytes.size() && at + i < data_.size(); ++i) data_[at + i] = bytes[i];
  viewport()->update();
}

void CHexEditBase::Paste() {
  if (readOnly_ || data_.isEmpty()) return;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  QByteArray bytes;
  if (!mime || !ReadBinaryRecord(mime->data(kBinaryDataMime), bytes)) return;
  WriteBytes(HasSelection() ? selBegin_ : caret_, bytes);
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

void CHexEditBase::keyPressEvent(QKeyEvent* event) {
  const int n = static_cast<int>(data_.size());
  if (n == 0) return;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  int target = caret_;
  switch (event->key()) {
    case Qt::Key_Left: target = caret_ - 1; break;
    case Qt::Key_Right: target = caret_ + 1; break;
    case Qt::Key_Up: target = caret_ - bytesPerRow_; break;
    case Qt::Key_Down: target = caret_ + bytesPerRow_; break;
    case Qt::Key_PageUp: target = caret_ - (verticalScrollBar()->pageStep() - 1) * bytesPerRow_; break;
    case Qt::Key_PageDown: target = caret_ + (verticalScrollBar()->pageStep() - 1) * bytesPerRow_; break;
    case Qt::Key_Home: target = caret_ - caret_ % bytesPerRow_; break;
    case Qt::Key_End: target = std::min(n - 1, caret_ - caret_ % bytesPerRow_ + bytesPerRow_ - 1); break;
    default: {
      const QString t = event->text();
      bool ok = false;
      const int v = t.size() == 1 ? t.toInt(&ok, 16) : 0;
      if (!ok || readOnly_ || event->modifiers() & Qt::ControlModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
      }
      auto b = static_cast<unsigned char>(data_[caret_]);
      b = digit_ == 0 ? static_cast<unsigned char>((b & 0x0F) | (v << 4)) : static_cast<unsigned char>((b & 0xF0) | v);
      data_[caret_] = static_cast<char>(b);
      if (digit_ == 0)
        SetCaret(caret_, 1);
      else
        SetCaret(caret_ + 1, 0);
      return;
    }
  }
  target = std::clamp(target, 0, n - 1);
  if (shift) {
    if (!HasSelection()) anchor_ = caret_;
    SetSelection(anchor_, target + (target >= anchor_ ? 1 : 0));
  } else {
    SetSelection(0, 0);
  }
  SetCaret(target, 0);
}

void CHexEditBase::mousePressEvent(QMouseEvent* event) {
  setFocus();
  anchor_ = ByteAt(event->position().toPoint());
  SetSelection(0, 0);
  SetCaret(anchor_, 0);
}

void CHexEditBase::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const int at = ByteAt(event->position().toPoint());
  SetSelection(anchor_, at + (at >= anchor_ ? 1 : 0));
  SetCaret(at, 0);
}

QMenu* CHexEditBase::MakeContextMenu() {
  auto* menu = new QMenu(this);
  QAction* copy = menu->addAction(tr("&Copy"), this, &CHexEditBase::Copy);
  copy->setEnabled(HasSelection());
  OnExtendContextMenu(menu);
  return menu;
}

void CHexEditBase::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu();
  menu->exec(event->globalPos());
  delete menu;
}
