// The model service's data type usage of an ECU project, the grades of data type maps, the
// mapping service's proposals and new types, and the update that completes a project's
// mapping, on a workspace read from component files as other tools write them.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/bo/data_type_mapping.h"
#include "core/bo/model_service_rules.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "tests/platform/objsrv/arxml_workspace.h"
#include "tests/schema_check.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;
namespace kind = os::kind;

// The helpers below turn usage lists, new types and update runs into values that a test can
// compare in one line.
class DataTypeMapping : public ArxmlWorkspace {
 protected:
  DataTypeMapping()
      : ArxmlWorkspace("data_type_mapping", {"platform.arxml", "types.arxml", "brake.arxml", "dash.arxml", "ecu.arxml"}) {}
  // The base class has to load the workspace first, since its root is asked for the service
  // interfaces here. A failed ASSERT makes the test framework skip the test body, so no test runs
  // with a null types or update.
  void SetUp() override {
    ArxmlWorkspace::SetUp();
    InitModelServiceRules();
    ComPtr<os::IModelServiceAPI> api = ComPtr<os::IModel>(t.Root()).As<os::IModelServiceAPI>();
    ComPtr<os::IServiceModelAccess> access;
    ASSERT_EQ(api->GetModelAccess(&access), S_OK);
    ComPtr<os::IElementAccess> elements;
    ASSERT_EQ(access->GetElementAccess(&elements), S_OK);
    types = elements.As<os::IDataTypeAccess>();
    update = elements.As<os::IElementAccessUpdate>();
    ASSERT_TRUE(types && update);
  }
  // Hooks and judge are set through free functions and not on the workspace, so they would outlive
  // this test. They are cleared before the base class takes the workspace down.
  void TearDown() override {
    os::SetDataTypeMappingHooks({});
    os::SetDataTypeJudge(nullptr);
    ArxmlWorkspace::TearDown();
  }
  // "component type | application type | implementation type of its map, or -" per entry.
  QStringList Usage() {
    // A function with a return value can't use ASSERT. After a failed call the null list leaves n
    // at 0, and the caller compares an empty list.
    ComPtr<os::IObjectList> list;
    EXPECT_EQ(types->GetDataTypeUsage(Find("/Ecu/DemoEcu").Get(), &list), S_OK);
    QStringList rows;
    int n = 0;
    if (list) list->GetCount(&n);
    // Positions in a list run from 1 up to and including the count.
    for (int i = 1; i <= n; ++i) {
      ComPtr<mr::com::IUnknown> item;
      list->GetItem(i, &item);
      auto entry = item.As<os::IDataTypeUsageEntry>();
      ComPtr<IElement> type, app, map, impl;
      entry->GetComponentType(&type);
      entry->GetApplicationType(&app);
      entry->GetDataTypeMap(&map);
      // A row without a map leaves impl null and ends in a dash. A map that gives no
      // implementation type would end the same way.
      if (map) map->GetReference(os::Prop::MappedImplementationType, &impl);
      rows << os::NameOf(type.Get()) + u'|' + os::NameOf(app.Get()) + u'|' + (impl ? os::NameOf(impl.Get()) : u"-"_qs);
    }
    return rows;
  }

  ComPtr<os::IDataTypeMappingService> Service() {
    ComPtr<os::IDataTypeMappingService> service;
    EXPECT_EQ(types->GetDataTypeMappingService(&service), S_OK);
    return service;
  }
  // An implementation type below /Impl: a structure of (name, type) members or an array.
  ComPtr<IElement> Structure(const char* name, std::initializer_list<std::pair<const char*, const char*>> members) {
    auto type = t.Create(kind::kDataType, t.Package(u"Impl"_qs), QString::fromLatin1(name), 16);
    for (const auto& [member, of] : members)
      t.SetRef(t.Create(kind::kImplementationRecordElement, type, QString::fromLatin1(member), 17), os::Prop::DataType,
               Find(of));
    return type;
  }
  // The element refers to the item type, while the size is a property of the array type itself.
  ComPtr<IElement> Array(const char* name, const char* of, int size) {
    auto type = t.Create(kind::kDataType, t.Package(u"Impl"_qs), QString::fromLatin1(name), 14);
    t.SetRef(t.Create(kind::kArrayDetail, type, u"Element"_qs, 17), os::Prop::DataType, Find(of));
    EXPECT_EQ(type->SetProperty(os::Prop::ArraySize, size), S_OK);
    return type;
  }
  QString ReportOf(const QString& settings, bool replace = false, const QString& set = {}) {
    const QString report = dir.filePath(u"mapping.txt"_qs);
    // The update hands the list to its caller, which writes it after its save: no file is written.
    QByteArray text = "left as it was";
    // The filler in text makes a run that succeeds without handing out its list fail the caller's
    // comparison. The error description is fetched only after a failure, as a streamed message is
    // not evaluated otherwise.
    const HRESULT hr = update->RunUpdate(t.Root(), u"DemoEcu"_qs, settings, ToVariantBool(replace), set, report, &text);
    EXPECT_EQ(hr, S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(report));
    return QString::fromUtf8(text);
  }
  ComPtr<os::IDataTypeAccess> types;
  ComPtr<os::IElementAccessUpdate> update;
};

