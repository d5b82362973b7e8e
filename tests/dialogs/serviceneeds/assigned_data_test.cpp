// The port data that serves a diagnostic value need, each element in a role, on a file as another
// tool writes it (tabs, CRLF, UUIDs on every element, a comment among the assignments, an
// assignment of a port that is gone, a data element assigned twice, a role left out, a local
// variable's assignment, `<ASSIGNED-PORTS />`): what the need lists, and that a store writes only
// what the user changed, in the file's own form, with nothing the content model or the checker
// did not find before.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "core/bo/model_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/change_set_scope.h"

namespace {

const QString kDataFile = QStringLiteral("assigned_data.arxml");

// One assignment of port data as the fixture writes it (tabs, CRLF), with its UUID and role
// (none: left out).
QString DataBlock(const char* uuid, const char* port, const char* element, const char* role) {
  QString b = QStringLiteral("\t\t\t\t\t\t\t\t\t\t<ROLE-BASED-DATA-ASSIGNMENT UUID=\"%1\">\r\n").arg(QLatin1String(uuid));
  if (role) b += QStringLiteral("\t\t\t\t\t\t\t\t\t\t\t<ROLE>%1</ROLE>\r\n").arg(QLatin1String(role));
  return b + QStringLiteral(
                 "\t\t\t\t\t\t\t\t\t\t\t<USED-DATA-ELEMENT>\r\n"
                 "\t\t\t\t\t\t\t\t\t\t\t\t<AUTOSAR-VARIABLE-IREF>\r\n"
                 "\t\t\t\t\t\t\t\t\t\t\t\t\t<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Gauges/Gauge/%1</PORT-PROTOTYPE-REF>\r\n"
                 "\t\t\t\t\t\t\t\t\t\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">%2</TARGET-DATA-PROTOTYPE-REF>\r\n"
                 "\t\t\t\t\t\t\t\t\t\t\t\t</AUTOSAR-VARIABLE-IREF>\r\n"
                 "\t\t\t\t\t\t\t\t\t\t\t</USED-DATA-ELEMENT>\r\n"
                 "\t\t\t\t\t\t\t\t\t\t</ROLE-BASED-DATA-ASSIGNMENT>\r\n")
                 .arg(QLatin1String(port), QLatin1String(element));
}
const char* const kSpeedData = "/GaugeServices/DataServices_Speed/Data";
const QString kFirstSpeed = DataBlock("d47a0010-6b7c-4d1e-8f20-000000000010", "DataServices_Speed", kSpeedData, "DataServices");
const QString kSecondSpeed = DataBlock("d47a0013-6b7c-4d1e-8f20-000000000013", "DataServices_Speed", kSpeedData, "Backup");
const QString kOdometer =
    DataBlock("d47a0012-6b7c-4d1e-8f20-000000000012", "Odometer", "/GaugeServices/Odometer/Distance", nullptr);

class AssignedDataTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {kDataFile};
    DialogTest::SetUp();
    QFile f(dir.filePath(kDataFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(original.contains(kFirstSpeed) && original.contains(kSecondSpeed) && original.contains(kOdometer));
    before = Faults(QStringLiteral("Gauge"));
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Gauges/Gauge")));
    type = new VComponentTypeDlgData(config);
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String("SpeedDid")) need = n.Get();
    ASSERT_TRUE(need);
    ASSERT_TRUE(need->HasDataAssignments());
  }

  // What the saved file holds is sound: no content model issue and no checker finding that was
  // not there before.
  void ExpectSavedSound() { EXPECT_EQ(NewFaultsSince(before), QStringList{}); }

  mr::com::ComPtr<mr::objsrv::IElement> Port(const char* name) { return Find(QStringLiteral("/Gauges/Gauge/") + QLatin1String(name)); }
  mr::com::ComPtr<mr::objsrv::IElement> Data(const char* path) { return Find(QLatin1String(path)); }
  mr::com::ComPtr<mr::objsrv::IElement> SpeedData() { return Data(kSpeedData); }
  mr::com::ComPtr<mr::objsrv::IElement> Distance() { return Data("/GaugeServices/Odometer/Distance"); }

  // The listed assignments as port/element=role, in the list's order.
  QStringList Listed() const {
    QStringList out;
    for (const auto& a : need->GetAssignedData())
      out << vmodel::ShortName(a.port.Get()) + u'/' + vmodel::ShortName(a.element.Get()) + u'=' + a.role;
    return out;
  }

  QString original;
  FaultsOnDisk before;
  VSmartPtr<VComponentTypeDlgData> type;
  VServiceNeedsDlgData* need = nullptr;
};

