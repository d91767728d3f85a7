// The trade screen as the main scene hosts it, headless: the trade tab shows it with four
// offers, shows the same offers again when the tab comes back within the refresh period, sells
// a boost through a touch, and raises the tab bar's attention mark 8 when the countdown runs out
// while the tab is open. Then the trade tab drawn in an offscreen window with the built art.
#include "app/GameMgr.h"
#include "catalogue/GameSettingMgr.h"
#include "app/LogicMgr.h"
#include "app/ManagerWiring.h"
#include "app/TradePanelEntry.h"
#include "app/UITabLayer.h"
#include "app/support/MainSceneFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/window/WindowedDirector.h"
#include "hair/PixmanMgr.h"
#include "hair/ui/UITradeLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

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
    // Installed ahead of the base SetUp, so whatever the fixture builds from the shared factory
    // finds the trade panel there.
    app::installTradePanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }
  void TearDown() override {
    MainSceneFixture::TearDown();
    // Runs after the base class has torn down, when the consumers still registered may already be
    // purged.
    forgetPurgedConsumers();
  }
  // Looks the panel up on every call instead of keeping a pointer; the tests assert that the
  // result is not null before they use it.
  hair::UITradeLayer* screen() const { return app::tradeScreenOf(layer->getPanel(kTradePanel)); }
  // Long steps: the game clock and the screen's countdown move together.
  void longSeconds(int n) {
    // Each pass is one frame with a delta of a whole second, so 100 seconds cost only 100 frames.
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
  // The time at which the current offers were made. If it is unchanged later, no new set was drawn
  // in between.
  const long made = pixman->getLastDetailTime();
  EXPECT_GT(made, 0);
  // A copy, not a reference, so the later comparison does not read the live card twice.
  const hair::TradeOffer first = screen()->getCards()[3]->getOffer();

  // Leaves the trade tab; the 100 seconds then pass with the screen hidden.
  layer->switchClick();
  longSeconds(100);
  layer->switchSetting();
  EXPECT_EQ(pixman->getLastDetailTime(), made);
  ASSERT_EQ(screen()->getCards().size(), 4u);
  EXPECT_EQ(screen()->getCards()[3]->getOffer().targetAmount, first.targetAmount);
  EXPECT_EQ(screen()->getCards()[3]->getOffer().sourceAmount, first.sourceAmount);
  // About 400 seconds are left after 100 have passed, so the countdown kept running while the tab
  // was away. One that restarted on return would stand near 500 and break the upper bound.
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
  // The balance is set directly so that the card can be paid for whatever offer was drawn.
  player->mutableState().amount[8] = 50;
  hair::TradeComponent* card = screen()->getCards()[0].get();
  // Read before the touch, so the expected balance rests on the offer as it stood when bought. A
  // price of 10 would leave 40.
  const double price = card->getOffer().sourceAmount;
  touch(centreOf(card->getCard()));
  EXPECT_FALSE(card->isSelectable());
  EXPECT_DOUBLE_EQ(player->getResource(8), 50 - price);
  EXPECT_DOUBLE_EQ(player->getBoostSpeed(1), card->getOffer().multiplier);
  EXPECT_GT(player->getBoostTimeLeft(1), 0);
  // The purchase must also reach the manager's own entry, which has the same index as the card,
  // and not only the card's look.
  EXPECT_TRUE(hair::PixmanMgr::sharedMgr()->getTradeDetail()[0]->bought);
}

TEST_F(TradePanelInScene, TheCountdownRunningOutOnTheTradeTabRaisesMarkEight) {
  startPlaying();
  seconds(2);
  layer->switchSetting();
  ASSERT_NE(screen(), nullptr);
  // The period ends between 480 and 510 seconds, so the two steps bracket it: no mark after the
  // first, a mark after the second. The tab stays open throughout.
  longSeconds(480);
  EXPECT_FALSE(layer->getTabBar()->getAttention(8)->isVisible());
  longSeconds(30);
  EXPECT_TRUE(layer->getTabBar()->getAttention(8)->isVisible());
  EXPECT_EQ(screen()->getRefreshButton()->getState(), services::RefreshButton::kFree);
}

