/*
 * Checks that a tree, a report list and a tree grid keep up with an object model while its
 * elements are made, renamed, moved and deleted. The fixtures load the same explorer model, fill
 * and sort their view, and attach a follower; the tests then change the model and read the view
 * back. A change outside a change set must show at once, while changes inside one must show at the
 * commit, and a reverted set must leave the view as it was. Counting the row signals of the Qt
 * models shows how far neighbouring changes are joined into one.
 */
#include "ui/model_follower.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "model_nodes.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "tests/platform/gui/gui_test_app.h"

namespace {

namespace kind = mr::objsrv::kind;

// Records what the tree reports to its owner. Selection changes are allowed and drag and drop is
// refused, so the tree's content can change through the follower alone. The entries in removed are
// plain pointers to things that are going away: compare them, but do not follow them later.
struct SelectionOwner : VITreeNotifyTarget {
  VTreeEntryList removed;
  std::vector<VTreeEntryList> changes;
  void OnTreeNotify(int, VTreeEntry*) override {}
  bool OnSelChanging(const VTreeEntryList&, const VTreeEntryList&, bool) override { return true; }
  // Keeps the selection after the change, so a selection that was emptied is recorded as one empty
  // list, not as nothing.
  void OnSelChanged(const VTreeEntryList&, const VTreeEntryList& after, bool) override { changes.push_back(after); }
  bool CanDrag(VTreeEntry*) override { return false; }
  bool BeginDrag(const VTreeEntryList&) override { return false; }
  bool CanDrop(VTreeEntry*, const QMimeData*) override { return false; }
  bool Drop(VTreeEntry*, const QMimeData*) override { return false; }
  void OnEntriesRemoved(const VTreeEntryList& entries) override {
    removed.insert(removed.end(), entries.begin(), entries.end());
  }
};

// The fixtures hold widgets as members: the application must exist before they are made.
struct GuiApplicationFirst {
  // Runs as a base constructor, before the widget members of the derived fixture are built. SetUp
  // would be too late, as it is called on a finished object.
  GuiApplicationFirst() { EnsureGuiTestApp(); }
};

// GuiApplicationFirst has to stay a base of this class: C++ builds bases before members, and tree_
// is a member.
class FollowerTest : public GuiApplicationFirst, public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    model_ = LoadExplorerFixture();
    tree_.SetColumns({"Name", "Kind"});
    tree_.InsertNodes(nullptr, {new ElementNode(Find("/Components")), new ElementNode(Find("/Types"))}, false);
    // Loads the children of Components. Types and the inner package Sub stay unopened, and the
    // tests of late loading and of moves depend on that.
    tree_.ExpandLazyEntry(Components());
    tree_.SortSubtree(Components(), true);
    // Attached last, so that the tests start from a loaded and sorted tree and the follower then
    // has to keep that order.
    follower_.Attach(model_.Get());
  }
  // The result code is ignored, so pass a path that is valid at the moment of the call. After swc1
  // is renamed to Zeta, for example, the element is found under /Components/Zeta.
  ComPtr<IElement> Find(const QString& path) {
    ComPtr<IElement> e;
    model_->FindByPath(path, &e);
    return e;
  }
  // Entries are taken by position, in the order SetUp inserted them. Once /Components is deleted,
  // index 0 is the Types entry, so neither helper may be used after that.
  VTreeEntry* Components() { return tree_.Model()->Root()->children[0].get(); }
  VTreeEntry* Types() { return tree_.Model()->Root()->children[1].get(); }
  static QStringList Texts(const VTreeEntry* parent) {
    QStringList out;
    for (const auto& c : parent->children) out << c->text;
    return out;
  }
  ComPtr<IElement> NewComponent(const char* package, const QString& name) {
    ComPtr<IElement> e;
    // EXPECT is used here because ASSERT returns without a value and so cannot stand in a function
    // that returns one.
    EXPECT_EQ(model_->CreateElement(kind::kComponentType, Find(QString::fromLatin1(package)).Get(), name,
                                    kind::kApplicationComponentKind, &e),
              S_OK);
    return e;
  }

  // The order of the members matters. The tree is given the owner and the follower is given the
  // tree, and members are destroyed in reverse, so the follower goes first and the model last.
  ComPtr<mr::objsrv::Model> model_;
  SelectionOwner owner_;
  VTreeListCtrlEx tree_{&owner_};
  // Makes the node for an element that the follower adds. It builds the same ElementNode as SetUp
  // does, so added and loaded entries work alike.
  VTreeListFollower follower_{&tree_, [](IElement* e) -> VSmartPtr<VTreeNode> {
                                return new ElementNode(ComPtr<IElement>(e));
                              }};
};

