// The "Data Type Mapping" dialog on component files as other tools write them: one file per
// component type, each repeating the part of a shared mapping set it needs (CRLF and tabs in one,
// one-line maps and `<X />` in the other), a map whose implementation type is in no file, a map
// without an implementation type and an application type mapped more than once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/bo/model_service_rules.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "dialogs/select_dialog.h"
#include "platform/objsrv/model_service.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/output_sink.h"

namespace dtm = dtm_ctl;

namespace {

class DataTypeMappingFilesTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return u"data_type_mapping_files"_qs; }
  QStringList FixtureFiles() const override {
    return {QStringLiteral(MR_TEST_DATA "/arxml/data_type_mapping/platform.arxml"),
            QStringLiteral(MR_TEST_DATA "/arxml/data_type_mapping/types.arxml"), u"seat.arxml"_qs, u"mirror.arxml"_qs,
            u"ecu.arxml"_qs};
  }
  void SetUp() override {
    DialogTest::SetUp();
    InitModelServiceRules();
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets, u"/Mappings"_qs,
                                     &refused),
              S_OK);
    ASSERT_EQ(t.Root()->Save(), S_OK);
    for (const QString& f : Files()) before[f] = Bytes(f);
    ResetEvents();
  }
  void TearDown() override {
    mr::objsrv::SetDataTypeMappingHooks({});
    mr::objsrv::SetDataTypeJudge(nullptr);
    DialogTest::TearDown();
  }
  static QStringList Files() { return {u"seat.arxml"_qs, u"mirror.arxml"_qs, u"ecu.arxml"_qs}; }
  QByteArray Bytes(const QString& file) {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Select(VDataTypeMappingDlg* d, int row) {
    d->List()->clearSelection();
    d->List()->selectionModel()->select(d->List()->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static int RowOf(const VDataTypeMappingDlg* d, const QString& type, const QString& app) {
    for (int r = 0; r < d->List()->GetItemCount(); ++r)
      if (d->List()->GetItemText(r, 0) == type && d->List()->GetItemText(r, 1) == app) return r;
    return -1;
  }
  std::map<QString, QByteArray> before;
  RecordingOutputWindow output;
};

// Picks the named type in the selection dialog of Map.
void PickType(QDialog* d, const QString& name) {
  auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
  ASSERT_TRUE(select);
  bool found = false;
  for (int r = 0; r < select->List()->model()->rowCount(); ++r)
    if (select->List()->model()->index(r, 0).data().toString() == name) {
      select->List()->setCurrentIndex(select->List()->model()->index(r, 0));
      found = true;
    }
  ASSERT_TRUE(found) << name.toStdString();
  Click(select, kIdOk);
}

// A command on the row of (component type, application type), or Find Mapping (no row); Map
// picks the type named.
struct Step {
  QString type, app;
  int command;
  QString pick;
};
// What a case writes: in the file, the text `from` (its first place) becomes `to`.
struct Edit {
  QString file, from, to;
};
struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<Edit> edits;
  int answer = kModalOk;
  // What the content model and the checker find in the saved files that they did not before.
  QStringList faultsAdded = {};
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const QString kSeatGone =
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/Impl/Gone</IMPLEMENTATION-DATA-TYPE-REF>\r\n"_qs;
const QString kSeatSpeed =
    u"/Types/App/Speed</APPLICATION-DATA-TYPE-REF>\r\n"
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/uint16<"_qs;
QString SeatSpeedAs(const QString& type) { return QString(kSeatSpeed).replace(u"uint16"_qs, type); }
const QString kSeatSetRef =
    u"\t\t\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/SharedMaps</DATA-TYPE-MAPPING-REF>\r\n"_qs;
const QString kSeatSetEnd = u"\t\t\t\t\t</DATA-TYPE-MAPS>\r\n\t\t\t\t</DATA-TYPE-MAPPING-SET>\r\n"_qs;

const QString kSharedMapsDiffer =
    u"checker: [error]   40007: /Mappings/SharedMaps: the element is defined differently in 'seat.arxml' and 'mirror.arxml' "
    u"(DATA-TYPE-MAPS/DATA-TYPE-MAP/IMPLEMENTATION-DATA-TYPE-REF; the first holds)."_qs;

const Case kCases[] = {
    {"OkUnchanged", {}, {}},
    // The map's implementation type is in no file: Unmap takes the dangling reference away.
    {"UnmapTheMapOfATypeInNoFile",
     {{"", "", dtm::kFindMapping, ""}, {"Seat", "Ratio", dtm::kIgnore, ""}, {"Seat", "OnOff", dtm::kUnmap, ""}},
     {{"seat.arxml", kSeatGone, ""}}},
    // A map that names no implementation type: mapped and unmapped again, it stays as it is.
    {"MapAndUnmapAMapWithoutAType", {{"Mirror", "Label", dtm::kMap, "uint8"}, {"Mirror", "Label", dtm::kUnmap, ""}}, {}},
    // Both component types use the first map of Speed (the set holds three): it changes in the
    // seat's file, the other two stay.
    // The mirror's file keeps its own map of Speed, which now differs from the seat's.
    {"MapTheSharedMap",
     {{"Mirror", "Speed", dtm::kMap, "sint32"}},
     {{"seat.arxml", kSeatSpeed, SeatSpeedAs(u"sint32"_qs)}},
     kModalOk,
     {kSharedMapsDiffer}},
    // The last row's type holds.
    {"MapTheSharedMapFromBothRows",
     {{"Seat", "Speed", dtm::kMap, "sint16"}, {"Mirror", "Speed", dtm::kMap, "sint32"}},
     {{"seat.arxml", kSeatSpeed, SeatSpeedAs(u"sint32"_qs)}},
     kModalOk,
     {kSharedMapsDiffer}},
    // The proposals: the dangling reference gets its platform type; the unmapped Ratio a map in
    // a new set, which the seat names after the set it named.
    {"FindMapping",
     {{"", "", dtm::kFindMapping, ""}},
     {{"seat.arxml", kSeatGone, QString(kSeatGone).replace(u"/Types/Impl/Gone"_qs, u"/AUTOSAR_Platform/ImplementationDataTypes/boolean"_qs)},
      {"seat.arxml", kSeatSetRef, kSeatSetRef + QString(kSeatSetRef).replace(u"SharedMaps"_qs, u"DataTypeMappings_PNT"_qs)},
      {"seat.arxml", kSeatSetEnd + u"\t\t\t</ELEMENTS>"_qs,
       kSeatSetEnd +
           u"\t\t\t\t<DATA-TYPE-MAPPING-SET UUID=\"*\">\r\n"
           u"\t\t\t\t\t<SHORT-NAME>DataTypeMappings_PNT</SHORT-NAME>\r\n"
           u"\t\t\t\t\t<DATA-TYPE-MAPS>\r\n"
           u"\t\t\t\t\t\t<DATA-TYPE-MAP>\r\n"
           u"\t\t\t\t\t\t\t<APPLICATION-DATA-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Types/App/Ratio</APPLICATION-DATA-TYPE-REF>\r\n"
           u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/sint32</IMPLEMENTATION-DATA-TYPE-REF>\r\n"
           u"\t\t\t\t\t\t</DATA-TYPE-MAP>\r\n"_qs + kSeatSetEnd + u"\t\t\t</ELEMENTS>"_qs}}},
    {"CancelAfterEveryKindOfEdit",
     {{"", "", dtm::kFindMapping, ""},
      {"Seat", "OnOff", dtm::kUnmap, ""},
      {"Mirror", "Speed", dtm::kMap, "sint32"},
      {"Mirror", "Label", dtm::kMap, "uint8"}},
     {},
     kModalCancel},
};

class DataTypeMappingFileCases : public DataTypeMappingFilesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DataTypeMappingFileCases, WritesOnlyTheMapsEditedInTheirFilesForm) {
  const Case& c = GetParam();
  const FaultsOnDisk faultsBefore = Faults(u"DemoEcu"_qs);
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  QString pick;
  ScopedDialogScript script([&](QDialog* d) {
    if (d != &dialog) return PickType(d, pick);
    auto* m = static_cast<VDataTypeMappingDlg*>(d);
    Click(m, dtm::kAllowIncompatible);
    for (const Step& s : c.steps) {
      if (s.command == dtm::kFindMapping) {
        Click(m, dtm::kFindMapping);
        continue;
      }
      const int row = RowOf(m, s.type, s.app);
      ASSERT_GE(row, 0) << s.type.toStdString() << "|" << s.app.toStdString();
      Select(m, row);
      pick = s.pick;
      ASSERT_TRUE(m->IsCommandEnabled(s.command)) << s.type.toStdString() << "|" << s.app.toStdString();
      m->RunCommand(s.command);
    }
    if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
      m->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath(u"data_type_mapping_"_qs + QString::fromLatin1(c.name) + u".png"_qs));
    Click(m, c.answer == kModalOk ? kIdOk : kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), c.answer);
  if (c.edits.empty()) {
    // Nothing to write: no event, the workspace unmodified, every file as it was.
    EXPECT_EQ(events->batches, 0) << events->lines.join(u'\n').toStdString();
    VARIANT_BOOL modified = VARIANT_TRUE;
    t.Root()->GetIsModified(&modified);
    EXPECT_EQ(modified, VARIANT_FALSE);
  }
  ASSERT_EQ(t.Root()->Save(), S_OK);
  for (const QString& f : Files()) {
    QString expected = QString::fromUtf8(before[f]);
    for (const Edit& e : c.edits) {
      if (e.file != f) continue;
      const qsizetype at = expected.indexOf(e.from);
      ASSERT_GE(at, 0) << e.from.toStdString();
      expected.replace(at, e.from.size(), e.to);
    }
    QString saved = QString::fromUtf8(Bytes(f));
    saved.replace(QRegularExpression(u"(<DATA-TYPE-MAPPING-SET UUID=\")[0-9a-f-]{36}(\">\r\n\t*<SHORT-NAME>DataTypeMappings_PNT<)"_qs),
                  u"\\1*\\2"_qs);
    EXPECT_EQ(saved.toStdString(), expected.toStdString()) << f.toStdString();
  }
  EXPECT_EQ(NewFaultsSince(faultsBefore), c.faultsAdded);
}

INSTANTIATE_TEST_SUITE_P(Edits, DataTypeMappingFileCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
