// The ECU data mapping editor on the lighting ECU's workspace (one file per component, a system
// extract with signals, a record mapped onto a group element by element, an array mapped per
// position, an operation's call and return and a trigger mapping): automation opens it and
// switches it to the signal view, its rows are the model service's entries, a data element is
// mapped onto a signal through the view and unmapped again (the file as it was, byte for byte),
// and the automatic mapping proposes signals by name.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "app/application.h"
#include "app/project_assistant.h"
#include "app/remote_control.h"
#include "core/object/model_service_access.h"
#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/notify_message.h"
#include "app/workspace.h"
#include "dialogs/signals/data_mapping_more_info_sheet.h"
#include "core/constants/auto_mapping_texts.h"
#include "editors/mapping/datamapping/auto_data_mapping.h"
#include "editors/mapping/datamapping/data_mapping_controller.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "platform/model_service/model_service.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/schema_check.h"
#include "tests/util/output_sink.h"
#include "tests/util/scripted_runner.h"
#include "util/string_resources.h"
#include "ui/editor_frame.h"
#include "tests/util/screenshot.h"
#include "core/object/data_manager.h"

namespace data_mapping_view_test {

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dm = data_mapping_text;

constexpr int et_ECUP_DataMapping = 3, bt_ECUProject = 1, et_ECUP_DataMapping_Signal = 16;
const QString kProject = u"LightsProject"_qs;
const char* const kFiles[] = {"types.arxml", "interfaces.arxml", "provider.arxml", "requirer.arxml", "compositions.arxml",
                              "system.arxml"};

// A picture of the widget for a look at it (see ScreenshotFile).
void KeepPicture(QWidget* w, const QString& name) { w->grab().save(ScreenshotFile(name)); }

void Settle() {
  QTest::qWait(30);
  QApplication::processEvents();
}

class DataMappingViewTest : public ::testing::Test {
 protected:
  // The workspace's files (below model_service/).
  virtual std::vector<const char*> Files() const { return {std::begin(kFiles), std::end(kFiles)}; }
  // A file's text as the workspace has it.
  virtual QByteArray Prepare(const char*, QByteArray text) const { return text; }
  // Runs after the program started, before the editor opens.
  virtual void BeforeOpen() {}
  void SetUp() override {
    EnsureAppTestApp();
    std::vector<std::pair<QByteArray, QByteArray>> listed;
    for (const char* f : Files()) {
      QFile in(QStringLiteral(MR_TEST_DATA "/arxml/model_service/") + QString::fromLatin1(f));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      demo_.Write(QString::fromLatin1(f), Prepare(f, in.readAll()));
      listed.emplace_back(f, QByteArray(f) == "system.arxml" ? "ECUPROJECT" : "PACKAGE");
    }
    demo_.ListOnly("430", "Lights", listed);
    original_ = demo_.Read(u"system.arxml"_qs);
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    BeforeOpen();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    ASSERT_TRUE(rc_->OpenEditor(et_ECUP_DataMapping, bt_ECUProject, kProject));
    Settle();
    auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
    view_ = frame ? frame->findChild<VECUDataMappingView*>(u"VECUDataMappingView"_qs) : nullptr;
    ASSERT_TRUE(view_);
  }
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  // The model service's entries of the project (the controller's cached lists).
  void Entries(ComPtr<IObjectList>* ports, ComPtr<IObjectList>* signalEntries) {
    ASSERT_TRUE(VECUDataMappingEditorController::Instance().GetMappedElements(view_->GetProject().Get(), ports, signalEntries));
  }
  static std::vector<IUnknown*> Identities(IObjectList* list) {
    std::vector<IUnknown*> out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> item;
      list->GetItem(i, &item);
      out.push_back(item.As<IRowEntry>().Get());
    }
    return out;
  }
  int RowOf(const QString& first, const QString& port) const {
    VAdvancedListCtrl* list = view_->List();
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == first && list->GetItemText(r, 1) == port) return r;
    return -1;
  }
  void Select(int row) {
    VAdvancedListCtrl* list = view_->List();
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The next "Select Signal of ECU" dialog takes the named signal with OK; any other dialog is cancelled.
  void ChooseSignalInNextDialog(const QString& name) {
    SetModalDialogRunner([name](QDialog* d) {
      auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
      if (!dialog) return int(IDCANCEL);
      VAdvancedListCtrl* list = dialog->List();
      for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r, 0) == name)
          list->selectionModel()->select(list->model()->index(r, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
  }
  // The signal view's row whose signal entry stands for the named signal or group.
  int RowOfSignal(const QString& name) const {
    for (int r = 0; r < view_->List()->GetItemCount(); ++r) {
      ComPtr<IElement> signal;
      if (const VECUDataMappingRowRecord rec = view_->GetRowRecordAt(r); rec.signalEntry) rec.signalEntry->GetSignal(&signal);
      QString n;
      if (signal) signal->GetShortName(&n);
      if (n == name) return r;
    }
    return -1;
  }
  int Width(int column) const { return view_->List()->header()->sectionSize(column); }
  int Count(const QByteArray& text, const char* tag) const { return text.count(QByteArray("<") + tag + ">"); }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
  VECUDataMappingView* view_ = nullptr;
  QByteArray original_;
};

TEST_F(DataMappingViewTest, AutomationSwitchesTheViewAndItsRowsAreTheEntriesOfTheModelService) {
  ComPtr<IObjectList> ports, signalEntries;
  Entries(&ports, &signalEntries);
  // Port element view mode: one row per entry, its parts right after it.
  EXPECT_EQ(view_->GetViewMode(), IDataMappingViewControl::kPortElementMode);
  std::vector<IUnknown*> shown;
  for (int r = 0; r < view_->List()->GetItemCount(); ++r) {
    const VECUDataMappingRowRecord rec = view_->GetRowRecordAt(r);
    ASSERT_TRUE(rec.portElementEntry);
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = rec.portElementEntry.As<IDataElementEntry>()) d->GetParentEntry(&parent);
    if (!parent) shown.push_back(rec.portElementEntry.As<IRowEntry>().Get());
  }
  EXPECT_EQ(shown, Identities(ports.Get()));
  const QStringList rows = view_->RowTexts();
  EXPECT_TRUE(rows.contains(u"Value\tMiddleP.SpeedOut\tTx\t-\t-\tSysSpeedI\t-"_qs)) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.contains(u"Pos\tMiddleP.SpeedOut\tTx\t-\t-\tPosGroup\t-"_qs));
  EXPECT_TRUE(rows.contains(u"Pos.X\tMiddleP.SpeedOut\tTx\t-\t-\tPosX\t"_qs));
  EXPECT_TRUE(rows.contains(u"History[1]\tServer.NvOut\tTx\t-\t-\tLevelGroup[1]\t"_qs));
  EXPECT_TRUE(rows.contains(u"History[2]\tServer.NvOut\tTx\t-\t-\tLevel2\t"_qs));
  EXPECT_TRUE(rows.contains(u"SetLevel\tServer.DimOut\tServer Return\t-\t-\tDimReturn\t-"_qs));
  EXPECT_TRUE(rows.contains(u"Value\tLamp2.SpeedIn\tRx\t-\t-\t-\t"_qs));
  // The mapping whose signal is gone is red, a compatible one black.
  EXPECT_TRUE(view_->IsRowRed(RowOf(u"Block"_qs, u"Server.NvOut"_qs)));
  KeepPicture(app_.MainWindow(), u"data_mapping_port_view"_qs);
  EXPECT_FALSE(view_->IsRowRed(RowOf(u"SetLevel"_qs, u"Server.DimOut"_qs)));

  // Automation switches to the signal view: one row per signal or group (the mapped first),
  // members below.
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_DataMapping, bt_ECUProject, kProject, et_ECUP_DataMapping_Signal));
  EXPECT_EQ(view_->GetViewMode(), IDataMappingViewControl::kSignalMode);
  EXPECT_TRUE(view_->ModeButton(dm::kSignalViewMode)->isChecked());
  shown.clear();
  for (int r = 0; r < view_->List()->GetItemCount(); ++r) {
    const VECUDataMappingRowRecord rec = view_->GetRowRecordAt(r);
    ASSERT_TRUE(rec.signalEntry);
    ComPtr<ISignalEntry> parent;
    rec.signalEntry->GetParentEntry(&parent);
    if (!parent) shown.push_back(rec.signalEntry.As<IRowEntry>().Get());
  }
  EXPECT_EQ(shown, Identities(signalEntries.Get()));
  const QStringList signalRows = view_->RowTexts();
  EXPECT_TRUE(signalRows.contains(u"SysSpeedI\t-\t-\tTx-Signal\t<multiple>\t<multiple>\t<multiple>"_qs))
      << signalRows.join(u'\n').toStdString();
  EXPECT_TRUE(signalRows.contains(u"PosGroup\t-\t-\tTx-Signal\t<multiple>\t<multiple>\t<multiple>"_qs));
  EXPECT_TRUE(signalRows.contains(u"FlashSig\t-\t-\tTx-Signal\tServer.FlashOut\tBlink\t-"_qs));
  KeepPicture(app_.MainWindow(), u"data_mapping_signal_view"_qs);
  // The signal the two senders share is red.
  EXPECT_TRUE(view_->IsRowRed(0));
  // Back to the port element view through its button.
  EXPECT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  EXPECT_EQ(view_->GetViewMode(), IDataMappingViewControl::kPortElementMode);
  // Opening, switching and closing wrote nothing.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_);
}

