#pragma once
// Replays every input the fuzzers once found (and the seed fixtures) through a fuzzer's
// property check, in the regression tests of the library it covers.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

inline void ReplayFuzzInputs(const QStringList& folders, bool (*check)(const std::uint8_t*, std::size_t, std::string*)) {
  int n = 0;
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
      const QByteArray bytes = f.readAll();
      std::string why;
      EXPECT_TRUE(check(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()), &why))
          << path.toStdString() << ": " << why;
      ++n;
    }
  }
  EXPECT_GT(n, 0);
}
