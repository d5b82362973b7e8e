/*
 * Fills notification and command messages with data items and checks both their contents and what
 * a listener sees after a broadcast. Send passes a message to the notify manager, the fixture's
 * listener records its type id and payload keys, and the tests compare those records. Payloads sit
 * in a map by key, and a test that needs more than the common fields casts one to its concrete
 * info class. The import, export and check messages take their parameters from the small COM
 * configurators defined here, whose fixed answers are the values the tests expect.
 */
#include "core/object/command_messages.h"
#include "core/object/menu.h"
#include "core/object/neighbours/automation.h"
#include "core/object/port_instance_item.h"
#include "object_fixture.h"
#include "platform/com/comerror.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

class MessageTest : public ObjectLayerTest {
 protected:
  // Accepts a message fresh from new as well as one a smart pointer still holds, so a test keeps
  // its own reference only when it works with the message before or after sending.
  void Send(VIMessage* m) { GetNotifyManager()->Broadcast(nullptr, m); }
};

TEST_F(MessageTest, KindsWithoutItemsAreDeliveredOnlyWhenNeverEmpty) {
  Send(new VCreateNotifyMessage);
  Send(new VReloadAllNotifyMessage(true));
  VSmartPtr<VCreateNotifyMessage> create(new VCreateNotifyMessage);
  // Neither a null item nor an item without an interface gives the message an entry, so this send
  // ends like that of the empty message at the top.
  create->AddItem(nullptr, true);
  create->AddItem(new VDataItem(), true);  // no interface
  Send(create.Get());
  Send(new VCloseEditorNotifyMessage(12));
  Send(new VCloseEditorNotifyMessage(11));
  Send(new VCloseEditorNotifyMessage(true));
  Send(new VCheckStructuralConstraintsNotifyMessage(2));
  Send(new VCheckStructuralConstraintsNotifyMessage(0));
  // Eight sends leave four records. Two of the three close-editor messages and one of the two
  // structural constraint messages arrive, so within one class the constructor argument decides
  // whether a message without items counts as empty.
  EXPECT_EQ(listener.TypeIds(), (std::vector<int>{1, 21, 21, 51}));
}

TEST_F(MessageTest, OneEntryPerKeyAndTheFirstPayloadStays) {
  auto pkg = t.Package("A");
  auto item = Item(t.Interface(pkg, "If", 1));
  VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
  m->AddItem(item, false);
  // The order of the two calls matters. The payload made first, without keep, has a null item, so
  // a second call that replaced or completed it would show in the check below.
  m->AddItem(item, true);
  ASSERT_EQ(m->GetItems().size(), 1u);
  EXPECT_FALSE(m->GetItems().begin()->second->item);  // the first one, without keep
  EXPECT_TRUE(m->ContainsItem(item));
  // ContainsKey is given UTF-8 bytes, hence the conversion of the QString key. An empty key is
  // answered with false.
  EXPECT_TRUE(m->ContainsKey(Key(item).toUtf8()));
  EXPECT_FALSE(m->ContainsKey(""));
}

TEST_F(MessageTest, PortTerminateReachesThePortAndItsPrototype) {
  auto pkg = t.Package("A");
  auto sr = t.Interface(pkg, "If", 1);
  auto inner = t.ComponentType(pkg, "Inner", 73);
  auto port = t.Port(inner, "P", 0, sr);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  ComPtr<os::ICollection> kinds;
  // Proto is created below the composition child of Comp, not below Comp itself, so that child has
  // to be fetched first.
  ASSERT_EQ(comp->GetChildrenOfKind(os::kind::kCompositionKind, &kinds), S_OK);
  ComPtr<os::IElement> kindObject;
  ASSERT_EQ(kinds->GetItem(1, &kindObject), S_OK);
  auto proto = t.Prototype(kindObject, "Proto", inner);
  // One item stands for the port as seen on the prototype. It answers with the name of the port,
  // while the prototype stays reachable for the terminate message filled below.
  VSmartPtr<VDataItem> seen = MakePortInstanceItem(port.Get(), proto.Get());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->GetTypeId(), os::kind::kPortPrototype);
  EXPECT_EQ(seen->GetName(true), "P");
  seen->GetObject();  // a resolved item still reaches its prototype
  VSmartPtr<VPortTerminateNotifyMessage> m(new VPortTerminateNotifyMessage);
  m->AddPortItem(seen, 1);
  m->AddPortItem(Item(port), 1);  // a port seen nowhere has no prototype to terminate in
  ASSERT_EQ(m->GetItems().size(), 1u);
  // The payload splits the pair again: port and instance are separate items, and value carries the
  // second argument of AddPortItem.
  auto* info = dynamic_cast<VPortTerminateMessageInfo*>(m->GetItems().begin()->second.Get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->port->GetKey(), Key(port));
  EXPECT_EQ(info->instance->GetKey(), Key(proto));
  EXPECT_EQ(info->value, 1);
  Send(m.Get());
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{59});
  // A pair the model refuses makes no item.
  EXPECT_FALSE(MakePortInstanceItem(t.Port(comp, "Outer", 0, sr).Get(), proto.Get()));
}

