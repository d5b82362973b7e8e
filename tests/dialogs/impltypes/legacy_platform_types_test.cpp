// Moving a workspace's references from its legacy platform types to the AUTOSAR ones, on
// workspaces as other tools write them: the legacy types and constraints in packages shared by
// two files, the AUTOSAR platform types imported beside them, users in interfaces, data types
// and mapping sets, and one user in a write-protected file.
#include "dialogs/impltypes/legacy_platform_types.h"

#include "dialog_fixture.h"
#include "platform/objsrv/roles.h"
#include "tests/util/output_sink.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

constexpr char kStart[] = "Replacing legacy references to AUTOSAR PlatformTypes\n";
constexpr char kNoLegacyTypes[] =
    "Legacy package /DataTypes/PlatformTypes not found. No data type platform types to migrate.\n";
constexpr char kNoPlatformTypes[] =
    "AUTOSAR Patform Types package /AUTOSAR_Platform/ImplementationDataTypes not found. Platform Types cannot be "
    "migrated. Please import AR_PlatformTypes_AR4.arxml from Predefines directory first.\n";
constexpr char kNoLegacyConstrs[] = "Legacy package /DataTypes/DataConstrs not found. No data constr to migrate.\n";
constexpr char kNoPlatformConstrs[] =
    "AUTOSAR Patform Types package /AUTOSAR_Platform/DataConstrs not found. Platform Types cannot be migrated. "
    "Please import AR_PlatformTypes_AR4.arxml from Predefines directory first.\n";

constexpr char kLegacyU8[] = "/DataTypes/PlatformTypes/uint8";
constexpr char kLegacyU16[] = "/DataTypes/PlatformTypes/uint16";
constexpr char kLegacyConstr[] = "/DataTypes/DataConstrs/uint8_DataConstr";
constexpr char kU8[] = "/AUTOSAR_Platform/ImplementationDataTypes/uint8";
constexpr char kU16[] = "/AUTOSAR_Platform/ImplementationDataTypes/uint16";
constexpr char kConstr[] = "/AUTOSAR_Platform/DataConstrs/uint8_DataConstr";

class LegacyPlatformTypesTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("legacy_types"); }
  QStringList FixtureFiles() const override { return files; }

  QString Target(const char* path, Prop prop) {
    const ComPtr<IElement> e = Find(QString::fromLatin1(path));
    EXPECT_TRUE(e) << path;
    QString target;
    if (e) e->GetReferencePath(prop, &target);
    return target;
  }
  QStringList Lines() const {
    QStringList out;
    for (const auto& l : output.lines) out << l.text;
    return out;
  }
  // The data type maps of the mapping set, as "application -> implementation".
  QStringList Maps() {
    QStringList out;
    ComPtr<mr::objsrv::ICollection> maps;
    Find(u"/Mappings/Lamp_Mapping"_qs)->GetChildrenOfKind(mr::objsrv::kind::kDataTypeMap, &maps);
    int n = 0;
    maps->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> m;
      maps->GetItem(i, &m);
      QString app, impl;
      m->GetReferencePath(Prop::MappedApplicationType, &app);
      m->GetReferencePath(Prop::MappedImplementationType, &impl);
      out << app + u" -> "_qs + impl;
    }
    return out;
  }

  QStringList files{u"legacy_types.arxml"_qs, u"legacy_constrs.arxml"_qs, u"autosar_types.arxml"_qs,
                    u"autosar_constrs.arxml"_qs, u"users.arxml"_qs};
  RecordingOutputWindow output;
};

