/*
 * Runs dialogs modally, opens and places resizing windows, switches controls between editable and
 * read-only, and carries out the edit commands. Both window kinds end DoModal in RunModalDialog,
 * which holds the modal stack entry, the command target and the run hook for the length of the
 * run. Controls are reached by a number kept as their object name, and their class decides what
 * read-only means for them. A window restores its stored placement through RestorePlacement and
 * writes it in SavePlacement before it closes, both under the same profile group. The property
 * sheet keeps its page list and its tab widget in step and asks a page before leaving it.
 */
#include "platform/gui/resizing_windows.h"
#include "platform/gui/wnd_base.h"
#include "platform/gui/unkept_settings.h"
#include "platform/imex/profile_file.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// The function-local static is built at the first call, so another static object may set a runner
// during start-up without depending on the order of initialisation.
VModalDialogRunner& DialogRunner() {
  static VModalDialogRunner runner;
  return runner;
}

// An empty function means that no factory is set, and OpenProfile then falls back to the user's
// ini file.
std::function<std::unique_ptr<QSettings>()>& ProfileFactory() {
  static std::function<std::unique_ptr<QSettings>()> factory;
  return factory;
}

// Each call makes a new settings object that the caller owns; nothing is shared between a restore
// and a later save.
std::unique_ptr<QSettings> OpenProfile() {
  if (ProfileFactory()) return ProfileFactory()();
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrel"),
                                     QStringLiteral("Merovan"));
}

// Dynamic properties that carry the read-only marks of edits and lists.
constexpr char kEditMark[] = "mrReadOnlyMark";
// Set by SetControlReadOnly on item views and read by IsListReadOnly; a control that never got the
// property counts as editable.
constexpr char kListReadOnly[] = "mrListReadOnly";
// The edit triggers an item view had before it was made read-only.
constexpr char kOwnEditTriggers[] = "mrOwnEditTriggers";

// Both colours come from the style's standard palette, so a Base colour given to the widget
// earlier is replaced in either direction.
void SetBackground(QWidget* w, bool buttonFace) {
  QPalette p = w->palette();
  const QPalette standard = w->style() ? w->style()->standardPalette() : QPalette();
  p.setColor(QPalette::Base, buttonFace ? standard.color(QPalette::Button) : standard.color(QPalette::Base));
  w->setPalette(p);
}

}  // namespace

// --- modal windows -------------------------------------------------------------------------

QList<QWidget*>& ModalWindowList() {
  // Used as a stack: the last entry is the top modal window, and an empty list means that no modal
  // window runs.
  static QList<QWidget*> list;
  return list;
}

QWidget* GetTopModalWindow() { return ModalWindowList().isEmpty() ? nullptr : ModalWindowList().last(); }

// Answers the runner that was set before, so that a caller can put it back; an empty runner makes
// RunModalDialog use exec() again.
VModalDialogRunner SetModalDialogRunner(VModalDialogRunner runner) {
  return std::exchange(DialogRunner(), std::move(runner));
}

namespace {
VModalRunHook& RunHook() {
  static VModalRunHook hook;
  return hook;
}
// Tells the hook of the run's start and, however the run ends, of its end.
class ModalRunHookScope {
 public:
  // The hook is copied when the run starts, so the end is told to the same hook that heard the
  // start, even if SetModalRunHook replaces it meanwhile.
  ModalRunHookScope() : hook_(RunHook()) {
    if (hook_) hook_(true);
  }
  ~ModalRunHookScope() {
    if (hook_) hook_(false);
  }
  // A copy would tell the hook of the end twice for one start.
  ModalRunHookScope(const ModalRunHookScope&) = delete;
  ModalRunHookScope& operator=(const ModalRunHookScope&) = delete;

 private:
  VModalRunHook hook_;
};
}  // namespace

VModalRunHook SetModalRunHook(VModalRunHook hook) { return std::exchange(RunHook(), std::move(hook)); }

