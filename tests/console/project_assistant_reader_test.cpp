// The project-assistant reader of the console tools on files as the design program writes them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "console/project_assistant_reader.h"
#include "console/swcgen_strings.h"
#include "console/wspchecker_strings.h"
#include "console_capture.h"

namespace {

// Checks the reader by writing small project files into temporary folders, reading them and
// comparing what the getters return or what reached the console. The value tests read more than
// once with one reader, so they also show that a later Read replaces the earlier results. The
// error test pairs each tool's string table with its message ids, and that table is global to the
// console code, so it is set before a read and cleared at the end.
void WriteFile(const QString& path, const QByteArray& content) {
  // Callers name files in folders that do not exist yet, such as proj/; opening for writing
  // creates the file but not its folders.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// Windows separators and relative places, as the project assistant writes them.
const char kFull[] = R"(<?xml version="1.0" encoding="utf-8"?>
<ProjectAssistant Version="1.2">
  <!-- written by the project assistant -->
  <General><Name>BodyEcu</Name><Version>3</Version></General>
  <References>
    <MRWorkspace>..\ws\Body.mcf</MRWorkspace>
    <OEMCommunicationExtract>extracts\oem.arxml</OEMCommunicationExtract>
    <PlatformDevelopmentFunctions>pdf\functions.arxml</PlatformDevelopmentFunctions>
  </References>
  <Folders>
    <SIP>sip</SIP><GenData>gen\</GenData><Source>src</Source><ServiceComponents>svc</ServiceComponents>
    <AUTOSAR>ar</AUTOSAR><Logs>log</Logs><ECUC>config\ecuc</ECUC>
  </Folders>
  <Tools><PNT>tools\pnt</PNT><Torvik>tools\torvik</Torvik></Tools>
  <Input>
    <MECU>in\body.mecu</MECU><IMC>in\body.imc</IMC>
    <ECUEX>in\first.arxml</ECUEX><ECUEX>in\second.arxml</ECUEX>
    <PackageImportMode>ImportFromFile</PackageImportMode>
  </Input>
  <EcucSplitter>
    <Configuration>config\split.ecuc.arxml</Configuration>
    <Splitter File="split\b.arxml"><Module Name="Com"/><Module Name=""/></Splitter>
    <Splitter File=""><Module Name="Lost"/></Splitter>
    <Splitter File="split\a.arxml"><Module Name="Can"/><Module Name="Com"/></Splitter>
  </EcucSplitter>
  <LegacyECUProject><File>old\body.dpa</File><File>old\body.ecuc.arxml</File></LegacyECUProject>
  <Variance><EvaluatedVariantSet ARPath="/Variants/Sets/Full" File="var\full.arxml"/></Variance>
  <PNTSettings><SelectiveImport>1</SelectiveImport><ObjectLocking>0</ObjectLocking></PNTSettings>
</ProjectAssistant>
)";

}  // namespace

