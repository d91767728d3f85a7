// Which players are offered as new war targets (TargetMatching), one rule per row: near in
// strength first, never the attacker, its clan mates, newcomers or far weaker villages, the
// practice villages when nobody is near, then the nearest stronger players.
#include "server/TargetMatching.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using server::MatchCandidate;

struct Row {
  const char* what;
  double attackerArmy;
  std::vector<MatchCandidate> candidates;
  std::size_t count;
  // Ids the answer must hold, first the ones that must come first (in any order among them).
  std::set<std::uint32_t> first;
  std::set<std::uint32_t> then;
};

constexpr std::uint32_t kAttacker = 1;

MatchCandidate player(std::uint32_t id, double army) {
  return {id, army, false, false, false};
}
MatchCandidate practice(std::uint32_t id, double army) {
  return {id, army, true, false, false};
}
MatchCandidate mate(std::uint32_t id, double army) {
  return {id, army, false, true, false};
}
MatchCandidate newcomer(std::uint32_t id, double army) {
  return {id, army, false, false, true};
}

TEST(TargetMatchingTest, OffersPlayersNearInStrengthWithFallbacks) {
  const std::vector<Row> rows = {
      {"near players first, the far weaker never", 100, {player(2, 90), player(3, 10), player(4, 150)}, 2, {2, 4}, {}},
      {"the attacker itself never", 100, {player(kAttacker, 100), player(2, 100)}, 2, {2}, {}},
      {"clan mates never", 100, {mate(2, 100), player(3, 100)}, 2, {3}, {}},
      {"newcomers never", 100, {newcomer(2, 100), player(3, 100)}, 2, {3}, {}},
      {"practice villages when nobody is near", 100, {player(2, 10), practice(8, 5), practice(9, 5)}, 2, {8, 9}, {}},
      {"near before practice", 100, {practice(8, 5), player(2, 120), practice(9, 5)}, 3, {2}, {8, 9}},
      {"the nearest stronger when nobody is near and no practice village",
       100,
       {player(2, 5000), player(3, 400), player(4, 900), player(5, 3)},
       2,
       {3},
       {4}},
      {"an army of none has neighbours", 0, {player(2, 1), player(3, 0), player(4, 50)}, 2, {2, 3}, {}},
      {"nobody at all", 100, {mate(2, 100), newcomer(3, 100), player(4, 1)}, 2, {}, {}},
      {"no more than asked", 100, {player(2, 100), player(3, 100), player(4, 100)}, 1, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (std::uint32_t draw = 0; draw < 5; ++draw) {
      const auto out = server::chooseTargets(kAttacker, row.attackerArmy, row.candidates, row.count, {},
                                             [draw](std::uint32_t n) { return (draw * 7 + 3) % n; });
      ASSERT_LE(out.size(), row.count);
      EXPECT_EQ(std::set<std::uint32_t>(out.begin(), out.end()).size(), out.size()) << "each offered once";
      std::set<std::uint32_t> expected = row.first;
      expected.insert(row.then.begin(), row.then.end());
      if (!expected.empty()) {
        EXPECT_EQ(std::set<std::uint32_t>(out.begin(), out.end()), expected);
        for (std::size_t k = 0; k < row.first.size() && k < out.size(); ++k) EXPECT_TRUE(row.first.count(out[k]));
      } else if (row.count == 1) {
        EXPECT_EQ(out.size(), 1u);
      } else {
        EXPECT_TRUE(out.empty());
      }
    }
  }
}

TEST(TargetMatchingTest, TheBandIsTheFactorEitherWay) {
  const std::vector<MatchCandidate> candidates = {player(2, 49), player(3, 210), player(4, 100)};
  const auto pick = [](std::uint32_t n) { return n - 1; };
  // Within a factor 2 of 100 (counted one up): 50 to 202 soldiers.
  auto two = server::chooseTargets(kAttacker, 100, candidates, 3, {2.0}, pick);
  EXPECT_EQ(two.front(), 4u);
  EXPECT_EQ(std::set<std::uint32_t>(two.begin(), two.end()), (std::set<std::uint32_t>{3, 4}))
      << "49 is far weaker; 210 is only offered as the nearest stronger";
  EXPECT_EQ(two.back(), 3u);
  // Within a factor 3 all three are near.
  auto three = server::chooseTargets(kAttacker, 100, candidates, 3, {3.0}, pick);
  EXPECT_EQ(std::set<std::uint32_t>(three.begin(), three.end()), (std::set<std::uint32_t>{2, 3, 4}));
}

}  // namespace