TEST_F(FollowerTest, MadeRenamedAndDeletedElementsKeepTheOrderOfTheLoadedChildren) {
  // Names compare without regard to case and with numbers taken by value: swc1 comes before Swc2,
  // and Swc2 before Swc10.
  ASSERT_EQ(Texts(Components()), (QStringList{"Sub", "swc1", "Swc2", "Swc10"}));
  const ComPtr<IElement> made = NewComponent("/Components", "Swc3");
  // Swc3 goes between Swc2 and Swc10 because 3 is less than 10. Comparing character by character
  // would put it after Swc10.
  EXPECT_EQ(Texts(Components()), (QStringList{"Sub", "swc1", "Swc2", "Swc3", "Swc10"}));
  ASSERT_NE(tree_.FindEntriesByKey(KeyOf(made.Get())), nullptr);

  // The rename changes the sort position too: the entry leaves index 1 and has to arrive at the
  // end.
  ASSERT_EQ(Find("/Components/swc1")->SetShortName("Zeta"), S_OK);
  EXPECT_EQ(Texts(Components()), (QStringList{"Sub", "Swc2", "Swc3", "Swc10", "Zeta"}));

  // Read the key while the element still exists; the lookup after the deletion needs it.
  const QString key = KeyOf(made.Get());
  ASSERT_EQ(made->Delete(), S_OK);
  EXPECT_EQ(Texts(Components()), (QStringList{"Sub", "Swc2", "Swc10", "Zeta"}));
  // For a key without entries the tree returns a null pointer, not an empty list, so callers must
  // test it before they use it.
  EXPECT_EQ(tree_.FindEntriesByKey(key), nullptr);
}

TEST_F(FollowerTest, ASelectedEntryThatGoesIsReportedAndLeavesNoHandleBehind) {
  const ComPtr<IElement> swc2 = Find("/Components/Swc2");
  ASSERT_TRUE(tree_.SelectNodeByKey(KeyOf(swc2.Get())));
  // Taken before the deletion. Afterwards the pointer serves as an address to compare with what
  // the owner was told, and must not be followed.
  const VTreeEntry* entry = tree_.FindEntriesByKey(KeyOf(swc2.Get()))->front();
  // Drops whatever the selection above has recorded, so that the one change counted below comes
  // from the deletion.
  owner_.changes.clear();
  ASSERT_EQ(swc2->Delete(), S_OK);
  EXPECT_EQ(owner_.removed, (VTreeEntryList{const_cast<VTreeEntry*>(entry)}));
  ASSERT_EQ(owner_.changes.size(), 1u);
  EXPECT_TRUE(owner_.changes.front().empty());
  EXPECT_TRUE(tree_.SelectedEntries().empty());
}

