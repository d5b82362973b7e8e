// Bitfield scales: the text forms of masks and values, the bitfield scale dialog data on the
// real object server and the page that keeps the forms consistent.
#include <QLineEdit>

#include "compu_fixture.h"
#include "dialogs/compu/bitfield_texts.h"
#include "tests/schema_check.h"

namespace {

// Each input goes through all the readers, whichever form it has. "12" is a decimal number but no
// binary one, so the binary readers return an empty text or -1. "1100" is both: read as decimal it
// gives 10001001100, read as binary it gives 12.
TEST(BitfieldTexts, ConversionsRefuseWhatIsNotOfTheirFormInsteadOfThrowing) {
  using namespace bitfield;
  const struct {
    const char* input;
    const char* toBinary;   // DecimalToBinary
    const char* toDecimal;  // BinaryToDecimal
    const char* bitList;    // MaskToBitList
    // -1 stands for a malformed text and also for "000", a valid mask without a set bit, so a
    // caller cannot tell the two apart by this result.
    int lowest;             // LowestSetBit
  } cases[] = {
      {"12", "1100", "", "", -1},
      {"1100", "10001001100", "12", "2-3", 2},
      {"1101", "10001001101", "13", "0; 2-3", 0},
      {"-", "", "", "", -1},
      {"abc", "", "", "", -1},
      {"", "", "", "", -1},
      {"000", "0", "0", "", -1},
      {"0b11", "", "", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(DecimalToBinary(c.input), c.toBinary);
    EXPECT_EQ(BinaryToDecimal(c.input), c.toDecimal);
    EXPECT_EQ(MaskToBitList(c.input), c.bitList);
    EXPECT_EQ(LowestSetBit(c.input), c.lowest);
  }
  // 65 binary ones do not fit into 64 bits, and the result is a marker text instead of a wrapped
  // number.
  EXPECT_EQ(BinaryToDecimal(QString(65, u'1')), kTooLarge);
  EXPECT_EQ(BitListToMask("0; 2-3"), "1101");
  // The text is decimal: 3 shifted by 2 is 12. A shift of -1, the number LowestSetBit gives for a
  // mask without bits, yields the overflow marker, and so does moving the largest unsigned 64-bit
  // number up by one bit.
  EXPECT_EQ(ShiftLeft("3", 2), "12");
  EXPECT_EQ(ShiftLeft("3", -1), kShiftOverflow);
  EXPECT_EQ(ShiftLeft("18446744073709551615", 1), kShiftOverflow);
  EXPECT_EQ(ShiftLeft("-", 1), "");
  // The value in range is the value shifted down by the mask's lowest set bit: under 1100, binary
  // 1000 is 8 and 8 >> 2 gives 2. Binary 1 lies outside 1100 and is out of range. A mask with a
  // gap, such as 1010, or an empty one has no contiguous range, so the answer is "-not
  // applicable-".
  const struct {
    const char* mask;
    const char* value;  // binary
    const char* decimal;
    const char* inRange;
  } ranges[] = {
      {"1100", "1000", "8", "2"},
      {"1100", "1", "1", "-out of range-"},
      {"1010", "1000", "8", "-not applicable-"},
      {"", "1", "1", "-not applicable-"},
      {"1100", "-", "-", "-out of range-"},
      {"1", "0", "0", "0"},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::string(r.mask) + " " + r.value);
    EXPECT_EQ(ValueInBitRange(r.mask, r.value, r.decimal), QString::fromLatin1(r.inRange));
  }
}

class BitfieldTest : public CompuTest {
 protected:
  // Finds a scale of the internal-to-physical direction by its position, not by its index. The
  // result is null when no scale has the position or when it is not a bitfield scale, so callers
  // check it before use.
  VCompuScaleBitfieldDlgData* ScaleAt(VCompuMethodDlgData* m, int position) {
    for (VCompuScaleCommon* s : Sorted(m->GetScaleList(1)))
      if (s->GetPosition() == position) return dynamic_cast<VCompuScaleBitfieldDlgData*>(s);
    return nullptr;
  }
};

TEST_F(BitfieldTest, LoadReadsMasksAsTheFilesWriteThemAndStoreWritesTheValue) {
  VSmartPtr<VCompuMethodDlgData> m = Method("/Types/Compu/Status_Bits");
  ASSERT_EQ(m->GetCategory(), compu::kBitfieldTextTable);
  ASSERT_EQ(m->GetScaleList(1).size(), 2u);
  VCompuScaleBitfieldDlgData* ready = ScaleAt(m.Get(), 0);
  VCompuScaleBitfieldDlgData* mode = ScaleAt(m.Get(), 1);
  ASSERT_TRUE(ready && mode);
  // "0x01" in the file.
  EXPECT_EQ(ready->mask, "1");
  EXPECT_EQ(ready->valueDecimal, "1");
  EXPECT_EQ(mode->mask, "1100");
  EXPECT_EQ(mode->bitList, "2-3");
  EXPECT_EQ(mode->valueBinary, "1000");
  EXPECT_EQ(mode->valueInRange, "2");
  EXPECT_EQ(mode->GetIdentifier(), "MODE_HIGH");
  // Both forms are set to the same number, since the test bypasses the page that would derive one
  // from the other.
  mode->valueDecimal = "4";
  mode->valueBinary = "100";
  ASSERT_TRUE(Store(m.Get()));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = SavedFile("compu.arxml");
  // The untouched mask keeps the spelling of the file, although it was loaded as the binary text
  // "1".
  EXPECT_TRUE(saved.contains("<MASK>0x01</MASK>")) << saved.toStdString();
  // A bitfield value is stored as a range of one number, so both limits carry the new 4.
  EXPECT_TRUE(saved.contains("<LOWER-LIMIT>4</LOWER-LIMIT>\n                    <UPPER-LIMIT>4</UPPER-LIMIT>"));
}

// Mask and value are limited to 32 bits: 4294967296 is 2^32 and needs 33 binary digits, so it is
// refused as a value, and the same 33 digits are refused as a mask.
TEST_F(BitfieldTest, ValidationRefusesBadMasksAndValuesAndAsksAboutOutOfRange) {
  const struct {
    const char* mask;
    const char* decimal;
    const char* binary;
    // The replies for the message box. Value 1 under mask 1100 brings up a question: No makes
    // Validate return the control to correct, Yes lets the value through with -1.
    std::deque<int> answers;
    const char* message;  // first line, empty: none
    int control;
  } cases[] = {
      {"1100", "8", "1000", {}, "", -1},
      {"", "8", "1000", {}, "Cannot save the compu scale.", 6793},
      {"10a", "8", "1000", {}, "Cannot save the compu scale.", 6793},
      {"100000000000000000000000000000000", "8", "1000", {}, "Cannot save the 'compu scale'.", 6793},
      {"1100", "4294967296", "100000000000000000000000000000000", {}, "Cannot save the 'compu scale'.", 6795},
      {"1100", "-", "0", {}, "Cannot save the compu scale.", 6795},
      {"1100",
       "1",
       "1",
       {IDNO},
       "The specified value of compu scale <Flag> is out of the range of the bitfield.",
       6798},
      {"1100", "1", "1", {IDYES}, "The specified value of compu scale <Flag> is out of the range of the bitfield.", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.decimal);
    answering.texts.clear();
    answering.answers = c.answers;
    VSmartPtr<VCompuMethodDlgData> m = Method("");
    m->SetCategory(compu::kBitfieldTextTable);
    // The scale is not added to the method; it only refers to it, and m is declared first so that
    // it outlives the scale.
    VCompuScaleBitfieldDlgData scale(m.Get(), 1);
    scale.SetLabel("Flag");
    scale.mask = c.mask;
    scale.valueDecimal = c.decimal;
    scale.valueBinary = c.binary;
    EXPECT_EQ(scale.Validate(), c.control);
    EXPECT_EQ(answering.Firsts(), c.message);
  }
}

// The bitfield scale page inside the compu method sheet of Status_Bits.
class BitfieldPageTest : public BitfieldTest {
 protected:
  // Opens the sheet on the bitfield scales page and plays the work; OK at the end when ok.
  void Run(const std::function<void(VCompuMethodPropSheet&, VCompuScalesBitfieldPropPage*)>& work, bool ok) {
    VCompuMethodPropSheet sheet(Config("/Types/Compu/Status_Bits"));
    Script([&](QDialog* d) {
      // The script is handed the dialogs that open, and the work may run on this sheet only.
      if (d != &sheet) return;
      ASSERT_GE(sheet.GetPageIndex(sheet.bitfieldPage), 0);
      sheet.SetActivePage(sheet.GetPageIndex(sheet.bitfieldPage));
      work(sheet, sheet.bitfieldPage);
      // Cancelling drops the edits, which lets a loop open the sheet again and find the scales as
      // before.
      Click(d, ok ? kIdOk : kIdCancel);
    });
    sheet.DoModal();
  }
  static QLineEdit* EditOn(VCompuScalesBitfieldPropPage* page, int id) {
    return page->ScaleSheet()->bitfieldPage->Edit(id);
  }
  // Types the text and leaves the edit, as a user does.
  static void Enter(VCompuScalesBitfieldPropPage* page, int id, const QString& text) {
    // With the whole text selected, insert replaces it. Moving the focus to the symbol edit is
    // what leaves the edit and commits the text, and processEvents lets queued reactions finish
    // before the caller reads the other edits.
    QLineEdit* e = EditOn(page, id);
    e->setFocus();
    e->selectAll();
    e->insert(text);
    emit e->textEdited(e->text());
    EditOn(page, VCompuScaleBitfieldPropPage::kSymbolEdit)->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(BitfieldPageTest, LeavingAnEditCommitsItsTextIntoTheOtherForms) {
  using P = VCompuScaleBitfieldPropPage;
  // All cases start from mask 1100 and value 8, which is 2 in range. Typing 3 as value in range
  // gives 3 << 2 = 12, or 1100 in binary; typing decimal 4 gives 4 >> 2 = 1 in range. Changing the
  // mask leaves the value at 8 and recomputes only its place in the range, which a mask with a gap
  // does not have.
  const struct {
    int edit;
    const char* text;
    const char* mask;
    const char* bits;
    const char* decimal;
    const char* binary;
    const char* inRange;
    const char* message;
  } cases[] = {
      {P::kValueInRangeEdit, "3", "1100", "2-3", "12", "1100", "3", ""},
      {P::kDecimalEdit, "4", "1100", "2-3", "4", "100", "1", ""},
      {P::kValueBinaryEdit, "1", "1100", "2-3", "1", "1", "-out of range-", ""},
      {P::kMaskEdit, "1010", "1010", "1; 3", "8", "1000", "-not applicable-", ""},
      {P::kBitListEdit, "0; 2-3", "1101", "0; 2-3", "8", "1000", "-not applicable-", ""},
      // Texts that are no numbers are refused with a message; the edit shows the value again.
      {P::kDecimalEdit, "-", "1100", "2-3", "8", "1000", "2", "Cannot save the compu scale."},
      {P::kMaskEdit, "000", "000", "", "8", "1000", "-not applicable-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    answering.texts.clear();
    Run(
        [&](VCompuMethodPropSheet&, VCompuScalesBitfieldPropPage* page) {
          // The page must switch to row 1 before anything is typed, or the text would go into
          // another scale. The asserts below stop the case if the scale sheet does not show that
          // row's data.
          SelectRow(page->List(), 1);
          page->OnSelectionChanged();
          ASSERT_EQ(page->List()->GetFirstSelectedRow(), 1);
          ASSERT_EQ(page->ScaleSheet()->GetDlgData().Get(), page->ScaleOfRow(1));
          ASSERT_EQ(EditOn(page, P::kMaskEdit)->text(), "1100");
          Enter(page, c.edit, c.text);
          EXPECT_EQ(EditOn(page, P::kMaskEdit)->text(), c.mask);
          EXPECT_EQ(EditOn(page, P::kBitListEdit)->text(), c.bits);
          EXPECT_EQ(EditOn(page, P::kDecimalEdit)->text(), c.decimal);
          EXPECT_EQ(EditOn(page, P::kValueBinaryEdit)->text(), c.binary);
          EXPECT_EQ(EditOn(page, P::kValueInRangeEdit)->text(), c.inRange);
        },
        false);
    // Checked after the sheet has closed, so a message raised by closing would count too.
    EXPECT_EQ(answering.Firsts(), c.message);
  }
  // A mask without a set bit cannot place a value in its range: a message, nothing shifted.
  answering.texts.clear();
  Run(
      [&](VCompuMethodPropSheet&, VCompuScalesBitfieldPropPage* page) {
        SelectRow(page->List(), 1);
        page->OnSelectionChanged();
        Enter(page, P::kMaskEdit, "000");
        Enter(page, P::kValueInRangeEdit, "1");
        // Without a set bit there is no distance to shift by, so the value stays at 8.
        EXPECT_EQ(EditOn(page, P::kDecimalEdit)->text(), "8");
      },
      false);
  EXPECT_EQ(answering.Firsts(), "Cannot place the value in the bit range of the compu scale.");
}

TEST_F(BitfieldPageTest, NewAndCopyMakeTextsOfTheirOwn) {
  Run(
      [&](VCompuMethodPropSheet& sheet, VCompuScalesBitfieldPropPage* page) {
        auto* m = dynamic_cast<VCompuMethodDlgData*>(sheet.GetDlgData().Get());
        Sorted(m->GetScaleList(1))[0]->SetSymbol("value");  // the comparison ignores letter case
        page->Refresh();
        Click(page, VCompuScaleListPage::kNew);
        Click(page, VCompuScaleListPage::kNew);
        auto v = Sorted(m->GetScaleList(1));
        ASSERT_EQ(v.size(), 4u);
        // Symbol, text and label are numbered independently. "value" already takes the symbol
        // Value, so the first new scale gets Value_1, while ValueConst and Bitfield are still
        // free; the second one finds all three taken.
        EXPECT_EQ(v[2]->GetSymbolText() + "/" + v[2]->GetTextValue() + "/" + v[2]->GetLabel(),
                  "Value_1/ValueConst/Bitfield");
        EXPECT_EQ(v[3]->GetSymbolText() + "/" + v[3]->GetTextValue() + "/" + v[3]->GetLabel(),
                  "Value_2/ValueConst_1/Bitfield_1");
        SelectRow(page->List(), 1);
        page->OnSelectionChanged();
        Click(page, VCompuScalesBitfieldPropPage::kCopy);
        // The sorted vector is a snapshot, so it must be fetched again to contain the copy.
        v = Sorted(m->GetScaleList(1));
        ASSERT_EQ(v.size(), 5u);
        auto* copy = dynamic_cast<VCompuScaleBitfieldDlgData*>(v[4]);
        // Symbol and text get new numbers, but label and mask stay: scales with the same label
        // form a group that shares its mask.
        EXPECT_EQ(copy->GetSymbolText() + "/" + copy->GetTextValue() + "/" + copy->GetLabel() + "/" + copy->mask,
                  "MODE_HIGH_1/High_1/Mode/1100");
        // The copy exists in the dialog data alone until OK stores it.
        EXPECT_FALSE(copy->HasElement());
        EXPECT_EQ(page->List()->GetFirstSelectedRow(), 4);
      },
      true);
  // Loaded afresh from the model, to prove that OK wrote the new scales and left the copied one as
  // it was.
  VSmartPtr<VCompuMethodDlgData> again = Method("/Types/Compu/Status_Bits");
  EXPECT_EQ(again->GetScaleList(1).size(), 5u);
  EXPECT_EQ(ScaleAt(again.Get(), 1)->GetSymbolText(), "MODE_HIGH");
  EXPECT_EQ(ScaleAt(again.Get(), 4)->GetSymbolText(), "MODE_HIGH_1");
  EXPECT_EQ(ScaleAt(again.Get(), 4)->valueDecimal, "8");
}

// Yes gives both scales the new mask, No changes just the edited one, and Cancel takes the edit
// back, so both keep 1.
TEST_F(BitfieldPageTest, AChangedMaskOfAGroupAsksWhetherTheOthersFollow) {
  const struct {
    int answer;
    const char* firstMask;
    const char* secondMask;
  } cases[] = {{IDYES, "10", "10"}, {IDNO, "10", "1"}, {IDCANCEL, "1", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    answering.texts.clear();
    answering.answers = {c.answer};
    Run(
        [&](VCompuMethodPropSheet& sheet, VCompuScalesBitfieldPropPage* page) {
          auto* m = dynamic_cast<VCompuMethodDlgData*>(sheet.GetDlgData().Get());
          auto v = Sorted(m->GetScaleList(1));
          // Two scales with the label Flag and the mask 1.
          for (VCompuScaleCommon* s : v) {
            s->SetLabel("Flag");
            static_cast<VCompuScaleBitfieldDlgData*>(s)->mask = "1";
          }
          // The page shows the data afresh.
          page->Refresh();
          // No row is selected first, because the page opens on the first scale. That is why v[0]
          // is the one whose mask is edited.
          Enter(page, VCompuScaleBitfieldPropPage::kMaskEdit, "10");
          page->ControlsToData(true);
          EXPECT_EQ(static_cast<VCompuScaleBitfieldDlgData*>(v[0])->mask, c.firstMask);
          EXPECT_EQ(static_cast<VCompuScaleBitfieldDlgData*>(v[1])->mask, c.secondMask);
        },
        false);
    EXPECT_TRUE(answering.Firsts().startsWith("There are other Compu Scales")) << answering.Firsts().toStdString();
  }
}

}  // namespace
