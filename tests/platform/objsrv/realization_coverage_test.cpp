// What the component type and port interface dialogs and the structure editors read and write
// of a component's realization and of its interfaces' data elements, on a workspace opened
// through persistence from files as other tools write them (the same names in two departments,
// an empty container, an implementation in a package of its own): the handling of invalid values
// in the interface's invalidation policies, the internal behaviour's name and the implementation
// that names it, service proxies, hardware abstractions and complex drivers, the code type in the
// implementation's code descriptors, implementations and port terminators that go with what they
// belong to. What is written is saved, checked against the content model and read back.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "xml_fixture.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define SEAT "/Body/Interfaces/Seat/"

class RealizationWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("realization", {"interfaces.arxml", "swcs.arxml"}); }
};

TEST_F(RealizationWorkspace, HandleInvalidIsReadFromTheInterfacesPolicies) {
  CheckRows(t.model(), {
      {SEAT "Speed", {}, Prop::ExtInteger, "0"},     // KEEP
      {SEAT "Level", {}, Prop::ExtInteger, "1"},     // REPLACE
      {SEAT "Position", {}, Prop::ExtInteger, "2"},  // no policy: none
      {SEAT "Heat", {}, Prop::ExtInteger, "-1"},     // EXTERNAL-REPLACEMENT: no value of the model
      {"/Chassis/Interfaces/Seat/Speed", {}, Prop::ExtInteger, "2"},
      {"/Body/Interfaces/Store/Counter", {}, Prop::ExtInteger, "2"},  // NV data: never any
  });
}

TEST_F(RealizationWorkspace, HandleInvalidWritesThePolicyOfItsElement) {
  EXPECT_EQ(Write(SEAT "Position", Prop::ExtInteger, 1), S_OK);
  EXPECT_EQ(Write(SEAT "Speed", Prop::ExtInteger, 2), S_OK);   // the policy goes
  EXPECT_EQ(Write(SEAT "Level", Prop::ExtInteger, 0), S_OK);
  EXPECT_EQ(Write("/Chassis/Interfaces/Seat/Speed", Prop::ExtInteger, 1), S_OK);  // the container is made
  EXPECT_EQ(Write("/Body/Interfaces/Lamp/Bright", Prop::ExtInteger, 0), S_OK);    // into the empty one
  // Out of range, and NV data elements, which have no policies: refused, nothing written.
  EXPECT_EQ(Write(SEAT "Position", Prop::ExtInteger, 3), E_INVALIDARG);
  EXPECT_EQ(Write("/Body/Interfaces/Store/Counter", Prop::ExtInteger, 1), MR_E_WRONG_KIND);
  EXPECT_EQ(Write("/Body/Interfaces/Store/Counter", Prop::ExtInteger, 2), S_OK);
  // The policy follows a rename, goes along on a move and with a delete.
  ASSERT_EQ(Find(SEAT "Position")->SetShortName(QStringLiteral("Place")), S_OK);
  ASSERT_EQ(t.Service()->MoveInto(Find(SEAT "Level").Get(), Find("/Body/Interfaces/Lamp").Get()), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(Find(SEAT "Heat")->Delete(), S_OK);
  // A copy handles invalid values as its original, beside it and in another interface.
  ComPtr<IElement> copy;
  ASSERT_EQ(t.Service()->CopyInto(Find("/Body/Interfaces/Lamp/Bright").Get(), Find("/Chassis/Interfaces/Seat").Get(), 0, &copy), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(t.Service()->Duplicate(Find(SEAT "Place").Get(), kDeepUniqueCopy, &copy), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("interfaces.arxml"), "");
  const QByteArray saved = FileBytes("interfaces.arxml");
  EXPECT_EQ(saved.indexOf("/Body/Interfaces/Seat/Heat"), -1);   // no policy names what is gone
  EXPECT_EQ(saved.indexOf("/Body/Interfaces/Seat/Speed"), -1);
  EXPECT_NE(saved.indexOf("<!-- the speed keeps its last value -->"), -1);  // what the file holds stays

  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {SEAT "Place", {}, Prop::ExtInteger, "1"},
      {SEAT "Speed", {}, Prop::ExtInteger, "2"},
      {"/Body/Interfaces/Lamp/Level", {}, Prop::ExtInteger, "0"},
      {"/Body/Interfaces/Lamp/Bright", {}, Prop::ExtInteger, "0"},
      {"/Chassis/Interfaces/Seat/Speed", {}, Prop::ExtInteger, "1"},
      {"/Chassis/Interfaces/Seat/Bright", {}, Prop::ExtInteger, "0"},
      {SEAT "Place_1", {}, Prop::ExtInteger, "1"},
      {"/Body/Interfaces/Store/Counter", {}, Prop::ExtInteger, "2"},
  });
  // Each policy is the one of its element: the seat interface holds one, the lamp two.
  auto Policies = [&](const char* path) {
    ComPtr<IElement> e = again.Find(QString::fromLatin1(path));
    ComPtr<ICollection> referrers;
    int n = 0;
    if (e && e->GetAllReferrers(&referrers) == S_OK) referrers->GetCount(&n);
    return n;
  };
  EXPECT_EQ(Policies(SEAT "Place"), 1);
  EXPECT_EQ(Policies("/Body/Interfaces/Lamp/Level"), 1);
}

