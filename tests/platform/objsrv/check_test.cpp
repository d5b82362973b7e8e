// The consistency check: one small model per rule.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Runs the check over the scope, or with no scope when it is null, and returns the rule number of
// each message in list order. On the way it holds each message to the catalogue: the number has a
// rule, the severity is that rule's, the text is not empty and GetElement succeeds. The
// expectations are EXPECT, not ASSERT, because gtest's fatal assertions need a function that
// returns void.
QList<int> Numbers(IModelService* service, ICollection* scope = nullptr) {
  ComPtr<ICheckMessageList> list;
  EXPECT_EQ(service->RunCheck(scope, &list), S_OK);
  int n = 0;
  list->GetCount(&n);
  QList<int> out;
  // The list counts from 1, so the last message is item n and there is no item 0.
  for (int i = 1; i <= n; ++i) {
    ComPtr<ICheckMessage> m;
    list->GetItem(i, &m);
    // Severity starts at -1 and not 0, so a getter that wrote nothing is not mistaken for one that
    // returned a severity of 0.
    int number = 0, severity = -1;
    m->GetNumber(&number);
    m->GetSeverity(&severity);
    const CheckRule* rule = FindCheckRule(number);
    EXPECT_TRUE(rule) << number;
    // EXPECT_TRUE reports an unknown number but lets the loop run on, so the rule must be tested
    // again before it is dereferenced.
    if (rule) { EXPECT_EQ(severity, rule->severity) << number; }
    QString text;
    m->GetText(&text);
    EXPECT_FALSE(text.isEmpty());
    ComPtr<IElement> e;
    EXPECT_EQ(m->GetElement(&e), S_OK);
    out << number;
  }
  return out;
}

// One row of the table that OneModelPerRule runs. The build function fills an empty model;
// expected holds one entry per message, so a rule that reports two messages is listed twice and an
// empty list means the check must stay silent. The name is printed when the comparison fails.
struct Rule {
  const char* name;
  std::function<void(TestingModel&)> build;
  QList<int> expected;
};

