// libFuzzer target: the diagram stream's reader and writer (fuzz/diagram_targets.h).
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "fuzz/diagram_targets.h"
#include "graphics/diagram/symbols.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Set before the QApplication is made, which picks its platform then; offscreen needs no
  // display. The application is static because it must outlive this call and serve the inputs that
  // follow.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  InitDiagramClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!mr::fuzz::CheckDiagramStreamInput(data, size, &why)) {
    std::fprintf(stderr, "property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
