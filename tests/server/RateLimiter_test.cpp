#include "server/RateLimiter.h"

#include <gtest/gtest.h>

namespace {

using server::RateLimiter;
using Clock = std::chrono::steady_clock;

class RateLimiterTest : public ::testing::Test {
protected:
  RateLimiter limiter(double perSecond, double burst) {
    return RateLimiter({perSecond, burst}, [this] { return now; });
  }
  Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
};

TEST_F(RateLimiterTest, ABurstIsSpentThenTokensComeBackAtTheRate) {
  RateLimiter r = limiter(2, 3);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(r.take("a")) << k;
  EXPECT_FALSE(r.take("a"));
  EXPECT_FALSE(r.allows("a"));
  now += std::chrono::milliseconds(400);  // 0.8 of a token
  EXPECT_FALSE(r.take("a"));
  now += std::chrono::milliseconds(100);
  EXPECT_TRUE(r.take("a"));
  EXPECT_FALSE(r.take("a"));
  // Saving up stops at the burst.
  now += std::chrono::seconds(100);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(r.take("a")) << k;
  EXPECT_FALSE(r.take("a"));
}

TEST_F(RateLimiterTest, KeysHaveTheirOwnBucketsAndAllowsSpendsNothing) {
  RateLimiter r = limiter(1, 1);
  EXPECT_TRUE(r.allows("a"));
  EXPECT_TRUE(r.allows("a"));
  EXPECT_TRUE(r.take("a"));
  EXPECT_FALSE(r.take("a"));
  EXPECT_TRUE(r.take("b"));
  EXPECT_FALSE(r.allows("b"));
}

TEST_F(RateLimiterTest, ARateOfZeroIsNoLimit) {
  RateLimiter r = limiter(0, 0);
  EXPECT_FALSE(r.enabled());
  for (int k = 0; k < 1000; ++k) ASSERT_TRUE(r.take("a")) << k;
}

TEST_F(RateLimiterTest, AFullTableForgetsRefilledKeysAndStillLimitsActiveOnes) {
  RateLimiter r = limiter(1, 1);
  for (std::size_t k = 0; k < RateLimiter::kMaxKeys; ++k) r.take("old" + std::to_string(k));
  now += std::chrono::seconds(5);  // every old bucket has refilled
  EXPECT_TRUE(r.take("busy"));
  EXPECT_FALSE(r.take("busy"));
  EXPECT_TRUE(r.take("old1"));
}

}  // namespace