TEST_F(LegacyPlatformTypesTest, EveryUserMovesToTheAutosarTypeOfItsNameAndTheLegacyTypesStay) {
  ReplaceLegacyPlatformTypes(t.Root());
  EXPECT_EQ(Lines(), QStringList{kStart});
  struct Case {
    const char* user;
    Prop prop;
    const char* target;
  } cases[] = {
      {"/Interfaces/LampState_If/Brightness", Prop::DataType, kU8},
      {"/Interfaces/Dimmer_If/SetLevel/Level", Prop::DataType, kU16},
      {"/Types/Brightness_T", Prop::ReferencedType, kU8},
      {"/Interfaces/LampState_If/Brightness", Prop::DataConstraint, kConstr},
      {"/Types/Brightness_T", Prop::DataConstraint, kConstr},
      {"/Components/LampStore/Level/LevelRam", Prop::DataType, kU16},
      // No AUTOSAR type of its name: it keeps its legacy type, and nothing is written about it.
      {"/Interfaces/LampState_If/Ticks", Prop::DataType, "/DataTypes/PlatformTypes/OldCounter"},
  };
  for (const Case& c : cases) EXPECT_EQ(Target(c.user, c.prop), QString::fromLatin1(c.target)) << c.user;
  // The port-defined argument value of a port API option has no name of its own.
  const auto firstChild = [](IElement* parent, int kind) {
    ComPtr<mr::objsrv::ICollection> children;
    ComPtr<IElement> child;
    if (parent && parent->GetChildrenOfKind(kind, &children) == S_OK) children->GetItem(1, &child);
    return child;
  };
  const ComPtr<IElement> option = firstChild(Find(u"/Components/Lamp/LampBehavior"_qs).Get(), mr::objsrv::kind::kPortApiOption);
  const ComPtr<IElement> argValue = firstChild(option.Get(), mr::objsrv::kind::kPortDefinedArgumentValue);
  ASSERT_TRUE(argValue);
  QString argType;
  argValue->GetReferencePath(Prop::DataType, &argType);
  EXPECT_EQ(argType, QString::fromLatin1(kU8));
  // The map's implementation side moves; a map from a legacy type keeps its application side.
  EXPECT_EQ(Maps(), QStringList({u"/Types/Level_A -> "_qs + kU16, kLegacyU8 + u" -> /Types/Brightness_T"_qs}));
  for (const char* legacy : {kLegacyU8, kLegacyU16, kLegacyConstr}) EXPECT_TRUE(Find(QString::fromLatin1(legacy)));

  // A second run finds nothing left to move.
  ResetEvents();
  ReplaceLegacyPlatformTypes(t.Root());
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty());
}

class ProtectedUserTest : public LegacyPlatformTypesTest {
 protected:
  ProtectedUserTest() {
    files << u"protected.arxml"_qs;
    readOnlyFiles << u"protected.arxml"_qs;
  }
};

TEST_F(ProtectedUserTest, AUserInAWriteProtectedFileIsNamedAndKept) {
  ReplaceLegacyPlatformTypes(t.Root());
  const QString skipped = QStringLiteral(
      "Skipping update of item due read-only flag. Please remove write protection from file, reload the workspace "
      "and execute the 'Replace legacy types' again.\n\nItem: SupplierLevel\n");
  EXPECT_EQ(Lines(), QStringList({kStart, skipped}));
  EXPECT_EQ(Target("/Supplier/Supplier_If/SupplierLevel", Prop::DataType), kLegacyU8);
  EXPECT_EQ(Target("/Interfaces/LampState_If/Brightness", Prop::DataType), kU8);
}

// Which packages the workspace lacks decides how far the run goes. A reference to a missing
// legacy element keeps its path.
struct MissingCase {
  const char* name;
  const char* without;
  QStringList lines;
  const char* brightnessType;
  const char* brightnessConstr;
};

class MissingPackageTest : public LegacyPlatformTypesTest, public ::testing::WithParamInterface<MissingCase> {
 protected:
  MissingPackageTest() { files.removeAll(QString::fromLatin1(GetParam().without)); }
};

TEST_P(MissingPackageTest, EndsOrSkipsItsPass) {
  const MissingCase& c = GetParam();
  ReplaceLegacyPlatformTypes(t.Root());
  EXPECT_EQ(Lines(), c.lines);
  EXPECT_EQ(Target("/Interfaces/LampState_If/Brightness", Prop::DataType), QString::fromLatin1(c.brightnessType));
  EXPECT_EQ(Target("/Interfaces/LampState_If/Brightness", Prop::DataConstraint), QString::fromLatin1(c.brightnessConstr));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPackageTest,
    ::testing::Values(
        MissingCase{"NoLegacyTypes", "legacy_types.arxml", {kStart, kNoLegacyTypes}, kLegacyU8, kConstr},
        // Without the AUTOSAR types nothing moves, the constraints neither.
        MissingCase{"NoAutosarTypes", "autosar_types.arxml", {kStart, kNoPlatformTypes}, kLegacyU8, kLegacyConstr},
        MissingCase{"NoLegacyConstraints", "legacy_constrs.arxml", {kStart, kNoLegacyConstrs}, kU8, kLegacyConstr},
        MissingCase{"NoAutosarConstraints", "autosar_constrs.arxml", {kStart, kNoPlatformConstrs}, kU8,
                    kLegacyConstr}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
