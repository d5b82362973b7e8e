// The NV data mappings of an NV block descriptor on a file as another tool writes it (tabs, CRLF,
// UUIDs, comments among and inside the mappings, one mapping written twice, one that writes to a
// port in no file of the workspace): what each element of the RAM block lists, and that a store
// writes only the mappings the user changed, in the file's own form, with nothing the content
// model or the checker did not find before.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_data_mapping.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/objsrv/change_set_scope.h"

namespace {

const QString kMappedFile = QStringLiteral("mapped_store.arxml");

// The text of the file from the line that holds `from` to the end of the line that holds `to`
// (searched after it).
QString LinesOf(const QString& text, const QString& from, const QString& to) {
  const qsizetype at = text.indexOf(from);
  const qsizetype start = text.lastIndexOf(u'\n', at) + 1;
  const qsizetype end = text.indexOf(u'\n', text.indexOf(to, at)) + 1;
  return at < 0 || end <= start ? QString() : text.mid(start, end - start);
}

class NvMappingRowsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), kMappedFile};
    DialogTest::SetUp();
    QFile f(dir.filePath(kMappedFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = QString::fromUtf8(f.readAll());
    before = Faults(QStringLiteral("OdometerStore"));
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Vehicle/Storage/OdometerStore")));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    for (const auto& d : type->GetNVBlockDescriptors())
      if (d->GetName() == QLatin1String("Odometer")) odometer = d.Get();
    ASSERT_TRUE(odometer && odometer->MappingRoot());
    for (VNVDescriptorMappingDlgData* n : odometer->MappingRoot()->Descendants()) {
      if (n->GetPathText() == QLatin1String("OdometerRam.OdometerRecord.Count")) count = n;
      if (n->GetPathText() == QLatin1String("OdometerRam.OdometerRecord.Trips")) trips = n;
    }
    ASSERT_TRUE(count && trips);
  }

  // What the saved file holds is sound: no content model issue and no checker finding that was
  // not there before.
  void ExpectSavedSound() { EXPECT_EQ(NewFaultsSince(before), QStringList{}); }
  static QString Listed(const VNVDescriptorMappingDlgData* n) {
    QStringList out;
    for (const auto& m : n->mappings) out << QStringLiteral("%1 %2/%3").arg(m->kind).arg(m->GetColumnText(0), m->GetColumnText(1));
    return out.join(u',');
  }
  // The second copy of the count's mapping (the comment before it stays in the file when it
  // goes), the trips' mapping and its read side.
  QString Twice() const {
    return LinesOf(original, QStringLiteral("000000000001\">"), QStringLiteral("</NV-BLOCK-DATA-MAPPING>"));
  }
  QString TripsMapping() const {
    return LinesOf(original, QStringLiteral("000000000002\">"), QStringLiteral("</NV-BLOCK-DATA-MAPPING>"));
  }
  QString TripsReadSide() const {
    return LinesOf(TripsMapping(), QStringLiteral("<READ-NV-DATA>"), QStringLiteral("</READ-NV-DATA>"));
  }

  QString original;
  FaultsOnDisk before;
  VSmartPtr<VComponentTypeDlgData> type;
  VNVBlockDescriptorDlgData* odometer = nullptr;
  VNVDescriptorMappingDlgData* count = nullptr;
  VNVDescriptorMappingDlgData* trips = nullptr;
};

TEST_F(NvMappingRowsTest, EachElementListsItsMappingsAndAStoreWithoutAChangeWritesNothing) {
  // Both copies of the count's mapping; the trips' mapping is two entries, its written side
  // shown by the last steps of its references.
  EXPECT_EQ(Listed(count), QStringLiteral("0 NvIn/Count,0 NvIn/Count"));
  EXPECT_EQ(Listed(trips), QStringLiteral("1 NvTrips/Trips,0 NvIn/Count"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(kMappedFile), original);
}

TEST_F(NvMappingRowsTest, OkWritesOnlyTheMappingsTheUserChanged) {
  ASSERT_FALSE(Twice().isEmpty());
  ASSERT_FALSE(TripsReadSide().isEmpty());
  // One of the two equal mappings goes, the other stays; the trips' mapping loses its read
  // side and keeps the written one it cannot resolve; a new mapping writes the whole block.
  count->RemoveMapping(count->mappings.front().Get());
  ASSERT_EQ(trips->mappings.size(), 2u);
  trips->RemoveMapping(trips->mappings.back().Get());
  VNVDescriptorMappingDlgData* whole = trips->parent;
  ASSERT_TRUE(whole);
  whole->AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(
      whole, VNVDataMappingDlgData::kWritten, Find(QStringLiteral("/Vehicle/Storage/OdometerStore/NvOut")),
      Find(QStringLiteral("/Vehicle/NvTypes/OdometerData/Count")))));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QString saved = Saved(kMappedFile);
  // The new mapping goes last, in the file's own indentation and line ends.
  const QRegularExpression added(QStringLiteral(
      "\t{10}<NV-BLOCK-DATA-MAPPING(?: UUID=\"[^\"]+\")?>\r\n"
      "\t{11}<NV-RAM-BLOCK-ELEMENT>\r\n"
      "\t{12}<LOCAL-VARIABLE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Vehicle/Storage/OdometerStore/Odometer/OdometerRam</LOCAL-VARIABLE-REF>\r\n"
      "\t{11}</NV-RAM-BLOCK-ELEMENT>\r\n"
      "\t{11}<WRITTEN-NV-DATA>\r\n"
      "\t{12}<AUTOSAR-VARIABLE-IREF>\r\n"
      "\t{13}<PORT-PROTOTYPE-REF DEST=\"P-PORT-PROTOTYPE\">/Vehicle/Storage/OdometerStore/NvOut</PORT-PROTOTYPE-REF>\r\n"
      "\t{13}<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Vehicle/NvTypes/OdometerData/Count</TARGET-DATA-PROTOTYPE-REF>\r\n"
      "\t{12}</AUTOSAR-VARIABLE-IREF>\r\n"
      "\t{11}</WRITTEN-NV-DATA>\r\n"
      "\t{10}</NV-BLOCK-DATA-MAPPING>\r\n"
      "(?=\t{9}</NV-BLOCK-DATA-MAPPINGS>)"));
  ASSERT_TRUE(saved.contains(added)) << saved.toStdString();
  saved.remove(added);
  QString expected = original;
  expected.remove(Twice());
  expected.replace(TripsMapping(), QString(TripsMapping()).remove(TripsReadSide()));
  ASSERT_NE(expected, original);
  EXPECT_EQ(saved, expected);
  ExpectSavedSound();
  // A second store without a change writes nothing more.
  const QString once = Saved(kMappedFile);
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(kMappedFile), once);
}

