// Writes: names, refusals, delete, move, copy, proposals, change sets and events.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

int CountOfWrites(const ComPtr<ICollection>& c) {
  // Starts at -1 so that a count that was not written does not pass for an empty collection.
  int n = -1;
  c->GetCount(&n);
  return n;
}

// Gives the stored reference text, which is there even when the target is gone; the delete test
// relies on that. The return code is ignored, so no text written means an empty string.
QString RefPath(const ComPtr<IElement>& e, Prop p) {
  QString s;
  e->GetReferencePath(p, &s);
  return s;
}

// Records the events it receives as short lines.
class RecorderWrites : public mr::com::ComObject<IModelEvents> {
 public:
  // Moves, batch limits, old values and resolved references are not overridden in this recorder,
  // so those events leave no trace in the lines.
  QStringList lines;
  void OnItemCreated(IElement* e) override { lines << "created " + PathOf(e); }
  void OnItemPreDelete(IElement* e) override { lines << "predelete " + PathOf(e); }
  void OnItemDeleted(const QString&, int, const QString& path) override { lines << "deleted " + path; }
  void OnItemChanged(IElement* e, Prop p) override { lines << QStringLiteral("changed %1 %2").arg(PathOf(e), PropertyName(p)); }
  void OnItemRenamed(IElement* e, const QString& old) override { lines << "renamed " + old + " " + PathOf(e); }
  void OnSaved(const QString& path) override { lines << "saved " + path; }
  void OnAccessStateChanged(int o, int n) override { lines << QStringLiteral("access %1 %2").arg(o).arg(n); }
};

// A component with two ports, a composition using it with a connector.
struct System {
  TestingModel t;
  ComPtr<IElement> pkg, sr, u8, swc, pOut, pIn, comp, a, b, conn;
  // Both prototypes have the type Swc, and the connector joins port Out of A with port In of B, so
  // one write to Swc or its ports touches references in Comp as well.
  System() {
    pkg = t.Package("P");
    u8 = t.DataType(pkg, "u8");
    sr = t.Interface(pkg, "If", 1);
    t.DataElement(sr, "D", u8);
    swc = t.ComponentType(pkg, "Swc", 73);
    pOut = t.Port(swc, "Out", 0, sr);
    pIn = t.Port(swc, "In", 1, sr);
    comp = t.ComponentType(pkg, "Comp", 77);
    a = t.Prototype(comp, "A", swc);
    b = t.Prototype(comp, "B", swc);
    conn = t.Connector(comp, "C", pOut, a, pIn, b);
  }
};

TEST(ObjsrvRename, Cases) {
  System s;
  // The cases run in order on one component, so the second "Swc2" is a rename to the name it has
  // by then, which succeeds, and "Swc_3" is the name left for the checks below.
  struct Case {
    QString name;
    HRESULT hr;
  } cases[] = {
      {"Swc2", S_OK},  {"Swc2", S_OK},  {"1bad", MR_E_NAME_INVALID}, {"", MR_E_NAME_INVALID},
      {"a-b", MR_E_NAME_INVALID}, {"Comp", MR_E_NAME_EXISTS}, {"Swc_3", S_OK},
  };
  for (const auto& c : cases) {
    QString before = NameOf(s.swc.Get());
    HRESULT hr = s.swc->SetShortName(c.name);
    EXPECT_EQ(hr, c.hr) << c.name.toStdString();
    if (FAILED(hr)) {
      EXPECT_EQ(NameOf(s.swc.Get()), before);
      EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
    }
  }
  // Referrers of the type and of its ports follow the rename.
  EXPECT_EQ(RefPath(s.a, Prop::ComponentType), QStringLiteral("/P/Swc_3"));
  // The port itself was not renamed: its path contains that of Swc, so a rename has to reach
  // references to what lies below the element.
  EXPECT_EQ(RefPath(s.conn, Prop::FirstPort), QStringLiteral("/P/Swc_3/Out"));
  ASSERT_EQ(s.pOut->SetShortName(QStringLiteral("Provided")), S_OK);
  EXPECT_EQ(RefPath(s.conn, Prop::FirstPort), QStringLiteral("/P/Swc_3/Provided"));
}