TEST(ProjectAssistantReader, ReadsEveryValue) {
  QTemporaryDir dir;
  const QString root = dir.filePath(u"proj/"_qs);
  WriteFile(root + u"p.mpa"_qs, kFull);
  // Relative places must resolve against the project file's folder without the reader leaving the
  // process in another working directory.
  const QString before = QDir::currentPath();
  VProjectAssistantFileReader reader(VProjectAssistantFileReader::kSwcGenMessages);
  ASSERT_EQ(reader.Read(root + u"p.mpa"_qs), S_OK);
  EXPECT_EQ(QDir::currentPath(), before);
  // The workspace is written as ..\ws\Body.mcf, so from proj/ it lands beside that folder, in the
  // temporary folder itself.
  const QString up = QDir::cleanPath(dir.path()) + u'/';
  // Folders come back with one trailing slash whether written as sip or gen\, files and tools
  // without. Where the input offers two files, one is picked: the .imc over the .mecu, and the
  // .ecuc.arxml over the .dpa. The variant set's ARPath splits at its last slash,
  // /Variants/Sets/Full giving /Variants/Sets and Full. The configurator path is empty because
  // nothing exists under proj/sip.
  const std::pair<QString, QString> texts[] = {
      {reader.GetProjectName(), u"BodyEcu"_qs},
      {reader.GetWorkspacePath(), up + u"ws/Body.mcf"_qs},
      {reader.GetEcuInputFile(), root + u"in/body.imc"_qs},
      {reader.GetSipFolder(), root + u"sip/"_qs},
      {reader.GetGenDataFolder(), root + u"gen/"_qs},
      {reader.GetSourceFolder(), root + u"src/"_qs},
      {reader.GetServiceComponentsFolder(), root + u"svc/"_qs},
      {reader.GetAutosarFolder(), root + u"ar/"_qs},
      {reader.GetLogsFolder(), root + u"log/"_qs},
      {reader.GetEcucFolder(), root + u"config/ecuc/"_qs},
      {reader.GetEcucFile(), root + u"config/split.ecuc.arxml"_qs},
      {reader.GetLegacyEcucFile(), root + u"old/body.ecuc.arxml"_qs},
      {reader.GetPntToolPath(), root + u"tools/pnt"_qs},
      {reader.GetTorvikToolPath(), root + u"tools/torvik"_qs},
      {reader.GetCfgToolPath(), QString()},
      {reader.GetVariantSetPackagePath(), u"/Variants/Sets"_qs},
      {reader.GetVariantSetName(), u"Full"_qs},
      {reader.GetVariantSetFile(), root + u"var/full.arxml"_qs},
      {reader.GetOemCommunicationExtract(), root + u"extracts/oem.arxml"_qs},
      {reader.GetPlatformDevelopmentFunctions(), root + u"pdf/functions.arxml"_qs},
      {reader.GetSelectiveImport(), u"1"_qs},
      {reader.GetObjectLocking(), u"0"_qs},
      {reader.GetImportModePreset(), QString()},
  };
  for (const auto& [got, want] : texts) EXPECT_EQ(got, want);
  EXPECT_EQ(reader.GetEcuExtractFiles(), (QStringList{root + u"in/first.arxml"_qs, root + u"in/second.arxml"_qs}));
  EXPECT_TRUE(reader.IsPackageImportFromFile());
  EXPECT_TRUE(reader.HasPackageImportMode());
  EXPECT_TRUE(reader.HasEcucSplitter());
  // Modules are expected by name, and equal names in document order: Can comes first although its
  // splitter is last, then Com from b before Com from a. The module without a name and the
  // splitter without a file (Lost) are dropped.
  const QList<QPair<QString, QString>> modules{{u"Can"_qs, root + u"split/a.arxml"_qs},
                                               {u"Com"_qs, root + u"split/b.arxml"_qs},
                                               {u"Com"_qs, root + u"split/a.arxml"_qs}};
  EXPECT_EQ(reader.GetSplitterModules(), modules);

  // A second file leaves nothing of the first.
  WriteFile(root + u"q.mpa"_qs, "<ProjectAssistant><General><Name>Other</Name></General></ProjectAssistant>");
  ASSERT_EQ(reader.Read(root + u"q.mpa"_qs), S_OK);
  EXPECT_EQ(reader.GetProjectName(), u"Other"_qs);
  // With no splitter configuration to name it, the file falls back to the project's name beside
  // the project file: Other gives proj/Other.ecuc.arxml.
  EXPECT_EQ(reader.GetEcucFile(), root + u"Other.ecuc.arxml"_qs);
  EXPECT_TRUE(reader.GetWorkspacePath().isEmpty());
  EXPECT_TRUE(reader.GetEcuExtractFiles().isEmpty());
  EXPECT_TRUE(reader.GetSplitterModules().isEmpty());
  EXPECT_FALSE(reader.HasEcucSplitter());
  EXPECT_FALSE(reader.HasPackageImportMode());
}

