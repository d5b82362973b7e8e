// The compu method sheet and its scales pages, offscreen through the scripted modal runner, on
// the real object server: the page set, the scale buttons, add, delete, move, sort and define
// order, the questions before a category change drops scales, OK and Cancel.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QTest>

#include "compu_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/registry/element_sheets.h"
#include "ui/masked_edit.h"

namespace {

using Page = VCompuScaleListPage;

class CompuSheetTest : public CompuTest {
 protected:
  // Runs the sheet of the compu method (empty path: a new one) and plays the work on it.
  int Run(const QString& path, const std::function<void(VCompuMethodPropSheet&)>& work, bool ok) {
    VSmartPtr<VDialogConfig> c = Config(path);
    if (path.isEmpty()) c->SetPackage(Item("/Types/NewCompu"));
    VCompuMethodPropSheet sheet(c);
    Script([&](QDialog* d) {
      if (d != &sheet) return;
      work(sheet);
      if (d->result() == 0) Click(d, ok ? kIdOk : kIdCancel);
    });
    return sheet.DoModal();
  }
  // Runs the sheet of the method, plays the work and ends it with OK, which must close it.
  void RunToOk(const QString& path, const std::function<void(VCompuMethodPropSheet&)>& work) {
    EXPECT_EQ(Run(path, work, true), kModalOk) << answering.Firsts().toStdString();
  }
  static QStringList Captions(VCompuMethodPropSheet& sheet) {
    QStringList captions;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      VResizingPropertyPage* p = sheet.GetPage(i);
      captions << (p == sheet.bitfieldPage ? QStringLiteral("Bits ") : QString()) + p->Caption();
    }
    return captions;
  }
  static VCompuMethodDlgData* Data(VCompuMethodPropSheet& sheet) {
    return dynamic_cast<VCompuMethodDlgData*>(sheet.GetDlgData().Get());
  }
  static QString Column(Page* page, int column) {
    QStringList texts;
    for (int r = 0; r < page->List()->GetItemCount(); ++r) texts << page->List()->GetItemText(r, column);
    return texts.join(u',');
  }
  static void ChooseCategory(VCompuMethodPropSheet& sheet, int category) {
    qobject_cast<QComboBox*>(sheet.methodPage->Control(VCompuMethodPropPage::kCategoryCombo))
        ->setCurrentIndex(category);
  }
  static bool Enabled(Page* page, int id) { return page->Control(id)->isEnabled(); }
  static void Select(Page* page, int row) {
    SelectRow(page->List(), row);
    page->OnSelectionChanged();
  }
};

TEST_F(CompuSheetTest, PagesFollowTheCategoryAndTheDirections) {
  Run(
      "",
      [&](VCompuMethodPropSheet& sheet) {
        EXPECT_EQ(Captions(sheet), QStringList({"Properties", "Int To Phys", "Package", "Description"}));
        Click(sheet.methodPage, VCompuMethodPropPage::kUsePhysToInt);
        EXPECT_EQ(Captions(sheet), QStringList({"Properties", "Int To Phys", "Phys To Int", "Package", "Description"}));
        Click(sheet.methodPage, VCompuMethodPropPage::kUseIntToPhys);
        EXPECT_EQ(Captions(sheet), QStringList({"Properties", "Phys To Int", "Package", "Description"}));
        ChooseCategory(sheet, compu::kBitfieldTextTable);
        EXPECT_EQ(Captions(sheet), QStringList({"Properties", "Bits Int To Phys", "Package", "Description"}));
        auto check = [&](int id) { return qobject_cast<QAbstractButton*>(sheet.methodPage->Control(id)); };
        EXPECT_TRUE(check(VCompuMethodPropPage::kUseIntToPhys)->isChecked());
        EXPECT_FALSE(check(VCompuMethodPropPage::kUseIntToPhys)->isEnabled());
        EXPECT_FALSE(check(VCompuMethodPropPage::kUsePhysToInt)->isChecked());
        EXPECT_FALSE(sheet.methodPage->Control(VCompuMethodPropPage::kSelectUnit)->isEnabled());
        // Back from bitfields: the check boxes decide again, and nothing is asked.
        ChooseCategory(sheet, compu::kLinear);
        EXPECT_EQ(Captions(sheet), QStringList({"Properties", "Int To Phys", "Package", "Description"}));
        EXPECT_TRUE(sheet.methodPage->Control(VCompuMethodPropPage::kSelectUnit)->isEnabled());
        // Without a unit the tool tip says so, with the package line and nothing after it.
        EXPECT_EQ(Data(sheet)->GetToolTipText(0, VCompuMethodPropPage::kUnitEdit), "Unit : <None>\r\nPackage    : ");
      },
      false);
  EXPECT_TRUE(answering.texts.isEmpty()) << answering.Firsts().toStdString();
}

