// The viewport's zoom steps and presets, and its settings text.
#include "view_input_fixture.h"

namespace view_controller_test {
namespace {

// ---- viewport ----

TEST(ViewZoom, StepsAndPresetsFollowTheTable) {
  // The widget tests need an application object before the viewport is created.
  EnsureViewApp();
  VGraphicViewport v;
  v.resize(400, 300);
  struct Preset {
    int percent;
    int magnification;
  };
  // At 100 percent the magnification is 85, and the listed presets round up from there: 75 percent
  // is 63.75, so 64. 30 and 5 percent are not presets, and both end at 25 instead of a scaled
  // value.
  for (const Preset& p : {Preset{25, 22}, {50, 43}, {75, 64}, {90, 77}, {100, 85}, {110, 94}, {125, 107}, {150, 128},
                          {200, 170}, {400, 340}, {30, 25}, {5, 25}}) {
    v.SetZoomPercent(p.percent);
    EXPECT_EQ(v.MagnificationX(), p.magnification) << p.percent;
    EXPECT_EQ(v.MagnificationY(), p.magnification) << p.percent;
  }
  // One step in adds 15, and the displayed zoom is relative to 85 with the fraction dropped: 100 /
  // 85 is 117.6, shown as 117.
  v.SetMagnification(85, 85);
  v.ZoomInAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 100);
  EXPECT_EQ(v.DisplayedZoom(), 117);
  // A further 15 would give 1505; the step is refused whole, not cut to a limit.
  v.SetMagnification(1490, 1490);
  v.ZoomInAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 1490);
  v.SetMagnification(19, 19);
  v.ZoomOutAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 19);
  // 20 still has room for a full step down to 5, while 19 above would reach 4 and stays.
  v.SetMagnification(20, 20);
  v.ZoomOutAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 5);
  for (int cmd = vcmd::kZoomPresetFirst; cmd <= vcmd::kZoomPresetLast; ++cmd)
    EXPECT_EQ(MagnificationOfPercent(ZoomPresetPercent(cmd)), (std::array{22, 43, 64, 77, 85, 94, 107, 128, 170, 340})[cmd - vcmd::kZoomPresetFirst]);
}

TEST(ViewZoom, SettingsTextRoundTrip) {
  EnsureViewApp();
  VGraphicViewport v;
  v.resize(400, 300);
  v.ResetSettings();
  EXPECT_EQ(v.GetSettingsText(), "1 1 0 85 85 0 0 0 3.175000 3.175000");
  struct Case {
    const char* text;
    const char* after;
  };
  const Case cases[] = {
      {"1 0 1 100 100 0 0", "1 0 1 100 100 0 0 65280 2.000000 2.000000"},
      {"1 1 0 85 85 0 0 255 5.0 5.0", "1 1 0 85 85 0 0 255 5.000000 5.000000"},
      {"0 1 0 85 85 0 0 255 5.0", "1 1 0 85 85 0 0 0 3.175000 3.175000"},
      {"", "1 1 0 85 85 0 0 0 3.175000 3.175000"},
  };
  for (const Case& c : cases) {
    // Every field starts away from its default, so a kept value and a reset one can be told apart:
    // seven fields keep the earlier colour and grid values, while nine fields or an empty text
    // bring back all defaults.
    v.ApplySettingsText(QStringLiteral("0 0 1 50 50 0 0 65280 2.0 2.0"));
    v.ApplySettingsText(QString::fromLatin1(c.text));
    EXPECT_EQ(v.GetSettingsText(), QString::fromLatin1(c.after)) << c.text;
  }
  v.ApplySettingsText(QStringLiteral("0 0 1 50 50 0 0 65280 2.0 2.0"));
  // Text that does not start with a number changes nothing, unlike the empty text above.
  v.ApplySettingsText(QStringLiteral("grid 1 1"));
  EXPECT_EQ(v.GetSettingsText(), "0 0 1 50 50 0 0 65280 2.000000 2.000000");
}

}  // namespace
}  // namespace view_controller_test