TEST_F(RealizationWorkspace, BehaviourAndImplementationOfAComponentType) {
  CheckRows(t.model(), {
      {"/Body/Swcs/SeatCtrl", {}, Prop::InternalBehaviorName, "SeatBeh"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::Implementation, "/Body/Implementations/SeatCtrl_Impl"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::ImplementationAutoNamed, "false"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::InternalBehaviorAutoNamed, "false"},
      {"/Body/Implementations/SeatCtrl_Impl", {}, Prop::ComponentType, "/Body/Swcs/SeatCtrl"},
  });
  auto seat = Find("/Body/Swcs/SeatCtrl");
  int kind = 0;
  ComPtr<IElement> impl;
  ASSERT_EQ(seat->GetReference(Prop::Implementation, &impl), S_OK);
  impl->GetModelTypeId(&kind);
  EXPECT_EQ(kind, kind::kSwcImplementation);
  // A type without behaviour has no implementation yet; the reference follows the model.
  ComPtr<IElement> none;
  EXPECT_EQ(Find("/Body/Swcs/Lamp")->GetReference(Prop::Implementation, &none), S_FALSE);
  EXPECT_EQ(Find("/Body/Swcs/Lamp")->SetReference(Prop::Implementation, impl.Get()), E_INVALIDARG);
  mr::com::ClearErrorInfo();

  // The dialogs' store: the behaviour renamed (what names its runnable follows), the names
  // chosen by hand, the implementation moved into another package under another name in one
  // write, and a new implementation for the lamp, whose behaviour is made for it.
  Set(seat, Prop::InternalBehaviorName, QStringLiteral("SeatCtrl_InternalBehavior"));
  Set(seat, Prop::InternalBehaviorAutoNamed, true);
  Set(seat, Prop::ImplementationAutoNamed, true);
  EXPECT_EQ(seat->SetProperty(Prop::InternalBehaviorName, QStringLiteral("no name")), E_INVALIDARG);
  mr::com::ClearErrorInfo();
  // A composition has no behaviour to name.
  EXPECT_EQ(Write("/Body/Swcs/Front", Prop::InternalBehaviorName, QStringLiteral("Front_InternalBehavior")), MR_E_WRONG_KIND);
  ASSERT_EQ(t.Service()->MoveAndRename(impl.Get(), Find("/Body/Swcs").Get(), QStringLiteral("SeatCtrl_Implementation")), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  auto lamp = Find("/Body/Swcs/Lamp");
  auto lampImpl = Make(kind::kSwcImplementation, Find("/Body/Implementations"), "Lamp_Implementation");
  Ref(lampImpl, Prop::ComponentType, lamp);
  // Compositions have no behaviour to implement.
  EXPECT_EQ(lampImpl->SetReference(Prop::ComponentType, Find("/Body/Swcs/Front").Get()), MR_E_WRONG_KIND);
  mr::com::ClearErrorInfo();
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {"/Body/Swcs/SeatCtrl", {}, Prop::InternalBehaviorName, "SeatCtrl_InternalBehavior"},
      {"/Body/Swcs/SeatCtrl/SeatCtrl_InternalBehavior/Cyclic", {}, Prop::Runnable,
       "/Body/Swcs/SeatCtrl/SeatCtrl_InternalBehavior/Main"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::Implementation, "/Body/Swcs/SeatCtrl_Implementation"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::ImplementationAutoNamed, "true"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::InternalBehaviorAutoNamed, "true"},
      {"/Body/Swcs/SeatCtrl_Implementation", {}, Prop::ComponentType, "/Body/Swcs/SeatCtrl"},
      {"/Body/Swcs/Lamp", {}, Prop::Implementation, "/Body/Implementations/Lamp_Implementation"},
      {"/Body/Implementations/Lamp_Implementation", {}, Prop::ComponentType, "/Body/Swcs/Lamp"},
  });
}

