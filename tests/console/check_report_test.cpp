/*
 * Checks that a report file loads into a VWorkspaceCheckReport with the expected result code and
 * messages. Input comes from a stored fixture, from small files written into a temporary folder,
 * and from WriteCheckReport, whose output is loaded again to hold writer and reader to one format.
 * Each load goes into a newly made report object, so no message can carry over from an earlier
 * load.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "console/check_report.h"
#include "console/workspace_check.h"

namespace {
QString Fixture(const char* name) { return QStringLiteral(MR_TEST_DATA "/console/") + QString::fromUtf8(name); }
}  // namespace

TEST(CheckReport, ReadsResults) {
  VWorkspaceCheckReport report;
  ASSERT_EQ(report.Load(Fixture("report_mixed.xml")), S_OK);
  EXPECT_EQ(report.workspace, QStringLiteral("Demo.mcf"));
  EXPECT_EQ(report.tool, QStringLiteral("WspChecker"));
  // Asserted, not expected: a shorter list ends the test here, before the indexing below runs past
  // its end.
  ASSERT_EQ(report.messages.size(), 4);
  // Warning, lower-case error (unknown level), prefixed children, an element of another name.
  EXPECT_EQ(report.messages[0].level, 1);
  // The leading zero does not make the number octal, which would give 668.
  EXPECT_EQ(report.messages[0].id, 1234);  // "01234"
  EXPECT_EQ(report.messages[0].description, QStringLiteral("Port P is not connected"));
  EXPECT_EQ(report.messages[1].level, -1);
  EXPECT_EQ(report.messages[1].id, -1);  // "1234" has four characters
  EXPECT_EQ(report.messages[2].level, 0);
  EXPECT_EQ(report.messages[2].id, 40100);
  EXPECT_EQ(report.messages[3].level, 2);
  EXPECT_EQ(report.messages[3].help, QStringLiteral("Help text"));
}

TEST(CheckReport, Failures) {
  QTemporaryDir dir;
  // Returns the path of the written file. The local QFile closes as the lambda returns, so the
  // content is on disk before the loop loads it.
  auto write = [&](const char* name, const char* content) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  };
  struct Case {
    const char* name;
    QString path;
    HRESULT hr;
  };
  // S_OK does not prove that a report existed: a missing file gives it too, just as a report
  // without results does. S_FALSE also passes SUCCEEDED(), so a caller has to compare with S_OK to
  // notice unusable content.
  const Case cases[] = {
      {"empty path", QString(), E_INVALIDARG},
      {"missing file", dir.filePath(u"none.xml"_qs), S_OK},
      {"not xml", write("a.xml", "this is no xml"), S_FALSE},
      {"prefixed document element", write("b.xml", "<r:WorkspaceCheckReport xmlns:r=\"urn:x\"><r:ExecutionResults/></r:WorkspaceCheckReport>"), S_FALSE},
      {"no results element", write("c.xml", "<WorkspaceCheckReport/>"), S_FALSE},
      {"no result", write("d.xml", "<WorkspaceCheckReport><ExecutionResults/></WorkspaceCheckReport>"), S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VWorkspaceCheckReport report;
    EXPECT_EQ(report.Load(c.path), c.hr);
    EXPECT_TRUE(report.messages.isEmpty());
  }
}

TEST(CheckReport, ExternalEntitiesAreNotResolved) {
  QTemporaryDir dir;
  // Lies beside the report, where the entity's relative system identifier would find it.
  QFile secret(dir.filePath(u"secret.txt"_qs));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("TOPSECRET");
  secret.close();
  QFile f(dir.filePath(u"r.xml"_qs));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE WorkspaceCheckReport [<!ENTITY x SYSTEM \"secret.txt\">]>\n"
          "<WorkspaceCheckReport><ExecutionResults><CheckExecutionResult><Level>Error</Level><Id>40001</Id>"
          "<Message>m</Message><Description>&x;</Description><Help>h</Help></CheckExecutionResult>"
          "</ExecutionResults></WorkspaceCheckReport>");
  f.close();
  VWorkspaceCheckReport report;
  // The result code is not checked: refusing the document and reading it without the entity's text
  // both pass.
  report.Load(f.fileName());
  for (const GeneratorMessage& m : report.messages) EXPECT_FALSE(m.description.contains(u"TOPSECRET"_qs));
}

// The report the workspace checker writes reads back as it was written.
TEST(CheckReport, WrittenReportReadsBack) {
  QTemporaryDir dir;
  GeneratorMessage a;
  a.level = 0;
  a.id = 40001;
  a.message = QStringLiteral("Unresolved reference");
  // The characters <&> must be escaped on writing, or the file would not be well-formed XML.
  a.description = QStringLiteral("/A/B: the reference to /C <&> cannot be resolved.");
  a.help = QStringLiteral("Correct it.");
  GeneratorMessage b = a;
  b.level = 1;
  // Without the padding to 00123, the id would be too short for the reader and come back as -1.
  b.id = 123;  // written with five digits
  const QString path = dir.filePath(u"WspCheckerReport.xml"_qs);
  ASSERT_TRUE(WriteCheckReport(path, QStringLiteral("Demo.mcf"), {a, b}));
  VWorkspaceCheckReport report;
  ASSERT_EQ(report.Load(path), S_OK);
  EXPECT_EQ(report.workspace, QStringLiteral("Demo.mcf"));
  ASSERT_EQ(report.messages.size(), 2);
  EXPECT_EQ(report.messages[0].description, a.description);
  EXPECT_EQ(report.messages[0].level, 0);
  EXPECT_EQ(report.messages[1].level, 1);
  EXPECT_EQ(report.messages[1].id, 123);
}
