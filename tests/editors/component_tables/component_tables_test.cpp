// The component type's tables in the design program on a copy of the demo workspace: each page of
// the interface strip lists the type's elements of its kind, New, Copy and Delete write one change
// set each and reach the saved file, and looking at the tables writes nothing.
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

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

namespace cte_tables_test {

constexpr int et_ComponentType = 8;
constexpr int bt_ComponentType = 2;
// The remote control's view indexes of the tables.
constexpr int kViewRunnables = 5, kViewExclusiveAreas = 6, kViewVariables = 7, kViewParameters = 8, kViewMemories = 10;
const QString kType = u"LightControl"_qs;
const QString kBehaviour = u"/Demo/ComponentTypes/LightControl/LightControl_Behavior/"_qs;

void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}

void Keep(QWidget* w, const QString& name) {
  if (w) w->grab().save(ScreenshotFile(name));
}

// The elements of the tag in a file (a new one carries its UUID).
int Count(const QByteArray& file, const char* tag) {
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

class ComponentTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, kType));
    Settle();
  }
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  VTabEditorFrame* Frame() const {
    return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  }
  VCTETableView* Open(int view, const QString& type = kType) {
    if (type != kType && !rc_->OpenEditor(et_ComponentType, bt_ComponentType, type)) return nullptr;
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, type, view)) return nullptr;
    Settle();
    auto* strip = Frame() ? Frame()->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs) : nullptr;
    return strip ? qobject_cast<VCTETableView*>(strip->GetRightPane()) : nullptr;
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

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(ComponentTablesTest, EachTableListsTheTypesElementsAndLookingWritesNothing) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view) << "not a table";
    EXPECT_EQ(view->objectName(), QString::fromLatin1(p.viewClass));
    EXPECT_EQ(view->GetElementKind(), p.kind);
    const QStringList rows = view->RowNames();
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_EQ(Sorted(rows), ModelNames(p.kind));
    // Every row shown in the sheet beside the list, then the first one again.
    for (const QString& name : rows) {
      ASSERT_TRUE(view->SelectRow(name)) << name.toStdString();
      Settle(10);
      ASSERT_TRUE(view->GetCurrentNestedSheet());
      EXPECT_EQ(view->GetCurrentSheetIndex(), 1);
      EXPECT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), name);
    }
    view->SelectRow(rows.front());
    Settle();
    Keep(Frame(), u"cte_table_"_qs + QString::fromLatin1(p.viewClass));
  }
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), before);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(ComponentTablesTest, ANewRunnableWithATenMillisecondTimerReachesTheSavedFile) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  auto* runnables = qobject_cast<VCTERunnablesView*>(view);
  ASSERT_TRUE(runnables && runnables->NewMenu());
  // "New" drops down its menu: "Runnable" first.
  ASSERT_EQ(runnables->NewMenu()->actions().front()->text(), u"Runnable"_qs);
  runnables->NewMenu()->actions().front()->trigger();
  Settle();
  EXPECT_TRUE(view->RowNames().contains(u"Runnable"_qs));
  ASSERT_TRUE(Element(kBehaviour + u"Runnable"_qs));
  ASSERT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), u"Runnable"_qs);
  AddTimingTrigger(view, 10, u"ms"_qs);
  Keep(Frame(), u"cte_table_new_runnable"_qs);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(Count(saved, "RUNNABLE-ENTITY"), Count(before, "RUNNABLE-ENTITY") + 1);
  EXPECT_EQ(Count(saved, "TIMING-EVENT"), Count(before, "TIMING-EVENT") + 1);
  EXPECT_EQ(saved.count("<PERIOD>0.01</PERIOD>"), before.count("<PERIOD>0.01</PERIOD>") + 1);
  EXPECT_TRUE(saved.contains("LightControl_Behavior/Runnable</START-ON-EVENT-REF>"));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  // A second one gets the next free name.
  runnables->NewMenu()->actions().front()->trigger();
  Settle();
  EXPECT_TRUE(view->RowNames().contains(u"Runnable_1"_qs));
}

TEST_F(ComponentTablesTest, DeletingARunnableThatEventsStartTakesThemAlongOrIsRefused) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  const QString runnable = kBehaviour + u"LightControl_DoorChanged"_qs;
  const QString event = kBehaviour + u"LightControl_OnDoorState"_qs;
  // Refused: nothing of the command is written.
  runner_.answers = {IDNO};
  ASSERT_TRUE(view->SelectRow(u"LightControl_DoorChanged"_qs));
  view->OnDelete();
  Settle();
  EXPECT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  EXPECT_TRUE(Element(runnable));
  EXPECT_TRUE(Element(event));
  EXPECT_TRUE(view->RowNames().contains(u"LightControl_DoorChanged"_qs));
  // Agreed: the runnable goes with the event that starts it.
  runner_.answers = {IDYES};
  ASSERT_TRUE(view->SelectRow(u"LightControl_DoorChanged"_qs));
  view->OnDelete();
  Settle();
  EXPECT_FALSE(Element(runnable));
  EXPECT_FALSE(Element(event));
  EXPECT_FALSE(view->RowNames().contains(u"LightControl_DoorChanged"_qs));
  EXPECT_EQ(Sorted(view->RowNames()), ModelNames(kind::kRunnable));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_FALSE(saved.contains("LightControl_DoorChanged"));
  EXPECT_FALSE(saved.contains("LightControl_OnDoorState"));
  EXPECT_EQ(Check(), QString());
}

// What the schema validator finds in the demo's file of the component types.
QStringList ComponentsFileIssues(const DemoCopy& demo) { return mr::test::SchemaFindings(demo.Path(u"Components.arxml"_qs)); }

// Delete of an element of the behaviour that others use, in its table, answered Yes or No: what
// goes is exactly what the question named (an event on a point of the runnable goes with it,
// whatever runnable it starts); a runnable that only enters an area or uses a variable stays
// and loses that entry; the saved file holds no reference to what went and the checker finds
// nothing.
struct UsedDeleteCase {
  const char* what;
  int view;
  const char* row;
  int answer;
  QStringList question;  // below the behaviour
  QStringList gone, kept;
  const char* absent;  // a text the saved file no longer holds (Yes)
};
void PrintTo(const UsedDeleteCase& c, std::ostream* os) { *os << c.what; }
const UsedDeleteCase kUsedDeletes[] = {
    {"AnAreaTwoRunnablesEnterYes", kViewExclusiveAreas, "EA_Level", IDYES, {"LightControl_Cyclic", "LightControl_Dim"},
     {"EA_Level"}, {"LightControl_Cyclic", "LightControl_Dim"}, "EA_Level"},
    {"AnAreaTwoRunnablesEnterNo", kViewExclusiveAreas, "EA_Level", IDNO, {"LightControl_Cyclic"}, {},
     {"EA_Level", "LightControl_Cyclic"}, nullptr},
    {"AVariableRunnablesReadAndWriteYes", kViewVariables, "IrvTargetLevel", IDYES, {"LightControl_DoorChanged"},
     {"IrvTargetLevel"}, {"LightControl_Cyclic", "LightControl_DoorChanged", "LightControl_Dim"}, "IrvTargetLevel"},
    {"ARunnableAnotherRunnablesEventIsOnYes", kViewRunnables, "LightControl_Cyclic", IDYES,
     {"LightControl_Every10ms", "MSAE_LightMode"}, {"LightControl_Cyclic", "LightControl_Every10ms", "MSAE_LightMode"},
     {"LightControl_Dim", "LightControl_OnDim", "EA_Level"}, "LightControl_Cyclic/"},
    {"ARunnableAnotherRunnablesEventIsOnNo", kViewRunnables, "LightControl_Cyclic", IDNO, {"MSAE_LightMode"}, {},
     {"LightControl_Cyclic", "MSAE_LightMode"}, nullptr},
};

