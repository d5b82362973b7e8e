// The nested sheet of a record element on the real object server: what it shows of an element
// another tool wrote, how its input reaches the model (on OK only, through the selection change
// that commits it), a refused value that keeps the record sheet open, and the element type's
// "Create New" and "Properties".
#include <QPlainTextEdit>
#include <QTabWidget>

#include "aggregate_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/datatypes/record_type.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/registry/element_sheets.h"
#include "tests/util/screenshot.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using RecordList = VRecordElementsAppPropPage;
using ElementPage = VRecordElementAppPropPage;

namespace {

// The record has the elements Speed, History and Contact in this order. List rows count from 0 and
// model positions from 1, so row 2 in a script is Element(3) in a check.
constexpr const char* kWheel = "/Types/Records/Wheel";

// The helpers go from the record sheet to its list, from there to the page that owns the list, and
// on to the nested sheet of the selected element. The static ones act on an open sheet, the others
// read the model or the saved file.
class RecordElementSheetTest : public AggregateTest {
 protected:
  // Adds to the base class's files instead of replacing them, so the fixture's own files stay
  // available.
  QStringList FixtureFiles() const override {
    return AggregateTest::FixtureFiles() << QStringLiteral("records.arxml");
  }

  // The page is reached through the list, which knows it as its notification target. The answer is
  // null when there is no such list or its target is another kind of page.
  static RecordList* ListPage(QDialog* d) {
    auto* list = d->findChild<VSelectionNotifyListCtrl*>(QString::number(RecordList::kList));
    return list ? dynamic_cast<RecordList*>(list->Target()) : nullptr;
  }
  // Shows the element page and answers it (null when the sheet has none).
  static RecordList* ShowElements(QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    return ListPage(d);
  }
  // Selects a row as the user does: the list asks before it lets go of the current element.
  static bool SelectRow(QDialog* d, int row) {
    RecordList* page = ListPage(d);
    // The question comes first because it is also where the shown element's input is taken over or
    // refused. On false nothing has moved: the old row is still selected and its input still
    // shown.
    if (!page->CanChangeSelection(page->List()->GetFirstSelectedRow(), row)) return false;
    agg::SelectOnly(page->List(), row);
    page->SelectionChanged();
    return true;
  }
  // Shows the description page of the element's nested sheet and answers its field (the record
  // sheet has a description page of its own).
  static QPlainTextEdit* ElementDescription(QDialog* d) {
    VRecordElementAppNestedPropSheet* sheet = ListPage(d)->ElementSheet();
    // Leaves the nested sheet on its second page. A script that wants the element page in view
    // afterwards has to switch back to page 0.
    sheet->SetActivePage(1);
    return sheet->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit));
  }
  // Searches the nested sheet alone, so a control of the surrounding record sheet cannot be picked
  // up by mistake.
  static QString Shown(QDialog* d, int id) { return EditOf(ListPage(d)->ElementSheet(), id)->text(); }
  static void Enter(QDialog* d, int id, const QString& text) { Type(ListPage(d)->ElementSheet(), id, text); }

  mr::com::ComPtr<mr::objsrv::IElement> Element(int position) {
    return Child(Find(kWheel).Get(), kind::kApplicationRecordElement, position);
  }
  // The model's element as "name|type|format|resolution|description".
  QString ModelElement(int position) {
    // Empty properties keep their place between the bars: "History|/Types/Arrays/SpeedHistory|||"
    // is an element with a type but no format, resolution or description.
    auto e = Element(position);
    if (!e) return QStringLiteral("<none>");
    return QStringList{mr::objsrv::NameOf(e.Get()), RefOf(e.Get(), Prop::DataType), TextOf(e.Get(), Prop::DisplayFormat),
                       TextOf(e.Get(), Prop::SwIntendedResolution), TextOf(e.Get(), Prop::Description)}
        .join('|');
  }
  // A file that cannot be opened gives an empty text, which makes a check for contained text fail.
  QString FileText(const char* name) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

const QString kSpeedAsRead = "Speed|/Types/Base/Speed|%6.2f|0.01|Speed over ground of the wheel";