namespace {
// While a dialog runs, the commands of the views go to it: to its own command routing when it
// has a window base, else to one that handles none, so nothing under the dialog runs a command.
class ModalCommandTargetScope {
 public:
  // The previous target is read before the new one is set. With a dialog opened from another
  // dialog, the inner scope therefore gives the commands back to the outer dialog, and the outer
  // scope gives them back to the views.
  explicit ModalCommandTargetScope(QDialog* dialog) : previous_(ModalCommandTarget()), refusing_(dialog) {
    VIWndBase* own = WndBaseOf(dialog);
    SetModalCommandTarget(own ? own : &refusing_);
  }
  ~ModalCommandTargetScope() { SetModalCommandTarget(previous_); }
  ModalCommandTargetScope(const ModalCommandTargetScope&) = delete;
  ModalCommandTargetScope& operator=(const ModalCommandTargetScope&) = delete;

 private:
  VIWndBase* previous_;
  VIWndBaseImpl refusing_;
};
}  // namespace

// The three scope objects stand outside the try block, so they last until the function returns,
// also after a caught exception. They go in reverse order: first the hook hears the end, then the
// command target returns, and the window entry goes last. A null dialog answers cancel without
// touching any of them.
int RunModalDialog(QDialog* dialog) {
  if (!dialog) return kModalCancel;
  ModalWindowEntry entry(dialog);
  ModalCommandTargetScope commands(dialog);
  ModalRunHookScope hook;
  try {
    // A runner that is set takes the place of exec() altogether, and its result becomes the
    // dialog's result.
    if (DialogRunner()) return DialogRunner()(dialog);
    return dialog->exec();
  } catch (...) {
    // A failure inside the run must not leave the stack or the caller half-way.
    return kModalCancel;
  }
}

// --- controls ------------------------------------------------------------------------------

VControlClass ClassifyControl(const QWidget* c) {
  // The order of the tests matters where classes derive from each other: QTableView is also a
  // QAbstractItemView, so it has to be tested first or grids would come out as lists. A report
  // list, being a QTreeView, is a List; check boxes and radio buttons are Buttons. Null gives
  // Other.
  if (!c) return VControlClass::Other;
  if (qobject_cast<const QLineEdit*>(c)) return VControlClass::Edit;
  if (qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)) return VControlClass::RichEdit;
  if (qobject_cast<const QTableView*>(c)) return VControlClass::Grid;
  if (qobject_cast<const QAbstractItemView*>(c)) return VControlClass::List;
  if (qobject_cast<const QAbstractButton*>(c)) return VControlClass::Button;
  if (qobject_cast<const QComboBox*>(c)) return VControlClass::ComboBox;
  if (qobject_cast<const QLabel*>(c) || qobject_cast<const QGroupBox*>(c)) return VControlClass::Static;
  return VControlClass::Other;
}

QWidget* FindControl(const QWidget* window, int id) {
  // Id 0 stands for no control. The search goes through nested children too, so an id must be
  // unique within the whole window, not just within one group.
  if (!window || id == 0) return nullptr;
  return window->findChild<QWidget*>(QString::number(id));
}

// The reverse of FindControl: an object name that is no plain number gives 0. A control named
// "1001" answers 1001, while a page named "page1001" answers 0.
int ControlId(const QWidget* control) {
  if (!control) return 0;
  bool ok = false;
  const int id = control->objectName().toInt(&ok);
  return ok ? id : 0;
}

QPushButton* MakeControlButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  // Push buttons in a QDialog are auto-default otherwise, and Enter would press the one that has
  // the focus instead of the dialog's default button.
  button->setAutoDefault(false);
  return button;
}

// Only marks the control and greys its text; it does not stop typing. SetControlReadOnly calls
// setReadOnly beside it for that.
void MarkEditReadOnly(QWidget* control, bool readOnly) {
  if (!control) return;
  control->setProperty(kEditMark, readOnly);
  QPalette p = control->palette();
  const QPalette standard = control->style() ? control->style()->standardPalette() : QPalette();
  p.setColor(QPalette::Text, readOnly ? QColor(161, 161, 146) : standard.color(QPalette::Text));
  control->setPalette(p);
}

