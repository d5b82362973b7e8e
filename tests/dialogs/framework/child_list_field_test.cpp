// The field of owned children on the real object server, over children that keep an order of
// their own: what the list does to the model's children when it stores (moved, reordered, new
// children created with their sub-kind), and that a child the dialog cannot read stays in the
// file whatever the list does. A list stored as it was loaded changes no byte of the file. A list
// stored in two steps deletes only in the second. Children without names of their own go
// without a delete message. A sorted list keeps its order through Load and Add; a quiet list
// deletes without a delete message; a list of children that store themselves deletes only what
// was taken out, after what each took along, and keeps what was put back. A new child takes the
// first free name of the list's name space. Children found by a reference share with the
// children below the element one order of removal. A field over a list its owner keeps is that
// list.
#include <QFile>

#include "broadcast_log.h"
#include "dialog_fixture.h"
#include "core/bo/data_type_categories.h"
#include "dialogs/framework/child_list_field.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

class OrderTestOwner;

// A child the dialog reads by its name; one whose name starts with "Hidden" it cannot read.
class OrderTestChild : public VDialogData {
 public:
  OrderTestChild(OrderTestOwner*, const VSmartPtr<VDataItem>& item, bool editable)
      : VDialogData(item, VSmartPtr<VDataItem>(), editable) {}
  bool Load(bool complete = true) override {
    return VDialogData::Load(complete) && !GetName().startsWith(QStringLiteral("Hidden"));
  }
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new OrderTestChild(*this)); }
};

using OrderTestField = VChildListField<OrderTestChild, OrderTestOwner>;

class OrderTestOwner : public VDialogData {
 public:
  explicit OrderTestOwner(int childKind) : children(-1, childKind, QStringLiteral("Element")) {}
  OrderTestField children;
};

struct OrderCase {
  const char* name;
  const char* owner;
  int kind;
  bool keepsOrder;
  int subKind;  // the sub-kind new children are created with (-1: none given)
  // The user's edit of the list; what it answers.
  std::function<bool(OrderTestField&, OrderTestOwner*)> edit;
  bool answer;
  QStringList model;  // the owner's children after the store, in the model's order
  bool fileUnchanged;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

bool AddChild(OrderTestField& f, OrderTestOwner* owner, const char* name) {
  VSmartPtr<VDialogData> child = f.MakeNew(owner);
  child->SetName(QString::fromLatin1(name));
  return f.Add(child);
}

const QStringList kPose{"Yaw", "HiddenTrim", "Pitch", "Roll"};

const OrderCase kOrderCases[] = {
    {"Untouched", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField&, OrderTestOwner*) { return true; }, true, kPose, true},
    {"UnreadStaysWhenTheOthersGo", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner*) {
       while (!f.empty()) f.Remove(f.Get().front().Get());
       return true;
     },
     true, {"HiddenTrim"}, false},
    {"MovedUp", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner*) { return f.Move(2, -1); }, true, {"Yaw", "Roll", "Pitch", "HiddenTrim"},
     false},
    {"MovedPastTheEnd", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner*) { return f.Move(2, 1); }, false, kPose, true},
    {"Reordered", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner*) { return f.Reorder({2, 0, 1}); }, true,
     {"Roll", "Yaw", "Pitch", "HiddenTrim"}, false},
    {"ReorderWithAPlaceTwice", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner*) { return f.Reorder({0, 0, 1}); }, false, kPose, true},
    {"ReorderOfTooFew", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner*) { return f.Reorder({1, 0}); }, false, kPose, true},
    // Without an order of their own the list's order never reaches the model.
    {"MovedWithoutOrder", "/Lists/Pose", kind::kApplicationRecordElement, false, -1,
     [](OrderTestField& f, OrderTestOwner*) { return f.Move(0, 1); }, true, kPose, true},
    {"NewAtTheEnd", "/Lists/Pose", kind::kApplicationRecordElement, true, -1,
     [](OrderTestField& f, OrderTestOwner* o) { return AddChild(f, o, "Extra"); }, true,
     {"Yaw", "HiddenTrim", "Pitch", "Roll", "Extra"}, false},
    {"NewWithItsSubKind", "/Lists/Frame", kind::kImplementationRecordElement, true, DataTypeCategory::kTypeReference,
     [](OrderTestField& f, OrderTestOwner* o) { return AddChild(f, o, "Extra"); }, true, {"Id", "Payload", "Extra"},
     false},
    {"NewMovedToTheFront", "/Lists/Frame", kind::kImplementationRecordElement, true, DataTypeCategory::kStructure,
     [](OrderTestField& f, OrderTestOwner* o) { return AddChild(f, o, "Extra") && f.Move(2, -1) && f.Move(1, -1); },
     true, {"Extra", "Id", "Payload"}, false},
    {"UntouchedStructure", "/Lists/Frame", kind::kImplementationRecordElement, true, -1,
     [](OrderTestField&, OrderTestOwner*) { return true; }, true, {"Id", "Payload"}, true},
};

