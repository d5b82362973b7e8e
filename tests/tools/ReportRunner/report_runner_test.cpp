// The report runner as users start it: the program rg with its three arguments, on the installed
// design and on designs that try what the runner forbids.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "tests/file_bytes.h"

namespace {

// Each test starts the built runner as a separate process and judges it by its exit code, its
// standard error and the files left on disk. The fixture gives every test a temporary folder
// holding a data file and a designs folder, which Design() fills with stylesheets. The
// table-driven tests place known bytes at the output path first, run one case after another in the
// same folder and compare those bytes after every run, so a case that damages a file shows under
// its own trace name.
const QString kRunner = QStringLiteral(MR_BINARY_DIR "/Reporting/rg");
const QString kDesign = QStringLiteral(MR_BINARY_DIR "/Reporting/designs/01_MerovanPNT_Report_AR4.xsl");

struct RunResult {
  // Stays -1 for a run that did not end normally, so a crash can't pass for one of the exit codes
  // the tests expect.
  int exitCode = -1;
  QString errors;
};

// memoryLimit: the address space the runner is started with (0: as the test has it); the runner
// keeps a lower one it is given.
RunResult RunRunner(const QStringList& args, rlim_t memoryLimit = 0) {
  QProcess p;
  // The modifier runs in the child between fork and exec, so the limit binds the runner and not
  // the test process. Only async-signal-safe work belongs in it.
  if (memoryLimit != 0)
    p.setChildProcessModifier([memoryLimit] {
      // Soft and hard limit are set alike, so an unprivileged runner can't raise its bound again.
      const rlimit limit{memoryLimit, memoryLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    });
  p.start(kRunner, args);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // result. The wait is in milliseconds: 20 seconds.
  EXPECT_TRUE(p.waitForFinished(20000)) << "the runner did not end";
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// The ASSERT ends only this function, not the calling test. The file is closed on return, so the
// text is on disk before a runner starts.
void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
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

// gtest builds a new fixture object for each test, so the folder, the data file and the design
// counter all start afresh.
class ReportRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // WriteText creates no folders, so this one must exist before Design() is called.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("designs"));
    data_ = dir_.filePath("MerovanReporting.xml");
    output_ = dir_.filePath("report.html");
    WriteText(data_, kData);
  }
  // A design of the test's own in the designs folder.
  QString Design(const QByteArray& body, const QByteArray& namespaces = {}) {
    // The counter rises before use: the first design of a test is designs/test1.xsl, a name one of
    // the tests below relies on.
    const QString path = dir_.filePath(QStringLiteral("designs/test%1.xsl").arg(++designs_));
    // The namespaces text lands inside the start tag, so it holds attributes; the body holds the
    // top-level elements of the stylesheet.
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
  const QString html = QString::fromUtf8(mr::test::FileBytes(output_));
  // Inside the CDATA section the entities are plain characters, so the description's text
  // literally contains &lt;script&gt;. The report has to carry the anchor through as markup while
  // the escaped script stays escaped.
  EXPECT_TRUE(html.contains(u"<A href=\"http://www.example.com\">www.example.com</A>")) << html.toStdString();
  EXPECT_FALSE(html.contains(u"<script", Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(u"&lt;script&gt;"));
  EXPECT_TRUE(html.contains(u"<img class=\"diagram\" src=\"./report_html/image/Ctrl.jpg\""));
  EXPECT_TRUE(html.contains(u"Ctrl.PpSpeed"));
}

TEST_F(ReportRunnerTest, FailuresEndNonZeroWithAMessageAndLeaveTheOldReport) {
  // Every case must leave this text in place, including the one whose output path is a different
  // file.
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
  // The codes tell the stages apart: 2 for the design, 3 for the data, 4 for the transformation, 5
  // for the output. The same outside file gives 2 when imported, as that fails while the design
  // loads, but 4 when read through document() during the run.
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
    EXPECT_EQ(mr::test::FileBytes(output_), "old report");
  }
  // The message alone would not prove that nothing was written, so the target itself is looked
  // for.
  EXPECT_FALSE(QFile::exists(dir_.filePath("written.html")));
}

// The report goes where no input and no workspace file is, also not through a link onto one; its
// inputs are regular files, and a design that builds ever longer texts ends in an error.
TEST_F(ReportRunnerTest, TheReportNeverReplacesAnInputOrAWorkspaceFileAndItsInputsAreBounded) {
  mr::imex::InitImex();
  WriteText(output_, "old report");
  // A workspace beside the report: its data types file is the target of a link named like a report.
  const QString wsFolder = dir_.filePath("ws");
  ASSERT_TRUE(QDir().mkpath(wsFolder));
  const QString types = QDir(wsFolder).filePath("DataTypes.arxml");
  WriteText(types, "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES/></AUTOSAR>\n");
  mr::imex::McfFile m = mr::imex::NewMcf(QDir(wsFolder).filePath("W.mcf"), *mr::imex::SchemaByCode(32), QString());
  // This reference makes DataTypes.arxml a file of the workspace; it is named relative to the
  // folder of W.mcf.
  mr::imex::McfFileRef ref;
  ref.arxml = QStringLiteral("DataTypes.arxml");
  m.fileRefs.push_back(ref);
  QString err;
  ASSERT_TRUE(mr::imex::SaveMcfFile(m, QDir(wsFolder).filePath("W.mcf"), &err)) << err.toStdString();
  // Taken before the first run, as the reference for the comparison after each case.
  const QByteArray typesBefore = mr::test::FileBytes(types), dataBefore = mr::test::FileBytes(data_);
  const QString link = dir_.filePath("linked_report.html");
  // The link's name ends in .html, so only following it reveals the workspace file behind it.
  ASSERT_TRUE(QFile::link(types, link));
  const QString pipe = dir_.filePath("pipe.xml");
  // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer,
  // and the run would then exceed RunRunner's time limit.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  struct Case {
    const char* name;
    QString design;
    QString output;
    QString data;
    int exitCode;
    const char* message;
  };
  // Initialisers are evaluated in order, so the first Design() call here creates the test1.xsl
  // that its own case names as output; a Design() call placed earlier would break that. In the
  // last case 16 characters doubled 40 times would be 2^44; the 26th doubling alone reaches 1 GiB,
  // past the 768 MB limit. Its -2 is a marker for the loop, not an exit code.
  const Case cases[] = {
      {"a link onto a workspace file", kDesign, link, data_, 5, "is not written over"},
      {"the data file itself", kDesign, data_, data_, 5, "is not written over"},
      {"the design itself", Design("<xsl:template match=\"/\"><p/></xsl:template>"), dir_.filePath("designs/test1.xsl"),
       data_, 5, "is not written over"},
      {"a named pipe as data", kDesign, output_, pipe, 3, "not a regular file"},
      {"a device as data", kDesign, output_, QStringLiteral("/dev/zero"), 3, "not a regular file"},
      {"a folder as design", dir_.filePath("designs"), output_, data_, 2, "folder"},
      {"ever longer texts",
       Design("<xsl:template match=\"/\"><xsl:call-template name=\"twice\"><xsl:with-param name=\"s\" "
              "select=\"'0123456789abcdef'\"/><xsl:with-param name=\"n\" select=\"40\"/></xsl:call-template></xsl:template>"
              "<xsl:template name=\"twice\"><xsl:param name=\"s\"/><xsl:param name=\"n\"/><xsl:choose>"
              "<xsl:when test=\"$n &gt; 0\"><xsl:call-template name=\"twice\"><xsl:with-param name=\"s\" "
              "select=\"concat($s, $s)\"/><xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template></xsl:when>"
              "<xsl:otherwise><p><xsl:value-of select=\"string-length($s)\"/></p></xsl:otherwise></xsl:choose></xsl:template>"),
       output_, data_, -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
    if (c.exitCode == -2) continue;  // the sanitizer's shadow memory needs more than any bound
#endif
    // Ever longer texts end in an error well before the machine's memory is gone (here within
    // 768 MB, so that the test stays light).
    const RunResult r = RunRunner({c.design, c.output, c.data}, c.exitCode == -2 ? rlim_t(768) << 20 : 0);
    if (c.exitCode == -2) {
      // Running out of memory has to end as an ordinary transformation error; a crash would show
      // as -1. The wording of the message is left open.
      EXPECT_EQ(r.exitCode, 4) << r.errors.toStdString();
    } else {
      EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
      EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.message))) << r.errors.toStdString();
    }
    EXPECT_EQ(mr::test::FileBytes(output_), "old report");
    EXPECT_EQ(mr::test::FileBytes(types), typesBefore);
    EXPECT_EQ(mr::test::FileBytes(data_), dataBefore);
    // Replacing the link with a new file would leave the workspace file's bytes intact, so the
    // link is checked separately.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
}

