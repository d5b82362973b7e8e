// The jobs the design program refuses (another program of the tool family carries them out),
// started as a job scheduler or a bus starts them: offscreen, or without any display. Each ends
// by itself with its exit code, says its refusal on the console and writes it to the result
// file, and changes no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "shimmed_run.h"

namespace {

TEST(RefusedJobs, EndByThemselvesWithTheirCodeAndResultFileWithOrWithoutADisplay) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  struct Case {
    const char* job;
    QStringList args;
  } cases[] = {
      {"m", {"-m", "Demo.mcf", "DemoEcu.mpa", "-l", "result.xml"}},
      {"cm", {"-cm", "Demo.mcf", "DemoEcu.mpa", "-l", "result.xml"}},
  };
  QTemporaryDir home;
  for (const Case& c : cases)
    for (const bool withoutDisplay : {false, true}) {
      SCOPED_TRACE(std::string(c.job) + (withoutDisplay ? ", no display" : ", offscreen"));
      QTemporaryDir dir;
      for (const QString& f : QDir(samples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(samples + f, dir.filePath(f)));
      ASSERT_TRUE(QFile::copy(samples + QStringLiteral("project/DemoEcu.mpa"), dir.filePath(QStringLiteral("DemoEcu.mpa"))));
      const ShimmedRun r = RunShimmed(dir.path(), home.path(), QStringLiteral("MerovanPNT"), c.args, {}, withoutDisplay);
      const QString refusal = QStringLiteral("The command-line job '%1' is not available").arg(QLatin1String(c.job));
      EXPECT_EQ(r.code, 1) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(refusal)) << r.out.toStdString();
      QFile result(dir.filePath(QStringLiteral("result.xml")));
      ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << r.out.toStdString();
      QStringDecoder utf16(QStringDecoder::Utf16);
      const QString text = utf16(result.readAll());
      EXPECT_TRUE(text.contains(QStringLiteral("-2147467263"))) << text.toStdString();  // E_NOTIMPL
      EXPECT_TRUE(text.contains(refusal)) << text.toStdString();
      for (const QString& f : QDir(samples).entryList(QDir::Files)) {
        QFile a(samples + f), b(dir.filePath(f));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << f.toStdString();
      }
    }
}

}  // namespace
