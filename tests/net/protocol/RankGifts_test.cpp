/*
 * Checks the gift paid for a rank, once through giftAmount and once through the band tables
 * themselves. The first test samples both edges of every band plus the unpaid ranks 0 and 10001.
 * The second walks each table from rank 1 to kLastGiftRank, so a gap or overlap between sampled
 * ranks also fails.
 */
#include "net/protocol/RankGifts.h"

#include <gtest/gtest.h>

namespace {

using net::protocol::giftAmount;
using net::protocol::GiftLadder;

TEST(RankGifts, EachLadderPaysByItsBandsAndTheVictoryLadderNothing) {
  struct Case {
    std::uint32_t rank;
    std::int32_t rob, slay;
  };
  const Case cases[] = {
      {0, 0, 0},      {1, 1000, 100}, {2, 500, 50},  {5, 500, 50},  {6, 300, 30},   {10, 300, 30}, {11, 100, 10},
      {100, 100, 10}, {101, 50, 5},   {1000, 50, 5}, {1001, 10, 1}, {10000, 10, 1}, {10001, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(giftAmount(GiftLadder::Rob, c.rank), c.rob) << c.rank;
    EXPECT_EQ(giftAmount(GiftLadder::Slay, c.rank), c.slay) << c.rank;
    EXPECT_EQ(giftAmount(GiftLadder::Victory, c.rank), 0) << c.rank;
  }
}

TEST(RankGifts, BandsFollowOneAnotherWithoutGaps) {
  for (const auto* table : {&net::protocol::kRobGifts, &net::protocol::kSlayGifts}) {
    std::uint32_t next = 1;
    for (const auto& band : *table) {
      EXPECT_EQ(band.firstRank, next);
      EXPECT_GE(band.lastRank, band.firstRank);
      next = band.lastRank + 1;
    }
    EXPECT_EQ(next - 1, net::protocol::kLastGiftRank);
  }
}

}  // namespace
