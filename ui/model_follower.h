#pragma once
// Lists and trees over model elements that follow the object server's events: an element made,
// deleted, renamed, changed or moved shows at once where the list shows its container or itself,
// without the list being rebuilt. Inside a batch of events (a commit, an import) the work is
// gathered and done once at the batch's end, so that a large change costs one insertion, one
// removal and one sort per list, not one per element.
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/com/sinks.h"
#include "platform/objsrv/interfaces.h"
#include "ui/tree_grid_ctrl.h"
#include "ui/tree_list_ctrl.h"

class QWidget;
class VAdvancedListCtrl;

// Where an element lies: its parent element, or for an element directly in a package that
// package (null at the top of the model).
mr::com::ComPtr<mr::objsrv::IElement> ContainerOfElement(mr::objsrv::IElement* element);
QString KeyOfElement(mr::objsrv::IElement* element);

// The advising of one model's events; derived followers react.
class VModelEventFollower {
 public:
  VModelEventFollower();
  virtual ~VModelEventFollower();
  VModelEventFollower(const VModelEventFollower&) = delete;
  VModelEventFollower& operator=(const VModelEventFollower&) = delete;

  // Starts following the model (null: stops).
  void Attach(mr::objsrv::IModel* model);
  mr::objsrv::IModel* Model() const { return model_.Get(); }
  bool InBatch() const { return batchDepth_ > 0; }

 protected:
  virtual void OnCreated(mr::objsrv::IElement* element) = 0;
  virtual void OnDeleted(const QString& key) = 0;
  // Outside a batch, once before an element is deleted with everything below it (the deletes
  // of each of them follow): what shows the whole subtree can go at once.
  virtual void OnAboutToDelete(mr::objsrv::IElement* element) {}
  // A rename, a changed property or reference: what the element shows may differ.
  virtual void OnChanged(mr::objsrv::IElement* element, bool renamed) = 0;
  virtual void OnMoved(mr::objsrv::IElement* element) = 0;
  // The outermost batch ended: the gathered work is due.
  virtual void OnBatchDone() = 0;

 private:
  class Sink;
  friend class Sink;
  void BatchBegin() { ++batchDepth_; }
  void BatchEnd();

  mr::com::ComPtr<mr::objsrv::IModel> model_;
  mr::com::ComPtr<Sink> sink_;
  mr::com::Cookie cookie_ = 0;
  int batchDepth_ = 0;
};

// The elements a batch made or moved, each once and in event order: they are placed once, at the
// batch's end, from their state then.
class VPendingPlacements {
 public:
  void Add(const QString& key, mr::objsrv::IElement* element);
  bool Contains(const QString& key) const { return keys_.contains(key); }
  // Forgets an element made in the batch; false when it was not made in it.
  bool Drop(const QString& key);
  // The elements, leaving none.
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> Take();

 private:
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> elements_;
  QSet<QString> keys_;
};

// What a batch did to the elements a tree shows, gathered in event order and done at its end:
// the elements to place, the keys whose entries go and the elements whose entries are renewed.
struct VBatchedTreeChanges {
  // Made (or moved) in the batch: placed at its end; a delete of the same key earlier in the
  // batch no longer counts.
  void Created(const QString& key, mr::objsrv::IElement* element) {
    deleted.remove(key);
    created.Add(key, element);
  }
  // Deleted in the batch: nothing is renewed for it, and one made in the same batch leaves no
  // trace at all.
  void Deleted(const QString& key) {
    changed.remove(key);
    renamed.remove(key);
    if (!created.Drop(key)) deleted.insert(key);
  }

  VPendingPlacements created;
  QSet<QString> deleted;
  QHash<QString, mr::com::ComPtr<mr::objsrv::IElement>> changed;
  // Of the changed ones, those renamed: their places among their siblings may differ.
  QSet<QString> renamed;
};

