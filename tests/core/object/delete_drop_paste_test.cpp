#include <functional>

#include "core/object/command_item.h"
#include "core/object/layer_command_items.h"
#include "core/object/menu.h"
#include "object_fixture.h"
#include "platform/com/comerror.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

// A kind that accepts what the test says and can stop at each check.
class Kind : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu* menu) override { return true; }
  bool AcceptsChild(const VSelectionEntry& e) override { return child && child(e); }
  bool AcceptsLink(const VSelectionEntry& e) override { return link && link(e); }
  bool AcceptsDuplicate(const VSelectionEntry& e) override { return !noDuplicate; }
  bool IsPlainEntryDeletable(const VSelectionEntry& e) override {
    if (readOnlyKey.size() && e.object && e.object->GetKey() == readOnlyKey) return false;
    return VCommandItem::IsPlainEntryDeletable(e);
  }
  bool ConfirmAppliedChanges() override { return confirmApplied; }
  bool CheckPendingChanges() override {
    pendingSeen = !GetPendingChanges().Empty();
    return checkPending;
  }
  std::function<bool(const VSelectionEntry&)> child, link;
  bool noDuplicate = false;
  QString readOnlyKey;
  bool confirmApplied = true;
  bool checkPending = true;
  bool pendingSeen = false;
};

class ChangeTest : public ObjectLayerTest {
 protected:
  void SetUp() override {
    ObjectLayerTest::SetUp();
    a = t.Package("A");
    b = t.Package("B");
    ct = t.ComponentType(a, "Swc", 73);
  }
  static QStringList K(std::initializer_list<QString> keys) { return QStringList(keys); }
  ComPtr<os::IElement> a, b, ct;
};

TEST_F(ChangeTest, DeleteAnnouncesPreDeleteThenDeleteLinkThenDelete) {
  auto plain = t.Interface(a, "Plain", 1);
  auto linked = t.Interface(a, "Linked", 1);
  const QString plainKey = Key(plain);
  VSmartPtr<Kind> item(new Kind(VSelection{{Item(plain)}, {Item(linked), Item(ct)}}));
  answers = {IDYES};
  ASSERT_TRUE(item->Execute(cmd::kDelete, nullptr));
  EXPECT_EQ(boxes, QStringList{"Please confirm the deletion of:\n\n<Plain>,\n<Linked>"});
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{42, 6, 5}));
  EXPECT_EQ(listener.messages[0].keys, K({plainKey}));
  EXPECT_EQ(listener.messages[1].keys, K({Key(linked)}));
  EXPECT_EQ(listener.messages[1].contextKeys, K({Key(ct)}));
  EXPECT_EQ(listener.messages[2].keys, K({plainKey}));
  EXPECT_FALSE(t.Find("/A/Plain"));
  EXPECT_TRUE(t.Find("/A/Linked"));  // the base only announces the reference's removal
  EXPECT_TRUE(item->GetPendingChanges().Empty());
}

TEST_F(ChangeTest, PreDeleteGoesOutBeforeTheFirstElementIsDeleted) {
  auto e = t.Interface(a, "E", 1);
  struct Probe : VIListenerImpl {
    Probe() { GetNotifyManager()->AddListener(this); }
    ~Probe() override { GetNotifyManager()->RemoveListener(this); }
    void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
      if (m->GetTypeId() == 42) existedAtPreDelete = static_cast<bool>(t->Find("/A/E"));
    }
    os::TestingModel* t = nullptr;
    bool existedAtPreDelete = false;
  } probe;
  probe.t = &t;
  VSmartPtr<Kind> item(new Kind(Item(e), nullptr, nullptr));
  item->Execute(cmd::kDelete, nullptr);
  EXPECT_TRUE(probe.existedAtPreDelete);
  EXPECT_FALSE(t.Find("/A/E"));
}

