// The model service's computations on a lighting workspace as other tools write it (one file per
// component repeating the shared package, ports of every interface kind, an interface mapping
// set, compositions nested three deep, an ECU project with signals, data mappings and end-to-end
// protections): grades of port pairs, connectors and ports, connection candidates, the pair
// tests, the data mapping and protection entries, the connection paths and the message store.
#include <functional>

#include <gtest/gtest.h>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/check.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
using mr::com::IUnknown;

namespace {

#define SWCS "/Lights/Swcs/"
#define IFS "/Lights/Interfaces/"
#define BENCH "/Lights/Compositions/Bench"
#define ECUC "/Lights/Ecu/LightsEcu"

class ModelServiceWorkspace : public ArxmlWorkspace {
 protected:
  ModelServiceWorkspace()
      : ArxmlWorkspace("model_service", {"types.arxml", "interfaces.arxml", "provider.arxml", "requirer.arxml",
                                         "compositions.arxml", "system.arxml"}) {}
  void SetUp() override {
    ArxmlWorkspace::SetUp();
    ASSERT_EQ(t.Root()->QueryInterface(IModelServiceAPI::kIid, reinterpret_cast<void**>(&api_raw)), S_OK);
    api = ComPtr<IModelServiceAPI>(api_raw);
    api_raw->Release();
    ComPtr<IServiceModelAccess> access;
    ASSERT_EQ(api->GetModelAccess(&access), S_OK);
    ASSERT_EQ(access->GetElementAccess(&elements), S_OK);
    ASSERT_EQ(access->GetQueryAccess(&query), S_OK);
    modelAccess = access;
    ASSERT_EQ(api->GetMessageStore(&store), S_OK);
  }
  int PairGrade(const char* portA, const char* ctxA, const char* portB, const char* ctxB, const char* connector = nullptr) {
    int grade = 99;
    EXPECT_EQ(elements->GetPortPairGrade(Find(portA).Get(), Find(ctxA).Get(), Find(portB).Get(), Find(ctxB).Get(),
                                         connector ? Find(connector).Get() : nullptr, &grade),
              S_OK);
    return grade;
  }
  int Compatibility(IUnknown* first, IUnknown* second = nullptr) {
    int grade = 99;
    EXPECT_EQ(store->GetCompatibility(first, second, &grade), S_OK);
    return grade;
  }
  int Compatibility(const char* first, const char* second = nullptr) {
    return Compatibility(Find(first).Get(), second ? Find(second).Get() : nullptr);
  }
  static QString Name(IElement* e) { return e ? NameOf(e) : QStringLiteral("-"); }
  // "context:port" of each port in context of a list.
  static QStringList Instances(IObjectList* list) {
    QStringList out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> item;
      list->GetItem(i, &item);
      ComPtr<IPortInContext> pc = item.As<IPortInContext>();
      ComPtr<IElement> port, ctx;
      pc->GetPort(&port);
      pc->GetContext(&ctx);
      out << Name(ctx.Get()) + u':' + Name(port.Get());
    }
    return out;
  }
  static std::vector<ComPtr<IUnknown>> Items(IObjectList* list) {
    std::vector<ComPtr<IUnknown>> out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> item;
      list->GetItem(i, &item);
      out.push_back(item);
    }
    return out;
  }
  IModelServiceAPI* api_raw = nullptr;
  ComPtr<IModelServiceAPI> api;
  ComPtr<IServiceModelAccess> modelAccess;
  ComPtr<IElementAccess> elements;
  ComPtr<IQueryAccess> query;
  ComPtr<IMessageStore> store;
};

TEST_F(ModelServiceWorkspace, PairsOfAProvidedAndARequiredPortAreGradedByInterfaceKind) {
  struct Case {
    const char* provided;
    const char* required;
    int grade;
  };
  const Case cases[] = {
      // sender-receiver: every required element needs one of the same name and type
      {"SpeedOut", "SpeedIn", kGradeCompatible},
      {"SpeedBoth", "SpeedIn", kGradeCompatible},  // a provided-required port provides
      {"SpeedOut", "SpeedLiteIn", kGradeNote},     // the provider sends more than is used
      {"SpeedOut", "SpeedNarrowIn", kGradeDeviating},
      {"SpeedOut", "TempIn", kGradeIncompatible},
      {"SpeedOut", "VelocityIn", kGradeIncompatible},  // other names and no interface mapping
      {"NvOut", "NvIn", kGradeCompatible},
      // client-server: the same operations with the same arguments
      {"DimExact", "DimIn", kGradeCompatible},
      {"DimOut", "DimIn", kGradeNote},
      {"DimExact", "DimInOutIn", kGradeDeviating},
      {"ParamOut", "ParamIn", kGradeCompatible},
      // mode switch: the same mode declaration group, or one with the same modes
      {"ModeOut", "ModeIn", kGradeCompatible},
      {"ModeOut", "ModeCopyIn", kGradeNote},
      {"ModeOut", "DimModeIn", kGradeDeviating},
      {"FlashOut", "FlashIn", kGradeNote},
      // other kinds never meet
      {"SpeedOut", "FlashIn", kGradeIncompatible},
      {"ParamOut", "TempIn", kGradeIncompatible},
      {"ModeOut", "DimIn", kGradeIncompatible},
  };
  for (const Case& c : cases) {
    const QByteArray p = QByteArray(SWCS "Provider/") + c.provided, r = QByteArray(SWCS "Requirer/") + c.required;
    EXPECT_EQ(PairGrade(p, BENCH "/Prov", r, BENCH "/Req"), c.grade) << c.provided << " " << c.required;
    // The order of the two ends does not matter.
    EXPECT_EQ(PairGrade(r, BENCH "/Req", p, BENCH "/Prov"), c.grade) << c.required << " " << c.provided;
  }
}

