/*
 * Builds small models through TestingModel and checks the texts and lookups derived from their
 * elements: event descriptions, names of axes and data types, texts an element refers to, and
 * whether two pointers mean one model element. Null elements are passed in as well and give an
 * empty text, false or null.
 */
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "util/dialog_element_lists.h"
#include "util/element_display_texts.h"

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
  // An element that is not an event is described by its plain name.
  EXPECT_EQ(GetRteEventDescription(runnable.Get()), "Run");

  ComPtr<IElement> timing;
  try {
    // Create may throw; the error is swallowed here so that the null check below reports it with
    // its own message.
    timing = t.Create(36, swc, "Tick");
  } catch (const mr::com::ComError&) {
  }
  ASSERT_TRUE(timing) << "timing events cannot be made";
  {
    ASSERT_EQ(timing->SetProperty(Prop::Period, 0.01), S_OK);
    // A period of 0.01 s is a whole number of milliseconds, so it reads 10 msec; 0.0015 s is 1.5
    // ms and so moves on to 1500 usec.
    EXPECT_EQ(GetRteEventDescription(timing.Get()), "10 msec");
    ASSERT_EQ(timing->SetProperty(Prop::Period, 0.0015), S_OK);
    EXPECT_EQ(GetRteEventDescription(timing.Get()), "1500 usec");
  }

  auto provider = t.ComponentType(pkg, "Provider", 73);
  auto consumer = t.ComponentType(pkg, "Consumer", 73);
  auto pp = t.Port(provider, "Out", 0, sr);
  auto rp = t.Port(consumer, "In", 1, sr);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  ComPtr<ICollection> kinds;
  ASSERT_EQ(comp->GetChildrenOfKind(77, &kinds), S_OK);
  ComPtr<IElement> kindObject;
  ASSERT_EQ(kinds->GetItem(1, &kindObject), S_OK);
  // Prototypes and the connector are made in the object of kind 77 found below the composition,
  // not in the composition itself.
  auto a = t.Prototype(kindObject, "A", provider);
  auto b = t.Prototype(kindObject, "B", consumer);
  auto connector = t.Connector(kindObject, "C", pp, a, rp, b);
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

TEST(ElementModelTexts, SameElementAndAxisEntries) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto u8 = t.DataType(pkg, "uint8");
  auto u16 = t.DataType(pkg, "uint16");
  // Looked up by path, so the comparison has to hold for a pointer obtained another way than u8.
  ComPtr<IElement> again = t.Find("/P/uint8");
  EXPECT_TRUE(IsSameModelElement(u8.Get(), again.Get()));
  EXPECT_FALSE(IsSameModelElement(u8.Get(), u16.Get()));
  EXPECT_FALSE(IsSameModelElement(nullptr, u8.Get()));
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "V", u8);
  EXPECT_FALSE(IsSameModelElement(de.Get(), de.Get()));  // not packageable
  EXPECT_EQ(GetFirstAxisEntry(nullptr), nullptr);
  EXPECT_EQ(GetFirstAxisEntry(u8.Get()), nullptr);
}

}  // namespace