TEST_F(RecordElementSheetTest, ShowsEveryFieldOfTheElementAsTheFileHasIt) {
  QStringList shown;
  Play({[&](QDialog* d) {
    ShowElements(d);
    shown << Shown(d, ElementPage::kNameEdit) << Shown(d, ElementPage::kTypeEdit)
          << Shown(d, ElementPage::kDisplayFormatEdit) << Shown(d, ElementPage::kResolutionEdit)
          << ElementDescription(d)->toPlainText();
    // The edit shows the bare name of the type; the tool tip adds the package, which tells apart
    // types of the same name.
    shown << ListPage(d)->ElementSheet()->GetDlgData()->GetToolTipText(0, ElementPage::kTypeEdit);
    ASSERT_TRUE(SelectRow(d, 2));
    shown << Shown(d, ElementPage::kNameEdit) << Shown(d, ElementPage::kTypeEdit)
          << Shown(d, ElementPage::kDisplayFormatEdit) << ElementDescription(d)->toPlainText();
    ListPage(d)->ElementSheet()->SetActivePage(0);
    KeepScreenshot(d, QStringLiteral("record_element_sheet"));
    Click(d, kIdCancel);
  }});
  VRecordAppPropSheet sheet(TypeConfig(kWheel));
  sheet.DoModal();
  // The last four entries belong to Contact, which has neither a format nor a description. They
  // also show that nothing of Speed's text stays behind in the controls.
  EXPECT_EQ(shown, (QStringList{"Speed", "Speed", "%6.2f", "0.01", "Speed over ground of the wheel",
                                "Data Type : Speed\r\nPackage    : /Types/Base", "Contact", "Point", "", ""}));
}

TEST_F(RecordElementSheetTest, EditsReachTheModelOnOkAndCancelLeavesIt) {
  // Cancel has to run first: it must leave the model as read, which the second round then starts
  // from. After the OK round Speed is no longer as the file had it.
  for (const bool ok : {false, true}) {
    Play({[&](QDialog* d) {
      ShowElements(d);
      Enter(d, ElementPage::kNameEdit, "WheelSpeed");
      Enter(d, ElementPage::kDisplayFormatEdit, "%8.3f");
      Enter(d, ElementPage::kResolutionEdit, "0x10");
      ElementDescription(d)->setPlainText("Measured speed");
      // The pick is laid out before the click, because the selection is answered from it while the
      // click is still running.
      picks = {"Flag"};
      Click(ListPage(d)->ElementSheet(), ElementPage::kSelectType);
      // No row was changed since the edits, so OK itself has to collect the input of the nested
      // sheet, its description page included.
      Click(d, ok ? kIdOk : kIdCancel);
    }});
    VRecordAppPropSheet sheet(TypeConfig(kWheel));
    EXPECT_EQ(sheet.DoModal(), ok ? kModalOk : kModalCancel);
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(ModelElement(1), ok ? QString("WheelSpeed|/Types/Base/Flag|%8.3f|0x10|Measured speed") : kSpeedAsRead);
    EXPECT_EQ(ModelElement(2), "History|/Types/Arrays/SpeedHistory|||");
  }
  Reopen();
  EXPECT_EQ(ModelElement(1), "WheelSpeed|/Types/Base/Flag|%8.3f|0x10|Measured speed");
  // What the sheet does not edit stays as the other tool wrote it.
  EXPECT_TRUE(FileText("records.arxml").contains("<SD GID=\"Origin\">WheelModule</SD>"));
}

TEST_F(RecordElementSheetTest, ANewElementIsStoredWithEveryField) {
  Play({[&](QDialog* d) {
    ShowElements(d);
    // The nested sheet now shows the new element, so the entries that follow go to it and not to
    // Speed. It is added after the three existing ones, which makes it position 4.
    Click(d, RecordList::kNew);
    Enter(d, ElementPage::kNameEdit, "Grip");
    Enter(d, ElementPage::kDisplayFormatEdit, "%3d");
    Enter(d, ElementPage::kResolutionEdit, "1");
    picks = {"Flag"};
    Click(ListPage(d)->ElementSheet(), ElementPage::kSelectType);
    ElementDescription(d)->setPlainText("Grip level");
    Click(d, kIdOk);
  }});
  VRecordAppPropSheet sheet(TypeConfig(kWheel));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(boxes.texts, QStringList());
  Reopen();
  EXPECT_EQ(ChildNames(Find(kWheel).Get(), kind::kApplicationRecordElement),
            (QStringList{"Speed", "History", "Contact", "Grip"}));
  EXPECT_EQ(ModelElement(4), "Grip|/Types/Base/Flag|%3d|1|Grip level");
  EXPECT_EQ(ModelElement(1), kSpeedAsRead);
}

