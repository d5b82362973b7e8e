// The reaction rows of a page: each rule kind applied on load and when a control it depends on
// changes, a fill that sets off the rows depending on the control it filled, what the data locks
// and hides staying so, nothing while the page fills itself, and rows over a control the page
// does not have doing nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "dialog_fixture.h"
#include "dialogs/framework/reaction_rows.h"
#include "platform/gui/resizing_windows.h"

namespace {

enum : int {
  kFlag = 501,      // the check every chain starts from
  kMode = 502,      // a combo the flag fills: entry 1 while the flag is set
  kValueEdit = 503, // editable while the flag is set
  kNote = 504,      // a label enabled while the flag is set, its text filled from it
  kModeEdit = 505,  // visible while the mode is entry 1 (the second link of the chain)
  kMissing = 599,   // no control of the page
};

constexpr VControlSpec kReactionControls[] = {
    {kFlag, VCtl::Check, "Flag", 0, 0},
    {kMode, VCtl::Combo, "", 1, 0},
    {kValueEdit, VCtl::Edit, "", 2, 0},
    {kNote, VCtl::Label, "", 3, 0},
    {kModeEdit, VCtl::Edit, "", 4, 0},
};

struct ReactionCase {
  const char* name;
  bool flag;         // what the user sets the flag to
  bool locked;       // the data locks the value edit
  bool hidden;       // the data hides the mode edit
  bool filling;      // the page fills itself while the flag changes
  // Expected afterwards.
  bool valueEditable;
  bool noteEnabled;
  const char* noteText;
  int mode;
  bool modeEditVisible;
};

void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.name; }

const ReactionCase kReactionCases[] = {
    {"FlagSet", true, false, false, false, true, true, "on", 1, true},
    {"FlagCleared", false, false, false, false, false, false, "off", 0, false},
    {"LockedStaysReadOnly", true, true, false, false, false, true, "on", 1, true},
    {"HiddenStaysHidden", true, false, true, false, true, true, "on", 1, false},
    // Rows stay as the load left them (flag cleared) while the page fills itself.
    {"NothingWhileFilling", true, false, false, true, false, false, "off", 0, false},
};

class ReactionRowsTest : public ::testing::TestWithParam<ReactionCase> {};

TEST_P(ReactionRowsTest, RowsFollowTheirDependencies) {
  EnsureDialogTestApp();
  const ReactionCase& c = GetParam();
  QWidget page;
  VResizeWindow anchors(&page, 0, false);
  BuildControlGrid(&page, &anchors, kReactionControls);
  auto* flag = qobject_cast<QCheckBox*>(FindControl(&page, kFlag));
  auto* mode = qobject_cast<QComboBox*>(FindControl(&page, kMode));
  ASSERT_TRUE(flag && mode);

  bool filling = false;
  std::vector<int> taken;
  VReactionRows rows;
  rows.Attach(&page, {[&c](int id) { return c.locked && id == kValueEdit; },
                      [&c](int id) { return c.hidden && id == kModeEdit; },
                      [&taken](int id) { taken.push_back(id); }, [&filling] { return filling; }});
  rows.Items(kMode, {"first", "second"});
  const auto flagSet = [&rows] { return rows.Checked(kFlag); };
  rows.Editable(kValueEdit, flagSet, {kFlag});
  rows.Enable(kNote, flagSet, {kFlag});
  rows.Fill(kNote, [&] { return QVariant(QString::fromLatin1(flagSet() ? "on" : "off")); }, {kFlag});
  rows.Fill(kMode, [&] { return QVariant(flagSet() ? 1 : 0); }, {kFlag});
  rows.Visible(kModeEdit, [&rows] { return rows.Index(kMode) == 1; }, {kMode});
  // Rows over a control the page lacks, and over a dependency it lacks, do nothing.
  rows.Editable(kMissing, flagSet, {kFlag});
  rows.Fill(kMissing, [] { return QVariant(true); }, {kMissing});
  rows.Visible(kValueEdit, [] { return true; }, {kMissing});
  ASSERT_EQ(rows.Rows().size(), 8u);

  // The load: every row in the order declared, the flag cleared.
  rows.ApplyAll();
  auto* valueEdit = qobject_cast<QLineEdit*>(FindControl(&page, kValueEdit));
  EXPECT_TRUE(valueEdit->isReadOnly());
  EXPECT_EQ(mode->currentIndex(), 0);
  EXPECT_EQ(rows.Text(kNote), QStringLiteral("off"));

  filling = c.filling;
  flag->setChecked(c.flag);
  if (c.flag == false) rows.Changed(kFlag);  // no change signal for a value it had
  filling = false;

  EXPECT_EQ(!valueEdit->isReadOnly(), c.valueEditable);
  EXPECT_EQ(FindControl(&page, kNote)->isEnabled(), c.noteEnabled);
  EXPECT_EQ(rows.Text(kNote), QString::fromLatin1(c.noteText));
  EXPECT_EQ(mode->currentIndex(), c.mode);
  EXPECT_EQ(!FindControl(&page, kModeEdit)->isHidden(), c.modeEditVisible);
  // The chain took each changed control into its field once, the flag before what it filled.
  if (!c.filling) {
    ASSERT_GE(taken.size(), 2u);
    EXPECT_EQ(taken[0], kFlag);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), kMode), 1);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), kNote), 1);
  } else {
    EXPECT_TRUE(taken.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReactionRowsTest, ::testing::ValuesIn(kReactionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A page's actions by id: a click, a combo's choice and a toggle reach their handlers; an action
// of a control the page lacks is dropped.
TEST(ReactionRows, ActionsByControlId) {
  EnsureDialogTestApp();
  QWidget page;
  VResizeWindow anchors(&page, 0, false);
  BuildControlGrid(&page, &anchors, kReactionControls);
  VReactionRows rows;
  rows.Attach(&page, {});
  int clicks = 0, toggles = 0, chosen = -1;
  rows.OnClicked(kFlag, [&] { ++clicks; });
  rows.OnToggled(kFlag, [&](bool) { ++toggles; });
  rows.OnActivated(kMode, [&](int index) { chosen = index; });
  rows.OnClicked(kMissing, [&] { clicks += 100; });
  rows.Items(kMode, {"first", "second"});
  qobject_cast<QCheckBox*>(FindControl(&page, kFlag))->click();
  emit qobject_cast<QComboBox*>(FindControl(&page, kMode))->activated(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(rows.Checked(kFlag));
  EXPECT_FALSE(rows.Checked(kMissing));
  EXPECT_EQ(rows.Index(kMissing), -1);
}

}  // namespace
