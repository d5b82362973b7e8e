// The import/export server's side of the design program's XML exchange: what a file examination
// tells of a file, an AUTOSAR 3 system description imported for one ECU instance, the
// "Communication Only" import, and the predefined files of a new workspace.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/predefines.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::com::ComPtr;

namespace {

QString ExchangeData(const char* name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + QString::fromUtf8(name); }

// The expected result of one examination. ecuInstances is compared with the found names joined by
// commas, so their order counts: "Gateway,DoorEcu" does not match a result of DoorEcu, Gateway.
struct ExamineCase {
  const char* file;
  int schemaCode;
  bool autosar4;
  int kind;
  bool communication;
  const char* ecuInstances;
};

// A file that is not AUTOSAR still counts as a successful examination: the call returns S_OK with
// kind kNoAutosarFile and schema code 0. The truncated file at the end is the case that has to
// fail.
TEST(XmlExchangeExamine, TellsSchemaKindCommunicationAndEcuInstances) {
  InitImex();
  // The columns vary independently of one another. A system description may list ECU instances and
  // still report no communication, as two_ecu_instances.arxml does, and an AUTOSAR 3 file can be a
  // design file as well as a system description.
  const ExamineCase cases[] = {
      {"interfaces.arxml", 36, true, ImExServer::kDesignFile, false, ""},
      {"ecu_editors/system.arxml", 32, true, ImExServer::kSystemDescriptionFile, true, "BodyEcuInstance"},
      {"communication/network.arxml", 36, true, ImExServer::kSystemTemplateFile, true, "BodyEcuInstance,SeatEcuInstance"},
      {"xml_exchange/two_ecu_instances.arxml", 33, true, ImExServer::kSystemDescriptionFile, false, "Gateway,DoorEcu"},
      {"xml_exchange/com_values.arxml", 34, true, ImExServer::kEcuConfigurationFile, false, ""},
      {"ar3/can_321_two_ecus.arxml", 19, false, ImExServer::kSystemDescriptionFile, true, "DoorEcu,GatewayEcu"},
      {"ar3/can_plain_one_ecu.arxml", 7, false, ImExServer::kSystemDescriptionFile, true, "DoorEcu"},
      {"ar3/types_302.arxml", 12, false, ImExServer::kDesignFile, false, ""},
      {"xml_exchange/not_autosar.xml", 0, false, ImExServer::kNoAutosarFile, false, ""},
  };
  // One server examines all the files in turn, so nothing found in one file may show up in the
  // result of the next.
  ImExServer server;
  for (const ExamineCase& c : cases) {
    SCOPED_TRACE(c.file);
    ImExServer::FileInfo info;
    // The streamed text is evaluated only if the assertion fails, so the error information is left
    // alone when the call succeeds.
    ASSERT_EQ(server.ExamineFile(ExchangeData(c.file), &info), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(info.schemaCode, c.schemaCode);
    EXPECT_EQ(info.autosar4, c.autosar4);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.communication, c.communication);
    EXPECT_EQ(info.ecuInstances.join(u',').toStdString(), c.ecuInstances);
  }
  ImExServer::FileInfo info;
  EXPECT_EQ(server.ExamineFile(ExchangeData("broken/truncated.arxml"), &info), MR_E_FILE_FORMAT);
  // The returned error is dropped on purpose; the call is made for its effect on the stored error
  // information, which the expected failure above has just filled.
  mr::com::TakeErrorInfo();
}

// The mapping from version text to code loses detail: "3.2.3" gives 19, and 19 is labelled 3.2.1.
// A bare "3" gives 7, and a release outside AUTOSAR 3 gives 0. On the label side, 22 and 26 answer
// "-" although 23 between them has a label, so a range check on the code would not be enough.
TEST(XmlExchangeExamine, VersionLabelsAndAutosar3Codes) {
  EXPECT_EQ(SchemaVersionLabel(19), u"3.2.1");
  EXPECT_EQ(SchemaVersionLabel(23), u"4.x");
  EXPECT_EQ(SchemaVersionLabel(36), u"4.6.0");
  EXPECT_EQ(SchemaVersionLabel(22), u"-");
  EXPECT_EQ(SchemaVersionLabel(26), u"-");
  EXPECT_EQ(Autosar3SchemaCode(QStringLiteral("3.0.2")), 12);
  EXPECT_EQ(Autosar3SchemaCode(QStringLiteral("3.2.3")), 19);
  EXPECT_EQ(Autosar3SchemaCode(QStringLiteral("3")), 7);
  EXPECT_EQ(Autosar3SchemaCode(QStringLiteral("5.0")), 0);
}

// Gives each test an empty workspace in a temporary folder and an import server bound to its
// model. Members are destroyed in reverse order of declaration, so the server and the model are
// gone before dir removes the folder their files lie in; keep dir first.
class XmlExchangeImport : public ::testing::Test {
 protected:
  // The model and the server already exist when this runs, as they are member initializers. A
  // failed assertion here keeps the test body from running on a workspace that was not created.
  void SetUp() override {
    InitImex();
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    ASSERT_EQ(model->CreateWorkspace(mcf, QString(), SchemaByCode(33)->ServerIndex(), 0), S_OK);
    server.SetObjectServer(model.Get());
  }
  // Needs both a success code and an element, so a lookup that succeeds without giving one counts
  // as absent.
  bool Has(const char* path) {
    ComPtr<mr::objsrv::IElement> e;
    return SUCCEEDED(model->FindByPath(QString::fromUtf8(path), &e)) && e;
  }
  // Puts the file right beside W.mcf without its subfolder, so "ar3/can_321_two_ecus.arxml"
  // becomes can_321_two_ecus.arxml. Imports and saves then work on the copy and not on the shared
  // test data. QFile::copy does not overwrite, so a second copy of the same name would leave the
  // first in place.
  QString Copy(const char* name) {
    const QString to = dir.filePath(QFileInfo(QString::fromUtf8(name)).fileName());
    QFile::copy(ExchangeData(name), to);
    return to;
  }
  QTemporaryDir dir;
  QString mcf;
  ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  ImExServer server;
};

// An AUTOSAR 3 system description comes in as its AUTOSAR 4 form for the chosen ECU instance;
// the original stays as it was, the new file is written with the save.
TEST_F(XmlExchangeImport, Autosar3SystemDescriptionForOneEcuInstance) {
  const QString file = Copy("ar3/can_321_two_ecus.arxml");
  // Read before the import, so that the comparison after the save covers both steps.
  const QByteArray before = mr::test::FileBytes(file);
  // The file holds DoorEcu and GatewayEcu; the choice has to be made before Import, which then
  // takes in GatewayEcu and leaves DoorEcu out.
  server.SetEcuInstance(QStringLiteral("GatewayEcu"));
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_TRUE(Has("/Communication/Ecus/GatewayEcu"));
  EXPECT_FALSE(Has("/Communication/Ecus/DoorEcu"));
  EXPECT_TRUE(Has("/Communication/Clusters/Body_CAN"));
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(mr::test::FileBytes(file), before);
  // The converted file lies beside the original and takes its base name with "_AR4" added.
  const QString converted = dir.filePath(QStringLiteral("can_321_two_ecus_AR4.arxml"));
  const QByteArray text = mr::test::FileBytes(converted);
  // This check also gives the next one its worth: an empty or unread file would pass a test that
  // merely looks for the absence of DoorEcu.
  EXPECT_TRUE(text.contains("http://autosar.org/schema/r4.0"));
  EXPECT_FALSE(text.contains("/Communication/Ecus/DoorEcu"));
  McfFile m;
  ReadError e;
  // The workspace file is read back from disk rather than asked of the model, to prove that the
  // save lists the converted file in place of the original.
  ASSERT_TRUE(ReadMcfFile(mcf, &m, &e));
  QStringList listed;
  for (const McfFileRef& r : m.fileRefs) listed << r.arxml;
  EXPECT_TRUE(listed.contains(QStringLiteral("can_321_two_ecus_AR4.arxml"))) << listed.join(u' ').toStdString();
  EXPECT_FALSE(listed.contains(QStringLiteral("can_321_two_ecus.arxml")));
}

// The communication cluster and the ECU come in while the data type /Shared/UInt8 stays out. As
// the workspace then holds just a part of the file, saving that part under the original name would
// lose the rest; it goes to system_Communication.arxml instead.
TEST_F(XmlExchangeImport, CommunicationOnlyLeavesTheDesignOutAndTheFileWhole) {
  const QString file = Copy("ecu_editors/system.arxml");
  const QByteArray before = mr::test::FileBytes(file);
  server.SetCommunicationOnly(true);
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_TRUE(Has("/Body/Communication/BodyCan"));
  EXPECT_TRUE(Has("/Body/Ecu/BodyProject"));
  EXPECT_FALSE(Has("/Shared/UInt8"));
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(mr::test::FileBytes(file), before);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("system_Communication.arxml"))));
}

