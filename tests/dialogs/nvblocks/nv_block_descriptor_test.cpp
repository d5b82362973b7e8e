// The NV block descriptors of an NV block component type on files as other tools write them (the
// component in a file of its own with CRLF line ends, tabs and UUIDs, its types in another, the
// shared package in both): what the descriptor loads, that a store without a change writes
// nothing, what an edit writes, the one data-set rule of every NvM block need, and when each kind
// of the type's children is new.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QFile>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QRegularExpression>
#include <functional>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/nvblocks/timing_event_selection.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/gui/report_list.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::Prop;

namespace {

#define NV_STORE "/Vehicle/Storage/OdometerStore"

TEST(NvMBlockNeedDataSets, ABlockOfTwoOrMoreDataSetsWithoutErrorCorrectionIsADataSetBlock) {
  struct Case {
    bool setsSet;
    int sets;
    bool reliabilitySet;
    int reliability;
    bool dataSetBlock;
  } cases[] = {
      {true, 0, true, 0, false},  {true, 1, true, 0, false},  {true, 2, true, 0, true},
      {true, 2, true, 1, true},   {true, 2, true, 2, false},  {false, 2, true, 0, false},
      {true, 2, false, 0, false}, {true, 7, true, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NeedIsDataSetBlock(c.setsSet, c.sets, c.reliabilitySet, c.reliability), c.dataSetBlock)
        << c.sets << " " << c.reliability << " " << c.setsSet << c.reliabilitySet;
}

class NvBlockDescriptorTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("store.arxml")};
    DialogTest::SetUp();
    original = Bytes("store.arxml");
    type = LoadType(NV_STORE);
    ASSERT_TRUE(type);
  }
  QByteArray Bytes(const char* file) const {
    QFile f(dir.filePath(QString::fromLatin1(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  VSmartPtr<VComponentTypeDlgData> LoadType(const char* path) {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QString::fromLatin1(path)));
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
    data->editScope = VComponentTypeDlgData::kScopeElements;
    if (!data->Load()) return nullptr;
    return data;
  }
  VNVBlockDescriptorDlgData* Descriptor(const char* name) const {
    for (const auto& d : type->GetNVBlockDescriptors())
      if (d->GetName() == QLatin1String(name)) return d.Get();
    return nullptr;
  }
  QStringList SchemaIssues(const QString& file) {
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(file), tree);
    EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
    QStringList issues;
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask()))
      issues << i;
    return issues;
  }
  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(NvBlockDescriptorTest, LoadsTheBlocksTheNeedAndTheTriggersAsTheFileHasThem) {
  ASSERT_EQ(type->GetNVBlockDescriptors().size(), 2u);
  VNVBlockDescriptorDlgData* d = Descriptor("Odometer");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ramBlockName.Get(), QStringLiteral("OdometerRam"));
  ASSERT_TRUE(d->ramDataType);
  EXPECT_EQ(d->ramDataType->GetName(), QStringLiteral("OdometerRecord"));
  ASSERT_TRUE(d->ramAddressingMethod);
  EXPECT_EQ(d->ramAddressingMethod->GetName(), QStringLiteral("NvRam"));
  EXPECT_TRUE(d->hasRomBlock.Get());
  EXPECT_EQ(d->romBlockName.Get(), QStringLiteral("OdometerRom"));
  EXPECT_EQ(d->romCalibrationAccess.Get(), 0);  // READ-ONLY
  EXPECT_FALSE(d->romAddressingMethod);
  // The ROM block's init value refers to a constant; the RAM block has none.
  EXPECT_EQ(d->romInitValue.Kind(), 4);
  EXPECT_EQ(d->ramInitValue.Kind(), VInitValueField::kNone);
  EXPECT_EQ(d->ramInitValue.DisplayText(), QStringLiteral("<None>"));
  EXPECT_EQ(d->supportDirtyFlag.Get(), VOptionalBoolField::kTrue);
  ASSERT_TRUE(d->periodicTrigger);
  EXPECT_EQ(d->periodicTrigger->GetName(), QStringLiteral("Every100ms"));
  EXPECT_EQ(d->needName.Get(), QStringLiteral("OdometerNeed"));
  struct Attr {
    Prop prop;
    bool set;
    int value;
  } attrs[] = {{Prop::NDataSets, true, 2},         {Prop::Reliability, true, 1},  {Prop::WritingPriority, false, 0},
               {Prop::RestoreAtStart, true, 1},    {Prop::StoreAtShutdown, true, 1}, {Prop::NvReadOnly, false, 0}};
  for (const Attr& a : attrs) {
    VNeedAttributeField* f = d->Attribute(a.prop);
    ASSERT_TRUE(f) << int(a.prop);
    EXPECT_EQ(f->IsSet(), a.set) << int(a.prop);
    if (a.set) {
      EXPECT_EQ(f->Value().toInt(), a.value) << int(a.prop);
    }
  }
  EXPECT_TRUE(d->IsDataSetBlock());
  // The data received event of the port and element the mapping reads.
  const auto triggers = d->DataReceptionTriggers();
  ASSERT_EQ(triggers.size(), 1u);
  QString name;
  triggers[0]->GetShortName(&name);
  EXPECT_EQ(name, QStringLiteral("Arrived"));
  // The other one: no ROM block (what one would be called), no need, nothing left out set.
  VNVBlockDescriptorDlgData* spare = Descriptor("Spare");
  ASSERT_TRUE(spare);
  EXPECT_FALSE(spare->hasRomBlock.Get());
  EXPECT_EQ(spare->romBlockName.Get(), QStringLiteral("ROM_Spare"));
  EXPECT_TRUE(spare->needName.Get().isEmpty());
  EXPECT_EQ(spare->supportDirtyFlag.Get(), VOptionalBoolField::kLeftOut);
  EXPECT_FALSE(spare->IsDataSetBlock());
}

