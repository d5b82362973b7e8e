// The command items that carry out the library tree's commands: which item a
// tree node and command get, over which selection, on the demo workspace.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "app/application.h"
#include "app/ui_commands.h"
#include "app_fixture.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/layer_command_items.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "tests/util/scripted_runner.h"
#include "platform/objsrv/roles.h"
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
  EXPECT_FALSE(CreateCategoryCommandItem(145));
  for (int node : {100, 104, 105, 112, 118, 140, 141, 142, 143, 144}) EXPECT_TRUE(CreateCategoryCommandItem(node)) << node;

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

// The elements of a kind in the open demo workspace, in the server's order.
std::vector<ComPtr<IElement>> ElementsOfKindUiCommandItems(VMerovanPNTApp& app, int kind) {
  std::vector<ComPtr<IElement>> out;
  ComPtr<mr::objsrv::ICollection> all;
  int count = 0;
  if (FAILED(app.Workspace().Server()->GetElementsOfKind(kind, &all)) || !all || FAILED(all->GetCount(&count))) return out;
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(all->GetItem(i, &e)) && e) out.push_back(e);
  }
  return out;
}

template <class T>
bool IsCategoryItem(int node) {
  VSmartPtr<VCommandItem> item = CreateCategoryCommandItem(node);
  const auto* category = dynamic_cast<T*>(item.Get());
  // Every category item but the check results carries out its own node's commands.
  return category && (std::is_same_v<T, VCommandItemCheckInfo> || category->Node() == node);
}

TEST_F(UiCommandItemsTest, EachCategoryNodeGetsTheItemOfItsCategory) {
  struct Case {
    int node;
    bool (*is)(int);
  } cases[] = {
      {100, IsCategoryItem<VCommandItemLibraryComponentTypeCat>},
      {102, IsCategoryItem<VCommandItemLibraryComponentTypeCat>},
      {104, IsCategoryItem<VCommandItemAppDataType4XCat>},
      {105, IsCategoryItem<VCommandItemImplDataType4XCat>},
      {106, IsCategoryItem<VCommandItemBaseTypeCat>},
      {107, IsCategoryItem<VCommandItemUnitCat>},
      {108, IsCategoryItem<VCommandItemCompuMethodCat>},
      {109, IsCategoryItem<VCommandItemDataConstrCat>},
      {110, IsCategoryItem<VCommandItemConstant4XCat>},
      {111, IsCategoryItem<VCommandItemModeDeclarationGroupCat>},
      {113, IsCategoryItem<VCommandItemPortInterfaceCat>},
      {114, IsCategoryItem<VCommandItemMappingSetCat>},
      {115, IsCategoryItem<VCommandItemLibBlueprintCat>},
      {116, IsCategoryItem<VCommandItemLibBlueprintMappingSetCat>},
      {117, IsCategoryItem<VCommandItemLibBlueprintPortPrototypeCat>},
      {118, IsCategoryItem<VCommandItemSwAddrMethodCat>},
      {140, IsCategoryItem<VCommandItemCheckInfo>},
      {141, IsCategoryItem<VCommandItemCheckInfo>},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.is(c.node)) << c.node;
  // The application node takes every component kind, the ECU node its own only.
  auto allKinds = [](int node) {
    VSmartPtr<VCommandItem> item = CreateCategoryCommandItem(node);
    return dynamic_cast<VCommandItemLibraryComponentTypeCat*>(item.Get())->AllKinds();
  };
  EXPECT_EQ(allKinds(101), 1);
  EXPECT_EQ(allKinds(102), 0);
}

