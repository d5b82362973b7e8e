// The list of children edited in pop-up sheets, on the real object server: a tick column shows
// which child the owner ticks, a click into a tick cell goes to the page's handler (and only
// there: the list toggles nothing itself), the ticks are greyed and take no click while the owner
// is read-only; the rows may keep the field's own order; a sheet refreshed from the model shows
// the children loaded again.
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/popup_child_list.h"
#include "dialogs/framework/typed_page.h"
#include "platform/gui/report_list.h"

using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

namespace {

constexpr int kTickList = 16596;

class TickOwner;

class TickChild : public VDialogData {
 public:
  TickChild(TickOwner*, const VSmartPtr<VDataItem>& item, bool editable)
      : VDialogData(item, VSmartPtr<VDataItem>(), editable) {}
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new TickChild(*this)); }
};

// A mode group's modes, one of them ticked (the first read); in descending order of names.
class TickOwner : public VDialogData {
 public:
  TickOwner(const VSmartPtr<VDataItem>& item, bool editable) : VDialogData(item, VSmartPtr<VDataItem>(), editable) {
    children.SortedBy([](const TickChild& a, const TickChild& b) { return a.GetName() > b.GetName(); });
  }
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new TickOwner(*this)); }
  bool Load(bool complete = true) override {
    if (!VDialogData::Load(complete)) return false;
    children.Load(this, GetElement().Get(), editable_);
    ticked = children.empty() ? nullptr : children.Get().back().Get();
    return true;
  }
  bool Store(bool) override { return true; }
  VChildListField<TickChild, TickOwner> children{kTickList, kind::kModeDeclaration, QStringLiteral("Mode")};
  const VDialogData* ticked = nullptr;
};

QString NameText(const VDialogData& child) { return child.GetName(); }
bool IsTicked(const VDialogData& owner, const VDialogData& child) {
  return static_cast<const TickOwner&>(owner).ticked == &child;
}
constexpr VChildColumn kColumns[] = {{"Name", 120, &NameText}, {"Ticked", 80, nullptr, &IsTicked}, {"Name again", 80, &NameText}};

constexpr VControlSpec kControls[] = {
    {kTickList, VCtl::ReportList, "", 0, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VPopupChildList::kNew, VCtl::Button, "New...", 1, 0},
    {VPopupChildList::kEdit, VCtl::Button, "Edit...", 1, 1},
    {VPopupChildList::kDelete, VCtl::Button, "Delete", 1, 2},
};

class TickPage : public VTypedPage<TickOwner> {
 public:
  TickPage(VSmartPtr<VDialogData> data, bool fieldOrder)
      : VTypedPage(std::move(data), 1, QStringLiteral("Modes"), kControls),
        list(new VPopupChildList(this, ChildListOf(&TickOwner::children), kColumns,
                                 [](const VSmartPtr<VDialogData>&, QWidget*) { return false; })) {
    list->KeepsFieldOrder(fieldOrder).SetOnTick([this](VDialogData* child) {
      ++calls;
      if (Data()->ticked == child) return false;
      Data()->ticked = child;
      return true;
    });
  }
  VPopupChildList* list;
  int calls = 0;

 protected:
  bool ToControls(TickOwner&, bool complete) override {
    list->Show(complete);
    return true;
  }
};

class TickSheet : public VMerovanDataPropSheet {
 public:
  TickSheet(VSmartPtr<VDialogData> data, bool fieldOrder) : VMerovanDataPropSheet(std::move(data)) {
    AddDataPage(page = new TickPage(GetDlgData(), fieldOrder));
  }
  TickPage* page;
};

class PopupChildListTest : public DialogTest {
 protected:
  PopupChildListTest() {
    fixtureFolder = QStringLiteral("interfaces");
    fixtureFiles = {QStringLiteral("mode_groups.arxml")};
  }
  // Each row as "name tick none" (the check states of the tick column and of a text column).
  static QStringList Rows(VAdvancedListCtrl* list) {
    QStringList rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
      rows << list->GetItemText(r, 0) + " " + list->model()->index(r, 1).data(Qt::CheckStateRole).toString() + " " +
                  list->model()->index(r, 2).data(Qt::CheckStateRole).toString();
    return rows;
  }
  static void ClickCell(VAdvancedListCtrl* list, int row, int column) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, column)).center());
  }
};