bool IsEditMarkedReadOnly(const QWidget* control) { return control && control->property(kEditMark).toBool(); }

bool IsListReadOnly(const QWidget* control) { return control && control->property(kListReadOnly).toBool(); }

void SetViewEditTriggersReadOnly(QAbstractItemView* view, bool readOnly) {
  if (!view) return;
  // An invalid value means that the view is not read-only now. A second switch to read-only finds
  // the value valid and leaves it, otherwise NoEditTriggers would be stored over the owner's
  // triggers.
  const QVariant own = view->property(kOwnEditTriggers);
  if (readOnly) {
    // The first switch to read-only keeps what the view's owner gave it.
    if (!own.isValid()) view->setProperty(kOwnEditTriggers, int(view->editTriggers()));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else if (own.isValid()) {
    view->setEditTriggers(QAbstractItemView::EditTriggers(own.toInt()));
    // Setting an invalid QVariant removes the dynamic property, so the next switch to read-only
    // stores the triggers the view has by then.
    view->setProperty(kOwnEditTriggers, QVariant());
  }
}

// A null control is classified as Other and left alone, so callers need no check of their own.
void SetControlReadOnly(QWidget* control, bool readOnly) {
  switch (ClassifyControl(control)) {
    case VControlClass::Edit:
      static_cast<QLineEdit*>(control)->setReadOnly(readOnly);
      MarkEditReadOnly(control, readOnly);
      break;
    case VControlClass::RichEdit:
      if (auto* t = qobject_cast<QTextEdit*>(control)) t->setReadOnly(readOnly);
      if (auto* t = qobject_cast<QPlainTextEdit*>(control)) t->setReadOnly(readOnly);
      SetBackground(control, readOnly);
      break;
    case VControlClass::List:
      // A list stays enabled, so its rows can still be scrolled and selected; only its look, its
      // mark and its edit triggers change.
      SetBackground(control, readOnly);
      control->setProperty(kListReadOnly, readOnly);
      SetViewEditTriggersReadOnly(static_cast<QAbstractItemView*>(control), readOnly);
      break;
    case VControlClass::Button:
    case VControlClass::ComboBox:
    case VControlClass::Grid:
    case VControlClass::Static:
      // These classes are disabled as a whole, so a read-only grid takes no mouse or key input
      // either, unlike a read-only list.
      control->setEnabled(!readOnly);
      break;
    case VControlClass::Other:
      break;
  }
}

// --- VResizeWindow ---------------------------------------------------------------------------

void VResizeWindow::SetProfileFactory(std::function<std::unique_ptr<QSettings>()> factory) {
  ProfileFactory() = std::move(factory);
}

void VResizeWindow::SetControlAnchor(int id, int flags) {
  // Flags of 0 change nothing, so an anchor once set can be replaced but not taken away here. 0 is
  // also what GetControlAnchor answers for a control without an anchor.
  if (flags == 0) return;
  bool found = false;
  for (auto& a : anchors_)
    if (a.first == id) {
      a.second = flags;
      found = true;
    }
  if (!found) anchors_.append({id, flags});
  // The anchor is recorded even when the control does not exist yet, but the size policy is set
  // only on a control found now. Without a stretch flag the policy stays as it is.
  if (QWidget* c = FindControl(self_, id)) {
    QSizePolicy p = c->sizePolicy();
    if (flags & kAnchorStretchX) p.setHorizontalPolicy(QSizePolicy::Expanding);
    if (flags & kAnchorStretchY) p.setVerticalPolicy(QSizePolicy::Expanding);
    c->setSizePolicy(p);
  }
}

int VResizeWindow::GetControlAnchor(int id) const {
  for (const auto& a : anchors_)
    if (a.first == id) return a.second;
  return 0;
}

void VResizeWindow::SetControlEditable(int id, bool editable) {
  if (QWidget* c = FindControl(self_, id)) SetControlReadOnly(c, !editable);
}

void VResizeWindow::RestorePlacement() {
  if (!rememberSize_ || !self_) return;
  auto s = OpenProfile();
  // The group is the section number in hexadecimal: section 300 is read from the group "12c".
  // SavePlacement must build the same name, or stored values are never found.
  s->beginGroup(QString::number(section_, 16));
  const int cx = s->value(QStringLiteral("CX"), 0).toInt();
  const int cy = s->value(QStringLiteral("CY"), 0).toInt();
  const int x = s->value(QStringLiteral("POS_CX"), 0).toInt();
  const int y = s->value(QStringLiteral("POS_CY"), 0).toInt();
  // A stored left or top of exactly 0 counts as no position.
  const bool position = rememberPosition_ && x != 0 && y != 0;
  // A missing value reads as 0, so the window keeps its size unless both width and height are
  // stored.
  if (cx != 0 && cy != 0) self_->resize(cx, cy);
  if (position) self_->move(x, y);
}

void VResizeWindow::SavePlacement() {
  if (!self_) return;
  // The group is written as a prefix here, giving keys such as "12c/CX", which QSettings reads
  // back as CX inside the group 12c.
  const QString group = QString::number(section_, 16) + u'/';
  const QRect frame = self_->frameGeometry();
  std::vector<mr::imex::ProfileChange> changes;
  if (rememberSize_ && self_->width() > 0 && self_->height() > 0) {
    changes.push_back({group + QStringLiteral("CX"), frame.width()});
    changes.push_back({group + QStringLiteral("CY"), frame.height()});
  }
  if (rememberPosition_) {
    changes.push_back({group + QStringLiteral("POS_CX"), frame.left()});
    changes.push_back({group + QStringLiteral("POS_CY"), frame.top()});
  }
  if (changes.empty()) return;
  // The settings object serves only to learn the file name and is gone at the end of this
  // statement, before EditProfileFile changes that file.
  const QString file = OpenProfile()->fileName();
  QString why;
  if (!mr::imex::EditProfileFile(file, changes, &why))
    SayUnkeptSettings(QStringLiteral("The size and place of the windows"), file, why);
}

namespace {
// Moves a window to `topLeft`, pulled back inside the screen of `near`.
void PlaceOnScreen(QWidget* window, QPoint topLeft, const QWidget* near, bool clampBottom) {
  // The screen of the neighbouring window is preferred, so that on several screens the window
  // opens beside its parent.
  QScreen* screen = near && near->screen() ? near->screen() : window->screen();
  if (screen) {
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a window
    // 800 wide at x 1300 would end at 2100; 180 is taken off and it moves to 1120.
    if (topLeft.x() + size.width() > area.right() + 1) topLeft.rx() -= topLeft.x() + size.width() - area.right() - 1;
    if (clampBottom && topLeft.y() + size.height() > area.bottom() + 1)
      topLeft.ry() -= topLeft.y() + size.height() - area.bottom() - 1;
  }
  window->move(topLeft);
}
}  // namespace

// --- VResizingDialog -------------------------------------------------------------------------

VResizingDialog::VResizingDialog(int templateId, QWidget* parent, bool rememberSize)
    : QDialog(parent), VResizeWindow(this, templateId, rememberSize), templateId_(templateId) {
  setSizeGripEnabled(true);
}

VResizingDialog::~VResizingDialog() = default;

int VResizingDialog::DoModal() { return RunModalDialog(this); }

void VResizingDialog::EnableAllControls(bool enable) {
  // Direct children are enough, since a disabled parent disables what is inside it. Nested
  // controls that were disabled on their own stay so when their parent is enabled again.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(enable);
}

void VResizingDialog::CascadeOverParent() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  PlaceOnScreen(this, parent->frameGeometry().topLeft() + QPoint(24, 24), parent, true);
}

