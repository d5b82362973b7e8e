// How the time of what is done with a file's name grows with the name: the staged file's name
// and the save journal's name (both cut to what a file name may hold), and the open of a
// workspace file that lists a file of that name (which every program does first, and which the
// open refuses: no file system takes such a name), also through the object server as the design
// program's open (and the automation call OpenWorkspace) makes it. Names of 1.25 to 10 million characters,
// half of them of two bytes. A linear cut takes about twice as long for twice the name; each
// doubling is printed with its growth, and the run fails when one grows more than 2.5 times.
// Usage: name_growth_bench [thousands of characters ...]   (default: 1250 2500 5000 10000)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/xml/atomic_file.h"

namespace {

QString LongName(qsizetype characters) {
  QString name;
  name.reserve(characters);
  while (name.size() < characters) name += QStringLiteral("Komponente_\u00e4\u00f6\u00fc_");
  name.truncate(characters);
  return name;
}

// The least of five rounds, in seconds.
double Least(const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Blocks of every size from the heap, used again round after round: otherwise names past the
  // allocator's threshold are mapped afresh (and faulted in page by page) in every round, and the
  // step where that starts shows as growth of the work itself.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<qsizetype> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QByteArray(argv[i]).toLongLong() * 1000);
  if (sizes.empty()) sizes = {1250000, 2500000, 5000000, 10000000};
  mr::imex::InitImex();
  QTemporaryDir dir;
  const QString mcf = dir.filePath(QStringLiteral("Demo.mcf"));
  QString refusal;  // what the open says
  struct Step {
    const char* name;
    std::function<void(const QString& longName)> run;
  };
  const Step steps[] = {
      {"staged file name",
       [&](const QString& n) { (void)mr::xml::StrayTemporaryFiles(dir.filePath(n + QStringLiteral(".arxml"))); }},
      {"save journal name", [&](const QString& n) { (void)mr::imex::SaveJournalPath(dir.filePath(n + QStringLiteral(".mcf"))); }},
      {"open of a workspace listing it",
       [&](const QString&) {
         mr::imex::LoadedWorkspace ws;
         mr::imex::ReadError error;
         if (!mr::imex::LoadWorkspace(mcf, &ws, &error)) refusal = error.message.left(100);
       }},
      {"open through the object server",
       [&](const QString&) {
         mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
         int needs = 0;
         (void)model->NeedsConversion(mcf, QString(), &needs);
         if (FAILED(model->Open(mcf, QString(), 0))) refusal = mr::com::TakeErrorInfo().description.left(100);
       }},
  };
  bool linear = true;
  for (const Step& s : steps) {
    double previous = 0;
    for (qsizetype n : sizes) {
      const QString name = LongName(n);
      mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
      mr::imex::McfFileRef ref;
      ref.arxml = name + QStringLiteral(".arxml");
      ref.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(ref);
      if (!mr::imex::SaveMcfFile(m, mcf, nullptr)) return 2;
      const double t = Least([&] { s.run(name); });
      const double growth = previous > 0 ? t / previous : 0;
      // Below a few milliseconds the clock's and the allocator's noise is the figure.
      if (previous > 0 && t > 5e-3 && growth > 2.5) linear = false;
      std::printf("%-32s %9lld characters: %.4f s", s.name, static_cast<long long>(n), t);
      if (previous > 0) std::printf(", %.2fx the half", growth);
      if (!refusal.isEmpty()) std::printf(" (%s...)", qPrintable(refusal));
      refusal.clear();
      std::printf("\n");
      previous = t;
    }
  }
  std::printf(linear ? "every doubling at most 2.5x\n" : "a doubling grew more than 2.5x\n");
  return linear ? 0 : 1;
}
