// The swap rule and the four shared tables.
#include "net/protocol/ProtocolChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace net::protocol;

TEST(ByteSwap, ExchangesPairValuesInOneNibbleAndKeepsTheOther) {
  // Table 1: low 3<->9 and 5<->E, high 1<->7 and 2<->C.
  std::uint8_t bytes[] = {0x13, 0x03, 0x39, 0x25, 0x44, 0xC0, 0x7E};
  byteSwap(bytes, sizeof bytes, swapTables()[0]);
  // 0x13: low 3->9 gives 0x19, then high 1->7 gives 0x79. 0x44 is in no pair.
  const std::uint8_t expected[] = {0x79, 0x09, 0x33, 0xCE, 0x44, 0x20, 0x15};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + sizeof bytes),
            std::vector<std::uint8_t>(expected, expected + sizeof expected));
}

TEST(ByteSwap, ReReadsTheByteBeforeEachPair) {
  // Overlapping pairs (not a valid shared table) show the order: 1->2 first, then 2->3.
  const std::vector<SwapPair> pairs{{0x01, 0x02}, {0x02, 0x03}};
  const std::vector<std::uint8_t> masks{0xF0, 0xF0};
  std::uint8_t b = 0x51;
  byteSwap(&b, 1, pairs, masks);
  EXPECT_EQ(b, 0x53);
}

// A table swaps through the byte map it works out when it is made; that map must be the pair
// rule itself for every byte value, in the shared tables and in one whose pairs overlap (where
// the order the pairs are applied in shows).
TEST(SwapTables, TheByteMapIsThePairRuleForEveryByte) {
  std::vector<SwapTable> tables(swapTables().begin(), swapTables().end());
  tables.emplace_back(std::vector<SwapPair>{{0x01, 0x02}, {0x02, 0x03}, {0x30, 0x10}},
                      std::vector<std::uint8_t>{0xF0, 0xF0, 0x0F});
  tables.emplace_back();  // no pairs: nothing changes
  for (std::size_t t = 0; t < tables.size(); ++t) {
    for (int v = 0; v < 256; ++v) {
      std::uint8_t byRule = static_cast<std::uint8_t>(v);
      byteSwap(&byRule, 1, tables[t].pairs(), tables[t].masks());
      std::uint8_t byMap = static_cast<std::uint8_t>(v);
      byteSwap(&byMap, 1, tables[t]);
      EXPECT_EQ(byMap, byRule) << "table " << t << ", byte " << v;
      if (tables[t].pairs().empty()) {
        EXPECT_EQ(byMap, v);
      }
    }
  }
  std::uint8_t b = 0x51;  // as the rule's own order test: 1->2, then 2->3
  byteSwap(&b, 1, tables[4]);
  EXPECT_EQ(b, 0x53);
}

TEST(SwapTables, EachIsItsOwnInverseOverEveryByte) {
  for (const SwapTable& table : swapTables()) {
    int changed = 0;
    for (int v = 0; v < 256; ++v) {
      std::uint8_t b = static_cast<std::uint8_t>(v);
      byteSwap(&b, 1, table);
      if (b != v) ++changed;
      byteSwap(&b, 1, table);
      EXPECT_EQ(b, v);
    }
    EXPECT_GT(changed, 0);
  }
}

TEST(SwapTables, PairsAreDisjointNibbleExchangesInAscendingOrder) {
  for (const SwapTable& table : swapTables()) {
    ASSERT_EQ(table.pairs().size(), table.masks().size());
    std::vector<int> seenLow, seenHigh;
    for (std::size_t i = 0; i < table.pairs().size(); ++i) {
      const SwapPair p = table.pairs()[i];
      const std::uint8_t m = table.masks()[i];
      ASSERT_TRUE(m == 0x0F || m == 0xF0);
      EXPECT_EQ(p.x & m, 0);  // the values live only in the nibble the mask does not keep
      EXPECT_EQ(p.y & m, 0);
      EXPECT_NE(p.x, p.y);
      auto& seen = m == 0xF0 ? seenLow : seenHigh;
      for (int v : {int(p.x), int(p.y)}) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), v), 0);
        seen.push_back(v);
      }
      if (i > 0) {
        EXPECT_LT(table.pairs()[i - 1].x, p.x);
      }
    }
  }
}

TEST(SwapTables, TheFourTablesDiffer) {
  const auto& t = swapTables();
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      int differ = 0;
      for (int v = 0; v < 256; ++v) {
        std::uint8_t a = static_cast<std::uint8_t>(v), b = a;
        byteSwap(&a, 1, t[i]);
        byteSwap(&b, 1, t[j]);
        differ += a != b;
      }
      EXPECT_GT(differ, 0) << i << " " << j;
    }
  }
}

}  // namespace
