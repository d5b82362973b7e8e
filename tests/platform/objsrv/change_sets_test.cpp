// Change sets: a revert gives back the model exactly as it answered before (every look-up, in
// the same order), inner sets commit into their outer set and revert only their own writes.
#include <random>

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Lists keys in the collection's own order and leaves them unsorted, so two results compare equal
// only if the order matches too. Items are counted from 1. An item that cannot be fetched becomes
// "-", which keeps the places of those after it; a null collection gives an empty list.
QStringList Keys(const ComPtr<ICollection>& c) {
  QStringList out;
  int n = 0;
  if (c) c->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (c->GetItem(i, &e) == S_OK) out << KeyOf(e.Get());
    else out << QStringLiteral("-");
  }
  return out;
}

// Appends the subtree of n to *out, depth first. Nothing is escaped and a closing tag carries no
// name: the text serves to compare two states of a tree, not to be parsed again.
void DumpTree(const mr::xml::DocTree& t, mr::xml::NodeId n, QString* out) {
  using mr::xml::NodeKind;
  if (t.Kind(n) == NodeKind::Element) {
    *out += u'<' + QString::fromUtf8(t.TagName(n));
    for (std::size_t i = 0; i < t.AttributeCount(n); ++i)
      *out += u' ' + QString::fromUtf8(mr::xml::Names::Text(t.AttributeName(n, i))) + u'=' +
              QString::fromUtf8(t.AttributeValue(n, i));
    *out += u'>';
    for (mr::xml::NodeId c = t.FirstChild(n); c != mr::xml::kNoNode; c = t.NextSibling(c)) DumpTree(t, c, out);
    *out += QStringLiteral("</>");
  } else {
    *out += QString::fromUtf8(t.NodeText(n));
  }
}

// What the model answers to every look-up it offers, in the order it answers it.
QString SnapshotChangeSets(TestingModel& t) {
  IModel* root = t.Root();
  QStringList lines;
  ComPtr<ICollection> all;
  root->GetElementsOfKind(-1, &all);
  lines << "all " + Keys(all).join(u',');
  // Filled with the distinct kinds met in the loop below, so that the per-kind look-ups further
  // down need no fixed list of kinds.
  QList<int> kinds;
  int n = 0;
  all->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    all->GetItem(i, &e);
    int k = 0;
    e->GetModelTypeId(&k);
    QString key = KeyOf(e.Get()), path = PathOf(e.Get()), name = NameOf(e.Get());
    if (!kinds.contains(k)) kinds << k;
    ComPtr<IElement> found;
    root->FindByKey(-1, key, &found);
    QString line = QStringLiteral("%1 %2 %3 key:%4").arg(key, path).arg(k).arg(found ? KeyOf(found.Get()) : QString());
    // Emptied before the next look-up, so that one that finds nothing shows as a blank in the line
    // and not as the previous answer.
    found = nullptr;
    root->FindByPath(path, &found);
    line += " path:" + (found ? KeyOf(found.Get()) : QString());
    found = nullptr;
    // Several elements may share a kind and a name. The key written here is that of whichever one
    // the model answers first, so a change in their order shows even when the elements themselves
    // are the same.
    root->FindByTypeAndName(k, name, &found);
    line += " kindname:" + (found ? KeyOf(found.Get()) : QString());
    ComPtr<ICollection> c;
    e->GetChildrenOfKind(-1, &c);
    line += " children:" + Keys(c).join(u',');
    c = nullptr;
    e->GetAllReferrers(&c);
    line += " referrers:" + Keys(c).join(u',');
    c = nullptr;
    e->GetReferencedElements(-1, &c);
    line += " refs:" + Keys(c).join(u',');
    ComPtr<IElement> parent;
    e->GetParent(&parent);
    line += " parent:" + (parent ? KeyOf(parent.Get()) : QString());
    // Each property is read both as a value and as a reference path. A read that fails adds
    // nothing to the line, so a property that appears or vanishes changes the snapshot as much as
    // a changed value does.
    for (Prop p : {Prop::DataType, Prop::PortInterface, Prop::ComponentType, Prop::Description}) {
      QVariant v;
      if (e->GetProperty(p, &v) == S_OK) line += u' ' + v.toString();
      QString text;
      if (e->GetReferencePath(p, &text) == S_OK) line += u' ' + text;
    }
    // Some of the reads above are expected to fail for most kinds of element; what they leave as
    // error info must not reach the caller.
    mr::com::ClearErrorInfo();
    lines << line;
  }
  // Sorted so that the order of these lines depends on the kinds alone; the order of elements is
  // recorded by the "all" line and within each kind's line.
  std::sort(kinds.begin(), kinds.end());
  for (int k : kinds) {
    ComPtr<ICollection> c;
    root->GetElementsOfKind(k, &c);
    lines << QStringLiteral("kind %1 ").arg(k) + Keys(c).join(u',');
  }
  ComPtr<ICollection> top;
  root->GetTopLevelElementsOfKind(-1, &top);
  lines << "top " + Keys(top).join(u',');
  QList<UnresolvedReference> unresolved;
  root->GetUnresolvedReferences(&unresolved);
  for (const auto& u : unresolved) lines << "unresolved " + u.path + " in " + u.ownerPath;
  VARIANT_BOOL modified = 0;
  root->GetIsModified(&modified);
  lines << QStringLiteral("modified %1 count %2 docs %3").arg(modified).arg(t.model().ElementCount()).arg(t.model().DocumentCount());
  // The documents' trees are dumped beside the look-ups, so that a revert that mends the answers
  // but leaves an attribute, a text or a node order changed in the XML is caught as well.
  for (int d = 0; d < t.model().DocumentCount(); ++d) {
    QString text;
    DumpTree(t.model().Document(d), t.model().Document(d).Root(), &text);
    lines << QStringLiteral("doc %1 %2 ").arg(d).arg(t.model().DocumentModified(d)) + text;
  }
  mr::com::ClearErrorInfo();
  return lines.join(u'\n');
}

