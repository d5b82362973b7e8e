// The "Data Type Mapping" dialog on component files as other tools write them: one file per
// component type, each repeating the part of a shared mapping set it needs (CRLF and tabs in one,
// one-line maps and `<X />` in the other), a map whose implementation type is in no file, a map
// without an implementation type and an application type mapped more than once; and a shared
// mapping set that two component files repeat whole, each copy in its own form.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/bo/model_service_rules.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/model_service/model_service.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/output_sink.h"
#include "tests/schema_check.h"

namespace dtm = dtm_ctl;

namespace {

class DataTypeMappingFilesTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return u"data_type_mapping_files"_qs; }
  QStringList FixtureFiles() const override {
    return QStringList{QStringLiteral(MR_TEST_DATA "/arxml/data_type_mapping/platform.arxml"),
                       QStringLiteral(MR_TEST_DATA "/arxml/data_type_mapping/types.arxml")} +
           Files();
  }
  // The fixture's own files, which the cases compare byte for byte.
  virtual QStringList Files() const { return {u"seat.arxml"_qs, u"mirror.arxml"_qs, u"ecu.arxml"_qs}; }
  // The set new maps go into (empty: the dialog's own, made in /Mappings).
  virtual QString DefaultSet() const { return {}; }
  void SetUp() override {
    DialogTest::SetUp();
    InitModelServiceRules();
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets, u"/Mappings"_qs,
                                     &refused),
              S_OK);
    if (!DefaultSet().isEmpty()) {
      ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet, DefaultSet(), &refused), S_OK);
    }
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    for (const QString& f : Files()) before[f] = Bytes(f);
    ResetEvents();
  }
  void TearDown() override {
    mr::objsrv::SetDataTypeMappingHooks({});
    mr::objsrv::SetDataTypeJudge(nullptr);
    DialogTest::TearDown();
  }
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
struct MappingEdit {
  QString file, from, to;
};
struct MappingCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<MappingEdit> edits;
  int answer = kModalOk;
  // What the content model and the checker find in the saved files that they did not before.
  QStringList faultsAdded = {};
};
std::ostream& operator<<(std::ostream& os, const MappingCase& c) { return os << c.name; }

const QString kSeatGone =
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/Impl/Gone</IMPLEMENTATION-DATA-TYPE-REF>\r\n"_qs;
const QString kSeatSpeed =
    u"/Types/App/Speed</APPLICATION-DATA-TYPE-REF>\r\n"
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/uint16<"_qs;
QString SeatSpeedAs(const QString& type) { return QString(kSeatSpeed).replace(u"uint16"_qs, type); }
const QString kSeatSetRef =
    u"\t\t\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/SharedMaps</DATA-TYPE-MAPPING-REF>\r\n"_qs;
const QString kSeatSetEnd = u"\t\t\t\t\t</DATA-TYPE-MAPS>\r\n\t\t\t\t</DATA-TYPE-MAPPING-SET>\r\n"_qs;

const QString kMirrorSpeed =
    u"/Types/App/Speed</APPLICATION-DATA-TYPE-REF><IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">"
    u"/AUTOSAR_Platform/ImplementationDataTypes/uint16<"_qs;
QString MirrorSpeedAs(const QString& type) { return QString(kMirrorSpeed).replace(u"uint16"_qs, type); }

