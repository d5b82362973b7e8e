// The mappings of an NV block descriptor's RAM block onto the NV data of its component's ports, on
// the NV block fixture (the component in a CRLF file of its own with tabs, UUIDs and a comment
// before its one mapping): the element tree a RAM block type gives, what a store writes for
// added and removed mappings, and the NV data a mapping may take.
#include <QFile>
#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/nvblocks/nv_data_mapping_page.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/port_sheet.h"
#include "platform/gui/report_list.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::Prop;

namespace {

// A macro and not a constant, because the tests join it to a further literal inside
// QStringLiteral, as in NV_MAP_STORE "/NvOut", and that works only with string literals at compile
// time.
#define NV_MAP_STORE "/Vehicle/Storage/OdometerStore"

// Holds the component's dialog data and the bytes its file started with. A test looks up a
// descriptor and its element nodes in that data, changes their mappings directly or through the
// sheet, stores, and compares the file with the kept bytes or with expected text. Descriptor and
// Node hand out raw pointers into the data loaded last, so they are looked up again after Reload.
class NvDataMappingTest : public DialogTest {
 protected:
  // The folder and file names are set before the base SetUp, which prepares the fixture from them.
  // The bytes are read before the first Reload, so they are the state before any dialog data was
  // built.
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("store.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    Reload();
  }
  // Builds a fresh data object from the model and replaces the previous one, so edits that were
  // not stored are gone from what Descriptor returns afterwards. A failed ASSERT here leaves this
  // function but does not end the calling test.
  void Reload() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral(NV_MAP_STORE)));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    // Set before Load, so that the load already runs with this scope.
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
  }
  // Opened without the Text flag, so CRLF line ends come back as they are in the file and a
  // comparison notices a changed one. A file that can't be opened gives an empty array.
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("store.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Returns the first descriptor with exactly this name, or null if there is none. The pointer is
  // borrowed from the loaded data.
  VNVBlockDescriptorDlgData* Descriptor(const char* name) const {
    for (const auto& d : type->GetNVBlockDescriptors())
      if (d->GetName() == QLatin1String(name)) return d.Get();
    return nullptr;
  }
  // Takes a null descriptor and passes the null on, so a caller needs to check just the result.
  // The label is the full path text, such as "OdometerRam.OdometerRecord.Count", and not the last
  // name alone.
  static VNVDescriptorMappingDlgData* Node(VNVBlockDescriptorDlgData* d, const QString& label) {
    VNVDescriptorMappingDlgData* root = d ? d->MappingRoot() : nullptr;
    if (!root) return nullptr;
    for (VNVDescriptorMappingDlgData* n : root->Descendants())
      if (n->GetPathText() == label) return n;
    return nullptr;
  }
  // Keeps the order in which Descendants gives the nodes, so the expected lists check the order of
  // the elements as well as their names. Without a mapping root the list is empty.
  static QStringList Labels(VNVBlockDescriptorDlgData* d) {
    QStringList labels;
    if (VNVDescriptorMappingDlgData* root = d->MappingRoot())
      for (VNVDescriptorMappingDlgData* n : root->Descendants()) labels << n->GetPathText();
    return labels;
  }
  // Writes a node's entries as kind, port and data element, in their stored order and joined by
  // commas: a read from NvIn is "0 NvIn/Count", a write to NvOut is "1 NvOut/Count". A node
  // without mappings gives an empty string. The two names go into one arg call, so a percent sign
  // in the first is not taken for a place marker.
  static QString Mappings(const VNVDescriptorMappingDlgData* n) {
    QStringList out;
    for (const auto& m : n->mappings) out << QStringLiteral("%1 %2/%3").arg(m->kind).arg(m->GetColumnText(0), m->GetColumnText(1));
    return out.join(u',');
  }
  // The content of store.arxml that a test expects to find again when nothing should have changed.
  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(NvDataMappingTest, TheTreeFollowsTheRamBlockTypeWithTheMappingsOfEachElement) {
  VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
  ASSERT_TRUE(odometer);
  // The record as a whole is an element of its own and comes before its members.
  EXPECT_EQ(Labels(odometer), (QStringList{"OdometerRam.OdometerRecord", "OdometerRam.OdometerRecord.Count",
                                           "OdometerRam.OdometerRecord.Trips"}));
  EXPECT_EQ(Mappings(Node(odometer, "OdometerRam.OdometerRecord.Count")), QStringLiteral("0 NvIn/Count"));
  EXPECT_EQ(Mappings(Node(odometer, "OdometerRam.OdometerRecord.Trips")), QString());
  // A plain value is mapped as a whole; an array by index; another type builds the tree again.
  VNVBlockDescriptorDlgData* spare = Descriptor("Spare");
  ASSERT_TRUE(spare);
  EXPECT_EQ(Labels(spare), QStringList{"SpareRam.uint16"});
  // No reload follows: the next Labels call asks for the mapping root again and has to get a tree
  // of the new type, the array itself and then its indexes 0 to 3.
  spare->ramDataType.SetElement(Find(QStringLiteral("/Vehicle/NvTypes/TripLog")).Get());
  EXPECT_EQ(Labels(spare), (QStringList{"SpareRam.TripLog", "SpareRam.TripLog[0]", "SpareRam.TripLog[1]",
                                        "SpareRam.TripLog[2]", "SpareRam.TripLog[3]"}));
}

TEST_F(NvDataMappingTest, AStoreWritesTheAddedMappingsAndDropsTheRemovedOnes) {
  VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
  ASSERT_TRUE(odometer);
  // Looking and storing without a change writes nothing.
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("store.arxml"));
  // Compared as bytes, so a changed tab, line end or comment would fail here too.
  EXPECT_EQ(Bytes(), original);
  // The nodes come from the same data object that was just stored, so the second store below also
  // shows that it can be stored repeatedly without a Reload.
  VNVDescriptorMappingDlgData* count = Node(odometer, "OdometerRam.OdometerRecord.Count");
  VNVDescriptorMappingDlgData* trips = Node(odometer, "OdometerRam.OdometerRecord.Trips");
  VNVDescriptorMappingDlgData* whole = Node(odometer, "OdometerRam.OdometerRecord");
  ASSERT_TRUE(count && trips && whole);
  const ComPtr<mr::objsrv::IElement> out = Find(QStringLiteral(NV_MAP_STORE "/NvOut"));
  const ComPtr<mr::objsrv::IElement> in = Find(QStringLiteral(NV_MAP_STORE "/NvIn"));
  const ComPtr<mr::objsrv::IElement> data = Find(QStringLiteral("/Vehicle/NvTypes/OdometerData/Count"));
  // Three edits go into one store: Count loses its read mapping, Trips gets a written one through
  // NvOut, and the whole record gets a read one through NvIn. Both new mappings name the same data
  // element, so they differ by port, by kind and by RAM element.
  count->RemoveMapping(count->mappings.front().Get());
  trips->AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(trips, VNVDataMappingDlgData::kWritten, out, data)));
  whole->AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(whole, VNVDataMappingDlgData::kRead, in, data)));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("store.arxml"));
  // Takes the first mappings block in the file, which the expected text below requires to be the
  // one of Odometer.
  const qsizetype from = saved.indexOf(QStringLiteral("<NV-BLOCK-DATA-MAPPINGS>"));
  const qsizetype to = saved.indexOf(QStringLiteral("</NV-BLOCK-DATA-MAPPINGS>"));
  ASSERT_TRUE(from != -1 && to > from);
  const QString t9 = QString(9, u'\t');
  // The mapping of the whole record refers to the RAM block itself through LOCAL-VARIABLE-REF,
  // while the one of Trips refers to the element of the implementation data type. The whole record
  // comes first although it was added last, and the comment of the file still stands in front. The
  // first line has no "~" because the compared text starts at the tag, after its indentation.
  QString expected = QStringLiteral(
      "<NV-BLOCK-DATA-MAPPINGS>\n"
      "~\t<!-- the count of the block comes from the NV port -->\n"
      "~\t<NV-BLOCK-DATA-MAPPING>\n"
      "~\t\t<NV-RAM-BLOCK-ELEMENT>\n"
      "~\t\t\t<LOCAL-VARIABLE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Vehicle/Storage/OdometerStore/Odometer/OdometerRam</LOCAL-VARIABLE-REF>\n"
      "~\t\t</NV-RAM-BLOCK-ELEMENT>\n"
      "~\t\t<READ-NV-DATA>\n"
      "~\t\t\t<AUTOSAR-VARIABLE-IREF>\n"
      "~\t\t\t\t<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Vehicle/Storage/OdometerStore/NvIn</PORT-PROTOTYPE-REF>\n"
      "~\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Vehicle/NvTypes/OdometerData/Count</TARGET-DATA-PROTOTYPE-REF>\n"
      "~\t\t\t</AUTOSAR-VARIABLE-IREF>\n"
      "~\t\t</READ-NV-DATA>\n"
      "~\t</NV-BLOCK-DATA-MAPPING>\n"
      "~\t<NV-BLOCK-DATA-MAPPING>\n"
      "~\t\t<NV-RAM-BLOCK-ELEMENT>\n"
      "~\t\t\t<AUTOSAR-VARIABLE-IN-IMPL-DATATYPE>\n"
      "~\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Vehicle/NvTypes/OdometerRecord/Trips</TARGET-DATA-PROTOTYPE-REF>\n"
      "~\t\t\t</AUTOSAR-VARIABLE-IN-IMPL-DATATYPE>\n"
      "~\t\t</NV-RAM-BLOCK-ELEMENT>\n"
      "~\t\t<WRITTEN-NV-DATA>\n"
      "~\t\t\t<AUTOSAR-VARIABLE-IREF>\n"
      "~\t\t\t\t<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Vehicle/Storage/OdometerStore/NvOut</PORT-PROTOTYPE-REF>\n"
      "~\t\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Vehicle/NvTypes/OdometerData/Count</TARGET-DATA-PROTOTYPE-REF>\n"
      "~\t\t\t</AUTOSAR-VARIABLE-IREF>\n"
      "~\t\t</WRITTEN-NV-DATA>\n"
      "~\t</NV-BLOCK-DATA-MAPPING>\n"
      "~</NV-BLOCK-DATA-MAPPINGS>");
  // Each "~" becomes nine tabs, so "~\t\t" stands for eleven, and then the line ends become CRLF
  // as in the fixture.
  expected.replace(u'~', t9).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // 25 is the length of the closing tag, so the compared part ends right after it.
  EXPECT_EQ(saved.mid(from, to - from + 25).toStdString(), expected.toStdString());
  // Only the mappings changed in the file.
  QString before = QString::fromUtf8(original);
  EXPECT_EQ(saved.left(from), before.left(before.indexOf(QStringLiteral("<NV-BLOCK-DATA-MAPPINGS>"))));
  // The lambda returns a value, so it uses EXPECT: a fatal ASSERT can stand only in a function
  // that returns void.
  const QStringList issues = [&] {
    mr::xml::DocTree tree;
    EXPECT_TRUE(mr::imex::ReadArxmlFile(dir.filePath(QStringLiteral("store.arxml")), tree).ok);
    QStringList out;
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask())) out << i;
    return out;
  }();
  EXPECT_TRUE(issues.isEmpty()) << issues.join("\n").toStdString();
  const WorkspaceCheck check = CheckSaved(QStringLiteral("OdometerStore"));
  EXPECT_TRUE(check.Errors().isEmpty()) << check.Text();
  // The mappings are read back into new dialog data, so the checks below don't look at the nodes
  // edited above. The descriptor has to be looked up again for the same reason.
  Reload();
  odometer = Descriptor("Odometer");
  EXPECT_EQ(Mappings(Node(odometer, "OdometerRam.OdometerRecord.Trips")), QStringLiteral("1 NvOut/Count"));
  EXPECT_EQ(Mappings(Node(odometer, "OdometerRam.OdometerRecord.Count")), QString());
  EXPECT_EQ(Mappings(Node(odometer, "OdometerRam.OdometerRecord")), QStringLiteral("0 NvIn/Count"));
}

