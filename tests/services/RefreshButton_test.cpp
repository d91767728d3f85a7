/*
 * Tests a button that refreshes for gold, for a rewarded video, or free once its countdown has
 * ended. The fixture gives each button a fake wallet whose functions change or record the
 * fixture's own fields, so a test taps with run and then reads gold, actions, alerts and effects.
 * Time passes only when a test calls updateRefreshTime, which keeps the countdown exact.
 */
#include "services/RefreshButton.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using services::RefreshButton;

namespace {

class RefreshButtonTest : public ::testing::Test {
protected:
  void SetUp() override { engine::Director::resetInstance(); }
  void TearDown() override { engine::Director::resetInstance(); }

  // The button's callbacks and wallet capture the fixture, so a button must not be used after its
  // test has ended.
  engine::RefPtr<RefreshButton> make(float period, float left, float perGold, bool fixed) {
    auto b = RefreshButton::create(
        period, left, perGold, [this] { ++actions; }, [] {}, fixed);
    RefreshButton::Wallet w;
    w.gold = [this] { return gold; };
    w.pay = [this](double n) { gold -= n; };
    w.alert = [this](const std::string& t) { alerts.push_back(t); };
    w.effect = [this](int id) { effects.push_back(id); };
    // Reports a click at once, as if the video had been watched, so the refresh action has already
    // run when run returns.
    w.showVideo = [this](RefreshButton::Callback click, RefreshButton::Callback close) {
      ++videos;
      click();
      (void)close;
    };
    b->setWallet(std::move(w));
    return b;
  }

  int actions = 0, videos = 0;
  double gold = 0;
  std::vector<std::string> alerts;
  std::vector<int> effects;
};

}  // namespace

// At creation 901 / 900 is cut to 1, and a fixed price is returned as given. While counting, the
// expected values fit (left - 1) / 900 + 1, rounded: 451 gives 1.5 and so 2, 450 gives 1.499 and
// so 1. No time left costs 0.
TEST(RefreshButtonPrice, TruncatedAtCreationAndRoundedWhileCounting) {
  EXPECT_EQ(RefreshButton::priceAtCreation(901, 900, false), 1);
  EXPECT_EQ(RefreshButton::priceAtCreation(899, 900, false), 0);
  EXPECT_EQ(RefreshButton::priceAtCreation(0, 900, false), 0);
  EXPECT_EQ(RefreshButton::priceAtCreation(10, 2, true), 2);
  EXPECT_EQ(RefreshButton::priceWhileCounting(901, 900), 2);
  EXPECT_EQ(RefreshButton::priceWhileCounting(900, 900), 2);
  EXPECT_EQ(RefreshButton::priceWhileCounting(451, 900), 2);  // 1.5 rounds up
  EXPECT_EQ(RefreshButton::priceWhileCounting(450, 900), 1);
  EXPECT_EQ(RefreshButton::priceWhileCounting(1, 900), 1);
  EXPECT_EQ(RefreshButton::priceWhileCounting(0, 900), 0);
}

// The price is 2. With 1 gold the tap only raises the alert and effect 5; with 3 gold it pays,
// leaves 1 and plays effect 4.
TEST_F(RefreshButtonTest, AGoldRefreshWithoutEnoughGoldIsRefused) {
  auto b = make(600, 600, 2, true);
  EXPECT_EQ(b->getState(), RefreshButton::kGold);
  EXPECT_EQ(b->getImage(), "btn_gold.png");
  gold = 1;
  b->run();
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"you need more [13]!"});
  EXPECT_EQ(effects, std::vector<int>{5});
  gold = 3;
  b->run();
  EXPECT_EQ(actions, 1);
  EXPECT_DOUBLE_EQ(gold, 1);
  EXPECT_EQ(effects.back(), 4);
}