class UsedDeleteTest : public ComponentTablesTest, public ::testing::WithParamInterface<UsedDeleteCase> {
 protected:
  // A mode switched acknowledge event on LightControl_Cyclic's mode switch point that starts
  // LightControl_Dim, saved.
  void AddAckEvent() {
    // Events are made below the type: its behaviour is no parent of its own.
    ComPtr<IElement> type = Element(u"/Demo/ComponentTypes/"_qs + kType), event;
    ASSERT_TRUE(type);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(type->CreateChild(kind::kModeSwitchAckEvent, u"MSAE_LightMode"_qs, -1, &event), S_OK);
    ASSERT_EQ(event->SetReference(mr::objsrv::Prop::Runnable, Element(kBehaviour + u"LightControl_Dim"_qs).Get()), S_OK);
    ASSERT_EQ(event->SetReference(mr::objsrv::Prop::EventSource,
                                  Element(kBehaviour + u"LightControl_Cyclic/SwitchLightMode"_qs).Get()),
              S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  }
};

TEST_P(UsedDeleteTest, TakesAlongWhatTheQuestionNamesAndNothingElse) {
  const UsedDeleteCase& c = GetParam();
  AddAckEvent();
  const QStringList issues = ComponentsFileIssues(demo_);
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(c.view);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(QLatin1String(c.row)));
  runner_.answers = {c.answer};
  view->OnDelete();
  Settle();
  ASSERT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  for (const QString& q : c.question) EXPECT_TRUE(runner_.texts.value(0).contains(kBehaviour + q)) << q.toStdString();
  for (const QString& g : c.gone) EXPECT_FALSE(Element(kBehaviour + g)) << g.toStdString();
  for (const QString& k : c.kept) EXPECT_TRUE(Element(kBehaviour + k)) << k.toStdString();
  EXPECT_EQ(view->RowNames().contains(QLatin1String(c.row)), c.gone.isEmpty());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  if (c.gone.isEmpty()) {
    EXPECT_EQ(saved, before);
  }
  if (c.absent) {
    EXPECT_FALSE(saved.contains(c.absent));
  }
  EXPECT_EQ(ComponentsFileIssues(demo_), issues);
  EXPECT_EQ(Check(), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, UsedDeleteTest, ::testing::ValuesIn(kUsedDeletes),
                         [](const auto& info) { return std::string(info.param.what); });

// A point taken out in the runnable's nested sheet while another runnable's event is on it:
// Yes takes the event out with it in the change set that stores the sheet's change, which
// reports no failure; the saved file holds neither and the checker finds nothing.
TEST_F(UsedDeleteTest, APointTakenOutInTheNestedSheetTakesTheEventOfAnotherRunnableAlong) {
  AddAckEvent();
  const QStringList issues = ComponentsFileIssues(demo_);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  VMerovanDataNestedPropSheet* sheet = view->GetCurrentNestedSheet();
  ASSERT_TRUE(sheet);
  // The access points page, with the point's row selected.
  VRunnablePointsNestedPropPage* points = nullptr;
  for (int i = 0; i < sheet->GetPageCount() && !points; ++i) {
    auto* p = dynamic_cast<VRunnablePointsNestedPropPage*>(sheet->NestedPage(i));
    if (!p) continue;
    sheet->SetActivePage(i);
    Settle();
    auto* table = p->findChild<QTableWidget*>(QString::number(runnable_page::kList));
    for (int r = 0; table && r < table->rowCount(); ++r)
      if (table->item(r, 1) && table->item(r, 1)->text() == u"SwitchLightMode"_qs) {
        table->setCurrentCell(r, 0);
        table->selectRow(r);
        points = p;
      }
  }
  ASSERT_TRUE(points);
  runner_.answers = {IDYES};
  points->OnRemove();
  Settle();
  ASSERT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  EXPECT_TRUE(runner_.texts.value(0).contains(kBehaviour + u"MSAE_LightMode"_qs));
  ASSERT_TRUE(view->SelectRow(u"LightControl_Dim"_qs));
  Settle();
  EXPECT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  EXPECT_FALSE(Element(kBehaviour + u"MSAE_LightMode"_qs));
  EXPECT_FALSE(Element(kBehaviour + u"LightControl_Cyclic/SwitchLightMode"_qs));
  EXPECT_TRUE(Element(kBehaviour + u"LightControl_Dim"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_FALSE(saved.contains("MSAE_LightMode"));
  EXPECT_FALSE(saved.contains("SwitchLightMode"));
  EXPECT_EQ(ComponentsFileIssues(demo_), issues);
  EXPECT_EQ(Check(), QString());
}

TEST_F(ComponentTablesTest, NewCopyAndDeleteOfEveryTableChangeTheModel) {
  // The workspace's value type "uint16", which new typed elements take.
  {
    ComPtr<IElement> package = Element(u"/Demo/DataTypes"_qs), made;
    ASSERT_TRUE(package);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(package->CreateChild(kind::kDataType, u"uint16"_qs, DataTypeCategory::kImplementationValue, &made), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QString base = QString::fromLatin1(p.newName);
    view->OnNew();
    Settle();
    ASSERT_TRUE(Element(kBehaviour + base)) << base.toStdString();
    EXPECT_TRUE(view->RowNames().contains(base));
    EXPECT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), base);
    if (p.kind == kind::kInterRunnableVariable || p.kind == kind::kCalibrationParameter ||
        p.kind == kind::kPerInstanceMemory) {
      // New elements are typed by the workspace's uint16.
      ComPtr<IElement> type;
      Element(kBehaviour + base)->GetReference(mr::objsrv::Prop::DataType, &type);
      ASSERT_TRUE(type);
      QString name;
      type->GetShortName(&name);
      EXPECT_EQ(name, u"uint16"_qs);
    }
    // A copy of the new one under the next free name.
    ASSERT_TRUE(view->SelectRow(base));
    view->OnCopy();
    Settle();
    EXPECT_TRUE(Element(kBehaviour + base + u"_1"_qs)) << base.toStdString();
    EXPECT_EQ(Sorted(view->RowNames()), ModelNames(p.kind));
    // Both go in one command.
    ASSERT_TRUE(view->SelectRow(base));
    const int copyRow = FindListItemByText(view->List(), base + u"_1"_qs);
    ASSERT_GE(copyRow, 0);
    view->List()->selectionModel()->select(view->List()->Model()->index(copyRow, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    runner_.answers = {IDYES, IDYES};
    view->OnDelete();
    Settle();
    EXPECT_FALSE(Element(kBehaviour + base));
    EXPECT_FALSE(Element(kBehaviour + base + u"_1"_qs));
    EXPECT_EQ(Sorted(view->RowNames()), ModelNames(p.kind));
  }
  EXPECT_EQ(Check(), QString());
}

// The rows' menu of every table: Copy puts the rows on the clipboard, Paste of exactly them
// duplicates them beside themselves, Delete takes the selected rows out as the Delete button does.
TEST_F(ComponentTablesTest, TheRowMenuCopiesPastesAndDeletesInEveryTable) {
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QStringList before = ModelNames(p.kind);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(view->SelectRow(before.front()));
    for (int id : {int(cmd::kCopy), int(cmd::kDelete)}) EXPECT_TRUE(view->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(view->RunCommand(int(cmd::kCopy)));
    EXPECT_EQ(ModelNames(p.kind), before) << "copying changes nothing";
    EXPECT_TRUE(view->IsCommandEnabled(int(cmd::kPaste)));
    EXPECT_TRUE(view->RunCommand(int(cmd::kPaste)));
    Settle();
    const QStringList after = ModelNames(p.kind);
    ASSERT_EQ(after.size(), before.size() + 1) << after.join(u' ').toStdString();
    EXPECT_EQ(Sorted(view->RowNames()), after);
    QString copy;
    for (const QString& n : after)
      if (!before.contains(n)) copy = n;
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(view->SelectRow(copy));
    runner_.answers = {IDYES, IDYES};
    runner_.texts.clear();
    EXPECT_TRUE(view->RunCommand(int(cmd::kDelete)));
    Settle();
    EXPECT_EQ(ModelNames(p.kind), before) << runner_.texts.join(u'|').toStdString();
    EXPECT_EQ(Sorted(view->RowNames()), before);
  }
  EXPECT_EQ(Check(), QString());
}

// Paste takes rows copied from another component type: an exclusive area, an inter-runnable
// variable, a calibration parameter or a per-instance memory copied in LightControl's table is
// pasted into DoorSensor's table of the kind, saved schema-clean, and the checker finds the type
// whole; the other files stay as they were. A runnable names its own type's ports and events:
// one copied from another type is not taken.
TEST_F(ComponentTablesTest, PasteTakesRowsCopiedFromAnotherComponentType) {
  const QString other = u"DoorSensor"_qs;
  const QString otherBehaviour = u"/Demo/ComponentTypes/DoorSensor/DoorSensor_Behavior"_qs;
  const auto otherNames = [&](int k) {
    QStringList names;
    for (const ComPtr<IElement>& e : vmodel::Children(Element(otherBehaviour).Get(), k)) {
      QString n;
      e->GetShortName(&n);
      names << n;
    }
    return names;
  };
  int pasted = 0;
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, kType));  // LightControl's editor in front
    VCTETableView* source = Open(p.view);
    ASSERT_TRUE(source);
    const QStringList names = ModelNames(p.kind);
    ASSERT_FALSE(names.isEmpty());
    ASSERT_TRUE(source->SelectRow(names.front()));
    ASSERT_TRUE(source->RunCommand(int(cmd::kCopy)));
    VCTETableView* target = Open(p.view, other);
    ASSERT_TRUE(target);
    const QStringList before = otherNames(p.kind);
    if (p.kind == kind::kRunnable) {
      EXPECT_FALSE(target->IsCommandEnabled(int(cmd::kPaste)));
      continue;
    }
    ASSERT_TRUE(target->IsCommandEnabled(int(cmd::kPaste)));
    EXPECT_TRUE(target->RunCommand(int(cmd::kPaste)));
    Settle();
    const QStringList after = otherNames(p.kind);
    EXPECT_EQ(after.size(), before.size() + 1) << after.join(u' ').toStdString();
    EXPECT_TRUE(after.contains(names.front())) << after.join(u' ').toStdString();
    EXPECT_TRUE(target->RowNames().contains(names.front())) << target->RowNames().join(u' ').toStdString();
    EXPECT_EQ(ModelNames(p.kind), names) << "the source keeps its rows";
    ++pasted;
  }
  EXPECT_EQ(pasted, 4);
  const QByteArray interfaces = demo_.Read(u"PortInterfaces.arxml"_qs), types = demo_.Read(u"DataTypes.arxml"_qs);
  ASSERT_TRUE(app_.SaveWorkspace(false));
  EXPECT_EQ(ComponentsFileIssues(demo_), QStringList());
  EXPECT_EQ(demo_.Read(u"PortInterfaces.arxml"_qs), interfaces);
  EXPECT_EQ(demo_.Read(u"DataTypes.arxml"_qs), types);
  EXPECT_EQ(Check(other), QString());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "Exclusive Area Access..." and "Inter-Runnable Variable Access...": every runnable chosen in
// "Select Objects" gets the mode chosen in "Select Access Mode" for the selected row, read back
// from the model.
TEST_F(ComponentTablesTest, TheAccessCommandSetsTheChosenRunnablesModeInOneStep) {
  struct Case {
    int view;
    const char* row;
    int radio;
    const char* shown;
  };
  const Case cases[] = {{kViewExclusiveAreas, "EA_Level", VSelectEAAccessModeDlg::kRadios[1], "Runs In"},
                        {kViewVariables, "IrvTargetLevel", VSelectIRVAccessModeDlg::kRadios[3], "Read / Write"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    VCTETableView* view = Open(c.view);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->SelectRow(QString::fromLatin1(c.row)));
    int dialogs = 0;
    SetModalDialogRunner([&](QDialog* d) {
      ++dialogs;
      if (auto* select = dynamic_cast<VDataItemSelectDlg*>(d)) {
        EXPECT_EQ(select->List()->model()->rowCount(), 3);
        select->List()->selectAll();
      } else if (auto* radio = d->findChild<QAbstractButton*>(QString::number(c.radio))) {
        radio->setChecked(true);
      } else {
        return int(IDCANCEL);
      }
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    EXPECT_TRUE(view->OnEditAccess());
    SetModalDialogRunner({});
    EXPECT_EQ(dialogs, 2);
    // Read again from the model: the three runnables' uses in the sheet beside the list.
    view->Refresh(nullptr, 0, nullptr);
    ASSERT_TRUE(view->SelectRow(QString::fromLatin1(c.row)));
    auto* uses = view->GetCurrentNestedSheet()->findChild<QTableWidget*>(QString::number(runnable_page::kUsesList));
    ASSERT_TRUE(uses);
    ASSERT_EQ(uses->rowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(uses->item(r, 1)->text(), QString::fromLatin1(c.shown));
    Keep(Frame(), u"cte_table_access_"_qs + QString::fromLatin1(c.row));
  }
  // Cancelling "Select Objects" changes nothing.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_FALSE(Open(kViewVariables)->OnEditAccess());
  SetModalDialogRunner({});
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(Check(), QString());
}

// The runnables table's context menu: the triggers and port accesses, the three access commands
// and the family's entries; which of them are enabled follows the type's ports.
TEST_F(ComponentTablesTest, TheRunnablesMenuOffersWhatTheTypesPortsAllow) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  QStringList top, triggers, disabled;
  VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      top << a->text();
      if (QMenu* sub = a->menu())
        for (QAction* b : sub->actions()) {
          if (sub == menu->actions().front()->menu()) triggers << b->text();
          if (!b->isEnabled()) disabled << QString::number(b->data().toInt());
        }
      else if (!a->isEnabled())
        disabled << QString::number(a->data().toInt());
    }
    return nullptr;
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view, &event);
  SetPopupMenuRunner(previous);
  EXPECT_EQ(top, (QStringList{u"New Trigger"_qs, u"New Port Access"_qs, u"Edit Mode Disabling of Triggers"_qs,
                              u"Exclusive Area Access..."_qs, u"Inter-Runnable Variable Access..."_qs,
                              u"&Copy\tCtrl+C"_qs, u"Paste\tCtrl+V"_qs, u"Delete\tDel"_qs, u"Admin Data..."_qs,
                              u"Properties...\tAlt+Enter"_qs}));
  ASSERT_EQ(triggers.size(), 15);
  EXPECT_EQ(triggers.front(), u"Init"_qs);
  EXPECT_EQ(triggers.back(), u"On External Triggering Occurred..."_qs);
  // LightControl requires door states, a lamp server and calibration, provides a dimmer server
  // and light modes: no required mode port, no trigger port, no transmission acknowledgement;
  // nothing copied, nothing to paste.
  disabled.sort();
  EXPECT_EQ(disabled, (QStringList{u"10011"_qs, u"33809"_qs, u"33812"_qs, u"33813"_qs, u"33814"_qs, u"33815"_qs,
                                   u"33817"_qs, u"33818"_qs, u"33845"_qs, u"33901"_qs, u"33906"_qs, u"36582"_qs, u"36586"_qs,
                                   u"57637"_qs}))
      << disabled.join(u' ').toStdString();
  // Two rows: no internal triggering point, no admin data; properties of both.
  SelectRows(view, {u"LightControl_Cyclic"_qs, u"LightControl_Dim"_qs});
  EXPECT_FALSE(view->IsCommandEnabled(cte_table::kInternalTriggeringPoint));
  EXPECT_FALSE(view->IsCommandEnabled(cte_table::kAdminData));
  EXPECT_TRUE(view->IsCommandEnabled(cte_table::kProperties));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// A trigger command gives each selected runnable the trigger chosen once; "Init" names the event
// after its runnable; what a runnable has already is not offered again.
TEST_F(ComponentTablesTest, TriggerCommandsGiveEverySelectedRunnableItsTrigger) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  SelectRows(view, {u"LightControl_Cyclic"_qs, u"LightControl_Dim"_qs});
  QStringList offered;
  TickCandidates({u"RpDoorState.State"_qs}, &offered);
  EXPECT_TRUE(view->RunCommand(33807));
  SetModalDialogRunner({});
  EXPECT_TRUE(offered.contains(u"RpDoorState.State"_qs)) << offered.join(u',').toStdString();
  EXPECT_TRUE(view->RunCommand(33805));
  Settle();
  for (const char* r : {"LightControl_Cyclic", "LightControl_Dim"})
    EXPECT_TRUE(Element(kBehaviour + QString::fromLatin1(r) + u"_InitEvent"_qs)) << r;
  // Init again: each has one already, nothing is made.
  EXPECT_TRUE(view->RunCommand(33805));
  // The dimmer's runnable is started by the one operation already.
  ASSERT_TRUE(view->SelectRow(u"LightControl_Dim"_qs));
  runner_.answers = {IDOK};
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_TRUE(view->RunCommand(33810));
  SetModalDialogRunner({});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.texts.front().contains(u"All relevant port prototypes are already in use."_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(Count(saved, "DATA-RECEIVED-EVENT"), Count(before, "DATA-RECEIVED-EVENT") + 2);
  EXPECT_EQ(Count(saved, "INIT-EVENT"), Count(before, "INIT-EVENT") + 2);
  EXPECT_EQ(Check(), QString());
}

// "Write Data (non-queued)..." on the door sensor's cyclic runnable: its implicit write of the
// door state becomes an explicit one under its name, and the queued command has nothing to offer;
// the saved file is valid and the checker finds nothing.
TEST_F(ComponentTablesTest, TheWriteCommandChangesHowARunnableSendsItsData) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  const QString behaviour = u"/Demo/ComponentTypes/DoorSensor/DoorSensor_Behavior/DoorSensor_Cyclic/"_qs;
  VCTETableView* view = Open(kViewRunnables, u"DoorSensor"_qs);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"DoorSensor_Cyclic"_qs));
  QStringList rows;
  SetModalDialogRunner([&](QDialog* d) {
    auto* list = d->findChild<QTableWidget*>(QString::number(VSentDataPortAccessDefDlg::kEntryList));
    auto* combo = d->findChild<QComboBox*>(QString::number(VSentDataPortAccessDefDlg::kAccessCombo));
    if (!list || !combo) return int(IDCANCEL);
    for (int r = 0; r < list->rowCount(); ++r) rows << list->item(r, 1)->text() + u' ' + list->item(r, 4)->text();
    list->selectRow(0);
    const int i = combo->findText(u"Write (explicit)"_qs);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    Keep(d, u"sent_data_access"_qs);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view->RunCommand(33818));
  SetModalDialogRunner({});
  EXPECT_EQ(rows, QStringList{u"PpDoorState IWrite (implicit)"_qs});
  EXPECT_TRUE(Element(behaviour + u"WriteDoorState"_qs));
  runner_.answers = {IDOK};
  EXPECT_TRUE(view->RunCommand(33817));
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.texts.front().contains(u"All relevant port prototypes are already in use."_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  // The one access is now a data send point (the emptied list keeps its wrapper).
  EXPECT_EQ(Count(saved, "VARIABLE-ACCESS"), Count(before, "VARIABLE-ACCESS"));
  EXPECT_EQ(Count(saved, "DATA-SEND-POINTS"), Count(before, "DATA-SEND-POINTS") + 1);
  QVariant container;
  ASSERT_EQ(Element(behaviour + u"WriteDoorState"_qs)->GetProperty(mr::objsrv::Prop::AccessContainer, &container), S_OK);
  EXPECT_EQ(container.toInt(), 2);
  EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(u"Components.arxml"_qs)), QStringList());
  EXPECT_EQ(Check(u"DoorSensor"_qs), QString());
}

