/*
 * Turns bitmap resources into button faces and gives the buttons and drop-down edits their
 * behaviour. A bitmap is loaded, loses its key colour, is stretched for the display and becomes
 * the icon of a push button or of the action at an edit's end. Menu buttons pass a click to
 * ShowMenu, which brings the surrounding editor to the front, runs the menu and then calls the
 * owner's callback. The edits follow their end button through an event filter and report clicks
 * and Enter as signals.
 */
#include "ui/buttons.h"

#include <QAction>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>

#include "platform/gui/popup_menu.h"
#include "platform/gui/wnd_base.h"

namespace {

constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kLightGrey = 0xFFC0C0C0;

QImage LoadBitmap(const QString &resource) {
  QImage image(resource);
  return image;
}

}  // namespace

QPixmap MakeButtonPixmap(const QImage &bitmap, QRgb transparent, const VDisplayScale &scale) {
  if (bitmap.isNull()) return {};
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  // The alpha is forced to opaque on both sides, so only red, green and blue are compared:
  // 0x8000FF00 becomes 0xFF00FF00 and matches kGreen. A match is set to 0, fully transparent.
  const QRgb key = transparent | 0xFF000000;
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000) == key) line[x] = 0;
  }
  // Scaling takes the nearest pixel, so no blended edge pixels arise around the transparent parts.
  // With a scale of 2.5 both ways a 16x15 bitmap becomes 32x30; with 1.5 it keeps its size.
  if (scale.x >= 2.0 || scale.y >= 2.0)
    image = image.scaled(image.width() * scale.wholeX, image.height() * scale.wholeY, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
  return QPixmap::fromImage(image);
}

// ---- bitmap button ----

VBitmapButton::VBitmapButton(bool focus, QWidget *parent) : QPushButton(parent) {
  if (!focus) setFocusPolicy(Qt::NoFocus);
}

bool VBitmapButton::AttachBitmap(const QString &resource, int captionAlignment) {
  resource_ = resource;
  alignment_ = captionAlignment;
  // If this fails, resource_ and alignment_ already hold the new values, while the icon, text and
  // tooltip are still the old ones.
  const QPixmap pixmap = MakeButtonPixmap(LoadBitmap(resource), kGreen, GetDisplayScale());
  if (pixmap.isNull()) return false;
  setIcon(QIcon(pixmap));
  setIconSize(pixmap.size());
  // The text is kept before kNoCaption blanks it, so a later call with another alignment can show
  // it again.
  if (caption_.isEmpty() && !text().isEmpty()) caption_ = text();
  setText(captionAlignment == kNoCaption ? QString() : caption_);
  if (captionAlignment == kNoCaption && !caption_.isEmpty()) setToolTip(caption_);
  adjustSize();
  return true;
}

VBitmapButton *VBitmapButton::CreateBitmapButton(const QString &caption, int captionAlignment, const QString &resource,
                                                 QWidget *parent, int id, bool focus) {
  auto *b = new VBitmapButton(focus, parent);
  b->setObjectName(QString::number(id));
  b->caption_ = caption;
  b->setText(caption);
  // AttachBitmap reads caption_, so it has to be set by now. When the bitmap does not load, the
  // half-built button is deleted and the caller gets null.
  if (!b->AttachBitmap(resource, captionAlignment)) {
    delete b;
    return nullptr;
  }
  return b;
}

void VBitmapButton::Release() {
  setIcon(QIcon());
  resource_.clear();
  setText(caption_);
}

// ---- menu buttons ----

VMenuButton::VMenuButton(QWidget *parent) : VBitmapButton(true, parent) {
  connect(this, &QPushButton::clicked, this, [this] { ShowMenu(); });
}

QPoint VMenuButton::MenuPosition() const {
  // QRect's right and bottom are the last pixels inside, hence the one added: an 80x24 button
  // opens its menu at (0, 24) below or at (80, 0) to the right.
  return mapToGlobal(menuRight_ ? rect().topRight() + QPoint(1, 0) : rect().bottomLeft() + QPoint(0, 1));
}