TEST_F(DataMappingViewTest, MappingADataElementThroughTheViewWritesOneMappingAndUnmappingRestoresTheFile) {
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0);
  Select(row);
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kCreateMapping));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kUnmap));  // nothing is mapped yet
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    // Only what fits and is free: the signals a value can travel in.
    dialog->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    VAdvancedListCtrl* list = dialog->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      offered << list->GetItemText(r, 0);
      if (list->GetItemText(r, 0) == u"SysSpeed"_qs)
        list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  EXPECT_TRUE(offered.contains(u"SysSpeed"_qs)) << offered.join(u' ').toStdString();
  EXPECT_FALSE(offered.contains(u"PosGroup"_qs));  // a group is no choice for one value
  Settle();
  // The view shows the new mapping in the row it was made in: that row alone is written again,
  // the list is not built anew (its selection stays).
  const int mapped = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(mapped, 0);
  EXPECT_EQ(view_->List()->GetItemText(mapped, 5), u"SysSpeedI"_qs) << view_->RowTexts().join(u'\n').toStdString();
  EXPECT_EQ(mapped, row);
  EXPECT_EQ(view_->List()->GetSelectedRows(), QList<int>{row});
  EXPECT_EQ(view_->RewrittenRows(), 1);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 1);
  // Unmapped again: the file is as it was.
  Select(mapped);
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kUnmap));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kUnmap));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs).toStdString(), original_.toStdString());
}

TEST_F(DataMappingViewTest, TheTwoChoicesFilterByNameAndKeepTheirChecksForEachOther) {
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0);
  ComPtr<IPortElementEntry> entry = view_->GetRowRecordAt(row).portElementEntry;
  ComPtr<IObjectList> ports, signalEntries;
  Entries(&ports, &signalEntries);
  const VEcuMappingChoiceChecks before = EcuMappingChoiceChecks();
  EcuMappingChoiceChecks() = {};

  // The signal choice: compatible only, then "Filter" with a wildcard; OK takes the selected row.
  VSelectECUSignalDlg signal(view_->GetProject(), entry, view_);
  QStringList filtered;
  SetModalDialogRunner([&](QDialog* d) {
    if (d != &signal) return int(IDCANCEL);
    d->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    d->findChild<QLineEdit*>(u"3621"_qs)->setText(u"sys*"_qs);
    d->findChild<QPushButton*>(u"3620"_qs)->click();
    VAdvancedListCtrl* list = signal.List();
    for (int r = 0; r < list->GetItemCount(); ++r) filtered << list->GetItemText(r, 0);
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == u"SysSpeed"_qs)
        list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  ASSERT_EQ(signal.DoModal(), int(IDOK));
  EXPECT_EQ(filtered, signal.CandidateNames());
  EXPECT_TRUE(filtered.contains(u"SysSpeed"_qs)) << filtered.join(u' ').toStdString();
  for (const QString& name : filtered) EXPECT_TRUE(name.startsWith(u"Sys"_qs)) << name.toStdString();
  ASSERT_TRUE(signal.GetChosenSignal());
  QString chosen;
  signal.GetChosenSignal()->GetShortName(&chosen);
  EXPECT_EQ(chosen, u"SysSpeed"_qs);
  EXPECT_TRUE(EcuMappingChoiceChecks().compatibleOnly);

  // The element choice starts with the check the signal choice closed with; Cancel keeps its own.
  VSelectECUDataElementDlg element(view_->GetProject(), ports, signal.GetChosenSignal(), view_);
  bool startedCompatible = false;
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    if (d != &element) return int(IDCANCEL);
    startedCompatible = d->findChild<QCheckBox*>(u"6506"_qs)->isChecked();
    offered = element.CandidateTexts();
    d->findChild<QCheckBox*>(u"3602"_qs)->setChecked(true);
    d->reject();
    return d->result();
  });
  EXPECT_EQ(element.DoModal(), int(IDCANCEL));
  SetModalDialogRunner({});
  EXPECT_TRUE(startedCompatible);
  EXPECT_TRUE(offered.contains(u"Value Lamp2.SpeedIn"_qs)) << offered.join(u'\n').toStdString();
  EXPECT_FALSE(element.GetChosenEntry());
  EXPECT_TRUE(EcuMappingChoiceChecks().nonMappedOnly);
  EXPECT_TRUE(EcuMappingChoiceChecks().showTransformed);
  EcuMappingChoiceChecks() = before;
  // Neither choice changed the model.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_);
}

TEST_F(DataMappingViewTest, TheAutomaticMappingProposesSignalsByName) {
  VAutoDataMappingDlgData data(view_->GetProject());
  ASSERT_TRUE(data.Load());
  // "element port direction signal verdict": the unmapped data elements and triggers, a record
  // with a row per part; exact names first, then the name closest in length.
  EXPECT_EQ(data.Lines(), (QStringList{
                              "Valid SpeedOut Tx Valid full",  // the exact name, to the first row that wants it
                              "Value SpeedBoth Tx - -",
                              "Valid SpeedBoth Tx - -",  // taken
                              "Pos SpeedBoth Tx SpeedEchoPos partial name",  // a group for the record
                              "X SpeedBoth Tx PosX partial name",  // the group's signals end with the parts' names
                              "Y SpeedBoth Tx PosY partial name",
                              "Strobe FlashOut Tx Strobe full",
                              "Value SpeedIn Rx - -",
                              "Valid SpeedIn Rx - -",
                              "Pos SpeedIn Rx - -",
                              "X SpeedIn Rx - -",
                              "Y SpeedIn Rx - -",
                              "Value SpeedLiteIn Rx SpeedLiteInSig partial name",  // closer in length than SpeedLiteIn_Raw
                              "Value SpeedNarrowIn Rx - -",
                              "Block NvIn Rx - -",
                              "History NvIn Rx - -",
                              "History[0] NvIn Rx - -",
                              "History[1] NvIn Rx - -",
                              "History[2] NvIn Rx - -",
                              "Blink FlashIn Rx - -",  // FlashSig is mapped already
                              "Value SpeedEcho Tx - -",
                              "Valid SpeedEcho Tx - -",
                              "Pos SpeedEcho Tx - -",
                              "X SpeedEcho Tx - -",
                              "Y SpeedEcho Tx - -",
                              "Pos SpeedOut Tx - -",
                              "X SpeedOut Tx - -",
                              "Y SpeedOut Tx - -",
                          }))
      << data.Lines().join(u'\n').toStdString();

  // A part left without a signal of the group keeps the whole off the group: the group mapping
  // would leave that part out of what travels. The rest is written.
  VAutoMappingRow *pos = nullptr, *x = nullptr;
  for (const auto& r : data.Rows())
    if (r->portText == u"SpeedBoth"_qs && (r->elementText == u"Pos"_qs || r->elementText == u"X"_qs))
      (r->elementText == u"Pos"_qs ? pos : x) = r.get();
  ASSERT_TRUE(pos && x && x->signal);
  data.UnmapSignal(x->signal);
  EXPECT_EQ(pos->verdict, kAutoMapTypesIncompatible);
  ASSERT_TRUE(data.Store());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  const QByteArray echoGroup = "<SIGNAL-GROUP-REF DEST=\"SYSTEM-SIGNAL-GROUP\">/Lights/Signals/SpeedEchoPos<";
  EXPECT_EQ(after.count(echoGroup), original_.count(echoGroup));
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") + 2);
  EXPECT_TRUE(mr::test::SchemaFindings(demo_.Path(u"system.arxml"_qs)).isEmpty());
}