TEST_F(FollowerTest, ChildrenNotLoadedYetAreNotLoadedByAnEvent) {
  // Sub still holds its placeholder: the new element comes with the rest when it opens.
  VTreeEntry* sub = tree_.FindEntriesByKey(KeyOf(Find("/Components/Sub").Get()))->front();
  ASSERT_FALSE(VTreeListCtrlEx::HasLoadedChildren(sub));
  // The counter is shared by all element nodes. An equal value after the event proves that the
  // follower did not ask the model for children.
  const int queries = ElementNode::ChildQueries();
  NewComponent("/Components/Sub", "Late");
  EXPECT_EQ(ElementNode::ChildQueries(), queries);
  // The placeholder must remain the single child. Adding Late beside it would make Sub look loaded
  // while its other elements are missing.
  EXPECT_EQ(Texts(sub), QStringList{kPlaceholderText});
  tree_.ExpandLazyEntry(sub);
  EXPECT_TRUE(Texts(sub).contains("Late"));
}

TEST_F(FollowerTest, AMovedElementLeavesItsPlaceAndAnEmptyContainerGetsItsExpandButton) {
  const ComPtr<IElement> swc10 = Find("/Components/Swc10");
  ASSERT_TRUE(Types()->children.empty());
  ASSERT_EQ(model_->MoveInto(swc10.Get(), Find("/Types").Get()), S_OK);
  EXPECT_EQ(Texts(Components()), (QStringList{"Sub", "swc1", "Swc2"}));
  // Types has not loaded its children, so it gets the placeholder that makes it expandable, not
  // the moved element itself. Opening it then queries the model and finds Swc10.
  EXPECT_EQ(Texts(Types()), QStringList{kPlaceholderText});
  tree_.ExpandLazyEntry(Types());
  EXPECT_EQ(Texts(Types()), QStringList{"Swc10"});
  // Back again into the loaded container: in its place, selected as it was.
  ASSERT_TRUE(tree_.SelectNodeByKey(KeyOf(swc10.Get())));
  // The selection has to survive although the entry leaves one parent and appears under another,
  // so it must be restored by key.
  ASSERT_EQ(model_->MoveInto(swc10.Get(), Find("/Components").Get()), S_OK);
  EXPECT_EQ(Texts(Components()), (QStringList{"Sub", "swc1", "Swc2", "Swc10"}));
  // Swc10 was the last child, so Types ends up with no entries at all, not even a placeholder.
  EXPECT_TRUE(Texts(Types()).isEmpty());
  EXPECT_TRUE(tree_.IsNodeKeySelected(KeyOf(swc10.Get())));
}

