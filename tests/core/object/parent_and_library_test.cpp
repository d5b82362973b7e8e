/*
 * Runs menu commands of command items against an in-memory model and reads the outcome from the
 * fixture's records of dialogs, message boxes, neighbour calls and notifications. In the first
 * group the command finds the element that contains the selected one, the sheet hooks look up a
 * sheet for it in a table, and the modal runner records that sheet as text with its object and
 * flags. The hooks are replaced for each of these tests and put back afterwards. The second group
 * covers library categories, the functions that create command items by number, and the workspace
 * checks, whose results are read from the model's message store.
 */
#include "core/object/data_item_kinds.h"
#include "core/object/library_items.h"
#include "core/object/layer_command_items.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/workspace_access.h"
#include "object_fixture.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

// A command item with a menu that does nothing, just enough to run the inherited commands.
class Item0 : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
  // Presets the parent that EditParentProperties would otherwise look up, so a test can combine an
  // item with a parent it does not have in the model.
  void SetParent(const VSmartPtr<VDataItem>& parent) { parentItem_ = parent; }
};

// The sheets of the program above this layer, as its sheet registry answers the sheet hooks: by
// kind and by the kind's sub-kind property. A sheet found runs as a request of its class name,
// which the modal runner records.
struct RegistryRowOfParentTest {
  int kind;
  // Read only for rows whose subKind is not negative.
  os::Prop subKindProp;
  int subKind;  // -1: every element of the kind
  const char* sheet;
  VSmartPtr<VDialogConfig> (*config)();
};
// A template so that the instance for each config class has the plain function type that the
// table's config pointer needs.
template <class Config>
VSmartPtr<VDialogConfig> MakeParentTestConfig() {
  return VSmartPtr<VDialogConfig>(new Config);
}
// Searched from the top, and the first match wins. A kind or category without a row has no sheet.
const RegistryRowOfParentTest kParentTestSheets[] = {
    {os::kind::kDataType, os::Prop::Category, 9, "VBooleanAppPropSheet", &MakeParentTestConfig<VDataTypeDlgConfig>},
    {os::kind::kDataType, os::Prop::Category, 12, "VNumericImplPropSheet", &MakeParentTestConfig<VDataTypeDlgConfig>},
    {os::kind::kDataType, os::Prop::Category, 16, "VRecordImplPropSheet", &MakeParentTestConfig<VDataTypeDlgConfig>},
    {os::kind::kDataType, os::Prop::Category, 18, "VDataReferencePropSheet", &MakeParentTestConfig<VDataTypeDlgConfig>},
    {os::kind::kPortInterface, os::Prop::InterfaceKind, 1, "VPortInterfacePropSheet",
     &MakeParentTestConfig<VPortInterfaceDlgConfig>},
    {os::kind::kComponentType, os::Prop::ComponentKind, -1, "VComponentTypePropSheet",
     &MakeParentTestConfig<VComponentTypeDlgConfig>},
    {os::kind::kModeDeclarationGroup, os::Prop::ComponentKind, -1, "VModeDeclarationGroupPropSheet",
     &MakeParentTestConfig<VModeDeclarationGroupDlgConfig>},
};
// Returns null for a null element, for one that cannot tell its kind, and for one that no row
// fits. A data type of category 16 passes the rows for 9 and 12 and stops at the third.
const RegistryRowOfParentTest* ParentTestSheetOf(VModelObject* e) {
  int kind = -1;
  if (!e || FAILED(e->GetModelTypeId(&kind))) return nullptr;
  for (const RegistryRowOfParentTest& row : kParentTestSheets) {
    if (row.kind != kind) continue;
    // A row for the whole kind matches without reading the property, so it would hide any row of
    // the same kind placed after it.
    if (row.subKind < 0) return &row;
    QVariant v;
    // The null test is needed because a null QVariant converts to 0, which would make an unset
    // property look like sub-kind 0.
    if (SUCCEEDED(e->GetProperty(row.subKindProp, &v)) && !v.isNull() && v.toInt() == row.subKind) return &row;
  }
  return nullptr;
}