TEST_F(DataMappingViewTest, TheFirstSixColumnsKeepTheirWidthsPerMode) {
  // Port element view mode without the Transformed column: the layout's widths at first.
  ASSERT_EQ(view_->List()->GetColumnCount(), 7);
  EXPECT_EQ(Width(3), 100);
  view_->List()->header()->resizeSection(3, 133);
  view_->List()->header()->resizeSection(6, 321);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  // The signal view mode's first display: its own layout.
  EXPECT_EQ(Width(0), 170);
  EXPECT_EQ(Width(3), 80);
  view_->List()->header()->resizeSection(0, 211);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  EXPECT_EQ(Width(3), 133);
  EXPECT_EQ(Width(6), 200);  // only the first six are kept
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  EXPECT_EQ(Width(0), 211);
  EXPECT_EQ(Width(3), 80);
}

TEST_F(DataMappingViewTest, ResetArrayIndexRemovesTheMappingOfAnArrayPositionOnly) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  // Level2 carries History[2] of an array mapped per position; PosX the record part Pos.X.
  struct Case {
    const char* signal;
    bool reset;
  } cases[] = {{"Level2", true}, {"Level0", true}, {"PosX", false}, {"SysSpeed", false}, {"LevelGroup", false}};
  for (const Case& c : cases) {
    const int row = RowOfSignal(QString::fromLatin1(c.signal));
    ASSERT_GE(row, 0) << c.signal;
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kResetArrayIndex), c.reset) << c.signal;
    EXPECT_TRUE(view_->IsCommandEnabled(dm::kUnmapDataElement)) << c.signal;
  }
  Select(RowOfSignal(u"Level2"_qs));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kResetArrayIndex));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(original_, "SENDER-REC-ARRAY-ELEMENT-MAPPING") - Count(after, "SENDER-REC-ARRAY-ELEMENT-MAPPING"), 1);
  EXPECT_EQ(after.count("/Lights/Signals/Level2</SYSTEM-SIGNAL-REF>"), 1);  // the group's member reference
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"), Count(original_, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"));
  // Level2 is free now, the rest of the array stays on the group.
  const QStringList rows = view_->RowTexts();
  EXPECT_TRUE(rows.value(RowOfSignal(u"Level2"_qs)).endsWith(u"\t-\tHistory[?]\t"_qs)) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.value(RowOfSignal(u"Level0"_qs)).contains(u"History[0]"_qs)) << rows.join(u'\n').toStdString();
}

TEST_F(DataMappingViewTest, AdaptDataElementIsOfferedForWholeDataElementsAndAsksFirst) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  // An array position (Level2) and a record part (PosX) are no whole data elements.
  struct Case {
    const char* signal;
    bool enabled;
  } cases[] = {{"SysSpeed", true}, {"Level2", false}, {"PosX", false}};
  for (const Case& c : cases) {
    const int row = RowOfSignal(QString::fromLatin1(c.signal));
    ASSERT_GE(row, 0) << c.signal;
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(port_creation_text::kAdaptDataElementCommand), c.enabled) << c.signal;
  }
  // Chosen from the row's menu, beside the alive-timeout propagation.
  const int row = RowOfSignal(u"SysSpeed"_qs);
  Select(row);
  QStringList texts;
  bool enabled = false;
  const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* adapt = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      texts << a->text();
      if (a->data().toInt() == port_creation_text::kAdaptDataElementCommand) adapt = a;
    }
    enabled = adapt && adapt->isEnabled();
    menu->adjustSize();
    KeepPicture(menu, u"data_mapping_adapt_menu"_qs);
    return adapt;
  });
  runner_.answers.push_back(IDNO);
  const QRect cell = view_->List()->visualRect(view_->List()->model()->index(row, 0));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view_->List()->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view_, &event);
  SetPopupMenuRunner(previous);
  EXPECT_TRUE(enabled);
  const qsizetype adaptAt = texts.indexOf(u"Adapt Data Element to match Signal"_qs);
  EXPECT_GE(adaptAt, 0) << texts.join(u'|').toStdString();
  EXPECT_EQ(texts.value(adaptAt + 1), u"Propagate AliveTimeout from Signal to DataElement"_qs);
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts.front().startsWith(u"Confirm adaption of Data Elements \n\n<"_qs)) << runner_.texts.front().toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_) << "declined: nothing written";
}

TEST_F(DataMappingViewTest, PropertyCommandsOpenTheSheetOfTheRowsElementOrSignal) {
  // "mode row-element row-port command": the sheet that opens (its class) and its page shown.
  struct Case {
    int mode;
    const char* first;  // port element view: element and port cells; signal view: the signal
    const char* port;
    int command;  // a command, or -1 - column for a double click on that column
    const char* sheet;
    const char* page;
  } cases[] = {
      {1, "Value", "MiddleP.SpeedOut", dm::kSignalProperties, "VMappedSignalPropSheet", nullptr},
      {1, "Pos", "MiddleP.SpeedOut", dm::kSignalProperties, "VSignalGroupPropSheet", nullptr},
      {1, "Pos.X", "MiddleP.SpeedOut", dm::kPortElementProperties, "VPortInterfacePropSheet", "Data Element Prototypes"},
      {1, "SetLevel", "Server.DimOut", dm::kPortElementProperties, "VCSPortInterfacePropSheet", nullptr},
      {1, "SetLevel", "Server.DimOut", dm::kProperties, "VVariantElementPropSheet", nullptr},
      {1, "Value", "MiddleP.SpeedOut", -1 - 1, "VPortInterfacePropSheet", nullptr},
      {1, "Value", "MiddleP.SpeedOut", -1 - 4, "VMappedSignalPropSheet", nullptr},
      {0, "PosGroup", nullptr, -1 - 0, "VSignalGroupPropSheet", nullptr},
      {0, "FlashSig", nullptr, -1 - 5, "VTriggerPortInterfacePropSheet", nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(view_->OnMappingCommand(c.mode ? dm::kPortElementViewMode : dm::kSignalViewMode));
    const int row = c.mode ? RowOf(QString::fromLatin1(c.first), QString::fromLatin1(c.port))
                           : RowOfSignal(QString::fromLatin1(c.first));
    ASSERT_GE(row, 0) << c.first;
    Select(row);
    QString sheet, page;
    int opened = 0;
    SetModalDialogRunner([&](QDialog* d) {
      ++opened;
      sheet = QString::fromLatin1(d->metaObject()->className());
      if (auto* tabs = d->findChild<QTabWidget*>()) page = tabs->tabText(tabs->currentIndex());
      return int(IDCANCEL);
    });
    if (c.command >= 0) {
      EXPECT_TRUE(view_->IsCommandEnabled(c.command)) << c.first << " " << c.command;
      view_->OnMappingCommand(c.command);
    } else {
      emit view_->List()->doubleClicked(view_->List()->model()->index(row, -1 - c.command));
    }
    SetModalDialogRunner({});
    EXPECT_EQ(opened, 1) << c.first << " " << c.command;
    EXPECT_EQ(sheet.toStdString(), c.sheet) << c.first << " " << c.command;
    if (c.page) {
      EXPECT_EQ(page.toStdString(), c.page) << c.first;
    }
  }
  // Rows of a data element and an operation have no sheet in common; an unmapped row no signal.
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Select(RowOf(u"SetLevel"_qs, u"Server.DimOut"_qs));
  view_->List()->selectionModel()->select(view_->List()->model()->index(RowOf(u"Value"_qs, u"MiddleP.SpeedOut"_qs), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kProperties));
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kSignalProperties));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kMoreInfo));
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kProperties));
  // Looking changed nothing.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"system.arxml"_qs), original_);
}

// The same workspace with the lighting bus: the speed signal travels in two PDUs.
class DataMappingNetworkTest : public DataMappingViewTest {
 protected:
  std::vector<const char*> Files() const override {
    std::vector<const char*> files = DataMappingViewTest::Files();
    files.push_back("network.arxml");
    return files;
  }
};

