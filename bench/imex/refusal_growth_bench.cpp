// How the time to refuse a damaged file grows with its size: the body of a fuzz finding (a comment
// opened inside special data that never closes) repeated as the text of 4,000 and of 16,000
// sibling special data groups, read by the reader and by a bare xmllint --stream pass over the
// same file. A reader linear in its input takes about four times as long for four times the
// repetitions. Usage: refusal_growth_bench [finding] (default: the finding in tests/data/fuzz).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"

namespace {

QByteArray Repeated(const QByteArray& body, int times) {
  QByteArray s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_00046.xsd\"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS>";
  const QByteArray group = "<SDG GID=\"g\"><SD>" + body + "</SD></SDG>";
  for (int i = 0; i < times; ++i) s += group;
  return s + "</SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
}

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString finding = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral(MR_SOURCE_DIR "/tests/data/fuzz/arxml/comment-in-sd.bin");
  QFile in(finding);
  if (!in.open(QIODevice::ReadOnly) || in.size() < 4) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(finding));
    return 1;
  }
  // The fuzz target's recipe bytes come first; the rest is the body.
  const QByteArray body = in.readAll().mid(3);
  QTemporaryDir dir;
  double ours[2] = {0, 0}, bare[2] = {0, 0};
  const int counts[2] = {4000, 16000};
  for (int k = 0; k < 2; ++k) {
    const QString path = dir.filePath(QStringLiteral("r%1.arxml").arg(counts[k]));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(Repeated(body, counts[k])) < 0) return 1;
    out.close();
    QElapsedTimer t;
    t.start();
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(path, tree);
    ours[k] = Seconds(t);
    QProcess lint;
    t.restart();
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
    lint.waitForFinished(-1);
    bare[k] = Seconds(t);
    std::printf("%5d repetitions, %.1f MB: reader %.3f s (%s), xmllint --stream %.3f s\n", counts[k],
                static_cast<double>(QFile(path).size()) / 1e6, ours[k], r.ok ? "read" : "refused", bare[k]);
  }
  std::printf("growth for four times the size: reader %.1fx, xmllint --stream %.1fx\n",
              ours[0] > 0 ? ours[1] / ours[0] : 0.0, bare[0] > 0 ? bare[1] / bare[0] : 0.0);
  return 0;
}
