// What the com spec, port group and blueprint dialogs read and create: receiver and
// client/server com specs with their transformation props, port groups with outer ports and
// inner groups, the PNC mappings of an ECU project that refer to them, and blueprint init
// values, answered by a workspace opened through persistence from files as other tools write
// them; what they create, saved and checked against the AUTOSAR content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define LAMP "/Swcs/Body/Lamp/"

class ComSpecsWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("com_specs", {"interfaces.arxml", "components.arxml"}); }
};

TEST_F(ComSpecsWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues("interfaces.arxml"), "");
  EXPECT_EQ(SchemaIssues("components.arxml"), "");
}

TEST_F(ComSpecsWorkspace, ComSpecsAnswerWhatTheComSpecPagesRead) {
  constexpr int kSr = kind::kSenderReceiverComSpec, kCs = kind::kClientServerComSpec;
  constexpr int kProps = kind::kTransformationComSpecProps, kInit = kind::kInitValueSpec;
  CheckRows(t.model(), {
      // the receiver of a data element, end-to-end checked
      {LAMP "LevelIn", {{kSr, 1}}, Prop::AccessedElement, "/Interfaces/Body/Light/Level"},
      {LAMP "LevelIn", {{kSr, 1}}, Prop::AliveTimeout, "0.5"},
      {LAMP "LevelIn", {{kSr, 1}}, Prop::ReceiveFilter, "1"},
      {LAMP "LevelIn", {{kSr, 1}}, Prop::UsesEndToEndProtection, "true"},
      {LAMP "LevelIn", {{kSr, 1}}, Prop::HandleNeverReceived, "true"},
      {LAMP "LevelIn", {{kSr, 1}}, Prop::EnableUpdate, "true"},
      {LAMP "LevelIn", {{kSr, 1}}, Prop::InitValue, "/Shared/Zero"},
      {LAMP "LevelIn", {{kSr, 1}, {kInit, 1}}, Prop::ConstantKind, "4"},
      {LAMP "LevelIn", {{kSr, 1}, {kInit, 1}}, Prop::ReferencedConstant, "/Shared/Zero"},
      {LAMP "LevelIn", {{kSr, 1}, {kind::kNetworkRepresentation, 1}}, Prop::BaseType, "/Shared/Bus8"},
      {LAMP "LevelIn", {{kSr, 1}, {kind::kNetworkRepresentation, 1}}, Prop::CompuMethod, "/Shared/Percent"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::TransformationKind, "1"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::EndToEndCheckDisabled, "false"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MaxDeltaCounter, "3"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MaxErrorStateInit, "1"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MaxErrorStateInvalid, "2"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MaxErrorStateValid, "4"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MaxNoNewOrRepeatedData, "5"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MinOkStateInit, "0"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::MinOkStateValid, "6"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::SyncCounterInit, "7"},
      {LAMP "LevelIn", {{kSr, 1}, {kProps, 1}}, Prop::WindowSize, "8"},
      // the queued receiver of the same port, with user-defined transformation props
      {LAMP "LevelIn", {{kSr, 2}}, Prop::AccessedElement, "/Interfaces/Body/Light/Count"},
      {LAMP "LevelIn", {{kSr, 2}}, Prop::QueueLength, "5"},
      {LAMP "LevelIn", {{kSr, 2}, {kProps, 1}}, Prop::TransformationKind, "0"},
      // the sender
      {LAMP "LevelOut", {{kSr, 1}}, Prop::TransmissionAcknowledge, "true"},
      {LAMP "LevelOut", {{kSr, 1}}, Prop::TransmissionAcknowledgeTimeout, "0.25"},
      {LAMP "LevelOut", {{kSr, 1}}, Prop::UsesEndToEndProtection, "false"},
      {LAMP "LevelOut", {{kSr, 1}, {kInit, 1}}, Prop::ConstantKind, "1"},
      {LAMP "LevelOut", {{kSr, 1}, {kInit, 1}}, Prop::ValueText, "5"},
      // server and client
      {LAMP "DiagServer", {{kCs, 1}}, Prop::QueueLength, "3"},
      {LAMP "DiagServer", {{kCs, 1}, {kProps, 1}}, Prop::TransformationKind, "1"},
      {LAMP "DiagServer", {{kCs, 1}, {kProps, 1}}, Prop::EndToEndCheckDisabled, "true"},
      {LAMP "DiagServer", {{kCs, 1}, {kProps, 1}}, Prop::MaxDeltaCounter, "1"},
      {LAMP "DiagClient", {{kCs, 1}}, Prop::AccessedElement, "/Interfaces/Body/Diag/Read"},
      // the same names in the other department
      {"/Swcs/Chassis/Lamp/LevelIn", {{kSr, 1}}, Prop::AccessedElement, "/Interfaces/Chassis/Light/Level"},
      {"/Swcs/Chassis/Lamp/LevelIn", {{kSr, 1}}, Prop::ReceiveFilter, "0"},
      {"/Swcs/Chassis/Lamp/LevelIn", {{kSr, 1}}, Prop::AliveTimeout, "0"},
      // blueprint and its init value
      {"/Blueprints/LightBp", {}, Prop::PortInterface, "/Interfaces/Body/Light"},
      {"/Blueprints/LightBp", {{kind::kBlueprintInitValue, 1}}, Prop::AccessedElement, "/Interfaces/Body/Light/Level"},
      {"/Blueprints/LightBp", {{kind::kBlueprintInitValue, 1}}, Prop::InitValue, "/Shared/Zero"},
      {"/Blueprints/LightBp", {{kind::kBlueprintInitValue, 1}}, Prop::ConstantKind, "4"},
  });
}

