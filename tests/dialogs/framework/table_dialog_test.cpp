// Plain dialogs built from a control table: controls by id, the standard buttons and their
// answers, masked edits whose rules hold however the text comes in.
#include "dialogs/framework/table_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

#include "dialog_fixture.h"
#include "ui/masked_edit.h"

namespace {

constexpr int kTableGroup = 900;
constexpr int kTableMasked = 901;
constexpr int kTableRadio = 902;
constexpr int kTableName = 903;

// The trailing 5 of the masked edit's row is its length limit, read back as maxLength() in the
// first test. The label has the id -1, since no test looks it up.
constexpr VControlSpec kTableControls[] = {
    {kTableGroup, VCtl::Group, "Values", 0, 0, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Count:", 1, 0},
    {kTableMasked, VCtl::MaskedEdit, "", 1, 1, 1, kAnchorStretchX, {}, 5},
    {kTableRadio, VCtl::Radio, "Once", 2, 0, 2},
    {kTableName, VCtl::NameEdit, "", 3, 0, 2},
};

// Takes digits only in its masked edit and keeps the text that OnOK saw. As only OnOK writes
// taken, an empty value after a run shows that the dialog closed by another way.
class DigitsDialog : public VTableDialog {
 public:
  explicit DigitsDialog(VDlgButtons buttons) : VTableDialog(4711, "Digits", kTableControls, buttons) {
    // The base constructor has already built the controls from the table, so the edit can be
    // looked up by id here.
    ControlAs<VMaskedControlImpl>(kTableMasked)->SetAllowedChars(QStringLiteral("0123456789"));
  }
  int inits = 0;
  QString taken;

 protected:
  void OnInitDialog() override { ++inits; }
  void OnOK() override {
    taken = ControlAs<QLineEdit>(kTableMasked)->text();
    VTableDialog::OnOK();
  }
};

TEST(TableDialog, BuildsTheTableAndAnswersWithItsStandardButtons) {
  EnsureDialogTestApp();
  // Each case types "1x2". The masked edit drops the x, so an accepting button leaves "12" in
  // taken and a refusing one leaves it empty. Yes goes through OnOK just as OK does, and Escape
  // answers IDCANCEL even where the buttons are Yes and No.
  const struct {
    const char* what;
    VDlgButtons buttons;
    int press;  // 0: Escape
    int answer;
    const char* taken;
  } cases[] = {
      {"OK", VDlgButtons::OkCancel, IDOK, IDOK, "12"},
      {"Cancel", VDlgButtons::OkCancel, IDCANCEL, IDCANCEL, ""},
      {"Escape", VDlgButtons::OkCancel, 0, IDCANCEL, ""},
      {"Yes", VDlgButtons::YesNo, VTableDialog::kYes, VTableDialog::kYes, "12"},
      {"No", VDlgButtons::YesNo, VTableDialog::kNo, VTableDialog::kNo, ""},
      {"Escape on a question", VDlgButtons::YesNo, 0, IDCANCEL, ""},
      {"OK alone", VDlgButtons::Ok, IDOK, IDOK, "12"},
      {"Escape with OK alone", VDlgButtons::Ok, 0, IDCANCEL, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DigitsDialog d(c.buttons);
    EXPECT_EQ(d.windowTitle(), "Digits");
    EXPECT_TRUE(d.ControlAs<QGroupBox>(kTableGroup));
    EXPECT_TRUE(d.ControlAs<QRadioButton>(kTableRadio));
    // Rows after a group sit in it.
    EXPECT_EQ(d.ControlAs<QWidget>(kTableMasked)->parentWidget(), d.ControlAs<QWidget>(kTableGroup));
    EXPECT_EQ(d.ControlAs<QLineEdit>(kTableMasked)->maxLength(), 5);
    // With OK alone the refusing button still has to exist, because it is dereferenced here; it is
    // only expected to be hidden.
    const int refuse = c.buttons == VDlgButtons::YesNo ? VTableDialog::kNo : IDCANCEL;
    EXPECT_EQ(d.Button(refuse)->isVisibleTo(&d), c.buttons != VDlgButtons::Ok);
    const int result = RunScripted(d, std::function<void(QDialog*)>([&](QDialog* dlg) {
      QTest::keyClicks(d.ControlAs<QLineEdit>(kTableMasked), "1x2");
      if (c.press)
        QTest::mouseClick(d.Button(c.press), Qt::LeftButton);
      else
        QTest::keyClick(dlg, Qt::Key_Escape);
    }));
    EXPECT_EQ(result, c.answer);
    EXPECT_EQ(d.taken, c.taken);
    EXPECT_EQ(d.inits, 1);
  }
}

// A short-name edit refuses a character with a hint in words instead of dropping it silently.
TEST(TableDialog, AShortNameEditSaysWhatItTakesWhenItRefusesACharacter) {
  EnsureDialogTestApp();
  DigitsDialog d(VDlgButtons::OkCancel);
  d.show();
  auto* name = d.ControlAs<QLineEdit>(kTableName);
  ASSERT_TRUE(name);
  QTest::keyClicks(name, QStringLiteral("ab"));
  EXPECT_FALSE(QToolTip::isVisible());
  QTest::keyClicks(name, QStringLiteral("-"));
  EXPECT_EQ(name->text(), "ab");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "A short name takes letters, digits and underscores, at most 128 characters.");
  // The tooltip is shared by the whole application, so a hint left showing could reach into a
  // later test.
  QToolTip::hideText();
  d.hide();
}

TEST(TableDialog, AMaskedEditOfTheTableRefusesAPasteAgainstItsRules) {
  EnsureDialogTestApp();
  DigitsDialog d(VDlgButtons::OkCancel);
  auto* edit = d.ControlAs<VMaskedControlImpl>(kTableMasked);
  ASSERT_TRUE(edit);
  RecordingBoxes boxes;
  // The runner is a pointer to a local object, so it is taken out again before boxes goes out of
  // scope. What was recorded can still be read afterwards.
  SetMessageBoxRunner(&boxes);
  // A paste is refused as a whole: the valid 7 is not kept either, and one message is shown.
  // Typing differs, as there only the wrong character is lost.
  QApplication::clipboard()->setText(QStringLiteral("7a"));
  edit->OnPaste();
  SetMessageBoxRunner(nullptr);
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(boxes.texts.size(), 1);
  QApplication::clipboard()->setText(QStringLiteral("42"));
  edit->OnPaste();
  EXPECT_EQ(edit->text(), "42");
}

}  // namespace