// Time is gathered until it reaches half a second and then subtracted whole: 0.3 changes nothing,
// the second 0.3 makes 0.6 and leaves 0.4, and the next 0.5 ends the countdown. Only that last
// update returns true, and later ones on a free button return false.
TEST_F(RefreshButtonTest, TheCountdownMovesInHalfSecondsAndEndsFree) {
  auto b = make(600, 1.0f, 2, true);
  EXPECT_FALSE(b->updateRefreshTime(0.3f));
  EXPECT_FLOAT_EQ(b->getTimeLeft(), 1.0f);  // less than half a second gathered
  EXPECT_FALSE(b->updateRefreshTime(0.3f));
  EXPECT_FLOAT_EQ(b->getTimeLeft(), 0.4f);
  EXPECT_TRUE(b->updateRefreshTime(0.5f));  // reaching zero turns it free in the same update
  EXPECT_EQ(b->getState(), RefreshButton::kFree);
  EXPECT_EQ(b->getImage(), "btn_enable.png");
  EXPECT_FALSE(b->getPriceLabel()->isVisible());
  EXPECT_FALSE(b->updateRefreshTime(1.0f));
  b->run();
  EXPECT_EQ(actions, 1);  // free: no gold needed
  EXPECT_TRUE(alerts.empty());
  b->refreshCountDown();
  EXPECT_FLOAT_EQ(b->getTimeLeft(), 600);
  EXPECT_EQ(b->getState(), RefreshButton::kGold);
  EXPECT_TRUE(b->getPriceLabel()->isVisible());
}

TEST_F(RefreshButtonTest, WithoutAFixedPriceThePriceFollowsTheTimeLeft) {
  auto b = make(1800, 901, 900, false);
  EXPECT_EQ(b->getPrice(), 1);  // 901 / 900 truncated
  // With 900.5 seconds left the counting rule takes over, so the price rises from 1 to 2 although
  // time has passed.
  b->updateRefreshTime(0.5f);
  EXPECT_EQ(b->getPrice(), 2);
  EXPECT_EQ(b->getPriceLabel()->getString(), "2");
  b->setRefreshTimeLeft(1);
  EXPECT_EQ(b->getPrice(), 1);
  EXPECT_EQ(b->getPriceLabel()->getString(), "1");
}

TEST_F(RefreshButtonTest, TheVideoStateRefreshesThroughARewardedVideo) {
  auto b = make(600, 600, 2, true);
  b->showVideo();
  EXPECT_TRUE(b->getVideoIcon()->isVisible());
  EXPECT_FALSE(b->getGoldIcon()->isVisible());
  b->run();
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(actions, 1);
  // No gold was needed or taken, since the video pays for the refresh.
  EXPECT_DOUBLE_EQ(gold, 0);
}

// An owner that selects the gold state on a button whose countdown has already run out keeps a
// free button: the tap refreshes without charging.
TEST_F(RefreshButtonTest, ShowingTheCoinWithNoTimeLeftKeepsTheRefreshFree) {
  auto b = make(600, 0, 2, true);
  b->showCoin();
  EXPECT_EQ(b->getState(), RefreshButton::kFree);
  EXPECT_FALSE(b->getGoldIcon()->isVisible());
  gold = 10;
  b->run();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(gold, 10);
}

// The gold icon starts where the right-aligned price ends, so the two never cover each other.
TEST_F(RefreshButtonTest, TheGoldIconStandsRightOfThePrice) {
  auto b = make(600, 600, 20, true);
  b->showCoin();
  const engine::Rect price = b->getPriceLabel()->getBoundingBox();
  const engine::Rect coin = b->getGoldIcon()->getBoundingBox();
  EXPECT_GE(coin.getMinX(), price.getMaxX());
}

// A refresh the server is asked for: refused with the reason while it cannot be asked (nothing
// taken, nothing run); otherwise run at once and paid only when the answer is reported, once.
TEST_F(RefreshButtonTest, AServerRefreshIsRefusedOfflineAndPaidOnItsAnswer) {
  auto b = make(600, 600, 2, true);
  RefreshButton::Wallet w;
  w.gold = [this] { return gold; };
  w.pay = [this](double n) { gold -= n; };
  w.alert = [this](const std::string& t) { alerts.push_back(t); };
  w.effect = [this](int id) { effects.push_back(id); };
  bool online = false;
  // The flag is captured by reference, so the test can go online later without setting a new
  // wallet.
  w.refusal = [&online] { return online ? std::string() : std::string("offline"); };
  w.payOnAnswer = true;
  b->setWallet(std::move(w));
  gold = 5;
  b->run();
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"offline"});
  EXPECT_DOUBLE_EQ(gold, 5);
  online = true;
  b->run();
  EXPECT_EQ(actions, 1);
  EXPECT_DOUBLE_EQ(gold, 5);
  // The action has run but the price of 2 is only noted as owed, so gold is still 5.
  EXPECT_EQ(b->getOwed(), 2);
  b->answered();
  EXPECT_DOUBLE_EQ(gold, 3);
  // The first answer cleared the debt, so a repeated one takes nothing.
  b->answered();
  EXPECT_DOUBLE_EQ(gold, 3);
  EXPECT_EQ(b->getOwed(), 0);
}