TEST_F(AssignedDataTest, TheNeedListsEachDataElementOfItsPortsOnceInTheFilesOrder) {
  // The gone port's and the local variable's assignments are no entry; of the two assignments
  // of the speed data the first is shown.
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("DataServices_Speed/Data=DataServices"), QStringLiteral("Odometer/Distance=")}));
  // Given again, an assigned element keeps its role.
  EXPECT_TRUE(need->AddDataAssignment(Port("DataServices_Speed").Get(), SpeedData().Get()));
  EXPECT_EQ(Listed().size(), 2);
  EXPECT_FALSE(need->SetDataRole(Port("DataServices_Speed").Get(), Data("/GaugeServices/DataServices_Speed/Status").Get(),
                                 QStringLiteral("X")));
  // Nothing was written by the reading.
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(kDataFile), original);
}

TEST_F(AssignedDataTest, OkWritesOnlyTheAssignmentsTheUserChanged) {
  ASSERT_TRUE(need->SetDataRole(Port("DataServices_Speed").Get(), SpeedData().Get(), QStringLiteral("Speedometer")));
  ASSERT_TRUE(need->SetDataRole(Port("Odometer").Get(), Distance().Get(), QStringLiteral("OdometerValue")));
  ASSERT_TRUE(need->AddDataAssignment(Port("DataServices_Speed").Get(), Data("/GaugeServices/DataServices_Speed/Status").Get()));
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("DataServices_Speed/Data=Speedometer"), QStringLiteral("Odometer/Distance=OdometerValue"),
                                   QStringLiteral("DataServices_Speed/Status=signalBasedDiagnostics")}));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QString saved = Saved(kDataFile);
  // The new assignment goes last, its role first, in the file's own indentation and line ends.
  const QRegularExpression added(QStringLiteral(
      "\t{10}<ROLE-BASED-DATA-ASSIGNMENT(?: UUID=\"[^\"]+\")?>\r\n"
      "\t{11}<ROLE>signalBasedDiagnostics</ROLE>\r\n"
      "\t{11}<USED-DATA-ELEMENT>\r\n"
      "\t{12}<AUTOSAR-VARIABLE-IREF>\r\n"
      "\t{13}<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Gauges/Gauge/DataServices_Speed</PORT-PROTOTYPE-REF>\r\n"
      "\t{13}<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/GaugeServices/DataServices_Speed/Status</TARGET-DATA-PROTOTYPE-REF>\r\n"
      "\t{12}</AUTOSAR-VARIABLE-IREF>\r\n"
      "\t{11}</USED-DATA-ELEMENT>\r\n"
      "\t{10}</ROLE-BASED-DATA-ASSIGNMENT>\r\n"
      "(?=\t{9}</ASSIGNED-DATAS>)"));
  ASSERT_TRUE(saved.contains(added)) << saved.toStdString();
  saved.remove(added);
  // Everything else is as the file had it: the gone port's and the local variable's assignments,
  // the comment, the second assignment of the speed data, the UUIDs, `<ASSIGNED-PORTS />`; the
  // first speed assignment takes its new role, the odometer's gains one.
  QString expected = original;
  expected.replace(kFirstSpeed, DataBlock("d47a0010-6b7c-4d1e-8f20-000000000010", "DataServices_Speed", kSpeedData, "Speedometer"));
  expected.replace(kOdometer, DataBlock("d47a0012-6b7c-4d1e-8f20-000000000012", "Odometer", "/GaugeServices/Odometer/Distance",
                                        "OdometerValue"));
  ASSERT_NE(expected, original);
  EXPECT_EQ(saved, expected);
  ExpectSavedSound();
  // A second store without a change writes nothing more.
  const QString once = Saved(kDataFile);
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(kDataFile), once);
  // Read again, the need lists what the file now says.
  ASSERT_TRUE(need->Load(false));
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("DataServices_Speed/Data=Speedometer"), QStringLiteral("Odometer/Distance=OdometerValue"),
                                   QStringLiteral("DataServices_Speed/Status=signalBasedDiagnostics")}));
}

TEST_F(AssignedDataTest, ADataElementTakenOutLosesBothItsAssignments) {
  need->RemoveDataAssignment(Port("DataServices_Speed").Get(), SpeedData().Get());
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("Odometer/Distance=")});
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QString expected = original;
  expected.remove(kFirstSpeed);
  expected.remove(kSecondSpeed);
  ASSERT_NE(expected, original);
  EXPECT_EQ(Saved(kDataFile), expected);
  ExpectSavedSound();
}

