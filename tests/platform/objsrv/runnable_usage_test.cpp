// The runnables' use of exclusive areas and inter-runnable variables: read from the files,
// written into the runnable's XML in the content model's order, kept in the reference index.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "platform/xml/arschema.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
namespace ars = mr::xml::arschema;
namespace xml = mr::xml;

namespace {

// The count starts at -1, so if GetCount stores nothing, the loop in PathsOf does not run and a
// comparison with a real count fails.
int CountOfRunnableUsage(const ComPtr<ICollection>& c) {
  int n = -1;
  c->GetCount(&n);
  return n;
}

// Keeps the collection's own order; a caller that compares against a fixed list has to sort. Items
// are numbered from 1, hence the inclusive end.
QStringList PathsOf(const ComPtr<ICollection>& c) {
  QStringList out;
  for (int i = 1; i <= CountOfRunnableUsage(c); ++i) {
    ComPtr<IElement> e;
    c->GetItem(i, &e);
    out << PathOf(e.Get());
  }
  return out;
}

// The referrers' paths, sorted, as one text.
std::string ReferrerPaths(const ComPtr<IElement>& e) {
  // An element without referrers gives an empty text, which the tests use to state that nothing
  // refers to it. Sorting is needed because the index promises these tests no order.
  ComPtr<ICollection> c;
  EXPECT_EQ(e->GetAllReferrers(&c), S_OK);
  QStringList paths = PathsOf(c);
  paths.sort();
  return paths.join(u' ').toStdString();
}

// The element node with the tag and short name (depth first).
xml::NodeId FindNode(const xml::DocTree& t, xml::NodeId from, std::string_view tag, std::string_view name) {
  // Only elements below the starting node are candidates, never the node itself. A child is tested
  // before its own descendants, so of two matches nested in each other the outer one is returned.
  for (xml::NodeId c = t.FirstChildElement(from); c != xml::kNoNode; c = t.NextSiblingElement(c)) {
    xml::NodeId sn = t.Descend(c, "SHORT-NAME");
    // The missing SHORT-NAME is ruled out before its text is read, as many elements have none.
    if (t.TagName(c) == tag && sn != xml::kNoNode && t.ElementText(sn) == name) return c;
    if (xml::NodeId n = FindNode(t, c, tag, name); n != xml::kNoNode) return n;
  }
  return xml::kNoNode;
}

// The element content below node as one line: TAG(...) for elements with children,
// TAG[DEST]=text for leaves; the node's own SHORT-NAME is left out.
std::string Outline(const xml::DocTree& t, xml::NodeId node, bool top = true) {
  std::string out;
  for (xml::NodeId c = t.FirstChildElement(node); c != xml::kNoNode; c = t.NextSiblingElement(c)) {
    // Only the outermost call skips the name. Deeper ones are kept, since the names given to the
    // variable accesses are part of what the tests compare, as in
    // VARIABLE-ACCESS(SHORT-NAME=Irv_Read ...).
    if (top && t.TagName(c) == "SHORT-NAME") continue;
    if (!out.empty()) out += ' ';
    out += t.TagName(c);
    // An element with children prints as TAG(...) and its own attributes are left out, so DEST
    // shows up only on leaves, which is where the references are.
    if (t.HasElementChildren(c)) {
      out += '(' + Outline(t, c, false) + ')';
      continue;
    }
    bool found = false;
    std::string_view dest = t.Attribute(c, xml::Names::Intern("DEST"), &found);
    // The flag decides, not the text, so a DEST that is present but empty still prints as [] and
    // differs from one that is absent.
    if (found) out += '[' + std::string(dest) + ']';
    out += '=' + t.ElementText(c);
  }
  return out;
}

// Every element below node is one the content model allows there, in its order.
bool InContentModelOrder(const xml::DocTree& t, xml::NodeId node, std::string* fault) {
  // The definition depends on where the node stands, so it is resolved from the tree and not from
  // the tag alone.
  const ars::ElementDef def = ars::ResolveNode(t, node);
  if (def == ars::kNoElement) {
    *fault = std::string(t.TagName(node)) + " is not in the content model here";
    return false;
  }
  const ars::TypeDef type = ars::ElementType(def);
  std::size_t last = 0;
  for (xml::NodeId c = t.FirstChildElement(node); c != xml::kNoNode; c = t.NextSiblingElement(c)) {
    std::size_t pos = 0;
    // All schema versions are accepted, so this judges place and order, not whether an element
    // fits one particular version.
    if (ars::FindSubElement(type, t.Tag(c), ars::AllVersions(), &pos) == ars::kNoElement) {
      *fault = std::string(t.TagName(c)) + " is not allowed in " + std::string(t.TagName(node));
      return false;
    }
    // Equal positions are allowed, because an element may repeat: positions 2, 2, 5 pass, while 5
    // followed by 2 is reported.
    if (pos < last) {
      *fault = std::string(t.TagName(c)) + " is out of order in " + std::string(t.TagName(node));
      return false;
    }
    last = pos;
    // The first fault found ends the search and travels up unchanged, so the text names the
    // innermost place. Without a fault the string is not touched.
    if (!InContentModelOrder(t, c, fault)) return false;
  }
  return true;
}

// The -1 tells an answer of 0 from no answer at all, and the expectation reports a failed call
// without ending the test.
int Usage(TestingModel& t, const ComPtr<IElement>& runnable, const ComPtr<IElement>& element) {
  int v = -1;
  EXPECT_EQ(t.Service()->GetRunnableUsage(runnable.Get(), element.Get(), &v), S_OK);
  return v;
}

// Writes down creations, deletions and changes as one line each, in the order they arrive, so a
// test can compare the whole sequence at once. The other events are ignored and cannot disturb
// that comparison.
class Recorder : public mr::com::ComObject<IModelEvents> {
 public:
  QStringList lines;
  void OnItemCreated(IElement* e) override { lines << "created " + PathOf(e); }
  void OnItemPreDelete(IElement*) override {}
  // The path comes as text with the event, as there is no element to ask for it any more.
  void OnItemDeleted(const QString&, int, const QString& path) override { lines << "deleted " + path; }
  void OnItemChanged(IElement* e, Prop) override { lines << "changed " + PathOf(e); }
  void OnItemRenamed(IElement*, const QString&) override {}
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}
};

