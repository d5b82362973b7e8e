// "Service Needs" of the component type editor on a copy of the demo workspace: "New" offers the
// need kinds, a new need is written at once and shown beside the list, an edit of its page
// reaches the saved file, and the workspace checker finds nothing wrong with it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollArea>
#include <QTest>
#include <memory>

#include "tests/editors/component_tables/type_editor.h"
#include "app/application.h"
#include "app/remote_control.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "editors/component_tables/service_needs_view.h"
#include "editors/component_type/cte_views.h"
#include "dialogs/components/component_type_data.h"
#include "platform/objsrv/testing_model.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace service_needs_view_test {

constexpr int kViewServiceNeeds = 9;
const QString kType = type_editor::kDemoType;
using type_editor::Settle;

class ServiceNeedsViewTest : public type_editor::DemoTypeEditorTest {
 protected:
  VCTEServiceNeedsView* Open() { return type_editor::SwitchStrip<VCTEServiceNeedsView>(app_, *rc_, kType, kViewServiceNeeds); }
  void Keep(QWidget* w, const QString& name) {
    if (w) w->grab().save(ScreenshotFile(name));
  }

};

TEST_F(ServiceNeedsViewTest, ANewDiagnosticEventNeedIsWrittenAndItsPageEditsIt) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTEServiceNeedsView* view = Open();
  ASSERT_TRUE(view) << "no service needs view";
  EXPECT_TRUE(view->RowNames().isEmpty());
  // The kinds in the order the view offers them.
  ASSERT_EQ(view->NewMenu()->actions().size(), 33);
  EXPECT_EQ(view->NewMenu()->actions().front()->text(), u"BswM Need"_qs);
  // Looking writes nothing.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), before);

  for (QAction* a : view->NewMenu()->actions())
    if (a->text() == u"DeM Diagnostic Event Need"_qs) a->trigger();
  Settle();
  ASSERT_EQ(view->RowNames(), QStringList{u"DeMDiagnosticEventNeed"_qs});
  ASSERT_TRUE(view->NeedSheet()->KindPage());
  VServiceNeedNestedPropPage* page = view->NeedSheet()->KindPage();
  EXPECT_EQ(page->NeedKind(), 233);
  // The security level, set by its box and typed.
  auto* box = page->findChild<QCheckBox*>(u"36336"_qs);
  auto* level = page->findChild<QLineEdit*>(u"8792"_qs);
  ASSERT_TRUE(box && level);
  if (!box->isChecked()) box->click();
  level->setFocus();
  level->selectAll();
  QTest::keyClicks(level, u"7"_qs);
  view->Tree()->setFocus();
  Settle();
  view->SelectRow(u"DeMDiagnosticEventNeed"_qs);
  Settle();
  Keep(Frame(), u"service_needs_view"_qs);
  // The page scrolls within the height the view leaves it: its port assignments are reachable.
  {
    auto* area = page->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    EXPECT_LE(page->height(), Frame()->height()) << view->height() << " sheet " << view->NeedSheet()->height() << " min "
                                                 << view->NeedSheet()->minimumSizeHint().height() << " page min "
                                                 << page->minimumSizeHint().height() << " hint " << page->sizeHint().height();
    area->ensureWidgetVisible(page->findChild<QWidget*>(u"16093"_qs));
    Settle(10);
    Keep(Frame(), u"service_needs_view_ports"_qs);
  }
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_TRUE(saved.contains("<SHORT-NAME>DeMDiagnosticEventNeed</SHORT-NAME>"));
  EXPECT_TRUE(saved.contains("<SECURITY-ACCESS-LEVEL>7</SECURITY-ACCESS-LEVEL>")) << saved.toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  // The workspace checker finds the saved need sound.
  QProcess checker;
  checker.setProcessChannelMode(QProcess::MergedChannels);
  checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), {u"-d"_qs, demo_.Mcf(), u"-m"_qs, kType, u"-er"_qs});
  ASSERT_TRUE(checker.waitForFinished(120000));
  const QString out = QString::fromUtf8(checker.readAll());
  EXPECT_EQ(checker.exitCode(), 0) << out.toStdString();
  // The context menu of a selected need: its commands, the role one greyed (the page gives roles).
  view->SelectRow(u"DeMDiagnosticEventNeed"_qs);
  QMenu* menu = view->BuildContextMenu();
  QStringList entries;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) entries << a->text() + (a->isEnabled() ? u""_qs : u" (off)"_qs);
  EXPECT_EQ(entries, (QStringList{u"Assign Existing Ports..."_qs, u"Assign New Ports..."_qs,
                                  u"Assign Role (Port Assignment)... (off)"_qs,
                                  u"Assign Role (Data Assignment)... (off)"_qs, u"Change FID Role"_qs,
                                  u"&Copy\tCtrl+C"_qs, u"Delete\tDel"_qs,
                                  u"Admin Data..."_qs, u"Properties...\tAlt+Enter"_qs}));
  // The FID roles of both kinds, greyed while no FID row of the shown need is selected.
  QMenu* fid = nullptr;
  for (QAction* a : menu->actions())
    if (a->menu()) fid = a->menu();
  ASSERT_TRUE(fid);
  QStringList roles;
  for (QAction* a : fid->actions())
    if (!a->isSeparator()) roles << QString::number(a->data().toInt()) + (a->isEnabled() ? u""_qs : u" (off)"_qs);
  EXPECT_EQ(roles, (QStringList{u"42009 (off)"_qs, u"42010 (off)"_qs, u"42011 (off)"_qs, u"42012 (off)"_qs,
                                u"42013 (off)"_qs}));
  delete menu;
  // Copy makes a need of its own name; Delete takes it away again.
  view->OnCopy();
  Settle();
  EXPECT_EQ(view->RowNames().size(), 2);
  view->SelectRow(u"DeMDiagnosticEventNeed"_qs);
  view->OnDelete();
  Settle();
  EXPECT_EQ(view->RowNames().size(), 1);
}

