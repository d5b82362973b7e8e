// The single-value constants on the real object server: their dialog data loaded from files as
// other tools write them, their sheets stand-alone and embedded, validation, and the invalid-value
// button of the data type pages.
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

#include "constant_fixture.h"
#include "core/constants/patterns.h"
#include "datatype_fixture.h"
#include "dialogs/constants/constant_sheets.h"
#include "dialogs/datatypes/boolean_app_type.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kConstant;
using A = VApplicationConstantDlgData;

namespace {

// Controls are looked up by object name, which is the decimal text of their id. A control that is
// missing, or is no button, reads as false, the same as an unchecked one.
bool Checked(QWidget* d, int id) {
  auto* b = d->findChild<QAbstractButton*>(QString::number(id));
  return b && b->isChecked();
}
// isEnabled() also takes the parents into account, so a control on a disabled group reads as
// disabled. A missing control gives false too, so an EXPECT_FALSE on this passes if the id no
// longer exists.
bool Enabled(QWidget* d, int id) {
  QWidget* w = d->findChild<QWidget*>(QString::number(id));
  return w && w->isEnabled();
}

class ConstantTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("units.arxml"), QStringLiteral("values.arxml")}; }

  // The config holds no object. Data made from it takes its name from the context text, and the
  // member flag decides whether textual data puts "Element" in front. A test that wants to load a
  // value must call SetObject before it makes the data.
  VSmartPtr<VConstantDlgConfig> EmbeddedConfig(const QString& context, bool compositeMember) {
    VSmartPtr<VConstantDlgConfig> c(new VConstantDlgConfig);
    c->SetEmbedded(true);
    c->SetContextText(context);
    c->SetCompositeMember(compositeMember);
    return c;
  }
  // Reads the disk and not the model, so the tests save with SaveChecked before they compare. A
  // file that cannot be opened gives empty bytes, on which a check that something is absent would
  // pass; such checks need one beside them that something is present.
  QByteArray FileBytes(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The result can be compared with QString::number of a control id, as the object names are the
  // ids. It is empty when no widget has the focus.
  static QString FocusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
  }
};

// Two constants named Limit lie in different packages with different values, so a load that went
// by name alone would fail here. The display name is expected to be the value text and not the
// name.
TEST_F(ConstantTest, EachKindLoadsItsValueFromTheFile) {
  struct Case {
    const char* path;
    int kind;
    const char* value;
    int type;  // application values
    const char* unit;
  } cases[] = {
      {"/Shared/Constants/Limit", ConstantKind::kNumeric, "0x1F", 0, ""},
      {"/Body/Lights/Constants/Limit", ConstantKind::kNumeric, "-3.5", 0, ""},
      {"/Shared/Constants/Greeting", ConstantKind::kTextual, "HELLO", 0, ""},
      {"/Shared/Constants/Pattern", ConstantKind::kTextual, "41:42", 0, ""},
      {"/Shared/Constants/SupplyInit", ConstantKind::kApplicationValue, "13.5", A::kValue, "Volt"},
      {"/Shared/Constants/GearText", ConstantKind::kApplicationValue, "PARK", A::kEnum, ""},
      {"/Body/Lights/Constants/Dimmed", ConstantKind::kApplicationValue, "1", A::kBoolean, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VSmartPtr<VDialogData> d = MakeConstantDlgData(c.kind, ConfigOf(c.path));
    ASSERT_TRUE(d->Load());
    auto* value = dynamic_cast<VValueTextConstantDlgData*>(d.Get());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetValueText(), c.value);
    // The last path section is the name: "/Shared/Constants/Limit" gives "Limit".
    EXPECT_EQ(d->GetName(), QString(c.path).section('/', -1));
    EXPECT_EQ(d->GetDisplayName(), c.value);
    // Only application values pass this cast. For the other kinds the type and unit columns are
    // not looked at, and their 0 and "" are fillers.
    if (auto* app = dynamic_cast<A*>(d.Get())) {
      EXPECT_EQ(app->GetValueType(), c.type);
      // No unit is a null pointer here, which the table writes as an empty name.
      EXPECT_EQ(app->GetUnit() ? app->GetUnit()->GetName() : QString(), c.unit);
    }
  }
  // A constant of another kind loads without its value: the data keeps its own.
  VSmartPtr<VDialogData> numeric = MakeConstantDlgData(ConstantKind::kNumeric, ConfigOf("/Shared/Constants/Greeting"));
  // Load still reports success for a value of the wrong kind. A caller cannot tell from the result
  // that the text "0" is the default and not read from the file.
  ASSERT_TRUE(numeric->Load());
  EXPECT_EQ(static_cast<VNumericConstantDlgData*>(numeric.Get())->GetValueText(), "0");
  // The binary flag follows the text.
  VTextualConstantDlgData pattern(ConfigOf("/Shared/Constants/Pattern"));
  ASSERT_TRUE(pattern.Load());
  EXPECT_EQ(pattern.GetBinary(), 1);
  // Data that has loaded nothing starts in string notation.
  EXPECT_EQ(VTextualConstantDlgData(VSmartPtr<VDialogConfig>(new VConstantDlgConfig)).GetBinary(), 0);
}

