// The sheet of a diagnostic event need as a user works it: a value set by its box, a FID taken
// off, a new port of a missing standard interface and a role given to it, OK writing all of it
// and Cancel none of it; the page of each diagnostic kind opens in the sheet beside a list.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "broadcast_log.h"
#include "dialog_fixture.h"
#include "platform/objsrv/schema.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/ports/select_port_assignment_dialog.h"
#include "dialogs/serviceneeds/role_dialog.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "dialogs/serviceneeds/service_need_items.h"
#include "platform/gui/report_list.h"
#include <QRegularExpression>

using mr::com::ComPtr;
using mr::objsrv::Prop;

namespace {

// Drives the service need sheets through scripted dialogs and judges them by the rows their pages
// show and by the text or bytes of the saved diag_needs.arxml. The fixture loads the seat heater's
// dialog data into type, and Need picks a need out of it for a modal sheet or for a nested one
// that is simply shown. A script has to be installed before DoModal, because that call returns
// after the script has closed the sheet. Tests that expect no change compare the file with the
// bytes taken in SetUp, so Saved runs before that comparison.
#define NEED_SEAT "/Seats/SeatHeater"

// Shares one loaded component type and one byte snapshot per test. The needs handed to the sheets
// belong to that type, so a test that wants a fresh state calls LoadType again and looks its need
// up anew.
class ServiceNeedSheetTest : public DialogTest {
 protected:
  // The fixture folder and files have to be named before DialogTest::SetUp runs. The snapshot
  // follows it, when the file is in dir, and comes before any sheet has edited anything.
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {QStringLiteral(MR_SOURCE_DIR "/resources/predefines/ServicePortInterfaces_4.3.1.arxml"),
                    QStringLiteral("diag_needs.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    // A fatal assertion inside LoadType leaves LoadType alone; this wrapper makes the failure end
    // SetUp too, so no test goes on with a type that did not load.
    ASSERT_NO_FATAL_FAILURE(LoadType());
    // Questions are answered with yes unless a test sets another answer, as the FID role test does
    // with IDNO.
    boxes.questionDefault = IDYES;
  }

  // The seat heater's dialog data as its sheet reads it (again).
  void LoadType() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral(NEED_SEAT)));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
  }

  // Reads from disk and not from the dialog data, so a comparison sees what was really written,
  // down to whitespace. A file that cannot be opened gives an empty array.
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("diag_needs.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The pointer is borrowed from the list in type, and callers wrap it in a VSmartPtr for the
  // sheet. An unknown name gives null.
  VServiceNeedsDlgData* Need(const char* name) const {
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String(name)) return n.Get();
    return nullptr;
  }

  // Adds each row whose text in the given column matches to the selection and keeps what was
  // selected before, so a caller that wants one row alone must clear the selection first. Without
  // a match nothing changes. The Rows flag widens the index in column 0 to the whole row.
  static void SelectRow(VAdvancedListCtrl* list, const QString& text, int column) {
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, column) == text)
        list->selectionModel()->select(list->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Sets the security level, removes the deferring FID, makes a port of "DiagnosticInfo" and
  // gives the monitor port another role, then presses the button.
  void EditOverheat(int button) {
    // The same handler serves each dialog that opens, so it first finds out which one it was
    // given. A click in the sheet that opens a further dialog runs the handler again for that
    // dialog, and the click returns once it is closed; that is why the rows can be checked on the
    // very next line.
    Script([button](QDialog* d) {
      if (auto* ports = qobject_cast<VSelectPortAssignmentDlg*>(d)) {
        auto* list = ports->ControlAs<VAdvancedListCtrl>(port_assign::kList);
        SelectRow(list, QStringLiteral("DiagnosticInfo"), 1);
        return Click(ports, kIdOk);
      }
      if (auto* role = qobject_cast<VRBPAAssignRoleDialog*>(d)) {
        role->ControlAs<QComboBox>(role_dlg::kRole)->setEditText(QStringLiteral("Monitor"));
        return Click(role, kIdOk);
      }
      if (!qobject_cast<VServiceNeedsPropSheet*>(d)) return;
      auto* page = static_cast<VServiceNeedsPropSheet*>(d)->KindPage();
      ASSERT_TRUE(page);
      // The box is clicked before the text is typed; the 3 turns up after OK as
      // SECURITY-ACCESS-LEVEL.
      Click(d, 36336);
      Type(d, 8792, QStringLiteral("3"));
      auto* fids = page->findChild<VAdvancedListCtrl*>(QString::number(need_ctl::kFidList));
      ASSERT_TRUE(fids);
      // A row reads "name|role", and the rows follow the order of the roles: inhibiting,
      // inhibiting secondary, deferring secondary.
      EXPECT_EQ(page->FidRows(), (QStringList{"HeaterFid|Inhibiting FID", "BlowerFid|Inhibiting Secondary FID",
                                              "SensorFid|Deferring Secondary FID"}));
      SelectRow(fids, QStringLiteral("SensorFid"), 1);
      Click(d, need_page::kRemoveFids);
      EXPECT_EQ(page->FidRows().size(), 2);
      Click(d, need_ports_ctl::kNew);
      // The new port is named after its interface and the need, "DiagnosticInfo" and "Overheat"
      // giving DiagnosticInfo_Overheat. It comes after the existing port, and its role starts out
      // as the interface's name.
      EXPECT_EQ(page->PortRows(), (QStringList{"Event_Overheat|DiagnosticMonitor|DiagnosticMonitor",
                                               "DiagnosticInfo_Overheat|DiagnosticInfo|DiagnosticInfo"}));
      auto* ports = page->findChild<VAdvancedListCtrl*>(QString::number(need_ports_ctl::kList));
      SelectRow(ports, QStringLiteral("Event_Overheat"), 1);
      Click(d, need_ports_ctl::kRole);
      // Only the last part of the row, the role, differs from before; port and interface stay. The
      // role typed here is free text.
      EXPECT_EQ(page->PortRows().front(), QStringLiteral("Event_Overheat|DiagnosticMonitor|Monitor"));
      // All edits are made and visible in the page by now, so the button alone decides whether
      // they reach the file.
      Click(d, button);
    });
    VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(Need("Overheat")));
    sheet.DoModal();
  }

  // The file's bytes before any edit, the yardstick for each test that expects nothing to be
  // written.
  QByteArray original;
  // Owns the needs that Need returns; LoadType replaces it as a whole.
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(ServiceNeedSheetTest, OkWritesWhatThePageChanged) {
  EditOverheat(kIdOk);
  // Passes when no message text was recorded or when the joined texts contain "confirm"; the texts
  // are printed on failure.
  EXPECT_TRUE(boxes.texts.join(u'|').isEmpty() || boxes.texts.join(u'|').contains(QStringLiteral("confirm")))
      << boxes.texts.join(u'|').toStdString();
  QString text = Saved(QStringLiteral("diag_needs.arxml"));
  // Drops the whitespace between tags, so that an expected string can span neighbouring elements
  // whatever the indentation: a reference, a line break and a ROLE become
  // "</PORT-PROTOTYPE-REF><ROLE>".
  text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  // A UUID stands inside the start tag and would keep "<R-PORT-PROTOTYPE><SHORT-NAME>" from
  // matching.
  text.replace(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")), QString());
  // The last two entries hold the reference and its ROLE in one string, which ties each role to
  // its own port; two separate searches would also pass with the roles exchanged.
  for (const char* expected :
       {"<SECURITY-ACCESS-LEVEL>3</SECURITY-ACCESS-LEVEL>",
        "<R-PORT-PROTOTYPE><SHORT-NAME>DiagnosticInfo_Overheat</SHORT-NAME>",
        "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">" NEED_SEAT "/DiagnosticInfo_Overheat</PORT-PROTOTYPE-REF><ROLE>DiagnosticInfo</ROLE>",
        "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">" NEED_SEAT "/Event_Overheat</PORT-PROTOTYPE-REF><ROLE>Monitor</ROLE>"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  // With DEST in the pattern a reference itself is matched, not a longer tag name that begins the
  // same way.
  EXPECT_FALSE(text.contains(QStringLiteral("<DEFERRING-FID-REF DEST")));
  // The checker finds the saved needs sound, and the contract header declares the calls of the
  // new service port.
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  // Runs a built tool and returns its output. Error output is merged in, so a failed assertion can
  // print the tool's own messages; the exit code goes out through the pointer after a wait of up
  // to 120 seconds.
  auto run = [](const QString& program, const QStringList& args, int* code) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MR_BINARY_DIR "/bin/") + program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    *code = p.exitCode();
    return QString::fromUtf8(p.readAll());
  };
  int code = -1;
  const WorkspaceCheck check = CheckSaved(QStringLiteral("SeatHeater"));
  EXPECT_TRUE(check.Errors().isEmpty()) << check.Text();
  // The generated files get a folder of their own, which is removed when this object goes out of
  // scope.
  QTemporaryDir out;
  const QString generated = run(QStringLiteral("MRSwcGen"),
                                {QStringLiteral("-d"), mcf, QStringLiteral("-m"), QStringLiteral("SeatHeater"), QStringLiteral("-g"),
                                 QStringLiteral("c"), QStringLiteral("-o"), QStringLiteral("c=") + out.path()},
                                &code);
  // Fatal, since looking for the header makes no sense after a failed run.
  ASSERT_EQ(code, 0) << generated.toStdString();
  QFile header(QDir(out.path()).filePath(QStringLiteral("Rte_SeatHeater.h")));
  ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << QDir(out.path()).entryList().join(u',').toStdString();
  const QByteArray api = header.readAll();
  // The function name is built from the port, Event_Overheat, and the operation called on it,
  // SetEventStatus.
  EXPECT_TRUE(api.contains("Rte_Call_Event_Overheat_SetEventStatus")) << api.toStdString();
}

// Makes the same edits as the OK test, so a difference in the result comes from the button. Bytes
// are compared instead of searched text, so a mere reformatting of the file would fail as well.
TEST_F(ServiceNeedSheetTest, CancelLeavesEveryFileAsItWas) {
  EditOverheat(kIdCancel);
  Saved(QStringLiteral("diag_needs.arxml"));
  EXPECT_EQ(Bytes(), original);

  // OK without a change writes nothing either.
  Script([](QDialog* d) { Click(d, kIdOk); });
  VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(Need("SensorStuck")));
  sheet.DoModal();
  Saved(QStringLiteral("diag_needs.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// A port the page made opens its own sheet before the need stores it: the name given there is
// the one saved with the need's assignment, and Cancel of the need's sheet takes the port back too.
TEST_F(ServiceNeedSheetTest, ANewPortOpensItsSheetBeforeTheNeedIsStored) {
  // Cancel goes first, while the file still equals the snapshot; the OK round changes it. Each
  // round loads the type again, so the second one does not start from the dialog data the first
  // one worked on.
  for (int button : {kIdCancel, kIdOk}) {
    ASSERT_NO_FATAL_FAILURE(LoadType());
    bool portSheetShown = false;
    Script([&, button](QDialog* d) {
      if (auto* ports = qobject_cast<VSelectPortAssignmentDlg*>(d)) {
        SelectRow(ports->ControlAs<VAdvancedListCtrl>(port_assign::kList), QStringLiteral("DiagnosticInfo"), 1);
        return Click(ports, kIdOk);
      }
      // Opened by the Properties click further down, while the need's sheet is still waiting. The
      // generated name is checked before another is typed over it.
      if (qobject_cast<VPortPrototypePropSheet*>(d)) {
        portSheetShown = true;
        EXPECT_EQ(d->findChild<QLineEdit*>(QString::number(port_ctl::kNameEdit))->text(), QStringLiteral("DiagnosticInfo_Overheat"));
        Type(d, port_ctl::kNameEdit, QStringLiteral("Info_Overheat"));
        return Click(d, kIdOk);
      }
      if (!qobject_cast<VServiceNeedsPropSheet*>(d)) return;
      auto* page = static_cast<VServiceNeedsPropSheet*>(d)->KindPage();
      Click(d, need_ports_ctl::kNew);
      auto* ports = page->findChild<VAdvancedListCtrl*>(QString::number(need_ports_ctl::kList));
      SelectRow(ports, QStringLiteral("DiagnosticInfo_Overheat"), 1);
      // Properties has to be available for a port that so far exists in the open page and has not
      // been saved with the need.
      EXPECT_TRUE(d->findChild<QWidget*>(QString::number(need_ports_ctl::kProperties))->isEnabled());
      Click(d, need_ports_ctl::kProperties);
      // The port's sheet has closed with OK by now, and the row already carries the new name;
      // interface and role are untouched by the renaming.
      EXPECT_EQ(page->PortRows().back(), QStringLiteral("Info_Overheat|DiagnosticInfo|DiagnosticInfo"));
      Click(d, button);
    });
    VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(Need("Overheat")));
    sheet.DoModal();
    EXPECT_TRUE(portSheetShown);
    QString text = Saved(QStringLiteral("diag_needs.arxml"));
    // The port's own sheet was left with OK in this round too, yet Cancel of the outer sheet must
    // undo the port and its renaming.
    if (button == kIdCancel) {
      EXPECT_EQ(Bytes(), original);
      continue;
    }
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    text.replace(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("<R-PORT-PROTOTYPE><SHORT-NAME>Info_Overheat</SHORT-NAME>")));
    EXPECT_TRUE(text.contains(QStringLiteral(NEED_SEAT "/Info_Overheat</PORT-PROTOTYPE-REF><ROLE>DiagnosticInfo</ROLE>")));
    // The generated name may not remain anywhere, neither as a second port nor in a reference.
    EXPECT_FALSE(text.contains(QStringLiteral("DiagnosticInfo_Overheat")));
  }
}

// One sheet is led through needs of four kinds, which shows that it exchanges its page when the
// kind changes, not just that it can build each page once.
TEST_F(ServiceNeedSheetTest, EachDiagnosticKindHasItsPageInTheNestedSheet) {
  VServiceNeedsNestedPropSheet sheet;
  sheet.resize(700, 600);
  sheet.show();
  struct Case {
    const char* need;
    int kind;
    int control;  // a control only that kind's page has
  } cases[] = {{"Overheat", 233, 8725}, {"OverheatInfo", 294, 8706}, {"HeaterRatio", 298, 8721}, {"HeaterFid", 232, 16190}};
  for (const Case& c : cases) {
    sheet.SetDlgData(VSmartPtr<VDialogData>(Need(c.need)));
    // SetDlgData hands over the need and UpdatePages brings the pages in line with it, so KindPage
    // is asked for afterwards.
    sheet.UpdatePages();
    ASSERT_TRUE(sheet.KindPage()) << c.need;
    EXPECT_EQ(sheet.KindPage()->NeedKind(), c.kind);
    EXPECT_TRUE(sheet.KindPage()->findChild<QWidget*>(QString::number(c.control))) << c.need;
    // The count stays at 2 through all four needs, so the page of the previous kind is not left
    // behind.
    EXPECT_EQ(sheet.GetPageCount(), 2);
  }
  // The OBD ratio need shows its monitored event and its FIDs.
  sheet.SetDlgData(VSmartPtr<VDialogData>(Need("HeaterRatio")));
  sheet.UpdatePages();
  EXPECT_EQ(EditOf(sheet.KindPage(), need_ctl::kMonitoredEventEdit)->text(), QStringLiteral("Overheat"));
  // The roles depend on the kind: the same two FIDs that inhibit the event need Overheat are
  // "used" by this one.
  EXPECT_EQ(sheet.KindPage()->FidRows(), (QStringList{"HeaterFid|Used FID", "BlowerFid|Used Secondary FID"}));
  auto* group = sheet.KindPage()->findChild<QComboBox*>(QStringLiteral("8721"));
  EXPECT_EQ(group->currentText(), QStringLiteral("EGSENSOR"));
}

// The "..." of the FID list offers the kind's roles top to bottom in their order, with the page
// showing one need after another; the command item's Properties opens the need's own sheet.
TEST_F(ServiceNeedSheetTest, TheFidMenuOffersTheRolesInTheirOrder) {
  VServiceNeedsNestedPropSheet sheet;
  sheet.resize(700, 600);
  sheet.show();
  struct Case {
    const char* need;
    QStringList entries;  // "command:text"
  } cases[] = {
      {"Overheat", {"36522:Inhibiting FID", "36523:Inhibiting Secondary FID", "36524:Deferring Secondary FID"}},
      {"HeaterRatio", {"36535:Used FID", "36537:Used Secondary FID"}},
      {"SensorStuck", {"36522:Inhibiting FID", "36523:Inhibiting Secondary FID", "36524:Deferring Secondary FID"}},
  };
  // The last need has the same entries as the first, with the ratio need between them, so entries
  // left over from the previous need would show up here.
  for (const Case& c : cases) {
    sheet.SetDlgData(VSmartPtr<VDialogData>(Need(c.need)));
    sheet.UpdatePages();
    ASSERT_TRUE(sheet.KindPage()) << c.need;
    QMenu* menu = sheet.KindPage()->AddFidMenu();
    ASSERT_TRUE(menu) << c.need;
    QStringList entries;
    // Each action carries its command number as data; joining it with the text checks number,
    // wording and order in one comparison.
    for (QAction* a : menu->actions()) entries << QString::number(a->data().toInt()) + u':' + a->text();
    EXPECT_EQ(entries, c.entries) << c.need;
  }
  // Properties of the item: the need's sheet, modal, over the same need.
  VSmartPtr<VCommandItemFidNeed> item = MakeFidNeedItem(VSmartPtr<VServiceNeedsDlgData>(Need("HeaterRatio")));
  ASSERT_TRUE(item);
  EXPECT_TRUE(dynamic_cast<VCommandItemOBDRatioNeed*>(item.Get()));
  EXPECT_FALSE(MakeFidNeedItem(VSmartPtr<VServiceNeedsDlgData>(Need("HeaterFid"))));
  QString shown;
  // The script notes the name of the need the sheet was opened with, then cancels. Execute waits
  // for the modal sheet, so the name is set by the time it is compared.
  Script([&](QDialog* d) {
    if (auto* need = qobject_cast<VServiceNeedsPropSheet*>(d)) shown = need->GetDlgData()->GetName();
    Click(d, kIdCancel);
  });
  EXPECT_TRUE(item->Execute(cmd::kProperties, nullptr));
  EXPECT_EQ(shown, QStringLiteral("HeaterRatio"));
  Saved(QStringLiteral("diag_needs.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// A port another window makes in the need's component type joins its ports at once, and the need
// shown beside the list is read again with the assignment made with it; a port of another
// owner or a page out of sight changes nothing.
TEST_F(ServiceNeedSheetTest, APortMadeElsewhereJoinsTheTypeAndTheShownNeed) {
  BroadcastLog log;  // messages reach the listeners
  VServiceNeedsNestedPropSheet sheet;
  sheet.resize(700, 600);
  sheet.show();
  VServiceNeedsDlgData* overheat = Need("Overheat");
  sheet.SetDlgData(VSmartPtr<VDialogData>(overheat));
  sheet.UpdatePages();
  ASSERT_TRUE(sheet.KindPage());
  // Asks the type anew at each call, so the counts before and after a message can be compared.
  const auto services = [&] { return type->GetPortPrototypes(1).size(); };
  const size_t before = services();
  ComPtr<mr::objsrv::IElement> port, assignment;
  // The port and its assignment are made directly on the elements, past the dialog data. The
  // loaded type therefore does not know them until a message tells it.
  ASSERT_EQ(Find(QStringLiteral(NEED_SEAT))->CreateChild(mr::objsrv::kind::kPortPrototype, QStringLiteral("Info_Overheat"), 1, &port), S_OK);
  ASSERT_EQ(port->SetReference(Prop::PortInterface, Find(QStringLiteral("/Predefined_PNT/PortInterfaces/DiagnosticInfo")).Get()), S_OK);
  // The assignment belongs to the need's own element and must be complete, port and role, before
  // the announcement, because the page reads it when the message arrives.
  ASSERT_EQ(overheat->GetElement()->CreateChild(mr::objsrv::kind::kRoleBasedPortAssignment, QString(), -1, &assignment), S_OK);
  ASSERT_EQ(assignment->SetReference(Prop::AccessedPort, port.Get()), S_OK);
  ASSERT_EQ(assignment->SetProperty(Prop::Role, QStringLiteral("DiagnosticInfo")), S_OK);
  const auto announce = [](mr::objsrv::IElement* p) {
    VSmartPtr<VCreatePortPrototypeNotifyMessage> m(new VCreatePortPrototypeNotifyMessage);
    m->AddItem(VDataManager::WrapObject(p), true);
    GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(), VSmartPtr<VIMessage>(m.Get()));
  };
  // While the sheet is hidden the message is ignored, and the count stays as it was.
  sheet.hide();
  announce(port.Get());
  EXPECT_EQ(services(), before);
  // Showing the sheet does not make up for the missed message: the count is still the old one
  // after the next, unrelated announcement.
  sheet.show();
  // An element that is no port of this type is passed over.
  announce(Find(QStringLiteral("/Predefined_PNT/PortInterfaces/DiagnosticInfo")).Get());
  EXPECT_EQ(services(), before);
  announce(port.Get());
  ASSERT_EQ(services(), before + 1);
  EXPECT_EQ(type->GetPortPrototypes(1).back()->GetName(), QStringLiteral("Info_Overheat"));
  // The row proves that the need was read again, since its role comes from the assignment made
  // directly on the element.
  EXPECT_EQ(sheet.KindPage()->PortRows().back(), QStringLiteral("Info_Overheat|DiagnosticInfo|DiagnosticInfo"));
  // Told twice, the port is known once.
  announce(port.Get());
  EXPECT_EQ(services(), before + 1);
}

TEST_F(ServiceNeedSheetTest, FidRolesChangeAndTheSingleRoleIsSwitchedOnlyWhenTheUserAgrees) {
  // Opens the sheet of Overheat with the given answer to questions, lets work act on the page and
  // always closes with OK. An unchanged file after "No" is thus due to the answer, not to a
  // cancelled sheet.
  auto run = [&](int answer, const std::function<void(VServiceNeedStandalonePropPage*)>& work) {
    boxes.questionDefault = answer;
    Script([&](QDialog* d) {
      auto* sheet = qobject_cast<VServiceNeedsPropSheet*>(d);
      if (!sheet) return;
      work(sheet->KindPage());
      Click(d, kIdOk);
    });
    VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(Need("Overheat")));
    sheet.DoModal();
  };
  // SelectRow adds to the selection, so it is cleared first; otherwise the FID of an earlier step
  // would change its role as well.
  auto select = [](VServiceNeedStandalonePropPage* page, const char* name) {
    auto* fids = page->findChild<VAdvancedListCtrl*>(QString::number(need_ctl::kFidList));
    fids->clearSelection();
    SelectRow(fids, QLatin1String(name), 1);
  };
  // "No" leaves both FIDs as they are.
  run(IDNO, [&](VServiceNeedStandalonePropPage* page) {
    select(page, "BlowerFid");
    // The number is the role's place in the kind's order: 0 inhibiting, 1 inhibiting secondary, 2
    // deferring secondary. Role 0 is held by HeaterFid, so giving it to BlowerFid raises the
    // question.
    page->ChangeFidRole(0);
    EXPECT_EQ(page->FidRows().front(), QStringLiteral("HeaterFid|Inhibiting FID"));
  });
  Saved(QStringLiteral("diag_needs.arxml"));
  EXPECT_EQ(Bytes(), original);
  // "Yes" switches them; a secondary FID becomes a deferring one.
  run(IDYES, [&](VServiceNeedStandalonePropPage* page) {
    select(page, "BlowerFid");
    QMenu* menu = page->FidRoleMenu();
    ASSERT_TRUE(menu);
    // The menu's first entry is a submenu with one entry for each of the three roles.
    EXPECT_EQ(menu->actions().front()->menu()->actions().size(), 3);
    // The menu belongs to the caller, who has to delete it.
    delete menu;
    page->ChangeFidRole(0);
    // The two FIDs trade roles: BlowerFid takes the single role, and HeaterFid moves to the
    // secondary role that BlowerFid gives up. SensorFid is not involved.
    EXPECT_EQ(page->FidRows(), (QStringList{"BlowerFid|Inhibiting FID", "HeaterFid|Inhibiting Secondary FID",
                                            "SensorFid|Deferring Secondary FID"}));
    select(page, "HeaterFid");
    page->ChangeFidRole(2);
  });
  QString text = Saved(QStringLiteral("diag_needs.arxml"));
  text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  EXPECT_TRUE(text.contains(QStringLiteral("<INHIBITING-FID-REF DEST=\"FUNCTION-INHIBITION-NEEDS\">" NEED_SEAT
                                           "/SeatHeaterBehavior/BlowerFid/BlowerFid</INHIBITING-FID-REF>")));
  // HeaterFid was moved to role 2 after the exchange and is stored behind SensorFid, which already
  // had that role.
  EXPECT_TRUE(text.contains(QStringLiteral("SensorFid/SensorFid</DEFERRING-FID-REF><DEFERRING-FID-REF DEST=\"FUNCTION-INHIBITION-NEEDS\">" NEED_SEAT
                                           "/SeatHeaterBehavior/HeaterFid/HeaterFid</DEFERRING-FID-REF>")))
      << text.toStdString();
  // BlowerFid left the secondary role for the single one and HeaterFid passed through it, so no
  // reference of that role remains.
  EXPECT_FALSE(text.contains(QStringLiteral("<INHIBITING-SECONDARY-FID-REF DEST")));
}

TEST_F(ServiceNeedSheetTest, TheDebounceDetailsEditTheParametersOfTheNeedsAlgorithm) {
  Script([](QDialog* d) {
    if (qobject_cast<VDebounceAlgorithmDetailsDlg*>(d)) {
      // The time based parameters only: the counter's are hidden.
      EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("8802"))->isVisibleTo(d));
      // isVisibleTo asks whether the widget would show along with the dialog, so the answer does
      // not depend on the dialog being on screen at this moment.
      EXPECT_FALSE(d->findChild<QWidget*>(QStringLiteral("8808"))->isVisibleTo(d));
      Type(d, 8802, QStringLiteral("x"));
      Click(d, kIdOk);  // refused: it stays open
      // The result is still 0 after OK, so the text "x" was not accepted and the dialog can take a
      // second value.
      EXPECT_EQ(d->result(), 0);
      Type(d, 8802, QStringLiteral("0.2"));
      return Click(d, kIdOk);
    }
    if (!qobject_cast<VServiceNeedsPropSheet*>(d)) return;
    Click(d, need_page::kDebounceDetails);
    Click(d, kIdOk);
  });
  VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(Need("Overheat")));
  sheet.DoModal();
  // Exactly one message: the refusal of "x". The valid 0.2 and the OK of the need's sheet raise
  // none.
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
  const QString text = Saved(QStringLiteral("diag_needs.arxml"));
  EXPECT_TRUE(text.contains(QStringLiteral("<TIME-FAILED-THRESHOLD>0.2</TIME-FAILED-THRESHOLD>")));
  // The threshold that was not edited keeps its own value beside the changed one.
  EXPECT_TRUE(text.contains(QStringLiteral("<TIME-PASSED-THRESHOLD>0.1</TIME-PASSED-THRESHOLD>")));
}

