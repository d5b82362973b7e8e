#pragma once
// The component type's tables in the design program on a copy of the demo workspace: the program
// with the editor of LightControl open, reached through the remote control as a client reaches
// it, and what the tests of the tables share.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTableWidget>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <map>
#include <QLineEdit>
#include <QMenu>

#include "core/object/command_item.h"
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include "app/application.h"
#include "app/remote_control.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/change_set_scope.h"
#include "core/object/data_manager.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "dialogs/runnables/sent_data_access.h"
#include "editors/component_tables/cte_table_views.h"
#include "editors/component_type/cte_views.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "platform/gui/popup_menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/ports/port_list_pages.h"
#include "editors/structure_list_view.h"
#include <QContextMenuEvent>
#include <QListWidget>
#include "ui/editor_frame.h"
#include "tests/util/screenshot.h"
#include "tests/editors/component_tables/type_editor.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

namespace cte_tables_test {

// The remote control's view indexes of the tables.
constexpr int kViewRunnables = 5, kViewExclusiveAreas = 6, kViewVariables = 7, kViewParameters = 8, kViewMemories = 10;
const QString kType = type_editor::kDemoType;
const QString kBehaviour = u"/Demo/ComponentTypes/LightControl/LightControl_Behavior/"_qs;

using type_editor::Settle;

inline void Keep(QWidget* w, const QString& name) {
  if (w) w->grab().save(ScreenshotFile(name));
}

// The elements of the tag in a file (a new one carries its UUID).
inline int Count(const QByteArray& file, const char* tag) {
  return int(QString::fromUtf8(file).count(QRegularExpression(u"<"_qs + QString::fromLatin1(tag) + u"[ >]"_qs)));
}

struct TablePage {
  int view;
  const char* viewClass;
  int kind;
  const char* newName;
  int showIn;  // the library's "Show In" command of the table
};
const TablePage kPages[] = {
    {kViewRunnables, "VCTERunnablesView", kind::kRunnable, "Runnable", 3102},
    {kViewExclusiveAreas, "VCTEExclusiveAreaView", kind::kExclusiveArea, "ExclusiveArea", 3103},
    {kViewVariables, "VCTEInterRunnableVarsView", kind::kInterRunnableVariable, "InterRunnableVariable", 3104},
    {kViewParameters, "VCTECalibrationParametersView", kind::kCalibrationParameter, "CalibrationParameter", 3105},
    {kViewMemories, "VCTEPerInstanceMemoriesView", kind::kPerInstanceMemory, "PerInstanceMemory", 3107},
};

class ComponentTablesTest : public type_editor::DemoTypeEditorTest {
 protected:
  // The type's editor in front (another type's opened first), switched to the table of the view.
  bool OpenEditor(const QString& type = kType) {
    return rc_->OpenEditor(type_editor::kComponentTypeEditor, type_editor::kComponentTypeObject, type);
  }
  VCTETableView* Open(int view, const QString& type = kType) {
    if (type != kType && !OpenEditor(type)) return nullptr;
    return type_editor::SwitchStrip<VCTETableView>(app_, *rc_, type, view);
  }
  ComPtr<IElement> Element(const QString& path) {
    ComPtr<IElement> e;
    if (ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel()) model->FindByPath(path, &e);
    return e;
  }
  // The short names of the type's elements of the kind, sorted as the list sorts them.
  QStringList ModelNames(int k) {
    QStringList names;
    ComPtr<IElement> behaviour = Element(kBehaviour.chopped(1));
    for (const ComPtr<IElement>& e : vmodel::Children(behaviour.Get(), k)) {
      QString n;
      e->GetShortName(&n);
      names << n;
    }
    // Calibration parameters and memories of both kinds lie in lists of their own.
    names.sort(Qt::CaseInsensitive);
    return names;
  }
  // The workspace's value type "uint16", which new typed elements take.
  void AddValueTypeUint16() {
    ComPtr<IElement> package = Element(u"/Demo/DataTypes"_qs), made;
    ASSERT_TRUE(package);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(package->CreateChild(kind::kDataType, u"uint16"_qs, DataTypeCategory::kImplementationValue, &made), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  // Types the text over what the edit holds, and ends its editing as leaving it does.
  static void TypeOver(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
  }
  QStringList Sorted(QStringList l) {
    l.sort(Qt::CaseInsensitive);
    return l;
  }
  // "Add..." of the runnable's Triggers page with the timing kind, answering the time dialog.
  void AddTimingTrigger(VCTETableView* view, int count, const QString& unit) {
    VMerovanDataNestedPropSheet* sheet = view->GetCurrentNestedSheet();
    ASSERT_TRUE(sheet);
    auto* page = dynamic_cast<VRunnablePointsNestedPropPage*>(sheet->NestedPage(0));
    ASSERT_TRUE(page);
    auto* combo = page->findChild<QComboBox*>(QString::number(runnable_page::kKindCombo));
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findData(behaviour::code::kTiming));
    SetModalDialogRunner([&](QDialog* d) {
      auto* edit = d->findChild<QLineEdit*>(QString::number(VTimeValueDlg::kCountEdit));
      auto* units = d->findChild<QComboBox*>(QString::number(VTimeValueDlg::kUnitCombo));
      if (!edit || !units) return int(IDCANCEL);
      edit->setText(QString::number(count));
      units->setCurrentIndex(units->findText(unit));
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    page->OnAdd();
    SetModalDialogRunner({});
    Settle();
  }
  // Selects the rows of the names (exact), as ctrl-clicks would.
  void SelectRows(VCTETableView* view, const QStringList& names) {
    ASSERT_TRUE(view->SelectRow(names.front()));
    for (const QString& n : names.mid(1)) {
      const int row = FindListItemByText(view->List(), n);
      ASSERT_GE(row, 0) << n.toStdString();
      view->List()->selectionModel()->select(view->List()->Model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Answers the candidate dialog: ticks the rows whose text is in texts and presses OK (Cancel
  // for any other dialog); the texts offered are kept.
  void TickCandidates(const QStringList& texts, QStringList* offered = nullptr) {
    SetModalDialogRunner([texts, offered](QDialog* d) {
      auto* list = d->findChild<QListWidget*>(QString::number(VBehaviourCandidateDlg::kCandidateList));
      if (!list) return int(IDCANCEL);
      for (int i = 0; i < list->count(); ++i) {
        if (offered) *offered << list->item(i)->text();
        if (texts.contains(list->item(i)->text())) list->item(i)->setCheckState(Qt::Checked);
      }
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
  }
  QString Check(const QString& type = kType) {
    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), {u"-d"_qs, demo_.Mcf(), u"-m"_qs, type, u"-er"_qs});
    if (!checker.waitForFinished(120000)) return u"timeout"_qs;
    const QString out = QString::fromUtf8(checker.readAll());
    return checker.exitCode() == 0 && out.contains(u"No unresolved references found."_qs) ? QString() : out;
  }

};

// What the schema validator finds in the demo's file of the component types.
inline QStringList ComponentsFileIssues(const DemoCopy& demo) { return mr::test::SchemaFindings(demo.Path(u"Components.arxml"_qs)); }

// The name of the element the shown table or port list has selected (empty when none or several).
inline QString SelectedShown(VTabEditorFrame* frame) {
  if (!frame) return {};
  for (auto* connectors : frame->findChildren<VCTEStructureListView*>())
    if (connectors->isVisible()) {
      const QList<int> rows = connectors->List()->GetSelectedRows();
      const VCTEStructureListView::RowData* row = rows.size() == 1 ? connectors->GetRowData(rows.front()) : nullptr;
      QString name;
      if (row && row->connector && row->connector->connector) row->connector->connector->GetShortName(&name);
      return name;
    }
  auto* strip = frame->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs);
  if (auto* table = strip ? qobject_cast<VCTETableView*>(strip->GetRightPane()) : nullptr) {
    const QList<int> rows = table->List()->GetSelectedRows();
    return rows.size() == 1 ? table->List()->GetItemText(rows.front(), 0) : QString();
  }
  for (auto* page : frame->findChildren<VPortPrototypeListPropPage_AR4*>())
    if (page->isVisible()) {
      const QList<int> rows = page->List()->GetSelectedRows();
      return rows.size() == 1 ? page->List()->GetItemText(rows.front(), 0) : QString();
    }
  return {};
}

}  // namespace cte_tables_test
