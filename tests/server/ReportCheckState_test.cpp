// The checks' running state survives its one-line form exactly, and a line this version did not
// write reads as none (the checks then start over from the last accepted report).
#include "server/ReportCheckState.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportCheckState, WritesAndReadsBackEveryField) {
  server::ReportCheckState s;
  s.started = true;
  s.budget.experience = 12.345678901234567;
  s.budget.seconds = 86400.5;
  s.budget.earnedExperience = 1e9 / 3;
  s.budget.levelUps = 7;
  s.budget.ratingGoldUsed = true;
  s.budget.balance = {1, 2.5, 3, 4, 0, 0, 0, 1e-7, 0};
  s.pending.gold = 1000;
  s.pending.amount[2] = 0.1;
  s.pending.battles = 3;
  s.pending.wonAttacks = 2;
  const auto back = server::ReportCheckState::read(s.write());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->write(), s.write());
  EXPECT_EQ(back->budget.experience, s.budget.experience);
  EXPECT_EQ(back->budget.earnedExperience, s.budget.earnedExperience);
  EXPECT_EQ(back->budget.balance, s.budget.balance);
  EXPECT_EQ(back->budget.levelUps, 7);
  EXPECT_TRUE(back->budget.ratingGoldUsed);
  EXPECT_FALSE(back->budget.giftCodeUsed);
  EXPECT_TRUE(back->started);
  EXPECT_EQ(back->pending.amount, s.pending.amount);
  EXPECT_EQ(back->pending.wonAttacks, 2);
}

TEST(ReportCheckState, LinesItDidNotWriteReadAsNone) {
  const std::string good = server::ReportCheckState{}.write();
  for (const std::string& text : {std::string(), std::string("r1 0 0 0"), good + " 5", good.substr(0, good.size() - 2),
                                  std::string("r2 x") + good.substr(2)}) {
    EXPECT_FALSE(server::ReportCheckState::read(text)) << text;
  }
}

}  // namespace