TEST_F(ChangeTest, AnsweringNoChangesNothing) {
  auto e = t.Interface(a, "E", 1);
  VSmartPtr<Kind> item(new Kind(Item(e), nullptr, nullptr));
  answers = {IDNO};
  item->Execute(cmd::kDelete, nullptr);
  EXPECT_EQ(boxes, QStringList{"Please confirm the deletion of <E>."});
  EXPECT_TRUE(t.Find("/A/E"));
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(ChangeTest, ConfirmationListsTenNamesAtMost) {
  VSelection selection;
  for (int i = 1; i <= 12; ++i) selection.emplace_back(Item(t.Interface(a, QStringLiteral("E%1").arg(i), 1)));
  VSmartPtr<Kind> item(new Kind(selection));
  answers = {IDNO};
  item->ConfirmDelete();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("Please confirm the deletion of:\n\n<E1>,\n<E2>"));
  EXPECT_TRUE(boxes[0].endsWith("<E10>,\n ....")) << boxes[0].toStdString();
  EXPECT_FALSE(boxes[0].contains("E11"));
}

TEST_F(ChangeTest, OnlyTheFirstEntryDecidesWhetherDeleteIsPossible) {
  auto ro = t.Interface(a, "Ro", 1), rw = t.Interface(a, "Rw", 1);
  auto pkg = Item(a);  // with a parent the root rule does not apply
  VSmartPtr<Kind> roFirst(new Kind(VSelection{{Item(ro), nullptr, pkg}, {Item(rw), nullptr, pkg}}));
  roFirst->readOnlyKey = Key(ro);
  EXPECT_FALSE(roFirst->CanDelete());
  roFirst->Execute(cmd::kDelete, nullptr);
  EXPECT_TRUE(t.Find("/A/Rw"));
  VSmartPtr<Kind> rwFirst(new Kind(VSelection{{Item(rw), nullptr, pkg}, {Item(ro), nullptr, pkg}}));
  rwFirst->readOnlyKey = Key(ro);
  rwFirst->Execute(cmd::kDelete, nullptr);
  EXPECT_FALSE(t.Find("/A/Rw"));
  EXPECT_TRUE(t.Find("/A/Ro"));
}

TEST_F(ChangeTest, StoppedChecksLeaveNoPendingChanges) {
  auto e = t.Interface(a, "E", 1);
  VSmartPtr<Kind> stopped(new Kind(Item(e), nullptr, nullptr));
  stopped->checkPending = false;
  stopped->Execute(cmd::kDelete, nullptr);
  EXPECT_TRUE(stopped->pendingSeen);
  EXPECT_TRUE(stopped->GetPendingChanges().Empty());
  EXPECT_TRUE(t.Find("/A/E"));
  EXPECT_TRUE(listener.messages.empty());
  VSmartPtr<Kind> silent(new Kind(Item(e), nullptr, nullptr));
  silent->confirmApplied = false;
  silent->Execute(cmd::kDelete, nullptr);
  EXPECT_FALSE(t.Find("/A/E"));                         // the model stays changed
  EXPECT_EQ(listener.TypeIds(), std::vector<int>{42});  // only what went out before the change
}

TEST_F(ChangeTest, DropMovesChildrenAndMovesReferences) {
  auto moved = t.Interface(a, "Moved", 1);
  auto ref = t.Interface(a, "Ref", 1);
  VSmartPtr<Kind> target(new Kind(Item(b), nullptr, nullptr));
  target->child = [&](const VSelectionEntry& e) { return !e.context; };
  target->link = [&](const VSelectionEntry& e) { return static_cast<bool>(e.context); };
  VSelection dropped{{Item(moved)}, {Item(ref), Item(ct)}};
  ASSERT_TRUE(target->CanLink(dropped));
  ASSERT_TRUE(target->DropOrLink(dropped));
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{6, 5, 3, 4}));
  EXPECT_EQ(listener.messages[0].keys, K({Key(ref)}));
  EXPECT_EQ(listener.messages[0].contextKeys, K({Key(ct)}));  // the old context
  EXPECT_EQ(listener.messages[1].keys, K({Key(moved)}));
  EXPECT_EQ(listener.messages[2].keys, K({Key(moved)}));
  EXPECT_EQ(listener.messages[3].keys, K({Key(ref)}));
  EXPECT_EQ(listener.messages[3].contextKeys, K({Key(b)}));  // the target
  EXPECT_TRUE(t.Find("/B/Moved"));
  EXPECT_TRUE(target->GetCreateMessage());  // the messages stay with the item
}