TEST_F(ConstantTest, BinaryTextsAndColonHexConversions) {
  // Bytes are pairs of hex digits in either case, with one colon between pairs. A single pair is
  // enough and the empty text counts as binary. Refused are a colon at the end, half a pair, pairs
  // run together or split by a blank, and a lone digit.
  for (const char* t : {"", "0A", "0a:FF:10", "41:42"}) EXPECT_TRUE(IsBinaryText(t)) << t;
  for (const char* t : {"0A:", "0A:F", "0AF", "0A FF", "xy", "A"}) EXPECT_FALSE(IsBinaryText(t)) << t;
  struct Case {
    const char* text;
    int size;
    // The size is a byte count to fill up to with zero bytes: "0x4142" with 6 gives 41:42 and four
    // times 00, while 0 adds no filling. An odd number of digits is completed on the right, so
    // "0x414" becomes 41:40 and not 04:14. The empty text still gives one byte, 00.
    const char* hex;
  } toHex[] = {
      {"AB", 2, "41:42"}, {"0x4142", 6, "41:42:00:00:00:00"}, {"0x414", 0, "41:40"}, {"", 0, "00"}, {"ab", 3, "61:62:00"},
  };
  for (const Case& c : toHex) EXPECT_EQ(TextToColonHex(c.text, c.size), c.hex) << c.text;
  // Zero bytes at the end are dropped, so 41:42:00 is "AB" again. A zero between other bytes
  // cannot be shown as text and turns the whole value into its "0x" form. Bytes that are all zero
  // keep one of them, "0x00".
  EXPECT_EQ(ColonHexToText("41:42:00"), "AB");
  EXPECT_EQ(ColonHexToText("41:00:42"), "0x410042");
  EXPECT_EQ(ColonHexToText("00:00"), "0x00");
  // The prefix alone passes this check, though "0x" is refused as a numeric value in the next
  // test. Without the prefix the text is not a hex number, even if its characters are hex digits.
  EXPECT_TRUE(IsHexNumberText("0x"));
  EXPECT_TRUE(IsHexNumberText("0XaF"));
  EXPECT_FALSE(IsHexNumberText("0xZZ"));
  EXPECT_FALSE(IsHexNumberText("41"));
}

