// The application array sheet on the real object server: what it shows of arrays as other
// tools write them, what OK writes (and Cancel does not), its checks and the element types it
// offers.
#include "aggregate_fixture.h"
#include <QClipboard>
#include <QDir>

#include "core/constants/workspace_option_keys.h"
#include "dialogs/datatypes/array_type.h"
#include "dialogs/datatypes/characteristic_table.h"
#include "dialogs/datatypes/record_type.h"
#include "dialogs/registry/element_sheets.h"
#include "ui/masked_edit.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using ArrayPage = VArrayAppPropPage;

namespace {

// Each test hands its steps to Play before it calls DoModal, because the modal call returns only
// once the dialog has closed. The steps copy what the controls show into locals captured by
// reference, and the checks after DoModal compare those locals, or the model's elements, with what
// is expected.
class ArrayTypeSheetTest : public AggregateTest {};

TEST_F(ArrayTypeSheetTest, ShowsTheArrayAsTheFileHoldsIt) {
  // An empty format or resolution means that the edit is expected to be empty. The three numbers
  // are combo indexes, not texts.
  struct Case {
    const char* path;
    QString element, type, size;
    int semantic, handling, calibration;
    QString format, resolution;
    bool dynamicEditable;
  };
  const Case cases[] = {
      {"/Types/Arrays/SpeedHistory", "Sample", "Speed", "8", 0, 0, 2, "%5.1f", "0.5", false},
      {"/Types/Arrays/PointList", "Point", "Point", "16", 1, 1, 3, "", "", true},
  };
  for (const Case& c : cases) {
    QStringList shown;
    bool dynamicEditable = false;
    // The order of the ids has to match the expected list below: six edits, then three combos.
    // SpeedHistory gives "SpeedHistory, Sample, Speed, 8, %5.1f, 0.5, 0, 0, 2".
    Play({[&](QDialog* d) {
      for (int id : {ArrayPage::kNameEdit, ArrayPage::kElementNameEdit, ArrayPage::kElementTypeEdit, ArrayPage::kSizeEdit,
                     ArrayPage::kDisplayFormatEdit, ArrayPage::kResolutionEdit})
        shown << EditOf(d, id)->text();
      for (int id : {ArrayPage::kSizeSemanticCombo, ArrayPage::kSizeHandlingCombo, ArrayPage::kCalibrationCombo})
        shown << QString::number(ComboOf(d, id)->currentIndex());
      // True needs both combos enabled, so a false result says only that at least one of them is
      // disabled.
      dynamicEditable = Enabled(d, ArrayPage::kSizeProfileCombo) && Enabled(d, ArrayPage::kSizeHandlingCombo);
      Click(d, kIdCancel);
    }});
    VArrayAppPropSheet sheet(TypeConfig(c.path));
    EXPECT_EQ(sheet.DoModal(), kModalCancel) << c.path;
    // The expected name is the last part of the path: "/Types/Arrays/SpeedHistory" gives
    // "SpeedHistory".
    EXPECT_EQ(shown, (QStringList{QString(c.path).section('/', -1), c.element, c.type, c.size, c.format, c.resolution,
                                  QString::number(c.semantic), QString::number(c.handling),
                                  QString::number(c.calibration)}))
        << c.path;
    EXPECT_EQ(dynamicEditable, c.dynamicEditable) << c.path;
  }
}

TEST_F(ArrayTypeSheetTest, OkWritesWhatChangedAndCancelNothing) {
  // Cancel runs before OK on the same array. Its expected values are those of the fixture file,
  // and a preceding OK would already have replaced them.
  for (const bool ok : {false, true}) {
    // Clears the events of the round before, so that the batch count below belongs to this round
    // alone.
    ResetEvents();
    Play({[&](QDialog* d) {
      Type(d, ArrayPage::kElementNameEdit, "Value");
      // The semantic goes to 1 first because at 0, the index this array is shown with, the
      // handling and profile combos are not both enabled.
      ComboOf(d, ArrayPage::kSizeSemanticCombo)->setCurrentIndex(1);
      ComboOf(d, ArrayPage::kSizeHandlingCombo)->setCurrentIndex(2);
      ComboOf(d, ArrayPage::kSizeProfileCombo)->setCurrentIndex(1);
      Type(d, ArrayPage::kSizeEdit, "-");
      ComboOf(d, ArrayPage::kCalibrationCombo)->setCurrentIndex(1);
      Type(d, ArrayPage::kResolutionEdit, "0x1F");
      Type(d, ArrayPage::kDisplayFormatEdit, "");
      Click(d, ok ? kIdOk : kIdCancel);
    }});
    VArrayAppPropSheet sheet(TypeConfig("/Types/Arrays/SpeedHistory"));
    EXPECT_EQ(sheet.DoModal(), ok ? kModalOk : kModalCancel);
    auto array = Find("/Types/Arrays/SpeedHistory");
    auto element = Child(array.Get(), kind::kArrayDetail, 1);
    ASSERT_TRUE(element);
    EXPECT_EQ(mr::objsrv::NameOf(element.Get()), ok ? "Value" : "Sample");
    EXPECT_EQ(IntOf(array.Get(), Prop::SizeSemantics), ok ? 1 : 0);
    // The model holds -1 here although the sheet shows index 0 for the same array, so a combo
    // index cannot be taken for the stored number without a check.
    EXPECT_EQ(IntOf(array.Get(), Prop::SizeHandling), ok ? 2 : -1);
    EXPECT_EQ(IntOf(array.Get(), Prop::SizeProfile), ok ? 1 : 0);
    // A size that is no number ("-" passes the mask) is written as 0.
    EXPECT_EQ(IntOf(array.Get(), Prop::ArraySize), ok ? 0 : 8);
    EXPECT_EQ(IntOf(array.Get(), Prop::CalibrationAccess), ok ? 1 : 2);
    EXPECT_EQ(TextOf(array.Get(), Prop::SwIntendedResolution), ok ? "0x1F" : "0.5");
    EXPECT_EQ(TextOf(array.Get(), Prop::DisplayFormat), ok ? "" : "%5.1f");
    // Renaming the element must not touch its type reference, so the same path is expected after
    // OK and after Cancel.
    EXPECT_EQ(RefOf(element.Get(), Prop::DataType), "/Types/Base/Speed");
    // All changes of one OK arrive as a single batch, however many fields differ; Cancel produces
    // none.
    EXPECT_EQ(events->batches, ok ? 1 : 0);
  }
  // What OK wrote is what the files hold.
  Reopen();
  // Looked up anew after Reopen, so the checks do not read an element kept from before it.
  auto array = Find("/Types/Arrays/SpeedHistory");
  EXPECT_EQ(IntOf(array.Get(), Prop::SizeHandling), 2);
  EXPECT_EQ(TextOf(array.Get(), Prop::SwIntendedResolution), "0x1F");
  EXPECT_EQ(mr::objsrv::NameOf(Child(array.Get(), kind::kArrayDetail, 1).Get()), "Value");
}

TEST_F(ArrayTypeSheetTest, ChecksFocusTheControlOfTheFault) {
  // A null message marks a text that is accepted: the sheet then has to close without a message,
  // and focus is not compared.
  struct Case {
    int id;
    const char* text;
    const char* message;  // the start of the message shown
    int focus;
  };
  // The rows set limits next to each other: "12a" is no number but "1.5E3" is one, and "-5" is
  // refused although a lone "-" is stored as 0. "PointList" is well formed but already names
  // another array of the package. The accepted row changes the stored resolution, which the later
  // rows do not depend on.
  const Case cases[] = {
      {ArrayPage::kSizeEdit, "-5", "Cannot save the Application Array.\n\nThe size exceeds", ArrayPage::kSizeEdit},
      {ArrayPage::kResolutionEdit, "12a", "Invalid numeric value.", ArrayPage::kResolutionEdit},
      {ArrayPage::kResolutionEdit, "1.5E3", nullptr, -1},
      {ArrayPage::kElementNameEdit, "1st", "Cannot save the Application Array.\n\nPlease check", ArrayPage::kElementNameEdit},
      {ArrayPage::kDisplayFormatEdit, "%5.23f", "Invalid display format.", ArrayPage::kDisplayFormatEdit},
      {ArrayPage::kNameEdit, "", "Cannot save Application Array.\n\nThe object name is missing.", ArrayPage::kNameEdit},
      {ArrayPage::kNameEdit, "PointList", "Cannot save Application Array.", ArrayPage::kNameEdit},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    QString focused;
    bool open = false;
    Play({[&](QDialog* d) {
      Type(d, c.id, c.text);
      Click(d, kIdOk);
      // Read inside the step, since after DoModal the sheet is closed in every case. A refused OK
      // leaves it visible with its result still 0.
      open = d->isVisible() && d->result() == 0;
      // Focus has to be read before Cancel, because closing the sheet takes the focus away from
      // its controls.
      if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
      // After a refused OK the sheet is still running, and DoModal would not return without this
      // Cancel. After an accepted one there is nothing left to close.
      if (open) Click(d, kIdCancel);
    }});
    VArrayAppPropSheet sheet(TypeConfig("/Types/Arrays/SpeedHistory"));
    sheet.DoModal();
    if (!c.message) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << c.text << boxes.texts.join('|').toStdString();
      EXPECT_FALSE(open) << c.text;
      continue;
    }
    // Ends the test when the count is wrong, which also keeps texts[0] below from reading an empty
    // list.
    ASSERT_EQ(boxes.texts.size(), 1) << c.text;
    EXPECT_TRUE(boxes.texts[0].startsWith(QString::fromUtf8(c.message))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(open) << c.text;
    // Controls carry their id as object name, so the focused widget is compared with the id
    // written as text.
    EXPECT_EQ(focused, QString::number(c.focus)) << c.text;
  }
}

TEST_F(ArrayTypeSheetTest, ANewArrayNeedsAnElementTypeAndIsCreatedWithIt) {
  QStringList defaults;
  Play({[&](QDialog* d) {
          // The defaults are taken before anything is typed; the size of 1 is replaced further
          // down.
          defaults << EditOf(d, ArrayPage::kElementNameEdit)->text() << EditOf(d, ArrayPage::kSizeEdit)->text();
          Type(d, ArrayPage::kNameEdit, "Speeds");
          Click(d, kIdOk);  // no element type yet
          ASSERT_TRUE(d->isVisible());
          // The answer has to be in place before the click that asks for the type.
          picks = {"Speed"};
          Click(d, ArrayPage::kSelectType);
          Type(d, ArrayPage::kSizeEdit, "4");
          Click(d, kIdOk);
        }});
  VArrayAppPropSheet sheet(NewTypeConfig("/Types/Arrays"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(defaults, (QStringList{"Element", "1"}));
  // One message in total: the first OK brought it, and the second OK, with a type chosen, added
  // none.
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
  EXPECT_TRUE(boxes.texts[0].contains("The data type reference is missing.")) << boxes.texts[0].toStdString();
  auto array = Find("/Types/Arrays/Speeds");
  ASSERT_TRUE(array);
  EXPECT_EQ(IntOf(array.Get(), Prop::Category), 13);
  EXPECT_EQ(IntOf(array.Get(), Prop::ArraySize), 4);
  auto element = Child(array.Get(), kind::kArrayDetail, 1);
  ASSERT_TRUE(element);
  EXPECT_EQ(mr::objsrv::NameOf(element.Get()), "Element");
  EXPECT_EQ(RefOf(element.Get(), Prop::DataType), "/Types/Base/Speed");
}

// A type that leads back to the array would close a circle: PointList with Trace as its element
// type would contain Trace, which itself contains PointList.
TEST_F(ArrayTypeSheetTest, OffersNoTypeThatWouldContainTheArray) {
  Play({[&](QDialog* d) {
    picks = {""};
    Click(d, ArrayPage::kSelectType);
    Click(d, kIdCancel);
  }});
  VArrayAppPropSheet sheet(TypeConfig("/Types/Arrays/PointList"));
  sheet.DoModal();
  // Not the array itself, no implementation type, not the record that holds the array; the
  // record the array holds and the other application types are offered.
  EXPECT_FALSE(offered.contains("PointList"));
  EXPECT_FALSE(offered.contains("uint8"));
  EXPECT_FALSE(offered.contains("Trace"));
  for (const char* name : {"Point", "Speed", "Flag", "SpeedHistory", "Empty"}) EXPECT_TRUE(offered.contains(name)) << name;
  // The type the array has now is the one selected when the choice opens.
  EXPECT_EQ(preselected, QStringList{"Point"});
}

TEST_F(ArrayTypeSheetTest, TheSizeSemanticDecidesWhatMayBeEdited) {
  struct Case {
    int semantic, handling;
    bool dynamic, size;
  };
  // The profile and handling combos follow the semantic alone. The size is locked only by semantic
  // 1 together with handling 3; the last row keeps handling 3 but returns to semantic 0, and the
  // size can be edited again.
  const Case cases[] = {{0, 0, false, true}, {1, 0, true, true}, {1, 3, true, false}, {0, 3, false, true}};
  for (const Case& c : cases) {
    bool dynamic = false, size = false;
    Play({[&](QDialog* d) {
      ComboOf(d, ArrayPage::kSizeSemanticCombo)->setCurrentIndex(1);
      ComboOf(d, ArrayPage::kSizeHandlingCombo)->setCurrentIndex(c.handling);
      // The semantic under test is set last, so handling is chosen while its combo is in use. In
      // the rows with semantic 1 this changes nothing and the state after the handling choice
      // counts; in the rows with 0 the controls have to react to the step back.
      ComboOf(d, ArrayPage::kSizeSemanticCombo)->setCurrentIndex(c.semantic);
      dynamic = Enabled(d, ArrayPage::kSizeProfileCombo) && Enabled(d, ArrayPage::kSizeHandlingCombo);
      size = Enabled(d, ArrayPage::kSizeEdit);
      Click(d, kIdCancel);
    }});
    VArrayAppPropSheet sheet(TypeConfig("/Types/Arrays/SpeedHistory"));
    sheet.DoModal();
    EXPECT_EQ(dynamic, c.dynamic) << c.semantic << c.handling;
    EXPECT_EQ(size, c.size) << c.semantic << c.handling;
  }
}

TEST_F(ArrayTypeSheetTest, NewRecordBecomesTheElementTypeOnlyWhenItsSheetIsConfirmed) {
  InitPropertySheets();  // the sheets a reference opens, as the program has them
  int written = 0;
  // The new record is made from the array's sheet, where no package is named; this setting is what
  // places it in /Types/Records, the path expected below.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types/Records", &written),
            S_OK);
  // The cancelled round comes first, because it expects the type still to be Speed and the
  // confirmed round stores Sample in its place.
  for (const bool confirm : {false, true}) {
    QString shown;
    // The second step plays in the record's sheet, which opens while the first step is still
    // inside Choose. The text read after Choose therefore already reflects how the record's sheet
    // was closed.
    Play({[&](QDialog* d) {
            Choose(d, ArrayPage::kNewType, 37938);
            shown = EditOf(d, ArrayPage::kElementTypeEdit)->text();
            // The array is confirmed in both rounds, so the first one shows that OK writes no
            // trace of a dropped record.
            Click(d, kIdOk);
          },
          [&](QDialog* record) {
            Type(record, 6962, confirm ? "Sample" : "Dropped");
            Click(record, confirm ? kIdOk : kIdCancel);
          }});
    VArrayAppPropSheet sheet(TypeConfig("/Types/Arrays/SpeedHistory"));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(shown, confirm ? "Sample" : "Speed");
    auto element = Child(Find("/Types/Arrays/SpeedHistory").Get(), kind::kArrayDetail, 1);
    EXPECT_EQ(RefOf(element.Get(), Prop::DataType), confirm ? "/Types/Records/Sample" : "/Types/Base/Speed");
    EXPECT_FALSE(Find("/Types/Records/Dropped"));
  }
}

// The display format and resolution edits of the array page, the record element's nested page
// and the characteristic table page take only the characters of their texts, key by key; a
// paste that is no display format is refused and the edit keeps its text.
TEST_F(ArrayTypeSheetTest, FormatAndResolutionEditsTakeOnlyTheirCharacters) {
  using ElementPage = VRecordElementAppPropPage;
  struct Case {
    const char* path;
    // Creates the sheet with new and hands over ownership; the loop below keeps it in a
    // unique_ptr.
    std::function<QDialog*(const VSmartPtr<VDialogConfig>&)> sheet;
    // The widget that holds the edits, once the sheet shows them.
    std::function<QWidget*(QDialog*)> holder;
    // A resolution of 0 means that the row has no resolution edit to try.
    int format, resolution;
  };
  auto self = [](QDialog* d) -> QWidget* { return d; };
  const Case cases[] = {
      {"/Types/Arrays/SpeedHistory", [](const auto& c) { return new VArrayAppPropSheet(c); }, self,
       ArrayPage::kDisplayFormatEdit, ArrayPage::kResolutionEdit},
      {"/Types/Records/Point", [](const auto& c) { return new VRecordAppPropSheet(c); },
       [](QDialog* d) -> QWidget* {
         // The element's edits sit in a sheet nested in the second tab, so that tab is brought up
         // before the nested sheet is returned as holder.
         TabsOf(d)->setCurrentIndex(1);
         return static_cast<VRecordAppPropSheet*>(d)->ElementsPage()->ElementSheet();
       },
       ElementPage::kDisplayFormatEdit, ElementPage::kResolutionEdit},
      {"/Types/Tables/TorqueCurve", [](const auto& c) { return new VCharacteristicTableAppPropSheet(c); }, self,
       VCharacteristicTableAppPropPage::kDisplayFormatEdit, 0},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    QStringList typed;
    Play({[&](QDialog* d) {
      QWidget* w = c.holder(d);
      // Characters that do not belong are dropped one by one and the rest stays: "%8.3fz;" becomes
      // "%8.3f". Below, "1,5e-3q" becomes "15e-3"; the comma is left out, not turned into a point.
      Retype(w, c.format, "%8.3fz;");
      typed << EditOf(w, c.format)->text();
      if (c.resolution) {
        Retype(w, c.resolution, "1,5e-3q");
        typed << EditOf(w, c.resolution)->text();
      }
      QApplication::clipboard()->setText("value %d");
      auto* format = qobject_cast<VMaskedControlImpl*>(EditOf(w, c.format));
      ASSERT_TRUE(format) << c.path;
      // A paste is judged as a whole, unlike keys: "value %d" is refused entirely, although "%d"
      // lies within it, and the text typed before must still be there.
      format->OnPaste();
      typed << format->text();
      Click(d, kIdCancel);
    }});
    std::unique_ptr<QDialog> sheet(c.sheet(TypeConfig(c.path)));
    static_cast<VResizePropSheet*>(sheet.get())->DoModal();
    EXPECT_EQ(typed, c.resolution ? QStringList({"%8.3f", "15e-3", "%8.3f"}) : QStringList({"%8.3f", "%8.3f"})) << c.path;
    // The single message comes from the paste; dropped keys raise none.
    ASSERT_EQ(boxes.texts.size(), 1) << c.path;
    EXPECT_TRUE(boxes.texts[0].startsWith("Invalid display format.")) << boxes.texts[0].toStdString();
  }
}

// The four sheets lay out their kind pages: labels left of their fields, the reference buttons
// right of their edits. Set MR_SCREENSHOT_DIR to keep a picture of each.
TEST_F(ArrayTypeSheetTest, TheAggregateSheetsLayOutTheirPages) {
  QList<QImage> pictures;
  // Builds the step for one sheet. The ids are captured by value because they are parameters of
  // this call, which has returned by the time the step runs; the pictures are collected by
  // reference.
  auto look = [&](int tab, int label, int field, int button) {
    return [&, tab, label, field, button](QDialog* d) {
      d->resize(620, 560);
      TabsOf(d)->setCurrentIndex(tab);
      // Lets the pending resize and tab change be laid out before positions are measured.
      QApplication::processEvents();
      QWidget* l = d->findChild<QWidget*>(QString::number(label));
      QWidget* f = d->findChild<QWidget*>(QString::number(field));
      QWidget* b = d->findChild<QWidget*>(QString::number(button));
      ASSERT_TRUE(l && f && b) << label;
      // Both positions are mapped to the dialog, since a plain x() counts from the widget's own
      // parent and the parents may differ.
      EXPECT_LT(l->mapTo(d, QPoint(0, 0)).x(), f->mapTo(d, QPoint(0, 0)).x()) << label;
      EXPECT_LT(f->mapTo(d, QPoint(0, 0)).x(), b->mapTo(d, QPoint(0, 0)).x()) << label;
      pictures << d->grab().toImage();
      Click(d, kIdCancel);
    };
  };
  Play({look(0, 7206, ArrayPage::kElementTypeEdit, ArrayPage::kSelectType)});
  VArrayAppPropSheet array(TypeConfig("/Types/Arrays/PointList"));
  array.DoModal();
  // Here the three places hold the type edit, its select button and its properties button, so the
  // check covers the order of the two buttons and not a label.
  Play({look(1, VRecordElementAppPropPage::kTypeEdit, VRecordElementAppPropPage::kSelectType,
              VRecordElementAppPropPage::kTypeProperties)});
  VRecordAppPropSheet record(TypeConfig("/Types/Records/Point"));
  record.DoModal();
  Play({look(0, 36405, VAxisAppPropPage::kInputTypeEdit, VAxisAppPropPage::kInputTypeEdit + 1)});
  auto* axisConfig = new VAxisAppDlgConfig;
  axisConfig->SetObject(Item("/Types/Axes/RpmAxis"));
  // Braces are needed: with parentheses this line would declare a function taking a parameter
  // named axisConfig.
  VAxisAppPropSheet axis{VSmartPtr<VDialogConfig>(axisConfig)};
  axis.DoModal();
  Play({look(0, 36454, VCharacteristicTableAppPropPage::kValueTypeEdit, VCharacteristicTableAppPropPage::kValueTypeEdit + 1)});
  VCharacteristicTableAppPropSheet table(TypeConfig("/Types/Tables/FuelMap"));
  table.DoModal();
  // A step that stops at its own assertion adds no picture, so this count also guards the indexing
  // below.
  ASSERT_EQ(pictures.size(), 4);
  const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR");
  if (!keep.isEmpty()) {
    // The names follow the order in which the sheets were played above.
    const char* names[] = {"array_sheet.png", "record_sheet.png", "axis_sheet.png", "characteristic_table_sheet.png"};
    for (int i = 0; i < 4; ++i) pictures[i].save(QDir(keep).filePath(QLatin1String(names[i])));
  }
}

}  // namespace
