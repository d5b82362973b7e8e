#include "core/constants/dialog_texts.h"

#include <gtest/gtest.h>

TEST(DialogTexts, ArrayConstantColumnsScaleWithTheDisplay) {
  const auto& t = ArrayConstantValueColumns();
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(DialogColumnWidth(t.columns[0], t.scaled, 500, 1.5), 75);
  EXPECT_EQ(DialogColumnWidth(t.columns[1], t.scaled, 500, 1.5), 420);
  EXPECT_EQ(DialogColumnWidth(t.columns[2], t.scaled, 500, 1.5), 112);
  const auto& b = CompuScalesBitfieldColumns();
  EXPECT_EQ(DialogColumnWidth(b.columns[5], b.scaled, 600, 1.5), 330);
  EXPECT_EQ(*b.columns[3].title, QStringLiteral("Val. in BitRng"));
}

TEST(DialogTexts, ElementTypeChoiceWithRule) {
  EXPECT_EQ(ArrayElementTypeChoices(true),
            (QStringList{"Textual", "Numeric", "Array", "Record", "Application"}));
  EXPECT_EQ(ArrayElementTypeChoices(false).size(), 6);
  // A reference element shown while "Specify by Rule" is ticked shows "Numeric".
  EXPECT_EQ(ArrayElementKindToChoice(4, true), 1);
  EXPECT_EQ(ArrayElementKindToChoice(5, true), 4);
  EXPECT_EQ(ArrayElementKindToChoice(4, false), 4);
  EXPECT_EQ(ArrayElementChoiceToKind(4, true), 5);
  EXPECT_EQ(ArrayElementChoiceToKind(4, false), 4);
  EXPECT_EQ(ArrayElementChoiceOfText("Reference", true), 1);
  EXPECT_EQ(ArrayElementChoiceOfText("Application", true), 4);
  EXPECT_EQ(ArrayElementChoiceOfText("Application", false), 5);
}

TEST(DialogTexts, MaxSizeEnabledOnlyForFillUntilMaxSizeByRule) {
  EXPECT_TRUE(IsArrayMaxSizeEnabled(true, kFillRuleUntilMaxSize));
  EXPECT_FALSE(IsArrayMaxSizeEnabled(true, kFillRuleUntilEnd));
  EXPECT_FALSE(IsArrayMaxSizeEnabled(true, QString()));
  EXPECT_FALSE(IsArrayMaxSizeEnabled(false, kFillRuleUntilMaxSize));
}