TEST_F(MessageTest, SelectionOfNothingHasTheEmptyKey) {
  VSmartPtr<VChangeSelectionNotifyMessage> m(new VChangeSelectionNotifyMessage);
  // Unlike the create message, this one makes an entry for a null item. The message is therefore
  // not empty and gets delivered, so listeners learn that nothing is selected any more.
  m->AddItem(nullptr, true);
  Send(m.Get());
  ASSERT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(listener.messages[0].keys, QStringList{"EMPTY_KEY"});
}

TEST_F(MessageTest, DeleteMessageStillNamesTheDeletedElement) {
  auto pkg = t.Package("A");
  auto e = t.Interface(pkg, "If", 1);
  auto other = t.Interface(pkg, "Other", 1);
  auto item = Item(e);
  VSmartPtr<VDeleteNotifyMessage> m(new VDeleteNotifyMessage);
  // The message is filled while the element still exists. The checks after Delete then show that
  // key, kind and parent are still answered by the payload.
  m->AddDeletedItem(item, Item(pkg));
  ASSERT_TRUE(SUCCEEDED(e->Delete()));
  ASSERT_EQ(m->GetItems().size(), 1u);
  auto payload = m->GetItems().begin()->second;
  EXPECT_TRUE(payload->HasKey(Key(item).toUtf8()));
  EXPECT_EQ(payload->typeId, os::kind::kPortInterface);
  // Neither another interface of the same package nor an empty key may match a payload whose own
  // element is gone.
  EXPECT_FALSE(payload->IsObject(other.Get()));
  EXPECT_FALSE(payload->HasKey(""));
  auto* info = dynamic_cast<VDeleteMessageInfo*>(payload.Get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetParent()->GetKey(), Key(pkg));
}

TEST_F(MessageTest, CloneCarriesKeysValuesAndFlag) {
  auto pkg = t.Package("A");
  auto item = Item(t.Interface(pkg, "If", 1));
  VSmartPtr<VSaveNotifyMessage> m(new VSaveNotifyMessage(true));
  m->AddSaveItem(item, true);
  VSmartPtr<VIMessage> c = m->Clone();
  auto* save = dynamic_cast<VSaveNotifyMessage*>(c.Get());
  ASSERT_TRUE(save);
  EXPECT_TRUE(save->GetValue());
  EXPECT_EQ(save->GetItems().size(), 1u);
  // The clone has payload objects of its own under the same keys: the pointers differ, the keys
  // are equal, and the concrete info class survives the copy.
  EXPECT_NE(save->GetItems().begin()->second.Get(), m->GetItems().begin()->second.Get());
  EXPECT_EQ(save->GetItems().begin()->second->key, m->GetItems().begin()->second->key);
  EXPECT_TRUE(dynamic_cast<VSaveMessageInfo*>(save->GetItems().begin()->second.Get()));
  // The base class has no clone to offer and returns null, so code that clones through VIMessage
  // has to test the result.
  EXPECT_FALSE(VSmartPtr<VNotifyMessage>(new VNotifyMessage)->Clone());
}

