/*
 * Lets the user rename a tab in place through a line edit laid over its label, and passes tab
 * commands to the owner. BeginRename opens the editor, typing is mirrored into the tab, and
 * Return, Escape or a click elsewhere on the bar leads through OnEditReturn or OnEditEscape to
 * EndRename. The owner decides whether a label is accepted; a refusal on Return keeps the editor
 * open. editor_ is non-null just while a rename is open, and savedLabel_ holds the text to go back
 * to.
 */
#include "platform/gui/tab_control.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <utility>

namespace {
// Sets the flag for one scope and puts back the earlier value rather than false, so a nested scope
// does not clear the guard of the outer one.
struct GuardScope {
  bool& flag;
  bool saved;
  explicit GuardScope(bool& f) : flag(f), saved(std::exchange(f, true)) {}
  ~GuardScope() { flag = saved; }
};
}  // namespace

VTabEdit::VTabEdit(VTabEditEvents* events, QWidget* parent) : QLineEdit(parent), events_(events) {
  setObjectName(QStringLiteral("1"));
  setFrame(false);
}

void VTabEdit::keyPressEvent(QKeyEvent* event) {
  // A refused Return, for which OnEditReturn gives false, goes on to QLineEdit like an ordinary
  // key.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && events_->OnEditReturn(text())) return;
  if (event->key() == Qt::Key_Escape && events_->OnEditEscape()) return;
  QLineEdit::keyPressEvent(event);
}

void VTabEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit focusLost();
}

VTabControl::VTabControl(VTabControlEvents* owner, QWidget* parent) : QTabBar(parent), owner_(owner) {
  setFocusPolicy(Qt::StrongFocus);
}

VTabControl::~VTabControl() { EndRename(); }

QRect VTabControl::LabelRect(int index) const {
  const QRect box = tabRect(index);
  if (!box.isValid() || box.isEmpty()) return {};
  const int margin = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this) / 2;
  const int textHeight = fontMetrics().height();
  // Centres one text line: a 24-pixel tab with 16-pixel text gives dy 4. The lower bound 0 keeps
  // the rectangle from growing beyond the tab when the font is taller.
  const int dy = std::max(0, (box.height() - textHeight) / 2);
  return box.adjusted(margin, dy, -margin, -dy);
}

void VTabControl::BeginRename(int index) {
  if (index < 0 || index >= count()) return;
  const QRect r = LabelRect(index);
  if (!r.isValid()) return;
  editor_ = new VTabEdit(this, this);
  editor_->setGeometry(r);
  editor_->setFont(font());
  editor_->setText(tabText(index));
  editor_->selectAll();
  connect(editor_, &QLineEdit::textChanged, this, &VTabControl::OnEditorChanged);
  connect(editor_, &VTabEdit::focusLost, this, &VTabControl::OnEditorFocusLost);
  editor_->show();
  editor_->setFocus();
  update();
  savedLabel_ = tabText(index);
}

void VTabControl::EndRename() {
  if (editor_) {
    if (owner_) owner_->OnEndRename();
    // editor_ is cleared and the signals are cut before hide(), because hiding a focused editor
    // makes it lose focus. Deletion is deferred since this can run inside the editor's own key
    // handler.
    VTabEdit* e = std::exchange(editor_, nullptr);
    e->disconnect(this);
    e->hide();
    e->deleteLater();
  }
  savedLabel_.clear();
}

void VTabControl::OnEditorChanged(const QString& text) {
  if (!editor_ || currentIndex() < 0) return;
  // The tab shows the text while it is typed, so its width can change and the editor has to be
  // placed again.
  setTabText(currentIndex(), text);
  editor_->setGeometry(LabelRect(currentIndex()).translated(3, 0));
}

bool VTabControl::OnEditReturn(const QString& text) {
  // Keeps OnEditorFocusLost from submitting the label a second time if the owner's callback or the
  // closing editor moves the focus.
  GuardScope guard(callbackGuard_);
  if (currentIndex() >= 0 && owner_ && !owner_->OnRenameTab(currentIndex(), text, false)) {
    if (editor_) editor_->setFocus();
    return false;
  }
  EndRename();
  update();
  return true;
}

bool VTabControl::OnEditEscape() {
  GuardScope guard(callbackGuard_);
  // Typing has already changed the tab text, so it must be restored before EndRename clears
  // savedLabel_.
  if (currentIndex() >= 0) setTabText(currentIndex(), savedLabel_);
  EndRename();
  update();
  return true;
}

