#pragma once
// The explorer's tree list: entries carry counted nodes that give their texts, images and
// children. Children load on first expansion, fresh node lists merge into what is shown without
// rebuilding it, entries are found again by node key (or kind for nodes without an object),
// expansion is saved and restored as a key text, and drag and drop is decided by the owner.
#include <QAbstractItemModel>
#include <QHash>
#include <QPixmap>
#include <QTreeView>
#include <QVarLengthArray>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/tree_node.h"

class QMimeData;

// One entry of the tree. Entry handles are pointers; null stands for the invisible root.
struct VTreeEntry {
  VTreeEntry* parent = nullptr;
  std::vector<std::unique_ptr<VTreeEntry>> children;
  int row = 0;
  VSmartPtr<VTreeNode> node;  // null for a placeholder
  QString text;
  int image = kNoImage;
  int stateBits = 0;  // overlay in bits 8-11, state image in bits 12-15
  bool hidden = false;
  bool IsPlaceholder() const;
};
using VTreeEntryList = std::vector<VTreeEntry*>;
// The entries of one key or kind, in insertion order; one entry (the common case) is stored in
// place, so that indexing a large tree costs no allocation per entry.
using VTreeEntrySet = QVarLengthArray<VTreeEntry*, 1>;

inline const QString kPlaceholderText = QStringLiteral("<not subitem>");

// Notifications the tree list passes to its owner's `OnTreeNotify`.
inline constexpr int kTreeNotifySelChanged = -402;
inline constexpr int kTreeNotifyDoubleClick = -3;

class VITreeNotifyTarget {
 public:
  virtual ~VITreeNotifyTarget() = default;
  virtual void OnTreeNotify(int code, VTreeEntry* entry) = 0;
  virtual bool OnSelChanging(const VTreeEntryList& before, const VTreeEntryList& after, bool programmatic) = 0;
  virtual void OnSelChanged(const VTreeEntryList& before, const VTreeEntryList& after, bool programmatic) = 0;
  virtual bool CanDrag(VTreeEntry* entry) = 0;
  // Runs the drag of the entries (the owner fills the data and starts it).
  virtual bool BeginDrag(const VTreeEntryList& entries) = 0;
  virtual bool CanDrop(VTreeEntry* target, const QMimeData* data) = 0;
  virtual bool Drop(VTreeEntry* target, const QMimeData* data) = 0;
  // The entries (with everything below them) are about to go because the model no longer holds
  // their objects; the handles are still valid for comparison.
  virtual void OnEntriesRemoved(const VTreeEntryList& removed) {}
};

class VTreeListCtrl;

// Orders two entries: negative when the first goes first.
using VTreeCompareFn = int (*)(const VTreeEntry& first, const VTreeEntry& second);
using VTreeEntryLess = std::function<bool(const VTreeEntry& a, const VTreeEntry& b)>;

class VTreeListModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit VTreeListModel(VTreeListCtrl* tree);
  ~VTreeListModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order) override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

  VTreeEntry* EntryOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const VTreeEntry* entry, int column = 0) const;
  VTreeEntry* Root() { return &root_; }

  VTreeEntry* Append(VTreeEntry* parent, const QString& text);
  // Appends built entries as one insertion.
  void AppendMany(VTreeEntry* parent, std::vector<std::unique_ptr<VTreeEntry>> entries);
  // Deletes the entry and its subtree (the tree list unregisters every entry first).
  void Remove(VTreeEntry* entry);
  void RemoveChildren(VTreeEntry* entry);
  // Removes the children in rows first to last (with their subtrees) as one removal.
  void RemoveRun(VTreeEntry* parent, int first, int last);
  // Inserts a built entry at the row of the parent.
  VTreeEntry* InsertAt(VTreeEntry* parent, int row, std::unique_ptr<VTreeEntry> entry);
  // Moves the entry to another row below the same parent (the row it has after the move).
  void MoveTo(VTreeEntry* entry, int row);
  void Changed(VTreeEntry* entry);
  void SetHeaders(const QStringList& headers);
  // Column set-up one by one: all columns go, then each is inserted at its place.
  void ClearColumns();
  void InsertColumnHeader(int column, const QString& caption);
  // Sorts the children of the entry (and, when recursive, all below), keeping persistent indexes.
  void SortBelow(VTreeEntry* entry, bool recursive, const VTreeEntryLess& less);
  // Node order (or natural caption order for entries without node) in the direction.
  static VTreeEntryLess NodeOrder(Qt::SortOrder order);

 private:
  void SortChildren(VTreeEntry* parent, bool recursive, const VTreeEntryLess& less);
  VTreeListCtrl* tree_;
  VTreeEntry root_;
  QStringList headers_{QString()};
};