// Ends in a slash, so that a type name can be appended directly.
constexpr char kPlatform[] = "/AUTOSAR_Platform/ImplementationDataTypes/";

// The comparison covers the order of the rows too. Speed, OnOff and Position occur under both
// component types, because a type is listed once per component type and not once per project: four
// rows for Brake and six for Dash.
TEST_F(DataTypeMapping, UsageListsEachApplicationTypeOfEachComponentTypeOnceWithItsMap) {
  // The brake lies in a composition inside the ECU composition; its mapping set maps two types.
  EXPECT_EQ(Usage(), QStringList({"Brake|OnOff|float32", "Brake|Speed|uint16", "Brake|Position|-", "Brake|Ratio|-",
                                  "Dash|Speed|-", "Dash|Temperature|-", "Dash|Samples|-", "Dash|Label|-", "Dash|OnOff|-",
                                  "Dash|Position|-"}));
  ComPtr<os::IObjectList> none;
  EXPECT_EQ(types->GetDataTypeUsage(Find("/Swcs/Dash").Get(), &none), E_INVALIDARG);
  for (const char* f : {"types.arxml", "brake.arxml", "dash.arxml", "platform.arxml", "ecu.arxml"})
    EXPECT_EQ(SchemaIssues(QString::fromLatin1(f)), QStringList()) << f;
}