TEST_F(PopupChildListTest, ATickColumnShowsTheOwnersTickAndItsClicksGoToThePage) {
  VSmartPtr<TickOwner> owner(new TickOwner(Item("/ModeFiles/Power"), true));
  TickSheet sheet(VSmartPtr<VDialogData>(owner.Get()), true);
  QStringList shown, afterName, afterTick, afterSame, afterSpace;
  bool modifiedByName = true, modifiedByTick = false, userCheckable = true;
  Script([&](QDialog* d) {
    VAdvancedListCtrl* list = sheet.page->list->List();
    ASSERT_TRUE(list);
    // The field's order (descending), not the first column's.
    shown = Rows(list);
    // A click into a text cell selects and ticks nothing.
    ClickCell(list, 0, 0);
    afterName = Rows(list);
    modifiedByName = sheet.page->IsModified();
    // A click into another row's tick cell: the page's handler moves the tick.
    ClickCell(list, 1, 1);
    afterTick = Rows(list);
    modifiedByTick = sheet.page->IsModified();
    // The ticked row's cell: the handler answers no change, the tick stays.
    ClickCell(list, 1, 1);
    afterSame = Rows(list);
    // The space key toggles no tick.
    QTest::keyClick(list, Qt::Key_Space);
    afterSpace = Rows(list);
    userCheckable = list->model()->flags(list->model()->index(1, 1)) & Qt::ItemIsUserCheckable;
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  EXPECT_EQ(shown, (QStringList{"On 0 ", "Off 0 ", "Boost 2 "}));
  EXPECT_EQ(afterName, shown);
  EXPECT_FALSE(modifiedByName);
  EXPECT_EQ(afterTick, (QStringList{"On 0 ", "Off 2 ", "Boost 0 "}));
  EXPECT_TRUE(modifiedByTick);
  EXPECT_EQ(afterSame, afterTick);
  EXPECT_EQ(afterSpace, afterTick);
  EXPECT_EQ(sheet.page->calls, 2);
  EXPECT_FALSE(userCheckable);
  EXPECT_EQ(owner->ticked, owner->children.Get()[1].Get());
}

TEST_F(PopupChildListTest, ReadOnlyTicksAreGreyedAndTakeNoClickAndRowsSortUnlessTheFieldOrderIsKept) {
  VSmartPtr<TickOwner> owner(new TickOwner(Item("/ModeFiles/Power"), false));
  TickSheet sheet(VSmartPtr<VDialogData>(owner.Get()), false);
  QStringList shown, afterTick;
  bool enabled = true;
  Script([&](QDialog* d) {
    VAdvancedListCtrl* list = sheet.page->list->List();
    ASSERT_TRUE(list);
    shown = Rows(list);
    enabled = list->model()->flags(list->model()->index(0, 1)) & Qt::ItemIsEnabled;
    ClickCell(list, 0, 1);
    afterTick = Rows(list);
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  // Sorted by the first column's texts, as a list without KeepsFieldOrder is.
  EXPECT_EQ(shown, (QStringList{"Boost 2 ", "Off 0 ", "On 0 "}));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(afterTick, shown);
  EXPECT_EQ(sheet.page->calls, 0);
}

TEST_F(PopupChildListTest, ASheetRefreshedFromTheModelShowsTheChildrenLoadedAgain) {
  VSmartPtr<TickOwner> owner(new TickOwner(Item("/ModeFiles/Power"), true));
  TickSheet sheet(VSmartPtr<VDialogData>(owner.Get()), true);
  bool heldBefore = false, heldAfter = false;
  QStringList after;
  Script([&](QDialog* d) {
    VAdvancedListCtrl* list = sheet.page->list->List();
    ASSERT_TRUE(list);
    heldBefore = child_rows::HoldInOrder(list, {owner->children.Get()[0].Get(), owner->children.Get()[1].Get(),
                                                owner->children.Get()[2].Get()});
    sheet.Refresh(true);
    heldAfter = child_rows::HoldInOrder(list, {owner->children.Get()[0].Get(), owner->children.Get()[1].Get(),
                                               owner->children.Get()[2].Get()});
    after = Rows(list);
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  EXPECT_TRUE(heldBefore);
  EXPECT_TRUE(heldAfter);
  EXPECT_EQ(after, (QStringList{"On 0 ", "Off 0 ", "Boost 2 "}));
}

}  // namespace
