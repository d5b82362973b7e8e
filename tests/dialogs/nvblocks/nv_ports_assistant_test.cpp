// "Create NV Block Descriptor from Port" on an NV block component of NV data ports as other tools
// name them ("DataServices_READ_Speed", "DataServices_WRITE_Speed", ...), written compactly with
// an empty descriptor list: the proposals, the filter, and the descriptors OK makes (Cancel none).
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_ports_assistant.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "tests/schema_check.h"

namespace {

// Turns the ports of an NV block component into descriptor proposals, first straight from the
// component and then through the modal dialog. For each fixture test SetUp keeps the bytes of
// speed.arxml in original and the loaded component in type, which the dialog then works on. A
// script set up before DoModal plays the user, and the results are read from the list rows, from
// the descriptors held by dialog and component, and from the saved file.
class NvPortsAssistantTest : public DialogTest {
 protected:
  // The bytes are read before any dialog runs, so that a cancelled run can be compared with them.
  // A failed ASSERT here keeps the test body from running, so the tests may use type without
  // checking it.
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("speed.arxml")};
    DialogTest::SetUp();
    QFile f(dir.filePath(QStringLiteral("speed.arxml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = f.readAll();
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Speeds/SpeedStore")));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
  }
  // Joins the first two columns with a bar, so one string comparison covers both the descriptor
  // name and its ports, in the order of the list.
  static QStringList Rows(VAdvancedListCtrl* list) {
    QStringList rows;
    for (int r = 0; r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1);
    return rows;
  }
  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
};

// The prefix is cut by its length, wherever the words stand.
TEST(NvPortsAssistantNames, TheServicePrefixIsStrippedByItsLength) {
  // "DataServices_READ_" has 18 characters. In "X_DataServices_READ_Y" the words start two
  // characters late, yet 18 are still cut from the front, which leaves "D_Y". "Speed_READ_" lacks
  // the service word and stays whole.
  const char* cases[][2] = {
      {"DataServices_READ_Speed", "Speed"}, {"DataServices_WRITE_Speed", "Speed"}, {"Counter", "Counter"},
      {"Speed_READ_", "Speed_READ_"},       {"DataServices_Speed", "Speed"},       {"X_DataServices_READ_Y", "D_Y"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripServicePrefix(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
}

TEST_F(NvPortsAssistantTest, ReadingAndWritingPortsOfOneDataShareAProposal) {
  QStringList proposals;
  for (const NvPortProposal& p : BuildNvPortProposals(Find(QStringLiteral("/Speeds/SpeedStore")).Get()))
    proposals << p.descriptorName + u'|' + GetPortsText(p);
  // Ports are grouped by the whole remaining name, so Speed2 does not join Speed. A descriptor
  // name need not be unique: "Counter" and "DataServices_WRITE_Counter" both give
  // NvBlockDescriptor_Counter but stay two proposals.
  EXPECT_EQ(proposals, (QStringList{"NvBlockDescriptor_Speed|DataServices_READ_Speed, DataServices_WRITE_Speed",
                                    "NvBlockDescriptor_Speed2|DataServices_READ_Speed2", "NvBlockDescriptor_Counter|Counter",
                                    "NvBlockDescriptor_Counter|DataServices_WRITE_Counter"}));
}

// OK makes the chosen proposal's descriptor: its RAM block of the port's data type, the whole
// block read from the required port and written to the provided one, its need. Cancel makes none,
// and a port mapped by a descriptor is proposed no more.
TEST_F(NvPortsAssistantTest, OkMakesTheChosenDescriptorsAndCancelNone) {
  // Both rounds share one component and one file. Cancel has to come first, because after OK the
  // file no longer equals the original bytes.
  for (const bool ok : {false, true}) {
    QStringList rows, filtered, wildcard;
    Script([&](QDialog* d) {
      auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(select_dlg::kList));
      ASSERT_TRUE(list);
      rows = Rows(list);
      // The cast is unchecked and relies on the scripted dialog being the one declared below.
      auto* dialog = static_cast<VDataSelectNvPortsForBlockAssistentDlg*>(d);
      // A pattern with a wildcard has to fit to the end of the name, so "*Speed" drops Speed2. The
      // plain text "speed" typed next matches inside the name in any letter case, and it replaces
      // the pattern rather than narrowing it, so Speed2 comes back.
      dialog->ApplyFilter(QStringLiteral("*Speed"));
      wildcard = Rows(list);
      Type(d, select_dlg::kFilterEdit, QStringLiteral("speed"));
      Click(d, select_dlg::kFilterBy);
      filtered = Rows(list);
      // The row is found by its exact name, as its index depends on the filter.
      for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r, 0) == QLatin1String("NvBlockDescriptor_Speed"))
          list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, ok ? kIdOk : kIdCancel);
    });
    VDataSelectNvPortsForBlockAssistentDlg dialog(type.Get());
    EXPECT_EQ(dialog.DoModal(), ok ? IDOK : IDCANCEL);
    SetModalDialogRunner({});
    // These rows were taken before any filter, so they show all the proposals.
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(wildcard, QStringList{"NvBlockDescriptor_Speed|DataServices_READ_Speed, DataServices_WRITE_Speed"});
    EXPECT_EQ(filtered, (QStringList{"NvBlockDescriptor_Speed|DataServices_READ_Speed, DataServices_WRITE_Speed",
                                     "NvBlockDescriptor_Speed2|DataServices_READ_Speed2"}));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString saved = Saved(QStringLiteral("speed.arxml"));
    if (!ok) {
      EXPECT_EQ(saved.toUtf8(), original);
      EXPECT_TRUE(dialog.Created().empty());
      continue;
    }
    // The descriptor must appear both in the dialog's own result and in the component, whose list
    // was empty before.
    ASSERT_EQ(dialog.Created().size(), 1u);
    EXPECT_EQ(type->GetNVBlockDescriptors().size(), 1u);
    const qsizetype at = saved.indexOf(QStringLiteral("<SHORT-NAME>NvBlockDescriptor_Speed</SHORT-NAME>"));
    ASSERT_NE(at, -1) << saved.toStdString();
    // Cuts the text down to this one descriptor, so a part found below cannot come from the ports
    // or from elsewhere in the component.
    const QString descriptor = saved.mid(at, saved.indexOf(QStringLiteral("</NV-BLOCK-DESCRIPTOR>"), at) - at);
    for (const char* part :
         {"<LOCAL-VARIABLE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Speeds/SpeedStore/NvBlockDescriptor_Speed/RAM_NvBlockDescriptor_Speed</LOCAL-VARIABLE-REF>",
          "<READ-NV-DATA>", "<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Speeds/SpeedStore/DataServices_READ_Speed</PORT-PROTOTYPE-REF>",
          "<WRITTEN-NV-DATA>", "<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Speeds/SpeedStore/DataServices_WRITE_Speed</PORT-PROTOTYPE-REF>",
          "<SHORT-NAME>NVNeed_NvBlockDescriptor_Speed</SHORT-NAME>", "<SHORT-NAME>RAM_NvBlockDescriptor_Speed</SHORT-NAME>",
          "<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/uint16</TYPE-TREF>"})
      EXPECT_TRUE(descriptor.contains(QString::fromLatin1(part))) << part << "\n" << descriptor.toStdString();
    mr::xml::DocTree tree;
    ASSERT_TRUE(mr::imex::ReadArxmlFile(dir.filePath(QStringLiteral("speed.arxml")), tree).ok);
    QStringList issues;
    // Reads the file again from disk and checks it as a whole, since the text parts above say
    // nothing about element order or missing elements.
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask())) issues << i;
    EXPECT_TRUE(issues.isEmpty()) << issues.join("\n").toStdString();
    // The two ports it maps are proposed no more.
    QStringList left;
    // Built anew from the component: four proposals become three, and Speed2 stays because its own
    // port is still unmapped.
    for (const NvPortProposal& p : BuildNvPortProposals(Find(QStringLiteral("/Speeds/SpeedStore")).Get())) left << GetPortsText(p);
    EXPECT_EQ(left, (QStringList{"DataServices_READ_Speed2", "Counter", "DataServices_WRITE_Counter"}));
  }
}

}  // namespace
