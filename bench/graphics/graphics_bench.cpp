// A diagram of 5,000 blocks with 10,000 ports and 5,000 connectors: builds it from the symbol
// templates, saves it into a sheet's stream on the object server and loads it back into a new
// model. Prints the times (goals: save under 100 ms, load under 500 ms) and the stream size.
// Beside each time: the CPU time in the program's own code (user) and in the system (mostly
// clearing fresh memory), the fresh memory pages the step touched (minor faults), which on a
// virtual machine can cost more than the code, and how much the resident memory grew. The
// machine's load average belongs beside them.
//   QT_QPA_PLATFORM=offscreen graphics_bench [blocks]   (default 5000)
#include <chrono>
#include <cstdio>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>

#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/sheet.h"
#include "platform/objsrv/streams.h"
#include "platform/objsrv/testing_model.h"

using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The resident memory of the process in MiB (0 where the system does not say).
double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0;
}

struct BenchUsage {
  double userMs = 0;
  double systemMs = 0;
  long faults = 0;
  double residentMiB = 0;
  static BenchUsage Now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {u.ru_utime.tv_sec * 1000.0 + u.ru_utime.tv_usec / 1000.0,
            u.ru_stime.tv_sec * 1000.0 + u.ru_stime.tv_usec / 1000.0, u.ru_minflt, ResidentMiB()};
  }
};
void PrintStep(const char* what, double ms, const BenchUsage& a, const BenchUsage& b, const char* tail) {
  std::printf("%-22s%8.1f ms  (user %6.1f ms, system %6.1f ms, %6ld page faults, resident %+6.1f MiB)%s\n", what, ms,
              b.userMs - a.userMs, b.systemMs - a.systemMs, b.faults - a.faults, b.residentMiB - a.residentMiB, tail);
}

VInterfaceComponent* BenchPort(VGraphicModel& m, VBlockComponent* b, const QString& name, int side, int dy) {
  auto* p = new VInterfaceComponent();
  p->CreateFromTemplate(side == 0 ? 19210 : 19201);
  p->SetName(name);
  p->SetPortLocating(static_cast<std::uint32_t>(side));
  p->SetLabelText(name);
  const QRect body = b->BodyRect();
  const QPoint a = p->AttachPoint();
  p->Translate((side == 0 ? body.left() : body.left() + body.width()) - a.x(), body.top() + dy - a.y());
  m.AppendSymbol(p);
  b->AddPort(p);
  return p;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int blocks = argc > 1 ? std::atoi(argv[1]) : 5000;
  mr::objsrv::TestingModel t;
  auto comp = t.ComponentType(t.Package("Bench"), "Top", 77);
  VSmartPtr<VObject> sheet(new VSheet(comp, QStringLiteral("0"), QStringLiteral("Sheet1")));

  const auto t0 = Clock::now();
  VGraphicModel m;
  m.SetOwner(sheet);
  m.SetCanvasSize(QSize(100 * 250, (blocks / 100 + 1) * 250));
  std::vector<VInterfaceComponent*> outs, ins;
  for (int i = 0; i < blocks; ++i) {
    auto* b = new VBlockComponent();
    b->CreateFromTemplate(25012);
    b->MoveTo(QPoint((i % 100) * 250 + 40, (i / 100) * 250 + 40));
    b->SetKey(QStringLiteral("{B%1}").arg(i));
    b->SetHeaderName(QStringLiteral("Component%1").arg(i));
    m.AppendSymbol(b);
    ins.push_back(BenchPort(m, b, QStringLiteral("In%1").arg(i), 0, 30));
    outs.push_back(BenchPort(m, b, QStringLiteral("Out%1").arg(i), 1, 60));
  }
  for (int i = 0; i < blocks; ++i) {
    auto* c = new VConnectionComponent();
    c->SetKey(QStringLiteral("Out%1_In%2_Top").arg(i).arg((i + 1) % blocks));
    c->SetRoutingStyle(1);
    m.AppendSymbol(c);
    c->Connect(outs[static_cast<std::size_t>(i)], ins[static_cast<std::size_t>((i + 1) % blocks)]);
  }
  const auto t1 = Clock::now();
  const BenchUsage u1 = BenchUsage::Now();
  const int saved = m.Save();
  const auto t2 = Clock::now();
  const BenchUsage u2 = BenchUsage::Now();
  QByteArray stored;
  mr::objsrv::streams::Open(comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), false, &stored);

  VGraphicModel back;
  back.SetOwner(sheet);
  const BenchUsage u3 = BenchUsage::Now();
  const auto t3 = Clock::now();
  const int loaded = back.Load();
  const auto t4 = Clock::now();
  const BenchUsage u4 = BenchUsage::Now();
  // The serialisation alone, without the object server's stream copy.
  QByteArray bytes;
  const auto t5 = Clock::now();
  back.Serialize(&bytes, nullptr);
  const auto t6 = Clock::now();

  auto third = std::make_unique<VGraphicModel>();
  const auto t7 = Clock::now();
  third->Serialize(nullptr, &bytes);
  const auto t8 = Clock::now();
  const bool thirdRead = third->GetLoadState() == kLoadLoaded;

  // Again, in memory the program used before: one block moved and saved, a diagram closed and
  // loaded again.
  m.Children().front()->Translate(10, 0);
  const BenchUsage u9 = BenchUsage::Now();
  const auto t9 = Clock::now();
  const int savedAgain = m.Save();
  const auto t10 = Clock::now();
  const BenchUsage u10 = BenchUsage::Now();
  // Closing a diagram that was never shown.
  const BenchUsage u13 = BenchUsage::Now();
  const auto t13 = Clock::now();
  third.reset();
  const auto t14 = Clock::now();
  const BenchUsage u14 = BenchUsage::Now();
  VGraphicModel fourth;
  fourth.SetOwner(sheet);
  const BenchUsage u11 = BenchUsage::Now();
  const auto t11 = Clock::now();
  const int loadedAgain = fourth.Load();
  const auto t12 = Clock::now();
  const BenchUsage u12 = BenchUsage::Now();

  std::printf("diagram: %d blocks, %zu ports, %d connectors, %zu top-level symbols\n", blocks, outs.size() + ins.size(),
              blocks, back.Children().size());
  std::printf("build                 %8.1f ms\n", Ms(t0, t1));
  PrintStep("save into the stream", Ms(t1, t2), u1, u2, saved == 1 ? "  goal < 100, stored" : "  FAILED");
  std::printf("  serialise only      %8.1f ms\n", Ms(t5, t6));
  PrintStep("load from the stream", Ms(t3, t4), u3, u4, loaded == 1 ? "  goal < 500, loaded" : "  FAILED");
  std::printf("  deserialise only    %8.1f ms  %s\n", Ms(t7, t8), thirdRead ? "read" : "FAILED");
  PrintStep("save again", Ms(t9, t10), u9, u10, savedAgain == 1 ? "" : "  FAILED");
  PrintStep("load again", Ms(t11, t12), u11, u12, loadedAgain == 1 ? "" : "  FAILED");
  PrintStep("close a diagram", Ms(t13, t14), u13, u14, "");
  std::printf("stream size           %8.1f KiB\n", stored.size() / 1024.0);
  return saved == 1 && loaded == 1 && back.Children().size() == m.Children().size() ? 0 : 1;
}