// A mapping of the model that reads one port and writes another is two entries of one mapping:
// the written one removed, the mapping keeps its read side.
TEST_F(NvDataMappingTest, RemovingOneSideOfAMappingKeepsTheOther) {
  VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
  ASSERT_TRUE(odometer);
  VNVDescriptorMappingDlgData* count = Node(odometer, "OdometerRam.OdometerRecord.Count");
  // The steps below use front(), and the order checked later relies on this one read mapping being
  // all that the element has.
  ASSERT_TRUE(count && count->mappings.size() == 1u);
  mr::objsrv::IElement* model = count->mappings.front()->mappingObject.Get();
  ASSERT_TRUE(model);
  // The written side is set directly on the model object behind the entry, past the dialog data,
  // so that one mapping has both sides. The data loaded before doesn't show this, hence the
  // Reload.
  ASSERT_EQ(model->SetReference(Prop::WrittenPort, Find(QStringLiteral(NV_MAP_STORE "/NvOut")).Get()), S_OK);
  ASSERT_EQ(model->SetReference(Prop::WrittenElement, Find(QStringLiteral("/Vehicle/NvTypes/OdometerData/Count")).Get()), S_OK);
  Reload();
  odometer = Descriptor("Odometer");
  count = Node(odometer, "OdometerRam.OdometerRecord.Count");
  ASSERT_TRUE(count);
  // The written entry comes before the read one, which makes front() below the written side.
  EXPECT_EQ(Mappings(count), QStringLiteral("1 NvOut/Count,0 NvIn/Count"));
  count->RemoveMapping(count->mappings.front().Get());
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("store.arxml"));
  // The written side was added in the model after the file was read, so removing it has to bring
  // back exactly the text of the file.
  EXPECT_EQ(saved.toStdString(), QString::fromUtf8(original).toStdString());
}

