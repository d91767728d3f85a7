// The wait before the connection alert's Retry tries again, by how many Retries in a row found
// the servers silent.
#include "net/RetryBackoff.h"

#include <gtest/gtest.h>

namespace {

TEST(RetryBackoff, TheFirstRetryIsAtOnceThenEachWaitsTwiceAsLongUpToHalfAMinute) {
  const std::pair<int, std::uint32_t> cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 30}, {6, 30}, {40, 30}};
  for (const auto& [retries, wait] : cases) EXPECT_EQ(net::retryWaitSeconds(retries), wait) << retries;
}

}  // namespace