const MappingCase kMappingCases[] = {
    {"OkUnchanged", {}, {}},
    // The map's implementation type is in no file: Unmap takes the dangling reference away.
    {"UnmapTheMapOfATypeInNoFile",
     {{"", "", dtm::kFindMapping, ""}, {"Seat", "Ratio", dtm::kIgnore, ""}, {"Seat", "OnOff", dtm::kUnmap, ""}},
     {{"seat.arxml", kSeatGone, ""}}},
    // A map that names no implementation type: mapped and unmapped again, it stays as it is.
    {"MapAndUnmapAMapWithoutAType", {{"Mirror", "Label", dtm::kMap, "uint8"}, {"Mirror", "Label", dtm::kUnmap, ""}}, {}},
    // Both component types use the first map of Speed (the set holds three): it changes in the
    // seat's file, and so does the mirror's copy of it (the same map, in the set's other part),
    // so that the files do not define the set differently; the seat's second map of Speed stays.
    {"MapTheSharedMap",
     {{"Mirror", "Speed", dtm::kMap, "sint32"}},
     {{"seat.arxml", kSeatSpeed, SeatSpeedAs(u"sint32"_qs)}, {"mirror.arxml", kMirrorSpeed, MirrorSpeedAs(u"sint32"_qs)}}},
    // The last row's type holds.
    {"MapTheSharedMapFromBothRows",
     {{"Seat", "Speed", dtm::kMap, "sint16"}, {"Mirror", "Speed", dtm::kMap, "sint32"}},
     {{"seat.arxml", kSeatSpeed, SeatSpeedAs(u"sint32"_qs)}, {"mirror.arxml", kMirrorSpeed, MirrorSpeedAs(u"sint32"_qs)}}},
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

class DataTypeMappingFileCases : public DataTypeMappingFilesTest, public ::testing::WithParamInterface<MappingCase> {
 protected:
  void Run(const MappingCase& c);
};

void DataTypeMappingFileCases::Run(const MappingCase& c) {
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
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  for (const QString& f : Files()) {
    QString expected = QString::fromUtf8(before[f]);
    for (const MappingEdit& e : c.edits) {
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

TEST_P(DataTypeMappingFileCases, WritesOnlyTheMapsEditedInTheirFilesForm) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Edits, DataTypeMappingFileCases, ::testing::ValuesIn(kMappingCases),
                         [](const ::testing::TestParamInfo<MappingCase>& i) { return std::string(i.param.name); });

// Two component files that repeat the shared set whole (the same maps; CRLF and tabs in the
// door's, the window's written compact on one line): the set is one element of two parts, each
// map one child per file. The new maps go into the shared set.
class DataTypeMappingSplitSetCases : public DataTypeMappingFileCases {
 protected:
  QString FixtureFolder() const override { return u"data_type_mapping_split"_qs; }
  QStringList Files() const override { return {u"door.arxml"_qs, u"window.arxml"_qs, u"ecu.arxml"_qs}; }
  QString DefaultSet() const override { return u"/Mappings/SharedMaps"_qs; }
};

const QString kDoorSpeed =
    u"/Types/App/Speed</APPLICATION-DATA-TYPE-REF>\r\n"
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/uint16<"_qs;
const QString kDoorTemperature =
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/sint16</IMPLEMENTATION-DATA-TYPE-REF>\r\n"_qs;
const QString kWindowTemperature =
    u"<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/sint16</IMPLEMENTATION-DATA-TYPE-REF>"_qs;
const QString kDoorMapsEnd = u"\t\t\t\t\t</DATA-TYPE-MAPS>\r\n"_qs;
const QString kDoorLabelMap =
    u"\t\t\t\t\t\t<DATA-TYPE-MAP>\r\n"
    u"\t\t\t\t\t\t\t<APPLICATION-DATA-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Types/App/Label</APPLICATION-DATA-TYPE-REF>\r\n"
    u"\t\t\t\t\t\t\t<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/AUTOSAR_Platform/ImplementationDataTypes/uint8</IMPLEMENTATION-DATA-TYPE-REF>\r\n"
    u"\t\t\t\t\t\t</DATA-TYPE-MAP>\r\n"_qs;

const MappingCase kSplitSetCases[] = {
    {"OkUnchanged", {}, {}},
    // A map changed or unmapped from either component's row changes in both files, each in its
    // own form: the parts keep agreeing.
    {"MapFromTheSecondFilesRow",
     {{"Window", "Speed", dtm::kMap, "sint32"}},
     {{"door.arxml", kDoorSpeed, QString(kDoorSpeed).replace(u"uint16"_qs, u"sint32"_qs)},
      {"window.arxml", kMirrorSpeed, MirrorSpeedAs(u"sint32"_qs)}}},
    {"UnmapFromTheFirstFilesRow",
     {{"Door", "Temperature", dtm::kUnmap, ""}},
     {{"door.arxml", kDoorTemperature, ""}, {"window.arxml", kWindowTemperature, ""}}},
    // A new map goes where the object server puts a new child of a split element: into the
    // first file's part (the other part lacks it, which the parts allow).
    {"MapANewPairChangeOneUnmapOne",
     {{"Door", "Label", dtm::kMap, "uint8"},
      {"Window", "Speed", dtm::kMap, "sint32"},
      {"Window", "Temperature", dtm::kUnmap, ""}},
     {{"door.arxml", kDoorSpeed, QString(kDoorSpeed).replace(u"uint16"_qs, u"sint32"_qs)},
      {"door.arxml", kDoorTemperature, ""},
      {"door.arxml", kDoorMapsEnd, kDoorLabelMap + kDoorMapsEnd},
      {"window.arxml", kMirrorSpeed, MirrorSpeedAs(u"sint32"_qs)},
      {"window.arxml", kWindowTemperature, ""}}},
    {"CancelAfterEveryKindOfEdit",
     {{"Door", "Label", dtm::kMap, "uint8"},
      {"Window", "Speed", dtm::kMap, "sint32"},
      {"Door", "Temperature", dtm::kUnmap, ""}},
     {},
     kModalCancel},
};

TEST_P(DataTypeMappingSplitSetCases, WritesEachCopyOfAMapInItsFilesForm) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Edits, DataTypeMappingSplitSetCases, ::testing::ValuesIn(kSplitSetCases),
                         [](const ::testing::TestParamInfo<MappingCase>& i) { return std::string(i.param.name); });

// The window's file open read-only: its copies stay as they are, and the rest is written as the
// user asked; the checker then finds the two parts disagreeing, which only a writable file could
// mend.
class DataTypeMappingReadOnlyCopyCases : public DataTypeMappingSplitSetCases {
 protected:
  DataTypeMappingReadOnlyCopyCases() { readOnlyFiles << u"window.arxml"_qs; }
};

const QString kSplitMapsDiffer =
    u"checker: [error]   40007: /Mappings/SharedMaps: the element is defined differently in 'door.arxml' and 'window.arxml' "
    u"(DATA-TYPE-MAPS/DATA-TYPE-MAP/IMPLEMENTATION-DATA-TYPE-REF; the first holds)."_qs;

const MappingCase kReadOnlyCopyCases[] = {
    {"MapFromTheReadOnlyFilesRow",
     {{"Window", "Speed", dtm::kMap, "sint32"}},
     {{"door.arxml", kDoorSpeed, QString(kDoorSpeed).replace(u"uint16"_qs, u"sint32"_qs)}},
     kModalOk,
     {kSplitMapsDiffer}},
};

TEST_P(DataTypeMappingReadOnlyCopyCases, WritesTheCopiesInWritableFilesOnly) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Edits, DataTypeMappingReadOnlyCopyCases, ::testing::ValuesIn(kReadOnlyCopyCases),
                         [](const ::testing::TestParamInfo<MappingCase>& i) { return std::string(i.param.name); });

}  // namespace
