// Properties of access points, communication specifications, component types, interfaces and
// signal mappings, read from loaded XML and written back into the tree.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "platform/xml/arschema.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
namespace ars = mr::xml::arschema;

namespace {

// Whether the content model has path (segments "A/B/C") below some element named tag.
bool SchemaHasPath(std::string_view tag, std::string_view path) {
  // The content model can hold more than one definition under the same tag, so a definition that
  // lacks the path does not end the search; the answer is false only after the last one has been
  // tried.
  for (std::size_t i = 0; i < ars::ElementCount(); ++i) {
    auto e = static_cast<ars::ElementDef>(i);
    if (ars::ElementName(e) != tag) continue;
    ars::TypeDef t = ars::ElementType(e);
    // An empty path never enters the inner loop and so succeeds for any tag the content model
    // defines. For a tag it does not define, the outer loop skips every definition and the answer
    // is false.
    std::string_view rest = path;
    bool ok = true;
    while (ok && !rest.empty()) {
      std::size_t slash = rest.find('/');
      // For "TRIGGER-IREF/CONTEXT-PORT-REF" the first round finds the slash at 12 and takes
      // "TRIGGER-IREF". The second finds none, so substr with npos takes all that is left and rest
      // becomes empty, which ends the loop.
      std::string_view seg = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      // Assume the segment is missing until a sub-element matches. Both ways out without a match,
      // no type or an exhausted list, then leave ok false and end the walk.
      ok = false;
      // An element without a type has no sub-elements to search, so any segment still to be
      // matched below it is a miss.
      if (t == ars::kNoType) break;
      for (const auto& s : ars::TypeSubElements(t)) {
        if (ars::ElementName(s.element) == seg) {
          // Step down into the type of the matched element. The loop runs over the sub-elements of
          // the previous type, so it has to be left at once after t changes; the first match is
          // taken and there is no backtracking to another.
          t = ars::ElementType(s.element);
          ok = true;
          break;
        }
      }
    }
    if (ok) return true;
  }
  return false;
}

// Reads a property for use inside an expression. The check is an EXPECT because googletest's
// ASSERT macros return without a value and so need a void function; after a failed read the test
// goes on with whatever v holds, normally an invalid QVariant that converts to 0 or false.
QVariant Read(const ComPtr<IElement>& e, Prop p) {
  QVariant v;
  EXPECT_TRUE(SUCCEEDED(e->GetProperty(p, &v))) << PropertyName(p);
  return v;
}

// Shared by the access kind test and the mode switch point test. Each point sits in a different
// container except the two server calls, which share one and are told apart by their own tags.
// None carries an explicit kind, so the kind can come only from the place and the tag.
const char kBehaviour[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME>
    <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>B</SHORT-NAME><RUNNABLES>
      <RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>
        <DATA-READ-ACCESSS><VARIABLE-ACCESS><SHORT-NAME>ImplicitRead</SHORT-NAME></VARIABLE-ACCESS></DATA-READ-ACCESSS>
        <DATA-RECEIVE-POINT-BY-ARGUMENTS><VARIABLE-ACCESS><SHORT-NAME>ByArgument</SHORT-NAME></VARIABLE-ACCESS></DATA-RECEIVE-POINT-BY-ARGUMENTS>
        <DATA-RECEIVE-POINT-BY-VALUES><VARIABLE-ACCESS><SHORT-NAME>ByValue</SHORT-NAME></VARIABLE-ACCESS></DATA-RECEIVE-POINT-BY-VALUES>
        <DATA-SEND-POINTS><VARIABLE-ACCESS><SHORT-NAME>Send</SHORT-NAME></VARIABLE-ACCESS></DATA-SEND-POINTS>
        <DATA-WRITE-ACCESSS><VARIABLE-ACCESS><SHORT-NAME>ImplicitWrite</SHORT-NAME></VARIABLE-ACCESS></DATA-WRITE-ACCESSS>
        <MODE-SWITCH-POINTS><MODE-SWITCH-POINT><SHORT-NAME>Switch</SHORT-NAME></MODE-SWITCH-POINT></MODE-SWITCH-POINTS>
        <SERVER-CALL-POINTS>
          <ASYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>Async</SHORT-NAME></ASYNCHRONOUS-SERVER-CALL-POINT>
          <SYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>Sync</SHORT-NAME></SYNCHRONOUS-SERVER-CALL-POINT>
        </SERVER-CALL-POINTS>
      </RUNNABLE-ENTITY>
    </RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
  </APPLICATION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)";

// Implicit accesses share one kind whichever way they go; explicit ones are send, receive by
// argument and receive by value.
TEST(ObjsrvBehaviourProps, AccessAndCallKindsFollowTheContainer) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("b.arxml", TreeFromPackages(kBehaviour));
  // AccessKind and CallKind are numbered separately: 1 is receive by value for an access but
  // synchronous for a call, and 2 is implicit access but asynchronous call. Each row therefore has
  // to name its property along with the value.
  const struct {
    const char* name;
    Prop prop;
    int value;
  } cases[] = {
      {"ImplicitRead", Prop::AccessKind, 2}, {"ImplicitWrite", Prop::AccessKind, 2}, {"Send", Prop::AccessKind, 3},
      {"ByArgument", Prop::AccessKind, 4},   {"ByValue", Prop::AccessKind, 1},       {"Sync", Prop::CallKind, 1},
      {"Async", Prop::CallKind, 2},
  };
  for (const auto& c : cases) {
    ComPtr<IElement> e;
    ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/B/Run/") + QLatin1String(c.name), &e), S_OK) << c.name;
    EXPECT_EQ(Read(e, c.prop).toInt(), c.value) << c.name;
    EXPECT_EQ(e->SetProperty(c.prop, 0), E_INVALIDARG) << c.name;  // the container decides
    // Take the error information of the expected failure, so that it is not still pending when the
    // next case runs.
    mr::com::TakeErrorInfo();
  }
}