TEST_F(RecordElementSheetTest, AReadOnlyRecordShowsItsElementsWithoutEditing) {
  QStringList editable;
  Play({[&](QDialog* d) {
    ShowElements(d);
    QWidget* sheet = ListPage(d)->ElementSheet();
    for (int id : {int(ElementPage::kNameEdit), int(ElementPage::kDisplayFormatEdit), int(ElementPage::kResolutionEdit),
                   int(ElementPage::kSelectType), int(ElementPage::kNewType)})
      if (Enabled(sheet, id)) editable << QString::number(id);
    for (int id : {RecordList::kNew, RecordList::kDelete, RecordList::kMoveDown})
      if (Enabled(d, id)) editable << QString::number(id);
    editable << Shown(d, ElementPage::kNameEdit);
    // Another element can still be looked at.
    ASSERT_TRUE(SelectRow(d, 1));
    editable << Shown(d, ElementPage::kNameEdit);
    Click(d, kIdCancel);
  }});
  VSmartPtr<VDialogConfig> config = TypeConfig(kWheel);
  config->SetEditable(false);
  VRecordAppPropSheet sheet(config);
  sheet.DoModal();
  EXPECT_EQ(editable, (QStringList{"Speed", "History"}));
}

TEST_F(RecordElementSheetTest, TheSelectionChangeCommitsTheShownElement) {
  QStringList seen;
  Play({[&](QDialog* d) {
    ShowElements(d);
    Enter(d, ElementPage::kDisplayFormatEdit, "%4d");
    ElementDescription(d)->setPlainText("First");
    // Leaving the row is what commits the format and the description typed for Speed; there is no
    // OK in between. The empty format read next belongs to History and shows that "%4d" was not
    // carried over.
    ASSERT_TRUE(SelectRow(d, 1));
    seen << Shown(d, ElementPage::kNameEdit) << Shown(d, ElementPage::kDisplayFormatEdit);
    Enter(d, ElementPage::kNameEdit, "Samples");
    ASSERT_TRUE(SelectRow(d, 0));
    // Coming back shows the committed text again, and the list already has the new name of row 1
    // although nothing has reached the model before OK.
    seen << Shown(d, ElementPage::kDisplayFormatEdit) << ElementDescription(d)->toPlainText()
         << ListPage(d)->List()->GetItemText(1, 1);
    Click(d, kIdOk);
  }});
  VRecordAppPropSheet sheet(TypeConfig(kWheel));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(seen, (QStringList{"History", "", "%4d", "First", "Samples"}));
  EXPECT_EQ(ModelElement(1), "Speed|/Types/Base/Speed|%4d|0.01|First");
  EXPECT_EQ(ModelElement(2), "Samples|/Types/Arrays/SpeedHistory|||");
}

