#pragma once
// The protocol every window of an editor carries beside its widget class: containers pass state
// down the window tree (active, up to date, locked), views defer their first fill and refreshes
// until they are shown, and a few shortcuts find their targets up the window tree.
#include <QString>

class QObject;
class QWidget;
class QKeyEvent;
struct VViewClass;
// The data item of the object layer above; the window layer only passes it on.
class VDataItem;

// What a window was created with; containers create their children from it. Nothing is owned.
struct VCreateContext {
  const VViewClass* newViewClass = nullptr;
  QObject* currentDocument = nullptr;
  QObject* newDocTemplate = nullptr;
  QWidget* lastView = nullptr;
  QWidget* currentFrame = nullptr;
};

class VIEditorNavigation {
 public:
  virtual ~VIEditorNavigation() = default;
  virtual int Next() = 0;
  virtual int Previous() = 0;
};

class VIShortcutHandler {
 public:
  virtual ~VIShortcutHandler() = default;
  virtual int HandleShortcut(int key) = 0;
};

class VIFrameContent {
 public:
  virtual ~VIFrameContent() = default;
  virtual void SetContentFlag(bool flag) = 0;
  virtual bool GetContentFlag() const = 0;
};

class VIWndBase {
 public:
  virtual ~VIWndBase() = default;
  virtual VCreateContext* GetCreateContext() = 0;
  virtual void SetCreateContext(const VCreateContext* context) = 0;
  // True when the window shows the data item (the element it is about).
  virtual bool IsShowingItem(VDataItem* item) = 0;
  virtual bool GetFrameContentFlag() = 0;
  virtual bool IsUpToDate() = 0;
  virtual bool IsActive() = 0;
  virtual bool IsLocked() = 0;
  virtual bool GetExtraFlag() = 0;
  virtual bool CanLeave(int message) = 0;
  virtual void SetUpToDate(bool state) = 0;
  virtual void SetActive(bool state) = 0;
  virtual bool SetLocked(bool state) = 0;
  virtual bool SetExtraFlag(bool state) = 0;
  virtual void RestoreViewState() = 0;
  virtual void SaveViewState() = 0;
  virtual void LinkView(QWidget* window) = 0;
  virtual void Refresh(QWidget* sender, int hint, QObject* hintObject) = 0;
  virtual int NavigateEditor(int direction) = 0;
  virtual VIEditorNavigation* FindEditorNavigation() = 0;
  virtual int HandleShortcut(int key) = 0;
  virtual VIShortcutHandler* FindShortcutHandler() = 0;
  // Command routing (the command-target part of a window): true when handled. `code` 0 is the
  // command, -1 its update query.
  virtual bool OnCmdMsg(int id, int code) = 0;
};

// The window-tree shortcuts of sheets and pages: Ctrl+Alt+N goes to the shortcut handler,
// Ctrl+Home and Ctrl+End to the editor's navigation. True when the key was one of them.
bool HandleWindowTreeKeys(VIWndBase& window, const QKeyEvent* event);

// Messages that say why `CanLeave` is asked.
inline constexpr int kLeaveForClose = 16;
inline constexpr int kLeaveForMouseActivate = 33;

// Default behaviour; `self` is the widget that carries the interface.
class VIWndBaseImpl : public VIWndBase {
 public:
  explicit VIWndBaseImpl(QWidget* self) : self_(self) {}

  VCreateContext* GetCreateContext() override { return &context_; }
  void SetCreateContext(const VCreateContext* context) override { context_ = context ? *context : VCreateContext{}; }
  bool IsShowingItem(VDataItem*) override { return false; }
  bool GetFrameContentFlag() override;
  bool IsUpToDate() override { return upToDate_; }
  bool IsActive() override { return active_; }
  bool IsLocked() override { return locked_; }
  bool GetExtraFlag() override { return extra_; }
  bool CanLeave(int) override { return true; }
  void SetUpToDate(bool state) override { upToDate_ = state; }
  void SetActive(bool state) override { active_ = state; }
  bool SetLocked(bool state) override;
  bool SetExtraFlag(bool state) override;
  void RestoreViewState() override {}
  void SaveViewState() override {}
  void LinkView(QWidget*) override {}
  void Refresh(QWidget*, int, QObject*) override {}
  int NavigateEditor(int direction) override;
  VIEditorNavigation* FindEditorNavigation() override;
  int HandleShortcut(int key) override;
  VIShortcutHandler* FindShortcutHandler() override;
  bool OnCmdMsg(int, int) override { return false; }

  QWidget* Window() const { return self_; }

 private:
  QWidget* self_;
  bool upToDate_ = true;
  bool active_ = false;
  bool locked_ = false;
  bool extra_ = false;
  VCreateContext context_;
};

// The window-base interface of a widget, or null.
VIWndBase* WndBaseOf(QWidget* w);

class VTabWndBase;

// The view side: deferred initial update, activation with refresh, update while hidden, command
// filtering and the editor shortcuts. Views derive from a widget class and this.
class VViewWndBaseImpl : public VIWndBaseImpl {
 public:
  explicit VViewWndBaseImpl(QWidget* self) : VIWndBaseImpl(self) {}

  // MFC's initial update: fills the view now when it is shown, else at its first activation.
  void OnInitialUpdate();
  // A model change told by the document.
  void OnUpdate(QWidget* sender, int hint, QObject* hintObject);
  void SetActive(bool state) override;
  bool OnCmdMsg(int id, int code) override;
  // The editor shortcuts (Ctrl+Alt+N, Ctrl+PgUp/PgDn, Ctrl+End/Home); true when handled.
  bool HandleViewKey(QKeyEvent* event);
  // The tab window above the view, or null.
  VTabWndBase* GetTabWindow() const;

  bool IsInitialised() const { return initialised_; }
  // True while the view fills itself for the first time.
  bool IsInInitialUpdate() const { return inInitialUpdate_; }

 protected:
  // Fills the view; derived views call the base, which marks the view initialised and restores
  // its view state.
  virtual void DoInitialUpdate();
  // The view's own commands.
  virtual bool OnViewCommand(int id, int code) { return false; }

 private:
  bool initialised_ = false;
  bool requested_ = false;
  bool inInitialUpdate_ = false;
};

// Sends the initial update to every view below the widget (all levels).
void SendInitialUpdateToDescendants(QWidget* root);
// The modal window that gets every command of the views while it is open (null: none).
void SetModalCommandTarget(VIWndBase* target);
VIWndBase* ModalCommandTarget();