TEST(ObjsrvRefusals, LockedAndReadOnlyElementsChangeNothing) {
  System s;
  // The lock is set through another interface of the same component and covers its children too:
  // the cases below expect MR_E_LOCKED for writes to the ports as well.
  auto pe = s.swc.As<IPackageableElement>();
  ASSERT_EQ(pe->SetLocked(VARIANT_TRUE), S_OK);
  QString name = NameOf(s.pOut.Get());
  struct Op {
    const char* what;
    std::function<HRESULT()> run;
  } ops[] = {
      {"rename", [&] { return s.swc->SetShortName(QStringLiteral("X")); }},
      {"rename child", [&] { return s.pOut->SetShortName(QStringLiteral("X")); }},
      {"reference", [&] { return s.pOut->SetReference(Prop::PortInterface, nullptr); }},
      {"property", [&] { return s.swc->SetProperty(Prop::LongName, QStringLiteral("x")); }},
      {"create child", [&] {
         ComPtr<IElement> c;
         return s.swc->CreateChild(kind::kPortPrototype, QStringLiteral("New"), 0, &c);
       }},
      {"delete child", [&] { return s.pIn->Delete(); }},
      {"delete", [&] { return s.swc->Delete(); }},
      {"move", [&] { return s.t.Service()->MoveInto(s.swc.Get(), s.t.Package("Q").Get()); }},
  };
  for (auto& op : ops) {
    EXPECT_EQ(op.run(), MR_E_LOCKED) << op.what;
    EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("locked"))) << op.what;
  }
  EXPECT_EQ(NameOf(s.pOut.Get()), name);
  EXPECT_EQ(RefPath(s.pOut, Prop::PortInterface), QStringLiteral("/P/If"));
  ComPtr<ICollection> ports;
  s.swc->GetChildrenOfKind(kind::kPortPrototype, &ports);
  EXPECT_EQ(CountOfWrites(ports), 2);
  // Lock protection keeps the lock on.
  ASSERT_EQ(pe->SetLockProtected(VARIANT_TRUE), S_OK);
  // Unlocking is itself refused while the protection is on, so the protection has to be taken off
  // first and the lock second.
  EXPECT_EQ(pe->SetLocked(VARIANT_FALSE), MR_E_LOCKED);
  ASSERT_EQ(pe->SetLockProtected(VARIANT_FALSE), S_OK);
  ASSERT_EQ(pe->SetLocked(VARIANT_FALSE), S_OK);
  EXPECT_EQ(s.pOut->SetShortName(QStringLiteral("X")), S_OK);
}

TEST(ObjsrvDelete, SubtreeGoesReferrersKeepTheirPaths) {
  System s;
  QString portKey = KeyOf(s.pOut.Get());
  ASSERT_EQ(s.swc->Delete(), S_OK);
  ComPtr<IElement> gone;
  EXPECT_EQ(s.t.Root()->FindByKey(-1, portKey, &gone), MR_E_NOT_FOUND);
  ComPtr<ICollection> ports;
  s.t.Root()->GetElementsOfKind(kind::kPortPrototype, &ports);
  EXPECT_EQ(CountOfWrites(ports), 0);
  ComPtr<IElement> target;
  // The reference has lost its target but not its text: looking up the element fails, while the
  // path can still be read, so it can be resolved again if an element comes back at that path.
  EXPECT_EQ(s.conn->GetReference(Prop::FirstPort, &target), MR_E_NOT_FOUND);
  EXPECT_EQ(RefPath(s.conn, Prop::FirstPort), QStringLiteral("/P/Swc/Out"));
  EXPECT_EQ(RefPath(s.a, Prop::ComponentType), QStringLiteral("/P/Swc"));
  ComPtr<ICollection> referrers;
  s.sr->GetAllReferrers(&referrers);
  EXPECT_EQ(CountOfWrites(referrers), 0);  // the ports that referred to it are gone
}