// A component with two runnables, an exclusive area and an inter-runnable variable; new XML is
// placed in the content model's order, as the persistence layer has it.
struct Behaviour {
  // Declared first and therefore destroyed last: the element pointers below are released while the
  // model still exists.
  TestingModel t;
  ComPtr<IElement> pkg, swc, run, other, area, variable, u8;
  Behaviour() {
    // The hook has to be set before anything is created, since it decides the place of each new
    // XML element. Without it, RunOutline's order check would not be testing the content model's
    // positions.
    t.model().SetChildOrderHook([](const xml::DocTree& doc, xml::NodeId parent, xml::NameId tag) {
      return ars::InsertPosition(doc, parent, tag);
    });
    pkg = t.Package("P");
    u8 = t.DataType(pkg, "u8");
    swc = t.ComponentType(pkg, "Swc", 73);
    run = t.Create(kind::kRunnable, swc, "Run");
    other = t.Create(kind::kRunnable, swc, "Other");
    area = t.Create(kind::kExclusiveArea, swc, "Area");
    variable = t.Create(kind::kInterRunnableVariable, swc, "Irv");
    // The data type gives the variable a valid reference; u8 also serves the refusal test as an
    // element of a wrong kind.
    t.SetRef(variable, Prop::DataType, u8);
  }
  const xml::DocTree& Doc() { return t.model().Document(0); }
  // Besides giving the text, each call checks that the runnable exists and that its XML is in
  // order, so every comparison with an outline includes these checks. They are expectations and
  // not assertions because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  std::string RunOutline() {
    xml::NodeId n = FindNode(Doc(), Doc().Root(), "RUNNABLE-ENTITY", "Run");
    EXPECT_NE(n, xml::kNoNode);
    std::string fault;
    EXPECT_TRUE(InContentModelOrder(Doc(), n, &fault)) << fault;
    return Outline(Doc(), n);
  }
};