// A workspace as another tool writes it: a shared package in two files, the same short names
// in different packages and kinds, references across files and one that names nothing.
void LoadFixture(TestingModel& t) {
  // /Shared starts here and goes on in the second document, so its contents come from two trees.
  t.model().AddDocument(QStringLiteral("types.arxml"), TreeFromPackages(R"(
    <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
        <IMPLEMENTATION-DATA-TYPE UUID="5c1e0b8a-55d2-4c67-9a0e-3f7b9a1d2c01"><SHORT-NAME>u8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
        <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>)"));
  // "Speed" now names a data type, an interface and a data element inside that interface. "Lost"
  // refers to /Elsewhere/u32, which neither document holds; DocumentsAddedInTheSetGo adds it
  // later.
  t.model().AddDocument(QStringLiteral("ifs.arxml"), TreeFromPackages(R"(
    <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
        <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Speed</SHORT-NAME><DATA-ELEMENTS>
          <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Speed</SHORT-NAME>
            <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/Speed</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
          <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Raw</SHORT-NAME>
            <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
          <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Lost</SHORT-NAME>
            <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Elsewhere/u32</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
        </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>)"));
}

// Copies the collection into a vector that holds its own reference to each element, so a caller
// can pick by index and then write to the model. Unlike Keys, it leaves out items that cannot be
// fetched.
std::vector<ComPtr<IElement>> OfKind(TestingModel& t, int kind) {
  ComPtr<ICollection> c;
  t.Root()->GetElementsOfKind(kind, &c);
  int n = 0;
  c->GetCount(&n);
  std::vector<ComPtr<IElement>> out;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (c->GetItem(i, &e) == S_OK) out.push_back(e);
  }
  return out;
}

QStringList AllKeys(TestingModel& t) {
  ComPtr<ICollection> all;
  t.Root()->GetElementsOfKind(-1, &all);
  return Keys(all);
}

// True only if the call succeeds and the element it gives has the very key asked for. A miss is an
// expected answer here, so its error info is cleared.
bool FoundByKey(TestingModel& t, const QString& key) {
  ComPtr<IElement> e;
  const HRESULT hr = t.Root()->FindByKey(-1, key, &e);
  mr::com::ClearErrorInfo();
  return hr == S_OK && e && KeyOf(e.Get()) == key;
}

// One random write; failures (a name taken, a read-only target) are part of the game.
void RandomWrite(TestingModel& t, std::mt19937& rng, int step) {
  // Gives a null pointer for an empty list, which the cases below test before they write. Nothing
  // is drawn from rng then. A seed replays the same writes only while the number and order of
  // draws stay the same, so an added draw changes the sequences of all seeds.
  auto pick = [&](const std::vector<ComPtr<IElement>>& v) { return v.empty() ? ComPtr<IElement>() : v[rng() % v.size()]; };
  // Asked for anew at every step, since the step before may have made, moved or deleted elements.
  auto packages = OfKind(t, kind::kPackage);
  auto types = OfKind(t, kind::kDataType);
  auto ifs = OfKind(t, kind::kPortInterface);
  auto elements = OfKind(t, kind::kDataElement);
  // Few names, several of them in the fixture already, so that clashes and shared names come up
  // often. With the suffix below there are 24 in all: step 4 can give "X" or "X1".
  static const char* const names[] = {"Speed", "u8", "X", "Y", "Types", "Raw"};
  QString name = QString::fromLatin1(names[rng() % std::size(names)]) + (rng() % 2 ? QString::number(step % 3) : QString());
  ComPtr<IElement> out;
  switch (rng() % 9) {
    case 0:
      if (auto p = pick(packages)) t.Root()->CreateElement(kind::kDataType, p.Get(), name, 12, &out);
      break;
    case 1:
      if (auto i = pick(ifs)) i->CreateChild(kind::kDataElement, name, -1, &out);
      break;
    case 2:
      if (auto e = pick(rng() % 2 ? types : elements)) e->Delete();
      break;
    case 3:
      // Two draws in three rename a data type, the third an interface.
      if (auto e = pick(rng() % 3 ? types : ifs)) e->SetShortName(name);
      break;
    case 4:
      if (auto e = pick(types); e && !packages.empty()) t.Service()->MoveInto(e.Get(), pick(packages).Get());
      break;
    case 5:
      // One draw in three passes an empty QVariant in place of a text.
      if (auto e = pick(elements)) e->SetProperty(Prop::Description, rng() % 3 ? QVariant(name) : QVariant());
      break;
    case 6:
      // One draw in four passes a null target; so does an empty list of types.
      if (auto e = pick(elements)) e->SetReference(Prop::DataType, rng() % 4 ? pick(types).Get() : nullptr);
      break;
    case 7:
      if (auto p = pick(packages)) t.Root()->CreateElement(kind::kPackage, p.Get(), name, -1, &out);
      break;
    case 8:
      // Half the draws delete a type. The others, and those where there is no type, go on to the
      // package branch, which deletes one time in four, so that the model is not emptied too soon.
      if (auto e = pick(types); e && rng() % 2) e->Delete();
      else if (auto p = pick(packages); p && rng() % 4 == 0) p->Delete();
      break;
  }
  mr::com::ClearErrorInfo();
}

TEST(ObjsrvChangeSetRevert, RandomSetsLeaveEveryAnswerAsItWas) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    TestingModel t;
    LoadFixture(t);
    auto own = t.Package("Own/Deep/Er");
    t.DataType(own, "Speed");
    t.Interface(own, "SpeedIf", 1);
    t.model().MarkSaved();
    std::mt19937 rng(seed);
    // These writes belong to no set and come before the snapshot, so the revert has to keep them:
    // it must lead back to a used model, not to a freshly loaded one.
    for (int warm = 0; warm < 5; ++warm) RandomWrite(t, rng, warm);  // outside any set
    const QString before = SnapshotChangeSets(t);
    const QStringList keysBefore = AllKeys(t);
    ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
    for (int step = 0; step < 25; ++step) RandomWrite(t, rng, step);
    // Without this, a seed whose writes all failed would pass the comparison after the revert
    // without testing it.
    ASSERT_NE(SnapshotChangeSets(t), before) << "seed " << seed;
    // Look-up by key answers live elements only: not those deleted in the set, and after the
    // revert not those made in it.
    const QStringList keysInSet = AllKeys(t);
    // A key listed before but not in the set belongs to an element deleted in it; the loop after
    // the revert does the reverse for keys made in the set.
    for (const QString& k : keysBefore)
      if (!keysInSet.contains(k)) { EXPECT_FALSE(FoundByKey(t, k)) << "seed " << seed << " deleted " << k.toStdString(); }
    ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
    ASSERT_EQ(SnapshotChangeSets(t), before) << "seed " << seed;
    for (const QString& k : keysInSet)
      if (!keysBefore.contains(k)) { EXPECT_FALSE(FoundByKey(t, k)) << "seed " << seed << " made " << k.toStdString(); }
    // The model goes on working after the revert.
    for (int step = 0; step < 10; ++step) RandomWrite(t, rng, step);
  }
}