// A memory that a runnable's access reaches keeps its typed form: the access could not name a
// memory of the C form. One nothing refers to changes its form.
TEST(ObjsrvBehaviourProps, AMemoryInUseKeepsItsTyping) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("b.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME>
    <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>B</SHORT-NAME>
      <AR-TYPED-PER-INSTANCE-MEMORYS>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Used</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Free</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
      </AR-TYPED-PER-INSTANCE-MEMORYS>
      <RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>
        <READ-LOCAL-VARIABLES><VARIABLE-ACCESS><SHORT-NAME>ReadUsed</SHORT-NAME>
          <ACCESSED-VARIABLE><LOCAL-VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">/P/Swc/B/Used</LOCAL-VARIABLE-REF></ACCESSED-VARIABLE>
        </VARIABLE-ACCESS></READ-LOCAL-VARIABLES>
      </RUNNABLE-ENTITY></RUNNABLES>
    </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
  </APPLICATION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)"));
  // Both memories start in the typed form and differ only in that ReadUsed refers to one of them,
  // so a different outcome below can only come from that reference.
  ComPtr<IElement> used, spare;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/B/Used"), &used), S_OK);
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/B/Free"), &spare), S_OK);
  // The value itself is acceptable, as the same write to the other memory shows; it is the current
  // state of the model that forbids it, hence E_FAIL and not E_INVALIDARG.
  EXPECT_EQ(used->SetProperty(Prop::TypedByDataType, false), E_FAIL);
  // The message has to name the access that blocks the change, so that a user can find it. It is
  // taken directly after the failing call, before another call can replace it.
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("/P/Swc/B/Run/ReadUsed")));
  // A refused write must leave the property as it was.
  EXPECT_TRUE(Read(used, Prop::TypedByDataType).toBool());
  EXPECT_EQ(spare->SetProperty(Prop::TypedByDataType, false), S_OK);
  EXPECT_FALSE(Read(spare, Prop::TypedByDataType).toBool());
}

TEST(ObjsrvBehaviourProps, ModeSwitchPointFlagIsToolData) {
  ComPtr<Model> m = Model::Create();
  int doc = m->AddDocument("b.arxml", TreeFromPackages(kBehaviour));
  ComPtr<IElement> point;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/B/Run/Switch"), &point), S_OK);
  // The file has no entry for this flag, and a missing entry reads as false, not as an error.
  EXPECT_FALSE(Read(point, Prop::ModeSwitchPointFlag).toBool());
  ASSERT_EQ(point->SetProperty(Prop::ModeSwitchPointFlag, true), S_OK);
  EXPECT_TRUE(Read(point, Prop::ModeSwitchPointFlag).toBool());
  QString tool;
  ASSERT_EQ(point->GetToolValue(QStringLiteral("ModeSwitchPointFlag"), &tool), S_OK);
  EXPECT_EQ(tool, QStringLiteral("true"));
  const auto& t = m->Document(doc);
  // Look at the tree itself, since reading the property back would not show where the value was
  // stored. The loaded point had no ADMIN-DATA, so the write must have built the whole chain down
  // to SD. The path starts one level above kBehaviour's outermost element, at the AR-PACKAGES that
  // TreeFromPackages puts around it.
  mr::xml::NodeId sdgs = t.Descend(t.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/APPLICATION-SW-COMPONENT-TYPE/"
                                             "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/RUNNABLES/RUNNABLE-ENTITY/"
                                             "MODE-SWITCH-POINTS/MODE-SWITCH-POINT/ADMIN-DATA/SDGS/SDG/SD");
  // Fatal, because the text of a node that was not found cannot be asked for in the next check.
  ASSERT_NE(sdgs, mr::xml::kNoNode);
  EXPECT_EQ(t.ElementText(sdgs), "true");
}