TEST(ObjsrvRunnableUsage, BitsAreAddedAndRemovedInTheRunnablesXml) {
  Behaviour b;
  const std::string areaPath = PathOf(b.area.Get()).toStdString();
  const std::string irvPath = PathOf(b.variable.Get()).toStdString();
  const std::string canEnter = "CAN-ENTER-EXCLUSIVE-AREA-REFS(CAN-ENTER-EXCLUSIVE-AREA-REF[EXCLUSIVE-AREA]=" + areaPath + ")";
  const std::string runsInside =
      "RUNS-INSIDE-EXCLUSIVE-AREA-REFS(RUNS-INSIDE-EXCLUSIVE-AREA-REF[EXCLUSIVE-AREA]=" + areaPath + ")";
  // Builds the expected outline of one access: a list holding a named VARIABLE-ACCESS whose
  // reference leads to the variable. A runnable refers to an area directly but to a variable only
  // through such an entry, which is why the expected referrers differ further down.
  auto access = [&](const char* container, const char* name) {
    return std::string(container) + "(VARIABLE-ACCESS(SHORT-NAME=" + name +
           " ACCESSED-VARIABLE(LOCAL-VARIABLE-REF[VARIABLE-DATA-PROTOTYPE]=" + irvPath + ")))";
  };
  const std::string reads = access("READ-LOCAL-VARIABLES", "Irv_Read");
  const std::string writes = access("WRITTEN-LOCAL-VARIABLES", "Irv_Write");
  // The rows run one after another on the same runnable, so each starts from what the one before
  // left, and reordering them changes the expected outlines. For the area, 1 to 3 adds a list
  // behind the first, 3 to 2 takes the first away, and 2 to 0 must remove the emptied list as
  // well. For the variable, going from 2 to 3 puts the read list in front of the write list that
  // is already there.
  struct Case {
    bool area;
    int value;
    std::string outline;
  } cases[] = {
      {true, 1, canEnter},
      {true, 3, canEnter + " " + runsInside},
      {true, 2, runsInside},
      {true, 0, ""},
      {false, 2, writes},
      {false, 3, reads + " " + writes},
      {false, 1, reads},
      {false, 0, ""},
      // Both kinds at once: every list in its place, also when it goes before existing ones.
      {false, 3, reads + " " + writes},
      {true, 2, runsInside + " " + reads + " " + writes},
      {true, 3, canEnter + " " + runsInside + " " + reads + " " + writes},
      {false, 2, canEnter + " " + runsInside + " " + writes},
      {true, 0, writes},
      {false, 0, ""},
  };
  for (const auto& c : cases) {
    const ComPtr<IElement>& element = c.area ? b.area : b.variable;
    ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), element.Get(), c.value), S_OK) << c.value;
    EXPECT_EQ(Usage(b.t, b.run, element), c.value);
    // The other runnable is never written in this test, so a use stored with the element instead
    // of the runnable would show here.
    EXPECT_EQ(Usage(b.t, b.other, element), 0);
    EXPECT_EQ(b.RunOutline(), c.outline) << (c.area ? "area " : "variable ") << c.value;
    // The new references are in the index at once: the runnable (exclusive area) or its access
    // entries (variable) refer to the element.
    QStringList expected;
    // The area's referrer is the runnable itself, listed once even when both references exist:
    // value 3 still gives a single path. For the variable each set bit has its own access entry,
    // so 3 gives two paths.
    if (c.area && c.value) expected << PathOf(b.run.Get());
    if (!c.area && (c.value & 2)) expected << PathOf(b.run.Get()) + "/Irv_Write";
    if (!c.area && (c.value & 1)) expected << PathOf(b.run.Get()) + "/Irv_Read";
    // The write entry was appended first, but the referrers are compared in sorted order, where
    // Irv_Read comes before Irv_Write.
    expected.sort();
    EXPECT_EQ(ReferrerPaths(element), expected.join(u' ').toStdString()) << c.value;
  }
}

