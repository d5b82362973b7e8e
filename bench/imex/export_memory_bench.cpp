// The size and the memory of an export: a file of 23 MB of deeply nested special data (240
// levels, 5,000 times, on one line), read as a workspace and exported whole, as MRImEx -ef does,
// and through the import/export server, as the design program's export does. What the file
// holds unchanged is written as it stands there, so the output stays about the size of its input
// (at most 1.5 times it), not indented anew level by level. MRImEx writes the elements from the
// documents read, without copying them, and hands the text to the file a piece at a time, so the
// memory beyond the workspace read stays well below the content's size (at most twice it).
// Beside it, a bare xmllint --stream pass over the same file. Usage: export_memory_bench [repetitions]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"

namespace {

long HighWaterKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

bool WriteDeepWorkspace(const QString& folder, int repetitions) {
  QByteArray block;
  for (int i = 0; i < 240; ++i) block += "<SDG GID=\"g\">";
  block += "<SD>x</SD>";
  for (int i = 0; i < 240; ++i) block += "</SDG>";
  QFile f(folder + QStringLiteral("/Deep.arxml"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
          "AUTOSAR_00046.xsd\">\n<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Deep</SHORT-NAME><ADMIN-DATA><SDGS>");
  for (int i = 0; i < repetitions; ++i) f.write(block);
  f.write("</SDGS></ADMIN-DATA><ELEMENTS><SW-BASE-TYPE><SHORT-NAME>u8</SHORT-NAME></SW-BASE-TYPE></ELEMENTS>"
          "</AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n");
  QFile mcf(folder + QStringLiteral("/Deep.mcf"));
  return mcf.open(QIODevice::WriteOnly) &&
         mcf.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"460\">\n"
                   "  <NAME>Deep</NAME>\n  <FILEREF><ARXML ROOTITEM=\"PACKAGE\">Deep.arxml</ARXML></FILEREF>\n</MCF>\n") > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  QTemporaryDir dir;
  if (!WriteDeepWorkspace(dir.path(), repetitions)) return 1;
  const QString input = dir.filePath(QStringLiteral("Deep.arxml")), output = dir.filePath(QStringLiteral("out.arxml"));
  mr::imex::LoadedWorkspace ws;
  mr::imex::ReadError error;
  if (!mr::imex::LoadWorkspace(dir.filePath(QStringLiteral("Deep.mcf")), &ws, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error.Text()));
    return 1;
  }
  const long before = ResidentKb();
  ResetPeak();
  QElapsedTimer t;
  t.start();
  std::vector<const mr::xml::DocTree*> docs;
  for (const mr::imex::LoadedDocument& d : ws.documents) docs.push_back(d.tree.get());
  QString why;
  {
    mr::imex::ExportResult r = mr::imex::ExportElements(docs, nullptr, *ws.schema, mr::imex::ExportHold::kBorrow);
    std::vector<std::pair<QString, const mr::xml::DocTree*>> files;
    for (const mr::imex::LoadedDocument& d : ws.documents) files.emplace_back(d.path, d.tree.get());
    mr::imex::NameExportSources(r, files);
    if (!mr::imex::SaveExport(r, output, &why)) {
      std::fprintf(stderr, "%s\n", qPrintable(why));
      return 1;
    }
  }
  const double exportSeconds = Seconds(t);
  const long peak = HighWaterKb();
  QProcess lint;
  t.restart();
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), input});
  lint.waitForFinished(-1);
  const double bare = Seconds(t);
  const double content = static_cast<double>(QFileInfo(input).size()) / 1e6;
  const double grown = static_cast<double>(peak - before) * 1024.0 / 1e6;  // KiB to MB
  std::printf("deep special data: %.1f MB read, %.1f MB written (%.2f times)\n", content,
              static_cast<double>(QFileInfo(output).size()) / 1e6, static_cast<double>(QFileInfo(output).size()) / 1e6 / content);
  std::printf("export beyond the workspace read: %.1f MB (%.2f times the content), %.3f s\n", grown, grown / content,
              exportSeconds);
  std::printf("bare streaming parse of it (xmllint --stream): %.3f s\n", bare);
  // The design program's export: the workspace opened in the object server, its package
  // exported through the import/export server.
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  mr::com::ComPtr<mr::objsrv::ICollection> selection;
  mr::com::ComPtr<mr::objsrv::IElement> package;
  if (FAILED(model->Open(dir.filePath(QStringLiteral("Deep.mcf")), QString(), 0)) || FAILED(model->CreateCollection(&selection)) ||
      FAILED(model->FindByPath(QStringLiteral("/Deep"), &package)) || FAILED(selection->Add(package.Get()))) {
    std::fprintf(stderr, "the workspace does not open in the object server\n");
    return 1;
  }
  mr::imex::ImExServer server;
  server.SetObjectServer(model.Get());
  const QString served = dir.filePath(QStringLiteral("served.arxml"));
  t.restart();
  if (FAILED(server.Export(selection.Get(), served))) {
    std::fprintf(stderr, "the import/export server's export failed\n");
    return 1;
  }
  const double servedSeconds = Seconds(t);
  std::printf("the design program's export: %.1f MB written (%.2f times), %.3f s\n", static_cast<double>(QFileInfo(served).size()) / 1e6,
              static_cast<double>(QFileInfo(served).size()) / 1e6 / content, servedSeconds);
  return 0;
}
