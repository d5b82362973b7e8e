/*
 * Builds a small model of two data types and an interface with three data elements, then runs one
 * collecting helper over it with a child, a referrer and a whole-model getter, comparing results
 * by short name.
 */
#include "dialogs/framework/element_collections.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

QStringList ShortNames(const std::vector<ComPtr<IElement>>& elements) {
  QStringList names;
  for (const auto& e : elements) {
    QString name;
    // A failed read is reported but doesn't stop the loop, so the list still gets one entry per
    // element.
    EXPECT_EQ(e->GetShortName(&name), S_OK);
    names << name;
  }
  return names;
}

class ElementCollectionsTest : public ::testing::Test {
 protected:
  // Members initialize in declaration order, and each initializer uses earlier ones: the model
  // first, then the package, the types, the interface and its elements.
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("P");
  ComPtr<IElement> u8 = t.DataType(pkg, "uint8");
  ComPtr<IElement> u16 = t.DataType(pkg, "uint16");
  ComPtr<IElement> sr = t.Interface(pkg, "If");
  ComPtr<IElement> speed = t.DataElement(sr, "Speed", u8);
  ComPtr<IElement> yaw = t.DataElement(sr, "Yaw", u16);
  // Shares u8 with Speed, so u8 has two referring data elements and u16 just one.
  ComPtr<IElement> rate = t.DataElement(sr, "Rate", u8);
};

// Each getter the helper is given, for a kind with elements and for one with none, and no owner.
TEST_F(ElementCollectionsTest, EachGetterGivesItsElementsOfTheKindInOrder) {
  EXPECT_EQ(ShortNames(CollectedElements(sr.Get(), kind::kDataElement, &IElement::GetChildrenOfKind)),
            QStringList({"Speed", "Yaw", "Rate"}));
  // The model keeps referrers in an order of its own: which ones count here.
  QStringList referrers = ShortNames(CollectedElements(u8.Get(), kind::kDataElement, &IElement::GetReferrersOfKind));
  referrers.sort();
  EXPECT_EQ(referrers, QStringList({"Rate", "Speed"}));
  EXPECT_EQ(ShortNames(CollectedElements(t.Root(), kind::kDataType, &IModel::GetElementsOfKind)),
            QStringList({"uint8", "uint16"}));
  EXPECT_TRUE(CollectedElements(sr.Get(), kind::kTrigger, &IElement::GetChildrenOfKind).empty());
  // Yaw refers to u16, so the empty result here comes from the kind asked for.
  EXPECT_TRUE(CollectedElements(u16.Get(), kind::kMappedSignal, &IElement::GetReferrersOfKind).empty());
  EXPECT_TRUE(CollectedElements(static_cast<IElement*>(nullptr), kind::kDataElement, &IElement::GetChildrenOfKind).empty());
}

}  // namespace
