// The trade screen headless: when it keeps or renews the offers, what each card shows, what a
// tap on a card pays and gives, and the refresh button.
#include "screens/hair/support/TradeScreenFixture.h"

#include "hair/TradeDetail.h"

#include <cmath>

using hairuitest::TradeScreenFixture;

namespace {

// Runs the trade screen against stored or freshly made offers and checks the player's resources,
// the alerts, the effects and the trade reports after each tap. Most tests set up their offers and
// balances first and then call open(), because opening is when the screen decides between keeping
// the stored offers and making new ones. What a tap changes is checked both on the cards and in
// the hair manager's offer list, which outlives the screen.
class UITradeLayerTest : public TradeScreenFixture {};

TEST_F(UITradeLayerTest, TheFirstOpeningMakesFourOffersAndStartsTheCountdown) {
  open();
  const auto& cards = screen->getCards();
  ASSERT_EQ(cards.size(), 4u);
  // The manager stamps offers in whole seconds, hence the cast of the clock's time.
  EXPECT_EQ(hair->getLastDetailTime(), static_cast<long>(clock.getTime()));
  const int boosts[] = {247, 248, 249};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(cards[static_cast<std::size_t>(i)]->getOffer().boost) << i;
    EXPECT_EQ(cards[static_cast<std::size_t>(i)]->getOffer().targetType, boosts[i]);
    EXPECT_EQ(cards[static_cast<std::size_t>(i)]->getOffer().sourceType, 254);
  }
  // Population (unemployed 50 of half of 400) is scarcest, then food: population for food.
  const hair::TradeOffer& exchange = cards[3]->getOffer();
  EXPECT_FALSE(exchange.boost);
  EXPECT_EQ(exchange.targetType, 250);
  EXPECT_EQ(exchange.sourceType, 251);
  // The amount depends on the village, so the test asks just for a positive one.
  EXPECT_GT(exchange.targetAmount, 0);
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 500);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->getPosition(),
              hair::TradeScreenRules::cardPosition(static_cast<int>(i), engine::Rect(0, 40, 320, 245), 1));
    EXPECT_TRUE(cards[i]->isSelectable());
  }
}

// One second short of the 500-second period: the stored offers stay, and 500 − 499 leaves 1 second
// on the countdown.
TEST_F(UITradeLayerTest, OffersYoungerThanThePeriodAreShownWithTheCountdownLeft) {
  storeUsualOffers(499);
  open();
  ASSERT_EQ(screen->getCards().size(), 4u);
  EXPECT_EQ(hair->getLastDetailTime(), static_cast<long>(clock.getTime()) - 499);
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 1);
  const hair::TradeOffer& exchange = screen->getCards()[3]->getOffer();
  EXPECT_EQ(exchange.targetAmount, 300);
  // Type 253 as the price shows that the stored offer is in use; offers made from this village
  // would ask for 251.
  EXPECT_EQ(exchange.sourceType, 253);
  EXPECT_EQ(exchange.sourceAmount, 900);
  EXPECT_EQ(screen->getCards()[3]->getAmountLabel()->getString(), "300");
  EXPECT_EQ(screen->getCards()[3]->getPriceLabel()->getString(), "900");
}

// The other side of the limit: at an age of exactly 500 the offers no longer count as current, so
// opening makes new ones with a full countdown.
TEST_F(UITradeLayerTest, OffersOfTheFullPeriodAreReplaced) {
  storeUsualOffers(500);
  open();
  EXPECT_EQ(hair->getLastDetailTime(), static_cast<long>(clock.getTime()));
  EXPECT_EQ(screen->getCards()[3]->getOffer().targetType, 250);
  EXPECT_EQ(screen->getCards()[3]->getOffer().sourceType, 251);  // made from the village, not the stored 253
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 500);
}