// Describe returns a whole line including its newline, and the base class answers with a text of
// its own instead of an empty one.
TEST_F(MessageTest, DescribingTexts) {
  EXPECT_EQ(VSmartPtr<VIMessage>(new VCreateNotifyMessage)->Describe(), "Create notification message.\n");
  EXPECT_EQ(VSmartPtr<VIMessage>(new VPreDeleteNotifyMessage)->Describe(), "PreDelete notification message.\n");
  EXPECT_EQ(VSmartPtr<VIMessage>(new VNotifyMessage)->Describe(), "Unspecified notify message.\n");
  EXPECT_EQ(VSmartPtr<VIMessage>(new VTreeNodeNotifyMessage)->GetTypeId(), 60);
}

// Configurators as an automation client fills them.
struct Configurators : mr::com::ComObject<ICheckConfigurator, IExportConfigurator> {
  HRESULT get_IsWorkspaceCheck(VARIANT_BOOL* out) override { *out = VARIANT_TRUE; return S_OK; }
  HRESULT get_OutputFile(QString* out) override { *out = "out.arxml"; return S_OK; }
  // Writes 7 even when it reports failure, so a reader notices the failure only by looking at the
  // HRESULT.
  HRESULT get_SchemaVersion(int* out) override { *out = 7; return failSchema ? E_FAIL : S_OK; }
  HRESULT get_ExportReferencedObjects(VARIANT_BOOL* out) override { *out = VARIANT_TRUE; return S_OK; }
  HRESULT get_ExportAutosarObjects(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_ExportExternalObjects(VARIANT_BOOL* out) override { *out = 1; return S_OK; }  // only -1 is set
  HRESULT get_SortXmlElements(VARIANT_BOOL* out) override { *out = VARIANT_TRUE; return S_OK; }
  HRESULT get_ExportDataMappings(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_ExportE2EProtections(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_ExportSystem(VARIANT_BOOL* out) override { *out = VARIANT_TRUE; return S_OK; }
  bool failSchema = false;
};

// The COM interface only adds files. The list is read back through VArxmlFileList, which the
// import message needs besides the configurator interface.
struct ImportConfigurator : mr::com::ComObject<IImportConfigurator>, VArxmlFileList {
  HRESULT get_DisableUuidUsage(VARIANT_BOOL* out) override { *out = VARIANT_TRUE; return S_OK; }
  HRESULT get_UseImportModePreset(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_ImportModePreset(int* out) override { *out = 2; return S_OK; }
  HRESULT get_LockCreatedObjects(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_OverwriteUuids(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_KeepRealization(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_DoConsistencyCheck(VARIANT_BOOL* out) override { *out = VARIANT_TRUE; return S_OK; }
  HRESULT get_FindUnusedElements(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT get_ReplaceLegacyDataTypes(VARIANT_BOOL* out) override { *out = VARIANT_FALSE; return S_OK; }
  HRESULT AddArxmlFile(const QString& path) override { files << path; return S_OK; }
  QStringList GetArxmlFiles() const override { return files; }
  QStringList files;
};

// Implements the COM interface in full but not VArxmlFileList. The getters succeed without writing
// their out parameters, so no value read from this object would mean anything.
struct ForeignImportConfigurator : mr::com::ComObject<IImportConfigurator> {
  HRESULT get_DisableUuidUsage(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_UseImportModePreset(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_ImportModePreset(int*) override { return S_OK; }
  HRESULT get_LockCreatedObjects(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_OverwriteUuids(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_KeepRealization(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_DoConsistencyCheck(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_FindUnusedElements(VARIANT_BOOL*) override { return S_OK; }
  HRESULT get_ReplaceLegacyDataTypes(VARIANT_BOOL*) override { return S_OK; }
  HRESULT AddArxmlFile(const QString&) override { return S_OK; }
};

TEST_F(MessageTest, ExportAndCheckMessagesTakeCheckableKindsOnly) {
  auto pkg = t.Package("A");
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto runnable = GetDataManager()->CreateElement(39, ct.Get(), "Run");
  ComPtr<Configurators> c = mr::com::MakeComObject<Configurators>();
  VSmartPtr<VExportCommandNotifyMessage> m(new VExportCommandNotifyMessage(c.Get()));
  // The runnable is turned down because of its kind although keep is true, while the component
  // type below is taken and kept although keep is false.
  m->AddCommandItem(runnable, true);
  EXPECT_TRUE(m->GetItems().empty());
  m->AddCommandItem(Item(ct), false);
  ASSERT_EQ(m->GetItems().size(), 1u);
  EXPECT_TRUE(m->GetItems().begin()->second->item);  // always kept
  auto params = m->GetParameters().DynamicCast<VIExportCommandParameters>();
  ASSERT_TRUE(params);
  EXPECT_EQ(params->OutputFile(), "out.arxml");
  EXPECT_EQ(params->SchemaVersion(), 7);
  EXPECT_TRUE(params->ExportReferencedObjects());
  // The getter delivered 1, which is not VARIANT_TRUE (-1), so the flag reads as off. A plain test
  // for nonzero would switch it on.
  EXPECT_FALSE(params->ExportExternalObjects());
  EXPECT_EQ(m->GetCommandId(), 0);

  VSmartPtr<VCheckCommandNotifyMessage> check(new VCheckCommandNotifyMessage(c.Get()));
  EXPECT_EQ(check->GetCommandId(), 1);
  VSmartPtr<VIMessage> clone = check->Clone();
  // A clone shares the parameters object with its source instead of copying it, in contrast to the
  // payloads, which are copied.
  EXPECT_EQ(dynamic_cast<VCheckCommandNotifyMessage*>(clone.Get())->GetParameters().Get(), check->GetParameters().Get());
  // The configurator is read in the constructor, so a failing getter comes out there as a ComError
  // and no message is created.
  c->failSchema = true;
  EXPECT_THROW(VExportCommandNotifyMessage failing(c.Get()), mr::com::ComError);
}

TEST_F(MessageTest, ImportMessageNeverHoldsItemsAndIsDelivered) {
  ComPtr<ImportConfigurator> c = mr::com::MakeComObject<ImportConfigurator>();
  c->AddArxmlFile("a.arxml");
  c->AddArxmlFile("b.arxml");
  VSmartPtr<VImportCommandNotifyMessage> m(new VImportCommandNotifyMessage(c.Get()));
  // Both ways of adding are ignored, yet the message is delivered with no items at all: it is the
  // parameters that matter to its receiver.
  m->AddCommandItem(Item(t.Package("A")), true);
  m->AddItem(Item(t.Package("A")), true);
  EXPECT_TRUE(m->GetItems().empty());
  Send(m.Get());
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{402});
  auto p = m->GetParameters().DynamicCast<VIImportCommandParameters>();
  EXPECT_EQ(p->GetFileCount(), 2);
  // File numbers start at 1, so with two files 1 and 2 are valid. The values 0, -1 and 3 give a
  // null string instead of an error.
  EXPECT_EQ(p->GetFile(1), "a.arxml");
  EXPECT_EQ(p->GetFile(2), "b.arxml");
  EXPECT_TRUE(p->GetFile(0).isNull());
  EXPECT_TRUE(p->GetFile(-1).isNull());
  EXPECT_TRUE(p->GetFile(3).isNull());
  EXPECT_EQ(p->ImportModePreset(), 2);
  ComPtr<ForeignImportConfigurator> foreign = mr::com::MakeComObject<ForeignImportConfigurator>();
  // Written as try and catch because the error code is checked too. ADD_FAILURE is reached only if
  // the constructor does not throw.
  try {
    VImportCommandNotifyMessage refused(foreign.Get());
    ADD_FAILURE() << "a foreign configurator was accepted";
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
}

TEST_F(MessageTest, ShowInAndExtendMenu) {
  VSmartPtr<VShowInNotifyMessage> show(new VShowInNotifyMessage(5));
  show->SetTargetView(3);
  // Zero does not reset the target view; the 3 set before stays.
  show->SetTargetView(0);
  EXPECT_EQ(show->GetTargetView(), 3);
  EXPECT_FALSE(show->IsEmpty());
  VMenu menu;
  // The message works on the menu through a pointer. The menu is declared first and therefore
  // outlives the message.
  VSmartPtr<VExtendMenuNotifyMessage> extend(new VExtendMenuNotifyMessage(&menu, 5));
  Send(extend.Get());
  EXPECT_TRUE(listener.messages.empty());  // without items nobody is asked
  extend->AddMenuEntry(1, "one");
  extend->AddMenuEntry(2, "two");
  // Entries go straight into the menu without a send, and a later one is placed before an earlier
  // one: 1, then 2, reads as 2 1.
  EXPECT_EQ(menu.Describe(), "2 1");
}

}  // namespace
