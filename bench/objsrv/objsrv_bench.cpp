// Object server at scale: builds a model of about 1,000,000 elements (packages, data types,
// interfaces with data elements, component types with ports, compositions with prototypes and
// connectors, every prototype and port with its references) and times creation, look-ups by key,
// path, kind and name, referrer queries and a full check. Prints the figures and the memory.
//   objsrv_bench [packages]   (default 1000 packages: about 1,000,000 elements)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QString>

#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Takes the VmRSS line of the process status: the six characters of the label are cut off, and
// stol skips the blanks and stops before the unit, so "VmRSS:   51200 kB" gives 51200. Without the
// file or the line the result is -1.
long RssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// s is the time of all n operations together: 1,000,000 in 0.5 s print as 0.50 us/op. With n = 0
// the last column is 0 instead of a division by zero.
void Row(const char* what, std::size_t n, double s) {
  std::printf("%-34s %10zu ops %9.3f s %10.2f us/op\n", what, n, s, n ? s * 1e6 / static_cast<double>(n) : 0.0);
}

// These are counts per package, except that kPorts is per component type and kProtos per
// composition. kPorts must stay at least 2, because the connectors look up ports P0 and P1 by
// path.
constexpr int kTypes = 120, kInterfaces = 120, kComponents = 70, kPorts = 4, kCompositions = 10, kProtos = 5;

// The model's shape, with a sample of its keys and paths for the look-ups to ask for.
struct Shape {
  // Every tenth type and interface is sampled, 12 of each per package. typeKeys and typePaths
  // describe the same types in the same order.
  std::vector<QString> typeKeys, typePaths, interfaceKeys;
};

// The order matters: types come before the interfaces that refer to them, then components with
// ports, then compositions, whose connectors look up ports that must already exist.
void AddPackage(TestingModel& t, int p, Shape& shape) {
  auto pkg = t.Package(QStringLiteral("Pkg%1").arg(p));
  std::vector<ComPtr<IElement>> types, ifs, swcs;
  for (int i = 0; i < kTypes; ++i) {
    types.push_back(t.DataType(pkg, QStringLiteral("T%1").arg(i), 12));
    if (i % 10 == 0) {
      shape.typeKeys.push_back(KeyOf(types.back().Get()));
      shape.typePaths.push_back(QStringLiteral("/Pkg%1/T%2").arg(p).arg(i));
    }
  }
  for (int i = 0; i < kInterfaces; ++i) {
    ifs.push_back(t.Interface(pkg, QStringLiteral("If%1").arg(i), 1));
    t.DataElement(ifs.back(), QStringLiteral("D"), types[static_cast<std::size_t>(i % kTypes)]);
    // Of the sampled interfaces, If0 is used by one port, If10 to If60 by four each, If70 by three
    // and If80 to If110 by none: 28 port references over 12 interfaces, about 2.33 on average.
    if (i % 10 == 0) shape.interfaceKeys.push_back(KeyOf(ifs.back().Get()));
  }
  for (int i = 0; i < kComponents; ++i) {
    swcs.push_back(t.ComponentType(pkg, QStringLiteral("Swc%1_%2").arg(p).arg(i), 73));
    for (int j = 0; j < kPorts; ++j)
      t.Port(swcs.back(), QStringLiteral("P%1").arg(j), j % 2, ifs[static_cast<std::size_t>((i + j) % kInterfaces)]);
  }
  for (int i = 0; i < kCompositions; ++i) {
    auto comp = t.ComponentType(pkg, QStringLiteral("Comp%1").arg(i), 77);
    std::vector<ComPtr<IElement>> protos;
    for (int j = 0; j < kProtos; ++j)
      protos.push_back(t.Prototype(comp, QStringLiteral("C%1").arg(j), swcs[static_cast<std::size_t>((i + j) % kComponents)]));
    // The prototypes form a chain, so five of them need four connectors; j + 1 < kProtos keeps the
    // next one in range. In Comp2, j = 1 joins P0 of C1 (type Swc<p>_3) to P1 of C2 (type
    // Swc<p>_4).
    for (int j = 0; j + 1 < kProtos; ++j) {
      ComPtr<IElement> out, in;
      // The first arg call fills both %1 places with the package number and the second fills %2,
      // giving for example /Pkg7/Swc7_3/P0. These look-ups are part of the measured creation time.
      t.Root()->FindByPath(QStringLiteral("/Pkg%1/Swc%1_%2/P0").arg(p).arg((i + j) % kComponents), &out);
      t.Root()->FindByPath(QStringLiteral("/Pkg%1/Swc%1_%2/P1").arg(p).arg((i + j + 1) % kComponents), &in);
      t.Connector(comp, QStringLiteral("Conn%1").arg(j), out, protos[static_cast<std::size_t>(j)], in,
                  protos[static_cast<std::size_t>(j + 1)]);
    }
  }
}