TEST_F(NvBlockDescriptorTest, AStoreWithoutAChangeWritesNothing) {
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("store.arxml"));
  EXPECT_EQ(Bytes("store.arxml"), original);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(NvBlockDescriptorTest, EditsAreWrittenInTheFilesFormAndCheckClean) {
  VNVBlockDescriptorDlgData* d = Descriptor("Odometer");
  ASSERT_TRUE(d);
  // The ROM block goes, the dirty flag is left out, the trigger cleared, the need renamed and
  // given a writing priority; the RAM block takes another addressing method (none).
  d->hasRomBlock = false;
  d->supportDirtyFlag.Set(VOptionalBoolField::kLeftOut);
  d->periodicTrigger.Set(nullptr);
  d->needName = QStringLiteral("TripNeed");
  VNeedAttributeField* priority = d->Attribute(Prop::WritingPriority);
  ASSERT_TRUE(priority);
  priority->SetSet(true);
  priority->SetValue(2);
  d->ramAddressingMethod.Set(nullptr);
  // A second descriptor gets a ROM block and a need of its own.
  VNVBlockDescriptorDlgData* spare = Descriptor("Spare");
  ASSERT_TRUE(spare);
  spare->hasRomBlock = true;
  spare->romDataType.SetElement(Find(QStringLiteral("/Shared/uint16")).Get());
  spare->needName = QStringLiteral("SpareNeed");
  ASSERT_EQ(d->Validate(), -1);
  ASSERT_EQ(spare->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("store.arxml"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // The file keeps its CRLF line ends and its UUIDs; what changed is written in its place.
  EXPECT_FALSE(saved.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
  EXPECT_TRUE(saved.contains(QStringLiteral("<NV-BLOCK-NEEDS UUID=\"28D7F5A0-B6C3-4E91-8A4D-0E93C7B15F62\">\r\n"
                                            "\t\t\t\t\t\t\t\t\t\t<SHORT-NAME>TripNeed</SHORT-NAME>")));
  EXPECT_TRUE(saved.contains(QStringLiteral("<WRITING-PRIORITY>HIGH</WRITING-PRIORITY>")));
  EXPECT_FALSE(saved.contains(QStringLiteral("OdometerRom")));
  EXPECT_FALSE(saved.contains(QStringLiteral("<SUPPORT-DIRTY-FLAG>")));
  EXPECT_FALSE(saved.contains(QStringLiteral("<TIMING-EVENT-REF")));
  EXPECT_FALSE(saved.contains(QStringLiteral("/Shared/NvRam</SW-ADDR-METHOD-REF>")));
  // The mapping stays as it was.
  EXPECT_TRUE(saved.contains(QStringLiteral("/Vehicle/NvTypes/OdometerRecord/Count</TARGET-DATA-PROTOTYPE-REF>")));
  // The spare's need, with what a new need sets, and its ROM block after its RAM block.
  const qsizetype spareAt = saved.indexOf(QStringLiteral("<SHORT-NAME>Spare</SHORT-NAME>"));
  ASSERT_NE(spareAt, -1);
  const qsizetype needAt = saved.indexOf(QStringLiteral("<SHORT-NAME>SpareNeed</SHORT-NAME>"), spareAt);
  const qsizetype ramAt = saved.indexOf(QStringLiteral("<SHORT-NAME>SpareRam</SHORT-NAME>"), spareAt);
  const qsizetype romAt = saved.indexOf(QStringLiteral("<SHORT-NAME>ROM_Spare</SHORT-NAME>"), spareAt);
  EXPECT_NE(needAt, -1);
  EXPECT_LT(needAt, ramAt);
  EXPECT_LT(ramAt, romAt);
  EXPECT_NE(saved.indexOf(QStringLiteral("<N-DATA-SETS>0</N-DATA-SETS>"), spareAt), -1);
  EXPECT_TRUE(SchemaIssues(QStringLiteral("store.arxml")).isEmpty())
      << SchemaIssues(QStringLiteral("store.arxml")).join("\n").toStdString();
  const WorkspaceCheck check = CheckSaved(QStringLiteral("OdometerStore"));
  EXPECT_TRUE(check.Errors().isEmpty()) << check.Text();
  // Read again, the descriptors are what was stored.
  type = LoadType(NV_STORE);
  ASSERT_TRUE(type);
  d = Descriptor("Odometer");
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->hasRomBlock.Get());
  EXPECT_EQ(d->needName.Get(), QStringLiteral("TripNeed"));
  EXPECT_EQ(d->Attribute(Prop::WritingPriority)->Value().toInt(), 2);
}

// Another ROM data type chosen through "..." leaves the ROM block without its init value (it was
// one of the former type); OK writes the block without it.
TEST_F(NvBlockDescriptorTest, AnotherRomDataTypeLeavesTheRomBlockWithoutItsInitValue) {
  VNVBlockDescriptorDlgData* d = Descriptor("Odometer");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->romInitValue.Kind(), 4);
  QString before, after;
  Script([&](QDialog* dialog) {
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(dialog)) {
      for (int r = 0; r < select->Model().rowCount(); ++r)
        if (select->Model().Rows()[r].name == QLatin1String("uint16"))
          select->List()->selectionModel()->select(select->Model().index(r, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(dialog, kIdOk);
      return;
    }
    if (!qobject_cast<VNVBlockDescriptorPropSheet*>(dialog)) return;
    before = EditOf(dialog, nv_descriptor_ctl::kRomInitValueEdit)->text();
    Click(dialog, nv_descriptor_ctl::kRomDataTypeButtons[0]);
    after = EditOf(dialog, nv_descriptor_ctl::kRomInitValueEdit)->text();
    Click(dialog, kIdOk);
  });
  VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(d)};
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  SetModalDialogRunner({});
  // A reference shows the value of the constant it names.
  EXPECT_EQ(before, QStringLiteral("{0,0}"));
  EXPECT_EQ(after, QStringLiteral("<None>"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString saved = Saved(QStringLiteral("store.arxml"));
  const qsizetype rom = saved.indexOf(QStringLiteral("<SHORT-NAME>OdometerRom</SHORT-NAME>"));
  ASSERT_NE(rom, -1);
  const qsizetype end = saved.indexOf(QStringLiteral("</ROM-BLOCK>"), rom);
  const QString block = saved.mid(rom, end - rom);
  EXPECT_TRUE(block.contains(QStringLiteral("<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/uint16</TYPE-TREF>")))
      << block.toStdString();
  EXPECT_FALSE(block.contains(QStringLiteral("INIT-VALUE"))) << block.toStdString();
  // The RAM block is as it was.
  EXPECT_TRUE(saved.contains(QStringLiteral("<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Vehicle/NvTypes/OdometerRecord</TYPE-TREF>")));
}

// A new descriptor, as the NV block table makes one: its RAM block and need are written with it.
TEST_F(NvBlockDescriptorTest, ANewDescriptorIsWrittenWithItsRamBlockAndNeed) {
  VSmartPtr<VNVBlockDescriptorDlgData> d(new VNVBlockDescriptorDlgData(type.Get(), nullptr));
  ASSERT_TRUE(d->Load(false));
  EXPECT_TRUE(d->IsNew());
  d->SetName(QStringLiteral("Fresh"));
  d->ramBlockName = QStringLiteral("RAM_Fresh");
  d->needName = QStringLiteral("NVNeed_Fresh");
  // Without a RAM data type it is refused.
  EXPECT_EQ(d->Validate(), nv_descriptor_ctl::kRamDataTypeButtons[0]);
  EXPECT_EQ(boxes.texts.size(), 1);
  d->ramDataType.SetElement(Find(QStringLiteral("/Shared/uint16")).Get());
  ASSERT_EQ(d->Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(d.Get()));
  EXPECT_TRUE(type->HasNVBlockDescriptor(d.Get()));
  const QString saved = Saved(QStringLiteral("store.arxml"));
  const qsizetype at = saved.indexOf(QStringLiteral("<SHORT-NAME>Fresh</SHORT-NAME>"));
  ASSERT_NE(at, -1);
  EXPECT_NE(saved.indexOf(QStringLiteral("<SHORT-NAME>NVNeed_Fresh</SHORT-NAME>"), at), -1);
  EXPECT_NE(saved.indexOf(QStringLiteral("<SHORT-NAME>RAM_Fresh</SHORT-NAME>"), at), -1);
  EXPECT_NE(saved.indexOf(QStringLiteral("<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/uint16</TYPE-TREF>"), at), -1);
  EXPECT_TRUE(SchemaIssues(QStringLiteral("store.arxml")).isEmpty())
      << SchemaIssues(QStringLiteral("store.arxml")).join("\n").toStdString();
}

// The descriptor's page on a component other tools wrote (LF, spaces, lower-case UUIDs, a
// comment), through its modal sheet.
// The page's lower part: "Writing Runnables" with its line, above the periodic trigger, and the
// data reception triggers in three columns (the event's image, "Trigger" as port and element,
// "Runnable"), sorted by a header click; looking writes nothing.
TEST_F(NvBlockDescriptorTest, ThePageShowsTheWritingRunnablesAndTheReceptionTriggers) {
  VNVBlockDescriptorDlgData* d = Descriptor("Odometer");
  ASSERT_TRUE(d);
  QString label;
  bool lineIsLine = false, lineAboveTrigger = false, labelBesideLine = false;
  QStringList headings, cells;
  QList<int> widths;
  bool imaged = false;
  Script([&](QDialog* dlg) {
    dlg->show();
    QApplication::processEvents();
    QLabel* heading = nullptr;
    for (QLabel* l : dlg->findChildren<QLabel*>())
      if (l->text() == u"Writing Runnables"_qs) heading = l;
    QWidget* place = dlg->findChild<QWidget*>(QString::number(nv_descriptor_ctl::kWritingRunnablesLine));
    QFrame* line = place ? place->findChild<QFrame*>() : nullptr;
    // The periodic trigger's edit, in its group below the line.
    QWidget* group = EditOf(dlg, nv_descriptor_ctl::kTriggerEdit);
    if (heading) label = heading->text();
    if (line && group && heading) {
      lineIsLine = line->frameShape() == QFrame::HLine;
      const QPoint at = line->mapTo(dlg, QPoint(0, 0)), groupAt = group->mapTo(dlg, QPoint(0, 0));
      const QPoint labelAt = heading->mapTo(dlg, QPoint(0, 0));
      lineAboveTrigger = at.y() < groupAt.y();
      KeepScreenshot(dlg, "nv_block_writing_runnables");
      labelBesideLine = labelAt.x() < at.x() && labelAt.y() < groupAt.y();
    }
    auto* list = dlg->findChild<VAdvancedListCtrl*>(QString::number(nv_descriptor_ctl::kReceptionTriggers));
    if (list) {
      for (int c = 0; c < list->GetColumnCount(); ++c) {
        headings << list->model()->headerData(c, Qt::Horizontal).toString();
        widths << list->header()->sectionSize(c);
      }
      for (int r = 0; r < list->GetItemCount(); ++r)
        cells << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1) + u'|' + list->GetItemText(r, 2);
      imaged = list->GetItemCount() > 0 && !list->model()->index(0, 0).data(Qt::DecorationRole).isNull();
    }
    Click(dlg, kIdCancel);
  });
  VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(d)};
  sheet.DoModal();
  SetModalDialogRunner({});
  EXPECT_EQ(label, u"Writing Runnables"_qs);
  EXPECT_TRUE(lineIsLine);
  EXPECT_TRUE(lineAboveTrigger);
  EXPECT_TRUE(labelBesideLine);
  EXPECT_EQ(headings, (QStringList{u""_qs, u"Trigger"_qs, u"Runnable"_qs}));
  EXPECT_EQ(widths, (QList<int>{25, 200, 200}));
  EXPECT_EQ(cells, QStringList{u"|NvIn.Count|Write"_qs});
  EXPECT_TRUE(imaged);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Bytes("store.arxml"), original);
}

class NvDescriptorPageTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("timers.arxml")};
    DialogTest::SetUp();
    QFile f(dir.filePath(QStringLiteral("timers.arxml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = f.readAll();
    LoadHours();
  }
  // The descriptor as a sheet of the program gets it: from its type's data, read anew.
  void LoadHours() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Timers/Clock")));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    ASSERT_EQ(type->GetNVBlockDescriptors().size(), 1u);
    hours = type->GetNVBlockDescriptors().front().Get();
  }
  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
  VNVBlockDescriptorDlgData* hours = nullptr;
};

// "Select Periodic Trigger": each timing event with its period, runnable and name, an event that
// starts no runnable left out without hiding the ones after it, the filter keeping the columns;
// the choice shows in the page and is written in the descriptor's place.
TEST_F(NvDescriptorPageTest, TheTriggerIsChosenAmongTheTimingEventsByPeriodAndRunnable) {
  EXPECT_EQ(VDataSelectTimingEventsDlg::PeriodText(0.01), QStringLiteral("10 msec"));
  EXPECT_EQ(VDataSelectTimingEventsDlg::PeriodText(0.5), QStringLiteral("500 msec"));
  EXPECT_EQ(VDataSelectTimingEventsDlg::PeriodText(2), QStringLiteral("2 sec"));
  EXPECT_EQ(VDataSelectTimingEventsDlg::PeriodText(0.0001), QStringLiteral("100 usec"));
  QStringList rows, filtered, headings;
  QString title, shown, nameBuddy;
  auto cellsOf = [](const VDataSelectDlgBase* select) {
    QStringList out;
    for (const VSelectRow& r : select->Model().Rows()) out << r.cells.join(u'|');
    return out;
  };
  Script([&](QDialog* d) {
    if (auto* select = dynamic_cast<VDataSelectTimingEventsDlg*>(d)) {
      title = select->windowTitle();
      for (int c = 0; c < select->Model().columnCount(); ++c)
        headings << select->Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      rows = cellsOf(select);
      Type(d, select_dlg::kFilterEdit, QStringLiteral("EVERY*"));
      select->OnFilterBy();
      filtered = cellsOf(select);
      for (int r = 0; r < select->Model().rowCount(); ++r)
        if (select->Model().Rows()[r].cells.value(2) == QLatin1String("Every10ms"))
          select->List()->selectionModel()->select(select->Model().index(r, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, kIdOk);
      return;
    }
    if (!qobject_cast<VNVBlockDescriptorPropSheet*>(d)) return;
    // Its "&Name:" leads to the name (Alt+N), and shows no "&".
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->text() == u"&Name:"_qs) nameBuddy = l->buddy() ? l->buddy()->objectName() : u"none"_qs;
    KeepScreenshot(d, "nv_block_descriptor");
    Click(d, nv_descriptor_ctl::kTriggerButtons[0]);
    shown = EditOf(d, nv_descriptor_ctl::kTriggerEdit)->text();
    Click(d, kIdOk);
  });
  VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(hours)};
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  SetModalDialogRunner({});
  EXPECT_EQ(nameBuddy, QString::number(nv_descriptor_ctl::kNameEdit));
  EXPECT_EQ(title, QStringLiteral("Select Periodic Trigger"));
  EXPECT_EQ(headings, (QStringList{"Period", "Runnable", "Name"}));
  // In period order, "Lost" (no runnable) left out.
  EXPECT_EQ(rows, (QStringList{"<None>|-|-", "2 sec|Tick|Every2s", "10 msec|Tick|Every10ms", "100 usec|Tick|Burst"}));
  EXPECT_EQ(filtered, (QStringList{"<None>|-|-", "2 sec|Tick|Every2s", "10 msec|Tick|Every10ms"}));
  EXPECT_EQ(shown, QStringLiteral("10 msec Rnbl: Tick (Every10ms)"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QByteArray expected = original;
  const QByteArray ram = "                <TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/uint16</TYPE-TREF>\n"
                         "              </RAM-BLOCK>\n";
  ASSERT_TRUE(expected.contains(ram));
  expected.replace(ram, ram + "              <TIMING-EVENT-REF DEST=\"TIMING-EVENT\">/Timers/Clock/Clock_Behavior/Every10ms"
                              "</TIMING-EVENT-REF>\n");
  EXPECT_EQ(Saved(QStringLiteral("timers.arxml")).toUtf8(), expected);
}

// The RAM block's init value: its kind chosen in the combo, its value typed in its own sheet; OK
// writes it into the block, Cancel nothing.
TEST_F(NvDescriptorPageTest, TheRamBlocksInitValueIsGivenAKindAndAValue) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    LoadHours();
    QString shown;
    bool propertiesBefore = true;
    Script([&](QDialog* d) {
      if (d->findChild<QWidget*>(QString::number(VNumericConstantDlgData::kValueEdit))) {
        Retype(d, VNumericConstantDlgData::kValueEdit, QStringLiteral("42"));
        Click(d, kIdOk);
        return;
      }
      if (!qobject_cast<VNVBlockDescriptorPropSheet*>(d)) return;
      propertiesBefore = FindControl(d, nv_descriptor_ctl::kRamInitValueProperties)->isEnabled();
      auto* kinds = qobject_cast<QComboBox*>(FindControl(d, nv_descriptor_ctl::kRamInitValueKind));
      ASSERT_TRUE(kinds);
      EXPECT_EQ(kinds->currentText(), QStringLiteral("None"));
      kinds->setCurrentIndex(1);
      emit kinds->activated(1);
      Click(d, nv_descriptor_ctl::kRamInitValueProperties);
      shown = EditOf(d, nv_descriptor_ctl::kRamInitValueEdit)->text();
      Click(d, ok ? kIdOk : kIdCancel);
    });
    VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(hours)};
    sheet.DoModal();
    SetModalDialogRunner({});
    EXPECT_FALSE(propertiesBefore);
    EXPECT_EQ(shown, QStringLiteral("42"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QByteArray saved = Saved(QStringLiteral("timers.arxml")).toUtf8();
    if (!ok) {
      EXPECT_EQ(saved, original);
      continue;
    }
    QByteArray expected = original;
    const QByteArray ram = "                <TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/uint16</TYPE-TREF>\n";
    expected.replace(ram, ram + "                <INIT-VALUE>\n"
                                "                  <NUMERICAL-VALUE-SPECIFICATION>\n"
                                "                    <VALUE>42</VALUE>\n"
                                "                  </NUMERICAL-VALUE-SPECIFICATION>\n"
                                "                </INIT-VALUE>\n");
    EXPECT_EQ(saved, expected);
  }
}

