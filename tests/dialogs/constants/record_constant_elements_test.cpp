// The record constant's elements page and the nested sheet of its selected element, and the
// constants whose files leave things out, on the real object server: constants as another tool
// writes them (a record element without label, a unit this workspace does not hold, an
// application value without category).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTest>

#include "constant_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/constants/constant_sheets.h"
#include "dialogs/constants/record_constant_sheet.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/gui/report_list.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kRecordElementValue;
using ElementsPage = VRecordElementConstantsPropPage;
using RecElem = VRecordElementConstant4DlgData;

namespace {

// Each field of a record value in the model: "kind:label=value" ("kind:value" without label).
QStringList FieldsOfConstantElements(IElement* value) {
  QStringList texts;
  for (const ComPtr<IElement>& e : CompositeEntries(value, kRecordElementValue)) {
    const QString label = TextOf(e.Get(), Prop::Label);
    texts << TextOf(e.Get(), Prop::ConstantKind) + ":" + (label.isEmpty() ? QString() : label + "=") +
                 TextOf(e.Get(), Prop::ValueText);
  }
  return texts;
}

// The "Index" and "Label" cells of the elements list: "0 Speed,1 Samples,2 ".
QString RowsOfConstantElements(QWidget* d) {
  auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(VRecordConstant4DlgData::kElementsList));
  QStringList rows;
  for (int r = 0; list && r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 0) + " " + list->GetItemText(r, 1);
  return rows.join(",");
}

