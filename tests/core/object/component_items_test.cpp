// The command items of a component type and of a component prototype on the object server: the
// type's own menu, which commands each selection enables, opening the type's editor, and which
// prototypes may be deleted together.
#include "core/object/component_items.h"
#include "core/object/menu.h"
#include "object_fixture.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

// Shared model: the type Wiper (73) is used by FrontWiper and RearWiper inside the composition
// Cabin and by DoorWiper inside Door. Pairs of prototypes can thus have the same owner or
// different owners while their type stays the same.
class ComponentItemsTest : public ObjectLayerTest {
 protected:
  void SetUp() override {
    ObjectLayerTest::SetUp();
    auto pkg = t.Package("Swcs/Body");
    app = t.ComponentType(pkg, "Wiper", 73);
    cabin = t.ComponentType(pkg, "Cabin", 77);
    door = t.ComponentType(pkg, "Door", 77);
    front = t.Prototype(cabin, "FrontWiper", app);
    rear = t.Prototype(cabin, "RearWiper", app);
    inDoor = t.Prototype(door, "DoorWiper", app);
    // The prototype is created with a type like the others, and the reference is then cleared. It
    // still belongs to Cabin, so it differs from FrontWiper in the missing type and not in its
    // owner.
    untyped = t.Prototype(cabin, "Loose", app);
    t.SetRef(untyped, os::Prop::ComponentType, nullptr);
  }
  // A failed ASSERT leaves this helper but not the calling test, which would go on with an
  // unlocked element.
  void Lock(const ComPtr<os::IElement>& e) {
    ASSERT_EQ(e.As<os::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  }
  // Gives each element its own selection entry, in the order of the list.
  VSelection Of(std::initializer_list<ComPtr<os::IElement>> elements) {
    VSelection s;
    for (const auto& e : elements) s.emplace_back(Item(e));
    return s;
  }
  ComPtr<os::IElement> app, cabin, door, front, rear, inDoor, untyped;
};

TEST_F(ComponentItemsTest, TheTypesMenuListsTheNewPortsClipboardAdminDataAndProperties) {
  VSmartPtr<VCommandItemComponentType> item(new VCommandItemComponentType(Item(cabin)));
  VMenu menu;
  // This entry is there before the menu is built, to show where existing entries end up.
  menu.AppendCommand(32920, QStringLiteral("Object Usage..."));
  ASSERT_TRUE(item->BuildContextMenu(&menu));
  // An entry already there stays between "Admin Data..." and the last separator.
  EXPECT_EQ(menu.Describe(),
            QStringLiteral("32941 32940 32944 32943 37788 37787 6226 6224 32951 32950 36580 36579 - 57634 57637 - 42014 "
                           "32920 - 42002"));
  QStringList texts;
  // Separators are entries too and count in the positions below: 0 to 11 are the new ports, 12 is
  // a separator, 13 and 14 are Copy and Paste, 15 is the separator with its empty text, and 16 is
  // "Admin Data...".
  for (const VMenu::Entry& e : menu.Entries()) texts << e.text;
  EXPECT_EQ(texts.mid(0, 2), (QStringList{"New Sender Port Prototype...", "New Receiver Port Prototype..."}));
  EXPECT_EQ(texts.mid(10, 2), (QStringList{"New Trigger Receiver Port Prototype...", "New Trigger Sender Port Prototype..."}));
  EXPECT_EQ(texts.mid(13, 4), (QStringList{"&Copy\tCtrl+C", "Paste\tCtrl+V", QString(), "Admin Data..."}));
  EXPECT_EQ(texts.last(), QStringLiteral("Properties...\tAlt+Enter"));
  EXPECT_FALSE(item->BuildContextMenu(nullptr));
}

TEST_F(ComponentItemsTest, EachSelectionOfTypesEnablesItsCommands) {
  // A composition like Cabin, so that any difference between their rows below comes from the lock.
  auto locked = t.ComponentType(t.Package("Locked"), "Frozen", 77);
  Lock(locked);
  struct Row {
    const char* what;
    VSelection selection;
    std::vector<unsigned> enabled;
  };
  // Properties, open, tracing, admin data, new component, draw, purge and complete connectors,
  // the table view's properties, the current component type.
  const unsigned ids[] = {42002, 32826, 32988, 42014, 32939, 42027, 32945, 32942, 42061, 42068};
  // The application type lacks just 32939. The locked composition also loses 42027, 32945 and
  // 32942, while opening, admin data and properties remain. With two types, 42061 and 42068 are
  // what is left.
  const Row rows[] = {
      {"a writable composition", Of({cabin}), {42002, 32826, 32988, 42014, 32939, 42027, 32945, 32942, 42061, 42068}},
      {"an application type", Of({app}), {42002, 32826, 32988, 42014, 42027, 32945, 32942, 42061, 42068}},
      {"a locked composition", Of({locked}), {42002, 32826, 32988, 42014, 42061, 42068}},
      {"two types", Of({cabin, door}), {42061, 42068}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    VSmartPtr<VCommandItemComponentType> item(new VCommandItemComponentType(r.selection));
    // Enabled ids are collected in the order of `ids`, so a row must list its commands in that
    // same order to compare equal.
    std::vector<unsigned> on;
    for (unsigned id : ids)
      if (item->IsEnabled(id)) on.push_back(id);
    EXPECT_EQ(on, r.enabled);
  }
}

TEST_F(ComponentItemsTest, OpenBringsUpTheEditorOfTheOneSelectedType) {
  VSmartPtr<VCommandItemComponentType> one(new VCommandItemComponentType(Item(cabin)));
  EXPECT_TRUE(one->Execute(cmd::kOpen, nullptr));
  VSmartPtr<VCommandItemComponentType> two(new VCommandItemComponentType(Of({cabin, door})));
  // With two types the command still answers true but opens nothing: the log below holds the one
  // call for Cabin from the first item.
  EXPECT_TRUE(two->Execute(cmd::kOpen, nullptr));
  EXPECT_EQ(NeighbourCallLog(), QStringList{QStringLiteral("OpenObjectInEditor(%1,8)").arg(Key(cabin))});
}

TEST_F(ComponentItemsTest, PrototypesAreDeletedTogetherOnlyFromOneCompositionAndWithTheirTypes) {
  struct Row {
    const char* what;
    VSelection selection;
    bool deletable;
  };
  // Apart from the empty selection, the refused rows each contain the deletable FrontWiper. One
  // unsuitable companion therefore blocks the whole selection, and nothing is deleted in part.
  const Row rows[] = {
      {"one prototype", Of({front}), true},
      {"two of one composition", Of({front, rear}), true},
      {"two of different compositions", Of({front, inDoor}), false},
      {"one without component type", Of({front, untyped}), false},
      {"a component type among them", Of({front, app}), false},
      {"nothing", VSelection{}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    VSmartPtr<VCommandItemComponentPrototype> item(new VCommandItemComponentPrototype(r.selection));
    EXPECT_EQ(item->IsEnabled(cmd::kDelete), r.deletable);
  }
}

TEST_F(ComponentItemsTest, AOneSelectedPrototypeOffersItsAdminDataAndTheEditorOfItsType) {
  VSmartPtr<VCommandItemComponentPrototype> one(new VCommandItemComponentPrototype(Item(front)));
  VSmartPtr<VCommandItemComponentPrototype> two(new VCommandItemComponentPrototype(Of({front, rear})));
  // The three commands need exactly one prototype. Two of the same composition switch them off,
  // although these two may be deleted together.
  for (unsigned id : {cmd::kAdminData, cmd::kOpen, cmd::kProperties}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(one->IsEnabled(id));
    EXPECT_FALSE(two->IsEnabled(id));
  }
  // Admin data opens the prototype's own, the editor is its type's.
  EXPECT_TRUE(one->Execute(cmd::kAdminData, nullptr));
  // The message list is asserted first because the next line reads its first element. The editor
  // request further down goes to the neighbour log and not to the listener.
  ASSERT_EQ(listener.TypeIds(), std::vector<int>{30});
  EXPECT_EQ(listener.messages[0].keys, QStringList{Key(front)});
  EXPECT_TRUE(one->Execute(cmd::kOpen, nullptr));
  EXPECT_EQ(NeighbourCallLog(), QStringList{QStringLiteral("OpenObjectInEditor(%1,8)").arg(Key(app))});
  // The explorer's component type offers its admin data too.
  VSmartPtr<VCommandItemComponentType_SWDExplorer> root(new VCommandItemComponentType_SWDExplorer(Item(cabin)));
  EXPECT_TRUE(root->IsEnabled(cmd::kAdminData));
}

}  // namespace
