// The tree lists of single views: the data exchange areas lay their columns over the width and
// read children under a read guard; the service needs tree selects what a notification names.
#include "ui/tree_lists.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>

#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_message.h"
#include "model_nodes.h"
#include "platform/intermediate/intermediate.h"
#include "tests/platform/gui/gui_test_app.h"
#include "util/gui/shared_fonts_images.h"

namespace {

struct OwnerTreeLists : VITreeNotifyTarget {
  void OnTreeNotify(int, VTreeEntry*) override {}
  bool OnSelChanging(const VTreeEntryList&, const VTreeEntryList&, bool) override { return true; }
  void OnSelChanged(const VTreeEntryList&, const VTreeEntryList&, bool) override {}
  bool CanDrag(VTreeEntry*) override { return false; }
  bool BeginDrag(const VTreeEntryList&) override { return false; }
  bool CanDrop(VTreeEntry*, const QMimeData*) override { return false; }
  bool Drop(VTreeEntry*, const QMimeData*) override { return false; }
};

// Records whether its children were asked for under the read guard.
class GuardedNode : public ElementNode {
 public:
  using ElementNode::ElementNode;
  static int& DepthSeen() {
    static int depth = -1;
    return depth;
  }
  bool GetChildren(VTreeNodeList& children) override {
    DepthSeen() = VWspReadAccess::Depth();
    return ElementNode::GetChildren(children);
  }
};

class TreeListsTest : public ::testing::Test {
 protected:
  // The loaded model is the open workspace: the read guard and the item keys need one. Nothing is
  // broadcast without a main-window layer, as in the program before its window exists.
  void SetUp() override {
    model_ = LoadExplorerFixture();
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(model_.Get()));
    savedMain_ = mr::intermediate::SetIntermediateMain(&main_);
  }
  void TearDown() override {
    mr::intermediate::SetIntermediateMain(savedMain_);
    GetDataManager()->ClearModel();
  }
  ComPtr<IElement> Find(const char* path) {
    ComPtr<IElement> e;
    model_->FindByPath(QString::fromLatin1(path), &e);
    return e;
  }
  const bool app_ = (EnsureGuiTestApp(), true);
  ComPtr<mr::objsrv::Model> model_;
  mr::intermediate::NullIntermediateMain main_;
  mr::intermediate::IIntermediateMain* savedMain_ = nullptr;
  OwnerTreeLists owner_;
};

TEST_F(TreeListsTest, DataExchangeColumnsShareTheWidthAndKeepTheElementColumnInSight) {
  struct Case {
    QString second, third;
    int columns;
  } cases[] = {{" ", " ", 3}, {"Partner", "", 2}, {"", "", 1}};
  const int direction = 30 * GetDisplayScale().wholeX;
  for (const Case& c : cases) {
    VAFDataExchangeTreeListCtrl tree(&owner_, "Component Connections", c.second, c.third);
    tree.InsertNodes(nullptr, {new ElementNode(Find("/Components")), new ElementNode(Find("/Types"))}, false);
    ASSERT_EQ(tree.Model()->columnCount(), c.columns);
    EXPECT_EQ(tree.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Component Connections");
    for (int width : {600, 333}) {
      tree.resize(width, 200);
      tree.show();
      QApplication::processEvents();
      const int w = tree.viewport()->width();
      SCOPED_TRACE(c.columns * 1000 + width);
      switch (c.columns) {
        case 3:
          EXPECT_EQ(tree.columnWidth(0), int(w * 0.3));
          EXPECT_EQ(tree.columnWidth(1), direction);
          EXPECT_EQ(tree.columnWidth(2), w - int(w * 0.3) - direction);
          EXPECT_EQ(tree.horizontalScrollBar()->value(), 0);
          break;
        case 2:
          EXPECT_EQ(tree.columnWidth(0), int(w * 0.7));
          EXPECT_EQ(tree.columnWidth(1), w - int(w * 0.7));
          break;
        default:
          EXPECT_GE(tree.columnWidth(0), w);
          EXPECT_EQ(tree.columnWidth(0), tree.GetLabelExtent());
          break;
      }
    }
  }
}

TEST_F(TreeListsTest, DataExchangeLabelsAndHeadersUseTheIconTitleFont) {
  VAFDataExchangeTreeListCtrl tree(&owner_, "Exchanged Data", " ", " ");
  const QFont& font = GetSharedFonts().iconTitle;
  EXPECT_EQ(tree.font(), font);
  EXPECT_EQ(tree.header()->font(), font);
  const int size = VSharedImageLists::kImageSize;
  EXPECT_EQ(tree.iconSize(), QSize(size, size));
}

TEST_F(TreeListsTest, DataExchangeChildrenAreReadUnderTheReadGuard) {
  VAFDataExchangeTreeListCtrl tree(&owner_, "Connected Ports", " ", " ");
  tree.InsertNodes(nullptr, {new GuardedNode(Find("/Components"))}, false);
  GuardedNode::DepthSeen() = -1;
  const int outside = VWspReadAccess::Depth();
  tree.ExpandLazyEntry(tree.Model()->Root()->children.front().get());
  EXPECT_GT(GuardedNode::DepthSeen(), outside);
  EXPECT_EQ(VWspReadAccess::Depth(), outside);
  EXPECT_EQ(tree.Model()->Root()->children.front()->children.size(), 4u);
}

TEST_F(TreeListsTest, ServiceNeedsSelectTheFirstItemOfASelectNodeNotification) {
  VServiceNeedsTreeListControl tree(&owner_);
  tree.InsertNodes(nullptr, {new ElementNode(Find("/Components"))}, false);
  tree.ExpandLazyEntry(tree.Model()->Root()->children.front().get());
  const QString swc2 = KeyOf(Find("/Components/Swc2").Get());
  const QString sub = KeyOf(Find("/Components/Sub").Get());
  // Another kind of node message selects nothing.
  VSmartPtr<VTreeNodeNotifyMessage> other(new VTreeNodeNotifyMessage(61));
  other->AddTreeItem(new VDataItem(Find("/Components/Swc2").Get()));
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(other.Get()));
  EXPECT_FALSE(tree.GetFirstSelectedNode());

  VSmartPtr<VTreeNodeNotifyMessage> select(new VTreeNodeNotifyMessage);
  select->AddTreeItem(new VDataItem(Find("/Components/Swc2").Get()));
  select->AddTreeItem(new VDataItem(Find("/Components/Sub").Get()));
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
  ASSERT_TRUE(tree.GetFirstSelectedNode());
  EXPECT_EQ(tree.GetFirstSelectedNode()->GetKey(), std::min(swc2, sub));
}

TEST_F(TreeListsTest, ServiceNeedsTreeListensOnlyWhileItLives) {
  VIListener* registered = nullptr;
  {
    VServiceNeedsTreeListControl tree(&owner_);
    registered = &tree;
    EXPECT_TRUE(GetNotifyManager()->IsRegistered(registered));
  }
  EXPECT_FALSE(GetNotifyManager()->IsRegistered(registered));
}

}  // namespace
