// Every writer of every program, started as the user starts it (a process of its own, no
// display), asked to write a file that another workspace lists, on every layout of the two
// workspaces: where the reach sees the other workspace the writer refuses, names that workspace
// and writes nothing at all; where it does not (the limits of the reach), it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPair>

#include <functional>

#include "program_tree.h"
#include "tests/reach_layouts.h"
#include "tests/schema_check.h"

namespace {

const QString kReachBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kReachRunner = QStringLiteral(MR_BINARY_DIR "/Reporting/rg");
const QString kReachDesign = QStringLiteral(MR_BINARY_DIR "/Reporting/designs/01_MerovanPNT_Report_AR4.xsl");
const QString kReachSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

QByteArray ReachProject(const QString& workspace, const QString& extract, const QString& logs) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProjectAssistant>\n  <General><Name>DemoEcu</Name></General>\n"
         "  <References><MRWorkspace>" + workspace.toUtf8() + "</MRWorkspace></References>\n  <Input><ECUEX>" +
         extract.toUtf8() + "</ECUEX></Input>\n  <Folders><Logs>" + logs.toUtf8() + "</Logs></Folders>\n</ProjectAssistant>\n";
}

class ReachLayoutsPrograms : public ProgramTreeTest {
 public:
  // The layout below a fresh tree, the sample workspace in the writer's folder.
  void Lay(const mr::test::ReachPaths& p) {
    Clear();
    CopySamples(p.writer);
    ASSERT_TRUE(mr::test::LayReachLayout(p, root_, mr::test::kReachTheirFile));
  }
  // Every file below the tree as "path hash" lines (links by their targets), but those below
  // `skipped` (empty: none).
  QStringList Files(const QString& skipped = QString()) const {
    QStringList out;
    const auto hashes = Hashes(Links::kByTarget, [&](const QString& rel) { return !skipped.isEmpty() && rel.startsWith(skipped); });
    for (auto it = hashes.begin(); it != hashes.end(); ++it) out << it.key() + u' ' + QString::fromLatin1(it.value());
    return out;
  }
  QString Writer(const mr::test::ReachPaths& p) const { return Path(p.writer + QStringLiteral("/Demo.mcf")); }
  // The folder of the path asked, as given (its steps kept).
  QString AskedFolder(const mr::test::ReachPaths& p) const { return Path(p.asked.section(u'/', 0, -2)); }
};

// A writer: the file name it writes where it has one of its own (empty: the name asked), and the
// program with its arguments that write the layout's asked path.
struct ReachWriter {
  const char* name;
  const char* fileName;
  bool writesBeyond;  // writes the file where the reach does not see the other workspace
  bool autosar;       // what it writes there is an AUTOSAR file (checked by the validator)
  std::function<QPair<QString, QStringList>(ReachLayoutsPrograms&, const mr::test::ReachPaths&)> prepare;
};

QPair<QString, QStringList> Program(const QString& name, const QStringList& args) { return {kReachBin + name, args}; }

// The design program's project jobs, their project in the writer's folder with its log folder
// where the path asked lies (absolute, as given).
QPair<QString, QStringList> ProjectJob(ReachLayoutsPrograms& t, const mr::test::ReachPaths& p, const char* job,
                                       const QString& workspace) {
  t.Write(p.writer + QStringLiteral("/EcuExtract.arxml"), mr::test::FileBytes(kReachSamples + QStringLiteral("project/EcuExtract.arxml")));
  t.Write(p.writer + QStringLiteral("/P.mpa"), ReachProject(workspace, QStringLiteral("EcuExtract.arxml"), t.AskedFolder(p)));
  return Program(QStringLiteral("MerovanPNT"), {QString::fromLatin1(job), t.Path(p.writer + QStringLiteral("/P.mpa"))});
}