TEST(ObjsrvMove, IdentityKeptReferrersFollow) {
  System s;
  auto q = s.t.Package("Q");
  QString key = KeyOf(s.u8.Get());
  ASSERT_EQ(s.t.Service()->MoveInto(s.u8.Get(), q.Get()), S_OK);
  EXPECT_EQ(PathOf(s.u8.Get()), QStringLiteral("/Q/u8"));
  // The path has changed and the key has not, so the key is what identifies an element across
  // moves.
  EXPECT_EQ(KeyOf(s.u8.Get()), key);
  ComPtr<IElement> de;
  s.t.Root()->FindByPath(QStringLiteral("/P/If/D"), &de);
  EXPECT_EQ(RefPath(de, Prop::DataType), QStringLiteral("/Q/u8"));
  // Refusals: into itself, a clash, a kind that does not fit.
  auto sub = s.t.Package("Q/Sub");
  // Sub lies inside Q, so this move would make Q part of its own subtree.
  EXPECT_EQ(s.t.Service()->MoveInto(q.Get(), sub.Get()), E_INVALIDARG);
  // The first u8 is in Q now, which leaves the name free in P; this new one then causes the clash
  // when the first is to be moved back.
  s.t.DataType(s.pkg, "u8");
  EXPECT_EQ(s.t.Service()->MoveInto(s.u8.Get(), s.pkg.Get()), MR_E_NAME_EXISTS);
  EXPECT_EQ(s.t.Service()->MoveInto(s.u8.Get(), s.swc.Get()), MR_E_WRONG_KIND);
  EXPECT_EQ(PathOf(s.u8.Get()), QStringLiteral("/Q/u8"));
  // Package::AddElement is a move.
  auto pkg = s.pkg.As<IPackage>();
  ASSERT_EQ(pkg->AddElement(s.sr.Get()), S_OK);
  pkg = q.As<IPackage>();
  ASSERT_EQ(pkg->AddElement(s.sr.Get()), S_OK);
  EXPECT_EQ(RefPath(s.pOut, Prop::PortInterface), QStringLiteral("/Q/If"));
}

TEST(ObjsrvCopy, DuplicateMakesUniqueNamesAndRetargetsInnerReferences) {
  System s;
  ComPtr<IElement> d1, d2;
  // Duplicate takes no target: the copy goes beside the original and gets the next free name,
  // Comp_1 and then Comp_2, as Comp_1 is taken by then.
  ASSERT_EQ(s.t.Service()->Duplicate(s.comp.Get(), kDeepUniqueCopy, &d1), S_OK);
  ASSERT_EQ(s.t.Service()->Duplicate(s.comp.Get(), kDeepUniqueCopy, &d2), S_OK);
  EXPECT_EQ(PathOf(d1.Get()), QStringLiteral("/P/Comp_1"));
  EXPECT_EQ(PathOf(d2.Get()), QStringLiteral("/P/Comp_2"));
  EXPECT_NE(KeyOf(d1.Get()), KeyOf(s.comp.Get()));
  ComPtr<IElement> c1;
  s.t.Root()->FindByPath(QStringLiteral("/P/Comp_1/C"), &c1);
  ASSERT_TRUE(c1);
  // Inner references point into the copy, outer ones stay.
  EXPECT_EQ(RefPath(c1, Prop::FirstComponent), QStringLiteral("/P/Comp_1/A"));
  EXPECT_EQ(RefPath(c1, Prop::FirstPort), QStringLiteral("/P/Swc/Out"));
  ComPtr<IElement> target;
  ASSERT_EQ(c1->GetReference(Prop::FirstComponent, &target), S_OK);
  EXPECT_EQ(PathOf(target.Get()), QStringLiteral("/P/Comp_1/A"));
  ComPtr<ICollection> referrers;
  s.pOut->GetAllReferrers(&referrers);
  EXPECT_EQ(CountOfWrites(referrers), 3);  // the connector of each composition
  // Copy into another package keeps the name there, or makes it unique with the flag.
  auto q = s.t.Package("Q");
  ComPtr<IElement> c;
  ASSERT_EQ(s.t.Service()->CopyInto(s.u8.Get(), q.Get(), 0, &c), S_OK);
  EXPECT_EQ(PathOf(c.Get()), QStringLiteral("/Q/u8"));
  // Q has a u8 from the call before. Without the flag the name is kept as it is and the copy is
  // refused; with kDeepUniqueCopy the same call makes u8_1.
  EXPECT_EQ(s.t.Service()->CopyInto(s.u8.Get(), q.Get(), 0, &c), MR_E_NAME_EXISTS);
  ASSERT_EQ(s.t.Service()->CopyInto(s.u8.Get(), q.Get(), kDeepUniqueCopy, &c), S_OK);
  EXPECT_EQ(PathOf(c.Get()), QStringLiteral("/Q/u8_1"));
}

