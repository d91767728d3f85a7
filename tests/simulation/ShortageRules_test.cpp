/*
 * Checks when a falling store calls for a warning and which words the warning and dying texts
 * contain.
 */
#include "simulation/ShortageRules.h"

#include <gtest/gtest.h>

namespace {

namespace sr = simulation::shortage_rules;

TEST(ShortageRules, AFallingStoreIsWarnedOfWithinHalfAMinuteOfEmpty) {
  struct Case {
    double amount, rate;
    bool warns;
  };
  // At -1 a second, 30 lasts exactly 30 seconds and warns, while 31 does not; 75 at -2.5 is the
  // same limit. A store already empty or not falling never warns.
  const Case cases[] = {{30, -1, true}, {31, -1, false}, {1, -0.1, true},  {0, -1, false},
                        {5, 0, false},  {5, 2, false},   {75, -2.5, true}, {76, -2.5, false}};
  for (const Case& c : cases) EXPECT_EQ(sr::warns(c.amount, c.rate), c.warns) << c.amount << " at " << c.rate;
}

TEST(ShortageRules, TextsNameTheResourceAndWhatToDo) {
  EXPECT_NE(sr::warningText(1).find("Food"), std::string::npos);
  EXPECT_NE(sr::warningText(1).find("farmers"), std::string::npos);
  EXPECT_NE(sr::warningText(3).find("Water"), std::string::npos);
  EXPECT_NE(sr::dyingText(3).find("thirst"), std::string::npos);
  EXPECT_NE(sr::dyingText(1).find("starving"), std::string::npos);
  // Resources without a text give an empty string.
  EXPECT_EQ(sr::warningText(2), "");
  EXPECT_EQ(sr::dyingText(0), "");
}

}  // namespace
