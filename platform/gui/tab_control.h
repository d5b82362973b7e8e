#pragma once
// The sheet tabs of the structure editors: a tab bar with an in-place rename editor over the
// active tab's label and a context menu whose entries the owner decides on.
#include <QLineEdit>
#include <QTabBar>

class QMenu;

// Commands of the sheet tabs' context menu.
inline constexpr int kCmdInsertTab = 37781;
inline constexpr int kCmdDeleteTab = 37778;
inline constexpr int kCmdRenameTab = 37780;
inline constexpr int kCmdMoveTab = 37779;

class VTabControlEvents {
 public:
  virtual ~VTabControlEvents() = default;
  // Fills the context menu with the commands above; false shows none.
  virtual bool GetTabMenu(QMenu* menu) = 0;
  virtual void OnInsertTab(int activeIndex) = 0;
  virtual void OnDeleteTab(int activeIndex) = 0;
  // Applies a valid label (true); an invalid one is refused (false) with a message, or, silently,
  // left unapplied with true.
  virtual bool OnRenameTab(int index, const QString& label, bool silent) = 0;
  virtual void OnMoveTab() = 0;
  virtual bool CanInsertTab() = 0;
  virtual bool CanDeleteTab() = 0;
  virtual bool CanRenameTab() = 0;
  virtual bool CanMoveTab() = 0;
  virtual void OnBeginRename(int* index) = 0;
  virtual void OnEndRename() = 0;
};

class VTabEditEvents {
 public:
  virtual ~VTabEditEvents() = default;
  virtual bool OnEditReturn(const QString& text) = 0;
  virtual bool OnEditEscape() = 0;
};

// The rename editor; its object name is its control id "1".
class VTabEdit : public QLineEdit {
  Q_OBJECT
 public:
  VTabEdit(VTabEditEvents* events, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 signals:
  void focusLost();

 private:
  VTabEditEvents* events_;
};

class VTabControl : public QTabBar, public VTabEditEvents {
  Q_OBJECT
 public:
  explicit VTabControl(VTabControlEvents* owner, QWidget* parent = nullptr);
  ~VTabControl() override;

  void BeginRename(int index);
  void EndRename();
  // Commits an open rename as Return does; true when it ended or none was open.
  bool FinishRename();
  int FindTab(const QString& label) const;
  void MoveTab(int from, int to, bool redraw);
  int HitTestTab(const QPoint& point) const;
  // The context menu's commands.
  void OnCommand(int id);
  // The context menu as the owner fills it, with its entries enabled by the owner's answers;
  // null when the owner gives none. The caller shows and deletes it.
  QMenu* MakeTabMenu();

  VTabEdit* RenameEditor() const { return editor_; }
  bool OnEditReturn(const QString& text) override;
  bool OnEditEscape() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QRect LabelRect(int index) const;
  void OnEditorChanged(const QString& text);
  void OnEditorFocusLost();

  VTabEdit* editor_ = nullptr;
  bool callbackGuard_ = false;
  QString savedLabel_;
  VTabControlEvents* owner_;
};
