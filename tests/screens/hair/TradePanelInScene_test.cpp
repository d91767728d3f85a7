// The trade screen as the main scene hosts it, headless: the trade tab shows it with four
// offers, shows the same offers again when the tab comes back within the refresh period, sells
// a boost through a touch, and raises the tab bar's attention mark 8 when the countdown runs out
// while the tab is open. Then the trade tab drawn in an offscreen window with the built art.
#include "app/GameMgr.h"
#include "catalogue/GameSettingMgr.h"
#include "app/TradePanelEntry.h"
#include "app/UITabLayer.h"
#include "app/support/MainSceneFixture.h"
#include "app/support/ScenePictureFixture.h"
#include "engine/Director.h"
#include "hair/PixmanMgr.h"
#include "screens/hair/UITradeLayer.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

namespace {

// The purged tutorial manager stays registered as the catalogue's tutorial consumer; later tests
// of this program build catalogues of their own.
void forgetPurgedConsumers() {
  catalogue::GameSettingMgr::setHairSettingsConsumer(nullptr);
  catalogue::GameSettingMgr::setTutorialSettingsConsumer(nullptr);
}

class TradePanelInScene : public apptest::MainSceneFixture {
protected:
  static constexpr int kTradePanel = 4;

  void SetUp() override {
    app::installTradePanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }
  void TearDown() override {
    MainSceneFixture::TearDown();
    forgetPurgedConsumers();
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

// The trade tab of the playing screen on a phone, written to
// <build>/screenshots/trade_in_scene.png: the trade screen draws inside the panel rectangle
// (0, 40f, w, h − 235f) and nowhere else. Skipped without GL or art.
class TradePanelPicture : public apptest::ScenePictureFixture {
protected:
  void SetUp() override {
    ScenePictureFixture::SetUp();
    app::installTradePanel(app::ScenePanelFactory::shared());
  }
  void TearDown() override {
    ScenePictureFixture::TearDown();
    forgetPurgedConsumers();
  }
};

TEST_F(TradePanelPicture, TheTradeTabDrawsInThePanelRectangle) {
  if (!startPlaying("trade tab")) GTEST_SKIP() << skip_;
  layer()->clearTutorial(false);
  layer()->switchSetting();
  seconds(1);
  hair::UITradeLayer* s = app::tradeScreenOf(layer()->getPanel(4));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->getCards().size(), 4u);
  const engine::Image shot = shoot("trade_in_scene");
  const engine::Rect area = layer()->getPanelArea();
  expectDrawsOnlyInRows(shot, s, area.getMinY(), area.getMaxY(), "the trade screen");
}

}  // namespace