class ParentPropertiesTest : public ObjectLayerTest {
 protected:
  void SetUp() override {
    ObjectLayerTest::SetUp();
    pkg = t.Package("A");
    // The hooks in force before are returned and kept, so that TearDown can restore them for later
    // tests.
    previousHooks_ = SetElementSheetHooks(
        {[](VModelObject* e) { return ParentTestSheetOf(e) != nullptr; },
         [](VModelObject* e, VWindowHandle parent, bool editable) {
           // The row is used without a null test, so this hook relies on the first one having
           // answered true for the same element.
           const RegistryRowOfParentTest* row = ParentTestSheetOf(e);
           VSmartPtr<VDialogConfig> config = row->config();
           config->SetObject(GetDataManager()->CreateTypedDataItem(e));
           config->SetEditable(editable);
           // DoModal ends in the fixture's modal runner, which logs the request and answers IDOK,
           // so no window opens.
           return VPropSheetRequest(QString::fromLatin1(row->sheet), config, parent).DoModal();
         },
         {},
         {}});
  }
  void TearDown() override {
    SetElementSheetHooks(previousHooks_);
    ObjectLayerTest::TearDown();
  }
  ComPtr<os::IElement> pkg;

 private:
  VElementSheetHooks previousHooks_;
};

TEST_F(ParentPropertiesTest, SheetOfTheContainingElement) {
  auto u8 = t.DataType(pkg, "u8", 12);
  auto pi = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(pi, "De", u8);
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(ct, "P", 0, pi);
  // No parent is preset here, so the command goes up from data element De to interface If, and in
  // the next line from port P to component Swc.
  VSmartPtr<Item0>(new Item0(Item(de), nullptr, nullptr))->Execute(cmd::kParentProperties, nullptr);
  VSmartPtr<Item0>(new Item0(Item(port), nullptr, nullptr))->Execute(cmd::kParentProperties, nullptr);
  EXPECT_EQ(modals, (QStringList{"VPortInterfacePropSheet(object=" + Key(pi) + ";config=VPortInterfaceDlgConfig;page=0;editable=1;mode=0)",
                                 "VComponentTypePropSheet(object=" + Key(ct) + ";config=VComponentTypeDlgConfig;page=0;editable=1;mode=0)"}));
  // The sheets are handed the data items they edit.
  EXPECT_EQ(modalItems, (QStringList{Key(pi), Key(ct)}));
}

TEST_F(ParentPropertiesTest, TwoEntriesOrNoParentDoNothing) {
  auto pi = Item(t.Interface(pkg, "If", 1));
  // The result is true although no sheet opens, so the command counts as handled. Two entries are
  // too many even when both hold the same item.
  EXPECT_TRUE(VSmartPtr<Item0>(new Item0(VSelection{{pi}, {pi}}))->EditParentProperties(nullptr));
  EXPECT_TRUE(VSmartPtr<Item0>(new Item0(pi, nullptr, nullptr))->EditParentProperties(nullptr));
  EXPECT_TRUE(modals.isEmpty());
}

TEST_F(ParentPropertiesTest, TheFirstParentFoundIsKept) {
  auto pi = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(pi, "De", nullptr);
  VSmartPtr<Item0> item(new Item0(Item(de), nullptr, nullptr));
  item->EditParentProperties(nullptr);
  // With the data element gone, its parent could no longer be looked up from it. The second call
  // still opens the same sheet because the item kept the parent found by the first.
  ASSERT_TRUE(SUCCEEDED(de->Delete()));
  item->EditParentProperties(nullptr);
  EXPECT_EQ(modals.size(), 2);
  EXPECT_EQ(modals[0], modals[1]);
}

TEST_F(ParentPropertiesTest, DataTypeSheetsByCategory) {
  // A null sheet marks a category without a row in the table, for which nothing may open.
  struct Case {
    int category;
    const char* sheet;
  } cases[] = {{9, "VBooleanAppPropSheet"}, {12, "VNumericImplPropSheet"}, {16, "VRecordImplPropSheet"},
               {18, "VDataReferencePropSheet"}, {20, nullptr}, {21, nullptr}};
  // The command item itself is for an unrelated interface, so the preset parent alone decides
  // which sheet is chosen.
  auto e = Item(t.Interface(pkg, "Any", 1));
  for (const auto& c : cases) {
    modals.clear();
    auto dt = Item(t.DataType(pkg, QStringLiteral("T%1").arg(c.category), c.category));
    VSmartPtr<Item0> item(new Item0(e, nullptr, nullptr));
    item->SetParent(dt);
    item->EditParentProperties(nullptr);
    if (c.sheet)
      EXPECT_TRUE(modals.size() == 1 && modals[0].startsWith(QLatin1String(c.sheet))) << c.category;
    else
      EXPECT_TRUE(modals.isEmpty()) << c.category;
  }
}