// Items gathered per parent, the parents in the order they first come: one insertion per parent.
template <class Parent, class Item>
class VGroupedByParent {
 public:
  void Add(Parent parent, Item item) {
    auto it = groupOf_.constFind(parent);
    if (it == groupOf_.cend()) {
      it = groupOf_.insert(parent, groups_.size());
      groups_.push_back({parent, {}});
    }
    groups_[*it].second.push_back(std::move(item));
  }
  std::vector<std::pair<Parent, std::vector<Item>>>& Groups() { return groups_; }

 private:
  std::vector<std::pair<Parent, std::vector<Item>>> groups_;
  QHash<Parent, size_t> groupOf_;
};

// What the tree list and the tree grid followers share: outside a batch an event is shown at
// once; inside one the made, deleted, changed and moved elements are gathered in event order
// (batch_), and at the batch's end, with the view's updates off, what goes is removed at once,
// the changed ones are renewed and the made and moved ones placed. An element about to go with
// its subtree takes what shows it at once, so that the deletes below it find nothing left; a
// moved one leaves its old places at once (they are known only then).
class VTreeFollowerBase : public VModelEventFollower {
 public:
  // Children keep their order, ascending nodes or the grid's sort order (new and renamed
  // entries take their places); default on.
  void SetKeepSorted(bool on) { sorted_ = on; }

 protected:
  explicit VTreeFollowerBase(QWidget* view) : view_(view) {}
  void OnCreated(mr::objsrv::IElement* element) final;
  void OnDeleted(const QString& key) final;
  void OnAboutToDelete(mr::objsrv::IElement* element) final;
  void OnChanged(mr::objsrv::IElement* element, bool renamed) final;
  void OnMoved(mr::objsrv::IElement* element) final;
  void OnBatchDone() final;

  // Whether anything shows the element of the key (a change of another one is passed over).
  virtual bool Shows(const QString& key) const { return true; }
  // Shows the elements below every shown entry of their containers.
  virtual void Place(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& elements) = 0;
  // Takes away what shows the element of the key, with its subtree: one key, and the keys of a
  // batch in one removal.
  virtual void Remove(const QString& key) = 0;
  virtual void RemoveAll(const QSet<QString>& keys) = 0;
  // Renews what shows a changed element: one outside a batch, the batch's changed ones at its end.
  virtual void Refresh(mr::objsrv::IElement* element, bool renamed) = 0;
  virtual void RefreshChanged() = 0;
  // Outside a batch: the moved element leaves its places for those below its new container.
  virtual void Move(const QString& key, mr::objsrv::IElement* element);

  bool sorted_ = true;
  // Gathered during a batch, in the order of the events.
  VBatchedTreeChanges batch_;

 private:
  QWidget* view_;
};

// Keeps a tree list in step: a new element appears below every entry of its container whose
// children are loaded (or gives a leaf entry its expand button), a deleted one goes with its
// subtree, a renamed or changed one gets a fresh node, a moved one leaves its old place and
// appears in the new one. Entries at the top are the owner's: only elements below an entry are
// added.
class VTreeListFollower : public VTreeFollowerBase {
 public:
  // Makes the node of an element (null: the tree does not show it).
  using NodeFactory = std::function<VSmartPtr<VTreeNode>(mr::objsrv::IElement* element)>;
  VTreeListFollower(VTreeListCtrlEx* tree, NodeFactory factory);
  ~VTreeListFollower() override;

 private:
  void Place(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& elements) override;
  void Remove(const QString& key) override;
  void RemoveAll(const QSet<QString>& keys) override;
  void Refresh(mr::objsrv::IElement* element, bool renamed) override;
  void RefreshChanged() override;
  // Selected before, selected after: the user's place in the tree moves with the element.
  void Move(const QString& key, mr::objsrv::IElement* element) override;
  VTreeEntryList EntriesOf(const QString& key) const;

  VTreeListCtrlEx* tree_;
  NodeFactory factory_;
};

