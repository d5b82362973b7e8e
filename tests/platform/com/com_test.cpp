/*
 * Checks the project's own COM layer: parsing and printing of interface ids, reference counting
 * and QueryInterface, error info carried into exceptions, creation by ProgID, and event delivery
 * to sinks. The small interfaces here exist to be queried, and one object implements two of them,
 * so the same object is reached through different base pointers. Lifetimes are observed through a
 * global count of live objects and through RefCount. Error info and ProgID registrations outlive
 * the call that makes them, so the tests take or remove what they leave behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/factory.h"
#include "platform/com/sinks.h"

using namespace mr::com;

namespace {

class IFoo : public IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{9ADB12BA-9F74-4136-B974-3062F28E09AF}");
  virtual int Foo() = 0;
};
// The id is written without braces here and with them in the other interfaces, so both spellings
// go through MakeIid.
class IBar : public IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("0865D0E0-8550-4C09-959E-54E2F98B4C98");
  virtual int Bar() = 0;
};
// No class here implements it, which makes it the interface for the refusal paths.
class IBaz : public IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{BE90C78B-4F0F-4A22-8D1E-F7159B61E634}");
};

// Raised by the constructor and lowered by the destructor of FooBar, so a leaked count shows as a
// value above 0.
int gAlive = 0;
class FooBar : public ComObject<IFoo, IBar> {
 public:
  FooBar() { ++gAlive; }
  ~FooBar() override { --gAlive; }
  int Foo() override { return 1; }
  int Bar() override { return 2; }
};

// Evaluated while compiling, so MakeIid has to work in constant expressions. data4 holds the last
// two groups in text order: B974-3062F28E09AF gives B9 first and AF last.
static_assert(IFoo::kIid.data1 == 0x9ADB12BA);
static_assert(IFoo::kIid.data2 == 0x9F74 && IFoo::kIid.data3 == 0x4136);
static_assert(IFoo::kIid.data4[0] == 0xB9 && IFoo::kIid.data4[7] == 0xAF);
static_assert(IBar::kIid.data4[0] == 0x95 && IBar::kIid.data4[2] == 0x54);

}  // namespace

TEST(Iid, TextRoundTrip) {
  EXPECT_EQ(IFoo::kIid.ToString(), QStringLiteral("{9ADB12BA-9F74-4136-B974-3062F28E09AF}"));
  Iid parsed;
  ASSERT_TRUE(ParseIid(QStringLiteral("{9adb12ba-9f74-4136-b974-3062f28e09af}"), &parsed));
  EXPECT_EQ(parsed, IFoo::kIid);
  ASSERT_TRUE(ParseIid(QStringLiteral("0865D0E0-8550-4C09-959E-54E2F98B4C98"), &parsed));
  EXPECT_EQ(parsed, IBar::kIid);
  // In turn: nothing, braces around nothing, one digit short, a G that is no hex digit, a plus for
  // a hyphen, and an opening brace never closed.
  for (const char* bad : {"", "{}", "9ADB12BA-9F74-4136-B974-3062F28E09A", "{9ADB12BA-9F74-4136-B974-3062F28E09AG}",
                          "9ADB12BA-9F74-4136-B974+3062F28E09AF", "{9ADB12BA-9F74-4136-B974-3062F28E09AF"}) {
    EXPECT_FALSE(ParseIid(QString::fromLatin1(bad), &parsed)) << bad;
  }
}

TEST(ComObject, QueryInterfaceAndCounts) {
  ASSERT_EQ(gAlive, 0);
  {
    ComPtr<FooBar> obj = MakeComObject<FooBar>();
    EXPECT_EQ(obj->RefCount(), 1u);
    ComPtr<IBar> bar = obj.As<IBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Bar(), 2);
    EXPECT_EQ(obj->RefCount(), 2u);

    // Starts non-null so that the check below proves a refused query clears the out pointer.
    void* raw = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(obj->QueryInterface(IBaz::kIid, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);
    EXPECT_FALSE(obj.As<IBaz>());
    ComPtr<IBaz> baz;
    EXPECT_EQ(obj.As(&baz), E_NOINTERFACE);
    EXPECT_FALSE(baz);
    EXPECT_EQ(obj->RefCount(), 2u);
    EXPECT_EQ(obj->QueryInterface(IFoo::kIid, nullptr), E_POINTER);

    // IFoo and IBar are separate bases with their own IUnknown, so their pointers differ; identity
    // must still come out equal. The temporary from As is gone after this statement and leaves the
    // count at 2.
    EXPECT_EQ(IdentityOf(bar.Get()), IdentityOf(obj.As<IFoo>().Get()));
    ComPtr<IFoo> copy = obj.As<IFoo>();
    ComPtr<IFoo> moved = std::move(copy);
    EXPECT_FALSE(copy);
    // obj, bar and moved hold one count each; the move handed over copy's count without adding
    // one.
    EXPECT_EQ(obj->RefCount(), 3u);
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(ComError, CarriesErrorInfo) {
  SetErrorInfo(QStringLiteral("Element is read-only."), QStringLiteral("objsrv"));
  try {
    ThrowIfFailed(MR_E_READ_ONLY);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Error(), MR_E_READ_ONLY);
    EXPECT_EQ(e.Description(), QStringLiteral("Element is read-only."));
    EXPECT_EQ(e.Source(), QStringLiteral("objsrv"));
  }
  // Throwing consumed the pending error info, so a later failure can't pick up this text.
  EXPECT_FALSE(TakeErrorInfo().present);
  // S_FALSE is a success code although it isn't S_OK.
  EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
  EXPECT_EQ(HResultText(MR_E_NOT_FOUND), QStringLiteral("0xC0500012"));
  EXPECT_EQ(ComError(E_FAIL).ErrorMessage(), QStringLiteral("Unspecified error"));
}

// Without a description the text is the system's, else that of the dispatch range, else unknown.
TEST(ComError, TextOfACodeWithoutDescription) {
  // The dispatch number is the code less 0x80040200: 0x8004FFFF gives 0xFDFF, which is 65023. The
  // rows at 0x80040200 and 0x80050000 lie just outside that range at either end.
  const struct {
    std::uint32_t hr;
    const char* description;
    const char* text;
  } cases[] = {
      {0x80004005u, "Server says no", "Server says no"},
      {0x80004005u, "", "Unspecified error"},
      {0x80070005u, "", "Access is denied."},
      {0x80040200u, "", "Unknown error 0x80040200"},
      {0x80040201u, "", "IDispatch error #1"},
      {0x8004FFFFu, "", "IDispatch error #65023"},
      {0x80050000u, "", "Unknown error 0x80050000"},
      {0xC0500012u, "", "Unknown error 0xC0500012"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComError(HRESULT(c.hr), QString::fromUtf8(c.description)).ErrorMessage(), QString::fromUtf8(c.text))
        << std::hex << c.hr;
}

TEST(ProgIdFactory, CreatesByProgIdAndRefusesUnknown) {
  // FooBar reaches IUnknown through both IFoo and IBar, so a direct conversion would be ambiguous;
  // the cast picks one path.
  ProgIdFactory::Register(QStringLiteral("Test.FooBar"), [] { return ComPtr<IUnknown>(static_cast<IFoo*>(new FooBar)); });
  ComPtr<IBar> bar;
  // Found despite the different case. Create also queries for the interface of the pointer it is
  // given, hence E_NOINTERFACE for IBaz below.
  EXPECT_EQ(ProgIdFactory::Create(QStringLiteral("test.foobar"), &bar), S_OK);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->Bar(), 2);
  ComPtr<IBaz> baz;
  EXPECT_EQ(ProgIdFactory::Create(QStringLiteral("Test.FooBar"), &baz), E_NOINTERFACE);
  // bar still holds the object created above, so the null check after this shows that a failed
  // Create empties it.
  EXPECT_EQ(ProgIdFactory::Create(QStringLiteral("No.Such.Class"), &bar), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(bar);
  EXPECT_TRUE(TakeErrorInfo().description.contains(QStringLiteral("No.Such.Class")));
  ProgIdFactory::Unregister(QStringLiteral("Test.FooBar"));
  EXPECT_FALSE(ProgIdFactory::IsRegistered(QStringLiteral("Test.FooBar")));
}

namespace {
class IEvents : public IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{11111111-2222-3333-4444-555555555555}");
  virtual void OnEvent(int v) = 0;
};
// Logs id * 100 + value, so 203 reads as sink 2 receiving event 3. The log is borrowed and must
// outlive the sink.
class Recorder : public ComObject<IEvents> {
 public:
  Recorder(std::vector<int>* log, int id) : log_(log), id_(id) {}
  void OnEvent(int v) override {
    log_->push_back(id_ * 100 + v);
    if (onEvent) onEvent();
  }
  // Runs after the entry is logged, letting a test change the sink list in the middle of a
  // delivery.
  std::function<void()> onEvent;

 private:
  std::vector<int>* log_;
  int id_;
};
}  // namespace

TEST(SinkList, DeliversInAdviseOrderAndSurvivesUnadviseDuringDelivery) {
  std::vector<int> log;
  SinkList<IEvents> sinks;
  auto a = MakeComObject<Recorder>(&log, 1);
  auto b = MakeComObject<Recorder>(&log, 2);
  auto c = MakeComObject<Recorder>(&log, 3);
  Cookie ca = sinks.Advise(a.Get());
  Cookie cb = sinks.Advise(b.Get());
  Cookie cc = sinks.Advise(c.Get());
  EXPECT_NE(ca, 0u);
  EXPECT_NE(ca, cb);

  sinks.Fire([](IEvents& s) { s.OnEvent(1); });
  EXPECT_EQ(log, (std::vector<int>{101, 201, 301}));

  // a removes itself and c; a sink advised during delivery waits for the next one.
  auto d = MakeComObject<Recorder>(&log, 4);
  a->onEvent = [&] {
    EXPECT_EQ(sinks.Unadvise(ca), S_OK);
    EXPECT_EQ(sinks.Unadvise(cc), S_OK);
    sinks.Advise(d.Get());
  };
  log.clear();
  sinks.Fire([](IEvents& s) { s.OnEvent(2); });
  // c had not been reached when a removed it, so it gets nothing, while b still gets its event; d
  // has to wait.
  EXPECT_EQ(log, (std::vector<int>{102, 202}));
  a->onEvent = nullptr;

  log.clear();
  sinks.Fire([](IEvents& s) { s.OnEvent(3); });
  EXPECT_EQ(log, (std::vector<int>{203, 403}));
  EXPECT_EQ(sinks.Unadvise(ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(sinks.Count(), 2u);
  // Only the local pointer is left, so the list has given back its count on each removed sink.
  EXPECT_EQ(a->RefCount(), 1u);
  EXPECT_EQ(c->RefCount(), 1u);
}

TEST(SinkList, SinkReleasedByItsOwnUnadviseStaysAliveForItsCall) {
  std::vector<int> log;
  SinkList<IEvents> sinks;
  Cookie ck = 0;
  {
    auto a = MakeComObject<Recorder>(&log, 1);
    // ck is captured by reference because Advise assigns it only afterwards. Unadvise drops the
    // list's count while OnEvent is still running, so Fire must hold one of its own until the call
    // returns.
    a->onEvent = [&] { sinks.Unadvise(ck); };
    ck = sinks.Advise(a.Get());
  }  // the list holds the only count now
  sinks.Fire([](IEvents& s) { s.OnEvent(5); });
  EXPECT_EQ(log, (std::vector<int>{105}));
  EXPECT_TRUE(sinks.Empty());
}