// The DEST message names what the target is: its own meta-class, not a base class all elements share.
TEST(ObjsrvCheck, DestMismatchNamesTheTargetsOwnKind) {
  // One mismatch: the XML of the target element, the kind written in the DEST attribute and the
  // whole message. The target must have the short name uint8, because the reference below is fixed
  // to /P/uint8.
  struct Case {
    const char* target;
    const char* dest;
    const char* text;
  };
  // The two rows also cover the article in the message, "a SW-BASE-TYPE" against "an
  // IMPLEMENTATION-DATA-TYPE". In the second row both kinds are data types, and the mismatch is
  // still reported.
  const Case cases[] = {
      {"<SW-BASE-TYPE><SHORT-NAME>uint8</SHORT-NAME></SW-BASE-TYPE>", "IMPLEMENTATION-DATA-TYPE",
       "/P/If/D: the reference names the kind IMPLEMENTATION-DATA-TYPE, but /P/uint8 is a SW-BASE-TYPE (d.arxml)."},
      {"<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>uint8</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>",
       "APPLICATION-PRIMITIVE-DATA-TYPE",
       "/P/If/D: the reference names the kind APPLICATION-PRIMITIVE-DATA-TYPE, but /P/uint8 is an "
       "IMPLEMENTATION-DATA-TYPE (d.arxml)."},
  };
  for (const Case& c : cases) {
    TestingModel t;
    // The first literal is wrapped in a QByteArray because c.target is a plain char pointer, and
    // two of those cannot be joined with +. The file name given here comes back in brackets at the
    // end of the message.
    t.model().AddDocument("d.arxml", TreeFromPackages(QByteArray("<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>") +
                                                      c.target +
                                                      R"(<SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME>
           <DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>D</SHORT-NAME><TYPE-TREF DEST=")" +
                                                      c.dest + R"(">/P/uint8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
           </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE></ELEMENTS></AR-PACKAGE>)"));
    ComPtr<ICheckMessageList> list;
    ASSERT_EQ(t.Service()->RunCheck(nullptr, &list), S_OK);
    int n = 0;
    list->GetCount(&n);
    // Exactly one message is expected: the path resolves, so a wrong DEST must not be reported as
    // an unresolved reference as well. The ASSERT also makes sure that item 1 exists before it is
    // read.
    ASSERT_EQ(n, 1) << c.dest;
    ComPtr<ICheckMessage> m;
    list->GetItem(1, &m);
    QString text;
    m->GetText(&text);
    EXPECT_EQ(text.toStdString(), c.text);
  }
}

// The rules on references and names, and on what ports, prototypes and connectors lack or join.
std::vector<Rule> ElementRules() {
  // Each build function starts from an empty model and breaks one thing, leaving the rest whole,
  // so that no second rule adds its number to the expected list. A new row needs the same care, as
  // the whole list is compared.
  return {
      {"clean",
       [](TestingModel& t) {
         // The baseline for the rows below: the data element has a type, both ports have the same
         // interface, both prototypes have a component type and the connector joins matching ends.
         // A rule that fires too eagerly on such a model shows up here.
         auto p = t.Package("P");
         auto u8 = t.DataType(p, "u8");
         auto sr = t.Interface(p, "If", 1);
         t.DataElement(sr, "D", u8);
         auto swc = t.ComponentType(p, "Swc");
         auto out = t.Port(swc, "Out", 0, sr);
         auto in = t.Port(swc, "In", 1, sr);
         auto comp = t.ComponentType(p, "Comp", 77);
         auto a = t.Prototype(comp, "A", swc);
         auto b = t.Prototype(comp, "B", swc);
         t.Connector(comp, "C", out, a, in, b);
       },
       {}},
      {"unresolved reference",
       [](TestingModel& t) {
         auto p = t.Package("P");
         auto u8 = t.DataType(p, "u8");
         auto sr = t.Interface(p, "If", 1);
         t.DataElement(sr, "D", u8);
         // The type is deleted after D was made to refer to it, which leaves a reference with no
         // target. The expected number is the one for unresolved references, not the one for a
         // data prototype without a type: D still names a type. A failed delete throws, so the row
         // cannot go on with an intact model.
         mr::com::ThrowIfFailed(u8->Delete());
       },
       {kCheckUnresolvedReference}},
      {"duplicate short name",
       [](TestingModel& t) {
         // The two siblings are of the same kind and share the path /P/b within one file. The
         // clash gives two messages, not one for the pair.
         t.model().AddDocument("d.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
           <SW-BASE-TYPE><SHORT-NAME>b</SHORT-NAME></SW-BASE-TYPE>
           <SW-BASE-TYPE><SHORT-NAME>b</SHORT-NAME></SW-BASE-TYPE></ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckDuplicateShortName, kCheckDuplicateShortName}},
      {"invalid short name",
       [](TestingModel& t) {
         // The name starts with a digit, which is enough to make it invalid although its other
         // characters are ordinary letters.
         t.model().AddDocument("d.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
           <SW-BASE-TYPE><SHORT-NAME>9lives</SHORT-NAME></SW-BASE-TYPE></ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckInvalidShortName}},
      {"port without interface",
       [](TestingModel& t) { t.Port(t.ComponentType(t.Package("P"), "Swc"), "Out", 0, nullptr); },
       {kCheckPortWithoutInterface}},
      {"data prototype without type",
       [](TestingModel& t) { t.DataElement(t.Interface(t.Package("P"), "If", 1), "D", nullptr); },
       {kCheckDataPrototypeWithoutType}},
      {"prototype without type",
       [](TestingModel& t) { t.Prototype(t.ComponentType(t.Package("P"), "Comp", 77), "A", nullptr); },
       {kCheckPrototypeWithoutType}},
      {"connector between incompatible ports",
       [](TestingModel& t) {
         // The ports have different interfaces, one made with 1 and one with 2, while everything
         // else is complete. The same two ends are joined twice, the second time in reverse order,
         // and two messages are expected, so the rule must not depend on which end is given first.
         auto p = t.Package("P");
         auto sr = t.Interface(p, "Sr", 1);
         auto cs = t.Interface(p, "Cs", 2);
         auto swc = t.ComponentType(p, "Swc");
         auto out = t.Port(swc, "Out", 0, sr);
         auto in = t.Port(swc, "In", 1, cs);
         auto comp = t.ComponentType(p, "Comp", 77);
         auto a = t.Prototype(comp, "A", swc);
         auto b = t.Prototype(comp, "B", swc);
         t.Connector(comp, "C", out, a, in, b);
         t.Connector(comp, "Reversed", in, b, out, a);
       },
       {kCheckIncompatibleConnector, kCheckIncompatibleConnector}},
  };
}

// The rules on what the files say of one another, on cycles and on symbols.
std::vector<Rule> FileAndCycleRules() {
  // Most of these models are read from XML, since the rules depend on what a file literally says:
  // DEST attributes, UUIDs and the same path written in more than one file. The composition cycles
  // are built through the model's own helpers.
  return {
      {"reference whose DEST is not its target's kind",
       [](TestingModel& t) {
         // Both data elements refer to the same /P/u8, and just the DEST differs. One message is
         // expected, so Right must pass while Wrong is reported.
         t.model().AddDocument("d.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
           <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
           <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><DATA-ELEMENTS>
             <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Right</SHORT-NAME>
               <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
             <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Wrong</SHORT-NAME>
               <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/P/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
           </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE></ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckReferenceDestMismatch}},
      {"one UUID in two files",
       [](TestingModel& t) {
         // /A/b and /B/b are different elements with the same UUID, which gives two messages. /A/c
         // has a UUID of its own and must add none.
         t.model().AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>A</SHORT-NAME><ELEMENTS>
           <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>b</SHORT-NAME></SW-BASE-TYPE>
           <SW-BASE-TYPE UUID="9f0e6a52-7d7e-4f7c-9d0e-2d1f3f6a1b22"><SHORT-NAME>c</SHORT-NAME></SW-BASE-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
         t.model().AddDocument("b.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>B</SHORT-NAME><ELEMENTS>
           <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>b</SHORT-NAME></SW-BASE-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckDuplicateUuid, kCheckDuplicateUuid}},
      {"shared package repeated in two files",
       [](TestingModel& t) {
         // Here path, kind and UUID agree in both files, so the two occurrences count as one
         // element and nothing is reported. The UUID rule must therefore compare elements, not the
         // places where a UUID is written.
         for (const char* file : {"a.arxml", "b.arxml"})
           t.model().AddDocument(file, TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
             <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>uint8</SHORT-NAME></SW-BASE-TYPE>
             </ELEMENTS></AR-PACKAGE>)"));
       },
       {}},
      {"one path, two UUIDs",
       [](TestingModel& t) {
         // The same path with different UUIDs is no longer one element repeated: it is reported as
         // two elements that share a short name. No UUID occurs twice, so the UUID rule stays
         // silent.
         t.model().AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
           <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>uint8</SHORT-NAME></SW-BASE-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
         t.model().AddDocument("b.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
           <SW-BASE-TYPE UUID="9f0e6a52-7d7e-4f7c-9d0e-2d1f3f6a1b22"><SHORT-NAME>uint8</SHORT-NAME></SW-BASE-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckDuplicateShortName, kCheckDuplicateShortName}},
      {"one path, two kinds in two files",
       [](TestingModel& t) {
         // Neither element has a UUID, so the kinds alone tell them apart. This clash has a number
         // of its own and is not reported as a duplicate short name.
         t.model().AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
           <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Percent</SHORT-NAME></APPLICATION-PRIMITIVE-DATA-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
         t.model().AddDocument("b.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
           <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Percent</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckSplitConflict, kCheckSplitConflict}},
      {"composition containing itself directly",
       [](TestingModel& t) {
         // The shortest cycle: the composition holds a prototype whose type is the composition
         // itself. It gives a single message.
         auto comp = t.ComponentType(t.Package("P"), "Comp", 77);
         t.Prototype(comp, "Self", comp);
       },
       {kCheckCompositionContainsItself}},
      {"compositions containing each other",
       [](TestingModel& t) {
         // The cycle runs from Outer to Inner and back to Outer and gives two messages. Leaf is
         // used from inside the cycle but does not lead back into it, so its prototype L must add
         // none.
         auto p = t.Package("P");
         auto outer = t.ComponentType(p, "Outer", 77);
         auto inner = t.ComponentType(p, "Inner", 77);
         auto leaf = t.ComponentType(p, "Leaf");
         t.Prototype(outer, "I", inner);
         t.Prototype(inner, "L", leaf);
         t.Prototype(inner, "O", outer);
       },
       {kCheckCompositionContainsItself, kCheckCompositionContainsItself}},
      {"data type whose type reference names itself",
       [](TestingModel& t) {
         // The reference resolves and its DEST matches the target's kind, so the reference rules
         // have nothing to say and the cycle is the one finding.
         t.model().AddDocument("d.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
           <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Loop</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
             <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
               <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/P/Loop</IMPLEMENTATION-DATA-TYPE-REF>
             </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
           </IMPLEMENTATION-DATA-TYPE></ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckDataTypeRefersToItself}},
      {"runnable symbols that are no C identifiers",
       [](TestingModel& t) {
         // Swc_Good_1 passes, Swc-Bad fails on the hyphen and 1st on the leading digit, which
         // makes two messages. All the short names are valid, so the short name rule does not add
         // to them.
         t.model().AddDocument("d.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
           <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME><INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR>
             <SHORT-NAME>B</SHORT-NAME><RUNNABLES>
               <RUNNABLE-ENTITY><SHORT-NAME>Good</SHORT-NAME><SYMBOL>Swc_Good_1</SYMBOL></RUNNABLE-ENTITY>
               <RUNNABLE-ENTITY><SHORT-NAME>Bad</SHORT-NAME><SYMBOL>Swc-Bad</SYMBOL></RUNNABLE-ENTITY>
               <RUNNABLE-ENTITY><SHORT-NAME>Digit</SHORT-NAME><SYMBOL>1st</SYMBOL></RUNNABLE-ENTITY>
             </RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS></APPLICATION-SW-COMPONENT-TYPE>
           </ELEMENTS></AR-PACKAGE>)"));
       },
       {kCheckSymbolNotCIdentifier, kCheckSymbolNotCIdentifier}},
  };
}

// Gives each row a fresh model, so nothing carries over from one rule to the next, and compares
// the complete list of numbers. An extra message fails a row just as a missing one does. Each
// expected list repeats a single number, so the order of different rules is not fixed here.
TEST(ObjsrvCheck, OneModelPerRule) {
  std::vector<Rule> rules = ElementRules();
  // The range-for keeps the returned temporary alive for the whole loop, so its rows can be moved
  // out of it.
  for (Rule& r : FileAndCycleRules()) rules.push_back(std::move(r));
  for (const auto& r : rules) {
    TestingModel t;
    r.build(t);
    EXPECT_EQ(Numbers(t.Service()), r.expected) << r.name;
  }
}

// Plants one fault in P and another in Q, so that the number in the result tells which package was
// looked at. The later steps build on the same model, and their order matters: the count found for
// User is compared with the repeated check and then with the check after the write.
TEST(ObjsrvCheck, ScopeLimitsTheCheck) {
  TestingModel t;
  auto p = t.Package("P");
  auto q = t.Package("Q");
  t.Port(t.ComponentType(p, "Swc"), "Out", 0, nullptr);
  t.DataElement(t.Interface(q, "If", 1), "D", nullptr);
  ComPtr<ICollection> scope;
  t.Root()->CreateCollection(&scope);
  scope->Add(q.Get());
  // A package in the scope stands for what lies below it: the data element is two levels down in
  // Q. The port without an interface in P must not appear.
  EXPECT_EQ(Numbers(t.Service(), scope.Get()), QList<int>{kCheckDataPrototypeWithoutType});
  ComPtr<ICheckMessageList> one;
  ASSERT_EQ(t.Service()->CheckElement(p.Get(), &one), S_OK);
  int n = 0;
  one->GetCount(&n);
  // P contains one fault, the port of Swc. The untyped data element in Q is left out, since
  // nothing in P uses its interface yet.
  EXPECT_EQ(n, 1);
  // A component type is checked with what it uses: the untyped data element of its port's
  // interface is reported, though it lies in another package; the one of an unused interface is not.
  auto user = t.ComponentType(p, "User");
  // Q now holds two untyped data elements, /Q/If/D and /Q/UsedIf/Untyped. User has a port on
  // UsedIf alone, so one of the two is expected in its result.
  auto used = t.Interface(q, "UsedIf", 1);
  t.DataElement(used, "Untyped", nullptr);
  t.Port(user, "In", 1, used);
  ComPtr<ICheckMessageList> withUses;
  ASSERT_EQ(t.Service()->CheckElement(user.Get(), &withUses), S_OK);
  withUses->GetCount(&n);
  EXPECT_EQ(n, 1);
  ComPtr<ICheckMessage> m;
  ASSERT_EQ(withUses->GetItem(1, &m), S_OK);
  QString text;
  m->GetText(&text);
  // The count of 1 would also fit /Q/If/D, so the path in the text is what shows that the right
  // element was reported.
  EXPECT_TRUE(text.contains(QStringLiteral("/Q/UsedIf/Untyped"))) << text.toStdString();
  // Checked again, with nothing changed in between: the same answer.
  ComPtr<ICheckMessageList> again;
  ASSERT_EQ(t.Service()->CheckElement(user.Get(), &again), S_OK);
  int m2 = 0;
  again->GetCount(&m2);
  EXPECT_EQ(m2, n);
  // A write in between is seen: the data element gets a type.
  ComPtr<IElement> untyped;
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/Q/UsedIf/Untyped"), &untyped), S_OK);
  // Giving the element a type removes the one finding. The count must fall from 1 to 0 in the next
  // check, which an answer kept from before the write would not show.
  ASSERT_EQ(untyped->SetReference(Prop::DataType, t.DataType(q, "u8").Get()), S_OK);
  ComPtr<ICheckMessageList> typed;
  ASSERT_EQ(t.Service()->CheckElement(user.Get(), &typed), S_OK);
  typed->GetCount(&m2);
  EXPECT_EQ(m2, 0);
  // Numbers callers rely on are in the catalogue.
  for (int number : {kCheckNotExportable, kCheckNonBlockingError168, kCheckNonBlockingError335})
    EXPECT_TRUE(FindCheckRule(number)) << number;
}

}  // namespace

namespace {

// Checks a single element and counts just the messages of the duplicate UUID rule, so other
// findings on it do not disturb the tests below. An element whose UUID is also carried by another
// one yields 1, and this holds for each of the owners when it is checked in turn.
int DuplicateUuidCount(IModelService* service, IElement* element) {
  ComPtr<ICheckMessageList> list;
  EXPECT_EQ(service->CheckElement(element, &list), S_OK);
  int n = 0, found = 0;
  list->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<ICheckMessage> m;
    int number = 0;
    list->GetItem(i, &m);
    m->GetNumber(&number);
    if (number == kCheckDuplicateUuid) ++found;
  }
  return found;
}

// Checks one after the other share what they learnt of the whole model's UUIDs, but never past a
// change: a write, a revert or a further file is seen by the next check.
TEST(ObjsrvCheck, LaterChecksSeeUuidChanges) {
  // This first check has to come before the write, so that there is something learnt which the
  // write, the revert and the added file can make out of date.
  TestingModel t;
  t.model().AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>A</SHORT-NAME><ELEMENTS>
    <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>b</SHORT-NAME></SW-BASE-TYPE>
    <SW-BASE-TYPE UUID="9f0e6a52-7d7e-4f7c-9d0e-2d1f3f6a1b22"><SHORT-NAME>c</SHORT-NAME></SW-BASE-TYPE>
    </ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> b, c;
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/A/b"), &b), S_OK);
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/A/c"), &c), S_OK);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 0);

  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  // c takes over b's UUID while the change set is still open. The check on b must see the
  // uncommitted write and count 1, then go back to 0 after the revert.
  ASSERT_EQ(c->SetProperty(Prop::Uuid, QStringLiteral("0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11")), S_OK);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 1);
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 0);

  t.model().AddDocument("b.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>B</SHORT-NAME><ELEMENTS>
    <SW-BASE-TYPE UUID="9f0e6a52-7d7e-4f7c-9d0e-2d1f3f6a1b22"><SHORT-NAME>d</SHORT-NAME></SW-BASE-TYPE>
    </ELEMENTS></AR-PACKAGE>)"));
  // The new element /B/d carries c's original UUID, so a count of 1 on c also shows that the
  // revert gave it back. b must stay at 0, untouched by the new file.
  EXPECT_EQ(DuplicateUuidCount(t.Service(), c.Get()), 1);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 0);
}

// Until a tree is edited, the key table tells which element alone carries its UUID, and the
// index of every UUID is built only for one it does not tell: each element's verdict is the
// index's. Files as tools write them: a shared package repeated with the same UUIDs (one element
// again), UUIDs in upper case, in braces, padded, blank and in a form of their own, the same UUID
// in two files, twice in one file, and written once in upper and once in lower case.
TEST(ObjsrvCheck, TheKeyTableTellsAUuidsOwnersAsTheIndexDoes) {
  // Each row is a file name and its packages. The files also differ in layout: CRLF line ends with
  // tabs and a comment between elements, plain line breaks, and everything on one line. No
  // verdicts are noted here, because the test compares two ways of reaching them instead of fixed
  // counts.
  const char* const files[][2] = {
      {"shared.arxml", "<AR-PACKAGE><SHORT-NAME>S</SHORT-NAME><ELEMENTS>\r\n"
                       "\t<SW-BASE-TYPE UUID=\"0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b01\"><SHORT-NAME>t1</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<SW-BASE-TYPE UUID=\"0B5C6A52-7D7E-4F7C-9D0E-2D1F3F6A1B02\"><SHORT-NAME>t2</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<SW-BASE-TYPE UUID=\"{0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b03}\"><SHORT-NAME>t3</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<!-- a tool's own form -->\r\n"
                       "\t<SW-BASE-TYPE UUID=\"type-4\"><SHORT-NAME>t4</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<SW-BASE-TYPE UUID=\"  \"><SHORT-NAME>t5</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<SW-BASE-TYPE UUID=\" 0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b06 \"><SHORT-NAME>t6</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<SW-BASE-TYPE UUID=\"0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b07\"><SHORT-NAME>t7</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "\t<SW-BASE-TYPE><SHORT-NAME>t8</SHORT-NAME></SW-BASE-TYPE>\r\n"
                       "</ELEMENTS></AR-PACKAGE>"},
      {"team.arxml", R"(<AR-PACKAGE><SHORT-NAME>S</SHORT-NAME><ELEMENTS>
  <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b01"><SHORT-NAME>t1</SHORT-NAME></SW-BASE-TYPE>
</ELEMENTS></AR-PACKAGE><AR-PACKAGE><SHORT-NAME>Team</SHORT-NAME><ELEMENTS>
  <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b07"><SHORT-NAME>again7</SHORT-NAME></SW-BASE-TYPE>
  <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b02"><SHORT-NAME>lower2</SHORT-NAME></SW-BASE-TYPE>
  <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b06"><SHORT-NAME>trimmed6</SHORT-NAME></SW-BASE-TYPE>
  <SW-BASE-TYPE UUID="type-4"><SHORT-NAME>again4</SHORT-NAME></SW-BASE-TYPE>
  <SW-BASE-TYPE UUID="  "><SHORT-NAME>blank5</SHORT-NAME></SW-BASE-TYPE>
  <SW-BASE-TYPE UUID="0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b09"><SHORT-NAME>own9</SHORT-NAME></SW-BASE-TYPE>
</ELEMENTS></AR-PACKAGE>)"},
      {"compact.arxml", "<AR-PACKAGE><SHORT-NAME>C</SHORT-NAME><ELEMENTS><SW-BASE-TYPE "
                        "UUID=\"0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b10\"><SHORT-NAME>w1</SHORT-NAME></SW-BASE-TYPE><SW-BASE-TYPE "
                        "UUID=\"0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b10\"><SHORT-NAME>w2</SHORT-NAME></SW-BASE-TYPE><SW-BASE-TYPE "
                        "UUID=\"0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b11\"><SHORT-NAME>w3</SHORT-NAME></SW-BASE-TYPE></ELEMENTS>"
                        "</AR-PACKAGE>"},
  };
  // Names each element of the three files once; /S/t1 stands in two files but is one path. An
  // element added to a file needs its path here, or it goes unchecked.
  const char* const paths[] = {"/S/t1",         "/S/t2",         "/S/t3",    "/S/t4",       "/S/t5",
                               "/S/t6",         "/S/t7",         "/S/t8",    "/Team/again7", "/Team/lower2",
                               "/Team/trimmed6", "/Team/again4", "/Team/blank5", "/Team/own9", "/C/w1",
                               "/C/w2",          "/C/w3"};
  // The files given in turn from each of them; each element's count as checked first, then as
  // the index gives it once a tree was edited (another UUID, of no other element, written on w3).
  for (std::size_t first = 0; first < std::size(files); ++first) {
    SCOPED_TRACE(first);
    for (const char* path : paths) {
      SCOPED_TRACE(path);
      // A new model for each path, because the edit further down would otherwise leave the next
      // path with a tree that is no longer unedited.
      TestingModel t;
      for (std::size_t i = 0; i < std::size(files); ++i) {
        // Rotates the loading order: with first = 1 the files come as 1, 2, 0. The verdict must
        // not depend on which file is read first.
        const auto& f = files[(first + i) % std::size(files)];
        t.model().AddDocument(f[0], TreeFromPackages(f[1]));
      }
      ComPtr<IElement> e = t.Find(QString::fromLatin1(path));
      ASSERT_TRUE(e);
      // Must be taken before the write below, while the trees are still as loaded.
      const int byKeys = DuplicateUuidCount(t.Service(), e.Get());
      ComPtr<IElement> written = t.Find(QStringLiteral("/C/w3"));
      ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
      // The old UUID of w3 and the new one are each carried by w3 alone, so the edit changes no
      // element's verdict, not even that of w3 when it is the one being checked. Any difference
      // between the two counts then comes from the way they were found.
      ASSERT_EQ(written->SetProperty(Prop::Uuid, QStringLiteral("0b5c6a52-7d7e-4f7c-9d0e-2d1f3f6a1b12")), S_OK);
      ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
      // Drops what the first check left behind, so the second count is worked out afresh and not
      // simply repeated.
      DropCheckCaches(t.model());
      EXPECT_EQ(byKeys, DuplicateUuidCount(t.Service(), e.Get()));
    }
  }
  // Files whose UUIDs are each carried once: checked without the index.
  TestingModel alone;
  // Loaded without the other two files, these UUIDs have one owner each. The UUID of again7, for
  // example, is shared with /S/t7 just when shared.arxml is loaded too.
  alone.model().AddDocument(files[1][0], TreeFromPackages(files[1][1]));
  for (const char* path : {"/S/t1", "/Team/again7", "/Team/own9"}) {
    ComPtr<IElement> e = alone.Find(QString::fromLatin1(path));
    ASSERT_TRUE(e);
    EXPECT_EQ(DuplicateUuidCount(alone.Service(), e.Get()), 0) << path;
  }
  // Looks into the model's internals because the counts alone cannot show how they were found. The
  // pointer is still null after three checks, so none of them built the index.
  EXPECT_EQ(alone.model().impl().uuidIndex, nullptr);
}

// The UUIDs are indexed once and the index follows the edits after it: deletes, their revert,
// committed writes of a UUID and elements made with one.
TEST(ObjsrvCheck, TheUuidIndexFollowsTheEditsAfterTheFirstCheck) {
  // b and d start with the same UUID and c with its own. The steps build on one another, so the
  // state after each one, including the owners left over, is what the next one expects.
  TestingModel t;
  t.model().AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>A</SHORT-NAME><ELEMENTS>
    <SW-BASE-TYPE UUID="11111111-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>b</SHORT-NAME></SW-BASE-TYPE>
    <SW-BASE-TYPE UUID="22222222-7d7e-4f7c-9d0e-2d1f3f6a1b22"><SHORT-NAME>c</SHORT-NAME></SW-BASE-TYPE>
    <SW-BASE-TYPE UUID="11111111-7d7e-4f7c-9d0e-2d1f3f6a1b11"><SHORT-NAME>d</SHORT-NAME></SW-BASE-TYPE>
    </ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> b, c, d, pkg;
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/A/b"), &b), S_OK);
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/A/c"), &c), S_OK);
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/A/d"), &d), S_OK);
  ASSERT_EQ(t.Root()->FindByPath(QStringLiteral("/A"), &pkg), S_OK);
  // This check makes the later ones run against an index that already exists, not one built after
  // the edits.
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 1);

  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(d->Delete(), S_OK);
  // With d deleted, b is the one owner left, even though the change set is still open. The revert
  // must put d back among the owners.
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 0);
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 1);

  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(c->SetProperty(Prop::Uuid, QStringLiteral("11111111-7d7e-4f7c-9d0e-2d1f3f6a1b11")), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  // Three elements, b, c and d, now carry this UUID, yet c gets a single message: the count is per
  // element checked, not per other owner.
  EXPECT_EQ(DuplicateUuidCount(t.Service(), c.Get()), 1);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(c->SetProperty(Prop::Uuid, QStringLiteral("33333333-7d7e-4f7c-9d0e-2d1f3f6a1b33")), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  // The new UUID has no other owner, so c must have left its old entry. b still counts 1 because d
  // shares its UUID.
  EXPECT_EQ(DuplicateUuidCount(t.Service(), c.Get()), 0);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), b.Get()), 1);

  // An element made after the first check, with the UUID of one the index has.
  ComPtr<IElement> made = t.DataType(pkg, QStringLiteral("e"), 12);
  ASSERT_TRUE(made);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(made->SetProperty(Prop::Uuid, QStringLiteral("33333333-7d7e-4f7c-9d0e-2d1f3f6a1b33")), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), c.Get()), 1);
  EXPECT_EQ(DuplicateUuidCount(t.Service(), made.Get()), 1);
}