TEST(ObjsrvNames, Proposals) {
  TestingModel t;
  auto pkg = t.Package("P");
  t.DataType(pkg, "T");
  t.DataType(pkg, "T_1");
  t.DataType(pkg, "Long_1");
  struct Case {
    // A free name comes back unchanged, so Long is fine beside Long_1. A taken one gets the first
    // free number: T and T_1 exist, so T gives T_2. The suffix is added to the whole base, so T_1
    // gives T_1_1 and not T_2.
    QString base;
    // Greatest length of the result, suffix included. ABCDEFGH with 4 is cut to AB to leave room
    // for _1, giving AB_1; ABCD has four characters and stays as it is.
    int max;
    QString expected;
  } cases[] = {
      {"New", 128, "New"}, {"T", 128, "T_2"}, {"T_1", 128, "T_1_1"},
      {"Long", 128, "Long"}, {"ABCDEFGH", 4, "AB_1"}, {"ABCD", 4, "ABCD"},
  };
  for (const auto& c : cases) {
    QString name;
    ASSERT_EQ(t.Root()->ProposeElementName(kind::kDataType, c.base, pkg.Get(), c.max, &name), S_OK);
    EXPECT_EQ(name, c.expected) << c.base.toStdString();
  }
  QString top;
  t.Root()->ProposeElementName(kind::kPackage, QStringLiteral("P"), nullptr, 128, &top);
  EXPECT_EQ(top, QStringLiteral("P_1"));
  QString viaService;
  t.Service()->ProposeName(kind::kDataType, QStringLiteral("T"), pkg.Get(), kDeepUniqueCopy, &viaService);
  EXPECT_EQ(viaService, QStringLiteral("T_2"));
}

TEST(ObjsrvEvents, OrderOutsideChangeSets) {
  System s;
  auto rec = mr::com::MakeComObject<RecorderWrites>();
  mr::com::Cookie cookie = 0;
  ASSERT_EQ(s.t.Root()->AdviseModelEvents(rec.Get(), &cookie), S_OK);
  ComPtr<IElement> port;
  s.swc->CreateChild(kind::kPortPrototype, QStringLiteral("New"), 1, &port);
  s.swc->SetShortName(QStringLiteral("S"));
  // The port is deleted after its component was renamed, so its two lines have /P/S/In. Outside a
  // change set the events keep the order of the writes.
  s.pIn->Delete();
  // Nested levels: the innermost counts; closing a level returns to the one around it.
  s.t.Root()->SetAccessState(kAccessRead, -1);
  s.t.Root()->SetAccessState(kAccessRead, -1);  // no change, no event
  s.t.Root()->SetAccessState(kAccessWrite, -1);
  int state = -1;
  s.t.Root()->GetAccessState(&state);
  EXPECT_EQ(state, kAccessWrite);
  // The open levels are read, read, write. Closing write goes back to read and reports 2 to 1;
  // closing the second read changes nothing, as the first still holds, and sends no event; the
  // third close reports 1 to 0.
  s.t.Root()->SetAccessState(kAccessNone, -1);
  s.t.Root()->SetAccessState(kAccessNone, -1);
  s.t.Root()->GetAccessState(&state);
  EXPECT_EQ(state, kAccessRead);
  s.t.Root()->SetAccessState(kAccessNone, -1);
  // No level is open any more: a close without an opening is answered with S_FALSE and sends
  // nothing.
  EXPECT_EQ(s.t.Root()->SetAccessState(kAccessNone, -1), S_FALSE);
  QStringList expected = {
      "created /P/Swc/New", "renamed Swc /P/S", "predelete /P/S/In", "deleted /P/S/In",
      "access 0 1",         "access 1 2",       "access 2 1",        "access 1 0",
  };
  EXPECT_EQ(rec->lines, expected);
  ASSERT_EQ(s.t.Root()->Unadvise(cookie), S_OK);
  s.swc->SetShortName(QStringLiteral("T"));
  EXPECT_EQ(rec->lines.size(), expected.size());
}