// Counters the file leaves out read as absent, and com specs without transformation props have none.
TEST_F(ComSpecsWorkspace, MissingTransformationValuesAreAbsent) {
  auto props = RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kind::kTransformationComSpecProps, 1}});
  ASSERT_TRUE(props);
  QVariant v;
  EXPECT_EQ(props->GetProperty(Prop::MinOkStateInvalid, &v), S_FALSE);
  EXPECT_FALSE(v.isValid());
  // The user-defined form has no end-to-end values at all.
  auto user = RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 2}, {kind::kTransformationComSpecProps, 1}});
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GetProperty(Prop::MaxDeltaCounter, &v), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  auto client = RowElement(t.model(), LAMP "DiagClient", {{kind::kClientServerComSpec, 1}});
  EXPECT_EQ(Count(client, kind::kTransformationComSpecProps), 0);
  auto sender = RowElement(t.model(), LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}});
  EXPECT_EQ(Count(sender, kind::kTransformationComSpecProps), 0);
}

TEST_F(ComSpecsWorkspace, PortGroupsAndPncMappingsAnswerWhatThePortGroupDialogsRead) {
  constexpr int kOuter = kind::kPortGroupOuterPort, kInner = kind::kPortGroupInnerGroup;
  CheckRows(t.model(), {
      {LAMP "Lights", {{kOuter, 1}}, Prop::MemberPort, LAMP "LevelIn"},
      {LAMP "Lights", {{kOuter, 2}}, Prop::MemberPort, LAMP "LevelOut"},
      {"/Swcs/Body/Front/All", {{kInner, 1}}, Prop::TargetPortGroup, LAMP "Lights"},
      {"/Swcs/Body/Front/All", {{kInner, 1}}, Prop::ContextComponent, "/Swcs/Body/Front/LampA"},
      {"/System/Vehicle", {{kind::kPncMapping, 1}}, Prop::PncIdentifier, "12"},
      {"/System/Vehicle", {{kind::kPncMapping, 1}, {kind::kPncPortGroupRef, 1}}, Prop::TargetPortGroup, LAMP "Lights"},
      {"/System/Vehicle", {{kind::kPncMapping, 1}, {kind::kPncPortGroupRef, 1}}, Prop::ContextComponent,
       "/Swcs/Body/Front/LampA"},
      {"/System/Vehicle", {{kind::kPncMapping, 2}}, Prop::PncIdentifier, "13"},
  });
  // The groups are children of their owners, and the owner of a group is its component type.
  auto lamp = Find("/Swcs/Body/Lamp");
  EXPECT_EQ(Count(lamp, kind::kPortGroup), 1);
  EXPECT_EQ(Count(Find("/Swcs/Chassis/Lamp"), kind::kPortGroup), 0);
  ComPtr<IElement> owner;
  ASSERT_EQ(Find(LAMP "Lights")->GetOwner(&owner), S_OK);
  EXPECT_EQ(PathOf(owner.Get()), QStringLiteral("/Swcs/Body/Lamp"));
  EXPECT_EQ(Count(Find("/Swcs/Body/Front/All"), kOuter), 0);
  // The PDU groups of a PNC mapping, in the file's order (their names are the last steps).
  auto pnc = RowElement(t.model(), "/System/Vehicle", {{kind::kPncMapping, 1}});
  EXPECT_EQ(ListPaths(pnc, kPncPduGroupsRole),
            QStringList({"/Communication/PduGroups/BodyTx", "/Communication/PduGroups/BodyRx"}));
  EXPECT_EQ(ListPaths(RowElement(t.model(), "/System/Vehicle", {{kind::kPncMapping, 2}}), kPncPduGroupsRole), QStringList());
}

