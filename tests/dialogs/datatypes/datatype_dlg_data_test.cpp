// The data type dialog data base on the real object server: default packages of new compu
// methods and units, the rename with its referring elements, and the walk over nested types.
#include "datatype_fixture.h"
#include "platform/objsrv/schema.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::IPackageableElement;
using mr::objsrv::Prop;

namespace {

class DataTypeDlgDataTest : public DataTypeDialogTest {
 protected:
  VSmartPtr<VDataTypeDlgData> Data(const VSmartPtr<VDataTypeDlgConfig>& config) {
    VSmartPtr<VDataTypeDlgData> d(new VDataTypeDlgData(config));
    EXPECT_TRUE(d->Load(true));
    return d;
  }
  QString RefPath(const char* path, Prop p) {
    QString text;
    Find(path)->GetReferencePath(p, &text);
    return text;
  }
};

TEST_F(DataTypeDlgDataTest, DefaultPackagesOfNewCompuMethodsAndUnits) {
  struct Case {
    const char* element;  // an existing type, or empty for a new one in `package`
    const char* package;
    const char* compuPath;
    bool compuItem;
    const char* unitPath;
  } cases[] = {
      // /App/Types/DataTypeSemantics exists, /App/Types/DataTypeUnits does not.
      {"/App/Types/Speed", "", "/App/Types/DataTypeSemantics", true, "App/Types/DataTypeUnits"},
      {"", "/App/Types", "/App/Types/DataTypeSemantics", true, "App/Types/DataTypeUnits"},
      {"", "/Shared/Units", "Shared/Units/DataTypeSemantics", false, "Shared/Units/DataTypeUnits"},
      {"", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + c.package);
    auto d = Data(*c.element ? ConfigOf(c.element) : NewConfigIn(c.package, "Fresh"));
    EXPECT_EQ(d->GetCompuMethodPackagePath(), c.compuPath);
    EXPECT_EQ(bool(d->GetCompuMethodPackageItem()), c.compuItem);
    EXPECT_EQ(d->GetUnitPackagePath(), c.unitPath);
    EXPECT_FALSE(d->GetUnitPackageItem());
    EXPECT_EQ(d->GetNameText(), *c.element ? "Speed" : "Fresh");
  }
}

TEST_F(DataTypeDlgDataTest, AnOuterDialogHandsInTheNameAndThePackages) {
  auto d = Data(NewConfigIn("/App/Types", "Own"));
  d->SetNameText("ignored while the context is its own");
  EXPECT_EQ(d->GetNameText(), "Own");
  auto shared = Find("/Shared/CompuMethods").As<mr::objsrv::IPackage>();
  d->SetOuterContext("Element", shared, nullptr);
  EXPECT_EQ(d->GetNameText(), "Element");
  d->SetNameText("Renamed");
  EXPECT_EQ(d->GetNameText(), "Renamed");
  EXPECT_EQ(d->GetCompuMethodPackagePath(), "/Shared/CompuMethods");
  EXPECT_EQ(d->GetUnitPackagePath(), "");  // nothing handed in, nothing computed
  // A copy keeps the context choice but none of what was handed in.
  VDataTypeDlgData copy(*d);
  EXPECT_FALSE(copy.HasOwnContext());
  EXPECT_EQ(copy.GetNameText(), "");
  EXPECT_FALSE(copy.GetCompuMethodPackageItem());
}

TEST_F(DataTypeDlgDataTest, ARenameMovesEveryReferenceAndKeepsTheLocks) {
  const QByteArray sharedBefore = FileBytes("shared.arxml");
  auto d = Data(ConfigOf("/App/Types/Speed"));
  d->SetName("VehicleSpeed");
  ASSERT_TRUE(StoreInSet(d.Get()));
  ASSERT_TRUE(Find("/App/Types/VehicleSpeed"));
  for (const char* referrer : {"/App/Types/Wheel/Front", "/App/Types/Wheel/Rear", "/App/Types/Axle/Left",
                               "/App/Interfaces/VehicleSpeed/Value"})
    EXPECT_EQ(RefPath(referrer, Prop::DataType), "/App/Types/VehicleSpeed") << referrer;
  // The user's lock on the referring interface survives the rename.
  VARIANT_BOOL locked = VARIANT_FALSE;
  ASSERT_EQ(Find("/App/Interfaces/VehicleSpeed").As<IPackageableElement>()->GetLocked(&locked), S_OK);
  EXPECT_NE(locked, VARIANT_FALSE);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_TRUE(FileBytes("types.arxml").contains(">/App/Types/VehicleSpeed</APPLICATION-DATA-TYPE-REF>"));
  EXPECT_EQ(FileBytes("shared.arxml"), sharedBefore);  // written only when changed
}

TEST_F(DataTypeDlgDataTest, AReadOnlyReferrerRefusesTheRename) {
  auto d = Data(ConfigOf("/App/Types/Temperature"));
  d->SetName("CoolantTemp");
  // The sheet's validation names the problem and focuses the name...
  EXPECT_EQ(d->CheckSiblingNames(mr::objsrv::kind::kDataType, "CoolantTemp", 6941), 6941);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains("referenced by one or more read-only items")) << boxes.texts[0].toStdString();
  // ...and a store that gets there anyway refuses before anything is written.
  QString why;
  EXPECT_FALSE(StoreInSet(d.Get(), &why));
  EXPECT_TRUE(why.contains("/Supplier/CoolantTemperature")) << why.toStdString();
  EXPECT_TRUE(Find("/App/Types/Temperature"));
  EXPECT_EQ(RefPath("/Supplier/CoolantTemperature/Value", Prop::DataType), "/App/Types/Temperature");
}