TEST_F(ParentPropertiesTest, PortInterfaceInAPlainItemOpensNothing) {
  auto pi = t.Interface(pkg, "If", 1);
  VSmartPtr<Item0> item(new Item0(Item(t.Interface(pkg, "Other", 1)), nullptr, nullptr));
  // WrapObject gives a plain item instead of one typed for its kind. The table has a sheet for
  // this interface, yet nothing opens until the same element is set again as a typed item.
  item->SetParent(VDataManager::WrapObject(pi.Get()));
  item->EditParentProperties(nullptr);
  EXPECT_TRUE(modals.isEmpty());
  item->SetParent(Item(pi));
  item->EditParentProperties(nullptr);
  EXPECT_EQ(modals.size(), 1);
}

TEST_F(ParentPropertiesTest, ModeGroupSheetGetsTheEditableFlag) {
  auto group = Item(t.Create(os::kind::kModeDeclarationGroup, pkg, "Modes"));
  ASSERT_TRUE(group);
  VSmartPtr<Item0> item(new Item0(Item(t.Interface(pkg, "Any", 1)), nullptr, nullptr));
  // The flag set on the command item has to reach the config of the sheet, where it is logged as
  // editable=0; without this call the log shows editable=1, as in the first test.
  item->SetEditable(false);
  item->SetParent(group);
  item->EditParentProperties(nullptr);
  ASSERT_EQ(modals.size(), 1);
  EXPECT_TRUE(modals[0].startsWith("VModeDeclarationGroupPropSheet(")) << modals[0].toStdString();
  EXPECT_TRUE(modals[0].contains("editable=0"));
}

TEST_F(ParentPropertiesTest, RunnableListOfTheOwningComponent) {
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto irv = GetDataManager()->CreateElement(185, ct.Get(), "Irv");
  ASSERT_TRUE(irv);
  VSmartPtr<Item0> item(new Item0(Item(t.Interface(pkg, "Any", 1)), nullptr, nullptr));
  // This parent leads to the editor rather than to a recorded sheet: the owning component is
  // opened there, then two messages follow, the first keyed with the component and the second with
  // the parent itself.
  item->SetParent(irv);
  item->EditParentProperties(nullptr);
  EXPECT_EQ(NeighbourCallLog(), QStringList{"OpenObjectInEditor(" + Key(ct) + ",8)"});
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{55, 40}));
  EXPECT_EQ(listener.messages[0].keys, QStringList{Key(ct)});
  EXPECT_EQ(listener.messages[1].keys, QStringList{Key(irv)});
  // The tab info is not part of a RecordedMessage, so it is read from the last message itself,
  // which is the second of the two.
  auto* select = dynamic_cast<VSelectItemNotifyMessage*>(listener.last.Get());
  EXPECT_EQ(select->GetTabInfo().view, 4);
  EXPECT_EQ(select->GetTabInfo().extra, 19);
}

class LibraryItemTest : public ObjectLayerTest {};

