#pragma once
// Tab windows of editors: a tab strip over a stack of pages, passing the window-base state to
// the pages (only the shown page is active). The editor tab window adds the strip's two command
// buttons ("Check Consistency", "Re-Sync with Library") and refuses input while locked.
#include <QTabBar>
#include <QWidget>

#include "platform/gui/pane_holder_wnd.h"

class QStackedWidget;
class QToolButton;

class VTabWndBase : public QWidget, public VPaneHolderWndBase {
  Q_OBJECT
 public:
  explicit VTabWndBase(QWidget* parent = nullptr);

  int AddTab(QWidget* page, const QString& caption);
  int InsertTab(int index, QWidget* page, const QString& caption);
  // Takes the page out (not destroyed).
  QWidget* RemoveTab(int index);
  int GetTabCount() const;
  int GetActiveTab() const;
  QWidget* GetTabPage(int index) const;
  QString GetTabCaption(int index) const;
  virtual bool ActivateTab(int index);
  QTabBar* TabBar() const { return bar_; }

  bool OnCmdMsg(int id, int code) override;

 protected:
  int PaneCount() const override { return GetTabCount(); }
  QWidget* PaneAt(int index) const override { return GetTabPage(index); }
  bool PaneFollowsActive(int index) const override { return index == GetActiveTab(); }
  // Called once from the constructor of a derived class that brings its own strip.
  void SetTabBar(QTabBar* bar);

 private:
  void OnBarChanged(int index);
  QTabBar* bar_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  int routing_ = 0;
};

// Commands of the strip's buttons.
inline constexpr int kCmdCheckConsistency = 45000;
inline constexpr int kCmdResyncWithLibrary = 45001;

class VAppTabCtrl : public QTabBar {
  Q_OBJECT
 public:
  // Bit 0: "Check Consistency" button, bit 1: "Re-Sync with Library" button.
  explicit VAppTabCtrl(int buttonFlags, QWidget* parent = nullptr);
  QToolButton* Button(int which) const { return which == 1 ? button1_ : button2_; }

 signals:
  void buttonCommand(int id);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool IsInputBlocked() const;
  void PlaceButtons();
  QToolButton* button1_ = nullptr;
  QToolButton* button2_ = nullptr;
};

class VAppTabWnd : public VTabWndBase {
  Q_OBJECT
 public:
  VAppTabWnd(int buttonFlags, int focusFlag, QWidget* parent = nullptr);
  bool ActivateTab(int index) override;
  VAppTabCtrl* AppTabCtrl() const { return ctrl_; }

 private:
  VAppTabCtrl* ctrl_;
  int focusFlag_;
};
