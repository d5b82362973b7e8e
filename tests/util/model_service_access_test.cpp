// The program's access to the model service: one cached service, the profile's message filter
// written before each filtered read, and the compatibility, check and message requests asked of
// the service of the elements' own model.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/objsrv/check.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/testing_model.h"
#include "core/object/model_service_access.h"
#include "util/settings.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

class ModelServiceAccessTest : public ::testing::Test {
 protected:
  // Settings are redirected to a temporary folder before the object server starts, so the tests
  // neither read nor change the user's own profile. QSettings applies a new path to objects
  // created afterwards, so the order matters.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path() + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir_.path() + "/system");
    os::InitObjectServer();
  }
  // The cached service is released so that the next test begins without one. The settings paths
  // belong to the whole process and are therefore set back to the usual Unix places.
  void TearDown() override {
    ReleaseModelServiceAPI();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("/etc/xdg"));
  }
  // Goes through GetModelServiceAPI and so reaches the same cached service as the functions under
  // test. That is what makes their writes to the filter visible here.
  static ComPtr<os::IMessageFilterSettings> Filter() {
    ComPtr<os::IModelServiceAPI> api;
    GetModelServiceAPI(&api);
    ComPtr<os::IMessageStore> store;
    api->GetMessageStore(&store);
    ComPtr<os::IMessageFilterSettings> filter;
    store->GetFilterSettings(&filter);
    return filter;
  }
  QTemporaryDir dir_;
};

// The pointer a still holds the released service, so its memory cannot be reused and a different
// address proves that a new service was made.
TEST_F(ModelServiceAccessTest, TheServiceIsCreatedOnceUntilItIsReleased) {
  ComPtr<os::IModelServiceAPI> a, b, c;
  GetModelServiceAPI(&a);
  GetModelServiceAPI(&b);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  ReleaseModelServiceAPI();
  GetModelServiceAPI(&c);
  EXPECT_TRUE(c);
  EXPECT_NE(c.Get(), a.Get());
  ComPtr<os::IElementAccess> elements;
  ComPtr<os::IQueryAccess> query;
  GetModelServiceElementAccess(&elements);
  GetModelServiceQueryAccess(&query);
  EXPECT_TRUE(elements);
  EXPECT_TRUE(query);
}

TEST_F(ModelServiceAccessTest, FilteredReadsWriteTheProfilesSwitchesFirst) {
  // Only a value of exactly 1 switches a filter on; a missing value counts as 1.
  ASSERT_TRUE(WriteRegistryDword("CheckInfoMessageFilter", "CompactValidityInfo", 2));
  ASSERT_TRUE(WriteRegistryDword("CheckInfoMessageFilter", "FilterShowLastUsageInfo", 0));
  ComPtr<os::ICheckMessageList> list;
  ASSERT_TRUE(LoadCheckInfoMessageFilterSettings(&list));
  EXPECT_TRUE(list);
  VARIANT_BOOL v = 0;
  Filter()->GetCompactValidityInfo(&v);
  EXPECT_EQ(v, VARIANT_FALSE);
  Filter()->GetCompactStructuralInfo(&v);
  EXPECT_EQ(v, VARIANT_TRUE);
  Filter()->GetShowLastUsageInfo(&v);
  EXPECT_EQ(v, VARIANT_FALSE);
  // The read by number leaves the show-last-usage switch as it was.
  ASSERT_TRUE(WriteRegistryDword("CheckInfoMessageFilter", "FilterShowLastUsageInfo", 1));
  ASSERT_TRUE(GetCheckInfoMessagesById(os::kCheckUnresolvedReference, &list));
  Filter()->GetShowLastUsageInfo(&v);
  EXPECT_EQ(v, VARIANT_FALSE);
  EXPECT_TRUE(ClearCheckInfoMessages());
}

TEST_F(ModelServiceAccessTest, ElementRequestsGoToTheServiceOfTheElementsModel) {
  os::TestingModel t;
  auto pkg = t.Package("P");
  auto u8 = t.DataType(pkg, "UInt8", 12);
  auto sr = t.Interface(pkg, "Sr", 1), cs = t.Interface(pkg, "Cs", 2);
  t.DataElement(sr, "Value", u8);
  auto a = t.ComponentType(pkg, "A", 73), b = t.ComponentType(pkg, "B", 73);
  // The two ports use different interfaces, Sr and Cs, which is why the connector between them is
  // graded incompatible.
  auto out = t.Port(a, "Out", 0, sr), in = t.Port(b, "In", 1, cs);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  auto pa = t.Prototype(comp, "PA", a), pb = t.Prototype(comp, "PB", b);
  auto connector = t.Connector(comp, "C", out, pa, in, pb);

  int state = 7;
  // Without an element there is no model to find a service from, so the call fails and the
  // caller's 7 is left alone.
  EXPECT_FALSE(QueryPortCompatibility(nullptr, nullptr, &state));
  EXPECT_EQ(state, 7);
  ASSERT_TRUE(QueryPortCompatibility(connector.Get(), nullptr, &state));
  EXPECT_EQ(state, os::kGradeIncompatible);
  // A port together with its prototype can be asked about too, and here gets the same grade as the
  // connector.
  ASSERT_TRUE(QueryPortCompatibility(out.Get(), pa.Get(), &state));
  EXPECT_EQ(state, os::kGradeIncompatible);

  ComPtr<os::ICollection> items;
  t.Root()->CreateCollection(&items);
  // The collection holds the interface itself, so the element added to it below is covered by the
  // second check without filling the collection again.
  items->Add(sr.Get());
  EXPECT_TRUE(RunModelServiceCheck(items.Get(), false));
  // A data element without a type turns the passing check into a failing one and leaves exactly
  // one message on the interface.
  t.DataElement(sr, "Untyped", nullptr);
  EXPECT_FALSE(RunModelServiceCheck(items.Get(), false));
  ComPtr<os::ICheckMessageList> messages;
  ASSERT_TRUE(GetCheckInfoMessagesOfElement(sr.Get(), true, &messages));
  int n = 0, number = 0;
  messages->GetCount(&n);
  ASSERT_EQ(n, 1);
  ComPtr<os::ICheckMessage> m;
  // Items are counted from 1, so this is the first and only message.
  messages->GetItem(1, &m);
  m->GetNumber(&number);
  EXPECT_EQ(number, os::kCheckDataPrototypeWithoutType);
  EXPECT_FALSE(RunModelServiceCheck(nullptr, false));
}

}  // namespace
