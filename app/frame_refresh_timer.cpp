#include "app/frame_refresh_timer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

VFrameRefreshTimer::VFrameRefreshTimer(QWidget* frame, std::function<void()> check)
    : QObject(frame), frame_(frame), check_(std::move(check)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &VFrameRefreshTimer::Tick);
  if (frame_) frame_->installEventFilter(this);
}

void VFrameRefreshTimer::Arm() { timer_.start(); }

void VFrameRefreshTimer::Stop() { timer_.stop(); }

void VFrameRefreshTimer::Tick() {
  timer_.stop();
  // A question now would come on top of the dialog the user works in.
  if (QApplication::activeModalWidget()) return;
  if (check_) check_();
}

bool VFrameRefreshTimer::eventFilter(QObject* watched, QEvent* event) {
  // A resize of the restored or maximised window arms it as well as the change of state.
  if (watched == frame_ && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize)) {
    if (frame_->windowState() & Qt::WindowMinimized) Stop();
    else Arm();
  }
  return QObject::eventFilter(watched, event);
}