TEST(ObjsrvChangeSetRevert, InnerSetsCommitIntoTheOuterAndRevertAlone) {
  for (unsigned seed = 100; seed < 120; ++seed) {
    TestingModel t;
    LoadFixture(t);
    std::mt19937 rng(seed);
    const QString start = SnapshotChangeSets(t);
    ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
    for (int step = 0; step < 8; ++step) RandomWrite(t, rng, step);
    const QString outer = SnapshotChangeSets(t);
    ASSERT_NE(outer, start) << "seed " << seed;
    {
      // Opened while the outer set is open, so it nests. Its destructor reverts it unless Commit
      // was called.
      ChangeSetScope inner(t.Root());
      ASSERT_TRUE(inner.IsOpen());
      for (int step = 0; step < 8; ++step) RandomWrite(t, rng, step);
    }  // left without a commit: only the inner writes go
    ASSERT_EQ(SnapshotChangeSets(t), outer) << "seed " << seed;
    {
      ChangeSetScope inner(t.Root());
      for (int step = 0; step < 8; ++step) RandomWrite(t, rng, step);
      // Commits into the outer set, not for good: the outer revert below still has to undo these
      // eight writes, together with the eight before them and the four after.
      ASSERT_EQ(inner.Commit(), S_OK);
    }
    for (int step = 0; step < 4; ++step) RandomWrite(t, rng, step);
    ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
    ASSERT_EQ(SnapshotChangeSets(t), start) << "seed " << seed;
  }
}