void VResizingDialog::showEvent(QShowEvent* event) {
  // Done at the first show only, so a dialog that is hidden and shown again keeps the size and
  // place the user gave it.
  if (!restored_) {
    restored_ = true;
    // Opens at the size its controls ask for; its minimum stays its layout's, so that it grows
    // when its pages show more later.
    resize(size().expandedTo(sizeHint()));
    // Must follow the resize above, so that a stored size wins over the one the controls ask for.
    RestorePlacement();
  }
  QDialog::showEvent(event);
}

void VResizingDialog::done(int r) {
  // The placement is read before QDialog::done hides the window. accept() and reject() come
  // through here as well, so cancelling also keeps the size.
  SavePlacement();
  QDialog::done(r);
}

// --- VResizingPropertyPage -------------------------------------------------------------------

VResizingPropertyPage::VResizingPropertyPage(int templateId, QString caption, bool rememberSize)
    : QWidget(nullptr), VResizeWindow(this, templateId, rememberSize), templateId_(templateId),
      caption_(std::move(caption)) {
  setObjectName(QStringLiteral("page%1").arg(templateId));
}

VResizingPropertyPage::~VResizingPropertyPage() = default;

void VResizingPropertyPage::SetModified(bool modified, bool) {
  modified_ = modified;
  // Emitted even when the value did not change, and for false too; the sheet reacts only to true.
  emit modifiedChanged(modified);
}