TEST_F(NvDataMappingTest, TheNvDataAMappingMayTakeFollowTheOptionsAndTheFilter) {
  VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
  ASSERT_TRUE(odometer);
  VSelectNVDataElementDlgData select(Node(odometer, "OdometerRam.OdometerRecord.Trips"));
  ASSERT_TRUE(select.Load());
  EXPECT_EQ(select.GetOwnerText(), QStringLiteral("OdometerRam.OdometerRecord.Trips"));
  // One choice in the dialog and the pairs it should leave. With nonMapped set, NvIn/Count drops
  // out because Count is already mapped to it. The filter looks at both names: "Cou" is in neither
  // port name but keeps both pairs through the element Count. It matches inside a name ("Out"
  // finds NvOut) and minds case, so "nv*" finds nothing where "Nv*" finds both.
  struct Case {
    bool nonMapped;
    const char* filter;
    const char* pairs;
  } cases[] = {
      {false, "", "NvIn/Count,NvOut/Count"}, {true, "", "NvOut/Count"},    {false, "Out", "NvOut/Count"},
      {false, "Nv*", "NvIn/Count,NvOut/Count"}, {false, "nv*", ""},     {false, "Cou", "NvIn/Count,NvOut/Count"},
      {false, "In", "NvIn/Count"},
  };
  for (const Case& c : cases) {
    QStringList pairs;
    for (const auto& p : select.GetFilteredCandidates(c.nonMapped, QString::fromLatin1(c.filter))) {
      QString port, element;
      p.port->GetShortName(&port);
      p.element->GetShortName(&element);
      pairs << port + u'/' + element;
    }
    // Sorted so that the order of the candidates plays no part; the expected pairs are written in
    // sorted order.
    pairs.sort();
    EXPECT_EQ(pairs.join(u','), QString::fromLatin1(c.pairs)) << c.nonMapped << c.filter;
  }
}