TEST_F(ConstantTest, NumericValuesFollowTheLiteralPatternAlsoWhenEmbedded) {
  VNumericConstantDlgData standAlone(ConfigOf("/Shared/Constants/Limit"));
  ASSERT_TRUE(standAlone.Load());
  VNumericConstantDlgData embedded(EmbeddedConfig("[3]", false));
  // The embedded data has loaded nothing and has no object. Running both through the same lists
  // shows that the value check depends on neither.
  for (VNumericConstantDlgData* d : {&standAlone, &embedded}) {
    for (const char* v : {"0X1f", "1e5", "-INF", "nan", "TRUE", "00", "017", "0b101", "-3.5"}) {
      d->SetValueText(v);
      // Validate returns -1 for valid data, otherwise the id of the control at fault.
      EXPECT_EQ(d->Validate(), -1) << v;
    }
    // The refused texts lie close to accepted ones: "017" is a literal but "08" is not, a point
    // needs digits on both sides, infinity takes no plus sign, and blanks are not trimmed.
    for (const char* v : {"", " 1", "+INF", "08", "1.", ".5", "0x", "fast"}) {
      // Cleared for each value, so that the count of one below proves this value brought up its
      // own box and no second one.
      boxes.texts.clear();
      d->SetValueText(v);
      EXPECT_EQ(d->Validate(), VNumericConstantDlgData::kValueEdit) << v;
      ASSERT_EQ(boxes.texts.size(), 1) << v;
      // The refusal shows the pattern the value is checked against, true and false included.
      EXPECT_EQ(boxes.texts[0], "Invalid numeric value. Please insert a numerical value.\r\n\r\nPattern:\r\n" +
                                    QString::fromStdString(NumericConstantValuePattern()) + ".")
          << v;
      EXPECT_TRUE(boxes.texts[0].endsWith("|false|true)$.")) << boxes.texts[0].toStdString();
    }
  }
  // An embedded constant has no name to check.
  embedded.SetValueText("1");
  EXPECT_EQ(embedded.Validate(), -1);
}

// The chosen type alone decides what is checked. "12a" is refused as a value but passes without a
// type, and strings and enum texts pass as they are, even empty. "1e999" has the form of a number
// but is too large for a double. For booleans "true" passes and "True" does not, so case matters.
TEST_F(ConstantTest, ApplicationValuesAreCheckedByTheirType) {
  struct Case {
    int type;
    const char* text;
    const char* message;  // empty: valid
  } cases[] = {
      {A::kValue, "12.5", ""},  {A::kValue, "1e3", ""},     {A::kValue, "-7", ""},
      {A::kValue, "", "not numerical"}, {A::kValue, "12a", "not numerical"}, {A::kValue, "1e999", "not numerical"},
      {A::kValue, "1 ", "not numerical"}, {A::kBoolean, "true", ""}, {A::kBoolean, "-1", ""},
      {A::kBoolean, "0", ""},   {A::kBoolean, "yes", "not a boolean"}, {A::kBoolean, "True", "not a boolean"},
      {A::kString, "", ""},     {A::kEnum, "any text", ""},   {A::kNoType, "12a", ""},
  };
  A embedded(EmbeddedConfig("Speed.InitValue", true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.texts.clear();
    // One data object serves all cases, so type and text are both set before each Validate;
    // otherwise a case would be checked with the type of the one before.
    embedded.SetValueType(c.type);
    embedded.SetValueText(c.text);
    const int r = embedded.Validate();
    if (!*c.message) {
      EXPECT_EQ(r, -1);
      EXPECT_TRUE(boxes.texts.isEmpty());
      continue;
    }
    EXPECT_EQ(r, A::kValueEdit);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("Cannot save application constant.\n\nThe value is " + QString(c.message)))
        << boxes.texts[0].toStdString();
  }
}

