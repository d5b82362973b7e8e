/*
 * Keeps a tab strip and a stack of pages in step by index, so tab i always stands for page i. A
 * tab change by the user goes from the strip's currentChanged through OnBarChanged to the virtual
 * ActivateTab, while changes made in code block the strip's signals so that this path does not run
 * a second time. The strip's buttons send their command the other way, through OnCmdMsg of the tab
 * window down to the page on show.
 */
#include "platform/gui/tab_wnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

VTabWndBase::VTabWndBase(QWidget* parent) : QWidget(parent), VPaneHolderWndBase(this) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);
  // The stack is already in the layout, so the strip goes in above it. VAppTabWnd later replaces
  // this plain strip with its own.
  SetTabBar(new QTabBar(this));
  VIWndBaseImpl::SetActive(false);
  VIWndBaseImpl::SetUpToDate(false);
}

// Tabs of the old strip are not carried over, so a strip has to be exchanged before the first page
// goes in. Deleting the old one also drops its connection.
void VTabWndBase::SetTabBar(QTabBar* bar) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  if (bar_) {
    layout->removeWidget(bar_);
    delete bar_;
  }
  bar_ = bar;
  bar_->setDocumentMode(true);
  layout->insertWidget(0, bar_);
  connect(bar_, &QTabBar::currentChanged, this, &VTabWndBase::OnBarChanged);
}

int VTabWndBase::AddTab(QWidget* page, const QString& caption) { return InsertTab(GetTabCount(), page, caption); }

int VTabWndBase::InsertTab(int index, QWidget* page, const QString& caption) {
  // QTabBar selects the first tab it gets and would emit currentChanged while strip and stack
  // differ.
  const QSignalBlocker block(bar_);
  // The stack appends when the index is out of range, so the strip must use the position answered
  // here and not the one asked for.
  const int at = stack_->insertWidget(index, page);
  bar_->insertTab(at, caption);
  if (stack_->count() == 1) bar_->setCurrentIndex(0);
  stack_->setCurrentIndex(bar_->currentIndex());
  return at;
}

QWidget* VTabWndBase::RemoveTab(int index) {
  QWidget* page = GetTabPage(index);
  if (!page) return nullptr;
  const QSignalBlocker block(bar_);
  // The page is hidden but stays a child of the stack. The caller has to reparent or delete it,
  // otherwise it is destroyed together with the stack.
  stack_->removeWidget(page);
  bar_->removeTab(index);
  // The strip chooses the neighbour that follows a removed current tab, and the stack takes over
  // that choice. After the last tab the index is -1 and there is nothing to show.
  if (bar_->currentIndex() >= 0) stack_->setCurrentIndex(bar_->currentIndex());
  return page;
}

int VTabWndBase::GetTabCount() const { return stack_->count(); }
int VTabWndBase::GetActiveTab() const { return stack_->currentIndex(); }
QWidget* VTabWndBase::GetTabPage(int index) const { return stack_->widget(index); }
QString VTabWndBase::GetTabCaption(int index) const { return bar_->tabText(index); }

bool VTabWndBase::ActivateTab(int index) {
  QWidget* page = GetTabPage(index);
  if (!page) return false;
  // Read before the stack switches, because afterwards the page to deactivate could no longer be
  // found.
  QWidget* old = stack_->currentWidget();
  {
    const QSignalBlocker block(bar_);
    if (bar_->currentIndex() != index) bar_->setCurrentIndex(index);
  }
  stack_->setCurrentIndex(index);
  // Pages hear of the change only while this window is active itself. The old page is deactivated
  // before the new one is activated, and a view uses that activation to catch up on a pending fill
  // or refresh.
  if (IsActive()) {
    if (old && old != page)
      if (VIWndBase* b = WndBaseOf(old)) b->SetActive(false);
    if (VIWndBase* b = WndBaseOf(page)) b->SetActive(true);
  }
  return true;
}

void VTabWndBase::OnBarChanged(int index) {
  // The strip reports -1 when it has no current tab left.
  if (index >= 0) ActivateTab(index);
}