TEST_F(ChangeTest, DropRefusedWhenNothingIsAccepted) {
  auto e = t.Interface(a, "E", 1);
  VSmartPtr<Kind> target(new Kind(Item(b), nullptr, nullptr));
  VSelection dropped{{Item(e)}};
  EXPECT_FALSE(target->CanLink(dropped));
  EXPECT_FALSE(target->DropOrLink(dropped));
  EXPECT_TRUE(t.Find("/A/E"));
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(ChangeTest, PasteIntoTargetAnnouncesDeleteCreateSelectCreateLink) {
  t.model().SetWorkspacePath("/tmp/w.mcf");
  auto copied = t.Interface(a, "Copied", 1);
  // A signal dropped on a package makes nothing: the paste only links it.
  auto linked = t.Create(os::kind::kSignal, a, "Linked");
  VSmartPtr<Kind> source(new Kind(VSelection{{Item(copied)}, {Item(linked)}}));
  source->Execute(cmd::kCopy, nullptr);
  listener.messages.clear();

  VSmartPtr<Kind> target(new Kind(Item(b), nullptr, nullptr));
  target->child = [&](const VSelectionEntry& e) { return e.object->GetKey() == Key(copied); };
  target->link = [&](const VSelectionEntry& e) { return e.object->GetKey() == Key(linked); };
  ASSERT_TRUE(target->CanPaste());
  ASSERT_FALSE(target->CanPasteDuplicate());
  ASSERT_TRUE(target->Execute(cmd::kPaste, nullptr));
  auto copy = t.Find("/B/Copied");
  ASSERT_TRUE(copy);
  // The delete message of a paste is empty, so it reaches nobody; the others follow in order.
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{3, 40, 4}));
  EXPECT_TRUE(target->GetDeleteMessage()->GetItems().empty());
  EXPECT_EQ(listener.messages[0].keys, K({Key(copy)}));
  EXPECT_EQ(listener.messages[1].keys, K({Key(copy)}));
  EXPECT_EQ(listener.messages[2].keys, K({Key(linked)}));
  EXPECT_EQ(listener.messages[2].contextKeys, K({Key(b)}));
}

TEST_F(ChangeTest, PastedLinkThatTheDropCopiesIsAnnouncedAsCreated) {
  t.model().SetWorkspacePath("/tmp/w.mcf");
  auto linked = t.Interface(a, "Linked", 1);
  VSmartPtr<Kind>(new Kind(Item(linked), nullptr, nullptr))->Execute(cmd::kCopy, nullptr);
  listener.messages.clear();
  VSmartPtr<Kind> target(new Kind(Item(b), nullptr, nullptr));
  target->link = [&](const VSelectionEntry&) { return true; };
  ASSERT_TRUE(target->Execute(cmd::kPaste, nullptr));
  // A port interface dropped on a package is copied there.
  auto copy = t.Find("/B/Linked");
  ASSERT_TRUE(copy);
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{3, 40}));
  EXPECT_EQ(listener.messages[0].keys, K({Key(copy)}));
  EXPECT_TRUE(t.Find("/A/Linked"));
}

