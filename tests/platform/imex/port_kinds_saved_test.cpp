// Port interfaces, interface mappings and port prototypes as the dialogs create them, saved
// through the workspace persistence: the written file is what the content model of the
// workspace's release accepts, and it reads back with the same values.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "tests/schema_check.h"

using namespace mr::imex;
using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class PortKindsSaved : public ::testing::Test {
 protected:
  // path is set first because CreateWorkspace and the later reads use it. A fatal failure in SetUp
  // makes gtest skip the test body, so a test starts with its workspace created.
  void SetUp() override {
    InitImex();
    path = dir.filePath(QStringLiteral("Ports.mcf"));
    ASSERT_EQ(model->CreateWorkspace(path, QString(), SchemaByCode(kSchemaCode)->ServerIndex(), 0), S_OK)
        << mr::com::TakeErrorInfo().description.toStdString();
  }
  // A new element; the test stops at the first that cannot be created.
  ComPtr<IElement> Make(int kind, const ComPtr<IElement>& parent, const char* name, int subKind = -1) {
    ComPtr<IElement> e;
    const HRESULT hr = model->CreateElement(kind, parent.Get(), QString::fromLatin1(name), subKind, &e);
    // A failed call is recorded and the empty pointer returned: ASSERT would need a function
    // without a return value. The body therefore runs on until ASSERT_FALSE(HasFailure()), which
    // ends it before the save.
    EXPECT_EQ(hr, S_OK) << KindName(kind).toStdString() << " " << name << ": "
                        << mr::com::TakeErrorInfo().description.toStdString();
    return e;
  }
  // The ASSERT leaves only this helper, not the test, and keeps a null element from being
  // dereferenced.
  void Set(const ComPtr<IElement>& e, Prop p, const QVariant& v) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->SetProperty(p, v), S_OK) << PropertyName(p) << ": " << mr::com::TakeErrorInfo().description.toStdString();
  }
  void Ref(const ComPtr<IElement>& e, Prop p, const ComPtr<IElement>& target) {
    ASSERT_TRUE(e && target);
    EXPECT_EQ(e->SetReference(p, target.Get()), S_OK) << PropertyName(p) << ": "
                                                      << mr::com::TakeErrorInfo().description.toStdString();
  }
  void ExpectWhatWasWrittenToReadBack();
  // The same code picks the release of the workspace and the mask of the schema check, so the two
  // cannot drift apart.
  static constexpr int kSchemaCode = 36;  // 4.6.0, which has every element written here
  QTemporaryDir dir;
  QString path;
  ComPtr<Model> model = Model::Create();
};

