// Random numbers drawn from the process-wide 48-bit generator: ranges, the generator they use,
// and the half-open float range at the generator's largest value.
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

using zkextension::ZkMath;

// Sets the 48-bit state so that the next lrand48() returns `value` (0 <= value < 2^31):
// the state after the step is value << 17, so the state before is a^-1 (value << 17 - c).
void prepareNextValue(long value) {
  const std::uint64_t mask = (std::uint64_t{1} << 48) - 1;
  const std::uint64_t a = 0x5DEECE66DULL, c = 0xB;
  std::uint64_t inverse = 1;  // a is odd: Newton's iteration for the inverse modulo 2^48
  for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - a * inverse)) & mask;
  const std::uint64_t next = (static_cast<std::uint64_t>(value) << 17) & mask;
  const std::uint64_t before = ((next - c) * inverse) & mask;
  unsigned short state[3] = {static_cast<unsigned short>(before & 0xffff),
                             static_cast<unsigned short>((before >> 16) & 0xffff),
                             static_cast<unsigned short>((before >> 32) & 0xffff)};
  seed48(state);
}

TEST(ZkMath, DrawsFromTheProcessWideGenerator) {
  ZkMath::seed(1234);
  const long first = lrand48();
  const long second = lrand48();
  ZkMath::seed(1234);
  EXPECT_EQ(ZkMath::random(1000), first % 1000);
  EXPECT_EQ(ZkMath::randomInt(10, 20), 10 + second % 11);
  srand48(99);
  const long third = lrand48();
  srand48(99);
  EXPECT_FLOAT_EQ(ZkMath::randomFloat(2.0f, 4.0f), 2.0f + static_cast<float>(third) * 0x1p-31f * 2.0f);
}

TEST(ZkMath, PreparedStateGivesTheChosenValue) {
  prepareNextValue(123456789);
  EXPECT_EQ(lrand48(), 123456789);
}

TEST(ZkMath, RandomIntCoversTheClosedRange) {
  ZkMath::seed(7);
  std::set<long> seen;
  for (int i = 0; i < 2000; ++i) {
    long v = ZkMath::randomInt(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(ZkMath::randomInt(5, 5), 5);
}

TEST(ZkMath, RandomStaysBelowN) {
  ZkMath::seed(8);
  std::set<long> seen;
  for (int i = 0; i < 1000; ++i) {
    long v = ZkMath::random(4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(ZkMath::random(1), 0);
}

TEST(ZkMath, RandomFloatStaysInTheHalfOpenRange) {
  ZkMath::seed(9);
  float lo = 10, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    float v = ZkMath::randomFloat(1.0f, 9.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LT(v, 9.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1.01f);
  EXPECT_GT(hi, 8.99f);
}

TEST(ZkMath, LargestGeneratorValueStaysBelowTheUpperBound) {
  // 2^31 - 1 rounds to 2^31 in single precision, which would give b itself.
  prepareNextValue(2147483647L);
  EXPECT_LT(ZkMath::randomFloat(1.0f, 9.0f), 9.0f);
  prepareNextValue(2147483647L);
  EXPECT_LT(ZkMath::randomFloat(0.0f, 1.0f), 1.0f);
  prepareNextValue(0);
  EXPECT_EQ(ZkMath::randomFloat(1.0f, 9.0f), 1.0f);
}

}  // namespace
