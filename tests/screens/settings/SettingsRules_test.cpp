// The settings screen's rules: sound level steps, their texts and the notation samples.
#include "screens/settings/SettingsRules.h"

#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

namespace {

using namespace screens::settings;
using zkextension::NumberNotation;

// Checks the volume stepping and its percentage texts, then the sample text of each number
// notation. The volume functions work on plain values, while the notation test also touches a
// process-wide setting and puts it back to Short.
TEST(SettingsRules, VolumeStepsStayOnTheTenthsWithinZeroAndOne) {
  struct Case {
    float volume;
    int steps;
    float result;
  };
  // An uneven level lands on a tenth: 0.34 and one step give 0.4, not 0.44.
  for (const Case& c : {Case{0.7f, 1, 0.8f}, Case{0.7f, -1, 0.6f}, Case{1.0f, 1, 1.0f}, Case{0.0f, -1, 0.0f},
                        Case{0.34f, 1, 0.4f}, Case{0.0f, 3, 0.3f}, Case{1.0f, -10, 0.0f}}) {
    EXPECT_NEAR(stepVolume(c.volume, c.steps), c.result, 1e-6) << c.volume << " " << c.steps;
  }
  float v = 0;
  // Plainly adding 0.1f ten times ends slightly above 1, so the exact comparison needs each step
  // to be rounded or clamped.
  for (int i = 0; i < 10; ++i) v = stepVolume(v, 1);
  EXPECT_EQ(v, 1.0f);  // ten steps up land exactly on full volume
}

TEST(SettingsRules, VolumeTexts) {
  EXPECT_EQ(volumeText(0.0f), "0%");
  EXPECT_EQ(volumeText(0.7f), "70%");
  EXPECT_EQ(volumeText(1.0f), "100%");
  EXPECT_EQ(volumeText(1.5f), "100%");
}

TEST(SettingsRules, EachNotationShowsASampleWithoutChangingTheCurrentOne) {
  // Differs from the first two samples' notations, so a sample that left its own behind would show
  // in the check below.
  zkextension::UtilMgr::setNumberNotation(NumberNotation::Engineering);
  EXPECT_EQ(notationSample(NumberNotation::Short), "12.35K");
  EXPECT_EQ(notationSample(NumberNotation::Scientific), "1.23E4");
  EXPECT_EQ(notationSample(NumberNotation::Engineering), "12.35E3");
  EXPECT_EQ(zkextension::UtilMgr::getNumberNotation(), NumberNotation::Engineering);
  zkextension::UtilMgr::setNumberNotation(NumberNotation::Short);
  EXPECT_EQ(notationName(NumberNotation::Scientific), "Scientific");
}

}  // namespace
