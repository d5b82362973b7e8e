#pragma once
// What the component sheet tests share: a workspace of files as other tools write them (atomic
// types of every kind, one with its implementation and one without, two compositions in two files
// that place each other's types, mapping sets split over two files of the same package), the
// notifications heard while a main window is there, and pictures of the dialogs.
#include <algorithm>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QItemSelectionModel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <deque>

#include "dialog_fixture.h"
#include "core/bo/data_type_categories.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/component_items.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "platform/intermediate/intermediate.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_prototype_sheet.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/mapping_set_sheet.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/packages/package_assignment_page.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

namespace component_type_sheet_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

constexpr const char* kFiles[] = {"atomic.arxml", "body.arxml", "vehicle.arxml", "maps.arxml", "chassis_maps.arxml",
                                  "washer.arxml"};

class ComponentSheetTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("component_sheets");
    fixtureFiles.clear();
    for (const char* f : kFiles) fixtureFiles << QString::fromLatin1(f);
    DialogTest::SetUp();
    InitPropertySheets();
    KeepOriginals();
  }

  void Save() { ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString(); }

  // Works every modal dialog: a selection dialog takes the next pick (the names of the rows to
  // select; none: Cancel), any other dialog the next step (none left: Cancel).
  void Play(std::deque<std::function<void(QDialog*)>> steps) {
    steps_ = std::move(steps);
    Script([this](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        offered.clear();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          offered << select->Model().Rows()[std::size_t(row)].name;
        const QStringList pick = picks.empty() ? QStringList() : picks.front();
        if (!picks.empty()) picks.pop_front();
        QItemSelectionModel* selection = select->List()->selectionModel();
        selection->clearSelection();
        for (const QString& name : pick) {
          const int row = int(offered.indexOf(name));
          if (row < 0) {
            Click(d, kIdCancel);
            return;
          }
          selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Click(d, pick.isEmpty() ? kIdCancel : kIdOk);
        return;
      }
      if (steps_.empty()) {
        Click(d, kIdCancel);
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step(d);
    });
  }

  int Open(const char* path) { return RunPropertySheet(Find(QString::fromLatin1(path)).Get(), -1, nullptr); }

  static void ShowTab(QDialog* d, const QString& caption) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return;
      }
    FAIL() << caption.toStdString();
  }
  // The page in front (ids repeat over the pages of a sheet).
  static QWidget* Front(QDialog* d) { return TabsOf(d)->currentWidget(); }
  static void ChooseKind(QDialog* d, const QString& text) {
    auto* combo = d->findChild<QComboBox*>(QString::number(component_ctl::kTypeCombo));
    ASSERT_TRUE(combo);
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  // The saved file's text between the type's element and its end, tabs as written.
  static int Occurrences(const QByteArray& text, const QByteArray& what) {
    int n = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) ++n;
    return n;
  }

  std::deque<QStringList> picks;
  QStringList offered;

 private:
  std::deque<std::function<void(QDialog*)>> steps_;
};

using Pkg = VPackageAssignmentPropPage;

// The type ids of the notifications broadcast while it is registered.
struct HeardMessages : VIListenerImpl {
  HeardMessages() { GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this)); }
  ~HeardMessages() override { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this)); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message) types.push_back(message->GetTypeId());
  }
  int Count(int type) const { return int(std::count(types.begin(), types.end(), type)); }
  std::vector<int> types;
};

// Notifications go out only while a main window is there.
struct MainWindow {
  mr::intermediate::RecordingIntermediateMain main;
  MainWindow() { mr::intermediate::SetIntermediateMain(&main); }
  ~MainWindow() { mr::intermediate::SetIntermediateMain(nullptr); }
};

// MR_SCREENSHOT_DIR keeps a picture of the dialog, to look at.
inline void KeepPicture(QWidget* d, const QString& name) {
  const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QApplication::processEvents();
  d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

}  // namespace component_type_sheet_test