TEST_F(ChangeTest, DroppedInterfaceOnAComponentTypeBecomesAPort) {
  auto sr = t.Interface(a, "Sr", 1);
  VSmartPtr<Kind> target(new Kind(Item(ct), nullptr, nullptr));
  target->link = [&](const VSelectionEntry&) { return true; };
  ASSERT_TRUE(target->DropOrLink(VSelection{{Item(sr)}}));
  ComPtr<os::ICollection> ports;
  ASSERT_EQ(ct->GetChildrenOfKind(os::kind::kPortPrototype, &ports), S_OK);
  int n = 0;
  ports->GetCount(&n);
  ASSERT_EQ(n, 1);
  ComPtr<os::IElement> port, iface;
  ports->GetItem(1, &port);
  ASSERT_EQ(port->GetReference(os::Prop::PortInterface, &iface), S_OK);
  EXPECT_EQ(Key(iface), Key(sr));
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{3}));
  EXPECT_EQ(listener.messages[0].keys, K({Key(port)}));
}

// A component type takes port prototypes dropped on it, and only them, as objects of its own.
TEST_F(ChangeTest, AComponentTypeTakesOnlyThePortPrototypesDroppedOnIt) {
  auto sr = t.Interface(a, "Sr", 1);
  auto other = t.ComponentType(a, "Other", 73);
  auto port = t.Port(other, "Pp", 0, sr);
  auto type = t.DataType(a, "T");
  VSmartPtr<VCommandItemComponentType> target(new VCommandItemComponentType(Item(ct)));
  EXPECT_TRUE(target->AcceptsChild(VSelectionEntry{Item(port)}));
  EXPECT_FALSE(target->AcceptsLink(VSelectionEntry{Item(port)}));
  EXPECT_FALSE(target->AcceptsChild(VSelectionEntry{Item(type)}));
  EXPECT_FALSE(target->AcceptsLink(VSelectionEntry{Item(type)}));
  EXPECT_FALSE(target->AcceptsLink(VSelectionEntry{Item(sr)}));
  EXPECT_FALSE(target->CanLink(VSelection{{Item(type)}}));
  EXPECT_TRUE(target->CanLink(VSelection{{Item(port)}}));
}

// A port copied and pasted on a component type (the plain item and the explorer's root) is a copy
// in it, announced as made and selected; the copied port stays in its own type.
TEST_F(ChangeTest, APortPastedOnAComponentTypeIsCopiedIntoIt) {
  t.model().SetWorkspacePath("/tmp/w.mcf");
  auto sr = t.Interface(a, "Sr", 1);
  auto other = t.ComponentType(a, "Other", 73);
  auto port = t.Port(other, "Pp", 0, sr);
  auto third = t.ComponentType(b, "Third", 73);
  VSmartPtr<VCommandItem>(new VElementCommandItem(VSelection{{Item(port)}}))->Execute(cmd::kCopy, nullptr);
  const struct {
    const char* what;
    ComPtr<os::IElement> type;
    VSmartPtr<VCommandItem> item;
  } rows[] = {
      {"plain", ct, VSmartPtr<VCommandItem>(new VCommandItemComponentType(Item(ct)))},
      {"explorer", third, VSmartPtr<VCommandItem>(new VCommandItemComponentType_SWDExplorer(Item(third)))},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    listener.messages.clear();
    ASSERT_TRUE(r.item->CanPaste());
    ASSERT_TRUE(r.item->Execute(cmd::kPaste, nullptr));
    ComPtr<os::ICollection> ports;
    ASSERT_EQ(r.type->GetChildrenOfKind(os::kind::kPortPrototype, &ports), S_OK);
    int n = 0;
    ports->GetCount(&n);
    ASSERT_EQ(n, 1);
    ComPtr<os::IElement> copy, iface;
    ports->GetItem(1, &copy);
    EXPECT_NE(Key(copy), Key(port));
    EXPECT_EQ(NameOf(copy.Get()), "Pp");
    ASSERT_EQ(copy->GetReference(os::Prop::PortInterface, &iface), S_OK);
    EXPECT_EQ(Key(iface), Key(sr));
    ASSERT_EQ(listener.TypeIds(), (std::vector<int>{3, 40}));
    EXPECT_EQ(listener.messages[0].keys, K({Key(copy)}));
    EXPECT_TRUE(t.Find("/A/Other/Pp"));
  }
}

