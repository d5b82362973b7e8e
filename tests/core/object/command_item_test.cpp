/*
 * Runs command items against a small object model and checks the effects that reach the outside. A
 * test wraps selected elements in data items, builds a command item from that selection, then asks
 * for its menu, its enabled state or the result of Execute. The effects are read back from
 * recorders such as the notification listener, the main window's call list, the message boxes, the
 * modal dialogs and the neighbour call log. These recorders accumulate within a test, so a step
 * that expects a fresh list has to clear it first.
 */
#include <QMimeData>
#include <functional>

#include "core/object/command_item.h"
#include "core/object/command_messages.h"
#include "core/object/layer_command_items.h"
#include "core/object/menu.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/application_shell.h"
#include "core/bo/model_access.h"
#include "object_fixture.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

// Makes the base class usable on its own: the constructors are inherited, and the context menu is
// the standard menu with flags 0. What these tests see is therefore the behaviour of VCommandItem
// itself, apart from that one override.
class TestItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu* menu) override { return AppendStandardMenu(menu, 0); }
};

class CommandItemTest : public ObjectLayerTest {};

// The text follows menu order. A submenu appears as its title in brackets with its entries in
// braces, and a disabled entry carries "(off)", as in "[Show In...]{57501(off)}".
QString Ids(const VMenu& m) { return m.Describe(); }

TEST_F(CommandItemTest, StandardMenuByFlags) {
  // Describe: ids, "-" for separators.
  struct Case {
    // The flag bits act independently: 0x1 puts 32826 and a separator in front, 0x10 adds 32988
    // behind 32920, and 0x20 puts 33028 before 32812. The last row sets 0x31 = 0x20 + 0x10 + 0x1
    // and shows all three additions in one menu.
    unsigned flags;
    bool ownEntries;
    const char* expected;
  } cases[] = {
      {0x0, false, "32812 32920 - 57500 - 57634 57637 42004 - 42014 42002"},
      {0x0, true, "32812 32920 - 57500 - 57634 57637 42004 - 42014 1 - 42002"},
      {0x1, false, "32826 - 32812 32920 - 57500 - 57634 57637 42004 - 42014 42002"},
      {0x10, false, "32812 32920 32988 - 57500 - 57634 57637 42004 - 42014 42002"},
      {0x20, false, "33028 32812 32920 - 57500 - 57634 57637 42004 - 42014 42002"},
      {0x31, true, "32826 - 33028 32812 32920 32988 - 57500 - 57634 57637 42004 - 42014 1 - 42002"},
  };
  VSmartPtr<TestItem> item(new TestItem(VSelection{}));
  for (const auto& c : cases) {
    VMenu menu;
    // The own entry is in the menu before the standard entries arrive. The standard menu is built
    // around it, so 1 ends up behind 42014 with a separator before the closing 42002.
    if (c.ownEntries) menu.AppendCommand(1, "Own");
    ASSERT_TRUE(item->AppendStandardMenu(&menu, c.flags));
    EXPECT_EQ(Ids(menu), QString::fromLatin1(c.expected)) << c.flags;
  }
  EXPECT_FALSE(item->AppendStandardMenu(nullptr, 0));
}

// Paste entries go in front of what the menu already holds. An id of 0 leaves out the special
// entry and gives just 57637, while 77 gives "77 - 57637" and a separator before the old entry 5.
// An empty menu gets no trailing separator.
TEST_F(CommandItemTest, PasteEntriesAndFindMenuCommand) {
  VSmartPtr<TestItem> item(new TestItem(VSelection{}));
  VMenu empty;
  item->InsertPasteEntries(&empty, 0, 0);
  EXPECT_EQ(Ids(empty), "57637");
  VMenu menu;
  menu.AppendCommand(5, "Old");
  item->InsertPasteEntries(&menu, 77, 3085);
  EXPECT_EQ(Ids(menu), "77 - 57637 - 5");
  VMenu five;
  // 42002 is the third of five entries and the expected answer is 3, not the zero-based index 2.
  // An absent id and a null menu both give -1, so a caller can't tell them apart by the result.
  for (unsigned id : {1u, 2u, 42002u, 4u, 5u}) five.AppendCommand(id, "x");
  EXPECT_EQ(VCommandItem::FindMenuCommand(&five, 42002), 3);
  EXPECT_EQ(VCommandItem::FindMenuCommand(&five, 9), -1);
  EXPECT_EQ(VCommandItem::FindMenuCommand(nullptr, 1), -1);
}

