/*
 * Holds the default window behaviour and the deferred filling of views. Searches for navigation,
 * shortcut handlers and tab windows climb the parent chain and take the nearest match. A view
 * fills itself once both an initial update was requested and it is active, in whichever order
 * these come; after that, changes while it is hidden only mark it stale until its next activation.
 */
#include "platform/gui/wnd_base.h"

#include <QKeyEvent>
#include <QSplitter>
#include <QWidget>

#include "platform/gui/command_filter.h"
#include "platform/gui/tab_wnd.h"

VIWndBase* WndBaseOf(QWidget* w) { return dynamic_cast<VIWndBase*>(w); }

bool VIWndBaseImpl::GetFrameContentFlag() {
  // Starts at the parent, so a window that is frame content itself does not answer for itself.
  for (QWidget* w = self_ ? self_->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* c = dynamic_cast<VIFrameContent*>(w)) return c->GetContentFlag();
  return false;
}

// Answers the previous state, which lets a caller put it back afterwards.
bool VIWndBaseImpl::SetLocked(bool state) { return std::exchange(locked_, state); }
bool VIWndBaseImpl::SetExtraFlag(bool state) { return std::exchange(extra_, state); }

VIEditorNavigation* VIWndBaseImpl::FindEditorNavigation() {
  for (QWidget* w = self_; w; w = w->parentWidget()) {
    auto* splitter = qobject_cast<QSplitter*>(w);
    if (!splitter || splitter->count() == 0) continue;
    // Only the first pane of a splitter is asked. If it offers no navigation, the search goes on
    // to the next splitter above.
    if (auto* nav = dynamic_cast<VIEditorNavigation*>(splitter->widget(0))) return nav;
  }
  return nullptr;
}

int VIWndBaseImpl::NavigateEditor(int direction) {
  VIEditorNavigation* nav = FindEditorNavigation();
  if (!nav) return 0;
  if (direction == 0) return nav->Previous();
  if (direction == 1) return nav->Next();
  return 0;
}

VIShortcutHandler* VIWndBaseImpl::FindShortcutHandler() {
  for (QWidget* w = self_; w; w = w->parentWidget())
    if (auto* h = dynamic_cast<VIShortcutHandler*>(w)) return h;
  return nullptr;
}

int VIWndBaseImpl::HandleShortcut(int key) {
  VIShortcutHandler* h = FindShortcutHandler();
  return h ? h->HandleShortcut(key) : 0;
}

void VViewWndBaseImpl::DoInitialUpdate() {
  initialised_ = true;
  RestoreViewState();
}

void VViewWndBaseImpl::OnInitialUpdate() {
  const bool saved = inInitialUpdate_;
  inInitialUpdate_ = true;
  // Remembered even when the view is hidden, because SetActive does nothing more than set the flag
  // until this is true.
  requested_ = true;
  // Puts back the earlier value rather than false, so a nested call does not end the outer one's
  // initial update.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{inInitialUpdate_, saved};
  if (IsActive() && !initialised_) {
    DoInitialUpdate();
    SetUpToDate(true);
  }
}

void VViewWndBaseImpl::SetActive(bool state) {
  VIWndBaseImpl::SetActive(state);
  if (!state || !requested_ || !Window()) return;
  // The first activation fills the view; later ones refresh it only if it went stale while hidden.
  if (!initialised_)
    DoInitialUpdate();
  else if (!IsUpToDate())
    Refresh(nullptr, 0, nullptr);
  SetUpToDate(true);
}

void VViewWndBaseImpl::OnUpdate(QWidget* sender, int hint, QObject* hintObject) {
  // Before the first fill there is nothing to refresh, as that fill comes later anyway.
  if (!initialised_) return;
  if (!IsActive()) {
    SetUpToDate(false);
    return;
  }
  if (!IsUpToDate()) {
    Refresh(sender, hint, hintObject);
    SetUpToDate(true);
  }
}

namespace {
VIWndBase*& ModalTarget() {
  static VIWndBase* target = nullptr;
  return target;
}
}  // namespace

// Only the pointer is kept, so it has to be set back to null before the modal window is destroyed.
void SetModalCommandTarget(VIWndBase* target) { ModalTarget() = target; }
VIWndBase* ModalCommandTarget() { return ModalTarget(); }

bool VViewWndBaseImpl::OnCmdMsg(int id, int code) {
  if (IsCommandFiltered(id, code)) return false;
  // The filter comes first, so a filtered command does not reach the modal window either.
  // Comparing with `this` keeps a modal view from passing the command to itself without end.
  if (VIWndBase* modal = ModalTarget(); modal && modal != this) return modal->OnCmdMsg(id, code);
  return OnViewCommand(id, code);
}

VTabWndBase* VViewWndBaseImpl::GetTabWindow() const {
  for (QWidget* w = Window() ? Window()->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* t = dynamic_cast<VTabWndBase*>(w)) return t;
  return nullptr;
}

bool VViewWndBaseImpl::HandleViewKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  const bool ctrl = m & Qt::ControlModifier;
  const bool alt = m & Qt::AltModifier;
  if (!ctrl) return false;
  if (alt) return event->key() == Qt::Key_N && HandleShortcut(0) != 0;
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (VTabWndBase* tabs = GetTabWindow(); tabs && tabs->GetTabCount() >= 2) {
        const int n = tabs->GetTabCount();
        const int i = tabs->GetActiveTab();
        // Page Up means the next tab here.
        tabs->ActivateTab(event->key() == Qt::Key_PageUp ? (i + 1) % n : (i + n - 1) % n);
      }
      // The key is used up even with no tab window or a single tab, unlike End and Home, which
      // count as handled only when the navigation answers non-zero.
      return true;
    case Qt::Key_End:
      return NavigateEditor(1) != 0;
    case Qt::Key_Home:
      return NavigateEditor(0) != 0;
    default:
      return false;
  }
}

void SendInitialUpdateToDescendants(QWidget* root) {
  if (!root) return;
  // The list is complete before the first view fills, so widgets created during a fill are not
  // visited. The root itself is not in it.
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* v = dynamic_cast<VViewWndBaseImpl*>(w)) v->OnInitialUpdate();
}

bool HandleWindowTreeKeys(VIWndBase& window, const QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (ctrl && alt && event->key() == Qt::Key_N) {
    // The handler's answer is ignored: the key counts as taken even when no handler is found.
    window.HandleShortcut(0);
    return true;
  }
  if (ctrl && !alt && (event->key() == Qt::Key_End || event->key() == Qt::Key_Home)) {
    window.NavigateEditor(event->key() == Qt::Key_End ? 1 : 0);
    return true;
  }
  return false;
}