TEST_F(ChangeTest, PastingTheOwnSelectionDuplicatesAndSendsOnlyCreate) {
  t.model().SetWorkspacePath("/tmp/w.mcf");
  auto e = t.Interface(a, "E", 1);
  VSmartPtr<Kind> item(new Kind(Item(e), nullptr, nullptr));
  item->Execute(cmd::kCopy, nullptr);
  listener.messages.clear();
  ASSERT_TRUE(item->CanPasteDuplicate());
  item->Execute(cmd::kPaste, nullptr);
  ASSERT_EQ(listener.TypeIds(), std::vector<int>{3});
  ASSERT_EQ(listener.messages[0].keys.size(), 1);
  EXPECT_NE(listener.messages[0].keys[0], Key(e));
  ComPtr<os::ICollection> all;
  a->GetChildrenOfKind(os::kind::kPortInterface, &all);
  int count = 0;
  all->GetCount(&count);
  EXPECT_EQ(count, 2);
}

TEST_F(ChangeTest, PasteNeedsAnEditableItemAndOurClipboard) {
  t.model().SetWorkspacePath("/tmp/w.mcf");
  auto e = t.Interface(a, "E", 1);
  VSmartPtr<Kind> target(new Kind(Item(b), nullptr, nullptr));
  EXPECT_FALSE(target->CanPaste());  // nothing on the clipboard
  VSmartPtr<Kind>(new Kind(Item(e), nullptr, nullptr))->Execute(cmd::kCopy, nullptr);
  EXPECT_TRUE(target->CanPaste());
  target->SetEditable(false);
  EXPECT_FALSE(target->CanPaste());
  EXPECT_FALSE(target->CanPasteDuplicate());
  EXPECT_FALSE(target->IsEnabled(cmd::kPaste));
}

TEST_F(ChangeTest, RecordingKeepsEachItemOncePerGroup) {
  auto e = t.Interface(a, "E", 1);
  VSmartPtr<Kind> item(new Kind(VSelection{}));
  auto x = Item(e), y = Item(e), target = Item(b);
  item->RecordDuplicate(x);
  item->RecordDuplicate(y);
  item->RecordCopy(x, target);
  item->RecordCopy(y, target);
  item->RecordCopy(x, nullptr);
  item->RecordPasteDrop(x, nullptr);  // needs a target
  item->RecordLinkDeletion(x, nullptr);  // needs a context
  item->RecordObjectDeletion(x);
  const auto& p = item->GetPendingChanges();
  EXPECT_EQ(p.duplicates.size(), 1u);
  ASSERT_EQ(p.copies.size(), 2u);
  EXPECT_EQ(p.copies[0].members.size(), 1u);
  EXPECT_TRUE(p.pasteDrops.empty());
  EXPECT_TRUE(p.linkDeletions.empty());
  EXPECT_EQ(p.deletions.size(), 1u);
  EXPECT_EQ(p.deletionParents.size(), 0u);  // a packaged element has no parent item
  item->ResetPendingChanges();
  EXPECT_TRUE(item->GetPendingChanges().Empty());
}

}  // namespace

