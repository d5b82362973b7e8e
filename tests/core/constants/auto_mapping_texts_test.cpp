#include "core/constants/auto_mapping_texts.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* signal;
  const char* dep;
  const char* port;
  bool compatible;
  AutoMapCompatibility expected;
  bool typeCheckRuns;
};

}  // namespace

TEST(AutoMappingTexts, Verdicts) {
  const Case cases[] = {
      {"SpeedPort", "Speed", "SpeedPort", true, kAutoMapFull, true},
      {"SpeedPort", "Speed", "SpeedPort", false, kAutoMapTypesIncompatible, true},
      {"speed", "Speed", "P", true, kAutoMapNone, false},
      {"VehicleSpeed", "Speed", "P", true, kAutoMapPartialName, true},
      {"Spd", "X", "SpdPort", true, kAutoMapPartialName, true},
      {"Other", "Speed", "P", false, kAutoMapNone, false},
      {"", "Speed", "P", true, kAutoMapPartialName, true},
  };
  for (const auto& c : cases) {
    bool ran = false;
    auto check = [&] {
      ran = true;
      return c.compatible;
    };
    EXPECT_EQ(JudgeAutoMapNames(c.signal, c.dep, c.port, check), c.expected) << c.signal;
    EXPECT_EQ(ran, c.typeCheckRuns) << c.signal;
  }
}

TEST(AutoMappingTexts, TextsOfCodesAndDirections) {
  EXPECT_EQ(AutoMapCompatibilityText(kAutoMapPartialName), QStringLiteral("partial name"));
  EXPECT_EQ(AutoMapCompatibilityText(3), QStringLiteral("types incompatible"));
  EXPECT_EQ(&AutoMapDirectionText(1), &kAutoMapTextRx);
  for (int kind : {0, 2, 7}) EXPECT_EQ(&AutoMapDirectionText(kind), &kAutoMapTextTx);
}
