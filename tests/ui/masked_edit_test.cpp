#include "ui/masked_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include "tests/util/scripted_runner.h"
#include "tests/platform/gui/gui_test_app.h"

namespace {

struct Beeps {
  int count = 0;
  Beeps() {
    VMaskedControlImpl::SetBeepHook([this] { ++count; });
  }
  ~Beeps() { VMaskedControlImpl::SetBeepHook({}); }
};

// A name field: letters first, then letters, digits and "_", at most 8 characters.
void MakeNameField(VMaskedControlImpl& e) {
  e.firstChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  e.maxLength = 8;
}

// A number field: digits, one point, one minus.
void MakeNumberField(VMaskedControlImpl& e) {
  e.SetAllowedChars(QStringLiteral("0123456789.-"));
  e.SetMaxCharCount(u'.', 1);
  e.SetMaxCharCount(u'-', 1);
}

TEST(MaskedEdit, TypingFollowsTheRuleTable) {
  EnsureGuiTestApp();
  enum Field { kDefault, kName, kNumber };
  struct Case {
    Field field;
    const char* before;
    int selFrom, selLen;  // selection, or the caret with length 0
    Qt::Key key;
    const char* after;
    bool beep;
  } cases[] = {
      {kDefault, "ab", 2, 0, Qt::Key_Minus, "ab", true},
      {kDefault, "ab", 2, 0, Qt::Key_C, "abc", false},
      {kDefault, "ab", 2, 0, Qt::Key_Backspace, "a", false},
      {kName, "", 0, 0, Qt::Key_1, "", true},
      {kName, "a", 1, 0, Qt::Key_1, "a1", false},
      {kName, "ab", 0, 0, Qt::Key_Backspace, "ab", true},  // position 0 with a first-character set
      {kName, "abcdefgh", 8, 0, Qt::Key_X, "abcdefgh", true},
      {kName, "abcdefgh", 7, 1, Qt::Key_X, "abcdefgx", false},
      {kNumber, "1.5", 3, 0, Qt::Key_Period, "1.5", true},
      {kNumber, "1.5", 1, 1, Qt::Key_Period, "1.5", true},  // the selected point still counts
      {kNumber, "15", 1, 0, Qt::Key_Period, "1.5", false},
      {kNumber, "15", 2, 0, Qt::Key_A, "15", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " key " + std::to_string(c.key));
    VMaskedControlImpl e(128);
    if (c.field == kName) MakeNameField(e);
    if (c.field == kNumber) MakeNumberField(e);
    e.setText(QString::fromLatin1(c.before));
    if (c.selLen)
      e.setSelection(c.selFrom, c.selLen);
    else
      e.setCursorPosition(c.selFrom);
    Beeps beeps;
    QTest::keyClick(&e, c.key);
    EXPECT_EQ(e.text(), QString::fromLatin1(c.after));
    EXPECT_EQ(beeps.count, c.beep ? 1 : 0);
  }
}

TEST(MaskedEdit, TranslationReplacesTypedCharacters) {
  EnsureGuiTestApp();
  VMaskedControlImpl e(16);
  e.SetAllowedChars("ABC");
  e.SetMask("abc", "ABC");
  e.SetMask("ab", "A");  // different lengths: ignored
  QTest::keyClicks(&e, "cab");
  EXPECT_EQ(e.text(), "CAB");
}

// An empty mask drops the translation and the occurrence limits, not the allowed characters.
TEST(MaskedEdit, AnEmptyMaskKeepsOnlyTheAllowedCharacters) {
  EnsureGuiTestApp();
  VMaskedControlImpl e(16);
  MakeNumberField(e);
  e.SetMask("o", "0");
  e.InitEmptyMask();
  QTest::keyClicks(&e, "o1.2.3-x-");
  EXPECT_EQ(e.text(), "1.2.3--");
}

TEST(MaskedEdit, PasteIsCheckedByTheSameRules) {
  EnsureGuiTestApp();
  struct Case {
    bool name;  // else a number field
    int mode;
    const char* before;
    const char* clip;
    const char* after;
    int message;  // 0: none
  } cases[] = {
      {true, 0, "", "9lives", "", 32838},
      {true, 0, "", "lives9", "lives9", 0},
      {true, 0, "ab", "cdefghij", "ab", 32838},  // longer than 8
      {false, 0, "2.0", "1.5", "2.0", 32838},    // the text already holds a point
      {false, 0, "", "1.5", "1.5", 0},
      {false, 1, "", "%5.2f", "%5.2f", 0},
      {false, 1, "", "%q", "", 36611},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    VMaskedControlImpl e(128);
    if (c.name)
      MakeNameField(e);
    else
      MakeNumberField(e);
    e.mode = c.mode;
    e.setText(QString::fromLatin1(c.before));
    QApplication::clipboard()->setText(QString::fromLatin1(c.clip));
    ScriptedRunner runner;
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), QString::fromLatin1(c.after));
    ASSERT_EQ(runner.boxes.size(), c.message ? 1u : 0u);
    if (c.message == 32838) {
      EXPECT_TRUE(runner.boxes[0].text.startsWith("Clipboard string is not of the expected format."));
      const QString limit = QStringLiteral("must not exceed %1 characters").arg(c.name ? 8 : 128);
      EXPECT_TRUE(runner.boxes[0].text.contains(limit)) << runner.boxes[0].text.toStdString();
    }
    if (c.message == 36611) {
      EXPECT_TRUE(runner.boxes[0].text.contains("e.g. %d\n\nPattern:\n%[\\-+#]?[0-9]*")) << runner.boxes[0].text.toStdString();
    }
  }
  EXPECT_TRUE(VMaskedControlImpl::MatchesDisplayFormat(""));
}