// Builds implementation types that match, lack or exceed the application types and rates each
// pair. A missing member or another shape makes a pair incompatible, while a surplus member, a
// narrower range or a shorter array only makes it deviate.
TEST_F(DataTypeMapping, GradesOfApplicationTypesAgainstImplementationTypes) {
  const std::string p = kPlatform;
  Structure("PosT", {{"X", "/AUTOSAR_Platform/ImplementationDataTypes/uint16"},
                     {"Y", "/AUTOSAR_Platform/ImplementationDataTypes/sint16"}});
  Structure("PosX", {{"X", "/AUTOSAR_Platform/ImplementationDataTypes/uint16"}});
  Structure("PosXYZ", {{"X", "/AUTOSAR_Platform/ImplementationDataTypes/uint16"},
                       {"Y", "/AUTOSAR_Platform/ImplementationDataTypes/sint16"},
                       {"Z", "/AUTOSAR_Platform/ImplementationDataTypes/uint8"}});
  Array("Samples4", "/AUTOSAR_Platform/ImplementationDataTypes/uint16", 4);
  Array("Samples3", "/AUTOSAR_Platform/ImplementationDataTypes/uint16", 3);
  auto ref = t.Create(kind::kDataType, t.Package(u"Impl"_qs), u"SpeedRef"_qs, 17);
  t.SetRef(ref, os::Prop::ReferencedType, Find("/AUTOSAR_Platform/ImplementationDataTypes/uint16"));
  struct Case {
    const char* app;
    std::string impl;
    int grade;
  } cases[] = {
      {"/Types/App/Speed", p + "uint16", os::kGradeCompatible},
      {"/Types/App/Speed", "/Impl/SpeedRef", os::kGradeCompatible},  // through the type reference
      {"/Types/App/Speed", p + "uint8", os::kGradeDeviating},        // 0..1000 does not fit
      {"/Types/App/Speed", "/Impl/PosT", os::kGradeIncompatible},    // a value onto a structure
      {"/Types/App/OnOff", p + "boolean", os::kGradeCompatible},
      {"/Types/App/OnOff", p + "float32", os::kGradeDeviating},
      {"/Types/App/Position", "/Impl/PosT", os::kGradeCompatible},
      {"/Types/App/Position", "/Impl/PosX", os::kGradeIncompatible},    // Y has no counterpart
      {"/Types/App/Position", "/Impl/PosXYZ", os::kGradeDeviating},     // one member more
      {"/Types/App/Position", "/Impl/Samples4", os::kGradeIncompatible},
      {"/Types/App/Samples", "/Impl/Samples4", os::kGradeCompatible},
      {"/Types/App/Samples", "/Impl/Samples3", os::kGradeDeviating},
      {"/Types/App/Samples", p + "uint16", os::kGradeIncompatible},
  };
  // Speed runs from 0 to 1000: uint16 reaches 65535 and holds it, uint8 ends at 255 and deviates.
  // OnOff on float32 deviates too, which is the grade that gets such a map replaced in an update
  // with the replace flag.
  for (const Case& c : cases)
    EXPECT_EQ(os::DataTypePairGrade(Find(c.app).Get(), Find(c.impl.c_str()).Get()), c.grade) << c.app << " " << c.impl;
  // The message store rates the maps of a set the same way; a map naming a missing type is 0.
  ComPtr<os::IModelServiceAPI> api = ComPtr<os::IModel>(t.Root()).As<os::IModelServiceAPI>();
  ComPtr<os::IMessageStore> store;
  ASSERT_EQ(api->GetMessageStore(&store), S_OK);
  auto maps = t.Find(u"/Mappings/BrakeMaps"_qs);
  ComPtr<os::ICollection> list;
  ASSERT_EQ(maps->GetChildrenOfKind(kind::kDataTypeMap, &list), S_OK);
  std::vector<int> grades;
  // The first map takes Speed to uint16 and the second OnOff to float32, so the store has to give
  // the same grades as the table above. The filler 99 keeps an output that was not written
  // visible.
  for (int i = 1; i <= 2; ++i) {
    ComPtr<IElement> m;
    list->GetItem(i, &m);
    int grade = 99;
    ASSERT_EQ(store->GetCompatibility(m.Get(), nullptr, &grade), S_OK);
    grades.push_back(grade);
  }
  EXPECT_EQ(grades, std::vector<int>({os::kGradeCompatible, os::kGradeDeviating}));
  // The deletion has to come last, because the pairs and the store above still need uint16. The
  // map element itself survives and is graded again without its target.
  Find("/AUTOSAR_Platform/ImplementationDataTypes/uint16")->Delete();
  ComPtr<IElement> speedMap;
  list->GetItem(1, &speedMap);
  EXPECT_EQ(os::DataTypeMapGrade(speedMap.Get()), os::kGradeIncompatible);
}

TEST_F(DataTypeMapping, TheServiceProposesPlatformAndExistingTypes) {
  auto service = Service();
  ComPtr<os::IDataTypeMappingOptions> options;
  // The options object stays connected to the service: setters called on it change the next
  // proposal, and it is not handed back.
  ASSERT_EQ(service->GetOptions(&options), S_OK);
  struct Case {
    const char* app;
    bool preferInteger;
    const char* platform;  // "" none
  } cases[] = {
      {"/Types/App/OnOff", true, "boolean"},      {"/Types/App/Speed", true, "uint16"},
      {"/Types/App/Temperature", true, "sint16"}, {"/Types/App/Ratio", true, "sint32"},  // no range known
      {"/Types/App/Ratio", false, "float32"},     {"/Types/App/Position", true, ""},
      {"/Types/App/Label", true, ""},
  };
  // Whether a type came back decides here, not the return code. Ratio shows the preference at
  // work: true gives sint32 and false gives float32. Position and Label are no single values, so
  // no platform type suits them.
  for (const Case& c : cases) {
    options->SetPreferInteger(ToVariantBool(c.preferInteger));
    ComPtr<IElement> type;
    service->ProposePlatformType(Find(c.app).Get(), &type);
    EXPECT_EQ(type ? os::NameOf(type.Get()) : QString(), QString::fromLatin1(c.platform)) << c.app;
  }
  // Existing types: a map of the considered sets, then a type named as a new one would be.
  ComPtr<os::ICollection> sets;
  ASSERT_EQ(t.Root()->CreateCollection(&sets), S_OK);
  sets->Add(Find("/Mappings/BrakeMaps").Get());
  options->SetMappingSets(sets.Get());
  // With this postfix Position_T is the name looked for when Position is asked about, which makes
  // the two types below candidates.
  options->SetPostfix(u"_T"_qs);
  Structure("Position_T", {{"X", "/AUTOSAR_Platform/ImplementationDataTypes/uint16"},
                           {"Y", "/AUTOSAR_Platform/ImplementationDataTypes/sint16"}});
  Array("Samples_T", "/AUTOSAR_Platform/ImplementationDataTypes/uint16", 2);  // does not fit
  struct Existing {
    const char* app;
    bool custom;
    const char* type;
  } existing[] = {{"/Types/App/Speed", false, "uint16"}, {"/Types/App/Speed", true, ""},  // custom: no platform type
                  {"/Types/App/Position", true, "Position_T"}, {"/Types/App/Samples", true, ""},
                  {"/Types/App/Temperature", false, ""}};
  // Speed gets uint16 from BrakeMaps, but with custom types that one is passed over and no Speed_T
  // exists. Samples_T has the right name but two elements where four are needed, so a name alone
  // is not enough. Temperature has neither a map in the set nor a type of its name.
  for (const Existing& e : existing) {
    options->SetUseCustomTypes(ToVariantBool(e.custom));
    ComPtr<IElement> type;
    service->ProposeExistingType(Find(e.app).Get(), &type);
    EXPECT_EQ(type ? os::NameOf(type.Get()) : QString(), QString::fromLatin1(e.type)) << e.app;
  }
}