// A locked element of the workspace is replaced by its imported namesake only where the import
// may change locked elements; the successor is locked as it was. Refused, nothing changes.
TEST_F(XmlExchangeImport, ALockedElementIsReplacedOnlyWhereAllowed) {
  // Locks SpeedIf as it comes in, which is the starting point both cases below rely on.
  server.SetLockImportedElements(true);
  ASSERT_EQ(server.Import({Copy("interfaces.arxml")}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The changed file keeps the name interfaces.arxml, and that name is already taken in the
  // workspace folder by the first copy.
  QDir(dir.path()).mkdir(QStringLiteral("next"));
  const QString next = dir.filePath(QStringLiteral("next/interfaces.arxml"));
  {
    QByteArray text = mr::test::FileBytes(ExchangeData("interfaces.arxml"));
    // Only the data element is renamed. SpeedIf keeps its path and so remains the namesake of the
    // locked element, while Speed or Velocity below it tells which version the model holds.
    text.replace("<SHORT-NAME>Speed</SHORT-NAME>", "<SHORT-NAME>Velocity</SHORT-NAME>");
    // The file is closed, and its buffer written out, when this block ends, before the import
    // reads it.
    QFile f(next);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // The order of the cases matters: the refused import has to run while the model still holds
  // Speed, because the allowed one replaces it with Velocity.
  struct Case {
    bool allow;
    HRESULT result;
    const char* dataElement;
  } cases[] = {{false, MR_E_LOCKED, "/Interfaces/SpeedIf/Speed"}, {true, S_OK, "/Interfaces/SpeedIf/Velocity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allow ? "allowed" : "not allowed");
    // A new server for each case, so the settings of the first import and of the previous case do
    // not carry over.
    ImExServer again;
    again.SetObjectServer(model.Get());
    again.SetExistingElements(ImExServer::kOverwriteExisting);
    again.SetAllowLockedChanges(c.allow);
    // Cleared first, so that the message examined below can come only from this import.
    mr::com::ClearErrorInfo();
    EXPECT_EQ(again.Import({next}), c.result);
    if (FAILED(c.result)) {
      EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("/Interfaces/SpeedIf is locked")));
    }
    EXPECT_TRUE(Has(c.dataElement));
    ComPtr<mr::objsrv::IElement> e;
    ASSERT_EQ(model->FindByPath(QStringLiteral("/Interfaces/SpeedIf"), &e), S_OK);
    // Starts as false, so the check holds only if the getter reports the lock; it is made after
    // the refusal and after the replacement.
    VARIANT_BOOL locked = VARIANT_FALSE;
    e.As<mr::objsrv::IPackageableElement>()->GetLocked(&locked);
    EXPECT_EQ(locked, VARIANT_TRUE);
  }
}

// The predefined files by release; the application and service files are named whether present or not.
TEST(XmlExchangePredefines, FilesByRelease) {
  // The files are created empty, so the selection can rest on their names alone. The set mixes
  // releases and adds a name without a version number, "new", to tempt the choice of the latest.
  QTemporaryDir pre;
  for (const char* name : {"ServicePortInterfaces_4.3.1.arxml", "ApplicationPortInterfaces_4.3.1.arxml",
                           "ServicePortInterfaces_4.2.2.arxml", "ServicePortInterfaces_4.10.0.arxml",
                           "ServicePortInterfaces_new.arxml", "AR_Types_AR4.arxml", "Shared_AR4.arxml"}) {
    QFile f(QDir(pre.path()).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Drops the folders but keeps the order, so the comparisons below also fix the order in which
  // the files are to be imported.
  auto names = [&](const PredefinedImport& r) {
    QStringList n;
    for (const QString& p : r.paths) n << QFileInfo(p).fileName();
    return n.join(u' ').toStdString();
  };
  EXPECT_EQ(names(PredefinedImportPaths(pre.path(), 33, QString(), {})),
            "AR_Types_AR4.arxml Shared_AR4.arxml ServicePortInterfaces_4.3.1.arxml ApplicationPortInterfaces_4.3.1.arxml");
  // Code 27 gets the type files but no port interfaces, not even those of another release that are
  // present.
  EXPECT_EQ(names(PredefinedImportPaths(pre.path(), 27, QString(), {})), "AR_Types_AR4.arxml Shared_AR4.arxml");
  // Code 0 takes the highest version found for each kind of file. The numbers are compared part by
  // part: 4.10.0 wins over 4.3.1, though as text it would sort before it, and "new" is passed
  // over. The application interfaces exist only as 4.3.1, so the two kinds may differ in version.
  EXPECT_EQ(names(PredefinedImportPaths(pre.path(), 0, QString(), {})),
            "AR_Types_AR4.arxml Shared_AR4.arxml ServicePortInterfaces_4.10.0.arxml ApplicationPortInterfaces_4.3.1.arxml");
  QTemporaryDir extra;
  // Opening for writing creates the file; the temporary object closes it at the end of the
  // statement.
  QFile(QDir(extra.path()).filePath(QStringLiteral("Own.arxml"))).open(QIODevice::WriteOnly);
  const PredefinedImport withFolder = PredefinedImportPaths(pre.path(), 29, extra.path(), {});
  // The 4.1.3 files are named although the folder does not hold them, and the file from the extra
  // folder comes last.
  EXPECT_EQ(names(withFolder), "Shared_AR4.arxml ServicePortInterfaces_4.1.3.arxml ApplicationPortInterfaces_4.1.3.arxml Own.arxml");
  EXPECT_EQ(withFolder.configuratorFiles.size(), 1);
}

TEST_F(XmlExchangeImport, PredefinedFilesComeInAsCopiesAndMissingOnesAreNamed) {
  QTemporaryDir pre;
  const QString shipped = QDir(pre.path()).filePath(QStringLiteral("ServicePortInterfaces_4.3.1.arxml"));
  // The shipped file carries the content of interfaces.arxml, so /Interfaces/SpeedIf shows that it
  // was imported.
  ASSERT_TRUE(QFile::copy(ExchangeData("interfaces.arxml"), shipped));
  SetPredefinesFolder(pre.path());
  QStringList lines;
  // Succeeds even though the application file is missing; the gap is told in a line of the report
  // and does not stop the import of the service file.
  EXPECT_TRUE(ImportPredefinedFiles(model.Get(), 33, QString(), {}, &lines));
  // The folder is set through a free function and outlives the fixture, so it is put back for the
  // tests that follow.
  SetPredefinesFolder(QString());
  EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("ApplicationPortInterfaces_4.3.1.arxml was not imported: it does not exist.")))
      << lines.join(u'\n').toStdString();
  ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(model->FindByPath(QStringLiteral("/Interfaces/SpeedIf"), &e), S_OK);
  ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>();
  VARIANT_BOOL locked = VARIANT_FALSE;
  ASSERT_TRUE(pe);
  pe->GetLocked(&locked);
  EXPECT_EQ(locked, VARIANT_TRUE);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("ServicePortInterfaces_4.3.1.arxml"))));
  // The save wrote a copy into the workspace folder; the shipped file must still match its source
  // byte for byte.
  EXPECT_EQ(mr::test::FileBytes(shipped), mr::test::FileBytes(ExchangeData("interfaces.arxml")));
}