TEST_F(ModelServiceWorkspace, DirectionsDecideBetweenAssemblyDelegationAndPassThrough) {
  struct Case {
    const char *portA, *ctxA, *portB, *ctxB;
    int grade;
  };
  const Case cases[] = {
      {SWCS "Requirer/SpeedEcho", BENCH "/Req", SWCS "Provider/SpeedOut", BENCH "/Prov", kGradeIncompatible},  // two providers
      {SWCS "Requirer/SpeedIn", BENCH "/Req", SWCS "Requirer/SpeedIn", BENCH "/Req2", kGradeIncompatible},     // two requirers
      {SWCS "Requirer/SpeedIn", BENCH "/Req", SWCS "Requirer/SpeedIn", BENCH "/Req", kGradeIncompatible},      // one port
      {SWCS "Provider/SpeedOut", BENCH "/Prov", BENCH "/Out", BENCH, kGradeCompatible},     // provided delegation
      {SWCS "Provider/SpeedOut", BENCH "/Prov", BENCH "/In", BENCH, kGradeIncompatible},    // provided inner, required outer
      {SWCS "Requirer/SpeedLiteIn", BENCH "/Req", BENCH "/In", BENCH, kGradeCompatible},    // required delegation
      {SWCS "Requirer/SpeedIn", BENCH "/Req", BENCH "/In", BENCH, kGradeIncompatible},      // the outer port hands in too little
      {BENCH "/In", BENCH, BENCH "/Out", BENCH, kGradeIncompatible},                        // pass-through, too little
      {SWCS "Provider/SpeedOut", BENCH "/Req", SWCS "Requirer/SpeedIn", BENCH "/Req2", kGradeIncompatible},  // port not of its context
      {SWCS "Provider/SpeedOut", ECUC "/Server", SWCS "Requirer/SpeedIn", BENCH "/Req", kGradeIncompatible},  // two compositions
      {BENCH "/Out", ECUC, SWCS "Requirer/SpeedIn", BENCH "/Req", kGradeIncompatible},  // an own port of another composition
  };
  for (const Case& c : cases) EXPECT_EQ(PairGrade(c.portA, c.ctxA, c.portB, c.ctxB), c.grade) << c.portA << " " << c.portB;
  // The interface mapping a connector names pairs the elements by its data prototype mappings.
  EXPECT_EQ(PairGrade(SWCS "Provider/SpeedOut", BENCH "/Prov", SWCS "Requirer/VelocityIn", BENCH "/Req",
                      ECUC "/SpeedAsVelocity"),
            kGradeNote);
}

TEST_F(ModelServiceWorkspace, ConnectorsAndPortsAreGradedByWhatTheyJoin) {
  struct Case {
    const char* first;
    const char* second;
    int grade;
  };
  const Case cases[] = {
      {ECUC "/DimToMiddle", nullptr, kGradeCompatible},
      {ECUC "/SpeedAsVelocity", nullptr, kGradeNote},  // through the interface mapping
      {ECUC "/SpeedAsTemp", nullptr, kGradeIncompatible},
      {ECUC "/SpeedOut", nullptr, kGradeCompatible},  // a delegation
      {"/Lights/Compositions/Middle/SpeedToLamp", nullptr, kGradeNote},
      // a port in its context: the worst of its connectors
      {SWCS "Provider/SpeedOut", ECUC "/Server", kGradeIncompatible},
      {SWCS "Requirer/VelocityIn", ECUC "/Lamp2", kGradeNote},
      {SWCS "Provider/DimExact", ECUC "/Server", kGradeCompatible},
      {SWCS "Provider/NvOut", ECUC "/Server", kGradeCompatible},  // unconnected
      {ECUC "/SpeedOut", ECUC, kGradeCompatible},                 // an own port
      {"/Lights/Compositions/Middle/DimIn", nullptr, kGradeCompatible},  // its own composition by default
      {"/Lights/Interfaces/Speed", nullptr, kGradeCompatible},    // nothing to grade
  };
  for (const Case& c : cases) EXPECT_EQ(Compatibility(c.first, c.second), c.grade) << c.first;
}

TEST_F(ModelServiceWorkspace, GradesFollowTheModelWhenItChanges) {
  EXPECT_EQ(Compatibility(ECUC "/SpeedAsTemp"), kGradeIncompatible);
  EXPECT_EQ(Compatibility(SWCS "Provider/SpeedOut", ECUC "/Server"), kGradeIncompatible);
  t.SetRef(Find(SWCS "Requirer/TempIn"), Prop::PortInterface, Find(IFS "SpeedLite"));
  EXPECT_EQ(Compatibility(ECUC "/SpeedAsTemp"), kGradeNote);
  EXPECT_EQ(Compatibility(SWCS "Provider/SpeedOut", ECUC "/Server"), kGradeNote);
  // A changed data type of a required element is seen as well.
  t.SetRef(Find(IFS "SpeedLite/Value"), Prop::DataType, Find("/Shared/UInt8"));
  EXPECT_EQ(Compatibility(ECUC "/SpeedAsTemp"), kGradeDeviating);
}

