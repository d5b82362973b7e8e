// How the time of what is done with a file's name grows with the name: the staged file's name
// and the save journal's name (both cut to what a file name may hold), and the open of a
// workspace file that lists a file of that name (which every program does first, and which the
// open refuses: no file system takes such a name), also through the object server as the design
// program's open (and the automation call OpenWorkspace) makes it; and a reference of that many
// characters, one slash in two, looked up as an export looks for what an element refers to and as
// a refusal of an older release looks for the file of a path. Names of 1.25 to 10 million characters,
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
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/xml/doctree.h"
#include "platform/xml/atomic_file.h"

namespace {

QString LongName(qsizetype characters) {
  QString name;
  name.reserve(characters);
  while (name.size() < characters) name += QStringLiteral("Komponente_\u00e4\u00f6\u00fc_");
  name.truncate(characters);
  return name;
}

// "/P/If/a/a/a...": a path of about `characters` characters below an interface that exists.
QString LongReference(qsizetype characters) {
  QString path = QStringLiteral("/P/If");
  path.reserve(characters + 2);
  while (path.size() < characters) path += QStringLiteral("/a");
  return path;
}

// A file whose component type refers to the interface by a long path.
QByteArray FileWithReference(const QString& reference) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">"
         "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>"
         "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME></SENDER-RECEIVER-INTERFACE>"
         "<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>C</SHORT-NAME><PORTS><P-PORT-PROTOTYPE><SHORT-NAME>p</SHORT-NAME>"
         "<PROVIDED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">" +
         reference.toUtf8() +
         "</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE></PORTS></APPLICATION-SW-COMPONENT-TYPE>"
         "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
}

// The least of eleven rounds, in seconds: a round of a few milliseconds that another program
// interrupts can take several times as long, and five rounds still let one such doubling through.
double Least(const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < 11; ++i) {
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
  // The file with the long reference, read once per size (by the step that needs it).
  mr::xml::DocTree tree;
  qsizetype treeSize = -1;
  auto treeOf = [&](qsizetype n) -> const mr::xml::DocTree& {
    if (treeSize != n) {
      const QString file = dir.filePath(QStringLiteral("Reference.arxml"));
      QFile out(file);
      if (out.open(QIODevice::WriteOnly)) out.write(FileWithReference(LongReference(n)));
      out.close();
      tree = mr::xml::DocTree();
      if (!mr::imex::ReadArxmlFile(file, tree).ok) std::printf("the file with the reference cannot be read\n");
      treeSize = n;
    }
    return tree;
  };
  const std::vector<Step> more{
      {"reference followed by an export",
       [&](const QString& n) {
         const std::vector<const mr::xml::DocTree*> docs{&treeOf(n.size())};
         (void)mr::imex::WithReferencedElements(docs, {mr::xml::Names::Intern("APPLICATION-SW-COMPONENT-TYPE")});
       }},
      {"reference's file for a refusal",
       [&](const QString& n) {
         const mr::xml::DocTree& t = treeOf(n.size());
         (void)mr::imex::FilesOfDocuments({{QStringLiteral("Reference.arxml"), &t}})(LongReference(n.size()));
       }},
  };
  bool linear = true;
  std::vector<Step> all(std::begin(steps), std::end(steps));
  all.insert(all.end(), more.begin(), more.end());
  for (const Step& s : all) {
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
