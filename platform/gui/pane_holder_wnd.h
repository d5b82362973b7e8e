#pragma once
// The window-base state of a window made of panes (a splitter's panes, a tab window's pages):
// each state is passed on to every pane that has a window base, then kept for the window itself.
#include <QWidget>

#include "platform/gui/wnd_base.h"

class VPaneHolderWndBase : public VIWndBaseImpl {
 public:
  using VIWndBaseImpl::VIWndBaseImpl;

  void SetUpToDate(bool state) override;
  void SetActive(bool state) override;
  bool SetLocked(bool state) override;
  void RestoreViewState() override;
  void SaveViewState() override;

 protected:
  virtual int PaneCount() const = 0;
  virtual QWidget* PaneAt(int index) const = 0;
  // Whether the pane takes the window's active state (a tab window's hidden pages stay inactive).
  virtual bool PaneFollowsActive(int) const { return true; }

 private:
  // Calls f with the index and the window base of each pane that has one, in pane order.
  template <class F>
  void ForEachPane(F f) const {
    for (int i = 0; i < PaneCount(); ++i)
      if (VIWndBase* b = WndBaseOf(PaneAt(i))) f(i, b);
  }
};