// Times n look-ups of keys or paths drawn from a sample; says the misses, if any.
template <typename Find>
void TimeFinds(const char* what, const std::vector<QString>& sample, std::mt19937& rng, Find find) {
  // The sample must not be empty, as its size is the divisor below; a single package already
  // supplies 12 entries.
  const std::size_t n = 1000000;
  auto a = Clock::now();
  std::size_t hits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A fresh pointer for each round means that releasing the element found is timed too.
    ComPtr<IElement> e;
    if (find(sample[rng() % sample.size()], &e) == S_OK) ++hits;
  }
  Row(what, n, Seconds(a, Clock::now()));
  if (hits != n) std::printf("  MISSES: %zu\n", n - hits);
}

void TimeLookUps(TestingModel& t, const Shape& shape, int packages, std::mt19937& rng) {
  // Look-up by key.
  TimeFinds("find by key", shape.typeKeys, rng,
            [&](const QString& key, ComPtr<IElement>* e) { return t.Root()->FindByKey(-1, key, e); });
  // Look-up by key of an expected kind (as most callers ask).
  TimeFinds("find by key and kind", shape.typeKeys, rng,
            [&](const QString& key, ComPtr<IElement>* e) { return t.Root()->FindByKey(kind::kDataType, key, e); });
  // Look-up by path.
  TimeFinds("find by path", shape.typePaths, rng,
            [&](const QString& path, ComPtr<IElement>* e) { return t.Root()->FindByPath(path, e); });
  // Look-up by kind and short name.
  {
    // Building the name string is inside the timed loop, so the figure is higher than that of the
    // look-up alone. packages must be positive, being a divisor here.
    const std::size_t n = 1000000;
    auto a = Clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      ComPtr<IElement> e;
      t.Root()->FindByTypeAndName(kind::kComponentType,
                                  QStringLiteral("Swc%1_%2").arg(rng() % static_cast<unsigned>(packages)).arg(rng() % kComponents), &e);
    }
    Row("find by kind and name", n, Seconds(a, Clock::now()));
  }
  // Elements of a kind.
  {
    const int n = 20;
    auto a = Clock::now();
    // Overwritten on each round, so the printed number is that of the last query and not a sum.
    int count = 0;
    for (int i = 0; i < n; ++i) {
      ComPtr<ICollection> c;
      t.Root()->GetElementsOfKind(kind::kPortPrototype, &c);
      c->GetCount(&count);
    }
    double s = Seconds(a, Clock::now());
    std::printf("%-34s %10d ops %9.3f s %10.2f ms/op (%d ports each)\n", "elements of a kind (ports)", n, s,
                s * 1e3 / n, count);
  }
  // Referrers.
  {
    // Each operation is a look-up by key followed by the referrer query and its count, so compare
    // the figure with the "find by key" row.
    const std::size_t n = 200000;
    auto a = Clock::now();
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      ComPtr<IElement> e;
      t.Root()->FindByKey(-1, shape.interfaceKeys[rng() % shape.interfaceKeys.size()], &e);
      ComPtr<ICollection> r;
      e->GetAllReferrers(&r);
      int c = 0;
      r->GetCount(&c);
      total += static_cast<std::size_t>(c);
    }
    Row("referrers of an interface", n, Seconds(a, Clock::now()));
    std::printf("  %.2f referrers on average\n", static_cast<double>(total) / static_cast<double>(n));
  }
}

