// The trade screen as the main scene hosts it, headless: the trade tab shows it with four
// offers, shows the same offers again when the tab comes back within the refresh period, sells
// a boost through a touch, and raises the tab bar's attention mark 8 when the countdown runs out
// while the tab is open.
#include "app/TradePanelEntry.h"
#include "app/UITabLayer.h"
#include "app/support/MainSceneFixture.h"
#include "engine/Director.h"
#include "hair/PixmanMgr.h"
#include "hair/ui/UITradeLayer.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

namespace {

class TradePanelInScene : public apptest::MainSceneFixture {
protected:
  static constexpr int kTradePanel = 4;

  void SetUp() override {
    app::installTradePanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }
  hair::UITradeLayer* screen() const { return app::tradeScreenOf(layer->getPanel(kTradePanel)); }
  // Long steps: the game clock and the screen's countdown move together.
  void longSeconds(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f);
  }
};

TEST_F(TradePanelInScene, TheTradeTabShowsFourOffersAndKeepsThemWithinThePeriod) {
  startPlaying();
  seconds(2);
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(layer->getPanel(kTradePanel)->getName(), "trade");
  layer->switchSetting();
  EXPECT_TRUE(layer->getPanel(kTradePanel)->isVisible());
  ASSERT_EQ(screen()->getCards().size(), 4u);
  auto* pixman = hair::PixmanMgr::sharedMgr();
  const long made = pixman->getLastDetailTime();
  EXPECT_GT(made, 0);
  const hair::TradeOffer first = screen()->getCards()[3]->getOffer();

  layer->switchClick();
  longSeconds(100);
  layer->switchSetting();
  EXPECT_EQ(pixman->getLastDetailTime(), made);
  ASSERT_EQ(screen()->getCards().size(), 4u);
  EXPECT_EQ(screen()->getCards()[3]->getOffer().targetAmount, first.targetAmount);
  EXPECT_EQ(screen()->getCards()[3]->getOffer().sourceAmount, first.sourceAmount);
  const float left = screen()->getRefreshButton()->getTimeLeft();
  EXPECT_GT(left, 395);
  EXPECT_LT(left, 402);
}

TEST_F(TradePanelInScene, ATouchOnABoostCardBuysIt) {
  startPlaying();
  seconds(2);
  layer->switchSetting();
  ASSERT_NE(screen(), nullptr);
  auto* player = simulation::PlayerMgr::sharedMgr();
  player->mutableState().amount[8] = 50;
  hair::TradeComponent* card = screen()->getCards()[0].get();
  const double price = card->getOffer().sourceAmount;
  touch(centreOf(card->getCard()));
  EXPECT_FALSE(card->isSelectable());
  EXPECT_DOUBLE_EQ(player->getResource(8), 50 - price);
  EXPECT_DOUBLE_EQ(player->getBoostSpeed(1), card->getOffer().multiplier);
  EXPECT_GT(player->getBoostTimeLeft(1), 0);
  EXPECT_TRUE(hair::PixmanMgr::sharedMgr()->getTradeDetail()[0]->bought);
}

TEST_F(TradePanelInScene, TheCountdownRunningOutOnTheTradeTabRaisesMarkEight) {
  startPlaying();
  seconds(2);
  layer->switchSetting();
  ASSERT_NE(screen(), nullptr);
  longSeconds(480);
  EXPECT_FALSE(layer->getTabBar()->getAttention(8)->isVisible());
  longSeconds(30);
  EXPECT_TRUE(layer->getTabBar()->getAttention(8)->isVisible());
  EXPECT_EQ(screen()->getRefreshButton()->getState(), services::RefreshButton::kFree);
}

}  // namespace