TEST(ObjsrvRunnableUsage, AccessNamesAreUniqueInTheRunnable) {
  Behaviour b;
  // Takes the name the read access would get, so the next call must choose another. The suffix _1
  // goes only to the name that collides; Irv_Write stays as it is.
  b.t.Create(kind::kDataAccessPoint, b.run, "Irv_Read", 0);
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.variable.Get(), 3), S_OK);
  EXPECT_TRUE(b.t.Find(PathOf(b.run.Get()) + "/Irv_Read_1"));
  EXPECT_TRUE(b.t.Find(PathOf(b.run.Get()) + "/Irv_Write"));
  // The other runnable has its own namespace.
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.other.Get(), b.variable.Get(), 1), S_OK);
  EXPECT_TRUE(b.t.Find(PathOf(b.other.Get()) + "/Irv_Read"));
}

TEST(ObjsrvRunnableUsage, UseFollowsRenameAndDelete) {
  Behaviour b;
  IModelService* ms = b.t.Service();
  // Value 3 writes two references to the area, which are the two unresolved ones counted after the
  // area is deleted.
  ASSERT_EQ(ms->SetRunnableUsage(b.run.Get(), b.area.Get(), 3), S_OK);
  ASSERT_EQ(ms->SetRunnableUsage(b.run.Get(), b.variable.Get(), 2), S_OK);
  ASSERT_EQ(ms->SetRunnableUsage(b.other.Get(), b.variable.Get(), 1), S_OK);
  // References are stored as paths in the XML, so a rename has to rewrite them in the runnable.
  // The access entries keep their names, though: the one for the renamed variable is still
  // Irv_Write below.
  ASSERT_EQ(b.area->SetShortName(QStringLiteral("Guard")), S_OK);
  ASSERT_EQ(b.variable->SetShortName(QStringLiteral("Shared")), S_OK);
  EXPECT_EQ(Usage(b.t, b.run, b.area), 3);
  EXPECT_EQ(Usage(b.t, b.run, b.variable), 2);
  EXPECT_EQ(Usage(b.t, b.other, b.variable), 1);
  const std::string outline = b.RunOutline();
  EXPECT_NE(outline.find(PathOf(b.area.Get()).toStdString()), std::string::npos) << outline;
  EXPECT_NE(outline.find(PathOf(b.variable.Get()).toStdString()), std::string::npos) << outline;
  // The leading slash limits the search to paths; the tags of the area lists contain no slash and
  // cannot match.
  EXPECT_EQ(outline.find("/Area"), std::string::npos) << outline;

  // A deleted runnable no longer refers to anything.
  ASSERT_EQ(b.other->Delete(), S_OK);
  // The read access went with the runnable that owned it, leaving only the write access of the
  // first one.
  EXPECT_EQ(ReferrerPaths(b.variable), (PathOf(b.run.Get()) + "/Irv_Write").toStdString());
  // A deleted area leaves the references unresolved; an area of that name takes them up.
  const QString areaPath = PathOf(b.area.Get());
  ASSERT_EQ(b.area->Delete(), S_OK);
  QList<UnresolvedReference> unresolved;
  ASSERT_EQ(b.t.Root()->GetUnresolvedReferences(&unresolved), S_OK);
  // An assertion, because the next line takes the first entry.
  ASSERT_EQ(unresolved.size(), 2);
  // The unresolved path carries the new name Guard, not Area, so only an element created under the
  // new name can take the references up.
  EXPECT_EQ(unresolved[0].path, areaPath);
  auto again = b.t.Create(kind::kExclusiveArea, b.swc, "Guard");
  // No use is set on the new area; 3 is the answer because both old references resolve to it
  // again.
  EXPECT_EQ(Usage(b.t, b.run, again), 3);
}