// The configurator's path is not written in the project file; it is found by looking below the SIP
// folder during Read. The same unchanged project is therefore read twice, before and after the
// program file appears.
TEST(ProjectAssistantReader, ConfiguratorBesideTheSipFolder) {
  QTemporaryDir dir;
  const QString mpa = dir.filePath(u"p.mpa"_qs);
  WriteFile(mpa, "<ProjectAssistant><Folders><SIP>sip</SIP></Folders>"
                 "<PNTSettings><PackageImportMode>Merge</PackageImportMode></PNTSettings></ProjectAssistant>");
  VProjectAssistantFileReader reader(VProjectAssistantFileReader::kWspCheckerMessages);
  ASSERT_EQ(reader.Read(mpa), S_OK);
  EXPECT_TRUE(reader.GetCfgToolPath().isEmpty());
  // The mode stands under PNTSettings here and under Input in the full file, and counts in both
  // places. Merge is a mode, but not the import from file.
  EXPECT_TRUE(reader.HasPackageImportMode());
  EXPECT_FALSE(reader.IsPackageImportFromFile());
  const QString cfg = dir.filePath(u"sip/MerovanConfigurator/Core/MerovanCFG.exe"_qs);
  // An empty file is enough, since only its presence matters; this also creates the sip folder.
  WriteFile(cfg, "");
  ASSERT_EQ(reader.Read(mpa), S_OK);
  EXPECT_EQ(reader.GetCfgToolPath(), cfg);
}

// Each tool reports a broken file in its own words, with where the parser stopped.
TEST(ProjectAssistantReader, ParseErrorsNameLineAndColumn) {
  QTemporaryDir dir;
  const QString broken = dir.filePath(u"broken.mpa"_qs);
  WriteFile(broken, "<ProjectAssistant>\n  <General>\n    <Name>X</Nam>\n  </General>\n</ProjectAssistant>\n");
  const QString other = dir.filePath(u"other.mpa"_qs);
  // Well-formed XML with another root element, so the parser succeeds and the reader itself must
  // refuse the file.
  WriteFile(other, "<Project/>");
  struct Case {
    const char* name;
    const StringTable* table;
    // Must belong to the same tool as the table, as the ids select the messages looked up in it.
    VProjectAssistantFileReader::MessageIds ids;
    QString path;
    // Both codes have the top bit set and do not fit a signed 32-bit value, so the rows convert
    // them explicitly; braces would reject the narrowing.
    HRESULT code;
    // Fragments that must each occur in the output. The position ends at "Column ", leaving the
    // parser's exact column open.
    QStringList expected;
  };
  const Case cases[] = {
      {"generator, syntax", &swcgen::Strings(), VProjectAssistantFileReader::kSwcGenMessages, broken, HRESULT(0xC00CE500u),
       {u"\n[Error] RTE - XML-Parser Error code 0xC00CE500 in file "_qs + broken + u".\r\n\r\n"_qs, u"\nLine 3, Column "_qs}},
      {"checker, syntax", &wspchecker::Strings(), VProjectAssistantFileReader::kWspCheckerMessages, broken,
       HRESULT(0xC00CE500u), {u"XML-Parser Error code 0xC00CE500 in file "_qs + broken, u"\nLine 3, Column "_qs}},
      {"generator, other root", &swcgen::Strings(), VProjectAssistantFileReader::kSwcGenMessages, other,
       HRESULT(0x8003000Du),
       {u"\n[Error] RTE - Unable to load <"_qs + other + u">\n\nFile is not a Merovan Project Assistant file (code 0x8003000D)"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetConsoleStringTable(c.table);
    // Made anew for each case, so one case's messages cannot satisfy the next one's checks.
    ConsoleCapture cap;
    VProjectAssistantFileReader reader(c.ids);
    EXPECT_EQ(reader.Read(c.path), c.code);
    for (const QString& e : c.expected) EXPECT_TRUE(cap.text().contains(e)) << e.toStdString() << "\n" << cap.text().toStdString();
    // A refused root element has no parser position, and the message must then leave the position
    // out, not print zeros.
    EXPECT_FALSE(cap.text().contains(u"Line 0"_qs)) << cap.text().toStdString();
  }
  // Keeps the last case's table from staying set for later tests. The loop uses only EXPECT
  // checks, so a failed one still gets here.
  SetConsoleStringTable(nullptr);
}
