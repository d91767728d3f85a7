/*
 * Checks the clan rules on their own, without a manager: the bonus rate for a rank, the search for
 * a new ladder position and the shifting of entries around it. The last two belong together, as
 * the position found by the first is where the second places the own entry. Ladders are maps from
 * position to text here, so the results can be compared directly.
 */
#include "clan/GuildRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace clan::rules;

// The rows hold both sides of each step, and the upper rank still belongs to its step: 5 gives
// 0.10 and 6 gives 0.09. Zero and negative ranks earn nothing.
TEST(GuildRulesTest, RankRates) {
  const std::vector<std::pair<int, double>> rows = {
      {0, 0},        {-3, 0},       {1, 0.10},     {5, 0.10},     {6, 0.09},    {20, 0.09},
      {21, 0.08},    {100, 0.08},   {101, 0.07},   {500, 0.07},   {501, 0.06},  {1000, 0.06},
      {1001, 0.05},  {2000, 0.05},  {2001, 0.04},  {5000, 0.04},  {5001, 0.03}, {10000, 0.03},
      {10001, 0.02}, {50000, 0.02}, {50001, 0.01}, {80000, 0.01}, {80001, 0}};
  for (const auto& [rank, rate] : rows) {
    EXPECT_DOUBLE_EQ(rankRate(rank), rate) << "rank " << rank;
  }
}

namespace {

using Ladder = std::map<int, std::string>;

int position(const Ladder& values, float own) {
  // The callback returns false for an empty position and leaves the value untouched, so the search
  // must not use it then.
  return newLadderPosition(own, [&](int i, float& v) {
    auto it = values.find(i);
    if (it == values.end()) return false;
    v = std::stof(it->second);
    return true;
  });
}

}  // namespace

TEST(GuildRulesTest, NewPositionIsTheFirstStrictlyLowerEntry) {
  const Ladder full = {{1, "90"}, {2, "80"}, {3, "70"}, {4, "60"}, {5, "50"},
                       {6, "40"}, {7, "30"}, {8, "20"}, {9, "10"}, {10, "5"}};
  EXPECT_EQ(position(full, 75), 3);
  EXPECT_EQ(position(full, 70), 4);  // equal is not enough
  EXPECT_EQ(position(full, 100), 1);
  // A tie with the tenth entry wins no place, and 0 stands for no position.
  EXPECT_EQ(position(full, 5), 0);
  EXPECT_EQ(position({}, 1000), 0);  // empty positions are never taken
  // 5 does not beat the 9, the gaps at 2 and 3 are passed over, and the 3 at position 4 is the
  // first lower value.
  EXPECT_EQ(position({{1, "9"}, {4, "3"}}, 5), 4);
  EXPECT_EQ(position({{11, "0"}}, 5), 0);  // only the top ten count
}

TEST(GuildRulesTest, FreshEntryShiftsTheRestDownAndDropsTheTenth) {
  Ladder ladder;
  for (int i = 1; i <= 10; ++i) ladder[i] = "e" + std::to_string(i);
  // The old rank of 0 means there is no entry to move, so the callback supplies one.
  placeOwnEntry<std::string>(ladder, 0, 3, [] { return std::string("own"); });
  EXPECT_EQ(ladder[3], "own");
  EXPECT_EQ(ladder[1], "e1");
  EXPECT_EQ(ladder[2], "e2");
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(ladder[i], "e" + std::to_string(i - 1)) << i;
  EXPECT_EQ(ladder.size(), 10u);  // e10 fell out
}

TEST(GuildRulesTest, OwnEntryMovesUpAndTheOnesBetweenShiftDown) {
  Ladder ladder;
  for (int i = 1; i <= 10; ++i) ladder[i] = "e" + std::to_string(i);
  ladder[7] = "own";
  // The existing entry is moved, so the callback's text must not appear. Only positions 2 to 6
  // shift; 8 to 10 lie below the old place and stay.
  placeOwnEntry<std::string>(ladder, 7, 2, [] { return std::string("fresh"); });
  const Ladder expected = {{1, "e1"}, {2, "own"}, {3, "e2"}, {4, "e3"}, {5, "e4"},
                           {6, "e5"}, {7, "e6"},  {8, "e8"}, {9, "e9"}, {10, "e10"}};
  EXPECT_EQ(ladder, expected);
}

TEST(GuildRulesTest, OwnRankBeyondTheTopTenComesInFresh) {
  Ladder ladder = {{1, "e1"}, {2, "e2"}};
  // Rank 40 has no entry in the map to move, so this works like a first entry and the ladder grows
  // to three.
  placeOwnEntry<std::string>(ladder, 40, 1, [] { return std::string("own"); });
  EXPECT_EQ(ladder, (Ladder{{1, "own"}, {2, "e1"}, {3, "e2"}}));
}
