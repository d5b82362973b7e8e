// Nested sheets inside an element sheet, on the real object server: the units
// of a package listed on a page, the selected unit's description edited in a
// nested sheet beside the list. The nested sheet never stores; the outer OK
// stores what it took over in one batch of events, the outer Cancel leaves the
// model as it was. Also the placeholders and the description page.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "units_data.h"

using mr::objsrv::Prop;

namespace {

using NestedDescription = VDescriptionPropPage<VMerovanDataNestedPropPage>;

class UnitSheet : public VMerovanDataNestedPropSheet {
 public:
  explicit UnitSheet(VNotifyParent *owner) : VMerovanDataNestedPropSheet(owner), description(new NestedDescription) {
    AddNestedPage(description);
  }
  bool RemoveAllPages() override {
    VMerovanDataNestedPropSheet::RemoveAllPages();
    AddNestedPage(description);
    return true;
  }
  NestedDescription *description;
};

constexpr VControlSpec kUnitsControls[] = {
    {6517, VCtl::List, "", 0, 0},
    {nested_page::kSheetFrame, VCtl::Frame, "", 0, 1, 1, kAnchorStretchX | kAnchorStretchY},
};

class UnitsPage : public VMerovanDataNestedPropSheetPropPage<VMerovanDataPropPage> {
 public:
  explicit UnitsPage(VSmartPtr<VDialogData> data)
      : VMerovanDataNestedPropSheetPropPage(std::move(data), 6252, QStringLiteral("Units"),
                                            std::span<const VControlSpec>(kUnitsControls), nullptr) {
    unitSheetIndex = AddSheet(unitSheet = new UnitSheet(this));
  }
  // -1: nothing selected. The input of the unit shown so far goes into its
  // dialog data first.
  bool Select(int unit) {
    if (!CommitCurrentSheet()) return false;
    auto *data = static_cast<UnitsData *>(GetDlgData().Get());
    SelectSheet(unit < 0 ? 0 : unitSheetIndex, unit < 0 ? nullptr : data->units[unit]);
    return true;
  }
  bool DataToControls(bool) override { return true; }
  bool ControlsToData(bool) override { return CommitCurrentSheet(); }

  UnitSheet *unitSheet = nullptr;
  int unitSheetIndex = 0;
};

class UnitsSheet : public VMerovanDataPropSheet {
 public:
  explicit UnitsSheet(VSmartPtr<VDialogData> data) : VMerovanDataPropSheet(std::move(data)) {
    AddDataPage(page = new UnitsPage(GetDlgData()));
  }
  UnitsPage *page;
};

class NestedSheetTest : public DialogTest {
 protected:
  VSmartPtr<UnitsData> MakeData() {
    return VSmartPtr<UnitsData>(
        new UnitsData(Item("/Types/Units"), {Item("/Types/Units/KmPerHour"), Item("/Types/Units/Volt")}));
  }
  static QPlainTextEdit *DescriptionOf(UnitsPage *page) {
    return page->unitSheet->findChild<QPlainTextEdit *>(QString::number(description_page::kDescriptionEdit));
  }
  static void TypeInto(QPlainTextEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
};

TEST_F(NestedSheetTest, OuterOkStoresWhatTheNestedSheetTookOverInOneBatch) {
  VSmartPtr<UnitsData> data = MakeData();
  UnitsSheet sheet(VSmartPtr<VDialogData>(data.Get()));
  QString afterSwitch;
  bool applyEnabled = false;
  Script([&](QDialog *d) {
    ASSERT_TRUE(sheet.page->Select(0));
    TypeInto(DescriptionOf(sheet.page), "Fast");
    applyEnabled = sheet.Button(kIdApplyNow)->isEnabled();
    // Switching to the other unit takes the input over into the first unit's
    // dialog data only.
    ASSERT_TRUE(sheet.page->Select(1));
    afterSwitch = TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::Description);
    TypeInto(DescriptionOf(sheet.page), "Volts");
    Click(d, kIdOk);
  });
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(applyEnabled);
  EXPECT_EQ(afterSwitch, "Speed of vehicles");
  EXPECT_EQ(TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::Description), "Fast");
  EXPECT_EQ(TextOf(Find("/Types/Units/Volt").Get(), Prop::Description), "Volts");
  EXPECT_EQ(events->batches, 1);
  EXPECT_TRUE(events->lines.filter("KmPerHour").size() >= 1) << events->lines.join("|").toStdString();
  EXPECT_TRUE(events->lines.filter("Volt").size() >= 1) << events->lines.join("|").toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(NestedSheetTest, OuterCancelLeavesTheModelAsItWasAndSendsNothing) {
  VSmartPtr<UnitsData> data = MakeData();
  UnitsSheet sheet(VSmartPtr<VDialogData>(data.Get()));
  Script([&](QDialog *d) {
    ASSERT_TRUE(sheet.page->Select(0));
    TypeInto(DescriptionOf(sheet.page), "Changed");
    ASSERT_TRUE(sheet.page->Select(1));
    Click(d, kIdCancel);
  });
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  // The nested sheet took the input over, but only into its dialog data.
  EXPECT_EQ(data->units[0]->GetDescription(), "Changed");
  EXPECT_EQ(TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::Description), "Speed of vehicles");
  EXPECT_EQ(events->batches, 0);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
}

