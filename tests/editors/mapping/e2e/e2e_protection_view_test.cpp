// The end-to-end protection editor of the body ECU (the body's protection set named by its
// composition, the door controller's own set in a file of its own, CRLF and tabs): automation
// opens it and its rows are the model service's protection entries; a protection is configured
// and deleted through the view's commands, and what the user does not confirm writes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/remote_control.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/signals/e2e_configuration_dialog.h"
#include "editors/mapping/e2e/e2e_protection_controller.h"
#include "editors/mapping/e2e/e2e_protection_strings.h"
#include "editors/mapping/e2e/e2e_protection_view.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "platform/model_service/model_service.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

namespace e2e_protection_view_test {

using mr::com::ComPtr;
using namespace mr::objsrv;
namespace ev = e2e_view_text;

constexpr int et_ECUP_E2EProtection = 7, bt_ECUProject = 1;
const QString kProject = u"BodySystem"_qs;
const char* const kFiles[] = {"ecu.arxml", "protections.arxml", "door.arxml"};

class E2EProtectionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    std::vector<std::pair<QByteArray, QByteArray>> listed;
    for (const char* f : kFiles) {
      QFile in(QStringLiteral(MR_TEST_DATA "/arxml/e2e/") + QString::fromLatin1(f));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      const QByteArray text = in.readAll();
      demo_.Write(QString::fromLatin1(f), text);
      originals_[f] = text;
      listed.emplace_back(f, QByteArray(f) == "ecu.arxml" ? "ECUPROJECT" : "PACKAGE");
    }
    demo_.ListOnly("430", "Body", listed);
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    ASSERT_TRUE(rc_->OpenEditor(et_ECUP_E2EProtection, bt_ECUProject, kProject));
    QApplication::processEvents();
    auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
    view_ = frame ? frame->findChild<VECUE2EProtectionView*>(u"VECUE2EProtectionView"_qs) : nullptr;
    ASSERT_TRUE(view_);
  }
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  int RowOf(const QString& name) const {
    for (int r = 0; r < view_->List()->GetItemCount(); ++r)
      if (view_->List()->GetItemText(r, 6) == name) return r;
    return -1;
  }
  void Select(std::initializer_list<QString> names) {
    VAdvancedListCtrl* list = view_->List();
    list->clearSelection();
    for (const QString& n : names) {
      const int row = RowOf(n);
      ASSERT_GE(row, 0) << n.toStdString();
      list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  QString Row(const QString& name) const { return view_->RowTexts().value(RowOf(name)); }
  void ExpectFilesAsTheyWere() {
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
    for (const char* f : kFiles) EXPECT_EQ(demo_.Read(QString::fromLatin1(f)), originals_[f]) << f;
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
  VECUE2EProtectionView* view_ = nullptr;
  std::map<QByteArray, QByteArray> originals_;
};

TEST_F(E2EProtectionViewTest, TheRowsAreTheProtectionEntriesOfTheProject) {
  ComPtr<IObjectList> entries;
  ASSERT_TRUE(VECUE2EProtectionEditorController::Instance().GetProtectionEntries(view_->GetProject().Get(), &entries));
  int n = 0;
  entries->GetCount(&n);
  ASSERT_EQ(view_->List()->GetItemCount(), n);
  QStringList rows = view_->RowTexts();
  rows.sort();
  // Element, port, direction, category, data length, data ID, name, signal group. A protection
  // that names no port shows none; a profile of a supplier's own shows its category as written.
  EXPECT_EQ(rows, (QStringList{
                      u"-\t-\t-\tNone\t0\t\tUnprofiled\t-"_qs,
                      u"-\t-\t-\tProfile01\t8\t7\tDoorState\t-"_qs,
                      u"-\t-\t-\tProfile02\t64\t[16,17,18,0,0,0,0,0,0,0,0,0,0,0,0,0,]\tWindowLift\t-"_qs,
                      u"-\t-\t-\tSUPPLIER_CRC8\t\t\tMirror\t-"_qs,
                      u"Position\tDoorOut\tTx\tNone\t0\t\tPendingPosition\t-"_qs,
                      u"State\tDoor.StateOut\tTx\tProfile01\t32\t300\tDoorStateOut\t-"_qs,
                  }))
      << rows.join(u'\n').toStdString();
  EXPECT_FALSE(view_->IsRowRed(RowOf(u"DoorStateOut"_qs)));
  EXPECT_TRUE(view_->IsUpToDate());
  // A project no view shows has no entries to give.
  ComPtr<IElement> other;
  EXPECT_FALSE(VECUE2EProtectionEditorController::Instance().GetProtectionEntries(other.Get(), &entries));
  QWidget* w = app_.MainWindow();
  w->grab().save(ScreenshotFile(u"e2e_protection_view"_qs));
  // Opening, looking and closing wrote nothing.
  ExpectFilesAsTheyWere();
}

TEST_F(E2EProtectionViewTest, TheMenuOffersWhatTheSelectionAllows) {
  Select({u"DoorStateOut"_qs});
  const QString one = view_->ContextMenuText(0);
  EXPECT_TRUE(one.endsWith(u"} - 38774 38777 - 38778 - 38817"_qs)) << one.toStdString();
  // Two rows: only deleting their protections, and "Show In..." has no destination.
  Select({u"DoorStateOut"_qs, u"Mirror"_qs});
  EXPECT_EQ(view_->ContextMenuText(0), u"[Show In...]{57501(off)} - 38774(off) 38777(off) - 38778 - 38817"_qs);
  EXPECT_FALSE(view_->IsCommandEnabled(ev::kEditProtection));
  EXPECT_FALSE(view_->IsCommandEnabled(ev::kElementProperties));
  EXPECT_TRUE(view_->IsCommandEnabled(ev::kDeleteProtection));
  EXPECT_TRUE(view_->IsCommandEnabled(ev::kReportToClipboard));
  // A command the view does not know is not handled, not even a generic one.
  EXPECT_FALSE(view_->IsCommandEnabled(42002));
  EXPECT_FALSE(view_->OnViewCommand(42002));
  view_->List()->clearSelection();
  EXPECT_FALSE(view_->IsCommandEnabled(ev::kReportToClipboard));
}

TEST_F(E2EProtectionViewTest, TheConfigurationDialogEditsTheRowsProtectionAndCancelWritesNothing) {
  const auto configure = [&](bool ok) {
    Select({u"DoorStateOut"_qs});
    int shown = 0;
    SetModalDialogRunner([&](QDialog* d) {
      auto* dialog = qobject_cast<VE2EConfigurationDlg*>(d);
      if (!dialog) return int(IDCANCEL);
      ++shown;
      d->findChild<QLineEdit*>(QString::number(VE2EConfigurationDlg::kDataLength))->setText(u"16"_qs);
      d->findChild<QLineEdit*>(QString::number(VE2EConfigurationDlg::kDataId))->setText(u"301"_qs);
      d->findChild<QPushButton*>(QString::number(ok ? IDOK : IDCANCEL))->click();
      return d->result();
    });
    EXPECT_TRUE(view_->OnViewCommand(ev::kEditProtection));
    SetModalDialogRunner({});
    EXPECT_EQ(shown, 1);
  };
  configure(false);
  EXPECT_EQ(Row(u"DoorStateOut"_qs), u"State\tDoor.StateOut\tTx\tProfile01\t32\t300\tDoorStateOut\t-"_qs);
  ExpectFilesAsTheyWere();
  configure(true);
  // The change message rebuilt the list.
  EXPECT_EQ(Row(u"DoorStateOut"_qs), u"State\tDoor.StateOut\tTx\tProfile01\t16\t301\tDoorStateOut\t-"_qs)
      << view_->RowTexts().join(u'\n').toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  QByteArray expected = originals_["door.arxml"];
  expected.replace("<DATA-ID>300</DATA-ID>", "<DATA-ID>301</DATA-ID>");
  expected.replace("<DATA-LENGTH>32</DATA-LENGTH>", "<DATA-LENGTH>16</DATA-LENGTH>");
  EXPECT_EQ(demo_.Read(u"door.arxml"_qs).toStdString(), expected.toStdString());
  EXPECT_EQ(demo_.Read(u"protections.arxml"_qs), originals_["protections.arxml"]);
}

TEST_F(E2EProtectionViewTest, DeletingTwoRowsRemovesBothProtectionsFromTheirFiles) {
  Select({u"DoorStateOut"_qs, u"Mirror"_qs});
  ASSERT_TRUE(view_->OnViewCommand(ev::kDeleteProtection));
  EXPECT_EQ(RowOf(u"DoorStateOut"_qs), -1);
  EXPECT_EQ(RowOf(u"Mirror"_qs), -1);
  EXPECT_EQ(view_->List()->GetItemCount(), 4);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_FALSE(demo_.Read(u"door.arxml"_qs).contains("END-TO-END-PROTECTION "));
  const QByteArray body = demo_.Read(u"protections.arxml"_qs);
  EXPECT_FALSE(body.contains("<SHORT-NAME>Mirror</SHORT-NAME>"));
  EXPECT_TRUE(body.contains("<SHORT-NAME>WindowLift</SHORT-NAME>"));
}

// Other editors point at rows: a highlight for this editor (target 23) selects the rows of the
// port, one for the data mapping editor (24) is not ours; a select-items message selects by name.
TEST_F(E2EProtectionViewTest, HighlightsAndSelectItemsMessagesSelectRows) {
  ComPtr<IElement> port, group;
  ComPtr<IModel> model(GetDataManager()->GetModel());
  model->FindByPath(u"/Vehicle/Body/Ecu/DoorCtrl/StateOut"_qs, &port);
  ASSERT_TRUE(port);
  const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(port.Get());
  const auto highlight = [&](int target) {
    VSmartPtr<VHilightNotifyMessage> m(new VHilightNotifyMessage(4));
    m->AddHighlight(VModelRef(port.Get()), VModelRef(port.Get()), item, item, target);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  };
  highlight(24);
  EXPECT_TRUE(view_->List()->GetSelectedRows().isEmpty());
  highlight(23);
  EXPECT_EQ(view_->List()->GetSelectedRows(), QList<int>{RowOf(u"DoorStateOut"_qs)});
  // By the protection's name.
  model->FindByPath(u"/Vehicle/Body/E2E/BodyProtections/Mirror"_qs, &group);
  ASSERT_TRUE(group);
  VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage);
  select->AddItem(GetDataManager()->CreateTypedDataItem(group.Get()), true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
  EXPECT_EQ(view_->List()->GetSelectedRows(), QList<int>{RowOf(u"Mirror"_qs)});
}

// The row's port in the structure graphic: the project's software design editor opens on it.
TEST_F(E2EProtectionViewTest, ARowIsShownInTheStructureGraphic) {
  Select({u"DoorStateOut"_qs});
  VSmartPtr<VCommandItem> item = view_->CreateCommandItem();
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->IsEnabled(ev::kShowInStructureGraphic));
  const int before = app_.MainWindow()->Editors()->count();
  EXPECT_TRUE(item->Execute(ev::kShowInStructureGraphic, nullptr));
  QApplication::processEvents();
  EXPECT_EQ(app_.MainWindow()->Editors()->count(), before + 1);
  auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  ASSERT_TRUE(frame);
  EXPECT_NE(frame->findChild<QWidget*>(u"VECUStructureDesignExplorerView"_qs), nullptr);
  ExpectFilesAsTheyWere();
}

TEST_F(E2EProtectionViewTest, ARefreshThatFailsHalfwayIsNotShownAsCurrent) {
  VECUE2EProtectionEditorController& c = VECUE2EProtectionEditorController::Instance();
  // The cached entries outlive a protection deleted while nobody listened.
  c.Mute(true);
  ComPtr<IElement> door;
  ComPtr<IModel>(GetDataManager()->GetModel())->FindByPath(u"/Vehicle/Door/DoorProtections/DoorStateOut"_qs, &door);
  ASSERT_TRUE(door);
  ASSERT_EQ(door->Delete(), S_OK);
  c.Mute(false);
  view_->Refresh(nullptr, 0, nullptr);
  EXPECT_FALSE(runner_.texts.isEmpty());
  EXPECT_FALSE(view_->IsUpToDate());
  // A rebuild from fresh entries is whole again.
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VReloadAllNotifyMessage));
  EXPECT_TRUE(view_->IsUpToDate());
  EXPECT_EQ(view_->List()->GetItemCount(), 5);
}

