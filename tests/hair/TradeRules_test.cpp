/*
 * Checks the trade rules on small inputs worked out by hand, each test calling free functions with
 * literal arguments and sharing no state with the others.
 */
#include "hair/TradeDetail.h"
#include "hair/TradeRules.h"

#include <gtest/gtest.h>

using namespace hair;
using namespace hair::rules;

TEST(TradeRulesTest, ResourceCodes) {
  EXPECT_EQ(tradeCodeOfResource(0), 250);
  EXPECT_EQ(tradeCodeOfResource(1), 251);
  // Indices 2 and 3 give 253 and 252, so a code is not simply 250 plus the index.
  EXPECT_EQ(tradeCodeOfResource(2), 253);
  EXPECT_EQ(tradeCodeOfResource(3), 252);
  EXPECT_EQ(tradeCodeOfResource(4), 0);
  EXPECT_EQ(boostSourceCount(0), 1);
  EXPECT_EQ(boostSourceCount(1), 2);
  EXPECT_EQ(boostSourceCount(2), 5);
}

TEST(TradeRulesTest, ScarcestTwo) {
  struct Row {
    std::array<double, 3> fills;
    int lowest, second;
  };
  const Row rows[] = {
      {{0.9, 0.2, 0.5}, 1, 2}, {{0.9, 0.3, 0.3}, 1, 2},  // ties keep the lower index in the better place
      {{0.1, 0.1, 0.1}, 0, 1}, {{0.5, 0.9, 0.2}, 2, 0}, {{0.0, 0.7, 0.6}, 0, 2},
  };
  for (const Row& r : rows) {
    const Scarcest s = scarcest(r.fills);
    EXPECT_EQ(s.lowest, r.lowest);
    EXPECT_EQ(s.second, r.second);
  }
}

TEST(TradeRulesTest, ExchangeRate) {
  // food, production per second 10 and 30: one food takes as long as three production.
  EXPECT_DOUBLE_EQ(exchangeRate(251, 253, 1, 10, 1, 30), 3.0);
  EXPECT_DOUBLE_EQ(exchangeRate(251, 253, 1, 0.5, 1, 30), 30.0);  // food clamped to 1
  EXPECT_DOUBLE_EQ(exchangeRate(250, 250, 7, 1, 1, 1), 1.0);
  // The last four arguments belong to codes 250, 251, 252 and 253 in that order, and the result is
  // the target's figure over the source's: here 8 / 4.
  EXPECT_DOUBLE_EQ(exchangeRate(250, 252, 4, 1, 8, 1), 2.0);
  EXPECT_DOUBLE_EQ(exchangeRate(253, 250, 4, 1, 1, 8), 0.5);
  EXPECT_DOUBLE_EQ(exchangeRate(252, 251, 0, 6, 2, 0), 3.0);
}

TEST(TradeRulesTest, ServerRate) {
  // Table values count in thousandths: 251 to 253 gives (1000 / 2000) * (500 / 1000) = 0.25. Code
  // 250 counts as 1 without an entry.
  const std::map<int, int> table = {{251, 2000}, {253, 500}, {252, 0}};
  EXPECT_FLOAT_EQ(tradeRate(251, 253, table), 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(tradeRate(250, 253, table), 0.5f);
  EXPECT_FLOAT_EQ(tradeRate(251, 250, table), 0.5f);
  EXPECT_FLOAT_EQ(tradeRate(250, 250, table), 1.0f);
  EXPECT_FLOAT_EQ(tradeRate(254, 251, table), 0.0f);  // not in the table
  EXPECT_FLOAT_EQ(tradeRate(252, 251, table), 0.0f);  // a zero rate
}
