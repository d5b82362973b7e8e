/*
 * Checks that the shared fonts follow the vertical display scale, and that the shared image lists
 * load completely, in a fixed order. Both shared objects must be the same instance on each call.
 * The application object comes first, because Qt's fonts and pixmaps need one.
 */
#include "util/gui/shared_fonts_images.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include "test_app.h"

namespace {

TEST(SharedFonts, HeightsFollowTheVerticalScale) {
  EnsureTestApp();
  // Sizes are 8 and 12 pixels at 96 dpi and grow in proportion: 120 / 96 = 1.25 gives 10 and 15.
  // At 72 dpi they stay at 8 and 12, so the scale does not drop below 1.
  struct Case {
    double dpi;
    int small, large;
  } cases[] = {{96, 8, 12}, {120, 10, 15}, {144, 12, 18}, {192, 16, 24}, {72, 8, 12}};
  for (const Case& c : cases) {
    const VDisplayScale s = MakeDisplayScale(c.dpi, c.dpi);
    const VSharedFonts f = MakeSharedFonts(s.y);
    EXPECT_EQ(f.bold.pixelSize(), c.small) << c.dpi;
    EXPECT_EQ(f.regular.pixelSize(), c.small) << c.dpi;
    EXPECT_EQ(f.segoeUi.pixelSize(), c.large) << c.dpi;
    EXPECT_EQ(f.bold.weight(), QFont::Bold);
    EXPECT_EQ(f.regular.weight(), QFont::Normal);
  }
  // The whole factor is cut off, not rounded: 144 / 96 = 1.5 gives 1.
  EXPECT_EQ(MakeDisplayScale(144, 144).wholeY, 1);
  EXPECT_EQ(MakeDisplayScale(200, 96).wholeX, 2);
  EXPECT_EQ(&GetSharedFonts(), &GetSharedFonts());
}

TEST(SharedImageLists, AllImagesLoadInOrder) {
  EnsureTestApp();
  const VSharedImageLists& lists = GetSharedImageLists();
  EXPECT_EQ(&lists, &GetSharedImageLists());
  ASSERT_EQ(lists.main.size(), kMainImageCount);
  ASSERT_EQ(lists.state.size(), 3);
  for (const QIcon& icon : lists.main) {
    const QPixmap pm = icon.pixmap(16, 16);
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.width(), 16);
  }
  EXPECT_EQ(MainImageResourceNumber(0), 24000);
  EXPECT_EQ(MainImageResourceNumber(34), 3319);
  EXPECT_EQ(MainImageResourceNumber(150), 24375);
  // Index 150 still has a number; 151 has none and gives 0.
  EXPECT_EQ(MainImageResourceNumber(151), 0);
  EXPECT_EQ(&SetImageListTransparent(lists), &lists.main);
  EXPECT_EQ(&SetImageListTransparentEx(lists), &lists.state);
}

}  // namespace
