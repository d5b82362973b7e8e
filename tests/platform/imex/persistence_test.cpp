/*
 * Exercises loading and saving of workspaces on real files. A test typically builds a temporary
 * folder from fixtures, opens its workspace file through a Model, edits elements or settings,
 * saves, and then compares the bytes on disk or reads the files back. Byte snapshots taken before
 * and after a step show which files it touched. The fixture's model serves one test, and tests
 * that need an independent view of the same files create further models. InitImex runs before a
 * workspace is opened, and error information is taken right after a failing call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::objsrv::Model;

namespace {

QString DataPersistence(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + name; }

// A workspace folder with copies of fixtures: W.mcf lists them.
struct Workspace {
  // Owns the folder: it is deleted with the Workspace, so the paths in mcf and files hold only
  // while the Workspace lives.
  QTemporaryDir dir;
  QString mcf;
  QStringList files;
  // The file references follow the order of fixtures, which the tests on load order rely on. Only
  // the base name is kept: "broken/mismatched_tag.arxml" becomes "mismatched_tag.arxml" beside the
  // workspace file. Two fixtures with the same base name would collide, because QFile::copy does
  // not overwrite.
  Workspace(const QStringList& fixtures, int code = 32) {
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    McfFile m = NewMcf(mcf, *SchemaByCode(code), QString());
    for (const QString& f : fixtures) {
      const QString target = dir.filePath(QFileInfo(f).fileName());
      EXPECT_TRUE(QFile::copy(DataPersistence(f), target));
      // QFile::copy carries the permissions over, so a copy of a write-protected source would be
      // write-protected too, and the model could not save to it.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
      files << target;
      McfFileRef r;
      r.arxml = QFileInfo(f).fileName();
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    // A constructor cannot hold gtest's ASSERT macros, which return from the function, so a failed
    // step here is recorded and the test body still runs.
    EXPECT_TRUE(SaveMcfFile(m, mcf, &err));
  }
  // Maps each file name to its bytes, so comparing two snapshots shows changed, added and removed
  // files alike. Subfolders are not entered, and a file rewritten with the same bytes looks
  // unchanged.
  QMap<QString, QByteArray> Snapshot() const {
    QMap<QString, QByteArray> s;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files)) s[fi.fileName()] = mr::test::FileBytes(fi.filePath());
    return s;
  }
};

class Persistence : public ::testing::Test {
 protected:
  // The model member is already constructed when this runs, since gtest builds the fixture before
  // calling SetUp. Creating a model therefore comes before InitImex here, and opening a workspace
  // comes after.
  void SetUp() override { InitImex(); }
  mr::com::ComPtr<Model> model = Model::Create();

  // Drops the result code and reports a missing element as a null pointer. Callers that go on to
  // use the element must test the pointer first.
  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    model->FindByPath(path, &e);
    return e;
  }
};

TEST_F(Persistence, OpenIndexesEveryFileAndUnchangedSaveWritesNothing) {
  Workspace ws({"components.arxml", "interfaces.arxml", "datatypes.arxml"});
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_TRUE(Find(QStringLiteral("/Components/Speedometer")));
  ASSERT_TRUE(Find(QStringLiteral("/Interfaces/SpeedIf")));
  QString file;
  Find(QStringLiteral("/Interfaces/SpeedIf"))->GetFileName(&file);
  EXPECT_TRUE(file.endsWith(QStringLiteral("interfaces.arxml"))) << file.toStdString();
  // Starts with the opposite of the expected value, so a getter that leaves the variable alone
  // fails the check.
  VARIANT_BOOL modified = VARIANT_TRUE;
  model->GetIsModified(&modified);
  EXPECT_EQ(modified, VARIANT_FALSE);

  const auto before = ws.Snapshot();
  // The snapshot cannot tell a rewrite with equal bytes from no write at all, so the protection
  // lets such a write show up as a failed save. ws.files holds the ARXML copies only, so W.mcf
  // stays writable and is covered by the snapshot alone.
  for (const QString& f : ws.files) QFile::setPermissions(f, QFile::ReadOwner);  // a write would fail
  EXPECT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ws.Snapshot(), before);
}

// A file whose owner may not write it opens read-only, whoever opens it.
TEST_F(Persistence, WriteProtectedFilesOpenReadOnly) {
  Workspace ws({"components.arxml", "interfaces.arxml"});
  QFile::setPermissions(ws.files[1], QFile::ReadOwner | QFile::ReadGroup);
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  struct Case {
    const char* path;
    VARIANT_BOOL readOnly;
  } cases[] = {{"/Components/Speedometer", VARIANT_FALSE}, {"/Interfaces/SpeedIf", VARIANT_TRUE}};
  for (const Case& c : cases) {
    auto e = Find(QLatin1String(c.path));
    ASSERT_TRUE(e) << c.path;
    VARIANT_BOOL ro = VARIANT_FALSE;
    ASSERT_EQ(e->GetReadOnly(&ro), S_OK);
    EXPECT_EQ(ro, c.readOnly) << c.path;
  }
}

TEST_F(Persistence, WorkspaceFileWithoutSettingsEntryGetsOneOnlyWhenThereAreSettings) {
  Workspace ws({"components.arxml"});
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(ws.mcf, &m, &e)) << e.Text().toStdString();
  m.profileSettings.clear();
  QString err;
  ASSERT_TRUE(SaveMcfFile(m, ws.mcf, &err)) << err.toStdString();

  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const auto before = ws.Snapshot();
  EXPECT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ws.Snapshot(), before);  // neither the workspace file nor a settings file written

  int wrote = 0;
  ASSERT_EQ(model->WriteSetting(QStringLiteral("MISC"), QStringLiteral("Key"), QStringLiteral("Value"), &wrote), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_TRUE(ReadMcfFile(ws.mcf, &m, &e)) << e.Text().toStdString();
  // The name is derived from the workspace file: W.mcf gives W.settings.ini.
  EXPECT_EQ(m.profileSettings, QStringLiteral("W.settings.ini"));
  EXPECT_TRUE(mr::test::FileBytes(ws.dir.filePath(QStringLiteral("W.settings.ini"))).contains("Key=Value"));
}

TEST_F(Persistence, SaveWritesOnlyTheChangedFileInSchemaOrder) {
  Workspace ws({"components.arxml", "interfaces.arxml"});
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK);
  const auto before = ws.Snapshot();
  // components.arxml must keep its bytes, so the renamed element has to be one that it does not
  // refer to.
  auto iface = Find(QStringLiteral("/Interfaces/TickIf"));  // referenced from no other file
  ASSERT_TRUE(iface);
  ASSERT_EQ(iface->SetShortName(QStringLiteral("ClockIf")), S_OK);
  // A new element in a package goes where the schema puts it.
  mr::com::ComPtr<mr::objsrv::IElement> pkg = Find(QStringLiteral("/Interfaces/Modes"));
  ASSERT_TRUE(pkg);
  mr::com::ComPtr<mr::objsrv::IElement> added;
  ASSERT_EQ(model->CreateElement(mr::objsrv::kind::kPackage, pkg.Get(), QStringLiteral("Sub"), -1, &added), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const auto after = ws.Snapshot();
  EXPECT_EQ(after.value(QStringLiteral("components.arxml")), before.value(QStringLiteral("components.arxml")));
  EXPECT_EQ(after.value(QStringLiteral("W.mcf")), before.value(QStringLiteral("W.mcf")));
  const QByteArray text = after.value(QStringLiteral("interfaces.arxml"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>ClockIf</SHORT-NAME>"));
  // Finds the first closing ELEMENTS tag after the short name Modes and expects the new package
  // behind it. If Sub were not written, indexOf would give -1, and the comparison would fail
  // whatever the other position is.
  const qsizetype modesElements = text.indexOf("</ELEMENTS>", text.indexOf("<SHORT-NAME>Modes</SHORT-NAME>"));
  const qsizetype sub = text.indexOf("<SHORT-NAME>Sub</SHORT-NAME>");
  EXPECT_GT(sub, modesElements);  // AR-PACKAGES after ELEMENTS
  EXPECT_TRUE(text.contains("AUTOSAR_00049.xsd"));  // the file keeps its own release
  // What was written reads back, and nothing but the edits changed.
  mr::xml::DocTree t;
  ReadResult r = ReadArxmlMemory(text.constData(), static_cast<std::size_t>(text.size()), QStringLiteral("s"), t);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  for (const QFileInfo& fi : QDir(ws.dir.path()).entryInfoList(QDir::Files))
    EXPECT_FALSE(fi.fileName().contains(QStringLiteral(".arxml."))) << "temporary file left: " << fi.fileName().toStdString();
}

TEST_F(Persistence, ForeignFilesRoundTripInTheirOwnRelease) {
  Workspace ws({"foreign_content.arxml"}, 33);
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  auto pkg = Find(QStringLiteral("/Foreign"));
  ASSERT_TRUE(pkg);
  // Renaming there and back restores the content but leaves the model with something to save.
  // Without it the save would write nothing, and the checks below would read the untouched
  // fixture.
  pkg->SetShortName(QStringLiteral("Tmp"));
  pkg->SetShortName(QStringLiteral("Foreign"));
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  const QByteArray first = mr::test::FileBytes(ws.files[0]);
  // The workspace names 4.3.1; the file keeps the release it declares.
  EXPECT_TRUE(first.contains("AUTOSAR_4-0-3.xsd"));
  EXPECT_FALSE(first.contains("AUTOSAR_00044.xsd"));
  EXPECT_TRUE(first.contains("<VENDOR-SPECIFIC-THING flavour=\"x\">keep <B>me</B></VENDOR-SPECIFIC-THING>"));
  EXPECT_TRUE(first.contains("<!-- a comment between elements -->"));
  // Load again, mark modified, save: the same bytes.
  ASSERT_EQ(model->Close(0), S_OK);
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK);
  pkg = Find(QStringLiteral("/Foreign"));
  pkg->SetShortName(QStringLiteral("Tmp"));
  pkg->SetShortName(QStringLiteral("Foreign"));
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  // Compares the second output with the first, not with the fixture: the first save may change the
  // layout, but writing its result again must not.
  EXPECT_EQ(mr::test::FileBytes(ws.files[0]), first);
}

TEST_F(Persistence, BadInputFailsWithPositionAndWritesNothing) {
  // hr is the code that Open returns, needle a piece of the error description. In
  // "mismatched_tag.arxml:6:" the needle pins both the member file and the position in it, though
  // the path opened is broken_member.mcf.
  struct Case { const char* mcf; HRESULT hr; const char* needle; };
  const Case cases[] = {
      {"broken_member.mcf", MR_E_FILE_FORMAT, "mismatched_tag.arxml:6:"},
      {"missing_file.mcf", MR_E_FILE_FORMAT, "does not exist"},
      {"autosar3.mcf", MR_E_FILE_FORMAT, "32XSDREV0002"},
      {"invalid_dtd.mcf", MR_E_FILE_FORMAT, "document type"},
      {"entities.mcf", MR_E_FILE_FORMAT, "entity declarations"},
      {"no_such.mcf", STG_E_FILENOTFOUND, "no_such.mcf"},
  };
  // These workspaces are opened where they lie in the test data and not from a copy, so the
  // comparison at the end also shows that no fixture was altered.
  const QString folder = DataPersistence(QStringLiteral("ws"));
  QMap<QString, QByteArray> before;
  for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) before[fi.fileName()] = mr::test::FileBytes(fi.filePath());
  for (const Case& c : cases) {
    // A new model for each case, so that a document count of 0 shows what this failed open left
    // behind.
    mr::com::ComPtr<Model> m = Model::Create();
    EXPECT_EQ(m->Open(folder + QLatin1Char('/') + QLatin1String(c.mcf), QString(), 0), c.hr) << c.mcf;
    const QString d = mr::com::TakeErrorInfo().description;
    EXPECT_TRUE(d.contains(QString::fromUtf8(c.needle))) << c.mcf << ": " << d.toStdString();
    EXPECT_EQ(m->DocumentCount(), 0);
    EXPECT_EQ(mr::test::SaveChecked(m), E_UNEXPECTED);
    mr::com::TakeErrorInfo();
  }
  QMap<QString, QByteArray> after;
  for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) after[fi.fileName()] = mr::test::FileBytes(fi.filePath());
  EXPECT_EQ(after, before);
  // A missing folder gives a different code from a missing file: no_such.mcf, in a folder that
  // exists, ended with STG_E_FILENOTFOUND above.
  EXPECT_EQ(model->Open(QStringLiteral("/no/such/folder/x.mcf"), QString(), 0), MakeHResult(0x80030003u));
}

// A broken file among good ones (and a second one after it) ends the open with the first
// broken file's position, and the model keeps the workspace it had: also where the files before
// it were indexed already while it was read, and where it is the first or the last file.
TEST_F(Persistence, BrokenFileAmongGoodOnesKeepsTheOpenWorkspace) {
  Workspace good({"components.arxml", "interfaces.arxml"});
  ASSERT_EQ(model->Open(good.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const std::size_t elements = model->ElementCount();
  // said must occur in the error description and unsaid must not. The first case has two broken
  // files, mismatched_tag.arxml as third and truncated.arxml as fifth: the error has to name the
  // third, even if the fifth is read or fails earlier.
  const struct {
    QStringList files;
    const char* said;
    const char* unsaid;
  } cases[] = {
      {{"datatypes.arxml", "constants.arxml", "broken/mismatched_tag.arxml", "system.arxml", "broken/truncated.arxml",
        "basetypes_units_compu.arxml"},
       "mismatched_tag.arxml:6:", "truncated"},
      {{"broken/truncated.arxml", "datatypes.arxml", "constants.arxml", "system.arxml"}, "truncated.arxml:", "mismatched"},
      {{"datatypes.arxml", "constants.arxml", "system.arxml", "basetypes_units_compu.arxml", "broken/mismatched_tag.arxml"},
       "mismatched_tag.arxml:6:", "truncated"},
      {{"broken/mismatched_tag.arxml"}, "mismatched_tag.arxml:6:", "truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.join(u' ').toStdString());
    Workspace bad(c.files);
    const QMap<QString, QByteArray> before = bad.Snapshot();
    EXPECT_EQ(model->Open(bad.mcf, QString(), 0), MR_E_FILE_FORMAT);
    const QString d = mr::com::TakeErrorInfo().description;
    EXPECT_TRUE(d.contains(QString::fromUtf8(c.said))) << d.toStdString();
    EXPECT_FALSE(d.contains(QString::fromUtf8(c.unsaid))) << d.toStdString();
    // The two documents are those of good; files of bad that were read before the failure must not
    // be counted.
    EXPECT_EQ(model->DocumentCount(), 2);
    EXPECT_EQ(model->ElementCount(), elements);
    EXPECT_TRUE(Find(QStringLiteral("/Components/Speedometer")));
    EXPECT_TRUE(Find(QStringLiteral("/Interfaces/SpeedIf")));
    // A hit here would mean that elements of datatypes.arxml, listed ahead of the broken file in
    // two of the cases, had stayed in the index.
    EXPECT_FALSE(Find(QStringLiteral("/DataTypes")));
    VARIANT_BOOL modified = VARIANT_TRUE;
    model->GetIsModified(&modified);
    EXPECT_EQ(modified, VARIANT_FALSE);
    EXPECT_EQ(bad.Snapshot(), before);
  }
  // The workspace it kept saves as it stands.
  EXPECT_EQ(mr::test::SaveChecked(model), S_OK);
}

TEST_F(Persistence, SaveAsWritesEverythingUnderTheNewPathAndKeepsTheOld) {
  Workspace ws({"components.arxml", "interfaces.arxml"});
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK);
  int wrote = 1;
  ASSERT_EQ(model->WriteSetting(QStringLiteral("MISC"), QStringLiteral("Key"), QStringLiteral("Value"), &wrote), S_OK);
  // Taken after WriteSetting, with the setting still unsaved: SaveAs has to write it beside the
  // copy and leave the old folder alone.
  const auto before = ws.Snapshot();
  QTemporaryDir other;
  const QString target = other.filePath(QStringLiteral("Copy.mcf"));
  ASSERT_EQ(model->SaveAs(target), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ws.Snapshot(), before);
  EXPECT_EQ(mr::test::FileBytes(other.filePath(QStringLiteral("components.arxml"))), before.value(QStringLiteral("components.arxml")));
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(target, &m, &e)) << e.Text().toStdString();
  EXPECT_EQ(m.profileSettings, QStringLiteral("Copy.settings.ini"));
  EXPECT_TRUE(mr::test::FileBytes(other.filePath(QStringLiteral("Copy.settings.ini"))).contains("Key=Value"));
  QString path;
  model->GetWorkspacePath(&path);
  EXPECT_EQ(path, target);

  // Reopen the copy: settings and elements are there.
  mr::com::ComPtr<Model> again = Model::Create();
  ASSERT_EQ(again->Open(target, QString(), 0), S_OK);
  QString v;
  // again has read nothing but the files, so the value must have come from the saved settings and
  // not from memory.
  again->ReadSetting(QStringLiteral("MISC"), QStringLiteral("Key"), &v);
  EXPECT_EQ(v, QStringLiteral("Value"));
  mr::com::ComPtr<mr::objsrv::IElement> e2;
  EXPECT_EQ(again->FindByPath(QStringLiteral("/Interfaces/SpeedIf"), &e2), S_OK);
}

TEST_F(Persistence, CreateWorkspaceWritesAValidEmptyWorkspace) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("New.mcf"));
  // CreateWorkspace takes the schema as the server's index, not as the code that SchemaByCode
  // expects, hence the conversion. Passing 0 is refused with E_INVALIDARG, as the end of the test
  // shows.
  ASSERT_EQ(model->CreateWorkspace(path, QString(), SchemaByCode(33)->ServerIndex(), 0), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(path, &m, &e)) << e.Text().toStdString();
  EXPECT_EQ(m.arSchema, QStringLiteral("431"));
  EXPECT_EQ(m.name, QStringLiteral("New"));
  EXPECT_EQ(m.profileSettings, QStringLiteral("New.settings.ini"));
  // A first package goes into a new document that the next save lists.
  mr::com::ComPtr<mr::objsrv::IPackage> pkg;
  ASSERT_EQ(model->CreateTopLevelPackage(QStringLiteral("Pkg"), &pkg), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_TRUE(ReadMcfFile(path, &m, &e));
  ASSERT_EQ(m.fileRefs.size(), 1u);
  const QByteArray doc = mr::test::FileBytes(ResolveMcfPath(path, m.fileRefs[0].arxml));
  EXPECT_TRUE(doc.contains("<SHORT-NAME>Pkg</SHORT-NAME>"));
  EXPECT_TRUE(doc.contains("AUTOSAR_00044.xsd"));
  EXPECT_EQ(model->CreateWorkspace(dir.filePath(QStringLiteral("Old.mcf")), QString(), 0, 0), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

// Every element tag the object server classifies is an AUTOSAR meta-class of the schema.
TEST(KindMapping, EveryTagRuleNamesASchemaElement) {
  // Collects the names of the schema table by index, since the lookup below needs them as a set.
  // ElementDef values are used here as the indexes 0 to ElementCount() - 1.
  std::set<std::string> names;
  for (std::size_t i = 0; i < mr::xml::arschema::ElementCount(); ++i)
    names.insert(std::string(mr::xml::arschema::ElementName(static_cast<mr::xml::arschema::ElementDef>(i))));
  // Reported to the object server; remove from here once its table is corrected.
  const std::set<std::string> pendingFix = {"APPLICATION-ARRAY-ELEMENT"};
  for (const auto& r : mr::objsrv::TagRules()) {
    if (!pendingFix.count(r.tag)) { EXPECT_TRUE(names.count(r.tag)) << r.tag; }
    // A rule may have no container, and then only its tag is checked. The exemption applies to tag
    // and container separately: a rule with a good tag inside an exempted container still has its
    // tag checked.
    if (r.container && !pendingFix.count(r.container)) { EXPECT_TRUE(names.count(r.container)) << r.tag << " in " << r.container; }
  }
}

// References across files resolve whichever file comes first; a reference to nothing keeps its path.
TEST_F(Persistence, ReferencesResolveAcrossFilesInAnyOrder) {
  // In the first order the port is read before the interface it refers to, in the second after it.
  // Both must resolve to the same path, so resolving cannot depend on the target being known
  // already.
  for (const QStringList& order : {QStringList{"components.arxml", "interfaces.arxml"}, QStringList{"interfaces.arxml", "components.arxml"}}) {
    Workspace ws(order);
    mr::com::ComPtr<Model> m = Model::Create();
    ASSERT_EQ(m->Open(ws.mcf, QString(), 0), S_OK);
    mr::com::ComPtr<mr::objsrv::IElement> port, target;
    ASSERT_EQ(m->FindByPath(QStringLiteral("/Components/Speedometer/SpeedIn"), &port), S_OK);
    ASSERT_EQ(port->GetReference(mr::objsrv::Prop::PortInterface, &target), S_OK) << order.join(' ').toStdString();
    ASSERT_TRUE(target);
    QString path;
    target->GetPath(&path);
    EXPECT_TRUE(path.endsWith(QStringLiteral("Interfaces/SpeedIf"))) << path.toStdString();
  }
  Workspace alone({"components.arxml"});
  mr::com::ComPtr<Model> m = Model::Create();
  ASSERT_EQ(m->Open(alone.mcf, QString(), 0), S_OK);
  mr::com::ComPtr<mr::objsrv::IElement> port, target;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Components/Speedometer/SpeedIn"), &port), S_OK);
  // Only the pointer is checked: without interfaces.arxml there is no element to return. The
  // reference itself is not lost, as GetReferencePath still gives the path written in the file.
  port->GetReference(mr::objsrv::Prop::PortInterface, &target);
  EXPECT_FALSE(target);
  QString path;
  EXPECT_EQ(port->GetReferencePath(mr::objsrv::Prop::PortInterface, &path), S_OK);
  EXPECT_EQ(path, QStringLiteral("/Interfaces/SpeedIf"));
  mr::com::TakeErrorInfo();
}

// A model that never opened a workspace has nothing to save in place, whatever models came before;
// save as gives it a new workspace.
TEST_F(Persistence, AFreshModelSavesOnlyUnderANewPath) {
  Workspace ws({"interfaces.arxml"});
  {
    // The inner scope ends the old model while its workspace is open. The next model may be placed
    // at the same address, so anything remembered by address would wrongly give fresh a workspace
    // to save.
    mr::com::ComPtr<Model> old = Model::Create();
    ASSERT_EQ(old->Open(ws.mcf, QString(), 0), S_OK);
  }  // destroyed without closing
  mr::com::ComPtr<Model> fresh = Model::Create();
  EXPECT_EQ(mr::test::SaveChecked(fresh), E_UNEXPECTED);
  mr::com::TakeErrorInfo();
  mr::com::ComPtr<mr::objsrv::IPackage> pkg;
  ASSERT_EQ(fresh->CreateTopLevelPackage(QStringLiteral("Fresh"), &pkg), S_OK);
  QTemporaryDir dir;
  ASSERT_EQ(fresh->SaveAs(dir.filePath(QStringLiteral("F.mcf"))), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(dir.filePath(QStringLiteral("F.mcf")), &m, &e)) << e.Text().toStdString();
  // No release was chosen for this model, so 460 is what SaveAs falls back to.
  EXPECT_EQ(m.arSchema, QStringLiteral("460"));
  ASSERT_EQ(m.fileRefs.size(), 1u);
  EXPECT_TRUE(mr::test::FileBytes(ResolveMcfPath(dir.filePath(QStringLiteral("F.mcf")), m.fileRefs[0].arxml)).contains("<SHORT-NAME>Fresh</SHORT-NAME>"));
  EXPECT_EQ(mr::test::FileBytes(ws.mcf).contains("Fresh"), false);
}

// Taking the settings in with the workspace and reading them back for a save change nothing: the
// model stays unmodified.
TEST_F(Persistence, ReadingTheSettingsLeavesTheModelUnmodified) {
  Workspace ws({"components.arxml"});
  {
    // The scope closes the file before the model opens the workspace, which flushes the buffered
    // bytes to disk.
    QFile ini(ws.dir.filePath(QStringLiteral("W.settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MISC]\nDefaultPackage_DataTypes=/Types\n");
  }
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(ws.mcf, &m, &e)) << e.Text().toStdString();
  m.profileSettings = QStringLiteral("W.settings.ini");
  QString err;
  ASSERT_TRUE(SaveMcfFile(m, ws.mcf, &err)) << err.toStdString();

  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QString value;
  ASSERT_EQ(model->ReadSetting(QStringLiteral("MISC"), QStringLiteral("DefaultPackage_DataTypes"), &value), S_OK);
  EXPECT_EQ(value, QStringLiteral("/Types"));
  VARIANT_BOOL modified = VARIANT_TRUE;
  model->GetIsModified(&modified);
  EXPECT_EQ(modified, VARIANT_FALSE);

  // A save with nothing to write compares the settings with the file's and writes nothing; the
  // persistence is asked directly, so that no later "saved" mark hides what the reading did.
  const auto before = ws.Snapshot();
  mr::objsrv::IWorkspacePersistence* persistence = mr::objsrv::RegisteredPersistence();
  ASSERT_TRUE(persistence);
  EXPECT_EQ(persistence->Save(*model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ws.Snapshot(), before);
  model->GetIsModified(&modified);
  EXPECT_EQ(modified, VARIANT_FALSE);
}

// Settings files as people and other programs leave them: the open takes their text from the
// store it reads, the model's tree gives the same text back, and a save with nothing changed
// leaves the file as it is (comments, blank lines, CRLF and all).
TEST(PersistenceSettings, ATreeOfTheSettingsGivesBackTheStoresTextAndASaveLeavesTheFile) {
  InitImex();
  // In "\xDF" "e" the literal is split because a hex escape takes as many hex digits as follow,
  // and e is one. In the text with escapes the file holds a backslash followed by n, not a line
  // break, between Work and line two.
  const QByteArray texts[] = {
      "[MISC]\nDefaultPackage_DataTypes=/Types\n",
      "; written by hand\r\n\r\n[A]\r\nK = spaced value \r\nEmpty=\r\n\r\n[B]\r\nx=1\r\n",
      "Loose=before any section\n[S]\nK=1\n",
      "[S]\nK=1\nK=2\n[T]\nL=3\n[S]\nM=4\n",                     // a key and a section twice
      "[S]\nPath=C:\\\\Work\\nline two\nOdd=a=b=c\n",          // escapes, "=" in a value
      "[Gr\xFC\xDF" "e]\nK=\xE4\n[UTF]\nK=\xC3\xA4\xE2\x82\xAC\n",  // a Latin-1 line, a UTF-8 one
      "[Open\nK=v\n# a comment\n[ ]\nJ=w",                          // a header without "]", no last line end
      "",
  };
  for (const QByteArray& text : texts) {
    SCOPED_TRACE(text.toStdString());
    SettingsStore store;
    store.Parse(text);
    mr::xml::DocTree tree;
    SettingsToTree(store, tree);
    SettingsStore back;
    TreeToSettings(tree, back);
    // Both sides are serialised stores, not the raw text, so the tree has to keep all that the
    // store writes out, whatever Parse made of the input.
    EXPECT_EQ(back.Serialize(), store.Serialize());
    const QByteArray written = store.Serialize();
    // An empty output has an empty hash and not the SHA-256 of zero bytes, so code that compares
    // hashes must treat that case apart.
    EXPECT_EQ(store.SerializedHash(),
              written.isEmpty() ? QByteArray() : QCryptographicHash::hash(written, QCryptographicHash::Sha256));

    Workspace ws({"components.arxml"});
    {
      QFile ini(ws.dir.filePath(QStringLiteral("W.settings.ini")));
      // Without QIODevice::Text the bytes go out untranslated, so CRLF and LF line ends reach the
      // disk as given on each platform.
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(text);
    }
    McfFile m;
    ReadError e;
    ASSERT_TRUE(ReadMcfFile(ws.mcf, &m, &e)) << e.Text().toStdString();
    m.profileSettings = QStringLiteral("W.settings.ini");
    QString err;
    ASSERT_TRUE(SaveMcfFile(m, ws.mcf, &err)) << err.toStdString();
    auto model = Model::Create();
    ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // Taken after Open, so it holds the settings file as the save finds it. If Save wrote the
    // store's own layout over an unchanged file, a text with CRLF or comments could come out
    // different and the last check would fail.
    const auto before = ws.Snapshot();
    mr::objsrv::IWorkspacePersistence* persistence = mr::objsrv::RegisteredPersistence();
    ASSERT_TRUE(persistence);
    EXPECT_EQ(persistence->Save(*model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(ws.Snapshot(), before);
  }
}

}  // namespace