TEST_F(DataTypeMapping, NewTypesFollowTheApplicationTypesStructure) {
  auto service = Service();
  auto package = t.Package(u"New"_qs);
  ComPtr<IElement> position, samples, label, onOff;
  // The third argument may be null, as here. OnOff passes the platform boolean, and the second
  // OnOff further down shows that a plain value works without it too.
  ASSERT_EQ(service->CreateImplementationType(Find("/Types/App/Position").Get(), package.Get(), nullptr, &position, nullptr), S_OK);
  ASSERT_EQ(service->CreateImplementationType(Find("/Types/App/Samples").Get(), package.Get(), nullptr, &samples, nullptr), S_OK);
  ASSERT_EQ(service->CreateImplementationType(Find("/Types/App/Label").Get(), package.Get(), nullptr, &label, nullptr), S_OK);
  ASSERT_EQ(service->CreateImplementationType(Find("/Types/App/OnOff").Get(), package.Get(),
                                              Find("/AUTOSAR_Platform/ImplementationDataTypes/boolean").Get(), &onOff, nullptr),
            S_OK);
  // Each new type fits its application type, a second one gets a free name.
  EXPECT_EQ(os::DataTypePairGrade(Find("/Types/App/Position").Get(), position.Get()), os::kGradeCompatible);
  EXPECT_EQ(os::DataTypePairGrade(Find("/Types/App/Samples").Get(), samples.Get()), os::kGradeCompatible);
  EXPECT_EQ(os::DataTypePairGrade(Find("/Types/App/OnOff").Get(), onOff.Get()), os::kGradeCompatible);
  // No postfix was set, so the new type carries the application type's name. Its size of 16 comes
  // from Label, as the call passes none.
  EXPECT_EQ(os::PathOf(label.Get()), u"/New/Label"_qs);
  QVariant size;
  ASSERT_EQ(label->GetProperty(os::Prop::ArraySize, &size), S_OK);
  EXPECT_EQ(size.toInt(), 16);
  ComPtr<IElement> again;
  // OnOff is already taken in this package by the call above. The test asks for a different name
  // without fixing which one.
  ASSERT_EQ(service->CreateImplementationType(Find("/Types/App/OnOff").Get(), package.Get(), nullptr, &again, nullptr), S_OK);
  EXPECT_NE(os::NameOf(again.Get()), u"OnOff"_qs);
  // A record without members and a type of no mapped kind give none, and nothing is made.
  ComPtr<IElement> none;
  EXPECT_EQ(service->CreateImplementationType(Find("/Interfaces/BrakeIf").Get(), package.Get(), nullptr, &none, nullptr),
            E_INVALIDARG);
}