// The page as a user works it in the descriptor's sheet: "Add Mapping..." on an element, the
// provided port's row chosen in "Select NV Data Element"; OK writes the mapping, Cancel nothing.
TEST_F(NvDataMappingTest, AMappingAddedOnThePageIsWrittenByOkAndDroppedByCancel) {
  // Cancel goes first, while the file still has its original bytes to compare with; the OK pass
  // changes it. The Reload in each pass keeps the cancelled edit out of the next one.
  for (const bool ok : {false, true}) {
    Reload();
    VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
    ASSERT_TRUE(odometer);
    QStringList rows;
    // The script runs for both dialogs. It is called for the sheet first, and again for the
    // selection dialog while OnAddMapping of the first call is still waiting for it.
    Script([&](QDialog* d) {
      if (dynamic_cast<VSelectNVDataElementDlg*>(d)) {
        EXPECT_EQ(EditOf(d, nv_mapping_ctl::kOwnerEdit)->text(), QStringLiteral("OdometerRam.OdometerRecord.Trips"));
        Type(d, nv_mapping_ctl::kFilterEdit, QStringLiteral("Out"));
        Click(d, nv_mapping_ctl::kFilter);
        auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(nv_mapping_ctl::kList));
        ASSERT_TRUE(list);
        // The filter "Out" has to leave just the NvOut pair, so that row 0 selected below is
        // certain to be the provided port.
        ASSERT_EQ(list->GetItemCount(), 1);
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      VNVBlockDescriptorMappingPropPage* page = nullptr;
      for (QWidget* w : d->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<VNVBlockDescriptorMappingPropPage*>(w)) page = p;
      ASSERT_TRUE(page);
      // The tab widget may hold the page itself or a parent around it. If the page is not found
      // among the tabs and has a parent, the parent is made current instead.
      TabsOf(d)->setCurrentWidget(page->parentWidget() && TabsOf(d)->indexOf(page) < 0 ? page->parentWidget() : page);
      QApplication::processEvents();
      auto* tree = page->findChild<QTreeWidget*>(QString::number(nv_mapping_ctl::kTree));
      ASSERT_TRUE(tree);
      // Without the recursive flag findItems searches the top level, where the page lists all
      // elements with their full path.
      const auto found = tree->findItems(QStringLiteral("OdometerRam.OdometerRecord.Trips"), Qt::MatchExactly, 0);
      ASSERT_EQ(found.size(), 1);
      tree->setCurrentItem(found.front());
      // Trips has no mapping yet, so there is nothing to unmap.
      EXPECT_FALSE(page->IsCommandEnabled(nv_mapping_ctl::kUnmap));
      page->OnAddMapping();
      // Read after OnAddMapping has returned, so the new mapping is already in the tree. Column 0
      // is the element, 2 the port and 3 the data element; "-" stands for an element without a
      // mapping.
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        rows << item->text(0) + u' ' + item->text(2) + u' ' + item->text(3);
      }
      // The element stays selected.
      ASSERT_TRUE(tree->currentItem());
      EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("OdometerRam.OdometerRecord.Trips"));
      Click(d, ok ? kIdOk : kIdCancel);
    });
    VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(odometer)};
    EXPECT_EQ(sheet.DoModal(), ok ? kModalOk : kModalCancel);
    // The script captures locals of this pass by reference, so the runner is cleared before they
    // go out of scope.
    SetModalDialogRunner({});
    // The rows are the same in both passes: the page shows the added mapping before OK or Cancel
    // decides whether it is written.
    EXPECT_EQ(rows, (QStringList{"OdometerRam.OdometerRecord - -", "OdometerRam.OdometerRecord.Count NvIn Count",
                                 "OdometerRam.OdometerRecord.Trips NvOut Count"}));
    const QString saved = Saved(QStringLiteral("store.arxml"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    if (!ok) {
      EXPECT_EQ(Bytes(), original);
      continue;
    }
    // The reference to Trips marks the added mapping, and the search for its written side starts
    // from there. The reference to Count checked last belongs to the mapping the file already had.
    const qsizetype trips = saved.indexOf(QStringLiteral("/Vehicle/NvTypes/OdometerRecord/Trips</TARGET-DATA-PROTOTYPE-REF>"));
    ASSERT_NE(trips, -1);
    EXPECT_NE(saved.indexOf(QStringLiteral("<WRITTEN-NV-DATA>"), trips), -1);
    EXPECT_TRUE(saved.contains(QStringLiteral("/Vehicle/NvTypes/OdometerRecord/Count</TARGET-DATA-PROTOTYPE-REF>")));
  }
}

