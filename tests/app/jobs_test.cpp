#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <map>
#include <vector>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/project_assistant.h"
#include "app_fixture.h"
#include "platform/com/factory.h"
#include "platform/imex/mcf_file.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "tests/util/scripted_runner.h"
#include "util/settings.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

QString ReadUtf16File(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll().mid(2);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppTestApp(); }
  struct Run {
    bool loop;
    int exit;
    HRESULT code;
  };
  Run Start(const QStringList& args) {
    VMerovanPNTApp app;
    const bool loop = app.InitInstance(args);
    const HRESULT code = app.Result().runCode;
    return {loop, app.ExitInstance(), code};
  }
  // A project file in the demo copy: its workspace, one ECU extract, logs in "logs".
  QString WriteProject(const QString& name, const QString& workspace) {
    demo_.Write("Extract.arxml", SmallExtract("Extract"));
    const QByteArray text = "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <General><Name>" + name.toUtf8() +
                            "</Name></General>\n  <References><MRWorkspace>" + workspace.toUtf8() +
                            "</MRWorkspace></References>\n  <Input><ECUEX>Extract.arxml</ECUEX></Input>\n"
                            "  <Folders><Logs>logs</Logs></Folders>\n</ProjectAssistant>\n";
    demo_.Write("Project.mpa", text);
    return demo_.Path("Project.mpa");
  }
  // The project-file reference of the workspace's ECU project of that name; "-" when none.
  static QString EcuProjectReference(const QString& mcfPath, const QString& name) {
    mr::com::ComPtr<mr::objsrv::IModel> model;
    if (FAILED(mr::com::ProgIdFactory::Create(QString::fromLatin1(mr::objsrv::kObjectServerProgId), &model)) ||
        FAILED(model->Open(mcfPath, QString(), 0)))
      return "-";
    mr::com::ComPtr<mr::objsrv::IElement> ecu;
    QVariant value;
    const bool found = SUCCEEDED(model->FindByTypeAndName(mr::objsrv::kind::kEcuProject, name, &ecu)) && ecu &&
                       SUCCEEDED(ecu->GetProperty(mr::objsrv::Prop::ProjectAssistantFile, &value));
    model->Close(0);
    return found ? value.toString() : "-";
  }
  static std::vector<QString> ListedFiles(const QString& mcfPath) {
    mr::imex::McfFile mcf;
    mr::imex::ReadError error;
    std::vector<QString> out;
    if (mr::imex::ReadMcfFile(mcfPath, &mcf, &error))
      for (const auto& ref : mcf.fileRefs) out.push_back(ref.arxml);
    return out;
  }
  DemoCopy demo_;
  QTemporaryDir out_;
  ScriptedRunner runner_;
};

TEST_F(JobsTest, SaveUnderAnotherPathAndSchema) {
  const QString target = out_.filePath("Saved.mcf");
  const QString result = out_.filePath("result.xml");
  const Run r = Start({"-a", "job", target, demo_.Mcf(), "MCF_AUTOSAR_460", "-l", result});
  EXPECT_FALSE(r.loop);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.exit, 0);
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(target, &mcf, &error)) << error.Text().toStdString();
  EXPECT_EQ(mcf.arSchema, "460");
  EXPECT_FALSE(QFileInfo::exists(result));
}

// Every file of a folder by name (links by the text they hold), to see that nothing changed.
std::map<QString, QByteArray> FolderSnapshot(const QString& folder) {
  std::map<QString, QByteArray> out;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (f.isSymLink()) out[f.fileName()] = "link:" + f.symLinkTarget().toUtf8();
    else if (f.isDir()) out[f.fileName()] = "folder";
    else if (f.isFile()) {
      QFile file(f.absoluteFilePath());
      out[f.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    } else {
      out[f.fileName()] = "node";
    }
  }
  return out;
}

