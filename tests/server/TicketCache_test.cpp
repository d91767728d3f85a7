// The tickets a storage keeps: which are kept, until when, and the bound on how many.
#include "server/TicketCache.h"

#include <gtest/gtest.h>

namespace {

using server::TicketCache;
using server::TicketRecord;

TEST(TicketCache, KeepsTicketsWithAnAccountUntilTheyExpireOrAreForgotten) {
  TicketCache cache;
  cache.keep({1, 0, "device", 100});  // no account yet: it will change when the account is made
  EXPECT_FALSE(cache.find(1, 50));
  cache.keep({2, 7, "device", 100});
  ASSERT_TRUE(cache.find(2, 99));
  EXPECT_EQ(cache.find(2, 99)->accountId, 7u);
  EXPECT_EQ(cache.find(2, 99)->deviceKey, "device");
  EXPECT_FALSE(cache.find(2, 100));  // expired: gone, also for an earlier clock
  EXPECT_FALSE(cache.find(2, 50));
  cache.keep({3, 8, "device", 100});
  cache.forget(3);
  EXPECT_FALSE(cache.find(3, 50));
  cache.keep({4, 8, "device", 100});
  cache.keep({4, 9, "other", 200});  // a later look-up replaces what was kept
  ASSERT_TRUE(cache.find(4, 150));
  EXPECT_EQ(cache.find(4, 150)->accountId, 9u);
}

TEST(TicketCache, StartsOverEmptyOnceFull) {
  TicketCache cache;
  for (std::uint32_t k = 1; k <= TicketCache::kMaxTickets; ++k) cache.keep({k, 1, "d", 100});
  EXPECT_TRUE(cache.find(1, 50));
  cache.keep({1, 2, "d", 100});  // a ticket kept already takes no room
  EXPECT_TRUE(cache.find(2, 50));
  const auto next = static_cast<std::uint32_t>(TicketCache::kMaxTickets + 1);
  cache.keep({next, 1, "d", 100});
  EXPECT_FALSE(cache.find(2, 50));
  EXPECT_TRUE(cache.find(next, 50));
}

}  // namespace