// The trade tab of the playing screen on a phone, written to
// <build>/screenshots/trade_in_scene.png: the trade screen draws inside the panel rectangle
// (0, 40f, w, h − 235f) and nowhere else. Skipped without GL or art.
class TradePanelPicture : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    // Must be set before start() opens the window, since SDL reads the driver name when its video
    // part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dropArt();
    app::installTradePanel(app::ScenePanelFactory::shared());
  }

  // The order matters: the director and managers go first, then the cached art, and the window
  // last, because GL objects have to be released while their context still exists.
  void TearDown() override {
    engine::Director::resetInstance();
    app::ScenePanelFactory::shared() = app::ScenePanelFactory{};
    app::purgeGameManagers();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    zkextension::BuildSettings::clearShared();
    dropArt();
    window_.reset();
    AppFixture::TearDown();
    forgetPurgedConsumers();
    // A variable that was absent before is removed again rather than left empty, so later tests
    // see the environment as it was.
    if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

  // Empties the art caches at both ends of the test, so that textures made for one context are not
  // drawn in another.
  static void dropArt() {
    zkextension::SpriteMgr::purgeMgr();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
    zkextension::ZkShaderMgr::purgeMgr();
  }

  // Returns false with the reason in skip_ instead of skipping here, because GTEST_SKIP only
  // leaves the function it is written in. The test body does the skipping.
  bool start() {
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    // One sheet stands for the whole art build; the others are not checked.
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) return skip("the art is not built");
    engine::WindowedDirector::Options options;
    options.title = "trade tab";
    options.width = 640;
    options.height = 1136;
    options.dpi = 326;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) return skip("no GL context: " + engine::GLWindow::lastError());
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assets.string());
    const auto settings = zkextension::BuildSettings::loadFile((assets / "settings.json").string());
    if (!settings.settings) return skip("no build settings");
    zkextension::BuildSettings::setShared(*settings.settings);
    installHost("test-key");
    zkextension::ZkShaderMgr::purgeMgr();
    // The steps are handed over by address, so they are a member and outlive this function.
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
    app::GameMgr::sharedMgr()->initSetting();
    layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    if (layer_ == nullptr) return skip("no main scene");
    // Empty players keep the layer and its tab bar from playing effects during the run.
    layer_->setEffectPlayer([](int) {});
    layer_->getTabBar()->setEffectPlayer([](int) {});
    window_->runFrames(60, 1.0f / 60);
    simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
    const engine::Label* startLabel = layer_->getStartLabel();
    const engine::Size& size = startLabel->getContentSize();
    // The centre of the start label, taken from its own space into world space. Began and ended at
    // the same point make a tap.
    const engine::Vec2 p = startLabel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(p.x, p.y);
    d->dispatchTouchEnded(p.x, p.y);
    window_->runFrames(120, 1.0f / 60);
    return true;
  }

  bool skip(const std::string& why) {
    skip_ = why;
    return false;
  }

  // Draws with a delta of zero, so no animation moves between two grabs and any difference comes
  // from what the test changed.
  engine::Image grab() {
    window_->drawFrame(0);
    return window_->captureFrame();
  }

  std::unique_ptr<engine::WindowedDirector> window_;
  app::ManagerLoadSteps steps_;
  app::MainGameLayer* layer_ = nullptr;
  std::string skip_;
  std::optional<std::string> oldDriver_;
};

TEST_F(TradePanelPicture, TheTradeTabDrawsInThePanelRectangle) {
  if (!start()) GTEST_SKIP() << skip_;
  layer_->clearTutorial(false);
  layer_->switchSetting();
  window_->runFrames(60, 1.0f / 60);
  hair::UITradeLayer* s = app::tradeScreenOf(layer_->getPanel(4));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->getCards().size(), 4u);
  const engine::Image shot = grab();
  const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(shot.savePng((folder / "trade_in_scene.png").string()));

  // The same frame without the trade screen. Pixels that differ between the two images are the
  // ones the screen drew.
  s->setVisible(false);
  const engine::Image bare = grab();
  s->setVisible(true);
  // The panel rectangle in pixels (y from the top).
  const engine::View& view = engine::Director::getInstance()->getView();
  const engine::Rect area = layer_->getPanelArea();
  const engine::Rect& port = view.getViewportRect();
  const float frameHeight = view.getFrameSize().height;
  // World y grows upwards and image rows grow downwards, so the area's top edge gives the smaller
  // row. With a frame height of 1136, a viewport at 0, a scale of 2 and a top edge at 500, y0 is
  // 1136 - 1000 = 136.
  const int y0 = static_cast<int>(frameHeight - (port.origin.y + area.getMaxY() * view.getScaleY()));
  const int y1 = static_cast<int>(frameHeight - (port.origin.y + area.getMinY() * view.getScaleY()));
  int inside = 0, outside = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      const std::uint8_t* q = bare.pixel(x, y);
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      (y >= y0 && y < y1 ? inside : outside) += 1;
    }
  // At least a fiftieth of the rectangle must change; at 640 by 600 that is more than 7680 pixels.
  // Without this an empty screen would pass the check below.
  EXPECT_GT(inside, shot.width() * (y1 - y0) / 50) << "the trade screen is drawn in the panel";
  EXPECT_EQ(outside, 0) << "the trade screen draws nothing over the village, the bars or the tab bar";
}

}  // namespace
