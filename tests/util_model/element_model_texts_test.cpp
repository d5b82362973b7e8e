/*
 * Checks the texts and look-ups that read a live model: event and connector descriptions, the
 * texts of referenced elements, element identity, attached values and axis entries. Each test
 * builds its own small model in a TestingModel, sets properties and references on it, and passes
 * the elements to the functions. The numbers given to Create and GetChildrenOfKind are element
 * kinds, and GetItem counts from 1.
 */
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "util_model/element_display_texts.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

TEST(ElementModelTexts, EventsConnectorsAndNames) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto sr = t.Interface(pkg, "If", 1);
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto runnable = t.Create(39, swc, "Run");
  EXPECT_EQ(GetRteEventDescription(nullptr), "");
  // An element that is neither an event nor a connector is described by its name.
  EXPECT_EQ(GetRteEventDescription(runnable.Get()), "Run");

  ComPtr<IElement> timing;
  // Create may throw. Catching the error leaves timing empty, so the assertion below reports the
  // reason in words instead of the test ending on an exception.
  try {
    timing = t.Create(36, swc, "Tick");
  } catch (const mr::com::ComError&) {
  }
  ASSERT_TRUE(timing) << "timing events cannot be made";
  {
    ASSERT_EQ(timing->SetProperty(Prop::Period, 0.01), S_OK);
    EXPECT_EQ(GetRteEventDescription(timing.Get()), "10 msec");
    ASSERT_EQ(timing->SetProperty(Prop::Period, 0.0015), S_OK);
    // 0.0015 s is not a whole number of milliseconds, so the text moves down to microseconds.
    EXPECT_EQ(GetRteEventDescription(timing.Get()), "1500 usec");
  }

  auto provider = t.ComponentType(pkg, "Provider", 73);
  auto consumer = t.ComponentType(pkg, "Consumer", 73);
  auto pp = t.Port(provider, "Out", 0, sr);
  auto rp = t.Port(consumer, "In", 1, sr);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  ComPtr<ICollection> kinds;
  // The component type keeps its content in a child object of the same kind number, 77; the
  // prototypes and the connector are created in that child, not in comp itself.
  ASSERT_EQ(comp->GetChildrenOfKind(77, &kinds), S_OK);
  ComPtr<IElement> kindObject;
  ASSERT_EQ(kinds->GetItem(1, &kindObject), S_OK);
  auto a = t.Prototype(kindObject, "A", provider);
  auto b = t.Prototype(kindObject, "B", consumer);
  auto connector = t.Connector(kindObject, "C", pp, a, rp, b);
  // The providing port is named before the requiring one, and the names are those of the ports,
  // not of the prototypes A and B.
  EXPECT_EQ(GetRteEventDescription(connector.Get()), "Out >> In");

  std::set<QString> texts;
  CollectReferencedTexts(connector.Get(), texts);
  EXPECT_TRUE(texts.count("Out"));
  EXPECT_TRUE(texts.count("In"));

  auto u8 = t.DataType(pkg, "uint8");
  EXPECT_EQ(GetAxisOrDataTypeName(u8.Get()), "uint8");
  EXPECT_EQ(GetAxisOrDataTypeName(sr.Get()), "");
  EXPECT_EQ(GetAxisOrDataTypeName(nullptr), "");
}

// A referenced element with a value shows its value; the others show their names.
TEST(ElementModelTexts, ReferencedTextsTakeTheTargetsValue) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto u8 = t.DataType(pkg, "uint8");
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "Speed", u8);
  auto init = t.Create(kind::kConstant, pkg, "Init");
  // These two properties give the constant its value; the constant "Unset" below gets neither and
  // so has only its name to show.
  ASSERT_EQ(init->SetProperty(Prop::ConstantKind, 1), S_OK);
  ASSERT_EQ(init->SetProperty(Prop::ValueText, QString("42")), S_OK);
  auto unset = t.Create(kind::kConstant, pkg, "Unset");
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(swc, "P", 1, sr);
  ComPtr<IElement> spec;
  ASSERT_EQ(port->CreateChild(kind::kSenderReceiverComSpec, QString(), -1, &spec), S_OK);
  t.SetRef(spec, Prop::AccessedElement, de);
  t.SetRef(spec, Prop::InitValue, init);
  std::set<QString> texts;
  CollectReferencedTexts(spec.Get(), texts);
  // "Init" must not appear, since its value 42 stands in for the name. Comparing whole sets also
  // proves that no other text was collected.
  EXPECT_EQ(texts, (std::set<QString>{"42", "Speed"}));
  // Same reference, now to a constant without a value: the name "Unset" is collected. The set is
  // cleared first because the function adds to what is already there.
  t.SetRef(spec, Prop::InitValue, unset);
  texts.clear();
  CollectReferencedTexts(spec.Get(), texts);
  EXPECT_EQ(texts, (std::set<QString>{"Speed", "Unset"}));
}