bool VResizingPropertyPage::OnSetActive() {
  // Activating a page leaves the caret at the start of its edit instead of selecting the text.
  QTimer::singleShot(0, this, [this] {
    // Runs from the event loop after the page switch has finished, when the focus has settled. The
    // page is the timer's context, so nothing runs if it is destroyed first.
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget())) {
      e->deselect();
      e->setCursorPosition(0);
    }
  });
  return true;
}

bool VResizingPropertyPage::OnApply() {
  // Clears the flag without emitting modifiedChanged; the sheet disables its Apply button by
  // itself.
  modified_ = false;
  return true;
}

// --- VResizePropSheet ------------------------------------------------------------------------

VResizePropSheet::VResizePropSheet(QString caption, QWidget* parent, int startPage, bool rememberSize)
    : QDialog(parent), VResizeWindow(this, 0, rememberSize), startPage_(startPage) {
  setWindowTitle(caption);
  setSizeGripEnabled(true);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kIdSheetTabs));
  tabs_->setUsesScrollButtons(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(tabs_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  const struct {
    int id;
    const char* text;
  } buttons[] = {{kIdOk, "OK"}, {kIdCancel, "Cancel"}, {kIdApplyNow, "&Apply"}, {kIdHelp, "Help"}};
  for (const auto& b : buttons) {
    QPushButton* button = MakeControlButton(this, b.id, tr(b.text));
    buttons_.insert(b.id, button);
    row->addWidget(button);
  }
  // With auto-default off for all the buttons, Enter in a page goes to OK.
  buttons_[kIdOk]->setDefault(true);
  layout->addLayout(row);
  connect(buttons_[kIdOk], &QPushButton::clicked, this, [this] { OnOK(); });
  connect(buttons_[kIdCancel], &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(buttons_[kIdApplyNow], &QPushButton::clicked, this, [this] { OnApplyNow(); });
  connect(tabs_, &QTabWidget::currentChanged, this, &VResizePropSheet::TabChanging);
}

VResizePropSheet::~VResizePropSheet() {
  // Taking the tabs down is no change of page: no page is asked to be left (it would check and
  // report its controls after the sheet has closed).
  disconnect(tabs_, &QTabWidget::currentChanged, this, &VResizePropSheet::TabChanging);
  // The pages belong to their sheet object; the tab control must not delete them twice.
  while (tabs_->count() > 0) {
    QWidget* w = tabs_->widget(0);
    tabs_->removeTab(0);
    w->setParent(nullptr);
  }
  qDeleteAll(pages_);
}

void VResizePropSheet::AddPage(VResizingPropertyPage* page) {
  // A page added twice would be deleted twice, because the sheet owns the pages in its list and
  // deletes them in its destructor.
  if (!page || pages_.contains(page)) return;
  // The position in pages_ must equal the tab's index, because SetActivePage and TabChanging use
  // one number for both.
  pages_.append(page);
  // The first tab added becomes the current one at once; blocking the signal keeps that from
  // counting as a page change.
  const QSignalBlocker block(tabs_);
  tabs_->addTab(page, page->Caption());
  // A page that turns unmodified leaves Apply as it is, since other pages may still hold changes.
  connect(page, &VResizingPropertyPage::modifiedChanged, this, [this](bool modified) {
    if (modified) SetApplyEnabled(true);
  });
}

// Gives the page back to the caller: it leaves the sheet's list and has no parent afterwards, so
// the sheet no longer deletes it. The page is not asked whether it may be left.
void VResizePropSheet::RemovePage(VResizingPropertyPage* page) {
  const int index = pages_.indexOf(page);
  if (index < 0) return;
  disconnect(page, &VResizingPropertyPage::modifiedChanged, this, nullptr);
  {
    const QSignalBlocker block(tabs_);
    tabs_->removeTab(tabs_->indexOf(page));
  }
  pages_.removeAt(index);
  page->hide();
  page->setParent(nullptr);
  // The tab signal was blocked, so the index is corrected by hand. With three pages and the last
  // active (2), removing page 0 leaves two, and 2 becomes 1, the same page as before. With page 1
  // active, removing page 0 takes the second branch and gives 0. Removing the last page gives -1.
  if (currentIndex_ >= pages_.size()) currentIndex_ = pages_.isEmpty() ? -1 : int(pages_.size()) - 1;
  else if (index < currentIndex_) --currentIndex_;
}

VResizingPropertyPage* VResizePropSheet::GetPage(int index) const {
  // An index out of range gives null, so GetActivePage also works while currentIndex_ is -1.
  return index >= 0 && index < pages_.size() ? pages_[index] : nullptr;
}

int VResizePropSheet::GetPageIndex(const QWidget* page) const {
  for (int i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) return i;
  return -1;
}

VResizingPropertyPage* VResizePropSheet::GetActivePage() const { return GetPage(currentIndex_); }
int VResizePropSheet::GetActiveIndex() const { return currentIndex_; }

bool VResizePropSheet::SetActivePage(int index) {
  if (index < 0 || index >= pages_.size()) return false;
  if (index == currentIndex_) return true;
  // Pages are asked to leave only once the sheet has been initialised; before that a switch just
  // moves the tab.
  if (VResizingPropertyPage* old = GetActivePage(); old && initialised_ && !old->OnKillActive()) return false;
  // setCurrentIndex makes the tab widget call TabChanging at once; the flag makes that call
  // return, otherwise the old page would be asked a second time.
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
  currentIndex_ = index;
  if (initialised_) pages_[index]->OnSetActive();
  return true;
}

void VResizePropSheet::TabChanging(int index) {
  if (switching_) return;
  // A page that refuses to be left keeps its tab.
  if (VResizingPropertyPage* old = GetActivePage(); old && initialised_ && !old->OnKillActive()) {
    // The tab widget has already switched when its signal arrives, so a refusal has to put the old
    // tab back. The signals are blocked so that this does not come in here again.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(currentIndex_);
    return;
  }
  currentIndex_ = index;
  if (VResizingPropertyPage* page = GetActivePage(); page && initialised_) page->OnSetActive();
}

QPushButton* VResizePropSheet::Button(int id) const { return buttons_.value(id, nullptr); }

void VResizePropSheet::SetApplyEnabled(bool on) {
  // The two visibility tests differ while the button is not hidden itself but its sheet is not on
  // screen; Apply is then left alone. Otherwise it is enabled only if the sheet adjusts its
  // buttons and is not close-only.
  if (QPushButton* apply = Button(kIdApplyNow); apply && apply->isVisible() == !apply->isHidden())
    apply->setEnabled(on && !closeOnly_ && adjustButtons_);
}

int VResizePropSheet::DoModal() { return RunModalDialog(this); }

void VResizePropSheet::OnInitDialog() {
  // showEvent calls this at each show, but the buttons, start page and opening size are set up
  // once only.
  if (initialised_) return;
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) {
    QPushButton* b = it.value();
    // A close-only sheet ends up with the Cancel button alone, labelled Close; without
    // adjustButtons_ no button shows at all.
    bool shown = adjustButtons_;
    switch (it.key()) {
      case kIdOk:
        shown = shown && !closeOnly_;
        break;
      case kIdCancel:
        b->setText(closeOnly_ ? tr("Close") : tr("Cancel"));
        break;
      case kIdApplyNow:
        shown = shown && !closeOnly_;
        b->setText(tr("Apply now"));
        break;
      case kIdHelp:
        shown = false;
        break;
    }
    b->setVisible(shown);
    // Apply starts disabled and waits for a page to report a change. Hidden buttons are disabled
    // as well.
    b->setEnabled(shown && it.key() != kIdApplyNow);
  }
  // A start page out of range falls back to the first one.
  const int start = startPage_ >= 0 && startPage_ < pages_.size() ? startPage_ : 0;
  {
    // With the signals blocked, opening the start page calls neither OnKillActive nor OnSetActive.
    const QSignalBlocker block(tabs_);
    if (!pages_.isEmpty()) tabs_->setCurrentIndex(start);
  }
  currentIndex_ = pages_.isEmpty() ? -1 : start;
  initialised_ = true;
  // Opens at the size its pages ask for, wide enough to show every tab (the tab bar would hide
  // the last ones behind its arrows), inside its screen; its minimum stays its layout's, so that
  // it grows when a page shows more later (a nested sheet that shows its element).
  QSize opening = size().expandedTo(sizeHint());
  // Adds to the tab bar's width what the sheet needs around the tab widget, and 8 to spare. With a
  // tab bar of 620, a sheet hint of 516 and a tab widget hint of 500 this gives 620 + 16 + 8 =
  // 644. The width is raised to that, but for the tabs' sake never beyond the screen's available
  // width.
  const int tabsWidth = tabs_->tabBar()->sizeHint().width() + (sizeHint().width() - tabs_->sizeHint().width()) + 8;
  if (const QScreen* screen = this->screen())
    opening.setWidth(std::max(opening.width(), std::min(tabsWidth, screen->availableSize().width())));
  resize(opening);
  if (closeOnly_) Button(kIdCancel)->setFocus();
}

void VResizePropSheet::showEvent(QShowEvent* event) {
  OnInitDialog();
  QDialog::showEvent(event);
}

void VResizePropSheet::OnOK() {
  for (VResizingPropertyPage* p : pages_) p->OnApply();
  done(kModalOk);
}

void VResizePropSheet::OnCancel() { done(kModalCancel); }

void VResizePropSheet::OnApplyNow() {
  for (VResizingPropertyPage* p : pages_) p->OnApply();
  // Comes after the pages have applied, so a page that reports a change while applying does not
  // leave Apply enabled.
  SetApplyEnabled(false);
}

// QDialog calls this for Escape and for the title bar's close button, so both take the same way as
// the Cancel button.
void VResizePropSheet::reject() { OnCancel(); }

void VResizePropSheet::done(int r) {
  SavePlacement();
  QDialog::done(r);
}

void VResizePropSheet::PlaceBesideParent() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  const QRect p = parent->frameGeometry();
  // Starts at the first pixel right of the parent: a parent at x 100 and 500 wide ends at 599, so
  // the sheet goes to 600. Only the right edge is pulled back in; the top stays level with the
  // parent's.
  PlaceOnScreen(this, QPoint(p.right() + 1, p.top()), parent, false);
}