TEST_F(DataMappingNetworkTest, MoreInfoListsTheMessagesAndNetworksTheSignalTravelsIn) {
  const int row = RowOf(u"Value"_qs, u"MiddleP.SpeedOut"_qs);
  ASSERT_GE(row, 0);
  EXPECT_EQ(view_->RowTexts().value(row), u"Value\tMiddleP.SpeedOut\tTx\tLightsCan\t<multiple>\tSysSpeedI\t-"_qs);
  Select(row);
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kMoreInfo));
  QString title;
  QStringList messages, networks;
  SetModalDialogRunner([&](QDialog* d) {
    auto* sheet = qobject_cast<VDataMappingMoreInfoPropSheet*>(d);
    if (!sheet) return int(IDCANCEL);
    title = sheet->windowTitle();
    const auto texts = [](VAdvancedListCtrl* list) {
      QStringList out;
      for (int r = 0; r < list->GetItemCount(); ++r)
        out << list->GetItemText(r, 0) + u' ' + list->GetItemText(r, 1) + u' ' + list->GetItemText(r, 2);
      return out;
    };
    messages = texts(sheet->MessagesList());
    networks = texts(sheet->NetworksList());
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    sheet->resize(520, 260);
    KeepPicture(sheet, u"data_mapping_more_info"_qs);
    return int(IDOK);
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kMoreInfo));
  SetModalDialogRunner({});
  EXPECT_EQ(title, u"SysSpeedI"_qs);
  EXPECT_EQ(messages, (QStringList{u"FastSpeedPdu Tx LightsCan"_qs, u"SpeedPdu Tx LightsCan"_qs}));
  networks.sort();
  EXPECT_EQ(networks, (QStringList{u"LightsCan Tx FastSpeedPdu"_qs, u"LightsCan Tx SpeedPdu"_qs}));
}

TEST_F(DataMappingNetworkTest, AComplexMappingPutsARecordIntoOneTransformedSignal) {
  // Only a whole record or array has it.
  const struct {
    const char* element;
    const char* port;
    bool enabled;
  } cases[] = {{"Pos", "Lamp2.SpeedIn", true}, {"Value", "Lamp2.SpeedIn", false}, {"Pos.X", "MiddleP.SpeedOut", false}};
  for (const auto& c : cases) {
    const int row = RowOf(QString::fromLatin1(c.element), QString::fromLatin1(c.port));
    ASSERT_GE(row, 0) << c.element;
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kCreateComplexMapping), c.enabled) << c.element;
  }
  Select(RowOf(u"Pos"_qs, u"Lamp2.SpeedIn"_qs));
  QStringList offered;
  int mode = -1;
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    mode = dialog->GetMode();
    dialog->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    VAdvancedListCtrl* list = dialog->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      offered << list->GetItemText(r, 0);
      if (list->GetItemText(r, 0) == u"PosBlob"_qs)
        list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateComplexMapping));
  SetModalDialogRunner({});
  EXPECT_EQ(mode, VSelectECUSignalDlg::kSignals);
  // Compatible: the transformed signal carries the record, a plain one does not.
  EXPECT_TRUE(offered.contains(u"PosBlob"_qs)) << offered.join(u' ').toStdString();
  EXPECT_FALSE(offered.contains(u"SysSpeed"_qs));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 1);
  EXPECT_TRUE(after.contains("/LightsBus/PosBlob</SYSTEM-SIGNAL-REF>"));
  EXPECT_EQ(view_->List()->GetItemText(RowOf(u"Pos"_qs, u"Lamp2.SpeedIn"_qs), 5), u"PosBlob"_qs);
}

// The speed value's mapping exists only where the lighting is on and the trim plain.
class DataMappingVariantTest : public DataMappingViewTest {
 protected:
  std::vector<const char*> Files() const override {
    std::vector<const char*> files = DataMappingViewTest::Files();
    files.push_back("variants.arxml");
    return files;
  }
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "system.arxml") return text;
    const QByteArray tag = "<SENDER-RECEIVER-TO-SIGNAL-MAPPING>\n";
    const qsizetype at = text.indexOf(tag);
    if (at < 0) return text;
    return text.insert(at + tag.size(), "                      <VARIATION-POINT>\n"
                                         "                        <POST-BUILD-VARIANT-CONDITIONS>\n"
                                         "                          <POST-BUILD-VARIANT-CONDITION>\n"
                                         "                            <MATCHING-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Lighting</MATCHING-CRITERION-REF>\n"
                                         "                            <VALUE>1</VALUE>\n"
                                         "                          </POST-BUILD-VARIANT-CONDITION>\n"
                                         "                          <POST-BUILD-VARIANT-CONDITION>\n"
                                         "                            <MATCHING-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Trim</MATCHING-CRITERION-REF>\n"
                                         "                            <VALUE>0</VALUE>\n"
                                         "                          </POST-BUILD-VARIANT-CONDITION>\n"
                                         "                        </POST-BUILD-VARIANT-CONDITIONS>\n"
                                         "                      </VARIATION-POINT>\n");
  }
};

TEST_F(DataMappingVariantTest, ThePredefinedVariantsColumnNamesTheVariantsAMappingExistsIn) {
  const QStringList rows = view_->RowTexts();
  const auto cell = [&](const char* element, const char* port) {
    return rows.value(RowOf(QString::fromLatin1(element), QString::fromLatin1(port))).section(u'\t', 6, 6);
  };
  EXPECT_EQ(cell("Value", "MiddleP.SpeedOut"), u"Comfort,Eco"_qs) << rows.join(u'\n').toStdString();
  EXPECT_EQ(cell("SetLevel", "Server.DimOut"), u"-"_qs);  // no variation point
  EXPECT_EQ(cell("Value", "Lamp2.SpeedIn"), QString());  // unmapped: no mapping to vary
  KeepPicture(app_.MainWindow(), u"data_mapping_variants"_qs);
}

// The signal choice's "Predefined Variants" column names the variants of the evaluated variant set
// the project file gives (its ARPath), for signals and groups alike; "-" without such a set.
TEST_F(DataMappingVariantTest, TheSignalChoiceNamesTheVariantsOfTheProjectsEvaluatedVariantSet) {
  ComPtr<IObjectList> ports, signalEntries;
  Entries(&ports, &signalEntries);
  ComPtr<IPortElementEntry> value = view_->GetRowRecordAt(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs)).portElementEntry, whole;
  ASSERT_TRUE(value);
  int n = 0;
  ports->GetCount(&n);
  for (int i = 1; i <= n && !whole; ++i) {
    ComPtr<IUnknown> item;
    ports->GetItem(i, &item);
    ComPtr<IPortElementEntry> p = item ? item.As<IPortElementEntry>() : ComPtr<IPortElementEntry>();
    VARIANT_BOOL composite = VARIANT_FALSE;
    if (p && SUCCEEDED(p->GetComposite(&composite)) && composite == VARIANT_TRUE) whole = p;
  }
  ASSERT_TRUE(whole);
  // The distinct texts of the column in the choice for the entry.
  const auto column = [&](const ComPtr<IPortElementEntry>& entry) {
    VSelectECUSignalDlg dialog(view_->GetProject(), entry, view_);
    QStringList texts;
    SetModalDialogRunner([&](QDialog* d) {
      const int c = dialog.GetMode() == VSelectECUSignalDlg::kSignals ? 3 : 1;
      for (int r = 0; r < dialog.List()->GetItemCount(); ++r)
        if (!texts.contains(dialog.List()->GetItemText(r, c))) texts << dialog.List()->GetItemText(r, c);
      if (c == 3 && texts.contains(u"Sport,Base"_qs)) KeepPicture(d, u"signal_choice_variants"_qs);
      d->reject();
      return d->result();
    });
    dialog.DoModal();
    SetModalDialogRunner({});
    return texts.join(u'|');
  };
  const struct {
    const char* variance;
    const char* shown;
  } cases[] = {
      {"<Variance><EvaluatedVariantSet ARPath=\"/LightsVariants/Vehicle\" File=\"variants.arxml\" /></Variance>", "Sport,Base"},
      {"<Variance>\r\n\t\t<EvaluatedVariantSet ARPath=\"/LightsVariants/Sport\" File=\"variants.arxml\"/>\r\n\t</Variance>", "-"},
      {"<Variance><EvaluatedVariantSet ARPath=\"/LightsVariants/Gone\" File=\"variants.arxml\" /></Variance>", "-"},
      {"<!-- no variance -->", "-"},
  };
  for (const auto& c : cases) {
    demo_.Write(u"Lights.mpa"_qs, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectAssistant>\r\n"
                                            "\t<General><Name>Lights</Name></General>\r\n"
                                            "\t<References><MRWorkspace>Demo.mcf</MRWorkspace></References>\r\n\t") +
                                     c.variance + "\r\n</ProjectAssistant>\r\n");
    GetProjectAssistant().SetProjectFile(demo_.Path(u"Lights.mpa"_qs));
    EXPECT_EQ(column(value), QString::fromLatin1(c.shown)) << c.variance;
    EXPECT_EQ(column(whole), QString::fromLatin1(c.shown)) << c.variance;
  }
}

