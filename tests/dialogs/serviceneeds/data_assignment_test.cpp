// The data assignments of a DCM diagnostic value need, worked in its sheet as a user works them:
// the assignment another tool wrote is listed, removed, given again through "Select S/R Data
// Element" and its role changed; OK writes only the role into the file's own assignment, Cancel
// leaves every file as it was.
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/serviceneeds/role_dialog.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "platform/gui/report_list.h"

namespace {

// The fixture's component type Lamp loaded with its elements, and its need Speed (null when it
// is not there).
VServiceNeedsDlgData* LampsSpeedNeed(const VSmartPtr<VDataItem>& lamp, VSmartPtr<VComponentTypeDlgData>* type) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(lamp);
  *type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
  (*type)->editScope = VComponentTypeDlgData::kScopeElements;
  if (!(*type)->Load()) return nullptr;
  for (const auto& n : (*type)->GetServiceNeeds())
    if (n->GetName() == QLatin1String("Speed")) return n.Get();
  return nullptr;
}

class DataAssignmentTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {QStringLiteral("services.arxml"), QStringLiteral("components.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    speed = LampsSpeedNeed(Item(QStringLiteral("/Swcs/Body/Lamp")), &type);
    ASSERT_TRUE(speed);
  }

  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("components.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static void SelectFirst(VAdvancedListCtrl* list) {
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Removes the assignment, gives the data element again and names its role, then presses the
  // button.
  void Edit(int button) {
    QStringList seen;
    Script([&, button](QDialog* d) {
      if (auto* select = qobject_cast<VSelectDataAssignmentDlg*>(d)) {
        auto* list = select->ControlAs<VAdvancedListCtrl>(VSelectDataAssignmentDlg::kList);
        for (int r = 0; r < list->GetItemCount(); ++r) seen << list->GetItemText(r, 0) + "/" + list->GetItemText(r, 2);
        SelectFirst(list);
        return Click(select, kIdOk);
      }
      if (auto* role = qobject_cast<VRBPAAssignRoleDialog*>(d)) {
        role->ControlAs<QComboBox>(role_dlg::kRole)->setEditText(QStringLiteral("Speedometer"));
        return Click(role, kIdOk);
      }
      auto* sheet = qobject_cast<VServiceNeedsPropSheet*>(d);
      if (!sheet) return;
      auto* page = sheet->KindPage();
      ASSERT_TRUE(page);
      EXPECT_EQ(page->DataRows(), QStringList{"DataServices_Speed|DataServices_Speed|Data|DataServices"});
      auto* list = page->findChild<VAdvancedListCtrl*>(QString::number(need_page::kDataList));
      ASSERT_TRUE(list);
      SelectFirst(list);
      Click(d, need_page::kRemoveData);
      EXPECT_TRUE(page->DataRows().isEmpty());
      Click(d, need_page::kAddData);
      EXPECT_EQ(page->DataRows(), QStringList{"DataServices_Speed|DataServices_Speed|Data|signalBasedDiagnostics"});
      SelectFirst(list);
      Click(d, need_page::kAssignDataRole);
      EXPECT_EQ(page->DataRows(), QStringList{"DataServices_Speed|DataServices_Speed|Data|Speedometer"});
      Click(d, button);
    });
    VServiceNeedsPropSheet sheet{VSmartPtr<VDialogData>(speed)};
    sheet.DoModal();
    SetModalDialogRunner({});
    // The data port's element is offered; the NvM and Dem ports carry no data.
    EXPECT_EQ(seen, QStringList{"DataServices_Speed/Data"});
  }

  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
  VServiceNeedsDlgData* speed = nullptr;
};

TEST_F(DataAssignmentTest, OkWritesTheNewRoleIntoTheFilesOwnAssignment) {
  Edit(kIdOk);
  QString text = Saved(QStringLiteral("components.arxml"));
  text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "<ASSIGNED-DATAS><ROLE-BASED-DATA-ASSIGNMENT><ROLE>Speedometer</ROLE><USED-DATA-ELEMENT><AUTOSAR-VARIABLE-IREF>"
      "<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/Body/Lamp/DataServices_Speed</PORT-PROTOTYPE-REF>"
      "<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Services/Dcm/DataServices_Speed/Data</TARGET-DATA-PROTOTYPE-REF>"
      "</AUTOSAR-VARIABLE-IREF></USED-DATA-ELEMENT></ROLE-BASED-DATA-ASSIGNMENT></ASSIGNED-DATAS>")))
      << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("<ROLE-BASED-DATA-ASSIGNMENT>")), 3);
  // Read again, the need lists what the file now says.
  ASSERT_TRUE(speed->Load(false));
  ASSERT_EQ(speed->GetAssignedData().size(), 1u);
  EXPECT_EQ(speed->GetAssignedData().front().role, QStringLiteral("Speedometer"));
}