// "Data Type" of a variable beside the Inter-Runnable Variable List, typed and ended with Enter:
// a name of no type is refused with its message and the variable keeps its type; a type's name
// types it at once. The saved file is valid and the checker finds nothing.
TEST_F(ComponentTablesTest, AVariablesDataTypeIsTypedBesideTheList) {
  VCTETableView* view = Open(kViewVariables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"IrvTargetLevel"_qs));
  Settle();
  auto* edit = view->GetCurrentNestedSheet()->findChild<QLineEdit*>(QString::number(runnable_page::kDataTypeEdit));
  ASSERT_TRUE(edit);
  EXPECT_FALSE(edit->isReadOnly());
  const auto typeIn = [&](const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
  };
  const auto typePath = [&] {
    QString path;
    Element(kBehaviour + u"IrvTargetLevel"_qs)->GetReferencePath(mr::objsrv::Prop::DataType, &path);
    return path;
  };
  typeIn(u"NoSuchType"_qs);
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.texts.front().contains(u"'NoSuchType'"_qs)) << runner_.Firsts().toStdString();
  EXPECT_EQ(typePath(), u"/Demo/DataTypes/Brightness"_qs);
  typeIn(u"Percent"_qs);
  EXPECT_EQ(runner_.boxes.size(), 1u) << runner_.Firsts().toStdString();
  EXPECT_EQ(typePath(), u"/Demo/DataTypes/Percent"_qs);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_TRUE(demo_.Read(u"Components.arxml"_qs).contains(">/Demo/DataTypes/Percent</TYPE-TREF>"));
  EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(u"Components.arxml"_qs)), QStringList());
  EXPECT_EQ(Check(), QString());
}