TEST_F(NestedSheetTest, ApplyStoresAndALaterCancelKeepsOnlyWhatWasApplied) {
  VSmartPtr<UnitsData> data = MakeData();
  UnitsSheet sheet(VSmartPtr<VDialogData>(data.Get()));
  int batchesAfterApply = -1;
  Script([&](QDialog *d) {
    ASSERT_TRUE(sheet.page->Select(0));
    TypeInto(DescriptionOf(sheet.page), "Applied");
    Click(d, kIdApplyNow);
    batchesAfterApply = events->batches;
    TypeInto(DescriptionOf(sheet.page), "Dropped");
    Click(d, kIdCancel);
  });
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(batchesAfterApply, 1);
  EXPECT_EQ(events->batches, 1);
  EXPECT_EQ(TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::Description), "Applied");
}

TEST_F(NestedSheetTest, PlaceholderShowsWhileNothingIsSelected) {
  VSmartPtr<UnitsData> data = MakeData();
  UnitsSheet sheet(VSmartPtr<VDialogData>(data.Get()));
  Script([&](QDialog *d) {
    UnitsPage *page = sheet.page;
    auto placeholderText = [&] {
      auto *label = page->Sheet(0)->findChild<QLabel *>(QStringLiteral("10592"));
      return label && page->Sheet(0)->isVisible() ? label->text() : QString();
    };
    EXPECT_EQ(page->GetCurrentSheetIndex(), 0);
    EXPECT_EQ(placeholderText(), "No properties available");
    EXPECT_FALSE(page->unitSheet->isVisible());

    ASSERT_TRUE(page->Select(0));
    EXPECT_TRUE(page->unitSheet->isVisible());
    EXPECT_FALSE(page->Sheet(0)->isVisible());
    // The nested sheet has no buttons of its own, also after the outer page set its controls.
    for (int id : {kIdOk, kIdCancel, kIdApplyNow, kIdHelp})
      EXPECT_FALSE(page->unitSheet->Button(id)->isVisible()) << id;
    EXPECT_EQ(page->unitSheet->GetPageCount(), 1);
    // The shown sheet lies over the frame.
    EXPECT_EQ(page->unitSheet->geometry(), page->Control(nested_page::kSheetFrame)->rect());

    ASSERT_TRUE(page->Select(-1));
    EXPECT_EQ(page->GetCurrentSheetIndex(), 0);
    EXPECT_EQ(placeholderText(), "No properties available");
    EXPECT_FALSE(page->unitSheet->isVisible());
    EXPECT_FALSE(page->unitSheet->GetDlgData());
    EXPECT_FALSE(page->unitSheet->description->GetDlgData());
    // A refresh starts again from nothing selected.
    ASSERT_TRUE(page->Select(1));
    page->Refresh();
    EXPECT_EQ(page->GetCurrentSheetIndex(), 0);
    Click(d, kIdCancel);
  });
  sheet.DoModal();

  // The placeholder sheet always comes back to its one page.
  VMerovanDataNestedNoCtxPropSheet noCtx;
  noCtx.SetDlgData(VSmartPtr<VDialogData>(data.Get()));
  noCtx.UpdatePages();
  ASSERT_EQ(noCtx.GetPageCount(), 1);
  EXPECT_TRUE(dynamic_cast<VMerovanDataNestedNoCtxPropPage *>(noCtx.GetPage(0)));
  // Without dialog data the top-level placeholder sheet does not open.
  VMerovanDataNoCtxPropSheet top;
  EXPECT_EQ(top.DoModal(), -1);
  EXPECT_EQ(top.DataPage(0)->Caption(), "Properties");
  EXPECT_EQ(qobject_cast<QLabel *>(top.DataPage(0)->Control(10592))->text(), "No properties available");
}

