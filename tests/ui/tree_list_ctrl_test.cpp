/*
 * Runs a tree list control against a small element model and checks what its entries, key and kind
 * index, selection, drag and drop and images look like afterwards. The fixture puts the nodes for
 * two packages into a VTreeListCtrlEx; the later tests on plain VTreeListCtrl objects need no
 * model. Control mostly runs from a call or a sent event into the tree, which may put a question
 * to Owner; the test then compares Owner's records with the tree's state. Children are loaded
 * lazily, so a test has to expand a package before it can look up what lies below it. Expected
 * texts rely on the order in which the fixture model lists its elements.
 */
#include "ui/tree_list_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include "model_nodes.h"
#include "tests/platform/gui/gui_test_app.h"
#include "tests/util/screenshot.h"
#include "util/gui/shared_fonts_images.h"

namespace {

// Plays the owner of the tree: it answers the control's questions from its flags and records the
// arguments, so a test can check both the decision and the number of calls. A test that needs a
// refusal sets allow before it acts.
struct Owner : VITreeNotifyTarget {
  // Each pair holds the selection before and after one reported change.
  std::vector<std::pair<VTreeEntryList, VTreeEntryList>> changes;
  bool allow = true;
  VTreeEntryList dragged;
  std::vector<VTreeEntry*> dropTargets;
  bool dropResult = true;
  void OnTreeNotify(int, VTreeEntry*) override {}
  std::vector<VTreeEntryList> asked;  // the after lists of the questions
  bool OnSelChanging(const VTreeEntryList&, const VTreeEntryList& a, bool) override {
    asked.push_back(a);
    return allow;
  }
  void OnSelChanged(const VTreeEntryList& b, const VTreeEntryList& a, bool) override { changes.emplace_back(b, a); }
  // Types is refused as a drag source here and as a drop target in CanDrop, so one entry covers
  // both refusals.
  bool CanDrag(VTreeEntry* e) override { return e->text != "Types"; }
  bool BeginDrag(const VTreeEntryList& entries) override {
    dragged = entries;
    return true;
  }
  // A null target means the drop hit no entry; it is accepted.
  bool CanDrop(VTreeEntry* target, const QMimeData*) override { return !target || target->text != "Types"; }
  bool Drop(VTreeEntry* target, const QMimeData*) override {
    dropTargets.push_back(target);
    return dropResult;
  }
};

// Sets up a tree with the root entries Components and Types, both still unexpanded. The helpers
// translate model paths into keys and entries, so the tests need not hold row numbers or key
// texts.
class TreeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    model_ = LoadExplorerFixture();
    tree_.SetColumns({"Name", "Kind"});
    // The fixed size leaves free space below the two root rows, which the drop and click tests aim
    // at.
    tree_.resize(400, 300);
    tree_.InsertNodes(nullptr, RootNodes(), false);
  }
  VTreeNodeList RootNodes() {
    VTreeNodeList nodes;
    for (const char* path : {"/Components", "/Types"}) nodes.push_back(new ElementNode(Find(path)));
    return nodes;
  }
  // Resolves the path in the model on each call, so after a rename an element is reached by its
  // new path only.
  ComPtr<IElement> Find(const char* path) {
    ComPtr<IElement> e;
    model_->FindByPath(QString::fromLatin1(path), &e);
    return e;
  }
  QString Key(const char* path) { return KeyOf(Find(path).Get()); }
  // Goes through the tree's key index instead of walking the entries. An element whose parent was
  // not expanded yet has no entry, and the result is null. If several entries share the key,
  // whichever comes first in the set is returned.
  VTreeEntry* EntryOf(const char* path) {
    const auto* set = tree_.FindEntriesByKey(Key(path));
    return set && !set->isEmpty() ? *set->begin() : nullptr;
  }
  // A null parent stands for the invisible root, so Texts(nullptr) lists the top level.
  QStringList Texts(VTreeEntry* parent) {
    QStringList t;
    for (auto& c : (parent ? parent : tree_.Model()->Root())->children) t << c->text;
    return t;
  }
  // Members are initialized in declaration order and before SetUp runs. A QWidget needs an
  // existing QApplication, so this must stay above tree_.
  const bool app_ = (EnsureGuiTestApp(), true);  // before the widgets below
  ComPtr<mr::objsrv::Model> model_;
  // Declared before tree_, which receives its address; destruction runs in reverse, so the owner
  // outlives the tree.
  Owner owner_;
  VTreeListCtrlEx tree_{&owner_};
};

