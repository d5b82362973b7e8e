// The ports that serve a need, each in a role, on a file as another tool writes it (tabs, CRLF,
// UUIDs on every element, a comment among the assignments, an assignment of a port that is gone,
// a port assigned twice, a role left out): what the need lists, and that a store writes only
// what the user changed, in the file's own form.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/change_set_scope.h"

namespace {

const QString kAssignedShipped = QStringLiteral(MR_SOURCE_DIR "/resources/predefines/ServicePortInterfaces_4.3.1.arxml");
const QString kAssignedFile = QStringLiteral("assigned_ports.arxml");

// One assignment as the fixture writes it (tabs, CRLF), with its UUID and role (none: left out).
QString AssignmentBlock(const char* uuid, const char* port, const char* role) {
  QString b = QStringLiteral("\t\t\t\t\t\t\t\t\t\t<ROLE-BASED-PORT-ASSIGNMENT UUID=\"%1\">\r\n"
                             "\t\t\t\t\t\t\t\t\t\t\t<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Lamps/Lamp/%2</PORT-PROTOTYPE-REF>\r\n")
                  .arg(QLatin1String(uuid), QLatin1String(port));
  if (role) b += QStringLiteral("\t\t\t\t\t\t\t\t\t\t\t<ROLE>%1</ROLE>\r\n").arg(QLatin1String(role));
  return b + QStringLiteral("\t\t\t\t\t\t\t\t\t\t</ROLE-BASED-PORT-ASSIGNMENT>\r\n");
}

class PortAssignmentsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {kAssignedShipped, kAssignedFile};
    DialogTest::SetUp();
    QFile f(dir.filePath(kAssignedFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = QString::fromUtf8(f.readAll());
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Lamps/Lamp")));
    type = new VComponentTypeDlgData(config);
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String("LampFid")) need = n.Get();
    ASSERT_TRUE(need);
  }

  VPortPrototypeDlgData* Port(const char* name) const {
    for (const auto& p : type->GetPortPrototypes(-1))
      if (p->GetName() == QLatin1String(name)) return p.Get();
    return nullptr;
  }

  // The listed ports with their roles, in the list's order.
  QStringList Listed() const {
    QStringList out;
    for (const auto& a : need->GetAssignedPorts()) out << a.port->GetName() + QLatin1Char('=') + a.role;
    return out;
  }

  QString original;
  VSmartPtr<VComponentTypeDlgData> type;
  VServiceNeedsDlgData* need = nullptr;
};

TEST_F(PortAssignmentsTest, TheNeedListsEachPortOfItsTypeOnceInTheFilesOrder) {
  // The port that is gone is no entry; of the two assignments of Fim_Lamp the first is shown.
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Fim_Lamp=FunctionInhibition"), QStringLiteral("Fim_Spare="),
                                   QStringLiteral("Event_Lamp=DiagnosticMonitor")}));
  EXPECT_TRUE(need->AddPortAssignment(Port("Fim_Lamp")));
  EXPECT_EQ(need->GetAssignedPorts().size(), 3u);
  EXPECT_EQ(need->RoleOf(Port("Fim_Lamp")), QStringLiteral("FunctionInhibition"));
}

TEST_F(PortAssignmentsTest, OkWritesOnlyTheAssignmentsTheUserChanged) {
  const FaultsOnDisk before = Faults(QStringLiteral("Lamp"));
  ASSERT_TRUE(need->SetPortRole(Port("Fim_Spare"), QStringLiteral("FunctionInhibition")));
  need->RemovePortAssignment(Port("Event_Lamp"));
  ASSERT_TRUE(need->AddPortAssignment(Port("Fim_Added")));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QString saved = Saved(kAssignedFile);
  // The new assignment goes last, in the file's own indentation and line ends.
  const QRegularExpression added(QStringLiteral(
      "\t{10}<ROLE-BASED-PORT-ASSIGNMENT(?: UUID=\"[^\"]+\")?>\r\n"
      "\t{11}<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Lamps/Lamp/Fim_Added</PORT-PROTOTYPE-REF>\r\n"
      "\t{11}<ROLE>FunctionInhibition</ROLE>\r\n"
      "\t{10}</ROLE-BASED-PORT-ASSIGNMENT>\r\n"
      "(?=\t{9}</ASSIGNED-PORTS>)"));
  ASSERT_TRUE(saved.contains(added)) << saved.toStdString();
  saved.remove(added);
  // Everything else is as the file had it: the gone port's assignment and its comment, the
  // second assignment of Fim_Lamp, the UUIDs; the spare port gains its role, the event's goes.
  QString expected = original;
  expected.replace(AssignmentBlock("c4a7000b-5e6f-4a0b-9c1d-00000000000b", "Fim_Spare", nullptr),
                   AssignmentBlock("c4a7000b-5e6f-4a0b-9c1d-00000000000b", "Fim_Spare", "FunctionInhibition"));
  expected.remove(AssignmentBlock("c4a7000d-5e6f-4a0b-9c1d-00000000000d", "Event_Lamp", "DiagnosticMonitor"));
  ASSERT_NE(expected, original);
  EXPECT_EQ(saved, expected);
  // A second store without a change writes nothing more.
  const QString once = Saved(kAssignedFile);
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(kAssignedFile), once);
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

TEST_F(PortAssignmentsTest, APortTakenOutAndPutBackKeepsItsAssignments) {
  need->RemovePortAssignment(Port("Fim_Lamp"));
  EXPECT_EQ(need->GetAssignedPorts().size(), 2u);
  ASSERT_TRUE(need->AddPortAssignment(Port("Fim_Lamp")));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(kAssignedFile), original);
}

TEST_F(PortAssignmentsTest, CancelLeavesTheFileAsItWas) {
  need->RemovePortAssignment(Port("Fim_Lamp"));
  ASSERT_TRUE(need->SetPortRole(Port("Event_Lamp"), QStringLiteral("Monitor")));
  ASSERT_TRUE(need->AddPortAssignment(Port("Fim_Added")));
  {
    // Stored in a set that is then reverted, as Cancel of a sheet does.
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    ASSERT_TRUE(type->Store());
  }
  EXPECT_EQ(Saved(kAssignedFile), original);
}

TEST_F(PortAssignmentsTest, APortTakenOutLosesBothItsAssignments) {
  const FaultsOnDisk before = Faults(QStringLiteral("Lamp"));
  need->RemovePortAssignment(Port("Fim_Lamp"));
  ASSERT_TRUE(need->SetPortRole(Port("Event_Lamp"), QStringLiteral("Monitor")));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QString expected = original;
  expected.remove(AssignmentBlock("c4a70009-5e6f-4a0b-9c1d-000000000009", "Fim_Lamp", "FunctionInhibition"));
  expected.remove(AssignmentBlock("c4a7000c-5e6f-4a0b-9c1d-00000000000c", "Fim_Lamp", "Backup"));
  expected.replace(QStringLiteral("<ROLE>DiagnosticMonitor</ROLE>"), QStringLiteral("<ROLE>Monitor</ROLE>"));
  ASSERT_NE(expected, original);
  EXPECT_EQ(Saved(kAssignedFile), expected);
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

}  // namespace
