// The port groups table of a component type in the design program on a copy of the demo
// workspace: "New" names the groups from "PortGroup", the members chosen in the selection dialog
// (no calibration or mode ports offered) are written at once with the group and reach the saved
// file, "Delete" takes a group out, "Properties..." stays off.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

#include "tests/editors/component_tables/type_editor.h"
#include "app/application.h"
#include "app/remote_control.h"
#include "core/bo/model_access.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/portgroups/port_group_sheet.h"
#include "editors/component_tables/port_group_views.h"
#include "editors/component_type/cte_views.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "tests/util/screenshot.h"
#include "ui/editor_frame.h"
#include "util/message_box_runner.h"

namespace port_group_views_test {

constexpr int kViewPortGroups = 12;
const QString kType = type_editor::kDemoType;
using type_editor::Settle;

// A picture of the widget for a look at it (see ScreenshotFile).
void KeepPicture(QWidget* w, const QString& name) { w->grab().save(ScreenshotFile(name)); }

class PortGroupViewTest : public type_editor::DemoTypeEditorTest {
 protected:
  void SetUp() override {
    DemoTypeEditorTest::SetUp();
    if (HasFatalFailure()) return;
    view_ = type_editor::SwitchStrip<VCTEPortGroupView>(app_, *rc_, kType, kViewPortGroups);
    ASSERT_TRUE(view_);
  }