class ChildListOrderTest : public DialogTest, public ::testing::WithParamInterface<OrderCase> {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("fields");
    fixtureFiles = {QStringLiteral("child_lists.arxml")};
    DialogTest::SetUp();
  }
  QByteArray FileBytes() const {
    QFile f(dir.filePath(QStringLiteral("child_lists.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList ModelNames(IElement* owner, int childKind) {
    QStringList names;
    for (const auto& e : child_store::ChildrenOf(owner, childKind)) names << mr::objsrv::NameOf(e.Get());
    return names;
  }
};

TEST_P(ChildListOrderTest, TheStoreBringsTheModelInLineAndKeepsWhatItCouldNotRead) {
  const OrderCase& c = GetParam();
  const QByteArray before = FileBytes();
  ComPtr<IElement> element = Find(QString::fromLatin1(c.owner));
  ASSERT_TRUE(element);
  OrderTestOwner owner(c.kind);
  owner.children.KeepsOrder(c.keepsOrder);
  if (c.subKind >= 0) owner.children.SetSubKindOnCreate([s = c.subKind](const OrderTestChild*) { return s; });
  const bool allRead = owner.children.Load(&owner, element.Get(), true);
  EXPECT_EQ(allRead, ModelNames(element.Get(), c.kind).filter(QStringLiteral("Hidden")).isEmpty());
  EXPECT_EQ(c.edit(owner.children, &owner), c.answer);
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.children.Store(element.Get(), [](OrderTestChild*, IElement*) {});
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(ModelNames(element.Get(), c.kind), c.model);
  for (const auto& e : child_store::ChildrenOf(element.Get(), c.kind)) {
    if (mr::objsrv::NameOf(e.Get()) != QStringLiteral("Extra") || c.subKind < 0) continue;
    QVariant category;
    e->GetProperty(Prop::Category, &category);
    EXPECT_EQ(category.toInt(), c.subKind);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileBytes();
  if (c.fileUnchanged) {
    EXPECT_EQ(after, before);
  } else {
    EXPECT_NE(after, before);
    // The file keeps its own form, and what the dialog could not read.
    EXPECT_FALSE(after.contains("\n\t") && !after.contains("\r\n\t"));
    if (QString::fromLatin1(c.owner).endsWith(QStringLiteral("Pose"))) {
      EXPECT_TRUE(after.contains("<APPLICATION-RECORD-ELEMENT UUID=\"b2d4f6a8-1c3e-4f70-9bac-2d3e4f5a6b04\">\r\n"
                                 "\t\t\t\t\t\t\t<SHORT-NAME>HiddenTrim</SHORT-NAME>"));
    }
  }
}

// Stored in two steps (children others refer to): the first writes and creates, deleting none;
// the second deletes what the list took out and keeps what the dialog could not read.
using ChildListTwoStepTest = ChildListOrderTest;

TEST_F(ChildListTwoStepTest, RemovedChildrenGoOnlyInTheSecondStep) {
  ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
  ASSERT_TRUE(element);
  OrderTestOwner owner(kind::kApplicationRecordElement);
  EXPECT_FALSE(owner.children.Load(&owner, element.Get(), true));
  owner.children.Remove(owner.children.Get().front().Get());
  ASSERT_TRUE(AddChild(owner.children, &owner, "Extra"));
  mr::objsrv::ChangeSetScope set(t.Root());
  ASSERT_TRUE(set.IsOpen());
  owner.children.StoreKept(element.Get(), [](OrderTestChild*, IElement*) {});
  EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement),
            (QStringList{"Yaw", "HiddenTrim", "Pitch", "Roll", "Extra"}));
  owner.children.DeleteRemoved(element.Get());
  EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement),
            (QStringList{"HiddenTrim", "Pitch", "Roll", "Extra"}));
  ASSERT_EQ(set.Commit(), S_OK);
}

// Children without names of their own (the scales of a compu method): the list takes children
// of equal names; stored quietly, what the list took out goes without a delete message, and a
// child another field over the same element could not read stays as the file has it.
using ChildListUnnamedTest = ChildListOrderTest;