void VResizePropSheet::CascadeOverParent() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  PlaceOnScreen(this, parent->frameGeometry().topLeft() + QPoint(24, 24), parent, true);
}

// --- VResizeFormView -------------------------------------------------------------------------

VResizeFormView::VResizeFormView(int templateId, bool rememberSize, QWidget* parent)
    : QWidget(parent), VResizeWindow(this, templateId, rememberSize) {}

// Answers true for an edit command even when nothing was done, so the command counts as handled by
// this view. It acts only on a focused control inside the view.
bool VResizeFormView::OnEditCommand(int id) {
  if (!IsEditCommand(id)) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus && isAncestorOf(focus)) RunEditCommand(focus, id);
  return true;
}

// For other commands *enabled is left untouched, so the caller may read it only when the answer is
// true.
bool VResizeFormView::UpdateEditCommand(int id, bool* enabled) const {
  if (!IsEditCommand(id)) return false;
  QWidget* focus = QApplication::focusWidget();
  *enabled = focus && isAncestorOf(focus) && EditCommandEnabled(focus, id);
  return true;
}

// --- edit commands ---------------------------------------------------------------------------

bool IsEditCommand(int id) {
  // A command added here also needs its case in EditCommandEnabled and in both switches of
  // RunEditCommand, or it is claimed but stays disabled.
  switch (id) {
    case kCmdEditClear: case kCmdEditCopy: case kCmdEditCut: case kCmdEditPaste: case kCmdEditUndo:
    case kCmdEditDelete:
      return true;
    default:
      return false;
  }
}