// An unloaded package holds a single placeholder child, which makes the view offer an expand
// button. The first expansion replaces it with the real children, and the query counter shows that
// the model is not asked again.
TEST_F(TreeListTest, LazyChildrenLoadOnFirstExpansionOnly) {
  VTreeEntry* comps = EntryOf("/Components");
  ASSERT_NE(comps, nullptr);
  EXPECT_EQ(Texts(comps), QStringList{kPlaceholderText});
  EXPECT_TRUE(tree_.Model()->hasChildren(tree_.Model()->IndexOf(comps)));
  EXPECT_EQ(Texts(EntryOf("/Types")), QStringList{});  // an empty package shows no expand button
  // ChildQueries returns a reference to a shared counter; the reset removes what earlier tests and
  // SetUp have counted.
  ElementNode::ChildQueries() = 0;
  tree_.expand(tree_.Model()->IndexOf(comps));
  // This is the model's order, not a sorted one: Swc10 stands before Swc2.
  EXPECT_EQ(Texts(comps), (QStringList{"Swc10", "Swc2", "swc1", "Sub"}));
  EXPECT_EQ(ElementNode::ChildQueries(), 1);
  tree_.collapse(tree_.Model()->IndexOf(comps));
  tree_.expand(tree_.Model()->IndexOf(comps));
  EXPECT_EQ(ElementNode::ChildQueries(), 1);
  // The sub-item text comes from the node.
  QString kind;
  Find("/Components/Swc10")->GetKindName(&kind);
  EXPECT_FALSE(kind.isEmpty());
  EXPECT_EQ(tree_.Model()->index(0, 1, tree_.Model()->IndexOf(comps)).data().toString(), kind);
}

TEST_F(TreeListTest, MergeKeepsMatchingEntriesAndDropsVanishedOnesWithTheirRegistrations) {
  VTreeEntry* comps = EntryOf("/Components");
  tree_.expand(tree_.Model()->IndexOf(comps));
  VTreeEntry* sub = EntryOf("/Components/Sub");
  // Sub is expanded too, so that a grandchild is registered in the index. Dropping Sub must then
  // remove the keys of its whole subtree.
  tree_.expand(tree_.Model()->IndexOf(sub));
  ASSERT_NE(EntryOf("/Components/Sub/Swc2"), nullptr);
  // The pointer is taken before the rename, to prove below that the merge reuses this very entry.
  VTreeEntry* swc10 = EntryOf("/Components/Swc10");
  // The element is renamed and "Sub" is gone from the list.
  ASSERT_EQ(Find("/Components/Swc10")->SetShortName("Swc11"), S_OK);
  VTreeNodeList fresh;
  for (const char* p : {"/Components/Swc11", "/Components/Swc2", "/Components/swc1"})
    fresh.push_back(new ElementNode(Find(p)));
  // The keys come from the model, where Sub still exists; only the tree loses it in the merge.
  const QString subKey = Key("/Components/Sub");
  const QString subSwcKey = Key("/Components/Sub/Swc2");
  tree_.MergeChildNodes(comps, fresh);
  EXPECT_EQ(Texts(comps), (QStringList{"Swc11", "Swc2", "swc1"}));
  EXPECT_EQ(EntryOf("/Components/Swc11"), swc10);  // the same entry, its text rewritten
  EXPECT_EQ(tree_.FindEntriesByKey(subKey), nullptr);
  EXPECT_EQ(tree_.FindEntriesByKey(subSwcKey), nullptr);
  // A new node is added at the end.
  fresh.push_back(new ElementNode(Find("/Types")));
  // Types now has two entries with one key, at the top level and below Components, which is why
  // the index keeps a set for each key.
  tree_.MergeChildNodes(comps, fresh);
  EXPECT_EQ(Texts(comps).back(), "Types");
}