TEST_F(ChildListUnnamedTest, EqualNamesAreTakenRemovedChildrenGoQuietlyAndKeptOnesStay) {
  const QByteArray before = FileBytes();
  ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
  ASSERT_TRUE(element);
  for (const bool unnamed : {false, true}) {
    OrderTestOwner owner(kind::kApplicationRecordElement);
    owner.children.Unnamed(unnamed);
    owner.children.Load(&owner, element.Get(), true);
    EXPECT_EQ(AddChild(owner.children, &owner, "Yaw"), unnamed);
  }
  OrderTestOwner owner(kind::kApplicationRecordElement);
  owner.children.Unnamed().DeletesQuietly();
  owner.children.Load(&owner, element.Get(), true);
  EXPECT_EQ(owner.children.Unread().size(), 1);
  // "Roll" stands for a child another list could not read.
  QSet<QString> kept;
  for (const auto& c : owner.children.Get())
    if (c->GetName() == QStringLiteral("Roll")) kept.insert(child_store::KeyOf(c->GetElement().Get()));
  owner.children.KeepAlso(kept);
  while (!owner.children.empty()) owner.children.Remove(owner.children.Get().front().Get());
  BroadcastLog log;
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.children.Store(element.Get(), [](OrderTestChild*, IElement*) {});
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement), (QStringList{"HiddenTrim", "Roll"}));
  EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join("\n").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_NE(FileBytes(), before);
}

QStringList ListNames(const OrderTestField& f) {
  QStringList names;
  for (const auto& c : f.Get()) names << c->GetName();
  return names;
}

// A new child is named by the field: the first free name made from the base, over the names the
// field's name space holds (its children's, or those SetTakenNames gives), letter case aside.
using ChildListNamingTest = ChildListOrderTest;

TEST_F(ChildListNamingTest, ANewChildTakesTheFirstFreeNameOfTheNameSpace) {
  QStringList all{"Extra"};
  for (int i = 1; i < 1000; ++i) all << QStringLiteral("Extra_%1").arg(i);
  const struct {
    const char* name;
    std::function<QStringList(const OrderTestOwner*)> taken;  // none: the children's names
    QStringList bases;
    QStringList named;  // what AddNamed answers for each base, in turn
    QStringList list;   // the list afterwards
  } cases[] = {
      {"free and numbered", nullptr, {"Extra", "Extra", "yaw", "Roll"}, {"Extra", "Extra_1", "yaw_1", "Roll_1"},
       {"Yaw", "Pitch", "Roll", "Extra", "Extra_1", "yaw_1", "Roll_1"}},
      {"names of another list", [](const OrderTestOwner*) { return QStringList{"Extra", "EXTRA_1"}; }, {"Extra"},
       {"Extra_2"}, {"Yaw", "Pitch", "Roll", "Extra_2"}},
      {"every name taken", [&all](const OrderTestOwner*) { return all; }, {"Extra"}, {""}, {"Yaw", "Pitch", "Roll"}},
      // A name the other list leaves free but a child holds: not added.
      {"held by a child", [](const OrderTestOwner*) { return QStringList(); }, {"Yaw"}, {""}, {"Yaw", "Pitch", "Roll"}},
  };
  ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
  ASSERT_TRUE(element);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderTestOwner owner(kind::kApplicationRecordElement);
    if (c.taken) owner.children.SetTakenNames(c.taken);
    owner.children.Load(&owner, element.Get(), true);
    QStringList named;
    for (const QString& base : c.bases) {
      VSmartPtr<VDialogData> child = owner.children.MakeNew(&owner);
      child->SetName(QStringLiteral("Unnamed"));
      named << owner.children.AddNamed(&owner, child, base);
      // A child no name is free for keeps its own.
      if (named.back().isEmpty() && c.taken && c.taken(&owner).size() > 2) {
        EXPECT_EQ(child->GetName(), "Unnamed");
      }
    }
    EXPECT_EQ(named, c.named);
    EXPECT_EQ(ListNames(owner.children), c.list);
  }
}

// Sorted by name, once in one step and once in two; quiet or with a delete message for each child
// it deletes.
using ChildListSortedTest = ChildListOrderTest;

TEST_F(ChildListSortedTest, TheListKeepsItsOrderAndDeletesWithOrWithoutAMessage) {
  const struct {
    const char* name;
    bool quiet;
    bool twoSteps;
  } cases[] = {{"WithMessages", false, false}, {"Quiet", true, false}, {"QuietInTwoSteps", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
    ASSERT_TRUE(element);
    OrderTestOwner owner(kind::kApplicationRecordElement);
    owner.children.SortedBy([](const OrderTestChild& a, const OrderTestChild& b) {
      return QString::compare(a.GetName(), b.GetName(), Qt::CaseSensitive) < 0;
    });
    owner.children.DeletesQuietly(c.quiet);
    owner.children.Load(&owner, element.Get(), true);
    EXPECT_EQ(ListNames(owner.children), (QStringList{"Pitch", "Roll", "Yaw"}));
    ASSERT_TRUE(AddChild(owner.children, &owner, "Extra"));
    EXPECT_EQ(ListNames(owner.children), (QStringList{"Extra", "Pitch", "Roll", "Yaw"}));
    owner.children.Remove(owner.children.Get()[1].Get());
    BroadcastLog heard;
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    if (c.twoSteps) {
      owner.children.StoreKept(element.Get(), [](OrderTestChild*, IElement*) {});
      owner.children.DeleteRemoved(element.Get());
    } else {
      owner.children.Store(element.Get(), [](OrderTestChild*, IElement*) {});
    }
    EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement),
              (QStringList{"Yaw", "HiddenTrim", "Roll", "Extra"}));
    // The delete messages (their element is gone when they are heard).
    const QString deleted =
        QString::number(VSmartPtr<VDeleteNotifyMessage>(new VDeleteNotifyMessage)->GetTypeId()) + QLatin1Char(':');
    const auto isDelete = [&](const QString& m) { return m.startsWith(deleted); };
    EXPECT_EQ(std::count_if(heard.seen.begin(), heard.seen.end(), isDelete), c.quiet ? 0 : 1)
        << heard.seen.join(u' ').toStdString();
    set.Revert();
  }
}