// The listener is registered for exactly as long as the object lives. Declared in the middle of a
// test, it leaves the menus expanded before that point without its entry.
struct MenuExtender : VIListenerImpl {
  MenuExtender() { GetNotifyManager()->AddListener(this); }
  ~MenuExtender() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    // Other message types pass by untouched. The entry is added to the message and not to a menu;
    // ExpandShowInMenu then turns it into the submenu content "{900}".
    if (auto* extend = dynamic_cast<VExtendMenuNotifyMessage*>(m.Get())) extend->AddMenuEntry(900, "Editor");
  }
};

TEST_F(CommandItemTest, ShowInPopup) {
  auto item = Item(t.Interface(t.Package("A"), "If", 1));
  VSmartPtr<TestItem> ci(new TestItem(item, nullptr, nullptr));
  VMenu plain;
  plain.AppendCommand(1, "x");
  // A menu without the "Show In" placeholder is refused and stays as it was, even though an item
  // is given.
  EXPECT_FALSE(ci->ExpandShowInMenu(&plain, item, 5, nullptr));
  EXPECT_EQ(Ids(plain), "1");

  VMenu menu;
  ci->BuildContextMenu(&menu);
  // With a null item the placeholder 57500 still becomes a submenu, filled with the disabled entry
  // 57501, and the call succeeds.
  ASSERT_TRUE(ci->ExpandShowInMenu(&menu, nullptr, 5, nullptr));
  EXPECT_EQ(Ids(menu), "32812 32920 - [Show In...]{57501(off)} - 57634 57637 42004 - 42014 42002");
  // Neither the menu without a placeholder nor the call with a null item has sent a message, so
  // the single 500 expected further down belongs to the last call.
  EXPECT_TRUE(listener.messages.empty());

  MenuExtender extender;
  VMenu withListener;
  ci->BuildContextMenu(&withListener);
  ci->ExpandShowInMenu(&withListener, item, 5, nullptr);
  EXPECT_EQ(Ids(withListener), "32812 32920 - [Show In...]{900} - 57634 57637 42004 - 42014 42002");
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{500});
  // The plain placeholder stays disabled: no base rule enables it.
  EXPECT_FALSE(ci->IsEnabled(cmd::kShowInPlaceholder));
}

TEST_F(CommandItemTest, SelectionShapes) {
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "A", 1));
  VSmartPtr<TestItem> empty(new TestItem(VSelection{}));
  EXPECT_TRUE(empty->HasNoObject());
  EXPECT_FALSE(empty->HasObject());
  EXPECT_FALSE(empty->CanCopy());
  EXPECT_FALSE(empty->CanDrag());
  EXPECT_FALSE(empty->GetTarget());
  EXPECT_FALSE(empty->IsTargetReadOnly());
  // The element is passed as the second argument, the context, and not as the selected object. The
  // item then counts neither as a plain object nor as an object in context, but GetTarget falls
  // back to the context.
  VSmartPtr<TestItem> contextOnly(new TestItem(nullptr, a, nullptr));
  EXPECT_FALSE(contextOnly->IsPlainObject());
  EXPECT_FALSE(contextOnly->IsObjectInContext());
  EXPECT_TRUE(DataItemsEqual(contextOnly->GetTarget(), a));
  // The first two entries are separate data items for the same element, and the third names it
  // only as context. The set compares elements and not pointers, so one item remains.
  VSmartPtr<TestItem> three(new TestItem(VSelection{{a}, {Item(t.Find("/A/A"))}, {nullptr, a}}));
  VDataItemSet set;
  three->CollectSelectedObjects(set);
  EXPECT_EQ(set.size(), 1u);
}