const ReachWriter kReachWriters[] = {
    {"MRImEx -ef", "", true, true,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       return Program(QStringLiteral("MRImEx"), {"-d", t.Writer(p), "-ef", t.Path(p.asked)});
     }},
    {"WspChecker -o xml", "", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       return Program(QStringLiteral("WspChecker"), {"-d", t.Writer(p), "-m", "DoorSensor", "-o", "xml", t.Path(p.asked)});
     }},
    {"MRSwcGen -g c", "Rte_DoorSensor.h", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       return Program(QStringLiteral("MRSwcGen"),
                      {"-d", t.Writer(p), "-m", "DoorSensor", "-g", "c", "-o", QStringLiteral("c=") + t.AskedFolder(p)});
     }},
    {"the report runner", "", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       t.Write(p.writer + QStringLiteral("/MerovanReporting.xml"), "<MerovanReporting><ECUP/><SWCTs/></MerovanReporting>");
       return QPair<QString, QStringList>(
           kReachRunner, {kReachDesign, t.Path(p.asked), t.Path(p.writer + QStringLiteral("/MerovanReporting.xml"))});
     }},
    {"the settings store", "", false, false,  // an AUTOSAR file is no store: refused for that
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       QByteArray mcf = mr::test::FileBytes(t.Writer(p));
       // In the workspace file's own encoding (ISO-8859-1).
       mcf.replace("<NAME>Demo</NAME>", "<NAME>Demo</NAME>\n  <PROFILESETTINGS>" + t.Path(p.asked).toLatin1() + "</PROFILESETTINGS>");
       t.Write(p.writer + QStringLiteral("/Demo.mcf"), mcf);
       return Program(QStringLiteral("MRImEx"), {"-d", t.Writer(p), "-ef", t.Path(p.writer + QStringLiteral("/export.arxml"))});
     }},
    {"the new workspace's log (-n)", "PntNewWsp.log", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) { return ProjectJob(t, p, "-n", QStringLiteral("New.mcf")); }},
    {"the update's log (-s)", "PntUpdateWsp.log", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) { return ProjectJob(t, p, "-s", QStringLiteral("Demo.mcf")); }},
    {"the update's log (-u)", "PntUpdateWsp.log", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) { return ProjectJob(t, p, "-u", QStringLiteral("Demo.mcf")); }},
    {"a failed job's result file (-s -l)", "", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       t.Write(p.writer + QStringLiteral("/P.mpa"), ReachProject(QStringLiteral("Demo.mcf"), QStringLiteral("Missing.arxml"), QStringLiteral("Logs")));
       return Program(QStringLiteral("MerovanPNT"), {"-s", t.Path(p.writer + QStringLiteral("/P.mpa")), "-l", t.Path(p.asked)});
     }},
    {"the merge's log (-m -f -l)", "", true, false,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       t.Write(p.writer + QStringLiteral("/merge/EcuExtract.arxml"), mr::test::FileBytes(kReachSamples + QStringLiteral("project/EcuExtract.arxml")));
       t.Write(p.writer + QStringLiteral("/merge/M.mpa"), ReachProject(QStringLiteral("M.mcf"), QStringLiteral("EcuExtract.arxml"), QStringLiteral("Logs")));
       return Program(QStringLiteral("MerovanPNT"),
                      {"-m", t.Writer(p), t.Path(p.writer + QStringLiteral("/merge/M.mpa")), "-f", "All", "-l", t.Path(p.asked)});
     }},
    {"Save As (-a)", "", true, true,
     [](ReachLayoutsPrograms& t, const mr::test::ReachPaths& p) {
       // The workspace lists a file of the asked name beside its workspace file: its copy in the
       // asked folder puts that file where the path asked leads.
       const QString name = p.asked.section(u'/', -1);
       t.Write(p.writer + u'/' + name, QByteArray(mr::test::kReachTheirFile).replace("TheirIf", "CopiedIf"));
       t.Write(p.writer + QStringLiteral("/Demo.mcf"), mr::test::WithFileRef(mr::test::FileBytes(t.Writer(p)), name));
       return Program(QStringLiteral("MerovanPNT"), {"-a", "Copy", t.AskedFolder(p) + QStringLiteral("/Copy.mcf"), t.Writer(p)});
     }},
};