TEST(ObjsrvChangeSets, CommitSendsOneBatchRevertRestores) {
  System s;
  auto rec = mr::com::MakeComObject<RecorderWrites>();
  mr::com::Cookie cookie = 0;
  s.t.Root()->AdviseModelEvents(rec.Get(), &cookie);

  ASSERT_EQ(s.t.Root()->BeginChangeSet(), S_OK);
  ComPtr<IElement> t2 = s.t.DataType(s.pkg, "T2");
  ASSERT_EQ(s.u8->SetShortName(QStringLiteral("byte")), S_OK);
  ASSERT_EQ(s.pIn->Delete(), S_OK);
  // Events are held back while the set is open, and the revert drops them, so the listener learns
  // nothing of a set that was taken back.
  EXPECT_TRUE(rec->lines.isEmpty());
  ASSERT_EQ(s.t.Root()->RevertChangeSet(), S_OK);
  EXPECT_TRUE(rec->lines.isEmpty());
  EXPECT_EQ(NameOf(s.u8.Get()), QStringLiteral("u8"));
  EXPECT_FALSE(s.t.Find(QStringLiteral("/P/T2")));
  ASSERT_TRUE(s.t.Find(QStringLiteral("/P/Swc/In")));
  // The restored port has its old key, and the pointer taken before the deletion works again.
  EXPECT_EQ(KeyOf(s.t.Find(QStringLiteral("/P/Swc/In")).Get()), KeyOf(s.pIn.Get()));
  ComPtr<IElement> de;
  s.t.Root()->FindByPath(QStringLiteral("/P/If/D"), &de);
  EXPECT_EQ(RefPath(de, Prop::DataType), QStringLiteral("/P/u8"));
  ComPtr<IElement> target;
  EXPECT_EQ(s.conn->GetReference(Prop::SecondPort, &target), S_OK);

  ASSERT_EQ(s.t.Root()->BeginChangeSet(), S_OK);
  s.t.DataType(s.pkg, "T3");
  s.u8->SetShortName(QStringLiteral("byte"));
  EXPECT_TRUE(rec->lines.isEmpty());
  ASSERT_EQ(s.t.Root()->CommitChangeSet(), S_OK);
  // The lines hold the second set alone, in the order of its writes; nothing of the reverted one,
  // such as T2, comes along.
  QStringList expected = {"created /P/T3", "renamed u8 /P/byte"};
  EXPECT_EQ(rec->lines, expected);
  EXPECT_EQ(RefPath(de, Prop::DataType), QStringLiteral("/P/byte"));
  EXPECT_EQ(s.t.Root()->CommitChangeSet(), E_UNEXPECTED);
}

