// The war timers the server keeps: a list of targets is free once its period has passed or
// after a battle; a challenge of a player or clan runs its timer per kind and id; both allow
// the few seconds an honest client's whole-second clock can be early.
#include "server/WarTimers.h"

#include <gtest/gtest.h>

namespace {

using namespace server;
using namespace server::wartimers;

constexpr std::uint32_t kT = 1'800'000'000;

TEST(WarTimers, AListIsFreeFirstAfterItsPeriodAndAfterABattle) {
  struct Case {
    const char* what;
    std::uint32_t after;  // seconds since the last list
    bool battle;
    bool free;
  };
  const Case cases[] = {
      {"at once", 0, false, false},
      {"a minute on", 60, false, false},
      {"just before the slack", kRefreshSeconds - kSlackSeconds - 1, false, false},
      {"within the slack", kRefreshSeconds - kSlackSeconds, false, true},
      {"the period passed", kRefreshSeconds, false, true},
      {"after a battle", 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WarTimers t;
    EXPECT_TRUE(refreshIsFree(t, kT)) << "the first list";
    noteList(t, kT);
    if (c.battle) noteBattle(t);
    EXPECT_EQ(refreshIsFree(t, kT + c.after), c.free);
    noteList(t, kT + c.after);
    EXPECT_FALSE(refreshIsFree(t, kT + c.after + 1)) << "a list clears the battle";
  }
  WarTimers t;
  noteList(t, kT);
  EXPECT_FALSE(refreshIsFree(t, kT - 100)) << "a server clock set back gives no free list";
}

TEST(WarTimers, ChallengeTimersRunPerKindAndIdAndAreDroppedOnceRunOut) {
  WarTimers t;
  noteChallenge(t, ChallengeKind::Player, 7, kT);
  noteChallenge(t, ChallengeKind::Clan, 9, kT + 100);
  EXPECT_EQ(runningChallenge(t, ChallengeKind::Player, 7, kT + 10), kT);
  EXPECT_FALSE(runningChallenge(t, ChallengeKind::Clan, 7, kT + 10)) << "a clan with the player's number";
  EXPECT_FALSE(runningChallenge(t, ChallengeKind::Player, 8, kT + 10));
  EXPECT_EQ(runningChallenge(t, ChallengeKind::Player, 7, kT + kChallengeSeconds - kSlackSeconds - 1), kT);
  EXPECT_FALSE(runningChallenge(t, ChallengeKind::Player, 7, kT + kChallengeSeconds - kSlackSeconds));
  EXPECT_EQ(runningChallenge(t, ChallengeKind::Clan, 9, kT + kChallengeSeconds), kT + 100);
  // A challenge again restarts its timer, and marks run out are dropped.
  noteChallenge(t, ChallengeKind::Clan, 9, kT + 200);
  EXPECT_EQ(t.challenges.size(), 2u);
  noteChallenge(t, ChallengeKind::Player, 3, kT + 200 + kChallengeSeconds);
  ASSERT_EQ(t.challenges.size(), 1u);
  EXPECT_EQ(t.challenges[0], (ChallengeMark{ChallengeKind::Player, 3, kT + 200 + kChallengeSeconds}));
}

}  // namespace