TEST_F(CommandItemTest, EnableRulesOfTheBase) {
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "A", 1));
  VSmartPtr<TestItem> one(new TestItem(a, nullptr, nullptr));
  // The same item is entered twice on purpose: the rules count selection entries, not distinct
  // elements. That is why kObjectUsage is enabled for one entry and disabled here.
  VSmartPtr<TestItem> two(new TestItem(VSelection{{a}, {a}}));
  VSmartPtr<TestItem> none(new TestItem(VSelection{}));
  // The three flags are the expected answers for one entry, two entries and an empty selection.
  // Commands that need no object, such as kFindDuplicateUuids, stay enabled in the last column.
  struct Case {
    unsigned id;
    bool one, two, none;
  } cases[] = {
      {cmd::kExportXml, false, false, false},      {cmd::kObjectUsage, true, false, false},
      {cmd::kCheckSelection, true, true, false},   {cmd::kFindDuplicateUuids, true, true, true},
      {33833, true, true, true},                   {cmd::kParentProperties, true, true, true},
      {cmd::kDelete, true, true, false},           {cmd::kAdminData, true, false, false},
      {cmd::kSelectionProperties, true, true, false}, {cmd::kCopy, true, true, false},
      {cmd::kCut, false, false, false},            {33057, false, false, false},
      {12345, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(one->IsEnabled(c.id), c.one) << c.id;
    EXPECT_EQ(two->IsEnabled(c.id), c.two) << c.id;
    EXPECT_EQ(none->IsEnabled(c.id), c.none) << c.id;
  }
  // The enabled state comes back in the structure, while the return value tells whether the update
  // was handled. A null pointer is answered with false.
  VCommandUI ui{cmd::kCopy, false, true};
  EXPECT_TRUE(one->UpdateCommandUI(&ui));
  EXPECT_TRUE(ui.enabled);
  EXPECT_FALSE(one->UpdateCommandUI(nullptr));
  // 12345 is disabled in the table above, yet Execute answers true and sends nothing. A true
  // result is therefore no proof that the command is known or did something.
  EXPECT_TRUE(one->Execute(12345, nullptr));
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(CommandItemTest, CopyBroadcastsSaveAndNeedsAWorkspaceFileForTheClipboard) {
  auto a = Item(t.Interface(t.Package("A"), "A", 1));
  VSmartPtr<TestItem> ci(new TestItem(a, nullptr, nullptr));
  // Without a workspace path the copy still succeeds and sends message 8, but the clipboard stays
  // empty. The path set below is what makes the same command fill it.
  ASSERT_TRUE(ci->Execute(cmd::kCopy, nullptr));
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{8});
  EXPECT_FALSE(clipboard.GetMimeData());
  t.model().SetWorkspacePath("/tmp/w.mcf");
  ci->Execute(cmd::kCopy, nullptr);
  ASSERT_TRUE(clipboard.GetMimeData());
  const QByteArray copied = clipboard.GetMimeData()->data(GetDataManager()->GetClipboardFormat());
  // The base refuses to cut, as the kCut row of the enable rules shows, so this subclass permits
  // it to reach the cut command.
  struct CutItem : TestItem {
    using TestItem::TestItem;
    bool CanCut() override { return true; }
  };
  VSmartPtr<CutItem> cut(new CutItem(a, nullptr, nullptr));
  // The clipboard is emptied first, otherwise the comparison below would be met by the data left
  // from the copy.
  clipboard.SetMimeData(nullptr);
  cut->Execute(cmd::kCut, nullptr);
  EXPECT_EQ(clipboard.GetMimeData()->data(GetDataManager()->GetClipboardFormat()), copied);
  EXPECT_EQ(listener.TypeIds(), (std::vector<int>{8, 8}));  // cut sends no save message
}

