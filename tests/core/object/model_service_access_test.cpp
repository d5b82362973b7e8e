// The program's access to the model service: one cached service, the profile's message filter
// written before each filtered read, and the compatibility, check and message requests asked of
// the service of the elements' own model.
#include <gtest/gtest.h>

#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/testing_model.h"
#include "core/object/model_service_access.h"
#include "util/settings.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

// Gives each test its own settings directory and an initialised object server, and lets go of the
// cached service afterwards.
class ModelServiceAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // User and system scope get separate directories, so a value written by a test is not mixed
    // with one from the machine.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path() + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir_.path() + "/system");
    os::InitObjectServer();
  }
  void TearDown() override {
    // The service is cached beyond a single test; releasing it makes the next test start with a
    // new one and its own filter and options.
    ReleaseModelServiceAPI();
    // The QSettings paths hold for the whole process, and the temporary directory disappears with
    // the fixture, so both are pointed back to the usual places.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("/etc/xdg"));
  }
  // Goes through the same cached service as the functions under test, so it sees the switches they
  // wrote. After a release it would reach a new service instead.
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

TEST_F(ModelServiceAccessTest, TheServiceIsCreatedOnceUntilItIsReleased) {
  ComPtr<os::IModelServiceAPI> a, b, c;
  GetModelServiceAPI(&a);
  GetModelServiceAPI(&b);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  ReleaseModelServiceAPI();
  GetModelServiceAPI(&c);
  EXPECT_TRUE(c);
  // a still holds the released service, so its address cannot be reused and different pointers
  // really mean different services.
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
  // The three reads cover the three cases: the stored 2 is not exactly 1 and gives false, the
  // structural switch was never stored and gives true, the stored 0 gives false.
  EXPECT_EQ(v, VARIANT_FALSE);
  Filter()->GetCompactStructuralInfo(&v);
  EXPECT_EQ(v, VARIANT_TRUE);
  Filter()->GetShowLastUsageInfo(&v);
  EXPECT_EQ(v, VARIANT_FALSE);
  // The read by number leaves the show-last-usage switch as it was.
  ASSERT_TRUE(WriteRegistryDword("CheckInfoMessageFilter", "FilterShowLastUsageInfo", 1));
  // The profile now says 1 while the filter still holds false from the load above, so a false
  // afterwards shows that this read did not write the switch.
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
  // The two connected ports get different interfaces, sr and cs, which makes the connector below
  // incompatible.
  auto out = t.Port(a, "Out", 0, sr), in = t.Port(b, "In", 1, cs);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  auto pa = t.Prototype(comp, "PA", a), pb = t.Prototype(comp, "PB", b);
  auto connector = t.Connector(comp, "C", out, pa, in, pb);

  // 7 is a marker: a query that fails must leave the caller's value untouched.
  int state = 7;
  EXPECT_FALSE(QueryPortCompatibility(nullptr, nullptr, &state));
  EXPECT_EQ(state, 7);
  ASSERT_TRUE(QueryPortCompatibility(connector.Get(), nullptr, &state));
  EXPECT_EQ(state, os::kGradeIncompatible);
  // The same question can be asked with a port and the prototype it belongs to, in place of the
  // connector.
  ASSERT_TRUE(QueryPortCompatibility(out.Get(), pa.Get(), &state));
  EXPECT_EQ(state, os::kGradeIncompatible);

  ComPtr<os::ICollection> items;
  t.Root()->CreateCollection(&items);
  items->Add(sr.Get());
  EXPECT_TRUE(RunModelServiceCheck(items.Get(), false));
  // The collection refers to sr itself, so the same items can be checked again and now fail on the
  // element without a type.
  t.DataElement(sr, "Untyped", nullptr);
  EXPECT_FALSE(RunModelServiceCheck(items.Get(), false));
  ComPtr<os::ICheckMessageList> messages;
  ASSERT_TRUE(GetCheckInfoMessagesOfElement(sr.Get(), true, &messages));
  int n = 0, number = 0;
  messages->GetCount(&n);
  ASSERT_EQ(n, 1);
  ComPtr<os::ICheckMessage> m;
  // Positions in a message list start at 1, not 0.
  messages->GetItem(1, &m);
  m->GetNumber(&number);
  EXPECT_EQ(number, os::kCheckDataPrototypeWithoutType);
  // A missing collection counts as a failed check, not as an empty one that passes.
  EXPECT_FALSE(RunModelServiceCheck(nullptr, false));
}


