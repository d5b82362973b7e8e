#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "fuzz/targets.h"

namespace {

// Every input the fuzzers found, and every fixture, keeps the fuzzers' properties.
void Replay(const QStringList& folders, bool (*check)(const std::uint8_t*, std::size_t, std::string*)) {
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

}  // namespace

TEST(FuzzRegression, ArxmlInputs) {
  Replay({QStringLiteral(MR_TEST_DATA "/fuzz/arxml"), QStringLiteral(MR_TEST_DATA "/arxml")}, mr::fuzz::CheckArxmlInput);
}

TEST(FuzzRegression, McfInputs) {
  Replay({QStringLiteral(MR_TEST_DATA "/fuzz/mcf"), QStringLiteral(MR_TEST_DATA "/arxml/ws")}, mr::fuzz::CheckMcfInput);
}