// Clicks a row of the elements list as the user does.
void ClickRowOfConstantElements(const ElementsPage* page, int row) {
  VSelectionNotifyListCtrl* list = page->List();
  const QRect rect = list->visualRect(list->model()->index(row, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QApplication::processEvents();
}

bool EnabledInConstantElements(QWidget* d, int id) {
  QWidget* w = d->findChild<QWidget*>(QString::number(id));
  return w && w->isEnabled();
}

void SaveGrabOfConstantElements(QWidget* d, const char* name) {
  const QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
  if (!folder.isEmpty()) d->grab().save(folder + "/" + name + ".png");
}

class RecordConstantElementsTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("sheets"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("plain_constants.arxml")}; }
  void SetUp() override {
    DialogTest::SetUp();
    InitPropertySheets();
    original = FileOfConstantElements();
  }
  QByteArray FileOfConstantElements() const {
    QFile f(dir.filePath(QStringLiteral("plain_constants.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Runs the record sheet on /Plain/Values/Frame with its elements page in front.
  int RunFrameSheet(const std::function<void(QDialog*)>& onElements) {
    bool first = true;
    Script([&](QDialog* d) {
      if (!first) return;  // a sheet the page opens answers Cancel
      first = false;
      TabsOf(d)->setCurrentIndex(1);
      QApplication::processEvents();
      onElements(d);
    });
    VRecordConstant4PropSheet sheet(ConfigOf(QStringLiteral("/Plain/Values/Frame")));
    return sheet.DoModal();
  }
  QByteArray original;
};

TEST_F(RecordConstantElementsTest, TheSelectedElementIsEditedInTheNestedSheet) {
  const FaultsOnDisk faults = Faults();
  QStringList seen;
  EXPECT_EQ(RunFrameSheet([&](QDialog* d) {
              auto* page = dynamic_cast<ElementsPage*>(TabsOf(d)->currentWidget());
              ASSERT_TRUE(page);
              // The element's controls are those of the nested sheet's page, not of the list page.
              QWidget* label = d->findChild<QWidget*>(QString::number(RecElem::kLabelEdit));
              ASSERT_TRUE(label);
              EXPECT_TRUE(page->ElementSheet()->isAncestorOf(label));
              EXPECT_EQ(page->ElementSheet()->GetDlgData().Get(), page->Selected());
              seen << RowsOfConstantElements(d) + " " + EditOf(d, RecElem::kLabelEdit)->text() + " " +
                          EditOf(d, RecElem::kOrderEdit)->text();
              // The order index is never typed.
              EXPECT_TRUE(EditOf(d, RecElem::kOrderEdit)->isReadOnly() || !EditOf(d, RecElem::kOrderEdit)->isEnabled());
              ClickRowOfConstantElements(page, 1);
              seen << EditOf(d, RecElem::kLabelEdit)->text() + " " + EditOf(d, RecElem::kOrderEdit)->text() + " " +
                          qobject_cast<QComboBox*>(d->findChild<QWidget*>(QString::number(RecElem::kKindCombo)))->currentText();
              SaveGrabOfConstantElements(d, "record_constant_element_sheet");
              // "Index" shows whole beside its sort arrow.
              EXPECT_GE(page->List()->columnWidth(0), page->List()->header()->sectionSizeHint(0));
              EXPECT_GT(page->List()->header()->sectionSizeHint(0),
                        page->List()->header()->fontMetrics().horizontalAdvance(QStringLiteral("Index")));
              // A label typed in the nested sheet reaches the list when the selection moves on.
              Retype(d, RecElem::kLabelEdit, "History");
              ClickRowOfConstantElements(page, 2);
              seen << RowsOfConstantElements(d);
              Click(d, kIdOk);
            }),
            kModalOk);
  EXPECT_EQ(seen.join("|"), "0 Speed,1 Samples,2  Speed 0|Samples 1 Array|0 Speed,1 History,2 ");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FieldsOfConstantElements(Find("/Plain/Values/Frame").Get()).join("|"), "1:Speed=4|2:History=|0:on");
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

TEST_F(RecordConstantElementsTest, NewDeleteAndMoveKeepTheOrderIndexesAndTheButtonStates) {
  const FaultsOnDisk faults = Faults();
  struct Step {
    const char* what;
    std::function<void(QDialog*, ElementsPage*)> act;
    const char* rows;
    bool up, down;
  };
  const Step steps[] = {
      {"first row", [](QDialog*, ElementsPage* p) { ClickRowOfConstantElements(p, 0); }, "0 Speed,1 Samples,2 ", false, true},
      {"last row", [](QDialog*, ElementsPage* p) { ClickRowOfConstantElements(p, 2); }, "0 Speed,1 Samples,2 ", true, false},
      {"new", [](QDialog* d, ElementsPage*) { Click(d, ElementsPage::kNew); },
       "0 Speed,1 Samples,2 ,3 ElementConstant", true, false},
      {"second new", [](QDialog* d, ElementsPage*) { Click(d, ElementsPage::kNew); },
       "0 Speed,1 Samples,2 ,3 ElementConstant,4 ElementConstant_1", true, false},
      {"up", [](QDialog* d, ElementsPage*) { Click(d, ElementsPage::kMoveUp); },
       "0 Speed,1 Samples,2 ,3 ElementConstant_1,4 ElementConstant", true, true},
      // The middle row goes; the row that takes its place is selected.
      {"delete middle", [](QDialog* d, ElementsPage* p) {
         ClickRowOfConstantElements(p, 2);
         Click(d, ElementsPage::kDelete);
       },
       "0 Speed,1 Samples,2 ElementConstant_1,3 ElementConstant", true, true},
      // Sorted by "Label", the elements do not move; sorted by "Index" again, they do.
      {"sort by label", [](QDialog*, ElementsPage* p) { emit p->List()->header()->sectionClicked(1); },
       "3 ElementConstant,2 ElementConstant_1,1 Samples,0 Speed", false, false},
      {"sort by index", [](QDialog*, ElementsPage* p) { emit p->List()->header()->sectionClicked(0); },
       "0 Speed,1 Samples,2 ElementConstant_1,3 ElementConstant", true, true},
  };
  QStringList seen;
  EXPECT_EQ(RunFrameSheet([&](QDialog* d) {
              auto* page = dynamic_cast<ElementsPage*>(TabsOf(d)->currentWidget());
              ASSERT_TRUE(page);
              for (const Step& s : steps) {
                s.act(d, page);
                QApplication::processEvents();
                EXPECT_EQ(RowsOfConstantElements(d), s.rows) << s.what;
                EXPECT_EQ(EnabledInConstantElements(d, ElementsPage::kMoveUp), s.up) << s.what;
                EXPECT_EQ(EnabledInConstantElements(d, ElementsPage::kMoveDown), s.down) << s.what;
                EXPECT_TRUE(EnabledInConstantElements(d, ElementsPage::kDelete)) << s.what;
                // The nested sheet shows the selected element.
                seen << EditOf(d, RecElem::kLabelEdit)->text();
              }
              Click(d, kIdOk);
            }),
            kModalOk);
  EXPECT_EQ(seen.join(","), "Speed,,ElementConstant,ElementConstant_1,ElementConstant_1,ElementConstant_1,"
                            "ElementConstant_1,ElementConstant_1");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(FieldsOfConstantElements(Find("/Plain/Values/Frame").Get()).join("|"),
            "1:Speed=4|2:Samples=|1:ElementConstant_1=0|1:ElementConstant=0");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

TEST_F(RecordConstantElementsTest, NewTakesTheFirstFreeNameIgnoringCase) {
  QStringList seen;
  EXPECT_EQ(RunFrameSheet([&](QDialog* d) {
              // An element already called so in lower case: the first new one takes the suffix.
              Retype(d, RecElem::kLabelEdit, "elementconstant");
              Click(d, ElementsPage::kNew);
              seen << RowsOfConstantElements(d);
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(seen.join("|"), "0 elementconstant,1 Samples,2 ,3 ElementConstant_1");
  EXPECT_EQ(events->batches, 0);
}

TEST_F(RecordConstantElementsTest, DefineOrderMovesElementsByTheirPlaceAlsoWithoutLabels) {
  QStringList seen;
  EXPECT_EQ(RunFrameSheet([&](QDialog* d) {
              ScopedDialogScript order([&](QDialog* o) {
                auto* dlg = dynamic_cast<VDefineOrderDialog*>(o);
                ASSERT_TRUE(dlg);
                QStringList rows;
                for (int r = 0; r < dlg->List()->GetItemCount(); ++r) rows << dlg->List()->GetItemText(r, 0);
                seen << rows.join(",");
                // The element without label goes first.
                SelectAndShowListItem(dlg->List(), 2);
                Click(o, VDefineOrderDialog::kMoveUp);
                Click(o, VDefineOrderDialog::kMoveUp);
                Click(o, kIdOk);
              });
              Click(d, ElementsPage::kDefineOrder);
              seen << RowsOfConstantElements(d);
              Click(d, kIdOk);
            }),
            kModalOk);
  EXPECT_EQ(seen.join("|"), "Speed,Samples,|0 ,1 Speed,2 Samples");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FieldsOfConstantElements(Find("/Plain/Values/Frame").Get()).join("|"), "0:on|1:Speed=4|2:Samples=");
}

TEST_F(RecordConstantElementsTest, ACompositeKindOpensItsSheetAndCancelThereKeepsTheValue) {
  QStringList seen;
  EXPECT_EQ(RunFrameSheet([&](QDialog* d) {
              // "Speed" is a number: no sheet of its own.
              seen << QString::number(EnabledInConstantElements(d, RecElem::kValueButton));
              auto* combo = qobject_cast<QComboBox*>(d->findChild<QWidget*>(QString::number(RecElem::kKindCombo)));
              combo->setCurrentIndex(ConstantKind::kArray);
              emit combo->activated(ConstantKind::kArray);
              seen << QString::number(EnabledInConstantElements(d, RecElem::kValueButton));
              auto* page = dynamic_cast<ElementsPage*>(TabsOf(d)->currentWidget());
              const QString before = ConstantValueText(page->Selected()->GetValue().Get(), 200);
              Click(d, RecElem::kValueButton);  // the array's sheet answers Cancel
              seen << before + " " + ConstantValueText(page->Selected()->GetValue().Get(), 200);
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(seen.join("|"), "0|1|{0} {0}");
  EXPECT_EQ(events->batches, 0);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileOfConstantElements(), original);
}

// OK without a change writes nothing, also where the file leaves out what the sheet shows (an
// application value's category, a rule's maximum size) or refers to what this workspace does not
// hold (a unit); a change of the value keeps the unit the user did not touch.
TEST_F(RecordConstantElementsTest, UnchangedValuesKeepTheirFileFormAndAnUnresolvedUnitStays) {
  for (const char* name : {"Frame", "Torque", "Mode", "Trim"}) {
    SCOPED_TRACE(name);
    ResetEvents();
    Script([&](QDialog* d) { Click(d, kIdOk); });
    EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Plain/Values/") + name).Get(), -1, nullptr), kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileOfConstantElements(), original);

  Script([&](QDialog* d) {
    EXPECT_EQ(EditOf(d, VApplicationConstantDlgData::kUnitEdit)->text(), "<None>");
    Retype(d, VApplicationConstantDlgData::kValueEdit, "3.25");
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QStringLiteral("/Plain/Values/Torque")).Get(), -1, nullptr), kModalOk);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileOfConstantElements();
  EXPECT_TRUE(file.contains("<UNIT-REF DEST=\"UNIT\">/Elsewhere/Units/NewtonMeter</UNIT-REF>")) << file.toStdString();
  EXPECT_TRUE(file.contains("<V>3.25</V>"));
  EXPECT_FALSE(file.contains("<V>2.5</V>"));
}

}  // namespace