TEST_F(UITradeLayerTest, BoostCardsShowMultiplierDurationAndTheTiersPrice) {
  storeUsualOffers();
  open();
  const auto& cards = screen->getCards();
  // The tabs belong to the label strings and are compared as they are.
  const char* durations[] = {"1\tm\t", "2\tm\t", "3\tm\t"};
  const char* multipliers[] = {"\tx\t200%", "\tx\t200%", "\tx\t300%"};
  const char* prices[] = {"3", "5", "10"};
  for (int i = 0; i < 3; ++i) {
    const hair::TradeComponent& card = *cards[static_cast<std::size_t>(i)];
    EXPECT_EQ(card.getAmountLabel()->getString(), multipliers[i]) << i;
    EXPECT_EQ(card.getDurationLabel()->getString(), durations[i]) << i;
    EXPECT_EQ(card.getPriceLabel()->getString(), prices[i]) << i;
    EXPECT_FALSE(card.getCountdownLabel()->isVisible()) << i;
    // The clock sits left of the duration, the gold icon left of the price.
    EXPECT_LT(card.getClockIcon()->getBoundingBox().getMaxX(), card.getDurationLabel()->getBoundingBox().getMinX());
    EXPECT_LT(card.getSourceIcon()->getBoundingBox().getMaxX(), card.getPriceLabel()->getBoundingBox().getMinX());
  }
  // An exchange has no duration, so its card has no clock icon at all: code that walks over the
  // cards must expect null here.
  EXPECT_EQ(cards[3]->getClockIcon(), nullptr);
}

// Follows one purchase through everything it touches: gold goes from 100 to 90, boost 2 runs 180
// seconds at three times the rate, and the card and the stored offer are both marked as bought.
TEST_F(UITradeLayerTest, ATierTwoBoostCostsTenGoldRunsThreeMinutesAndTriplesTheRate) {
  storeUsualOffers();
  open();
  tapCard(2);
  EXPECT_DOUBLE_EQ(player->getResource(8), 90);
  EXPECT_DOUBLE_EQ(player->getBoostTimeLeft(2), 180);
  EXPECT_DOUBLE_EQ(player->getBoostSpeed(2), 3);
  EXPECT_EQ(effects, (std::vector<int>{4}));
  EXPECT_TRUE(alerts.empty());
  ASSERT_EQ(reports.trades.size(), 1u);
  // A boost reports 0 as its target amount; the last value is the gold paid.
  EXPECT_EQ(reports.trades[0], std::make_tuple(249, 0.0f, 254, 10.0f));
  const hair::TradeComponent& card = *screen->getCards()[2];
  EXPECT_FALSE(card.isSelectable());
  EXPECT_EQ(card.getCard()->getColor(), (engine::Color3B{128, 128, 128}));
  EXPECT_EQ(card.getTargetIcon()->getColor(), (engine::Color3B{128, 128, 128}));
  EXPECT_EQ(card.getSourceIcon()->getColor(), (engine::Color3B{128, 128, 128}));
  // The mark is kept on the manager's offer as well as on the card, so that a screen opened later
  // can show it.
  EXPECT_TRUE(hair->getTradeDetail()[2]->bought);

  // A bought card ignores taps.
  tapCard(2);
  EXPECT_DOUBLE_EQ(player->getResource(8), 90);
  EXPECT_EQ(reports.trades.size(), 1u);
  EXPECT_EQ(effects.size(), 1u);
}

TEST_F(UITradeLayerTest, ABoostStillRunningIsNotSoldAgain) {
  storeUsualOffers();
  // Type 247 on card 0 belongs to boost 1, while type 249 on card 2 belongs to boost 2: the card's
  // index is not the boost's index.
  player->boostSpeed(1, 30, 2);
  open();
  tapCard(0);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[16]  boost will last in 30\ts\t!");
  EXPECT_EQ(effects, (std::vector<int>{5}));
  EXPECT_DOUBLE_EQ(player->getResource(8), 100);
  EXPECT_DOUBLE_EQ(player->getBoostTimeLeft(1), 30);
  EXPECT_TRUE(screen->getCards()[0]->isSelectable());
  EXPECT_TRUE(reports.trades.empty());
}