TEST_F(NestedSheetTest, SwitchingTheSelectionExchangesTheNestedDialogData) {
  VSmartPtr<UnitsData> data = MakeData();
  UnitsSheet sheet(VSmartPtr<VDialogData>(data.Get()));
  QStringList shown;
  Script([&](QDialog *d) {
    UnitsPage *page = sheet.page;
    ASSERT_TRUE(page->Select(0));
    EXPECT_EQ(page->unitSheet->GetDlgData().Get(), data->units[0].Get());
    EXPECT_EQ(page->unitSheet->description->GetDlgData().Get(), data->units[0].Get());
    shown << DescriptionOf(page)->toPlainText();
    TypeInto(DescriptionOf(page), "Typed");
    ASSERT_TRUE(page->Select(1));
    EXPECT_EQ(page->unitSheet->description->GetDlgData().Get(), data->units[1].Get());
    shown << DescriptionOf(page)->toPlainText();
    // Back to the first unit: its input is shown again (inside the modal sheet
    // nothing reloads).
    ASSERT_TRUE(page->Select(0));
    shown << DescriptionOf(page)->toPlainText();
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  EXPECT_EQ(shown, QStringList({"Speed of vehicles", "", "Typed"}));
  EXPECT_EQ(data->units[0]->GetDescription(), "Typed");
  EXPECT_EQ(data->units[1]->GetDescription(), "");
}

TEST_F(NestedSheetTest, ANestedSheetWithoutOwnerReportsNowhere) {
  VSmartPtr<UnitsData> data = MakeData();
  ASSERT_TRUE(data->Load(true));
  UnitSheet sheet(nullptr);
  EXPECT_FALSE(sheet.IsParentModified());
  // Without dialog data, UpdatePages changes nothing.
  sheet.UpdatePages();
  EXPECT_EQ(sheet.GetPageCount(), 2);
  sheet.SetDlgData(data->units[0]);
  sheet.UpdatePages();
  ASSERT_EQ(sheet.GetPageCount(), 1);
  sheet.description->OnControlChanged();
  EXPECT_FALSE(sheet.IsParentModified());
  EXPECT_TRUE(sheet.CommitAndValidate());
}

// --- description page
// ------------------------------------------------------------------------

TEST(DescriptionText, LineEndsReachTheModelWithoutCarriageReturns) {
  EXPECT_EQ(description_page::ToControlLineEnds("one\ntwo"), "one\r\ntwo");
  const struct {
    const char *typed;
    const char *stored;
  } cases[] = {{"one\r\ntwo", "one\ntwo"}, {"one\rtwo", "one\ntwo"}, {"a\r\n\rb\n", "a\n\nb\n"}, {"plain", "plain"}};
  for (const auto &c : cases) EXPECT_EQ(description_page::ToModelLineEnds(c.typed), c.stored) << c.typed;
}

TEST(DescriptionText, OnlyWebAndMailAddressesAreLinks) {
  const struct {
    const char *text;
    int position;
    const char *url;
  } cases[] = {
      {"See https://example.org/a?b=1. Thanks", 8, "https://example.org/a?b=1"},
      {"See https://example.org/a?b=1. Thanks", 2, ""},
      {"(www.example.org)", 5, "http://www.example.org"},
      {"mail mailto:team@example.org", 10, "mailto:team@example.org"},
      {"file:///etc/passwd", 3, ""},
      {"run javascript:alert(1)", 8, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(description_page::LinkAt(QString::fromUtf8(c.text), c.position).toString(), c.url) << c.text;
}

class DescriptionPageTest : public DialogTest {};

TEST_F(DescriptionPageTest, ShowsStoresAndKeepsTextAcrossTabSwitches) {
  VSmartPtr<VDialogData> data(new VDialogData(Item("/Types/Units/Volt"), VSmartPtr<VDataItem>(), true));
  ASSERT_TRUE(data->Load(true));
  data->SetDescription("first\nsecond");
  VDescriptionPropPage page(data);
  page.InitPage();
  QPlainTextEdit *edit = page.TextEdit(description_page::kDescriptionEdit);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->document()->blockCount(), 2);
  page.ControlsToData(true);
  EXPECT_EQ(data->GetDescription(), "first\nsecond");

  edit->moveCursor(QTextCursor::End);
  edit->insertPlainText("\rthird");
  // A tab switch keeps the text in the page only.
  page.ControlsToData(false);
  EXPECT_EQ(data->GetDescription(), "first\nsecond");
  page.ControlsToData(true);
  EXPECT_EQ(data->GetDescription(), "first\nsecond\nthird");
}

TEST_F(DescriptionPageTest, ALeftClickOnALinkOpensItOtherClicksDoNothing) {
  QList<QUrl> opened;
  description_page::SetLinkOpener([&](const QUrl &u) {
    opened << u;
    return true;
  });
  VSmartPtr<VDialogData> data(new VDialogData(Item("/Types/Units/Volt"), VSmartPtr<VDataItem>(), true));
  ASSERT_TRUE(data->Load(true));
  data->SetDescription("Docs at https://example.org/volt here");
  VDescriptionPropPage page(data);
  page.InitPage();
  page.resize(500, 300);
  page.show();
  QApplication::processEvents();
  QPlainTextEdit *edit = page.TextEdit(description_page::kDescriptionEdit);
  // Marking the links is no change of the text.
  EXPECT_FALSE(page.IsModified());
  // No context menu loop in the test: the right click only has to open nothing.
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  QTextCursor at(edit->document());
  at.setPosition(12);
  const QPoint point = edit->cursorRect(at).center();
  QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, point);
  QTest::mouseMove(edit->viewport(), point);
  EXPECT_TRUE(opened.isEmpty());
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, point);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toString(), "https://example.org/volt");
  // A click on plain text opens nothing.
  at.setPosition(1);
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(at).center());
  EXPECT_EQ(opened.size(), 1);
  description_page::SetLinkOpener({});
}

}  // namespace