TEST(ObjsrvSettings, ReadWriteSections) {
  TestingModel t;
  int r = -1;
  ASSERT_EQ(t.Root()->WriteSetting(QStringLiteral("MISC"), QStringLiteral("A"), QStringLiteral("1"), &r), S_OK);
  EXPECT_EQ(r, 0);
  t.Root()->WriteSetting(QStringLiteral("MISC"), QStringLiteral("B"), QStringLiteral("2"), &r);
  // Writing A again replaces its value and keeps its place: the section still has two entries,
  // with B second.
  t.Root()->WriteSetting(QStringLiteral("MISC"), QStringLiteral("A"), QStringLiteral("3"), &r);
  QString v;
  EXPECT_EQ(t.Root()->ReadSetting(QStringLiteral("MISC"), QStringLiteral("A"), &v), S_OK);
  EXPECT_EQ(v, QStringLiteral("3"));
  EXPECT_EQ(t.Root()->ReadSetting(QStringLiteral("MISC"), QStringLiteral("Z"), &v), S_FALSE);
  QList<QPair<QString, QString>> section;
  t.Root()->ReadSection(QStringLiteral("MISC"), &section);
  ASSERT_EQ(section.size(), 2);
  EXPECT_EQ(section[1].first, QStringLiteral("B"));
  // The list still holds the two entries of MISC here, so reading an unknown section has to empty
  // it.
  t.Root()->ReadSection(QStringLiteral("NONE"), &section);
  EXPECT_TRUE(section.isEmpty());
  t.model().SetSettingsReadOnly(true);
  t.Root()->WriteSetting(QStringLiteral("MISC"), QStringLiteral("A"), QStringLiteral("4"), &r);
  EXPECT_EQ(r, 1);
  t.Root()->ReadSetting(QStringLiteral("MISC"), QStringLiteral("A"), &v);
  EXPECT_EQ(v, QStringLiteral("3"));
}

}  // namespace

namespace {

TEST(ObjsrvRetag, PortDirectionAndValueKind) {
  System s;
  QVariant v;
  // The connector's requester end names only required ports: the port stays as it is.
  mr::com::ClearErrorInfo();
  // The port is at the second end of connector C. Direction 0 is provided, which that end may not
  // name, so the write fails and the error text names the connector.
  EXPECT_EQ(s.pIn->SetProperty(Prop::Direction, 0), E_FAIL);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("/P/Comp/C")));
  s.pIn->GetProperty(Prop::Direction, &v);
  EXPECT_EQ(v.toInt(), 1);
  // A provided-required port is one the requester end may name.
  ASSERT_EQ(s.pIn->SetProperty(Prop::Direction, 2), S_OK);
  ComPtr<IElement> target;
  EXPECT_EQ(s.conn->GetReference(Prop::SecondPort, &target), S_OK);  // still the same element
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(s.pIn.Get()));
  ASSERT_EQ(s.conn->Delete(), S_OK);
  ASSERT_EQ(s.pIn->SetProperty(Prop::Direction, 0), S_OK);
  s.pIn->GetProperty(Prop::Direction, &v);
  EXPECT_EQ(v.toInt(), 0);
  ComPtr<IElement> iface;
  ASSERT_EQ(s.pIn->GetReference(Prop::PortInterface, &iface), S_OK);
  EXPECT_EQ(KeyOf(iface.Get()), KeyOf(s.sr.Get()));
  EXPECT_EQ(s.pIn->SetProperty(Prop::Direction, 3), E_INVALIDARG);

  auto k = s.t.Create(kind::kConstant, s.pkg, "K");
  auto base = s.t.Create(kind::kConstant, s.pkg, "Base");
  auto e0 = s.t.Create(kind::kArrayElementValue, k, "");
  // After this write the value kind reads 4. Changing the kind to 1 further down then drops the
  // reference, so the referrers of Base go from 1 to 0.
  ASSERT_EQ(e0->SetReference(Prop::ReferencedConstant, base.Get()), S_OK);
  e0->GetProperty(Prop::ConstantKind, &v);
  EXPECT_EQ(v.toInt(), 4);
  ComPtr<ICollection> referrers;
  base->GetAllReferrers(&referrers);
  int n = 0;
  referrers->GetCount(&n);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(e0->SetProperty(Prop::ConstantKind, 1), S_OK);
  base->GetAllReferrers(&referrers);
  referrers->GetCount(&n);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(k->SetProperty(Prop::ConstantKind, 3), S_OK);  // the array's elements go
  ComPtr<ICollection> kids;
  k->GetChildrenOfKind(kind::kArrayElementValue, &kids);
  kids->GetCount(&n);
  EXPECT_EQ(n, 0);
  QString name;
  EXPECT_EQ(e0->GetShortName(&name), MR_E_NOT_FOUND);
}