TEST_F(CompuSheetTest, ScaleButtonsFollowTheCategoryTheListAndTheSelection) {
  Run(
      "",
      [&](VCompuMethodPropSheet& sheet) {
        Page* page = sheet.intToPhysPage;
        sheet.SetActivePage(1);
        // Linear without scales: New only.
        EXPECT_TRUE(Enabled(page, Page::kNew));
        EXPECT_FALSE(Enabled(page, Page::kDelete));
        Click(page, Page::kNew);
        EXPECT_FALSE(Enabled(page, Page::kNew));
        EXPECT_FALSE(Enabled(page, Page::kDelete));
        EXPECT_EQ(Column(page, 2), "CompuScale");
        EXPECT_EQ(Column(page, 1), "0.0");
        // Scale-Linear: any number of scales.
        ChooseCategory(sheet, compu::kScaleLinear);
        EXPECT_TRUE(Enabled(page, Page::kNew));
        Click(page, Page::kNew);
        EXPECT_EQ(Column(page, 2), "CompuScale,CompuScale_1");
        EXPECT_TRUE(Enabled(page, Page::kMoveUp));
        EXPECT_FALSE(Enabled(page, Page::kMoveDown));
        // Sorted by another column than Index: no moves.
        page->List()->SortByColumn(2, false);
        page->UpdateScaleButtons();
        EXPECT_FALSE(Enabled(page, Page::kMoveUp));
        EXPECT_FALSE(Enabled(page, Page::kMoveDown));
        page->List()->SortByColumn(0, true);
        page->UpdateScaleButtons();
        EXPECT_TRUE(Enabled(page, Page::kMoveUp));
        // Identical: only Delete, on a selected scale (to remove what the category does not allow).
        ChooseCategory(sheet, compu::kIdentical);
        EXPECT_FALSE(Enabled(page, Page::kNew));
        EXPECT_FALSE(Enabled(page, Page::kMoveUp));
        EXPECT_TRUE(Enabled(page, Page::kDelete));
      },
      false);
}

TEST_F(CompuSheetTest, AddDeleteMoveAndSortReachTheModelOnlyByOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    ResetEvents();
    Run(
        "/Types/Compu/Gear_TextTable",
        [&](VCompuMethodPropSheet& sheet) {
          Page* page = sheet.intToPhysPage;
          sheet.SetActivePage(1);
          EXPECT_EQ(Column(page, 1), "0,1,-1");
          EXPECT_EQ(Column(page, 2), "GEAR_N,FIRST,R");
          // Sort By Val. orders numerically.
          Click(page, VCompuScalesPropPage::kSortByValue);
          EXPECT_EQ(Column(page, 1), "-1,0,1");
          EXPECT_EQ(Column(page, 0), "0,1,2");
          Select(page, 2);
          Click(page, Page::kMoveUp);
          EXPECT_EQ(Column(page, 2), "R,FIRST,GEAR_N");
          EXPECT_EQ(page->List()->GetFirstSelectedRow(), 1);
          // Deleting the middle scale leaves positions 0 and 1 and selects the row now at 1.
          Click(page, Page::kDelete);
          EXPECT_EQ(Column(page, 0), "0,1");
          EXPECT_EQ(Column(page, 2), "R,GEAR_N");
          EXPECT_EQ(page->List()->GetFirstSelectedRow(), 1);
          Click(page, Page::kNew);
          EXPECT_EQ(Column(page, 2), "R,GEAR_N,CompuScale");
          // The new scale needs an identifier in a text table: its label serves.
        },
        ok);
    VSmartPtr<VCompuMethodDlgData> again = Method("/Types/Compu/Gear_TextTable");
    QStringList identifiers;
    for (VCompuScaleCommon* s : Sorted(again->GetScaleList(1))) identifiers << s->GetIdentifier();
    EXPECT_EQ(identifiers.join(u','), ok ? "R,GEAR_N,CompuScale" : "GEAR_N,FIRST,R");
    EXPECT_EQ(events->batches, ok ? 1 : 0);
  }
  EXPECT_TRUE(answering.texts.isEmpty()) << answering.Firsts().toStdString();
}