TEST(ElementModelTexts, SameElementAndAxisEntries) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto u8 = t.DataType(pkg, "uint8");
  auto u16 = t.DataType(pkg, "uint16");
  // A second look-up by path, to show that two separately obtained pointers to one element count
  // as the same.
  ComPtr<IElement> again = t.Find("/P/uint8");
  EXPECT_TRUE(IsSameModelElement(u8.Get(), again.Get()));
  EXPECT_FALSE(IsSameModelElement(u8.Get(), u16.Get()));
  EXPECT_FALSE(IsSameModelElement(nullptr, u8.Get()));
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "V", u8);
  EXPECT_FALSE(IsSameModelElement(de.Get(), de.Get()));  // not packageable
  EXPECT_EQ(GetAttachedValueText(nullptr), "???");
  EXPECT_EQ(GetAttachedValueText(sr.Get()), "");
  // An implementation value type: its detail's text counts only while its flag is set.
  ComPtr<ICollection> details;
  ASSERT_EQ(u8->GetChildrenOfKind(255, &details), S_OK);
  int n = 0;
  details->GetCount(&n);
  // The detail object is expected to come with the data type; without it the test reports a
  // failure instead of asking for an item that does not exist.
  if (n == 1) {
    ComPtr<IElement> detail;
    ASSERT_EQ(details->GetItem(1, &detail), S_OK);
    ASSERT_EQ(detail->SetProperty(Prop::OptionalText, QString("opt")), S_OK);
    // The text is already stored here, but its flag is not set yet, so it does not show.
    EXPECT_EQ(GetAttachedValueText(u8.Get()), "");
    ASSERT_EQ(detail->SetProperty(Prop::OptionalTextSet, true), S_OK);
    EXPECT_EQ(GetAttachedValueText(u8.Get()), "opt");
  } else {
    ADD_FAILURE() << "a value data type has no value detail object";
  }
  // Null and a type without axes both give null rather than an error.
  EXPECT_EQ(GetFirstAxisEntry(nullptr), nullptr);
  EXPECT_EQ(GetFirstAxisEntry(u8.Get()), nullptr);
}

TEST(ElementModelTexts, AxisEntries) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto u8 = t.DataType(pkg, "uint8");
  auto shared = t.DataType(pkg, "SharedAxisType");
  auto curve = t.DataType(pkg, "Curve", 20);
  ComPtr<ICollection> details;
  ASSERT_EQ(curve->GetChildrenOfKind(327, &details), S_OK);
  // The axis entries hang below this detail object, not directly below the curve type.
  ComPtr<IElement> detail;
  ASSERT_EQ(details->GetItem(1, &detail), S_OK);
  ASSERT_TRUE(detail);
  auto first = t.Create(326, detail, "X");
  // A second entry, so that finding X shows the first one is chosen and not merely the only one.
  t.Create(326, detail, "Y");
  // Both references are set at once, so the IndividualAxis flag alone decides which name is shown:
  // on gives the entry's own data type "uint8", off gives "SharedAxisType".
  t.SetRef(first, Prop::DataType, u8);
  t.SetRef(first, Prop::SharedAxis, shared);
  ASSERT_EQ(first->SetProperty(Prop::IndividualAxis, true), S_OK);
  ComPtr<IElement> found = GetFirstAxisEntry(curve.Get());
  ASSERT_TRUE(found);
  // Compared by key, since the identity of an element does not rest on the pointer it was reached
  // through.
  EXPECT_EQ(KeyOf(found.Get()), KeyOf(first.Get()));
  EXPECT_EQ(GetAxisOrDataTypeName(first.Get()), "uint8");
  ASSERT_EQ(first->SetProperty(Prop::IndividualAxis, false), S_OK);
  EXPECT_EQ(GetAxisOrDataTypeName(first.Get()), "SharedAxisType");
}

}  // namespace