// A failed import: the files read in the set go again, and with them what they resolved.
TEST(ObjsrvChangeSetRevert, DocumentsAddedInTheSetGo) {
  TestingModel t;
  LoadFixture(t);
  const QString before = SnapshotChangeSets(t);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  // Brings the /Elsewhere/u32 that "Lost" refers to, and a further part of /Shared. The revert
  // must therefore take elements out of a package that stays, and list the reference as unresolved
  // again.
  t.model().AddDocument(QStringLiteral("more.arxml"), TreeFromPackages(R"(
    <AR-PACKAGE><SHORT-NAME>Elsewhere</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u32</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u32</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    </ELEMENTS></AR-PACKAGE>)"));
  EXPECT_NE(SnapshotChangeSets(t), before);
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(SnapshotChangeSets(t), before);
}

// Renames that put an element into another kind-and-name chain and back: the first answer of
// FindByTypeAndName must be the one it was.
TEST(ObjsrvChangeSetRevert, KindAndNameOrderSurvivesRenames) {
  TestingModel t;
  auto a = t.Package("A"), b = t.Package("B"), c = t.Package("C");
  auto ta = t.DataType(a, "T"), tb = t.DataType(b, "T"), tc = t.DataType(c, "T");
  // The chains run through these steps as follows: T holds a, b, c; then T b, c and U a; then T b
  // and U a, c; then T b, a and U c. The revert must bring back T a, b, c, which putting the names
  // back in any order would not ensure.
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(ta->SetShortName(QStringLiteral("U")), S_OK);
  ASSERT_EQ(tc->SetShortName(QStringLiteral("U")), S_OK);
  ASSERT_EQ(ta->SetShortName(QStringLiteral("T")), S_OK);  // now last in the chain of "T"
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  ComPtr<IElement> first;
  ASSERT_EQ(t.Root()->FindByTypeAndName(kind::kDataType, QStringLiteral("T"), &first), S_OK);
  EXPECT_EQ(KeyOf(first.Get()), KeyOf(ta.Get()));
  // With b and a deleted, c must answer: its own rename was undone too, and it is still linked
  // behind the other two.
  ASSERT_EQ(tb->Delete(), S_OK);
  ASSERT_EQ(ta->Delete(), S_OK);
  ASSERT_EQ(t.Root()->FindByTypeAndName(kind::kDataType, QStringLiteral("T"), &first), S_OK);
  EXPECT_EQ(KeyOf(first.Get()), KeyOf(tc.Get()));
}

TEST(ObjsrvChangeSetRevert, ScopeCommitsOnSuccessAndRevertsOtherwise) {
  TestingModel t;
  auto p = t.Package("P");
  {
    ChangeSetScope scope(t.Root());
    t.DataType(p, "Kept");
    EXPECT_EQ(scope.Commit(), S_OK);
  }
  try {
    // Declared inside the try block, so that unwinding destroys the scope, and reverts its set,
    // before the handler runs. The first "Gone" was made without error and must go with it. If the
    // second did not throw, Commit would keep them and the check for /P/Gone would fail.
    ChangeSetScope scope(t.Root());
    t.DataType(p, "Gone");
    t.DataType(p, "Gone");  // the name is taken: the builder throws
    scope.Commit();
  } catch (const mr::com::ComError&) {
  }
  EXPECT_TRUE(t.Find(QStringLiteral("/P/Kept")));
  EXPECT_FALSE(t.Find(QStringLiteral("/P/Gone")));
  // A scope given no model opens nothing and can be destroyed as usual; a Commit on it reports
  // E_UNEXPECTED and not success.
  ChangeSetScope idle(nullptr);
  EXPECT_FALSE(idle.IsOpen());
  EXPECT_EQ(idle.Commit(), E_UNEXPECTED);
}

}  // namespace
