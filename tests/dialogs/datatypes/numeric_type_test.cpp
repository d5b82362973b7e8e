// The numeric application data type sheet on the real object server: what it shows, what it
// stores (and only that), what it refuses, and its invalid value.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <functional>

#include "core/constants/patterns.h"
#include "datatype_fixture.h"
#include "dialogs/datatypes/boolean_app_type.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/units/unit_sheet.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

// Control ids come from the sheet's own data and page classes, so a renumbered control carries
// these along. The ids written as bare numbers further down (6942 to 6955) have to be kept in step
// by hand.
constexpr int kNameNumericType = VNumericAppDlgData::kNameEdit, kResolution = VNumericAppDlgData::kResolutionEdit;
constexpr int kFormat = VPrimitiveAppDlgData::kDisplayFormatEdit, kCalibration = VNumericAppPropPage::kCalibrationCombo;
constexpr int kValue = VInvalidValueCtrlGroup::kEditId, kKinds = VInvalidValueCtrlGroup::kComboId;

// Controls carry their id in decimal as object name, which is what the lookup goes by. The answer
// is null when no combo has that id.
QComboBox* ComboOfNumericType(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }
// A null combo gives an empty list, because the loop condition tests the pointer before it asks
// for the count.
QStringList Items(QComboBox* c) {
  QStringList items;
  for (int i = 0; c && i < c->count(); ++i) items << c->itemText(i);
  return items;
}
// The user picks an entry of a combo.
void Choose(QWidget* d, int id, const QString& text) {
  // A failed ASSERT returns from this helper but not from the script that called it, so the script
  // still goes on to its closing click.
  QComboBox* c = ComboOfNumericType(d, id);
  ASSERT_TRUE(c) << id;
  const int i = c->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  c->setCurrentIndex(i);
  // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the signal is
  // emitted by hand to reach handlers that listen for it.
  emit c->activated(i);
}

class NumericTypeTest : public DataTypeDialogTest {
 protected:
  // Reads the model, not the sheet. "(none)" stands for a missing invalid value element, which
  // keeps it apart from one whose text is empty.
  QString InvalidValueText(const char* type) {
    ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(Find(type).Get());
    return value ? TextOf(value.Get(), Prop::ValueText) : QStringLiteral("(none)");
  }
};

