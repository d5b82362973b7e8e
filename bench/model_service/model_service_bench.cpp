// Compatibility grades at diagram scale: a composition of 500 prototypes of 50 component types
// with 8 ports each (4,000 ports, half provided, half required) over port interfaces of every
// kind, and 2,000 assembly connectors. Times the grade of every provided/required pair (the
// first pass fills the caches, the second answers from them), the grade of every port in its
// prototype and the candidates of one port. Goal: every pair under 200 ms in all.
//   model_service_bench
#include <chrono>
#include <cstdio>
#include <vector>

#include <QString>

#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
using Clock = std::chrono::steady_clock;

namespace {
// The period is a double, so fractions of a millisecond survive; a must be the earlier time or the
// result is negative.
double Millis(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
}  // namespace

int main() {
  constexpr int kTypes = 50, kPortsPerDirection = 4, kPrototypes = 500, kConnectors = 2000;
  TestingModel t;
  auto pkg = t.Package("Bench/Types");
  auto u8 = t.DataType(pkg, "UInt8", 12), u16 = t.DataType(pkg, "UInt16", 12);
  // Interfaces: sender-receiver ones in near variants, client-server, mode switch, trigger, calibration.
  std::vector<ComPtr<IElement>> interfaces;
  auto ifs = t.Package("Bench/Interfaces");
  for (int i = 0; i < 8; ++i) {
    auto sr = t.Interface(ifs, QStringLiteral("Sr%1").arg(i), 1);
    // The interfaces share element names but differ in number and types: Sr0 has D0 to D3 with D0
    // as UInt16, Sr1 has D0 to D4 with D3 as UInt16, Sr4 has five with both D0 and D4.
    for (int d = 0; d < 4 + i % 3; ++d) t.DataElement(sr, QStringLiteral("D%1").arg(d), (d + i) % 4 == 0 ? u16 : u8);
    interfaces.push_back(sr);
  }
  for (int i = 0; i < 4; ++i) {
    auto cs = t.Interface(ifs, QStringLiteral("Cs%1").arg(i), 2);
    // Even interfaces get two operations with a UInt16 argument, odd ones three with a UInt8
    // argument, so Cs0 and Cs2 have the same content under different names.
    for (int o = 0; o < 2 + i % 2; ++o) {
      auto op = t.Create(kind::kOperation, cs, QStringLiteral("Op%1").arg(o));
      auto arg = t.Create(kind::kArgument, op, QStringLiteral("A"));
      t.SetRef(arg, Prop::DataType, i % 2 ? u8 : u16);
    }
    interfaces.push_back(cs);
  }
  for (int i = 0; i < 4; ++i) {
    auto tr = t.Interface(ifs, QStringLiteral("Tr%1").arg(i), 6);
    for (int k = 0; k <= i % 2; ++k) t.Create(kind::kTrigger, tr, QStringLiteral("T%1").arg(k));
    interfaces.push_back(tr);
  }
  auto comps = t.Package("Bench/Components");
  std::vector<ComPtr<IElement>> types;
  std::vector<std::vector<ComPtr<IElement>>> provided(kTypes), required(kTypes);
  for (int c = 0; c < kTypes; ++c) {
    auto type = t.ComponentType(comps, QStringLiteral("Swc%1").arg(c), 73);
    for (int p = 0; p < kPortsPerDirection; ++p) {
      // The two strides mix matching and foreign interfaces over the 16 built above: type 0
      // provides and requires 0 to 3, while type 5 provides 5 to 8 and requires 15, 0, 1 and 2.
      const auto& ip = interfaces[static_cast<std::size_t>((c + p) % interfaces.size())];
      const auto& ir = interfaces[static_cast<std::size_t>((c * 3 + p) % interfaces.size())];
      provided[c].push_back(t.Port(type, QStringLiteral("Out%1").arg(p), 0, ip));
      required[c].push_back(t.Port(type, QStringLiteral("In%1").arg(p), 1, ir));
    }
    types.push_back(type);
  }
  auto composition = t.ComponentType(t.Package("Bench/Compositions"), QStringLiteral("Big"), 77);
  std::vector<ComPtr<IElement>> prototypes;
  // Each type serves ten prototypes (P0, P50, P100 and so on), which share its port elements.
  for (int i = 0; i < kPrototypes; ++i)
    prototypes.push_back(t.Prototype(composition, QStringLiteral("P%1").arg(i), types[static_cast<std::size_t>(i % kTypes)]));
  for (int k = 0; k < kConnectors; ++k) {
    // b - a is 6k + 1 modulo 500, which is odd, so no connector joins a prototype to itself or to
    // another one of its own type. The ends repeat after 500 connectors: C0 and C500 both join P0
    // to P1, under different names.
    const int a = k % kPrototypes, b = (k * 7 + 1) % kPrototypes, p = k % kPortsPerDirection;
    t.Connector(composition, QStringLiteral("C%1").arg(k), provided[a % kTypes][p], prototypes[a],
                required[b % kTypes][(p + 1) % kPortsPerDirection], prototypes[b]);
  }
  // The instances: (port, prototype), provided and required.
  struct Instance {
    // Both pointers are borrowed: provided, required and prototypes hold the references and must
    // stay unchanged while instances are in use.
    IElement* port;
    IElement* context;
  };
  // A port element alone is ambiguous, as ten prototypes share it, so the prototype goes along as
  // context. Each list gets 500 * 4 = 2,000 entries.
  std::vector<Instance> pIn, rIn;
  for (int i = 0; i < kPrototypes; ++i)
    for (int p = 0; p < kPortsPerDirection; ++p) {
      pIn.push_back({provided[i % kTypes][p].Get(), prototypes[i].Get()});
      rIn.push_back({required[i % kTypes][p].Get(), prototypes[i].Get()});
    }

  ComPtr<IModelServiceAPI> api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
  ComPtr<IServiceModelAccess> access;
  api->GetModelAccess(&access);
  ComPtr<IElementAccess> elements;
  access->GetElementAccess(&elements);
  ComPtr<IMessageStore> store;
  api->GetMessageStore(&store);

  long counts[4] = {0, 0, 0, 0};
  double pass[2] = {0, 0};
  // Both passes ask for the same 4,000,000 pairs in the same order, so their times can be compared
  // directly.
  for (int run = 0; run < 2; ++run) {
    auto t0 = Clock::now();
    for (const Instance& p : pIn)
      for (const Instance& r : rIn) {
        int g = 0;
        elements->GetPortPairGrade(p.port, p.context, r.port, r.context, nullptr, &g);
        // The grade is shifted by one and clamped to the four slots: -1 or less counts in slot 0,
        // 0 in slot 1, 1 in slot 2, 2 or more in slot 3. Counting in the first pass only keeps the
        // sum equal to the number of pairs.
        if (run == 0) ++counts[g + 1 < 0 ? 0 : (g + 1 > 3 ? 3 : g + 1)];
      }
    pass[run] = Millis(t0, Clock::now());
  }
  // Milliseconds times 1e6 are nanoseconds, so the goal of 200 ms over 4,000,000 pairs leaves 50
  // ns for each.
  const double pairs = static_cast<double>(pIn.size()) * static_cast<double>(rIn.size());
  std::printf("ports %zu (provided %zu, required %zu), connectors %d, pairs %.0f\n", pIn.size() + rIn.size(), pIn.size(),
              rIn.size(), kConnectors, pairs);
  std::printf("grades: compatible %ld, incompatible %ld, deviating %ld, note %ld\n", counts[0], counts[1], counts[2], counts[3]);
  std::printf("every pair, first pass (fills the caches): %9.1f ms  %6.1f ns/pair\n", pass[0], pass[0] * 1e6 / pairs);
  std::printf("every pair, second pass:                    %9.1f ms  %6.1f ns/pair\n", pass[1], pass[1] * 1e6 / pairs);

  auto t1 = Clock::now();
  int bad = 0;
  for (const auto* list : {&pIn, &rIn})
    for (const Instance& i : *list) {
      int g = -1;
      store->GetCompatibility(i.port, i.context, &g);
      bad += g != kGradeCompatible;
    }
  // The clock is read while the arguments are evaluated, before printf runs, so the printing is
  // not timed.
  std::printf("grade of every port in its prototype:       %9.1f ms  (%d not compatible)\n", Millis(t1, Clock::now()), bad);
  auto t2 = Clock::now();
  ComPtr<IObjectList> candidates;
  // The port asked for is In0 of P0, whose interface is Sr0. The time covers the count of the list
  // as well.
  elements->GetConnectionCandidates(rIn[0].port, rIn[0].context, nullptr, &candidates);
  int n = 0;
  candidates->GetCount(&n);
  std::printf("candidates of one port:                     %9.1f ms  (%d candidates)\n", Millis(t2, Clock::now()), n);
  // Only the first pass decides, since it bears the cost of filling the caches. A miss also shows
  // in the exit code, 1 instead of 0.
  const bool met = pass[0] < 200.0;
  std::printf("goal every pair under 200 ms: %s\n", met ? "met" : "MISSED");
  return met ? 0 : 1;
}