// Each creatable kind, created under each parent the dialogs create it under, with the values
// they write, saves into a file that the content model accepts and that reads back.
TEST_F(ComSpecsWorkspace, CreationsSaveInTheirAutosarForm) {
  // Transformation props of each form under a receiver, a server and a client com spec.
  struct PropsCase {
    const char* port;
    int comSpecKind;
    int position;
    int form;
  } cases[] = {{"/Swcs/Chassis/Lamp/LevelIn", kind::kSenderReceiverComSpec, 1, 1},
               {LAMP "DiagClient", kind::kClientServerComSpec, 1, 0},
               {LAMP "DiagClient", kind::kClientServerComSpec, 1, 1}};
  for (const PropsCase& c : cases) {
    auto props = Make(kind::kTransformationComSpecProps, RowElement(t.model(), c.port, {{c.comSpecKind, c.position}}), "", c.form);
    ASSERT_TRUE(props) << c.port;
    QVariant v;
    ASSERT_EQ(props->GetProperty(Prop::TransformationKind, &v), S_OK);
    EXPECT_EQ(v.toInt(), c.form) << c.port;
  }
  auto e2e = RowElement(t.model(), "/Swcs/Chassis/Lamp/LevelIn",
                        {{kind::kSenderReceiverComSpec, 1}, {kind::kTransformationComSpecProps, 1}});
  Set(e2e, Prop::EndToEndCheckDisabled, true);
  Set(e2e, Prop::WindowSize, 9);
  Set(e2e, Prop::MaxDeltaCounter, 2);
  Set(e2e, Prop::MinOkStateInvalid, 0);
  // A counter cleared again is gone from the file.
  Set(e2e, Prop::MaxDeltaCounter, QVariant());
  // The removal of props: the existing user-defined props of the queued receiver.
  auto queued = RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 2}});
  ComPtr<ICollection> existing;
  ComPtr<IElement> old;
  ASSERT_EQ(queued->GetChildrenOfKind(kind::kTransformationComSpecProps, &existing), S_OK);
  existing->GetItem(1, &old);
  ASSERT_TRUE(old);
  ASSERT_EQ(old->Delete(), S_OK);
  // A sender has no transformation props in AUTOSAR: refused.
  ComPtr<IElement> refused;
  auto sender = RowElement(t.model(), LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}});
  EXPECT_TRUE(FAILED(sender->CreateChild(kind::kTransformationComSpecProps, QString(), 1, &refused)));
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(refused);

  // A sender's network representation: the bus type and its conversion.
  auto representation = Make(kind::kNetworkRepresentation, sender);
  ASSERT_TRUE(representation);
  t.SetRef(representation, Prop::BaseType, Find("/Shared/Bus8"));
  t.SetRef(representation, Prop::CompuMethod, Find("/Shared/Percent"));

  // Init values, each an element of its own: a numeric one made, a constant reference replacing
  // a numeric value (it used to be written beside it, two values in one INIT-VALUE), one
  // removed; a com spec has no value kind of its own.
  auto chassisSpec = RowElement(t.model(), "/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}});
  Set(Make(kind::kInitValueSpec, chassisSpec, "", 1), Prop::ValueText, QStringLiteral("3"));
  t.SetRef(sender, Prop::InitValue, Find("/Shared/Zero"));
  EXPECT_EQ(Count(sender, kind::kInitValueSpec), 1);
  auto senderValue = RowElement(t.model(), LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}});
  QVariant senderKind;
  ASSERT_TRUE(senderValue);
  EXPECT_EQ(senderValue->GetProperty(Prop::ConstantKind, &senderKind), S_OK);
  EXPECT_EQ(senderKind.toInt(), 4);
  ASSERT_EQ(RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}})->Delete(), S_OK);
  EXPECT_TRUE(FAILED(queued->SetProperty(Prop::ConstantKind, 1)));
  mr::com::TakeErrorInfo();
  // An array init value of a blueprint.
  auto blueprintValue = RowElement(t.model(), "/Blueprints/LightBp", {{kind::kBlueprintInitValue, 1}});
  Set(blueprintValue, Prop::ConstantKind, 2);
  Set(Make(kind::kArrayElementValue, blueprintValue), Prop::ValueText, QStringLiteral("7"));

  // Port groups under a component type and under an ECU composition, with members.
  auto lamp = Find("/Swcs/Chassis/Lamp");
  auto chassisPort = Find("/Swcs/Chassis/Lamp/LevelIn");
  auto group = Make(kind::kPortGroup, lamp, "Inputs");
  t.SetRef(Make(kind::kPortGroupOuterPort, group), Prop::MemberPort, chassisPort);
  auto ecu = t.Create(kind::kEcuSwComposition, Find("/Swcs/Chassis"), QStringLiteral("Ecu"));
  ASSERT_TRUE(ecu);
  auto front = t.Prototype(ecu, QStringLiteral("LampC"), lamp);
  auto ecuGroup = Make(kind::kPortGroup, ecu, "Everything");
  auto inner = Make(kind::kPortGroupInnerGroup, ecuGroup);
  t.SetRef(inner, Prop::TargetPortGroup, group);
  t.SetRef(inner, Prop::ContextComponent, front);
  auto ecuPort = t.Port(ecu, QStringLiteral("Out"), 0, Find("/Interfaces/Chassis/Light"));
  t.SetRef(Make(kind::kPortGroupOuterPort, ecuGroup), Prop::MemberPort, ecuPort);
  // A PNC mapping of the ECU project and its port group reference; the old mapping loses its own.
  auto vehicle = Find("/System/Vehicle");
  auto pnc = Make(kind::kPncMapping, vehicle);
  Set(pnc, Prop::PncIdentifier, 20);
  auto ref = Make(kind::kPncPortGroupRef, pnc);
  t.SetRef(ref, Prop::TargetPortGroup, Find(LAMP "Lights"));
  t.SetRef(ref, Prop::ContextComponent, Find("/Swcs/Body/Front/LampA"));
  auto oldRef = RowElement(t.model(), "/System/Vehicle", {{kind::kPncMapping, 1}, {kind::kPncPortGroupRef, 1}});
  ASSERT_EQ(oldRef->Delete(), S_OK);
  // An ECU project without mappings gets its PNC mapping with the system mapping around it.
  auto system = t.Create(kind::kEcuProject, Find("/System"), QStringLiteral("Trailer"));
  Set(Make(kind::kPncMapping, system), Prop::PncIdentifier, 1);

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("components.arxml"), "");
  const QByteArray text = FileBytes("components.arxml");
  EXPECT_TRUE(text.contains("<DISABLE-END-TO-END-CHECK>true</DISABLE-END-TO-END-CHECK>"));
  EXPECT_TRUE(text.contains("<USER-DEFINED-TRANSFORMATION-COM-SPEC-PROPS"));

  TestingModel again;
  Reload(&again);
  QVariant v;
  constexpr int kProps = kind::kTransformationComSpecProps;
  CheckRows(again.model(), {
      {"/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kProps, 1}}, Prop::EndToEndCheckDisabled, "true"},
      {"/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kProps, 1}}, Prop::WindowSize, "9"},
      {"/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kProps, 1}}, Prop::MinOkStateInvalid, "0"},
      {LAMP "DiagClient", {{kind::kClientServerComSpec, 1}, {kProps, 1}}, Prop::TransformationKind, "0"},
      {LAMP "DiagClient", {{kind::kClientServerComSpec, 1}, {kProps, 2}}, Prop::TransformationKind, "1"},
      {"/Swcs/Chassis/Lamp/Inputs", {{kind::kPortGroupOuterPort, 1}}, Prop::MemberPort, "/Swcs/Chassis/Lamp/LevelIn"},
      {"/Swcs/Chassis/Ecu/Everything", {{kind::kPortGroupInnerGroup, 1}}, Prop::TargetPortGroup, "/Swcs/Chassis/Lamp/Inputs"},
      {"/Swcs/Chassis/Ecu/Everything", {{kind::kPortGroupInnerGroup, 1}}, Prop::ContextComponent, "/Swcs/Chassis/Ecu/LampC"},
      {"/Swcs/Chassis/Ecu/Everything", {{kind::kPortGroupOuterPort, 1}}, Prop::MemberPort, "/Swcs/Chassis/Ecu/Out"},
      {"/System/Vehicle", {{kind::kPncMapping, 3}}, Prop::PncIdentifier, "20"},
      {"/System/Vehicle", {{kind::kPncMapping, 3}, {kind::kPncPortGroupRef, 1}}, Prop::TargetPortGroup, LAMP "Lights"},
      {"/System/Trailer", {{kind::kPncMapping, 1}}, Prop::PncIdentifier, "1"},
      {"/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}}, Prop::ConstantKind, "1"},
      {"/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}}, Prop::ValueText, "3"},
      {LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}, {kind::kInitValueSpec, 1}}, Prop::ConstantKind, "4"},
      {LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}}, Prop::InitValue, "/Shared/Zero"},
      {LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}, {kind::kNetworkRepresentation, 1}}, Prop::BaseType, "/Shared/Bus8"},
      {LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}, {kind::kNetworkRepresentation, 1}}, Prop::CompuMethod, "/Shared/Percent"},
      {"/Blueprints/LightBp", {{kind::kBlueprintInitValue, 1}}, Prop::ConstantKind, "2"},
      {"/Blueprints/LightBp", {{kind::kBlueprintInitValue, 1}, {kind::kArrayElementValue, 1}}, Prop::ValueText, "7"},
  });
  EXPECT_EQ(Count(RowElement(again.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 1}}), kind::kInitValueSpec), 0);
  EXPECT_EQ(Count(RowElement(again.model(), LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}}), kind::kInitValueSpec), 1);
  auto reread = RowElement(again.model(), "/Swcs/Chassis/Lamp/LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kProps, 1}});
  EXPECT_EQ(reread->GetProperty(Prop::MaxDeltaCounter, &v), S_FALSE);
  EXPECT_EQ(Count(RowElement(again.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 2}}), kProps), 0);
  EXPECT_EQ(Count(RowElement(again.model(), "/System/Vehicle", {{kind::kPncMapping, 1}}), kind::kPncPortGroupRef), 0);
}