// Every kind's page is made from its table: each control once, its attributes' controls there.
TEST_F(ServiceNeedSheetTest, EveryKindsPageHasEachControlOnce) {
  // The page is built from the kind number alone, without a need, so the check covers the controls
  // themselves and not what a need fills in.
  for (int kind : VServiceInterfaceTemplates::NeedKinds()) {
    VServiceNeedNestedPropPage page(nullptr, kind);
    QSet<QString> ids;
    for (QWidget* w : page.findChildren<QWidget*>()) {
      bool number = false;
      w->objectName().toInt(&number);
      // Controls carry their number as object name. Other child widgets, such as the inner parts
      // of Qt's composite widgets, have no numeric name and are passed over.
      if (!number) continue;
      EXPECT_FALSE(ids.contains(w->objectName())) << kind << " " << w->objectName().toStdString();
      ids.insert(w->objectName());
    }
    // Attributes whose onlyWith names a property are left out, so their controls are not demanded
    // here. An id of 0 means that the attribute has no such control, for instance no check box.
    for (const VNeedAttributeSpec& a : NeedAttributesOf(kind))
      if (a.onlyWith == mr::objsrv::Prop::Count_)
        for (int id : {a.checkId, a.labelId, a.valueId})
          if (id) {
            EXPECT_TRUE(ids.contains(QString::number(id))) << kind << " " << id;
          }
    EXPECT_TRUE(ids.contains(QString::number(need_ports_ctl::kList))) << kind;
  }
}

}  // namespace

#undef NEED_SEAT
