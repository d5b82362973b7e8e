// The byte editor's caret, selection, typing and clipboard forms.
#include "platform/gui/hex_edit_base.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "gui_test_app.h"

namespace {

// The editor's whole caret state in one value, so that a single comparison checks it all. Digit 0
// is the high half of a byte and 1 the low half. The selection end is exclusive, and 0..0 stands
// for no selection.
struct Caret {
  int byte;
  int digit;
  int selBegin, selEnd;
  friend bool operator==(const Caret&, const Caret&) = default;
};
// Lets a failed comparison print both states in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Caret& c) {
  return os << "{" << c.byte << "," << c.digit << " sel " << c.selBegin << ".." << c.selEnd << "}";
}
Caret Of(const CHexEditBase& e) {
  return {e.GetCaret(), e.GetCaretDigit(), e.GetSelectionBegin(), e.GetSelectionEnd()};
}

TEST(HexEditBase, KeysMoveTheCaretByDigitAndSelectWithShift) {
  EnsureGuiTestApp();
  // Each case runs on 40 bytes, so rows start at 0, 16 and 32 and the last byte is 39. Down from
  // byte 5 gives 5 + 16 = 21, while 30 + 16 = 46 lies past the end and lands on byte 39's low
  // digit. Shift+Right moves by one digit but selects whole bytes: from (0,0) to (0,1) selects
  // 0..1, and on to (1,0) selects 0..2.
  const struct {
    const char* what;
    int startByte, startDigit;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    Caret after;
  } cases[] = {
      {"End: the last byte's low digit", 3, 0, {{Qt::Key_End, {}}}, {39, 1, 0, 0}},
      {"Home: byte 0's high digit", 20, 1, {{Qt::Key_Home, {}}}, {0, 0, 0, 0}},
      {"Right on the high digit stays on the byte", 5, 0, {{Qt::Key_Right, {}}}, {5, 1, 0, 0}},
      {"Right on the low digit goes on", 5, 1, {{Qt::Key_Right, {}}}, {6, 0, 0, 0}},
      {"Left on the low digit stays on the byte", 5, 1, {{Qt::Key_Left, {}}}, {5, 0, 0, 0}},
      {"Left on the high digit goes back", 5, 0, {{Qt::Key_Left, {}}}, {4, 1, 0, 0}},
      {"Left at the start stays on byte 0", 0, 0, {{Qt::Key_Left, {}}}, {0, 0, 0, 0}},
      {"Down a row of 16", 5, 1, {{Qt::Key_Down, {}}}, {21, 1, 0, 0}},
      {"Down past the end stops on the last byte", 30, 0, {{Qt::Key_Down, {}}}, {39, 1, 0, 0}},
      {"Shift+Right selects the byte", 0, 0, {{Qt::Key_Right, Qt::ShiftModifier}}, {0, 1, 0, 1}},
      {"a second Shift+Right selects two",
       0,
       0,
       {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
       {1, 0, 0, 2}},
      {"a move without Shift drops the selection",
       0,
       0,
       {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, {}}},
       {1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new editor for each case keeps a selection from leaking into the next one.
    CHexEditBase e;
    e.SetData(QByteArray(40, '\0'));
    e.SetCaret(c.startByte, c.startDigit);
    for (const auto& [key, modifiers] : c.keys) QTest::keyClick(&e, key, modifiers);
    EXPECT_EQ(Of(e), c.after);
  }
}

TEST(HexEditBase, TypingFillsTheDigitsAndNotifies) {
  EnsureGuiTestApp();
  CHexEditBase e;
  e.SetData(QByteArray(5, '\0'));
  // The spy is attached after SetData, so it counts only what the typing causes: one signal for
  // each accepted digit, four in all.
  QSignalSpy changes(&e, &CHexEditBase::changed);
  e.SetCaret(3, 0);
  // The first digit fills the high half and the second the low half, after which the caret goes on
  // to the next byte.
  QTest::keyClicks(&e, "A5");
  EXPECT_EQ(static_cast<unsigned char>(e.GetData()[3]), 0xA5);
  EXPECT_EQ(Of(e), (Caret{4, 0, 0, 0}));
  QTest::keyClicks(&e, "7f");
  EXPECT_EQ(static_cast<unsigned char>(e.GetData()[4]), 0x7F);
  EXPECT_EQ(Of(e), (Caret{4, 1, 0, 0}));  // the last byte keeps the caret on its low digit
  EXPECT_EQ(changes.count(), 4);
  // Neither key may get through: g is no hex digit, and the 1 arrives while read-only. The caret
  // still stands on byte 4's low digit, so an accepted 1 would turn 0x7F into 0x71.
  QTest::keyClicks(&e, "g");
  e.SetReadOnly(true);
  QTest::keyClicks(&e, "1");
  EXPECT_EQ(static_cast<unsigned char>(e.GetData()[4]), 0x7F);
  EXPECT_EQ(changes.count(), 4);
}

TEST(HexEditBase, CopyTextLinesAndTheirColumns) {
  QByteArray data(48, '\0');
  // Each byte holds its own index, so the copied text tells which bytes were taken. The three
  // bytes set next break this on purpose, to try a zero, a leading 1 and the highest value.
  for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  data[0] = 0x00;
  data[1] = 0x1F;
  // Where char is signed this byte is negative, and the text must still read FF with no sign
  // extension.
  data[2] = static_cast<char>(0xFF);
  EXPECT_EQ(CHexEditBase::CopyText(data, 0, 3, 16), "00 1F FF\n");
  // The range has an exclusive end, so 14 to 34 is 20 bytes, more than one row. The first line is
  // then indented to its true column: 14 skipped bytes at 3 characters each give the 42 spaces.
  const QString across = CHexEditBase::CopyText(data, 14, 34, 16);
  EXPECT_EQ(across, QString(42, u' ') + "0E 0F\n10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\n20 21\n");
  // Within one row's worth of bytes the first line starts at the left.
  EXPECT_EQ(CHexEditBase::CopyText(data, 14, 18, 16), "0E 0F\n10 11\n");
}

TEST(HexEditBase, CopyAndPasteThroughTheClipboard) {
  EnsureGuiTestApp();
  CHexEditBase e;
  QByteArray data(100, '\0');
  data[0] = 0x00;
  data[1] = 0x1F;
  data[2] = static_cast<char>(0xFF);
  e.SetData(data);
  e.SetSelection(0, 3);
  e.Copy();
  // The clipboard owns this object, so the pointer must not be used once setMimeData below
  // replaces the content.
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  EXPECT_EQ(mime->text(), "00 1F FF\n");
  // The binary form is a four-byte length, low byte first, followed by the bytes: 03000000 and
  // then 00 1f ff.
  EXPECT_EQ(mime->data(kBinaryDataMime).toHex(), "03000000001fff");

  // The clipboard takes ownership of this object, so the test does not delete it.
  auto* ten = new QMimeData;
  ten->setData(kBinaryDataMime, CHexEditBase::MakeBinaryRecord(QByteArray(10, '\x5A')));
  QApplication::clipboard()->setMimeData(ten);
  QSignalSpy changes(&e, &CHexEditBase::changed);
  e.SetSelection(0, 0);
  // Only bytes 95 to 99 are left for the ten pasted ones. The paste overwrites those five, drops
  // the rest and never grows the data. The pasted range ends up selected.
  e.SetCaret(95);
  e.Paste();
  EXPECT_EQ(e.GetData().size(), 100);
  EXPECT_EQ(e.GetData().mid(94).toHex(), "005a5a5a5a5a");
  EXPECT_EQ(Of(e), (Caret{99, 1, 95, 100}));
  // The whole paste counts as one change, not one for each byte.
  EXPECT_EQ(changes.count(), 1);

  // The caller owns the returned menu, and the unique_ptr frees it, also when reset swaps in the
  // second one.
  std::unique_ptr<QMenu> menu(e.MakeContextMenu());
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->data().toInt(), kCmdEditCopy);
  EXPECT_EQ(menu->actions()[1]->data().toInt(), kCmdEditPaste);
  EXPECT_TRUE(menu->actions()[1]->isEnabled());
  e.SetReadOnly(true);
  // The menu is built again because the read-only state is checked on a menu made after the
  // switch.
  menu.reset(e.MakeContextMenu());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
}

TEST(HexEditBase, AProportionalFontIsRefused) {
  EnsureGuiTestApp();
  CHexEditBase e;
  const QFont fixed = e.font();
  QFont proportional = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // If the system's general font has a fixed pitch itself, there is nothing to refuse and the test
  // cannot run.
  if (CHexEditBase::IsFixedPitchFont(proportional)) GTEST_SKIP() << "no proportional font on this system";
  EXPECT_TRUE(CHexEditBase::IsFixedPitchFont(fixed));
  e.setFont(proportional);
  EXPECT_TRUE(CHexEditBase::IsFixedPitchFont(e.font()));
  // The refused font leaves the earlier one in place.
  EXPECT_EQ(e.font().family(), fixed.family());
}

// The side columns are hidden until shown; a click lands on the digit under it; each column
// paints in its own colours.
TEST(HexEditBase, ColumnsHitTestAndColours) {
  EnsureGuiTestApp();
  CHexEditBase e;
  e.resize(800, 200);
  QByteArray data(40, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>('A' + i % 26);
  e.SetData(data);
  EXPECT_FALSE(e.IsAddressShown());
  EXPECT_FALSE(e.AreCharactersShown());
  CHexEditBase::Columns c = e.Layout();
  const int cw = c.charWidth;
  EXPECT_EQ(c.addressWidth, 0);
  EXPECT_EQ(c.charColumnWidth, 0);
  // Sixteen bytes take two digits each with a blank between neighbours: 16 * 3 - 1 = 47
  // characters.
  EXPECT_EQ(c.hexTextWidth, cw * 47);
  EXPECT_EQ(c.data.topLeft(), QPoint(5, 5));
  e.ShowAddress(true);
  e.ShowCharacters(true);
  c = e.Layout();
  // Eight address digits plus a gap of 5 pixels. The same gap separates the hex text from the
  // characters.
  EXPECT_EQ(c.addressWidth, 8 * cw + 5);
  EXPECT_EQ(c.hexX, c.addressWidth);
  EXPECT_EQ(c.charX, c.hexX + c.hexTextWidth + 5);
  EXPECT_EQ(c.charColumnWidth, 16 * cw);

  // A viewport point over the digit (column, row) of the hex text.
  const auto at = [&](int column, int row) {
    return QPoint(c.data.left() + c.hexX + column * cw + 1, c.data.top() + row * c.rowHeight + c.rowHeight / 2);
  };
  // Each byte takes three text columns, so the byte in the row is column / 3 and the digit is
  // column % 3. Column 45 in row 1 gives 16 + 15 = 31, high digit. Column 30 in row 2 would be
  // byte 42, past the last byte 39.
  const struct {
    int column, row;
    std::pair<int, int> hit;
  } hits[] = {
      {0, 0, {0, 0}},  {1, 0, {0, 1}},  {3, 0, {1, 0}},  {4, 1, {17, 1}},
      {45, 1, {31, 0}}, {46, 1, {31, 1}}, {3, 2, {33, 0}}, {30, 2, {39, 1}},  // past the data: the last low digit
  };
  for (const auto& h : hits) EXPECT_EQ(e.HitTest(at(h.column, h.row)), h.hit) << h.column << "," << h.row;
  QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, at(4, 1));
  EXPECT_EQ(Of(e), (Caret{17, 1, 0, 0}));
  // Column 6 is byte 2's high digit. A double click also selects that byte, where the single click
  // before only moved the caret.
  QTest::mouseDClick(e.viewport(), Qt::LeftButton, {}, at(6, 0));
  EXPECT_EQ(Of(e), (Caret{2, 0, 2, 3}));

  e.SetAddressColors(QColor(1, 2, 3), Qt::white, false);
  e.SetHexColors(QColor(4, 5, 6), Qt::white, false);
  e.SetCharColors(QColor(7, 8, 9), Qt::white, false);
  e.SetSelection(0, 0);
  e.clearFocus();
  const QImage shot = e.viewport()->grab().toImage();
  // Beside the text rows and below them each column shows its background.
  const int below = c.data.top() + 3 * c.rowHeight + 4;
  // Forty bytes fill three rows, so this height is just under the last one, where no text covers
  // the background.
  EXPECT_EQ(shot.pixelColor(c.data.left() + 1, below), QColor(1, 2, 3));
  EXPECT_EQ(shot.pixelColor(c.data.left() + c.hexX + 1, below), QColor(4, 5, 6));
  EXPECT_EQ(shot.pixelColor(c.data.left() + c.charX + 1, below), QColor(7, 8, 9));
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(210, 210, 210));  // the margin

  // Hidden columns give the hex column their room.
  e.ShowAddress(false);
  e.ShowCharacters(false);
  EXPECT_EQ(e.Layout().hexX, 0);
  const QImage plain = e.viewport()->grab().toImage();
  EXPECT_EQ(plain.pixelColor(c.data.left() + 1, below), QColor(4, 5, 6));
  // The old character column began 55 character widths and 10 pixels in. The hex text now starts
  // at 0 and is 47 wide, so this point falls outside it and shows the margin colour.
  EXPECT_EQ(plain.pixelColor(c.data.left() + c.charX + 1, below), QColor(210, 210, 210));
}

