// What the structure and interface diagrams read, create and store on the model: compositions
// and ECU compositions as structure containers (component prototypes, connectors and their
// contexts, port terminators, diagram streams and view settings), answered by a workspace opened
// through persistence from files as other tools write them (the same names in two departments,
// a shared package in both files, references across the files, special data of another tool);
// what the editors create, saved and checked against the AUTOSAR content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/streams.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define BODY "/Swcs/Body/Compositions/Front"
#define CHASSIS "/Swcs/Chassis/Compositions/Front"
#define ECU "/Ecu/BodyEcu"

class DiagramEditorsWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("diagram_editors", {"types.arxml", "structure.arxml"}); }

  // The structure container of a composition type: its kind object.
  ComPtr<IElement> Container(const char* composition) {
    return RowElement(t.model(), composition, {{kind::kCompositionKind, 1}});
  }
  template <class Role>
  static bool Answers(const ComPtr<IElement>& e) {
    return e && e.As<Role>();
  }
};

TEST_F(DiagramEditorsWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues("types.arxml"), "");
  EXPECT_EQ(SchemaIssues("structure.arxml"), "");
}

TEST_F(DiagramEditorsWorkspace, StructureContainersAnswerWhatTheDiagramsRead) {
  constexpr int kConn = kind::kConnector, kTerm = kind::kPortTerminator, kProto = kind::kComponentPrototype;
  constexpr int kKind = kind::kCompositionKind;
  CheckRows(t.model(), {
      // component prototypes and their types, in both departments' compositions
      {BODY "/BodySensor", {}, Prop::ComponentType, "/Swcs/Body/Sensor"},
      {BODY "/ChassisSensor", {}, Prop::ComponentType, "/Swcs/Chassis/Sensor"},
      {ECU "/Front", {}, Prop::ComponentType, BODY},
      // an assembly connector: provider and requester with their contexts
      {BODY "/SpeedLink", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Speed"},
      {BODY "/SpeedLink", {}, Prop::FirstComponent, BODY "/BodySensor"},
      {BODY "/SpeedLink", {}, Prop::SecondPort, "/Swcs/Chassis/Sensor/Speed"},
      {BODY "/SpeedLink", {}, Prop::SecondComponent, BODY "/ChassisSensor"},
      // delegations of a provided and a required inner port
      {BODY "/SpeedOutDelegation", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Speed"},
      {BODY "/SpeedOutDelegation", {}, Prop::FirstComponent, BODY "/BodySensor"},
      {BODY "/SpeedOutDelegation", {}, Prop::SecondPort, BODY "/SpeedOut"},
      {BODY "/DiagDelegation", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Diag"},
      {BODY "/DiagDelegation", {}, Prop::FirstComponent, BODY "/BodySensor"},
      {BODY "/DiagDelegation", {}, Prop::SecondPort, BODY "/DiagIn"},
      {ECU "/SpeedBusDelegation", {}, Prop::FirstPort, BODY "/SpeedOut"},
      {ECU "/SpeedBusDelegation", {}, Prop::FirstComponent, ECU "/Front"},
      {ECU "/SpeedBusDelegation", {}, Prop::SecondPort, ECU "/SpeedBus"},
      // a pass-through of the composition's own ports
      {CHASSIS "/Through", {}, Prop::FirstPort, CHASSIS "/SpeedOut"},
      {CHASSIS "/Through", {}, Prop::SecondPort, CHASSIS "/SpeedIn"},
      // the structure through the kind object: prototypes, connectors and terminators
      {BODY, {{kKind, 1}, {kProto, 2}}, Prop::ComponentType, "/Swcs/Chassis/Sensor"},
      {BODY, {{kKind, 1}, {kConn, 3}}, Prop::SecondPort, BODY "/DiagIn"},
      {BODY, {{kKind, 1}, {kTerm, 1}}, Prop::TerminatedPort, "/Swcs/Chassis/Sensor/Diag"},
      {BODY, {{kKind, 1}, {kTerm, 1}}, Prop::ContextComponent, BODY "/ChassisSensor"},
      // a terminator of an ECU composition's own port has the ECU composition as its context
      {ECU, {{kTerm, 1}}, Prop::TerminatedPort, ECU "/DiagBus"},
      {ECU, {{kTerm, 1}}, Prop::ContextComponent, ECU},
      // the port filter of the diagrams and the write protection of the shown types
      {"/Shared/Interfaces/Diag", {}, Prop::InterfaceHidden, "true"},
      {"/Shared/Interfaces/Speed", {}, Prop::InterfaceHidden, "false"},
      {"/Shared/Interfaces/Calib", {}, Prop::InterfaceKind, "3"},
      {BODY, {}, Prop::Locked, "false"},
      {ECU, {}, Prop::Locked, "false"},
  });
  EXPECT_EQ(Count(Container(BODY), kProto), 2);
  EXPECT_EQ(Count(Container(BODY), kConn), 3);
  EXPECT_EQ(Count(Container(BODY), kTerm), 1);
  EXPECT_EQ(Count(Container(CHASSIS), kProto), 0);  // an empty container
  EXPECT_EQ(Count(Find(ECU), kTerm), 1);

  // A type's uses as the editors ask for them: its prototypes (103) and its ports (78).
  ComPtr<ICollection> uses;
  ASSERT_EQ(Find("/Swcs/Chassis/Sensor")->GetReferrersOfKind(kProto, &uses), S_OK);
  int n = 0;
  uses->GetCount(&n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Count(Find("/Swcs/Chassis/Sensor"), kind::kPortPrototype), 2);

  // The composition's component type (the kind object's parent), a prototype's composition.
  ComPtr<IElement> up;
  QString path;
  ASSERT_EQ(Container(BODY)->GetParent(&up), S_OK);
  ASSERT_TRUE(up);
  up->GetPath(&path);
  EXPECT_EQ(path, QStringLiteral(BODY));
  ASSERT_EQ(Find(BODY "/BodySensor")->GetParent(&up), S_OK);
  ASSERT_TRUE(up);
  up->GetPath(&path);
  EXPECT_EQ(path, QStringLiteral(BODY));

  // The consistency check finds nothing wrong with the structures (a pass-through connector
  // leads from the composition's provided port to its required one).
  ComPtr<ICheckMessageList> findings;
  ASSERT_EQ(t.Service()->RunCheck(nullptr, &findings), S_OK);
  n = -1;
  findings->GetCount(&n);
  EXPECT_EQ(n, 0);

  // The roles the design layer queries.
  EXPECT_TRUE(Answers<IConnectorComposition>(Container(BODY)));
  EXPECT_TRUE(Answers<ICompositionKind>(Container(BODY)));
  EXPECT_TRUE(Answers<IConnectorComposition>(Find(ECU)));
  EXPECT_TRUE(Answers<IEcuSwComposition>(Find(ECU)));
  EXPECT_FALSE(Answers<IConnectorComposition>(RowElement(t.model(), "/Swcs/Body/Sensor", {{kind::kApplicationComponentKind, 1}})));
  EXPECT_TRUE(Answers<IComponentPrototype>(Find(BODY "/BodySensor")));
  EXPECT_TRUE(Answers<IConnector>(Find(BODY "/SpeedLink")));
  EXPECT_TRUE(Answers<ICompositionConnector>(Find(BODY "/SpeedLink")));
  auto terminator = RowElement(t.model(), ECU, {{kTerm, 1}});
  EXPECT_TRUE(Answers<ICompositionConnector>(terminator));
  EXPECT_FALSE(Answers<IConnector>(terminator));

  // Diagram streams and view settings through the structure container, kept on the type.
  QStringList keys;
  ASSERT_EQ(streams::Keys(Container(BODY).Get(), QString::fromLatin1(streams::kStructureGraphic), &keys), S_OK);
  EXPECT_EQ(keys, (QStringList{"0", "1"}));
  QByteArray bytes;
  ASSERT_EQ(streams::Open(Container(BODY).Get(), QString::fromLatin1(streams::kStructureGraphic), QStringLiteral("0"), false,
                          &bytes), S_OK);
  EXPECT_EQ(bytes, QByteArray("\xd5\0\0\0\1\0\0\0", 8));  // version 213, orthogonal routing
  QString key;
  ASSERT_EQ(streams::NewKey(Container(BODY).Get(), QString::fromLatin1(streams::kStructureGraphic), &key), S_OK);
  EXPECT_EQ(key, QStringLiteral("2"));
  QString text;
  ASSERT_EQ(streams::GetText(Find(BODY).Get(), QString::fromLatin1(streams::kTextNamespace),
                             QStringLiteral("StructureGraphicSettings"), &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("6 Sheet1 1 1 0 85 85 0 0 0 3.175000 3.175000"));
  ASSERT_EQ(streams::GetText(Container(BODY).Get(), QString::fromLatin1(streams::kTextNamespace),
                             QStringLiteral("VehicleProjectWindowStatus"), &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("100 1  16 Sheet1<||>Sheet2"));
  // A type without an interface diagram has no interface graphic stream.
  EXPECT_EQ(streams::Open(Find("/Swcs/Body/Sensor").Get(), QString::fromLatin1(streams::kInterfaceGraphic),
                          QString::fromLatin1(streams::kInterfaceGraphicKey), false, &bytes), S_FALSE);
  EXPECT_TRUE(bytes.isEmpty());
}

// What the structure editors create, under each parent they create it under, saves into files
// the content model accepts and that read back.
TEST_F(DiagramEditorsWorkspace, CreationsSaveInTheirAutosarForm) {
  auto chassis = Container(CHASSIS);
  auto bodySensor = Find("/Swcs/Body/Sensor");
  auto chassisSensor = Find("/Swcs/Chassis/Sensor");
  // Prototypes dropped on the composition (through its kind object).
  auto a = Make(kind::kComponentPrototype, chassis, "Left");
  t.SetRef(a, Prop::ComponentType, bodySensor);
  auto b = Make(kind::kComponentPrototype, chassis, "Right");
  t.SetRef(b, Prop::ComponentType, chassisSensor);
  // An assembly connector between them.
  auto link = Make(kind::kConnector, chassis, "LeftToRight", 0);
  t.SetRef(link, Prop::FirstPort, Find("/Swcs/Body/Sensor/Speed"));
  t.SetRef(link, Prop::FirstComponent, a);
  t.SetRef(link, Prop::SecondPort, Find("/Swcs/Chassis/Sensor/Speed"));
  t.SetRef(link, Prop::SecondComponent, b);
  // Delegations: a required inner port whose context is set first, and a provided one that
  // first named a required port.
  auto diag = Make(kind::kConnector, chassis, "DiagOut", 1);
  t.SetRef(diag, Prop::FirstComponent, a);
  t.SetRef(diag, Prop::FirstPort, Find("/Swcs/Body/Sensor/Diag"));
  t.SetRef(diag, Prop::SecondPort, Find(CHASSIS "/SpeedIn"));
  auto speed = Make(kind::kConnector, chassis, "SpeedDelegation", 1);
  t.SetRef(speed, Prop::FirstPort, Find("/Swcs/Body/Sensor/Diag"));
  t.SetRef(speed, Prop::FirstComponent, a);
  t.SetRef(speed, Prop::FirstPort, Find("/Swcs/Body/Sensor/Speed"));
  t.SetRef(speed, Prop::SecondPort, Find(CHASSIS "/SpeedOut"));
  // Port terminators: a prototype's port in the composition, an ECU composition's own port.
  auto open = Make(kind::kPortTerminator, chassis);
  t.SetRef(open, Prop::TerminatedPort, Find("/Swcs/Chassis/Sensor/Diag"));
  t.SetRef(open, Prop::ContextComponent, b);
  auto ecu = Find(ECU);
  auto bus = Make(kind::kPortTerminator, ecu);
  t.SetRef(bus, Prop::TerminatedPort, Find(ECU "/SpeedBus"));
  t.SetRef(bus, Prop::ContextComponent, ecu);
  // A prototype and a connector in the ECU composition.
  auto second = Make(kind::kComponentPrototype, ecu, "Rear");
  t.SetRef(second, Prop::ComponentType, Find(CHASSIS));
  auto through = Make(kind::kConnector, ecu, "RearOut", 1);
  t.SetRef(through, Prop::FirstComponent, second);
  t.SetRef(through, Prop::FirstPort, Find(CHASSIS "/SpeedOut"));
  t.SetRef(through, Prop::SecondPort, Find(ECU "/SpeedBus"));
  // A new sheet's diagram, the interface diagram of a type, view settings, the port filter.
  QString key;
  ASSERT_EQ(streams::NewKey(chassis.Get(), QString::fromLatin1(streams::kStructureGraphic), &key), S_OK);
  ASSERT_EQ(streams::Write(chassis.Get(), QString::fromLatin1(streams::kStructureGraphic), key, QByteArray("\xd5\0\0\0", 4)),
            S_OK);
  QByteArray created;
  ASSERT_EQ(streams::Open(bodySensor.Get(), QString::fromLatin1(streams::kInterfaceGraphic),
                          QString::fromLatin1(streams::kInterfaceGraphicKey), true, &created), S_OK);
  ASSERT_EQ(streams::Write(bodySensor.Get(), QString::fromLatin1(streams::kInterfaceGraphic),
                           QString::fromLatin1(streams::kInterfaceGraphicKey), QByteArray(70000, '\x5a')), S_OK);
  ASSERT_EQ(streams::SetText(bodySensor.Get(), QString::fromLatin1(streams::kTextNamespace),
                             QStringLiteral("InterfaceGraphicSettings"), QStringLiteral("1 1 0 85 85 0 0 0 3.175000 3.175000")),
            S_OK);
  Set(Find("/Shared/Interfaces/Speed"), Prop::InterfaceHidden, true);

  // A composition takes over a prototype of another (through its kind object); it keeps its type.
  auto taken = Make(kind::kComponentPrototype, Container(BODY), "Spare");
  t.SetRef(taken, Prop::ComponentType, chassisSensor);
  ASSERT_EQ(t.Service()->MoveInto(taken.Get(), chassis.Get()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // Only compositions hold a structure: an atomic type takes no prototype, connector or terminator.
  for (int k : {kind::kComponentPrototype, kind::kConnector, kind::kPortTerminator}) {
    ComPtr<IElement> refused;
    EXPECT_TRUE(FAILED(bodySensor->CreateChild(k, QStringLiteral("X"), -1, &refused))) << k;
    mr::com::TakeErrorInfo();
    EXPECT_FALSE(refused);
  }

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("structure.arxml"), "");
  EXPECT_EQ(SchemaIssues("types.arxml"), "");
  // The delegations hold their inner ports in the forms of the ports' directions, once each.
  const QByteArray file = FileBytes("structure.arxml");
  EXPECT_EQ(file.count("<R-PORT-IN-COMPOSITION-INSTANCE-REF>"), 2);  // the fixture's and DiagOut's
  EXPECT_EQ(file.count("<P-PORT-IN-COMPOSITION-INSTANCE-REF>"), 4);  // the fixture's two, SpeedDelegation's, RearOut's

  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {CHASSIS "/Left", {}, Prop::ComponentType, "/Swcs/Body/Sensor"},
      {CHASSIS "/Right", {}, Prop::ComponentType, "/Swcs/Chassis/Sensor"},
      {CHASSIS "/Spare", {}, Prop::ComponentType, "/Swcs/Chassis/Sensor"},
      {CHASSIS "/LeftToRight", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Speed"},
      {CHASSIS "/LeftToRight", {}, Prop::FirstComponent, CHASSIS "/Left"},
      {CHASSIS "/LeftToRight", {}, Prop::SecondPort, "/Swcs/Chassis/Sensor/Speed"},
      {CHASSIS "/LeftToRight", {}, Prop::SecondComponent, CHASSIS "/Right"},
      {CHASSIS "/DiagOut", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Diag"},
      {CHASSIS "/DiagOut", {}, Prop::FirstComponent, CHASSIS "/Left"},
      {CHASSIS "/DiagOut", {}, Prop::SecondPort, CHASSIS "/SpeedIn"},
      {CHASSIS "/SpeedDelegation", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Speed"},
      {CHASSIS "/SpeedDelegation", {}, Prop::FirstComponent, CHASSIS "/Left"},
      {CHASSIS, {{kind::kPortTerminator, 1}}, Prop::TerminatedPort, "/Swcs/Chassis/Sensor/Diag"},
      {CHASSIS, {{kind::kPortTerminator, 1}}, Prop::ContextComponent, CHASSIS "/Right"},
      {ECU, {{kind::kPortTerminator, 2}}, Prop::TerminatedPort, ECU "/SpeedBus"},
      {ECU, {{kind::kPortTerminator, 2}}, Prop::ContextComponent, ECU},
      {ECU "/Rear", {}, Prop::ComponentType, CHASSIS},
      {ECU "/RearOut", {}, Prop::FirstPort, CHASSIS "/SpeedOut"},
      {ECU "/RearOut", {}, Prop::FirstComponent, ECU "/Rear"},
      {"/Shared/Interfaces/Speed", {}, Prop::InterfaceHidden, "true"},
  });
  auto reread = again.Find(QStringLiteral(CHASSIS));
  QByteArray bytes;
  ASSERT_EQ(streams::Open(reread.Get(), QString::fromLatin1(streams::kStructureGraphic), key, false, &bytes), S_OK);
  EXPECT_EQ(bytes, QByteArray("\xd5\0\0\0", 4));
  ASSERT_EQ(streams::Open(again.Find(QStringLiteral("/Swcs/Body/Sensor")).Get(), QString::fromLatin1(streams::kInterfaceGraphic),
                          QString::fromLatin1(streams::kInterfaceGraphicKey), false, &bytes), S_OK);
  EXPECT_EQ(bytes, QByteArray(70000, '\x5a'));
}

// Deleting a terminator (the "Remove Port Terminator" command) leaves the holder's other special
// data as it was; a terminator whose port is deleted goes with the port (a mark on nothing could
// neither be shown nor removed from a diagram).
TEST_F(DiagramEditorsWorkspace, TerminatorsGoAndStayWithTheirHolder) {
  auto terminator = RowElement(t.model(), BODY, {{kind::kCompositionKind, 1}, {kind::kPortTerminator, 1}});
  ASSERT_TRUE(terminator);
  ASSERT_EQ(terminator->Delete(), S_OK);
  EXPECT_EQ(Count(Container(BODY), kind::kPortTerminator), 0);
  QStringList keys;
  EXPECT_EQ(streams::Keys(Container(BODY).Get(), QString::fromLatin1(streams::kStructureGraphic), &keys), S_OK);
  EXPECT_EQ(keys.size(), 2);
  auto ecuTerminator = RowElement(t.model(), ECU, {{kind::kPortTerminator, 1}});
  ASSERT_TRUE(ecuTerminator);
  ASSERT_EQ(Find(ECU "/DiagBus")->Delete(), S_OK);
  EXPECT_EQ(Count(Find(ECU), kind::kPortTerminator), 0);
  ComPtr<IElement> port;
  EXPECT_EQ(ecuTerminator->GetReference(Prop::TerminatedPort, &port), MR_E_NOT_FOUND);
  mr::com::TakeErrorInfo();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("structure.arxml"), "");
  EXPECT_FALSE(FileBytes("structure.arxml").contains(ECU "/DiagBus"));
  EXPECT_TRUE(FileBytes("structure.arxml").contains("<SD GID=\"Layout\">kept</SD>"));
}

// Flipping a port's direction (the structure diagram's "Flip Direction") renames the meta-class
// that references to it name, in every file: the delegation, the terminator and the connector
// still name the port, and the files stay valid.
TEST_F(DiagramEditorsWorkspace, AFlippedPortIsNamedByItsNewMetaClass) {
  auto diag = Find("/Swcs/Body/Sensor/Diag");
  ASSERT_EQ(diag->SetProperty(Prop::Direction, 2), S_OK);
  auto speed = Find("/Swcs/Chassis/Sensor/Speed");
  ASSERT_EQ(speed->SetProperty(Prop::Direction, 2), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("structure.arxml"), "");
  EXPECT_EQ(SchemaIssues("types.arxml"), "");
  const QByteArray file = FileBytes("structure.arxml");
  EXPECT_TRUE(file.contains("<TARGET-R-PORT-REF DEST=\"PR-PORT-PROTOTYPE\">/Swcs/Body/Sensor/Diag</TARGET-R-PORT-REF>"));
  EXPECT_TRUE(file.contains("<TARGET-R-PORT-REF DEST=\"PR-PORT-PROTOTYPE\">/Swcs/Chassis/Sensor/Speed</TARGET-R-PORT-REF>"));
  EXPECT_FALSE(file.contains("DEST=\"R-PORT-PROTOTYPE\">/Swcs/Body/Sensor/Diag<"));
  EXPECT_TRUE(file.contains("DEST=\"R-PORT-PROTOTYPE\">" BODY "/DiagIn<"));  // not flipped
  TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {BODY "/DiagDelegation", {}, Prop::FirstPort, "/Swcs/Body/Sensor/Diag"},
      {BODY "/SpeedLink", {}, Prop::SecondPort, "/Swcs/Chassis/Sensor/Speed"},
      {"/Swcs/Body/Sensor/Diag", {}, Prop::Direction, "2"},
  });
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef BODY
#undef CHASSIS
#undef ECU
