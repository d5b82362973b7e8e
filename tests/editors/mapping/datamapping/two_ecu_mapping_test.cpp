// Two ECU projects over one ECU composition (tests/data/arxml/communication: the body ECU sends
// the mode on the body bus and receives it on the seat bus, the seat ECU only sends it there):
// a received element of the composition mapped onto the mode is refused in the seat project's
// data mapping editor and taken in the body project's; written so by another tool into the seat
// project, the workspace checker reports it (40025) for the seat project and not for the body's.
// The alive timeout a receiver takes is its own ECU's deadline, not another ECU's.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "core/object/data_manager.h"
#include "design_program/program_editors.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "tests/app/app_fixture.h"
#include "tests/dialogs/checker_findings.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "util/message_box_codes.h"

namespace two_ecu_mapping_test {

constexpr int et_ECUP_DataMapping = 3, bt_ECUProject = 1;
constexpr char kSeatOnly[] = "The ECU only sends the signal Mode: a received element cannot be mapped onto it.";

// The composition's own receiving port of the seat status, as the structure editor adds one.
QByteArray WithReceiver(QByteArray system) {
  const QByteArray anchor = "<CATEGORY>ECU_SW_COMPOSITION</CATEGORY>";
  const qsizetype at = system.indexOf(anchor) + anchor.size();
  return system.insert(at, "\n              <PORTS>\n"
                           "                <R-PORT-PROTOTYPE>\n"
                           "                  <SHORT-NAME>ModeIn</SHORT-NAME>\n"
                           "                  <REQUIRED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Body/Interfaces/SeatStatus</REQUIRED-INTERFACE-TREF>\n"
                           "                </R-PORT-PROTOTYPE>\n"
                           "              </PORTS>");
}

// The seat project as a tool that ignores the directions writes it: the receiver on the mode.
QByteArray WithReceiverMapped(QByteArray project) {
  const QByteArray anchor = "</FIBEX-ELEMENTS>";
  const qsizetype at = project.indexOf(anchor) + anchor.size();
  return project.insert(
      at, "\n          <MAPPINGS>\n"
          "            <SYSTEM-MAPPING>\n"
          "              <SHORT-NAME>Mapping</SHORT-NAME>\n"
          "              <DATA-MAPPINGS>\n"
          "                <SENDER-RECEIVER-TO-SIGNAL-MAPPING>\n"
          "                  <DATA-ELEMENT-IREF>\n"
          "                    <CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Seat/SeatProject/Root</CONTEXT-COMPOSITION-REF>\n"
          "                    <CONTEXT-PORT-REF DEST=\"R-PORT-PROTOTYPE\">/Body/Ecu/BodyEcu/ModeIn</CONTEXT-PORT-REF>\n"
          "                    <TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Body/Interfaces/SeatStatus/Mode</TARGET-DATA-PROTOTYPE-REF>\n"
          "                  </DATA-ELEMENT-IREF>\n"
          "                  <SYSTEM-SIGNAL-REF DEST=\"SYSTEM-SIGNAL\">/Body/Signals/Mode</SYSTEM-SIGNAL-REF>\n"
          "                </SENDER-RECEIVER-TO-SIGNAL-MAPPING>\n"
          "              </DATA-MAPPINGS>\n"
          "            </SYSTEM-MAPPING>\n"
          "          </MAPPINGS>");
}

// A dashboard ECU beside them that receives the mode on the body bus with a shorter deadline
// (50 ms) than the body ECU's on the seat bus (250 ms).
QByteArray WithDashboard(QByteArray network) {
  const QByteArray port = "<I-SIGNAL-PORT-REF DEST=\"I-SIGNAL-PORT\">/Body/Communication/BodyEcuInstance/BodyCanConnector/ModeOut</I-SIGNAL-PORT-REF>";
  network.insert(network.indexOf(port) + port.size(),
                 "\n                            <I-SIGNAL-PORT-REF DEST=\"I-SIGNAL-PORT\">/Body/Communication/DashEcuInstance/BodyCanConnector/ModeIn</I-SIGNAL-PORT-REF>");
  const QByteArray anchor = "<!-- the seat ECU sends the mode on the seat bus -->";
  network.insert(network.indexOf(anchor), "<ECU-INSTANCE>\n"
                                          "              <SHORT-NAME>DashEcuInstance</SHORT-NAME>\n"
                                          "              <CONNECTORS>\n"
                                          "                <CAN-COMMUNICATION-CONNECTOR>\n"
                                          "                  <SHORT-NAME>BodyCanConnector</SHORT-NAME>\n"
                                          "                  <ECU-COMM-PORT-INSTANCES>\n"
                                          "                    <I-SIGNAL-PORT>\n"
                                          "                      <SHORT-NAME>ModeIn</SHORT-NAME>\n"
                                          "                      <COMMUNICATION-DIRECTION>IN</COMMUNICATION-DIRECTION>\n"
                                          "                      <TIMEOUT>0.05</TIMEOUT>\n"
                                          "                    </I-SIGNAL-PORT>\n"
                                          "                  </ECU-COMM-PORT-INSTANCES>\n"
                                          "                </CAN-COMMUNICATION-CONNECTOR>\n"
                                          "              </CONNECTORS>\n"
                                          "            </ECU-INSTANCE>\n            ");
  return network;
}

class TwoEcuMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    for (const char* f : {"network.arxml", "system.arxml", "seat_project.arxml"}) {
      QFile in(QStringLiteral(MR_TEST_DATA "/arxml/communication/") + QString::fromLatin1(f));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      const QByteArray text = in.readAll();
      demo_.Write(QString::fromLatin1(f), QByteArray(f) == "system.arxml"    ? WithReceiver(text)
                                           : QByteArray(f) == "network.arxml" ? WithDashboard(text)
                                                                              : text);
    }
    demo_.ListOnly("460", "Body", {{"network.arxml", "PACKAGE"}, {"system.arxml", "ECUPROJECT"}, {"seat_project.arxml", "ECUPROJECT"}});
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
  }
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  VECUDataMappingView* OpenDataMapping(const QString& project) {
    if (!rc_->OpenEditor(et_ECUP_DataMapping, bt_ECUProject, project)) return nullptr;
    QTest::qWait(30);
    QApplication::processEvents();
    auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
    return frame ? frame->findChild<VECUDataMappingView*>(u"VECUDataMappingView"_qs) : nullptr;
  }
  // "Create Mapping..." on the receiver's row, choosing the mode with the compatible-only filter
  // off; what the filter on offered comes back in offered, whether the command went through in
  // mapped.
  void MapReceiverOntoMode(VECUDataMappingView* view, QStringList* offered, bool* mapped) {
    VAdvancedListCtrl* list = view->List();
    int row = -1;
    for (int r = 0; r < list->GetItemCount() && row < 0; ++r)
      if (list->GetItemText(r, 0) == u"Mode"_qs && list->GetItemText(r, 1).contains(u"ModeIn"_qs)) row = r;
    ASSERT_GE(row, 0) << view->RowTexts().join(u'\n').toStdString();
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    SetModalDialogRunner([offered](QDialog* d) {
      auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
      if (!dialog) return int(IDCANCEL);
      auto* compatible = d->findChild<QCheckBox*>(u"6506"_qs);
      compatible->setChecked(true);
      *offered = dialog->CandidateNames();
      compatible->setChecked(false);
      // The body's mode, not the chassis' signal of the same name: each shows its package, and
      // each row holds its candidate's place.
      const qsizetype place = dialog->CandidateNames().indexOf(u"Mode (/Body/Signals)"_qs);
      VAdvancedListCtrl* choices = dialog->List();
      for (int r = 0; r < choices->GetItemCount(); ++r)
        if (choices->GetItemData(r).toLongLong() == place)
          choices->selectionModel()->select(choices->model()->index(r, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    ASSERT_TRUE(view->IsCommandEnabled(data_mapping_text::kCreateMapping));
    *mapped = view->OnMappingCommand(data_mapping_text::kCreateMapping);
    SetModalDialogRunner({});
    QApplication::processEvents();
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(TwoEcuMappingTest, AReceiverOntoASignalTheSeatEcuOnlySendsIsRefusedThereAndReportedByTheChecker) {
  const WorkspaceCheck seatBefore = CheckWorkspace(demo_.Mcf(), u"SeatProject"_qs);
  const WorkspaceCheck bodyBefore = CheckWorkspace(demo_.Mcf(), u"BodyProject"_qs);
  const QByteArray seatFile = demo_.Read(u"seat_project.arxml"_qs);

  // The seat project: the mode is not offered to the receiver, and chosen all the same it is
  // refused with the reason; nothing is written.
  VECUDataMappingView* seat = OpenDataMapping(u"SeatProject"_qs);
  ASSERT_TRUE(seat);
  QStringList offered;
  bool mapped = true;
  MapReceiverOntoMode(seat, &offered, &mapped);
  EXPECT_FALSE(mapped);
  EXPECT_EQ(offered.filter(u"Mode ("_qs), QStringList{u"Mode (/Chassis/Signals)"_qs}) << "the chassis' mode alone: "
                                                                                  << offered.join(u' ').toStdString();
  EXPECT_TRUE(runner_.texts.join(u'\n').contains(QString::fromLatin1(kSeatOnly))) << runner_.texts.join(u'\n').toStdString();
  EXPECT_FALSE(app_.Workspace().IsModified());

  // The body project, whose ECU also receives the mode: offered and mapped.
  runner_.texts.clear();
  VECUDataMappingView* body = OpenDataMapping(u"BodyProject"_qs);
  ASSERT_TRUE(body);
  MapReceiverOntoMode(body, &offered, &mapped);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(offered.filter(u"Mode ("_qs), (QStringList{u"Mode (/Body/Signals)"_qs, u"Mode (/Chassis/Signals)"_qs}))
      << offered.join(u' ').toStdString();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"seat_project.arxml"_qs), seatFile) << "the seat project's file stays as it was";
  EXPECT_TRUE(NewCheckerFindings(bodyBefore, CheckWorkspace(demo_.Mcf(), u"BodyProject"_qs)).filter(u"40025"_qs).isEmpty());

  // Another tool writes the same mapping into the seat project: the checker reports it there.
  EXPECT_TRUE(app_.MainWindow()->close());
  demo_.Write(u"seat_project.arxml"_qs, WithReceiverMapped(seatFile));
  EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(u"seat_project.arxml"_qs)), QStringList());
  const WorkspaceCheck seatAfter = CheckWorkspace(demo_.Mcf(), u"SeatProject"_qs);
  const QStringList added = NewCheckerFindings(seatBefore, seatAfter);
  EXPECT_EQ(added.filter(u"40025"_qs).size(), 1) << seatAfter.Text();
  EXPECT_TRUE(NewCheckerFindings(bodyBefore, CheckWorkspace(demo_.Mcf(), u"BodyProject"_qs)).filter(u"40025"_qs).isEmpty());
}

// The alive timeout the body project's receiver takes is the body ECU's deadline for the mode,
// not the dashboard's shorter one.
TEST_F(TwoEcuMappingTest, TheAliveTimeoutIsTheDeadlineOfTheProjectsOwnEcu) {
  EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(u"network.arxml"_qs)), QStringList());
  VECUDataMappingView* body = OpenDataMapping(u"BodyProject"_qs);
  ASSERT_TRUE(body);
  QStringList offered;
  bool mapped = false;
  MapReceiverOntoMode(body, &offered, &mapped);
  ASSERT_TRUE(mapped) << runner_.texts.join(u'\n').toStdString();
  ASSERT_TRUE(body->IsCommandEnabled(data_mapping_text::kPropagateAliveTimeout));
  runner_.answers.push_back(IDYES);
  EXPECT_TRUE(body->OnMappingCommand(data_mapping_text::kPropagateAliveTimeout));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray system = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(system.count("<ALIVE-TIMEOUT>0.25</ALIVE-TIMEOUT>"), 1) << system.toStdString();
  EXPECT_EQ(system.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), 0);
}

}  // namespace two_ecu_mapping_test
