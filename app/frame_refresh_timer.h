#pragma once
// The main window's refresh timer: one shot, 100 ms, armed after a workspace opened and when the
// window is restored, maximised or resized (minimising stops it). Its tick runs the workspace's
// check of external files, unless a modal dialog is open then: the next restore or open arms it
// again.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

class VFrameRefreshTimer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 100;
  // frame: the window whose state changes arm the timer; check: the check the tick runs.
  VFrameRefreshTimer(QWidget* frame, std::function<void()> check);
  void Arm();
  void Stop();
  bool IsArmed() const { return timer_.isActive(); }
  // What the tick does: stop, and run the check when no modal dialog is open.
  void Tick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* frame_;
  std::function<void()> check_;
  QTimer timer_;
};
