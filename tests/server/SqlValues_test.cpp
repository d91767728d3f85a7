/*
 * Fills SqlParams through chained calls and reads back kinds and contents, then adds one value
 * beyond its capacity to check the overflow mark.
 */
#include "server/SqlValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using server::SqlParams;

TEST(SqlParams, KeepsEachValueWithItsKindInOrderAndTheStringsMadeForIt) {
  const std::string held = "held text";
  SqlParams p;
  // 4000000000 is above the signed 32-bit maximum of 2147483647, so narrowing would show. The
  // explicit length 2 keeps the blob's leading zero byte, where a C string would end.
  p.add(std::uint32_t{4000000000u}).add(-3).add(2.5).add(held).add(std::string(40, 'x')).blob(std::string("\0\1", 2));
  ASSERT_EQ(p.count(), 6u);
  EXPECT_FALSE(p.overflowed());
  EXPECT_EQ(p[0].kind, SqlParams::Kind::Integer);
  EXPECT_EQ(p[0].integer, 4000000000);
  EXPECT_EQ(p[1].integer, -3);
  EXPECT_EQ(p[2].kind, SqlParams::Kind::Real);
  EXPECT_EQ(p[2].real, 2.5);
  EXPECT_EQ(p[3].kind, SqlParams::Kind::Text);
  EXPECT_EQ(p[3].bytes.data(), held.data());  // referred to, not copied
  // Temporaries outlive the expression that made them: they are kept inside.
  EXPECT_EQ(p[4].bytes, std::string(40, 'x'));
  EXPECT_EQ(p[5].kind, SqlParams::Kind::Blob);
  EXPECT_EQ(p[5].bytes, std::string("\0\1", 2));
}

TEST(SqlParams, MoreValuesThanItHoldsAreMarkedSoTheStatementIsRefused) {
  SqlParams p;
  for (std::size_t i = 0; i < SqlParams::kMaxValues; ++i) p.add(static_cast<std::int64_t>(i));
  EXPECT_FALSE(p.overflowed());
  // The extra value is dropped: the count stays at kMaxValues and the last slot keeps its integer.
  p.add(std::string(30, 'y'));
  EXPECT_TRUE(p.overflowed());
  EXPECT_EQ(p.count(), SqlParams::kMaxValues);
  EXPECT_EQ(p[SqlParams::kMaxValues - 1].integer, static_cast<std::int64_t>(SqlParams::kMaxValues - 1));
}

}  // namespace
