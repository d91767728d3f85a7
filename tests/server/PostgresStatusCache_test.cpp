// The guesses a PostgreSQL storage keeps of its players' statuses: which are trusted, and the
// bound on how many are kept.
#include "server/PostgresStatusCache.h"

#include <gtest/gtest.h>

namespace {

using server::PlayerStatus;
using server::PostgresStatusCache;

PlayerStatus status(std::uint32_t account, std::uint32_t at) {
  PlayerStatus p;
  p.accountId = account;
  p.reportedAt = at;
  p.resources[0] = at * 2.0;
  return p;
}

TEST(PostgresStatusCache, AGuessRefusedIsTrustedAgainOnlyWhenAReadFindsTheKeptValue) {
  PostgresStatusCache cache;
  EXPECT_FALSE(cache.guess(7));
  cache.committed(status(7, 1));
  ASSERT_TRUE(cache.guess(7));
  EXPECT_TRUE(PostgresStatusCache::same(*cache.guess(7), status(7, 1)));

  cache.refused(7);
  EXPECT_FALSE(cache.guess(7));
  cache.committed(status(7, 2));  // a write of this process alone does not restore the trust
  EXPECT_FALSE(cache.guess(7));
  cache.read(7, status(7, 9));  // another process's value
  EXPECT_FALSE(cache.guess(7));
  cache.read(7, status(7, 2));
  ASSERT_TRUE(cache.guess(7));
  EXPECT_TRUE(PostgresStatusCache::same(*cache.guess(7), status(7, 2)));

  cache.read(7, std::nullopt);  // the row is gone
  EXPECT_FALSE(cache.guess(7));
  cache.read(8, status(8, 1));  // reads alone never add a player
  EXPECT_FALSE(cache.guess(8));
}

TEST(PostgresStatusCache, StartsOverEmptyOnceFull) {
  PostgresStatusCache cache;
  for (std::uint32_t k = 1; k <= PostgresStatusCache::kMaxPlayers; ++k) cache.committed(status(k, k));
  EXPECT_TRUE(cache.guess(1));
  EXPECT_TRUE(cache.guess(static_cast<std::uint32_t>(PostgresStatusCache::kMaxPlayers)));
  cache.committed(status(1, 5));  // a player kept already takes no room
  EXPECT_TRUE(cache.guess(2));
  const auto next = static_cast<std::uint32_t>(PostgresStatusCache::kMaxPlayers + 1);
  cache.committed(status(next, 1));
  EXPECT_FALSE(cache.guess(1));
  EXPECT_TRUE(cache.guess(next));
}

}  // namespace