// The configuration dialog over protections of another tool's file: a profile 1 protection that
// lists two data IDs and a profile 2 one whose list is shorter than the profile's sixteen and
// writes its first ID in hexadecimal. OK without a change writes nothing; a changed ID is the
// only change of the file.
TEST_F(E2EProtectionViewTest, OkWritesOnlyTheDataIdTheUserChangedInTheFilesForm) {
  struct Case {
    const char* row;
    int box;  // the byte box changed (-1: none)
    const char* value;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"DoorState", -1, "", "", ""},
      {"WindowLift", -1, "", "", ""},
      {"WindowLift", 1, "19", "<DATA-ID>17</DATA-ID>", "<DATA-ID>19</DATA-ID>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.box));
    Select({QString::fromLatin1(c.row)});
    int shown = 0;
    SetModalDialogRunner([&](QDialog* d) {
      auto* dialog = qobject_cast<VE2EConfigurationDlg*>(d);
      if (!dialog) return int(IDCANCEL);
      ++shown;
      if (c.box >= 0)
        d->findChild<QLineEdit*>(QString::number(VE2EConfigurationDlg::kFirstByte + c.box))->setText(QString::fromLatin1(c.value));
      // MR_SCREENSHOT_DIR keeps a picture of the dialog with the IDs it shows, to look at.
      KeepScreenshot(d, QStringLiteral("e2e_configuration_%1_%2").arg(QLatin1String(c.row)).arg(c.box + 1));
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    EXPECT_TRUE(view_->OnViewCommand(ev::kEditProtection));
    SetModalDialogRunner({});
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
    QByteArray expected = originals_["protections.arxml"];
    if (c.box >= 0) {
      ASSERT_EQ(expected.count(c.from), 1);
      expected.replace(c.from, c.to);
      originals_["protections.arxml"] = expected;
    }
    EXPECT_EQ(demo_.Read(u"protections.arxml"_qs).toStdString(), expected.toStdString());
    EXPECT_EQ(demo_.Read(u"door.arxml"_qs), originals_["door.arxml"]);
    EXPECT_EQ(demo_.Read(u"ecu.arxml"_qs), originals_["ecu.arxml"]);
  }
}

}  // namespace e2e_protection_view_test