// A multi-column tree list: columns from a caption list, per-cell images in the sub-item columns,
// natural-order sorting of children and operations on selection and expansion.
class VTreeListCtrl : public QTreeView {
  Q_OBJECT
 public:
  // Null callbacks compare the entries' texts in natural order.
  explicit VTreeListCtrl(VTreeCompareFn ascending = nullptr, VTreeCompareFn descending = nullptr,
                         QWidget* parent = nullptr);
  ~VTreeListCtrl() override;

  VTreeListModel* Model() const { return model_; }
  // The first column's header first.
  void SetColumns(const QStringList& headers);
  // Width -1 sizes the column to its caption; other widths are scaled to the display.
  bool AddColumn(const QString& caption, int column, int width);
  // "caption,width,caption,width,...": removes all entries and columns first; answers the count.
  int AddColumns(const QString& captions);
  void ScaleColumnWidths();

  // While 0, sub-item images are neither kept nor shown.
  int subItemImages = 0;
  bool SetSubItemImage(const VTreeEntry* entry, int subItem, int image);
  int GetSubItemImage(const VTreeEntry* entry, int subItem) const;

  void DeselectAllBut(const VTreeEntry* entry);
  void ExpandAllItems(bool redraw);
  void ExpandSubtree(VTreeEntry* entry, bool redraw);
  VTreeEntry* GetFirstSelectedItem() const;
  int GetSelectedItemCount() const;
  // Sorts the children of the entry (null: the roots) with the callbacks; keeps the selection.
  bool SortChildren(VTreeEntry* parent, bool recursive, bool ascending);
  virtual void DeleteAllItems();
  // One picture of the items' first cells as they look unselected, masked where the background
  // shows; top-left receives the corner of their joint rectangle (viewport coordinates). Null
  // when no item is shown.
  QPixmap CreateItemsDragImage(const VTreeEntryList& items, QPoint* topLeft);

  // Entries in display order.
  VTreeEntryList SelectedEntries() const;
  bool IsEntryExpanded(const VTreeEntry* entry) const;
  const QString& DragFormat() const { return dragFormat_; }
  VTreeEntry* DropTargetEntry() const { return dropTarget_; }

 protected:
  // Forgets what is kept for the entry alone (its sub-item images).
  void ForgetEntry(const VTreeEntry* entry);
  void SetSelectedEntries(const VTreeEntryList& entries);
  VTreeEntry* EntryAt(const QPoint& viewportPoint) const;
  void ExpandBelow(VTreeEntry* entry);

  VTreeListModel* model_;
  QString dragFormat_;
  VTreeEntry* dropTarget_ = nullptr;
  VTreeEntryList shownSelection_;  // the selection the owner last agreed to
  int quiet_ = 0;                  // selection changes now are none of the user's

 private:
  VTreeCompareFn ascending_;
  VTreeCompareFn descending_;
  std::map<std::pair<const VTreeEntry*, int>, int> subItemImageMap_;
};

// Asks the owner before every selection change made with the mouse or the navigation keys and
// reports it afterwards; a refused change leaves selection and focus as they were.
class VTreeListEx : public VTreeListCtrl {
  Q_OBJECT
 public:
  explicit VTreeListEx(VITreeNotifyTarget* owner, QWidget* parent = nullptr);
  ~VTreeListEx() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Selections made otherwise (select all, rows that go): the owner may refuse them afterwards.
  void OnUserSelectionChanged();

  VITreeNotifyTarget* owner_;

 private:
  // Asks the owner with the lists, runs the step and reports the selection after it.
  bool AskAround(const VTreeEntryList& after, const std::function<void()>& step);
  bool asked_ = false;  // the running change has been agreed to already
};

class VTreeListCtrlEx : public VTreeListEx {
  Q_OBJECT
 public:
  explicit VTreeListCtrlEx(VITreeNotifyTarget* owner, QWidget* parent = nullptr);
  ~VTreeListCtrlEx() override;

  // Turns drag and drop on with the program's drag-and-drop format.
  void RegisterDragFormat(const QString& mimeType);