// Two more evaluated variant sets: Mixed names a variant whose lighting value is no integer (an
// error of the variant-set rules), Lost names a variant that is not there (the catalogue's error).
class DataMappingVariantSetCheckTest : public DataMappingVariantTest {
 protected:
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "variants.arxml") return DataMappingVariantTest::Prepare(file, text);
    const qsizetype at = text.lastIndexOf("\t\t\t</ELEMENTS>");
    return text.insert(at, "\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE-SET UUID=\"2c4e6a8b-0d1f-4a30-8b5d-7f9a1c3e5b70\">\r\n"
                           "\t\t\t\t\t<SHORT-NAME>OddValues</SHORT-NAME>\r\n"
                           "\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUES>\r\n"
                           "\t\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t\t\t<VARIANT-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Lighting</VARIANT-CRITERION-REF>\r\n"
                           "\t\t\t\t\t\t\t<VALUE>on</VALUE>\r\n"
                           "\t\t\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t\t\t<VARIANT-CRITERION-REF DEST=\"POST-BUILD-VARIANT-CRITERION\">/LightsVariants/Trim</VARIANT-CRITERION-REF>\r\n"
                           "\t\t\t\t\t\t\t<VALUE>1</VALUE>\r\n"
                           "\t\t\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUE>\r\n"
                           "\t\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUES>\r\n"
                           "\t\t\t\t</POST-BUILD-VARIANT-CRITERION-VALUE-SET>\r\n"
                           "\t\t\t\t<PREDEFINED-VARIANT><SHORT-NAME>Odd</SHORT-NAME>\r\n"
                           "\t\t\t\t\t<POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS><POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF DEST=\"POST-BUILD-VARIANT-CRITERION-VALUE-SET\">/LightsVariants/OddValues</POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF></POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS>\r\n"
                           "\t\t\t\t</PREDEFINED-VARIANT>\r\n"
                           "\t\t\t\t<EVALUATED-VARIANT-SET UUID=\"4e6a8c0d-2f3b-4c50-9d7f-1b3d5f7a9c92\"><SHORT-NAME>Mixed</SHORT-NAME>\r\n"
                           "\t\t\t\t\t<EVALUATED-VARIANT-REFS><EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Sport</EVALUATED-VARIANT-REF>"
                           "<EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Odd</EVALUATED-VARIANT-REF></EVALUATED-VARIANT-REFS>\r\n"
                           "\t\t\t\t</EVALUATED-VARIANT-SET>\r\n"
                           "\t\t\t\t<EVALUATED-VARIANT-SET><SHORT-NAME>Lost</SHORT-NAME><EVALUATED-VARIANT-REFS>"
                           "<EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Sport</EVALUATED-VARIANT-REF>"
                           "<EVALUATED-VARIANT-REF DEST=\"PREDEFINED-VARIANT\">/LightsVariants/Gone</EVALUATED-VARIANT-REF>"
                           "</EVALUATED-VARIANT-REFS></EVALUATED-VARIANT-SET>\r\n");
  }
  // The project file naming the set (none: no Variance), made the program's project.
  void NameSet(const char* set) {
    QByteArray variance = "<!-- no variance -->";
    if (set) variance = QByteArray("<Variance><EvaluatedVariantSet ARPath=\"/LightsVariants/") + set + "\" File=\"variants.arxml\" /></Variance>";
    demo_.Write(u"Lights.mpa"_qs, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectAssistant>\r\n"
                                            "\t<General><Name>Lights</Name></General>\r\n"
                                            "\t<References><MRWorkspace>Demo.mcf</MRWorkspace></References>\r\n\t") +
                                     variance + "\r\n</ProjectAssistant>\r\n");
    GetProjectAssistant().SetProjectFile(demo_.Path(u"Lights.mpa"_qs));
  }
  void BeforeOpen() override { NameSet("Mixed"); }
};

TEST_F(DataMappingVariantSetCheckTest, AnInconsistentVariantSetOpensTheEditorReadOnly) {
  const QString said = LoadResourceString(dm::kInconsistentVariantSet);
  ASSERT_TRUE(said.startsWith(u"Inconsistent Evaluated Variant Set definition was detected."_qs));
  EXPECT_EQ(runner_.texts, QStringList{said});
  EXPECT_TRUE(view_->IsEditorReadOnly());
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kCreateMapping));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kAutomap));
  EXPECT_TRUE(view_->IsCommandEnabled(dm::kReportToClipboard));
  // What the check answers for the other sets the project file may name; only Mixed says so.
  const struct {
    const char* set;
    bool writable;
  } cases[] = {{"Mixed", false}, {"Lost", true}, {"Vehicle", true}, {"Gone", true}, {nullptr, true}};
  for (const auto& c : cases) {
    NameSet(c.set);
    runner_.texts.clear();
    EXPECT_EQ(view_->CheckEvaluatedVariantSet(), c.writable) << (c.set ? c.set : "no set");
    EXPECT_EQ(runner_.texts.size(), c.writable ? 0 : 1) << (c.set ? c.set : "no set");
  }
}

// A set that names a variant the workspace does not hold (Lost names Gone) lists the variants that
// are there, in the set's order; the reference to nothing is left out of the text, not shown as "-".
TEST_F(DataMappingVariantSetCheckTest, TheSignalChoiceLeavesOutAVariantTheSetNamesButTheWorkspaceLacks) {
  const ComPtr<IPortElementEntry> value = view_->GetRowRecordAt(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs)).portElementEntry;
  ASSERT_TRUE(value);
  const struct {
    const char* set;
    const char* shown;
  } cases[] = {{"Lost", "Sport"}, {"Mixed", "Sport,Odd"}};
  for (const auto& c : cases) {
    NameSet(c.set);
    VSelectECUSignalDlg dialog(view_->GetProject(), value, view_);
    QStringList texts;
    SetModalDialogRunner([&](QDialog* d) {
      for (int r = 0; r < dialog.List()->GetItemCount(); ++r)
        if (!texts.contains(dialog.List()->GetItemText(r, 3))) texts << dialog.List()->GetItemText(r, 3);
      d->reject();
      return d->result();
    });
    dialog.DoModal();
    SetModalDialogRunner({});
    EXPECT_EQ(texts.join(u'|'), QString::fromLatin1(c.shown)) << c.set;
  }
}

// Records the messages of one type and the keys of their items.
class DmvMessageRecorder : public VIListenerImpl {
 public:
  explicit DmvMessageRecorder(int type) : type_(type) { GetNotifyManager()->AddListener(this); }
  ~DmvMessageRecorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
    if (!m || message->GetTypeId() != type_) return;
    for (const auto& [key, entry] : m->GetItems())
      if (entry && entry->item && entry->item->GetObject()) {
        QString path;
        entry->item->GetObject()->GetPath(&path);
        paths << path;
      }
  }
  QStringList paths;

 private:
  int type_;
};

TEST_F(DataMappingViewTest, OpenInEditorShowsTheRowsPortInTheEcusSoftwareDesign) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Select(RowOfSignal(u"FlashSig"_qs));
  // Only while the workspace checks invalid values.
  app_.Workspace().Options().SetFlag(kOptDataMappingInvalidValues, false);
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kOpenInEditor));
  app_.Workspace().Options().SetFlag(kOptDataMappingInvalidValues, true);
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kOpenInEditor));
  DmvMessageRecorder highlights(25);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kOpenInEditor));
  Settle();
  auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->findChild<VECUStructureDesignExplorerView*>());
  EXPECT_EQ(highlights.paths, QStringList{u"/Lights/Swcs/Provider/FlashOut"_qs});
}

// "Show In..." shows the row's element or its port by the clicked column, in both modes (the
// signal view through the first element mapped onto the signal); one row only.
TEST_F(DataMappingViewTest, ShowInTakesTheRowsElementOrPortByColumn) {
  const auto path = [](const VSmartPtr<VDataItem>& item) {
    QString p;
    if (item && item->GetObject()) item->GetObject()->GetPath(&p);
    return p;
  };
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  const struct {
    int column;
    const char* shown;
  } portMode[] = {{0, "/Lights/Interfaces/Speed/Value"}, {1, "/Lights/Swcs/Requirer/SpeedIn"}, {2, ""}, {6, ""}};
  for (const auto& c : portMode) EXPECT_EQ(path(view_->ShowInItem(c.column)), QLatin1String(c.shown)) << c.column;
  view_->SelectAllRows();
  EXPECT_FALSE(view_->ShowInItem(0));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Select(RowOfSignal(u"FlashSig"_qs));
  EXPECT_EQ(path(view_->ShowInItem(5)), u"/Lights/Swcs/Provider/FlashOut"_qs);
  EXPECT_EQ(path(view_->ShowInItem(6)), u"/Lights/Interfaces/FlashPlus/Blink"_qs);
  EXPECT_FALSE(view_->ShowInItem(0));
}

