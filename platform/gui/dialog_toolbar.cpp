/*
 * Builds a command bar inside a dialog from an image strip and shows two kinds of tips: fixed or
 * computed texts for child widgets, and the full text of view cells that are cut off. The bar
 * emits commandTriggered on a click and takes its buttons' enabled state from a callback at idle
 * time. The cell tip is driven by the viewport's mouse events and by a timer, and both go through
 * ShowTip, which also closes the tip when given an invalid index.
 */
#include "platform/gui/dialog_toolbar.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

QImage MakeGreenTransparent(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The mask leaves alpha out of the comparison, so pure green of any opacity becomes fully
    // transparent; a near green such as 0x0001FF00 stays.
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == 0x0000FF00) line[x] = 0;
  }
  return out;
}

// ---- toolbar

VDialogToolbar::VDialogToolbar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QString::number(kChildId));
  setMovable(false);
  setFloatable(false);
}

bool VDialogToolbar::CreateInWindow(QWidget* host, int toolbarId, const QImage& strip, const QList<Button>& buttons) {
  if (!host) return false;
  setParent(host);
  setProperty("toolbarId", toolbarId);
  const QImage images = MakeGreenTransparent(strip);
  const int side = images.height();
  // Counts pictures, not list entries: a separator takes no cell from the strip. With a strip 48
  // wide and 16 high, the third button copies from x = 32, and a fourth gets an empty icon but
  // still works.
  int cell = 0;
  for (const Button& b : buttons) {
    if (b.commandId == 0) {
      addSeparator();
      continue;
    }
    QIcon icon;
    if (side > 0 && (cell + 1) * side <= images.width())
      icon = QIcon(QPixmap::fromImage(images.copy(cell * side, 0, side, side)));
    ++cell;
    QAction* a = addAction(icon, b.tip);
    a->setToolTip(b.tip);
    a->setData(b.commandId);
    a->setObjectName(QString::number(b.commandId));
    connect(a, &QAction::triggered, this, [this, id = b.commandId] { emit commandTriggered(id); });
    actions_.insert(b.commandId, a);
  }
  if (side > 0) setIconSize(QSize(side, side));
  return !buttons.isEmpty();
}

void VDialogToolbar::OnIdleUpdateCmdUI(bool disableIfNoHandler) {
  if (!isVisible() || !parentWidget()) return;
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
    // A handler that returns true without touching the flag enables the button. Without an answer
    // the button is disabled or, if disableIfNoHandler is false, left as it was.
    bool enabled = true;
    if (update_ && update_(it.key(), enabled))
      it.value()->setEnabled(enabled);
    else if (disableIfNoHandler)
      it.value()->setEnabled(false);
  }
}

void VDialogToolbar::paintEvent(QPaintEvent* event) {
  QToolBar::paintEvent(event);
  if (!bottomLineSwitch) return;
  // The line that sets the bar off from the dialog below it.
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(0, height() - 2, width(), height() - 2);
}

// ---- tool tips of child windows

void VToolTipCtrl::AddWindowTool(QWidget* child, const QString& text) {
  AddWindowTool(child, [text] { return text; });
}

void VToolTipCtrl::AddWindowTool(QWidget* child, std::function<QString()> text) {
  if (!child) return;
  // A second call for the same child only replaces its text, so the filter and the connection are
  // made once. The entry goes when the child is destroyed; the captured pointer serves only as a
  // key by then.
  if (!tools_.contains(child)) {
    child->installEventFilter(this);
    connect(child, &QObject::destroyed, this, [this, child] { tools_.remove(child); });
  }
  tools_.insert(child, std::move(text));
}

QString VToolTipCtrl::FitTipText(const QString& text) {
  if (text.size() < kMaxTipLength) return text;
  // The result has kMaxTipLength - 1 characters, the same as the longest text returned whole.
  return text.left(kMaxTipLength - 4) + QStringLiteral("...");
}

QString VToolTipCtrl::TipText(QWidget* child) const {
  const auto it = tools_.constFind(child);
  return it == tools_.cend() || !*it ? QString() : FitTipText((*it)());
}

bool VToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* widget = static_cast<QWidget*>(watched);
    const QString text = TipText(widget);
    if (!text.isEmpty()) QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
    // The event is consumed even when there is no text, so the child's own tool tip does not
    // appear instead.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// ---- cell tip