TEST_F(CommandItemTest, LockRefusesProtectedElementsAndAlwaysSendsTheProperties) {
  auto pkg = t.Package("A");
  auto free = t.Interface(pkg, "Free", 1);
  auto guarded = t.Interface(pkg, "Guarded", 1);
  // Protection is a separate property from the lock itself: the element is not locked yet, but a
  // later attempt to lock it is refused.
  ASSERT_TRUE(SUCCEEDED(guarded.As<os::IPackageableElement>()->SetLockProtected(VARIANT_TRUE)));
  VSmartPtr<TestItem> ci(new TestItem(VSelection{{Item(free)}, {Item(guarded)}}));
  ci->Execute(cmd::kLock, nullptr);
  // Starting from VARIANT_FALSE means that the expected VARIANT_TRUE has to come from GetLocked.
  VARIANT_BOOL locked = VARIANT_FALSE;
  free.As<os::IPackageableElement>()->GetLocked(&locked);
  EXPECT_EQ(locked, VARIANT_TRUE);
  // The order matters here: the refusal text is written after the first broadcast pair is closed
  // and before the second one opens. Both activations are followed by their deactivation.
  EXPECT_EQ(main.calls, (QStringList{"SetBroadcastActive(1)", "SetBroadcastActive(0)",
                                     "Output(1):The object Guarded cannot be locked. The object is read-only.\n",
                                     "SetBroadcastActive(1)", "SetBroadcastActive(0)"}));
  EXPECT_EQ(boxes, QStringList{"Some objects have not been locked. For details see the Action Log."});
  // Message 8 comes before 101, which is why the keys are read from index 1. They name the locked
  // object and leave out the refused one.
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{8, 101}));
  EXPECT_EQ(listener.messages[1].keys, QStringList{Key(free)});

  // Everything already locked: nothing changes, no box, the message still lists the items.
  boxes.clear();
  // Boxes and messages of the first run would otherwise be counted with those of the second.
  listener.messages.clear();
  VSmartPtr<TestItem> again(new TestItem(Item(free), nullptr, nullptr));
  again->Execute(cmd::kLock, nullptr);
  EXPECT_TRUE(boxes.isEmpty());
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{8, 101}));
  EXPECT_EQ(listener.messages[1].keys.size(), 1);
  again->Execute(cmd::kUnlock, nullptr);
  free.As<os::IPackageableElement>()->GetLocked(&locked);
  EXPECT_EQ(locked, VARIANT_FALSE);
}

TEST_F(CommandItemTest, FindUnusedObjectsDialogs) {
  // An empty selection is enough, because these commands search the model and not the selected
  // objects.
  VSmartPtr<TestItem> ci(new TestItem(VSelection{}));
  ci->Execute(33833, nullptr);
  ci->Execute(33834, nullptr);
  ci->Execute(33831, nullptr);
  ci->Execute(38822, nullptr);
  ci->Execute(33057, nullptr);  // only the application runs "All..."
  // Five commands lead to four dialogs in the order of the calls. 38822 opens a single dialog for
  // two types, 264 and 308, and 33057 adds no entry.
  EXPECT_EQ(modals, (QStringList{"VUnusedObjectDlg(type=62;filter=255;service=0;implementation=1)",
                                 "VUnusedObjectDlg(type=106;filter=255;service=0;implementation=0)",
                                 "VUnusedObjectDlg(type=72;filter=255;service=1;implementation=0)",
                                 "VUnusedObjectDlg(type=264,308;filter=255;service=0;implementation=0)"}));
}

TEST_F(CommandItemTest, ExportsCollectEachObjectOnceInItemOrder) {
  auto pkg = t.Package("A");
  auto b = Item(t.Interface(pkg, "B", 1)), a = Item(t.Interface(pkg, "A", 1));
  // The selection is B, A, B, while the expected export is A, B: the duplicate is dropped and the
  // order is that of the items, not of the selection. Execute runs the export although the base
  // rules report kExportXml as disabled for one or two entries.
  VSmartPtr<TestItem> ci(new TestItem(VSelection{{b}, {a}, {b}}));
  ci->Execute(cmd::kExportXml, nullptr);
  ci->Execute(cmd::kExportXmlDebug, nullptr);
  EXPECT_EQ(modals, (QStringList{"VXMLExport(objects=" + Key(a) + "," + Key(b) + ";check=1)",
                                 "VXMLExport(objects=" + Key(a) + "," + Key(b) + ";check=0)"}));
  modals.clear();
  ci->Execute(cmd::kExportEcuCompositionParents, nullptr);  // no ECU compositions: nothing to export
  EXPECT_TRUE(modals.isEmpty());
}

