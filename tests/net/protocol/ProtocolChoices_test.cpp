// Check formulas, vector offsets and ticket token relations.
#include "net/protocol/ProtocolChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace net::protocol;

TEST(CheckValues, FollowTheModularFormulas) {
  const std::array<std::uint8_t, 4> h{10, 20, 30, 40};
  // (30 + 100 + 210 + 440 + 90) mod 251 = 870 mod 251 = 117
  EXPECT_EQ(checkValueG(h), 117);
  // high (10 + 30 + 117 + 7) mod 13 = 164 mod 13 = 8; low (20 + 40 + 117 + 3) mod 11 = 180 mod 11 = 4
  EXPECT_EQ(checkByteC(h, 117), 0x84);
}

// Byte 0 sweeps all 256 values while byte 2 runs the opposite way, so both ends of the byte range
// meet in one header. The limits are the moduli: 251 for the check value, 13 and 11 for the high
// and low nibble.
TEST(CheckValues, StayInTheirRangesAndReactToEveryByte) {
  for (int v = 0; v < 256; ++v) {
    const std::array<std::uint8_t, 4> h{static_cast<std::uint8_t>(v), 7, static_cast<std::uint8_t>(255 - v), 9};
    const std::uint8_t g = checkValueG(h);
    EXPECT_LT(g, 251);
    const std::uint8_t c = checkByteC(h, g);
    EXPECT_LT(c >> 4, 13);
    EXPECT_LT(c & 0x0F, 11);
  }
  const std::array<std::uint8_t, 4> base{1, 2, 3, 4};
  // Adding one to a byte adds that byte's weight to the sum: 3, 5, 7 or 11. Each is less than 251,
  // so the remainder has to change; for byte 0 the sum goes from 168 to 171.
  for (int i = 0; i < 4; ++i) {
    auto changed = base;
    changed[i] += 1;
    EXPECT_NE(checkValueG(changed), checkValueG(base)) << i;
  }
}

TEST(VectorOffsets, LeaveSixteenBytesInsideTheDigest) {
  std::array<std::uint8_t, 64> e{};
  for (int v = 0; v < 256; ++v) {
    e[3] = e[61] = static_cast<std::uint8_t>(v);
    // The largest offsets are 8 + 24 = 32 and 16 + 32 = 48, so a 16-byte vector ends by byte 48 or
    // exactly at byte 64.
    EXPECT_LE(vector2Offset(e) + 16, 64u);
    EXPECT_LE(vector1Offset(e) + 16, 64u);
  }
  e[3] = 30;
  e[61] = 40;
  EXPECT_EQ(vector2Offset(e), 8u + 30 % 25);
  EXPECT_EQ(vector1Offset(e), 16u + 40 % 33);
}

TEST(TicketTokens, EveryMadeTokenSatisfiesItsForm) {
  // The fixed seed makes a failing token reproducible. The multiplication wraps at 64 bits, and
  // the top byte is taken because the low bits of such a generator have short periods.
  std::uint64_t s = 12345;
  for (int i = 0; i < 5000; ++i) {
    std::array<std::uint8_t, 4> r{};
    for (auto& b : r) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<std::uint8_t>(s >> 56);
    }
    for (TicketForm form : {TicketForm::BeforeAccount, TicketForm::AfterAccount}) {
      const std::uint32_t token = makeTicketToken(form, r);
      EXPECT_TRUE(checkTicketToken(form, token));
      // Only the two nudged bytes move, each by less than its modulus.
      const std::array<std::uint8_t, 4> t{static_cast<std::uint8_t>(token >> 24),
                                          static_cast<std::uint8_t>(token >> 16), static_cast<std::uint8_t>(token >> 8),
                                          static_cast<std::uint8_t>(token)};
      const bool before = form == TicketForm::BeforeAccount;
      EXPECT_EQ(t[0], r[0]);
      if (before) {
        EXPECT_EQ(t[1], r[1]);
        EXPECT_LT(std::abs(t[2] - r[2]), 7);
        EXPECT_LT(std::abs(t[3] - r[3]), 5);
      } else {
        EXPECT_EQ(t[2], r[2]);
        EXPECT_LT(std::abs(t[1] - r[1]), 11);
        EXPECT_LT(std::abs(t[3] - r[3]), 13);
      }
    }
  }
}

TEST(TicketTokens, RelationsOfTheTwoFormsDiffer) {
  // (0 + 3) mod 7 = 3 and (0 + 1) mod 5 = 1: a before-account token; (0 + 0) mod 11 = 0: not an after one.
  const std::uint32_t before = 0x00000301;
  EXPECT_TRUE(checkTicketToken(TicketForm::BeforeAccount, before));
  EXPECT_FALSE(checkTicketToken(TicketForm::AfterAccount, before));
  // (0 + 4) mod 11 = 4 and (0 + 9) mod 13 = 9.
  const std::uint32_t after = 0x00040009;
  EXPECT_TRUE(checkTicketToken(TicketForm::AfterAccount, after));
  EXPECT_FALSE(checkTicketToken(TicketForm::BeforeAccount, after));
  EXPECT_FALSE(checkTicketToken(TicketForm::BeforeAccount, before + 1));
  // Adding 0x100 changes only byte 2, which this form does not nudge. The refusal shows that the
  // byte still takes part in one of the relations.
  EXPECT_FALSE(checkTicketToken(TicketForm::AfterAccount, after + 0x100));
}

TEST(TicketTokens, NudgingNearTheTopOfTheByteStaysInRange) {
  const std::uint32_t token = makeTicketToken(TicketForm::BeforeAccount, {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(checkTicketToken(TicketForm::BeforeAccount, token));
  // Bytes of 0xFF leave no room upwards, so the nudge has to go down, by at most 4 (mod 5) or 6
  // (mod 7). A result that wrapped past 255 would be a small number and fail here.
  EXPECT_GE(token & 0xFF, 0xFFu - 4);
  EXPECT_GE((token >> 8) & 0xFF, 0xFFu - 6);
}

}  // namespace