VSECToolTipCtrl::VSECToolTipCtrl(QAbstractItemView* view)
    : QLabel(view, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), view_(view) {
  setFrameShape(QFrame::Box);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setAutoFillBackground(true);
  check_.setInterval(kCheckMs);
  connect(&check_, &QTimer::timeout, this, &VSECToolTipCtrl::CheckMouse);
  if (view) {
    // Without tracking, the viewport would get move events only while a button is held.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
  }
}

bool VSECToolTipCtrl::IsTextCutOff(const QModelIndex& index) const {
  if (!view_ || !index.isValid()) return false;
  const QRect cell = view_->visualRect(index);
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty() || cell.isEmpty()) return false;
  QStyleOptionViewItem option;
  option.initFrom(view_);
  option.rect = cell;
  // The room the text needs beside its own width: a focus margin of 2 gives 2 * (2 + 1) = 6, so a
  // text 100 wide needs 106 and is cut off in a cell of 100.
  const int margins = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, view_) + 1);
  int decoration = 0;
  if (index.data(Qt::CheckStateRole).isValid()) decoration += view_->style()->pixelMetric(QStyle::PM_IndicatorWidth);
  if (index.data(Qt::DecorationRole).isValid()) decoration += view_->iconSize().width() + margins;
  const int needed = view_->fontMetrics().horizontalAdvance(text) + margins + decoration;
  const QRect client = view_->viewport()->rect();
  // QRect::right() is the last pixel inside, hence the + 1. A cell scrolled partly out on the left
  // counts as cut off however short its text is.
  return cell.left() + needed > std::min(cell.right() + 1, client.right() + 1) || cell.left() < client.left();
}

bool VSECToolTipCtrl::ShowTip(const QModelIndex& index) {
  if (!view_ || !index.isValid() || !IsTextCutOff(index)) {
    hide();
    shown_ = QPersistentModelIndex();
    check_.stop();
    return false;
  }
  // Moves within one cell end here, without hiding and showing the tip again. Visibility is tested
  // too because PassToView hides the tip but leaves shown_ set.
  if (isVisible() && shown_ == index) return true;
  hide();
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return false;
  shown_ = index;
  setText(text);
  const QRect cell = view_->visualRect(index);
  const QPoint topLeft = view_->viewport()->mapToGlobal(cell.topLeft() - QPoint(1, 0));
  setGeometry(QRect(topLeft, QSize(std::max(cell.width() + 3, sizeHint().width()), cell.height())));
  show();
  check_.start();
  return true;
}

bool VSECToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (view_ && watched == view_->viewport()) {
    if (event->type() == QEvent::MouseMove)
      ShowTip(view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    else if (event->type() == QEvent::Leave && !underMouse())
      ShowTip(QModelIndex());
  }
  return QLabel::eventFilter(watched, event);
}

void VSECToolTipCtrl::PassToView(QMouseEvent* event) {
  if (!view_) return;
  QWidget* viewport = view_->viewport();
  const QPointF local = viewport->mapFromGlobal(event->globalPosition());
  // The tip is a window of its own, so the position is mapped to the viewport before the view can
  // find the cell under it. sendEvent delivers before it returns, which lets the copy live on the
  // stack.
  QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(),
                   event->modifiers());
  hide();
  QCoreApplication::sendEvent(viewport, &copy);
}

void VSECToolTipCtrl::mousePressEvent(QMouseEvent* event) { PassToView(event); }
void VSECToolTipCtrl::mouseReleaseEvent(QMouseEvent* event) { PassToView(event); }
void VSECToolTipCtrl::mouseDoubleClickEvent(QMouseEvent* event) { PassToView(event); }

void VSECToolTipCtrl::CheckMouse() {
  // A persistent index turns invalid when its row is removed, which closes the tip.
  if (!view_ || !shown_.isValid()) {
    ShowTip(QModelIndex());
    return;
  }
  const QRect cell(view_->viewport()->mapToGlobal(view_->visualRect(shown_).topLeft()),
                   view_->visualRect(shown_).size());
  // Polling catches a pointer that leaves by way of the tip, where the viewport sees no moves. A
  // cell at (50, 40) of 100 by 20 keeps its tip for x from 48 to 151 and y from 40 to 61.
  if (!cell.adjusted(-2, 0, 2, 2).contains(QCursor::pos())) ShowTip(QModelIndex());
}