// OK after every scale of a direction was shown in the nested sheet writes nothing: the limits,
// their interval kinds in the "Range:" combo and the coefficients stay as the file has them.
TEST_F(CompuSheetTest, OkAfterShowingEveryScaleWritesNothing) {
  for (const char* path : {"/Types/Compu/Level_Mixed", "/Types/Compu/Temp_Rational", "/Types/Compu/Gear_TextTable"}) {
    SCOPED_TRACE(path);
    ResetEvents();
    int shown = 0;
    RunToOk(path, [&](VCompuMethodPropSheet& sheet) {
      sheet.SetActivePage(1);
      for (int r = 0; r < sheet.intToPhysPage->List()->GetItemCount(); ++r, ++shown) Select(sheet.intToPhysPage, r);
    });
    EXPECT_GT(shown, 0);
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  }
}

// The "Range:" combo shows whether each limit of the shown scale is closed, and a kind chosen
// there reaches the scale's limits on OK; the other scales keep theirs.
TEST_F(CompuSheetTest, TheRangeComboShowsAndWritesTheIntervalKind) {
  using S = VCompuScalePropPage;
  QStringList shown;
  RunToOk("/Types/Compu/Level_Mixed", [&](VCompuMethodPropSheet& sheet) {
    sheet.SetActivePage(1);
    Page* page = sheet.intToPhysPage;
    auto range = [&] { return page->ScaleSheet()->scalePage->findChild<QComboBox*>(QString::number(S::kRangeCombo)); };
    int open = -1;
    for (int r = 0; r < page->List()->GetItemCount(); ++r) {
      Select(page, r);
      shown << page->List()->GetItemText(r, 1) + " " + range()->currentText();
      if (page->List()->GetItemText(r, 1) == "-INF..-10") open = r;
    }
    ASSERT_NE(open, -1);
    Select(page, open);
    range()->setCurrentIndex(1);  // "] Min - Max ]": the upper limit closed
  });
  EXPECT_TRUE(shown.contains("-INF..-10 ] Min - Max [")) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains("-2 [ Min - Max ]")) << shown.join('|').toStdString();
  VSmartPtr<VCompuMethodDlgData> again = Method("/Types/Compu/Level_Mixed");
  for (VCompuScaleCommon* s : Sorted(again->GetScaleList(1))) {
    auto* scale = static_cast<VCompuScaleDlgData*>(s);
    SCOPED_TRACE(scale->GetValueText().toStdString());
    if (scale->GetValueText() == "-INF..-10") {
      EXPECT_TRUE(scale->lowerInfinite);
      EXPECT_TRUE(scale->UpperClosed());
    } else if (scale->GetValueText() == "-2") {
      EXPECT_TRUE(scale->LowerClosed() && scale->UpperClosed());
    }
  }
}

// The number edits take the forms the files and the number exchange hold (exponents, fractions
// for the coefficients) and nothing else; the display format is typed through its mask.
TEST_F(CompuSheetTest, NumberEditsTakeExponentsAndFractionsAndTheDisplayFormatItsMask) {
  using S = VCompuScalePropPage;
  QStringList typed;
  EXPECT_EQ(Run(
                "/Types/Compu/Temp_Rational",
                [&](VCompuMethodPropSheet& sheet) {
                  VCompuMethodPropPage* method = sheet.methodPage;
                  EXPECT_TRUE(qobject_cast<VMaskedControlImpl*>(
                      EditOf(method, VCompuMethodPropPage::kDisplayFormatEdit)));
                  Retype(method, VCompuMethodPropPage::kDisplayFormatEdit, "%8.3fz");
                  Retype(method, VCompuMethodPropPage::kDefaultIntToPhys, "-1e3x");
                  typed << EditOf(method, VCompuMethodPropPage::kDisplayFormatEdit)->text()
                        << EditOf(method, VCompuMethodPropPage::kDefaultIntToPhys)->text();
                  sheet.SetActivePage(1);
                  QWidget* scale = sheet.intToPhysPage->ScaleSheet()->scalePage;
                  Retype(scale, S::kFactorEdit, "1/4");
                  Retype(scale, S::kOffsetEdit, "-2.5E+1x");
                  Retype(scale, S::kMaximumEdit, "2.5e2a");
                  for (int id : {S::kFactorEdit, S::kOffsetEdit, S::kMaximumEdit}) typed << EditOf(scale, id)->text();
                },
                true),
            kModalOk)
      << answering.Firsts().toStdString();
  EXPECT_EQ(typed, QStringList({"%8.3f", "-1e3", "1/4", "-2.5E+1", "2.5e2"}));
  VSmartPtr<VCompuMethodDlgData> again = Method("/Types/Compu/Temp_Rational");
  EXPECT_EQ(again->displayFormat, "%8.3f");
  EXPECT_EQ(again->defaultIntToPhys, "-1e3");
  auto* scale = dynamic_cast<VCompuScaleDlgData*>(again->GetScaleList(1).front().Get());
  ASSERT_TRUE(scale);
  EXPECT_DOUBLE_EQ(scale->GetFactor(), 0.25);
  EXPECT_DOUBLE_EQ(scale->GetOffset(), -25);
  EXPECT_EQ(scale->upperText, "2.5e2");
}