// Keeps a tree grid in step. The owner puts the elements it shows in through AddItem; a new
// element then appears below every item of its container (shown at once where the container's
// children are shown), a deleted one goes with its subtree, a changed one gets a fresh info from
// the factory (the grid's texts), a moved one leaves its old place for the new. Inside a batch
// the work waits for the batch's end and each container's children are sorted once.
class VTreeGridFollower : public VTreeFollowerBase {
 public:
  using CTreeItem = CTreeGridCtrl::CTreeItem;
  // The info of an element's row (null: the grid does not show it).
  using InfoFactory = std::function<CItemInfo*(mr::objsrv::IElement* element)>;
  VTreeGridFollower(CTreeGridCtrl* grid, InfoFactory factory);
  ~VTreeGridFollower() override;

  // An item of the element: a root item without parent, else a child of the parent, shown when
  // asked. Null when the factory makes no info for it.
  CTreeItem* AddItem(CTreeItem* parent, mr::objsrv::IElement* element, bool show);
  // Items of the elements below the parent, in one insertion; those without info are left out.
  std::vector<CTreeItem*> AddItems(CTreeItem* parent, const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& elements,
                                   bool show);
  // The items that show the element.
  QList<CTreeItem*> ItemsOf(const QString& key) const { return items_.value(key); }
  QString KeyOf(const CTreeItem* item) const { return keys_.value(item); }

 private:
  bool Shows(const QString& key) const override { return items_.contains(key); }
  void Place(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& elements) override;
  void Remove(const QString& key) override;
  // Forgets the items, then deletes them in one removal per run of neighbouring rows.
  void RemoveAll(const QSet<QString>& keys) override;
  // A renamed element's siblings are sorted again.
  void Refresh(mr::objsrv::IElement* element, bool renamed) override;
  void RefreshChanged() override;
  void Track(CTreeItem* item, const QString& key);
  void Renew(mr::objsrv::IElement* element, QSet<CTreeItem*>* resort);
  void Forget(CTreeItem* item);
  void Resort(const QSet<CTreeItem*>& parents);

  CTreeGridCtrl* grid_;
  InfoFactory factory_;
  QHash<QString, QList<CTreeItem*>> items_;
  QHash<const CTreeItem*, QString> keys_;
};

// Keeps a report list (or grid list) of elements in step. Each row's parameter is its element's
// key; the follower answers the rows' texts from the elements, so that a changed element's texts
// are asked again. An element the filter accepts gets a row when it is made (or moved so that the
// filter accepts it); a deleted one loses its rows. A list sorted by a column stays sorted.
class VReportListFollower : public VModelEventFollower {
 public:
  using Filter = std::function<bool(mr::objsrv::IElement* element)>;
  using Text = std::function<QString(mr::objsrv::IElement* element, int column)>;
  VReportListFollower(VAdvancedListCtrl* list, Filter filter, Text text);
  ~VReportListFollower() override;

  // Rows for the elements (their keys as parameters), in one insertion.
  void AddRows(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& elements);
  // The element of a row, found by its key (null when the model no longer holds it).
  mr::com::ComPtr<mr::objsrv::IElement> ElementOfRow(int row) const;

 protected:
  void OnCreated(mr::objsrv::IElement* element) override;
  void OnDeleted(const QString& key) override;
  void OnAboutToDelete(mr::objsrv::IElement* element) override;
  void OnChanged(mr::objsrv::IElement* element, bool renamed) override;
  void OnMoved(mr::objsrv::IElement* element) override;
  void OnBatchDone() override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& key) const;
  void RemoveKeys(const QSet<QString>& keys);
  void RefreshKeys(const QSet<QString>& keys);
  void Resort();

  VAdvancedListCtrl* list_;
  Filter filter_;
  Text text_;
  // Elements by key, for the texts: the rows' own, so that no look-up scans the model.
  QHash<QString, mr::com::ComPtr<mr::objsrv::IElement>> elements_;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> created_;
  QSet<QString> deleted_;
  QSet<QString> changed_;
};