// What ApplyCheckOptions wrote into the service's options.
struct WrittenCheckOptions {
  int length = 0;
  bool mode = false;
  QList<os::CheckSwitch> on;
};
// Reads the options back through the service's checker. The switches that are on are collected in
// the order of the enumeration, so the lists they are compared with must follow that order too.
WrittenCheckOptions ReadWrittenCheckOptions(os::IModelServiceAPI* api) {
  ComPtr<os::IChecker> checker;
  api->GetChecker(&checker);
  ComPtr<os::ICheckOptions> options;
  checker->GetCheckOptions(&options);
  WrittenCheckOptions w;
  options->GetMaxShortNameLength(&w.length);
  VARIANT_BOOL v = 0;
  options->GetConsistencyMode(&v);
  w.mode = v == VARIANT_TRUE;
  for (int i = 0; i < static_cast<int>(os::CheckSwitch::kCount); ++i) {
    options->GetSwitch(static_cast<os::CheckSwitch>(i), &v);
    if (v == VARIANT_TRUE) w.on << static_cast<os::CheckSwitch>(i);
  }
  return w;
}

TEST_F(ModelServiceAccessTest, CheckOptionsAreWrittenFromTheWorkspaceFlags) {
  os::TestingModel t;
  // The model's root also answers as the service, so the options are written to and read from this
  // model's service rather than the cached one.
  ComPtr<os::IModelServiceAPI> api = ComPtr<os::IModel>(t.Root()).As<os::IModelServiceAPI>();
  // These six switches go on together in two cases: when there are no workspace options at all,
  // and when the compatibility flag is set.
  const QList<os::CheckSwitch> dataMapping = {
      os::CheckSwitch::kDataMappingLength,   os::CheckSwitch::kDataMappingUnit,       os::CheckSwitch::kDataMappingScale,
      os::CheckSwitch::kDataMappingDefines,  os::CheckSwitch::kDataMappingInitValues, os::CheckSwitch::kDataMappingInvalidValues};
  struct Case {
    const char* what;
    QStringList set;  // the flags that are on; nullptr below: no options object
    bool noOptions;
    int length;
    QList<os::CheckSwitch> on;
  };
  // In the partial case the compatibility flag is off, so DataMapping_Unit switches on just its
  // own rule, and ExtendedShortNameLength raises the name length from 32 to 128.
  const Case cases[] = {
      {"no workspace options", {}, true, 32, dataMapping},
      {"every flag off", {}, false, 32, {}},
      {"compatible data mapping", {"DataMapping_Compatibility"}, false, 32, dataMapping},
      {"partial data mapping", {"DataMapping_Unit", "ExtendedShortNameLength"}, false, 128, {os::CheckSwitch::kDataMappingUnit}},
      {"rules by key",
       {"UnconnectedPorts_SenderPorts", "E2EConsistency", "UnusedTriggerElements", "EnableDataTransformation"},
       false,
       32,
       {os::CheckSwitch::kUnconnectedSenderPorts, os::CheckSwitch::kEndToEndConsistency, os::CheckSwitch::kDataTransformation,
        os::CheckSwitch::kUnusedTriggerElements}},
  };
  for (const Case& c : cases) {
    // An empty function means that there are no workspace options, which is not the same as a
    // function that answers false: the first leaves the six data mapping switches on, the second
    // turns them off.
    if (c.noOptions) SetCheckOptionFlags({});
    else SetCheckOptionFlags([set = c.set](const QString& key) { return set.contains(key); });
    // All cases share one service, so switches have to be written off as well as on: one left over
    // from the case before would show up in the list.
    ApplyCheckOptions(api.Get(), true);
    WrittenCheckOptions w = ReadWrittenCheckOptions(api.Get());
    EXPECT_EQ(w.length, c.length) << c.what;
    EXPECT_TRUE(w.mode) << c.what;
    EXPECT_EQ(w.on, c.on) << c.what;
  }
  ApplyCheckOptions(api.Get(), false);
  EXPECT_FALSE(ReadWrittenCheckOptions(api.Get()).mode);
  // The flags are not tied to this model and would otherwise reach the checks of later tests.
  SetCheckOptionFlags({});
  // Every switch has one key, and every key one switch.
  QSet<QString> keys;
  // Sets drop repeats, so in a table with one row per switch a key or rule used twice would leave
  // its set one short of kCount.
  QSet<int> rules;
  for (const VCheckSwitchKey& k : CheckSwitchKeys()) {
    keys.insert(*k.key);
    rules.insert(static_cast<int>(k.rule));
  }
  EXPECT_EQ(keys.size(), static_cast<int>(os::CheckSwitch::kCount));
  EXPECT_EQ(rules.size(), static_cast<int>(os::CheckSwitch::kCount));
}

