// The command items that carry out the library tree's commands: which item a
// tree node and command get, over which selection, on the demo workspace.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/ui_commands.h"
#include "app_fixture.h"
#include "core/object/command_item.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"

namespace {

using namespace mr::intermediate;
using mr::com::ComPtr;
using mr::objsrv::IElement;

constexpr int kComponentTypesUiCommandItems = 100, kImplementationTypesUiCommandItems = 105;
constexpr int kKindImplementationType = 123;

class UiCommandItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    window_ = app_.MainWindow();
    ASSERT_TRUE(window_);
  }
  ComPtr<IElement> Element(int category, const QString& name) { return LibraryElement(window_, category, name); }

  DemoCopy demo_;
  VMerovanPNTApp app_;
  VIntermediateMainWindow* window_ = nullptr;
};

TEST_F(UiCommandItemsTest, FactoryMakesCategoryAndElementItemsInTheTreesOrder) {
  EXPECT_FALSE(CreateCategoryCommandItem(103));
  EXPECT_FALSE(CreateCategoryCommandItem(142));
  for (int node : {100, 104, 105, 112, 118, 140, 141}) EXPECT_TRUE(CreateCategoryCommandItem(node)) << node;

  const auto a = Element(kComponentTypesUiCommandItems, "DoorSensor");
  const auto b = Element(kComponentTypesUiCommandItems, "LampDriver");
  ASSERT_TRUE(a && b);
  // The library hands its list over; the selection runs from its last element
  // to its first.
  VSmartPtr<VCommandItem> multi = CreateElementCommandItem(kNodeMultiple, kContextLibraryWindow, {a, b});
  ASSERT_TRUE(multi);
  ASSERT_EQ(multi->GetSelection().size(), 2u);
  EXPECT_EQ(multi->GetSelection()[0].object->GetObject().Get(), b.Get());
  EXPECT_EQ(multi->GetSelection()[1].object->GetObject().Get(), a.Get());

  // Paste goes to the category item on a category node and to the element item
  // on an element.
  const auto type = Element(kImplementationTypesUiCommandItems, "Percent");
  ASSERT_TRUE(type);
  VSmartPtr<VCommandItem> onCategory =
      CreateLayerCommandItem(kCmdPaste, kImplementationTypesUiCommandItems, kContextLibraryWindow, {});
  ASSERT_TRUE(onCategory);
  EXPECT_TRUE(onCategory->HasNoObject());
  VSmartPtr<VCommandItem> onElement =
      CreateLayerCommandItem(kCmdPaste, kKindImplementationType, kContextLibraryWindow, {type});
  ASSERT_TRUE(onElement);
  EXPECT_TRUE(onElement->HasObject());

  // The library window itself has an item only in its own context.
  EXPECT_TRUE(CreateElementCommandItem(kNodeNone, kContextLibraryWindow, {}));
  EXPECT_FALSE(CreateElementCommandItem(kNodeNone, kContextGeneral, {}));
  // Items over one prototype or runnable need an element.
  EXPECT_FALSE(CreateElementCommandItem(303, kContextLibraryWindow, {}));
  EXPECT_FALSE(CreateLayerCommandItem(1029, kNodeNone, kContextLibraryWindow, {}));
}

}  // namespace