// OK pressed on the method's page while the shown scale holds a limit that is no number: the
// scales page comes to the front with the scale list focused, and the sheet stays open.
TEST_F(CompuSheetTest, ARefusedScaleBringsItsPageToTheFront) {
  using S = VCompuScalePropPage;
  int tab = -1;
  QString focused;
  EXPECT_EQ(Run(
                "/Types/Compu/Temp_Rational",
                [&](VCompuMethodPropSheet& sheet) {
                  TabsOf(&sheet)->setCurrentIndex(1);
                  Retype(sheet.intToPhysPage->ScaleSheet()->scalePage, S::kMinimumEdit, "-");
                  TabsOf(&sheet)->setCurrentIndex(0);
                  Click(&sheet, kIdOk);
                  tab = TabsOf(&sheet)->currentIndex();
                  if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
                  Retype(sheet.intToPhysPage->ScaleSheet()->scalePage, S::kMinimumEdit, "0");
                },
                true),
            kModalOk);
  EXPECT_EQ(answering.texts.size(), 1) << answering.Firsts().toStdString();
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(focused, QString::number(VCompuScaleListPage::kList));
}

TEST_F(CompuSheetTest, SortByValueComparesNumbersAndPutsInfiniteLimitsAtTheEnds) {
  Run(
      "",
      [&](VCompuMethodPropSheet& sheet) {
        ChooseCategory(sheet, compu::kScaleLinear);
        Page* page = sheet.intToPhysPage;
        sheet.SetActivePage(1);
        for (int i = 0; i < 6; ++i) Click(page, Page::kNew);
        const struct {
          const char* lower;
          bool lowerInf;
          const char* upper;
          bool upperInf;
        } limits[] = {{"-2", false, "-2", false},   {"10", false, "20", false}, {"0.0", true, "-10", false},
                      {"-10", false, "-10", false}, {"2", false, "3", false},   {"20", false, "0.0", true}};
        auto v = Sorted(Data(sheet)->GetScaleList(1));
        for (std::size_t i = 0; i < v.size(); ++i) {
          auto* s = static_cast<VCompuScaleDlgData*>(v[i]);
          s->lowerText = limits[i].lower;
          s->lowerInfinite = limits[i].lowerInf;
          s->upperText = limits[i].upper;
          s->upperInfinite = limits[i].upperInf;
        }
        page->Refresh();
        Click(page, VCompuScalesPropPage::kSortByValue);
        EXPECT_EQ(Column(page, 1), "-INF..-10,-10,-2,2..3,10..20,20..+INF");
      },
      false);
}