// Children that store themselves: the field remembers what Remove took out and deletes just that,
// quietly; it takes a child of a name the list holds, but not the same child twice; Clear forgets.
using ChildListRememberedTest = ChildListOrderTest;

TEST_F(ChildListRememberedTest, OnlyTheChildrenTakenOutAreDeletedAndEqualNamesAreTaken) {
  ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
  ASSERT_TRUE(element);
  for (const bool cleared : {true, false}) {
    SCOPED_TRACE(cleared ? "cleared" : "kept");
    OrderTestOwner owner(kind::kApplicationRecordElement);
    owner.children.RemembersRemoved();
    owner.children.Load(&owner, element.Get(), true);
    ASSERT_EQ(ListNames(owner.children), (QStringList{"Yaw", "Pitch", "Roll"}));
    const VSmartPtr<VDialogData> pitch(owner.children.Get()[1].Get());
    EXPECT_FALSE(owner.children.Add(pitch));
    EXPECT_TRUE(AddChild(owner.children, &owner, "Yaw"));
    owner.children.Remove(pitch.Get());
    owner.children.Remove(owner.children.Get().back().Get());  // the new one: nothing to delete
    if (cleared) owner.children.Load(&owner, element.Get(), true);
    BroadcastLog heard;
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.children.DeleteRemembered();
    const QStringList left = cleared ? kPose : QStringList({"Yaw", "HiddenTrim", "Roll"});
    EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement), left);
    EXPECT_TRUE(heard.seen.isEmpty()) << heard.seen.join(u' ').toStdString();
    set.Revert();
  }
}

// What a child takes along when it is taken out goes before it, in the order the hook gives; a
// child put back is not deleted; the hook hears every child taken out, new ones too. Children of
// several kinds are read kind by kind.
TEST_F(ChildListRememberedTest, WhatARemovedChildTakesAlongGoesFirstAndAChildPutBackStays) {
  ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
  ASSERT_TRUE(element);
  OrderTestOwner owner(kind::kApplicationRecordElement);
  QStringList heardRemoved;
  owner.children.RemembersRemoved().SetOnRemove([&](OrderTestChild* child) {
    heardRemoved << child->GetName();
    std::vector<ComPtr<IElement>> along;
    // Pitch takes Roll along, as a runnable takes the events that start it.
    if (child->GetName() == QLatin1String("Pitch"))
      for (const auto& e : child_store::ChildrenOf(element.Get(), kind::kApplicationRecordElement))
        if (mr::objsrv::NameOf(e.Get()) == QLatin1String("Roll")) along.push_back(e);
    return along;
  });
  owner.children.ReadsKinds({kind::kImplementationRecordElement, kind::kApplicationRecordElement});
  EXPECT_FALSE(owner.children.Load(&owner, element.Get(), true));  // HiddenTrim cannot be read
  ASSERT_EQ(ListNames(owner.children), (QStringList{"Yaw", "Pitch", "Roll"}));
  const VSmartPtr<VDialogData> yaw(owner.children.Get()[0].Get());
  owner.children.Remove(owner.children.Get()[1].Get());
  owner.children.Remove(yaw.Get());
  EXPECT_TRUE(owner.children.Add(yaw));  // put back
  ASSERT_TRUE(AddChild(owner.children, &owner, "Extra"));
  owner.children.Remove(owner.children.Get().back().Get());
  EXPECT_EQ(heardRemoved, (QStringList{"Pitch", "Yaw", "Extra"}));
  EXPECT_EQ(ListNames(owner.children), (QStringList{"Roll", "Yaw"}));
  mr::objsrv::ChangeSetScope set(t.Root());
  ASSERT_TRUE(set.IsOpen());
  ResetEvents();
  owner.children.DeleteRemembered();
  EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement), (QStringList{"Yaw", "HiddenTrim"}));
  ASSERT_EQ(set.Commit(), S_OK);
  EXPECT_EQ(events->lines, (QStringList{"deleted /Lists/Pose/Roll", "deleted /Lists/Pose/Pitch"}));
}