TEST_F(LibraryItemTest, CategorySelectAll) {
  VSmartPtr<VLibraryCategoryCommandItem> cat(new VLibraryCategoryCommandItem());
  VMenu without;
  without.AppendCommand(5, "x");
  cat->BuildContextMenu(&without);
  // Without the entry to stand before, Select All and its separator end the menu.
  EXPECT_EQ(without.Describe(), "5 38828 -");
  VMenu with;
  with.AppendCommand(5, "x");
  // Entry 32771 is the one Select All goes before: 38828 and a separator are inserted between 5
  // and 32771.
  with.AppendCommand(32771, "y");
  cat->BuildContextMenu(&with);
  EXPECT_EQ(with.Describe(), "5 38828 - 32771");
  EXPECT_FALSE(cat->BuildContextMenu(nullptr));
  EXPECT_TRUE(cat->IsEnabled(cmd::kSelectAll));
  EXPECT_FALSE(cat->IsEnabled(cmd::kCopy));
  EXPECT_FALSE(cat->IsEnabled(cmd::kDelete));
  // A disabled command is still reported as handled but has no effect, which the empty list of
  // boxes shows.
  EXPECT_TRUE(cat->Execute(cmd::kDelete, nullptr));
  EXPECT_TRUE(boxes.isEmpty());
  cat->Execute(cmd::kSelectAll, nullptr);
  EXPECT_EQ(boxes, QStringList{"Select all items"});
  // Even when it is constructed with an item, a category reports that it has no object.
  VSmartPtr<VLibraryCategoryCommandItem> withObject(
      new VLibraryCategoryCommandItem(Item(t.Package("A")), nullptr, nullptr));
  EXPECT_TRUE(withObject->HasNoObject());
}

// "DataType Mapping..." of the mapping sets category: greyed without an ECU project, else the
// dialog of the first project the model lists.
TEST_F(LibraryItemTest, MappingSetCategoryOpensTheFirstEcuProjectsDataTypeMapping) {
  VSmartPtr<VCommandItemMappingSetCat> cat(new VCommandItemMappingSetCat(114));
  VMenu menu;
  ASSERT_TRUE(cat->BuildContextMenu(&menu));
  ASSERT_GE(menu.Entries().size(), 3u);
  EXPECT_EQ(menu.Entries()[2].id, VCommandItemMappingSetCat::kDataTypeMapping);
  EXPECT_EQ(menu.Entries()[2].text, "DataType Mapping...");
  EXPECT_FALSE(cat->IsEnabled(VCommandItemMappingSetCat::kDataTypeMapping));
  // Unlike Delete on the library category above, the disabled command returns false here, and no
  // dialog is recorded.
  EXPECT_FALSE(cat->Execute(VCommandItemMappingSetCat::kDataTypeMapping, nullptr)) << "not handled";
  EXPECT_TRUE(modals.isEmpty());
  auto pkg = t.Package("Ecus");
  auto first = t.Create(mr::objsrv::kind::kEcuProject, pkg, "First");
  t.Create(mr::objsrv::kind::kEcuProject, pkg, "Second");
  // The same command item changes its answer once a project exists, so the model is asked at the
  // time of the call and not when the item is constructed. The second project plays no part.
  EXPECT_TRUE(cat->IsEnabled(VCommandItemMappingSetCat::kDataTypeMapping));
  EXPECT_TRUE(cat->Execute(VCommandItemMappingSetCat::kDataTypeMapping, nullptr));
  EXPECT_EQ(modals, QStringList{"VDataTypeMappingDlg(project=" + Key(first) + ")"});
  EXPECT_EQ(modalItems, QStringList{Key(first)});
}

TEST_F(LibraryItemTest, CreationFunctions) {
  auto dt = Item(t.DataType(t.Package("A"), "T", 12));
  // For number 0 the flag chooses between the implementation and the application category.
  EXPECT_TRUE(dynamic_cast<VCommandItemImplDataType4XCat*>(CreateDataTypeCategoryCommandItem(0, dt, true).Get()));
  EXPECT_TRUE(dynamic_cast<VCommandItemAppDataType4XCat*>(CreateDataTypeCategoryCommandItem(0, dt, false).Get()));
  EXPECT_TRUE(dynamic_cast<VCommandItemMixedDataType4XCat*>(CreateDataTypeCategoryCommandItem(9, dt, false).Get()));
  EXPECT_TRUE(dynamic_cast<VCommandItemCharacteristicTable*>(CreateDataTypeCategoryCommandItem(10, dt, false).Get()));
  // Number 11 lies past the last category, and the result is null instead of an error, so callers
  // have to test it.
  EXPECT_FALSE(CreateDataTypeCategoryCommandItem(11, dt, true));
  EXPECT_TRUE(NewDataType4XCommandItem(10, dt, false));
  EXPECT_FALSE(NewDataType4XCommandItem(11, dt, false));
  EXPECT_FALSE(NewDataType4XCommandItem(0, nullptr, false));
  EXPECT_TRUE(NewLibraryPortInterfaceCommandItem(2, dt, false));
  EXPECT_FALSE(NewLibraryPortInterfaceCommandItem(3, dt, false));
  // This function accepts a null item, whereas NewDataType4XCommandItem above returns null for
  // one.
  EXPECT_TRUE(NewPortInterfaceCategoryCommandItem(2, nullptr));
  EXPECT_FALSE(NewPortInterfaceCategoryCommandItem(3, nullptr));
  // The temporary command items are destroyed with their statements, which leaves only the
  // reference held by dt. One that kept its reference would push the count above 1.
  EXPECT_EQ(dt->GetCount(), 1);  // every function let go of the item it was given
}