TEST_F(NvMappingRowsTest, CancelLeavesTheFileAsItWas) {
  count->RemoveMapping(count->mappings.front().Get());
  trips->RemoveMapping(trips->mappings.front().Get());
  trips->AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(
      trips, VNVDataMappingDlgData::kReadWritten, Find(QStringLiteral("/Vehicle/Storage/OdometerStore/NvIn")),
      Find(QStringLiteral("/Vehicle/NvTypes/OdometerData/Count")))));
  {
    // Stored in a set that is then reverted, as Cancel of a sheet does.
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    ASSERT_TRUE(type->Store());
  }
  EXPECT_EQ(Saved(kMappedFile), original);
}

TEST_F(NvMappingRowsTest, ACopyKeepsTheSideTheWorkspaceCannotResolve) {
  // Copy in the NV block table: a clone without an element of its own, a new name, a store.
  VSmartPtr<VDialogData> clone = odometer->Clone();
  auto* copy = dynamic_cast<VNVBlockDescriptorDlgData*>(clone.Get());
  ASSERT_TRUE(copy);
  copy->SetElement(nullptr);
  copy->SetName(QStringLiteral("OdometerCopy"));
  type->AddNVBlockDescriptor(copy);
  ASSERT_TRUE(StoreInChangeSet(copy));
  const QString saved = Saved(kMappedFile);
  // The original is as it was; the copy's trips are written to the port and data no file of the
  // workspace holds, with the paths and DESTs the original names.
  EXPECT_TRUE(saved.contains(LinesOf(original, QStringLiteral("<NV-BLOCK-DESCRIPTOR"), QStringLiteral("</NV-BLOCK-DESCRIPTOR>"))));
  const QString copied = LinesOf(saved, QStringLiteral("<SHORT-NAME>OdometerCopy</SHORT-NAME>"), QStringLiteral("</NV-BLOCK-DESCRIPTOR>"));
  ASSERT_FALSE(copied.isEmpty()) << saved.toStdString();
  const QString written = LinesOf(TripsMapping(), QStringLiteral("<WRITTEN-NV-DATA>"), QStringLiteral("</WRITTEN-NV-DATA>"));
  ASSERT_FALSE(written.isEmpty());
  EXPECT_TRUE(copied.contains(written)) << copied.toStdString();
  EXPECT_EQ(copied.count(QRegularExpression(QStringLiteral("<NV-BLOCK-DATA-MAPPING[ >]"))), 4) << copied.toStdString();
  // The checker finds the copy's references to nothing as it finds the original's, and nothing
  // else is new.
  const QStringList added = NewFaultsSince(before);
  EXPECT_FALSE(added.isEmpty());
  for (const QString& fault : added) {
    QString asOriginal = fault.mid(QStringLiteral("checker: ").size());
    // A nameless mapping is named by its kind and the descriptor that holds it.
    asOriginal.replace(QRegularExpression(QStringLiteral("/OdometerCopy\\b")), QStringLiteral("/Odometer"));
    EXPECT_TRUE(fault.startsWith(QStringLiteral("checker: ")) && fault.contains(QStringLiteral("/Elsewhere/")) &&
                HasCheckerFinding(before.check.findings, asOriginal))
        << fault.toStdString();
  }
  // Read again, the copy lists what the original lists (a mapping with two entries is copied as
  // one mapping per entry, so the entries of an element are compared in any order).
  const auto sorted = [](const VNVDescriptorMappingDlgData* n) {
    QStringList entries = Listed(n).split(u',');
    entries.sort();
    return entries.join(u',');
  };
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Vehicle/Storage/OdometerStore")));
  VSmartPtr<VComponentTypeDlgData> again(new VComponentTypeDlgData(config));
  again->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(again->Load());
  VNVBlockDescriptorDlgData* reread = nullptr;
  for (const auto& d : again->GetNVBlockDescriptors())
    if (d->GetName() == QLatin1String("OdometerCopy")) reread = d.Get();
  ASSERT_TRUE(reread && reread->MappingRoot());
  QStringList listed;
  for (VNVDescriptorMappingDlgData* n : reread->MappingRoot()->Descendants()) listed << sorted(n);
  QStringList expected;
  for (VNVDescriptorMappingDlgData* n : odometer->MappingRoot()->Descendants()) expected << sorted(n);
  EXPECT_EQ(listed, expected);
}

}  // namespace