TEST_F(TreeListTest, NaturalSortAndKeyIndexSurviveSorting) {
  VTreeEntry* comps = EntryOf("/Components");
  tree_.expand(tree_.Model()->IndexOf(comps));
  // Digits compare by value and case is ignored: swc1, Swc2, Swc10. A plain text comparison would
  // put Swc10 before Swc2.
  tree_.Model()->sort(0, Qt::AscendingOrder);
  EXPECT_EQ(Texts(comps), (QStringList{"Sub", "swc1", "Swc2", "Swc10"}));
  tree_.Model()->sort(0, Qt::DescendingOrder);
  EXPECT_EQ(Texts(comps), (QStringList{"Swc10", "Swc2", "swc1", "Sub"}));
  // The top level is reversed as well, so the model's sort covers nested levels, unlike
  // SortChildren.
  EXPECT_EQ(Texts(nullptr), (QStringList{"Types", "Components"}));
  // Rows are renumbered and the index still finds the entries.
  VTreeEntry* swc2 = EntryOf("/Components/Swc2");
  // Descending order gives Swc10 row 0 and Swc2 row 1; the next check goes back from that row to
  // the entry.
  EXPECT_EQ(tree_.Model()->IndexOf(swc2).row(), 1);
  EXPECT_EQ(tree_.Model()->EntryOf(tree_.Model()->index(1, 0, tree_.Model()->IndexOf(comps))), swc2);
}

TEST_F(TreeListTest, SelectionByKeysAskTheOwner) {
  VTreeEntry* comps = EntryOf("/Components");
  tree_.expand(tree_.Model()->IndexOf(comps));
  // The same short name in two packages: both keys are found, a missing key fails the count.
  EXPECT_TRUE(tree_.SelectNodesByKeys({Key("/Components/Swc2"), Key("/Types")}));
  VTreeNodeList nodes;
  tree_.GetSelectedNodes(nodes);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->GetCaption(), "Swc2");  // display order
  EXPECT_TRUE(tree_.IsNodeKeySelected(Key("/Types")));
  // Two entries were selected in one call, and the owner gets one report with both in its after
  // list.
  ASSERT_EQ(owner_.changes.size(), 1u);
  EXPECT_EQ(owner_.changes[0].second.size(), 2u);
  owner_.allow = false;
  // The owner refuses, so the earlier selection has to remain.
  tree_.SelectNodeByKey(Key("/Components"));
  EXPECT_TRUE(tree_.IsNodeKeySelected(Key("/Types")));
  owner_.allow = true;
  EXPECT_FALSE(tree_.SelectNodeByKey("{00000000-0000-0000-0000-000000000000}"));
  EXPECT_TRUE(tree_.SelectNodeByKeyAndKind(Key("/Components"), 1));
  // The key of Types is in the tree; the kind does not match, and both must.
  EXPECT_FALSE(tree_.SelectNodeByKeyAndKind(Key("/Types"), 7));
  // A node that is not selectable hides the selection's first node.
  tree_.SelectNodeByKey(Key("/Components"));
  // The flag is changed on the node without telling the tree, so it has to be read when the
  // selected node is asked for.
  EntryOf("/Components")->node->SetSelectable(false);
  EXPECT_EQ(tree_.GetFirstSelectedNode(), nullptr);
}

