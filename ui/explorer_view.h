#pragma once
// The explorer view: the tree-shaped pane of the structure explorers and
// analysis views. It fills its tree list from the root nodes a derived view
// gives, turns the selected nodes into a selection of model objects and asks
// the derived view for the command item of that selection (menus, commands,
// double click, drag and drop), broadcasts each selection change at once, and
// tells the derived view about the selection once it has settled (timer 102:
// 700 ms after a user's change, 20 ms after a programmatic one; changes in
// between restart it).
#include <QBasicTimer>

#include "core/object/command_item.h"
#include "core/object/library_items.h"
#include "core/object/selection.h"
#include "ui/editor_views.h"
#include "ui/tree_list_ctrl.h"

#include <memory>

class VMenu;
class VTreeListFollower;

// The context every selection-change notification of the view carries.
struct VExplorerSelectionContext {
  int kind = 0;
  VSmartPtr<VDataItem> item;
  int second = 0;
  int third = 0;
};

class VExplorerView : public VEditorView, public VITreeNotifyTarget {
  Q_OBJECT
 public:
  static constexpr int kSelectionTimer = 102;
  static constexpr int kUserSettleMs = 700;
  static constexpr int kProgrammaticSettleMs = 20;
  static constexpr int kTreeControlId = 100;

  explicit VExplorerView(QWidget *parent = nullptr);
  ~VExplorerView() override;

  VTreeListCtrlEx *GetTreeCtrl();
  void SetSelectionContext(const VExplorerSelectionContext &context) { context_ = context; }
  const VExplorerSelectionContext &GetSelectionContext() const { return context_; }
  virtual void SetBroadcastSelection(bool broadcast) { broadcast_ = broadcast; }
  bool IsBroadcastingSelection() const { return broadcast_; }

  // The selection of the selected nodes that accept selection; `kinds` receives
  // each entry's node kind. Entries without object and context are left out.
  VSelection BuildSelection(const VTreeNodeList &nodes, std::vector<int> *kinds = nullptr) const;
  // The command item of the current selection; null when the nodes are of
  // different kinds or the derived view has none.
  VSmartPtr<VCommandItem> CommandItemForSelection();
  // Whether the command item of the selection enables the command.
  bool IsCommandEnabled(unsigned id);
  // Runs "Open editor" when the command item enables it; true when it ran.
  virtual bool DefaultAction();
  virtual void FillContextMenu(VMenu &menu);
  // Where a context menu asked for with the keyboard opens: a quarter across,
  // 10 pixels down.
  QPoint KeyboardMenuPoint() const;

  // Timer 102 while it runs (the settling delay in ms), or 0.
  int PendingSelectionDelay() const { return timer_.isActive() ? pendingDelay_ : 0; }
  int SelectionTimerId() const { return timer_.isActive() ? timer_.timerId() : 0; }
  // Drops a pending settling of the selection (the derived view settles the pane itself).
  void StopSelectionTimer() { timer_.stop(); }
  const VTreeEntryList &PreviousSelection() const { return previous_; }
  const VTreeEntryList &CurrentSelection() const { return current_; }

  // VITreeNotifyTarget
  void OnTreeNotify(int code, VTreeEntry *entry) override;
  bool OnSelChanging(const VTreeEntryList &before, const VTreeEntryList &after, bool programmatic) override;
  void OnSelChanged(const VTreeEntryList &before, const VTreeEntryList &after, bool programmatic) override;
  bool CanDrag(VTreeEntry *entry) override;
  bool BeginDrag(const VTreeEntryList &entries) override;
  bool CanDrop(VTreeEntry *target, const QMimeData *data) override;
  bool Drop(VTreeEntry *target, const QMimeData *data) override;
  void OnEntriesRemoved(const VTreeEntryList &removed) override;

  // The commands the view routes to the command item of its selection.
  static bool IsExplorerCommand(int id);

 protected:
  virtual void OnTreeCreated() {}
  virtual void GetRootNodes(VTreeNodeList &nodes) {}
  virtual VTreeListCtrlEx *CreateTreeCtrl();
  virtual bool SelectionDiffers(const VTreeEntryList &previous, const VTreeEntryList &current);
  virtual void OnSelectionLeft(const VTreeEntryList &previous) {}
  virtual void OnSelectionEntered(const VTreeEntryList &current) {}
  virtual void PreSelectionChange(const VTreeEntryList &previous, const VTreeEntryList &current, bool programmatic) {}
  virtual void OnSelectionTimer() {}
  // kind: the node kind of the entries, -1 for an empty selection.
  virtual VSmartPtr<VCommandItem> CreateCommandItem(int kind, const VSelection &selection) { return nullptr; }

  void DoInitialUpdate() override;
  bool OnViewCommand(int id, int code) override;
  void timerEvent(QTimerEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  VSelection SelectionOfEntry(VTreeEntry *entry);

  VExplorerSelectionContext context_;
  VTreeListCtrlEx *tree_ = nullptr;
  bool created_ = false;
  QBasicTimer timer_;
  int pendingDelay_ = 0;
  VTreeEntryList previous_;
  VTreeEntryList current_;
  bool broadcast_ = true;
};

// The command item of an explorer's element entries: "Properties" opens the sheet of the one
// selected element, when the program has a sheet for it.
class VExplorerElementCommandItem : public VElementCommandItem {
 public:
  using VElementCommandItem::VElementCommandItem;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> SheetElement();
};

// The explorer of an editor whose own explorer is not built yet: the document's
// element as the root, its child elements below it (loaded on expansion, and
// kept in step with the model's events), the element's command item.
class VElementExplorerView : public VExplorerView {
  Q_OBJECT
 public:
  explicit VElementExplorerView(QWidget *parent = nullptr);
  ~VElementExplorerView() override;

 protected:
  void DoInitialUpdate() override;
  void GetRootNodes(VTreeNodeList &nodes) override;
  VSmartPtr<VCommandItem> CreateCommandItem(int kind, const VSelection &selection) override;

 private:
  std::unique_ptr<VTreeListFollower> follower_;
};