TEST_F(DataTypeDlgDataTest, CollectReferencedElementsFindsCyclesOnOnePathOnly) {
  struct Case {
    const char* start;
    HRESULT result;
    QStringList collected;  // the set afterwards (it starts empty)
  } cases[] = {
      {"/App/Types/Wheel", E_CYCLIC_DEFINITION, {}},
      {"/App/Types/WheelHistory", E_CYCLIC_DEFINITION, {}},
      {"/App/Types/Axle", S_OK, {"/App/Types/Speed"}},  // two members of one type are no cycle
      // The walk ends at the numeric element type, which holds no types.
      {"/App/Types/SpeedHistory", E_INVALIDARG, {"/App/Types/Speed"}},
      {"/App/Types/Speed", E_INVALIDARG, {}},  // a numeric type holds no types
      {"", S_OK, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ModelObjectSet set;
    ComPtr<IElement> start = *c.start ? Find(c.start) : nullptr;
    EXPECT_EQ(CollectReferencedElements(start.Get(), set), c.result);
    if (c.result == E_CYCLIC_DEFINITION) continue;  // what was collected before the cycle is of no use
    QStringList paths;
    for (const auto& e : set) paths << mr::objsrv::PathOf(e.Get());
    EXPECT_EQ(paths, c.collected);
  }
}

TEST(DataTypeCategories, GroupsOfTheCategoryCodes) {
  for (int c = 7; c <= 23; ++c) {
    const bool valid = c >= 9 && c <= 21;
    const bool app = c == 9 || c == 10 || c == 11 || c == 13 || c == 15 || c == 20 || c == 21;
    EXPECT_EQ(IsValidDataTypeCategory(c), valid) << c;
    // One table answers for the object server, the business objects and the sheets.
    EXPECT_EQ(mr::objsrv::IsApplicationCategory(c), app) << c;
    EXPECT_EQ(mr::objsrv::IsImplementationCategory(c), valid && !app) << c;
    VARIANT_BOOL application = VARIANT_FALSE;
    EXPECT_EQ(SUCCEEDED(IsApplicationDataTypeCategory(c, &application)), valid) << c;
    if (valid) {
      EXPECT_EQ(application != VARIANT_FALSE, app) << c;
    }
  }
}

}  // namespace