// Drops and the text input methods commit meet the rules that typing meets; what the rules
// refuse changes nothing and sounds the refusal.
TEST(MaskedEdit, DroppedAndComposedTextIsCheckedByTheSameRules) {
  EnsureGuiTestApp();
  enum Way { kDrop, kCompose };
  struct Case {
    Way way;
    bool name;  // else a number field
    int mode;
    const char* before;
    const char* text;
    const char* after;
  } cases[] = {
      {kDrop, true, 0, "", "9lives", ""},
      {kDrop, true, 0, "", "lives9", "lives9"},
      {kDrop, false, 0, "2.0", "1.5", "2.0"},  // a second point
      {kDrop, false, 0, "", "9 bad%%fmt!", ""},
      {kDrop, false, 1, "", "9 bad%%fmt!", ""},
      {kDrop, false, 1, "", "%5.2f", "%5.2f"},
      {kCompose, false, 0, "15", "x", "15"},
      {kCompose, false, 0, "15", "0", "150"},
      {kCompose, true, 0, "abcdefgh", "i", "abcdefgh"},  // longer than 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.text);
    Beeps beeps;
    VMaskedControlImpl e(128);
    if (c.name)
      MakeNameField(e);
    else
      MakeNumberField(e);
    e.mode = c.mode;
    e.resize(200, 24);
    e.show();
    e.setText(QString::fromLatin1(c.before));
    e.setCursorPosition(static_cast<int>(e.text().size()));
    if (c.way == kDrop) {
      QMimeData mime;
      mime.setText(QString::fromLatin1(c.text));
      // As a drop arrives: the drag enters, moves and drops over the end of the text.
      const QPoint at(e.width() - 2, e.height() / 2);
      QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&e, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&e, &move);
      QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&e, &drop);
    } else {
      QInputMethodEvent compose;
      compose.setCommitString(QString::fromLatin1(c.text));
      QCoreApplication::sendEvent(&e, &compose);
    }
    EXPECT_EQ(e.text(), QString::fromLatin1(c.after));
    EXPECT_EQ(beeps.count, QString::fromLatin1(c.after) == QString::fromLatin1(c.before) ? 1 : 0);
  }
}

// Name input, on a masked edit and on a plain one alike: ASCII letters, digits and "_"; a short
// name (mode 0) begins with a letter and stops at 128 characters, a code symbol (mode 1) may
// begin with "_" and keeps the edit's own limit (here 200).
TEST(MaskedEdit, IdentifierEditsTakeNamesOnly) {
  EnsureGuiTestApp();
  const struct {
    int mode;
    QString typed, shown;
  } cases[] = {
      {0, u"1ab_2"_qs, u"ab_2"_qs},
      {0, u"_a"_qs, u"a"_qs},
      {0, u"a b-c"_qs, u"abc"_qs},
      {0, u"\u00e4x\u00fc"_qs, u"x"_qs},  // umlauts are no letters of a name
      {0, QString(130, u'n'), QString(128, u'n')},
      {1, u"_a1"_qs, u"_a1"_qs},
      {1, u"1_x"_qs, u"_x"_qs},
      {1, QString(210, u's'), QString(200, u's')},
      {2, u"1 _"_qs, u"1 _"_qs},  // no such mode: the edit stays as it was made
  };
  for (const auto& c : cases)
    for (bool masked : {true, false}) {
      SCOPED_TRACE(c.typed.left(12).toStdString() + (masked ? " masked" : " plain") + " mode " + std::to_string(c.mode));
      VMaskedControlImpl m(200);
      QLineEdit plain;
      QLineEdit* e = masked ? &m : &plain;
      e->setMaxLength(200);
      if (c.mode == 2) {
        if (masked) m.SetAllowedChars(QString());
      }
      InitIdentifierEdit(c.mode, e);
      Beeps beeps;
      for (QChar ch : c.typed) {
        // A key of its own for the characters the test keyboard has not.
        QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? QChar(ch).toUpper().unicode() : int(Qt::Key_unknown),
                        Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
      }
      EXPECT_EQ(e->text(), c.shown);
    }
}

TEST(MaskedEdit, ConvertHexText) {
  EnsureGuiTestApp();
  struct Case {
    const char* text;
    int direction;
    const char* result;
  } cases[] = {{"255", 0, "0xff"}, {"0XFF", 1, "255"}, {"0x10", 1, "16"}, {"12", 1, "12"}, {"0", 0, "0x0"}, {"7", 2, "unchanged"}};
  for (const Case& c : cases) {
    QString r = "unchanged";
    ConvertHexText(QString::fromLatin1(c.text), r, c.direction);
    EXPECT_EQ(r, QString::fromLatin1(c.result)) << c.text;
  }
  VHexMaskedEdit hex;
  EXPECT_EQ(hex.maxLength, 256);
}

}  // namespace
