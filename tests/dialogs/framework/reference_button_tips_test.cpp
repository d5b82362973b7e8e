// The tool tips of reference rows' buttons: each button of each row gets its role's text, a row
// without a button of a role answers nothing for it, and controls that are no button of the rows
// (0 included) get no tool tip.
#include <gtest/gtest.h>

#include <QString>

#include "dialogs/framework/reference_tips.h"

namespace {

constexpr VReferenceButtons kTipTypeRow{101, 102, 103};
constexpr VReferenceButtons kTipMethodRow{201, 202, 203};
constexpr VReferenceButtons kTipPropertiesOnly{0, 0, 303};

struct TipCase {
  int control;
  const char* tip;  // "" for none
};

const TipCase kTipCases[] = {
    {101, "Select Existing"}, {102, "Create New"}, {103, "Properties"},   // the first row
    {201, "Select Existing"}, {202, "Create New"}, {203, "Properties"},   // a later row
    {303, "Properties"},                                                 // a row of one button
    {0, ""},                                                             // no button has id 0
    {100, ""},                {104, ""},           {302, ""},  {304, ""},  // beside the rows' ids
};

TEST(ReferenceButtonTips, EachRowsButtonsAndNothingElse) {
  for (const TipCase& c : kTipCases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(ReferenceButtonTip(c.control, {kTipTypeRow, kTipMethodRow, kTipPropertiesOnly}), QString::fromLatin1(c.tip));
  }
}

TEST(ReferenceButtonTips, NoRowsNoTips) {
  EXPECT_TRUE(ReferenceButtonTip(101, {}).isEmpty());
  EXPECT_TRUE(ReferenceButtonTip(0, {}).isEmpty());
}

}  // namespace