TEST(ObjsrvHandles, StaleAfterTheModelIsEmptied) {
  System s;
  ComPtr<ICollection> ports;
  s.swc->GetChildrenOfKind(kind::kPortPrototype, &ports);
  s.t.model().Reset();
  // New elements are made after the reset so that an old handle which went by place alone would
  // find one of them. Old handles and the items of an old collection must answer MR_E_NOT_FOUND
  // instead.
  s.t.Package("New");
  s.t.Package("New/Sub");
  QString name;
  EXPECT_EQ(s.pkg->GetShortName(&name), MR_E_NOT_FOUND);
  ComPtr<IElement> item;
  EXPECT_EQ(ports->GetItem(1, &item), MR_E_NOT_FOUND);
}

}  // namespace

namespace {

TEST(ObjsrvCopy, BehaviourPartsLandInTheTargetsBehaviour) {
  System s;
  auto run = s.t.Create(kind::kRunnable, s.swc, "Run");
  auto other = s.t.ComponentType(s.pkg, "Other", 73);
  s.t.Create(kind::kRunnable, other, "Run");
  ComPtr<IElement> copy;
  EXPECT_EQ(s.t.Service()->CopyInto(run.Get(), other.Get(), 0, &copy), MR_E_NAME_EXISTS);
  ASSERT_EQ(s.t.Service()->CopyInto(run.Get(), other.Get(), kDeepUniqueCopy, &copy), S_OK);
  // The runnable is created on the component but lies below its internal behaviour, which shows in
  // the path. Run is taken in Other, so the copy becomes Run_1.
  EXPECT_EQ(PathOf(copy.Get()), QStringLiteral("/P/Other/Other_InternalBehavior/Run_1"));
  ComPtr<IElement> parent;
  copy->GetParent(&parent);
  // GetParent gives the component and skips the behaviour that the path shows.
  EXPECT_EQ(KeyOf(parent.Get()), KeyOf(other.Get()));
  ComPtr<ICollection> runs;
  other->GetChildrenOfKind(kind::kRunnable, &runs);
  int n = 0;
  runs->GetCount(&n);
  EXPECT_EQ(n, 2);
  ComPtr<IElement> dup;
  ASSERT_EQ(s.t.Service()->Duplicate(run.Get(), kDeepUniqueCopy, &dup), S_OK);
  EXPECT_EQ(PathOf(dup.Get()), QStringLiteral("/P/Swc/Swc_InternalBehavior/Run_1"));
}

}  // namespace

namespace {

TEST(ObjsrvPorts, PortInstancesPairAPortWithItsPrototype) {
  System s;
  ComPtr<IPortInstance> pi;
  ASSERT_EQ(s.t.Root()->CreatePortInstance(s.pOut.Get(), s.a.Get(), &pi), S_OK);
  ComPtr<IElement> port, proto;
  pi->GetPort(&port);
  pi->GetComponentPrototype(&proto);
  EXPECT_EQ(KeyOf(port.Get()), KeyOf(s.pOut.Get()));
  EXPECT_EQ(KeyOf(proto.Get()), KeyOf(s.a.Get()));
  auto other = s.t.ComponentType(s.pkg, "Other", 73);
  auto foreign = s.t.Port(other, "X", 0, s.sr);
  // X belongs to Other, but prototype A is of type Swc, so the pair does not fit. Without a
  // prototype the same port is accepted, and asking for the prototype then gives S_FALSE.
  EXPECT_EQ(s.t.Root()->CreatePortInstance(foreign.Get(), s.a.Get(), &pi), E_INVALIDARG);
  ASSERT_EQ(s.t.Root()->CreatePortInstance(foreign.Get(), nullptr, &pi), S_OK);
  EXPECT_EQ(pi->GetComponentPrototype(&proto), S_FALSE);
}

}  // namespace

