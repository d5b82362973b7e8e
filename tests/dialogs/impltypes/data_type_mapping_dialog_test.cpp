// The "Data Type Mapping" dialog of an ECU project on component files as other tools write them:
// the rows the project's component types give, Find Mapping with platform and custom types,
// Map, Ignore and Unmap, OK writing the maps and each component type's mapping set reference
// once, Cancel writing nothing, and read-only component types.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QRegularExpression>

#include "core/bo/model_service_rules.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/schema.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/output_sink.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace dtm = dtm_ctl;
namespace kind = mr::objsrv::kind;

namespace {

class DataTypeMappingDialogTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return u"data_type_mapping"_qs; }
  QStringList FixtureFiles() const override {
    return {u"platform.arxml"_qs, u"types.arxml"_qs, u"brake.arxml"_qs, u"dash.arxml"_qs, u"ecu.arxml"_qs};
  }
  void SetUp() override {
    DialogTest::SetUp();
    InitModelServiceRules();
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets, u"/Mappings"_qs,
                                     &refused),
              S_OK);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    ResetEvents();
  }
  void TearDown() override {
    mr::objsrv::SetDataTypeMappingHooks({});
    mr::objsrv::SetDataTypeJudge(nullptr);
    DialogTest::TearDown();
  }
  // "component type|application type|category|implementation type|set|state" per list row, in
  // the list's order, with "!" behind a red row.
  static QStringList Rows(const VDataTypeMappingDlg* d) {
    QStringList rows;
    VAdvancedListCtrl* list = d->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 6; ++c) cells << list->GetItemText(r, c);
      rows << cells.join(u'|') + (VDataTypeMappingDlg::IsRowRed(*d->RowAt(r)) ? u"!"_qs : QString());
    }
    return rows;
  }
  static void Select(VDataTypeMappingDlg* d, std::initializer_list<int> rows) {
    d->List()->clearSelection();
    for (int r : rows)
      d->List()->selectionModel()->select(d->List()->model()->index(r, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static int RowOf(const VDataTypeMappingDlg* d, const QString& type, const QString& app) {
    for (int r = 0; r < d->List()->GetItemCount(); ++r)
      if (d->List()->GetItemText(r, 0) == type && d->List()->GetItemText(r, 1) == app) return r;
    return -1;
  }
  QString Setting(const QString& section, const QString& key) {
    QString v;
    t.Root()->ReadSetting(section, key, &v);
    return v;
  }
  bool Modified() {
    VARIANT_BOOL m = VARIANT_FALSE;
    t.Root()->GetIsModified(&m);
    return m == VARIANT_TRUE;
  }
  RecordingOutputWindow output;
};

TEST_F(DataTypeMappingDialogTest, RowsOfTheProjectAndPlatformTypesStoredOnOk) {
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  QStringList opened, proposed;
  const int result = RunScripted<VDataTypeMappingDlg, VDataTypeMappingDlg>(dialog, [&](VDataTypeMappingDlg* d) {
    opened = Rows(d);
    EXPECT_FALSE(FindControl(d, dtm::kReset)->isEnabled());
    EXPECT_FALSE(FindControl(d, dtm::kApplyNow)->isEnabled());
    EXPECT_FALSE(FindControl(d, dtm::kCreatePrimitive)->isEnabled());  // only with custom types
    EXPECT_EQ(EditOf(d, dtm::kPlatformPackage)->text(), u"/AUTOSAR_Platform/ImplementationDataTypes"_qs);
    Click(d, dtm::kFindMapping);
    proposed = Rows(d);
    EXPECT_TRUE(FindControl(d, dtm::kApplyNow)->isEnabled());
    Click(d, kIdOk);
  });
  EXPECT_EQ(result, kModalOk);
  EXPECT_EQ(opened, QStringList({
                        "Brake|OnOff|boolean|float32|BrakeMaps|exists!",
                        "Brake|Position|record|-|-|-",
                        "Brake|Ratio|value|-|-|-",
                        "Brake|Speed|value|uint16|BrakeMaps|exists",
                        "Dash|Label|string|-|-|-",
                        "Dash|OnOff|boolean|-|-|-",
                        "Dash|Position|record|-|-|-",
                        "Dash|Samples|array|-|-|-",
                        "Dash|Speed|value|-|-|-",
                        "Dash|Temperature|value|-|-|-",
                    }));
  // Platform types for the primitive rows (a type another map uses first, flagged or not);
  // records, arrays and strings need custom types.
  EXPECT_EQ(proposed, QStringList({
                          "Brake|OnOff|boolean|float32|BrakeMaps|exists!",
                          "Brake|Position|record|-|-|-",
                          "Brake|Ratio|value|sint32|-|new",
                          "Brake|Speed|value|uint16|BrakeMaps|exists",
                          "Dash|Label|string|-|-|-",
                          "Dash|OnOff|boolean|float32|-|new",  // the type the brake's map uses
                          "Dash|Position|record|-|-|-",
                          "Dash|Samples|array|-|-|-",
                          "Dash|Speed|value|uint16|-|new",
                          "Dash|Temperature|value|sint16|-|new",
                      }));
  // The new set in the default package of mapping sets, named once by each component type, and
  // the workspace's default set from now on.
  EXPECT_EQ(Setting(kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet), u"/Mappings/DataTypeMappings_PNT"_qs);
  // The dash had no behaviour: it gets one that names the set, in the file's own form (CRLF, one
  // element a line); the new behaviour has a UUID of its own.
  QString dash = Saved(u"dash.arxml"_qs);
  dash.replace(QRegularExpression(u"<SWC-INTERNAL-BEHAVIOR UUID=\"[0-9a-f-]{36}\">"_qs), u"<SWC-INTERNAL-BEHAVIOR UUID=\"*\">"_qs);
  const QString component = dash.section(u"<APPLICATION-SW-COMPONENT-TYPE "_qs, 1).section(u"</APPLICATION-SW-COMPONENT-TYPE>"_qs, 0, 0);
  EXPECT_EQ(component,
            u"UUID=\"8a2d7c33-4e5f-4071-8cbd-2e3f4a5b6c02\"><SHORT-NAME>Dash</SHORT-NAME><PORTS>\r\n"
            u"<R-PORT-PROTOTYPE UUID=\"8a2d7c33-4e5f-4071-8cbd-2e3f4a5b6c03\"><SHORT-NAME>DashIn</SHORT-NAME><REQUIRED-INTERFACE-TREF "
            u"DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/DashIf</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>\r\n"
            u"<R-PORT-PROTOTYPE UUID=\"8a2d7c33-4e5f-4071-8cbd-2e3f4a5b6c04\"><SHORT-NAME>BrakeIn</SHORT-NAME><REQUIRED-INTERFACE-TREF "
            u"DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/BrakeIf</REQUIRED-INTERFACE-TREF></R-PORT-PROTOTYPE>\r\n"
            u"</PORTS>\r\n"
            u"<INTERNAL-BEHAVIORS>\r\n"
            u"<SWC-INTERNAL-BEHAVIOR UUID=\"*\">\r\n"
            u"<SHORT-NAME>Dash_InternalBehavior</SHORT-NAME>\r\n"
            u"<DATA-TYPE-MAPPING-REFS>\r\n"
            u"<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/DataTypeMappings_PNT</DATA-TYPE-MAPPING-REF>\r\n"
            u"</DATA-TYPE-MAPPING-REFS>\r\n"
            u"</SWC-INTERNAL-BEHAVIOR>\r\n"
            u"</INTERNAL-BEHAVIORS>\r\n"_qs);
  const QString brake = Saved(u"brake.arxml"_qs);
  EXPECT_TRUE(brake.contains(u"              <DATA-TYPE-MAPPING-REFS>\n"
                             u"                <DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/BrakeMaps</DATA-TYPE-MAPPING-REF>\n"
                             u"                <DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Mappings/DataTypeMappings_PNT</DATA-TYPE-MAPPING-REF>\n"
                             u"              </DATA-TYPE-MAPPING-REFS>"_qs))
      << brake.toStdString();
  EXPECT_TRUE(brake.contains(u"<SHORT-NAME>DataTypeMappings_PNT</SHORT-NAME>"_qs)) << brake.toStdString();
  ComPtr<mr::objsrv::ICollection> maps;
  ASSERT_EQ(Find(u"/Mappings/DataTypeMappings_PNT"_qs)->GetChildrenOfKind(kind::kDataTypeMap, &maps), S_OK);
  int n = 0;
  maps->GetCount(&n);
  EXPECT_EQ(n, 4);
  // The created set is reported in the output window.
  bool reported = false;
  for (const auto& l : output.lines) reported |= l.text == u"Action: 1 implementation data type(s) created\n"_qs;
  EXPECT_TRUE(reported);
}

// Find Mapping says when it finds nothing: with no type for the rows still without a mapping (a
// second search, or custom types with none to make); a search that finds types says nothing, the
// list shows them. (With no row left without a mapping it says so: the README's ECU day.)
TEST_F(DataTypeMappingDialogTest, FindMappingSaysWhenItFindsNothing) {
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  QStringList first, second;
  RunScripted<VDataTypeMappingDlg, VDataTypeMappingDlg>(dialog, [&](VDataTypeMappingDlg* d) {
    Click(d, dtm::kFindMapping);
    first = boxes.texts;
    boxes.texts.clear();
    Click(d, dtm::kFindMapping);
    second = boxes.texts;
    boxes.texts.clear();
    Click(d, kIdCancel);
  });
  EXPECT_EQ(first, QStringList()) << "the first search finds types";
  // The rows the first search found no platform type for are searched again, in vain.
  ASSERT_EQ(second.size(), 1) << second.join(u'|').toStdString();
  EXPECT_TRUE(second.front().startsWith(u"Find Mapping found no implementation data type for the 4 application data types "
                                        u"without a mapping."_qs))
      << second.front().toStdString();
  VDataTypeMappingDlg custom(Item(u"/Ecu/DemoEcu"_qs));
  QStringList none;
  RunScripted<VDataTypeMappingDlg, VDataTypeMappingDlg>(custom, [&](VDataTypeMappingDlg* d) {
    Click(d, dtm::kCustomTypes);
    Click(d, dtm::kFindMapping);
    none = boxes.texts;
    Click(d, kIdCancel);
  });
  ASSERT_EQ(none.size(), 1) << none.join(u'|').toStdString();
  EXPECT_TRUE(none.front().startsWith(u"Find Mapping found no implementation data type for the "_qs)) << none.front().toStdString();
  EXPECT_FALSE(Modified());
}

TEST_F(DataTypeMappingDialogTest, CancelWritesNothing) {
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  const int result = RunScripted<VDataTypeMappingDlg, VDataTypeMappingDlg>(dialog, [&](VDataTypeMappingDlg* d) {
    Click(d, dtm::kCustomTypes);
    EXPECT_TRUE(FindControl(d, dtm::kCreatePrimitive)->isEnabled());
    Click(d, dtm::kCreateComplex);
    Click(d, dtm::kFindMapping);
    EXPECT_EQ(d->List()->GetItemText(RowOf(d, u"Dash"_qs, u"Position"_qs), 5), u"create data type"_qs);
    Click(d, kIdCancel);
  });
  EXPECT_EQ(result, kModalCancel);
  EXPECT_FALSE(Modified());
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(Setting(kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet), QString());
  EXPECT_FALSE(Find(u"/Mappings/DataTypeMappings_PNT"_qs));
}

TEST_F(DataTypeMappingDialogTest, CustomTypesMapIgnoreAndUnmap) {
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  // The selection dialog of Map chooses uint8.
  ScopedDialogScript script([&](QDialog* d) {
    if (d == &dialog) {
      auto* m = static_cast<VDataTypeMappingDlg*>(d);
      Click(m, dtm::kCustomTypes);
      Click(m, dtm::kCreatePrimitive);
      Click(m, dtm::kCreateComplex);
      EditOf(m, dtm::kPostfix)->setText(u"_T"_qs);
      // Ignored before Find Mapping: the row keeps "ignore".
      Select(m, {RowOf(m, u"Dash"_qs, u"Label"_qs)});
      m->RunCommand(dtm::kIgnore);
      EXPECT_TRUE(FindControl(m, dtm::kReset)->isEnabled());
      EXPECT_FALSE(FindControl(m, dtm::kApplyNow)->isEnabled());
      Click(m, dtm::kFindMapping);
      // Unmapping the brake's flagged map clears its type.
      Select(m, {RowOf(m, u"Brake"_qs, u"OnOff"_qs)});
      ASSERT_TRUE(m->IsCommandEnabled(dtm::kUnmap));
      m->RunCommand(dtm::kUnmap);
      EXPECT_EQ(m->List()->GetItemText(RowOf(m, u"Brake"_qs, u"OnOff"_qs), 5), u"user defined"_qs);
      // One row mapped by hand; only types that fit are offered.
      Select(m, {RowOf(m, u"Dash"_qs, u"Temperature"_qs)});
      QMenu menu;
      ASSERT_TRUE(m->BuildListMenu(&menu));
      m->RunCommand(dtm::kMap);
      EXPECT_EQ(m->List()->GetItemText(RowOf(m, u"Dash"_qs, u"Temperature"_qs), 3), u"sint32"_qs);
      Select(m, {});
      QMenu none;
      EXPECT_FALSE(m->BuildListMenu(&none));
      Click(m, kIdOk);
      return;
    }
    auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
    ASSERT_TRUE(select);
    QStringList offered;
    for (int r = 0; r < select->List()->model()->rowCount(); ++r)
      offered << select->List()->model()->index(r, 0).data().toString();
    EXPECT_TRUE(offered.contains(u"sint32"_qs)) << offered.join(u',').toStdString();
    EXPECT_FALSE(offered.contains(u"uint8"_qs)) << offered.join(u',').toStdString();  // -40 does not fit
    for (int r = 0; r < select->List()->model()->rowCount(); ++r)
      if (select->List()->model()->index(r, 0).data().toString() == u"sint32"_qs)
        select->List()->setCurrentIndex(select->List()->model()->index(r, 0));
    Click(select, kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), kModalOk);
  // The brake's map stays, without a type.
  ComPtr<mr::objsrv::ICollection> maps;
  Find(u"/Mappings/BrakeMaps"_qs)->GetChildrenOfKind(kind::kDataTypeMap, &maps);
  ComPtr<IElement> onOff;
  maps->GetItem(2, &onOff);
  QString impl;
  EXPECT_EQ(onOff->GetReferencePath(Prop::MappedImplementationType, &impl), S_FALSE);
  // New types below the data types' default package (none here: beside their application types).
  EXPECT_TRUE(Find(u"/Types/App/Position_T"_qs));
  EXPECT_TRUE(Find(u"/Types/App/Samples_T"_qs));
  EXPECT_FALSE(Find(u"/Types/App/Label_T"_qs));  // ignored
  const QString dash = Saved(u"dash.arxml"_qs);
  EXPECT_EQ(dash.count(u"/Mappings/DataTypeMappings_PNT</DATA-TYPE-MAPPING-REF>"_qs), 1);
}

// A workspace that names no package for mapping sets (as a new one does): OK after Find Mapping
// says why it cannot store the new maps and stays open; nothing is written until a package is
// named, and then OK writes them.
class NoMappingSetPackageTest : public DataTypeMappingDialogTest {
 protected:
  void SetUp() override {
    DataTypeMappingDialogTest::SetUp();
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets, QString(), &refused),
              S_OK);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    ResetEvents();
  }
};

TEST_F(NoMappingSetPackageTest, OkSaysWhyTheNewMapsHaveNowhereToGoAndStaysOpen) {
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  bool stayedOpen = false;
  const int result = RunScripted<VDataTypeMappingDlg, VDataTypeMappingDlg>(dialog, [&](VDataTypeMappingDlg* d) {
    Click(d, dtm::kFindMapping);
    ASSERT_EQ(d->List()->GetItemText(RowOf(d, u"Dash"_qs, u"Speed"_qs), 5), u"new"_qs);
    Click(d, kIdOk);
    stayedOpen = d->isVisible() && d->result() == 0;
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_FALSE(Modified()) << "nothing is written of the refused store";
    // With a package for mapping sets, the same OK writes the maps.
    int refused = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets, u"/Mappings"_qs,
                                     &refused),
              S_OK);
    Click(d, kIdOk);
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.front().contains(u"no default package for data type mapping sets"_qs))
      << boxes.texts.front().toStdString();
  EXPECT_EQ(result, kModalOk);
  EXPECT_TRUE(Find(u"/Mappings/DataTypeMappings_PNT"_qs));
  EXPECT_EQ(Saved(u"dash.arxml"_qs).count(u"/Mappings/DataTypeMappings_PNT</DATA-TYPE-MAPPING-REF>"_qs), 1);
  for (const QString& f : {u"dash.arxml"_qs, u"brake.arxml"_qs})
    EXPECT_EQ(mr::test::SchemaFindings(dir.filePath(f)), QStringList()) << f.toStdString();
}

