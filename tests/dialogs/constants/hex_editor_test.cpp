// The hex editor and its fill-pattern dialog, alone and from the textual constant sheet on the
// real object server: the bytes a value holds, the four fill ranges with their questions, and
// values that stay as they were when the editor is confirmed unchanged.
#include <deque>

#include "constant_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/constants/constant_sheets.h"
#include "dialogs/constants/fill_pattern_dialog.h"
#include "dialogs/constants/hex_editor_dialog.h"
#include "ui/hex_edit.h"

using mr::objsrv::Prop;
using T = VTextualConstantDlgData;
using F = VHexFillPatternDialog;

namespace {

// Controls are found by their object name, which is the numeric id as text. A missing control
// counts as disabled, so "off" in a test does not prove that the control exists.
bool EnabledHexEditor(QWidget* d, int id) {
  QWidget* w = d->findChild<QWidget*>(QString::number(id));
  return w && w->isEnabled();
}
bool CheckedHexEditor(QWidget* d, int id) {
  auto* b = d->findChild<QAbstractButton*>(QString::number(id));
  return b && b->isChecked();
}
// Two upper-case digits for each byte without separators, the form in which the tables below write
// their bytes.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()).toUpper(); }

class HexEditorTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("units.arxml"), QStringLiteral("values.arxml")}; }
  void SetUp() override {
    DialogTest::SetUp();
    // Set after the base SetUp so that nothing done there can replace this runner. It is passed by
    // address, so the recorder has to live as long as boxes can appear.
    SetMessageBoxRunner(&answering);
  }
  // Every box recorded, the next answer given (none left: OK).
  RecordingBoxes answering;
};

