#pragma once
// Static splitters of editor layouts: they pass the window-base state to every pane and route
// commands to their active panes, last pane first.
#include <QSplitter>

#include "platform/gui/pane_holder_wnd.h"

class VSplitterWnd : public QSplitter, public VPaneHolderWndBase {
  Q_OBJECT
 public:
  explicit VSplitterWnd(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The pane at the index, or null.
  QWidget* GetExistingPane(int index) const;
  bool ShowPane(int index, bool sendInitialUpdate);
  bool HidePane(int index);
  // Puts a new pane in place of the one at the index (or appends it at index == count()); the old
  // one is destroyed.
  bool ReplacePane(int index, QWidget* pane);
  // Flat: 1-pixel bars that cannot be dragged; otherwise 7-pixel bars.
  void SetBorderStyle(bool flat);
  bool IsFlat() const { return flat_; }

  bool CanLeave(int message) override;
  bool OnCmdMsg(int id, int code) override;

 protected:
  int PaneCount() const override { return count(); }
  QWidget* PaneAt(int index) const override { return widget(index); }

 private:
  bool flat_ = false;
};

// The class that layouts create and code tests for.
class VSplitterWndEx : public VSplitterWnd {
  Q_OBJECT
 public:
  using VSplitterWnd::VSplitterWnd;
};