TEST_F(RecordElementSheetTest, ARefusedValueKeepsTheSheetOpenOnTheFailingControl) {
  struct Case {
    int id;
    const char* bad;
    const char* good;
    const char* message;
    QString stored;
  };
  // A case breaks one field of History and then mends the same field. The name "speed" clashes
  // with the element Speed although the case differs, and "Speeds" no longer does.
  const Case cases[] = {
      {ElementPage::kDisplayFormatEdit, "%5.23f", "%5.2f", "Invalid display format.",
       "History|/Types/Arrays/SpeedHistory|%5.2f||"},
      {ElementPage::kResolutionEdit, "01.5", "1.5", "Invalid numeric value.", "History|/Types/Arrays/SpeedHistory||1.5|"},
      {ElementPage::kNameEdit, "speed", "Speeds", "Cannot save Application Record Element.\n\nThe Application Record "
                                                  "already contains an object with name 'speed'.",
       "Speeds|/Types/Arrays/SpeedHistory|||"},
  };
  // OK and Apply pull the element page from behind the record's own page.
  for (const int button : {kIdOk, kIdApplyNow}) {
    for (const Case& c : cases) {
      boxes.texts.clear();
      int tab = -1;
      QString focused;
      Play({[&](QDialog* d) {
        ShowElements(d);
        ASSERT_TRUE(SelectRow(d, 1));
        Enter(d, c.id, c.bad);
        // Hides the element page before the button is pressed, so that finding tab 1 afterwards
        // proves the sheet went back to it by itself.
        TabsOf(d)->setCurrentIndex(0);
        Click(d, button);
        // Still open: back on the element page, the element shown, its failing control focused.
        tab = TabsOf(d)->currentIndex();
        if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
        // Continues in the same open sheet: the refused element must still be the one shown, or
        // the good value would end up in another element than the one checked below.
        Enter(d, c.id, c.good);
        Click(d, kIdOk);
      }});
      VRecordAppPropSheet sheet(TypeConfig(kWheel));
      EXPECT_EQ(sheet.DoModal(), kModalOk) << c.bad;
      // One message for the bad value and none for the good one; OK after the correction must pass
      // silently.
      ASSERT_EQ(boxes.texts.size(), 1) << c.bad;
      EXPECT_TRUE(boxes.texts[0].startsWith(QString::fromUtf8(c.message))) << boxes.texts[0].toStdString();
      EXPECT_EQ(tab, 1) << c.bad << " " << button;
      EXPECT_EQ(focused, QString::number(c.id)) << c.bad << " " << button;
      EXPECT_EQ(ModelElement(2), c.stored) << c.bad;
      // Back to the file's state for the next case.
      ASSERT_EQ(t.Root()->Close(0), S_OK);
      ASSERT_EQ(t.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
      // The data manager is given the model again after the reopening, before the next round opens
      // a sheet on it.
      GetDataManager()->SetModel(mr::com::ComPtr<mr::objsrv::IModel>(t.Root()));
    }
  }
}

TEST_F(RecordElementSheetTest, NewRecordFromTheElementMenuBecomesItsTypeOnlyAfterOk) {
  InitPropertySheets();  // the sheets a reference opens, as the program has them
  int written = 0;
  // Deliberately another package than that of Wheel, so the created path shows that the default
  // package was used and not the record's own.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Supplier/Records", &written),
            S_OK);
  // Again Cancel first, as Contact must still have the type Point for that check; the OK round
  // replaces it with ContactPatch.
  for (const bool ok : {false, true}) {
    QString shownType;
    bool nestedRecord = false;
    Play({[&](QDialog* d) {
            ShowElements(d);
            ASSERT_TRUE(SelectRow(d, 2));
            // The menu choice opens the inner record sheet, which the second script answers, and
            // returns once that is closed. The type read next is therefore already the result.
            Choose(ListPage(d)->ElementSheet(), ElementPage::kNewType, 37938);
            shownType = Shown(d, ElementPage::kTypeEdit);
            Click(d, kIdOk);
          },
          [&](QDialog* inner) {
            nestedRecord = dynamic_cast<VRecordAppPropSheet*>(inner) != nullptr;
            Type(inner, VRecordAppPropPage::kNameEdit, "ContactPatch");
            Click(inner, ok ? kIdOk : kIdCancel);
          }});
    VRecordAppPropSheet sheet(TypeConfig(kWheel));
    // The outer sheet ends with OK both times, so any difference in the stored type comes from how
    // the inner sheet was closed.
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_TRUE(nestedRecord);
    EXPECT_EQ(shownType, ok ? "ContactPatch" : "Point");
    EXPECT_EQ(RefOf(Element(3).Get(), Prop::DataType), ok ? "/Supplier/Records/ContactPatch" : "/Types/Records/Point");
    auto created = Find("/Supplier/Records/ContactPatch");
    ASSERT_EQ(bool(created), ok);
    if (created) {
      EXPECT_EQ(IntOf(created.Get(), Prop::Category), 15);
    }
  }
}

TEST_F(RecordElementSheetTest, PropertiesOpenTheSheetOfTheElementTypesKind) {
  InitPropertySheets();  // the sheets a reference opens, as the program has them
  struct Case {
    int row;
    const char* kind;
  };
  // History has the array type SpeedHistory and Contact the record type Point, so the same button
  // has to open two different sheets.
  for (const Case& c : {Case{1, "VArrayAppPropSheet"}, Case{2, "VRecordAppPropSheet"}}) {
    QString opened;
    Play({[&](QDialog* d) {
            ShowElements(d);
            ASSERT_TRUE(SelectRow(d, c.row));
            Click(ListPage(d)->ElementSheet(), ElementPage::kTypeProperties);
            Click(d, kIdCancel);
          },
          [&](QDialog* inner) {
            // Compares the class name from Qt's meta object, so one script can report either kind
            // of sheet as text.
            opened = QString::fromLatin1(inner->metaObject()->className());
            Click(inner, kIdCancel);
          }});
    VRecordAppPropSheet sheet(TypeConfig(kWheel));
    sheet.DoModal();
    EXPECT_EQ(opened, QString::fromLatin1(c.kind)) << c.row;
  }
}

}  // namespace
