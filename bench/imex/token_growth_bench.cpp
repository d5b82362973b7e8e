// How the read time of a file with one long token grows with the token: a comment, a CDATA
// section, a processing instruction and an attribute value of 8, 16 and 32 MB, each in an
// otherwise small AUTOSAR XML file, read by the reader every program uses and by a bare
// xmllint pass over the same file (streaming, and whole). A linear reader takes about twice as
// long for twice the token.
// Usage: token_growth_bench [MB ...]   (default: 8 16 32)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"

namespace {

struct Token {
  const char* name;
  const char* open;
  const char* close;
};
constexpr Token kTokens[] = {
    {"comment", "<!--", "-->"},
    {"CDATA section", "<SD GID=\"c\"><![CDATA[", "]]></SD>"},
    {"processing instruction", "<?pi ", "?>"},
    {"attribute value", "<SD GID=\"", "\">x</SD>"},
};

QByteArray FileWith(const Token& t, qsizetype bytes) {
  // Text with the bytes that end the other tokens, so that the parser is asked to look at it.
  QByteArray filler;
  filler.reserve(bytes);
  const QByteArray piece = "text with > and ] and - and ? in it, ";
  while (filler.size() + piece.size() <= bytes) filler += piece;
  filler += QByteArray(bytes - filler.size(), 'x');
  QByteArray s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">"
      "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"g\">";
  return s + t.open + filler + t.close + "</SDG></SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
}

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// The least of three rounds.
template <typename F>
double Least(F run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    best = std::min(best, Seconds(t));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QByteArray(argv[i]).toInt());
  if (sizes.empty()) sizes = {8, 16, 32};
  QTemporaryDir dir;
  for (const Token& t : kTokens) {
    double first = 0;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      const QString path = dir.filePath(QStringLiteral("t%1.arxml").arg(sizes[k]));
      {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(FileWith(t, qsizetype(sizes[k]) << 20)) < 0) return 1;
      }
      bool ok = false;
      const double ours = Least([&] {
        mr::xml::DocTree tree;
        ok = mr::imex::ReadArxmlFile(path, tree).ok;
      });
      // One round each: on such tokens the bare streaming pass is itself far from linear, so a
      // whole parse (xmllint --noout) is given beside it.
      auto lint = [&](const QStringList& args) {
        QElapsedTimer lintTime;
        lintTime.start();
        QProcess p;
        p.start(QStringLiteral("xmllint"), args + QStringList{QStringLiteral("--noout"), path});
        p.waitForFinished(-1);
        return Seconds(lintTime);
      };
      const double bare = lint({QStringLiteral("--stream")});
      const double whole = lint({QStringLiteral("--huge")});
      if (k == 0) first = ours;
      std::printf("%-22s %3d MB: reader %.3f s (%s), growth %.2fx; xmllint --stream %.3f s (reader/that %.2f), "
                  "xmllint --huge %.3f s\n",
                  t.name, sizes[k], ours, ok ? "read" : "refused", first > 0 ? ours / first : 0.0, bare,
                  bare > 0 ? ours / bare : 0.0, whole);
    }
  }
  return 0;
}