using OwnedChildParent = VComponentTypeDlgData;

// A row of the table: how a child of the kind is made, held by the type and let go.
struct OwnedChildCase {
  const char* kind;
  std::function<VSmartPtr<VDialogData>(VDialogData* parent)> make;
  std::function<void(OwnedChildParent*, VDialogData*)> add;
  std::function<void(OwnedChildParent*, VDialogData*)> remove;
};

template <class Child>
OwnedChildCase OwnedChildRow(const char* kind, void (OwnedChildParent::*add)(Child*),
                             void (OwnedChildParent::*remove)(VDialogData*)) {
  return {kind, [](VDialogData* parent) { return VSmartPtr<VDialogData>(new Child(parent, nullptr)); },
          [add](OwnedChildParent* type, VDialogData* child) { (type->*add)(static_cast<Child*>(child)); },
          [remove](OwnedChildParent* type, VDialogData* child) { (type->*remove)(child); }};
}

// Each kind of a component type's children (parameters, memories, runnables, exclusive areas,
// inter-runnable variables, descriptors) is new while the type's data does not hold it, and only then.
TEST_F(NvBlockDescriptorTest, AChildIsNewUntilItsComponentTypeHoldsIt) {
  using P = OwnedChildParent;
  const OwnedChildCase cases[] = {
      OwnedChildRow("calibration parameter", &P::AddCalibrationParameter, &P::RemoveCalibrationParameter),
      OwnedChildRow("per-instance memory", &P::AddPerInstanceMemory, &P::RemovePerInstanceMemory),
      OwnedChildRow("runnable", &P::AddRunnable, &P::RemoveRunnable),
      OwnedChildRow("exclusive area", &P::AddExclusiveArea, &P::RemoveExclusiveArea),
      OwnedChildRow("inter-runnable variable", &P::AddInterRunnableVariable, &P::RemoveInterRunnableVariable),
      OwnedChildRow("NV block descriptor", &P::AddNVBlockDescriptor, &P::RemoveNVBlockDescriptor),
  };
  for (const OwnedChildCase& c : cases) {
    SCOPED_TRACE(c.kind);
    VSmartPtr<VDialogData> child = c.make(type.Get());
    EXPECT_TRUE(child->IsNew());
    c.add(type.Get(), child.Get());
    EXPECT_FALSE(child->IsNew());
    c.remove(type.Get(), child.Get());
    EXPECT_TRUE(child->IsNew());
    // Opened on its own, without an element.
    EXPECT_TRUE(c.make(nullptr)->IsNew());
  }
  // A descriptor the type read from the file is held by it.
  ASSERT_FALSE(type->GetNVBlockDescriptors().empty());
  EXPECT_FALSE(type->GetNVBlockDescriptors().front()->IsNew());
}

}  // namespace

#undef NV_STORE
