/*
 * Checks the trade rules as plain functions, without a scene or a player. A code is the common
 * key: resource index, boost index, name and icon all follow from it. A stored TradeDetail becomes
 * a TradeOffer through offerOf, and judge turns that offer, the amount held of its source and the
 * seconds left on a running boost into a TradeVerdict. The verdict describes what to pay and gain,
 * and the last two tests read it field by field for refused and accepted trades.
 */
#include "screens/hair/TradeScreenRules.h"

#include <gtest/gtest.h>

using hair::TradeOffer;
using hair::TradeScreenRules;
using hair::TradeVerdict;

namespace {

TEST(TradeScreenRules, BoostTiersGiveDurationMultiplierAndPrice) {
  struct Case {
    int tier, seconds, multiplier, price;
  };
  // Tiers outside 0 to 2 are clamped to the nearest end: -1 gives the values of tier 0, and 7
  // those of tier 2.
  const Case cases[] = {{0, 60, 2, 3}, {1, 120, 2, 5}, {2, 180, 3, 10}, {-1, 60, 2, 3}, {7, 180, 3, 10}};
  for (const Case& c : cases) {
    const hair::BoostTier t = TradeScreenRules::boostTier(c.tier);
    EXPECT_EQ(t.seconds, c.seconds) << c.tier;
    EXPECT_EQ(t.multiplier, c.multiplier) << c.tier;
    EXPECT_EQ(t.price, c.price) << c.tier;
  }
}

// Codes 247 to 249 are boosts, 250 to 254 are resources, and the other two rows are neither, which
// is what -1 marks. The indices don't follow code order: 252 is resource 3 and 253 is resource 2,
// just as 248 is boost 3 and 249 is boost 2. Names without a bracketed number are the code plus
// 10000, so 25 reads "10025".
TEST(TradeScreenRules, EachCodeHasItsResourceNameIconAndScale) {
  struct Case {
    int code, resource, boost;
    const char* name;
    const char* boostText;
    const char* icon;
    float targetScale;
  };
  const Case cases[] = {
      {247, -1, 1, "10247", "[16]", "ico/pop/pop_food.png", 0.4f},
      {248, -1, 3, "10248", "[17]", "ico/pop/pop_water.png", 0.4f},
      {249, -1, 2, "10249", "[18]", "ico/pop/pop_production.png", 0.4f},
      {250, 0, -1, "[4]", "", "ico/resource/ico_pop.png", 1.0f},
      {251, 1, -1, "[1]", "", "ico/resource/ico_food.png", 0.8f},
      {252, 3, -1, "[2]", "", "ico/resource/ico_water.png", 1.0f},
      {253, 2, -1, "[3]", "", "ico/resource/ico_product.png", 1.0f},
      {254, 8, -1, "[13]", "", "ico/resource/ico_gold.png", 1.0f},
      {150, -1, -1, "10150", "", "ico/resource/ico_pop.png", 0.4f},
      {25, -1, -1, "10025", "", "item25.png", 1.0f},
  };
  // Takes the place of the item icon lookup. Its "item25.png" is expected for code 25, while 150
  // has to get a fixed picture instead.
  const auto itemIcon = [](int id) { return "item" + std::to_string(id) + ".png"; };
  for (const Case& c : cases) {
    EXPECT_EQ(TradeScreenRules::resourceOfCode(c.code), c.resource) << c.code;
    EXPECT_EQ(TradeScreenRules::boostIndex(c.code), c.boost) << c.code;
    EXPECT_EQ(TradeScreenRules::isBoostCode(c.code), c.boost >= 0) << c.code;
    EXPECT_EQ(TradeScreenRules::nameOfCode(c.code), c.name) << c.code;
    EXPECT_EQ(TradeScreenRules::boostText(c.code), c.boostText) << c.code;
    EXPECT_EQ(TradeScreenRules::iconOf(c.code, itemIcon), c.icon) << c.code;
    EXPECT_FLOAT_EQ(TradeScreenRules::targetIconScale(c.code), c.targetScale) << c.code;
  }
  // The smaller scale needs both a resource code and the flag: 247 with the flag, or 251 without
  // it, stays at 0.5.
  EXPECT_FLOAT_EQ(TradeScreenRules::sourceIconScale(251, true), 0.4f);
  EXPECT_FLOAT_EQ(TradeScreenRules::sourceIconScale(247, true), 0.5f);
  EXPECT_FLOAT_EQ(TradeScreenRules::sourceIconScale(251, false), 0.5f);
}

TEST(TradeScreenRules, TextsOfTheCardsAndAlerts) {
  // The multiplier is shown as a percentage, 2 as 200%, and the tabs are part of the expected
  // text.
  EXPECT_EQ(TradeScreenRules::multiplierText(2), "\tx\t200%");
  EXPECT_EQ(TradeScreenRules::multiplierText(3), "\tx\t300%");
  // Units that are zero are left out: 180 seconds is 3 minutes with no seconds part.
  EXPECT_EQ(TradeScreenRules::durationText(180), "3\tm\t");
  EXPECT_EQ(TradeScreenRules::durationText(3725), "1\th\t2\tm\t");  // two units at most
  EXPECT_EQ(TradeScreenRules::amountText(900), "900");
  EXPECT_EQ(TradeScreenRules::needMoreText("[2]"), "you need more [2]!");
  EXPECT_EQ(TradeScreenRules::boostRunningText(247, 65), "[16]  boost will last in 1\tm\t5\ts\t!");
}

TEST(TradeScreenRules, CardsSitInTwoColumnsAndTwoRows) {
  const engine::Rect area(0, 40, 320, 245);
  const engine::Vec2 expected[] = {
      {90, 40 + 0.86f * 245}, {230, 40 + 0.86f * 245}, {90, 40 + 0.66f * 245}, {230, 40 + 0.66f * 245}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(TradeScreenRules::cardPosition(i, area, 1).x, expected[i].x) << i;
    EXPECT_NEAR(TradeScreenRules::cardPosition(i, area, 1).y, expected[i].y, 1e-3) << i;
  }
  // On a pad the columns are twice as far apart.
  EXPECT_FLOAT_EQ(TradeScreenRules::cardPosition(1, engine::Rect(0, 80, 768, 554), 2).x, 384 + 70 * 2);
}

// The period is 500 seconds and its end is exclusive: at 499 one second is left, at 500 the offers
// have expired.
TEST(TradeScreenRules, OffersAreShownUntilTheRefreshPeriodHasPassed) {
  EXPECT_TRUE(TradeScreenRules::offersStillShown(499));
  EXPECT_FLOAT_EQ(TradeScreenRules::refreshTimeLeft(499), 1);
  EXPECT_FALSE(TradeScreenRules::offersStillShown(500));
}

TEST(TradeScreenRules, BoostOffersAreSoldAtTheirTiersPriceNotTheStoredOne) {
  // For a boost the second argument is a tier, not an amount. Tier 2 gives 180 seconds, multiplier
  // 3 and price 10, so the stored 5 is ignored and the target amount becomes 0.
  auto boost = hair::TradeDetail::create(249, 2, 254, 5);
  const TradeOffer b = TradeScreenRules::offerOf(2, *boost);
  EXPECT_TRUE(b.boost);
  EXPECT_EQ(b.targetType, 249);
  EXPECT_EQ(b.targetAmount, 0);
  EXPECT_EQ(b.seconds, 180);
  EXPECT_EQ(b.multiplier, 3);
  EXPECT_EQ(b.sourceType, 254);
  EXPECT_EQ(b.sourceAmount, 10);

  // An exchange keeps both stored amounts as they are.
  auto exchange = hair::TradeDetail::create(250, 300, 252, 900);
  const TradeOffer e = TradeScreenRules::offerOf(3, *exchange);
  EXPECT_FALSE(e.boost);
  EXPECT_EQ(e.targetAmount, 300);
  EXPECT_EQ(e.sourceType, 252);
  EXPECT_EQ(e.sourceAmount, 900);
}

// Takes duration, multiplier and price from boostTier, so the offers below follow the tier table.
// Payment is in code 254, which is resource 8.
TradeOffer boostOffer(int code, int tier) {
  const hair::BoostTier t = TradeScreenRules::boostTier(tier);
  return TradeOffer{code, 0, true, t.seconds, t.multiplier, 254, static_cast<double>(t.price)};
}
// Seconds and multiplier stay 0 because an exchange runs no boost.
TradeOffer exchangeOffer(int type, double amount, int sourceType, double sourceAmount) {
  return TradeOffer{type, amount, false, 0, 0, sourceType, sourceAmount};
}

TEST(TradeScreenRules, RefusalsSayWhatIsMissingAndPayNothing) {
  struct Case {
    TradeOffer offer;
    double held, boostLeft;
    const char* alert;
  };
  // Held amounts are compared without rounding: 2.9 doesn't cover a price of 3, nor 899.5 one of
  // 900. The second and third rows can pay but are refused because the same boost still has time
  // left.
  const Case cases[] = {
      {boostOffer(247, 0), 2.9, 0, "you need more [13]!"},
      {boostOffer(247, 0), 3, 30, "[16]  boost will last in 30\ts\t!"},
      {boostOffer(248, 2), 100, 1, "[17]  boost will last in 1\ts\t!"},
      {exchangeOffer(250, 300, 251, 900), 899.5, 0, "you need more [1]!"},
      {exchangeOffer(251, 300, 250, 20), 19, 0, "you need more [4]!"},
      {exchangeOffer(250, 300, 25, 3), 2, 0, "you need more 10025!"},
  };
  for (const Case& c : cases) {
    const TradeVerdict v = TradeScreenRules::judge(c.offer, c.held, c.boostLeft);
    EXPECT_FALSE(v.accepted) << c.alert;
    EXPECT_EQ(v.sound, 5) << c.alert;
    EXPECT_EQ(v.alert, c.alert);
    // Both kinds must be kNothing, so that carrying out a refused verdict moves no resource or
    // item.
    EXPECT_EQ(v.payKind, TradeVerdict::kNothing) << c.alert;
    EXPECT_EQ(v.gainKind, TradeVerdict::kNothing) << c.alert;
    EXPECT_FALSE(v.startsBoost) << c.alert;
  }
}

TEST(TradeScreenRules, AcceptedTradesPayTheSourceAndGiveTheTarget) {
  struct Case {
    TradeOffer offer;
    double held;
    TradeVerdict::Kind payKind;
    int payId;
    double payAmount;
    TradeVerdict::Kind gainKind;
    int gainId;
    double gainAmount;
    int boostIndex;  // −1: no boost
  };
  using K = TradeVerdict::Kind;
  // Holding exactly the price is enough, and only the price is paid: 120.2 held against 120 pays
  // 120. Resource ids are indices, not codes, so paying with 252 gives payId 3, while items keep
  // their code. A boost is reported as an item gain of amount 0; its effect is carried by the
  // boost fields.
  const Case cases[] = {
      {boostOffer(247, 0), 3, K::kResource, 8, 3, K::kItem, 247, 0, 1},
      {boostOffer(249, 2), 10, K::kResource, 8, 10, K::kItem, 249, 0, 2},
      {exchangeOffer(250, 300, 252, 900), 900, K::kResource, 3, 900, K::kResource, 0, 300, -1},
      {exchangeOffer(253, 70, 251, 120), 120.2, K::kResource, 1, 120, K::kResource, 2, 70, -1},
      {exchangeOffer(254, 5, 250, 40), 40, K::kResource, 0, 40, K::kResource, 8, 5, -1},
      {exchangeOffer(25, 2, 253, 10), 10, K::kResource, 2, 10, K::kItem, 25, 2, -1},
      {exchangeOffer(251, 50, 25, 3), 3, K::kItem, 25, 3, K::kResource, 1, 50, -1},
      // An exchange paid in gold takes the gold and starts no boost.
      {exchangeOffer(251, 50, 254, 4), 4, K::kResource, 8, 4, K::kResource, 1, 50, -1},
  };
  for (const Case& c : cases) {
    // Zero seconds left keeps the running-boost refusal out of these cases.
    const TradeVerdict v = TradeScreenRules::judge(c.offer, c.held, 0);
    const std::string what = std::to_string(c.offer.targetType) + " for " + std::to_string(c.offer.sourceType);
    EXPECT_TRUE(v.accepted) << what;
    EXPECT_EQ(v.sound, 4) << what;
    EXPECT_EQ(v.payKind, c.payKind) << what;
    EXPECT_EQ(v.payId, c.payId) << what;
    EXPECT_EQ(v.payAmount, c.payAmount) << what;
    EXPECT_EQ(v.gainKind, c.gainKind) << what;
    EXPECT_EQ(v.gainId, c.gainId) << what;
    EXPECT_EQ(v.gainAmount, c.gainAmount) << what;
    EXPECT_EQ(v.startsBoost, c.boostIndex >= 0) << what;
    // Boost fields are compared only where a boost starts; the table sets no expectation for them
    // in an exchange.
    if (c.boostIndex >= 0) {
      EXPECT_EQ(v.boostIndex, c.boostIndex) << what;
      EXPECT_EQ(v.boostSeconds, c.offer.seconds) << what;
      EXPECT_EQ(v.boostMultiplier, c.offer.multiplier) << what;
    }
  }
}

}  // namespace