// "NV Data Properties..." on a mapped element: the port's sheet, read-only, on its com spec list
// with the mapped data element selected.
TEST_F(NvDataMappingTest, NvDataPropertiesOpensThePortOnTheMappedElementReadOnly) {
  InitPropertySheets();
  VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
  ASSERT_TRUE(odometer);
  QString tab, selected;
  // Filled in by the script and checked after the sheet has closed. The flag opened tells a port
  // sheet that never appeared from one that showed the wrong state.
  bool readOnly = false, opened = false;
  // Called for the descriptor's sheet first and then, from within OnNvDataProperties, for the
  // port's sheet. Both are closed with Cancel.
  Script([&](QDialog* d) {
    if (auto* port = dynamic_cast<VPortPrototypePropSheet*>(d)) {
      opened = true;
      tab = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
      readOnly = port->GetPortDlgData() && port->GetPortDlgData()->IsReadOnly();
      for (QWidget* w : d->findChildren<QWidget*>())
        if (auto* list = dynamic_cast<VPortComSpecListPropPage*>(w)) {
          const QList<int> rows = list->List()->GetSelectedRows();
          // Stays empty unless exactly one row is selected, so a selection of several rows fails
          // the check for "Count" as well.
          selected = rows.size() == 1 ? list->List()->GetItemText(rows.front(), 0) : QString();
        }
      Click(d, kIdCancel);
      return;
    }
    VNVBlockDescriptorMappingPropPage* page = nullptr;
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* p = dynamic_cast<VNVBlockDescriptorMappingPropPage*>(w)) page = p;
    ASSERT_TRUE(page);
    auto* tree = page->findChild<QTreeWidget*>(QString::number(nv_mapping_ctl::kTree));
    ASSERT_TRUE(tree);
    const auto found = tree->findItems(QStringLiteral("OdometerRam.OdometerRecord.Count"), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found.front());
    // Count is mapped to NvIn in the fixture, which gives the command a port to open.
    EXPECT_TRUE(page->IsCommandEnabled(nv_mapping_ctl::kNvDataProperties));
    page->OnNvDataProperties();
    Click(d, kIdCancel);
  });
  VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(odometer)};
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  SetModalDialogRunner({});
  EXPECT_TRUE(opened);
  EXPECT_EQ(tab, QStringLiteral("Communication Spec"));
  EXPECT_EQ(selected, QStringLiteral("Count"));
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(Bytes(), original);
}