TEST_F(RealizationWorkspace, AServiceProxyIsAnApplicationTypeWithTheFlag) {
  CheckRows(t.model(), {
      {"/Body/Swcs/SeatProxy", {}, Prop::ComponentKind, "73"},
      {"/Body/Swcs/SeatProxy", {}, Prop::ComponentCategoryFlag3, "true"},
      {"/Body/Swcs/SeatCtrl", {}, Prop::ComponentCategoryFlag3, "false"},
      // IS-SERVICE omitted: not a service interface
      {"/Body/Interfaces/Lamp", {}, Prop::IsService, "false"},
      {"/Body/Interfaces/Seat", {}, Prop::IsService, "false"},
  });
  // The flag is the tag: setting it makes the lamp a proxy (its prototype's reference follows),
  // clearing it makes the proxy a plain application type; other kinds are no proxies.
  Set(Find("/Body/Swcs/Lamp"), Prop::ComponentCategoryFlag3, true);
  Set(Find("/Body/Swcs/SeatProxy"), Prop::ComponentCategoryFlag3, false);
  EXPECT_EQ(Write("/Body/Swcs/Motor", Prop::ComponentCategoryFlag3, true), MR_E_WRONG_KIND);
  EXPECT_EQ(Write("/Body/Swcs/Motor", Prop::ComponentCategoryFlag3, false), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");
  const QByteArray saved = FileBytes("swcs.arxml");
  EXPECT_NE(saved.indexOf("<TYPE-TREF DEST=\"SERVICE-PROXY-SW-COMPONENT-TYPE\">/Body/Swcs/Lamp</TYPE-TREF>"), -1);
  EXPECT_NE(saved.indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Body/Swcs/SeatProxy</TYPE-TREF>"), -1);
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {"/Body/Swcs/Lamp", {}, Prop::ComponentCategoryFlag3, "true"},
      {"/Body/Swcs/Lamp", {}, Prop::ComponentKind, "73"},
      {"/Body/Swcs/SeatProxy", {}, Prop::ComponentCategoryFlag3, "false"},
      {"/Body/Swcs/Front/FrontLamp", {}, Prop::ComponentType, "/Body/Swcs/Lamp"},
  });
}

TEST_F(RealizationWorkspace, PortTerminatorsGoWithWhatTheyTerminate) {
  auto front = Find("/Body/Swcs/Front");
  ASSERT_EQ(Count(front, kind::kPortTerminator), 3);
  // The seat's diagnosis port goes: its terminator in the composition with it.
  ASSERT_EQ(Find("/Body/Swcs/SeatCtrl/Diag")->Delete(), S_OK);
  EXPECT_EQ(Count(front, kind::kPortTerminator), 2);
  // The lamp prototype goes: the terminator that names it as context with it.
  ASSERT_EQ(Find("/Body/Swcs/Front/FrontLamp")->Delete(), S_OK);
  EXPECT_EQ(Count(front, kind::kPortTerminator), 1);
  // The terminator of the composition's own port stays while the port does.
  CheckRows(t.model(), {{"/Body/Swcs/Front", {{kind::kPortTerminator, 1}}, Prop::TerminatedPort, "/Body/Swcs/Front/Spare"}});
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");
  const QByteArray saved = FileBytes("swcs.arxml");
  EXPECT_EQ(saved.indexOf("/Body/Swcs/SeatCtrl/Diag"), -1);
  EXPECT_EQ(saved.indexOf("/Body/Swcs/Front/FrontLamp"), -1);
  TestingModel again;
  Reload(&again);
  ComPtr<IElement> reread = again.Find(QStringLiteral("/Body/Swcs/Front"));
  ASSERT_TRUE(reread);
  ComPtr<ICollection> terminators;
  ASSERT_EQ(reread->GetChildrenOfKind(kind::kPortTerminator, &terminators), S_OK);
  int n = 0;
  terminators->GetCount(&n);
  EXPECT_EQ(n, 1);
}

}  // namespace