// A selection dragged above the data scrolls the view up, the farther the pointer the faster.
TEST(HexEditBase, ADragPastTheTopScrollsUpRowByRow) {
  EnsureGuiTestApp();
  CHexEditBase e;
  e.resize(600, 120);
  e.show();
  // 400 bytes make 25 rows, more than this height can show, so the scroll bar can reach the value
  // 10 asserted below.
  e.SetData(QByteArray(400, '\0'));
  e.verticalScrollBar()->setValue(10);
  ASSERT_EQ(e.verticalScrollBar()->value(), 10);
  const CHexEditBase::Columns c = e.Layout();
  // With row 10 on top, the middle of the second visible row is row 11, and the x lies on its
  // first digit: byte 11 * 16 = 176.
  const QPoint press(c.data.left() + c.hexX + 1, c.data.top() + c.rowHeight + c.rowHeight / 2);
  QTest::mousePress(e.viewport(), Qt::LeftButton, {}, press);
  EXPECT_EQ(e.GetCaret(), 11 * 16);
  const auto moveTo = [&](const QPoint& p) {
    // A move event names no button of its own. The held left button is passed in the buttons
    // state, which marks the move as a drag.
    QMouseEvent move(QEvent::MouseMove, p, e.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(e.viewport(), &move);
  };
  moveTo(press + QPoint(1, 0));  // inside the drag distance: nothing yet
  EXPECT_FALSE(e.HasSelection());
  moveTo(QPoint(press.x(), c.data.top() - 12));  // 12 pixels above: a row every 6 ticks
  EXPECT_TRUE(e.IsAutoScrolling());
  EXPECT_EQ(e.AutoScrollDirection(), -1);
  EXPECT_EQ(e.verticalScrollBar()->value(), 10);
  // Ticks are called by hand, so the result does not hang on timing. The first one scrolls at
  // once, the next five only count, and the sixth after it scrolls again.
  e.AutoScrollTick();
  EXPECT_EQ(e.verticalScrollBar()->value(), 9);
  EXPECT_EQ(e.GetSelectionBegin(), 9 * 16);
  // The byte where the press began stays selected while dragging upwards, so the end is one past
  // 176.
  EXPECT_EQ(e.GetSelectionEnd(), 11 * 16 + 1);
  for (int i = 0; i < 5; ++i) e.AutoScrollTick();
  EXPECT_EQ(e.verticalScrollBar()->value(), 9);
  e.AutoScrollTick();
  EXPECT_EQ(e.verticalScrollBar()->value(), 8);
  moveTo(press);  // back inside the data: it stops
  EXPECT_FALSE(e.IsAutoScrolling());
  moveTo(QPoint(press.x(), c.data.bottom() + 40));
  EXPECT_EQ(e.AutoScrollDirection(), 1);
  // The release ends the scrolling even though the pointer was last seen below the data.
  QTest::mouseRelease(e.viewport(), Qt::LeftButton, {}, press);
  EXPECT_FALSE(e.IsAutoScrolling());
}

}  // namespace