// The library window's own "XML Export..." exports the whole workspace: its root packages,
// each once (the packages inside them go with them).
TEST_F(CommandItemTest, TheLibraryWindowExportsTheWholeWorkspace) {
  auto a = t.Package("A"), b = t.Package("B");
  // The nested package gets content of its own, so its absence from the export can't be explained
  // by it being empty.
  auto inner = t.Package("A/Inner");
  t.Interface(inner, "If", 1);
  VSmartPtr<VCommandItem> window(new VCommandItemLibraryWnd());
  EXPECT_TRUE(window->IsEnabled(cmd::kExportXml));
  window->Execute(cmd::kExportXml, nullptr);
  // front() on an empty list would be undefined, so the size is asserted before the text is
  // inspected.
  ASSERT_EQ(modals.size(), 1);
  EXPECT_TRUE(modals.front().startsWith(u"VXMLExport(objects="_qs)) << modals.front().toStdString();
  EXPECT_TRUE(modals.front().contains(Key(Item(a))) && modals.front().contains(Key(Item(b)))) << modals.front().toStdString();
  EXPECT_FALSE(modals.front().contains(Key(Item(inner)))) << modals.front().toStdString();
  EXPECT_TRUE(modals.front().endsWith(u";check=1)"_qs));
  // Without a workspace there is nothing to export.
  GetDataManager()->ClearModel();
  EXPECT_FALSE(window->IsEnabled(cmd::kExportXml));
}

TEST_F(CommandItemTest, McfExportOfConsistentAndEmptySelections) {
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "A", 1));
  VSmartPtr<TestItem> ci(new TestItem(a, nullptr, nullptr));
  // Without the shell's export nothing is written, and the command does not claim success.
  EXPECT_FALSE(ci->Execute(cmd::kExportMcf, nullptr));
  // With no handler installed the request ends up in the neighbour log, and Execute passes on the
  // failure.
  EXPECT_EQ(NeighbourCallLog(), QStringList{"ExportToMcf(" + Key(a) + ")"});
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{51});
  // Suspended notifications are resumed for the check message and suspended again.
  listener.messages.clear();
  // A suspended manager would hold back message 51, so the command has to lift the suspension for
  // it. The state found before must be restored, which the check after the call confirms.
  GetNotifyManager()->Suspend(true);
  ci->Execute(cmd::kExportMcf, nullptr);
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{51});
  EXPECT_TRUE(GetNotifyManager()->IsSuspended());
  GetNotifyManager()->Suspend(false);
  VSmartPtr<TestItem> empty(new TestItem(VSelection{}));
  EXPECT_FALSE(empty->Execute(cmd::kExportMcf, nullptr));
  // The exact list also shows that the two failed exports before raised no box of their own.
  EXPECT_EQ(boxes, QStringList{"No exportable item selected."});
}

TEST_F(CommandItemTest, McfExportGoesToTheShellsHandlerOnceInstalled) {
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "A", 1));
  QStringList exported;
  bool writes = true;
  // The handler captures locals by reference. Changing `writes` later alters its answer without a
  // new installation, and `exported` collects the keys of both runs.
  SetExportToMcfHandler([&](VModelCollection* objects) {
    for (const auto& e : vmodel::Items(objects)) exported << vmodel::Key(e.Get());
    return writes;
  });
  VSmartPtr<TestItem> ci(new TestItem(a, nullptr, nullptr));
  EXPECT_TRUE(ci->Execute(cmd::kExportMcf, nullptr));
  // A cancelled or failed export is what the command answers.
  writes = false;
  EXPECT_FALSE(ci->Execute(cmd::kExportMcf, nullptr));
  // The handler must be removed before the test returns, because it refers to locals that end with
  // it.
  SetExportToMcfHandler({});
  EXPECT_EQ(exported, (QStringList{Key(a), Key(a)}));
  EXPECT_TRUE(NeighbourCallLog().isEmpty());
}