TEST_F(DataTypeMapping, TheUpdateMapsEveryOpenRowAndNamesTheSetOncePerComponentType) {
  // A comment line, both kinds of line ending, and both 1 and true for a switch have to be
  // accepted in the settings text.
  const QString report = ReportOf(u"# custom types, made where none exists\nTypeChoice=CustomTypes\r\n"
                                  u"CreatePrimitiveTypes=1\nCreateComplexTypes=true\nPostfix=_T\n"_qs);
  // The columns are component type, application type, implementation type and outcome. Brake's
  // OnOff stays on float32 although it deviates, because the replace flag is off. Position_T is
  // made for Brake; when Dash needs it the type is there, so that row says new and not create data
  // type. Speed of Dash gets Speed_T, since the choice of custom types leaves uint16 out.
  EXPECT_EQ(report, u"# Data type mapping\n"
                    u"/Swcs/Brake\t/Types/App/OnOff\t/AUTOSAR_Platform/ImplementationDataTypes/float32\texists\n"
                    u"/Swcs/Brake\t/Types/App/Speed\t/AUTOSAR_Platform/ImplementationDataTypes/uint16\texists\n"
                    u"/Swcs/Brake\t/Types/App/Position\t/ImplementationDataTypes_PNT/Position_T\tcreate data type\n"
                    u"/Swcs/Brake\t/Types/App/Ratio\t/ImplementationDataTypes_PNT/Ratio_T\tcreate data type\n"
                    u"/Swcs/Dash\t/Types/App/Speed\t/ImplementationDataTypes_PNT/Speed_T\tcreate data type\n"
                    u"/Swcs/Dash\t/Types/App/Temperature\t/ImplementationDataTypes_PNT/Temperature_T\tcreate data type\n"
                    u"/Swcs/Dash\t/Types/App/Samples\t/ImplementationDataTypes_PNT/Samples_T\tcreate data type\n"
                    u"/Swcs/Dash\t/Types/App/Label\t/ImplementationDataTypes_PNT/Label_T\tcreate data type\n"
                    u"/Swcs/Dash\t/Types/App/OnOff\t/ImplementationDataTypes_PNT/OnOff_T\tcreate data type\n"
                    u"/Swcs/Dash\t/Types/App/Position\t/ImplementationDataTypes_PNT/Position_T\tnew\n"_qs);
  const char* role = os::kComponentMappingSetsRole;
  // Brake keeps its own set and gets the default one once, although two of its rows were open.
  // Dash had no set and shares that default one.
  EXPECT_EQ(ListPaths(Find("/Swcs/Brake").Get(), role), QStringList({"/Mappings/BrakeMaps", "/DataTypeMappingSets/DataTypeMappings_PNT"}));
  EXPECT_EQ(ListPaths(Find("/Swcs/Dash").Get(), role), QStringList({"/DataTypeMappingSets/DataTypeMappings_PNT"}));
  EXPECT_EQ(Usage(), QStringList({"Brake|OnOff|float32", "Brake|Speed|uint16", "Brake|Position|Position_T",
                                  "Brake|Ratio|Ratio_T", "Dash|Speed|Speed_T", "Dash|Temperature|Temperature_T",
                                  "Dash|Samples|Samples_T", "Dash|Label|Label_T", "Dash|OnOff|OnOff_T",
                                  "Dash|Position|Position_T"}));
  // A second run finds every row mapped and changes nothing.
  const QString again = ReportOf(u"TypeChoice=CustomTypes\nCreateComplexTypes=1\nPostfix=_T"_qs);
  // Four rows of Brake and six of Dash make ten. The settings leave out CreatePrimitiveTypes this
  // time, which has no effect as no row is open any more.
  EXPECT_EQ(again.count(u"\texists\n"_qs), 10);
  // The save comes before the schema check, which takes file names and so sees what was written to
  // disk.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  for (const char* f : {"brake.arxml", "dash.arxml"}) EXPECT_EQ(SchemaIssues(QString::fromLatin1(f)), QStringList()) << f;
}