// A queued com spec has no init value in AUTOSAR: it answers none, tells that it is queued and
// refuses a constant as its init value, leaving the file as it was.
TEST_F(ComSpecsWorkspace, QueuedComSpecsRefuseAnInitValue) {
  auto queued = RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 2}});
  auto plain = RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 1}});
  ASSERT_TRUE(queued && plain);
  QVariant v;
  ASSERT_EQ(queued->GetProperty(Prop::Queued, &v), S_OK);
  EXPECT_TRUE(v.toBool());
  ASSERT_EQ(plain->GetProperty(Prop::Queued, &v), S_OK);
  EXPECT_FALSE(v.toBool());
  EXPECT_EQ(queued->SetProperty(Prop::Queued, false), E_INVALIDARG);
  mr::com::ClearErrorInfo();
  ComPtr<IElement> init;
  EXPECT_EQ(queued->GetReference(Prop::InitValue, &init), S_FALSE);
  EXPECT_EQ(queued->SetReference(Prop::InitValue, Find("/Shared/Zero").Get()), MR_E_WRONG_KIND);
  EXPECT_NE(mr::com::TakeErrorInfo().description.indexOf(QStringLiteral("QUEUED-RECEIVER-COM-SPEC")), -1);
  EXPECT_EQ(queued->SetReference(Prop::InitValue, nullptr), S_OK);  // clearing none is nothing
  // Made as an element of its own, the init value is refused the same way, of every value kind.
  for (int valueKind : {-1, 0, 1, 4}) {
    ComPtr<IElement> made;
    EXPECT_EQ(queued->CreateChild(kind::kInitValueSpec, QString(), valueKind, &made), MR_E_WRONG_KIND) << valueKind;
    EXPECT_NE(mr::com::TakeErrorInfo().description.indexOf(QStringLiteral("QUEUED-RECEIVER-COM-SPEC")), -1);
    EXPECT_FALSE(made);
  }
  EXPECT_EQ(Count(queued, kind::kInitValueSpec), 0);
  const QByteArray before = FileBytes("components.arxml");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(FileBytes("components.arxml"), before);
}