TEST_F(TreeListTest, ExpansionStateAsKeyText) {
  VTreeEntry* comps = EntryOf("/Components");
  tree_.expand(tree_.Model()->IndexOf(comps));
  tree_.expand(tree_.Model()->IndexOf(EntryOf("/Components/Sub")));
  const QString text = tree_.GetNodeKeysText();
  // Every key is followed by a comma, the last one included, and a parent comes before its child.
  EXPECT_EQ(text, Key("/Components") + "," + Key("/Components/Sub") + ",");
  tree_.collapse(tree_.Model()->IndexOf(EntryOf("/Components/Sub")));
  tree_.collapse(tree_.Model()->IndexOf(comps));
  // The last piece without a comma is ignored.
  tree_.ApplyNodeKeysText(Key("/Components") + "," + Key("/Components/Sub"));
  EXPECT_TRUE(tree_.IsEntryExpanded(comps));
  EXPECT_FALSE(tree_.IsEntryExpanded(EntryOf("/Components/Sub")));
  // An unknown key rebuilds once and changes nothing else.
  EXPECT_FALSE(tree_.ExpandEntryByKey("{FFFFFFFF-0000-0000-0000-000000000000}", false));
  EXPECT_EQ(Texts(nullptr), (QStringList{"Components", "Types"}));
}

TEST_F(TreeListTest, KindIndexForNodesWithoutObjectAndSetRootNodes) {
  // A category has no model element behind it, so it is looked up by its kind number, here 7.
  tree_.InsertNodes(nullptr, {new CategoryNode("Services", 7)}, false);
  ASSERT_NE(tree_.FindEntriesByKind(7), nullptr);
  EXPECT_EQ(tree_.FindEntriesByKind(7)->size(), 1);
  // New root list: Types stays (same entry), Components and the category go, a new one comes.
  VTreeEntry* types = EntryOf("/Types");
  tree_.SetRootNodes({new ElementNode(Find("/Types")), new CategoryNode("Other", 8)}, true);
  EXPECT_EQ(Texts(nullptr), (QStringList{"Types", "Other"}));
  // Equal pointers show that the entry was kept and not rebuilt, so pointers held to it remain
  // valid.
  EXPECT_EQ(EntryOf("/Types"), types);
  EXPECT_EQ(tree_.FindEntriesByKind(7), nullptr);
  EXPECT_EQ(tree_.FindEntriesByKey(Key("/Components")), nullptr);
  tree_.DeleteAllItems();
  // Clearing the tree must empty the index too, or it would hand out pointers to deleted entries.
  EXPECT_EQ(tree_.FindEntriesByKind(8), nullptr);
  EXPECT_EQ(tree_.Model()->rowCount(), 0);
}