// Thousands of UUIDs: the index finds a UUID's owners among them, also after a later file
// brings more elements than the index keeps aside before it sorts them in.
TEST(ObjsrvCheck, TheUuidIndexOfThousandsOfElements) {
  // Writes the number as eight hex digits with leading zeros, so different numbers give different
  // UUIDs: 2999 becomes 00000bb7 in the first group.
  auto uuid = [](int i) { return QStringLiteral("%1-7d7e-4f7c-9d0e-2d1f3f6a1b11").arg(i, 8, 16, QLatin1Char('0')); };
  // Makes one package with the elements t<from> up to, but not including, t<to>, each with the
  // UUID of its number. A pair in the last argument adds a further element: {1, 7} gives again1
  // with the UUID of t7.
  auto package = [&](const char* name, int from, int to, const std::vector<std::pair<int, int>>& again) {
    QString text = QStringLiteral("<AR-PACKAGE><SHORT-NAME>%1</SHORT-NAME><ELEMENTS>").arg(QLatin1String(name));
    for (int i = from; i < to; ++i)
      text += QStringLiteral("<SW-BASE-TYPE UUID=\"%1\"><SHORT-NAME>t%2</SHORT-NAME></SW-BASE-TYPE>").arg(uuid(i)).arg(i);
    for (const auto& [name2, of] : again)
      text += QStringLiteral("<SW-BASE-TYPE UUID=\"%1\"><SHORT-NAME>again%2</SHORT-NAME></SW-BASE-TYPE>").arg(uuid(of)).arg(name2);
    return text + QStringLiteral("</ELEMENTS></AR-PACKAGE>");
  };
  TestingModel t;
  t.model().AddDocument("a.arxml", TreeFromPackages(package("A", 0, 3000, {{1, 7}, {2, 2999}}).toUtf8()));
  // Returns -1 when the path is not found. No expected count has that value, so a missing element
  // cannot pass as one without duplicates.
  auto count = [&](const char* path) {
    ComPtr<IElement> e;
    EXPECT_EQ(t.Root()->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    return e ? DuplicateUuidCount(t.Service(), e.Get()) : -1;
  };
  // Expected counts before and after the second file. A before of -2 marks a path that exists only
  // once b.arxml is loaded, and the first loop skips it. /A/t0 goes from 0 to 1 because again3 in
  // the second file carries its UUID; /A/t1500 and /A/t2998 must stay at 0.
  const struct {
    const char* path;
    int before, after;
  } cases[] = {{"/A/t7", 1, 1},    {"/A/again1", 1, 1}, {"/A/t2999", 1, 1}, {"/A/t0", 0, 1},
               {"/A/t1500", 0, 0}, {"/A/t2998", 0, 0},  {"/B/t3000", -2, 0}, {"/B/again3", -2, 1}};
  for (const auto& c : cases)
    if (c.before >= 0) {
      EXPECT_EQ(count(c.path), c.before) << c.path;
    }
  // Adds t3000 to t8999 and again3 after the checks above have run, so these 6001 elements reach a
  // model that was already checked.
  t.model().AddDocument("b.arxml", TreeFromPackages(package("B", 3000, 9000, {{3, 0}}).toUtf8()));
  for (const auto& c : cases) EXPECT_EQ(count(c.path), c.after) << c.path;
}

}  // namespace