TEST_F(HexEditorTest, TheFillPatternFillsItsRangeAfterAskingWhenTheLengthsDiffer) {
  struct Case {
    const char* name;
    // A start of -1 means no selection. Start and end both belong to the selection: 1 and 3 cover
    // three bytes, so the pattern 1234 over six zero bytes gives 00 12 34 12 00 00.
    int size, start, end, cursor, strategy;
    const char* pattern;
    // The question depends on the strategy and on how the lengths compare. Over all bytes it is
    // 8142 for a pattern of one byte, 8141 when the range is longer than a pattern of two, and
    // 8140 when it is shorter and the pattern gets cut. Equal lengths ask nothing.
    int question;  // 0: none asked
    int length;    // the question's range length
    const char* shown;  // the question's pattern
    int answer;
    const char* bytes;  // after the run
    int result;
  } cases[] = {
      {"one byte over all", 4, -1, -1, 0, F::kAll, "AB", 8142, 4, "AB", IDYES, "ABABABAB", kModalOk},
      {"two bytes over three", 3, -1, -1, 0, F::kAll, "1234", 8141, 3, "12:34", IDYES, "123412", kModalOk},
      {"longer than all", 2, -1, -1, 0, F::kAll, "11223344", 8140, 2, "11:22:33:44", IDYES, "1122", kModalOk},
      {"refused", 4, -1, -1, 0, F::kAll, "AB", 8142, 4, "AB", IDNO, "00000000", kModalCancel},
      // From the begin up to and with the cursor: two bytes, as long as the pattern.
      {"to the cursor", 4, -1, -1, 1, F::kFromBegin, "1234", 0, 0, "", 0, "12340000", kModalOk},
      {"from the cursor", 4, -1, -1, 1, F::kToEnd, "AB", 8144, 3, "AB", IDYES, "00ABABAB", kModalOk},
      {"selection longer", 6, 1, 3, 0, F::kSelection, "1234", 8137, 3, "12:34", IDYES, "001234120000", kModalOk},
      {"selection shorter", 6, 1, 2, 0, F::kSelection, "112233", 8138, 2, "11:22:33", IDYES, "001122000000",
       kModalOk},
      {"selection as long", 6, 2, 3, 0, F::kSelection, "ABCD", 0, 0, "", 0, "0000ABCD0000", kModalOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answering.texts.clear();
    answering.answers = {c.answer};
    QByteArray buffer(c.size, '\0');
    // The dialog fills this buffer in place, so the bytes are read from it after the run; a
    // refused fill must leave its zeros untouched.
    F dialog(buffer, c.size, c.start >= 0, c.start, c.end, c.cursor);
    const int result = RunScripted<F, QDialog>(dialog, [&](QDialog* d) {
      // With a selection the dialog starts on the selection strategy, otherwise on all bytes. This
      // is checked before the click below chooses the strategy of the case.
      EXPECT_TRUE(CheckedHexEditor(d, F::kStrategyRadios[c.start >= 0 ? F::kSelection : F::kAll]));
      Click(d, F::kStrategyRadios[c.strategy]);
      Type(d, F::kPatternEdit, c.pattern);
      Click(d, kIdOk);
      if (d->result() == 0) Click(d, kIdCancel);  // still open after "No"
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Hex(buffer), c.bytes);
    if (!c.question) {
      EXPECT_TRUE(answering.texts.isEmpty()) << answering.texts.join("|").toStdString();
      continue;
    }
    ASSERT_EQ(answering.texts.size(), 1);
    // Two digits make one byte, so "1234" counts as 2. The question takes the range length, the
    // pattern with colons and this count, in that order.
    const QString n = QString::number(QString(c.pattern).size() / 2);
    EXPECT_EQ(answering.texts[0], FormatText(LoadResourceString(c.question), {QString::number(c.length), c.shown, n}));
  }
}

TEST_F(HexEditorTest, TheFillPatternTakesHexPairsOnly) {
  QByteArray buffer(4, '\x11');
  QStringList seen;
  // The answers are used up in order: OK for the box about the odd number of digits, then Yes for
  // the question about the longer area.
  answering.answers = {IDOK, IDYES};
  F dialog(buffer, 4, false, -1, -1, 2);
  const QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
  const int result = RunScripted<F, QDialog>(dialog, [&](QDialog* d) {
    if (!folder.isEmpty()) d->grab().save(folder + "/fill_pattern.png");
    seen << (EnabledHexEditor(d, F::kStrategyRadios[F::kSelection]) ? "selection on" : "selection off");
    for (int id : {F::kStartEdit, F::kEndEdit, F::kCursorEdit}) seen << EditOf(d, id)->text();
    seen << (EnabledHexEditor(d, kIdOk) ? "ok on" : "ok off");
    // An "x" makes no byte: it cannot be typed.
    Retype(d, F::kPatternEdit, "0xA1");
    seen << EditOf(d, F::kPatternEdit)->text() + (EnabledHexEditor(d, kIdOk) ? " ok on" : " ok off");
    Click(d, kIdOk);  // three digits: refused, the dialog stays
    seen << QString::number(d->result());
    Retype(d, F::kPatternEdit, "5");
    // A single digit turns OK off, while the three digits above left it on and were refused only
    // by the click.
    seen << (EnabledHexEditor(d, kIdOk) ? "ok on" : "ok off");
    Retype(d, F::kPatternEdit, "5A");
    Click(d, kIdOk);
  });
  EXPECT_EQ(result, kModalOk);
  EXPECT_EQ(seen.join("|"), "selection off|No selection|No selection|2|ok off|0A1 ok on|0|ok off");
  ASSERT_EQ(answering.texts.size(), 2);
  EXPECT_TRUE(answering.texts[0].startsWith("The fill-pattern must have an even number of characters."));
  // Without a selection the strategy stays on all bytes, so the area is the whole buffer of 4
  // although the cursor is at 2.
  EXPECT_TRUE(answering.texts[1].startsWith("The area is longer (4) than the specified fill-pattern. ('5A' (1))"));
  EXPECT_EQ(Hex(buffer), "5A5A5A5A");
}

TEST_F(HexEditorTest, TheEditorHoldsTheValuesBytesAndGivesTextOrHex) {
  // The size decides the length of the result: "AB" is padded with zero bytes to 41 42 00 00, and
  // 41:42:43 is cut to two bytes. An odd hex digit is the high half of its byte, so 0x414 gives 41
  // 40.
  struct Case {
    const char* text;
    bool binary;
    int size;
    const char* bytes;
  } cases[] = {
      {"AB", false, 4, "41420000"}, {"0x4142", false, 2, "4142"}, {"0x414", false, 2, "4140"},
      {"41:42", true, 2, "4142"},   {"41:42:43", true, 2, "4142"}, {"", false, 2, "0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(VHexEditorDialog::BytesOf(c.text, c.binary, c.size)), c.bytes) << c.text;
  // Space and tilde, the two ends of printable ASCII, still come back as text. A zero byte
  // switches the whole result to hex, which is why the editor below, opened with "AB" in four
  // bytes, returns 0x41420000 when confirmed unchanged.
  EXPECT_EQ(VHexEditorDialog::TextOf(QByteArray("AB ~")), "AB ~");
  EXPECT_EQ(VHexEditorDialog::TextOf(QByteArray::fromHex("41420000")), "0x41420000");

  // Enter in the byte control confirms the dialog like OK.
  VHexEditorDialog editor(4, "AB", false);
  const QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
  const int result = RunScripted<VHexEditorDialog, QDialog>(editor, [&](QDialog* d) {
    if (!folder.isEmpty()) d->grab().save(folder + "/hex_editor.png");
    EXPECT_EQ(Hex(editor.HexEdit()->GetData()), "41420000");
    editor.HexEdit()->setFocus();
    QTest::keyClick(editor.HexEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(result, kModalOk);
  EXPECT_EQ(editor.GetResult(), "0x41420000");
}

TEST_F(HexEditorTest, TheEditorFillsItsSelectionAndKeepsTheCursor) {
  VHexEditorDialog editor(4, "AB", false);
  QStringList seen;
  answering.answers = {IDYES};
  // One script serves both dialogs and tells them apart by type. The click on the fill button
  // opens the pattern dialog inside the editor's run, so the script is entered a second time and
  // finishes there before the outer steps go on.
  Script([&](QDialog* d) {
    if (auto* fill = dynamic_cast<F*>(d)) {
      seen << (CheckedHexEditor(fill, F::kStrategyRadios[F::kSelection]) ? "selection" : "?");
      seen << EditOf(fill, F::kStartEdit)->text() + "-" + EditOf(fill, F::kEndEdit)->text();
      Type(fill, F::kPatternEdit, "FF");
      Click(fill, kIdOk);
      return;
    }
    // The end given here is exclusive, while the fill dialog shows the last selected byte: 1 and 3
    // appear there as 1-2, and bytes 1 and 2 become FF.
    editor.HexEdit()->SetSelection(1, 3);
    editor.HexEdit()->SetCaret(1);
    Click(d, VHexEditorDialog::kFillPattern);
    seen << Hex(editor.HexEdit()->GetData()) + " caret " + QString::number(editor.HexEdit()->GetCaret());
    Click(d, kIdOk);
  });
  EXPECT_EQ(editor.DoModal(), kModalOk);
  EXPECT_EQ(seen.join("|"), "selection|1-2|41FFFF00 caret 1");
  EXPECT_EQ(editor.GetResult(), "0x41FFFF00");
}

// "Hex ..." on the textual page: the editor holds the bytes the value has, so that confirming it
// unchanged gives the value back; a changed byte is shown in the notation of the page.
TEST_F(HexEditorTest, TheTextualPageEditsItsValueInTheHexEditor) {
  // The results show the notation rules. 00 41 cannot be text and becomes 0x0041; 00 00 becomes
  // 0x0000 and loses trailing zeros down to 0x00; the colon notation keeps its zero byte, as in
  // 41:00.
  struct Case {
    const char* constant;
    const char* value;  // set into the value edit (null: as stored)
    const char* bytes;  // what the editor holds; null: it does not open
    const char* changed;  // the editor's bytes after the user's edit (null: unchanged)
    const char* result;
    const char* message;
  } cases[] = {
      {"/Shared/Constants/Pattern", nullptr, "4142", nullptr, "41:42", ""},
      {"/Shared/Constants/Greeting", "AB", "4142", nullptr, "AB", ""},
      {"/Shared/Constants/Greeting", "0x4142", "4142", nullptr, "AB", ""},
      {"/Shared/Constants/Greeting", "AB", "4142", "0041", "0x0041", ""},
      {"/Shared/Constants/Greeting", "AB", "4142", "0000", "0x00", ""},
      {"/Shared/Constants/Pattern", nullptr, "4142", "4100", "41:00", ""},
      {"/Shared/Constants/Pattern", "4142", nullptr, nullptr, "4142", "The binary expression is invalid!\n\n4142"},
      {"/Shared/Constants/Greeting", "0xZZ", nullptr, nullptr, "0xZZ", "The hex string is invalid!\n\n0xZZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.constant) + " " + (c.value ? c.value : "stored"));
    answering.texts.clear();
    // Fresh for each case: when the value is invalid the editor never opens, and held stays empty
    // as the check below expects.
    QString held, shown;
    Script([&](QDialog* d) {
      if (auto* editor = dynamic_cast<VHexEditorDialog*>(d)) {
        held = Hex(editor->HexEdit()->GetData());
        if (c.changed) editor->HexEdit()->WriteBytes(0, QByteArray::fromHex(c.changed));
        Click(d, kIdOk);
        return;
      }
      if (c.value) EditOf(d, T::kValueEdit)->setText(c.value);
      Click(d, VTextualConstantPropPage::kHexButton);
      shown = EditOf(d, T::kValueEdit)->text();
      // Cancel keeps the edited value out of the model, so later cases without a value of their
      // own still start from the stored 41:42.
      Click(d, kIdCancel);
    });
    VTextualConstantPropSheet sheet(ConfigOf(c.constant));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(held, c.bytes ? c.bytes : "");
    EXPECT_EQ(shown, c.result);
    EXPECT_EQ(answering.texts.join("|"), c.message);
  }
  // The model is as it was.
  EXPECT_EQ(TextOf(Find("/Shared/Constants/Pattern").Get(), Prop::ValueText), "41:42");
  EXPECT_EQ(TextOf(Find("/Shared/Constants/Greeting").Get(), Prop::ValueText), "HELLO");
}

TEST_F(HexEditorTest, HexIsOfferedOnlyForAValueAndItsResultIsStored) {
  QStringList seen;
  Script([&](QDialog* d) {
    if (dynamic_cast<VHexEditorDialog*>(d)) {
      Click(d, kIdOk);
      return;
    }
    seen << (EnabledHexEditor(d, VTextualConstantPropPage::kHexButton) ? "on" : "off");
    // An empty value turns the button off; the next value turns it on again, so the button follows
    // the edit and not only the stored constant.
    Retype(d, T::kValueEdit, "");
    seen << (EnabledHexEditor(d, VTextualConstantPropPage::kHexButton) ? "on" : "off");
    Retype(d, T::kValueEdit, "0x4142");
    seen << (EnabledHexEditor(d, VTextualConstantPropPage::kHexButton) ? "on" : "off");
    // The editor opens and is confirmed by the branch above before this returns. Both bytes of
    // 0x4142 are printable, so the edit then holds AB, and that is what OK stores.
    Click(d, VTextualConstantPropPage::kHexButton);
    seen << EditOf(d, T::kValueEdit)->text();
    Click(d, kIdOk);
  });
  VTextualConstantPropSheet sheet(ConfigOf("/Shared/Constants/Greeting"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(seen.join("|"), "on|off|on|AB");
  EXPECT_EQ(TextOf(Find("/Shared/Constants/Greeting").Get(), Prop::ValueText), "AB");
  EXPECT_EQ(StripTrailingHexZeros("0x1200"), "0x12");
  // Zeros go digit by digit, not in pairs. The odd 0x102 still means 10 20, because a missing last
  // digit is read as zero.
  EXPECT_EQ(StripTrailingHexZeros("0x1020"), "0x102");
  // At least two digits remain, so a value of zeros only, or a bare prefix, ends as 0x00. Text
  // without the prefix is left alone, as the last check shows.
  EXPECT_EQ(StripTrailingHexZeros("0x000"), "0x00");
  EXPECT_EQ(StripTrailingHexZeros("0x"), "0x00");
  EXPECT_EQ(StripTrailingHexZeros("A00"), "A00");
}

}  // namespace