TEST_F(UiCommandItemsTest, PartItemsTakeTheFirstEntryAndDataPartsTheirKindsItem) {
  namespace kind = mr::objsrv::kind;
  const auto runnables = ElementsOfKindUiCommandItems(app_, kind::kRunnable);
  const auto elements = ElementsOfKindUiCommandItems(app_, kind::kDataElement);
  const auto variables = ElementsOfKindUiCommandItems(app_, kind::kInterRunnableVariable);
  ASSERT_GE(runnables.size(), 2u);
  ASSERT_FALSE(elements.empty());
  ASSERT_FALSE(variables.empty());

  // Two runnables: the item holds the first entry, which is the library's last object.
  VSmartPtr<VCommandItem> runnable = CreateElementCommandItem(303, kContextLibraryWindow, {runnables[0], runnables[1]});
  ASSERT_TRUE(dynamic_cast<VCommandItemRunnable*>(runnable.Get()));
  ASSERT_EQ(runnable->GetSelection().size(), 1u);
  EXPECT_EQ(runnable->GetSelection()[0].object->GetObject().Get(), runnables[1].Get());

  struct Case {
    const char* name;
    ComPtr<IElement> part;
    bool (*isItem)(VCommandItem*);
  } cases[] = {
      {"data element", elements[0], [](VCommandItem* i) { return dynamic_cast<VCommandItemDataElementPrototype*>(i) != nullptr; }},
      {"inter-runnable variable", variables[0],
       [](VCommandItem* i) { return dynamic_cast<VCommandItemInterRunnableVariable*>(i) != nullptr; }},
      {"runnable, no data part", runnables[0], [](VCommandItem* i) { return i == nullptr; }},
  };
  for (const Case& c : cases) {
    VSmartPtr<VCommandItem> item = CreateElementCommandItem(305, kContextLibraryWindow, {c.part});
    EXPECT_TRUE(c.isItem(item.Get())) << c.name;
  }
  EXPECT_TRUE(dynamic_cast<VCommandItemLibraryWnd*>(CreateElementCommandItem(kNodeNone, kContextLibraryWindow, {}).Get()));
}

// The selection dialog's "Properties..." has a command item for each kind of its table that the
// workspace holds, enabled for Properties; a timing event's item answers it without a dialog.
TEST_F(UiCommandItemsTest, TheSelectionDialogsPropertiesReachEveryKindOfItsTable) {
  namespace kind = mr::objsrv::kind;
  InitPropertySheets();  // the sheets and items as the program registers them
  int kinds = 0;
  for (int k : {kind::kSignal, kind::kTimingEvent, kind::kDataType, kind::kConstant, kind::kPortInterface,
                kind::kComponentType, kind::kPortPrototype, kind::kComponentPrototype, kind::kEcuProject,
                kind::kCalibrationParameter, kind::kPerInstanceMemory, kind::kModeDeclarationGroup,
                kind::kPortPrototypeBlueprint}) {
    const auto elements = ElementsOfKindUiCommandItems(app_, k);
    if (elements.empty()) continue;
    ++kinds;
    VSmartPtr<VCommandItem> item =
        CreateSelectPropertiesCommand(GetDataManager()->CreateTypedDataItem(elements.front().Get()));
    ASSERT_TRUE(item) << k;
    EXPECT_TRUE(item->IsEnabled(cmd::kProperties)) << k;
    if (k == kind::kTimingEvent) {
      EXPECT_TRUE(dynamic_cast<VCommandItemTimerDefinition*>(item.Get()));
      ScriptedRunner boxes;
      EXPECT_TRUE(item->Execute(cmd::kProperties, nullptr));
      EXPECT_TRUE(boxes.texts.isEmpty());
    }
  }
  EXPECT_GE(kinds, 9) << "the demo workspace holds most kinds of the table";
  // Kinds outside the table have none.
  const auto baseTypes = ElementsOfKindUiCommandItems(app_, kind::kBaseType);
  ASSERT_FALSE(baseTypes.empty());
  EXPECT_FALSE(CreateSelectPropertiesCommand(GetDataManager()->CreateTypedDataItem(baseTypes.front().Get())));
}

TEST_F(UiCommandItemsTest, EcuProjectsAreCollectedFromTheOpenWorkspace) {
  VDataItemSet set;
  ASSERT_TRUE(GetDataManager()->CollectEcuProjects(set, true));
  EXPECT_EQ(set.size(), ElementsOfKindUiCommandItems(app_, mr::objsrv::kind::kEcuProject).size());
  // A project the workspace gains is found the next time.
  ComPtr<IElement> package, project;
  ASSERT_EQ(app_.Workspace().Server()->FindByPath(u"/Demo"_qs, &package), S_OK);
  ASSERT_EQ(app_.Workspace().Server()->CreateElement(mr::objsrv::kind::kEcuProject, package.Get(), u"Ecu9"_qs, -1, &project),
            S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_TRUE(GetDataManager()->CollectEcuProjects(set, false));
  EXPECT_TRUE(DataItemSetContains(set, project.Get()));
  for (const auto& item : set) EXPECT_EQ(item->GetTypeId(), mr::objsrv::kind::kEcuProject);
}

}  // namespace
