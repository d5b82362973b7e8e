// The report runner as users start it: the program rg with its three arguments, on the installed
// design and on designs that try what the runner forbids.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString kRunner = QStringLiteral(MR_BINARY_DIR "/Reporting/rg");
const QString kDesign = QStringLiteral(MR_BINARY_DIR "/Reporting/designs/01_MerovanPNT_Report_AR4.xsl");

struct RunResult {
  int exitCode = -1;
  QString errors;
};

RunResult RunRunner(const QStringList& args) {
  QProcess p;
  p.start(kRunner, args);
  EXPECT_TRUE(p.waitForFinished(20000)) << "the runner did not end";
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
}

QByteArray ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small report data file as the writer makes it: a description with an anchor the writer made
// and text it escaped.
const QByteArray kData =
    "<MerovanReporting><ECUP/><SWCTs><SWCT SWCTName=\"Ctrl\" SWCPTName=\"\" ECUProject=\"\" "
    "isInCompositionContext=\"False\" FullQualifiedName=\"Ctrl\" "
    "SWCTImageLocation=\"./report_html/image/Ctrl.jpg\" SWCTRealization=\"ApplicationSwComponentType\" "
    "NumREs=\"0\"><SWCTDescription><![CDATA[&lt;script&gt;alert(1)&lt;/script&gt; see "
    "<A href=\"http://www.example.com\">www.example.com</A><BR/>]]></SWCTDescription>"
    "<PortPrototypes><PortPrototype PPTShortName=\"PpSpeed\" PPTFullName=\"Ctrl.PpSpeed\"/></PortPrototypes>"
    "</SWCT></SWCTs></MerovanReporting>";

class ReportRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath("designs"));
    data_ = dir_.filePath("MerovanReporting.xml");
    output_ = dir_.filePath("report.html");
    WriteText(data_, kData);
  }
  // A design of the test's own in the designs folder.
  QString Design(const QByteArray& body, const QByteArray& namespaces = {}) {
    const QString path = dir_.filePath(QStringLiteral("designs/test%1.xsl").arg(++designs_));
    WriteText(path, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " + namespaces +
                        ">" + body + "</xsl:stylesheet>");
    return path;
  }
  QTemporaryDir dir_;
  QString data_;
  QString output_;
  int designs_ = 0;
};

TEST_F(ReportRunnerTest, InstalledDesignWritesTheReportWithTheWritersMarkupOnly) {
  const RunResult r = RunRunner({kDesign, output_, data_});
  ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
  const QString html = QString::fromUtf8(ReadText(output_));
  EXPECT_TRUE(html.contains(u"<A href=\"http://www.example.com\">www.example.com</A>")) << html.toStdString();
  EXPECT_FALSE(html.contains(u"<script", Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(u"&lt;script&gt;"));
  EXPECT_TRUE(html.contains(u"<img class=\"diagram\" src=\"./report_html/image/Ctrl.jpg\""));
  EXPECT_TRUE(html.contains(u"Ctrl.PpSpeed"));
}

TEST_F(ReportRunnerTest, FailuresEndNonZeroWithAMessageAndLeaveTheOldReport) {
  WriteText(output_, "old report");
  const QString outside = dir_.filePath("secret.xml");
  WriteText(outside, "<secret>42</secret>");
  const QByteArray outsideUrl = QUrl::fromLocalFile(outside).toEncoded();
  struct Case {
    const char* name;
    QString design;
    QString output;
    QString data;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"missing design", dir_.filePath("designs/none.xsl"), output_, data_, 2, "does not exist"},
      {"missing data", kDesign, output_, dir_.filePath("none.xml"), 3, "cannot be read"},
      {"data with an entity", kDesign, output_, [&] {
         const QString p = dir_.filePath("entity.xml");
         WriteText(p, "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + outsideUrl + "\">]><MerovanReporting>&x;</MerovanReporting>");
         return p;
       }(), 3, "DTD"},
      {"unwritable output", kDesign, dir_.filePath("missing/report.html"), data_, 5, "cannot be written"},
      {"read outside the designs folder",
       Design("<xsl:template match=\"/\"><html><xsl:value-of select=\"document('" + outsideUrl + "')\"/></html></xsl:template>"),
       output_, data_, 4, "refused to read"},
      {"import from outside the designs folder", Design("<xsl:import href=\"" + outsideUrl + "\"/>"), output_, data_, 2,
       "refused to read"},
      {"network read", Design("<xsl:template match=\"/\"><xsl:copy-of select=\"document('http://127.0.0.1:9/x.xml')\"/></xsl:template>"),
       output_, data_, 4, "read for http://127.0.0.1:9/x.xml refused"},
      {"file write",
       Design("<xsl:template match=\"/\"><exsl:document href=\"" + QFile::encodeName(dir_.filePath("written.html")) +
                  "\"><p/></exsl:document></xsl:template>",
              "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""),
       output_, data_, 4, "written.html"},
      {"endless recursion",
       Design("<xsl:template match=\"/\"><xsl:call-template name=\"again\"/></xsl:template>"
              "<xsl:template name=\"again\"><xsl:call-template name=\"again\"/></xsl:template>"),
       output_, data_, 4, "recursion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = RunRunner({c.design, c.output, c.data});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.message))) << r.errors.toStdString();
    EXPECT_EQ(ReadText(output_), "old report");
  }
  EXPECT_FALSE(QFile::exists(dir_.filePath("written.html")));
}

TEST_F(ReportRunnerTest, WrongArgumentCountPrintsTheUsage) {
  const RunResult r = RunRunner({kDesign, output_});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.errors.contains(u"Usage: rg DESIGN OUTPUT DATA"));
}

}  // namespace