int VMenuButton::ShowMenu() {
  // The editor that holds the button becomes the active one first: its frame
  // content is told, and each stack above it (the editor tabs) shows the page
  // that holds it.
  QWidget *child = this;
  // child trails w by one level, so at a stack it is the page itself, which setCurrentWidget
  // needs.
  for (QWidget *w = parentWidget(); w; child = w, w = w->parentWidget()) {
    if (auto *content = dynamic_cast<VIFrameContent *>(w)) content->SetContentFlag(true);
    if (auto *stack = qobject_cast<QStackedWidget *>(w)) stack->setCurrentWidget(child);
  }
  if (menu_) {
    setDown(true);
    RunPopupMenu(menu_, MenuPosition());
  }
  // Whatever closed the menu, the button is up again.
  setDown(false);
  update();
  return notify_ ? notify_(this) : 0;
}

bool VBmpMenuButton::AttachMenuBitmap(QMenu *menu, const QString &resource) {
  SetMenu(menu);
  return AttachBitmap(resource, kNoCaption);
}

// ---- drop-down edit ----

VMenuDropEdit::VMenuDropEdit(QWidget *parent) : QLineEdit(parent) {}

bool VMenuDropEdit::SetButtonBitmap(const QString &resource) {
  QPixmap pixmap;
  if (resource == QStringLiteral(":/bitmaps/23000") || resource == QString::number(kComboArrowBitmap)) {
    // The arrow of the platform's drop-down lists.
    const QIcon arrow = style()->standardIcon(QStyle::SP_ArrowDown);
    pixmap = arrow.pixmap(16, 16);
  } else {
    pixmap = MakeButtonPixmap(LoadBitmap(resource), kLightGrey, GetDisplayScale());
  }
  if (pixmap.isNull()) return false;
  // The action is made once; later calls only change its icon, so the signal is not connected a
  // second time.
  if (!action_) {
    action_ = addAction(QIcon(pixmap), QLineEdit::TrailingPosition);
    connect(action_, &QAction::triggered, this, &VMenuDropEdit::buttonClicked);
    // The action's associated objects include this edit itself; the other widget is the tool
    // button Qt made for the action.
    for (QObject *o : action_->associatedObjects())
      if (auto *w = qobject_cast<QWidget *>(o); w && w != this) {
        button_ = w;
        w->installEventFilter(this);
        w->setAttribute(Qt::WA_Hover);
      }
  } else {
    action_->setIcon(QIcon(pixmap));
  }
  return true;
}

bool VMenuDropEdit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == button_) {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::HoverEnter:
        hot_ = true;
        break;
      case QEvent::Leave:
      case QEvent::HoverLeave:
        hot_ = false;
        // Leaving with the mouse button held ends the pressed state, and coming back sets only
        // hot_.
        pressed_ = false;
        break;
      case QEvent::MouseButtonPress:
        pressed_ = true;
        break;
      case QEvent::MouseButtonRelease:
        pressed_ = false;
        break;
      default:
        break;
    }
  }
  return QLineEdit::eventFilter(watched, event);
}

VEditMenuBtn::VEditMenuBtn(int id, QWidget *parent) : VMenuDropEdit(parent), id_(id) {
  setObjectName(QString::number(id));
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(12);
  f.setWeight(QFont::Normal);
  setFont(f);
  SetButtonBitmap(QString::number(kComboArrowBitmap));
}

VEditMenuBtn *VEditMenuBtn::AddToToolbar(QToolBar *toolbar, int id, int width) {
  auto *edit = new VEditMenuBtn(id, toolbar);
  edit->setFixedWidth(width);
  toolbar->addWidget(edit);
  // As high as the toolbar's buttons.
  const int height = toolbar->iconSize().height() + 2 * toolbar->style()->pixelMetric(QStyle::PM_ButtonMargin);
  edit->setFixedHeight(std::max(height, edit->sizeHint().height()));
  return edit;
}

void VEditMenuBtn::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // QLineEdit does not see Enter here, so its returnPressed is not emitted for it.
    emit notify(kEditButtonEnterNotify, id_, this);
    event->accept();
    return;
  }
  VMenuDropEdit::keyPressEvent(event);
}
