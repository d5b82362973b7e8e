/*
 * Sends keys to a hex edit and checks the bytes it holds afterwards. Pasting takes a pattern from
 * a clipboard record and compares its length with the selection, or with the space after the caret
 * if nothing is selected. Where the lengths don't fit, a message box asks first, and the scripted
 * runner supplies the answer. In the cases here the data keeps its size: patterns repeat or are
 * cut to fit.
 */
#include "ui/hex_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "tests/util/scripted_runner.h"
#include "tests/platform/gui/gui_test_app.h"

namespace {

void ClipRecord(const QByteArray& bytes) {
  auto* mime = new QMimeData;
  mime->setData(kBinaryDataMime, CHexEditBase::MakeBinaryRecord(bytes));
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(mime);
}

TEST(HexEdit, PatternPasteAsksAndFills) {
  EnsureGuiTestApp();
  const QByteArray zeros(6, '\0');
  struct Case {
    const char* name;
    QByteArray clip;
    // The end is exclusive: 1 to 5 covers four bytes, and AB fills them to 00 AB AB AB AB 00.
    // Equal values mean no selection, and the caret counts instead: at 4 of 6 bytes there is room
    // for two, so 01 02 03 is cut to 01 02.
    int selBegin, selEnd, caret;
    int answer;
    int question;  // 0: none asked
    QByteArray after;
  } cases[] = {
      {"one byte fills a longer selection", "0xAB", 1, 5, 0, IDYES, 8139, QByteArray::fromHex("00ABABABAB00")},
      {"two bytes repeat and cut", "0xABCD", 0, 5, 0, IDYES, 8137, QByteArray::fromHex("ABCDABCDAB00")},
      {"longer pattern fills what fits", "0x010203", 2, 4, 0, IDYES, 8138, QByteArray::fromHex("000001020000")},
      {"equal length pastes at once", "0x0102", 2, 4, 0, IDYES, 0, QByteArray::fromHex("000001020000")},
      {"answer no changes nothing", "0xAB", 1, 5, 0, IDNO, 8139, zeros},
      {"insert at the caret shifts back", "0x0102", 0, 0, 1, IDYES, 0, QByteArray::fromHex("000102000000")},
      {"insert near the end asks and cuts", "0x010203", 0, 0, 4, IDYES, 8127, QByteArray::fromHex("000000000102")},
      {"odd digit count completed with 0", "0xABC", 0, 0, 0, IDYES, 0, QByteArray::fromHex("ABC000000000")},
      {"plain bytes as they are", "AB", 0, 0, 0, IDYES, 0, QByteArray("AB\0\0\0\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VHexEdit e;
    QByteArray data = zeros;
    data[5] = 0;
    e.SetData(data);
    e.SetCaret(c.caret);
    e.SetSelection(c.selBegin, c.selEnd);
    ClipRecord(c.clip);
    ScriptedRunner runner;
    // Queued beforehand, because the box is answered while the key is still being handled.
    runner.answers = {c.answer};
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.GetData().toHex(), c.after.toHex());
    // Has to be an ASSERT: the checks below read boxes[0].
    ASSERT_EQ(runner.boxes.size(), c.question ? 1u : 0u);
    if (c.question == 8139) { EXPECT_TRUE(runner.boxes[0].text.startsWith("The selection is longer (4) than the specified fill-pattern. ('AB' (1))")) << runner.boxes[0].text.toStdString(); }
    if (c.question == 8127) { EXPECT_TRUE(runner.boxes[0].text.startsWith("The length of the pattern to insert ('01:02:03' (3)) exceeds the remaining\nspace of the data in the field (2).")) << runner.boxes[0].text.toStdString(); }
  }
}

TEST(HexEdit, ReadOnlyEmptyAndOtherCtrlKeysDoNothing) {
  EnsureGuiTestApp();
  // A pattern unlike the zeros in the field, so that a paste into the read-only edit would show.
  ClipRecord("0xFF");
  VHexEdit e;
  e.SetData(QByteArray(4, '\0'));
  e.SetReadOnly(true);
  QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(e.GetData(), QByteArray(4, '\0'));
  e.SetReadOnly(false);
  QTest::keyClick(&e, Qt::Key_A);  // typing a hex digit overwrites the high digit
  EXPECT_EQ(e.GetData().toHex(), "a0000000");
  QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e.GetData().toHex(), "a0000000");
  // With Ctrl held, A selects everything and is not typed as a digit.
  QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(e.GetSelectionEnd(), 4);
  // The caller owns the menu.
  std::unique_ptr<QMenu> menu(e.MakeContextMenu());
  QAction* all = menu->actions().back();
  EXPECT_EQ(all->data().toInt(), kCmdEditSelectAll);
  // All four bytes are selected already, so there is nothing left to select.
  EXPECT_FALSE(all->isEnabled());
  // Copy and paste round-trip through the clipboard record.
  QTest::keyClick(&e, Qt::Key_C, Qt::ControlModifier);
  QByteArray bytes;
  ASSERT_TRUE(CHexEditBase::ReadBinaryRecord(QApplication::clipboard()->mimeData()->data(kBinaryDataMime), bytes));
  EXPECT_EQ(bytes.toHex(), "a0000000");
}

}  // namespace