TEST_F(CompuSheetTest, DefineOrderMovesScalesByThemselvesAlsoWhenTheirTextsAreEqual) {
  Run(
      "/Types/Compu/Gear_TextTable",
      [&](VCompuMethodPropSheet& sheet) {
        Page* page = sheet.intToPhysPage;
        sheet.SetActivePage(1);
        auto v = Sorted(Data(sheet)->GetScaleList(1));
        // The first and the last scale look alike.
        auto* last = static_cast<VCompuScaleDlgData*>(v[2]);
        last->lowerText = last->upperText = "0";
        last->SetSymbol("GEAR_N");
        page->FillList(true);
        QStringList shownRows;
        ScopedDialogScript order([&](QDialog* d) {
          auto* dlg = dynamic_cast<VDefineOrderDialog*>(d);
          ASSERT_TRUE(dlg);
          for (int r = 0; r < dlg->List()->GetItemCount(); ++r)
            shownRows << dlg->List()->GetItemText(r, 0) + "=" + dlg->List()->GetItemText(r, 1);
          // The dialog's own widths of the two keys.
          shownRows << QString::number(dlg->List()->columnWidth(0)) + "|" + QString::number(dlg->List()->columnWidth(1));
          SelectRow(dlg->List(), 2);
          dlg->OnMoveUp();
          dlg->OnMoveUp();
          Click(d, kIdOk);
        });
        Click(page, Page::kDefineOrder);
        EXPECT_EQ(shownRows, QStringList({"0=GEAR_N", "1=FIRST", "0=GEAR_N", "80|320"}));
        // The scale that was last is first now; the other one with equal texts moved down.
        EXPECT_EQ(last->GetPosition(), 0);
        EXPECT_EQ(v[0]->GetPosition(), 1);
        EXPECT_EQ(v[1]->GetPosition(), 2);
        EXPECT_EQ(Column(page, 0), "0,1,2");
        EXPECT_EQ(Column(page, 2), "GEAR_N,GEAR_N,FIRST");
      },
      false);
}

TEST_F(CompuSheetTest, ACategoryChangeAsksBeforeItDropsScales) {
  const struct {
    const char* path;
    int category;
    std::deque<int> answers;
    const char* asked;
    int categoryAfter;
    int scalesAfter;
  } cases[] = {
      // Point scales go only when the user says so.
      {"/Types/Compu/Gear_TextTable",
       compu::kScaleLinear,
       {IDYES},
       "There are Enumerators (LimitMin == LimitMax) "
       "defined, do you want to remove them?",
       compu::kScaleLinear,
       0},
      // Kept point scales lose their symbols and constants under Scale-Linear: asked, and No keeps the category.
      {"/Types/Compu/Gear_TextTable",
       compu::kScaleLinear,
       {IDNO, IDNO},
       "There are Enumerators (LimitMin == LimitMax) defined, do you want to remove them?|Changing the category to "
       "Scale-Linear drops 0 compu scale(s) and the symbols and constants of 3 compu scale(s) when the compu method "
       "is saved.",
       compu::kTextTable,
       3},
      {"/Types/Compu/Level_Mixed",
       compu::kBitfieldTextTable,
       {IDNO},
       "Changing the category to BitfieldTextTable drops 4 compu scale(s) and the symbols and constants of 0 compu "
       "scale(s) when the compu method is saved.",
       compu::kScaleLinearAndTextTable,
       3},
      {"/Types/Compu/Status_Bits",
       compu::kLinear,
       {IDYES},
       "Changing the category to Linear drops 2 compu scale(s) and the symbols and constants of 0 compu scale(s) "
       "when the compu method is saved.",
       compu::kLinear,
       0},
      {"/Types/Compu/Temp_Rational", compu::kScaleLinear, {}, "", compu::kScaleLinear, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.category));
    answering.texts.clear();
    answering.answers = c.answers;
    int category = -1, scales = -1;
    Run(
        c.path,
        [&](VCompuMethodPropSheet& sheet) {
          ChooseCategory(sheet, c.category);
          category = Data(sheet)->GetCategory();
          scales = int(Data(sheet)->GetScaleList(1).size());
          EXPECT_EQ(
              qobject_cast<QComboBox*>(sheet.methodPage->Control(VCompuMethodPropPage::kCategoryCombo))->currentIndex(),
              category);
        },
        false);
    EXPECT_EQ(answering.Firsts(), c.asked);
    EXPECT_EQ(category, c.categoryAfter);
    EXPECT_EQ(scales, c.scalesAfter);
  }
}