namespace {

struct TextEditState {
  bool isEdit = false;
  bool hasSelection = false;
  bool readOnly = false;
  bool canUndo = false;
};

// For null or a widget that is no text edit, the defaults remain, and isEdit being false disables
// the edit commands.
TextEditState StateOf(const QWidget* w) {
  TextEditState s;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) {
    s = {true, e->hasSelectedText(), e->isReadOnly(), e->isUndoAvailable()};
  } else if (auto* t = qobject_cast<const QTextEdit*>(w)) {
    s = {true, t->textCursor().hasSelection(), t->isReadOnly(), t->document()->isUndoAvailable()};
  } else if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
    s = {true, p->textCursor().hasSelection(), p->isReadOnly(), p->document()->isUndoAvailable()};
  }
  return s;
}

bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

bool EditCommandEnabled(const QWidget* focus, int id) {
  const TextEditState s = StateOf(focus);
  if (!s.isEdit) return false;
  switch (id) {
    case kCmdEditClear: case kCmdEditDelete: case kCmdEditCut:
      // A read-only edit keeps its text: removing the selection there would do nothing.
      return s.hasSelection && !s.readOnly;
    case kCmdEditCopy: return s.hasSelection;
    case kCmdEditPaste: return !s.readOnly && ClipboardHasText();
    case kCmdEditUndo: return s.canUndo;
    default: return false;
  }
}