// The two kinds build their names differently. Numeric data puts "Element" before "[0]" but leaves
// "Speed.InitValue" as it is; textual data puts it before both unless the config is marked as a
// composite member.
TEST_F(ConstantTest, EmbeddedConstantsAreNamedAfterTheirPlaceAndKeepTheirNameEditReadOnly) {
  struct Case {
    const char* context;
    bool member;
    const char* numeric;
    const char* textual;
  } cases[] = {
      {"[0]", false, "Element[0]", "Element[0]"},
      {"Speed.InitValue", false, "Speed.InitValue", "ElementSpeed.InitValue"},
      {"Speed.InitValue", true, "Speed.InitValue", "Speed.InitValue"},
  };
  for (const Case& c : cases) {
    VNumericConstantDlgData numeric(EmbeddedConfig(c.context, c.member));
    VTextualConstantDlgData textual(EmbeddedConfig(c.context, c.member));
    // The call has no effect on an embedded constant: GetName still answers with the text built
    // from the context.
    numeric.SetName("Ignored");
    EXPECT_EQ(numeric.GetName(), c.numeric);
    EXPECT_EQ(textual.GetName(), c.textual);
    EXPECT_TRUE(numeric.IsControlReadOnly(0, VNumericConstantDlgData::kNameEdit));
    EXPECT_FALSE(numeric.IsControlReadOnly(0, VNumericConstantDlgData::kValueEdit));
    // Not new, although no object is bound to it yet.
    EXPECT_FALSE(numeric.IsNew());
  }
  // Default flags: loaded from the model, never written by its own store.
  VSmartPtr<VConstantDlgConfig> config = EmbeddedConfig("[1]", false);
  config->SetObject(Item("/Shared/Constants/Limit"));
  VNumericConstantDlgData bound(config);
  ASSERT_TRUE(bound.Load());
  EXPECT_EQ(bound.GetValueText(), "0x1F");
  bound.SetValueText("7");
  // Events from before are cleared, so the empty list below speaks for this Store alone. Store
  // returns true here although it writes nothing; the caller of an embedded constant has to write
  // the value.
  ResetEvents();
  ASSERT_TRUE(bound.Store());
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
}