// "On Transition...": the transitions of the type's required mode ports, a mode with itself too;
// the event is made once the transition is chosen and names both modes.
TEST_F(ComponentTablesTest, OnTransitionMakesAModeSwitchEventNamingBothModes) {
  VCTETableView* view = Open(kViewRunnables, u"LampDriver"_qs);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->IsCommandEnabled(33906));
  ASSERT_TRUE(view->SelectRow(u"LampDriver_SetLevel"_qs));
  // Cancel makes nothing.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_TRUE(view->RunCommand(33906));
  QStringList offered;
  TickCandidates({u"RpLightMode.lightMode.OFF -> FULL"_qs}, &offered);
  EXPECT_TRUE(view->RunCommand(33906));
  SetModalDialogRunner({});
  EXPECT_EQ(offered.size(), 9);
  EXPECT_TRUE(offered.contains(u"RpLightMode.lightMode.DIMMED -> DIMMED"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(saved.count("<ACTIVATION>ON-TRANSITION</ACTIVATION>"), 1);
  const int at = saved.indexOf("<ACTIVATION>ON-TRANSITION</ACTIVATION>");
  const QByteArray event = saved.mid(at, saved.indexOf("</SWC-MODE-SWITCH-EVENT>", at) - at);
  EXPECT_EQ(event.count("<MODE-IREF>"), 2);
  EXPECT_LT(event.indexOf("LightMode/OFF</TARGET-MODE"), event.indexOf("LightMode/FULL</TARGET-MODE"));
  // The transition is the runnable's now: it is not offered again.
  offered.clear();
  TickCandidates({}, &offered);
  view->RunCommand(33906);
  SetModalDialogRunner({});
  EXPECT_EQ(offered.size(), 8);
  EXPECT_FALSE(offered.contains(u"RpLightMode.lightMode.OFF -> FULL"_qs));
}

// "Internal Triggering Point...": a point of the one selected runnable, named after the count of
// its points, "Standard" unless the user chooses otherwise.
TEST_F(ComponentTablesTest, TheInternalTriggeringPointSheetMakesAPointOfTheRunnable) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  QString caption;
  SetModalDialogRunner([&](QDialog* d) {
    caption = d->windowTitle();
    auto* name = d->findChild<QLineEdit*>(QString::number(runnable_ctl::kNameEdit));
    auto* policy = d->findChild<QComboBox*>(QString::number(runnable_ctl::kPolicyCombo));
    if (!name || !policy) return int(IDCANCEL);
    EXPECT_EQ(name->text(), u"InternalTriggeringPoint_0"_qs);
    EXPECT_EQ(policy->currentText(), u"Standard"_qs);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view->RunCommand(cte_table::kInternalTriggeringPoint));
  SetModalDialogRunner({});
  EXPECT_TRUE(caption.contains(u"Internal Triggering"_qs)) << caption.toStdString();
  ASSERT_TRUE(Element(kBehaviour + u"LightControl_Cyclic/InternalTriggeringPoint_0"_qs));
  // Cancel leaves the runnable as it was.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  EXPECT_TRUE(view->RunCommand(cte_table::kInternalTriggeringPoint));
  SetModalDialogRunner({});
  EXPECT_FALSE(Element(kBehaviour + u"LightControl_Cyclic/InternalTriggeringPoint_1"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  const int at = saved.indexOf("<SHORT-NAME>InternalTriggeringPoint_0</SHORT-NAME>");
  ASSERT_GE(at, 0);
  EXPECT_TRUE(saved.mid(at, 300).contains("<SW-IMPL-POLICY>STANDARD</SW-IMPL-POLICY>"));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(Check(), QString());
}

// "Server Runnables...": the provided server ports with an operation no runnable serves, then
// the runnables the creation makes for them.
TEST_F(ComponentTablesTest, ServerRunnablesAreMadeForUnservedOperations) {
  {
    // The dimmer's operation starts nothing any more.
    ComPtr<IElement> event = Element(kBehaviour + u"LightControl_OnDim"_qs);
    ASSERT_TRUE(event);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(event->Delete(), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  VCTETableView* view = Open(kViewRunnables);
  auto* runnables = qobject_cast<VCTERunnablesView*>(view);
  ASSERT_TRUE(runnables);
  const int before = int(view->RowNames().size());
  QStringList titles;
  int listed = -1;
  SetModalDialogRunner([&](QDialog* d) {
    titles << d->windowTitle();
    if (auto* select = dynamic_cast<VDataItemSelectDlg*>(d)) {
      listed = select->List()->model()->rowCount();
      select->List()->selectAll();
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  runnables->OnCreateServerRunnables();
  SetModalDialogRunner({});
  ASSERT_FALSE(titles.isEmpty());
  EXPECT_EQ(titles.front(), u"Select Unhandled Server Ports"_qs);
  EXPECT_EQ(listed, 1);  // PpDim; the required lamp port never
  const QStringList rows = view->RowNames();
  EXPECT_EQ(Sorted(rows), ModelNames(kind::kRunnable));
  EXPECT_EQ(rows.size(), before + 1) << rows.join(u',').toStdString();
  EXPECT_EQ(vmodel::Children(Element(kBehaviour.chopped(1)).Get(), kind::kOperationInvokedEvent).size(), 1u);
}

// Ctrl+Alt+N: the runnables table drops down its "New" menu, the others make a new element.
TEST_F(ComponentTablesTest, CtrlAltNOpensTheNewMenuOrMakesANewElement) {
  auto* runnables = qobject_cast<VCTERunnablesView*>(Open(kViewRunnables));
  ASSERT_TRUE(runnables);
  QMenu* shown = nullptr;
  VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    shown = menu;
    return nullptr;
  });
  EXPECT_EQ(runnables->HandleShortcut(1), 0);
  EXPECT_EQ(runnables->HandleShortcut(0), 1);
  SetPopupMenuRunner(previous);
  EXPECT_EQ(shown, runnables->NewMenu());
  QStringList entries;
  for (QAction* a : runnables->NewMenu()->actions())
    if (a->isVisible()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{u"Runnable"_qs, u"Server Runnables..."_qs, u"Init Runnable"_qs}));
  VCTETableView* areas = Open(kViewExclusiveAreas);
  ASSERT_TRUE(areas);
  EXPECT_EQ(areas->HandleShortcut(0), 1);
  Settle();
  EXPECT_TRUE(Element(kBehaviour + u"ExclusiveArea"_qs));
}

namespace {
// The open-in-editor requests broadcast while it lives: code and item count.
class OpenRequests : public VIListenerImpl {
 public:
  OpenRequests() { GetNotifyManager()->AddListener(this); }
  ~OpenRequests() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    if (auto* open = dynamic_cast<VOpenInEditorNotifyMessage*>(m.Get()))
      seen << QStringLiteral("%1:%2").arg(open->GetEditorKind()).arg(open->Payloads().size());
  }
  QStringList seen;
};
}  // namespace

// "Admin Data..." asks for the one selected element, "Properties..." for all selected ones.
TEST_F(ComponentTablesTest, AdminDataAndPropertiesAskForTheSelectedElements) {
  // The program answers the requests with its dialogs: they are cancelled here.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QStringList rows = view->RowNames();
    SelectRows(view, rows.mid(0, 1));
    OpenRequests requests;
    EXPECT_TRUE(view->RunCommand(cte_table::kAdminData));
    if (rows.size() > 1) SelectRows(view, rows.mid(0, 2));
    EXPECT_TRUE(view->RunCommand(cte_table::kProperties));
    EXPECT_EQ(requests.seen, (QStringList{u"14:1"_qs, QStringLiteral("16:%1").arg(std::min<int>(2, rows.size()))}));
    Settle();
  }
  SetModalDialogRunner({});
}

// The program answers "Properties..." of a table with the element's own sheet (a runnable: its
// row in the runnable list) and "Admin Data..." with the element's administrative data.
TEST_F(ComponentTablesTest, PropertiesAndAdminDataOfARowAreAnswered) {
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QString name = view->RowNames().last();
    ASSERT_TRUE(view->SelectRow(name));
    QStringList sheets;
    SetModalDialogRunner([&](QDialog* d) {
      sheets << d->windowTitle();
      return int(IDCANCEL);
    });
    runner_.boxes.clear();
    runner_.texts.clear();
    EXPECT_TRUE(view->RunCommand(cte_table::kProperties));
    Settle();
    SetModalDialogRunner({});
    if (p.view == kViewRunnables) {
      EXPECT_TRUE(sheets.isEmpty()) << sheets.join(u',').toStdString();
      const QList<int> selected = view->List()->GetSelectedRows();
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(view->List()->GetItemText(selected.front(), 0), name);
    } else {
      // The element's own sheet, titled with its kind and its qualified name.
      ASSERT_EQ(sheets.size(), 1);
      EXPECT_TRUE(sheets.front().endsWith(u' ' + kType + u"::"_qs + name)) << sheets.front().toStdString();
    }
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
    sheets.clear();
    SetModalDialogRunner([&](QDialog* d) {
      sheets << d->windowTitle();
      return int(IDCANCEL);
    });
    EXPECT_TRUE(view->RunCommand(cte_table::kAdminData));
    Settle();
    SetModalDialogRunner({});
    EXPECT_EQ(sheets, QStringList{u"Admin Data - "_qs + name});
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  }
}

// "Show In" of the library on an element of each table: the table comes to the front with the
// element the only selected row, also when another table was in front with another row.
TEST_F(ComponentTablesTest, ShowInBringsEachTableWithTheElementSelected) {
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QStringList rows = view->RowNames();
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_TRUE(view->SelectRow(rows.last()));
    VSmartPtr<VDataItem> item = view->GetSelectedItem();
    ASSERT_TRUE(item && item->GetObject());
    ComPtr<IElement> element = item->GetObject();
    if (rows.size() > 1) {
      ASSERT_TRUE(view->SelectRow(rows.first()));
    }
    ASSERT_TRUE(Open(p.view == kViewRunnables ? kViewParameters : kViewRunnables));
    ASSERT_TRUE(app_.ExecuteNavigation(p.showIn, {element}));
    Settle();
    auto* strip = Frame()->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs);
    ASSERT_TRUE(strip);
    auto* shown = qobject_cast<VCTETableView*>(strip->GetRightPane());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->objectName(), QString::fromLatin1(p.viewClass));
    const QList<int> selected = shown->List()->GetSelectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(shown->List()->GetItemText(selected.front(), 0), rows.last());
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "Properties" on a runnable of the library opens its type's editor on the runnable list with
// the runnable selected.
TEST_F(ComponentTablesTest, PropertiesOfALibraryRunnableShowItInTheRunnableList) {
  ASSERT_TRUE(Open(kViewParameters));
  ComPtr<IElement> runnable = Element(kBehaviour + u"LightControl_Dim"_qs);
  ASSERT_TRUE(runnable && app_.EditorHost());
  ASSERT_TRUE(app_.EditorHost()->EditProperties(runnable, 0));
  Settle();
  auto* strip = Frame()->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs);
  ASSERT_TRUE(strip);
  auto* view = qobject_cast<VCTERunnablesView*>(strip->GetRightPane());
  ASSERT_TRUE(view);
  const QList<int> selected = view->List()->GetSelectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(view->List()->GetItemText(selected.front(), 0), u"LightControl_Dim"_qs);
  Keep(Frame(), u"cte_table_runnable_from_library"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace cte_tables_test

namespace cte_tables_test {

// The name of the element the shown table or port list has selected (empty when none or several).
QString SelectedShown(VTabEditorFrame* frame) {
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

// What the library sends for an entry below a component type: its path (the entry, then the
// type), by the row's menu entry "Show in ..." and by a double-click on the row. Each shows the
// entry itself selected, whichever table or list was in front with whichever row.
TEST_F(ComponentTablesTest, TheLibrarysShowInAndDoubleClickSelectTheEntryOfTheirPath) {
  constexpr int kComponentTypes = 100, kCompositions = 101;
  struct Case {
    int category;
    const char* owner;
    const char* entry;
    int command;
    const char* caption;
  } cases[] = {
      {kComponentTypes, "LightControl", "LightControl_Dim", 3102, "Show in Runnable Entity List"},
      {kComponentTypes, "LightControl", "LightControl_Cyclic", 3102, "Show in Runnable Entity List"},
      {kComponentTypes, "LightControl", "IrvTargetLevel", 3104, "Show in Inter-Runnable Variable List"},
      {kComponentTypes, "LightControl", "CalDefaultLevel", 3105, "Show in Calibration Parameter List"},
      {kComponentTypes, "LightControl", "PimHistory", 3107, "Show in Per-Instance Memory List"},
      {kComponentTypes, "LightControl", "RpDoorState", 3109, "Show in Port Prototype List"},
      {kComponentTypes, "LightControl", "PpDim", 3109, "Show in Port Prototype List"},
      {kComponentTypes, "LightControl", "PpLightMode", 3109, "Show in Port Prototype List"},
      {kCompositions, "InteriorLight", "LightModeToLampDriver", 3112, "Show in Connector Prototype List (P-Port View)"},
      {kCompositions, "InteriorLight", "DoorStateToLightControl", 3112, "Show in Connector Prototype List (P-Port View)"},
  };
  auto* window = app_.MainWindow();
  mr::intermediate::VLibraryTreeModel* lib = window->Library();
  const auto entryRow = [&](const Case& c) {
    const QModelIndex type = LibraryRow(window, c.category, QString::fromLatin1(c.owner));
    if (!type.isValid()) return QModelIndex();
    if (lib->canFetchMore(type)) lib->fetchMore(type);
    window->LibraryView()->expand(type);
    for (int i = 0; i < lib->rowCount(type); ++i)
      if (lib->index(i, 0, type).data().toString() == QString::fromLatin1(c.entry)) return lib->index(i, 0, type);
    return QModelIndex();
  };
  for (bool doubleClick : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.entry) + (doubleClick ? " double-click" : " menu"));
      // The light control's editor in front on another table, with its first row.
      ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, kType));
      ASSERT_TRUE(Open(c.command == 3102 ? kViewParameters : kViewRunnables));
      const QModelIndex row = entryRow(c);
      ASSERT_TRUE(row.isValid());
      const mr::intermediate::ElementList path = lib->PathAt(row);
      ASSERT_EQ(path.size(), 2u) << "the entry and its component type";
      EXPECT_NE(path.front().Get(), path.back().Get());
      if (doubleClick) {
        QTreeView* view = window->LibraryView();
        view->scrollTo(row);
        const QPoint at = view->visualRect(row).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
      } else {
        QMenu menu;
        window->FillLibraryMenu(&menu, row);
        QAction* show = menu.findChild<QAction*>(QString::number(c.command));
        ASSERT_TRUE(show);
        EXPECT_EQ(show->text(), QString::fromLatin1(c.caption));
        ASSERT_TRUE(show->isEnabled());
        show->trigger();
      }
      Settle();
      EXPECT_EQ(SelectedShown(Frame()), QString::fromLatin1(c.entry));
    }
  Keep(app_.MainWindow(), u"cte_library_show_in_port"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "New" of every list, in a workspace without the "uint16" new elements are typed by: a variable
// or parameter is made, its name takes the keys, and when the user leaves it (a save) the sheet
// beside the list says it has no data type, with the focus on its Data Type; the other kinds need
// none. A variable New made may still be made implicit.
TEST_F(ComponentTablesTest, NewOfEveryListSaysWhatTheNewElementLacks) {
  struct Case {
    int view;
    const char* name;
    const char* says;  // empty: nothing
    int focus;         // the control that takes the focus after the refusal
  } cases[] = {
      {kViewRunnables, "Runnable", "", 0},
      {kViewExclusiveAreas, "ExclusiveArea", "", 0},
      {kViewVariables, "InterRunnableVariable", "The inter-runnable variable 'InterRunnableVariable' has no data type", 8749},
      {kViewParameters, "CalibrationParameter", "The calibration parameter 'CalibrationParameter' has no data type", 8567},
      {kViewMemories, "PerInstanceMemory", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VCTETableView* view = Open(c.view);
    ASSERT_TRUE(view);
    runner_.boxes.clear();
    runner_.texts.clear();
    if (auto* runnables = qobject_cast<VCTERunnablesView*>(view)) {
      ASSERT_TRUE(runnables->NewMenu());
      runnables->NewMenu()->actions().front()->trigger();
    } else {
      auto* button = view->findChild<QAbstractButton*>(u"16087"_qs);
      ASSERT_TRUE(button && button->isEnabled());
      button->click();
    }
    Settle();
    EXPECT_TRUE(Element(kBehaviour + QString::fromLatin1(c.name))) << "made all the same";
    EXPECT_EQ(SelectedShown(Frame()), QString::fromLatin1(c.name));
    // The new element's name has the keys; what the element lacks is said when the user leaves
    // it, here by saving.
    QWidget* named = view->window()->focusWidget();
    EXPECT_EQ(named ? named->objectName() : QString(), u"16214"_qs);
    if (*c.says) {
      EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
      app_.SaveWorkspace(false);
      Settle();
      ASSERT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
      EXPECT_TRUE(runner_.texts.front().contains(QString::fromLatin1(c.says))) << runner_.texts.front().toStdString();
      // The focus of the main window (the one it has whenever it is the active window).
      QWidget* focus = view->window()->focusWidget();
      EXPECT_EQ(focus ? focus->objectName() : QString(), QString::number(c.focus));
      Keep(Frame(), u"cte_table_new_untyped_"_qs + QString::fromLatin1(c.name));
    } else {
      EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
    }
  }
}

TEST_F(ComponentTablesTest, AVariableNewMadeIsMadeImplicitByItsCommunicationChoice) {
  {
    ComPtr<IElement> package = Element(u"/Demo/DataTypes"_qs), made;
    ASSERT_TRUE(package);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(package->CreateChild(kind::kDataType, u"uint16"_qs, DataTypeCategory::kImplementationValue, &made), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  VCTETableView* view = Open(kViewVariables);
  ASSERT_TRUE(view);
  // A variable read from the file keeps its communication.
  ASSERT_TRUE(view->SelectRow(u"IrvTargetLevel"_qs));
  Settle();
  auto* implicit = view->findChild<QAbstractButton*>(u"8748"_qs);
  ASSERT_TRUE(implicit);
  EXPECT_FALSE(implicit->isEnabled());
  view->findChild<QAbstractButton*>(u"16087"_qs)->click();
  Settle();
  const QString path = kBehaviour + u"InterRunnableVariable"_qs;
  ASSERT_TRUE(Element(path));
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  implicit = view->findChild<QAbstractButton*>(u"8748"_qs);
  ASSERT_TRUE(implicit && implicit->isVisible());
  ASSERT_TRUE(implicit->isEnabled()) << "the choice is open for the variable New made";
  implicit->click();
  Settle();
  // The choice is taken when the user leaves the variable.
  ASSERT_TRUE(view->SelectRow(u"IrvTargetLevel"_qs));
  Settle();
  ComPtr<IElement> made = Element(path);
  ASSERT_TRUE(made);
  QVariant communication;
  ASSERT_EQ(made->GetProperty(mr::objsrv::Prop::VariableCommunication, &communication), S_OK);
  EXPECT_EQ(communication.toInt(), 1) << "implicit";
  ComPtr<IElement> type;
  ASSERT_EQ(made->GetReference(mr::objsrv::Prop::DataType, &type), S_OK);
  EXPECT_TRUE(type);
  EXPECT_EQ(view->RowNames().count(u"InterRunnableVariable"_qs), 1);
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_EQ(saved.count("<SHORT-NAME>InterRunnableVariable</SHORT-NAME>"), 1);
  EXPECT_TRUE(saved.contains("<IMPLICIT-INTER-RUNNABLE-VARIABLES>")) << saved.toStdString();
  EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(u"Components.arxml"_qs)), QStringList());
  EXPECT_EQ(Check(), QString());
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
}

// The generated files of the component type, by name below the folder.
std::map<QString, QByteArray> Generated(const QString& folder) {
  std::map<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) out[QDir(folder).relativeFilePath(f.fileName())] = f.readAll();
  }
  return out;
}

// A new runnable renamed in the sheet beside the list, as the user types the name: its symbol,
// which the user never set, follows the name, and the generated header declares the entry point
// by the new name.
TEST_F(ComponentTablesTest, ANewRunnableRenamedInTheSheetIsGeneratedByItsNewName) {
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  auto* runnables = qobject_cast<VCTERunnablesView*>(view);
  ASSERT_TRUE(runnables && runnables->NewMenu());
  runnables->NewMenu()->actions().front()->trigger();
  Settle();
  ASSERT_TRUE(Element(kBehaviour + u"Runnable"_qs));
  VMerovanDataNestedPropSheet* sheet = view->GetCurrentNestedSheet();
  ASSERT_TRUE(sheet);
  QLineEdit* name = nullptr;
  for (int i = 0; i < sheet->GetPageCount() && !name; ++i) {
    sheet->SetActivePage(i);
    Settle(10);
    if (QWidget* page = sheet->NestedPage(i)) name = page->findChild<QLineEdit*>(QString::number(runnable_ctl::kNameEdit));
  }
  ASSERT_TRUE(name);
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, u"Blink"_qs);
  emit name->editingFinished();
  // Leaving the row stores what the sheet holds.
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  Settle();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  const ComPtr<IElement> renamed = Element(kBehaviour + u"Blink"_qs);
  ASSERT_TRUE(renamed);
  QVariant symbol;
  renamed->GetProperty(mr::objsrv::Prop::Symbol, &symbol);
  EXPECT_EQ(symbol.toString(), u"Blink"_qs);
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_TRUE(saved.contains("<SYMBOL>Blink</SYMBOL>"));
  EXPECT_FALSE(saved.contains("<SYMBOL>Runnable</SYMBOL>"));
  EXPECT_TRUE(ComponentsFileIssues(demo_).isEmpty()) << ComponentsFileIssues(demo_).join(u'\n').toStdString();

  QTemporaryDir out;
  QProcess generator;
  generator.setProcessChannelMode(QProcess::MergedChannels);
  generator.setWorkingDirectory(QFileInfo(demo_.Mcf()).path());
  generator.start(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"), {u"-d"_qs, demo_.Mcf(), u"-m"_qs, kType, u"-g"_qs, u"c"_qs,
                                                                  u"-o"_qs, out.path()});
  ASSERT_TRUE(generator.waitForFinished(120000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAll().toStdString();
  QByteArray headers;
  for (const auto& [file, bytes] : Generated(out.path()))
    if (file.endsWith(u".h"_qs)) headers += bytes;
  EXPECT_TRUE(headers.contains("Blink(void)")) << headers.toStdString();
  EXPECT_FALSE(headers.contains(" Runnable(void)")) << headers.toStdString();

  // A symbol the user typed stays through the next rename.
  ASSERT_TRUE(view->SelectRow(u"Blink"_qs));
  Settle();
  sheet = view->GetCurrentNestedSheet();
  ASSERT_TRUE(sheet);
  QLineEdit* symbolEdit = nullptr;
  for (int i = 0; i < sheet->GetPageCount() && !symbolEdit; ++i) {
    sheet->SetActivePage(i);
    Settle(10);
    if (QWidget* page = sheet->NestedPage(i)) {
      symbolEdit = page->findChild<QLineEdit*>(QString::number(runnable_ctl::kSymbolEdit));
      name = page->findChild<QLineEdit*>(QString::number(runnable_ctl::kNameEdit));
    }
  }
  ASSERT_TRUE(symbolEdit && name);
  EXPECT_EQ(symbolEdit->text(), u"Blink"_qs);
  symbolEdit->setFocus();
  symbolEdit->selectAll();
  QTest::keyClicks(symbolEdit, u"BlinkEntry"_qs);
  emit symbolEdit->editingFinished();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, u"Blinker"_qs);
  emit name->editingFinished();
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  Settle();
  const ComPtr<IElement> again = Element(kBehaviour + u"Blinker"_qs);
  ASSERT_TRUE(again);
  again->GetProperty(mr::objsrv::Prop::Symbol, &symbol);
  EXPECT_EQ(symbol.toString(), u"BlinkEntry"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace cte_tables_test

namespace cte_tables_test {

// The names of the elements of the kind below the element, in their order.
QStringList NamesBelow(IElement* e, int k, bool referrers = false) {
  QStringList names;
  ComPtr<mr::objsrv::ICollection> c;
  if (!e || FAILED(referrers ? e->GetReferrersOfKind(k, &c) : e->GetChildrenOfKind(k, &c)) || !c) return names;
  for (const ComPtr<IElement>& x : vmodel::Items(c.Get())) names << vmodel::ShortName(x.Get());
  return names;
}

// Copy and Paste of a runnable from the rows' menu: the copy's timing event, activation reasons
// and internal triggering point are named after the copy, as new ones of the copy would be
// (a timing event "TMT_" and the runnable's name), and the saved file passes the schema and the
// checker.
// The demo's cyclic runnable with two activation reasons and an internal triggering point.
class PastedRunnableTest : public ComponentTablesTest {
 protected:
  void SetUp() override {
    QByteArray file = demo_.Read(u"Components.arxml"_qs);
    const QByteArray name = "<SHORT-NAME>LightControl_Cyclic</SHORT-NAME>\n";
    const int at = file.indexOf(name);
    ASSERT_GE(at, 0);
    file.insert(at + name.size(),
                "                      <ACTIVATION-REASONS>\n"
                "                        <EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                          <SHORT-NAME>Wake</SHORT-NAME>\n"
                "                          <BIT-POSITION>0</BIT-POSITION>\n"
                "                        </EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                        <EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                          <SHORT-NAME>Tick</SHORT-NAME>\n"
                "                          <BIT-POSITION>1</BIT-POSITION>\n"
                "                        </EXECUTABLE-ENTITY-ACTIVATION-REASON>\n"
                "                      </ACTIVATION-REASONS>\n");
    const QByteArray modes = "<MODE-SWITCH-POINTS>";
    file.insert(file.indexOf(modes, at),
                "<INTERNAL-TRIGGERING-POINTS>\n"
                "                        <INTERNAL-TRIGGERING-POINT>\n"
                "                          <SHORT-NAME>Kick</SHORT-NAME>\n"
                "                        </INTERNAL-TRIGGERING-POINT>\n"
                "                      </INTERNAL-TRIGGERING-POINTS>\n                      ");
    demo_.Write(u"Components.arxml"_qs, file);
    ASSERT_TRUE(ComponentsFileIssues(demo_).isEmpty()) << ComponentsFileIssues(demo_).join(u'\n').toStdString();
    ComponentTablesTest::SetUp();
  }
};

TEST_F(PastedRunnableTest, APastedRunnablesTriggersAndPointsAreNamedAfterTheCopy) {
  const QString source = u"LightControl_Cyclic"_qs;
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(source));
  ASSERT_TRUE(view->RunCommand(int(cmd::kCopy)));
  ASSERT_TRUE(view->RunCommand(int(cmd::kPaste)));
  Settle();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  const QString copy = source + u"_1"_qs;
  const ComPtr<IElement> pasted = Element(kBehaviour + copy);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(NamesBelow(pasted.Get(), kind::kTimingEvent, true), QStringList{u"TMT_"_qs + copy});
  EXPECT_EQ(NamesBelow(pasted.Get(), kind::kActivationReason), (QStringList{u"AR_"_qs + copy, u"AR_"_qs + copy + u"_2"_qs}));
  EXPECT_EQ(NamesBelow(pasted.Get(), kind::kInternalTriggeringPoint), QStringList{u"InternalTrigger_"_qs + copy});
  // The source keeps its own.
  const ComPtr<IElement> original = Element(kBehaviour + source);
  EXPECT_EQ(NamesBelow(original.Get(), kind::kActivationReason), (QStringList{u"Wake"_qs, u"Tick"_qs}));
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_FALSE(saved.contains("<SHORT-NAME>TE_</SHORT-NAME>"));
  EXPECT_FALSE(saved.contains("__"));
  EXPECT_TRUE(ComponentsFileIssues(demo_).isEmpty()) << ComponentsFileIssues(demo_).join(u'\n').toStdString();
  EXPECT_EQ(Check(), QString());
}

}  // namespace cte_tables_test

namespace cte_tables_test {

// A use without a name of its own (the lamp driver's mode access point) is named by its kind and
// the runnable that holds it: in the question a delete of the port it names asks, and in what the
// checker (a process of its own) reports on the file once the port is gone.
TEST_F(ComponentTablesTest, ANamelessUseIsNamedByItsKindAndOwner) {
  const QString owner = u"/Demo/ComponentTypes/LampDriver/LampDriver_Behavior/LampDriver_SetLevel"_qs;
  const QString named = u"Mode Access Point of "_qs + owner;
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  const ComPtr<IElement> port = Element(u"/Demo/ComponentTypes/LampDriver/RpLightMode"_qs);
  ASSERT_TRUE(port);
  runner_.answers = {IDNO};
  EXPECT_FALSE(VDialogData::ClearReferrersForDelete(port.Get()));
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts[0].contains(u"- "_qs + named + u'\n')) << runner_.texts[0].toStdString();
  EXPECT_FALSE(runner_.texts[0].contains(owner + u'/')) << runner_.texts[0].toStdString();
  EXPECT_TRUE(Element(u"/Demo/ComponentTypes/LampDriver/RpLightMode"_qs));
  ASSERT_TRUE(app_.SaveWorkspace(false));
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), before);

  // The file with the port gone, as another tool leaves it.
  QByteArray file = before;
  const int at = file.indexOf("<SHORT-NAME>RpLightMode</SHORT-NAME>", file.indexOf("<SHORT-NAME>LampDriver</SHORT-NAME>"));
  ASSERT_GE(at, 0);
  const int from = file.lastIndexOf("<R-PORT-PROTOTYPE>", at);
  const QByteArray end = "</R-PORT-PROTOTYPE>";
  file.remove(from, file.indexOf(end, at) + end.size() - from);
  demo_.Write(u"Components.arxml"_qs, file);
  const struct {
    QStringList args;
    const char* line;
  } runs[] = {
      {{u"-m"_qs, u"LampDriver"_qs}, "40001: "},
      {{u"-m"_qs, u"LampDriver"_qs, u"-er"_qs, u"-v"_qs}, "  Owner:      "},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.args.join(u' ').toStdString());
    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), QStringList{u"-d"_qs, demo_.Mcf()} + r.args);
    ASSERT_TRUE(checker.waitForFinished(120000));
    const QString out = QString::fromUtf8(checker.readAll());
    EXPECT_TRUE(out.contains(QString::fromLatin1(r.line) + named)) << out.toStdString();
    EXPECT_FALSE(out.contains(owner + u'/')) << out.toStdString();
  }
}

}  // namespace cte_tables_test
