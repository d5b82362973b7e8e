#pragma once
// The explorer's tree list: entries carry counted nodes that give their texts, images and
// children. Children load on first expansion, fresh node lists merge into what is shown without
// rebuilding it, entries are found again by node key (or kind for nodes without an object),
// expansion is saved and restored as a key text, and drag and drop is decided by the owner.
#include <QAbstractItemModel>
#include <QHash>
#include <QTreeView>
#include <QVarLengthArray>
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
};

class VTreeListCtrlEx;

class VTreeListModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit VTreeListModel(VTreeListCtrlEx* tree);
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
  void Changed(VTreeEntry* entry);
  void SetHeaders(const QStringList& headers);

 private:
  friend class VTreeListCtrlEx;
  void SortChildren(VTreeEntry* parent, int column, Qt::SortOrder order);
  // Sorts below the entry, keeping persistent indexes.
  void SortBelow(VTreeEntry* entry, int column, Qt::SortOrder order);
  VTreeListCtrlEx* tree_;
  VTreeEntry root_;
  QStringList headers_{QString()};
};

class VTreeListCtrlEx : public QTreeView {
  Q_OBJECT
 public:
  explicit VTreeListCtrlEx(VITreeNotifyTarget* owner, QWidget* parent = nullptr);
  ~VTreeListCtrlEx() override;

  VTreeListModel* Model() const { return model_; }
  // The first column's header first.
  void SetColumns(const QStringList& headers);

  // Turns drag and drop on with the program's drag-and-drop format.
  void RegisterDragFormat(const QString& mimeType);
  const QString& DragFormat() const { return dragFormat_; }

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
  void DeleteAllItems();

  // Entries in display order.
  VTreeEntryList SelectedEntries() const;
  bool IsEntryExpanded(const VTreeEntry* entry) const;
  void ExpandLazyEntry(VTreeEntry* entry);
  void MergeChildNodes(VTreeEntry* parent, const VTreeNodeList& nodes);
  // Sorts the entry's children and everything below them in natural caption order.
  void SortSubtree(VTreeEntry* entry, bool ascending);
  VTreeEntry* DropTargetEntry() const { return dropTarget_; }
  // Starts a drag of the selected entries that the owner lets go.
  virtual void BeginDragSelection();

 protected:
  virtual VTreeEntry* AddNodeEntry(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node, bool asRoot, bool ensureVisible);
  virtual VTreeEntry* InsertNodeEntry(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node);
  virtual void OnEntryDeleted(VTreeEntry* entry);

  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class VTreeListModel;
  VTreeEntry* InsertOne(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node);
  void InsertNodesImpl(VTreeEntry** found, int* width, VTreeEntry* parent, const VTreeNodeList& nodes, bool force,
                       const QString& key);
  void Register(VTreeEntry* entry);
  void Unregister(VTreeEntry* entry);
  void DeleteEntry(VTreeEntry* entry);
  void WriteFromNode(VTreeEntry* entry);
  void ApplyHidden(VTreeEntry* entry);
  bool ApplySelection(const VTreeEntryList& entries, bool programmatic);
  void MakeVisible(VTreeEntry* entry);
  VTreeEntry* EntryAt(const QPoint& viewportPoint) const;
  bool DropAllowed(const QMimeData* data, const QPoint& point);
  // A selection made with the mouse or keys: the owner may refuse it (the old one comes back).
  void OnUserSelectionChanged();
  void SetSelectedEntries(const VTreeEntryList& entries);

  VTreeListModel* model_;
  VITreeNotifyTarget* owner_;
  QHash<QString, VTreeEntrySet> keyIndex_;
  QHash<int, VTreeEntrySet> kindIndex_;
  QString dragFormat_;
  VTreeEntryList dragged_;
  VTreeEntry* dropTarget_ = nullptr;
  VTreeEntryList shownSelection_;  // the selection the owner last agreed to
  int quiet_ = 0;                  // selection changes now are none of the user's
};