// A flag of an element: key names its tool data entry, or is null for a flag with an AUTOSAR form.
struct FlagCase {
  // Holds its own reference, so an element created inside a table's initializer stays alive as
  // long as the table.
  ComPtr<IElement> e;
  Prop prop;
  const char* key;
};

// The flag starts cleared, can be set (landing in its tool data entry) and cleared again.
void ExpectFlagRoundTrip(const FlagCase& c) {
  // The element must come in with the flag unset. Streaming a null key is fine here: a googletest
  // message prints a null pointer as "(null)".
  EXPECT_FALSE(Read(c.e, c.prop).toBool()) << c.key;
  // A fatal failure returns from this helper only; the caller's loop still goes on to its next
  // case.
  ASSERT_EQ(c.e->SetProperty(c.prop, true), S_OK) << c.key;
  EXPECT_TRUE(Read(c.e, c.prop).toBool()) << c.key;
  // The stored text is compared only while the flag is set. After clearing, just the property is
  // read, so these checks do not fix whether the entry is removed or rewritten.
  if (c.key) {
    QString tool;
    ASSERT_EQ(c.e->GetToolValue(QLatin1String(c.key), &tool), S_OK) << c.key;
    EXPECT_EQ(tool, QStringLiteral("true")) << c.key;
  }
  ASSERT_EQ(c.e->SetProperty(c.prop, false), S_OK) << c.key;
  EXPECT_FALSE(Read(c.e, c.prop).toBool()) << c.key;
}