TEST_F(ModelServiceAccessTest, TheChecksGoThroughTheCheckerAndTheirMessagesAreOneRun) {
  os::TestingModel t;
  auto pkg = t.Package("P");
  auto sr = t.Interface(pkg, "Sr", 1);
  t.DataElement(sr, "Untyped", nullptr);
  auto a = t.ComponentType(pkg, "A", 73);
  // The faulty element sits in the interface, and the component type reaches it just through this
  // port.
  t.Port(a, "In", 1, sr);
  EXPECT_FALSE(RunConsistencyCheck(nullptr, false));
  EXPECT_FALSE(RunElementCheck(nullptr, false, false));
  // The component type fails through what it uses (in consistency mode), not by itself.
  EXPECT_FALSE(RunConsistencyCheck(a.Get(), false));
  EXPECT_TRUE(RunElementCheck(a.Get(), false, false));
  ComPtr<os::ICollection> items;
  t.Root()->CreateCollection(&items);
  items->Add(a.Get());
  EXPECT_TRUE(RunSelectionCheck(items.Get(), false));
  // The same collection passes the selection check and fails here, because this check also follows
  // what the elements use.
  EXPECT_FALSE(RunConsistencyCheckOnObject(items.Get(), false));

  // GetCheckMessages and the console's check list the same run in the same order.
  std::vector<ComPtr<os::ICheckMessage>> messages;
  ASSERT_TRUE(GetCheckMessages(a.Get(), -1, messages));
  ComPtr<os::IModelService> service;
  a->GetOwnerModel(&service);
  const std::vector<VCheckMessageInfo> infos = CheckElementInObjectServer(service.Get(), a.Get());
  // Has to stop the test when the sizes differ, as the loop below uses one index for both lists.
  ASSERT_EQ(messages.size(), infos.size());
  ASSERT_FALSE(infos.empty());
  for (std::size_t i = 0; i < infos.size(); ++i) {
    int number = 0;
    messages[i]->GetNumber(&number);
    EXPECT_EQ(number, infos[i].number);
  }
  EXPECT_EQ(infos.front().number, os::kCheckDataPrototypeWithoutType);
  // The message names the element at fault, not the component type the check was started on.
  EXPECT_EQ(infos.front().elementPath, QStringLiteral("/P/Sr/Untyped"));
}

// A list whose second message cannot be read, as a failing server hands it out.
class UnreadableMessageList final : public mr::com::ComObject<os::ICheckMessageList> {
 public:
  explicit UnreadableMessageList(ComPtr<os::ICheckMessage> first) : first_(std::move(first)) {}
  // Three messages are announced and the second fails, so a walk that merely skipped it would come
  // back with two. The comma expression sets the count first and then returns S_OK.
  HRESULT GetCount(int* out) override { return *out = 3, S_OK; }
  HRESULT GetItem(int position, ComPtr<os::ICheckMessage>* out) override {
    if (position == 2) return mr::com::Fail(E_FAIL, QStringLiteral("The message is gone."));
    *out = first_;
    return S_OK;
  }

 private:
  ComPtr<os::ICheckMessage> first_;
};

TEST_F(ModelServiceAccessTest, AMessageThatCannotBeReadFailsTheWholeWalk) {
  os::TestingModel t;
  auto pkg = t.Package("P");
  auto sr = t.Interface(pkg, "Sr", 1);
  t.DataElement(sr, "Untyped", nullptr);
  std::vector<ComPtr<os::ICheckMessage>> found;
  // A real message is borrowed for the positions of the broken list that can be read.
  ASSERT_TRUE(GetCheckMessages(sr.Get(), -1, found));
  ASSERT_EQ(found.size(), 1u);
  ComPtr<os::ICheckMessageList> broken(new UnreadableMessageList(found.front()));
  // Fewer messages would read as fewer errors: the walk stops with the error instead.
  EXPECT_THROW(CheckMessagesOf(broken.Get()), mr::com::ComError);
  // A null list is no error: it gives no messages and does not throw.
  EXPECT_EQ(CheckMessagesOf(nullptr).size(), 0u);
}

}  // namespace
