// "Select Existing" of a reference on a page: the selection dialog over the workspace's units
// (one name in two packages), the current reference preselected, and what the page and the
// dialog data get back, worked through the scripted modal runner.
#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>

#include "dialog_fixture.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/select_dialog.h"

namespace {

constexpr int kUnitEdit = 100;
constexpr int kSelectButton = 16095;

constexpr VControlSpec kReferenceControls[] = {
    {99, VCtl::Label, "Unit:", 0, 0},
    {kUnitEdit, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {kSelectButton, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
};

class ReferencePage : public VMerovanDataPropPage {
 public:
  explicit ReferencePage(VSmartPtr<VDialogData> data)
      : VMerovanDataPropPage(std::move(data), 1, QStringLiteral("Reference"), kReferenceControls) {}
  bool DataToControls(bool) override { return true; }
  bool ControlsToData(bool) override { return true; }
};

// What the user does in the selection dialog: pick the row "name package", or cancel.
struct Pick {
  QString row;
  bool cancel = false;
};

class SelectExistingTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* p : {"/Types/Units/KmPerHour", "/Types/Units/Volt", "/Types/Units/Meter", "/Types/Other/Volt"}) {
      VSmartPtr<VDataItemDlgData> unit(new VDataItemDlgData(Item(p)));
      ASSERT_TRUE(unit->Load());
      units.push_back(unit);
    }
    // A candidate without an element is left out.
    units.push_back(VSmartPtr<VDataItemDlgData>(new VDataItemDlgData(nullptr)));
  }

  // Plays the pick on the selection dialog and records what it showed.
  void PlayPick(const Pick& pick) {
    Script([this, pick](QDialog* d) {
      auto* dlg = dynamic_cast<VDataSelectDlgBase*>(d);
      ASSERT_TRUE(dlg);
      caption = dlg->windowTitle();
      rows.clear();
      preselected.clear();
      const QItemSelectionModel* selection = dlg->List()->selectionModel();
      for (int row = 0; row < dlg->Model().rowCount(); ++row) {
        const VSelectRow& r = dlg->Model().Rows()[static_cast<std::size_t>(row)];
        rows << r.name + " " + r.package;
        if (selection->isRowSelected(row, {})) preselected << rows.last();
      }
      if (pick.cancel) {
        Click(d, kIdCancel);
        return;
      }
      const int row = static_cast<int>(rows.indexOf(pick.row));
      ASSERT_GE(row, 0) << pick.row.toStdString();
      dlg->List()->selectionModel()->select(dlg->Model().index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, kIdOk);
    });
  }

  VDataItemDlgDataList units;
  QString caption;
  QStringList rows, preselected;
};

TEST_F(SelectExistingTest, TheChoiceReplacesTheReferenceOnlyWhenItDiffers) {
  const struct {
    const char* current;  // path of the current reference, "" for none
    Pick pick;
    bool changed;
    const char* result;  // path of the answer, "" for none
    const char* shown;   // text of the reference edit afterwards
    const char* preselected;
  } cases[] = {
      {"/Types/Units/KmPerHour", {"Meter /Types/Units"}, true, "/Types/Units/Meter", "Meter", "KmPerHour /Types/Units"},
      // The same name in another package is another unit.
      {"/Types/Units/Volt", {"Volt /Types/Other"}, true, "/Types/Other/Volt", "Volt", "Volt /Types/Units"},
      {"/Types/Units/KmPerHour",
       {"KmPerHour /Types/Units"},
       false,
       "/Types/Units/KmPerHour",
       "before",
       "KmPerHour /Types/Units"},
      {"/Types/Units/KmPerHour", {"<None> -"}, true, "", "<None>", "KmPerHour /Types/Units"},
      {"", {"<None> -"}, false, "", "before", nullptr},
      {"", {"Volt /Types/Units"}, true, "/Types/Units/Volt", "Volt", nullptr},
      {"/Types/Other/Volt", {"", true}, false, "/Types/Other/Volt", "before", "Volt /Types/Other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " -> " + c.pick.row.toStdString());
    ReferencePage page(VSmartPtr<VDialogData>(new VDialogData));
    page.Edit(kUnitEdit)->setText("before");
    const VSmartPtr<VDataItem> current = *c.current ? Item(c.current) : nullptr;
    PlayPick(c.pick);
    bool changed = !c.changed;
    VSmartPtr<VDataItemDlgData> answer = page.SelectExistingReference(current, units, kUnitEdit, &changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(page.IsModified(), c.changed);
    EXPECT_EQ(page.Edit(kUnitEdit)->text(), c.shown);
    const QString result =
        answer && answer->GetDataItem() ? mr::objsrv::PathOf(answer->GetDataItem()->GetObject().Get()) : QString();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(caption, "Select Object");
    // Sorted by name; the two units of one name keep the candidates' order among themselves.
    ASSERT_EQ(rows.size(), 5);
    std::sort(rows.begin() + 3, rows.end());
    EXPECT_EQ(rows, QStringList({"<None> -", "KmPerHour /Types/Units", "Meter /Types/Units", "Volt /Types/Other",
                                 "Volt /Types/Units"}));
    EXPECT_EQ(preselected, c.preselected ? QStringList(c.preselected) : QStringList());
  }
  EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(SelectExistingTest, TheChoiceIsWrittenIntoTheDialogDataReference) {
  ReferencePage page(VSmartPtr<VDialogData>(new VDialogData));
  VSmartPtr<VDataItemDlgData> reference(new VDataItemDlgData(Item("/Types/Units/KmPerHour")));
  PlayPick({"Volt /Types/Other"});
  EXPECT_TRUE(page.SelectExisting(reference, units, kUnitEdit));
  ASSERT_TRUE(reference && reference->IsLoaded());
  EXPECT_EQ(mr::objsrv::PathOf(reference->GetObject().Get()), "/Types/Other/Volt");
  PlayPick({"<None> -"});
  EXPECT_TRUE(page.SelectExisting(reference, units, -1));
  EXPECT_FALSE(reference);
  EXPECT_EQ(page.Edit(kUnitEdit)->text(), "Volt");
  // Choosing does not touch the model.
  EXPECT_EQ(events->batches, 0);
}

TEST_F(SelectExistingTest, AReferenceWhoseElementIsGoneCanBeReplaced) {
  ReferencePage page(VSmartPtr<VDialogData>(new VDialogData));
  const VSmartPtr<VDataItem> gone(new VDataItem(static_cast<VModelObject*>(nullptr)));
  PlayPick({"Meter "});
  bool changed = false;
  VSmartPtr<VDataItemDlgData> answer = page.SelectExistingReference(gone, units, kUnitEdit, &changed, false);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(preselected.isEmpty());
  // Without the package column the rows show names only.
  EXPECT_TRUE(rows.contains("Meter ")) << rows.join('|').toStdString();
  ASSERT_TRUE(answer);
  EXPECT_EQ(mr::objsrv::PathOf(answer->GetObject().Get()), "/Types/Units/Meter");
  PlayPick({"<None> -"});
  answer = page.SelectExistingReference(gone, units, kUnitEdit, &changed, false);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(answer);
  EXPECT_EQ(page.Edit(kUnitEdit)->text(), "<None>");
}

}  // namespace