namespace {

// Three pages, the middle one shown only while the sheet says so.
class FixedSheet : public VFixedPagesNestedSheet {
 public:
  FixedSheet() : VFixedPagesNestedSheet(nullptr) {
    SetPages({first = new NestedDescription, middle = new NestedDescription, last = new NestedDescription});
  }
  // The sheet's own pages among those it shows (the base adds its placeholder at first).
  std::vector<VMerovanDataNestedPropPage *> Shown() const {
    std::vector<VMerovanDataNestedPropPage *> pages;
    for (int i = 0; i < GetPageCount(); ++i)
      if (VMerovanDataNestedPropPage *p = NestedPage(i); p == first || p == middle || p == last) pages.push_back(p);
    return pages;
  }
  bool showsMiddle = true;
  NestedDescription *first, *middle, *last;

 protected:
  bool Shows(const VMerovanDataNestedPropPage *page) const override { return page != middle || showsMiddle; }
};

}  // namespace

// Each rebuild adds the pages again in the order they were handed over, a page left out while
// Shows refuses it and back in its place once it shows again.
TEST(FixedPagesNestedSheet, EveryRebuildAddsThePagesThatShowInTheirOrder) {
  EnsureDialogTestApp();
  FixedSheet sheet;
  using Pages = std::vector<VMerovanDataNestedPropPage *>;
  EXPECT_EQ(sheet.Shown(), (Pages{sheet.first, sheet.middle, sheet.last}));
  const struct {
    bool showsMiddle;
    Pages shown;
  } kCases[] = {
      {false, {sheet.first, sheet.last}},
      {false, {sheet.first, sheet.last}},
      {true, {sheet.first, sheet.middle, sheet.last}},
      {true, {sheet.first, sheet.middle, sheet.last}},
  };
  for (const auto &c : kCases) {
    sheet.showsMiddle = c.showsMiddle;
    EXPECT_TRUE(sheet.RemoveAllPages());
    EXPECT_EQ(sheet.Shown(), c.shown) << "shows the middle page: " << c.showsMiddle;
  }
}
