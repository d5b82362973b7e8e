// The events a view follows the model by, the name check of the dialogs, a move under a new
// name, lists of references of one role and children at a position.
#include <functional>

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

QString PathOrTop(IElement* e) { return e ? PathOf(e) : QStringLiteral("(top)"); }

// Records every event, the ones for views included, as short lines. A data type's detail
// object is deleted with it and reports under the type's path.
class ViewRecorder : public mr::com::ComObject<IModelEvents> {
 public:
  QStringList lines;
  void OnItemCreated(IElement* e) override {
    int k = 0;
    e->GetModelTypeId(&k);
    lines << QStringLiteral("created %1 %2").arg(PathOf(e)).arg(k);
  }
  void OnItemPreDelete(IElement* e) override { lines << "predelete " + PathOf(e); }
  void OnItemDeleted(const QString&, int, const QString& path) override { lines << "deleted " + path; }
  void OnItemChanged(IElement* e, Prop p) override { lines << QStringLiteral("changed %1 %2").arg(PathOf(e), PropertyName(p)); }
  void OnItemChangedFrom(IElement* e, Prop p, const QVariant& old) override {
    // An invalid QVariant stands for a property that had no value and prints as (none). A list is
    // joined with commas, so an old list of /Maps/M1 and /Maps/Gone reads "/Maps/M1,/Maps/Gone";
    // other values go through toString, as category 12 does.
    QString was = old.isValid() ? (old.typeId() == QMetaType::QStringList ? old.toStringList().join(u',') : old.toString())
                                : QStringLiteral("(none)");
    lines << QStringLiteral("changed %1 %2 from %3").arg(PathOf(e), PropertyName(p), was);
  }
  void OnItemRenamed(IElement* e, const QString& old) override { lines << "renamed " + old + " " + PathOf(e); }
  void OnItemMoved(IElement* e, IElement* from, IElement* to) override {
    lines << QStringLiteral("moved %1 from %2 to %3").arg(PathOf(e), PathOrTop(from), PathOrTop(to));
  }
  void OnReferenceResolved(IElement* owner, const QString& path, IElement* target) override {
    lines << QStringLiteral("resolved %1 %2 %3").arg(PathOf(owner), path, PathOf(target));
  }
  void OnReferenceUnresolved(IElement* owner, const QString& path) override {
    lines << QStringLiteral("unresolved %1 %2").arg(PathOf(owner), path);
  }
  void OnBatchBegin() override { lines << "batch"; }
  void OnBatchEnd() override { lines << "end"; }
  void OnSaved(const QString& path) override { lines << "saved " + path; }
  void OnAccessStateChanged(int, int) override {}
};

// A small model with a recorder attached. D is the one element that refers to u8, while u16 has no
// referrer, so a case can pick u8 to see references react and u16 to see an element's own events
// alone.
struct Scene {
  TestingModel t;
  ComPtr<IElement> p, q, u8, u16, sr, de, swc;
  ComPtr<ViewRecorder> rec = mr::com::MakeComObject<ViewRecorder>();
  Scene() {
    p = t.Package("P");
    q = t.Package("Q");
    u8 = t.DataType(p, "u8");
    u16 = t.DataType(p, "u16");
    sr = t.Interface(p, "If", 1);
    de = t.DataElement(sr, "D", u8);
    swc = t.ComponentType(p, "Swc", 73);
    mr::com::Cookie cookie = 0;
    // The recorder is attached last, so building the scene leaves no lines and each case starts
    // from an empty list. The cookie is not kept: nothing detaches the recorder during a test.
    t.Root()->AdviseModelEvents(rec.Get(), &cookie);
  }
};