TEST_F(UITradeLayerTest, WithoutEnoughGoldABoostIsRefused) {
  storeUsualOffers();
  // One gold less than the price of 10, to pin the comparison at its edge.
  player->mutableState().amount[8] = 9;
  open();
  tapCard(2);
  EXPECT_EQ(alerts, (std::vector<std::string>{"you need more [13]!"}));
  EXPECT_DOUBLE_EQ(player->getResource(8), 9);
  EXPECT_DOUBLE_EQ(player->getBoostTimeLeft(2), 0);
  EXPECT_TRUE(screen->getCards()[2]->isSelectable());
}

TEST_F(UITradeLayerTest, AnExchangePaidInWaterTakesResourceThree) {
  // Each row gives target type, target amount, source type, source amount and the bought flag.
  storeOffers({{247, 0, 254, 1, false}, {248, 1, 254, 2, false}, {249, 2, 254, 5, false}, {250, 300, 252, 900, false}},
              100);
  player->mutableState().amount[3] = 950;
  open();
  tapCard(3);
  // Type 252 is paid from resource 3 and type 253 from resource 2, so the type numbers do not run
  // in the order of the resources. Here 950 − 900 leaves 50, and swapping the two would show in
  // resource 2 below.
  EXPECT_DOUBLE_EQ(player->getResource(3), 50);
  EXPECT_DOUBLE_EQ(player->getResource(1), 500);  // food untouched
  EXPECT_DOUBLE_EQ(player->getResource(2), 750);  // production untouched
  EXPECT_DOUBLE_EQ(player->getResource(0), 400);
  ASSERT_EQ(reports.trades.size(), 1u);
  EXPECT_EQ(reports.trades[0], std::make_tuple(250, 300.0f, 252, 900.0f));
  EXPECT_FALSE(screen->getCards()[3]->isSelectable());
}

TEST_F(UITradeLayerTest, AnExchangeWithoutEnoughOfThePriceChangesNothing) {
  storeUsualOffers();
  // One less than the price of 900: the refusal must come before either side of the exchange is
  // changed.
  player->mutableState().amount[2] = 899;
  open();
  tapCard(3);
  EXPECT_EQ(alerts, (std::vector<std::string>{"you need more [3]!"}));
  EXPECT_EQ(effects, (std::vector<int>{5}));
  EXPECT_DOUBLE_EQ(player->getResource(2), 899);
  EXPECT_DOUBLE_EQ(player->getResource(0), 100);
  EXPECT_TRUE(reports.trades.empty());
  EXPECT_FALSE(hair->getTradeDetail()[3]->bought);
}

TEST_F(UITradeLayerTest, AnItemPaysForAnExchangeAndAnItemCanBeBought) {
  storeOffers({{247, 0, 254, 1, false}, {248, 1, 254, 2, false}, {249, 2, 254, 5, false}, {251, 50, 25, 3, false}},
              100);
  open();
  tapCard(3);
  // The alert names item 25 as 10025.
  EXPECT_EQ(alerts, (std::vector<std::string>{"you need more 10025!"}));
  alerts.clear();
  // Of the 4 items the offer takes 3, which leaves 1, and food rises from 500 to 550.
  player->addItem(25, 4, false);
  tapCard(3);
  EXPECT_TRUE(alerts.empty());
  EXPECT_DOUBLE_EQ(player->getItem(25), 1);
  EXPECT_DOUBLE_EQ(player->getResource(1), 550);

  // The screen goes, the manager is restarted over other stored offers, the screen comes back.
  screen->removeFromParent(true);
  // The scene's hold on the screen is dropped first, then the test's own, before the offers under
  // it are replaced.
  screen.reset();
  storeOffers({{247, 0, 254, 1, false}, {248, 1, 254, 2, false}, {249, 2, 254, 5, false}, {25, 2, 253, 10, false}},
              100);
  open();
  tapCard(3);
  // The player is the same as before: the 1 item left over plus the 2 bought make 3, and 750 − 10
  // leaves 740 of resource 2.
  EXPECT_DOUBLE_EQ(player->getItem(25), 3);
  EXPECT_DOUBLE_EQ(player->getResource(2), 740);
}

