// The base type sheet on the real object server: base types as platform type files write them,
// what a store writes and a second workspace reads back from the file, the checks of the sizes
// and the alignment, the size kind buttons, renames with users, and the sheet opened by kind.
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRadioButton>

#include "dialog_fixture.h"
#include "dialogs/basetypes/base_type_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using D = VBaseTypeDlgData;
using P = VBaseTypePropPage;

namespace {

// Runs the base type sheet modally with a script in the user's place and compares what the page
// showed, what the model then holds and what a save puts in the file. A test builds a config,
// passes it to Run with the script, and checks captured strings once the dialog has ended. Shown
// and States read the page while it is open, Values reads the model afterwards. The model and the
// file keep their state between runs inside one test, so the order of cases matters where an
// earlier one stores something.
class BaseTypeTest : public DialogTest {
 protected:
  // The shared fixture files stay in the list, with the base types added behind them.
  QStringList FixtureFiles() const override { return DialogTest::FixtureFiles() << QStringLiteral("basetypes.arxml"); }

  // An element makes the sheet edit that object; a package without an element makes it create a
  // new one there. Whichever is null is left unset in the config.
  VSmartPtr<VDialogConfig> Config(const char* element, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VBaseTypeDlgConfig);
    if (element) c->SetObject(Item(element));
    if (package) c->SetPackage(Item(package));
    return c;
  }
  // The script has to be installed before DoModal, which returns only once the dialog has ended.
  // The result is the modal code, so a caller can tell a stored sheet (kModalOk) from an abandoned
  // one.
  int Run(const VSmartPtr<VDialogConfig>& config, const std::function<void(QDialog*)>& script) {
    Script(script);
    VBaseTypePropSheet sheet(config);
    return sheet.DoModal();
  }
  // Reads the file as it is on disk, so model changes show up here only after a save. A file that
  // cannot be opened gives empty bytes.
  QByteArray FileBytes(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The value of a property as the model answers it ("-" when it has none).
  QString Value(IElement* e, Prop p) {
    QVariant v;
    e->GetProperty(p, &v);
    // The dash keeps a property that is absent apart from one stored as 0 or as empty text: a void
    // type reads "1|-|..." from the fixture but "1|0|..." once the sheet has stored it.
    return v.isNull() ? QStringLiteral("-") : v.toString();
  }
  QString Values(IElement* e) {
    QStringList values;
    // The expected strings depend on this order. "0|16|1|signed short|true|16|1" is fixed length,
    // 16 bits, encoding 1, the declaration, platform specific, alignment 16, byte order 1.
    for (Prop p : {Prop::SizeKind, Prop::BaseTypeSize, Prop::Encoding, Prop::NativeDeclaration,
                   Prop::PlatformSpecific, Prop::Alignment, Prop::ByteOrder})
      values << Value(e, p);
    return values.join('|');
  }
};

// Controls are found by object name, which is their numeric id as text.
QComboBox* Combo(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }
QAbstractButton* Button(QWidget* d, int id) { return d->findChild<QAbstractButton*>(QString::number(id)); }
// A read-only line edit is still enabled in Qt, so isEnabled alone would call it editable. The id
// must exist on the dialog, as the widget is used without a null check.
bool Editable(QWidget* d, int id) {
  QWidget* w = d->findChild<QWidget*>(QString::number(id));
  auto* edit = qobject_cast<QLineEdit*>(w);
  return w->isEnabled() && !(edit && edit->isReadOnly());
}

// Name, size kind, both sizes, encoding, native declaration, platform specific, alignment and
// byte order as the page shows them.
QString Shown(QWidget* d) {
  // The order of the buttons gives the number: 0 fixed length, 1 void, 2 variable length, the same
  // values Prop::SizeKind has in Values. If no button is checked the result shows -1.
  constexpr int kRadios[] = {D::kFixedLengthRadio, D::kVoidRadio, D::kVariableLengthRadio};
  int category = -1;
  for (int i = 0; i < 3; ++i)
    if (Button(d, kRadios[i])->isChecked()) category = i;
  // Empty fields keep their place between the bars: "void|1|||VOID..." has neither an absolute nor
  // a maximum size.
  return QStringList({EditOf(d, D::kNameEdit)->text(), QString::number(category), EditOf(d, D::kAbsoluteSizeEdit)->text(),
                      EditOf(d, D::kMaximumSizeEdit)->text(), Combo(d, P::kEncodingCombo)->currentText(),
                      EditOf(d, P::kNativeDeclarationEdit)->text(),
                      Button(d, P::kPlatformSpecificCheck)->isChecked() ? "on" : "off",
                      EditOf(d, D::kAlignmentEdit)->text(), Combo(d, P::kByteOrderCombo)->currentText()})
      .join('|');
}
// Which of the absolute size, maximum size, variable length button, alignment and byte order
// the user can change.
QString States(QWidget* d) {
  QString s;
  // One digit per control in this order, so "10000" leaves just the absolute size open and "01100"
  // the maximum size and the variable length button. The casts give the braced list a single
  // element type, which the loop needs.
  for (int id : {int(D::kAbsoluteSizeEdit), int(D::kMaximumSizeEdit), int(D::kVariableLengthRadio),
                 int(D::kAlignmentEdit), int(P::kByteOrderCombo)})
    s += Editable(d, id) ? '1' : '0';
  return s;
}

TEST_F(BaseTypeTest, ShowsBaseTypesAsPlatformFilesWriteThem) {
  // Taken before the first sheet opens, so the comparison at the end covers the four runs
  // together.
  const QByteArray before = FileBytes("basetypes.arxml");
  struct Case {
    const char* path;
    const char* shown;
    const char* states;
  } cases[] = {
      {"/Types/BaseTypes/uint8", "uint8|0|8||NONE - Unsigned Integer|unsigned char|off|1|Motorola", "10000"},
      // Another tool's alignment and byte order stay in the file; the flag is this system's.
      {"/Types/BaseTypes/float32", "float32|0|32||IEEE754 - Floating Point|float|off|1|Motorola", "10000"},
      {"/Types/BaseTypes/void", "void|1|||VOID - C Language |void|off|1|Motorola", "00000"},
      {"/Types/BaseTypes/text", "text|2||2048|UTF-8 - UCS Transformation Format 8||off|1|Motorola", "01100"},
  };
  for (const Case& c : cases) {
    QString shown, states, caption;
    EXPECT_EQ(Run(Config(c.path),
                  [&](QDialog* d) {
                    // The widgets are gone once Run returns, so the script copies what it sees
                    // into locals and the checks follow outside.
                    caption = d->windowTitle();
                    shown = Shown(d);
                    states = States(d);
                    Click(d, kIdOk);
                  }),
              kModalOk);
    EXPECT_EQ(shown, c.shown) << c.path;
    EXPECT_EQ(states, c.states) << c.path;
    EXPECT_TRUE(caption.startsWith("Base Type ")) << caption.toStdString();
  }
  // OK without a change writes nothing.
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(events->lines, QStringList());
  // The save makes the byte comparison meaningful: the file has to come out of the writer exactly
  // as it went in.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("basetypes.arxml"), before);
}

TEST_F(BaseTypeTest, ANewBaseTypeWithTheDefaultsIsFixedLengthOfOneBit) {
  QString caption;
  EXPECT_EQ(Run(Config(nullptr, "/Types/NewBaseTypes"),
                [&](QDialog* d) {
                  caption = d->windowTitle();
                  // The defaults of a new type: no name, fixed length, size 1. Alignment 1 and
                  // Motorola are displayed although the platform flag is off.
                  EXPECT_EQ(Shown(d), "|0|1||NONE - Unsigned Integer||off|1|Motorola");
                  Type(d, D::kNameEdit, "bit");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_EQ(caption, "New Base Type");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(events->lines.contains("created /Types/NewBaseTypes/bit"));
  auto bit = Find("/Types/NewBaseTypes/bit");
  ASSERT_TRUE(bit);
  // The displayed alignment and byte order are not stored while the flag is off, and the empty
  // native declaration leaves no value either; hence the dashes.
  EXPECT_EQ(Values(bit.Get()), "0|1|12|-|false|-|-");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes("basetypes.arxml");
  // Counts over the whole file, the fixture's own fixed length types included. Adding another one
  // to basetypes.arxml changes this number.
  EXPECT_EQ(file.count("<CATEGORY>FIXED_LENGTH</CATEGORY>"), 3) << file.toStdString();
  EXPECT_TRUE(file.contains("<BASE-TYPE-SIZE>1</BASE-TYPE-SIZE>"));
  EXPECT_TRUE(file.contains("<BASE-TYPE-ENCODING>NONE</BASE-TYPE-ENCODING>"));
}

// Every property the sheet writes, stored as AUTOSAR stores it and read back from the file by a
// second workspace.
TEST_F(BaseTypeTest, WhatTheSheetStoresReadsBackFromTheFile) {
  EXPECT_EQ(Run(Config("/Types/BaseTypes/uint8"),
                [&](QDialog* d) {
                  Type(d, D::kAbsoluteSizeEdit, "16");
                  // Index 1 is stored as encoding 1, which the file spells 2C.
                  Combo(d, P::kEncodingCombo)->setCurrentIndex(1);
                  Type(d, P::kNativeDeclarationEdit, "signed short");
                  // Must come before the alignment and byte order steps: the tick is what opens
                  // these two controls, so the states go from "10000" to "10011".
                  Click(d, P::kPlatformSpecificCheck);
                  EXPECT_EQ(States(d), "10011");
                  Type(d, D::kAlignmentEdit, "16");
                  Combo(d, P::kByteOrderCombo)->setCurrentIndex(1);
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Values(Find("/Types/BaseTypes/uint8").Get()), "0|16|1|signed short|true|16|1");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes("basetypes.arxml");
  for (const char* text : {"<BASE-TYPE-SIZE>16</BASE-TYPE-SIZE>", "<BASE-TYPE-ENCODING>2C</BASE-TYPE-ENCODING>",
                           "<MEM-ALIGNMENT>16</MEM-ALIGNMENT>", "<BYTE-ORDER>MOST-SIGNIFICANT-BYTE-LAST</BYTE-ORDER>",
                           "<NATIVE-DECLARATION>signed short</NATIVE-DECLARATION>"})
    EXPECT_TRUE(file.contains(text)) << text;
  // A separate model that shares nothing with t but the files, so a value that lived only in the
  // first model's memory would be missed here.
  mr::objsrv::TestingModel reread;
  ASSERT_EQ(reread.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
  EXPECT_EQ(Values(reread.Find("/Types/BaseTypes/uint8").Get()), "0|16|1|signed short|true|16|1");
  // The size kinds as their CATEGORY, read back.
  EXPECT_EQ(Values(reread.Find("/Types/BaseTypes/void").Get()), "1|-|13|void|false|-|-");
  // The maximum size of a variable length type sits in the same property as an absolute size: 2048
  // with size kind 2.
  EXPECT_EQ(Values(reread.Find("/Types/BaseTypes/text").Get()), "2|2048|10|-|false|-|-");
}

// Each case makes one entry faulty and expects one message and the focus on that control.
// "Float32" clashes with the existing float32, so names are compared without regard to case.
TEST_F(BaseTypeTest, ValidationNamesTheFaultAndFocusesItsControl) {
  // The blank at the end belongs to the message; the comparison is exact.
  const QString absolute = "Inadmissible value.\nPlease provide a positive non-zero number as absolute size. ";
  struct Case {
    const char* path;
    bool platform;  // tick "Platform specific" first
    // Both the edit that gets the text and the one expected to have the focus afterwards.
    int control;
    QString text, message;
  } cases[] = {
      {"/Types/BaseTypes/uint8", false, D::kNameEdit, "", "Cannot save Base Type.\n\nThe object name is missing."},
      {"/Types/BaseTypes/uint8", false, D::kNameEdit, "Float32",
       "Cannot save Base Type.\n\nThe package </Types/BaseTypes> already contains an object with name 'Float32'."},
      {"/Types/BaseTypes/uint8", false, D::kAbsoluteSizeEdit, "0", absolute},
      {"/Types/BaseTypes/uint8", false, D::kAbsoluteSizeEdit, "-8", absolute},
      // Letters do not go into the edit: it stays empty, which is no size.
      {"/Types/BaseTypes/uint8", false, D::kAbsoluteSizeEdit, "abc", absolute},
      {"/Types/BaseTypes/text", false, D::kMaximumSizeEdit, "0",
       "Inadmissible value.\nPlease provide a positive non-zero number as maximum size. "},
      {"/Types/BaseTypes/uint8", true, D::kAlignmentEdit, "0",
       "Inadmissible value.\nPlease provide a positive non-zero number as alignment. "},
  };
  for (const Case& c : cases) {
    // Messages pile up over the runs; without this the second case would also see the first one's
    // text.
    boxes.texts.clear();
    QString focus;
    EXPECT_EQ(Run(Config(c.path),
                  [&](QDialog* d) {
                    // The alignment can be edited, and is checked, only with the flag on.
                    if (c.platform) Click(d, P::kPlatformSpecificCheck);
                    Type(d, c.control, c.text);
                    // Leaves the page with the faulty control, so the focus check also proves that
                    // the sheet turns back to that page by itself.
                    TabsOf(d)->setCurrentIndex(2);
                    Click(d, kIdOk);
                    // Lets pending focus changes take effect before the focus widget is read.
                    QApplication::processEvents();
                    focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                    // A refused OK keeps the dialog open, so the script ends it here, and Run has
                    // to return kModalCancel.
                    Click(d, kIdCancel);
                  }),
              kModalCancel)
        << c.text.toStdString();
    EXPECT_EQ(boxes.texts, QStringList({c.message})) << c.text.toStdString();
    EXPECT_EQ(focus, QString::number(c.control)) << c.text.toStdString();
  }
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(Values(Find("/Types/BaseTypes/uint8").Get()), "0|8|12|unsigned char|false|-|-");
}

TEST_F(BaseTypeTest, SizesAreTheirLeadingNumberAndAnAlignmentWithoutThePlatformFlagIsNoneOfTheirBusiness) {
  // Works on the data object without a page, because the edit would not let the text "16x" in.
  VSmartPtr<VBaseTypeDlgData> data(new VBaseTypeDlgData(Config("/Types/BaseTypes/uint8")));
  ASSERT_TRUE(data->Load());
  data->absoluteSize = "16x";
  data->alignment = "0";
  // -1 means no fault: "16x" counts as 16, and the alignment "0" is not looked at while the
  // platform flag is off.
  EXPECT_EQ(data->Validate(), -1);
  // No sheet is running here, so the test itself puts a change set around Store.
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_TRUE(data->Store(true));
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(Values(Find("/Types/BaseTypes/uint8").Get()), "0|16|12|unsigned char|false|-|-");
  // The setters keep their ranges.
  data->SetCategory(3);
  data->SetEncoding(16);
  data->SetByteOrder(-1);
  // Values out of range are ignored, not clamped: 16 leaves the encoding at 12, and -1 leaves the
  // byte order at 0.
  EXPECT_EQ(QString("%1 %2 %3").arg(data->GetCategory()).arg(data->GetEncoding()).arg(data->GetByteOrder()), "0 12 0");
}

TEST_F(BaseTypeTest, VoidWritesSizeZeroAndLeavesAlignmentAndByteOrder) {
  EXPECT_EQ(Run(Config("/Types/BaseTypes/float32"),
                [&](QDialog* d) {
                  Click(d, D::kVoidRadio);
                  EXPECT_EQ(States(d), "00000");
                  // The edit goes blank although the store will write a size of 0.
                  EXPECT_EQ(EditOf(d, D::kAbsoluteSizeEdit)->text(), "");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // Only the size kind and the size differ from the file. Encoding 6, alignment 32 and byte order
  // 1 survive, even though the page displayed other values for the last two.
  EXPECT_EQ(Values(Find("/Types/BaseTypes/float32").Get()), "1|0|6|float|false|32|1");
}

TEST_F(BaseTypeTest, VariableLengthIsNotOfferedAgainOnceLeftAndTheSizesAreKept) {
  QStringList seen;
  EXPECT_EQ(Run(Config("/Types/BaseTypes/text"),
                [&](QDialog* d) {
                  Click(d, D::kFixedLengthRadio);
                  // Leaving variable length closes its button for good ("10000"), offers 1 as
                  // absolute size and blanks the maximum of 2048.
                  seen << States(d) << EditOf(d, D::kAbsoluteSizeEdit)->text() << EditOf(d, D::kMaximumSizeEdit)->text();
                  Type(d, D::kAbsoluteSizeEdit, "64");
                  Click(d, D::kVoidRadio);
                  seen << EditOf(d, D::kAbsoluteSizeEdit)->text();
                  Click(d, D::kFixedLengthRadio);
                  // Void blanked the edit, yet 64 comes back, so the typed size is remembered
                  // apart from the edit's text.
                  seen << EditOf(d, D::kAbsoluteSizeEdit)->text();
                  // Another page and back: the page still shows what the user chose.
                  TabsOf(d)->setCurrentIndex(2);
                  TabsOf(d)->setCurrentIndex(0);
                  seen << States(d) << EditOf(d, D::kAbsoluteSizeEdit)->text();
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_EQ(seen, QStringList({"10000", "1", "", "", "64", "10000", "64"}));
  // The 64 replaces the old 2048 in the one size property; encoding 10 is untouched.
  EXPECT_EQ(Values(Find("/Types/BaseTypes/text").Get()), "0|64|10|-|false|-|-");
}

// A base type made platform specific here without a byte order ever chosen: OK without a change
// leaves the byte order out (the page shows the first one), and a chosen one is written.
TEST_F(BaseTypeTest, OkOnAnUnchangedPlatformSpecificTypeLeavesItsByteOrderOut) {
  auto uint8 = Find("/Types/BaseTypes/uint8");
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  // Set straight in the model, since this state needs the flag without any byte order.
  ASSERT_EQ(uint8->SetProperty(Prop::PlatformSpecific, true), S_OK);
  ASSERT_EQ(uint8->SetProperty(Prop::Alignment, 8), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  // -1 stands for leaving the combo alone and has to run first: the second pass stores byte order
  // 2, after which the property is no longer absent.
  for (int order : {-1, 2}) {
    QString shown;
    EXPECT_EQ(Run(Config("/Types/BaseTypes/uint8"),
                  [&](QDialog* d) {
                    shown = Shown(d);
                    if (order != -1) Combo(d, P::kByteOrderCombo)->setCurrentIndex(order);
                    Click(d, kIdOk);
                  }),
              kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    if (order == -1) { EXPECT_EQ(shown, "uint8|0|8||NONE - Unsigned Integer|unsigned char|on|8|Motorola"); }
    // The page showed Motorola in the first pass, but the model still answers "-"; a displayed
    // default is not taken for a choice.
    EXPECT_EQ(Values(uint8.Get()), order == -1 ? "0|8|12|unsigned char|true|8|-" : "0|8|12|unsigned char|true|8|2");
  }
}

// An encoding the sheet's list does not know is shown as the file has it and stays there on OK;
// an encoding of the list chosen instead is written.
TEST_F(BaseTypeTest, AnEncodingTheListDoesNotKnowIsShownAsItStandsAndKept) {
  const QByteArray before = FileBytes("basetypes.arxml");
  // The pass that keeps the encoding comes first, because the other one overwrites UTF-32 in the
  // file.
  for (const bool choose : {false, true}) {
    QString shown;
    int entries = 0;
    EXPECT_EQ(Run(Config("/Types/BaseTypes/wide"),
                  [&](QDialog* d) {
                    shown = Combo(d, P::kEncodingCombo)->currentText();
                    entries = Combo(d, P::kEncodingCombo)->count();
                    // Another page and back: still the file's encoding.
                    TabsOf(d)->setCurrentIndex(2);
                    TabsOf(d)->setCurrentIndex(0);
                    // Entry 10 is the UTF-8 one, the encoding the type "text" has.
                    if (choose) Combo(d, P::kEncodingCombo)->setCurrentIndex(10);
                    Click(d, kIdOk);
                  }),
              kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(shown, "UTF-32");
    // The unknown encoding gets an entry of its own beside the known ones.
    EXPECT_EQ(entries, D::kEncodingCount + 1);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray file = FileBytes("basetypes.arxml");
    if (!choose) {
      EXPECT_EQ(file, before);
    }
    EXPECT_EQ(file.contains("<BASE-TYPE-ENCODING>UTF-32</BASE-TYPE-ENCODING>"), !choose);
  }
  // The size kind stays "-": this type has none in the model, and storing a new encoding does not
  // add one.
  EXPECT_EQ(Values(Find("/Types/BaseTypes/wide").Get()), "-|32|10|-|false|-|-");
}

// The sizes and the alignment take digits and signs only, however the text comes in: a paste
// from the keyboard that holds letters is refused with its message, as is a text an input
// method commits; a paste of digits is taken.
TEST_F(BaseTypeTest, SizeEditsRefuseLettersHoweverTheyComeIn) {
  QStringList seen;
  Run(Config("/Types/BaseTypes/uint8"), [&](QDialog* d) {
    auto* size = qobject_cast<VMaskedControlImpl*>(EditOf(d, D::kAbsoluteSizeEdit));
    ASSERT_TRUE(size);
    auto paste = [size](const QString& clip) {
      QApplication::clipboard()->setText(clip);
      // With everything selected, an accepted paste replaces the text: "16" gives 16 and not an
      // addition to the 8.
      size->selectAll();
      // A real Ctrl+V key event takes the path of the keyboard, which a direct call of paste()
      // would bypass.
      QKeyEvent keys(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
      QApplication::sendEvent(size, &keys);
    };
    // Refused as a whole: the edit keeps 8 and does not pick the 16 out of the text.
    paste("16 bits");
    seen << size->text();
    QInputMethodEvent composed;
    // The digit in "x2" does not get in either; one letter refuses the whole commit.
    composed.setCommitString("x2");
    QApplication::sendEvent(size, &composed);
    seen << size->text();
    paste("16");
    seen << size->text();
    Click(d, kIdCancel);
  });
  EXPECT_EQ(seen, QStringList({"8", "8", "16"}));
  // Two inputs were refused, but one message box is expected in total.
  EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
}

TEST_F(BaseTypeTest, CancelWritesNothing) {
  const QByteArray before = FileBytes("basetypes.arxml");
  EXPECT_EQ(Run(Config("/Types/BaseTypes/uint8"),
                [&](QDialog* d) {
                  Type(d, D::kNameEdit, "byte");
                  // Changes a button as well as a text, so both kinds of edit are shown to stay in
                  // the dialog until OK.
                  Click(d, D::kVoidRadio);
                  Click(d, kIdCancel);
                }),
            kModalCancel);
  EXPECT_EQ(events->batches, 0);
  ASSERT_TRUE(Find("/Types/BaseTypes/uint8"));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("basetypes.arxml"), before);
}

TEST_F(BaseTypeTest, RenameMovesTheReferencesOfItsUsers) {
  EXPECT_EQ(Run(Config("/Types/BaseTypes/uint8"),
                [](QDialog* d) {
                  Type(d, D::kNameEdit, "u8");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QString path;
  // Counter refers to the type by path; it must follow the rename without the user being asked
  // anything.
  Find("/Types/Impl/Counter")->GetReferencePath(Prop::BaseType, &path);
  EXPECT_EQ(path, "/Types/BaseTypes/u8");
}

TEST_F(BaseTypeTest, OpensByKind) {
  // Registers the sheets by kind; the lookups below depend on it.
  InitPropertySheets();
  QString caption;
  Script([&](QDialog* d) { caption = d->windowTitle(); });
  EXPECT_TRUE(HasPropertySheet(mr::objsrv::kind::kBaseType));
  // With an element given, the kind can be left at -1. The script merely notes the caption, and
  // the run still ends as cancelled.
  EXPECT_EQ(RunPropertySheet(Find("/Types/BaseTypes/void").Get(), -1), kModalCancel);
  EXPECT_EQ(caption, "Base Type void");
  // Without an element the kind selects the sheet and the last argument is the package for the new
  // object, hence the other caption.
  EXPECT_EQ(RunPropertySheet(nullptr, mr::objsrv::kind::kBaseType, nullptr, Find("/Types/NewBaseTypes").Get()),
            kModalCancel);
  EXPECT_EQ(caption, "New Base Type");
}

// Set MR_SCREENSHOT_DIR to keep a picture.
TEST_F(BaseTypeTest, PageLaysOutItsGroups) {
  QImage picture;
  Run(Config("/Types/BaseTypes/float32"), [&](QDialog* d) {
    d->resize(520, 480);
    // Lets the resize and the layout settle before positions are read.
    QApplication::processEvents();
    // Positions are mapped to the dialog, because those relative to different parent widgets could
    // not be compared.
    auto at = [d](int id) { return d->findChild<QWidget*>(QString::number(id))->mapTo(d, QPoint(0, 0)); };
    EXPECT_LT(at(D::kFixedLengthRadio).x(), at(D::kVoidRadio).x());
    EXPECT_LT(at(D::kAbsoluteSizeEdit).y(), at(D::kMaximumSizeEdit).y());
    EXPECT_LT(at(D::kMaximumSizeEdit).y(), at(P::kEncodingCombo).y());
    EXPECT_LT(at(P::kEncodingCombo).y(), at(P::kByteOrderCombo).y());
    // Grabbed inside the script, while the dialog still exists; saving can wait until after the
    // run.
    picture = d->grab().toImage();
  });
  if (const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR"); !keep.isEmpty())
    picture.save(QDir(keep).filePath("base_type_sheet.png"));
}

}  // namespace
