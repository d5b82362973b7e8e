// The blueprint mapping editor on the port fixtures and a vendor's read-only file: its rows are the
// workspace's blueprint maps, by blueprint and by port, under each filter; Unmap and Map To write
// exactly that change; a map in the read-only file, or a read-only default set, is refused with
// the reason and changes nothing.
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>

#include "core/object/neighbours/other_dialogs.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "editors/mapping/blueprint/blueprint_mapping_view.h"
#include "platform/gui/dialog_toolbar.h"
#include "platform/intermediate/intermediate.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"

namespace blueprint_mapping_view_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace bm = blueprint_map;

// Each test drives a real view on a loaded workspace: a mode and filter are set, rows are selected
// by their text, and a command item runs the command. Results are read back from the list's cells
// and from the text of the saved files, with message boxes and model events recorded by the base
// fixture.
class BlueprintMappingViewTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {u"interfaces.arxml"_qs, u"blueprint_ports.arxml"_qs, u"blueprint_maps.arxml"_qs,
                    u"vendor_maps.arxml"_qs};
    readOnlyFiles << u"vendor_maps.arxml"_qs;
    DialogTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here, before a view is built on a workspace that did not load.
    if (HasFatalFailure()) return;
    MarkDefaultBlueprintMappingSet(u"/Blueprints/Default_BlueprintMappingSet"_qs);
    // The notifications go out through the main window's layer.
    previousMain_ = mr::intermediate::SetIntermediateMain(&main_);
    // The controller is one shared instance that outlives a test, so it is invalidated both before
    // the view is built and after it is gone.
    VBlueprintMappingController::Instance().Invalidate();
    // Mode and filters are static members and keep the values of the previous test, so they are
    // reset before the constructor runs.
    VBlueprintMappingView::viewMode = 0;
    VBlueprintMappingView::blueprintFilter = VBlueprintMappingView::portPrototypeFilter = 0;
    view_ = std::make_unique<VBlueprintMappingView>();
    view_->resize(1200, 400);
    view_->show();
    view_->Refresh(nullptr, 0, nullptr);
  }
  void TearDown() override {
    // The hook's lambda captures this fixture, so it is taken out first. The view goes before the
    // main window's layer is switched back, because main_ has to stay installed as long as the
    // view can notify.
    SetDataSelectHook(std::move(previousHook_));
    view_.reset();
    VBlueprintMappingController::Instance().Invalidate();
    mr::intermediate::SetIntermediateMain(previousMain_);
    DialogTest::TearDown();
  }
  // The mode constant doubles as the command id that selects it. ASSERT_TRUE returns only from
  // this helper, so a caller runs on after a failure.
  void SwitchTo(unsigned mode) { ASSERT_TRUE(view_->RouteCommand(int(mode), 0)); }
  // The rows as "column|column|...", in list order.
  QStringList Rows() const {
    QStringList rows;
    VSelectionNotifyListCtrl* list = view_->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < list->GetColumnCount(); ++c) cells << list->GetItemText(r, c);
      rows << cells.join(u'|');
    }
    return rows;
  }
  // Selects every row with this start, replacing the old selection. A trailing bar, as in
  // "LIGHTBP|", makes the first column match whole; a start that fits no row leaves nothing
  // selected.
  void Select(const QString& rowStart) {
    VSelectionNotifyListCtrl* list = view_->List();
    list->clearSelection();
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (Rows()[r].startsWith(rowStart))
        list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The selection dialogs answer the candidate of this path.
  void Choose(const QString& path) {
    // The path is captured by value because the lambda outlives this call. If no candidate has the
    // path, the answer is still IDOK with nothing chosen. Call this once per test: a second call
    // would save the first lambda as previousHook_, and TearDown would put that one back.
    previousHook_ = SetDataSelectHook([this, path](const VDataSelectRequest& r, VDataItemSet* chosen) {
      for (const VSmartPtr<VDataItem>& c : *r.candidates)
        if (mr::objsrv::PathOf(c->GetObject().Get()) == path) chosen->insert(c);
      offered = int(r.candidates->size());
      return int(IDOK);
    });
  }
  // An unreadable file gives an empty string, so a comparison with real saved text fails instead
  // of passing unnoticed.
  QString Original(const QString& file) {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/ports/") + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  mr::intermediate::RecordingIntermediateMain main_;
  mr::intermediate::IIntermediateMain* previousMain_ = nullptr;
  std::unique_ptr<VBlueprintMappingView> view_;
  VDataSelectHook previousHook_;
  // Stays -1 until a selection dialog is answered, which tells "never asked" from "asked with no
  // candidates".
  int offered = -1;
};

TEST_F(BlueprintMappingViewTest, RowsAreTheBlueprintMapsByBlueprintAndByPortUnderEachFilter) {
  // In blueprint mode the blueprint and its interface come first, then port, component, port
  // interface and mapping set. Port mode puts the three port columns in front. The two LightBp
  // rows are different blueprints, told apart by their interface.
  const QString lamp = u"LightBp|Light|LIGHTBP|Lamp|Light|Default_BlueprintMappingSet"_qs;
  const QString vendor = u"LightBp|Dimmer|Dim|Dimmer|Dimmer|VendorMaps"_qs;
  struct Case {
    unsigned mode;
    int filter;
    QStringList rows;  // sorted
  };
  // Filter 0 shows all rows, 1 the mapped and 2 the unmapped ones, so the last two add up to the
  // first: 2 + 4 = 6 blueprints, 2 + 1 = 3 ports.
  const Case cases[] = {
      {bm::kBlueprintMode, 0,
       {u"DiagBp|Diag|-|-|-|-"_qs, u"DraftBp|???|-|-|-|-"_qs, u"HoursBp|Hours|-|-|-|-"_qs, vendor, lamp,
        u"TuneBp|Tuning|-|-|-|-"_qs}},
      {bm::kBlueprintMode, 1, {vendor, lamp}},
      {bm::kBlueprintMode, 2,
       {u"DiagBp|Diag|-|-|-|-"_qs, u"DraftBp|???|-|-|-|-"_qs, u"HoursBp|Hours|-|-|-|-"_qs, u"TuneBp|Tuning|-|-|-|-"_qs}},
      {bm::kPortMode, 0,
       {u"Dim|Dimmer|Dimmer|LightBp|Dimmer|VendorMaps"_qs, u"LIGHTBP|Lamp|Light|LightBp|Light|Default_BlueprintMappingSet"_qs,
        u"Status|Dimmer|Light|-|-|-"_qs}},
      {bm::kPortMode, 1,
       {u"Dim|Dimmer|Dimmer|LightBp|Dimmer|VendorMaps"_qs, u"LIGHTBP|Lamp|Light|LightBp|Light|Default_BlueprintMappingSet"_qs}},
      {bm::kPortMode, 2, {u"Status|Dimmer|Light|-|-|-"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " filter " << c.filter);
    SwitchTo(c.mode);
    view_->Filter()->setCurrentIndex(c.filter);
    view_->OnFilterChanged(c.filter);
    QStringList rows = Rows();
    // Sorted like the expected lists, so the view's own row order is not part of this check.
    rows.sort();
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(view_->Toolbar()->ActionOf(int(c.mode))->isChecked());
  }
  SwitchTo(bm::kBlueprintMode);
  view_->Filter()->setCurrentIndex(0);
  view_->OnFilterChanged(0);
  view_->grab().save(ScreenshotFile(u"blueprint_mappings"_qs));
  // The loop left port mode on filter 2. Blueprint mode is set to 1 here so that the two
  // remembered filters differ and a shared one would show.
  view_->Filter()->setCurrentIndex(1);
  view_->OnFilterChanged(1);
  SwitchTo(bm::kPortMode);
  // Each mode keeps its own filter.
  EXPECT_EQ(VBlueprintMappingView::portPrototypeFilter, 2);
  EXPECT_EQ(view_->Filter()->currentIndex(), 2);
  SwitchTo(bm::kBlueprintMode);
  EXPECT_EQ(view_->Filter()->currentIndex(), 1);
  // Switching modes and filters is pure display and must raise no model event.
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(u'\n').toStdString();
}

TEST_F(BlueprintMappingViewTest, UnmapAndMapToWriteExactlyThatChange) {
  SwitchTo(bm::kPortMode);
  Select(u"LIGHTBP|"_qs);
  VSmartPtr<VCommandItem> item = view_->CreateCommandItem(bm::kUnmap);
  ASSERT_EQ(item->GetSelection().size(), 1u);
  ASSERT_TRUE(item->GetSelection().front().context);
  EXPECT_EQ(item->GetSelection().front().context->GetTypeId(), 280);
  ASSERT_TRUE(item->IsEnabled(bm::kUnmap));
  item->Execute(bm::kUnmap, nullptr);
  // The port's row stays after Unmap; only its three blueprint columns turn to "-".
  EXPECT_TRUE(Rows().contains(u"LIGHTBP|Lamp|Light|-|-|-"_qs)) << Rows().join(u'\n').toStdString();
  QString maps = Saved(u"blueprint_maps.arxml"_qs);
  EXPECT_FALSE(maps.contains(u"PORT-PROTOTYPE-BLUEPRINT-MAPPING"_qs)) << maps.toStdString();
  EXPECT_TRUE(maps.contains(u"<SHORT-NAME>Default_BlueprintMappingSet</SHORT-NAME>"_qs));
  EXPECT_EQ(Saved(u"blueprint_ports.arxml"_qs), Original(u"blueprint_ports.arxml"_qs));
  // Unmapped now: Unmap is off, Map To is offered.
  Select(u"LIGHTBP|"_qs);
  item = view_->CreateCommandItem(bm::kUnmap);
  EXPECT_FALSE(item->IsEnabled(bm::kUnmap));
  EXPECT_TRUE(item->IsEnabled(bm::kMapTo));
  // Map To the rear blueprint: asked once, a new map in the default set, the port takes the
  // blueprint's interface.
  Choose(u"/Blueprints/Rear/LightBp"_qs);
  boxes.answers = {IDYES};
  boxes.texts.clear();
  item->Execute(bm::kMapTo, nullptr);
  EXPECT_EQ(offered, 6);
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.texts.front().startsWith(u"You are about to change the blueprint reference."_qs));
  EXPECT_TRUE(Rows().contains(u"LIGHTBP|Lamp|Dimmer|LightBp|Dimmer|Default_BlueprintMappingSet"_qs))
      << Rows().join(u'\n').toStdString();
  maps = Saved(u"blueprint_maps.arxml"_qs);
  // The leading "<" leaves out the closing tag, so one map counts as 1 and not 2.
  EXPECT_EQ(maps.count(u"<PORT-PROTOTYPE-BLUEPRINT-MAPPING"_qs), 1);
  EXPECT_TRUE(maps.contains(u">/Blueprints/Rear/LightBp</PORT-PROTOTYPE-BLUEPRINT-REF>"_qs));
  EXPECT_TRUE(maps.contains(u">/Swcs/Lamp/LIGHTBP</DERIVED-PORT-PROTOTYPE-REF>"_qs));
  // The port takes the interface, with the receiver com specs of its elements, as its sheet would.
  QString ports = Original(u"blueprint_ports.arxml"_qs);
  ports.replace(u"/Interfaces/Light</REQUIRED-INTERFACE-TREF>"_qs, u"/Interfaces/Dimmer</REQUIRED-INTERFACE-TREF>"_qs);
  QString saved = Saved(u"blueprint_ports.arxml"_qs);
  // Counted before the next statement strips the com specs, since the comparison that follows can
  // no longer see them.
  EXPECT_EQ(saved.count(u"<NONQUEUED-RECEIVER-COM-SPEC>"_qs), 2);
  // The dot has to match line breaks because the block spans several lines. What remains must
  // equal the original with only the interface reference changed.
  saved.remove(QRegularExpression(u"\\t*<REQUIRED-COM-SPECS>.*</REQUIRED-COM-SPECS>\\n"_qs,
                                  QRegularExpression::DotMatchesEverythingOption));
  EXPECT_EQ(saved, ports);
  // The same blueprint again: nothing asked, nothing changed.
  Select(u"LIGHTBP|"_qs);
  boxes.texts.clear();
  ResetEvents();
  // The hook set by Choose is still installed and picks the rear blueprint again, the one the port
  // is now mapped to.
  view_->CreateCommandItem(bm::kMapTo)->Execute(bm::kMapTo, nullptr);
  EXPECT_TRUE(boxes.texts.isEmpty());
  EXPECT_EQ(events->batches, 0);
}

TEST_F(BlueprintMappingViewTest, WritesIntoAReadOnlyFileAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    unsigned mode;
    const char* row;
    unsigned command;
    const char* defaultSet;
    const char* box;  // a text the one box shown holds
  };
  // The first case keeps a writable default set, so its refusal comes from the file that holds the
  // map. The second makes the vendor's set the default, and the third names a default set that
  // does not exist.
  const Case cases[] = {
      {"unmap the vendor's map", bm::kPortMode, "Dim|", bm::kUnmap, "/Blueprints/Default_BlueprintMappingSet",
       "vendor_maps.arxml"},
      {"new port into the vendor's set", bm::kBlueprintMode, "TuneBp|", bm::kNewPPort, "/Vendor/VendorMaps",
       "Cannot create a port prototype from the blueprint."},
      {"map without default set", bm::kPortMode, "Status|", bm::kMapTo, "/Nowhere/Maps",
       "Cannot map the port prototype(s)."},
  };
  const QString before = Saved(u"vendor_maps.arxml"_qs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkDefaultBlueprintMappingSet(QLatin1String(c.defaultSet));
    SwitchTo(c.mode);
    // Taken after the mode switch, since the columns differ between modes and the comparison below
    // needs the same view.
    const QStringList rows = Rows();
    Select(QLatin1String(c.row));
    boxes.texts.clear();
    ResetEvents();
    view_->CreateCommandItem(c.command)->Execute(c.command, nullptr);
    // Must be fatal, because front() on an empty list is undefined; a failure here also skips the
    // remaining cases.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().contains(QLatin1String(c.box))) << boxes.texts.front().toStdString();
    EXPECT_EQ(events->batches, 0);
    EXPECT_EQ(Rows(), rows);
  }
  // Compared once after all cases, so a change left behind by one of them is still found, in the
  // vendor's file or in the writable one.
  EXPECT_EQ(Saved(u"vendor_maps.arxml"_qs), before);
  EXPECT_EQ(Saved(u"blueprint_maps.arxml"_qs), Original(u"blueprint_maps.arxml"_qs));
}

}  // namespace blueprint_mapping_view_test