// What was written reads back the same.
void PortKindsSaved::ExpectWhatWasWrittenToReadBack() {
  // A second model knows only what is on disk, so values that the first one holds but did not
  // write show up as missing here.
  ComPtr<Model> again = Model::Create();
  ASSERT_EQ(again->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // Values are compared as text: a bool reads "true", a number its digits, such as "4" for Pulse,
  // and a reference property the path of its target, such as /Company/Body/UInt8 for Block. Each
  // entry has to match a value set by the test.
  struct Back {
    const char* path;
    Prop prop;
    const char* expected;
  } back[] = {{"/Company/Body/Light/Level", Prop::Queued, "true"},
              {"/Company/Body/Diag/Read", Prop::DiagArgIntegrity, "true"},
              {"/Company/Body/Diag/Read/Id", Prop::ServerArgumentImplPolicy, "1"},
              {"/Company/Body/Diag/Read/Id", Prop::Direction2, "1"},
              {"/Company/Body/Diag/Busy", Prop::ErrorCode, "3"},
              {"/Company/Body/Tuning/Gain", Prop::CalibrationAccess, "2"},
              {"/Company/Body/Tick/Pulse", Prop::SwImplPolicy, "4"},
              {"/Company/Body/Power", Prop::ExtInteger, "1"},
              {"/Company/Body/Store", Prop::InterfaceKind, "5"},
              {"/Company/Body/Store/Block", Prop::DataType, "/Company/Body/UInt8"},
              {"/Company/Body/Maps/Light", Prop::FirstPortInterface, "/Company/Body/Light"},
              {"/Company/Body/Maps/Light", Prop::SecondPortInterface, "/Company/Body/Store"}};
  for (const Back& b : back) {
    ComPtr<IElement> e;
    ASSERT_EQ(again->FindByPath(QString::fromLatin1(b.path), &e), S_OK) << b.path;
    QVariant v;
    // The result code is not needed: a property that was not read leaves v invalid, which turns
    // into an empty string and matches no expected text.
    e->GetProperty(b.prop, &v);
    EXPECT_EQ(v.toString(), QString::fromLatin1(b.expected)) << b.path << " " << PropertyName(b.prop);
  }
  ComPtr<IElement> againServer;
  ASSERT_EQ(again->FindByPath(QStringLiteral("/Company/Body/Lamp/DiagServer"), &againServer), S_OK);
  ComPtr<ICollection> options;
  // The option was created with an empty name, so it has no path of its own to look up. It is
  // reached from the port it refers to through AccessedPort.
  ASSERT_EQ(againServer->GetReferrersOfKind(kind::kPortApiOption, &options), S_OK);
  ComPtr<IElement> againOption;
  // The collection counts from 1, and the test creates a single option, so this is the one.
  options->GetItem(1, &againOption);
  ASSERT_TRUE(againOption);
  QVariant v;
  ASSERT_EQ(againOption->GetProperty(Prop::TransformerErrorHandling, &v), S_OK);
  EXPECT_TRUE(v.toBool());
}

TEST_F(PortKindsSaved, CreatedInterfacesMappingsAndPortsAreValidAutosar) {
  ComPtr<IPackage> top;
  ASSERT_EQ(model->CreateTopLevelPackage(QStringLiteral("Company"), &top), S_OK);
  ComPtr<IElement> company;
  // CreateTopLevelPackage hands out an IPackage, while Make takes its parent as an IElement, so
  // the package is fetched again by path.
  ASSERT_EQ(model->FindByPath(QStringLiteral("/Company"), &company), S_OK);
  auto pkg = Make(kind::kPackage, company, "Body");
  auto u8 = Make(kind::kDataType, pkg, "UInt8", 12);
  auto zero = Make(kind::kConstant, pkg, "Zero");
  auto addressing = Make(kind::kAddressingMethod, pkg, "CalibRam");
  // Interfaces of each kind and their elements.
  auto sr = Make(kind::kPortInterface, pkg, "Light", 1);
  Set(sr, Prop::IsService, false);
  auto level = Make(kind::kDataElement, sr, "Level");
  Ref(level, Prop::DataType, u8);
  Set(level, Prop::Queued, true);
  Set(level, Prop::CalibrationAccess, 0);
  // The last argument chooses the form of the interface and comes back as InterfaceKind: Store is
  // made with 5, and the read back expects "5".
  auto nv = Make(kind::kPortInterface, pkg, "Store", 5);
  Ref(Make(kind::kDataElement, nv, "Block"), Prop::DataType, u8);
  auto cs = Make(kind::kPortInterface, pkg, "Diag", 2);
  auto read = Make(kind::kOperation, cs, "Read");
  Set(read, Prop::DiagArgIntegrity, true);
  auto id = Make(kind::kArgument, read, "Id");
  Ref(id, Prop::DataType, u8);
  Set(id, Prop::Direction2, 1);
  Set(id, Prop::ServerArgumentImplPolicy, 1);
  Set(id, Prop::CalibrationAccess, 1);
  Set(Make(kind::kApplicationError, cs, "Busy"), Prop::ErrorCode, 3);
  auto cal = Make(kind::kPortInterface, pkg, "Tuning", 3);
  auto gain = Make(kind::kParameterDataPrototype, cal, "Gain");
  Ref(gain, Prop::DataType, u8);
  Ref(gain, Prop::AddressingMethod, addressing);
  Set(gain, Prop::CalibrationAccess, 2);
  auto group = Make(kind::kModeDeclarationGroup, pkg, "Power");
  auto off = Make(kind::kModeDeclaration, group, "Off");
  Set(off, Prop::Value, 0);
  Set(Make(kind::kModeDeclaration, group, "On"), Prop::Value, 1);
  Ref(group, Prop::InitialMode, off);
  Set(group, Prop::ExtInteger, 1);
  Set(group, Prop::ExtText, QStringLiteral("255"));
  auto ms = Make(kind::kPortInterface, pkg, "PowerMode", 4);
  auto mode = Make(kind::kModeDeclarationGroupPrototype, ms, "Mode");
  Ref(mode, Prop::ModeGroup, group);
  auto tr = Make(kind::kPortInterface, pkg, "Tick", 6);
  Set(Make(kind::kTrigger, tr, "Pulse"), Prop::SwImplPolicy, 4);
  // A mapping set with a mapping of each form and a data prototype mapping with its contents.
  auto set = Make(kind::kPortInterfaceMappingSet, pkg, "Maps");
  auto mapping = Make(kind::kPortInterfaceMapping, set, "Light", 1);
  Ref(mapping, Prop::FirstPortInterface, sr);
  Ref(mapping, Prop::SecondPortInterface, nv);
  // These three get a name and a form but no interfaces, so the save also has to cope with
  // mappings whose ends are unset. Form 2 is named Diag, 4 Power and 6 Tick.
  for (int form : {2, 4, 6}) Make(kind::kPortInterfaceMapping, set, form == 2 ? "Diag" : form == 4 ? "Power" : "Tick", form);
  auto data = Make(kind::kDataPrototypeMapping, mapping, "");
  Ref(data, Prop::FirstElement, level);
  Ref(data, Prop::SecondElement, level);
  auto table = Make(kind::kTextTableMapping, data, "");
  Set(table, Prop::IdenticalMapping, false);
  Set(table, Prop::MappingDirection, 2);
  Set(table, Prop::FirstMask, QStringLiteral("255"));
  auto pair = Make(kind::kTextTableValuePair, table, "");
  Set(pair, Prop::FirstValue, 1);
  Set(pair, Prop::SecondValue, 2);
  // The inner call runs first and its result is the parent of the outer one, so a table mapping is
  // also tested below a sub element mapping and not only directly below data.
  Make(kind::kTextTableMapping, Make(kind::kSubElementMapping, data, ""), "");
  // A component with ports of every com spec form and an API option with an argument value.
  auto swc = Make(kind::kComponentType, pkg, "Lamp", 73);
  // The table holds the addresses of the local pointers above, so they must outlive the loop.
  // direction is used twice, as sub kind of the port and of its com spec, which keeps the two in
  // step: 0 for LevelOut, 1 for LevelIn.
  struct PortCase {
    const char* name;
    int direction;
    const ComPtr<IElement>* iface;
    int comSpec;
    const ComPtr<IElement>* element;
  } ports[] = {{"LevelOut", 0, &sr, kind::kSenderReceiverComSpec, &level},
               {"LevelIn", 1, &sr, kind::kSenderReceiverComSpec, &level},
               {"DiagServer", 0, &cs, kind::kClientServerComSpec, &read},
               {"DiagClient", 1, &cs, kind::kClientServerComSpec, &read},
               {"PowerOut", 0, &ms, kind::kModeSwitchComSpec, &mode},
               {"PowerIn", 1, &ms, kind::kModeSwitchComSpec, &mode},
               {"TuningIn", 1, &cal, kind::kCalibrationComSpec, &gain}};
  std::map<std::string, ComPtr<IElement>> made;
  for (const PortCase& p : ports) {
    auto port = Make(kind::kPortPrototype, swc, p.name, p.direction);
    Ref(port, Prop::PortInterface, *p.iface);
    auto spec = Make(p.comSpec, port, "", p.direction);
    Ref(spec, Prop::AccessedElement, *p.element);
    made[p.name] = spec;
  }
  // made maps a port name to its com spec, not to the port. A name missing from the table would
  // give a null pointer through operator[], which Set and Ref report as a failure.
  Ref(made["TuningIn"], Prop::InitValue, zero);
  Set(made["DiagServer"], Prop::QueueLength, 2);
  Set(made["PowerOut"], Prop::QueueLength, 1);
  Set(made["PowerOut"], Prop::ModeSwitchAcknowledge, true);
  Set(made["PowerOut"], Prop::ModeSwitchAcknowledgeTimeout, 0.01);
  Set(made["PowerOut"], Prop::EnhancedModeApi, true);
  Set(made["PowerIn"], Prop::EnhancedModeApi, false);
  auto option = Make(kind::kPortApiOption, swc, "");
  ComPtr<IElement> server;
  ASSERT_EQ(model->FindByPath(QStringLiteral("/Company/Body/Lamp/DiagServer"), &server), S_OK);
  Set(option, Prop::EnableTakeAddress, true);
  Set(option, Prop::TransformerErrorHandling, true);
  Set(option, Prop::IndirectApi, true);
  Ref(option, Prop::AccessedPort, server);
  auto value = Make(kind::kPortDefinedArgumentValue, option, "");
  Set(value, Prop::ValueText, QStringLiteral("7"));
  Ref(value, Prop::DataType, u8);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  McfFile mcf;
  ReadError error;
  ASSERT_TRUE(ReadMcfFile(path, &mcf, &error)) << error.Text().toStdString();
  // All packages hang below one top level package, so the save yields one document, and checking
  // it covers everything created.
  ASSERT_EQ(mcf.fileRefs.size(), 1u);
  mr::xml::DocTree tree;
  const ReadResult r = ReadArxmlFile(ResolveMcfPath(path, mcf.fileRefs[0].arxml), tree);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  // Each finding becomes a failure of its own and does not end the test, so all of them are listed
  // and the read back still runs.
  for (const QString& i : mr::test::SchemaFindings(tree, SchemaByCode(kSchemaCode)->Mask()))
    ADD_FAILURE() << i.toStdString();

  ExpectWhatWasWrittenToReadBack();
}

}  // namespace
