// libFuzzer target: the project-assistant (.mpa) reader. The reader takes a path, so each input
// is written to one private file first.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>

#include "fuzz/console_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  static const QString path = dir.filePath(QStringLiteral("input.mpa"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  std::string why;
  if (!mr::fuzz::CheckMpaFile(path, &why)) {
    std::fprintf(stderr, "property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
