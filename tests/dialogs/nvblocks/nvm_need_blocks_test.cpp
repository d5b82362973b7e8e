// The RAM block and default value of an NvM block need, on a component type as other tools write
// it (its data assignments in the roles "ramBlock" and "defaultValue"): what a need loads, that
// the per-instance memory's NvM group offers the type's needs and takes the one chosen, that the
// need page chooses its default value, and that each reaches the file, checked clean.
#include <QAbstractButton>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <deque>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/nvblocks/nv_object_selection.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "tests/schema_check.h"

namespace {

#define SEAT "/Vehicle/Seats/SeatMemory"

// The page of a class among the sheet's pages.
template <class Page>
Page* PageOf(QWidget* sheet) {
  for (QWidget* w : sheet->findChildren<QWidget*>())
    if (auto* p = dynamic_cast<Page*>(w)) return p;
  return nullptr;
}

class NvMNeedBlocksTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("seat.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    type = LoadType();
    ASSERT_TRUE(type);
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("seat.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  VSmartPtr<VComponentTypeDlgData> LoadType() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral(SEAT)));
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
    data->editScope = VComponentTypeDlgData::kScopeElements;
    if (!data->Load()) return nullptr;
    return data;
  }
  VServiceNeedsDlgData* Need(const char* name) const {
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String(name)) return n.Get();
    return nullptr;
  }
  VPerInstanceMemoryDlgData* Memory(const char* name) const {
    for (const auto& m : type->GetPerInstanceMemories())
      if (m->GetName() == QLatin1String(name)) return m.Get();
    return nullptr;
  }
  // Answers the selection dialog with the row of the name ("<None>" too); the rows offered are
  // kept.
  void Pick(const QString& name, bool onlyUnused = false) {
    Script([this, name, onlyUnused](QDialog* d) {
      if (dynamic_cast<VSelectObjectWithFilterOptionDlg*>(d)) {
        if (onlyUnused) Click(d, object_select_ctl::kOnlyMarked);
        auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(object_select_ctl::kList));
        ASSERT_TRUE(list);
        offered.clear();
        int row = -1;
        for (int r = 0; r < list->GetItemCount(); ++r) {
          offered << list->GetItemText(r, 1);
          if (list->GetItemText(r, 1) == name) row = r;
        }
        if (row < 0) return Click(d, kIdCancel);
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return Click(d, kIdOk);
      }
      auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
      if (!select) return Click(d, kIdCancel);
      offered.clear();
      for (int row = 0; row < select->Model().rowCount(); ++row) offered << select->Model().Rows()[std::size_t(row)].name;
      const int row = int(offered.indexOf(name));
      if (row < 0) return Click(d, kIdCancel);
      select->List()->selectionModel()->select(select->Model().index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, kIdOk);
    });
  }
  QStringList SchemaIssues() {
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(QStringLiteral("seat.arxml")), tree);
    EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
    QStringList issues;
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask()))
      issues << i;
    return issues;
  }
  QByteArray original;
  QStringList offered;
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(NvMNeedBlocksTest, ANeedLoadsItsRamBlockAndAStoreWithoutAChangeWritesNothing) {
  VServiceNeedsDlgData* log = Need("LogNeed");
  ASSERT_TRUE(log);
  EXPECT_EQ(log->ramBlock.Get(), Memory("Log"));
  EXPECT_FALSE(log->defaultValue);
  EXPECT_EQ(NvMBlockNeedOf(*type, Memory("Log")), log);
  EXPECT_EQ(NvMBlockNeedOf(*type, Memory("Positions")), nullptr);
  // One data set is no data-set block; two with no protection are.
  EXPECT_FALSE(log->IsDataSetBlock());
  EXPECT_TRUE(Need("PositionsNeed")->IsDataSetBlock());
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("seat.arxml"));
  EXPECT_EQ(Bytes(), original);
}