// Switching off a direction that holds scales asks first; No keeps the direction and its scales.
TEST_F(CompuSheetTest, SwitchingOffADirectionWithScalesAsksFirst) {
  const struct {
    int answer;
    bool physToIntAfter;
  } cases[] = {{IDNO, true}, {IDYES, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    answering.texts.clear();
    answering.answers = {c.answer};
    Run(
        "/Types/Compu/Level_Mixed",
        [&](VCompuMethodPropSheet& sheet) {
          Click(sheet.methodPage, VCompuMethodPropPage::kUsePhysToInt);
          EXPECT_EQ(qobject_cast<QAbstractButton*>(sheet.methodPage->Control(VCompuMethodPropPage::kUsePhysToInt))
                        ->isChecked(),
                    c.physToIntAfter);
          EXPECT_EQ(Captions(sheet).contains(u"Phys To Int"_qs), c.physToIntAfter);
        },
        true);
    EXPECT_EQ(answering.Firsts(),
              "Switching off Phys To Int drops its 1 compu scale(s) when the compu method is saved.");
    EXPECT_EQ(Method("/Types/Compu/Level_Mixed")->usePhysToInt, c.physToIntAfter);
  }
  // A direction without scales goes without a question.
  answering.texts.clear();
  Run(
      "",
      [&](VCompuMethodPropSheet& sheet) {
        Click(sheet.methodPage, VCompuMethodPropPage::kUsePhysToInt);
        Click(sheet.methodPage, VCompuMethodPropPage::kUsePhysToInt);
      },
      false);
  EXPECT_TRUE(answering.texts.isEmpty()) << answering.Firsts().toStdString();
}

// A category change that drops scales while their page is out of the sheet: back in the sheet,
// the page lists the scales the method keeps, and no row shows a dropped scale in the nested
// sheet.
TEST_F(CompuSheetTest, APageBackInTheSheetNeverShowsAScaleTheCategoryDropped) {
  answering.answers = {IDYES, IDYES, IDYES};
  QStringList shown;
  Run(
      "/Types/Compu/Level_Mixed",
      [&](VCompuMethodPropSheet& sheet) {
        Page* page = sheet.intToPhysPage;
        sheet.SetActivePage(1);
        ASSERT_EQ(page->List()->GetItemCount(), 3);
        sheet.SetActivePage(0);
        Click(sheet.methodPage, VCompuMethodPropPage::kUseIntToPhys);
        ASSERT_FALSE(Captions(sheet).contains(u"Int To Phys"_qs));
        // The point scale goes with the category's first question.
        ChooseCategory(sheet, compu::kScaleLinear);
        ASSERT_EQ(Data(sheet)->GetScaleList(1).size(), 2u);
        Click(sheet.methodPage, VCompuMethodPropPage::kUseIntToPhys);
        sheet.SetActivePage(1);
        EXPECT_EQ(Column(page, 1), "-INF..-10,1e5..+INF");
        for (int r = 0; r < page->List()->GetItemCount(); ++r) {
          Select(page, r);
          QApplication::processEvents();
          VMerovanDataNestedPropSheet* nested = page->GetCurrentNestedSheet();
          auto* scale = nested ? nested->DataAs<VCompuScaleCommon>() : nullptr;
          const auto& held = Data(sheet)->GetScaleList(1);
          const bool isHeld = std::any_of(held.begin(), held.end(), [&](const auto& s) { return s.Get() == scale; });
          shown << (scale ? (isHeld ? u"held"_qs : u"dropped"_qs) : u"none"_qs);
        }
      },
      false);
  EXPECT_EQ(shown, QStringList({"held", "held"}));
}

// "Edit properties" and "New..." of the library tree's Compu Methods category open this sheet.
TEST_F(CompuSheetTest, TheProgramOpensTheSheetForCompuMethods) {
  EXPECT_TRUE(HasPropertySheet(mr::objsrv::kind::kCompuMethod));
  QStringList captions;
  Script([&](QDialog* d) {
    if (dynamic_cast<VCompuMethodPropSheet*>(d)) captions << d->windowTitle();
    Click(d, kIdCancel);
  });
  EXPECT_EQ(RunPropertySheet(Find("/Types/Compu/Gear_TextTable").Get(), mr::objsrv::kind::kCompuMethod),
            kModalCancel);
  EXPECT_EQ(RunPropertySheet(nullptr, mr::objsrv::kind::kCompuMethod, nullptr, Find("/Types/NewCompu").Get()),
            kModalCancel);
  EXPECT_EQ(captions, QStringList({"Compu Method Gear_TextTable", "New Compu Method"}));
}

// The compu method row of a data type's page opens the sheet: "Properties" on the type's compu
// method, "Create New" on a new one in the default package for compu methods, which then becomes
// the type's compu method.
class CompuUsersTest : public CompuSheetTest {
 protected:
  QStringList FixtureFiles() const override {
    return CompuSheetTest::FixtureFiles() << QStringLiteral("compu_users.arxml");
  }
};

TEST_F(CompuUsersTest, TheDataTypesButtonsOpenTheSheet) {
  InitPropertySheets();
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageCompuMethods, "/Types/NewCompu", &refused),
            S_OK);
  QStringList titles;
  QString shown;
  Script([&](QDialog* d) {
    if (auto* compu = dynamic_cast<VCompuMethodPropSheet*>(d)) {
      titles << d->windowTitle();
      if (titles.size() == 1) return Click(d, kIdCancel);
      Type(compu->methodPage, VCompuMethodPropPage::kNameEdit, "Gear_New");
      ChooseCategory(*compu, compu::kTextTable);
      return Click(d, kIdOk);
    }
    Click(d, 6950);
    Click(d, 6949);
    shown = EditOf(d, 6947)->text();
    Click(d, kIdOk);
  });
  VSmartPtr<VDialogConfig> config(new VDataTypeDlgConfig);
  config->SetObject(Item("/Users/Gear"));
  VNumericAppPropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalOk) << answering.Firsts().toStdString();
  EXPECT_EQ(titles, QStringList({"Compu Method Gear_TextTable", "New Compu Method"}));
  EXPECT_EQ(shown, "Gear_New");
  QString path;
  Find("/Users/Gear")->GetReferencePath(mr::objsrv::Prop::CompuMethod, &path);
  EXPECT_EQ(path, "/Types/NewCompu/Gear_New");
  EXPECT_EQ(Method("/Types/NewCompu/Gear_New")->GetCategory(), compu::kTextTable);
}