namespace {

// An element the server refuses to delete.
class RefusingItem : public VDataItem {
 public:
  using VDataItem::VDataItem;
  VSmartPtr<VDataItem> Clone() const override { return new RefusingItem(*this); }
  bool Delete() override { throw mr::com::ComError(MR_E_READ_ONLY, QStringLiteral("refused")); }
};

class RefusingMoveItem : public VDataItem {
 public:
  using VDataItem::VDataItem;
  VSmartPtr<VDataItem> Clone() const override { return new RefusingMoveItem(*this); }
  VSmartPtr<VDataItem> MoveTo(const VSmartPtr<VDataItem>&) override {
    throw mr::com::ComError(MR_E_READ_ONLY, QStringLiteral("refused"));
  }
};

// A drop is one change set: a failing entry takes back the moves made before it.
TEST_F(ChangeTest, AFailedDropLeavesTheModelAsItWas) {
  auto first = t.Interface(a, "First", 1);
  auto second = t.Interface(a, "Second", 1);
  VSmartPtr<VDataItem> refusing(new RefusingMoveItem(static_cast<VModelObject*>(second.Get())));
  VSmartPtr<Kind> target(new Kind(Item(b), nullptr, nullptr));
  target->child = [](const VSelectionEntry&) { return true; };
  EXPECT_THROW(target->DropOrLink(VSelection{{Item(first)}, {refusing}}), mr::com::ComError);
  EXPECT_TRUE(t.Find("/A/First"));
  EXPECT_FALSE(t.Find("/B/First"));
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(ChangeTest, AFailedDeletionRestoresWhatWasDeletedAndAnnouncesNoDeletion) {
  auto good = t.Interface(a, "Good", 1);
  auto bad = t.Interface(a, "Bad", 1);
  VSmartPtr<VDataItem> refusing(new RefusingItem(static_cast<VModelObject*>(bad.Get())));
  VSmartPtr<Kind> item(new Kind(VSelection{{Item(good)}, {refusing}}));
  answers = {IDYES};
  EXPECT_THROW(item->Execute(cmd::kDelete, nullptr), mr::com::ComError);
  ASSERT_EQ(listener.TypeIds(), (std::vector<int>{42}));
  EXPECT_EQ(listener.messages[0].keys.size(), 2);
  EXPECT_TRUE(t.Find("/A/Good"));
  EXPECT_TRUE(t.Find("/A/Bad"));
}


// The item's own checks refuse a package that still holds something, naming the kind that keeps it
// and what it holds.
class PackageRefusalKind : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
};

TEST_F(ChangeTest, APackageThatHoldsContentIsRefusedNamingItsKind) {
  namespace k = os::kind;
  const struct {
    const char* package;
    int kind;  // of its one element (a package: a sub-package holding an interface)
    const char* text;
  } cases[] = {
      {"Swcs", k::kComponentType, "The package includes one or more component types.\n\n<Only>"},
      {"Consts", k::kConstant, "The package includes one or more constants.\n\n<Only>"},
      {"Ifs", k::kPortInterface, "The package includes one or more port interfaces.\n\n<Only>"},
      {"Ecus", k::kEcuProject, "The package includes one or more ECU-Projects.\n\n<Only>"},
      {"E2E", k::kEndToEndProtectionSet, "The package includes one or more end to end protection configurations."},
      {"Outer", k::kPackage, "The package includes one or more sub-packages that are referenced by other objects.\n\n<Only>"},
      {"Sets", k::kEvaluatedVariantSet, "The package includes one or more Evaluated Variant Sets."},
      {"MemMap", k::kAddressingMethod, "The package includes one or more SwAddrMethods.\n\n<Only>"},
  };
  for (const auto& c : cases) {
    auto pkg = t.Package(QString::fromLatin1(c.package));
    if (c.kind == k::kPackage)
      t.Interface(t.Package(QStringLiteral("%1/Only").arg(QLatin1String(c.package))), "Held", 1);
    else if (c.kind == k::kComponentType)
      t.ComponentType(pkg, "Only", 73);
    else if (c.kind == k::kPortInterface)
      t.Interface(pkg, "Only", 2);
    else
      t.Create(c.kind, pkg, "Only");
    boxes.clear();
    VSmartPtr<PackageRefusalKind> item(new PackageRefusalKind(Item(pkg), nullptr, nullptr));
    item->Execute(cmd::kDelete, nullptr);
    ASSERT_EQ(boxes.size(), 1) << c.package << ": " << boxes.join(u'|').toStdString();  // the refusal, no question
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Cannot delete package <%1>.\n\n").arg(QLatin1String(c.package))))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(c.text))) << boxes[0].toStdString();
    EXPECT_TRUE(t.Find(QStringLiteral("/%1/Only").arg(QLatin1String(c.package)))) << c.package;
  }
}

}  // namespace