// What the program ships: a new workspace of each release it offers receives the application
// and service port interfaces of its release and the AUTOSAR platform types, locked, as files of
// its own that open again.
TEST(XmlExchangePredefines, ANewWorkspaceOfEachReleaseHoldsTheShippedFiles) {
  InitImex();
  // Reads the build's own output folder, so the predefined files have to be in place there before
  // this test runs.
  SetPredefinesFolder(QStringLiteral(MR_BINARY_DIR "/bin/Predefines"));
  for (int code : {28, 33, 36}) {
    const QString release = PredefinedVersionLabel(code);
    SCOPED_TRACE(release.toStdString());
    QTemporaryDir dir;
    const QString mcf = dir.filePath(QStringLiteral("New.mcf"));
    ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
    ASSERT_EQ(model->CreateWorkspace(mcf, QString(), SchemaByCode(code)->ServerIndex(), 0), S_OK);
    QStringList lines;
    EXPECT_TRUE(ImportPredefinedFiles(model.Get(), code, QString(), {}, &lines));
    // A true result is not enough, since the import also returns true with a file missing; the
    // report has to be searched as well.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("not imported"))) << lines.join(u'\n').toStdString();
    for (const char* path : {"/Predefined_PNT/ApplicationInterfaces/PortInterfaces/VehicleSpeed_I",
                             "/Predefined_PNT/ApplicationInterfaces/ApplicationDataTypes/IgnitionState",
                             "/Predefined_PNT/PortInterfaces/DiagnosticMonitor",
                             "/AUTOSAR_Platform/ImplementationDataTypes/uint8", "/AUTOSAR_Platform/BaseTypes/float64"}) {
      ComPtr<mr::objsrv::IElement> e;
      ASSERT_EQ(model->FindByPath(QString::fromUtf8(path), &e), S_OK) << path;
      ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>();
      ASSERT_TRUE(pe) << path;
      VARIANT_BOOL locked = VARIANT_FALSE;
      pe->GetLocked(&locked);
      EXPECT_EQ(locked, VARIANT_TRUE) << path;
    }
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // The release label is part of the file names, while the platform types share one file name
    // across the releases.
    for (const QString& name : {QStringLiteral("ApplicationPortInterfaces_%1.arxml").arg(release),
                                QStringLiteral("ServicePortInterfaces_%1.arxml").arg(release),
                                QStringLiteral("AR_PlatformTypes_AR4.arxml")})
      EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    // A second model reads the workspace from disk, so what it finds comes from the saved files
    // and not from the first model's memory.
    ComPtr<mr::objsrv::Model> again = mr::objsrv::Model::Create();
    ASSERT_EQ(again->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ComPtr<mr::objsrv::IElement> e;
    EXPECT_EQ(again->FindByPath(QStringLiteral("/Predefined_PNT/ApplicationInterfaces/PortInterfaces/WheelSpeeds_I"), &e), S_OK);
  }
  SetPredefinesFolder(QString());
}

}  // namespace
