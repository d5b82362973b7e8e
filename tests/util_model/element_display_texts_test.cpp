/*
 * Checks the fixed texts and image numbers shown for model elements. These functions take plain
 * numbers and flags, so no model is needed.
 */
#include "util_model/element_display_texts.h"

#include <gtest/gtest.h>

#include "tests/util/test_app.h"

namespace {

TEST(ElementDisplayTexts, CompuMethodCategories) {
  const char* texts[] = {"Identical", "Linear", "ScaleLinear", "TextTable", "ScaleLinearTextTable",
                         "BitfieldTextTable"};
  // The category is the index into this list, so the order matters; numbers outside 0 to 5 give an
  // empty text.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetCompuMethodCategoryText(i), QString(texts[i]));
  EXPECT_EQ(GetCompuMethodCategoryText(6), "");
  EXPECT_EQ(GetCompuMethodCategoryText(-1), "");
}

// The largest unit that holds the period as a whole number is used: 0.0015 s is 1.5 msec, so it
// reads "1500 usec". Zero reads "0 usec".
TEST(ElementDisplayTexts, TimingPeriods) {
  struct Case {
    double s;
    const char* text;
  } cases[] = {{0.01, "10 msec"}, {0.0005, "500 usec"}, {2, "2 sec"}, {0.0015, "1500 usec"},
               {0, "0 usec"},     {1.5, "1500 msec"},   {0.1, "100 msec"}};
  for (const Case& c : cases) EXPECT_EQ(GetTimingPeriodText(c.s), QString(c.text)) << c.s;
}

TEST(ElementDisplayTexts, EventKindTexts) {
  EXPECT_EQ(GetRteEventKindText(46), "Data Reception");
  EXPECT_EQ(GetRteEventKindText(214), "Mode Switch Acknowledgement");
  // Kind 36, the timing event, has no fixed text; GetRteEventDescription describes it by its
  // period.
  EXPECT_EQ(GetRteEventKindText(36), "");
}

// The flags matter only for k 0 and 1. With k 2 the image is 27 even with all of them set, and k 3
// gives -1 for no image. Where only a differs, the image can change too: 99 and 100, or 64 and 65.
TEST(ElementDisplayTexts, PortPrototypeImages) {
  struct Case {
    int k;
    bool f1, f2, f3, f4, a;
    int image;
  } cases[] = {
      {0, true, true, false, false, false, 99}, {0, true, true, false, false, true, 100},
      {0, false, true, false, false, true, 23}, {0, false, false, true, false, false, 58},
      {0, false, false, false, true, true, 146}, {0, false, false, false, false, false, 24},
      {1, false, true, false, false, true, 63}, {1, false, false, true, false, false, 62},
      {1, false, false, false, false, true, 64}, {1, false, false, false, false, false, 65},
      {2, true, true, true, true, true, 27},    {3, false, false, false, false, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PortPrototypeImageIndex(c.k, c.f1, c.f2, c.f3, c.f4, c.a), c.image) << c.k << c.a;
}

}  // namespace