namespace {

// Files of older versions of this tool kept the service-proxy flag and the handling of invalid
// values in the tool's own data: they read as they were, and a write puts them in their AUTOSAR
// form and takes the tool data away.
TEST_F(RealizationWorkspace, FlagsOfOlderFilesReadAndMoveIntoTheirAutosarForm) {
  CheckRows(t.model(), {
      {"/Body/Swcs/OldProxy", {}, Prop::ComponentCategoryFlag3, "true"},
      {"/Body/Interfaces/Lamp/Dim", {}, Prop::ExtInteger, "1"},
  });
  Set(Find("/Body/Swcs/OldProxy"), Prop::ComponentCategoryFlag3, false);
  Set(Find("/Body/Interfaces/Lamp/Dim"), Prop::ExtInteger, 0);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("swcs.arxml"), "");
  EXPECT_EQ(SchemaIssues("interfaces.arxml"), "");
  EXPECT_FALSE(FileBytes("swcs.arxml").contains("<SD GID=\"ServiceProxy\">"));
  EXPECT_FALSE(FileBytes("interfaces.arxml").contains("<SD GID=\"ExtInteger\">"));
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {"/Body/Swcs/OldProxy", {}, Prop::ComponentCategoryFlag3, "false"},
      {"/Body/Interfaces/Lamp/Dim", {}, Prop::ExtInteger, "0"},
  });
}

}  // namespace

namespace {

#define DRV "/Drivers/"

// Drivers and services as another tool writes them, beside types of ours with the marks only
// the tool data can hold.
class DriversWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("realization", {"drivers.arxml"}); }
};

// The realization and the three category flags of a component type follow its tag; a type of
// the service layer is a service realization by its mark; a write of a flag retags the type
// (what names it by its meta-class follows) and moves what an older file kept in the tool data.
TEST_F(DriversWorkspace, CategoryFlagsAreTheTag) {
  CheckRows(t.model(), {
      {DRV "IoHwAb", {}, Prop::ComponentKind, "73"},
      {DRV "IoHwAb", {}, Prop::ComponentCategoryFlag1, "true"},
      {DRV "IoHwAb", {}, Prop::ComponentCategoryFlag2, "false"},
      {DRV "IoHwAb", {}, Prop::ComponentCategoryFlag3, "false"},
      {DRV "FlashDrv", {}, Prop::ComponentKind, "73"},
      {DRV "FlashDrv", {}, Prop::ComponentCategoryFlag1, "false"},
      {DRV "FlashDrv", {}, Prop::ComponentCategoryFlag2, "true"},
      {DRV "Watchdog", {}, Prop::ComponentKind, "195"},
      {DRV "Watchdog", {}, Prop::ComponentCategoryFlag2, "false"},
      {DRV "DioAb", {}, Prop::ComponentKind, "195"},
      {DRV "DioAb", {}, Prop::ComponentCategoryFlag1, "true"},
      {DRV "OldAb", {}, Prop::ComponentKind, "73"},
      {DRV "OldAb", {}, Prop::ComponentCategoryFlag1, "true"},
      {DRV "Heater", {}, Prop::ComponentCategoryFlag1, "false"},
      {DRV "Heater", {}, Prop::ComponentCategoryFlag3, "false"},
  });
  // A service becomes a complex driver of the service layer, a complex driver a hardware
  // abstraction, the service-layer abstraction a plain service, the older file's abstraction
  // a service proxy (its old flag gives way), the abstraction with hardware a complex driver.
  EXPECT_EQ(Write(DRV "Watchdog", Prop::ComponentCategoryFlag2, true), S_OK);
  EXPECT_EQ(Write(DRV "FlashDrv", Prop::ComponentCategoryFlag1, true), S_OK);
  EXPECT_EQ(Write(DRV "DioAb", Prop::ComponentCategoryFlag1, false), S_OK);
  EXPECT_EQ(Write(DRV "OldAb", Prop::ComponentCategoryFlag3, true), S_OK);
  EXPECT_EQ(Write(DRV "IoHwAb", Prop::ComponentCategoryFlag2, true), S_OK);
  EXPECT_EQ(Write(DRV "Heater", Prop::ComponentCategoryFlag2, false), S_OK);  // not set: nothing changes
  // Refused, nothing written: a service is no proxy; the hardware the driver names has no place
  // in an application type; compositions have none of the flags.
  EXPECT_EQ(Write(DRV "DioAb", Prop::ComponentCategoryFlag3, true), MR_E_WRONG_KIND);
  EXPECT_EQ(Write(DRV "IoHwAb", Prop::ComponentCategoryFlag2, false), MR_E_WRONG_KIND);
  EXPECT_EQ(Write(DRV "Board", Prop::ComponentCategoryFlag1, true), MR_E_WRONG_KIND);
  CheckRows(t.model(), {
      {DRV "Watchdog", {}, Prop::ComponentKind, "195"},
      {DRV "OldAb", {}, Prop::ComponentCategoryFlag1, "false"},
      {DRV "OldAb", {}, Prop::ComponentCategoryFlag3, "true"},
      {DRV "IoHwAb", {}, Prop::ComponentCategoryFlag1, "false"},
  });

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("drivers.arxml"), "");
  const QByteArray saved = FileBytes("drivers.arxml");
  EXPECT_NE(saved.indexOf("<TYPE-TREF DEST=\"ECU-ABSTRACTION-SW-COMPONENT-TYPE\">/Drivers/FlashDrv</TYPE-TREF>"), -1);
  EXPECT_NE(saved.indexOf("<TYPE-TREF DEST=\"COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE\">/Drivers/Watchdog</TYPE-TREF>"), -1);
  EXPECT_FALSE(saved.contains("ComponentCategoryFlag1"));
  EXPECT_EQ(saved.count("<SD GID=\"ServiceLayer\">true</SD>"), 1);  // the watchdog's, not the plain service's
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {DRV "Watchdog", {}, Prop::ComponentKind, "195"},
      {DRV "Watchdog", {}, Prop::ComponentCategoryFlag2, "true"},
      {DRV "FlashDrv", {}, Prop::ComponentKind, "73"},
      {DRV "FlashDrv", {}, Prop::ComponentCategoryFlag1, "true"},
      {DRV "FlashDrv", {}, Prop::ComponentCategoryFlag2, "false"},
      {DRV "DioAb", {}, Prop::ComponentKind, "195"},
      {DRV "DioAb", {}, Prop::ComponentCategoryFlag1, "false"},
      {DRV "OldAb", {}, Prop::ComponentCategoryFlag3, "true"},
      {DRV "OldAb", {}, Prop::ComponentCategoryFlag1, "false"},
      {DRV "IoHwAb", {}, Prop::ComponentKind, "73"},
      {DRV "IoHwAb", {}, Prop::ComponentCategoryFlag2, "true"},
      {DRV "Board", {{kind::kComponentPrototype, 1}}, Prop::ComponentType, DRV "FlashDrv"},
  });
}