// elements is only the divisor for the time per element; the caller counts it after creation. Run
// before TimeChanges, the check sees the model without the renames made there.
void TimeCheck(TestingModel& t, std::size_t elements) {
  auto a = Clock::now();
  ComPtr<ICheckMessageList> list;
  t.Service()->RunCheck(nullptr, &list);
  int messages = 0;
  list->GetCount(&messages);
  double s = Seconds(a, Clock::now());
  std::printf("%-34s %10zu elems %8.3f s %10.2f us/elem (%d messages)\n", "full check", elements, s,
              s * 1e6 / static_cast<double>(elements), messages);
}

void TimeChanges(TestingModel& t, const Shape& shape) {
  // Rename with referrers (references follow).
  {
    const std::size_t n = 10000;
    auto a = Clock::now();
    // The interface is found by key, since its name and path change here. With few packages the
    // sample wraps around and an interface is renamed repeatedly, but the running number makes
    // each name new.
    for (std::size_t i = 0; i < n; ++i) {
      ComPtr<IElement> e;
      t.Root()->FindByKey(-1, shape.interfaceKeys[i % shape.interfaceKeys.size()], &e);
      e->SetShortName(QStringLiteral("R%1").arg(i));
    }
    Row("rename an interface with referrers", n, Seconds(a, Clock::now()));
  }
  // Cancel of a dialog: a change set of two writes, reverted (only the revert is timed).
  {
    const std::size_t n = 20;
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      ComPtr<IElement> e, d;
      t.Root()->FindByKey(-1, shape.interfaceKeys[i % shape.interfaceKeys.size()], &e);
      t.Root()->FindByKey(-1, shape.typeKeys[i % shape.typeKeys.size()], &d);
      // The look-ups come before the change set opens, so it holds just the two writes. The clock
      // starts after them and total adds up the reverts alone.
      t.Root()->BeginChangeSet();
      e->SetShortName(QStringLiteral("Cancelled%1").arg(i));
      d->SetProperty(Prop::Description, QStringLiteral("not kept"));
      auto a = Clock::now();
      t.Root()->RevertChangeSet();
      total += Seconds(a, Clock::now());
    }
    Row("revert small set", n, total);
  }
  // A failed import or paste: 1000 new elements, reverted (only the revert is timed).
  {
    const std::size_t n = 5;
    double total = 0;
    auto pkg = t.Package(QStringLiteral("Pkg0"));
    for (std::size_t i = 0; i < n; ++i) {
      // Every round creates New0 to New999 again in the same package, which relies on the previous
      // revert having removed them. The row counts reverts, so one operation stands for 1000
      // elements.
      t.Root()->BeginChangeSet();
      for (int j = 0; j < 1000; ++j) t.DataType(pkg, QStringLiteral("New%1").arg(j), 12);
      auto a = Clock::now();
      t.Root()->RevertChangeSet();
      total += Seconds(a, Clock::now());
    }
    Row("revert 1000 creations", n, total);
  }
}

