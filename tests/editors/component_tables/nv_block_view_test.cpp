// The NV block descriptors table of an NV block component type in the design program, on a
// workspace of files as other tools write them: it lists the type's descriptors and shows each in
// its sheet, looking writes nothing, and "New" makes a descriptor with its RAM block of the
// default data type and its NvM block need, in the saved file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/editors/component_tables/type_editor.h"
#include "app/application.h"
#include "app/remote_control.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_ports_assistant.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "editors/component_tables/cte_table_views.h"
#include "editors/component_type/cte_views.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace nv_view_test {

constexpr int kViewNvBlocks = 11;
// SetUp passes this name to the editor start and Open() passes it to the strip switch, so both
// work on the same component type.
const QString kType = u"OdometerStore"_qs;
using type_editor::Settle;

// Each test gets its own folder, workspace file and application, so a test that saves cannot
// change what the next one reads.
class NvBlockViewTest : public ::testing::Test {
 protected:
  // The workspace has to be complete on disk before the application starts on it. A failed ASSERT
  // here makes gtest skip the test body, while TearDown still runs.
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(dir_.isValid());
    const QString mcf = dir_.filePath(u"W.mcf"_qs);
    mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
    for (const QString& f : {u"types.arxml"_qs, u"store.arxml"_qs}) {
      const QString target = dir_.filePath(f);
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/nv_blocks/") + f, target));
      // QFile::copy carries the source's permissions over. Without this, read-only test data would
      // give a read-only copy, and the tests that save into it would fail.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      // The bare file name is enough because the copies lie in the same folder as W.mcf.
      r.arxml = f;
      r.rootItem = u"PACKAGE"_qs;
      m.fileRefs.push_back(r);
    }
    QString err;
    ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcf, &err)) << err.toStdString();
    rc_ = type_editor::StartWithTypeEditor(app_, mcf, kType);
    ASSERT_TRUE(rc_);
    Settle();
  }
  // Runs after an early ASSERT return as well, so a dialog callback that refers to a test's locals
  // does not outlive that test. The remote control goes while the application it was started with
  // still exists.
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  // A file that does not open reads as empty, so a later indexOf for a tag in it gives -1.
  QByteArray Read(const QString& name) const {
    QFile f(dir_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The tests that need NewMenu() cast the result to VCTENVBlockView. qobject_cast passes null
  // through, so their one ASSERT covers a missing page and a page of another class.
  VCTETableView* Open() { return type_editor::SwitchStrip<VCTETableView>(app_, *rc_, kType, kViewNvBlocks); }

  // Members are destroyed in reverse order: the remote control first, then the editors that hold
  // the application's address, then the application. The folder goes last, once nothing has its
  // files open.
  QTemporaryDir dir_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(NvBlockViewTest, ListsTheDescriptorsShowsEachAndLookingWritesNothing) {
  const QByteArray before = Read(u"store.arxml"_qs);
  VCTETableView* view = Open();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->objectName(), u"VCTENVBlockView"_qs);
  // Compared unsorted, so the order of the rows counts too.
  EXPECT_EQ(view->RowNames(), QStringList({u"Odometer"_qs, u"Spare"_qs}));
  for (const QString& name : view->RowNames()) {
    ASSERT_TRUE(view->SelectRow(name)) << name.toStdString();
    Settle(10);
    VMerovanDataNestedPropSheet* sheet = view->GetCurrentNestedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GetDlgData()->GetName(), name);
    auto* ram = sheet->findChild<QLineEdit*>(QString::number(nv_descriptor_ctl::kRamNameEdit));
    ASSERT_TRUE(ram);
    // The RAM block's name follows from the row's: "Odometer" expects "OdometerRam", "Spare"
    // expects "SpareRam". A sheet still showing the previous descriptor would fail here.
    EXPECT_EQ(ram->text(), name + u"Ram"_qs);
  }
  // The loop ended on "Spare", so the descriptor whose need is checked next has to be selected
  // again.
  ASSERT_TRUE(view->SelectRow(u"Odometer"_qs));
  Settle();
  // The need page shows the need's name.
  auto* need = view->GetCurrentNestedSheet()->findChild<QLineEdit*>(QString::number(nv_descriptor_ctl::kNeedNameEdit));
  ASSERT_TRUE(need);
  EXPECT_EQ(need->text(), u"OdometerNeed"_qs);
  // The picture is taken only when the environment variable names a folder; no check depends on
  // it.
  if (const QString shots = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR")); !shots.isEmpty())
    app_.MainWindow()->grab().save(QDir(shots).filePath(u"nv_block_view.png"_qs));
  // Saving before the comparison matters: a change that looking had made only in the model would
  // show up in the file now.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(Read(u"store.arxml"_qs), before);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "New" drops down "Nv Block" and "From Port...", each with its command's prompt; the context
// menu holds the descriptor's commands only.
TEST_F(NvBlockViewTest, NewDropsDownNvBlockAndFromPort) {
  auto* view = qobject_cast<VCTENVBlockView*>(Open());
  ASSERT_TRUE(view);
  auto* button = view->findChild<QPushButton*>(QString::number(cte_table::kNew));
  ASSERT_TRUE(button);
  // The button must drop down the very object NewMenu() returns. The other tests trigger that
  // menu's actions directly and so run what a user gets from the button.
  ASSERT_EQ(button->menu(), view->NewMenu());
  QStringList entries;
  // Each entry becomes command number, text, status tip and state in one string, so a single
  // comparison covers all four and the order.
  for (QAction* a : view->NewMenu()->actions())
    entries << QString::number(a->data().toInt()) + u'|' + a->text() + u'|' + a->statusTip() + u'|' +
                   (a->isEnabled() ? u"on"_qs : u"off"_qs);
  EXPECT_EQ(entries, (QStringList{u"36603|Nv Block|Create NV Block Descriptor|on"_qs,
                                  u"36604|From Port...|Create NV Block Descriptor from Port|on"_qs}));
  QMenu context;
  view->FillContextMenu(&context);
  for (QAction* a : context.actions()) EXPECT_NE(a->data().toInt(), nv_assistant::kCommand) << a->text().toStdString();
}

TEST_F(NvBlockViewTest, NewMakesADescriptorWithItsRamBlockAndNeed) {
  auto* view = qobject_cast<VCTENVBlockView*>(Open());
  ASSERT_TRUE(view);
  // value() gives null for a missing index where at() would assert, so an empty menu ends in the
  // ASSERT below.
  QAction* nvBlock = view->NewMenu()->actions().value(0);
  ASSERT_TRUE(nvBlock);
  nvBlock->trigger();
  Settle();
  EXPECT_TRUE(view->RowNames().contains(u"NVBlockDescriptor"_qs));
  ASSERT_TRUE(view->GetCurrentNestedSheet());
  EXPECT_EQ(view->GetCurrentNestedSheet()->GetDlgData()->GetName(), u"NVBlockDescriptor"_qs);
  // The second descriptor takes the next free name, and both are in the model when it is saved.
  nvBlock->trigger();
  Settle();
  EXPECT_TRUE(view->RowNames().contains(u"NVBlockDescriptor_1"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QString saved = QString::fromUtf8(Read(u"store.arxml"_qs));
  // The closing tag keeps the search from stopping at "NVBlockDescriptor_1". The searches for the
  // need and the RAM block start from this position.
  const qsizetype at = saved.indexOf(u"<SHORT-NAME>NVBlockDescriptor</SHORT-NAME>"_qs);
  ASSERT_NE(at, -1);
  EXPECT_NE(saved.indexOf(u"<SHORT-NAME>NVNeed_NVBlockDescriptor</SHORT-NAME>"_qs, at), -1);
  const qsizetype ram = saved.indexOf(u"<SHORT-NAME>RAM_NVBlockDescriptor</SHORT-NAME>"_qs, at);
  ASSERT_NE(ram, -1);
  // Presence is checked first because a missing reference gives -1, which would pass the less-than
  // below.
  EXPECT_NE(saved.indexOf(u"/Shared/uint16</TYPE-TREF>"_qs, ram), -1);
  // The type reference must come before the first closing RAM-BLOCK tag after the name; one found
  // later would belong to another block.
  EXPECT_LT(saved.indexOf(u"/Shared/uint16</TYPE-TREF>"_qs, ram), saved.indexOf(u"</RAM-BLOCK>"_qs, ram));
  EXPECT_EQ(saved.indexOf(u"ROM_NVBlockDescriptor"_qs), -1);  // no ROM block until one is switched on
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "Create NV Block Descriptor from Port" of the context menu: the assistant offers the provided
// NV port (the required one is mapped already); the descriptor OK makes is listed and saved.
TEST_F(NvBlockViewTest, TheAssistantMakesADescriptorForAnUnmappedNvPort) {
  auto* view = qobject_cast<VCTENVBlockView*>(Open());
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->IsCommandEnabled(nv_assistant::kCommand));
  QStringList offered;
  // Plays the user in the selection dialog: notes what is offered, selects the first row and
  // presses OK. A dialog without the list is cancelled and leaves nothing in offered.
  SetModalDialogRunner([&](QDialog* d) {
    auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(select_dlg::kList));
    if (!list) return kModalCancel;
    // Both columns are joined, as in "NvBlockDescriptor_NvOut|NvOut": the proposed descriptor
    // name, then the port.
    for (int r = 0; r < list->GetItemCount(); ++r) offered << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1);
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Cleared so that a non-zero result after the click can only come from the click. If it is
    // still 0, OK did not close the dialog and the callback reports a cancel.
    d->setResult(0);
    if (auto* ok = d->findChild<QAbstractButton*>(u"1"_qs)) ok->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  // The second entry is "From Port...", as the menu test above establishes.
  QAction* fromPort = view->NewMenu()->actions().value(1);
  ASSERT_TRUE(fromPort);
  fromPort->trigger();
  // The callback holds a reference to offered, so it is removed as soon as the command has run.
  SetModalDialogRunner({});
  Settle();
  EXPECT_EQ(offered, QStringList{u"NvBlockDescriptor_NvOut|NvOut"_qs});
  EXPECT_TRUE(view->RowNames().contains(u"NvBlockDescriptor_NvOut"_qs)) << view->RowNames().join(u',').toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QString saved = QString::fromUtf8(Read(u"store.arxml"_qs));
  const qsizetype at = saved.indexOf(u"<SHORT-NAME>NvBlockDescriptor_NvOut</SHORT-NAME>"_qs);
  ASSERT_NE(at, -1);
  EXPECT_NE(saved.indexOf(u"<WRITTEN-NV-DATA>"_qs, at), -1);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The descriptor rows' menu: the assistant, "Show In..." with the views that show the descriptor
// (none answers in this program: its one entry says so, greyed), then the table's commands.
TEST_F(NvBlockViewTest, TheRowsMenuOffersShowIn) {
  auto* view = qobject_cast<VCTENVBlockView*>(Open());
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"Odometer"_qs));
  Settle(10);
  QMenu menu;
  view->FillContextMenu(&menu);
  QStringList texts;
  QMenu* showIn = nullptr;
  // Separators become "-" so that their place can be compared as well. The only submenu expected
  // is the one of "Show In...".
  for (QAction* a : menu.actions()) {
    texts << (a->isSeparator() ? u"-"_qs : a->text());
    if (a->menu()) showIn = a->menu();
  }
  ASSERT_GE(texts.size(), 3);
  EXPECT_EQ(texts.mid(0, 2), QStringList({u"Show In..."_qs, u"-"_qs})) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.last().startsWith(u"Properties"_qs)) << texts.join(u'|').toStdString();
  ASSERT_TRUE(showIn);
  // The count also guards the front() calls that follow.
  ASSERT_EQ(showIn->actions().size(), 1);
  EXPECT_EQ(showIn->actions().front()->text(), u"No 'Show In' destination available"_qs);
  // The state is asked of the view by command number, the action's data, and not read from the
  // action itself.
  EXPECT_FALSE(view->IsCommandEnabled(showIn->actions().front()->data().toInt()));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace nv_view_test