TEST_F(FollowerTest, ABatchInsertsOnceAndRemovesOncePerRun) {
  QSignalSpy inserted(tree_.Model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(tree_.Model(), &QAbstractItemModel::rowsRemoved);
  ASSERT_EQ(model_->BeginChangeSet(), S_OK);
  // The elements are made from 40 down to 1, the reverse of their sorted order. Adding them in the
  // order of the events would fail the check of the first texts.
  for (int i = 40; i > 0; --i) NewComponent("/Components", QStringLiteral("New%1").arg(i));
  ASSERT_EQ(Find("/Components/Swc2")->Delete(), S_OK);
  ASSERT_EQ(Find("/Components/Swc10")->Delete(), S_OK);
  ASSERT_EQ(Find("/Components/swc1")->SetShortName("Alpha"), S_OK);
  // Made and gone in the same set: never shown.
  ASSERT_EQ(NewComponent("/Components", "Brief")->Delete(), S_OK);
  // Nothing may reach the tree while the change set is open.
  EXPECT_EQ(inserted.count(), 0);
  ASSERT_EQ(model_->CommitChangeSet(), S_OK);
  // The new names all sort ahead of Sub and lie side by side, so one insertion can cover the whole
  // run.
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(removed.count(), 1);  // Swc2 and Swc10 were neighbours
  const QStringList texts = Texts(Components());
  // Four children at the start, less the 2 deleted, plus the 40 made gives 42. The rename does not
  // change the count, and neither does Brief.
  ASSERT_EQ(texts.size(), 42);
  EXPECT_EQ(texts.mid(0, 3), (QStringList{"Alpha", "New1", "New2"}));
  EXPECT_EQ(texts.last(), "Sub");
}

// The follower must drop what it collected when a set is reverted, and must also stop collecting.
// If it went on waiting for a commit, the element made after the revert would not appear.
TEST_F(FollowerTest, ARevertedChangeSetChangesNothing) {
  ASSERT_EQ(model_->BeginChangeSet(), S_OK);
  NewComponent("/Components", "Gone");
  ASSERT_EQ(Find("/Components/Swc2")->Delete(), S_OK);
  ASSERT_EQ(model_->RevertChangeSet(), S_OK);
  EXPECT_EQ(Texts(Components()), (QStringList{"Sub", "swc1", "Swc2", "Swc10"}));
  // The next single event is handled at once again.
  NewComponent("/Components", "After");
  EXPECT_TRUE(Texts(Components()).contains("After"));
}

// ---- the report list ----

class ReportFollowerTest : public GuiApplicationFirst, public ::testing::Test {
 protected:
  // Rows are added first, then the follower is attached, and the sort comes last. The sort column
  // and direction set here are what later rows must fit into.
  void SetUp() override {
    EnsureGuiTestApp();
    model_ = LoadExplorerFixture();
    list_.InsertColumn(0, "Name");
    list_.InsertColumn(1, "Path");
    std::vector<ComPtr<IElement>> elements;
    // The paths are out of order on purpose of the sort check, and two elements share the name
    // Swc2 in different packages, so the name alone cannot decide their order.
    for (const char* p : {"/Components/Swc10", "/Components/Swc2", "/Components/swc1", "/Components/Sub/Swc2"}) {
      ComPtr<IElement> e;
      model_->FindByPath(QString::fromLatin1(p), &e);
      elements.push_back(e);
    }
    follower_.AddRows(elements);
    follower_.Attach(model_.Get());
    list_.SortByColumn(0, true);
  }
  // Reads the cells of one column from top to bottom, in the order in which the list shows them
  // now.
  QStringList Column(int column) const {
    QStringList out;
    for (int r = 0; r < list_.GetItemCount(); ++r) out << list_.GetItemText(r, column);
    return out;
  }
  ComPtr<IElement> Find(const char* path) {
    ComPtr<IElement> e;
    model_->FindByPath(QString::fromLatin1(path), &e);
    return e;
  }

  ComPtr<mr::objsrv::Model> model_;
  VAdvancedListCtrl list_;
  // The first callback decides whether an element gets a row, the second supplies the text of a
  // cell. Column 0 is the short name and any other column the path.
  VReportListFollower follower_{&list_,
                                [](IElement* e) {
                                  int type = 0;
                                  e->GetModelTypeId(&type);
                                  return type == kind::kComponentType;
                                },
                                [](IElement* e, int column) {
                                  QString text;
                                  if (column == 0)
                                    e->GetShortName(&text);
                                  else
                                    e->GetPath(&text);
                                  return text;
                                }};
};

TEST_F(ReportFollowerTest, RowsFollowTheElementsAndTheListStaysSorted) {
  // Equal names sort by the tie-break column, the path.
  ASSERT_EQ(Column(1), (QStringList{"/Components/swc1", "/Components/Sub/Swc2", "/Components/Swc2",
                                    "/Components/Swc10"}));
  ComPtr<IElement> made;
  ASSERT_EQ(model_->CreateElement(kind::kComponentType, Find("/Types").Get(), "Swc3", kind::kApplicationComponentKind,
                                  &made),
            S_OK);
  // A package is no component type: no row.
  ComPtr<IElement> nested;
  ASSERT_EQ(model_->CreateElement(kind::kPackage, Find("/Types").Get(), "Nested", -1, &nested), S_OK);
  // Swc3 has gone to its sorted place without a new call to SortByColumn, and Nested was turned
  // away by the first callback.
  EXPECT_EQ(Column(0), (QStringList{"swc1", "Swc2", "Swc2", "Swc3", "Swc10"}));

  ASSERT_EQ(Find("/Components/swc1")->SetShortName("Zeta"), S_OK);
  EXPECT_EQ(Column(0), (QStringList{"Swc2", "Swc2", "Swc3", "Swc10", "Zeta"}));
  // A move changes the path column.
  ASSERT_EQ(model_->MoveInto(made.Get(), Find("/Components").Get()), S_OK);
  // The name stays the same, so the change shows in the path cell, which has to be read again
  // after a move.
  EXPECT_TRUE(Column(1).contains("/Components/Swc3"));

  ASSERT_EQ(made->Delete(), S_OK);
  EXPECT_EQ(Column(0), (QStringList{"Swc2", "Swc2", "Swc10", "Zeta"}));
  // Checks that rows still lead to the right elements after the inserts, moves and deletions: row
  // 3 is the last of four and must be the renamed element.
  EXPECT_EQ(KeyOf(follower_.ElementOfRow(3).Get()), KeyOf(Find("/Components/Zeta").Get()));
}

TEST_F(ReportFollowerTest, ADeletedPackageTakesTheRowsOfItsElementsAtOnce) {
  QSignalSpy removed(list_.Model(), &QAbstractItemModel::rowsRemoved);
  // Outside a change set. The four rows belong to elements at two depths, three directly in the
  // package and one inside Sub, and they must all go with it in a single removal.
  ASSERT_EQ(Find("/Components")->Delete(), S_OK);
  EXPECT_EQ(list_.GetItemCount(), 0);
  EXPECT_EQ(removed.count(), 1);
}

TEST_F(FollowerTest, ADeletedContainerTakesItsSubtreeInOneRemoval) {
  QSignalSpy removed(tree_.Model(), &QAbstractItemModel::rowsRemoved);
  ASSERT_EQ(Find("/Components")->Delete(), S_OK);
  // The top entry goes together with everything below it, so the children need no removals of
  // their own.
  EXPECT_EQ(Texts(tree_.Model()->Root()), QStringList{"Types"});
  EXPECT_EQ(removed.count(), 1);
  // The lookup by key must still lead to the entry that stays, although its position has moved
  // from 1 to 0.
  EXPECT_EQ(tree_.FindEntriesByKey(KeyOf(Find("/Types").Get()))->size(), 1);
}

TEST_F(ReportFollowerTest, ADeletedPackageTakesTheRowsOfItsElementsInOneBatch) {
  QSignalSpy removed(list_.Model(), &QAbstractItemModel::rowsRemoved);
  ASSERT_EQ(model_->BeginChangeSet(), S_OK);
  ASSERT_EQ(Find("/Components")->Delete(), S_OK);
  // The same deletion as in the test without a change set, but the follower handles it here, at
  // the commit, through its batch path.
  ASSERT_EQ(model_->CommitChangeSet(), S_OK);
  EXPECT_EQ(list_.GetItemCount(), 0);
  EXPECT_EQ(removed.count(), 1);
}

// ---- the tree grid ----

class GridFollowerTest : public GuiApplicationFirst, public ::testing::Test {
 protected:
  using CTreeItem = CTreeGridCtrl::CTreeItem;
  void SetUp() override {
    model_ = LoadExplorerFixture();
    Fill(grid_, follower_, model_.Get());
    // Fill keeps its item pointers to itself, so they are looked up again by key. They point into
    // the grid, and one must not be used after its element has been deleted.
    components_ = follower_.ItemsOf(KeyOf(Find("/Components").Get())).front();
    sub_ = follower_.ItemsOf(KeyOf(Find("/Components/Sub").Get())).front();
    types_ = follower_.ItemsOf(KeyOf(Find("/Types").Get())).front();
  }
  // The two packages at the top, the elements of the first shown and sorted, the inner
  // package's element collapsed; then following the model.
  static void Fill(CTreeGridCtrl& grid, VTreeGridFollower& follower, mr::objsrv::Model* model) {
    // Takes the grid, follower and model as parameters, so that a test can fill several grids with
    // the same content and compare them.
    grid.SetColumns({"Name", "Path"});
    CTreeItem* components = follower.AddItem(nullptr, FindIn(model, "/Components").Get(), true);
    for (const char* p : {"/Components/Swc10", "/Components/Swc2", "/Components/swc1", "/Components/Sub"})
      follower.AddItem(components, FindIn(model, p).Get(), true);
    CTreeItem* sub = follower.ItemsOf(KeyOf(FindIn(model, "/Components/Sub").Get())).front();
    // With false the item is added without being shown, which leaves Sub collapsed. Its child
    // exists in the tree but has no row.
    follower.AddItem(sub, FindIn(model, "/Components/Sub/Swc2").Get(), false);
    follower.AddItem(nullptr, FindIn(model, "/Types").Get(), true);
    grid.SortChildren(components, true);
    follower.Attach(model);
  }
  // Gives the follower the content of an item, both for new items and after a change. The text is
  // column 0, and subItemTexts starts at column 1, so the path stands at its index 0.
  static CItemInfo* Info(IElement* e) {
    auto* info = new CItemInfo;
    e->GetShortName(&info->text);
    QString path;
    e->GetPath(&path);
    info->subItemTexts = {path};
    return info;
  }
  static ComPtr<IElement> FindIn(mr::objsrv::Model* model, const char* path) {
    ComPtr<IElement> e;
    model->FindByPath(QString::fromLatin1(path), &e);
    return e;
  }
  ComPtr<IElement> Find(const char* path) { return FindIn(model_.Get(), path); }
  // Lists the direct children whether they are shown or not, while Rows lists just what is
  // visible.
  static QStringList Texts(const CTreeItem* parent) {
    QStringList out;
    for (const auto& c : parent->children) out << c->info->text;
    return out;
  }
  static QStringList Rows(const CTreeGridCtrl& grid) {
    QStringList rows;
    // The loop ends when GetTreeItem returns null for the row after the last one.
    for (int r = 0; CTreeItem* item = grid.GetTreeItem(r); ++r) rows << item->info->text;
    return rows;
  }
  QStringList Rows() const { return Rows(grid_); }
  // Every item, shown or not, as "level:path".
  static QStringList AllItems(const CTreeGridCtrl& grid) {
    QStringList out;
    // The lambda calls itself, so it needs a named std::function that it can capture by reference.
    std::function<void(const CTreeItem*)> walk = [&](const CTreeItem* item) {
      out << QStringLiteral("%1:%2").arg(item->level).arg(item->info->subItemTexts.value(0));
      for (const auto& c : item->children) walk(c.get());
    };
    for (int i = 0; const CTreeItem* root = grid.GetRootItem(i); ++i) walk(root);
    return out;
  }
  ComPtr<IElement> NewComponent(const char* package, const QString& name) {
    ComPtr<IElement> e;
    EXPECT_EQ(model_->CreateElement(kind::kComponentType, Find(package).Get(), name,
                                    kind::kApplicationComponentKind, &e),
              S_OK);
    return e;
  }

  ComPtr<mr::objsrv::Model> model_;
  CTreeGridCtrl grid_;
  VTreeGridFollower follower_{&grid_, &Info};
  CTreeItem* components_ = nullptr;
  CTreeItem* sub_ = nullptr;
  CTreeItem* types_ = nullptr;
};

TEST_F(GridFollowerTest, MadeRenamedAndDeletedElementsKeepTheSortedPlacesAndTheOwnersData) {
  // The grid sorts by text, capitals first.
  ASSERT_EQ(Texts(components_), (QStringList{"Sub", "Swc10", "Swc2", "swc1"}));
  const ComPtr<IElement> made = NewComponent("/Components", "Swc3");
  EXPECT_EQ(Texts(components_), (QStringList{"Sub", "Swc10", "Swc2", "Swc3", "swc1"}));
  EXPECT_EQ(Rows(), (QStringList{"Components", "Sub", "Swc10", "Swc2", "Swc3", "swc1", "Types"}));

  CTreeItem* swc1 = follower_.ItemsOf(KeyOf(Find("/Components/swc1").Get())).front();
  int ownerData = 7;
  // The grid carries this pointer for its owner. A refresh that replaced the whole info instead of
  // its texts would lose it.
  swc1->info->data = &ownerData;
  ASSERT_EQ(Find("/Components/swc1")->SetShortName("Alpha"), S_OK);
  EXPECT_EQ(Texts(components_), (QStringList{"Alpha", "Sub", "Swc10", "Swc2", "Swc3"}));
  // The rename alters the path as well, so both cells must be renewed.
  EXPECT_EQ(swc1->info->subItemTexts, QStringList{"/Components/Alpha"});
  EXPECT_EQ(swc1->info->data, &ownerData);

  const QString key = KeyOf(made.Get());
  ASSERT_EQ(made->Delete(), S_OK);
  EXPECT_EQ(Texts(components_), (QStringList{"Alpha", "Sub", "Swc10", "Swc2"}));
  // Unlike the tree's lookup, an unknown key gives an empty list here.
  EXPECT_TRUE(follower_.ItemsOf(key).isEmpty());
  // Made in a collapsed container: there, but not shown until it opens.
  const int rows = grid_.GetRowCount();
  NewComponent("/Components/Sub", "Late");
  EXPECT_EQ(Texts(sub_), (QStringList{"Late", "Swc2"}));
  // Late is in the tree below Sub, but Sub is collapsed, so the number of rows must not grow.
  EXPECT_EQ(grid_.GetRowCount(), rows);
}

TEST_F(GridFollowerTest, ABatchIsAppliedAtItsEndAndARevertedOneChangesNothing) {
  QSignalSpy inserted(grid_.model(), &QAbstractItemModel::rowsInserted);
  ASSERT_EQ(model_->BeginChangeSet(), S_OK);
  for (int i = 40; i > 0; --i) NewComponent("/Components", QStringLiteral("New%1").arg(i));
  ASSERT_EQ(Find("/Components/Swc2")->Delete(), S_OK);
  ASSERT_EQ(Find("/Components/swc1")->SetShortName("Alpha"), S_OK);
  ASSERT_EQ(NewComponent("/Components", "Brief")->Delete(), S_OK);
  EXPECT_EQ(components_->ChildCount(), 4);
  EXPECT_EQ(inserted.count(), 0);
  ASSERT_EQ(model_->CommitChangeSet(), S_OK);
  // Alpha and the 40 new items sort ahead of Sub and form one run.
  EXPECT_EQ(inserted.count(), 1);
  const QStringList texts = Texts(components_);
  // Four children, less Swc2, plus 40 gives 43. Brief was made and deleted within the set and does
  // not count.
  ASSERT_EQ(texts.size(), 43);
  // New10 follows New1 because this grid compares character by character; the tree, which takes
  // numbers by value, has New2 there.
  EXPECT_EQ(texts.mid(0, 3), (QStringList{"Alpha", "New1", "New10"}));
  EXPECT_FALSE(texts.contains("Swc2"));
  EXPECT_FALSE(texts.contains("Brief"));

  ASSERT_EQ(model_->BeginChangeSet(), S_OK);
  NewComponent("/Components", "Gone");
  ASSERT_EQ(Find("/Components/Swc10")->Delete(), S_OK);
  ASSERT_EQ(model_->RevertChangeSet(), S_OK);
  EXPECT_EQ(Texts(components_), texts);
}

// Applies the same deletions one by one to one grid and as a batch to another, and expects equal
// results. A run is a row of neighbours under one parent. In the last case Sub and Swc10 are
// neighbours and Types is a top item, which makes 2 removals.
TEST_F(GridFollowerTest, ABatchDeletionLeavesTheRowsOfSingleDeletionsInOneRemovalPerRun) {
  struct Case {
    std::vector<const char*> paths;
    int removals;  // in the batch
  } cases[] = {
      {{"/Components/Swc10", "/Components/Swc2"}, 1},           // neighbours
      {{"/Components/Sub", "/Components/swc1"}, 2},             // apart, one with its subtree
      {{"/Components/Sub/Swc2", "/Components/Swc2"}, 2},        // same names, one collapsed
      {{"/Components/Sub/Swc2", "/Components/Sub"}, 1},         // an item below another that goes
      {{"/Types", "/Components/Swc10", "/Components/Sub"}, 2},  // a top item too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.back());
    // Two separate copies of the model, so that the deletions in one do not touch the other.
    ComPtr<mr::objsrv::Model> single = LoadExplorerFixture(), batch = LoadExplorerFixture();
    CTreeGridCtrl singleGrid, batchGrid;
    VTreeGridFollower singleFollower(&singleGrid, &Info), batchFollower(&batchGrid, &Info);
    Fill(singleGrid, singleFollower, single.Get());
    Fill(batchGrid, batchFollower, batch.Get());
    QStringList keys;
    // Paths are looked up just before the deletion, so an inner element must stand ahead of its
    // container in a case, as Sub/Swc2 does before Sub.
    for (const char* p : c.paths) {
      keys << KeyOf(FindIn(batch.Get(), p).Get());
      ASSERT_EQ(FindIn(single.Get(), p)->Delete(), S_OK);
    }
    QSignalSpy removed(batchGrid.model(), &QAbstractItemModel::rowsRemoved);
    ASSERT_EQ(batch->BeginChangeSet(), S_OK);
    for (const char* p : c.paths) ASSERT_EQ(FindIn(batch.Get(), p)->Delete(), S_OK);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(batch->CommitChangeSet(), S_OK);
    EXPECT_EQ(removed.count(), c.removals);
    EXPECT_EQ(Rows(batchGrid), Rows(singleGrid));
    EXPECT_EQ(AllItems(batchGrid), AllItems(singleGrid));
    for (const QString& key : keys) EXPECT_TRUE(batchFollower.ItemsOf(key).isEmpty());
    // The rows' indexes are those of their places.
    for (int r = 0; CTreeItem* item = batchGrid.GetTreeItem(r); ++r) EXPECT_EQ(item->row, r);
  }
}

TEST_F(GridFollowerTest, MovedElementsAndDeletedContainersLeaveNoItemsBehind) {
  ASSERT_FALSE(types_->HasChildren());
  ASSERT_EQ(model_->MoveInto(Find("/Components/Swc10").Get(), Find("/Types").Get()), S_OK);
  EXPECT_EQ(Texts(components_), (QStringList{"Sub", "Swc2", "swc1"}));
  // The container that had no children gets its expand box, collapsed.
  EXPECT_EQ(Texts(types_), QStringList{"Swc10"});
  EXPECT_EQ(types_->collapsed, 1);
  EXPECT_EQ(types_->children.front()->info->subItemTexts, QStringList{"/Types/Swc10"});

  const QString subKey = KeyOf(Find("/Components/Sub").Get());
  const QString innerKey = KeyOf(Find("/Components/Sub/Swc2").Get());
  ASSERT_EQ(Find("/Components")->Delete(), S_OK);
  EXPECT_EQ(Rows(), QStringList{"Types"});
  // The count includes hidden items: Types and the collapsed Swc10 inside it. Swc10 was moved out
  // beforehand, so the deletion of /Components must not take it along.
  EXPECT_EQ(grid_.GetTreeItemCount(), 2);
  EXPECT_TRUE(follower_.ItemsOf(subKey).isEmpty());
  EXPECT_TRUE(follower_.ItemsOf(innerKey).isEmpty());
}

}  // namespace
