// The page base watches the controls of a page's fields: a sheet shown page by page marks no page
// modified, and a change the user makes in one of those controls marks its page. One case per page
// whose watch the base took over from the page (the axis, the NV block descriptor's "Properties",
// "NV Block Need" and "NV Block Data Mapping", an NvM block need, the ECU composition's "System"
// and "Package", the workspace settings, the "Mapping Sets" of a component type and of an NV
// block descriptor, a port's trigger) or that takes its data from the base (the list of a
// sender/receiver interface's data elements, of an implementation structure's elements), each on a
// fixture file as other tools write them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/datatypes/axis_type.h"
#include "dialogs/impltypes/impl_record_type.h"
#include "dialogs/interfaces/sr_interface.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/nvblocks/nv_data_mapping_page.h"
#include "dialogs/packages/package_assignment_page.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "dialogs/settings/workspace_settings_sheet.h"
#include "dialogs/signals/ecu_composition_pages.h"

namespace {

template <class P>
bool WatchedPageIs(QWidget* w) {
  return dynamic_cast<P*>(w) != nullptr;
}

struct PageWatchCase {
  const char* name;
  const char* folder;
  std::vector<const char*> files;
  // The element whose sheet is opened (none: the workspace settings), and the need of that
  // component type whose sheet is opened instead of the element's.
  const char* element;
  const char* need;
  bool (*isPage)(QWidget*);
  // The control the user changes: an edit is typed into, a check box clicked (0: the page is only
  // shown).
  int control;
};

void PrintTo(const PageWatchCase& c, std::ostream* os) { *os << c.name; }

namespace nvctl = nv_descriptor_ctl;
const PageWatchCase kPageWatchCases[] = {
    {"Axis", "sheets", {"plain.arxml"}, "/Plain/Breakpoints", nullptr, &WatchedPageIs<VAxisAppPropPage>, VAxisAppPropPage::kMaxEdit},
    {"AxisName", "sheets", {"plain.arxml"}, "/Plain/Breakpoints", nullptr, &WatchedPageIs<VAxisAppPropPage>,
     VAxisAppPropPage::kNameEdit},
    {"NvDescriptorBlockName", "sheets", {"plain_nv_blocks.arxml"}, "/PlainNv/Store/Trips", nullptr,
     &WatchedPageIs<VNVBlockDescriptorPropPage>, nvctl::kRamNameEdit},
    {"NvDescriptorDirtyFlag", "sheets", {"plain_nv_blocks.arxml"}, "/PlainNv/Store/Trips", nullptr,
     &WatchedPageIs<VNVBlockDescriptorPropPage>, nvctl::kDirtyFlag},
    {"NvDescriptorNeedName", "sheets", {"plain_nv_blocks.arxml"}, "/PlainNv/Store/Trips", nullptr,
     &WatchedPageIs<VNVBlockDescriptorNeedPropPage>, nvctl::kNeedNameEdit},
    // "Cyclic Writing Period [s]:", an attribute without a box.
    {"NvDescriptorNeedPeriod", "sheets", {"plain_nv_blocks.arxml"}, "/PlainNv/Store/Trips", nullptr,
     &WatchedPageIs<VNVBlockDescriptorNeedPropPage>, 16218},
    {"NvDescriptorDataMapping", "sheets", {"plain_nv_blocks.arxml"}, "/PlainNv/Store/Trips", nullptr,
     &WatchedPageIs<VNVBlockDescriptorMappingPropPage>, 0},
    // "Number of Data Sets:", which the need sets; then a flag, whose box is its value.
    {"NvMNeedDataSets", "nv_blocks", {"types.arxml", "seat.arxml"}, "/Vehicle/Seats/SeatMemory", "LogNeed",
     &WatchedPageIs<VServiceNeedStandalonePropPage>, 17103},
    {"NvMNeedFlag", "nv_blocks", {"types.arxml", "seat.arxml"}, "/Vehicle/Seats/SeatMemory", "LogNeed",
     &WatchedPageIs<VServiceNeedStandalonePropPage>, 8591},
    {"NvMNeedName", "nv_blocks", {"types.arxml", "seat.arxml"}, "/Vehicle/Seats/SeatMemory", "LogNeed",
     &WatchedPageIs<VServiceNeedStandalonePropPage>, need_ctl::kNameEdit},
    {"SystemVersion", "sheets", {"plain_ecu.arxml"}, "/PlainEcu/EcuComposition", nullptr, &WatchedPageIs<VSystemPropPage>,
     ecu_composition_ctl::kExtractVersion},
    {"SystemDescriptionShown", "sheets", {"plain_ecu.arxml"}, "/PlainEcu/EcuComposition", nullptr,
     &WatchedPageIs<VSystemPropPage>, 0},
    {"CompositionSubElementName", "sheets", {"plain_ecu.arxml"}, "/PlainEcu/EcuComposition", nullptr,
     &WatchedPageIs<VPackageAssignmentPropPage>, VPackageAssignmentPropPage::kCompositionNameEdit},
    // A component type's and an NV block descriptor's referenced mapping sets: "Remove" takes the
    // picked set out.
    {"ComponentTypeMappingSets", "component_sheets", {"atomic.arxml", "maps.arxml"}, "/Swcs/Wiper", nullptr,
     &WatchedPageIs<VMappingSetsPropPage>, VMappingSetsPropPage::kRemove},
    {"NvDescriptorMappingSets", "component_sheets", {"atomic.arxml", "maps.arxml"}, "/Swcs/WiperStore/Counters",
     nullptr, &WatchedPageIs<VMappingSetsPropPage>, VMappingSetsPropPage::kRemove},
    // A port's trigger, which shows its interface's trigger and takes no change.
    {"PortTrigger", "interfaces", {"types.arxml", "interfaces.arxml", "interfaces_more.arxml", "components.arxml"},
     "/Components/Body/PpTick", nullptr, &WatchedPageIs<VPortTriggerElementNestedPropPage>, 0},
    // "Check delegation connector communication specifications" on "Port Check".
    {"WorkspaceSettingsFlag", "sheets", {"plain.arxml"}, nullptr, nullptr, &WatchedPageIs<VPortCheckSettingsPropPage>, 16323},
    {"WorkspaceSettingsIndex", "sheets", {"plain.arxml"}, nullptr, nullptr, &WatchedPageIs<VGeneralSettingsPropPage>, 0},
    // "New" of the list.
    {"DataElementList", "sheets", {"plain_interfaces.arxml"}, "/PlainInterfaces/Signals", nullptr,
     &WatchedPageIs<VDataElementPrototypesPropPage>, VDataElementPrototypesPropPage::kNew},
    {"ImplStructureElementList", "sheets", {"plain_impltypes.arxml"}, "/PlainImpl/Raw8Pair", nullptr,
     &WatchedPageIs<VRecordElementsPropPage>, VRecordElementsPropPage::kNew},
};

class PageWatchTest : public DialogTest, public ::testing::WithParamInterface<PageWatchCase> {
 protected:
  void SetUp() override {
    fixtureFolder = QString::fromLatin1(GetParam().folder);
    fixtureFiles.clear();
    for (const char* f : GetParam().files) fixtureFiles << QString::fromLatin1(f);
    DialogTest::SetUp();
    InitPropertySheets();
  }
};

// Whether the page (of a sheet or of a nested sheet) is marked modified.
bool PageIsModified(QWidget* page) {
  if (auto* p = dynamic_cast<VMerovanDataPropPage*>(page)) return p->IsModified();
  if (auto* p = dynamic_cast<VMerovanDataNestedPropPage*>(page)) return p->IsModified();
  ADD_FAILURE() << "no page";
  return false;
}

bool PageShowsData(QWidget* page) {
  if (auto* p = dynamic_cast<VMerovanDataPropPage*>(page)) return p->IsInitialised() && p->GetDlgData();
  if (auto* p = dynamic_cast<VMerovanDataNestedPropPage*>(page)) return p->IsInitialised() && p->GetDlgData();
  return false;
}

// Picks the first row of a list that shows rows but none chosen, as a user does to see a child
// in the sheet beside the list.
void PickFirstRows(QDialog* d) {
  for (QAbstractItemView* view : d->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0 || !view->selectionModel()) continue;
    if (view->selectionModel()->hasSelection()) continue;
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setCurrentIndex(view->model()->index(0, 0));
    QApplication::processEvents();
  }
}

