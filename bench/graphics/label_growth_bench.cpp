// How the time to show a long name on a diagram grows with the name: a prototype's block whose
// header shows the name and a port whose label shows it, each cut to its width with "...", for
// names of 40,000 characters and each doubling up to 640,000. The cut walks only the prefix it
// shows, so its time does not grow with the name; one that measured the whole text a few times
// would take about twice as long for twice the name (each doubling at most 2.5x), and one that
// measures the rest of the text once per character removed four times.
//   QT_QPA_PLATFORM=offscreen label_growth_bench [characters ...]   (default 40000 ... 640000)
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"

namespace {

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// The least of seven rounds, each the mean of 20 runs (a single run takes about a millisecond).
template <typename F>
double Least(F run) {
  constexpr int kRuns = 20;
  double best = 1e9;
  for (int i = 0; i < 7; ++i) {
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < kRuns; ++k) run();
    best = std::min(best, Seconds(t) / kRuns);
  }
  return best;
}

// A name as long names come: words of letters, digits and underscores.
QString LongName(int characters) {
  QString s;
  s.reserve(characters);
  const QString piece = QStringLiteral("Prototype_Of_A_Component_42_");
  while (s.size() + piece.size() <= characters) s += piece;
  s += QString(characters - s.size(), u'x');
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  InitDiagramClasses();
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QByteArray(argv[i]).toInt());
  if (sizes.empty()) sizes = {40000, 80000, 160000, 320000, 640000};
  VGraphicModel m;
  double firstBlock = 0, lastBlock = 0, firstPort = 0, lastPort = 0, worst = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const QString name = LongName(sizes[k]);
    QString shownHeader, shownLabel;
    const double block = Least([&] {
      auto* b = new VBlockComponent();
      b->CreateFromTemplate(25012);
      b->SetHeaderName(name);
      shownHeader = b->Header()->text;
      delete b;
    });
    const double port = Least([&] {
      auto* p = new VInterfaceComponent();
      p->CreateFromTemplate(19201);
      p->SetPortSnap(1);
      p->SetLabelText(name);
      shownLabel = p->Label()->text;
      delete p;
    });
    double growth = 0;
    if (k == 0) {
      firstBlock = block;
      firstPort = port;
    } else {
      growth = std::max(block / std::max(lastBlock, 1e-9), port / std::max(lastPort, 1e-9));
      worst = std::max(worst, growth);
    }
    lastBlock = block;
    lastPort = port;
    std::printf("%8d characters: block header %8.3f ms (shows %d), port label %8.3f ms (shows %d)", sizes[k],
                block * 1e3, int(shownHeader.size()), port * 1e3, int(shownLabel.size()));
    if (k > 0) std::printf(", growth over the half %.2fx", growth);
    std::printf("\n");
  }
  std::printf("largest growth per doubling %.2fx (goal: at most 2.5x); %d to %d characters: block %.1fx, port %.1fx\n",
              worst, sizes.front(), sizes.back(), lastBlock / std::max(firstBlock, 1e-9),
              lastPort / std::max(firstPort, 1e-9));
  return worst <= 2.5 ? 0 : 1;
}