// A mapping another tool wrote whose port and NV data are in no file of the workspace (a
// reference to nothing): the tree shows it on its element by the last steps of its references, and OK
// keeps it as it stands, beside a mapping added on the page and the one the file had.
TEST_F(NvDataMappingTest, OkKeepsAMappingWhosePortAndDataAreInNoFileOfTheWorkspace) {
  // A mapping stands one level below the list tag with its nine tabs, so the inserted lines start
  // with ten.
  const QString tabs = QString(10, u'\t');
  QStringList lines{
      "<NV-BLOCK-DATA-MAPPING>",
      "\t<NV-RAM-BLOCK-ELEMENT>",
      "\t\t<AUTOSAR-VARIABLE-IN-IMPL-DATATYPE>",
      "\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE-ELEMENT\">/Vehicle/NvTypes/OdometerRecord/Trips</TARGET-DATA-PROTOTYPE-REF>",
      "\t\t</AUTOSAR-VARIABLE-IN-IMPL-DATATYPE>",
      "\t</NV-RAM-BLOCK-ELEMENT>",
      "\t<READ-NV-DATA>",
      "\t\t<AUTOSAR-VARIABLE-IREF>",
      "\t\t\t<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">/Elsewhere/Storage/TripStore/NvTrips</PORT-PROTOTYPE-REF>",
      "\t\t\t<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Elsewhere/NvTypes/TripData/Trips</TARGET-DATA-PROTOTYPE-REF>",
      "\t\t</AUTOSAR-VARIABLE-IREF>",
      "\t</READ-NV-DATA>",
      "</NV-BLOCK-DATA-MAPPING>"};
  QString added;
  for (const QString& l : lines) added += tabs + l + QStringLiteral("\r\n");
  QString text = QString::fromUtf8(original);
  // The line end is part of the searched text, so the insertion begins on a new line, right behind
  // the first mapping in the file.
  const QString end = QStringLiteral("</NV-BLOCK-DATA-MAPPING>\r\n");
  const qsizetype at = text.indexOf(end);
  ASSERT_NE(at, -1);
  text.insert(at + end.size(), added);
  // The workspace is closed before its file is rewritten and opened again afterwards, so that the
  // model is read from the new text.
  ASSERT_EQ(t.Root()->Close(0), S_OK);
  {
    // The block ends the life of the QFile, which flushes and closes it; otherwise Open below
    // could read a file that is not fully written.
    QFile f(dir.filePath(QStringLiteral("store.arxml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  ASSERT_EQ(t.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  // The dialogs take their model from the data manager, so it is given the model of the reopened
  // workspace before the next Reload.
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  original = text.toUtf8();
  // The pass without an addition goes first, because it expects the file to stay exactly as
  // inserted; the second pass then changes it.
  for (const bool add : {false, true}) {
    Reload();
    VNVBlockDescriptorDlgData* odometer = Descriptor("Odometer");
    ASSERT_TRUE(odometer);
    // The references end in NvTrips and in Trips, which gives "NvTrips/Trips"; the kind is 0
    // because they stand under READ-NV-DATA.
    EXPECT_EQ(Mappings(Node(odometer, "OdometerRam.OdometerRecord.Trips")), QStringLiteral("0 NvTrips/Trips"));
    Script([&](QDialog* d) {
      // Reached in the second pass only, when OnAddMapping below opens the selection dialog.
      if (dynamic_cast<VSelectNVDataElementDlg*>(d)) {
        Type(d, nv_mapping_ctl::kFilterEdit, QStringLiteral("Out"));
        Click(d, nv_mapping_ctl::kFilter);
        auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(nv_mapping_ctl::kList));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->GetItemCount(), 1);
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      VNVBlockDescriptorMappingPropPage* page = nullptr;
      for (QWidget* w : d->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<VNVBlockDescriptorMappingPropPage*>(w)) page = p;
      ASSERT_TRUE(page);
      TabsOf(d)->setCurrentWidget(page->parentWidget() && TabsOf(d)->indexOf(page) < 0 ? page->parentWidget() : page);
      QApplication::processEvents();
      auto* tree = page->findChild<QTreeWidget*>(QString::number(nv_mapping_ctl::kTree));
      ASSERT_TRUE(tree);
      // Collected before anything is added, so both passes expect the same rows.
      QStringList rows;
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i)->text(0) + u' ' + tree->topLevelItem(i)->text(2) + u' ' + tree->topLevelItem(i)->text(3);
      EXPECT_EQ(rows, (QStringList{"OdometerRam.OdometerRecord - -", "OdometerRam.OdometerRecord.Count NvIn Count",
                                   "OdometerRam.OdometerRecord.Trips NvTrips Trips"}));
      if (add) {
        // The match has to be exact, since this path is also the beginning of the paths of Count
        // and Trips.
        const auto found = tree->findItems(QStringLiteral("OdometerRam.OdometerRecord"), Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found.front());
        page->OnAddMapping();
      }
      Click(d, kIdOk);
    });
    VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(odometer)};
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    SetModalDialogRunner({});
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString saved = Saved(QStringLiteral("store.arxml"));
    if (!add) {
      EXPECT_EQ(saved.toStdString(), text.toStdString());
      continue;
    }
    // The new mapping goes after the two the file had, which stay as they were.
    const qsizetype close = text.indexOf(QStringLiteral("</NV-BLOCK-DATA-MAPPINGS>"));
    // The start of the line with the closing tag. Everything before it, both old mappings
    // included, must be unchanged, and the tag's own indentation is left out of that comparison.
    const qsizetype last = text.lastIndexOf(QStringLiteral("\n"), close) + 1;
    EXPECT_EQ(saved.left(last).toStdString(), text.left(last).toStdString());
    // What now stands between the old mappings and the closing tag, which is the new mapping and
    // the indentation of the tag.
    const QString tail = saved.mid(last, saved.indexOf(QStringLiteral("</NV-BLOCK-DATA-MAPPINGS>"), last) - last);
    EXPECT_TRUE(tail.contains(QStringLiteral("<WRITTEN-NV-DATA>"))) << tail.toStdString();
    EXPECT_TRUE(tail.contains(QStringLiteral(NV_MAP_STORE "/NvOut</PORT-PROTOTYPE-REF>"))) << tail.toStdString();
    EXPECT_EQ(saved.mid(saved.indexOf(QStringLiteral("</NV-BLOCK-DATA-MAPPINGS>"))).toStdString(),
              text.mid(close).toStdString());
  }
}

}  // namespace

#undef NV_MAP_STORE