TEST_F(ModelServiceWorkspace, CandidatesAreThePortsOfTheCompositionThatMayBeJoined) {
  struct Case {
    const char* port;
    const char* context;
    const char* connector;
    QStringList candidates;
  };
  const Case cases[] = {
      {SWCS "Requirer/SpeedLiteIn", BENCH "/Req", nullptr,
       {"Bench:In", "Prov:SpeedOut", "Prov:SpeedBoth", "Req:SpeedEcho", "Req2:SpeedEcho"}},
      // a server serves many clients
      {SWCS "Requirer/DimIn", BENCH "/Req", nullptr, {"Prov:DimOut", "Prov:DimExact"}},
      // a client takes one server; the connector being moved does not count
      {SWCS "Requirer/DimIn", BENCH "/Req2", nullptr, {}},
      {SWCS "Requirer/DimIn", BENCH "/Req2", BENCH "/ClientTaken", {"Prov:DimOut", "Prov:DimExact"}},
      {SWCS "Provider/ModeOut", BENCH "/Prov", nullptr, {"Req:ModeIn", "Req:ModeCopyIn", "Req2:ModeIn", "Req2:ModeCopyIn"}},
      {BENCH "/Out", BENCH, nullptr, {"Prov:SpeedOut", "Prov:SpeedBoth", "Req:SpeedEcho", "Req2:SpeedEcho"}},
  };
  for (const Case& c : cases) {
    ComPtr<IObjectList> list;
    ASSERT_EQ(elements->GetConnectionCandidates(Find(c.port).Get(), Find(c.context).Get(),
                                                c.connector ? Find(c.connector).Get() : nullptr, &list),
              S_OK);
    EXPECT_EQ(Instances(list.Get()), c.candidates) << c.port << " in " << c.context;
  }
  ComPtr<IObjectList> list;
  EXPECT_EQ(elements->GetConnectionCandidates(Find(SWCS "Requirer/DimIn").Get(), nullptr, nullptr, &list), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

// Two port instances are joined by one connector: whichever way round they are asked, and
// whether the connector was read from the files or made just now (in a change set or by a
// single write), another is refused; the connector being moved does not count.
TEST_F(ModelServiceWorkspace, APairJoinedAlreadyTakesNoSecondConnector) {
  auto can = [&](const char* a, const char* ca, const char* b, const char* cb, IElement* moved) {
    VARIANT_BOOL v = VARIANT_TRUE;
    EXPECT_EQ(elements->CanConnect(Find(a).Get(), Find(ca).Get(), Find(b).Get(), Find(cb).Get(), moved, &v), S_OK);
    return v == VARIANT_TRUE;
  };
#define MIDDLE "/Lights/Compositions/Middle"
  struct Row {
    const char* portA;
    const char* ctxA;
    const char* portB;
    const char* ctxB;
    const char* connector;
  } rows[] = {
      // an assembly of a sender and a receiver (a receiver may have many senders)
      {"/Lights/Compositions/Inner/SpeedOut", MIDDLE "/InnerP", SWCS "Requirer/SpeedLiteIn", MIDDLE "/Lamp", MIDDLE "/SpeedToLamp"},
      // delegations of a provided and of a required port (each named as its outer port, so
      // that the path finds the port)
      {"/Lights/Compositions/Inner/SpeedOut", MIDDLE "/InnerP", MIDDLE "/SpeedOut", MIDDLE, nullptr},
      {SWCS "Requirer/DimIn", MIDDLE "/Lamp", MIDDLE "/DimIn", MIDDLE, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.portB);
    EXPECT_FALSE(can(r.portA, r.ctxA, r.portB, r.ctxB, nullptr));
    EXPECT_FALSE(can(r.portB, r.ctxB, r.portA, r.ctxA, nullptr));
    if (r.connector) { EXPECT_TRUE(can(r.portA, r.ctxA, r.portB, r.ctxB, Find(r.connector).Get())); }
  }
#undef MIDDLE
  // A sender joined to a receiver just now.
  const char* out = SWCS "Provider/SpeedOut";
  const char* in = SWCS "Requirer/SpeedLiteIn";
  ASSERT_TRUE(can(out, BENCH "/Prov", in, BENCH "/Req", nullptr));
  ComPtr<IElement> made;
  {
    ChangeSetScope set(t.Root());
    made = t.Connector(Find(BENCH), "Made", Find(out), Find(BENCH "/Prov"), Find(in), Find(BENCH "/Req"));
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_FALSE(can(out, BENCH "/Prov", in, BENCH "/Req", nullptr));
  EXPECT_FALSE(can(in, BENCH "/Req", out, BENCH "/Prov", nullptr));
  EXPECT_TRUE(can(out, BENCH "/Prov", in, BENCH "/Req", made.Get()));
  // The same made by single writes, the other way round.
  ASSERT_EQ(made->Delete(), S_OK);
  ASSERT_TRUE(can(out, BENCH "/Prov", in, BENCH "/Req", nullptr));
  t.Connector(Find(BENCH), "Again", Find(in), Find(BENCH "/Req"), Find(out), Find(BENCH "/Prov"));
  EXPECT_FALSE(can(out, BENCH "/Prov", in, BENCH "/Req", nullptr));
  EXPECT_FALSE(can(in, BENCH "/Req", out, BENCH "/Prov", nullptr));
}

TEST_F(ModelServiceWorkspace, CanConnectAndThePairTestsAnswerAsTheCandidates) {
  auto can = [&](const char* a, const char* ca, const char* b, const char* cb, const char* connector = nullptr) {
    VARIANT_BOOL v = 1;
    EXPECT_EQ(elements->CanConnect(Find(a).Get(), Find(ca).Get(), Find(b).Get(), Find(cb).Get(),
                                   connector ? Find(connector).Get() : nullptr, &v),
              S_OK);
    return v == VARIANT_TRUE;
  };
  EXPECT_TRUE(can(SWCS "Provider/SpeedOut", BENCH "/Prov", SWCS "Requirer/SpeedLiteIn", BENCH "/Req"));
  EXPECT_FALSE(can(SWCS "Provider/SpeedOut", BENCH "/Prov", SWCS "Requirer/TempIn", BENCH "/Req"));
  EXPECT_FALSE(can(SWCS "Provider/DimOut", BENCH "/Prov", SWCS "Requirer/DimIn", BENCH "/Req2"));
  EXPECT_TRUE(can(SWCS "Provider/DimOut", BENCH "/Prov", SWCS "Requirer/DimIn", BENCH "/Req2", BENCH "/ClientTaken"));
  EXPECT_FALSE(can(SWCS "Provider/DimExact", BENCH "/Prov", SWCS "Requirer/DimIn", BENCH "/Req2"));  // joined already

  auto test = [&](const char* a, const char* b, int which) {
    VARIANT_BOOL v = 1;
    ComPtr<IElement> x = Find(a), y = Find(b);
    switch (which) {
      case 0: EXPECT_EQ(elements->ArePortsCompatible(x.Get(), y.Get(), &v), S_OK); break;
      case 1: EXPECT_EQ(elements->AreDataElementsCompatible(x.Get(), y.Get(), -1, &v), S_OK); break;
      case 2: EXPECT_EQ(elements->AreOperationsCompatible(x.Get(), y.Get(), -1, 0, &v), S_OK); break;
      default: EXPECT_EQ(elements->AreInterfacesCompatible(x.Get(), y.Get(), &v), S_OK); break;
    }
    return v == VARIANT_TRUE;
  };
  EXPECT_TRUE(test(SWCS "Provider/SpeedOut", SWCS "Requirer/SpeedLiteIn", 0));
  EXPECT_TRUE(test(SWCS "Requirer/SpeedLiteIn", SWCS "Provider/SpeedOut", 0));  // whatever the directions
  EXPECT_FALSE(test(SWCS "Provider/SpeedOut", SWCS "Requirer/TempIn", 0));
  EXPECT_TRUE(test(IFS "Speed/Value", IFS "SpeedLite/Value", 1));
  EXPECT_FALSE(test(IFS "Speed/Value", IFS "SpeedNarrow/Value", 1));
  EXPECT_TRUE(test(IFS "Dimmer/SetLevel", IFS "DimmerPlus/SetLevel", 2));
  EXPECT_FALSE(test(IFS "Dimmer/SetLevel", IFS "DimmerInOut/SetLevel", 2));
  EXPECT_FALSE(test(IFS "Dimmer/SetLevel", IFS "Speed/Value", 2));
  EXPECT_TRUE(test(IFS "Speed", IFS "SpeedLite", 3));
  EXPECT_FALSE(test(IFS "SpeedLite", IFS "Speed", 3));
}

// One line per port element entry: "prototype/port/element direction signal" and its parts.
QString EntryLine(IUnknown* item) {
  ComPtr<IPortElementEntry> e = ComPtr<IUnknown>(item).As<IPortElementEntry>();
  ComPtr<IElement> el, port, proto;
  e->GetElement(&el);
  e->GetPort(&port);
  e->GetComponentPrototype(&proto);
  int dir = 0;
  e->GetDirectionKind(&dir);
  ComPtr<ISignalEntry> s;
  e->GetMappedSignalEntry(&s);
  ComPtr<IElement> signal;
  if (s) s->GetSignal(&signal);
  QString line = QStringLiteral("%1/%2/%3 %4 %5").arg(NameOf(proto.Get()), NameOf(port.Get()), NameOf(el.Get())).arg(dir).arg(signal ? NameOf(signal.Get()) : QStringLiteral("-"));
  if (ComPtr<IDataElementEntry> d = e.As<IDataElementEntry>()) {
    ComPtr<IObjectList> parts;
    d->GetSubEntries(&parts);
    int n = 0;
    parts->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> p;
      parts->GetItem(i, &p);
      ComPtr<IElement> pe;
      p.As<IPortElementEntry>()->GetElement(&pe);
      line += u' ' + (i == 1 ? QStringLiteral("[") : QString()) + NameOf(pe.Get()) + (i == n ? QStringLiteral("]") : QString());
    }
  }
  if (ComPtr<IOperationEntry> op = e.As<IOperationEntry>()) {
    int side = -1;
    op->GetSide(&side);
    line += side != 0 ? QStringLiteral(" (operation call)") : QStringLiteral(" (operation return)");
  }
  if (e.As<ITriggerEntry>()) line += QStringLiteral(" (trigger)");
  return line;
}

TEST_F(ModelServiceWorkspace, TheDataMappingListsThePortElementsAtTheEcuBoundaryAndTheirSignals) {
  ComPtr<IObjectList> ports, signalList;
  ASSERT_EQ(query->GetDataMapping(Find("/Lights/Ecu/LightsProject").Get(), &ports, &signalList), S_OK);
  QStringList lines;
  for (const auto& item : Items(ports.Get())) lines << EntryLine(item.Get());
  // Ports joined by an assembly connector of the ECU composition talk inside the ECU and are left
  // out; a port a mapping names is listed all the same.
  EXPECT_EQ(lines, (QStringList{
                       "MiddleP/SpeedOut/Value 1 SysSpeed",
                       "MiddleP/SpeedOut/Valid 1 -",
                       "MiddleP/SpeedOut/Pos 1 PosGroup [X Y]",
                       "Server/SpeedBoth/Value 3 -",
                       "Server/SpeedBoth/Valid 3 -",
                       "Server/SpeedBoth/Pos 3 - [X Y]",
                       "Server/NvOut/Block 1 -",
                       "Server/NvOut/History 1 LevelGroup [Sample Sample Sample]",
                       "Server/DimOut/SetLevel 1 DimCall (operation call)",
                       "Server/DimOut/SetLevel 1 DimReturn (operation return)",
                       "Server/DimOut/Reset 1 - (operation call)",
                       "Server/DimOut/Reset 1 - (operation return)",
                       "Server/FlashOut/Blink 1 FlashSig (trigger)",
                       "Server/FlashOut/Strobe 1 - (trigger)",
                       "Lamp2/SpeedIn/Value 2 -",
                       "Lamp2/SpeedIn/Valid 2 -",
                       "Lamp2/SpeedIn/Pos 2 - [X Y]",
                       "Lamp2/SpeedLiteIn/Value 2 -",
                       "Lamp2/SpeedNarrowIn/Value 2 -",
                       "Lamp2/NvIn/Block 2 -",
                       "Lamp2/NvIn/History 2 - [Sample Sample Sample]",
                       "Lamp2/DimIn/SetLevel 2 - (operation call)",
                       "Lamp2/DimIn/SetLevel 2 - (operation return)",
                       "Lamp2/DimInOutIn/SetLevel 2 - (operation call)",
                       "Lamp2/DimInOutIn/SetLevel 2 - (operation return)",
                       "Lamp2/FlashIn/Blink 2 - (trigger)",
                       "Lamp2/SpeedEcho/Value 1 -",
                       "Lamp2/SpeedEcho/Valid 1 -",
                       "Lamp2/SpeedEcho/Pos 1 - [X Y]",
                       "Server/SpeedOut/Value 1 SysSpeed",
                       "Server/SpeedOut/Valid 1 PosGroup",
                       "Server/SpeedOut/Pos 1 - [X Y]",
                   }));
  // The signal entries: each signal once, the mapped ones first, a group with its members.
  QStringList signalLines;
  for (const auto& item : Items(signalList.Get())) {
    ComPtr<ISignalEntry> s = item.As<ISignalEntry>();
    ComPtr<IElement> signal;
    s->GetSignal(&signal);
    ComPtr<IObjectList> mapped, parts;
    s->GetMappedPortEntries(&mapped);
    s->GetSubEntries(&parts);
    int dir = 0, connections = 0, marker = 0, nMapped = 0, nParts = 0;
    s->GetDirectionKind(&dir);
    s->GetConnectionCount(&connections);
    s->GetMarker(&marker);
    mapped->GetCount(&nMapped);
    parts->GetCount(&nParts);
    VARIANT_BOOL group = 0;
    s->GetIsGroup(&group);
    signalLines << QStringLiteral("%1 dir %2 mapped %3 parts %4 connections %5 marker %6 group %7")
                       .arg(NameOf(signal.Get()))
                       .arg(dir)
                       .arg(nMapped)
                       .arg(nParts)
                       .arg(connections)
                       .arg(marker)
                       .arg(group == VARIANT_TRUE ? 1 : 0);
  }
  EXPECT_EQ(signalLines, (QStringList{
                             "SysSpeed dir 1 mapped 2 parts 0 connections 1 marker 1 group 0",
                             "PosGroup dir 1 mapped 2 parts 2 connections 0 marker 1 group 1",
                             "LevelGroup dir 1 mapped 1 parts 2 connections 0 marker 0 group 1",
                             "DimCall dir 1 mapped 1 parts 0 connections 0 marker 0 group 0",
                             "DimReturn dir 1 mapped 1 parts 0 connections 0 marker 0 group 0",
                             "FlashSig dir 1 mapped 1 parts 0 connections 0 marker 0 group 0",
                             // what nothing maps yet, for the mappings to come: every group and
                             // every signal outside a group (PosX and PosY stand below theirs)
                             "Unused dir 0 mapped 0 parts 0 connections 0 marker 0 group 0",
                             "Strobe dir 0 mapped 0 parts 0 connections 0 marker 0 group 0",
                             "Valid dir 0 mapped 0 parts 0 connections 0 marker 0 group 0",
                             "SpeedLiteInSig dir 0 mapped 0 parts 0 connections 0 marker 0 group 0",
                             "SpeedLiteIn_Raw dir 0 mapped 0 parts 0 connections 0 marker 0 group 0",
                             "SpeedEchoPos dir 0 mapped 0 parts 2 connections 0 marker 0 group 1",
                         }));
  // A connection names the I-signal that carries the signal.
  ComPtr<IUnknown> first;
  signalList->GetItem(1, &first);
  ComPtr<IElement> networkSignal, network;
  ComPtr<ICollection> messages;
  int bits = -1;
  ASSERT_EQ(first.As<ISignalEntry>()->GetConnection(1, &networkSignal, &messages, &network, &bits), S_OK);
  EXPECT_EQ(Name(networkSignal.Get()), "SysSpeedI");
  EXPECT_FALSE(network);
  // A part knows its whole.
  ComPtr<IUnknown> pos;
  ports->GetItem(3, &pos);
  ComPtr<IObjectList> parts;
  pos.As<IDataElementEntry>()->GetSubEntries(&parts);
  ComPtr<IUnknown> x;
  parts->GetItem(1, &x);
  ComPtr<IRowEntry> owner;
  x.As<IDataElementEntry>()->GetOwningEntry(&owner);
  EXPECT_EQ(owner.Get(), pos.As<IRowEntry>().Get());
  VARIANT_BOOL whole = 0;
  pos.As<IPortElementEntry>()->GetMappedAsWhole(&whole);
  EXPECT_EQ(whole, VARIANT_TRUE);
  // A record part has no index; the parts of an array count from 0.
  int index = 7;
  x.As<IDataElementEntry>()->GetArrayIndex(&index);
  EXPECT_EQ(index, -1);
  ComPtr<IUnknown> history;
  ports->GetItem(8, &history);
  ASSERT_EQ(EntryLine(history.Get()), "Server/NvOut/History 1 LevelGroup [Sample Sample Sample]");
  history.As<IDataElementEntry>()->GetSubEntries(&parts);
  QList<int> indexes;
  for (const auto& part : Items(parts.Get())) {
    part.As<IDataElementEntry>()->GetArrayIndex(&index);
    indexes << index;
  }
  EXPECT_EQ(indexes, (QList<int>{0, 1, 2}));
  VARIANT_BOOL composite = 0;
  history.As<IPortElementEntry>()->GetComposite(&composite);
  EXPECT_EQ(composite, VARIANT_TRUE);
}

TEST_F(ModelServiceWorkspace, MappingEntriesAreGradedByWhatTheyMapOnto) {
  ComPtr<IObjectList> ports, signalList;
  ASSERT_EQ(query->GetDataMapping(Find("/Lights/Ecu/LightsProject").Get(), &ports, &signalList), S_OK);
  QStringList graded;
  for (const auto& item : Items(ports.Get())) {
    ComPtr<IElement> mapping;
    item.As<IPortElementEntry>()->GetMapping(&mapping);
    if (!mapping) {
      EXPECT_EQ(Compatibility(item.Get()), kGradeCompatible);
      continue;
    }
    graded << EntryLine(item.Get()).section(u' ', 0, 0) + QStringLiteral(" %1").arg(Compatibility(item.Get()));
    // The mapping element itself, as the variant holder of the entry, has the same grade.
    EXPECT_EQ(Compatibility(mapping.Get()), Compatibility(item.Get()));
  }
  EXPECT_EQ(graded, (QStringList{
                        "MiddleP/SpeedOut/Value -1",
                        "MiddleP/SpeedOut/Pos -1",      // a record onto a group
                        "Server/NvOut/Block 0",         // the signal is gone
                        "Server/NvOut/History -1",      // an array onto a group, per position
                        "Server/DimOut/SetLevel -1",    // the call
                        "Server/DimOut/SetLevel -1",    // and its return
                        "Server/FlashOut/Blink -1",
                        "Server/SpeedOut/Value -1",
                        "Server/SpeedOut/Valid 1",      // a single value onto a group
                    }));
  // A signal two port elements send onto is a deviation.
  ComPtr<IUnknown> speed, flash;
  signalList->GetItem(1, &speed);
  signalList->GetItem(6, &flash);
  EXPECT_EQ(Compatibility(speed.Get()), kGradeDeviating);
  EXPECT_EQ(Compatibility(flash.Get()), kGradeCompatible);
}

// A signal group mapping whose record element mapping names a signal the group no longer holds
// cannot work (the check reports it as a broken data mapping).
TEST_F(ModelServiceWorkspace, ARecordElementMappedOntoASignalOutsideTheGroupBreaksTheMapping) {
  ComPtr<IElement> group = Find("/Lights/Signals/PosGroup");
  ASSERT_TRUE(group);
  ComPtr<ICollection> referrers;
  ASSERT_EQ(group->GetReferrersOfKind(kind::kDataElementInstance, &referrers), S_OK);
  ComPtr<IElement> mapping;
  ASSERT_EQ(referrers->GetItem(1, &mapping), S_OK);
  EXPECT_EQ(Compatibility(mapping.Get()), kGradeCompatible);
  {
    ChangeSetScope set(t.Root());
    ASSERT_EQ(t.Service()->RemoveReference(group.Get(), QString::fromLatin1(kSignalGroupSignalsRole), 1), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(Compatibility(mapping.Get()), kGradeIncompatible);
}

TEST_F(ModelServiceWorkspace, ProtectionEntriesAreThoseOfTheProjectsComponentsWithTheirGrades) {
  ComPtr<IObjectList> list;
  ASSERT_EQ(query->GetProtectionEntries(Find("/Lights/Ecu/LightsProject").Get(), &list), S_OK);
  QStringList lines;
  for (const auto& item : Items(list.Get())) {
    ComPtr<IProtectionEntry> e = item.As<IProtectionEntry>();
    ASSERT_TRUE(e);
    ComPtr<IElement> c, proto, port, de, ctx;
    e->GetConnection(&c);
    e->GetComponentPrototype(&proto);
    e->GetPort(&port);
    e->GetDataElement(&de);
    e->GetContextElement(&ctx);
    VARIANT_BOOL sender = 0;
    e->GetIsSender(&sender);
    lines << QStringLiteral("%1 %2/%3/%4 in %5 sender %6 grade %7")
                 .arg(NameOf(c.Get()), NameOf(proto.Get()), NameOf(port.Get()), NameOf(de.Get()), NameOf(ctx.Get()))
                 .arg(sender == VARIANT_TRUE ? 1 : 0)
                 .arg(Compatibility(item.Get()));
    EXPECT_EQ(Compatibility(c.Get()), Compatibility(item.Get()));
  }
  EXPECT_EQ(lines, (QStringList{
                       "SpeedValue MiddleP/SpeedOut/Value in LightsEcu sender 1 grade -1",
                       "ServerValid Server/SpeedOut/Valid in LightsEcu sender 1 grade 2",     // no data IDs
                       "ServerNoLength Server/SpeedOut/Value in LightsEcu sender 1 grade 1",  // no data length
                       "WrongElement Server/SpeedOut/Value in LightsEcu sender 1 grade 0",    // not the port's element
                   }));
  EXPECT_EQ(query->GetProtectionEntries(Find(ECUC).Get(), &list), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

TEST_F(ModelServiceWorkspace, ConnectionPathsLeadThroughTheDelegationsOfNestedCompositions) {
  ComPtr<IObjectList> paths;
  ASSERT_EQ(query->GetConnectionPaths(Find(ECUC).Get(), &paths), S_OK);
  QStringList lines;
  for (const auto& item : Items(paths.Get())) lines << Instances(item.As<IObjectList>().Get()).join(QStringLiteral(" > "));
  const QStringList expected{
      "Server:DimExact > MiddleP:DimIn > Lamp:DimIn",
      "Server:SpeedOut > Lamp2:VelocityIn",
      "Server:SpeedOut > Lamp2:TempIn",
      "Sensor:SpeedOut > InnerP:SpeedOut > MiddleP:SpeedOut > LightsEcu:SpeedOut",
      "Sensor:SpeedOut > InnerP:SpeedOut > Lamp:SpeedLiteIn",
  };
  EXPECT_EQ(lines, expected);
  // The ECU project stands for its root composition.
  ASSERT_EQ(query->GetConnectionPaths(Find("/Lights/Ecu/LightsProject").Get(), &paths), S_OK);
  lines.clear();
  for (const auto& item : Items(paths.Get())) lines << Instances(item.As<IObjectList>().Get()).join(QStringLiteral(" > "));
  EXPECT_EQ(lines, expected);
  // The ends of a path are port instances too.
  ComPtr<IUnknown> path, end;
  paths->GetItem(4, &path);
  path.As<IObjectList>()->GetItem(4, &end);
  ComPtr<IElement> proto;
  EXPECT_EQ(end.As<IPortInstance>()->GetComponentPrototype(&proto), S_FALSE);
}

TEST_F(ModelServiceWorkspace, TheRelationQuestionFollowsWhatTheProjectsMappingReads) {
  const struct {
    const char* item;
    bool related;
  } cases[] = {
      {"/Lights/Ecu/LightsProject", true},
      {"/Lights/Ecu/LightsProject/Mapping", true},
      {IFS "Speed/Value", true},
      {SWCS "Requirer/TempIn", true},
      {"/Lights/Signals/SysSpeed", true},
      {"/Lights/Signals/Unused", false},
      {BENCH, false},
      {IFS "Temperature", true},  // the interface of a port of the root composition's components
      {BENCH "/ClientTaken", false},
  };
  ComPtr<IElement> project = Find("/Lights/Ecu/LightsProject");
  for (const auto& c : cases) {
    VARIANT_BOOL v = 1;
    ASSERT_EQ(modelAccess->IsRelated(Find(c.item).Get(), project.Get(), &v), S_OK);
    EXPECT_EQ(v == VARIANT_TRUE, c.related) << c.item;
  }
  VARIANT_BOOL differ = 0;
  modelAccess->CompareInterfaces(Find(IFS "Speed").Get(), Find(IFS "Speed").Get(), &differ);
  EXPECT_EQ(differ, VARIANT_FALSE);
  modelAccess->CompareInterfaces(Find(IFS "Speed").Get(), Find(IFS "SpeedLite").Get(), &differ);
  EXPECT_EQ(differ, VARIANT_TRUE);
}

QList<int> MessageNumbers(ICheckMessageList* list) {
  QList<int> out;
  int n = 0;
  list->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<ICheckMessage> m;
    list->GetItem(i, &m);
    int number = 0;
    m->GetNumber(&number);
    out << number;
  }
  return out;
}

TEST_F(ModelServiceWorkspace, TheMessageStoreKeepsTheChecksWithItsFilter) {
  ComPtr<IElement> gone = t.Find("/Lights/Ecu/LightsProject");
  ComPtr<ICollection> twice;
  t.Root()->CreateCollection(&twice);
  twice->Add(gone.Get());
  twice->Add(gone.Get());
  ComPtr<ICheckMessageList> ran;
  ASSERT_EQ(t.Service()->RunCheck(twice.Get(), &ran), S_OK);
  ASSERT_EQ(MessageNumbers(ran.Get()), (QList<int>{kCheckUnresolvedReference, kCheckUnresolvedReference}));

  ComPtr<IMessageFilterSettings> filter;
  ASSERT_EQ(store->GetFilterSettings(&filter), S_OK);
  ComPtr<ICheckMessageList> all;
  store->GetAllMessages(&all);
  EXPECT_EQ(MessageNumbers(all.Get()), QList<int>{kCheckUnresolvedReference});  // compacted
  filter->SetCompactValidityInfo(VARIANT_FALSE);
  store->GetAllMessages(&all);
  EXPECT_EQ(MessageNumbers(all.Get()), (QList<int>{kCheckUnresolvedReference, kCheckUnresolvedReference}));

  // A second check run: by default only the last run is listed.
  ComPtr<ICheckMessageList> second;
  ASSERT_EQ(t.Service()->CheckElement(Find(BENCH).Get(), &second), S_OK);
  store->GetAllMessages(&all);
  EXPECT_EQ(MessageNumbers(all.Get()), MessageNumbers(second.Get()));
  filter->SetShowLastUsageInfo(VARIANT_FALSE);
  ComPtr<ICheckMessageList> byNumber;
  store->GetMessagesByNumber(kCheckUnresolvedReference, &byNumber);
  EXPECT_EQ(MessageNumbers(byNumber.Get()), (QList<int>{kCheckUnresolvedReference, kCheckUnresolvedReference}));
  VARIANT_BOOL flag = 0;
  filter->GetShowLastUsageInfo(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);

  // The messages of an element are those of the last run about it (and below it when asked).
  ASSERT_EQ(t.Service()->RunCheck(twice.Get(), &ran), S_OK);
  ComPtr<ICheckMessageList> last;
  store->GetLastRunMessages(&last);
  EXPECT_EQ(MessageNumbers(last.Get()), MessageNumbers(ran.Get()));  // of the third run only
  ComPtr<ICheckMessageList> of;
  store->GetMessagesOfElement(gone.Get(), VARIANT_FALSE, &of);
  EXPECT_EQ(MessageNumbers(of.Get()), QList<int>{});
  store->GetMessagesOfElement(gone.Get(), VARIANT_TRUE, &of);
  EXPECT_EQ(MessageNumbers(of.Get()), (QList<int>{kCheckUnresolvedReference, kCheckUnresolvedReference}));

  EXPECT_EQ(store->Clear(), S_OK);
  store->GetAllMessages(&all);
  EXPECT_EQ(MessageNumbers(all.Get()), QList<int>{});
  store->GetLastRunMessages(&last);
  EXPECT_EQ(MessageNumbers(last.Get()), QList<int>{});
  // The brackets nest and say when nothing was open.
  EXPECT_EQ(api->BeginMessageAccess(), S_OK);
  EXPECT_EQ(api->EndMessageAccess(), S_OK);
  EXPECT_EQ(api->EndMessageAccess(), S_FALSE);
  EXPECT_EQ(api->EndEvaluation(), S_FALSE);
}

TEST_F(ModelServiceWorkspace, TheServiceIsReachedThroughItsProgIdAndAnswersTheModelToo) {
  ComPtr<IModelService> service = api.As<IModelService>();
  EXPECT_TRUE(service);
  ComPtr<IModel> model = api.As<IModel>();
  EXPECT_EQ(static_cast<IModel*>(&t.model()), model.Get());
  EXPECT_TRUE(ComPtr<IModelService>(t.Service()).As<IModelServiceAPI>());
}

}  // namespace

namespace {

class WiperMappingWorkspace : public ArxmlWorkspace {
 protected:
  WiperMappingWorkspace()
      : ArxmlWorkspace("check_rules", {"interfaces.arxml", "wiper.arxml", "composition.arxml", "system.arxml"}) {}
};

TEST_F(WiperMappingWorkspace, ARecordInAnArrayHasItsRecordElementsAsParts) {
  ComPtr<IModelServiceAPI> api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
  ComPtr<IServiceModelAccess> access;
  ComPtr<IQueryAccess> query;
  ASSERT_EQ(api->GetModelAccess(&access), S_OK);
  ASSERT_EQ(access->GetQueryAccess(&query), S_OK);
  auto items = [](IObjectList* list) {
    std::vector<ComPtr<IUnknown>> out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> item;
      list->GetItem(i, &item);
      out.push_back(item);
    }
    return out;
  };
  ComPtr<IObjectList> ports, signalList;
  ASSERT_EQ(query->GetDataMapping(Find("/Wiper/Ecu/FrontProject").Get(), &ports, &signalList), S_OK);
  // "element[index]{parts}" of an entry and of its parts, depth first.
  std::function<QString(IUnknown*)> tree = [&tree, &items](IUnknown* item) {
    ComPtr<IDataElementEntry> d = ComPtr<IUnknown>(item).As<IDataElementEntry>();
    ComPtr<IElement> el;
    ComPtr<IUnknown>(item).As<IPortElementEntry>()->GetElement(&el);
    int index = -1;
    d->GetArrayIndex(&index);
    QString out = NameOf(el.Get()) + (index >= 0 ? QStringLiteral("[%1]").arg(index) : QString());
    ComPtr<IObjectList> parts;
    d->GetSubEntries(&parts);
    QStringList inner;
    for (const auto& part : items(parts.Get())) inner << tree(part.Get());
    VARIANT_BOOL composite = 0;
    ComPtr<IUnknown>(item).As<IPortElementEntry>()->GetComposite(&composite);
    EXPECT_EQ(composite == VARIANT_TRUE, !inner.isEmpty()) << out.toStdString();
    return inner.isEmpty() ? out : out + u'{' + inner.join(u' ') + u'}';
  };
  QString drops;
  for (const auto& item : items(ports.Get())) {
    ComPtr<IElement> port;
    item.As<IPortElementEntry>()->GetPort(&port);
    if (NameOf(port.Get()) == QLatin1String("MapOut")) drops = tree(item.Get());
  }
  EXPECT_EQ(drops.toStdString(), "Drops{Drop[0]{Size Speed} Drop[1]{Size Speed}}");
}

}  // namespace

namespace {

class SignalFitWorkspace : public ArxmlWorkspace {
 protected:
  SignalFitWorkspace() : ArxmlWorkspace("model_service", {"signal_fit.arxml"}) {}
};

TEST_F(SignalFitWorkspace, PortElementsFitSignalsBySizeKindMembersAndTransformation) {
  ComPtr<IServiceModelAccess> access;
  ComPtr<IElementAccess> elements;
  ASSERT_EQ(ComPtr<IModel>(t.Root()).As<IModelServiceAPI>()->GetModelAccess(&access), S_OK);
  ASSERT_EQ(access->GetElementAccess(&elements), S_OK);
  ComPtr<ISignalFit> fit = elements.As<ISignalFit>();
  ASSERT_TRUE(fit);
  struct Case {
    const char* element;  // under /Fit/
    const char* part;     // a record element of it, or null
    int index;            // an array position, or -1
    const char* signal;
    int code;
  };
  const Case cases[] = {
      {"Values/Small", nullptr, -1, "S8", kFitOk},
      {"Values/Small", nullptr, -1, "S16", kFitOk},
      {"Values/Wide", nullptr, -1, "S8", kFitLength},  // 16 bits into 8
      {"Values/Wide", nullptr, -1, "S16", kFitOk},
      {"Values/Wide", nullptr, -1, "SNowhere", kFitOk},  // nothing to measure yet
      {"Values/Small", nullptr, -1, "SArray", kFitKind},
      {"Values/Small", nullptr, -1, "G2", kFitKind},
      {"Values/Both", nullptr, -1, "S16", kFitKind},
      {"Values/Both", nullptr, -1, "SNowhere", kFitKind},
      {"Values/Both", nullptr, -1, "SSerialized", kFitOk},
      {"Values/Both", nullptr, -1, "G2", kFitOk},
      {"Values/Both", nullptr, -1, "G1", kFitMembers},
      {"Values/Both", "Pair/Low", -1, "S8", kFitOk},
      {"Values/Both", "Pair/High", -1, "S8", kFitLength},
      {"Values/Buffer", nullptr, -1, "SArray", kFitOk},
      {"Values/Buffer", nullptr, -1, "S16", kFitKind},
      {"Values/Buffer", nullptr, -1, "S24", kFitOk},  // one position per byte of a plain signal
      {"Values/Words", nullptr, -1, "S48", kFitKind},  // 16-bit positions are no bytes
      {"Values/Buffer", nullptr, -1, "G2", kFitMembers},
      {"Values/Buffer", nullptr, -1, "G3", kFitOk},
      {"Values/Buffer", nullptr, 2, "S8", kFitOk},
      {"Values/Buffer", nullptr, 3, "S8", kFitMissing},  // past the end
      {"Calls/Set", nullptr, -1, "S8", kFitNotTransformed},
      {"Calls/Set", nullptr, -1, "SSerialized", kFitOk},
      {"Calls/Set", nullptr, -1, "G2", kFitOk},
      {"Pulses/Tick", nullptr, -1, "SPulse", kFitOk},
      {"Pulses/Tick", nullptr, -1, "SNowhere", kFitOk},
      {"Pulses/Tick", nullptr, -1, "S8", kFitTrigger},
      {"Pulses/Tick", nullptr, -1, "G1", kFitKind},
      {"Values/Small", nullptr, -1, "Values", kFitMissing},  // no signal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + (c.part ? c.part : "") + " " + std::to_string(c.index) + " " + c.signal);
    const ComPtr<IElement> element = Find((std::string("/Fit/") + c.element).c_str());
    const ComPtr<IElement> signal = Find((std::string("/Fit/") + c.signal).c_str());
    ASSERT_TRUE(element && signal);
    ComPtr<IElement> part = c.part ? Find((std::string("/Fit/") + c.part).c_str()) : ComPtr<IElement>();
    int code = -1;
    int kind = -1;
    element->GetModelTypeId(&kind);
    if (kind == kind::kOperation) ASSERT_EQ(fit->CheckOperation(element.Get(), signal.Get(), &code), S_OK);
    else if (kind == kind::kTrigger) ASSERT_EQ(fit->CheckTrigger(element.Get(), signal.Get(), &code), S_OK);
    else ASSERT_EQ(fit->CheckData(element.Get(), part.Get(), c.index, signal.Get(), &code), S_OK);
    EXPECT_EQ(code, c.code);
  }
  // Elements of the wrong kind do not fit.
  int code = -1;
  EXPECT_EQ(fit->CheckTrigger(Find("/Fit/Values/Small").Get(), Find("/Fit/SPulse").Get(), &code), S_OK);
  EXPECT_EQ(code, kFitMissing);
}

}  // namespace

namespace {

// The parts of the project's entries with their signals: "element signal" per part.
QStringList PartSignals(IObjectList* ports, const QString& entry) {
  QStringList out;
  int n = 0;
  ports->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IUnknown> item;
    ports->GetItem(i, &item);
    if (EntryLine(item.Get()).section(u' ', 0, 0) != entry) continue;
    ComPtr<IObjectList> parts;
    item.As<IDataElementEntry>()->GetSubEntries(&parts);
    int m = 0;
    parts->GetCount(&m);
    for (int j = 1; j <= m; ++j) {
      ComPtr<IUnknown> part;
      parts->GetItem(j, &part);
      ComPtr<IElement> el, signal;
      part.As<IPortElementEntry>()->GetElement(&el);
      ComPtr<ISignalEntry> s;
      part.As<IPortElementEntry>()->GetMappedSignalEntry(&s);
      if (s) s->GetSignal(&signal);
      int index = -1;
      part.As<IDataElementEntry>()->GetArrayIndex(&index);
      out << NameOf(el.Get()) + (index >= 0 ? QStringLiteral("[%1]").arg(index) : QString()) + u' ' +
                 (signal ? NameOf(signal.Get()) : QStringLiteral("-"));
    }
    break;
  }
  return out;
}

TEST_F(ModelServiceWorkspace, PartsOfARecordOrArrayMappedOntoAGroupTakeTheSignalsTheirElementMappingsName) {
  ComPtr<IObjectList> ports, signalList;
  ASSERT_EQ(query->GetDataMapping(Find("/Lights/Ecu/LightsProject").Get(), &ports, &signalList), S_OK);
  EXPECT_EQ(PartSignals(ports.Get(), "MiddleP/SpeedOut/Pos"), (QStringList{"X PosX", "Y PosY"}));
  EXPECT_EQ(PartSignals(ports.Get(), "Server/NvOut/History"),
            (QStringList{"Sample[0] Level0", "Sample[1] -", "Sample[2] Level2"}));
  // The group's member entries know what is mapped onto them.
  int n = 0;
  signalList->GetCount(&n);
  QStringList members;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IUnknown> item;
    signalList->GetItem(i, &item);
    ComPtr<IObjectList> parts;
    item.As<ISignalEntry>()->GetSubEntries(&parts);
    for (const auto& part : Items(parts.Get())) {
      ComPtr<IElement> signal;
      part.As<ISignalEntry>()->GetSignal(&signal);
      ComPtr<IObjectList> mapped;
      part.As<ISignalEntry>()->GetMappedPortEntries(&mapped);
      int count = 0;
      mapped->GetCount(&count);
      members << NameOf(signal.Get()) + QStringLiteral(" %1").arg(count);
    }
  }
  // (SpeedEchoPos, which nothing maps, groups PosX and PosY too.)
  EXPECT_EQ(members, (QStringList{"PosX 1", "PosY 1", "Level0 1", "Level2 1", "PosX 0", "PosY 0"}));
}

TEST_F(ModelServiceWorkspace, MappingAnEntryWritesOneMappingAndUnmappingRestoresTheFile) {
  ComPtr<IDataMappingEdit> edit = elements.As<IDataMappingEdit>();
  ASSERT_TRUE(edit);
  const ComPtr<IElement> project = Find("/Lights/Ecu/LightsProject");
  const QByteArray original = FileBytes("system.arxml");
  auto entry = [&](const QString& line, int part = 0) {
    ComPtr<IObjectList> ports, signalList;
    EXPECT_EQ(query->GetDataMapping(project.Get(), &ports, &signalList), S_OK);
    for (const auto& item : Items(ports.Get()))
      if (EntryLine(item.Get()).section(u' ', 0, 0) == line) {
        if (!part) return item.As<IPortElementEntry>();
        ComPtr<IObjectList> parts;
        item.As<IDataElementEntry>()->GetSubEntries(&parts);
        ComPtr<IUnknown> p;
        parts->GetItem(part, &p);
        return p.As<IPortElementEntry>();
      }
    return ComPtr<IPortElementEntry>();
  };
  auto count = [](const QByteArray& text, const char* tag) { return text.count(QByteArray("<") + tag + ">"); };
  struct Step {
    const char* entry;
    int part;
    const char* signal;  // null: unmap
    const char* tag;     // the element the step adds or removes
    int change;
  };
  const Step steps[] = {
      {"Lamp2/SpeedIn/Value", 0, "/Lights/Signals/SysSpeed", "SENDER-RECEIVER-TO-SIGNAL-MAPPING", 1},
      {"Lamp2/SpeedIn/Pos", 0, "/Lights/Signals/PosGroup", "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING", 1},
      {"Lamp2/SpeedIn/Pos", 2, "/Lights/Signals/PosY", "SENDER-REC-RECORD-ELEMENT-MAPPING", 1},
      {"Server/NvOut/History", 2, "/Lights/Signals/Level2", "SENDER-REC-ARRAY-ELEMENT-MAPPING", 1},  // the free position
      {"Lamp2/FlashIn/Blink", 0, "/Lights/Signals/FlashSig", "TRIGGER-TO-SIGNAL-MAPPING", 1},
      {"Lamp2/FlashIn/Blink", 0, nullptr, "TRIGGER-TO-SIGNAL-MAPPING", -1},
      {"Lamp2/SpeedIn/Pos", 2, nullptr, "SENDER-REC-RECORD-ELEMENT-MAPPING", -1},
      {"Lamp2/SpeedIn/Pos", 0, nullptr, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING", -1},
      {"Lamp2/SpeedIn/Value", 0, nullptr, "SENDER-RECEIVER-TO-SIGNAL-MAPPING", -1},
      {"Server/NvOut/History", 2, nullptr, "SENDER-REC-ARRAY-ELEMENT-MAPPING", -1},
  };
  QByteArray before = original;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.entry) + " " + std::to_string(s.part) + " " + (s.signal ? s.signal : "unmap"));
    ComPtr<IPortElementEntry> e = entry(QString::fromLatin1(s.entry), s.part);
    ASSERT_TRUE(e);
    {
      ChangeSetScope change(&t.model());
      ASSERT_EQ(s.signal ? edit->MapEntry(e.Get(), Find(s.signal).Get()) : edit->UnmapEntry(e.Get()), S_OK)
          << mr::com::TakeErrorInfo().description.toStdString();
      ASSERT_EQ(change.Commit(), S_OK);
    }
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    const QByteArray after = FileBytes("system.arxml");
    EXPECT_EQ(count(after, s.tag) - count(before, s.tag), s.change);
    EXPECT_TRUE(SchemaIssues("system.arxml").isEmpty()) << SchemaIssues("system.arxml").join(u'\n').toStdString();
    before = after;
  }
  // Every step undone: the file is as it was, byte for byte.
  EXPECT_EQ(before.toStdString(), original.toStdString());
  // An entry without a mapping has nothing to unmap; a part whose whole is not on a group cannot
  // be mapped.
  EXPECT_EQ(edit->UnmapEntry(entry(QStringLiteral("Lamp2/SpeedIn/Value")).Get()), S_FALSE);
  EXPECT_EQ(edit->MapEntry(entry(QStringLiteral("Lamp2/SpeedIn/Pos"), 1).Get(), Find("/Lights/Signals/PosX").Get()),
            E_INVALIDARG);
  mr::com::ClearErrorInfo();
}

}  // namespace

#undef IFS
