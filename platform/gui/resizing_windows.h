#pragma once
// The bases of every dialog, property page, property sheet and form view of the design program:
// modal registration (the stack of running modal windows that command routing asks for its
// target), remembered size and position, anchors (kept as a table; the widgets follow them through
// their layouts and size policies), and switching controls between editable and read-only by
// their kind.
//
// Every modal run goes through one runner: the program runs the dialog's own event loop, tests
// install a scripted runner that works the dialog and ends it, so no test waits on a modal loop.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/gui/edit_commands.h"

class QAbstractButton;
class QAbstractItemView;
class QPushButton;
class QSettings;
class QTabWidget;

// Result codes of a modal run, as the program compares them.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// Standard control ids of dialogs and sheets.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 9;
inline constexpr int kIdApplyNow = 12321;
inline constexpr int kIdSheetTabs = 12320;

// --- modal windows -------------------------------------------------------------------------

// The stack of windows whose modal run is going on; the last entry is the innermost run.
QList<QWidget*>& ModalWindowList();

// Appends a window for the life of one modal run and removes the last entry when the run ends,
// also when it ends by an exception. Runs strictly nest.
class ModalWindowEntry {
 public:
  explicit ModalWindowEntry(QWidget* window) { ModalWindowList().append(window); }
  ~ModalWindowEntry() {
    if (!ModalWindowList().isEmpty()) ModalWindowList().removeLast();
  }
  ModalWindowEntry(const ModalWindowEntry&) = delete;
  ModalWindowEntry& operator=(const ModalWindowEntry&) = delete;
};

// The window of the innermost running modal loop, or null.
QWidget* GetTopModalWindow();

// Runs one modal dialog and answers its result. Tests install a runner that works the dialog
// (it may show it) and ends it with `done`; the result is then the dialog's result.
using VModalDialogRunner = std::function<int(QDialog* dialog)>;
// Installs the runner and answers the previous one; an empty runner means the dialog's own loop.
VModalDialogRunner SetModalDialogRunner(VModalDialogRunner runner);

// Told around every modal dialog run: true before the run starts, false after it ended (also by
// an exception). Answers the previous hook; whoever installs one calls that one as well.
using VModalRunHook = std::function<void(bool starting)>;
VModalRunHook SetModalRunHook(VModalRunHook hook);

// Registers the dialog as the top modal window for the run and returns its result; an exception
// out of the run is dropped and the result is kModalCancel (the stack stays balanced).
int RunModalDialog(QDialog* dialog);

// --- controls ------------------------------------------------------------------------------

// Anchor flags: how a control follows a resize of its window.
inline constexpr int kAnchorMoveX = 1;
inline constexpr int kAnchorMoveY = 2;
inline constexpr int kAnchorStretchX = 4;
inline constexpr int kAnchorStretchY = 8;

// The kinds of control that read-only switching tells apart.
enum class VControlClass { Edit, RichEdit, List, Button, ComboBox, Grid, Static, Other };
VControlClass ClassifyControl(const QWidget* control);

// The control with the id (its object name) below the window, or null.
QWidget* FindControl(const QWidget* window, int id);
// The control's id (its object name as a number), or 0.
int ControlId(const QWidget* control);
// A push button with the id as its object name; it never becomes the default button by taking
// the focus (the window's own default button stays the one Enter presses).
QPushButton* MakeControlButton(QWidget* parent, int id, const QString& text);

// Read-only switching of one control by its kind: edits and rich edits become read-only (edits
// with grey text, rich edits with the button-face background), lists get the button-face
// background, their read-only switch and no edit triggers (their own again when writable),
// buttons, combo boxes, grids and static texts are disabled. Other controls are left as they are.
void SetControlReadOnly(QWidget* control, bool readOnly);
// Whether an edit carries the grey read-only text mark.
bool IsEditMarkedReadOnly(const QWidget* control);
// Sets the grey read-only text mark of an edit without changing its read-only state.
void MarkEditReadOnly(QWidget* control, bool readOnly);
// The read-only switch of a list control (what the program's list control follows).
bool IsListReadOnly(const QWidget* control);
// An item view edits nothing while read-only; made writable again it gets back the edit
// triggers its owner gave it (a view never made read-only keeps its own).
void SetViewEditTriggersReadOnly(QAbstractItemView* view, bool readOnly);

// What every window base carries: the anchor table, the remembered size and position, and the
// control switches. `self` is the window.
class VResizeWindow {
 public:
  VResizeWindow(QWidget* self, int profileSection, bool rememberSize)
      : self_(self), section_(profileSection), rememberSize_(rememberSize) {}
  virtual ~VResizeWindow() = default;

  // Stores or replaces the anchor of a control; flags 0 leave the table as it is. A stretch makes
  // the control expand in its layout in that direction.
  void SetControlAnchor(int id, int flags);
  // The anchor flags of a control, 0 when it has none.
  int GetControlAnchor(int id) const;
  int AnchorCount() const { return int(anchors_.size()); }
  // Read-only switching of the control with the id (nothing when there is none).
  void SetControlEditable(int id, bool editable);

  void SetRememberPosition(bool on) { rememberPosition_ = on; }
  bool RemembersSize() const { return rememberSize_; }
  // Applies the saved size ("CX", "CY") and position ("POS_CX", "POS_CY") of the window's section.
  void RestorePlacement();
  // Saves them; the size only when the window has been laid out at a known size.
  void SavePlacement();
  int ProfileSection() const { return section_; }

  // Where the profile lives; the program's profile by default.
  static void SetProfileFactory(std::function<std::unique_ptr<QSettings>()> factory);

 protected:
  QWidget* self_;