namespace {

// Every element with its path, kind, referrer count and reference texts, in one text.
QString Fingerprint(IModel* root) {
  ComPtr<ICollection> all;
  root->GetElementsOfKind(-1, &all);
  int n = 0;
  all->GetCount(&n);
  QStringList lines;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    all->GetItem(i, &e);
    int k = 0;
    e->GetModelTypeId(&k);
    ComPtr<ICollection> refs;
    e->GetAllReferrers(&refs);
    int r = 0;
    refs->GetCount(&r);
    QString line = QStringLiteral("%1 %2 %3 %4").arg(KeyOf(e.Get()), PathOf(e.Get())).arg(k).arg(r);
    // All five are asked of each element, whatever its kind, and a call that does not return S_OK
    // adds nothing. The error info is cleared after each one to keep a failure here from reaching
    // a later check.
    for (Prop p : {Prop::DataType, Prop::PortInterface, Prop::ComponentType, Prop::FirstPort, Prop::SecondPort}) {
      QString path;
      if (e->GetReferencePath(p, &path) == S_OK) line += u' ' + path;
      mr::com::ClearErrorInfo();
    }
    lines << line;
  }
  QList<UnresolvedReference> unresolved;
  root->GetUnresolvedReferences(&unresolved);
  for (const auto& u : unresolved) lines << "unresolved " + u.path + " in " + u.ownerPath;
  // Sorting takes the order of the collections out of the comparison: two states with the same
  // keys, paths, counts and references give the same text.
  lines.sort();
  return lines.join(u'\n');
}

TEST(ObjsrvChangeSets, RevertPutsEveryIndexBack) {
  System s;
  s.t.Create(kind::kRunnable, s.swc, "Run");
  QString before = Fingerprint(s.t.Root());
  ASSERT_EQ(s.t.Root()->BeginChangeSet(), S_OK);
  auto q = s.t.Package("Q/Sub");
  auto t2 = s.t.DataType(q, "T2");
  s.t.SetRef(s.t.Find("/P/If/D"), Prop::DataType, t2);
  // D was pointed to T2 just before, so the revert has to restore both this type and the old
  // reference of D to it.
  ASSERT_EQ(s.u8->Delete(), S_OK);
  ASSERT_EQ(s.t.Service()->MoveInto(s.sr.Get(), q.Get()), S_OK);
  ASSERT_EQ(s.pIn->SetProperty(Prop::Direction, 2), S_OK);
  ASSERT_EQ(s.b->Delete(), S_OK);
  auto other = s.t.ComponentType(q, "Other", 73);
  s.t.Create(kind::kRunnable, other, "Run");
  ComPtr<IElement> copy;
  ASSERT_EQ(s.t.Service()->Duplicate(s.comp.Get(), kDeepUniqueCopy, &copy), S_OK);
  ASSERT_EQ(s.swc->SetShortName(QStringLiteral("Renamed")), S_OK);
  // Without a difference here the comparison after the revert would prove nothing.
  EXPECT_NE(Fingerprint(s.t.Root()), before);
  ASSERT_EQ(s.t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(Fingerprint(s.t.Root()), before);
  QString name;
  EXPECT_EQ(t2->GetShortName(&name), MR_E_NOT_FOUND);  // made in the reverted set
  // The indexes work on: names are free again, look-ups find the old elements.
  ComPtr<IElement> e;
  // The fingerprint does not look elements up by name, so this is checked apart: the old name must
  // be found again and the one given inside the set must be gone.
  EXPECT_EQ(s.t.Root()->FindByTypeAndName(kind::kComponentType, QStringLiteral("Swc"), &e), S_OK);
  EXPECT_EQ(KeyOf(e.Get()), KeyOf(s.swc.Get()));
  EXPECT_EQ(s.t.Root()->FindByTypeAndName(kind::kComponentType, QStringLiteral("Renamed"), &e), MR_E_NOT_FOUND);
  EXPECT_FALSE(s.t.Find("/Q"));
  auto again = s.t.Package("Q/Sub");
  EXPECT_TRUE(again);
  EXPECT_EQ(t2->GetShortName(&name), MR_E_NOT_FOUND);  // still stale, not the new package
  EXPECT_EQ(s.u8->SetShortName(QStringLiteral("u8b")), S_OK);
  ComPtr<IElement> de = s.t.Find("/P/If/D");
  // The rename shows that D refers to the restored u8 as a live reference and not just by an equal
  // text.
  EXPECT_EQ(RefPath(de, Prop::DataType), QStringLiteral("/P/u8b"));
}

}  // namespace