TEST(ObjsrvViewEvents, SequenceOfEachKindOfChange) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> write;
    QStringList expected;
  };
  const Case cases[] = {
      {"property with its old value",
       [](Scene& m) {
         m.de->SetProperty(Prop::Description, QStringLiteral("first"));
         m.de->SetProperty(Prop::Description, QStringLiteral("second"));
       },
       {"changed /P/If/D Description from (none)", "changed /P/If/D Description from first"}},
      {"writes that change nothing",
       [](Scene& m) {
         // Each of these four writes what is there already: D refers to u8, u8 has that name,
         // Description is unset and u8 lies in P. The expected list is empty, so a write must
         // compare with the current state before it reports.
         m.de->SetReference(Prop::DataType, m.u8.Get());
         m.u8->SetShortName(QStringLiteral("u8"));
         m.de->SetProperty(Prop::Description, QVariant());
         m.t.Service()->MoveInto(m.u8.Get(), m.p.Get());
       },
       {}},
      {"reference with its old path",
       [](Scene& m) { m.de->SetReference(Prop::DataType, m.u16.Get()); },
       {"changed /P/If/D DataType from /P/u8"}},
      {"move with old and new parent",
       [](Scene& m) { m.t.Service()->MoveInto(m.u16.Get(), m.q.Get()); },
       {"moved /Q/u16 from /P to /Q"}},
      {"move under a new name",
       [](Scene& m) { m.t.Service()->MoveAndRename(m.u8.Get(), m.q.Get(), QStringLiteral("byte")); },
       {"renamed u8 /Q/byte", "moved /Q/byte from /P to /Q"}},
      {"a target deleted and made again",
       [](Scene& m) {
         // Type and detail object both report their deletion under /P/u8, hence the two equal
         // lines. D keeps the path as text when its target goes, which is why a new type at the
         // same path resolves it again without a write to D.
         m.u8->Delete();
         m.t.DataType(m.p, "u8");
       },
       {"predelete /P/u8", "deleted /P/u8", "deleted /P/u8", "unresolved /P/If/D /P/u8", "created /P/u8 62",
        "resolved /P/If/D /P/u8 /P/u8"}},
      {"a target renamed to the path a reference names",
       [](Scene& m) {
         m.u8->SetShortName(QStringLiteral("x"));  // the reference follows
         // The rename above has changed the reference text to /P/x, and that is the old value
         // reported here, not /P/u8.
         m.de->SetReference(Prop::DataType, nullptr);
         m.u16->SetShortName(QStringLiteral("u8"));
       },
       {"renamed u8 /P/x", "changed /P/If/D DataType from /P/x", "renamed u16 /P/u8"}},
      {"a category change makes a new detail object",
       [](Scene& m) { m.u8->SetProperty(Prop::Category, 14); },
       {"deleted /P/u8", "created /P/u8 258", "changed /P/u8 Category from 12"}},
      {"a change set: one batch, nothing for what was made and deleted in it",
       [](Scene& m) {
         m.t.Root()->BeginChangeSet();
         auto tmp = m.t.DataType(m.p, "Tmp");
         tmp->SetProperty(Prop::Description, QStringLiteral("gone soon"));
         m.u16->SetShortName(QStringLiteral("word"));
         tmp->Delete();
         m.t.Root()->CommitChangeSet();
       },
       {"batch", "renamed u16 /P/word", "end"}},
      {"nested sets send at the outer commit; an inner revert drops its own",
       [](Scene& m) {
         m.t.Root()->BeginChangeSet();
         m.u16->SetShortName(QStringLiteral("word"));
         m.t.Root()->BeginChangeSet();
         m.u8->SetShortName(QStringLiteral("byte"));
         // This takes back the renaming of u8 together with its event. The outer set stays open
         // and keeps the rename of u16 made before the inner one began.
         m.t.Root()->RevertChangeSet();
         m.t.Root()->BeginChangeSet();
         m.t.DataType(m.q, "Kept");
         // An inner commit sends nothing by itself: the creation of Kept joins the events of the
         // outer set.
         m.t.Root()->CommitChangeSet();
         // The marker comes first in the expected lines, which shows that no event had left before
         // the outer commit.
         m.rec->lines << "(inner done)";
         m.t.Root()->CommitChangeSet();
       },
       {"(inner done)", "batch", "renamed u16 /P/word", "created /Q/Kept 62", "end"}},
  };
  for (const Case& c : cases) {
    Scene m;
    c.write(m);
    EXPECT_EQ(m.rec->lines.join(u'\n').toStdString(), c.expected.join(u'\n').toStdString()) << c.what;
  }
}