bool VTabWndBase::OnCmdMsg(int id, int code) {
  // A command that comes back here while it is being routed is not handled again.
  if (routing_) return false;
  routing_ = 1;
  // Clears the guard on every way out, so the next command is routed again.
  struct Reset {
    int& r;
    ~Reset() { r = 0; }
  } reset{routing_};
  // Without pages this is null, and the command is answered as not handled.
  VIWndBase* page = WndBaseOf(stack_->currentWidget());
  return page && page->OnCmdMsg(id, code);
}

namespace {
QToolButton* MakeStripButton(QWidget* parent, int command, QStyle::StandardPixmap icon, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::number(command));
  b->setFixedSize(21, 21);
  b->setAutoRaise(true);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(tip);
  b->show();
  return b;
}
}  // namespace

VAppTabCtrl::VAppTabCtrl(int buttonFlags, QWidget* parent) : QTabBar(parent) {
  setExpanding(false);  // the buttons keep the right end of the strip
  if (buttonFlags & 1) {
    button1_ = MakeStripButton(this, kCmdCheckConsistency, QStyle::SP_DialogApplyButton, QStringLiteral("Check Consistency"));
    connect(button1_, &QToolButton::clicked, this, [this] { emit buttonCommand(kCmdCheckConsistency); });
  }
  if (buttonFlags & 2) {
    button2_ = MakeStripButton(this, kCmdResyncWithLibrary, QStyle::SP_BrowserReload, QStringLiteral("Re-Sync with Library"));
    connect(button2_, &QToolButton::clicked, this, [this] { emit buttonCommand(kCmdResyncWithLibrary); });
  }
}

// Works from the right edge to the left. With a width of 200 and both buttons, button2_ lands at
// 177 and button1_ at 155; alone, button1_ takes 177.
void VAppTabCtrl::PlaceButtons() {
  int right = width() - 2;
  if (button2_) {
    button2_->move(right - button2_->width(), 2);
    right -= button2_->width() + 1;
  }
  if (button1_) button1_->move(right - button1_->width(), 2);
}

void VAppTabCtrl::resizeEvent(QResizeEvent* event) {
  QTabBar::resizeEvent(event);
  // The buttons are in no layout, so they have to be moved after every resize.
  PlaceButtons();
}

bool VAppTabCtrl::IsInputBlocked() const {
  // The nearest window base above the strip decides alone; a lock further up counts only if it was
  // passed down to that one.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (VIWndBase* b = WndBaseOf(w)) return b->IsLocked();
  return false;
}

void VAppTabCtrl::mousePressEvent(QMouseEvent* e) {
  if (!IsInputBlocked()) QTabBar::mousePressEvent(e);
}
void VAppTabCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (!IsInputBlocked()) QTabBar::mouseReleaseEvent(e);
}
void VAppTabCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!IsInputBlocked()) QTabBar::mouseDoubleClickEvent(e);
}
void VAppTabCtrl::keyPressEvent(QKeyEvent* e) {
  if (!IsInputBlocked()) QTabBar::keyPressEvent(e);
}

VAppTabWnd::VAppTabWnd(int buttonFlags, int focusFlag, QWidget* parent)
    : VTabWndBase(parent), ctrl_(new VAppTabCtrl(buttonFlags, this)), focusFlag_(focusFlag) {
  SetTabBar(ctrl_);
  // The buttons' commands travel to the active page.
  connect(ctrl_, &VAppTabCtrl::buttonCommand, this, [this](int id) { OnCmdMsg(id, 0); });
}

bool VAppTabWnd::ActivateTab(int index) {
  if (!VTabWndBase::ActivateTab(index)) return false;
  QWidget* page = GetTabPage(index);
  // Views are left out here whatever the flag says; other pages take the focus only when it is
  // set.
  if (!dynamic_cast<VViewWndBaseImpl*>(page) && focusFlag_) page->setFocus();
  return true;
}