// The code type is the category of the source or object code in the implementation's code
// descriptors (a header beside it says nothing); a type with object code and no implementation
// yet gets one as the dialogs name it.
TEST_F(DriversWorkspace, CodeTypeIsTheImplementationsCodeDescriptor) {
  CheckRows(t.model(), {
      {DRV "FlashDrv", {}, Prop::CodeType, "1"},
      {DRV "Heater", {}, Prop::CodeType, "0"},
      {DRV "Watchdog", {}, Prop::CodeType, "0"},  // no implementation: source code
      {DRV "IoHwAb", {}, Prop::CodeType, "0"},
  });
  EXPECT_EQ(Write(DRV "FlashDrv", Prop::CodeType, 0), S_OK);
  EXPECT_EQ(Write(DRV "Heater", Prop::CodeType, 1), S_OK);
  EXPECT_EQ(Write(DRV "Watchdog", Prop::CodeType, 1), S_OK);
  EXPECT_EQ(Write(DRV "IoHwAb", Prop::CodeType, 0), S_OK);  // source code: nothing made for it
  auto dioImpl = Make(kind::kSwcImplementation, Find("/Drivers"), "DioAbImpl");
  Ref(dioImpl, Prop::ComponentType, Find(DRV "DioAb"));
  EXPECT_EQ(Write(DRV "DioAb", Prop::CodeType, 1), S_OK);  // its first code descriptor
  EXPECT_EQ(Write(DRV "Heater", Prop::CodeType, 2), E_INVALIDARG);
  EXPECT_EQ(Write(DRV "Board", Prop::CodeType, 1), MR_E_WRONG_KIND);
  EXPECT_EQ(Write(DRV "Board", Prop::CodeType, 0), S_OK);
  ComPtr<IElement> none;
  EXPECT_EQ(Find(DRV "IoHwAb")->GetReference(Prop::Implementation, &none), S_FALSE);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("drivers.arxml"), "");
  const QByteArray saved = FileBytes("drivers.arxml");
  EXPECT_NE(saved.indexOf("<CATEGORY>SWHDR</CATEGORY>"), -1);  // the header stays as it was
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {DRV "FlashDrv", {}, Prop::CodeType, "0"},
      {DRV "Heater", {}, Prop::CodeType, "1"},
      {DRV "Watchdog", {}, Prop::CodeType, "1"},
      {DRV "Watchdog", {}, Prop::Implementation, DRV "Watchdog_Implementation"},
      {DRV "Watchdog_Implementation", {}, Prop::ComponentType, DRV "Watchdog"},
      {DRV "DioAb", {}, Prop::CodeType, "1"},
      {DRV "IoHwAb", {}, Prop::CodeType, "0"},
  });
}