// New constants of each kind, made in their sheets, are written in AUTOSAR's form and read back
// by a second workspace from the file.
TEST_F(ConstantTest, NewConstantsAreWrittenAsValueSpecificationsOfTheirKind) {
  Script([&](QDialog* d) {
    if (d->windowTitle() != "New Numeric Constant") return;
    Type(d, VNumericConstantDlgData::kNameEdit, "MaxCount");
    // A typed comma ends up as a decimal point: "2,5," is stored as 2.5, which the reopened
    // workspace confirms below.
    Retype(d, VNumericConstantDlgData::kValueEdit, "2,5,");  // the second point is refused
    Click(d, kIdOk);
  });
  VNumericConstantPropSheet numeric(NewConfigIn("/Body/Lights/Empty"));
  // A stand-alone constant has three pages; the embedded sheet in the invalid-value test further
  // down has one.
  EXPECT_EQ(numeric.GetPageCount(), 3);
  EXPECT_EQ(numeric.DoModal(), kModalOk);
  Script([&](QDialog* d) {
    Type(d, VTextualConstantDlgData::kNameEdit, "Banner");
    Type(d, VTextualConstantDlgData::kValueEdit, "ON_AIR");
    Click(d, kIdOk);
  });
  VTextualConstantPropSheet textual(NewConfigIn("/Body/Lights/Empty"));
  EXPECT_EQ(textual.DoModal(), kModalOk);
  Script([&](QDialog* d) {
    // The script is run for every dialog that opens, including the unit selection opened by the
    // click on kUnitSelect below. That inner run must finish with OK and return, because the
    // controls used after this block belong to the constant's sheet.
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
      for (int row = 0; row < select->Model().rowCount(); ++row)
        if (select->Model().Rows()[static_cast<std::size_t>(row)].name == "Volt")
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, kIdOk);
      return;
    }
    EXPECT_TRUE(Checked(d, 7080));  // "String" for a new value
    EXPECT_FALSE(Enabled(d, A::kUnitProperties));
    Type(d, A::kNameEdit, "Threshold");
    // Chooses "Value", and has to come before the typing: only then is the leading letter of
    // "x-1.5" refused, leaving -1.5.
    Click(d, 7079);
    Retype(d, A::kValueEdit, "x-1.5");  // a letter cannot be typed while "Value" is chosen
    Click(d, A::kUnitSelect);
    Click(d, kIdOk);
  });
  VApplicationConstantPropSheet application(NewConfigIn("/Body/Lights/Empty"));
  EXPECT_EQ(application.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  for (const char* path : {"/Body/Lights/Empty/MaxCount", "/Body/Lights/Empty/Banner", "/Body/Lights/Empty/Threshold"})
    EXPECT_TRUE(events->lines.contains(QString("created ") + path)) << path;
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes("values.arxml");
  // Each constant holds one value specification, of its kind.
  auto block = [&](const char* name) {
    // The slice runs from the constant's name to the end of its own element, so a tag of a
    // neighbour cannot satisfy a check. An unknown name gives empty bytes, which fail the checks
    // for a tag that must be there.
    const qsizetype start = file.indexOf(QByteArray("<SHORT-NAME>") + name + "</SHORT-NAME>");
    return start < 0 ? QByteArray() : file.mid(start, file.indexOf("</CONSTANT-SPECIFICATION>", start) - start);
  };
  EXPECT_TRUE(block("MaxCount").contains("<NUMERICAL-VALUE-SPECIFICATION>")) << block("MaxCount").toStdString();
  EXPECT_TRUE(block("Banner").contains("<TEXT-VALUE-SPECIFICATION>")) << block("Banner").toStdString();
  const QByteArray written = block("Threshold");
  for (const char* part : {"<CATEGORY>VALUE</CATEGORY>", "<UNIT-REF DEST=\"UNIT\">/Shared/Units/Volt</UNIT-REF>", "<V>-1.5</V>"})
    EXPECT_TRUE(written.contains(part)) << part << written.toStdString();
  for (const char* name : {"Banner", "Threshold"}) EXPECT_FALSE(block(name).contains("NUMERICAL")) << name;
  // A second model opened on the saved workspace gets its values from the disk, so nothing still
  // held in memory by the first one can hide a value that was not written.
  mr::objsrv::TestingModel reopened;
  ASSERT_EQ(reopened.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
  struct Case {
    const char* path;
    // The kind is read back as a number in text form: "1" for the numeric constant, "0" for the
    // textual and "5" for the application value.
    const char* kind;
    const char* value;
  } cases[] = {
      {"/Body/Lights/Empty/MaxCount", "1", "2.5"},
      {"/Body/Lights/Empty/Banner", "0", "ON_AIR"},
      {"/Body/Lights/Empty/Threshold", "5", "-1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ComPtr<IElement> constant = reopened.Find(c.path);
    ASSERT_TRUE(constant);
    EXPECT_EQ(TextOf(constant.Get(), Prop::ConstantKind), c.kind);
    EXPECT_EQ(TextOf(constant.Get(), Prop::ValueText), c.value);
  }
  ComPtr<IElement> threshold = reopened.Find("/Body/Lights/Empty/Threshold");
  EXPECT_EQ(TextOf(threshold.Get(), Prop::CategoryText), "VALUE");
  // A number fills only ValueText. After a change to a string, as in the next test, the same text
  // is found in both properties.
  EXPECT_EQ(TextOf(threshold.Get(), Prop::ConstantText), "");
  QString unit;
  threshold->GetReferencePath(Prop::Unit, &unit);
  EXPECT_EQ(unit, "/Shared/Units/Volt");
}

TEST_F(ConstantTest, AnApplicationValueChangesItsFormWithItsTypeAndLosesItsUnit) {
  A d(ConfigOf("/Shared/Constants/SupplyInit"));
  ASSERT_TRUE(d.Load());
  d.SetValueType(A::kString);
  d.SetValueText("high");
  // The unit is taken away explicitly here; the test does not show that a change of type alone
  // would do it.
  d.SetUnit(nullptr);
  ASSERT_TRUE(d.Store());
  ComPtr<IElement> supply = Find("/Shared/Constants/SupplyInit");
  EXPECT_EQ(TextOf(supply.Get(), Prop::CategoryText), "STRING");
  EXPECT_EQ(TextOf(supply.Get(), Prop::ConstantText), "high");
  EXPECT_EQ(TextOf(supply.Get(), Prop::ValueText), "high");
  QString unit;
  supply->GetReferencePath(Prop::Unit, &unit);
  EXPECT_EQ(unit, "");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes("values.arxml");
  EXPECT_TRUE(file.contains("<SHORT-LABEL>Supply</SHORT-LABEL>"));  // what the sheet does not edit stays
  EXPECT_TRUE(file.contains("<VT>high</VT>"));
  // Both absence checks search the whole file. They hold only while no other constant in
  // values.arxml has the value 13.5 or refers to Volt.
  EXPECT_FALSE(file.contains("<V>13.5</V>"));
  EXPECT_FALSE(file.contains("/Shared/Units/Volt</UNIT-REF>"));
}

TEST_F(ConstantTest, ValidationNamesTheProblemAndCancelLeavesTheModel) {
  struct Case {
    int control;
    // "limit" is a marker and is never typed: the script types "Greeting" for it. The other texts
    // are typed as they stand.
    const char* text;
    const char* message;
    int focus;
  } cases[] = {
      {VNumericConstantDlgData::kNameEdit, "", "Cannot save Numeric Constant.\n\nThe object name is missing.",
       VNumericConstantDlgData::kNameEdit},
      {VNumericConstantDlgData::kNameEdit, "limit", "Cannot save Numeric Constant.\n\nThe workspace already contains an object with name 'Greeting'.",
       VNumericConstantDlgData::kNameEdit},
      {VNumericConstantDlgData::kValueEdit, "0x", "Invalid numeric value.", VNumericConstantDlgData::kValueEdit},
  };
  // Reset once before the loop, so the check for zero batches after it covers all three refused
  // attempts together.
  ResetEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.texts.clear();
    QString focus;
    Script([&](QDialog* d) {
      // The name "Greeting" is taken in the package: renaming Limit to it is refused.
      if (QString(c.text) == "limit") Type(d, VNumericConstantDlgData::kNameEdit, "Greeting");
      else Type(d, c.control, c.text);
      // OK is pressed from another page. For the focus to land on the edit at fault, the refusal
      // has to bring that edit's page back to the front.
      TabsOf(d)->setCurrentIndex(2);
      Click(d, kIdOk);
      // Lets pending events run so that the focus has moved before it is read. The refused sheet
      // is still open, which is why it is then closed with Cancel.
      QApplication::processEvents();
      focus = FocusName();
      Click(d, kIdCancel);
    });
    VNumericConstantPropSheet sheet(ConfigOf("/Shared/Constants/Limit"));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(c.message)) << boxes.texts[0].toStdString();
    EXPECT_EQ(focus, QString::number(c.focus));
  }
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(TextOf(Find("/Shared/Constants/Limit").Get(), Prop::ValueText), "0x1F");
}