// The tree of the view: one category per need kind in the view's fixed order, the needs of a kind
// under their category, "New" of selected categories, and the sheet beside it shown only for a
// need selected alone.
TEST_F(ServiceNeedsViewTest, TheTreeHoldsOneCategoryPerKindAndShowsTheNeedSelectedAlone) {
  VCTEServiceNeedsView* view = Open();
  ASSERT_TRUE(view) << "no service needs view";
  ASSERT_TRUE(view->Tree());
  VTreeEntry* root = view->Tree()->Model()->Root();
  ASSERT_EQ(root->children.size(), 33u);
  const QStringList captions = view->CategoryCaptions();
  EXPECT_EQ(captions.mid(0, 6), (QStringList{u"BswM Needs"_qs, u"ComM User Needs"_qs, u"CsM Needs"_qs, u"DcM Needs"_qs,
                                             u"DcM Diagnostic Value Needs"_qs, u"DcM Diagnostic Security Needs"_qs}));
  EXPECT_EQ(captions.at(11), u"DeM Needs"_qs);
  EXPECT_EQ(captions.at(30), u"NvM Block Needs"_qs);
  EXPECT_EQ(captions.last(), u"WdgM Supervised Entity Needs"_qs);
  // Empty categories: the empty picture and no expand button.
  for (const auto& c : root->children) {
    EXPECT_EQ(c->image, 78) << c->text.toStdString();
    EXPECT_TRUE(c->children.empty()) << c->text.toStdString();
  }
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);

  // Categories alone: their menu is "New", which makes one need in each.
  constexpr int kDem = 290, kFim = 232, kNvm = 230;
  ASSERT_TRUE(view->SelectEntries({kNvm, kDem, kFim}, {}));
  {
    std::unique_ptr<QMenu> menu(view->BuildSelectionMenu());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), u"New"_qs);
    EXPECT_EQ(menu->actions().front()->data().toInt(), 10012);
  }
  const QString chosen = view->OnNewInCategories();
  Settle();
  EXPECT_EQ(view->CategoryChildNames(kDem), QStringList{u"DeMNeed"_qs});
  EXPECT_EQ(view->CategoryChildNames(kFim), QStringList{u"FiMFunctionInhibitionNeed"_qs});
  EXPECT_EQ(view->CategoryChildNames(kNvm), QStringList{u"NvMBlockNeed"_qs});
  // The one selected afterwards is the new need whose identity sorts first.
  QMap<QString, QString> nameByKey;
  for (const auto& n : view->TypeData()->GetServiceNeeds())
    nameByKey.insert(n->GetElement() ? mr::objsrv::KeyOf(n->GetElement().Get()) : QString(), n->GetName());
  ASSERT_EQ(nameByKey.size(), 3);
  EXPECT_EQ(chosen, nameByKey.first());
  EXPECT_EQ(view->GetCurrentNestedSheet(), view->NeedSheet());
  EXPECT_EQ(view->NeedSheet()->GetDlgData()->GetName(), chosen);
  EXPECT_EQ(view->Tree()->Model()->Root()->children.at(11)->image, 77);
  // A second need of a kind joins its category.
  view->CreateServiceNeed(kDem);
  Settle();
  EXPECT_EQ(view->CategoryChildNames(kDem), (QStringList{u"DeMNeed"_qs, u"DeMNeed_1"_qs}));

  struct Case {
    std::vector<int> categories;
    QStringList needs;
    bool needSheet;
    QStringList menu;  // the enabled entries of the right click's menu
  } cases[] = {
      {{}, {u"DeMNeed"_qs}, true,
       {u"Assign Existing Ports..."_qs, u"Assign New Ports..."_qs, u"Change FID Role"_qs, u"&Copy\tCtrl+C"_qs,
        u"Delete\tDel"_qs, u"Admin Data..."_qs, u"Properties...\tAlt+Enter"_qs}},
      // Two needs of one kind: the empty sheet; both take ports, neither opens alone.
      {{}, {u"DeMNeed"_qs, u"DeMNeed_1"_qs}, false,
       {u"Assign Existing Ports..."_qs, u"Assign New Ports..."_qs, u"Change FID Role"_qs, u"&Copy\tCtrl+C"_qs,
        u"Delete\tDel"_qs}},
      // Needs of two kinds share no port command.
      {{}, {u"DeMNeed"_qs, u"NvMBlockNeed"_qs}, false, {u"Change FID Role"_qs, u"&Copy\tCtrl+C"_qs, u"Delete\tDel"_qs}},
      // A category beside a need: the needs' menu without the commands of one kind.
      {{kDem}, {u"DeMNeed"_qs}, false, {u"Change FID Role"_qs, u"&Copy\tCtrl+C"_qs, u"Delete\tDel"_qs}},
      {{kFim}, {}, false, {u"New"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needs.join(u',').toStdString() + " +" + std::to_string(c.categories.size()));
    ASSERT_TRUE(view->SelectEntries(c.categories, c.needs));
    EXPECT_EQ(view->GetCurrentNestedSheet() == view->NeedSheet(), c.needSheet);
    std::unique_ptr<QMenu> menu(view->BuildSelectionMenu());
    ASSERT_TRUE(menu);
    QStringList enabled;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isEnabled()) enabled << a->text();
    EXPECT_EQ(enabled, c.menu);
  }
  // A need renamed on its page (its change reported as the page does) keeps its place under its
  // category, selected, and the tree shows the new name at once.
  ASSERT_TRUE(view->SelectRow(u"DeMNeed_1"_qs));
  {
    auto* name = view->NeedSheet()->KindPage()->findChild<QLineEdit*>(QString::number(need_ctl::kNameEdit));
    ASSERT_TRUE(name);
    name->setText(u"DeMSpare"_qs);
    view->NeedSheet()->KindPage()->OnControlChanged();
    Settle(10);
  }
  EXPECT_EQ(view->CategoryChildNames(kDem), (QStringList{u"DeMNeed"_qs, u"DeMSpare"_qs}));
  EXPECT_EQ(view->GetCurrentNestedSheet(), view->NeedSheet());
  ASSERT_TRUE(view->Tree()->GetFirstSelectedNode());
  EXPECT_EQ(view->Tree()->GetFirstSelectedNode()->GetCaption(), u"DeMSpare"_qs);
  // Nothing selected: no menu.
  ASSERT_TRUE(view->SelectEntries({}, {}));
  EXPECT_FALSE(view->BuildSelectionMenu());

  // Delete with a category in the selection takes the needs only; the categories stay.
  ASSERT_TRUE(view->SelectEntries({kNvm}, {u"DeMSpare"_qs, u"NvMBlockNeed"_qs}));
  view->OnDelete();
  Settle();
  EXPECT_EQ(view->RowNames(), (QStringList{u"DeMNeed"_qs, u"FiMFunctionInhibitionNeed"_qs}));
  EXPECT_EQ(view->Tree()->Model()->Root()->children.size(), 33u);
  EXPECT_EQ(view->Tree()->Model()->Root()->children.at(30)->image, 78);
  EXPECT_TRUE(view->Tree()->Model()->Root()->children.at(30)->children.empty());
  EXPECT_EQ(view->Tree()->Model()->Root()->children.at(11)->children.size(), 1u);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_NE(saved, before);
  EXPECT_TRUE(saved.contains("<SHORT-NAME>DeMNeed</SHORT-NAME>"));
  EXPECT_FALSE(saved.contains("<SHORT-NAME>NvMBlockNeed</SHORT-NAME>"));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  view->SelectRow(u"DeMNeed"_qs);
  Settle(10);
  Keep(Frame(), u"service_needs_tree"_qs);
}

}  // namespace service_needs_view_test