 private:
  int section_;
  bool rememberSize_;
  bool rememberPosition_ = false;
  QList<QPair<int, int>> anchors_;
};

// Base of the resizable modal dialogs.
class VResizingDialog : public QDialog, public VResizeWindow {
  Q_OBJECT
 public:
  VResizingDialog(int templateId, QWidget* parent, bool rememberSize = false);
  ~VResizingDialog() override;

  // Registers the dialog as modal window and runs it; kModalOk, kModalCancel or what `done` gave.
  virtual int DoModal();
  void EnableAllControls(bool enable);
  // Cascades the dialog over its parent (24 pixels right and down), kept on the parent's screen.
  void CascadeOverParent();
  int TemplateId() const { return templateId_; }

 public slots:
  void reject() override { done(kModalCancel); }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;

 private:
  int templateId_;
  bool restored_ = false;
};

// The interface by which a page tells its sheet (or its host) about changes.
class VNotifyParent {
 public:
  virtual ~VNotifyParent() = default;
  // modified: the page holds changes; applyNow: the change may be applied at once.
  virtual void SetModified(bool modified, bool applyNow) = 0;
  virtual bool IsModified() const = 0;
};

// Base of the property pages.
class VResizingPropertyPage : public QWidget, public VResizeWindow, public VNotifyParent {
  Q_OBJECT
 public:
  VResizingPropertyPage(int templateId, QString caption, bool rememberSize = false);
  ~VResizingPropertyPage() override;

  void SetModified(bool modified, bool applyNow) override;
  bool IsModified() const override { return modified_; }
  // The page's caption (its tab text).
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  int TemplateId() const { return templateId_; }

  // The property-page protocol: activation, leaving (false keeps the page) and Apply.
  virtual bool OnSetActive();
  virtual bool OnKillActive() { return true; }
  virtual bool OnApply();

 signals:
  // The modified flag changed (the sheet enables its Apply button).
  void modifiedChanged(bool modified);

 private:
  int templateId_;
  QString caption_;
  bool modified_ = false;
};

// Base of the resizable property sheets: tab control 12320, buttons OK (1), Cancel (2), Apply
// (12321, starts disabled) and Help (9, always hidden), bottom right.
class VResizePropSheet : public QDialog, public VResizeWindow {
  Q_OBJECT
 public:
  VResizePropSheet(QString caption, QWidget* parent, int startPage = 0, bool rememberSize = false);
  ~VResizePropSheet() override;

  void AddPage(VResizingPropertyPage* page);
  // Takes the page out of the sheet without deleting it; the caller owns it from then on.
  void RemovePage(VResizingPropertyPage* page);
  int GetPageCount() const { return int(pages_.size()); }
  VResizingPropertyPage* GetPage(int index) const;
  int GetPageIndex(const QWidget* page) const;
  VResizingPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Activates a page: the page being left may refuse (OnKillActive false).
  bool SetActivePage(int index);
  void SetStartPage(int index) { startPage_ = index; }
  int GetStartPage() const { return startPage_; }

  // Close-only: OK and Apply hidden, Cancel reads "Close" and has the focus.
  void SetCloseOnly(bool on) { closeOnly_ = on; }
  bool IsCloseOnly() const { return closeOnly_; }
  // Off for an embedded sheet: no buttons of its own.
  void SetAdjustButtons(bool on) { adjustButtons_ = on; }
  bool AdjustsButtons() const { return adjustButtons_; }

  QTabWidget* TabControl() const { return tabs_; }
  QPushButton* Button(int id) const;

  virtual int DoModal();
  void PlaceBesideParent();
  void CascadeOverParent();
  // Enables the Apply button (a page reported a change).
  void SetApplyEnabled(bool on);

 public slots:
  void reject() override;

 protected:
  // Builds the buttons and activates the start page; derived sheets call it before showing.
  virtual void OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnApplyNow();
  void showEvent(QShowEvent* event) override;
  void done(int r) override;
  bool IsInitialised() const { return initialised_; }

 private:
  void TabChanging(int index);

  QTabWidget* tabs_;
  QMap<int, QPushButton*> buttons_;
  QList<VResizingPropertyPage*> pages_;
  int startPage_;
  int currentIndex_ = -1;
  bool closeOnly_ = false;
  bool adjustButtons_ = true;
  bool initialised_ = false;
  bool switching_ = false;
};

// The edit commands a form view runs on the text edit that has the focus: Clear and the
// program's Delete remove the selection, Copy, Cut, Paste and Undo do what the edit's own
// shortcuts do.
bool IsEditCommand(int id);
// Whether the command can run on the edit: with a selection for Copy; with a selection on a
// writable edit for Clear, Delete and Cut; on a writable edit with text on the clipboard for
// Paste; with something to undo for Undo. Always false when the widget is no text edit.
bool EditCommandEnabled(const QWidget* focus, int id);
// Runs the command on the edit when it is enabled there; false when it did not run.
bool RunEditCommand(QWidget* focus, int id);

// Base of the form views: remembered placement on request and the fit-to-view switch (the view
// never shows scroll bars; its controls follow its size). The edit commands act on the focused
// text edit below the view.
class VResizeFormView : public QWidget, public VResizeWindow {
  Q_OBJECT
 public:
  VResizeFormView(int templateId, bool rememberSize = false, QWidget* parent = nullptr);
  void SetFitToView(bool on) { fitToView_ = on; }
  bool FitsToView() const { return fitToView_; }
  // Command routing: true when id is an edit command (whether or not it could run).
  bool OnEditCommand(int id);
  bool UpdateEditCommand(int id, bool* enabled) const;

 private:
  bool fitToView_ = false;
};