// The record Pos of Lamp2's SpeedIn mapped onto the echo group, which the bus's protection names:
// Yes hands the protection to the port and maps, No only maps, Cancel does neither.
class DataMappingProtectionTest : public DataMappingNetworkTest, public ::testing::WithParamInterface<int> {};

TEST_P(DataMappingProtectionTest, MappingARecordOntoAProtectedGroupAsksWhetherTheProtectionGoesAlong) {
  const int answer = GetParam();
  const QByteArray network = demo_.Read(u"network.arxml"_qs);
  const int row = RowOf(u"Pos"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0) << view_->RowTexts().join(u'\n').toStdString();
  Select(row);
  runner_.answers.push_back(answer);
  ChooseSignalInNextDialog(u"SpeedEchoPos"_qs);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts.front().startsWith(u"An End-to-End Protection for given signal group exists."_qs));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray system = demo_.Read(u"system.arxml"_qs), bus = demo_.Read(u"network.arxml"_qs);
  EXPECT_EQ(Count(system, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"),
            answer == IDCANCEL ? 0 : 1);
  if (answer == IDYES) {
    EXPECT_FALSE(bus.contains("SpeedEchoPos</SDX-REF>")) << bus.toStdString();
    EXPECT_TRUE(bus.contains("/SpeedIn</CONTEXT-PORT-REF>")) << bus.toStdString();
    EXPECT_TRUE(bus.contains("/Pos</TARGET-DATA-PROTOTYPE-REF>"));
    EXPECT_TRUE(bus.contains("/Lamp2</CONTEXT-COMPONENT-REF>"));
  } else {
    EXPECT_EQ(bus, network);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataMappingProtectionTest, ::testing::Values(IDYES, IDNO, IDCANCEL));

// Lamp2 receives the speed back, on two I-signals with deadlines of 200 and 50 ms: the shorter one
// becomes the alive timeout of its port's com spec (Yes and No alike for an atomic component).
class DataMappingAliveTimeoutTest : public DataMappingNetworkTest, public ::testing::WithParamInterface<int> {};

TEST_P(DataMappingAliveTimeoutTest, TheShortestRxTimeoutBecomesTheAliveTimeoutOfTheReceiver) {
  const int answer = GetParam();
  const QByteArray requirer = demo_.Read(u"requirer.arxml"_qs);
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  ChooseSignalInNextDialog(u"SpeedBack"_qs);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  Settle();
  // A sender does not take it; the receiver mapped now does.
  Select(RowOf(u"Value"_qs, u"MiddleP.SpeedOut"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kPropagateAliveTimeout));
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_EQ(view_->List()->GetItemText(row, 5), u"<multiple>"_qs) << view_->RowTexts().join(u'\n').toStdString();  // two I-signals
  Select(row);
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kPropagateAliveTimeout));
  runner_.answers.push_back(answer);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kPropagateAliveTimeout));
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts.front().endsWith(u"Data Elements to adapt:\n\n<SpeedIn.Value>"_qs)) << runner_.texts.front().toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"requirer.arxml"_qs);
  if (answer == IDCANCEL) {
    EXPECT_EQ(after, requirer);
  } else {
    EXPECT_EQ(after.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), 1) << after.toStdString();
    EXPECT_EQ(after.count("NONQUEUED-RECEIVER-COM-SPEC>") - requirer.count("NONQUEUED-RECEIVER-COM-SPEC>"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataMappingAliveTimeoutTest, ::testing::Values(IDYES, IDNO, IDCANCEL));

// The ECU's rear lights receive the speed back through two compositions: No sets the timeout at
// the mapped port and one delegation step in, Yes down to the lamp's port.
class DataMappingTimeoutHierarchyTest : public DataMappingNetworkTest, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<const char*> Files() const override {
    std::vector<const char*> files = DataMappingNetworkTest::Files();
    files.push_back("receivers.arxml");
    return files;
  }
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "compositions.arxml") return text;
    const QByteArray anchor = "<SHORT-NAME>MiddleP</SHORT-NAME>";
    const qsizetype at = text.lastIndexOf("<SW-COMPONENT-PROTOTYPE>", text.indexOf(anchor));
    return text.insert(at, "<SW-COMPONENT-PROTOTYPE>\n"
                           "                  <SHORT-NAME>OuterP</SHORT-NAME>\n"
                           "                  <TYPE-TREF DEST=\"COMPOSITION-SW-COMPONENT-TYPE\">/RearLights/Outer</TYPE-TREF>\n"
                           "                </SW-COMPONENT-PROTOTYPE>\n                ");
  }
};

TEST_P(DataMappingTimeoutHierarchyTest, TheAliveTimeoutGoesDownTheDelegations) {
  const int answer = GetParam();
  const QByteArray requirer = demo_.Read(u"requirer.arxml"_qs);
  const int row = RowOf(u"Value"_qs, u"OuterP.SpeedIn"_qs);
  ASSERT_GE(row, 0) << view_->RowTexts().join(u'\n').toStdString();
  Select(row);
  ChooseSignalInNextDialog(u"SpeedBack"_qs);
  ASSERT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  Settle();
  Select(RowOf(u"Value"_qs, u"OuterP.SpeedIn"_qs));
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kPropagateAliveTimeout));
  runner_.answers.push_back(answer);
  EXPECT_TRUE(view_->OnMappingCommand(dm::kPropagateAliveTimeout));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray receivers = demo_.Read(u"receivers.arxml"_qs), lamp = demo_.Read(u"requirer.arxml"_qs);
  // Outer's and the receiver's ports either way; the lamp's only down the whole hierarchy, once.
  EXPECT_EQ(receivers.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), 2) << receivers.toStdString();
  EXPECT_EQ(lamp.count("<ALIVE-TIMEOUT>0.05</ALIVE-TIMEOUT>"), answer == IDYES ? 1 : 0);
  if (answer == IDNO) {
    EXPECT_EQ(lamp, requirer);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DataMappingTimeoutHierarchyTest, ::testing::Values(IDYES, IDNO));

}  // namespace data_mapping_view_test

namespace data_mapping_view_test {

// The texts of the row's context menu (the "Show In..." entries aside).
QStringList MenuTextsAt(VECUDataMappingView* view, int row, const QString& picture = {}) {
  QStringList texts;
  const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->data().isValid()) texts << a->text();
    if (!picture.isEmpty()) {
      menu->adjustSize();
      KeepPicture(menu, picture);
    }
    return nullptr;
  });
  const QRect cell = view->List()->visualRect(view->List()->model()->index(row, 0));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view->List()->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view, &event);
  SetPopupMenuRunner(previous);
  return texts;
}

// "Unmap Signal Group" (32957) unmaps a whole element mapped onto a signal group as "Unmap"
// does, and nothing else; "Select data element of record..." (32964) is never enabled; neither
// has a menu entry.
TEST_F(DataMappingViewTest, TheOtherNamesOfUnmapAndSelectHaveNoMenuEntryAndFollowTheirRules) {
  const struct {
    const char* element;
    const char* port;
    bool unmapsGroup;
  } cases[] = {
      {"Pos", "MiddleP.SpeedOut", true},     // onto the group PosGroup
      {"Value", "MiddleP.SpeedOut", false},  // onto one signal
      {"Pos.X", "MiddleP.SpeedOut", false},  // a part: its whole is the group's
      {"Valid", "Lamp2.SpeedIn", false},     // unmapped
  };
  for (const auto& c : cases) {
    const int row = RowOf(QString::fromLatin1(c.element), QString::fromLatin1(c.port));
    ASSERT_GE(row, 0) << c.element << " " << c.port << "\n" << view_->RowTexts().join(u'\n').toStdString();
    Select(row);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kUnmapSignalGroup), c.unmapsGroup) << c.element;
    EXPECT_FALSE(view_->IsCommandEnabled(dm::kSelectRecordElement)) << c.element;
    const QStringList menu = MenuTextsAt(view_, row);
    EXPECT_FALSE(menu.contains(u"Unmap Signal Group"_qs)) << menu.join(u'|').toStdString();
    EXPECT_FALSE(menu.contains(u"Select data element of record..."_qs)) << menu.join(u'|').toStdString();
  }
  Select(RowOf(u"Pos"_qs, u"MiddleP.SpeedOut"_qs));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kUnmapSignalGroup));
  EXPECT_FALSE(view_->OnMappingCommand(dm::kSelectRecordElement)) << "never enabled, never carried out";
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(after.count("<SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING>"), original_.count("<SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING>") - 1);
  EXPECT_FALSE(after.contains("/Lights/Types/Position/X</APPLICATION-RECORD-ELEMENT-REF>"));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Select(RowOfSignal(u"FlashSig"_qs));
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kUnmapSignalGroup)) << "the signal view has no Unmap";
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kSelectRecordElement));
}

