#pragma once
// What the ECU data mapping editor's tests share: the design program on the lighting ECU's
// workspace (one file per component, a system extract with signals, a record mapped onto a group
// element by element, an array mapped per position, an operation's call and return and a trigger
// mapping) with the editor opened by automation.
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
inline void KeepPicture(QWidget* w, const QString& name) { w->grab().save(ScreenshotFile(name)); }

inline void Settle() {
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

}  // namespace data_mapping_view_test