class ReachLayoutsWriters : public ReachLayoutsPrograms, public ::testing::WithParamInterface<ReachWriter> {};

TEST_P(ReachLayoutsWriters, RefuseTheOtherWorkspacesFileWhereTheReachSeesIt) {
  ASSERT_TRUE(top_.isValid());
  const ReachWriter& w = GetParam();
  {
    for (const mr::test::ReachLayout& l : mr::test::kReachLayouts) {
      SCOPED_TRACE(std::string(w.name) + ", " + l.name);
      const mr::test::ReachPaths p = mr::test::PathsOf(l, QString::fromLatin1(w.fileName));
      Lay(p);
      // A copy into the workspace's own folder lists the same files and writes none of them.
      if (QString::fromLatin1(w.name).startsWith(QLatin1String("Save As")) && QFileInfo(AskedFolder(p)) == QFileInfo(Path(p.writer)))
        continue;
      const auto [program, args] = w.prepare(*this, p);
      const mr::test::FolderWatch watch(root_);
      // A failed job still writes its own log, in its project's folder.
      const QString own = p.writer + QStringLiteral("/Logs/");
      const QStringList before = Files(own);
      const QString listed = Path(mr::test::ReachListedFile(p));
      const QByteArray theirs = mr::test::FileBytes(listed), asked = mr::test::FileBytes(Path(p.asked));
      const ProgramRun run = Run(program, args);
      if (l.seen) {
        EXPECT_NE(run.code, 0) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("it is a file of the workspace ") + QFileInfo(Path(p.other)).absoluteFilePath()))
            << run.out.toStdString();
        EXPECT_EQ(Files(own), before) << run.out.toStdString();
      } else if (w.writesBeyond) {
        // Not the other's file (a name the file system keeps apart), or beyond the reach, where
        // the writer does not know the file is another's: written.
        EXPECT_NE(mr::test::FileBytes(Path(p.asked)), asked) << run.out.toStdString();
        if (listed != Path(p.asked) && QFileInfo(listed) != QFileInfo(Path(p.asked))) {
          EXPECT_EQ(mr::test::FileBytes(listed), theirs);
        }
        // What the writer wrote is checked where it is an AUTOSAR file, and every file a job's
        // save wrote.
        QStringList findings = watch.NewFindings();
        if (!w.autosar)
          findings.removeIf([&](const QString& f) { return QFileInfo(Path(f.section(u':', 0, 0))) == QFileInfo(Path(p.asked)); });
        EXPECT_EQ(findings, QStringList());
      }
    }
  }
}

// A log that another workspace lists where no folder is yet: the job makes its log's folders,
// the guard refuses the log, and the job fails with the folders it made removed again.
TEST_F(ReachLayoutsPrograms, ARefusedLogLeavesNoFolderMadeForIt) {
  ASSERT_TRUE(top_.isValid());
  const mr::test::ReachLayout l{"a log folder not there yet", "ws", "ws/Other.mcf", "Logs/new/PntUpdateWsp.log", "",
                                "ws/Logs/new/PntUpdateWsp.log", "", true};
  const mr::test::ReachPaths p = mr::test::PathsOf(l);
  Lay(p);
  const auto [program, args] = ProjectJob(*this, p, "-s", QStringLiteral("Demo.mcf"));
  const QStringList before = Files();
  const ProgramRun run = Run(program, args);
  EXPECT_NE(run.code, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("it is a file of the workspace ") + QFileInfo(Path(p.other)).absoluteFilePath()))
      << run.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("ws/Logs"))));
  EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(Every, ReachLayoutsWriters, ::testing::ValuesIn(kReachWriters),
                         [](const ::testing::TestParamInfo<ReachWriter>& info) { return mr::test::ParamNameOf(info.param.name); });

}  // namespace