// Follows one edit through both directions: "AB" becomes 41:42, and 41:00:42 becomes 0x410042
// because of the zero in the middle. The refused 0xZZ stays in the edit, with the string radio
// still chosen.
TEST_F(ConstantTest, TheTextualPageShowsBytesOrTextAndConvertsBetweenThem) {
  QStringList seen;
  Script([&](QDialog* d) {
    seen << (Checked(d, VTextualConstantPropPage::kBinaryRadio) ? "binary " : "string ") +
                EditOf(d, VTextualConstantDlgData::kValueEdit)->text();
    Type(d, VTextualConstantDlgData::kValueEdit, "AB");
    Click(d, VTextualConstantPropPage::kBinaryRadio);
    seen << EditOf(d, VTextualConstantDlgData::kValueEdit)->text();
    Type(d, VTextualConstantDlgData::kValueEdit, "41:00:42");
    Click(d, VTextualConstantPropPage::kStringRadio);
    seen << EditOf(d, VTextualConstantDlgData::kValueEdit)->text();
    // A "0x" text must be a hex number to become bytes.
    EditOf(d, VTextualConstantDlgData::kValueEdit)->setText("0xZZ");
    Click(d, VTextualConstantPropPage::kBinaryRadio);
    seen << EditOf(d, VTextualConstantDlgData::kValueEdit)->text();
    seen << (Checked(d, VTextualConstantPropPage::kStringRadio) ? "string" : "binary");
    // Typed in string notation: a text of one character, or a short "0x" text, cannot become bytes.
    for (const char* typed : {"Z", "0x41", "0x4142", "ABC"}) {
      Retype(d, VTextualConstantDlgData::kValueEdit, typed);
      seen << QString(typed) + (Enabled(d, VTextualConstantPropPage::kBinaryRadio) ? " enabled" : " disabled");
    }
    Click(d, kIdCancel);
  });
  VTextualConstantPropSheet pattern(ConfigOf("/Shared/Constants/Pattern"));
  EXPECT_EQ(pattern.DoModal(), kModalCancel);
  EXPECT_EQ(seen.join("|"),
            "binary 41:42|41:42|0x410042|0xZZ|string|Z disabled|0x41 disabled|0x4142 enabled|ABC enabled");
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "The hex string is invalid!\n\n0xZZ");
  // A colon cannot be typed in string notation.
  seen.clear();
  Script([&](QDialog* d) {
    // The dash is dropped along with the colon, so five typed characters leave "ABC", and OK
    // stores that without a message.
    Retype(d, VTextualConstantDlgData::kValueEdit, "A:B-C");
    seen << EditOf(d, VTextualConstantDlgData::kValueEdit)->text();
    Click(d, kIdOk);
  });
  VTextualConstantPropSheet greeting(ConfigOf("/Shared/Constants/Greeting"));
  EXPECT_EQ(greeting.DoModal(), kModalOk);
  EXPECT_EQ(seen.join("|"), "ABC");
  EXPECT_EQ(TextOf(Find("/Shared/Constants/Greeting").Get(), Prop::ValueText), "ABC");
}