// A save-as job aimed at a file of its own workspace, at a file of another workspace in the
// folder, or at a folder, pipe or link to one of them is refused before anything is written.
TEST_F(JobsTest, SaveAsJobsNeverWriteOverAWorkspacesFiles) {
  demo_.Write("Other.arxml", demo_.Read("Components.arxml"));
  QByteArray other = demo_.Read("Demo.mcf");
  other.replace("<NAME>Demo</NAME>", "<NAME>Other</NAME>");
  other.replace("Components.arxml", "Other.arxml");
  demo_.Write("Other.mcf", other);
  ASSERT_TRUE(QDir(demo_.Path("")).mkdir("folder.mcf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(demo_.Path("pipe.mcf")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(demo_.Path("Components.arxml"), demo_.Path("link.mcf")));
  const std::map<QString, QByteArray> before = FolderSnapshot(demo_.Path(""));
  const char* targets[] = {"Components.arxml", "DataTypes.arxml", "Demo.mcf", "Demo.settings.ini",
                           "Other.arxml",      "Other.mcf",       "folder.mcf", "pipe.mcf",
                           "link.mcf"};
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    const QString result = out_.filePath("result.xml");
    QFile::remove(result);
    const Run r = Start({"-l", result, "-a", "job", demo_.Path(target), demo_.Mcf(), "MCF_AUTOSAR_460"});
    EXPECT_EQ(std::uint32_t(r.code), 0x80070057u);
    EXPECT_NE(r.exit, 0);
    EXPECT_TRUE(ReadUtf16File(result).contains(QStringLiteral("nothing was written"), Qt::CaseInsensitive))
        << ReadUtf16File(result).toStdString();
    EXPECT_TRUE(FolderSnapshot(demo_.Path("")) == before);
  }
}

// A save-as job to a new workspace file beside its source in another release, or into a folder
// that holds another workspace of the same file names, changes no file of either.
TEST_F(JobsTest, SaveAsJobsToANewNameChangeNeitherTheSourceNorAnotherWorkspace) {
  for (const char* name : {"Demo.mcf", "DataTypes.arxml", "Components.arxml", "Composition.arxml",
                           "PortInterfaces.arxml", "Demo.settings.ini"})
    ASSERT_TRUE(QFile::copy(demo_.Path(QLatin1String(name)), out_.filePath(QLatin1String(name))));
  struct Case {
    const char* name;
    QString target;
    const char* schema;
  };
  const Case cases[] = {
      {"beside the source, other release", demo_.Path("New.mcf"), "MCF_AUTOSAR_460"},
      {"beside another workspace", out_.filePath(QStringLiteral("New.mcf")), "MCF_AUTOSAR_431"},
      {"beside another workspace, other release", out_.filePath(QStringLiteral("New.mcf")), "MCF_AUTOSAR_460"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<QString, QByteArray> source = FolderSnapshot(demo_.Path("")), other = FolderSnapshot(out_.path());
    const Run r = Start({"-a", "job", c.target, demo_.Mcf(), c.schema});
    EXPECT_NE(r.exit, 0);
    EXPECT_TRUE(FolderSnapshot(demo_.Path("")) == source);
    EXPECT_TRUE(FolderSnapshot(out_.path()) == other);
    EXPECT_FALSE(QFileInfo::exists(c.target));
  }
}

// A result file aimed at a file of the workspace is not written, and the run says so.
TEST_F(JobsTest, AResultFileThatIsNotWrittenIsSaidSo) {
  const QByteArray mcf = demo_.Read("Demo.mcf");
  QTemporaryFile captured;
  ASSERT_TRUE(captured.open());
  std::fflush(stdout);
  const int saved = ::dup(1);
  ::dup2(captured.handle(), 1);
  const Run r = Start({"-l", demo_.Mcf(), "-a", "job", out_.filePath(QStringLiteral("x.mcf")), demo_.Path("Missing.mcf"), ""});
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  EXPECT_NE(r.exit, 0);
  EXPECT_EQ(demo_.Read("Demo.mcf"), mcf);
  captured.seek(0);
  const QByteArray text = captured.readAll();
  EXPECT_TRUE(text.contains("The result file " + QFile::encodeName(demo_.Mcf()) + " was not written: ")) << text.toStdString();
}

// The release-3 schema names are accepted and keep the workspace's own release.
TEST_F(JobsTest, SaveAsInAReleaseThreeSchemaNameKeepsTheWorkspacesRelease) {
  for (const char* schema : {"MCF_AUTOSAR_321", "MCF_AUTOSAR_322"}) {
    SCOPED_TRACE(schema);
    // A folder of its own each: the first copy's files are another workspace's for the second.
    ASSERT_TRUE(QDir(out_.path()).mkpath(QLatin1String(schema)));
    const QString target = out_.filePath(QStringLiteral("%1/%1.mcf").arg(QLatin1String(schema)));
    const Run r = Start({"-a", "job", target, demo_.Mcf(), schema});
    EXPECT_EQ(r.code, 0);
    mr::imex::McfFile mcf;
    mr::imex::ReadError error;
    ASSERT_TRUE(mr::imex::ReadMcfFile(target, &mcf, &error)) << error.Text().toStdString();
    EXPECT_EQ(mcf.arSchema, "431");
  }
}

TEST_F(JobsTest, FailingJobsWriteTheirResult) {
  struct Case {
    QStringList args;
    std::uint32_t code;
    const char* text;  // in the result file's description
  } cases[] = {
      {{"-a", "job", "x.mcf", demo_.Mcf(), "MCF_AUTOSAR_314"}, 0x80070057, "MCF schema &lt;MCF_AUTOSAR_314&gt;"},
      // A name of no schema is refused, not taken as "keep the schema".
      {{"-a", "job", "x.mcf", demo_.Mcf(), "NOPE"}, 0x80070057, "&lt;NOPE&gt; is not the name of an MCF schema"},
      {{"-a", "job", "x.mcf", demo_.Path("Missing.mcf"), ""}, 0xC0500001, "Workspace is not open."},
      {{"-a", "job", "x.mcf"}, 0xC0500001, "-a job TARGET WORKSPACE SCHEMA"},
      {{"-cpp", "1", "2", "3", "4", "5"}, 0xC0D00007, ""},
      {{"-cpp", demo_.Path("Missing.mpa"), "2", "3", "4", "5", "6"}, 0xC0D00009, ""},
      {{"-m", demo_.Mcf(), "other.mpa"}, 0x80004001, "'m' is not available"},
      {{"-cm", demo_.Mcf()}, 0x80004001, "'cm' is not available"},
      {{"-hm", demo_.Mcf()}, 0x80004001, "'hm' is not available"},
      {{"-evs", "p.mpa", "v"}, 0x80004001, "'evs' is not available"},
  };
  for (const Case& c : cases) {
    const QString result = out_.filePath("result.xml");
    QFile::remove(result);
    // The result file first: every token after cpp is a value of the job.
    QStringList args = {"-l", result};
    args << c.args;
    const Run r = Start(args);
    const std::string name = c.args.join(' ').toStdString();
    EXPECT_FALSE(r.loop) << name;
    EXPECT_EQ(std::uint32_t(r.code), c.code) << name;
    EXPECT_NE(r.exit, 0) << name;
    const QString text = ReadUtf16File(result);
    EXPECT_TRUE(text.contains(QStringLiteral("<MerovanPentaro:Error>\r\n%1\r\n").arg(qint32(c.code)))) << name;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << name << " " << text.toStdString();
  }
}

TEST_F(JobsTest, ThePassThroughJobCompletesTheDataTypeMappingOfTheProject) {
  QTemporaryDir dir;
  const QString mpa = DataTypeMappingProject(dir);
  const QByteArray types = mr::test::FileBytes(dir.filePath("types.arxml"));
  QFile settings(dir.filePath("settings.txt"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("# platform types where they fit\nTypeChoice=PlatformTypes\n");
  settings.close();
  const QString result = dir.filePath("result.xml"), report = dir.filePath("mapping.txt");
  const Run r = Start({"-l", result, "-cpp", mpa, "DemoEcu", settings.fileName(), "1", "/Mappings/EcuMaps", report});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.exit, 0);
  EXPECT_FALSE(r.loop);
  EXPECT_FALSE(QFileInfo::exists(result));  // a run that succeeds leaves no result file
  const QString listed = QString::fromUtf8(mr::test::FileBytes(report));
  EXPECT_TRUE(listed.startsWith("# Data type mapping\n")) << listed.toStdString();
  // The flag was "1": the brake's flagged map was given the boolean.
  EXPECT_TRUE(listed.contains("/Swcs/Brake\t/Types/App/OnOff\t/AUTOSAR_Platform/ImplementationDataTypes/boolean\tnew\n"))
      << listed.toStdString();
  // Saved: the new set and one reference to it in each component file; the shared types unchanged.
  const QByteArray dash = mr::test::FileBytes(dir.filePath("dash.arxml")), brake = mr::test::FileBytes(dir.filePath("brake.arxml"));
  EXPECT_EQ(dash.count("<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/EcuMaps</DATA-TYPE-MAPPING-REF>"), 1);
  EXPECT_EQ(brake.count("<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/EcuMaps</DATA-TYPE-MAPPING-REF>"), 1);
  EXPECT_EQ(mr::test::FileBytes(dir.filePath("types.arxml")), types);
  EXPECT_TRUE(dash.contains("\r\n"));  // the file keeps its own line ends

  // Value 3 that names no file is the settings text itself; bad settings change nothing.
  const QByteArray before = mr::test::FileBytes(dir.filePath("dash.arxml"));
  const Run bad = Start({"-l", result, "-cpp", mpa, "DemoEcu", "Colour=red", "0", "", ""});
  EXPECT_EQ(std::uint32_t(bad.code), 0x80070057u);
  EXPECT_NE(bad.exit, 0);
  EXPECT_TRUE(ReadUtf16File(result).contains("Line 1: &lt;Colour&gt; is no setting")) << ReadUtf16File(result).toStdString();
  EXPECT_EQ(mr::test::FileBytes(dir.filePath("dash.arxml")), before);
}

TEST_F(JobsTest, NewWorkspaceFromAProjectFile) {
  const QString project = WriteProject("Ecu1", "new/Ecu1.mcf");
  const Run r = Start({"-n", project});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(QFileInfo::exists(demo_.Path("new/Ecu1.mcf")));
  QFile log(demo_.Path("logs/PntNewWsp.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(text.contains("Creating the workspace"));
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(demo_.Path("new/Ecu1.mcf"), &mcf, &error));
  // The extract and the document of the new ECU project.
  ASSERT_EQ(mcf.fileRefs.size(), 2u);
  EXPECT_EQ(EcuProjectReference(demo_.Path("new/Ecu1.mcf"), "Ecu1"), "../Project.mpa");

  const QString bad = WriteProject("1Ecu", "new/Bad.mcf");
  const Run refused = Start({"-n", bad});
  EXPECT_EQ(refused.code, E_INVALIDARG);
  EXPECT_FALSE(QFileInfo::exists(demo_.Path("new/Bad.mcf")));
}

TEST_F(JobsTest, NewWorkspaceOnAnExistingWorkspaceOpensItAndAddsTheEcuProject) {
  const std::vector<QString> before = ListedFiles(demo_.Mcf());
  ASSERT_EQ(before.size(), 4u);
  const QString project = WriteProject("DemoEcu", "Demo.mcf");
  const Run r = Start({"-n", project});
  EXPECT_EQ(r.code, 0);
  const std::vector<QString> after = ListedFiles(demo_.Mcf());
  ASSERT_GE(after.size(), before.size() + 1);  // the extract (and the ECU project's file)
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_EQ(EcuProjectReference(demo_.Mcf(), "DemoEcu"), "Project.mpa");
}

TEST_F(JobsTest, AFailingNewWorkspaceLeavesNoFileBehind) {
  const QString project = WriteProject("Ecu2", "made/Ecu2.mcf");
  QFile::remove(demo_.Path("Extract.arxml"));  // the project's extract is missing
  const Run r = Start({"-n", project});
  EXPECT_EQ(std::uint32_t(r.code), 0x8003000Du);
  EXPECT_FALSE(QFileInfo::exists(demo_.Path("made/Ecu2.mcf")));
  EXPECT_FALSE(QFileInfo::exists(demo_.Path("made/Ecu2.settings.ini")));
  EXPECT_FALSE(QFileInfo::exists(demo_.Path("made")));
  const QByteArray log = [&] {
    QFile f(demo_.Path("logs/PntNewWsp.log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  EXPECT_TRUE(log.contains("ECU-Extract file")) << log.toStdString();
}

// The project merge job (m with f) imports the other project's ECU extracts into the self
// workspace and saves it; its log says how far it came, as the job writes it. A merge that fails,
// or an other project that names no workspace or no ".mcf" workspace, changes no file.
TEST_F(JobsTest, TheMergeJobImportsTheOtherProjectsExtractsOrChangesNothing) {
  struct Case {
    const char* what;
    const char* workspace;  // the other project's workspace file
    QStringList extracts;   // of the other project: package of each
    const char* logTail;    // after "Functions: All"
    bool merged;
    bool failed;
  } cases[] = {
      {"merged", "Other.mcf", {"MergedPkg"},
       "Loading self workspaceParsing other ProjectMerging filesSaved workspaceClose workspace"
       "Finished project merge function", true, false},
      {"a .pnt workspace", "Other.pnt", {"MergedPkg"},
       "Loading self workspaceParsing other ProjectAbort loading other. MPA must reference a mcf workspace.", false,
       false},
      {"no workspace", "", {"MergedPkg"}, "Loading self workspaceParsing other Project", false, false},
      {"import fails", "Other.mcf", {"ClashPkg", "ClashPkg"},
       "Loading self workspaceParsing other ProjectMerging files\r\nThe merge failed, nothing was saved: ", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoCopy demo;
    QByteArray input = "<?xml version=\"1.0\"?>\r\n<ProjectAssistant>\r\n\t<General><Name>Other</Name></General>\r\n";
    if (*c.workspace) input += "\t<References><MRWorkspace>" + QByteArray(c.workspace) + "</MRWorkspace></References>\r\n";
    input += "\t<Input>";
    for (int i = 0; i < c.extracts.size(); ++i) {
      const QString name = QStringLiteral("other/Extract%1.arxml").arg(i);
      QDir(demo.Path({})).mkpath(QStringLiteral("other"));
      // A package delivered twice differs the second time (alike it would be one delivery).
      QByteArray extract = SmallExtract(c.extracts[i].toUtf8());
      if (c.extracts.indexOf(c.extracts[i]) < i)
        extract.replace("<SHORT-NAME>uint32</SHORT-NAME>", "<SHORT-NAME>uint32</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY>");
      demo.Write(name, extract);
      input += "<ECUEX>Extract" + QByteArray::number(i) + ".arxml</ECUEX>";
    }
    input += "</Input>\r\n</ProjectAssistant>\r\n";
    demo.Write(QStringLiteral("other/Other.mpa"), input);
    QMap<QString, QByteArray> before;
    for (const QString& n : QDir(demo.Path({})).entryList(QDir::Files)) before.insert(n, demo.Read(n));
    const QString log = out_.filePath(QStringLiteral("merge.log"));
    QFile::remove(log);
    const Run r = Start({"-m", demo.Mcf(), demo.Path("other/Other.mpa"), "-f", "All", "-l", log});
    EXPECT_FALSE(r.loop);
    EXPECT_EQ(r.exit != 0, c.failed);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = "\xEF\xBB\xBFStart project merge function\r\r\nSelf: " + demo.Mcf().toUtf8() +
                            "\r\r\nOther: " + demo.Path("other/Other.mpa").toUtf8() + "\r\r\nFunctions: All" + c.logTail;
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    if (c.failed) {
      EXPECT_TRUE(text.endsWith("\r\nFinished project merge function")) << text.toStdString();
    }
    bool listed = false;
    for (const QString& ref : ListedFiles(demo.Mcf())) listed = listed || ref.contains(QStringLiteral("Extract0.arxml"));
    EXPECT_EQ(listed, c.merged);
    if (!c.merged) {
      QMap<QString, QByteArray> after;
      for (const QString& n : QDir(demo.Path({})).entryList(QDir::Files)) after.insert(n, demo.Read(n));
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(JobsTest, SilentUpdateImportsTheExtractsAndSaves) {
  const QString project = WriteProject("Demo", "Demo.mcf");
  // Told to lock what it imports.
  demo_.Write("Project.mpa", demo_.Read("Project.mpa").replace(
                                 "</ProjectAssistant>", "  <PNTSettings><ObjectLocking>true</ObjectLocking></PNTSettings>\n</ProjectAssistant>"));
  const mr::test::FolderWatch files(demo_.Path(""));
  const Run r = Start({"-s", project});
  EXPECT_FALSE(r.loop);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(files.NewFindings(), QStringList());
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(demo_.Mcf(), &mcf, &error));
  bool listed = false;
  for (const auto& ref : mcf.fileRefs) listed = listed || ref.arxml.contains("Extract.arxml");
  EXPECT_TRUE(listed);
  EXPECT_TRUE(QFileInfo::exists(demo_.Path("logs/PntUpdateWsp.log")));
  {
    // Every line of the log ends, the object server's own too; the settings the project file
    // leaves open are named, with where this system takes and sets them.
    const QByteArray log = demo_.Read("logs/PntUpdateWsp.log");
    EXPECT_TRUE(log.contains(" opened.\r\nUpdating the project Demo\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("gives no SelectiveImport or ImportModePreset in its PNTSettings: the update takes them "
                             "from the workspace's settings (Tools > Workspace Settings > Import XML)."))
        << log.toStdString();
  }
  // The workspace had no ECU project: the update made the project's and refers it to the file.
  EXPECT_EQ(EcuProjectReference(demo_.Mcf(), "Demo"), "Project.mpa");
  // The extract stays as delivered: the locks of its elements are the workspace's.
  EXPECT_EQ(demo_.Read("Extract.arxml"), SmallExtract("Extract"));
  {
    mr::com::ComPtr<mr::objsrv::IModel> model;
    ASSERT_EQ(mr::com::ProgIdFactory::Create(QString::fromLatin1(mr::objsrv::kObjectServerProgId), &model), S_OK);
    ASSERT_EQ(model->Open(demo_.Mcf(), QString(), 0), S_OK);
    mr::com::ComPtr<mr::objsrv::IElement> type;
    ASSERT_EQ(model->FindByPath(QStringLiteral("/Extract/uint32"), &type), S_OK);
    VARIANT_BOOL locked = VARIANT_FALSE;
    ASSERT_EQ(type.As<mr::objsrv::IPackageableElement>()->GetLocked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_TRUE);
    model->Close(0);
  }
  // Delivered anew by the supplier, it stays as delivered through the next update.
  const QByteArray redelivered = SmallExtract("Extract").replace("uint32", "uint16");
  demo_.Write("Extract.arxml", redelivered);
  ASSERT_EQ(Start({"-s", project}).code, 0);
  EXPECT_EQ(demo_.Read("Extract.arxml"), redelivered);
}

// The project's files come in together or not at all: an update whose ECU project exists and
// one of whose two new extracts does not read fails with 10594 and the reason, and no file of
// the workspace changes.
TEST_F(JobsTest, SilentUpdateWithAnExtractThatDoesNotReadImportsNoneOfThem) {
  const QString project = WriteProject("Demo", "Demo.mcf");
  ASSERT_EQ(Start({"-s", project}).code, 0);
  demo_.Write("Second.arxml", SmallExtract("Second"));
  demo_.Write("Broken.arxml", "<AUTOSAR");
  demo_.Write("Project.mpa", demo_.Read("Project.mpa").replace(
                                 "<ECUEX>Extract.arxml</ECUEX>",
                                 "<ECUEX>Extract.arxml</ECUEX><ECUEX>Second.arxml</ECUEX><ECUEX>Broken.arxml</ECUEX>"));
  QMap<QString, QByteArray> before;
  for (const QString& n : QDir(demo_.Path({})).entryList(QDir::Files)) before.insert(n, demo_.Read(n));
  const Run r = Start({"-s", project});
  EXPECT_EQ(r.code, HRESULT(0x8003000D));
  EXPECT_NE(r.exit, 0);
  QMap<QString, QByteArray> after;
  for (const QString& n : QDir(demo_.Path({})).entryList(QDir::Files)) after.insert(n, demo_.Read(n));
  EXPECT_EQ(after.keys(), before.keys());
  for (const QString& n : before.keys()) EXPECT_EQ(after.value(n), before.value(n)) << n.toStdString();
  const QByteArray log = demo_.Read("logs/PntUpdateWsp.log");
  EXPECT_TRUE(log.contains("Could not add file to import.")) << log.toStdString();
  EXPECT_TRUE(log.contains(demo_.Path("Broken.arxml").toUtf8())) << log.toStdString();
}

// An AUTOSAR 3 ECU extract comes in as its AUTOSAR 4 form beside it; the extract stays as it
// is, and the next update finds it in the workspace.
TEST_F(JobsTest, SilentUpdateImportsAnAutosar3ExtractInItsAutosar4Form) {
  const QString project = WriteProject("Demo", "Demo.mcf");
  QFile source(QStringLiteral(MR_TEST_DATA "/arxml/ar3/can_321_one_ecu.arxml"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray extract = source.readAll();
  demo_.Write("Extract.arxml", extract);
  ASSERT_EQ(Start({"-s", project}).code, 0);
  const std::vector<QString> listed = ListedFiles(demo_.Mcf());
  EXPECT_NE(std::find(listed.begin(), listed.end(), QStringLiteral("Extract_AR4.arxml")), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), QStringLiteral("Extract.arxml")), listed.end());
  QFile again(demo_.Path("Extract.arxml"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), extract);
  mr::com::ComPtr<mr::objsrv::IModel> model;
  ASSERT_EQ(mr::com::ProgIdFactory::Create(QString::fromLatin1(mr::objsrv::kObjectServerProgId), &model), S_OK);
  ASSERT_EQ(model->Open(demo_.Mcf(), QString(), 0), S_OK);
  mr::com::ComPtr<mr::objsrv::IElement> ecu;
  EXPECT_EQ(model->FindByPath(QStringLiteral("/Communication/Ecus/DoorEcu"), &ecu), S_OK);
  model->Close(0);
  // Updated again: nothing new to import.
  EXPECT_EQ(Start({"-s", project}).code, 0);
  EXPECT_EQ(ListedFiles(demo_.Mcf()), listed);
}

// A silent update of a project whose workspace is AUTOSAR 3 reads it converted in memory without
// a box; its save in place would replace the user's originals, so the job fails, says how to
// convert, and every file of the workspace stays as it was.
TEST_F(JobsTest, SilentUpdateOfAnAutosar3WorkspaceWritesNoneOfItsFiles) {
  QMap<QString, QByteArray> before;
  for (const QFileInfo& fi : QDir(QStringLiteral(MR_TEST_DATA "/arxml/ar3")).entryInfoList(QDir::Files)) {
    QFile f(fi.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    before[fi.fileName()] = f.readAll();
    demo_.Write(fi.fileName(), before[fi.fileName()]);
  }
  const QString project = WriteProject("Demo", "Design3201.mcf");
  const Run r = Start({"-s", project});
  EXPECT_FALSE(r.loop);
  EXPECT_EQ(r.code, kRunUpdateNotSaved);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  for (auto it = before.cbegin(); it != before.cend(); ++it) EXPECT_EQ(demo_.Read(it.key()), it.value()) << it.key().toStdString();
  EXPECT_FALSE(QFileInfo::exists(demo_.Path("design_321_AR4.arxml")));
}

// An update with user interface converts an AUTOSAR 3 workspace only after the user's Yes: where
// nobody answers the question, the workspace does not open and none of its files changes.
TEST_F(JobsTest, InteractiveUpdateOfAnAutosar3WorkspaceConvertsNothingUnanswered) {
  QMap<QString, QByteArray> before;
  for (const QFileInfo& fi : QDir(QStringLiteral(MR_TEST_DATA "/arxml/ar3")).entryInfoList(QDir::Files)) {
    QFile f(fi.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    before[fi.fileName()] = f.readAll();
    demo_.Write(fi.fileName(), before[fi.fileName()]);
  }
  const QString project = WriteProject("Demo", "Types30.mcf");
  VMerovanPNTApp app;
  app.InitInstance({"-u", project});
  EXPECT_EQ(app.Result().runCode, kRunFailedStart);
  EXPECT_FALSE(app.Workspace().IsOpen());
  for (auto it = before.cbegin(); it != before.cend(); ++it) EXPECT_EQ(demo_.Read(it.key()), it.value()) << it.key().toStdString();
  EXPECT_FALSE(QFileInfo::exists(demo_.Path("types_302_AR4.arxml")));
}

TEST_F(JobsTest, InteractiveUpdateAsksAndStaysUnsavedOnNo) {
  const QString project = WriteProject("Demo", "Demo.mcf");
  // The workspace holds the project's ECU project already: the update has nothing to make.
  ASSERT_EQ(Start({"-n", project}).code, 0);
  runner_.answers = {IDNO};
  VMerovanPNTApp app;
  EXPECT_TRUE(app.InitInstance({"-u", project}));
  EXPECT_EQ(app.Result().runCode, kRunUpdateNotSaved);
  ASSERT_FALSE(runner_.boxes.empty());
  EXPECT_TRUE(runner_.boxes.back().text.contains("Save and close now?"));
  EXPECT_TRUE(app.Workspace().IsOpen());
  // The user's save of the workspace completes the update.
  EXPECT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app.SaveWorkspace(false); }));
  EXPECT_EQ(app.Result().runCode, 0);
}

TEST_F(JobsTest, TheResultFileNeverLandsOnAWorkspaceFileAPipeOrADevice) {
  ASSERT_TRUE(QFile::link(demo_.Path("Components.arxml"), demo_.Path("Alias.arxml")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), demo_.Path("null.xml")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(demo_.Path("pipe.xml")).constData(), 0600), 0);
  const QStringList names{"Demo.mcf", "Components.arxml", "DataTypes.arxml", "PortInterfaces.arxml", "Composition.arxml"};
  QMap<QString, QByteArray> before;
  for (const QString& n : names) before[n] = demo_.Read(n);
  for (const char* target : {"Demo.mcf", "DataTypes.arxml", "Alias.arxml", "null.xml", "pipe.xml"}) {
    // A job that fails on the demo, so that a result is due.
    const Run r = Start({"-a", "job", out_.filePath("x.mcf"), demo_.Mcf(), "MCF_AUTOSAR_314", "-l", demo_.Path(QLatin1String(target))});
    EXPECT_NE(r.exit, 0) << target;
    EXPECT_TRUE(QFileInfo(demo_.Path("Alias.arxml")).isSymLink()) << target;
    EXPECT_FALSE(QFileInfo(demo_.Path("pipe.xml")).isFile()) << target;
  }
  for (const QString& n : names) EXPECT_EQ(demo_.Read(n), before[n]) << n.toStdString();
}

TEST_F(JobsTest, ProjectLogsNeverLandOnWorkspaceFilesOrHangOnAPipe) {
  const QString project = WriteProject("Demo", "Demo.mcf");
  ASSERT_TRUE(QDir(demo_.Path(".")).mkdir("logs"));
  // The update's log leads to a file of the workspace; the new workspace's log is a pipe.
  ASSERT_TRUE(QFile::link(demo_.Path("Components.arxml"), demo_.Path("logs/PntUpdateWsp.log")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(demo_.Path("logs/PntNewWsp.log")).constData(), 0600), 0);
  const QByteArray components = demo_.Read("Components.arxml");
  Start({"-s", project});
  EXPECT_EQ(demo_.Read("Components.arxml"), components);
  EXPECT_TRUE(QFileInfo(demo_.Path("logs/PntUpdateWsp.log")).isSymLink());
  const QString fresh = WriteProject("Ecu2", "new/Ecu2.mcf");
  Start({"-n", fresh});  // returns: the pipe is never opened
  EXPECT_FALSE(QFileInfo(demo_.Path("logs/PntNewWsp.log")).isFile());
}

// A new installation time resets the user's settings of the program at start-up and is copied
// to the user; without one nothing is reset.
TEST_F(JobsTest, StartUpResetsTheUsersSettingsAfterANewInstallation) {
  QTemporaryDir system;
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system.path());
  struct RestoreSystemScope {
    ~RestoreSystemScope() { QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("/etc/xdg")); }
  } restore;
  QSettings machine(QSettings::IniFormat, QSettings::SystemScope, "Ostrel", "Merovan");
  QSettings user(QSettings::IniFormat, QSettings::UserScope, "Ostrel", "Merovan");
  const QString recent = demo_.Mcf();
  for (const char* installTime : {"", "2026-12-01"}) {
    SCOPED_TRACE(installTime);
    machine.setValue("InstallTime", installTime);
    machine.sync();
    user.setValue("InstallTime", "2025-01-01");
    user.sync();
    const QString key = SettingsProfileName() + "/Recent File List/File1";
    user.setValue(key, recent);
    user.sync();
    Start({"-l", out_.filePath("result.xml"), "-cm", demo_.Mcf()});
    user.sync();
    if (*installTime) {
      EXPECT_EQ(user.value("InstallTime").toString(), installTime);
      EXPECT_FALSE(user.contains(key));
    } else {
      EXPECT_EQ(user.value("InstallTime").toString(), "2025-01-01");
      EXPECT_EQ(user.value(key).toString(), recent);
    }
  }
}

TEST(ProjectAssistantReader, TheProjectNameOfANewWorkspaceMustBeAShortName) {
  const struct {
    QString name;
    bool accepted;
  } cases[] = {
      {u"ECU_1"_qs, true},          {u"1ECU"_qs, false},         {QString(), false},
      {QString(128, u'E'), true},   {QString(129, u'E'), false}, {u"Ecu-1"_qs, false},
      {u"_Ecu"_qs, false},          {u"\u00C9cu"_qs, false},       {u"Ecu 1"_qs, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAutosarIdentifier(c.name), c.accepted) << c.name.toStdString();
}

TEST(ProjectAssistantReader, EveryLoadStartsFromEmptyValues) {
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return dir.filePath(name);
  };
  const QString first = write("a.mpa",
                              "<ProjectAssistant><General><Name>A</Name></General>"
                              "<Input><MECU>m1.xml</MECU><IMC>m2.xml</IMC><ECUEX>e1</ECUEX><ECUEX>e2</ECUEX></Input>"
                              "<Folders><Logs>logs</Logs><ECUC>ecuc</ECUC></Folders>"
                              "<Variance><EvaluatedVariantSet ARPath=\"/Vs/Pkg/Set1\" File=\"vs.arxml\"/></Variance>"
                              "<References><OEMCommunicationExtract>oem.arxml</OEMCommunicationExtract></References>"
                              "<PNTSettings><SelectiveImport>CommunicationOnly</SelectiveImport>"
                              "<ObjectLocking>true</ObjectLocking><ImportModePreset>true</ImportModePreset></PNTSettings>"
                              "</ProjectAssistant>");
  const QString second = write("b.mpa", "<ProjectAssistant><General><Name>B</Name></General></ProjectAssistant>");
  VApplProjectAssistantFileReader r;
  r.Load(first);
  EXPECT_EQ(r.multiEcuFile, dir.filePath("m2.xml"));
  EXPECT_EQ(r.ecuExtractFiles, QStringList({dir.filePath("e1"), dir.filePath("e2")}));
  EXPECT_EQ(r.logsFolder, dir.filePath("logs") + "/");
  EXPECT_EQ(r.ecucFile, dir.filePath("ecuc") + "/A.ecuc.arxml");
  EXPECT_EQ(r.variantSetPackage, "/Vs/Pkg");
  EXPECT_EQ(r.variantSetName, "Set1");
  EXPECT_EQ(r.objectLocking, "true");
  r.Load(second);
  EXPECT_EQ(r.projectName, "B");
  EXPECT_TRUE(r.ecuExtractFiles.isEmpty());
  for (const QString& v : {r.oemCommunicationExtract, r.selectiveImport, r.objectLocking, r.importModePreset,
                           r.platformDevelopmentFunctions, r.ecucFile})
    EXPECT_TRUE(v.isEmpty()) << v.toStdString();

  const QString lower = write("c.mpa", "<projectassistant/>");
  EXPECT_THROW(r.Load(lower), mr::com::ComError);
  const QString broken = write("d.mpa", "<ProjectAssistant><General>");
  try {
    r.Load(broken);
    FAIL();
  } catch (const mr::com::ComError& e) {
    EXPECT_TRUE(e.Description().contains("d.mpa")) << e.Description().toStdString();
    EXPECT_TRUE(e.Description().contains("Line 1")) << e.Description().toStdString();
  }
}

}  // namespace