// "Create Port(s) from Signal(s)..." asks the port creation assistant, which lies outside this
// program, for the selected signals: one start-assistant message of kind 17 with the signals'
// entries, the ECU software composition, the project and the model service; the output window
// says where the ports are made here; nothing in the workspace changes.
TEST_F(DataMappingViewTest, CreatePortsFromSignalsAsksTheAssistantForTheSelectedSignals) {
  class AssistantRequests : public VIListenerImpl {
   public:
    AssistantRequests() { GetNotifyManager()->AddListener(this); }
    ~AssistantRequests() override { GetNotifyManager()->RemoveListener(this); }
    void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
      if (auto* m = dynamic_cast<VStartAssistantNotifyMessage*>(message.Get())) seen.push_back(VSmartPtr<VStartAssistantNotifyMessage>(m));
    }
    std::vector<VSmartPtr<VStartAssistantNotifyMessage>> seen;
  } requests;
  RecordingOutputWindow output;
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  const int speed = RowOfSignal(u"SysSpeed"_qs), flash = RowOfSignal(u"FlashSig"_qs);
  ASSERT_GE(speed, 0);
  ASSERT_GE(flash, 0);
  Select(speed);
  view_->List()->selectionModel()->select(view_->List()->model()->index(flash, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QStringList menu = MenuTextsAt(view_, speed, u"data_mapping_signal_menu"_qs);
  EXPECT_TRUE(menu.contains(u"Create Port(s) from Signal(s)..."_qs)) << menu.join(u'|').toStdString();
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kStartPortCreationAssistant));
  EXPECT_TRUE(view_->OnMappingCommand(dm::kStartPortCreationAssistant));
  ASSERT_EQ(requests.seen.size(), 1u);
  const VStartAssistantNotifyMessage& m = *requests.seen.front();
  EXPECT_EQ(m.GetAssistantKind(), 17);
  QStringList signalNames;
  for (const VModelRef& o : m.GetObjects()) {
    ComPtr<IElement> signal;
    if (ComPtr<ISignalEntry> s = ComPtr<IUnknown>(o).As<ISignalEntry>()) s->GetSignal(&signal);
    QString n;
    if (signal) signal->GetShortName(&n);
    signalNames << n;
  }
  signalNames.sort();
  EXPECT_EQ(signalNames, (QStringList{u"FlashSig"_qs, u"SysSpeed"_qs}));
  ComPtr<IElement> composition, project = view_->GetProject();
  ASSERT_EQ(project->GetReference(Prop::RootComposition, &composition), S_OK);
  const auto keyOf = [](const VModelRef& o) {
    QString key;
    if (ComPtr<IElement> e = ComPtr<IUnknown>(o).As<IElement>()) e->GetKey(&key);
    return key;
  };
  QString compositionKey, projectKey;
  composition->GetKey(&compositionKey);
  project->GetKey(&projectKey);
  EXPECT_EQ(keyOf(m.GetFirst()), compositionKey);
  EXPECT_EQ(keyOf(m.GetSecond()), projectKey);
  EXPECT_TRUE(ComPtr<IUnknown>(m.GetThird()).As<IModelServiceAPI>());
  EXPECT_TRUE(output.Text(kOutputViewAction).contains(u"asked to create ports from 2 signal(s)"_qs))
      << output.Text().toStdString();
  // Nothing was changed.
  EXPECT_FALSE(app_.Workspace().IsModified());
  // The port element view has no such command.
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Select(0);
  EXPECT_FALSE(view_->IsCommandEnabled(dm::kStartPortCreationAssistant));
}

}  // namespace data_mapping_view_test

namespace data_mapping_view_test {

// The lighting ECU with an end-to-end protection of the signal group SpeedEchoPos, which no data
// element carries yet (as the system side hands it over).
class AutoMappingDialogTest : public DataMappingViewTest {
 protected:
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "system.arxml") return text;
    const QByteArray at = "              <END-TO-END-PROTECTIONS>\n";
    const int i = text.indexOf(at);
    if (i < 0) return text;
    text.insert(i + at.size(),
                "                <END-TO-END-PROTECTION>\n"
                "                  <SHORT-NAME>EchoPosProtection</SHORT-NAME>\n"
                "                  <ADMIN-DATA>\n"
                "                    <SDGS>\n"
                "                      <SDG GID=\"MR-TOOL-DATA\">\n"
                "                        <SDG GID=\"ProtectedSignalGroup\">\n"
                "                          <SDX-REF DEST=\"SYSTEM-SIGNAL-GROUP\">/Lights/Signals/SpeedEchoPos</SDX-REF>\n"
                "                        </SDG>\n"
                "                      </SDG>\n"
                "                    </SDGS>\n"
                "                  </ADMIN-DATA>\n"
                "                </END-TO-END-PROTECTION>\n");
    return text;
  }
  // The dialog's row of (DEP/Trigger, Port), -1 for none.
  static int GridRow(VAutoDataMappingDialog* d, const QString& element, const QString& port) {
    VAdvancedListCtrl* list = d->List();
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 2) == element && list->GetItemText(r, 1) == port) return r;
    return -1;
  }
  static QString Cells(VAutoDataMappingDialog* d, int row) {
    QStringList cells;
    for (int c = 4; c <= 6; ++c) cells << d->List()->GetItemText(row, c);
    cells << (d->List()->GetCheck(row) ? u"ticked"_qs : u"-"_qs);
    return cells.join(u'|');
  }
};