// Counters of -1 are unset: writing -1 removes the value; doubles are written in their shortest
// form, and writing the value a file holds changes no byte.
TEST_F(ComSpecsWorkspace, CountersOfMinusOneGoAndDoublesAreShort) {
  constexpr int kProps = kind::kTransformationComSpecProps;
  auto props = RowElement(t.model(), LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kProps, 1}});
  auto sender = RowElement(t.model(), LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}});
  ASSERT_TRUE(props && sender);
  Set(sender, Prop::TransmissionAcknowledgeTimeout, 0.25);
  Set(props, Prop::MinOkStateInvalid, -1);  // absent already
  const QByteArray before = FileBytes("components.arxml");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(FileBytes("components.arxml"), before);

  Set(props, Prop::MaxDeltaCounter, -1);
  Set(props, Prop::WindowSize, QStringLiteral("-1"));
  QVariant v;
  EXPECT_EQ(props->GetProperty(Prop::MaxDeltaCounter, &v), S_FALSE);
  Set(props, Prop::MaxErrorStateInit, 0);
  Set(sender, Prop::TransmissionAcknowledgeTimeout, 0.2);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("components.arxml"), "");
  const QByteArray text = FileBytes("components.arxml");
  EXPECT_EQ(text.count("<MAX-DELTA-COUNTER>"), before.count("<MAX-DELTA-COUNTER>") - 1);
  EXPECT_FALSE(text.contains("<WINDOW-SIZE>"));
  EXPECT_TRUE(text.contains("<MAX-ERROR-STATE-INIT>0</MAX-ERROR-STATE-INIT>"));
  EXPECT_TRUE(text.contains("<TIMEOUT>0.2</TIMEOUT>")) << text.toStdString();
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {LAMP "LevelIn", {{kind::kSenderReceiverComSpec, 1}, {kProps, 1}}, Prop::SyncCounterInit, "7"},
      {LAMP "LevelOut", {{kind::kSenderReceiverComSpec, 1}}, Prop::TransmissionAcknowledgeTimeout, "0.2"},
  });
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef LAMP