TEST_F(DataAssignmentTest, CancelLeavesTheFilesAsTheyWere) {
  Edit(kIdCancel);
  Saved(QStringLiteral("components.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// "Properties" of an assigned data element: the port's sheet on its com spec list, with the
// element selected; closed, even by Cancel, it marks the need's page changed.
TEST_F(DataAssignmentTest, PropertiesOpenThePortOnTheAssignedElement) {
  QString tab, selected;
  bool opened = false, modifiedBefore = true, modifiedAfter = false;
  Script([&](QDialog* d) {
    if (dynamic_cast<VPortPrototypePropSheet*>(d)) {
      opened = true;
      tab = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
      for (QWidget* w : d->findChildren<QWidget*>())
        if (auto* list = dynamic_cast<VPortComSpecListPropPage*>(w)) {
          const QList<int> rows = list->List()->GetSelectedRows();
          selected = rows.size() == 1 ? list->List()->GetItemText(rows.front(), 0) : QString();
        }
      Click(d, kIdCancel);
      return;
    }
    auto* sheet = qobject_cast<VServiceNeedsPropSheet*>(d);
    ASSERT_TRUE(sheet && sheet->KindPage());
    auto* list = sheet->KindPage()->findChild<VAdvancedListCtrl*>(QString::number(need_page::kDataList));
    ASSERT_TRUE(list);
    SelectFirst(list);
    modifiedBefore = sheet->KindPage()->IsModified();
    Click(d, need_page::kDataProperties);
    modifiedAfter = sheet->KindPage()->IsModified();
    Click(d, kIdCancel);
  });
  VServiceNeedsPropSheet sheet{VSmartPtr<VDialogData>(speed)};
  sheet.DoModal();
  SetModalDialogRunner({});
  EXPECT_TRUE(opened);
  EXPECT_EQ(tab, QStringLiteral("Communication Spec"));
  EXPECT_EQ(selected, QStringLiteral("Data"));
  EXPECT_FALSE(modifiedBefore);
  EXPECT_TRUE(modifiedAfter);
  EXPECT_EQ(Bytes(), original);
}

// A need with its two data elements assigned: "..." with no row chosen refuses with the rule
// and opens no selection; with a row chosen, or one of the two removed, the selection opens.
// Cancel leaves the files as they were.
class FullDataAssignmentTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sources.isValid());
    const QString data = QStringLiteral(MR_TEST_DATA "/arxml/service_needs/");
    // The interface gets a second data element, and the need an assignment of it beside the
    // file's own.
    Write(QStringLiteral("services.arxml"), data,
          {{QStringLiteral("</VARIABLE-DATA-PROTOTYPE>\n              </DATA-ELEMENTS>"),
            QStringLiteral("</VARIABLE-DATA-PROTOTYPE>\n                <VARIABLE-DATA-PROTOTYPE>\n"
                           "                  <SHORT-NAME>Limit</SHORT-NAME>\n"
                           "                  <TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/uint8</TYPE-TREF>\n"
                           "                </VARIABLE-DATA-PROTOTYPE>\n              </DATA-ELEMENTS>")}});
    const QString assigned = QStringLiteral(
        "<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Services/Dcm/DataServices_Speed/Data</TARGET-DATA-PROTOTYPE-REF>\n"
        "                            </AUTOSAR-VARIABLE-IREF>\n"
        "                          </USED-DATA-ELEMENT>\n"
        "                        </ROLE-BASED-DATA-ASSIGNMENT>\n");
    QString second = assigned;
    second.replace(QStringLiteral("DataServices_Speed/Data<"), QStringLiteral("DataServices_Speed/Limit<"));
    Write(QStringLiteral("components.arxml"), data,
          {{assigned, assigned + QStringLiteral("                        <ROLE-BASED-DATA-ASSIGNMENT>\n"
                                                "                          <ROLE>DataServices</ROLE>\n"
                                                "                          <USED-DATA-ELEMENT>\n"
                                                "                            <AUTOSAR-VARIABLE-IREF>\n"
                                                "                              <PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Swcs/Body/Lamp/DataServices_Speed</PORT-PROTOTYPE-REF>\n"
                                                "                              ") +
                            second}});
    fixtureFiles = {sources.filePath(QStringLiteral("services.arxml")), sources.filePath(QStringLiteral("components.arxml"))};
    DialogTest::SetUp();
    // From here on the workspace's own copies.
    fixtureFiles = {QStringLiteral("services.arxml"), QStringLiteral("components.arxml")};
    KeepOriginals();
    speed = LampsSpeedNeed(Item(QStringLiteral("/Swcs/Body/Lamp")), &type);
    ASSERT_TRUE(speed);
  }
  // A copy of a fixture file with each text replaced once.
  void Write(const QString& name, const QString& from, const std::vector<std::pair<QString, QString>>& edits) {
    QFile in(from + name);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    for (const auto& [old, now] : edits) {
      ASSERT_EQ(text.count(old), 1) << old.toStdString();
      text.replace(old, now);
    }
    QFile out(sources.filePath(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
  }
  QTemporaryDir sources;
  VSmartPtr<VComponentTypeDlgData> type;
  VServiceNeedsDlgData* speed = nullptr;
};

TEST_F(FullDataAssignmentTest, AThirdDataElementNeedsARowChosenFirst) {
  QStringList rows, selections;
  QStringList refusalsWithout, refusalsWith;
  Script([&](QDialog* d) {
    if (qobject_cast<VSelectDataAssignmentDlg*>(d)) {
      selections << QStringLiteral("opened");
      return Click(d, kIdCancel);
    }
    auto* sheet = qobject_cast<VServiceNeedsPropSheet*>(d);
    ASSERT_TRUE(sheet && sheet->KindPage());
    auto* page = sheet->KindPage();
    rows = page->DataRows();
    auto* list = page->findChild<VAdvancedListCtrl*>(QString::number(need_page::kDataList));
    ASSERT_TRUE(list);
    list->clearSelection();
    Click(d, need_page::kAddData);
    refusalsWithout = boxes.texts;
    EXPECT_TRUE(selections.isEmpty());
    boxes.texts.clear();
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(d, need_page::kAddData);
    refusalsWith = boxes.texts;
    EXPECT_EQ(page->DataRows(), rows);
    // With one of the two removed there is room again, no row chosen.
    Click(d, need_page::kRemoveData);
    EXPECT_EQ(page->DataRows().size(), 1);
    list->clearSelection();
    Click(d, need_page::kAddData);
    EXPECT_EQ(boxes.texts, refusalsWith);
    Click(d, kIdCancel);
  });
  VServiceNeedsPropSheet sheet{VSmartPtr<VDialogData>(speed)};
  sheet.DoModal();
  SetModalDialogRunner({});
  EXPECT_EQ(rows.size(), 2);
  EXPECT_EQ(refusalsWithout,
            QStringList{"Only 2 Data Elements are allowed to be assigned to the service need. Please remove an "
                        "assignment to replace it."});
  EXPECT_TRUE(refusalsWith.isEmpty());
  EXPECT_EQ(selections, (QStringList{"opened", "opened"}));
  Saved(QStringLiteral("components.arxml"));
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(u'|').toStdString();
}

}  // namespace