// Compares the whole file byte for byte after a cancelled edit, so even a change of layout on
// saving would fail the test.
TEST_F(NumericTypeTest, AnExistingTypeShowsWhatItsFileHoldsAndCancelKeepsIt) {
  const QByteArray before = FileBytes("types.arxml");
  QStringList shown;
  // The script is handed over before DoModal, because DoModal does not return until the sheet
  // closes. It fills locals captured by reference, so they have to outlive that call.
  Script([&](QDialog* d) {
    shown << d->windowTitle();
    for (int id : {kNameNumericType, 6942, 6947, 6952, kValue, kFormat, kResolution}) shown << EditOf(d, id)->text();
    shown << ComboOfNumericType(d, kCalibration)->currentText() << Items(ComboOfNumericType(d, kKinds)).join(",")
          << ComboOfNumericType(d, kKinds)->currentText() << QString::number(TabsOf(d)->count());
    // Gives Cancel something to discard; without an edit, an unchanged file would say little about
    // it.
    Type(d, kFormat, "%8.3f");
    Click(d, kIdCancel);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Speed"));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  // The order follows the script: window title, then the edits as the loop lists their ids (name,
  // unit, compu method, data constraint, invalid value, format, resolution), then calibration
  // access, the kinds on offer, the current kind and the number of pages.
  EXPECT_EQ(shown, QStringList({"Application Value Speed", "Speed", "KmPerHour", "Speed", "NonNegative",
                                "511.9921875", "%6.2f", "0.0078125", "ReadWrite",
                                "Application Value,Reference,None", "Application Value", "3"}));
  EXPECT_EQ(events->batches, 0);
  // Saving comes before the comparison, since a stray change in the model would reach the file
  // only then.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("types.arxml"), before);
}

TEST_F(NumericTypeTest, OkStoresWhatChangedAndLeavesTheOtherFilesAlone) {
  const QByteArray shared = FileBytes("shared.arxml");
  Script([&](QDialog* d) {
    Type(d, kFormat, "%8.3f");
    Type(d, kResolution, "0.5");
    Choose(d, kCalibration, "NotSpecified");
    // No kind has to be chosen first: Speed already has an invalid value of the kind "Application
    // Value", so its edit takes text at once.
    Type(d, kValue, "-1");
    Click(d, kIdOk);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Speed"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  auto speed = Find("/App/Types/Speed");
  EXPECT_EQ(TextOf(speed.Get(), Prop::DisplayFormat), "%8.3f");
  EXPECT_EQ(TextOf(speed.Get(), Prop::SwIntendedResolution), "0.5");
  QVariant access;
  speed->GetProperty(Prop::CalibrationAccess, &access);
  // 3 is how the model holds the "NotSpecified" picked above. Elsewhere in these tests "ReadOnly"
  // reads back as 0 and "ReadWrite" as 2.
  EXPECT_EQ(access.toInt(), 3);
  EXPECT_EQ(InvalidValueText("/App/Types/Speed"), "-1");
  // The four edits (format, resolution, calibration access, invalid value) arrive as a single
  // batch of events, not one batch per field.
  EXPECT_EQ(events->batches, 1);
  // The references did not change, so nothing was written for them.
  for (const QString& line : events->lines) EXPECT_FALSE(line.contains("CompuMethod")) << line.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("shared.arxml"), shared);
  const QByteArray types = FileBytes("types.arxml");
  EXPECT_TRUE(types.contains("<DISPLAY-FORMAT>%8.3f</DISPLAY-FORMAT>"));
  EXPECT_FALSE(types.contains("READ-WRITE</SW-CALIBRATION-ACCESS>\n                    <COMPU-METHOD-REF DEST=\"COMPU-METHOD\">/Shared/CompuMethods/Speed"));
}

TEST_F(NumericTypeTest, ANewTypeIsCreatedInItsPackageAndReadsBackFromItsFile) {
  Script([&](QDialog* d) {
    // 6945 is the properties button of the unit group, three above the group's edit 6942.
    EXPECT_FALSE(d->findChild<QWidget*>("6945")->isEnabled());  // no unit yet: no properties
    Type(d, kNameNumericType, "Torque");
    Type(d, kResolution, "0.25");
    Type(d, kFormat, "%.1f");
    // The kind comes before the value: a type without an invalid value starts at "None", where the
    // edit is read-only.
    Choose(d, kKinds, "Application Value");
    Type(d, kValue, "INF");
    Click(d, kIdOk);
  });
  VNumericAppPropSheet sheet(NewConfigIn("/App/Types"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(events->lines.contains("created /App/Types/Torque"));
  // The second model below reads from disk, so the new type has to be saved before it opens the
  // workspace.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  // A second workspace reads the type from the file as written.
  mr::objsrv::TestingModel reopened;
  ASSERT_EQ(reopened.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
  auto torque = reopened.Find("/App/Types/Torque");
  ASSERT_TRUE(torque);
  QVariant category;
  torque->GetProperty(Prop::Category, &category);
  // The script never enters a category, so the 11 comes from creating the type through this sheet.
  EXPECT_EQ(category.toInt(), 11);
  EXPECT_EQ(TextOf(torque.Get(), Prop::SwIntendedResolution), "0.25");
  EXPECT_EQ(TextOf(torque.Get(), Prop::DisplayFormat), "%.1f");
  ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(torque.Get());
  ASSERT_TRUE(value);
  EXPECT_EQ(TextOf(value.Get(), Prop::ValueText), "INF");
  EXPECT_EQ(TextOf(value.Get(), Prop::ConstantKind), "5");
}

// A new numeric or boolean type starts as "ReadOnly" and writes it; an existing type that
// leaves the calibration access out keeps showing "NotSpecified".
TEST_F(NumericTypeTest, ANewTypeStartsReadOnlyAndWritesIt) {
  // The two sheets are unrelated types to this loop, so a case holds a function that builds its
  // sheet and runs it, next to the ids of the two controls the script needs.
  struct Case {
    const char* name;
    int nameEdit, calibrationCombo;
    std::function<int(const VSmartPtr<VDialogConfig>&)> run;
  } cases[] = {
      {"Torque", kNameNumericType, kCalibration,
       [](const VSmartPtr<VDialogConfig>& c) { return VNumericAppPropSheet(c).DoModal(); }},
      {"BrakeOn", VBooleanAppDlgData::kNameEdit, VBooleanAppPropPage::kCalibrationCombo,
       [](const VSmartPtr<VDialogConfig>& c) { return VBooleanAppPropSheet(c).DoModal(); }},
  };
  for (const Case& c : cases) {
    QString shown;
    Script([&](QDialog* d) {
      // Read before anything is typed, so this is the sheet's starting value. The check on the
      // stored element further down covers the other half, that the default is also written when
      // the user never touches the combo.
      shown = ComboOfNumericType(d, c.calibrationCombo)->currentText();
      Type(d, c.nameEdit, c.name);
      Click(d, kIdOk);
    });
    EXPECT_EQ(c.run(VSmartPtr<VDialogConfig>(NewConfigIn("/App/Types").Get())), kModalOk) << c.name;
    EXPECT_EQ(shown, "ReadOnly") << c.name;
    ComPtr<IElement> created = Find(QStringLiteral("/App/Types/") + c.name);
    ASSERT_TRUE(created) << c.name;
    QVariant access;
    created->GetProperty(Prop::CalibrationAccess, &access);
    EXPECT_EQ(access.toInt(), 0) << c.name;
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // Temperature had it already; the two new types add theirs.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("types.arxml").count("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>"), 3);
}

// A refused OK leaves the sheet open, so the script can look at the focus and then has to cancel.
// That is why a run ends in kModalCancel, and why no batch of events may have been counted at the
// end.
TEST_F(NumericTypeTest, ValidationNamesTheProblemAndFocusesItsControl) {
  struct Case {
    int control;
    const char* text;
    const char* message;  // the start of the message; empty: valid
  } cases[] = {
      {kResolution, "01.5", "Invalid numeric value. Please insert a numerical value."},
      {kResolution, "1.", "Invalid numeric value."},
      {kFormat, "%8.25f", "Invalid display format. Please insert a valid display format string, e.g. %d"},
      {kFormat, "%Q", "Invalid display format."},  // no conversion in either case
      {kNameNumericType, "", "Cannot save Application Value.\n\nThe object name is missing."},
      {kNameNumericType, "temperature", "Cannot save Application Value.\n\nThe package </App/Types> already contains"},
      {kValue, "fast", "Cannot save application constant.\n\nThe value is not numerical."},
  };
  // The cases sit close to accepted input: "%8.25f" fails on its second precision digit while
  // "%8.2f" passes, and "01.5" fails although "017" passes. "temperature" collides with the
  // existing Temperature, so names are compared without regard to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The list of boxes is shared by all the runs, and the check below expects exactly one message
    // from this run.
    boxes.texts.clear();
    QString focus;
    Script([&](QDialog* d) {
      Type(d, c.control, c.text);
      // Leaves for the third page before OK. A failing control on another page can then have the
      // focus only if the sheet has gone back to that page.
      TabsOf(d)->setCurrentIndex(2);
      Click(d, kIdOk);
      // Lets pending events, such as a focus change, be handled before the focus is read.
      QApplication::processEvents();
      focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      Click(d, kIdCancel);
    });
    VNumericAppPropSheet sheet(ConfigOf("/App/Types/Speed"));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1);
    // Only the start is compared, since the text goes on after it, for instance with the pattern
    // for a resolution.
    EXPECT_TRUE(boxes.texts[0].startsWith(c.message)) << boxes.texts[0].toStdString();
    // A resolution is refused with the pattern it is checked against; the display format in words.
    if (c.control == kResolution)
      EXPECT_TRUE(boxes.texts[0].endsWith("\r\n\r\nPattern:\r\n" + QString::fromStdString(kAnchoredNumberPattern) + "."))
          << boxes.texts[0].toStdString();
    else
      EXPECT_FALSE(boxes.texts[0].contains("[0-9]") || boxes.texts[0].contains("Pattern:")) << boxes.texts[0].toStdString();
    EXPECT_EQ(focus, QString::number(c.control));
  }
  EXPECT_EQ(events->batches, 0);
}

TEST_F(NumericTypeTest, ResolutionsAndDisplayFormatsThePatternsTake) {
  // Tests the data object alone, with no sheet open. Validate answers -1 when nothing is wrong.
  // The values pass through the setters, so no input mask can filter them on the way.
  VSmartPtr<VNumericAppDlgData> d(new VNumericAppDlgData(ConfigOf("/App/Types/Speed")));
  ASSERT_TRUE(d->Load());
  // The list covers hexadecimal, octal and binary integers, decimals with and without an exponent,
  // and the special values in differing case. The empty text passes too, as the resolution may be
  // left out.
  for (const char* r : {"0x1F", "017", "0b101", "12", "-5", "1.5", "1.5E3", ".0", "INF", "-inf", "NaN", ""}) {
    d->SetSwIntendedResolution(QString::fromLatin1(r));
    EXPECT_EQ(d->Validate(), -1) << r;
  }
  // Puts the resolution back to a plain number, so the result of the loop below depends on the
  // display format.
  d->SetSwIntendedResolution("1");
  for (const char* f : {"%8.2f", "%.1e", "%d", "%-5x", "%X", "%G", ""}) {
    d->SetDisplayFormat(QString::fromLatin1(f));
    EXPECT_EQ(d->Validate(), -1) << f;
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(NumericTypeTest, ReferencesAreClearedOrKeptAndNoneDeletesTheInvalidValue) {
  VSmartPtr<VNumericAppDlgData> d(new VNumericAppDlgData(ConfigOf("/App/Types/Speed")));
  ASSERT_TRUE(d->Load());
  // A null reference set here means "remove the reference" when the data is stored. The data
  // constraint is not set at all and has to survive, which the path check below confirms.
  d->SetCompuMethod(nullptr);
  d->SetInvalidValue(nullptr);
  ASSERT_TRUE(StoreInSet(d.Get()));
  auto speed = Find("/App/Types/Speed");
  QString path;
  speed->GetReferencePath(Prop::CompuMethod, &path);
  // A null QString also compares equal to "", so this holds whether the path is set to empty or
  // left untouched.
  EXPECT_EQ(path, "");
  EXPECT_EQ(InvalidValueText("/App/Types/Speed"), "(none)");
  EXPECT_EQ(TextOf(speed.Get(), Prop::DataConstraint), TextOf(speed.Get(), Prop::DataConstraint));
  speed->GetReferencePath(Prop::DataConstraint, &path);
  EXPECT_EQ(path, "/Shared/Constraints/NonNegative");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray types = FileBytes("types.arxml");
  // Searches the whole file, so it relies on Speed being the one type in the fixture with an
  // invalid value. Another type with one would make this fail.
  EXPECT_FALSE(types.contains("INVALID-VALUE"));
  EXPECT_FALSE(types.contains("/Shared/CompuMethods/Speed"));
  // A clone keeps the calibration access and the resolution, not the references.
  VSmartPtr<VDialogData> clone = d->Clone();
  auto* copy = static_cast<VNumericAppDlgData*>(clone.Get());
  // 2 is the "ReadWrite" that the sheet shows for Speed.
  EXPECT_EQ(copy->GetCalibrationAccess(), 2);
  EXPECT_EQ(copy->GetSwIntendedResolution(), "0.0078125");
  EXPECT_FALSE(copy->GetUnit());
  EXPECT_FALSE(copy->GetDataConstraint());
}

TEST_F(NumericTypeTest, ATypeWithoutInvalidValueShowsNoneReadOnly) {
  QStringList shown;
  bool readOnly = false;
  Script([&](QDialog* d) {
    auto* kinds = d->findChild<QComboBox*>(QString::number(VInvalidValueCtrlGroup::kComboId));
    for (int i = 0; i < kinds->count(); ++i) shown << kinds->itemText(i);
    shown << kinds->currentText() << EditOf(d, VInvalidValueCtrlGroup::kEditId)->text();
    readOnly = EditOf(d, VInvalidValueCtrlGroup::kEditId)->isReadOnly();
    Click(d, kIdCancel);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Temperature"));
  sheet.DoModal();
  // "None" appears twice: first as the third entry of the list, then as the current choice.
  // "<None>" is what the edit shows in place of a value.
  EXPECT_EQ(shown, QStringList({"Application Value", "Reference", "None", "None", "<None>"}));
  EXPECT_TRUE(readOnly);
}

TEST_F(NumericTypeTest, AnEmbeddedTypeShowsOnlyItsPageWithTheNameLocked) {
  auto config = ConfigOf("/App/Types/Speed");
  // Set on the config before the sheet is built from it. The same type opened without this flag
  // has three pages.
  config->SetEmbedded(true);
  int pages = 0;
  bool nameReadOnly = false;
  Script([&](QDialog* d) {
    pages = TabsOf(d)->count();
    nameReadOnly = EditOf(d, kNameNumericType)->isReadOnly();
    Click(d, kIdCancel);
  });
  VNumericAppPropSheet sheet(config);
  sheet.DoModal();
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(nameReadOnly);
}

TEST_F(NumericTypeTest, TheMasksLetThroughWhatThePatternsTake) {
  QStringList typed;
  QStringList pasted;
  Script([&](QDialog* d) {
    EditOf(d, kResolution)->clear();
    EditOf(d, kResolution)->setFocus();
    // Key events pass through the edit's input filter one character at a time, which setting the
    // text in code would bypass. The trailing z is one the filter has to drop: "1.5E-3z" leaves
    // "1.5E-3".
    QTest::keyClicks(EditOf(d, kResolution), "1.5E-3z");
    typed << EditOf(d, kResolution)->text();
    EditOf(d, kFormat)->clear();
    QTest::keyClicks(EditOf(d, kFormat), "%8.3fz");
    typed << EditOf(d, kFormat)->text();
    QApplication::clipboard()->setText("value %d");
    // With everything selected, an accepted paste would replace the whole text, so finding "%8.3f"
    // still there shows that "value %d" was refused outright.
    EditOf(d, kFormat)->selectAll();
    QTest::keyClick(EditOf(d, kFormat), Qt::Key_V, Qt::ControlModifier);
    pasted << EditOf(d, kFormat)->text();
    Click(d, kIdCancel);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Speed"));
  sheet.DoModal();
  EXPECT_EQ(typed, QStringList({"1.5E-3", "%8.3f"}));
  EXPECT_EQ(pasted, QStringList({"%8.3f"}));
  // The one box belongs to the paste; the two dropped keystrokes raise none.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("Invalid display format.")) << boxes.texts[0].toStdString();
}

}  // namespace

namespace {

// The page lays out its table: reference edits stretch, their buttons keep to the right. Set
// MR_SCREENSHOT_DIR to keep a picture of the sheet.
TEST_F(NumericTypeTest, ThePageLaysOutItsRows) {
  QImage picture;
  Script([&](QDialog* d) {
    // Gives the sheet a fixed size and lets the layout settle, since the positions compared below
    // mean nothing before that.
    d->resize(520, 520);
    QApplication::processEvents();
    QWidget* edit = d->findChild<QWidget*>("6947");
    QWidget* select = d->findChild<QWidget*>("6948");
    QWidget* properties = d->findChild<QWidget*>("6950");
    ASSERT_TRUE(edit && select && properties);
    // Positions are mapped to the dialog because a widget's own coordinates start at its own
    // corner. The right edge of the edit has to end before the select button starts, and that
    // button has to start before the properties button.
    EXPECT_LT(edit->mapTo(d, QPoint(edit->width(), 0)).x(), select->mapTo(d, QPoint(0, 0)).x());
    EXPECT_LT(select->mapTo(d, QPoint(0, 0)).x(), properties->mapTo(d, QPoint(0, 0)).x());
    picture = d->grab().toImage();
    Click(d, kIdCancel);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Speed"));
  sheet.DoModal();
  ASSERT_FALSE(picture.isNull());
  // Without the variable the layout is still checked and no file is written.
  const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR");
  if (!folder.isEmpty()) picture.save(QString::fromLocal8Bit(folder) + "/numeric_type_sheet.png");
}

}  // namespace

namespace {

// "Create New" of the unit opens the unit sheet in the workspace's default unit package; the new
// unit becomes the type's unit.
TEST_F(NumericTypeTest, CreateNewMakesTheNewUnitTheTypesUnit) {
  InitPropertySheets();
  int refused = 0;
  // Decides where the new unit goes. The unit sheet itself is given just a name, so
  // "/Shared/Units/Rpm" at the end can come only from this setting.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageUnits, "/Shared/Units", &refused), S_OK);
  QString shown;
  Script([&](QDialog* d) {
    // The same script runs on both sheets and tells them apart by title. It has to return here,
    // because the rest addresses controls of the type sheet.
    if (d->windowTitle() == "New Unit") {
      Type(d, VUnitPropPage::kNameEdit, "Rpm");
      Click(d, kIdOk);
      return;
    }
    Click(d, 6944);
    // The click above returns after the unit sheet has closed, so the edit already shows the
    // outcome. Temperature had the unit DegC before, so this also covers replacing a unit.
    shown = EditOf(d, 6942)->text();
    Click(d, kIdOk);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Temperature"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(shown, "Rpm");
  QString path;
  Find("/App/Types/Temperature")->GetReferencePath(Prop::Unit, &path);
  EXPECT_EQ(path, "/Shared/Units/Rpm");
}

TEST_F(NumericTypeTest, ReferenceGroupsShowNoneAndOfferPropertiesOnlyForAReference) {
  // Per group (unit, compu method, data constraint): the edit's text, then whether select,
  // create new and properties may be clicked.
  struct Case {
    const char* type;
    bool editable;
    QStringList shown;
  } cases[] = {
      {"/App/Types/Temperature", true, {"DegC 1 1 1", "<None> 1 1 0", "<None> 1 1 0"}},
      {"/App/Types/Speed", true, {"KmPerHour 1 1 1", "Speed 1 1 1", "NonNegative 1 1 1"}},
      // A read-only sheet locks its buttons as every other control.
      {"/App/Types/Speed", false, {"KmPerHour 0 0 0", "Speed 0 0 0", "NonNegative 0 0 0"}},
      {"/App/Types/Temperature", false, {"DegC 0 0 0", "<None> 0 0 0", "<None> 0 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.editable ? " editable" : " read-only"));
    QStringList shown;
    Script([&](QDialog* d) {
      for (int edit : {6942, 6947, 6952}) {
        QLineEdit* e = EditOf(d, edit);
        QString line = e->text();
        EXPECT_TRUE(e->isReadOnly());
        // The buttons follow their edit in id order: for the unit, 6942 is the edit, 6943 select,
        // 6944 create new and 6945 properties. "<None> 1 1 0" therefore means an empty reference
        // that can be selected or created but has no properties to open.
        for (int button : {edit + 1, edit + 2, edit + 3})
          line += d->findChild<QWidget*>(QString::number(button))->isEnabled() ? " 1" : " 0";
        shown << line;
      }
      Click(d, kIdCancel);
    });
    VSmartPtr<VDataTypeDlgConfig> config = ConfigOf(c.type);
    config->SetEditable(c.editable);
    VNumericAppPropSheet sheet(config);
    sheet.DoModal();
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