TEST_F(NvMNeedBlocksTest, TheMemorysNvMGroupOffersTheNeedsAndTakesTheOneChosen) {
  VPerInstanceMemoryDlgData* positions = Memory("Positions");
  ASSERT_TRUE(positions);
  VPerInstanceMemoryPropSheet sheet{VSmartPtr<VDialogData>(positions)};
  auto* page = PageOf<VPerInstanceMemoryPropPage>(&sheet);
  ASSERT_TRUE(page);
  page->InitPage();
  EXPECT_EQ(EditOf(page, memory_ctl::kNvmBlockNeedEdit)->text(), QStringLiteral("<None>"));
  // "Only show unused" keeps the need without a RAM block (and "<None>").
  Pick(QStringLiteral("<None>"), true);
  EXPECT_FALSE(page->SelectReference(memory_ctl::kNvmBlockNeedEdit));
  offered.sort();
  EXPECT_EQ(offered, (QStringList{"<None>", "PositionsNeed"}));
  Pick(QStringLiteral("PositionsNeed"));
  ASSERT_TRUE(page->SelectReference(memory_ctl::kNvmBlockNeedEdit));
  EXPECT_TRUE(offered.contains(QStringLiteral("LogNeed")));
  EXPECT_TRUE(offered.contains(QStringLiteral("PositionsNeed")));
  EXPECT_EQ(EditOf(page, memory_ctl::kNvmBlockNeedEdit)->text(), QStringLiteral("PositionsNeed"));
  EXPECT_EQ(Need("PositionsNeed")->ramBlock.Get(), positions);
  // The log's memory goes to the positions' need too: the log's need lets it go.
  VPerInstanceMemoryDlgData* logMemory = Memory("Log");
  VPerInstanceMemoryPropSheet logSheet{VSmartPtr<VDialogData>(logMemory)};
  auto* logPage = PageOf<VPerInstanceMemoryPropPage>(&logSheet);
  ASSERT_TRUE(logPage);
  logPage->InitPage();
  EXPECT_EQ(EditOf(logPage, memory_ctl::kNvmBlockNeedEdit)->text(), QStringLiteral("LogNeed"));
  Pick(QStringLiteral("<None>"));
  ASSERT_TRUE(logPage->SelectReference(memory_ctl::kNvmBlockNeedEdit));
  EXPECT_FALSE(Need("LogNeed")->ramBlock);
  // The memory's store writes the link of the two needs.
  ASSERT_TRUE(StoreInChangeSet(positions));
  ASSERT_TRUE(StoreInChangeSet(logMemory));
  const QString saved = Saved(QStringLiteral("seat.arxml"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const qsizetype need = saved.indexOf(QStringLiteral("<SHORT-NAME>PositionsNeed</SHORT-NAME>"));
  ASSERT_NE(need, -1);
  const qsizetype role = saved.indexOf(QStringLiteral("<ROLE>ramBlock</ROLE>"), need);
  ASSERT_NE(role, -1);
  EXPECT_NE(saved.indexOf(QStringLiteral(
                "<LOCAL-VARIABLE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">" SEAT "/SeatMemory_Behavior/Positions</LOCAL-VARIABLE-REF>"),
                          role),
            -1);
  // The log's need has no data assignment left.
  const qsizetype log = saved.indexOf(QStringLiteral("<SHORT-NAME>LogNeed</SHORT-NAME>"));
  EXPECT_EQ(saved.mid(log, need - log).indexOf(QStringLiteral("ramBlock")), -1);
  EXPECT_TRUE(SchemaIssues().isEmpty()) << SchemaIssues().join("\n").toStdString();
  // Read again, the needs have what was stored.
  type = LoadType();
  ASSERT_TRUE(type);
  EXPECT_EQ(Need("PositionsNeed")->ramBlock.Get(), Memory("Positions"));
  EXPECT_FALSE(Need("LogNeed")->ramBlock);
}

TEST_F(NvMNeedBlocksTest, TheNeedPageChoosesItsDefaultValueAndRamBlock) {
  VServiceNeedsDlgData* need = Need("PositionsNeed");
  ASSERT_TRUE(need);
  VServiceNeedsPropSheet sheet{VSmartPtr<VDialogData>(need)};
  auto* page = PageOf<VServiceNeedPropPage<VMerovanDataPropPage>>(&sheet);
  ASSERT_TRUE(page);
  page->InitPage();
  EXPECT_EQ(EditOf(page, need_page::kRamBlockEdit)->text(), QStringLiteral("<None>"));
  Pick(QStringLiteral("PositionDefaults"));
  Click(page, need_page::kSelectDefaultValue);
  EXPECT_EQ(EditOf(page, need_page::kDefaultValueEdit)->text(), QStringLiteral("PositionDefaults"));
  Pick(QStringLiteral("Positions"));
  Click(page, need_page::kSelectRamBlock);
  EXPECT_EQ(EditOf(page, need_page::kRamBlockEdit)->text(), QStringLiteral("Positions"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("seat.arxml"));
  const qsizetype at = saved.indexOf(QStringLiteral("<SHORT-NAME>PositionsNeed</SHORT-NAME>"));
  ASSERT_NE(at, -1);
  EXPECT_NE(saved.indexOf(QStringLiteral("<ROLE>defaultValue</ROLE>"), at), -1);
  EXPECT_NE(saved.indexOf(QStringLiteral("<LOCAL-PARAMETER-REF DEST=\"PARAMETER-DATA-PROTOTYPE\">" SEAT
                                         "/SeatMemory_Behavior/PositionDefaults</LOCAL-PARAMETER-REF>"),
                          at),
            -1);
  EXPECT_TRUE(SchemaIssues().isEmpty()) << SchemaIssues().join("\n").toStdString();
}

// The memory's NvM group: "..." and "Create New" unless the memory is locked, "Properties"
// whenever a need uses the memory, for every pair of the two.
TEST_F(NvMNeedBlocksTest, TheMemorysNvMButtonsFollowTheLockAndTheLink) {
  struct Case {
    const char* memory;
    bool locked;
    bool select, create, properties;
  };
  const Case cases[] = {
      {"Positions", false, true, true, false},
      {"Positions", true, false, false, false},
      {"Log", false, true, true, true},
      {"Log", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.memory) + (c.locked ? " locked" : ""));
    type = LoadType();
    ASSERT_TRUE(type);
    VPerInstanceMemoryDlgData* memory = Memory(c.memory);
    ASSERT_TRUE(memory);
    memory->SetEditable(!c.locked);
    VPerInstanceMemoryPropSheet sheet{VSmartPtr<VDialogData>(memory)};
    auto* page = PageOf<VPerInstanceMemoryPropPage>(&sheet);
    ASSERT_TRUE(page);
    page->InitPage();
    EXPECT_EQ(FindControl(page, 8578)->isEnabled(), c.select);
    EXPECT_EQ(FindControl(page, 8579)->isEnabled(), c.create);
    EXPECT_EQ(FindControl(page, 8580)->isEnabled(), c.properties);
  }
}

// The same rules on the memory's own sheet as the library and the memory list open it (the sheet
// of the element's kind), with the component type locked as "Object Locking" locks it: a locked
// type's memory shows its need's "Properties" only. Cancel writes nothing.
TEST_F(NvMNeedBlocksTest, TheMemorysOwnSheetEnablesTheNvMButtonsByTheTypesLockAndTheLink) {
  InitPropertySheets();
  struct Case {
    const char* memory;
    bool locked;
    bool create, properties;
  };
  // The unlocked ones first: the file is compared while the type was never locked.
  const Case cases[] = {
      {"Positions", false, true, false},
      {"Log", false, true, true},
      {"Positions", true, false, false},
      {"Log", true, false, true},
  };
  mr::com::ComPtr<mr::objsrv::IPackageableElement> seat = Find(QStringLiteral(SEAT)).As<mr::objsrv::IPackageableElement>();
  ASSERT_TRUE(seat);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.memory) + (c.locked ? " locked" : ""));
    if (c.locked) {
      ASSERT_EQ(seat->SetLocked(VARIANT_TRUE), S_OK);
    }
    int shown = 0;
    Script([&](QDialog* d) {
      ++shown;
      auto* page = PageOf<VPerInstanceMemoryPropPage>(d);
      ASSERT_TRUE(page);
      ASSERT_TRUE(FindControl(page, 8579) && FindControl(page, 8580));
      EXPECT_EQ(FindControl(page, 8579)->isEnabled(), c.create);
      EXPECT_EQ(FindControl(page, 8580)->isEnabled(), c.properties);
      Click(d, kIdCancel);
    });
    const mr::com::ComPtr<mr::objsrv::IElement> memory = Find(QStringLiteral(SEAT "/SeatMemory_Behavior/") + QLatin1String(c.memory));
    ASSERT_TRUE(memory);
    RunPropertySheet(memory.Get(), -1, nullptr);
    EXPECT_EQ(shown, 1);
    if (!c.locked) {
      Saved(QStringLiteral("seat.arxml"));
      EXPECT_EQ(Bytes(), original);
    }
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

// "Create New" in the memory's NvM group: a new NvM block need in its own sheet, its RAM block
// the memory and fixed there; Cancel makes nothing, OK writes the need with the memory. Its
// "Properties" then opens that need.
TEST_F(NvMNeedBlocksTest, TheMemorysNvMGroupMakesANewNeedAndOpensTheOneThatUsesIt) {
  VPerInstanceMemoryDlgData* positions = Memory("Positions");
  ASSERT_TRUE(positions);
  VPerInstanceMemoryPropSheet sheet{VSmartPtr<VDialogData>(positions)};
  auto* page = PageOf<VPerInstanceMemoryPropPage>(&sheet);
  ASSERT_TRUE(page);
  page->InitPage();
  auto* create = qobject_cast<QAbstractButton*>(FindControl(page, 8579));
  auto* properties = qobject_cast<QAbstractButton*>(FindControl(page, 8580));
  ASSERT_TRUE(create && properties);
  const size_t needs = type->GetServiceNeeds().size();
  QStringList opened;
  Script([&](QDialog* d) {
    opened << QString::fromLatin1(d->metaObject()->className());
    Click(d, kIdCancel);
  });
  create->click();
  EXPECT_EQ(opened, QStringList{"VServiceNeedsPropSheet"});
  EXPECT_EQ(type->GetServiceNeeds().size(), needs);
  EXPECT_EQ(EditOf(page, memory_ctl::kNvmBlockNeedEdit)->text(), QStringLiteral("<None>"));
  EXPECT_FALSE(properties->isEnabled());
  // OK: the need's page shows the memory as its RAM block, which it may not change there.
  QString ramBlock;
  bool ramBlockSelectable = true;
  Script([&](QDialog* d) {
    auto* needPage = PageOf<VServiceNeedPropPage<VMerovanDataPropPage>>(d);
    if (needPage) {
      ramBlock = EditOf(needPage, need_page::kRamBlockEdit)->text();
      ramBlockSelectable = FindControl(needPage, need_page::kSelectRamBlock)->isEnabled();
    }
    Click(d, kIdOk);
  });
  create->click();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(ramBlock, QStringLiteral("Positions"));
  EXPECT_FALSE(ramBlockSelectable);
  ASSERT_EQ(type->GetServiceNeeds().size(), needs + 1);
  const QString made = EditOf(page, memory_ctl::kNvmBlockNeedEdit)->text();
  EXPECT_EQ(made, QStringLiteral("NvMBlockNeed"));
  VServiceNeedsDlgData* need = NvMBlockNeedOf(*type, positions);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->GetName(), made);
  EXPECT_FALSE(need->ramBlockFixed);
  EXPECT_TRUE(properties->isEnabled());
  // "Properties": the need's sheet over the same need.
  QString shownName;
  Script([&](QDialog* d) {
    if (auto* s = dynamic_cast<VMerovanDataPropSheet*>(d)) shownName = s->GetDlgData()->GetName();
    Click(d, kIdCancel);
  });
  properties->click();
  EXPECT_EQ(shownName, made);
  ASSERT_TRUE(StoreInChangeSet(positions));
  const QString saved = Saved(QStringLiteral("seat.arxml"));
  const qsizetype at = saved.indexOf(QStringLiteral("<SHORT-NAME>NvMBlockNeed</SHORT-NAME>"));
  ASSERT_NE(at, -1) << saved.toStdString();
  const qsizetype role = saved.indexOf(QStringLiteral("<ROLE>ramBlock</ROLE>"), at);
  ASSERT_NE(role, -1);
  EXPECT_NE(saved.indexOf(QStringLiteral(SEAT "/SeatMemory_Behavior/Positions</"), role), -1);
  EXPECT_TRUE(SchemaIssues().isEmpty()) << SchemaIssues().join("\n").toStdString();
  type = LoadType();
  ASSERT_TRUE(type);
  EXPECT_EQ(NvMBlockNeedOf(*type, Memory("Positions"))->GetName(), made);
}

// "Create New" beside the RAM block and the default value: the element is made in its own sheet
// under the need's name, and the need takes it; Cancel in that sheet makes nothing. The held
// one's sheet opens from the properties button.
TEST_F(NvMNeedBlocksTest, TheNeedPageMakesANewRamBlockAndDefaultValueInTheirSheets) {
  VServiceNeedsDlgData* need = Need("PositionsNeed");
  ASSERT_TRUE(need);
  VServiceNeedsPropSheet sheet{VSmartPtr<VDialogData>(need)};
  auto* page = PageOf<VServiceNeedPropPage<VMerovanDataPropPage>>(&sheet);
  ASSERT_TRUE(page);
  page->InitPage();
  EXPECT_FALSE(FindControl(page, need_page::kRamBlockProperties)->isEnabled());
  EXPECT_FALSE(FindControl(page, need_page::kDefaultValueProperties)->isEnabled());
  const size_t memories = type->GetPerInstanceMemories().size();
  // Cancel in the memory's sheet: nothing made, nothing taken.
  QStringList opened;
  Script([&](QDialog* d) {
    opened << QString::fromLatin1(d->metaObject()->className());
    Click(d, kIdCancel);
  });
  page->OnNewRamBlock();
  EXPECT_EQ(opened, QStringList{"VPerInstanceMemoryPropSheet"});
  EXPECT_EQ(type->GetPerInstanceMemories().size(), memories);
  EXPECT_EQ(EditOf(page, need_page::kRamBlockEdit)->text(), QStringLiteral("<None>"));
  // OK: made and taken.
  Script([&](QDialog* d) { Click(d, kIdOk); });
  page->OnNewRamBlock();
  page->OnNewDefaultValue();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(EditOf(page, need_page::kRamBlockEdit)->text(), QStringLiteral("PositionsNeed_MirrorBlock"));
  EXPECT_EQ(EditOf(page, need_page::kDefaultValueEdit)->text(), QStringLiteral("PositionsNeed_DefaultValue"));
  EXPECT_EQ(type->GetPerInstanceMemories().size(), memories + 1);
  EXPECT_TRUE(FindControl(page, need_page::kRamBlockProperties)->isEnabled());
  EXPECT_TRUE(FindControl(page, need_page::kDefaultValueProperties)->isEnabled());
  // The held one's sheet, over the same element.
  QString shownName;
  Script([&](QDialog* d) {
    if (auto* s = dynamic_cast<VMerovanDataPropSheet*>(d)) shownName = s->GetDlgData()->GetName();
    Click(d, kIdCancel);
  });
  page->OnDefaultValueProperties();
  EXPECT_EQ(shownName, QStringLiteral("PositionsNeed_DefaultValue"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("seat.arxml"));
  const qsizetype at = saved.indexOf(QStringLiteral("<SHORT-NAME>PositionsNeed</SHORT-NAME>"));
  ASSERT_NE(at, -1);
  EXPECT_NE(saved.indexOf(QStringLiteral(SEAT "/SeatMemory_Behavior/PositionsNeed_MirrorBlock</"), at), -1) << saved.toStdString();
  EXPECT_NE(saved.indexOf(QStringLiteral("<LOCAL-PARAMETER-REF DEST=\"PARAMETER-DATA-PROTOTYPE\">" SEAT
                                         "/SeatMemory_Behavior/PositionsNeed_DefaultValue</LOCAL-PARAMETER-REF>"),
                          at),
            -1);
  EXPECT_TRUE(saved.contains(QStringLiteral("<SHORT-NAME>PositionsNeed_MirrorBlock</SHORT-NAME>")));
  EXPECT_TRUE(SchemaIssues().isEmpty()) << SchemaIssues().join("\n").toStdString();
}

}  // namespace

#undef SEAT