TEST_F(CommandItemTest, McfExportAsksForAnInconsistentObject) {
  auto pkg = t.Package("A");
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(ct, "P", 0, nullptr);  // a port without interface fails the check
  auto item = Item(ct);
  ASSERT_FALSE(CheckModelObject(ct.Get(), false)) << "the check is expected to fail for this fixture";
  VSmartPtr<TestItem> ci(new TestItem(item, nullptr, nullptr));
  // The answer is prepared before the command runs, since the question comes up inside Execute.
  // IDNO drops the only object, so the export finds nothing left and shows a second box.
  answers = {IDNO};
  EXPECT_FALSE(ci->Execute(cmd::kExportMcf, nullptr));
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].endsWith(" <Swc> is inconsistent.\nExport anyway?")) << boxes[0].toStdString();
  EXPECT_EQ(boxes[1], "No exportable item selected.");
  EXPECT_TRUE(main.calls.contains("ActivatePane(2)"));
  boxes.clear();
  answers = {IDYES};
  ci->Execute(cmd::kExportMcf, nullptr);
  EXPECT_EQ(NeighbourCallLog().last(), "ExportToMcf(" + Key(ct) + ")");
}

TEST_F(CommandItemTest, AdminDataAndEditorRequests) {
  auto a = Item(t.Interface(t.Package("A"), "A", 1));
  // An item built from three null pointers stands for an element that is not stored yet. Admin
  // data then leads to a box and not to an editor request, so the three messages below all come
  // from the second item.
  VSmartPtr<TestItem> unstored(new TestItem(nullptr, nullptr, nullptr));
  unstored->Execute(cmd::kAdminData, nullptr);
  EXPECT_EQ(boxes, QStringList{"Please apply the changes before editing the Admin Data."});
  VSmartPtr<TestItem> ci(new TestItem(a, nullptr, nullptr));
  ci->Execute(cmd::kAdminData, nullptr);
  ci->Execute(cmd::kSelectionProperties, nullptr);
  ci->Execute(cmd::kAssignToFunction, nullptr);
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{30, 30, 30}));
  auto* last = dynamic_cast<VOpenInEditorNotifyMessage*>(listener.last.Get());
  EXPECT_EQ(last->GetEditorKind(), 15);
  EXPECT_FALSE(ci->CanAssignToFunction());  // the model holds no kind-349 element
}

TEST_F(CommandItemTest, ChecksRunOverTheSelectionWithTheBusyMarking) {
  auto ia = t.Interface(t.Package("A"), "A", 1);
  t.DataElement(ia, "Ax", nullptr);  // a fault the check reports
  auto a = Item(ia);
  VSmartPtr<TestItem> ci(new TestItem(a, nullptr, nullptr));
  ci->Execute(cmd::kCheckSelection, nullptr);
  ci->Execute(cmd::kCheckSelection2, nullptr);
  // The element with the fault is listed twice, once for each command.
  EXPECT_EQ(CheckedElements(), (QStringList{"Ax", "Ax"}));  // both checks ran over the selection
  // Two checks ran but there is a single busy pair, so just one of the two commands marks the
  // window as busy.
  EXPECT_EQ(main.calls, (QStringList{"SetBusy(1)", "SetBusy(0)"}));
  EXPECT_FALSE(GetNotifyManager()->IsSuspended());
}

TEST_F(CommandItemTest, ObjectUsageNeedsExactlyOneStoredElement) {
  auto a = Item(t.Interface(t.Package("A"), "A", 1));
  // Two entries for one element count as two, so no dialog opens even though there is just one
  // element behind them.
  VSmartPtr<TestItem> two(new TestItem(VSelection{{a}, {a}}));
  two->Execute(cmd::kObjectUsage, nullptr);
  EXPECT_TRUE(modals.isEmpty());
  VSmartPtr<TestItem> one(new TestItem(a, nullptr, nullptr));
  one->Execute(cmd::kObjectUsage, nullptr);
  EXPECT_EQ(modals, QStringList{"VObjectUsageDialog(element=" + Key(a) + ")"});
  EXPECT_EQ(modalItems, QStringList{Key(a)});
}

}  // namespace