// A list copied shares its children until CloneChildren: then each is a copy of its own, the
// order kept, and a rename or removal in the copy leaves the first list as it was; what the copy
// stores is the first list's children, by their elements.
using ChildListClonedTest = ChildListOrderTest;

TEST_F(ChildListClonedTest, ClonedChildrenAreEditedApartAndStillStandForTheirElements) {
  const QByteArray before = FileBytes();
  ComPtr<IElement> element = Find(QStringLiteral("/Lists/Pose"));
  ASSERT_TRUE(element);
  OrderTestOwner owner(kind::kApplicationRecordElement);
  owner.children.Load(&owner, element.Get(), true);
  OrderTestField shared = owner.children;
  EXPECT_EQ(shared.Get().front().Get(), owner.children.Get().front().Get());
  OrderTestField copy = owner.children;
  copy.CloneChildren();
  ASSERT_EQ(ListNames(copy), ListNames(owner.children));
  for (std::size_t i = 0; i < copy.Get().size(); ++i) {
    EXPECT_NE(copy.Get()[i].Get(), owner.children.Get()[i].Get());
    EXPECT_TRUE(ModelObjectEqual(copy.Get()[i]->GetElement().Get(), owner.children.Get()[i]->GetElement().Get()));
  }
  copy.Get().front()->SetName(QStringLiteral("Heading"));
  copy.Remove(copy.Get().back().Get());
  EXPECT_EQ(ListNames(owner.children), (QStringList{"Yaw", "Pitch", "Roll"}));
  EXPECT_EQ(ListNames(copy), (QStringList{"Heading", "Pitch"}));
  // The first list stored as it was loaded: its children, untouched, change no byte.
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.children.Store(element.Get(), [](OrderTestChild*, IElement*) {});
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(ModelNames(element.Get(), kind::kApplicationRecordElement), kPose);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);
}

// Two fields of one owner: the events that start a runnable, found below its behaviour by their
// reference to it, and the runnable's own points below it; both remember what is taken out in
// the one order the owner keeps, a child put back leaves it, and either field's DeleteRemembered
// deletes all of it. A copy of the owner pointed at its own order, with copies of the children,
// is edited apart.
class SharedOrderOwner : public VDialogData {
 public:
  using Field = VChildListField<OrderTestChild, SharedOrderOwner>;
  SharedOrderOwner() : triggers(-1, kind::kTimingEvent, QStringLiteral("Event")), points(-1, kind::kDataAccessPoint, QStringLiteral("Point")) {
    Bind();
  }
  SharedOrderOwner(const SharedOrderOwner& other)
      : VDialogData(other), triggers(other.triggers), points(other.points), removed(other.removed) {
    Bind();
    triggers.CloneChildren();
    points.CloneChildren();
  }
  Field triggers, points;
  VRemovedElements removed;

 private:
  void Bind() {
    const Field::Reader read = [](SharedOrderOwner*, IElement* e, bool editable) {
      VSmartPtr<OrderTestChild> child(new OrderTestChild(nullptr, GetDataManager()->CreateTypedDataItem(e), editable));
      return child->Load(false) ? child : VSmartPtr<OrderTestChild>();
    };
    triggers.RemembersRemovedIn(&removed).SetReader(read);
    points.RemembersRemovedIn(&removed).SetReader(read);
  }
};

class ChildListSharedOrderTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("runnables");
    fixtureFiles = {QStringLiteral("wiper.arxml")};
    DialogTest::SetUp();
  }
  QByteArray FileBytes() const {
    QFile f(dir.filePath(QStringLiteral("wiper.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList Names(const SharedOrderOwner::Field& field) {
    QStringList names;
    for (const auto& c : field.Get()) names << c->GetName();
    return names;
  }
  static QStringList Names(const VRemovedElements& elements) {
    QStringList names;
    for (const auto& e : elements) names << mr::objsrv::NameOf(e.Get());
    return names;
  }
};

TEST_F(ChildListSharedOrderTest, ChildrenFoundByAReferenceAndTheirsShareOneOrderOfRemoval) {
  const QByteArray before = FileBytes();
  ComPtr<IElement> behaviour = Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior"));
  ComPtr<IElement> cyclic = Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior/WiperControl_Cyclic"));
  ASSERT_TRUE(behaviour && cyclic);
  static constexpr int kEvents[] = {kind::kTimingEvent, kind::kDataReceivedEvent};
  SharedOrderOwner owner;
  owner.triggers.ReadsFrom([behaviour](SharedOrderOwner*, IElement* runnable) {
    return child_store::ChildrenNaming(behaviour.Get(), kEvents, Prop::Runnable, runnable);
  });
  owner.points.ReadsKinds({kind::kServerCallPoint, kind::kDataAccessPoint});
  owner.removed.push_back(cyclic);  // Load starts the order afresh
  EXPECT_TRUE(owner.triggers.Load(&owner, cyclic.Get(), true));
  EXPECT_TRUE(owner.points.Load(&owner, cyclic.Get(), true));
  EXPECT_TRUE(owner.removed.empty());
  // Only the events that start this runnable (the data receive error event on the same data
  // starts another), kind by kind.
  EXPECT_EQ(Names(owner.triggers), (QStringList{"TE_Cyclic_20ms", "DRE_Speed"}));
  const QStringList points = Names(owner.points);
  ASSERT_GE(points.size(), 3);
  EXPECT_EQ(points.front(), QStringLiteral("CallRun"));
  EXPECT_TRUE(points.contains(QStringLiteral("ReadSpeedValue")));
  // Nothing names a runnable that is no element of the model.
  EXPECT_TRUE(child_store::ChildrenNaming(behaviour.Get(), kEvents, Prop::Runnable, nullptr).empty());

  SharedOrderOwner copy(owner);
  ASSERT_EQ(Names(copy.points), points);
  EXPECT_NE(copy.points.Get().front().Get(), owner.points.Get().front().Get());
  copy.points.Remove(copy.points.Get().front().Get());
  EXPECT_EQ(Names(copy.removed), (QStringList{"CallRun"}));
  EXPECT_TRUE(owner.removed.empty());
  EXPECT_EQ(Names(owner.points), points);

  const VSmartPtr<VDialogData> timing(owner.triggers.Get()[0].Get());
  owner.triggers.Remove(owner.triggers.Get()[1].Get());  // DRE_Speed
  owner.points.Remove(owner.points.Get().front().Get());  // CallRun
  owner.triggers.Remove(timing.Get());
  EXPECT_EQ(Names(owner.removed), (QStringList{"DRE_Speed", "CallRun", "TE_Cyclic_20ms"}));
  EXPECT_TRUE(owner.triggers.Add(timing));  // put back
  EXPECT_EQ(Names(owner.removed), (QStringList{"DRE_Speed", "CallRun"}));
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.points.DeleteRemembered();
    EXPECT_TRUE(owner.removed.empty());
    EXPECT_FALSE(Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior/DRE_Speed")));
    EXPECT_FALSE(Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior/WiperControl_Cyclic/CallRun")));
    EXPECT_TRUE(Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior/TE_Cyclic_20ms")));
    ASSERT_EQ(set.Revert(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);
}

// Children whose elements have no names of their own: the fields of a record value, told apart
// by their elements alone.
class NamelessTestOwner;
class NamelessTestChild : public VDialogData {
 public:
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new NamelessTestChild(*this)); }
  QString value;
};
class NamelessTestOwner : public VDialogData {
 public:
  NamelessTestOwner() : fields(-1, kind::kRecordElementValue, QString()) {
    fields.KeepsOrder().Nameless().DeletesQuietly().SetReader([](NamelessTestOwner*, IElement* e, bool) {
      VSmartPtr<NamelessTestChild> child(new NamelessTestChild);
      child->SetElement(ComPtr<IElement>(e));
      child->value = TextOf(e, Prop::ValueText);
      return child;
    });
  }
  VChildListField<NamelessTestChild, NamelessTestOwner> fields;
};

class ChildListNamelessTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("constants");
    fixtureFiles = {QStringLiteral("element_identity.arxml")};
    DialogTest::SetUp();
  }
  QByteArray FileBytes() const {
    QFile f(dir.filePath(QStringLiteral("element_identity.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList Values(IElement* owner) {
    QStringList texts;
    for (const auto& e : child_store::ChildrenOf(owner, kind::kRecordElementValue))
      texts << TextOf(e.Get(), Prop::ValueText);
    return texts;
  }
  template <class Owner>
  void Store(Owner& owner, IElement* element) {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.fields.Store(element, [](NamelessTestChild* c, IElement* e) {
      if (TextOf(e, Prop::ConstantKind).isEmpty()) mr::com::ThrowIfFailed(e->SetProperty(Prop::ConstantKind, 1));
      if (TextOf(e, Prop::ValueText) != c->value) mr::com::ThrowIfFailed(e->SetProperty(Prop::ValueText, c->value));
    });
    ASSERT_EQ(set.Commit(), S_OK);
  }
};

TEST_F(ChildListNamelessTest, EqualFieldsAreTakenMovedAsTheyAreAndNewOnesMadeWithoutAName) {
  const QByteArray before = FileBytes();
  const ComPtr<IElement> frame = Find(QStringLiteral("/Bench/Frame"));
  ASSERT_TRUE(frame);
  NamelessTestOwner owner;
  ASSERT_TRUE(owner.fields.Load(&owner, frame.Get(), true));
  ASSERT_EQ(owner.fields.Get().size(), 7u);
  // Stored as loaded: no byte changes.
  Store(owner, frame.Get());
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();

  // Two fields of one value and no name are both taken; the last goes first, one goes, a new one
  // is made second.
  VSmartPtr<VDialogData> extra(new NamelessTestChild);
  static_cast<NamelessTestChild*>(extra.Get())->value = QStringLiteral("7");
  ASSERT_TRUE(owner.fields.Add(extra));
  ASSERT_TRUE(owner.fields.Reorder({6, 7, 0, 1, 2, 3, 4, 5}));
  owner.fields.Remove(owner.fields.Get()[3].Get());  // the field "Side"
  ResetEvents();
  Store(owner, frame.Get());
  EXPECT_EQ(Values(frame.Get()), (QStringList{"7", "7", "4", "", "", "", ""}));
  // One field made, below the record, and none of the others written again.
  EXPECT_EQ(events->lines.filter("created").size(), 1) << events->lines.join("\n").toStdString();
  EXPECT_TRUE(events->lines.filter("renamed").isEmpty()) << events->lines.join("\n").toStdString();
  const auto fields = child_store::ChildrenOf(frame.Get(), kind::kRecordElementValue);
  EXPECT_TRUE(mr::objsrv::NameOf(fields[1].Get()).isEmpty());
  EXPECT_TRUE(ModelObjectEqual(fields[0].Get(), owner.fields.Get()[0]->GetElement().Get()));
  EXPECT_TRUE(ModelObjectEqual(fields[1].Get(), owner.fields.Get()[1]->GetElement().Get()));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileBytes();
  EXPECT_FALSE(after.contains("<SHORT-LABEL>Side</SHORT-LABEL>"));
  EXPECT_TRUE(after.contains("<!-- measured -->"));
  // The moved field is the file's own, and the first field now.
  EXPECT_LT(after.indexOf("\t<NUMERICAL-VALUE-SPECIFICATION>\r\n\t\t\t\t\t\t\t\t\t<VALUE>7</VALUE>"),
            after.indexOf("<SHORT-LABEL>Speed</SHORT-LABEL>"));
  EXPECT_EQ(after.count("\r\n"), after.count('\n'));
}

// A field over a list its owner keeps and answers to others as its own: the field reads into
// that list, a child others put there is the field's, the field's edits are the list's, and a
// copy of the owner pointed at its own list is edited apart.
class HeldListTestOwner : public VDialogData {
 public:
  using Field = VChildListField<NamelessTestChild, HeldListTestOwner>;
  HeldListTestOwner() : fields(-1, kind::kRecordElementValue, QString()) {
    fields.KeepsOrder().Nameless().DeletesQuietly().SetReader([](HeldListTestOwner*, IElement* e, bool) {
      VSmartPtr<NamelessTestChild> child(new NamelessTestChild);
      child->SetElement(ComPtr<IElement>(e));
      child->value = TextOf(e, Prop::ValueText);
      return child;
    });
    fields.HoldsIn(&list);
  }
  HeldListTestOwner(const HeldListTestOwner& other) : VDialogData(other), list(other.list), fields(other.fields) {
    fields.HoldsIn(&list);
    fields.CloneChildren();
  }
  Field::List list;
  Field fields;
};

using ChildListHeldTest = ChildListNamelessTest;

TEST_F(ChildListHeldTest, TheFieldIsTheListItsOwnerKeeps) {
  const QByteArray before = FileBytes();
  const ComPtr<IElement> frame = Find(QStringLiteral("/Bench/Frame"));
  ASSERT_TRUE(frame);
  HeldListTestOwner owner;
  owner.list.push_back(VSmartPtr<NamelessTestChild>(new NamelessTestChild));  // Load starts afresh
  ASSERT_TRUE(owner.fields.Load(&owner, frame.Get(), true));
  ASSERT_EQ(owner.list.size(), 7u);
  EXPECT_EQ(&owner.fields.Get(), &owner.list);
  EXPECT_TRUE(ModelObjectEqual(owner.list.front()->GetElement().Get(),
                               child_store::ChildrenOf(frame.Get(), kind::kRecordElementValue).front().Get()));

  // A copy of the owner holds copies of the children in a list of its own.
  HeldListTestOwner copy(owner);
  ASSERT_EQ(copy.list.size(), 7u);
  EXPECT_EQ(&copy.fields.Get(), &copy.list);
  EXPECT_NE(copy.list.front().Get(), owner.list.front().Get());
  copy.fields.Remove(copy.list.front().Get());
  copy.list.front()->value = QStringLiteral("9");
  EXPECT_EQ(copy.list.size(), 6u);
  EXPECT_EQ(owner.list.size(), 7u);
  EXPECT_EQ(owner.list[1]->value, QStringLiteral("Front"));

  // Stored as loaded: no byte changes.
  Store(owner, frame.Get());
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);

  // A child put into the owner's list is the field's: the store makes it; the field's new order
  // is the list's.
  VSmartPtr<NamelessTestChild> extra(new NamelessTestChild);
  extra->value = QStringLiteral("8");
  owner.list.push_back(extra);
  EXPECT_EQ(owner.fields.IndexOf(extra.Get()), 7);
  ASSERT_TRUE(owner.fields.Reorder({7, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(owner.list.front().Get(), extra.Get());
  owner.fields.Remove(owner.list.back().Get());
  EXPECT_EQ(owner.list.size(), 7u);
  ResetEvents();
  Store(owner, frame.Get());
  EXPECT_EQ(Values(frame.Get()).front(), QStringLiteral("8"));
  EXPECT_EQ(Values(frame.Get()).size(), 7);
  EXPECT_EQ(events->lines.filter("created").size(), 1) << events->lines.join("\n").toStdString();
  EXPECT_TRUE(ModelObjectEqual(extra->GetElement().Get(),
                               child_store::ChildrenOf(frame.Get(), kind::kRecordElementValue).front().Get()));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes().count("\r\n"), FileBytes().count('\n'));
}

// A child whose element has another form than the child now takes is made again in its form,
// after it dropped what it stored below the old element; the others stay as the file has them,
// and a child put among them keeps its place.
using ChildListRemadeTest = ChildListOrderTest;

TEST_F(ChildListRemadeTest, AChildOfAnotherFormIsMadeAgainInItsPlace) {
  const ComPtr<IElement> frame = Find(QStringLiteral("/Lists/Frame"));
  ASSERT_TRUE(frame);
  OrderTestOwner owner(kind::kImplementationRecordElement);
  const auto formOf = [](const OrderTestChild* c) {
    return c->GetName() == QStringLiteral("Payload") ? int(DataTypeCategory::kStructure) : int(DataTypeCategory::kTypeReference);
  };
  QStringList forgotten;
  owner.children.KeepsOrder()
      .SetSubKindOnCreate(formOf)
      .RemakesOtherForms(
          [&](OrderTestChild* c, IElement* e) {
            QVariant category;
            mr::com::ThrowIfFailed(e->GetProperty(Prop::Category, &category));
            return category.toInt() != formOf(c);
          },
          [&](OrderTestChild* c) { forgotten << c->GetName(); });
  ASSERT_TRUE(owner.children.Load(&owner, frame.Get(), true));
  ASSERT_TRUE(AddChild(owner.children, &owner, "Extra"));
  ASSERT_TRUE(owner.children.Move(2, -1));  // Id, Extra, Payload
  const QString idKey = child_store::KeyOf(child_store::ChildrenOf(frame.Get(), kind::kImplementationRecordElement)[0].Get());
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    owner.children.Store(frame.Get(), [](OrderTestChild*, IElement*) {});
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(forgotten, QStringList{"Payload"});
  EXPECT_EQ(ModelNames(frame.Get(), kind::kImplementationRecordElement), (QStringList{"Id", "Extra", "Payload"}));
  const auto children = child_store::ChildrenOf(frame.Get(), kind::kImplementationRecordElement);
  EXPECT_EQ(child_store::KeyOf(children[0].Get()), idKey);
  QVariant category;
  children[2]->GetProperty(Prop::Category, &category);
  EXPECT_EQ(category.toInt(), int(DataTypeCategory::kStructure));
  EXPECT_TRUE(ModelObjectEqual(owner.children.Get()[2]->GetElement().Get(), children[2].Get()));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileBytes();
  EXPECT_FALSE(after.contains("07c9ebfd-6183-44c5-e0f1-7c8d9eafb009")) << after.toStdString();
  EXPECT_FALSE(after.contains("<ARRAY-SIZE>8</ARRAY-SIZE>"));
  EXPECT_TRUE(after.contains("<IMPLEMENTATION-DATA-TYPE-ELEMENT UUID=\"f6b8daec-5072-43b4-dfe0-6b7c8d9eaf08\">\r\n"
                             "\t\t\t\t\t\t\t<SHORT-NAME>Id</SHORT-NAME>"));
  EXPECT_EQ(after.count("\r\n"), after.count('\n'));

  // Stored again as it stands: nothing is made again.
  forgotten.clear();
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    owner.children.Store(frame.Get(), [](OrderTestChild*, IElement*) {});
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_TRUE(forgotten.isEmpty());
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildListOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