  void InsertNodes(VTreeEntry* parent, const VTreeNodeList& nodes, bool force);
  // As InsertNodes; also the entry whose node has the key, and the widest caption in pixels.
  void InsertNodesFindKey(VTreeEntry*& found, int& width, VTreeEntry* parent, const VTreeNodeList& nodes, bool force,
                          const QString& key);
  VSmartPtr<VTreeNode> GetFirstSelectedNode() const;
  void GetSelectedNodes(VTreeNodeList& nodes) const;
  bool IsNodeKeySelected(const QString& key) const;
  bool SelectNodeByKey(const QString& key);
  bool SelectNodesByKeys(const QStringList& keys);
  bool SelectNodeByKeyAndKind(const QString& key, int kind);
  bool SelectNodesByKeysAndKinds(const QList<std::pair<QString, int>>& pairs);
  QString GetNodeKeysText() const;
  void ApplyNodeKeysText(const QString& text);
  bool ExpandEntryByKey(const QString& key, bool retried);
  void Rebuild(VTreeEntry* entry);
  void RebuildEntry(VTreeEntry* entry);
  void SetRootNodes(const VTreeNodeList& nodes, bool notify);
  void RefreshTree(bool notify);
  const VTreeEntrySet* FindEntriesByKey(const QString& key) const;
  const VTreeEntrySet* FindEntriesByKind(int kind) const;
  void DeleteAllItems() override;

  void ExpandLazyEntry(VTreeEntry* entry);
  void MergeChildNodes(VTreeEntry* parent, const VTreeNodeList& nodes);
  // Sorts the entry's children and everything below them in node order.
  void SortSubtree(VTreeEntry* entry, bool ascending);
  // Starts a drag of the selected entries that the owner lets go.
  virtual void BeginDragSelection();

  // Following the model without rebuilding (ui/model_follower.h uses these).
  // True when the entry's children are there (not only the placeholder of lazy children).
  static bool HasLoadedChildren(const VTreeEntry* entry);
  // Shows the expand button of an entry whose children load on expansion.
  void AddLazyPlaceholder(VTreeEntry* entry);
  // Adds the nodes below the parent (null: the roots) in one insertion; sorted: they take their
  // places in ascending node order among the siblings (which are taken to be in that order).
  void AddChildNodes(VTreeEntry* parent, const VTreeNodeList& nodes, bool sorted);
  // Gives the entry a fresh node of its object and shows what it says; sorted: the entry moves
  // to its place in ascending node order among its siblings.
  void ReplaceEntryNode(VTreeEntry* entry, const VSmartPtr<VTreeNode>& node, bool sorted);
  // Removes the entries with their subtrees, in as few removals as their rows allow. The owner
  // hears of them first, and of the selection they take with them afterwards.
  void RemoveEntries(const VTreeEntryList& entries);

 protected:
  // Asks the node for its children; every load and refresh of children goes through here.
  virtual bool ReadChildNodes(VTreeNode* node, VTreeNodeList& children);
  virtual VTreeEntry* AddNodeEntry(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node, bool asRoot,
                                   bool ensureVisible);
  virtual VTreeEntry* InsertNodeEntry(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node);
  virtual void OnEntryDeleted(VTreeEntry* entry);

  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  VTreeEntry* InsertOne(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node);
  // A registered entry for the node, with the placeholder of its lazy children; not in the tree.
  std::unique_ptr<VTreeEntry> MakeEntry(const VSmartPtr<VTreeNode>& node, const QString& caption);
  void InsertNodesImpl(VTreeEntry** found, int* width, VTreeEntry* parent, const VTreeNodeList& nodes, bool force,
                       const QString& key);
  void Register(VTreeEntry* entry);
  void Unregister(VTreeEntry* entry);
  void DeleteEntry(VTreeEntry* entry);
  void WriteFromNode(VTreeEntry* entry);
  void ApplyHidden(VTreeEntry* entry);
  bool ApplySelection(const VTreeEntryList& entries, bool programmatic);
  void MakeVisible(VTreeEntry* entry);
  bool DropAllowed(const QMimeData* data, const QPoint& point);
  // Entering and moving over the tree alike: a move where the owner takes the drop, else refused.
  void AnswerDrag(QDragMoveEvent* event);

  QHash<QString, VTreeEntrySet> keyIndex_;
  QHash<int, VTreeEntrySet> kindIndex_;
  VTreeEntryList dragged_;
};