// An implementation goes with the component type whose behaviour it names; a copy of a type has
// no implementation of its own until it is stored (the original keeps its own).
TEST_F(DriversWorkspace, ImplementationsGoWithTheirComponentType) {
  ComPtr<IElement> copy;
  ASSERT_EQ(t.Service()->Duplicate(Find(DRV "FlashDrv").Get(), kDeepUniqueCopy, &copy), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<IElement> impl;
  EXPECT_EQ(copy->GetReference(Prop::Implementation, &impl), S_FALSE);
  ASSERT_EQ(Find(DRV "Heater")->Delete(), S_OK);
  ASSERT_EQ(Find(DRV "FlashDrv")->Delete(), S_OK);
  EXPECT_FALSE(t.Find(QStringLiteral(DRV "HeaterImpl")));
  EXPECT_FALSE(t.Find(QStringLiteral(DRV "FlashDrv_Implementation")));
  EXPECT_TRUE(t.Find(QStringLiteral(DRV "FlashDrv_1")));

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("drivers.arxml"), "");
  const QByteArray saved = FileBytes("drivers.arxml");
  EXPECT_FALSE(saved.contains("BEHAVIOR-REF"));
  EXPECT_FALSE(saved.contains("HeaterImpl"));
  EXPECT_FALSE(saved.contains("FlashDrv_Implementation"));
}

#undef DRV

}  // namespace

namespace {

// An implementation in a read-only file stays when its component type goes (unresolved, as the
// file holds it); the one in a writable file goes with the type.
TEST(RealizationReadOnly, ImplementationsOfReadOnlyFilesStay) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("swcs.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Pump</SHORT-NAME><INTERNAL-BEHAVIORS>
    <SWC-INTERNAL-BEHAVIOR><SHORT-NAME>PumpBeh</SHORT-NAME></SWC-INTERNAL-BEHAVIOR>
  </INTERNAL-BEHAVIORS></APPLICATION-SW-COMPONENT-TYPE>
  <SWC-IMPLEMENTATION><SHORT-NAME>PumpImpl</SHORT-NAME>
    <BEHAVIOR-REF DEST="SWC-INTERNAL-BEHAVIOR">/Swcs/Pump/PumpBeh</BEHAVIOR-REF></SWC-IMPLEMENTATION>
</ELEMENTS></AR-PACKAGE>)"));
  m->AddDocument("delivered.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Delivered</SHORT-NAME><ELEMENTS>
  <SWC-IMPLEMENTATION><SHORT-NAME>PumpLib</SHORT-NAME>
    <BEHAVIOR-REF DEST="SWC-INTERNAL-BEHAVIOR">/Swcs/Pump/PumpBeh</BEHAVIOR-REF></SWC-IMPLEMENTATION>
</ELEMENTS></AR-PACKAGE>)"),
                 true);
  ComPtr<IElement> pump, impl, lib;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Swcs/Pump"), &pump), S_OK);
  ASSERT_EQ(pump->Delete(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_NE(m->FindByPath(QStringLiteral("/Swcs/PumpImpl"), &impl), S_OK);
  mr::com::ClearErrorInfo();
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Delivered/PumpLib"), &lib), S_OK);
  ComPtr<IElement> type;
  EXPECT_EQ(lib->GetReference(Prop::ComponentType, &type), MR_E_NOT_FOUND);  // unresolved
  mr::com::ClearErrorInfo();
  QVariant text;
  lib->GetProperty(Prop::ComponentType, &text);
  mr::com::ClearErrorInfo();
  EXPECT_EQ(text.toString(), QStringLiteral("/Swcs/Pump/PumpBeh"));
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SEAT