bool VTabControl::FinishRename() { return editor_ ? OnEditReturn(editor_->text()) : true; }

void VTabControl::OnEditorFocusLost() {
  if (callbackGuard_ || !editor_ || currentIndex() < 0) return;
  // Losing the focus submits the label silently but leaves the editor open; a refusal puts the old
  // label back on the tab.
  if (owner_ && !owner_->OnRenameTab(currentIndex(), editor_->text(), true)) setTabText(currentIndex(), savedLabel_);
}

int VTabControl::FindTab(const QString& label) const {
  for (int i = 0; i < count(); ++i)
    if (tabText(i) == label) return i;
  return -1;
}

void VTabControl::MoveTab(int from, int to, bool redraw) {
  if (from < 0 || from >= count()) return;
  // A target to the right counts as the gap before tab `to`, and taking the tab out shifts that
  // gap by one: from 1 to 3 ends at index 2.
  const int target = to >= from ? to - 1 : to;
  moveTab(from, std::clamp(target, 0, count() - 1));
  if (redraw) update();
}

int VTabControl::HitTestTab(const QPoint& point) const { return tabAt(point); }

void VTabControl::OnCommand(int id) {
  if (!owner_) return;
  switch (id) {
    case kCmdInsertTab:
      owner_->OnInsertTab(currentIndex());
      break;
    case kCmdDeleteTab:
      owner_->OnDeleteTab(currentIndex());
      break;
    case kCmdRenameTab:
      if (int index = currentIndex(); index >= 0) {
        // The owner receives the index by pointer and may change it; BeginRename ignores a value
        // out of range.
        owner_->OnBeginRename(&index);
        BeginRename(index);
      }
      break;
    case kCmdMoveTab:
      owner_->OnMoveTab();
      break;
    default:
      break;
  }
}

QMenu* VTabControl::MakeTabMenu() {
  if (!owner_) return nullptr;
  auto* menu = new QMenu(this);
  if (!owner_->GetTabMenu(menu)) {
    delete menu;
    return nullptr;
  }
  const std::pair<int, bool> enabled[] = {{kCmdInsertTab, owner_->CanInsertTab()},
                                          {kCmdDeleteTab, owner_->CanDeleteTab()},
                                          {kCmdRenameTab, owner_->CanRenameTab()},
                                          {kCmdMoveTab, owner_->CanMoveTab()}};
  for (QAction* a : menu->actions()) {
    // Entries are matched by the command id in their action data; one with another id keeps the
    // enabled state the owner gave it.
    const int id = a->data().toInt();
    for (const auto& [cmd, on] : enabled)
      if (cmd == id) a->setEnabled(on);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
  return menu;
}

void VTabControl::mousePressEvent(QMouseEvent* event) {
  const int hit = tabAt(event->position().toPoint());
  // A press on the active tab does nothing, so an open rename continues.
  if (hit >= 0 && hit == currentIndex()) return;
  if (editor_ && !OnEditReturn(editor_->text())) return;  // a refused label swallows the click
  setFocus();
  QTabBar::mousePressEvent(event);
}

void VTabControl::mouseDoubleClickEvent(QMouseEvent* event) {
  const int hit = tabAt(event->position().toPoint());
  if (hit < 0 && count() == 0) return;
  // A double click beside the tabs selects the first one.
  setCurrentIndex(hit >= 0 ? hit : 0);
  if (editor_) {
    QApplication::beep();
    return;
  }
  setFocus();
  OnCommand(kCmdRenameTab);
}

void VTabControl::contextMenuEvent(QContextMenuEvent* event) {
  const int hit = tabAt(event->pos());
  // A right click on the active tab leaves the rename open; elsewhere the label must be accepted
  // before the menu can appear.
  if (editor_ && hit != currentIndex() && !OnEditReturn(editor_->text())) return;
  setFocus();
  if (hit < 0) return;
  setCurrentIndex(hit);
  if (QMenu* menu = MakeTabMenu()) {
    menu->exec(event->globalPos());
    delete menu;
  }
}

void VTabControl::focusInEvent(QFocusEvent* event) {
  QTabBar::focusInEvent(event);
  // While a rename is open, focus given to the bar goes on to the editor.
  if (editor_) editor_->setFocus();
}