// Flags without an AUTOSAR form live in the element's tool data and only on the kinds that have them.
TEST(ObjsrvBehaviourProps, CategoryAndDataInterfaceFlagsAreToolData) {
  TestingModel t;
  auto p = t.Package("P");
  auto ct = t.ComponentType(p, "Swc", 73);
  // The first three rows use the same component type one after the other. That works because each
  // round trip ends with its flag cleared, so the next one finds the element back in its starting
  // state.
  const FlagCase cases[] = {
      // the component type's category flags are its tag (no tool data)
      {ct, Prop::ComponentCategoryFlag1, nullptr},
      {ct, Prop::ComponentCategoryFlag2, nullptr},
      {ct, Prop::ComponentCategoryFlag3, nullptr},
      {t.Interface(p, "Sr", 1), Prop::DataInterfaceFlag1, "DataInterfaceFlag1"},
      {t.Interface(p, "Mode", 4), Prop::DataInterfaceFlag2, "DataInterfaceFlag2"},
      {t.Interface(p, "Nv", 5), Prop::DataInterfaceFlag1, "DataInterfaceFlag1"},
  };
  for (const auto& c : cases) ExpectFlagRoundTrip(c);
  // Interfaces of kind 1 and 5 accept DataInterfaceFlag1 in the table above; these kinds must
  // refuse it. The kind is also part of the name, K2, K3 and K6, which keeps the names in the
  // package distinct.
  for (int kind : {2, 3, 6}) {
    auto other = t.Interface(p, QStringLiteral("K%1").arg(kind), kind);
    EXPECT_EQ(other->SetProperty(Prop::DataInterfaceFlag1, true), E_INVALIDARG) << kind;
    mr::com::TakeErrorInfo();
  }
  // The setter must look at the kind of element as well as the property: a data type is no
  // component type and refuses the category flag.
  EXPECT_EQ(t.DataType(p, "T")->SetProperty(Prop::ComponentCategoryFlag1, true), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

// The two flags of signals and signal groups have no AUTOSAR form: tool data of those kinds only.
// A signal's own flag is its dynamic length; the group's flag and both entry flags have no
// AUTOSAR form and are tool data.
TEST(ObjsrvBehaviourProps, EcuSignalFlagsAreToolData) {
  TestingModel t;
  auto p = t.Package("P");
  auto signal = t.Create(kind::kSignal, p, "Sig");
  auto group = t.Create(kind::kSignalGroup, p, "Grp");
  const FlagCase cases[] = {
      {signal, Prop::EcuSignalFlag, nullptr},
      {signal, Prop::EcuSignalEntryFlag, "EcuSignalEntryFlag"},
      {group, Prop::EcuSignalFlag, "EcuSignalFlag"},
      {group, Prop::EcuSignalEntryFlag, "EcuSignalEntryFlag"},
  };
  // Every flag is cleared again when this loop ends. The independence check below relies on that,
  // since it sets one flag and expects the other to be false.
  for (const auto& c : cases) ExpectFlagRoundTrip(c);
  // Setting one flag leaves the other alone.
  ASSERT_EQ(signal->SetProperty(Prop::EcuSignalFlag, true), S_OK);
  EXPECT_FALSE(Read(signal, Prop::EcuSignalEntryFlag).toBool());
  EXPECT_EQ(t.DataType(p, "T")->SetProperty(Prop::EcuSignalFlag, true), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

// A signal's flags are read from the file and written where AUTOSAR keeps them.
TEST(ObjsrvBehaviourProps, EcuSignalFlagReadFromFile) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("s.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <SYSTEM-SIGNAL><SHORT-NAME>Sig</SHORT-NAME></SYSTEM-SIGNAL></ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> signal;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Sig"), &signal), S_OK);
  ASSERT_EQ(signal->SetProperty(Prop::EcuSignalFlag, true), S_OK);
  ASSERT_EQ(signal->SetProperty(Prop::EcuSignalEntryFlag, true), S_OK);
  // The model holds a single document, so its index is 0.
  const auto& t = m->Document(0);
  // Of the two flags set above only EcuSignalEntryFlag is tool data, so the SD found here is its
  // entry. EcuSignalFlag is looked for separately, as DYNAMIC-LENGTH directly below the signal.
  mr::xml::NodeId sd = t.Descend(t.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/SYSTEM-SIGNAL/ADMIN-DATA/SDGS/SDG/SD");
  ASSERT_NE(sd, mr::xml::kNoNode);
  EXPECT_EQ(t.ElementText(sd), "true");
  mr::xml::NodeId dl = t.Descend(t.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/SYSTEM-SIGNAL/DYNAMIC-LENGTH");
  ASSERT_NE(dl, mr::xml::kNoNode);
  EXPECT_EQ(t.ElementText(dl), "true");
}

// Gives -1 for a null collection, and also when GetCount fails without writing a result, so
// neither can be mistaken for an empty collection, which gives 0.
int Count(const ComPtr<ICollection>& c) {
  int n = -1;
  if (c) c->GetCount(&n);
  return n;
}

// The element of an array is a child of the array's detail object, typed by reference.
TEST(ObjsrvBehaviourProps, ArrayElementsOfTheArrayDetail) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>V</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>
    <APPLICATION-ARRAY-DATA-TYPE><SHORT-NAME>AppArr</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
      <ELEMENT><SHORT-NAME>E</SHORT-NAME><TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/P/V</TYPE-TREF>
        <MAX-NUMBER-OF-ELEMENTS>4</MAX-NUMBER-OF-ELEMENTS></ELEMENT>
    </APPLICATION-ARRAY-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>ImplArr</SHORT-NAME><CATEGORY>ARRAY</CATEGORY><SUB-ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>E</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY><ARRAY-SIZE>3</ARRAY-SIZE>
        <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
          <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/P/u8</IMPLEMENTATION-DATA-TYPE-REF>
        </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
      </IMPLEMENTATION-DATA-TYPE-ELEMENT></SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>)"));
  // The two forms keep the same facts in different places: the size 4 comes from
  // MAX-NUMBER-OF-ELEMENTS and the size 3 from ARRAY-SIZE, while the type comes from TYPE-TREF in
  // one and from a reference nested in SW-DATA-DEF-PROPS in the other. The sizes differ so that a
  // mix-up would show.
  const struct {
    const char* type;
    int detailKind;
    const char* elementType;
    int size;
  } cases[] = {{"/P/AppArr", kind::kApplicationArrayDetail, "/P/V", 4},
               {"/P/ImplArr", kind::kImplementationArrayDetail, "/P/u8", 3}};
  for (const auto& c : cases) {
    ComPtr<IElement> type;
    ASSERT_EQ(m->FindByPath(QLatin1String(c.type), &type), S_OK) << c.type;
    ComPtr<ICollection> details;
    // The detail object has a kind of its own for each form, whereas the element below it is
    // kArrayDetail in both.
    ASSERT_EQ(type->GetChildrenOfKind(c.detailKind, &details), S_OK) << c.type;
    ASSERT_EQ(Count(details), 1) << c.type;
    ComPtr<IElement> detail;
    // Collections count from 1, so this is the first and, by the check above, the only item.
    details->GetItem(1, &detail);
    // The size is asked of the detail object, although both XML forms store it on the element
    // inside the array.
    EXPECT_EQ(Read(detail, Prop::ArraySize).toInt(), c.size) << c.type;
    ComPtr<ICollection> elements;
    ASSERT_EQ(detail->GetChildrenOfKind(kind::kArrayDetail, &elements), S_OK) << c.type;
    ASSERT_EQ(Count(elements), 1) << c.type;
    ComPtr<IElement> element, elementType;
    elements->GetItem(1, &element);
    ASSERT_EQ(element->GetReference(Prop::DataType, &elementType), S_OK) << c.type;
    EXPECT_EQ(PathOf(elementType.Get()), QLatin1String(c.elementType)) << c.type;
  }
}

// A new array gets its one element through its detail object; the element takes a type.
TEST(ObjsrvBehaviourProps, ArrayElementsAreCreatedOnce) {
  TestingModel t;
  auto p = t.Package("P");
  auto u8 = t.DataType(p, "u8", 12);
  // Category 13 gives an application array and 14 an implementation array, as the detail kinds
  // asked for below show.
  for (int category : {13, 14}) {
    auto arr = t.DataType(p, QStringLiteral("A%1").arg(category), category);
    ComPtr<ICollection> details;
    ASSERT_EQ(arr->GetChildrenOfKind(category == 13 ? kind::kApplicationArrayDetail : kind::kImplementationArrayDetail,
                                     &details), S_OK);
    ComPtr<IElement> detail, element, again, type;
    // The detail object is there as soon as the array is, before it has any element; it is the
    // parent through which the element gets created.
    ASSERT_EQ(details->GetItem(1, &detail), S_OK);
    ASSERT_EQ(detail->CreateChild(kind::kArrayDetail, QStringLiteral("E"), -1, &element), S_OK) << category;
    ASSERT_TRUE(element);
    int k = -1;
    element->GetModelTypeId(&k);
    EXPECT_EQ(k, kind::kArrayDetail);
    // The element is created through the detail object, yet its path runs straight from the array,
    // for example /P/A13/E. The detail object adds no segment.
    EXPECT_EQ(PathOf(element.Get()), QStringLiteral("/P/A%1/E").arg(category));
    // Each form refers to a type of its own side, as in the loaded arrays above: the application
    // array to a type of category 11, the implementation array to one of category 12.
    if (category == 13) {
      t.SetRef(element, Prop::DataType, t.DataType(p, "V", 11));
      ASSERT_EQ(element->GetReference(Prop::DataType, &type), S_OK);
      EXPECT_EQ(PathOf(type.Get()), QStringLiteral("/P/V"));
    } else {
      t.SetRef(element, Prop::DataType, u8);
      ASSERT_EQ(element->GetReference(Prop::DataType, &type), S_OK);
      EXPECT_EQ(PathOf(type.Get()), QStringLiteral("/P/u8"));
    }
    ComPtr<ICollection> elements;
    ASSERT_EQ(detail->GetChildrenOfKind(kind::kArrayDetail, &elements), S_OK);
    EXPECT_EQ(Count(elements), 1);
    // The second element has a different name, so it is refused because the array already has its
    // one element and not because of a name clash.
    EXPECT_EQ(detail->CreateChild(kind::kArrayDetail, QStringLiteral("F"), -1, &again), E_INVALIDARG) << category;
    mr::com::TakeErrorInfo();
  }
  ComPtr<IElement> none;
  // Here the parent can never have such a child, which gives MR_E_WRONG_KIND; an array that is
  // merely full gives E_INVALIDARG, as above.
  EXPECT_EQ(u8->CreateChild(kind::kArrayDetail, QStringLiteral("E"), -1, &none), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
}

// Trigger-to-signal mappings of an ECU composition go into the system mapping of the ECU project
// whose root composition it is; the mapping's parent is the project.
TEST(ObjsrvBehaviourProps, TriggerToSignalMappingsOfAnEcuComposition) {
  TestingModel t;
  auto p = t.Package("P");
  auto project = t.Create(kind::kEcuProject, p, "Ecu");
  auto comp = t.Create(kind::kEcuSwComposition, p, "EcuComp");
  auto other = t.Create(kind::kEcuSwComposition, p, "Loose");
  auto tif = t.Interface(p, "Tif", 6);
  auto trigger = t.Create(kind::kTrigger, tif, "T");
  auto signal = t.Create(kind::kSignal, p, "Sig");
  auto port = t.Port(comp, "Tp", 1, tif);
  ComPtr<IElement> mapping;
  // No project names comp as its root composition yet, so there is no system mapping to put the
  // mapping into. The same call succeeds below once the reference is set, so that step has to come
  // first.
  EXPECT_EQ(comp->CreateChild(kind::kTriggerToSignalMapping, QString(), -1, &mapping), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  t.SetRef(project, Prop::RootComposition, comp);
  ComPtr<IElement> root;
  ASSERT_EQ(project->GetReference(Prop::RootComposition, &root), S_OK);
  EXPECT_EQ(PathOf(root.Get()), QStringLiteral("/P/EcuComp"));
  ASSERT_EQ(comp->CreateChild(kind::kTriggerToSignalMapping, QString(), -1, &mapping), S_OK);
  ASSERT_TRUE(mapping);
  // The port and the trigger are two separate references: the port belongs to the composition,
  // while the trigger belongs to the interface that the port is typed by.
  t.SetRef(mapping, Prop::AccessedPort, port);
  t.SetRef(mapping, Prop::AccessedElement, trigger);
  t.SetRef(mapping, Prop::MappedSignal, signal);
  const struct {
    Prop prop;
    ComPtr<IElement> target;
  } refs[] = {{Prop::AccessedPort, port}, {Prop::AccessedElement, trigger}, {Prop::MappedSignal, signal}};
  for (const auto& r : refs) {
    ComPtr<IElement> back;
    ASSERT_EQ(mapping->GetReference(r.prop, &back), S_OK) << PropertyName(r.prop);
    // Compare keys instead of pointers, so the check does not depend on getting the same object
    // back for the same element.
    EXPECT_EQ(KeyOf(back.Get()), KeyOf(r.target.Get())) << PropertyName(r.prop);
  }
  ComPtr<IElement> parent;
  // The mapping was created through comp, but it is stored below the project and has to name the
  // project as its parent.
  ASSERT_EQ(mapping->GetParent(&parent), S_OK);
  EXPECT_EQ(KeyOf(parent.Get()), KeyOf(project.Get()));
  ComPtr<ICollection> mappings;
  ASSERT_EQ(project->GetChildrenOfKind(kind::kTriggerToSignalMapping, &mappings), S_OK);
  EXPECT_EQ(Count(mappings), 1);
  // A second mapping joins the same system mapping.
  ComPtr<IElement> second;
  ASSERT_EQ(comp->CreateChild(kind::kTriggerToSignalMapping, QString(), -1, &second), S_OK);
  ASSERT_EQ(project->GetChildrenOfKind(kind::kTriggerToSignalMapping, &mappings), S_OK);
  EXPECT_EQ(Count(mappings), 2);
  // A project with a root composition now exists, but this composition is not that root, so it is
  // still refused. The link counts for each composition on its own.
  EXPECT_EQ(other->CreateChild(kind::kTriggerToSignalMapping, QString(), -1, &second), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
}

// A loaded system: its root composition and its trigger-to-signal mappings.
TEST(ObjsrvBehaviourProps, LoadedSystemMappings) {
  ComPtr<Model> m = Model::Create();
  // The port and the trigger of the mapping come from one TRIGGER-IREF: CONTEXT-PORT-REF holds the
  // port and TARGET-TRIGGER-REF the trigger. The root composition is reached through the
  // prototype's SOFTWARE-COMPOSITION-TREF.
  m->AddDocument("s.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <TRIGGER-INTERFACE><SHORT-NAME>Tif</SHORT-NAME><TRIGGERS><TRIGGER><SHORT-NAME>T</SHORT-NAME></TRIGGER></TRIGGERS></TRIGGER-INTERFACE>
    <SYSTEM-SIGNAL><SHORT-NAME>Sig</SHORT-NAME></SYSTEM-SIGNAL>
    <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>EcuComp</SHORT-NAME><CATEGORY>ECU_SW_COMPOSITION</CATEGORY><PORTS>
      <R-PORT-PROTOTYPE><SHORT-NAME>Tp</SHORT-NAME><REQUIRED-INTERFACE-TREF DEST="TRIGGER-INTERFACE">/P/Tif</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>
    </PORTS></COMPOSITION-SW-COMPONENT-TYPE>
    <SYSTEM><SHORT-NAME>Ecu</SHORT-NAME>
      <MAPPINGS><SYSTEM-MAPPING><SHORT-NAME>Map</SHORT-NAME><DATA-MAPPINGS>
        <TRIGGER-TO-SIGNAL-MAPPING>
          <SYSTEM-SIGNAL-REF DEST="SYSTEM-SIGNAL">/P/Sig</SYSTEM-SIGNAL-REF>
          <TRIGGER-IREF><CONTEXT-PORT-REF DEST="R-PORT-PROTOTYPE">/P/EcuComp/Tp</CONTEXT-PORT-REF>
            <TARGET-TRIGGER-REF DEST="TRIGGER">/P/Tif/T</TARGET-TRIGGER-REF></TRIGGER-IREF>
        </TRIGGER-TO-SIGNAL-MAPPING>
      </DATA-MAPPINGS></SYSTEM-MAPPING></MAPPINGS>
      <ROOT-SOFTWARE-COMPOSITIONS><ROOT-SW-COMPOSITION-PROTOTYPE><SHORT-NAME>Root</SHORT-NAME>
        <SOFTWARE-COMPOSITION-TREF DEST="COMPOSITION-SW-COMPONENT-TYPE">/P/EcuComp</SOFTWARE-COMPOSITION-TREF>
      </ROOT-SW-COMPOSITION-PROTOTYPE></ROOT-SOFTWARE-COMPOSITIONS>
    </SYSTEM>
  </ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> project, comp, root;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Ecu"), &project), S_OK);
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/EcuComp"), &comp), S_OK);
  ASSERT_EQ(project->GetReference(Prop::RootComposition, &root), S_OK);
  // The reference must lead past the prototype named Root to the composition type itself.
  EXPECT_EQ(KeyOf(root.Get()), KeyOf(comp.Get()));
  ComPtr<ICollection> mappings;
  ASSERT_EQ(project->GetChildrenOfKind(kind::kTriggerToSignalMapping, &mappings), S_OK);
  ASSERT_EQ(Count(mappings), 1);
  ComPtr<IElement> mapping, signal, port, trigger;
  mappings->GetItem(1, &mapping);
  ASSERT_EQ(mapping->GetReference(Prop::MappedSignal, &signal), S_OK);
  EXPECT_EQ(PathOf(signal.Get()), QStringLiteral("/P/Sig"));
  ASSERT_EQ(mapping->GetReference(Prop::AccessedPort, &port), S_OK);
  EXPECT_EQ(PathOf(port.Get()), QStringLiteral("/P/EcuComp/Tp"));
  ASSERT_EQ(mapping->GetReference(Prop::AccessedElement, &trigger), S_OK);
  EXPECT_EQ(PathOf(trigger.Get()), QStringLiteral("/P/Tif/T"));
  // New mappings of the composition join the existing system mapping.
  ComPtr<IElement> added;
  // No SetRef is needed here, because the root reference loaded from the file already ties the
  // composition to the project. The count goes from the one loaded mapping to 2.
  ASSERT_EQ(comp->CreateChild(kind::kTriggerToSignalMapping, QString(), -1, &added), S_OK);
  ASSERT_EQ(project->GetChildrenOfKind(kind::kTriggerToSignalMapping, &mappings), S_OK);
  EXPECT_EQ(Count(mappings), 2);
}

// A symbol record carries a name and is an element of its own, whether it came from a file or
// from a write: writing its name renames it, clearing the name removes it.
TEST(ObjsrvBehaviourProps, SymbolRecordsAreNamedElements) {
  TestingModel t;
  auto p = t.Package("P");
  auto dt = t.DataType(p, "T");
  // Writing the symbol makes the record, and with no name given it takes the name of its owner.
  // That is why type T gets a record at /P/T/T.
  ASSERT_EQ(dt->SetProperty(Prop::CodeSymbol, QStringLiteral("T_t")), S_OK);
  EXPECT_EQ(Read(dt, Prop::SymbolShortName).toString(), QStringLiteral("T"));
  ASSERT_TRUE(t.Find(QStringLiteral("/P/T/T")));
  ASSERT_EQ(dt->SetProperty(Prop::SymbolShortName, QStringLiteral("Sym")), S_OK);
  // The old path must be gone: the write renames the existing record and does not add a second
  // one. The symbol T_t stays with it through the rename.
  EXPECT_FALSE(t.Find(QStringLiteral("/P/T/T")));
  ASSERT_TRUE(t.Find(QStringLiteral("/P/T/Sym")));
  EXPECT_EQ(Read(dt, Prop::CodeSymbol).toString(), QStringLiteral("T_t"));
  // A short name may not start with a digit or contain a space. The refused write must leave the
  // record under its old name.
  EXPECT_EQ(dt->SetProperty(Prop::SymbolShortName, QStringLiteral("1 bad")), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  EXPECT_TRUE(t.Find(QStringLiteral("/P/T/Sym")));
  // An invalid QVariant means clear. The symbol lives in the record, so removing the record takes
  // CodeSymbol with it.
  ASSERT_EQ(dt->SetProperty(Prop::SymbolShortName, QVariant()), S_OK);
  EXPECT_FALSE(t.Find(QStringLiteral("/P/T/Sym")));
  EXPECT_FALSE(Read(dt, Prop::CodeSymbol).isValid());
  // Naming a record that does not exist yet makes it with that name.
  auto other = t.DataType(p, "U");
  ASSERT_EQ(other->SetProperty(Prop::SymbolShortName, QStringLiteral("USym")), S_OK);
  EXPECT_TRUE(t.Find(QStringLiteral("/P/U/USym")));
}

// Every XML path a property maps to exists below the elements of its kind in the content model.
TEST(ObjsrvBehaviourProps, PropertyPathsExistInTheContentModel) {
  // The paths are written out by hand and not taken from the property code, so a path added there
  // is covered only once it has a row here as well.
  const struct {
    const char* tag;
    const char* path;
  } paths[] = {
      {"NONQUEUED-SENDER-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"NONQUEUED-RECEIVER-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PARAMETER-PROVIDE-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PARAMETER-REQUIRE-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE", "VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE", "DATA-PROTOTYPE-REF"},
      {"TRIGGER-TO-SIGNAL-MAPPING", "SYSTEM-SIGNAL-REF"},
      {"TRIGGER-TO-SIGNAL-MAPPING", "TRIGGER-IREF/CONTEXT-PORT-REF"},
      {"TRIGGER-TO-SIGNAL-MAPPING", "TRIGGER-IREF/TARGET-TRIGGER-REF"},
      {"SYSTEM", "MAPPINGS/SYSTEM-MAPPING/DATA-MAPPINGS/TRIGGER-TO-SIGNAL-MAPPING"},
      {"SYSTEM", "ROOT-SOFTWARE-COMPOSITIONS/ROOT-SW-COMPOSITION-PROTOTYPE/SOFTWARE-COMPOSITION-TREF"},
      {"MODE-SWITCH-POINT", "ADMIN-DATA/SDGS/SDG/SD"},
      {"RUNNABLE-ENTITY", "MODE-SWITCH-POINTS/MODE-SWITCH-POINT"},
      {"APPLICATION-ARRAY-DATA-TYPE", "ELEMENT/TYPE-TREF"},
      {"IMPLEMENTATION-DATA-TYPE", "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT"},
      {"SYSTEM-SIGNAL", "DYNAMIC-LENGTH"},
      {"I-SIGNAL", "SYSTEM-SIGNAL-REF"},
      {"I-SIGNAL", "LENGTH"},
      {"I-SIGNAL", "I-SIGNAL-TYPE"},
      {"I-SIGNAL", "NETWORK-REPRESENTATION-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF"},
      {"I-SIGNAL-GROUP", "SYSTEM-SIGNAL-GROUP-REF"},
      {"I-SIGNAL-TO-I-PDU-MAPPING", "I-SIGNAL-REF"},
      {"I-SIGNAL-TO-I-PDU-MAPPING", "I-SIGNAL-GROUP-REF"},
      {"APPLICATION-SW-COMPONENT-TYPE", "SYMBOL-PROPS/SYMBOL"},
      {"NV-BLOCK-SW-COMPONENT-TYPE", "SYMBOL-PROPS/SHORT-NAME"},
      {"SWC-SERVICE-DEPENDENCY", "SYMBOLIC-NAME-PROPS/SYMBOL"},
      {"SWC-INTERNAL-BEHAVIOR", "SERVICE-DEPENDENCYS/SWC-SERVICE-DEPENDENCY"},
      {"NV-BLOCK-SW-COMPONENT-TYPE", "NV-BLOCK-DESCRIPTORS/NV-BLOCK-DESCRIPTOR"},
  };
  // A non-fatal check, so a single run reports every path that is missing.
  for (const auto& p : paths) EXPECT_TRUE(SchemaHasPath(p.tag, p.path)) << p.tag << " " << p.path;
  // Shows that SchemaHasPath can also fail; if it answered true for everything, all the rows above
  // would pass without proving anything.
  EXPECT_FALSE(SchemaHasPath("TRIGGER-TO-SIGNAL-MAPPING", "NO-SUCH-ELEMENT"));
}

}  // namespace

// A variation point in the file is an element of its own below the element it makes variable.
TEST(ObjsrvVariationPoints, ElementsAnswerTheirVariationPoint) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("v.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Variable</SHORT-NAME>
    <VARIATION-POINT><SHORT-LABEL>VP_Variable</SHORT-LABEL></VARIATION-POINT></APPLICATION-SW-COMPONENT-TYPE>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Fixed</SHORT-NAME></APPLICATION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)"));
  // Confirm first that the content model allows a variation point with a SHORT-LABEL at this
  // place, so the loaded XML is a form the schema knows.
  EXPECT_TRUE(SchemaHasPath("APPLICATION-SW-COMPONENT-TYPE", "VARIATION-POINT/SHORT-LABEL"));
  ComPtr<IElement> variable, fixed, vp;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Variable"), &variable), S_OK);
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Fixed"), &fixed), S_OK);
  auto pv = variable.As<IPackageableElement>();
  auto pf = fixed.As<IPackageableElement>();
  // As gives a null pointer when the element lacks the interface, so both have to be checked
  // before they are used.
  ASSERT_TRUE(pv && pf);
  ASSERT_EQ(pv->GetVariationPoint(&vp), S_OK);
  ASSERT_TRUE(vp);
  int kindId = 0;
  vp->GetModelTypeId(&kindId);
  EXPECT_EQ(kindId, kind::kVariationPoint);
  EXPECT_TRUE(vp.As<IVariationPoint>());
  ComPtr<IElement> none;
  // Having no variation point is not an error. S_FALSE is a success code, so a caller that tests
  // only with SUCCEEDED must also check the returned pointer, which stays null.
  EXPECT_EQ(pf->GetVariationPoint(&none), S_FALSE);
  EXPECT_FALSE(none);
  // The variation point is no namespace member: the check finds nothing to report about it.
  ComPtr<ICheckMessageList> messages;
  ASSERT_EQ(m->RunCheck(nullptr, &messages), S_OK);
  // Starts at -1 so that a GetCount which writes nothing cannot pass for an empty message list.
  int n = -1;
  messages->GetCount(&n);
  EXPECT_EQ(n, 0);
}