// The notation radios show how the value is written: OK on the bytes as they stand writes
// nothing, and the bytes switched to a string are written as that string.
TEST_F(ConstantTest, TheTextualNotationIsWrittenOnlyWhenTheUserSwitchesIt) {
  const QByteArray before = FileBytes(QStringLiteral("values.arxml"));
  // The untouched run must come first. It proves the file is still the same, so the second run can
  // compare with the same starting bytes; the other way round the constant would already be a
  // string and the check for the binary radio would fail.
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "switched" : "untouched");
    Script([&](QDialog* d) {
      EXPECT_TRUE(Checked(d, VTextualConstantPropPage::kBinaryRadio));
      if (change) Click(d, VTextualConstantPropPage::kStringRadio);
      Click(d, kIdOk);
    });
    VTextualConstantPropSheet pattern(ConfigOf("/Shared/Constants/Pattern"));
    EXPECT_EQ(pattern.DoModal(), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QByteArray expected = before;
    // Only this value may differ, as the whole file is compared: bytes 41 and 42 are the
    // characters A and B.
    if (change) expected.replace("<VALUE>41:42</VALUE>", "<VALUE>AB</VALUE>");
    EXPECT_EQ(QString::fromUtf8(FileBytes(QStringLiteral("values.arxml"))), QString::fromUtf8(expected));
  }
}

TEST_F(ConstantTest, TheLibrarySheetTableOpensTheSheetOfTheValueKind) {
  InitPropertySheets();
  EXPECT_TRUE(HasElementPropertySheet(Find("/Shared/Constants/Limit").Get()));
  EXPECT_TRUE(HasElementPropertySheet(Find("/Shared/Constants/Greeting").Get()));
  EXPECT_TRUE(HasElementPropertySheet(Find("/Shared/Constants/SupplyInit").Get()));
  QStringList titles;
  // Pictures are taken only when this variable is set. They are numbered from 1, as the title is
  // added to the list before its size is used.
  const QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
  Script([&](QDialog* d) {
    titles << d->windowTitle();
    if (!folder.isEmpty()) d->grab().save(folder + "/constant_sheet_" + QString::number(titles.size()) + ".png");
    Click(d, kIdCancel);
  });
  for (const char* path : {"/Shared/Constants/Limit", "/Shared/Constants/Greeting", "/Body/Lights/Constants/Dimmed"})
    EXPECT_EQ(RunPropertySheet(Find(path).Get(), -1), kModalCancel);
  // There is no element to read the kind from, so the kind is passed along with the parent
  // package. The last title shows that this opens the sheet for a new constant.
  EXPECT_EQ(RunPropertySheet(nullptr, kConstant, nullptr, Find("/Body/Lights/Empty").Get(), ConstantKind::kNumeric),
            kModalCancel);
  EXPECT_EQ(titles.join("|"),
            "Numeric Constant Limit|Textual Constant Greeting|Application Constant Dimmed|New Numeric Constant");
}