TEST_F(DataTypeMapping, PlatformTypesAndTheReplacementOfFlaggedMaps) {
  const QString report = ReportOf({}, true, u"/Mappings/EcuMaps"_qs);
  // With empty settings the update takes platform types and creates none. Brake's OnOff moves from
  // float32 to boolean because its map deviates, while Speed on uint16 is compatible and stays.
  // Position, Samples and Label fit no platform type, so their rows show a dash for type and
  // outcome.
  EXPECT_EQ(report, u"# Data type mapping\n"
                    u"/Swcs/Brake\t/Types/App/OnOff\t/AUTOSAR_Platform/ImplementationDataTypes/boolean\tnew\n"
                    u"/Swcs/Brake\t/Types/App/Speed\t/AUTOSAR_Platform/ImplementationDataTypes/uint16\texists\n"
                    u"/Swcs/Brake\t/Types/App/Position\t-\t-\n"
                    u"/Swcs/Brake\t/Types/App/Ratio\t/AUTOSAR_Platform/ImplementationDataTypes/sint32\tnew\n"
                    u"/Swcs/Dash\t/Types/App/Speed\t/AUTOSAR_Platform/ImplementationDataTypes/uint16\tnew\n"
                    u"/Swcs/Dash\t/Types/App/Temperature\t/AUTOSAR_Platform/ImplementationDataTypes/sint16\tnew\n"
                    u"/Swcs/Dash\t/Types/App/Samples\t-\t-\n"
                    u"/Swcs/Dash\t/Types/App/Label\t-\t-\n"
                    u"/Swcs/Dash\t/Types/App/OnOff\t/AUTOSAR_Platform/ImplementationDataTypes/boolean\tnew\n"
                    u"/Swcs/Dash\t/Types/App/Position\t-\t-\n"_qs);
  // The flagged map was given the boolean in place; the new maps went to the named set.
  EXPECT_EQ(ListPaths(Find("/Swcs/Brake").Get(), os::kComponentMappingSetsRole),
            QStringList({"/Mappings/BrakeMaps", "/Mappings/EcuMaps"}));
  ComPtr<os::ICollection> maps;
  ASSERT_EQ(Find("/Mappings/EcuMaps")->GetChildrenOfKind(kind::kDataTypeMap, &maps), S_OK);
  int n = 0;
  maps->GetCount(&n);
  // Five rows say new, but Brake's OnOff was changed inside BrakeMaps, which leaves four maps for
  // this set.
  EXPECT_EQ(n, 4);  // Ratio; Speed, Temperature and OnOff of the dash
}

TEST_F(DataTypeMapping, AFailedUpdateChangesNothing) {
  QFile::copy(dir.filePath(u"types.arxml"_qs), dir.filePath(u"copy.arxml"_qs));
  // Refused are a bad value, an unknown key after a valid line, a word that is no switch, an
  // unknown project, an element that is no project, a missing platform package and a report path
  // on a foreign file.
  struct Case {
    const char* project;
    const char* settings;
    const char* report;
    HRESULT hr;
  } cases[] = {
      {"DemoEcu", "TypeChoice=Other", "", E_INVALIDARG},
      {"DemoEcu", "CreateComplexTypes=1\nColour=red", "", E_INVALIDARG},
      {"DemoEcu", "PreferInteger=maybe", "", E_INVALIDARG},
      {"NoSuchEcu", "", "", E_INVALIDARG},
      {"/Swcs/Dash", "", "", E_INVALIDARG},
      {"DemoEcu", "PlatformPackage=/Nowhere", "", E_INVALIDARG},
      {"DemoEcu", "", "copy.arxml", E_ACCESSDENIED},  // never over a file that is no report
  };
  for (const Case& c : cases) {
    const QString report = *c.report ? dir.filePath(QString::fromLatin1(c.report)) : QString();
    // The outputs start as the opposite of what is expected: a failed run has to empty the list,
    // and the modified flag has to be read back as false.
    QByteArray text = "left as it was";
    EXPECT_EQ(update->RunUpdate(t.Root(), QString::fromLatin1(c.project), QString::fromLatin1(c.settings), VARIANT_FALSE,
                                {}, report, &text),
              c.hr)
        << c.project << " " << c.settings;
    VARIANT_BOOL modified = VARIANT_TRUE;
    t.Root()->GetIsModified(&modified);
    EXPECT_EQ(modified, VARIANT_FALSE) << c.settings;
    EXPECT_TRUE(text.isEmpty()) << c.settings;
  }
  EXPECT_EQ(QFile(dir.filePath(u"copy.arxml"_qs)).size(), QFile(dir.filePath(u"types.arxml"_qs)).size());
  // Without the program's hooks the service has no mapping to offer.
  os::SetDataTypeMappingHooks({});
  ComPtr<os::IDataTypeMappingService> service;
  // S_FALSE passes SUCCEEDED, so a caller has to compare the code or test the pointer. The update
  // answers with a real failure code instead.
  EXPECT_EQ(types->GetDataTypeMappingService(&service), S_FALSE);
  EXPECT_EQ(update->RunUpdate(t.Root(), {}, {}, VARIANT_FALSE, {}, {}, nullptr), E_NOTIMPL);
}

}  // namespace