TEST(ObjsrvRunnableUsage, ReadsTheFilesForm) {
  // The names rx, wx and wy are not of the form the service gives to its own entries, so reading
  // and clearing a use has to go by the variable an entry refers to, not by the entry's name.
  ComPtr<Model> m = Model::Create();
  m->AddDocument("u.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR>
    <SHORT-NAME>Ib</SHORT-NAME>
    <EXCLUSIVE-AREAS><EXCLUSIVE-AREA><SHORT-NAME>A</SHORT-NAME></EXCLUSIVE-AREA>
      <EXCLUSIVE-AREA><SHORT-NAME>B</SHORT-NAME></EXCLUSIVE-AREA></EXCLUSIVE-AREAS>
    <EXPLICIT-INTER-RUNNABLE-VARIABLES><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>X</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
    </EXPLICIT-INTER-RUNNABLE-VARIABLES>
    <IMPLICIT-INTER-RUNNABLE-VARIABLES><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Y</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
    </IMPLICIT-INTER-RUNNABLE-VARIABLES>
    <RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>R</SHORT-NAME>
      <CAN-ENTER-EXCLUSIVE-AREA-REFS><CAN-ENTER-EXCLUSIVE-AREA-REF DEST="EXCLUSIVE-AREA">/P/Swc/Ib/A</CAN-ENTER-EXCLUSIVE-AREA-REF>
        <CAN-ENTER-EXCLUSIVE-AREA-REF DEST="EXCLUSIVE-AREA">/P/Swc/Ib/B</CAN-ENTER-EXCLUSIVE-AREA-REF></CAN-ENTER-EXCLUSIVE-AREA-REFS>
      <RUNS-INSIDE-EXCLUSIVE-AREA-REFS><RUNS-INSIDE-EXCLUSIVE-AREA-REF DEST="EXCLUSIVE-AREA">/P/Swc/Ib/B</RUNS-INSIDE-EXCLUSIVE-AREA-REF>
      </RUNS-INSIDE-EXCLUSIVE-AREA-REFS>
      <READ-LOCAL-VARIABLES><VARIABLE-ACCESS><SHORT-NAME>rx</SHORT-NAME>
        <ACCESSED-VARIABLE><LOCAL-VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">/P/Swc/Ib/X</LOCAL-VARIABLE-REF></ACCESSED-VARIABLE>
      </VARIABLE-ACCESS></READ-LOCAL-VARIABLES>
      <WRITTEN-LOCAL-VARIABLES><VARIABLE-ACCESS><SHORT-NAME>wx</SHORT-NAME>
        <ACCESSED-VARIABLE><LOCAL-VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">/P/Swc/Ib/X</LOCAL-VARIABLE-REF></ACCESSED-VARIABLE>
      </VARIABLE-ACCESS><VARIABLE-ACCESS><SHORT-NAME>wy</SHORT-NAME>
        <ACCESSED-VARIABLE><LOCAL-VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">/P/Swc/Ib/Y</LOCAL-VARIABLE-REF></ACCESSED-VARIABLE>
      </VARIABLE-ACCESS></WRITTEN-LOCAL-VARIABLES>
    </RUNNABLE-ENTITY></RUNNABLES>
  </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS></APPLICATION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)"));
  auto find = [&](const char* path) {
    ComPtr<IElement> e;
    EXPECT_EQ(m->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    return e;
  };
  ComPtr<IElement> r = find("/P/Swc/Ib/R");
  // B stands in both area lists and X in both variable lists, hence 3 for each. Y is declared in
  // the other variable list and only written, which gives 2.
  struct Case {
    const char* element;
    int value;
  } cases[] = {{"/P/Swc/Ib/A", 1}, {"/P/Swc/Ib/B", 3}, {"/P/Swc/Ib/X", 3}, {"/P/Swc/Ib/Y", 2}};
  for (const auto& c : cases) {
    int v = -1;
    EXPECT_EQ(m->GetRunnableUsage(r.Get(), find(c.element).Get(), &v), S_OK);
    EXPECT_EQ(v, c.value) << c.element;
  }
  // Clearing the write of X takes its access out and keeps Y's; clearing B's "can enter"
  // keeps A's reference in the list.
  ComPtr<IElement> x = find("/P/Swc/Ib/X"), y = find("/P/Swc/Ib/Y"), b = find("/P/Swc/Ib/B");
  // X goes from 3 to 1, so wx is removed while wy, in the same list, must stay. B goes from 3 to
  // 2, so one of two references leaves the "can enter" list and the list itself remains.
  ASSERT_EQ(m->SetRunnableUsage(r.Get(), x.Get(), 1), S_OK);
  ASSERT_EQ(m->SetRunnableUsage(r.Get(), b.Get(), 2), S_OK);
  // The same variable takes all four answers. The expected values alternate 1, 2, 1, 2, so a call
  // that left the earlier value in place would fail.
  int v = -1;
  EXPECT_EQ(m->GetRunnableUsage(r.Get(), x.Get(), &v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(m->GetRunnableUsage(r.Get(), y.Get(), &v), S_OK);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(m->GetRunnableUsage(r.Get(), find("/P/Swc/Ib/A").Get(), &v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(m->GetRunnableUsage(r.Get(), b.Get(), &v), S_OK);
  EXPECT_EQ(v, 2);
  ComPtr<IElement> gone;
  EXPECT_EQ(m->FindByPath(QStringLiteral("/P/Swc/Ib/R/wx"), &gone), MR_E_NOT_FOUND);
  mr::com::ClearErrorInfo();
  EXPECT_EQ(ReferrerPaths(x), "/P/Swc/Ib/R/rx");
}

TEST(ObjsrvRunnableUsage, RefusalsChangeNothing) {
  Behaviour b;
  IModelService* ms = b.t.Service();
  ASSERT_EQ(ms->SetRunnableUsage(b.run.Get(), b.area.Get(), 1), S_OK);
  // Built by the same constructor, its area has the same path as the one in b. Only a check of the
  // model an element belongs to can refuse it; comparing paths would not.
  Behaviour elsewhere;
  struct Case {
    const char* what;
    IElement* runnable;
    IElement* element;
    int value;
    HRESULT hr;
  } cases[] = {
      {"no runnable", nullptr, b.area.Get(), 1, E_INVALIDARG},
      {"no element", b.run.Get(), nullptr, 1, E_INVALIDARG},
      {"component as runnable", b.swc.Get(), b.area.Get(), 1, E_INVALIDARG},
      {"runnable as element", b.run.Get(), b.other.Get(), 1, E_INVALIDARG},
      {"data type as element", b.run.Get(), b.u8.Get(), 1, E_INVALIDARG},
      {"value too large", b.run.Get(), b.area.Get(), 4, E_INVALIDARG},
      {"negative value", b.run.Get(), b.area.Get(), -1, E_INVALIDARG},
      {"area of another model", b.run.Get(), elsewhere.area.Get(), 1, E_INVALIDARG},
  };
  // Clears the modified mark left by building the component and setting the first use, so the
  // check after the loop speaks of the refused calls alone.
  b.t.model().MarkSaved();
  for (const auto& c : cases) {
    EXPECT_EQ(ms->SetRunnableUsage(c.runnable, c.element, c.value), c.hr) << c.what;
    EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty()) << c.what;
    // Only rows with value 1 have a wrong runnable or element. In the others just the value is out
    // of range (0 to 3), and reading the use of that valid pair would succeed.
    if (c.value != 1) continue;
    // A refused read must still store 0, and the 7 makes sure that the 0 comes from the call.
    int v = 7;
    EXPECT_EQ(ms->GetRunnableUsage(c.runnable, c.element, &v), c.hr) << c.what;
    EXPECT_EQ(v, 0) << c.what;
    mr::com::ClearErrorInfo();
  }
  EXPECT_FALSE(b.t.model().DocumentModified(0));

  // A locked component refuses; so does a read-only document.
  auto locked = b.swc.As<IPackageableElement>();
  ASSERT_TRUE(locked);
  ASSERT_EQ(locked->SetLocked(VARIANT_TRUE), S_OK);
  // Marked as saved after the lock is set, so that whatever the lock itself wrote does not count
  // as a change by the refused calls.
  b.t.model().MarkSaved();
  // The lock sits on the component type, yet it also covers a runnable below it, both for a new
  // bit on the area and for a variable not used so far.
  EXPECT_EQ(ms->SetRunnableUsage(b.run.Get(), b.area.Get(), 3), MR_E_LOCKED);
  EXPECT_EQ(ms->SetRunnableUsage(b.run.Get(), b.variable.Get(), 1), MR_E_LOCKED);
  EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
  EXPECT_FALSE(b.t.model().DocumentModified(0));
  // Reading goes on working under the lock and shows the use as it was before the refused calls.
  EXPECT_EQ(Usage(b.t, b.run, b.area), 1);
  EXPECT_EQ(Usage(b.t, b.run, b.variable), 0);

  // The last argument of AddDocument makes the document read-only. The pair itself is valid, so
  // the refusal can only come from that, and the use can still be read as 0.
  ComPtr<Model> m = Model::Create();
  m->AddDocument("ro.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR>
    <SHORT-NAME>Ib</SHORT-NAME><EXCLUSIVE-AREAS><EXCLUSIVE-AREA><SHORT-NAME>A</SHORT-NAME></EXCLUSIVE-AREA></EXCLUSIVE-AREAS>
    <RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>R</SHORT-NAME></RUNNABLE-ENTITY></RUNNABLES>
  </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS></APPLICATION-SW-COMPONENT-TYPE></ELEMENTS></AR-PACKAGE>)"),
                 true);
  ComPtr<IElement> r, a;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/Ib/R"), &r), S_OK);
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/Ib/A"), &a), S_OK);
  EXPECT_EQ(m->SetRunnableUsage(r.Get(), a.Get(), 1), MR_E_READ_ONLY);
  EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
  EXPECT_FALSE(m->DocumentModified(0));
  int v = -1;
  EXPECT_EQ(m->GetRunnableUsage(r.Get(), a.Get(), &v), S_OK);
  EXPECT_EQ(v, 0);
}

TEST(ObjsrvRunnableUsage, EventsTellTheRunnableChanged) {
  Behaviour b;
  auto recorder = mr::com::MakeComObject<Recorder>();
  mr::com::Cookie cookie = 0;
  ASSERT_EQ(b.t.Root()->AdviseModelEvents(recorder.Get(), &cookie), S_OK);
  const QString run = PathOf(b.run.Get());
  // Two references are written at once, but the runnable is reported as changed a single time.
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.area.Get(), 3), S_OK);
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.variable.Get(), 1), S_OK);
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.variable.Get(), 1), S_OK);  // nothing to do
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.variable.Get(), 0), S_OK);
  // Five lines from four calls: the area gives one change, the read access a creation and then a
  // change of the runnable, the repeated value nothing, and clearing it a deletion and then a
  // change. The entry's own event comes before that of the runnable.
  EXPECT_EQ(recorder->lines.join(u'|').toStdString(),
            (QStringList{"changed " + run, "created " + run + "/Irv_Read", "changed " + run,
                         "deleted " + run + "/Irv_Read", "changed " + run})
                .join(u'|')
                .toStdString());
  // In a change set the events wait for the commit; a revert takes the entries and their
  // references back and sends nothing.
  recorder->lines.clear();
  ASSERT_EQ(b.t.Root()->BeginChangeSet(), S_OK);
  // Lowers the area from 3 to 1 and adds a write of the variable, so the revert has both a removed
  // reference to restore and a new entry to take away.
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.area.Get(), 1), S_OK);
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.variable.Get(), 2), S_OK);
  EXPECT_TRUE(recorder->lines.isEmpty());
  ASSERT_EQ(b.t.Root()->RevertChangeSet(), S_OK);
  EXPECT_TRUE(recorder->lines.isEmpty());
  EXPECT_EQ(Usage(b.t, b.run, b.area), 3);
  EXPECT_EQ(Usage(b.t, b.run, b.variable), 0);
  EXPECT_EQ(ReferrerPaths(b.variable), "");
  // The index is checked as well as the use, since both have to follow the revert: the variable's
  // new referrer is gone and the area still has the runnable.
  EXPECT_EQ(ReferrerPaths(b.area), PathOf(b.run.Get()).toStdString());
  ASSERT_EQ(b.t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(b.t.Service()->SetRunnableUsage(b.run.Get(), b.variable.Get(), 2), S_OK);
  ASSERT_EQ(b.t.Root()->CommitChangeSet(), S_OK);
  // The commit delivers what was held back, in the same order as outside a change set: the new
  // entry first, then the runnable.
  EXPECT_EQ(recorder->lines.join(u'|').toStdString(),
            ("created " + run + "/Irv_Write|changed " + run).toStdString());
  EXPECT_EQ(Usage(b.t, b.run, b.variable), 2);
  // The cookie handed out by AdviseModelEvents names the subscription to end.
  b.t.Root()->Unadvise(cookie);
}

}  // namespace
