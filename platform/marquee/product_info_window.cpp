/*
 * Builds the process's one product information window: a frameless splash without an owner, a
 * dialog over the owner otherwise. NewInfoWindow closes a window still registered, registers the
 * new one in Current() and returns it unshown, so the caller sets the texts and then shows it. The
 * labels themselves store the texts, and the getters read them back. The window deletes itself on
 * close, which the guarded pointer in Current() notices by turning null.
 */
#include "platform/marquee/product_info_window.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mr::marquee {

namespace {
QPointer<VProductInfoWindow>& Current() {
  static QPointer<VProductInfoWindow> window;
  return window;
}
}  // namespace

VProductInfoWindow::VProductInfoWindow() {
  setObjectName(QStringLiteral("ProductInfoWindow"));
  // Closing deletes the object, though only once control returns to the event loop, so a caller
  // must not keep the raw pointer past a close.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setObjectName(QStringLiteral("ProductInfoFrame"));
  frame->setStyleSheet(
      QStringLiteral("#ProductInfoFrame { background: qlineargradient(x1:0, "
                     "y1:0, x2:1, y2:1, stop:0 #1f3b5a, stop:1 #3d6f99); }"
                     "#ProductInfoFrame QLabel { color: white; }"));
  productName_ = new QLabel;
  productName_->setObjectName(QStringLiteral("ProductName"));
  QFont big = productName_->font();
  big.setPointSizeF(big.pointSizeF() * 2.0);
  big.setBold(true);
  productName_->setFont(big);
  productLine_ = new QLabel;
  productLine_->setObjectName(QStringLiteral("ProductLine"));
  QFont line = productLine_->font();
  line.setPointSizeF(line.pointSizeF() * 1.3);
  productLine_->setFont(line);
  version_ = new QLabel;
  version_->setObjectName(QStringLiteral("VersionLine"));
  copyright_ = new QLabel;
  copyright_->setObjectName(QStringLiteral("Copyright"));
  copyright_->setWordWrap(true);
  info_ = new QPushButton(tr("&Info..."));
  info_->setObjectName(QStringLiteral("InfoButton"));
  close_ = new QPushButton(tr("OK"));
  close_->setObjectName(QStringLiteral("CloseButton"));
  info_->setVisible(false);
  close_->setVisible(false);
  // The callback is read at the click, so it may be set after construction; an empty function is
  // skipped, since calling it would throw.
  connect(info_, &QPushButton::clicked, this, [this] {
    if (infoCallback_) infoCallback_();
  });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);

  auto* text = new QVBoxLayout(frame);
  text->setContentsMargins(28, 24, 28, 20);
  text->addWidget(productName_);
  text->addWidget(productLine_);
  text->addSpacing(24);
  text->addWidget(version_);
  text->addStretch(1);
  text->addWidget(copyright_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(info_);
  buttons->addWidget(close_);
  text->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  setMinimumSize(460, 260);
}

void VProductInfoWindow::SetVersionLine(const QString& text) { version_->setText(text); }
void VProductInfoWindow::SetCopyright(const QString& text) { copyright_->setText(text); }
void VProductInfoWindow::SetProductName(const QString& text) {
  productName_->setText(text);
  setWindowTitle(text);
}
void VProductInfoWindow::SetProductLine(const QString& text) { productLine_->setText(text); }
void VProductInfoWindow::SetInfoButton(bool shown) {
  info_->setVisible(shown);
  close_->setVisible(shown);
}
QString VProductInfoWindow::VersionLine() const { return version_->text(); }
QString VProductInfoWindow::Copyright() const { return copyright_->text(); }
QString VProductInfoWindow::ProductName() const { return productName_->text(); }
QString VProductInfoWindow::ProductLine() const { return productLine_->text(); }

VProductInfoWindow* NewInfoWindow(QWidget* owner, bool aboutMode) {
  CloseInfoWindow();
  auto* w = new VProductInfoWindow;
  Current() = w;
  if (owner) {
    // Qt::Dialog keeps the window top-level although it has a parent; without a window flag it
    // would be embedded in the owner.
    w->setParent(owner, Qt::Dialog);
    w->setWindowModality(aboutMode ? Qt::WindowModal : Qt::NonModal);
  } else {
    w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }
  return w;
}

void CloseInfoWindow() {
  if (VProductInfoWindow* w = Current()) {
    // Cleared before the close because the deletion is deferred; until then the old window would
    // still be registered.
    Current() = nullptr;
    w->close();
  }
}

VProductInfoWindow* CurrentInfoWindow() {
  VProductInfoWindow* w = Current();
  // A window the user closed stays registered until its deferred deletion, and a new one is
  // registered before it is shown; the visibility test gives null for both.
  return w && w->isVisible() ? w : nullptr;
}

}  // namespace mr::marquee