TEST(ObjsrvViewEvents, LoadAndImportAreOneBatchWithoutElementEvents) {
  Scene m;
  ASSERT_EQ(m.t.Root()->BeginChangeSet(), S_OK);
  // The package and its type T would each be reported as created if they were made by calls.
  // Loading reports neither, so a listener has to look up the new elements itself when the batch
  // ends.
  m.t.model().AddDocument(QStringLiteral("more.arxml"), TreeFromPackages(R"(
    <AR-PACKAGE><SHORT-NAME>More</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    </ELEMENTS></AR-PACKAGE>)"));
  ASSERT_EQ(m.t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(m.rec->lines, (QStringList{"batch", "end"}));
  EXPECT_TRUE(m.t.Find(QStringLiteral("/More/T")));
}

TEST(ObjsrvNameCheck, AnswersTheCodesTheDialogsExpect) {
  Scene m;
  auto port = m.t.Port(m.swc, "Out", 0, m.sr);
  struct Case {
    // The same name gets a different answer by kind: in P, "u8" for a data type is taken in the
    // workspace, while for a port interface it is used by another object, since the element there
    // is of another kind.
    int kind;
    const char* name;
    // With a null owner the element's own parent is searched: u16 lies in P, so "u8" is taken
    // there. With no element either, as for the packages below, the top level is searched.
    IElement* owner;
    // The element that wants the name, or null for one still to be made. It does not clash with
    // itself, so u8 may keep "u8".
    IElement* element;
    HRESULT hr;
  } const cases[] = {
      {kind::kDataType, "u32", m.p.Get(), nullptr, S_OK},
      {kind::kDataType, "u8", m.p.Get(), nullptr, kNameTakenInWorkspace},
      {kind::kDataType, "u8", m.p.Get(), m.u8.Get(), S_OK},          // its own name
      {kind::kDataType, "u8", m.q.Get(), nullptr, S_OK},             // another package
      {kind::kDataType, "u8", nullptr, m.u16.Get(), kNameTakenInWorkspace},  // where u16 is
      {kind::kPortInterface, "u8", m.p.Get(), nullptr, kNameUsedByOtherObject},
      {kind::kDataType, "If", m.p.Get(), m.u16.Get(), kNameUsedByOtherObject},
      {kind::kPortPrototype, "Out", m.swc.Get(), nullptr, kNameTakenInWorkspace},
      {kind::kPortPrototype, "Out", m.swc.Get(), port.Get(), S_OK},
      {kind::kPackage, "P", nullptr, nullptr, kNameTakenInWorkspace},
      {kind::kPackage, "New", nullptr, nullptr, S_OK},
      {kind::kDataType, "9lives", m.p.Get(), nullptr, MR_E_NAME_INVALID},
      {kind::kDataType, "", m.p.Get(), nullptr, MR_E_NAME_INVALID},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m.t.Service()->CheckName(c.kind, QString::fromLatin1(c.name), c.owner, c.element), c.hr) << c.name;
}

TEST(ObjsrvMoveAndRename, OneWriteWithReferencesFollowing) {
  Scene m;
  ASSERT_EQ(m.t.Service()->MoveAndRename(m.u8.Get(), m.q.Get(), QStringLiteral("Byte")), S_OK);
  QString path;
  m.de->GetReferencePath(Prop::DataType, &path);
  EXPECT_EQ(path, QStringLiteral("/Q/Byte"));
  EXPECT_EQ(PathOf(m.u8.Get()), QStringLiteral("/Q/Byte"));
  // Refusals change nothing: a name taken in the target, a name that is no short name.
  m.t.DataType(m.p, "Byte");
  auto clash = m.t.DataType(m.q, "Other");
  EXPECT_EQ(m.t.Service()->MoveAndRename(clash.Get(), m.p.Get(), QStringLiteral("Byte")), MR_E_NAME_EXISTS);
  EXPECT_EQ(m.t.Service()->MoveAndRename(clash.Get(), m.p.Get(), QStringLiteral("{1F2E}")), MR_E_NAME_INVALID);
  EXPECT_EQ(PathOf(clash.Get()), QStringLiteral("/Q/Other"));
  // Into the package it is in already: a plain rename.
  ASSERT_EQ(m.t.Service()->MoveAndRename(clash.Get(), m.q.Get(), QStringLiteral("Renamed")), S_OK);
  EXPECT_EQ(PathOf(clash.Get()), QStringLiteral("/Q/Renamed"));
}

// A component whose internal behaviour lists data type mapping sets, as a tool writes it.
const char* const kMappingFixture = R"(
  <AR-PACKAGE><SHORT-NAME>Maps</SHORT-NAME><ELEMENTS>
    <DATA-TYPE-MAPPING-SET><SHORT-NAME>M1</SHORT-NAME></DATA-TYPE-MAPPING-SET>
    <DATA-TYPE-MAPPING-SET><SHORT-NAME>M2</SHORT-NAME></DATA-TYPE-MAPPING-SET>
    <DATA-TYPE-MAPPING-SET><SHORT-NAME>M3</SHORT-NAME></DATA-TYPE-MAPPING-SET>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
    <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>App</SHORT-NAME>
      <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>AppBehavior</SHORT-NAME>
        <DATA-TYPE-MAPPING-REFS>
          <DATA-TYPE-MAPPING-REF DEST="DATA-TYPE-MAPPING-SET">/Maps/M1</DATA-TYPE-MAPPING-REF>
          <DATA-TYPE-MAPPING-REF DEST="DATA-TYPE-MAPPING-SET">/Maps/Gone</DATA-TYPE-MAPPING-REF>
        </DATA-TYPE-MAPPING-REFS>
      </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
    </APPLICATION-SW-COMPONENT-TYPE>
    <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Empty</SHORT-NAME></APPLICATION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>)";
// Path of element names from the component down to the reference element. The last step names the
// entries of the list and the steps before it the containers around them. The service methods take
// this path as the role of the list.
const QString kMappingsViewEvents = QStringLiteral("INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/DATA-TYPE-MAPPING-REFS/DATA-TYPE-MAPPING-REF");

// One text for the whole list, in order, with "?" after a path that has no target. The return code
// is not looked at: if nothing is filled in, the text is empty.
QString ListText(TestingModel& t, const ComPtr<IElement>& e) {
  QList<ReferenceEntry> list;
  t.Service()->GetReferenceList(e.Get(), kMappingsViewEvents, &list);
  QStringList out;
  for (const auto& entry : list) out << entry.path + (entry.target ? QString() : QStringLiteral("?"));
  return out.join(u' ');
}

TEST(ObjsrvReferenceLists, ReadInsertRemoveReorder) {
  TestingModel t;
  t.model().AddDocument(QStringLiteral("swcs.arxml"), TreeFromPackages(kMappingFixture));
  auto app = t.Find(QStringLiteral("/Swcs/App"));
  auto m2 = t.Find(QStringLiteral("/Maps/M2")), m3 = t.Find(QStringLiteral("/Maps/M3"));
  ASSERT_TRUE(app && m2 && m3);
  // The second entry names nothing in the fixture. It is still listed and holds position 1, so
  // positions count unresolved entries too.
  EXPECT_EQ(ListText(t, app), QStringLiteral("/Maps/M1 /Maps/Gone?"));
  ASSERT_EQ(t.Service()->InsertReference(app.Get(), kMappingsViewEvents, 0, m3.Get()), S_OK);
  // Position -1 appends. From M1, Gone the two insertions give M3, M1, Gone and then M3, M1, Gone,
  // M2.
  ASSERT_EQ(t.Service()->InsertReference(app.Get(), kMappingsViewEvents, -1, m2.Get()), S_OK);
  EXPECT_EQ(ListText(t, app), QStringLiteral("/Maps/M3 /Maps/M1 /Maps/Gone? /Maps/M2"));
  // The target is the position the entry has afterwards: taking M3 out leaves three entries, and
  // it goes in again as number 3, counted from 0, at the end.
  ASSERT_EQ(t.Service()->MoveReference(app.Get(), kMappingsViewEvents, 0, 3), S_OK);
  EXPECT_EQ(ListText(t, app), QStringLiteral("/Maps/M1 /Maps/Gone? /Maps/M2 /Maps/M3"));
  ASSERT_EQ(t.Service()->RemoveReference(app.Get(), kMappingsViewEvents, 1), S_OK);
  EXPECT_EQ(ListText(t, app), QStringLiteral("/Maps/M1 /Maps/M2 /Maps/M3"));
  // The inserted entries are references like loaded ones: they follow a rename.
  ASSERT_EQ(m3->SetShortName(QStringLiteral("Third")), S_OK);
  EXPECT_EQ(ListText(t, app), QStringLiteral("/Maps/M1 /Maps/M2 /Maps/Third"));
  ComPtr<ICollection> referrers;
  m3->GetAllReferrers(&referrers);
  int n = 0;
  referrers->GetCount(&n);
  EXPECT_EQ(n, 1);
  // Out of range changes nothing.
  EXPECT_EQ(t.Service()->RemoveReference(app.Get(), kMappingsViewEvents, 3), E_INVALIDARG);
  // Three entries are left, so valid positions for removal are 0 to 2. Positions past the end are
  // refused rather than pulled back to the end.
  EXPECT_EQ(t.Service()->InsertReference(app.Get(), kMappingsViewEvents, 5, m2.Get()), E_INVALIDARG);
  EXPECT_EQ(t.Service()->MoveReference(app.Get(), kMappingsViewEvents, 0, 7), E_INVALIDARG);
  EXPECT_EQ(t.Service()->GetReferenceList(app.Get(), QStringLiteral("A/B[2]"), nullptr), E_POINTER);
  QList<ReferenceEntry> none;
  EXPECT_EQ(t.Service()->GetReferenceList(app.Get(), QStringLiteral("A/B[2]"), &none), E_INVALIDARG);
  // The first entry of an element without the list makes its containers.
  auto empty = t.Find(QStringLiteral("/Swcs/Empty"));
  // A missing list is S_FALSE, which is a success code, so a caller that tests with FAILED sees an
  // empty list and no error.
  EXPECT_EQ(t.Service()->GetReferenceList(empty.Get(), kMappingsViewEvents, &none), S_FALSE);
  ASSERT_EQ(t.Service()->InsertReference(empty.Get(), kMappingsViewEvents, -1, m2.Get()), S_OK);
  EXPECT_EQ(ListText(t, empty), QStringLiteral("/Maps/M2"));
  m2->GetAllReferrers(&referrers);
  referrers->GetCount(&n);
  EXPECT_EQ(n, 2);
}

TEST(ObjsrvReferenceLists, EventsAndRevert) {
  TestingModel t;
  t.model().AddDocument(QStringLiteral("swcs.arxml"), TreeFromPackages(kMappingFixture));
  auto app = t.Find(QStringLiteral("/Swcs/App"));
  auto m2 = t.Find(QStringLiteral("/Maps/M2"));
  auto rec = mr::com::MakeComObject<ViewRecorder>();
  mr::com::Cookie cookie = 0;
  t.Root()->AdviseModelEvents(rec.Get(), &cookie);
  ASSERT_EQ(t.Service()->InsertReference(app.Get(), kMappingsViewEvents, 1, m2.Get()), S_OK);
  ASSERT_EQ(t.Service()->MoveReference(app.Get(), kMappingsViewEvents, 1, 1), S_OK);  // nothing to do
  // The insertion at 1 gives the one line; the move from 1 to 1 adds none. The list is reported on
  // the component, with "?" in the place of a property name and the whole former list as the old
  // value.
  EXPECT_EQ(rec->lines, QStringList{"changed /Swcs/App ? from /Maps/M1,/Maps/Gone"});
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  t.Service()->RemoveReference(app.Get(), kMappingsViewEvents, 0);
  // The removal leaves M2, Gone and this turns them round to Gone, M2. The revert has to bring
  // back both the removed entry and the order M1, M2, Gone.
  t.Service()->MoveReference(app.Get(), kMappingsViewEvents, 0, 1);
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(ListText(t, app), QStringLiteral("/Maps/M1 /Maps/M2 /Maps/Gone?"));
}

TEST(ObjsrvChildPositions, CreateAndMoveAmongTheSameKind) {
  Scene m;
  auto ports = [&] {
    ComPtr<ICollection> c;
    m.swc->GetChildrenOfKind(kind::kPortPrototype, &c);
    int n = 0;
    c->GetCount(&n);
    QStringList names;
    // Collections count from 1, unlike the positions used by the service, which count from 0.
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      c->GetItem(i, &e);
      names << NameOf(e.Get());
    }
    return names.join(u' ');
  };
  m.t.Port(m.swc, "A", 0, m.sr);
  auto b = m.t.Port(m.swc, "B", 1, m.sr);
  // The runnable is a child of the same component and is there to show that positions count among
  // the ports alone.
  m.t.Create(kind::kRunnable, m.swc, "Run");
  ComPtr<IElement> first, middle;
  ASSERT_EQ(m.t.Service()->CreateChildAt(m.swc.Get(), kind::kPortPrototype, QStringLiteral("First"), 0, 0, &first), S_OK);
  // The last number is the position. A, B becomes First, A, B with the insertion at 0, and Mid at
  // 2 then lands between A and B.
  ASSERT_EQ(m.t.Service()->CreateChildAt(m.swc.Get(), kind::kPortPrototype, QStringLiteral("Mid"), 1, 2, &middle), S_OK);
  EXPECT_EQ(ports(), QStringLiteral("First A Mid B"));
  m.rec->lines.clear();
  ASSERT_EQ(m.t.Service()->MoveChildTo(b.Get(), 0), S_OK);
  ASSERT_EQ(m.t.Service()->MoveChildTo(first.Get(), -1), S_OK);
  // The two moves before gave B, First, A, Mid and then, with -1 for the end, B, A, Mid, First. A
  // position past the end is accepted here, unlike in the reference lists, where it is refused.
  ASSERT_EQ(m.t.Service()->MoveChildTo(first.Get(), 9), S_OK);  // last already: nothing
  EXPECT_EQ(ports(), QStringLiteral("B A Mid First"));
  // A change of order is reported as a move whose old and new parent are the same, so a listener
  // cannot take a move event as a sign of a new parent.
  EXPECT_EQ(m.rec->lines, (QStringList{"moved /P/Swc/B from /P/Swc to /P/Swc", "moved /P/Swc/First from /P/Swc to /P/Swc"}));
  // The file holds the same order.
  const auto& tree = m.t.model().Document(0);
  QStringList inFile;
  ComPtr<IElement> x;
  mr::xml::NodeId portsNode = tree.Descend(tree.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/APPLICATION-SW-COMPONENT-TYPE/PORTS");
  ASSERT_NE(portsNode, mr::xml::kNoNode);
  for (mr::xml::NodeId n = tree.FirstChildElement(portsNode); n != mr::xml::kNoNode; n = tree.NextSiblingElement(n))
    inFile << QString::fromStdString(tree.ElementText(tree.FirstChildElement(n, mr::xml::Names::Intern("SHORT-NAME"))));
  EXPECT_EQ(inFile.join(u' '), QStringLiteral("B A Mid First"));
  // A refused creation leaves nothing behind.
  ComPtr<IElement> none;
  EXPECT_EQ(m.t.Service()->CreateChildAt(m.swc.Get(), kind::kPortPrototype, QStringLiteral("A"), 0, 0, &none), MR_E_NAME_EXISTS);
  EXPECT_EQ(ports(), QStringLiteral("B A Mid First"));
}

class LineRecorder : public mr::com::ComObject<IMerovanBOEvents> {
 public:
  QStringList lines;
  HRESULT MerovanBOOutputLine(const QString& text, int, int) override {
    lines << text;
    return S_OK;
  }
};

// The sink lists number their cookies each from 1; the model's cookies name one sink of one
// list, so that ending one never ends another list's sink of the same number.
TEST(ObjsrvViewEvents, ACookieEndsItsOwnSinkOnly) {
  TestingModel t;
  auto views = mr::com::MakeComObject<ViewRecorder>();
  auto more = mr::com::MakeComObject<ViewRecorder>();
  auto output = mr::com::MakeComObject<LineRecorder>();
  mr::com::Cookie view = 0, line = 0, second = 0;
  ASSERT_EQ(t.Root()->AdviseModelEvents(views.Get(), &view), S_OK);
  ASSERT_EQ(t.Root()->AdviseBOEvents(output.Get(), &line), S_OK);
  ASSERT_EQ(t.Root()->AdviseModelEvents(more.Get(), &second), S_OK);
  EXPECT_NE(view, 0u);
  EXPECT_NE(view, line);
  EXPECT_NE(line, second);
  // The cookie is passed in again and used below to end the first sink, so a refused call must
  // leave its value alone.
  EXPECT_EQ(t.Root()->AdviseModelEvents(nullptr, &view), E_POINTER);

  ASSERT_EQ(t.Root()->Unadvise(line), S_OK);
  EXPECT_EQ(t.Root()->Unadvise(line), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(t.Root()->Unadvise(second + 1000), CONNECT_E_NOCONNECTION);
  const QString madeP = QStringLiteral("created /P %1").arg(kind::kPackage);
  const QString madeQ = QStringLiteral("created /Q %1").arg(kind::kPackage);
  t.Package("P");
  // The output sink was ended, so this line has nobody to reach. Both view sinks still got the
  // package made before it, which shows that ending the output sink ended neither of them.
  t.model().FireOutputLine(QStringLiteral("said"), 0, 0);
  EXPECT_EQ(views->lines, (QStringList{madeP}));
  EXPECT_EQ(more->lines, views->lines);
  EXPECT_TRUE(output->lines.isEmpty());

  ASSERT_EQ(t.Root()->Unadvise(view), S_OK);
  t.Package("Q");
  EXPECT_EQ(views->lines, (QStringList{madeP}));
  EXPECT_EQ(more->lines, (QStringList{madeP, madeQ}));
}

}  // namespace