// The invalid-value row of an application type opens the application constant sheet on the value
// it holds; what the sheet takes with OK reaches the model with the data type's OK only, and
// Cancel gives the row back what it had.
class InvalidValueSheetTest : public DataTypeDialogTest {};

// The first nested sheet changes 511.9921875 to 600 with OK. The second starts from 600, types 700
// and is cancelled, so the row must still show 600, and that is what the type's own OK writes.
TEST_F(InvalidValueSheetTest, TheButtonOpensTheSheetOfTheValuesKindEmbedded) {
  InitPropertySheets();
  QStringList seen;
  int runs = 0;
  // Both the data type's sheet and the constant sheet it opens run this script, told apart by
  // their titles. The inner run ends with return, since the row's controls do not exist in the
  // constant sheet.
  Script([&](QDialog* d) {
    if (d->windowTitle().startsWith("Application Constant")) {
      ++runs;
      seen << EditOf(d, A::kNameEdit)->text() + (EditOf(d, A::kNameEdit)->isReadOnly() ? " read-only" : "");
      seen << EditOf(d, A::kValueEdit)->text() + (Checked(d, 7079) ? " Value" : " ?");
      EXPECT_EQ(TabsOf(d)->count(), 1);
      Retype(d, A::kValueEdit, runs == 1 ? "600" : "700");
      Click(d, runs == 1 ? kIdOk : kIdCancel);
      return;
    }
    Click(d, VInvalidValueCtrlGroup::kButtonId);
    // The click returns only after the nested sheet has closed, so the row can be read at once.
    seen << EditOf(d, VInvalidValueCtrlGroup::kEditId)->text();
    Click(d, VInvalidValueCtrlGroup::kButtonId);
    seen << EditOf(d, VInvalidValueCtrlGroup::kEditId)->text();
    Click(d, kIdOk);
  });
  VNumericAppPropSheet sheet(ConfigOf("/App/Types/Speed"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(seen.join("|"),
            "InvalidValue read-only|511.9921875 Value|600|InvalidValue read-only|600 Value|600");
  ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(Find("/App/Types/Speed").Get());
  ASSERT_TRUE(value);
  EXPECT_EQ(TextOf(value.Get(), Prop::ValueText), "600");
  EXPECT_EQ(TextOf(value.Get(), Prop::CategoryText), "VALUE");
}

TEST_F(InvalidValueSheetTest, ABooleanTypesNewApplicationValueIsEditedInItsSheet) {
  InitPropertySheets();
  QString title;
  Script([&](QDialog* d) {
    if (d->windowTitle().startsWith("Application Constant")) {
      title = d->windowTitle();
      Click(d, 7082);
      // The refusal leaves the sheet open, so the same run can type a second value and press OK
      // again.
      Retype(d, A::kValueEdit, "yes");
      Click(d, kIdOk);  // refused: not a boolean text
      Retype(d, A::kValueEdit, "TRUE");
      Click(d, kIdOk);
      return;
    }
    auto* kinds = d->findChild<QComboBox*>(QString::number(VInvalidValueCtrlGroup::kComboId));
    ASSERT_TRUE(kinds);
    const int i = kinds->findText("Application Value");
    ASSERT_GE(i, 0);
    kinds->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only when the user picks an entry.
    // Without this line, code connected to that signal would not learn of the new kind before the
    // button is clicked.
    emit kinds->activated(i);
    Click(d, VInvalidValueCtrlGroup::kButtonId);
    Click(d, kIdOk);
  });
  VBooleanAppPropSheet sheet(ConfigOf("/App/Types/EngineOn"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(title, "Application Constant InvalidValue");
  // Exactly one box: "yes" was refused and "TRUE" was accepted without a message.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("Cannot save application constant.\n\nThe value is not a boolean string."));
  ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(Find("/App/Types/EngineOn").Get());
  ASSERT_TRUE(value);
  EXPECT_EQ(TextOf(value.Get(), Prop::CategoryText), "BOOLEAN");
  // The boolean is kept in the spelling the user typed and is not turned into 1 or lower case.
  EXPECT_EQ(TextOf(value.Get(), Prop::ConstantText), "TRUE");
}

}  // namespace