// Set MR_SCREENSHOT_DIR to keep pictures of the pages.
TEST_F(CompuSheetTest, PagesLayOutTheirControls) {
  QList<QImage> pictures;
  Run(
      "/Types/Compu/Level_Mixed",
      [&](VCompuMethodPropSheet& sheet) {
        sheet.resize(900, 560);
        for (int i : {0, 1}) {
          sheet.SetActivePage(i);
          QApplication::processEvents();
          pictures << sheet.grab().toImage();
        }
        QWidget* list = sheet.intToPhysPage->List();
        QWidget* frame = sheet.intToPhysPage->Control(nested_page::kSheetFrame);
        EXPECT_LT(list->mapTo(&sheet, QPoint(0, 0)).x(), frame->mapTo(&sheet, QPoint(0, 0)).x());
        EXPECT_TRUE(sheet.intToPhysPage->ScaleSheet()->isVisible());
        // The Value column shows its longest text whole.
        VSelectionNotifyListCtrl* scales = sheet.intToPhysPage->List();
        EXPECT_GE(scales->columnWidth(1), scales->fontMetrics().horizontalAdvance("-INF..-10"));
      },
      false);
  VCompuMethodPropSheet bits(Config("/Types/Compu/Status_Bits"));
  Script([&](QDialog* d) {
    bits.resize(900, 560);
    bits.SetActivePage(1);
    QApplication::processEvents();
    pictures << bits.grab().toImage();
    Click(d, kIdCancel);
  });
  bits.DoModal();
  ASSERT_EQ(pictures.size(), 3);
  const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR");
  if (!keep.isEmpty())
    for (int i = 0; i < pictures.size(); ++i) pictures[i].save(QDir(keep).filePath(QString("compu_%1.png").arg(i)));
}

// The nested sheet of the selected scale has room for its page: the list beside it gives way
// and the sheet grows, rather than the scale's controls being cut off at the sheet's edge.
TEST_F(CompuSheetTest, TheScaleSheetBesideTheListHasRoomForItsControls) {
  RunToOk("/Types/Compu/Level_Mixed", [&](VCompuMethodPropSheet& sheet) {
    sheet.SetActivePage(1);
    Select(sheet.intToPhysPage, 0);
    QApplication::processEvents();
    auto* nested = sheet.intToPhysPage->GetCurrentNestedSheet();
    ASSERT_TRUE(nested);
    EXPECT_GE(nested->width(), nested->sizeHint().width());
    auto* range = nested->findChild<QWidget*>(QString::number(VCompuScalePropPage::kRangeCombo));
    ASSERT_TRUE(range);
    const QRect inSheet(range->mapTo(nested, QPoint(0, 0)), range->size());
    EXPECT_TRUE(nested->rect().contains(inSheet)) << inSheet.right() << " of " << nested->width();
  });
}

}  // namespace