TEST_F(UITradeLayerTest, ABoughtCardStaysGreyWhenTheScreenIsReopenedWithinThePeriod) {
  storeUsualOffers();
  open();
  tapCard(1);
  ASSERT_FALSE(screen->getCards()[1]->isSelectable());
  screen->removeFromParent(true);
  screen.reset();
  seconds(10);
  restartHair();  // the offers come back from the store
  open();
  ASSERT_EQ(screen->getCards().size(), 4u);
  EXPECT_FALSE(screen->getCards()[1]->isSelectable());
  EXPECT_EQ(screen->getCards()[1]->getCard()->getColor(), (engine::Color3B{128, 128, 128}));
  EXPECT_TRUE(screen->getCards()[0]->isSelectable());
  // The offers were 100 seconds old when stored and 10 more have passed: 500 − 110 = 390.
  // Reopening must not restart the countdown.
  EXPECT_NEAR(screen->getRefreshButton()->getTimeLeft(), 390, 0.01);
}

TEST_F(UITradeLayerTest, ARefreshBeforeTheCountdownEndsCostsFiveGoldAndBringsNewOffers) {
  storeUsualOffers();
  open();
  tapCard(0);
  ASSERT_TRUE(hair->getTradeDetail()[0]->bought);
  const long before = hair->getLastDetailTime();
  tapRefresh();
  // The boost on card 0 cost 3 and the early refresh 5, which leaves 92.
  EXPECT_DOUBLE_EQ(player->getResource(8), 100 - 3 - 5);
  EXPECT_GT(hair->getLastDetailTime(), before);
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 500);
  // The cards are read again after the refresh, since the bought one has to give way to a
  // selectable one.
  for (const auto& card : screen->getCards()) EXPECT_TRUE(card->isSelectable());
  for (const auto& offer : hair->getTradeDetail()) EXPECT_FALSE(offer->bought);

  // Without the gold the refresh is refused and the offers stay.
  player->mutableState().amount[8] = 4;
  const long made = hair->getLastDetailTime();
  // Lets the whole-second stamp move on; without the wait, offers wrongly made anew could carry
  // the same time and pass the check below.
  seconds(2);
  tapRefresh();
  EXPECT_EQ(alerts, (std::vector<std::string>{"you need more [13]!"}));
  EXPECT_EQ(hair->getLastDetailTime(), made);
  EXPECT_DOUBLE_EQ(player->getResource(8), 4);
}

TEST_F(UITradeLayerTest, TheCountdownRunningOutOnScreenRaisesTheTabMarkAndTheNextRefreshIsFree) {
  // At an age of 495 there are 5 seconds left: nothing is raised after 4, and the mark comes by
  // 5.5.
  storeUsualOffers(495);
  open();
  seconds(4);
  EXPECT_TRUE(attention.empty());
  seconds(1.5f);
  EXPECT_EQ(attention, (std::vector<int>{8}));
  EXPECT_EQ(screen->getRefreshButton()->getState(), services::RefreshButton::kFree);
  seconds(3);
  EXPECT_EQ(attention.size(), 1u);  // once

  const long before = hair->getLastDetailTime();
  tapRefresh();
  // The full purse of 100 shows that a refresh after the countdown takes no gold.
  EXPECT_DOUBLE_EQ(player->getResource(8), 100);
  EXPECT_GT(hair->getLastDetailTime(), before);
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 500);
}

// The countdown still runs out on a hidden screen, 2 seconds after opening, and the next refresh
// becomes free; just the mark on the tab is held back.
TEST_F(UITradeLayerTest, AHiddenScreenRaisesNoTabMark) {
  storeUsualOffers(498);
  open();
  screen->setVisible(false);
  seconds(3);
  EXPECT_EQ(screen->getRefreshButton()->getState(), services::RefreshButton::kFree);
  EXPECT_TRUE(attention.empty());
}

TEST_F(UITradeLayerTest, TouchesOffTheCardsAndButtonDoNothing) {
  storeUsualOffers();
  open();
  // Both points lie inside the panel's rectangle (0, 40, 320, 245), so it is the cards' and the
  // button's own areas that are tested, not the panel's edge.
  tap(engine::Vec2(5, 60));
  tap(engine::Vec2(160, 275));
  EXPECT_TRUE(effects.empty());
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(reports.trades.empty());
}

}  // namespace