class ReadOnlyDashTest : public DataTypeMappingDialogTest {
 protected:
  ReadOnlyDashTest() { readOnlyFiles = {u"dash.arxml"_qs}; }
};

TEST_F(ReadOnlyDashTest, RowsOfAReadOnlyComponentTypeAreNeverWritten) {
  VDataTypeMappingDlg dialog(Item(u"/Ecu/DemoEcu"_qs));
  const int result = RunScripted<VDataTypeMappingDlg, VDataTypeMappingDlg>(dialog, [&](VDataTypeMappingDlg* d) {
    EXPECT_EQ(d->List()->GetItemText(RowOf(d, u"Dash"_qs, u"Speed"_qs), 5), u"- (read-only)"_qs);
    Click(d, dtm::kFindMapping);
    EXPECT_EQ(d->List()->GetItemText(RowOf(d, u"Dash"_qs, u"Speed"_qs), 5), u"- (read-only)"_qs);
    EXPECT_EQ(d->List()->GetItemText(RowOf(d, u"Brake"_qs, u"Ratio"_qs), 5), u"new"_qs);
    Click(d, kIdOk);
  });
  EXPECT_EQ(result, kModalOk);
  EXPECT_EQ(Saved(u"dash.arxml"_qs).count(u"DataTypeMappings_PNT"_qs), 0);
  EXPECT_EQ(Saved(u"brake.arxml"_qs).count(u"/Mappings/DataTypeMappings_PNT</DATA-TYPE-MAPPING-REF>"_qs), 1);
}

}  // namespace