  VCTEPortGroupView* view_ = nullptr;
};

TEST_F(PortGroupViewTest, NewGroupsTakeTheChosenPortsAtOnceAndReachTheSavedFile) {
  EXPECT_TRUE(view_->RowNames().isEmpty());
  view_->OnNew();
  view_->OnNew();
  EXPECT_EQ(view_->RowNames(), (QStringList{"PortGroup", "PortGroup_1"}));
  EXPECT_FALSE(view_->IsCommandEnabled(cte_table::kProperties));
  EXPECT_TRUE(view_->IsCommandEnabled(cte_table::kAdminData));
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  Settle();
  auto* sheet = dynamic_cast<VPortGroupNestedPropSheet*>(view_->GetCurrentNestedSheet());
  ASSERT_TRUE(sheet);
  // Outside an ECU project the group has no PNC mapping page.
  EXPECT_EQ(sheet->GetPageCount(), 2);
  VPortGroupPropPage* page = sheet->GroupPage();
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(VSelectPortGroupRefDlg::kList));
    if (!list) return int(IDCANCEL);
    for (int r = 0; r < list->GetItemCount(); ++r) {
      offered << list->GetItemText(r, 0);
      if (list->GetItemText(r, 0) == u"RpDoorState"_qs || list->GetItemText(r, 0) == u"PpDim"_qs)
        list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  page->OnSelectExisting();
  SetModalDialogRunner({});
  Settle();
  EXPECT_FALSE(offered.contains(u"RpCal"_qs));
  EXPECT_FALSE(offered.contains(u"PpLightMode"_qs));
  EXPECT_TRUE(offered.contains(u"RpLamp"_qs));
  ASSERT_EQ(page->Tree()->topLevelItemCount(), 2);
  KeepPicture(view_->window(), u"port_group_table"_qs);
  // Remove stays off until a member is chosen; a member goes with it.
  page->Tree()->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(page->findChild<QPushButton*>(u"8803"_qs)->isEnabled());
  view_->SelectRow(u"PortGroup_1"_qs);
  view_->OnDelete();
  Settle();
  EXPECT_EQ(view_->RowNames(), QStringList{"PortGroup"});
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  QString file = QString::fromUtf8(demo_.Read(u"Components.arxml"_qs));
  file.replace(QRegularExpression(u">\\s+<"_qs), u"><"_qs);
  EXPECT_TRUE(file.contains(QRegularExpression(
      u"<PORT-GROUP( UUID=\"[^\"]*\")?><SHORT-NAME>PortGroup</SHORT-NAME><OUTER-PORTS>"
      "(<PORT-PROTOTYPE-REF-CONDITIONAL><PORT-PROTOTYPE-REF DEST=\"[PR]-PORT-PROTOTYPE\">/Demo/ComponentTypes/LightControl/"
      "(RpDoorState|PpDim)</PORT-PROTOTYPE-REF></PORT-PROTOTYPE-REF-CONDITIONAL>){2}</OUTER-PORTS></PORT-GROUP></PORT-GROUPS>"_qs)))
      << file.toStdString();
  EXPECT_FALSE(file.contains(u"PortGroup_1"_qs));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The selection dialog's filter: "?" stands for one character, "*" for any run, a text without
// either is looked for anywhere; "\\?" is a question mark.
TEST_F(PortGroupViewTest, TheMemberFilterTakesWildcards) {
  view_->OnNew();
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  Settle();
  auto* sheet = dynamic_cast<VPortGroupNestedPropSheet*>(view_->GetCurrentNestedSheet());
  ASSERT_TRUE(sheet);
  const struct {
    const char* filter;
    const char* ports;  // the ports that pass, sorted
  } cases[] = {
      {"dim", "PpDim"},
      {"RP?AMP", "RpLamp"},
      {"?pD*", "PpDim,RpDoorState"},
      {"Rp\\?*", ""},
  };
  QStringList got;
  SetModalDialogRunner([&](QDialog* d) {
    auto* select = qobject_cast<VSelectPortGroupRefDlg*>(d);
    if (!select) return int(IDCANCEL);
    for (const auto& c : cases) {
      QStringList names;
      for (const VPortGroupMember& m : select->Filter(true, false, false, QLatin1String(c.filter)))
        if (m.IsOuterPort()) names << vmodel::ShortName(m.element.Get());
      names.sort();
      got << QLatin1String(c.filter) + u'=' + names.join(u',');
    }
    return int(IDCANCEL);
  });
  sheet->GroupPage()->OnSelectExisting();
  SetModalDialogRunner({});
  QStringList expected;
  for (const auto& c : cases) expected << QLatin1String(c.filter) + u'=' + QLatin1String(c.ports);
  EXPECT_EQ(got.join(u'|').toStdString(), expected.join(u'|').toStdString());
}

// The rows' command item: its menu, no editor to open, copy and paste of the selected groups
// through it; Delete takes the group out as the table's button does.
TEST_F(PortGroupViewTest, TheRowsItemCopiesPastesAndDeletesGroups) {
  view_->OnNew();
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  Settle();
  VSmartPtr<VCommandItem> item = view_->CreateRowsItem();
  ASSERT_TRUE(dynamic_cast<VCommandItemPortGroup_PortGroupList*>(item.Get()));
  VMenu menu;
  item->BuildContextMenu(&menu);
  EXPECT_EQ(menu.Describe().toStdString(), "57634 57637 42004 - 42014 42061");
  EXPECT_FALSE(item->IsEnabled(cmd::kOpen));
  EXPECT_TRUE(item->Execute(cmd::kOpen, nullptr));
  EXPECT_TRUE(view_->IsCommandEnabled(int(cmd::kCopy)));
  EXPECT_TRUE(view_->IsCommandEnabled(int(cmd::kDelete)));
  EXPECT_TRUE(view_->RunCommand(int(cmd::kCopy)));
  ASSERT_TRUE(view_->IsCommandEnabled(int(cmd::kPaste)));
  EXPECT_TRUE(view_->RunCommand(int(cmd::kPaste)));
  Settle();
  const QStringList afterPaste = view_->RowNames();
  EXPECT_EQ(afterPaste.size(), 2) << afterPaste.join(u',').toStdString();
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  EXPECT_TRUE(view_->RunCommand(int(cmd::kDelete)));
  Settle();
  EXPECT_EQ(view_->RowNames().size(), 1) << view_->RowNames().join(u',').toStdString();
  EXPECT_FALSE(view_->RowNames().contains(u"PortGroup"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QString file = QString::fromUtf8(demo_.Read(u"Components.arxml"_qs));
  EXPECT_TRUE(file.contains(u"<SHORT-NAME>"_qs + view_->RowNames().value(0) + u"</SHORT-NAME>"_qs));
  EXPECT_FALSE(file.contains(u"<SHORT-NAME>PortGroup</SHORT-NAME>"_qs));
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// With no row selected the table stands for the component type: the list area's menu with
// "Show In..." on top, no editor to open, no Delete of the type; a copied group pasted there is
// copied into the type and reaches the saved file.
TEST_F(PortGroupViewTest, TheListAreaItemPastesCopiedGroupsIntoTheType) {
  view_->OnNew();
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  Settle();
  ASSERT_TRUE(view_->RunCommand(int(cmd::kCopy)));
  view_->List()->clearSelection();
  Settle();
  VSmartPtr<VCommandItem> item = view_->CreateCommandItem();
  auto* list = dynamic_cast<VCommandItemComponentType_PortGroupList*>(item.Get());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetShowInSource(), 12u);
  VMenu menu;
  list->BuildContextMenu(&menu);
  EXPECT_EQ(menu.Describe().toStdString(), "57500 - 57634 57637 42004 - 42014 42061");
  EXPECT_FALSE(list->IsEnabled(cmd::kOpen));
  EXPECT_TRUE(list->Execute(cmd::kOpen, nullptr));
  QMenu shown;
  view_->FillContextMenu(&shown);
  EXPECT_TRUE(shown.actions().value(0) && shown.actions().value(0)->menu()) << "Show In is a submenu";
  EXPECT_FALSE(view_->IsCommandEnabled(int(cmd::kDelete)));
  ASSERT_TRUE(view_->IsCommandEnabled(int(cmd::kPaste)));
  EXPECT_TRUE(view_->RunCommand(int(cmd::kPaste)));
  Settle();
  const QStringList rows = view_->RowNames();
  ASSERT_EQ(rows.size(), 2) << rows.join(u',').toStdString();
  EXPECT_TRUE(rows.contains(u"PortGroup"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QString file = QString::fromUtf8(demo_.Read(u"Components.arxml"_qs));
  for (const QString& name : rows)
    EXPECT_TRUE(file.contains(u"<SHORT-NAME>"_qs + name + u"</SHORT-NAME>"_qs)) << name.toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// A name typed into the group's page reaches the other views when the user leaves the field,
// once, with a property message naming the group.
class PropertyMessages : public VIListenerImpl {
 public:
  PropertyMessages() { GetNotifyManager()->AddListener(this); }
  ~PropertyMessages() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    if (m->GetTypeId() != 101) return;
    for (const auto& [key, info] : static_cast<VNotifyMessage*>(m.Get())->GetItems())
      if (info && info->item && info->item->GetTypeId() == mr::objsrv::kind::kPortGroup) names << info->item->GetName(true);
  }
  QStringList names;
};

TEST_F(PortGroupViewTest, ANewNameIsAnnouncedWhenTheFieldIsLeft) {
  view_->OnNew();
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  Settle();
  auto* sheet = dynamic_cast<VPortGroupNestedPropSheet*>(view_->GetCurrentNestedSheet());
  ASSERT_TRUE(sheet);
  auto* name = sheet->GroupPage()->findChild<QLineEdit*>(QString::number(port_group_ctl::kNameEdit));
  ASSERT_TRUE(name);
  PropertyMessages messages;
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, u"Comfort"_qs);
  EXPECT_TRUE(messages.names.isEmpty());
  emit name->editingFinished();
  emit name->editingFinished();
  EXPECT_EQ(messages.names, QStringList{"Comfort"});
  EXPECT_EQ(view_->RowNames(), QStringList{"Comfort"});
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace port_group_views_test

// The ECU project's port group list over the port group fixtures (the body ECU's composition and
// its system's PNC mappings, in files as other tools write them).
#include "dialogs/ports/port_list_pages.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "core/object/data_manager.h"

namespace ecu_port_group_list_test {

class EcuPortGroupListTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("port_groups");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("system.arxml")};
    DialogTest::SetUp();
    view_ = std::make_unique<VECUPortGroupListView>();
    view_->resize(1000, 520);
    view_->show();
    // Without an editor frame around it the view is made active as a frame makes it (an inactive
    // view is not set up, and shows no sheet), then told what to show: the ECU project's
    // composition.
    view_->SetActive(true);
    view_->OnInitialUpdate();
    view_->ShowComposition(Find(u"/Ecu/BodyProject"_qs).Get());
  }
  void TearDown() override {
    view_.reset();
    DialogTest::TearDown();
  }
  std::unique_ptr<VECUPortGroupListView> view_;
};

TEST_F(EcuPortGroupListTest, ListsTheCompositionsGroupsAndANewOneTakesAPncMappingInTheEcuContext) {
  const QByteArray lampFile = [&] {
    QFile f(dir.filePath(u"lamp.arxml"_qs));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_EQ(view_->RowNames(), QStringList{"Comfort"});
  auto* sheet = dynamic_cast<VPortGroupNestedPropSheet*>(view_->GetCurrentNestedSheet());
  ASSERT_TRUE(sheet);
  // Members, PNC mappings and description; in the ECU context sender and receiver ports only.
  EXPECT_EQ(sheet->GetPageCount(), 3);
  // The sheet is drawn beside the list, over the room the list leaves.
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_GT(sheet->width(), view_->List()->width());
  EXPECT_GE(sheet->geometry().left(), view_->List()->geometry().right());
  EXPECT_EQ(sheet->GroupPage()->NewPortMenu()->actions().size(), 2);
  EXPECT_EQ(sheet->GroupPage()->Tree()->topLevelItemCount(), 2);
  QTableWidget* pnc = sheet->PncPage()->List();
  ASSERT_EQ(pnc->rowCount(), 3);
  EXPECT_EQ(pnc->columnCount(), 3);
  EXPECT_EQ(pnc->item(0, 2)->text(), u"C, B, A"_qs);
  EXPECT_EQ(pnc->item(1, 0)->checkState(), Qt::Checked);
  port_group_views_test::KeepPicture(view_.get(), u"ecu_port_group_list"_qs);

  view_->OnNew();
  view_->OnNew();
  EXPECT_EQ(view_->RowNames(), (QStringList{"Comfort", "PortGroup", "PortGroup_1"}));
  ASSERT_TRUE(view_->SelectRow(u"PortGroup"_qs));
  sheet = dynamic_cast<VPortGroupNestedPropSheet*>(view_->GetCurrentNestedSheet());
  ASSERT_TRUE(sheet && sheet->PncPage());
  pnc = sheet->PncPage()->List();
  ASSERT_EQ(pnc->rowCount(), 3);
  // Ticking a mapping is written at once, with the group.
  pnc->item(2, 0)->setCheckState(Qt::Checked);
  view_->SelectRow(u"PortGroup_1"_qs);
  view_->OnDelete();
  EXPECT_EQ(view_->RowNames(), (QStringList{"Comfort", "PortGroup"}));
  QString system = Saved(u"system.arxml"_qs);
  system.replace(QRegularExpression(u">\\s+<"_qs), u"><"_qs);
  system.remove(QRegularExpression(u" UUID=\"[^\"]*\""_qs));
  EXPECT_TRUE(system.contains(u"<PORT-GROUP><SHORT-NAME>PortGroup</SHORT-NAME></PORT-GROUP></PORT-GROUPS>"_qs))
      << system.toStdString();
  EXPECT_TRUE(system.contains(
      u"<PNC-IDENTIFIER>14</PNC-IDENTIFIER><VFC-IREFS><VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">"
      "/Ecu/BodyProject/Root</CONTEXT-COMPOSITION-REF><TARGET-REF DEST=\"PORT-GROUP\">/Ecu/BodyEcu/PortGroup</TARGET-REF>"
      "</VFC-IREF></VFC-IREFS>"_qs))
      << system.toStdString();
  EXPECT_FALSE(system.contains(u"PortGroup_1"_qs));
  QFile f(dir.filePath(u"lamp.arxml"_qs));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), lampFile);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

// Copy names each copy after its group, as New names from "PortGroup", and the copy holds the
// group's members and PNC mappings in entries and references of its own; the files get only the
// new groups and their references.
TEST_F(EcuPortGroupListTest, CopiesAreNamedAfterTheirGroupAndHoldItsMembersAndMappingsOfTheirOwn) {
  const FaultsOnDisk before = Faults(u"BodyProject"_qs);
  ASSERT_TRUE(view_->SelectRow(u"Comfort"_qs));
  view_->OnCopy();
  ASSERT_TRUE(view_->SelectRow(u"Comfort"_qs));
  view_->OnCopy();
  ASSERT_TRUE(view_->SelectRow(u"Comfort_1"_qs));
  view_->OnCopy();
  view_->OnNew();
  EXPECT_EQ(view_->RowNames(), (QStringList{"Comfort", "Comfort_1", "Comfort_1_1", "Comfort_2", "PortGroup"}));
  QString system = Saved(u"system.arxml"_qs);
  system.replace(QRegularExpression(u">\\s+<"_qs), u"><"_qs);
  system.remove(QRegularExpression(u" UUID=\"[^\"]*\""_qs));
  system.remove(QRegularExpression(u"<!--[^>]*-->"_qs));
  for (const char* copy : {"Comfort_1", "Comfort_2", "Comfort_1_1"}) {
    EXPECT_TRUE(system.contains(
        u"<PORT-GROUP><SHORT-NAME>"_qs + QLatin1String(copy) +
        u"</SHORT-NAME><INNER-GROUP-IREFS><INNER-GROUP-IREF><CONTEXT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Ecu/BodyEcu/LampE"
        "</CONTEXT-REF><TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/Lights</TARGET-REF></INNER-GROUP-IREF></INNER-GROUP-IREFS>"
        "<OUTER-PORTS><PORT-PROTOTYPE-REF-CONDITIONAL><PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Ecu/BodyEcu/EcuOut"
        "</PORT-PROTOTYPE-REF></PORT-PROTOTYPE-REF-CONDITIONAL></OUTER-PORTS></PORT-GROUP>"_qs))
        << copy << "\n" << system.toStdString();
  }
  // The mapping that names the group names each copy too, in the order they were made.
  const QString ref = u"<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Ecu/BodyProject/Root"
                      "</CONTEXT-COMPOSITION-REF><TARGET-REF DEST=\"PORT-GROUP\">/Ecu/BodyEcu/%1</TARGET-REF></VFC-IREF>"_qs;
  EXPECT_TRUE(system.contains(u"<PNC-IDENTIFIER>13</PNC-IDENTIFIER><VFC-IREFS>"_qs + ref.arg(u"Comfort"_qs) +
                              ref.arg(u"Comfort_1"_qs) + ref.arg(u"Comfort_2"_qs) + ref.arg(u"Comfort_1_1"_qs) +
                              u"</VFC-IREFS></PNC-MAPPING>"_qs))
      << system.toStdString();
  EXPECT_EQ(NewFaultsSince(before), QStringList());
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

}  // namespace ecu_port_group_list_test