// Shows each tab of the dialog and of the sheets nested in it, as a user looking through them.
void ShowEveryTab(QDialog* d) {
  for (int round = 0; round < 3; ++round)
    for (QTabWidget* tabs : d->findChildren<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        PickFirstRows(d);
      }
}

// Brings the page to the front: every tab that holds it is made current.
void BringForward(QDialog* d, QWidget* page) {
  for (QTabWidget* tabs : d->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(page)) tabs->setCurrentIndex(i);
  QApplication::processEvents();
}

TEST_P(PageWatchTest, ShownThePageIsUnmodifiedAndTheUsersChangeMarksIt) {
  const PageWatchCase& c = GetParam();
  bool reached = false;
  Script([&](QDialog* d) {
    if (reached) return Click(d, kIdCancel);
    ShowEveryTab(d);
    QWidget* page = nullptr;
    for (QWidget* w : d->findChildren<QWidget*>())
      if (c.isPage(w) && PageShowsData(w)) page = w;
    if (!page) return Click(d, kIdCancel);
    reached = true;
    EXPECT_FALSE(PageIsModified(page)) << "shown";
    if (c.control) {
      BringForward(d, page);
      // A page that fills its list anew when it shows has lost the rows picked before.
      PickFirstRows(d);
      QWidget* control = page->findChild<QWidget*>(QString::number(c.control));
      ASSERT_TRUE(control) << c.control;
      ASSERT_TRUE(control->isEnabled()) << c.control;
      if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        ASSERT_FALSE(edit->isReadOnly());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("1"));
      } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
      } else {
        ADD_FAILURE() << "neither an edit nor a button: " << c.control;
      }
      EXPECT_TRUE(PageIsModified(page)) << "changed";
    }
    Click(d, kIdCancel);
  });
  if (c.need) {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QString::fromLatin1(c.element)));
    VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    VServiceNeedsDlgData* need = nullptr;
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String(c.need)) need = n.Get();
    ASSERT_TRUE(need) << c.need;
    VServiceNeedsPropSheet sheet{VSmartPtr<VDialogData>(need)};
    sheet.DoModal();
  } else if (c.element) {
    const mr::com::ComPtr<mr::objsrv::IElement> element = Find(QString::fromLatin1(c.element));
    ASSERT_TRUE(element) << c.element;
    RunPropertySheet(element.Get(), -1, nullptr);
  } else {
    VWorkspaceSettingsPropSheet sheet;
    sheet.DoModal();
  }
  EXPECT_TRUE(reached) << "the page was not shown";
}

INSTANTIATE_TEST_SUITE_P(Pages, PageWatchTest, ::testing::ValuesIn(kPageWatchCases),
                         [](const ::testing::TestParamInfo<PageWatchCase>& info) { return info.param.name; });

}  // namespace