TEST_F(LibraryItemTest, LibraryElementFlag) {
  auto pkg = t.Package("A");
  auto pi = Item(t.Interface(pkg, "If", 1));
  VSmartPtr<VCommandItem> flagged = NewLibraryPortInterfaceCommandItem(0, pi, true);
  VSmartPtr<VCommandItem> plain = NewLibraryPortInterfaceCommandItem(0, pi, false);
  // The two items differ only in the flag, so it is the flag that permits cutting.
  EXPECT_TRUE(flagged->CanCut());
  EXPECT_FALSE(plain->CanCut());
  // With the flag an entry counts as plain even in a context.
  using Flagged = VLibraryElementItem<VElementCommandItem>;
  struct InContext : Flagged {
    InContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool flag) : Flagged(item, flag) {
      // The context is written into the entry the base constructor made for the item; front()
      // needs that entry to exist.
      selection_.front().context = context;
    }
  };
  VSmartPtr<InContext> inContext(new InContext(pi, Item(pkg), true));
  EXPECT_TRUE(inContext->IsPlainObject());
  VSmartPtr<InContext> notFlagged(new InContext(pi, Item(pkg), false));
  EXPECT_FALSE(notFlagged->IsPlainObject());
}

TEST_F(LibraryItemTest, WorkspaceChecksHandOverInSelectionOrderAndInItemOrder) {
  auto pkg = t.Package("A");
  auto ib = t.Interface(pkg, "B", 1), ia = t.Interface(pkg, "A", 1);
  // Each has a fault the check reports: a data element without a type.
  t.DataElement(ib, "Bx", nullptr);
  t.DataElement(ia, "Ax", nullptr);
  auto b = Item(ib), a = Item(ia);
  // B is selected twice. The first command reports it twice, as Bx Ax Bx, while the second takes
  // each item once in item order, as Ax Bx, which makes the five names expected below.
  VSmartPtr<VCIWorkspace> ws(new VCIWorkspace(VSelection{{b}, {a}, {b}}));
  EXPECT_TRUE(ws->IsEnabled(cmd::kCheckWorkspace));
  EXPECT_TRUE(ws->BuildContextMenu(nullptr));
  ws->Execute(cmd::kCheckWorkspace, nullptr);
  ws->Execute(cmd::kCheckWorkspace2, nullptr);
  // The first check runs over the selection in its order, the second over the items in theirs.
  EXPECT_EQ(CheckedElements(), (QStringList{"Bx", "Ax", "Bx", "Ax", "Bx"}));
  // Two checks ran, but only one pair of busy calls is logged, so just one of them shows the busy
  // state.
  EXPECT_EQ(main.calls, (QStringList{"SetBusy(1)", "SetBusy(0)"}));
  // Read access has to be given back after both checks: the nesting depth is 0 again, and the
  // model reports access state 0.
  EXPECT_EQ(VWspReadAccess::Depth(), 0);
  int state = -1;
  t.Root()->GetAccessState(&state);
  EXPECT_EQ(state, 0);
  // With an empty selection there is nothing to check, so the command is disabled.
  VSmartPtr<VCIWorkspace> empty(new VCIWorkspace(VSelection{}));
  EXPECT_FALSE(empty->IsEnabled(cmd::kCheckWorkspace2));
}

}  // namespace
