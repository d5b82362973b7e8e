/*
 * Runs the import and export server against small workspaces written to temporary folders. The
 * fixture writes a workspace file that lists copies of three fixture files, opens it in a model
 * and hands that model to the server; a test then sets options on the server, imports or exports,
 * and looks at the model by path. What was saved is checked on disk, through the workspace file,
 * the bytes of the AUTOSAR XML files, and often a second model that opens the same workspace.
 * Options stay on the server from one call to the next, so the order of the setter calls matters
 * within a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "platform/com/comerror.h"
#include "tests/schema_check.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::com::ComPtr;

namespace {

// The path is joined by the compiler from adjacent literals, so MR_TEST_DATA must be a string
// literal itself. These are the shared fixtures: a test that wants a file listed and saved in the
// workspace imports a copy in its temporary folder.
QString Data(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + name; }

// googletest builds a new fixture object for every test, so folder, model and server start fresh.
// Members are destroyed in reverse order: the server goes before the model it was given, and the
// folder with the open files goes last.
class ImExServerTest : public ::testing::Test {
 protected:
  // The files and the workspace file must be on disk before the model opens them. A failed ASSERT
  // here makes googletest skip the test body.
  // UseDefaultPackagesMovesImportedElementsIntoTheirKindsPackage also calls this by hand, so it
  // has to work when the folder is already filled.
  void SetUp() override {
    InitImex();
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    McfFile m = NewMcf(mcf, *SchemaByCode(32), QString());
    for (const char* f : {"components.arxml", "interfaces.arxml", "datatypes.arxml"}) {
      // QFile::copy does not overwrite: on a second run of SetUp in the same folder the AUTOSAR
      // XML files keep what earlier saves wrote, while W.mcf is written anew below.
      QFile::copy(Data(QString::fromUtf8(f)), dir.filePath(QString::fromUtf8(f)));
      McfFileRef r;
      // The name is relative to the workspace file, which lies in the same folder as the copies.
      r.arxml = QString::fromUtf8(f);
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    ASSERT_TRUE(SaveMcfFile(m, mcf, &err));
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    server.SetObjectServer(model.Get());
  }
  // The result code is dropped on purpose: a path that names nothing leaves the pointer empty, so
  // tests write EXPECT_TRUE(Find(...)) for present and EXPECT_FALSE(Find(...)) for absent. Before
  // calling through the result, check it.
  ComPtr<mr::objsrv::IElement> Find(const char* path) {
    ComPtr<mr::objsrv::IElement> e;
    model->FindByPath(QString::fromUtf8(path), &e);
    return e;
  }
  QTemporaryDir dir;
  QString mcf;
  // Held by reference count, as the server gets the plain pointer from Get(). Find looks into
  // whatever model this member holds at the moment, so a test that assigns another model here
  // redirects Find too.
  ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  ImExServer server;
};

TEST_F(ImExServerTest, SchemaNamesForTheExportCodes) {
  QString name;
  // Twelve codes have a name: 24 to 36 without 26. The refused list below takes the neighbours of
  // that range, 23 and 37, and the gap at 26, so a plain range check in the server would fail this
  // test.
  for (int code : {24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}) EXPECT_EQ(server.GetSchemaName(code, 32, &name), S_OK) << code;
  server.GetSchemaName(33, 32, &name);
  EXPECT_EQ(name, QStringLiteral("AUTOSAR 4.3.1"));
  for (int code : {0, 7, 20, 22, 23, 26, 37}) EXPECT_EQ(server.GetSchemaName(code, 32, &name), E_INVALIDARG) << code;
}

// Selects one port and one package. The port cannot stand alone in a file, so its top-level owner,
// the component type Speedometer, is written; the package brings its content. Cluster is not
// selected and SpeedIf is merely referred to, so neither may appear.
TEST_F(ImExServerTest, ExportsTheSelectionWithTopLevelOwners) {
  ComPtr<mr::objsrv::ICollection> c;
  ASSERT_EQ(model->CreateCollection(&c), S_OK);
  ComPtr<mr::objsrv::IElement> port = Find("/Components/Speedometer/SpeedIn");
  ASSERT_TRUE(port);
  c->Add(port.Get());
  c->Add(Find("/Interfaces/Modes").Get());
  // The code chosen here has to come back at the end: the file names AUTOSAR_00046.xsd, and
  // ExamineFile turns that into 34 again.
  ASSERT_EQ(server.SetSchemaVersion(34), S_OK);
  server.SetCreateUuids(true);
  const QString out = dir.filePath(QStringLiteral("out.arxml"));
  ASSERT_EQ(server.Export(c.Get(), out), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray text = mr::test::FileBytes(out);
  EXPECT_TRUE(text.contains("AUTOSAR_00046.xsd"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>Speedometer</SHORT-NAME>"));  // the port's component type
  EXPECT_TRUE(text.contains("<MODE-DECLARATION-GROUP UUID=\""));    // the package's content, with a new UUID
  EXPECT_FALSE(text.contains("<SHORT-NAME>Cluster</SHORT-NAME>"));
  EXPECT_FALSE(text.contains("<SHORT-NAME>SpeedIf</SHORT-NAME>"));
  // A code outside the accepted list is refused by the setter itself, before any export is tried.
  EXPECT_EQ(server.SetSchemaVersion(20), E_INVALIDARG);
  mr::com::TakeErrorInfo();

  ImExServer::FileInfo info;
  ASSERT_EQ(server.ExamineFile(out, &info), S_OK);
  EXPECT_EQ(info.schemaCode, 34);
  EXPECT_TRUE(info.autosar4);
  // The file breaks off in the middle, so examining it gives the file format error instead of a
  // guess from its header.
  EXPECT_EQ(server.ExamineFile(Data(QStringLiteral("broken/truncated.arxml")), &info), MR_E_FILE_FORMAT);
  mr::com::TakeErrorInfo();
}

// Goes through four imports on one model, comparing with the document count taken first: alike
// content, a clash, a list with a broken file, and a file that is new. Just the last may raise the
// count, by one.
TEST_F(ImExServerTest, ImportAddsFilesOrChangesNothing) {
  const int before = model->DocumentCount();
  // The workspace's own content delivered again alike is nothing new; one element of it changed
  // is a clash that this mode refuses.
  EXPECT_EQ(server.Import({Data(QStringLiteral("components.arxml"))}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(model->DocumentCount(), before);
  QByteArray changed = mr::test::FileBytes(Data(QStringLiteral("components.arxml")));
  // The changed value is what makes this a clash. If the fixture no longer held a queue length of
  // 1, the replace would do nothing, the copy would be alike, and the import below would return
  // S_OK instead of the refusal.
  changed.replace("<QUEUE-LENGTH>1</QUEUE-LENGTH>", "<QUEUE-LENGTH>2</QUEUE-LENGTH>");
  const QString revised = dir.filePath(QStringLiteral("components_revised.arxml"));
  {
    // The inner block ends the life of the QFile, which flushes and closes it, before the import
    // reads the file by its path.
    QFile f(revised);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(changed);
  }
  EXPECT_EQ(server.Import({revised}), MR_E_NAME_EXISTS);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("components_revised.arxml: /Components/Speedometer")));
  // The readable file comes first in the list and the broken one second, so a server that added
  // files one by one would already have added system.arxml when it fails. The unchanged count
  // shows that the list is taken whole or not at all.
  EXPECT_EQ(server.Import({Data(QStringLiteral("system.arxml")), Data(QStringLiteral("broken/truncated.arxml"))}), MR_E_FILE_FORMAT);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(model->DocumentCount(), before);
  // Copied beside W.mcf first, so that the workspace file can list it by its bare name, as checked
  // after the save.
  QFile::copy(Data(QStringLiteral("system.arxml")), dir.filePath(QStringLiteral("system.arxml")));
  ASSERT_EQ(server.Import({dir.filePath(QStringLiteral("system.arxml"))}), S_OK);
  EXPECT_EQ(model->DocumentCount(), before + 1);
  EXPECT_TRUE(Find("/System/VehSpeedSig"));
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(mcf, &m, &e));
  EXPECT_EQ(m.fileRefs.back().arxml, QStringLiteral("system.arxml"));
  // The imported file was not edited afterwards, so saving the workspace must leave its bytes as
  // they came.
  EXPECT_EQ(mr::test::FileBytes(dir.filePath(QStringLiteral("system.arxml"))), mr::test::FileBytes(Data(QStringLiteral("system.arxml"))));
}

// The revision of SpeedIf (a second data element) and the new OdometerIf, copied where the test
// may import it from; `uuid` replaces the UUID of the revised SpeedIf.
QString UpdateCopy(const QTemporaryDir& dir, const char* name, const char* uuid = nullptr) {
  QByteArray text = mr::test::FileBytes(Data(QStringLiteral("automation/interfaces_update.arxml")));
  // The literal is the UUID that SpeedIf has in the fixture, replaced as plain text. It must stay
  // the same as in the fixture file: otherwise the replace finds nothing, and a test asking for
  // another UUID would import the old one.
  if (uuid) text.replace("6F1C2A3B-0D4E-4F50-9A61-7B8C9D0E1F21", uuid);
  const QString path = dir.filePath(QString::fromUtf8(name));
  QFile f(path);
  // Opening for writing alone empties an existing file, so a name can be used again. If the open
  // fails, the caller gets an empty path and its import cannot succeed.
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(text);
  return path;
}

// Reads the UUID from the text of a file without a parser: it finds the short name, then goes back
// to the nearest UUID attribute before it. The result is empty if the element, or a UUID of its
// own, is not there.
QString UuidOf(const QString& path, const QString& shortName) {
  const QByteArray text = mr::test::FileBytes(path);
  const qsizetype at = text.indexOf("<SHORT-NAME>" + shortName.toUtf8() + "</SHORT-NAME>");
  const qsizetype open = text.lastIndexOf("UUID=\"", at);
  // The nearest UUID before the name may belong to an earlier element when this one has none. It
  // counts only if the first short name after it is the one sought. The test for a missing name
  // can wait until here because searching back from -1 merely starts at the end of the text.
  if (at < 0 || open < 0 || text.indexOf("<SHORT-NAME>", open) != at) return {};
  // Skips the six characters of UUID=" and takes the 36 of a UUID in its text form (32 hex digits
  // and four hyphens).
  return QString::fromUtf8(text.mid(open + 6, 36));
}

// One row for each way to treat elements that the model already holds, with what the import
// returns and leaves behind. A refused row has an empty listed name, since the test returns before
// it reads the workspace file.
struct ModeCase {
  ImExServer::ExistingElements mode;
  HRESULT result;
  bool revised;        // SpeedIf is the imported one afterwards
  const char* listed;  // the file the workspace lists for the import
};

// ImExServerTest is a googletest Test already, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ImExImportModeTest : public ImExServerTest, public ::testing::WithParamInterface<ModeCase> {};

// The imported file holds a SpeedIf with the added element SpeedQuality and the new OdometerIf. So
// SpeedQuality tells which SpeedIf the model ended up with, and OdometerIf tells whether the
// import took place at all. Both are asked of the open model first and of a reopened one at the
// end.
TEST_P(ImExImportModeTest, ElementsTheModelHoldsAreRefusedKeptOrReplaced) {
  const ModeCase& c = GetParam();
  const int before = model->DocumentCount();
  server.SetExistingElements(c.mode);
  const QString file = UpdateCopy(dir, "interfaces_update.arxml");
  const QByteArray bytes = mr::test::FileBytes(file);
  EXPECT_EQ(server.Import({file}), c.result);
  mr::com::TakeErrorInfo();
  const bool imported = c.result == S_OK;
  EXPECT_EQ(model->DocumentCount(), before + (imported ? 1 : 0));
  EXPECT_EQ(bool(Find("/Interfaces/OdometerIf")), imported);
  EXPECT_TRUE(Find("/Interfaces/SpeedIf/Speed"));
  EXPECT_EQ(bool(Find("/Interfaces/SpeedIf/SpeedQuality")), c.revised);
  EXPECT_TRUE(Find("/Interfaces/DiagIf")) << "the rest of the workspace file stays";
  // The list names what came from the file: a SpeedIf that the workspace kept is not in it, even
  // though the import succeeded.
  EXPECT_EQ(server.ImportedElementPaths().contains(u"/Interfaces/SpeedIf"_qs), c.revised);
  // After a refusal there is nothing to save or reopen; the checks above have shown that the model
  // is as it was.
  if (!imported) return;
  // Saved and opened again, the workspace holds each element once; the user's file is never
  // written over (what the import takes of it otherwise comes as a new file beside it).
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_TRUE(mr::test::FileBytes(file) == bytes) << "the user's file was written over";
  McfFile m;
  ReadError readError;
  ASSERT_TRUE(ReadMcfFile(mcf, &m, &readError));
  // With kKeepExisting the workspace takes OdometerIf without SpeedIf, which is not the content of
  // the user's file, so a new file with the suffix _Imported is listed. With kOverwriteExisting
  // the file is taken as it stands and is listed itself.
  EXPECT_EQ(m.fileRefs.back().arxml.toStdString(), c.listed);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(m.fileRefs.back().arxml)));
  if (c.mode == ImExServer::kKeepExisting) {
    // Once more: the workspace holds all of it now, and the file brings nothing.
    const int count = model->DocumentCount();
    EXPECT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(model->DocumentCount(), count);
    EXPECT_EQ(mr::test::SaveChecked(model), S_OK);
    EXPECT_TRUE(mr::test::FileBytes(file) == bytes) << "the user's file was written over";
  }
  // A second model reads the workspace from disk, so this finds what the save wrote and not what
  // the first model still has in memory.
  ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
  ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<mr::objsrv::ICollection> interfaces;
  ASSERT_EQ(reopened->GetElementsOfKind(mr::objsrv::kind::kPortInterface, &interfaces), S_OK);
  QStringList names;
  int count = 0;
  interfaces->GetCount(&count);
  // Items of a collection are numbered from 1 to its count, not from 0.
  for (int i = 1; i <= count; ++i) {
    ComPtr<mr::objsrv::IElement> e;
    QString name;
    if (SUCCEEDED(interfaces->GetItem(i, &e)) && e && SUCCEEDED(e->GetShortName(&name))) names << name;
  }
  // Two listed files that both still defined SpeedIf would show up here as a count of 2; finding
  // it by its path would not reveal that.
  EXPECT_EQ(names.count(u"SpeedIf"_qs), 1) << names.join(u' ').toStdString();
  EXPECT_EQ(names.count(u"OdometerIf"_qs), 1);
  ComPtr<mr::objsrv::IElement> quality;
  reopened->FindByPath(u"/Interfaces/SpeedIf/SpeedQuality"_qs, &quality);
  EXPECT_EQ(bool(quality), c.revised);
}

INSTANTIATE_TEST_SUITE_P(Modes, ImExImportModeTest,
                         ::testing::Values(ModeCase{ImExServer::kRefuseExisting, MR_E_NAME_EXISTS, false, ""},
                                           ModeCase{ImExServer::kKeepExisting, S_OK, false, "interfaces_update_Imported.arxml"},
                                           ModeCase{ImExServer::kOverwriteExisting, S_OK, true, "interfaces_update.arxml"}));

// A supplier's file with its own copy of the workspace's SpeedIf and references to types its
// delivery left out: /Vendor/Types/UInt8 (the workspace has one UInt8) and LampMode (nobody has).
TEST_F(ImExServerTest, SubstitutionAndMergeRewriteTheReferencesOfTheImportedFile) {
  // One combination of the two switches, with the two references that can change. Substitution
  // acts on the reference of LampIf/Level to a type that is missing; merging acts on the interface
  // of SpeedIn, which the file does contain but the workspace has in another package.
  struct Case {
    bool substitute, merge;
    const char* listed;     // the file the workspace lists for the import
    const char* levelType;  // what LampIf/Level is typed by afterwards
    const char* speedIn;    // the interface of the lamp's SpeedIn
  };
  // With both switches off no reference changes, so the supplier's own file is listed. Either
  // switch alone makes the content differ from that file, and an _Imported file takes its place.
  // The rows show that the switches act independently: substitution leaves the type of SpeedIn's
  // interface alone, and merging leaves /Vendor/Types/UInt8 as written.
  const Case cases[] = {
      {false, false, "vendor_lamp.arxml", "/Vendor/Types/UInt8", "/Vendor/Interfaces/SpeedIf"},
      {true, false, "vendor_lamp_Imported.arxml", "/DataTypes/UInt8", "/Vendor/Interfaces/SpeedIf"},
      {false, true, "vendor_lamp_Imported.arxml", "/Vendor/Types/UInt8", "/Interfaces/SpeedIf"},
      {true, true, "vendor_lamp_Imported.arxml", "/DataTypes/UInt8", "/Interfaces/SpeedIf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.substitute ? "substitute" : "-") + (c.merge ? " merge" : " -"));
    QTemporaryDir here;
    // The members mcf and model are pointed at a workspace of this round, so that Find asks the
    // model of this round. This workspace leaves out components.arxml.
    mcf = here.filePath(QStringLiteral("W.mcf"));
    McfFile m = NewMcf(mcf, *SchemaByCode(32), QString());
    for (const char* f : {"interfaces.arxml", "datatypes.arxml"}) {
      QFile::copy(Data(QString::fromUtf8(f)), here.filePath(QString::fromUtf8(f)));
      m.fileRefs.push_back({});
      m.fileRefs.back().arxml = QString::fromUtf8(f);
      m.fileRefs.back().rootItem = QStringLiteral("PACKAGE");
    }
    QString err;
    ASSERT_TRUE(SaveMcfFile(m, mcf, &err));
    model = mr::objsrv::Model::Create();
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // Each round has its own server: the fixture's one was given the first model, and a switch set
    // in one round must not carry into the next.
    ImExServer importer;
    importer.SetObjectServer(model.Get());
    QStringList lines;
    importer.SetOutputLine([&lines](const QString& text, int) { lines << text; });
    importer.SetSubstituteMissingElements(c.substitute);
    importer.SetMergeElementsOfOtherPackages(c.merge);
    const QString file = here.filePath(QStringLiteral("vendor_lamp.arxml"));
    ASSERT_TRUE(QFile::copy(Data(QStringLiteral("exchange/vendor_lamp.arxml")), file));
    const QByteArray bytes = mr::test::FileBytes(file);
    ASSERT_EQ(importer.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(bool(Find("/Vendor/Interfaces/SpeedIf")), !c.merge);
    EXPECT_TRUE(Find("/Vendor/Interfaces/LampIf"));
    // A merge is reported once for the one element that was taken for the workspace's. Without the
    // switch the line must be absent, not just worded otherwise.
    EXPECT_EQ(lines.filter(u"is taken for /Interfaces/SpeedIf"_qs).size(), c.merge ? 1 : 0) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.filter(u"/Vendor/Types/UInt8 is missing; the reference names /DataTypes/UInt8."_qs).size(),
              c.substitute ? 1 : 0);
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_TRUE(mr::test::FileBytes(file) == bytes) << "the user's file was written over";
    McfFile saved;
    ReadError readError;
    ASSERT_TRUE(ReadMcfFile(mcf, &saved, &readError));
    EXPECT_EQ(saved.fileRefs.back().arxml.toStdString(), c.listed);
    // What the workspace reads again: the references as the rules left them, the one nobody can
    // stand in for as written, the file's own form (tabs, CRLF) kept.
    const QByteArray listed = mr::test::FileBytes(here.filePath(saved.fileRefs.back().arxml));
    // The expected text ends in a carriage return and line feed, so this also fails if the new
    // file were written with other line ends. DEST stays as it was; just the path may change.
    EXPECT_TRUE(listed.contains(QByteArray("<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">") + c.levelType + "</TYPE-TREF>\r\n"));
    // Begins at the end of the DEST attribute, so the check covers the path whatever kind DEST
    // names.
    EXPECT_TRUE(listed.contains(QByteArray("\">") + c.speedIn + "</REQUIRED-INTERFACE-TREF>"));
    EXPECT_TRUE(listed.contains("/Vendor/Types/LampMode"));
    ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
    ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ComPtr<mr::objsrv::IElement> lamp;
    EXPECT_EQ(reopened->FindByPath(u"/Vendor/Swcs/Lamp/SpeedIn"_qs, &lamp), S_OK);
  }
}

// A revision of the file: SpeedIf's second data element renamed (an element alike but for its
// UUID is the workspace's own, and is not replaced).
QString RevisedCopy(const QTemporaryDir& dir, const char* name, const char* uuid, const char* quality) {
  // Builds on UpdateCopy and then changes its result. The text is read into memory before the same
  // path is opened for writing, because that open empties the file.
  const QString path = UpdateCopy(dir, name, uuid);
  QByteArray text = mr::test::FileBytes(path);
  text.replace("<SHORT-NAME>SpeedQuality</SHORT-NAME>", QByteArray("<SHORT-NAME>") + quality + "</SHORT-NAME>");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(text);
  return path;
}

// Three imports in a row replace SpeedIf. The second and third bring another UUID as well as
// another name for the second data element, as without a real difference there would be nothing to
// replace. The first two run with UUIDs kept, the third after SetOverwriteUuids.
TEST_F(ImExServerTest, AReplacedElementKeepsItsUuidUnlessTheImportsOverwriteIt) {
  server.SetExistingElements(ImExServer::kOverwriteExisting);
  ASSERT_EQ(server.Import({UpdateCopy(dir, "first.arxml")}), S_OK);
  const QString second = RevisedCopy(dir, "second.arxml", "0A0B0C0D-0000-4000-8000-000000000002", "SpeedState");
  ASSERT_EQ(server.Import({second}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  // The file with the workspace's UUID is a new one beside the user's, which stays as it was.
  EXPECT_EQ(UuidOf(dir.filePath(u"second_Imported.arxml"_qs), u"SpeedIf"_qs), u"6F1C2A3B-0D4E-4F50-9A61-7B8C9D0E1F21"_qs)
      << "the workspace's UUID";
  // The user's file still has its own UUID, which shows that keeping the workspace's UUID was done
  // in the new file and not by editing the delivered one.
  EXPECT_EQ(UuidOf(second, u"SpeedIf"_qs), u"0A0B0C0D-0000-4000-8000-000000000002"_qs);

  server.SetOverwriteUuids(true);
  const QString third = RevisedCopy(dir, "third.arxml", "0A0B0C0D-0000-4000-8000-000000000003", "SpeedStatus");
  ASSERT_EQ(server.Import({third}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(UuidOf(third, u"SpeedIf"_qs), u"0A0B0C0D-0000-4000-8000-000000000003"_qs) << "the imported UUID";
}

TEST_F(ImExServerTest, ImportedElementsAreLockedWhenAsked) {
  server.SetLockImportedElements(true);
  server.SetExistingElements(ImExServer::kKeepExisting);
  ASSERT_EQ(server.Import({UpdateCopy(dir, "interfaces_update.arxml")}), S_OK);
  // Asks for the packageable interface of the element, and is false as well when the path names
  // nothing or the element lacks that interface.
  const auto locked = [&](const char* path) {
    ComPtr<mr::objsrv::IPackageableElement> e = Find(path).As<mr::objsrv::IPackageableElement>();
    VARIANT_BOOL v = VARIANT_FALSE;
    return e && SUCCEEDED(e->GetLocked(&v)) && v == VARIANT_TRUE;
  };
  EXPECT_TRUE(locked("/Interfaces/OdometerIf"));
  EXPECT_FALSE(locked("/Interfaces/SpeedIf")) << "kept, not imported";
  EXPECT_FALSE(locked("/Interfaces/DiagIf"));
}

// Exports to one path over and over with one option changed at a time, so each file is compared
// with the one before it. The options stay set on the server, which is why earlier ones are
// switched back before the next step.
TEST_F(ImExServerTest, ExportFollowsReferencesSortsAndLeavesSystemPartsOutWhenAsked) {
  QFile::copy(Data(QStringLiteral("system.arxml")), dir.filePath(QStringLiteral("system.arxml")));
  ASSERT_EQ(server.Import({dir.filePath(QStringLiteral("system.arxml"))}), S_OK);
  ComPtr<mr::objsrv::ICollection> c;
  ASSERT_EQ(model->CreateCollection(&c), S_OK);
  c->Add(Find("/Components/Speedometer").Get());
  const QString out = dir.filePath(QStringLiteral("out.arxml"));
  ASSERT_EQ(server.Export(c.Get(), out), S_OK);
  // The base for the next step: without following references, the component is written but the
  // interfaces of its ports are not.
  EXPECT_FALSE(mr::test::FileBytes(out).contains("<SHORT-NAME>SpeedIf</SHORT-NAME>"));

  server.SetExportReferencedElements(true);
  ASSERT_EQ(server.Export(c.Get(), out), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray text = mr::test::FileBytes(out);
  // Following references goes on from the interfaces to the types and mappings, so the list names
  // elements from more than one file. CalIf lies in the workspace too but is not reached from
  // Speedometer.
  for (const char* name : {"Speedometer", "SpeedIf", "DiagIf", "TypeMappings", "UInt8", "Speed_T"})
    EXPECT_TRUE(text.contains("<SHORT-NAME>" + QByteArray(name) + "</SHORT-NAME>")) << name;
  EXPECT_FALSE(text.contains("<SHORT-NAME>CalIf</SHORT-NAME>")) << "nothing refers to it";

  // The whole System package: the end-to-end protection set only when asked.
  ComPtr<mr::objsrv::ICollection> all;
  ASSERT_EQ(model->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &all), S_OK);
  server.SetExportReferencedElements(false);
  // The switch concerns sets that come along because their package is exported. Further down, with
  // the switch off again, the set is selected by name and must be written all the same: a direct
  // selection wins over the switch.
  server.SetExportEndToEndProtections(false);
  ASSERT_EQ(server.Export(all.Get(), out), S_OK);
  text = mr::test::FileBytes(out);
  EXPECT_FALSE(text.contains("<END-TO-END-PROTECTION-SET>"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>VehSpeedSig</SHORT-NAME>"));
  server.SetExportEndToEndProtections(true);
  ASSERT_EQ(server.Export(all.Get(), out), S_OK);
  EXPECT_TRUE(mr::test::FileBytes(out).contains("<END-TO-END-PROTECTION-SET>"));
  ComPtr<mr::objsrv::ICollection> named;
  ASSERT_EQ(model->CreateCollection(&named), S_OK);
  named->Add(Find("/System/E2E").Get());
  server.SetExportEndToEndProtections(false);
  ASSERT_EQ(server.Export(named.Get(), out), S_OK);
  EXPECT_TRUE(mr::test::FileBytes(out).contains("<END-TO-END-PROTECTION-SET>")) << "named, so written";

  // Sorted: the packages and the elements of each package by short name.
  server.SetExportEndToEndProtections(true);
  ASSERT_EQ(server.Export(all.Get(), out), S_OK);
  text = mr::test::FileBytes(out);
  // Shows first that the file order differs from the sorted order, or else the sorting below would
  // prove nothing. VehSpeedSig stands before VAR_INIT in the file; sorted by name, VAR_INIT comes
  // first, since after the common V an A goes before an e, with or without regard to case.
  EXPECT_LT(text.indexOf("<SHORT-NAME>VehSpeedSig</SHORT-NAME>"), text.indexOf("<SHORT-NAME>VAR_INIT</SHORT-NAME>"))
      << "file order";
  server.SetSortElements(true);
  ASSERT_EQ(server.Export(all.Get(), out), S_OK);
  text = mr::test::FileBytes(out);
  // The expected order in the text: the four packages alphabetically, and after System its own
  // content, again alphabetically, from E2E to WheelGroup.
  const QList<QByteArray> order = {"<SHORT-NAME>Components</SHORT-NAME>", "<SHORT-NAME>DataTypes</SHORT-NAME>",
                                   "<SHORT-NAME>Interfaces</SHORT-NAME>", "<SHORT-NAME>System</SHORT-NAME>",
                                   "<SHORT-NAME>E2E</SHORT-NAME>", "<SHORT-NAME>VAR_INIT</SHORT-NAME>",
                                   "<SHORT-NAME>VehSpeedSig</SHORT-NAME>", "<SHORT-NAME>WheelGroup</SHORT-NAME>"};
  for (qsizetype i = 1; i < order.size(); ++i)
    EXPECT_LT(text.indexOf(order[i - 1]), text.indexOf(order[i])) << order[i].toStdString();
  // A null result pointer is refused with E_POINTER, even for a file that reads well.
  EXPECT_EQ(server.ExamineFile(out, nullptr), E_POINTER);
  ImExServer::FileInfo info;
  EXPECT_EQ(server.ExamineFile(out, &info), S_OK) << "the sorted file reads";
}

// An export to a workspace writes a workspace file and its one AUTOSAR XML file together, which
// open as a workspace of their own; it never writes over a file of this or another workspace.
TEST_F(ImExServerTest, WorkspaceExportWritesAWorkspaceThatOpensAndNeverReplacesOne) {
  ComPtr<mr::objsrv::ICollection> c;
  ASSERT_EQ(model->CreateCollection(&c), S_OK);
  c->Add(Find("/Components/Speedometer").Get());
  ASSERT_EQ(server.SetSchemaVersion(32), S_OK);
  // With references followed, SpeedIf comes along with Speedometer, so the exported workspace can
  // be opened and both paths found without the original files.
  server.SetExportReferencedElements(true);
  QDir().mkpath(dir.filePath(QStringLiteral("out")));
  const QString target = dir.filePath(QStringLiteral("out/Part.mcf"));
  ASSERT_EQ(server.ExportWorkspace(c.Get(), target), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  McfFile written;
  ASSERT_TRUE(ReadMcfFile(target, &written, nullptr));
  ASSERT_EQ(written.fileRefs.size(), 1u);
  // The name of the AUTOSAR XML file is made from the workspace file's: Part.mcf gives Part.arxml
  // beside it. This is why an export to components.mcf is refused further down: it would write
  // components.arxml.
  EXPECT_EQ(written.fileRefs[0].arxml, QStringLiteral("Part.arxml"));
  EXPECT_EQ(written.arSchema, QLatin1String(SchemaByCode(32)->arSchema));
  // Every finding against the schema of the chosen version becomes a failure of its own, with its
  // text.
  for (const QString& i : mr::test::SchemaFindings(dir.filePath(QStringLiteral("out/Part.arxml")), SchemaByCode(32)->Mask()))
    ADD_FAILURE() << i.toStdString();
  ComPtr<mr::objsrv::Model> opened = mr::objsrv::Model::Create();
  ASSERT_EQ(opened->Open(target, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  for (const char* path : {"/Components/Speedometer", "/Interfaces/SpeedIf"}) {
    ComPtr<mr::objsrv::IElement> e;
    EXPECT_EQ(opened->FindByPath(QString::fromUtf8(path), &e), S_OK) << path;
  }
  opened->Close(0);

  // Refused, writing nothing: the open workspace's own file, a name whose AUTOSAR XML file is one
  // of the workspace's, and another workspace (the one just written) in its folder.
  const QStringList files = {mcf, dir.filePath(QStringLiteral("components.arxml")), target,
                             dir.filePath(QStringLiteral("out/Part.arxml"))};
  QList<QByteArray> before;
  for (const QString& f : files) before << mr::test::FileBytes(f);
  for (const QString& refused : {mcf, dir.filePath(QStringLiteral("components.mcf")), target}) {
    EXPECT_EQ(server.ExportWorkspace(c.Get(), refused), E_INVALIDARG) << refused.toStdString();
    EXPECT_TRUE(mr::com::TakeErrorInfo().description.endsWith(QStringLiteral(" The export is not written.")));
  }
  for (qsizetype i = 0; i < files.size(); ++i) EXPECT_EQ(mr::test::FileBytes(files[i]), before[i]) << files[i].toStdString();
  // This name was free, and still no workspace file may appear: the refusal comes before either of
  // the two files is written.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("components.mcf"))));
}

// With overwriting on, a file's element takes the place of the model's element of the same path;
// two files that define one element otherwise refuse the import unless the mode settles it, and
// then nothing changes.
TEST_F(ImExServerTest, ReplacingImportPutsTheFilesElementsInPlace) {
  // Writes a copy of the components file under the given relative path with another queue length,
  // making its folder first. The check inside is an EXPECT because googletest's ASSERT returns
  // without a value, which a lambda that returns a path does not allow.
  const auto revised = [&](const char* at, const char* queue) {
    const QString path = dir.filePath(QString::fromUtf8(at));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray text = mr::test::FileBytes(Data(QStringLiteral("components.arxml")));
    text.replace("<QUEUE-LENGTH>1</QUEUE-LENGTH>", QByteArray("<QUEUE-LENGTH>") + queue + "</QUEUE-LENGTH>");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  };
  const QString copy = revised("copy/components.arxml", "3");
  const QString twice = revised("twice/components.arxml", "4");
  const int before = model->DocumentCount();
  // The two files have the same paths with queue lengths 3 and 4, so they clash with each other as
  // well as with the workspace's 1. In the mode that refuses, neither is added.
  EXPECT_EQ(server.Import({copy, twice}), MR_E_NAME_EXISTS);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(model->DocumentCount(), before);
  server.SetExistingElements(ImExServer::kOverwriteExisting);
  server.SetOverwriteUuids(true);

  ComPtr<mr::objsrv::IElement> old = Find("/Components/Speedometer");
  ASSERT_TRUE(old);
  ASSERT_EQ(server.Import({copy}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(model->DocumentCount(), before + 1);
  // The workspace's element is gone; the one of the file has its path.
  QString name;
  // The pointer taken before the import still keeps its object alive, but the element behind it is
  // out of the model, so its calls fail. Code that holds elements across an import has to look
  // them up again by path.
  EXPECT_TRUE(FAILED(old->GetShortName(&name)));
  mr::com::TakeErrorInfo();
  ComPtr<mr::objsrv::IElement> now = Find("/Components/Speedometer");
  ASSERT_TRUE(now);
  EXPECT_EQ(now->GetShortName(&name), S_OK);
}

// One row of the UUID match, with the name that appears in the test's own name. Both path flags
// are true when the file's elements were taken as new ones beside the old.
struct UuidCase {
  const char* name;
  bool matchUuids;
  ImExServer::ExistingElements mode;
  HRESULT result;
  bool oldPaths;  // SpeedIf and OdometerIf are still there
  bool newPaths;  // VehicleSpeedIf and TripIf came
};

class ImExUuidMatchTest : public ImExServerTest, public ::testing::WithParamInterface<UuidCase> {};

// The supplier renamed both interfaces since the workspace took them over, UUIDs unchanged.
TEST_P(ImExUuidMatchTest, AnElementOfTheSameUuidIsTheWorkspacesElementUnderAnotherPath) {
  // The first import puts SpeedIf and OdometerIf with known UUIDs into the workspace; then the
  // same file comes again with both short names changed. Matching is switched on after the first
  // import, so the row's settings act on the second import alone.
  const UuidCase& c = GetParam();
  server.SetExistingElements(ImExServer::kOverwriteExisting);
  ASSERT_EQ(server.Import({UpdateCopy(dir, "first.arxml")}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray renamed = mr::test::FileBytes(UpdateCopy(dir, "renamed.arxml"));
  renamed.replace("<SHORT-NAME>SpeedIf</SHORT-NAME>", "<SHORT-NAME>VehicleSpeedIf</SHORT-NAME>");
  renamed.replace("<SHORT-NAME>OdometerIf</SHORT-NAME>", "<SHORT-NAME>TripIf</SHORT-NAME>");
  {
    QFile f(dir.filePath(QStringLiteral("renamed.arxml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(renamed);
  }
  server.SetMatchUuids(c.matchUuids);
  server.SetExistingElements(c.mode);
  EXPECT_EQ(server.Import({dir.filePath(QStringLiteral("renamed.arxml"))}), c.result);
  // The description is taken once into a variable, as taking it is also what removes it; it is
  // looked at just for the refused row.
  const QString error = mr::com::TakeErrorInfo().description;
  if (FAILED(c.result)) {
    // The message has to name the workspace's path, because the user sees VehicleSpeedIf in the
    // file and could not tell otherwise which element it clashes with.
    EXPECT_TRUE(error.contains(u"as /Interfaces/SpeedIf"_qs)) << error.toStdString();
  }
  EXPECT_EQ(bool(Find("/Interfaces/SpeedIf")), c.oldPaths);
  EXPECT_EQ(bool(Find("/Interfaces/OdometerIf")), c.oldPaths);
  EXPECT_EQ(bool(Find("/Interfaces/VehicleSpeedIf")), c.newPaths);
  EXPECT_EQ(bool(Find("/Interfaces/TripIf")), c.newPaths);
  EXPECT_TRUE(Find("/Interfaces/DiagIf"));
}

// With matching, the renamed interfaces count as the existing ones: refused, kept under the old
// names, or replaced so that the old paths vanish. By path only, the new names clash with nothing,
// so even kRefuseExisting returns S_OK and both pairs are there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImExUuidMatchTest,
    ::testing::Values(UuidCase{"Refused", true, ImExServer::kRefuseExisting, MR_E_NAME_EXISTS, true, false},
                      UuidCase{"Kept", true, ImExServer::kKeepExisting, S_OK, true, false},
                      UuidCase{"Moved", true, ImExServer::kOverwriteExisting, S_OK, false, true},
                      UuidCase{"ByPathOnly", false, ImExServer::kRefuseExisting, S_OK, true, true}),
    [](const ::testing::TestParamInfo<UuidCase>& info) { return std::string(info.param.name); });

// A service component file as the project's tool writes it (CRLF, tabs, a comment, UUIDs).
constexpr char kServiceFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\r\n"
    "\t<AR-PACKAGES>\r\n"
    "\t\t<AR-PACKAGE UUID=\"5B1E0A52-7C1D-4E0B-9F3A-1D2C3B4A5F60\">\r\n"
    "\t\t\t<SHORT-NAME>Services</SHORT-NAME>\r\n"
    "\t\t\t<!-- generated for the ECU project -->\r\n"
    "\t\t\t<ELEMENTS>\r\n"
    "\t\t\t\t<UNIT UUID=\"5B1E0A52-7C1D-4E0B-9F3A-1D2C3B4A5F61\">\r\n"
    "\t\t\t\t\t<SHORT-NAME>ServiceUnit</SHORT-NAME>\r\n"
    "\t\t\t\t</UNIT>\r\n"
    "\t\t\t</ELEMENTS>\r\n"
    "\t\t</AR-PACKAGE>\r\n"
    "\t</AR-PACKAGES>\r\n"
    "</AUTOSAR>\r\n";

// Files an import adds read-only are listed as external files of the workspace: the next open
// reads them read-only again, and no save writes them; one that is gone is left out of the open
// and stays listed.
TEST_F(ImExServerTest, ReadOnlyImportedFilesStayExternalFilesOfTheWorkspace) {
  ASSERT_TRUE(QDir(dir.path()).mkpath(u"services"_qs));
  const QString file = dir.filePath(u"services/Service.arxml"_qs);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kServiceFile);
  }
  server.SetReadOnlyDocuments(true);
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The file has tabs, CRLF line ends and a comment, so a save that wrote it again in another form
  // would be noticed here.
  EXPECT_EQ(mr::test::FileBytes(file), QByteArray(kServiceFile));
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(mcf, &m, &e));
  ASSERT_EQ(m.externalFiles.size(), 1);
  // Paths are resolved against the workspace file before they are compared, so the check does not
  // depend on how the entry is written. The loop after it makes sure that the file is not listed a
  // second time as a normal one.
  EXPECT_EQ(ResolveMcfPath(mcf, m.externalFiles.first()), file);
  for (const McfFileRef& r : m.fileRefs) EXPECT_NE(ResolveMcfPath(mcf, r.arxml), file);
  const QByteArray listed = mr::test::FileBytes(mcf);
  model->Close(0);

  // The second round builds on the first: that one renames DiagIf to DiagIf2 and saves, so the
  // round with the missing file looks for DiagIf2 and makes it DiagIf3. The order of the two
  // values cannot be swapped.
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the file is gone" : "the file is there");
    if (gone) {
      ASSERT_TRUE(QFile::remove(file));
    }
    ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
    ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ComPtr<mr::objsrv::IElement> unit;
    reopened->FindByPath(u"/Services/ServiceUnit"_qs, &unit);
    // In the round without the file the lookup is meant to fail; its error is cleared so that it
    // does not turn up in a later message.
    mr::com::ClearErrorInfo();
    ASSERT_EQ(bool(unit), !gone);
    if (unit) {
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      unit->GetReadOnly(&readOnly);
      EXPECT_EQ(readOnly, VARIANT_TRUE);
    }
    // A change elsewhere is saved; the workspace file and the external file stay as they are.
    ComPtr<mr::objsrv::IElement> diag;
    reopened->FindByPath(gone ? u"/Interfaces/DiagIf2"_qs : u"/Interfaces/DiagIf"_qs, &diag);
    ASSERT_TRUE(diag);
    ASSERT_EQ(diag->SetShortName(gone ? u"DiagIf3"_qs : u"DiagIf2"_qs), S_OK);
    ASSERT_EQ(mr::test::SaveChecked(reopened), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // Compared with the bytes from before the loop: even with the file gone, a save leaves its
    // entry in the workspace file, so that the file is read again once it is back.
    EXPECT_TRUE(mr::test::FileBytes(mcf) == listed);
    if (!gone) {
      EXPECT_EQ(mr::test::FileBytes(file), QByteArray(kServiceFile));
    }
    reopened->Close(0);
  }
}

// A service component file as the configurator writes it, in two states: the second drops the
// unit, gives the status interface an error element and brings a new unit; its interface
// package is shared with the workspace's own interfaces file.
QByteArray ServiceFileState(int state) {
  // State 1 has ServiceUnit and an interface with Status alone. Any other state has NewUnit
  // instead and adds Error to the interface. State 3 further brings a SpeedIf into the Interfaces
  // package, which the workspace's own interfaces file already defines. NvmStatusIf keeps its UUID
  // in all of them.
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\r\n"
      "\t<AR-PACKAGES>\r\n"
      "\t\t<AR-PACKAGE UUID=\"5B1E0A52-7C1D-4E0B-9F3A-1D2C3B4A5F60\">\r\n"
      "\t\t\t<SHORT-NAME>Services</SHORT-NAME>\r\n"
      "\t\t\t<!-- generated for the ECU project -->\r\n"
      "\t\t\t<ELEMENTS>\r\n";
  text += state == 1 ? "\t\t\t\t<UNIT UUID=\"5B1E0A52-7C1D-4E0B-9F3A-1D2C3B4A5F61\"><SHORT-NAME>ServiceUnit</SHORT-NAME></UNIT>\r\n"
                     : "\t\t\t\t<UNIT UUID=\"5B1E0A52-7C1D-4E0B-9F3A-1D2C3B4A5F62\"><SHORT-NAME>NewUnit</SHORT-NAME></UNIT>\r\n";
  text +=
      "\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"5B1E0A52-7C1D-4E0B-9F3A-1D2C3B4A5F63\">\r\n"
      "\t\t\t\t\t<SHORT-NAME>NvmStatusIf</SHORT-NAME>\r\n"
      "\t\t\t\t\t<DATA-ELEMENTS>\r\n"
      "\t\t\t\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Status</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/DataTypes/UInt8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n";
  if (state != 1)
    text += "\t\t\t\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Error</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/DataTypes/UInt8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n";
  text +=
      "\t\t\t\t\t</DATA-ELEMENTS>\r\n"
      "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\r\n"
      "\t\t\t</ELEMENTS>\r\n"
      "\t\t</AR-PACKAGE>\r\n"
      "\t\t<AR-PACKAGE>\r\n"
      "\t\t\t<SHORT-NAME>Interfaces</SHORT-NAME>\r\n"
      "\t\t\t<ELEMENTS>\r\n"
      "\t\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>ServiceIf</SHORT-NAME></SENDER-RECEIVER-INTERFACE>\r\n";
  if (state == 3) text += "\t\t\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>SpeedIf</SHORT-NAME></SENDER-RECEIVER-INTERFACE>\r\n";
  text +=
      "\t\t\t</ELEMENTS>\r\n"
      "\t\t</AR-PACKAGE>\r\n"
      "\t</AR-PACKAGES>\r\n"
      "</AUTOSAR>\r\n";
  return text;
}

// A read-only service file the workspace holds is imported again after it changed: its document
// takes the new content in one change set; the workspace's own file that uses it finds the new
// elements; a refused or failing import leaves the old content; an unchanged file brings nothing.
TEST_F(ImExServerTest, AChangedFileOfTheWorkspaceIsReadAgainInPlace) {
  const QString file = dir.filePath(u"Service.arxml"_qs), user = dir.filePath(u"User.arxml"_qs);
  // True only if all bytes were accepted. The file is closed when the lambda returns, so the
  // import that follows reads the complete content.
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  };
  ASSERT_TRUE(write(file, ServiceFileState(1)));
  ASSERT_TRUE(write(user,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\n"
                    "  <AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Users</SHORT-NAME><ELEMENTS>\n"
                    "    <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Monitor</SHORT-NAME><PORTS>\n"
                    "      <R-PORT-PROTOTYPE><SHORT-NAME>StatusIn</SHORT-NAME>"
                    "<REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Services/NvmStatusIf</REQUIRED-INTERFACE-TREF>"
                    "</R-PORT-PROTOTYPE>\n"
                    "    </PORTS></APPLICATION-SW-COMPONENT-TYPE>\n"
                    "  </ELEMENTS></AR-PACKAGE></AR-PACKAGES>\n</AUTOSAR>\n"));
  // The switch holds for the imports after it: the service file comes in read-only, then it is
  // switched off so that the file with the referring port becomes an ordinary file of the
  // workspace.
  server.SetReadOnlyDocuments(true);
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  server.SetReadOnlyDocuments(false);
  ASSERT_EQ(server.Import({user}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const int documents = model->DocumentCount();
  QStringList lines;
  server.SetOutputLine([&lines](const QString& text, int) { lines << text; });
  server.SetReadOnlyDocuments(true);
  server.SetExistingElements(ImExServer::kOverwriteExisting);
  // Follows the port's reference to its interface and gives the target's path, or an empty string
  // if the port or the target is not found. It is asked again after each import, because
  // exchanging the document's content could leave the reference pointing at nothing.
  auto statusInterface = [this]() {
    ComPtr<mr::objsrv::IElement> port, target;
    model->FindByPath(u"/Users/Monitor/StatusIn"_qs, &port);
    if (port) port->GetReference(mr::objsrv::Prop::PortInterface, &target);
    mr::com::ClearErrorInfo();
    QString path;
    if (target) target->GetPath(&path);
    return path;
  };
  auto holds = [this](const char* path) { return bool(Find(path)); };
  ASSERT_EQ(statusInterface(), u"/Services/NvmStatusIf"_qs);

  // Changed: the document holds the new content, read-only as before, beside the shared package.
  ASSERT_TRUE(write(file, ServiceFileState(2)));
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The same count as before: the document took the new content, where an import of a new file
  // would have added one.
  EXPECT_EQ(model->DocumentCount(), documents);
  EXPECT_FALSE(holds("/Services/ServiceUnit"));
  EXPECT_TRUE(holds("/Services/NewUnit") && holds("/Services/NvmStatusIf/Error") && holds("/Interfaces/ServiceIf"));
  EXPECT_TRUE(holds("/Interfaces/SpeedIf") && holds("/Interfaces/DiagIf")) << "the shared package keeps its other file's part";
  EXPECT_EQ(statusInterface(), u"/Services/NvmStatusIf"_qs);
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  Find("/Services/NewUnit")->GetReadOnly(&readOnly);
  EXPECT_EQ(readOnly, VARIANT_TRUE);
  EXPECT_EQ(lines.filter(u"read again"_qs).size(), 1) << lines.join(u'|').toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(mr::test::FileBytes(file), ServiceFileState(2));

  // Refused (an element another file of the workspace holds) and failing after the content was
  // exchanged (a read-only element cannot be locked): the document keeps what it held.
  for (bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "fails inside the change set" : "refused");
    ASSERT_TRUE(write(file, lock ? ServiceFileState(1) : ServiceFileState(3)));
    server.SetLockImportedElements(lock);
    EXPECT_NE(server.Import({file}), S_OK);
    EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(lock ? u"read-only"_qs : u"also in another file"_qs));
    // Switched off again at once, or the imports after the loop would run with locking too.
    server.SetLockImportedElements(false);
    EXPECT_EQ(model->DocumentCount(), documents);
    EXPECT_TRUE(holds("/Services/NewUnit") && holds("/Services/NvmStatusIf/Error"));
    EXPECT_FALSE(holds("/Services/ServiceUnit"));
    EXPECT_TRUE(holds("/Interfaces/SpeedIf") && holds("/Interfaces/ServiceIf"));
    EXPECT_EQ(statusInterface(), u"/Services/NvmStatusIf"_qs);
  }

  // Unchanged since it was read: refused as a file of the workspace, or, for a re-import of a
  // project's files, nothing happens.
  ASSERT_TRUE(write(file, ServiceFileState(2)));
  EXPECT_EQ(server.Import({file}), E_INVALIDARG);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.endsWith(u"is already part of the workspace."_qs));
  // Emptied so that the count of lines that say unchanged covers just the next import.
  lines.clear();
  server.SetSkipUnchangedWorkspaceFiles(true);
  EXPECT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(lines.filter(u"is unchanged"_qs).size(), 1) << lines.join(u'|').toStdString();
  EXPECT_TRUE(holds("/Services/NewUnit"));

  // Saved and opened again: each element once, the service file as it is on disk.
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(mr::test::FileBytes(file), ServiceFileState(2));
  ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
  ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<mr::objsrv::IElement> unit;
  EXPECT_EQ(reopened->FindByPath(u"/Services/NewUnit"_qs, &unit), S_OK);
  mr::com::ClearErrorInfo();
}

// A supplier's extract: its own package tree, one data type of a free name, one whose name the
// workspace's default package holds already, and an element of a kind without a default package.
constexpr char kSupplierExtract[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n"
    "\t<AR-PACKAGES>\n"
    "\t\t<AR-PACKAGE>\n"
    "\t\t\t<SHORT-NAME>Supplier</SHORT-NAME>\n"
    "\t\t\t<!-- exported by the supplier's tool -->\n"
    "\t\t\t<ELEMENTS>\n"
    "\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE>\n"
    "\t\t\t\t\t<SHORT-NAME>Torque</SHORT-NAME>\n"
    "\t\t\t\t\t<CATEGORY>VALUE</CATEGORY>\n"
    "\t\t\t\t</APPLICATION-PRIMITIVE-DATA-TYPE>\n"
    "\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE>\n"
    "\t\t\t\t\t<SHORT-NAME>VehicleSpeed</SHORT-NAME>\n"
    "\t\t\t\t\t<CATEGORY>VALUE</CATEGORY>\n"
    "\t\t\t\t</APPLICATION-PRIMITIVE-DATA-TYPE>\n"
    "\t\t\t\t<SW-BASE-TYPE>\n"
    "\t\t\t\t\t<SHORT-NAME>uint16</SHORT-NAME>\n"
    "\t\t\t\t</SW-BASE-TYPE>\n"
    "\t\t\t</ELEMENTS>\n"
    "\t\t</AR-PACKAGE>\n"
    "\t</AR-PACKAGES>\n"
    "</AUTOSAR>\n";

// Runs the same import without and with default packages. Torque is the one element that may move,
// from /Supplier to /DataTypes; VehicleSpeed is kept back by its taken name and uint16 by its
// kind, so those two have the same path in both rounds.
TEST_F(ImExServerTest, UseDefaultPackagesMovesImportedElementsIntoTheirKindsPackage) {
  struct Case {
    bool use;
    const char* torque;  // where the free data type ends up
  } cases[] = {{false, "/Supplier/Torque"}, {true, "/DataTypes/Torque"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use ? "Use Default Packages" : "Import from File");
    // googletest has run this once already; calling it in each round writes W.mcf anew with its
    // three files, so the supplier.arxml that the first round added is no longer listed in the
    // second.
    SetUp();
    const QString file = dir.filePath(QStringLiteral("supplier.arxml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSupplierExtract);
    // Closed by hand because the QFile lives until the end of the round, and the import must find
    // the content written out.
    f.close();
    std::vector<QString> lines;
    server.SetOutputLine([&](const QString& text, int) { lines.push_back(text); });
    // Set in both rounds, which shows that a default package alone moves nothing: the switch on
    // the next line decides.
    server.SetDefaultPackage(mr::objsrv::kind::kDataType, -1, Find("/DataTypes").Get());
    server.SetUseDefaultPackages(c.use);
    ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_TRUE(server.ImportedElementPaths().contains(QString::fromLatin1(c.torque)));
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();

    // What the saved files hold, read back through persistence.
    ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
    ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    auto at = [&](const char* path) {
      ComPtr<mr::objsrv::IElement> e;
      return SUCCEEDED(reopened->FindByPath(QString::fromUtf8(path), &e)) && e;
    };
    EXPECT_TRUE(at(c.torque));
    // Torque must be gone from its old place when it was moved, as a copy left behind would define
    // it twice.
    EXPECT_EQ(at("/Supplier/Torque"), !c.use);
    // A name the default package holds already, and a kind without a default package, stay.
    EXPECT_TRUE(at("/Supplier/VehicleSpeed"));
    EXPECT_TRUE(at("/Supplier/uint16"));
    // An element that could not move is reported to the user, and just when moving was asked for;
    // without the switch, staying is the normal case and gives no line.
    const bool told = std::any_of(lines.begin(), lines.end(), [](const QString& l) {
      return l.contains(QStringLiteral("/Supplier/VehicleSpeed stays"));
    });
    EXPECT_EQ(told, c.use);
    mr::com::ClearErrorInfo();
    reopened->Close(0);
    // Both models are closed and the supplier's file is removed before SetUp opens the workspace
    // again. The default package is cleared last, since it names an element of the model as it was
    // open in this round.
    model->Close(0);
    QFile::remove(file);
    server.ClearDefaultPackages();
  }
}

}  // namespace
