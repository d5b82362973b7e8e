// Another workspace's files, as teams lay out their folders: every import path, run as the user
// starts it (a process of its own), takes such a file as a copy in the importing workspace's
// folder, so that neither the import nor the checker's repairs afterwards ever write it; the
// report runner never writes its report over a file a workspace lists, also not through a link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <functional>
#include <vector>

#include "platform/imex/mcf_file.h"
#include "program_tree.h"
#include "tests/schema_check.h"

namespace {

const QString kOtherFilesBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kOtherFilesRunner = QStringLiteral(MR_BINARY_DIR "/Reporting/rg");
const QString kOtherFilesDesign = QStringLiteral(MR_BINARY_DIR "/Reporting/designs/01_MerovanPNT_Report_AR4.xsl");

// The other team's file as their tool writes it: CRLF, tabs, a comment, UUIDs, one port on one
// line, no schemaLocation. Its component type is used by nothing here, so a checker run that
// took it for this workspace's would delete it.
const QByteArray kOwTheirs =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- delivered by the other team -->\r\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
    "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE UUID=\"5d0c1a7e-2b1f-4c3e-9a41-0c6b7e2f9d10\">\r\n"
    "\t\t\t<SHORT-NAME>Theirs</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n"
    "\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"8f2d4b61-93a0-4e7c-b5d2-1a6e0c9f3b47\">\r\n"
    "\t\t\t\t\t<SHORT-NAME>TheirIf</SHORT-NAME>\r\n\t\t\t\t\t<IS-SERVICE>false</IS-SERVICE>\r\n"
    "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t\t\t<APPLICATION-SW-COMPONENT-TYPE UUID=\"c3a9e0f2-7d14-4b6a-8e25-f0b1d2c3e4a5\">\r\n"
    "\t\t\t\t\t<SHORT-NAME>TheirSwc</SHORT-NAME>\r\n\t\t\t\t\t<PORTS>\r\n"
    "\t\t\t\t\t\t<P-PORT-PROTOTYPE><SHORT-NAME>Out</SHORT-NAME><PROVIDED-INTERFACE-TREF "
    "DEST=\"SENDER-RECEIVER-INTERFACE\">/Theirs/TheirIf</PROVIDED-INTERFACE-TREF></P-PORT-PROTOTYPE>\r\n"
    "\t\t\t\t\t</PORTS>\r\n\t\t\t\t</APPLICATION-SW-COMPONENT-TYPE>\r\n"
    "\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";

QByteArray OwOtherMcf(const QString& listed) {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n"
         "\t<NAME>Other</NAME>\r\n\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" +
         listed.toUtf8() + "</ARXML></FILEREF>\r\n</MCF>\r\n";
}

QByteArray OwProject(const QString& name, const QString& workspace, const QString& extract) {
  return "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <General><Name>" + name.toUtf8() +
         "</Name></General>\n  <References><MRWorkspace>" + workspace.toUtf8() +
         "</MRWorkspace></References>\n  <Input><ECUEX>" + extract.toUtf8() +
         "</ECUEX></Input>\n  <Folders><Logs>logs</Logs></Folders>\n</ProjectAssistant>\n";
}

// Where the other workspace lies, how it lists its file, and where that file is (all below the
// test's root; this workspace is demo/Demo.mcf, a copy of the sample).
struct OwLayout {
  const char* name;
  const char* otherMcf;
  const char* listedAs;
  const char* file;
  const char* folderLink;  // "link=target": a folder link the other workspace lists through, or ""
};
constexpr OwLayout kOwLayouts[] = {
    {"beside the file", "other/Other.mcf", "Theirs.arxml", "other/Theirs.arxml", ""},
    {"one folder up", "other/Other.mcf", "arxml/Theirs.arxml", "other/arxml/Theirs.arxml", ""},
    {"two folders up", "other/Other.mcf", "arxml/v1/Theirs.arxml", "other/arxml/v1/Theirs.arxml", ""},
    {"a shared folder", "other/Other.mcf", "../shared/Theirs.arxml", "shared/Theirs.arxml", ""},
    {"our own folder", "demo/Other.mcf", "Theirs.arxml", "demo/Theirs.arxml", ""},
    {"a subfolder of the shared folder", "shared/teamB/B.mcf", "../Theirs.arxml", "shared/Theirs.arxml", ""},
    {"two levels down a neighbouring tree", "teams/a/A.mcf", "../../shared/Theirs.arxml", "shared/Theirs.arxml", ""},
    {"beside a file two levels down", "other/O.mcf", "../lib/x/Theirs.arxml", "lib/x/Theirs.arxml", ""},
    {"through a folder link", "other/O.mcf", "lnk/Theirs.arxml", "lib/x/Theirs.arxml", "other/lnk=../lib/x"},
};

class OtherWorkspaceFiles : public ProgramTreeTest {
 public:
  // A fresh tree: this workspace in demo/, the other one and its file where the layout puts them.
  void Lay(const OwLayout& l) {
    Clear();
    CopySamples(QStringLiteral("demo"));
    Write(QString::fromLatin1(l.otherMcf), OwOtherMcf(QString::fromLatin1(l.listedAs)));
    Write(QString::fromLatin1(l.file), kOwTheirs);
    if (const QStringList link = QString::fromLatin1(l.folderLink).split(u'='); link.size() == 2) {
      ASSERT_TRUE(QFile::link(link[1], Path(link[0])));
    }
  }
  // Every file below the root by relative path with the hash of its content, but those of the
  // folder that is this workspace's (what the run may write) and the run's log: the other's
  // files in this folder (our-own-folder layout) are kept by name.
  QMap<QString, QByteArray> NotOurs(const QString& ours, const QStringList& theirsInOurs) const {
    return Hashes(Links::kByContent, [&](const QString& rel) {
      return (rel.startsWith(ours + u'/') && !theirsInOurs.contains(rel)) || rel == QLatin1String("merge.log");
    });
  }
  // The files the workspace lists, as absolute paths.
  QStringList Listed(const QString& mcf) const {
    mr::imex::McfFile m;
    EXPECT_TRUE(mr::imex::ReadMcfFile(mcf, &m, nullptr)) << mcf.toStdString();
    QStringList out;
    for (const mr::imex::McfFileRef& r : m.fileRefs) out << QFileInfo(mr::imex::ResolveMcfPath(mcf, r.arxml)).absoluteFilePath();
    return out;
  }
};

// One import path as the user starts it: the program and its arguments for the other's file, and
// the workspace it imports into (relative to the root).
struct OwImportPath {
  const char* name;
  const char* workspace;
  std::function<QPair<QString, QStringList>(OtherWorkspaceFiles&, const OwLayout&)> prepare;
};

TEST_F(OtherWorkspaceFiles, EveryImportTakesAnotherWorkspacesFileAsACopyAndNothingWritesIt) {
  ASSERT_TRUE(top_.isValid());
  auto relativeTo = [this](const QString& folder, const char* file) {
    return QDir(Path(folder)).relativeFilePath(Path(QString::fromLatin1(file)));
  };
  const OwImportPath paths[] = {
      {"MRImEx -if", "demo/Demo.mcf",
       [](OtherWorkspaceFiles& t, const OwLayout& l) {
         return QPair<QString, QStringList>(kOtherFilesBin + QStringLiteral("MRImEx"),
                                            {"-d", t.Path("demo/Demo.mcf"), "-if", t.Path(QString::fromLatin1(l.file))});
       }},
      {"the silent project update -s", "demo/Demo.mcf",
       [&](OtherWorkspaceFiles& t, const OwLayout& l) {
         t.Write(QStringLiteral("demo/Project.mpa"), OwProject(QStringLiteral("Demo"), QStringLiteral("Demo.mcf"),
                                                             relativeTo(QStringLiteral("demo"), l.file)));
         return QPair<QString, QStringList>(kOtherFilesBin + QStringLiteral("MerovanPNT"), {"-s", t.Path("demo/Project.mpa")});
       }},
      {"the new workspace -n", "fresh/Fresh.mcf",
       [&](OtherWorkspaceFiles& t, const OwLayout& l) {
         t.Write(QStringLiteral("fresh/Fresh.mpa"), OwProject(QStringLiteral("Fresh"), QStringLiteral("Fresh.mcf"),
                                                            relativeTo(QStringLiteral("fresh"), l.file)));
         return QPair<QString, QStringList>(kOtherFilesBin + QStringLiteral("MerovanPNT"), {"-n", t.Path("fresh/Fresh.mpa")});
       }},
      {"the merge -m of the other project", "demo/Demo.mcf",
       [&](OtherWorkspaceFiles& t, const OwLayout& l) {
         // The other project names its own workspace and the file that workspace lists.
         const QString folder = QFileInfo(QString::fromLatin1(l.otherMcf)).path();
         t.Write(folder + QStringLiteral("/Other.mpa"),
                 OwProject(QStringLiteral("Other"), QStringLiteral("Other.mcf"), relativeTo(folder, l.file)));
         return QPair<QString, QStringList>(
             kOtherFilesBin + QStringLiteral("MerovanPNT"),
             {"-m", t.Path("demo/Demo.mcf"), t.Path(folder + QStringLiteral("/Other.mpa")), "-f", "All", "-l", t.Path("merge.log")});
       }},
  };
  for (const OwLayout& l : kOwLayouts) {
    for (const OwImportPath& ip : paths) {
      SCOPED_TRACE(std::string(l.name) + ", " + ip.name);
      Lay(l);
      ASSERT_EQ(mr::test::SchemaFindings(Path(QString::fromLatin1(l.file))), QStringList());
      const auto [program, args] = ip.prepare(*this, l);
      const QString ours = QFileInfo(QString::fromLatin1(ip.workspace)).path();
      const QString mcf = Path(QString::fromLatin1(ip.workspace));
      QStringList theirsInOurs;
      for (const char* f : {l.otherMcf, l.file})
        if (QString::fromLatin1(f).startsWith(ours + u'/')) theirsInOurs << QString::fromLatin1(f);
      const auto before = NotOurs(ours, theirsInOurs);
      ASSERT_TRUE(before.contains(QString::fromLatin1(l.file)));

      const ProgramRun import = Run(program, args);
      ASSERT_EQ(import.code, 0) << import.out.toStdString();
      EXPECT_EQ(NotOurs(ours, theirsInOurs), before) << import.out.toStdString();
      // The workspace lists a copy of its own, in its folder, and not the other's file.
      const QStringList listed = Listed(mcf);
      EXPECT_FALSE(listed.contains(Path(QString::fromLatin1(l.file)))) << listed.join(u' ').toStdString();
      QString copy;
      for (const QString& f : listed)
        if (QFileInfo(f).fileName().startsWith(QLatin1String("Theirs"))) copy = f;
      ASSERT_FALSE(copy.isEmpty()) << listed.join(u' ').toStdString() << "\n" << import.out.toStdString();
      EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(mcf).absolutePath());
      for (const QString& f : listed)
        if (f.startsWith(QFileInfo(mcf).absolutePath() + u'/')) {
          EXPECT_EQ(mr::test::SchemaFindings(f), QStringList());
        }

      // The checker's repair deletes the unused component type from the copy only.
      const ProgramRun repair = Run(kOtherFilesBin + QStringLiteral("MRWspChecker"), {"-d", mcf, "-ru", "-s"});
      EXPECT_TRUE(repair.out.contains(QStringLiteral("successfully saved"))) << repair.out.toStdString();
      EXPECT_EQ(NotOurs(ours, theirsInOurs), before) << repair.out.toStdString();
      for (const QString& f : Listed(mcf))
        if (f.startsWith(QFileInfo(mcf).absolutePath() + u'/')) {
          EXPECT_EQ(mr::test::SchemaFindings(f), QStringList());
        }
    }
  }
}