bool RunEditCommand(QWidget* focus, int id) {
  // The state is tested again at the moment of running, because focus, selection or clipboard may
  // have changed since the command was last shown as enabled.
  if (!EditCommandEnabled(focus, id)) return false;
  if (auto* e = qobject_cast<QLineEdit*>(focus)) {
    switch (id) {
      // del() would delete the character after the caret if nothing were selected; the check above
      // has made sure of a selection.
      case kCmdEditClear: case kCmdEditDelete: e->del(); break;
      case kCmdEditCopy: e->copy(); break;
      case kCmdEditCut: e->cut(); break;
      case kCmdEditPaste: e->paste(); break;
      case kCmdEditUndo: e->undo(); break;
    }
    return true;
  }
  // QTextEdit and QPlainTextEdit offer the same calls but share no base class that has them, so a
  // generic lambda serves both.
  auto run = [id](auto* t) {
    switch (id) {
      case kCmdEditClear: case kCmdEditDelete: {
        // textCursor() answers a copy, so the cursor is handed back to the edit after the removal.
        QTextCursor c = t->textCursor();
        c.removeSelectedText();
        t->setTextCursor(c);
        break;
      }
      case kCmdEditCopy: t->copy(); break;
      case kCmdEditCut: t->cut(); break;
      case kCmdEditPaste: t->paste(); break;
      case kCmdEditUndo: t->undo(); break;
    }
  };
  if (auto* t = qobject_cast<QTextEdit*>(focus)) run(t);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(focus)) run(p);
  return true;
}