// A document as the reader hands it over: packages of data types and interfaces.
std::unique_ptr<mr::xml::DocTree> LoadedDocument(int packages) {
  using mr::xml::Names;
  using mr::xml::NodeId;
  auto tree = std::make_unique<mr::xml::DocTree>();
  auto N = [](const char* s) { return Names::Intern(s); };
  NodeId root = tree->AppendElementFast(tree->DocumentNode(), N("AUTOSAR"));
  tree->SetRoot(root);
  NodeId pkgs = tree->AppendElementFast(root, N("AR-PACKAGES"));
  // Adds an element whose first child is its SHORT-NAME and returns the element itself, so that
  // callers can append further children after the name.
  auto named = [&](NodeId parent, const char* tag, const std::string& name) {
    NodeId e = tree->AppendElementFast(parent, N(tag));
    NodeId sn = tree->AppendElementFast(e, N("SHORT-NAME"));
    tree->AppendTextFast(sn, mr::xml::NodeKind::Text, name);
    return e;
  };
  for (int p = 0; p < packages; ++p) {
    // The prefix L keeps these packages apart from the Pkg ones already in the model.
    std::string pn = "L" + std::to_string(p);
    NodeId pkg = named(pkgs, "AR-PACKAGE", pn);
    NodeId elems = tree->AppendElementFast(pkg, N("ELEMENTS"));
    for (int i = 0; i < kTypes; ++i) {
      NodeId dt = named(elems, "IMPLEMENTATION-DATA-TYPE", "T" + std::to_string(i));
      NodeId cat = tree->AppendElementFast(dt, N("CATEGORY"));
      tree->AppendTextFast(cat, mr::xml::NodeKind::Text, "VALUE");
    }
    for (int i = 0; i < kInterfaces; ++i) {
      NodeId sr = named(elems, "SENDER-RECEIVER-INTERFACE", "If" + std::to_string(i));
      NodeId des = tree->AppendElementFast(sr, N("DATA-ELEMENTS"));
      NodeId de = named(des, "VARIABLE-DATA-PROTOTYPE", "D");
      NodeId ref = tree->AppendElementFast(de, N("TYPE-TREF"));
      tree->AddAttributeFast(ref, N("DEST"), "IMPLEMENTATION-DATA-TYPE");
      // The reference is the absolute path of a type in the same package, such as /L3/T7 for If7.
      // There is no modulo here, so kInterfaces must not exceed kTypes or some paths would have no
      // target.
      tree->AppendTextFast(ref, mr::xml::NodeKind::Text, "/" + pn + "/T" + std::to_string(i));
    }
  }
  return tree;
}

// Indexing a document as the reader hands it over: build the tree, then time AddDocument.
void TimeIndexing(TestingModel& t, int packages) {
  auto tree = LoadedDocument(packages);
  // The model already holds the created packages, so the count before is subtracted to get the
  // elements this document adds.
  std::size_t before = t.model().ElementCount();
  auto a = Clock::now();
  // The move hands the tree over to the model; the local pointer is null afterwards and must not
  // be used.
  t.model().AddDocument(QStringLiteral("big.arxml"), std::move(tree));
  double sec = Seconds(a, Clock::now());
  Row("index a loaded document (per element)", t.model().ElementCount() - before, sec);
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, so such an argument falls back to 1000 just as zero
  // and negative ones do.
  int packages = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (packages <= 0) packages = 1000;

  // Read before the model exists, so that all of its memory counts as growth.
  long rss0 = RssKiB();
  TestingModel t;
  Shape shape;
  // The room is more than the 12 keys per package need, so this vector never reallocates while
  // creation is timed.
  shape.typeKeys.reserve(static_cast<std::size_t>(packages) * kTypes);
  auto c0 = Clock::now();
  for (int p = 0; p < packages; ++p) AddPackage(t, p, shape);
  auto c1 = Clock::now();
  std::size_t elements = t.model().ElementCount();
  // Read before the look-ups, changes and indexing, so the growth covers creation only.
  long rss1 = RssKiB();
  std::printf("model: %zu elements in %d packages\n", elements, packages);
  Row("create (per element)", elements, Seconds(c0, c1));

  // The fixed seed makes every run with the same package count draw the same keys, paths and
  // names. The generator is passed by reference, so each timing continues the sequence where the
  // last one stopped.
  std::mt19937 rng(7);
  TimeLookUps(t, shape, packages, rng);
  TimeCheck(t, elements);
  TimeChanges(t, shape);
  TimeIndexing(t, packages);
  std::printf("memory: model estimate %.1f MiB, process RSS growth %.1f MiB (%.0f bytes per element)\n",
              static_cast<double>(t.model().MemoryBytes()) / 1048576.0, static_cast<double>(rss1 - rss0) / 1024.0,
              static_cast<double>(rss1 - rss0) * 1024.0 / static_cast<double>(elements));
  return 0;
}