TEST_F(ReportRunnerTest, WrongArgumentCountPrintsTheUsage) {
  const RunResult r = RunRunner({kDesign, output_});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.errors.contains(u"Usage: rg DESIGN OUTPUT DATA"));
}

TEST_F(ReportRunnerTest, ThreeArgumentsOfAnyTextAndNoOthersAreTheDesignOutputAndData) {
  // The three are taken by their place alone: a text that looks like an option is a path.
  struct Case {
    QStringList args;
    bool usage;
  };
  // Only the count decides: "-d" before three valid paths makes four and gives the usage, while
  // three empty texts still count as three.
  const Case cases[] = {
      {{}, true},
      {{u"--help"_qs}, true},
      {{u"-h"_qs, u"-h"_qs}, true},
      {{kDesign, output_, data_, data_}, true},
      {{u"-d"_qs, kDesign, output_, data_}, true},
      {{u"-x"_qs, u"--y"_qs, u"/z"_qs}, false},
      {{QString(), QString(), QString()}, false},
  };
  for (const Case& c : cases) {
    // The separator keeps the traces distinct: no arguments give an empty text, three empty ones
    // give "||".
    SCOPED_TRACE(c.args.join(u'|').toStdString());
    const RunResult r = RunRunner(c.args);
    if (c.usage) {
      EXPECT_EQ(r.exitCode, 1);
      // Nothing may come before this message on standard error.
      EXPECT_TRUE(r.errors.startsWith(u"rg: expected three arguments\n\n"_qs)) << r.errors.toStdString();
      EXPECT_TRUE(r.errors.contains(u"Usage: rg DESIGN OUTPUT DATA"));
    } else {
      // These runs fail too, but over what the paths name, so any non-zero code will do as long as
      // the count is not blamed.
      EXPECT_NE(r.exitCode, 0);
      EXPECT_FALSE(r.errors.contains(u"expected three arguments"_qs)) << r.errors.toStdString();
    }
  }
}

}  // namespace