TEST_F(TreeListTest, DragAndDropAreDecidedByTheOwner) {
  tree_.RegisterDragFormat("application/x-merovan-pentaro-dnd");
  tree_.show();
  tree_.SelectNodesByKeys({Key("/Components"), Key("/Types")});
  tree_.BeginDragSelection();
  // Both entries are selected, but CanDrag refuses Types, so only Components is left in the drag.
  ASSERT_EQ(owner_.dragged.size(), 1u);
  EXPECT_EQ(owner_.dragged[0]->text, "Components");

  QMimeData data;
  // Owner ignores the content; the format name is the one registered above.
  data.setData("application/x-merovan-pentaro-dnd", "x");
  const QPoint onTypes = tree_.visualRect(tree_.Model()->IndexOf(EntryOf("/Types"))).center();
  const QPoint onComps = tree_.visualRect(tree_.Model()->IndexOf(EntryOf("/Components"))).center();
  QDragEnterEvent enter(onComps, Qt::MoveAction, &data, Qt::LeftButton, {});
  // The drag events are sent straight to the viewport, so no real drag loop has to run.
  QCoreApplication::sendEvent(tree_.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(tree_.DropTargetEntry(), EntryOf("/Components"));
  QDragMoveEvent over(onTypes, Qt::MoveAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(tree_.viewport(), &over);
  EXPECT_FALSE(over.isAccepted());
  // The entry under the cursor is remembered even though the owner refused it, so DropTargetEntry
  // alone does not mean that a drop is possible.
  EXPECT_EQ(tree_.DropTargetEntry(), EntryOf("/Types"));
  // A drop where no entry is hit passes no target.
  QDropEvent drop(QPointF(5, 290), Qt::MoveAction, &data, Qt::LeftButton, {});
  // At y = 290 the point is far below the two root rows.
  QCoreApplication::sendEvent(tree_.viewport(), &drop);
  ASSERT_EQ(owner_.dropTargets.size(), 1u);
  EXPECT_EQ(owner_.dropTargets[0], nullptr);
  // The drop ends the operation and clears the remembered target.
  EXPECT_EQ(tree_.DropTargetEntry(), nullptr);
}

TEST_F(TreeListTest, DragImageOfSeveralEntriesIsOnePictureOfTheirCells) {
  tree_.show();
  VTreeEntry* comps = EntryOf("/Components");
  VTreeEntry* types = EntryOf("/Types");
  const QRect first = tree_.visualRect(tree_.Model()->IndexOf(comps));
  // The united rectangle of both rows gives the expected size and position of the picture.
  const QRect joint = first | tree_.visualRect(tree_.Model()->IndexOf(types));
  // The start value lies outside the expected rectangle, so the check below notices if the call
  // leaves it unset.
  QPoint topLeft(-1, -1);
  const QPixmap picture = tree_.CreateItemsDragImage({comps, types}, &topLeft);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), joint.size());
  EXPECT_EQ(topLeft, joint.topLeft());
  KeepScreenshot(picture, "tree_list_drag_image");
  // Only what the cells draw shows: the background beyond the texts is masked out.
  const QImage image = picture.toImage();
  // The top right corner lies beyond the text of the last column and must be fully transparent.
  EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
  bool drawn = false;
  // Components is the upper row, so its cells start at the picture's origin. One pixel that is not
  // transparent is enough, and the scan stops there.
  for (int x = 0; x < first.width() && !drawn; ++x)
    for (int y = 0; y < first.height() && !drawn; ++y) drawn = qAlpha(image.pixel(x, y)) != 0;
  EXPECT_TRUE(drawn);
  // Nothing shown, nothing to draw: no entries, or only entries below a collapsed one.
  tree_.ExpandLazyEntry(comps);
  ASSERT_FALSE(comps->children.empty());
  tree_.collapse(tree_.Model()->IndexOf(comps));
  EXPECT_TRUE(tree_.CreateItemsDragImage({}, &topLeft).isNull());
  EXPECT_TRUE(tree_.CreateItemsDragImage({comps->children.front().get()}, nullptr).isNull());
}

// A node that shows an image with an overlay and a state image.
class MarkedNode : public ElementNode {
 public:
  MarkedNode(const ComPtr<IElement>& e, int overlay, int state) : ElementNode(e), overlay_(overlay), state_(state) {}
  // The same main image for every node, so differences between the rows come from overlay and
  // state alone.
  int GetImage() override { return 3; }
  int GetStateImage() override { return state_; }
  int GetOverlayImage() override { return overlay_; }

 private:
  int overlay_;
  int state_;
};

TEST_F(TreeListTest, OverlayAndStateImagesComeFromTheSharedLists) {
  // With the fixture's entries gone, rows 0 to 3 match the four cases. The new nodes all share the
  // key of Types, so they can be told apart only by row.
  tree_.DeleteAllItems();
  struct Case {
    int overlay;
    int state;  // counted from 1; 0: none
  };
  const Case cases[] = {{0, 0}, {1, 0}, {0, 2}, {1, 3}};
  VTreeNodeList nodes;
  for (const Case& c : cases) nodes.push_back(new MarkedNode(Find("/Types"), c.overlay, c.state));
  tree_.InsertNodes(nullptr, nodes, false);
  const auto pixels = [](const QIcon& icon) { return icon.pixmap(VSharedImageLists::kImageSize).toImage(); };
  const QImage plain = pixels(GetSharedImageLists().main[3]);
  for (int row = 0; row < 4; ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(row);
    const VTreeEntry* e = tree_.Model()->Root()->children[row].get();
    // The overlay is stored from bit 8 and the state from bit 12. Overlay 1 with state 3 gives
    // 0x100 + 0x3000 = 0x3100.
    EXPECT_EQ(e->stateBits, (c.state << 12) | (c.overlay << 8));
    const QImage shown = pixels(tree_.Model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>());
    // The node counts states from 1 but ComposedImage from 0, so 0 for none becomes -1.
    EXPECT_EQ(shown, pixels(ComposedImage(3, c.overlay, c.state - 1)));
    // Just the first case may look like the plain image; a mark that was not drawn would make one
    // of the others equal to it.
    EXPECT_EQ(shown == plain, c.overlay == 0 && c.state == 0);
  }
}

