/*
 * Holds a row or column of panes, switching each pane's active state together with its visibility
 * and asking panes about leaving and commands. Hidden panes stay in the splitter and keep their
 * index. Panes without a window base are skipped in both queries.
 */
#include "platform/gui/splitter_wnd.h"

VSplitterWnd::VSplitterWnd(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent), VPaneHolderWndBase(this) {
  setChildrenCollapsible(false);
  setHandleWidth(7);
}

QWidget* VSplitterWnd::GetExistingPane(int index) const { return index >= 0 && index < count() ? widget(index) : nullptr; }

bool VSplitterWnd::ShowPane(int index, bool sendInitialUpdate) {
  QWidget* pane = GetExistingPane(index);
  if (!pane) return false;
  // Activation and the optional initial update come before show(), so the pane is already set up
  // when it appears.
  if (VIWndBase* b = WndBaseOf(pane)) b->SetActive(true);
  if (sendInitialUpdate) {
    if (auto* v = dynamic_cast<VViewWndBaseImpl*>(pane)) v->OnInitialUpdate();
    SendInitialUpdateToDescendants(pane);
  }
  pane->show();
  return true;
}

bool VSplitterWnd::HidePane(int index) {
  QWidget* pane = GetExistingPane(index);
  if (!pane) return false;
  if (VIWndBase* b = WndBaseOf(pane)) b->SetActive(false);
  pane->hide();
  return true;
}

bool VSplitterWnd::ReplacePane(int index, QWidget* pane) {
  // With 2 panes, index 2 appends, while 0 or 1 replaces.
  if (!pane || index < 0 || index > count()) return false;
  if (index == count()) {
    addWidget(pane);
    return true;
  }
  QWidget* old = replaceWidget(index, pane);
  if (old) old->deleteLater();
  return true;
}

void VSplitterWnd::SetBorderStyle(bool flat) {
  flat_ = flat;
  setHandleWidth(flat ? 1 : 7);
  for (int i = 0; i < count(); ++i)
    if (QSplitterHandle* h = handle(i)) h->setEnabled(!flat);
}

bool VSplitterWnd::CanLeave(int message) {
  // Hidden panes are asked too; the first refusal ends the loop.
  for (int i = 0; i < count(); ++i)
    if (VIWndBase* b = WndBaseOf(widget(i)); b && !b->CanLeave(message)) return false;
  return true;
}

bool VSplitterWnd::OnCmdMsg(int id, int code) {
  for (int i = count() - 1; i >= 0; --i)
    if (VIWndBase* b = WndBaseOf(widget(i)); b && b->IsActive() && b->OnCmdMsg(id, code)) return true;
  return false;
}
