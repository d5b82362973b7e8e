#include <gtest/gtest.h>

#include <QDirIterator>

#include "fuzz/console_targets.h"

// Every project-assistant input the fuzzer found, and the seed files, keep its property.
TEST(FuzzRegression, ProjectAssistantInputs) {
  int n = 0;
  QDirIterator it(QStringLiteral(MR_TEST_DATA "/fuzz/mpa"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    std::string why;
    EXPECT_TRUE(mr::fuzz::CheckMpaFile(path, &why)) << path.toStdString() << ": " << why;
    ++n;
  }
  EXPECT_GT(n, 0);
}