TEST(TreeListCtrlColumns, CaptionListsGiveColumnsScaledToTheDisplay) {
  EnsureGuiTestApp();
  const double ex = GetDisplayScale().x;
  VTreeListCtrl tree;
  // This row must vanish, since AddColumns resets the content. The cases share one tree, so each
  // also has to replace the columns of the case before.
  tree.Model()->Append(nullptr, "gone with the reset");
  struct Case {
    QString captions;
    QStringList headers;
    QList<int> widths;  // -1: the caption's own width
  };
  // The text alternates caption and width. A missing or unreadable width gives 0, and a trailing
  // comma adds no column. A single caption without any comma is sized by its text. Scaled widths
  // are cut to whole pixels: 150 at a scale of 1.25 is 187.5 and becomes 187.
  const Case cases[] = {
      {"Name,150,Kind,80", {"Name", "Kind"}, {static_cast<int>(150 * ex), static_cast<int>(80 * ex)}},
      {"Name,150,Tail", {"Name", "Tail"}, {static_cast<int>(150 * ex), 0}},
      {"Name,150,Tail,", {"Name", "Tail"}, {static_cast<int>(150 * ex), 0}},
      {"Name,abc,Kind,", {"Name", "Kind"}, {0, 0}},
      {"Only", {"Only"}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captions.toStdString());
    EXPECT_EQ(tree.AddColumns(c.captions), c.headers.size());
    ASSERT_EQ(tree.Model()->columnCount(), c.headers.size());
    EXPECT_EQ(tree.Model()->rowCount(), 0);
    for (int i = 0; i < c.headers.size(); ++i) {
      EXPECT_EQ(tree.Model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), c.headers[i]);
      // A column sized by its caption gets the text's width plus a margin of 15 scaled pixels.
      const int want = c.widths[i] == -1
                           ? tree.fontMetrics().horizontalAdvance(c.headers[i]) + static_cast<int>(15 * ex)
                           : c.widths[i];
      EXPECT_EQ(tree.header()->sectionSize(i), want);
    }
  }
}