namespace {

// A UUID of the form other tools write, from a number.
QByteArray UuidText(unsigned n) {
  // Both the first and the last group grow with n, so different numbers give different texts. For
  // n = 1 they are 01000001 and 2d1f00001eef, since 7919 is 1eef in hex. The ull suffixes keep the
  // sum in 64 bits, which its twelve hex digits need.
  return QByteArray::number(0x1000000u + n, 16).rightJustified(8, '0') + "-7d7e-4f7c-9d0e-" +
         QByteArray::number(0x2d1f00000000ull + n * 7919ull, 16).rightJustified(12, '0');
}

}  // namespace

// The first check of a large model indexes the UUIDs of all its elements, in ranges of their
// hashes side by side: a UUID that two elements far apart carry is found on both, whichever range
// its hash falls in, and one that a single element carries on none.
TEST(ObjsrvCheck, DuplicateUuidsOfALargeModelAreFoundWhereverTheyStand) {
  // That makes 100000 elements, with 96 pairs that share a UUID.
  constexpr unsigned kPackages = 10, kEach = 10000, kPairs = 96;  // three ranges on three CPUs or more
  QByteArray packages;
  for (unsigned p = 0; p < kPackages; ++p) {
    packages += "<AR-PACKAGE><SHORT-NAME>P" + QByteArray::number(p) + "</SHORT-NAME><ELEMENTS>\n";
    for (unsigned i = 0; i < kEach; ++i) {
      // n is unique across the model. Element t5 of the last package has n = 90005 but is given
      // UUID 5, the same as /P0/t5; from t96 on the last package uses its own numbers again.
      const unsigned n = p * kEach + i;
      // The last package's first elements carry the UUIDs of the first package's first ones.
      const unsigned uuid = p == kPackages - 1 && i < kPairs ? i : n;
      packages += "<SW-BASE-TYPE UUID=\"" + UuidText(uuid) + "\"><SHORT-NAME>t" + QByteArray::number(i) +
                  "</SHORT-NAME></SW-BASE-TYPE>\n";
    }
    packages += "</ELEMENTS></AR-PACKAGE>\n";
  }
  TestingModel t;
  t.model().AddDocument("large.arxml", TreeFromPackages(packages));
  // Returns an owning pointer. In the calls below the temporary lives until the end of the full
  // expression, so the raw pointer from Get() stays valid during the check.
  auto at = [&](unsigned p, unsigned i) {
    ComPtr<IElement> e;
    EXPECT_EQ(t.Root()->FindByPath(QStringLiteral("/P%1/t%2").arg(p).arg(i), &e), S_OK);
    return e;
  };
  // Both owners of each pair are checked, the one at the start of the file and the one in its last
  // package, so a pair found from one side alone fails.
  for (unsigned i = 0; i < kPairs; ++i) {
    EXPECT_EQ(DuplicateUuidCount(t.Service(), at(0, i).Get()), 1) << i;
    EXPECT_EQ(DuplicateUuidCount(t.Service(), at(kPackages - 1, i).Get()), 1) << i;
  }
  // These 64 elements come straight after the paired ones in the first package, so a pair range
  // that is one too long would show here.
  for (unsigned i = kPairs; i < kPairs + 64; ++i) EXPECT_EQ(DuplicateUuidCount(t.Service(), at(0, i).Get()), 0) << i;
  // Takes one element from each package between the first and the last. Their positions, 7 to 56,
  // are ones that are paired in the outer packages, but here the UUIDs come from n and have one
  // owner.
  for (unsigned p = 1; p + 1 < kPackages; ++p) EXPECT_EQ(DuplicateUuidCount(t.Service(), at(p, p * 7).Get()), 0) << p;
}
