// The workspace checker helper the dialog tests share: what it finds on a clean workspace, on one
// with a reference to nothing, on an object that is not there, and what a second run adds.
#include "checker_findings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kDemo = QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf");
const QString kBrokenFolder = QStringLiteral(MR_TEST_DATA "/console/workspaces");
const QString kUnresolved = QStringLiteral("unresolved /Missing/If_Nope from /Broken/Faulty/RpNowhere");
// The same fault as the check words it. It holds the line in Broken.arxml, so lines added above
// that reference in the fixture change this text.
const QString kUnresolvedError =
    QStringLiteral("[error]   40001: /Broken/Faulty/RpNowhere: the reference to /Missing/If_Nope cannot be resolved (Broken.arxml line 12).");

TEST(CheckerFindings, WhatEachRunFinds) {
  struct Case {
    const char* name;
    QString mcf;
    QString object;
    int exitCode;
    // Empty with exit code 0 means no findings at all; empty with another code means that some
    // finding must be there, whatever its text.
    QStringList findings;
  } cases[] = {
      {"clean", kDemo, QStringLiteral("LightControl"), 0, {}},
      // The check runs although a reference is unresolved, and reports it too.
      {"reference to nothing", kBrokenFolder + QStringLiteral("/Broken.mcf"), QStringLiteral("Faulty"), 4,
       {kUnresolved, kUnresolvedError}},
      {"no such object", kDemo, QStringLiteral("Nope"), 1,
       {QStringLiteral("[error]   Model object <Nope> of command line parameter -m is invalid.")}},
      {"no such workspace", QStringLiteral("/nonexistent/W.mcf"), QStringLiteral("Faulty"), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkspaceCheck check = CheckWorkspace(c.mcf, c.object);
    EXPECT_EQ(check.exitCode, c.exitCode) << check.Text();
    // Only the missing workspace takes this branch: exit code 1 and no expected text. The clean
    // one has an empty list too, but its code 0 sends it to the exact comparison.
    if (c.findings.isEmpty() && c.exitCode != 0) {
      // Whatever the failure prints, it is a finding.
      EXPECT_FALSE(check.findings.isEmpty()) << check.Text();
    } else {
      EXPECT_EQ(check.findings, c.findings) << check.Text();
    }
  }
}

// Works on a copy in a temporary folder, since the test writes to the workspace file and the
// fixture is shared with the test above.
TEST(CheckerFindings, ANewRunAddsOnlyWhatTheEditAdded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* f : {"Broken.mcf", "Broken.arxml"})
    ASSERT_TRUE(QFile::copy(kBrokenFolder + u'/' + QLatin1String(f), dir.filePath(QLatin1String(f))));
  const QString mcf = dir.filePath(QStringLiteral("Broken.mcf"));
  const WorkspaceCheck before = CheckWorkspace(mcf, QStringLiteral("Faulty"));
  // The starting point has to hold faults already, or the comparisons below would not show that
  // old faults are left out.
  ASSERT_EQ(before.findings, (QStringList{kUnresolved, kUnresolvedError})) << before.Text();
  // An unchanged workspace checked twice: each finding of the second run uses up its count from
  // the first.
  EXPECT_TRUE(NewCheckerFindings(before, CheckWorkspace(mcf, QStringLiteral("Faulty"))).isEmpty());

  // A second port that requires an interface that is not there.
  QFile file(dir.filePath(QStringLiteral("Broken.arxml")));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray text = file.readAll();
  const QByteArray port = "            <R-PORT-PROTOTYPE>\n"
                          "              <SHORT-NAME>RpElsewhere</SHORT-NAME>\n"
                          "              <REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Missing/If_Other</REQUIRED-INTERFACE-TREF>\n"
                          "            </R-PORT-PROTOTYPE>\n";
  // The port goes in just before the closing tag, behind the ports already in the list.
  text.replace("          </PORTS>", port + "          </PORTS>");
  // The file was read to its end, so it is emptied and written again from the start.
  file.resize(0);
  file.seek(0);
  file.write(text);
  // Closing flushes the text to disk, where the checker, a separate process, reads it.
  file.close();
  const WorkspaceCheck after = CheckWorkspace(mcf, QStringLiteral("Faulty"));
  QStringList added = NewCheckerFindings(before, after);
  // The "unresolved" line is collected before the check's lines; sorting puts "[error]" first, as
  // "[" comes before "u", which is the order expected below.
  added.sort();
  EXPECT_EQ(added, (QStringList{
                       QStringLiteral("[error]   40001: /Broken/Faulty/RpElsewhere: the reference to /Missing/If_Other cannot be "
                                      "resolved (Broken.arxml line %1).")
                           .arg(text.left(text.indexOf("/Missing/If_Other")).count('\n') + 1),
                       QStringLiteral("unresolved /Missing/If_Other from /Broken/Faulty/RpElsewhere")}))
      << after.Text();
  // What the edit took away is no finding either way.
  EXPECT_TRUE(NewCheckerFindings(after, before).isEmpty());
}

// From a and b to b, a, a, c: the first b and a use up their counts, the second a and the c fall
// to -1 and are added, in the order of the later run. The other way round a, b, c have counts 2,
// 1, 1, so one a and one b add nothing.
TEST(CheckerFindings, AFindingRepeatedIsNewFromItsOneMoreTime) {
  WorkspaceCheck before, now;
  before.findings = {QStringLiteral("a"), QStringLiteral("b")};
  now.findings = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("c")};
  EXPECT_EQ(NewCheckerFindings(before, now), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
  EXPECT_TRUE(NewCheckerFindings(now, before).isEmpty());
}

}  // namespace