TEST_F(AssignedDataTest, ADataElementTakenOutAndGivenAgainKeepsItsAssignmentsInTheTemplatesRole) {
  need->RemoveDataAssignment(Port("DataServices_Speed").Get(), SpeedData().Get());
  ASSERT_TRUE(need->AddDataAssignment(Port("DataServices_Speed").Get(), SpeedData().Get()));
  // It goes last in the list, in the role a new assignment takes; the file keeps its place.
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Odometer/Distance="), QStringLiteral("DataServices_Speed/Data=signalBasedDiagnostics")}));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QString expected = original;
  expected.replace(kFirstSpeed,
                   DataBlock("d47a0010-6b7c-4d1e-8f20-000000000010", "DataServices_Speed", kSpeedData, "signalBasedDiagnostics"));
  EXPECT_EQ(Saved(kDataFile), expected);
}

TEST_F(AssignedDataTest, CancelLeavesTheFileAsItWas) {
  need->RemoveDataAssignment(Port("DataServices_Speed").Get(), SpeedData().Get());
  ASSERT_TRUE(need->SetDataRole(Port("Odometer").Get(), Distance().Get(), QStringLiteral("OdometerValue")));
  ASSERT_TRUE(need->AddDataAssignment(Port("DataServices_Speed").Get(), Data("/GaugeServices/DataServices_Speed/Status").Get()));
  {
    // Stored in a set that is then reverted, as Cancel of a sheet does.
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    ASSERT_TRUE(type->Store());
  }
  EXPECT_EQ(Saved(kDataFile), original);
}

// A copy of the need (the service needs table's Copy) gets the listed assignments, in their
// roles, and the others too (the gone port's, the second one of the speed data, the local
// variable's), each naming what the original's names, in the original's order; the need it was
// copied from keeps all of its own.
TEST_F(AssignedDataTest, ACopyOfTheNeedGetsTheListedAssignments) {
  VSmartPtr<VDialogData> copy = need->Clone();
  auto* copied = dynamic_cast<VServiceNeedsDlgData*>(copy.Get());
  ASSERT_TRUE(copied);
  copied->DetachElement();
  copied->autoNeedName = true;
  copied->SetName(QStringLiteral("SpeedDidCopy"));
  type->AddServiceNeed(copied);
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  ASSERT_TRUE(copied->HasElement());
  QStringList made;
  for (const auto& a : vmodel::Children(copied->GetElement().Get(), mr::objsrv::kind::kRoleBasedDataAssignment)) {
    QString port, element, variable;
    QVariant role;
    a->GetReferencePath(mr::objsrv::Prop::AccessedPort, &port);
    a->GetReferencePath(mr::objsrv::Prop::AccessedElement, &element);
    a->GetReferencePath(mr::objsrv::Prop::UsedVariable, &variable);
    a->GetProperty(mr::objsrv::Prop::Role, &role);
    const QString used = variable.isEmpty() ? port.section(u'/', -1) + u'/' + element.section(u'/', -1) : variable.section(u'/', -1);
    made << used + u'=' + role.toString();
  }
  EXPECT_EQ(made, (QStringList{QStringLiteral("DataServices_Speed/Data=DataServices"), QStringLiteral("DataServices_Gone/Data=DataServices"),
                               QStringLiteral("Odometer/Distance="), QStringLiteral("DataServices_Speed/Data=Backup"),
                               QStringLiteral("SpeedMirror=mirror")}));
  // The copy lists what the original lists.
  QStringList listed;
  for (const auto& a : copied->GetAssignedData())
    listed << vmodel::ShortName(a.port.Get()) + u'/' + vmodel::ShortName(a.element.Get()) + u'=' + a.role;
  EXPECT_EQ(listed, Listed());
  const QString saved = Saved(kDataFile);
  const qsizetype from = original.indexOf(QStringLiteral("\t\t\t\t\t\t\t\t\t<ASSIGNED-DATAS>"));
  const qsizetype to = original.indexOf(QStringLiteral("</ASSIGNED-DATAS>"));
  ASSERT_GT(to, from);
  EXPECT_TRUE(saved.contains(original.mid(from, to - from))) << saved.toStdString();
  // Nothing new but the checker's findings of the copy's assignment of the gone port, as it
  // finds the original's.
  for (const QString& fault : NewFaultsSince(before))
    EXPECT_TRUE(fault.startsWith(QStringLiteral("checker: ")) && fault.contains(QStringLiteral("/Gauges/Gauge/DataServices_Gone")) &&
                fault.contains(QStringLiteral("SpeedDidCopy")))
        << fault.toStdString();
}

}  // namespace
