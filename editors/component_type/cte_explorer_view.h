#pragma once
// The explorer of the component type editor's "Structure" tab: the edited type and the component
// prototypes of its composition as a tree, kept in step with the model, and the pane to its right
// filled with the editor of the type the selected entry leads to: the structure editor of a
// composition, the interface editor of an atomic type, or nothing.
#include <QBasicTimer>
#include <deque>
#include <functional>
#include <memory>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "ui/explorer_view.h"

class VCTEPageStrip;
class VSplitterWndEx;

class VCTEStructureExplorerView : public VExplorerView {
  Q_OBJECT
 public:
  // What the right pane shows.
  enum RightPaneMode { kPlaceholder = 0, kStructureEditor = 1, kInterfaceEditor = 2 };
  static constexpr int kDeferredTimer = 105, kDeferredMs = 200;
  static constexpr int kDeleteTimer = 103, kDeleteMs = 700;
  static constexpr int kExplorerWidth = 260;
  static constexpr int kHighlightTimer = 107, kHighlightMs = 200;

  explicit VCTEStructureExplorerView(QWidget* parent = nullptr);
  ~VCTEStructureExplorerView() override;

  int GetRightPaneMode() const { return mode_; }
  // The window in pane (0,1) of the tab's splitter.
  QWidget* GetRightPane() const;
  // The strip in the right pane's nested splitter (null for the placeholder).
  QWidget* GetRightStrip() const;
  bool IsRightPaneLocked() const;

  // Rebuilds the tree's top level from the model and updates the right pane.
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  int GetPriority() override { return 10; }

  void UpdateRightPane(bool initial);
  void ShowRightPane(int mode, const mr::com::ComPtr<mr::objsrv::IElement>& type, bool initial);
  void CommitRightEditor();
  void LockRightPaneInput() { SetRightPaneLock(true); }
  void UnlockRightPaneInput() { SetRightPaneLock(false); }
  // Model changes wait here until the deferred timer runs them (tests look at the queue).
  int PendingChangeCount() const { return int(changed_.size() + deleted_.size()); }
  bool IsDeleteTimerRunning() const { return deleteTimer_.isActive(); }
  int DeferredTimerId() const { return deferredTimer_.timerId(); }
  int DeleteTimerId() const { return deleteTimer_.timerId(); }

 protected:
  void DoInitialUpdate() override;
  void GetRootNodes(VTreeNodeList& nodes) override;
  void OnSelectionLeft(const VTreeEntryList& previous) override;
  void OnSelectionEntered(const VTreeEntryList& current) override;
  void PreSelectionChange(const VTreeEntryList& previous, const VTreeEntryList& current, bool programmatic) override;
  void OnSelectionTimer() override;
  VSmartPtr<VCommandItem> CreateCommandItem(int kind, const VSelection& selection) override;
  // "New Component..." of the selection's menu, besides the commands every explorer routes.
  bool OnViewCommand(int id, int code) override;
  void timerEvent(QTimerEvent* event) override;
  // Shows in the pane beside the tree what the entry leads to.
  virtual void ResolveAndShow(const VSmartPtr<VTreeNode>& node, bool initial);
  VSplitterWndEx* ParentSplitter() const;
  // Replaces the pane beside the tree (made with the tab splitter's context).
  void ReplaceRightPane(QWidget* view);
  // A pane for beside the tree: a horizontal splitter with the page strip that makeStrip makes in
  // it (on page carried, unless 0) and an empty view beside it, all in the tab splitter's context.
  static VSplitterWndEx* NewStripPane(VSplitterWndEx* tabSplitter,
                                      const std::function<VCTEPageStrip*(QWidget* split)>& makeStrip, int carried);
  void SetMode(int mode) { mode_ = mode; }
  // The page the next interface editor beside the tree opens on (used once).
  void SetNextInterfacePage(int page) { nextInterfacePage_ = page; }
  // Select-items messages (type 40) meant for this explorer.
  virtual void OnSelectItem(VIMessage* message);

 private:
  class Follower;
  friend class Follower;
  void SetRightPaneLock(bool locked);
  void RebuildTopLevel();
  void NoteChange(const QString& key, bool deleted);
  void ProcessChanges();
  void OnPreDelete(VIMessage* message);
  // Navigate (10, with a highlight for the diagram) and step (11) up to the parent entry or down
  // into the selected one.
  void OnHierarchy(VIMessage* message, bool navigate);
  void ReleaseStructureGraphic();

  std::unique_ptr<Follower> follower_;
  std::deque<QString> changed_;
  std::deque<QString> deleted_;
  QBasicTimer deferredTimer_;
  QBasicTimer deleteTimer_;
  QBasicTimer highlightTimer_;
  VSmartPtr<VIMessage> pendingHighlight_;
  int mode_ = kPlaceholder;
  int nextInterfacePage_ = 0;
  // The component prototype whose type the right pane shows (null for a type shown itself).
  mr::com::ComPtr<mr::objsrv::IElement> shownPrototype_;
};
