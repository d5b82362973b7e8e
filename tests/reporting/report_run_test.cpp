// Starting the report runner: its arguments, its whole output as the message, its exit code and
// the time limit, with stand-in runners in a reporting folder of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "reporting/report_run.h"

namespace {

class ReportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first test creates the application and it is never deleted, so later tests in the
    // process find the instance.
    if (!QCoreApplication::instance()) {
      // QApplication keeps a reference to argc and uses argv for as long as it lives, which is
      // longer than SetUp, hence the statics.
      static int argc = 1;
      static char name[] = "test_reporting";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    ASSERT_TRUE(dir_.isValid());
  }
  // A runner that runs the shell text.
  void Runner(const QByteArray& body) {
    QFile f(dir_.filePath("rg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    // Closing flushes the script and ends write access; Linux refuses to execute a file still open
    // for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  bool Run(QString* message, int limitMs = 20000) {
    return RunReportGenerator(dir_.path(), dir_.filePath("designs"), "/out/r_html/data/MerovanReporting.xml",
                              "/out/r.html", message, limitMs);
  }
  QTemporaryDir dir_;
};

TEST_F(ReportRunTest, TheRunnerGetsItsThreeArgumentsAndItsWholeOutputIsTheMessage) {
  // The runner sees design, HTML file, data file, while RunReportGenerator takes the data path
  // before the HTML path.
  Runner("echo \"$1|$2|$3\"; echo second >&2; exit 0\n");
  QString message;
  EXPECT_TRUE(Run(&message));
  EXPECT_TRUE(message.contains(dir_.filePath("designs/01_MerovanPNT_Report_AR4.xsl") +
                               QStringLiteral("|/out/r.html|/out/r_html/data/MerovanReporting.xml")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(u"second"));
}

TEST_F(ReportRunTest, FailuresAndTheTimeLimit) {
  struct Case {
    const char* name;
    QByteArray body;
    int limitMs;
    const char* message;
  };
  // A runner that prints nothing must still leave a message, here one with its quoted path. The
  // 300 ms limit is far below the 20 second sleep and is reported as 0.3 seconds.
  const Case cases[] = {
      {"silent exit 1", "exit 1\n", 20000, "/rg\""},
      {"line on standard error, exit 2", "echo 'design failed' >&2; exit 2\n", 20000, "design failed"},
      {"never ends", "sleep 20\n", 300, "did not end within 0.3 seconds and was stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening write-only truncates rg, so each case replaces the previous script.
    Runner(c.body);
    QString message;
    EXPECT_FALSE(Run(&message, c.limitMs));
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.message))) << message.toStdString();
  }
  // No runner at all.
  QFile::remove(dir_.filePath("rg"));
  QString message;
  EXPECT_FALSE(Run(&message));
  EXPECT_TRUE(message.startsWith(u"Unable to start")) << message.toStdString();
}

}  // namespace