// "Automap DEPs/Triggers..." as the user runs it: the dialog's eight columns, the row menu's
// entries enabled by the row, each entry issued from the menu of a right click on the row (with
// the dialogs they open answered), the take-over ticks, and OK, which writes the mappings and
// hands the group's protection over to the record the group now carries. The saved file passes
// the schema; the other files stay as they were.
TEST_F(AutoMappingDialogTest, TheRowMenuMapsUnmapsAndOpensAndOkTakesTheProtectionOver) {
  std::map<QString, QByteArray> untouched;
  for (const char* f : kFiles)
    if (QByteArray(f) != "system.arxml") untouched[QString::fromLatin1(f)] = demo_.Read(QString::fromLatin1(f));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Settle();
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kAutomap));

  using D = VAutoDataMappingDialog;
  constexpr int kAllIds[] = {D::kSelectSignal, D::kSelectSignalGroup, D::kAutomapSignal, D::kAutomapSignalGroup,
                             D::kUnmap, D::kElementProperties};
  VAutoDataMappingDialog* dialog = nullptr;
  QString choose;              // the signal the next signal choice takes
  QStringList offered;         // what it offered
  QString choiceCaption, sheetClass;
  // The menu a right click on the row opens: its entries, and the one chosen (0: none).
  QStringList menuTexts;
  std::map<int, bool> enabled;
  int pick = 0;
  SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    menuTexts.clear();
    enabled.clear();
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      menuTexts << (a->isSeparator() ? u"-"_qs : a->text());
      if (a->isSeparator()) continue;
      enabled[a->data().toInt()] = a->isEnabled();
      if (a->data().toInt() == pick) chosen = a;
    }
    return chosen;
  });
  const auto rightClick = [&](int row, int id) {
    pick = id;
    VAdvancedListCtrl* list = dialog->List();
    const QPoint at = list->visualRect(list->model()->index(row, 2)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    std::set<int> on;
    for (const auto& [i, e] : enabled)
      if (e) on.insert(i);
    return on;
  };
  const auto clickTick = [&](int row) {
    VAdvancedListCtrl* list = dialog->List();
    const QModelIndex index = list->model()->index(row, D::kTakeOverColumn);
    list->scrollTo(index);
    const QRect cell = list->visualRect(index);
    ASSERT_TRUE(list->viewport()->rect().contains(cell.center())) << cell.x() << "," << cell.y();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  };

  SetModalDialogRunner([&](QDialog* d) -> int {
    if (auto* choice = qobject_cast<VSelectECUSignalDlg*>(d)) {
      choiceCaption = choice->windowTitle();
      offered.clear();
      VAdvancedListCtrl* list = choice->List();
      for (int r = 0; r < list->GetItemCount(); ++r) {
        offered << list->GetItemText(r, 0);
        if (list->GetItemText(r, 0) == choose)
          list->selectionModel()->select(list->model()->index(r, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    }
    if (!qobject_cast<VAutoDataMappingDialog*>(d)) {
      // "Data Element Properties...": the port interface's sheet, looked at and cancelled.
      sheetClass = QString::fromLatin1(d->metaObject()->className());
      return int(IDCANCEL);
    }
    dialog = qobject_cast<VAutoDataMappingDialog*>(d);
    d->show();
    Settle();
    VAdvancedListCtrl* list = dialog->List();
    QStringList titles;
    for (int c = 0; c < list->model()->columnCount(); ++c) titles << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{u"Component"_qs, u"Port"_qs, u"DEP/Trigger"_qs, u"Direction"_qs, u"Compatibility"_qs,
                                   u"Signal"_qs, u"End-to-End Protection"_qs, u"Take over End-to-End Protection"_qs}));
    // Every heading reads whole at first display ("Take over End-to-End Protection" at 80 pixels
    // read "Take over En").
    for (int c = 0; c < list->model()->columnCount(); ++c)
      EXPECT_GE(list->columnWidth(c), list->header()->fontMetrics().horizontalAdvance(titles[c]) + 8)
          << titles[c].toStdString();
    KeepScreenshot(dialog, "auto_data_mapping_headings");
    const int pos = GridRow(dialog, u"Pos"_qs, u"SpeedBoth"_qs), valid = GridRow(dialog, u"Valid"_qs, u"SpeedOut"_qs),
              value = GridRow(dialog, u"Value"_qs, u"SpeedBoth"_qs), x = GridRow(dialog, u"X"_qs, u"SpeedBoth"_qs),
              posIn = GridRow(dialog, u"Pos"_qs, u"SpeedIn"_qs), xIn = GridRow(dialog, u"X"_qs, u"SpeedIn"_qs),
              history = GridRow(dialog, u"History[0]"_qs, u"NvIn"_qs), strobe = GridRow(dialog, u"Strobe"_qs, u"FlashOut"_qs);
    for (int r : {pos, valid, value, x, posIn, xIn, history, strobe}) EXPECT_GE(r, 0);
    // The group proposed for the record carries a protection: offered for take-over, ticked.
    EXPECT_EQ(Cells(dialog, pos), u"partial name|SpeedEchoPos|EchoPosProtection|ticked"_qs);
    EXPECT_EQ(Cells(dialog, valid), u"full|Valid||-"_qs);
    // A tick without protection takes no click; one with a protection does, both ways.
    clickTick(valid);
    EXPECT_FALSE(list->GetCheck(valid));
    clickTick(pos);
    EXPECT_FALSE(list->GetCheck(pos));
    clickTick(pos);
    EXPECT_TRUE(list->GetCheck(pos));

    // The menu's entries in their order, and what each row allows.
    rightClick(valid, 0);
    EXPECT_EQ(menuTexts, (QStringList{u"Select Signal..."_qs, u"Select Signal Group..."_qs, u"-"_qs, u"Automap Signal"_qs,
                                      u"Automap Signal Group"_qs, u"-"_qs, u"Unmap"_qs, u"-"_qs,
                                      u"Data Element Properties..."_qs}));
    const struct {
      const char* what;
      int row;
      std::set<int> on;
    } allowed[] = {
        {"a mapped signal row", valid, {D::kUnmap, D::kElementProperties}},
        {"an unmapped signal row", value, {D::kSelectSignal, D::kAutomapSignal, D::kElementProperties}},
        {"a record mapped onto a group", pos, {D::kUnmap, D::kElementProperties}},
        {"an unmapped record", posIn,
         {D::kSelectSignal, D::kSelectSignalGroup, D::kAutomapSignal, D::kAutomapSignalGroup, D::kElementProperties}},
        {"a part of an unmapped record", xIn, {D::kElementProperties}},
        {"a position of an array", history, {}},
    };
    for (const auto& a : allowed) {
      SCOPED_TRACE(a.what);
      EXPECT_EQ(rightClick(a.row, 0), a.on);
      for (int id : kAllIds) EXPECT_EQ(dialog->IsCommandEnabled(id), a.on.count(id) == 1) << id;
    }
    // "Select Signal..." offers the signals; choosing one another row holds moves it here.
    choose = u"Valid"_qs;
    rightClick(value, D::kSelectSignal);
    EXPECT_EQ(choiceCaption, u"Select Signal"_qs);
    EXPECT_TRUE(offered.contains(u"Valid"_qs) && offered.contains(u"Strobe"_qs) && !offered.contains(u"SpeedEchoPos"_qs))
        << offered.join(u' ').toStdString();
    EXPECT_EQ(Cells(dialog, value), u"none|Valid||-"_qs);
    EXPECT_EQ(Cells(dialog, valid), u"-|-||-"_qs);
    // "Unmap", then "Automap Signal" maps the row by name again.
    rightClick(value, D::kUnmap);
    EXPECT_EQ(Cells(dialog, value), u"-|-||-"_qs);
    rightClick(valid, D::kAutomapSignal);
    EXPECT_EQ(Cells(dialog, valid), u"full|Valid||-"_qs);
    // Unmapping the record frees its group and its parts' signals.
    rightClick(pos, D::kUnmap);
    EXPECT_EQ(Cells(dialog, pos), u"-|-||-"_qs);
    EXPECT_EQ(Cells(dialog, x), u"-|-||-"_qs);
    // "Automap Signal Group" gives the receiving record the group its name is part of, its parts
    // the group's signals, and offers the group's protection.
    rightClick(posIn, D::kAutomapSignalGroup);
    EXPECT_EQ(Cells(dialog, posIn), u"partial name|SpeedEchoPos|EchoPosProtection|ticked"_qs);
    EXPECT_EQ(Cells(dialog, xIn), u"partial name|PosX||-"_qs);
    // "Select Signal Group..." offers the groups; the one SpeedIn's record holds moves over with
    // its protection, and SpeedIn's record and parts are left without.
    choose = u"SpeedEchoPos"_qs;
    rightClick(pos, D::kSelectSignalGroup);
    EXPECT_EQ(choiceCaption, u"Select Signal Group"_qs);
    EXPECT_TRUE(offered.contains(u"SpeedEchoPos"_qs) && offered.contains(u"LevelGroup"_qs) && !offered.contains(u"Valid"_qs))
        << offered.join(u' ').toStdString();
    EXPECT_EQ(Cells(dialog, pos), u"partial name|SpeedEchoPos|EchoPosProtection|ticked"_qs);
    EXPECT_EQ(Cells(dialog, x), u"partial name|PosX||-"_qs);
    EXPECT_EQ(Cells(dialog, posIn), u"-|-||-"_qs);
    EXPECT_EQ(Cells(dialog, xIn), u"-|-||-"_qs);
    // "Data Element Properties..." opens the interface's sheet.
    rightClick(value, D::kElementProperties);
    EXPECT_EQ(sheetClass, u"VPortInterfacePropSheet"_qs);
    list->selectionModel()->select(list->model()->index(pos, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    KeepPicture(d, u"auto_data_mapping_dialog"_qs);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kAutomap));
  SetModalDialogRunner({});
  SetPopupMenuRunner({});
  ASSERT_TRUE(dialog);
  Settle();
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  // The protection now names SpeedBoth's record element, and no longer the group.
  const int at = after.indexOf("<SHORT-NAME>EchoPosProtection</SHORT-NAME>");
  ASSERT_GE(at, 0);
  const QByteArray protection = after.mid(at, after.indexOf("</END-TO-END-PROTECTION>", at) - at);
  EXPECT_TRUE(protection.contains("/SpeedBoth</CONTEXT-PORT-REF>")) << protection.toStdString();
  EXPECT_TRUE(protection.contains("/Pos</TARGET-DATA-PROTOTYPE-REF>")) << protection.toStdString();
  EXPECT_FALSE(protection.contains("ProtectedSignalGroup")) << protection.toStdString();
  const QByteArray group = "<SIGNAL-GROUP-REF DEST=\"SYSTEM-SIGNAL-GROUP\">/Lights/Signals/SpeedEchoPos<";
  EXPECT_EQ(after.count(group), original_.count(group) + 1);
  EXPECT_TRUE(mr::test::SchemaFindings(demo_.Path(u"system.arxml"_qs)).isEmpty())
      << mr::test::SchemaFindings(demo_.Path(u"system.arxml"_qs)).join(u'\n').toStdString();
  for (const auto& [f, bytes] : untouched) EXPECT_EQ(demo_.Read(f), bytes) << f.toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace data_mapping_view_test
