// The checks' running state survives its one-line form exactly, and a line this version did not
// write reads as none (the checks then start over from the last accepted report).
#include "server/ReportCheckState.h"

#include <gtest/gtest.h>

#include <array>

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
  s.pending.spent[1] = 140.25;
  s.pending.spent[8] = 3;
  s.timers.listAt = 1'800'000'123;
  s.timers.battleSince = true;
  s.timers.challenges = {{server::ChallengeKind::Player, 7, 1'800'000'000},
                         {server::ChallengeKind::Clan, 4'294'967'295u, 1'800'000'100}};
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
  EXPECT_EQ(back->pending.spent, s.pending.spent);
  EXPECT_EQ(back->timers, s.timers);
}

TEST(ReportCheckState, ALineWithoutWhatTradesTookReadsWithNothingTaken) {
  // What the version before wrote: war timers with one challenge, and no trade payments.
  const std::string before =
      "r4 1 0 1 1 2.5 600 40 1 2 3 4 5 0 0 0 0 20 0 10 0 0 0 0 0 0 0 3 1 10 1800000000 1 1 1 7 "
      "1800000000";
  const auto back = server::ReportCheckState::read(before);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pending.goldSpent, 10);
  EXPECT_EQ(back->timers.challenges.size(), 1u);
  EXPECT_EQ(back->pending.spent, (std::array<double, 9>{}));
}

TEST(ReportCheckState, ALineOfTheVersionBeforeReadsWithNoWarTimers) {
  // What the version without the timers wrote for a village with a level-up and some grants.
  const std::string before = "r3 1 0 1 1 2.5 600 40 1 2 3 4 5 0 0 0 0 20 0 10 0 0 0 0 0 0 0 3 1 10";
  const auto back = server::ReportCheckState::read(before);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->budget.levelUps, 1);
  EXPECT_TRUE(back->budget.giftCodeUsed);
  EXPECT_EQ(back->pending.goldSpent, 10);
  EXPECT_EQ(back->timers, server::WarTimers{});
}

TEST(ReportCheckState, LinesItDidNotWriteReadAsNone) {
  const std::string good = server::ReportCheckState{}.write();
  // The same without its trade payments (nine zeros), to spoil the war timers before them.
  const std::string timers = "r4" + good.substr(2, good.size() - 2 - 18);
  ASSERT_TRUE(server::ReportCheckState::read(timers));
  for (const std::string& text :
       {std::string(), std::string("r1 0 0 0"), good + " 5", good.substr(0, good.size() - 2),
        good.substr(0, good.size() - 1) + "-1", timers.substr(0, timers.size() - 1) + "1 3 7 5",
        timers.substr(0, timers.size() - 1) + "1 1 7", timers.substr(0, timers.size() - 1) + "x",
        std::string("r2 x") + good.substr(2), good.substr(0, good.size() - 1) + "x"}) {
    EXPECT_FALSE(server::ReportCheckState::read(text)) << text;
  }
}

}  // namespace