TEST_F(OtherWorkspaceFiles, TheReportRunnerNeverWritesOverAWorkspacesFileNorThroughALink) {
  ASSERT_TRUE(top_.isValid());
  const QByteArray data = "<MerovanReporting><ECUP/><SWCTs/></MerovanReporting>";
  struct Target {
    const char* name;
    std::function<QString(OtherWorkspaceFiles&, const OwLayout&)> path;  // the report path given
  };
  const Target targets[] = {
      {"the file itself", [](OtherWorkspaceFiles& t, const OwLayout& l) { return t.Path(QString::fromLatin1(l.file)); }},
      {"a link named report.html", [](OtherWorkspaceFiles& t, const OwLayout& l) {
         const QString link = t.Path(QStringLiteral("reports/report.html"));
         EXPECT_TRUE(QDir().mkpath(t.Path(QStringLiteral("reports"))));
         EXPECT_TRUE(QFile::link(t.Path(QString::fromLatin1(l.file)), link));
         return link;
       }},
  };
  // The layouts of the imports, and this workspace's own file in a subfolder that Demo.mcf lists.
  std::vector<OwLayout> layouts(std::begin(kOwLayouts), std::end(kOwLayouts));
  layouts.push_back({"this workspace's subfolder", nullptr, nullptr, "demo/sub/PortInterfaces.arxml", ""});
  for (const OwLayout& l : layouts) {
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(l.name) + ", " + t.name);
      if (l.otherMcf) {
        Lay(l);
      } else {
        Lay(kOwLayouts[0]);
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("demo/sub"))));
        ASSERT_TRUE(QFile::rename(Path(QStringLiteral("demo/PortInterfaces.arxml")), Path(QString::fromLatin1(l.file))));
        QFile mcf(Path(QStringLiteral("demo/Demo.mcf")));
        ASSERT_TRUE(mcf.open(QIODevice::ReadOnly));
        const QByteArray text = mcf.readAll().replace(">PortInterfaces.arxml<", ">sub/PortInterfaces.arxml<");
        mcf.close();
        Write(QStringLiteral("demo/Demo.mcf"), text);
      }
      Write(QStringLiteral("reports/MerovanReporting.xml"), data);
      const QString output = t.path(*this, l);
      const auto before = NotOurs(QStringLiteral("-"), {});
      const ProgramRun r = Run(kOtherFilesRunner, {kOtherFilesDesign, output, Path(QStringLiteral("reports/MerovanReporting.xml"))});
      EXPECT_EQ(r.code, 5) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(QStringLiteral("is not written over"))) << r.out.toStdString();
      EXPECT_EQ(NotOurs(QStringLiteral("-"), {}), before);
      EXPECT_TRUE(QFileInfo(output).isSymLink() || QFileInfo(output).isFile());
    }
  }
  // Where no workspace lists the file, the report is written.
  const QString report = Path(QStringLiteral("reports/fresh.html"));
  const ProgramRun ok = Run(kOtherFilesRunner, {kOtherFilesDesign, report, Path(QStringLiteral("reports/MerovanReporting.xml"))});
  EXPECT_EQ(ok.code, 0) << ok.out.toStdString();
  EXPECT_TRUE(QFileInfo(report).isFile());
}

}  // namespace