TEST(TreeListCtrlImages, SubItemImagesOnlyWhileTheSwitchIsOn) {
  EnsureGuiTestApp();
  VTreeListCtrl tree;
  tree.SetColumns({"Name", "Kind", "State"});
  VTreeEntry* e = tree.Model()->Append(nullptr, "Swc1");
  // While the switch is off the call reports failure and stores nothing.
  EXPECT_FALSE(tree.SetSubItemImage(e, 1, 3));
  EXPECT_EQ(tree.GetSubItemImage(e, 1), -1);
  tree.subItemImages = 1;
  EXPECT_EQ(tree.GetSubItemImage(e, 1), -1);  // the earlier call was not kept
  EXPECT_TRUE(tree.SetSubItemImage(e, 2, 4));
  // A second call for the same cell replaces the image, so 5 is expected and not 4.
  EXPECT_TRUE(tree.SetSubItemImage(e, 2, 5));
  EXPECT_EQ(tree.GetSubItemImage(e, 2), 5);
  EXPECT_FALSE(tree.Model()->index(0, 2).data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(tree.Model()->index(0, 1).data(Qt::DecorationRole).isNull());
  tree.subItemImages = 0;
  // Switching off hides stored images from the getter and from the model's decoration data.
  EXPECT_EQ(tree.GetSubItemImage(e, 2), -1);
  EXPECT_TRUE(tree.Model()->index(0, 2).data(Qt::DecorationRole).isNull());
  tree.subItemImages = 1;
  tree.DeleteAllItems();
  VTreeEntry* again = tree.Model()->Append(nullptr, "Swc1");
  // A new entry can be allocated at the address of a deleted one. Images left behind under the old
  // address would show up here.
  EXPECT_EQ(tree.GetSubItemImage(again, 2), -1);
}

TEST(TreeListCtrlSort, DefaultOrderIsNaturalAndKeepsTheSelection) {
  EnsureGuiTestApp();
  VTreeListCtrl tree;
  for (const char* t : {"Swc10", "swc2", "Alpha", "Swc1"}) tree.Model()->Append(nullptr, t);
  // Index 2 is Alpha, which gets children out of order to show whether sorting descends. The raw
  // pointers stay usable because sorting reorders the children without recreating the entries.
  VTreeEntry* pkg = tree.Model()->Root()->children[2].get();
  for (const char* t : {"b", "A"}) tree.Model()->Append(pkg, t);
  VTreeEntry* swc2 = tree.Model()->Root()->children[1].get();
  tree.selectionModel()->select(tree.Model()->IndexOf(swc2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  auto texts = [](VTreeEntry* parent) {
    QStringList t;
    for (auto& c : parent->children) t << c->text;
    return t;
  };
  // A null parent sorts the top level, and the second argument selects descending order.
  EXPECT_TRUE(tree.SortChildren(nullptr, false, true));
  EXPECT_EQ(texts(tree.Model()->Root()), (QStringList{"Alpha", "Swc1", "swc2", "Swc10"}));
  EXPECT_EQ(texts(pkg), (QStringList{"b", "A"}));  // not recursive
  EXPECT_EQ(tree.GetFirstSelectedItem(), swc2);
  // The selected entry moves from row 1 to row 2, and the selection has to follow the entry, not
  // the row.
  EXPECT_EQ(tree.Model()->IndexOf(swc2).row(), 2);
  tree.SortChildren(nullptr, true, false);
  EXPECT_EQ(texts(tree.Model()->Root()), (QStringList{"Swc10", "swc2", "Swc1", "Alpha"}));
  // The children of Alpha keep their order with either value of the last argument.
  EXPECT_EQ(texts(pkg), (QStringList{"b", "A"}));
  EXPECT_EQ(tree.GetSelectedItemCount(), 1);
  // An owner's callback decides instead.
  VTreeListCtrl byLength(
      [](const VTreeEntry& a, const VTreeEntry& b) { return static_cast<int>(a.text.size() - b.text.size()); });
  // The callback returns a negative number when its first entry goes first: "a" against "bb" gives
  // 1 - 2 = -1.
  for (const char* t : {"ccc", "a", "bb"}) byLength.Model()->Append(nullptr, t);
  byLength.SortChildren(nullptr, false, true);
  EXPECT_EQ(texts(byLength.Model()->Root()), (QStringList{"a", "bb", "ccc"}));
}

TEST_F(TreeListTest, ExpandAllLoadsLazyChildrenAndSelectionOperations) {
  // Sub only comes into being while Components is expanded, so the expansion must also reach
  // entries loaded on the way.
  tree_.ExpandAllItems(true);
  VTreeEntry* sub = EntryOf("/Components/Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(tree_.IsEntryExpanded(sub));
  EXPECT_EQ(Texts(sub), QStringList{"Swc2"});
  // The two Swc2 entries have the same caption but different keys, so both are selected.
  EXPECT_TRUE(tree_.SelectNodesByKeys({Key("/Components/Swc2"), Key("/Components/Sub/Swc2"), Key("/Types")}));
  EXPECT_EQ(tree_.GetSelectedItemCount(), 3);
  EXPECT_EQ(tree_.GetFirstSelectedItem(), EntryOf("/Components/Swc2"));
  VTreeEntry* keep = EntryOf("/Components/Sub/Swc2");
  tree_.DeselectAllBut(keep);
  EXPECT_EQ(tree_.SelectedEntries(), VTreeEntryList{keep});
  // With null there is no entry to keep, and the whole selection is cleared.
  tree_.DeselectAllBut(nullptr);
  EXPECT_EQ(tree_.GetFirstSelectedItem(), nullptr);
  EXPECT_EQ(tree_.GetSelectedItemCount(), 0);
}

TEST_F(TreeListTest, MouseAndNavigationKeysAskTheOwnerFirst) {
  tree_.show();
  // The clicks below need a window that is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_));
  VTreeEntry* comps = EntryOf("/Components");
  VTreeEntry* types = EntryOf("/Types");
  const QPoint onComps = tree_.visualRect(tree_.Model()->IndexOf(comps)).center();
  const QPoint onTypes = tree_.visualRect(tree_.Model()->IndexOf(types)).center();
  QTest::mouseClick(tree_.viewport(), Qt::LeftButton, {}, onComps);
  // The owner is asked once, with the selection as it would be after the click, and the change is
  // reported only after it agreed.
  ASSERT_EQ(owner_.asked.size(), 1u);
  EXPECT_EQ(owner_.asked[0], VTreeEntryList{comps});
  ASSERT_EQ(owner_.changes.size(), 1u);
  EXPECT_EQ(owner_.changes[0].second, VTreeEntryList{comps});
  // A refusal swallows the click: selection and focus stay, nothing is reported.
  owner_.allow = false;
  QTest::mouseClick(tree_.viewport(), Qt::LeftButton, {}, onTypes);
  EXPECT_EQ(tree_.SelectedEntries(), VTreeEntryList{comps});
  // Qt keeps the current index apart from the selection, so a refused click must leave both alone.
  EXPECT_EQ(tree_.Model()->EntryOf(tree_.currentIndex()), comps);
  EXPECT_EQ(owner_.changes.size(), 1u);
  // Navigation keys ask with an empty after list; a refusal keeps the focus.
  owner_.asked.clear();
  // Keys go to the tree itself, while mouse events go to its viewport.
  QTest::keyClick(&tree_, Qt::Key_Down);
  ASSERT_EQ(owner_.asked.size(), 1u);
  EXPECT_TRUE(owner_.asked[0].empty());
  EXPECT_EQ(tree_.Model()->EntryOf(tree_.currentIndex()), comps);
  owner_.allow = true;
  QTest::keyClick(&tree_, Qt::Key_Down);
  // The base handling runs once the owner agrees, and the selection follows the focus to the next
  // row.
  EXPECT_EQ(tree_.SelectedEntries(), VTreeEntryList{types});
  EXPECT_EQ(owner_.changes.back().first, VTreeEntryList{comps});
  EXPECT_EQ(owner_.changes.back().second, VTreeEntryList{types});
  // A click on the empty area below the rows still asks, with a null entry.
  owner_.asked.clear();
  QTest::mouseClick(tree_.viewport(), Qt::LeftButton, {}, QPoint(5, tree_.viewport()->height() - 3));
  ASSERT_GE(owner_.asked.size(), 1u);
  // The list holds one null entry, which sets this click apart from the empty list of the
  // navigation keys.
  EXPECT_EQ(owner_.asked[0], VTreeEntryList{nullptr});
  // Escape never reaches the base handling (which would pass it on to the parent).
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers at once to this object, so its flag can be read afterwards. Key events
  // start out accepted and Qt's base class ignores keys it has no use for, so the flag would be
  // cleared if Escape got that far.
  QApplication::sendEvent(&tree_, &escape);
  EXPECT_TRUE(escape.isAccepted());
}

}  // namespace
